// A count and a delivery back-dated before 1,000 later rows of their item: the stock service
// writes the row and rolls the balances after it forward in the same transaction. Against the
// bare statements of the same work: the rows locked and read, the balance at the date, the row
// inserted, the one UPDATE that rolls the later rows, the stock row. Each side's transaction is
// held open past its clock, what it wrote is read (the item's whole card with its balances and
// costs, its stock row, the count's adjustment row) and compared with what the other side wrote,
// then rolled back, untimed; a difference fails the case.
#include "Bench.h"

#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// One item of the largest location with an opening count and 1,000 issues of one piece, a day
// apart, made once per database and kept (item code BENCHROLL).
const QString kItem = QStringLiteral("BENCHROLL");
constexpr int kLaterRows = 1000;
const QDateTime kOpening(QDate(2019, 1, 1), QTime(8, 0));
const QDateTime kFirstIssue(QDate(2019, 2, 1), QTime(10, 0));
const QDateTime kBackDated(QDate(2019, 1, 15), QTime(9, 0));   // after the count, before every issue
QSet<QString> g_made;

void ensureRolledItem(Env& env)
{
    if (g_made.contains(env.engineName())) return;
    db::Connection& c = env.db();
    const db::Params key{{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("i"), kItem}};
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i"), key).toInt() < kLaterRows + 1) {
        db::Transaction t(c);
        c.exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE LocationID = :l AND ItemID = :i"), key);
        c.exec(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = :l AND ItemID = :i"), key);
        c.exec(QStringLiteral("DELETE FROM tbInvMaster WHERE ItemID = :i"), {{QStringLiteral("i"), kItem}});
        c.exec(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, AverageCost, ListCost, ItemStatus) "
                              "VALUES (:i, 'BENCH ROLLED ITEM', 'PC', 10, 2.5, 3, 0)"),
               {{QStringLiteral("i"), kItem}});
        c.exec(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ADSStock, ItemStatus, AverageCost) VALUES (:l, :i, 0, 0, 0, 2.5)"),
               key);
        QList<stock::Movement> lines;
        stock::Movement m;
        m.location = env.largestLocation;
        m.item = kItem;
        m.code = QStringLiteral("AD");
        m.quantity = 5000;
        m.date = kOpening;
        m.reference = QStringLiteral("BENCH-ROLL");
        m.user = env.userId;
        lines << m;
        m.code = QStringLiteral("WD");
        m.quantity = 1;
        for (int n = 0; n < kLaterRows; ++n) {
            m.date = kFirstIssue.addDays(n);
            lines << m;
        }
        stock::move(c, lines);
        t.commit();
    }
    g_made.insert(env.engineName());
}

// A date-time as the program's statements bind it (and the card's rows hold it).
QString dateText(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the bare side reads in its transaction.
struct BareRead {
    double onHand = 0;
    double before = 0;        // the card's balance at the back-dated time
    QVariant listCost;        // the master's
    QVariant masterAverage;   // the master's average cost
    QVariant averageCost;     // the count row's unit cost: the location's average, else the master's, else its list cost
};

// The bare side's common part, in its transaction: the master and stock rows locked and read, the
// balance the card holds at the date.
BareRead bareRead(Env& env)
{
    QSqlDatabase d = env.qt();
    const QString lock = sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE");
    BareRead r;
    QSqlQuery& m = bare::prepared(d, QStringLiteral("SELECT ListCost, AverageCost FROM tbInvMaster WHERE ItemID = ?") + lock);
    m.bindValue(0, kItem);
    if (!m.exec() || !m.next()) throw std::runtime_error("no master row");
    r.listCost = m.value(0);
    r.masterAverage = m.value(1);
    m.finish();
    QSqlQuery& s = bare::prepared(d, QStringLiteral("SELECT COALESCE(OnHand, 0), AverageCost FROM tbInvent WHERE LocationID = ? AND ItemID = ?") + lock);
    s.bindValue(0, env.largestLocation);
    s.bindValue(1, kItem);
    if (!s.exec() || !s.next()) throw std::runtime_error("no stock row");
    r.onHand = s.value(0).toDouble();
    r.averageCost = s.value(1);
    s.finish();
    if (r.averageCost.isNull() || r.averageCost.toDouble() == 0) r.averageCost = r.masterAverage;
    if (r.averageCost.isNull() || r.averageCost.toDouble() == 0) r.averageCost = r.listCost;
    QSqlQuery& b = bare::prepared(d, QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE LocationID = ? AND ItemID = ? AND TransDate <= ? "
                                                    "ORDER BY TransDate DESC, SequenceNumber DESC LIMIT 1"));
    b.bindValue(0, env.largestLocation);
    b.bindValue(1, kItem);
    b.bindValue(2, dateText(kBackDated));
    if (!b.exec() || !b.next()) throw std::runtime_error("no balance");
    r.before = b.value(0).toDouble();
    b.finish();
    return r;
}

