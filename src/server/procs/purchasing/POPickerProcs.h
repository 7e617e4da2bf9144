#pragma once
// Server procedures of the line pickers: the posted requisitions and their lines that an order
// may take (requisition picker), and the posted orders and their lines still due that receiving
// may take (purchase-order pickers). They only read, except the requisition picker's change of
// an item's supplier.
#include "db/Connection.h"

#include <QDate>
#include <QString>

// ---------------------------------------------------------------- purchase-order pickers

// Posted orders of the supplier at the location still open for receiving (U, X or B), emergency
// purchases or the others: PONumber, PODate, Total, RIVNumber, RIVDate, RecordNumber,
// InvoiceNumber, Remarks; newest first. A number given keeps the order of that number
// (trimmed, ignoring case).
db::Rows sp_Inv_ListPO(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& poNumber);
db::Rows sp_Inv_ListPO_EP(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& poNumber);
// The same orders found by their number or by a part of an item name of theirs; the typed text
// matches itself. Supplier, location and the kind of purchase hold as in the lists above.
db::Rows sp_Inv_ListPO_Search(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& text, bool ep);

// The lines of an order still due: "Product Name", "Qty." (the quantity due), "Amount" (its
// cost), "Code", "Packing", "SequenceNumber", "OrigQty" (ordered), "Free", "Discount",
// "addDiscount", "VAT" (the rate of a VAT-inclusive line, else 0), "Net Cost" (of the quantity
// due), "RIVNumber". A line already on another unposted receiving report than
// rrRecordNumber is left out. The _EP form lists the lines of emergency purchases only.
db::Rows sp_Inv_ListPODetails(db::Connection& c, qint64 recordNumber, qint64 rrRecordNumber);
db::Rows sp_Inv_ListPODetails_EP(db::Connection& c, qint64 recordNumber, qint64 rrRecordNumber);

// Receiving's item-code entry: the open lines of an item still due on the posted order of that
// number (trimmed, ignoring case) at the location: ItemID, Packing, ListCost (the order's unit
// cost), Quantity (still due), Free (the line's free goods, only while nothing of it was
// received), QuantityOrdered, Discount, VAT (the rate of a VAT-inclusive line, else 0),
// addDiscount, PONumber, Total (net amount of the quantity due), SequenceNumber, PORecordNumber.
// The line of the sequence number given comes first, the others in line order. An empty number
// takes the order of the record number given (an order chosen in the picker, its number not typed).
db::Rows sp_Inv_ListPOItemOnly(db::Connection& c, const QString& poNumber, const QString& locationId, const QString& itemId,
                               qint64 preferredSequence = 0, qint64 orderRecord = 0);
// The same for one line of the order, by its sequence number (0: every line of the item).
db::Rows sp_Inv_ListPOItemOnly_MultipleEntry(db::Connection& c, const QString& poNumber, const QString& locationId, const QString& itemId,
                                             qint64 sequenceNumber);

// ---------------------------------------------------------------- requisition picker

// What the requisition lists are asked for.
struct RIVListFilter {
    QDate upTo;               // requisitions dated up to this day
    QString locationId;
    QString supplierId;
    // The requisition's own supplier decides (hospital profile IsRIVSupplier), not the item's.
    bool rivSupplier = false;
    // One site only: a requisition number and an order form (request order) narrow the lists.
    QString rivNumber;
    QString orderForm;
};

// RIVNumber, RecordNumber of the posted requisitions of the location (emergency purchases or the
// others) up to the day, with a line for the supplier not fully ordered; newest first.
db::Rows sp_Inv_List_RIV(db::Connection& c, const RIVListFilter& f);
db::Rows sp_Inv_List_RIV_EP(db::Connection& c, const RIVListFilter& f);
// The requisition's lines for the supplier: GenericID (the group of a generic line, else empty),
// Code, Description, Packing, "For Order" (requested), "PO Qty." (ordered on orders not
// cancelled), "PO #" (the latest of those orders), UnitCost, SequenceNumber, LocationID; plain
// lines first, then the lines of each group together. The _EP form ignores the location.
db::Rows sp_Inv_List_RIV_Details(db::Connection& c, qint64 recordNumber, const RIVListFilter& f);
db::Rows sp_Inv_List_RIV_Details_EP(db::Connection& c, qint64 recordNumber, const RIVListFilter& f);
// The active items of a generic group from the supplier (any supplier for the _EP form): Code,
// Description, Packing, GenericName; by description.
db::Rows sp_Inv_List_RIV_Details_GLCode_Only(db::Connection& c, const QString& genericId, const QString& supplierId);
db::Rows sp_Inv_List_RIV_Details_GLCode_Only_EP(db::Connection& c, const QString& genericId);
// The requisition's lines whose items other suppliers deliver: Code, GLCode, Description,
// SupplierID, SupplierName, ForOrder, Packing.
db::Rows sp_Inv_List_RIV_OtherSupplier(db::Connection& c, qint64 recordNumber, const QString& supplierId);
// Gives the item to another supplier; the rows changed.
int sp_Inv_ChangeItemSupplier(db::Connection& c, const QString& itemId, const QString& supplierId);
