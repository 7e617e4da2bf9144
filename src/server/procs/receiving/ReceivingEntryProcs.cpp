/*
 * Reads what a receiving entry and its corrections need: the report header and lines, item and
 * location lookups, the lines a correction can start from, and a supplier's posted documents.
 * Every statement written here is a SELECT. Values travel as bound parameters, while the text
 * spliced into the SQL is column expressions and conditions built in the code. The correction
 * lookups share correctedLines and the two invoice lists share documentList; each caller appends
 * its own conditions and must bind exactly the placeholders its final text contains. Lookups of
 * one record return an optional row, so callers have to handle the case of no match.
 */
#include "server/procs/receiving/ReceivingEntryProcs.h"

#include "db/Bulk.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"

#include <algorithm>

using db::params;

namespace {

// An employee's name as the entry window shows it, from the password table's row P.
QString personName(const QString& alias)
{
    // The alias goes into the SQL as text, so it must be a fixed alias of the calling statement
    // and never user input. A missing part counts as empty and the outer TRIM drops the blank it
    // leaves: no first name and last name "Cruz" gives "Cruz", not " Cruz".
    return QStringLiteral("TRIM(COALESCE(%1.FirstName, '') || ' ' || COALESCE(%1.LastName, ''))").arg(alias);
}

} // namespace

// A type whose flags are NULL reads as 0 for both, so "flag not set" and "no such type" stay
// distinct: the first gives a row of zeros, the second gives no row.
std::optional<db::Row> sp_Inv_Get_PUType(db::Connection& c, int puId)
{
    return c.row(QStringLiteral("SELECT COALESCE(NeedsPO, 0) AS NeedsPO, COALESCE(isEP, 0) AS isEP FROM tbinvPUType WHERE PU_ID = :id"),
                 params({{"id", puId}}));
}

// Reads just the few header fields that tell what state a report is in, without the joins of
// sp_Inv_GetRRHeader. Status, MultiPORecNum and PONumber never come back NULL; EditCount is passed
// on as stored.
std::optional<db::Row> rrHeaderState(db::Connection& c, qint64 recordNumber)
{
    return c.row(QStringLiteral("SELECT RecordNumber, COALESCE(Status, '') AS Status, COALESCE(MultiPORecNum, 0) AS MultiPORecNum, "
                                "COALESCE(PONumber, '') AS PONumber, EditCount FROM tbInvRRHeader WHERE RecordNumber = :r"),
                 params({{"r", recordNumber}}));
}

// Takes the higher of the last number on record for this kind of document and the largest one
// found by largestMultiPONumber, then adds one. With 120 and 125 the result is 126, so a series
// that lags behind the numbers in use does not hand out one of them again.
qint64 nextMultiPONumber(db::Connection& c)
{
    return std::max(server::lastDocumentNumber(c, server::DocKind::MultiplePO), largestMultiPONumber(c)) + 1;
}

// The lookups are LEFT JOINs, so a header still loads when its location, supplier, type or
// purchaser has no matching row; the names are then empty, but NeedsPO is NULL. TermId, CE,
// EditCount and the dates are also returned without a default. The column aliases are what callers
// read by name, including the spelling InvoiceDisount, so changing one here means changing its
// readers too. The purchaser is matched ignoring case, with blanks around the stored code removed.
std::optional<db::Row> sp_Inv_GetRRHeader(db::Connection& c, qint64 recordNumber)
{
    return c.row(
        QStringLiteral(
            "SELECT H.LocationID, COALESCE(L.Location, '') AS Location, COALESCE(H.PU_ID, 0) AS PU_ID, "
            "COALESCE(T.PU_Name, '') AS PU_Name, H.TermsID AS TermId, COALESCE(H.SupplierID, '') AS SupplierID, "
            "COALESCE(S.SupplierName, '') AS SupplierName, COALESCE(H.TransNum, '') AS transNum, H.TransDate AS transdate, "
            "H.DeliveryDate, COALESCE(H.PONumber, '') AS POHeader, H.InvoiceDate, H.PODate, H.RIVDate, "
            "COALESCE(H.RIVNumber, '') AS RIVNumber, COALESCE(H.RequisitionerUserID, '') AS Requisitioner, "
            "COALESCE(H.InvoiceDiscount, 0) AS InvoiceDisount, COALESCE(H.FreightCharge, 0) AS FreightCharge, "
            "COALESCE(H.Remarks, '') AS Remarks, COALESCE(H.RRNumber, '') AS RRNumber, COALESCE(H.Purchaser, '') AS PurchaserCode, "
            "COALESCE(%1, '') AS PurchaserName, T.NeedsPO, H.CorrectionEntry AS CE, COALESCE(H.DeliveryNum, '') AS DeliveryNum, "
            "COALESCE(H.InvoiceAmount, 0) AS InvoiceAmount, H.EditCount, COALESCE(H.Status, '') AS Status, "
            "COALESCE(H.PORecordNumber, 0) AS PORecordNumber "
            "FROM tbInvRRHeader H "
            "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
            "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
            "LEFT JOIN tbinvPUType T ON T.PU_ID = H.PU_ID "
            "LEFT JOIN PASSWORD.tbPasswordMain P ON UPPER(P.EmployeeId) = UPPER(TRIM(H.Purchaser)) "
            "WHERE H.RecordNumber = :r")
            .arg(personName(QStringLiteral("P"))),
        params({{"r", recordNumber}}));
}

