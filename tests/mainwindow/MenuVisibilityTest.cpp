// Which menu items the load shows and enables, by switch, site, profile and login; the rights;
// the "User Settings" command.
#include "mainwindow/AlertButton.h"
#include "mainwindow/MenuFakes.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QTimer>

using namespace modInventory;

namespace {

class MenuVisibilityTest : public mainwindowtest::MainWindowTest {
protected:
    // Rights, switches and the site take effect during the load, so a changed setting needs a new
    // main window. The old one is closed and pending events are handled before the next opens;
    // without an open window it simply opens one.
    void reopen()
    {
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        openMain();
    }
    // Replaces the whole table, so a switch not in the list has no row and counts as off. Call it
    // before reopen(), as an open window does not follow the change by itself.
    void switches(const QList<int>& on)
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        for (int key : on) db().exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, 1)"), {{QStringLiteral("k"), QString::number(key)}});
    }
    // Asks for the action's own visible flag, which does not depend on its menu being open. The
    // name must belong to an existing item, since the pointer is used directly.
    bool shown(const QString& name) { return item(name.toLatin1().constData())->isVisible(); }
    // A hidden QAction also reports itself as disabled, so false can mean either; tests that care
    // look at shown() as well.
    bool enabled(const QString& name) { return item(name.toLatin1().constData())->isEnabled(); }
};

// One row of the load test. Items in neither list are not checked, so a case names just those its
// setting is meant to decide.
struct Visibility {
    const char* name;
    const char* site;
    QList<int> on;                  // switches on
    std::function<void()> setup;    // profile, rights, login
    QStringList shown;
    QStringList hidden;
};

// Checked in the two extreme cases, with no switch on and with all of them on, so that neither the
// default nor a switch may bring one of these items up.
const QStringList kHiddenForGood = {
    QStringLiteral("mnuPOMultipleDelete"), QStringLiteral("mnuReqPayment"), QStringLiteral("mnusep101"), QStringLiteral("mnuAdvancePosting"),
    QStringLiteral("mnuCorrections"), QStringLiteral("mnuSep11"), QStringLiteral("mnuSQLQueryGen"), QStringLiteral("mnuEP"), QStringLiteral("mnuSIRP"),
    QStringLiteral("mnuPurchaseSummary"), QStringLiteral("mnInvSummary"), QStringLiteral("mnuDOHReportUpload"), QStringLiteral("mnuBOHHistory"),
    QStringLiteral("mnuWindow"),
};

QList<int> allSwitches()
{
    QList<int> out;
    // Both ends are included, which gives 226 keys.
    for (int n = 1; n <= 226; ++n) out << n;
    return out;
}

