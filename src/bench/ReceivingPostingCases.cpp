// Receiving reports: a 200-line report posted at the largest location, a 200-line open report
// saved again, and the register listing 2,000 open reports; each against the bare statements of
// the same work.
//
// The reports the cases work on are made once, by the first run, in the bench database and found
// again by their invoice numbers: "BENCH-RR-POST-A" / "-B" (posted by the program / by the bare
// statements; the one the program posts is reopened after each run, untimed), "BENCH-RR-SAVE-A" /
// "-B" (saved again), and 2,000 open reports "BENCH-RR-OPEN-<n>" of three lines each at another
// location (the register's).
#include "Bench.h"

#include "db/Bulk.h"
#include "receiving/posting/PostDocument.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

QDateTime now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// Rows of a statement with values bound by position.
QList<QVariantList> query(QSqlDatabase d, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery own(d);
    QSqlQuery* q = &own;
    bool ok;
    if (values.isEmpty()) {
        own.setForwardOnly(true);
        ok = own.exec(sql);
    } else {
        q = &bare::prepared(d, sql);
        for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
        ok = q->exec();
    }
    if (!ok) throw std::runtime_error((q->lastError().text() + QLatin1Char('\n') + sql).toStdString());
    QList<QVariantList> out;
    const int columns = q->record().count();
    while (q->next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i) row << q->value(i);
        out << row;
    }
    q->finish();
    return out;
}

// "?, ?, ..." for SQLite's lists, one array for PostgreSQL's.
QString inItems(Env& env, const QString& column, const QStringList& items, QVariantList& values)
{
    if (sqlite(env)) {
        for (const QString& i : items) values << i;
        return QStringLiteral("%1 IN (%2)").arg(column, QStringList(int(items.size()), QStringLiteral("?")).join(QStringLiteral(", ")));
    }
    values << bare::arrayOf(items);
    return QStringLiteral("%1 = ANY(CAST(? AS VARCHAR[]))").arg(column);
}

QString g_supplier, g_registerLocation;

const QString& supplierOf(Env& env)
{
    if (g_supplier.isEmpty()) g_supplier = env.db().value(QStringLiteral("SELECT MIN(SupplierID) FROM tbInvSupplier")).toString();
    return g_supplier;
}

// A 200-line report of the largest location's sample items (one piece each at 2), open, found
// by its invoice number or made now.
qint64 reportOf(Env& env, const QString& invoice)
{
    db::Connection& c = env.db();
    const QVariant found = c.value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE TransNum = :t"), {{QStringLiteral("t"), invoice}});
    if (found.isValid() && !found.isNull()) return found.toLongLong();
    RRHeaderValues h;
    h.LocationID = env.largestLocation;
    h.SupplierID = supplierOf(env);
    h.TransDate = now();
    h.TransNum = invoice;
    h.PU_ID = 3;
    QList<RRLineValues> lines;
    for (const QString& item : env.items) {
        RRLineValues l;
        l.ItemID = item;
        l.Quantity = 1;
        l.ListCost = Currency(2);
        l.NetCost = Currency(2);
        l.TotalNetCost = Currency(2);
        l.AverageCost = Currency(2);
        l.isUpdateAllLoc = QStringLiteral("N");
        lines << l;
    }
    db::Transaction t(c);
    const RRSaveResult r = saveReceivingReport(c, h, lines, env.userId);
    t.commit();
    return r.RecordNumber;
}

struct Kept {
    qint64 record = 0;
    int editCount = 0;
};
Kept g_postA, g_postB, g_saveA, g_saveB;

Kept& kept(Env& env, Kept& k, const char* invoice)
{
    if (k.record == 0) {
        k.record = reportOf(env, QLatin1String(invoice));
        k.editCount = sp_Inv_RREditCount(env.db(), k.record);
    }
    return k;
}

