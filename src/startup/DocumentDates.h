#pragma once
// The dates a document may carry: from 1 January 1990 to one year after the server's date. A
// slip of the keys (1900, 2204) or the extremes a date box allows are refused before a save
// writes them, with a message naming the box.
#include <QDate>
#include <QString>

class QDateTimeEdit;

namespace modInventory {

QDate EarliestDocumentDate();
// A year after the program-wide server date (the workstation's date before the server was asked).
QDate LatestDocumentDate();
bool IsDocumentDate(const QDate& date);
// "<caption> must be a date from 01/01/1990 to <the latest date>."
QString DocumentDateRefusal(const QString& caption);

// Whether the box holds a document date. When not: the refusal (the box named by `caption`, else by
// its caption property or the label whose buddy it is), the box goes back to the date it held when the clerk entered it (today's, when that
// one is out of range too), so a refused date never stays for the next entry, and takes the focus.
bool CheckDocumentDate(QDateTimeEdit* box, const QString& caption = QString());

} // namespace modInventory
