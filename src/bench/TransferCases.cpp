// Stock transfers: a 200-line transfer saved from the largest location to another one, and the
// availability check OK makes for each of those 200 lines, each against the bare statements of
// the same work (the locations and items checked, the key drawn, the header and the lines
// written; the stock row and the open transfers' sum read). Also a 200-line transfer posted
// (locks, stock read, card rows and stock written) by both sides from the same state, what each
// wrote compared and the posting undone after it, untimed; and the register listing 5,000 open
// transfers.
#include "Bench.h"
#include "BareReceivingCost.h"

#include "db/Bulk.h"
#include "db/Row.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/RoomRates.h"
#include "stock/transfers/frmWithdrawHeader.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

QString g_target;

// Another active location than the largest: the transfers' target.
const QString& targetOf(Env& env)
{
    if (g_target.isEmpty())
        g_target = env.db()
                       .value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvLocation WHERE LocationID <> :l AND COALESCE(Status, '') <> 'I'"),
                              {{QStringLiteral("l"), env.largestLocation}})
                       .toString();
    if (g_target.isEmpty()) throw std::runtime_error("the hospital has one location only");
    return g_target;
}

QStringList g_items;

// 200 items active in the item master and at the largest location (a transfer refuses others).
const QStringList& itemsOf(Env& env)
{
    if (g_items.isEmpty())
        for (const db::Row& r : env.db().rows(QStringLiteral("SELECT I.ItemID FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                                             "WHERE I.LocationID = :l AND (I.ItemStatus = 0 OR I.ItemStatus IS NULL) "
                                                             "AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) ORDER BY I.ItemID LIMIT 200"),
                                              {{QStringLiteral("l"), env.largestLocation}}))
            g_items << r.text(QStringLiteral("ItemID"));
    return g_items;
}

QDateTime now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

const Registrar cases{{
    {QStringLiteral("TransferSave"), QStringLiteral("a new 200-line transfer saved from the largest location"),
     [](Env& env) {
         db::Connection& c = env.db();
         transfers::TransferDocument d;
         d.TransNum = QStringLiteral("New");
         d.TransDate = now();
         d.LocationID = env.largestLocation;
         d.TargetLocationID = targetOf(env);
         for (const QString& item : itemsOf(env)) {
             transfers::TransferLine l;
             l.ItemID = item;
             l.Quantity = 1;
             l.UnitCost = 2;
             l.AverageCost = 2;
             d.lines << l;
         }
         db::Transaction t(c);
         transfers::sp_Inv_SaveTransfer(c, d, {}, env.userId);
         t.commit();
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         const bool lite = sqlite(env);
         const QString target = targetOf(env);
         bare::begin(env);
         for (const QString& l : {env.largestLocation, target})
             bare::rows(d, QStringLiteral("SELECT Location, Status FROM tbInvLocation WHERE LocationID = ?"), {l});
         if (lite) {
             QVariantList items;
             for (const QString& i : itemsOf(env)) items << i;
             bare::rows(d, QStringLiteral("SELECT ItemID, ItemName, ItemStatus FROM tbInvMaster WHERE ItemID IN (%1)")
                               .arg(QStringList(int(items.size()), QStringLiteral("?")).join(QStringLiteral(", "))),
                        items);
         } else {
             bare::rows(d, QStringLiteral("SELECT ItemID, ItemName, ItemStatus FROM tbInvMaster WHERE ItemID = ANY(CAST(? AS VARCHAR[]))"),
                        {bare::arrayOf(itemsOf(env))});
             bare::rows(d, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('tbinvwithdrawheader'))"));
         }
         QSqlQuery key(d);
         if (!key.exec(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvWithdrawHeader")) || !key.next())
             throw std::runtime_error("no key");
         const qint64 record = key.value(0).toLongLong();
         const QString when = now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
         bare::exec(d, QStringLiteral("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, TransDate, LocationID, TargetLocationID, "
                                      "CorrectionEntry, EditCount) VALUES (?, 'New', ?, ?, ?, 0, 0)"),
                    {record, when, env.largestLocation, target});
         // The lines in one statement (prepared once on SQLite, one set of arrays on PostgreSQL).
         QList<QVariantList> lines;
         for (const QString& item : itemsOf(env))
             lines << QVariantList{record, item, 1.0, 2.0, QStringLiteral("Y"), 0, QStringLiteral("1900-01-01"), 0, 0, 2.0, QVariant()};
         bare::insertRows(d, QStringLiteral("tbInvWithdrawDetails"),
                          {QStringLiteral("RecordNumber BIGINT"), QStringLiteral("ItemID VARCHAR"), QStringLiteral("Quantity FLOAT8"),
                           QStringLiteral("UnitCost NUMERIC"), QStringLiteral("ForRetail VARCHAR"), QStringLiteral("isADS SMALLINT"),
                           QStringLiteral("ExpiryDate DATE"), QStringLiteral("isTrans SMALLINT"), QStringLiteral("isTransKit SMALLINT"),
                           QStringLiteral("AverageCost NUMERIC"), QStringLiteral("LotNumber VARCHAR")},
                          lines);
         bare::commit(env);
     },
     {}},
    {QStringLiteral("TransferAvailability"), QStringLiteral("OK's availability check of 200 lines at the largest location"),
     [](Env& env) {
         db::Connection& c = env.db();
         for (const QString& item : itemsOf(env)) transfers::sp_Inv_HasAvailableOnHand(c, env.largestLocation, item, 0, 1, false);
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         for (const QString& item : itemsOf(env)) {
             bare::rows(d, QStringLiteral("SELECT COALESCE(OnHand, 0) FROM tbInvent WHERE LocationID = ? AND ItemID = ?"),
                        {env.largestLocation, item});
             bare::rows(d, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN H.LocationID = ? AND D.Quantity > 0 THEN D.Quantity "
                                          "WHEN H.TargetLocationID = ? AND D.Quantity < 0 THEN -D.Quantity ELSE 0 END), 0) "
                                          "FROM tbInvWithdrawDetails D INNER JOIN tbInvWithdrawHeader H ON H.RecordNumber = D.RecordNumber "
                                          "WHERE (H.LocationID = ? OR H.TargetLocationID = ?) AND D.ItemID = ? "
                                          "AND (H.Status IS NULL OR H.Status = 'F') AND H.RecordNumber <> ?"),
                        {env.largestLocation, env.largestLocation, env.largestLocation, env.largestLocation, item, 0});
         }
     },
     {}},
}};

// Posting: 200 items with enough stock at the largest location for every run to move what its
// line takes.
QMap<QString, QStringList> g_postItems;   // per engine
const QStringList& postItemsOf(Env& env)
{
    QStringList& items = g_postItems[env.engineName()];
    if (items.isEmpty())
        for (const db::Row& r : env.db().rows(QStringLiteral("SELECT I.ItemID FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                                             "WHERE I.LocationID = :l AND (I.ItemStatus = 0 OR I.ItemStatus IS NULL) "
                                                             "AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) AND COALESCE(I.isADSStock, 0) = 0 "
                                                             "AND I.OnHand >= 1000 ORDER BY I.ItemID LIMIT 200"),
                                              {{QStringLiteral("l"), env.largestLocation}}))
            items << r.text(QStringLiteral("ItemID"));
    if (items.size() < 200) throw std::runtime_error("the largest location holds too few items with stock to post");
    return items;
}

// The quantities of the transfer's lines, in turn: whole and fractional, one piece to two dozen.
const double kLineQuantities[] = {1, 2.5, 12, 0.25, 3, 1.75, 24, 6};
double lineQuantity(qsizetype line) { return kLineQuantities[line % std::size(kLineQuantities)]; }

// ---- the stock the transfers move, as a store holds it

// The posted items' stock at both ends made as a store's, once per database (card rows of the
// target's counts "BENCH-TARGET"): at the source an average of each item's own, above or below the
// master's (every ninth none, so the master's holds); at the target, of every five items, one
// without a stock row, one with stock at another average, one counted at zero, one below zero and
// one with a fractional stock and no average of its own. The counts go through the stock service;
// the averages are set as the generator sets them.
const QString kTargetStock = QStringLiteral("BENCH-TARGET");
QSet<QString> g_targetStockMade;

void ensureTransferStock(Env& env)
{
    if (g_targetStockMade.contains(env.engineName())) return;
    db::Connection& c = env.db();
    const QString target = targetOf(env);
    const QStringList& items = postItemsOf(env);
    const db::Dialect& d = c.dialect();
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = :r AND LocationID = :t"),
                {{QStringLiteral("r"), kTargetStock}, {QStringLiteral("t"), target}})
            .toInt() == 0) {
        const db::Params list{{QStringLiteral("items"), db::listValue(d, items)}};
        QHash<QString, double> master;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, AverageCost FROM tbInvMaster WHERE %1")
                                           .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                       list))
            master.insert(r.text(QStringLiteral("ItemID")).trimmed(), r.number(QStringLiteral("AverageCost")));
        db::Params carriedKey = list;
        carriedKey.insert(QStringLiteral("t"), target);
        QSet<QString> carried;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :t AND %1")
                                           .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                       carriedKey))
            carried.insert(r.text(QStringLiteral("ItemID")).trimmed());
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime counted(now.date().addDays(-1), QTime(8, 0)), issued(now.date().addDays(-1), QTime(9, 0));
        QList<stock::Movement> moves;
        QList<std::pair<QString, QVariant>> sourceAverages, targetAverages;
        const auto cost = [](double base, double factor) { return QVariant(std::round(base * factor * 10000) / 10000); };
        for (qsizetype k = 0; k < items.size(); ++k) {
            const QString& item = items.at(k);
            const double base = master.value(item) > 0 ? master.value(item) : 10 + double(k) * 0.37;
            sourceAverages << std::pair{item, k % 9 == 4 ? QVariant() : cost(base, 0.83 + double(k % 7) * 0.061)};
            const int kind = int(k % 5);
            if (carried.contains(item)) {
                targetAverages << std::pair{item, cost(base, 1.27)};
                continue;
            }
            if (kind == 0) continue;   // no stock row at the target
            stock::Movement m;
            m.location = target;
            m.item = item;
            m.code = QStringLiteral("AD");
            m.quantity = kind == 1 ? 12 + double(k % 17) : kind == 4 ? 3.5 + double(k % 3) : 0;
            m.date = counted;
            m.reference = kTargetStock;
            m.user = env.userId;
            moves << m;
            if (kind == 3) {
                m.code = QStringLiteral("WD");
                m.quantity = 1 + double(k % 4);
                m.date = issued;
                moves << m;
            }
            targetAverages << std::pair{item, kind == 1 ? cost(base, 1.31) : kind == 2 ? cost(base, 0.72) : kind == 3 ? cost(base, 1.09) : QVariant()};
        }
        stock::Options options;
        options.createMissingRows = true;
        options.allowNegative = true;
        db::Transaction t(c);
        stock::move(c, moves, options);
        for (const auto& [location, averages] : {std::pair{env.largestLocation, &sourceAverages}, std::pair{target, &targetAverages}})
            for (const auto& [item, average] : *averages)
                c.exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                       {{QStringLiteral("a"), average.isNull() ? QVariant(QMetaType(QMetaType::Double)) : average},
                        {QStringLiteral("l"), location},
                        {QStringLiteral("i"), item}});
        t.commit();
    }
    g_targetStockMade.insert(env.engineName());
}

