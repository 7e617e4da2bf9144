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

// Posting: 200 items with enough stock at the largest location for every run to move one.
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
        l.Quantity = 1;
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
    db::Connection& c = env.db();
    Unposted u;
    u.record = transferOf(env);
    const auto h = c.row(QStringLiteral("SELECT TransNum, LocationID, TargetLocationID, EditCount, Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                         {{QStringLiteral("r"), u.record}});
    if (!h || !h->text(QStringLiteral("Status")).trimmed().isEmpty()) throw std::runtime_error("the transfer to post is not open");
    u.number = h->text(QStringLiteral("TransNum")).trimmed();
    u.source = h->text(QStringLiteral("LocationID")).trimmed();
    u.target = h->text(QStringLiteral("TargetLocationID")).trimmed();
    u.editCount = h->integer(QStringLiteral("EditCount"));
    u.lastCard = c.value(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) FROM tbInvStockCard")).toLongLong();
    const db::Dialect& d = c.dialect();
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, ItemID, OnHand, ADSStock, AverageCost FROM tbInvent WHERE LocationID IN (:s, :t) AND %1")
                                       .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("s"), u.source},
                                    {QStringLiteral("t"), u.target},
                                    {QStringLiteral("items"), db::listValue(d, postItemsOf(env))}}))
        u.stock << QVariantList{r.text(QStringLiteral("LocationID")).trimmed(), r.text(QStringLiteral("ItemID")).trimmed(), r.value(QStringLiteral("OnHand")),
                                r.value(QStringLiteral("ADSStock")), r.value(QStringLiteral("AverageCost"))};
    g_unposted.insert(env.engineName(), u);
}

// The posting undone, untimed: its card rows deleted, the stock rows it made deleted, the others
// given back their on hand and costs, the document open again as it was saved.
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
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = NULL, ReleasedBy = NULL, ReleasedDate = NULL, EditCount = :e, TransNum = :n "
                          "WHERE RecordNumber = :r"),
           {{QStringLiteral("e"), u.editCount}, {QStringLiteral("n"), u.number}, {QStringLiteral("r"), u.record}});
    c.exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET PostedCost = NULL, TargetAverageCost = NULL WHERE RecordNumber = :r"), {{QStringLiteral("r"), u.record}});
    t.commit();
}

// A money value in ten-thousandths, rounded half to even.
qint64 halfEven(double tenThousandths)
{
    const double whole = std::floor(tenThousandths), rest = tenThousandths - whole;
    const auto n = qint64(whole);
    return rest > 0.5 || (rest == 0.5 && n % 2 != 0) ? n + 1 : n;
}

