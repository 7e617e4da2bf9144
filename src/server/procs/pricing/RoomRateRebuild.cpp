#include "server/procs/pricing/RoomRateRebuild.h"

#include "AppError.h"


namespace {

// The scope of a statement: the item, the location and the receiving report's items; `prefix` is
// the alias of the table whose rows are in scope ("A." or empty).
QString scope(const RoomRateRebuild& r, const QString& prefix, db::Params& p, bool withLocation = true)
{
    QString sql;
    const QString item = QString(r.ItemID).remove(QLatin1Char('%')).trimmed();
    const QString location = QString(r.LocationID).remove(QLatin1Char('%')).trimmed();
    if (r.ItemID.trimmed() != QLatin1String("%")) {
        sql += QStringLiteral(" AND %1ItemID = :item").arg(prefix);
        p.insert(QStringLiteral("item"), item);
    }
    if (withLocation && r.LocationID.trimmed() != QLatin1String("%")) {
        sql += QStringLiteral(" AND %1LocationID = :location").arg(prefix);
        p.insert(QStringLiteral("location"), location);
    }
    if (!r.RecordNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :record AND COALESCE(isUpdateAllLoc, 'Y') = 'Y')")
                   .arg(prefix);
        p.insert(QStringLiteral("record"), r.RecordNumber.trimmed().toLongLong());
    }
    return sql;
}

// The item master's cost and a mark-up column as exact decimals (PostgreSQL keeps the list cost
// and the mark-ups as doubles; NUMERIC arithmetic on them is exact).
QString cost(const db::Dialect& d, const RoomRateRebuild& r)
{
    if (!r.ListCost) return QStringLiteral("B.AverageCost");
    return d.isSQLite() ? QStringLiteral("B.ListCost") : QStringLiteral("CAST(B.ListCost AS NUMERIC)");
}

QString exactNumber(const db::Dialect& d, const QString& column)
{
    return d.isSQLite() ? column : QStringLiteral("CAST(%1 AS NUMERIC)").arg(column);
}

QString typedUser(const db::Dialect& d)
{
    return d.isSQLite() ? QStringLiteral(":user") : QStringLiteral("CAST(:user AS VARCHAR(20))");
}

// The price-range price of a room class: cost and both mark-ups of the range (a missing mark-up
// counts as 0), to two decimals. `B` is the item master, `D` the range-rate row.
QString rangePrice(const db::Dialect& d, const RoomRateRebuild& r)
{
    return QStringLiteral("fn_EvenRound2(%1 * (1 + COALESCE(%2, 0) / 100.0) * (1 + COALESCE(%3, 0) / 100.0))")
        .arg(cost(d, r), exactNumber(d, QStringLiteral("D.RoomRateMarkUp")), exactNumber(d, QStringLiteral("D.RoomRateMarkUp2")));
}

// The price by a room class's own mark-up column (regular or HMO; NULL counts as 0), to four
// decimals. `B` is the item master, `D` the room class.
QString markupPrice(const db::Dialect& d, const RoomRateRebuild& r, const QString& column)
{
    return QStringLiteral("fn_EvenRound4(%1 * (1 + COALESCE(%2, 0) / 100))").arg(cost(d, r), exactNumber(d, column));
}

const QString kExcluded = QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE COALESCE(ExcludePriceUpdate, 0) <> 0");
const QString kPharmacyPriced = QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE isPharmaPrice = 1");

// A rebuild of one price table: its rows in scope (`inScope`, a condition on the table's own
// columns that every computed row meets) deleted, the computed ones inserted, and the rows then in
// scope, which are those just inserted, written to its change log with the user and the server
// time (read back rather than computed twice).
QList<Statement> rebuild(const db::Dialect& d, const QString& table, const QString& logTable, const QString& columns, const QString& picked,
                         const QString& inScope, const QString& select, const db::Params& p, const QString& user)
{
    db::Params logged = p;
    logged.insert(QStringLiteral("user"), user);
    return {Statement{QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, inScope), p},
            Statement{QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (%4) X").arg(table, columns, picked, select), p},
            Statement{QStringLiteral("INSERT INTO %1 (%2, UserID, TransDate) SELECT %2, %3, %4 FROM %5 WHERE %6")
                          .arg(logTable, columns, typedUser(d), d.now(), table, inScope),
                      logged}};
}

