#include "server/procs/stock/StockCardProcs.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Bulk.h"
#include "report/Template.h"
#include "server/procs/reporting/StockValues.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"

namespace {

const QString kCardSource = QStringLiteral("stockcard");

db::Rows stockCardList(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start, const QDate& end,
                       const QString& order)
{
    using stock::Effect;
    // A count or a credit memo sets the balance: its In or Out is the change it made to the
    // running balance of the row before it (read before the period too), so every row adds up.
    const QString setting = stock::codesSql(Effect::SetToQuantity) + QStringLiteral(", ") + stock::codesSql(Effect::SetToBalance);
    return c.rows(
        QStringLiteral(
            "SELECT C.TransDate AS \"Date\", C.SummaryCode AS \"Account\", "
            "CASE WHEN C.SummaryCode IN (%1) THEN C.Quantity WHEN C.SummaryCode IN (%4) AND C.Change > 0 THEN C.Change END AS \"In\", "
            "CASE WHEN C.SummaryCode IN (%2) THEN C.Quantity WHEN C.SummaryCode IN (%4) AND C.Change < 0 THEN -C.Change END AS \"Out\", "
            "%5 AS \"Particulars\", C.RefNum AS \"Reference\", "
            "C.Balance AS \"Balance\", C.NetCost AS \"Unit Cost\", C.Amount AS \"Amount\", C.LotNumber AS \"Lot No.\", "
            "C.Consumption_Date AS \"Expiry\", C.AverageCost AS \"Average Cost\", C.ListCost AS \"List Cost\", "
            "C.Packing AS \"Packing\", C.UserID AS \"User\" "
            "FROM (SELECT X.*, COALESCE(X.Balance, 0) - COALESCE(LAG(X.Balance) OVER (ORDER BY X.TransDate, X.SequenceNumber), 0) AS Change "
            "FROM tbInvStockCard X WHERE X.LocationID = :location AND X.ItemID = :item AND X.TransDate < :after) C "
            "LEFT JOIN tbInvLocation L ON L.LocationID = C.TargetLocationID "
            "LEFT JOIN tbInvSupplier S ON S.SupplierID = C.TargetLocationID "
            "WHERE C.TransDate >= :start "
            "ORDER BY C.TransDate %3, C.SequenceNumber %3")
            .arg(stock::codesSql(Effect::In), stock::codesSql(Effect::Out), order, setting, stockcard::particularsSql()),
        {{QStringLiteral("location"), locationId.trimmed()},
         {QStringLiteral("item"), itemId.trimmed()},
         {QStringLiteral("start"), QDateTime(start, QTime(0, 0))},
         {QStringLiteral("after"), QDateTime(end.addDays(1), QTime(0, 0))}});
}

// The printed stock card names each row's party as the screen does.
[[maybe_unused]] const bool kParticularsFragment = [] {
    report::setSqlFragment(QStringLiteral("StockCardParticulars"), stockcard::particularsSql());
    return true;
}();

} // namespace

db::Rows sp_Inv_StockCardList(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start, const QDate& end)
{
    return stockCardList(c, locationId, itemId, start, end, QStringLiteral("DESC"));
}

db::Rows sp_Inv_StockCardList_ASC(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start,
                                  const QDate& end)
{
    return stockCardList(c, locationId, itemId, start, end, QStringLiteral("ASC"));
}