// The register's 2,000 open reports of three lines each, at a location other than the largest.
const QString& registerLocation(Env& env)
{
    if (!g_registerLocation.isEmpty()) return g_registerLocation;
    db::Connection& c = env.db();
    g_registerLocation = c.value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvLocation WHERE LocationID <> :l"),
                                 {{QStringLiteral("l"), env.largestLocation}})
                             .toString();
    // The bench user works there (the register lists the user's locations).
    const db::Params userAt{{QStringLiteral("u"), env.userId}, {QStringLiteral("l"), g_registerLocation}};
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation WHERE UserID = :u AND LocationID = :l"), userAt).toInt() == 0) {
        db::Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES (:u, :l)"), userAt);
        t.commit();
    }
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE TransNum LIKE 'BENCH-RR-OPEN-%'")).toInt() >= 2000)
        return g_registerLocation;
    const QStringList items = [&] {
        QStringList out;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :l ORDER BY ItemID LIMIT 3"),
                                       {{QStringLiteral("l"), g_registerLocation}}))
            out << r.text(QStringLiteral("ItemID"));
        return out;
    }();
    db::Transaction t(c);
    qint64 record = c.nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber"));
    QList<QVariantList> headers, lines;
    const QDateTime when = now();
    for (int n = 1; n <= 2000; ++n, ++record) {
        headers << QVariantList{record, QStringLiteral("New"), g_registerLocation, supplierOf(env), when, QStringLiteral("BENCH-RR-OPEN-%1").arg(n),
                                QStringLiteral("PU"), 3, 0, 0};
        for (const QString& item : items) lines << QVariantList{record, item, 1.0, 2.0, 1, 2.0, 2.0, QStringLiteral("N")};
    }
    c.insertRows(QStringLiteral("tbInvRRHeader"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("RRNumber"), QStringLiteral("LocationID"), QStringLiteral("SupplierID"),
                  QStringLiteral("TransDate"), QStringLiteral("TransNum"), QStringLiteral("SummaryCode"), QStringLiteral("PU_ID"),
                  QStringLiteral("CorrectionEntry"), QStringLiteral("EditCount")},
                 headers);
    c.insertRows(QStringLiteral("tbInvRRDetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"), QStringLiteral("ListCost"),
                  QStringLiteral("Packing"), QStringLiteral("NetCost"), QStringLiteral("TotalNetCost"), QStringLiteral("isUpdateAllLoc")},
                 lines);
    t.commit();
    return g_registerLocation;
}

const QString kRegisterSql = QStringLiteral(
    "SELECT H.RecordNumber AS \"RecordNumber\", L.Location AS \"Location\", S.SupplierName AS \"SupplierName\", "
    "H.TransNum AS \"Doc. #\", H.TransDate AS \"Trans. Date\", CAST(COALESCE(D.RRTotal, 0) AS NUMERIC(16, 5)) AS \"Total Cost\", "
    "H.SupplierID AS \"SupplierID\", H.PONumber AS \"PO\", H.Remarks AS \"Remarks\", "
    "H.PORecordNumber AS \"PORecordNumber\", H.PU_ID AS \"PU_ID\", H.CorrectionEntry AS \"CorrectionEntry\" "
    "FROM tbInvRRHeader H JOIN tbInvLocation L ON L.LocationID = H.LocationID JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
    "JOIN (SELECT RecordNumber, SUM(TotalNetCost) AS RRTotal FROM tbInvRRDetails GROUP BY RecordNumber) D ON D.RecordNumber = H.RecordNumber "
    "JOIN tbInvUserLocation U ON U.LocationID = H.LocationID AND U.UserID = ? "
    "WHERE H.SummaryCode = ? AND H.Status IS NULL ORDER BY L.Location, S.SupplierName, H.TransNum");

