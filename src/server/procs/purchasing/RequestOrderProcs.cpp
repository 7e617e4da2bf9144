/*
 * Builds and runs the SQL on tbInvRequestOrder, where being posted, taken or deleted is marked on
 * the item rows and so has to be worked out for a document from its rows. What a row still has
 * open is not stored: the queries subtract the lines of live requisitions (header status other
 * than D) each time. Posting, unposting and deleting try one guarded UPDATE and read the order's
 * state only when nothing was written, to name the reason. Saving quantities goes the other way
 * round: it locks the rows, checks them, then writes.
 */
#include "server/procs/purchasing/RequestOrderProcs.h"

#include "db/Bulk.h"
#include "server/procs/purchasing/PlanQueries.h"

#include "Currency.h"

#include <QDateTime>
#include <QHash>

namespace {

// The quantity the live requisitions ask of the request order A; `more` narrows the lines.
QString requestedOf(const QString& more = QString())
{
    // A correlated subquery: it reads A.DocumentNumber and A.ItemID, so the statement around it
    // must name the request order A. SUM over no rows is NULL, and COALESCE turns that into 0 so
    // that the subtraction and comparison built on it still work. `more` lands at the end of the
    // WHERE and has to begin with " AND". Live lines of 4 and 3 and a line of 5 on a deleted
    // requisition give 7.
    return QStringLiteral("COALESCE((SELECT SUM(D.Qty) FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
                          "WHERE D.DocNum = A.DocumentNumber AND D.ItemID = A.ItemID AND COALESCE(H.orderStatus, '') <> 'D'%1), 0)")
        .arg(more);
}

} // namespace

QString waitingRequestOrderCondition()
{
    // The test is made per row, so one item of a document can wait while another no longer does.
    // The comparison is strict: a row of 10 waits with 6 requested, but not with 10. Without the
    // COALESCEs, rows with no type or status would drop out, as NULL NOT IN (...) is not true.
    return QStringLiteral("A.isPosted = 1 AND COALESCE(A.ReqType, 0) NOT IN (1, 3) AND COALESCE(A.status, '') NOT IN ('P', 'D') "
                          "AND A.Qty > %1")
        .arg(requestedOf());
}

