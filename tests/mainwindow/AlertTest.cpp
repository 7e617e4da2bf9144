// The alerts: which are armed at the load, what each poll finds on seeded rows, the blinks, the
// clicks and their reports, and what a failing poll does.
#include "mainwindow/AlertButton.h"
#include "mainwindow/MenuFakes.h"
#include "Settings.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "reporting/frmReportViewer.h"
#include "server/procs/mainwindow/AlertQueries.h"
#include "startup/modInventory.h"
#include "support/TestDatabase.h"

#include <QLayout>
#include <QScopeGuard>
#include <QTimer>

using namespace modInventory;

namespace {

// Checks the main window's alerts on seeded rows by calling the timers' handlers directly, so that
// no test waits for a tick. A poll asks the database and, on a hit, shows a button or starts a
// blink timer; the blink changes the button's colour, and a click opens a register or a report.
// Switches, rights and rows that a test wants seen at the load must be set before openMain(),
// which already runs the first poll of the armed alerts. Later polls are made by hand after the
// rows have been changed.
const QColor kPurchaseRequest(0, 255, 255);
const QColor kInventoryRequest(192, 192, 255);
const QColor kForOrder(255, 192, 192);
const QColor kExpiring(255, 224, 192);

// The base scene for each test: item 1001, active in the item master, two locations, and the user
// TESTER who has just location 1. A row at location 2 therefore lies outside the user's reach
// unless a test grants it as well. The helpers below add stock, deliveries and requests for that
// one item.
class AlertTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const auto seed = seeding();
        seedHospital();
        for (const auto& [id, name] : {QPair<const char*, const char*>{"1", "PHARMACY"}, {"2", "CENTRAL SUPPLY"}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QLatin1String(id)}, {QStringLiteral("Location"), QLatin1String(name)},
                                                       {QStringLiteral("Status"), QStringLiteral("A")}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), QStringLiteral("1")}});
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QStringLiteral("1001")}, {QStringLiteral("ItemName"), QStringLiteral("PARACETAMOL 500MG TAB")},
                                                 {QStringLiteral("ItemStatus"), 0}, {QStringLiteral("AverageCost"), 1.25}});
        loadHospitalInfo();
    }

    // An empty QVariant leaves the stock or the status unrecorded, which the alert has to treat as
    // no stock and as active.
    void stock(const char* location, const QVariant& onHand, const QVariant& minimum, const QVariant& status = 0)
    {
        insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), QLatin1String(location)}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                              {QStringLiteral("OnHand"), onHand}, {QStringLiteral("MinStockLevel"), minimum},
                                              {QStringLiteral("ItemStatus"), status}, {QStringLiteral("AverageCost"), 1.25}});
    }
    void exec(const QString& sql, const db::Params& p = {})
    {
        const auto seed = seeding();
        db().exec(sql, p);
    }
    // A posted delivery line of item 1001.
    void delivery(int record, const char* location, const char* summaryCode, const QVariant& status, const QVariant& expiry)
    {
        // The record number is woven into the receipt and the lot: record 1 becomes RR-1 with lot
        // L-1, which is how the report test tells its lines apart. Status P means posted; an empty
        // one is passed for a delivery that is not.
        insertRow(QStringLiteral("tbInvRRHeader"), {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("RRNumber"), QStringLiteral("RR-%1").arg(record)},
                                                   {QStringLiteral("LocationID"), QLatin1String(location)}, {QStringLiteral("SummaryCode"), QLatin1String(summaryCode)},
                                                   {QStringLiteral("TransDate"), QDateTime::currentDateTime()}, {QStringLiteral("Status"), status}});
        // The expiry stands on the line, while location, code and status stand on the header, so
        // the alert has to read both, joined by RecordNumber.
        insertRow(QStringLiteral("tbInvRRDetails"), {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                    {QStringLiteral("Quantity"), 40.0}, {QStringLiteral("LotNumber"), QStringLiteral("L-%1").arg(record)},
                                                    {QStringLiteral("ExpirationDate"), expiry}});
    }
    // TargetLocationID is the location the request is for, here the user's own location 1. An
    // empty status means that it still waits, and isReturn decides which of the two polls counts
    // it.
    void request(const char* number, bool isReturn, const QVariant& status = QVariant())
    {
        insertRow(QStringLiteral("tbInvWithdrawRequest"), {{QStringLiteral("DocumentNumber"), QLatin1String(number)}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                          {QStringLiteral("LocationID"), QStringLiteral("2")}, {QStringLiteral("TargetLocationID"), QStringLiteral("1")},
                                                          {QStringLiteral("TransDate"), QDateTime::currentDateTime()}, {QStringLiteral("Quantity"), 3.0},
                                                          {QStringLiteral("isReturn"), isReturn ? 1 : 0}, {QStringLiteral("Status"), status}});
    }
    // Goes from the last modeless window shown back to the first, so the viewer of the latest
    // click is found before older ones. Null means that none was shown.
    frmReportViewer* lastViewer()
    {
        const QList<QWidget*> shown = ui.modelessShown();
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (auto* v = qobject_cast<frmReportViewer*>(*it)) return v;
        return nullptr;
    }
};

