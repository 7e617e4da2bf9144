// The main window's menus: built from the menu table, shown and enabled by switches, site,
// profile and rights.
#include "mainwindow/AlertButton.h"
#include "mainwindow/frmInvMain.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <algorithm>

using namespace modInventory;

namespace {

// The comparison is exact, upper and lower case included.
bool atSite(const char* site)
{
    return gstrClientName == QLatin1String(site);
}

// A switch of the loaded copy, by its key as stored.
bool sw(int key)
{
    return GetSwitch(QString::number(key));
}

// The menu's keys work wherever the focus stands in the main window, a box of a window in the work
// area included: the box does not keep a key the menu gives a command (Ctrl+A, Ctrl+X are the
// menu's there, not select-all and cut), and a key the work area's windows hold themselves (their
// close key, Ctrl+W) gives way to the menu's.
class MenuKeys : public QObject {
public:
    // The window is the parent, so the filter is deleted with it. The keys are collected once,
    // here: a shortcut given to an action later is not in the list and passes the filter
    // untouched.
    MenuKeys(frmInvMain* main, QList<QAction*> commands) : QObject(main), m_main(main), m_commands(std::move(commands))
    {
        for (const QAction* a : m_commands) m_keys += a->shortcuts();
    }

protected:
    // Before a key press Qt sends the focused control a ShortcutOverride; a control that accepts
    // it gets the key as typing and the shortcut does not fire. The filter steps in at that moment
    // and keeps the event from the control when the menu has a command for the key.
    bool eventFilter(QObject* target, QEvent* e) override
    {
        // The filter sits on the whole application and sees the events of its other windows too,
        // so the cheap test of the type comes first and windows other than the main one are left
        // alone.
        if (e->type() != QEvent::ShortcutOverride || !inMainWindow(target)) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(key->keyCombination());
        if (!m_keys.contains(pressed)) return false;
        // This comes before the test of the command's state, so the work area's windows lose the
        // key even while the menu's command is hidden or disabled.
        giveWay(pressed);
        // A command the menu does not offer now (hidden, or disabled by a right) leaves the key
        // to the control.
        const bool offered = std::any_of(m_commands.cbegin(), m_commands.cend(), [&](const QAction* a) {
            return a->isEnabled() && a->isVisible() && a->shortcuts().contains(pressed);
        });
        if (!offered) return false;
        // Ignored means that nobody claims the key, so Qt goes on to look for a shortcut.
        // Returning true then stops the event before the control can accept it.
        key->ignore();
        return true;
    }

private:
    bool inMainWindow(QObject* target) const
    {
        // A window in the work area is a child of the main window, so window() gives the main
        // window for its boxes as well; a dialog standing on its own gives itself.
        if (const auto* w = qobject_cast<QWidget*>(target)) return w->window() == m_main;
        // Qt hands key events to the native window as well as to the widgets. The test for null
        // keeps a null target from matching a native window that does not exist yet.
        return target && target == m_main->windowHandle();
    }
    // The work area's windows drop the key from their own actions (the sub-window's menu).
    void giveWay(const QKeySequence& pressed) const
    {
        // The list is read at each press, so windows opened after the menus were built are covered
        // without being registered.
        for (QMdiSubWindow* sub : m_main->mdiArea->subWindowList()) {
            QList<QAction*> own = sub->actions();
            // The close command belongs to the sub-window's system menu, not to its own actions,
            // and a sub-window may have no such menu.
            if (QMenu* menu = sub->systemMenu()) own += menu->actions();
            for (QAction* a : own) {
                QList<QKeySequence> keys = a->shortcuts();
                // Two active actions with one key are ambiguous to Qt, and neither is triggered.
                // Only the pressed key is taken away: an action with Ctrl+W and Ctrl+F4 keeps
                // Ctrl+F4.
                if (keys.removeAll(pressed) > 0) a->setShortcuts(keys);
            }
        }
    }

    frmInvMain* m_main;
    QList<QAction*> m_commands;
    QList<QKeySequence> m_keys;
};

} // namespace