TEST_F(MenuVisibilityTest, TheLoadShowsItemsBySwitchSiteProfileAndLogin)
{
    // Gives the three report rights, so that in the cases using it the switches alone decide about
    // the matching report items.
    const auto rights = [] {
        isExpiringDrugs = isPrintRR = isRepDiscSup = true;
    };
    // Many rows are pairs that differ in one thing and so show what decides. With switch 22 alone
    // mnuPOandPR is hidden, with 45 alone it is shown, so 45 has the last word. GOVRT without 207
    // shows the price updates and hides the price table; with 207 it is the other way round. QEF
    // and qef swap their items completely, since the site code is compared with its letter case.
    const Visibility cases[] = {
        {"an empty switch table hides the switch items, also those created shown", "", {}, rights,
         {},
         QStringList{QStringLiteral("mnuDivision"), QStringLiteral("mnuKitAssembly"), QStringLiteral("mnuKitItems"), QStringLiteral("mnuPOListreport"),
                     QStringLiteral("mnuRTP"), QStringLiteral("mnuUndeliveredItems"), QStringLiteral("mnuWithdrawCorrection"), QStringLiteral("mnuAuditTrail"),
                     QStringLiteral("mnuReportExpiringDrugs"), QStringLiteral("mnuPRR"), QStringLiteral("mnuDiscountReport"), QStringLiteral("mnuPriceTable"),
                     QStringLiteral("mnuUpdateSellingPriceIn"), QStringLiteral("mnuItemWithdraw"), QStringLiteral("mnuListPerLocation"),
                     QStringLiteral("mnuItemMonitoringPerItem"), QStringLiteral("mnuReversedTransaction"), QStringLiteral("mnuUSCB"),
                     QStringLiteral("mnuLeadTime"), QStringLiteral("mnuKitReports")} + kHiddenForGood},
        {"every switch on: the items no rule names stay hidden", "", allSwitches(), rights,
         {QStringLiteral("mnuDivision"), QStringLiteral("mnuAuditTrail"), QStringLiteral("mnuAdjustCM"), QStringLiteral("mnuPOandPR"),
          QStringLiteral("mnuReportExpiringDrugs"), QStringLiteral("mnuPRR"), QStringLiteral("mnuDiscountReport"), QStringLiteral("mnuUSCB"),
          QStringLiteral("mnuKitItems"), QStringLiteral("mnuListPerLocation"), QStringLiteral("mnuItemMonitoringPerItem")},
         kHiddenForGood},
        {"QEF", "QEF", {40}, {},
         {QStringLiteral("mnuLeadTime"), QStringLiteral("mnuInvListPerItem"), QStringLiteral("mnuNonMovingItems"), QStringLiteral("mnuKitReports")},
         {QStringLiteral("mnuExpiredTransfers"), QStringLiteral("mnuExpiredInventory")}},
        {"a site code in other letter case is another site", "qef", {40}, {},
         {QStringLiteral("mnuExpiredTransfers"), QStringLiteral("mnuExpiredInventory")},
         {QStringLiteral("mnuLeadTime"), QStringLiteral("mnuInvListPerItem"), QStringLiteral("mnuNonMovingItems"), QStringLiteral("mnuKitReports")}},
        {"WOTRA hides the expiry items", "WOTRA", {40}, {}, {}, {QStringLiteral("mnuExpiredTransfers"), QStringLiteral("mnuExpiredInventory")}},
        {"TOXY: the price table whatever switch 207 says", "TOXY", {}, [] { IsCanConvert = true; },
         {QStringLiteral("mnuPriceTable")}, {QStringLiteral("mnuUpdateSellingPriceIn"), QStringLiteral("mnuUpdateSellingPriceOut")}},
        {"GOVRT without the price table shows the price updates", "GOVRT", {}, {},
         {QStringLiteral("mnuUpdateSellingPriceIn"), QStringLiteral("mnuUpdateSellingPriceOut")}, {QStringLiteral("mnuPriceTable")}},
        {"GOVRT with the price table hides them", "GOVRT", {207}, {},
         {QStringLiteral("mnuPriceTable")}, {QStringLiteral("mnuUpdateSellingPriceIn"), QStringLiteral("mnuUpdateSellingPriceOut")}},
        {"switch 22 on and 45 off: the second decides", "", {22}, {}, {}, {QStringLiteral("mnuPOandPR")}},
        {"switch 22 off and 45 on", "", {45}, {}, {QStringLiteral("mnuPOandPR")}, {}},
        {"switch 25 on and 49 off", "", {25, 30, 26, 27}, {}, {},
         {QStringLiteral("mnuMonitoringReport"), QStringLiteral("mnuMonitoringReport2"), QStringLiteral("mnuSummaryReportofSales"), QStringLiteral("mnuPOReport")}},
        {"multiple orders without switch 87", "", {}, [] { IsAllowMultiPO = true; },
         {QStringLiteral("mnuKit")}, {QStringLiteral("mnuKitItems"), QStringLiteral("mnuKitAssembly")}},
        {"the pharmacy price range takes the room rates' place", "", {207, 210, 223}, {},
         {QStringLiteral("mnuPriceTablePharmacy")}, {QStringLiteral("mnuEditRoomRates"), QStringLiteral("mnuPriceTableCSR")}},
        {"room rates and CSR", "", {207, 209, 210}, {},
         {QStringLiteral("mnuEditRoomRates"), QStringLiteral("mnuPriceTableCSR")}, {QStringLiteral("mnuPriceTablePharmacy")}},
        {"a login of another department", "", {}, [] { gobjCurrentUser->setPasswordDeptCode(QStringLiteral("12")); },
         {}, {QStringLiteral("mnuUserSettings"), QStringLiteral("mnuSep1001")}},
        {"a login of department 00", "", {}, [] { gobjCurrentUser->setPasswordDeptCode(QStringLiteral("00")); },
         {QStringLiteral("mnuUserSettings"), QStringLiteral("mnuSep1001")}, {}},
        {"switch and report right both needed", "", {23}, [] { isExpiringDrugs = isPrintRR = true; },
         {QStringLiteral("mnuPRR")}, {QStringLiteral("mnuReportExpiringDrugs"), QStringLiteral("mnuDiscountReport")}},
        {"VLOX", "VLOX", {}, {},
         {QStringLiteral("mnuUpdateHMOSellingPriceIn"), QStringLiteral("mnuUpdateHMOSellingPriceOut"), QStringLiteral("mnuUpdateVASellingPriceIn"),
          QStringLiteral("mnuUpdateVASellingPriceOut")},
         {}},
        {"Q7TX", "Q7TX", {}, {},
         {QStringLiteral("mnuPPMPAllocation"), QStringLiteral("mnuRequestOrders"), QStringLiteral("mnuROCancelled"), QStringLiteral("mnuSection"),
          QStringLiteral("mnuProcurementPlanSettings")},
         {QStringLiteral("mnuUpdateHMOSellingPriceIn")}},
        {"elsewhere the site items are hidden", "ZEV", {}, {}, {},
         {QStringLiteral("mnuPPMPAllocation"), QStringLiteral("mnuRequestOrders"), QStringLiteral("mnuROCancelled"), QStringLiteral("mnuSection"),
          QStringLiteral("mnuProcurementPlanSettings"), QStringLiteral("mnuRRCorrection"), QStringLiteral("mnuInventoryMonitoringSummary"),
          QStringLiteral("mnuMasterInvList_BySupplier")}},
        {"TRUK", "TRUK", {}, {},
         {QStringLiteral("mnuRRCorrection"), QStringLiteral("mnuPurchaseSubsidiarybyLocation"), QStringLiteral("mnuMasterInvList_BySupplier")}, {}},
        {"ZIRNO", "ZIRNO", {}, {}, {QStringLiteral("mnuInventoryMonitoringSummary")}, {}},
        {"conversion allowed", "", {}, [] { IsCanConvert = true; },
         {QStringLiteral("mnuItemWithdraw"), QStringLiteral("mnuUpdateSellingPriceIn"), QStringLiteral("mnuUpdateSellingPriceOut")}, {}},
    };
    for (const Visibility& c : cases) {
        SCOPED_TRACE(c.name);
        // The order counts. The reset clears what the previous case left in the globals, so it
        // comes first; department 4 is set before setup, which may replace it with 12 or 00; and
        // the window is reopened last, when everything its load reads is in place.
        resetProgramState();
        loginAs(QStringLiteral("TESTER"));
        gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        gstrClientName = QLatin1String(c.site);
        if (c.setup) c.setup();
        switches(c.on);
        reopen();
        // EXPECT and not ASSERT, so that one run reports every wrong item, with the case's name
        // from the trace.
        for (const QString& n : c.shown) EXPECT_TRUE(shown(n)) << n.toStdString();
        for (const QString& n : c.hidden) EXPECT_FALSE(shown(n)) << n.toStdString();
    }
}

