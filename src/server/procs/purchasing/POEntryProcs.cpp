/*
 * Builds and runs the SQL behind purchase-order entry: the lines of a saved order or of its back
 * orders, the suppliers with requisition lines still to be ordered, the items a location needs,
 * and look-ups on cost, signatories, VAT and suppliers. The public procedures lean on the
 * file-local helpers, which hold the shared statements and take column expressions or extra
 * conditions as SQL text, while values travel as bound parameters. Nothing here writes to the
 * database or keeps state between calls. Most results go back as the query delivers them; the
 * back-order lines are the exception, being repriced in C++ after the read.
 */
#include "server/procs/purchasing/POEntryProcs.h"

#include "db/Params.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using db::params;

// "First Middle Last" of the password table's row under the alias, the parts that are there.
QString fullName(const QString& alias)
{
    // In SQL a NULL joined with || makes the whole string NULL, so each part carries its own blank
    // inside its COALESCE and vanishes with it. The outer TRIM removes the blank left over when
    // the last name is missing. An alias without a matching row gives '' and not NULL, which
    // callers that must tell the two apart have to test themselves.
    return QStringLiteral("TRIM(COALESCE(TRIM(%1.FirstName) || ' ', '') || COALESCE(NULLIF(TRIM(%1.MiddleName), '') || ' ', '') || "
                          "COALESCE(TRIM(%1.LastName), ''))")
        .arg(alias);
}

// The saved lines of an order; `where` selects them among the order's lines D, `quantity` and
// `backOrder` are the two quantity columns.
QString poLinesSql(const QString& quantity, const QString& backOrder, const QString& where)
{
    // `where` lands directly behind :record, so it must be empty or start with " AND". The
    // transdate subquery is the latest posted purchase receipt of the item at the order's own
    // location, NULL when there is none. The four columns after it are passed on without COALESCE
    // and can be NULL, unlike the quantities and amounts before them.
    return QStringLiteral(
               "SELECT H.PONumber AS \"PO #\", D.ItemID, "
               "COALESCE(NULLIF(D.POItemDesc, ''), TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, ''))) AS Description, "
               "COALESCE(D.AvgCons, 0) AS AvgCons, COALESCE(D.MinStock, 0) AS MinStock, COALESCE(D.OnHand, 0) AS OnHand, "
               "%1 AS Quantity, COALESCE(D.Packing, 0) AS Packing, COALESCE(D.UnitCost, 0) AS ListCost, "
               "COALESCE(D.Discount, 0) AS Discount, COALESCE(D.AddDiscount, 0) AS \"Add Discount\", "
               "COALESCE(D.NetAmount, 0) AS NetAmount, COALESCE(D.DownTime, 0) AS DownTime, COALESCE(D.StartDate, '') AS StartDate, "
               "COALESCE(D.EndDate, '') AS EndDate, COALESCE(U.UnitOfMeasure, '') AS UnitOfMeasure, "
               "COALESCE(D.UnitOfMeasureID, 0) AS UnitOfMeasureID, %2 AS BackOrder, "
               "COALESCE(D.RIVRecordNumber, 0) AS RIVRecordNumber, COALESCE(D.MinimumOrAverage, 0) AS MinimumOrAverage, "
               "COALESCE(D.Free, 0) AS Free, COALESCE(D.QuantityRecv, 0) AS QuantityRecv, COALESCE(D.RIVNumber, '') AS RIVNumber, COALESCE(D.GLCode, '') AS GLCode, "
               "COALESCE(D.WithVAT, '') AS WithVAT, "
               "(SELECT MAX(R.TransDate) FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
               "WHERE X.ItemID = D.ItemID AND R.LocationID = H.LocationID AND R.SummaryCode = 'PU' AND R.Status = 'P') AS transdate, "
               "D.ForOrderQty, D.RONumber, D.POItemDesc, D.OrigItemID "
               "FROM tbInvPODetails D INNER JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber "
               "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = D.UnitOfMeasureID "
               "WHERE D.RecordNumber = :record%3 ORDER BY D.SequenceNumber")
        .arg(quantity, backOrder, where);
}

