#include "server/procs/stock/TransferProcs.h"

#include "AppError.h"
#include "Currency.h"
#include "Decimal.h"
#include "db/Bulk.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace transfers {

namespace {

using db::params;

const QString kTransferSource = QStringLiteral("TransferProcs");
const QDate kNoExpiry(1900, 1, 1);

[[noreturn]] void refuse(const QString& text)
{
    throw AppError(vbObjectError + 100, kTransferSource, text);
}

void needTransaction(db::Connection& c, const char* what)
{
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("%1 needs an open transaction.").arg(QLatin1String(what)), kTransferSource);
}

double product(double a, double b)
{
    return decimal::toDouble(decimal::mul(decimal::fromDouble(a), decimal::fromDouble(b)));
}

bool isNewNumber(const QString& number)
{
    const QString n = number.trimmed();
    return n.isEmpty() || n.compare(QStringLiteral("NEW"), Qt::CaseInsensitive) == 0;
}

// Locations and items of a document must be on file and active when it is saved or posted.
void refuseInactiveLocations(db::Connection& c, const QStringList& locations)
{
    QHash<QString, db::Row> found;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, Location, Status FROM tbInvLocation WHERE %1")
                                       .arg(db::inList(c.dialect(), QStringLiteral("LocationID"), QStringLiteral(":ids"))),
                                   {{QStringLiteral("ids"), db::listValue(c.dialect(), locations)}}))
        found.insert(r.text(QStringLiteral("LocationID")).trimmed(), r);
    for (const QString& id : locations) {
        const auto r = found.constFind(id.trimmed());
        if (r == found.constEnd()) refuse(QStringLiteral("Location %1 is not on file.").arg(id));
        if (r->text(QStringLiteral("Status")).trimmed() == QStringLiteral("I"))
            refuse(QStringLiteral("Location %1 is inactive.").arg(r->text(QStringLiteral("Location")).trimmed()));
    }
}

// The items, in their order, checked on their master rows (`master` gives an item's row, or null).
template <typename MasterOf> void refuseInactiveItems(const QStringList& items, MasterOf master)
{
    for (const QString& id : items) {
        const db::Row* r = master(id);
        if (!r) refuse(QStringLiteral("Item %1 is not on file.").arg(id));
        if (r->integer(QStringLiteral("ItemStatus")) == 1)
            refuse(QStringLiteral("Item %1 (%2) is inactive.").arg(id, r->text(QStringLiteral("ItemName")).trimmed()));
    }
}

void refuseInactive(db::Connection& c, const QStringList& locations, const QStringList& items)
{
    refuseInactiveLocations(c, locations);
    if (items.isEmpty()) return;
    const db::Dialect& d = c.dialect();
    QHash<QString, db::Row> found;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, ItemName, ItemStatus FROM tbInvMaster WHERE %1")
                                       .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("items"), db::listValue(d, items)}}))
        found.insert(r.text(QStringLiteral("ItemID")).trimmed(), r);
    refuseInactiveItems(items, [&](const QString& id) {
        const auto r = found.constFind(id);
        return r == found.constEnd() ? nullptr : &*r;
    });
}

struct Header {
    qint64 record = 0;
    QString number, source, target, status, request;
    QDateTime date;
    int editCount = 0;
    bool correction = false;   // a correction entry: its lines are stored negative
    bool hasLines = false;     // read only for a posting
};

// The header, and for a posting whether it holds a line, in one read.
std::optional<Header> readHeader(db::Connection& c, qint64 record, bool withLines = false)
{
    const auto r = c.row(QStringLiteral("SELECT RecordNumber, TransNum, TransDate, LocationID, TargetLocationID, Status, IRDocNum, EditCount, "
                                        "CorrectionEntry%1 FROM tbInvWithdrawHeader WHERE RecordNumber = :r")
                             .arg(withLines ? QStringLiteral(", EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = :r) AS HasLines")
                                            : QString()),
                         params({{"r", record}}));
    if (!r) return std::nullopt;
    Header h;
    h.record = record;
    h.number = r->text(QStringLiteral("TransNum")).trimmed();
    h.source = r->text(QStringLiteral("LocationID")).trimmed();
    h.target = r->text(QStringLiteral("TargetLocationID")).trimmed();
    h.status = r->text(QStringLiteral("Status")).trimmed();
    h.request = r->text(QStringLiteral("IRDocNum")).trimmed();
    h.date = r->dateTime(QStringLiteral("TransDate"));
    h.editCount = r->integer(QStringLiteral("EditCount"));
    h.correction = r->flag(QStringLiteral("CorrectionEntry"));
    if (withLines) h.hasLines = r->flag(QStringLiteral("HasLines"));
    return h;
}

bool sameSecond(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() && b.isValid() && a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute() &&
           a.time().second() == b.time().second();
}