// The 200-line transfer both sides post, saved once per engine (untimed) and put back as it was
// after each side's posting (`restorePosted`): each side posts the same document from the same
// state, the program's side and the floor's alike meeting the hospital as made (the target
// without the stock rows the posting makes). Per engine: a transfer saved on one engine's
// hospital is no transfer of the other's.
QMap<QString, qint64> g_transfer;
int g_numbered = 0;

qint64 transferOf(Env& env)
{
    if (const auto it = g_transfer.constFind(env.engineName()); it != g_transfer.constEnd()) return *it;
    db::Connection& c = env.db();
    transfers::TransferDocument d;
    d.TransNum = QStringLiteral("BENCH-P%1").arg(++g_numbered);   // typed: both sides post without numbering
    d.TransDate = now();
    d.LocationID = env.largestLocation;
    d.TargetLocationID = targetOf(env);
    for (const QString& item : postItemsOf(env)) {
        transfers::TransferLine l;
        l.ItemID = item;
        l.Quantity = lineQuantity(d.lines.size());
        l.UnitCost = 2;
        l.AverageCost = 2;
        d.lines << l;
    }
    db::Transaction t(c);
    transfers::sp_Inv_SaveTransfer(c, d, {}, env.userId);
    t.commit();
    g_transfer.insert(env.engineName(), d.RecordNumber);
    return d.RecordNumber;
}

// The items' stock rows at both ends: LocationID, ItemID, OnHand, ADSStock, AverageCost.
QList<QVariantList> stockRowsOf(Env& env, const QString& source, const QString& target)
{
    db::Connection& c = env.db();
    const db::Dialect& d = c.dialect();
    QList<QVariantList> out;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, ItemID, OnHand, ADSStock, AverageCost FROM tbInvent WHERE LocationID IN (:s, :t) AND %1")
                                       .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("s"), source}, {QStringLiteral("t"), target}, {QStringLiteral("items"), db::listValue(d, postItemsOf(env))}}))
        out << QVariantList{r.text(QStringLiteral("LocationID")).trimmed(), r.text(QStringLiteral("ItemID")).trimmed(), r.value(QStringLiteral("OnHand")),
                            r.value(QStringLiteral("ADSStock")), r.value(QStringLiteral("AverageCost"))};
    return out;
}

