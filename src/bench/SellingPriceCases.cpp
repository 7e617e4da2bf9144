// Selling prices: the batch update's proposal computed and loaded at the largest location, the
// posting of a proposal with every row marked 'Y', the room-rate save repricing every room-class
// price, the CSR range save with its rebuild and the price-list fill, each against the bare
// statements of the same work. Every run (program and bare) works in a transaction it rolls back,
// so the prices, logs and work tables stay as they were; the posting's proposal is made once (by
// its first run, under a key of the bench's own) and kept for the next runs.
#include "Bench.h"

#include "pricing/BatchPriceUpdate.h"
#include "pricing/PricingRules.h"
#include "server/procs/pricing/RoomRateRebuild.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "startup/RoomRates.h"
#include "startup/modInventory.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace bench {

namespace {

using sellingprice::Family;
using sellingprice::Side;

// Picks the SQL dialect wherever the two engines part: the casts, the clock, the row lock and the
// NUMERIC arithmetic below. Anything that isn't SQLite gets the PostgreSQL wording.
bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// Work-table rows are told apart by SessionKey, so each kind of run needs its own. The rows under
// the compute and list keys vanish with the rollback, while the proposal under the posting key is
// committed by postedRows and must not be touched by the other cases.
const QString kComputeKey = QStringLiteral("BENCH-SELLING-PRICES-COMPUTE");
const QString kPostKey = QStringLiteral("BENCH-SELLING-PRICES-POST");
const QString kListKey = QStringLiteral("BENCH-SELLING-PRICES-LIST");

// Holds one positional placeholder for a select list, where the cast tells PostgreSQL the
// parameter's type. The text is spliced in ahead of the WHERE clause, so the user must be bound
// before the values of that clause.
QString typedUser(const Env& env) { return sqlite(env) ? QStringLiteral("?") : QStringLiteral("CAST(? AS VARCHAR(20))"); }
// SQL text, not a value: the database's own clock fills the column, in local time and whole
// seconds on both engines.
QString now(const Env& env) { return sqlite(env) ? QStringLiteral("datetime('now', 'localtime')") : QStringLiteral("LOCALTIMESTAMP(0)"); }

// ---------------------------------------------------------------- the proposal

const QStringList kProposalColumns = {QStringLiteral("SessionKey VARCHAR"), QStringLiteral("PriceKind VARCHAR"), QStringLiteral("LocationID VARCHAR"),
                                      QStringLiteral("ItemID VARCHAR"), QStringLiteral("UpdateMark VARCHAR"), QStringLiteral("ItemName VARCHAR"),
                                      QStringLiteral("ListCost FLOAT8"), QStringLiteral("Packing INTEGER"), QStringLiteral("AverageCost NUMERIC"),
                                      QStringLiteral("Markup FLOAT8"), QStringLiteral("OldPrice NUMERIC"), QStringLiteral("NewPrice NUMERIC"),
                                      QStringLiteral("CurrentPrice NUMERIC"), QStringLiteral("Location VARCHAR"), QStringLiteral("ExcludeCode VARCHAR"),
                                      QStringLiteral("VAT FLOAT8"), QStringLiteral("SupplyFormula VARCHAR")};

// The out-patient proposal of the largest location by hand: the stock rows read, priced by the
// program's rules, the changed ones written, the proposal read back as the window shows it.
void bareCompute(Env& env)
{
    QSqlDatabase d = env.qt();
    // Taken before the transaction opens, so the reading of the rules is not mixed with the stock
    // read that follows.
    const sellingprice::Rules rules = pricing::currentRules();
    // The rules' prices ask for switches. Asked on this connection while its rows are stepped, a
    // switch's statement would end the read on PostgreSQL (the rest of its rows lost): the switches
    // are read once, before the read, as the program's computation reads them once.
    const modInventory::SwitchReadScope switches;
    switches.readNow();
    bare::begin(env);
    // The loop below fetches these columns by position (3 is the list cost, 5 the average cost, 6
    // the mark-up, 7 the present price, 8 its status), so a column added anywhere but at the end
    // shifts the numbers there. An item status of NULL counts like 0.
    QSqlQuery& read = bare::prepared(d, QStringLiteral(
        "SELECT A.ItemID, M.ItemName, M.ItemDesc, M.ListCost, M.Packing, M.AverageCost, A.Markup_Out, A.SellingPriceOut, "
        "A.PriceStatusOut, L.Location, L.UseListCost, L.ExcludePriceUpdate, M.ExcludeInAutoMarkup, M.VAT "
        "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)"));
    read.bindValue(0, env.largestLocation);
    if (!read.exec()) throw std::runtime_error("no stock rows");
    // The priced rows are gathered in memory and written only after the read is finished, so that
    // no insert runs on the connection while its rows are still being stepped.
    QList<QVariantList> rows;
    while (read.next()) {
        const double listCost = read.value(3).toDouble();
        const QVariant averageValue = read.value(5);
        const double average = averageValue.toDouble();
        // A NULL packing reads as 0 too. Both become 1, which keeps the division below defined,
        // and the 1 is also what the proposal stores.
        int packing = read.value(4).toInt();
        if (packing == 0) packing = 1;
        const bool usesListCost = read.value(10).toInt() != 0;
        double cost = 0;
        // The location's own flag wins over the rules and takes the list cost undivided. Otherwise
        // the rules choose: with a list cost of 240 and a packing of 12, the cost is 240 if
        // CanConvert is set and 20 if not. Only the last way uses the average cost, and there an
        // item whose average is 0 or NULL is left out of the proposal altogether.
        if (usesListCost) cost = listCost;
        else if (rules.ListCost) cost = rules.CanConvert ? listCost : listCost / packing;
        else if (average == 0) continue;
        else cost = average;
        // The value is kept beside its number: a NULL mark-up counts as 0 in the price and in the
        // exclusion code, yet is still written to the proposal as NULL.
        const QVariant markupValue = read.value(6);
        const double markup = markupValue.toDouble();
        // The two false arguments ask for the out-patient, non-HMO price. Turning the result into
        // Currency lets the next test compare two amounts of the same type instead of raw doubles.
        const Currency price = Currency::fromDouble(rules.price(cost, packing, markup, false, false));
        const QVariant old = read.value(7);
        // An item drops out only if it has a price, that price equals the new one and its status
        // isn't 'N'. With 12.50 stored and 12.50 computed it is skipped, but a status of 'N' keeps
        // it in, and an item with no price at all stays in whatever the result.
        if (!old.isNull() && Currency::fromVariant(old) == price && read.value(8).toString().trimmed() != QLatin1String("N")) continue;
        // Either the location's flag or the item's own is enough to count as excluded.
        const bool excluded = read.value(11).toInt() != 0 || read.value(12).toInt() != 0;
        // Code 1 means excluded and without mark-up, 2 only excluded, 3 only without mark-up. An
        // item with any code still enters the proposal, but marked 'N' instead of 'Y'; so an item
        // of an ordinary location with mark-up 0 gets code 3 and 'N'.
        const QString code = excluded && markup == 0 ? QStringLiteral("1") : excluded ? QStringLiteral("2") : markup == 0 ? QStringLiteral("3") : QString();
        // The 17 values stand in the order of kProposalColumns and must be changed together with
        // it. The present price goes in twice, as OldPrice and as CurrentPrice.
        rows << QVariantList{kComputeKey, QStringLiteral("O"), env.largestLocation, read.value(0), code.isEmpty() ? QStringLiteral("Y") : QStringLiteral("N"),
                             (read.value(1).toString().trimmed() + QLatin1Char(' ') + read.value(2).toString().trimmed()).trimmed(), read.value(3), packing,
                             averageValue, markupValue, old, price.toString(), read.value(7), read.value(9), code, read.value(13),
                             usesListCost ? QStringLiteral("Y") : QStringLiteral("N")};
    }
    read.finish();
    // Clears what may stand under this key and kind, so the rows read back are this run's alone.
    bare::exec(d, QStringLiteral("DELETE FROM tbInvRptPriceIncrease WHERE SessionKey = ? AND PriceKind = 'O'"), {kComputeKey});
    bare::insertRows(d, QStringLiteral("tbInvRptPriceIncrease"), kProposalColumns, rows);
    bare::rows(d, QStringLiteral("SELECT UpdateMark, ItemID, ItemName, ListCost, Packing, AverageCost, Markup, OldPrice, NewPrice, CurrentPrice, "
                                 "Location, LocationID, ExcludeCode, VAT, SupplyFormula FROM tbInvRptPriceIncrease "
                                 "WHERE SessionKey = ? AND PriceKind = 'O' AND LocationID = ? ORDER BY ItemName, ItemID"),
               {kComputeKey, env.largestLocation});
    bare::rollback(env);
}

// The posting's proposal (out-patient prices at the largest location, every one a per cent above
// the program's rules, so every priced row is in it) and its rows, all marked 'Y'.
QList<sellingprice::OutboxRow> g_marked[2];

// Looks in three places in turn: the list kept in memory for the engine, the proposal an earlier
// run of the bench left in the table, and last a fresh computation that is committed. Callers must
// ask for it before they open the transaction they roll back; otherwise a fresh proposal would be
// undone while the list in memory still named its rows.
const QList<sellingprice::OutboxRow>& postedRows(Env& env)
{
    // A reference into the cache, so the appends at the end fill the slot for this engine and
    // later calls return at once.
    QList<sellingprice::OutboxRow>& marked = g_marked[sqlite(env) ? 0 : 1];
    if (!marked.isEmpty()) return marked;
    db::Connection& c = env.db();
    const db::Params key{{QStringLiteral("k"), kPostKey}, {QStringLiteral("l"), env.largestLocation}};
    const QString select = QStringLiteral("SELECT LocationID, ItemID FROM tbInvRptPriceIncrease WHERE SessionKey = :k AND PriceKind = 'O' "
                                          "AND LocationID = :l ORDER BY ItemID");
    db::Rows rows = c.rows(select, key);
    if (rows.isEmpty()) {
        sellingprice::Rules rules = pricing::currentRules();
        // The original function is copied out first because the replacement has to call it. The
        // new one passes the mark-up plus 1, so an item at 20 is priced as if at 21 and its price
        // differs from the one a plain computation gives.
        const auto base = rules.price;
        rules.price = [base](double cost, int packing, double markup, bool in, bool hmo) { return base(cost, packing, markup + 1, in, hmo); };
        const modInventory::SwitchReadScope switches;
        // The switches are read ahead of the computation for the same reason as in bareCompute:
        // the price function asks for them.
        switches.readNow();
        db::Transaction t(c);
        sp_Inv_ComputeSellingPrice(c, env.largestLocation, Side::Out, kPostKey, rules);
        // Committed on purpose, unlike the other work here: both sides' postings and later runs
        // join to these rows.
        t.commit();
        rows = c.rows(select, key);
    }
    // The mark stored in the proposal isn't consulted. Rows the computation itself would hold back
    // are posted as 'Y' as well, which gives both sides the same full load.
    for (const db::Row& r : rows) marked.append({r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID")), QStringLiteral("Y")});
    // An empty result stops the case, since a posting of no rows would measure nothing.
    if (marked.isEmpty()) throw std::runtime_error("the largest location has nothing to price");
    return marked;
}

// Posts in the order the data needs: outbox filled, stock rows locked, history written from the
// old prices, prices updated, log line added. The optional callback runs last, while the writes
// can still be seen.
void barePost(Env& env, const std::function<void()>& inspect = {})
{
    QSqlDatabase d = env.qt();
    // Fetched before the transaction begins, so that a proposal made on the first call outlives
    // the rollback below.
    const QList<sellingprice::OutboxRow>& marked = postedRows(env);
    bare::begin(env);
    // The later statements pick their rows by this key alone, so leftovers under it would be
    // posted along with the new ones.
    bare::exec(d, QStringLiteral("DELETE FROM tbInvUpdatePrice WHERE SessionKey = ?"), {kPostKey});
    QList<QVariantList> outbox;
    outbox.reserve(marked.size());
    for (const sellingprice::OutboxRow& r : marked) outbox << QVariantList{kPostKey, r.LocationID, r.ItemID, r.UpdateType};
    bare::insertRows(d, QStringLiteral("tbInvUpdatePrice"),
                     {QStringLiteral("SessionKey VARCHAR"), QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR"),
                      QStringLiteral("UpdateType VARCHAR")},
                     outbox);
    // Shared by the locking read and the history insert, so both see the same rows under the
    // aliases U, P and A. The joins are inner: an outbox row without its proposal or stock row
    // simply falls out.
    const QString join = QStringLiteral("FROM tbInvUpdatePrice U JOIN tbInvRptPriceIncrease P ON P.SessionKey = U.SessionKey AND P.PriceKind = 'O' "
                                        "AND P.LocationID = U.LocationID AND P.ItemID = U.ItemID "
                                        "JOIN tbInvent A ON A.LocationID = U.LocationID AND A.ItemID = U.ItemID ");
    // The stock rows locked in item order, each said changed or not.
    bare::rows(d, QStringLiteral("SELECT A.ItemID, A.LocationID, CASE WHEN COALESCE(A.SellingPriceOut, 0) = COALESCE(P.OldPrice, 0) THEN 0 ELSE 1 END ") +
                      join + QStringLiteral("WHERE U.SessionKey = ? ORDER BY A.ItemID, A.LocationID") +
                      (sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE OF A")),
               {kPostKey});
    // Must come before the price update, because it takes the old price from the stock row itself.
    // Run afterwards, it would find the new price there, and the comparison with OldPrice would
    // drop every row whose price had changed. The in-patient price is written as both old and new,
    // since an out-patient posting leaves it alone.
    bare::exec(d, QStringLiteral("INSERT INTO tbInvChangePrice (LocationID, ItemID, PriceType, ListCost, Packing, AverageCost, Markup_In, Markup_Out, "
                                 "OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut, Source, UserID, TransDate) "
                                 "SELECT A.LocationID, A.ItemID, 'O', P.ListCost, P.Packing, P.AverageCost, A.Markup_In, A.Markup_Out, "
                                 "A.SellingPriceIn, A.SellingPriceOut, A.SellingPriceIn, P.NewPrice, 'B', %1, %2 ")
                      .arg(typedUser(env), now(env)) +
                      join + QStringLiteral("WHERE U.SessionKey = ? AND U.UpdateType = 'Y' AND COALESCE(A.SellingPriceOut, 0) = COALESCE(P.OldPrice, 0)"),
               {env.userId, kPostKey});
    // A price is replaced only if it is still the one the proposal was computed from. With
    // OldPrice 10, a stock row at 10 takes the new price, while one that has since moved to 11
    // keeps its 11. NULL and 0 count as equal in this test. The row's status is cleared in the
    // same step. The condition must stay the same as in the history insert, or prices and history
    // would disagree.
    bare::exec(d, QStringLiteral("UPDATE tbInvent SET SellingPriceOut = P.NewPrice, PriceStatusOut = NULL FROM tbInvUpdatePrice U "
                                 "JOIN tbInvRptPriceIncrease P ON P.SessionKey = U.SessionKey AND P.PriceKind = 'O' AND P.LocationID = U.LocationID "
                                 "AND P.ItemID = U.ItemID WHERE U.SessionKey = ? AND U.UpdateType = 'Y' AND tbInvent.LocationID = U.LocationID "
                                 "AND tbInvent.ItemID = U.ItemID AND COALESCE(tbInvent.SellingPriceOut, 0) = COALESCE(P.OldPrice, 0)"),
               {kPostKey});
    // The wording repeats the text programPost hands over, because postEffects reads LogText back
    // and the two sides are compared on it.
    bare::exec(d, QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (?, 'Inventory', ?, %1)").arg(now(env)),
               {env.userId, QStringLiteral("Updated the out-patient selling prices of the bench's location")});
    if (inspect) inspect();
    bare::rollback(env);
}

// Runs the program's posting inside an outer transaction, so that whatever it commits is still
// undone at the end. The callback sits between the two, as in barePost.
void programPost(Env& env, const std::function<void()>& inspect = {})
{
    const QList<sellingprice::OutboxRow>& marked = postedRows(env);
    db::Connection& c = env.db();
    db::Transaction outer(c);
    (void)pricing::post(c, Family::Regular, Side::Out, env.userId, kPostKey, marked,
                        QStringLiteral("Updated the out-patient selling prices of the bench's location"));
    if (inspect) inspect();
    outer.rollback();
}

// What a posting wrote, read before it is rolled back: the outbox by mark, the location's
// out-patient prices and statuses, the price history rows and the user-log lines written since
// the keys given. Figures, compared with a relative tolerance (sums in another row order).
QList<QVariant> postEffects(Env& env, qint64 lastChange, qint64 lastLog)
{
    // The answers of all the queries go into one flat list that is later compared position by
    // position, so both sides have to be read by the same statements in the same order.
    QSqlDatabase d = env.qt();
    QList<QVariant> out;
    // Appends every column of every row. A statement that fails throws with the driver's message,
    // so a failed read can't pass for an empty result.
    const auto read = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(d);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString());
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
    };
    // One pair of mark and count for each mark in the outbox. A mark that only one side produced
    // makes the lists differ in length, which sameEffects reports straight away.
    read(QStringLiteral("SELECT UpdateType, COUNT(*) FROM tbInvUpdatePrice WHERE SessionKey = ? GROUP BY UpdateType ORDER BY UpdateType"), {kPostKey});
    read(QStringLiteral("SELECT COUNT(*), SUM(SellingPriceOut), SUM(SellingPriceIn), SUM(CASE WHEN PriceStatusOut IS NULL THEN 0 ELSE 1 END) "
                        "FROM tbInvent WHERE LocationID = ?"),
         {env.largestLocation});
    // For the text columns the smallest and largest values stand in for the whole set: if all rows
    // agree the two are equal, and one stray value shows up in either. The times differ from run
    // to run, so they are only counted, which still reveals a missing one.
    read(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ItemID), SUM(NewPriceOut), SUM(OldPriceOut), SUM(NewPriceIn), SUM(OldPriceIn), "
                        "SUM(ListCost), SUM(Packing), SUM(AverageCost), SUM(Markup_In), SUM(Markup_Out), MIN(LocationID), MAX(LocationID), "
                        "MIN(PriceType), MAX(PriceType), MIN(Source), MAX(Source), MIN(UserID), MAX(UserID), COUNT(TransDate) "
                        "FROM tbInvChangePrice WHERE ChangeID > ?"),
         {lastChange});
    // LogDate is left out for the same reason: two runs never share a clock reading by rule.
    read(QStringLiteral("SELECT UserID, ModuleName, LogText FROM tbInvUserLog WHERE LogID > ? ORDER BY LogID"), {lastLog});
    return out;
}