// The pending requisition lines of a location, by supplier. `supplier` is the supplier's
// expression on the requisition H and the item M; `where` narrows the requisitions further.
db::Rows pendingSuppliers(db::Connection& c, const QString& supplier, const QString& where, const db::Params& p, bool withDueDate)
{
    // A requisition line stays pending until an order line refers to its requisition and item with
    // a status other than 'C'; a NULL status is read as 'U' and so counts as ordered. COUNT(*)
    // counts requisition lines, so an item on two requisitions adds 2. `where` follows an AND and
    // therefore must not be empty. `supplier` and `where` go into the statement as text: pass only
    // fixed expressions there and bind the values through `p`.
    return c.rows(QStringLiteral("SELECT %1 AS Code, COALESCE(S.SupplierName, '') AS Supplier, COUNT(*) AS \"# of Items\"%2 "
                                 "FROM tbInvRIVHeader H INNER JOIN tbInvRIVDetails D ON D.RecordNumber = H.RecordNumber "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "LEFT JOIN tbInvSupplier S ON S.SupplierID = %1 "
                                 "WHERE H.LocationID = :location AND H.orderStatus = 'P' AND %1 IS NOT NULL AND %1 <> '' "
                                 "AND NOT EXISTS (SELECT 1 FROM tbInvPODetails P WHERE P.RIVRecordNumber = H.RecordNumber "
                                 "AND P.ItemID = D.ItemID AND COALESCE(P.OrderStatus, 'U') <> 'C') AND %3 "
                                 "GROUP BY %1, S.SupplierName ORDER BY S.SupplierName, %1")
                      .arg(supplier, withDueDate ? QStringLiteral(", MIN(H.DueDate) AS \"Due Date\"") : QString(), where),
                  p);
}

// The supplier expression decides both the grouping and the optional filter, so the two public
// searches differ only in where they take the supplier from.
db::Rows searchWithRequisition(db::Connection& c, const QString& supplier, const QDate& asOf, const QString& location,
                               const QString& code)
{
    // The bound is the day after asOf and is compared with <, so a requisition made at any hour of
    // asOf itself is included: for the 15th the condition is "before the 16th".
    db::Params p = params({{"location", location.trimmed()}, {"until", asOf.addDays(1)}});
    QString where = QStringLiteral("H.RIVDate < :until");
    if (!code.trimmed().isEmpty()) {
        where += QStringLiteral(" AND %1 = :supplier").arg(supplier);
        // Bound only together with its placeholder; with a blank code the statement has no
        // :supplier and lists the suppliers of all pending lines.
        p.insert(QStringLiteral("supplier"), code.trimmed());
    }
    return pendingSuppliers(c, supplier, where, p, false);
}

// Only the year and month of `month` matter. The range runs from the first of that month up to,
// but without, the first of the next, and addMonths carries December into January. A requisition
// whose isEP is NULL counts as 0 and belongs to the list without EP.
db::Rows rivSuppliers(db::Connection& c, const QDate& month, const QString& location, bool ep)
{
    const QDate first(month.year(), month.month(), 1);
    return pendingSuppliers(c, QStringLiteral("M.SupplierID"),
                            QStringLiteral("H.RIVDate >= :first AND H.RIVDate < :next AND COALESCE(H.isEP, 0) = :ep"),
                            params({{"location", location.trimmed()}, {"first", first}, {"next", first.addMonths(1)}, {"ep", ep ? 1 : 0}}),
                            true);
}

// Runs a statement over a list of codes in pieces, the codes bound as :k0, :k1, ... in place of
// %1; `each` receives every row.
void forCodes(db::Connection& c, const QString& sql, db::Params common, const QStringList& codes,
              const std::function<void(const db::Row&)>& each)
{
    // Keeps the number of bound parameters per statement bounded: 900 codes run as three
    // statements of 400, 400 and 100.
    constexpr int kPiece = 400;
    for (int start = 0; start < codes.size(); start += kPiece) {
        // Each piece starts from a fresh copy of the common parameters, so a shorter last piece
        // does not inherit :k names that its statement no longer contains.
        db::Params p = common;
        QStringList marks;
        for (int i = start; i < std::min<int>(int(codes.size()), start + kPiece); ++i) {
            // Numbered from the start of the piece, so the names begin at k0 again in every
            // statement.
            const QString name = QStringLiteral("k%1").arg(i - start);
            marks << QLatin1Char(':') + name;
            p.insert(name, codes.at(i).trimmed());
        }
        // With no codes the loop is never entered, so an empty IN () is never sent. Rows arrive
        // piece by piece; an ORDER BY in the statement would sort only within a piece.
        for (const db::Row& r : c.rows(sql.arg(marks.join(QLatin1Char(','))), p)) each(r);
    }
}

