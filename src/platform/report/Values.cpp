/*
 * Turns the QVariant values of a report into numbers, truth values, dates and printed text.
 * Formatting runs on decimal text rather than on doubles: a value becomes plain digits, a pattern
 * is split into sections, the digits are rounded as characters, and the chosen section adds
 * grouping, sign and literal text. formatValue is the widest entry: it classifies the format once,
 * then sends the value down the words, default, date or number path. Parsed patterns and
 * classified formats are kept in per-thread tables, so no lock is needed. The strict conversions
 * raise a type mismatch on null, while the as... functions return an empty optional and the text
 * functions an empty string.
 */
#include "report/Values.h"

#include "AppError.h"
#include "Currency.h"

#include <QLocale>
#include <QRegularExpression>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report {

void throwTypeMismatch()
{
    throw AppError(kTypeMismatch, QStringLiteral("Inventory"), QStringLiteral("Type mismatch"));
}

namespace {

bool isNumberType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        // Currency is a user type whose id is only known at run time, so it cannot be a case label
        // and is compared here.
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A numeric text: blanks around, optional sign, digits with optional thousands commas, one
// decimal point, optional exponent.
const QRegularExpression& numericText()
{
    // Whole digits, decimals and exponent are each optional, so the pattern alone also accepts an
    // empty text, a lone sign or a lone point; the check on groups 1 and 3 in parseNumericText
    // turns those away. Commas must split the digits in threes: "1,234.5" matches, "12,34" does
    // not.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*[+-]?\\s*(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d*)?([eE][+-]?\\d+)?\\s*$"));
    return re;
}

std::optional<double> parseNumericText(const QString& text)
{
    const auto m = numericText().match(text);
    if (!m.hasMatch()) return std::nullopt;
    if (m.captured(1).isEmpty() && m.captured(3).size() <= 1) return std::nullopt;   // no digit at all
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const double d = t.toDouble(&ok);
    // A text can fit the pattern and still fail here, such as "1e999", which is beyond the range
    // of a double.
    if (!ok) return std::nullopt;
    return d;
}

// Shortest decimal text of a double, never in exponent form.
QString decimalText(double v)
{
    // Fixed notation of a double can run to 309 whole digits, or to more than 320 decimals for the
    // tiniest values; 400 bytes hold either.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// The same as bytes, for the number patterns.
std::string decimalDigits(double v)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string decimalDigits(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const std::int64_t raw = v.value<Currency>().raw();
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest 64-bit
        // value, whose negation would overflow as a signed number.
        const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
        char buf[32];
        // The raw amount counts ten-thousandths, so it is written with integer arithmetic only and
        // no binary rounding enters: raw -12345 gives 12345 / 10000 = 1 and the remainder 2345,
        // hence "-1.2345".
        char* end = std::to_chars(buf, buf + sizeof buf, magnitude / 10000).ptr;
        *end++ = '.';
        const auto frac = unsigned(magnitude % 10000);
        // Dividing by a falling power of ten keeps the zeros at the front of the fraction: a
        // remainder of 50 is written as "0050", not "50".
        for (unsigned div = 1000; div > 0; div /= 10) *end++ = char('0' + frac / div % 10);
        return (raw < 0 ? "-" : "") + std::string(buf, end);
    }
    char buf[32];
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long:
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v.toLongLong()).ptr);
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v.toULongLong()).ptr);
    default:
        return decimalDigits(v.toDouble());
    }
}

QString decimalText(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString(4);
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long:
        return QString::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
        return QString::number(v.toULongLong());
    default:
        return decimalText(v.toDouble());
    }
}

// Rounds a plain decimal text ("-12.345") to the given number of decimals, a half away from zero
// as amounts are rounded on paper (2.005 prints 2.01). Returns sign, whole digits and decimals. The digits are kept as bytes: a report
// formats every number of every line through here.
struct Decimal {
    bool negative = false;
    std::string whole;   // without leading zeros; may be empty for zero
    std::string frac;    // exactly the number of decimals asked for
};

