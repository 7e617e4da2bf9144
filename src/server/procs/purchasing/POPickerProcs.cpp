/*
 * Feeds the pickers for purchase orders, order lines, requisitions and requisition lines, by
 * joining shared SQL fragments with optional conditions and binding the values. The exported
 * functions for orders and requisitions mostly fix a flag and hand over to a helper in the unnamed
 * namespace, so a normal list and its EP twin share one query. Order lines pass through dueOf,
 * which works out what is still to be received, and lines with nothing due are dropped before the
 * rows are rebuilt under the column names the callers read. Requisition lines are matched in
 * memory with what the orders already took of them. Only the last function writes: it changes an
 * item's supplier in the master, which the lists filtering on that supplier then follow.
 */
#include "server/procs/purchasing/POPickerProcs.h"

#include "Currency.h"

#include <QHash>
#include <memory>

namespace {

// ---------------------------------------------------------------- purchase orders

const QString kOrderColumns = QStringLiteral(
    "SELECT COALESCE(H.PONumber, '') AS PONumber, H.OrderDate AS PODate, COALESCE(H.TotalCost, 0) AS Total, "
    "COALESCE(H.RIVNumber, '') AS RIVNumber, H.RIVDate, H.RecordNumber, COALESCE(H.InvoiceNumber, '') AS InvoiceNumber, "
    "COALESCE(H.Remarks, '') AS Remarks "
    "FROM tbInvPOHeader H "
    "WHERE H.SupplierID = :s AND H.LocationID = :l AND H.isPosted = 1 AND H.OrderStatus IN ('U', 'X', 'B') "
    "AND COALESCE(H.EP, 0) = :ep ");
// Kept apart from the columns so that further conditions can go in between. The record number
// settles the order of purchase orders with the same date.
const QString kNewestFirst = QStringLiteral("ORDER BY H.OrderDate DESC, H.RecordNumber DESC");

// Binds the three names that kOrderColumns always uses. The flag goes in as 1 or 0 because the
// query compares it with COALESCE(H.EP, 0), so an order with no EP value counts as 0.
db::Params orderParams(const QString& supplierId, const QString& locationId, bool ep)
{
    return {{QStringLiteral("s"), supplierId.trimmed()}, {QStringLiteral("l"), locationId.trimmed()}, {QStringLiteral("ep"), ep ? 1 : 0}};
}

// With a blank number this lists the supplier's open posted orders at the location. With a number
// it keeps the orders whose number is the same apart from case and outer blanks, so " po-15 "
// finds "PO-15".
db::Rows listOrders(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& poNumber, bool ep)
{
    db::Params p = orderParams(supplierId, locationId, ep);
    QString sql = kOrderColumns;
    // The condition and its value are added together, so the statement never has a placeholder
    // without a value or a value without a placeholder.
    if (!poNumber.trimmed().isEmpty()) {
        sql += QStringLiteral("AND UPPER(TRIM(H.PONumber)) = UPPER(TRIM(:n)) ");
        p.insert(QStringLiteral("n"), poNumber);
    }
    return c.rows(sql + kNewestFirst, p);
}

// What a line of an order is still due, its money in the share of the quantity due: the unit
// cost times the quantity, the net amount in proportion. VAT is the profile's rate on a line
// bought VAT-inclusive. The free goods of a line come with its first delivery only.
struct DueLine {
    // ordered is the full quantity of the line and due is what remains after the receipts. due is
    // zero or below when receipts reach or pass the order, and the callers skip such lines.
    double ordered = 0, due = 0, free = 0;
    // amount is priced from the unit cost alone, while net is a share of the line's stored net
    // amount, so the two can differ on the same quantity.
    Currency amount, net;
    double vat = 0;
};

// Expects a row selected with kLineColumns. For Quantity 10, QuantityRecv 4, UnitCost 5, NetAmount
// 45 and Free 2 it gives due 6, amount 30, net 45 * 6 / 10 = 27 and free 0, because something was
// already received.
DueLine dueOf(const db::Row& r)
{
    DueLine d;
    d.ordered = r.number(QStringLiteral("Quantity"));
    d.due = d.ordered - r.number(QStringLiteral("QuantityRecv"));
    d.free = r.number(QStringLiteral("QuantityRecv")) > 0 ? 0.0 : r.number(QStringLiteral("Free"));
    d.amount = r.money(QStringLiteral("UnitCost")) * d.due;
    // The test on the ordered quantity prevents a division by zero. Multiplying first takes the
    // share from the whole net amount instead of from a per-unit figure.
    d.net = d.ordered > 0 ? r.money(QStringLiteral("NetAmount")) * d.due / d.ordered : Currency();
    d.vat = r.text(QStringLiteral("WithVAT")).trimmed().toUpper() == QLatin1String("Y") ? r.number(QStringLiteral("VATRate")) : 0.0;
    return d;
}

// Stops before the WHERE so that itemLines and orderLines can add their own, using the aliases D,
// H and M. The left join keeps lines whose item is not in the master, which then show the
// description typed on the order. A line without a net amount falls back to its total cost, and
// the VAT rate is 0 when the hospital profile has none.
const QString kLineColumns = QStringLiteral(
    "SELECT TRIM(COALESCE(M.ItemName, D.POItemDesc, '') || ' ' || COALESCE(M.ItemDesc, '')) AS ItemName, D.ItemID, "
    "COALESCE(D.Packing, 1) AS Packing, D.SequenceNumber, COALESCE(D.Quantity, 0) AS Quantity, "
    "COALESCE(D.QuantityRecv, 0) AS QuantityRecv, COALESCE(D.UnitCost, 0) AS UnitCost, "
    "COALESCE(D.NetAmount, D.TotalCost, 0) AS NetAmount, COALESCE(D.Free, 0) AS Free, COALESCE(D.Discount, 0) AS Discount, "
    "COALESCE(D.AddDiscount, 0) AS AddDiscount, COALESCE(D.WithVAT, 'N') AS WithVAT, COALESCE(D.RIVNumber, '') AS RIVNumber, "
    "(SELECT COALESCE(MAX(VAT), 0) FROM tbHospitalInfo) AS VATRate, COALESCE(H.PONumber, '') AS PONumber, H.RecordNumber AS PORecord "
    "FROM tbInvPODetails D "
    "INNER JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber "
    "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID ");

// The open lines of an item on a posted order of that number at the location, still due; the
// line of the sequence number given first, else in line order.
db::Rows itemLines(db::Connection& c, const QString& poNumber, const QString& locationId, const QString& itemId, qint64 sequence,
                   bool thatLineOnly, qint64 orderRecord = 0)
{
    // The sequence is always bound, since the ORDER BY uses it even when the lines are not limited
    // to it.
    db::Params p{{QStringLiteral("l"), locationId.trimmed()}, {QStringLiteral("i"), itemId.trimmed()}, {QStringLiteral("seq"), sequence}};
    QString order = QStringLiteral("UPPER(TRIM(H.PONumber)) = UPPER(TRIM(:po))");
    // A given order number wins; the record number is used only when the number is blank. Each
    // branch binds just the placeholder that its own condition contains.
    if (poNumber.trimmed().isEmpty() && orderRecord > 0) {
        order = QStringLiteral("H.RecordNumber = :record");
        p.insert(QStringLiteral("record"), orderRecord);
    } else {
        p.insert(QStringLiteral("po"), poNumber);
    }
    const db::Rows lines = c.rows(kLineColumns
                                      + QStringLiteral("WHERE %1 AND H.LocationID = :l AND D.ItemID = :i "
                                                       "AND H.isPosted = 1 AND COALESCE(D.OrderStatus, 'U') IN ('U', 'X', 'B') %2"
                                                       "ORDER BY CASE WHEN D.SequenceNumber = :seq THEN 0 ELSE 1 END, D.SequenceNumber")
                                            .arg(order, thatLineOnly ? QStringLiteral("AND D.SequenceNumber = :seq ") : QString()),
                                  p);
    // Built once and shared by the rows of every call. The values below are matched to these names
    // by position, so both lists must change together. Quantity is what is still due,
    // QuantityOrdered the full quantity, and Total the net amount for the quantity due.
    static const auto names = std::make_shared<const QStringList>(QStringList{
        QStringLiteral("ItemID"), QStringLiteral("Packing"), QStringLiteral("ListCost"), QStringLiteral("Quantity"), QStringLiteral("Free"),
        QStringLiteral("QuantityOrdered"), QStringLiteral("Discount"), QStringLiteral("VAT"), QStringLiteral("addDiscount"),
        QStringLiteral("PONumber"), QStringLiteral("Total"), QStringLiteral("SequenceNumber"), QStringLiteral("PORecordNumber")});
    db::Rows out;
    for (const db::Row& r : lines) {
        const DueLine d = dueOf(r);
        // The status alone does not decide: a line still marked open is left out once its receipts
        // cover the order.
        if (d.due <= 0) continue;
        out.append(db::Row(names, QVariantList{r.text(QStringLiteral("ItemID")).trimmed(), r.integer(QStringLiteral("Packing")),
                                               QVariant::fromValue(r.money(QStringLiteral("UnitCost"))), d.due, d.free, d.ordered,
                                               r.number(QStringLiteral("Discount")), d.vat, QVariant::fromValue(r.money(QStringLiteral("AddDiscount"))),
                                               r.text(QStringLiteral("PONumber")), QVariant::fromValue(d.net),
                                               r.int64(QStringLiteral("SequenceNumber")), r.int64(QStringLiteral("PORecord"))}));
    }
    return out;
}

// Takes the order by its record number alone, without testing its location or whether it is
// posted, so the caller has to choose the order. Passing the receiving report being edited as
// rrRecordNumber keeps that report's own lines on offer. The ep flag adds a condition; without it
// the order's EP value is not looked at.
db::Rows orderLines(db::Connection& c, qint64 recordNumber, qint64 rrRecordNumber, bool ep)
{
    // A line on an unposted receiving report (other than `rrRecordNumber`) is not offered again.
    // Order lines are numbered from 1 and receipts without an order carry 0: saying that the
    // sequence looked for is above 0 keeps PostgreSQL from taking every receipt line for a
    // possible match (0 is nearly all of them), so each line is looked up by its sequence, in the
    // kept statement's generic plan as in a custom one.
    const db::Rows lines = c.rows(
        kLineColumns
            + QStringLiteral(
                  "WHERE D.RecordNumber = :r AND COALESCE(D.OrderStatus, 'U') IN ('U', 'X', 'B') %1"
                  "AND NOT EXISTS (SELECT 1 FROM tbInvRRDetails RD INNER JOIN tbInvRRHeader RH ON RH.RecordNumber = RD.RecordNumber "
                  "WHERE RD.POSequenceNumber = D.SequenceNumber AND RD.POSequenceNumber > 0 AND COALESCE(RH.Status, '') = '' "
                  "AND RH.RecordNumber <> :rr) "
                  "ORDER BY D.SequenceNumber")
                  .arg(ep ? QStringLiteral("AND H.EP = 1 ") : QString()),
        {{QStringLiteral("r"), recordNumber}, {QStringLiteral("rr"), rrRecordNumber}});
    // The names go by position with the values below. Amount is the unit cost times the quantity
    // due, Net Cost the share of the net amount, and OrigQty the full quantity ordered.
    static const auto names = std::make_shared<const QStringList>(QStringList{
        QStringLiteral("Product Name"), QStringLiteral("Qty."), QStringLiteral("Amount"), QStringLiteral("Code"), QStringLiteral("Packing"),
        QStringLiteral("SequenceNumber"), QStringLiteral("OrigQty"), QStringLiteral("Free"), QStringLiteral("Discount"),
        QStringLiteral("addDiscount"), QStringLiteral("VAT"), QStringLiteral("Net Cost"), QStringLiteral("RIVNumber")});
    db::Rows out;
    for (const db::Row& r : lines) {
        const DueLine d = dueOf(r);
        if (d.due <= 0) continue;
        out.append(db::Row(names, QVariantList{r.text(QStringLiteral("ItemName")), d.due, QVariant::fromValue(d.amount),
                                               r.text(QStringLiteral("ItemID")), r.integer(QStringLiteral("Packing")),
                                               r.int64(QStringLiteral("SequenceNumber")), d.ordered, d.free,
                                               r.number(QStringLiteral("Discount")), r.number(QStringLiteral("AddDiscount")), d.vat,
                                               QVariant::fromValue(d.net), r.text(QStringLiteral("RIVNumber"))}));
    }
    return out;
}

// ---------------------------------------------------------------- requisitions

// The supplier of a requisition line: the item's, or the requisition's own.
QString supplierCondition(const RIVListFilter& f)
{
    // The text relies on the caller's aliases H and M and on :s being bound. Under the item's
    // supplier, a line whose item is missing from the master never matches, because its
    // M.SupplierID is NULL.
    return f.rivSupplier ? QStringLiteral("H.SupplierID = :s") : QStringLiteral("M.SupplierID = :s");
}

// Quantity of the requisition line R (table alias D, header H) ordered on orders not cancelled,
// under the item asked for or as the item that replaced it.
const QString kOrdered = QStringLiteral(
    "(SELECT COALESCE(SUM(PD.Quantity), 0) FROM tbInvPODetails PD INNER JOIN tbInvPOHeader PH ON PH.RecordNumber = PD.RecordNumber "
    "WHERE PD.RIVRecordNumber = D.RecordNumber AND (PD.ItemID = D.ItemID OR PD.OrigItemID = D.ItemID) "
    "AND COALESCE(PD.OrderStatus, '') <> 'C' AND COALESCE(PH.OrderStatus, '') <> 'C')");

// Lists a requisition while at least one of its lines fits the filter and asks for more than
// kOrdered counts. A line for 10 with 6 ordered keeps it listed, and with 10 ordered it no longer
// does; if the order for 6 is cancelled, the whole 10 is open again.
db::Rows listRequisitions(db::Connection& c, const RIVListFilter& f, bool ep)
{
    // The upper limit is the start of the day after upTo, compared with "less than". An upTo of
    // the 31st becomes "before the 1st", so requisitions with a time of day on the 31st are still
    // included.
    db::Params p{{QStringLiteral("l"), f.locationId.trimmed()},
                 {QStringLiteral("s"), f.supplierId.trimmed()},
                 {QStringLiteral("ep"), ep ? 1 : 0},
                 {QStringLiteral("d"), f.upTo.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))}};
    QString sql = QStringLiteral(
        "SELECT COALESCE(H.RIVNumber, '') AS RIVNumber, H.RecordNumber FROM tbInvRIVHeader H "
        "WHERE H.LocationID = :l AND H.orderStatus IN ('P', 'B') AND H.RIVDate < :d AND COALESCE(H.isEP, 0) = :ep ");
    if (!f.rivNumber.trimmed().isEmpty()) {
        sql += QStringLiteral("AND UPPER(TRIM(H.RIVNumber)) = UPPER(TRIM(:n)) ");
        p.insert(QStringLiteral("n"), f.rivNumber);
    }
    // The EXISTS is left open here and closed with the ORDER BY. Any condition added in between
    // therefore applies to the same line that has quantity left.
    sql += QStringLiteral("AND EXISTS (SELECT 1 FROM tbInvRIVDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                          "WHERE D.RecordNumber = H.RecordNumber AND %1 AND COALESCE(D.Qty, 0) > %2 ")
               .arg(supplierCondition(f), kOrdered);
    // Must stay inside the EXISTS, as D is known only there. One line then has to meet the
    // supplier, the open quantity and the order form together.
    if (!f.orderForm.trimmed().isEmpty()) {
        sql += QStringLiteral("AND D.DocNum = :of ");
        p.insert(QStringLiteral("of"), f.orderForm.trimmed());
    }
    sql += QStringLiteral(") ORDER BY H.RIVDate DESC, H.RecordNumber DESC");
    return c.rows(sql, p);
}

