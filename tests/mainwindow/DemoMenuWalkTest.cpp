// The demo hospital as its administrator finds it: every command its menus show opens its window
// (or its report) without a notice, no submenu is shown empty, and the commands a hospital without
// a site of its own can have are all on the menus.
#include "mainwindow/MenuFakes.h"
#include "server/DemoData.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTest>

using namespace modInventory;

namespace {

class DemoMenuWalkTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        for (const QString& name : mainwindowtest::commandWindowNames()) useReal(name);
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        {
            // The administrator as the admin tool adds it: every right, every location.
            const auto seed = seeding();
            admin::grantAllRights(db(), QStringLiteral("TESTER"));
            db().exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, LocationID FROM tbInvLocation"),
                      {{QStringLiteral("u"), QStringLiteral("TESTER")}});
        }
        loginAs(QStringLiteral("TESTER"), QStringLiteral("System Administrator"), true);
        gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        // The start's loads, as for a login.
        loadHospitalInfo();
        modTools::loadUserRights(db());
        LoadReportRights();
        gstrInventoryTypes = QStringLiteral("A");
        // Every window a command shows modally is looked at and closed.
        QStringList names = ui::windows::names();
        names << QStringLiteral("dlgCommonDialog");
        for (const QString& name : names)
            ui.onModal(name, [this](QDialog* d) {
                m_modalTitle = d->windowTitle();
                // The system's own dialogs (the printer setup) keep their Esc.
                if (m_pressEsc && ui::Window::of(d) && ui::Window::of(d)->widget() == d) m_escapeClosed[d->objectName()] = escapeCloses(d);
                return int(QDialog::Rejected);
            });
    }
    // Esc pressed where the focus stands in a shown window (the window itself when no control of
    // it has the focus): whether the window closed.
    static bool escapeCloses(QWidget* w)
    {
        QApplication::setActiveWindow(w->window());
        QWidget* at = QApplication::focusWidget();
        if (!at || !w->isAncestorOf(at)) at = w;
        QPointer<QWidget> alive(w);
        QTest::keyClick(at, Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !alive || !alive->isVisible() || (ui::Window::of(alive) && ui::Window::of(alive)->isUnloaded());
    }
    // The commands of a menu that the user can choose, with the path of captions to each; a shown
    // submenu without a shown command is reported in `empty`.
    static void commands(QMenu* menu, const QString& path, QList<QPair<QString, QAction*>>& out, QStringList& empty)
    {
        int shown = 0;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QString here = path + QStringLiteral(" > ") + a->text().remove(QLatin1Char('&'));
            if (QMenu* sub = a->menu()) {
                const int before = int(out.size());
                commands(sub, here, out, empty);
                shown += int(out.size()) - before;
            } else {
                ++shown;
                if (a->isEnabled()) out.append({here, a});
            }
        }
        if (shown == 0) empty << path;
    }

    QString m_modalTitle;
    bool m_pressEsc = false;
    QMap<QString, bool> m_escapeClosed;   // by window, for the modal windows
};

