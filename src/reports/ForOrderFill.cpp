/*
 * Rebuilds one session's rows of the for-order work table from the stock of one location. It
 * clears the session's old rows, reads the span and delivery months from the profile, queries
 * stock and withdrawals together, works out each item's order in memory and inserts all rows in
 * one call.
 */
#include "reports/ForOrderFill.h"

#include "server/procs/reports/StockReportProcs.h"
#include "startup/Computations.h"

#include <QtMath>

namespace reports {

void fillForOrder(db::Connection& c, const QString& sessionKey, const QString& location, const QStringList& classifications,
                  bool useMinStock, const QDate& today)
{
    // Without this a second run under the same session key would add its rows to those of the
    // first.
    server::clearReportRows(c, QStringLiteral("tbInvRptForOrder"), sessionKey);
    const auto profile = c.row(QStringLiteral("SELECT NumOfMonths, POMonthsToDeliver FROM tbHospitalInfo LIMIT 1"));
    // A missing profile, a null or a value below 1 counts as one month, and a fraction is cut off:
    // 2.5 looks back 2 months. The delivery months below keep their fraction.
    const int back = profile ? qMax(1, int(profile->value(QStringLiteral("NumOfMonths")).toDouble())) : 1;
    const double months = profile ? qMax(1.0, profile->value(QStringLiteral("POMonthsToDeliver")).toDouble()) : 1.0;
    // Three months back from 15 June is 15 March: 92 days / 30.4375 = 3.02 months. One month back
    // from 15 March can be 28 days, or 0.92, which is raised to 1.
    const QDate from = today.addMonths(-back);
    // Per month as the item-at-location average is: the span's days over an average month.
    const double spanMonths = qMax(1.0, from.daysTo(today) / 30.4375);

    // The query tests TransDate < :to, so the upper bound is tomorrow and withdrawals at any time
    // today still count.
    db::Params p{{QStringLiteral("location"), location}, {QStringLiteral("from"), from}, {QStringLiteral("to"), today.addDays(1)}};
    QString classFilter;
    // Each classification is bound under a name of its own, numbered by the holders gathered so
    // far: two ids give IN (:c0, :c1). With an empty list no condition is added, so stock rows
    // lacking a master record also pass.
    if (!classifications.isEmpty()) {
        QStringList holders;
        for (const QString& id : classifications) {
            const QString name = QStringLiteral("c%1").arg(holders.size());
            holders << QLatin1Char(':') + name;
            p.insert(name, id);
        }
        classFilter = QStringLiteral(" AND B.ItemClassificationID IN (%1)").arg(holders.join(QStringLiteral(", ")));
    }
    // The withdrawals are summed per item before the join, so they add at most one row to a stock
    // row and cannot multiply it. Used is null for an item with no withdrawals in the span.
    const db::Rows rows = c.rows(
        QStringLiteral("SELECT A.ItemID, COALESCE(B.ItemName, '') AS ItemName, COALESCE(B.ItemDesc, '') AS ItemDesc, "
                       "COALESCE(D.ItemClassificationName, '') AS ClassificationName, COALESCE(U.UnitOfMeasure, '') AS UnitOfMeasure, "
                       "COALESCE(B.Packing, 1) AS Packing, COALESCE(A.OnHand, 0) AS OnHand, COALESCE(A.MinStockLevel, 0) AS MinStockLevel, "
                       "COALESCE(A.MaxStockLevel, 0) AS MaxStockLevel, W.Used "
                       "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                       "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
                       "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = B.UnitOfMeasureID "
                       "LEFT JOIN (SELECT ItemID, SUM(Quantity) AS Used FROM tbInvStockCard WHERE LocationID = :location "
                       "  AND SummaryCode = 'WD' AND TransDate >= :from AND TransDate < :to GROUP BY ItemID) W ON W.ItemID = A.ItemID "
                       "WHERE A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)%1")
            .arg(classFilter),
        p);
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        const QVariant used = r.value(QStringLiteral("Used"));
        // The sign of the summed quantity is dropped, so withdrawals stored as negatives give a
        // positive average: -92 over 92 days is 30.44 a month.
        const double amc = used.isNull() ? 0.0 : qAbs(used.toDouble()) / spanMonths;
        const int packing = r.value(QStringLiteral("Packing")).toInt();
        const double onHand = r.value(QStringLiteral("OnHand")).toDouble();
        const double minimum = r.value(QStringLiteral("MinStockLevel")).toDouble();
        const double order = modInventory::ComputeOrderQuantity(amc, minimum, months, onHand, packing, true, useMinStock);
        // The values must stand in the order of the column names given to insertRows below. A
        // negative order quantity is stored as 0.
        out.append({sessionKey, location, r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("ItemName")),
                    r.text(QStringLiteral("ItemDesc")), r.text(QStringLiteral("ClassificationName")),
                    r.text(QStringLiteral("UnitOfMeasure")), packing, onHand, minimum,
                    r.value(QStringLiteral("MaxStockLevel")).toDouble(), amc, order > 0 ? order : 0.0});
    }
    c.insertRows(QStringLiteral("tbInvRptForOrder"),
                 {QStringLiteral("SessionKey"), QStringLiteral("LocationID"), QStringLiteral("ItemID"), QStringLiteral("ItemName"),
                  QStringLiteral("ItemDesc"), QStringLiteral("ClassificationName"), QStringLiteral("UnitOfMeasure"),
                  QStringLiteral("Packing"), QStringLiteral("OnHand"), QStringLiteral("MinStockLevel"),
                  QStringLiteral("MaxStockLevel"), QStringLiteral("AverageConsumption"), QStringLiteral("OrderQuantity")},
                 out);
}

} // namespace reports
