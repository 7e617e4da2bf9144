// The purchase-order register as a purchasing clerk uses it: its views and search, its list and
// legend, the rights on its commands, and New, Edit, Print, Delete, Close PO and Exit with the
// rows and log lines they leave.
#include "POHeaderFixture.h"

#include "Currency.h"
#include "platform/ReportFiles.h"
#include "purchasing/frmPOHeader.h"
#include "reporting/ReportServices.h"
#include "support/WorkArea.h"

#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QTest>

using namespace modInventory;
using namespace poregtest;

namespace {

class POHeaderTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        useStandInEntry();
    }

    // The register as the menu opens it: loaded, shown and active (its list loads).
    std::unique_ptr<frmPOHeader> openRegister()
    {
        auto w = std::make_unique<frmPOHeader>();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(w->load());
        activate(w.get());
        return w;
    }
    QStringList numbers(const frmPOHeader& w) { return column(w.grdPOList, frmPOHeader::colNumber); }
    // Selects an order by its number as a user's click would. A fatal failure here leaves only
    // this helper, and the calling test goes on.
    void select(frmPOHeader& w, const QString& number)
    {
        const QStringList n = numbers(w);
        // Index 0 is grid row 1, below the headings. A number not listed gives -1 + 1 = 0, which
        // the assertion catches.
        const int row = int(n.indexOf(number)) + 1;
        ASSERT_GT(row, 0) << number.toStdString();
        w.grdPOList->setFocus();
        // The model has no heading row, so grid row 1 is model row 0.
        w.grdPOList->setCurrentIndex(w.grdPOList->gridModel()->index(row - 1, frmPOHeader::colLocation));
        // Moving the current cell by code is not a click, so the signal is sent by hand for the
        // register to act on the new selection.
        emit w.grdPOList->Click();
    }
    void searchFor(frmPOHeader& w, const QString& text)
    {
        // Replaces the earlier search text; the search itself runs on Return.
        w.txtSearchPO->setText(text);
        press(w.txtSearchPO, Qt::Key_Return);
    }
};

// Orders of every kind at the user's main warehouse and pharmacy, and one at a ward that is not
// the user's.
class POHeaderViewsTest : public POHeaderTest {
protected:
    // The orders get records 1 to 8 in this sequence, so 1003 is record 3 and dated 09:03. The
    // hospital must be seeded first, as the orders refer to its locations, suppliers and items.
    void SetUp() override
    {
        POHeaderTest::SetUp();
        seedSmallHospital();
        order(QStringLiteral("1001"), QStringLiteral("U"), false, {Line(QStringLiteral("100"), 5)});
        order(QStringLiteral("1002"), QStringLiteral("P"), true, {Line(QStringLiteral("103"), 2)});
        order(QStringLiteral("1003"), QStringLiteral("B"), true, {Line(QStringLiteral("101"), 4, 10, QStringLiteral("B"))});
        // Like 1003 a back order, but partly received and already taken over by record 9, so the
        // re-order view leaves it out.
        order(QStringLiteral("1004"), QStringLiteral("B"), true, {Line(QStringLiteral("101"), 4, 10, QStringLiteral("B")).receivedQty(2).reorderedBy(9)});
        order(QStringLiteral("1005"), QStringLiteral("X"), true, {Line(QStringLiteral("200"), 3)}, {{QStringLiteral("LocationID"), QStringLiteral("2")}, {QStringLiteral("SupplierID"), QStringLiteral("2")}});
        // At the ward, which is not among the user's locations. It shares item 200 with 1005, so a
        // search by item would reveal it if the location were ignored.
        order(QStringLiteral("1006"), QStringLiteral("U"), false, {Line(QStringLiteral("200"), 1)}, {{QStringLiteral("LocationID"), QStringLiteral("3")}});
        order(QStringLiteral("1007"), QStringLiteral("C"), false, {Line(QStringLiteral("103"), 1, 10, QStringLiteral("C"))});
        order(QStringLiteral("1008"), QStringLiteral("K"), true, {Line(QStringLiteral("103"), 1, 10, QStringLiteral("P"))});
    }
};

