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

int nextDigitPart(const QList<Part>& parts, int part)
{
    for (int i = part + 1; i < parts.size(); ++i)
        if (parts[i].digits > 0) return i;
    return -1;
}

// The separators between a part and the next one that takes digits ("/" between month and day).
QString literalsBetween(const QList<Part>& parts, int from, int to)
{
    QString between;
    for (int i = from + 1; i < to; ++i) between += parts[i].token;
    return between;
}

int largestOf(const QDateTimeEdit* box, const Part& part)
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

// Where the keys of one spell of typing leave a box: the date it shows, the part the next digit
// goes into and that part's digits so far.
struct Reading {
    QDateTime date;
    int part = -1;
    QString typed;
    bool handedOn = false;     // the last digit filled a part and moved on to the next
    bool overflowed = false;   // digits went on after the last part was full
    int reached = -1;          // the furthest part a digit went into
    int failed = -1;           // the part a key could not be taken in; -1 when all were taken
    bool failedOnDigit = false;
    int taken = 0;             // keys taken before the one that failed
};

// The keys typed read from one part of the box on: digits fill the part and a full part (or one
// no further digit can make a value of) hands them on to the next; a separator closes the part
// (read as typed) and moves on, or, right after a part handed the digits on, only closes it. A digit
// that would make the box name no date, or only dates outside its range, fails the reading; so
// does a separator with no part after it. Leaving reads a part left half typed as typed.
class KeyReader {
public:
    KeyReader(const QDateTimeEdit* box, const QList<Part>& parts) : m_box(box), m_parts(parts) {}

    Reading read(const QDateTime& from, int start, const QString& keys, bool leaving) const
    {
        Reading r;
        r.date = from;
        r.part = start;
        bool lastFull = false;
        for (const QChar key : keys) {
            if (key.isDigit() ? !digit(r, key, lastFull) : !separator(r, key, lastFull)) {
                r.failed = r.part;
                r.failedOnDigit = key.isDigit();
                return r;
            }
            ++r.taken;
        }
        if (leaving && !close(r)) r.failed = r.part;
        return r;
    }

private:
    bool digit(Reading& r, QChar key, bool& lastFull) const
    {
        const Part& part = m_parts[r.part];
        if (lastFull) {
            r.overflowed = true;   // the last part starts again
            lastFull = false;
        }
        r.typed += key;
        r.reached = qMax(r.reached, r.part);
        const int value = r.typed.toInt();
        const int typed = int(r.typed.size());
        const bool full = typed >= part.digits || value * 10 > largestOf(m_box, part);
        if (!possible(r.date, part, r.typed, full)) return false;
        const auto date = withPart(r.date, part.token, value, part.digits, typed);
        if (date && inRange(m_box, *date)) r.date = *date;
        r.handedOn = false;
        if (full) {
            r.typed.clear();
            const int next = nextDigitPart(m_parts, r.part);
            if (next >= 0) {
                r.part = next;
                r.handedOn = true;
            } else {
                lastFull = true;
            }
        }
        return true;
    }

    bool separator(Reading& r, QChar key, bool& lastFull) const
    {
        if (r.handedOn && r.typed.isEmpty()) {
            int previous = r.part - 1;
            while (previous >= 0 && m_parts[previous].digits == 0) --previous;
            if (literalsBetween(m_parts, previous, r.part).contains(key)) {
                r.handedOn = false;
                return true;
            }
        }
        const int next = nextDigitPart(m_parts, r.part);
        if (next < 0 || !literalsBetween(m_parts, r.part, next).contains(key) || !close(r)) return false;
        r.part = next;
        r.handedOn = false;
        lastFull = false;
        return true;
    }

    // A part left half typed ("2" of a year) read as typed.
    bool close(Reading& r) const
    {
        if (r.typed.isEmpty()) return true;
        const Part& part = m_parts[r.part];
        const auto date = withPart(r.date, part.token, r.typed.toInt(), part.digits, int(r.typed.size()));
        if (!date || !inRange(m_box, *date)) return false;
        r.date = *date;
        r.typed.clear();
        return true;
    }

    // Whether the part typed so far, or some way of finishing it, names a date in the box's range.
    bool possible(const QDateTime& date, const Part& part, const QString& typed, bool full) const
    {
        const int count = int(typed.size());
        const int more = full ? 0 : part.digits - count;
        for (int extra = 0, ways = 1; extra <= more; ++extra, ways *= 10)
            for (int n = 0; n < ways; ++n) {
                const auto d = withPart(date, part.token, typed.toInt() * ways + n, part.digits, count + extra);
                if (d && inRange(m_box, *d)) return true;
            }
        return false;
    }

    const QDateTimeEdit* m_box;
    const QList<Part>& m_parts;
};

