// Enter where a window gives it a meaning: in each window as its menu command opens it, Enter in
// a control whose handler answers Enter runs that handler (a search lists again, a lookup fills
// its name or opens its picker, a focused "..." button opens what it opens, a list hands the focus
// on), in the entry windows too, where Enter otherwise moves to the next field.
#include "mainwindow/DemoAdmin.h"
#include "mainwindow/MenuFakes.h"
#include "server/DemoData.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/ScriptedUi.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace modInventory;

namespace {

class EnterHandlersTest : public mainwindowtest::DemoAdminTest {
protected:
    void SetUp() override { setUpDemoAdmin(); }
};

// What Enter in the control is to do.
enum class EnterDoes {
    Lists,      // the named list is filled again
    Opens,      // the named window is shown modally (a picker, a lookup)
    Fills,      // the named label or box then holds a text
    FocusTo,    // the focus goes to the named control
};

struct EnterCase {
    const char* command;   // the menu command that opens the window
    const char* window;
    const char* before;    // a button of the window clicked first (an edit page opened), or null
    const char* control;   // where Enter is pressed
    const char* typed;     // typed into the control first (a box), or null
    EnterDoes does;
    const char* target;
};

TEST_F(EnterHandlersTest, EnterRunsTheHandlerOfTheControlItIsPressedIn)
{
    const EnterCase cases[] = {
        // Registers' search boxes and lists.
        {"mnuPO", "frmPOHeader", nullptr, "txtSearchPO", "1", EnterDoes::Lists, "grdPOList"},
        {"mnuPr", "frmRIVHeader", nullptr, "txtSearchRIV", "1", EnterDoes::Lists, "grdPRList"},
        {"mnuPRQuery", "frmPRQuery", nullptr, "txtSearch", "A", EnterDoes::Lists, "grdDetails"},
        {"mnuAuditTrail", "frmAuditTrail", nullptr, "txtSearch", "TESTER", EnterDoes::Lists, "grdUsers"},
        // Lookups by code.
        {"mnuSetting", "frmOptions", nullptr, "txtRO", "PURCH01", EnterDoes::Fills, "lblRO"},
        {"mnuLocation", "frmBuildLocation", "cmdOptions_0", "txtDivision", "1", EnterDoes::Fills, "txtName"},
        // A focused "..." button.
        {"mnuLocation", "frmBuildLocation", "cmdOptions_0", "cmdDiv", nullptr, EnterDoes::Opens, "frmDivision"},
        {"mnuSupplier", "frmBuildSupplier", "cmdOptions_0", "Command1", nullptr, EnterDoes::Opens, "frmLookup"},
        // An entry window's box whose handler goes on itself.
        {"mnuItemWithdrawal", "frmTransferItem", nullptr, "txtQuantity", "2", EnterDoes::FocusTo, nullptr},
    };
    frmInvMain& main = openMain();
    // A question on the way (closing over typed work) is the window's own; none is answered.
    ui::ScriptedUi::setFailureReporter([](const QString&) {});
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.control);
        ui.clear();
        QStringList shown;
        for (const char* picker : {"frmDivision", "frmLookup", "frmDispenser"})
            ui.onModal(QLatin1String(picker), [&shown](QDialog* d) {
                shown << d->objectName();
                return int(QDialog::Rejected);
            });
        bool ran = false;
        const auto drive = [&](QWidget* w) {
            ran = true;
            QApplication::setActiveWindow(w->window());
            if (c.before) {
                auto* button = w->findChild<QAbstractButton*>(QLatin1String(c.before));
                ASSERT_NE(button, nullptr);
                button->click();
                QApplication::processEvents();
            }
            auto* control = w->findChild<QWidget*>(QLatin1String(c.control));
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->isVisible() && control->isEnabled());
            control->setFocus();
            QApplication::processEvents();
            if (c.typed) {
                if (auto* box = qobject_cast<QLineEdit*>(control)) box->clear();
                QTest::keyClicks(control, QLatin1String(c.typed));
            }
            QWidget* target = c.target ? w->findChild<QWidget*>(QLatin1String(c.target)) : nullptr;
            std::unique_ptr<QSignalSpy> refilled;
            if (c.does == EnterDoes::Lists) {
                auto* list = qobject_cast<QAbstractItemView*>(target);
                ASSERT_NE(list, nullptr);
                refilled = std::make_unique<QSignalSpy>(list->model(), &QAbstractItemModel::modelReset);
            }
            if (c.does == EnterDoes::Fills) {
                if (auto* label = qobject_cast<QLabel*>(target)) label->clear();
                if (auto* box = qobject_cast<QLineEdit*>(target)) box->clear();
            }
            QPointer<QWidget> alive(w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            switch (c.does) {
            case EnterDoes::Lists:
                EXPECT_GE(refilled->count(), 1) << "the list was not filled again";
                break;
            case EnterDoes::Opens: {
                // A picker of its own (the division's) is shown beside the page.
                bool open = shown.contains(QLatin1String(c.target));
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String(c.target) && top->isVisible()) open = true;
                EXPECT_TRUE(open) << c.target << " was not opened";
                break;
            }
            case EnterDoes::Fills: {
                QString text;
                if (auto* label = qobject_cast<QLabel*>(target)) text = label->text();
                if (auto* box = qobject_cast<QLineEdit*>(target)) text = box->text();
                EXPECT_FALSE(text.trimmed().isEmpty()) << c.target << " was not filled";
                break;
            }
            case EnterDoes::FocusTo:
                EXPECT_NE(QApplication::focusWidget(), control) << "the focus stayed";
                break;
            }
            // Closed without saving what the row typed.
            ui.answer(ui::Answer::No);
            if (alive) alive->close();
        };
        ui.onModal(QLatin1String(c.window), [&](QDialog* d) {
            drive(d);
            return int(QDialog::Rejected);
        });
        QAction* command = main.menuAction(QLatin1String(c.command));
        ASSERT_NE(command, nullptr);
        command->trigger();
        QApplication::processEvents();
        if (!ran)
            for (QWidget* w : ui.modelessShown())
                if (w->isVisible() && !ran) {
                    QWidget* window = ui::Window::of(w) ? ui::Window::of(w)->widget() : w;
                    if (window->objectName() == QLatin1String(c.window)) drive(window);
                }
        EXPECT_TRUE(ran) << c.command << " did not open " << c.window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmDivision")) top->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.verifyScriptUsed();   // drops the answer of a close that asked nothing
    }
    ui::ScriptedUi::setFailureReporter([](const QString& p) { ADD_FAILURE() << p.toStdString(); });
}

} // namespace