db::Row sp_Inv_StockCardSummary(db::Connection& c, const QString& locationId, const QString& itemId, const QDate& start, const QDate& end)
{
    // Each figure is "in less out" of its codes turned round where the codes take stock away, so
    // the directions come from the one table of codes. A row's cost is its unit cost; a row that
    // carries none (a direct return's) moved its goods at the location's average in force at it.
    const QString cost = QStringLiteral("CAST(C.Quantity AS NUMERIC) * COALESCE(C.NetCost, C.AverageInForce)");
    const auto figure = [&](const QString& name, const QString& codes, const QString& value, bool outwards) {
        return QStringLiteral("COALESCE(%1SUM(CASE WHEN C.SummaryCode IN (%2) THEN %3 ELSE 0 END), 0) AS %4")
            .arg(outwards ? QStringLiteral("-") : QString(), codes, stock::signedQuantitySql(QStringLiteral("C.SummaryCode"), value), name);
    };
    const QString quantity = QStringLiteral("CAST(C.Quantity AS NUMERIC)");
    const QString amount = QStringLiteral("COALESCE(C.Amount, 0)");
    QStringList columns;
    using stock::Kind;
    const struct {
        const char* qty;
        const char* cost;
        const char* sales;
        stock::Kinds codes;
        bool outwards;
    } kinds[] = {
        {"QtyWithdrawn", "CostWithdrawn", nullptr, Kind::TransferOut, true},
        {"QtyInDept", "CostInDept", nullptr, Kind::TransferIn, false},
        {"QtyInSupplier", "CostInSupplier", nullptr, Kind::Receipt, false},
        {"QtyReturned", "costreturned", nullptr, Kind::SupplierReturn, true},
        {"QtySoldIn", "CostSoldIn", "SalesSoldIn", Kind::Inpatient, true},
        {"QtySoldCash", "CostSoldCash", "SalesSoldCash", Kind::Outpatient, true},
    };
    for (const auto& k : kinds) {
        const QString codes = stock::codesSql(k.codes);
        columns << figure(QLatin1String(k.qty), codes, quantity, k.outwards) << figure(QLatin1String(k.cost), codes, cost, k.outwards);
        if (k.sales) columns << figure(QLatin1String(k.sales), codes, amount, k.outwards);
    }
    const QString adjustments = stock::codesSql(Kind::Count | Kind::CreditMemo | Kind::Correction);
    // Each adjustment at what its row carries: a count or a credit memo finds or sets the stock at
    // the average, which stays, so its change goes at the location's average in force at it (a
    // memo's row carries the item master's cost, not the location's average); a correction brings
    // goods at the cost it carries, its Amount (without one, its change at its unit cost).
    const QString setting = stock::codesSql(Kind::Count | Kind::CreditMemo);
    columns << QStringLiteral("COALESCE(SUM(CASE WHEN C.SummaryCode IN (%1) THEN C.Change ELSE 0 END), 0) AS QtyAdjust1").arg(adjustments)
            << QStringLiteral("COALESCE(SUM(CASE WHEN C.SummaryCode IN (%2) THEN C.Change * C.AverageInForce "
                              "WHEN C.SummaryCode IN (%1) AND C.Amount IS NOT NULL THEN %3 "
                              "WHEN C.SummaryCode IN (%1) THEN C.Change * COALESCE(C.NetCost, C.AverageInForce) ELSE 0 END), 0) "
                              "AS CostAdjust1")
                   .arg(adjustments, setting, stock::signedQuantitySql(QStringLiteral("C.SummaryCode"), QStringLiteral("CAST(C.Amount AS NUMERIC)")))
            << QStringLiteral("0 AS QtySoldOut, 0 AS CostSoldOut, 0 AS SalesSoldOut");
    // The change a row made to the running balance needs the row before it, and the average in
    // force at a row the last one before it that carries one, both also before the period: the
    // card is read from its first row. Before any row that carries one, the stock row's average,
    // else the item master's, is in force, as in every report of a past value.
    const auto row = c.row(
        QStringLiteral("SELECT %1 FROM (SELECT R.SummaryCode, R.Quantity, R.NetCost, R.Amount, R.TransDate, R.Change, "
                       "COALESCE(%2, (SELECT COALESCE(A.AverageCost, B.AverageCost) FROM tbInvent A LEFT JOIN tbInvMaster B "
                       "ON B.ItemID = A.ItemID WHERE A.LocationID = :location AND A.ItemID = :item), 0) AS AverageInForce "
                       "FROM (SELECT S.LocationID, S.ItemID, S.SummaryCode, S.Quantity, S.NetCost, S.AverageCost, S.Amount, S.TransDate, "
                       "CAST(COALESCE(S.Balance, 0) AS NUMERIC) - CAST(COALESCE(LAG(S.Balance) OVER (ORDER BY S.TransDate, S.SequenceNumber), 0) AS NUMERIC) "
                       "AS Change, %3 AS AverageGroup "
                       "FROM tbInvStockCard S WHERE S.LocationID = :location AND S.ItemID = :item AND S.TransDate < :after) R) C "
                       "WHERE C.TransDate >= :start")
            .arg(columns.join(QStringLiteral(", ")), server::averageAtRowSql(QStringLiteral("R"), QStringLiteral("R.AverageGroup")),
                 server::averageGroupSql(QStringLiteral("S"))),
        {{QStringLiteral("location"), locationId.trimmed()},
         {QStringLiteral("item"), itemId.trimmed()},
         {QStringLiteral("start"), QDateTime(start, QTime(0, 0))},
         {QStringLiteral("after"), QDateTime(end.addDays(1), QTime(0, 0))}});
    return row ? *row : db::Row();
}