TEST_F(POHeaderViewsTest, OpensListedInsideTheWorkArea)
{
    // In the main window's work area the register is a sub-window, which is sent no activation of
    // its own: it opened with blank headings and no rows until REFRESH.
    testsupport::WorkArea work;
    ASSERT_TRUE(work.open());
    auto* w = new frmPOHeader;   // its sub-window owns it
    ASSERT_TRUE(w->load());
    // Calling activate() here would send the very activation whose absence this test is about.
    work.desktop.showModeless(w);
    QApplication::processEvents();
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1001")}));
    EXPECT_FALSE(w->grdPOList->TextMatrix(0, frmPOHeader::colNumber).trimmed().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(POHeaderViewsTest, ViewsFollowTheBoxesAndTheSearch)
{
    auto w = openRegister();
    EXPECT_EQ(logLines(QStringLiteral("Open Purchase Order ")), 1);
    // Rule A: the boxes. Newest first; the ward's order is never the user's.
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1001")}));
    // The box starts checked, which lists unprocessed orders only. This click unchecks it and
    // brings in the other statuses.
    w->chkClear->click();
    EXPECT_EQ(numbers(*w), (QStringList{"1008", "1007", "1005", "1004", "1003", "1002", "1001"}));
    w->chkRePO->click();
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1003")})) << "the back order not taken over yet";
    // The clearing box is checked again here, which alone would list 1001. The next click takes
    // the re-order box off, and 1001 does appear.
    w->chkClear->click();
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1003")})) << "the re-order box wins over the clearing one";
    w->chkRePO->click();
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1001")}));
    // Stays checked for all the searches below. Finding 1001, which is no back order, shows that a
    // search ignores the box.
    w->chkRePO->setChecked(true);

    // Rule B: Enter in the search box, whatever the re-order box says.
    const std::string longText(300, 'A');
    struct Case { bool clear; const char* text; QStringList expected; };
    // Each case gives the clearing box, the search text and the numbers expected, newest first.
    // Text 101 matches the item on the lines of 1003 and 1004, not an order number. The quote, %
    // and _ must be taken literally: as a wildcard, % would list everything. The long text must
    // simply find nothing, without a message.
    const Case cases[] = {
        {true, "1003", {}},                                          // among the unprocessed
        {true, "1001", {"1001"}},
        {false, "1003", {"1003"}},                                   // among all
        {false, "", {"1008", "1007", "1005", "1004", "1003", "1002", "1001"}},
        {false, "101", {"1004", "1003"}},                            // an item code
        {false, "paracet", {"1008", "1007", "1002"}},                // a part of an item name
        {false, "gauze", {"1005"}},
        {false, "'", {}},
        {false, "%", {}},
        {false, "_", {}},
        {false, longText.c_str(), {}},
        {true, "", {"1001"}},
    };
    for (const Case& c : cases) {
        // Cuts the trace to 20 characters, so the text of 300 does not flood a failure report.
        SCOPED_TRACE(std::string(c.text).substr(0, 20) + (c.clear ? " clear" : ""));
        // Set before the search, because the box decides whether it runs among the unprocessed
        // orders or among all.
        w->chkClear->setChecked(c.clear);
        searchFor(*w, QLatin1String(c.text));
        EXPECT_EQ(numbers(*w), c.expected);
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(POHeaderViewsTest, SupplierSearchUnderItsSwitch)
{
    auto w = openRegister();
    EXPECT_EQ(w->cboSearch->count(), 1);
    // The register is closed and opened again so that the switch seeded next is in place when the
    // new window fills its search box.
    w->close();
    seedSwitch(QStringLiteral("224"), 1);
    w = openRegister();
    ASSERT_EQ(w->cboSearch->count(), 2);
    EXPECT_EQ(w->cboSearch->itemText(1), QStringLiteral("Search by Supplier"));
    w->cboSearch->setCurrentIndex(1);
    // Order 1005 has status X and would not be found among the unprocessed orders. It is the only
    // one of supplier 2, and the lower-case text still has to match BETA MEDICAL.
    w->chkClear->setChecked(false);
    searchFor(*w, QStringLiteral("beta"));
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1005")}));
}

TEST_F(POHeaderViewsTest, ListShowsStatusPicturesAndTheOrdersValues)
{
    auto w = openRegister();
    w->chkClear->click();
    const ui::FlexGrid* g = w->grdPOList;
    const int row = int(numbers(*w).indexOf(QStringLiteral("1005"))) + 1;
    EXPECT_EQ(g->TextMatrix(row, frmPOHeader::colLocation), QStringLiteral("PHARMACY"));
    EXPECT_EQ(g->TextMatrix(row, frmPOHeader::colSupplier), QStringLiteral("BETA MEDICAL"));
    // The fifth order is dated five minutes after 09:00.
    EXPECT_EQ(g->TextMatrix(row, frmPOHeader::colDate), QStringLiteral("2024-05-10 09:05"));
    // Three pieces at 10 make 30, formatted by the same default locale that the list is expected
    // to use.
    EXPECT_EQ(g->TextMatrix(row, frmPOHeader::colTotal), QLocale().toString(30.0, 'f', 2));
    EXPECT_EQ(g->TextMatrix(row, frmPOHeader::colRemarks), QStringLiteral("ORDER 1005"));
    EXPECT_EQ(g->TextMatrix(row, frmPOHeader::colStatus), QStringLiteral("X"));
    // All seven listed orders have a status the register knows, so each row must have a picture.
    for (int r = 1; r < g->Rows(); ++r) EXPECT_FALSE(g->CellPicture(r, frmPOHeader::colIcon).isNull()) << r;
    // These columns are hidden but still filled: the status was read from one of them above.
    for (int col : {int(frmPOHeader::colRecord), int(frmPOHeader::colSupplierID), int(frmPOHeader::colRIV), int(frmPOHeader::colStatus)})
        EXPECT_TRUE(g->isColumnHidden(col)) << col;
    EXPECT_TRUE(w->cmdOptions_7->isHidden());   // closing is under its switch
}

// The cancelled and closed entries of the legend follow their switches, whatever the list shows.
// "Total Cost" shows the total the order's save stored, to the cent as money is shown everywhere:
// a half rounded away from zero, so the register and the printed order name one amount (a half to
// the even cent showed 2,047.90 for the 2,047.91 the supplier is asked to bill).
TEST_F(POHeaderViewsTest, TotalCostShowsTheStoredTotalToTheCent)
{
    struct Case { const char* stored; double shown; };
    // Stored totals have four decimals. 7452.1450 is an exact half and goes up to .15, while
    // 7452.1449 lies just below and goes down to .14; rounding first to three decimals would
    // wrongly lift it to .145 and then .15. The last value also carries group separators where the
    // locale has them.
    const Case cases[] = {
        {"2047.9050", 2047.91}, {"7452.1450", 7452.15}, {"7452.1449", 7452.14}, {"0.0050", 0.01}, {"1234567.8950", 1234567.90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            // The inner block ends the seeding before the register opens.
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvPOHeader SET TotalCost = :t WHERE PONumber = '1001'"),
                      {{QStringLiteral("t"), QVariant::fromValue(Currency::fromString(QLatin1String(c.stored)))}});
        }
        // A new register for each case, so that its list is read after the update.
        auto w = openRegister();
        w->chkClear->click();
        const int row = int(numbers(*w).indexOf(QStringLiteral("1001"))) + 1;
        ASSERT_GT(row, 0);
        EXPECT_EQ(w->grdPOList->TextMatrix(row, frmPOHeader::colTotal), QLocale().toString(c.shown, 'f', 2));
    }
}

TEST_F(POHeaderViewsTest, TheLegendsCancelledAndClosedEntriesFollowTheirSwitches)
{
    // The pass without switches comes first, because a seeded switch stays for the rest of the
    // test.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        if (on) {
            seedSwitch(QStringLiteral("64"), 1);
            seedSwitch(QStringLiteral("219"), 1);
        }
        auto w = openRegister();
        w->chkClear->click();
        // Both orders must be listed in either pass; otherwise hidden legend entries could be put
        // down to a list without such orders.
        ASSERT_TRUE(numbers(*w).contains(QStringLiteral("1007")));   // cancelled
        ASSERT_TRUE(numbers(*w).contains(QStringLiteral("1008")));   // closed
        // The casts give shapes and labels one common type, so they can share a loop.
        for (QWidget* entry : {static_cast<QWidget*>(w->shpLegend_4), static_cast<QWidget*>(w->lblLegend_4),
                               static_cast<QWidget*>(w->shpLegend_5), static_cast<QWidget*>(w->lblLegend_5)})
            EXPECT_EQ(entry->isHidden(), !on) << entry->objectName().toStdString();
        EXPECT_EQ(w->lblLegend_4->text(), QStringLiteral("Cancelled Purchase Order"));
        EXPECT_EQ(w->lblLegend_5->text(), QStringLiteral("Closed Purchase Order"));
        EXPECT_EQ(w->cmdOptions_7->isHidden(), !on);
    }
}

TEST_F(POHeaderViewsTest, AnUnknownStatusHasNoPicture)
{
    // The ninth order is the newest, so it stands in row 1 of the full list.
    order(QStringLiteral("1009"), QStringLiteral("Z"));
    auto w = openRegister();
    w->chkClear->click();
    EXPECT_TRUE(w->grdPOList->CellPicture(1, frmPOHeader::colIcon).isNull());
    EXPECT_EQ(w->grdPOList->TextMatrix(1, frmPOHeader::colNumber), QStringLiteral("1009"));
}

TEST_F(POHeaderViewsTest, HeaderClicksTurnTheOneSortOrderRound)
{
    auto w = openRegister();
    w->chkClear->click();
    QHeaderView* h = w->grdPOList->horizontalHeader();
    // Sends the header's own signal, so no mouse position has to be worked out.
    const auto clickHeader = [&](int col) { emit h->sectionClicked(col); };
    clickHeader(frmPOHeader::colNumber);
    EXPECT_EQ(numbers(*w).first(), QStringLiteral("1008"));   // the first click sorts descending
    clickHeader(frmPOHeader::colNumber);
    EXPECT_EQ(numbers(*w).first(), QStringLiteral("1001"));
    // The direction is shared and turns with each click: descending, ascending, and now descending
    // again. BETA MEDICAL therefore comes before ALPHA PHARMA.
    clickHeader(frmPOHeader::colSupplier);
    EXPECT_EQ(column(w->grdPOList, frmPOHeader::colSupplier).first(), QStringLiteral("BETA MEDICAL"));
    const QStringList before = numbers(*w);
    clickHeader(frmPOHeader::colTotal);
    // The total column does not sort; a click on it leaves the rows as they were.
    EXPECT_EQ(numbers(*w), before);
}

TEST_F(POHeaderViewsTest, PurchaseOrderLevelsAtTheirSite)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET ClientName = 'Q7TX'"));
        db().exec(QStringLiteral("UPDATE tbInvPOHeader SET POLevelID = 2 WHERE PONumber = '1002'"));
        db().exec(QStringLiteral("UPDATE tbInvPOHeader SET POLevelID = 4 WHERE PONumber = '1003'"));
    }
    // Set-up has already loaded the hospital row, so the changed client name takes effect only
    // after loading it again, and before the register opens.
    loadHospitalInfo();
    auto w = openRegister();
    EXPECT_FALSE(w->framePOLevel->isHidden());
    EXPECT_TRUE(w->chkRePO->isHidden());
    EXPECT_TRUE(w->chkShort->isHidden());
    // Orders 1002 and 1003 are not unprocessed, so the clearing box has to be off for the levels
    // to show.
    w->chkClear->setChecked(false);
    // After this click 1002, at level 2, is not listed while 1001, whose level was never set, is.
    // After the click on the other box only 1003, at level 4, remains.
    w->chkPOLevel_2->click();
    EXPECT_FALSE(numbers(*w).contains(QStringLiteral("1002")));
    EXPECT_TRUE(numbers(*w).contains(QStringLiteral("1001"))) << "an order without a level is a PO";
    w->chkPOLevel_1->click();
    EXPECT_EQ(numbers(*w), (QStringList{QStringLiteral("1003")}));
}