bool sameEffects(const QList<QVariant>& a, const QList<QVariant>& b)
{
    // Lists of different length can't be matched by position, and this also keeps the index below
    // within both.
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        // Values are compared as numbers only if both convert. Anything else, such as a location
        // or a user that isn't numeric, must match as text exactly.
        bool numeric = false, other = false;
        const double x = a[i].toDouble(&numeric), y = b[i].toDouble(&other);
        if (numeric && other) {
            // The tolerance grows with the figure: a sum of 2,000,000 may differ by 0.002, while
            // figures below 1 may differ by 0.000000001. Adding doubles in another row order can
            // change the last digits, and that must not count as a difference.
            if (std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(x))) return false;
        } else if (a[i].toString() != b[i].toString()) {
            return false;
        }
    }
    return true;
}

// Both sides' postings write the same rows: checked once per engine, untimed, by a posting of
// each side run again and read before its rollback; a difference throws, so the case fails and
// the run exits 1.
void checkPostEffects(Env& env, bool program)
{
    // Slot 0 holds the program's effects and slot 1 the bare side's, each by engine name. They
    // last for the whole run of the bench, which is what lets one side's check find the other's
    // result.
    static QMap<QString, QList<QVariant>> seen[2];
    static QMap<QString, bool> compared;
    QList<QVariant>& mine = seen[program ? 0 : 1][env.engineName()];
    // A filled list means this side was already read on this engine, so later calls cost nothing.
    if (!mine.isEmpty()) return;
    // The highest keys are noted before the posting, so that postEffects can pick out the rows
    // written after them from the history and log already there.
    const qint64 lastChange = env.db().value(QStringLiteral("SELECT COALESCE(MAX(ChangeID), 0) FROM tbInvChangePrice")).toLongLong();
    const qint64 lastLog = env.db().value(QStringLiteral("SELECT COALESCE(MAX(LogID), 0) FROM tbInvUserLog")).toLongLong();
    // Stores the effects while the posting's transaction is still open; after the rollback there
    // would be nothing left to read.
    const auto inspect = [&] { mine = postEffects(env, lastChange, lastLog); };
    if (program) programPost(env, inspect);
    else barePost(env, inspect);
    const QList<QVariant>& theirs = seen[program ? 1 : 0][env.engineName()];
    // Whichever side is checked first finds the other's list empty and leaves; the second one does
    // the comparing. It works in either order, and not at all if only one side is run.
    if (theirs.isEmpty() || compared.value(env.engineName())) return;
    compared[env.engineName()] = true;
    if (!sameEffects(seen[0][env.engineName()], seen[1][env.engineName()])) {
        const auto text = [](const QList<QVariant>& v) {
            QStringList t;
            for (const QVariant& x : v) t << x.toString();
            return t.join(QLatin1Char(' '));
        };
        throw std::runtime_error(QStringLiteral("the sides' postings differ: the program wrote \"%1\", the bare side \"%2\"")
                                     .arg(text(seen[0][env.engineName()]), text(seen[1][env.engineName()]))
                                     .toStdString());
    }
}