// Trims the codes, drops blank ones and keeps the first of each in the order given: " A1", "A1",
// "" becomes just "A1". Without this, a code repeated in two pieces of forCodes would be read and
// delivered twice.
QStringList distinctCodes(const QStringList& codes)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& code : codes) {
        const QString t = code.trimmed();
        if (t.isEmpty() || seen.contains(t)) continue;
        seen.insert(t);
        out << t;
    }
    return out;
}

} // namespace

// The empty condition takes every line of the order, with Quantity and BackOrder each under its
// own name.
db::Rows sp_Inv_SearchPODetails(db::Connection& c, qint64 RecordNumber)
{
    return c.rows(poLinesSql(QStringLiteral("COALESCE(D.Quantity, 0)"), QStringLiteral("COALESCE(D.BackOrder, 0)"), QString()),
                  params({{"record", RecordNumber}}));
}

// The two quantity columns are passed to poLinesSql swapped: "Quantity" of the result is what is
// still due and "BackOrder" is what was ordered at first. The calculation below depends on that
// swap. Only lines of status 'B' whose RePONumber is still 0 or NULL are taken.
db::Rows sp_Inv_SearchREPODetails(db::Connection& c, qint64 RecordNumber)
{
    const db::Rows lines = c.rows(poLinesSql(QStringLiteral("COALESCE(D.BackOrder, 0)"), QStringLiteral("COALESCE(D.Quantity, 0)"),
                                             QStringLiteral(" AND D.OrderStatus = 'B' AND COALESCE(D.RePONumber, 0) = 0")),
                                  params({{"record", RecordNumber}}));
    // A back order is ordered again at the figures of its own quantity, as receiving prices what
    // is still due: the line's net and its share of the fixed discount in proportion to the
    // quantity due, the unit cost and discount percentage as they were. The free goods of a
    // line come with its first delivery, so a line of which something came takes none along.
    db::Rows out;
    out.reserve(lines.size());
    // One list of column names is shared by all the rows built below. It is taken from the first
    // row, hence the check for an empty result.
    const auto names = lines.isEmpty() ? nullptr : std::make_shared<const QStringList>(lines.first().names());
    for (const db::Row& r : lines) {
        // Values are replaced in place at the position of their column, so they keep matching the
        // shared names; columns not touched below pass through as read.
        QVariantList values = r.values();
        // With 10 ordered, 4 due, a net of 500 and an added discount of 25, the new line gets a
        // net of 200 and an added discount of 10.
        const double due = r.number(QStringLiteral("Quantity")), ordered = r.number(QStringLiteral("BackOrder"));
        // Reads from the original row, not from the copy being changed. An ordered quantity of 0
        // gives a zero amount instead of a division by zero.
        const auto shareOf = [&](const QString& column) {
            return QVariant::fromValue(ordered > 0 ? r.money(column) * due / ordered : Currency());
        };
        values[r.column(QStringLiteral("NetAmount"))] = shareOf(QStringLiteral("NetAmount"));
        values[r.column(QStringLiteral("Add Discount"))] = shareOf(QStringLiteral("Add Discount"));
        values[r.column(QStringLiteral("ListCost"))] = QVariant::fromValue(r.money(QStringLiteral("ListCost")));
        if (r.number(QStringLiteral("QuantityRecv")) > 0) values[r.column(QStringLiteral("Free"))] = 0.0;
        out.append(db::Row(names, std::move(values)));
    }
    return out;
}

