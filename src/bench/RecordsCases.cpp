// The business records and the item lookup: the unfiltered item lookup at the warehouse, items
// at a location loaded one by one, item master records loaded and saved, and the lines of a large
// purchase order.
#include "Bench.h"

#include "mainwindow/frmItemLookup.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsPurchaseOrder.h"
#include "startup/modInventory.h"
#include "ui/ScriptedUi.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace bench {

namespace {

// Picks the SQL dialect for bareItem; any other engine gets the PostgreSQL wording.
bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The first warehouse (isWareHouse 0 means yes).
QString warehouse(Env& env)
{
    // Several locations can be marked as warehouses, so the order by LocationID makes the choice
    // the same on each call.
    return env.db().value(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE isWareHouse = 0 ORDER BY LocationID")).toString();
}

// The lookup's statement written by hand: every active item the location carries.
const QString kBareLookup = QStringLiteral(
    "SELECT A.ItemID, A.ItemName, E.GenericName, A.ItemDesc, B.SupplierName, "
    "CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END, A.Packing, C.ItemClassificationName "
    "FROM tbInvMaster A INNER JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = ? "
    "LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID "
    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = A.ItemClassificationID "
    "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID "
    "WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (D.ItemStatus = 0 OR D.ItemStatus IS NULL) "
    "ORDER BY A.ItemName, A.ItemDesc, A.ItemID");

// One item's stock row with what the item record reads, written by hand.
QString bareItem(const Env& env)
{
    // The three date expressions are built first for the engine in use and then set into the one
    // statement, which is otherwise common to both engines.
    const bool s = sqlite(env);
    // SQLite's 'now' is in UTC, so 'localtime' is needed for the day not to be off by one around
    // midnight.
    const QString today = s ? QStringLiteral("date('now','localtime')") : QStringLiteral("CURRENT_DATE");
    // The day NumOfMonths months before today, counting a missing or zero setting as one month: 3
    // gives today less three months, 0 or null gives today less one.
    const QString start = s ? QStringLiteral("date(%1, '-' || COALESCE(NULLIF(CAST(H.NumOfMonths AS INTEGER), 0), 1) || ' months')").arg(today)
                            : QStringLiteral("CAST(%1 - COALESCE(NULLIF(CAST(H.NumOfMonths AS INTEGER), 0), 1) * INTERVAL '1 month' AS DATE)").arg(today);
    // Whole days since the last delivery. The time of day is cut off TransDate first, so a
    // delivery late yesterday counts as 1 and not as a fraction. With no delivery the joined date
    // is null and so is the result.
    const QString days = s ? QStringLiteral("CAST(julianday(%1) - julianday(date(L.TransDate)) AS INTEGER)").arg(today)
                           : QStringLiteral("(%1 - CAST(L.TransDate AS DATE))").arg(today);
    // The stock row must come back even when the master, unit, settings or delivery row is
    // missing, hence the left joins. The settings are cut to one row and joined on 1 = 1, so they
    // cannot multiply the result. N = 1 is the latest posted 'PU' receipt of the item at the
    // location, and on equal dates the higher RecordNumber wins. The three expressions are filled
    // in by one arg call, in the order start, today, days.
    return QStringLiteral(
               "SELECT D.LocationID, D.ItemID, D.Markup_In, D.Markup_Out, D.NetAmount, D.OnHand, D.OnOrder, D.SellingPriceIn, "
               "D.SellingPriceOut, D.ItemStatus, D.AverageCost, D.MinStockLevel, D.MaxStockLevel, D.AveConsumption, D.LastInventoryCount, "
               "D.ExpiryDate, D.GLCode, H.POMonthsToDeliver, H.MinimumOrAverage, %1, %2, B.ListCost, B.UnitOfMeasureID, U.UnitOfMeasure, "
               "L.TransDate, L.Quantity, %3, B.Packing, D.isFloor, D.isCeiling, D.Floor, D.Ceiling, D.isADSStock, D.ADSStock, D.TransCode, "
               "D.WithVAT, D.ListCost, D.FixedPrice, D.DamagedQty, D.ReservedQty, D.ExpiredQty, D.VAMarkupIn, D.VAMarkupOut, "
               "D.VAMarkupInPrice, D.VAMarkupOutPrice, D.HMOMarkupInPrice, D.HMOMarkupOutPrice, B.MWP "
               "FROM tbInvent D LEFT JOIN tbInvMaster B ON B.ItemID = D.ItemID "
               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
               "LEFT JOIN (SELECT POMonthsToDeliver, MinimumOrAverage, NumOfMonths FROM tbHospitalInfo LIMIT 1) H ON 1 = 1 "
               "LEFT JOIN (SELECT X.ItemID, R.TransDate, X.Quantity, "
               "ROW_NUMBER() OVER (PARTITION BY X.ItemID ORDER BY R.TransDate DESC, R.RecordNumber DESC) AS N "
               "FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
               "WHERE R.LocationID = :l AND R.SummaryCode = 'PU' AND R.Status = 'P' AND X.ItemID = :i) L ON L.ItemID = D.ItemID AND L.N = 1 "
               "WHERE D.LocationID = :l AND D.ItemID = :i")
        .arg(start, today, days);
}

// Runs a statement with named placeholders, where one bound value serves every place its name
// stands: bareItem uses :l and :i twice each. The rows are read to the end and dropped, so the
// cost of fetching is part of the time.
void bareNamed(QSqlDatabase d, const QString& sql, const QVariantMap& values)
{
    // Held by reference, because the query belongs to bare::prepared and not to this function.
    QSqlQuery& q = bare::prepared(d, sql);
    // The map's keys come without the colon, which is put on here: "l" is bound as ":l".
    for (auto it = values.cbegin(); it != values.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    // The column count is the same for each row, so the record is asked for once and not inside
    // the loop.
    const int columns = q.record().count();
    QVariantList row;
    // Each value is taken out as a QVariant, because stepping through the rows alone would leave
    // out the cost of converting them. The one list is cleared and used again for each row.
    while (q.next()) {
        row.clear();
        for (int i = 0; i < columns; ++i) row.append(q.value(i));
    }
    // Ends the read, so that the statement holds no cursor or lock until it is next executed.
    q.finish();
}

// The columns an item save writes back (no site, switch or probe column is on in the bench).
const QStringList kItemColumns = {
    QStringLiteral("ItemName"), QStringLiteral("ItemDesc"), QStringLiteral("SupplierID"), QStringLiteral("MarkupIn"),
    QStringLiteral("MarkupOut"), QStringLiteral("DownTime"), QStringLiteral("ListCost"), QStringLiteral("ItemClassificationID"),
    QStringLiteral("ItemStatus"), QStringLiteral("UnitOfMeasureID"), QStringLiteral("Packing"), QStringLiteral("AverageCost"),
    QStringLiteral("BarCode"), QStringLiteral("OralInject"), QStringLiteral("ManufacturerID"), QStringLiteral("IsSeniorDiscounted"),
    QStringLiteral("WithLOTNumber"), QStringLiteral("MedicareType"), QStringLiteral("MedicareCategory"), QStringLiteral("GLCode"),
    QStringLiteral("ItemClass"), QStringLiteral("SubClass"), QStringLiteral("ItemCategory"), QStringLiteral("BrandName"),
    QStringLiteral("WithByProduct"), QStringLiteral("GroupCode"), QStringLiteral("FixedPrice"), QStringLiteral("FixedCharge"),
    QStringLiteral("FixedEmp"), QStringLiteral("OldItemID"), QStringLiteral("MacQuantity"), QStringLiteral("isPirelda"),
    QStringLiteral("isHMO"), QStringLiteral("DOHCode"), QStringLiteral("NM_MedicareType"), QStringLiteral("NM_MedicareCategory"),
    QStringLiteral("AntibioticClassID"), QStringLiteral("KitID"), QStringLiteral("WithContract"), QStringLiteral("ContractDate"),
    QStringLiteral("Indication"), QStringLiteral("Dosage"), QStringLiteral("SpecPrec"), QStringLiteral("AdvReac"),
    QStringLiteral("Interaction"), QStringLiteral("Preg"), QStringLiteral("PrePostAdv"), QStringLiteral("Reconstitution"),
    QStringLiteral("Stability"), QStringLiteral("Storage"), QStringLiteral("PrescriptionID"), QStringLiteral("isHighAlert"),
    QStringLiteral("isRefrigerated"), QStringLiteral("PharmaForm"), QStringLiteral("isGMAP")};

// A purchase order of 200 lines at the largest location, made once.
const QString kBigOrderRemarks = QStringLiteral("BENCH ORDER OF 200 LINES");

// What the runs need to find the big order again: the key its lines hang on, and the number the
// program loads it by.
struct BigOrder {
    qint64 record = 0;
    QString number;
};

// Finds the big order by its remark or makes it, so a database that has it from an earlier run
// keeps it. The number is derived from the key: record 812 becomes "B812".
BigOrder bigOrder(Env& env)
{
    db::Connection& c = env.db();
    // The remark is the only mark of the order, so changing kBigOrderRemarks makes a new order in
    // databases that already hold one.
    if (const auto row = c.row(QStringLiteral("SELECT RecordNumber, PONumber FROM tbInvPOHeader WHERE Remarks = :r"), {{QStringLiteral("r"), kBigOrderRemarks}}))
        return {row->int64(QStringLiteral("RecordNumber")), row->text(QStringLiteral("PONumber"))};
    // A location with fewer than 200 items that have a master row gives a shorter order, and the
    // PurchaseOrderLines case then throws on its count.
    const db::Rows items = c.rows(QStringLiteral("SELECT A.ItemID, B.UnitOfMeasureID, B.Packing FROM tbInvent A INNER JOIN tbInvMaster B "
                                                 "ON B.ItemID = A.ItemID WHERE A.LocationID = :l ORDER BY A.ItemID LIMIT 200"),
                                  {{QStringLiteral("l"), env.largestLocation}});
    // The header and its lines share one commit, so a later run cannot find a header by its remark
    // that has no lines.
    db::Transaction t(c);
    const qint64 record = c.nextKey(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber"));
    const QString number = QStringLiteral("B%1").arg(record);
    c.exec(QStringLiteral("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, OrderDate, SupplierID, LocationID, OrderStatus, TermsID, "
                          "TotalCost, Remarks) VALUES (:r, :n, :d, '1', :l, 'U', 1, 0, :m)"),
           {{QStringLiteral("r"), record}, {QStringLiteral("n"), number}, {QStringLiteral("d"), QDateTime::currentDateTime()},
            {QStringLiteral("l"), env.largestLocation}, {QStringLiteral("m"), kBigOrderRemarks}});
    // The eleven values of each line stand in the order of the columns named in insertRows below;
    // the two lists must be changed together. Each line orders 10 at a cost of 5, while the
    // header's TotalCost stays 0.
    QList<QVariantList> lines;
    for (const db::Row& i : items)
        lines << QVariantList{record, number, i.text(QStringLiteral("ItemID")), env.largestLocation, 10.0, i.integer(QStringLiteral("Packing")),
                              i.integer(QStringLiteral("UnitOfMeasureID")), QVariant::fromValue(Currency(5)), QStringLiteral("U"), 0.0, 0.0};
    c.insertRows(QStringLiteral("tbInvPODetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("PONumber"), QStringLiteral("ItemID"), QStringLiteral("LocationID"),
                  QStringLiteral("Quantity"), QStringLiteral("Packing"), QStringLiteral("UnitOfMeasureID"), QStringLiteral("UnitCost"),
                  QStringLiteral("OrderStatus"), QStringLiteral("BackOrder"), QStringLiteral("QuantityRecv")},
                 lines);
    t.commit();
    return {record, number};
}

// The order of each engine's hospital, made there before its copy.
const BigOrder& bigOrderOf(Env& env)
{
    // Kept per engine, because the key is drawn in each database by itself and may differ between
    // them.
    static QMap<QString, BigOrder> orders;
    // The check comes first because the argument of insert would be worked out in any case, and
    // each timed run would then pay for the search in bigOrder.
    if (!orders.contains(env.engineName())) orders.insert(env.engineName(), bigOrder(env));
    // The reference points into the static map and so stays good after the call.
    return orders[env.engineName()];
}

// The result is dropped: what counts is the order left in the database and remembered in the map,
// which the timed runs then read.
const AdditionRegistrar added{[](Env& env) { (void)bigOrderOf(env); }};

// Each entry gives a name, a description, the program's own run and the same work as bare
// statements, then an optional step and an optional note. The runs throw when data is missing or
// short, so that a failed load is not timed as a fast one.
const Registrar cases{{
    {QStringLiteral("ItemLookupWarehouse"), QStringLiteral("the unfiltered item lookup at the warehouse, shown in its grid"),
     [](Env& env) {
         // Looked up on the first call only, so later runs time the lookup window without this
         // query.
         static const QString location = warehouse(env);
         frmItemLookup w;
         w.setActiveConnection(env.db());
         w.setLocationName(QStringLiteral("WAREHOUSE"));
         w.setLocationID(location);
         w.setSearchString(QString());
         // A load can succeed with nothing to show, so the grid is checked as well: fewer than two
         // rows counts as nothing found.
         if (!w.load() || w.grdItemList->Rows() < 2) throw std::runtime_error("the lookup found nothing");
     },
     [](Env& env) {
         // A variable of its own, apart from the one in the program's run, so the first bare run
         // also pays for one search of the warehouse.
         static const QString location = warehouse(env);
         bare::rows(env.qt(), kBareLookup, {location});
     },
     {}},

    {QStringLiteral("ItemAtLocationLoad"), QStringLiteral("clsItem.loadItem x1000 at the largest location"),
     [](Env& env) {
         // The thousand loads go round the item list: with 200 items, n = 0, 200, 400, 600 and 800
         // all load the first one. The list must not be empty, as the remainder would divide by
         // zero.
         for (int n = 0; n < 1000; ++n) {
             // A new object for each load, so no field carries over from the item before.
             clsItem i;
             i.setActiveConnection(env.db());
             if (!i.loadItem(env.items.at(n % env.items.size()), env.largestLocation)) throw std::runtime_error("an item was not found");
         }
     },
     [](Env& env) {
         // The text is the same for all items, so it is built once and only the bound values
         // change in the loop.
         const QString sql = bareItem(env);
         for (int n = 0; n < 1000; ++n)
             bareNamed(env.qt(), sql, {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("i"), env.items.at(n % env.items.size())}});
     },
     {}},

    {QStringLiteral("ItemMasterLoadSave"), QStringLiteral("clsItemMaster load and save x200"),
     [](Env& env) {
         for (const QString& id : env.items) {
             clsItemMaster m;
             m.setActiveConnection(env.db());
             // The load has to come before the save, which writes the item back from what was
             // read. No field is changed in between, so the run can be repeated on the same items.
             if (!m.loadItem(id)) throw std::runtime_error("an item was not found");
             m.Update();
         }
     },
     [](Env& env) {
         // A copy of a QSqlDatabase refers to the same connection, so the transaction below covers
         // the statements run through d.
         QSqlDatabase d = env.qt();
         QStringList assignments;
         // The order of kItemColumns sets the order of the placeholders, and the values below are
         // gathered in that same order.
         for (const QString& c : kItemColumns) assignments << c + QStringLiteral(" = ?");
         // Written only over the row as it was read, raising its version.
         const QString update = QStringLiteral("UPDATE tbInvMaster SET %1, EditCount = EditCount + 1 WHERE ItemID = ? AND EditCount = ?")
                                    .arg(assignments.join(QStringLiteral(", ")));
         // The columns' places are found once: a value read by its name looks the name up in a
         // record the driver builds afresh, a cost of the lookup and not of the work.
         QList<int> places;
         // The position of the EditCount column in the row, not the count itself; it is set along
         // with the places on the first item.
         int version = -1;
         for (const QString& id : env.items) {
             QSqlQuery& q = bare::prepared(d, QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = ?"));
             q.bindValue(0, id);
             if (!q.exec() || !q.next()) throw std::runtime_error("an item was not found");
             // Done on the first item only. The same statement serves all the items, so the
             // positions found there hold for the rest.
             if (places.isEmpty()) {
                 const QSqlRecord record = q.record();
                 for (const QString& c : kItemColumns) places << record.indexOf(c);
                 version = record.indexOf(QStringLiteral("EditCount"));
             }
             QVariantList values;
             for (int place : places) values << q.value(place);
             // These two fill the placeholders of the WHERE clause and so must come last. An item
             // read with EditCount 4 is written only if it still stands at 4, and then becomes 5.
             values << id << q.value(version);
             // Placed after the last value is taken, since the row is gone once the query is
             // finished, and before the write begins.
             q.finish();
             // One transaction for each item, so two hundred items pay for two hundred commits, as
             // separate saves would.
             d.transaction();
             bare::exec(d, update, values);
             d.commit();
         }
     },
     [](Env&) { static_cast<ui::ScriptedUi&>(ui::current()).clear(); },
     QStringLiteral("two hundred items loaded and saved, 287-328 / 305-357 ms on SQLite and 63-122 / 50-86 on PostgreSQL, under "
                    "a millisecond an item, far below what a person notices; on SQLite the commit's write to the disk weighs "
                    "most on both sides and the program stands at its floor; on PostgreSQL a profile puts the time above the "
                    "floor in the program's client (two fifths of it the driver's column record taken at each read, the rest the "
                    "row read into its typed row, the record's fields filled by name and every value's width and range checked "
                    "before the write)")},

    {QStringLiteral("PurchaseOrderLines"), QStringLiteral("Orders of a 200-line order"),
     [](Env& env) {
         // Taken from the map when the order is already known, so the search or the making of it
         // normally falls outside the time.
         const BigOrder& order = bigOrderOf(env);
         clsPurchaseOrder p;
         p.setActiveConnection(env.db());
         // The load runs first and the count is read only if it succeeded.
         if (!p.LoadPurchaseOrder(order.number, env.largestLocation) || p.Orders()->Count() < 200)
             throw std::runtime_error("the order's lines were not read");
     },
     [](Env& env) {
         // The header, the lines with their units, and the lines' items at the location with what the
         // item record carries (the item master's figures, the last delivery there).
         const BigOrder& order = bigOrderOf(env);
         QSqlDatabase d = env.qt();
         // Read by number and location, the same two values the program's load is given.
         bare::rows(d, QStringLiteral("SELECT * FROM tbInvPOHeader WHERE PONumber = ? AND LocationID = ?"), {order.number, env.largestLocation});
         bare::rows(d, QStringLiteral("SELECT P.*, U.UnitOfMeasure FROM tbInvPODetails P LEFT JOIN tbInvUnitOfMeasure U "
                                      "ON U.UnitOfMeasureID = P.UnitOfMeasureID WHERE P.RecordNumber = ? ORDER BY P.SequenceNumber"),
                    {order.record});
         // One statement serves all the items of the order. The receipts are narrowed to those
         // items before they are ranked, so the window function does not number every delivery of
         // the location. Items without a posted receipt stay, with null delivery columns. The four
         // values are bound by position: location and record for the receipts, then location and
         // record for the stock rows.
         bare::rows(d, QStringLiteral("SELECT D.*, B.ListCost, B.Packing, B.MWP, U.UnitOfMeasure, R.TransDate, R.Quantity FROM tbInvent D "
                                      "INNER JOIN tbInvMaster B ON B.ItemID = D.ItemID LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
                                      "LEFT JOIN (SELECT X.ItemID, H.TransDate, X.Quantity, ROW_NUMBER() OVER (PARTITION BY X.ItemID "
                                      "ORDER BY H.TransDate DESC, H.RecordNumber DESC) AS N FROM tbInvRRDetails X INNER JOIN tbInvRRHeader H "
                                      "ON H.RecordNumber = X.RecordNumber WHERE H.LocationID = ? AND H.SummaryCode = 'PU' AND H.Status = 'P' "
                                      "AND X.ItemID IN (SELECT ItemID FROM tbInvPODetails WHERE RecordNumber = ?)) R ON R.ItemID = D.ItemID AND R.N = 1 "
                                      "WHERE D.LocationID = ? AND D.ItemID IN (SELECT ItemID FROM tbInvPODetails WHERE RecordNumber = ?)"),
                    {env.largestLocation, order.record, env.largestLocation, order.record});
     },
     {}},
}};

} // namespace

} // namespace bench
