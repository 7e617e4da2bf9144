/*
 * Does the pricing and ordering arithmetic, and answers a few date and plan questions for the
 * ordering windows. Prices, pack counts and the limit comparison pass through scaled decimal
 * integers, while the order balances are plain double sums. ComputeOrderQuantity hands its result
 * to ToWholePacks when packs are wanted. The VAT rate, the site name and the order days are read
 * from program-wide variables, so results depend on those being loaded first.
 */
#include "startup/Computations.h"

#include "server/procs/purchasing/PlanQueries.h"
#include "server/procs/common/StockQueries.h"
#include "Decimal.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <cmath>

namespace modFunctions {

double RoundUp(double& Value)
{
    Value = decimal::ceil(Value);
    return Value;
}

} // namespace modFunctions

namespace modInventory {

using decimal::Fixed;

namespace {
// Cost x Markup / 100 + Cost, in that order, exactly.
Fixed markedUp(Fixed cost, Fixed markup)
{
    // Both factors carry the scale, so their product carries it twice; dividing by the scale times
    // 100 removes one scale and the percent together. Cost 80 with markup 25 gives 20 + 80 = 100.
    return decimal::divHalfEven(cost * markup, Fixed(decimal::kScale) * 100) + cost;
}
} // namespace

double ComputeSellingPrice(double Cost, int /*Packing*/, double MarkupPercent, double Rounding, bool AddVAT,
                           const QString& /*LocationID*/)
{
    // The range test has to come before fromDouble; a value outside the decimal range ends in
    // error 6 instead of a wrong price.
    if (!decimal::representable(Cost) || !decimal::representable(MarkupPercent))
        throw AppError(6, QStringLiteral("modInventory"), QStringLiteral("Overflow"));
    const Fixed cost = decimal::fromDouble(Cost);
    const Fixed markup = decimal::fromDouble(MarkupPercent);
    Fixed p;
    if (AddVAT) {
        // The marked-up price is rounded before VAT is taken on it, so the tax rests on whole
        // cents. With cost 10, markup 25 and VAT 12, 12.50 gains 1.50 and gives 14.00. Switch 125
        // is not consulted on this path.
        p = decimal::round(markedUp(cost, markup), 2);
        const Fixed vatRate = decimal::divHalfEven(decimal::fromDouble(VAT), 100);   // VAT / 100
        p = decimal::round(decimal::mul(vatRate, p) + p, 2);
    } else {
        const Fixed x = markedUp(cost, markup);
        p = GetSwitch(QStringLiteral("125")) ? decimal::ceiling(x) : decimal::round(x, 2);
    }
    // A rounding value of 0 keeps four decimals, any other two; the price has two at most by now.
    Fixed r = Rounding != 0 ? decimal::round(p, 2) : decimal::round(p, 4);
    if (gstrClientName == QLatin1String("ZIRNO")) r = decimal::ceiling(r);
    return decimal::toDouble(r);
}

double ComputeOrderBalance(double AMC, double BOH, double IT, double /*SSL*/, double LT, double SSLMonths, int Mode,
                           bool IsFloor, bool IsCeiling, double ManualFloor, double ManualCeiling)
{
    const double floorLevel = IsFloor ? ManualFloor : LT * AMC;
    // The computed ceiling builds on floorLevel, so a manual floor raises it too. With AMC 100, LT
    // 2 and SSLMonths 3 the floor is 200 and the ceiling 500; BOH 150 and IT 50 then leave 0 in
    // mode 1 and 300 in mode 2.
    const double ceilingLevel = IsCeiling ? ManualCeiling : AMC * SSLMonths + floorLevel;
    double need;
    if (Mode == 1) need = floorLevel;
    else if (Mode == 2) need = ceilingLevel;
    else return 0;
    return need - (IT + (BOH < 0 ? 0 : BOH));
}

double ToWholePacks(double Quantity, int Packing)
{
    const int d = Packing == 0 ? 1 : Packing;
    if (!decimal::representable(Quantity)) return std::ceil(Quantity / d);
    // The ceiling of Quantity / d on the decimal quantity: 7 units are 7 packs of 1, never 8.
    if (d < 0) return std::ceil(Quantity / d);
    // The quantity carries the scale once and so does the divisor, which makes the quotient a
    // plain count: 25 units in packs of 10 give 3.
    const Fixed packs = decimal::divCeil(decimal::fromDouble(Quantity), Fixed(d) * decimal::kScale);
    return double(static_cast<long double>(packs));
}

double ComputeOrderQuantity(double AveConsumption, double MinStock, double Months, double OnHand, int Packing,
                            bool RoundToPacks, bool UseMinStock)
{
    // A negative OnHand counts as 0 only in the minimum-stock formula; in the average formula it
    // adds to the need, so 10 a month for 3 months with -5 on hand gives 35.
    const double q = UseMinStock ? MinStock * Months - (OnHand < 0 ? 0 : OnHand) : AveConsumption * Months - OnHand;
    return RoundToPacks ? ToWholePacks(q, Packing) : q;
}

double ExcessOverLimit(double A, double B, double R, double Limit)
{
    // Comparing at nine decimals keeps 0.1 + 0.2 from exceeding a limit of 0.3. With A 8, B 5, R 5
    // and Limit 10 the result is 5 - (10 - 8) = 3.
    const bool over = decimal::representable(A + B) && decimal::representable(Limit)
                          ? decimal::fromDouble(A + B) > decimal::fromDouble(Limit)
                          : A + B > Limit;
    return over ? R - (Limit - A) : 0;
}

bool IsWithinPPMP(double Quantity, const QString& LocationID, const QString& ItemID, QString& Allocation)
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        const QVariant ppmp = fn_InvReq_GetPPMP(Connection(), LocationID, ItemID);
        // No plan balance counts as 0, so any quantity above 0 is refused.
        const QString text = ppmp.isNull() ? QStringLiteral("0") : modTools::VariantText(ppmp);
        Allocation = text;
        // Val reads "CONS" as 0, hence the separate test for it.
        return modTools::Val(text) >= Quantity || text == QLatin1String("CONS");
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        modErrorHandling::ShowError(describe(e));
        return false;
    }
}