// A clerk's typing in a date box: the digits and separators typed since the caret was put into a
// part are read from that part on. When they cannot be read so (a month and its slash typed into
// the year: "12/15/2026"), or run on past the last part from a part before it, they are read as a
// whole date from the first part; leaving the box takes that reading only when its digits reached
// the part the typing began in or the date's last part. A digit neither reading can take is refused
// with the box's range and the box goes back to the date it held before the typing began, that
// part selected for another try.
class DateKeys {
public:
    // A digit, or a separator while digits are being typed; false leaves the key to the box.
    bool key(QDateTimeEdit* box, QLineEdit* edit, const QChar key)
    {
        const QList<Part> parts = partsOf(box);
        if (!continues(box, edit)) {
            if (!key.isDigit()) return false;
            const int position = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            m_start = partAt(parts, position);
            if (m_start < 0) return false;
            m_box = box;
            m_before = box->dateTime();
            m_keys.clear();
        } else if (!key.isDigit() && m_keys.isEmpty()) {
            return false;
        }
        m_keys += key;
        const Reading r = reading(box, parts, false);
        if (r.failed >= 0 && !r.failedOnDigit) {
            // A separator no reading takes ends the typing; the box has it.
            m_keys.chop(1);
            finish(box);
            return false;
        }
        if (r.failed >= 0) {
            refuse(box, edit, r.failed);
            return true;
        }
        box->setDateTime(r.date);
        select(box, edit, r.part);
        return true;
    }

    // Leaving the box, or a key that is neither a digit nor a separator, ends the typing: a part
    // left half typed is read as typed, and refused when the box would name no date in its range.
    // A date the program set meanwhile stands.
    void finish(QDateTimeEdit* box)
    {
        if (m_box != box) return;
        m_box = nullptr;
        auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (m_keys.isEmpty() || !edit || edit->text() != m_text) {
            m_keys.clear();
            return;
        }
        const Reading r = reading(box, partsOf(box), true);
        m_keys.clear();
        if (r.failed < 0) box->setDateTime(r.date);
        else refuse(box, edit, r.failed);
    }

private:
    Reading reading(const QDateTimeEdit* box, const QList<Part>& parts, bool leaving) const
    {
        const KeyReader reader(box, parts);
        const Reading own = reader.read(m_before, m_start, m_keys, leaving);
        const int first = nextDigitPart(parts, -1);
        int last = first;
        for (int next = first; next >= 0; next = nextDigitPart(parts, next)) last = next;
        // Digits that fill the last part and go on are that part typed again, unless the typing began
        // between the first and the last part, where they can only be a whole date.
        const bool ownFails = own.failed >= 0 || (own.overflowed && m_start != last);
        if (m_start == first || !ownFails) return own;
        // Leaving, the whole reading counts when its digits reached the part the typing began in or
        // the date's last part: "2" typed into the year is no month, "12/15" no year.
        int lastOfDate = -1;
        for (int i = 0; i < parts.size(); ++i)
            if (parts[i].digits > 0 && QStringLiteral("yMd").contains(parts[i].token.at(0))) lastOfDate = i;
        const Reading whole = reader.read(m_before, first, m_keys, leaving);
        if (whole.failed < 0 && (!leaving || whole.reached >= m_start || whole.reached >= lastOfDate)) return whole;
        if (own.failed < 0) return own;
        return whole.failed >= 0 && whole.taken > own.taken ? whole : own;
    }

    // Whether the box still shows what the last key left (no click, no other key since).
    bool continues(QDateTimeEdit* box, QLineEdit* edit) const
    {
        return m_box == box && edit->text() == m_text && edit->selectionStart() == m_selStart
               && edit->cursorPosition() == m_cursor;
    }

    void refuse(QDateTimeEdit* box, QLineEdit* edit, int part)
    {
        m_keys.clear();
        m_start = part;
        box->setDateTime(m_before);
        select(box, edit, part);
        const QString format = QStringLiteral("MM/dd/yyyy");
        MsgBox(QStringLiteral("%1 must be a date from %2 to %3.")
                   .arg(captionOf(box), box->minimumDate().toString(format), box->maximumDate().toString(format)),
               Buttons::OK, Icon::Exclamation);
        remember(edit);
    }

    void select(const QDateTimeEdit* box, QLineEdit* edit, int part)
    {
        const QList<Part> parts = partsOf(box);
        if (part >= 0 && part < parts.size()) edit->setSelection(parts[part].start, parts[part].length);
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
    int m_start = -1;
    QString m_keys;   // the digits and separators typed since the typing began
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
            const bool isSeparator = key->text().size() == 1 && key->text().at(0).isPrint()
                                     && !key->text().at(0).isLetterOrNumber();
            if ((isDigit || isSeparator) && edit && !box->isReadOnly() && m_keys.key(box, edit, key->text().at(0)))
                return true;
            m_keys.finish(box);
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::FocusIn
            && type != QEvent::FocusOut)
            return false;
        QDateTimeEdit* box = dateBoxOf(obj);
        if (!box) return false;
        if (type == QEvent::FocusOut || type == QEvent::MouseButtonPress) {
            m_keys.finish(box);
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
    DateKeys m_keys;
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
