#pragma once
// The health department's stock file: the figures of every active item that carries a health
// department drug code, and the XML file the hospital uploads.
#include "db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace doh {

// One row per active item with a DOHCode, numbered 1..n by code: Row, ct (the quotation mark
// the file puts around the row number), CompanyCode (the profile's DOHCompanyCode), DrugCode,
// itembrand, SellingPrice (the highest out-patient price among the item's stock rows),
// PurchasePrice (the net cost of the item's last posted delivery line up to the end date, else
// its average cost), transdate (the end date, yyyy-MM-dd), OnHand (the stock of every location
// at the end of the end date: on hand less the stock-card rows dated after it), DOHUserName and
// DOHPassword (the profile's upload account). The start date bounds nothing: the figures are
// those at the end.
db::Rows sp_Inv_ReportDOH_New(db::Connection& c, const QDate& StartDate, const QDate& EndDate);

// The file's bytes: the fixed header, one block of lines per row (at KORVU the brand instead of
// the user name and password), the closing line; CRLF after every line. Values trimmed, "&", "<",
// ">" and '"' escaped, characters beyond ASCII as "&#n;", NULL as an empty element, numbers with a
// point and no grouping.
QByteArray fileText(const db::Rows& rows, bool korvu);

// Writes the bytes to `path` through a temporary file beside it, readable by the owner only, that
// replaces the old file only once it is complete. False, with the cause, when it could not; the
// old file is then as it was.
bool writeFile(const QString& path, const QByteArray& bytes, QString& cause);

// Where the file goes: doh_d_bal.xml in the user's documents folder.
QString filePath();

} // namespace doh
