#pragma once
// Server procedures of the posting of receiving reports ("PU") and returns to suppliers ("RS"):
// the stock quantity of a line, the moving-average cost and the selling prices as pure
// functions, and the statements that give a report its number, its costs, its prices and its
// purchase-order lines' receipts. Each runs inside the caller's transaction, after the caller
// has taken the report's header (receiving::PostDocument); values are bound.
#include "Currency.h"
#include "db/Connection.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/StockDocument.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <map>
#include <optional>

// The profile values, site rules and switches the posting follows; the program fills them from
// its profile (receiving::programRules), tests set them directly.
struct RRPostingRules {
    QString site;                      // client site code
    bool IsCanConvert = false;
    bool isListCost = false;
    bool IsRRDecimal = false;
    int RRDecimalPoint = 0;
    bool documentDate = false;         // switch 61: card rows dated by the report, else by the server
    bool recomputeFromRR = false;      // switch 85
    bool pharmaceuticalFlags = false;  // switch 114
    bool vatableFlags = false;         // switch 115
    bool roomClassPrices = false;      // switch 89
    bool vaPrices = false;             // switch 103
    bool hmoPrices = false;            // switch 104
    bool costAtAllLocations = false;   // switch 215
    QString user;
    // The advance register's posting: card rows dated by the report's date (the server's time
    // when that date is the program's server date to the second) at the lines' net costs, a
    // correction leaves the costs alone, no selling price changes (the items' price status only
    // marks them for review); neither the switches' nor the sites' steps, nor the repair of the
    // lines' additional discount.
    bool advanceRegister = false;
    QDateTime serverDate;              // the program's server date, for advanceRegister
};

namespace rrcosting {

// The stock a line moves, in stock units, for its card row, its balance and the on hand: the
// quantity times the packing when conversion is off or at the sites that convert by packing,
// else the quantity as entered; a return takes the quantity (times the packing at one site).
// An empty or non-positive packing counts as 1.
double stockQuantity(double quantity, const QVariant& packing, bool isReturn, const RRPostingRules& rules);

// The moving-average cost of an item after a delivery: q pieces worth V (negative on a
// correction) arrive where Q0 are on hand at cost C0. (Q0*C0 + V) / (Q0 + q) while Q0 > 0 and
// Q0 + q > 0; V / q while Q0 <= 0 (and q is not 0); otherwise C0 stays. Exact decimals, rounded
// half to even to four places.
Currency movingAverage(double onHandBefore, Currency costBefore, double quantity, Currency value);

// A selling price: cost * (1 + mark-up / 100), divided by the packing when conversion is off;
// rounded halves away from zero to RRDecimalPoint decimals when IsRRDecimal is on, up to a whole
// number at site ZIRNO when it is off, else to the column's four decimals. Nothing (the old price
// stays) when the mark-up is empty on the list-cost basis; on the average-cost basis an empty
// mark-up counts as 100 %.
std::optional<Currency> sellingPrice(Currency unitCost, const QVariant& markup, const QVariant& packing, const RRPostingRules& rules);
// A price with a plain mark-up (HMO, VA): an empty mark-up counts as 100 %, no packing, no rounding
// beyond four decimals (halves away from zero).
Currency markupPrice(Currency unitCost, const QVariant& markup);

// A line as the entry window costs it: list cost per purchase unit, quantity received, packing,
// discount percent, the additional discount (an amount off the line's total), a deal "buy
// deal1, get deal2 free" and the VAT percent.
struct LineCostInput {
    double listCost = 0;
    double quantity = 0;
    double packing = 1;            // 0 or less counts as 1
    double discount = 0;
    Currency addDiscount;
    double deal1 = 0;
    double deal2 = 0;
    double vat = 0;
    bool vatInclusive = false;     // the box "VAT Inclusive": the net carries the VAT, the gross not
    bool poLineWithVat = false;    // the order line carries VAT already: the net adds none
    bool canConvert = false;       // per purchase unit; off: per piece
    bool discountKeepsNet = false; // switch 217: the discount does not lower the net
};
struct LineCost {
    Currency totalNetCost;   // paid quantity x unit net, less the additional discount
    Currency netCost;        // per purchase unit (conversion on) or per piece
    Currency totalGross;     // two decimals
    Currency gross;
};
// The quantity paid for under a deal: Q - floor(Q / (deal1 + deal2)) x deal2; Q without a deal;
// 0 for a deal that gives everything away.
double paidQuantity(double quantity, double deal1, double deal2);
// The one costing of a receiving line, in decimals (four places, halves to even; the gross total
// two). A quantity of 0 costs one unit's net; no division by zero: a per-unit figure of nothing
// received is the total itself, spread over the packing when conversion is off.
LineCost lineCost(const LineCostInput& in);

} // namespace rrcosting

// The header of a report as the posting reads it after taking it.
struct RRPostingHeader {
    qint64 RecordNumber = 0;
    QString LocationID;
    QString SupplierID;
    QDateTime TransDate;
    QString TransNum;
    QString PONumber;
    QString SummaryCode;
    bool CorrectionEntry = false;
    qint64 PORecordNumber = 0;
};

// Marks an open report posted, by this user, before anything else of the posting: the one
// statement that decides which of two workstations posts it (the other's changes no row and it
// is refused "The selected RR has already been posted."). Raises EditCount, so an entry window
// still open on it saves nothing. Gives the header.
RRPostingHeader sp_Inv_TakeRRForPosting(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode, const QString& ValidateBy);

