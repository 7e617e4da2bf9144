/*
 * Works out receiving costs in whole numbers: quantities become millionths and money
 * ten-thousandths, products are formed in 128 bits, and each result is rounded once, at its end.
 * The two SQL builders only return text; the caller runs it, supplying the alias D or binding the
 * record number.
 */
#include "BareReceivingCost.h"

#include "startup/modInventory.h"

#include <QVariant>
#include <cmath>

namespace bench {

QString receivedUnits()
{
    const QString& site = modInventory::gstrClientName;
    if (modInventory::IsCanConvert && site != QLatin1String("VLOX") && site != QLatin1String("KELVRA")) return QStringLiteral("D.Quantity");
    return QStringLiteral("D.Quantity * CASE WHEN COALESCE(D.Packing, 0) > 1 THEN D.Packing ELSE 1 END");
}

qint64 movingAverageCost(double onHand, qint64 cost, double units, qint64 value)
{
    const auto q0 = __int128(std::llround(onHand * 1e6)), q = __int128(std::llround(units * 1e6));
    __int128 numerator = 0, denominator = 0;
    if (q0 > 0 && q0 + q > 0) {
        // The value is scaled by a million to match q0 * cost: 10 at 20000 plus 5 worth 130000
        // gives 22000.
        numerator = q0 * cost + __int128(value) * 1000000;
        denominator = q0 + q;
    } else if (q0 <= 0 && q != 0) {
        numerator = __int128(value) * 1000000;
        denominator = q;
    } else {
        return cost;
    }
    // Negative units with no stock before make the divisor negative; the remainder tests below
    // need it positive.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 whole = numerator / denominator, rest = numerator % denominator;
    // Division truncates toward zero, so this turns it into a floor: -2.5 becomes -3 with rest one
    // half, and the tie then goes to -2.
    if (rest < 0) {
        --whole;
        rest += denominator;
    }
    if (rest * 2 > denominator || (rest * 2 == denominator && whole % 2 != 0)) ++whole;
    return qint64(whole);
}

qint64 tenThousandths(const QVariant& v) { return std::llround(v.toDouble() * 10000); }

qint64 millionths(double quantity) { return std::llround(quantity * 1e6); }

double sumQuantities(double a, double b) { return double(millionths(a) + millionths(b)) / 1e6; }

// Rounds as movingAverageCost does: 12345 times 0.5 is 6172.5, giving 6172.
qint64 valueAt(qint64 unit, double quantity)
{
    const __int128 n = __int128(unit) * millionths(quantity);
    __int128 whole = n / 1000000, rest = n % 1000000;
    if (rest < 0) {
        --whole;
        rest += 1000000;
    }
    if (rest * 2 > 1000000 || (rest * 2 == 1000000 && whole % 2 != 0)) ++whole;
    return qint64(whole);
}

QString money(qint64 tenThousandths) { return QString::number(double(tenThousandths) / 10000.0, 'f', 4); }

QString postedLinesSql()
{
    // The master must already hold the new average. A line without a matching order line keeps its
    // discount, and NULL and 0 discounts count as equal.
    return QStringLiteral("UPDATE tbInvRRDetails SET AverageCost = (SELECT M.AverageCost FROM tbInvMaster M WHERE M.ItemID = tbInvRRDetails.ItemID), "
                          "AddDiscount = CASE WHEN EXISTS (SELECT 1 FROM tbInvPODetails P WHERE P.SequenceNumber = tbInvRRDetails.POSequenceNumber "
                          "AND COALESCE(P.AddDiscount, 0) <> COALESCE(tbInvRRDetails.AddDiscount, 0)) THEN (SELECT P.AddDiscount FROM tbInvPODetails P "
                          "WHERE P.SequenceNumber = tbInvRRDetails.POSequenceNumber) ELSE AddDiscount END, "
                          "ListCost = CASE WHEN VatInclusive = 'Y' AND VAT > 0 AND ListCost > NetCost THEN NetCost ELSE ListCost END "
                          "WHERE RecordNumber = ?");
}

} // namespace bench