// The room-class prices of the pharmacy's mark-ups (not price ranges): each stock row of the
// locations in scope by each room class, at the class's mark-up in `markup`, written to `table`
// (column `rate`) with its changes logged in `log`.
QList<Statement> markupRebuild(const db::Dialect& d, const RoomRateRebuild& r, const QString& markup, const QString& itemCondition,
                               const QString& rate, const QString& table, const QString& log)
{
    db::Params p;
    const QString pharmacyOnly = r.PharmacyPricedOnly ? QStringLiteral(" AND LocationID IN (%1)").arg(kPharmacyPriced) : QString();
    const QString inScope = QStringLiteral("LocationID NOT IN (%1)").arg(kExcluded) + pharmacyOnly + scope(r, QString(), p);
    const QString select = QStringLiteral(
                               "SELECT A.LocationID, A.ItemID, D.RoomClassID, B.ListCost, B.AverageCost, D.%1, "
                               "%2 AS Price "
                               "FROM tbInvent A CROSS JOIN BUILD_FILE.TbCoRoomClass D "
                               "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                               "LEFT JOIN tbInvLocation C ON C.LocationID = A.LocationID "
                               "WHERE COALESCE(C.ExcludePriceUpdate, 0) = 0 AND %3%4")
                               .arg(markup, markupPrice(d, r, QStringLiteral("D.") + markup), itemCondition,
                                    r.PharmacyPricedOnly ? QStringLiteral(" AND C.isPharmaPrice = 1") : QString()) +
                           scope(r, QStringLiteral("A."), p);
    const QString columns = QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, %1, SellingPriceIn, SellingPriceOut").arg(rate);
    const QString picked = QStringLiteral("X.LocationID, X.ItemID, X.RoomClassID, X.ListCost, X.AverageCost, X.%1, X.Price, X.Price").arg(markup);
    return rebuild(d, table, log, columns, picked, inScope, select, p, r.UserID);
}

} // namespace

QList<Statement> roomRateStatements(const db::Dialect& d, const RoomRateRebuild& r)
{
    db::Params p;
    if (r.PriceRanges || !r.IsPharmacy) {
        const QString range = r.IsPharmacy ? QStringLiteral("tbInvPriceRangePH") : QStringLiteral("tbInvPriceRange");
        const QString rate = r.IsPharmacy ? QStringLiteral("tbInvPriceRangeRatePH") : QStringLiteral("tbInvPriceRangeRate");
        p.insert(QStringLiteral("flag"), r.IsPharmacy ? 1 : 0);
        // Rows of the side's locations (a stock row whose location is missing is a CSR one), of
        // items that take automatic mark-ups.
        const QString inScope = QStringLiteral(
            "LocationID NOT IN (SELECT LocationID FROM tbInvLocation "
            "WHERE COALESCE(ExcludePriceUpdate, 0) <> 0 OR COALESCE(isPharmaPrice, 0) <> :flag) "
            "AND ItemID NOT IN (SELECT ItemID FROM tbInvMaster WHERE COALESCE(ExcludeInAutoMarkup, 0) <> 0)") + scope(r, QString(), p);
        const QString c = cost(d, r);
        const QString select = QStringLiteral(
            "SELECT A.LocationID, A.ItemID, R.RoomClassID, B.ListCost, B.AverageCost, D.RoomRateMarkUp, D.RoomRateMarkUp2, "
            "%2 AS Price "
            "FROM tbInvent A CROSS JOIN BUILD_FILE.TbCoRoomClass R "
            "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
            "LEFT JOIN %3 C ON %1 BETWEEN C.Min AND C.Max "
            "LEFT JOIN %4 D ON D.PriceID = C.PriceID AND D.RoomClassID = R.RoomClassID "
            "LEFT JOIN tbInvLocation E ON E.LocationID = A.LocationID "
            "WHERE COALESCE(A.ItemID, '') <> '' AND COALESCE(E.ExcludePriceUpdate, 0) = 0 AND COALESCE(E.isPharmaPrice, 0) = :flag "
            "AND COALESCE(B.ExcludeInAutoMarkup, 0) = 0")
                                   .arg(c, rangePrice(d, r), range, rate) +
                               scope(r, QStringLiteral("A."), p);
        const QString columns = QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut");
        const QString picked = QStringLiteral("X.LocationID, X.ItemID, X.RoomClassID, X.ListCost, X.AverageCost, X.RoomRateMarkUp, X.RoomRateMarkUp2, X.Price, X.Price");
        return rebuild(d, QStringLiteral("tbInvSocialize"), QStringLiteral("tbinvSocializePriceChangeLog"), columns, picked, inScope, select, p,
                       r.UserID);
    }
    return markupRebuild(d, r, QStringLiteral("RoomRateMarkUp"), QStringLiteral("COALESCE(A.ItemID, '') <> ''"), QStringLiteral("RoomRate"),
                         QStringLiteral("tbInvSocialize"), QStringLiteral("tbinvSocializePriceChangeLog"));
}