// The state a posting starts from, read before the program's side (untimed): the items' stock
// rows at both ends, the card's last row and the document's header.
struct Unposted {
    qint64 record = 0;
    QString number, source, target;
    int editCount = 0;
    qint64 lastCard = 0;
    QList<QVariantList> stock;   // LocationID, ItemID, OnHand, ADSStock, AverageCost
};
QMap<QString, Unposted> g_unposted;   // per engine

void readUnposted(Env& env)
{
    ensureTransferStock(env);
    db::Connection& c = env.db();
    Unposted u;
    u.record = transferOf(env);
    const auto h = c.row(QStringLiteral("SELECT TransNum, TransDate, LocationID, TargetLocationID, EditCount, Status FROM tbInvWithdrawHeader "
                                        "WHERE RecordNumber = :r"),
                         {{QStringLiteral("r"), u.record}});
    if (!h || !h->text(QStringLiteral("Status")).trimmed().isEmpty()) throw std::runtime_error("the transfer to post is not open");
    u.number = h->text(QStringLiteral("TransNum")).trimmed();
    u.source = h->text(QStringLiteral("LocationID")).trimmed();
    u.target = h->text(QStringLiteral("TargetLocationID")).trimmed();
    u.editCount = h->integer(QStringLiteral("EditCount"));
    // The document dated at or after its items' last card rows at both ends: a case run just
    // before (a receipt at the largest location, dated by the server's clock, whose whole second
    // PostgreSQL rounds) may have dated a row a second after the document's date, cut to the second
    // by this process's clock, and the posting would go in before it (back-dated: the card rolled
    // after it). Both sides post the same document at the same date, after every row there.
    const QDateTime lastMoved = db::toDateTime(
        c.value(QStringLiteral("SELECT MAX((SELECT X.TransDate FROM tbInvStockCard X WHERE X.LocationID = S.LocationID AND X.ItemID = S.ItemID "
                               "ORDER BY X.TransDate DESC, X.SequenceNumber DESC LIMIT 1)) FROM tbInvent S WHERE S.LocationID IN (:s, :t) AND %1")
                    .arg(db::inList(c.dialect(), QStringLiteral("S.ItemID"), QStringLiteral(":items"))),
                {{QStringLiteral("s"), u.source}, {QStringLiteral("t"), u.target}, {QStringLiteral("items"), db::listValue(c.dialect(), postItemsOf(env))}}));
    if (lastMoved.isValid() && lastMoved > h->dateTime(QStringLiteral("TransDate"))) {
        db::Transaction t(c);
        c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET TransDate = :d WHERE RecordNumber = :r"),
               {{QStringLiteral("d"), lastMoved}, {QStringLiteral("r"), u.record}});
        t.commit();
    }
    u.lastCard = c.value(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) FROM tbInvStockCard")).toLongLong();
    u.stock = stockRowsOf(env, u.source, u.target);
    g_unposted.insert(env.engineName(), u);
}

// The posting undone, untimed: its card rows (and a reversal's) deleted, the stock rows it made
// deleted, the others given back their on hand and costs, the document open again as it was saved.
void restorePosted(Env& env)
{
    const Unposted& u = g_unposted[env.engineName()];
    db::Connection& c = env.db();
    const db::Dialect& d = c.dialect();
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE SequenceNumber > :last AND RefNum = :n"),
           {{QStringLiteral("last"), u.lastCard}, {QStringLiteral("n"), u.number}});
    QSet<QString> carried[2];
    for (const QVariantList& r : u.stock) carried[r[0].toString() == u.source ? 0 : 1].insert(r[1].toString());
    for (int end = 0; end < 2; ++end) {
        QStringList made;
        for (const QString& item : postItemsOf(env))
            if (!carried[end].contains(item)) made << item;
        if (made.isEmpty()) continue;
        c.exec(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = :l AND %1").arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
               {{QStringLiteral("l"), end == 0 ? u.source : u.target}, {QStringLiteral("items"), db::listValue(d, made)}});
    }
    bare::updateRows(env.qt(), QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("OnHand FLOAT8"), QStringLiteral("ADSStock FLOAT8"), QStringLiteral("AverageCost NUMERIC")}, u.stock);
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = NULL, ReleasedBy = NULL, ReleasedDate = NULL, ReversedBy = NULL, ReversedDate = NULL, "
                          "EditCount = :e, TransNum = :n WHERE RecordNumber = :r"),
           {{QStringLiteral("e"), u.editCount}, {QStringLiteral("n"), u.number}, {QStringLiteral("r"), u.record}});
    c.exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET PostedCost = NULL, TargetAverageCost = NULL WHERE RecordNumber = :r"), {{QStringLiteral("r"), u.record}});
    t.commit();
}

// ---- the floor's arithmetic: exact, as the program's money and stock are (quantities in
// millionths, money in ten-thousandths: BareReceivingCost.h)

// A stock's average after `moved` units worth `value` came into it (both below zero when they
// leave): what arrives blends in as a delivery, never below zero; what leaves takes its value out
// while the stock that stays is worth zero or more, and leaves the average where it would not be
// or where no stock would stay (the goods then go at that average: the bench's reversals follow
// their postings, whose value the target still holds).
qint64 blended(double onHand, qint64 average, double moved, qint64 value)
{
    if (millionths(moved) == 0) return average;
    if (moved < 0) {
        if (!(millionths(onHand) > millionths(-moved))) return average;
        const qint64 after = movingAverageCost(onHand, average, moved, value);
        return after < 0 ? average : after;
    }
    return std::max<qint64>(movingAverageCost(onHand, average, moved, value), 0);
}

