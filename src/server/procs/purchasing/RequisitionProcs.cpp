/*
 * Stores, reads, lists, posts and deletes requisitions, kept as a tbInvRIVHeader row and its
 * tbInvRIVDetails lines. An edit, a posting and a deletion each match only a header that is still
 * U and has the edit count the caller loaded, and each raises that count, so of two windows that
 * loaded the same state the second writes nothing. Header and lines are saved by separate calls,
 * and the line procedures test neither status nor count. Posting can also merge the lines per item
 * and mark their request orders as taken; deleting keeps the lines and can set request orders
 * free. No transaction is opened here, so steps that belong together depend on the caller's.
 */
#include "server/procs/purchasing/RequisitionProcs.h"

#include "db/Bulk.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/purchasing/RequestOrderProcs.h"

#include <QHash>
#include <QMetaType>

namespace {

// A status that is NULL or empty reads as U.
const QString kStatus = QStringLiteral("COALESCE(NULLIF(H.orderStatus, ''), 'U')");

// An ID left empty is stored as none.
QVariant textOrNull(const std::optional<QString>& v)
{
    // Absent and blank both end as NULL. The null is given a text type, so it is still bound as a
    // text value.
    return v && !v->trimmed().isEmpty() ? QVariant(v->trimmed()) : QVariant(QMetaType::fromType<QString>());
}

QVariant dateOrNull(const QDate& d)
{
    // An invalid date, which is also what an unset QDate is, becomes NULL.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

QVariant numberOrNull(const std::optional<double>& v)
{
    // Only an absent number becomes NULL; a 0 is a real value and is stored as 0.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant textOrNullWhenEmpty(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s.trimmed());
}

// The optional header columns of the sites that have them, with their parameter names.
struct OptionalColumn {
    // Column and parameter names are pasted into the SQL text, so they are fixed literals; just
    // the value is bound.
    const char* column;
    const char* param;
    QVariant value;
};

QList<OptionalColumn> optionalColumns(const RIVHeaderValues& h)
{
    // Two kinds of "nothing" are kept apart. An unset optional leaves its column out of the
    // statement, so an edit keeps what is stored and a site without the column is never asked for
    // it. An optional that is set but blank names the column and writes NULL, which clears it.
    QList<OptionalColumn> out;
    if (h.SupplierID) out << OptionalColumn{"SupplierID", "supplier", textOrNull(h.SupplierID)};
    if (h.DueDate) out << OptionalColumn{"DueDate", "due", dateOrNull(*h.DueDate)};
    if (h.ReqLocID) out << OptionalColumn{"ReqLocID", "reqloc", textOrNull(h.ReqLocID)};
    if (h.SectionHeadID) out << OptionalColumn{"SectionHeadID", "sectionhead", textOrNull(h.SectionHeadID)};
    if (h.ReviewedBy) out << OptionalColumn{"ReviewedBy", "reviewer", textOrNull(h.ReviewedBy)};
    return out;
}

db::Params headerParams(const RIVHeaderValues& h)
{
    // Serves both the INSERT and the UPDATE, so these names must match the placeholders in both. A
    // null QString would be bound as NULL; Purpose is turned into an empty text instead.
    db::Params p{{QStringLiteral("date"), dateOrNull(h.RIVDate)},
                 {QStringLiteral("location"), h.LocationID.trimmed()},
                 {QStringLiteral("purpose"), h.Purpose.isNull() ? QStringLiteral("") : h.Purpose},
                 {QStringLiteral("requisitioner"), h.Requisitioner.trimmed()},
                 {QStringLiteral("user"), h.UserID.trimmed()},
                 {QStringLiteral("ep"), h.isEP ? 1 : 0}};
    for (const OptionalColumn& o : optionalColumns(h)) p.insert(QLatin1String(o.param), o.value);
    // Bound under the same test by which both writers add :approve to their text. The three tests
    // have to stay alike, or a placeholder and its value would no longer pair up.
    if (!h.Approve.trimmed().isEmpty()) p.insert(QStringLiteral("approve"), h.Approve.trimmed());
    return p;
}

QString statusOf(db::Connection& c, int RecordNumber)
{
    // A record that does not exist gives an empty text, which equals neither U nor P.
    return c.value(QStringLiteral("SELECT %1 FROM tbInvRIVHeader H WHERE H.RecordNumber = :r").arg(kStatus),
                   {{QStringLiteral("r"), RecordNumber}})
        .toString();
}

// Whether the requisition is posted: read when a guarded post or delete wrote nothing, to say
// which of the two happened on another workstation.
bool checkRIVifPosted(db::Connection& c, int RecordNumber)
{
    return statusOf(c, RecordNumber) == QLatin1String("P");
}

// The rows with one more column, made by `value` from each row, at `position`.
db::Rows withColumn(const db::Rows& rows, int position, const QString& name, const std::function<QVariant(const db::Row&)>& value)
{
    // The column names are taken from the first row, so an empty result goes back as it came,
    // without the new column.
    if (rows.isEmpty()) return rows;
    QStringList names = rows.first().names();
    names.insert(position, name);
    // The new rows share this one list of names. Name and value go in at the same position, or the
    // later columns would read each other's values.
    const auto shared = std::make_shared<const QStringList>(names);
    db::Rows out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        QVariantList values = r.values();
        // `value` gets the row as it was before the insertion, so it can look up the original
        // columns by name.
        values.insert(position, value(r));
        out.append(db::Row(shared, values));
    }
    return out;
}

// The parts of a list text written "A ,B" or "A, B", without blanks and repeats, in order.
void addListParts(QStringList& into, const QString& list)
{
    // With "12" already collected, the text "12 ,15" splits into "12 " and "15"; after trimming,
    // the first is a repeat and just 15 is added. This reads back the " ,"-joined lists that
    // sp_Inv_ConsolidateRO writes.
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        if (!p.isEmpty() && !into.contains(p)) into << p;
    }
}

} // namespace

