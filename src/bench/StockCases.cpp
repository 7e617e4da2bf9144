// The stock service: a 200-line document moved at the largest location (a delivery of one piece
// of each of 200 items), against the bare statements of the same work: the items' master and
// stock rows read under lock, the stock-card rows inserted, the stock rows updated.
#include "Bench.h"

#include "server/procs/stock/StockService.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The time is cut to whole seconds, 14:05:09.731 becoming 14:05:09, which is also all that the
// bare side's date text can hold. The clock is read once, so date and time can't fall on different
// sides of midnight.
QDateTime documentDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// Shared by both sides of the case, so no two documents of one process get the same reference. It
// starts again at 0 in the next process.
int g_document = 0;

QString reference() { return QStringLiteral("BENCH-%1").arg(++g_document); }

// Prepares on the first call and afterwards returns the kept query without looking at d or sql.
// Each slot must therefore stay with one statement text and one connection.
QSqlQuery& prepared(QSqlDatabase d, std::unique_ptr<QSqlQuery>& kept, const QString& sql)
{
    if (!kept) {
        kept = std::make_unique<QSqlQuery>(d);
        kept->setForwardOnly(true);
        if (!kept->prepare(sql)) throw std::runtime_error((kept->lastError().text() + QLatin1Char('\n') + sql).toStdString());
    }
    return *kept;
}

// Qt reports a failed statement only through the return value; the exception stops the run before
// its commit and carries the SQL text with the error.
void execute(QSqlQuery& q)
{
    if (!q.exec()) throw std::runtime_error((q.lastError().text() + QLatin1Char('\n') + q.lastQuery()).toStdString());
}

// Kept per engine, as the program keeps its prepared statements.
struct BareStatements {
    // Each pointer is null until its first use. The SQLite path fills only card and update, the
    // PostgreSQL path only masters and stock; the other statements are built anew in each run.
    std::unique_ptr<QSqlQuery> masters, stock, card, update;
};
// Index 0 is SQLite, index 1 the other engine, as bareStatements() picks them.
BareStatements g_bare[2];

// The statements go with the application, not after it.
void releaseStatements()
{
    // Assigning an empty struct destroys the queries it held. Left to static destruction they
    // would outlive the application object, and with it the time when Qt's database drivers can be
    // used.
    for (BareStatements& b : g_bare) b = BareStatements{};
}

BareStatements& bareStatements(bool lite)
{
    // The initialiser of a function's static runs once, at the first call, so the routine is
    // registered a single time however many runs follow.
    static const bool registered = [] {
        qAddPostRoutine(releaseStatements);
        return true;
    }();
    Q_UNUSED(registered);
    return g_bare[lite ? 0 : 1];
}

// Twenty names in the order of the values in each card row built below. A new column has to be
// added here, in that row and in the count of markers of the SQLite insert.
const char* const kCardColumns = "LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, TargetLocationID, "
                                 "UserID, NetCost, Amount, AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, "
                                 "RRecordNumber, isAds";

