// The for-order chart as requisition entry opens it: the list built at its first activation, the
// tree's folders, checks, colours and totals, the list options, the product search and the
// hand-over of the checked items.
#include "support/Keys.h"
#include "OrderFixture.h"
#include "purchasing/orderplanning/frmGLCode.h"
#include "records/HandOverLists.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

using namespace ordertest;
using W = frmGLCode;

class ChartTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        const auto seed = seeding();
        // The worked example on item 100: AMC 10 (30 over three months), LT 2, SSLMonths 1, IT 3,
        // BOH 5, packing 4.
        withdrawal(QStringLiteral("100"), 12, 3);
        withdrawal(QStringLiteral("100"), 18, 40);
        onOrder(QStringLiteral("100"), 5, 2);
        withdrawal(QStringLiteral("101"), 30, 5);   // AMC 10 as well, BOH 0, packing 10: 3 packs
    }

    std::unique_ptr<W> openChart(const QString& locationId = QStringLiteral("1"), const QString& name = QStringLiteral("MAIN WAREHOUSE"))
    {
        auto w = std::make_unique<W>();
        w->setProperty("Recordnumber", QStringLiteral("0"));
        w->setProperty("Location", name);
        w->setProperty("LocationID", locationId);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static int rowOf(const W& w, const QString& itemId)
    {
        for (int r = 1; r < w.flexMSH->Rows(); ++r)
            if (w.flexMSH->TextMatrix(r, W::colItemID) == itemId) return r;
        ADD_FAILURE() << "no row for " << itemId.toStdString();
        return 1;
    }
    static QStringList column(const W& w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.flexMSH->Rows(); ++r) out << w.flexMSH->TextMatrix(r, col);
        return out;
    }
    static void click(W& w, int row, int col)
    {
        w.flexMSH->setRow(row);
        w.flexMSH->setCol(col);
        emit w.flexMSH->Click();
    }
    QString forOrderOf(const QString& itemId)
    {
        const auto w = openChart();
        return w->flexMSH->TextMatrix(rowOf(*w, itemId), W::colForOrder);
    }
};