// ---------------------------------------------------------------------------------- set-up at the load

TEST_F(AlertTest, TheLoadArmsTheAlertsBySwitchSiteAndRight)
{
    struct Arming {
        const char* name;
        const char* site;
        QList<int> on;
        bool poRight;
        bool requestCheck, returnCheck, purchaseCheck, expire;
        const char* requestCaption;
        bool returnShown, expiringShown, forOrderShown;
    };
    // Each alert has its own condition: switch 90 or the site QEF for requests, 91 for returns,
    // the order right for purchase requests, 13 for expiring stock and 55 for items to order. The
    // caption depends on the site as well: Inventory Request at ZEV, Special Area Request in the
    // other cases. Every case also pins the timers and buttons that must stay off, so a condition
    // that arms too much fails.
    const Arming cases[] = {
        {"nothing armed", "", {}, false, false, false, false, false, "Special Area Request", false, false, false},
        {"requests by switch 90", "ZEV", {90}, false, true, false, false, false, "Inventory Request", false, false, false},
        {"requests at QEF without the switch", "QEF", {}, false, true, false, false, false, "Special Area Request", false, false, false},
        {"returns by switch 91", "", {91}, false, false, true, false, false, "Special Area Request", true, false, false},
        {"purchase requests by the order right", "", {}, true, false, false, true, false, "Special Area Request", false, false, false},
        {"expiring stock by 13, for order by 55", "", {13, 55}, false, false, false, false, true, "Special Area Request", false, true, true},
    };
    for (const Arming& c : cases) {
        SCOPED_TRACE(c.name);
        // Arming happens in the load, so each case needs a window of its own. The one of the case
        // before is closed, and processEvents() lets the events that this has queued run first.
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        // Switches would add up otherwise: the 90 of the second case would still be set in the
        // third, which is to show that QEF needs no switch.
        exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        for (int key : c.on) seedSwitch(QString::number(key), 1);
        gstrClientName = QLatin1String(c.site);
        // Both rights are set together, because the poll in the load stops its timer when isRIV is
        // missing, and purchaseCheck would then be false although the alert had been armed.
        isPOTransaction = isRIV = c.poRight;
        frmInvMain& w = openMain();
        EXPECT_EQ(w.tmrInventoryRequestCheck->isActive(), c.requestCheck);
        EXPECT_EQ(w.tmrInventoryReturnCheck->isActive(), c.returnCheck);
        EXPECT_EQ(w.tmrPurchaseRequestCheck->isActive(), c.purchaseCheck);
        EXPECT_EQ(w.tmrExpire->isActive(), c.expire);
        EXPECT_FALSE(w.tmrChkForOrder->isActive());   // checked once, never ticks
        EXPECT_TRUE(w.tmrPurchaseRequest->isActive());   // blinks from the start
        EXPECT_EQ(w.cmdInventoryRequest->text(), QLatin1String(c.requestCaption));
        EXPECT_EQ(w.cmdInventoryReturn->isVisibleTo(&w), c.returnShown);
        EXPECT_EQ(w.cmdExpiring->isVisibleTo(&w), c.expiringShown);
        EXPECT_EQ(w.cmdForOrder->isVisibleTo(&w), c.forOrderShown);
    }
}