bool allZeros(std::string_view digits)
{
    // An empty text counts as all zeros. roundDecimal and formatDecimalText rely on this when a
    // pattern has no decimals.
    return digits.find_first_not_of('0') == std::string_view::npos;
}

Decimal roundDecimal(std::string_view t, int decimals)
{
    Decimal d;
    if (!t.empty() && t.front() == '-') { d.negative = true; t.remove_prefix(1); }
    else if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const size_t dot = t.find('.');
    const std::string_view whole = dot == std::string_view::npos ? t : t.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    // A negative number of decimals is taken as none.
    const auto wanted = size_t(std::max(0, decimals));
    bool up = false;
    if (frac.size() > wanted) {
        // The first dropped digit alone decides, and the digits after it are ignored: at two
        // decimals 2.005 drops a 5 and goes up, while 2.0049 drops a 4 and stays.
        up = frac[wanted] >= '5';
        frac = frac.substr(0, wanted);
    }
    std::string digits;
    digits.reserve(whole.size() + wanted + 1);
    // Whole digits and decimals are joined into one run without the point, so that a carry can
    // pass from the decimals into the whole part. Missing decimals are filled with zeros, so the
    // last wanted digits of the run are the fraction.
    digits.append(whole).append(frac).append(wanted - frac.size(), '0');
    if (up) {
        // Adds one to the last digit, turning nines into zeros on the way left. For 2.005 the run
        // "200" becomes "201", which splits into "2" and "01".
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[size_t(i)] == '9') { digits[size_t(i)] = '0'; --i; }
            else { ++digits[size_t(i)]; break; }
        }
        // Every digit was a nine, or there were no digits at all, so the number grows by one
        // place: 9.999 at two decimals goes from "999" over "000" to "1000", that is 10.00.
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    d.frac = digits.substr(digits.size() - wanted);
    // Leading zeros are dropped from the whole part only. The limit stops the search at the first
    // decimal: for 0.05 the run is "005" and the cut falls at 1, leaving an empty whole part and
    // "05".
    const size_t firstDigit = std::min(digits.find_first_not_of('0'), digits.size() - wanted);
    d.whole = digits.substr(firstDigit, digits.size() - wanted - firstDigit);
    if (d.whole.empty() && allZeros(d.frac)) d.negative = false;   // no "-0.00"
    return d;
}

// Moves the decimal point of a plain decimal text two places to the right (percent).
std::string timesHundred(std::string_view t)
{
    std::string sign;
    if (!t.empty() && t.front() == '-') { sign = "-"; t.remove_prefix(1); }
    const size_t dot = t.find('.');
    std::string whole(dot == std::string_view::npos ? t : t.substr(0, dot));
    std::string frac(dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1));
    // At least two decimals must exist before two of them move across the point: "2.5" is filled
    // to "2.50" and gives "250", and "0.075" gives "007.5". The extra zeros in front do no harm,
    // as roundDecimal removes them.
    if (frac.size() < 2) frac.append(2 - frac.size(), '0');
    whole += frac.substr(0, 2);
    frac.erase(0, 2);
    return sign + whole + (frac.empty() ? std::string() : '.' + frac);
}

// One section of a number pattern in parsed form. The prefix and suffix are literal text; minFrac
// decimals are always printed, and those from there up to maxFrac only when they are not trailing
// zeros.
struct NumberSection {
    QString prefix, suffix;
    bool grouping = false;
    int minWhole = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool percent = false;
};

