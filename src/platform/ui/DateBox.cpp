#include "ui/DateBox.h"

#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <optional>

namespace ui {

namespace {

constexpr const char* kOnEntry = "inv_dateOnEntry";

QDateTimeEdit* dateBoxOf(QObject* o)
{
    if (auto* box = qobject_cast<QDateTimeEdit*>(o)) return box;
    if (qobject_cast<QLineEdit*>(o)) return qobject_cast<QDateTimeEdit*>(o->parent());
    return nullptr;
}

bool inRange(const QDateTimeEdit* box, const QDateTime& date)
{
    return date >= box->minimumDateTime() && date <= box->maximumDateTime();
}

// One part of a box's display format: a run of one format letter, or the text between them.
struct Part {
    QString token;   // "MM", "dd", "yyyy", "hh" ... or a literal
    int start = 0;   // where its text begins in the box's text
    int length = 0;
    int digits = 0;  // how many digits it takes; 0 for a literal, a name or AM/PM
    bool literal = false;
};

// The box's text cut into the parts of its format ("12/15/2026" into 12, /, 15, /, 2026).
QList<Part> partsOf(const QDateTimeEdit* box)
{
    const QString format = box->displayFormat();
    const QLocale locale = box->locale();
    const QDateTime shown = box->dateTime();
    QList<Part> parts;
    int at = 0;
    for (int i = 0; i < format.size();) {
        Part part;
        const QChar c = format.at(i);
        int j = i + 1;
        if (c == QLatin1Char('\'')) {
            while (j < format.size() && format.at(j) != QLatin1Char('\'')) ++j;
            part.token = format.mid(i + 1, j - i - 1);
            ++j;
            part.length = int(part.token.size());
            part.literal = true;
        } else if (QStringLiteral("dMyhHmszAaPpt").contains(c)) {
            while (j < format.size() && format.at(j) == c) ++j;
            part.token = format.mid(i, j - i);
            const int n = j - i;
            if (c == QLatin1Char('y')) part.digits = n >= 4 ? 4 : 2;
            else if (c == QLatin1Char('z')) part.digits = 3;
            else if ((c == QLatin1Char('d') || c == QLatin1Char('M')) && n > 2) part.digits = 0;   // a name
            else if (QStringLiteral("dMhHms").contains(c)) part.digits = 2;
            part.length = int(locale.toString(shown, part.token).size());
        } else {
            while (j < format.size() && !QStringLiteral("dMyhHmszAaPpt'").contains(format.at(j))) ++j;
            part.token = format.mid(i, j - i);
            part.length = int(part.token.size());
            part.literal = true;
        }
        part.start = at;
        at += part.length;
        parts.append(part);
        i = j;
    }
    return parts;
}

// The part typing starts in: the one under the selection or the caret (a caret between two parts
// belongs to the one it ends), or the next part that takes digits.
int partAt(const QList<Part>& parts, int position)
{
    int found = -1;
    for (int i = 0; i < parts.size(); ++i)
        if (position >= parts[i].start && position < parts[i].start + parts[i].length) { found = i; break; }
    if (found < 0 || parts[found].digits == 0)
        for (int i = 0; i < parts.size(); ++i)
            if (parts[i].digits > 0 && parts[i].start + parts[i].length == position) return i;
    if (found < 0) found = int(parts.size()) - 1;
    for (int i = found; i < parts.size(); ++i)
        if (parts[i].digits > 0) return i;
    return -1;
}

// The date a box names with one part set to a value; none when no date has it (a 13th month, the
// 30th of February). Changing the month or the year keeps the day within the month, as the box
// does itself.
std::optional<QDateTime> withPart(const QDateTime& from, const QString& token, int value, int digits, int typedDigits)
{
    QDate d = from.date();
    QTime t = from.time();
    int year = d.year(), month = d.month(), day = d.day();
    int hour = t.hour(), minute = t.minute(), second = t.second(), msec = t.msec();
    const QChar c = token.at(0);
    const bool twelveHours = c == QLatin1Char('h');
    if (c == QLatin1Char('y')) year = digits == 2 && typedDigits == 2 ? year - year % 100 + value : value;
    else if (c == QLatin1Char('M')) month = value;
    else if (c == QLatin1Char('d')) day = value;
    else if (c == QLatin1Char('H')) hour = value;
    else if (twelveHours) {
        if (value < 1 || value > 12) return std::nullopt;
        hour = value % 12 + (hour >= 12 ? 12 : 0);
    } else if (c == QLatin1Char('m')) minute = value;
    else if (c == QLatin1Char('s')) second = value;
    else if (c == QLatin1Char('z')) msec = value;
    if (month < 1 || month > 12 || year < 1) return std::nullopt;
    if (c != QLatin1Char('d')) day = qMin(day, QDate(year, month, 1).daysInMonth());
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QDateTime result = from;
    result.setDate(date);
    result.setTime(time);
    return result;
}

// A clerk's digits in a date box: they fill the part under the caret or selection, and a part
// full (or one no further digit can make a value of) hands the digits on to the next part, so
// "12012026" typed anywhere in the month gives 12/01/2026. A part that would name no date, or
// only dates outside the box's range, is refused with the range and the box goes back to the
// date it held before the digits began, that part selected for another try.
class DigitTyping {
public:
    bool digit(QDateTimeEdit* box, QLineEdit* edit, const QChar digit)
    {
        const QList<Part> parts = partsOf(box);
        if (!continues(box, edit)) {
            const int position = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            m_part = partAt(parts, position);
            if (m_part < 0) return false;
            m_box = box;
            m_before = box->dateTime();
            m_typed.clear();
        }
        m_handedOn = false;
        if (m_part < 0 || m_part >= parts.size()) return false;
        const Part& part = parts[m_part];
        m_typed += digit;
        const int value = m_typed.toInt();
        const auto date = withPart(box->dateTime(), part.token, value, part.digits, int(m_typed.size()));
        const bool full = int(m_typed.size()) >= part.digits || !canGrow(box, part, value);
        if (!possible(box, part, full)) {
            refuse(box, edit);
            return true;
        }
        if (date && inRange(box, *date)) box->setDateTime(*date);
        if (full) {
            m_typed.clear();
            for (int i = m_part + 1; i < parts.size(); ++i)
                if (parts[i].digits > 0) { m_part = i; m_handedOn = true; break; }
        }
        select(edit, partsOf(box));
        return true;
    }