TEST_F(DemoMenuWalkTest, EveryCommandShownOpensItsWindowWithoutANotice)
{
    frmInvMain* main = &openMain();
    ASSERT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();

    QList<QPair<QString, QAction*>> all;
    QStringList empty;
    for (QAction* top : main->menuBar()->actions())
        if (top->isVisible() && top->menu()) commands(top->menu(), top->text().remove(QLatin1Char('&')), all, empty);
    EXPECT_TRUE(empty.isEmpty()) << "submenus shown empty: " << empty.join(QStringLiteral(", ")).toStdString();
    ASSERT_FALSE(all.isEmpty());

    // The balance updates ask before they open their window.
    const QStringList askFirst{QStringLiteral("mnuUSCB"), QStringLiteral("mnuUpdateStockLocation")};
    QStringList failures;
    for (const auto& [path, action] : all) {
        if (action->objectName() == QLatin1String("mnuExit")) continue;   // ends the session
        ui.clear();
        if (askFirst.contains(action->objectName())) ui.answer(ui::Answer::Yes);
        m_modalTitle.clear();
        const int modals = int(ui.modalsShown().size());
        QList<QPointer<QWidget>> before;
        for (QWidget* w : ui.modelessShown()) before << w;
        action->trigger();
        QApplication::processEvents();
        QList<QWidget*> opened;
        for (QWidget* w : ui.modelessShown())
            if (!before.contains(w)) opened << w;
        const bool modal = ui.modalsShown().size() > modals;
        QStringList notices;
        for (const ui::Message& m : ui.messages())
            if (m.buttons == ui::Buttons::OK) notices << m.text;
        if (!notices.isEmpty())
            failures << QStringLiteral("%1: said \"%2\"").arg(path, notices.join(QStringLiteral(" / ")));
        else if (!modal && opened.isEmpty())
            failures << QStringLiteral("%1: opened nothing").arg(path);
        for (QWidget* w : opened) w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// One Esc never closes a window over typed work or a run under way: it does nothing in every window
// a command opens, but in those that give it a meaning (closing, or pressing their cancel button).
TEST_F(DemoMenuWalkTest, EscDoesNothingInAWindowThatGivesItNoMeaning)
{
    frmInvMain* main = &openMain();
    QList<QPair<QString, QAction*>> all;
    QStringList empty;
    for (QAction* top : main->menuBar()->actions())
        if (top->isVisible() && top->menu()) commands(top->menu(), top->text().remove(QLatin1Char('&')), all, empty);
    ASSERT_FALSE(all.isEmpty());
    // The windows whose Esc closes them or presses their cancel button, tested where they live.
    const QSet<QString> escapeHasAMeaning{
        "frmUserSettings", "frmStockCardSummary", "frmRecompute", "frmPriceList", "frmSummaryMasterInvList",
        "frmExpiringDrugs", "frmConsolidated", "frmIssuancesTabular", "frmMonitor", "frmIssuanceTransType", "frmIssuance",
        "frmMasterInvList", "frmFormulary", "frmConsolidatedClassification", "frmCorrectionReport", "frmCorrectionReportByRange",
        "frmMasterInvListBIR", "frmMasterInvListForDate", "frmPurchaseLedger", "frmPurchaseLedger_Item",
        "frmPurchaseLedger_Supplier", "frmPurchaseSubsidiarybyLocation", "frmReportRangeDate", "frmInventoryTabular",
        "frmMasterInvListDate", "frmMasterInvListFormulary", "frmProofList", "frmCriticalStock", "frmMasterInvConsolidated"};
    const QStringList askFirst{QStringLiteral("mnuUSCB"), QStringLiteral("mnuUpdateStockLocation")};
    m_pressEsc = true;
    QStringList closed, checked;
    for (const auto& [path, action] : all) {
        if (action->objectName() == QLatin1String("mnuExit")) continue;
        ui.clear();
        if (askFirst.contains(action->objectName())) ui.answer(ui::Answer::Yes);
        m_escapeClosed.clear();
        QList<QPointer<QWidget>> before;
        for (QWidget* w : ui.modelessShown()) before << w;
        action->trigger();
        QApplication::processEvents();
        for (auto it = m_escapeClosed.cbegin(); it != m_escapeClosed.cend(); ++it) {
            if (escapeHasAMeaning.contains(it.key())) continue;
            checked << it.key();
            if (it.value()) closed << QStringLiteral("%1 (%2)").arg(path, it.key());
        }
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : ui.modelessShown())
            if (!before.contains(w)) opened << w;
        for (const QPointer<QWidget>& w : opened) {
            if (!w || !w->isVisible()) continue;
            QWidget* window = w;
            if (ui::Window* own = ui::Window::of(w)) window = own->widget();
            if (escapeHasAMeaning.contains(window->objectName())) continue;
            const QString name = window->objectName();
            checked << name;
            QPointer<QWidget> alive(window);
            if (escapeCloses(window)) closed << QStringLiteral("%1 (%2)").arg(path, name);
            if (alive && alive->isVisible()) alive->close();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(closed.isEmpty()) << "closed by Esc: " << closed.join(QLatin1Char('\n')).toStdString();
    // The walk reached the windows the measured faults were found in.
    for (const char* name : {"frmBuildLocation", "frmBuildSupplier", "frmBuildTerms", "frmAdjustBalance", "frmPOHeader"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
}

// The commands that were on no menu of the demo, and those only a site of its own, or nothing at
// all, shows.
TEST_F(DemoMenuWalkTest, TheCommandsOfAHospitalWithoutASiteOfItsOwnAreShown)
{
    frmInvMain* main = &openMain();
    struct Case { const char* item; bool shown; };
    const Case cases[] = {
        {"mnuWithdrawCorrection", true}, {"mnuDivision", true}, {"mnuPriceTable", true}, {"mnuEditRoomRates", true},
        {"mnuPriceTableCSR", true}, {"mnuItemWithdraw", true}, {"mnuReversedTransaction", true}, {"mnuAdjustCM", true},
        {"mnuKitItems", true}, {"mnuUSCB", true}, {"mnuSummaryOfSalesbyLocation", true}, {"mnuSummaryOfSalesAllLocation", true},
        {"mnuAuditTrail", true}, {"mnuUserSettings", true},
        // Only a site of their own shows these, and the price tables hide the batch update.
        {"mnuPPMPAllocation", false}, {"mnuRequestOrders", false}, {"mnuRRCorrection", false}, {"mnuSection", false},
        {"mnuProcurementPlanSettings", false}, {"mnuUpdateSellingPriceIn", false},
        // Hidden for every hospital.
        {"mnuReqPayment", false}, {"mnuPOMultipleDelete", false}, {"mnuSQLQueryGen", false},
    };
    for (const Case& c : cases) {
        QAction* a = main->menuAction(QLatin1String(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        EXPECT_EQ(a->isVisible(), c.shown) << c.item;
        if (c.shown) {
            EXPECT_TRUE(a->isEnabled()) << c.item;
        }
    }
}

} // namespace
