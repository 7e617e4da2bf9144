/*
 * Turns an OpenWindow description into a window on screen and keeps track of the instances. The
 * builder methods only record what is wanted; open carries it out. It looks the window up under
 * the key from keyOf, then either brings an open instance forward or creates one, sets its values,
 * loads it, adjusts it and shows it. The map holds guarded pointers, so a window deleted elsewhere
 * reads as null.
 */
#include "mainwindow/WindowCommands.h"

#include "AppError.h"
#include "mainwindow/ImageList2.h"
#include "ui/Guard.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QWidget>

namespace mainwindow {

// Whole-number division drops the remainder towards zero, so 100 twips give 6 pixels.
int twipsToPixels(int twips)
{
    return twips / 15;
}

// Values keep the order of the calls, which is both the order they are set in and part of the
// instance's key.
OpenWindow& OpenWindow::value(const char* name, const QVariant& v)
{
    values.append({QLatin1String(name), v});
    return *this;
}

OpenWindow& OpenWindow::title(const QString& text)
{
    caption = text;
    return *this;
}

OpenWindow& OpenWindow::show(const char* control)
{
    // Steps run in the order recorded, so a later step of the same kind on a control overrides an
    // earlier one.
    controls.append({QLatin1String(control), ControlStep::Show});
    return *this;
}

OpenWindow& OpenWindow::hide(const char* control)
{
    controls.append({QLatin1String(control), ControlStep::Hide});
    return *this;
}

OpenWindow& OpenWindow::disable(const char* control)
{
    controls.append({QLatin1String(control), ControlStep::Disable});
    return *this;
}

OpenWindow& OpenWindow::shownIf(const char* control, bool shown)
{
    return shown ? show(control) : hide(control);
}

OpenWindow& OpenWindow::at(int leftTwips, int topTwips)
{
    position = QPoint(leftTwips, topTwips);
    return *this;
}

OpenWindow& OpenWindow::withIcon(int picture)
{
    icon = picture;
    return *this;
}

OpenWindow& OpenWindow::modal()
{
    isModal = true;
    return *this;
}

OpenWindow& OpenWindow::modeless()
{
    isModal = false;
    return *this;
}

OpenWindow& OpenWindow::focus()
{
    takesFocus = true;
    return *this;
}

OpenWindow& OpenWindow::oneInstance()
{
    single = true;
    return *this;
}

namespace {

// Numbers the steps of one opening 100, 102, 104 and so on. The count depends on the command: with
// two values, the load of a new window is step 106.
class Steps {
public:
    void next()
    {
        ui::line(m_line);
        m_line += 2;
    }

private:
    int m_line = 100;
};

// A widget held by an MDI area has its sub-window as parent; null means it stands as a window of
// its own.
QMdiSubWindow* subWindowOf(QWidget* w)
{
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// Open: shown (a minimized sub-window counts) and not unloaded.
bool isOpen(QWidget* w)
{
    if (!w) return false;
    if (const ui::Window* win = ui::Window::of(w); win && win->widget() == w && win->isUnloaded()) return false;
    if (QMdiSubWindow* sub = subWindowOf(w)) return sub->isVisible();
    return w->isVisible();
}

// The type name is part of the text, so the number 1 and the string "1" give different keys.
QString valueText(const QVariant& v)
{
    return QString::fromLatin1(v.typeName() ? v.typeName() : "null") + QLatin1Char(':') + v.toString();
}

} // namespace

WindowCommands::WindowCommands(QWidget* owner) : m_owner(owner) {}

WindowCommands::~WindowCommands()
{
    releaseAll();
}

// For example, frmMonitor with Overstock 1 and WhatReport 7 gives
// "frmMonitor|Overstock=int:1|WhatReport=int:7"; a single-instance command gives just
// "frmMonitor".
QString WindowCommands::keyOf(const OpenWindow& command)
{
    QString key = command.window;
    if (command.single) return key;
    for (const auto& [name, v] : command.values) key += QLatin1Char('|') + name + QLatin1Char('=') + valueText(v);
    return key;
}

QWidget* WindowCommands::instance(const OpenWindow& command) const
{
    return m_instances.value(keyOf(command)).data();
}

QVariant WindowCommands::readValue(QWidget* window, const char* name)
{
    // Qt's setProperty would quietly add a dynamic property for an unknown name, so the declared
    // ones are checked first.
    if (window->metaObject()->indexOfProperty(name) < 0)
        throw AppError(438, window->objectName(), QStringLiteral("The window %1 has no value %2.").arg(window->objectName(), QLatin1String(name)));
    return window->property(name);
}

void WindowCommands::place(QWidget* window, const QPoint& twips) const
{
    const QPoint offset(twipsToPixels(twips.x()), twipsToPixels(twips.y()));
    if (QMdiSubWindow* sub = subWindowOf(window)) {
        if (!sub->isMaximized() && !sub->isMinimized()) sub->move(offset);
        return;
    }
    // A window of its own is placed from the top left of the main window's work area.
    auto* area = m_owner ? m_owner->findChild<QMdiArea*>() : nullptr;
    // Without a work area the owner's top left corner serves as origin, and without an owner the
    // screen's.
    const QPoint origin = area ? area->viewport()->mapToGlobal(QPoint(0, 0)) : (m_owner ? m_owner->mapToGlobal(QPoint(0, 0)) : QPoint());
    if (!window->isMaximized() && !window->isMinimized()) window->move(origin + offset);
}

void WindowCommands::bringForward(QWidget* window, const OpenWindow& command) const
{
    if (QMdiSubWindow* sub = subWindowOf(window)) {
        // Restored first, because place leaves a minimized window where it is.
        if (sub->isMinimized()) sub->showNormal();
        if (command.position) place(window, *command.position);
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        if (window->isMinimized()) window->showNormal();
        if (command.position) place(window, *command.position);
        window->raise();
        window->activateWindow();
    }
    window->setFocus(Qt::OtherFocusReason);
}

WindowCommands::Outcome WindowCommands::open(const OpenWindow& command, const QString& caption,
                                             const std::function<void(QWidget*, int)>& after)
{
    Steps step;
    step.next();
    const QString key = keyOf(command);
    // A reference into the map, so assigning to slot below records or forgets the instance.
    QPointer<QWidget>& slot = m_instances[key];
    if (isOpen(slot)) {
        // Otherwise the matching key already means equal values, and nothing needs handing over.
        // The load and control steps are not repeated for an open window.
        if (command.single) {
            for (const auto& [name, v] : command.values) {
                step.next();
                const QByteArray n = name.toLatin1();
                readValue(slot, n.constData());
                if (!slot->setProperty(n.constData(), v))
                    throw AppError(13, command.window, QStringLiteral("The value %1 of the window %2 does not take %3.").arg(name, command.window, v.toString()));
            }
            if (!command.caption.isNull()) slot->setWindowTitle(command.caption);
        }
        bringForward(slot, command);
        return {true, 0};
    }
    if (slot) slot->deleteLater();   // closed since: every opening starts from a new window
    QWidget* w = ui::windows::create(command.window);
    if (!w) {
        QString shown = caption;
        // A doubled "&" stands for a real one and is parked as \x01 while the shortcut marks are
        // removed: "Stock && &Orders" becomes "Stock & Orders".
        shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
        ui::MsgBox(QStringLiteral("%1: the window %2 is not built yet.").arg(shown.trimmed(), command.window), ui::Buttons::OK,
                   ui::Icon::Information);
        return {};
    }
    if (w->objectName().isEmpty()) w->setObjectName(command.window);
    slot = w;
    for (const auto& [name, v] : command.values) {
        step.next();
        const QByteArray n = name.toLatin1();
        readValue(w, n.constData());   // raises for a value the window does not declare
        if (!w->setProperty(n.constData(), v))
            throw AppError(13, command.window, QStringLiteral("The value %1 of the window %2 does not take %3.").arg(name, command.window, v.toString()));
    }
    step.next();
    // The load runs after the values are set and before anything is shown. When it returns false,
    // the instance is forgotten and the outcome stays not opened.
    if (ui::Window* win = ui::Window::of(w); win && win->widget() == w && !win->load()) {
        slot = nullptr;
        w->deleteLater();
        return {};
    }
    // Set after the load, so it replaces a title the load has given.
    if (!command.caption.isNull()) {
        step.next();
        w->setWindowTitle(command.caption);
    }
    for (const ControlStep& c : command.controls) {
        step.next();
        QWidget* control = w->findChild<QWidget*>(c.control);
        if (!control)
            throw AppError(424, command.window, QStringLiteral("The window %1 has no control %2.").arg(command.window, c.control));
        switch (c.kind) {
        case ControlStep::Show: control->setVisible(true); break;
        case ControlStep::Hide: control->setVisible(false); break;
        case ControlStep::Disable: control->setEnabled(false); break;
        }
    }
    if (command.icon) {
        step.next();
        w->setWindowIcon(ImageList2::picture(command.icon));
    }
    step.next();
    if (command.isModal) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog)
            throw AppError(13, command.window, QStringLiteral("The window %1 cannot be shown modally.").arg(command.window));
        // setParent replaces the window flags; Qt::Dialog keeps the dialog a top-level window
        // instead of a child drawn inside the owner.
        dialog->setParent(m_owner, dialog->windowFlags() | Qt::Dialog);
        if (command.position) place(dialog, *command.position);
        const int result = ui::current().execModal(dialog);
        // The closed dialog stays in the map until the next opening under its key or releaseAll.
        if (after) after(dialog, result);
        return {true, result};
    }
    ui::current().showModeless(w);
    // Placed after showing, because place chooses its origin by the parent the window has at that
    // moment.
    if (command.position) place(w, *command.position);
    if (command.takesFocus) {
        step.next();
        // A bare command without position, so the window is not moved a second time.
        bringForward(w, OpenWindow(command.window));
    }
    return {true, 0};
}

QList<QWidget*> WindowCommands::openOutsideWorkArea() const
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& w : m_instances)
        if (w && !subWindowOf(w) && isOpen(w)) open.append(w.data());
    return open;
}

void WindowCommands::releaseAll()
{
    // The map is emptied before any window closes, so code run by a close finds no instances. The
    // copied pointers turn null if closing deletes the widget, and deleting null does nothing.
    const auto kept = m_instances;
    m_instances.clear();
    for (const QPointer<QWidget>& w : kept) {
        if (!w) continue;
        if (isOpen(w)) w->close();
        delete w.data();
    }
}

} // namespace mainwindow
