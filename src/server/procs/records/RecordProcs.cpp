/*
 * Reads the records of stock items, locations, purchase orders and employees, and writes the
 * header and lines of a purchase order. The stock reads share one statement builder, inventSql,
 * and the order searches share the SELECT of kPOHeader, so a column added there reaches each of
 * their callers. A read of a single record returns no value when nothing matches. The two writes
 * run directly on the connection passed in and begin no transaction, so a caller that needs header
 * and lines saved together has to open one around them.
 */
#include "server/procs/records/RecordProcs.h"

#include "db/Params.h"

namespace {

using db::params;

// An invalid date becomes a null that still carries the date type, so the column is stored empty
// instead of receiving an invalid value.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// The stock rows with what the item-at-location record reads. `items` selects the items (an
// expression on `column`) both of the stock rows D and of the deliveries X; the last delivery is
// that of the row's own item and location.
QString inventSql(const db::Dialect& d, const QString& items)
{
    // One expression serves the end date, the start date and the interval, so all three count from
    // the same day.
    const QString today = d.today();
    // H is cut to one row so that it cannot multiply the stock rows, and joined on 1 = 1 from the
    // left so that they survive an empty tbHospitalInfo. StartDate goes back NumOfMonths months: 3
    // gives three months before today, while 0, null or no row gives one. In L, row 1 is the
    // latest 'PU' report with status 'P' at the location; of two on the same date, numbered 40 and
    // 41, it is 41. Interval is 0 both for a delivery today and for none, and only a null "Last
    // DDate" tells them apart.
    return QStringLiteral(
               "SELECT D.LocationID, D.ItemID, D.Markup_In, D.Markup_Out AS MarkUp_Out, D.NetAmount, D.OnHand, D.OnOrder, "
               "D.SellingPriceIn, D.SellingPriceOut, D.ItemStatus, D.AverageCost, D.MinStockLevel, D.MaxStockLevel AS MaxStocklevel, "
               "D.AveConsumption, D.LastInventoryCount, D.ExpiryDate, D.GLCode AS NewGLCode, "
               "COALESCE(H.POMonthsToDeliver, 0) AS POMonthsToDeliver, COALESCE(H.MinimumOrAverage, 0) AS MinimumOrAverage, "
               "%1 AS StartDate, %2 AS EndDate, "
               "COALESCE(B.ListCost, 0) AS ListCost, COALESCE(B.UnitOfMeasureID, 0) AS UnitOfMeasureID, U.UnitOfMeasure, "
               "L.TransDate AS \"Last DDate\", COALESCE(L.Quantity, 0) AS \"Last Qty\", COALESCE(%3, 0) AS Interval, "
               "COALESCE(B.Packing, 0) AS Packing, COALESCE(D.isFloor, 0) AS IsFloor, COALESCE(D.isCeiling, 0) AS IsCeiling, "
               "COALESCE(D.Floor, 0) AS Floor, COALESCE(D.Ceiling, 0) AS Ceiling, COALESCE(D.isADSStock, 0) AS IsADSStock, "
               "COALESCE(D.ADSStock, 0) AS ADSStock, D.TransCode AS Transcode, D.WithVAT, "
               "COALESCE(D.ListCost, 0) AS \"Co. ListCost\", COALESCE(D.FixedPrice, 0) AS \"Comp. Price\", "
               "D.DamagedQty, D.ReservedQty, D.ExpiredQty, "
               "COALESCE(D.VAMarkupIn, 0) AS VAMarkUpIn, COALESCE(D.VAMarkupOut, 0) AS VAMarkUpOut, "
               "COALESCE(D.VAMarkupInPrice, 0) AS VAMarkUpInPrice, COALESCE(D.VAMarkupOutPrice, 0) AS VAMarkUpOutPrice, "
               "COALESCE(D.HMOMarkupInPrice, 0) AS HMOMarkUpInPrice, COALESCE(D.HMOMarkupOutPrice, 0) AS HMOMarkUpOutPrice, "
               "COALESCE(B.MWP, 0) AS MWP "
               "FROM tbInvent D LEFT JOIN tbInvMaster B ON B.ItemID = D.ItemID "
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
               "LEFT JOIN (SELECT POMonthsToDeliver, MinimumOrAverage, NumOfMonths FROM tbHospitalInfo LIMIT 1) H ON 1 = 1 "
               "LEFT JOIN (SELECT X.ItemID, R.TransDate, X.Quantity, "
               "ROW_NUMBER() OVER (PARTITION BY X.ItemID ORDER BY R.TransDate DESC, R.RecordNumber DESC) AS N "
               "FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
               "WHERE R.LocationID = :location AND R.SummaryCode = 'PU' AND R.Status = 'P' AND %5) L "
               "ON L.ItemID = D.ItemID AND L.N = 1 "
               "WHERE D.LocationID = :location AND %4")
        .arg(d.dateOnly(d.addMonths(today, QStringLiteral("-COALESCE(NULLIF(CAST(H.NumOfMonths AS INTEGER), 0), 1)"))),
             today, d.daysBetween(QStringLiteral("L.TransDate"), today), QString(items).arg(QLatin1String("D.ItemID")),
             QString(items).arg(QLatin1String("X.ItemID")));
}

// Ends after the joins with a blank, ready for the caller's WHERE clause. tbInvLocation is joined
// twice, as L for the order's own location and as R for ReqLocID. The left joins keep an order
// whose supplier or location is missing. A null OrderStatus reads as 'U'; columns without
// COALESCE, such as the dates, POLevel and EditCount, can come back null.
const QString kPOHeader = QStringLiteral(
    "SELECT H.PONumber AS \"PO #\", H.OrderDate AS \"PO Date\", H.CancelDate, COALESCE(H.OrderStatus, 'U') AS OrderStatus, "
    "COALESCE(H.SupplierID, '') AS SupplierID, COALESCE(S.SupplierName, '') AS SupplierName, COALESCE(H.TermsID, 0) AS TermsID, "
    "COALESCE(H.TotalCost, 0) AS Amount, COALESCE(H.Remarks, '') AS Remarks, COALESCE(H.Requisitioner, '') AS Requisitioner, "
    "COALESCE(H.RIVNumber, '') AS \"RIV #\", H.RIVDate AS \"RIV Date\", H.RecordNumber AS Recordnumber, "
    "COALESCE(H.InvoiceNumber, '') AS InvoiceNumber, COALESCE(H.LocationID, '') AS LocationID, COALESCE(L.Location, '') AS Location, "
    "H.POLevelID AS POLevel, COALESCE(H.EP, 0) AS EP, COALESCE(H.FixedDiscount, 0) AS FixedDiscount, COALESCE(H.Footer, '') AS Footer, "
    "H.assignnum, H.assigndate, H.DeliveryTerm, H.paymentterm AS PaymentTerm, H.ReqLocID, R.Location AS ReqLocation, H.OFNumber, "
    "H.ApprovedBy, COALESCE(H.ProcurementID, 0) AS ProcurementID, H.CurrencyID, COALESCE(H.isVat, 0) AS isVat, "
    "COALESCE(H.Discount, 0) AS Discount, COALESCE(H.bitAccredited, 0) AS bitAccredited, "
    "COALESCE(H.bitDelivered, 0) AS bitDelivered, COALESCE(H.isPosted, 0) AS isPosted, H.EditCount "
    "FROM tbInvPOHeader H LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID LEFT JOIN tbInvLocation R ON R.LocationID = H.ReqLocID ");

// "First Middle Last", the parts that are there.
QString fullName(const QString& table)
{
    // Each part brings its own trailing blank, and a null part drops out together with it, since
    // joining null to text gives null. NULLIF does the same for a blank middle name, so 'A', ' '
    // and 'C' give 'A C' with a single blank. The outer TRIM removes what is left at the ends, and
    // three missing parts give an empty text, not null.
    return QStringLiteral("TRIM(COALESCE(TRIM(%1.FirstName) || ' ', '') || COALESCE(NULLIF(TRIM(%1.MiddleName), '') || ' ', '') || "
                          "COALESCE(TRIM(%1.LastName), ''))")
        .arg(table);
}

} // namespace