// Gives the lines of one requisition for the supplier, with what was ordered beside what was asked
// for. Lines ordered in full are kept, unlike in listRequisitions, which looks for an open
// quantity. Of the filter only the supplier, its source, the order form and, with withLocation,
// the location are used.
db::Rows requisitionLines(db::Connection& c, qint64 recordNumber, const RIVListFilter& f, bool withLocation)
{
    db::Params p{{QStringLiteral("r"), recordNumber}, {QStringLiteral("s"), f.supplierId.trimmed()}};
    QString sql = QStringLiteral(
        "SELECT CASE WHEN COALESCE(D.bitGeneric, 0) = 1 THEN COALESCE(D.GLCode, '') ELSE '' END AS GenericID, D.ItemID AS Code, "
        "TRIM(COALESCE(M.ItemName, D.GenericName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS Description, "
        "COALESCE(D.Packing, M.Packing, 1) AS Packing, COALESCE(D.Qty, 0) AS ForOrder, COALESCE(D.UnitCost, 0) AS UnitCost, "
        "D.SequenceNumber, COALESCE(H.LocationID, '') AS LocationID "
        "FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
        "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
        "WHERE D.RecordNumber = :r AND %1 ")
                      .arg(supplierCondition(f));
    // The location is bound only when its condition is present; the EP caller leaves both out.
    if (withLocation) {
        sql += QStringLiteral("AND H.LocationID = :l ");
        p.insert(QStringLiteral("l"), f.locationId.trimmed());
    }
    if (!f.orderForm.trimmed().isEmpty()) {
        sql += QStringLiteral("AND D.DocNum = :of ");
        p.insert(QStringLiteral("of"), f.orderForm.trimmed());
    }
    // Lines with an item of their own come first, generic ones after them. The bare 1 means the
    // first selected column, GenericID, so generic lines are grouped by it; putting another column
    // first in the SELECT would change this order.
    sql += QStringLiteral("ORDER BY CASE WHEN COALESCE(D.bitGeneric, 0) = 1 THEN 1 ELSE 0 END, 1, D.SequenceNumber");
    const db::Rows lines = c.rows(sql, p);
    // Without lines there is nothing to match, so the query on the orders is spared.
    if (lines.isEmpty()) return lines;

    // What the orders took of the requisition, once for all its lines: per item asked for, the
    // quantity and the number of the latest order.
    const db::Rows ordered = c.rows(
        QStringLiteral("SELECT PD.ItemID, COALESCE(PD.OrigItemID, '') AS OrigItemID, COALESCE(PD.Quantity, 0) AS Quantity, "
                       "COALESCE(PH.PONumber, '') AS PONumber, PH.RecordNumber "
                       "FROM tbInvPODetails PD INNER JOIN tbInvPOHeader PH ON PH.RecordNumber = PD.RecordNumber "
                       "WHERE PD.RIVRecordNumber = :r AND COALESCE(PD.OrderStatus, '') <> 'C' AND COALESCE(PH.OrderStatus, '') <> 'C' "
                       "ORDER BY PH.RecordNumber"),
        {{QStringLiteral("r"), recordNumber}});
    // Running total for one item code: the quantity over its order lines and the number of the
    // last order read.
    struct Taken { double quantity = 0; QString poNumber; };
    QHash<QString, Taken> taken;
    for (const db::Row& o : ordered) {
        // An order line counts under the item ordered and under the item it replaced. When 5 of B
        // were ordered in place of A, both A and B show 5, so the requisition line for A is seen
        // as served.
        QStringList keys{o.text(QStringLiteral("ItemID"))};
        const QString orig = o.text(QStringLiteral("OrigItemID"));
        // Without the comparison, a line whose original item equals the ordered one would be added
        // twice, turning 5 into 10.
        if (!orig.isEmpty() && orig != keys.first()) keys << orig;
        for (const QString& k : keys) {
            // A code seen for the first time starts at quantity 0. The reference is used up before
            // the next lookup, which matters because a new entry can move the stored ones.
            Taken& t = taken[k];
            t.quantity += o.number(QStringLiteral("Quantity"));
            t.poNumber = o.text(QStringLiteral("PONumber"));
        }
    }
    static const auto names = std::make_shared<const QStringList>(QStringList{
        QStringLiteral("GenericID"), QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Packing"),
        QStringLiteral("For Order"), QStringLiteral("PO Qty."), QStringLiteral("PO #"), QStringLiteral("UnitCost"),
        QStringLiteral("SequenceNumber"), QStringLiteral("LocationID")});
    db::Rows out;
    out.reserve(lines.size());
    for (const db::Row& l : lines) {
        // A code with no orders gives quantity 0 and an empty order number. The total is per item,
        // not per line: if two lines ask for 4 and 6 of the same item and 5 were ordered, both
        // show 5.
        const Taken t = taken.value(l.text(QStringLiteral("Code")));
        out.append(db::Row(names, QVariantList{l.text(QStringLiteral("GenericID")), l.text(QStringLiteral("Code")),
                                               l.text(QStringLiteral("Description")), l.integer(QStringLiteral("Packing")),
                                               l.number(QStringLiteral("ForOrder")), t.quantity, t.poNumber,
                                               QVariant::fromValue(l.money(QStringLiteral("UnitCost"))),
                                               l.int64(QStringLiteral("SequenceNumber")), l.text(QStringLiteral("LocationID"))}));
    }
    return out;
}