QList<Statement> hmoRoomRateStatements(const db::Dialect& d, const RoomRateRebuild& r)
{
    if (r.PriceRanges || !r.IsPharmacy) return {};
    return markupRebuild(d, r, QStringLiteral("HMORoomRateMarkUp"), QStringLiteral("A.ItemID IS NOT NULL"), QStringLiteral("HMORoomRate"),
                         QStringLiteral("tbInvSocialize_HMO"), QStringLiteral("tbinvSocializePriceChangeLog_HMO"));
}

db::Rows roomRatePreview(db::Connection& c, const RoomRateRebuild& r)
{
    const db::Dialect& d = c.dialect();
    const db::Params p{{QStringLiteral("item"), r.ItemID.trimmed()}};
    if (r.PriceRanges || !r.IsPharmacy) {
        const QString range = r.IsPharmacy ? QStringLiteral("tbInvPriceRangePH") : QStringLiteral("tbInvPriceRange");
        const QString rate = r.IsPharmacy ? QStringLiteral("tbInvPriceRangeRatePH") : QStringLiteral("tbInvPriceRangeRate");
        return c.rows(QStringLiteral("SELECT R.RoomClassID, R.RoomClass, B.ListCost, B.AverageCost, D.RoomRateMarkUp AS RoomRate, "
                                     "D.RoomRateMarkUp2 AS RoomRate2, %1 AS Price "
                                     "FROM tbInvMaster B CROSS JOIN BUILD_FILE.TbCoRoomClass R "
                                     "LEFT JOIN %2 C ON %3 BETWEEN C.Min AND C.Max "
                                     "LEFT JOIN %4 D ON D.PriceID = C.PriceID AND D.RoomClassID = R.RoomClassID "
                                     "WHERE B.ItemID = :item ORDER BY R.RoomClassID")
                          .arg(rangePrice(d, r), range, cost(d, r), rate),
                      p);
    }
    return c.rows(QStringLiteral("SELECT D.RoomClassID, D.RoomClass, B.ListCost, B.AverageCost, D.RoomRateMarkUp AS RoomRate, "
                                 "0 AS RoomRate2, %1 AS Price "
                                 "FROM tbInvMaster B CROSS JOIN BUILD_FILE.TbCoRoomClass D WHERE B.ItemID = :item ORDER BY D.RoomClassID")
                      .arg(markupPrice(d, r, QStringLiteral("D.RoomRateMarkUp"))),
                  p);
}

void sp_Inv_BuildItemHMORoomRates(db::Connection& c, const RoomRateRebuild& r)
{
    const db::Dialect& d = c.dialect();
    const db::Params p{{QStringLiteral("item"), r.ItemID.trimmed()}, {QStringLiteral("location"), r.LocationID.trimmed()}};
    const QString inScope = QStringLiteral("ItemID = :item AND LocationID = :location");
    const QString select = QStringLiteral(
        "SELECT L.LocationID, B.ItemID, D.RoomClassID, B.ListCost, B.AverageCost, D.HMORoomRateMarkUp, %1 AS Price "
        "FROM tbInvLocation L CROSS JOIN tbInvMaster B CROSS JOIN BUILD_FILE.TbCoRoomClass D "
        "WHERE L.LocationID = :location AND L.isPharmaPrice = 1 AND B.ItemID = :item")
                               .arg(markupPrice(d, r, QStringLiteral("D.HMORoomRateMarkUp")));
    const QString columns = QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, HMORoomRate, SellingPriceIn, SellingPriceOut");
    const QString picked = QStringLiteral("X.LocationID, X.ItemID, X.RoomClassID, X.ListCost, X.AverageCost, X.HMORoomRateMarkUp, X.Price, X.Price");
    for (const Statement& s : rebuild(d, QStringLiteral("tbInvSocialize_HMO"), QStringLiteral("tbinvSocializePriceChangeLog_HMO"), columns,
                                      picked, inScope, select, p, r.UserID))
        c.exec(s.first, s.second);
}

void sp_Inv_RebuildRoomRates(db::Connection& c, const RoomRateRebuild& r)
{
    for (const Statement& s : roomRateStatements(c.dialect(), r)) c.exec(s.first, s.second);
}

void sp_Inv_RebuildHMORoomRates(db::Connection& c, const RoomRateRebuild& r)
{
    for (const Statement& s : hmoRoomRateStatements(c.dialect(), r)) c.exec(s.first, s.second);
}