db::Rows readLines(db::Connection& c, qint64 record)
{
    return c.rows(QStringLiteral("SELECT ItemID, Quantity, UnitCost, AverageCost, isADS, isTrans, isTransKit, ExpiryDate, LotNumber, PostedCost, isWCItem, "
                                 "TargetAverageCost "
                                 "FROM tbInvWithdrawDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                  params({{"r", record}}));
}

// The average cost of an item at a location as the stock locks read it: the stock row's, else the
// item master's (the cost a stock row made there starts from).
Currency averageCostAt(const stock::LockedRows& locked, const QString& location, const QString& item)
{
    if (const stock::Position* p = locked.position(location, item); p && !p->averageCost.isNull())
        return Currency::fromVariant(p->averageCost);
    if (const db::Row* m = locked.master(item)) return Currency::fromVariant(m->value(QStringLiteral("AverageCost")));
    return Currency();
}

// The unit cost a reversal moves a line back at: the one its posting moved it at, kept on the line;
// for a line posted before the cost was kept, the unit cost on the posting's row of the source's
// card (the latest of the transfer's number, item, locations and quantity); failing both, the
// average cost at the source now.
Currency reversalCost(db::Connection& c, const Header& h, const db::Row& line, const stock::LockedRows& locked, const QString& item)
{
    const QVariant kept = line.value(QStringLiteral("PostedCost"));
    if (!kept.isNull()) return Currency::fromVariant(kept);
    const QVariant carded = c.value(QStringLiteral("SELECT NetCost FROM tbInvStockCard WHERE LocationID = :source AND ItemID = :item "
                                                   "AND SummaryCode = 'WD' AND RefNum = :number AND TargetLocationID = :target "
                                                   "AND Quantity = :quantity AND NetCost IS NOT NULL "
                                                   "ORDER BY TransDate DESC, SequenceNumber DESC LIMIT 1"),
                                    params({{"source", h.source},
                                            {"item", item},
                                            {"number", h.number},
                                            {"target", h.target},
                                            {"quantity", line.number(QStringLiteral("Quantity"))}}));
    if (carded.isValid() && !carded.isNull()) return Currency::fromVariant(carded);
    return averageCostAt(locked, h.source, item);
}

// The columns of readLines' rows a posting or reversal reads for every line, found once.
struct LineColumns {
    int item = -1, quantity = -1, isAds = -1, isTrans = -1, isTransKit = -1, expiry = -1, lot = -1, isWC = -1;
    LineColumns() = default;
    explicit LineColumns(const db::Row& r)
        : item(r.column(QStringLiteral("ItemID"))), quantity(r.column(QStringLiteral("Quantity"))), isAds(r.column(QStringLiteral("isADS"))),
          isTrans(r.column(QStringLiteral("isTrans"))), isTransKit(r.column(QStringLiteral("isTransKit"))),
          expiry(r.column(QStringLiteral("ExpiryDate"))), lot(r.column(QStringLiteral("LotNumber"))), isWC(r.column(QStringLiteral("isWCItem")))
    {
    }
};

// What the average cost of a stock becomes when `moved` units worth `value` come into it (both
// negative when they go out), as a delivery moves it: what arrives is blended in
// (rrcosting::movingAverage; onto no stock, or a negative one, it brings its own unit cost); what
// leaves takes its value out of the blend while some stock stays there, and leaves the average as
// it was where none would stay.
Currency blendedAverage(double onHand, Currency average, decimal::Fixed moved, Currency value)
{
    if (moved == 0 || (moved < 0 && !(decimal::fromDouble(onHand) > 0))) return average;
    return rrcosting::movingAverage(onHand, average, decimal::toDouble(moved), value);
}

// One stock row's average cost as a document moves it.
struct AverageMove {
    double onHand = 0;          // the stock as the locks read it
    Currency before;            // its average cost then: the stock row's, else the item master's
    decimal::Fixed moved = 0;   // the stock the document's rows move there (in: above 0)
    Currency value;             // what that stock is worth (in: above 0)
    QVariant kept;              // a reversal at the target: the average its posting found there
    Currency after;
};

// Where a target row of a posting keeps the target's average before it, and where its reversal
// reads it back: the line (an item arriving as itself) or its conversion row.
enum class KeptOn { Line, ItemConversion, KitConversion };
struct Arrival {
    int row = -1;              // in the document's movements
    KeptOn on = KeptOn::Line;
    QString sourceItem;        // the line's item
};

// Moves the stock of a posted document: per line either its conversion (the rows marked 'P' when
// it was posted) or the item itself, out at the source and in at the target. A reversal moves them
// negated and dated at the server's time of the reversal: the goods move back on the day they are
// moved back, so a count taken meanwhile at either end cannot swallow one side.
// A posting values what moves at the item's average cost at the source, read under the stock
// locks, and keeps that unit cost on the line; a reversal moves the line back at the unit cost its
// posting kept, so the two net out on both cards. Both card rows carry the unit cost and the
// amount (a converted line's receiving items the amount over what they receive); each row's
// average cost is its location's after the document.
// Average costs: what leaves the source leaves at its average, which stays. What arrives at the
// target moves the target's average as a delivery of that value would (blendedAverage over the
// stock the rows move there, each item once); the posting keeps the target's average before it on
// the line, or on the conversion row of a converted line. A reversal takes the goods back out of
// the target at the posting's value: while the target's stock and average are those the posting
// left (the posting's blend, from the stock that would remain and the average kept, gives the
// average there now) the average goes back to the one kept; otherwise the goods' value is taken
// out of the blend (the average stays where no stock would remain). A line posted before the
// target's average was kept went in without moving it and comes out so. At the source the
// reversal brings the goods back at their own cost, moving its average as a delivery at that cost
// would: while nothing moved it since the posting, that average is the cost itself and stays.
// Stock that moves no on hand moves no average: an ADS line, a row dated before the location's
// last count. The item master's average is the receipts' alone. The document's own unit cost (the
// target's price basis) stays on the document.
void moveDocument(db::Connection& c, const Header& h, const db::Rows& lines, const QString& user, bool reversal, const stock::Options& options,
                  bool checkItems = false)
{
    const LineColumns col = lines.isEmpty() ? LineColumns() : LineColumns(lines.first());
    QHash<QString, QList<std::pair<KeptOn, db::Row>>> converted;
    QStringList items;
    bool taggedItems = false, taggedKits = false;
    for (const db::Row& line : lines) {
        items << line.textAt(col.item).trimmed();
        taggedItems = taggedItems || line.flagAt(col.isTrans);
        taggedKits = taggedKits || line.flagAt(col.isTransKit);
    }
    const QStringList lineItems = items;
    // Only a line tagged for conversion is marked 'P' in its table at the posting: a document
    // without such lines has none to read.
    for (const auto& [table, tagged, on] : {std::tuple{"tbInvWDItemTransfer", taggedItems, KeptOn::ItemConversion},
                                            std::tuple{"tbInvWDKitItemTransfer", taggedKits, KeptOn::KitConversion}}) {
        if (!tagged) continue;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT SourceItem, ReceivingItem, QtyReceived, ListCostRec, TargetAverageCost FROM %1 "
                                                      "WHERE RecordNumber = :r AND Status = 'P' ORDER BY ReceivingItem")
                                           .arg(QLatin1String(table)),
                                       params({{"r", h.record}}))) {
            converted[r.text(QStringLiteral("SourceItem")).trimmed()] << std::pair{on, r};
            items << r.text(QStringLiteral("ReceivingItem")).trimmed();
        }
    }
    stock::LockedRows locked = stock::lock(c, {h.source, h.target}, items);
    // A posting's items checked on the master rows just locked and read.
    if (checkItems) refuseInactiveItems(lineItems, [&](const QString& id) { return locked.master(id); });

    QList<stock::Movement> out;
    QList<Arrival> arrivals;        // the target rows of `out`
    QList<QVariant> keptAverages;   // a reversal: per target row, the average its posting found
    // A posting: each line's item and unit cost, and whether the item itself arrives.
    struct PostedLine {
        QVariant item;
        Currency unit;
        bool arrives = false;
    };
    QList<PostedLine> posted;
    const int keptColumn = lines.isEmpty() ? -1 : lines.first().column(QStringLiteral("TargetAverageCost"));
    const double sign = reversal ? -1 : 1;
    for (const db::Row& line : lines) {
        stock::Movement m;
        m.item = line.textAt(col.item).trimmed();
        m.quantity = sign * line.numberAt(col.quantity);
        m.reference = h.number;
        if (!reversal) m.date = h.date;   // a reversal: the service dates it now
        m.correction = reversal || h.correction;
        m.user = user;
        m.isAds = line.flagAt(col.isAds);
        const Currency sourceAverage = averageCostAt(locked, h.source, m.item);
        const Currency unit = reversal ? reversalCost(c, h, line, locked, m.item) : sourceAverage;
        const Currency value = unit * m.quantity;
        m.netCost = QVariant::fromValue(unit);
        m.amount = QVariant::fromValue(value);
        m.lotNumber = line.at(col.lot);
        const QDate expiry = db::toDate(line.at(col.expiry));
        if (expiry.isValid() && expiry != kNoExpiry) m.consumptionDate = expiry;
        stock::Movement wd = m;
        wd.location = h.source;
        wd.otherLocation = h.target;
        wd.code = QStringLiteral("WD");
        wd.averageCost = QVariant::fromValue(sourceAverage);
        // A non-retail line corrected after the posting already put its quantity back at the
        // source ('WR'): its reversal takes it back from the target only, or the source would get
        // it back twice.
        const bool correctedAtSource = reversal && line.flagAt(col.isWC);
        if (!correctedAtSource) out << wd;
        const auto conv = converted.constFind(m.item);
        if (!reversal) posted << PostedLine{line.at(col.item), unit, conv == converted.constEnd()};
        if (conv == converted.constEnd()) {
            stock::Movement rt = m;
            rt.location = h.target;
            rt.otherLocation = h.source;
            rt.code = QStringLiteral("RT");
            arrivals << Arrival{int(out.size()), KeptOn::Line, m.item};
            if (reversal) keptAverages << (keptColumn >= 0 ? line.at(keptColumn) : QVariant());
            out << rt;
            continue;
        }
        // A converted line arrives as its receiving items, with the line's sign, each bringing the
        // value that left.
        const double lineSign = m.quantity < 0 ? -1 : 1;
        for (const auto& [on, r] : *conv) {
            stock::Movement rt = m;
            rt.item = r.text(QStringLiteral("ReceivingItem")).trimmed();
            const double received = std::fabs(r.number(QStringLiteral("QtyReceived")));
            rt.quantity = lineSign * received;
            rt.location = h.target;
            rt.otherLocation = h.source;
            rt.code = QStringLiteral("RT");
            rt.netCost = received > 0 ? QVariant::fromValue(unit * std::fabs(m.quantity) / received) : QVariant();
            rt.listCost = r.value(QStringLiteral("ListCostRec"));
            rt.isAds = false;
            arrivals << Arrival{int(out.size()), on, m.item};
            if (reversal) keptAverages << r.value(QStringLiteral("TargetAverageCost"));
            out << rt;
        }
    }

    // The average costs the document moves: at the target of what arrives there (a reversal: of
    // what leaves it again), and on a reversal at the source of what comes back.
    QHash<stock::StockKey, AverageMove> averages;
    const auto averageOf = [&](const stock::Movement& m) -> AverageMove& {
        auto a = averages.find(stock::StockKey{m.location, m.item});
        if (a == averages.end()) {
            AverageMove start;
            const stock::Position* p = locked.position(m.location, m.item);
            start.onHand = p ? p->onHand : 0;
            start.before = averageCostAt(locked, m.location, m.item);
            a = averages.insert(stock::StockKey{m.location, m.item}, start);
        }
        return *a;
    };
    for (int i = 0; i < out.size(); ++i) {
        const stock::Movement& m = out[i];
        const bool in = m.code == QLatin1String("RT");
        if (!in && !reversal) continue;   // what leaves the source leaves at its average
        AverageMove& a = averageOf(m);
        if (m.isAds) continue;
        if (const stock::Position* p = locked.position(m.location, m.item); p && stock::beforeLastCount(*p, m.date)) continue;
        const Currency value = Currency::fromVariant(m.amount);
        a.moved += decimal::fromDouble(in ? m.quantity : -m.quantity);
        a.value += in ? value : -value;
    }
    for (int k = 0; k < keptAverages.size(); ++k)
        if (!keptAverages[k].isNull()) averages[stock::StockKey{out[arrivals[k].row].location, out[arrivals[k].row].item}].kept = keptAverages[k];
    QList<QVariantList> movedAverages;   // (location, item, average) of the stock rows whose average moved
    for (auto a = averages.begin(); a != averages.end(); ++a) {
        AverageMove& m = a.value();
        const bool atTarget = a.key().location == h.target;
        if (!reversal || !atTarget) {
            m.after = blendedAverage(m.onHand, m.before, m.moved, m.value);
        } else if (m.kept.isNull()) {
            m.after = m.before;   // posted before the target's average moved with a transfer
        } else {
            // The posting's blend from the stock that would remain and the average it found: the
            // average there now, untouched since, goes back to that one.
            const Currency kept = Currency::fromVariant(m.kept);
            const double remaining = decimal::toDouble(decimal::fromDouble(m.onHand) + m.moved);
            m.after = blendedAverage(remaining, kept, -m.moved, -m.value) == m.before ? kept
                                                                                          : blendedAverage(m.onHand, m.before, m.moved, m.value);
        }
        if (m.after != m.before) movedAverages << QVariantList{a.key().location, a.key().item, QVariant::fromValue(m.after)};
    }
    // Each row carries its location's average after the document.
    for (stock::Movement& m : out)
        if (const auto a = averages.constFind(stock::StockKey{m.location, m.item}); a != averages.constEnd()) m.averageCost = QVariant::fromValue(a->after);

    // A posting keeps each line's unit cost and, where the line's item itself arrives, the
    // target's average before it; a converted line's conversion rows keep their items'.
    QList<QVariantList> lineCosts, itemConversions, kitConversions;
    if (!reversal) {
        const auto targetBefore = [&](const QString& item) {
            return QVariant::fromValue(averages.value(stock::StockKey{h.target, item}).before);
        };
        for (const PostedLine& l : posted)
            lineCosts << QVariantList{h.record, l.item, QVariant::fromValue(l.unit), l.arrives ? targetBefore(l.item.toString().trimmed()) : QVariant()};
        for (const Arrival& a : arrivals)
            if (a.on != KeptOn::Line)
                (a.on == KeptOn::ItemConversion ? itemConversions : kitConversions)
                    << QVariantList{h.record, a.sourceItem, out[a.row].item, targetBefore(out[a.row].item)};
    }
    stock::move(c, std::move(out), std::move(locked), options);
    if (!reversal) {
        stock::updateSet(c, QStringLiteral("tbInvWithdrawDetails"), {QStringLiteral("RecordNumber"), QStringLiteral("ItemID")},
                         {QStringLiteral("PostedCost"), QStringLiteral("TargetAverageCost")}, lineCosts);
        const QStringList conversionKey{QStringLiteral("RecordNumber"), QStringLiteral("SourceItem"), QStringLiteral("ReceivingItem")};
        stock::updateSet(c, QStringLiteral("tbInvWDItemTransfer"), conversionKey, {QStringLiteral("TargetAverageCost")}, itemConversions);
        stock::updateSet(c, QStringLiteral("tbInvWDKitItemTransfer"), conversionKey, {QStringLiteral("TargetAverageCost")}, kitConversions);
    }
    stock::updateSet(c, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")},
                     movedAverages);
}

