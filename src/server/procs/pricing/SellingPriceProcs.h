#pragma once
// The batch selling-price update (proposal, outbox, apply), the card-discounted items and the
// price-list fill. Every statement runs in the caller's transaction; the proposal and the outbox
// rows belong to one session (the report session key), so two workstations never post each
// other's rows.
#include "Currency.h"
#include "db/Connection.h"

#include <functional>

namespace sellingprice {

enum class Family { Regular, HMO };
enum class Side { In, Out };

// The proposal's kind: "I", "O" (regular), "HI", "HO" (HMO).
QString kindOf(Family family, Side side);

// How the per-location item window prices an item; the batch update prices every row the same way.
struct Rules {
    bool ListCost = false;     // the profile's "Based on List Cost"
    bool CanConvert = false;   // a list cost that is already per unit
    // The selling price of a cost with a mark-up in percent (the regular prices with the side's
    // rounding and VAT; the HMO prices with the in-patient rounding and no VAT).
    std::function<double(double cost, int packing, double markup, bool inPatient, bool hmo)> price;
};

// One row of the outbox: the user's mark "Y" (update) or "D" (keep the price, clear its status).
struct OutboxRow {
    QString LocationID;
    QString ItemID;
    QString UpdateType;
};

} // namespace sellingprice

// The proposal of one location and side, replacing the session's earlier one of that kind: one
// read of the location's active stock rows, each priced by the rules, and one insert of the rows
// whose price differs or whose side's price status is 'N'. Exclusion code "2" for an excluded
// location or item, "3" for a mark-up NULL or 0, "1" for both: those rows are marked 'N', the
// others 'Y'. Rows without a cost to price from are left out. The number of rows proposed. An
// empty LocationID proposes for every location at once. The rows are priced as they are read: the
// rules' price may run no statement on `c` (switches read beforehand, SwitchReadScope::readNow).
int sp_Inv_ComputeSellingPrice(db::Connection& c, const QString& LocationID, sellingprice::Side side, const QString& SessionKey,
                               const sellingprice::Rules& rules);
int sp_Inv_ComputeSellingPrice_HMO(db::Connection& c, const QString& LocationID, sellingprice::Side side, const QString& SessionKey,
                                   const sellingprice::Rules& rules);

// The session's proposal of a location in the grid's fifteen columns: mark, code, name and
// description, list cost, packing, average cost, mark-up, old price, new price, current price,
// location name, location ID, exclusion code, VAT, supply-formula flag ('Y' at a list-cost location).
db::Rows sp_Inv_LoadSellingPriceIn(db::Connection& c, const QString& LocationID, const QString& SessionKey);
db::Rows sp_Inv_LoadSellingPriceOut(db::Connection& c, const QString& LocationID, const QString& SessionKey);
db::Rows sp_Inv_LoadSellingPriceIn_HMO(db::Connection& c, const QString& LocationID, const QString& SessionKey);
db::Rows sp_Inv_LoadSellingPriceOut_HMO(db::Connection& c, const QString& LocationID, const QString& SessionKey);

// Empties the session's outbox and writes the marked rows in one insert.
void sp_Inv_FillPriceOutbox(db::Connection& c, const QString& SessionKey, const QList<sellingprice::OutboxRow>& rows);

// The apply pair. The record procedure locks the outbox's stock rows in item-code order (as a
// receiving posting locks them), records a tbInvChangePrice row for every 'Y' row whose price is
// still the proposal's old one, and answers how many marked rows changed since the proposal; the
// update procedure then sets those prices ('Y') or only clears the side's price status ('D').
int sp_inv_InsertTotbIUnvChangePrice_IN(db::Connection& c, const QString& UserID, const QString& SessionKey);
int sp_inv_InsertTotbIUnvChangePrice_OUT(db::Connection& c, const QString& UserID, const QString& SessionKey);
int sp_inv_InsertTotbIUnvChangePrice_IN_HMO(db::Connection& c, const QString& UserID, const QString& SessionKey);
int sp_inv_InsertTotbIUnvChangePrice_OUT_HMO(db::Connection& c, const QString& UserID, const QString& SessionKey);
void sp_Inv_UpdatePriceIntbInvent_IN(db::Connection& c, const QString& SessionKey);
void sp_Inv_UpdatePriceIntbInvent_OUT(db::Connection& c, const QString& SessionKey);
void sp_Inv_UpdatePriceIntbInvent_IN_HMO(db::Connection& c, const QString& SessionKey);
void sp_Inv_UpdatePriceIntbInvent_OUT_HMO(db::Connection& c, const QString& SessionKey);