// Lists the active items of a group, where an item without a status counts as active. The
// genericId is compared with the master's GLCode; GenericID serves only to look up the name, which
// falls back to the GLCode.
db::Rows groupItems(db::Connection& c, const QString& genericId, const QString* supplierId)
{
    db::Params p{{QStringLiteral("g"), genericId.trimmed()}};
    QString sql = QStringLiteral(
        "SELECT M.ItemID AS Code, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS Description, "
        "COALESCE(M.Packing, 1) AS Packing, COALESCE(G.GenericName, M.GLCode, '') AS GenericName "
        "FROM tbInvMaster M LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID "
        "WHERE M.GLCode = :g AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) ");
    // A null pointer means items of any supplier. An empty supplier code is still a filter, so
    // callers that want no filter must pass null.
    if (supplierId) {
        sql += QStringLiteral("AND M.SupplierID = :s ");
        p.insert(QStringLiteral("s"), supplierId->trimmed());
    }
    // The numbers refer to the selected columns: by description, then by code.
    return c.rows(sql + QStringLiteral("ORDER BY 2, 1"), p);
}

} // namespace

db::Rows sp_Inv_ListPO(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& poNumber)
{
    return listOrders(c, supplierId, locationId, poNumber, false);
}

db::Rows sp_Inv_ListPO_EP(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& poNumber)
{
    return listOrders(c, supplierId, locationId, poNumber, true);
}

