#pragma once
// Server procedures of the yearly procurement plans (tbInvAPPHeader, tbInvAPPDetails).
//
// A location has one plan a year; further plans of that location and year are allowed only when
// they are supplementary. The writers run inside the caller's transaction: the save takes the
// header table's write lock before it reads the rule and draws a number, and re-reads the plan's
// status and edit count; posting, unposting and deleting are one conditional statement each,
// whose row count says whether another workstation came first.
#include "Currency.h"
#include "db/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One plan line as the entry window holds it. Quantity and TotalCost are stored as the line's cells
// hold them (a typed line's Total Qty. x Unit Cost, a loaded or consolidated line's total as read);
// the quarter costs are computed at the save.
struct APPLine {
    QString ItemID;
    double First = 0, Second = 0, Third = 0, Fourth = 0;
    double Quantity = 0;
    Currency UnitCost;
    Currency TotalCost;
    QString ProcMethod;     // the method's name
    QString SrcofFunding;   // the source's name
};

struct APPPlan {
    qint64 RecordNumber = 0;   // 0: a new plan
    int EditCount = 0;         // as loaded
    QString LocationID;
    QDateTime TransDate;
    QString UserID;            // the saving user's employee code; kept from the first save
    bool isSupplementary = false;
    Currency GrandTotal;       // as the window holds it
    QList<APPLine> lines;
};

enum class APPSaveResult { Saved, PlanTaken, ChangedElsewhere };
struct APPSaveOutcome {
    APPSaveResult result = APPSaveResult::Saved;
    qint64 RecordNumber = 0;
};

// Saves the plan whole (header and lines) in the caller's transaction. A plan stored under its
// number must still be open with the edit count it was loaded with; its stored supplementary mark
// decides the one-plan rule. A number with no stored plan (new, or deleted elsewhere) saves as a
// new plan under the next number. Header and lines are stored with the totals they carry.
APPSaveOutcome sp_Inv_SaveAPP(db::Connection& c, const APPPlan& plan);

// Whether another plan than `exceptRecord` exists for the location and year (the one-plan rule,
// supplementary plans counting like any other).
bool sp_Inv_APPYearTaken(db::Connection& c, const QString& locationId, int year, qint64 exceptRecord);

// Location (name), LocationID, transdate, GrandTotal, issupplementary, Status, EditCount.
std::optional<db::Row> sp_Inv_SearchAPPHeader(db::Connection& c, qint64 recordNumber);
// ItemID, Description, FirstQty, SecondQty, ThirdQty, FourthQty, Qty, UnitCost, TotalCost,
// ProcMethod, SrcofFunding, ForOrder, in the order saved.
db::Rows sp_Inv_SearchAPPDetails(db::Connection& c, qint64 recordNumber);

// Open -> posted and posted -> open; false when the plan was not in the state left (or is gone).
bool sp_Inv_PostAPP(db::Connection& c, qint64 recordNumber);
bool sp_Inv_UnpostAPP(db::Connection& c, qint64 recordNumber);
// Deletes an open plan with its lines; false when it is posted or gone.
bool sp_Inv_DeleteAPP(db::Connection& c, qint64 recordNumber);
// Whether the plan is posted now.
bool sp_Inv_IsAPPPosted(db::Connection& c, qint64 recordNumber);

enum class APPSort { RecordNumber, Date, Location };
// The plans of the year of the user's locations: "Record#", Location, GrandTotal (two decimals),
// Transdate, isSupplementary (0/1), status.
db::Rows sp_Inv_ListAPPHeader(db::Connection& c, const QString& userId, int year, bool clearPosted, APPSort sort);

// The year's posted plans of the other locations, per item: ItemID, ItemName, ItemDesc,
// First_QTY .. Fourth_QTY, Quantity, ListCost (TotalCost / Quantity), TotalCost, ForOrder; by name.
db::Rows sp_inv_APPConsolidated(db::Connection& c, int year, const QString& locationId);

// The location's active items whose code starts with, or whose name holds, the search text:
// Code, Name, ListCost; bidding (year given): Code, Name, Quantity (the year's planned quantity of
// the location's plans), ListCost. By name.
db::Rows sp_Inv_ListItems(db::Connection& c, const QString& search, const QString& locationId, std::optional<int> biddingYear = {});

// The names of the procurement methods and of the sources of funding, by name (all rows).
QStringList sp_Inv_ProcurementMethodNames(db::Connection& c);
QStringList sp_Inv_SourceOfFundingNames(db::Connection& c);

// The location's stock rows with their balance on hand whose name holds (after a blank) or whose
// code is the search text: itemid, "Item Description", BOH.
db::Rows sp_Inv_ListItemsOnHand(db::Connection& c, const QString& search, const QString& locationId);
