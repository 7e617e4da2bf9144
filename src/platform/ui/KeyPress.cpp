#include "ui/KeyPress.h"

#include "Decimal.h"

#include "ui/BoxChecks.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>
#include <limits>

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

// Whether a number box (or any other control) takes a typed character; a number box that does not
// has said why.
bool numberBoxTakes(QWidget* control, int code);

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

    void setKeyDownHandler(QWidget* control, KeyDownHandler handler)
    {
        if (!m_keyDownHandlers.contains(control))
            connect(control, &QObject::destroyed, this, [this, control] { m_keyDownHandlers.remove(control); });
        m_keyDownHandlers.insert(control, std::move(handler));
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
        auto* e = static_cast<QKeyEvent*>(event);
        // A key a control leaves unused goes on to its parents (a date box or a line edit leaves
        // Enter so): it was seen here when it reached the control, and is not taken again.
        if (e == m_passedOn && m_passedFrom && w != m_passedFrom && w->isAncestorOf(m_passedFrom) && e->key() == m_passedKey)
            return false;
        m_passedOn = nullptr;
        // A key reaches either the control or its inner line edit, never both through here.
        QWidget* control = controlOf(w);
        QWidget* window = windowOf(control);
        const bool entry = window && m_entryWindows.contains(window);
        const auto formHandler = window ? m_formHandlers.constFind(window) : m_formHandlers.constEnd();
        const auto handler = m_handlers.constFind(control);
        if (!entry && handler == m_handlers.constEnd() && formHandler == m_formHandlers.constEnd()) return false;
        const int original = keyAsciiOf(e);
        if (original < 0) return false;

        int code = original;
        // The window's own handler sees the key first, then the entry behaviour, then the control's.
        if (formHandler != m_formHandlers.constEnd()) {
            const KeyPressHandler h = formHandler.value();
            if (!runGuarded(window, QStringLiteral("Form_KeyPress"), [&] { h(code); })) code = 0;
        }
        if (entry && code == 13 && movesOnWithEnter(control)) {
            enterMovesOn(window, control, e, handler == m_handlers.constEnd() ? KeyPressHandler() : handler.value());
            return true;
        }
        if (entry && code != 0) windowBehaviour(control, code);
        if (code != 0 && handler != m_handlers.constEnd()) {
            const KeyPressHandler h = handler.value();   // the handler may replace itself
            if (!runGuarded(window, control->objectName() + QStringLiteral("_KeyPress"), [&] { h(code); })) code = 0;
        }
        if (code == original) {
            m_passedOn = e;
            m_passedFrom = w;
            m_passedKey = e->key();
            return false;
        }
        if (code > 0 && code != 8 && code != 13 && code != 27 && numberBoxTakes(control, code)) typeInto(control, code);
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

    static bool movesOnWithEnter(const QWidget* control)
    {
        return !isCommandButton(control) && !isMultiLine(const_cast<QWidget*>(control)) && !control->property(kKeepsEnter).toBool();
    }

    // Enter in an entry window: the control's own handlers see it first (its key-down, then its
    // key-press handler); then the focus moves to the next field, as a Tab the window queued acts
    // after them, unless a handler moved the focus itself (a list that gave it to a box, a lookup
    // that went on). A handler that only drops the key (a number box's filter) still moves on.
    void enterMovesOn(QWidget* window, QWidget* control, QKeyEvent* e, const KeyPressHandler& handler)
    {
        const QPointer<QWidget> alive(control);
        const QPointer<QWidget> focusBefore(QApplication::focusWidget());
        bool dropped = false;   // by the key-down handler: the key-press handler does not see it
        if (const auto down = m_keyDownHandlers.constFind(control); down != m_keyDownHandlers.constEnd()) {
            const KeyDownHandler h = down.value();
            dropped = h(e);
        }
        if (!dropped && alive && handler) {
            int code = 13;
            // A handler that failed has shown its box: the key ends there.
            if (!runGuarded(window, control->objectName() + QStringLiteral("_KeyPress"), [&] { handler(code); })) return;
        }
        if (!alive || QApplication::focusWidget() != focusBefore) return;
        focusNextField(control);
    }

    static void windowBehaviour(QWidget* control, int& code)
    {
        if (code == 13) {
            return;   // Enter left to a control that keeps it (see enterMovesOn for the others)
        } else if (control->property(kKeepsTyped).toBool()) {
            return;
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
    QHash<QWidget*, KeyDownHandler> m_keyDownHandlers;
    // The key last let through to its control, while Qt may hand it on to the control's parents.
    const QKeyEvent* m_passedOn = nullptr;
    QPointer<QWidget> m_passedFrom;
    int m_passedKey = 0;
    QSet<QWidget*> m_entryWindows;
};

// The number boxes' second gate: every way a text arrives other than by typed keys (the paste
// keys, the context menu's Paste, a drop, the middle button's paste of the selection) is taken
// here and checked whole before anything reaches the box.
class NumberBoxes : public QObject {
public:
    using QObject::QObject;
    static NumberBoxes& instance()
    {
        static NumberBoxes* n = new NumberBoxes(qApp);
        return *n;
    }

    void set(QLineEdit* box, const std::optional<NumberRange>& range)
    {
        if (!range) {
            m_ranges.remove(box);
            return;
        }
        if (!m_watched.contains(box)) {
            m_watched.insert(box);
            box->installEventFilter(this);
            connect(box, &QObject::destroyed, this, [this, box] {
                m_watched.remove(box);
                m_ranges.remove(box);
            });
        }
        m_ranges.insert(box, *range);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        // A box being destroyed still sends events from QWidget's destructor, when it is no
        // longer a QLineEdit: the cast then finds nothing.
        auto* box = qobject_cast<QLineEdit*>(obj);
        if (!box) return false;
        const auto range = m_ranges.constFind(box);
        if (range == m_ranges.constEnd() || box->isReadOnly() || !box->isEnabled()) return false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->matches(QKeySequence::Paste)) {
                const int code = keyAsciiOf(key);
                return code >= 32 && !typed(box, *range, QString(QChar(char16_t(code))));
            }
            arrive(box, *range, clipboard->text(), -1);
            return true;
        }
        case QEvent::ContextMenu: {
            // The box's own menu, its Paste checked as the paste keys are.
            if (box->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            QMenu* menu = box->createStandardContextMenu();
            const QString paste = QLineEdit::tr("&Paste");
            for (QAction* a : menu->actions()) {
                if (a->objectName() != QLatin1String("edit-paste") && !a->text().startsWith(paste)) continue;
                disconnect(a, &QAction::triggered, box, nullptr);
                connect(a, &QAction::triggered, box, [this, box] {
                    const auto r = m_ranges.constFind(box);
                    if (r != m_ranges.constEnd()) arrive(box, *r, QGuiApplication::clipboard()->text(), -1);
                    else box->paste();
                });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A move of the box's own text is an edit of what it holds.
            if (!drop->mimeData()->hasText() || drop->source() == box) return false;
            arrive(box, *range, drop->mimeData()->text(), box->cursorPositionAt(drop->position().toPoint()));
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
            arrive(box, *range, clipboard->text(QClipboard::Selection), box->cursorPositionAt(mouse->position().toPoint()));
            return true;
        }
        default:
            return false;
        }
    }

public:
    // A typed character in place of the selection or at the cursor: whether the box takes it;
    // a key it refuses is said with the range.
    bool takesTyped(QLineEdit* box, int code) const
    {
        const auto range = m_ranges.constFind(box);
        if (range == m_ranges.constEnd() || box->isReadOnly() || !box->isEnabled()) return true;
        return typed(box, *range, QString(QChar(char16_t(code))));
    }

private:
    static bool typed(QLineEdit* box, const NumberRange& range, const QString& key)
    {
        // Only the ranges of what a column keeps, which fix the decimals; a window's own range
        // (a percentage, a count of months) is the window's to say when the box is left.
        if (range.decimals < 0) return true;
        const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        const int end = box->hasSelectedText() ? start + int(box->selectedText().size()) : start;
        const QString text = box->text();
        if (typedNumberFits(text.left(start) + key + text.mid(end), range)) return true;
        MsgBox(numberRefusal(captionOf(controlOf(box)), range), Buttons::OK, Icon::Exclamation);
        return false;
    }

    // The text arriving goes in at `at` (-1: in place of the selection, or at the cursor).
    static void arrive(QLineEdit* box, const NumberRange& range, const QString& incoming, int at)
    {
        int start = at, end = at;
        if (at < 0) {
            start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
            end = box->hasSelectedText() ? start + int(box->selectedText().size()) : start;
        }
        const QString text = box->text();
        const QString result = text.left(start) + incoming + text.mid(end);
        QString plain;
        if (!result.trimmed().isEmpty()) {
            const auto number = numberInRange(result, range);
            if (!number || number->size() > box->maxLength()) {
                MsgBox(numberRefusal(captionOf(controlOf(box)), range), Buttons::OK, Icon::Exclamation);
                return;
            }
            plain = *number;
        }
        // In one edit, as a paste is: the box's own checks and signals follow as for one.
        box->selectAll();
        box->insert(plain);
    }

    QHash<QLineEdit*, NumberRange> m_ranges;
    QSet<QLineEdit*> m_watched;
};

// A number with its whole part grouped by thousands and no trailing zeros.
QString groupedNumber(Currency value)
{
    QString t = value.toString(4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    for (qsizetype i = (point < 0 ? t.size() : point) - 3; i > 0; i -= 3) t.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + t : t;
}

bool numberBoxTakes(QWidget* control, int code)
{
    QLineEdit* box = lineEditOf(control);
    return !box || NumberBoxes::instance().takesTyped(box, code);
}

// More decimals than the range takes; zeros at the end count for nothing.
bool tooManyDecimals(QString decimals, const NumberRange& range)
{
    while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    const int allowed = range.whole ? 0 : range.decimals;
    return allowed >= 0 && decimals.size() > allowed;
}

// Whether a number lies outside the range, decided on its digits, not on a rounded value. While it
// is typed, only where more digits cannot bring it back: above the maximum, or negative and below
// the minimum.
bool outside(bool negative, const QString& whole, const QString& decimals, const NumberRange& range, bool typing)
{
    bool ok = false;
    // Exact: at most four decimals.
    const Currency head = Currency::fromString((whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + decimals.left(4), &ok);
    if (!ok) return true;
    bool rest = false;
    for (const QChar c : decimals.mid(4)) rest = rest || c != QLatin1Char('0');
    if (!negative) {
        if (head > range.maximum || (head == range.maximum && rest)) return true;
        return !typing && head < range.minimum;
    }
    const Currency value = -head;
    if (value < range.minimum || (value == range.minimum && rest)) return true;
    return !typing && value > range.maximum;
}

} // namespace

NumberRange NumberRange::quantity(bool fractions)
{
    return {Currency(), Currency(int(decimal::kQuantityMax)), !fractions, fractions ? decimal::kQuantityDecimals : 0};
}

NumberRange NumberRange::money()
{
    return {Currency(), Currency::storedMax(), false, 4};
}

NumberRange NumberRange::upTo(double limit) const
{
    // A limit at or above the maximum leaves it, also where the limit is that maximum as a double.
    if (!decimal::representable(limit) || limit >= maximum.toDouble()) return *this;
    const int places = whole ? 0 : (decimals < 0 ? 4 : std::min(decimals, 4));
    decimal::Fixed unit = 1;
    for (int i = places; i < 9; ++i) unit *= 10;
    // Cut, never rounded up: the lowered maximum itself stays within the limit.
    decimal::Fixed cut = decimal::fromDouble(limit) / unit;
    for (int i = places; i < 4; ++i) cut *= 10;
    NumberRange r = *this;
    const Currency lowered = Currency::fromRaw(static_cast<std::int64_t>(cut));
    if (lowered < r.maximum) r.maximum = std::max(lowered, r.minimum);
    return r;
}

void setNumberBox(QWidget* box, const std::optional<NumberRange>& range)
{
    if (QLineEdit* le = lineEditOf(box)) NumberBoxes::instance().set(le, range);
}

std::optional<QString> numberInRange(const QString& text, const NumberRange& range)
{
    // A sign, the whole part plain or grouped by thousands, a point with the decimals.
    static const QRegularExpression shape(QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d*)(?:(\\.)(\\d*))?$"));
    const auto m = shape.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString whole = m.captured(2).remove(QLatin1Char(','));
    const QString decimals = m.captured(4);
    if (whole.isEmpty() && decimals.isEmpty()) return std::nullopt;
    if (range.whole && m.capturedLength(3) > 0) return std::nullopt;
    if (tooManyDecimals(decimals, range)) return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    if (outside(negative, whole, decimals, range, false)) return std::nullopt;
    QString plain = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!decimals.isEmpty()) plain += QLatin1Char('.') + decimals;
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    return negative && plain.contains(nonZero) ? QLatin1Char('-') + plain : plain;
}

bool typedNumberFits(const QString& text, const NumberRange& range)
{
    // The number the text begins with, as the windows read it; what follows it is left to the
    // box's key filter, except an exponent.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?)([\\d,]*)(?:(\\.)(\\d*))?([eE]?)"));
    const auto m = leading.match(text);
    const QString whole = m.captured(2).remove(QLatin1Char(','));
    const QString decimals = m.captured(4);
    if (whole.isEmpty() && decimals.isEmpty()) return true;
    if (m.capturedLength(5) > 0) return false;
    if (tooManyDecimals(decimals, range)) return false;
    // Its size only: a sign the range does not take is the window's to refuse, as before.
    NumberRange size = range;
    size.minimum = -range.maximum;
    return !outside(m.captured(1) == QLatin1String("-"), whole, decimals, size, true);
}

QString captionOf(QWidget* box)
{
    QWidget* control = controlOf(box);
    QString caption = control->property(kCaption).toString();
    if (caption.isEmpty() && box->property(kCaption).isValid()) caption = box->property(kCaption).toString();
    if (caption.isEmpty())
        if (QLineEdit* inner = lineEditOf(control); inner && inner != control) caption = inner->property(kCaption).toString();
    if (caption.isEmpty())
        for (const QLabel* label : control->window()->findChildren<QLabel*>())
            if (label->buddy() == control) {
                static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
                caption = label->text().remove(mnemonic);
                break;
            }
    if (caption.isEmpty()) caption = control->accessibleName();
    caption = caption.trimmed();
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char('.'))) caption = caption.chopped(1).trimmed();
    return caption.isEmpty() ? QStringLiteral("The value") : caption;
}

