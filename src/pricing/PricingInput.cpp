/*
 * Turns typed text into numbers and stored values into display text for the price windows. Reading
 * gives an empty optional when the text is refused, so callers must test the result before using
 * it. The display functions round to two decimals, which is why ExactCells returns the kept value
 * while a cell's text is unchanged.
 */
#include "pricing/PricingInput.h"

#include "Currency.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "ui/FlexGrid.h"

#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <algorithm>

namespace pricing {

std::optional<double> readNumber(const QString& text, const QString& title, double min, double max)
{
    const QString t = text.trimmed();
    // When the range excludes 0, a blank gives nothing and shows no message: with 1 to 10 the
    // caller gets an empty result silently.
    if (t.isEmpty()) return min <= 0 && 0 <= max ? std::optional<double>(0) : std::nullopt;
    const double v = modTools::NumOrZero(t);
    // IsNumeric must be tested too, because a 0 from NumOrZero could pass a range that includes 0.
    if (modTools::IsNumeric(t) && v >= min && v <= max) return v;
    const QLocale english(QLocale::English);
    modErrorHandling::ShowInfo(QStringLiteral("%1 must be a number from %2 to %3.")
                                   .arg(title, english.toString(min, 'f', 0), english.toString(max, 'f', 0)));
    return std::nullopt;
}

std::optional<double> readAnyNumber(const QString& text, const QString& title)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    if (modTools::IsNumeric(t)) return modTools::NumOrZero(t);
    modErrorHandling::ShowInfo(QStringLiteral("%1 must be a number.").arg(title));
    return std::nullopt;
}

QString boundText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    // Rounding happens in Currency before the conversion to double, so the formatting has no half
    // left to decide: 2.125 shows as 2.12 here, but as 2.13 in moneyText.
    return QLocale().toString(Currency::fromVariant(v).rounded(2).toDouble(), 'f', 2);
}

QString moneyText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return Currency::fromVariant(v).toLocaleString(2);
}

QString rangeBoundText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return Currency::fromVariant(v).toString(2);
}

void setColumnWidth(ui::FlexGrid& grid, int col, int twips)
{
    int width = ui::FlexGrid::twips(twips);
    // A width of 0 skips the widening, which would otherwise bring a hidden column back.
    if (width > 0) {
        const QHeaderView* header = grid.horizontalHeader();
        const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 1);
        const QString heading = grid.model()->headerData(col, Qt::Horizontal).toString();
        const QVariant font = grid.model()->headerData(col, Qt::Horizontal, Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header->font());
        // With a 60 pixel heading and a header margin of 4, the least width is 60 + 10 + 2 = 72.
        width = std::max(width, metrics.horizontalAdvance(heading) + margin + 2);
    }
    grid.setColWidth(col, width);
}

std::optional<double> ExactCells::read(int row, int col, const QString& shown, const QString& title, double min, double max) const
{
    const auto kept = m_cells.constFind({row, col});
    // A value of 12.3456 kept with "12.35" comes back whole while the cell shows "12.35", without
    // a range check; "12.40" is read as typed.
    if (kept != m_cells.cend() && kept->first == shown) return kept->second;
    return readNumber(shown, title, min, max);
}

} // namespace pricing