// Finds orders by their exact number or by a part of an item name on one of their lines, within
// the same supplier, location and EP limits as the plain lists.
db::Rows sp_Inv_ListPO_Search(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& text, bool ep)
{
    db::Params p = orderParams(supplierId, locationId, ep);
    p.insert(QStringLiteral("n"), text.trimmed());
    p.insert(QStringLiteral("like"), db::likeContains(text.trimmed()));
    // The brackets around the OR are needed: without them, orders of other suppliers or locations
    // could come in through the item name. The IN lists an order once even when several of its
    // lines match.
    return c.rows(kOrderColumns
                      + QStringLiteral("AND (UPPER(TRIM(H.PONumber)) = UPPER(TRIM(:n)) OR H.RecordNumber IN (SELECT D.RecordNumber "
                                       "FROM tbInvPODetails D INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE %1)) ")
                            .arg(c.dialect().likeNoCase(QStringLiteral("M.ItemName"), QStringLiteral(":like")))
                      + kNewestFirst,
                  p);
}

db::Rows sp_Inv_ListPODetails(db::Connection& c, qint64 recordNumber, qint64 rrRecordNumber)
{
    return orderLines(c, recordNumber, rrRecordNumber, false);
}

// Returns nothing for an order whose EP is not 1, even if the order has open lines.
db::Rows sp_Inv_ListPODetails_EP(db::Connection& c, qint64 recordNumber, qint64 rrRecordNumber)
{
    return orderLines(c, recordNumber, rrRecordNumber, true);
}