// ------------------------------------------------------------------------- rights

TEST_F(POHeaderViewsTest, RightsOnTheCommands)
{
    struct Case { bool allRights; bool create, edit, del; bool newOn, editOn, deleteOn; };
    // Without IsPOAllRights, NEW and EDIT are on even when their own rights are missing. With it,
    // each follows its own right, as in the fourth case, where only EDIT is off. DELETE follows
    // its own right in both.
    const Case cases[] = {
        {false, false, false, false, true, true, false},
        {false, true, true, true, true, true, true},
        {true, false, false, false, false, false, false},
        {true, true, false, true, true, false, true},
        {true, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.allRights << c.create << c.edit << c.del);
        // The rights are set before the register opens, and a new one is opened for each case.
        IsPOAllRights = c.allRights;
        grantPO(c.create, c.edit, c.del);
        auto w = openRegister();
        // Order 1001 is unprocessed and unposted, so its status does not bar DELETE and the result
        // depends on the rights alone.
        select(*w, QStringLiteral("1001"));
        EXPECT_EQ(w->cmdOptions_0->isEnabled(), c.newOn);
        EXPECT_EQ(w->cmdOptions_1->isEnabled(), c.editOn);
        EXPECT_EQ(w->cmdOptions_4->isEnabled(), c.deleteOn);
        // A double click opens the order only where EDIT would.
        const int before = int(StandInPODetails::loads.size());
        emit w->grdPOList->DblClick();
        EXPECT_EQ(int(StandInPODetails::loads.size()) - before, c.editOn ? 1 : 0);
        w->close();
    }
}