QString joinedMarks(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

// The target's average cost on its RT card row, in the card insert's terms (S the target's stock
// row, M the item's master row): the stock row's, which the posting has just blended.
QString targetAverage()
{
    return QStringLiteral("COALESCE(S.AverageCost, M.AverageCost)");
}

// The bare statements of a posting: the header and lines read, the header taken, locations and
// items checked, the items' master and stock rows locked and read in item order, missing target
// rows made, the unit cost kept on the lines, the card rows and the stock rows written set-based.
// The same result as the program's: each card row with the unit cost the goods moved at (the
// source's average, its stock row's, else its master's), the amount, the item type and the
// location's average cost.
void postBare(Env& env, qint64 record)
{
    QSqlDatabase d = env.qt();
    const bool lite = sqlite(env);
    bare::begin(env);
    QSqlQuery& h = bare::prepared(d, QStringLiteral("SELECT RecordNumber, TransNum, TransDate, LocationID, TargetLocationID, Status, IRDocNum, "
                                                    "EditCount FROM tbInvWithdrawHeader WHERE RecordNumber = ?"));
    h.addBindValue(record);
    if (!h.exec() || !h.next()) throw std::runtime_error("no transfer to post");
    const QString number = h.value(1).toString().trimmed(), source = h.value(3).toString().trimmed(), target = h.value(4).toString().trimmed();
    const QString when = h.value(2).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    h.finish();
    QStringList items;
    QList<double> quantities;
    QList<bool> ads;
    QSqlQuery& l = bare::prepared(d, QStringLiteral("SELECT ItemID, Quantity, UnitCost, AverageCost, isADS, isTrans, isTransKit, ExpiryDate, LotNumber "
                                                    "FROM tbInvWithdrawDetails WHERE RecordNumber = ? ORDER BY ItemID"));
    l.addBindValue(record);
    if (!l.exec()) throw std::runtime_error("no lines");
    while (l.next()) {
        items << l.value(0).toString().trimmed();
        quantities << l.value(1).toDouble();
        ads << (l.value(4).toInt() != 0);
        for (int i = 2; i < 9; ++i) (void)l.value(i);
    }
    l.finish();
    const QString clock = lite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
    if (bare::exec(d, QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = 'P', ReleasedBy = ?, ReleasedDate = %1, "
                                     "EditCount = EditCount + 1 WHERE RecordNumber = ? AND Status IS NULL")
                          .arg(clock),
                   {env.userId, record}) != 1)
        throw std::runtime_error("the transfer was taken");
    bare::rows(d, QStringLiteral("SELECT LocationID, Status FROM tbInvLocation WHERE LocationID IN (?, ?)"), {source, target});
    QVariantList itemValues;
    for (const QString& i : items) itemValues << i;
    const QString itemsIn = lite ? QStringLiteral("IN (%1)").arg(joinedMarks(int(items.size()))) : QStringLiteral("= ANY(CAST(? AS VARCHAR[]))");
    const QVariantList itemArgs = lite ? itemValues : QVariantList{bare::arrayOf(items)};
    // The items' master rows read once: their status checked, locked and read in item order.
    QHash<QString, QVariant> masterAverage;
    {
        QSqlQuery& m = bare::prepared(d, QStringLiteral("SELECT ItemID, ItemStatus, ItemName, MarkupIn, MarkupOut, AverageCost FROM tbInvMaster "
                                                        "WHERE ItemID %1 ORDER BY ItemID%2")
                                                 .arg(itemsIn, lite ? QString() : QStringLiteral(" FOR UPDATE")));
        for (const QVariant& v : itemArgs) m.addBindValue(v);
        if (!m.exec()) throw std::runtime_error("no master rows");
        while (m.next()) {
            for (int i = 1; i < 5; ++i) (void)m.value(i);
            masterAverage.insert(m.value(0).toString().trimmed(), m.value(5));
        }
        m.finish();
    }
    // Per end (0 the source, 1 the target) and item: the stock, its average cost and its last count.
    struct Held {
        double onHand = 0;
        QVariant average;
        QDateTime lastCount;
    };
    QHash<QString, Held> held[2];
    {
        QSqlQuery& s = bare::prepared(d, QStringLiteral("SELECT LocationID, ItemID, COALESCE(OnHand, 0), COALESCE(ADSStock, 0), LastInventoryCount, "
                                                        "AverageCost FROM tbInvent WHERE ItemID %1 AND LocationID IN (?, ?) ORDER BY ItemID, LocationID%2")
                                                 .arg(itemsIn, lite ? QString() : QStringLiteral(" FOR UPDATE")));
        for (const QVariant& v : itemArgs) s.addBindValue(v);
        s.addBindValue(source);
        s.addBindValue(target);
        if (!s.exec()) throw std::runtime_error("no stock rows");
        while (s.next()) {
            (void)s.value(3);
            held[s.value(0).toString().trimmed() == source ? 0 : 1].insert(
                s.value(1).toString().trimmed(), Held{s.value(2).toDouble(), s.value(5), db::toDateTime(s.value(4))});
        }
        s.finish();
    }
    // The costs, as the posting works them out from the rows read under the locks: each line moves
    // at the source's average (its stock row's, else its master's); what arrives at the target
    // blends into the target's average as a delivery of that value (the stock row's average, else
    // the master's, over the stock there; onto none, the goods' own unit cost), exact to the
    // ten-thousandth, halves to the even; an ADS line or one dated before the target's last count
    // moves no average.
    const QDateTime moved = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto averageAt = [&](int end, const QString& item) {
        const auto it = held[end].constFind(item);
        return tenThousandths(it != held[end].constEnd() && !it->average.isNull() ? it->average : masterAverage.value(item));
    };
    const auto money = [](qint64 t) { return QString::number(double(t) / 10000.0, 'f', 4); };
    QList<QVariantList> lineCosts, targetAverages;
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        const qint64 unit = averageAt(0, item), before = averageAt(1, item);
        const qint64 value = halfEven(double(unit) * quantities.at(i));
        const auto it = held[1].constFind(item);
        const double onHand = it == held[1].constEnd() ? 0 : it->onHand;
        const bool counted = it != held[1].constEnd() && it->lastCount.isValid() && moved < it->lastCount;
        const qint64 after = ads.at(i) || counted || quantities.at(i) == 0 ? before : movingAverageCost(onHand, before, quantities.at(i), value);
        lineCosts << QVariantList{record, item, money(unit), money(before)};
        if (after != before) targetAverages << QVariantList{target, item, money(after)};
    }
    // Stock rows missing at the target are made from the item master.
    QVariantList missing{target};
    missing << itemArgs << target;
    bare::exec(d, QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ADSStock, ItemStatus, Markup_In, Markup_Out, AverageCost) "
                                 "SELECT ?, M.ItemID, 0, 0, 0, M.MarkupIn, M.MarkupOut, M.AverageCost FROM tbInvMaster M WHERE M.ItemID %1 "
                                 "AND NOT EXISTS (SELECT 1 FROM tbInvent I WHERE I.ItemID = M.ItemID AND I.LocationID = ?)")
                          .arg(itemsIn),
               missing);
    // Each line keeps the unit cost it moves at, which its reversal takes back and both card rows
    // carry, and the target's average before it; the target's stock rows take their new average.
    bare::updateRows(d, QStringLiteral("tbInvWithdrawDetails"), {QStringLiteral("RecordNumber BIGINT"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("PostedCost NUMERIC"), QStringLiteral("TargetAverageCost NUMERIC")}, lineCosts);
    if (!targetAverages.isEmpty())
        bare::updateRows(d, QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
                         {QStringLiteral("AverageCost NUMERIC")}, targetAverages);
    // Set-based: one WD card row at the source and one RT at the target per line, each with its
    // balance from the stock row, the unit cost, the amount and its location's average cost; then
    // both stock rows moved: four statements whatever the lines.
    const QString card = QStringLiteral(
        "INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, TargetLocationID, UserID, "
        "NetCost, Amount, AverageCost, LotNumber, Consumption_Date, isAds) SELECT ?, D.ItemID, ?, '%1', ?, 'P', D.Quantity, "
        "COALESCE(S.OnHand, 0) %2 D.Quantity, ?, ?, D.PostedCost, D.PostedCost * D.Quantity, %3, D.LotNumber, "
        "CASE WHEN D.ExpiryDate <> '1900-01-01' THEN D.ExpiryDate END, COALESCE(D.isADS, 0) "
        "FROM tbInvWithdrawDetails D LEFT JOIN tbInvent S ON S.LocationID = ? AND S.ItemID = D.ItemID%4 WHERE D.RecordNumber = ?");
    bare::exec(d, card.arg(QStringLiteral("WD"), QStringLiteral("-"), QStringLiteral("D.PostedCost"), QString()),
               {source, when, number, target, env.userId, source, record});
    bare::exec(d, card.arg(QStringLiteral("RT"), QStringLiteral("+"), targetAverage(), QStringLiteral(" LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID")),
               {target, when, number, source, env.userId, target, record});
    const QString move = QStringLiteral(
        "UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) %1 (SELECT SUM(D.Quantity) FROM tbInvWithdrawDetails D "
        "WHERE D.RecordNumber = ? AND D.ItemID = tbInvent.ItemID) WHERE LocationID = ? "
        "AND ItemID IN (SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = ?)");
    bare::exec(d, move.arg(QStringLiteral("-")), {record, source, record});
    bare::exec(d, move.arg(QStringLiteral("+")), {record, target, record});
    bare::commit(env);
}

