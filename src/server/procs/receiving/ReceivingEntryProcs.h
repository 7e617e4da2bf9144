#pragma once
// Server procedures of the receiving entry window: the transaction type's flags, a saved report's
// header, lines and purchase orders as the window shows them, the item's transfer and kit codes,
// the locations a converted item may go to, the invoices and invoice lines a correction (or a
// return) picks from, and the regulated items of a report. They only read.
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// NeedsPO and isEP of a receiving transaction type (both 0/1); nothing for an unknown type.
std::optional<db::Row> sp_Inv_Get_PUType(db::Connection& c, int puId);

// What a window opening a saved report checks first: RecordNumber, Status ('' open, 'P' posted),
// MultiPORecNum (0 when none), PONumber ('' when none), EditCount; nothing when the report is gone.
std::optional<db::Row> rrHeaderState(db::Connection& c, qint64 recordNumber);

// The multiple-PO number the next report against several orders would get: one above both the
// "MULTIPO" series and the largest stored number (1 for the first). Only a preview: the save
// draws the number under the series' lock (drawMultiPONumber), so two previews of one number
// still end as two numbers.
qint64 nextMultiPONumber(db::Connection& c);

// The header of a receiving report as the entry window loads it: LocationID, Location, PU_ID,
// PU_Name, TermId (NULL when none), SupplierID, SupplierName, transNum, transdate, DeliveryDate,
// POHeader, InvoiceDate, PODate, RIVDate (the four NULL when none), RIVNumber, Requisitioner,
// InvoiceDisount, FreightCharge, Remarks, RRNumber, PurchaserCode, PurchaserName, NeedsPO (NULL for
// an unknown type), CE (NULL when not stored), DeliveryNum, InvoiceAmount, EditCount, Status.
// Texts and amounts are never NULL.
std::optional<db::Row> sp_Inv_GetRRHeader(db::Connection& c, qint64 recordNumber);

// The permit of the regulated-drug tracking: PermitNum ('' when none), PermitDate (NULL when none).
std::optional<db::Row> rrPermit(db::Connection& c, qint64 recordNumber);

// The lines of a report by item code, one row per line, each column feeding one column of the
// entry window's detail grid: Code, ProductName, ListCost, Packing, Qty, TotalNetCost, netCost,
// qtyordered, BackOrder, ExpirationDate, LotNumber, Discount, Deal1, Deal2, VAT, Markup_In,
// MarkUp_Out, oldListCost, SellingPriceOut, WithLotNumber, deleted, FreeGoods, Donation, Regular,
// PORecordNumber, ads, "transfer?", AverageCost, Transcode, VatInclusive, POSequenceNumber,
// addDiscount, PONumber, isConvertKit, isUpdateAllLoc, targetlocation, PriceStatus, dRIVNumber,
// GrossAmount, TotalGrossAmount. Marks as the grid keeps them: "*" free goods / donation / regular,
// "Y" ADS, transfer, kit; VAT inclusive and update all locations as stored (a save writes them
// back as they were; a NULL update mark reads "Y", as the register counts it). The mark-ups, the
// out-patient price
// and the transfer code are the item's at the location (empty text when it has no row there);
// oldListCost is the item master's list cost.
db::Rows sp_Inv_RRDetails(db::Connection& c, qint64 recordNumber, const QString& locationId);

// What the entry boxes show of a line's item at the location, in one read: ItemID (the stock
// row's), ItemName, ItemDesc, ListCost, Packing, AverageCost (the master's; NULL without a master
// row), OnHand, Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, IsADSStock, ADSStock;
// nothing when the item has no stock row there.
std::optional<db::Row> rrLineItem(db::Connection& c, const QString& itemId, const QString& locationId);

// The purchase orders of a report received against several: "P.O. #", "P.O. Date", "Total",
// "R.I.V #", "R.I.V Date" (the orders its lines name, by number).
db::Rows sp_Inv_MultiPOHeader(db::Connection& c, qint64 recordNumber, const QString& locationId);

// The item code an item is converted into at a location: Transcode and Item (the target's name);
// nothing when the item has none there.
std::optional<db::Row> sp_Inv_GetTransCode(db::Connection& c, const QString& itemId, const QString& locationId);
// The kit of an item: Kit (its name); nothing when the item belongs to none.
std::optional<db::Row> sp_Inv_KitCode(db::Connection& c, const QString& itemId);