QString joinedMarks(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

// A transfer's lines and its items' master and stock rows as the floor reads them in its
// transaction, the rows locked in item order (on PostgreSQL by one statement, as the stock service
// locks them); the items checked active at both ends.
struct BareLine {
    QString item;
    double quantity = 0;
    bool ads = false, corrected = false;
    QVariant lot, expiry, posted, kept;
};
struct Held {
    bool exists = false;
    double onHand = 0, ads = 0;
    QVariant average;
    QDateTime lastCount;
};
struct BareDocument {
    QString number, source, target, date;
    QList<BareLine> lines;
    QHash<QString, QVariantList> master;   // MarkupIn, MarkupOut, AverageCost
    QHash<QString, Held> held[2];          // 0 the source, 1 the target
    qint64 averageAt(int end, const QString& item) const
    {
        const auto it = held[end].constFind(item);
        return tenThousandths(it != held[end].constEnd() && !it->average.isNull() ? it->average : master.value(item).value(2));
    }
};

void readBareDocument(Env& env, qint64 record, BareDocument& doc, bool reversal)
{
    QSqlDatabase d = env.qt();
    const bool lite = sqlite(env);
    QSqlQuery& l = bare::prepared(d, QStringLiteral("SELECT ItemID, Quantity, isADS, isTrans, isTransKit, ExpiryDate, LotNumber%1 "
                                                    "FROM tbInvWithdrawDetails WHERE RecordNumber = ? ORDER BY ItemID")
                                         .arg(reversal ? QStringLiteral(", PostedCost, TargetAverageCost, isWCItem") : QString()));
    l.addBindValue(record);
    if (!l.exec()) throw std::runtime_error("no lines");
    while (l.next()) {
        if (l.value(3).toInt() != 0 || l.value(4).toInt() != 0) throw std::runtime_error("the floor moves no conversions");
        BareLine line{l.value(0).toString().trimmed(), l.value(1).toDouble(), l.value(2).toInt() != 0, false, l.value(6), l.value(5), {}, {}};
        if (reversal) {
            line.posted = l.value(7);
            line.kept = l.value(8);
            line.corrected = l.value(9).toInt() != 0;
            if (line.posted.isNull()) throw std::runtime_error("the floor reverses only lines that kept their posted cost");
        }
        doc.lines << line;
    }
    l.finish();
    if (doc.lines.isEmpty()) throw std::runtime_error("no lines");
    QStringList items;
    for (const BareLine& line : doc.lines) items << line.item;
    const QString itemsIn = lite ? QStringLiteral("IN (%1)").arg(joinedMarks(int(items.size()))) : QStringLiteral("= ANY(CAST(? AS VARCHAR[]))");
    QVariantList itemArgs;
    if (lite)
        for (const QString& i : items) itemArgs << i;
    else
        itemArgs << bare::arrayOf(items);
    if (!reversal) {
        QSqlQuery& k = bare::prepared(d, QStringLiteral("SELECT Status FROM tbInvLocation WHERE LocationID IN (?, ?)"));
        k.addBindValue(doc.source);
        k.addBindValue(doc.target);
        if (!k.exec()) throw std::runtime_error("no locations");
        int found = 0;
        while (k.next()) {
            ++found;
            if (k.value(0).toString().trimmed() == QLatin1String("I")) throw std::runtime_error("a location is inactive");
        }
        k.finish();
        if (found != 2) throw std::runtime_error("a location is not on file");
    }
    const auto takeMaster = [&](const QSqlQuery& q, int at) {
        if (!reversal && q.value(at + 1).toInt() == 1) throw std::runtime_error("an item is inactive");
        doc.master.insert(q.value(at).toString().trimmed(), QVariantList{q.value(at + 2), q.value(at + 3), q.value(at + 4)});
    };
    // LocationID, ItemID, OnHand, ADSStock, LastInventoryCount, AverageCost from `at` on.
    const auto takeStock = [&](const QSqlQuery& q, int at) {
        doc.held[q.value(at).toString().trimmed() == doc.source ? 0 : 1].insert(
            q.value(at + 1).toString().trimmed(),
            Held{true, q.value(at + 2).toDouble(), q.value(at + 3).toDouble(), q.value(at + 5), db::toDateTime(q.value(at + 4))});
    };
    const QString stockColumns = QStringLiteral("LocationID, ItemID, COALESCE(OnHand, 0) AS OnHand, COALESCE(ADSStock, 0) AS ADSStock, "
                                                "LastInventoryCount, AverageCost");
    if (lite) {
        // The transaction's write lock covers both reads.
        QSqlQuery& m = bare::prepared(d, QStringLiteral("SELECT ItemID, ItemStatus, MarkupIn, MarkupOut, AverageCost FROM tbInvMaster WHERE ItemID %1 "
                                                        "ORDER BY ItemID")
                                             .arg(itemsIn));
        for (const QVariant& v : itemArgs) m.addBindValue(v);
        if (!m.exec()) throw std::runtime_error("no master rows");
        while (m.next()) takeMaster(m, 0);
        m.finish();
        QSqlQuery& s = bare::prepared(d, QStringLiteral("SELECT %1 FROM tbInvent WHERE ItemID %2 AND LocationID IN (?, ?) ORDER BY ItemID, LocationID")
                                             .arg(stockColumns, itemsIn));
        for (const QVariant& v : itemArgs) s.addBindValue(v);
        s.addBindValue(doc.source);
        s.addBindValue(doc.target);
        if (!s.exec()) throw std::runtime_error("no stock rows");
        while (s.next()) takeStock(s, 0);
        s.finish();
    } else {
        // One statement, as the stock service locks: the master rows locked in item order, then the
        // stock rows at both ends locked in key order, scanned only once the first part has locked
        // every master row (their items an array of the master rows', worked out before the scan);
        // a master row comes with each of its stock rows.
        QSqlQuery& b = bare::prepared(
            d, QStringLiteral("WITH M AS (SELECT ItemID, ItemStatus, MarkupIn, MarkupOut, AverageCost FROM tbInvMaster WHERE ItemID %1 "
                              "ORDER BY ItemID FOR UPDATE), "
                              "T AS (SELECT %2 FROM tbInvent WHERE ItemID = ANY(ARRAY(SELECT ItemID FROM M)) AND LocationID IN (?, ?) "
                              "ORDER BY ItemID, LocationID FOR UPDATE) "
                              "SELECT M.ItemID, M.ItemStatus, M.MarkupIn, M.MarkupOut, M.AverageCost, T.LocationID, T.ItemID, T.OnHand, "
                              "T.ADSStock, T.LastInventoryCount, T.AverageCost FROM M LEFT JOIN T ON T.ItemID = M.ItemID "
                              "ORDER BY M.ItemID, T.LocationID")
                   .arg(itemsIn, stockColumns));
        for (const QVariant& v : itemArgs) b.addBindValue(v);
        b.addBindValue(doc.source);
        b.addBindValue(doc.target);
        if (!b.exec()) throw std::runtime_error("no master rows");
        QString last;
        while (b.next()) {
            if (const QString item = b.value(0).toString(); item != last) {
                last = item;
                takeMaster(b, 0);
            }
            if (!b.isNull(5)) takeStock(b, 5);
        }
        b.finish();
    }
    if (doc.master.size() != items.size()) throw std::runtime_error("an item is not on file");
}

// What the floor writes of a document: its card rows and stock rows, each table by one statement
// (prepared once and run for each row on SQLite, over unnested arrays on PostgreSQL), a stock row
// missing made by the same statement with its item's mark-ups and cost.
const QStringList kBareCardColumns{
    QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR"),  QStringLiteral("TransDate TIMESTAMP"), QStringLiteral("SummaryCode VARCHAR"),
    QStringLiteral("RefNum VARCHAR"),     QStringLiteral("ItemType VARCHAR"), QStringLiteral("Quantity FLOAT8"),      QStringLiteral("Balance FLOAT8"),
    QStringLiteral("TargetLocationID VARCHAR"), QStringLiteral("UserID VARCHAR"), QStringLiteral("NetCost NUMERIC"), QStringLiteral("Amount NUMERIC"),
    QStringLiteral("AverageCost NUMERIC"), QStringLiteral("LotNumber VARCHAR"), QStringLiteral("Consumption_Date DATE"), QStringLiteral("isAds SMALLINT")};
const QStringList kBareStockColumns{QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR"),   QStringLiteral("OnHand FLOAT8"),
                                    QStringLiteral("ADSStock FLOAT8"),    QStringLiteral("ItemStatus INTEGER"), QStringLiteral("Markup_In FLOAT8"),
                                    QStringLiteral("Markup_Out FLOAT8"),  QStringLiteral("AverageCost NUMERIC")};

void writeBareDocument(Env& env, const QList<QVariantList>& card, const QList<QVariantList>& stockRows)
{
    QSqlDatabase d = env.qt();
    bare::insertRows(d, QStringLiteral("tbInvStockCard"), kBareCardColumns, card);
    bare::upsertRows(d, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")}, kBareStockColumns,
                     {QStringLiteral("OnHand"), QStringLiteral("ADSStock"), QStringLiteral("AverageCost")}, stockRows);
}

// One end's movement of a line by the floor, as the stock service applies it: the line's stock,
// the ADS stock of an ADS line; none before the location's last count. The row's balance.
double moveHeld(Held& h, const QDateTime& when, double quantity, bool ads)
{
    if (h.lastCount.isValid() && when < h.lastCount) return h.onHand;
    if (ads) {
        h.ads = sumQuantities(h.ads, quantity);
        return h.onHand;
    }
    h.onHand = sumQuantities(h.onHand, quantity);
    return h.onHand;
}

// The stock row a document leaves: its on hand, ADS stock and average (the new one where it
// moved, else the row's own, or the master's on a row made); a row made takes its item's mark-ups.
QVariantList stockRowAfter(const BareDocument& doc, const QString& location, const QString& item, const Held& h, bool existed, qint64 before, qint64 after)
{
    const QVariantList& master = doc.master.value(item);
    const QVariant average = after != before ? QVariant(money(after)) : existed ? h.average : master.value(2);
    return {location, item, h.onHand, h.ads, 0, master.value(0), master.value(1), average};
}

QString clockSql(bool lite)
{
    return lite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
}

QVariant consumptionDate(const QVariant& expiry)
{
    const QDate e = db::toDate(expiry);
    return e.isValid() && e != QDate(1900, 1, 1) ? QVariant(e.toString(Qt::ISODate)) : QVariant();
}

// The header taken by one UPDATE ... RETURNING (`sql`, its clock as %1, bound to the user and the
// record) that gives the document's number, date, source and target.
BareDocument takeBareDocument(Env& env, qint64 record, const QString& sql, const char* refused)
{
    QSqlQuery& h = bare::prepared(env.qt(), sql.arg(clockSql(sqlite(env))));
    h.addBindValue(env.userId);
    h.addBindValue(record);
    if (!h.exec() || !h.next()) throw std::runtime_error(refused);
    BareDocument doc;
    doc.number = h.value(0).toString().trimmed();
    doc.date = db::toDateTime(h.value(1)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    doc.source = h.value(2).toString().trimmed();
    doc.target = h.value(3).toString().trimmed();
    h.finish();
    return doc;
}

// The bare statements of a posting: the header taken and read by one statement, the lines read,
// the locations checked, the items' master and stock rows locked and read in item order (one
// statement on PostgreSQL), the lines given the cost they move at and the target's average before,
// the card rows written, the stock rows moved with the target's averages blended and its missing
// rows made: seven statements on PostgreSQL whatever the lines. The same result as the
// program's: each line moves at the source's average (its stock row's, else its master's), both
// card rows with that unit cost, the amount, the item type and the location's average after; what
// arrives blends into the target's average as a delivery of that value (onto no stock, the goods'
// own cost), exact to the ten-thousandth, halves to the even; an ADS line or one dated before the
// target's last count moves none. The document is dated at or after its items' last card rows at
// both ends (readUnposted), so that neither side's posting goes in before rows already there.
void postBare(Env& env, qint64 record)
{
    QSqlDatabase d = env.qt();
    bare::begin(env);
    BareDocument doc = takeBareDocument(env, record,
                                        QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = 'P', ReleasedBy = ?, ReleasedDate = %1, "
                                                       "EditCount = EditCount + 1 WHERE RecordNumber = ? AND Status IS NULL "
                                                       "RETURNING TransNum, TransDate, LocationID, TargetLocationID"),
                                        "the transfer was taken");
    readBareDocument(env, record, doc, false);
    const QDateTime moved = QDateTime::fromString(doc.date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QList<QVariantList> lineCosts, card, stockRows;
    for (const BareLine& line : doc.lines) {
        const qint64 unit = doc.averageAt(0, line.item), before = doc.averageAt(1, line.item);
        const qint64 value = valueAt(unit, line.quantity);
        Held& source = doc.held[0][line.item];
        Held& target = doc.held[1][line.item];
        const bool existed = target.exists;
        const double onHand = target.onHand;
        const bool counted = target.lastCount.isValid() && moved < target.lastCount;
        const qint64 after = line.ads || counted ? before : blended(onHand, before, line.quantity, value);
        const double out = moveHeld(source, moved, -line.quantity, line.ads), in = moveHeld(target, moved, line.quantity, line.ads);
        lineCosts << QVariantList{record, line.item, money(unit), money(before)};
        const QVariant lot = line.lot, used = consumptionDate(line.expiry);
        card << QVariantList{doc.source, line.item, doc.date, QStringLiteral("WD"), doc.number, QStringLiteral("P"), line.quantity, out, doc.target,
                             env.userId.trimmed(), money(unit), money(value), money(unit), lot, used, line.ads ? 1 : 0}
             << QVariantList{doc.target, line.item, doc.date, QStringLiteral("RT"), doc.number, QStringLiteral("P"), line.quantity, in, doc.source,
                             env.userId.trimmed(), money(unit), money(value), money(after), lot, used, line.ads ? 1 : 0};
        stockRows << stockRowAfter(doc, doc.source, line.item, source, source.exists, unit, unit)
                  << stockRowAfter(doc, doc.target, line.item, target, existed, before, after);
    }
    bare::updateRows(d, QStringLiteral("tbInvWithdrawDetails"), {QStringLiteral("RecordNumber BIGINT"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("PostedCost NUMERIC"), QStringLiteral("TargetAverageCost NUMERIC")}, lineCosts);
    writeBareDocument(env, card, stockRows);
    bare::commit(env);
}

// The bare statements of a reversal: the header taken back and read by one statement (its time
// the rows' date), the lines read with the costs their posting kept, the items' master and stock
// rows locked and read (one statement on PostgreSQL), the card rows written and the stock rows
// moved back: five statements on PostgreSQL whatever the lines. The same result as the
// program's: each line back at the unit cost its posting kept, on both card rows, negated; at the
// source the goods come back as a delivery at that cost; at the target they leave at it, and the
// average goes back to the one the posting found while the posting's blend still gives the
// average there, else their value leaves the blend (the average stays where no stock would); each
// row with its location's average after.
void reverseBare(Env& env, qint64 record)
{
    bare::begin(env);
    BareDocument doc = takeBareDocument(env, record,
                                        QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = 'R', ReversedBy = ?, ReversedDate = %1, "
                                                       "EditCount = EditCount + 1 WHERE RecordNumber = ? AND Status = 'P' "
                                                       "RETURNING TransNum, ReversedDate, LocationID, TargetLocationID"),
                                        "the transfer is not posted");
    readBareDocument(env, record, doc, true);
    const QDateTime when = QDateTime::fromString(doc.date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QList<QVariantList> card, stockRows;
    for (const BareLine& line : doc.lines) {
        const qint64 unit = tenThousandths(line.posted), value = valueAt(unit, line.quantity);
        Held& source = doc.held[0][line.item];
        Held& target = doc.held[1][line.item];
        const qint64 sourceBefore = doc.averageAt(0, line.item), targetBefore = doc.averageAt(1, line.item);
        const auto movesAverage = [&](const Held& h) { return !line.ads && !(h.lastCount.isValid() && when < h.lastCount); };
        const qint64 sourceAfter = !line.corrected && movesAverage(source) ? blended(source.onHand, sourceBefore, line.quantity, value) : sourceBefore;
        const double targetMoved = movesAverage(target) ? line.quantity : 0;
        const qint64 targetValue = movesAverage(target) ? value : 0;
        qint64 targetAfter = targetBefore;
        if (!line.kept.isNull()) {
            const qint64 kept = tenThousandths(line.kept);
            targetAfter = blended(sumQuantities(target.onHand, -targetMoved), kept, targetMoved, targetValue) == targetBefore
                              ? kept
                              : blended(target.onHand, targetBefore, -targetMoved, -targetValue);
        }
        const QVariant lot = line.lot, used = consumptionDate(line.expiry);
        if (!line.corrected) {
            const double out = moveHeld(source, when, line.quantity, line.ads);
            card << QVariantList{doc.source, line.item, doc.date, QStringLiteral("WD"), doc.number, QStringLiteral("P"), -line.quantity, out, doc.target,
                                 env.userId.trimmed(), money(unit), money(-value), money(sourceAfter), lot, used, line.ads ? 1 : 0};
            stockRows << stockRowAfter(doc, doc.source, line.item, source, source.exists, sourceBefore, sourceAfter);
        }
        const double in = moveHeld(target, when, -line.quantity, line.ads);
        card << QVariantList{doc.target, line.item, doc.date, QStringLiteral("RT"), doc.number, QStringLiteral("P"), -line.quantity, in, doc.source,
                             env.userId.trimmed(), money(unit), money(-value), money(targetAfter), lot, used, line.ads ? 1 : 0};
        stockRows << stockRowAfter(doc, doc.target, line.item, target, target.exists, targetBefore, targetAfter);
    }
    writeBareDocument(env, card, stockRows);
    bare::commit(env);
}

// What a posting (or its reversal) wrote, one text a row: its card rows since `lastCard` (every
// column but the row's number; a reversal's without its date, the moment of either side's run),
// the items' stock rows at both ends (those it made among them), the lines' costs and the header.
QStringList postedEffects(Env& env, qint64 lastCard, bool reversal)
{
    const Unposted& u = g_unposted[env.engineName()];
    const bool lite = sqlite(env);
    const QStringList& items = postItemsOf(env);
    QVariantList itemArgs;
    if (lite)
        for (const QString& i : items) itemArgs << i;
    else
        itemArgs << bare::arrayOf(items);
    const QString itemsIn = lite ? QStringLiteral("IN (%1)").arg(joinedMarks(int(items.size()))) : QStringLiteral("= ANY(CAST(? AS VARCHAR[]))");
    const std::vector<std::pair<QString, QVariantList>> reads = {
        {QStringLiteral("SELECT LocationID, ItemID, %1SummaryCode, RefNum, ItemType, Quantity, Balance, TargetLocationID, UserID, NetCost, "
                        "Amount, AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, RRecordNumber, isAds FROM tbInvStockCard "
                        "WHERE SequenceNumber > ? AND RefNum = ? ORDER BY LocationID, ItemID, SummaryCode")
             .arg(reversal ? QString() : QStringLiteral("TransDate, ")),
         {lastCard, u.number}},
        {QStringLiteral("SELECT LocationID, ItemID, OnHand, ADSStock, AverageCost, Markup_In, Markup_Out, ItemStatus, LastInventoryCount FROM tbInvent "
                        "WHERE LocationID IN (?, ?) AND ItemID %1 ORDER BY LocationID, ItemID")
             .arg(itemsIn),
         QVariantList{u.source, u.target} + itemArgs},
        {QStringLiteral("SELECT ItemID, Quantity, UnitCost, AverageCost, PostedCost, TargetAverageCost FROM tbInvWithdrawDetails WHERE RecordNumber = ? ORDER BY ItemID"),
         {u.record}},
        {QStringLiteral("SELECT TransNum, Status, ReleasedBy, ReversedBy, EditCount, CASE WHEN ReleasedDate IS NULL THEN 'not released' ELSE 'released' END, "
                        "CASE WHEN ReversedDate IS NULL THEN 'not reversed' ELSE 'reversed' END FROM tbInvWithdrawHeader WHERE RecordNumber = ?"),
         {u.record}}};
    QStringList out;
    for (const auto& [sql, values] : reads) {
        QSqlQuery q(env.qt());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw std::runtime_error("the posting's effects were not read");
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
        if (!q.exec()) throw std::runtime_error("the posting's effects were not read");
        while (q.next()) out << bare::effectsRow(q);
    }
    return out;
}

// The check that both sides' postings (or reversals) have the same effects: two card rows a line
// (out at the source, in at the target), each stock row's on hand the balance of its item's latest
// card row (by date, then order of writing), and the floor's effects the program's, row for row
// (card rows, stock rows with those made, costs kept on the lines, header). A document unlike that
// throws: the case fails and the run exits 1. `undo` then puts the document back for the next side.
QMap<QString, QStringList> g_programEffects;   // per engine and case

void checkDocument(Env& env, const QString& side, qint64 lastCard, bool reversal, const std::function<void(Env&)>& undo)
{
    if (bare::rehearsing()) return;   // rolled back: nothing was posted
    const QString engine = env.engineName(), key = engine + (reversal ? QStringLiteral(" reversal") : QString());
    const qint64 record = g_unposted[engine].record;
    const db::Params r{{QStringLiteral("r"), record}, {QStringLiteral("last"), lastCard}};
    const QString cards = QStringLiteral(
        "FROM tbInvStockCard C INNER JOIN tbInvWithdrawHeader H ON H.RecordNumber = :r AND C.RefNum = H.TransNum "
        "AND C.LocationID IN (H.LocationID, H.TargetLocationID) AND C.SummaryCode IN ('WD', 'RT') WHERE C.SequenceNumber > :last ");
    const int lines = env.db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), r).toInt();
    const int rows = env.db().value(QStringLiteral("SELECT COUNT(*) ") + cards, r).toInt();
    // Only the stock rows the document moved, each with its latest card row: a join over every
    // stock row of the hospital took seconds of the server's time just before the next side's.
    const QString latest = QStringLiteral("(SELECT X.%1 FROM tbInvStockCard X WHERE X.LocationID = S.LocationID AND X.ItemID = S.ItemID "
                                          "ORDER BY X.TransDate DESC, X.SequenceNumber DESC LIMIT 1)");
    const QString unlike = QStringLiteral(
        "FROM (SELECT DISTINCT C.LocationID, C.ItemID %1) K INNER JOIN tbInvent S ON S.LocationID = K.LocationID AND S.ItemID = K.ItemID "
        "WHERE ABS(COALESCE(S.OnHand, 0) - %2) > 0.0001")
                               .arg(cards, latest.arg(QStringLiteral("Balance")));
    const int off = env.db().value(QStringLiteral("SELECT COUNT(*) ") + unlike, r).toInt();
    QString failure;
    if (rows != 2 * lines || off != 0) {
        QString first;
        const QString listed = QStringLiteral("SELECT S.LocationID, S.ItemID, %1 AS SummaryCode, %2 AS Balance, S.OnHand ")
                                   .arg(latest.arg(QStringLiteral("SummaryCode")), latest.arg(QStringLiteral("Balance")));
        for (const db::Row& row : env.db().rows(listed + unlike + QStringLiteral(" ORDER BY S.LocationID, S.ItemID"), r)) {
            first = QStringLiteral(" (%1 at %2: the latest card row %3 with balance %4, on hand %5)")
                        .arg(row.text(QStringLiteral("ItemID")).trimmed(), row.text(QStringLiteral("LocationID")).trimmed(), row.text(QStringLiteral("SummaryCode")),
                             row.text(QStringLiteral("Balance")), row.text(QStringLiteral("OnHand")));
            break;
        }
        failure = QStringLiteral("the %1 side wrote %2 card rows for %3 lines; %4 stock rows are unlike their latest card rows%5")
                      .arg(side)
                      .arg(rows)
                      .arg(lines)
                      .arg(off)
                      .arg(first);
    }
    const QStringList effects = postedEffects(env, lastCard, reversal);
    if (failure.isEmpty() && side == QLatin1String("program")) {
        g_programEffects.insert(key, effects);
    } else if (failure.isEmpty()) {
        const QStringList program = g_programEffects.take(key);
        for (qsizetype i = 0; i < std::max(program.size(), effects.size()); ++i)
            if (program.value(i) != effects.value(i)) {
                failure = QStringLiteral("the bare %1 differs from the program's (%2 rows read against %3): the program wrote \"%4\", the bare side \"%5\"")
                              .arg(reversal ? QStringLiteral("reversal") : QStringLiteral("posting"))
                              .arg(effects.size())
                              .arg(program.size())
                              .arg(program.value(i, QStringLiteral("(none)")), effects.value(i, QStringLiteral("(none)")));
                break;
            }
    }
    undo(env);
    if (!failure.isEmpty()) {
        g_programEffects.remove(key);
        throw std::runtime_error(failure.toStdString());
    }
}

void checkPosted(Env& env, const QString& side)
{
    checkDocument(env, side, g_unposted[env.engineName()].lastCard, false, restorePosted);
}

// ---- the reversal

// The posted state a reversal starts from: the transfer posted by the program (untimed), the card's
// last row then, the header's edit count and the items' stock rows at both ends.
struct Posted {
    qint64 lastCard = 0;
    int editCount = 0;
    QList<QVariantList> stock;
};
QMap<QString, Posted> g_posted;   // per engine

void postForReversal(Env& env)
{
    readUnposted(env);
    const Unposted& u = g_unposted[env.engineName()];
    db::Connection& c = env.db();
    {
        transfers::PostRequest p;
        p.UserID = env.userId;
        db::Transaction t(c);
        if (transfers::sp_Inv_PostTransfer(c, u.record, p).result != transfers::PostResult::Posted) throw std::runtime_error("not posted");
        t.commit();
    }
    Posted posted;
    posted.lastCard = c.value(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) FROM tbInvStockCard")).toLongLong();
    posted.editCount = c.value(QStringLiteral("SELECT EditCount FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), u.record}}).toInt();
    posted.stock = stockRowsOf(env, u.source, u.target);
    g_posted.insert(env.engineName(), posted);
}

// The reversal undone, untimed: its card rows deleted, the stock rows given back their on hand and
// costs, the document posted again.
void restoreReversed(Env& env)
{
    const Unposted& u = g_unposted[env.engineName()];
    const Posted& p = g_posted[env.engineName()];
    db::Connection& c = env.db();
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE SequenceNumber > :last AND RefNum = :n"), {{QStringLiteral("last"), p.lastCard}, {QStringLiteral("n"), u.number}});
    bare::updateRows(env.qt(), QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("OnHand FLOAT8"), QStringLiteral("ADSStock FLOAT8"), QStringLiteral("AverageCost NUMERIC")}, p.stock);
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = 'P', ReversedBy = NULL, ReversedDate = NULL, EditCount = :e WHERE RecordNumber = :r"),
           {{QStringLiteral("e"), p.editCount}, {QStringLiteral("r"), u.record}});
    t.commit();
}

void checkReversed(Env& env, const QString& side)
{
    // After the program's reversal the document is posted again for the floor's; after the
    // floor's it is put back as it was saved, for the next case.
    checkDocument(env, side, g_posted[env.engineName()].lastCard, true, side == QLatin1String("program") ? restoreReversed : restorePosted);
}

// The register: 5,000 open transfers of five lines between locations other than the largest
// (the availability cases read the largest location's open transfers), made once per database.
constexpr int kRegisterTransfers = 5000;
const QString kRegisterMark = QStringLiteral("BENCH-REGISTER");
QSet<QString> g_registerMade;

void ensureRegister(Env& env)
{
    if (g_registerMade.contains(env.engineName())) return;
    db::Connection& c = env.db();
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawHeader WHERE Remarks = :m"), {{QStringLiteral("m"), kRegisterMark}}).toInt() <
        kRegisterTransfers) {
        QStringList locations;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE LocationID <> :l AND COALESCE(Status, '') <> 'I' "
                                                      "ORDER BY LocationID"),
                                       {{QStringLiteral("l"), env.largestLocation}}))
            locations << r.text(QStringLiteral("LocationID"));
        if (locations.size() < 2) throw std::runtime_error("the hospital has too few locations for the register");
        const QStringList& items = itemsOf(env);
        db::Transaction t(c);
        QList<QVariantList> headers, lines;
        const QDateTime when = now();
        const qint64 first = c.nextKey(QStringLiteral("tbInvWithdrawHeader"), QStringLiteral("RecordNumber"));
        for (int n = 0; n < kRegisterTransfers; ++n) {
            const qint64 record = first + n;
            const QString from = locations.at(n % locations.size()), to = locations.at((n + 1 + n / locations.size()) % locations.size());
            headers << QVariantList{record, QStringLiteral("BR-%1").arg(n + 1), when.addSecs(-qint64(n) * 600), from,
                                    to == from ? locations.at((n + 1) % locations.size()) : to, 0, kRegisterMark, 0};
            for (int i = 0; i < 5; ++i)
                lines << QVariantList{record, items.at((n * 5 + i) % items.size()), 1.0 + i, 2.5, QStringLiteral("Y"), 0, 0, 0, 2.5};
        }
        c.insertRows(QStringLiteral("tbInvWithdrawHeader"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("TransNum"), QStringLiteral("TransDate"), QStringLiteral("LocationID"),
                      QStringLiteral("TargetLocationID"), QStringLiteral("CorrectionEntry"), QStringLiteral("Remarks"), QStringLiteral("EditCount")},
                     headers);
        c.insertRows(QStringLiteral("tbInvWithdrawDetails"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"), QStringLiteral("UnitCost"),
                      QStringLiteral("ForRetail"), QStringLiteral("isADS"), QStringLiteral("isTrans"), QStringLiteral("isTransKit"),
                      QStringLiteral("AverageCost")},
                     lines);
        c.exec(QStringLiteral("DELETE FROM tbInvUserLocation WHERE UserID = :u"), {{QStringLiteral("u"), env.userId}});
        c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, LocationID FROM tbInvLocation"),
               {{QStringLiteral("u"), env.userId}});
        t.commit();
    }
    g_registerMade.insert(env.engineName());
}

