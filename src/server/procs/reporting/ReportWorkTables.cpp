#include "server/procs/reporting/ReportWorkTables.h"

#include "server/procs/reporting/StockValues.h"
#include "server/procs/stock/StockService.h"

namespace {
// The directions of the stock service's table of codes.
const QString kIn = stock::codesSql(stock::Effect::In);
const QString kOut = stock::codesSql(stock::Effect::Out);
// The codes that set the balance: counts and credit memos.
const QString kSetting = stock::codesSql(stock::Effect::SetToQuantity) + QStringLiteral(", ") + stock::codesSql(stock::Effect::SetToBalance);
} // namespace

QString formularyClassKeySql(const db::Dialect& d, const QString& nodeKey)
{
    const QString dot = d.isSQLite() ? QStringLiteral("INSTR(%1, '.')").arg(nodeKey) : QStringLiteral("STRPOS(%1, '.')").arg(nodeKey);
    return QStringLiteral("CASE WHEN %1 > 0 THEN SUBSTR(%2, 1, %1 - 1) ELSE SUBSTR(%2, 1, 1) END").arg(dot, nodeKey);
}

void sp_Inv_InsertMasterInventoryList(db::Connection& c, const QString& sessionKey, const QString& locationId,
                                      const QDate& start, const QDate& end, MasterListClassification classification)
{
    // The formulary classification per generic, worked out once and joined to the items.
    const bool formulary = classification == MasterListClassification::Formulary;
    const QString classColumn = formulary ? QStringLiteral("COALESCE(F.ClassificationName, '')")
                                          : QStringLiteral("COALESCE(D.ItemClassificationName, '')");
    const QString classJoin =
        formulary ? QStringLiteral("LEFT JOIN (SELECT FG.GenericID, MAX(FD.ClassificationName) AS ClassificationName FROM tbForGeneric FG "
                                   "INNER JOIN tbForNodes FE ON FE.Node_ID = FG.GenericID AND FE.Node_Type = 2 "
                                   "INNER JOIN tbforClassification FD ON FD.Node_Key = %1 "
                                   "GROUP BY FG.GenericID) F ON F.GenericID = B.GenericID ")
                        .arg(formularyClassKeySql(c.dialect(), QStringLiteral("FE.Node_Key")))
                  : QStringLiteral("LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID ");
    const server::CardSummary z = server::cardSummary(c.dialect(), QStringLiteral("A.LocationID = :location"),
                                                      QStringLiteral("S.LocationID = :location"));
    const QString ending = server::cardBalanceAt(server::PeriodEnd::End);
    const QString sql = z.with + QStringLiteral(
        "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
        "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, Adjustment, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate, "
        "BeginningValue, ValueIn, ValueOut) "
        "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, L.Location, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
        "%4, U.UnitOfMeasure, B.Packing, %1, COALESCE(Z.QtyIn, 0), COALESCE(Z.QtyOut, 0), COALESCE(J.Adjusted, 0), %2, "
        "%7, B.ListCost, %8, "
        "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END, "
        "%9, %10, %11 "
        "FROM tbInvent A "
        "LEFT JOIN %3 Z ON Z.LocationID = A.LocationID AND Z.ItemID = A.ItemID "
        "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "%5"
        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
        // A count's or credit memo's change: its balance less the balance of the row before it.
        "LEFT JOIN (SELECT K.ItemID, SUM(COALESCE(K.Balance, 0) - COALESCE((SELECT P.Balance FROM tbInvStockCard P "
        "  WHERE P.LocationID = K.LocationID AND P.ItemID = K.ItemID AND (P.TransDate < K.TransDate "
        "  OR (P.TransDate = K.TransDate AND P.SequenceNumber < K.SequenceNumber)) "
        "  ORDER BY P.TransDate DESC, P.SequenceNumber DESC LIMIT 1), 0)) AS Adjusted "
        "  FROM tbInvStockCard K WHERE K.LocationID = :location AND K.TransDate >= :start AND K.TransDate < :end "
        "  AND K.SummaryCode IN (%6) GROUP BY K.ItemID) J ON J.ItemID = A.ItemID "
        // An item taken off the location's list still counts while it holds stock: a valuation
        // never leaves stock out.
        "WHERE A.LocationID = :location "
        "AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR Z.Moved = 1 OR %2 <> 0)")
                            .arg(server::cardBalanceAt(server::PeriodEnd::Start), ending, z.table)
                            .arg(classColumn, classJoin, kSetting, server::cardAverageAt(server::PeriodEnd::End),
                                 server::cardValueAt(server::PeriodEnd::End), server::cardValueAt(server::PeriodEnd::Start))
                            .arg(server::cardMovedValue(server::Direction::In), server::cardMovedValue(server::Direction::Out));
    c.exec(sql, {{QStringLiteral("session"), sessionKey},
                 {QStringLiteral("location"), locationId},
                 {QStringLiteral("start"), start},
                 {QStringLiteral("end"), end}});
}

