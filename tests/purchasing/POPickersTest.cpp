// The purchase-order pickers of receiving as a receiving clerk uses them: the orders of the
// supplier at the location still open, the lines still due, the search, the order and line modes,
// Close, and the multi-PO picker's ticks and hand-over with its unit costs.
#include "POHeaderFixture.h"

#include "purchasing/POPickerGrids.h"
#include "purchasing/frmListMultiPO.h"
#include "purchasing/frmListPO.h"
#include "records/HandOverLists.h"
#include "support/Keys.h"
#include "ui/FlexGrid.h"

#include <QTest>

using namespace modInventory;
using namespace poregtest;

namespace {

// The seeded orders differ from the open ones in one respect each, so a picker that drops one of
// its conditions lists an order too many. Record numbers follow the order of seeding: 4001 is
// record 1, which the receiving report and the expected record numbers rely on. The multi-PO
// picker hands its lines over in the global gcolForPO, so the tests also watch that collection.
class POPickersTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        seedSmallHospital();
        // The collection is global and outlives a test; without a fresh one, lines handed over by
        // an earlier test would be counted in this one.
        gcolForPO = clsForPOCollection();
        const auto seed = seeding();
        const QVariantMap ep{{QStringLiteral("EP"), 1}};
        // Open for receiving at the main warehouse from ALPHA PHARMA: 4001 and 4002.
        order(QStringLiteral("4001"), QStringLiteral("X"), true,
              {Line(QStringLiteral("100"), 10, 12.5).receivedQty(4), Line(QStringLiteral("103"), 3, 2).receivedQty(3),
               Line(QStringLiteral("101"), 3, 0.1)});
        order(QStringLiteral("4002"), QStringLiteral("B"), true, {Line(QStringLiteral("101"), 2, 7)});
        order(QStringLiteral("4003"), QStringLiteral("U"), false, {Line(QStringLiteral("100"), 1)});      // not posted
        order(QStringLiteral("4004"), QStringLiteral("U"), true, {Line(QStringLiteral("102"), 1)},
              {{QStringLiteral("SupplierID"), QStringLiteral("2")}});                                   // another supplier
        order(QStringLiteral("4005"), QStringLiteral("U"), true, {Line(QStringLiteral("100"), 1)},
              {{QStringLiteral("LocationID"), QStringLiteral("2")}});                                   // another location
        order(QStringLiteral("4006"), QStringLiteral("U"), true, {Line(QStringLiteral("100"), 2)}, ep);   // emergency purchase
        order(QStringLiteral("4007"), QStringLiteral("P"), true, {Line(QStringLiteral("100"), 1)});       // received in full
        order(QStringLiteral("4008"), QStringLiteral("C"), true, {Line(QStringLiteral("100"), 1)});       // cancelled
        // 4001's paracetamol line waits on an unposted receiving report.
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET SequenceNumber = RecordNumber * 100 + (SELECT COUNT(*) FROM tbInvPODetails D2 "
                                 "WHERE D2.RecordNumber = tbInvPODetails.RecordNumber AND D2.ItemID < tbInvPODetails.ItemID)"));
        // The line was seeded as received in full, which would hide it anyway. With nothing
        // received its 3 are all due, so only the 3 on the receiving report below can keep it out
        // of the picker.
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET QuantityRecv = 0, RIVNumber = 'RIV-9' WHERE RecordNumber = 1 AND ItemID = '103'"));
        insertRow(QStringLiteral("tbInvRRHeader"), {{QStringLiteral("RecordNumber"), 70},
                                                    {QStringLiteral("LocationID"), QStringLiteral("1")},
                                                    {QStringLiteral("TransDate"), QStringLiteral("2024-05-15 08:00:00")},
                                                    {QStringLiteral("SummaryCode"), QStringLiteral("PU")},
                                                    {QStringLiteral("PORecordNumber"), 1}});
        // POSequenceNumber 102 names the paracetamol line: a line's number is its record number
        // times 100 plus the count of lower item codes in the same order, so items 100, 101 and
        // 103 of record 1 get 100, 101 and 102. A change to 4001's items shifts these numbers.
        insertRow(QStringLiteral("tbInvRRDetails"), {{QStringLiteral("RecordNumber"), 70},
                                                     {QStringLiteral("ItemID"), QStringLiteral("103")},
                                                     {QStringLiteral("Quantity"), 3},
                                                     {QStringLiteral("PORecordNumber"), 1},
                                                     {QStringLiteral("POSequenceNumber"), 102}});
    }

    // Opens a picker the way its caller does: inputs as properties first, then load, then show.
    // The order is needed because load works from the inputs and clears the outputs. The caller's
    // values are applied after the default supplier and location, so they can replace them.
    template <typename W>
    std::unique_ptr<W> open(const QVariantMap& values = {})
    {
        auto w = std::make_unique<W>();
        w->setProperty("SupplierID", QStringLiteral("1"));
        w->setProperty("LocationID", QStringLiteral("1"));
        // The properties are set by name, and Qt accepts an unknown name as a new dynamic
        // property, so a misspelt key raises no error and simply has no effect on the picker.
        for (auto it = values.cbegin(); it != values.cend(); ++it) w->setProperty(it.key().toLatin1().constData(), it.value());
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
    static QStringList orders(const ui::FlexGrid* grid) { return column(grid, 0); }
    // Makes the order's row current, on which the picker fills its lines grid. The position found
    // counts from 0 and grid row 0 is the heading, hence the 1 added; an order that is not listed
    // gives -1 + 1 = 0, which the assertion stops.
    static void enterOrder(ui::FlexGrid* grid, const QString& number)
    {
        const int row = int(orders(grid).indexOf(number)) + 1;
        ASSERT_GT(row, 0) << number.toStdString();
        grid->setRow(row);
    }
    // Return is pressed in the box itself, so the search runs through the same key handling as a
    // clerk's typing.
    static void search(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        press(box, Qt::Key_Return);
    }
};