QString numberRefusal(const QString& caption, const NumberRange& range)
{
    return QStringLiteral("%1 must be a number from %2 to %3.").arg(caption, groupedNumber(range.minimum), groupedNumber(range.maximum));
}

void onKeyPress(QWidget* control, KeyPressHandler handler)
{
    Dispatcher::instance().setHandler(controlOf(control), std::move(handler));
}

void onKeyDown(QWidget* control, KeyDownHandler handler)
{
    Dispatcher::instance().setKeyDownHandler(controlOf(control), std::move(handler));
}

void onFormKeyPress(QWidget* window, KeyPressHandler handler)
{
    Dispatcher::instance().setFormHandler(window, std::move(handler));
}

void installEntryKeys(QWidget* window)
{
    Dispatcher::instance().addEntryWindow(window);
}

bool isCommandButton(const QWidget* control)
{
    return qobject_cast<const QAbstractButton*>(control) && !qobject_cast<const QCheckBox*>(control)
        && !qobject_cast<const QRadioButton*>(control);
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

// Key codes as the windows test them in KeyDown handlers (letters and digits are their upper-case
// characters, F1 is 112, the arrows 37 to 40, Enter 13, Esc 27, Delete 46, Insert 45).
int keyCodeOf(const QKeyEvent* e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

// Shift 1, Ctrl 2, Alt 4, as the KeyDown handlers read them.
int shiftOf(const QKeyEvent* e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

} // namespace ui
