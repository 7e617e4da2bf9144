#include "ui/Window.h"

#include "AppError.h"
#include "ui/DateBox.h"
#include "ui/KeyPress.h"
#include "ui/TextLimit.h"
#include "ui/Figures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcutEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "ui/BoxChecks.h"
#include "ui/CellEditor.h"
#include "ui/DataCombo.h"
#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"

namespace ui {

namespace {

// Calls a slot of the window through the class's own meta-call, so a failure inside it unwinds
// only through the window's code to the guard.
void invokeSlot(QObject* target, int methodIndex, void** args)
{
    target->qt_metacall(QMetaObject::InvokeMetaMethod, methodIndex, args);
}

// Whether the activation of the top-level window holding the window activates it too. The main
// window's activation reaches every control inside it, the windows of its work area included, each
// time it comes back (after every message box): only the sub-window in use is activated again by
// it. A window behind is not, and its Form_Activate giving one of its controls the focus would
// bring it forward over the one in use, in front of the printout just opened.
bool activatedWithItsWindow(const QWidget* self)
{
    for (const QWidget* w = self->parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(w)) return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    return true;
}

// Eats the mouse press under way and its release on one widget, then goes.
class SwallowClick : public QObject {
public:
    explicit SwallowClick(QWidget* target) : QObject(target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            target->removeEventFilter(this);
            deleteLater();
            return true;
        default:
            return false;
        }
    }
};

// Enter on a command button that has the focus presses it, as a click does (Qt leaves Enter on a
// push button without auto-default, and on a tool button, to the window). The focus came to the
// button through the checks of the control left before, so the click runs as a mouse click's.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* button = qobject_cast<QAbstractButton*>(target);
        if (!button) return false;
        if (!k->isAutoRepeat() && button->isEnabled() && button->isVisible()) button->click();
        return true;
    }
};

// The keys that close a window: Esc, and Ctrl+F4 as in every window of a work area.
bool closesWindow(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    return (k->key() == Qt::Key_Escape && m == Qt::NoModifier) || (k->key() == Qt::Key_F4 && m == Qt::ControlModifier);
}

bool isQtClass(const QMetaObject* mo)
{
    const char* n = mo->className();
    return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

} // namespace

// Watches the window and its controls for the events that have no signal: focus, key down and up,
// activation, resizing and closing.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(Window* window) : QObject(window->widget()), m_window(window) {}

    using Callback = std::function<bool(QEvent*)>;   // true: the event is consumed
    void watch(QObject* control, QEvent::Type type, Callback cb)
    {
        if (!m_watched.contains(control)) {
            control->installEventFilter(this);
            m_watched.insert(control, true);
        }
        m_callbacks[control].insert(type, std::move(cb));
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        auto perControl = m_callbacks.constFind(obj);
        if (perControl == m_callbacks.constEnd()) return false;
        auto cb = perControl->constFind(event->type());
        if (cb == perControl->constEnd()) return false;
        const Callback f = cb.value();
        return f(event);
    }

private:
    Window* m_window;
    QHash<QObject*, bool> m_watched;
    QHash<QObject*, QMap<QEvent::Type, Callback>> m_callbacks;
};

Window::Window(QWidget* self) : m_self(self)
{
    installDateTyping();
    m_self->setProperty("inv_window", QVariant::fromValue(static_cast<void*>(this)));
}

Window::~Window()
{
    // The widget's own destructor runs after this one and still sends events (hiding moves the
    // focus) and signals: no handler may run on the window by then.
    delete m_events;
    if (m_self) m_self->setProperty("inv_window", QVariant());
}

Window* Window::of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("inv_window");
        if (v.isValid()) return static_cast<Window*>(v.value<void*>());
    }
    return nullptr;
}

bool Window::run(const QString& handler, const std::function<void()>& body)
{
    return guard(name(), handler, body);
}

void Window::useEntryKeys()
{
    installEntryKeys(m_self);
}

bool Window::invokeForm(const char* handler)
{
    const QByteArray signature = QByteArray(handler) + "()";
    const int index = m_self->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) return true;
    return run(QLatin1String(handler), [&] {
        void* args[] = {nullptr};
        invokeSlot(m_self, index, args);
    });
}

bool Window::load()
{
    if (m_loaded) return true;
    m_loaded = true;
    m_unloaded = false;
    if (!invokeForm("Form_Load")) {
        m_loaded = false;
        return false;
    }
    return true;
}