TEST_F(POHeaderViewsTest, DeleteAndClosePoFollowTheSelectedStatus)
{
    // Without this switch the CLOSE PO button is hidden. It must be seeded before the register
    // opens.
    seedSwitch(QStringLiteral("219"), 1);
    auto w = openRegister();
    EXPECT_FALSE(w->cmdOptions_7->isHidden());
    EXPECT_FALSE(w->lblLegend_5->isHidden());
    w->chkClear->click();
    struct Case { const char* number; bool del; bool close; };
    // DELETE is for the unprocessed 1001 and CLOSE PO for the back order 1003. The processed 1002
    // and the partly handled 1005 allow neither.
    for (const Case& c : {Case{"1001", true, false}, Case{"1003", false, true}, Case{"1002", false, false}, Case{"1005", false, false}}) {
        SCOPED_TRACE(c.number);
        select(*w, QLatin1String(c.number));
        EXPECT_EQ(w->cmdOptions_4->isEnabled(), c.del);
        EXPECT_EQ(w->cmdOptions_7->isEnabled(), c.close);
    }
}

// ------------------------------------------------------------------------- new and edit

TEST_F(POHeaderViewsTest, NewAndEditHandTheirValuesBeforeTheLoad)
{
    auto w = openRegister();
    w->chkClear->click();
    select(*w, QStringLiteral("1003"));
    // Runs inside the click below, once the window has loaded, so it sees what the register
    // changed after the load. It must be set before the click.
    StandInPODetails::whileShown = [](StandInPODetails& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Purchase Order Entry (EDITING)"));
        EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("cmdProrate"))->isHidden());
        EXPECT_FALSE(d.txtAddDiscount->isEnabled());
        EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("cmdCancel"))->isHidden());
    };
    w->cmdOptions_1->click();
    // Fatal, since the next lines index into the list.
    ASSERT_EQ(StandInPODetails::loads.size(), 1);
    EXPECT_EQ(StandInPODetails::loads[0].record, 3);
    EXPECT_EQ(StandInPODetails::loads[0].status, QStringLiteral("B"));
    EXPECT_FALSE(StandInPODetails::loads[0].rePO);
    EXPECT_EQ(logLines(QStringLiteral("Click Edit PO. PO# : 1003")), 1);

    // For a re-order: unprocessed and flagged, before the load; a later New is no re-order.
    w->chkRePO->setChecked(true);
    // Order 1003 is a back order and could not be found among the unprocessed ones. The search
    // ignores the re-order box, but EDIT still heeds it.
    w->chkClear->setChecked(false);
    searchFor(*w, QStringLiteral("1003"));
    select(*w, QStringLiteral("1003"));
    // The checks set above belong to plain editing, so they are taken off for the re-order.
    StandInPODetails::whileShown = nullptr;
    w->cmdOptions_1->click();
    ASSERT_EQ(StandInPODetails::loads.size(), 2);
    EXPECT_EQ(StandInPODetails::loads[1].status, QStringLiteral("U"));
    EXPECT_TRUE(StandInPODetails::loads[1].rePO);
    // The re-order box is still checked, yet NEW must open a plain entry: record 0, status U and
    // no re-order flag.
    StandInPODetails::whileShown = [](StandInPODetails& d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("Purchase Order Entry")); };
    w->cmdOptions_0->click();
    ASSERT_EQ(StandInPODetails::loads.size(), 3);
    EXPECT_EQ(StandInPODetails::loads[2].record, 0);
    EXPECT_EQ(StandInPODetails::loads[2].status, QStringLiteral("U"));
    EXPECT_FALSE(StandInPODetails::loads[2].rePO);
    EXPECT_EQ(logLines(QStringLiteral("Click New PO")), 1);
}

