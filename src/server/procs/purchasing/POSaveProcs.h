#pragma once
// Server procedures that write purchase orders: the header (new, with a number typed or drawn, or
// edited), its lines, its free goods, the tie of re-ordered lines, the cancel and the
// signatories. Each runs inside the caller's transaction; values are bound.
//
// An order's EditCount rises with every save and cancel: the writer reads it under the order's
// lock (sp_Inv_LockPOHeader) and writes only when it is still the count its window loaded.
#include "Currency.h"
#include "db/Connection.h"

#include <QDateTime>
#include <optional>

// The header values an order is saved with.
struct POHeaderValues {
    QString SupplierID;
    QDateTime OrderDate;
    QString LocationID;
    QString Requisitioner;
    QString RIVNumber;
    QDateTime RIVDate;   // null: none
    Currency TotalCost;
    QString Remarks;
    int TermsID = 0;
    QDateTime CancelDate;
    QString Footer;
    bool isVat = false;
    bool bitAccredited = false;
    bool bitDelivered = false;
    int ProcurementID = 0;
    int CurrencyID = 0;
    double Discount = 0;   // percent of the order's net
    bool isEP = false;
    QString InvoiceNumber;
    QString EmployeeID;
    Currency FixedDiscount;
    QString UserID;
    QString ApprovedBy;
    // The approver's box is loaded only where the order shows it; elsewhere an edit keeps the
    // stored approver (the signatories window writes it too).
    bool withApprover = false;
    int POLevelID = 0;
    // Written at site Q7TX only.
    bool withSiteTerms = false;
    QString DeliveryTerm;
    QString PaymentTerm;
    QString ReqLocID;
    QString OFNumber;
};

// An order's state as a writer reads it under the order's lock.
struct POHeaderState {
    QString OrderStatus;
    bool isPosted = false;
    int EditCount = 0;
    QString PONumber;
    QString SupplierID;
    QString LocationID;
};

// Locks the order's row for the rest of the transaction (waiting for another workstation's
// change of it to end) and reads its state; nothing when the order is gone.
std::optional<POHeaderState> sp_Inv_LockPOHeader(db::Connection& c, qint64 RecordNumber);
// The current EditCount of an order (0 when it is gone); read only.
int sp_Inv_POEditCount(db::Connection& c, qint64 RecordNumber);

// Whether another order (not ExceptRecord) has that number, blanks around it ignored.
bool sp_Inv_PONumberTaken(db::Connection& c, const QString& PONumber, qint64 ExceptRecord = 0);
// The next number of the hospital's one order series, a plain number no order holds yet (numbers
// typed by hand are stepped over).
QString sp_Inv_NextPONumber(db::Connection& c);
// The next "yyyy-nnnnn" number of a year (the yearly counter ponumnew advanced); and the number
// it would give, changing nothing.
QString sp_Inv_NextYearlyPONumber(db::Connection& c, int Year);
QString sp_Inv_PreviewYearlyPONumber(db::Connection& c, int Year);

// Inserts a new header under the next record number with the number given (an empty one is
// stored as none); the new record number. EditCount starts at 0.
qint64 sp_Inv_SavePOHeader(db::Connection& c, const POHeaderValues& Values, const QString& PONumber);
// The same with the number the user typed (kept as typed, blanks around it removed).
qint64 sp_Inv_SavePOHeader_POEntered(db::Connection& c, const POHeaderValues& Values, const QString& PONumber);
// Rewrites an order's header and raises its EditCount, only while the order is unposted, pending
// ("U") and still at the EditCount its window loaded; the number of headers changed (0 or 1).
int sp_Inv_SaveEditedPOHeader_Ver2(db::Connection& c, qint64 RecordNumber, const QString& PONumber, const POHeaderValues& Values,
                                   int LoadedEditCount);
// Raises an order's EditCount alone (the order a re-PO takes its lines from).
int sp_Inv_RaisePOEditCount(db::Connection& c, qint64 RecordNumber);

// One order line's values (status "U") for sp_Inv_SavePODetails. Zero record numbers, units of
// measure and texts are stored as none; the line's own description and request order only when
// `withDescription` (else none).
QVariantList poDetailRow(qint64 RecordNumber, const QString& PONumber, const QString& ItemID, double Quantity, double Packing,
                         double DownTime, double MinStock, double AvgCons, double OnHand, const QString& StartDate, const QString& EndDate,
                         Currency UnitCost, Currency TotalCost, bool MinimumOrAverage, const QString& LocationID, double Free,
                         const QString& RIVNumber, int UnitOfMeasureID, qint64 RIVRecordNumber, const QString& OrigItemID,
                         double Discount, Currency NetAmount, const QString& WithVAT, Currency AddDiscount,
                         const QString& GLCode = QString(), const QVariant& ForOrderQty = QVariant(), bool withDescription = false,
                         const QString& Description = QString(), const QString& RONumber = QString());
// An order's lines, all in one statement.
void sp_Inv_SavePODetails(db::Connection& c, const QList<QVariantList>& Rows);
// Every line of an order removed; the number removed.
int sp_Inv_DeletePODetails(db::Connection& c, qint64 RecordNumber);
// Ties the back-ordered line of an item on the order re-ordered to the new order, when no order
// has taken it yet; the number of lines tied.
int sp_Inv_TieRePOLine(db::Connection& c, qint64 OpenedRecordNumber, qint64 NewRecordNumber, const QString& ItemID);
// Gives the order's lines still numbered 'NEW' the header's number; the number of lines changed.
int sp_Inv_RepairPOLineNumbers(db::Connection& c, qint64 RecordNumber, const QString& PONumber);
// Whether no line of the order is numbered 'NEW'.
bool sp_Inv_IsCorrectPONumber(db::Connection& c, qint64 RecordNumber);

// One free-goods row of an order.
void sp_Inv_SaveFreeGoods(db::Connection& c, const QString& ItemID, qint64 PORecordNumber, double Quantity, const QString& PONumber,
                          Currency Amount);
int sp_Inv_DeletePOFree(db::Connection& c, qint64 PORecordNumber);

// Cancels an order: the header "C" with the date, the canceller and a raised EditCount; its lines
// not served ("P") become "C". The number of headers changed.
int sp_Inv_CancelPO(db::Connection& c, qint64 RecordNumber, const QDateTime& CancelDate, const QString& CancelledBy);

// Writes the five signatories' IDs (empty texts clear them); the number of headers changed.
int sp_Inv_SaveSignatories(db::Connection& c, qint64 RecordNumber, const QString& PreparedBy, const QString& RequestedBy,
                           const QString& CheckedBy, const QString& ApprovedBy, const QString& RecommendedBy);

// Whether a supplier and a location are on file.
bool sp_Inv_SupplierCodeExists(db::Connection& c, const QString& SupplierID);
bool sp_Inv_LocationExists(db::Connection& c, const QString& LocationID);
