// The lists where figures were found cut on the screen, each with a figure wider than its column
// was drawn for: the stock card after a delivery of 12,345.6789, the purchase-order entry with a
// line of 5,639,335.51, the order register and the receiving register with documents of
// 12,775,138.96. Each figure is drawn whole, its column no narrower than the window gives it.
// With INVENTORY_SCREENSHOTS=<folder> each window is also saved there as a picture.
#include "Currency.h"
#include "layout/LayoutFixture.h"
#include "server/procs/stock/StockService.h"
#include "startup/modInventory.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"
#include "support/ShownFigures.h"
#include "support/StockChecks.h"
#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace modInventory;

namespace {

// Opens windows on the demo hospital after putting very wide figures into its tables, and checks
// what is really painted rather than what the cells hold. The tests differ in how they plant a
// figure; expectWhole does the looking.
class FiguresOnScreenTest : public layouttest::DemoWindowsTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : ui.modelessShown()) w->close();
        owned.clear();
        // Objects given to deleteLater go only when such events are delivered, so they are
        // delivered here, while the database is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    // The window as a clerk sees it, at its size and filled to a 1600 x 860 work area: no figure
    // of its grids and boxes cut, and the cell showing `figure` drawn whole.
    void expectWhole(QWidget* w, ui::FlexGrid* grid, const QString& figure, const QString& step)
    {
        SCOPED_TRACE(step.toStdString());
        // Remembered because the window is put back to this size at the end, so that a further
        // call on it starts from the same default.
        const QSize normal = w->size();
        for (const auto& [size, suffix] : {std::pair{normal, "default"}, std::pair{QSize(1600, 860), "max"}}) {
            // The window's own limits win over the wanted size: one that allows at most 1200 in
            // width is tried at 1200, not 1600, and one of fixed size is looked at twice
            // unchanged.
            w->resize(size.boundedTo(w->maximumSize()).expandedTo(w->minimumSize()));
            // Lets the layout and the column widths settle before anything is measured.
            QApplication::processEvents();
            int row = -1, col = -1;
            // Starts below the heading row and takes the first match in a column that is not
            // hidden (width above 0).
            for (int r = 1; r < grid->Rows() && row < 0; ++r)
                for (int c = 0; c < grid->Cols(); ++c)
                    if (grid->ColWidth(c) > 0 && grid->TextMatrix(r, c) == figure) {
                        row = r;
                        col = c;
                        break;
                    }
            // Ends this helper only: the calling test goes on, and the window keeps the size it
            // has at this point.
            ASSERT_GT(row, 0) << figure.toStdString() << " is not listed";
            // The grid counts its fixed rows and the model does not: with one fixed row, grid row
            // 3 is model row 2. Columns are the same in both.
            const QModelIndex at = grid->model()->index(row - grid->FixedRows(), col);
            // Brings the cell into view, as a row scrolled out of sight is not painted.
            grid->scrollTo(at);
            QApplication::processEvents();
            // A cell that was not drawn gives an empty text from value(), so it fails here just as
            // a shortened one does.
            EXPECT_EQ(testsupport::drawnCells(grid).value({at.row(), at.column()}), figure) << suffix;
            // Covers the grids and boxes of the whole window, not just the cell looked for.
            const QStringList cells = testsupport::cutGridFigures(w), boxes = testsupport::cutFigureBoxes(w);
            EXPECT_TRUE(cells.isEmpty()) << suffix << ":\n  " << cells.join(QStringLiteral("\n  ")).toStdString();
            EXPECT_TRUE(boxes.isEmpty()) << suffix << ":\n  " << boxes.join(QStringLiteral("\n  ")).toStdString();
            // Step and size are part of the name, so that several looks at one window do not
            // overwrite each other.
            if (!shots.isEmpty())
                w->grab().save(QDir(shots).filePath(QStringLiteral("figures-%1-%2-%3.png").arg(w->objectName(), step, QLatin1String(suffix))));
        }
        w->resize(normal);
        QApplication::processEvents();
    }
};

