// The item stock per location and kits: the largest location's list in the per-location item
// window (the grid filled and coloured), the window's save of an item at that location, and kit
// assemblies through the kit-assembly window.
#include "Bench.h"
#include "BareReceivingCost.h"

#include "masters/frmBuildProductDept.h"
#include "db/Bulk.h"
#include "masters/frmKitAssembly.h"
#include "server/procs/stock/StockService.h"
#include "startup/modInventory.h"
#include "ui/ScriptedUi.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cmath>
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

// A kit with active components whose stock at the largest location never runs out here, and the
// kit held there already: some kits at an average of their own, so that each assembly blends in.
struct AssemblySetting {
    QString kit;
    QStringList items;   // the kit and its components, in code order
};
QHash<QString, AssemblySetting> g_assembly;

AssemblySetting& assemblySetting(Env& env)
{
    AssemblySetting& s = g_assembly[env.engineName()];
    if (!s.kit.isEmpty()) return s;
    db::Connection& c = env.db();
    s.kit = c.value(QStringLiteral("SELECT KitID FROM tbInvKitItems WHERE Status = 0 GROUP BY KitID ORDER BY KitID")).toString();
    if (s.kit.isEmpty()) throw std::runtime_error("the hospital has no kit");
    // The components counted at ten million pieces each, the kit at seven, through the stock service.
    QList<stock::Movement> count;
    stock::Movement m;
    m.location = env.largestLocation;
    m.code = QStringLiteral("AD");
    m.reference = QStringLiteral("BENCH");
    m.user = env.userId;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvKitItems WHERE KitID = :k AND Status = 0 ORDER BY ItemID"),
                                   {{QStringLiteral("k"), s.kit}})) {
        m.item = r.text(QStringLiteral("ItemID"));
        m.quantity = 10000000;
        count << m;
        s.items << m.item.trimmed();
    }
    m.item = s.kit;
    m.quantity = 7;
    count << m;
    s.items << s.kit.trimmed();
    std::sort(s.items.begin(), s.items.end());
    stock::Options options;
    options.createMissingRows = true;
    db::Transaction t(c);
    stock::move(c, count, options);
    const double master = c.value(QStringLiteral("SELECT COALESCE(AverageCost, 0) FROM tbInvMaster WHERE ItemID = :k"), {{QStringLiteral("k"), s.kit}}).toDouble();
    c.exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :k"),
           {{QStringLiteral("a"), std::round((master > 0 ? master * 1.37 : 41.2345) * 10000) / 10000},
            {QStringLiteral("l"), env.largestLocation},
            {QStringLiteral("k"), s.kit}});
    t.commit();
    return s;
}

constexpr int kAssemblies = 50;

// The current row's values (the row's record, a copy of every field's description, made once).
QVariantList columnValues(QSqlQuery& q)
{
    const int columns = q.record().count();
    QVariantList out;
    out.reserve(columns);
    for (int i = 0; i < columns; ++i) out << q.value(i);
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

// The state both sides' fifty assemblies start from, read before the program's (untimed): the
// card's last row and the stock rows of the kit and its components (LocationID, ItemID, OnHand,
// AverageCost); after each side what it wrote is read and undone, so each side starts from it.
struct AssemblyStart {
    qint64 lastCard = 0;
    QList<QVariantList> stock;
};
QHash<QString, AssemblyStart> g_assemblyStart;   // per engine

QString itemsIn(const db::Dialect& d) { return db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items")); }

void readAssemblyStart(Env& env)
{
    const AssemblySetting& s = assemblySetting(env);
    db::Connection& c = env.db();
    AssemblyStart start;
    start.lastCard = c.value(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) FROM tbInvStockCard")).toLongLong();
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, ItemID, OnHand, AverageCost FROM tbInvent WHERE LocationID = :l AND %1").arg(itemsIn(c.dialect())),
                                   {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("items"), db::listValue(c.dialect(), s.items)}}))
        start.stock << QVariantList{r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID")), r.value(QStringLiteral("OnHand")),
                                    r.value(QStringLiteral("AverageCost"))};
    if (start.stock.size() != s.items.size()) throw std::runtime_error("the kit or a component has no stock row");
    g_assemblyStart.insert(env.engineName(), start);
}