TEST_F(AlertTest, TheButtonsAsMade)
{
    frmInvMain& w = openMain();
    struct Made { AlertButton* button; const char* caption; QColor color; };
    const Made made[] = {{w.cmdForOrder, "For Order", kForOrder}, {w.cmdExpiring, "Expiring Drugs", kExpiring},
                         {w.cmdPurchaseRequest, "Purchase Request", kPurchaseRequest},
                         {w.cmdInventoryRequest, "Special Area Request", kInventoryRequest},
                         {w.cmdInventoryReturn, "&Inventory Return", QColor(255, 192, 255)}};
    for (const Made& m : made) m.button->setVisible(true);
    // A hidden widget gets no place in a layout, so the buttons that the load hides had to be
    // shown first. activate() then places them now instead of at a later pass of the event loop,
    // and the positions read below are real.
    w.cmdForOrder->parentWidget()->layout()->activate();
    int x = -1;
    for (const Made& m : made) {
        EXPECT_EQ(m.button->text(), QLatin1String(m.caption));
        EXPECT_EQ(m.button->BackColor(), m.color);
        EXPECT_TRUE(m.button->font().bold());
        EXPECT_EQ(m.button->font().pointSize(), 9);
        // Left to right in this order.
        EXPECT_GT(m.button->mapTo(&w, QPoint(0, 0)).x(), x);
        x = m.button->mapTo(&w, QPoint(0, 0)).x();
    }
    const struct { QTimer* timer; int interval; } timers[] = {
        {w.tmrPurchaseRequest, 500}, {w.tmrPurchaseRequestCheck, 10000}, {w.tmrInventoryRequest, 600}, {w.tmrInventoryRequestCheck, 10000},
        {w.tmrInventoryReturnCheck, 10000}, {w.tmrPromptForOrder, 100}, {w.tmrExpire, 60000}, {w.tmrExpireBlink, 100},
    };
    for (const auto& t : timers) EXPECT_EQ(t.timer->interval(), t.interval) << t.timer->objectName().toStdString();
}

// ---------------------------------------------------------------------------------- purchase requests

TEST_F(AlertTest, PurchaseRequestsShowTheButtonWhilePostedRequisitionsWait)
{
    isPOTransaction = isRIV = true;
    // Status P is a posted requisition. It is stored before openMain(), since the first poll is
    // part of the load.
    insertRow(QStringLiteral("tbInvRIVHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("orderStatus"), QStringLiteral("P")}});
    frmInvMain& w = openMain();
    EXPECT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));   // the first poll ran in the load
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'C'"));
    w.tmrPurchaseRequestCheck_Timer();
    EXPECT_FALSE(w.cmdPurchaseRequest->isVisibleTo(&w));
    EXPECT_TRUE(w.tmrPurchaseRequestCheck->isActive());   // goes on polling
    insertRow(QStringLiteral("tbInvRIVHeader"), {{QStringLiteral("RecordNumber"), 2}, {QStringLiteral("orderStatus"), QStringLiteral("P")}});
    w.tmrPurchaseRequestCheck_Timer();
    EXPECT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));   // a requisition posted later is signalled
    // Unposted, back-ordered, complete and deleted requisitions are no pending work.
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'U' WHERE RecordNumber = 2"));
    // The query is asked directly here. The update has no WHERE clause, so both requisitions get
    // the status and no P row is left that could give a hit on its own.
    for (const char* status : {"U", "B", "C", "D"}) {
        exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = :s"), {{QStringLiteral("s"), QLatin1String(status)}});
        EXPECT_FALSE(sp_Inv_CheckRIVRequests(db())) << status;
    }
    // The blink toggles between its two colours.
    w.cmdPurchaseRequest->setBackColor(kPurchaseRequest);
    // The colour is set by hand before this tick because the blink timer runs from the load on and
    // may have ticked already, which would make the starting colour uncertain.
    w.tmrPurchaseRequest_Timer();
    EXPECT_EQ(w.cmdPurchaseRequest->BackColor(), QColor(0, 192, 192));
    w.tmrPurchaseRequest_Timer();
    EXPECT_EQ(w.cmdPurchaseRequest->BackColor(), kPurchaseRequest);
}