// The items discounted for a card type: code, product name, time period, the two discounts,
// status and quantity; inactive rows only when asked.
db::Rows sp_Inv_LoadDiscountedItems(db::Connection& c, int CardTypeID, bool ShowInactive);
// The item with its discount row for the card type and the row's version EditCount (no row when
// the item is not on the list).
std::optional<db::Row> sp_Inv_SearchDiscountedItem(db::Connection& c, const QString& ItemID, int CardTypeID);
// Adds the row (no version: the window found the item not on the list) or replaces the card
// type's row of the item at the version the window read, raising it; True when it replaced one.
// A row another workstation added or changed since raises server::RecordChanged and nothing is
// written.
bool sp_Inv_SaveDiscountedItems(db::Connection& c, int CardTypeID, const QString& ItemID, double TimePeriod, double FDiscount,
                                double SDiscount, int Status, double Quantity, Currency FixedPrice, std::optional<int> EditCount);

// Fills the session's price list of a location: every active stock row (status 0 or NULL), with
// its master's name, classification, list cost and packing when the item has a master row.
void sp_Inv_PriceList(db::Connection& c, const QString& LocationID, const QString& SessionKey);

// ---------------------------------------------------------------- an item's room-class prices

// The stored room-class prices of an item at a location (tbInvSocialize, or tbInvSocialize_HMO),
// every column of every row in one text: what a window read, to be compared when it saves.
QString sp_Inv_ItemRoomPricesStamp(db::Connection& c, const QString& ItemID, const QString& LocationID, bool HMO);
// Inside a save of those prices: locks the rows and raises server::RecordChanged ("selling price
// table") unless they are still as the window read them (Stamp). Rebuilds and postings that
// rewrote them since leave them changed, so their costs and prices are not put back.
void sp_Inv_NeedItemRoomPricesUnchanged(db::Connection& c, const QString& ItemID, const QString& LocationID, bool HMO,
                                        const QString& Stamp);

// ---------------------------------------------------------------- room classes

// The room classes in RoomClassID order, every column of the table.
db::Rows sp_Inv_LoadRoomClasses(db::Connection& c);

struct RoomRate {
    QString RoomClassID;
    double RoomRateMarkUp = 0;
    double HMORoomRateMarkUp = 0;
    QVariant LoadedRate, LoadedHMORate;   // the two mark-ups as the window read them (NULL kept)
};

// Sets the room classes' mark-ups (the HMO ones too when asked) and logs every room class as it
// then stands, with the user and the server time. The rates are one table: a room class whose
// mark-ups are no longer those the window read, or that is gone, raises server::RecordChanged
// ("room rate table") and nothing is written.
void sp_Inv_SaveRoomRates(db::Connection& c, const QList<RoomRate>& rates, bool WithHMO, const QString& UserID);

// ---------------------------------------------------------------- cost ranges

// The cost ranges of one side (pharmacy or CSR), lowest first: PriceID, Min, Max and the range's
// version EditCount, which also stands for its table of rates.
db::Rows sp_Inv_LoadPriceRanges(db::Connection& c, bool Pharmacy);

enum class PriceRangeSave { Saved, Overlaps, MinAboveMax };
// Adds a range (PriceID 0) or changes one, under the table's write lock: refused when it overlaps
// another range of the side (bounds included; the range itself left out) or its minimum exceeds
// its maximum. The new range's ID in PriceID. A change raises the range's version; given the
// version the window read, a range changed or removed since raises server::RecordChanged ("price
// range") and nothing is written.
PriceRangeSave sp_Inv_SavePriceRange(db::Connection& c, bool Pharmacy, qint64& PriceID, Currency Min, Currency Max,
                                     std::optional<int> EditCount = std::nullopt);

// Every room class with the range's two mark-ups (NULL where the range has no rate row):
// RoomClassID, RoomClass, Rate, Rate2, and the range's version EditCount read with them. The
// statement of the price range window's PriceRangeRateQuery.
db::Rows sp_Inv_LoadPriceRangeRates(db::Connection& c, bool Pharmacy, qint64 PriceID);

struct RangeRate {
    QString RoomClassID;
    double Rate = 0;
    double Rate2 = 0;
};
// Replaces the range's rate rows and logs each with the user and the server time. Raises the
// range's version; given the version the window read with the rates, a range whose rates (or
// bounds) were changed since raises server::RecordChanged ("price table") and nothing is written.
void sp_Inv_SavePriceRangeRates(db::Connection& c, bool Pharmacy, qint64 PriceID, const QList<RangeRate>& rates, const QString& UserID,
                                std::optional<int> EditCount = std::nullopt);