NewRIV sp_Inv_SaveRIVHeader_New(db::Connection& c, const RIVHeaderValues& h)
{
    NewRIV out;
    // The record number is the internal key that lines refer to; the requisition number drawn
    // below is a separate, printed one.
    out.RecordNumber = int(c.nextKey(QStringLiteral("tbInvRIVHeader"), QStringLiteral("RecordNumber")));
    // A number some older document already carries is passed over: one number, one requisition.
    for (;;) {
        // The loop ends at the first number no header carries, so it relies on each draw giving
        // another number. Deleted requisitions count as carrying theirs, since the check does not
        // look at the status.
        out.RIVNumber = QString::number(server::nextDocumentNumber(c, server::DocKind::Requisition));
        if (!c.value(QStringLiteral("SELECT 1 FROM tbInvRIVHeader WHERE RIVNumber = :n"), {{QStringLiteral("n"), out.RIVNumber}}).isValid())
            break;
    }
    // Columns and values are two parallel lists, and whatever is added to one must be added to the
    // other at the same place. A new requisition starts with status U and edit count 0, the state
    // the later guarded updates look for.
    QStringList columns{QStringLiteral("RecordNumber"), QStringLiteral("RIVNumber"), QStringLiteral("RIVDate"), QStringLiteral("LocationID"),
                        QStringLiteral("Purpose"), QStringLiteral("Requisitioner"), QStringLiteral("PreparedBy"), QStringLiteral("userid"),
                        QStringLiteral("orderStatus"), QStringLiteral("isEP"), QStringLiteral("EditCount")};
    // userid: the user who made it, until a Delete writes the one who deleted it.
    QStringList values{QStringLiteral(":record"), QStringLiteral(":number"), QStringLiteral(":date"), QStringLiteral(":location"),
                       QStringLiteral(":purpose"), QStringLiteral(":requisitioner"), QStringLiteral(":user"), QStringLiteral(":user"), QStringLiteral("'U'"),
                       QStringLiteral(":ep"), QStringLiteral("0")};
    for (const OptionalColumn& o : optionalColumns(h)) {
        columns << QLatin1String(o.column);
        values << QLatin1Char(':') + QLatin1String(o.param);
    }
    // Approver and approval time are written together or not at all. Without an approver both
    // columns are left out of the INSERT.
    if (!h.Approve.trimmed().isEmpty()) {
        columns << QStringLiteral("Approvedby") << QStringLiteral("ApprovedDate");
        values << QStringLiteral(":approve") << c.dialect().now();
    }
    db::Params p = headerParams(h);
    p.insert(QStringLiteral("record"), out.RecordNumber);
    p.insert(QStringLiteral("number"), out.RIVNumber);
    c.exec(QStringLiteral("INSERT INTO tbInvRIVHeader (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
           p);
    return out;
}

bool sp_Inv_SaveEditRIVHeader_New(db::Connection& c, int RecordNumber, const RIVHeaderValues& h, int EditCount)
{
    // Status, preparer, userid and the requisition's number are not in the list, so an edit leaves
    // them alone. Raising the edit count here is what makes a second window's save of the same
    // loaded state fail.
    QStringList sets{QStringLiteral("RIVDate = :date"), QStringLiteral("LocationID = :location"), QStringLiteral("Purpose = :purpose"),
                     QStringLiteral("Requisitioner = :requisitioner"), QStringLiteral("isEP = :ep"),
                     QStringLiteral("EditCount = EditCount + 1")};
    for (const OptionalColumn& o : optionalColumns(h)) sets << QStringLiteral("%1 = :%2").arg(QLatin1String(o.column), QLatin1String(o.param));
    // A blank approver does not clear a stored approval; it just leaves both columns untouched.
    if (!h.Approve.trimmed().isEmpty())
        sets << QStringLiteral("Approvedby = :approve") << QStringLiteral("ApprovedDate = %1").arg(c.dialect().now());
    db::Params p = headerParams(h);
    // The one who made it stays its preparer: the signatories window may have named another.
    p.remove(QStringLiteral("user"));
    p.insert(QStringLiteral("record"), RecordNumber);
    p.insert(QStringLiteral("count"), EditCount);
    // With a loaded count of 3, a save elsewhere has made it 4, the WHERE matches no row and the
    // result is false. The same answer comes for a requisition that is posted, deleted or gone.
    return c.exec(QStringLiteral("UPDATE tbInvRIVHeader SET %1 WHERE RecordNumber = :record AND EditCount = :count "
                                 "AND COALESCE(NULLIF(orderStatus, ''), 'U') = 'U'")
                      .arg(sets.join(QStringLiteral(", "))),
                  p) == 1;
}

void sp_Inv_DeleteRIVDetails(db::Connection& c, int RecordNumber)
{
    // Saving lines only adds rows, so a changed requisition needs this call first or its old lines
    // would remain beside the new ones. Nothing here checks that the header is still open: the
    // caller has to have had true from sp_Inv_SaveEditRIVHeader_New.
    c.exec(QStringLiteral("DELETE FROM tbInvRIVDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), RecordNumber}});
}

void sp_Inv_SaveRIVDetails(db::Connection& c, int RecordNumber, const QList<RIVLineValues>& lines)
{
    // Each row lists its values in the order of the column names passed to insertRows below; the
    // two have to be changed together. A generic line stores its item code as GLCode too, whatever
    // GLCode it carries. An unknown last delivery date is stored as 1 January 1900, not as NULL,
    // so readers must expect that date.
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (const RIVLineValues& l : lines)
        rows << QVariantList{RecordNumber,
                             l.ItemID.trimmed(),
                             l.OnHand,
                             l.Qty,
                             l.UOM.isValid() && !l.UOM.isNull() ? l.UOM : QVariant(QMetaType::fromType<int>()),
                             l.AMC,
                             l.LastDeliveryDate.isValid() ? l.LastDeliveryDate : QDate(1900, 1, 1),
                             l.LastDeliveryQty,
                             moneyValue(l.UnitCost),
                             moneyValue(l.UnitCost1),
                             moneyValue(l.UnitCost2),
                             moneyValue(l.UnitCost3),
                             l.Generic ? 1 : 0,
                             l.Description.isNull() ? QStringLiteral("") : l.Description,
                             l.Generic ? QVariant(l.ItemID.trimmed())
                                       : (l.GLCode.isValid() ? l.GLCode : QVariant(QMetaType::fromType<QString>())),
                             l.DT,
                             l.SSL,
                             l.Packing,
                             l.Remarks.isNull() ? QStringLiteral("") : l.Remarks,
                             numberOrNull(l.StockUsed),
                             numberOrNull(l.Interval),
                             numberOrNull(l.Consumption),
                             numberOrNull(l.ReOrder),
                             textOrNullWhenEmpty(l.DocNum),
                             textOrNullWhenEmpty(l.TLocID),
                             l.VatInclusive.isValid() ? l.VatInclusive : QVariant(QMetaType::fromType<QString>())};
    // SequenceNumber is not among the columns, so its value is left to the table. The reading and
    // the consolidation sort by it to get the lines back in the order saved.
    c.insertRows(QStringLiteral("tbInvRIVDetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("OnHand"), QStringLiteral("Qty"), QStringLiteral("UOM"),
                  QStringLiteral("AMC"), QStringLiteral("LastDeliveryDate"), QStringLiteral("LastDeliveryQty"), QStringLiteral("UnitCost"),
                  QStringLiteral("UnitCost1"), QStringLiteral("UnitCost2"), QStringLiteral("UnitCost3"), QStringLiteral("bitGeneric"),
                  QStringLiteral("GenericName"), QStringLiteral("GLCode"), QStringLiteral("DT"), QStringLiteral("SSL"), QStringLiteral("Packing"),
                  QStringLiteral("Remarks"), QStringLiteral("StockUsed"), QStringLiteral("Interval"), QStringLiteral("Consumption"),
                  QStringLiteral("ReOrder"), QStringLiteral("DocNum"), QStringLiteral("TLocID"), QStringLiteral("VatInclusive")},
                 rows);
}

void sp_Inv_SaveRIVDetails(db::Connection& c, int RecordNumber, const RIVLineValues& line)
{
    // Adds one line to those already stored; it replaces nothing.
    sp_Inv_SaveRIVDetails(c, RecordNumber, QList<RIVLineValues>{line});
}

std::optional<db::Row> sp_Inv_SearchRIVHeader(db::Connection& c, int RecordNumber)
{
    // Approved has three values, all drawn from Approvedby: empty gives NULL (still pending), D
    // gives 0 (disapproved), any other code gives 1. The LEFT JOINs keep the header when a
    // location or supplier is not found. Deleted requisitions are returned as well, so the caller
    // must look at orderStatus.
    return c.row(QStringLiteral(
                     "SELECT H.RIVNumber AS \"RIV #\", H.RIVDate AS \"RIV Date\", H.LocationID, L.Location, H.Purpose, "
                     "H.Requisitioner AS RequisitionerID, H.isEP AS EP, "
                     "CASE WHEN COALESCE(H.Approvedby, '') = '' THEN NULL WHEN H.Approvedby = 'D' THEN 0 ELSE 1 END AS Approved, "
                     "H.SupplierID, S.SupplierName AS Supplier, H.DueDate, H.ReqLocID, R.Location AS ReqLocation, "
                     "H.SectionHeadID AS SHID, H.ReviewedBy AS ReviewedID, %1 AS orderStatus, H.EditCount "
                     "FROM tbInvRIVHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                     "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                     "LEFT JOIN tbInvLocation R ON R.LocationID = H.ReqLocID "
                     "WHERE H.RecordNumber = :r")
                     .arg(kStatus),
                 {{QStringLiteral("r"), RecordNumber}});
}

db::Rows sp_Inv_SearchRIVDetails(db::Connection& c, int RecordNumber)
{
    // The description saved with the line wins; when it is empty, item name and description from
    // tbInvMaster are joined with a blank, and TRIM removes the blank if one of them is empty.
    return c.rows(QStringLiteral(
                      "SELECT D.ItemID, D.OnHand AS BOH, D.Qty, D.UOM, U.UnitOfMeasure AS UOMName, D.AMC, D.LastDeliveryDate AS DDate, "
                      "D.LastDeliveryQty AS dQty, D.UnitCost, D.UnitCost1, D.UnitCost2, D.UnitCost3, COALESCE(D.bitGeneric, 0) AS Generic, "
                      "COALESCE(NULLIF(D.GenericName, ''), TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, ''))) AS Description, "
                      "D.DT, D.SSL, D.Packing, D.Remarks, D.StockUsed, D.Interval, D.Consumption, D.ReOrder, D.DocNum AS Docnum, "
                      "D.TLocID AS tlocid, D.GLCode, D.VatInclusive "
                      "FROM tbInvRIVDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                      "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = D.UOM "
                      "WHERE D.RecordNumber = :r ORDER BY D.SequenceNumber"),
                  {{QStringLiteral("r"), RecordNumber}});
}

db::Rows sp_Inv_ListRIVHeader(db::Connection& c, const RIVListRequest& r)
{
    const db::Dialect& d = c.dialect();
    // This condition is used again for the extra columns below, where the joins differ, so it may
    // refer to no outer table but H. It limits the list to the locations assigned to the user; a
    // user with none gets an empty list.
    QString where = QStringLiteral("H.LocationID IN (SELECT UL.LocationID FROM tbInvUserLocation UL WHERE UL.UserID = :u) "
                                   "AND COALESCE(H.orderStatus, '') <> 'D'");
    db::Params p{{QStringLiteral("u"), r.userId.trimmed()}};
    if (r.scope == RIVListRequest::Scope::Unprocessed) where += QStringLiteral(" AND %1 IN ('U', 'P')").arg(kStatus);
    // Approvedby holds either an approver's code or the mark D, so "approved" has to shut out both
    // the empty text and D.
    switch (r.approval) {
    case RIVListRequest::Approval::Approved: where += QStringLiteral(" AND COALESCE(H.Approvedby, '') NOT IN ('', 'D')"); break;
    case RIVListRequest::Approval::Pending: where += QStringLiteral(" AND COALESCE(H.Approvedby, '') = ''"); break;
    case RIVListRequest::Approval::Disapproved: where += QStringLiteral(" AND H.Approvedby = 'D'"); break;
    case RIVListRequest::Approval::Any: break;
    }
    // An absent search adds no condition, while one that is set is used as it stands, blanks
    // included.
    if (r.search) {
        where += QStringLiteral(" AND ") + d.likeNoCase(QStringLiteral("H.RIVNumber"), QStringLiteral(":s"));
        p.insert(QStringLiteral("s"), db::likeContains(*r.search));
    }
    QString order;
    switch (r.order) {
    case RIVListRequest::Order::Date: order = QStringLiteral("H.RIVDate DESC, H.RecordNumber DESC"); break;
    // The number is stored as text, where "999" would sort above "1000". Comparing the length
    // first puts the longer, and so larger, number on top.
    case RIVListRequest::Order::Number: order = QStringLiteral("LENGTH(H.RIVNumber) DESC, H.RIVNumber DESC, H.RecordNumber DESC"); break;
    case RIVListRequest::Order::Department: order = QStringLiteral("L.Location, H.RIVDate DESC, H.RecordNumber DESC"); break;
    }
    // The two order subqueries sort alike by record number, so number and date come from the same,
    // latest order. The cost is summed from the lines, with a missing quantity or cost counted as
    // 0. If no employee matches the requisitioner's code, or the name found is blank, the code
    // itself is shown. EditFlag is A just for requisitions with status U.
    db::Rows rows = c.rows(
        QStringLiteral(
            "SELECT H.RecordNumber AS \"Rec. #\", L.Location AS \"Requesting Dept.\", H.RIVNumber AS \"P.R #\", %1 AS \"P.R Date\", "
            "(SELECT P.PONumber FROM tbInvPOHeader P WHERE P.RIVNumber = H.RIVNumber ORDER BY P.RecordNumber DESC LIMIT 1) AS \"P.O #\", "
            "(SELECT %2 FROM tbInvPOHeader P WHERE P.RIVNumber = H.RIVNumber ORDER BY P.RecordNumber DESC LIMIT 1) AS \"P.O Date\", "
            "COALESCE((SELECT SUM(CAST(COALESCE(D.Qty, 0) AS NUMERIC) * COALESCE(D.UnitCost, 0)) FROM tbInvRIVDetails D "
            "WHERE D.RecordNumber = H.RecordNumber), 0) AS \"Total Cost\", "
            "COALESCE(NULLIF(TRIM(COALESCE(E.FirstName, '') || ' ' || COALESCE(E.LastName, '')), ''), H.Requisitioner) AS Requisitioner, "
            "H.LocationID, %3 AS Status, CASE WHEN %3 = 'U' THEN 'A' ELSE '' END AS \"EditFlag\", H.EditCount AS \"EditCount\" "
            "FROM tbInvRIVHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
            "LEFT JOIN PASSWORD.tbPasswordMain E ON UPPER(E.EmployeeId) = UPPER(TRIM(H.Requisitioner)) "
            "WHERE %4 ORDER BY %5")
            .arg(d.dateOnly(QStringLiteral("H.RIVDate")), d.dateOnly(QStringLiteral("P.OrderDate")), kStatus, where, order),
        p);
    // The extra columns need at least one row, as both withColumn and the supplier position below
    // read the first one.
    if (rows.isEmpty()) return rows;

    // The lists of the extra columns, per requisition, from one statement each.
    auto listsOf = [&](const QString& select, const QString& joins, const QString& value, const QString& separator) {
        // The statement repeats the list's own condition and parameters, so it covers the same
        // requisitions without one query for each row. GROUP BY folds equal values of a
        // requisition into one. The argument `select` goes into the ORDER BY: it sets the sequence
        // of the parts, not what is selected.
        QHash<int, QStringList> lists;
        for (const db::Row& x : c.rows(QStringLiteral("SELECT D.RecordNumber, %1 AS V FROM tbInvRIVDetails D "
                                                      "INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber %2 "
                                                      "WHERE %3 AND COALESCE(%4, '') <> '' GROUP BY D.RecordNumber, %4 "
                                                      "ORDER BY D.RecordNumber, %5")
                                           .arg(value, joins, where, value, select),
                                       p))
            addListParts(lists[x.integer(QStringLiteral("RecordNumber"))], x.text(QStringLiteral("V")));
        QHash<int, QString> joined;
        for (auto it = lists.cbegin(); it != lists.cend(); ++it) joined.insert(it.key(), it.value().join(separator));
        return joined;
    };
    if (r.requestOrderColumn) {
        // Sorting by the smallest SequenceNumber lists the request orders in the order in which
        // the lines first name them.
        const QHash<int, QString> numbers =
            listsOf(QStringLiteral("MIN(D.SequenceNumber)"), QString(), QStringLiteral("D.DocNum"), QStringLiteral(", "));
        // Position 6 is right after the order date and before "Total Cost", counted from 0 in the
        // SELECT above; a column added ahead of it there moves this place. A requisition without
        // numbers gets an empty text.
        rows = withColumn(rows, 6, QStringLiteral("RO Number"),
                          [&](const db::Row& x) { return QVariant(numbers.value(x.integer(QStringLiteral("Rec. #")))); });
    }
    if (r.supplierColumn) {
        const QHash<int, QString> suppliers =
            listsOf(QStringLiteral("S.SupplierName"),
                    QStringLiteral("INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID INNER JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID"),
                    QStringLiteral("S.SupplierName"), QStringLiteral("; "));
        // One before the end puts the column between EditFlag and EditCount. The place is counted
        // from the row itself because the request order column may or may not have been added
        // before.
        rows = withColumn(rows, rows.first().count() - 1, QStringLiteral("Supplier(s)"),
                          [&](const db::Row& x) { return QVariant(suppliers.value(x.integer(QStringLiteral("Rec. #")))); });
    }
    return rows;
}

RIVChange sp_Inv_PostRIV(db::Connection& c, int RecordNumber, int EditCount, bool consolidate)
{
    // Status and edit count are tested in the statement that changes them, so of two workstations
    // posting at once one gets the row and the other gets n = 0.
    const int n = c.exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'P', EditCount = EditCount + 1 "
                                        "WHERE RecordNumber = :r AND EditCount = :e AND COALESCE(NULLIF(orderStatus, ''), 'U') = 'U'"),
                         {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("e"), EditCount}});
    // Nothing written means posted elsewhere, or else edited, deleted or gone; a second read tells
    // the first case from the rest.
    if (n != 1) return checkRIVifPosted(c, RecordNumber) ? RIVChange::AlreadyPosted : RIVChange::Changed;
    // Runs after the status has changed, so that only the workstation that won the posting merges
    // the lines. A failure in here leaves the header marked P unless the caller's transaction is
    // rolled back.
    if (consolidate) sp_Inv_ConsolidateRO(c, RecordNumber);
    return RIVChange::Done;
}