TEST_F(POPickersTest, OrderModeListsTheSuppliersOpenOrdersAtTheLocation)
{
    auto w = open<frmListPO>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Order List"));
    EXPECT_EQ(w->cmdOK->text(), QStringLiteral("&Select Invoice #"));
    // The full list is compared, so this also shows that 4003 to 4008 are left out: not posted,
    // another supplier, another location, emergency purchase, received in full and cancelled.
    EXPECT_EQ(orders(w->flexMSHList), (QStringList{QStringLiteral("4002"), QStringLiteral("4001")})) << "newest first";

    enterOrder(w->flexMSHList, QStringLiteral("4001"));
    // The lines still due: the paracetamol line waits on another receiving report.
    ASSERT_EQ(w->flexMSHDetails->Rows(), 3);
    // Three rows are the heading and two lines, so the first line due is in row 1.
    EXPECT_EQ(w->flexMSHDetails->TextMatrix(1, pickers::lineCode), QStringLiteral("100"));
    // The quantity offered is what is still due, not what was ordered: 10 ordered less 4 received
    // leaves 6.
    EXPECT_EQ(w->flexMSHDetails->TextMatrix(1, pickers::lineQty), QStringLiteral("6"));
    // The amount follows the quantity due: 6 at 12.50 is 75.00, where the whole line would be
    // 125.00.
    EXPECT_EQ(w->flexMSHDetails->TextMatrix(1, pickers::lineAmount), QStringLiteral("75.00"));
    EXPECT_EQ(w->flexMSHDetails->TextMatrix(2, pickers::lineCode), QStringLiteral("101"));
    // The list's columns a seventh of its width and 200 twips, the record number hidden, the
    // remarks twice; the lines' figures and code a seventh, the name four, two columns of 1000 twips.
    const ui::FlexGrid& list = *w->flexMSHList;
    for (int c : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(list.ColWidth(c), list.ColWidth(0)) << c;
    // Equal widths alone would also pass with every column at zero; this shows that the common
    // width is a real one.
    EXPECT_GT(list.ColWidth(0), ui::FlexGrid::twips(200));
    EXPECT_EQ(list.ColWidth(5), 0);
    EXPECT_EQ(list.ColWidth(7), 2 * list.ColWidth(0));
    const ui::FlexGrid& lines = *w->flexMSHDetails;
    const int seventh = lines.ColWidth(pickers::lineQty);
    for (int c : {int(pickers::lineAmount), int(pickers::lineCode), int(pickers::linePacking)}) EXPECT_EQ(lines.ColWidth(c), seventh) << c;
    EXPECT_EQ(lines.ColWidth(pickers::lineName), 4 * seventh);
    EXPECT_EQ(lines.ColWidth(pickers::lineSequence), ui::FlexGrid::twips(1000));
    EXPECT_EQ(lines.ColWidth(pickers::lineOrigQty), ui::FlexGrid::twips(1000));

    w->cmdOK->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->InvoiceNumber, QStringLiteral("4001"));
    EXPECT_EQ(w->Recordnumber, 1.0);
}