bool Window::queryUnload()
{
    const int index = m_self->metaObject()->indexOfMethod("Form_QueryUnload(int&)");
    if (index < 0) return true;
    int cancel = 0;
    m_asking = true;
    QPointer<QWidget> alive(m_self);
    const bool ok = run(QStringLiteral("Form_QueryUnload"), [&] {
        void* args[] = {nullptr, &cancel};
        invokeSlot(m_self, index, args);
    });
    if (alive) m_asking = false;
    return !ok || cancel == 0;
}

void Window::unloaded()
{
    if (m_unloaded) return;
    m_unloaded = true;
    if (m_loaded) invokeForm("Form_Unload");
    m_loaded = false;
}

void Window::setEscapeButton(QAbstractButton* button)
{
    m_escape = Escape::Button;
    m_escapeButton = button;
}

void Window::unload()
{
    if (m_unloaded || m_asking) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_self->parentWidget())) {
        sub->close();
        return;
    }
    if (!m_self->close()) return;
    // A window never shown closes without a close event reaching its handlers.
    if (!m_unloaded && !m_self->isVisible()) unloaded();
}

void Window::wireHandlers()
{
    applyTextLimits(m_self);
    keepFigureBoxesWhole(m_self);
    if (!m_events) {
        m_events = new WindowEvents(this);
        // Closing: Form_QueryUnload may keep the window open; then Form_Unload runs once.
        m_events->watch(m_self, QEvent::Close, [this](QEvent* e) {
            // A close from within the window's own question waits for its answer.
            const bool refused = m_asking || (!m_agreed && !queryUnload());
            m_agreed = false;
            if (refused) {
                e->ignore();
                return true;
            }
            unloaded();
            return false;
        });
        if (auto* dialog = qobject_cast<QDialog*>(m_self)) {
            QObject::connect(dialog, &QDialog::finished, m_events, [this](int) {
                unloaded();
                // A dialog shown in the work area takes its sub-window along: Esc or a reject
                // would otherwise hide the dialog alone and leave the sub-window's empty frame.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(m_self->parentWidget())) sub->close();
            });
        }
        // Ctrl+F4 closes every window as its close box does, so that Form_QueryUnload has its say
        // (a dialog's plain reject would pass it by); Esc does what the window gives it, else
        // nothing (a dialog's own Esc included). Only keys no control of the window took reach it
        // here; the main window stays.
        if (!qobject_cast<QMainWindow*>(m_self))
            m_events->watch(m_self, QEvent::KeyPress, [this](QEvent* e) {
                const auto* k = static_cast<QKeyEvent*>(e);
                if (!closesWindow(k)) return false;
                // A window shown inside another leaves the key to that one.
                if (!m_self->isWindow() && !qobject_cast<QMdiSubWindow*>(m_self->parentWidget())) return false;
                if (k->key() == Qt::Key_Escape) {
                    switch (m_escape) {
                    case Escape::Nothing:
                        return true;
                    case Escape::Button:
                        if (m_escapeButton && m_escapeButton->isVisible() && m_escapeButton->isEnabled()) m_escapeButton->click();
                        return true;
                    case Escape::ClosesUnfocused: {
                        const QWidget* focus = QApplication::focusWidget();
                        if (focus && focus != m_self && m_self->isAncestorOf(focus)) return true;
                        break;
                    }
                    case Escape::Closes:
                        break;
                    }
                }
                unload();
                return true;
            });
        m_events->watch(m_self, QEvent::Resize, [this](QEvent*) {
            if (m_loaded) invokeForm("Form_Resize");
            return false;
        });
        m_events->watch(m_self, QEvent::WindowActivate, [this](QEvent*) {
            if (m_loaded && activatedWithItsWindow(m_self)) invokeForm("Form_Activate");
            return false;
        });
        // Inside the main window's work area a window is activated as a sub-window, which sends
        // it no WindowActivate of its own: the sub-window's activation raises Form_Activate, and
        // the main window's only for the sub-window in use (above).
        m_events->watch(m_self, QEvent::ParentChange, [this](QEvent*) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(m_self->parentWidget())) {
                QObject::disconnect(sub, &QMdiSubWindow::aboutToActivate, m_events, nullptr);
                QObject::connect(sub, &QMdiSubWindow::aboutToActivate, m_events, [this] {
                    if (m_loaded) invokeForm("Form_Activate");
                });
            }
            return false;
        });
    }
    for (const QMetaObject* mo = m_self->metaObject(); mo && !isQtClass(mo); mo = mo->superClass())
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method) wireOne(m);
        }
    validateOnAccessKeys();
    pressButtonsOnEnter();
}