    // A separator typed right after a full part handed the digits on ("12" then "/" of 12/01/2026)
    // closes that part: the caret already stands in the next one, and the box's own move would
    // carry the day's digits into the year.
    bool separator(QDateTimeEdit* box, QLineEdit* edit, const QString& text)
    {
        if (!m_handedOn || !m_typed.isEmpty() || text.size() != 1 || !text.at(0).isPrint()
            || text.at(0).isLetterOrNumber() || !continues(box, edit))
            return false;
        const QList<Part> parts = partsOf(box);
        if (m_part <= 0 || m_part >= parts.size()) return false;
        QString between;
        for (int i = m_part - 1; i >= 0 && parts[i].literal; --i) between.prepend(parts[i].token);
        if (!between.contains(text)) return false;
        m_handedOn = false;
        return true;
    }

    // Leaving the box, or a key other than a digit, ends the digits: a part left half typed ("2"
    // of a year) is read as typed, and refused when it names no date in range.
    void finish(QDateTimeEdit* box)
    {
        if (m_box != box || m_typed.isEmpty()) {
            if (m_box == box) m_box = nullptr;
            return;
        }
        const QList<Part> parts = partsOf(box);
        auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (m_part >= 0 && m_part < parts.size() && edit) {
            const Part& part = parts[m_part];
            const auto date = withPart(box->dateTime(), part.token, m_typed.toInt(), part.digits, int(m_typed.size()));
            if (!date || !inRange(box, *date)) {
                refuse(box, edit);
                m_box = nullptr;
                return;
            }
            box->setDateTime(*date);
        }
        m_box = nullptr;
        m_typed.clear();
    }

private:
    // Whether the box still shows what the last digit left (no click, no other key since).
    bool continues(QDateTimeEdit* box, QLineEdit* edit) const
    {
        return m_box == box && edit->text() == m_text && edit->selectionStart() == m_selStart
               && edit->cursorPosition() == m_cursor;
    }