// PermitNum is empty text when none is stored, while PermitDate stays NULL. No row means that the
// report itself does not exist.
std::optional<db::Row> rrPermit(db::Connection& c, qint64 recordNumber)
{
    return c.row(QStringLiteral("SELECT COALESCE(PermitNum, '') AS PermitNum, PermitDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                 params({{"r", recordNumber}}));
}

// The location is a condition of the join to tbInvent, not of the WHERE clause, so a line whose
// item is not stocked there is still listed, with NULL markups, selling price and Transcode.
// ListCost is the price on the line and oldListCost the one now in the item master, which lets the
// two be compared. The marks come back as '*' or 'Y' against empty text rather than as 1 and 0,
// and isUpdateAllLoc counts as 'Y' when NULL. Two lines of the same item have no fixed order
// between them.
db::Rows sp_Inv_RRDetails(db::Connection& c, qint64 recordNumber, const QString& locationId)
{
    // The lines have no key of their own: they are shown by item code.
    return c.rows(
        QStringLiteral(
            "SELECT D.ItemID AS Code, TRIM(COALESCE(M.ItemName, '')) || ' ' || COALESCE(M.ItemDesc, '') AS ProductName, "
            "COALESCE(D.ListCost, 0) AS ListCost, COALESCE(D.Packing, 0) AS Packing, D.Quantity AS Qty, "
            "COALESCE(D.TotalNetCost, 0) AS TotalNetCost, COALESCE(D.NetCost, 0) AS netCost, COALESCE(D.QtyOrdered, 0) AS qtyordered, "
            "COALESCE(D.BackOrder, 0) AS BackOrder, D.ExpirationDate, COALESCE(D.LotNumber, '') AS LotNumber, "
            "COALESCE(D.Discount, 0) AS Discount, COALESCE(D.Deal1, 0) AS Deal1, COALESCE(D.Deal2, 0) AS Deal2, "
            "COALESCE(D.VAT, 0) AS VAT, I.Markup_In, I.Markup_Out AS MarkUp_Out, COALESCE(M.ListCost, 0) AS oldListCost, "
            "I.SellingPriceOut, COALESCE(M.WithLOTNumber, 0) AS WithLotNumber, '' AS deleted, "
            "CASE WHEN D.FreeGoods = 1 THEN '*' ELSE '' END AS FreeGoods, "
            "CASE WHEN D.Donation = 1 THEN '*' ELSE '' END AS Donation, "
            "CASE WHEN D.Regular = 1 THEN '*' ELSE '' END AS Regular, COALESCE(D.PORecordNumber, 0) AS PORecordNumber, "
            "CASE WHEN D.isADS = 1 THEN 'Y' ELSE '' END AS ads, CASE WHEN D.isTrans = 1 THEN 'Y' ELSE '' END AS \"transfer?\", "
            "COALESCE(D.AverageCost, 0) AS AverageCost, I.TransCode AS Transcode, "
            "COALESCE(D.VatInclusive, '') AS VatInclusive, "
            "COALESCE(D.POSequenceNumber, 0) AS POSequenceNumber, COALESCE(D.AddDiscount, 0) AS addDiscount, "
            "COALESCE(D.PONumber, '') AS PONumber, CASE WHEN D.isConvertKit = 1 THEN 'Y' ELSE '' END AS isConvertKit, "
            "COALESCE(D.isUpdateAllLoc, 'Y') AS isUpdateAllLoc, "
            "COALESCE(D.TargetLocation, '') AS targetlocation, COALESCE(D.PriceStatus, '') AS PriceStatus, "
            "COALESCE(D.dRIVNumber, '') AS dRIVNumber, COALESCE(D.GrossAmount, 0) AS GrossAmount, "
            "COALESCE(D.TotalGrossAmount, 0) AS TotalGrossAmount "
            "FROM tbInvRRDetails D "
            "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
            "LEFT JOIN tbInvent I ON I.ItemID = D.ItemID AND I.LocationID = :l "
            "WHERE D.RecordNumber = :r ORDER BY D.ItemID"),
        params({{"r", recordNumber}, {"l", locationId.trimmed()}}));
}

// Finds the orders through the numbers on the report's lines, not through the header. IN tests
// membership, so an order that supplied five lines is still listed once. Orders of another
// location are left out even when a line names them, and the numbers must match exactly, without
// the trimming and case folding the correction lookups use.
db::Rows sp_Inv_MultiPOHeader(db::Connection& c, qint64 recordNumber, const QString& locationId)
{
    return c.rows(QStringLiteral("SELECT P.PONumber AS \"P.O. #\", P.OrderDate AS \"P.O. Date\", COALESCE(P.TotalCost, 0) AS \"Total\", "
                                 "COALESCE(P.RIVNumber, '') AS \"R.I.V #\", P.RIVDate AS \"R.I.V Date\" "
                                 "FROM tbInvPOHeader P "
                                 "WHERE P.LocationID = :l AND P.PONumber IN "
                                 "(SELECT D.PONumber FROM tbInvRRDetails D WHERE D.RecordNumber = :r) "
                                 "ORDER BY P.PONumber"),
                  params({{"r", recordNumber}, {"l", locationId.trimmed()}}));
}

// Starts from the stock row, so an item not stocked at the location gives no row even if the item
// master knows it. Both codes are compared as passed, with no trimming here, unlike in the
// neighbouring lookups. Prices, packing and on-hand quantity may be NULL; only the two ADS columns
// default to 0.
std::optional<db::Row> rrLineItem(db::Connection& c, const QString& itemId, const QString& locationId)
{
    return c.row(QStringLiteral("SELECT I.ItemID, M.ItemName, M.ItemDesc, M.ListCost, M.Packing, M.AverageCost, I.OnHand, I.Markup_In, "
                                "I.Markup_Out, I.SellingPriceIn, I.SellingPriceOut, COALESCE(I.isADSStock, 0) AS IsADSStock, "
                                "COALESCE(I.ADSStock, 0) AS ADSStock FROM tbInvent I LEFT JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                "WHERE I.ItemID = :i AND I.LocationID = :l"),
                 params({{"i", itemId}, {"l", locationId}}));
}

// Item is the name of the item that TransCode points to, not of the item asked about. The last
// condition drops blank codes, so no row means either that the item is not stocked at the location
// or that it has no code there. A code without an item master row is still returned, because that
// join is a LEFT JOIN.
std::optional<db::Row> sp_Inv_GetTransCode(db::Connection& c, const QString& itemId, const QString& locationId)
{
    return c.row(QStringLiteral("SELECT TRIM(I.TransCode) AS Transcode, "
                                "TRIM(COALESCE(M.ItemName, '')) || ' ' || COALESCE(M.ItemDesc, '') AS Item "
                                "FROM tbInvent I LEFT JOIN tbInvMaster M ON M.ItemID = TRIM(I.TransCode) "
                                "WHERE I.ItemID = :i AND I.LocationID = :l AND TRIM(COALESCE(I.TransCode, '')) <> ''"),
                 params({{"i", itemId.trimmed()}, {"l", locationId.trimmed()}}));
}

// The inner join means an item without a kit gives no row, while a kit row with a NULL Kit gives a
// row with empty text.
std::optional<db::Row> sp_Inv_KitCode(db::Connection& c, const QString& itemId)
{
    return c.row(QStringLiteral("SELECT COALESCE(K.Kit, '') AS Kit FROM tbInvMaster M INNER JOIN tbInvKit K ON K.KitID = M.KitID "
                                "WHERE M.ItemID = :i"),
                 params({{"i", itemId.trimmed()}}));
}

// A NULL status counts as active for the item, its stock row and the location. The two area flags
// are different, as they have no default: a location passes when at least one of them is 0. So 1
// and 0 is listed, 1 and 1 is not, and neither is NULL and 1, since a comparison with NULL is not
// true.
db::Rows targetLocations(db::Connection& c, const QString& transcode)
{
    return c.rows(QStringLiteral("SELECT DISTINCT L.Location, L.LocationID FROM tbInvent A "
                                 "INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                                 "INNER JOIN tbInvLocation L ON L.LocationID = A.LocationID "
                                 "WHERE A.ItemID = :t AND COALESCE(A.ItemStatus, 0) <> 1 AND COALESCE(B.ItemStatus, 0) <> 1 "
                                 "AND COALESCE(L.Status, 'A') <> 'I' AND (L.isDispensingArea = 0 OR L.isWareHouse = 0) "
                                 "ORDER BY L.Location, L.LocationID"),
                  params({{"t", transcode.trimmed()}}));
}

// Unlike sp_Inv_GetRRHeader, this joins the location and supplier with INNER JOIN, so a report
// lacking either one gives no row at all. EP is returned as stored and may be NULL.
std::optional<db::Row> correctionHeader(db::Connection& c, qint64 recordNumber)
{
    return c.row(QStringLiteral("SELECT H.LocationID, L.Location, H.SupplierID, S.SupplierName, H.TransDate, "
                                "COALESCE(H.TransNum, '') AS TransNum, COALESCE(H.PONumber, '') AS POHeader, H.InvoiceDate, H.PODate, "
                                "COALESCE(H.RIVNumber, '') AS RIVNumber, H.RIVDate, COALESCE(H.RequisitionerUserID, '') AS Requisitioner, "
                                "COALESCE(H.Remarks, '') AS Remarks, COALESCE(H.DeliveryStatus, '') AS DeliveryStatus, "
                                "H.EmergencyPurchase AS EP, COALESCE(H.MultiPORecNum, 0) AS MultiPORecNum "
                                "FROM tbInvRRHeader H "
                                "INNER JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                "INNER JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                "WHERE H.RecordNumber = :r"),
                 params({{"r", recordNumber}}));
}

// ---------------------------------------------------------------- item-code entry of a correction

bool correctionEntryExists(db::Connection& c, const QString& rrNumber, qint64 exceptRecordNumber)
{
    // Excluding exceptRecordNumber keeps a correction that is being edited from finding itself.
    // The header's status is not tested, so a correction counts whether or not it is posted.
    // Report numbers are compared without regard to case or surrounding blanks.
    return c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvRRHeader WHERE UPPER(TRIM(RRNumber)) = UPPER(TRIM(:n)) "
                                "AND CorrectionEntry = 1 AND SummaryCode = 'PU' AND RecordNumber <> :r"),
                 params({{"n", rrNumber}, {"r", exceptRecordNumber}}))
        .has_value();
}

namespace {

// The lines of an item on the posted deliveries (not corrections) at a location; the caller adds
// its conditions on the header H and the line D.
db::Rows correctedLines(db::Connection& c, const QString& conditions, db::Params p)
{
    // The conditions are spliced in directly before ORDER BY, so they must start with AND and end
    // with a blank, and the caller must always bind :l and :i. PONumber prefers the line's own
    // number: a blank one on the line with "PO-7" on the header gives "PO-7", whereas
    // retrievedPONumber is the header's in either case. Quantity and Total are made positive by
    // ABS. A missing Packing becomes 1 here, not 0 as in sp_Inv_RRDetails.
    return c.rows(QStringLiteral("SELECT D.ItemID, COALESCE(D.Packing, 1) AS Packing, COALESCE(D.ListCost, 0) AS ListCost, "
                                 "ABS(COALESCE(D.Quantity, 0)) AS Quantity, 0 AS Free, COALESCE(D.QtyOrdered, 0) AS QuantityOrdered, "
                                 "COALESCE(D.Discount, 0) AS Discount, COALESCE(D.VAT, 0) AS VAT, COALESCE(D.AddDiscount, 0) AS addDiscount, "
                                 "COALESCE(NULLIF(TRIM(D.PONumber), ''), H.PONumber, '') AS PONumber, "
                                 "ABS(COALESCE(D.TotalNetCost, 0)) AS Total, COALESCE(D.POSequenceNumber, 0) AS SequenceNumber, "
                                 "COALESCE(D.PORecordNumber, 0) AS PORecordNumber, COALESCE(H.PONumber, '') AS retrievedPONumber "
                                 "FROM tbInvRRHeader H INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                                 "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                 "AND H.LocationID = :l AND D.ItemID = :i %1"
                                 "ORDER BY H.RecordNumber, D.LotNumber, D.ExpirationDate")
                      .arg(conditions),
                  p);
}

} // namespace

// The loosest of the report-number lookups: any order number is accepted, so an item received in
// several lots under the report comes back as several rows.
db::Rows sp_Inv_ListPOItemOnlyCorrection(db::Connection& c, const QString& rrNumber, const QString& locationId, const QString& itemId)
{
    return correctedLines(c, QStringLiteral("AND UPPER(TRIM(H.RRNumber)) = UPPER(TRIM(:rr)) "),
                          params({{"rr", rrNumber}, {"l", locationId.trimmed()}, {"i", itemId.trimmed()}}));
}

db::Rows sp_Inv_ListPOItemOnlyCorrection_WithPO(db::Connection& c, const QString& poNumber, const QString& locationId,
                                                const QString& itemId, const QString& rrNumber, const QString& invoiceNumber)
{
    db::Params p = params({{"rr", rrNumber}, {"po", poNumber}, {"l", locationId.trimmed()}, {"i", itemId.trimmed()}});
    // The order number is compared with the header's, not the line's. A report whose header names
    // another order, or none, is therefore not found here even if one of its lines carries the
    // number.
    QString conditions = QStringLiteral("AND UPPER(TRIM(H.RRNumber)) = UPPER(TRIM(:rr)) AND UPPER(TRIM(H.PONumber)) = UPPER(TRIM(:po)) ");
    // The test is for a null string, not an empty one. Null leaves the invoice out of the search;
    // an empty but non-null string still adds the condition and then matches only a blank stored
    // number.
    if (!invoiceNumber.isNull()) {
        conditions += QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:inv)) ");
        // Bound only together with its condition, so that the parameters and the placeholders in
        // the text stay in step. Keys are given without the colon.
        p.insert(QStringLiteral("inv"), invoiceNumber);
    }
    return correctedLines(c, conditions, p);
}