TEST_F(ChartTest, TheListBuildComputesWholePacks)
{
    struct Case {
        const char* name;
        const char* site;
        int mode;
        const char* change;   // on item 100, or on 102 for KWZT
        const char* item;
        const char* packs;
    };
    const Case cases[] = {
        {"floor-ceiling", "", 2, "", "100", "6"},
        {"min-stock", "", 1, "", "100", "3"},
        {"manual floor, mode 1", "", 1, "UPDATE tbInvent SET isFloor = 1, Floor = 40 WHERE ItemID = '100'", "100", "8"},
        {"manual floor enters the ceiling", "", 2, "UPDATE tbInvent SET isFloor = 1, Floor = 40 WHERE ItemID = '100'", "100", "11"},
        {"negative stock counts as none", "", 2, "UPDATE tbInvent SET OnHand = -5 WHERE ItemID = '100'", "100", "7"},
        {"packing 0 counts as 1", "", 2, "UPDATE tbInvMaster SET Packing = 0 WHERE ItemID = '100'", "100", "22"},
        {"enough stock: nothing", "", 2, "UPDATE tbInvent SET OnHand = 500 WHERE ItemID = '100'", "100", ""},
        {"KWZT above the buffer", "KWZT", 2, "UPDATE tbInvent SET MinStockLevel = 20, MaxStockLevel = 100, OnHand = 10 WHERE ItemID = '102'",
         "102", "90."},
        {"KWZT at the limit", "KWZT", 2, "UPDATE tbInvent SET MinStockLevel = 20, MaxStockLevel = 100, OnHand = 60 WHERE ItemID = '102'",
         "102", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE tbInvent SET OnHand = 5, isFloor = 0, Floor = 0 WHERE ItemID = '100'"));
        exec(QStringLiteral("UPDATE tbInvMaster SET Packing = 4 WHERE ItemID = '100'"));
        site(QString::fromLatin1(c.site));
        gintForOrderMode = c.mode;
        if (*c.change) exec(QString::fromLatin1(c.change));
        EXPECT_EQ(forOrderOf(QString::fromLatin1(c.item)), QString::fromLatin1(c.packs));
    }
}

TEST_F(ChartTest, FoldersItemsPicturesAndColours)
{
    const auto w = openChart();
    // One folder per GL code with its items indented below; the others by themselves.
    EXPECT_EQ(column(*w, W::colParent), (QStringList{"T", "F", "F", "F", "T", "F"}));
    EXPECT_EQ(column(*w, W::colDescription),
              (QStringList{"AMOXICILLIN", "    AMOXIL 500MG CAPSULE", "    MOXYLIN 500MG CAPSULE", "BANDAGE 2 INCH", "G-OTHER", "    GAUZE 4X4"}));
    const int amoxil = rowOf(*w, QStringLiteral("100")), moxylin = rowOf(*w, QStringLiteral("101"));
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colForOrder), QStringLiteral("6"));
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colComputed), QStringLiteral("6"));
    EXPECT_EQ(w->flexMSH->TextMatrix(moxylin, W::colForOrder), QStringLiteral("3"));
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colAMC), QStringLiteral("10"));
    // The folder's total and colours; every folder closed after a build.
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colForOrder), QStringLiteral("9"));
    EXPECT_EQ(w->flexMSH->CellBackColor(1, W::colDescription), W::genericColor());
    EXPECT_EQ(w->flexMSH->CellBackColor(amoxil, W::colForOrder), W::withGenericColor());
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colOpen), QStringLiteral("+"));
    EXPECT_FALSE(w->isRowShown(amoxil));
    EXPECT_TRUE(w->isRowShown(rowOf(*w, QStringLiteral("102"))));
    // The folder with nothing to order: its items neutral, its total left empty.
    EXPECT_EQ(w->flexMSH->TextMatrix(5, W::colForOrder), QString());
    EXPECT_EQ(w->flexMSH->CellBackColor(6, W::colDescription), w->palette().color(QPalette::HighlightedText));

    // Open and close by the folder column; "Open All Folders" keeps its caption's toggle.
    click(*w, 1, W::colFolder);
    EXPECT_TRUE(w->isRowShown(amoxil));
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colOpen), QStringLiteral("-"));
    click(*w, 1, W::colFolder);
    EXPECT_FALSE(w->isRowShown(amoxil));
    w->cmdFolder->click();
    EXPECT_TRUE(w->isRowShown(6));
    EXPECT_EQ(w->cmdFolder->text(), QStringLiteral("Close All Folders"));

    // "For Order Items Only" hides a folder with nothing to order; "List All" shows it again.
    w->optAll->click();
    w->optForOrder->click();
    EXPECT_FALSE(w->isRowShown(5));
    EXPECT_FALSE(w->isRowShown(6));
    EXPECT_TRUE(w->isRowShown(1));
    w->optAll->click();
    EXPECT_TRUE(w->isRowShown(5));
    EXPECT_TRUE(w->isRowShown(6));
}

