#pragma once
// Server procedures of the request orders as the requisitions see them (tbInvRequestOrder: one
// row per item of a document; LocationID the supplying location, TargetLocationID the requesting
// one).
//
// A request order waits for a requisition while it is released (isPosted 1), of a type that goes
// through requisitions (not 1 or 3), neither taken by a posted requisition (status P) nor
// deleted (D), and the lines of the requisitions that are not deleted, carrying its number and
// item, ask for less than it does.
#include "db/Connection.h"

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