// ---------------------------------------------------------------- room classes and cost ranges

bool hmoRates() { return modInventory::gclsSwitches.enableSocializePricingHMORates(); }

// Every room class a point above its mark-ups, saved over the mark-ups as read.
QList<RoomRate> raisedRoomRates(Env& env)
{
    // Each entry carries the raised mark-ups first and then those just read: a class at 15 gives
    // 16 with 15 beside it. As the save is rolled back, the next run starts from 15 again and does
    // not climb.
    QList<RoomRate> rates;
    for (const db::Row& r : sp_Inv_LoadRoomClasses(env.db()))
        rates.append({r.text(QStringLiteral("RoomClassID")), r.number(QStringLiteral("RoomRateMarkUp")) + 1,
                      r.number(QStringLiteral("HMORoomRateMarkUp")) + 1, r.value(QStringLiteral("RoomRateMarkUp")),
                      r.value(QStringLiteral("HMORoomRateMarkUp"))});
    // Without room classes there would be nothing to save and nothing to price, so the case fails
    // instead of reporting a time.
    if (rates.isEmpty()) throw std::runtime_error("the hospital has no room classes");
    return rates;
}

// The rebuild's statements as the bare run writes them: the side's rows deleted, the new prices
// inserted, the change log written from the rows just stored.
void bareRebuild(Env& env, bool pharmacy)
{
    QSqlDatabase d = env.qt();
    const QString user = env.userId;
    const QString excluded = QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE COALESCE(ExcludePriceUpdate, 0) <> 0");
    // On PostgreSQL one floating-point factor turns the whole product into floating point. Casting
    // each such column keeps the price in decimal arithmetic up to the rounding function. SQLite
    // takes the column as it is.
    const auto exact = [&](const QString& column) { return sqlite(env) ? column : QStringLiteral("CAST(%1 AS NUMERIC)").arg(column); };
    // One setting decides for the whole rebuild here, whereas bareCompute looks at the location's
    // flag first.
    const QString cost = modInventory::isListCost ? exact(QStringLiteral("B.ListCost")) : QStringLiteral("B.AverageCost");
    // The CSR side is always priced by cost range, the pharmacy side only when its switch is on.
    // Otherwise it falls to the second branch, with one mark-up per room class.
    const bool ranges = !pharmacy || modInventory::gclsSwitches.PriceTablePharmacyRange();
    if (ranges) {
        // Describes the rows this side owns: locations that are not excluded and belong to the
        // side, and items open to automatic mark-up. The delete and the change log both use it,
        // and the insert repeats the same limits in its own WHERE; they have to be altered
        // together, or rows would be left behind or logged wrongly.
        const QString side = QStringLiteral("LocationID NOT IN (SELECT LocationID FROM tbInvLocation WHERE COALESCE(ExcludePriceUpdate, 0) <> 0 "
                                            "OR COALESCE(isPharmaPrice, 0) <> %1) AND ItemID NOT IN (SELECT ItemID FROM tbInvMaster "
                                            "WHERE COALESCE(ExcludeInAutoMarkup, 0) <> 0)")
                                 .arg(pharmacy ? 1 : 0);
        // Chooses the pair of range tables: the pharmacy side reads the ones ending in PH.
        const QString suffix = pharmacy ? QStringLiteral("PH") : QString();
        bare::exec(d, QStringLiteral("DELETE FROM tbInvSocialize WHERE ") + side);
        // The cross join makes a row for each stock row and room class, so 1,000 stock rows and 5
        // classes give 5,000 prices if each cost falls in one range. A cost of 100 with rates 10
        // and 5 comes to 115.5 before rounding. A cost outside every range, or a class without a
        // rate, still gets a row, with the missing rates taken as 0. The inner select works the
        // price out once for both price columns.
        bare::exec(d, QStringLiteral("INSERT INTO tbInvSocialize (LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, RoomRate2, "
                                     "SellingPriceIn, SellingPriceOut) SELECT X.LocationID, X.ItemID, X.RoomClassID, X.ListCost, X.AverageCost, "
                                     "X.RoomRateMarkUp, X.RoomRateMarkUp2, X.Price, X.Price FROM (SELECT A.LocationID, A.ItemID, R.RoomClassID, "
                                     "B.ListCost, B.AverageCost, D.RoomRateMarkUp, D.RoomRateMarkUp2, fn_EvenRound2(%1 * (1 + COALESCE(%2, 0) / 100.0) "
                                     "* (1 + COALESCE(%3, 0) / 100.0)) AS Price FROM tbInvent A CROSS JOIN BUILD_FILE.TbCoRoomClass R "
                                     "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID LEFT JOIN tbInvPriceRange%4 C ON %1 BETWEEN C.Min AND C.Max "
                                     "LEFT JOIN tbInvPriceRangeRate%4 D ON D.PriceID = C.PriceID AND D.RoomClassID = R.RoomClassID "
                                     "LEFT JOIN tbInvLocation E ON E.LocationID = A.LocationID WHERE COALESCE(A.ItemID, '') <> '' "
                                     "AND COALESCE(E.ExcludePriceUpdate, 0) = 0 AND COALESCE(E.isPharmaPrice, 0) = %5 "
                                     "AND COALESCE(B.ExcludeInAutoMarkup, 0) = 0) X")
                          .arg(cost, exact(QStringLiteral("D.RoomRateMarkUp")), exact(QStringLiteral("D.RoomRateMarkUp2")), suffix)
                          .arg(pharmacy ? 1 : 0));
        // Runs after the insert and copies the stored rows, so the log shows the prices as they
        // were rounded and saved.
        bare::exec(d, QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog (LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, "
                                     "RoomRate2, SellingPriceIn, SellingPriceOut, UserID, TransDate) SELECT LocationID, ItemID, RoomClassID, "
                                     "ListCost, AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut, %1, %2 FROM tbInvSocialize WHERE ")
                              .arg(typedUser(env), now(env)) +
                          side,
                   {user});
    } else {
        // The statements below reprice every location that isn't excluded. Under this client name
        // the bare side stops instead of timing them.
        if (modInventory::gstrClientName == QLatin1String("TOXY")) throw std::runtime_error("the bare rebuild prices every location");
        // The scope is wider than in the range branch: neither the location's side nor the item's
        // own exclusion is looked at, only the location's exclusion.
        bare::exec(d, QStringLiteral("DELETE FROM tbInvSocialize WHERE LocationID NOT IN (%1)").arg(excluded));
        // Takes the mark-up straight from the room class, so no range is looked up and there is no
        // second rate. The rounding function is also another one than in the range branch.
        bare::exec(d, QStringLiteral("INSERT INTO tbInvSocialize (LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, SellingPriceIn, "
                                     "SellingPriceOut) SELECT X.LocationID, X.ItemID, X.RoomClassID, X.ListCost, X.AverageCost, X.RoomRateMarkUp, "
                                     "X.Price, X.Price FROM (SELECT A.LocationID, A.ItemID, D.RoomClassID, B.ListCost, B.AverageCost, "
                                     "D.RoomRateMarkUp, fn_EvenRound4(%1 * (1 + COALESCE(%2, 0) / 100)) AS Price "
                                     "FROM tbInvent A CROSS JOIN BUILD_FILE.TbCoRoomClass D LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                                     "LEFT JOIN tbInvLocation C ON C.LocationID = A.LocationID WHERE COALESCE(C.ExcludePriceUpdate, 0) = 0 "
                                     "AND COALESCE(A.ItemID, '') <> '') X")
                          .arg(cost, exact(QStringLiteral("D.RoomRateMarkUp"))));
        // The location filter is the one the delete used, so the log covers the rows just
        // inserted.
        bare::exec(d, QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog (LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, "
                                     "RoomRate2, SellingPriceIn, SellingPriceOut, UserID, TransDate) SELECT LocationID, ItemID, RoomClassID, "
                                     "ListCost, AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut, %1, %2 FROM tbInvSocialize "
                                     "WHERE LocationID NOT IN (%3)")
                          .arg(typedUser(env), now(env), excluded),
                   {user});
    }
    // The HMO table is rebuilt only with HMO rates on and pharmacy ranges off. The test doesn't
    // look at the side, so a CSR save goes through it as well.
    if (!hmoRates() || modInventory::gclsSwitches.PriceTablePharmacyRange()) return;
    // The HMO prices follow on the pharmacy side, whichever side was saved.
    bare::exec(d, QStringLiteral("DELETE FROM tbInvSocialize_HMO WHERE LocationID NOT IN (%1)").arg(excluded));
    // Same shape as the single mark-up insert above, but with the HMO mark-up and into a table of
    // its own, so the regular prices stay untouched.
    bare::exec(d, QStringLiteral("INSERT INTO tbInvSocialize_HMO (LocationID, ItemID, RoomClassID, ListCost, AverageCost, HMORoomRate, SellingPriceIn, "
                                 "SellingPriceOut) SELECT X.LocationID, X.ItemID, X.RoomClassID, X.ListCost, X.AverageCost, X.HMORoomRateMarkUp, "
                                 "X.Price, X.Price FROM (SELECT A.LocationID, A.ItemID, D.RoomClassID, B.ListCost, B.AverageCost, "
                                 "D.HMORoomRateMarkUp, fn_EvenRound4(%1 * (1 + COALESCE(%2, 0) / 100)) AS Price "
                                 "FROM tbInvent A CROSS JOIN BUILD_FILE.TbCoRoomClass D LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                                 "LEFT JOIN tbInvLocation C ON C.LocationID = A.LocationID WHERE COALESCE(C.ExcludePriceUpdate, 0) = 0 "
                                 "AND A.ItemID IS NOT NULL) X")
                      .arg(cost, exact(QStringLiteral("D.HMORoomRateMarkUp"))));
    bare::exec(d, QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog_HMO (LocationID, ItemID, RoomClassID, ListCost, AverageCost, HMORoomRate, "
                                 "SellingPriceIn, SellingPriceOut, UserID, TransDate) SELECT LocationID, ItemID, RoomClassID, ListCost, AverageCost, "
                                 "HMORoomRate, SellingPriceIn, SellingPriceOut, %1, %2 FROM tbInvSocialize_HMO WHERE LocationID NOT IN (%3)")
                      .arg(typedUser(env), now(env), excluded),
               {user});
}

