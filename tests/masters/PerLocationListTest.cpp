// The list tab of "Update Product Table (Location)" as a clerk uses it: the location's items by the
// four sorting options, searched, with the inactive box, coloured by stock level and item-master
// status; the location box and the keys of the list.
#include "masters/frmBuildProductDept.h"
#include "PerLocationSupport.h"

#include "server/procs/masters/PerLocationProcs.h"
#include "ui/FlexGrid.h"

#include "ui/DesktopUi.h"

#include <QDir>
#include <QPainter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTabWidget>

using namespace perloc;

namespace {

class PerLocationListTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        struct Item {
            const char* id;
            const char* name;
            const char* brand;
            const char* supplier;   // "" none
            const char* cls;        // "" none
            QVariant status;        // at the location
        };
        const Item items[] = {
            {"2", "AMOXICILLIN 500MG", "AMOXIL", "S1", "1", 0},      {"10", "PARACETAMOL 500MG", "BIOGESIC", "S2", "1", 0},
            {"12", "ZINC SULFATE", "ZINCOVIT", "S2", "1", 0},         {"120", "GAUZE PAD 4X4", "", "S1", "2", 0},
            {"1201", "12 HOUR NASAL SPRAY", "", "S1", "1", 0},       {"100", "CO-AMOXICLAV 625MG", "AUGMENTIN", "S1", "1", 0},
            {"P5", "OLD STOCK SYRUP", "", "", "", 0},                 {"7", "SYRINGE 5ML", "TERUMO", "S3", "2", 0},
            {"30", "IODINE SOLUTION", "", "S1", "2", 1},              {"31", "ALCOHOL 70%", "", "S1", "2", QVariant()},
        };
        for (const Item& i : items) {
            ItemSeed s;
            s.id = QLatin1String(i.id);
            s.name = QLatin1String(i.name);
            s.brand = *i.brand ? QString::fromLatin1(i.brand) : QString();
            s.supplier = QLatin1String(i.supplier);
            s.cls = QLatin1String(i.cls);
            seedItem(s);
            seedStock(QStringLiteral("1"), s.id, {{QStringLiteral("ItemStatus"), i.status}});
        }
        // The other location's items never show at location 1.
        seedStock(QStringLiteral("2"), QStringLiteral("10"));
    }

    static QStringList codes(const frmBuildProductDept& w)
    {
        QStringList out;
        if (!w.grdListing->isEnabled()) return out;
        for (int r = 1; r < w.grdListing->Rows(); ++r) out << w.grdListing->TextMatrix(r, 0);
        return out;
    }

    static void search(frmBuildProductDept& w, const QString& text)
    {
        w.txtSearch->setFocus();
        w.txtSearch->clear();
        QTest::keyClicks(w.txtSearch, text);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
    }
};

