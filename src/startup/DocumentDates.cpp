/*
 * Keeps document dates inside a window that starts at a fixed day and ends a year after today.
 * CheckDocumentDate ties the parts together: it tests the box, reports the refusal, then restores
 * a usable date.
 */
#include "startup/DocumentDates.h"

#include "startup/modInventory.h"
#include "ui/DateBox.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QDateTimeEdit>

namespace modInventory {

namespace {

QDate serverToday()
{
    return gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
}

} // namespace

QDate EarliestDocumentDate()
{
    return QDate(1990, 1, 1);
}

QDate LatestDocumentDate()
{
    return serverToday().addYears(1);
}

bool IsDocumentDate(const QDate& date)
{
    return date.isValid() && date >= EarliestDocumentDate() && date <= LatestDocumentDate();
}

QString DocumentDateRefusal(const QString& caption)
{
    const QString format = QStringLiteral("MM/dd/yyyy");
    return QStringLiteral("%1 must be a date from %2 to %3.")
        .arg(caption, EarliestDocumentDate().toString(format), LatestDocumentDate().toString(format));
}

bool CheckDocumentDate(QDateTimeEdit* box, const QString& caption)
{
    if (IsDocumentDate(box->date())) return true;
    ui::MsgBox(DocumentDateRefusal(caption.isEmpty() ? ui::captionOf(box) : caption), ui::Buttons::OK, ui::Icon::Exclamation);
    const QDateTime before = ui::dateOnEntry(box);
    // The entry date is tested as well, since it may itself be out of range; the fallback takes
    // today's date but keeps the entry's time of day.
    box->setDateTime(IsDocumentDate(before.date()) ? before : QDateTime(serverToday(), before.time()));
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace modInventory
