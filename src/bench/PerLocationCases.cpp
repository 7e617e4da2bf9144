// The item stock per location and kits: the largest location's list in the per-location item
// window (the grid filled and coloured), the window's save of an item at that location, and kit
// assemblies through the kit-assembly window.
#include "Bench.h"

#include "masters/frmBuildProductDept.h"
#include "masters/frmKitAssembly.h"
#include "server/procs/stock/StockService.h"
#include "startup/modInventory.h"
#include "ui/ScriptedUi.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The location's list written by hand: the fifteen columns, the latest order of its items in one
// grouped pass, by name and description, then by code.
QString bareListing(const Env& env)
{
    const bool s = sqlite(env);
    const QString lastOrder = s ? QStringLiteral("date(MAX(Y.OrderDate))") : QStringLiteral("CAST(MAX(Y.OrderDate) AS DATE)");
    const QString digits = s ? QStringLiteral("(A.ItemID <> '' AND A.ItemID NOT GLOB '*[^0-9]*')") : QStringLiteral("(A.ItemID ~ '^[0-9]+$')");
    return QStringLiteral(
               "SELECT A.ItemID, D.ItemName, D.BrandName, D.ItemDesc, B.SupplierName, A.Markup_In, A.Markup_Out, "
               "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END, D.Packing, D.ListCost, C.ItemClassificationName, "
               "CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END, COALESCE(A.MinStockLevel, 0), COALESCE(A.OnHand, 0), O.LastOrderDate "
               "FROM tbInvent A INNER JOIN tbInvMaster D ON A.ItemID = D.ItemID "
               "LEFT JOIN tbInvSupplier B ON D.SupplierID = B.SupplierID "
               "LEFT JOIN tbInvClassification C ON D.ItemClassificationID = C.ItemClassificationID "
               "LEFT JOIN (SELECT X.ItemID, %1 AS LastOrderDate FROM tbInvPODetails X INNER JOIN tbInvPOHeader Y ON Y.RecordNumber = X.RecordNumber "
               "WHERE X.ItemID IN (SELECT ItemID FROM tbInvent WHERE LocationID = ?) GROUP BY X.ItemID) O ON O.ItemID = A.ItemID "
               "WHERE A.LocationID = ? AND (A.ItemStatus IS NULL OR NOT A.ItemStatus = 1) "
               "ORDER BY COALESCE(D.ItemName, ''), COALESCE(D.ItemDesc, ''), CASE WHEN %2 THEN 0 ELSE 1 END, "
               "LENGTH(LTRIM(A.ItemID, '0')), LTRIM(A.ItemID, '0'), A.ItemID")
        .arg(lastOrder, digits);
}

QHash<QString, std::shared_ptr<frmBuildProductDept>> g_listWindows, g_saveWindows;
QHash<QString, std::shared_ptr<frmKitAssembly>> g_assemblyWindows;

// The windows go with the application, not after it.
void releaseWindows()
{
    g_listWindows.clear();
    g_saveWindows.clear();
    g_assemblyWindows.clear();
}

// One window per engine, loaded on its first use.
template <typename W>
W& windowFor(Env& env, QHash<QString, std::shared_ptr<W>>& windows)
{
    static const bool released = [] {
        qAddPostRoutine(releaseWindows);
        return true;
    }();
    Q_UNUSED(released);
    auto& w = windows[env.engineName()];
    if (!w) {
        w = std::make_shared<W>();
        if (!w->load()) throw std::runtime_error("the window did not load");
    }
    return *w;
}

// --------------------------------------------------------------------------------- the save

struct SaveSetting {
    QString item;          // an item of the largest location
    QString smallLocation; // the list the save shows again afterwards
    int price = 0;         // raised at every save, so each one changes the prices
};
QHash<QString, SaveSetting> g_save;

SaveSetting& saveSetting(Env& env)
{
    SaveSetting& s = g_save[env.engineName()];
    if (s.item.isEmpty()) {
        s.item = env.items.first();
        s.smallLocation = env.db().value(QStringLiteral("SELECT LocationID FROM tbInvent GROUP BY LocationID HAVING COUNT(*) >= 50 "
                                                        "ORDER BY COUNT(*), LocationID")).toString();
    }
    return s;
}

constexpr int kSaves = 50;

// --------------------------------------------------------------------------------- the assembly

struct AssemblySetting {
    QString kit;
};
QHash<QString, AssemblySetting> g_assembly;

