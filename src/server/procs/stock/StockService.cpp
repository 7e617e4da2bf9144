#include "server/procs/stock/StockService.h"
#include "server/procs/stock/StockDocument.h"

#include "AppError.h"
#include "Currency.h"
#include "Decimal.h"
#include "db/BuiltTexts.h"
#include "db/Bulk.h"
#include "report/Template.h"
#include "server/procs/stock/StockRecompute.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

namespace stock {

namespace {

const QString kSource = QStringLiteral("stock::move");

// The one table of stock-card codes.
struct CodeRule {
    const char* code;
    Effect effect;
    unsigned kinds;
};
constexpr unsigned kind(Kind k) { return unsigned(k); }
constexpr CodeRule kCodes[] = {
    {"PU", Effect::In, kind(Kind::Receipt)},
    {"RT", Effect::In, kind(Kind::TransferIn)},
    {"PC", Effect::In, kind(Kind::SaleReturn) | kind(Kind::Inpatient)},
    {"CC", Effect::In, kind(Kind::SaleReturn) | kind(Kind::Outpatient)},
    {"WR", Effect::In, kind(Kind::Correction)},
    {"WD", Effect::Out, kind(Kind::TransferOut)},
    {"RS", Effect::Out, kind(Kind::SupplierReturn)},
    {"PH", Effect::Out, kind(Kind::Sale) | kind(Kind::Inpatient)},
    {"CS", Effect::Out, kind(Kind::Sale) | kind(Kind::Outpatient)},
    {"AD", Effect::SetToQuantity, kind(Kind::Count)},
    {"CM", Effect::SetToBalance, kind(Kind::CreditMemo)},
};

QString quoted(const QStringList& codes);

// Report templates name the code lists ({=StockIn}, ...) and never list codes themselves.
[[maybe_unused]] const bool kReportCodeLists = [] {
    for (const auto& [name, sql] : reportCodeLists()) report::setSqlFragment(name, sql);
    return true;
}();

QString quoted(const QStringList& codes)
{
    QStringList out;
    for (const QString& c : codes) out << QLatin1Char('\'') + c + QLatin1Char('\'');
    return out.join(QStringLiteral(", "));
}

// Dates compared as the wall-clock values they are stored as, to the second.
QDateTime wall(const QDateTime& d)
{
    if (!d.isValid()) return {};
    const QTime t = d.time();
    if (d.timeSpec() == Qt::UTC && t.msec() == 0) return d;   // already one: a line's date once checked
    return QDateTime(d.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

// The wall-clock dates of one read, each distinct stored text converted once: a document's stock
// rows share few dates, and every conversion asks the C library for the local time.
class WallDates {
public:
    QDateTime operator()(const QVariant& v)
    {
        if (v.typeId() != QMetaType::QString) return wall(db::toDateTime(v));
        const QString text = v.toString();
        auto it = m_seen.constFind(text);
        if (it == m_seen.constEnd()) it = m_seen.insert(text, wall(db::toDateTime(v)));
        return *it;
    }

private:
    QHash<QString, QDateTime> m_seen;
};

// A line's date as the card's column takes it (the text every bound date-time becomes), written
// once for the lines of one date.
class DateTexts {
public:
    QVariant operator()(const QDateTime& d)
    {
        if (!d.isValid()) return d;
        if (d != m_last || m_text.isNull()) {
            m_last = d;
            m_text = db::boundValue(d, db::Engine::SQLite).toString();
        }
        return m_text;
    }

private:
    QDateTime m_last;
    QString m_text;
};

// A stock as the decimal it stands for: at six places, as the columns keep it. Nine places would
// keep a large stock's binary noise (a step of the double near 10^9 is 1.2 x 10^-7).
decimal::Fixed stockOf(double v)
{
    return decimal::round(decimal::fromDouble(v), decimal::kQuantityDecimals);
}

// The double nearest the stock, as the balance run's sums give it (a whole number of millionths,
// exact in a double within the range, divided once).
double stockValue(decimal::Fixed f)
{
    return double(static_cast<std::int64_t>(f / 1000)) / 1e6;
}

double plus(double a, double b)
{
    return stockValue(stockOf(a) + stockOf(b));
}

double minus(double a, double b)
{
    return stockValue(stockOf(a) - stockOf(b));
}

// The stock a line moves by its code: + in, - out, 0 otherwise.
double signedQuantity(const Movement& m)
{
    switch (effectOf(m.code)) {
    case Effect::In: return m.quantity;
    case Effect::Out: return -m.quantity;
    default: return 0;
    }
}

const QStringList kCardColumns = {
    QStringLiteral("LocationID"), QStringLiteral("ItemID"), QStringLiteral("TransDate"), QStringLiteral("SummaryCode"),
    QStringLiteral("RefNum"), QStringLiteral("ItemType"), QStringLiteral("Quantity"), QStringLiteral("Balance"),
    QStringLiteral("TargetLocationID"), QStringLiteral("UserID"), QStringLiteral("NetCost"), QStringLiteral("Amount"),
    QStringLiteral("AverageCost"), QStringLiteral("ListCost"), QStringLiteral("Packing"), QStringLiteral("VAT"),
    QStringLiteral("LotNumber"), QStringLiteral("Consumption_Date"), QStringLiteral("RRecordNumber"), QStringLiteral("isAds")};

QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Where rows dated at one time go on the card of a location and item: the balance of the last row
// at or before that time, and the first count or memo after it (which stops a roll; only looked
// for when the stock row's last count is later).
struct Place {
    double balance = 0;
    QDateTime stopDate;   // invalid: no count or memo after the time
    QVariant stopRow;     // its SequenceNumber
};

QHash<StockKey, Place> placesAt(db::Connection& c, const QSet<StockKey>& pairs, const QDateTime& at)
{
    const db::Dialect& d = c.dialect();
    QSet<QString> itemSet, locationSet;
    for (const StockKey& key : pairs) {
        locationSet.insert(key.location);
        itemSet.insert(key.item);
    }
    const QString stop = QStringLiteral("CASE WHEN I.LastInventoryCount > :at THEN (SELECT R.%1 FROM tbInvStockCard R WHERE R.LocationID = I.LocationID "
                                        "AND R.ItemID = I.ItemID AND R.TransDate > :at AND R.SummaryCode IN (%2, %3) AND COALESCE(R.isAds, 0) = 0 "
                                        "ORDER BY R.TransDate, R.SequenceNumber LIMIT 1) END");
    const QString resets = codesSql(Effect::SetToQuantity), balances = codesSql(Effect::SetToBalance);
    QHash<StockKey, Place> out;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT I.LocationID, I.ItemID, (SELECT B.Balance FROM tbInvStockCard B WHERE B.LocationID = I.LocationID "
                                                  "AND B.ItemID = I.ItemID AND B.TransDate <= :at ORDER BY B.TransDate DESC, B.SequenceNumber DESC LIMIT 1) "
                                                  "AS Balance, %1 AS StopDate, %2 AS StopRow FROM tbInvent I WHERE %3 AND %4")
                                       .arg(stop.arg(QStringLiteral("TransDate"), resets, balances), stop.arg(QStringLiteral("SequenceNumber"), resets, balances),
                                            db::inList(d, QStringLiteral("I.ItemID"), QStringLiteral(":items")),
                                            db::inList(d, QStringLiteral("I.LocationID"), QStringLiteral(":locations"))),
                                   {{QStringLiteral("at"), at},
                                    {QStringLiteral("items"), db::listValue(d, QStringList(itemSet.cbegin(), itemSet.cend()))},
                                    {QStringLiteral("locations"), db::listValue(d, QStringList(locationSet.cbegin(), locationSet.cend()))}})) {
        const StockKey key{r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID"))};
        if (!pairs.contains(key)) continue;
        Place p;
        p.balance = r.number(QStringLiteral("Balance"));
        p.stopDate = wall(r.dateTime(QStringLiteral("StopDate")));
        p.stopRow = r.value(QStringLiteral("StopRow"));
        out.insert(key, p);
    }
    return out;
}

// Rolls the rows after `at` of each location and item by what the rows just written there changed,
// up to the first count or memo after them: one UPDATE (a plain one for a single card).
void rollLater(db::Connection& c, const QHash<StockKey, Place>& places, const QHash<StockKey, double>& changes, const QDateTime& at)
{
    if (changes.isEmpty()) return;
    const db::Dialect& d = c.dialect();
    // Decimal sums, rounded at six decimals as the recompute's. On SQLite a whole balance moved by
    // a whole change is its own rounding, and ROUND costs more than the rest of the row's update.
    const QString sum = d.isSQLite() ? QStringLiteral("CASE WHEN Balance = CAST(Balance AS INTEGER) AND %1 = CAST(%1 AS INTEGER) THEN Balance + %1 "
                                                      "ELSE ROUND(Balance + %1, 6) END")
                                     : QStringLiteral("CAST(ROUND(CAST(Balance AS NUMERIC) + CAST(%1 AS NUMERIC), 6) AS DOUBLE PRECISION)");
    const QString before = QStringLiteral("(tbInvStockCard.TransDate < %1 OR (tbInvStockCard.TransDate = %1 AND tbInvStockCard.SequenceNumber < %2))");
    if (changes.size() == 1) {
        const StockKey key = changes.cbegin().key();
        const Place& p = places[key];
        db::Params params{{QStringLiteral("change"), changes.cbegin().value()}, {QStringLiteral("location"), key.location},
                          {QStringLiteral("item"), key.item}, {QStringLiteral("at"), at}};
        QString bound;
        if (p.stopDate.isValid()) {
            bound = QStringLiteral(" AND ") + before.arg(QStringLiteral(":stopDate"), QStringLiteral(":stopRow"));
            params.insert(QStringLiteral("stopDate"), p.stopDate);
            params.insert(QStringLiteral("stopRow"), p.stopRow);
        }
        c.exec(QStringLiteral("UPDATE tbInvStockCard SET Balance = %1 WHERE LocationID = :location AND ItemID = :item AND TransDate > :at%2")
                   .arg(sum.arg(QStringLiteral(":change")), bound),
               params);
        return;
    }
    // Several cards: their changes and stops as rows of a bound list.
    QStringList locations, items, amounts, stopDates, stopRows;
    QJsonArray list;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const Place& p = places[it.key()];
        const QString stopDate = p.stopDate.isValid() ? p.stopDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
        if (d.isSQLite()) {
            list.append(QJsonArray{it.key().location, it.key().item, it.value(),
                                   stopDate.isEmpty() ? QJsonValue() : QJsonValue(stopDate),
                                   p.stopDate.isValid() ? QJsonValue(p.stopRow.toLongLong()) : QJsonValue()});
            continue;
        }
        locations << it.key().location;
        items << it.key().item;
        amounts << QString::number(it.value(), 'g', 17);
        stopDates << (stopDate.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('"') + stopDate + QLatin1Char('"'));
        stopRows << (p.stopDate.isValid() ? QString::number(p.stopRow.toLongLong()) : QStringLiteral("NULL"));
    }
    db::Params params{{QStringLiteral("at"), at}};
    QString source;
    if (d.isSQLite()) {
        source = QStringLiteral("(SELECT json_extract(value, '$[0]') AS L, json_extract(value, '$[1]') AS I, json_extract(value, '$[2]') AS C, "
                                "json_extract(value, '$[3]') AS SD, json_extract(value, '$[4]') AS SR FROM json_each(:rows)) AS V");
        params.insert(QStringLiteral("rows"), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    } else {
        const auto array = [](const QStringList& l) { return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}'); };
        source = QStringLiteral("unnest(CAST(:locations AS VARCHAR[]), CAST(:items AS VARCHAR[]), CAST(:changes AS DOUBLE PRECISION[]), "
                                "CAST(:stopDates AS TIMESTAMP[]), CAST(:stopRows AS BIGINT[])) AS V(L, I, C, SD, SR)");
        params.insert(QStringLiteral("locations"), db::listValue(d, locations));
        params.insert(QStringLiteral("items"), db::listValue(d, items));
        params.insert(QStringLiteral("changes"), array(amounts));
        params.insert(QStringLiteral("stopDates"), array(stopDates));
        params.insert(QStringLiteral("stopRows"), array(stopRows));
    }
    c.exec(QStringLiteral("UPDATE tbInvStockCard SET Balance = %1 FROM %2 WHERE tbInvStockCard.LocationID = V.L AND tbInvStockCard.ItemID = V.I "
                          "AND tbInvStockCard.TransDate > :at AND (V.SD IS NULL OR %3)")
               .arg(sum.arg(QStringLiteral("V.C")), source, before.arg(QStringLiteral("V.SD"), QStringLiteral("V.SR"))),
           params);
}

} // namespace

Effect effectOf(const QString& code)
{
    // Codes come as the table has them (two capitals): matched so first, by their characters.
    if (code.size() == 2) {
        const char16_t a = code.at(0).unicode(), b = code.at(1).unicode();
        for (const CodeRule& r : kCodes)
            if (a == char16_t(r.code[0]) && b == char16_t(r.code[1]) && r.code[2] == '\0') return r.effect;
    }
    const QString c = code.trimmed();
    for (const CodeRule& r : kCodes)
        if (c.compare(QLatin1String(r.code), Qt::CaseInsensitive) == 0) return r.effect;
    return Effect::None;
}

QStringList codesOf(Effect effect)
{
    QStringList out;
    for (const CodeRule& r : kCodes)
        if (r.effect == effect) out << QLatin1String(r.code);
    return out;
}

QString codesSql(Effect effect)
{
    return quoted(codesOf(effect));
}

QString codesSql(Kinds kinds)
{
    QStringList codes;
    for (const CodeRule& r : kCodes)
        if (r.kinds & kinds.toInt()) codes << QLatin1String(r.code);
    return quoted(codes);
}

QList<std::pair<QString, QString>> reportCodeLists()
{
    return {{QStringLiteral("StockIn"), codesSql(Effect::In)},
            {QStringLiteral("StockOut"), codesSql(Effect::Out)},
            {QStringLiteral("Sales"), codesSql(Kind::Sale)},
            {QStringLiteral("SaleReturns"), codesSql(Kind::SaleReturn)},
            {QStringLiteral("InpatientSales"), codesSql(Kind::Inpatient)},
            {QStringLiteral("OutpatientSales"), codesSql(Kind::Outpatient)},
            {QStringLiteral("Received"), codesSql(reportColumn::Received)},
            {QStringLiteral("Issued"), codesSql(reportColumn::Issued)},
            {QStringLiteral("IssuedReturned"), codesSql(reportColumn::IssuedReturned)}};
}

QString issuedQuantitySql(const QString& codeColumn, const QString& quantityColumn)
{
    return QStringLiteral("CASE WHEN %1 IN (%3) THEN %2 WHEN %1 IN (%4) THEN -%2 ELSE 0 END")
        .arg(codeColumn, quantityColumn, codesSql(reportColumn::Issued), codesSql(reportColumn::IssuedReturned));
}

QString signedQuantitySql(const QString& codeColumn, const QString& quantityColumn)
{
    return QStringLiteral("CASE WHEN %1 IN (%3) THEN %2 WHEN %1 IN (%4) THEN -%2 ELSE 0 END")
        .arg(codeColumn, quantityColumn, codesSql(Effect::In), codesSql(Effect::Out));
}

bool beforeLastCount(const Position& p, const QDateTime& date)
{
    return p.lastCount.isValid() && date.isValid() && wall(date) < p.lastCount;
}

double applyMovement(Position& p, const Movement& m, double movedLater)
{
    const QDateTime when = wall(m.date);
    const Effect effect = effectOf(m.code);
    // The last count stands against anything dated before it. A count or memo still holds its own
    // balance on the card; other rows take theirs from the roll over the card.
    if (p.lastCount.isValid() && when < wall(p.lastCount)) {
        if (!m.isAds && effect == Effect::SetToQuantity) return m.quantity;
        if (!m.isAds && effect == Effect::SetToBalance) return m.balance;
        return p.onHand;
    }
    if (m.isAds) {
        switch (effect) {
        case Effect::In:
        case Effect::Out: p.adsStock = plus(p.adsStock, signedQuantity(m)); break;
        case Effect::SetToQuantity: p.adsStock = m.quantity; break;
        case Effect::SetToBalance: p.adsStock = m.balance; break;
        case Effect::None: break;
        }
        return p.onHand;
    }
    switch (effect) {
    case Effect::In:
    case Effect::Out:
        p.onHand = plus(p.onHand, signedQuantity(m));
        return p.onHand;
    case Effect::SetToQuantity:
        p.onHand = plus(m.quantity, movedLater);
        p.lastCount = when;
        return m.quantity;
    case Effect::SetToBalance:
        p.onHand = plus(m.balance, movedLater);
        p.lastCount = when;
        return m.balance;
    case Effect::None:
        break;
    }
    return p.onHand;
}

namespace {

// The lines checked before anything is locked or written: the quantities and costs the columns
// keep exactly and the quantities' signs. The lines' locations, items and codes trimmed; whether
// any line is undated.
bool checkLines(QList<Movement>& lines)
{
    // Only what the columns keep exactly: a quantity the balance run would read otherwise, or a
    // cost a money column would round, is refused before anything is locked or written.
    for (Movement& m : lines) {
        const auto quantity = decimal::storedQuantity(m.quantity);
        if (!quantity) throw AppError(vbObjectError + 100, kSource, quantityBeyondRange(m.item.trimmed(), m.quantity));
        m.quantity = *quantity;
        if (effectOf(m.code) == Effect::SetToBalance) {
            const auto balance = decimal::storedQuantity(m.balance);
            if (!balance) throw AppError(vbObjectError + 100, kSource, quantityBeyondRange(m.item.trimmed(), m.balance));
            m.balance = *balance;
        }
        const std::pair<const char*, const QVariant*> costs[] = {
            {"net cost", &m.netCost}, {"amount", &m.amount}, {"average cost", &m.averageCost}, {"list cost", &m.listCost}};
        for (const auto& [name, value] : costs) {
            if (!value->isValid() || value->isNull()) continue;
            // A double well inside the range (up to 549,755,813,887.9999) always makes an amount that fits.
            if (value->typeId() == QMetaType::Double && std::isfinite(value->toDouble()) && std::fabs(value->toDouble()) < 5e11) continue;
            std::optional<Currency> amount;
            try {
                amount = Currency::fromVariant(*value);
            } catch (const AppError&) {
            }
            if (!amount || *amount > Currency::storedMax() || *amount < -Currency::storedMax())
                throw AppError(vbObjectError + 100, kSource, costBeyondRange(m.item.trimmed(), QLatin1String(name), value->toString()));
        }
    }

    // A quantity's sign fits its code, whoever the writer: in or out only above zero, unless the
    // caller marks the line a correction or reversal. Checked before anything is locked or written.
    // A credit memo's quantity is what came back (none sets the balance all the same); a count is
    // never below zero.
    for (const Movement& m : lines) {
        if (m.correction) continue;
        const Effect e = effectOf(m.code);
        if ((e == Effect::In || e == Effect::Out) && !(m.quantity > 0)) throw AppError(vbObjectError + 100, kSource, kQuantityNotPositive);
        if (e == Effect::SetToBalance && !(m.quantity >= 0)) throw AppError(vbObjectError + 100, kSource, kQuantityNotPositive);
        if (e == Effect::SetToQuantity && !(m.quantity >= 0)) throw AppError(vbObjectError + 100, kSource, kCountBelowZero);
    }

    bool undated = false;
    for (Movement& m : lines) {
        m.location = m.location.trimmed();
        m.item = m.item.trimmed();
        m.code = m.code.trimmed().toUpper();
        undated = undated || !m.date.isValid();
    }
    return undated;
}

QList<double> moveLocked(db::Connection& c, QList<Movement>& lines, bool undated, LockedRows& locked, const Options& options,
                         const StockValues& values = {});

} // namespace

const Position* LockedRows::position(const QString& location, const QString& item) const
{
    const auto it = positions.constFind(StockKey{location.trimmed(), item.trimmed()});
    return it == positions.constEnd() ? nullptr : &*it;
}

const db::Row* LockedRows::master(const QString& item) const
{
    const auto it = masters.constFind(item.trimmed());
    return it == masters.constEnd() ? nullptr : &*it;
}

Currency LockedRows::averageCost(const QString& location, const QString& item) const
{
    if (const Position* p = position(location, item); p && !p->averageCost.isNull()) return Currency::fromVariant(p->averageCost);
    if (const db::Row* m = master(item)) return Currency::fromVariant(m->value(QStringLiteral("AverageCost")));
    return Currency();
}

namespace {

void sortedOnce(QStringList& codes)
{
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
}

// lock() of the items listed or, where `query` is given, of those its subquery selects, whose
// master rows it reads (in the statement's order) into `read`.
LockedRows lockItems(db::Connection& c, const QStringList& locationList, const QStringList& itemList, const ItemQuery* query, db::Rows* read)
{
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A stock movement needs an open transaction."), kSource);
    const db::Dialect& d = c.dialect();
    LockedRows locked;
    QStringList& items = locked.items;
    QStringList& locations = locked.locations;
    for (const QString& item : itemList) items << item.trimmed();
    for (const QString& location : locationList) locations << location.trimmed();
    sortedOnce(items);
    sortedOnce(locations);
    if ((items.isEmpty() && !query) || locations.isEmpty()) return locked;
    Q_ASSERT(!query || items.isEmpty());

    // Locks in one order for every writer: the items' master rows, then their stock rows, both
    // in item-code order. SQLite: the transaction's write lock.
    if (d.isSQLite()) c.lockForWrite(QStringLiteral("tbInvent"));
    QHash<QString, db::Row>& masters = locked.masters;
    masters.reserve(items.size());
    db::Params masterKeys{{QStringLiteral("items"), db::listValue(d, items)}};
    QString which = db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"));
    // PostgreSQL: one item bound as itself. The plan the server keeps for a list counts on ten
    // items, so it costs more than the plan of the one item a count or a memo locks, and the
    // server would plan the statement again at every run.
    const bool oneItem = !d.isSQLite() && !query && items.size() == 1;
    if (oneItem) {
        masterKeys = {{QStringLiteral("item"), items.first()}};
        which = QStringLiteral("ItemID = CAST(:item AS VARCHAR)");
    }
    QString more;
    if (query) {
        // The query's codes alone, where a list beside them (an array unnested) costs the statement
        // more than a second statement would.
        which = QStringLiteral("ItemID IN (%1)").arg(query->items);
        if (!query->columns.isEmpty()) more = QStringLiteral(", ") + query->columns;
        masterKeys = query->params;
    }
    const QString masterRead = QStringLiteral("SELECT ItemID, ItemName, ItemStatus, MarkupIn, MarkupOut, AverageCost, ListCost, Packing%3 "
                                              "FROM tbInvMaster WHERE %1 ORDER BY ItemID%2")
                                   .arg(which, d.forUpdate(), more);
    const qsizetype listed = items.size();
    db::Rows masterRows;
    const auto takeMaster = [&](db::Row&& r) {
        QString item = r.text(QStringLiteral("ItemID"));
        if (query) items << item.trimmed();
        masters.insert(std::move(item), r);
        masterRows << std::move(r);
    };
    QHash<StockKey, Position>& positions = locked.positions;
    positions.reserve(listed * locations.size());
    // With each stock row, the date of its card's last row: a line dated before it rolls the card.
    QHash<StockKey, QDateTime>& latest = locked.lastMoved;
    latest.reserve(listed * locations.size());
    WallDates wallDate;
    // The stock rows' columns from `from` on, found once at the first row: a Position each.
    int at[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    const auto takeStock = [&](const db::Row& r, int from) {
        if (at[0] < 0) {
            for (int i = 0; i < 8; ++i) at[i] = from + i;
            locked.now = wall(db::toDateTime(r.at(at[7])));
        }
        Position p;
        p.onHand = r.numberAt(at[2]);
        p.adsStock = r.numberAt(at[3]);
        p.lastCount = wallDate(r.at(at[5]));
        p.averageCost = r.at(at[4]);
        StockKey key{r.textAt(at[0]), r.textAt(at[1])};
        if (const QDateTime moved = wallDate(r.at(at[6])); moved.isValid()) latest.insert(key, moved);
        positions.insert(std::move(key), p);
    };
    // The dates as the text SQLite keeps and PostgreSQL writes to the second (all the rule compares):
    // the few distinct texts of a document are converted once, where the driver's conversion of
    // each timestamp costs more than the rest of the row.
    const auto dateText = [&](const QString& e) { return d.isSQLite() ? e : d.dateTimeText(e); };
    // A stock row's columns, in takeStock()'s order, with the date of its card's last row and the
    // server's clock, read once by the statement (PostgreSQL: before its first stock row), which
    // reads them after the master rows are locked: every other writer of these cards holds those
    // until it commits, so undated lines go after the rows a writer waited for, without a
    // statement of their own.
    const QString stockColumns = QStringLiteral("tbInvent.LocationID AS LocationID, tbInvent.ItemID AS ItemID, COALESCE(OnHand, 0) AS OnHand, "
                                                "COALESCE(ADSStock, 0) AS ADSStock, tbInvent.AverageCost AS AverageCost, %1 AS LastInventoryCount, "
                                                "(SELECT %2 FROM tbInvStockCard S "
                                                "WHERE S.LocationID = tbInvent.LocationID AND S.ItemID = tbInvent.ItemID "
                                                "ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1) AS LastMoved, "
                                                "(SELECT %3) AS ClockNow")
                                     .arg(dateText(QStringLiteral("LastInventoryCount")), dateText(QStringLiteral("S.TransDate")),
                                          dateText(d.clockNow()));
    if (d.isSQLite()) {
        for (db::Row& r : c.rowsOnHandle(masterRead, masterKeys)) takeMaster(std::move(r));
        if (items.size() != listed) sortedOnce(items);
        if (items.isEmpty()) {
            if (read) *read = std::move(masterRows);
            return locked;
        }
        // Each location and item of the lists found by the stock row's key, where the planner
        // would otherwise read every location's row of each item.
        for (const db::Row& r : c.rowsOnHandle(QStringLiteral("SELECT %1 FROM json_each(:locations) AS JL CROSS JOIN json_each(:items) AS JI "
                                                      "CROSS JOIN tbInvent ON tbInvent.LocationID = JL.value AND tbInvent.ItemID = JI.value "
                                                      "ORDER BY tbInvent.ItemID, tbInvent.LocationID")
                                           .arg(stockColumns),
                                       {{QStringLiteral("items"), db::listValue(d, items)}, {QStringLiteral("locations"), db::listValue(d, locations)}}))
            takeStock(r, 0);
    } else {
        // One statement: its first part locks the master rows in item-code order; the stock rows
        // of the second are read only once the first has locked every one of them (the items
        // listed behind a count of the master rows, the query's items as an array of them, both
        // worked out before the stock rows' scan starts), then locked in key order. The two parts'
        // rows come side by side, a master row with each of its stock rows, or alone.
        db::Params keys = masterKeys;
        // One location bound as itself: with a list, whose length the server's plan kept for the
        // statement cannot know, the server plans the statement again at every run.
        QString atLocations = QStringLiteral("tbInvent.LocationID = CAST(:location AS VARCHAR)");
        if (locations.size() == 1) {
            keys.insert(QStringLiteral("location"), locations.first());
        } else {
            atLocations = QStringLiteral("tbInvent.LocationID = ANY(CAST(:locations AS VARCHAR[]))");
            keys.insert(QStringLiteral("locations"), db::listValue(d, locations));
        }
        if (oneItem) {
            // One item: its master row, then its stock rows, by two statements of one table each,
            // which the server plans in a fraction of the time it takes to plan the two joined.
            for (db::Row& r : c.rows(masterRead, masterKeys)) takeMaster(std::move(r));
            for (const db::Row& r : c.rows(QStringLiteral("SELECT %1 FROM tbInvent WHERE tbInvent.ItemID = CAST(:item AS VARCHAR) AND %2 "
                                                          "ORDER BY tbInvent.LocationID FOR UPDATE")
                                               .arg(stockColumns, atLocations),
                                           keys))
                takeStock(r, 0);
            if (read) *read = std::move(masterRows);
            return locked;
        }
        QString stockItems;
        if (query) {
            stockItems = QStringLiteral("tbInvent.ItemID = ANY(ARRAY(SELECT CAST(BTRIM(M.ItemID) AS VARCHAR) FROM M))");
        } else {
            stockItems = QStringLiteral("tbInvent.ItemID = ANY(CAST(:items AS VARCHAR[])) AND (SELECT COUNT(*) FROM M) >= 0");
        }
        const db::Rows both = c.rows(QStringLiteral("WITH M AS (%1), "
                                                    "T AS (SELECT %2 FROM tbInvent WHERE %3 AND %4 "
                                                    "ORDER BY tbInvent.ItemID, tbInvent.LocationID FOR UPDATE) "
                                                    "SELECT M.*, T.LocationID AS T_LocationID, T.ItemID AS T_ItemID, T.OnHand AS T_OnHand, "
                                                    "T.ADSStock AS T_ADSStock, T.AverageCost AS T_AverageCost, "
                                                    "T.LastInventoryCount AS T_LastInventoryCount, T.LastMoved AS T_LastMoved, T.ClockNow AS T_ClockNow "
                                                    "FROM M FULL JOIN T ON T.ItemID = M.ItemID ORDER BY M.ItemID, T.ItemID, T.LocationID")
                                         .arg(masterRead, stockColumns, stockItems, atLocations),
                                     keys);
        if (!both.isEmpty()) {
            const int stock = both.first().column(QStringLiteral("T_LocationID"));
            QStringList names = both.first().names();
            names.resize(stock);
            const auto masterNames = std::make_shared<const QStringList>(std::move(names));
            QString lastMaster;
            for (const db::Row& r : both) {
                if (!r.isNullAt(0)) {
                    // A master row comes again with each of its item's stock rows after the first.
                    const QString item = r.textAt(0);
                    if (masterRows.isEmpty() || item != lastMaster) {
                        lastMaster = item;
                        takeMaster(r.leading(masterNames));
                    }
                }
                if (!r.isNullAt(stock)) takeStock(r, stock);
            }
        }
        if (items.size() != listed) sortedOnce(items);
    }
    if (read) *read = std::move(masterRows);
    return locked;
}

} // namespace

LockedRows lock(db::Connection& c, const QStringList& locations, const QStringList& items)
{
    return lockItems(c, locations, items, nullptr, nullptr);
}

LockedRows lock(db::Connection& c, const QStringList& locations, const ItemQuery& query, db::Rows& masterRows)
{
    return lockItems(c, locations, {}, &query, &masterRows);
}

QList<double> move(db::Connection& c, const QList<Movement>& input, const Options& options)
{
    return move(c, QList<Movement>(input), options);
}

QList<double> move(db::Connection& c, QList<Movement>&& input, const Options& options)
{
    if (input.isEmpty()) return {};
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A stock movement needs an open transaction."), kSource);
    QList<Movement> lines = std::move(input);
    const bool undated = checkLines(lines);
    QStringList items, locations;
    items.reserve(lines.size());
    for (const Movement& m : lines) {
        items << m.item;
        if (!locations.contains(m.location)) locations << m.location;   // one or two a document
    }
    LockedRows locked = lock(c, locations, items);
    return moveLocked(c, lines, undated, locked, options);
}

QList<double> move(db::Connection& c, QList<Movement>&& input, LockedRows&& locked, const Options& options, const StockValues& values)
{
    if (input.isEmpty()) return {};
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A stock movement needs an open transaction."), kSource);
    QList<Movement> lines = std::move(input);
    const bool undated = checkLines(lines);
    // Only rows read under this transaction's locks: a line of another item or location would
    // move a stock nobody locked.
    for (const Movement& m : lines)
        if (!std::binary_search(locked.items.cbegin(), locked.items.cend(), m.item)
            || !std::binary_search(locked.locations.cbegin(), locked.locations.cend(), m.location))
            throw DbError(QStringLiteral("Item %1 at %2 was not locked for this movement.").arg(m.item, m.location), kSource);
    LockedRows rows = std::move(locked);
    return moveLocked(c, lines, undated, rows, options, values);
}

namespace {

// The stock rows the lines moved, each written once: its on hand, ADS stock and last count, with
// the caller's values where it gives them (a null keeps the row's own). A row missing is made by the
// same statement, an upsert, starting from its item's mark-ups and average cost as the master rows
// were read under the lock (the caller's average where it gives one). Without rows to make, one
// update.
void writeStockRows(db::Connection& c, const QList<StockKey>& moved, const QHash<StockKey, Position>& positions, const QSet<StockKey>& created,
                    const QHash<QString, db::Row>& masters, const StockValues& given)
{
    // The caller's rows keyed as the lines are, trimmed.
    StockValues values{given.columns, {}};
    values.rows.reserve(given.rows.size());
    for (auto it = given.rows.cbegin(); it != given.rows.cend(); ++it)
        values.rows.insert(StockKey{it.key().location.trimmed(), it.key().item.trimmed()}, it.value());
    const QStringList keyColumns{QStringLiteral("LocationID"), QStringLiteral("ItemID")};
    const QStringList stockColumns{QStringLiteral("OnHand"), QStringLiteral("ADSStock"), QStringLiteral("LastInventoryCount")};
    const auto stockOf = [&](const StockKey& key) {
        const Position p = positions.value(key);
        return QVariantList{key.location, key.item, p.onHand, p.adsStock, p.lastCount.isValid() ? QVariant(p.lastCount) : QVariant()};
    };
    const QSet<StockKey> movedSet(moved.cbegin(), moved.cend());
    for (auto it = values.rows.cbegin(); it != values.rows.cend(); ++it) {
        if (it->size() != values.columns.size())
            throw DbError(QStringLiteral("The stock row of %1 at %2 holds %3 values for %4 columns.")
                              .arg(it.key().item, it.key().location)
                              .arg(it->size())
                              .arg(values.columns.size()),
                          kSource);
        if (!movedSet.contains(it.key()))
            throw DbError(QStringLiteral("The stock row of %1 at %2 is not moved by these lines.").arg(it.key().item, it.key().location), kSource);
    }
    if (created.isEmpty()) {
        // Every row there: one update of their stock and the values given (a null keeps the row's own).
        QList<QVariantList> rows;
        rows.reserve(moved.size());
        for (const StockKey& key : moved) {
            QVariantList row = stockOf(key);
            const auto given = values.rows.constFind(key);
            if (given != values.rows.cend()) row += *given;
            else row.resize(row.size() + values.columns.size());
            rows << row;
        }
        updateSet(c, QStringLiteral("tbInvent"), keyColumns, stockColumns + values.columns, rows, values.columns);
        return;
    }
    // The caller's average goes where a row made puts its master's; its other columns follow.
    const QString average = QStringLiteral("AverageCost");
    const int averageGiven = int(values.columns.indexOf(average));
    QStringList extra = values.columns;
    extra.removeAll(average);
    QList<int> extraAt;
    for (const QString& column : extra) extraAt << int(values.columns.indexOf(column));
    QList<QVariantList> rows;
    rows.reserve(moved.size());
    for (const StockKey& key : moved) {
        QVariantList row = stockOf(key);
        const auto given = values.rows.constFind(key);
        const bool hasValues = given != values.rows.cend();
        const QVariant givenAverage = hasValues && averageGiven >= 0 ? given->at(averageGiven) : QVariant();
        if (created.contains(key)) {
            const db::Row& master = *masters.constFind(key.item);   // each made row's item is among them
            row << 0 << master.value(QStringLiteral("MarkupIn")) << master.value(QStringLiteral("MarkupOut"))
                << (givenAverage.isNull() ? master.value(QStringLiteral("AverageCost")) : givenAverage);
        } else {
            row << QVariant() << QVariant() << QVariant() << givenAverage;
        }
        for (const int at : extraAt) row << (hasValues ? given->at(at) : QVariant());
        rows << row;
    }
    upsertSet(c, QStringLiteral("tbInvent"), keyColumns,
              keyColumns + stockColumns + QStringList{QStringLiteral("ItemStatus"), QStringLiteral("Markup_In"), QStringLiteral("Markup_Out"), average} + extra,
              stockColumns, QStringList{average} + extra, rows);
}

// The rule over lines checked and trimmed, on the master and stock rows read under the locks.
QList<double> moveLocked(db::Connection& c, QList<Movement>& lines, bool undated, LockedRows& locked, const Options& options,
                         const StockValues& values)
{
    const db::Dialect& d = c.dialect();
    const QHash<QString, db::Row>& masters = locked.masters;
    QHash<StockKey, Position>& positions = locked.positions;
    QHash<StockKey, QDateTime>& latest = locked.lastMoved;
    // Each line's location and item as the keys of the rows read.
    QList<StockKey> keys;
    keys.reserve(lines.size());
    for (const Movement& m : lines) keys << StockKey{m.location, m.item};

    // Stock rows missing: made, or the document refused.
    QList<StockKey> created;
    QSet<StockKey> seen;
    for (int i = 0; i < lines.size(); ++i) {
        const Movement& m = lines[i];
        const StockKey& key = keys[i];
        if (positions.contains(key) || seen.contains(key)) continue;
        seen.insert(key);
        const auto master = masters.constFind(m.item);
        if (!options.createMissingRows || master == masters.constEnd())
            throw AppError(vbObjectError + 100, kSource, QStringLiteral("Item %1 is not carried at %2.").arg(m.item, m.location));
        created << key;
        positions[key] = Position{};
    }

    // Undated lines are dated now, read after the locks: a writer that waited for another's dates
    // its rows after the rows it waited for, never at the moment its transaction began.
    QDateTime now = locked.now;
    if (undated && !now.isValid()) now = wall(db::toDateTime(c.value(QStringLiteral("SELECT ") + d.clockNow())));
    for (Movement& m : lines) m.date = m.date.isValid() ? wall(m.date) : now;

    // Lines that go in before rows already on the card (a row at the same time stays before the
    // new one) or before an earlier line of the call: the card is rolled from the earliest of them.
    RecomputeScope roll;
    QSet<StockKey> rolledPairs;
    for (int i = 0; i < lines.size(); ++i) {
        const Movement& m = lines[i];
        const StockKey& key = keys[i];
        QDateTime& last = latest[key];
        if (last.isValid() && m.date < last) {
            if (!roll.from.isValid() || m.date < roll.from) roll.from = m.date;
            rolledPairs.insert(key);
        } else {
            last = m.date;
        }
    }
    // A document's lines share one date: the rows it goes in before are rolled by what it changed
    // at its place (one UPDATE); lines of several dates are rolled by the recompute from the earliest.
    bool oneDate = true;
    for (int i = 0; i < lines.size(); ++i)
        if (rolledPairs.contains(keys[i]) && lines[i].date != roll.from) oneDate = false;
    const QHash<StockKey, Place> places = oneDate && roll.from.isValid() ? placesAt(c, rolledPairs, roll.from) : QHash<StockKey, Place>();
    // The rolled rows' balances on the card: the rule run from the balance at their place.
    QHash<int, double> placedBalances;
    QHash<StockKey, Position> runs;
    for (int i = 0; i < lines.size() && !places.isEmpty(); ++i) {
        const StockKey& key = keys[i];
        if (!places.contains(key)) continue;
        if (!runs.contains(key)) runs[key].onHand = places[key].balance;
        placedBalances.insert(i, applyMovement(runs[key], lines[i]));
    }

    // Counted movements already on the card dated after a count or credit memo of this document,
    // which the reset rolls forward.
    struct Later {
        QDateTime when;
        double quantity;
    };
    QHash<StockKey, QList<Later>> later;
    QDateTime earliestReset;
    QStringList resetItems, resetLocations;
    bool anyReset = false;   // else no line reads what the lines before it moved
    for (int i = 0; i < lines.size(); ++i) {
        const Movement& m = lines[i];
        const Effect e = effectOf(m.code);
        anyReset = anyReset || e == Effect::SetToQuantity || e == Effect::SetToBalance;
        if (m.isAds || (e != Effect::SetToQuantity && e != Effect::SetToBalance)) continue;
        // Placed on a true card, what is dated after it moved the stock from its place's balance
        // to the stock on hand.
        const StockKey& key = keys[i];
        if (const auto place = places.constFind(key); place != places.constEnd()) {
            if (!later.contains(key))
                later[key] << Later{roll.from.addSecs(1), minus(positions[key].onHand, place->balance)};
            continue;
        }
        if (!earliestReset.isValid() || m.date < earliestReset) earliestReset = m.date;
        resetItems << m.item;
        resetLocations << m.location;
    }
    if (earliestReset.isValid()) {
        sortedOnce(resetItems);
        sortedOnce(resetLocations);
        // One item at one location (a count, a memo) bound as themselves on PostgreSQL: the plan
        // the server keeps for lists counts on ten of each and is made again at every run.
        const bool one = !d.isSQLite() && resetItems.size() == 1 && resetLocations.size() == 1;
        const QString itemsAt = one ? QStringLiteral("ItemID = CAST(:item AS VARCHAR)") : db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"));
        const QString locationsAt =
            one ? QStringLiteral("LocationID = CAST(:location AS VARCHAR)") : db::inList(d, QStringLiteral("LocationID"), QStringLiteral(":locations"));
        const db::Params laterKeys = one ? db::Params{{QStringLiteral("item"), resetItems.first()},
                                                      {QStringLiteral("location"), resetLocations.first()},
                                                      {QStringLiteral("after"), earliestReset}}
                                         : db::Params{{QStringLiteral("items"), db::listValue(d, resetItems)},
                                                      {QStringLiteral("locations"), db::listValue(d, resetLocations)},
                                                      {QStringLiteral("after"), earliestReset}};
        for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, ItemID, TransDate, %1 AS Moved FROM tbInvStockCard "
                                                      "WHERE %2 AND %3 AND TransDate > :after AND COALESCE(isAds, 0) = 0 "
                                                      "AND SummaryCode IN (%4, %5)")
                                           .arg(signedQuantitySql(), itemsAt, locationsAt, codesSql(Effect::In), codesSql(Effect::Out)),
                                       laterKeys))
            later[StockKey{r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID"))}]
                << Later{wall(r.dateTime(QStringLiteral("TransDate"))), r.number(QStringLiteral("Moved"))};
    }

    // The rule, line by line: a running balance per item and location.
    QList<double> balances;
    QList<QVariantList> card;
    DateTexts dateText;
    balances.reserve(lines.size());
    card.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Movement& m = lines[i];
        const StockKey& key = keys[i];
        Position& p = positions[key];
        const bool counted = !beforeLastCount(p, m.date);
        double movedLater = 0;
        const Effect effect = effectOf(m.code);
        if (effect == Effect::SetToQuantity || effect == Effect::SetToBalance)
            for (const Later& l : later.value(key))
                if (l.when > m.date) movedLater = plus(movedLater, l.quantity);
        const double before = p.onHand, adsBefore = p.adsStock;
        double balance = applyMovement(p, m, movedLater);
        if (const auto placed = placedBalances.constFind(i); placed != placedBalances.constEnd()) balance = *placed;
        if (counted && !m.isAds) {
            const double moved = signedQuantity(m);
            if (!options.allowNegative && moved < 0 && p.onHand < 0 && p.onHand < before) {
                const auto master = masters.constFind(m.item);
                const QString name = master == masters.constEnd() ? QString() : master->text(QStringLiteral("ItemName")).trimmed();
                throw AppError(vbObjectError + 100, kSource,
                               QStringLiteral("%1 quantity requested is greater than the location current on hand.").arg(name.isEmpty() ? m.item : name));
            }
            if (moved != 0 && anyReset) later[key] << Later{m.date, moved};
        }
        // A stock beyond the range is refused where the line takes it there or further; one brought
        // back towards it (a stock kept before the range held) moves.
        for (const auto& [stock, was] : {std::pair{p.onHand, before}, std::pair{p.adsStock, adsBefore}})
            if (std::fabs(stock) > decimal::kQuantityMax && std::fabs(stock) > std::fabs(was))
                throw AppError(vbObjectError + 100, kSource, stockBeyondRange(m.item, m.location, stock));
        balances << balance;
        card << QVariantList{m.location, m.item, dateText(m.date), m.code, m.reference, QStringLiteral("P"), m.quantity, balance,
                             textOrNull(m.otherLocation), m.user.trimmed(), m.netCost, m.amount, m.averageCost, m.listCost, m.packing,
                             m.vat, m.lotNumber, m.consumptionDate, m.rrRecordNumber, m.isAds ? 1 : 0};
    }