TEST_F(MenuVisibilityTest, SwitchesThatEnableAndTheAlertButtons)
{
    switches({});
    reopen();
    for (const char* n : {"mnuAdjustCM", "mnuSIYR", "mnuInventoryReport", "mnuSOA"}) EXPECT_FALSE(enabled(QLatin1String(n))) << n;
    // isVisibleTo() asks whether the button would show if the main window did, so the answer does
    // not depend on the window being on screen.
    EXPECT_FALSE(main().cmdExpiring->isVisibleTo(&main()));
    EXPECT_FALSE(main().cmdForOrder->isVisibleTo(&main()));
    // The same four items are tested with all switches off and then with these on, so the change
    // in their state can come only from the switches.
    switches({6, 15, 16, 116, 13, 55, 117});
    reopen();
    for (const char* n : {"mnuAdjustCM", "mnuSIYR", "mnuInventoryReport", "mnuSOA"}) EXPECT_TRUE(enabled(QLatin1String(n))) << n;
    for (const char* n : {"mnuAdjustCM", "mnuSIYR", "mnuInventoryReport", "mnuAuditTrail"}) EXPECT_TRUE(shown(QLatin1String(n))) << n;
    EXPECT_TRUE(main().cmdExpiring->isVisibleTo(&main()));
    EXPECT_TRUE(main().cmdForOrder->isVisibleTo(&main()));
}