// A kit with active components whose stock at the largest location never runs out here.
AssemblySetting& assemblySetting(Env& env)
{
    AssemblySetting& s = g_assembly[env.engineName()];
    if (!s.kit.isEmpty()) return s;
    db::Connection& c = env.db();
    s.kit = c.value(QStringLiteral("SELECT KitID FROM tbInvKitItems WHERE Status = 0 GROUP BY KitID ORDER BY KitID")).toString();
    if (s.kit.isEmpty()) throw std::runtime_error("the hospital has no kit");
    // Counted at ten million pieces each, through the stock service.
    QList<stock::Movement> count;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvKitItems WHERE KitID = :k AND Status = 0 ORDER BY ItemID"),
                                   {{QStringLiteral("k"), s.kit}})) {
        stock::Movement m;
        m.location = env.largestLocation;
        m.item = r.text(QStringLiteral("ItemID"));
        m.code = QStringLiteral("AD");
        m.quantity = 10000000;
        m.reference = QStringLiteral("BENCH");
        m.user = env.userId;
        count << m;
    }
    stock::Options options;
    options.createMissingRows = true;
    db::Transaction t(c);
    stock::move(c, count, options);
    t.commit();
    return s;
}

constexpr int kAssemblies = 50;

QVariantList columnValues(QSqlQuery& q)
{
    QVariantList out;
    for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
    return out;
}

QSqlQuery& run(QSqlDatabase d, const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = bare::prepared(d, sql);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

void clearMessages() { static_cast<ui::ScriptedUi&>(ui::current()).clear(); }

// What the latest assembly at the largest location wrote, as texts: its card rows (all but the
// reference, date, running number and balance, which move on from one assembly to the next, and
// with the balance what the row moved its item's balance by from the card row before it) and, per
// item moved, whether its stock row's on hand is its card's last balance.
QStringList lastAssembly(Env& env)
{
    QStringList out;
    db::Connection& c = env.db();
    const QString reference = c.value(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE LocationID = :l AND RefNum LIKE 'KA-%' "
                                                     "ORDER BY SequenceNumber DESC LIMIT 1"),
                                      {{QStringLiteral("l"), env.largestLocation}})
                                  .toString();
    for (const db::Row& r : c.rows(QStringLiteral("SELECT S.ItemID, S.SummaryCode, S.ItemType, S.Quantity, S.Balance - COALESCE((SELECT P.Balance "
                                                  "FROM tbInvStockCard P WHERE P.LocationID = S.LocationID AND P.ItemID = S.ItemID AND (P.TransDate < "
                                                  "S.TransDate OR (P.TransDate = S.TransDate AND P.SequenceNumber < S.SequenceNumber)) ORDER BY "
                                                  "P.TransDate DESC, P.SequenceNumber DESC LIMIT 1), 0) AS Moved, S.TargetLocationID, S.UserID, S.NetCost, "
                                                  "S.Amount, S.AverageCost, S.ListCost, S.Packing, S.VAT, S.LotNumber, S.Consumption_Date, "
                                                  "S.RRecordNumber, S.isAds, CASE WHEN I.OnHand = (SELECT B.Balance FROM tbInvStockCard B "
                                                  "WHERE B.LocationID = S.LocationID AND B.ItemID = S.ItemID ORDER BY B.TransDate DESC, "
                                                  "B.SequenceNumber DESC LIMIT 1) THEN 'on hand = card' ELSE 'on hand <> card' END AS Agrees "
                                                  "FROM tbInvStockCard S LEFT JOIN tbInvent I ON I.LocationID = S.LocationID AND I.ItemID = S.ItemID "
                                                  "WHERE S.LocationID = :l AND S.RefNum = :r ORDER BY S.ItemID, S.SummaryCode"),
                                   {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("r"), reference}})) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i) values << (r.at(i).isNull() ? QStringLiteral("NULL") : r.text(r.name(i)));
        out << values.join(QStringLiteral(" | "));
    }
    return out;
}

// Each side's latest assembly after every run, compared with the program's of the same run: a
// difference throws, so the case fails and the run exits 1.
QHash<QString, QStringList> g_programAssembly;   // per engine

void compareAssemblies(Env& env, bool program)
{
    const QString engine = env.engineName();
    if (program) {
        g_programAssembly.insert(engine, lastAssembly(env));
        return;
    }
    const QStringList p = g_programAssembly.take(engine), b = lastAssembly(env);
    if (p.isEmpty()) throw std::runtime_error("the program's assembly was not read");
    for (qsizetype i = 0; i < std::max(p.size(), b.size()); ++i) {
        const QString pr = i < p.size() ? p[i] : QStringLiteral("(none)"), br = i < b.size() ? b[i] : QStringLiteral("(none)");
        if (pr != br)
            throw std::runtime_error(QStringLiteral("the sides' assemblies differ: the program wrote \"%1\", the bare side \"%2\"").arg(pr, br).toStdString());
    }
}