TEST_F(POPickersTest, TheReceivingReportOfTheLineSeesItsOwnLines)
{
    // Giving PONumber turns the picker from choosing an order to choosing a line of that order.
    // RRRecordNumber 70 is the seeded report, whose own 3 pieces must not count against the line,
    // or a clerk editing that report could not pick its item again.
    auto w = open<frmListPO>({{QStringLiteral("PONumber"), QStringLiteral("4001")}, {QStringLiteral("RRRecordNumber"), 70.0}});
    EXPECT_EQ(w->cmdOK->text(), QStringLiteral("&Select Item"));
    EXPECT_FALSE(w->fraPO->isEnabled()) << "the order is given";
    EXPECT_EQ(orders(w->flexMSHList), QStringList{QStringLiteral("4001")});
    EXPECT_EQ(column(w->flexMSHDetails, pickers::lineCode), (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("103")}));

    // Row 3 is item 103, the third line under the heading and the one that the order mode hides.
    w->flexMSHDetails->setRow(3);
    w->cmdOK->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->ItemID, QStringLiteral("103"));
    EXPECT_EQ(w->Packing, 10.0);
    // Record 1 times 100, plus the two lower item codes 100 and 101.
    EXPECT_EQ(w->SequenceNumber, 102.0);
    EXPECT_EQ(w->RIVNumber, QStringLiteral("RIV-9"));
}

TEST_F(POPickersTest, CloseHandsNothingBack)
{
    // The receiving window sets every input again for each opening; Close leaves the outputs as
    // the load cleared them.
    auto w = open<frmListPO>({{QStringLiteral("PONumber"), QStringLiteral("4001")},
                              {QStringLiteral("ItemID"), QStringLiteral("OLD")},
                              {QStringLiteral("InvoiceNumber"), QStringLiteral("OLD")},
                              {QStringLiteral("Recordnumber"), 99.0}});
    w->cmdCancel->click();
    EXPECT_TRUE(w->isUnloaded());
    // A caller must go by the result and the emptied outputs together: the values it passed in as
    // OLD and 99 do not come back to it after Close.
    EXPECT_NE(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->ItemID, QString());
    EXPECT_EQ(w->InvoiceNumber, QString());
    EXPECT_EQ(w->Recordnumber, 0.0);
}