double AverageConsumption(const QString& ItemID, const QString& LocationID, const QDate& StartDate, const QDate& EndDate,
                          const QString& SummaryCode)
{
    const QVariant v = sp_Inv_AverageConsumptionPerMonth(Connection(), ItemID, LocationID, SummaryCode, StartDate, EndDate);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate SubtractMonths(const QString& Unit, int Count, const QDate& FromDate)
{
    int d = FromDate.day();
    int m = FromDate.month();
    int y = FromDate.year();
    if (Unit.toUpper() == QLatin1String("M")) {
        for (int i = 0; i < Count; ++i) {
            m -= 1;
            if (m == 0) { m = 12; y -= 1; }
        }
    }
    // Steps the day down until the month has it: 31 March 2023 less one month tries 31, 30 and 29
    // February before 28 fits. An invalid FromDate has day 0, skips the loop and returns an
    // invalid date.
    for (; d > 0; --d) {
        const QDate date(y, m, d);
        if (date.isValid()) return date;
    }
    return QDate();
}

QDate SubtractMonths(const QString& Unit, int Count, const QDateTime& FromDate)
{
    return SubtractMonths(Unit, Count, FromDate.date());
}

bool IsOrderDay()
{
    // The weekday is taken from the date itself, whatever language the workstation names it in.
    if (!gdteServerDate.isValid()) return false;
    const int day = gdteServerDate.date().dayOfWeek();   // 1 Monday .. 7 Sunday
    return day >= 1 && day <= 7 && gblnOrderDays[day - 1];
}

} // namespace modInventory
