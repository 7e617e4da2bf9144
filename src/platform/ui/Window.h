#pragma once
// The base of every window. A window is a Qt Designer form (frmX.ui, compiled by uic) and a class
//
//     class frmX : public QDialog, public ui::Window, public Ui::frmX { Q_OBJECT ... };
//
// whose constructor calls setupUi(this) and then wireHandlers(). Its handlers are slots named
// after the control and the event, as the windows have always named them:
//
//     cmdSave_Click()          a button, menu action, grid click
//     grdList_DblClick()       a double click in a grid or list
//     txtCode_Change()         a text, combo, date or number box changed
//     txtCode_GotFocus()       focus came / went
//     txtCode_LostFocus()
//     txtCode_KeyPress(int& KeyAscii)            the typed character; 0 drops it
//     txtCode_KeyDown(int& KeyCode, int Shift)   a key went down (KeyCode 0 drops it)
//     txtCode_Validate(bool& Cancel)             the focus is leaving for another control;
//                              Cancel keeps it there (a control whose property "CausesValidation"
//                              is false, such as a Close button, takes the focus unchecked)
//     tmrAlert_Timer()         a QTimer child named tmrAlert
//     optType_Click(int Index) a control array: children optType_0, optType_1, ...
//     Form_Load(), Form_Activate(), Form_Resize(), Form_Unload(),
//     Form_QueryUnload(int& Cancel), Form_KeyPress(int& KeyAscii)
//     geList_txtValidate(bool& Cancel)   an event of a grid-entry control (ui/GridEntry.h), with
//                                        that event's arguments
//
// wireHandlers() connects each of them through the guard, which knows the window's name (its
// objectName) and the handler's, so a failing handler shows "Application Error ... in
// Halvorn.frmX.cmdSave_Click at line 102" and the program goes on. A handler slot whose control
// does not exist is a programming error and raises at once. Handlers mark their steps with
// line(100), line(102), ...
#include "ui/Guard.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QMetaMethod;

namespace ui {

class WindowEvents;

class Window {
public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    QWidget* widget() const { return m_self; }
    QString name() const { return m_self->objectName(); }

    // Loads the window once: runs Form_Load under the guard. False when it failed (the box has
    // been shown): the window is not to be shown.
    bool load();
    bool isLoaded() const { return m_loaded; }
    // Closes the window as Unload does: Form_QueryUnload may keep it open, then Form_Unload runs
    // once. Inside the main window it closes the sub-window that holds it. Asked while the window's
    // own Form_QueryUnload runs (a SAVE pressed by "Save changes?" that closes its window), it does
    // nothing: the close under way decides.
    void unload();
    bool isUnloaded() const { return m_unloaded; }

    // The window a widget belongs to, if it is one of ours.
    static Window* of(QWidget* widget);

protected:
    explicit Window(QWidget* self);

    // Connects every handler slot of the window; call after setupUi.
    void wireHandlers();
    // The entry keys: Enter moves to the next field, the apostrophe is ignored, letters are typed
    // in upper case (see ui/KeyPress.h). In every window Enter on the command button that has the
    // focus presses it, and no push button takes Enter from another control unless the form
    // declares it the window's default.
    void useEntryKeys();
    // Esc does nothing in a window unless the window gives it a meaning (Ctrl+F4 and the close box
    // close every window but the main window all the same):
    // - setEscapeCloses(): Esc closes the window as its close box does;
    // - setEscapeButton(button): Esc presses `button` (the window's cancel button, which may well
    //   select or print) while it is shown and enabled; null: Esc does nothing;
    // - setEscapeOnlyUnfocused(): for a window that does not see its controls' keys first, Esc
    //   closes it only while none of its controls has the focus.
    void setEscapeCloses() { m_escape = Escape::Closes; }
    void setEscapeButton(QAbstractButton* button);
    void setEscapeOnlyUnfocused() { m_escape = Escape::ClosesUnfocused; }
    // Runs behaviour under the guard with a handler name of its own (code connected by hand).
    bool run(const QString& handler, const std::function<void()>& body);
    static void line(int n) { ui::line(n); }

private:
    friend class WindowEvents;
    friend bool closeTogether(const QList<QWidget*>& windows);
    bool invokeForm(const char* handler);
    bool queryUnload();
    void unloaded();
    void wireOne(const QMetaMethod& method);
    void validateOnAccessKeys();
    void pressButtonsOnEnter();

    QWidget* m_self;
    WindowEvents* m_events = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    enum class Escape { Nothing, Closes, Button, ClosesUnfocused };
    Escape m_escape = Escape::Nothing;
    QPointer<QAbstractButton> m_escapeButton;
    bool m_asking = false;   // Form_QueryUnload is running
    bool m_agreed = false;   // asked already by closeTogether: its close asks nothing more
};

// Closes several windows as one (the main window's Exit and close box): each of our windows among
// them (top-level windows or the work area's sub-windows) is asked first, in order, through its
// Form_QueryUnload; the first that refuses (a Cancel) stops the asking, and none is closed. Only
// when none refused are they all closed, without being asked again. True when all closed.
bool closeTogether(const QList<QWidget*>& windows);

// The windows the main window's commands open, by name. A window's file registers it:
//     INV_REGISTER_WINDOW(frmBuildLocation)
// and a command creates it with createWindow("frmBuildLocation").
namespace windows {
using Factory = std::function<QWidget*()>;
void add(const QString& name, Factory factory);
bool has(const QString& name);
// A new instance, not yet loaded; nullptr when no window of that name is registered.
QWidget* create(const QString& name);
QStringList names();
// Removes a registration and gives it back (empty when there was none): a test stands a window
// of its own in for a real one and puts the real one back afterwards.
Factory take(const QString& name);
} // namespace windows

} // namespace ui

#define INV_REGISTER_WINDOW(Class)                                                               \
    namespace {                                                                                  \
    const bool Class##_registered = [] {                                                         \
        ::ui::windows::add(QStringLiteral(#Class), [] { return static_cast<QWidget*>(new Class); }); \
        return true;                                                                             \
    }();                                                                                         \
    }
