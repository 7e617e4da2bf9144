// The stock card: the set-based recompute of the largest location (on consistent data, so it
// writes nothing) and the random count list's draw, against the bare statements of the same work.
#include "Bench.h"

#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockRecompute.h"

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The recompute's two statements as plain SQL (one location), with the codes' directions.
QString bareCardUpdate(const Env& env)
{
    // PostgreSQL rounds to a given number of decimals only for NUMERIC, so both expressions are
    // cast there. SQLite takes them as they are.
    const QString n = sqlite(env) ? QStringLiteral("%1") : QStringLiteral("CAST(%1 AS NUMERIC)");
    // An AD row sets the balance to its Quantity, a CM row to its Balance. Other rows give NULL,
    // and the NULL matters: COUNT(A.ResetTo) below counts only the rows that set a balance.
    const QString reset = n.arg(QStringLiteral("CASE WHEN COALESCE(S.isAds, 0) = 0 AND S.SummaryCode = 'AD' THEN S.Quantity "
                                               "WHEN COALESCE(S.isAds, 0) = 0 AND S.SummaryCode = 'CM' THEN S.Balance END"));
    // AD and CM rows fall to the ELSE and move 0, so a balance that was just set isn't counted
    // twice.
    const QString moved = n.arg(QStringLiteral("CASE WHEN COALESCE(S.isAds, 0) <> 0 THEN 0 WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') "
                                               "THEN S.Quantity WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -S.Quantity ELSE 0 END"));
    // Grp goes up by one at each setting row, so a group holds at most one ResetTo and MAX finds
    // it; before the first such row the balance starts from 0. PU 10, WD 3, AD 5, PU 2 fall in
    // groups 0, 0, 1, 1 and give 10, 7, 5, 7.
    const QString running = QStringLiteral("COALESCE(MAX(G.ResetTo) OVER (PARTITION BY G.LocationID, G.ItemID, G.Grp), 0) + "
                                           "SUM(G.Moved) OVER (PARTITION BY G.LocationID, G.ItemID, G.Grp ORDER BY G.TransDate, G.SequenceNumber "
                                           "ROWS UNBOUNDED PRECEDING)");
    const QString rounded = sqlite(env) ? QStringLiteral("ROUND(%1, 6)").arg(running)
                                        : QStringLiteral("CAST(ROUND(%1, 6) AS DOUBLE PRECISION)").arg(running);
    // SequenceNumber alone ties a computed balance to its card row, so it has to be unique across
    // locations. Rows whose balance already agrees are not written.
    return QStringLiteral("UPDATE tbInvStockCard SET Balance = R.NewBalance FROM (SELECT G.SequenceNumber, %1 AS NewBalance FROM ("
                          "SELECT A.*, COUNT(A.ResetTo) OVER (PARTITION BY A.LocationID, A.ItemID ORDER BY A.TransDate, A.SequenceNumber "
                          "ROWS UNBOUNDED PRECEDING) AS Grp FROM (SELECT S.SequenceNumber, S.LocationID, S.ItemID, S.TransDate, %2 AS ResetTo, "
                          "%3 AS Moved FROM tbInvStockCard S WHERE S.LocationID = ?) A) G) R "
                          "WHERE tbInvStockCard.SequenceNumber = R.SequenceNumber AND (tbInvStockCard.Balance IS NULL "
                          "OR tbInvStockCard.Balance <> R.NewBalance)")
        .arg(rounded, reset, moved);
}

// Takes the balance of each item's newest card row, or 0 if it has none, so it has to run after
// the card update.
const QString kBareStockUpdate = QStringLiteral(
    "UPDATE tbInvent SET OnHand = COALESCE((SELECT L.Balance FROM tbInvStockCard L WHERE L.LocationID = tbInvent.LocationID "
    "AND L.ItemID = tbInvent.ItemID ORDER BY L.TransDate DESC, L.SequenceNumber DESC LIMIT 1), 0) WHERE tbInvent.LocationID = ? "
    "AND (OnHand IS NULL OR OnHand <> COALESCE((SELECT L.Balance FROM tbInvStockCard L WHERE L.LocationID = tbInvent.LocationID "
    "AND L.ItemID = tbInvent.ItemID ORDER BY L.TransDate DESC, L.SequenceNumber DESC LIMIT 1), 0))");

const Registrar cases{{
    {QStringLiteral("StockCardRecomputeLocation"), QStringLiteral("every item of the largest location, nothing to change"),
     [](Env& env) {
         db::Transaction t(env.db());
         sp_Inv_RecomputeBalance(env.db(), env.largestLocation);
         t.rollback();
     },
     [](Env& env) {
         env.qt().transaction();
         bare::exec(env.qt(), bareCardUpdate(env), {env.largestLocation});
         bare::exec(env.qt(), kBareStockUpdate, {env.largestLocation});
         env.qt().rollback();
     },
     {}},

    {QStringLiteral("RandomCountDraw"), QStringLiteral("twenty drugs drawn at random"),
     [](Env& env) { (void)countlist::sp_Inv_DrawCountList(env.db(), 0); },
     [](Env& env) {
         // An empty code contains no character outside 0-9 and would pass the GLOB test, hence the
         // separate check for it.
         const QString numeric = sqlite(env) ? QStringLiteral("I.ItemID <> '' AND I.ItemID NOT GLOB '*[^0-9]*'") : QStringLiteral("I.ItemID ~ '^[0-9]+$'");
         // The inner LIMIT picks the twenty at random first; the outer ORDER BY then only sorts
         // those by name. Stock is summed over all locations of an item.
         bare::rows(env.qt(),
                    QStringLiteral("SELECT D.ItemID, D.ItemName, D.ItemDesc, D.OnHand FROM (SELECT I.ItemID, MAX(M.ItemName) AS ItemName, "
                                   "COALESCE(MAX(M.ItemDesc), '') AS ItemDesc, SUM(COALESCE(I.OnHand, 0)) AS OnHand FROM tbInvMaster M "
                                   "CROSS JOIN tbInvent I WHERE I.ItemID = M.ItemID AND M.ItemClassificationID IN ('1', '2') AND M.MedicareType IN ('2') "
                                   "AND M.MedicareCategory IN ('A', '') AND I.ItemStatus = 0 AND %1 "
                                   "GROUP BY I.ItemID ORDER BY RANDOM() LIMIT 20) D ORDER BY D.ItemName, D.ItemID")
                        .arg(numeric));
     },
     {}},
}};

} // namespace

} // namespace bench