const Registrar cases{{
    {QStringLiteral("StockMove"), QStringLiteral("a 200-line document through the stock service at the largest location"),
     [](Env& env) {
         db::Connection& c = env.db();
         QList<stock::Movement> lines;
         // One reference and one time for all lines, so that they form a single document.
         const QString ref = reference();
         const QDateTime when = documentDate();
         for (const QString& item : env.items) {
             stock::Movement m;
             m.location = env.largestLocation;
             m.item = item;
             m.quantity = 1;
             m.code = QStringLiteral("PU");
             m.reference = ref;
             m.date = when;
             m.user = env.userId;
             lines << m;
         }
         db::Transaction t(c);
         stock::move(c, lines);
         // Committed, not rolled back: each run leaves every item one piece higher and adds its
         // card rows, so later runs work on a slightly larger card.
         t.commit();
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         const bool lite = sqlite(env);
         BareStatements& kept = bareStatements(lite);
         const QString ref = reference();
         const QDateTime when = documentDate();
         const int n = int(env.items.size());
         // The new balances are worked out from the stock read here, so the read, the inserts and
         // the updates have to share one transaction.
         bare::begin(env);
         // Read under lock: names for the refusal, then the stock rows.
         QHash<QString, double> onHand;
         QHash<QString, double> ads;
         QHash<QString, QVariant> counted;
         if (lite) {
             // SQLite has no array parameter, so each item gets its own marker: three items give
             // "?, ?, ?". The text depends on the number of items, which is why these two reads
             // are not kept.
             const QString marks = QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
             QSqlQuery masters(d);
             masters.setForwardOnly(true);
             masters.prepare(QStringLiteral("SELECT ItemID, ItemName FROM tbInvMaster WHERE ItemID IN (%1) ORDER BY ItemID").arg(marks));
             for (const QString& i : env.items) masters.addBindValue(i);
             execute(masters);
             while (masters.next()) masters.value(1);
             QSqlQuery rows(d);
             rows.setForwardOnly(true);
             // NULL quantities are read as 0, but LastInventoryCount stays NULL, because it is
             // written back as it was read.
             rows.prepare(QStringLiteral("SELECT ItemID, COALESCE(OnHand, 0), COALESCE(ADSStock, 0), LastInventoryCount FROM tbInvent "
                                         "WHERE LocationID = ? AND ItemID IN (%1) ORDER BY ItemID").arg(marks));
             rows.addBindValue(env.largestLocation);
             for (const QString& i : env.items) rows.addBindValue(i);
             execute(rows);
             while (rows.next()) {
                 onHand.insert(rows.value(0).toString(), rows.value(1).toDouble());
                 ads.insert(rows.value(0).toString(), rows.value(2).toDouble());
                 counted.insert(rows.value(0).toString(), rows.value(3));
             }
         } else {
             // All item codes travel as one array value. The statement text is then the same for
             // any number of items and can stay prepared.
             const QString items = bare::arrayOf(env.items);
             // The rows are locked in item order, so two documents that share items wait for one
             // another instead of each holding what the other needs.
             QSqlQuery& masters = prepared(d, kept.masters, QStringLiteral("SELECT ItemID, ItemName FROM tbInvMaster "
                                                                           "WHERE ItemID = ANY(CAST(? AS VARCHAR[])) ORDER BY ItemID FOR UPDATE"));
             masters.addBindValue(items);
             execute(masters);
             while (masters.next()) masters.value(1);
             // Gives up the result but keeps the preparation, so the next run only binds and
             // executes.
             masters.finish();
             // The lock lasts until the commit; no other transaction can change OnHand between
             // this read and the update that is based on it.
             QSqlQuery& rows = prepared(d, kept.stock, QStringLiteral("SELECT ItemID, COALESCE(OnHand, 0), COALESCE(ADSStock, 0), LastInventoryCount "
                                                                      "FROM tbInvent WHERE LocationID = ? AND ItemID = ANY(CAST(? AS VARCHAR[])) "
                                                                      "ORDER BY ItemID FOR UPDATE"));
             rows.addBindValue(env.largestLocation);
             rows.addBindValue(items);
             execute(rows);
             while (rows.next()) {
                 onHand.insert(rows.value(0).toString(), rows.value(1).toDouble());
                 ads.insert(rows.value(0).toString(), rows.value(2).toDouble());
                 counted.insert(rows.value(0).toString(), rows.value(3));
             }
             rows.finish();
         }
         QList<QVariantList> card;
         for (const QString& item : env.items) {
             const double balance = onHand.value(item) + 1;
             // Written back so that an item listed twice builds on its first line: 12 on hand
             // gives balances 13 and 14, and the stock update then takes 14.
             onHand[item] = balance;
             // The PostgreSQL part reads this row by position (0, 1, 2, 7 and 9), so moving a
             // value means changing those indexes as well.
             card << QVariantList{env.largestLocation, item, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("PU"), ref,
                                  QVariant(), 1.0, balance, QVariant(), env.userId, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                  QVariant(), QVariant(), QVariant(), QVariant(), 0};
         }
         if (lite) {
             QSqlQuery& insert = prepared(d, kept.card, QStringLiteral("INSERT INTO tbInvStockCard (%1) VALUES (%2)")
                                                            .arg(QLatin1String(kCardColumns), QStringList(20, QStringLiteral("?")).join(QStringLiteral(", "))));
             for (const QVariantList& row : card) {
                 // Binding by index replaces the previous row's values. All twenty are bound each
                 // time, empty ones included, so nothing carries over from the row before.
                 for (int i = 0; i < row.size(); ++i) insert.bindValue(i, row[i]);
                 execute(insert);
             }
             // ADSStock and LastInventoryCount get back the values read above; only OnHand
             // changes.
             QSqlQuery& update = prepared(d, kept.update, QStringLiteral("UPDATE tbInvent SET OnHand = ?, ADSStock = ?, LastInventoryCount = ? "
                                                                         "WHERE LocationID = ? AND ItemID = ?"));
             for (const QString& item : env.items) {
                 update.bindValue(0, onHand.value(item));
                 update.bindValue(1, ads.value(item));
                 update.bindValue(2, counted.value(item));
                 update.bindValue(3, env.largestLocation);
                 update.bindValue(4, item);
                 execute(update);
             }
             bare::commit(env);
             return;
         }
         // PostgreSQL: one array per column, as bulk statements are written by hand there.
         QStringList locations, items, dates, balances, users, stockOnHand, stockAds, stockCounted;
         for (const QVariantList& row : card) {
             locations << row[0].toString();
             items << row[1].toString();
             dates << row[2].toString();
             // Seventeen significant digits bring a double back unchanged. The default of six
             // would turn 1234567.5 into 1.23457e+06.
             balances << QString::number(row[7].toDouble(), 'g', 17);
             users << row[9].toString();
         }
         // Follows the order of env.items, which is bound as the first array of the update: unnest
         // pairs the arrays by position.
         for (const QString& item : env.items) {
             stockOnHand << QString::number(onHand.value(item), 'g', 17);
             stockAds << QString::number(ads.value(item), 'g', 17);
             const QVariant c = counted.value(item);
             // An unquoted NULL in an array literal is a null element, while a quoted one would be
             // text; real times are quoted.
             stockCounted << (c.isNull() ? QStringLiteral("NULL") : QLatin1Char('"') + c.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('"'));
         }
         // Joins without escaping, 12 and 7.5 becoming {12,7.5}. That suits numbers and the times
         // quoted above; free text goes through bare::arrayOf.
         auto list = [](const QStringList& l) { return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}'); };
         QSqlQuery insert(d);
         // Unnest turns the five arrays into rows, the first elements together, then the second.
         // The reference is bound first because its marker stands in the select list, ahead of the
         // arrays.
         insert.prepare(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, Quantity, Balance, UserID, isAds) "
                                       "SELECT L, I, T, 'PU', ?, 1, B, U, 0 FROM unnest(CAST(? AS VARCHAR[]), CAST(? AS VARCHAR[]), "
                                       "CAST(? AS TIMESTAMP[]), CAST(? AS FLOAT8[]), CAST(? AS VARCHAR[])) AS V(L, I, T, B, U)"));
         insert.addBindValue(ref);
         insert.addBindValue(bare::arrayOf(locations));
         insert.addBindValue(bare::arrayOf(items));
         insert.addBindValue(bare::arrayOf(dates));
         insert.addBindValue(list(balances));
         insert.addBindValue(bare::arrayOf(users));
         execute(insert);
         QSqlQuery update(d);
         // An item listed twice yields two rows with equal values, as they are looked up by item,
         // so it doesn't matter which of them the update uses.
         update.prepare(QStringLiteral("UPDATE tbInvent SET OnHand = V.O, ADSStock = V.A, LastInventoryCount = V.C FROM unnest(CAST(? AS VARCHAR[]), "
                                       "CAST(? AS FLOAT8[]), CAST(? AS FLOAT8[]), CAST(? AS TIMESTAMP[])) AS V(I, O, A, C) "
                                       "WHERE tbInvent.LocationID = ? AND tbInvent.ItemID = V.I"));
         update.addBindValue(bare::arrayOf(env.items));
         update.addBindValue(list(stockOnHand));
         update.addBindValue(list(stockAds));
         update.addBindValue(list(stockCounted));
         update.addBindValue(env.largestLocation);
         execute(update);
         bare::commit(env);
     },
     {}},
}};

} // namespace

} // namespace bench
