#pragma once
// The sample hospital of loadDemoData while it is built in memory, shared by the files that build
// it: DemoData.cpp (the hospital, its code tables, locations, suppliers and users),
// DemoDataItems.cpp (items, stock and prices) and DemoDataDocuments.cpp (documents of every kind).
#include "Currency.h"
#include "db/Connection.h"
#include "server/DemoData.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <iterator>
#include <vector>

namespace server::demodata {

using Values = QList<QVariantList>;

// A small generator with a fixed algorithm (splitmix64), so that every platform draws the same
// numbers from the same seed.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

inline QVariant money(Currency c) { return QVariant::fromValue(c); }
inline QVariant nothing() { return QVariant(); }

// Times of the sample are wall-clock values written as text; they are kept without a time zone
// (as UTC) so that no local-time conversion runs for each of them.
inline QDateTime stamp(const QDate& day, const QTime& time) { return QDateTime(day, time, Qt::UTC); }

inline Currency moneyOf(double value, int decimals = 2) { return Currency::fromDouble(value).rounded(decimals); }

// The selling price of a cost with a mark-up in percent, as the program prices without switch 125:
// two decimals, a half to the even one (exact arithmetic).
inline Currency sellingPrice(Currency cost, double markup)
{
    return (cost * Currency::fromDouble(100.0 + markup) / 100.0).rounded(2);
}

// Inserts rows into a table whose columns are listed as "A, B, C".
void put(db::Connection& c, const QString& table, const char* columns, const Values& rows);

// Fixed lists more than one part of the sample reads.

// The units of measure, by ID from 1. The pack units follow the pieces: an item bought and kept
// in packs of more than one piece counts in its pack ("BOX/100"), so that a printed quantity and
// the unit beside it agree.
inline constexpr const char* kUnits[] = {"TABLET", "CAPSULE", "BOTTLE", "VIAL", "AMPULE", "BOX", "PIECE", "PACK", "TUBE",
                                         "SACHET", "ROLL", "PAIR", "SET", "NEBULE", "REAM", "KIT", "DOZEN",
                                         "BOX/10", "BOX/12", "BOX/20", "BOX/25", "BOX/30", "BOX/50", "BOX/100", "CASE/12"};
inline constexpr int kInactiveUnit = 17;   // DOZEN

// The unit an item's quantities count: its piece when it is packed one by one, else its pack (a
// case for bottles, a box for the rest).
inline int stockUnit(int pieceUnit, int packing)
{
    if (packing <= 1) return pieceUnit;
    const QString pack = QStringLiteral("%1/%2").arg(pieceUnit == 3 ? QLatin1String("CASE") : QLatin1String("BOX")).arg(packing);
    for (int i = 0; i < int(std::size(kUnits)); ++i)
        if (pack == QLatin1String(kUnits[i])) return i + 1;
    return pieceUnit;
}

struct SupplierDef {
    const char* name;
    const char* type;   // R regular, M manufacturer, O outside
    int terms;
    const char* status;
};

inline constexpr SupplierDef kSuppliers[] = {
    {"MERIDIAN PHARMA DISTRIBUTORS INC.", "R", 2, "A"},
    {"SOUTHGATE MEDICAL SUPPLY CORP.", "R", 2, "A"},
    {"PACIFIC HEALTHCARE TRADING", "R", 3, "A"},
    {"UNITED DRUG WHOLESALERS", "R", 1, "A"},
    {"GREENFIELD LABORATORIES", "M", 4, "A"},
    {"NORTHSTAR BIOLOGICS", "M", 3, "A"},
    {"CITY SURGICAL SUPPLIES", "R", 1, "A"},
    {"ALLIED DIAGNOSTICS INC.", "R", 2, "A"},
    {"RIVERSIDE OFFICE DEPOT", "O", 1, "A"},
    {"HERITAGE PHARMACEUTICALS", "M", 2, "A"},
    {"EASTWOOD GENERICS LTD.", "M", 2, "A"},
    {"OLD COLONY TRADING", "R", 1, "I"},
};

// Formulary classes; the item sub-classes use the same list.
inline constexpr const char* kDrugClasses[] = {
    "ANTI-INFECTIVES", "ANALGESICS AND ANTIPYRETICS", "CARDIOVASCULAR DRUGS", "ENDOCRINE DRUGS",
    "GASTROINTESTINAL DRUGS", "RESPIRATORY DRUGS", "CORTICOSTEROIDS AND ANTIHISTAMINES",
    "CENTRAL NERVOUS SYSTEM DRUGS", "FLUIDS AND ELECTROLYTES", "VITAMINS AND MINERALS", "ANESTHETICS",
    "OBSTETRIC DRUGS AND VACCINES", "ANTISEPTICS"};

// ---------------------------------------------------------------------------------------------
// The sample held in memory until it is written.

struct Item {
    QString id, name, desc, brand, supplier, maker, generic, glCode, barcode;
    int classification = 1, uom = 1, packing = 1, group = 0, prescription = 1, antibiotic = 0, antimicrobial = 0;
    int subClass = 0, kit = 0, status = 0;
    bool drug = false, highAlert = false, refrigerated = false, injectable = false;
    double listCost = 0, markupIn = 30, markupOut = 25;
    // Of one purchase unit (a pack of `packing` pieces): the profile converts (IsCanConvert), so
    // stock, costs and prices are kept per purchase unit, as receiving books them.
    Currency averageCost;
};

struct Stock {
    QString location, item;
    int itemIndex = 0;
    double opening = 0, onHand = 0, minLevel = 0, maxLevel = 0, consumption = 0;
    Currency averageCost;
    QDate expiry;
    int status = 0;
    QString priceStatus;    // 'N' after a delivery, until prices are updated
    bool counted = false;
    QDateTime lastCount;
    double lastCounted = 0;
};

struct Move {
    QDateTime when;
    int order = 0;
    QString location, item, code, ref, target, user, lot;
    double quantity = 0;
    Currency netCost, amount, averageCost;
    double listCost = 0;
    int packing = 0;
    QDate consumption;
    QVariant rrRecord;
};

class Sample {
public:
    Sample(db::Connection& c, const DemoOptions& o, const QDate& today)
        : c(c), opt(o), today(today), rng(0x1A2B3C4D5E6F7788ULL), start(today.addDays(-120)) {}