TEST_F(FiguresOnScreenTest, StockCardAfterADeliveryOfManyUnits)
{
    const QString location = gstrDefaultLocation;
    // Takes whichever item comes first at the location, so the test does not depend on a
    // particular number in the demo data.
    const QString item = db().value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvent WHERE LocationID = :l"), {{QStringLiteral("l"), location}})
                             .toString();
    ASSERT_FALSE(item.isEmpty());
    {
        // The movement goes through the stock service, not a plain insert, so the card row and its
        // balance are made the way a real delivery makes them. It is committed before the card is
        // opened.
        db::Transaction t(db());
        stock::Movement m;
        m.location = location;
        m.item = item;
        m.quantity = 12345.6789;
        m.code = QStringLiteral("PU");
        // The reference is this row's mark: the balance is looked up by it further down.
        m.reference = QStringLiteral("RR-WIDE");
        m.date = QDateTime(QDate(2024, 6, 14), QTime(9, 30));
        m.user = QStringLiteral("TESTER");
        m.netCost = QVariant::fromValue(Currency::fromString(QStringLiteral("9.8765")));
        m.amount = QVariant::fromValue(Currency::fromString(QStringLiteral("121932.5843")));
        stock::move(db(), m);
        t.commit();
    }
    // Checks the books first, so that a wrong figure is not mistaken for a fault of the drawing.
    testsupport::expectStockConsistent(db(), location, item);
    QWidget* card = open(QStringLiteral("frmStockCard"));
    ASSERT_NE(card, nullptr);
    card->findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->setText(item);
    // Early enough to take in the movement of 14 June 2024.
    card->findChild<QDateEdit*>(QStringLiteral("txtStartDate"))->setDate(QDate(2024, 1, 1));
    card->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QApplication::processEvents();
    auto* grid = card->findChild<ui::FlexGrid*>(QStringLiteral("grdStock"));
    ASSERT_NE(grid, nullptr);
    // The text must match the cell exactly, and the card shows this figure without thousands
    // separators.
    expectWhole(card, grid, QStringLiteral("12345.6789"), QStringLiteral("in"));
    expectWhole(card, grid, QStringLiteral("121932.5843"), QStringLiteral("amount"));
    // The balance after the delivery.
    const double balance = db().value(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE RefNum = 'RR-WIDE'")).toDouble();
    // Uses the shortest form that gives the same number back. The usual six digits would turn
    // 12345.6789 into 12345.7, which is not what the cell holds.
    expectWhole(card, grid, QString::number(balance, 'g', QLocale::FloatingPointShortest), QStringLiteral("balance"));
    // The widths the card gives its columns are the least they get.
    static const int widths[] = {2300, 1000, 700, 800, 4000, 1500, 900, 1100, 1000, 1100, 1300, 1400, 1000, 900, 1000};
    // Widths are in twips and are converted before comparing. A column may grow for a wide figure
    // but not shrink below its entry; the loop stops at the shorter of table and grid.
    for (int c = 0; c < int(std::size(widths)) && c < grid->Cols(); ++c) EXPECT_GE(grid->ColWidth(c), ui::FlexGrid::twips(widths[c])) << c;
}

TEST_F(FiguresOnScreenTest, OrderEntryAndRegisterWithALineOfMillions)
{
    // An order still open, as the entry window is opened on it with status U below.
    const qint64 po = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U'")).toLongLong();
    ASSERT_GT(po, 0);
    {
        const auto seed = seeding();
        const db::Params line{{QStringLiteral("r"), po}, {QStringLiteral("q"), 12345.6789},
                              {QStringLiteral("c"), QVariant::fromValue(Currency::fromString(QStringLiteral("456.7895")))},
                              {QStringLiteral("t"), QVariant::fromValue(Currency::fromString(QStringLiteral("5639335.5130")))}};
        // Changes one line of the order, the one with the lowest item, and leaves the others as
        // they are.
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET Quantity = :q, UnitCost = :c, TotalCost = :t, NetAmount = :t "
                                 "WHERE RecordNumber = :r AND ItemID = (SELECT MIN(ItemID) FROM tbInvPODetails WHERE RecordNumber = :r)"),
                  line);
        // The header's total is set by itself and is not the sum of the lines; it is the figure
        // looked for in the register.
        db().exec(QStringLiteral("UPDATE tbInvPOHeader SET TotalCost = :t WHERE RecordNumber = :r"),
                  {{QStringLiteral("r"), po}, {QStringLiteral("t"), QVariant::fromValue(Currency::fromString(QStringLiteral("12775138.96")))}});
    }
    QWidget* list = open(QStringLiteral("frmPOHeader"));
    ASSERT_NE(list, nullptr);
    // Asks the list to read again where it has this button.
    if (auto* refresh = list->findChild<QPushButton*>(QStringLiteral("cmdOptions_5"))) refresh->click();
    QApplication::processEvents();
    auto* orders = list->findChild<ui::FlexGrid*>(QStringLiteral("grdPOList"));
    ASSERT_NE(orders, nullptr);
    // The register groups its figures, so the text is made with the default locale: 12,775,138.96
    // in an English one.
    expectWhole(list, orders, QLocale().toString(12775138.96, 'f', 2), QStringLiteral("register"));

    QWidget* entry = open(QStringLiteral("frmPODetails"), {{"Recordnumber", po}, {"OrderStatus", "U"}, {"RePO", false}});
    ASSERT_NE(entry, nullptr);
    auto* lines = entry->findChild<ui::GridEntry*>(QStringLiteral("geList"));
    ASSERT_NE(lines, nullptr);
    QString total;
    // The number of decimals and the separators are not assumed: both 5,639,335.51 and 5639335.513
    // match. Commas are taken out of a copy, and total keeps the text as shown, which expectWhole
    // needs.
    for (int r = 1; r < lines->grid()->Rows() && total.isEmpty(); ++r)
        for (int c = 0; c < lines->grid()->Cols(); ++c)
            if (lines->grid()->ColWidth(c) > 0 && lines->grid()->TextMatrix(r, c).remove(QLatin1Char(',')).startsWith(QLatin1String("5639335.5")))
                total = lines->grid()->TextMatrix(r, c);
    ASSERT_FALSE(total.isEmpty());
    expectWhole(entry, lines->grid(), total, QStringLiteral("line"));
}