TEST_F(POHeaderViewsTest, CancelButtonShownForEditingAtItsSite)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET ClientName = 'KWZT'"));
    }
    // Loads the changed client name into the globals; the register would otherwise go by the one
    // loaded in set-up.
    loadHospitalInfo();
    auto w = openRegister();
    bool shown = false;
    StandInPODetails::whileShown = [&](StandInPODetails& d) { shown = !d.findChild<QWidget*>(QStringLiteral("cmdCancel"))->isHidden(); };
    // No order is selected by hand. If opening did not leave one current, no window would open and
    // shown would stay false.
    w->cmdOptions_1->click();
    EXPECT_TRUE(shown);
}

TEST_F(POHeaderViewsTest, TheListReloadsAfterNewAlwaysAndAfterEditWhenSaved)
{
    auto w = openRegister();
    // Another workstation adds an order while the entry window is open.
    int made = 0;
    // Adds 201, 202 and 203, one for each time the window opens. The list shows 1001 alone after
    // the unsaved edit, then three orders after NEW, which picks up 201 and 202 together, and four
    // after the saved edit.
    StandInPODetails::whileShown = [&](StandInPODetails&) {
        const auto seed = seeding();
        order(QStringLiteral("20%1").arg(++made), QStringLiteral("U"));
    };
    StandInPODetails::saves = false;
    w->cmdOptions_1->click();
    EXPECT_EQ(numbers(*w).size(), 1) << "an edit not saved reloads nothing";
    w->cmdOptions_0->click();
    EXPECT_EQ(numbers(*w).size(), 3) << "New reloads, saved or not";
    StandInPODetails::saves = true;
    // The reload changed the rows and put the newer orders above 1001, so it is selected again by
    // its number.
    select(*w, QStringLiteral("1001"));
    w->cmdOptions_1->click();
    EXPECT_EQ(numbers(*w).size(), 4);
}

