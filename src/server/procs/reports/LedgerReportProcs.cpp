/*
 * Builds the item ledger's work-table rows inside the database and reads the purchase types for
 * selection. The ledger procedure clears the session's rows, then joins the item's stock rows to a
 * summary of their card and to the lookup tables in one INSERT. Its scope text, summary and bound
 * parameters have to agree on whether a location is named.
 */
#include "server/procs/reports/LedgerReportProcs.h"

#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reports/StockReportProcs.h"

void sp_Inv_ItemLedgerReport(db::Connection& c, const QString& sessionKey, const QString& itemId, const QString& locationId,
                             const QDate& start, const QDate& end)
{
    server::clearReportRows(c, QStringLiteral("tbInvRptMasterInvList"), sessionKey);
    // The item's stock-card rows at its stock rows' locations (the card's index leads with the
    // location). "%" is every location: the statement then names none, where a test of the bound
    // value in the statement would leave PostgreSQL one plan for both and no use of the index.
    const bool everyLocation = locationId == QLatin1String("%");
    // Used twice, inside the card summary and as the outer WHERE, so both cover the same stock
    // rows. The alias A has to stay tbInvent in both places.
    const QString stockScope = everyLocation ? QStringLiteral("A.ItemID = :item") : QStringLiteral("A.ItemID = :item AND A.LocationID = :location");
    const server::CardSummary z = server::cardSummary(
        c.dialect(), stockScope,
        everyLocation ? QStringLiteral("S.ItemID = :item AND S.LocationID IN (SELECT X.LocationID FROM tbInvent X WHERE X.ItemID = :item)")
                      : QStringLiteral("S.ItemID = :item AND S.LocationID = :location"),
        false);
    // The summary's WITH text has to come before the INSERT that reads its table. The left joins
    // keep a stock row without movements, with 0 in and out, and one without a location record,
    // which shows its code instead. An expiry date before 1900-01-02 counts as none and becomes
    // NULL.
    const QString sql = z.with + QStringLiteral(
        "INSERT INTO tbInvRptMasterInvList (SessionKey, LocationID, Location, ItemID, ItemName, ItemDesc, ClassificationName, "
        "UnitOfMeasure, Packing, BeginningBalance, QuantityIn, QuantityOut, OnHand, AverageCost, ListCost, TotalCost, ExpiryDate) "
        "SELECT CAST(:session AS VARCHAR(40)), A.LocationID, COALESCE(L.Location, A.LocationID), A.ItemID, COALESCE(B.ItemName, ''), "
        "COALESCE(B.ItemDesc, ''), COALESCE(D.ItemClassificationName, ''), U.UnitOfMeasure, B.Packing, %1, COALESCE(Z.QtyIn, 0), "
        "COALESCE(Z.QtyOut, 0), %2, %5, B.ListCost, %6, "
        "CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END "
        "FROM tbInvent A "
        "LEFT JOIN %3 Z ON Z.LocationID = A.LocationID AND Z.ItemID = A.ItemID "
        "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
        "WHERE %4")
                            .arg(server::cardBalanceAt(server::PeriodEnd::Start), server::cardBalanceAt(server::PeriodEnd::End), z.table,
                                 stockScope, server::cardAverageAt(server::PeriodEnd::End), server::cardValueAt(server::PeriodEnd::End));
    db::Params params{{QStringLiteral("session"), sessionKey},
                      {QStringLiteral("item"), itemId},
                      {QStringLiteral("start"), start},
                      {QStringLiteral("end"), end}};
    // Bound only when the scope names :location, so parameters and statement match.
    if (!everyLocation) params.insert(QStringLiteral("location"), locationId);
    c.exec(sql, params);
}

db::Rows sp_Inv_ActivePurchaseTypes(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT COALESCE(PU_Name, '') AS PU_Name, PU_ID FROM tbinvPUType WHERE Active = 1 ORDER BY PU_ID"));
}
