// A count and a delivery back-dated before 1,000 later rows of their item: the stock service
// writes the row and rolls the balances after it forward in the same transaction. Against the
// bare statements of the same work: the rows locked and read, the balance at the date, the row
// inserted, the one UPDATE that rolls the later rows, the stock row. Both rolled back.
#include "Bench.h"

#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"

#include <QSet>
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

// The bare side's common part, in its transaction: the master and stock rows locked and read, the
// balance the card holds at the date. Gives OnHand and that balance.
std::pair<double, double> bareRead(Env& env)
{
    QSqlDatabase d = env.qt();
    const QString lock = sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE");
    bare::rows(d, QStringLiteral("SELECT ItemID, ItemName FROM tbInvMaster WHERE ItemID = ?") + lock, {kItem});
    QSqlQuery& s = bare::prepared(d, QStringLiteral("SELECT COALESCE(OnHand, 0), LastInventoryCount FROM tbInvent WHERE LocationID = ? AND ItemID = ?") + lock);
    s.bindValue(0, env.largestLocation);
    s.bindValue(1, kItem);
    if (!s.exec() || !s.next()) throw std::runtime_error("no stock row");
    const double onHand = s.value(0).toDouble();
    s.finish();
    QSqlQuery& b = bare::prepared(d, QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE LocationID = ? AND ItemID = ? AND TransDate <= ? "
                                                    "ORDER BY TransDate DESC, SequenceNumber DESC LIMIT 1"));
    b.bindValue(0, env.largestLocation);
    b.bindValue(1, kItem);
    b.bindValue(2, kBackDated);
    if (!b.exec() || !b.next()) throw std::runtime_error("no balance");
    const double before = b.value(0).toDouble();
    b.finish();
    return {onHand, before};
}

void bareCardRow(Env& env, const char* code, double quantity, double balance)
{
    bare::exec(env.qt(), QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, "
                                        "UserID, isAds) VALUES (?, ?, ?, ?, 'BENCH-BACK', 'P', ?, ?, ?, 0)"),
               {env.largestLocation, kItem, kBackDated, QLatin1String(code), quantity, balance, env.userId});
}

// The one UPDATE that rolls the later rows by what the new row changed at its date.
void bareRoll(Env& env, double change)
{
    bare::exec(env.qt(), QStringLiteral("UPDATE tbInvStockCard SET Balance = Balance + ? WHERE LocationID = ? AND ItemID = ? AND TransDate > ?"),
               {change, env.largestLocation, kItem, kBackDated});
}

const AdditionRegistrar added{ensureRolledItem};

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
         db::Transaction t(env.db());
         stockcard::saveAdjustment(env.db(), a);
         t.rollback();
     },
     [](Env& env) {
         ensureRolledItem(env);
         bare::begin(env);
         const auto [onHand, before] = bareRead(env);
         bare::exec(env.qt(), QStringLiteral("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, "
                                             "CorrectionDate, UserID, Purpose) VALUES (?, ?, 'BENCH-BACK', ?, ?, 4990, 2.5, CURRENT_TIMESTAMP, ?, 'BENCH')"),
                    {env.largestLocation, kItem, kBackDated, onHand, env.userId});
         bareCardRow(env, "AD", 4990, 4990);
         bareRoll(env, 4990 - before);
         bare::exec(env.qt(), QStringLiteral("UPDATE tbInvent SET OnHand = ?, ManualCount = 4990, LastInventoryCount = ? WHERE LocationID = ? AND ItemID = ?"),
                    {onHand + 4990 - before, kBackDated, env.largestLocation, kItem});
         bare::rollback(env);
     },
     {}},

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
         db::Transaction t(env.db());
         stock::move(env.db(), m);
         t.rollback();
     },
     [](Env& env) {
         ensureRolledItem(env);
         bare::begin(env);
         const auto [onHand, before] = bareRead(env);
         bareCardRow(env, "PU", 20, before + 20);
         bareRoll(env, 20);
         bare::exec(env.qt(), QStringLiteral("UPDATE tbInvent SET OnHand = ? WHERE LocationID = ? AND ItemID = ?"),
                    {onHand + 20, env.largestLocation, kItem});
         bare::rollback(env);
     },
     {}},
}};

} // namespace

} // namespace bench