namespace {

const QString kPairs = QStringLiteral(
    "SELECT I.ItemID AS Code, I.LocationID AS LocationID, COALESCE(L.Location, '') AS Location, "
    "COALESCE(M.ItemDesc, M.ItemName, '') AS Description "
    "FROM tbInvent I LEFT JOIN tbInvLocation L ON L.LocationID = I.LocationID LEFT JOIN tbInvMaster M ON M.ItemID = I.ItemID ");

} // namespace

db::Rows sp_Inv_List_ItemsAndLocation(db::Connection& c)
{
    return c.rows(kPairs + QStringLiteral("ORDER BY I.LocationID, I.ItemID"));
}

db::Rows sp_Inv_List_ItemsAndLocation_PerLocation(db::Connection& c, const QString& locationId)
{
    return c.rows(kPairs + QStringLiteral("WHERE I.LocationID = :location ORDER BY I.ItemID"), {{QStringLiteral("location"), locationId.trimmed()}});
}

namespace stockcard {

QString particularsSql()
{
    using stock::Kind;
    // A receipt or a return names its supplier (a supplier's code may also be a location's); a
    // row that moved a reversed transfer's goods back (negated, under the transfer's number) says
    // so; the other rows name the other location, whose code may also be a supplier's.
    return QStringLiteral(
               "CASE WHEN C.SummaryCode IN (%1) THEN COALESCE((SELECT MAX(NULLIF(TRIM(A.Purpose), '')) FROM tbInvAdjustment A "
               "WHERE A.LocationID = C.LocationID AND A.ItemID = C.ItemID AND A.TransDate = C.TransDate), 'PHYSICAL COUNT') "
               "WHEN C.SummaryCode IN (%2) THEN 'CREDIT MEMO' "
               "WHEN C.SummaryCode IN (%3) AND C.Quantity < 0 AND EXISTS (SELECT 1 FROM tbInvWithdrawHeader W "
               "WHERE W.TransNum = C.RefNum AND W.Status = 'R') "
               "THEN 'REVERSAL - ' || COALESCE(L.Location, C.TargetLocationID, '') "
               "ELSE COALESCE(CASE WHEN C.SummaryCode IN (%4) THEN S.SupplierName END, L.Location, S.SupplierName, C.TargetLocationID, '') END")
        .arg(stock::codesSql(Kind::Count), stock::codesSql(Kind::CreditMemo), stock::codesSql(Kind::TransferOut | Kind::TransferIn),
             stock::codesSql(Kind::Receipt | Kind::SupplierReturn));
}


LaterCountStands::LaterCountStands(const QDateTime& last)
    : AppError(vbObjectError + 100, kCardSource,
               QStringLiteral("A later count of this item stands on %1; a count dated before it changes nothing.")
                   .arg(last.toString(QStringLiteral("MM/dd/yyyy hh:mm AP")))),
      lastCount(last)
{
}

namespace {

// A count ('AD': the counted quantity) or a credit memo ('CM': the stock at its date plus what came
// back) of one item at one location, saved by one rule.
AdjustmentResult saveCount(db::Connection& c, const Adjustment& input, bool creditMemo, double returned)
{
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A count needs an open transaction."), kCardSource);
    const db::Dialect& d = c.dialect();
    Adjustment a = input;
    a.location = a.location.trimmed();
    a.item = a.item.trimmed();
    a.document = a.document.trimmed();
    const db::Params key{{QStringLiteral("location"), a.location}, {QStringLiteral("item"), a.item}};

    // The item's master row, then its stock row, locked and read as the stock service takes them
    // (on PostgreSQL by one statement, with the server's clock) and handed to it for the movement,
    // which reads them no more: a posting of the same item waits for the count, or the count for it.
    stock::LockedRows locked = stock::lock(c, {a.location}, {a.item});
    const db::Row* master = locked.master(a.item);
    const stock::Position* stockRow = locked.position(a.location, a.item);
    if (!stockRow) throw AppError(vbObjectError + 100, kCardSource, QStringLiteral("Item %1 is not carried at %2.").arg(a.item, a.location));

    // The server's clock, read with the stock row: it dates the count and bounds the date typed.
    const QDateTime now = locked.now;
    const QDateTime when = a.date.isValid() ? QDateTime(a.date.date(), QTime(a.date.time().hour(), a.date.time().minute(), a.date.time().second()))
                                            : QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (when.date() > now.date()) throw AppError(vbObjectError + 100, kCardSource, QStringLiteral("Invalid Transaction Date."));

    AdjustmentResult result;
    result.oldBalance = stockRow->onHand;
    result.counted = !stock::beforeLastCount(*stockRow, when);
    if (!creditMemo && !result.counted) throw LaterCountStands(QDateTime(stockRow->lastCount.date(), stockRow->lastCount.time()));

    const QVariant masterAverage = master ? master->value(QStringLiteral("AverageCost")) : QVariant();
    const double listCost = master ? master->number(QStringLiteral("ListCost")) : 0;
    // The unit cost of the count row: the location's average cost, else (where the location holds
    // none) the master's, else its list cost. An average of 0 is one (goods that came free): the
    // count keeps it, and the reports of a later date read it from this row.
    QVariant averageCost = stockRow->averageCost;
    if (averageCost.isNull()) {
        averageCost = masterAverage;
        if (averageCost.isNull() || averageCost.toDouble() == 0) averageCost = listCost;
    }
    const QVariant expiry = a.expiry.isValid() ? QVariant(a.expiry) : QVariant();

    // A credit memo adds what came back to the stock the card holds at its own date: the balance
    // of its last row at or before that time, in card order (the stock service rolls the later
    // rows forward).
    if (creditMemo) {
        // Nothing returned is a memo too: its balance is the stock at its date.
        if (!(returned >= 0)) throw AppError(vbObjectError + 100, kCardSource, stock::kQuantityNotPositive);
        const QVariant atDate = c.value(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE LocationID = :location AND ItemID = :item "
                                                       "AND TransDate <= :at ORDER BY TransDate DESC, SequenceNumber DESC LIMIT 1"),
                                        {{QStringLiteral("location"), a.location}, {QStringLiteral("item"), a.item}, {QStringLiteral("at"), when}});
        a.count = decimal::toDouble(decimal::fromDouble(atDate.toDouble()) + decimal::fromDouble(returned));
    }

