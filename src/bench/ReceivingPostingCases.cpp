// Receiving reports: a 200-line report posted at the largest location, a 200-line open report
// saved again, and the register listing 2,000 open reports; each against the bare statements of
// the same work.
//
// The reports the cases work on are made once in the bench database, before the run's copy of it
// (a hospital addition, Bench.h), and found again by their invoice numbers: "BENCH-RR-POST-A" /
// "-B" (posted by the program / by the bare statements; each reopened after its run, untimed),
// "BENCH-RR-SAVE-A" / "-B" (saved again), and 2,000 open reports "BENCH-RR-OPEN-<n>" of three
// lines each at another location (the register's).
#include "Bench.h"
#include "BareReceivingCost.h"

#include "db/Bulk.h"
#include "db/Row.h"
#include "receiving/posting/PostDocument.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"

#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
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
    QSqlQuery* q = &bare::prepared(d, sql);
    for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
    const bool ok = q->exec();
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

QString g_supplier;
QMap<QString, QString> g_registerLocations;   // per engine: each hospital gets its own open reports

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
// Per engine: a report of one engine's hospital is no report of the other's.
using KeptPerEngine = QMap<QString, Kept>;
KeptPerEngine g_postA, g_postB, g_saveA, g_saveB;

Kept& kept(Env& env, KeptPerEngine& perEngine, const char* invoice)
{
    Kept& k = perEngine[env.engineName()];
    if (k.record == 0) {
        k.record = reportOf(env, QLatin1String(invoice));
        k.editCount = sp_Inv_RREditCount(env.db(), k.record);
    }
    return k;
}