// The build keeps the figures as numbers; each cell still reads and shows as the text it stands for.
TEST_F(ChartTest, FiguresReadAsTheirTexts)
{
    {
        const auto seed = seeding();
        requisition(7, QStringLiteral("P"), QDate(2026, 3, 9), QStringLiteral("100"), 30);
        withdrawal(QStringLiteral("101"), 1, 20);   // AMC 31 / 3: shown whole, its safety stock in full
    }
    const auto w = openChart();
    struct Case {
        const char* item;   // "" for the first folder row
        int col;
        const char* text;
    };
    const Case cases[] = {
        {"100", W::colPacking, "4"},   {"100", W::colAMC, "10"},          {"100", W::colBOH, "5"},
        {"100", W::colIT, "3"},        {"100", W::colLT, "2"},            {"100", W::colSSLMonths, "1"},
        {"100", W::colSSL, "10"},      {"100", W::colWithGLCode, "1"},    {"100", W::colPRDate, "03/09/2026"},
        {"100", W::colPRNumber, "PR-7"}, {"100", W::colPRQty, "30"},      {"101", W::colAMC, "10"},
        {"101", W::colSSL, "10.3333333333333"}, {"102", W::colWithGLCode, "0"}, {"102", W::colPRDate, ""},
        {"102", W::colPRQty, "0"},     {"", W::colWithGLCode, "1"},       {"", W::colLT, "2"},
        {"", W::colAMC, ""},
    };
    for (const Case& c : cases) {
        const int row = *c.item ? rowOf(*w, QString::fromLatin1(c.item)) : 1;
        EXPECT_EQ(w->flexMSH->TextMatrix(row, c.col), QString::fromLatin1(c.text)) << c.item << " column " << c.col;
    }
}

TEST_F(ChartTest, ChecksEnableOrderItemsAndGenericsNeverCheck)
{
    const auto w = openChart();
    EXPECT_FALSE(w->cmdOrder->isEnabled());
    click(*w, 1, W::colCheck);   // a generic row
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colChecked), QString());
    EXPECT_FALSE(w->cmdOrder->isEnabled());
    const int amoxil = rowOf(*w, QStringLiteral("100")), bandage = rowOf(*w, QStringLiteral("102"));
    click(*w, amoxil, W::colCheck);
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colChecked), QStringLiteral("*"));
    EXPECT_TRUE(w->cmdOrder->isEnabled());
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colNoCheck), QStringLiteral("*"));
    // Space checks the current row whatever its column.
    w->flexMSH->setRow(bandage);
    w->flexMSH->setCol(W::colDescription);
    w->flexMSH->setFocus();
    QTest::keyClick(w->flexMSH, Qt::Key_Space);
    EXPECT_EQ(w->flexMSH->TextMatrix(bandage, W::colChecked), QStringLiteral("*"));
    click(*w, amoxil, W::colCheck);
    click(*w, bandage, W::colCheck);
    EXPECT_FALSE(w->cmdOrder->isEnabled());
}

TEST_F(ChartTest, OrderItemsHandsTheCheckedRowsOverInGridOrder)
{
    insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 1}, {"LocationID", "1"}, {"TransDate", "2026-05-02 10:00:00"},
                                                {"SummaryCode", "PU"}, {"Status", "P"}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 25}});
    gcolGeneric.Add(QStringLiteral("OLD"), QStringLiteral("999"), QDate(), 0, 0, 0, 0, 0, QString(), QString(), 0, false, 0, 0, 0);
    auto w = openChart();
    EXPECT_EQ(gcolGeneric.Count(), 0);   // emptied at load
    const int bandage = rowOf(*w, QStringLiteral("102")), amoxil = rowOf(*w, QStringLiteral("100"));
    click(*w, bandage, W::colCheck);
    click(*w, amoxil, W::colCheck);   // inside a closed folder: taken all the same
    exec(QStringLiteral("DELETE FROM tbInvMaster WHERE ItemID = '102'"));   // no information any more
    w->cmdOrder->click();
    EXPECT_TRUE(w->isUnloaded());
    ASSERT_EQ(gcolGeneric.Count(), 2);
    const auto first = gcolGeneric.Item(1);
    EXPECT_EQ(first->GLCode, QStringLiteral("100"));
    EXPECT_EQ(first->GenericName, QStringLiteral("AMOXIL 500MG CAPSULE"));
    EXPECT_DOUBLE_EQ(first->ForOrderQuantity, 6);
    EXPECT_DOUBLE_EQ(first->AMC, 10);
    EXPECT_DOUBLE_EQ(first->BOH, 5);
    EXPECT_DOUBLE_EQ(first->IT, 3);
    EXPECT_DOUBLE_EQ(first->DT, 2);
    EXPECT_EQ(first->Packing, 4);
    EXPECT_EQ(first->UOM, QStringLiteral("BOX"));
    EXPECT_DOUBLE_EQ(first->ListCost, 2.5);
    EXPECT_DOUBLE_EQ(first->LastDeliveryQuantity, 25);
    EXPECT_EQ(first->LastDeliveryDate, QDate(2026, 5, 2));
    EXPECT_FALSE(first->GenericOrBrand);
    EXPECT_DOUBLE_EQ(first->StockUsed, 0);
    const auto second = gcolGeneric.Item(2);
    EXPECT_EQ(second->GLCode, QStringLiteral("102"));
    EXPECT_EQ(second->UOM, QString());
    EXPECT_DOUBLE_EQ(second->ListCost, 0);
    EXPECT_EQ(second->LastDeliveryDate, QDate(1900, 1, 1));

    // Closing hands nothing over.
    w = openChart();
    click(*w, rowOf(*w, QStringLiteral("100")), W::colCheck);
    w->cmdClose->click();
    EXPECT_EQ(gcolGeneric.Count(), 0);
}