    // sp_Inv_Adjust_Save: the adjustment row.
    c.exec(QStringLiteral("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, "
                          "CorrectionDate, UserID, ExpiryDate, Purpose) VALUES (:location, :item, :document, :date, :old, :count, "
                          ":cost, %1, :user, :expiry, :purpose)")
               .arg(d.now()),
           {{QStringLiteral("location"), a.location},
            {QStringLiteral("item"), a.item},
            {QStringLiteral("document"), a.document.isNull() ? QStringLiteral("") : a.document},
            {QStringLiteral("date"), when},
            {QStringLiteral("old"), result.oldBalance},
            {QStringLiteral("count"), a.count},
            {QStringLiteral("cost"), masterAverage},
            {QStringLiteral("user"), a.user.trimmed()},
            {QStringLiteral("expiry"), expiry},
            {QStringLiteral("purpose"), creditMemo ? QVariant() : QVariant(a.justification.isNull() ? QStringLiteral("") : a.justification)}});

    stock::Movement m;
    m.location = a.location;
    m.item = a.item;
    m.reference = a.document;
    m.date = when;
    m.user = a.user;
    m.consumptionDate = expiry;
    if (creditMemo) {
        // The row keeps what came back and the balance it sets, at the item's cost of the save.
        m.code = QStringLiteral("CM");
        m.quantity = returned;
        m.balance = a.count;
        m.netCost = masterAverage;
    } else {
        m.code = QStringLiteral("AD");
        m.quantity = a.count;
        m.listCost = listCost;
        m.averageCost = averageCost;
    }
    // sp_Inv_Adjust_Update_Bal and sp_Inv_Adjust_Stockcard: the stock set and its card row, both
    // by the stock service, on the rows locked above.
    stock::move(c, QList<stock::Movement>{m}, std::move(locked));

    c.exec(QStringLiteral("UPDATE tbInvent SET ManualCount = CASE WHEN :counted = 1 THEN :count ELSE COALESCE(ManualCount, 0) END, "
                          "ExpiryDate = :expiry WHERE LocationID = :location AND ItemID = :item"),
           {{QStringLiteral("counted"), result.counted ? 1 : 0},
            {QStringLiteral("count"), a.count},
            {QStringLiteral("expiry"), expiry},
            {QStringLiteral("location"), a.location},
            {QStringLiteral("item"), a.item}});
    result.newBalance = a.count;
    result.onHand = c.value(QStringLiteral("SELECT COALESCE(OnHand, 0) FROM tbInvent WHERE LocationID = :location AND ItemID = :item"), key)
                        .toDouble();
    return result;
}

} // namespace