TEST_F(AlertTest, WithoutTheRequisitionRightThePollHidesTheButtonAndStops)
{
    isPOTransaction = true;
    isRIV = false;
    insertRow(QStringLiteral("tbInvRIVHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("orderStatus"), QStringLiteral("P")}});
    frmInvMain& w = openMain();
    // A posted requisition waits, so it is the missing right and not a lack of work that hides the
    // button. isPOTransaction armed the timer; the first poll, in the load, found isRIV missing
    // and stopped it.
    EXPECT_FALSE(w.cmdPurchaseRequest->isVisibleTo(&w));
    EXPECT_FALSE(w.tmrPurchaseRequestCheck->isActive());
    // Clicking does nothing without the right; with it, the requisition register opens.
    w.cmdPurchaseRequest->click();
    EXPECT_EQ(last(QStringLiteral("frmRIVHeader")), nullptr);
    isRIV = true;
    // The right is read at the click, so the open window follows the change. The button is still
    // hidden, but click() works on an enabled button whether it is shown or not.
    w.cmdPurchaseRequest->click();
    ASSERT_NE(last(QStringLiteral("frmRIVHeader")), nullptr);
    EXPECT_TRUE(ui.modelessShown().contains(last(QStringLiteral("frmRIVHeader"))));
}

// ---------------------------------------------------------------------------------- requests and returns

TEST_F(AlertTest, RequestsAndReturnsBlinkTheRequestButtonWhileEitherWaits)
{
    seedSwitch(QStringLiteral("90"), 1);
    seedSwitch(QStringLiteral("91"), 1);
    request("IR-1", false);
    frmInvMain& w = openMain();
    EXPECT_TRUE(w.cmdInventoryRequest->isVisibleTo(&w));
    EXPECT_TRUE(w.tmrInventoryRequest->isActive());
    // The return poll finds nothing, but the requests still wait: the button goes on blinking.
    w.tmrInventoryReturnCheck_Timer();
    // Two polls share one button and one blink timer. A poll that finds nothing may stop the blink
    // just when nothing of the other kind waits either; otherwise the two would switch it on and
    // off in turn.
    EXPECT_TRUE(w.tmrInventoryRequest->isActive());
    // The request is dealt with; a return waits.
    exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'P'"));
    request("IR-2", true);
    w.tmrInventoryRequestCheck_Timer();
    w.tmrInventoryReturnCheck_Timer();
    EXPECT_TRUE(w.tmrInventoryRequest->isActive());
    w.tmrInventoryRequestCheck_Timer();
    EXPECT_TRUE(w.tmrInventoryRequest->isActive());
    // Nothing waits: still, in its first colour, and still shown.
    exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'A'"));
    // A tick is made first so that the button has its second colour; that makes the return to the
    // first colour below a real change.
    w.tmrInventoryRequest_Timer();
    EXPECT_EQ(w.cmdInventoryRequest->BackColor(), QColor(128, 128, 255));
    w.tmrInventoryRequestCheck_Timer();
    w.tmrInventoryReturnCheck_Timer();
    EXPECT_FALSE(w.tmrInventoryRequest->isActive());
    EXPECT_EQ(w.cmdInventoryRequest->BackColor(), kInventoryRequest);
    EXPECT_TRUE(w.cmdInventoryRequest->isVisibleTo(&w));
}

// The poll looks at the requests for the workstation's default location, all the user's locations
// while none is stored, and follows the location saved while the window is open, by this program
// or by another instance of it writing the same settings file.
TEST_F(AlertTest, TheRequestPollFollowsTheDefaultLocationSavedWhileTheWindowIsOpen)
{
    seedSwitch(QStringLiteral("90"), 1);
    // The user gets location 2 as well, so that a default of 2 is one of the user's own and the
    // missing alert comes from the setting alone.
    insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), QStringLiteral("2")}});
    request("IR-1", false);   // for location 1
    frmInvMain& w = openMain();
    EXPECT_TRUE(w.tmrInventoryRequest->isActive());   // nothing stored: every location of the user
    const QString file = platform::settings()->fileName();
    struct Case { const char* name; const char* location; bool otherInstance; bool waits; };
    // The cases build on each other and their order matters: blinking before the first, they
    // expect off, on, off, on, off. Each expected state differs from the one before, so a poll
    // that kept to an old location would fail at once.
    const Case cases[] = {
        {"another location saved", "2", false, false},
        {"the requests' location saved", "1", false, true},
        {"another again", "20", false, false},
        // The file's size changes with each of these, whatever its time says.
        {"the requests' location saved by another instance", "1", true, true},
        {"another location saved by another instance", "20", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherInstance) {
            QSettings other(file, QSettings::IniFormat);
            other.setValue(QStringLiteral("Settings/DefaultLocation"), QLatin1String(c.location));
            other.sync();
        } else {
            platform::SaveSetting(QStringLiteral("DefaultLocation"), QLatin1String(c.location));
        }
        w.tmrInventoryRequestCheck_Timer();
        EXPECT_EQ(w.tmrInventoryRequest->isActive(), c.waits);
        w.tmrInventoryRequestCheck_Timer();
        EXPECT_EQ(w.tmrInventoryRequest->isActive(), c.waits);
    }
}

