#pragma once
// Server procedures of the purchase-order register: the lists of its views, and the posting,
// deletion and closing of an order. The writes run inside the caller's transaction and re-read
// what they depend on in their own statement (its row count says whether it took effect), so an
// order another workstation posted, deleted or changed meanwhile is never changed twice.
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// What the register's lists are asked for.
struct POListFilter {
    QString employeeId;        // the orders of this user's locations
    QString search;            // the search box (search views only)
    int searchType = 0;        // 0 order number, item code or item name; 1 supplier name
    // The PO levels ticked (1 PO, 2 JO, 3 APR, 4 Consignment); an order without a level is a PO.
    bool levels[4] = {true, true, true, true};
};

// Icon (empty, the register's picture column), Recordnumber, Location, SupplierName, PONumber,
// TransDate, TotalCost, SupplierID, RIVNumber, Remarks (at most 500 characters), OrderStatus,
// LocationID, in the register's column order; newest first.
// Every order of the user's locations.
db::Rows sp_Inv_ListPOHeader(db::Connection& c, const POListFilter& f);
// The unprocessed ones (U).
db::Rows sp_Inv_ListPOHeaderUnProcessed(db::Connection& c, const POListFilter& f);
// Posted orders with back-ordered lines that no order has taken over yet.
db::Rows sp_Inv_ListforRePO(db::Connection& c, const POListFilter& f);
// Every order matching the search: by number, item code or a part of an item name (type 0), or
// a part of the supplier's name (type 1); the typed text matches itself.
db::Rows sp_Inv_ListPOHeader_Search(db::Connection& c, const POListFilter& f);
// The same among the unprocessed orders.
db::Rows sp_Inv_SearchPOHeader_UnProcessedPO(db::Connection& c, const POListFilter& f);

enum class POPostResult { Posted, AlreadyPosted, BlankNumber, Missing };
// Marks the order posted, its request-order lines processed and gives every line the header's
// number (trimmed). Refuses an order already posted or without a number.
POPostResult sp_Inv_PostPO(db::Connection& c, qint64 recordNumber);

enum class PODeleteResult { Deleted, Processed, Missing };
// Deletes an unposted, unprocessed (U) order with its lines and free goods; any other order is
// refused as processed.
PODeleteResult sp_Inv_DeletePO(db::Connection& c, qint64 recordNumber);

// Closes a back-ordered (B) order: processed (P), with the closing user. False when the order is
// not back-ordered (any more).
bool sp_Inv_ClosePO(db::Connection& c, qint64 recordNumber, const QString& userId);

// Whether the order is posted.
bool sp_Inv_IsPOPosted(db::Connection& c, qint64 recordNumber);

// The record number of the order of that number (compared trimmed, ignoring case; the first of
// several), or nothing.
std::optional<qint64> sp_Inv_FindPONumber(db::Connection& c, const QString& poNumber);

// An order number as a run of numbers names it: its shortest decimal form (1234, 12.5).
QString poRunNumberText(double n);

// The orders numbered first, first + 1, first + 2 ... up to last, each number written as
// poRunNumberText gives it: the step from first (0, 1, 2 ...) and the record number, by step;
// of several orders of one number the first.
std::vector<std::pair<qint64, qint64>> sp_Inv_POsNumberedFromTo(db::Connection& c, double first, double last);

// Orders that no receiving report names and that are neither cancelled nor closed:
// RecordNumber, Location, SupplierName, PONumber, TransDate, Remarks; newest first.
db::Rows sp_Inv_GetPOWithoutRR(db::Connection& c);
