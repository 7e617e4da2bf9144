/*
 * Gives the exception reports something to show by entering stock counts that differ from the
 * books. quietDrugs picks suitable drugs, count turns each into an adjustment and saves it, and
 * demoStockReports decides dates, places and amounts. The counts carry past dates, so balances are
 * recomputed at the end, once for each location touched. The list of drugs already taken links the
 * two warehouse rounds, which have to run one after the other.
 */
#include "server/DemoStockReports.h"

#include "db/Params.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockRecompute.h"

#include <QDateTime>
#include <cmath>

namespace server {

namespace {

const QString kWarehouse = QStringLiteral("1");
const QString kOutPatient = QStringLiteral("20");

QDateTime at(const QDate& day, int hour) { return QDateTime(day, QTime(hour, 0), Qt::UTC); }

struct Drug {
    QString item;
    double onHand = 0, minimum = 0;
};

// Counted drugs of a location with a minimum level and stock above it, no stock-card row after
// `quietFrom`, in no pending request or open transfer, and not among `taken`; by code, `count` of them.
QList<Drug> quietDrugs(db::Connection& c, const QString& location, const QDateTime& quietFrom, int count, QStringList& taken)
{
    QList<Drug> out;
    // Movements are checked for this location only, but requests and open withdrawals are matched
    // by item alone, so one at another location also rules the drug out.
    const db::Rows rows = c.rows(QStringLiteral("SELECT A.ItemID, A.OnHand, A.MinStockLevel FROM tbInvent A "
                                                "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                "WHERE A.LocationID = :l AND A.MinStockLevel > 0 AND A.OnHand > A.MinStockLevel "
                                                "AND A.LastInventoryCount IS NOT NULL AND M.GenericID IS NOT NULL "
                                                "AND COALESCE(M.ItemStatus, 0) = 0 AND COALESCE(A.ItemStatus, 0) = 0 "
                                                "AND NOT EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = A.LocationID "
                                                "AND S.ItemID = A.ItemID AND S.TransDate >= :d) "
                                                "AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawRequest R WHERE R.ItemID = A.ItemID) "
                                                "AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawDetails D INNER JOIN tbInvWithdrawHeader H "
                                                "ON H.RecordNumber = D.RecordNumber WHERE D.ItemID = A.ItemID AND COALESCE(H.Status, '') = '') "
                                                "ORDER BY A.ItemID"),
                                 db::params({{"l", location}, {"d", quietFrom}}));
    for (const db::Row& r : rows) {
        const QString item = r.text(QStringLiteral("ItemID")).trimmed();
        if (taken.contains(item)) continue;
        taken << item;
        out << Drug{item, r.number(QStringLiteral("OnHand")), r.number(QStringLiteral("MinStockLevel"))};
        // The limit is tested after adding, so count must be at least 1. When fewer drugs match,
        // the list is simply shorter.
        if (out.size() == count) break;
    }
    return out;
}

void count(db::Connection& c, const QString& location, const Drug& d, double counted, const QDateTime& when, const QString& document,
           const QString& why)
{
    stockcard::Adjustment a;
    a.location = location;
    a.item = d.item;
    a.document = document;
    a.justification = why;
    a.user = QStringLiteral("STORE01");
    a.count = counted;
    a.date = when;
    stockcard::saveAdjustment(c, a);
}

} // namespace

void demoStockReports(db::Connection& c, const QDate& today)
{
    // Without the warehouse nothing is added at all, while the out-patient pharmacy is tested
    // separately below and may be absent.
    if (!c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), db::params({{"l", kWarehouse}})).has_value())
        return;
    // The day before the first of this month: any day in March gives the last day of February, and
    // the next line then gives 15 February at 10:00. January leads back to December of the year
    // before.
    const QDate lastMonthEnd = QDate(today.year(), today.month(), 1).addDays(-1);
    const QDateTime midLastMonth = at(QDate(lastMonthEnd.year(), lastMonthEnd.month(), 15), 10);
    const QDateTime twoDaysAgo = at(today.addDays(-2), 16);
    QStringList taken;

    // Last month's corrections: two units short.
    int n = 0;
    // quietDrugs adds its picks to taken. The next round looks only for movements in the last two
    // days, so without that list it could choose these drugs again. The counter n runs on through
    // all three loops, which keeps the document numbers distinct.
    for (const Drug& d : quietDrugs(c, kWarehouse, midLastMonth, 2, taken))
        count(c, kWarehouse, d, d.onHand - 2, midLastMonth, QStringLiteral("PC-SR-%1").arg(++n), QStringLiteral("SHORT ON MID-MONTH COUNT"));

    // Stock found at half its minimum.
    QStringList touched{kWarehouse};
    // Rounding down keeps the count whole and below the minimum: a minimum of 25 gives 12, and a
    // minimum of 1 gives 0.
    for (const Drug& d : quietDrugs(c, kWarehouse, twoDaysAgo, 3, taken))
        count(c, kWarehouse, d, std::floor(d.minimum / 2), twoDaysAgo, QStringLiteral("PC-SR-%1").arg(++n),
              QStringLiteral("BELOW MINIMUM ON SHELF CHECK"));
    if (c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), db::params({{"l", kOutPatient}})).has_value()) {
        touched << kOutPatient;
        // A list of its own, because a drug counted at the warehouse may be counted here as well.
        QStringList takenThere;
        for (const Drug& d : quietDrugs(c, kOutPatient, twoDaysAgo, 2, takenThere))
            count(c, kOutPatient, d, std::floor(d.minimum / 2), twoDaysAgo, QStringLiteral("PC-SR-%1").arg(++n),
                  QStringLiteral("BELOW MINIMUM ON SHELF CHECK"));
    }

    for (const QString& l : touched) sp_Inv_RecomputeBalance(c, l);
}

} // namespace server
