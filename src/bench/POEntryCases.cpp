// Purchase-order entry: the for-order list of the largest location, the save of a 300-line order
// in one transaction, the load of its lines, and the VAT marks of 300 lines.
#include "Bench.h"

#include "purchasing/POSave.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "startup/Computations.h"
#include "startup/modInventory.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace bench {

namespace {

// Runs each purchase-order operation in two forms: through the program's own procedures on
// env.db(), and as hand-written SQL on the Qt connection from env.qt(). The table at the end pairs
// the two forms under one case name. Both forms draw their lines from orderItems and, for a save,
// their supplier from supplierOf, so they work on the same data. save300 leaves its order
// committed and passes its number through g_saved to dropSaved, which has to come after it; the
// bare save deletes its own rows. The two load functions share one order that savedOrder keeps.
constexpr int kLines = 300;

// Gives up to 300 distinct items. When env.items is short, the largest location fills the gap:
// with 120 items at hand, at most 120 of the 300 rows read are already listed, so at least 180 are
// added and the final mid() cuts the surplus. A location with too few items leaves the list short,
// while load300 insists on exactly kLines.
QStringList orderItems(Env& env)
{
    QStringList items = env.items.mid(0, kLines);
    if (items.size() < kLines)
        for (const db::Row& r : env.db().rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :l ORDER BY ItemID LIMIT 300"),
                                              {{QStringLiteral("l"), env.largestLocation}}))
            if (!items.contains(r.text(QStringLiteral("ItemID")))) items << r.text(QStringLiteral("ItemID"));
    return items.mid(0, kLines);
}

// MIN makes the choice repeatable, so the program's order and the bare one name the same supplier.
// With no suppliers the query gives NULL and the result is an empty string.
QString supplierOf(Env& env)
{
    return env.db().value(QStringLiteral("SELECT MIN(SupplierID) FROM tbInvSupplier")).toString();
}

QDate today() { return QDate::currentDate(); }

// ---- the for-order list

void forOrder(Env& env)
{
    // One reading of the clock serves both bounds, so they cannot fall on different days around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const db::Rows rows = sp_Inv_ForOrderList(env.db(), env.largestLocation, modInventory::SubtractMonths(QStringLiteral("m"), 7, now),
                                              modInventory::SubtractMonths(QStringLiteral("m"), 1, now));
    (void)rows;
}