// The register's 2,000 open reports of three lines each, at a location other than the largest.
const QString& registerLocation(Env& env)
{
    QString& location = g_registerLocations[env.engineName()];
    if (!location.isEmpty()) return location;
    db::Connection& c = env.db();
    location = c.value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvLocation WHERE LocationID <> :l"),
                                 {{QStringLiteral("l"), env.largestLocation}})
                             .toString();
    // The bench user works there (the register lists the user's locations).
    const db::Params userAt{{QStringLiteral("u"), env.userId}, {QStringLiteral("l"), location}};
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation WHERE UserID = :u AND LocationID = :l"), userAt).toInt() == 0) {
        db::Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES (:u, :l)"), userAt);
        t.commit();
    }
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE TransNum LIKE 'BENCH-RR-OPEN-%'")).toInt() >= 2000)
        return location;
    const QStringList items = [&] {
        QStringList out;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :l ORDER BY ItemID LIMIT 3"),
                                       {{QStringLiteral("l"), location}}))
            out << r.text(QStringLiteral("ItemID"));
        return out;
    }();
    db::Transaction t(c);
    qint64 record = c.nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber"));
    QList<QVariantList> headers, lines;
    const QDateTime when = now();
    for (int n = 1; n <= 2000; ++n, ++record) {
        headers << QVariantList{record, QStringLiteral("New"), location, supplierOf(env), when, QStringLiteral("BENCH-RR-OPEN-%1").arg(n),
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
    return location;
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

// Per engine: each item's stock at the largest location, its average there and the master's cost
// as the last posting left them, the state the next posting starts from (the two sides post
// reports of the same items).
struct Start {
    double onHand = 0;
    qint64 master = 0;   // ten-thousandths
    qint64 stock = 0;
};
QMap<QString, QHash<QString, Start>> g_before;

// The state the program's posting starts from, read before its clock: a case run before this one
// (a transfer out of the largest location) may have moved the same items.
void rememberStart(Env& env, qint64 record)
{
    QHash<QString, Start>& kept = g_before[env.engineName()];
    kept.clear();
    for (const db::Row& row : env.db().rows(QStringLiteral("SELECT D.ItemID, COALESCE(S.OnHand, 0) AS OnHand, M.AverageCost AS MasterCost, "
                                                           "COALESCE(S.AverageCost, M.AverageCost) AS StockCost "
                                                           "FROM tbInvRRDetails D INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                                           "LEFT JOIN tbInvent S ON S.ItemID = D.ItemID AND S.LocationID = :l WHERE D.RecordNumber = :r"),
                                            {{QStringLiteral("r"), record}, {QStringLiteral("l"), env.largestLocation}}))
        kept[row.text(QStringLiteral("ItemID")).trimmed()] = {row.number(QStringLiteral("OnHand")), tenThousandths(row.value(QStringLiteral("MasterCost"))),
                                                              tenThousandths(row.value(QStringLiteral("StockCost")))};
}

// Both sides' postings have the same effects: each line's item has a receipt card row of the report
// as its latest row, whose balance is the stock row's on hand; and the costs are the posting's, from
// the state the posting started from, in whole ten-thousandths: the master's moving average (from
// its own cost) on the line and the master, the location's (from its own average) on its card row
// and stock row, the master taking the line's list cost, net cost and packing, the on hand grown by
// the line's units. A posting unlike that throws: the case fails and
// the run exits 1.
void checkPosted(Env& env, qint64 record, const QString& side)
{
    if (bare::rehearsing()) return;   // rolled back: nothing was posted, the costs are as they were
    const db::Params r{{QStringLiteral("r"), record}};
    const QString latest = QStringLiteral(
        "FROM tbInvStockCard C INNER JOIN tbInvent S ON S.LocationID = C.LocationID AND S.ItemID = C.ItemID "
        "WHERE C.RRecordNumber = :r AND C.SummaryCode = 'PU' AND C.SequenceNumber = (SELECT MAX(X.SequenceNumber) FROM tbInvStockCard X "
        "WHERE X.LocationID = C.LocationID AND X.ItemID = C.ItemID) ");
    const int lines = env.db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber = :r"), r).toInt();
    const int rows = env.db().value(QStringLiteral("SELECT COUNT(*) ") + latest, r).toInt();
    const int off = env.db().value(QStringLiteral("SELECT COUNT(*) ") + latest + QStringLiteral("AND ABS(COALESCE(S.OnHand, 0) - C.Balance) > 0.0001"), r)
                        .toInt();
    if (rows != lines || off != 0)
        throw std::runtime_error(QStringLiteral("the %1 posting left %2 latest receipt rows for %3 lines, %4 of them unlike their stock rows")
                                     .arg(side)
                                     .arg(rows)
                                     .arg(lines)
                                     .arg(off)
                                     .toStdString());
    QHash<QString, Start>& kept = g_before[env.engineName()];
    const QHash<QString, Start> before = kept;
    QStringList wrong;
    for (const db::Row& row : env.db().rows(
             QStringLiteral("SELECT D.ItemID, %1 AS Units, D.TotalNetCost, D.AverageCost AS LineCost, D.ListCost, D.NetCost, D.Packing, "
                            "C.AverageCost AS CardCost, S.AverageCost AS StockCost, S.OnHand, M.AverageCost AS MasterCost, "
                            "M.ListCost AS MasterList, M.NetCost AS MasterNet, M.Packing AS MasterPacking FROM tbInvRRDetails D "
                            "INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID INNER JOIN tbInvent S ON S.ItemID = D.ItemID AND S.LocationID = :l "
                            "INNER JOIN tbInvStockCard C ON C.SequenceNumber = (SELECT MAX(X.SequenceNumber) FROM tbInvStockCard X "
                            "WHERE X.RRecordNumber = D.RecordNumber AND X.ItemID = D.ItemID AND X.SummaryCode = 'PU') "
                            "WHERE D.RecordNumber = :r ORDER BY D.ItemID")
                 .arg(receivedUnits()),
             {{QStringLiteral("r"), record}, {QStringLiteral("l"), env.largestLocation}})) {
        const QString item = row.text(QStringLiteral("ItemID")).trimmed();
        const double onHand = row.number(QStringLiteral("OnHand")), units = row.number(QStringLiteral("Units"));
        if (wrong.isEmpty()) {
            const Start was = before.value(item);
            const double q0 = was.onHand;
            const qint64 value = tenThousandths(row.value(QStringLiteral("TotalNetCost")));
            const qint64 masterCost = movingAverageCost(q0, was.master, units, value), stockCost = movingAverageCost(q0, was.stock, units, value);
            for (const auto& [column, cost] : {std::pair("LineCost", masterCost), std::pair("MasterCost", masterCost), std::pair("CardCost", stockCost),
                                               std::pair("StockCost", stockCost)})
                if (const double written = row.number(QLatin1String(column));
                    tenThousandths(written) != cost || std::fabs(written * 10000 - double(tenThousandths(written))) > 1e-4)
                    wrong << QStringLiteral("%1 %2 is %3, not %4").arg(item, QLatin1String(column), row.text(QLatin1String(column)), QString::number(double(cost) / 10000, 'f', 4));
            for (const auto& [line, master] : {std::pair("ListCost", "MasterList"), std::pair("NetCost", "MasterNet"), std::pair("Packing", "MasterPacking")})
                if (tenThousandths(row.value(QLatin1String(line))) != tenThousandths(row.value(QLatin1String(master))))
                    wrong << QStringLiteral("%1 %2 is %3 on the master, %4 on the line")
                                 .arg(item, QLatin1String(line), row.text(QLatin1String(master)), row.text(QLatin1String(line)));
            if (std::fabs(onHand - q0 - units) > 1e-6) wrong << QStringLiteral("%1 on hand is %2, not %3").arg(item).arg(onHand).arg(q0 + units);
        }
        kept[item] = {onHand, tenThousandths(row.value(QStringLiteral("MasterCost"))), tenThousandths(row.value(QStringLiteral("StockCost")))};
    }
    if (!wrong.isEmpty())
        throw std::runtime_error(QStringLiteral("the %1 posting's costs are not the posting's: %2").arg(side, wrong.first()).toStdString());
}

// The bare posting of a 200-line delivery: the statements the posting's work needs, each table
// written once; with `rebuild`, ending with the items' room-class prices rebuilt as the program's
// posting does.
void barePost(Env& env, qint64 record, bool rebuild)
{
    QSqlDatabase d = env.qt();
    const bool lite = sqlite(env);
    const QString location = env.largestLocation;
    bare::begin(env);
    // The report's number drawn, then the report taken with it, dated by the database's clock as
    // the program dates an undated posting (PostgreSQL's whole second is rounded, and a date taken
    // from this process's clock, cut to the second, could fall before the program's posting just
    // made and post this one back-dated).
    const QVariant number = query(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = 'RR' AND LocationID = '' "
                                                    "RETURNING LastNumber"),
                                  {})
                                .value(0)
                                .value(0);
    if (!number.isValid()) throw std::runtime_error("the reports are not numbered yet");
    const QList<QVariantList> header =
        query(d, QStringLiteral("UPDATE tbInvRRHeader SET Status = 'P', PostingDate = %1, EditCount = EditCount + 1, RRNumber = ? "
                                "WHERE RecordNumber = ? AND SummaryCode = 'PU' RETURNING PostingDate, LocationID, SupplierID, TransDate, TransNum, "
                                "CorrectionEntry")
                     .arg(env.db().dialect().clockNow()),
              {number.toString(), record});
    if (header.isEmpty()) throw std::runtime_error("no report to post");
    const QString stamp = db::toDateTime(header.first().value(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The lines' items locked in item order, their master rows then their stock rows (PostgreSQL;
    // SQLite's write lock is the whole file's), read with each line: the moving average costs of
    // each item (one line each), the master's from its cost and the location's from its own
    // average, each with the line's value over the location's on hand, worked out exactly.
    const QString units = receivedUnits();
    if (!lite)
        query(d, QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = ?) "
                                "ORDER BY ItemID FOR UPDATE"),
              {record});
    QList<QVariantList> masters, stocks;
    for (const QVariantList& l : query(d, QStringLiteral("SELECT D.ItemID, %1, D.TotalNetCost, M.AverageCost, B.OnHand, D.ListCost, D.NetCost, D.Packing, "
                                                         "D.IsUpdateAllLoc, COALESCE(B.AverageCost, M.AverageCost) "
                                                         "FROM tbInvRRDetails D INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                                         "INNER JOIN tbInvent B ON B.ItemID = D.ItemID AND B.LocationID = ? WHERE D.RecordNumber = ? "
                                                         "ORDER BY D.ItemID%2")
                                              .arg(units, lite ? QString() : QStringLiteral(" FOR UPDATE OF B")),
                                       {location, record})) {
        if (l[8].toString().trimmed() == QLatin1String("Y")) throw std::runtime_error("the floor reprices no item at every location");
        masters << QVariantList{l[0], double(movingAverageCost(l[4].toDouble(), tenThousandths(l[3]), l[1].toDouble(), tenThousandths(l[2]))) / 10000,
                                l[5], l[6], l[7]};
        stocks << QVariantList{location, l[0], sumQuantities(l[4].toDouble(), l[1].toDouble()),
                               double(movingAverageCost(l[4].toDouble(), tenThousandths(l[9]), l[1].toDouble(), tenThousandths(l[2]))) / 10000};
    }
    // The master takes the new average and the line's costs and packing; the stock rows their on
    // hand and the location's own average (one write); then the card rows with their balances and
    // that average, and the lines (their cost, the order's discounts, the list cost of
    // VAT-inclusive lines), set-based.
    bare::updateRows(d, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("AverageCost NUMERIC"), QStringLiteral("ListCost FLOAT8"), QStringLiteral("NetCost NUMERIC"),
                      QStringLiteral("Packing INTEGER")},
                     masters);
    for (QVariantList& row : stocks) row << QStringLiteral("N") << QStringLiteral("N");
    bare::updateRows(d, QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("OnHand FLOAT8"), QStringLiteral("AverageCost NUMERIC"), QStringLiteral("PriceStatusIn VARCHAR"),
                      QStringLiteral("PriceStatusOut VARCHAR")},
                     stocks);
    bare::exec(d, QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, "
                                 "TargetLocationID, UserID, NetCost, Amount, AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, "
                                 "RRecordNumber, isAds) SELECT ?, D.ItemID, ?, 'PU', H.TransNum, 'P', %1, COALESCE(B.OnHand, 0), H.SupplierID, ?, D.NetCost, "
                                 "D.TotalNetCost, B.AverageCost, D.ListCost, D.Packing, D.VAT, D.LotNumber, D.ExpirationDate, D.RecordNumber, 0 "
                                 "FROM tbInvRRDetails D INNER JOIN tbInvRRHeader H ON H.RecordNumber = D.RecordNumber INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "LEFT JOIN tbInvent B ON B.LocationID = ? AND B.ItemID = D.ItemID WHERE D.RecordNumber = ? ORDER BY D.ItemID")
                      .arg(units),
               {location, stamp, env.userId, location, record});
    bare::exec(d, postedLinesSql(), {record});
    // The order lines of the report (none).
    query(d, QStringLiteral("SELECT P.RecordNumber FROM tbInvPODetails P JOIN tbInvRRDetails D ON D.POSequenceNumber = P.SequenceNumber "
                            "WHERE D.RecordNumber = ?"),
          {record});
    // The room-class prices of the report's items, rebuilt as the posting must.
    if (rebuild) reportRoomRateRebuild(env, record);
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

// The reports the cases work on and the register's open reports, made in the hospital before its
// copy.
const AdditionRegistrar added{[](Env& env) {
    (void)kept(env, g_postA, "BENCH-RR-POST-A");
    (void)kept(env, g_postB, "BENCH-RR-POST-B");
    (void)kept(env, g_saveA, "BENCH-RR-SAVE-A");
    (void)kept(env, g_saveB, "BENCH-RR-SAVE-B");
    (void)registerLocation(env);
}};

const Case rrPost200{QStringLiteral("RRPost200"), QStringLiteral("a 200-line receiving report posted at the largest location"),
    [](Env& env) {
        receiving::PostDocument(env.db(), kept(env, g_postA, "BENCH-RR-POST-A").record, QStringLiteral("PU"));
    },
    [](Env& env) { barePost(env, kept(env, g_postB, "BENCH-RR-POST-B").record, true); },
    // The posting's effects checked, the report open again for the next run (untimed).
    [](Env& env) {
        env.db().exec(QStringLiteral("UPDATE tbInvRRHeader SET Status = NULL WHERE RecordNumber = :r"), {{QStringLiteral("r"), g_postA[env.engineName()].record}});
        checkPosted(env, g_postA[env.engineName()].record, QStringLiteral("program"));
    },
    QStringLiteral("a posting made once per delivery: 207-355 / 203-326 ms on SQLite and 47-113 / 39-94 on PostgreSQL for 200 "
                   "lines in the whole table (a shared machine; alone on a loaded one 23-26 / 20-23 ms of CPU on SQLite and 42-49 / "
                   "37-44 ms on PostgreSQL), where, once RoomRatesRebuildAll has priced every item's room classes, the items' "
                   "room-class prices rebuilt (the same procedure on both sides) are most of either side on SQLite (alone some "
                   "50 / 45 ms, most of it the commit's write to the disk); a profile puts the time above the floor in the "
                   "program's handling of the rows outside the database (the lines, master and stock rows read into its rows, "
                   "each row's values bound to its set statements or written into array literals: some 60 % of it on SQLite, a "
                   "client's 4 ms on PostgreSQL) and in the lines written by three statements (the order's discount repaired, "
                   "their cost, the list cost of VAT-inclusive lines once the prices are set) where the floor writes them once; "
                   "each stock row is written once, with its cost and price marks"),
    [](Env& env) {
        env.db().exec(QStringLiteral("UPDATE tbInvRRHeader SET Status = NULL WHERE RecordNumber = :r"), {{QStringLiteral("r"), g_postB[env.engineName()].record}});
        checkPosted(env, g_postB[env.engineName()].record, QStringLiteral("bare"));
    },
    // The two reports looked up before the clocks (the hospital's additions look them up too), and
    // the state the program's posting starts from.
    [](Env& env) {
        rememberStart(env, kept(env, g_postA, "BENCH-RR-POST-A").record);
        (void)kept(env, g_postB, "BENCH-RR-POST-B");
    }};

// The same posting as the first work of a program just started, its room-class rebuild left out
// of both sides: once RoomRatesRebuildAll has priced every item's room classes, the rebuild (the
// same procedure on both sides) is most of either side and would hide the posting's own first run.
Case rrPostFirst()
{
    Case first = rrPost200;
    first.project = [](Env& env) {
        RRPostingRules rules = receiving::programRules();
        rules.roomClassPrices = false;
        receiving::PostDocument(env.db(), kept(env, g_postA, "BENCH-RR-POST-A").record, QStringLiteral("PU"), rules);
    };
    first.bare = [](Env& env) { barePost(env, kept(env, g_postB, "BENCH-RR-POST-B").record, false); };
    first = firstRun(first, QStringLiteral("RRPost200First"),
                     QStringLiteral("the same posting as the first work of a program just started (a new connection on each side), "
                                    "without the room-class rebuild on either side"));
    first.reason = QStringLiteral(
        "a posting made once per delivery, here a program's first work without the room-class rebuild: 48-54 / "
        "40-49 ms on SQLite and 62-109 / 52-91 on PostgreSQL in the whole table (a shared machine; alone on a loaded one "
        "29-31 / 25-27 ms of CPU on SQLite and 47-49 / 41-45 ms on PostgreSQL); a profile puts the time above the floor in "
        "the program's handling of the rows outside the engine (the lines, master and stock rows read into its rows, each "
        "card, stock and master row's values bound to its set statements; 53.3 M instructions in all against the floor's "
        "37.6 M on SQLite, where the commit's write to the disk, the same on both sides, is most of the clock's time) and in "
        "the lines written by three statements where the floor writes them once; each stock row is written once, with its "
        "cost and price marks (63.3 M instructions before, 60.9 M before the reads and values went on the handle and the empty price read was left out), and on PostgreSQL the client's CPU is some twice the floor's");
    return first;
}

const Registrar cases{{
    rrPost200,
    rrPostFirst(),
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
