/*
 * Fills the work tables of the date-range reports: stock movement with values and ranks, the
 * single outgoing card rows behind it, and delivery lead times. The first two compose one INSERT
 * each from the stock service's code rules and the shared valuation pieces, so a row's cost
 * follows the same rule in both. Lead times are instead read into memory, counted in days and
 * inserted as a batch. In each of them the start date is included and the end date is not.
 */
#include "server/procs/reports/RangeDateReportProcs.h"

#include "server/procs/reporting/StockValues.h"
#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/stock/StockService.h"

// Works in two levels: the inner query sums the card per stock row, and the outer one, alias G,
// values the sums, filters and ranks. The outer WHERE takes effect before ROW_NUMBER, so rows that
// are dropped leave no gaps in the ranks of a location.
void sp_Inv_RangeDateMovement(db::Connection& c, const QString& sessionKey, const QString& locationId, const QDate& start,
                              const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptRangeDate"), sessionKey);
    const bool oneLocation = !locationId.isEmpty();
    db::Params params{{QStringLiteral("session"), sessionKey}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
    if (oneLocation) params.insert(QStringLiteral("location"), locationId);
    // In is what was received, out the cost of sales: issued less the patients' returns. The
    // balances are the card's, so counts, credit memos and returns to suppliers take the beginning
    // to the ending outside in and out; a stock row without a card keeps its on hand throughout.
    // Each end is valued at the average in force then, what moved at what the card says it moved
    // (the rows before the first of the period that carries an average at the one in force at its start).
    const QString issued = stock::issuedQuantitySql(QStringLiteral("S.SummaryCode"), QStringLiteral("S.Quantity"));
    // The fallback tells a stock row without a card from one whose card starts later. With 12 on
    // hand and no card rows the balance is 12 at both ends; if the first card row is dated after
    // the end, COUNT finds it and both balances are 0. This relies on S holding the rows from the
    // start on with no upper limit.
    const QString balanceBefore = QStringLiteral(
        "COALESCE((SELECT B.Balance FROM tbInvStockCard B WHERE B.LocationID = A.LocationID AND B.ItemID = A.ItemID AND B.TransDate < %1 "
        "ORDER BY B.TransDate DESC, B.SequenceNumber DESC LIMIT 1), CASE WHEN COUNT(S.ItemID) = 0 THEN COALESCE(A.OnHand, 0) ELSE 0 END)");
    // Gives NULL when no earlier card row carries an average, which the outer query then replaces
    // with the stock row's or the master's.
    const auto averageBefore = [](const char* date) {
        return server::averageBeforeSql(QStringLiteral("A.LocationID"), QStringLiteral("A.ItemID"), QLatin1String(date));
    };
    const QString received = stock::codesSql(stock::reportColumn::Received);
    // Quantities whose value waits for the seed are summed apart from the values already known.
    // With 50 valued, 4 units unvalued and a seed of 5, the amount moved is 50 + 4 * 5 = 70.
    const QString unvalued = server::unvaluedQuantitySql(QStringLiteral("S"));
    // S also holds rows dated at or after the end, so each sum of movements tests TransDate
    // against :end itself. The single arg call with nine values replaces all the markers in one
    // pass; splitting it would let later values land in markers brought in by earlier ones. The
    // brackets around the unvalued expression keep it whole wherever the issued rule places it.
    QString movements = QStringLiteral(
        "SELECT A.LocationID, COALESCE(L.Location, A.LocationID) AS Location, A.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
        "COALESCE(M.ItemDesc, '') AS ItemDesc, COALESCE(C.ItemClassificationName, '') AS ClassificationName, "
        "A.AverageCost AS StockAverage, M.AverageCost AS MasterAverage, %5 AS OpeningAverage, %6 AS ClosingAverage, "
        "MAX(COALESCE(A.ItemStatus, 0)) AS ItemStatus, %3 AS Opening, %4 AS Closing, "
        "COALESCE(SUM(CASE WHEN S.TransDate < :end AND S.SummaryCode IN (%2) THEN S.Quantity ELSE 0 END), 0) AS QtyIn, "
        "COALESCE(SUM(CASE WHEN S.TransDate < :end THEN %1 ELSE 0 END), 0) AS QtyOut, "
        "SUM(CASE WHEN S.TransDate < :end AND S.SummaryCode IN (%2) THEN S.Value END) AS ValueIn, "
        "SUM(CASE WHEN S.TransDate < :end AND S.SummaryCode IN (%2) THEN %7 ELSE 0 END) AS UnvaluedIn, "
        "SUM(CASE WHEN S.TransDate < :end THEN %8 END) AS CostOut, "
        "SUM(CASE WHEN S.TransDate < :end THEN %9 ELSE 0 END) AS UnvaluedOut "
        "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID ")
                           .arg(issued, received, balanceBefore.arg(QStringLiteral(":start")), balanceBefore.arg(QStringLiteral(":end")),
                                averageBefore(":start"), averageBefore(":end"), unvalued,
                                stock::issuedQuantitySql(QStringLiteral("S.SummaryCode"), QStringLiteral("S.Value")),
                                stock::issuedQuantitySql(QStringLiteral("S.SummaryCode"), QStringLiteral("(%1)").arg(unvalued)));
    // Deliberately open at the end: with an upper limit, an item whose first card row comes after
    // the period would look like one without a card and show its present stock.
    const QString cardScope = oneLocation ? QStringLiteral("S.LocationID = :location AND S.TransDate >= :start")
                                          : QStringLiteral("S.TransDate >= :start");
    movements += QStringLiteral("LEFT JOIN %1 S ON S.LocationID = A.LocationID AND S.ItemID = A.ItemID ")
                     .arg(server::movedRowsSql(c.dialect(), cardScope));
    // The WHERE can only follow the last join, so it is added after the card rows.
    if (oneLocation) movements += QStringLiteral("WHERE A.LocationID = :location ");
    // Lists the plain columns that the select uses outside an aggregate, including OnHand, which
    // only the balance fallback reads. PostgreSQL rejects the statement if one is missing.
    movements += QStringLiteral(
        "GROUP BY A.LocationID, L.Location, A.ItemID, M.ItemName, M.ItemDesc, C.ItemClassificationName, A.AverageCost, "
        "M.AverageCost, A.OnHand");
    const QStringList fallbacks{QStringLiteral("G.StockAverage"), QStringLiteral("G.MasterAverage")};
    // The opening average serves as the seed for both the in and the out values, and the final 0
    // keeps an item without any average from turning its amounts into NULL.
    const QString seed = QStringLiteral("COALESCE(G.OpeningAverage, G.StockAverage, G.MasterAverage, 0)");
    // One statement on the server: the rows never travel to the workstation and back. An item
    // taken off the list still counts while it holds stock at the end.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptRangeDate (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
               "AverageCost, Opening, QtyIn, QtyOut, Closing, CostOut, RankOut, OpeningValue, ValueIn, ClosingValue) "
               "SELECT CAST(:session AS VARCHAR(40)), G.LocationID, G.Location, G.ItemID, G.ItemName, G.ItemDesc, G.ClassificationName, "
               "COALESCE(G.ClosingAverage, G.StockAverage, G.MasterAverage, 0), G.Opening, G.QtyIn, G.QtyOut, G.Closing, %5, "
               "ROW_NUMBER() OVER (PARTITION BY G.LocationID ORDER BY G.QtyOut DESC, G.ItemID), %2, %4, %3 "
               "FROM (%1) G WHERE G.ItemStatus = 0 OR G.QtyIn <> 0 OR G.QtyOut <> 0 OR G.Closing <> 0")
               .arg(movements, server::stockValueSql(QStringLiteral("G.Opening"), QStringLiteral("G.OpeningAverage"), fallbacks),
                    server::stockValueSql(QStringLiteral("G.Closing"), QStringLiteral("G.ClosingAverage"), fallbacks),
                    server::movedSumSql(QStringLiteral("G.ValueIn"), QStringLiteral("G.UnvaluedIn"), seed),
                    server::movedSumSql(QStringLiteral("G.CostOut"), QStringLiteral("G.UnvaluedOut"), seed)),
           params);
}