void Window::wireOne(const QMetaMethod& method)
{
    const QString handler = QString::fromLatin1(method.name());
    const int cut = int(handler.lastIndexOf(QLatin1Char('_')));
    if (cut <= 0) return;
    const QString control = handler.left(cut);
    const QString event = handler.mid(cut + 1);
    static const QStringList events = {QStringLiteral("Click"), QStringLiteral("DblClick"), QStringLiteral("Change"),
                                       QStringLiteral("GotFocus"), QStringLiteral("LostFocus"), QStringLiteral("KeyPress"),
                                       QStringLiteral("KeyDown"), QStringLiteral("KeyUp"), QStringLiteral("Timer"),
                                       QStringLiteral("Validate")};
    const int methodIndex = method.methodIndex();

    if (control == QLatin1String("Form")) {
        if (event == QLatin1String("KeyPress")) {
            onFormKeyPress(m_self, [this, methodIndex](int& KeyAscii) {
                run(QStringLiteral("Form_KeyPress"), [&] {
                    void* args[] = {nullptr, &KeyAscii};
                    invokeSlot(m_self, methodIndex, args);
                });
            });
        }
        return;   // the others run from load(), closing, resizing and activation
    }
    // A grid-entry control raises its events itself, under the guard, with their by-reference
    // arguments; the slot is called straight from it.
    if (auto* entry = m_self->findChild<GridEntryEngine*>(control)) {
        if (!entry->hasEvent(event)) {
            if (!events.contains(event)) return;
            throw AppError(424, name() + QLatin1Char('.') + handler,
                           QStringLiteral("The control %1 has no %2 event.").arg(control, event));
        }
        const int count = int(entry->eventArguments(event).size());
        entry->setHandler(event, method.parameterTypes(), [this, methodIndex, count](void** eventArgs) {
            void* args[8] = {nullptr};
            for (int i = 0; i < count; ++i) args[i + 1] = eventArgs[i];
            invokeSlot(m_self, methodIndex, args);
        });
        return;
    }
    if (!events.contains(event)) return;

    // A control by the handler's name, or else a control array (children control_0, control_1,
    // ...) whose handlers take the index first.
    const QList<QByteArray> types = method.parameterTypes();
    auto usable = [](QObject* o) { return o->isWidgetType() || qobject_cast<QAction*>(o) || qobject_cast<QTimer*>(o); };
    QList<QPair<QObject*, int>> targets;   // control and its index in the array (-1: none)
    for (QObject* o : m_self->findChildren<QObject*>(control)) {
        if (usable(o)) {
            targets.append({o, -1});
            break;
        }
    }
    if (targets.isEmpty() && !types.isEmpty() && types.first() == "int") {
        const QRegularExpression re(QStringLiteral("^%1_(\\d+)$").arg(QRegularExpression::escape(control)));
        for (QObject* o : m_self->findChildren<QObject*>()) {
            const auto match = re.match(o->objectName());
            if (match.hasMatch() && usable(o)) targets.append({o, match.captured(1).toInt()});
        }
    }
    if (targets.isEmpty())
        throw AppError(424, name() + QLatin1Char('.') + handler,
                       QStringLiteral("The handler %1 has no control named %2.").arg(handler, control));

    for (const auto& [target, index] : targets) {
        // Runs the handler with the arguments after the array index.
        auto call = [this, methodIndex, handler, index](std::initializer_list<void*> rest) {
            int idx = index;
            run(handler, [&] {
                void* args[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
                int n = 1;
                if (idx >= 0) args[n++] = &idx;
                for (void* a : rest) args[n++] = a;
                invokeSlot(m_self, methodIndex, args);
            });
        };
        auto plain = [call] { call({}); };

        bool wired = true;
        if (event == QLatin1String("Click")) {
            // A button clicked by its key or without taking the focus finds what was
            // typed into a grid in the grid (a Close button that checks nothing excepted).
            QWidget* self = m_self;
            auto commitThen = [self, plain, target] {
                const QVariant checks = target->property("CausesValidation");
                if ((checks.isValid() && !checks.toBool()) || commitOpenEditors(self)) plain();
            };
            if (auto* b = qobject_cast<QAbstractButton*>(target)) QObject::connect(b, &QAbstractButton::clicked, m_events, commitThen);
            else if (auto* a = qobject_cast<QAction*>(target)) QObject::connect(a, &QAction::triggered, m_events, plain);
            else if (auto* g = qobject_cast<FlexGrid*>(target)) QObject::connect(g, &FlexGrid::Click, m_events, plain);
            else if (auto* c = qobject_cast<QComboBox*>(target)) QObject::connect(c, &QComboBox::activated, m_events, plain);
            else if (auto* t = qobject_cast<QTabWidget*>(target)) {
                // The handler may take the tab that was current before.
                auto previous = std::make_shared<int>(t->currentIndex());
                const bool wantsPrevious = types.size() == (index >= 0 ? 2 : 1);
                QObject::connect(t, &QTabWidget::currentChanged, m_events, [call, previous, wantsPrevious](int now) {
                    int before = *previous;
                    *previous = now;
                    if (wantsPrevious) call({&before});
                    else call({});
                });
            } else if (auto* v = qobject_cast<QAbstractItemView*>(target)) QObject::connect(v, &QAbstractItemView::clicked, m_events, plain);
            else wired = false;
        } else if (event == QLatin1String("DblClick")) {
            if (auto* g = qobject_cast<FlexGrid*>(target)) QObject::connect(g, &FlexGrid::DblClick, m_events, plain);
            else if (auto* v = qobject_cast<QAbstractItemView*>(target)) QObject::connect(v, &QAbstractItemView::doubleClicked, m_events, plain);
            else wired = false;
        } else if (event == QLatin1String("Change")) {
            if (auto* le = qobject_cast<QLineEdit*>(target)) QObject::connect(le, &QLineEdit::textChanged, m_events, plain);
            else if (auto* c = qobject_cast<QComboBox*>(target)) QObject::connect(c, &QComboBox::currentTextChanged, m_events, plain);
            else if (auto* d = qobject_cast<QDateTimeEdit*>(target)) QObject::connect(d, &QDateTimeEdit::dateTimeChanged, m_events, plain);
            else if (auto* s = qobject_cast<QSpinBox*>(target)) QObject::connect(s, &QSpinBox::valueChanged, m_events, plain);
            else if (auto* s = qobject_cast<QDoubleSpinBox*>(target)) QObject::connect(s, &QDoubleSpinBox::valueChanged, m_events, plain);
            else if (auto* te = qobject_cast<QTextEdit*>(target)) QObject::connect(te, &QTextEdit::textChanged, m_events, plain);
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(target)) QObject::connect(pe, &QPlainTextEdit::textChanged, m_events, plain);
            else wired = false;
        } else if (event == QLatin1String("Timer")) {
            if (auto* tm = qobject_cast<QTimer*>(target)) QObject::connect(tm, &QTimer::timeout, m_events, plain);
            else wired = false;
        } else if (!target->isWidgetType()) {
            wired = false;
        } else if (event == QLatin1String("GotFocus") || event == QLatin1String("LostFocus")) {
            const QEvent::Type type = event == QLatin1String("GotFocus") ? QEvent::FocusIn : QEvent::FocusOut;
            m_events->watch(target, type, [plain](QEvent*) {
                plain();
                return false;
            });
        } else if (event == QLatin1String("Validate")) {
            // The focus is about to leave the control for another control of the window: the
            // handler may refuse, and the focus comes back (a button pressed meanwhile does not
            // click). Focus lost to another window (a message box) validates nothing.
            auto* control = static_cast<QWidget*>(target);
            m_events->watch(control, QEvent::FocusOut, [this, call, control](QEvent* e) {
                const auto reason = static_cast<QFocusEvent*>(e)->reason();
                if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
                    return false;
                QWidget* next = QApplication::focusWidget();
                if (!next || next->window() != control->window() || control->isAncestorOf(next)) return false;
                if (next->property("CausesValidation").isValid() && !next->property("CausesValidation").toBool()) return false;
                // A list box's own check comes first: its handler then sees a text of the list.
                if (auto* combo = qobject_cast<DataCombo*>(control)) leavingListBox(combo, next);
                bool Cancel = false;
                call({&Cancel});
                if (!Cancel) return false;
                countRefusedLeaving();
                // A mouse press moved the focus: the press and its release are swallowed, so the
                // control pressed does nothing.
                if (QApplication::mouseButtons() != Qt::NoButton) new SwallowClick(next);
                QPointer<QWidget> back(control);
                QMetaObject::invokeMethod(control, [back] {
                    if (back) back->setFocus(Qt::OtherFocusReason);
                }, Qt::QueuedConnection);
                return false;
            });
        } else if (event == QLatin1String("KeyPress")) {
            onKeyPress(static_cast<QWidget*>(target), [call](int& KeyAscii) { call({&KeyAscii}); });
        } else {   // KeyDown, KeyUp
            const QEvent::Type type = event == QLatin1String("KeyDown") ? QEvent::KeyPress : QEvent::KeyRelease;
            const auto keyDown = [call](QKeyEvent* ke) {
                int KeyCode = keyCodeOf(ke);
                int Shift = shiftOf(ke);
                if (KeyCode == 0) return false;
                call({&KeyCode, &Shift});
                return KeyCode == 0;   // the handler dropped the key
            };
            m_events->watch(target, type, [keyDown](QEvent* e) { return keyDown(static_cast<QKeyEvent*>(e)); });
            // The entry keys give it Enter before they move on (ui/KeyPress.h).
            if (type == QEvent::KeyPress) onKeyDown(static_cast<QWidget*>(target), keyDown);
        }
        if (!wired)
            throw AppError(424, name() + QLatin1Char('.') + handler,
                           QStringLiteral("The control %1 has no %2 event.").arg(target->objectName(), event));
    }
}