// The on hand of an item at a location before a correction puts stock back, as read under the
// stock service's locks; 0 where the location keeps no stock row of it.
double Get_ActualOnhand(const stock::LockedRows& locked, const QString& LocationID, const QString& ItemID)
{
    const stock::Position* p = locked.position(LocationID, ItemID);
    return p ? p->onHand : 0;
}

struct ItemCosts {
    QVariant averageCost, listCost;
    double packing = 1;
};

ItemCosts costsAt(db::Connection& c, const QString& item, const QString& location)
{
    const auto r = c.row(QStringLiteral("SELECT M.ListCost, M.Packing, COALESCE(A.AverageCost, M.AverageCost) AS AverageCost FROM tbInvMaster M "
                                        "LEFT JOIN tbInvent A ON A.ItemID = M.ItemID AND A.LocationID = :location WHERE M.ItemID = :item"),
                         params({{"item", item}, {"location", location}}));
    if (!r) refuse(QStringLiteral("Item %1 is not on file.").arg(item));
    ItemCosts k;
    k.averageCost = r->value(QStringLiteral("AverageCost"));
    k.listCost = r->value(QStringLiteral("ListCost"));
    k.packing = r->value(QStringLiteral("Packing")).isNull() ? 1 : r->number(QStringLiteral("Packing"));
    return k;
}

const QStringList kConversionColumns{QStringLiteral("RecordNumber"),  QStringLiteral("SourceItem"),     QStringLiteral("ReceivingItem"),
                                     QStringLiteral("SourceLocation"), QStringLiteral("TargetLocationID"), QStringLiteral("DocumentNo"),
                                     QStringLiteral("TransDate"),      QStringLiteral("QtyTransferred"), QStringLiteral("QtyReceived"),
                                     QStringLiteral("AveCostSource"),  QStringLiteral("AveCostRec"),     QStringLiteral("ListCostSource"),
                                     QStringLiteral("ListCostRec"),    QStringLiteral("UserID")};

} // namespace

QString sp_Inv_ReceivingItem(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& fallbackLocation)
{
    for (const QString& location : {LocationID, fallbackLocation}) {
        const QString code = c.value(QStringLiteral("SELECT I.TransCode FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.TransCode "
                                                     "WHERE I.LocationID = :location AND I.ItemID = :item"),
                                     params({{"location", location.trimmed()}, {"item", ItemID.trimmed()}}))
                                 .toString()
                                 .trimmed();
        if (!code.isEmpty()) return code;
    }
    return {};
}

double receivedQuantity(db::Connection& c, const QString& SourceItem, const QString& ReceivingItem, double Quantity)
{
    const auto packing = [&](const QString& item) {
        const auto r = c.row(QStringLiteral("SELECT Packing FROM tbInvMaster WHERE ItemID = :item"), params({{"item", item}}));
        if (!r) refuse(QStringLiteral("Item %1 is not on file.").arg(item));
        const double p = r->number(QStringLiteral("Packing"));
        if (!(p > 0)) refuse(QStringLiteral("Item %1 has no packing: it cannot be converted.").arg(item));
        return p;
    };
    const double from = packing(SourceItem.trimmed()), to = packing(ReceivingItem.trimmed());
    const decimal::Fixed q = decimal::mul(decimal::fromDouble(Quantity), decimal::fromDouble(from));
    return decimal::toDouble(decimal::divHalfEven(q * decimal::kScale, decimal::fromDouble(to)));
}

