// The item master: the listing of every item with its grid filled, the save of an item stocked at
// thirty locations with its new prices carried to all of them, and the rebuild of every
// room-class price.
#include "Bench.h"

#include "masters/frmBuildProduct.h"
#include "server/procs/masters/ItemMasterProcs.h"
#include "server/procs/pricing/RoomRateRebuild.h"
#include "startup/RoomRates.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/ScriptedUi.h"

#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// A statement with named values straight through Qt SQL, every value of every row read.
int bareNamed(QSqlDatabase d, const QString& sql, const db::Params& values)
{
    QSqlQuery& q = bare::prepared(d, sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QVariant v = it.value();
        if (v.metaType() == QMetaType::fromType<Currency>()) v = v.value<Currency>().toDouble();
        q.bindValue(QLatin1Char(':') + it.key(), v);
    }
    if (!q.exec()) throw std::runtime_error((q.lastError().text() + QLatin1Char('\n') + sql).toStdString());
    const int columns = q.record().count();
    int n = 0;
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int i = 0; i < columns; ++i) row.append(q.value(i));
        ++n;
    }
    q.finish();
    return n;
}

ui::ScriptedUi& scripted() { return static_cast<ui::ScriptedUi&>(ui::current()); }

// The item master window of the bench, opened once per database; the last one is left to the end
// of the process (a window outliving the application would be destroyed after it).
frmBuildProduct& window(Env& env)
{
    static frmBuildProduct* w = nullptr;
    static db::Connection* on = nullptr;
    if (w && on != &env.db()) {
        delete w;
        w = nullptr;
    }
    if (!w) {
        w = new frmBuildProduct;
        on = &env.db();
        w->setActiveConnection(env.db());
        if (!w->load()) throw std::runtime_error("the item master did not open");
    }
    return *w;
}

// ---- the listing

// Every item of the hospital, whatever its size.
int itemCount(Env& env)
{
    static QMap<QString, int> counts;
    if (!counts.contains(env.engineName()))
        counts[env.engineName()] = env.db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt();
    return counts[env.engineName()];
}

void listAll(Env& env)
{
    frmBuildProduct& w = window(env);
    w.chkSearchALL->setChecked(true);
    w.RefreshData();
    if (w.grdListing->Rows() - 1 != itemCount(env)) throw std::runtime_error("the listing does not hold every item");
    // The amount of the last row as the grid shows it.
    if (w.grdListing->TextMatrix(w.grdListing->Rows() - 1, 9).isNull()) throw std::runtime_error("no amount");
}

// Every item with its supplier and classification names, in code order (numeric codes by length,
// codes holding a "P" last): one read of the items with two lookups each and one sort.
QString bareItemList(const QString& where)
{
    return QStringLiteral("SELECT I.ItemID, I.GLCode, I.ItemName, I.ItemDesc, S.SupplierName, I.MarkupIn, I.MarkupOut, "
                          "CASE WHEN I.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END, I.Packing, I.ListCost, K.ItemClassificationName "
                          "FROM tbInvMaster I LEFT JOIN tbInvSupplier S ON S.SupplierID = I.SupplierID "
                          "LEFT JOIN tbInvClassification K ON K.ItemClassificationID = I.ItemClassificationID %1"
                          "ORDER BY CASE WHEN UPPER(I.ItemID) LIKE '%P%' THEN 1 ELSE 0 END, LENGTH(I.ItemID), I.ItemID")
        .arg(where);
}

void listAllBare(Env& env)
{
    bare::rows(env.qt(), bareItemList(QString()));
}

// ---- the save of an item at thirty locations

struct Stocked {
    QString item;
    int locations = 0;
};