    void build();

private:
    // Building blocks
    void profile();
    void codeTables();
    void locations();
    void suppliers();
    void users();
    void formulary();
    void items();
    void stock();
    void documents();
    void pricing();
    void miscellany();
    void writeStock();
    void counters();

    // Documents
    void requisitions();
    void purchaseOrders();
    void receiving();
    void withdrawals();
    void requestsAndPlans();
    void payments();
    void counts();

    // Helpers
    Stock* stockAt(const QString& location, const QString& item);
    Stock& ensureStock(const QString& location, int itemIndex);
    QList<int> itemsStockedAt(const QString& location, int wanted, int from, bool drugsOnly);
    bool hasLocation(const QString& id) const { return locationSet.contains(id); }
    QString homeOf(const QString& preferred) const { return hasLocation(preferred) ? preferred : QStringLiteral("1"); }
    QDateTime at(int dayOffset, int hour = 10, int minute = 0) const
    {
        return stamp(start.addDays(dayOffset), QTime(hour, minute));
    }
    QDateTime daysAgo(int days, int hour = 10) const { return stamp(today.addDays(-days), QTime(hour, 0)); }
    void move(Move m)
    {
        m.order = int(moves.size());
        moves.push_back(std::move(m));
    }

    db::Connection& c;
    DemoOptions opt;
    QDate today;
    Rng rng;
    QDate start;   // the day of the opening count

    QStringList locationIds;
    QSet<QString> locationSet;
    QMap<QString, QString> locationNames;
    std::vector<Item> itemList;
    std::vector<Stock> stockList;
    QHash<QString, int> stockIndex;
    std::vector<Move> moves;
    QHash<QString, int> supplierTerms;

    // Document numbers given, for the counters.
    int lastRIV = 0, lastPO = 0, lastRRNumber = 0, lastCreditMemo = 0;
    QMap<QString, int> lastRRAtLocation;
    QMap<QString, int> lastWDAtLocation;
    int lastWDRecord = 0;

    struct PoLine { int itemIndex; double quantity; double received; Currency unitCost; int sequence; };
    struct Po { int record; QString number, supplier, location; QDateTime date; QString status; QList<PoLine> lines; QString riv; };
    QList<Po> orders;
};

} // namespace server::demodata
