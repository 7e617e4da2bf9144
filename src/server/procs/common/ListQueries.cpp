/*
 * Runs the queries behind the selection lists and the pending-document lists. Transaction types,
 * card types and kits are selected as a Name and KeyID pair, which keyedRows folds into a single
 * text column through keyedListText; locations and users go back as the query returns them.
 * Requests and returns share one query builder, which adds conditions and their parameters side by
 * side according to the filters given.
 */
#include "server/procs/common/ListQueries.h"

namespace {
// The NULL test is needed because NOT Status = 'I' is itself NULL for a missing status, and the
// row would drop out; no status counts as active.
const QString kActive = QStringLiteral("(Status IS NULL OR NOT Status = 'I')");

// Rebuilds rows of (name, key) as one column of keyed texts.
db::Rows keyedRows(const db::Rows& rows, const QString& column)
{
    // One list of column names is built here and shared by all the rows.
    auto names = std::make_shared<const QStringList>(QStringList{column});
    db::Rows out;
    out.reserve(rows.size());
    for (const db::Row& r : rows)
        out.append(db::Row(names, QVariantList{keyedListText(r.text(QStringLiteral("Name")), r.text(QStringLiteral("KeyID")))}));
    return out;
}
} // namespace

QString keyedListText(const QString& name, const QString& key)
{
    // The key field is exactly ten characters wide, so a reader can cut it off the end and trim
    // it: key "7" becomes nine blanks and "7". The `true` cuts a longer key to its first ten
    // characters, which keeps the width but loses the rest of the key.
    return name + QString(100, QLatin1Char(' ')) + key.trimmed().rightJustified(10, QLatin1Char(' '), true);
}

db::Rows sp_Inv_UserLocation(db::Connection& c, const QString& userId)
{
    return c.rows(QStringLiteral("SELECT A.Location, A.LocationID FROM tbInvLocation A "
                                 "INNER JOIN tbInvUserLocation B ON A.LocationID = B.LocationID "
                                 "WHERE B.UserID = :u AND (A.Status IS NULL OR NOT A.Status = 'I') "
                                 "ORDER BY A.Location"),
                  {{QStringLiteral("u"), userId.trimmed()}});
}

db::Rows sp_Inv_PUTypeList_TransactionOnly(db::Connection& c, std::optional<bool> isAuto)
{
    QString sql = QStringLiteral("SELECT COALESCE(PU_Name, '') AS Name, %1 AS KeyID FROM tbinvPUType WHERE Active = 1")
                      .arg(c.dialect().castText(QStringLiteral("PU_ID")));
    // An unset isAuto and an explicit false act alike: both list every active type, not just the
    // non-automatic ones.
    if (isAuto.value_or(false)) sql += QStringLiteral(" AND IsAuto = 1");
    sql += QStringLiteral(" ORDER BY PU_ID");
    return keyedRows(c.rows(sql), QStringLiteral("TransType"));
}

db::Rows sp_Inv_LoadCardType(db::Connection& c)
{
    return keyedRows(c.rows(QStringLiteral("SELECT COALESCE(CardTypeName, '') AS Name, %1 AS KeyID FROM tbPharmaCardType "
                                           "WHERE %2 ORDER BY CardTypeName")
                                .arg(c.dialect().castText(QStringLiteral("CardTypeID")), kActive)),
                     QStringLiteral("CardType"));
}

db::Rows sp_Inv_LoadKit(db::Connection& c)
{
    // Active holds a letter code here, with NULL counting as active, unlike the numeric Active = 1
    // of tbinvPUType.
    return keyedRows(c.rows(QStringLiteral("SELECT COALESCE(Kit, '') AS Name, KitID AS KeyID FROM tbInvKit "
                                           "WHERE (Active IS NULL OR NOT Active = 'I') ORDER BY Kit")),
                     QStringLiteral("Kit"));
}

db::Rows sp_Inv_ListUser(db::Connection& c, const QString& search)
{
    // Each part is coalesced because joining a NULL with || makes the whole name NULL. The same
    // expression is shown and searched, so text typed as "last, first" matches across the comma.
    const QString name = QStringLiteral("COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') || ' ' || COALESCE(MiddleName, '')");
    return c.rows(QStringLiteral("SELECT EmployeeId AS UserID, %1 AS Name FROM PASSWORD.tbPasswordMain "
                                 "WHERE %2 OR %3 ORDER BY LastName, FirstName, EmployeeId")
                      .arg(name, c.dialect().likeNoCase(QStringLiteral("EmployeeId"), QStringLiteral(":s")),
                           c.dialect().likeNoCase(name, QStringLiteral(":s"))),
                  {{QStringLiteral("s"), db::likeContains(search.trimmed())}});
}

namespace {
db::Rows pendingRequests(db::Connection& c, bool returns, const QString& documentNumber, const QString& userId,
                         const QString& search, const QString& location)
{
    // A document can have several request rows; grouping by its number makes them one, and MAX
    // picks a value for each remaining column separately. The left joins keep requests whose
    // location has no master row. A NULL isReturn counts as a request, not a return.
    QString sql = QStringLiteral(
        "SELECT R.DocumentNumber, MAX(T.Location) AS TargetLocation, MAX(S.Location) AS SourceLocation, "
        "MAX(R.TransDate) AS TransDate, MAX(R.RequestedBy) AS RequestedBy "
        "FROM tbInvWithdrawRequest R "
        "LEFT JOIN tbInvLocation T ON T.LocationID = R.TargetLocationID "
        "LEFT JOIN tbInvLocation S ON S.LocationID = R.LocationID "
        "WHERE (R.Status IS NULL OR R.Status = '') AND COALESCE(R.isReturn, 0) = :ret");
    db::Params p{{QStringLiteral("ret"), returns ? 1 : 0}};
    // This condition applies whatever the other filters are, so naming a location the user does
    // not hold gives an empty list rather than that location's requests.
    sql += QStringLiteral(" AND R.TargetLocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = :u)");
    p.insert(QStringLiteral("u"), userId.trimmed());
    const QString source = location.trimmed();
    // Blank and "%" both mean no location filter.
    if (!source.isEmpty() && source != QLatin1String("%")) {
        sql += QStringLiteral(" AND R.TargetLocationID = :loc");
        p.insert(QStringLiteral("loc"), source);
    }
    // The document number must match exactly, and "%" has no special meaning here, unlike in the
    // location and search filters.
    if (!documentNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND R.DocumentNumber = :doc");
        p.insert(QStringLiteral("doc"), documentNumber.trimmed());
    }
    const QString s = search.trimmed();
    if (!s.isEmpty() && s != QLatin1String("%")) {
        sql += QStringLiteral(" AND ") + c.dialect().likeNoCase(QStringLiteral("R.DocumentNumber"), QStringLiteral(":s"));
        p.insert(QStringLiteral("s"), db::likeContains(s));
    }
    sql += QStringLiteral(" GROUP BY R.DocumentNumber ORDER BY MAX(R.TransDate), R.DocumentNumber");
    return c.rows(sql, p);
}
} // namespace

db::Rows sp_Inv_ListofWithdrawalRequest(db::Connection& c, const QString& documentNumber, const QString& userId,
                                        const QString& search, const QString& location)
{
    return pendingRequests(c, false, documentNumber, userId, search, location);
}

db::Rows sp_Inv_ListofWithdrawalReturn(db::Connection& c, const QString& documentNumber, const QString& userId,
                                       const QString& search)
{
    // The empty location adds no filter, so returns for all of the user's locations are listed.
    return pendingRequests(c, true, documentNumber, userId, search, QString());
}