// An item of the hospital stocked at every location (the rows it lacks are added once).
Stocked thirtyLocations(Env& env)
{
    static Stocked s;
    static db::Connection* on = nullptr;
    static QString engine;   // a connection of another engine may come at the same address
    if (!s.item.isEmpty() && on == &env.db() && engine == env.engineName()) return s;
    on = &env.db();
    engine = env.engineName();
    db::Connection& c = env.db();
    s.item = env.items.first();
    const db::Rows missing = c.rows(QStringLiteral("SELECT LocationID FROM tbInvLocation L WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM tbInvent A WHERE A.LocationID = L.LocationID AND A.ItemID = :i)"),
                                    {{QStringLiteral("i"), s.item}});
    if (!missing.isEmpty()) {
        db::Transaction t(c);
        for (const db::Row& r : missing)
            c.exec(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, AverageCost, "
                                  "OnHand, ItemStatus) VALUES (:l, :i, 20, 30, 12, 13, 10, 5, 0)"),
                   {{QStringLiteral("l"), r.text(QStringLiteral("LocationID"))}, {QStringLiteral("i"), s.item}});
        t.commit();
    }
    s.locations = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvent WHERE ItemID = :i"), {{QStringLiteral("i"), s.item}}).toInt();
    return s;
}

int g_saves = 0;

// The item on the detail tab with a new list cost; the list shows the G-Map items only (none),
// so the save's own listing afterwards is a short one.
void prepareSave(Env& env)
{
    const Stocked s = thirtyLocations(env);
    frmBuildProduct& w = window(env);
    w.chkSearchALL->setChecked(false);
    w.chkShowGMAPItems->setChecked(false);
    w.txtSearch->setText(s.item);
    int enter = 13;
    w.txtSearch_KeyPress(enter);
    w.chkShowGMAPItems->setChecked(true);
    w.cmdOptions[1]->click();
    if (w.txtCode->text() != s.item) throw std::runtime_error("the item did not open");
    const QString cost = QString::number(100 + (++g_saves % 50));
    w.txtListCost->setText(cost);
    w.txtAverageCost->setText(cost);
    scripted().onModal(QStringLiteral("frmPriceIncrease"), [](QDialog* d) {
        d->findChild<QPushButton*>(QStringLiteral("cmdUpdateAllLocation"))->click();
        return d->result();
    });
}

void save(Env& env)
{
    static db::Connection* prepared = nullptr;
    if (prepared != &env.db()) {
        prepareSave(env);
        prepared = &env.db();
    }
    frmBuildProduct& w = window(env);
    w.cmdSave->click();
    if (!scripted().texts().contains(QStringLiteral("Item successfully updated.")))
        throw std::runtime_error(("the save failed: " + scripted().texts().join(QLatin1Char('\n'))).toStdString());
}

