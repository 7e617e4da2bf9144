#include "ui/KeyPress.h"

#include "ui/Guard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

namespace ui {

namespace {

// The control a widget belongs to: the inner line edit of a combo box or spin box belongs to it.
QWidget* controlOf(QWidget* w)
{
    if (!w) return nullptr;
    QWidget* p = w->parentWidget();
    if (p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))) return p;
    return w;
}

bool isInnerEditor(QWidget* w)
{
    return controlOf(w) != w;
}

bool isMultiLine(QWidget* w)
{
    return qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

QLineEdit* lineEditOf(QWidget* control)
{
    if (auto* le = qobject_cast<QLineEdit*>(control)) return le;
    if (auto* cb = qobject_cast<QComboBox*>(control)) return cb->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(control)) return control->findChild<QLineEdit*>();
    return nullptr;
}

// The code a key-press handler sees, or -1 for keys that type nothing (arrows, shortcuts).
int keyAsciiOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return -1;
    default: break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return -1;
    const QString t = e->text();
    if (t.size() != 1) return -1;
    const ushort code = t.at(0).unicode();
    return code >= 32 && code != 127 ? int(code) : -1;
}

void typeInto(QWidget* control, int code)
{
    const QString text = QString(QChar(char16_t(code)));
    if (QLineEdit* le = lineEditOf(control)) {
        if (!le->isReadOnly()) le->insert(text);
    } else if (auto* te = qobject_cast<QTextEdit*>(control)) {
        if (!te->isReadOnly()) te->insertPlainText(text);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) {
        if (!pe->isReadOnly()) pe->insertPlainText(text);
    }
}

// One filter on the application sees every key press and runs the window's behaviour and the
// control's handler on it.
class Dispatcher : public QObject {
public:
    using QObject::QObject;
    static Dispatcher& instance()
    {
        static Dispatcher* d = [] {
            auto* x = new Dispatcher(qApp);
            qApp->installEventFilter(x);
            return x;
        }();
        return *d;
    }

    void setHandler(QWidget* control, KeyPressHandler handler)
    {
        if (!m_handlers.contains(control))
            connect(control, &QObject::destroyed, this, [this, control] { m_handlers.remove(control); });
        m_handlers.insert(control, std::move(handler));
    }

    void setFormHandler(QWidget* window, KeyPressHandler handler)
    {
        if (!m_formHandlers.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_formHandlers.remove(window); });
        m_formHandlers.insert(window, std::move(handler));
    }

    void addEntryWindow(QWidget* window)
    {
        if (m_entryWindows.contains(window)) return;
        m_entryWindows.insert(window);
        connect(window, &QObject::destroyed, this, [this, window] { m_entryWindows.remove(window); });
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(obj);
        // A key reaches either the control or its inner line edit, never both through here.
        QWidget* control = controlOf(w);
        QWidget* window = windowOf(control);
        const bool entry = window && m_entryWindows.contains(window);
        const auto formHandler = window ? m_formHandlers.constFind(window) : m_formHandlers.constEnd();
        const auto handler = m_handlers.constFind(control);
        if (!entry && handler == m_handlers.constEnd() && formHandler == m_formHandlers.constEnd()) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        const int original = keyAsciiOf(e);
        if (original < 0) return false;

        int code = original;
        // The window's own handler sees the key first, then the entry behaviour, then the control's.
        if (formHandler != m_formHandlers.constEnd()) {
            const KeyPressHandler h = formHandler.value();
            if (!runGuarded(window, QStringLiteral("Form_KeyPress"), [&] { h(code); })) code = 0;
        }
        if (entry && code != 0) windowBehaviour(control, code);
        if (code != 0 && handler != m_handlers.constEnd()) {
            const KeyPressHandler h = handler.value();   // the handler may replace itself
            if (!runGuarded(window, control->objectName() + QStringLiteral("_KeyPress"), [&] { h(code); })) code = 0;
        }
        if (code == original) return false;
        if (code > 0 && code != 8 && code != 13 && code != 27) typeInto(control, code);
        return true;
    }

private:
    // The window a control belongs to: the nearest ancestor that is an entry window or has a
    // window-wide handler, else the control's top-level window.
    QWidget* windowOf(QWidget* control) const
    {
        for (QWidget* p = control; p; p = p->parentWidget()) {
            if (m_entryWindows.contains(p) || m_formHandlers.contains(p)) return p;
            if (p->isWindow()) return p;
        }
        return nullptr;
    }

    // A handler that fails shows the error box; the key is then dropped.
    static bool runGuarded(QWidget* window, const QString& procedure, const std::function<void()>& body)
    {
        return guard(window ? window->objectName() : QString(), procedure, body);
    }

    static void windowBehaviour(QWidget* control, int& code)
    {
        if (code == 13) {
            if (qobject_cast<QAbstractButton*>(control) || isMultiLine(control) || control->property(kKeepsEnter).toBool()) return;
            focusNextField(control);
            code = 0;
        } else if (code == '\'') {
            code = 0;
        } else if (code >= 32) {
            const QChar c = QChar(char16_t(code));
            const QLineEdit* le = lineEditOf(control);
            const bool secret = le && le->echoMode() != QLineEdit::Normal;
            if (c.isLower() && !secret) code = c.toUpper().unicode();
        }
    }

    QHash<QWidget*, KeyPressHandler> m_handlers;
    QHash<QWidget*, KeyPressHandler> m_formHandlers;
    QSet<QWidget*> m_entryWindows;
};

} // namespace

void onKeyPress(QWidget* control, KeyPressHandler handler)
{
    Dispatcher::instance().setHandler(controlOf(control), std::move(handler));
}

void onFormKeyPress(QWidget* window, KeyPressHandler handler)
{
    Dispatcher::instance().setFormHandler(window, std::move(handler));
}

void installEntryKeys(QWidget* window)
{
    Dispatcher::instance().addEntryWindow(window);
}

bool focusNextField(QWidget* from, bool backwards)
{
    QWidget* field = controlOf(from);
    if (!field) return false;
    QWidget* w = field;
    for (int guard = 0; guard < 10000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == field) return false;
        if (field->isAncestorOf(w) || isInnerEditor(w) || w->focusProxy()) continue;
        if (w->window() != field->window()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible()) continue;
        w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool typeIntoSearch(QLineEdit* search, int keyCode, bool digits)
{
    const bool letter = keyCode >= 'A' && keyCode <= 'Z';
    const bool digit = digits && keyCode >= '0' && keyCode <= '9';
    if (!letter && !digit) return false;
    search->setText(QString(QChar(keyCode)));
    search->setFocus();
    search->setCursorPosition(1);
    return true;
}

} // namespace ui