// Sets each line's AddDiscount to its purchase-order line's (by POSequenceNumber) where they
// differ; the number of lines changed.
int sp_Inv_RepairRRAddDiscount(db::Connection& c, qint64 RecordNumber);
// Whether some line taken from an order carries another additional discount than its order
// line's (what the repair above would change); read only.
bool sp_Inv_RRHasWrongAddDiscount(db::Connection& c, qint64 RecordNumber);

// Gives a delivery its number from the hospital-wide "RR" series; the number given.
QString sp_Inv_UpdateRRNumber(db::Connection& c, qint64 RecordNumber);

// The date a posting's card rows carry (invalid: the server's time when they are written): the
// report's under switch 61 and at ZOBAN's location 18; the advance posting's the report's, or the
// server's time when that date is the program's server date to the second.
QDateTime rrCardDate(const RRPostingHeader& Header, const RRPostingRules& Rules, bool isReturn);

// What a delivery's posting makes of one item's costs.
struct RRItemCost {
    Currency master;     // the item master's average after it (the lines' AverageCost, the prices' basis)
    Currency location;   // the location's average after it (its card rows')
    // A correction entry's goods leaving at another value than their lines' (stock::takeOut): the
    // value the item's card rows carry, signed as the quantity, to be shared among its lines.
    std::optional<Currency> value;
};

// The average costs of a delivery's items, from the sum per item of the lines' stock quantities
// and TotalNetCost. The item master: the moving average of the on hand at the location before, at
// the master's cost, and the lines' value, never written below zero (a correction that would take
// it there leaves it, the goods going out at its average); with, except on a correction, its
// ListCost, NetCost and Packing from the item's dearest line. The location's stock row, with price
// status 'N': its own average moves as a delivery of the lines' value does (stock::averageAfter;
// a correction's goods go out as stock::takeOut says), counting only the lines that move its on
// hand (no ADS line, none dated before its last count); under switch 215 every location of the
// item takes the master's cost instead. The lines' AverageCost: the master's. The advance
// register's correction leaves the master and the lines alone and moves the location's own
// average only. Runs before the stock moves, on the report's lines as the posting read them
// (ItemID, Quantity, Packing, ListCost, NetCost, TotalNetCost, isADS) and the items' master and
// stock rows the posting locked and read (stock::lock at the report's location); lines of an item
// without a master row are left out. Gives the costs by item code (trimmed). `CardAmounts`, where
// given, holds for each line the amount its card row carries (the gross, or the net without VAT,
// where switches 114 and 115 card it so): the location's average moves by what its card moves.
// The location's stock rows are not written here: their cost and price status go to `LocationRows`,
// for the stock service to write with their stock (stock::move), each stock row once.
std::map<QString, RRItemCost> sp_Inv_UpdateRRAverageCost(db::Connection& c, const RRPostingHeader& Header, const RRPostingRules& Rules,
                                                         const db::Rows& Lines, const stock::LockedRows& Locked,
                                                         stock::StockValues& LocationRows, const QList<Currency>& CardAmounts = {});

// The selling prices of the items marked for every location (a line 'Y'), at every location not
// excluded from price updates: in- and out-patient prices, and the HMO and VA prices when their
// switches are on. One bulk update. Under switches 114 and 115 the new in- and out-patient prices
// of a location that is pharmaceutical or VAT-able carry the item master's VAT, once for each of
// the two switches that is on. Sites that keep a price log get tbInvChangePrice rows (Source
// 'R'), prices before and as applied: QEF one row per location repriced, ZUK and ZEV an
// in-patient ('I') and an out-patient ('O') row per item at the report's location.
void sp_Inv_UpdateRRSellingPrices(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules);

// The purchase-order lines a report served (by POSequenceNumber): 'P' adds the lines' quantities
// to QuantityRecv, sets BackOrder and the line's status ('P' complete, 'B' partly delivered, 'U'
// nothing left received after a correction), then each order's status from its lines ('P' all
// complete, 'B' some received, else 'U') and raises its EditCount; the orders' rows are locked
// first. 'U' sets the orders of the report's lines and of its header back to 'U' (a correction
// reopens its order). Either way the posted requisitions ordered on these orders then read 'C'
// (every line received or its order closed), 'B' (some received) or 'P'.
void sp_Inv_UpdatePurchasedItemStatus(db::Connection& c, qint64 RecordNumber, const QString& Status);

// Brings the list cost of VAT-inclusive lines (VAT above 0) down to their net cost where it lies
// above it.
int sp_Inv_ValidateRRListCost(db::Connection& c, qint64 RecordNumber);

// A report dated by its own date (switches 61 and 85): the card balances of its items at its
// location from that date on, and their stock on hand, recomputed (the stock recompute's rule).
stock::RecomputeResult sp_Inv_RecomputeFromRR(db::Connection& c, qint64 RecordNumber);

// Company prices (site KWZT): the report's items at its location take the dearest line's list
// cost as their ListCost. The number of stock rows changed.
int sp_Inv_UpdateCompanyPriceRR(db::Connection& c, qint64 RecordNumber);

// The procurement plan (site Q7TX): the location's plan quantity (tbInvent.PPMP) of each item of
// the report is lowered by the stock the report brought in (a correction raises it again); an
// item without a plan keeps none. The number of stock rows changed.
int sp_inv_UpdatePPMP(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules);

// The stock-card rows a report wrote at its location, with the balance each left and the on hand
// now: ItemID, TransDate, SummaryCode, Quantity, Balance, OnHand (read only).
db::Rows sp_Inv_BrowseStockCardBalance(db::Connection& c, qint64 RecordNumber, const QString& LocationID);