// Both pickers are run over one table, as they must find the same orders for the same text. Each
// case opens a new picker, so no search starts from the list that an earlier one left.
TEST_F(POPickersTest, SearchKeepsToTheSupplierLocationAndKindOfPurchase)
{
    // The orders in found are in the order of the list, newest first, and an empty list means that
    // the search finds nothing.
    struct Case {
        bool ep;
        const char* text;
        QStringList found;
    };
    // PARACET finds 4001 although its paracetamol line is not due at the moment: the search goes
    // by the items of the order, not by the lines on offer. The quote, the percent sign and the
    // underscore are looked for as plain characters; taken as SQL wildcards the last two would
    // list every open order.
    const Case cases[] = {
        {false, "4001", {QStringLiteral("4001")}},
        {false, " 4002 ", {QStringLiteral("4002")}},
        {false, "PARACET", {QStringLiteral("4001")}},          // a part of an item name
        {false, "AMOXICILLIN", {QStringLiteral("4002"), QStringLiteral("4001")}},
        {false, "4004", {}},                                    // another supplier's order
        {false, "4005", {}},                                    // another location's
        {false, "4006", {}},                                    // an emergency purchase
        {true, "4006", {QStringLiteral("4006")}},
        {true, "4001", {}},
        {false, "'", {}},
        {false, "%", {}},
        {false, "_", {}},
        {false, "", {QStringLiteral("4002"), QStringLiteral("4001")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.ep ? " EP" : ""));
        for (int multi = 0; multi < 2; ++multi) {
            if (multi) {
                auto w = open<frmListMultiPO>({{QStringLiteral("EP"), c.ep}});
                search(w->txtSearch, QLatin1String(c.text));
                EXPECT_EQ(orders(w->flexMSHList), c.found);
            } else {
                auto w = open<frmListPO>({{QStringLiteral("EP"), c.ep}});
                search(w->txtSearch, QLatin1String(c.text));
                EXPECT_EQ(orders(w->flexMSHList), c.found);
                // With no order found the order picker has nothing to select, so its button is
                // disabled and comes back with a search that finds some.
                EXPECT_EQ(w->cmdOK->isEnabled(), !c.found.isEmpty());
            }
        }
    }
    auto w = open<frmListPO>();
    // A text far longer than a number or an item name must end in an empty list, not in an error.
    // The picker is new and had two orders listed, so the empty list comes from the search.
    search(w->txtSearch, QString(300, QLatin1Char('A')));
    EXPECT_TRUE(orders(w->flexMSHList).isEmpty());
}

TEST_F(POPickersTest, EnterInTheListOrADoubleClickOnTheWindowSelects)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Enter in the list" : "a double click on the window");
        // The key goes to the list, but the double click goes to the dialog itself, near its
        // corner, so it is the window's own handler that is tried and not the grid's.
        auto choose = [byKey](QDialog* w, ui::FlexGrid* list) {
            if (byKey) press(list, Qt::Key_Return);
            else QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(2, 2));
        };
        {
            auto w = open<frmListPO>();
            enterOrder(w->flexMSHList, QStringLiteral("4001"));
            choose(w.get(), w->flexMSHList);
            EXPECT_EQ(w->result(), int(QDialog::Accepted));
            EXPECT_EQ(w->InvoiceNumber, QStringLiteral("4001"));
            EXPECT_EQ(w->Recordnumber, 1.0);
        }
        {
            // The loop runs twice, and the lines handed over in the first pass would otherwise
            // still be there to count in the second.
            gcolForPO = clsForPOCollection();
            auto w = open<frmListMultiPO>();
            enterOrder(w->flexMSHList, QStringLiteral("4002"));
            choose(w.get(), w->flexMSHList);
            EXPECT_EQ(w->result(), int(QDialog::Accepted));
            EXPECT_EQ(w->InvoiceNumber, QStringLiteral("4002"));
            // Order 4002 has one line and lines come ticked, so selecting without touching a tick
            // hands over exactly that line.
            EXPECT_EQ(gcolForPO.Count(), 1);
        }
    }
}

TEST_F(POPickersTest, SearchLabelAtItsSite)
{
    for (const char* site : {"", "GOVRT"}) {
        SCOPED_TRACE(site);
        // The site name is set before the picker opens, since the label is chosen while it loads.
        gstrClientName = QLatin1String(site);
        auto w = open<frmListPO>();
        EXPECT_EQ(w->Label1->text(), *site ? QStringLiteral("Search by PO# or Item Name") : QStringLiteral("Search"));
    }
}