void sp_Inv_SaveTransfer(db::Connection& c, TransferDocument& doc, const NumberingRules& rules, const QString& UserID)
{
    needTransaction(c, "A transfer save");
    doc.LocationID = doc.LocationID.trimmed();
    doc.TargetLocationID = doc.TargetLocationID.trimmed();
    QStringList items;
    for (TransferLine& l : doc.lines) {
        l.ItemID = l.ItemID.trimmed();
        if (items.contains(l.ItemID)) refuse(QStringLiteral("Item already exists."));
        items << l.ItemID;
    }
    refuseInactive(c, {doc.LocationID, doc.TargetLocationID}, items);

    const bool isNew = doc.RecordNumber == 0;
    QHash<QString, QVariant> correctedLines;   // isWCItem of the stored lines
    const QVariant posting = doc.PostingDate.isValid() ? QVariant(doc.PostingDate) : QVariant();
    db::Params header = params({{"source", doc.LocationID},
                                {"target", doc.TargetLocationID},
                                {"date", doc.TransDate},
                                {"correction", doc.CorrectionEntry ? 1 : 0},
                                {"corrects", doc.CorrectsRecordNumber > 0 ? QVariant(doc.CorrectsRecordNumber) : QVariant()},
                                {"request", doc.RequestNumber.trimmed()},
                                {"ir", doc.IRDocNum.trimmed()},
                                {"remarks", doc.Remarks.trimmed().left(500)}});
    if (isNew) {
        doc.RecordNumber = c.nextKey(QStringLiteral("tbInvWithdrawHeader"), QStringLiteral("RecordNumber"));
        if (rules.isWDPerLocation)
            c.exec(QStringLiteral("UPDATE tbInvLocation SET WDCounter = COALESCE(WDCounter, 0) + 1 WHERE LocationID = :source"),
                   params({{"source", doc.LocationID}}));
        // Numbered by the program at the first save only under isWDNumberEntered alone; a typed
        // number stays as typed, "New" waits for the verification or the posting.
        if (rules.isWDNumberEntered && !rules.IsWDEntered && isNewNumber(doc.TransNum))
            doc.TransNum = QString::number(server::nextDocumentNumber(c, server::DocKind::Withdrawal));
        if (doc.TransNum.trimmed().isEmpty()) doc.TransNum = QStringLiteral("New");
        header[QStringLiteral("r")] = doc.RecordNumber;
        header[QStringLiteral("number")] = doc.TransNum.trimmed().left(30);
        header[QStringLiteral("posting")] = posting;
        // The header of sp_inv_saveWDHeader (and of sp_inv_saveWDHeader_New, whose document
        // number is the box's text: "New" until it is numbered).
        c.exec(QStringLiteral("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, TransDate, PostingDate, LocationID, TargetLocationID, "
                              "CorrectionEntry, CorrectsRecordNumber, RequestNumber, IRDocNum, Remarks, EditCount) VALUES (:r, :number, :date, "
                              ":posting, :source, :target, :correction, :corrects, :request, :ir, :remarks, 0)"),
               header);
        doc.EditCount = 0;
        // A request is taken by one transfer only.
        const QString request = doc.FromRequest.trimmed();
        if (!request.isEmpty()) {
            const int taken = c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'P', ProcessDate = %1, ProcessBy = :user "
                                                    "WHERE DocumentNumber = :doc AND (Status IS NULL OR Status NOT IN ('P', 'A'))")
                                         .arg(c.dialect().now()),
                                     params({{"doc", request}, {"user", UserID}}));
            if (taken == 0) refuse(QStringLiteral("Inventory request %1 was already taken by another transfer.").arg(request));
        }
    } else {
        header[QStringLiteral("r")] = doc.RecordNumber;
        header[QStringLiteral("number")] = doc.TransNum.trimmed().left(30);
        header[QStringLiteral("loaded")] = doc.EditCount;
        // The posting date is kept unless the document sets one.
        QString postingSet;
        if (posting.isValid()) {
            postingSet = QStringLiteral(", PostingDate = :posting");
            header[QStringLiteral("posting")] = posting;
        }
        const int n = c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET LocationID = :source, TargetLocationID = :target, TransDate = :date, "
                                            "TransNum = :number, CorrectionEntry = :correction, CorrectsRecordNumber = :corrects, "
                                            "RequestNumber = :request, IRDocNum = :ir, Remarks = :remarks, EditCount = EditCount + 1%1 "
                                            "WHERE RecordNumber = :r AND EditCount = :loaded AND Status IS NULL")
                                 .arg(postingSet),
                             header);
        if (n != 1) refuse(kChangedElsewhere);
        ++doc.EditCount;
        const db::Params key = params({{"r", doc.RecordNumber}});
        // The lines are written anew; what no window shows of a line stays with its item.
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, isWCItem FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND isWCItem IS NOT NULL"), key))
            correctedLines.insert(r.text(QStringLiteral("ItemID")).trimmed(), r.value(QStringLiteral("isWCItem")));
        c.exec(QStringLiteral("DELETE FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), key);
        c.exec(QStringLiteral("DELETE FROM tbInvWDItemTransfer WHERE RecordNumber = :r"), key);
        c.exec(QStringLiteral("DELETE FROM tbInvWDKitItemTransfer WHERE RecordNumber = :r"), key);
    }

    QList<QVariantList> lines, itemRows, kitRows;
    for (const TransferLine& l : doc.lines) {
        const double quantity = doc.CorrectionEntry ? -std::fabs(l.Quantity) : l.Quantity;
        // A conversion row holds the quantity converted, positive also on a correction entry (its
        // line's sign gives the direction at the posting).
        const double converted = std::fabs(quantity);
        lines << QVariantList{doc.RecordNumber, l.ItemID, quantity, l.UnitCost, l.ForRetail == QStringLiteral("N") ? QStringLiteral("N") : QStringLiteral("Y"),
                              l.isADS ? 1 : 0, l.ExpiryDate.isValid() ? l.ExpiryDate : kNoExpiry, l.isTrans ? 1 : 0, l.isTransKit ? 1 : 0,
                              l.AverageCost, l.LotNumber.isEmpty() ? QVariant() : QVariant(l.LotNumber.left(30)),
                              correctedLines.value(l.ItemID)};
        if (l.isTrans) {
            const QString receiving = sp_Inv_ReceivingItem(c, l.ItemID, doc.TargetLocationID, doc.LocationID);
            if (receiving.isEmpty()) refuse(QStringLiteral("Item %1 has no item to transfer into.").arg(l.ItemID));
            const ItemCosts from = costsAt(c, l.ItemID, doc.LocationID), to = costsAt(c, receiving, doc.TargetLocationID);
            itemRows << QVariantList{doc.RecordNumber, l.ItemID, receiving, doc.LocationID, doc.TargetLocationID, QString::number(doc.RecordNumber),
                                     doc.TransDate, converted, receivedQuantity(c, l.ItemID, receiving, converted), from.averageCost,
                                     to.averageCost, from.listCost, to.listCost, UserID};
        }
        // sp_inv_WDInsertKitConvert: a kit to be converted into its active components at the target.
        if (l.isTransKit) {
            const ItemCosts from = costsAt(c, l.ItemID, doc.LocationID);
            const db::Rows components = c.rows(QStringLiteral("SELECT K.ItemID, K.Quantity FROM tbInvKitItems K WHERE K.KitID = :kit "
                                                              "AND COALESCE(K.Status, 0) = 0 ORDER BY K.ItemID"),
                                               params({{"kit", l.ItemID}}));
            if (components.isEmpty()) refuse(QStringLiteral("Kit %1 has no active items to convert into.").arg(l.ItemID));
            for (const db::Row& k : components) {
                const QString item = k.text(QStringLiteral("ItemID")).trimmed();
                const ItemCosts to = costsAt(c, item, doc.TargetLocationID);
                kitRows << QVariantList{doc.RecordNumber, l.ItemID, item, doc.LocationID, doc.TargetLocationID, QString::number(doc.RecordNumber),
                                        doc.TransDate, converted, product(converted, k.number(QStringLiteral("Quantity"))), from.averageCost,
                                        to.averageCost, from.listCost, to.listCost, UserID};
            }
        }
    }
    c.insertRows(QStringLiteral("tbInvWithdrawDetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"), QStringLiteral("UnitCost"),
                  QStringLiteral("ForRetail"), QStringLiteral("isADS"), QStringLiteral("ExpiryDate"), QStringLiteral("isTrans"),
                  QStringLiteral("isTransKit"), QStringLiteral("AverageCost"), QStringLiteral("LotNumber"), QStringLiteral("isWCItem")},
                 lines);
    c.insertRows(QStringLiteral("tbInvWDItemTransfer"), kConversionColumns, itemRows);
    c.insertRows(QStringLiteral("tbInvWDKitItemTransfer"), kConversionColumns, kitRows);
}

std::optional<TransferDocument> sp_Inv_LoadTransfer(db::Connection& c, qint64 RecordNumber)
{
    const auto h = c.row(QStringLiteral("SELECT RecordNumber, EditCount, TransNum, TransDate, PostingDate, LocationID, TargetLocationID, "
                                        "CorrectionEntry, CorrectsRecordNumber, RequestNumber, IRDocNum, Remarks FROM tbInvWithdrawHeader "
                                        "WHERE RecordNumber = :r"),
                         params({{"r", RecordNumber}}));
    if (!h) return std::nullopt;
    TransferDocument d;
    d.RecordNumber = RecordNumber;
    d.EditCount = h->integer(QStringLiteral("EditCount"));
    d.TransNum = h->text(QStringLiteral("TransNum")).trimmed();
    d.TransDate = h->dateTime(QStringLiteral("TransDate"));
    d.PostingDate = h->dateTime(QStringLiteral("PostingDate"));
    d.LocationID = h->text(QStringLiteral("LocationID")).trimmed();
    d.TargetLocationID = h->text(QStringLiteral("TargetLocationID")).trimmed();
    d.CorrectionEntry = h->flag(QStringLiteral("CorrectionEntry"));
    d.CorrectsRecordNumber = h->value(QStringLiteral("CorrectsRecordNumber")).toLongLong();
    d.RequestNumber = h->text(QStringLiteral("RequestNumber")).trimmed();
    d.IRDocNum = h->text(QStringLiteral("IRDocNum")).trimmed();
    d.Remarks = h->text(QStringLiteral("Remarks"));
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, Quantity, UnitCost, ForRetail, isADS, ExpiryDate, isTrans, isTransKit, AverageCost, "
                                                  "LotNumber FROM tbInvWithdrawDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                   params({{"r", RecordNumber}}))) {
        TransferLine l;
        l.ItemID = r.text(QStringLiteral("ItemID")).trimmed();
        l.Quantity = r.number(QStringLiteral("Quantity"));
        l.UnitCost = r.value(QStringLiteral("UnitCost"));
        l.ForRetail = r.text(QStringLiteral("ForRetail")).trimmed() == QStringLiteral("N") ? QStringLiteral("N") : QStringLiteral("Y");
        l.isADS = r.flag(QStringLiteral("isADS"));
        const QDate expiry = r.dateTime(QStringLiteral("ExpiryDate")).date();
        l.ExpiryDate = expiry == kNoExpiry ? QDate() : expiry;
        l.isTrans = r.flag(QStringLiteral("isTrans"));
        l.isTransKit = r.flag(QStringLiteral("isTransKit"));
        l.AverageCost = r.value(QStringLiteral("AverageCost"));
        l.LotNumber = r.text(QStringLiteral("LotNumber"));
        d.lines << l;
    }
    return d;
}

