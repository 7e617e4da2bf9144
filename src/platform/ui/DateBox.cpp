#include "ui/DateBox.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace ui {

namespace {

constexpr const char* kOnEntry = "inv_dateOnEntry";

QDateTimeEdit* dateBoxOf(QObject* o)
{
    if (auto* box = qobject_cast<QDateTimeEdit*>(o)) return box;
    if (qobject_cast<QLineEdit*>(o)) return qobject_cast<QDateTimeEdit*>(o->parent());
    return nullptr;
}

class DateTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        const QEvent::Type type = event->type();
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