TEST_F(PerLocationListTest, SortingOptionsSearchesAndTheInactiveBoxListTheLocationsItems)
{
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    // The default location is listed at once, by description.
    EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    EXPECT_EQ(codes(w), (QStringList{"1201", "31", "2", "100", "120", "P5", "10", "7", "12"}));
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);

    struct Case {
        int option;
        QString typed;     // searched with Enter; empty: listed by the option alone
        bool inactive;
        QStringList codes;
    };
    const QList<Case> cases = {
        // Codes of digits in numeric order, "P" codes after them.
        {0, "", false, {"2", "7", "10", "12", "31", "100", "120", "1201", "P5"}},
        // A number matches from the start: under "Code" the codes, under "Description" the names,
        // the brands and the code exactly.
        {0, "12", false, {"12", "120", "1201"}},
        {1, "12", false, {"1201", "12"}},
        // A text matches inside the names and brands.
        {1, "AMOX", false, {"2", "100"}},
        {1, "amox", false, {"2", "100"}},
        {2, "ZEN", false, {"10", "12"}},
        // Apostrophes and wildcards are searched as typed.
        {2, "O'NEIL 100%", false, {"7"}},
        {2, "%", false, {"7"}},
        {1, "_", false, {}},
        {3, "SUPPL", false, {"31", "120", "7"}},
        // Only the rows inactive at the location; a row without a status counts as active.
        {1, "", true, {"30"}},
        {0, "", true, {"30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.option).arg(c.typed).arg(c.inactive).toStdString());
        if (w.chkActive->isChecked() != c.inactive) w.chkActive->click();
        w.optSorting[c.option]->click();
        if (!c.typed.isEmpty()) search(w, c.typed);
        EXPECT_EQ(codes(w), c.codes);
        const bool rows = !c.codes.isEmpty();
        for (int i : {1, 2, 3}) EXPECT_EQ(w.cmdOptions[i]->isEnabled(), rows);
        EXPECT_EQ(w.tabBuildFile->isTabEnabled(1), rows);
    }
    // The search served one listing; the next lists every item again, the text still in the box.
    w.chkActive->click();
    w.optSorting[1]->click();
    search(w, QStringLiteral("AMOX"));
    ASSERT_EQ(codes(w).size(), 2);
    w.cmdOptions[2]->click();
    EXPECT_EQ(codes(w).size(), 9);
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("AMOX"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Opening lists the location once: choosing the default location lists it, and the opening
// lists only when no location was chosen (the grid still gets its captions).
TEST_F(PerLocationListTest, OpeningListsTheLocationOnce)
{
    struct Case {
        QString defaultLocation;
        int codes;
    };
    for (const Case& c : {Case{QStringLiteral("1"), 9}, Case{QString(), 0}}) {
        SCOPED_TRACE(c.defaultLocation.toStdString());
        modInventory::gstrDefaultLocation = c.defaultLocation;
        frmBuildProductDept w;
        int fills = 0;
        QObject::connect(w.grdListing->gridModel(), &QAbstractItemModel::modelReset, [&fills] { ++fills; });
        ASSERT_TRUE(open(w));
        EXPECT_EQ(fills, 1);
        EXPECT_EQ(codes(w).size(), c.codes);
        EXPECT_EQ(w.grdListing->TextMatrix(0, 1), QStringLiteral("Product Name"));
    }
}

// A large location's list is read in chunks with progress. A read the clerk cancels lists nothing
// (no part of the list posing as the whole), and the next listing reads the whole list again,
// equal to a read without progress.
TEST_F(PerLocationListTest, ACancelledListingListsNothingAndTheNextListsEveryItem)
{
    const int chunkRows = db::Connection::readChunkRows;
    const auto restore = qScopeGuard([&] { db::Connection::readChunkRows = chunkRows; });
    db::Connection::readChunkRows = 2;
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    const db::Rows whole = sp_Inv_ListInventByLocation(db(), QStringLiteral("1"), QString(), InventListOrder::Description, false);
    const auto expectWholeList = [&] {
        // Every cell as a grid shows the rows read without progress.
        ASSERT_EQ(w.grdListing->Rows(), whole.size() + 1);
        QStringList captions;
        for (int c = 0; c < w.grdListing->Cols(); ++c) captions << w.grdListing->TextMatrix(0, c);
        ui::FlexGrid expected;
        expected.bind(whole, captions);
        ASSERT_EQ(expected.Cols(), w.grdListing->Cols());
        for (int r = 1; r < expected.Rows(); ++r)
            for (int c = 0; c < expected.Cols(); ++c)
                EXPECT_EQ(w.grdListing->TextMatrix(r, c), expected.TextMatrix(r, c)) << r << " " << c;
        for (int i : {1, 2, 3}) EXPECT_TRUE(w.cmdOptions[i]->isEnabled());
        EXPECT_TRUE(w.grdListing->isEnabled());
        ASSERT_FALSE(ui.progressShown().isEmpty());
        EXPECT_EQ(ui.progressShown().last().what, QStringLiteral("the location's items"));
        EXPECT_EQ(ui.progressShown().last().read, whole.size());
        EXPECT_FALSE(ui.progressShown().last().cancelled);
    };
    ASSERT_EQ(whole.size(), 9);
    expectWholeList();

    for (const int chunks : {1, 4}) {
        SCOPED_TRACE(chunks);
        ui.cancelProgressAfter(chunks);
        w.optSorting[0]->click();
        EXPECT_TRUE(ui.progressShown().last().cancelled);
        EXPECT_EQ(ui.progressShown().last().read, chunks * 2);
        // As an empty list shows: the captions over one blank row.
        EXPECT_EQ(w.grdListing->TextMatrix(0, 1), QStringLiteral("Product Name"));
        ASSERT_EQ(w.grdListing->Rows(), 2);
        for (int c = 0; c < w.grdListing->Cols(); ++c) EXPECT_EQ(w.grdListing->TextMatrix(1, c), QString()) << c;
        EXPECT_FALSE(w.grdListing->isEnabled());
        for (int i : {1, 2, 3}) EXPECT_FALSE(w.cmdOptions[i]->isEnabled());
        EXPECT_FALSE(w.tabBuildFile->isTabEnabled(1));
        // The window stays usable: listing again reads every item.
        w.optSorting[1]->click();
        expectWholeList();
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A picture of a long listing's progress over the window, for a person to look at, when
// INVENTORY_SCREENSHOTS names a folder (run under xvfb-run); skipped otherwise.
TEST_F(PerLocationListTest, PictureOfALongListingsProgress)
{
    const QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "INVENTORY_SCREENSHOTS not set";
    QDir().mkpath(shots);
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    w.resize(1100, 700);
    ASSERT_TRUE(showActive(w));
    const int delay = ui::DesktopUi::progressDelayMs;
    const auto restore = qScopeGuard([&] { ui::DesktopUi::progressDelayMs = delay; });
    ui::DesktopUi::progressDelayMs = 0;
    ui::DesktopUi desktop;
    const auto progress = desktop.progress(&w, QStringLiteral("the location's items"));
    progress->step(48000);
    QProgressDialog* dialog = w.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::qWait(200);
    QPixmap picture = w.grab();
    const QPixmap over = dialog->grab();
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2, over);
    painter.end();
    ASSERT_TRUE(picture.save(QDir(shots).filePath(QStringLiteral("perlocation-progress.png"))));
    ASSERT_TRUE(over.save(QDir(shots).filePath(QStringLiteral("perlocation-progress-dialog.png"))));
}

TEST_F(PerLocationListTest, ABarcodeSearchedIsReplacedByItsCode)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET BarCode = '4800016644443' WHERE ItemID = '120'"));
    }
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    search(w, QStringLiteral("4800016644443"));
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("120"));
    EXPECT_EQ(codes(w), (QStringList{"120"}));
    EXPECT_TRUE(w.grdListing->hasFocus());
}

TEST_F(PerLocationListTest, RowsBelowTheirLevelAreYellowInactiveInTheMasterRedAndTheListShowsTheLastOrder)
{
    const QColor yellow(255, 255, 192), red(255, 192, 192);
    {
        const auto seed = seeding();
        struct Stock {
            const char* item;
            QVariant onHand, level;
            int masterStatus;
        };
        const Stock stocks[] = {
            {"2", 5, 10, 0},                 // below its level
            {"10", 10, 10, 0},               // at its level
            {"12", 3, 10, 1},                // below and inactive in the master: yellow wins
            {"120", 50, 10, 1},              // inactive in the master
            {"7", QVariant(), 4, 0},         // no stock is below any positive level
            {"100", 0, QVariant(), 0},       // no level is never below
        };
        for (const Stock& s : stocks) {
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = :o, MinStockLevel = :l WHERE LocationID = '1' AND ItemID = :i"),
                      {{QStringLiteral("o"), s.onHand}, {QStringLiteral("l"), s.level}, {QStringLiteral("i"), QLatin1String(s.item)}});
            db().exec(QStringLiteral("UPDATE tbInvMaster SET ItemStatus = :s WHERE ItemID = :i"),
                      {{QStringLiteral("s"), s.masterStatus}, {QStringLiteral("i"), QLatin1String(s.item)}});
        }
        insertRow(QStringLiteral("tbInvPOHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("OrderDate"), QStringLiteral("2023-12-20 10:00:00")}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{QStringLiteral("RecordNumber"), 2}, {QStringLiteral("OrderDate"), QStringLiteral("2024-01-05 09:30:00")}});
        for (int record : {1, 2})
            insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("ItemID"), QStringLiteral("2")}});
    }
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    w.optSorting[0]->click();
    const QMap<QString, QColor> expected = {{"2", yellow}, {"10", QColor()}, {"12", yellow}, {"120", red}, {"7", yellow}, {"100", QColor()}};
    ui::GridModel* model = w.grdListing->gridModel();
    for (int r = 1; r < w.grdListing->Rows(); ++r) {
        const QString code = w.grdListing->TextMatrix(r, 0);
        if (!expected.contains(code)) continue;
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(model->rowBackColor(r - 1), expected.value(code));
    }
    // The legend shows the same two colours; the colouring columns are hidden.
    EXPECT_TRUE(w.Shape1_1->styleSheet().contains(QStringLiteral("255, 255, 192")));
    EXPECT_TRUE(w.Shape1_0->styleSheet().contains(QStringLiteral("255, 192, 192")));
    EXPECT_EQ(w.Label4_1->text(), QStringLiteral("Below Stock Level"));
    EXPECT_EQ(w.Label4_0->text(), QStringLiteral("Inactive in Master File"));
    for (int col : {11, 12, 13}) EXPECT_EQ(w.grdListing->ColWidth(col), 0);
    EXPECT_EQ(w.grdListing->TextMatrix(0, 5), QStringLiteral("In-Patient Markup"));
    EXPECT_EQ(w.grdListing->TextMatrix(1, 14), QStringLiteral("2024-01-05"));   // code 2: the later of its two orders
    EXPECT_EQ(w.grdListing->TextMatrix(2, 14), QString());
}