TEST_F(ChartTest, TheProductSearchFindsCodePrefixesAndNames)
{
    for (const char* id : {"12", "123", "125", "312"}) item(QString::fromLatin1(id), QStringLiteral("TEST ITEM %1").arg(QLatin1String(id)), "X", 1, 0, QString());
    exec(QStringLiteral("UPDATE tbInvMaster SET BarCode = '480001' WHERE ItemID = '125'"));
    const auto w = openChart();
    auto matches = [&] {
        QStringList out;
        for (int r = 1; r < w->flexSubList->Rows(); ++r) out << w->flexMSH->TextMatrix(w->flexSubList->TextMatrix(r, 1).toInt(), W::colItemID);
        return out;
    };
    w->txtSearch->setFocus();
    QTest::keyClicks(w->txtSearch, QStringLiteral("12"));
    EXPECT_TRUE(w->flexSubList->isVisible());
    EXPECT_EQ(matches(), (QStringList{"12", "123", "125"}));
    // A barcode becomes its item's code.
    w->txtSearch->setText(QStringLiteral("480001"));
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("125"));
    EXPECT_EQ(matches(), QStringList{"125"});
    // Names in any case, inside hidden rows too; wildcards match themselves.
    w->txtSearch->setText(QStringLiteral("moxyl"));
    EXPECT_EQ(matches(), QStringList{"101"});
    w->txtSearch->setText(QStringLiteral("%"));
    EXPECT_TRUE(matches().isEmpty());
    w->txtSearch->clear();
    EXPECT_FALSE(w->cmdSearch->isEnabled());
    QTest::keyClicks(w->txtSearch, QStringLiteral("amoxil'"));   // typed as it is, the apostrophe too
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("amoxil'"));
    EXPECT_TRUE(matches().isEmpty());
    // A choice opens the folder and toggles the check.
    w->txtSearch->setText(QStringLiteral("moxyl"));
    w->flexSubList->setRow(1);
    emit w->flexSubList->Click();
    const int moxylin = rowOf(*w, QStringLiteral("101"));
    EXPECT_TRUE(w->isRowShown(moxylin));
    EXPECT_EQ(w->flexMSH->TextMatrix(moxylin, W::colChecked), QStringLiteral("*"));
    EXPECT_FALSE(w->flexSubList->isVisible());
    // Nothing found: the empty list's choice says so.
    w->txtSearch->setText(QStringLiteral("NOTHING LIKE IT"));
    emit w->flexSubList->Click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item not found."));
}