// The preferred sequence only moves that line to the top; the item's other open lines follow.
// orderRecord finds the order when poNumber is blank.
db::Rows sp_Inv_ListPOItemOnly(db::Connection& c, const QString& poNumber, const QString& locationId, const QString& itemId,
                               qint64 preferredSequence, qint64 orderRecord)
{
    return itemLines(c, poNumber, locationId, itemId, preferredSequence, false, orderRecord);
}

// A sequence above 0 limits the result to that one line, while 0 or less lists every line of the
// item still due. The order can be found by its number only, since no record number is passed on.
db::Rows sp_Inv_ListPOItemOnly_MultipleEntry(db::Connection& c, const QString& poNumber, const QString& locationId, const QString& itemId,
                                             qint64 sequenceNumber)
{
    return itemLines(c, poNumber, locationId, itemId, sequenceNumber, sequenceNumber > 0);
}

db::Rows sp_Inv_List_RIV(db::Connection& c, const RIVListFilter& f)
{
    return listRequisitions(c, f, false);
}

db::Rows sp_Inv_List_RIV_EP(db::Connection& c, const RIVListFilter& f)
{
    return listRequisitions(c, f, true);
}

// Gives lines only when the requisition belongs to the location in the filter.
db::Rows sp_Inv_List_RIV_Details(db::Connection& c, qint64 recordNumber, const RIVListFilter& f)
{
    return requisitionLines(c, recordNumber, f, true);
}

