/*
 * Writes purchase orders: headers, lines and free goods, and the numbers they carry. For a new
 * order the header is inserted first, because its record number goes into the lines that
 * poDetailRow builds and sp_Inv_SavePODetails stores. For an edited one the header update comes
 * first, as it alone checks the edit count the window loaded; the lines and free goods can then be
 * deleted and written anew. No procedure here opens a transaction, so the caller must wrap the
 * steps of one save in one, or a failure midway leaves an order half written.
 */
#include "server/procs/purchasing/POSaveProcs.h"

#include "AppError.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"

namespace {

using db::params;

// Gives a null that still carries the string type, so blank text is stored as NULL and not as an
// empty string.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// An invalid date is stored as NULL, with the column's type kept on the variant.
QVariant dateOrNull(const QDateTime& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDateTime>());
}

// The bound values of a header's columns, by the names of the statements below.
db::Params headerParams(const POHeaderValues& v)
{
    // The names must match the second entries of kHeaderColumns. approvedBy is the exception: it
    // is missing from that table because the insert writes it every time and the edited save only
    // on request. Dates not set become NULL, while blank texts stay empty strings.
    return params({{"supplier", v.SupplierID.trimmed()},
                   {"orderDate", dateOrNull(v.OrderDate)},
                   {"location", v.LocationID},
                   {"requisitioner", v.Requisitioner.trimmed()},
                   {"riv", v.RIVNumber.trimmed()},
                   {"rivDate", dateOrNull(v.RIVDate)},
                   {"total", moneyValue(v.TotalCost)},
                   {"remarks", v.Remarks},
                   {"terms", v.TermsID},
                   {"cancelDate", dateOrNull(v.CancelDate)},
                   {"footer", v.Footer},
                   {"vat", v.isVat ? 1 : 0},
                   {"accredited", v.bitAccredited ? 1 : 0},
                   {"delivered", v.bitDelivered ? 1 : 0},
                   {"procurement", v.ProcurementID},
                   {"currency", v.CurrencyID},
                   {"discount", v.Discount},
                   {"ep", v.isEP ? 1 : 0},
                   {"invoice", v.InvoiceNumber.trimmed()},
                   {"fixed", moneyValue(v.FixedDiscount)},
                   {"user", v.UserID.trimmed()},
                   {"approvedBy", v.ApprovedBy.trimmed()}});
}

// Columns of the header and their parameters, in one order for the insert and the update.
const char* const kHeaderColumns[][2] = {
    {"SupplierID", "supplier"},     {"OrderDate", "orderDate"},       {"LocationID", "location"},   {"Requisitioner", "requisitioner"},
    {"RIVNumber", "riv"},           {"RIVDate", "rivDate"},           {"TotalCost", "total"},       {"Remarks", "remarks"},
    {"TermsID", "terms"},           {"CancelDate", "cancelDate"},     {"Footer", "footer"},         {"isVat", "vat"},
    {"bitAccredited", "accredited"}, {"bitDelivered", "delivered"},   {"ProcurementID", "procurement"}, {"CurrencyID", "currency"},
    {"Discount", "discount"},       {"EP", "ep"},                     {"InvoiceNumber", "invoice"}, {"FixedDiscount", "fixed"},
    {"UserID", "user"},
};
// Written at site Q7TX only.
const char* const kSiteColumns[][2] = {{"POLevelID", "level"}, {"DeliveryTerm", "deliveryTerm"}, {"paymentterm", "paymentTerm"},
                                       {"ReqLocID", "reqLocation"}, {"OFNumber", "ofNumber"}};

// Binds the parameters named in kSiteColumns; a column added there needs its value here as well.
// Call it only when those columns are in the statement.
void addSiteParams(db::Params& p, const POHeaderValues& v)
{
    p.insert(QStringLiteral("level"), v.POLevelID);
    p.insert(QStringLiteral("deliveryTerm"), v.DeliveryTerm);
    p.insert(QStringLiteral("paymentTerm"), v.PaymentTerm);
    p.insert(QStringLiteral("reqLocation"), v.ReqLocID);
    p.insert(QStringLiteral("ofNumber"), v.OFNumber);
}