frmWithdrawHeader& registerWindow(Env& env)
{
    static frmWithdrawHeader* w = nullptr;
    static db::Connection* on = nullptr;
    if (w && on != &env.db()) {
        delete w;
        w = nullptr;
    }
    if (!w) {
        w = new frmWithdrawHeader;
        on = &env.db();
    }
    return *w;
}

const AdditionRegistrar added{ensureRegister};
const AdditionRegistrar stockAdded{ensureTransferStock};

// The posting of a saved 200-line transfer, checked after each side and undone after it.
const Case transferPost{QStringLiteral("TransferPost"), QStringLiteral("a saved 200-line transfer posted from the largest location"),
    [](Env& env) {
        db::Connection& c = env.db();
        transfers::PostRequest p;
        p.UserID = env.userId;
        db::Transaction t(c);
        if (transfers::sp_Inv_PostTransfer(c, g_unposted[env.engineName()].record, p).result != transfers::PostResult::Posted)
            throw std::runtime_error("not posted");
        t.commit();
    },
    [](Env& env) { postBare(env, g_unposted[env.engineName()].record); },
    [](Env& env) { checkPosted(env, QStringLiteral("program")); },
    {},
    [](Env& env) { checkPosted(env, QStringLiteral("bare")); },
    // The transfer saved (once) and the state it is posted from read, before the program's
    // clock: the first run of a process otherwise saved it on its clock, on the connection it
    // then posts on.
    readUnposted};