NumberSection parseSection(const QString& s)
{
    NumberSection n;
    // The number part runs from the first to the last placeholder, and what lies outside is
    // literal. "(#,##0.00)" gives the prefix "(", the suffix ")", grouping, one required whole
    // digit and two required decimals.
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A section without placeholders keeps its text as the prefix and asks for no digits. Used as
    // the zero section it prints just that text, because applySection finds no digit to show for
    // "0".
    if (first < 0) { n.prefix = s; return n; }
    n.prefix = s.left(first);
    n.suffix = s.mid(last + 1);
    n.percent = n.prefix.contains(QLatin1Char('%')) || n.suffix.contains(QLatin1Char('%'));
    const QString core = s.mid(first, last - first + 1);
    const int dot = int(core.indexOf(QLatin1Char('.')));
    const QString whole = dot < 0 ? core : core.left(dot);
    const QString frac = dot < 0 ? QString() : core.mid(dot + 1);
    n.grouping = whole.contains(QLatin1Char(','));
    n.minWhole = int(whole.count(QLatin1Char('0')));
    n.minFrac = int(frac.count(QLatin1Char('0')));
    n.maxFrac = int(frac.count(QLatin1Char('0')) + frac.count(QLatin1Char('#')));
    return n;
}

QString applySection(const NumberSection& n, std::string_view decimal, bool withSign)
{
    // The percent shift comes before the rounding, so that maxFrac counts decimals of the
    // percentage: 0.12345 under "0.00%" becomes 12.345 and then 12.35%.
    const Decimal d = n.percent ? roundDecimal(timesHundred(decimal), n.maxFrac) : roundDecimal(decimal, n.maxFrac);
    // Drops trailing zeros that only a '#' asked for: under "0.0#" the value 2.50 prints as 2.5,
    // and 2.00 stops at 2.0.
    std::string_view frac = d.frac;
    while (frac.size() > size_t(n.minFrac) && frac.back() == '0') frac.remove_suffix(1);
    std::string whole = d.whole;
    // The whole part is empty for values below one, so the required zeros decide whether a 0
    // stands before the point: 0.5 prints "0.50" under "0.00" but ".50" under "#.00".
    if (whole.size() < size_t(n.minWhole)) whole.insert(0, size_t(n.minWhole) - whole.size(), '0');
    // The sign goes before the prefix ("-P 12.00").
    const bool sign = withSign && d.negative;
    std::string body;
    body.reserve(whole.size() + whole.size() / 3 + frac.size() + 2);
    if (sign && n.prefix.isEmpty()) body += '-';
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: in 1234567 before
        // the 2, with six left, and before the 5, with three left.
        if (n.grouping && i > 0 && (whole.size() - i) % 3 == 0) body += ',';
        body += whole[i];
    }
    if (!frac.empty()) body.append(1, '.').append(frac);
    const QString digits = QString::fromLatin1(body.data(), qsizetype(body.size()));
    if (n.prefix.isEmpty() && n.suffix.isEmpty()) return digits;
    return (sign && !n.prefix.isEmpty() ? QStringLiteral("-") : QString()) + n.prefix + digits + n.suffix;
}

QStringList splitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (const QChar c : pattern) {
        // Quotes are removed, and between them a semicolon is ordinary text instead of the start
        // of a new section.
        if (c == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (c == QLatin1Char(';') && !quoted) { out << cur; cur.clear(); continue; }
        cur += c;
    }
    // The last section is added even when empty, so the list has at least one entry, and
    // formatDecimalText can read section 0 unchecked.
    out << cur;
    return out;
}

// A number pattern's sections (positive, negative, zero), read once per pattern: a report uses a
// handful of patterns for hundreds of thousands of values.
struct NumberPattern {
    QVector<NumberSection> sections;
};

const NumberPattern& numberPattern(const QString& pattern)
{
    // The table belongs to the thread and keeps its entries by value. A later insert may move
    // them, so the returned reference is good only until the next call: use it at once or copy it,
    // as formatKind does.
    thread_local QHash<QString, NumberPattern> known;
    auto it = known.constFind(pattern);
    if (it != known.constEnd()) return *it;
    NumberPattern p;
    for (const QString& s : splitSections(pattern)) p.sections << parseSection(s);
    return *known.insert(pattern, std::move(p));
}

