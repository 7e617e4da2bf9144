#pragma once
// Server procedures of the requests for payment (tbInvReqPaymentHeader, tbInvReqPaymentDetails).
//
// A request pays posted receiving reports of one supplier; each report is paid by one request only
// (tbInvReqPaymentDetails.RRRecordNumber). Every writer runs inside the caller's transaction and
// decides on a guarded statement: the save under the header table's write lock (numbers drawn
// there, the reports of the other requests read there), an edit only while the request is open
// and at the loaded EditCount; posting and deleting by one conditional statement each, whose row
// count says whether another workstation came first.
#include "Currency.h"
#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One invoice line as the entry window holds it.
struct PaymentRequestLine {
    qint64 RRRecordNumber = 0;   // the receiving report paid
    QString Invoice;             // "number / date"
    QString RRNumber;            // "number / date" or "N/A"
    QString PONumber;            // "number / date" or "N/A"
    QString CBPNumber;           // "N/A" unless typed
    Currency Amount;             // to the cent
};

struct PaymentRequest {
    qint64 RecordNumber = 0;     // 0: a new request
    int EditCount = 0;           // as loaded
    QString Payee;
    QString TinNumber;
    Currency AmountDue;
    QDate DatePrepared;
    QDate DueDate;
    QString SpecialInstructiions;
    QString RequestedBy, RecommendedBy, ApprovedBy, RecievedBy;
    QString RFPNumber;
    QString SupplierID;
    QString UserID;              // the saving user, on every line
    QList<PaymentRequestLine> lines;
};

enum class PaymentSaveResult {
    Saved,
    ChangedElsewhere,   // posted, deleted or saved on another workstation since it was loaded
    InvoiceTaken,       // a report is paid by another request already (or twice in this one)
};
struct PaymentSaveOutcome {
    PaymentSaveResult result = PaymentSaveResult::Saved;
    qint64 RecordNumber = 0;     // saved: the request's number; InvoiceTaken: the other request's
    QString Invoice;             // InvoiceTaken: the invoice
};

// Saves the request whole (header, lines rewritten in their order) in the caller's transaction.
PaymentSaveOutcome sp_Inv_SaveRequestPayment(db::Connection& c, const PaymentRequest& request);

// The lists of the register: open (Status empty) or posted requests, by number. Columns by
// position: "Rec. #", Payee, "Tin Number", "Amount Due", "Special Instructions", "Date Prepared",
// Status, SupplierID.
db::Rows sp_Inv_LoadRequestPaymentHeader(db::Connection& c);
db::Rows sp_Inv_LoadRequestPaymentHeaderPosted(db::Connection& c);

// RecordNumber, Payee, TinNumber, AmountDue, DatePrepared, DueDate, SpecialInstructiions,
// RequestedBy, RecommendedBy, ApprovedBy, RecievedBy, RFPNumber, SupplierID, Status, EditCount.
std::optional<db::Row> sp_Inv_LoadRequestPaymentHeaderRow(db::Connection& c, qint64 recordNumber);
// RecordNumber, Invoice, RRNumber, PONumber, CBPNumber, Amount, UserID, RRRecordNumber, in the
// order entered.
db::Rows sp_Inv_LoadRequestPaymentDetails(db::Connection& c, qint64 recordNumber);

enum class PaymentChange { Done, AlreadyPosted, Gone };
// Marks the request posted (EditCount raised), a posted one too; Gone when it no longer exists.
PaymentChange sp_Inv_PostRequestPayment(db::Connection& c, qint64 recordNumber);
// Deletes an open request with its lines.
PaymentChange sp_Inv_DeleteRequestPayment(db::Connection& c, qint64 recordNumber);

// The supplier's posted receiving reports of that summary code ("PU") that no other request than
// `ownRequest` pays, newest first. Columns by position: invoice number, invoice date, amount (the
// report's TotalNetCost with its posted corrections), RR number, RR date, record number, PO
// number, PO date.
db::Rows sp_inv_ReqPayment_Invoice(db::Connection& c, const QString& supplierId, const QString& summaryCode, qint64 ownRequest = 0);

// A line's amount: the invoice amount to the cent, a half away from zero.
Currency paymentLineAmount(Currency invoiceAmount);