TEST_F(FiguresOnScreenTest, ReceivingRegisterWithADeliveryOfMillions)
{
    // A purchase delivery without a status. If there is none, MIN gives NULL, which reads as 0 and
    // stops the test at the next line.
    const qint64 rr = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE SummaryCode = 'PU' AND Status IS NULL")).toLongLong();
    ASSERT_GT(rr, 0);
    {
        const auto seed = seeding();
        // The lines are set to zero first and one then gets the whole amount; in the other order
        // the amount would be wiped out.
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET TotalNetCost = 0 WHERE RecordNumber = :r"), {{QStringLiteral("r"), rr}});
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET TotalNetCost = :t WHERE RecordNumber = :r "
                                 "AND ItemID = (SELECT MIN(ItemID) FROM tbInvRRDetails WHERE RecordNumber = :r)"),
                  {{QStringLiteral("r"), rr}, {QStringLiteral("t"), QVariant::fromValue(Currency::fromString(QStringLiteral("12775138.96")))}});
        // With freight and discount at zero, nothing is added to or taken from the 12,775,138.96
        // of the lines.
        db().exec(QStringLiteral("UPDATE tbInvRRHeader SET FreightCharge = 0, InvoiceDiscount = 0 WHERE RecordNumber = :r"),
                  {{QStringLiteral("r"), rr}});
    }
    QWidget* list = open(QStringLiteral("frmRRHeader"), {{"SummaryCode", "PU"}});
    ASSERT_NE(list, nullptr);
    auto* grid = list->findChild<ui::FlexGrid*>(QStringLiteral("grdRRList"));
    ASSERT_NE(grid, nullptr);
    QString total;
    // Looks in column 5 alone and accepts further decimals after the two given, then passes on the
    // exact text of the cell.
    for (int r = 1; r < grid->Rows() && total.isEmpty(); ++r)
        if (grid->TextMatrix(r, 5).startsWith(QLatin1String("12775138.96"))) total = grid->TextMatrix(r, 5);
    ASSERT_FALSE(total.isEmpty());
    expectWhole(list, grid, total, QStringLiteral("register"));
}

