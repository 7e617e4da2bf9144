/*
 * Gives the warehouse a half-year of ward issues sized from its own stock. One list of planned
 * items drives it all: the open order's quiet items come first, then up to three generics, then up
 * to two items without a generic. Each item's stock on hand is spread over six months, and each
 * month's lines become one transfer to the ward, which is saved and then posted. The balances of
 * both locations are recomputed last, because the transfers carry past dates.
 */
#include "server/DemoOrderPlanning.h"

#include "Currency.h"
#include "db/Params.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/TransferProcs.h"

#include <QDateTime>
#include <cmath>

namespace server {

namespace {

using namespace transfers;

const QString kPlanWarehouse = QStringLiteral("1");
const QString kWard = QStringLiteral("5");

QDateTime planAt(const QDate& day, int hour) { return QDateTime(day, QTime(hour, 0), Qt::UTC); }

// Asks only whether a row comes back; the selected 1 carries no meaning.
bool planHasLocation(db::Connection& c, const QString& id)
{
    return c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), db::params({{"l", id}})).has_value();
}

// A snapshot of the stock row taken before any transfer is posted. The quantities are worked out
// from this onHand, so it must not be read again between months.
struct Planned {
    QString item;
    double onHand = 0;
    // Invalid when the stock has no count; each month is then taken as counted.
    QDateTime counted;
    Currency cost;
    QString generic;
};

// Items of the warehouse that nothing has moved for seven months but its opening count, active,
// with some stock: `condition` on A (tbInvent) and M (tbInvMaster) picks them, by generic name.
QList<Planned> quietItems(db::Connection& c, const QString& condition, const QDate& today, const db::Params& extra = {})
{
    // Seven months back reaches past the oldest issue date: with today 15 July the window opens on
    // 15 December and the first issue falls on 18 January.
    db::Params p = db::params({{"l", kPlanWarehouse}, {"since", planAt(today.addMonths(-7), 0)}});
    // Adds the values that `condition` needs. The names l and since are taken, and an extra value
    // under either would replace it.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
    QList<Planned> out;
    // `condition` goes into the SQL as text, so it must be a fragment written in the code, with
    // its values bound through `extra`. Card rows coded AD do not count as movement.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT A.ItemID, A.OnHand, A.LastInventoryCount, A.AverageCost, COALESCE(M.GenericID, '') AS GenericID FROM tbInvent A "
                                                  "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                  "LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID "
                                                  "WHERE A.LocationID = :l AND A.OnHand >= 50 AND COALESCE(A.ItemStatus, 0) = 0 "
                                                  "AND COALESCE(M.ItemStatus, 0) = 0 AND %1 AND NOT EXISTS (SELECT 1 FROM tbInvStockCard S "
                                                  "WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate >= :since "
                                                  "AND S.SummaryCode <> 'AD') ORDER BY COALESCE(G.GenericName, M.ItemName), A.ItemID LIMIT 200")
                                       .arg(condition),
                                   p))
        out << Planned{r.text(QStringLiteral("ItemID")).trimmed(), r.number(QStringLiteral("OnHand")),
                       r.dateTime(QStringLiteral("LastInventoryCount")), r.money(QStringLiteral("AverageCost")),
                       r.text(QStringLiteral("GenericID")).trimmed()};
    return out;
}

// Two supplies of the warehouse bought by brand: their GL code taken off (master and stock rows).
QList<Planned> brandItems(db::Connection& c, const QDate& today)
{
    // Gives fewer than two when fewer qualify; the loop below then clears only those.
    QList<Planned> out = quietItems(c, QStringLiteral("M.GenericID IS NULL"), today).mid(0, 2);
    for (const Planned& p : out) {
        // Neither update names a location, so the item loses its code at each location that stocks
        // it, not only at the warehouse.
        c.exec(QStringLiteral("UPDATE tbInvMaster SET GLCode = NULL WHERE ItemID = :i"), db::params({{"i", p.item}}));
        c.exec(QStringLiteral("UPDATE tbInvent SET GLCode = NULL WHERE ItemID = :i"), db::params({{"i", p.item}}));
    }
    return out;
}

} // namespace