// Lists the active items of a location whose need exceeds what is on hand and on order. Example:
// 90 withdrawn in 3 months is 30 a month; with 2 delivery months that makes 60, above a minimum
// stock of 40, so the need is 60. With 25 on hand and 10 on order, "For Order" is 25 and
// MinimumOrAverage 0. A minimum of 80 would win instead, giving 45 and 1.
db::Rows sp_Inv_ForOrderList(db::Connection& c, const QString& LocationID, const QDate& StartDate, const QDate& EndDate)
{
    // Months of the period as the average consumption counts them, at least one.
    const double months = std::max(1.0, StartDate.daysTo(EndDate) / 30.4375);
    const db::Dialect& d = c.dialect();
    // Items without a withdrawal in the period have no row in W and so average 0; only their
    // minimum stock can then create a need.
    const QString amc = QStringLiteral("(COALESCE(W.Used, 0) / :months)");
    // The item's own DownTime counts first. A 0 there is treated like a missing value and falls
    // back to the hospital profile, and to 0 when that has none either.
    const QString deliveryMonths =
        QStringLiteral("COALESCE(NULLIF(M.DownTime, 0), (SELECT MAX(POMonthsToDeliver) FROM tbHospitalInfo), 0)");
    // The larger of minimum stock and consumption during delivery. The same comparison is repeated
    // in the statement for MinimumOrAverage, so both must change together; on a tie both take the
    // average.
    const QString need = QStringLiteral("CASE WHEN COALESCE(A.MinStockLevel, 0) > %1 * %2 THEN COALESCE(A.MinStockLevel, 0) "
                                        "ELSE %1 * %2 END")
                             .arg(amc, deliveryMonths);
    // The inner query exists so that the outer WHERE can filter on the computed "For Order".
    // Withdrawals are summed by absolute value, so their sign on the stock card does not matter.
    // Quantities on order are cut off at 0 line by line, so an over-delivered line does not reduce
    // what other lines still have coming.
    const QString sql = QStringLiteral(
        "SELECT Q.* FROM (SELECT A.ItemID AS Code, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS ItemName, "
        "%1 AS \"Avg. Cons.\", COALESCE(A.MinStockLevel, 0) AS \"Min. Stock\", COALESCE(A.OnHand, 0) AS OnHand, "
        "%3 - COALESCE(A.OnHand, 0) - COALESCE(T.OnOrder, 0) AS \"For Order\", COALESCE(M.Packing, 0) AS Packing, "
        "COALESCE(M.ListCost, 0) AS Cost, %2 AS DownTime, %4 AS StartDate, %5 AS EndDate, "
        "CASE WHEN COALESCE(A.MinStockLevel, 0) > %1 * %2 THEN 1 ELSE 0 END AS MinimumOrAverage "
        "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
        "LEFT JOIN (SELECT S.ItemID, SUM(ABS(S.Quantity)) AS Used FROM tbInvStockCard S WHERE S.LocationID = :location "
        "AND S.SummaryCode = 'WD' AND S.TransDate >= :from AND S.TransDate < :until GROUP BY S.ItemID) W ON W.ItemID = A.ItemID "
        "LEFT JOIN (SELECT P.ItemID, SUM(CASE WHEN COALESCE(P.Quantity, 0) - COALESCE(P.QuantityRecv, 0) > 0 "
        "THEN COALESCE(P.Quantity, 0) - COALESCE(P.QuantityRecv, 0) ELSE 0 END) AS OnOrder FROM tbInvPODetails P "
        "WHERE P.LocationID = :location AND P.OrderStatus IN ('U', 'X', 'B') GROUP BY P.ItemID) T ON T.ItemID = A.ItemID "
        "WHERE A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) "
        "AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL)) Q WHERE Q.\"For Order\" > 0 ORDER BY Q.ItemName, Q.Code")
                            .arg(amc, deliveryMonths, need, d.castText(QStringLiteral(":startText")),
                                 d.castText(QStringLiteral(":endText")));
    // The upper bound is the day after EndDate, exclusive, so movements at any time of the last
    // day count. The period's two dates are bound a second time as text because the result shows
    // them as MM/dd/yyyy.
    return c.rows(sql, params({{"location", LocationID.trimmed()},
                               {"from", StartDate},
                               {"until", EndDate.addDays(1)},
                               {"months", months},
                               {"startText", StartDate.toString(QStringLiteral("MM/dd/yyyy"))},
                               {"endText", EndDate.toString(QStringLiteral("MM/dd/yyyy"))}}));
}