// The rebuild the save asks for, as the windows run it under their busy window: here on the
// program's connection (the save is rolled back), the stages it tells dropped.
void rebuild(Env& env, bool pharmacy)
{
    // The empty callback takes the place of the busy window that would show each stage.
    modTools::RoomRatesRebuildRun(pharmacy).run(env.db(), [](const QString&) {});
}

// The CSR side's lowest cost range and its rates a point higher.
qint64 g_range = 0;

qint64 csrRange(Env& env)
{
    // Looked up once and kept. Zero stands for not yet known, and if it is still zero after the
    // query there was no range, which the next line turns into a failure.
    if (g_range == 0) g_range = env.db().value(QStringLiteral("SELECT PriceID FROM tbinvPriceRange ORDER BY Min")).toLongLong();
    if (g_range == 0) throw std::runtime_error("the hospital has no CSR cost range");
    return g_range;
}

QList<RangeRate> raisedRangeRates(Env& env)
{
    // Only the first rate goes up by a point; the second is passed on as read. The false asks for
    // the CSR side's tables.
    QList<RangeRate> rates;
    for (const db::Row& r : sp_Inv_LoadPriceRangeRates(env.db(), false, csrRange(env)))
        rates.append({r.text(QStringLiteral("RoomClassID")), r.number(QStringLiteral("Rate")) + 1, r.number(QStringLiteral("Rate2"))});
    return rates;
}