TEST_F(AlertTest, TheRequestButtonOpensTheWithdrawalsOnlyForAUserWhoMayPostThem)
{
    seedSwitch(QStringLiteral("90"), 1);
    request("IR-1", false);
    isWD = false;
    frmInvMain& w = openMain();
    w.cmdInventoryRequest->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
    EXPECT_EQ(last(QStringLiteral("frmWithdrawHeader")), nullptr);
    isWD = true;
    w.cmdInventoryRequest->click();
    ASSERT_NE(last(QStringLiteral("frmWithdrawHeader")), nullptr);
    // The return button does nothing.
    w.cmdInventoryReturn->click();
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(int(created.size()), 1);
}

// ---------------------------------------------------------------------------------- items for order

TEST_F(AlertTest, ForOrderFindsActiveItemsBelowTheirMinimumAtTheUsersLocations)
{
    struct Case { const char* name; const char* location; QVariant onHand; QVariant minimum; QVariant status; int master; bool hit; };
    // The comparison is strict: 2 of 5 is a hit, 5 of 5 is not. Stock that was not recorded counts
    // as 0 and a missing status as active, so the second case hits. A minimum of 0 cannot be
    // undercut by a stock of 0. The last three misses differ from the first case in a single
    // point: the location, the status there, or the status of the item itself.
    const Case cases[] = {
        {"below the minimum", "1", 2.0, 5.0, 0, 0, true},
        {"no stock recorded counts as none", "1", QVariant(), 5.0, QVariant(), 0, true},
        {"at the minimum", "1", 5.0, 5.0, 0, 0, false},
        {"no minimum set", "1", 0.0, 0.0, 0, 0, false},
        {"another user's location", "2", 2.0, 5.0, 0, 0, false},
        {"inactive at the location", "1", 2.0, 5.0, 1, 0, false},
        {"inactive item", "1", 2.0, 5.0, 0, 1, false},
    };
    frmInvMain& w = openMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tbInvent"));
        exec(QStringLiteral("UPDATE tbInvMaster SET ItemStatus = :s"), {{QStringLiteral("s"), c.master}});
        stock(c.location, c.onHand, c.minimum, c.status);
        // The timer may still run from a hit in the case before. Stopped first, it is active below
        // just when this poll has started it.
        w.tmrPromptForOrder->stop();
        w.tmrChkForOrder_Timer();
        EXPECT_EQ(w.tmrPromptForOrder->isActive(), c.hit);
        if (!c.hit) {
            EXPECT_EQ(w.cmdForOrder->BackColor(), kForOrder);
        }
    }
    // The blink: green, yellow, green.
    w.tmrPromptForOrder_Timer();
    // The first tick leaves the resting colour, which does not come back: from here the blink
    // alternates between green and yellow.
    EXPECT_EQ(w.cmdForOrder->BackColor(), QColor(0, 255, 0));
    w.tmrPromptForOrder_Timer();
    EXPECT_EQ(w.cmdForOrder->BackColor(), QColor(255, 255, 0));
    w.tmrPromptForOrder_Timer();
    EXPECT_EQ(w.cmdForOrder->BackColor(), QColor(0, 255, 0));
}

TEST_F(AlertTest, TheForOrderReportListsTheRowsTheAlertFound)
{
    // Item 1001 has 2 of a minimum of 5 and belongs on the report; 1002, added next, has 50 of 5
    // and must be missing from it.
    stock("1", 2.0, 5.0);
    insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QStringLiteral("1002")}, {QStringLiteral("ItemName"), QStringLiteral("AMOXICILLIN 250MG CAP")},
                                             {QStringLiteral("ItemStatus"), 0}});
    insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("ItemID"), QStringLiteral("1002")},
                                          {QStringLiteral("OnHand"), 50.0}, {QStringLiteral("MinStockLevel"), 5.0}});
    seedSwitch(QStringLiteral("55"), 1);
    frmInvMain& w = openMain();
    EXPECT_TRUE(w.tmrPromptForOrder->isActive());
    w.cmdForOrder->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    ASSERT_NE(lastViewer(), nullptr);
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("Minimum Stock Level Report"));
    EXPECT_FALSE(lastViewer()->ShowGroupTree());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(gobjReport->parameter(0).value().toString(), QStringLiteral("TESTER"));
    const QString pdf = tempDir.filePath(QStringLiteral("fororder.pdf"));
    gobjReport->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL 500MG TAB"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("AMOXICILLIN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Test Hospital")));
    EXPECT_TRUE(text.contains(QStringLiteral("PHARMACY")));
}

