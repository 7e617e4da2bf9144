// The demo hospital as its administrator finds it: every command its menus show opens its window
// (or its report) without a notice, no submenu is shown empty, and the commands a hospital without
// a site of its own can have are all on the menus.
#include "mainwindow/DemoAdmin.h"
#include "mainwindow/MenuFakes.h"
#include "server/DemoData.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/KeyPress.h"
#include "ui/ScriptedUi.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <functional>

using namespace modInventory;

namespace {

class DemoMenuWalkTest : public mainwindowtest::DemoAdminTest {
protected:
    void SetUp() override
    {
        setUpDemoAdmin();
        // Every window a command shows modally is looked at and closed.
        onEveryModal([this](QDialog* d) {
            m_modalTitle = d->windowTitle();
            // The system's own dialogs (the printer setup) keep their Esc.
            if (m_pressEsc && ui::Window::of(d) && ui::Window::of(d)->widget() == d) m_escapeClosed[d->objectName()] = escapeCloses(d);
            if (m_pressEnter && !m_inEnterCensus && ui::Window::of(d) && ui::Window::of(d)->widget() == d) enterCensus(d);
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
    // Enter on a text box, a list, a check box and a date box of a shown window, then on its
    // Close or Cancel button: a field's Enter presses no button (what the window gives it runs in
    // its own key handlers), the window stays open, and the button's Enter presses the button.
    void enterCensus(QWidget* w)
    {
        m_inEnterCensus = true;
        const QString name = w->objectName();
        m_enterChecked << name;
        QApplication::setActiveWindow(w->window());
        QStringList clicked;
        QList<QMetaObject::Connection> connections;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (ui::isCommandButton(b))
                connections << QObject::connect(b, &QAbstractButton::clicked, [&clicked, b] { clicked << b->objectName(); });
        auto usable = [w](QWidget* c) {
            return c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus && c->window() == w->window();
        };
        auto first = [&](const std::function<bool(QWidget*)>& kind) -> QWidget* {
            for (QWidget* c : w->findChildren<QWidget*>())
                if (usable(c) && kind(c)) return c;
            return nullptr;
        };
        auto inBox = [](QWidget* c) {
            return qobject_cast<QComboBox*>(c->parentWidget()) || qobject_cast<QAbstractSpinBox*>(c->parentWidget());
        };
        const QList<QPair<QString, std::function<bool(QWidget*)>>> kinds{
            {QStringLiteral("text box"), [&](QWidget* c) {
                 auto* le = qobject_cast<QLineEdit*>(c);
                 return le && !le->isReadOnly() && !inBox(c) && le->echoMode() == QLineEdit::Normal;
             }},
            {QStringLiteral("list"), [](QWidget* c) { return qobject_cast<QAbstractItemView*>(c) != nullptr; }},
            {QStringLiteral("check box"), [](QWidget* c) { return qobject_cast<QCheckBox*>(c) != nullptr; }},
            {QStringLiteral("date box"), [](QWidget* c) { return qobject_cast<QDateTimeEdit*>(c) != nullptr; }},
        };
        QPointer<QWidget> alive(w);
        for (const auto& [kind, isKind] : kinds) {
            if (!alive || !alive->isVisible()) break;
            QWidget* at = first(isKind);
            if (!at) continue;
            at->setFocus();
            QApplication::processEvents();
            if (QApplication::focusWidget() != at && !at->isAncestorOf(QApplication::focusWidget())) continue;
            clicked.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            const QString where = QStringLiteral("%1: Enter in the %2 %3").arg(name, kind, at->objectName());
            if (!clicked.isEmpty()) m_enterProblems << where + QStringLiteral(" pressed ") + clicked.join(QLatin1Char(','));
            if (!alive || !alive->isVisible()) m_enterProblems << where + QStringLiteral(" closed the window");
        }
        // The button that closes the window, pressed by Enter.
        QAbstractButton* close = nullptr;
        if (alive && alive->isVisible())
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                const QString caption = b->text().remove(QLatin1Char('&')).trimmed().toUpper();
                const bool closes = caption == QLatin1String("CLOSE") || caption == QLatin1String("CANCEL") || caption == QLatin1String("EXIT");
                if (closes && ui::isCommandButton(b) && usable(b)) {
                    close = b;
                    break;
                }
            }
        if (close) {
            close->setFocus();
            QApplication::processEvents();
            if (QApplication::focusWidget() == close) {
                clicked.clear();
                QTest::keyClick(close, Qt::Key_Return);
                QApplication::processEvents();
                if (clicked != QStringList{close->objectName()})
                    m_enterProblems << QStringLiteral("%1: Enter on %2 pressed \"%3\"").arg(name, close->objectName(), clicked.join(QLatin1Char(',')));
                else m_enterPressed << name;
            }
        }
        for (const auto& c : connections) QObject::disconnect(c);
        m_inEnterCensus = false;
    }

    QString m_modalTitle;
    bool m_pressEsc = false;
    QMap<QString, bool> m_escapeClosed;   // by window, for the modal windows
    bool m_pressEnter = false;
    bool m_inEnterCensus = false;
    QStringList m_enterProblems, m_enterChecked;
    QStringList m_enterPressed;   // the windows whose Close or Cancel Enter pressed
};

TEST_F(DemoMenuWalkTest, EveryCommandShownOpensItsWindowWithoutANotice)
{
    frmInvMain* main = &openMain();
    ASSERT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();

    QStringList empty;
    const QList<QPair<QString, QAction*>> all = menuCommands(*main, empty);
    EXPECT_TRUE(empty.isEmpty()) << "submenus shown empty: " << empty.join(QStringLiteral(", ")).toStdString();
    ASSERT_FALSE(all.isEmpty());

    QStringList failures;
    for (const auto& [path, action] : all) {
        if (action->objectName() == QLatin1String("mnuExit")) continue;   // ends the session
        ui.clear();
        answerWhatItAsksFirst(action);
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
    QStringList empty;
    const QList<QPair<QString, QAction*>> all = menuCommands(*main, empty);
    ASSERT_FALSE(all.isEmpty());
    // The windows whose Esc closes them or presses their cancel button, tested where they live.
    const QSet<QString> escapeHasAMeaning{
        "frmUserSettings", "frmStockCardSummary", "frmRecompute", "frmPriceList", "frmSummaryMasterInvList",
        "frmExpiringDrugs", "frmConsolidated", "frmIssuancesTabular", "frmMonitor", "frmIssuanceTransType", "frmIssuance",
        "frmMasterInvList", "frmFormulary", "frmConsolidatedClassification", "frmCorrectionReport", "frmCorrectionReportByRange",
        "frmMasterInvListBIR", "frmMasterInvListForDate", "frmPurchaseLedger", "frmPurchaseLedger_Item",
        "frmPurchaseLedger_Supplier", "frmPurchaseSubsidiarybyLocation", "frmReportRangeDate", "frmInventoryTabular",
        "frmMasterInvListDate", "frmMasterInvListFormulary", "frmProofList", "frmCriticalStock", "frmMasterInvConsolidated"};
    m_pressEsc = true;
    QStringList closed, checked;
    for (const auto& [path, action] : all) {
        if (action->objectName() == QLatin1String("mnuExit")) continue;
        ui.clear();
        answerWhatItAsksFirst(action);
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

// Enter does in every window what the window gives it: it presses the button that has the focus,
// moves on in the entry windows, and from a box, a list, a check box or a date box never presses a
// button (print, save, recompute, close) that the window did not make its default.
TEST_F(DemoMenuWalkTest, EnterPressesTheFocusedButtonAndNoOtherInEveryWindow)
{
    frmInvMain* main = &openMain();
    QStringList empty;
    const QList<QPair<QString, QAction*>> all = menuCommands(*main, empty);
    ASSERT_FALSE(all.isEmpty());
    // A question a window asks on the way (a check of the box left) is the window's own; the
    // walk answers none.
    QStringList questions;
    ui::ScriptedUi::setFailureReporter([&](const QString& p) { questions << p; });
    m_pressEnter = true;
    for (const auto& [path, action] : all) {
        if (action->objectName() == QLatin1String("mnuExit")) continue;
        ui.clear();
        answerWhatItAsksFirst(action);
        QList<QPointer<QWidget>> before;
        for (QWidget* w : ui.modelessShown()) before << w;
        action->trigger();
        QApplication::processEvents();
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : ui.modelessShown())
            if (!before.contains(w)) opened << w;
        for (const QPointer<QWidget>& w : opened) {
            if (!w || !w->isVisible()) continue;
            QWidget* window = w;
            if (ui::Window* own = ui::Window::of(w)) window = own->widget();
            QPointer<QWidget> alive(window);
            enterCensus(window);
            if (alive && alive->isVisible()) alive->close();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_pressEnter = false;
    ui::ScriptedUi::setFailureReporter([](const QString& p) { ADD_FAILURE() << p.toStdString(); });
    EXPECT_TRUE(m_enterProblems.isEmpty()) << m_enterProblems.join(QLatin1Char('\n')).toStdString();
    // The walk reached the windows the measured faults were found in, and pressed their buttons.
    for (const char* name : {"frmMasterInvConsolidated", "frmConsolidated", "frmConsolidatedClassification", "frmCardDiscountedItems",
                             "frmBuildProduct", "frmAdjustBalance"}) {
        EXPECT_TRUE(m_enterChecked.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(m_enterPressed.contains(QLatin1String(name))) << name;
    }
    EXPECT_TRUE(m_enterChecked.contains(QStringLiteral("frmDohReportXML")));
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