// ---------------------------------------------------------------------------------- rights

const QStringList kMenuRightItems = {
    QStringLiteral("mnuPO"), QStringLiteral("mnuPurchase"), QStringLiteral("mnuWithdraw"), QStringLiteral("mnuReturn"), QStringLiteral("mnuCount"),
    QStringLiteral("mnuProduct"), QStringLiteral("mnuDeptProductTable"), QStringLiteral("mnuLocation"), QStringLiteral("mnuSupplier"),
    QStringLiteral("mnuProductClass"), QStringLiteral("mnuTerms"), QStringLiteral("mnuUOM"), QStringLiteral("mnuUpdateSellingPriceIn"),
    QStringLiteral("mnuUpdateSellingPriceOut"), QStringLiteral("mnuRecompute"), QStringLiteral("mnuUSCB"), QStringLiteral("mnuSetting"),
    QStringLiteral("mnuPr"), QStringLiteral("mnuUpdateStockLocation"), QStringLiteral("mnuRequestOrders"), QStringLiteral("mnuPPMPAllocation"),
};
// Kept apart from the menu rights because their state without rights depends on the site: disabled
// at VLOX and GOVRT, left enabled at TRUK and at a site without a code.
const QStringList kCodeTableItems = {
    QStringLiteral("mnuCategory"), QStringLiteral("mnuSubClass"), QStringLiteral("mnuGrpType"), QStringLiteral("mnuAntibioticClass"),
    QStringLiteral("mnuPrescription"), QStringLiteral("mnuCardType"), QStringLiteral("mnuDiscountedItems"), QStringLiteral("mnuKit"), QStringLiteral("mnuKitItems"),
};
// A missing report right hides these items, where a missing menu right only disables its own.
const QStringList kReportRightItems = {
    QStringLiteral("mnuStockCard"), QStringLiteral("mnuMasterInv"), QStringLiteral("mnuReportMasterListConsolidated"), QStringLiteral("mnuMasterBir"),
    QStringLiteral("mnuPurchaseLedger"), QStringLiteral("mnuForOrder"), QStringLiteral("mnuPurchaseOrder"), QStringLiteral("mnuPriceList"),
    QStringLiteral("mnuReportFormulary"), QStringLiteral("mnuReportUnderStock"), QStringLiteral("mnuSummaryOfSales"), QStringLiteral("mnuPrintInvoice"),
    QStringLiteral("mnuPrintMRIS"), QStringLiteral("mnuPrintReturnsByDoc"), QStringLiteral("mnuReportOnCorrections"), QStringLiteral("mnuProofListPriceIncrease"),
    QStringLiteral("mnuPhysicalOption"), QStringLiteral("mnuUPR"), QStringLiteral("mnuUndPR"), QStringLiteral("mnuPRQuery"), QStringLiteral("mnuRR"),
    QStringLiteral("mnuDOHReport"),
};