db::Rows sp_Inv_ListFree(db::Connection& c, qint64 RecordNumber)
{
    // Amount is the total of the line, so the unit cost is derived: 250 for 10 pieces gives 25. A
    // quantity of 0 or NULL gives a unit cost of 0 rather than a division error. The LEFT JOIN
    // keeps a free item that the master does not know, with an empty description.
    return c.rows(QStringLiteral("SELECT F.ItemID AS Code, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS Description, "
                                 "COALESCE(F.Quantity, 0) AS Qty, "
                                 "CASE WHEN COALESCE(F.Quantity, 0) <> 0 THEN %1 / F.Quantity ELSE 0 END AS \"Unit Cost\", "
                                 "COALESCE(F.Amount, 0) AS \"Total Cost\" "
                                 "FROM tbInvPOFree F LEFT JOIN tbInvMaster M ON M.ItemID = F.ItemID "
                                 "WHERE F.PORecordNumber = :record ORDER BY F.ItemID")
                      .arg(c.dialect().castDouble(QStringLiteral("COALESCE(F.Amount, 0)"))),
                  params({{"record", RecordNumber}}));
}

db::Rows sp_Inv_ListCost(db::Connection& c, const QString& ItemID)
{
    // Receipts count across all locations and suppliers, but only posted purchases with a cost
    // above 0. The record number settles the order of receipts with the same date, and the limit
    // keeps the 100 newest.
    return c.rows(QStringLiteral("SELECT COALESCE(S.SupplierName, '') AS Supplier, R.TransDate AS \"Date Received\", "
                                 "COALESCE(R.RRNumber, '') AS \"RR #\", D.ListCost AS \"Unit Cost\" "
                                 "FROM tbInvRRDetails D INNER JOIN tbInvRRHeader R ON R.RecordNumber = D.RecordNumber "
                                 "LEFT JOIN tbInvSupplier S ON S.SupplierID = R.SupplierID "
                                 "WHERE D.ItemID = :item AND R.SummaryCode = 'PU' AND R.Status = 'P' AND COALESCE(D.ListCost, 0) > 0 "
                                 "ORDER BY R.TransDate DESC, R.RecordNumber DESC LIMIT 100"),
                  params({{"item", ItemID.trimmed()}}));
}

std::optional<db::Row> sp_Inv_GetDataSignedBy(db::Connection& c, qint64 RecordNumber)
{
    // Each pair is a header column holding an employee ID and the name of the result column for
    // that person's full name. A further pair adds its two columns and its join without other
    // changes.
    static const char* const kSlots[][2] = {{"PreparedBy", "Prepared"},
                                            {"RequestedBy", "Requested"},
                                            {"CheckedBy", "Checked"},
                                            {"ApprovedBy", "Approved"},
                                            {"RecommendedBy", "Recommended"}};
    QStringList columns, joins;
    int n = 0;
    for (const auto& slot : kSlots) {
        // The password table is joined once per slot, so each join needs an alias of its own: E1,
        // E2 and so on.
        const QString alias = QStringLiteral("E%1").arg(++n);
        const QString id = QLatin1String(slot[0]);
        // The CASE keeps an unknown signatory NULL, where fullName alone would yield an empty
        // string. The ID column is returned as stored, while the join ignores its case and
        // surrounding blanks.
        columns << QStringLiteral("H.%1").arg(id)
                << QStringLiteral("CASE WHEN %1.EmployeeId IS NULL THEN NULL ELSE %2 END AS %3")
                       .arg(alias, fullName(alias), QLatin1String(slot[1]));
        joins << QStringLiteral("LEFT JOIN PASSWORD.tbPasswordMain %1 ON UPPER(%1.EmployeeId) = UPPER(TRIM(H.%2))").arg(alias, id);
    }
    return c.row(QStringLiteral("SELECT %1 FROM tbInvPOHeader H %2 WHERE H.RecordNumber = :record")
                     .arg(columns.join(QStringLiteral(", ")), joins.join(QLatin1Char(' '))),
                 params({{"record", RecordNumber}}));
}

std::optional<db::Row> sp_Inv_GetRIVUser(db::Connection& c, const QString& RIVNumber)
{
    // Should several requisitions carry the number, the one with the highest record number sorts
    // first. The name is '' when the requisitioner has no match in the password table, but UserID
    // still shows what was stored.
    return c.row(QStringLiteral("SELECT COALESCE(H.Requisitioner, '') AS UserID, COALESCE(%1, '') AS \"RIv User\", "
                                "COALESCE(H.Purpose, '') AS Purpose, H.RIVDate FROM tbInvRIVHeader H "
                                "LEFT JOIN PASSWORD.tbPasswordMain P ON UPPER(P.EmployeeId) = UPPER(TRIM(H.Requisitioner)) "
                                "WHERE H.RIVNumber = :number ORDER BY H.RecordNumber DESC")
                     .arg(fullName(QStringLiteral("P"))),
                 params({{"number", RIVNumber.trimmed()}}));
}

