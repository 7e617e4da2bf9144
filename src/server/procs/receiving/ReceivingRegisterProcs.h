#pragma once
// The receiving register's list and its Delete: open reports ("PU") or returns ("RS") of the
// user's locations, and the deletion of one in one call inside the caller's transaction.
#include "Currency.h"
#include "db/Connection.h"

#include <QDateTime>
#include <optional>

// What the list shows, by the site's rules.
struct RRListFilter {
    QString SummaryCode;       // "PU" or "RS"
    QString UserID;
    QString InventoryTypes;    // "A": every location; else only locations of that type
    bool withCharges = false;  // site ZEV: the total adds the freight and takes off the invoice discount
};

// The open documents with lines at the user's locations, by location name, supplier name and
// document number. Columns: RecordNumber, Location, SupplierName, "Doc. #", "Trans. Date",
// "Total Cost", SupplierID, PO, Remarks, PORecordNumber, PU_ID, CorrectionEntry.
db::Rows sp_Inv_ListRRHeader(db::Connection& c, const RRListFilter& Filter);

// Deletes an open document: its order lines waiting for it open again (a delivery or a
// correction), then its lines, transfer and kit requests and header. False, with nothing
// deleted, when it is posted or gone (another workstation came first).
bool sp_Inv_DeleteRR(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode);

// The document's status ("P" posted; empty when open or gone).
QString sp_Inv_RRStatus(db::Connection& c, qint64 RecordNumber);
// Whether a document of that record number is stored.
bool sp_Inv_RRExists(db::Connection& c, qint64 RecordNumber);
// The invoice amount and invoice discount a document stores (NULL as 0); nothing when it is gone.
struct RRInvoiceAmounts {
    Currency InvoiceAmount;
    Currency InvoiceDiscount;
};
std::optional<RRInvoiceAmounts> sp_Inv_RRInvoiceAmounts(db::Connection& c, qint64 RecordNumber);
// The voucher of a posted document with that invoice number from that supplier (empty: none).
QString sp_Inv_RRVoucher(db::Connection& c, const QString& TransNum, const QString& SupplierID);
// Whether a line of the document reprices its item at every location ('Y', or not set).
bool sp_Inv_RRUpdatesAllLocations(db::Connection& c, qint64 RecordNumber);
// The first document of a kind with that invoice (document) number from that supplier; 0: none.
qint64 sp_Inv_FindRRByInvoice(db::Connection& c, const QString& TransNum, const QString& SupplierID, const QString& SummaryCode);

// The header values a posted delivery's correction changes.
struct RRHeaderCorrection {
    int PU_ID = 0;
    QString SupplierID;
    QString TransNum;
    QDateTime InvoiceDate;
    int TermsID = 0;
};
// Corrects the header of a posted delivery and carries the invoice number and supplier into its
// 'PU' stock-card rows (found by the report's record number), inside the caller's transaction.
// The lines' free-goods and donation marks follow the new transaction type (the first letter of
// its name, as the save marks them). False, with nothing written, when the report is not a
// posted delivery.
bool sp_Inv_CorrectRRHeader(db::Connection& c, qint64 RecordNumber, const RRHeaderCorrection& Values);

// Stamps a correction entry approved by that user, now (inside the save's transaction).
void sp_Inv_ApproveRRCorrection(db::Connection& c, qint64 RecordNumber, const QString& ApprovedBy);

// The posted deliveries of a location open to a header correction: those whose RR number
// contains the text (its own % and _ match themselves) and is held by no other posted delivery
// there (a correction entry keeps its report's number, so neither is offered), newest first.
// Columns: "RR Number", "Supplier Name", "Invoice Number", "TransDate", "Recordnumber".
db::Rows sp_Inv_ListRRForCorrection(db::Connection& c, const QString& LocationID, const QString& Search);
// The header of a posted delivery as its correction shows it: PU_ID, SupplierID, SupplierName,
// PONumber, TransNum, InvoiceDate, RIVNumber, TermsID, Voucher; nothing when it is not a posted
// delivery.
std::optional<db::Row> sp_Inv_RRCorrectionHeader(db::Connection& c, qint64 RecordNumber);
// The lines of a report for reference: ItemID, "Item Name", ListCost, Quantity, VAT, Discount,
// TotalNetCost, by item and lot.
db::Rows sp_Inv_RRCorrectionLines(db::Connection& c, qint64 RecordNumber);