TEST_F(MenuVisibilityTest, AUserWithoutRightsRowsHasTheRightItemsDisabledAndTheReportsHidden)
{
    // codeTables is the expected enabled state of the code table items. correction is false only
    // for TRUK, where mnuRRCorrection is shown and its disabled state therefore comes from the
    // missing right and not from being hidden.
    struct Site { const char* site; bool codeTables; bool correction; };
    for (const Site& s : {Site{"", true, true}, Site{"VLOX", false, true}, Site{"GOVRT", false, true}, Site{"TRUK", true, false}}) {
        SCOPED_TRACE(s.site);
        resetProgramState();
        loginAs(QStringLiteral("TESTER"));
        gstrClientName = QLatin1String(s.site);
        // No rights rows were inserted for TESTER, so both loads run on empty results and must
        // leave the rights off. They come before reopen(), whose load applies them.
        modTools::loadUserRights(db());
        LoadReportRights();
        // The switches are on so that they are not what hides an item. Switch 23, for one, shows
        // mnuPRR in the cases above once the right is there, so here the missing right must be the
        // reason.
        switches({17, 23, 44, 87});
        reopen();
        for (const QString& n : kMenuRightItems) EXPECT_FALSE(enabled(n)) << n.toStdString();
        for (const QString& n : kCodeTableItems) EXPECT_EQ(enabled(n), s.codeTables) << n.toStdString();
        // Outside TRUK the correction is hidden (enabled as made, which a hidden item does not show).
        if (!s.correction) {
            EXPECT_FALSE(enabled(QStringLiteral("mnuRRCorrection")));
        }
        for (const QString& n : kReportRightItems) EXPECT_FALSE(shown(n)) << n.toStdString();
        for (const char* n : {"mnuReportExpiringDrugs", "mnuPRR", "mnuDiscountReport"}) EXPECT_FALSE(shown(QLatin1String(n))) << n;
        // Toolbar buttons follow the same rights: these six stay in place but disabled, while the
        // stock card button disappears like the report items.
        for (const char* key : {"RIV", "PurchaseOrder", "Purchase", "Withdraw", "Return", "Count"})
            EXPECT_FALSE(main().toolbarButton(QLatin1String(key))->isEnabled()) << key;
        EXPECT_FALSE(main().toolbarButton(QStringLiteral("StockCard"))->isVisible());
    }
}

TEST_F(MenuVisibilityTest, EachRightOpensItsItems)
{
    // Holds the address of the global flag so that the loop can set it; button is null where no
    // toolbar button is checked for the right.
    struct Right { bool* flag; QStringList items; const char* button; };
    const Right rights[] = {
        {&isPOTransaction, {QStringLiteral("mnuPO")}, "PurchaseOrder"}, {&isPU, {QStringLiteral("mnuPurchase")}, "Purchase"},
        {&isWD, {QStringLiteral("mnuWithdraw")}, "Withdraw"}, {&isRT, {QStringLiteral("mnuReturn")}, "Return"},
        {&isAD, {QStringLiteral("mnuCount")}, "Count"}, {&isRIV, {QStringLiteral("mnuPr")}, "RIV"},
        {&isUpdateStockCardBalance, {QStringLiteral("mnuUSCB"), QStringLiteral("mnuUpdateStockLocation")}, nullptr},
        {&isMaster, {QStringLiteral("mnuProduct")}, nullptr}, {&isSystemSettings, {QStringLiteral("mnuSetting")}, nullptr},
    };
    switches({76});   // shows "Update Stock Card Balance"
    for (const Right& r : rights) {
        // Clears the flag of the round before, so that exactly one right is on each time. The
        // switch table is not written again, because switch 76 is needed in every round.
        resetProgramState();
        loginAs(QStringLiteral("TESTER"));
        *r.flag = true;
        reopen();
        // Goes through all the right items, not only those of this right, to show that no right
        // opens another's item. The part with shown() is needed because a hidden item reports
        // itself as disabled even when its right is given.
        for (const QString& n : kMenuRightItems) EXPECT_EQ(enabled(n), r.items.contains(n) && shown(n)) << n.toStdString();
        // The line above would also accept an own item that is hidden; this one insists that it is
        // shown and enabled. For mnuUSCB that works only with switch 76 on.
        for (const QString& n : r.items) EXPECT_TRUE(enabled(n)) << n.toStdString();
        if (r.button) {
            EXPECT_TRUE(main().toolbarButton(QLatin1String(r.button))->isEnabled()) << r.button;
        }
    }
    // At Q7TX "Request Orders" is shown and follows its right; elsewhere it is hidden.
    resetProgramState();
    loginAs(QStringLiteral("TESTER"));
    // Set after the login and before reopen(), since the load decides by the site whether the item
    // is shown at all.
    gstrClientName = QStringLiteral("Q7TX");
    reopen();
    EXPECT_TRUE(shown(QStringLiteral("mnuRequestOrders")));
    EXPECT_FALSE(enabled(QStringLiteral("mnuRequestOrders")));
    isRO = true;
    // Applies the changed flag to the open window, with no new load. The item was shown but
    // disabled just before, so the right alone makes the difference.
    main().GetMenuRights();
    EXPECT_TRUE(enabled(QStringLiteral("mnuRequestOrders")));
    // The report rights show their items and the stock-card button.
    isStockCard = isMILByLoc = true;
    // The report rights have their own method; GetMenuRights() above ran before these two flags
    // were set.
    main().GetReportRights();
    EXPECT_TRUE(shown(QStringLiteral("mnuStockCard")));
    EXPECT_TRUE(shown(QStringLiteral("mnuMasterInv")));
    EXPECT_TRUE(main().toolbarButton(QStringLiteral("StockCard"))->isVisible());
}