// Chooses the section from the rounded value, not from the raw one. Under "#,##0.00;(#,##0.00)"
// the text "-1234.5" takes the second section without its minus and prints "(1,234.50)", while
// "-0.004" rounds to zero and prints "0.00" through the first.
QString formatDecimalText(std::string_view decimal, const NumberPattern& number)
{
    const QVector<NumberSection>& sections = number.sections;
    const bool negative = !decimal.empty() && decimal.front() == '-';
    const NumberSection& pos = sections.at(0);
    // A value that rounds to zero in the first section uses the zero section when there is one.
    const Decimal rounded = pos.percent ? roundDecimal(timesHundred(decimal), pos.maxFrac) : roundDecimal(decimal, pos.maxFrac);
    const bool zero = rounded.whole.empty() && allZeros(rounded.frac);
    if (zero && sections.size() >= 3) return applySection(sections.at(2), "0", false);
    if (negative && !zero && sections.size() >= 2) return applySection(sections.at(1), decimal.substr(1), false);
    // Positive values, rounded zeros without a third section, and negative values of a one-section
    // pattern end here; the last get their minus from applySection, so -5 under "0.00" prints
    // "-5.00".
    return applySection(pos, decimal, true);
}

QString formatDecimalText(std::string_view decimal, const QString& pattern)
{
    return formatDecimalText(decimal, numberPattern(pattern));
}

QString dateFormatFor(const QDateTime& dt)
{
    // A time of exactly midnight is taken to mean that the value is a date alone, as toText does
    // too.
    return dt.time() == QTime(0, 0) ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy hh:mm AP");
}

} // namespace

bool isNumeric(const QVariant& v)
{
    if (isNull(v)) return false;
    if (isNumberType(v) || v.metaType().id() == QMetaType::Bool) return true;
    if (v.metaType().id() == QMetaType::QString) return parseNumericText(v.toString()).has_value();
    return false;
}

double toDouble(const QVariant& v)
{
    if (isNull(v)) throwTypeMismatch();
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    if (isNumberType(v)) return v.toDouble();
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
        if (auto d = parseNumericText(v.toString())) return *d;
    }
    // Also reached by a text that is no number. The function is declared noreturn, so no return
    // value is needed after it.
    throwTypeMismatch();
}

bool toBoolean(const QVariant& v)
{
    if (isNull(v)) throwTypeMismatch();
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (v.metaType() == QMetaType::fromType<Currency>()) return !v.value<Currency>().isZero();
    if (isNumberType(v)) return v.toDouble() != 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        // Texts that are neither True nor False count by their number: "0.00" is false and "-1" is
        // true.
        if (auto d = parseNumericText(t)) return *d != 0.0;
    }
    throwTypeMismatch();
}

double leadingNumber(const QString& text)
{
    QString t;
    // Blanks are taken out everywhere, not just in front, so "1 2 3 kg" reads as 123. Commas and
    // exponents are not understood: "1,234" and "1e3" both give 1.
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) t += c;
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return 0.0;
    return m.captured(0).toDouble();
}

QString toText(const QVariant& v)
{
    if (isNull(v)) return QString();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return QLocale::system().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return QLocale::system().toString(dt.date(), QLocale::ShortFormat);
        return QLocale::system().toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::Double: case QMetaType::Float:
        // Fifteen significant digits hide the noise of binary fractions, so the sum of 0.1 and 0.2
        // reads "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        // Trailing zeros go only while a point is left, and then the point itself: "12.5000"
        // becomes "12.5", and "100.0000" ends at "100" rather than "1".
        QString s = v.value<Currency>().toString(4);
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
        return s;
    }
    return v.toString();
}