TEST_F(POPickersTest, MultiPOHandsOverTheTickedLinesWithTheirUnitCosts)
{
    auto w = open<frmListMultiPO>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("List of PO"));
    enterOrder(w->flexMSHList, QStringLiteral("4001"));
    ui::GridEntry& g = *w->flexMSHDetails;
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_TRUE(w->chkCheckAll->isChecked());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    // Every column a seventh of the grid, the packing and the sequence number 1000 twips; the two
    // untitled columns after the tick mark stay empty.
    for (int c = 0; c < frmListMultiPO::cCount; ++c) {
        // The name column serves as the measure for the others, so the packing and the sequence
        // number, with their fixed widths, are compared with twips instead.
        const bool fixed = c == frmListMultiPO::cPacking || c == frmListMultiPO::cSequence;
        EXPECT_EQ(g.ColWidth(c), fixed ? ui::FlexGrid::twips(1000) : g.ColWidth(frmListMultiPO::cName)) << c;
    }
    for (int c : {int(frmListMultiPO::c13), int(frmListMultiPO::c14)}) EXPECT_EQ(g.CellText(1, c), QString()) << c;

    // Untick the amoxicillin line by a double click on its box.
    g.setRow(1);
    // The handler acts on the grid's current cell, so the row and the tick column must be set
    // before it is called directly.
    g.setCol(frmListMultiPO::cTick);
    w->flexMSHDetails_DblClick();
    w->cmdOK->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_TRUE(w->TheresEntry);
    EXPECT_EQ(w->InvoiceNumber, QStringLiteral("4001"));
    // One of the two lines shown was unticked, so one is handed over.
    ASSERT_EQ(gcolForPO.Count(), 1);
    const auto& line = *gcolForPO.begin();
    EXPECT_EQ(line->ItemID, QStringLiteral("101"));
    EXPECT_EQ(line->POQty, 3.0);
    // The comparison is exact on purpose. The unit cost comes from the amount over the quantity,
    // and dividing 0.3 by 3 in plain doubles gives a value just below 0.1, which would fail here.
    EXPECT_EQ(line->UnitCost, 0.1) << "0.30 for three: a tenth each, exactly";
    EXPECT_EQ(line->TotalCost, 0.3);
    EXPECT_EQ(line->PONumber, QStringLiteral("4001"));
    // Item 101 has one lower item code in record 1, so its number is 100 + 1. It ties the received
    // line to its order line.
    EXPECT_EQ(line->SequenceNumber, 101.0);
}

TEST_F(POPickersTest, MultiPOUnitCostsAreTheAmountsOverTheQuantities)
{
    {
        // The block ends the seeding before the picker opens.
        const auto seed = seeding();
        order(QStringLiteral("4009"), QStringLiteral("X"), true,
              {Line(QStringLiteral("100"), 3, 33.3333), Line(QStringLiteral("101"), 7, 1.2345).receivedQty(4),
               Line(QStringLiteral("103"), 1000, 0.0001)});
    }
    auto w = open<frmListMultiPO>();
    enterOrder(w->flexMSHList, QStringLiteral("4009"));
    w->cmdOK->click();
    // This must stop the test on another count, because the loop below uses the collection's size
    // to step through three expected rows.
    ASSERT_EQ(gcolForPO.Count(), 3);
    struct Expected {
        const char* item;
        double qty;
        double unitCost;
        double total;
    };
    // Each total is the quantity due times the cost: 3 x 33.3333 = 99.9999, (7 - 4) x 1.2345 =
    // 3.7035 and 1000 x 0.0001 = 0.1. Dividing back must return all four decimals, so a cost
    // rounded to cents on the way would fail.
    const Expected expected[] = {{"100", 3, 33.3333, 99.9999}, {"101", 3, 1.2345, 3.7035}, {"103", 1000, 0.0001, 0.1}};
    int i = 0;
    for (const auto& line : gcolForPO) {
        SCOPED_TRACE(expected[i].item);
        EXPECT_EQ(line->ItemID, QLatin1String(expected[i].item));
        EXPECT_EQ(line->POQty, expected[i].qty);
        EXPECT_EQ(line->UnitCost, expected[i].unitCost);
        EXPECT_EQ(line->TotalCost, expected[i].total);
        ++i;
    }
}