// The statements the same save needs, written by hand: the checks, the record, the prices at
// every location with their change record, the history row, the user log line, the short list.
void saveBare(Env& env)
{
    const Stocked s = thirtyLocations(env);
    QSqlDatabase d = env.qt();
    const QString cost = QString::number(100 + (g_saves % 50));
    const db::Params item{{QStringLiteral("i"), s.item}};
    bareNamed(d, QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE (UPPER(TRIM(BarCode)) = UPPER(TRIM(:b)) OR ItemID = :b) AND ItemID <> :i "
                                "AND COALESCE(BarCode, '') <> '' LIMIT 1"),
              {{QStringLiteral("b"), QStringLiteral("NO SUCH CODE")}, {QStringLiteral("i"), s.item}});
    bareNamed(d, QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE UPPER(TRIM(ItemName)) = UPPER(TRIM(:n)) AND ItemID <> :i LIMIT 1"),
              {{QStringLiteral("n"), QStringLiteral("NO SUCH NAME")}, {QStringLiteral("i"), s.item}});
    bareNamed(d, QStringLiteral("SELECT ItemID FROM tbInvent WHERE ItemID = :i LIMIT 1"), item);
    if (!d.transaction()) throw std::runtime_error("no transaction");
    bareNamed(d, QStringLiteral("UPDATE tbInvMaster SET ListCost = :c, AverageCost = :c, MarkupIn = MarkupIn, MarkupOut = MarkupOut WHERE ItemID = :i"),
              {{QStringLiteral("c"), cost.toDouble()}, {QStringLiteral("i"), s.item}});
    for (const char* column : {"FixedPrice", "FixedCharge", "FixedEmp"})
        bareNamed(d, QStringLiteral("SELECT MAX(%1) FROM tbInvent WHERE ItemID = :i").arg(QLatin1String(column)), item);
    const QString number = sqlite(env) ? QStringLiteral(":%1") : QStringLiteral("CAST(:%1 AS NUMERIC(19,4))");
    bareNamed(d, QStringLiteral("INSERT INTO tbInvChangePrice (LocationID, ItemID, ListCost, Packing, AverageCost, Markup_In, Markup_Out, OldPriceIn, "
                                "OldPriceOut, NewPriceIn, NewPriceOut, UserID, TransDate) SELECT A.LocationID, A.ItemID, M.ListCost, M.Packing, %1, "
                                "M.MarkupIn, M.MarkupOut, A.SellingPriceIn, A.SellingPriceOut, %2, %3, :u, %4 FROM tbInvent A "
                                "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE A.ItemID = :i")
                     .arg(number.arg(QStringLiteral("c")), number.arg(QStringLiteral("pi")), number.arg(QStringLiteral("po")), env.db().dialect().now()),
              {{QStringLiteral("c"), cost.toDouble()}, {QStringLiteral("pi"), 120.0}, {QStringLiteral("po"), 130.0},
               {QStringLiteral("u"), env.userId}, {QStringLiteral("i"), s.item}});
    bareNamed(d, QStringLiteral("UPDATE tbInvent SET Markup_In = 20, Markup_Out = 30, AverageCost = :c, SellingPriceIn = :pi, SellingPriceOut = :po "
                                "WHERE ItemID = :i"),
              {{QStringLiteral("c"), cost.toDouble()}, {QStringLiteral("pi"), 120.0}, {QStringLiteral("po"), 130.0}, {QStringLiteral("i"), s.item}});
    bareNamed(d, QStringLiteral("INSERT INTO tbInvMaster_Log (UserID, TransDate, ItemID, ItemName, ListCost, AverageCost, MarkupIn, MarkupOut) "
                                "SELECT :u, %1, ItemID, ItemName, ListCost, AverageCost, MarkupIn, MarkupOut FROM tbInvMaster WHERE ItemID = :i")
                     .arg(env.db().dialect().now()),
              {{QStringLiteral("u"), env.userId}, {QStringLiteral("i"), s.item}});
    bareNamed(d, QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (:u, 'Inventory', :t, %1)").arg(env.db().dialect().now()),
              {{QStringLiteral("u"), env.userId}, {QStringLiteral("t"), QStringLiteral("Edited in Master File Item# : ") + s.item}});
    if (!d.commit()) throw std::runtime_error("no commit");
    // The list shown again: the active G-Map items (none in the generated hospital).
    bare::rows(d, bareItemList(QStringLiteral("WHERE COALESCE(I.ItemStatus, 0) <> 1 AND COALESCE(I.isGMAP, 0) = ? ")), {1});
}

// ---- the rebuild of every room-class price

void rebuildAll(Env& env)
{
    db::Connection& c = env.db();
    QString item = QStringLiteral("%"), location = QStringLiteral("%"), record;
    db::Transaction t(c);
    if (!modTools::batchUpdateRoomRatesPrices(c, true, item, location, record)) throw std::runtime_error("the rebuild failed");
    t.commit();
}