// ---------------------------------------------------------------------------------- expiring stock

TEST_F(AlertTest, ExpiringStockIsPostedDeliveredStockExpiringWithinNinetyDays)
{
    const QDate today = QDate::currentDate();
    struct Case { const char* name; const char* location; const char* code; QVariant status; QVariant expiry; double onHand; bool hit; };
    // Day 90 is inside and day 91 outside, and stock already expired is still a hit. The date
    // 1900-01-01 would count as long expired by its value, so it has to be left out on its own
    // account. The last four misses each spoil one condition: posted status, kind of delivery,
    // stock on hand or the user's location.
    const Case cases[] = {
        {"expired", "1", "PU", QStringLiteral("P"), today.addDays(-1), 10, true},
        {"expiring in a month", "1", "PU", QStringLiteral("P"), today.addDays(30), 10, true},
        {"expiring on the 90th day", "1", "PU", QStringLiteral("P"), today.addDays(90), 10, true},
        {"expiring on the 91st day", "1", "PU", QStringLiteral("P"), today.addDays(91), 10, false},
        {"no expiry date", "1", "PU", QStringLiteral("P"), QVariant(), 10, false},
        {"the date that stands for none", "1", "PU", QStringLiteral("P"), QDate(1900, 1, 1), 10, false},
        {"not posted", "1", "PU", QVariant(), today, 10, false},
        {"a return to the supplier", "1", "RS", QStringLiteral("P"), today, 10, false},
        {"out of stock", "1", "PU", QStringLiteral("P"), today, 0, false},
        {"another user's location", "2", "PU", QStringLiteral("P"), today, 10, false},
    };
    frmInvMain& w = openMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tbInvRRDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRRHeader"));
        exec(QStringLiteral("DELETE FROM tbInvent"));
        delivery(1, c.location, c.code, c.status, c.expiry);
        // The delivery was of 40, but what counts is the stock on hand: with 0 left there is
        // nothing to expire and no alert.
        stock(c.location, c.onHand, 0.0);
        w.tmrExpireBlink->stop();
        w.tmrExpire_Timer();
        EXPECT_EQ(w.tmrExpireBlink->isActive(), c.hit);
        if (!c.hit) {
            EXPECT_EQ(w.cmdExpiring->BackColor(), kExpiring);
        }
    }
    // The blink: three colours in turn; another colour is left alone.
    w.cmdExpiring->setBackColor(kExpiring);
    // The tick derives the next colour from the present one: resting, 255/192/128, 255/128/0 and
    // back to resting. A colour outside this ring, such as the white set below, has no successor
    // and stays.
    for (const QColor& next : {QColor(255, 192, 128), QColor(255, 128, 0), kExpiring}) {
        w.tmrExpireBlink_Timer();
        EXPECT_EQ(w.cmdExpiring->BackColor(), next);
    }
    w.cmdExpiring->setBackColor(Qt::white);
    w.tmrExpireBlink_Timer();
    EXPECT_EQ(w.cmdExpiring->BackColor(), QColor(Qt::white));
}

TEST_F(AlertTest, TheExpiringReportListsTheLinesTheAlertFound)
{
    const QDate today = QDate::currentDate();
    // Both lines are of the same item and share one stock row; just the first, due in 20 days, is
    // within the 90. The report therefore has to choose by delivery line and not by item.
    delivery(1, "1", "PU", QStringLiteral("P"), today.addDays(20));
    delivery(2, "1", "PU", QStringLiteral("P"), today.addDays(200));
    stock("1", 12.0, 0.0);
    seedSwitch(QStringLiteral("13"), 1);
    frmInvMain& w = openMain();
    EXPECT_TRUE(w.tmrExpireBlink->isActive());   // found by the first poll, in the load
    w.cmdExpiring->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    ASSERT_NE(lastViewer(), nullptr);
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("Expiring Drugs"));
    ASSERT_TRUE(gobjReport);
    const db::Rows& rows = gobjReport->rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("LotNumber")), QStringLiteral("L-1"));
    const QString pdf = tempDir.filePath(QStringLiteral("expiring.pdf"));
    gobjReport->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("RR-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(today.addDays(20).toString(QStringLiteral("MM/dd/yyyy"))));
    EXPECT_FALSE(text.contains(QStringLiteral("RR-2")));
}

