#include "server/procs/mainwindow/AlertQueries.h"

namespace {

constexpr int kExpiryAlertDays = 90;
const QString kNoExpiry = QStringLiteral("1900-01-01");

bool exists(db::Connection& c, const QString& subquery, const db::Params& params)
{
    return db::toFlag(c.value(QStringLiteral("SELECT CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END").arg(subquery), params));
}

// SQLite: the last day of the expiring-stock window as an expression of the server's today, the
// day sp_Inv_ExpiryAlertLimit gives ("yyyy-MM-dd", the text a bound date becomes).
QString sqliteLimit(db::Connection& c)
{
    return QStringLiteral("date(%1, '+%2 days')").arg(c.dialect().today()).arg(kExpiryAlertDays);
}

} // namespace

bool sp_Inv_CheckRIVRequests(db::Connection& c)
{
    return exists(c, QStringLiteral("SELECT 1 FROM tbInvRIVHeader WHERE orderStatus = :s"), {{QStringLiteral("s"), QStringLiteral("P")}});
}

bool sp_Inv_checkForOrder(db::Connection& c, const QString& userId)
{
    // The condition is written as the index ixInventBelowMinimum is, so both planners seek in it:
    // a poll reads only the rows below their minimum.
    return exists(c,
                  QStringLiteral("SELECT 1 FROM tbInvUserLocation U "
                                 "INNER JOIN tbInvent A ON A.LocationID = U.LocationID "
                                 "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                 "WHERE U.UserID = :u AND A.MinStockLevel > 0 AND COALESCE(A.OnHand, 0) - A.MinStockLevel < 0 "
                                 "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL)"),
                  {{QStringLiteral("u"), userId.trimmed()}});
}

bool sp_Inv_ExpiryAlert(db::Connection& c, const QString& userId)
{
    // The fixed codes are written into the statement. On PostgreSQL the last day of the window is
    // bound, read from the server's clock first: it then keeps one plan for the kept statement and
    // seeks the lines of the window by their expiry date at every poll (with the date written as
    // an expression of the server's clock it plans each poll afresh, which costs more than the
    // poll). SQLite plans every statement as it prepares it: there the last day is worked out in
    // the statement itself, as sp_Inv_ExpiryAlertLimit works it out, and a poll is one statement.
    const bool sqlite = c.dialect().isSQLite();
    db::Params params{{QStringLiteral("u"), userId.trimmed()}};
    if (!sqlite) params.insert(QStringLiteral("limit"), sp_Inv_ExpiryAlertLimit(c));
    return exists(c,
                  QStringLiteral("SELECT 1 FROM tbInvUserLocation U "
                                 "INNER JOIN tbInvRRHeader H ON H.LocationID = U.LocationID "
                                 "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                                 "INNER JOIN tbInvent I ON I.LocationID = H.LocationID AND I.ItemID = D.ItemID "
                                 "WHERE U.UserID = :u AND H.SummaryCode = 'PU' AND H.Status = 'P' "
                                 "AND D.ExpirationDate > '%1' AND D.ExpirationDate <= %2 AND I.OnHand > 0")
                      .arg(kNoExpiry, sqlite ? sqliteLimit(c) : QStringLiteral(":limit")),
                  params);
}

QDate sp_Inv_ExpiryAlertLimit(db::Connection& c)
{
    return db::toDate(c.value(QStringLiteral("SELECT %1").arg(c.dialect().today()))).addDays(kExpiryAlertDays);
}