std::optional<db::Row> sp_Inv_TransferItemInfo(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                               const QString& TargetLocationID)
{
    const db::Params p = params({{"item", ItemID.trimmed()}, {"location", LocationID.trimmed()}});
    auto r = c.row(QStringLiteral("SELECT M.ItemID, M.ItemName, M.ItemDesc, COALESCE(A.OnHand, 0) AS OnHand, "
                                  "COALESCE(A.AverageCost, M.AverageCost, 0) AS AverageCost, COALESCE(M.AverageCost, 0) AS MasterAverageCost, "
                                  "COALESCE(M.ListCost, 0) AS ListCost, "
                                  "COALESCE(M.Packing, 1) AS Packing, COALESCE(A.isADSStock, 0) AS isADS, COALESCE(A.ADSStock, 0) AS ADSStock, "
                                  "COALESCE(M.ItemStatus, 0) AS ItemStatus, "
                                  "COALESCE(M.isRetail, 0) AS isRetail, "
                                  "(SELECT COUNT(*) FROM tbInvKitItems K WHERE K.KitID = M.ItemID AND COALESCE(K.Status, 0) = 0) AS KitItems, "
                                  "COALESCE(M.KitID, '') AS KitID, COALESCE(A.MinStockLevel, 0) AS MinStockLevel, "
                                  "COALESCE(A.MaxStockLevel, 0) AS MaxStockLevel, "
                                  "CASE WHEN A.ItemID IS NULL THEN 0 ELSE 1 END AS Carried, "
                                  "CASE WHEN A.ItemID IS NOT NULL AND A.OnHand IS NULL THEN 1 ELSE 0 END AS OnHandUnknown "
                                  "FROM tbInvMaster M LEFT JOIN tbInvent A ON A.ItemID = M.ItemID AND A.LocationID = :location "
                                  "WHERE M.ItemID = :item"),
                   p);
    if (!r) return std::nullopt;
    QStringList names = r->names();
    QVariantList values = r->values();
    const QString receiving = sp_Inv_ReceivingItem(c, ItemID, TargetLocationID, LocationID);
    names << QStringLiteral("TransCode") << QStringLiteral("TransName");
    values << receiving
           << (receiving.isEmpty() ? QString()
                                   : c.value(QStringLiteral("SELECT TRIM(COALESCE(ItemName, '') || ' ' || COALESCE(ItemDesc, '')) FROM tbInvMaster "
                                                            "WHERE ItemID = :item"),
                                             params({{"item", receiving}}))
                                         .toString());
    return db::Row(std::make_shared<const QStringList>(names), values);
}

std::optional<db::Row> sp_Inv_TransferTarget(db::Connection& c, const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT COALESCE(MarkUp, 0) AS MarkUp, COALESCE(isYavexoPrice, 0) AS isYavexoPrice, "
                                "CASE WHEN isWareHouse = 0 OR isDispensingArea = 0 THEN 1 ELSE 0 END AS IsStockRoom FROM tbInvLocation "
                                "WHERE LocationID = :location"),
                 params({{"location", LocationID.trimmed()}}));
}

Availability sp_Inv_HasAvailableOnHand(db::Connection& c, const QString& LocationID, const QString& ItemID, qint64 RecordNumber,
                                       double Quantity, bool allowNegative)
{
    const db::Params p = params({{"location", LocationID.trimmed()}, {"item", ItemID.trimmed()}, {"r", RecordNumber}});
    Availability a;
    a.OnHand = c.value(QStringLiteral("SELECT COALESCE(OnHand, 0) FROM tbInvent WHERE LocationID = :location AND ItemID = :item"), p).toDouble();
    // A line takes stock out of the location it leaves; a correction's negative line takes it back
    // out of the location it went to. What would come back is not there until it is posted.
    a.Pending = c.value(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN H.LocationID = :location AND D.Quantity > 0 THEN D.Quantity "
                                       "WHEN H.TargetLocationID = :location AND D.Quantity < 0 THEN -D.Quantity ELSE 0 END), 0) "
                                       "FROM tbInvWithdrawDetails D INNER JOIN tbInvWithdrawHeader H ON H.RecordNumber = D.RecordNumber "
                                       "WHERE (H.LocationID = :location OR H.TargetLocationID = :location) AND D.ItemID = :item "
                                       "AND (H.Status IS NULL OR H.Status = 'F') AND H.RecordNumber <> :r"),
                        p)
                    .toDouble();
    const double available = decimal::toDouble(decimal::fromDouble(a.OnHand) - decimal::fromDouble(a.Pending));
    a.CanSave = allowNegative || Quantity <= available;
    return a;
}

db::Rows sp_Inv_ListWithdrawHeader(db::Connection& c, const WithdrawListRequest& r)
{
    db::Params p = params({{"user", r.userId}});
    QString sql = QStringLiteral(
        "SELECT A.RecordNumber AS \"RecordNumber\", B.Location AS \"Location\", C.Location AS \"Destination\", A.TransNum AS \"TransNum\", "
        "A.TransDate AS \"TransDate\", A.LocationID AS \"LocationId\", C.LocationID AS \"DestinationId\", A.TargetLocationID AS \"TargetLocationID\", "
        "E.TotalCost AS \"TotalCost\"%1, A.EditCount AS \"EditCount\" FROM tbInvWithdrawHeader A "
        "INNER JOIN tbInvLocation B ON B.LocationID = A.LocationID INNER JOIN tbInvLocation C ON C.LocationID = A.TargetLocationID "
        "INNER JOIN (SELECT RecordNumber, SUM(UnitCost * Quantity) AS TotalCost FROM tbInvWithdrawDetails GROUP BY RecordNumber) E "
        "ON E.RecordNumber = A.RecordNumber WHERE A.TargetLocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = :user) "
        "AND A.Status IS NULL")
                      .arg(r.irColumn ? QStringLiteral(", COALESCE(A.IRDocNum, '') AS \"IRDocnum\"") : QString());
    if (r.inventoryTypes != QStringLiteral("A")) {
        sql += QStringLiteral(" AND COALESCE(C.InventoryType, '') = :types");
        p[QStringLiteral("types")] = r.inventoryTypes;
    }
    if (!r.search.isEmpty()) {
        sql += QStringLiteral(" AND A.TransNum = :search");
        p[QStringLiteral("search")] = r.search;
    }
    if (r.verified) sql += *r.verified ? QStringLiteral(" AND A.VerifiedBy IS NOT NULL") : QStringLiteral(" AND A.VerifiedBy IS NULL");
    switch (r.sort) {
    case 0: sql += QStringLiteral(" ORDER BY A.TransDate DESC, A.RecordNumber DESC"); break;
    case 1: sql += QStringLiteral(" ORDER BY A.TransNum, A.RecordNumber"); break;
    case 2: sql += QStringLiteral(" ORDER BY B.Location, A.RecordNumber"); break;
    case 3: sql += QStringLiteral(" ORDER BY C.Location, A.RecordNumber"); break;
    default: break;
    }
    return c.rows(sql, p);
}

qint64 sp_Inv_FindTransfer(db::Connection& c, const QString& TargetLocationID, const QString& TransNum)
{
    return c.value(QStringLiteral("SELECT RecordNumber FROM tbInvWithdrawHeader WHERE TransNum = :n AND TargetLocationID = :t "
                                  "ORDER BY RecordNumber DESC LIMIT 1"),
                   params({{"n", TransNum.trimmed()}, {"t", TargetLocationID.trimmed()}}))
        .toLongLong();
}

QString sp_Inv_LastWithdrawNumber(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT TransNum FROM tbInvWithdrawHeader ORDER BY TransDate DESC, RecordNumber DESC LIMIT 1")).toString().trimmed();
}

db::Rows sp_Inv_ListTransferConversions(db::Connection& c, qint64 RecordNumber)
{
    return c.rows(QStringLiteral("SELECT SourceItem, ReceivingItem, QtyTransferred, QtyReceived, Status, 0 AS isKit FROM tbInvWDItemTransfer "
                                 "WHERE RecordNumber = :r UNION ALL SELECT SourceItem, ReceivingItem, QtyTransferred, QtyReceived, Status, 1 "
                                 "FROM tbInvWDKitItemTransfer WHERE RecordNumber = :r ORDER BY 6, 1, 2"),
                  params({{"r", RecordNumber}}));
}

PostPreview sp_Inv_PreviewPosting(db::Connection& c, qint64 RecordNumber)
{
    PostPreview p;
    const db::Params key = params({{"r", RecordNumber}});
    const auto h = c.row(QStringLiteral("SELECT COALESCE(Status, '') AS Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), key);
    if (!h) return p;
    p.Status = h->text(QStringLiteral("Status")).trimmed();
    p.lines = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), key).toInt();
    p.hasItemConversions = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWDItemTransfer T INNER JOIN tbInvWithdrawDetails D ON D.RecordNumber "
                                                  "= T.RecordNumber AND D.ItemID = T.SourceItem AND D.isTrans = 1 WHERE T.RecordNumber = :r"),
                                   key)
                               .toInt() > 0;
    p.hasKitConversions = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWDKitItemTransfer T INNER JOIN tbInvWithdrawDetails D ON "
                                                 "D.RecordNumber = T.RecordNumber AND D.ItemID = T.SourceItem AND D.isTransKit = 1 "
                                                 "WHERE T.RecordNumber = :r"),
                                  key)
                              .toInt() > 0;
    return p;
}