// One item's room-class prices rebuilt on the program's connection, as the rebuild windows and a
// posting under the socialized-pricing switch do: statements the connection keeps stay prepared.
void rebuildOneItem(Env& env)
{
    db::Connection& c = env.db();
    QString item = env.items.value(0), location = env.largestLocation, record;
    db::Transaction t(c);
    if (!modTools::batchUpdateRoomRatesPrices(c, true, item, location, record)) throw std::runtime_error("the rebuild failed");
    t.commit();
}

// The posting right after a room-class rebuild: both sides with the same setup, untimed (the
// steady case's, then the rebuild), so that each clock holds the posting alone.
Case afterRebuild(Case steady)
{
    steady.name = QStringLiteral("TransferPostAfterRebuild");
    steady.note = QStringLiteral("the same posting right after one item's room-class prices were rebuilt");
    steady.before = [before = steady.before](Env& env) {
        before(env);
        rebuildOneItem(env);
    };
    steady.after = [after = steady.after](Env& env) {
        after(env);
        rebuildOneItem(env);
    };
    return steady;
}

// The reversal of the posted transfer, the posting made untimed before each program side; after
// each side what it wrote is compared and the reversal undone (after the floor's, the posting too).
const Case transferReverse{QStringLiteral("TransferReverse"), QStringLiteral("the posted 200-line transfer reversed"),
    [](Env& env) {
        db::Connection& c = env.db();
        db::Transaction t(c);
        if (!transfers::sp_Inv_ReveresedPostedTransaction(c, g_unposted[env.engineName()].record, env.userId, true))
            throw std::runtime_error("not reversed");
        t.commit();
    },
    [](Env& env) { reverseBare(env, g_unposted[env.engineName()].record); },
    [](Env& env) { checkReversed(env, QStringLiteral("program")); },
    {},
    [](Env& env) { checkReversed(env, QStringLiteral("bare")); },
    postForReversal};