// Returns no value when the item has no stock row at the location, even if the item master knows
// it.
std::optional<db::Row> sp_Inv_SearchItem_In_Invent(db::Connection& c, const QString& ItemID, const QString& LocationID)
{
    // Built once per engine: the records load items one by one, often.
    static const QString sql[] = {inventSql(db::Dialect(db::Engine::SQLite), QStringLiteral("%1 = :item")),
                                  inventSql(db::Dialect(db::Engine::PostgreSQL), QStringLiteral("%1 = :item"))};
    // The index follows the order of the array above: 0 is SQLite, 1 is PostgreSQL.
    return c.row(sql[c.dialect().isSQLite() ? 0 : 1], params({{"item", ItemID}, {"location", LocationID}}));
}

// The same record as sp_Inv_SearchItem_In_Invent for all items of an order in one read. An item
// ordered on two lines does not come twice for that, and one without a stock row at the location
// is missing. The statement sets no order, so rows are to be matched by ItemID, not by position
// against the order's lines.
db::Rows sp_Inv_SearchPOItems_In_Invent(db::Connection& c, qint64 RecordNumber, const QString& LocationID)
{
    return c.rows(inventSql(c.dialect(), QStringLiteral("%1 IN (SELECT ItemID FROM tbInvPODetails WHERE RecordNumber = :record)")),
                  params({{"record", RecordNumber}, {"location", LocationID}}));
}

