/*
 * Lists purchase orders and moves an order on by posting, deletion or closing. The five register
 * lists share one column set and one query builder, listHeaders, which adds conditions by view and
 * filter. The three writes follow one path: lock the header through sp_Inv_LockPOHeader, judge the
 * state it returns, repeat the condition in the statement that changes the header, and touch
 * further rows only after that statement took effect. They need the caller's open transaction,
 * since the lock throws without one. The remaining procedures only read.
 */
#include "server/procs/purchasing/PORegisterProcs.h"

#include "server/procs/purchasing/POSaveProcs.h"

#include <cmath>
#include <map>

namespace {

// Picks the conditions listHeaders adds: All adds none of its own, and SearchUnprocessed combines
// those of Search and Unprocessed.
enum class View { All, Unprocessed, ReOrder, Search, SearchUnprocessed };

// The inner join on the user's locations is what limits the lists to that user, so it must stay an
// inner join. Location and supplier are left joins, which keeps an order whose location or
// supplier row is gone, with an empty name. The text ends in a space because listHeaders appends
// WHERE or ORDER BY directly.
const QString kColumns = QStringLiteral(
    "SELECT '' AS Icon, H.RecordNumber AS Recordnumber, COALESCE(L.Location, '') AS Location, COALESCE(S.SupplierName, '') AS SupplierName, "
    "COALESCE(H.PONumber, '') AS PONumber, H.OrderDate AS TransDate, COALESCE(H.TotalCost, 0) AS TotalCost, "
    "COALESCE(H.SupplierID, '') AS SupplierID, COALESCE(H.RIVNumber, '') AS RIVNumber, "
    "SUBSTR(COALESCE(H.Remarks, ''), 1, 500) AS Remarks, COALESCE(H.OrderStatus, '') AS OrderStatus, "
    "COALESCE(H.LocationID, '') AS LocationID "
    "FROM tbInvPOHeader H "
    "INNER JOIN tbInvUserLocation UL ON UL.LocationID = H.LocationID AND UL.UserID = :u "
    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
    "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID ");

db::Rows listHeaders(db::Connection& c, const POListFilter& f, View view)
{
    const db::Dialect& d = c.dialect();
    db::Params p{{QStringLiteral("u"), f.employeeId.trimmed()}};
    QStringList where;
    // All four levels ticked (every site but one) need no condition.
    if (!(f.levels[0] && f.levels[1] && f.levels[2] && f.levels[3])) {
        // An unticked level is bound as -1, so the statement keeps four placeholders whatever is
        // ticked: PO and APR alone give 1, -1, 3, -1. With nothing ticked all four are -1 and no
        // order of levels 1 to 4 is listed.
        for (int i = 0; i < 4; ++i) p.insert(QStringLiteral("l%1").arg(i + 1), f.levels[i] ? i + 1 : -1);
        where << QStringLiteral("COALESCE(H.POLevelID, 1) IN (:l1, :l2, :l3, :l4)");
    }
    if (view == View::Unprocessed || view == View::SearchUnprocessed) where << QStringLiteral("H.OrderStatus = 'U'");
    // EXISTS lists an order once however many back-ordered lines it has. sp_Inv_TieRePOLine fills
    // RePONumber, so the order leaves this view when its last back-ordered line is tied to a new
    // order.
    if (view == View::ReOrder)
        where << QStringLiteral("H.isPosted = 1 AND EXISTS (SELECT 1 FROM tbInvPODetails D WHERE D.RecordNumber = H.RecordNumber "
                                "AND D.OrderStatus = 'B' AND COALESCE(D.RePONumber, 0) = 0)");
    if (view == View::Search || view == View::SearchUnprocessed) {
        const QString text = f.search.trimmed();
        p.insert(QStringLiteral("like"), db::likeContains(text));
        if (f.searchType == 1) {
            where << d.likeNoCase(QStringLiteral("S.SupplierName"), QStringLiteral(":like"));
        } else {
            // Bound in this branch alone, as the supplier search has no :s in its statement. The
            // outer parentheses hold the OR together; without them it would escape the level and
            // status conditions joined by AND.
            p.insert(QStringLiteral("s"), text);
            where << QStringLiteral("(UPPER(TRIM(H.PONumber)) = UPPER(TRIM(:s)) OR H.RecordNumber IN ("
                                    "SELECT D.RecordNumber FROM tbInvPODetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                    "WHERE D.ItemID = :s OR %1))")
                         .arg(d.likeNoCase(QStringLiteral("M.ItemName"), QStringLiteral(":like")));
        }
    }
    QString sql = kColumns;
    if (!where.isEmpty()) sql += QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    sql += QStringLiteral("ORDER BY H.OrderDate DESC, H.RecordNumber DESC");
    // Every order of the user's sites: on SQLite stepped on the handle, where the driver's own
    // conversion of each text to UTF-16 cost a fifth of the register's list.
    return c.rowsOnHandle(sql, p);
}

} // namespace