// A button pressed by its access key (Alt and the underlined letter) takes the focus first, as a
// click of the mouse does, so that whatever checks the control being left has its say: a box's
// _Validate or LostFocus handler, a list box's own check, a grid cell's check. A check that refuses
// (the focus stays or comes back, or the list box put its last choice back) uses the key up and
// the button does not click. Qt clicks such a button where the focus stands, which let a Save
// through with a typed value no check saw. A button that takes the focus unchecked
// (CausesValidation false) and one that takes no focus click as Qt clicks them.
void Window::validateOnAccessKeys()
{
    if (m_self->property("inv_validateOnAccessKeys").toBool()) return;
    m_self->setProperty("inv_validateOnAccessKeys", true);
    for (QAbstractButton* button : m_self->findChildren<QAbstractButton*>()) {
        m_events->watch(button, QEvent::Shortcut, [button](QEvent* e) {
            if (static_cast<QShortcutEvent*>(e)->isAmbiguous()) return false;
            if (button->focusPolicy() == Qt::NoFocus || !button->isEnabled() || !button->isVisible()) return false;
            const QVariant checks = button->property("CausesValidation");
            if (checks.isValid() && !checks.toBool()) return false;
            const QWidget* focus = QApplication::focusWidget();
            if (!focus || focus == button || focus->window() != button->window()) return false;
            const int refusals = refusedLeavings();
            button->setFocus(Qt::ShortcutFocusReason);
            if (refusedLeavings() == refusals && QApplication::focusWidget() == button) button->click();
            return true;
        });
    }
}