TEST_F(POHeaderViewsTest, EditWithoutASelectedOrderOpensNothing)
{
    {
        const auto seed = seeding();
        // With no unprocessed order left, the opening view has no rows.
        db().exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P' WHERE OrderStatus = 'U'"));
    }
    // The edit right is granted as well, so it is the missing order and not a missing right that
    // keeps the window shut.
    IsPOAllRights = true;
    auto w = openRegister();
    EXPECT_TRUE(numbers(*w).isEmpty());
    w->cmdOptions_1->click();
    EXPECT_TRUE(StandInPODetails::loads.isEmpty());
}

// ------------------------------------------------------------------------- print

TEST_F(POHeaderViewsTest, PrintShowsTheOrderInTheViewer)
{
    auto w = openRegister();
    w->chkClear->click();
    select(*w, QStringLiteral("1002"));
    w->cmdOptions_2->click();
    // The report is left in a global pointer, so it is checked before it is used.
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("PO.rpt")));
    // The report is given the record number, 2, not the order number 1002.
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@RecordNumber"))->value().toInt(), 2);
    EXPECT_EQ(logLines(QStringLiteral("Click Print PO. PO# : 1002")), 1);
    w->chkShort->setChecked(true);
    // The short form is chosen at the time of printing: the same order and button now give the
    // other report file.
    w->cmdOptions_2->click();
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("PO_Short.rpt")));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

