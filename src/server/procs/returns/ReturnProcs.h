#pragma once
// Server procedures of returns to suppliers: what the invoice picker lists for a return, the
// quantities a return line is held to, the credit-memo numbers, and the return document's load
// and save.
//
// A return is a tbInvRRHeader row with SummaryCode 'RS' (credit-memo number in TransNum, the
// supplier's invoice in DocNum, CorrectionEntry 1 for a correction of an earlier return, which
// carries that return's number) and its tbInvRRDetails lines (negative quantities and totals in a
// correction). The save leaves it open; the receiving posting takes it out of stock.
//
// Quantities: what an invoice brought in is the net of its posted 'PU' stock-card rows (invoice in
// RefNum, supplier in TargetLocationID; corrections net), in stock units as the posting moved them.
// What was returned against it is the sum of the 'RS' lines of every return of the supplier and
// location naming it (posted or not, corrections net). A return may not take more than the
// difference, per invoice and item whatever the lot; a correction may not give back more than the
// net returned under its credit-memo number.
#include "Currency.h"
#include "db/Connection.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace returns {

// Messages the callers show as they are.
inline const QString kChangedElsewhere =
    QStringLiteral("This return was changed or posted on another workstation. Nothing was saved.");
inline const QString kReferenceTaken = QStringLiteral("Reference # is already selected. Please choose another #");
inline const QString kAbovePurchased = QStringLiteral("Quantity returned should not be greater than the quantity purchased.");
inline const QString kAboveReturned = QStringLiteral("Correction exceeds actual returned quantity!");

// ---------------------------------------------------------------- picker

// The documents a return picks from, as the invoice picker lists them ("Invoice #", "Date",
// "Amount", "P.O. #", "R.I.V #", "RecordNumber", "Docnum"): "PU" the supplier's posted receiving
// reports (not corrections) at the location with a quantity left to return, "RS" its posted
// returns (not corrections) with a quantity left to correct. Newest first.
db::Rows returnDocuments(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                         const QString& summaryCode, InvoiceMatch match = InvoiceMatch::Exact);

// The lines of one such document with something left: "Product Name", "Left" (what may still be
// returned, or corrected), "Amount" (left x unit cost), "Code", "Lot No.", "Expiry", "Packing",
// "Received" ("PU": the invoice's received quantity of the item) or "Returned" ("RS": the line's
// quantity), "VAT Incl.", "VAT", "Discount", "Fixed Discount", "Unit Cost" (the line's NetCost).
// Codes and lots are texts. `exceptRecord` is a return being edited, whose own lines do not count.
db::Rows returnDocumentLines(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                             const QString& summaryCode, qint64 exceptRecord = 0);

// ---------------------------------------------------------------- quantities

// What the invoice brought in of the item at the location (stock units).
double receivedOnInvoice(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                         const QString& itemId);
// What the returns of the supplier at the location took back against the invoice, of the item,
// posted or not, net of corrections; `exceptRecord` left out.
double returnedAgainstInvoice(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                              const QString& itemId, qint64 exceptRecord = 0);
// The net quantity of the item returned under a credit-memo number at the location (the return
// and its corrections); `exceptRecord` left out.
double returnedUnderCreditMemo(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& creditMemo,
                               const QString& itemId, qint64 exceptRecord = 0);

// ---------------------------------------------------------------- numbers

// Whether a credit-memo number is held by a document other than `exceptRecord`: any receiving
// report or return, corrections of returns left out (they carry the number they correct).
bool creditMemoTaken(db::Connection& c, const QString& creditMemo, qint64 exceptRecord = 0);

// The next number of the hospital-wide credit-memo series, drawn in the caller's transaction,
// skipping numbers some document already holds as its TransNum. Column CreditMemo.
QString sp_Inv_GetLastCreditMemoNum(db::Connection& c);

// ---------------------------------------------------------------- the document

struct ReturnLine {
    QString ItemID;
    QString ItemName;          // item name and description (loaded; not saved)
    double Quantity = 0;       // as entered, positive; stored negative in a correction
    Currency NetCost;          // unit cost
    Currency TotalNetCost;     // line total, positive; stored negative in a correction
    QDate ExpirationDate;      // invalid: none
    QString LotNumber;
    QVariant AverageCost;
    QVariant Packing;
    double Discount = 0;
    Currency AddDiscount;
    Currency ListCost;
    QString VATInclusive;      // "Y", "N" or empty
    double VAT = 0;
};

struct ReturnDocument {
    qint64 RecordNumber = 0;   // 0: new
    int EditCount = 0;         // as loaded
    QString LocationID;
    QString Location;          // loaded
    QString SupplierID;
    QString SupplierName;      // loaded
    QDateTime TransDate;
    QString TransNum;          // credit-memo number; "New" or empty with the automatic number
    QString PONumber;
    QString RIVNumber;
    bool CorrectionEntry = false;
    QString Remarks;
    QString DocNum;            // the supplier's invoice
    QString Status;            // loaded: empty while open
    QList<ReturnLine> lines;
};

// A saved return with its lines (positive figures, in line order); nothing when there is none.
std::optional<ReturnDocument> loadReturn(db::Connection& c, qint64 RecordNumber);

// Saves a return in the caller's transaction. A saved one is rewritten only while open and at its
// loaded EditCount (else kChangedElsewhere). A new one takes its RecordNumber by nextKey and, with
// `automaticNumber`, its credit-memo number from the series. The number is refused (kReferenceTaken)
// when another document holds it, unless this is a correction; every item is held to what may
// still be returned (kAbovePurchased) or corrected (kAboveReturned), and a return to the stock on
// hand ("Only <n> in stock at <location>."). Fills RecordNumber, TransNum and EditCount.
void saveReturn(db::Connection& c, ReturnDocument& doc, bool automaticNumber);

} // namespace returns