// Builds the column list and the value list side by side, so each column must be pushed together
// with its placeholder. A new order starts unprocessed, unposted and unprinted with edit count 0,
// the count that the first edited save has to present. Returns the new record number, which the
// lines and free goods need.
qint64 insertHeader(db::Connection& c, const POHeaderValues& v, const QVariant& number)
{
    const qint64 record = c.nextKey(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber"));
    QStringList columns{QStringLiteral("RecordNumber"), QStringLiteral("PONumber"), QStringLiteral("OrderStatus"),
                        QStringLiteral("isPosted"), QStringLiteral("isPrinted"), QStringLiteral("EmployeeID"), QStringLiteral("EditCount")};
    QStringList values{QStringLiteral(":record"), QStringLiteral(":number"), QStringLiteral("'U'"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral(":employee"), QStringLiteral("0")};
    for (const auto& col : kHeaderColumns) {
        columns << QLatin1String(col[0]);
        values << QLatin1Char(':') + QLatin1String(col[1]);
    }
    columns << QStringLiteral("ApprovedBy");
    values << QStringLiteral(":approvedBy");
    db::Params p = headerParams(v);
    // Without the flag the site columns are left out altogether and take the table's defaults.
    if (v.withSiteTerms) {
        for (const auto& col : kSiteColumns) {
            columns << QLatin1String(col[0]);
            values << QLatin1Char(':') + QLatin1String(col[1]);
        }
        addSiteParams(p, v);
    }
    p.insert(QStringLiteral("record"), record);
    p.insert(QStringLiteral("number"), number);
    p.insert(QStringLiteral("employee"), v.EmployeeID.trimmed());
    c.exec(QStringLiteral("INSERT INTO tbInvPOHeader (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
           p);
    return record;
}

// Pads the number to five digits: year 2024 and 7 give 2024-00007. A number above 99999 is not cut
// but grows longer, as in 2024-123456.
QString yearly(int year, qint64 n)
{
    return QStringLiteral("%1-%2").arg(year).arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

// Returns the state to decide on, read under the lock, so it holds until the caller's transaction
// ends. Judging by values read before this call would miss a change committed while waiting.
// Nothing is returned for a record that does not exist.
std::optional<POHeaderState> sp_Inv_LockPOHeader(db::Connection& c, qint64 RecordNumber)
{
    // Outside a transaction a row lock would end with its own statement and protect nothing, so
    // the call is refused.
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A write lock needs an open transaction."), QStringLiteral("tbInvPOHeader"));
    // The row itself is locked: a save, posting, deletion or closing of the order on another
    // workstation waits here until this transaction ends, and then reads what that one left.
    const auto row = c.row(QStringLiteral("SELECT COALESCE(OrderStatus, 'U') AS OrderStatus, COALESCE(isPosted, 0) AS isPosted, "
                                          "EditCount, COALESCE(PONumber, '') AS PONumber, COALESCE(SupplierID, '') AS SupplierID, "
                                          "COALESCE(LocationID, '') AS LocationID FROM tbInvPOHeader WHERE RecordNumber = :record")
                               + c.dialect().forUpdate(),
                           params({{"record", RecordNumber}}));
    if (!row) return std::nullopt;
    POHeaderState s;
    // Brings the status to one form, so callers can compare with plain U or B: a stored "b " reads
    // as B, and a null as U.
    s.OrderStatus = row->text(QStringLiteral("OrderStatus")).trimmed().toUpper();
    s.isPosted = row->flag(QStringLiteral("isPosted"));
    s.EditCount = row->integer(QStringLiteral("EditCount"));
    s.PONumber = row->text(QStringLiteral("PONumber"));
    s.SupplierID = row->text(QStringLiteral("SupplierID"));
    s.LocationID = row->text(QStringLiteral("LocationID"));
    return s;
}

// Gives 0 when no count is found, the same value a newly inserted order has, so 0 does not prove
// that the order exists.
int sp_Inv_POEditCount(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT EditCount FROM tbInvPOHeader WHERE RecordNumber = :record"), params({{"record", RecordNumber}}))
        .toInt();
}

// ExceptRecord leaves out the order being saved, which may keep its own number. The argument is
// trimmed because the saves store numbers trimmed.
bool sp_Inv_PONumberTaken(db::Connection& c, const QString& PONumber, qint64 ExceptRecord)
{
    return c.row(QStringLiteral("SELECT 1 FROM tbInvPOHeader WHERE PONumber = :number AND RecordNumber <> :record"),
                 params({{"number", PONumber.trimmed()}, {"record", ExceptRecord}}))
        .has_value();
}

// Draws from the purchase-order series until a number is free. If 501 and 502 were typed by hand
// and the series has reached 501, the order gets 503. The limit of 10000 draws ends the loop with
// an error instead of letting it run on.
QString sp_Inv_NextPONumber(db::Connection& c)
{
    // Numbers typed by hand at sites that type them may stand in the series' way.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString number = QString::number(server::nextDocumentNumber(c, server::DocKind::PurchaseOrder));
        if (!sp_Inv_PONumberTaken(c, number)) return number;
    }
    throw AppError(vbObjectError + 1, QStringLiteral("sp_Inv_NextPONumber"), QStringLiteral("No free purchase-order number was found."));
}

// Raises the year's counter and reads it back, repeating while the number is in use. With the
// counter for 2024 at 6 it becomes 7 and gives 2024-00007; if that is taken, the next try gives
// 2024-00008.
QString sp_Inv_NextYearlyPONumber(db::Connection& c, int Year)
{
    // Taken before the counter is touched, because raising and reading are separate statements.
    // Without it two workstations could read the same number, or both find no row for a new year
    // and both insert one.
    c.lockForWrite(QStringLiteral("ponumnew"));
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // No row changed means the year has no counter yet, so one is started at 1.
        if (c.exec(QStringLiteral("UPDATE ponumnew SET PONumber = PONumber + 1 WHERE POYear = :year"), params({{"year", Year}})) == 0)
            c.exec(QStringLiteral("INSERT INTO ponumnew (POYear, PONumber) VALUES (:year, 1)"), params({{"year", Year}}));
        const qint64 n = c.value(QStringLiteral("SELECT PONumber FROM ponumnew WHERE POYear = :year"), params({{"year", Year}})).toLongLong();
        const QString number = yearly(Year, n);
        if (!sp_Inv_PONumberTaken(c, number)) return number;
    }
    throw AppError(vbObjectError + 1, QStringLiteral("sp_Inv_NextYearlyPONumber"),
                   QStringLiteral("No free purchase-order number was found."));
}

// Shows the number that would come next without raising the counter or checking whether it is
// taken. It reserves nothing: the saved order can get a later number if another order is numbered
// first or the shown one is in use. A year without a counter shows 00001.
QString sp_Inv_PreviewYearlyPONumber(db::Connection& c, int Year)
{
    const QVariant last = c.value(QStringLiteral("SELECT PONumber FROM ponumnew WHERE POYear = :year"), params({{"year", Year}}));
    return yearly(Year, (last.isValid() && !last.isNull() ? last.toLongLong() : 0) + 1);
}

// A blank number is stored as NULL, and sp_Inv_PostPO refuses such an order until it has one.
// Whether the number is free is not checked here; sp_Inv_PONumberTaken answers that beforehand.
qint64 sp_Inv_SavePOHeader(db::Connection& c, const POHeaderValues& Values, const QString& PONumber)
{
    return insertHeader(c, Values, textOrNull(PONumber.trimmed()));
}

// Takes the same path as sp_Inv_SavePOHeader, with the same trimming and the same NULL for a blank
// number.
qint64 sp_Inv_SavePOHeader_POEntered(db::Connection& c, const POHeaderValues& Values, const QString& PONumber)
{
    return insertHeader(c, Values, textOrNull(PONumber.trimmed()));
}

// Saves over the order only if it is as the window loaded it. If the window loaded count 3 and
// another save has since raised it to 4, the WHERE finds no row and 0 is returned. The same 0
// comes back for an order that is posted, no longer unprocessed or gone. The caller must stop at 0
// before it replaces the lines, as their deletion checks none of this.
int sp_Inv_SaveEditedPOHeader_Ver2(db::Connection& c, qint64 RecordNumber, const QString& PONumber, const POHeaderValues& Values,
                                   int LoadedEditCount)
{
    QStringList sets{QStringLiteral("PONumber = :number"), QStringLiteral("EditCount = EditCount + 1")};
    for (const auto& col : kHeaderColumns) sets << QStringLiteral("%1 = :%2").arg(QLatin1String(col[0]), QLatin1String(col[1]));
    db::Params p = headerParams(Values);
    // Without the flag the stored approver stays. The parameter is then removed as well, since the
    // statement no longer names it.
    if (Values.withApprover)
        sets << QStringLiteral("ApprovedBy = :approvedBy");
    else
        p.remove(QStringLiteral("approvedBy"));
    // Orders saved without the site terms keep whatever these columns hold.
    if (Values.withSiteTerms) {
        for (const auto& col : kSiteColumns) sets << QStringLiteral("%1 = :%2").arg(QLatin1String(col[0]), QLatin1String(col[1]));
        addSiteParams(p, Values);
    }
    p.insert(QStringLiteral("record"), RecordNumber);
    p.insert(QStringLiteral("number"), textOrNull(PONumber.trimmed()));
    p.insert(QStringLiteral("loaded"), LoadedEditCount);
    return c.exec(QStringLiteral("UPDATE tbInvPOHeader SET %1 WHERE RecordNumber = :record AND EditCount = :loaded "
                                 "AND COALESCE(OrderStatus, 'U') = 'U' AND COALESCE(isPosted, 0) <> 1")
                      .arg(sets.join(QStringLiteral(", "))),
                  p);
}

// For changes that leave the header's own columns alone: raising the count makes an edited save
// from a window that loaded the earlier count return 0. It has no condition on status or posting.
int sp_Inv_RaisePOEditCount(db::Connection& c, qint64 RecordNumber)
{
    return c.exec(QStringLiteral("UPDATE tbInvPOHeader SET EditCount = EditCount + 1 WHERE RecordNumber = :record"),
                  params({{"record", RecordNumber}}));
}

// Builds one line as a list of values without names. Their order must be exactly that of the
// column list in sp_Inv_SavePODetails; a value added, dropped or moved in one place alone shifts
// the rest into wrong columns.
QVariantList poDetailRow(qint64 RecordNumber, const QString& PONumber, const QString& ItemID, double Quantity, double Packing,
                         double DownTime, double MinStock, double AvgCons, double OnHand, const QString& StartDate, const QString& EndDate,
                         Currency UnitCost, Currency TotalCost, bool MinimumOrAverage, const QString& LocationID, double Free,
                         const QString& RIVNumber, int UnitOfMeasureID, qint64 RIVRecordNumber, const QString& OrigItemID,
                         double Discount, Currency NetAmount, const QString& WithVAT, Currency AddDiscount,
                         const QString& GLCode, const QVariant& ForOrderQty, bool withDescription, const QString& Description,
                         const QString& RONumber)
{
    // Packing is rounded to a whole number, so 2.5 becomes 3. Date texts keep their first ten
    // characters: "2024-03-05 08:30" is stored as "2024-03-05". Ids of 0 or less become NULL. A
    // new line starts with status U and zero back-ordered and received quantities. Without
    // withDescription the request-order number is NULL along with the description, so posting
    // finds no request order to mark for that line.
    return {RecordNumber,
            textOrNull(PONumber.trimmed()),
            ItemID.trimmed(),
            Quantity,
            qRound(Packing),
            DownTime,
            MinStock,
            AvgCons,
            OnHand,
            textOrNull(StartDate.trimmed().left(10)),
            textOrNull(EndDate.trimmed().left(10)),
            moneyValue(UnitCost),
            moneyValue(TotalCost),
            MinimumOrAverage ? 1 : 0,
            LocationID,
            Free,
            textOrNull(RIVNumber.trimmed()),
            UnitOfMeasureID > 0 ? QVariant(UnitOfMeasureID) : QVariant(QMetaType::fromType<int>()),
            RIVRecordNumber > 0 ? QVariant(RIVRecordNumber) : QVariant(QMetaType::fromType<qint64>()),
            textOrNull(OrigItemID.trimmed()),
            Discount,
            moneyValue(NetAmount),
            WithVAT.trimmed(),   // the mark as the line shows it: readers take "Y" for VAT-inclusive
            moneyValue(AddDiscount),
            QStringLiteral("U"),
            0,
            0,
            textOrNull(GLCode.trimmed()),
            ForOrderQty.isValid() && !ForOrderQty.isNull() ? QVariant(ForOrderQty.toDouble()) : QVariant(QMetaType::fromType<double>()),
            withDescription ? QVariant(Description.left(255)) : QVariant(QMetaType::fromType<QString>()),
            withDescription ? textOrNull(RONumber.trimmed()) : QVariant(QMetaType::fromType<QString>())};
}

// Only adds rows. When an order is saved again its old lines must be deleted first, or they stand
// beside the new ones.
void sp_Inv_SavePODetails(db::Connection& c, const QList<QVariantList>& Rows)
{
    c.insertRows(QStringLiteral("tbInvPODetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("PONumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"),
                  QStringLiteral("Packing"), QStringLiteral("DownTime"), QStringLiteral("MinStock"), QStringLiteral("AvgCons"),
                  QStringLiteral("OnHand"), QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("UnitCost"),
                  QStringLiteral("TotalCost"), QStringLiteral("MinimumOrAverage"), QStringLiteral("LocationID"), QStringLiteral("Free"),
                  QStringLiteral("RIVNumber"), QStringLiteral("UnitOfMeasureID"), QStringLiteral("RIVRecordNumber"), QStringLiteral("OrigItemID"),
                  QStringLiteral("Discount"), QStringLiteral("NetAmount"), QStringLiteral("WithVAT"), QStringLiteral("AddDiscount"),
                  QStringLiteral("OrderStatus"), QStringLiteral("BackOrder"), QStringLiteral("QuantityRecv"), QStringLiteral("GLCode"),
                  QStringLiteral("ForOrderQty"), QStringLiteral("POItemDesc"), QStringLiteral("RONumber")},
                 Rows);
}

// Removes the lines whatever their status, so call it after the header save has confirmed that the
// order may still change. Lines written anew from poDetailRow start as unprocessed with nothing
// received.
int sp_Inv_DeletePODetails(db::Connection& c, qint64 RecordNumber)
{
    return c.exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = :record"), params({{"record", RecordNumber}}));
}

// Marks the back-ordered lines of the item on the opened order as taken over by the new one. Lines
// already tied are skipped, so a second order cannot take them again, and 0 means none was left.
// The register's re-order list reads the same mark.
int sp_Inv_TieRePOLine(db::Connection& c, qint64 OpenedRecordNumber, qint64 NewRecordNumber, const QString& ItemID)
{
    return c.exec(QStringLiteral("UPDATE tbInvPODetails SET RePONumber = :new WHERE RecordNumber = :opened AND ItemID = :item "
                                 "AND OrderStatus = 'B' AND COALESCE(RePONumber, 0) = 0"),
                  params({{"new", NewRecordNumber}, {"opened", OpenedRecordNumber}, {"item", ItemID.trimmed()}}));
}

// Touches only lines still carrying the placeholder NEW, so lines with a real number keep it and a
// repeated call changes nothing more.
int sp_Inv_RepairPOLineNumbers(db::Connection& c, qint64 RecordNumber, const QString& PONumber)
{
    return c.exec(QStringLiteral("UPDATE tbInvPODetails SET PONumber = :number WHERE RecordNumber = :record AND PONumber = 'NEW'"),
                  params({{"number", textOrNull(PONumber.trimmed())}, {"record", RecordNumber}}));
}

// True when no line carries the placeholder; an order without lines therefore counts as correct.
bool sp_Inv_IsCorrectPONumber(db::Connection& c, qint64 RecordNumber)
{
    return !c.row(QStringLiteral("SELECT 1 FROM tbInvPODetails WHERE RecordNumber = :record AND PONumber = 'NEW'"),
                  params({{"record", RecordNumber}}))
                .has_value();
}

// Adds a row at each call and does not look for an earlier one of the same item. On a repeated
// save sp_Inv_DeletePOFree has to run first, or the free goods are counted twice.
void sp_Inv_SaveFreeGoods(db::Connection& c, const QString& ItemID, qint64 PORecordNumber, double Quantity, const QString& PONumber,
                          Currency Amount)
{
    c.exec(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, ItemID, Quantity, PONumber, Amount) "
                          "VALUES (:record, :item, :quantity, :number, :amount)"),
           params({{"record", PORecordNumber},
                   {"item", ItemID.trimmed()},
                   {"quantity", Quantity},
                   {"number", textOrNull(PONumber.trimmed())},
                   {"amount", moneyValue(Amount)}}));
}

