#pragma once
// Server procedures of the item stock per location (tbInvent): the location's item list, the
// columns of a row that only some sites or switches use, the cabinets, and the save of a row with
// its price-update mark, VA and HMO rates and price-change record. Every value is bound; each runs
// inside the caller's transaction.
#include "Currency.h"
#include "db/Connection.h"

#include <optional>

// The order of item codes: codes of digits first in numeric order (of any length, leading zeros
// aside), then the other codes ("P" codes) by length and text.
QString inventCodeOrder(const db::Dialect& d, const QString& column);

// How the location's item list is filtered by the search text and ordered.
enum class InventListOrder {
    Code = 0,          // the code begins with (a number) or holds (a text) the search; codes of digits in numeric order, others after
    Description = 1,   // the name or brand, or the code exactly; by name and description
    Supplier = 2,      // the supplier's name; by supplier, name and description
    Class = 3,         // the classification's name; by classification, name and description
};

// The items a location carries, in 15 columns: Code, "Product Name", BrandName, Description,
// Supplier, "In-Patient Markup", "Out-Patient Markup", Status ("Active"/"Inactive" at the
// location), Packing, "List Cost", ItemClassificationName, "Active Master" (in the item master),
// StockLevel and OnHand (0 for NULL), LastOrderDate (the latest order date of the item's
// purchase-order lines, as a date; NULL when never ordered). A search text that reads as a number
// matches from the start, any other text anywhere; its own wildcards match themselves; an empty
// text lists every item. inactiveOnly: only the rows inactive at the location (ItemStatus 1);
// otherwise the others, NULL status included. A progress reads the rows in chunks and can stop
// the read (db::ReadStopped).
db::Rows sp_Inv_ListInventByLocation(db::Connection& c, const QString& LocationID, const QString& Search,
                                     InventListOrder order, bool inactiveOnly, const db::ReadProgress& progress = {});

// The cabinet of an item at a location: CabinetID and CabinetName; nothing when the row names no
// cabinet of the cabinet table.
std::optional<db::Row> sp_Inv_LoadCabinetName(db::Connection& c, const QString& ItemID, const QString& LocationID);
// The active cabinets by name: CabinetID, CabinetName.
db::Rows sp_Inv_LoadCabinets(db::Connection& c);

// The columns of an item's row at a location that the sites and switches add: PPMP, ExpiredQty,
// DamagedQty, ReservedQty, Remarks, VAMarkUpIn, VAMarkUpOut, VAMarkUpInPrice, VAMarkUpOutPrice,
// HMOMarkUpIn, HMOMarkUpOut, HMOMarkUpInPrice, HMOMarkUpOutPrice (0 or "" for NULL), and the
// item master's MRP and MWP. Nothing when the location does not carry the item.
std::optional<db::Row> sp_Inv_LoadInventExtras(db::Connection& c, const QString& ItemID, const QString& LocationID);

// The item master's fixed prices and maximum prices: FixedPrice, FixedCharge, FixedEmp, MRP, MWP
// (0 for NULL). Nothing when the item master does not hold the item.
std::optional<db::Row> sp_Inv_ItemFixedPrices(db::Connection& c, const QString& ItemID);

// The version of an item's row at a location (EditCount); nothing when the location does not carry
// the item. Read before the row's values, so a save in between makes the later save refuse rather
// than write over what it never showed.
std::optional<int> sp_Inv_InventVersion(db::Connection& c, const QString& ItemID, const QString& LocationID);

// The row as the window read it: its version and the columns that other work moves without raising
// it (the stock service the ADS stock, receiving postings the average cost, selling prices and
// company list cost, the order planning the average consumption).
struct InventLoaded {
    int EditCount = 0;
    Currency AverageCost;
    Currency SellingPriceIn;
    Currency SellingPriceOut;
    double ADSStock = 0;
    double AveConsumption = 0;
    double ListCost = 0;
};