// Being a namespace-level object, it registers the cases during static initialisation, before main
// runs. Each case gives its name, a description, the program's run and then the bare run; the
// posting alone adds checks for both sides. The two runs of a case must do the same work, or their
// times say nothing about each other.
const Registrar cases{{
    {QStringLiteral("SellingPriceCompute"), QStringLiteral("out-patient proposal of the largest location computed and loaded"),
     [](Env& env) {
         db::Connection& c = env.db();
         // The outer transaction lets the program write its proposal as usual and still leaves no
         // trace of it.
         db::Transaction outer(c);
         (void)pricing::computeAndLoad(c, Family::Regular, Side::Out, env.largestLocation, kComputeKey);
         outer.rollback();
     },
     bareCompute, {}},

    {QStringLiteral("SellingPricePost"), QStringLiteral("a proposal of every priced item of the largest location posted, all 'Y'"),
     [](Env& env) { programPost(env); }, [](Env& env) { barePost(env); },
     // Each side's effects read once per engine (untimed) and compared.
     [](Env& env) { checkPostEffects(env, true); }, {}, [](Env& env) { checkPostEffects(env, false); }},

    {QStringLiteral("RoomRateSave"), QStringLiteral("room rates saved, every room-class price of the hospital rebuilt"),
     [](Env& env) {
         db::Connection& c = env.db();
         const QList<RoomRate> rates = raisedRoomRates(env);
         db::Transaction outer(c);
         {
             // The inner transaction stands for the window's own save, with rates and prices
             // committed together. The outer one then takes both back.
             db::Transaction t(c);
             // The rates have to be stored first, because the rebuild reads its mark-ups from the
             // tables and not from this list.
             sp_Inv_SaveRoomRates(c, rates, hmoRates(), env.userId);
             rebuild(env, true);
             t.commit();
         }
         outer.rollback();
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         const QList<RoomRate> rates = raisedRoomRates(env);
         bare::begin(env);
         for (const RoomRate& r : rates) {
             // The HMO mark-up is written only while its switch is on; otherwise that column keeps
             // its value, though the list carries a raised one.
             if (hmoRates())
                 bare::exec(d, QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = ?, HMORoomRateMarkUp = ? WHERE RoomClassID = ?"),
                            {r.RoomRateMarkUp, r.HMORoomRateMarkUp, r.RoomClassID});
             else
                 bare::exec(d, QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = ? WHERE RoomClassID = ?"), {r.RoomRateMarkUp, r.RoomClassID});
         }
         // Written once after the loop, so the log gets one row per room class with all the new
         // mark-ups in place.
         bare::exec(d, QStringLiteral("INSERT INTO TbCoRoomClass_Logs (RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp, UserID, TransDate) "
                                      "SELECT RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp, %1, %2 FROM BUILD_FILE.TbCoRoomClass")
                           .arg(typedUser(env), now(env)),
                    {env.userId});
         // Rebuilds the pharmacy side, matching the flag the program's run passes.
         bareRebuild(env, true);
         bare::rollback(env);
     },
     {}},

    {QStringLiteral("CsrRangeSave"), QStringLiteral("a CSR cost range's rates saved, the CSR room-class prices rebuilt"),
     [](Env& env) {
         db::Connection& c = env.db();
         const QList<RangeRate> rates = raisedRangeRates(env);
         db::Transaction outer(c);
         {
             db::Transaction t(c);
             sp_Inv_SavePriceRangeRates(c, false, csrRange(env), rates, env.userId);
             // Reprices the whole CSR side, not just the items whose cost lies in the saved range.
             rebuild(env, false);
             t.commit();
         }
         outer.rollback();
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         const QList<RangeRate> rates = raisedRangeRates(env);
         const qint64 range = csrRange(env);
         bare::begin(env);
         // The range's rates are replaced and not updated: a room class absent from the list ends
         // up without a rate, which the rebuild then takes as 0.
         bare::exec(d, QStringLiteral("DELETE FROM tbInvPriceRangeRate WHERE PriceID = ?"), {range});
         for (const RangeRate& r : rates)
             bare::exec(d, QStringLiteral("INSERT INTO tbInvPriceRangeRate (PriceID, RoomClassID, RoomRateMarkUp, RoomRateMarkUp2) VALUES (?, ?, ?, ?)"),
                        {range, r.RoomClassID, r.Rate, r.Rate2});
         // The user's placeholder stands in the select list, ahead of the range in the WHERE
         // clause, hence the order of the two values.
         bare::exec(d, QStringLiteral("INSERT INTO tbInvPriceRangeRate_logs (PriceID, RoomClassID, RoomRateMarkUp, UserID, TransDate, RoomRateMarkUp2) "
                                      "SELECT PriceID, RoomClassID, RoomRateMarkUp, %1, %2, RoomRateMarkUp2 FROM tbInvPriceRangeRate WHERE PriceID = ?")
                           .arg(typedUser(env), now(env)),
                    {env.userId, range});
         // Comes after the rates are stored, since its insert joins to tbInvPriceRangeRate for
         // them.
         bareRebuild(env, false);
         bare::rollback(env);
     },
     {}},

    {QStringLiteral("PriceListFill"), QStringLiteral("the price list of the largest location"),
     [](Env& env) {
         db::Connection& c = env.db();
         db::Transaction outer(c);
         // Only the filling of the work table is measured; neither side reads the list back.
         sp_Inv_PriceList(c, env.largestLocation, kListKey);
         outer.rollback();
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         bare::begin(env);
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRptPriceList WHERE SessionKey = ?"), {kListKey});
         // The key is cast to 40 characters and not with typedUser, whose 20 would cut this
         // 25-character key short on PostgreSQL. The left joins keep a stock row that has no
         // master record or classification, with empty text for the names. Quantities and prices
         // that are NULL become 0, while list cost, mark-ups and packing may stay NULL.
         bare::exec(d, QStringLiteral("INSERT INTO tbInvRptPriceList (SessionKey, ItemID, ItemName, ItemDesc, OnHand, PriceOut, PriceIn, "
                                      "ItemClassification, Listcost, MarkupIn, MarkupOut, Packing) SELECT %1, A.ItemID, COALESCE(B.ItemName, ''), "
                                      "COALESCE(B.ItemDesc, ''), COALESCE(A.OnHand, 0), COALESCE(A.SellingPriceOut, 0), COALESCE(A.SellingPriceIn, 0), "
                                      "COALESCE(C.ItemClassificationName, ''), B.ListCost, A.Markup_In, A.Markup_Out, B.Packing FROM tbInvent A "
                                      "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID LEFT JOIN tbInvClassification C "
                                      "ON C.ItemClassificationID = B.ItemClassificationID WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
                           .arg(sqlite(env) ? QStringLiteral("?") : QStringLiteral("CAST(? AS VARCHAR(40))")),
                    {kListKey, env.largestLocation});
         bare::rollback(env);
     },
     {}},
}};

} // namespace

} // namespace bench