// Leaves the filter's location unused, so a requisition of another location gives its lines too.
db::Rows sp_Inv_List_RIV_Details_EP(db::Connection& c, qint64 recordNumber, const RIVListFilter& f)
{
    return requisitionLines(c, recordNumber, f, false);
}

db::Rows sp_Inv_List_RIV_Details_GLCode_Only(db::Connection& c, const QString& genericId, const QString& supplierId)
{
    return groupItems(c, genericId, &supplierId);
}

db::Rows sp_Inv_List_RIV_Details_GLCode_Only_EP(db::Connection& c, const QString& genericId)
{
    return groupItems(c, genericId, nullptr);
}

// The counterpart of the supplier filter: the lines whose item belongs to someone else in the
// master. An item that is not in the master or has no supplier counts as having an empty code, so
// it is listed for any supplier code that is not empty.
db::Rows sp_Inv_List_RIV_OtherSupplier(db::Connection& c, qint64 recordNumber, const QString& supplierId)
{
    return c.rows(QStringLiteral(
                      "SELECT D.ItemID AS Code, COALESCE(D.GLCode, M.GLCode, '') AS GLCode, "
                      "TRIM(COALESCE(M.ItemName, D.GenericName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS Description, "
                      "COALESCE(M.SupplierID, '') AS SupplierID, COALESCE(S.SupplierName, '') AS SupplierName, "
                      "COALESCE(D.Qty, 0) AS ForOrder, COALESCE(D.Packing, M.Packing, 1) AS Packing "
                      "FROM tbInvRIVDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                      "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
                      "WHERE D.RecordNumber = :r AND COALESCE(M.SupplierID, '') <> :s ORDER BY D.SequenceNumber"),
                  {{QStringLiteral("r"), recordNumber}, {QStringLiteral("s"), supplierId.trimmed()}});
}

// Changes the master itself, not one requisition, so the item moves to the new supplier in every
// list that filters on M.SupplierID. The edit count rises in the same statement, so neither change
// is saved without the other.
int sp_Inv_ChangeItemSupplier(db::Connection& c, const QString& itemId, const QString& supplierId)
{
    return c.exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = :s, EditCount = EditCount + 1 WHERE ItemID = :i"),
                  {{QStringLiteral("s"), supplierId.trimmed()}, {QStringLiteral("i"), itemId.trimmed()}});
}