void demoOrderPlanning(db::Connection& c, const QDate& today)
{
    // Checked before the first write, so a database without either location is left as it was.
    if (!planHasLocation(c, kPlanWarehouse) || !planHasLocation(c, kWard)) return;
    // The warehouse's open order: its items, and a free-goods line on it.
    const auto order = c.row(QStringLiteral("SELECT RecordNumber, PONumber FROM tbInvPOHeader WHERE LocationID = :l AND OrderStatus = 'U' "
                                            "ORDER BY RecordNumber LIMIT 1"),
                             db::params({{"l", kPlanWarehouse}}));
    QList<Planned> planned;
    // Without an open order only the order's items and the free-goods line drop out; the generics
    // and the brand items still follow.
    if (order) {
        const db::Params onOrder = db::params({{"r", order->int64(QStringLiteral("RecordNumber"))}});
        planned << quietItems(c, QStringLiteral("A.ItemID IN (SELECT P.ItemID FROM tbInvPODetails P WHERE P.RecordNumber = :r)"), today, onOrder);
        // Free goods of another item the warehouse carries.
        const QString freeItem = c.value(QStringLiteral("SELECT MIN(A.ItemID) FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                        "WHERE A.LocationID = :l AND M.ItemCategory = '1' AND COALESCE(M.ItemStatus, 0) = 0 "
                                                        "AND A.ItemID NOT IN (SELECT P.ItemID FROM tbInvPODetails P WHERE P.RecordNumber = :r)"),
                                         db::params({{"l", kPlanWarehouse}, {"r", order->int64(QStringLiteral("RecordNumber"))}}))
                                     .toString();
        // MIN over no rows gives null, which reads as empty text, and no line is added.
        if (!freeItem.isEmpty())
            c.exec(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, ItemID, Quantity, PONumber, Amount) VALUES (:r, :i, 2, :n, 0)"),
                   db::params({{"r", order->int64(QStringLiteral("RecordNumber"))}, {"i", freeItem}, {"n", order->text(QStringLiteral("PONumber"))}}));
    }
    // One item of each of the first three generics of the list (their other brands left as they are).
    QStringList groups;
    for (const Planned& p : quietItems(c, QStringLiteral("M.GenericID IS NOT NULL"), today)) {
        const QString generic = p.generic;
        if (generic.isEmpty() || groups.contains(generic)) continue;
        // An item already planned from the order is passed over before its generic is noted, so
        // another item of that generic can still be chosen.
        bool taken = false;
        for (const Planned& q : planned) taken = taken || q.item == p.item;
        if (taken) continue;
        groups << generic;
        planned << p;
        if (groups.size() == 3) break;
    }
    // This call also clears the GL codes, so it writes even though it reads like a query.
    planned << brandItems(c, today);
    if (planned.isEmpty()) return;

    // Six monthly issues to the ward, the 3rd day after each month's date: together they take 95%
    // of what the counted months may take, so the stock left is less than a month's use.
    const double share[] = {0.8, 1.1, 0.9, 1.2, 1.0, 1.0};
    QList<QDateTime> dates;
    // Oldest month first, so that dates[m], share[m] and months[m] speak of the same month.
    for (int back = 6; back >= 1; --back) dates << planAt(today.addMonths(-back).addDays(3), 9);
    QList<QList<TransferLine>> months(dates.size());
    for (const Planned& p : planned) {
        // Adds up the shares of the months on or after the last count, since only those issues
        // reduce the stock. A count after the third date leaves 1.2 + 1.0 + 1.0 = 3.2.
        double countedShare = 0;
        for (int m = 0; m < dates.size(); ++m)
            if (!p.counted.isValid() || dates[m] >= p.counted) countedShare += share[m];
        // With 620 on hand and all six months counted, 620 * 0.95 / 6.0 gives 98, and the issues
        // are 78, 107, 88, 117, 98 and 98: 586 in all, leaving 34. The fallback of 6.0 is the sum
        // of all shares and avoids a division by zero when no month is counted.
        const double each = std::floor(p.onHand * 0.95 / (countedShare > 0 ? countedShare : 6.0));
        if (each < 1) continue;
        // Months before the count get their line too, though they had no part in the divisor.
        for (int m = 0; m < dates.size(); ++m) {
            TransferLine l;
            l.ItemID = p.item;
            l.Quantity = std::max(1.0, std::floor(each * share[m]));
            l.UnitCost = QVariant::fromValue(p.cost);
            l.AverageCost = QVariant::fromValue(p.cost);
            months[m] << l;
        }
    }
    for (int m = 0; m < dates.size(); ++m) {
        if (months[m].isEmpty()) continue;
        TransferDocument doc;
        doc.TransNum = QStringLiteral("New");
        doc.TransDate = dates[m];
        doc.PostingDate = dates[m].addSecs(3600);
        doc.LocationID = kPlanWarehouse;
        doc.TargetLocationID = kWard;
        doc.Remarks = QStringLiteral("WARD STOCK FOR THE MONTH");
        doc.lines = months[m];
        // Saving must come first: posting and the header update both use doc.RecordNumber, which
        // nothing here sets.
        sp_Inv_SaveTransfer(c, doc, NumberingRules{}, QStringLiteral("STORE01"));
        PostRequest post;
        post.UserID = QStringLiteral("STORE01");
        sp_Inv_PostTransfer(c, doc.RecordNumber, post);
        // The release takes the posting time, an hour after the transfer: 10:00 for one dated
        // 9:00.
        c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET ReleasedDate = :d, VerifiedBy = 'SUPV01' WHERE RecordNumber = :r"),
               db::params({{"d", doc.PostingDate}, {"r", doc.RecordNumber}}));
    }
    // Written after later rows: the balances run again in date order.
    for (const QString& l : {kPlanWarehouse, kWard}) sp_Inv_RecomputeBalance(c, l);
}

} // namespace server