// What a side's fifty assemblies wrote, as texts: each assembly's card rows in the order the
// assemblies were made (every column but the reference, the date and the running number), then
// the stock rows of the kit and its components, each with whether its on hand is its card's last
// balance.
QStringList assemblies(Env& env)
{
    const AssemblySetting& s = assemblySetting(env);
    const AssemblyStart& start = g_assemblyStart[env.engineName()];
    db::Connection& c = env.db();
    QStringList out;
    QMap<qint64, QStringList> made;   // by the assembly's first card row
    QHash<QString, qint64> firstRow;
    const auto text = [](const db::Row& r, int from) {
        QStringList values;
        for (int i = from; i < r.count(); ++i) values << (r.at(i).isNull() ? QStringLiteral("NULL") : r.text(r.name(i)));
        return values.join(QStringLiteral(" | "));
    };
    for (const db::Row& r : c.rows(QStringLiteral("SELECT RefNum, SequenceNumber, ItemID, SummaryCode, ItemType, Quantity, Balance, TargetLocationID, "
                                                  "UserID, NetCost, Amount, AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, "
                                                  "RRecordNumber, isAds FROM tbInvStockCard WHERE LocationID = :l AND SequenceNumber > :last "
                                                  "AND RefNum LIKE 'KA-%' ORDER BY SequenceNumber"),
                                   {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("last"), start.lastCard}})) {
        const QString reference = r.text(QStringLiteral("RefNum"));
        const qint64 first = firstRow.contains(reference) ? firstRow.value(reference) : firstRow.insert(reference, r.int64(QStringLiteral("SequenceNumber"))).value();
        made[first] << text(r, 2);
    }
    int n = 0;
    for (QStringList& rows : made) {
        rows.sort();
        ++n;
        for (const QString& row : rows) out << QStringLiteral("assembly %1: %2").arg(n).arg(row);
    }
    for (const db::Row& r : c.rows(QStringLiteral("SELECT I.ItemID, I.OnHand, I.AverageCost, CASE WHEN I.OnHand = (SELECT B.Balance FROM tbInvStockCard B "
                                                  "WHERE B.LocationID = I.LocationID AND B.ItemID = I.ItemID ORDER BY B.TransDate DESC, "
                                                  "B.SequenceNumber DESC LIMIT 1) THEN 'on hand = card' ELSE 'on hand <> card' END AS Agrees "
                                                  "FROM tbInvent I WHERE I.LocationID = :l AND %1 ORDER BY I.ItemID")
                                       .arg(db::inList(c.dialect(), QStringLiteral("I.ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("items"), db::listValue(c.dialect(), s.items)}}))
        out << QStringLiteral("stock: ") + text(r, 0);
    return out;
}

// The assemblies undone, untimed: their card rows deleted, the stock rows given back their on hand
// and average cost.
void undoAssemblies(Env& env)
{
    const AssemblyStart& start = g_assemblyStart[env.engineName()];
    db::Connection& c = env.db();
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE LocationID = :l AND SequenceNumber > :last AND RefNum LIKE 'KA-%'"),
           {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("last"), start.lastCard}});
    bare::updateRows(env.qt(), QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("OnHand FLOAT8"), QStringLiteral("AverageCost NUMERIC")}, start.stock);
    t.commit();
}

// Each side's fifty assemblies compared, assembly by assembly, with the program's of the same run,
// and undone: a difference throws, so the case fails and the run exits 1.
QHash<QString, QStringList> g_programAssemblies;   // per engine

void compareAssemblies(Env& env, bool program)
{
    const QString engine = env.engineName();
    QStringList b;
    try {
        b = assemblies(env);
    } catch (...) {
        undoAssemblies(env);
        throw;
    }
    undoAssemblies(env);
    if (program) {
        g_programAssemblies.insert(engine, b);
        return;
    }
    const QStringList p = g_programAssemblies.take(engine);
    if (p.isEmpty()) throw std::runtime_error("the program's assemblies were not read");
    for (qsizetype i = 0; i < std::max(p.size(), b.size()); ++i) {
        const QString pr = i < p.size() ? p[i] : QStringLiteral("(none)"), br = i < b.size() ? b[i] : QStringLiteral("(none)");
        if (pr != br)
            throw std::runtime_error(QStringLiteral("the sides' assemblies differ: the program wrote \"%1\", the bare side \"%2\"").arg(pr, br).toStdString());
    }
}

// One assembly of one kit by the floor: the kit's and its components' master rows locked in code
// order, then their stock rows at the location locked and read with them, the assembly numbered,
// the card rows written and the stock rows moved: four statements. The components go out at their
// averages (the stock row's, else the master's); the kit comes in carrying their value, which
// moves its stock row's average as a delivery of that amount does. The stock rows are locked as
// the program locks them: the result is worked out from their on hand and averages and written
// back over them, and the location's item save changes a stock row's average and ADS stock under
// that row's lock alone, without the master row's.
void assembleBare(Env& env, const AssemblySetting& s)
{
    QSqlDatabase d = env.qt();
    const bool lite = sqlite(env);
    const QString now = lite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
    bare::begin(env);
    const QString items = QStringLiteral("SELECT CAST(? AS VARCHAR(20)) UNION ALL SELECT ItemID FROM tbInvKitItems WHERE KitID = ? AND COALESCE(Status, 0) = 0");
    const QString columns = QStringLiteral("M.ItemID, K.Quantity, CASE WHEN B.ItemID IS NULL THEN 0 ELSE 1 END, COALESCE(B.OnHand, 0), B.AverageCost, "
                                           "M.AverageCost, M.ListCost, M.Packing, M.MarkupIn, M.MarkupOut");
    // SQLite: the transaction's write lock. PostgreSQL: one statement, the master rows locked in
    // code order first, the stock rows scanned only once every master row is locked (their items an
    // array of the master rows', worked out before the scan), then locked in code order.
    QSqlQuery& read =
        lite ? run(d, QStringLiteral("SELECT %1 FROM tbInvMaster M LEFT JOIN tbInvKitItems K ON K.KitID = ? AND K.ItemID = M.ItemID "
                                     "AND COALESCE(K.Status, 0) = 0 LEFT JOIN tbInvent B ON B.LocationID = ? AND B.ItemID = M.ItemID "
                                     "WHERE M.ItemID IN (%2) ORDER BY M.ItemID")
                           .arg(columns, items),
                   {s.kit, env.largestLocation, s.kit, s.kit})
             : run(d, QStringLiteral("WITH M AS (SELECT ItemID, AverageCost, ListCost, Packing, MarkupIn, MarkupOut FROM tbInvMaster "
                                     "WHERE ItemID IN (%2) ORDER BY ItemID FOR UPDATE), "
                                     "B AS (SELECT ItemID, OnHand, AverageCost FROM tbInvent WHERE LocationID = ? "
                                     "AND ItemID = ANY(ARRAY(SELECT ItemID FROM M)) ORDER BY ItemID FOR UPDATE) "
                                     "SELECT %1 FROM M LEFT JOIN tbInvKitItems K ON K.KitID = ? AND K.ItemID = M.ItemID AND COALESCE(K.Status, 0) = 0 "
                                     "LEFT JOIN B ON B.ItemID = M.ItemID ORDER BY M.ItemID")
                           .arg(columns, items),
                   {s.kit, s.kit, env.largestLocation, s.kit});
    QList<QVariantList> rows;
    while (read.next()) rows << columnValues(read);
    read.finish();
    QSqlQuery& number = run(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = 'KITASSEMBLY' AND LocationID = '' "
                                              "RETURNING LastNumber"),
                            {});
    if (!number.next()) throw std::runtime_error("the kit assemblies are not numbered yet");
    const QString reference = QStringLiteral("KA-%1").arg(number.value(0).toLongLong());
    number.finish();
    QVariantList card, stock;
    qint64 value = 0;
    const QVariantList* kit = nullptr;
    int components = 0;
    for (const QVariantList& r : rows) {
        const QString item = r[0].toString().trimmed();
        if (item == s.kit.trimmed()) {
            kit = &r;
            continue;
        }
        const double out = r[1].toDouble(), balance = sumQuantities(r[3].toDouble(), -out);
        if (balance < 0) throw std::runtime_error("too few components for a kit");
        const qint64 unit = tenThousandths(r[4].isNull() ? r[5] : r[4]), amount = valueAt(unit, out);
        value += amount;
        card << env.largestLocation << item << QStringLiteral("WD") << reference << out << balance << env.userId.trimmed() << money(unit) << money(amount)
             << money(unit) << r[6] << r[7];
        stock << env.largestLocation << item << balance << 0 << r[8] << r[9] << r[4];
        ++components;
    }
    if (!kit) throw std::runtime_error("the kit is not in the item master");
    const QVariantList& k = *kit;
    const qint64 before = tenThousandths(k[2].toInt() != 0 && !k[4].isNull() ? k[4] : k[5]);
    const qint64 after = movingAverageCost(k[3].toDouble(), before, 1, value);
    const double balance = sumQuantities(k[3].toDouble(), 1);
    card << env.largestLocation << s.kit.trimmed() << QStringLiteral("RT") << reference << 1.0 << balance << env.userId.trimmed() << money(value)
         << money(value) << money(after) << k[6] << k[7];
    stock << env.largestLocation << s.kit.trimmed() << balance << 0 << k[8] << k[9] << money(after);
    const int lines = components + 1;
    const QString cardRow = QStringLiteral("(?, ?, %1, ?, ?, 'P', ?, ?, ?, ?, ?, ?, ?, ?, 0)").arg(now);
    bare::exec(d, QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, UserID, "
                                 "NetCost, Amount, AverageCost, ListCost, Packing, isAds) VALUES %1")
                      .arg(QStringList(lines, cardRow).join(QStringLiteral(", "))),
               card);
    bare::exec(d, QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ADSStock, ItemStatus, Markup_In, Markup_Out, AverageCost) VALUES %1 "
                                 "ON CONFLICT (LocationID, ItemID) DO UPDATE SET OnHand = excluded.OnHand, AverageCost = excluded.AverageCost")
                      .arg(QStringList(lines, QStringLiteral("(?, ?, ?, 0, ?, ?, ?, ?)")).join(QStringLiteral(", "))),
               stock);
    bare::commit(env);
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
             bare::begin(env);
             QSqlQuery& old = run(d, QStringLiteral("SELECT COALESCE(SellingPriceIn, 0), COALESCE(SellingPriceOut, 0) FROM tbInvent "
                                                   "WHERE LocationID = ? AND ItemID = ?") + lock,
                                 {env.largestLocation, s.item});
             const QVariantList before = old.next() ? columnValues(old) : QVariantList{0, 0};
             old.finish();
             bare::exec(d, upsert, {env.largestLocation, s.item, 30.0, 25.0, price, 12.5, 10.0, 5.0, 2.0, 0, QStringLiteral("GL"), 0, 0, 0.0, 0.0, 0,
                                    0.0, QString(), 0, 0, prices[0], prices[1], prices[2], 50.0});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType) VALUES (?, ?, 'Y') "
                                          "ON CONFLICT (SessionKey, LocationID, ItemID) DO UPDATE SET UpdateType = excluded.UpdateType"),
                        {env.largestLocation, s.item});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvChangePrice (LocationID, ItemID, ListCost, Packing, AverageCost, Markup_In, Markup_Out, "
                                          "OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut, Source, UserID, TransDate) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'L', ?, %1)").arg(now),
                        {env.largestLocation, s.item, 120.0, 12, 10.0, 30.0, 25.0, before[0], before[1], price, 12.5, env.userId});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (?, 'Inventory', ?, %1)").arg(now),
                        {env.userId, QStringLiteral("Edited Item in Update Product Table(Location) : BENCH  ItemID#  :") + s.item});
             bare::commit(env);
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
         for (int n = 0; n < kAssemblies; ++n) assembleBare(env, s);
     },
     [](Env& env) {
         clearMessages();
         compareAssemblies(env, true);
     },
     QStringLiteral("fifty assemblies, a few milliseconds each, far below what a person notices: 81-89 / 73-74 ms on SQLite and 37-91 / "
                    "29-69 on PostgreSQL (alone on a quiet machine a median of 1.37x in eight processes, the client's CPU 23 ms "
                    "against the floor's 12); on SQLite the commit's write to the disk weighs most on both sides; on PostgreSQL "
                    "both sides run four statements an assembly and take the same locks (the master rows of the kit and its "
                    "components, then their stock rows, by one statement; the number drawn; the card rows and the stock rows "
                    "written once each), the server's time within 0.1 ms an assembly of the floor's (0.98 ms against 0.86 on a "
                    "loaded machine: the program's lock also reads each stock row's last card date and the clock), and a profile "
                    "puts the client's 37.9 M instructions for fifty against the floor's 21.5 M in the window (the kit's code, "
                    "count and quantity typed, the boxes filled and cleared after each assembly: some 8 M), the stock service's "
                    "rows read into its rows (11 M) and its card and stock rows bound to its set statements (12.5 M)"),
     [](Env& env) { compareAssemblies(env, false); },
     // The kit and its components' stock made (once) and the state both sides start from read,
     // before the program's clock.
     readAssemblyStart},
}};

} // namespace

} // namespace bench