// ------------------------------------------------------------------------- delete

TEST_F(POHeaderViewsTest, DeleteRemovesAnUnpostedUnprocessedOrderWhole)
{
    {
        const auto seed = seeding();
        // A row in a third table, tied to record 1 by its own column name, to show that deleting
        // reaches it as well.
        insertRow(QStringLiteral("tbInvPOFree"), {{QStringLiteral("PORecordNumber"), 1}, {QStringLiteral("ItemID"), QStringLiteral("103")}, {QStringLiteral("Quantity"), 2}});
    }
    auto w = openRegister();
    select(*w, QStringLiteral("1001"));
    // The answer is set before the click, because the question is asked and answered within it.
    ui.answer(ui::Answer::No);
    w->cmdOptions_4->click();
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber = 1")), 1);
    ui.answer(ui::Answer::Yes);
    w->cmdOptions_4->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to delete this record?"));
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvPOFree"), QStringLiteral("PORecordNumber = 1")), 0);
    EXPECT_EQ(logLines(QStringLiteral("Deleted PO.  PO# : 1001")), 1);
    EXPECT_TRUE(numbers(*w).isEmpty());
}

TEST_F(POHeaderViewsTest, DeleteRefusesWhatWasPostedOrProcessedMeanwhile)
{
    auto w = openRegister();
    select(*w, QStringLiteral("1001"));
    // Another workstation posts the order, then another one saves a receiving report on it,
    // after this list was loaded.
    for (const char* change : {"UPDATE tbInvPOHeader SET isPosted = 1 WHERE RecordNumber = 1",
                               "UPDATE tbInvPOHeader SET isPosted = 0, OrderStatus = 'X' WHERE RecordNumber = 1"}) {
        SCOPED_TRACE(change);
        {
            // The change is committed on a connection of its own, so the register's list still
            // shows the order as deletable. The first change posts it but leaves status U; the
            // second unposts it and sets X. Each condition must refuse on its own.
            auto other = testsupport::secondConnection();
            db::Transaction t(*other);
            other->exec(QLatin1String(change));
            t.commit();
        }
        // The answer is Yes, so the order survives because of the check against the stored row and
        // not because the user declined.
        ui.answer(ui::Answer::Yes);
        w->cmdOptions_4->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("P.O. can not be cancelled because it has been processed."));
        EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
        EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber = 1")), 1);
        EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 1")), 1);
        EXPECT_EQ(logLines(QStringLiteral("Deleted PO.  PO# : 1001")), 0);
        {
            const auto seed = seeding();
            // Puts the row back as it was, so the second change starts from a deletable order.
            db().exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U', isPosted = 0 WHERE RecordNumber = 1"));
        }
        // Two clicks return the box to its first state and make the list load again, so it no
        // longer holds what the refused deletion left. The order is then selected anew.
        w->chkClear->click();
        w->chkClear->click();
        select(*w, QStringLiteral("1001"));
    }
}