// The progress label says "Initializing List..." until a build has made rows, "Populating
// List..." from then on.
TEST_F(ChartTest, AnEmptyListAndTheLocationOfTheRowsShown)
{
    const auto w = openChart(QStringLiteral("2"), QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_FALSE(w->flexMSH->isEnabled());
    EXPECT_EQ(w->flexMSH->Rows(), 2);
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colDescription), QString());
    EXPECT_EQ(w->lblLabel->text(), QStringLiteral("Initializing List..."));
    // Another location in the box applies from the next build.
    w->cboLocation->setText(QStringLiteral("MAIN WAREHOUSE"));
    w->cboLocation->setTag(QStringLiteral("1"));
    EXPECT_EQ(w->listLocationID(), QStringLiteral("2"));
    w->cmdGenerate->click();
    EXPECT_TRUE(w->flexMSH->isEnabled());
    EXPECT_EQ(w->listLocationID(), QStringLiteral("1"));
    EXPECT_EQ(w->lblLabel->text(), QStringLiteral("Populating List..."));
    w->cboLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
    w->cboLocation->setTag(QStringLiteral("2"));
    w->cmdGenerate->click();
    EXPECT_FALSE(w->flexMSH->isEnabled());
    EXPECT_EQ(w->lblLabel->text(), QStringLiteral("Populating List..."));
}

TEST_F(ChartTest, RecomputeAMCAsksFirst)
{
    exec(QStringLiteral("UPDATE tbInvent SET AveConsumption = 77"));
    const auto w = openChart();
    ui.answer(ui::Answer::No);
    w->cmdRecompute->click();
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("AveConsumption = 77")), 5);
    ui.answer(ui::Answer::Yes);
    w->cmdRecompute->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This procedure may take some time.  Do you still wish to continue?"));
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT AveConsumption FROM tbInvent WHERE ItemID = '100'")).toDouble(), 10);
    EXPECT_EQ(w->flexMSH->TextMatrix(rowOf(*w, QStringLiteral("100")), W::colForOrder), QStringLiteral("6"));
}

} // namespace

namespace {

TEST_F(ChartTest, AtYXLETheConsumptionColumns)
{
    site(QStringLiteral("YXLE"));
    exec(QStringLiteral("UPDATE tbInvent SET OnHand = 10 WHERE ItemID = '102'"));
    {
        const auto seed = seeding();
        requisition(1, QStringLiteral("P"), QDate::currentDate().addDays(-40), QStringLiteral("102"), 30);
    }
    const auto w = openChart();
    EXPECT_EQ(w->flexMSH->gridModel()->caption(W::colReOrder), QStringLiteral("ReOrder"));
    struct Case {
        const char* item;
        QStringList shown;
    };
    for (const Case& c : {Case{"102", {"20.00", "40.00", "0.50", "20.00"}}, Case{"101", {"0.00", "0.00", "0.00", "0"}}}) {
        const int r = rowOf(*w, QString::fromLatin1(c.item));
        QStringList shown;
        for (int col = W::colStockUsed; col <= W::colReOrder; ++col) shown << w->flexMSH->TextMatrix(r, col);
        EXPECT_EQ(shown, c.shown) << c.item;
    }
}

TEST_F(ChartTest, TheSupplierFilterListsItsItems)
{
    const auto w = openChart();
    w->optAllSupplier_0->click();
    EXPECT_TRUE(w->txtSupplierCode->isEnabled());
    EXPECT_TRUE(w->txtSupplierCode->hasFocus());
    EXPECT_EQ(column(*w, W::colItemID).size(), 6);   // not rebuilt yet
    QTest::keyClicks(w->txtSupplierCode, QStringLiteral("7"));
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
    EXPECT_EQ(column(*w, W::colItemID), (QStringList{"", "104"}));
    w->optAllSupplier_1->click();
    EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("ALL SUPPLIER"));
    EXPECT_EQ(w->txtSupplierCode->text(), QString());
    EXPECT_EQ(column(*w, W::colItemID).size(), 6);
}