// The locations a converted item may go to: active locations holding an active stock row of the
// target code, whose item is active in the master; Location (name), LocationID; by name.
db::Rows targetLocations(db::Connection& c, const QString& transcode);

// The header of a report that a correction entry corrects: LocationID, Location, SupplierID,
// SupplierName, TransDate, TransNum, POHeader, InvoiceDate, PODate, RIVNumber, RIVDate,
// Requisitioner, Remarks, DeliveryStatus, EP, MultiPORecNum (0 when none); nothing without it.
std::optional<db::Row> correctionHeader(db::Connection& c, qint64 recordNumber);

// ---------------------------------------------------------------- item-code entry of a correction

// A correction entry of that RR number stands already (saved or posted), other than the report
// given (the one being edited; 0 for a new one).
bool correctionEntryExists(db::Connection& c, const QString& rrNumber, qint64 exceptRecordNumber);
// The lines of an item on the posted delivery of that RR number at the location that a
// correction takes back: ItemID, Packing, ListCost, Quantity (received), Free (0),
// QuantityOrdered, Discount, VAT, addDiscount, PONumber (the line's order), Total (the line's
// total), SequenceNumber, PORecordNumber (of the order line), retrievedPONumber (the report's
// PO number); first the report's first line of the item.
db::Rows sp_Inv_ListPOItemOnlyCorrection(db::Connection& c, const QString& rrNumber, const QString& locationId, const QString& itemId);
// The same of the report received against that order; with an invoice number, also of that
// invoice (RR numbers of other series may meet).
db::Rows sp_Inv_ListPOItemOnlyCorrection_WithPO(db::Connection& c, const QString& poNumber, const QString& locationId,
                                                const QString& itemId, const QString& rrNumber, const QString& invoiceNumber = QString());
// The same found by the invoice and the order a line names (a report against several orders
// names "MULTIPLE n" in its header): what a correction finds when its header's order does not.
db::Rows sp_Inv_ListPOItemOnlyCorrection_WithPO_GOVRT(db::Connection& c, const QString& invoiceNumber, const QString& poNumber,
                                                      const QString& locationId, const QString& itemId);

// ---------------------------------------------------------------- invoice picker

// How an invoice number given to the lists is matched: the number itself, or any number holding it.
enum class InvoiceMatch { Exact, Contains };

// The posted documents of a supplier at a location (any location when empty) with a summary code:
// "Invoice #", "Date", "Amount", "P.O. #", "R.I.V #", "RecordNumber", "Docnum"; "PU" lists the
// receiving reports that are not corrections, "RS" the returns. An empty number lists them all.
// Newest first.
db::Rows sp_Inv_InvoiceListBasedOnSupplier(db::Connection& c, const QString& supplierId, const QString& locationId,
                                           const QString& invoiceNum, const QString& summaryCode, bool isReturn,
                                           InvoiceMatch match = InvoiceMatch::Exact);
// The same within a period of transaction dates, without the Docnum column.
db::Rows sp_Inv_InvoiceListBasedOnSupplierWithTransDate(db::Connection& c, const QString& supplierId, const QString& locationId,
                                                        const QString& invoiceNum, const QString& summaryCode, const QDate& start,
                                                        const QDate& end);
// The lines of one document still to pick: "Product Name", "Quantity", "Amount", "Code", "Lot No.",
// "Expiry", "Packing", "RR #" ("PU": the report's RR number; "RS": the quantity), "VAT Incl.",
// "VAT", "Discount", "Fixed Discount". For "PU" a line whose item a correction entry of the same
// RR number already holds is left out; a given RR number keeps the lines of that report.
db::Rows sp_Inv_InvoiceListDetails(db::Connection& c, const QString& supplierId, const QString& locationId,
                                   const QString& invoiceNum, const QString& summaryCode, const QString& rrNumber);

// ---------------------------------------------------------------- regulated items

// Of the item codes given, those that are regulated drugs: items of a drug classification carried
// at one of the regulated-drug locations (tbInvPDEALocation).
QStringList PDEARegulatedItems(db::Connection& c, const QStringList& items);

// A location's name; empty when there is none of that key.
QString locationName(db::Connection& c, const QString& locationId);