// The entry windows on documents whose lines hold the widest quantity and unit cost: the lines'
// figures and the totals' boxes are read whole.
TEST_F(FiguresOnScreenTest, EntryWindowsWithTheWidestFigures)
{
    {
        const auto seed = seeding();
        // The amount is a figure of its own, not quantity times cost, which would come to nearly
        // ten billion.
        const db::Params wide{{QStringLiteral("q"), 99999.9999}, {QStringLiteral("c"), QVariant::fromValue(Currency::fromString(QStringLiteral("99999.9999")))},
                              {QStringLiteral("a"), QVariant::fromValue(Currency::fromString(QStringLiteral("9999999.99")))}};
        // No WHERE clause: whichever document is opened below has the wide figures on its lines.
        // The statement gets just the two values it names.
        db().exec(QStringLiteral("UPDATE tbInvRIVDetails SET Qty = :q, UnitCost = :c"), {{QStringLiteral("q"), wide["q"]}, {QStringLiteral("c"), wide["c"]}});
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET Quantity = :q, UnitCost = :c, TotalCost = :a, NetAmount = :a"), wide);
        db().exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET Quantity = :q, UnitCost = :c, AverageCost = :c"),
                  {{QStringLiteral("q"), wide["q"]}, {QStringLiteral("c"), wide["c"]}});
    }
    // Takes a request whose status is missing or blank as open too, since COALESCE reads NULL as
    // U.
    const int riv = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRIVHeader WHERE COALESCE(orderStatus, 'U') IN ('U', '')")).toInt();
    const int po = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U'")).toInt();
    const double transfer = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvWithdrawHeader WHERE Status IS NULL")).toDouble();
    // The three numbers must exist before a window opens; an empty result reads as 0 and fails
    // here rather than inside a window.
    ASSERT_GT(riv, 0);
    ASSERT_GT(po, 0);
    ASSERT_GT(transfer, 0);
    struct Case { const char* window; QVariantMap values; };
    // The keys are the values each window is given on opening, so their spelling has to match what
    // that window expects.
    const Case cases[] = {
        {"frmRIVDetails", {{"Options", 2}, {"Recordnumber", riv}, {"LockLocation", true}, {"blnEditable", true}}},
        {"frmPODetails", {{"Recordnumber", po}, {"OrderStatus", "U"}, {"RePO", false}}},
        {"frmTransferInOut", {{"Recordnumber", transfer}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = open(QLatin1String(c.window), c.values);
        ASSERT_NE(w, nullptr);
        int cells = 0, boxes = 0;
        // cutGridFigures also reports how many cells it looked at, for the check below.
        const QStringList cut = testsupport::cutGridFigures(w, &cells) + testsupport::cutFigureBoxes(w, &boxes);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n  ")).toStdString();
        // An empty list of cut figures proves nothing if no cell was examined, for instance when
        // the lines did not load.
        EXPECT_GT(cells, 0);
        if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(QStringLiteral("figures-%1-widest.png").arg(w->objectName())));
        // Closed before the next case opens its own window, so one entry window is on screen at a
        // time.
        w->close();
    }
}

} // namespace