RIVChange sp_Inv_DeleteRIV(db::Connection& c, int RecordNumber, int EditCount, const QString& userId, bool resetRequestOrders)
{
    // Marks the header and leaves the lines in place; sp_Inv_ResetRequestOrders below needs them
    // to find the request orders. A posted requisition does not match and stays as it is.
    const int n = c.exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'D', userid = :u, EditCount = EditCount + 1 "
                                        "WHERE RecordNumber = :r AND EditCount = :e AND COALESCE(NULLIF(orderStatus, ''), 'U') = 'U'"),
                         {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("e"), EditCount}, {QStringLiteral("u"), userId.trimmed()}});
    if (n != 1) return checkRIVifPosted(c, RecordNumber) ? RIVChange::AlreadyPosted : RIVChange::Changed;
    if (resetRequestOrders) sp_Inv_ResetRequestOrders(c, RecordNumber);
    return RIVChange::Done;
}

void sp_Inv_ConsolidateRO(db::Connection& c, int RecordNumber)
{
    // The order of the steps matters: the merged rows are built in a side table, the request
    // orders are listed and marked from the original lines, and only then are those lines
    // replaced. The originals are the last place where each line still names a single request
    // order.
    const db::Params r{{QStringLiteral("r"), RecordNumber}};
    // Clears what an earlier posting of the same requisition left, which would otherwise come back
    // as extra lines.
    c.exec(QStringLiteral("DELETE FROM tbInvRIVDetails_Consolidated WHERE RecordNumber = :r"), r);
    // One row per item: quantities are added, the other columns take the largest value. Lines of 4
    // at 12.00 and 6 at 12.50 become one line of 10 at 12.50. Docnum and TLocID start as NULL and
    // are filled in below for items that came from request orders.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRIVDetails_Consolidated (RecordNumber, ItemID, onhand, Qty, UOM, AMC, LastDeliveryDate, "
               "LastDeliveryQty, unitcost, bitGeneric, GenericName, GLCode, DT, SSL, SequenceNumber, Packing, UnitCost1, UnitCost2, "
               "UnitCost3, Remarks, VatInclusive, Docnum, TLocID) "
               "SELECT RecordNumber, ItemID, MAX(OnHand), SUM(Qty), MAX(UOM), MAX(AMC), MAX(LastDeliveryDate), MAX(LastDeliveryQty), "
               "MAX(UnitCost), MAX(CAST(bitGeneric AS INTEGER)), MAX(GenericName), MAX(COALESCE(GLCode, '')), MAX(DT), MAX(SSL), "
               "MAX(SequenceNumber), MAX(Packing), MAX(UnitCost1), MAX(UnitCost2), MAX(UnitCost3), MAX(Remarks), "
               "MAX(COALESCE(VatInclusive, '')), NULL, NULL "
               "FROM tbInvRIVDetails WHERE RecordNumber = :r GROUP BY RecordNumber, ItemID"),
           r);
    // The request orders of each item, listed in the order of its lines; positions of the two
    // lists match, line by line.
    struct Lists {
        QStringList numbers, targets;
    };
    QHash<QString, Lists> lists;
    // Keeps the items in the order first met, which a QHash does not.
    QStringList items;
    for (const db::Row& l : c.rows(QStringLiteral("SELECT ItemID, DocNum, TLocID FROM tbInvRIVDetails WHERE RecordNumber = :r "
                                                  "ORDER BY SequenceNumber"),
                                   r)) {
        // Lines typed in without a request order are passed over, so an item with no other lines
        // keeps NULL in both columns.
        if (l.isNull(QStringLiteral("DocNum")) || l.text(QStringLiteral("DocNum")).isEmpty()) continue;
        const QString item = l.text(QStringLiteral("ItemID"));
        if (!lists.contains(item)) items << item;
        lists[item].numbers << l.text(QStringLiteral("DocNum"));
        lists[item].targets << l.text(QStringLiteral("TLocID"));
    }
    QList<QVariantList> numbered;
    numbered.reserve(items.size());
    for (const QString& item : items)
        numbered << QVariantList{RecordNumber, item, lists[item].numbers.join(QStringLiteral(" ,")), lists[item].targets.join(QStringLiteral(" ,"))};
    db::updateRows(c, QStringLiteral("tbInvRIVDetails_Consolidated"), {QStringLiteral("RecordNumber"), QStringLiteral("ItemID")},
                   {QStringLiteral("Docnum"), QStringLiteral("TLocID")}, numbered);
    // Each request order takes the quantity of all the lines made from it.
    const QString match = QStringLiteral(
        "FROM tbInvRIVDetails B WHERE B.RecordNumber = :r AND B.DocNum = tbInvRequestOrder.DocumentNumber "
        "AND B.ItemID = tbInvRequestOrder.ItemID AND B.TLocID = tbInvRequestOrder.TargetLocationID");
    // The same match serves twice: the sum sets the approved quantity, and EXISTS keeps request
    // orders without a line here from being set to NULL and marked P. Lines of 4 and 2 from one
    // request order item approve 6. The location must match too, and a line whose TLocID is NULL
    // matches nothing.
    c.exec(QStringLiteral("UPDATE tbInvRequestOrder SET ApprovedQty = (SELECT SUM(B.Qty) %1), status = 'P' WHERE EXISTS (SELECT 1 %1)").arg(match),
           r);
    // Must come after the marking above, which compares DocNum with a single document number; a
    // joined text such as "12 ,15" would equal none.
    c.exec(QStringLiteral("DELETE FROM tbInvRIVDetails WHERE RecordNumber = :r"), r);
    // SequenceNumber in the side table is the largest among the item's lines, so an item takes the
    // place of its last line: lines A, B, A come back as B, A.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, "
               "bitGeneric, GenericName, GLCode, DT, SSL, Packing, UnitCost1, UnitCost2, UnitCost3, Remarks, VatInclusive, DocNum, TLocID) "
               "SELECT RecordNumber, ItemID, onhand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, unitcost, bitGeneric, GenericName, "
               "GLCode, DT, SSL, Packing, UnitCost1, UnitCost2, UnitCost3, Remarks, VatInclusive, Docnum, TLocID "
               "FROM tbInvRIVDetails_Consolidated WHERE RecordNumber = :r ORDER BY SequenceNumber"),
           r);
}
