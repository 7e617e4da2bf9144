#include "report/Values.h"

#include "AppError.h"
#include "Currency.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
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
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A numeric text: blanks around, optional sign, digits with optional thousands commas, one
// decimal point, optional exponent.
const QRegularExpression& numericText()
{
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
    if (!ok) return std::nullopt;
    return d;
}

// Shortest decimal text of a double, never in exponent form.
QString decimalText(double v)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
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

// Rounds a plain decimal text ("-12.345") to the given number of decimals, a half to the even
// neighbour. Returns sign, whole digits and decimals.
struct Decimal {
    bool negative = false;
    QString whole;   // without leading zeros; may be empty for zero
    QString frac;    // exactly the number of decimals asked for
};

Decimal roundDecimal(const QString& text, int decimals)
{
    Decimal d;
    QString t = text;
    if (t.startsWith(QLatin1Char('-'))) { d.negative = true; t.remove(0, 1); }
    else if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    const int dot = int(t.indexOf(QLatin1Char('.')));
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool up = false;
    if (frac.size() > decimals) {
        const QChar first = frac.at(decimals);
        const QString rest = frac.mid(decimals + 1);
        const bool restZero = rest.count(QLatin1Char('0')) == rest.size();
        if (first > QLatin1Char('5')) up = true;
        else if (first == QLatin1Char('5')) {
            if (!restZero) up = true;
            else {
                const QChar last = decimals > 0 ? frac.at(decimals - 1) : (whole.isEmpty() ? QLatin1Char('0') : whole.back());
                up = (last.digitValue() % 2) == 1;
            }
        }
        frac = frac.left(decimals);
    }
    while (frac.size() < decimals) frac += QLatin1Char('0');
    QString digits = whole + frac;
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) { digits[i] = QLatin1Char('0'); --i; }
            else { digits[i] = QChar(digits[i].unicode() + 1); break; }
        }
        if (i < 0) digits.prepend(QLatin1Char('1'));
    }
    d.whole = digits.left(digits.size() - decimals);
    d.frac = digits.right(decimals);
    while (d.whole.startsWith(QLatin1Char('0'))) d.whole.remove(0, 1);
    if (d.whole.isEmpty() && d.frac.count(QLatin1Char('0')) == d.frac.size()) d.negative = false;   // no "-0.00"
    return d;
}

// Moves the decimal point of a plain decimal text two places to the right (percent).
QString timesHundred(const QString& text)
{
    QString t = text;
    QString sign;
    if (t.startsWith(QLatin1Char('-'))) { sign = QStringLiteral("-"); t.remove(0, 1); }
    int dot = int(t.indexOf(QLatin1Char('.')));
    if (dot < 0) { t += QStringLiteral(".00"); dot = int(t.size()) - 3; }
    QString whole = t.left(dot), frac = t.mid(dot + 1);
    while (frac.size() < 2) frac += QLatin1Char('0');
    whole += frac.left(2);
    frac = frac.mid(2);
    return sign + whole + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
}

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
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0) first = i;
            last = i;
        }
    }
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

QString applySection(const NumberSection& n, const QString& decimal, bool withSign)
{
    QString text = n.percent ? timesHundred(decimal) : decimal;
    Decimal d = roundDecimal(text, n.maxFrac);
    QString frac = d.frac;
    while (frac.size() > n.minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString whole = d.whole;
    while (whole.size() < n.minWhole) whole.prepend(QLatin1Char('0'));
    if (n.grouping && whole.size() > 3) {
        QString g;
        int count = 0;
        for (int i = int(whole.size()) - 1; i >= 0; --i) {
            g.prepend(whole.at(i));
            if (++count % 3 == 0 && i > 0) g.prepend(QLatin1Char(','));
        }
        whole = g;
    }
    QString out = n.prefix + whole + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac) + n.suffix;
    if (withSign && d.negative) out.prepend(QLatin1Char('-'));
    return out;
}

QStringList splitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('"')) { quoted = !quoted; continue; }
        if (c == QLatin1Char(';') && !quoted) { out << cur; cur.clear(); continue; }
        cur += c;
    }
    out << cur;
    return out;
}

QString formatDecimalText(const QString& decimal, const QString& pattern)
{
    const QStringList sections = splitSections(pattern);
    const bool negative = decimal.startsWith(QLatin1Char('-'));
    const NumberSection pos = parseSection(sections.at(0));
    // A value that rounds to zero in the first section uses the zero section when there is one.
    const Decimal rounded = roundDecimal(pos.percent ? timesHundred(decimal) : decimal, pos.maxFrac);
    const bool zero = rounded.whole.isEmpty() && rounded.frac.count(QLatin1Char('0')) == rounded.frac.size();
    if (zero && sections.size() >= 3) return applySection(parseSection(sections.at(2)), QStringLiteral("0"), false);
    if (negative && !zero && sections.size() >= 2) {
        QString abs = decimal.mid(1);
        return applySection(parseSection(sections.at(1)), abs, false);
    }
    return applySection(pos, decimal, true);
}