void bareCardRow(Env& env, const char* code, double quantity, double balance, const QVariant& averageCost = {},
                 const QVariant& listCost = {})
{
    bare::exec(env.qt(), QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, "
                                        "UserID, AverageCost, ListCost, isAds) VALUES (?, ?, ?, ?, 'BENCH-BACK', 'P', ?, ?, ?, ?, ?, 0)"),
               {env.largestLocation, kItem, dateText(kBackDated), QLatin1String(code), quantity, balance, env.userId,
                averageCost.isValid() ? averageCost : QVariant(QMetaType(QMetaType::Double)),
                listCost.isValid() ? listCost : QVariant(QMetaType(QMetaType::Double))});
}

// The one UPDATE that rolls the later rows by what the new row changed at its date.
void bareRoll(Env& env, double change)
{
    bare::exec(env.qt(), QStringLiteral("UPDATE tbInvStockCard SET Balance = Balance + ? WHERE LocationID = ? AND ItemID = ? AND TransDate > ?"),
               {change, env.largestLocation, kItem, dateText(kBackDated)});
}

// ---- each side's effects, compared

// What a side wrote, one text a row: the item's card in card order (every column but the row's
// number), its stock row and the back-dated adjustment rows (but the clock's correction date).
// Numbers to six decimals.
QStringList rollEffects(Env& env)
{
    QSqlDatabase d = env.qt();
    const QString key = QStringLiteral("WHERE LocationID = ? AND ItemID = ?");
    const QStringList reads = {
        QStringLiteral("SELECT TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, TargetLocationID, UserID, NetCost, Amount, "
                       "AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, RRecordNumber, isAds FROM tbInvStockCard %1 "
                       "ORDER BY TransDate, SequenceNumber"),
        QStringLiteral("SELECT OnHand, ADSStock, ManualCount, LastInventoryCount, ExpiryDate, AverageCost FROM tbInvent %1"),
        QStringLiteral("SELECT TransNum, TransDate, OldBalance, NewBalance, AverageCost, UserID, ExpiryDate, Purpose FROM tbInvAdjustment %1 "
                       "AND TransNum = 'BENCH-BACK' ORDER BY TransDate")};
    QStringList out;
    for (const QString& read : reads) {
        QSqlQuery q(d);
        q.setForwardOnly(true);
        q.prepare(read.arg(key));
        q.bindValue(0, env.largestLocation);
        q.bindValue(1, kItem);
        if (!q.exec()) throw std::runtime_error("the effects were not read");
        while (q.next()) out << bare::effectsRow(q);
    }
    return out;
}

QMap<QString, QStringList> g_rollEffects;   // by case, engine and side
std::unique_ptr<db::Transaction> g_rollHeld;

// Reads what the side wrote, rolls the side back and compares it with the other side's last run
// (both start from the same state): a difference throws, so the case fails and the run exits 1.
void checkRoll(Env& env, const QString& name, bool program)
{
    const QString engine = env.engineName();
    const QString at = name + QLatin1Char(' ') + engine;
    QStringList effects;
    try {
        effects = rollEffects(env);
    } catch (...) {
        if (program) g_rollHeld.reset();
        else bare::rollback(env);
        throw;
    }
    if (program) g_rollHeld->rollback(), g_rollHeld.reset();
    else bare::rollback(env);
    g_rollEffects[at + (program ? QStringLiteral(" program") : QStringLiteral(" bare"))] = effects;
    const QStringList other = g_rollEffects.value(at + (program ? QStringLiteral(" bare") : QStringLiteral(" program")));
    if (other.isEmpty()) return;
    const QStringList& p = program ? effects : other;
    const QStringList& b = program ? other : effects;
    for (qsizetype i = 0; i < std::max(p.size(), b.size()); ++i)
        if (p.value(i) != b.value(i)) {
            g_rollEffects.remove(at + QStringLiteral(" program"));
            g_rollEffects.remove(at + QStringLiteral(" bare"));
            throw std::runtime_error(QStringLiteral("the sides differ: the program wrote \"%1\", the bare side \"%2\"")
                                         .arg(p.value(i, QStringLiteral("(none)")), b.value(i, QStringLiteral("(none)")))
                                         .toStdString());
        }
}