// Makes the top menus first, then the items in table order, and enters each action by name in
// m_actions, where the rights and visibility rules find it. Those rules therefore need this to
// have run. The key filter comes last, when the shortcuts are known.
void frmInvMain::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const menu::TopMenu& top : menu::topMenus()) {
        QMenu* m = menubar->addMenu(QLatin1String(top.caption));
        m->setObjectName(QLatin1String(top.name));
        m->menuAction()->setObjectName(QLatin1String(top.name));
        // A menu's title is shown or hidden through its action; the QMenu itself is only the part
        // that pops up.
        m->menuAction()->setVisible(!(top.state & menu::Hidden));
        menus.insert(QLatin1String(top.name), m);
        m_actions.insert(QLatin1String(top.name), m->menuAction());
    }
    for (const menu::Item& item : menu::items()) {
        // The map holds only the menus made so far, so a submenu's row has to stand before the
        // rows of the items in it.
        QMenu* parent = menus.value(QLatin1String(item.parent));
        Q_ASSERT(parent);
        QAction* a = nullptr;
        // A submenu only opens, so it gets neither a shortcut nor a connection, whatever else its
        // row holds.
        if (item.submenu) {
            QMenu* m = parent->addMenu(QLatin1String(item.caption));
            m->setObjectName(QLatin1String(item.name));
            menus.insert(QLatin1String(item.name), m);
            a = m->menuAction();
        } else if (item.isSeparator()) {
            a = parent->addSeparator();
        } else {
            a = parent->addAction(QLatin1String(item.caption));
            if (*item.shortcut) a->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
            // The connection keeps a pointer to the table's row and uses it at each choice, so the
            // rows must stay in place as long as the window lives.
            const menu::Item* row = &item;
            connect(a, &QAction::triggered, this, [this, row] { dispatch(*row); });
        }
        a->setObjectName(QLatin1String(item.name));
        a->setVisible(!(item.state & menu::Hidden));
        a->setEnabled(!(item.state & menu::Disabled));
        // A name has to be unique among menus and items: a second entry would replace the first,
        // and the rules could no longer reach the earlier action.
        m_actions.insert(QLatin1String(item.name), a);
    }
    // Hidden and disabled actions are taken too, because rights and switches change their state
    // later; the filter asks for the state at each press.
    QList<QAction*> keyed;
    for (QAction* a : std::as_const(m_actions))
        if (!a->shortcuts().isEmpty()) keyed.append(a);
    qApp->installEventFilter(new MenuKeys(this, keyed));
}

// Gives null for a name the menus do not have.
QAction* frmInvMain::menuAction(const QString& name) const
{
    return m_actions.value(name);
}

void frmInvMain::dispatch(const menu::Item& item)
{
    if (!item.command) return;   // items without a command do nothing
    run(item.handler(), [&] { item.command(*this, item); });
}

mainwindow::WindowCommands::Outcome frmInvMain::open(const mainwindow::OpenWindow& command, const menu::Item& item,
                                                    const std::function<void(QWidget*, int)>& after)
{
    return m_windows->open(command, QLatin1String(item.caption), after);
}

// Sets the state outright, so of several rules for one item the last one run decides. Hiding also
// takes the item's shortcut out of use, since Qt treats an invisible action as disabled. The name
// must be in the menu table.
void frmInvMain::setItem(const char* name, bool visible)
{
    QAction* a = m_actions.value(QLatin1String(name));
    Q_ASSERT(a);
    a->setVisible(visible);
}