TEST_F(PerLocationListTest, ALocationNotValidListsNothingAndOpensNoDetail)
{
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(codes(w).size(), 9);
    // A partly typed name: the location is no longer chosen, the list stays, the detail is refused.
    w.cboLocation->setEditText(QStringLiteral("CENTRAL"));
    EXPECT_EQ(w.cboLocation->Tag(), QString());
    EXPECT_EQ(codes(w).size(), 9);
    w.cmdOptions[0]->click();
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    // Completing the name chooses it and lists its items.
    w.cboLocation->setEditText(QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(w.cboLocation->Tag(), QStringLiteral("2"));
    EXPECT_EQ(codes(w), (QStringList{"10"}));
    EXPECT_TRUE(ui.messages().isEmpty());

    // A location of a type the user may not use.
    modInventory::gstrInventoryTypes.clear();
    w.cboLocation->setText(QStringLiteral("MAIN PHARMACY"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized Access..."));
    EXPECT_EQ(w.cboLocation->Tag(), QString());
    w.cmdOptions[0]->click();
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);

    // An empty box: "Please select location!"
    w.cboLocation->setText(QString());
    ui.clear();
    w.cmdOptions[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select location!"));
}

TEST_F(PerLocationListTest, KeysOnTheListOpenTheRowOrStartASearch)
{
    frmBuildProductDept w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(showActive(w));
    w.grdListing->setFocus();
    QTest::keyClick(w.grdListing, Qt::Key_S);
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("S"));
    EXPECT_TRUE(w.txtSearch->hasFocus());
    EXPECT_EQ(codes(w).size(), 9);   // nothing is listed before Enter

    w.grdListing->setFocus();
    w.grdListing->setRow(3);   // AMOXICILLIN
    QTest::keyClick(w.grdListing, Qt::Key_Return);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("2"));
    EXPECT_EQ(w.txtProductName->text(), QStringLiteral("AMOXICILLIN 500MG"));
    EXPECT_FALSE(w.grdListing->isEnabled());
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
    w.cmdCancel->click();
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    EXPECT_TRUE(w.cmdOptions[1]->isEnabled());
}

} // namespace