// ---------------------------------------------------------------------------------- User Settings

TEST_F(MenuVisibilityTest, UserSettingsWithoutAccessSaysAccessDenied)
{
    // The item can be chosen although the user has no access: the command itself refuses, with one
    // message, and makes no window.
    reopen();
    choose("mnuUserSettings");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_EQ(last(QStringLiteral("frmUserSettings")), nullptr);
}

TEST_F(MenuVisibilityTest, UserSettingsReappliesTheUsersOwnRightsAfterTheWindowCloses)
{
    // Logs in again with the third argument true; with the fixture's own login the command is
    // refused, as the test above shows. The department code is set anew because the login was
    // replaced.
    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
    switches({17});   // 23 off: "Print Receiving Report" stays hidden whatever the right says
    reopen();
    // The state before, so that the same check after the window closes proves a change.
    EXPECT_FALSE(enabled(QStringLiteral("mnuProduct")));
    // Writes the rows while the modal window is open, as saving in it would. The command can only
    // find them if it reads the rights again after the window has closed.
    ui.onModal(QStringLiteral("frmUserSettings"), [&](QDialog*) {
        // What the window saves: rights of the logged-in user and of another.
        grant(QStringLiteral("tbInvUserSettings"), {QStringLiteral("isMaster"), QStringLiteral("isPOTransaction"), QStringLiteral("isRIV")});
        grant(QStringLiteral("tbInvUserSettingsReport"), {QStringLiteral("isPrintRR"), QStringLiteral("isExpiringDrugs"), QStringLiteral("isStockCard")});
        // Withdrawal is given to another user only. If the reload did not filter by user id,
        // mnuWithdraw would become enabled, which is checked below.
        insertRow(QStringLiteral("tbInvUserSettings"), {{QStringLiteral("UserID"), QStringLiteral("OTHER")}, {QStringLiteral("isWD"), 1}});
        return int(QDialog::Accepted);
    });
    choose("mnuUserSettings");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmUserSettings")});
    EXPECT_TRUE(enabled(QStringLiteral("mnuProduct")));
    // isRIV is the right behind mnuPr, just as isMaster is the one behind mnuProduct.
    EXPECT_TRUE(enabled(QStringLiteral("mnuPr")));
    EXPECT_FALSE(enabled(QStringLiteral("mnuWithdraw")));
    EXPECT_TRUE(shown(QStringLiteral("mnuReportExpiringDrugs")));
    // The right isPrintRR was saved, but switch 23 is off and both are needed. Reapplying the
    // rights must not bring back an item that its switch hides.
    EXPECT_FALSE(shown(QStringLiteral("mnuPRR")));
    EXPECT_TRUE(main().toolbarButton(QStringLiteral("StockCard"))->isVisible());
    // The purchase-request alert, not armed at the load, polls from now on.
    EXPECT_TRUE(main().tmrPurchaseRequestCheck->isActive());
}

} // namespace
