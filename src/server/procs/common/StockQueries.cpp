/*
 * Sums quantities for one item at one location, each function with a single aggregate query over
 * the stock card, the receiving reports or the order lines. Text keys are trimmed before they are
 * bound, so blanks around a caller's value do not spoil the match. The functions keep no state and
 * can be called in any order. The average tells "no movement" (NULL) apart from zero, while the
 * others turn an empty sum into 0.
 */
#include "server/procs/common/StockQueries.h"

QVariant sp_Inv_AverageConsumptionPerMonth(db::Connection& c, const QString& itemId, const QString& locationId,
                                           const QString& summaryCode, const QDate& startDate, const QDate& endDate)
{
    // The upper bound is the day after endDate, exclusive, so movements with a time of day on the
    // last day still count.
    const QVariant total = c.value(
        QStringLiteral("SELECT SUM(Quantity) FROM tbInvStockCard WHERE ItemID = :i AND LocationID = :l AND SummaryCode = :s "
                       "AND TransDate >= :f AND TransDate < :t"),
        {{QStringLiteral("i"), itemId.trimmed()},
         {QStringLiteral("l"), locationId.trimmed()},
         {QStringLiteral("s"), summaryCode.trimmed()},
         {QStringLiteral("f"), startDate},
         {QStringLiteral("t"), endDate.addDays(1)}});
    // SUM over no rows is NULL, passed on as an empty variant rather than as a zero average.
    if (!total.isValid() || total.isNull()) return QVariant();
    // 1 to 11 January is 10 days, or 0.33 of a month, and is raised to 1 so a short period does
    // not inflate the average; 61 days give about 2.004. Reversed dates also end at 1.
    const double months = qMax(1.0, startDate.daysTo(endDate) / 30.4375);
    // The sign is dropped after summing, so movements of opposite sign offset each other first:
    // -50 and +10 over one month give 40.
    return qAbs(total.toDouble()) / months;
}

db::Rows sp_Inv_GetFromStockItemPurchased(db::Connection& c, const QString& itemId, const QString& documentNumber,
                                          const QString& locationId, const QString& summaryCode, const QString& rrNumber)
{
    QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(D.Quantity), 0) AS Quantity FROM tbInvRRDetails D "
        "INNER JOIN tbInvRRHeader H ON H.RecordNumber = D.RecordNumber "
        "WHERE D.ItemID = :i AND H.TransNum = :doc AND H.LocationID = :l AND H.SummaryCode = :s");
    db::Params p{{QStringLiteral("i"), itemId.trimmed()},
                 {QStringLiteral("doc"), documentNumber.trimmed()},
                 {QStringLiteral("l"), locationId.trimmed()},
                 {QStringLiteral("s"), summaryCode.trimmed()}};
    // The condition and its parameter are added together, so a blank number leaves neither in the
    // query.
    if (!rrNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND H.RRNumber = :rr");
        p.insert(QStringLiteral("rr"), rrNumber.trimmed());
    }
    return c.rows(sql, p);
}

db::Rows sp_Inv_GetFromStockItemPOed(db::Connection& c, const QString& itemId, const QString& poNumber,
                                     const QString& locationId, const QString&)
{
    // The summary code is left unnamed because the received quantity is read from the order lines,
    // not from movements.
    return c.rows(QStringLiteral("SELECT COALESCE(SUM(D.QuantityRecv), 0) AS Quantity FROM tbInvPODetails D "
                                 "INNER JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber "
                                 "WHERE D.ItemID = :i AND H.PONumber = :po AND H.LocationID = :l"),
                  {{QStringLiteral("i"), itemId.trimmed()},
                   {QStringLiteral("po"), poNumber.trimmed()},
                   {QStringLiteral("l"), locationId.trimmed()}});
}

db::Rows sp_Inv_GetFromStockItemPOed_Multiple(db::Connection& c, const QString& itemId, const QString& poNumber,
                                              const QString& locationId, const QString&, qint64 sequenceNumber)
{
    // The sequence number narrows the sum to one line where an order lists the same item several
    // times.
    return c.rows(QStringLiteral("SELECT COALESCE(SUM(D.QuantityRecv), 0) AS Quantity FROM tbInvPODetails D "
                                 "INNER JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber "
                                 "WHERE D.ItemID = :i AND H.PONumber = :po AND H.LocationID = :l AND D.SequenceNumber = :seq"),
                  {{QStringLiteral("i"), itemId.trimmed()},
                   {QStringLiteral("po"), poNumber.trimmed()},
                   {QStringLiteral("l"), locationId.trimmed()},
                   {QStringLiteral("seq"), sequenceNumber}});
}