// A write transaction as the program begins one (SQLite: with the main file's write lock at once).
void begin(const Env& env, QSqlDatabase d)
{
    if (sqlite(env)) {
        bare::exec(d, QStringLiteral("BEGIN"));
        bare::exec(d, QStringLiteral("PRAGMA main.incremental_vacuum"));
    } else if (!d.transaction()) {
        throw std::runtime_error("no transaction");
    }
}

void commit(const Env& env, QSqlDatabase d)
{
    if (sqlite(env)) bare::exec(d, QStringLiteral("COMMIT"));
    else if (!d.commit()) throw std::runtime_error("no commit");
}

const Registrar cases{{
    {QStringLiteral("PerLocationList"), QStringLiteral("the largest location's list in the per-location item window, filled and coloured"),
     [](Env& env) {
         frmBuildProductDept& w = windowFor(env, g_listWindows);
         w.cboLocation->setTag(env.largestLocation);
         w.RefreshData();
         if (w.grdListing->Rows() < 1000) throw std::runtime_error("the list is too short");
     },
     [](Env& env) { bare::rows(env.qt(), bareListing(env), {env.largestLocation, env.largestLocation}); },
     [](Env&) { clearMessages(); }},

    {QStringLiteral("PerLocationSave"), QStringLiteral("SAVE of an item at the largest location x50, each listing a small location again"),
     [](Env& env) {
         SaveSetting& s = saveSetting(env);
         frmBuildProductDept& w = windowFor(env, g_saveWindows);
         // A save returns the window to its list: each save opens the item again, as a user does.
         for (int n = 0; n < kSaves; ++n) {
             w.cboLocation->setTag(env.largestLocation);
             if (!w.LoadData(s.item, false)) throw std::runtime_error("the item was not found");
             w.cboLocation->setTag(s.smallLocation);
             ++s.price;
             w.txtSellingPriceIn->setText(QString::number(100 + s.price * 0.01, 'f', 2));
             w.cmdSave_Click();
         }
         const auto& shown = static_cast<ui::ScriptedUi&>(ui::current()).messages();
         if (shown.isEmpty() || shown.last().text != QLatin1String("Item updated successfully."))
             throw std::runtime_error(("the save failed: " + (shown.isEmpty() ? QString() : shown.last().text)).toStdString());
     },
     [](Env& env) {
         SaveSetting& s = saveSetting(env);
         QSqlDatabase d = env.qt();
         const QString now = sqlite(env) ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
         const QString lock = sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE");
         const QString upsert = QStringLiteral(
             "INSERT INTO tbInvent (LocationID, ItemID, Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, AverageCost, MinStockLevel, "
             "AveConsumption, ItemStatus, GLCode, isFloor, isCeiling, Floor, Ceiling, isADSStock, ADSStock, TransCode, isConvenience, WithVAT, "
             "FixedPrice, FixedCharge, FixedEmp, MaxStockLevel) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
             "ON CONFLICT (LocationID, ItemID) DO UPDATE SET Markup_In = excluded.Markup_In, Markup_Out = excluded.Markup_Out, "
             "SellingPriceIn = excluded.SellingPriceIn, SellingPriceOut = excluded.SellingPriceOut, AverageCost = excluded.AverageCost, "
             "MinStockLevel = excluded.MinStockLevel, AveConsumption = excluded.AveConsumption, ItemStatus = excluded.ItemStatus, "
             "GLCode = excluded.GLCode, isFloor = excluded.isFloor, isCeiling = excluded.isCeiling, Floor = excluded.Floor, "
             "Ceiling = excluded.Ceiling, isADSStock = excluded.isADSStock, ADSStock = excluded.ADSStock, TransCode = excluded.TransCode, "
             "isConvenience = excluded.isConvenience, WithVAT = excluded.WithVAT, FixedPrice = excluded.FixedPrice, "
             "FixedCharge = excluded.FixedCharge, FixedEmp = excluded.FixedEmp, MaxStockLevel = excluded.MaxStockLevel, "
             "EditCount = COALESCE(tbInvent.EditCount, 0) + 1");
         const QString listing = bareListing(env);
         // The item opened at the location: its row there with its version, the master's columns
         // and names, and its latest delivery there.
         const QString open = QStringLiteral(
             "SELECT D.*, B.ItemName, B.ItemDesc, B.ListCost, B.Packing, B.UnitOfMeasureID, U.UnitOfMeasure, S.SupplierName "
             "FROM tbInvent D INNER JOIN tbInvMaster B ON B.ItemID = D.ItemID "
             "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
             "LEFT JOIN tbInvSupplier S ON S.SupplierID = B.SupplierID WHERE D.LocationID = ? AND D.ItemID = ?");
         const QString lastDelivery = QStringLiteral(
             "SELECT R.TransDate, X.Quantity FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
             "WHERE R.LocationID = ? AND X.ItemID = ? AND R.SummaryCode = 'PU' AND R.Status = 'P' "
             "ORDER BY R.TransDate DESC, R.RecordNumber DESC LIMIT 1");
         for (int n = 0; n < kSaves; ++n) {
             bare::rows(d, open, {env.largestLocation, s.item});
             bare::rows(d, lastDelivery, {env.largestLocation, s.item});
             ++s.price;
             const double price = 100 + s.price * 0.01;
             QSqlQuery& fixed = run(d, QStringLiteral("SELECT COALESCE(FixedPrice, 0), COALESCE(FixedCharge, 0), COALESCE(FixedEmp, 0), "
                                                     "COALESCE(MRP, 0), COALESCE(MWP, 0) FROM tbInvMaster WHERE ItemID = ?"),
                                   {s.item});
             if (!fixed.next()) throw std::runtime_error("the item was not found");
             const QVariantList prices = columnValues(fixed);
             fixed.finish();
             begin(env, d);
             QSqlQuery& old = run(d, QStringLiteral("SELECT COALESCE(SellingPriceIn, 0), COALESCE(SellingPriceOut, 0) FROM tbInvent "
                                                   "WHERE LocationID = ? AND ItemID = ?") + lock,
                                 {env.largestLocation, s.item});
             const QVariantList before = old.next() ? columnValues(old) : QVariantList{0, 0};
             old.finish();
             bare::exec(d, upsert, {env.largestLocation, s.item, 30.0, 25.0, price, 12.5, 10.0, 5.0, 2.0, 0, QStringLiteral("GL"), 0, 0, 0.0, 0.0, 0,
                                    0.0, QString(), 0, 0, prices[0], prices[1], prices[2], 50.0});
             bare::exec(d, QStringLiteral("DELETE FROM tbInvUpdatePrice WHERE ItemID = ? AND LocationID = ?"), {s.item, env.largestLocation});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType) VALUES (?, ?, 'Y')"),
                        {env.largestLocation, s.item});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvChangePrice (LocationID, ItemID, ListCost, Packing, AverageCost, Markup_In, Markup_Out, "
                                          "OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut, UserID, TransDate) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1)").arg(now),
                        {env.largestLocation, s.item, 120.0, 12, 10.0, 30.0, 25.0, before[0], before[1], price, 12.5, env.userId});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (?, 'Inventory', ?, %1)").arg(now),
                        {env.userId, QStringLiteral("Edited Item in Update Product Table(Location) : BENCH  ItemID#  :") + s.item});
             commit(env, d);
             bare::rows(d, listing, {s.smallLocation, s.smallLocation});
         }
     },
     [](Env&) { clearMessages(); }},

    {QStringLiteral("KitAssembly"), QStringLiteral("Save of the kit-assembly window x50, one kit each, at the largest location"),
     [](Env& env) {
         const AssemblySetting& s = assemblySetting(env);
         frmKitAssembly& w = windowFor(env, g_assemblyWindows);
         w.cboLocation->setTag(env.largestLocation);
         for (int n = 0; n < kAssemblies; ++n) {
             w.txtProdCode->setText(s.kit);
             w.txtMaxQTY->setText(QStringLiteral("1000"));
             w.txtManualCount->setText(QStringLiteral("1"));
             w.cmdOption_Click(0);
         }
         const auto& shown = static_cast<ui::ScriptedUi&>(ui::current()).messages();
         if (shown.isEmpty() || shown.last().text != QLatin1String("Kit assembly successful.")) throw std::runtime_error("the assembly failed");
     },
     [](Env& env) {
         const AssemblySetting& s = assemblySetting(env);
         QSqlDatabase d = env.qt();
         const bool lite = sqlite(env);
         const QString now = lite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
         const QString card = QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, "
                                             "Balance, UserID, AverageCost, ListCost, Packing, isAds) VALUES (?, ?, %1, ?, ?, 'P', ?, ?, ?, ?, ?, ?, 0)").arg(now);
         for (int n = 0; n < kAssemblies; ++n) {
             begin(env, d);
             if (!lite)
                 bare::rows(d, QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = ? AND ItemID IN (SELECT ItemID FROM tbInvKitItems "
                                              "WHERE KitID = ? AND COALESCE(Status, 0) = 0) ORDER BY ItemID FOR UPDATE"),
                            {env.largestLocation, s.kit});
             QSqlQuery& parts = run(d, QStringLiteral("SELECT A.ItemID, A.Quantity, COALESCE(B.OnHand, 0), B.AverageCost, M.ListCost, M.Packing "
                                                     "FROM tbInvKitItems A LEFT JOIN tbInvent B ON B.ItemID = A.ItemID AND B.LocationID = ? "
                                                     "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE A.KitID = ? AND COALESCE(A.Status, 0) = 0 "
                                                     "ORDER BY A.ItemID"),
                                  {env.largestLocation, s.kit});
             QList<QVariantList> components;
             while (parts.next()) components << columnValues(parts);
             parts.finish();
             if (!lite) bare::rows(d, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("tbinvdoccounter/kitassembly/")});
             bare::exec(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = 'KITASSEMBLY' AND LocationID = ''"));
             QSqlQuery& number = run(d, QStringLiteral("SELECT LastNumber FROM tbInvDocCounter WHERE DocKind = 'KITASSEMBLY' AND LocationID = ''"), {});
             const QString reference = QStringLiteral("KA-%1").arg(number.next() ? number.value(0).toLongLong() : 0);
             number.finish();
             for (const QVariantList& c : components) {
                 const double balance = c[2].toDouble() - c[1].toDouble();
                 bare::exec(d, QStringLiteral("UPDATE tbInvent SET OnHand = ? WHERE LocationID = ? AND ItemID = ?"), {balance, env.largestLocation, c[0]});
                 bare::exec(d, card, {env.largestLocation, c[0], QStringLiteral("WD"), reference, c[1], balance, env.userId, c[3], c[4], c[5]});
             }
             bare::exec(d, QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ItemStatus, Markup_In, Markup_Out, AverageCost) "
                                          "SELECT ?, ItemID, 0, 0, MarkupIn, MarkupOut, AverageCost FROM tbInvMaster WHERE ItemID = ? "
                                          "ON CONFLICT (LocationID, ItemID) DO NOTHING"),
                        {env.largestLocation, s.kit});
             QSqlQuery& kit = run(d, QStringLiteral("SELECT COALESCE(A.OnHand, 0), A.AverageCost, M.ListCost, M.Packing FROM tbInvent A "
                                                   "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE A.LocationID = ? AND A.ItemID = ?") +
                                     (lite ? QString() : QStringLiteral(" FOR UPDATE OF A")),
                                 {env.largestLocation, s.kit});
             const QVariantList k = kit.next() ? columnValues(kit) : QVariantList{0, QVariant(), QVariant(), QVariant()};
             kit.finish();
             const double balance = k[0].toDouble() + 1;
             bare::exec(d, QStringLiteral("UPDATE tbInvent SET OnHand = ? WHERE LocationID = ? AND ItemID = ?"), {balance, env.largestLocation, s.kit});
             bare::exec(d, card, {env.largestLocation, s.kit, QStringLiteral("RT"), reference, 1.0, balance, env.userId, k[1], k[2], k[3]});
             commit(env, d);
         }
     },
     [](Env& env) {
         clearMessages();
         compareAssemblies(env, true);
     },
     QStringLiteral("fifty assemblies, 79-120 / 66-108 ms on SQLite and 88-134 / 54-73 on PostgreSQL, a few milliseconds each, "
                    "far below what a person notices; on SQLite the commit's write to the disk weighs most on both sides, and a "
                    "profile puts the time above the floor in the stock service's statements written for any number of lines "
                    "(the stock rows read with their card's last date, the card and stock rows written as sets: 2.6x the floor's "
                    "SQLite work for an assembly's three rows); on PostgreSQL the server's time for them (the card rows inserted "
                    "from twenty unnested arrays, half a millisecond for three rows against a fifth for the floor's three "
                    "single-row inserts) and the program's own handling of the rows (a client's 0.3 ms an assembly)"),
     [](Env& env) { compareAssemblies(env, false); }},
}};

} // namespace

} // namespace bench