// One item's row at one location as the per-location item window saves it. Whole numbers and
// prices are already rounded by the caller.
struct InventRow {
    QString LocationID;
    QString ItemID;
    double MarkupIn = 0;
    double MarkupOut = 0;
    Currency SellingPriceIn;
    Currency SellingPriceOut;
    Currency AverageCost;
    double MinStockLevel = 0;
    double AveConsumption = 0;
    int ItemStatus = 0;
    QString GLCode;
    bool isFloor = false;
    bool isCeiling = false;
    double Floor = 0;
    double Ceiling = 0;
    bool isADSStock = false;
    double ADSStock = 0;
    QString TransCode;
    bool isConvenience = false;
    bool WithVAT = false;
    Currency FixedPrice;
    Currency FixedCharge;
    Currency FixedEmp;
    // The general form writes the maximum stock level; the company-price form (site KWZT) the
    // company list cost in its place and leaves the maximum level as it is.
    bool companyListCost = false;
    double MaxStockLevel = 0;
    double ListCost = 0;
    // The row as read; none when the location did not carry the item.
    std::optional<InventLoaded> loaded;
};

struct InventSaveResult {
    bool inserted = false;     // the location did not carry the item before
    Currency oldPriceIn;       // the prices before the save (0 for a new row)
    Currency oldPriceOut;
    Currency newPriceIn;       // the prices after it: a price the window did not change stays as stored
    Currency newPriceOut;
};

// Adds the row of (LocationID, ItemID) when none was read, or updates the row read, raising its
// version. Raises server::RecordChanged ("This item at this location was changed on another
// workstation. ...") and writes nothing when another workstation saved or added the row since it
// was read, or when a column of `loaded` that the window changed was moved meanwhile; such a
// column the window did not change is left as it stands. The row is read under its lock for the
// old prices.
InventSaveResult sp_Inv_SaveInvent(db::Connection& c, const InventRow& row);

// The VA or HMO mark-ups and prices as a window read them from one location's row (0 for NULL).
struct TierRatesRead {
    QString LocationID;
    double MarkUpIn = 0;
    double MarkUpOut = 0;
    double MarkUpInPrice = 0;
    double MarkUpOutPrice = 0;
};
// Writes the VA (vaRates) or HMO mark-ups and prices into every row of the item, at every
// location that carries it. With `read`, only while that row still holds the rates read, so
// rates another workstation saved meanwhile are not written over; otherwise server::RecordChanged.
void sp_Inv_SaveItemTierRates(db::Connection& c, const QString& ItemID, bool vaRates, double MarkUpIn, double MarkUpOut,
                              Currency MarkUpInPrice, Currency MarkUpOutPrice, const std::optional<TierRatesRead>& read = std::nullopt);
// The site columns of one row: the cabinet (empty: none), the PPMP allocation, the blocked
// quantities with their remarks.
void sp_Inv_SaveInventCabinet(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& CabinetID);
// The PPMP allocation, which receiving postings draw down, only while the row still holds the one
// the window read (LoadedPPMP); otherwise server::RecordChanged.
void sp_Inv_SaveInventPPMP(db::Connection& c, const QString& ItemID, const QString& LocationID, double PPMP, double LoadedPPMP);
void sp_Inv_SaveInventBlocked(db::Connection& c, const QString& ItemID, const QString& LocationID, double DamagedQty,
                              double ReservedQty, double ExpiredQty, const QString& Remarks);
// Leaves exactly one price-update row of type 'Y' for the item at the location.
void sp_Inv_MarkPriceUpdate(db::Connection& c, const QString& ItemID, const QString& LocationID);

// Records one price change of an item at a location: the cost, packing and mark-ups the prices
// were computed from, the prices before and after, the user and the server's date and time.
void sp_inv_InsertInvChangePrice(db::Connection& c, const QString& ItemID, const QString& LocationID, double ListCost,
                                 int Packing, Currency AverageCost, double MarkupOut, double MarkupIn, Currency OldPriceIn,
                                 Currency OldPriceOut, Currency NewPriceIn, Currency NewPriceOut, const QString& UserID);
