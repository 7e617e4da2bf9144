/*
 * Reads numbers out of texts and variants, filters typed keys, moves the focus, computes anchored
 * positions and edits list grids. One parser serves both readings: a strict one, where the whole
 * text must be a number, and a lenient one that takes the leading number. ValidateNumericKey
 * builds on the strict reading and HasDecimals on the lenient one, so a change in the parser
 * reaches the key filters as well.
 */
#include "startup/InputHelpers.h"

#include "AppError.h"
#include "Currency.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"

#include <QApplication>
#include <QPalette>
#include <cmath>
#include <limits>

namespace modTools {

namespace {

// Parses the number a text starts with. Returns the count of characters used (0: no number).
// With `whole` the text must be the number and nothing else (blanks around it allowed).
struct Parsed {
    bool ok = false;
    double value = 0;
};

// Collects the number in C form, then converts it once. The result has ok false and value 0 when
// there is no digit, when the conversion fails or overflows, or when `whole` is set and something
// is left over. With `blanksInside`, blanks between digits vanish, so "1 234" reads as 1234.
Parsed parseNumber(const QString& text, bool whole, bool blanksInside)
{
    QString digits;   // the number in C form
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') || text.at(i) == QLatin1Char('\n') ||
                         text.at(i) == QLatin1Char('\r')))
            ++i;
    };
    auto peek = [&]() -> QChar {
        if (blanksInside) skipBlanks();
        return i < n ? text.at(i) : QChar();
    };
    skipBlanks();
    QChar c = peek();
    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        digits += c;
        ++i;
        // The strict reading still allows blanks between the sign and the first digit, as in "-
        // 5".
        if (!blanksInside) skipBlanks();
    }
    bool any = false;
    // Commas count only in the strict reading and after a first digit, and are dropped without
    // checking their grouping: "1,234" is 1234 there, while the lenient reading stops at 1.
    for (c = peek(); c.isDigit() || (whole && any && c == QLatin1Char(',')); c = peek()) {
        if (c.isDigit()) { digits += c; any = true; }
        ++i;
    }
    if (peek() == QLatin1Char('.')) {
        ++i;
        digits += QLatin1Char('.');
        for (c = peek(); c.isDigit(); c = peek()) { digits += c; any = true; ++i; }
    }
    if (!any) return {};
    c = peek();
    // The letter d is accepted as an exponent mark and rewritten as e. A mark without digits fails
    // the strict reading; the lenient one ignores it, so "5 eggs" gives 5.
    if (c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D')) {
        const int save = i;
        QString exp = QStringLiteral("e");
        ++i;
        c = peek();
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) { exp += c; ++i; }
        bool expDigits = false;
        for (c = peek(); c.isDigit(); c = peek()) { exp += c; expDigits = true; ++i; }
        if (expDigits) digits += exp;
        else if (whole) return {};
        else i = save;
    }
    if (whole) {
        skipBlanks();
        if (i != n) return {};
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return {};
    return {true, v};
}

} // namespace

bool IsNumeric(const QString& Text)
{
    return parseNumber(Text, true, false).ok;
}

bool IsNumeric(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull()) return false;
    switch (Value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        break;
    }
    // Currency is a custom type outside the built-in ids above, so it needs its own test before
    // the fall back to text.
    if (Value.metaType() == QMetaType::fromType<Currency>()) return true;
    return IsNumeric(Value.toString());
}

double Val(const QString& Text)
{
    const Parsed p = parseNumber(Text, false, true);
    return p.ok ? p.value : 0.0;
}

QString VariantText(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull()) return QString();
    if (Value.metaType() == QMetaType::fromType<Currency>()) return VariantText(Value.value<Currency>().toDouble());
    switch (Value.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float:
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3; from 1e15
        // upward the text turns to exponent form.
        return QString::number(Value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return Value.toString();
    }
}

double NumOrZero(const QVariant& Value)
{
    // A text is read once: its number when it is one, else 0.
    if (Value.metaType().id() == QMetaType::QString) {
        // Strict reading: "12 pcs" gives 0 here, where Val gives 12.
        const auto n = parseNumber(Value.toString(), true, false);
        return n.ok ? n.value : 0.0;
    }
    if (!IsNumeric(Value)) return 0.0;
    if (Value.metaType() == QMetaType::fromType<Currency>()) return Value.value<Currency>().toDouble();
    if (Value.metaType().id() == QMetaType::Bool) return Value.toBool() ? -1.0 : 0.0;
    if (Value.metaType().id() == QMetaType::QString) return parseNumber(Value.toString(), true, false).value;
    return Value.toDouble();
}

void ShellSendKeys(const QString& Keys)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (Keys.compare(QLatin1String("{Tab}"), Qt::CaseInsensitive) == 0) ui::focusNextField(focus, false);
    else if (Keys.compare(QLatin1String("+{Tab}"), Qt::CaseInsensitive) == 0) ui::focusNextField(focus, true);
}