const Registrar moreCases{{
    transferPost,
    firstRun(transferPost, QStringLiteral("TransferPostFirst"),
             QStringLiteral("the same posting as the first work of a program just started (a new connection on each side)")),
    afterRebuild(transferPost),
    transferReverse,
    {QStringLiteral("TransferRegister"), QStringLiteral("the register's list over 5,000 open transfers, shown in its grid"),
     [](Env& env) {
         ensureRegister(env);
         frmWithdrawHeader& w = registerWindow(env);
         w.LoadHeader();
         if (w.grdHeader->Rows() - 1 < kRegisterTransfers) throw std::runtime_error("the register shows too few transfers");
     },
     [](Env& env) {
         ensureRegister(env);
         bare::rows(env.qt(),
                    QStringLiteral("SELECT A.RecordNumber, B.Location, C.Location, A.TransNum, A.TransDate, A.LocationID, C.LocationID, "
                                   "A.TargetLocationID, E.TotalCost, A.EditCount FROM tbInvWithdrawHeader A "
                                   "INNER JOIN tbInvLocation B ON B.LocationID = A.LocationID INNER JOIN tbInvLocation C ON C.LocationID = A.TargetLocationID "
                                   "INNER JOIN (SELECT RecordNumber, SUM(UnitCost * Quantity) AS TotalCost FROM tbInvWithdrawDetails GROUP BY RecordNumber) E "
                                   "ON E.RecordNumber = A.RecordNumber WHERE A.TargetLocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = ?) "
                                   "AND A.Status IS NULL ORDER BY A.TransDate DESC, A.RecordNumber DESC"),
                    {env.userId});
         bare::rows(env.qt(), QStringLiteral("SELECT TransNum FROM tbInvWithdrawHeader ORDER BY TransDate DESC, RecordNumber DESC LIMIT 1"));
     },
     {}},
}};

} // namespace

} // namespace bench