// Groups by the supplier in each item's master record, so one requisition can appear under several
// suppliers.
db::Rows sp_Inv_SearchSupplierWithRequisition(db::Connection& c, const QDate& AsOf, const QString& LocationID, const QString& SupplierID)
{
    return searchWithRequisition(c, QStringLiteral("M.SupplierID"), AsOf, LocationID, SupplierID);
}

// Groups by the supplier named on the requisition itself, so all its pending lines fall under that
// one; requisitions without a supplier are left out.
db::Rows sp_Inv_SearchSupplierWithRequisition_WithRIVSupplier(db::Connection& c, const QDate& AsOf, const QString& LocationID,
                                                              const QString& SupplierID)
{
    return searchWithRequisition(c, QStringLiteral("H.SupplierID"), AsOf, LocationID, SupplierID);
}

db::Rows sp_Inv_List_RIV_Suppliers(db::Connection& c, const QDate& Month, const QString& LocationID)
{
    return rivSuppliers(c, Month, LocationID, false);
}

db::Rows sp_Inv_List_RIV_Suppliers_EP(db::Connection& c, const QDate& Month, const QString& LocationID)
{
    return rivSuppliers(c, Month, LocationID, true);
}

namespace {
// The VAT-able items of a location among the codes in place of %1. Plain comparisons, no
// COALESCE: PostgreSQL cannot estimate a wrapped column and then walks every item of the
// VAT suppliers instead of the codes asked for.
const QString kVatable = QStringLiteral(
    "SELECT I.ItemID FROM tbInvent I INNER JOIN tbInvLocation L ON L.LocationID = I.LocationID "
    "INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID INNER JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
    "WHERE I.LocationID = :location AND I.ItemID IN (%1) AND L.InventoryType = 'P' "
    "AND S.isVat = 1 AND (M.isVATExempt = 0 OR M.isVATExempt IS NULL)");
// Only the store of this location orders VAT-inclusive items.
const QString kVatLocation = QStringLiteral("20");
} // namespace

// Asks the batch version for a single item, so both share the same rules. The set holds trimmed
// codes, hence the trim before the look-up.
bool sp_Inv_IsItemVatable(db::Connection& c, const QString& LocationID, const QString& ItemID)
{
    return sp_Inv_VatableItems(c, LocationID, {ItemID}).contains(ItemID.trimmed());
}

QSet<QString> sp_Inv_VatableItems(db::Connection& c, const QString& LocationID, const QStringList& ItemIDs)
{
    QSet<QString> out;
    // Any other location gets an empty set without a query.
    if (LocationID != kVatLocation) return out;
    // An item qualifies only if the location carries it and its master names a supplier with isVat
    // = 1; a NULL isVat fails the test, while a NULL isVATExempt counts as not exempt.
    forCodes(c, kVatable, params({{"location", LocationID}}), distinctCodes(ItemIDs),
             [&](const db::Row& r) { out.insert(r.text(QStringLiteral("ItemID")).trimmed()); });
    return out;
}

QHash<QString, QString> sp_Inv_ItemSuppliers(db::Connection& c, const QStringList& ItemIDs)
{
    QHash<QString, QString> out;
    // An item whose master has no supplier is present with an empty string, while an unknown item
    // is missing from the hash; contains() tells the two apart, value() does not.
    forCodes(c, QStringLiteral("SELECT ItemID, COALESCE(SupplierID, '') AS SupplierID FROM tbInvMaster WHERE ItemID IN (%1)"), {},
             distinctCodes(ItemIDs), [&](const db::Row& r) {
                 out.insert(r.text(QStringLiteral("ItemID")).trimmed(), r.text(QStringLiteral("SupplierID")).trimmed());
             });
    return out;
}

db::Rows sp_Inv_ListApprovedBy(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT Name FROM tbInvApprovedBy ORDER BY Name"));
}

db::Rows sp_Inv_ListProcurement(db::Connection& c)
{
    // The ID as second sort key gives entries with the same or no name a fixed order.
    return c.rows(QStringLiteral("SELECT ProcurementID, COALESCE(Procurement, '') AS Procurement FROM tbInvProcurement "
                                 "ORDER BY Procurement, ProcurementID"));
}