db::Rows sp_Inv_ListPOItemOnlyCorrection_WithPO_GOVRT(db::Connection& c, const QString& invoiceNumber, const QString& poNumber,
                                                      const QString& locationId, const QString& itemId)
{
    // Here the order number is tested on the line, so a report covering several orders yields only
    // the lines of the one asked for. No report number is involved, so lines of more than one
    // report can come back, in record order.
    return correctedLines(c, QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:inv)) AND UPPER(TRIM(D.PONumber)) = UPPER(TRIM(:po)) "),
                          params({{"inv", invoiceNumber}, {"po", poNumber}, {"l", locationId.trimmed()}, {"i", itemId.trimmed()}}));
}

// ---------------------------------------------------------------- invoice picker

namespace {

// The posted documents of one supplier and summary code; the caller adds its own conditions.
QString documentList(bool withDocnum, bool anyLocation)
{
    // Both gaps are filled by one arg call, %1 with the optional Docnum column and %2 with the
    // location test. When anyLocation is false the caller must bind :l, and it must bind :s and
    // :code in every case. Amount is summed in a subquery, which keeps one row per document and
    // gives 0 for a document without lines. The correction filter applies to 'PU' documents only;
    // those of other codes pass whatever their CorrectionEntry holds.
    return QStringLiteral(
               "SELECT COALESCE(H.TransNum, '') AS \"Invoice #\", H.TransDate AS \"Date\", "
               "COALESCE((SELECT SUM(D.TotalNetCost) FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber), 0) AS \"Amount\", "
               "COALESCE(H.PONumber, '') AS \"P.O. #\", COALESCE(H.RIVNumber, '') AS \"R.I.V #\", H.RecordNumber AS \"RecordNumber\"%1 "
               "FROM tbInvRRHeader H "
               "WHERE H.SupplierID = :s AND H.SummaryCode = :code AND H.Status = 'P' "
               "%2"
               "AND (H.SummaryCode <> 'PU' OR COALESCE(H.CorrectionEntry, 0) = 0) ")
        .arg(withDocnum ? QStringLiteral(", COALESCE(NULLIF(H.DocNum, ''), H.TransNum, '') AS \"Docnum\"") : QString(),
             anyLocation ? QString() : QStringLiteral("AND H.LocationID = :l "));
}

// The record number settles the order of documents with the same date. The text has no leading
// blank, so each condition before it has to end with one.
const QString kNewestFirst = QStringLiteral("ORDER BY H.TransDate DESC, H.RecordNumber DESC");

} // namespace