// Tries the cheapest tests first: the date types, then a plain ten-character date read digit by
// digit, and only then patterns and parsers. Without lenient, only texts in the year-first dash
// form can succeed.
std::optional<QDateTime> asDateTime(const QVariant& v, bool lenient)
{
    if (isNull(v)) return std::nullopt;
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() != QMetaType::QString) return std::nullopt;
    const QString t = v.toString().trimmed();
    // A plain date "yyyy-MM-dd" in ASCII digits (a date column as SQLite and a CAST hand it over)
    // read by its digits, as the parser below would read it.
    if (t.size() == 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-')) {
        int digits[8];
        int n = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const char16_t ch = t[i].unicode();
            // A character that is no digit leaves n below 8, and the text goes on to the slower
            // checks below.
            if (ch < u'0' || ch > u'9') break;
            digits[n++] = ch - u'0';
        }
        if (n == 8) {
            const QDate d(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
            // Eight digits that form no calendar day, such as 2023-02-30, are refused here, even
            // when lenient is set.
            return std::nullopt;
        }
    }
    // Most texts are names and codes: those that do not begin as a date are let go at once.
    const bool isoStart = t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') && t[0].isDigit();
    if (!isoStart && !lenient) return std::nullopt;
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    if (isoStart && iso.match(t).hasMatch()) {
        if (t.size() == 10) {
            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
            return std::nullopt;
        }
        QString s = t;
        // The match and the length test above guarantee that position 10 is the separator, a blank
        // or a T; the ISO parser is handed the T form for both.
        s[10] = QLatin1Char('T');
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
        if (dt.isValid()) return dt;
        return std::nullopt;
    }
    if (!lenient) return std::nullopt;
    // The first format that reads the entire text wins. M and d take one or two digits, so
    // "1/5/2024" and "01/05/2024" both fit the first entry, while a text with a time fails there
    // and moves on to a longer one. Month comes before day.
    static const char* formats[] = {"M/d/yyyy", "M/d/yyyy h:mm:ss", "M/d/yyyy h:mm:ss.z", "M/d/yyyy h:mm", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",
                                    "yyyy/M/d", "yyyy/M/d h:mm:ss", "yyyy/M/d h:mm"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

std::optional<double> asNumber(const QVariant& v)
{
    if (isNull(v)) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    if (isNumberType(v)) return v.toDouble();
    return std::nullopt;
}

QString expandFormat(const QString& format)
{
    // The names match in any case and with blanks around them, but a text that is no name is
    // returned exactly as it came.
    const QString f = format.trimmed().toLower();
    if (f == QLatin1String("currency") || f == QLatin1String("number")) return QStringLiteral("#,##0.00");
    if (f == QLatin1String("integer")) return QStringLiteral("#,##0");
    if (f == QLatin1String("date")) return QStringLiteral("MM/dd/yyyy");
    if (f == QLatin1String("datetime")) return QStringLiteral("MM/dd/yyyy hh:mm AP");
    return format;
}

bool isDatePattern(const QString& pattern)
{
    bool letters = false, digits = false;
    for (const QChar c : pattern) {
        if (QStringLiteral("dMyhHmsAapz").contains(c)) letters = true;
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) digits = true;
    }
    // A single '#' or '0' makes it a number pattern whatever letters it has, so "#,##0 pcs" is not
    // mistaken for a date. A pattern with neither letters nor placeholders counts as a number
    // pattern too.
    return letters && !digits;
}

QString formatNumber(double v, const QString& pattern)
{
    // Infinity and NaN have no decimal digits, and the section code would handle their letters as
    // if they were digits.
    if (!std::isfinite(v)) return QString::number(v);
    return formatDecimalText(decimalDigits(v), pattern);
}