// ---------------------------------------------------------------------------------- failures

TEST_F(AlertTest, AFailingPollChangesNothingAndSaysSoOncePerOutage)
{
    isPOTransaction = isRIV = true;
    insertRow(QStringLiteral("tbInvRIVHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("orderStatus"), QStringLiteral("P")}});
    seedSwitch(QStringLiteral("13"), 1);
    frmInvMain& w = openMain();
    ASSERT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));
    // No delivery was seeded, so the expiry alert starts without a hit, while the purchase alert
    // starts with one. The failing polls below are thus tried against both states.
    ASSERT_FALSE(w.tmrExpireBlink->isActive());
    testsupport::schemaWillChange();
    exec(QStringLiteral("DROP TABLE tbInvRIVHeader"));
    exec(QStringLiteral("DROP VIEW vwInvPurchaseLedger"));   // it reads the delivered lines
    exec(QStringLiteral("DROP TABLE tbInvRRDetails"));
    // Three rounds of two failing polls make six failures, yet a single message is expected below:
    // it is given once for the outage, not per tick or per alert.
    for (int tick = 0; tick < 3; ++tick) {
        w.tmrPurchaseRequestCheck_Timer();
        w.tmrExpire_Timer();
    }
    // A failure is no hit and no miss: the buttons stay as they were.
    EXPECT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));
    EXPECT_TRUE(w.tmrPurchaseRequestCheck->isActive());
    EXPECT_FALSE(w.tmrExpireBlink->isActive());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.")));
    EXPECT_EQ(db().transactionDepth(), 0);
}

// A window's long read shows its progress and lets the dialog's events run, the polls' ticks among
// them. A tick then waits for the next: on PostgreSQL its statement would end the read, the window
// showing the rows read so far. Nothing is said, and the buttons stay as they were.
TEST_F(AlertTest, ATickDuringAWindowsLongReadWaitsForTheNext)
{
    seedSwitch(QStringLiteral("90"), 1);
    isPOTransaction = isRIV = true;
    insertRow(QStringLiteral("tbInvRIVHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("orderStatus"), QStringLiteral("P")}});
    request("IR-1", false);
    frmInvMain& w = openMain();
    ASSERT_TRUE(w.tmrInventoryRequest->isActive());
    ASSERT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));
    // What waited is dealt with: the next polls that run stop the blink and hide the button.
    exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'P'"));
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'C'"));
    const int chunkRows = db::Connection::readChunkRows;
    // readChunkRows is static and so outlives this test; the guard puts the old value back even
    // when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { db::Connection::readChunkRows = chunkRows; });
    // With chunks of one row the callback runs during the read for each of the two locations,
    // which is where the 2 expected in ticks comes from.
    db::Connection::readChunkRows = 1;
    int ticks = 0;
    const db::Rows locations = Connection().rows(QStringLiteral("SELECT LocationID FROM tbInvLocation ORDER BY LocationID"), {}, [&](qsizetype) {
        // A call made when no read is under way is not counted, since a poll would be free to run
        // then. Returning true lets the read go on.
        if (!Connection().reading()) return true;
        ++ticks;
        w.tmrInventoryRequestCheck_Timer();
        w.tmrPurchaseRequestCheck_Timer();
        w.tmrExpire_Timer();
        return true;
    });
    ASSERT_EQ(locations.size(), 2);
    EXPECT_EQ(locations[1].text(QStringLiteral("LocationID")), QStringLiteral("2"));
    EXPECT_EQ(ticks, 2);
    // The rows no longer hold anything that waits, so a poll that had run would have stopped the
    // blink and hidden the button. That both are unchanged shows that the ticks held back.
    EXPECT_TRUE(w.tmrInventoryRequest->isActive());
    EXPECT_TRUE(w.cmdPurchaseRequest->isVisibleTo(&w));
    EXPECT_TRUE(ui.messages().isEmpty());
    // The ticks after the read poll again.
    w.tmrInventoryRequestCheck_Timer();
    w.tmrPurchaseRequestCheck_Timer();
    EXPECT_FALSE(w.tmrInventoryRequest->isActive());
    EXPECT_FALSE(w.cmdPurchaseRequest->isVisibleTo(&w));
}

} // namespace