db::Rows sp_Inv_InvoiceListBasedOnSupplier(db::Connection& c, const QString& supplierId, const QString& locationId,
                                           const QString& invoiceNum, const QString& summaryCode, bool isReturn,
                                           InvoiceMatch match)
{
    // A return goes against the supplier's posted receiving reports, as any other opener's list.
    Q_UNUSED(isReturn);
    // The same blank-location test decides here whether the text contains :l and, below, whether
    // it is bound; the two must be changed together.
    QString sql = documentList(true, locationId.trimmed().isEmpty());
    db::Params p = params({{"s", supplierId.trimmed()}, {"code", summaryCode.trimmed()}});
    if (!locationId.trimmed().isEmpty()) p.insert(QStringLiteral("l"), locationId.trimmed());
    // A blank number adds no condition, so the list then shows all the supplier's posted documents
    // that fit the code and location.
    if (!invoiceNum.trimmed().isEmpty()) {
        if (match == InvoiceMatch::Exact) {
            sql += QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:n)) ");
            p.insert(QStringLiteral("n"), invoiceNum);
        } else {
            // A partial match goes through the dialect, because the way to write a LIKE that
            // ignores case depends on the database.
            sql += QStringLiteral("AND %1 ").arg(c.dialect().likeNoCase(QStringLiteral("H.TransNum"), QStringLiteral(":n")));
            p.insert(QStringLiteral("n"), db::likeContains(invoiceNum.trimmed()));
        }
    }
    return c.rows(sql + kNewestFirst, p);
}