db::Rows sp_Inv_ListPOHeader(db::Connection& c, const POListFilter& f) { return listHeaders(c, f, View::All); }
db::Rows sp_Inv_ListPOHeaderUnProcessed(db::Connection& c, const POListFilter& f) { return listHeaders(c, f, View::Unprocessed); }
db::Rows sp_Inv_ListforRePO(db::Connection& c, const POListFilter& f) { return listHeaders(c, f, View::ReOrder); }
db::Rows sp_Inv_ListPOHeader_Search(db::Connection& c, const POListFilter& f) { return listHeaders(c, f, View::Search); }
db::Rows sp_Inv_SearchPOHeader_UnProcessedPO(db::Connection& c, const POListFilter& f)
{
    return listHeaders(c, f, View::SearchUnprocessed);
}

namespace {
// The request orders whose lines the order carries are processed.
void UpdateROStatus(db::Connection& c, qint64 RecordNumber)
{
    // Matches on document number and item together, so other items of the same request order keep
    // their status. The TRIM test keeps lines without a request order from matching request rows
    // whose number is blank.
    c.exec(QStringLiteral("UPDATE tbInvRequestOrder SET status = 'P' WHERE EXISTS (SELECT 1 FROM tbInvPODetails D "
                          "WHERE D.RecordNumber = :r AND D.RONumber = tbInvRequestOrder.DocumentNumber "
                          "AND D.ItemID = tbInvRequestOrder.ItemID AND TRIM(D.RONumber) <> '')"),
           {{QStringLiteral("r"), RecordNumber}});
}

// The order's number copied onto every line of the order.
void FixPODetails(db::Connection& c, qint64 RecordNumber, const QString& PONumber)
{
    // Overwrites whatever number a line carried, including the placeholder NEW that
    // sp_Inv_RepairPOLineNumbers looks for.
    c.exec(QStringLiteral("UPDATE tbInvPODetails SET PONumber = :n WHERE RecordNumber = :r"),
           {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("n"), PONumber}});
}
} // namespace

POPostResult sp_Inv_PostPO(db::Connection& c, qint64 recordNumber)
{
    const db::Params r{{QStringLiteral("r"), recordNumber}};
    // Decided under the order's row lock, which an entry window's save takes too: a save that
    // started first ends before this reads, one that starts later finds the order posted.
    const auto header = sp_Inv_LockPOHeader(c, recordNumber);
    if (!header) return POPostResult::Missing;
    // The number is tested before the posted state, so an order without a number gives BlankNumber
    // even if it is already posted. A null number arrives here as empty text.
    const QString number = header->PONumber.trimmed();
    if (number.isEmpty()) return POPostResult::BlankNumber;
    // The edit count rises, so a window still editing the order saves nothing over it.
    if (header->isPosted
        || c.exec(QStringLiteral("UPDATE tbInvPOHeader SET isPosted = 1, EditCount = EditCount + 1 "
                                 "WHERE RecordNumber = :r AND COALESCE(isPosted, 0) <> 1"),
                  r)
               == 0)
        return POPostResult::AlreadyPosted;
    // Reached only when the update above changed the header, so a refused posting leaves request
    // orders and lines as they were.
    UpdateROStatus(c, recordNumber);
    FixPODetails(c, recordNumber, number);
    return POPostResult::Posted;
}

PODeleteResult sp_Inv_DeletePO(db::Connection& c, qint64 recordNumber)
{
    const db::Params r{{QStringLiteral("r"), recordNumber}};
    const auto header = sp_Inv_LockPOHeader(c, recordNumber);
    if (!header) return PODeleteResult::Missing;
    // Only an unposted, unprocessed order goes, checked again by the delete itself.
    if (header->isPosted || header->OrderStatus != QLatin1String("U")
        || c.exec(QStringLiteral("DELETE FROM tbInvPOHeader WHERE RecordNumber = :r AND OrderStatus = 'U' AND COALESCE(isPosted, 0) <> 1"), r)
               == 0)
        return PODeleteResult::Processed;
    // The header goes first because its delete carries the status check; lines and free goods
    // follow only once that has succeeded, so a refusal leaves the order whole.
    c.exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = :r"), r);
    c.exec(QStringLiteral("DELETE FROM tbInvPOFree WHERE PORecordNumber = :r"), r);
    return PODeleteResult::Deleted;
}