TEST_F(POHeaderViewsTest, DeleteOfAListedProcessedOrderSaysSoAndReloads)
{
    auto w = openRegister();
    w->chkClear->click();
    select(*w, QStringLiteral("1002"));
    {
        const auto seed = seeding();
        // Added after the list was loaded, so its number can appear only through a reload.
        order(QStringLiteral("3001"), QStringLiteral("U"));
    }
    ui.answer(ui::Answer::Yes);
    // The button is disabled for a processed order and would ignore a click, so the handler is
    // called directly to reach its own check.
    w->cmdOptions_Click(4);
    EXPECT_EQ(ui.last().text, QStringLiteral("P.O. can not be cancelled because it has been processed."));
    EXPECT_TRUE(numbers(*w).contains(QStringLiteral("3001"))) << "the list reloaded";
    EXPECT_EQ(count(QStringLiteral("tbInvPOHeader"), QStringLiteral("PONumber = '1002'")), 1);
}

// ------------------------------------------------------------------------- close PO

TEST_F(POHeaderViewsTest, ClosePoClosesABackOrderAndOffersItsForm)
{
    seedSwitch(QStringLiteral("219"), 1);
    auto w = openRegister();
    w->chkClear->click();
    select(*w, QStringLiteral("1003"));
    ui.answer(ui::Answer::Yes);
    w->cmdOptions_7->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Do you want to print the Closed PO Form?"));
    // Closing stores status P and the user who closed it, which tells it from an order that was
    // completed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 3")), QStringLiteral("P"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT killUserID FROM tbInvPOHeader WHERE RecordNumber = 3")), QStringLiteral("TESTER"));
    EXPECT_EQ(logLines(QStringLiteral("Click Close PO.  PO# : 1003")), 1);
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("rptKillPO.rpt")));
    // This report's parameter is found by position, and holds the record number.
    EXPECT_EQ(gobjReport->parameter(0).value().toInt(), 3);

    // An order another workstation closed meanwhile: nothing changes, nothing is logged.
    select(*w, QStringLiteral("1004"));
    {
        const auto seed = seeding();
        // Changed after the selection, so the list still shows a back order and only the stored
        // row tells that it is closed.
        db().exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P' WHERE RecordNumber = 4"));
    }
    w->cmdOptions_Click(7);
    // The missing user is turned into an empty text: the closing must not have touched the row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(killUserID, '') FROM tbInvPOHeader WHERE RecordNumber = 4")), QString());
    EXPECT_EQ(logLines(QStringLiteral("Click Close PO.  PO# : 1004")), 0);

    // Any other status: nothing at all.
    select(*w, QStringLiteral("1001"));
    // Called directly because the button is disabled for an unprocessed order.
    w->cmdOptions_Click(7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 1")), QStringLiteral("U"));
}

// ------------------------------------------------------------------------- exit

TEST_F(POHeaderViewsTest, ExitClosesTheRegister)
{
    auto w = openRegister();
    w->cmdOptions_6->click();
    // The unique_ptr keeps the window object alive after it closes, so its state can still be
    // asked.
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(logLines(QStringLiteral("Close Purchase Order ")), 1);
}

} // namespace
