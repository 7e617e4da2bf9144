#pragma once
// Server procedures of the stock card: its list and summary, the physical count adjustment, the
// pairs the balance runs go over, and the random count lists.
#include "AppError.h"
#include "db/Connection.h"
#include "server/procs/stock/StockRecompute.h"

#include <QDate>
#include <QDateTime>

// The movements of an item at a location from the start day to the end day, both included:
// Date, Account, In, Out (of a count or credit memo: the change it made to the running balance),
// Particulars (the supplier of a receipt or return, else the other location; a count's
// justification, "CREDIT MEMO"), Reference, Balance,
// Unit Cost, Amount, Lot No., Expiry, Average Cost, List Cost, Packing, User. Newest first;
// the _ASC list oldest first.
db::Rows sp_Inv_StockCardList(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start, const QDate& end);
db::Rows sp_Inv_StockCardList_ASC(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start,
                                  const QDate& end);

// The nineteen figures of an item's movements at a location over a period (one row): quantity and
// cost of transfers out (QtyWithdrawn, CostWithdrawn: WD), in (QtyInDept, CostInDept: RT),
// receipts (QtyInSupplier, CostInSupplier: PU), returns to suppliers (QtyReturned, costreturned:
// RS), adjustments (QtyAdjust1, CostAdjust1: the change of the running balance by AD, CM and WR
// rows; a count's or memo's change at the average in force at its row, a correction at its
// Amount), inpatient charges (QtySoldIn, CostSoldIn, SalesSoldIn: PH less PC), outpatient cash
// (QtySoldCash, CostSoldCash, SalesSoldCash: CS less CC) and outpatient charges (QtySoldOut,
// CostSoldOut, SalesSoldOut: no code carries them, 0). Costs are quantity x NetCost, sales the
// rows' Amount. The average in force at a row is the location's: the row's own AverageCost, else
// the last earlier row's that carries one (also before the period), else the stock row's, else
// the item master's; a row without a NetCost (a direct return's) goes at it, never at 0.
db::Row sp_Inv_StockCardSummary(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start, const QDate& end);

// The item and location pairs of the balance runs (Code, LocationID, Location, Description), by
// location and item code.
db::Rows sp_Inv_List_ItemsAndLocation(db::Connection& c);
db::Rows sp_Inv_List_ItemsAndLocation_PerLocation(db::Connection& c, const QString& locationId);

namespace stockcard {

// SQL: the Particulars of a stock-card row, as the list shows it and the printed card
// ({=StockCardParticulars} in a template) prints it: a count's justification ("PHYSICAL COUNT"
// without one), "CREDIT MEMO", "REVERSAL - " and the other location for the rows that moved a
// reversed transfer back, the supplier of a receipt or a return, else the other location (a
// supplier, or the code itself, where no location has it). Over the card row C, its other
// location L (LEFT JOIN tbInvLocation L ON L.LocationID = C.TargetLocationID) and supplier S
// (LEFT JOIN tbInvSupplier S ON S.SupplierID = C.TargetLocationID).
QString particularsSql();

// A physical count of one item at one location.
struct Adjustment {
    QString location;
    QString item;
    QString document;        // TransNum / RefNum, as typed (trimmed)
    QString justification;   // Purpose, as typed
    QString user;
    double count = 0;        // as counted; the same value everywhere it is written
    QDateTime date;          // the time the count stands for; invalid: the server's now
    QDate expiry;            // invalid: none
};

struct AdjustmentResult {
    double oldBalance = 0;   // OnHand when the count was saved
    double onHand = 0;       // OnHand after it
    double newBalance = 0;   // the balance it set at its date (NewBalance)
    bool counted = true;     // false: dated before the last count, it changed no stock
};

// A count dated before the item's last count at the location: by the count rule it would change
// nothing, so it is refused before anything is written. "A later count of this item stands on
// <date>; a count dated before it changes nothing."
class LaterCountStands : public AppError {
public:
    explicit LaterCountStands(const QDateTime& lastCount);
    QDateTime lastCount;
};

// Saves a count inside the caller's transaction: locks the item's master and stock rows, writes
// the tbInvAdjustment row (OldBalance = OnHand read under the lock), moves the stock through the
// stock service (an 'AD' row: the count rolled forward by the movements dated after it; one dated
// before the last count changes nothing), and sets ManualCount (when it counted) and ExpiryDate.
// Refuses "Invalid Transaction Date." for a date after the server's now and "Item <code> is not
// carried at <location>." for an item without a stock row there, and LaterCountStands for a count
// dated before the last count.
AdjustmentResult saveAdjustment(db::Connection& c, const Adjustment& a);

// Saves a supplier's credit memo by the same rule: the new balance is the stock the card holds at
// the memo's date plus `returned`; the adjustment row (no Purpose; the count of `a` is not read)
// and a 'CM' row (Quantity `returned`, Balance the new balance, NetCost the item master's average
// cost read under the lock) set the stock, rolled forward over what is dated after the memo.
// Refuses stock::kQuantityNotPositive for `returned` below zero (none returned sets the balance
// the card holds at the memo's date).
AdjustmentResult saveCreditMemo(db::Connection& c, const Adjustment& a, double returned);

} // namespace stockcard

namespace countlist {

// The list still waiting for its print: the newest list, when not printed. Rows by item name:
// TransNum, ItemID, ItemName, ItemDesc, OnHand, PhysicalCount, ListType. Empty when none waits.
db::Rows sp_Inv_PendingCountList(db::Connection& c);
// Twenty distinct active items with numeric codes drawn at random, drugs (ListType 0) or supplies
// (1), by item name: ItemID, ItemName, ItemDesc, OnHand (over every location that carries it).
// Only stock rows of status 0 count, and an item with nothing (NULL) in its classification, Medicare
// type or category is of neither kind; an empty text compares as a value.
db::Rows sp_Inv_DrawCountList(db::Connection& c, int listType, int size = 20);

struct Line {
    QString item, name, description;
    double onHand = 0;
    double count = 0;
};
// Saves a drawn list inside the caller's transaction under the next number (the largest plus
// one, 0 for the first), drawn under the table's lock. Gives the number.
int saveCountList(db::Connection& c, int listType, const QList<Line>& lines);
// Stores the counts of a saved list and marks it printed, inside the caller's transaction.
void printCountList(db::Connection& c, int number, const QList<Line>& lines);

} // namespace countlist