    // The stock rows the lines moved (a caller may have locked more), each once.
    QSet<StockKey> movedSet;
    movedSet.reserve(lines.size());
    QList<StockKey> moved;
    moved.reserve(lines.size());
    for (const StockKey& key : keys) {
        if (movedSet.contains(key)) continue;
        movedSet.insert(key);
        moved << key;
    }
    const bool recomputed = roll.from.isValid() && places.isEmpty();
    const QVariant lastRow = recomputed ? c.value(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) FROM tbInvStockCard")) : QVariant();
    insertSet(c, QStringLiteral("tbInvStockCard"), kCardColumns, card);
    writeStockRows(c, moved, positions, QSet<StockKey>(created.cbegin(), created.cend()), masters, values);
    if (!places.isEmpty()) {
        QHash<StockKey, double> changes;
        for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
            const double change = minus(it->onHand, places[it.key()].balance);
            if (change != 0) changes.insert(it.key(), change);
        }
        rollLater(c, places, changes, roll.from);
        return balances;
    }
    if (!recomputed) return balances;

    QSet<QString> rolledItems, rolledLocations;
    for (const StockKey& key : rolledPairs) {
        rolledLocations.insert(key.location);
        rolledItems.insert(key.item);
    }
    roll.items = QStringList(rolledItems.cbegin(), rolledItems.cend());
    roll.locations = QStringList(rolledLocations.cbegin(), rolledLocations.cend());
    recompute(c, roll);
    // The rows just written, with the balances the roll gave them, in the order of the lines.
    QHash<StockKey, QList<double>> rolled;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, ItemID, Balance FROM tbInvStockCard WHERE SequenceNumber > :last "
                                                  "AND %1 AND %2 ORDER BY SequenceNumber")
                                       .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items")),
                                            db::inList(d, QStringLiteral("LocationID"), QStringLiteral(":locations"))),
                                   {{QStringLiteral("last"), lastRow},
                                    {QStringLiteral("items"), db::listValue(d, roll.items)},
                                    {QStringLiteral("locations"), db::listValue(d, roll.locations)}}))
        rolled[StockKey{r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID"))}] << r.number(QStringLiteral("Balance"));
    QHash<StockKey, int> taken;
    for (int i = 0; i < lines.size(); ++i) {
        const StockKey& key = keys[i];
        const QList<double> written = rolled.value(key);
        int& n = taken[key];
        if (n < written.size()) balances[i] = written[n];
        ++n;
    }
    return balances;
}

} // namespace

