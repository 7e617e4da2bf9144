/*
 * Fills the issuance and monitoring work tables from the stock card and lists the active
 * sub-classes. Issuances copy withdrawal rows one by one, while monitoring starts from the stock
 * rows and joins a per-item sum of the period's movements, so items that did not move can appear
 * too. Both fills clear the session's rows first and treat the end date as exclusive.
 */
#include "server/procs/reports/MovementReportProcs.h"

#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/stock/StockService.h"

void sp_Inv_IssuanceReport(db::Connection& c, const QString& sessionKey, const QString& locationId, const QDate& start,
                           const QDate& end, bool unpostedOnly)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptIssuance"), sessionKey);
    const db::Params params{{QStringLiteral("session"), sessionKey},
                            {QStringLiteral("location"), locationId},
                            {QStringLiteral("start"), start},
                            {QStringLiteral("end"), end}};
    // All withdrawals, posted or not, come straight from the card, and the table's AverageCost
    // takes the row's NetCost. The unposted variant further down joins the headers, and its
    // grouping by SequenceNumber folds a card row that matches several headers back into one.
    if (!unpostedOnly) {
        c.exec(QStringLiteral(
                   "INSERT INTO tbInvRptIssuance (SessionKey, LocationID, ItemID, AverageCost, Quantity, TransNum, TransDate) "
                   "SELECT CAST(:session AS VARCHAR(40)), TargetLocationID, ItemID, NetCost, Quantity, RefNum, TransDate "
                   "FROM tbInvStockCard WHERE LocationID = :location AND SummaryCode = 'WD' "
                   "AND TransDate >= :start AND TransDate < :end"),
               params);
        // Without this return the unposted withdrawals would be inserted a second time.
        return;
    }
    // Withdrawals whose document is not posted (or has no header).
    c.exec(QStringLiteral(
               "INSERT INTO tbInvRptIssuance (SessionKey, LocationID, ItemID, AverageCost, Quantity, TransNum, TransDate) "
               "SELECT CAST(:session AS VARCHAR(40)), MAX(A.TargetLocationID), MAX(A.ItemID), MAX(A.NetCost), MAX(A.Quantity), "
               "MAX(A.RefNum), MAX(A.TransDate) "
               "FROM tbInvStockCard A LEFT JOIN tbInvWithdrawHeader B ON A.RefNum = B.TransNum AND A.LocationID = :location "
               "AND A.LocationID = B.LocationID AND A.TargetLocationID = B.TargetLocationID "
               "WHERE A.TransDate >= :start AND A.TransDate < :end AND A.SummaryCode = 'WD' "
               "AND (B.PostingDate IS NULL OR CAST(B.PostingDate AS VARCHAR(30)) = '') AND A.LocationID = :location "
               "GROUP BY A.SequenceNumber"),
           params);
}

void sp_Inv_MonitoringReport(db::Connection& c, const QString& sessionKey, const QString& locationId,
                             const std::optional<QString>& classificationId, const QDate& start, const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMonitor"), sessionKey);
    // An empty location means no filter, but for the classification only an absent value does: an
    // empty string that is present still filters on the empty code.
    const bool oneLocation = !locationId.isEmpty();
    const bool oneClass = classificationId.has_value();
    db::Params params{{QStringLiteral("SessionKey"), sessionKey}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
    if (oneLocation) params.insert(QStringLiteral("location"), locationId);
    if (oneClass) params.insert(QStringLiteral("classification"), *classificationId);
    // The period's movements per location and item: in what was received, out the cost of sales
    // (issued less the patients' returns). Returns to suppliers, corrections and counts are no
    // part of either column.
    const stock::Kinds counted = stock::reportColumn::Received | stock::reportColumn::Issued | stock::reportColumn::IssuedReturned;
    // Rows of 10 received, 6 issued and 1 returned by a patient give QtyIn 10 and QtyOut 5. An
    // item with only counts or corrections in the period gets no summary row, and the outer
    // COALESCE turns its quantities into 0.
    QString summary = QStringLiteral(
        "SELECT LocationID, ItemID, MAX(Consumption_Date) AS ConsumptionDate, "
        "SUM(CASE WHEN SummaryCode IN (%1) THEN Quantity ELSE 0 END) AS QtyIn, "
        "SUM(%2) AS QtyOut "
        "FROM tbInvStockCard WHERE SummaryCode IN (%3) "
        "AND TransDate >= :start AND TransDate < :end")
        .arg(stock::codesSql(stock::reportColumn::Received), stock::issuedQuantitySql(), stock::codesSql(counted));
    // Has to be added before the GROUP BY. It limits the card rows read, and the same test on A
    // below limits the stock rows, which the left join would otherwise keep for every location.
    if (oneLocation) summary += QStringLiteral(" AND LocationID = :location");
    summary += QStringLiteral(" GROUP BY LocationID, ItemID");
    // ListCost is filled with the master's average cost to two places. The date is the summary's
    // latest consumption date, or the stock row's expiry date when that is missing or before
    // 1900-01-02. A stock row whose status is neither 0 nor NULL stays only if a quantity in or
    // out is above 0.
    QString sql = QStringLiteral(
        "INSERT INTO tbInvRptMonitor (SessionKey, ItemID, ItemName, ItemDesc, Packing, ListCost, OnHand, QuantityIn, "
        "QuantityOut, ClassificationName, MaxCon, MinCon, consumption_date, Location) "
        "SELECT CAST(:SessionKey AS VARCHAR(40)), A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
        "COALESCE(B.Packing, 0), COALESCE(ROUND(B.AverageCost, 2), 0), COALESCE(A.OnHand, 0), COALESCE(C.QtyIn, 0), "
        "COALESCE(C.QtyOut, 0), COALESCE(D.ItemClassificationName, ''), COALESCE(A.MaxStockLevel, 0), "
        "COALESCE(A.MinStockLevel, 0), "
        "CASE WHEN C.ConsumptionDate IS NULL OR C.ConsumptionDate < '1900-01-02' "
        "THEN (CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END) ELSE C.ConsumptionDate END, "
        "A.LocationID "
        "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
        "LEFT JOIN (%1) C ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
        "WHERE A.ItemID <> '' AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR C.QtyIn > 0 OR C.QtyOut > 0)")
                      .arg(summary);
    // The brackets around the status and quantity tests let this AND apply to the whole condition.
    if (oneLocation) sql += QStringLiteral(" AND A.LocationID = :location");
    // Testing the master's column also drops stock rows that have no master record.
    if (oneClass) sql += QStringLiteral(" AND B.ItemClassificationID = :classification");
    c.exec(sql, params);
}

db::Rows sp_Inv_ActiveSubClasses(db::Connection& c)
{
    // The id settles the order of sub-classes that share a description.
    return c.rows(QStringLiteral("SELECT COALESCE(SubClassDesc, '') AS SubClassDesc, SubClassID FROM tbInvSubClass "
                                 "WHERE Status = 'A' ORDER BY SubClassDesc, SubClassID"));
}