QString sp_Inv_PostingShortfall(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT M.ItemName FROM tbInvWithdrawHeader A INNER JOIN tbInvWithdrawDetails B ON B.RecordNumber = A.RecordNumber "
                                  "INNER JOIN tbInvent C ON C.ItemID = B.ItemID AND C.LocationID = A.LocationID "
                                  "INNER JOIN tbInvMaster M ON M.ItemID = B.ItemID WHERE A.RecordNumber = :r "
                                  "AND COALESCE(B.Quantity, 0) > COALESCE(C.OnHand, 0) ORDER BY B.ItemID LIMIT 1"),
                   params({{"r", RecordNumber}}))
        .toString()
        .trimmed();
}

namespace {

// The request a transfer was taken from is accepted ('A') once the transfer is posted or verified,
// its items marked as handed over.
void acceptRequest(db::Connection& c, const QString& request, qint64 RecordNumber)
{
    if (request.isEmpty()) return;
    const db::Params req = params({{"doc", request}, {"r", RecordNumber}});
    c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'A' WHERE DocumentNumber = :doc"), req);
    c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET InvStatus = 'P' WHERE DocumentNumber = :doc AND ItemID IN "
                          "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r)"),
           req);
}

} // namespace

PostOutcome sp_Inv_PostTransfer(db::Connection& c, qint64 RecordNumber, const PostRequest& request)
{
    needTransaction(c, "A transfer posting");
    PostOutcome out;
    auto h = readHeader(c, RecordNumber, true);
    if (!h || !h->status.isEmpty()) {
        out.result = PostResult::AlreadyPosted;
        return out;
    }
    const db::Params key = params({{"r", RecordNumber}});
    if (!h->hasLines) {
        out.result = PostResult::NoLines;
        return out;
    }
    // The header first: of two workstations posting one document, the later finds it taken.
    const int taken = c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = :status, ReleasedBy = :user, ReleasedDate = %1, "
                                            "EditCount = EditCount + 1 WHERE RecordNumber = :r AND Status IS NULL")
                                 .arg(c.dialect().now()),
                             params({{"r", RecordNumber},
                                     {"status", request.serverPosting ? QStringLiteral("F") : QStringLiteral("P")},
                                     {"user", request.UserID}}));
    if (taken != 1) {
        out.result = PostResult::AlreadyPosted;
        return out;
    }
    // Read once the document is taken: what is posted is what it holds now.
    const db::Rows lines = readLines(c, RecordNumber);
    out.TransNum = h->number;
    if (request.serverPosting) {
        QStringList items;
        for (const db::Row& l : lines) items << l.text(QStringLiteral("ItemID")).trimmed();
        refuseInactive(c, {h->source, h->target}, items);
        out.result = PostResult::HandedOver;
    } else {
        // The items are checked on the master rows the movement locks and reads (moveDocument).
        refuseInactiveLocations(c, {h->source, h->target});
        // A document still numbered "New" is numbered at its posting by its source and record:
        // location 19, record 1234 gives 19-1234.
        if (isNewNumber(h->number)) {
            h->number = h->source + QLatin1Char('-') + QString::number(RecordNumber);
            c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET TransNum = :number WHERE RecordNumber = :r"),
                   params({{"r", RecordNumber}, {"number", h->number}}));
            out.TransNum = h->number;
        }
        // The chosen conversions of the lines still tagged for them (TransferTaggedItems and
        // TransferTaggedKits); the stock service moves them with the rest of the document, in
        // place of one sp_Inv_WithdrawalPosting_Auto call per conversion row.
        if (request.convertItems)
            out.itemConversions = c.exec(QStringLiteral("UPDATE tbInvWDItemTransfer SET Status = 'P' WHERE RecordNumber = :r AND SourceItem IN "
                                                        "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND isTrans = 1)"),
                                         key);
        if (request.convertKits)
            out.kitConversions = c.exec(QStringLiteral("UPDATE tbInvWDKitItemTransfer SET Status = 'P' WHERE RecordNumber = :r AND SourceItem IN "
                                                       "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND isTransKit = 1)"),
                                        key);
        stock::Options options;
        options.createMissingRows = true;
        options.allowNegative = request.allowNegative;
        // Undated, the movements take the server's clock once the stock is locked (not the
        // workstation's, which may run behind a count already on the card).
        Header moved = *h;
        if (sameSecond(moved.date, request.programServerDate)) moved.date = QDateTime();
        moveDocument(c, moved, lines, request.UserID, false, options, true);
        out.result = PostResult::Posted;
    }
    acceptRequest(c, h->request, RecordNumber);
    return out;
}

QString sp_Inv_WDNumber(db::Connection& c, qint64 RecordNumber)
{
    needTransaction(c, "A transfer number");
    const auto h = readHeader(c, RecordNumber);
    if (!h) return {};
    if (!isNewNumber(h->number) || !h->status.isEmpty()) return h->number;
    const QString number = QString::number(server::nextDocumentNumber(c, server::DocKind::Withdrawal));
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET TransNum = :number WHERE RecordNumber = :r AND Status IS NULL"),
           params({{"r", RecordNumber}, {"number", number}}));
    return number;
}

bool sp_Inv_VerifyTransfer(db::Connection& c, qint64 RecordNumber, const QString& VerifiedBy)
{
    needTransaction(c, "A transfer verification");
    const int n = c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET VerifiedBy = :by, EditCount = EditCount + 1 "
                                        "WHERE RecordNumber = :r AND Status IS NULL"),
                         params({{"r", RecordNumber}, {"by", VerifiedBy}}));
    if (n != 1) return false;
    sp_Inv_WDNumber(c, RecordNumber);
    if (const auto h = readHeader(c, RecordNumber)) acceptRequest(c, h->request, RecordNumber);
    return true;
}

bool sp_Inv_DeleteTransfer(db::Connection& c, qint64 RecordNumber)
{
    needTransaction(c, "A transfer deletion");
    const auto h = readHeader(c, RecordNumber);
    const db::Params key = params({{"r", RecordNumber}});
    if (!h || c.exec(QStringLiteral("DELETE FROM tbInvWithdrawHeader WHERE RecordNumber = :r AND Status IS NULL"), key) != 1) return false;
    c.exec(QStringLiteral("DELETE FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), key);
    c.exec(QStringLiteral("DELETE FROM tbInvWDItemTransfer WHERE RecordNumber = :r"), key);
    c.exec(QStringLiteral("DELETE FROM tbInvWDKitItemTransfer WHERE RecordNumber = :r"), key);
    if (!h->request.isEmpty())
        c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'C' WHERE DocumentNumber = :doc"), params({{"doc", h->request}}));
    return true;
}

bool sp_Inv_ReveresedPostedTransaction(db::Connection& c, qint64 RecordNumber, const QString& UserID, bool allowNegative)
{
    needTransaction(c, "A reversal");
    const auto h = readHeader(c, RecordNumber);
    if (!h || h->status != QStringLiteral("P")) return false;
    const int n = c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = 'R', ReversedBy = :user, ReversedDate = %1, "
                                        "EditCount = EditCount + 1 WHERE RecordNumber = :r AND Status = 'P'")
                             .arg(c.dialect().now()),
                         params({{"r", RecordNumber}, {"user", UserID}}));
    if (n != 1) return false;
    // The same movements negated under the same codes, dated now: the target gives the stock back.
    stock::Options options;
    options.createMissingRows = true;
    options.allowNegative = allowNegative;
    moveDocument(c, *h, readLines(c, RecordNumber), UserID, true, options);
    return true;
}