// The bare posting of a 200-line delivery: the statements the posting's work needs, in its order.
void barePost(Env& env, qint64 record)
{
    QSqlDatabase d = env.qt();
    const bool lite = sqlite(env);
    const QString location = env.largestLocation;
    const QString stamp = now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bare::begin(env);
    bare::exec(d, QStringLiteral("UPDATE tbInvRRHeader SET Status = 'P', PostingDate = ?, EditCount = EditCount + 1 "
                                 "WHERE RecordNumber = ? AND SummaryCode = 'PU'"),
               {stamp, record});
    const QList<QVariantList> header = query(d, QStringLiteral("SELECT LocationID, SupplierID, TransDate, TransNum, CorrectionEntry "
                                                                "FROM tbInvRRHeader WHERE RecordNumber = ?"),
                                             {record});
    const QString lineSql = QStringLiteral("SELECT ItemID, Quantity, Packing, NetCost, TotalNetCost, VAT, ExpirationDate, LotNumber, "
                                           "AverageCost, ListCost, isADS FROM tbInvRRDetails WHERE RecordNumber = ? ORDER BY ItemID");
    const QList<QVariantList> lines = query(d, lineSql, {record});
    QStringList items;
    for (const QVariantList& l : lines) items << l[0].toString();
    if (!lite) {
        QVariantList v;
        const QString in = inItems(env, QStringLiteral("ItemID"), items, v);
        query(d, QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE %1 ORDER BY ItemID FOR UPDATE").arg(in), v);
        v.prepend(location);
        query(d, QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = ? AND %1 ORDER BY ItemID FOR UPDATE").arg(in), v);
    }
    bare::exec(d, QStringLiteral("UPDATE tbInvRRDetails SET AddDiscount = (SELECT P.AddDiscount FROM tbInvPODetails P "
                                 "WHERE P.SequenceNumber = tbInvRRDetails.POSequenceNumber) WHERE RecordNumber = ? AND POSequenceNumber IS NOT NULL "
                                 "AND EXISTS (SELECT 1 FROM tbInvPODetails P WHERE P.SequenceNumber = tbInvRRDetails.POSequenceNumber "
                                 "AND COALESCE(P.AddDiscount, 0) <> COALESCE(tbInvRRDetails.AddDiscount, 0))"),
               {record});
    // Costs: the moving average per item (one line each here).
    const QList<QVariantList> costing = query(d, QStringLiteral("SELECT D.ItemID, D.Quantity, D.Packing, D.ListCost, D.NetCost, D.TotalNetCost, "
                                                                 "M.AverageCost, B.OnHand FROM tbInvRRDetails D JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                                                 "LEFT JOIN tbInvent B ON B.ItemID = D.ItemID AND B.LocationID = ? WHERE D.RecordNumber = ?"),
                                              {location, record});
    QList<QVariantList> masters, stockCosts, lineCosts;
    QHash<QString, double> costs;
    for (const QVariantList& r : costing) {
        const double q0 = r[7].toDouble(), c0 = r[6].toDouble(), q = r[1].toDouble() * std::max(1.0, r[2].toDouble()), v = r[5].toDouble();
        const double cost = q0 > 0 && q0 + q > 0 ? (q0 * c0 + v) / (q0 + q) : q != 0 ? v / q : c0;
        masters << QVariantList{r[0], cost, r[3], r[4], r[2]};
        stockCosts << QVariantList{location, r[0], cost, QStringLiteral("N"), QStringLiteral("N")};
        lineCosts << QVariantList{record, r[0], cost};
        costs.insert(r[0].toString(), cost);
    }
    bare::updateRows(env.qt(), QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID VARCHAR")},
               {QStringLiteral("AverageCost NUMERIC"), QStringLiteral("ListCost FLOAT8"), QStringLiteral("NetCost NUMERIC"), QStringLiteral("Packing INTEGER")},
               masters);
    bare::updateRows(env.qt(), QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
               {QStringLiteral("AverageCost NUMERIC"), QStringLiteral("PriceStatusIn VARCHAR"), QStringLiteral("PriceStatusOut VARCHAR")}, stockCosts);
    bare::updateRows(env.qt(), QStringLiteral("tbInvRRDetails"), {QStringLiteral("RecordNumber BIGINT"), QStringLiteral("ItemID VARCHAR")},
               {QStringLiteral("AverageCost NUMERIC")}, lineCosts);
    // The report's number.
    bare::exec(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = 'RR' AND LocationID = ''"));
    const QVariant number = query(d, QStringLiteral("SELECT LastNumber FROM tbInvDocCounter WHERE DocKind = 'RR' AND LocationID = ''")).value(0).value(0);
    bare::exec(d, QStringLiteral("UPDATE tbInvRRHeader SET RRNumber = ? WHERE RecordNumber = ?"), {number.toString(), record});
    // The stock: read under lock, one card row per line, the stock rows.
    QHash<QString, double> onHand;
    {
        QVariantList v{location};
        const QList<QVariantList> stock = query(d, QStringLiteral("SELECT ItemID, COALESCE(OnHand, 0), COALESCE(ADSStock, 0), LastInventoryCount "
                                                                   "FROM tbInvent WHERE LocationID = ? AND %1 ORDER BY ItemID%2")
                                                         .arg(inItems(env, QStringLiteral("ItemID"), items, v), lite ? QString() : QStringLiteral(" FOR UPDATE")),
                                                v);
        for (const QVariantList& r : stock) onHand.insert(r[0].toString(), r[1].toDouble());
    }
    const QVariantList& h = header.value(0);
    QList<QVariantList> card, stockRows;
    for (const QVariantList& l : lines) {
        const QString item = l[0].toString();
        const double q = l[1].toDouble() * std::max(1.0, l[2].toDouble());
        onHand[item] += q;
        card << QVariantList{location, item, stamp, QStringLiteral("PU"), h.value(3), QStringLiteral("P"), q, onHand[item], h.value(1),
                             env.userId, l[3], l[4], costs.value(item, l[8].toDouble()), l[9], l[2], l[5], l[7], l[6], record, 0};
    }
    for (auto it = onHand.cbegin(); it != onHand.cend(); ++it) stockRows << QVariantList{location, it.key(), it.value(), 0.0};
    bare::insertRows(env.qt(), QStringLiteral("tbInvStockCard"),
                     {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR"), QStringLiteral("TransDate TIMESTAMP"),
                      QStringLiteral("SummaryCode VARCHAR"), QStringLiteral("RefNum VARCHAR"), QStringLiteral("ItemType VARCHAR"),
                      QStringLiteral("Quantity FLOAT8"), QStringLiteral("Balance FLOAT8"), QStringLiteral("TargetLocationID VARCHAR"),
                      QStringLiteral("UserID VARCHAR"), QStringLiteral("NetCost NUMERIC"), QStringLiteral("Amount NUMERIC"),
                      QStringLiteral("AverageCost NUMERIC"), QStringLiteral("ListCost FLOAT8"), QStringLiteral("Packing INTEGER"),
                      QStringLiteral("VAT FLOAT8"), QStringLiteral("LotNumber VARCHAR"), QStringLiteral("Consumption_Date TIMESTAMP"),
                      QStringLiteral("RRecordNumber BIGINT"), QStringLiteral("isAds SMALLINT")},
                     card);
    bare::updateRows(env.qt(), QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
               {QStringLiteral("OnHand FLOAT8"), QStringLiteral("ADSStock FLOAT8")}, stockRows);
    // Prices (no line marks its item for every location), order lines (none), the list-cost repair.
    query(d, QStringLiteral("SELECT D.ItemID, MAX(D.AverageCost) FROM tbInvRRDetails D WHERE D.RecordNumber = ? GROUP BY D.ItemID "
                            "HAVING MAX(D.IsUpdateAllLoc) = 'Y'"),
          {record});
    query(d, QStringLiteral("SELECT P.RecordNumber FROM tbInvPODetails P JOIN tbInvRRDetails D ON D.POSequenceNumber = P.SequenceNumber "
                            "WHERE D.RecordNumber = ?"),
          {record});
    bare::exec(d, QStringLiteral("UPDATE tbInvRRDetails SET ListCost = NetCost WHERE RecordNumber = ? AND VatInclusive = 'Y' AND VAT > 0 "
                                 "AND ListCost > NetCost"),
               {record});
    bare::commit(env);
}

// The bare save of an open 200-line report: header re-read under lock and updated, its order
// lines reopened, lines and requests replaced, order lines marked.
void bareSave(Env& env, Kept& k)
{
    QSqlDatabase d = env.qt();
    bare::begin(env);
    query(d, QStringLiteral("SELECT RRNumber, Status, EditCount, MultiPORecNum FROM tbInvRRHeader WHERE RecordNumber = ?%1")
                 .arg(sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE")),
          {k.record});
    if (bare::exec(d, QStringLiteral("UPDATE tbInvRRHeader SET LocationID = ?, SupplierID = ?, TransDate = ?, TransNum = ?, Remarks = ?, "
                                     "PU_ID = 3, EditCount = EditCount + 1 WHERE RecordNumber = ? AND EditCount = ? AND Status IS NULL"),
                   {env.largestLocation, supplierOf(env), now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("BENCH-RR-SAVE-B"),
                    QString(), k.record, k.editCount})
        != 1)
        throw std::runtime_error("the bare save's report changed");
    ++k.editCount;
    bare::exec(d, QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = CASE WHEN COALESCE(QuantityRecv, 0) > 0 THEN 'B' ELSE 'U' END "
                                 "WHERE OrderStatus = 'X' AND SequenceNumber IN (SELECT POSequenceNumber FROM tbInvRRDetails WHERE RecordNumber = ?)"),
               {k.record});
    bare::exec(d, QStringLiteral("DELETE FROM tbInvRRDetails WHERE RecordNumber = ?"), {k.record});
    bare::exec(d, QStringLiteral("DELETE FROM tbInvItemTransfer WHERE RecordNumber = ? AND Status IS NULL"), {k.record});
    bare::exec(d, QStringLiteral("DELETE FROM tbInvKitConvert WHERE RecordNumber = ? AND Status IS NULL"), {k.record});
    QList<QVariantList> lines;
    for (const QString& item : env.items)
        lines << QVariantList{k.record, item, 1.0, 2.0, 1, QString(), 0.0, 0.0, 0.0, QVariant(), 2.0, 0.0, 0.0, 2.0, 0.0, 0, 0, 0, 0, 0, 0,
                              QString(), 2.0, QVariant(), 0.0, QString(), 0, QStringLiteral("N"), QString(), QString(), 0.0, 0.0, QString()};
    bare::insertRows(env.qt(), QStringLiteral("tbInvRRDetails"),
                     {QStringLiteral("RecordNumber BIGINT"), QStringLiteral("ItemID VARCHAR"), QStringLiteral("Quantity FLOAT8"),
                      QStringLiteral("ListCost NUMERIC"), QStringLiteral("Packing INTEGER"), QStringLiteral("LotNumber VARCHAR"),
                      QStringLiteral("Discount FLOAT8"), QStringLiteral("Deal1 FLOAT8"), QStringLiteral("Deal2 FLOAT8"),
                      QStringLiteral("ExpirationDate TIMESTAMP"), QStringLiteral("NetCost NUMERIC"), QStringLiteral("QtyOrdered FLOAT8"),
                      QStringLiteral("BackOrder FLOAT8"), QStringLiteral("TotalNetCost NUMERIC"), QStringLiteral("VAT FLOAT8"),
                      QStringLiteral("FreeGoods SMALLINT"), QStringLiteral("Donation SMALLINT"), QStringLiteral("Regular SMALLINT"),
                      QStringLiteral("PORecordNumber BIGINT"), QStringLiteral("isADS SMALLINT"), QStringLiteral("isTrans SMALLINT"),
                      QStringLiteral("VatInclusive VARCHAR"), QStringLiteral("AverageCost NUMERIC"), QStringLiteral("POSequenceNumber BIGINT"),
                      QStringLiteral("AddDiscount NUMERIC"), QStringLiteral("PONumber VARCHAR"), QStringLiteral("isConvertKit SMALLINT"),
                      QStringLiteral("isUpdateAllLoc VARCHAR"), QStringLiteral("PriceStatus VARCHAR"), QStringLiteral("TargetLocation VARCHAR"),
                      QStringLiteral("TotalGrossAmount NUMERIC"), QStringLiteral("GrossAmount NUMERIC"), QStringLiteral("dRIVNumber VARCHAR")},
                     lines);
    bare::exec(d, QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'X' WHERE COALESCE(OrderStatus, 'U') <> 'P' "
                                 "AND SequenceNumber IN (SELECT POSequenceNumber FROM tbInvRRDetails WHERE RecordNumber = ?)"),
               {k.record});
    bare::commit(env);
}

const Registrar cases{{
    {QStringLiteral("RRPost200"), QStringLiteral("a 200-line receiving report posted at the largest location"),
     [](Env& env) {
         receiving::PostDocument(env.db(), kept(env, g_postA, "BENCH-RR-POST-A").record, QStringLiteral("PU"));
     },
     [](Env& env) { barePost(env, kept(env, g_postB, "BENCH-RR-POST-B").record); },
     // Open again for the next run (untimed).
     [](Env& env) {
         env.db().exec(QStringLiteral("UPDATE tbInvRRHeader SET Status = NULL WHERE RecordNumber = :r"), {{QStringLiteral("r"), g_postA.record}});
     }},
    {QStringLiteral("RRSave200"), QStringLiteral("an open 200-line receiving report saved again"),
     [](Env& env) {
         Kept& k = kept(env, g_saveA, "BENCH-RR-SAVE-A");
         db::Connection& c = env.db();
         RRHeaderValues h;
         h.RecordNumber = k.record;
         h.EditCount = k.editCount;
         h.LocationID = env.largestLocation;
         h.SupplierID = supplierOf(env);
         h.TransDate = now();
         h.TransNum = QStringLiteral("BENCH-RR-SAVE-A");
         h.PU_ID = 3;
         QList<RRLineValues> lines;
         for (const QString& item : env.items) {
             RRLineValues l;
             l.ItemID = item;
             l.Quantity = 1;
             l.ListCost = Currency(2);
             l.NetCost = Currency(2);
             l.TotalNetCost = Currency(2);
             l.AverageCost = Currency(2);
             l.isUpdateAllLoc = QStringLiteral("N");
             lines << l;
         }
         db::Transaction t(c);
         k.editCount = saveReceivingReport(c, h, lines, env.userId).EditCount;
         t.commit();
     },
     [](Env& env) { bareSave(env, kept(env, g_saveB, "BENCH-RR-SAVE-B")); },
     {}},
    {QStringLiteral("RRRegister2000"), QStringLiteral("the receiving register's list with 2,000 open reports"),
     [](Env& env) {
         registerLocation(env);
         RRListFilter f;
         f.SummaryCode = QStringLiteral("PU");
         f.UserID = env.userId;
         f.InventoryTypes = QStringLiteral("A");
         if (sp_Inv_ListRRHeader(env.db(), f).size() < 2000) throw std::runtime_error("the register lists fewer than 2,000 reports");
     },
     [](Env& env) {
         registerLocation(env);
         bare::rows(env.qt(), kRegisterSql, {env.userId, QStringLiteral("PU")});
     },
     {}},
}};

} // namespace

} // namespace bench
