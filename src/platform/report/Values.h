#pragma once
// Value conversions and formatting of the report engine: the conversions the openings use when
// they hand values to parameter fields, and the number and date patterns of the templates.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace report {

// The error a value raises when it cannot take the type asked for.
constexpr long kTypeMismatch = 13;
[[noreturn]] void throwTypeMismatch();

// The value is a number or a text that reads as one ("1,234.5", " -3 ", "1e3").
bool isNumeric(const QVariant& v);
// The value as a number: numbers, Booleans (True is -1) and numeric texts; anything else raises
// "Type mismatch".
double toDouble(const QVariant& v);
// The value as a truth value: Booleans, numbers (non-zero is True), numeric texts and the texts
// "True" / "False" in any case; anything else raises "Type mismatch".
bool toBoolean(const QVariant& v);
// The number at the start of a text: an optional sign, digits and one decimal point, ending at the
// first other character; blanks are skipped. No number gives 0. ("12abc" is 12.)
double leadingNumber(const QString& text);
// The value as text: a date in the workstation's short date format, a Boolean as "True" or
// "False", a number in its shortest form.
QString toText(const QVariant& v);

// A date or date-time held by a value: QDate, QDateTime, or a text the program stores dates in
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"). With lenient set, also
// "MM/dd/yyyy" and "yyyy/MM/dd" texts with an optional time.
std::optional<QDateTime> asDateTime(const QVariant& v, bool lenient = false);
// A number held by a value (numbers and Currency, not texts), for sums and exports.
std::optional<double> asNumber(const QVariant& v);

// Formats a value with a template format: a number pattern ("#,##0.00", "0.00%", "######.00",
// "#,##0.00;(#,##0.00)"), a date pattern ("MM/dd/yyyy", "yyyy-MM-dd hh:mm AP") or one of the
// names currency, integer, number, date, datetime, or words (an amount as a cheque writes it:
// "ONE THOUSAND TWO HUNDRED THIRTY-FOUR AND 50/100", to the cent). An empty format gives the value's default
// text (numbers with two decimals and grouping, whole numbers as they are, dates MM/dd/yyyy).
QString formatValue(const QVariant& v, const QString& format = QString());
// Formats a number with a number pattern. Rounding is exact on the number's decimal form, a half
// away from zero.
QString formatNumber(double v, const QString& pattern);
// The named formats replaced by their patterns; other texts unchanged.
QString expandFormat(const QString& format);
// The pattern is a date pattern (rather than a number pattern).
bool isDatePattern(const QString& pattern);

} // namespace report