std::optional<db::Row> sp_Inv_LoadLocation(db::Connection& c, const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT * FROM tbInvLocation WHERE LocationID = :id"), params({{"id", LocationID}}));
}

// The location's own columns plus DivisionName, which is null when its division is not found; the
// location is returned all the same.
std::optional<db::Row> sp_Inv_LoadLocationWithDivision(db::Connection& c, const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT L.*, D.DivisionName FROM tbInvLocation L LEFT JOIN tbInvDivision D ON D.DivisionID = L.DivisionID "
                                "WHERE L.LocationID = :id"),
                 params({{"id", LocationID}}));
}

// A record number above 0 decides alone, and the order number and location are then ignored.
// Otherwise the order number is searched, at one location or, with a blank LocationID, at all of
// them. The number may occur more than once, so the highest record comes first: of records 12 and
// 30 with the same number, 30.
std::optional<db::Row> sp_Inv_SearchPOHeader(db::Connection& c, qint64 RecordNumber, const QString& PONumber, const QString& LocationID)
{
    if (RecordNumber > 0)
        return c.row(kPOHeader + QStringLiteral("WHERE H.RecordNumber = :record"), params({{"record", RecordNumber}}));
    if (LocationID.trimmed().isEmpty())
        return c.row(kPOHeader + QStringLiteral("WHERE H.PONumber = :number ORDER BY H.RecordNumber DESC"),
                     params({{"number", PONumber.trimmed()}}));
    return c.row(kPOHeader + QStringLiteral("WHERE H.PONumber = :number AND H.LocationID = :location ORDER BY H.RecordNumber DESC"),
                 params({{"number", PONumber.trimmed()}, {"location", LocationID}}));
}

// The test for unit code 0 stands in the join and not in the WHERE clause, so a line with unit 0
// is still returned, just without a unit. SequenceNumber is the key by which
// sp_Inv_UpdatePODetails finds the line again.
db::Rows sp_Inv_SearchPOLines(db::Connection& c, qint64 RecordNumber)
{
    // Each line with its unit of measure's row (UnitFound is null where no unit has the line's code).
    return c.rows(QStringLiteral("SELECT P.SequenceNumber, P.ItemID, P.UnitOfMeasureID, P.UnitCost, P.Quantity, P.BackOrder, "
                                 "P.QuantityRecv, P.OrderStatus, P.Packing, U.UnitOfMeasureID AS UnitFound, U.UnitOfMeasure, U.Status, "
                                 "U.EditCount FROM tbInvPODetails P LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = P.UnitOfMeasureID "
                                 "AND U.UnitOfMeasureID <> 0 WHERE P.RecordNumber = :record ORDER BY P.SequenceNumber"),
                  params({{"record", RecordNumber}}));
}

// Overwrites all seven columns, so the caller passes the values it does not want to change as
// well. An invalid date is stored as null. The result is the count of rows written, 0 when no
// header has the record number.
int sp_Inv_UpdatePOHeader(db::Connection& c, qint64 RecordNumber, const QString& SupplierID, const QDate& PODate, const QDate& CancelDate,
                          int TermsID, const QString& OrderStatus, Currency Amount, const QString& Remarks)
{
    return c.exec(QStringLiteral("UPDATE tbInvPOHeader SET SupplierID = :supplier, OrderDate = :date, CancelDate = :cancel, TermsID = :terms, "
                                 "OrderStatus = :status, TotalCost = :amount, Remarks = :remarks WHERE RecordNumber = :record"),
                  params({{"supplier", SupplierID}, {"date", dateOrNull(PODate)}, {"cancel", dateOrNull(CancelDate)}, {"terms", TermsID},
                          {"status", OrderStatus}, {"amount", QVariant::fromValue(Amount)}, {"remarks", Remarks}, {"record", RecordNumber}}));
}