QString dateFormatFor(const QDateTime& dt)
{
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
        if (auto d = parseNumericText(t)) return *d != 0.0;
    }
    throwTypeMismatch();
}

double leadingNumber(const QString& text)
{
    QString t;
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
        return QString::number(v.toDouble(), 'g', 15);
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        QString s = v.value<Currency>().toString(4);
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
        return s;
    }
    return v.toString();
}

std::optional<QDateTime> asDateTime(const QVariant& v, bool lenient)
{
    if (isNull(v)) return std::nullopt;
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() != QMetaType::QString) return std::nullopt;
    const QString t = v.toString().trimmed();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    if (iso.match(t).hasMatch()) {
        if (t.size() == 10) {
            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
            return std::nullopt;
        }
        QString s = t;
        s[10] = QLatin1Char('T');
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
        if (dt.isValid()) return dt;
        return std::nullopt;
    }
    if (!lenient) return std::nullopt;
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
    return letters && !digits;
}

QString formatNumber(double v, const QString& pattern)
{
    if (!std::isfinite(v)) return QString::number(v);
    return formatDecimalText(decimalText(v), pattern);
}

namespace {

// Below one thousand, in words ("TWO HUNDRED THIRTY-FOUR"); empty for 0.
QString hundredsInWords(int n)
{
    static const char* const ones[] = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN", "ELEVEN",
                                       "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char* const tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    QStringList parts;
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
    int cents = (decimals + QStringLiteral("00")).left(2).toInt();
    if (decimals.size() > 2 && decimals.at(2) >= QLatin1Char('5')) ++cents;
    // Whole digits as groups of three from the right; a carried cent adds one.
    std::vector<int> groups;
    for (qsizetype end = whole.size(); end > 0; end -= 3) groups.push_back(whole.mid(qMax<qsizetype>(0, end - 3), end - qMax<qsizetype>(0, end - 3)).toInt());
    if (cents == 100) {
        cents = 0;
        for (size_t i = 0;; ++i) {
            if (i == groups.size()) groups.push_back(0);
            if (++groups[i] < 1000) break;
            groups[i] = 0;
        }
    }
    static const char* const scales[] = {"", " THOUSAND", " MILLION", " BILLION", " TRILLION", " QUADRILLION"};
    QStringList parts;
    for (size_t i = groups.size(); i-- > 0;)
        if (groups[i] != 0) parts << hundredsInWords(groups[i]) + QLatin1String(i < 6 ? scales[i] : "");
    if (parts.isEmpty()) parts << QStringLiteral("ZERO");
    return (negative ? QStringLiteral("MINUS ") : QString()) + parts.join(QLatin1Char(' ')) +
           QStringLiteral(" AND %1/100").arg(cents, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatValue(const QVariant& v, const QString& format)
{
    if (isNull(v)) return QString();
    if (format.trimmed().compare(QLatin1String("words"), Qt::CaseInsensitive) == 0) return amountInWords(v);
    const QString pattern = expandFormat(format);
    if (pattern.isEmpty()) {
        if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (v.metaType() == QMetaType::fromType<Currency>() || v.metaType().id() == QMetaType::Double ||
            v.metaType().id() == QMetaType::Float)
            return formatDecimalText(decimalText(v), QStringLiteral("#,##0.00"));
        if (isNumberType(v)) return decimalText(v);
        if (auto dt = asDateTime(v)) return dt->toString(dateFormatFor(*dt));
        return v.toString();
    }
    if (isDatePattern(pattern)) {
        if (auto dt = asDateTime(v, true)) return dt->toString(pattern);
        return v.toString();
    }
    if (isNumberType(v)) return formatDecimalText(decimalText(v), pattern);
    if (v.metaType().id() == QMetaType::Bool) return formatDecimalText(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"), pattern);
    if (v.metaType().id() == QMetaType::QString) {
        // Databases hand some numbers over as text (NUMERIC on some drivers).
        if (auto d = parseNumericText(v.toString())) {
            QString t = v.toString().trimmed();
            t.remove(QLatin1Char(','));
            static const QRegularExpression plain(QStringLiteral("^[+-]?\\d*\\.?\\d*$"));
            return formatDecimalText(plain.match(t).hasMatch() ? t : decimalText(*d), pattern);
        }
    }
    return v.toString();
}

} // namespace report