void sp_Inv_RangeDateOutLines(db::Connection& c, const QString& sessionKey, const QString& locationId, const QDate& start,
                              const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptRangeDateLine"), sessionKey);
    // The outgoing codes are tested outside the derived table on purpose: deliveries and other
    // rows carry averages that later issues are valued at, so filtering them in the card scope
    // would change the costs. The seed becomes 0 for a card row without a stock row. The cast is
    // there because PostgreSQL rounds to a number of places only for NUMERIC. The location is
    // matched as given, so an empty one does not mean all.
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptRangeDateLine (SessionKey, LocationID, ItemID, TransDate, SummaryCode, RefNum, Quantity, Cost) "
               "SELECT CAST(:session AS VARCHAR(40)), S.LocationID, S.ItemID, S.TransDate, S.SummaryCode, S.RefNum, S.Quantity, "
               "ROUND(CAST(%2 AS NUMERIC), 4) FROM %3 S LEFT JOIN %4 K ON K.LocationID = S.LocationID AND K.ItemID = S.ItemID "
               "WHERE S.SummaryCode IN (%1)")
               .arg(stock::codesSql(stock::Effect::Out), server::movedValueSql(QStringLiteral("S"), QStringLiteral("COALESCE(K.Seed, 0)")),
                    server::movedRowsSql(c.dialect(),
                                         QStringLiteral("S.LocationID = :location AND S.TransDate >= :start AND S.TransDate < :end")),
                    server::seedAveragesSql(QStringLiteral("A.LocationID = :location"), QStringLiteral(":start"))),
           {{QStringLiteral("session"), sessionKey},
            {QStringLiteral("location"), locationId},
            {QStringLiteral("start"), start},
            {QStringLiteral("end"), end}});
}

