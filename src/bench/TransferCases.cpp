// Stock transfers: a 200-line transfer saved from the largest location to another one, and the
// availability check OK makes for each of those 200 lines, each against the bare statements of
// the same work (the locations and items checked, the key drawn, the header and the lines
// written; the stock row and the open transfers' sum read).
#include "Bench.h"

#include "server/procs/TransferProcs.h"

#include <QDateTime>
#include <QSqlQuery>
#include <stdexcept>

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
                                                             "WHERE I.LocationID = :l AND COALESCE(I.ItemStatus, 0) = 0 "
                                                             "AND COALESCE(M.ItemStatus, 0) = 0 ORDER BY I.ItemID LIMIT 200"),
                                              {{QStringLiteral("l"), env.largestLocation}}))
            g_items << r.text(QStringLiteral("ItemID"));
    return g_items;
}

QDateTime now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

void begin(Env& env)
{
    QSqlDatabase d = env.qt();
    if (sqlite(env)) {
        if (!QSqlQuery(d).exec(QStringLiteral("BEGIN IMMEDIATE"))) throw std::runtime_error("no transaction");
    } else if (!d.transaction()) {
        throw std::runtime_error("no transaction");
    }
}

void commit(Env& env)
{
    QSqlDatabase d = env.qt();
    if (sqlite(env)) {
        if (!QSqlQuery(d).exec(QStringLiteral("COMMIT"))) throw std::runtime_error("no commit");
    } else if (!d.commit()) {
        throw std::runtime_error("no commit");
    }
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
         begin(env);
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
         // Every line's values bound, as the program binds them.
         if (lite) {
             for (const QString& item : itemsOf(env))
                 bare::exec(d, QStringLiteral("INSERT INTO tbInvWithdrawDetails (RecordNumber, ItemID, Quantity, UnitCost, ForRetail, isADS, "
                                              "ExpiryDate, isTrans, isTransKit, AverageCost, LotNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {record, item, 1.0, 2.0, QStringLiteral("Y"), 0, QStringLiteral("1900-01-01"), 0, 0, 2.0, QVariant()});
         } else {
             const int n = int(itemsOf(env).size());
             const auto repeated = [n](const QString& v) { return QLatin1Char('{') + QStringList(n, v).join(QLatin1Char(',')) + QLatin1Char('}'); };
             bare::exec(d, QStringLiteral("INSERT INTO tbInvWithdrawDetails (RecordNumber, ItemID, Quantity, UnitCost, ForRetail, isADS, "
                                          "ExpiryDate, isTrans, isTransKit, AverageCost, LotNumber) SELECT ?, I, Q, U, R, A, E, T, K, C, L "
                                          "FROM unnest(CAST(? AS VARCHAR[]), CAST(? AS FLOAT8[]), CAST(? AS NUMERIC[]), CAST(? AS VARCHAR[]), "
                                          "CAST(? AS SMALLINT[]), CAST(? AS DATE[]), CAST(? AS SMALLINT[]), CAST(? AS SMALLINT[]), "
                                          "CAST(? AS NUMERIC[]), CAST(? AS VARCHAR[])) AS V(I, Q, U, R, A, E, T, K, C, L)"),
                        {record, bare::arrayOf(itemsOf(env)), repeated(QStringLiteral("1")), repeated(QStringLiteral("2")), repeated(QStringLiteral("Y")),
                         repeated(QStringLiteral("0")), repeated(QStringLiteral("1900-01-01")), repeated(QStringLiteral("0")),
                         repeated(QStringLiteral("0")), repeated(QStringLiteral("2")), repeated(QStringLiteral("NULL"))});
         }
         commit(env);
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
             bare::rows(d, QStringLiteral("SELECT COALESCE(SUM(D.Quantity), 0) FROM tbInvWithdrawDetails D INNER JOIN tbInvWithdrawHeader H "
                                          "ON H.RecordNumber = D.RecordNumber WHERE H.LocationID = ? AND D.ItemID = ? "
                                          "AND (H.Status IS NULL OR H.Status = 'F') AND H.RecordNumber <> ?"),
                        {env.largestLocation, item, 0});
         }
     },
     {}},
}};

} // namespace

} // namespace bench