int sp_Inv_DeletePOFree(db::Connection& c, qint64 PORecordNumber)
{
    return c.exec(QStringLiteral("DELETE FROM tbInvPOFree WHERE PORecordNumber = :record"), params({{"record", PORecordNumber}}));
}

// Cancels the header and then the lines, and returns the number of headers changed, so 0 means
// there is no such order. The raised edit count, together with status C, keeps an edited save from
// writing over the cancellation.
int sp_Inv_CancelPO(db::Connection& c, qint64 RecordNumber, const QDateTime& CancelDate, const QString& CancelledBy)
{
    // The cancellation time is kept to the minute.
    QDateTime when = CancelDate;
    // Drops seconds and milliseconds: 14:35:47 is kept as 14:35:00. An invalid date stays invalid
    // and is stored as NULL.
    when.setTime(QTime(CancelDate.time().hour(), CancelDate.time().minute()));
    const int headers = c.exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'C', CancelDate = :date, CancelledBy = :user, "
                                              "EditCount = EditCount + 1 WHERE RecordNumber = :record"),
                               params({{"date", dateOrNull(when)}, {"user", CancelledBy.trimmed()}, {"record", RecordNumber}}));
    // Lines already processed keep their P; a line with a null status counts as unprocessed and is
    // cancelled.
    c.exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'C' WHERE RecordNumber = :record "
                          "AND COALESCE(OrderStatus, 'U') <> 'P'"),
           params({{"record", RecordNumber}}));
    return headers;
}

