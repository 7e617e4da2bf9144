#pragma once
// The money of a purchase order: line totals and nets, the display of amounts, the header
// discount and the proration of a fixed discount. Amounts are Currency (four decimals, each
// product and quotient rounded to four decimals, halves to even); quantities and percentages
// are doubles. Nothing here touches the database or a window.
#include "Currency.h"

#include <QList>
#include <QString>
#include <optional>

namespace poentry {

// Decimals of the display: the hospital's receiving decimals when it keeps them (IsRRDecimal with
// RRDecimalPoint above 0), else four.
int displayDecimals();
// An amount or quantity as the order window shows it: that many decimals, halves away from zero,
// no grouping, a leading minus for negatives, at least one whole digit.
QString DoubleDisplayFormat(Currency value);
QString DoubleDisplayFormat(double value);
// The same with the decimals given.
QString formatFixed(Currency value, int decimals);
QString formatFixed(double value, int decimals);
// An amount as plain number text, without trailing zeros: 2.5000 is "2.5", 3.0000 is "3". The
// order grid keeps its figures so, exactly, and shows them in the display format.
QString plainAmountText(Currency value);
QString plainAmountText(double value) = delete;   // a double would pass as a whole Currency
// What a kept figure of the order grid shows: a plainly written number in the given decimals
// (halves away from zero), any other text as it stands.
QString shownFigure(const QString& kept, int decimals);

// The number a grid cell starts with (blanks before it skipped; 0 when it starts with none).
double leadingNumber(const QString& text);
// The amount a grid cell starts with, exactly; nothing when it is beyond the money range.
std::optional<Currency> leadingAmount(const QString& text);
// A number typed in a box, whole: in the workstation's format (its grouping and decimal
// characters) or plainly written; nothing for an empty text, letters or anything else.
std::optional<double> typedNumber(const QString& text);
std::optional<Currency> typedAmount(const QString& text);

// Units x cost; nothing when it is beyond the money range.
std::optional<Currency> lineTotal(double units, Currency cost);
// The total less the discount percentage of it and less the additional discount.
Currency lineNet(Currency total, double discountPercent, Currency addDiscount);
// What a line's additional discount may be at most: the total less its percentage.
Currency netBeforeAdditional(Currency total, double discountPercent);
// The net less the header's discount percentage of it.
Currency lessHeaderDiscount(Currency net, double discountPercent);

// A fixed discount spread over lines by their units: each line's share rounded to four decimals,
// the last line taking what is left, so the shares add up to the discount. Units of 0 or less take
// no share. Nothing when no line has units.
std::optional<QList<Currency>> prorate(Currency fixedDiscount, const QList<double>& units);

// The largest amount the money columns hold, as a text for messages.
QString maximumAmountText();

} // namespace poentry