db::Rows sp_Inv_InvoiceListBasedOnSupplierWithTransDate(db::Connection& c, const QString& supplierId, const QString& locationId,
                                                        const QString& invoiceNum, const QString& summaryCode, const QDate& start,
                                                        const QDate& end)
{
    // Built without the Docnum column, so readers of this list cannot rely on it as they can with
    // sp_Inv_InvoiceListBasedOnSupplier.
    QString sql = documentList(false, locationId.trimmed().isEmpty());
    db::Params p = params({{"s", supplierId.trimmed()}, {"code", summaryCode.trimmed()}});
    if (!locationId.trimmed().isEmpty()) p.insert(QStringLiteral("l"), locationId.trimmed());
    // An invalid date leaves that side of the range open. Once either bound is set, documents with
    // no TransDate drop out, since a comparison with NULL is not true.
    if (start.isValid()) {
        sql += QStringLiteral("AND H.TransDate >= :from ");
        p.insert(QStringLiteral("from"), start);
    }
    if (end.isValid()) {
        sql += QStringLiteral("AND H.TransDate < :to ");
        // The upper bound is the day after the end and is itself excluded, so the whole last day
        // counts even if TransDate carries a time: an end of 31 March becomes "before 1 April",
        // which keeps a document from 3:40 in the afternoon of the 31st.
        p.insert(QStringLiteral("to"), end.addDays(1));
    }
    if (!invoiceNum.trimmed().isEmpty()) {
        sql += QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:n)) ");
        p.insert(QStringLiteral("n"), invoiceNum);
    }
    return c.rows(sql + kNewestFirst, p);
}