namespace server {

CardSummary cardSummary(const db::Dialect& d, const QString& stockScope, const QString& cardScope, bool movedValues)
{
    const QString inPeriod = QStringLiteral("S.TransDate >= :start AND S.TransDate < :end");
    // The period's sums, over the card rows read (alias S; with the columns of movedRowsSql when
    // the values are asked for): quantities and values in and out, the quantities whose value lies
    // at the seed.
    const auto sums = [movedValues](const QString& when) {
        QString out = QStringLiteral(
                          "SUM(CASE WHEN %1 S.SummaryCode IN (%2) THEN S.Quantity ELSE 0 END) AS QtyIn, "
                          "SUM(CASE WHEN %1 S.SummaryCode IN (%3) THEN S.Quantity ELSE 0 END) AS QtyOut")
                          .arg(when, kIn, kOut);
        if (movedValues)
            out += QStringLiteral(
                       ", SUM(CASE WHEN %1 S.SummaryCode IN (%2) THEN S.Value END) AS ValueIn, "
                       "SUM(CASE WHEN %1 S.SummaryCode IN (%3) THEN S.Value END) AS ValueOut, "
                       "SUM(CASE WHEN %1 S.SummaryCode IN (%2) THEN %4 ELSE 0 END) AS UnvaluedIn, "
                       "SUM(CASE WHEN %1 S.SummaryCode IN (%3) THEN %4 ELSE 0 END) AS UnvaluedOut")
                       .arg(when, kIn, kOut, unvaluedQuantitySql(QStringLiteral("S")));
        return out;
    };
    if (d.isSQLite()) {
        // SQLite seeks each stock row's last row before a date in the card's index faster than it
        // reads every row in scope: the balances and averages are looked up, once per stock row, in
        // a materialized step (each is used more than once); the period's rows are read as one
        // range of the card's index per item.
        const QString before = QStringLiteral(
            "(SELECT S.Balance FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID "
            "AND S.TransDate < %1 ORDER BY S.TransDate DESC, S.SequenceNumber DESC LIMIT 1)");
        const auto average = [](const char* date) {
            return averageBeforeSql(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"), QLatin1String(date));
        };
        return {QStringLiteral(
                    "WITH Z AS MATERIALIZED (SELECT A.LocationID, A.ItemID, %1 AS StartBalance, %2 AS EndBalance, "
                    "%4 AS StartAverage, %5 AS EndAverage, COALESCE(M.QtyIn, 0) AS QtyIn, COALESCE(M.QtyOut, 0) AS QtyOut, %8"
                    "CASE WHEN M.ItemID IS NULL THEN 0 ELSE 1 END AS Moved "
                    "FROM tbInvent A LEFT JOIN (SELECT S.LocationID, S.ItemID, %6 FROM %7 S GROUP BY S.LocationID, S.ItemID) M "
                    "ON M.LocationID = A.LocationID AND M.ItemID = A.ItemID "
                    "WHERE %3 AND EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID)) ")
                    .arg(before.arg(QStringLiteral(":start")), before.arg(QStringLiteral(":end")), stockScope, average(":start"),
                         average(":end"), sums(QString()),
                         movedValues ? movedRowsSql(d, QStringLiteral("%1 AND %2").arg(cardScope, inPeriod))
                                     : QStringLiteral("(SELECT S.LocationID, S.ItemID, S.SummaryCode, S.Quantity FROM tbInvStockCard S "
                                                      "WHERE %1 AND %2)").arg(cardScope, inPeriod),
                         movedValues ? QStringLiteral("M.ValueIn, M.ValueOut, M.UnvaluedIn, M.UnvaluedOut, ") : QString()),
                QStringLiteral("Z")};
    }
    // PostgreSQL reads the rows in scope once, in card order, faster than it looks each balance up:
    // a row's balance is the one before a date when the row is dated before it and its next one
    // is not, and so is its average in force.
    const QString last = QStringLiteral("S.TransDate < %1 AND (S.NextDate IS NULL OR S.NextDate >= %1)");
    return {QString(),
            QStringLiteral(
                "(SELECT S.LocationID, S.ItemID, "
                "MAX(CASE WHEN %3 THEN S.Balance END) AS StartBalance, MAX(CASE WHEN %4 THEN S.Balance END) AS EndBalance, "
                "MAX(CASE WHEN %3 THEN S.AverageInForce END) AS StartAverage, MAX(CASE WHEN %4 THEN S.AverageInForce END) AS EndAverage, "
                "%5, MAX(CASE WHEN %2 THEN 1 ELSE 0 END) AS Moved "
                "FROM (SELECT S.*, %7 AS Value FROM (SELECT S.*, %6 AS AverageInForce FROM (SELECT S.LocationID, S.ItemID, S.TransDate, "
                "S.SequenceNumber, S.Balance, S.SummaryCode, S.Quantity, S.Amount, S.AverageCost, "
                "LEAD(S.TransDate) OVER (PARTITION BY S.LocationID, S.ItemID ORDER BY S.TransDate, S.SequenceNumber) AS NextDate, "
                "%8 AS AverageGroup FROM tbInvStockCard S WHERE %1) S) S) S GROUP BY S.LocationID, S.ItemID)")
                .arg(cardScope, inPeriod, last.arg(QStringLiteral(":start")), last.arg(QStringLiteral(":end")),
                     sums(inPeriod + QStringLiteral(" AND")), averageAtRowSql(QStringLiteral("S"), QStringLiteral("S.AverageGroup")),
                     rowValueSql(QStringLiteral("S"), QStringLiteral("S.AverageInForce")), averageGroupSql(QStringLiteral("S")))};
}

namespace {
// The card summary's column prefix of a period's end.
QString periodEndColumn(PeriodEnd at) { return at == PeriodEnd::Start ? QStringLiteral("Start") : QStringLiteral("End"); }
} // namespace

QString cardBalanceAt(PeriodEnd at)
{
    return QStringLiteral("CASE WHEN Z.ItemID IS NOT NULL THEN COALESCE(Z.%1Balance, 0) ELSE COALESCE(A.OnHand, 0) END").arg(periodEndColumn(at));
}

QString cardAverageAt(PeriodEnd at)
{
    return QStringLiteral("COALESCE(Z.%1Average, A.AverageCost, B.AverageCost, 0)").arg(periodEndColumn(at));
}

QString cardValueAt(PeriodEnd at)
{
    return stockValueSql(cardBalanceAt(at), QStringLiteral("Z.%1Average").arg(periodEndColumn(at)),
                         {QStringLiteral("A.AverageCost"), QStringLiteral("B.AverageCost")});
}

QString cardMovedValue(Direction direction)
{
    const QString column = direction == Direction::In ? QStringLiteral("In") : QStringLiteral("Out");
    return movedSumSql(QStringLiteral("Z.Value%1").arg(column), QStringLiteral("Z.Unvalued%1").arg(column), cardAverageAt(PeriodEnd::Start));
}

} // namespace server

void sp_Inv_Insert_tbInvRptIssuance(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end,
                                    const QString& locationId)
{
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptIssuance (SessionKey, LocationID, ItemID, AverageCost, Quantity, TransNum, TransDate) "
               "SELECT CAST(:session AS VARCHAR(40)), TargetLocationID, ItemID, NetCost, Quantity, RefNum, TransDate "
               "FROM tbInvStockCard WHERE LocationID = :location AND SummaryCode = 'WD' "
               "AND TransDate >= :start AND TransDate < :end"),
           {{QStringLiteral("session"), sessionKey},
            {QStringLiteral("location"), locationId},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end}});
}