// Updates the line when its sequence number is known and still exists, else inserts it, and
// returns the number the line has afterwards. A line deleted in the meantime is thus stored again
// under a new number, so the caller must go on with the returned number, not the one it passed.
qint64 sp_Inv_UpdatePODetails(db::Connection& c, qint64 RecordNumber, const QString& PONumber, const QString& LocationID,
                              qint64 SequenceNumber, const QString& ItemID, Currency UnitCost, double Quantity, double BackOrder,
                              double QtyReceived, int UnitOfMeasureID, const QString& OrderStatus, int Packing)
{
    const db::Params p = params({{"record", RecordNumber}, {"number", PONumber}, {"location", LocationID}, {"item", ItemID},
                                 {"sequence", SequenceNumber},
                                 {"cost", QVariant::fromValue(UnitCost)}, {"quantity", Quantity}, {"back", BackOrder},
                                 {"received", QtyReceived}, {"uom", UnitOfMeasureID}, {"status", OrderStatus}, {"packing", Packing}});
    // With a sequence number of 0 the test stops here and no UPDATE is run. An UPDATE that touches
    // no row falls through to the insert below. LocationID is not among the updated columns: a
    // line keeps the location it was inserted with.
    if (SequenceNumber > 0
        && c.exec(QStringLiteral("UPDATE tbInvPODetails SET ItemID = :item, UnitCost = :cost, Quantity = :quantity, BackOrder = :back, "
                                 "QuantityRecv = :received, UnitOfMeasureID = :uom, OrderStatus = :status, Packing = :packing, "
                                 "PONumber = :number WHERE RecordNumber = :record AND SequenceNumber = :sequence"),
                  p) > 0)
        return SequenceNumber;
    db::Params insert = p;
    // The INSERT leaves SequenceNumber to the database and has no :sequence marker, so the value
    // is taken out of a copy of the parameters.
    insert.remove(QStringLiteral("sequence"));
    c.exec(QStringLiteral("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, LocationID, UnitCost, Quantity, BackOrder, "
                          "QuantityRecv, UnitOfMeasureID, OrderStatus, Packing) "
                          "VALUES (:record, :number, :item, :location, :cost, :quantity, :back, :received, :uom, :status, :packing)"),
           insert);
    return c.value(QStringLiteral("SELECT MAX(SequenceNumber) FROM tbInvPODetails WHERE RecordNumber = :record AND ItemID = :item"),
                   {{QStringLiteral("record"), RecordNumber}, {QStringLiteral("item"), ItemID}})
        .toLongLong();
}

// The code is matched without regard to case or to blanks around the text passed in. The ordering
// fixes which row comes first should two stored codes differ only in case. Missing name parts come
// back as empty texts, not null.
std::optional<db::Row> sp_Inv_SearchEmployee(db::Connection& c, const QString& EmployeeID)
{
    return c.row(QStringLiteral("SELECT COALESCE(P.LastName, '') AS LastName, COALESCE(P.FirstName, '') AS FirstName, "
                                "COALESCE(P.MiddleName, '') AS MiddleName, %1 AS \"Employee Name\" FROM PASSWORD.tbPasswordMain P "
                                "WHERE UPPER(P.EmployeeId) = UPPER(TRIM(:id)) ORDER BY P.EmployeeId")
                     .arg(fullName(QStringLiteral("P"))),
                 params({{"id", EmployeeID}}));
}

// Matches the code just as sp_Inv_SearchEmployee does but returns only the composed name.
std::optional<db::Row> sp_Inv_SearchEmployee_All(db::Connection& c, const QString& EmployeeID)
{
    return c.row(QStringLiteral("SELECT %1 AS \"Employee Name\" FROM PASSWORD.tbPasswordMain P "
                                "WHERE UPPER(P.EmployeeId) = UPPER(TRIM(:id)) ORDER BY P.EmployeeId")
                     .arg(fullName(QStringLiteral("P"))),
                 params({{"id", EmployeeID}}));
}

std::optional<db::Row> sp_Inv_GetDefaultEmployee(db::Connection& c, int Which)
{
    // A column name cannot be bound as a parameter, so it is chosen from two fixed names. Any
    // value of Which other than 1 takes the validating officer.
    const QString column = Which == 1 ? QStringLiteral("ReceivingOfficerID") : QStringLiteral("ValidatingOfficerID");
    // The name falls back to the code when no employee has it or the employee's name is blank: a
    // stored ' E07 ' without a match gives 'E07' in both columns. A null or blank code fails the
    // WHERE clause, so no value is returned when no default is set.
    return c.row(QStringLiteral("SELECT TRIM(H.%1) AS \"Employee ID\", COALESCE(NULLIF(%2, ''), TRIM(H.%1)) AS \"Employee Name\" "
                                "FROM tbHospitalInfo H LEFT JOIN PASSWORD.tbPasswordMain P "
                                "ON UPPER(P.EmployeeId) = UPPER(TRIM(H.%1)) WHERE TRIM(H.%1) <> '' LIMIT 1")
                     .arg(column, fullName(QStringLiteral("P"))));
}