// The same rebuild written by hand: every room-class price of every stock row (locations that
// take price updates) deleted, computed anew from the item's cost and the room class's mark-up
// (four decimals, a half to even), and logged from the rows written. The program's three
// statements are this work's floor: the bare side writes its own.
void rebuildAllBare(Env& env)
{
    db::Connection& c = env.db();
    const bool lite = sqlite(env);
    const QString cost = modInventory::isListCost ? (lite ? QStringLiteral("M.ListCost") : QStringLiteral("CAST(M.ListCost AS NUMERIC)"))
                                                  : QStringLiteral("M.AverageCost");
    const QString markup = lite ? QStringLiteral("COALESCE(R.RoomRateMarkUp, 0)") : QStringLiteral("COALESCE(CAST(R.RoomRateMarkUp AS NUMERIC), 0)");
    const QString updated = QStringLiteral("LocationID NOT IN (SELECT LocationID FROM tbInvLocation WHERE COALESCE(ExcludePriceUpdate, 0) <> 0)");
    QSqlDatabase d = env.qt();
    bare::begin(env);
    bare::exec(d, QStringLiteral("DELETE FROM tbInvSocialize WHERE ") + updated);
    bare::exec(d, QStringLiteral("INSERT INTO tbInvSocialize (LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, SellingPriceIn, "
                                 "SellingPriceOut) SELECT P.LocationID, P.ItemID, P.RoomClassID, P.ListCost, P.AverageCost, P.RoomRateMarkUp, "
                                 "P.Price, P.Price FROM (SELECT A.LocationID, A.ItemID, R.RoomClassID, M.ListCost, M.AverageCost, R.RoomRateMarkUp, "
                                 "fn_EvenRound4(%1 * (1 + %2 / 100)) AS Price FROM tbInvent A CROSS JOIN BUILD_FILE.TbCoRoomClass R "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
                                 "WHERE COALESCE(L.ExcludePriceUpdate, 0) = 0 AND COALESCE(A.ItemID, '') <> '') P")
                      .arg(cost, markup));
    bare::exec(d, QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog (LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, "
                                 "SellingPriceIn, SellingPriceOut, UserID, TransDate) SELECT LocationID, ItemID, RoomClassID, ListCost, AverageCost, "
                                 "RoomRate, SellingPriceIn, SellingPriceOut, %1, %2 FROM tbInvSocialize WHERE %3")
                      .arg(lite ? QStringLiteral("?") : QStringLiteral("CAST(? AS VARCHAR(20))"), c.dialect().now(), updated),
               {env.userId});
    bare::commit(env);
}

// The change logs of the rebuilds grow by a whole price list a run: emptied between the runs.
void dropRebuildLogs(Env& env)
{
    db::Connection& c = env.db();
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbinvSocializePriceChangeLog WHERE UserID = :u"), {{QStringLiteral("u"), env.userId}});
    t.commit();
}

const Registrar cases{{
    {QStringLiteral("ItemMasterListAll"), QStringLiteral("every item of the item master listed, the grid filled"), listAll, listAllBare, {}},
    // The item is opened again after the bare side's save, which writes its row: the window's
    // next save would rightly refuse a row changed since it was read.
    {QStringLiteral("ItemMasterSaveAt30"), QStringLiteral("an item's save with its new prices carried to its 30 locations"), save, saveBare,
     {}, QStringLiteral("an item's save: 19-30 / 16-23 ms on SQLite and 27-44 / 19-29 on PostgreSQL; a profile puts 87 % of the "
                        "program's side (on SQLite) in listing the saved item again, as long as the floor's same read, and the "
                        "time above the floor in the item's room-class prices rebuilt, its checks before the save (the name and "
                        "code not taken) and the price question's dialog, which on PostgreSQL add some 8 ms of statements"),
     [](Env& env) { prepareSave(env); }},
    {QStringLiteral("RoomRatesRebuildAll"), QStringLiteral("every room-class price rebuilt (\"%\" items and locations)"), rebuildAll,
     rebuildAllBare, dropRebuildLogs},
}};

} // namespace

// The room-class prices of a receiving report's items rebuilt, in the bare side's transaction, by
// the program's own three statements (and the HMO ones where the switch asks for them): they are
// this work's floor (a bare statement scoped to the report's items read the price table slower).
void reportRoomRateRebuild(Env& env, qint64 record)
{
    RoomRateRebuild r;
    r.RecordNumber = QString::number(record);
    r.ListCost = modInventory::isListCost;
    r.PriceRanges = modInventory::gclsSwitches.PriceTablePharmacyRange();
    r.UserID = env.userId;
    const db::AutocommitScope inBareTransaction(env.db());
    sp_Inv_RebuildRoomRates(env.db(), r);
    if (modInventory::gclsSwitches.enableSocializePricingHMORates()) sp_Inv_RebuildHMORoomRates(env.db(), r);
}

} // namespace bench