OnHandChange sp_Inv_SaveWithdrawalCorrection(db::Connection& c, qint64 RecordNumber, const QString& ItemID, const QString& LocationID,
                                             const QString& UserID)
{
    needTransaction(c, "A withdrawal correction");
    const auto h = readHeader(c, RecordNumber);
    if (!h || h->status != QStringLiteral("P")) refuse(QStringLiteral("The transfer is no longer posted."));
    if (h->source != LocationID.trimmed()) refuse(QStringLiteral("The transfer was not issued from location %1.").arg(LocationID.trimmed()));
    const db::Params key = params({{"r", RecordNumber}, {"item", ItemID.trimmed()}});
    const auto line = c.row(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND ItemID = :item AND ForRetail = 'N'"), key);
    if (!line) refuse(QStringLiteral("Item %1 is not a non-retail line of the transfer.").arg(ItemID.trimmed()));
    if (c.exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET isWCItem = 1 WHERE RecordNumber = :r AND ItemID = :item AND isWCItem IS NULL"), key) == 0)
        refuse(kAlreadyCorrected);
    stock::Movement m;
    m.location = h->source;
    m.item = ItemID.trimmed();
    m.quantity = line->number(QStringLiteral("Quantity"));
    m.code = QStringLiteral("WR");
    m.reference = h->number;
    m.otherLocation = h->target;
    m.user = UserID;
    stock::Options options;
    options.createMissingRows = true;
    stock::LockedRows locked = stock::lock(c, {m.location}, {m.item});
    OnHandChange change;
    change.before = Get_ActualOnhand(locked, m.location, m.item);
    change.after = stock::move(c, {m}, std::move(locked), options).value(0);
    return change;
}

db::Rows sp_Inv_Load_WithdrawalCorrection_Header(db::Connection& c, const QDate& from, const QDate& to, const QString& LocationID,
                                                 const QString& DocNum)
{
    const db::Dialect& d = c.dialect();
    QString where = DocNum.trimmed().isEmpty() ? QStringLiteral("AND %1 BETWEEN :from AND :to").arg(d.dateOnly(QStringLiteral("H.TransDate")))
                                                : QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(:doc)");
    return c.rows(QStringLiteral("SELECT H.RecordNumber AS \"RecordNumber\", H.LocationID, L.Location AS \"Location\", H.TargetLocationID, "
                                 "T.Location AS \"TargetLocation\", H.TransDate AS \"TransDate\", H.TransNum AS \"TransNum\" "
                                 "FROM tbInvWithdrawHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                 "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID WHERE H.Status = 'P' AND H.LocationID = :location "
                                 "AND EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber AND D.ForRetail = 'N' "
                                 "AND D.isWCItem IS NULL) %1 ORDER BY H.TransDate, H.RecordNumber")
                      .arg(where),
                  params({{"location", LocationID.trimmed()}, {"from", from}, {"to", to}, {"doc", DocNum.trimmed()}}));
}

db::Rows sp_Inv_Load_WithdrawalCorrection_Details(db::Connection& c, qint64 RecordNumber)
{
    return c.rows(QStringLiteral("SELECT D.ItemID AS \"Code\", M.ItemName AS \"Item Description\", D.Quantity AS \"Quantity\" "
                                 "FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.RecordNumber = :r AND D.ForRetail = 'N' AND D.isWCItem IS NULL ORDER BY D.ItemID"),
                  params({{"r", RecordNumber}}));
}

db::Rows sp_Inv_ListPostedTransaction(db::Connection& c, const QString& LocationID, const QDate& posted, const QString& search)
{
    const db::Dialect& d = c.dialect();
    return c.rows(QStringLiteral("SELECT H.RecordNumber AS \"Record Number\", H.TransNum AS \"Reference #\", H.TransDate AS \"Date\", "
                                 "(SELECT COUNT(*) FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber) AS \"Posted Items\", "
                                 "H.ReleasedBy AS \"Posted By\", H.TargetLocationID AS \"TargetLocationID\" FROM tbInvWithdrawHeader H "
                                 "WHERE H.Status = 'P' AND H.LocationID = :location AND %1 = :posted AND %2 ORDER BY H.TransNum, H.RecordNumber")
                      .arg(d.dateOnly(QStringLiteral("COALESCE(H.ReleasedDate, H.TransDate)")),
                           d.likeNoCase(QStringLiteral("COALESCE(H.TransNum, '')"), QStringLiteral(":search"))),
                  params({{"location", LocationID.trimmed()}, {"posted", posted}, {"search", db::likeContains(search.trimmed())}}));
}

db::Rows sp_Inv_ListPostedItems(db::Connection& c, qint64 RecordNumber)
{
    return c.rows(QStringLiteral("SELECT D.ItemID AS \"Product Code\", M.ItemName AS \"Product Description\", D.Quantity AS \"Quantity Posted\", "
                                 "D.ForRetail AS \"For Retail\" FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.RecordNumber = :r ORDER BY D.ItemID"),
                  params({{"r", RecordNumber}}));
}

QString sp_Inv_Update_ItemToItemWithdrawal(db::Connection& c, const QString& SourceItem, const QString& ReceivingItem,
                                           const QString& LocationID, const QString& DocNum, const QDateTime& TransDate,
                                           double QtyTransferred, double QtyReceived, const QString& UserID, bool allowNegative)
{
    return sp_Inv_Update_ItemToItemsWithdrawal(c, SourceItem, LocationID, DocNum, TransDate, {{ReceivingItem, QtyTransferred, QtyReceived}},
                                               UserID, allowNegative);
}

QString sp_Inv_Update_ItemToItemsWithdrawal(db::Connection& c, const QString& SourceItem, const QString& LocationID, const QString& DocNum,
                                            const QDateTime& TransDate, const QList<ItemConversion>& conversions, const QString& UserID,
                                            bool allowNegative)
{
    needTransaction(c, "An item conversion");
    const QString location = LocationID.trimmed(), source = SourceItem.trimmed();
    if (conversions.isEmpty()) refuse(QStringLiteral("Invalid Quantity."));
    QStringList items{source};
    for (const ItemConversion& k : conversions) {
        const QString receiving = k.ReceivingItem.trimmed();
        if (receiving.isEmpty()) refuse(QStringLiteral("Item %1 has no item to transfer into.").arg(source));
        if (source == receiving) refuse(QStringLiteral("An item cannot be converted into itself."));
        if (!(k.QtyTransferred > 0) || !(k.QtyReceived > 0)) refuse(QStringLiteral("Invalid Quantity."));
        if (!items.contains(receiving)) items << receiving;
    }
    refuseInactive(c, {location}, items);
    QString reference = DocNum.trimmed().left(30);
    if (reference.isEmpty()) reference = QStringLiteral("IC-%1").arg(server::nextDocumentNumber(c, QStringLiteral("ITEMCONV")));
    // The stocks and costs the conversion is valued from, read under the service's locks.
    stock::LockedRows locked = stock::lock(c, {location}, items);
    const ItemCosts from = costsAt(c, source, location);
    const Currency sourceCost = Currency::fromVariant(from.averageCost);
    // What leaves goes at the source's average cost there and comes in as the receiving item's
    // cost, its average moved by it (as a delivery moves it): the location's stock value stays.
    struct Receiving {
        double onHand = 0;
        Currency cost;
        QVariant listCost;
    };
    std::map<QString, Receiving> receivingItems;
    QList<stock::Movement> moves;
    for (const ItemConversion& k : conversions) {
        const QString item = k.ReceivingItem.trimmed();
        auto at = receivingItems.find(item);
        if (at == receivingItems.end()) {
            const ItemCosts to = costsAt(c, item, location);
            const stock::Position* p = locked.position(location, item);
            at = receivingItems.emplace(item, Receiving{p ? p->onHand : 0, Currency::fromVariant(to.averageCost), to.listCost}).first;
        }
        Receiving& into = at->second;
        const Currency value = sourceCost * k.QtyTransferred;
        stock::Movement wd;
        wd.location = location;
        wd.item = source;
        wd.quantity = k.QtyTransferred;
        wd.code = QStringLiteral("WD");
        wd.reference = reference;
        wd.date = TransDate;
        wd.otherLocation = location;
        wd.user = UserID;
        wd.netCost = QVariant::fromValue(sourceCost);
        wd.amount = QVariant::fromValue(value);
        wd.averageCost = QVariant::fromValue(sourceCost);
        wd.listCost = from.listCost;
        stock::Movement rt = wd;
        rt.item = item;
        rt.quantity = k.QtyReceived;
        rt.code = QStringLiteral("RT");
        into.cost = rrcosting::movingAverage(into.onHand, into.cost, k.QtyReceived, value);
        into.onHand = decimal::toDouble(decimal::fromDouble(into.onHand) + decimal::fromDouble(k.QtyReceived));
        rt.netCost = QVariant::fromValue(value / k.QtyReceived);
        rt.averageCost = QVariant::fromValue(into.cost);
        rt.listCost = into.listCost;
        moves << wd << rt;
    }
    stock::Options options;
    options.createMissingRows = true;
    options.allowNegative = allowNegative;
    stock::move(c, std::move(moves), std::move(locked), options);
    // The receiving items' new average cost, on the item and on its stock row at the location.
    QList<QVariantList> masters, stockRows;
    for (const auto& [item, into] : receivingItems) {
        masters << QVariantList{item, QVariant::fromValue(into.cost)};
        stockRows << QVariantList{location, item, QVariant::fromValue(into.cost)};
    }
    stock::updateSet(c, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")}, masters);
    stock::updateSet(c, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")}, stockRows);
    return reference;
}

namespace {

// Posted corrections of an issued document's line (stored negative), summed.
const QString kPostedCorrections = QStringLiteral(
    "COALESCE((SELECT SUM(C.Quantity) FROM tbInvWithdrawDetails C JOIN tbInvWithdrawHeader CH ON CH.RecordNumber = C.RecordNumber "
    "WHERE CH.CorrectsRecordNumber = D.RecordNumber AND CH.Status = 'P' AND C.ItemID = D.ItemID), 0)");

// The issued documents of LoadIssuanceList: posted, not corrections, the newest first.
db::Rows issuanceList(db::Connection& c, const char* locationColumn, const QString& location, const QString& DocNum)
{
    const db::Dialect& d = c.dialect();
    return c.rows(QStringLiteral("SELECT H.TransNum AS \"Document #\", H.TransDate AS \"Date\", "
                                 "(SELECT SUM(D.Quantity * D.UnitCost) FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber) "
                                 "AS \"Amount\", L.Location AS \"Destination\", H.TargetLocationID AS \"TargetLocationID\", "
                                 "H.RecordNumber AS \"RecordNumber\" FROM tbInvWithdrawHeader H "
                                 "LEFT JOIN tbInvLocation L ON L.LocationID = H.TargetLocationID "
                                 "WHERE H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 AND H.%1 = :location AND %2 "
                                 "ORDER BY H.TransDate DESC, H.RecordNumber DESC")
                      .arg(QLatin1String(locationColumn), d.likeNoCase(QStringLiteral("COALESCE(H.TransNum, '')"), QStringLiteral(":search"))),
                  params({{"location", location.trimmed()}, {"search", db::likeContains(DocNum.trimmed())}}));
}

} // namespace

db::Rows sp_Inv_IssuanceList(db::Connection& c, const QString& LocationID, const QString& DocNum)
{
    return issuanceList(c, "LocationID", LocationID, DocNum);
}

db::Rows sp_Inv_IssuanceListByTargetLocation(db::Connection& c, const QString& TargetLocationID, const QString& DocNum)
{
    return issuanceList(c, "TargetLocationID", TargetLocationID, DocNum);
}

db::Rows sp_Inv_IssuanceListDetails(db::Connection& c, qint64 RecordNumber)
{
    return c.rows(QStringLiteral("SELECT M.ItemName AS \"Product Name\", D.Quantity + %1 AS \"Qty.\", "
                                 "(D.Quantity + %1) * D.UnitCost AS \"Amount\", D.ItemID AS \"Code\", D.ForRetail AS \"Retail\" "
                                 "FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.RecordNumber = :r AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawHeader O "
                                 "WHERE O.CorrectsRecordNumber = :open AND O.Status IS NULL) ORDER BY D.ItemID")
                      .arg(kPostedCorrections),
                  params({{"r", RecordNumber}, {"open", RecordNumber}}));
}

double sp_Inv_CorrectionLimit(db::Connection& c, qint64 CorrectsRecordNumber, const QString& ItemID)
{
    const auto r = c.row(QStringLiteral("SELECT SUM(D.Quantity + %1) AS Allowed FROM tbInvWithdrawDetails D "
                                        "WHERE D.RecordNumber = :r AND D.ItemID = :item")
                             .arg(kPostedCorrections),
                         params({{"r", CorrectsRecordNumber}, {"item", ItemID.trimmed()}}));
    return r ? r->number(QStringLiteral("Allowed")) : 0;
}

namespace {
const QString kPendingRequest = QStringLiteral("R.DocumentNumber = :doc AND (R.Status IS NULL OR R.Status = '')");
}

db::Rows sp_Inv_GetInventoryRequestDetails(db::Connection& c, const QString& DocumentNumber)
{
    return c.rows(QStringLiteral("SELECT R.ItemID AS \"Product Code\", %1 AS \"Product Name\", R.Quantity AS \"Quantity\", "
                                 "COALESCE(A.AverageCost, M.AverageCost, 0) AS \"Unit Cost\", "
                                 "R.Quantity * COALESCE(A.AverageCost, M.AverageCost, 0) AS \"Total\", 'Y' AS \"For Retail\", "
                                 "R.RequestNumber AS RequestNumber FROM tbInvWithdrawRequest R "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
                                 "LEFT JOIN tbInvent A ON A.ItemID = R.ItemID AND A.LocationID = R.LocationID WHERE %2 ORDER BY R.ItemID")
                      .arg(QStringLiteral("TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, ''))"), kPendingRequest),
                  params({{"doc", DocumentNumber.trimmed()}}));
}

std::optional<db::Row> sp_Inv_GetRequestHeader(db::Connection& c, const QString& DocumentNumber)
{
    return c.row(QStringLiteral("SELECT R.LocationID, S.Location, R.TargetLocationID, T.Location AS TLocation, R.DocumentNumber AS transNum, "
                                "R.TransDate AS transdate, R.RequestNumber, COALESCE(R.CorrectionEntry, 0) AS correctionEntry "
                                "FROM tbInvWithdrawRequest R LEFT JOIN tbInvLocation S ON S.LocationID = R.LocationID "
                                "LEFT JOIN tbInvLocation T ON T.LocationID = R.TargetLocationID WHERE %1 ORDER BY R.ItemID")
                     .arg(kPendingRequest),
                 params({{"doc", DocumentNumber.trimmed()}}));
}

db::Rows sp_Inv_GetRequestDetails(db::Connection& c, const QString& DocumentNumber)
{
    return c.rows(QStringLiteral("SELECT R.ItemID, M.ItemName, M.ItemDesc, R.Quantity, COALESCE(A.AverageCost, M.AverageCost, 0) AS UnitCost, "
                                 "COALESCE(A.AverageCost, M.AverageCost, 0) AS AverageCost, COALESCE(A.OnHand, 0) AS OnHand, "
                                 "COALESCE(A.isADSStock, 0) AS isADS FROM tbInvWithdrawRequest R "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
                                 "LEFT JOIN tbInvent A ON A.ItemID = R.ItemID AND A.LocationID = R.LocationID WHERE %1 ORDER BY R.ItemID")
                      .arg(kPendingRequest),
                  params({{"doc", DocumentNumber.trimmed()}}));
}

db::Rows sp_Inv_RequestLocations(db::Connection& c, const QString& UserID, const QString& search)
{
    return c.rows(QStringLiteral("SELECT DISTINCT L.Location, L.LocationID FROM tbInvWithdrawRequest R "
                                 "INNER JOIN tbInvLocation L ON L.LocationID = R.TargetLocationID "
                                 "INNER JOIN tbInvUserLocation U ON U.LocationID = R.TargetLocationID AND U.UserID = :user "
                                 "WHERE COALESCE(R.Verifiedby, '') <> '' AND %1 ORDER BY L.Location, L.LocationID")
                      .arg(c.dialect().likeNoCase(QStringLiteral("R.DocumentNumber"), QStringLiteral(":s"))),
                  params({{"user", UserID.trimmed()}, {"s", db::likeStartsWith(search.trimmed())}}));
}

std::optional<db::Row> sp_Inv_GetWithdrawHeader(db::Connection& c, const QString& TransNum)
{
    return c.row(QStringLiteral("SELECT H.TransDate AS transdate, H.LocationID, S.Location, H.TargetLocationID, T.Location AS targetlocation "
                                "FROM tbInvWithdrawHeader H LEFT JOIN tbInvLocation S ON S.LocationID = H.LocationID "
                                "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID WHERE H.TransNum = :number "
                                "ORDER BY H.TransDate DESC, H.RecordNumber DESC"),
                 params({{"number", TransNum.trimmed()}}));
}

double sp_Inv_BlockedQuantity(db::Connection& c, const QString& LocationID, const QString& ItemID)
{
    return c.value(QStringLiteral("SELECT COALESCE(ExpiredQty, 0) + COALESCE(DamagedQty, 0) + COALESCE(ReservedQty, 0) FROM tbInvent "
                                  "WHERE LocationID = :location AND ItemID = :item"),
                   params({{"location", LocationID.trimmed()}, {"item", ItemID.trimmed()}}))
        .toDouble();
}

bool sp_Inv_IsActiveAtLocation(db::Connection& c, const QString& LocationID, const QString& ItemID)
{
    return c.row(QStringLiteral("SELECT A.ItemID FROM tbInvent A INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                                "WHERE A.LocationID = :location AND A.ItemID = :item AND COALESCE(A.ItemStatus, 0) = 0 "
                                "AND COALESCE(B.ItemStatus, 0) = 0"),
                 params({{"location", LocationID.trimmed()}, {"item", ItemID.trimmed()}}))
        .has_value();
}

void sp_Inv_ApproveCorrection(db::Connection& c, qint64 RecordNumber, const QString& ApprovedBy)
{
    needTransaction(c, "An approval");
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET ApprovedBy = :by, ApprovedDate = %1 WHERE RecordNumber = :r").arg(c.dialect().now()),
           params({{"by", ApprovedBy.trimmed()}, {"r", RecordNumber}}));
}

} // namespace transfers