const AdditionRegistrar added{ensureRolledItem};

// Why a back-dated row's ratio is no measure: two milliseconds, nine tenths of them the roll of the
// later rows on both sides, whose exact sums are the program's.
QString rollReason(const QString& what, const QString& instructions)
{
    return QStringLiteral("a back-dated %1 saved at a click, one to three milliseconds on SQLite and some 20 to 60 on PostgreSQL; "
                          "on SQLite %2 (1.2x), nine tenths of either side the UPDATE that rolls the 1,000 later rows: the "
                          "program keeps each balance an exact sum to six decimals (7.3 M against the floor's plain sum, 6.6 M, "
                          "the same balances for these whole quantities), and reads the item's rows under the stock service's "
                          "lock and the card's place at the date; a single run of two milliseconds on a shared machine spreads "
                          "by more than that")
        .arg(what, instructions);
}

const Registrar cases{{
    {QStringLiteral("StockCountBackdated"), QStringLiteral("a count dated before 1,000 later rows of its item, rolled back"),
     [](Env& env) {
         ensureRolledItem(env);
         stockcard::Adjustment a;
         a.location = env.largestLocation;
         a.item = kItem;
         a.count = 4990;
         a.date = kBackDated;
         a.document = QStringLiteral("BENCH-BACK");
         a.justification = QStringLiteral("BENCH");
         a.user = env.userId;
         auto t = std::make_unique<db::Transaction>(env.db());
         stockcard::saveAdjustment(env.db(), a);
         g_rollHeld = std::move(t);
     },
     [](Env& env) {
         ensureRolledItem(env);
         bare::begin(env);
         try {
             const BareRead r = bareRead(env);
             bare::exec(env.qt(), QStringLiteral("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, "
                                                 "CorrectionDate, UserID, Purpose) VALUES (?, ?, 'BENCH-BACK', ?, ?, 4990, ?, CURRENT_TIMESTAMP, ?, 'BENCH')"),
                        {env.largestLocation, kItem, dateText(kBackDated), r.onHand, r.masterAverage, env.userId});
             bareCardRow(env, "AD", 4990, 4990, r.averageCost, r.listCost);
             bareRoll(env, 4990 - r.before);
             bare::exec(env.qt(), QStringLiteral("UPDATE tbInvent SET OnHand = ?, ManualCount = 4990, LastInventoryCount = ?, ExpiryDate = NULL "
                                                 "WHERE LocationID = ? AND ItemID = ?"),
                        {r.onHand + 4990 - r.before, dateText(kBackDated), env.largestLocation, kItem});
         } catch (...) {
             bare::rollback(env);
             throw;
         }
     },
     [](Env& env) { checkRoll(env, QStringLiteral("StockCountBackdated"), true); },
     rollReason(QStringLiteral("count"), QStringLiteral("8.3 M instructions against 7.0 M")),
     [](Env& env) { checkRoll(env, QStringLiteral("StockCountBackdated"), false); }},

    {QStringLiteral("StockReceiptBackdated"), QStringLiteral("a delivery dated before 1,000 later rows of its item, rolled back"),
     [](Env& env) {
         ensureRolledItem(env);
         stock::Movement m;
         m.location = env.largestLocation;
         m.item = kItem;
         m.code = QStringLiteral("PU");
         m.quantity = 20;
         m.date = kBackDated;
         m.reference = QStringLiteral("BENCH-BACK");
         m.user = env.userId;
         auto t = std::make_unique<db::Transaction>(env.db());
         stock::move(env.db(), m);
         g_rollHeld = std::move(t);
     },
     [](Env& env) {
         ensureRolledItem(env);
         bare::begin(env);
         try {
             const BareRead r = bareRead(env);
             bareCardRow(env, "PU", 20, r.before + 20);
             bareRoll(env, 20);
             bare::exec(env.qt(), QStringLiteral("UPDATE tbInvent SET OnHand = ? WHERE LocationID = ? AND ItemID = ?"),
                        {r.onHand + 20, env.largestLocation, kItem});
         } catch (...) {
             bare::rollback(env);
             throw;
         }
     },
     [](Env& env) { checkRoll(env, QStringLiteral("StockReceiptBackdated"), true); },
     rollReason(QStringLiteral("delivery"), QStringLiteral("8.1 M instructions against 6.9 M")),
     [](Env& env) { checkRoll(env, QStringLiteral("StockReceiptBackdated"), false); }},
}};

} // namespace

} // namespace bench