namespace {
// Callers compute in 64 bits, so the sum cannot wrap before this range test sees it.
int checked32(qint64 v)
{
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw AppError(6, QStringLiteral("modTools"), QStringLiteral("Overflow"));
    return int(v);
}
} // namespace

int AnchorSize(int NewFormSize, int DesignFormSize, int DesignControlSize)
{
    // The control grows by as much as the form: 300 wide on a form of 800 becomes 500 at 1000.
    // There is no lower bound, so a form shrunk to 400 gives -100.
    return checked32(qint64(NewFormSize) - qint64(DesignFormSize) + qint64(DesignControlSize));
}

int AnchorPosition(int NewFormSize, int DesignFormSize, int DesignPosition)
{
    // Keeps the distance to the far edge: position 700 on a form of 800 becomes 900 at 1000.
    return checked32(qint64(NewFormSize) - (qint64(DesignFormSize) - qint64(DesignPosition)));
}

} // namespace modTools

namespace modInventory {

int ValidateNumericKey(const QString& Text, int KeyAscii, bool WholeNumber)
{
    int r = KeyAscii;
    // The character is judged as if typed at the end of the text. A point in an empty box gives 0,
    // because "." has no digit.
    if (KeyAscii != 8 && !modTools::IsNumeric(Text + QChar(char16_t(KeyAscii)))) r = 0;
    if (WholeNumber) {
        if (KeyAscii == 43 || KeyAscii == 44 || KeyAscii == 45 || KeyAscii == 46) r = 0;
    } else {
        // The comma needs this explicit refusal, since the strict reading accepts "12,".
        if (KeyAscii == 43 || KeyAscii == 44 || KeyAscii == 45) r = 0;
    }
    return r;
}

int AllowNumericKey(int KeyAscii)
{
    // Judges the key alone, without the box's text, so it cannot notice a second decimal point as
    // ValidateNumericKey does.
    if (KeyAscii >= 48 && KeyAscii <= 57) return KeyAscii;
    switch (KeyAscii) {
    case 46: case 8: case 33: case 34: case 37: case 38: case 39: case 40:
        return KeyAscii;
    default:
        return 0;
    }
}

bool HasDecimals(const QString& Text)
{
    const double v = modTools::Val(Text);
    return v - std::trunc(v) != 0;
}

void RemoveGridRow(ui::FlexGrid& Grid, double Row)
{
    const double rounded = std::nearbyint(Row);
    // Written as a negated range so that a NaN row, which fails both comparisons, also returns
    // before the cast to int.
    if (!(rounded >= Grid.FixedRows() && rounded < Grid.Rows())) return;   // not a data row
    const int row = int(rounded);
    auto attempt = [](auto&& step) {
        // Each step swallows its own exception, so one cell that fails does not stop the rest of
        // the move.
        try { step(); } catch (const std::exception&) {}
    };
    if (Grid.Rows() == Grid.FixedRows() + 1) {
        for (int c = 0; c < Grid.Cols(); ++c) attempt([&] { Grid.setTextMatrix(row, c, QString()); });
        return;
    }
    // Each line takes the text of the one below, from the top down, and the last line is then
    // dropped: with data rows 1 to 4, removing 2 copies 3 to 2 and 4 to 3. Only texts move.
    for (int i = row; i <= Grid.Rows() - 2; ++i)
        for (int c = 0; c < Grid.Cols(); ++c)
            attempt([&] { Grid.setTextMatrix(i, c, Grid.TextMatrix(i + 1, c)); });
    attempt([&] { Grid.setRows(Grid.Rows() - 1); });
}

void SetGridFocusColors(ui::FlexGrid& Grid, bool HasFocus)
{
    if (Grid.Rows() < 1) return;
    const QPalette system = QApplication::palette();
    Grid.setBackColorSel(system.color(HasFocus ? QPalette::ToolTipBase : QPalette::Base));
    Grid.setForeColorSel(system.color(QPalette::Text));
}

bool FindGridRow(const ui::FlexGrid& Grid, const QString& Code, int StartRow, int CodeCol, const QString& Key2,
                 int Key2Col, bool IncludeMarked)
{
    const QString code = Code.trimmed();
    const QString key2 = Key2.trimmed();
    const int current = Grid.Row();
    for (int i = StartRow; i <= Grid.Rows() - 1; ++i) {
        // The current row is skipped so that a line being edited is not reported as its own
        // duplicate.
        if (i == current) continue;
        // Key2 is tested untrimmed: a Key2 of blanks still selects this branch and matches blank
        // cells.
        if (!Key2.isEmpty()) {
            if (Grid.TextMatrix(i, Key2Col).trimmed() == key2 && Grid.TextMatrix(i, CodeCol).trimmed() == code) return true;
        } else if (IncludeMarked) {
            if (Grid.TextMatrix(i, CodeCol).trimmed() == code) return true;
        } else {
            if (Grid.TextMatrix(i, CodeCol).trimmed() == code && Grid.TextMatrix(i, 20).trimmed() != QLatin1String("X"))
                return true;
        }
    }
    return false;
}

} // namespace modInventory
