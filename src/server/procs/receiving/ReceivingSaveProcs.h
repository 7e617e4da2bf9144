#pragma once
// The save of a receiving report (the entry window's SAVE): header and lines in one call inside
// the caller's transaction, under the report's row lock. A new report takes the next record
// number (and, against several orders, the next number of the hospital-wide "MULTIPO" series);
// an edit writes only while the report is open and at the EditCount its window loaded, and
// raises it, so of two workstations the later saves nothing. Lines are replaced with one insert,
// and with them the report's transfer and kit requests; the purchase-order lines the report
// serves are marked pending ('X'), those of removed lines open again ('U').
#include "Currency.h"
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>

struct RRHeaderValues {
    qint64 RecordNumber = 0;    // 0: a new report
    int EditCount = 0;          // as the window loaded it (an edit)
    bool CorrectionEntry = false;
    QString RRNumber;           // a correction: the number of the report it corrects
    QString LocationID;
    QString SupplierID;
    QDateTime TransDate;        // invalid: the server's time (a correction with switch 61 off)
    QString TransNum;
    QString PONumber;
    QDateTime InvoiceDate;
    QDateTime PODate;
    QString RIVNumber;
    QDateTime RIVDate;          // stored only with a requisition number (see rivDateOnFirstSave)
    bool rivDateOnFirstSave = false;   // site ZEV: a new report stores RIVDate without a number too
    QString RequisitionerUserID;
    QString Remarks;
    qint64 PORecordNumber = 0;
    int PU_ID = 0;
    QChar TypeLetter;           // first letter of the transaction type: 'F' free goods, 'D' donation
    QString DeliveryNum;
    QDateTime DeliveryDate;
    int TermsID = 0;
    QString Purchaser;
    bool MultiplePO = false;
    Currency InvoiceAmount;
    Currency InvoiceDiscount;
    Currency FreightCharge;
    bool withCharges = false;   // site ZEV: an edit writes the invoice discount and freight charge
    bool withPermit = false;    // switch 80 or site ZEV: the permit number and date are written
    QString PermitNum;
    QDate PermitDate;
    // Switch 216: a line with VAT whose list cost is below its net cost stores the list cost
    // with the VAT added.
    bool addVatToListCost = false;
    // Site GOVRT (not a correction, not manual receiving): every stored line is checked
    // (sp_Inv_DoubleCheckRRDetails).
    bool doubleCheckLines = false;
};

struct RRLineValues {
    QString ItemID;
    double Quantity = 0;        // a correction stores minus its absolute value
    Currency ListCost;
    int Packing = 1;
    QString LotNumber;
    double Discount = 0;
    double Deal1 = 0;
    double Deal2 = 0;
    QDate ExpirationDate;       // null: none
    Currency NetCost;
    double QtyOrdered = 0;
    double BackOrder = 0;
    Currency TotalNetCost;
    double VAT = 0;
    bool Regular = false;
    qint64 PORecordNumber = 0;
    bool isADS = false;
    bool isTrans = false;       // received into another item code
    QString VatInclusive;
    Currency AverageCost;
    qint64 POSequenceNumber = 0;
    Currency AddDiscount;
    QString PONumber;
    bool isConvertKit = false;  // broken down into its kit's items
    QString isUpdateAllLoc;
    QString PriceStatus;
    QString TargetLocation;
    Currency TotalGrossAmount;
    Currency GrossAmount;
    QString dRIVNumber;
    bool Removed = false;       // marked "X": not stored, its order line opened again
};

struct RRSaveResult {
    qint64 RecordNumber = 0;
    int EditCount = 0;
    QString RRNumber;
    qint64 MultiPORecNum = 0;
    QString PONumber;           // as stored; "MULTIPLE n" of MultiPORecNum against several orders
};

// Stores a report inside the caller's transaction. Refusals (AppError, nothing written):
// "This receiving report was changed on another workstation. Nothing was saved." (changed,
// posted or deleted since its window loaded it), and "The receiving report <number> with invoice
// <invoice> to correct was not found." for a correction of no posted report.
RRSaveResult saveReceivingReport(db::Connection& c, const RRHeaderValues& Header, const QList<RRLineValues>& Lines, const QString& UserID);

// The check of one stored line of a report, by item and lot: the line is stored and its item is
// carried (an active stock row) at the report's location, else "Item <code> is not carried at
// <location>." (AppError), as the posting would refuse it later.
void sp_Inv_DoubleCheckRRDetails(db::Connection& c, qint64 RecordNumber, const QString& ItemID, const QString& LotNumber);

// The list cost a line stores: under switch 216 (addVat) a line with VAT whose list cost is below
// its net cost takes the VAT on its list cost; otherwise its list cost.
Currency storedListCost(Currency listCost, Currency netCost, double vat, bool addVat);

// The PO number a report against several orders shows and stores: "MULTIPLE" and its number
// written as a signed number with its sign's place blank ("MULTIPLE  12"), the first of the
// series without it ("MULTIPLE 1").
QString multiPOText(qint64 number);

// The largest multiple-PO number a stored report holds (0 when none); read only.
qint64 largestMultiPONumber(db::Connection& c);

// Draws the next number of the "MULTIPO" series inside the caller's transaction, under the
// series' lock, never one that a stored report already holds (reports numbered before the
// series, or loaded from elsewhere, carry the series past them).
qint64 drawMultiPONumber(db::Connection& c);

// The additional discount of an order's line as the order holds it (0 when there is no such
// line): the line of the sequence number given, else the order's first line of the item. What a
// line of a report against an order stores when its own additional discount is not above 0.
Currency POAddDiscount(db::Connection& c, const QString& poNumber, const QString& itemId, qint64 sequenceNumber = 0);

// The report's EditCount, -1 when it is gone (read only).
int sp_Inv_RREditCount(db::Connection& c, qint64 RecordNumber);