bool sp_Inv_CheckRequestOrders(db::Connection& c)
{
    return db::toFlag(c.value(
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvRequestOrder A WHERE %1) THEN 1 ELSE 0 END").arg(waitingRequestOrderCondition())));
}

double fn_getROQty_Remaining(db::Connection& c, const QString& LocationID, const QString& DocumentNumber, const QString& ItemID,
                             int RecordNumber, bool excludeRequisition)
{
    // Take a row of 10 of which requisition 7 asks 4 and requisition 8 asks 3. For 7 with
    // excludeRequisition the answer is 10 - 3 = 7, the most it may hold itself; without it the
    // answer is 3. The result is not cut at zero: 12 asked of 10 gives -2.
    db::Params p{{QStringLiteral("doc"), DocumentNumber.trimmed()},
                 {QStringLiteral("item"), ItemID.trimmed()},
                 {QStringLiteral("location"), LocationID.trimmed()}};
    // The statement holds :r only in this case, so the value is bound under the same condition
    // that adds the text below.
    if (excludeRequisition) p.insert(QStringLiteral("r"), RecordNumber);
    const QVariant v = c.value(QStringLiteral("SELECT A.Qty - %1 FROM tbInvRequestOrder A WHERE A.DocumentNumber = :doc AND A.ItemID = :item "
                                              "AND A.LocationID = :location AND COALESCE(A.status, '') NOT IN ('P', 'D')")
                                   .arg(requestedOf(excludeRequisition ? QStringLiteral(" AND D.RecordNumber <> :r") : QString())),
                               p);
    // No matching row gives an invalid value and a NULL quantity a null one; both become 0.
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

void sp_Inv_ResetRequestOrders(db::Connection& c, int RecordNumber)
{
    // The requisition's own status is not tested, so this also works after sp_Inv_DeleteRIV has
    // marked it D; its lines must still be stored, since they name the request orders. An order
    // line keeps the mark whatever the status of its order. The updated table has no alias, so the
    // subqueries spell out its name to reach its columns.
    c.exec(QStringLiteral(
               "UPDATE tbInvRequestOrder SET status = NULL, ApprovedQty = NULL WHERE status = 'P' "
               "AND EXISTS (SELECT 1 FROM tbInvRIVDetails B WHERE B.RecordNumber = :r AND B.DocNum = tbInvRequestOrder.DocumentNumber "
               "AND B.ItemID = tbInvRequestOrder.ItemID) "
               "AND NOT EXISTS (SELECT 1 FROM tbInvRIVDetails B INNER JOIN tbInvRIVHeader H ON H.RecordNumber = B.RecordNumber "
               "WHERE B.RecordNumber <> :r AND COALESCE(H.orderStatus, '') <> 'D' AND B.DocNum = tbInvRequestOrder.DocumentNumber "
               "AND B.ItemID = tbInvRequestOrder.ItemID) "
               "AND NOT EXISTS (SELECT 1 FROM tbInvPODetails P WHERE P.RONumber = tbInvRequestOrder.DocumentNumber "
               "AND P.ItemID = tbInvRequestOrder.ItemID)"),
           {{QStringLiteral("r"), RecordNumber}});
}

QString sp_Inv_RequestOrderRemarks(db::Connection& c, const QString& DocumentNumber)
{
    // Sorting by item makes the choice among the document's rows repeatable; deleted rows are not
    // left out.
    return c.value(QStringLiteral("SELECT COALESCE(Remarks, '') FROM tbInvRequestOrder WHERE DocumentNumber = :doc ORDER BY ItemID LIMIT 1"),
                   {{QStringLiteral("doc"), DocumentNumber.trimmed()}})
        .toString();
}

namespace {

// Must match the :doc written out in kTaken and in the statements that bind it.
const QString kDoc = QStringLiteral("doc");

// Whether the order has rows, is posted, and has every row deleted.
struct ROState {
    bool exists = false, posted = false, deleted = false;
};
ROState roState(db::Connection& c, const QString& doc)
{
    ROState s;
    // An aggregate without GROUP BY returns a row even for an unknown document, so the count tells
    // whether the order exists. MAX makes one posted row enough, while MIN needs all rows deleted:
    // statuses D and P give MIN(1, 0) = 0.
    const auto r = c.row(QStringLiteral("SELECT COUNT(*) AS n, MAX(COALESCE(isPosted, 0)) AS posted, "
                                        "MIN(CASE WHEN status = 'D' THEN 1 ELSE 0 END) AS deleted FROM tbInvRequestOrder WHERE DocumentNumber = :doc"),
                         {{kDoc, doc}});
    if (!r || r->integer(QStringLiteral("n")) == 0) return s;
    s.exists = true;
    s.posted = r->integer(QStringLiteral("posted")) == 1;
    s.deleted = r->integer(QStringLiteral("deleted")) == 1;
    return s;
}

// A line of the order taken into an order or requisition (P), or standing on a live requisition.
const QString kTaken = QStringLiteral(
    "(EXISTS (SELECT 1 FROM tbInvRequestOrder X WHERE X.DocumentNumber = :doc AND X.status = 'P') "
    "OR EXISTS (SELECT 1 FROM tbInvRIVDetails R INNER JOIN tbInvRIVHeader RH ON RH.RecordNumber = R.RecordNumber "
    "WHERE R.DocNum = :doc AND COALESCE(RH.orderStatus, '') <> 'D'))");

} // namespace

db::Rows sp_Inv_ListRequestOrders(db::Connection& c, const QDate& month, const QString& search)
{
    // Any day of the month will do: 17 February gives the range from 1 February 00:00 up to, but
    // not including, 1 March 00:00, so times on the last day still count.
    const QDate first(month.year(), month.month(), 1);
    return c.rows(QStringLiteral("SELECT A.DocumentNumber, MAX(B.Location) AS SourceLocation, MAX(T.Location) AS TargetLocation, "
                                 "SUM(A.TotalCost) AS TotalAmount, MAX(COALESCE(A.isPosted, 0)) AS isPosted "
                                 "FROM tbInvRequestOrder A LEFT JOIN tbInvLocation B ON B.LocationID = A.LocationID "
                                 "LEFT JOIN tbInvLocation T ON T.LocationID = A.TargetLocationID "
                                 "WHERE %1 AND A.TransDate >= :from AND A.TransDate < :to AND COALESCE(A.status, '') <> 'D' "
                                 "GROUP BY A.DocumentNumber ORDER BY A.DocumentNumber")
                      .arg(c.dialect().likeNoCase(QStringLiteral("A.DocumentNumber"), QStringLiteral(":search"))),
                  {{QStringLiteral("search"), db::likeContains(search.trimmed())},
                   {QStringLiteral("from"), QDateTime(first, QTime(0, 0))},
                   {QStringLiteral("to"), QDateTime(first.addMonths(1), QTime(0, 0))}});
}

db::Rows sp_Inv_ListRODetails(db::Connection& c, const QString& DocumentNumber)
{
    // ORDER BY 2 means the second output column, the joined name and description; a column put
    // ahead of it would change the sorting. Items not found in tbInvMaster stay in the list with
    // an empty name.
    return c.rows(QStringLiteral("SELECT A.ItemID, COALESCE(M.ItemName, '') || COALESCE(M.ItemDesc, '') AS ItemName, A.Qty, A.UnitCost, "
                                 "A.TotalCost, COALESCE(A.status, '') AS status FROM tbInvRequestOrder A "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE A.DocumentNumber = :doc AND COALESCE(A.status, '') <> 'D' "
                                 "ORDER BY 2, A.ItemID"),
                  {{kDoc, DocumentNumber}});
}

bool sp_Inv_IsRequestOrderPosted(db::Connection& c, const QString& DocumentNumber)
{
    return c.value(QStringLiteral("SELECT 1 FROM tbInvRequestOrder WHERE DocumentNumber = :doc AND isPosted = 1 LIMIT 1"), {{kDoc, DocumentNumber}})
        .isValid();
}

ROActionResult sp_Inv_PostRO(db::Connection& c, const QString& DocumentNumber)
{
    // One posted row blocks the whole order. The row count is per item, hence > 0 and not == 1.
    if (c.exec(QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = 1 WHERE DocumentNumber = :doc AND COALESCE(status, '') <> 'D' "
                              "AND NOT EXISTS (SELECT 1 FROM tbInvRequestOrder X WHERE X.DocumentNumber = :doc AND X.isPosted = 1)"),
               {{kDoc, DocumentNumber}}) > 0)
        return ROActionResult::Done;
    const ROState s = roState(c, DocumentNumber);
    if (!s.exists) return ROActionResult::Missing;
    // The UPDATE passes over an existing order for two reasons, a posted row or no row outside D,
    // so "not posted" leaves "deleted".
    return s.posted ? ROActionResult::AlreadyPosted : ROActionResult::Deleted;
}

ROActionResult sp_Inv_UnpostRO(db::Connection& c, const QString& DocumentNumber)
{
    // kTaken looks at the whole document through the same :doc, so a single line that is taken, or
    // stands on a live requisition even if that is not posted, keeps the entire order posted.
    if (c.exec(QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = 0 WHERE DocumentNumber = :doc AND isPosted = 1 AND NOT %1").arg(kTaken),
               {{kDoc, DocumentNumber}}) > 0)
        return ROActionResult::Done;
    const ROState s = roState(c, DocumentNumber);
    if (!s.exists) return ROActionResult::Missing;
    if (!s.posted) return s.deleted ? ROActionResult::Deleted : ROActionResult::NotPosted;
    return ROActionResult::Taken;
}

ROActionResult sp_Inv_DeleteRO(db::Connection& c, const QString& DocumentNumber, const QString& employeeCode)
{
    // Rows marked P are left as they are: an order with one open row and one P row loses the first
    // and still answers Done.
    if (c.exec(QStringLiteral("UPDATE tbInvRequestOrder SET status = 'D', ProcessDate = %1, ProcessBy = :by "
                              "WHERE DocumentNumber = :doc AND COALESCE(status, '') NOT IN ('D', 'P') "
                              "AND NOT EXISTS (SELECT 1 FROM tbInvRequestOrder X WHERE X.DocumentNumber = :doc AND X.isPosted = 1)")
                   .arg(c.dialect().now()),
               {{kDoc, DocumentNumber}, {QStringLiteral("by"), employeeCode}}) > 0)
        return ROActionResult::Done;
    const ROState s = roState(c, DocumentNumber);
    if (!s.exists) return ROActionResult::Missing;
    if (s.posted) return ROActionResult::AlreadyPosted;
    // Neither posted nor wholly deleted, yet nothing was updated: the rows outside D carry P. Rows
    // D and P, for example, give Taken.
    return s.deleted ? ROActionResult::Deleted : ROActionResult::Taken;
}

bool sp_Inv_SaveRODetails(db::Connection& c, const QString& DocumentNumber, const QList<ROQuantity>& lines)
{
    // The order's rows are locked first: a posting, deletion or take-over from another workstation
    // waits, and one that came first is seen here.
    const db::Rows stored = c.rows(QStringLiteral("SELECT ItemID, COALESCE(isPosted, 0) AS isPosted, COALESCE(status, '') AS status "
                                                  "FROM tbInvRequestOrder WHERE DocumentNumber = :doc") +
                                       c.dialect().forUpdate(),
                                   {{kDoc, DocumentNumber}});
    // Deleted rows stay out of the map, so a line given for one fails the lookup below just like
    // an unknown item.
    QHash<QString, QString> status;
    for (const db::Row& r : stored) {
        if (r.integer(QStringLiteral("isPosted")) == 1) return false;
        const QString s = r.text(QStringLiteral("status"));
        if (s != QLatin1String("D")) status.insert(r.text(QStringLiteral("ItemID")), s);
    }
    QList<QVariantList> rows;
    for (const ROQuantity& l : lines) {
        const auto it = status.constFind(l.ItemID);
        // The whole list is checked before the first write, so a refusal cannot leave half of it
        // saved.
        if (it == status.constEnd() || *it != l.status) return false;
        // The key values come first, then the new ones, in the order of the two column lists
        // passed to updateRows.
        rows.append({DocumentNumber, l.ItemID, l.Qty, QVariant::fromValue(l.TotalCost)});
    }
    if (!rows.isEmpty())
        db::updateRows(c, QStringLiteral("tbInvRequestOrder"), {QStringLiteral("DocumentNumber"), QStringLiteral("ItemID")},
                       {QStringLiteral("Qty"), QStringLiteral("TotalCost")}, rows);
    return true;
}

db::Rows sp_Inv_ListROLocations(db::Connection& c)
{
    // Rows are counted, not documents: an order with three waiting items adds 3. The alias A is
    // required by the condition.
    return c.rows(QStringLiteral("SELECT A.LocationID, COALESCE(MAX(B.Location), '') AS Location, COUNT(*) AS \"# of Items\" "
                                 "FROM tbInvRequestOrder A LEFT JOIN tbInvLocation B ON B.LocationID = A.LocationID "
                                 "WHERE %1 GROUP BY A.LocationID ORDER BY 2, 1")
                      .arg(waitingRequestOrderCondition()));
}

QList<ROOffer> sp_Inv_LoadRODetails(db::Connection& c, const ROOfferRequest& r)
{
    db::Params p{{QStringLiteral("l"), r.LocationID.trimmed()}, {QStringLiteral("r"), r.RecordNumber}};
    QString qty = QStringLiteral("A.Qty");
    QString where = QStringLiteral("A.LocationID = :l AND A.isPosted = 1 AND COALESCE(A.status, '') NOT IN ('P', 'D') ");
    // An order gets a line whole: with its full quantity, or not at all once it stands on another
    // order whose status is not C. A requisition may get a part: 10 with 4 on another live
    // requisition is offered as 6. Lines already on the document being built do not count against
    // it.
    if (r.forPO) {
        where += QStringLiteral("AND COALESCE(A.ReqType, 0) = :type AND NOT EXISTS (SELECT 1 FROM tbInvPODetails P "
                                "INNER JOIN tbInvPOHeader PH ON PH.RecordNumber = P.RecordNumber WHERE P.RONumber = A.DocumentNumber "
                                "AND P.ItemID = A.ItemID AND P.RecordNumber <> :r AND COALESCE(PH.OrderStatus, '') <> 'C') ");
        p.insert(QStringLiteral("type"), r.type.value_or(3));
    } else {
        // What the other live requisitions leave of the line.
        qty = QStringLiteral("(A.Qty - COALESCE((SELECT SUM(D.Qty) FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H "
                             "ON H.RecordNumber = D.RecordNumber WHERE D.DocNum = A.DocumentNumber AND D.ItemID = A.ItemID "
                             "AND D.RecordNumber <> :r AND COALESCE(H.orderStatus, '') <> 'D'), 0))");
        where += QStringLiteral("AND COALESCE(A.ReqType, 0) NOT IN (1, 3) ");
    }
    // One bound pattern serves the three columns; a blank search adds neither the condition nor
    // :s.
    if (!r.Search.trimmed().isEmpty()) {
        where += QStringLiteral("AND (%1 OR %2 OR %3) ")
                     .arg(c.dialect().likeNoCase(QStringLiteral("A.DocumentNumber"), QStringLiteral(":s")),
                          c.dialect().likeNoCase(QStringLiteral("A.ItemID"), QStringLiteral(":s")),
                          c.dialect().likeNoCase(QStringLiteral("M.ItemName"), QStringLiteral(":s")));
        p.insert(QStringLiteral("s"), db::likeContains(r.Search.trimmed()));
    }
    // The inner query computes QTY under a name, so that the outer one can drop lines with nothing
    // left. The single arg call fills the placeholders in one pass, so inserted text is not
    // searched for placeholders again.
    const QString sql =
        QStringLiteral("SELECT * FROM (SELECT A.DocumentNumber, A.ItemID, COALESCE(M.ItemName, '') AS ItemName, %1 AS QTY, "
                       "CASE WHEN COALESCE(T.isConsolidatePPMP, 0) = 1 THEN 1 ELSE 0 END AS Cons, %2 AS PPMP, "
                       "A.TargetLocationID, COALESCE(T.Location, '') AS Location "
                       "FROM tbInvRequestOrder A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                       "LEFT JOIN tbInvLocation T ON T.LocationID = A.TargetLocationID WHERE %3) O WHERE O.QTY > 0 ORDER BY %4")
            .arg(qty, planBalanceSql(c.dialect(), QStringLiteral("A.TargetLocationID"), QStringLiteral("A.ItemID")), where,
                 r.sortByName ? QStringLiteral("O.ItemName, O.DocumentNumber, O.ItemID") : QStringLiteral("O.DocumentNumber, O.ItemName, O.ItemID"));
    QList<ROOffer> out;
    for (const db::Row& row : c.rows(sql, p)) {
        ROOffer o;
        o.DocumentNumber = row.text(QStringLiteral("DocumentNumber"));
        o.ItemID = row.text(QStringLiteral("ItemID"));
        o.ItemName = row.text(QStringLiteral("ItemName"));
        o.Qty = row.number(QStringLiteral("QTY"));
        // For a requesting location marked as consolidated the text replaces the balance, so a
        // reader of PPMP has to tell text from number before calculating.
        o.PPMP = row.integer(QStringLiteral("Cons")) == 1 ? QVariant(QStringLiteral("CONS")) : QVariant(row.number(QStringLiteral("PPMP")));
        o.TargetLocationID = row.text(QStringLiteral("TargetLocationID"));
        o.TargetLocation = row.text(QStringLiteral("Location"));
        out.append(o);
    }
    return out;
}