// Enabled and visible are kept apart: an item can be used only when both allow it, and a rule for
// one does not undo a rule for the other.
void frmInvMain::enableItem(const char* name, bool enabled)
{
    QAction* a = m_actions.value(QLatin1String(name));
    Q_ASSERT(a);
    a->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------- rights

void frmInvMain::GetMenuRights()
{
    // Runs again after the user settings were changed, so it sets each item both ways: a right
    // taken away disables what an earlier run enabled.
    run(QStringLiteral("GetMenuRights"), [&] {
        struct Right { int line; const char* item; bool right; };
        // The rows copy the rights as they are now. The table has to be made in each call; a
        // static one would keep the rights of the first call.
        const Right rights[] = {
            {100, "mnuPO", isPOTransaction}, {102, "mnuPurchase", isPU}, {104, "mnuWithdraw", isWD}, {106, "mnuReturn", isRT},
            {108, "mnuCount", isAD}, {110, "mnuProduct", isMaster}, {112, "mnuDeptProductTable", IsLocation},
            {114, "mnuLocation", isLocationTable}, {116, "mnuSupplier", isSupplierTable}, {118, "mnuProductClass", isProdClassTable},
            {120, "mnuTerms", isTermsTable}, {122, "mnuUOM", isUOMTable}, {124, "mnuUpdateSellingPriceIn", isUpdateIPP},
            {126, "mnuUpdateSellingPriceOut", isUpdateOPP}, {128, "mnuRecompute", isRecomputeInvBalance},
            {130, "mnuUSCB", isUpdateStockCardBalance}, {132, "mnuSetting", isSystemSettings}, {134, "mnuPr", isRIV},
            {136, "mnuUpdateStockLocation", isUpdateStockCardBalance},
        };
        for (const Right& r : rights) {
            line(r.line);
            enableItem(r.item, r.right);
        }
        line(138);
        // Other sites need no rule here, because visibilityByProfile hides this item there.
        if (atSite("TRUK")) {
            line(140);
            enableItem("mnuRRCorrection", isRRAdjust);
        }
        line(142);
        enableItem("mnuRequestOrders", isRO);
        // Repricing the hospital takes a right to update prices; the HMO entries as the regular ones.
        enableItem("mnuPriceTable", isUpdateIPP || isUpdateOPP);
        enableItem("mnuUpdateHMOSellingPriceIn", isUpdateIPP);
        enableItem("mnuUpdateHMOSellingPriceOut", isUpdateOPP);
        line(144);
        // Elsewhere the code-table items keep the state they were made with (enabled).
        if (atSite("VLOX") || atSite("GOVRT")) {
            // The nine items take the numbers 146 to 162 in steps of two, which ends just before
            // the fixed 164; an item more would run into it.
            int n = 146;
            for (const char* item : {"mnuCategory", "mnuSubClass", "mnuGrpType", "mnuAntibioticClass", "mnuPrescription", "mnuCardType",
                                     "mnuDiscountedItems", "mnuKit", "mnuKitItems"}) {
                line(n);
                n += 2;
                enableItem(item, isBuildMenus);
            }
        }
        line(164);
        enableItem("mnuPPMPAllocation", PPMPAllocation);
        // The buttons follow the same rights as their menu items, for example "RIV" and mnuPr both
        // follow isRIV, so a command cannot be disabled in one place and open in the other.
        const QPair<const char*, bool> buttons[] = {{"RIV", isRIV},       {"PurchaseOrder", isPOTransaction}, {"Purchase", isPU},
                                                    {"Withdraw", isWD},   {"Return", isRT},                   {"Count", isAD}};
        int n = 166;
        for (const auto& [key, right] : buttons) {
            line(n);
            n += 2;
            // The button is used without a test for null, so each key here must be one the toolbar
            // was built with, and the toolbar must exist before this runs.
            m_buttons.value(QLatin1String(key))->setEnabled(right);
        }
    });
}

// Report items are hidden without their right, where GetMenuRights only disables. It runs again
// after the user settings, so for the items that depend on a switch too it has to ask the switch
// itself: with switch 17 off, mnuReportExpiringDrugs stays hidden although the user has the right.
void frmInvMain::GetReportRights()
{
    run(QStringLiteral("GetReportRights"), [&] {
        // Three items have a switch as well: they are shown when both allow, whichever ran last.
        struct Right { int line; const char* item; bool right; };
        const Right rights[] = {
            {100, "mnuStockCard", isStockCard}, {102, "mnuMasterInv", isMILByLoc}, {104, "mnuReportMasterListConsolidated", isMILCon},
            {106, "mnuMasterBir", isMILBir}, {108, "mnuPurchaseLedger", isPSL}, {110, "mnuForOrder", isForOrder},
            {112, "mnuPurchaseOrder", isSumOfIssuance}, {114, "mnuPriceList", isPriceList}, {116, "mnuReportFormulary", isFormRep},
            {118, "mnuReportExpiringDrugs", isExpiringDrugs && sw(17)}, {120, "mnuReportUnderStock", isInvMon},
            {122, "mnuSummaryOfSales", isSumOfSales}, {124, "mnuPrintInvoice", isPrintInv}, {126, "mnuPRR", isPrintRR && sw(23)},
            {128, "mnuPrintMRIS", isPrintMRIS}, {130, "mnuPrintReturnsByDoc", isPrintReturn}, {132, "mnuReportOnCorrections", isRepOnCor},
            {134, "mnuProofListPriceIncrease", isPrintPIP}, {136, "mnuPhysicalOption", isPrintPC}, {138, "mnuUPR", isPrintPRRep},
            {140, "mnuUndPR", isUnPORep}, {142, "mnuPRQuery", isPRQuery}, {144, "mnuDiscountReport", isRepDiscSup && sw(44)},
            {146, "mnuRR", isRepListRR}, {148, "mnuDOHReport", isDOHRep},
        };
        for (const Right& r : rights) {
            line(r.line);
            setItem(r.item, r.right);
        }
        line(150);
        m_buttons.value(QStringLiteral("StockCard"))->setVisible(isStockCard);
    });
}

// ---------------------------------------------------------------------------------- visibility

void frmInvMain::visibilityFirstGroup()
{
    line(156);
    // This only shows: at other sites the four items keep the state from the menu table.
    if (atSite("VLOX")) {
        for (const char* item : {"mnuUpdateHMOSellingPriceIn", "mnuUpdateHMOSellingPriceOut", "mnuUpdateVASellingPriceIn", "mnuUpdateVASellingPriceOut"})
            setItem(item, true);
    }
    line(164);
    // "Audit Trail Logs" follows its switch both ways.
    setItem("mnuAuditTrail", sw(117));
}

void frmInvMain::visibilityAfterRequests()
{
    line(194);
    setItem("mnuWithdrawCorrection", sw(78));
}

void frmInvMain::visibilityBySite()
{
    line(214);
    const bool qef = atSite("QEF");
    setItem("mnuLeadTime", qef);
    line(216);
    setItem("mnuInvListPerItem", qef);
    line(218);
    setItem("mnuNonMovingItems", qef);
    line(228);
    const QString dept = gobjCurrentUser->PasswordDeptCode();
    // The codes are compared as text, so "04" or "0" does not count as "4" or "00".
    const bool settings = dept == QLatin1String("4") || dept == QLatin1String("00");
    setItem("mnuSep1001", settings);
    line(230);
    setItem("mnuUserSettings", settings);
    line(236);
    // The switch only shows the item; when it is off, the item keeps the state it had.
    if (sw(60)) {
        line(238);
        setItem("mnuReversedTransaction", true);
    }
}

void frmInvMain::visibilityBySwitch()
{
    // In line order; where two switches set one item, the later decides.
    struct Rule { int line; const char* item; int key; };
    // The order of the rows is part of the rule. mnuPOandPR stands here for switch 22 and again
    // for 45: with 22 on and 45 off it is shown first and hidden in the end. Sorting the rows by
    // item or key could change such results.
    const Rule rules[] = {
        {250, "mnuPOListreport", 1}, {252, "mnuRTP", 2}, {254, "mnuCriticalStock", 4}, {256, "mnuDivision", 5},
        {258, "mnuAdjustCM", 6}, {262, "mnuByClass", 8}, {264, "mnuSummPerLocation", 9},
        {266, "mnuNonMovingInventoryReport", 10}, {268, "mnuInventoryCount", 11}, {270, "mnuWorkBackward", 12},
        {276, "mnuUndeliveredItems", 72}, {278, "mnuReportMasterListConsolidated_AllClassification", 73}, {280, "mnuAllItmems", 74},
        {282, "mnuConsRepWarehouse", 14}, {284, "mnuSIYR", 15}, {288, "mnuInventoryReport", 16},
        {294, "mnuLocationType", 18}, {296, "mnuBusinessType", 19}, {298, "mnuFastMovingReport_QEF", 20},
        {300, "mnuSlowMovingDrugs", 21}, {302, "mnuPOandPR", 22}, {306, "mnuPRRbyType", 24}, {308, "mnuMonitoringReport", 25},
        {310, "mnuSummaryReportofSales", 26}, {312, "mnuPOReport", 27}, {314, "mnuReceivingReport", 28},
        {316, "mnuForOrderDailyConsumption", 29}, {318, "mnuMonitoringReport2", 30}, {320, "mnuPriceAdjustment", 31},
        {322, "mnuFOGeneric", 32}, {324, "mnuFOBB", 33}, {326, "mnuDOH", 34}, {328, "mnuReportMasterListFormulary", 35},
        {330, "mnuMasterForDateRange", 36}, {332, "mnuByTargetLoc", 37}, {334, "mnuPriceAll", 38}, {336, "mnuPerLocation", 39},
        {338, "mnuExpiredTransfers", 40}, {340, "mnuSummaryOfSalesbyLocation", 41}, {342, "mnuSummaryOfSalesAllLocation", 42},
        {346, "mnuPOandPR", 45}, {348, "mnuSRR", 46}, {350, "mnuLRR", 47}, {352, "mnuClassReport", 48},
        {354, "mnuMonitoringReport", 49}, {356, "mnuMonitoringReport2", 50}, {358, "mnuSummaryReportofSales", 51},
        {360, "mnuPOReport", 52}, {362, "mnuConsRep", 53}, {364, "mnuOldFormat", 54}, {366, "mnuNegativeFormulary", 69},
        {368, "mnuStockReport", 70}, {370, "mnuTopSupplier", 71}, {372, "mnuClass", 75}, {374, "mnuUSCB", 76},
    };
    for (const Rule& r : rules) {
        line(r.line);
        setItem(r.item, sw(r.key));
        // Some rows have a further step of their own, picked by the row's number, so a row that is
        // renumbered needs its case changed with it.
        switch (r.line) {
        case 258: line(260); enableItem("mnuAdjustCM", sw(6)); break;
        case 284: line(286); enableItem("mnuSIYR", sw(15)); break;
        case 288: line(290); enableItem("mnuInventoryReport", sw(16)); break;
        case 270:
            line(272);
            // The alert buttons follow the same switches that armStockAlerts asks before it polls,
            // 13 for expiring stock and 55 for items to order. The expiring button is made
            // visible, so with switch 13 off this is what hides it.
            cmdExpiring->setVisible(sw(13));
            line(274);
            cmdForOrder->setVisible(sw(55));
            break;
        default: break;
        }
    }
    // The items that a report right shows as well: shown only when the switch and the right
    // both allow, the same as the rights set them (not one or the other, by whichever ran last).
    line(292);
    // These conditions repeat those in GetReportRights and must be changed together with them, or
    // the items would change when the rights are next set.
    setItem("mnuReportExpiringDrugs", sw(17) && isExpiringDrugs);
    line(304);
    setItem("mnuPRR", sw(23) && isPrintRR);
    line(344);
    setItem("mnuDiscountReport", sw(44) && isRepDiscSup);
    line(376);
    enableItem("mnuSOA", sw(116));
}

// Later rules here override earlier ones, and some override visibilityBySwitch:
// mnuExpiredTransfers follows switch 40 there and is hidden here at two sites. So this has to run
// after it, and its own steps must keep their order.
void frmInvMain::visibilityByProfile()
{
    line(380);
    if (atSite("WOTRA") || atSite("QEF")) {
        setItem("mnuExpiredTransfers", false);
        line(382);
        setItem("mnuExpiredInventory", false);
    }
    line(384);
    if (IsCanConvert) {
        line(386);
        setItem("mnuItemWithdraw", true);
    }
    line(388);
    // The two selling price items are decided in three steps, here, by site and by the price
    // table, and the last that applies wins. At GOVRT without IsCanConvert they are hidden, then
    // shown; with the price table on they end hidden.
    if (!IsCanConvert) {
        line(390);
        setItem("mnuUpdateSellingPriceIn", false);
        line(392);
        setItem("mnuUpdateSellingPriceOut", false);
    }
    line(394);
    if (atSite("GOVRT")) {
        line(396);
        setItem("mnuUpdateSellingPriceIn", true);
        line(398);
        setItem("mnuUpdateSellingPriceOut", true);
    }
    line(400);
    if (IsAllowMultiPO) {
        line(402);
        setItem("mnuKit", true);
        line(404);
        setItem("mnuKitItems", true);
    }
    line(406);
    // Switch 87 has the last word on mnuKitItems: with IsAllowMultiPO set and 87 off, mnuKit is
    // shown and mnuKitItems is not.
    setItem("mnuKitItems", sw(87));
    line(408);
    setItem("mnuKitAssembly", sw(87));
    line(410);
    const clsSwitches& s = gclsSwitches;
    if (s.PriceTable()) {
        line(412);
        setItem("mnuPriceTable", true);
        line(414);
        setItem("mnuUpdateSellingPriceIn", false);
        line(416);
        setItem("mnuUpdateSellingPriceOut", false);
        line(418);
        setItem("mnuPriceTableCSR", s.PriceTableCSR());
        line(420);
        // The range setting shows the pharmacy table by itself and rules out the room rates. With
        // PriceTablePharmacy off, and the range and EditRoomRates on, the pharmacy item is shown
        // and mnuEditRoomRates hidden.
        setItem("mnuPriceTablePharmacy", s.PriceTablePharmacy() || s.PriceTablePharmacyRange());
        line(422);
        setItem("mnuEditRoomRates", s.EditRoomRates() && !s.PriceTablePharmacyRange());
    } else {
        line(424);
        // Without the price table only this item is hidden; the selling price items keep what the
        // steps above decided.
        setItem("mnuPriceTable", false);
    }
    // Each row works both ways: the item is shown at its one site and hidden at the others. At
    // QEF, for example, mnuKitReports is shown and the other items of the first table are hidden.
    struct Only { int line; const char* item; const char* site; };
    const Only only[] = {
        {426, "mnuPPMPAllocation", "Q7TX"}, {428, "mnuProcurementPlanSettings", "Q7TX"}, {430, "mnuKitReports", "QEF"},
        {432, "mnuRRCorrection", "TRUK"}, {434, "mnuPurchaseSubsidiarybyLocation", "TRUK"}, {436, "mnuMasterInvList_BySupplier", "TRUK"},
    };
    for (const Only& o : only) {
        line(o.line);
        setItem(o.item, atSite(o.site));
    }
    line(438);
    // The site decides whether the item is seen, the right whether it can be chosen. GetMenuRights
    // sets the same state again when the rights change.
    enableItem("mnuPPMPAllocation", PPMPAllocation);
    const Only more[] = {{440, "mnuRequestOrders", "Q7TX"}, {442, "mnuROCancelled", "Q7TX"}, {444, "mnuSection", "Q7TX"},
                         {446, "mnuInventoryMonitoringSummary", "ZIRNO"}};
    for (const Only& o : more) {
        line(o.line);
        setItem(o.item, atSite(o.site));
    }
    line(448);
    setItem("mnuListPerLocation", s.EnableReportInventoryListPerLocation());
    line(450);
    setItem("mnuItemMonitoringPerItem", s.EnableReportItemMonitoringPerItem());
}