AdjustmentResult saveAdjustment(db::Connection& c, const Adjustment& a)
{
    return saveCount(c, a, false, 0);
}

AdjustmentResult saveCreditMemo(db::Connection& c, const Adjustment& a, double returned)
{
    return saveCount(c, a, true, returned);
}

} // namespace stockcard

namespace countlist {

db::Rows sp_Inv_PendingCountList(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT TransNum, ItemID, ItemName, COALESCE(ItemDesc, '') AS ItemDesc, OnHand, PhysicalCount, ListType "
                                 "FROM tbInvPhysicalCountHistory WHERE IsPrinted = 0 "
                                 "AND TransNum = (SELECT MAX(TransNum) FROM tbInvPhysicalCountHistory) ORDER BY ItemName, ItemID"));
}

db::Rows sp_Inv_DrawCountList(db::Connection& c, int listType, int size)
{
    const bool sqlite = c.dialect().isSQLite();
    const QString numeric = sqlite ? QStringLiteral("I.ItemID <> '' AND I.ItemID NOT GLOB '*[^0-9]*'") : QStringLiteral("I.ItemID ~ '^[0-9]+$'");
    // Each column compared as stored: an empty text is a value, and a row with none (NULL) in a
    // compared column, the stock row's status included, is of neither kind.
    const QString kind = listType == 1
        ? QStringLiteral("M.ItemClassificationID NOT IN ('1', '2') AND M.MedicareType NOT IN ('2') "
                         "AND M.MedicareCategory NOT IN ('A', '')")
        : QStringLiteral("M.ItemClassificationID IN ('1', '2') AND M.MedicareType IN ('2') AND M.MedicareCategory IN ('A', '')");
    // The master's rows are read first and each one's stock rows found by its code: the kind's
    // columns leave a part of the master, where reading every stock row in code order and looking
    // its master up costs some ten times more. SQLite keeps a CROSS JOIN's order as written; on
    // PostgreSQL it is an inner join like any other.
    return c.rows(QStringLiteral("SELECT D.ItemID, D.ItemName, D.ItemDesc, D.OnHand FROM ("
                                 "SELECT I.ItemID, MAX(M.ItemName) AS ItemName, COALESCE(MAX(M.ItemDesc), '') AS ItemDesc, "
                                 "SUM(COALESCE(I.OnHand, 0)) AS OnHand FROM tbInvMaster M CROSS JOIN tbInvent I "
                                 "WHERE I.ItemID = M.ItemID AND %1 AND I.ItemStatus = 0 AND %2 GROUP BY I.ItemID ORDER BY RANDOM() LIMIT :size) D "
                                 "ORDER BY D.ItemName, D.ItemID")
                      .arg(kind, numeric),
                  {{QStringLiteral("size"), size}});
}

int saveCountList(db::Connection& c, int listType, const QList<Line>& lines)
{
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A count list needs an open transaction."), kCardSource);
    c.lockForWrite(QStringLiteral("tbInvPhysicalCountHistory"));
    const int number = c.value(QStringLiteral("SELECT COALESCE(MAX(TransNum), -1) + 1 FROM tbInvPhysicalCountHistory")).toInt();
    QList<QVariantList> rows;
    for (const Line& l : lines)
        rows << QVariantList{number, l.item, l.name, l.description, l.onHand, l.count, listType, 0};
    c.insertRows(QStringLiteral("tbInvPhysicalCountHistory"),
                 {QStringLiteral("TransNum"), QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ItemDesc"),
                  QStringLiteral("OnHand"), QStringLiteral("PhysicalCount"), QStringLiteral("ListType"), QStringLiteral("IsPrinted")},
                 rows);
    return number;
}

void printCountList(db::Connection& c, int number, const QList<Line>& lines)
{
    QList<QVariantList> rows;
    for (const Line& l : lines) rows << QVariantList{number, l.item, l.count, 1};
    db::updateRows(c, QStringLiteral("tbInvPhysicalCountHistory"), {QStringLiteral("TransNum"), QStringLiteral("ItemID")},
                   {QStringLiteral("PhysicalCount"), QStringLiteral("IsPrinted")}, rows);
}

} // namespace countlist