TEST_F(POPickersTest, MultiPOSelectWithNothingTickedAndCloseHandsNothingBack)
{
    // A line from an earlier opening is put in first. It shows the difference between the two ways
    // out: Close keeps it, while Select replaces the whole collection.
    gcolForPO.Add(QStringLiteral("EARLIER"), QStringLiteral("999"), 1, 1, QStringLiteral("1"));
    {
        auto w = open<frmListMultiPO>();
        enterOrder(w->flexMSHList, QStringLiteral("4001"));
        // Another order comes with every line ticked again; the box stays as the user left it.
        w->chkCheckAll->click();
        enterOrder(w->flexMSHList, QStringLiteral("4002"));
        // At least one line is required, or the loop below would pass without checking a tick.
        ASSERT_GE(w->flexMSHDetails->Rows(), 2);
        for (int r = 1; r < w->flexMSHDetails->Rows(); ++r)
            EXPECT_EQ(w->flexMSHDetails->CellText(r, frmListMultiPO::cTicked), QStringLiteral("*")) << r;
        // The box does not mirror the lines: here it is unticked while every line is ticked. What
        // is handed over goes by the ticks in the lines, not by the box.
        EXPECT_FALSE(w->chkCheckAll->isChecked());
        w->cmdCancel->click();
        EXPECT_TRUE(w->isUnloaded());
        EXPECT_FALSE(w->TheresEntry);
        EXPECT_EQ(gcolForPO.Count(), 1) << "the opener's list unchanged";
    }
    // Nothing ticked: Select still hands the order back, without lines.
    auto w = open<frmListMultiPO>();
    enterOrder(w->flexMSHList, QStringLiteral("4001"));
    w->chkCheckAll->click();
    EXPECT_FALSE(w->chkCheckAll->isChecked());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    w->cmdOK->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    // TheresEntry tells that Select was used, not that there are lines, so an opener must be ready
    // for an empty collection.
    EXPECT_TRUE(w->TheresEntry);
    EXPECT_EQ(w->InvoiceNumber, QStringLiteral("4001"));
    // Zero rather than one: the EARLIER line is gone too, as Select clears the collection before
    // it adds the ticked lines.
    EXPECT_EQ(gcolForPO.Count(), 0);
}

// The order picker sees every key before its controls, so Esc closes it from any of them; the
// multi-PO and requisition pickers do not, so Esc closes them only while none of their controls
// has the focus. Esc hands nothing back.
TEST_F(POPickersTest, EscClosesEachPickerAsItSeesItsKeys)
{
    struct Case {
        const char* window;
        const char* at;   // nullptr: the window itself, no control having the focus
        bool closes;
    };
    const Case cases[] = {
        {"frmListPO", "flexMSHList", true},
        {"frmListPO", "txtSearch", true},
        {"frmListMultiPO", "flexMSHList", false},
        {"frmListMultiPO", "cmdCancel", false},
        {"frmListMultiPO", nullptr, true},
        {"frmListRIV", "flexMSHRIV", false},
        {"frmListRIV", "cmdClose", false},
        {"frmListRIV", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + (c.at ? c.at : "itself"));
        gcolForPO = clsForPOCollection();
        gcolForPO.Add(QStringLiteral("EARLIER"), QStringLiteral("999"), 1, 1, QStringLiteral("1"));
        // The picker is created by its name, so one loop serves three classes. The cast gives null
        // for a name that yields no dialog, and the pointer owns the window until the end of the
        // pass.
        std::unique_ptr<QDialog> w(qobject_cast<QDialog*>(ui::windows::create(QLatin1String(c.window))));
        ASSERT_TRUE(w);
        w->setProperty("SupplierID", QStringLiteral("1"));
        w->setProperty("LocationID", QStringLiteral("1"));
        ASSERT_TRUE(ui::Window::of(w.get())->load());
        w->show();
        // The key is sent straight to the named control, or to the window for nullptr, so each
        // case fixes who sees Esc first.
        QWidget* at = c.at ? w->findChild<QWidget*>(QLatin1String(c.at)) : w.get();
        ASSERT_TRUE(at);
        testsupport::pressEsc(at);
        EXPECT_EQ(ui::Window::of(w.get())->isUnloaded(), c.closes);
        EXPECT_EQ(w->isVisible(), !c.closes);
        EXPECT_NE(w->result(), int(QDialog::Accepted));
        // For a window without this property the value read is invalid and converts to false, so
        // the check can stay in the common loop.
        EXPECT_FALSE(w->property("TheresEntry").toBool());
        EXPECT_EQ(gcolForPO.Count(), 1) << "the opener's list unchanged";
    }
}

} // namespace