db::Rows sp_Inv_InvoiceListDetails(db::Connection& c, const QString& supplierId, const QString& locationId,
                                   const QString& invoiceNum, const QString& summaryCode, const QString& rrNumber)
{
    // Receiving reports ('PU') get different treatment in three places: what the "RR #" column
    // holds, the exclusion of corrected items, and the filter by report number. For other codes
    // "RR #" carries the quantity, cast so that the column is text in both cases, and rrNumber is
    // ignored.
    const bool received = summaryCode.trimmed() == QLatin1String("PU");
    QString sql = QStringLiteral(
                      "SELECT TRIM(COALESCE(M.ItemName, '')) || ' ' || COALESCE(M.ItemDesc, '') AS \"Product Name\", "
                      "ABS(D.Quantity) AS \"Quantity\", ABS(COALESCE(D.TotalNetCost, 0)) AS \"Amount\", D.ItemID AS \"Code\", "
                      "COALESCE(D.LotNumber, '') AS \"Lot No.\", D.ExpirationDate AS \"Expiry\", COALESCE(D.Packing, 0) AS \"Packing\", "
                      "%1 AS \"RR #\", COALESCE(D.VatInclusive, '') AS \"VAT Incl.\", COALESCE(D.VAT, 0) AS \"VAT\", "
                      "COALESCE(D.Discount, 0) AS \"Discount\", COALESCE(D.AddDiscount, 0) AS \"Fixed Discount\" "
                      "FROM tbInvRRHeader H "
                      "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                      "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                      "WHERE H.SupplierID = :s AND H.SummaryCode = :code AND H.Status = 'P' "
                      "%2AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:n)) ")
                      .arg(received ? QStringLiteral("COALESCE(H.RRNumber, '')") : c.dialect().castText(QStringLiteral("ABS(D.Quantity)")),
                           locationId.trimmed().isEmpty() ? QString() : QStringLiteral("AND H.LocationID = :l "));
    db::Params p = params({{"s", supplierId.trimmed()}, {"code", summaryCode.trimmed()}, {"n", invoiceNum}});
    if (!locationId.trimmed().isEmpty()) p.insert(QStringLiteral("l"), locationId.trimmed());
    if (received) {
        // Hides items that already have a correction under the same report number. The test is per
        // item, not per lot: if a report received an item in two lots and a correction names that
        // item once, both lines disappear. The correction's status does not matter. A report with
        // a NULL number matches no correction, so its lines stay.
        sql += QStringLiteral(
            "AND COALESCE(H.CorrectionEntry, 0) = 0 "
            "AND NOT EXISTS (SELECT 1 FROM tbInvRRHeader CH INNER JOIN tbInvRRDetails CD ON CD.RecordNumber = CH.RecordNumber "
            "WHERE CH.CorrectionEntry = 1 AND CH.RRNumber = H.RRNumber AND CD.ItemID = D.ItemID) ");
        if (!rrNumber.trimmed().isEmpty()) {
            sql += QStringLiteral("AND UPPER(TRIM(H.RRNumber)) = UPPER(TRIM(:rr)) ");
            p.insert(QStringLiteral("rr"), rrNumber);
        }
    }
    return c.rows(sql + QStringLiteral("ORDER BY H.RecordNumber, D.ItemID"), p);
}