// What a posting wrote, one text a row: its card rows (every column but the row's number), the
// items' stock rows at both ends (those it made among them), the lines' costs and the header.
QStringList postedEffects(Env& env)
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
        {QStringLiteral("SELECT LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, TargetLocationID, UserID, NetCost, "
                        "Amount, AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, RRecordNumber, isAds FROM tbInvStockCard "
                        "WHERE SequenceNumber > ? AND RefNum = ? ORDER BY LocationID, ItemID, SummaryCode"),
         {u.lastCard, u.number}},
        {QStringLiteral("SELECT LocationID, ItemID, OnHand, ADSStock, AverageCost, Markup_In, Markup_Out, ItemStatus, LastInventoryCount FROM tbInvent "
                        "WHERE LocationID IN (?, ?) AND ItemID %1 ORDER BY LocationID, ItemID")
             .arg(itemsIn),
         QVariantList{u.source, u.target} + itemArgs},
        {QStringLiteral("SELECT ItemID, Quantity, UnitCost, AverageCost, PostedCost, TargetAverageCost FROM tbInvWithdrawDetails WHERE RecordNumber = ? ORDER BY ItemID"),
         {u.record}},
        {QStringLiteral("SELECT TransNum, Status, ReleasedBy, EditCount, CASE WHEN ReleasedDate IS NULL THEN 'not released' ELSE 'released' END "
                        "FROM tbInvWithdrawHeader WHERE RecordNumber = ?"),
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

// The check that both sides' postings have the same effects: two card rows a line (out at the
// source, in at the target), each stock row's on hand the balance of its item's latest card row
// (by date, then order of writing), and the floor's effects the program's, row for row (card
// rows, stock rows with those made, costs kept on the lines, header). A posting unlike that
// throws: the case fails and the run exits 1. Then the posting is undone for the next side.
QMap<QString, QStringList> g_programEffects;   // per engine

void checkPosted(Env& env, const QString& side)
{
    if (bare::rehearsing()) return;   // rolled back: nothing was posted
    const QString engine = env.engineName();
    const qint64 record = g_unposted[engine].record;
    const db::Params r{{QStringLiteral("r"), record}};
    const QString cards = QStringLiteral(
        "FROM tbInvStockCard C INNER JOIN tbInvWithdrawHeader H ON H.RecordNumber = :r AND C.RefNum = H.TransNum "
        "AND C.LocationID IN (H.LocationID, H.TargetLocationID) AND C.SummaryCode IN ('WD', 'RT') ");
    const int lines = env.db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), r).toInt();
    const int rows = env.db().value(QStringLiteral("SELECT COUNT(*) ") + cards, r).toInt();
    // Only the stock rows the posting moved, each with its latest card row: a join over every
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
        failure = QStringLiteral("the %1 posting wrote %2 card rows for %3 lines; %4 stock rows are unlike their latest card rows%5")
                      .arg(side)
                      .arg(rows)
                      .arg(lines)
                      .arg(off)
                      .arg(first);
    }
    const QStringList effects = postedEffects(env);
    if (failure.isEmpty() && side == QLatin1String("program")) {
        g_programEffects.insert(engine, effects);
    } else if (failure.isEmpty()) {
        const QStringList program = g_programEffects.take(engine);
        for (qsizetype i = 0; i < std::max(program.size(), effects.size()); ++i)
            if (program.value(i) != effects.value(i)) {
                failure = QStringLiteral("the bare posting differs from the program's (%1 rows read against %2): the program wrote \"%3\", the bare side \"%4\"")
                              .arg(effects.size())
                              .arg(program.size())
                              .arg(program.value(i, QStringLiteral("(none)")), effects.value(i, QStringLiteral("(none)")));
                break;
            }
    }
    restorePosted(env);
    if (!failure.isEmpty()) {
        g_programEffects.remove(engine);
        throw std::runtime_error(failure.toStdString());
    }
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

const Registrar moreCases{{
    transferPost,
    firstRun(transferPost, QStringLiteral("TransferPostFirst"),
             QStringLiteral("the same posting as the first work of a program just started (a new connection on each side)")),
    afterRebuild(transferPost),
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