// Consumption and open orders are each summed per item before the join; joining the raw rows would
// multiply one sum by the other's row count. The left joins keep items that have neither. A
// missing QuantityRecv counts as nothing received: 10 ordered adds 10 to OnOrder, and 10 with 4
// received adds 6.
void forOrderBare(Env& env)
{
    // The consumption, the stock and the open orders of the location's items, by name.
    const QDate from = today().addMonths(-7), until = today().addMonths(-1);
    // The values bind by position: the stock card's location, the two dates, the order lines'
    // location, the listed location. The range includes its start and excludes its end, so on 15
    // August it runs from 15 January up to, but not including, 15 July.
    bare::rows(env.qt(),
               QStringLiteral("SELECT A.ItemID, M.ItemName, M.ItemDesc, A.MinStockLevel, A.OnHand, M.Packing, M.ListCost, M.DownTime, W.Used, "
                              "T.OnOrder FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                              "LEFT JOIN (SELECT ItemID, SUM(ABS(Quantity)) AS Used FROM tbInvStockCard WHERE LocationID = ? "
                              "AND SummaryCode = 'WD' AND TransDate >= ? AND TransDate < ? GROUP BY ItemID) W ON W.ItemID = A.ItemID "
                              "LEFT JOIN (SELECT ItemID, SUM(Quantity - COALESCE(QuantityRecv, 0)) AS OnOrder FROM tbInvPODetails "
                              "WHERE LocationID = ? AND OrderStatus IN ('U', 'X', 'B') GROUP BY ItemID) T ON T.ItemID = A.ItemID "
                              "WHERE A.LocationID = ? ORDER BY M.ItemName"),
               {env.largestLocation, from, until, env.largestLocation, env.largestLocation});
}

// ---- the save of a 300-line order

poentry::POOrder order300(Env& env)
{
    poentry::POOrder o;
    o.Header.SupplierID = supplierOf(env);
    o.Header.LocationID = env.largestLocation;
    o.Header.OrderDate = QDateTime::currentDateTime();
    o.Header.UserID = o.Header.EmployeeID = env.userId;
    for (const QString& item : orderItems(env)) {
        poentry::POLine l;
        l.ItemID = item;
        l.Units = 3;
        l.Packing = 1;
        // Three units at 12.3456 make 37.0368, the total and net amount that save300Bare writes as
        // plain numbers. A change to the price or the units here has to be made there too.
        l.UnitCost = Currency::fromString(QStringLiteral("12.3456"));
        l.Total = l.UnitCost * 3.0;
        l.Net = l.Total;
        o.Lines << l;
    }
    return o;
}

// Record number of the order save300 committed last; 0 means there is nothing for dropSaved to
// delete.
qint64 g_saved = 0;

void save300(Env& env)
{
    // Built on the first call and kept, so later calls save the same lines without querying the
    // items and supplier again.
    static poentry::POOrder o;
    if (o.Lines.isEmpty()) o = order300(env);
    db::Transaction t(env.db());
    const auto r = poentry::savePurchaseOrder(env.db(), o);
    // A refused order throws before the commit, and g_saved keeps its earlier value because it is
    // set only after the commit.
    if (!r.saved()) throw std::runtime_error(r.refusal.toStdString());
    t.commit();
    g_saved = r.RecordNumber;
}

void save300Bare(Env& env)
{
    QSqlDatabase d = env.qt();
    // Items and supplier are read before the transaction opens, so it covers only the inserts and
    // deletes.
    const QStringList items = orderItems(env);
    const QString supplier = supplierOf(env);
    if (!d.transaction()) throw std::runtime_error("no transaction");
    // A record number far above the program's own, removed again at the end.
    static qint64 record = 900000000;
    // Raised before use: the first call writes record 900000001 with PO number B900000001, and
    // each further call in the process takes the next number.
    ++record;
    bare::exec(d, QStringLiteral("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, OrderDate, SupplierID, LocationID, OrderStatus) "
                                 "VALUES (?, ?, ?, ?, ?, 'U')"),
               {record, QStringLiteral("B%1").arg(record), QDateTime::currentDateTime(), supplier, env.largestLocation});
    // Every column the program's line insert writes, the lines in one statement (prepared once on
    // SQLite, one set of arrays on PostgreSQL).
    QList<QVariantList> lines;
    // The 27 values stand in the order of the column list passed to insertRows below. Nothing but
    // position ties them together, so a column added or moved there must be added or moved here.
    for (const QString& item : items)
        lines << QVariantList{record, QStringLiteral("B%1").arg(record), item, 3.0, 1, 0.0, 0.0, 0.0, 0.0, QVariant(), QVariant(), 12.3456,
                              37.0368, 0, env.largestLocation, 0.0, QVariant(), QVariant(), QVariant(), QVariant(), 0.0, 37.0368,
                              QStringLiteral(""), 0.0, QStringLiteral("U"), 0.0, 0.0};
    bare::insertRows(d, QStringLiteral("tbInvPODetails"),
                     {QStringLiteral("RecordNumber INTEGER"), QStringLiteral("PONumber VARCHAR"), QStringLiteral("ItemID VARCHAR"),
                      QStringLiteral("Quantity FLOAT8"), QStringLiteral("Packing INTEGER"), QStringLiteral("DownTime FLOAT8"),
                      QStringLiteral("MinStock FLOAT8"), QStringLiteral("AvgCons FLOAT8"), QStringLiteral("OnHand FLOAT8"),
                      QStringLiteral("StartDate VARCHAR"), QStringLiteral("EndDate VARCHAR"), QStringLiteral("UnitCost NUMERIC"),
                      QStringLiteral("TotalCost NUMERIC"), QStringLiteral("MinimumOrAverage SMALLINT"), QStringLiteral("LocationID VARCHAR"),
                      QStringLiteral("Free FLOAT8"), QStringLiteral("RIVNumber VARCHAR"), QStringLiteral("UnitOfMeasureID INTEGER"),
                      QStringLiteral("RIVRecordNumber INTEGER"), QStringLiteral("OrigItemID VARCHAR"), QStringLiteral("Discount FLOAT8"),
                      QStringLiteral("NetAmount NUMERIC"), QStringLiteral("WithVAT VARCHAR"), QStringLiteral("AddDiscount NUMERIC"),
                      QStringLiteral("OrderStatus VARCHAR"), QStringLiteral("BackOrder FLOAT8"), QStringLiteral("QuantityRecv FLOAT8")},
                     lines);
    // The lines and then the header are deleted in the transaction that inserted them, so the
    // commit leaves no trace of the order in either table.
    bare::exec(d, QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = ?"), {record});
    bare::exec(d, QStringLiteral("DELETE FROM tbInvPOHeader WHERE RecordNumber = ?"), {record});
    d.commit();
}

// Both deletes share one transaction, and g_saved returns to 0 only after the commit: a delete
// that throws keeps the number, and a second call after success does nothing.
void dropSaved(Env& env)
{
    if (g_saved == 0) return;
    db::Transaction t(env.db());
    env.db().exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), g_saved}});
    env.db().exec(QStringLiteral("DELETE FROM tbInvPOHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), g_saved}});
    t.commit();
    g_saved = 0;
}

// ---- the load of a 300-line order's lines

qint64 savedOrder(Env& env)
{
    // The order is saved on the first call and again whenever env.db() is another connection
    // object, since a record number means nothing in another database. g_saved is not touched, so
    // dropSaved leaves this order in place for the loads that follow.
    static qint64 record = 0;
    static db::Connection* on = nullptr;
    if (record == 0 || on != &env.db()) {
        db::Transaction t(env.db());
        record = poentry::savePurchaseOrder(env.db(), order300(env)).RecordNumber;
        t.commit();
        on = &env.db();
    }
    return record;
}

void load300(Env& env)
{
    if (sp_Inv_SearchPODetails(env.db(), savedOrder(env)).size() != kLines) throw std::runtime_error("lines missing");
}

void load300Bare(Env& env)
{
    // The lines with their units, and the date each item was last received at the order's location
    // (the window shows it per line), looked up per line: on PostgreSQL one grouped pass over the
    // location's receipts of the order's items took twice as long, on SQLite as long.
    bare::rows(env.qt(),
               QStringLiteral("SELECT D.*, H.PONumber, M.ItemName, M.ItemDesc, U.UnitOfMeasure, "
                              "(SELECT MAX(R.TransDate) FROM tbInvRRHeader R INNER JOIN tbInvRRDetails X ON X.RecordNumber = R.RecordNumber "
                              "WHERE X.ItemID = D.ItemID AND R.LocationID = H.LocationID AND R.Status = 'P' AND R.SummaryCode = 'PU') "
                              "FROM tbInvPODetails D INNER JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber "
                              "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID LEFT JOIN tbInvUnitOfMeasure U "
                              "ON U.UnitOfMeasureID = D.UnitOfMeasureID WHERE D.RecordNumber = ? ORDER BY D.SequenceNumber"),
               {savedOrder(env)});
}

// ---- the VAT marks of 300 lines

void vat300(Env& env)
{
    (void)sp_Inv_VatableItems(env.db(), QStringLiteral("20"), orderItems(env));
}

// Builds one placeholder per item: three items give "?, ?, ?" and four bound values, the location
// first because its placeholder precedes the IN list. The NULL test on isVATExempt keeps items
// whose exemption was never set; "= 0" alone would drop them.
void vat300Bare(Env& env)
{
    QString marks;
    QVariantList values{QStringLiteral("20")};
    for (const QString& item : orderItems(env)) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        values << item;
    }
    bare::rows(env.qt(),
               QStringLiteral("SELECT I.ItemID FROM tbInvent I INNER JOIN tbInvLocation L ON L.LocationID = I.LocationID "
                              "INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID INNER JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
                              "WHERE I.LocationID = ? AND I.ItemID IN (%1) AND L.InventoryType = 'P' AND S.isVat = 1 "
                              "AND (M.isVATExempt = 0 OR M.isVATExempt IS NULL)")
                   .arg(marks),
               values);
}

// Each row holds the case's name, its description, the program's form, the bare form and a
// clean-up. Only the save has a clean-up, because save300 leaves a new committed order behind each
// time.
const Registrar cases{{
    {QStringLiteral("POForOrderList"), QStringLiteral("the items for order at the largest location"), forOrder, forOrderBare, {}},
    {QStringLiteral("POSave300"), QStringLiteral("a new 300-line order saved in one transaction"), save300, save300Bare, dropSaved},
    {QStringLiteral("POLoad300"),
     QStringLiteral("the lines of a 300-line order read, each with its item's last receipt (the program's per-line lookup is the floor's form)"),
     load300, load300Bare, {}},
    {QStringLiteral("POVatMarks300"), QStringLiteral("the VAT-able items among 300 lines"), vat300, vat300Bare, {}},
}};

} // namespace

} // namespace bench
