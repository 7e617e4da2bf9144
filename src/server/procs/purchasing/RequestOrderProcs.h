#pragma once
// Server procedures of the request orders as the requisitions see them (tbInvRequestOrder: one
// row per item of a document; LocationID the supplying location, TargetLocationID the requesting
// one).
//
// A request order waits for a requisition while it is released (isPosted 1), of a type that goes
// through requisitions (not 1 or 3), neither taken by a posted requisition (status P) nor
// deleted (D), and the lines of the requisitions that are not deleted, carrying its number and
// item, ask for less than it does.
#include "Currency.h"
#include "db/Connection.h"

#include <QDate>
#include <optional>

// The condition above for the request order A, as a statement's WHERE part.
QString waitingRequestOrderCondition();

// Whether any request order waits.
bool sp_Inv_CheckRequestOrders(db::Connection& c);

// What a request order still allows: its quantity less that of the lines of the other
// requisitions that are not deleted (with excludeRequisition, the lines of RecordNumber do not
// count). 0 when the location has no such request order, or it is taken or deleted.
double fn_getROQty_Remaining(db::Connection& c, const QString& LocationID, const QString& DocumentNumber, const QString& ItemID,
                             int RecordNumber, bool excludeRequisition);

// The request orders a requisition's lines came from wait again: those marked taken (P) that no
// line of another requisition (not deleted) and no order line refers to lose that mark and their
// approved quantity.
void sp_Inv_ResetRequestOrders(db::Connection& c, int RecordNumber);

// The remarks of a request order (its first row); empty when none.
QString sp_Inv_RequestOrderRemarks(db::Connection& c, const QString& DocumentNumber);

// The request orders of a month (TransDate in [first day, first day of the next month)) whose
// number holds the search text as typed: DocumentNumber, SourceLocation, TargetLocation,
// TotalAmount (the lines not deleted), isPosted (0/1); one row per order with a line not deleted,
// by number.
db::Rows sp_Inv_ListRequestOrders(db::Connection& c, const QDate& month, const QString& search);

// The lines of a request order that are not deleted: ItemID, ItemName, Qty, UnitCost, TotalCost,
// status; by item name.
db::Rows sp_Inv_ListRODetails(db::Connection& c, const QString& DocumentNumber);

// What a posting, unposting or deletion found: done, or why not.
enum class ROActionResult { Done, AlreadyPosted, NotPosted, Deleted, Taken, Missing };

// Releases an order (its lines not deleted); refused when posted or deleted meanwhile.
ROActionResult sp_Inv_PostRO(db::Connection& c, const QString& DocumentNumber);
// Takes a posted order back; refused once a line is taken (P) or stands on a live requisition.
ROActionResult sp_Inv_UnpostRO(db::Connection& c, const QString& DocumentNumber);
// Marks the open lines of an unposted order deleted, stamped with the time and the user.
ROActionResult sp_Inv_DeleteRO(db::Connection& c, const QString& DocumentNumber, const QString& employeeCode);
// Whether the order is posted now.
bool sp_Inv_IsRequestOrderPosted(db::Connection& c, const QString& DocumentNumber);

// A line of an order as the details window saves it: its quantity and total as the cells hold them,
// and its status as it was read.
struct ROQuantity {
    QString ItemID;
    double Qty = 0;
    Currency TotalCost;
    QString status;
};
// Writes the given lines' quantities and totals in the caller's transaction with the order's rows
// locked. False (nothing written) when the order is posted, or a line given is gone, deleted or no
// longer of the status it was read with.
bool sp_Inv_SaveRODetails(db::Connection& c, const QString& DocumentNumber, const QList<ROQuantity>& lines);

// The source locations with waiting request orders (waitingRequestOrderCondition): LocationID,
// Location, "# of Items" (the waiting lines); by name.
db::Rows sp_Inv_ListROLocations(db::Connection& c);

// What the request-order pickers are asked for.
struct ROOfferRequest {
    QString LocationID;       // the source location
    QString Search;           // document number, item code or name holding it, as typed
    bool forPO = false;
    bool sortByName = false;  // else by document number
    qint64 RecordNumber = 0;  // the requisition or order being built
    bool isPR = false;
    std::optional<int> type;  // orders: the request-order type (1 consignment, 3 order form); default 3
};
struct ROOffer {
    QString DocumentNumber, ItemID, ItemName;
    double Qty = 0;
    QVariant PPMP;   // the requesting location's plan balance (a number), or "CONS"
    QString TargetLocationID, TargetLocation;
};
// The posted open lines of the source location offered to a requisition (types other than 1 and
// 3, with what the other requisitions leave of them) or to an order (the type asked, lines on no
// other order), with the requesting location's plan balance (fn_InvReq_GetPPMP, for all lines in
// one statement).
QList<ROOffer> sp_Inv_LoadRODetails(db::Connection& c, const ROOfferRequest& r);
