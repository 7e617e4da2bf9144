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

// The date and time a text names when it is a whole date in the box's format ("12/1/2026" or a
// year of three digits is a part still being typed).
std::optional<QDateTime> wholeDate(const QDateTimeEdit* box, const QString& text)
{
    const QLocale locale = box->locale();
    const QDateTime date = locale.toDateTime(text, box->displayFormat());
    if (!date.isValid() || locale.toString(date, box->displayFormat()) != text) return std::nullopt;
    return date;
}

bool inRange(const QDateTimeEdit* box, const QDateTime& date)
{
    return date >= box->minimumDateTime() && date <= box->maximumDateTime();
}

// Whether a digit typed makes the box's text name only dates outside its range: the text itself
// when it is a whole date, else every way of finishing the part typed (up to three more digits)
// that gives a date. The box drops such a digit unsaid and later reads the part typed so far
// ("1" of a "16" past the latest day) as a date nobody meant.
bool onlyOutOfRange(QDateTimeEdit* box, const QString& digit)
{
    auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit) return false;
    QString text = edit->text();
    int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (edit->hasSelectedText()) text.remove(at, int(edit->selectedText().size()));
    text.insert(at, digit);
    at += int(digit.size());
    if (const auto date = wholeDate(box, text)) return !inRange(box, *date);
    bool anyDate = false;
    for (int more = 1, count = 10; more <= 3; ++more, count *= 10)
        for (int n = 0; n < count; ++n) {
            const auto date = wholeDate(box, QString(text).insert(at, QStringLiteral("%1").arg(n, more, 10, QLatin1Char('0'))));
            if (!date) continue;
            if (inRange(box, *date)) return false;
            anyDate = true;
        }
    return anyDate;
}

// Such a digit is refused with the box's range, and the box shows again the date it holds.
bool refusedOutOfRange(QDateTimeEdit* box, QKeyEvent* key)
{
    if (box->isReadOnly() || key->text().isEmpty() || !key->text().at(0).isDigit()) return false;
    if (!onlyOutOfRange(box, key->text())) return false;
    const QString format = QStringLiteral("MM/dd/yyyy");
    // The part typed so far goes; the part stays selected for the next try.
    const QDateTimeEdit::Section part = box->currentSection();
    box->setDateTime(box->dateTime());
    if (part != QDateTimeEdit::NoSection) box->setSelectedSection(part);
    MsgBox(QStringLiteral("%1 must be a date from %2 to %3.")
               .arg(captionOf(box), box->minimumDate().toString(format), box->maximumDate().toString(format)),
           Buttons::OK, Icon::Exclamation);
    return true;
}

class DateTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress) {
            auto* box = qobject_cast<QDateTimeEdit*>(obj);
            return box && refusedOutOfRange(box, static_cast<QKeyEvent*>(event));
        }
        if (type != QEvent::MouseButtonRelease && type != QEvent::FocusIn) return false;
        QDateTimeEdit* box = dateBoxOf(obj);
        if (!box) return false;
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