    static int largest(const QDateTimeEdit* box, const Part& part)
    {
        switch (part.token.at(0).unicode()) {
        case 'M': return 12;
        case 'd': return 31;
        case 'h': return 12;
        case 'H': return 23;
        case 'm':
        case 's': return 59;
        case 'z': return 999;
        default: return part.digits == 4 ? box->maximumDate().year() : 99;
        }
    }

    bool canGrow(const QDateTimeEdit* box, const Part& part, int value) const
    {
        return value * 10 <= largest(box, part);
    }

    // Whether the part typed so far, or some way of finishing it, names a date in the box's range.
    bool possible(const QDateTimeEdit* box, const Part& part, bool full) const
    {
        const int typed = int(m_typed.size());
        const int more = full ? 0 : part.digits - typed;
        for (int extra = 0, count = 1; extra <= more; ++extra, count *= 10)
            for (int n = 0; n < count; ++n) {
                const int value = m_typed.toInt() * count + n;
                const auto date = withPart(box->dateTime(), part.token, value, part.digits, typed + extra);
                if (date && inRange(box, *date)) return true;
            }
        return false;
    }

    void refuse(QDateTimeEdit* box, QLineEdit* edit)
    {
        m_typed.clear();
        box->setDateTime(m_before);
        select(edit, partsOf(box));
        const QString format = QStringLiteral("MM/dd/yyyy");
        MsgBox(QStringLiteral("%1 must be a date from %2 to %3.")
                   .arg(captionOf(box), box->minimumDate().toString(format), box->maximumDate().toString(format)),
               Buttons::OK, Icon::Exclamation);
        remember(edit);
    }

    void select(QLineEdit* edit, const QList<Part>& parts)
    {
        if (m_part >= 0 && m_part < parts.size()) edit->setSelection(parts[m_part].start, parts[m_part].length);
        remember(edit);
    }

    void remember(QLineEdit* edit)
    {
        m_text = edit->text();
        m_selStart = edit->selectionStart();
        m_cursor = edit->cursorPosition();
    }

    QPointer<QDateTimeEdit> m_box;
    QDateTime m_before;
    int m_part = -1;
    bool m_handedOn = false;   // the last digit filled a part and moved on to the next
    QString m_typed;
    QString m_text;
    int m_selStart = -1;
    int m_cursor = -1;
};

class DateTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress) {
            auto* box = qobject_cast<QDateTimeEdit*>(obj);
            if (!box) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
            const bool isDigit = !key->text().isEmpty() && key->text().at(0).isDigit()
                                 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (isDigit && edit && !box->isReadOnly()) return m_digits.digit(box, edit, key->text().at(0));
            if (edit && !box->isReadOnly() && m_digits.separator(box, edit, key->text())) return true;
            m_digits.finish(box);
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::FocusIn
            && type != QEvent::FocusOut)
            return false;
        QDateTimeEdit* box = dateBoxOf(obj);
        if (!box) return false;
        if (type == QEvent::FocusOut || type == QEvent::MouseButtonPress) {
            m_digits.finish(box);
            return false;
        }
        if (type == QEvent::FocusIn) {
            box->setProperty(kOnEntry, box->dateTime());
            return false;
        }
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || box->isReadOnly()) return false;
        // After the box has placed the cursor: the part under it, unless the mouse chose a text.
        QPointer<QDateTimeEdit> target(box);
        QMetaObject::invokeMethod(box, [target] {
            if (!target) return;
            auto* edit = target->findChild<QLineEdit*>();
            if (edit && edit->hasSelectedText()) return;
            const QDateTimeEdit::Section part = target->currentSection();
            if (part != QDateTimeEdit::NoSection) target->setSelectedSection(part);
        }, Qt::QueuedConnection);
        return false;
    }

private:
    DigitTyping m_digits;
};

} // namespace

void installDateTyping()
{
    static DateTyping* filter = [] {
        auto* f = new DateTyping(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
}

QDateTime dateOnEntry(const QDateTimeEdit* box)
{
    const QVariant v = box->property(kOnEntry);
    return v.isValid() ? v.toDateTime() : box->dateTime();
}

} // namespace ui