TEST_F(ChartTest, TheInformationButtonWritesAnItemsNewQuantityBack)
{
    const auto w = openChart();
    const int amoxil = rowOf(*w, QStringLiteral("100"));
    // The button over an item's For Order cell only.
    w->flexMSH->setRow(1);
    w->flexMSH->setCol(W::colForOrder);
    EXPECT_FALSE(w->cmdCom->isVisible());
    click(*w, 1, W::colFolder);   // open the folder
    w->flexMSH->setRow(amoxil);
    w->flexMSH->setCol(W::colDescription);
    EXPECT_FALSE(w->cmdCom->isVisible());
    w->flexMSH->setCol(W::colForOrder);
    ASSERT_TRUE(w->cmdCom->isVisible());

    // The last ten days only: AMC 12, ceiling 36 less 8: 28 pieces, 7 packs.
    QDate from = QDate::currentDate().addDays(-10);
    QStringList seen;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog* d) {
        seen = {d->property("ItemID").toString(), d->property("LocationID").toString()};
        d->findChild<QDateEdit*>(QStringLiteral("dpStart"))->setDate(from);
        d->findChild<QPushButton*>(QStringLiteral("cmdUse"))->click();
        return int(QDialog::Accepted);
    });
    w->cboLocation->setTag(QStringLiteral("2"));   // another location in the box: the list's is used
    w->cmdCom->click();
    EXPECT_EQ(seen, (QStringList{"100", "1"}));
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colForOrder), QStringLiteral("7"));
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colAMC), QStringLiteral("12"));
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colStartDate), from.toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colForOrder), QStringLiteral("10"));
    EXPECT_EQ(w->flexMSH->CellBackColor(amoxil, W::colForOrder), W::byBrandColor());
    EXPECT_EQ(w->flexMSH->CellBackColor(1, W::colForOrder), W::byBrandColor());
    // Back to the computed quantity: the list's colours again.
    from = QDate::currentDate().addMonths(-3);
    w->cmdCom->click();
    EXPECT_EQ(w->flexMSH->TextMatrix(amoxil, W::colForOrder), QStringLiteral("6"));
    EXPECT_EQ(w->flexMSH->TextMatrix(1, W::colForOrder), QStringLiteral("9"));
    EXPECT_EQ(w->flexMSH->CellBackColor(amoxil, W::colForOrder), W::withGenericColor());
    EXPECT_EQ(w->flexMSH->CellBackColor(1, W::colForOrder), W::genericColor());
    EXPECT_TRUE(w->cmdCom->isEnabled());
}

} // namespace

namespace {

// Enter in the drop list chooses its row as a click does: the list closes and the item is
// checked, the focus back in the search box.
TEST_F(ChartTest, EnterInTheDropListChoosesItsRow)
{
    const auto w = openChart();
    w->txtSearch->setFocus();
    QTest::keyClicks(w->txtSearch, QStringLiteral("moxyl"));
    ASSERT_TRUE(w->flexSubList->isVisible());
    w->flexSubList->setFocus();
    w->flexSubList->setRow(1);
    QTest::keyClick(w->flexSubList, Qt::Key_Return);
    EXPECT_FALSE(w->flexSubList->isVisible());
    const int moxylin = rowOf(*w, QStringLiteral("101"));
    EXPECT_EQ(w->flexMSH->TextMatrix(moxylin, W::colChecked), QStringLiteral("*"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtSearch);
}

} // namespace

namespace {

// Outside the supplier box, the search box and the lists, Enter has no meaning in the chart: in
// the location box, on the list options and on the list it moves nowhere, however often it is
// pressed, so it never reaches "Recompute AMC" or an item's information; a location name is typed
// as it is.
TEST_F(ChartTest, EnterMovesNowhereOutsideTheBoxesThatTakeIt)
{
    const auto w = openChart();
    int opened = 0;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog*) {
        ++opened;
        return int(QDialog::Rejected);
    });
    ui.clear();
    testsupport::expectEnterMovesNowhere({w->cboLocation, w->optForOrder, w->optAll, w->flexMSH});
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w->isVisible());
    QLineEdit* name = w->cboLocation->lineEdit();
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, QStringLiteral("zz'"));
    EXPECT_EQ(name->text(), QStringLiteral("zz'"));
}

} // namespace