// ---------------------------------------------------------------- regulated items

// The statement of PDEASQL, with the report's item codes bound.
QStringList PDEARegulatedItems(db::Connection& c, const QStringList& items)
{
    // Returns before any SQL is built, so the IN list below always has at least one code.
    if (items.isEmpty()) return {};
    // An item qualifies when its classification type is 'D' and it is stocked in at least one
    // location listed in tbInvPDEALocation. DISTINCT is needed because the stock join gives a row
    // for each such location. The result follows the code order, not the caller's: asking for B2,
    // A1 and C3, of which the first two qualify, gives A1, B2. The list text and its bound value
    // both have to come from the same dialect.
    const db::Rows rows = c.rows(QStringLiteral("SELECT DISTINCT B.ItemID FROM tbInvMaster B "
                                                "INNER JOIN tbInvClassification K ON K.ItemClassificationID = B.ItemClassificationID "
                                                "INNER JOIN tbInvent A ON A.ItemID = B.ItemID "
                                                "INNER JOIN tbInvPDEALocation P ON P.LocationID = A.LocationID "
                                                "WHERE K.ClassificationType = 'D' AND %1 ORDER BY B.ItemID")
                                     .arg(db::inList(c.dialect(), QStringLiteral("B.ItemID"), QStringLiteral(":items"))),
                                 params({{"items", db::listValue(c.dialect(), items)}}));
    QStringList out;
    for (const db::Row& r : rows) out << r.text(QStringLiteral("ItemID"));
    return out;
}

// A location stored with a NULL name gives empty text, so an empty result does not prove that the
// location is unknown.
QString locationName(db::Connection& c, const QString& locationId)
{
    return c.value(QStringLiteral("SELECT COALESCE(Location, '') FROM tbInvLocation WHERE LocationID = :l"),
                   params({{"l", locationId.trimmed()}}))
        .toString();
}