// Writes all five names together, so a name passed empty clears the stored one. ApprovedBy is the
// same column the header saves write. The edit count does not rise, so a window that has the order
// open can still save it.
int sp_Inv_SaveSignatories(db::Connection& c, qint64 RecordNumber, const QString& PreparedBy, const QString& RequestedBy,
                           const QString& CheckedBy, const QString& ApprovedBy, const QString& RecommendedBy)
{
    return c.exec(QStringLiteral("UPDATE tbInvPOHeader SET PreparedBy = :prepared, RequestedBy = :requested, CheckedBy = :checked, "
                                 "ApprovedBy = :approved, RecommendedBy = :recommended WHERE RecordNumber = :record"),
                  params({{"prepared", PreparedBy.trimmed()},
                          {"requested", RequestedBy.trimmed()},
                          {"checked", CheckedBy.trimmed()},
                          {"approved", ApprovedBy.trimmed()},
                          {"recommended", RecommendedBy.trimmed()},
                          {"record", RecordNumber}}));
}

// Trims the code as the header save does, so the code checked is the one that will be stored.
bool sp_Inv_SupplierCodeExists(db::Connection& c, const QString& SupplierID)
{
    return c.row(QStringLiteral("SELECT 1 FROM tbInvSupplier WHERE SupplierID = :id"), params({{"id", SupplierID.trimmed()}})).has_value();
}

// A code with spaces around it still finds its location, as the argument is trimmed before the
// comparison.
bool sp_Inv_LocationExists(db::Connection& c, const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT 1 FROM tbInvLocation WHERE LocationID = :id"), params({{"id", LocationID.trimmed()}})).has_value();
}