QString quantityBeyondRange(const QString& item, double quantity)
{
    return QStringLiteral("Item %1: the quantity %2 is beyond the stock's range (up to 999,999,999, with at most 6 decimals).")
        .arg(item, decimal::figureText(quantity, 0, 98));
}

QString costBeyondRange(const QString& item, const QString& cost, const QString& value)
{
    return QStringLiteral("Item %1: the %2 %3 is beyond the money range (up to %4).")
        .arg(item, cost, value, Currency::storedMax().toLocaleString(4));
}

QString stockBeyondRange(const QString& item, const QString& location, double stock)
{
    return QStringLiteral("Item %1: the stock at %2 would be %3, beyond the stock's range (up to 999,999,999).")
        .arg(item, location, decimal::figureText(stock, 0, decimal::kQuantityDecimals));
}

double move(db::Connection& c, const Movement& line, const Options& options)
{
    return move(c, QList<Movement>{line}, options).first();
}

QString ledgerSql(const QString& location, const QString& item, const QString& lastCount)
{
    // The closing balance of the card in (TransDate, SequenceNumber) order, as the recompute
    // leaves it: the last count or credit memo, then in less out of the plain rows after it.
    // LastInventoryCount moves only up with those rows, so the card alone answers.
    Q_UNUSED(lastCount);
    const QString reset = QStringLiteral("FROM tbInvStockCard LB WHERE LB.LocationID = %1 AND LB.ItemID = %2 "
                                         "AND LB.SummaryCode IN (%3, %4) AND COALESCE(LB.isAds, 0) = 0")
                              .arg(location, item, codesSql(Effect::SetToQuantity), codesSql(Effect::SetToBalance));
    const QString last = QStringLiteral(" ORDER BY LB.TransDate DESC, LB.SequenceNumber DESC LIMIT 1");
    return QStringLiteral(
               "(COALESCE((SELECT CASE WHEN LB.SummaryCode IN (%1) THEN LB.Quantity ELSE LB.Balance END %2%3), 0) + "
               "COALESCE((SELECT SUM(%4) FROM tbInvStockCard LS WHERE LS.LocationID = %5 AND LS.ItemID = %6 "
               "AND COALESCE(LS.isAds, 0) = 0 AND (NOT EXISTS (SELECT 1 %2) OR "
               "(LS.TransDate, LS.SequenceNumber) > (SELECT LB.TransDate, LB.SequenceNumber %2%3))), 0))")
        .arg(codesSql(Effect::SetToQuantity), reset, last,
             signedQuantitySql(QStringLiteral("LS.SummaryCode"), QStringLiteral("LS.Quantity")), location, item);
}

double ledger(db::Connection& c, const QString& location, const QString& item)
{
    const QString sql = QStringLiteral("SELECT %1").arg(ledgerSql(
        QStringLiteral(":location"), QStringLiteral(":item"),
        QStringLiteral("(SELECT LastInventoryCount FROM tbInvent WHERE LocationID = :location AND ItemID = :item)")));
    return c.value(sql, {{QStringLiteral("location"), location.trimmed()}, {QStringLiteral("item"), item.trimmed()}}).toDouble();
}

} // namespace stock