namespace {

// Below one thousand, in words ("TWO HUNDRED THIRTY-FOUR"); empty for 0.
QString hundredsInWords(int n)
{
    static const char* const ones[] = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN", "ELEVEN",
                                       "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char* const tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    QStringList parts;
    // n must lie between 0 and 999, since n / 100 and n / 10 index the word tables directly. The
    // groups of amountInWords have at most three digits and keep to this.
    if (n >= 100) parts << QLatin1String(ones[n / 100]) + QStringLiteral(" HUNDRED");
    n %= 100;
    if (n >= 20) parts << QLatin1String(tens[n / 10]) + (n % 10 ? QLatin1Char('-') + QLatin1String(ones[n % 10]) : QString());
    else if (n > 0) parts << QLatin1String(ones[n]);
    return parts.join(QLatin1Char(' '));
}

// An amount as a cheque writes it: "ONE THOUSAND TWO HUNDRED THIRTY-FOUR AND 50/100", to the
// cent (a half away from zero), read on the number's decimal text.
QString amountInWords(const QVariant& v)
{
    QString text = v.metaType().id() == QMetaType::QString ? v.toString().trimmed() : decimalText(v);
    text.remove(QLatin1Char(','));
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point + 1);
    // Filling up with zeros first makes one decimal count as tens of cents: "5" becomes "500", cut
    // to 50.
    int cents = (decimals + QStringLiteral("00")).left(2).toInt();
    // The third decimal alone decides the rounding: 0.505 gives 50 cents and then 51. This can
    // produce 100, which is carried into the whole part below.
    if (decimals.size() > 2 && decimals.at(2) >= QLatin1Char('5')) ++cents;
    // Whole digits as groups of three from the right; a carried cent adds one.
    std::vector<int> groups;
    // The lowest group comes first, so the index of a group is also the index of its scale word:
    // "1234567" gives 567, 234 and 1.
    for (qsizetype end = whole.size(); end > 0; end -= 3) groups.push_back(whole.mid(qMax<qsizetype>(0, end - 3), end - qMax<qsizetype>(0, end - 3)).toInt());
    if (cents == 100) {
        cents = 0;
        // Carries through full groups: 999.995 has 100 cents, group 0 goes from 999 to 0, and a
        // new group 1 becomes 1, which reads ONE THOUSAND AND 00/100. An amount without whole
        // digits, such as ".995", gets its first group here too.
        for (size_t i = 0;; ++i) {
            if (i == groups.size()) groups.push_back(0);
            if (++groups[i] < 1000) break;
            groups[i] = 0;
        }
    }
    static const char* const scales[] = {"", " THOUSAND", " MILLION", " BILLION", " TRILLION", " QUADRILLION"};
    QStringList parts;
    // Runs from the highest group down and skips empty ones, so 1000005 reads ONE MILLION FIVE
    // without a word for the thousands.
    for (size_t i = groups.size(); i-- > 0;)
        if (groups[i] != 0) parts << hundredsInWords(groups[i]) + QLatin1String(i < 6 ? scales[i] : "");
    if (parts.isEmpty()) parts << QStringLiteral("ZERO");
    return (negative ? QStringLiteral("MINUS ") : QString()) + parts.join(QLatin1Char(' ')) +
           QStringLiteral(" AND %1/100").arg(cents, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace {

// What a column's format asks for, worked out once per format text.
struct FormatKind {
    enum Kind : quint8 { Default, Words, Date, Number };
    Kind kind = Default;
    QString pattern;       // Date and Number: the pattern with the names expanded
    NumberPattern number;  // Number: its sections
};

const FormatKind& formatKind(const QString& format)
{
    // The formats of a report's columns are the same few texts for every line: the last ones
    // asked for are known by the text they were given as (the copy kept here keeps that text where
    // it is), before any hashing of the characters.
    struct Recent {
        QString format;
        const FormatKind* kind = nullptr;
    };
    // A ring of eight entries in which the oldest is overwritten. Comparing buffer address and
    // length is enough, because a buffer still held by an entry cannot be reused for another text.
    thread_local Recent recent[8];
    thread_local unsigned next = 0;
    for (const Recent& r : recent)
        if (r.kind && r.format.constData() == format.constData() && r.format.size() == format.size()) return *r.kind;
    // The kinds sit behind shared pointers so that their addresses survive a growing table. The
    // ring and the callers hold bare pointers and references to them, so entries must not be
    // removed.
    thread_local QHash<QString, std::shared_ptr<const FormatKind>> known;
    auto it = known.constFind(format);
    if (it == known.constEnd()) {
        auto f = std::make_shared<FormatKind>();
        f->pattern = expandFormat(format);
        // Words has to be tested before isDatePattern, which would take the d and the s in it for
        // date letters.
        if (format.trimmed().compare(QLatin1String("words"), Qt::CaseInsensitive) == 0) f->kind = FormatKind::Words;
        else if (f->pattern.isEmpty()) f->kind = FormatKind::Default;
        else f->kind = isDatePattern(f->pattern) ? FormatKind::Date : FormatKind::Number;
        if (f->kind == FormatKind::Number) f->number = numberPattern(f->pattern);
        it = known.insert(format, std::move(f));
    }
    recent[next % 8] = Recent{format, it->get()};
    ++next;
    return **it;
}

// A text of the form [+-]digits[.digits] with at least one digit, blanks around allowed, as
// bytes; empty for any other text.
std::string plainDecimal(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    std::string out;
    out.reserve(size_t(t.size()));
    bool digit = false, dot = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') digit = true;
        else if (c == u'.' && !dot) dot = true;
        else if (!(i == 0 && (c == u'+' || c == u'-'))) return {};
        // A leading plus is kept, since roundDecimal skips it. Commas, exponents and inner blanks
        // make the whole text fail, and formatValue then falls back on parseNumericText.
        out += char(c);
    }
    return digit ? out : std::string();
}

} // namespace

QString formatValue(const QVariant& v, const QString& format)
{
    if (isNull(v)) return QString();
    const FormatKind& f = formatKind(format);
    if (f.kind == FormatKind::Words) return amountInWords(v);
    if (f.kind == FormatKind::Default) {
        // Without a format, the type of the value decides: Currency and floating types get two
        // decimals, whole numbers stay bare, and only year-first texts are read as dates. A
        // numeric text is printed as it stands.
        if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (v.metaType() == QMetaType::fromType<Currency>() || v.metaType().id() == QMetaType::Double ||
            v.metaType().id() == QMetaType::Float)
            return formatDecimalText(decimalDigits(v), QStringLiteral("#,##0.00"));
        if (isNumberType(v)) return decimalText(v);
        if (auto dt = asDateTime(v)) return dt->toString(dateFormatFor(*dt));
        return v.toString();
    }
    const QString& pattern = f.pattern;
    if (f.kind == FormatKind::Date) {
        // The column asks for a date, so month-first and slashed texts are accepted as well; a
        // value that is still no date prints as its own text.
        if (auto dt = asDateTime(v, true)) return dt->toString(pattern);
        return v.toString();
    }
    if (isNumberType(v)) return formatDecimalText(decimalDigits(v), f.number);
    if (v.metaType().id() == QMetaType::Bool) return formatDecimalText(std::string_view(v.toBool() ? "1" : "0"), f.number);
    if (v.metaType().id() == QMetaType::QString) {
        // Databases hand some numbers over as text (NUMERIC on some drivers), mostly plain.
        const QString text = v.toString();
        // Staying with the text avoids a double, which holds only about 15 to 17 digits:
        // "12345678901234567.89" keeps its cents.
        if (const std::string plain = plainDecimal(text); !plain.empty()) return formatDecimalText(plain, f.number);
        if (auto d = parseNumericText(text)) {
            QString t = text.trimmed();
            t.remove(QLatin1Char(','));
            const std::string plain = plainDecimal(t);
            // "1,234.50" is plain once its commas are gone and keeps its exact digits. Forms such
            // as "1e3" or "- 3" are not, and take the digits of the parsed double, here "1000" and
            // "-3".
            return formatDecimalText(plain.empty() ? decimalDigits(*d) : plain, f.number);
        }
    }
    return v.toString();
}

} // namespace report