void sp_Inv_LeadTimeAnalysis(db::Connection& c, const QString& sessionKey, const QDate& start, const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptLeadTime"), sessionKey);
    // The delivery's own order number and date win over those of the linked order, each on its
    // own. A delivery with no order date in either place is left out, since its days could not be
    // counted.
    const db::Rows rows = c.rows(
        QStringLiteral("SELECT H.RRNumber, H.TransDate, COALESCE(H.PONumber, P.PONumber) AS PONumber, "
                       "COALESCE(H.PODate, P.OrderDate) AS PODate, COALESCE(S.SupplierName, H.SupplierID, '') AS SupplierName, "
                       "COALESCE(L.Location, H.LocationID) AS Location "
                       "FROM tbInvRRHeader H LEFT JOIN tbInvPOHeader P ON P.RecordNumber = H.PORecordNumber "
                       "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                       "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                       "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' AND H.TransDate >= :start AND H.TransDate < :end "
                       "AND COALESCE(H.PODate, P.OrderDate) IS NOT NULL"),
        {{QStringLiteral("start"), start}, {QStringLiteral("end"), end}});
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        const QDateTime delivered = r.dateTime(QStringLiteral("TransDate"));
        const QDateTime ordered = r.dateTime(QStringLiteral("PODate"));
        // Only the calendar dates count: ordered on 1 March at 17:00 and delivered on 4 March at
        // 08:00 gives 3 days. A delivery dated before its order gives a negative number.
        out << QVariantList{sessionKey, r.text(QStringLiteral("RRNumber")), delivered, r.text(QStringLiteral("PONumber")), ordered,
                            r.text(QStringLiteral("SupplierName")), r.text(QStringLiteral("Location")),
                            int(ordered.date().daysTo(delivered.date()))};
    }
    // The column names match the values of each row by position, so a change to one list needs the
    // same change in the other.
    c.insertRows(QStringLiteral("tbInvRptLeadTime"),
                 {QStringLiteral("SessionKey"), QStringLiteral("RRNumber"), QStringLiteral("RRDate"), QStringLiteral("PONumber"),
                  QStringLiteral("PODate"), QStringLiteral("SupplierName"), QStringLiteral("Location"), QStringLiteral("Days")},
                 out);
}