// Enter presses the command button that has the focus, in every window. No button takes Enter from
// another control unless the window's form makes it its default: a dialog's push buttons would
// otherwise take it by auto-default (the first one after the focus when the dialog is shown, and
// each one once it has had the focus), and an Enter meant for a box would press them.
void Window::pressButtonsOnEnter()
{
    auto* presses = new EnterPresses(m_events);
    for (QAbstractButton* button : m_self->findChildren<QAbstractButton*>()) {
        if (!isCommandButton(button) || button->property("inv_pressedOnEnter").toBool()) continue;
        button->setProperty("inv_pressedOnEnter", true);
        button->installEventFilter(presses);
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    }
}

bool closeTogether(const QList<QWidget*>& windows)
{
    const auto windowOf = [](QWidget* w) -> Window* {
        QWidget* inner = w;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) inner = sub->widget();
        Window* window = inner ? Window::of(inner) : nullptr;
        return window && window->widget() == inner && !window->isUnloaded() ? window : nullptr;
    };
    QList<QPointer<QWidget>> all;
    for (QWidget* w : windows) all.append(QPointer<QWidget>(w));
    QList<QPointer<QWidget>> agreed;   // the ui::Window widgets that said yes
    const auto withdraw = [&] {
        for (const QPointer<QWidget>& w : agreed)
            if (w)
                if (Window* window = Window::of(w)) window->m_agreed = false;
    };
    for (const QPointer<QWidget>& w : all) {
        Window* window = w ? windowOf(w) : nullptr;
        if (!window) continue;
        if (!window->queryUnload()) {
            withdraw();
            return false;
        }
        window->m_agreed = true;
        agreed.append(QPointer<QWidget>(window->widget()));
    }
    bool closed = true;
    for (const QPointer<QWidget>& w : all)
        if (w && !w->close()) closed = false;
    withdraw();
    return closed;
}

namespace windows {
namespace {
QMap<QString, Factory>& registry()
{
    static QMap<QString, Factory> r;
    return r;
}
} // namespace

void add(const QString& name, Factory factory)
{
    registry().insert(name, std::move(factory));
}

bool has(const QString& name)
{
    return registry().contains(name);
}

QWidget* create(const QString& name)
{
    auto it = registry().constFind(name);
    return it == registry().constEnd() ? nullptr : it.value()();
}

QStringList names()
{
    return registry().keys();
}

Factory take(const QString& name)
{
    return registry().take(name);
}
} // namespace windows

} // namespace ui
