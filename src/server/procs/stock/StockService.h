#pragma once
// The one stock service: every movement of stock writes its stock-card row (tbInvStockCard) and
// changes the location's stock row (tbInvent OnHand / ADSStock) here, by one rule.
//
// Stock-card rows keep the line's quantity as the document holds it (positive; negative only on a
// correction entry or a reversal); the code gives the direction. Every row carries ItemType 'P'.
// Balance is the running balance of the card in its order (TransDate, SequenceNumber).
//
// The rule (applyMovement):
// - a row dated before the location's LastInventoryCount is written and changes nothing;
// - an ADS line (isAds) changes ADSStock and leaves OnHand; its row's Balance is OnHand;
// - in codes add the quantity, out codes take it away, AD sets the stock to its Quantity, CM to
//   its Balance, both rolling forward the counted movements dated after them and moving
//   LastInventoryCount up to their date; other codes move nothing.
// A row dated before rows already on the card rolls their balances forward in the same call
// (stock::recompute from its date), so the card reads true in its order.
//
// Invariant after every movement: OnHand = ledger() = the Balance of the last row in card order,
// and a recompute changes nothing.
#include "db/Connection.h"

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QVariant>
#include <utility>

namespace stock {

enum class Effect { In, Out, SetToQuantity, SetToBalance, None };

// What a code stands for, beside its direction; reports select movements by these.
enum class Kind : unsigned {
    Receipt = 0x1,          // PU: from a supplier
    SupplierReturn = 0x2,   // RS
    TransferIn = 0x4,       // RT
    TransferOut = 0x8,      // WD
    Sale = 0x10,            // PH, CS
    SaleReturn = 0x20,      // PC, CC: a sale's credit memo
    Inpatient = 0x40,       // PH, PC: charged to a ward
    Outpatient = 0x80,      // CS, CC: cash
    Correction = 0x100,     // WR: a withdrawal correction
    Count = 0x200,          // AD
    CreditMemo = 0x400,     // CM: a supplier's credit memo
};
Q_DECLARE_FLAGS(Kinds, Kind)
Q_DECLARE_OPERATORS_FOR_FLAGS(Kinds)

// The columns of the monitoring and cost-of-sales reports, which count movements by what they are
// rather than by their direction: received (purchases and transfers in), issued (transfers out and
// sales) less the patients' returns (cost of sales is net of them), and every other change of the
// period (returns to suppliers, withdrawal corrections, counts, supplier credit memos) as the
// adjustment that takes the beginning to the ending.
namespace reportColumn {
inline constexpr Kinds Received = Kind::Receipt | Kind::TransferIn;
inline constexpr Kinds Issued = Kind::TransferOut | Kind::Sale;
inline constexpr Kinds IssuedReturned = Kind::SaleReturn;
inline constexpr Kinds Adjusted = Kind::SupplierReturn | Kind::Correction | Kind::Count | Kind::CreditMemo;
} // namespace reportColumn

// The refusals of a movement in or out (or a credit memo) whose quantity is not above zero, and of
// a count below zero.
inline const QString kQuantityNotPositive = QStringLiteral("Quantity must be greater than zero.");
inline const QString kCountBelowZero = QStringLiteral("A count cannot be below zero.");
// The refusals of what the stock and money columns cannot keep exactly (src/platform/README.md):
// "Item <code>: the quantity <q> is beyond the stock's range (up to 999,999,999, with at most 6
// decimals).", "Item <code>: the <cost> <value> is beyond the money range (up to
// 549,755,813,887.9999)." and, for a line that takes a stock beyond the range or further from it,
// "Item <code>: the stock at <location> would be <q>, beyond the stock's range (up to 999,999,999)."
QString quantityBeyondRange(const QString& item, double quantity);
QString costBeyondRange(const QString& item, const QString& cost, const QString& value);
QString stockBeyondRange(const QString& item, const QString& location, double stock);

// The direction of a stock-card code, from the one table of codes.
Effect effectOf(const QString& code);
// The codes of one effect, in table order ("PU", "RT", ...).
QStringList codesOf(Effect effect);
// SQL: the codes of one effect as a list for IN: 'PU', 'RT', 'PC', 'CC', 'WR'.
QString codesSql(Effect effect);
// SQL: the codes of any of these kinds, in table order.
QString codesSql(Kinds kinds);
// The code lists report templates name in their data ({=StockIn}, {=Received}, ...), each the SQL
// of codesSql.
QList<std::pair<QString, QString>> reportCodeLists();
// SQL: the quantity a row adds to the issued column: its quantity for the issued codes, minus it
// for their returns, else 0 (summed, the period's cost of sales in units).
QString issuedQuantitySql(const QString& codeColumn = QStringLiteral("SummaryCode"),
                          const QString& quantityColumn = QStringLiteral("Quantity"));
// SQL: the signed stock a row moves: its quantity for in codes, minus it for out codes, else 0.
QString signedQuantitySql(const QString& codeColumn = QStringLiteral("SummaryCode"),
                          const QString& quantityColumn = QStringLiteral("Quantity"));

struct Movement {
    QString location;
    QString item;
    double quantity = 0;       // as the document holds it; the code gives the direction
    QString code;              // SummaryCode
    QString reference;         // RefNum
    QString otherLocation;     // TargetLocationID: the other location, or the supplier
    QDateTime date;            // TransDate (to the second)
    bool isAds = false;
    // A correction entry's line or a reversal: its quantity may be negative. Any other line in or
    // out needs a quantity above zero.
    bool correction = false;
    double balance = 0;        // CM only: the balance it sets
    QString user;
    // Costs and the other columns of the row; an invalid QVariant writes NULL.
    QVariant netCost, amount, averageCost, listCost, packing, vat;
    QVariant lotNumber, consumptionDate, rrRecordNumber;
};

struct Options {
    // Stock arriving where the item has no stock row: true creates the row (with the item master's
    // mark-ups and cost), false refuses "Item <code> is not carried at <location>.".
    bool createMissingRows = false;
    // Lets a movement take OnHand below zero (transfers kept under switch 83 with 110 off,
    // conversions under switch 86); otherwise the whole document is refused.
    bool allowNegative = false;
};

// A location's stock of an item as the rule sees it.
struct Position {
    double onHand = 0;
    double adsStock = 0;
    QDateTime lastCount;   // LastInventoryCount; invalid without a count
    QVariant averageCost;  // the stock row's AverageCost as read (null where it holds none)
};

// The one rule: applies a movement to a position and gives the row's Balance (an AD row holds its
// count, a CM row its balance). `movedLater` is the signed stock of counted rows dated after the
// movement (an AD or CM rolls it forward into the position).
double applyMovement(Position& p, const Movement& m, double movedLater = 0);

// Whether a row dated `date` falls before the position's last count: the card takes it, the
// counted stock stays as counted. An undated row (dated now, after any count) does not.
bool beforeLastCount(const Position& p, const QDateTime& date);

// Moves the lines of one document inside the caller's transaction (the caller has locked its
// document header): locks the items' tbInvMaster and tbInvent rows in item-code order, reads
// the stock under the locks, applies the rule line by line (a running balance per item), then
// writes the stock-card rows with one insert and the stock rows with one update. Lines dated
// before rows already on the card (or before an earlier line of the call) roll the balances after
// them forward with one recompute from the earliest such date. Gives the Balance of each row, in
// the order of the lines. A quantity differing from six decimals by a product's binary noise is
// written rounded to them. Refuses the whole document (AppError, nothing written) with
// kQuantityNotPositive, kCountBelowZero, the range refusals above, "<ItemName> quantity requested
// is greater than the location current on hand." or "Item <code> is not carried at <location>.".
QList<double> move(db::Connection& c, const QList<Movement>& lines, const Options& options = {});
// The same, working on the caller's list itself (a document's lines it no longer needs).
QList<double> move(db::Connection& c, QList<Movement>&& lines, const Options& options = {});
// One movement.
double move(db::Connection& c, const Movement& line, const Options& options = {});

// What the stock card says the stock is: its closing balance in (TransDate, SequenceNumber)
// order, as the recompute (StockRecompute.h) leaves it: the Quantity of the last AD row (the
// Balance of a CM row), 0 without one, plus in less out of the non-ADS rows after it.
double ledger(db::Connection& c, const QString& location, const QString& item);
// SQL: the same closing balance as an expression over a location and an item (column names or
// bound parameters), for the checks of whole tables; `lastCount` is no longer needed and ignored.
QString ledgerSql(const QString& location, const QString& item, const QString& lastCount);

} // namespace stock