// Changes the header alone; the lines keep their own status. A missing order also gives false. The
// raised edit count makes an edited save from an earlier loaded window match no row.
bool sp_Inv_ClosePO(db::Connection& c, qint64 recordNumber, const QString& userId)
{
    const auto header = sp_Inv_LockPOHeader(c, recordNumber);
    if (!header || header->OrderStatus != QLatin1String("B")) return false;
    return c.exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P', killUserID = :u, EditCount = EditCount + 1 "
                                 "WHERE RecordNumber = :r AND OrderStatus = 'B'"),
                  {{QStringLiteral("r"), recordNumber}, {QStringLiteral("u"), userId}})
           > 0;
}

bool sp_Inv_IsPOPosted(db::Connection& c, qint64 recordNumber)
{
    // Counting makes a missing order read as not posted instead of as an error.
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE RecordNumber = :r AND isPosted = 1"),
                   {{QStringLiteral("r"), recordNumber}})
               .toInt()
           > 0;
}

std::optional<qint64> sp_Inv_FindPONumber(db::Connection& c, const QString& poNumber)
{
    // Ordering by record number makes the answer stable when several orders share a number: the
    // lowest record wins.
    const QVariant v = c.value(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader WHERE UPPER(TRIM(PONumber)) = UPPER(TRIM(:p)) "
                                              "ORDER BY RecordNumber LIMIT 1"),
                               {{QStringLiteral("p"), poNumber}});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

QString poRunNumberText(double n)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives 0.3. From 1e15 upwards
    // the result turns to exponent form, such as 1e+15.
    return QString::number(n, 'g', 15);
}

std::vector<std::pair<qint64, qint64>> sp_Inv_POsNumberedFromTo(db::Connection& c, double first, double last)
{
    std::map<qint64, qint64> found;
    // Written as a negation so that a NaN bound ends here too, as every comparison with NaN is
    // false.
    if (!(first <= last)) return {};
    // The numbers are texts: read once, those that are a number of the run kept.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT PONumber, RecordNumber FROM tbInvPOHeader WHERE PONumber IS NOT NULL "
                                                  "ORDER BY RecordNumber"))) {
        const QString text = r.text(QStringLiteral("PONumber")).trimmed();
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < first || value > last) continue;
        // Finds the nearest whole step from first, then rebuilds the number from it. With first
        // 10.5, the text 12.5 gives step 2 and 12.5 again, so it is kept; the text 12 also rounds
        // to step 2, but 12.5 is not 12 and it is dropped.
        const double step = std::round(value - first);
        const double n = first + step;
        // The limit on step keeps the cast to qint64 in range. Comparing texts drops other
        // spellings of a number: 0012 reads as 12 but is not written so.
        if (step >= 9.0e18 || n > last || poRunNumberText(n) != text) continue;
        // emplace leaves an existing key alone, and the rows come by record number, so the lowest
        // record of a repeated number stays. The map also yields the steps in ascending order.
        found.emplace(qint64(step), r.int64(QStringLiteral("RecordNumber")));
    }
    return {found.begin(), found.end()};
}

db::Rows sp_Inv_GetPOWithoutRR(db::Connection& c)
{
    // Both the report headers and the report lines are searched, since either can name the order.
    // COALESCE on the status keeps orders whose status is null, which NOT IN alone would drop.
    return c.rows(QStringLiteral(
        "SELECT H.RecordNumber, COALESCE(L.Location, '') AS Location, COALESCE(S.SupplierName, '') AS SupplierName, "
        "COALESCE(H.PONumber, '') AS PONumber, H.OrderDate AS TransDate, COALESCE(H.Remarks, '') AS Remarks, "
        "COALESCE(H.OrderStatus, '') AS OrderStatus, COALESCE(H.isPosted, 0) AS isPosted "
        "FROM tbInvPOHeader H "
        "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
        "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
        "WHERE COALESCE(H.OrderStatus, '') NOT IN ('C', 'K') "
        "AND NOT EXISTS (SELECT 1 FROM tbInvRRHeader R WHERE R.PORecordNumber = H.RecordNumber) "
        "AND NOT EXISTS (SELECT 1 FROM tbInvRRDetails R WHERE R.PORecordNumber = H.RecordNumber) "
        "ORDER BY H.OrderDate DESC, H.RecordNumber DESC"));
}
