#pragma once
// The rebuild of the stored room-class selling prices (tbInvSocialize) and HMO room-class prices
// (tbInvSocialize_HMO) from the item master's costs and the room-class or price-range mark-ups,
// each written to its change log as well. Set-based: three statements a part (delete, insert,
// log) however many items, locations and room classes are in scope. They run in the caller's
// transaction.
//
// Prices are exact: the room-class and HMO prices are rounded to four decimals, the price-range
// prices to two, a half to the even neighbour, by the database functions fn_EvenRound4 and
// fn_EvenRound2 (PostgreSQL: made by the schema, on NUMERIC values; SQLite: given to every
// connection when it opens, on the decimal value of the double).
#include "db/Connection.h"

#include <QList>
#include <QPair>

struct RoomRateRebuild {
    bool IsPharmacy = true;      // the pharmacy side (False: the CSR side)
    QString ItemID = QStringLiteral("%");       // one item, or "%" for every item
    QString LocationID = QStringLiteral("%");   // one location, or "%" for every location
    QString RecordNumber;        // a receiving report: only its items marked for every location
    bool ListCost = false;       // prices from the list cost, else from the average cost
    bool PharmacyPricedOnly = false;   // the room-class and HMO prices only at pharmacy-priced locations
    bool PriceRanges = false;    // the pharmacy side by cost ranges as well
    QString UserID;
};

using Statement = QPair<QString, db::Params>;

// The regular prices: by cost ranges on the CSR side and, with PriceRanges, on the pharmacy side;
// otherwise by the room classes' mark-ups.
QList<Statement> roomRateStatements(const db::Dialect& d, const RoomRateRebuild& r);
// The HMO prices by the room classes' HMO mark-ups; none with PriceRanges or on the CSR side.
QList<Statement> hmoRoomRateStatements(const db::Dialect& d, const RoomRateRebuild& r);

// The regular prices the rebuild gives one item (ItemID) on the side of IsPharmacy/PriceRanges,
// read without being stored, one row per room class in room-class order: RoomClassID, RoomClass,
// ListCost, AverageCost, RoomRate, RoomRate2, Price. No stock row is needed.
db::Rows roomRatePreview(db::Connection& c, const RoomRateRebuild& r);
// One item's HMO prices at one location (ItemID, LocationID) built anew from the room classes' HMO
// mark-ups: its rows deleted, then one row per room class inserted and logged where the location
// is pharmacy-priced. In the caller's transaction.
void sp_Inv_BuildItemHMORoomRates(db::Connection& c, const RoomRateRebuild& r);

void sp_Inv_RebuildRoomRates(db::Connection& c, const RoomRateRebuild& r);
void sp_Inv_RebuildHMORoomRates(db::Connection& c, const RoomRateRebuild& r);
