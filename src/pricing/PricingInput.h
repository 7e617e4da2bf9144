#pragma once
// Numbers typed into the price windows' boxes and cells.
#include <QString>
#include <QVariant>
#include <optional>

namespace ui {
class FlexGrid;
}

namespace pricing {

// The largest mark-up in percent, and the largest amount a money column holds whole.
constexpr double kMaxMarkup = 1000;
constexpr double kMaxAmount = 999999999999999.0;

// A typed number: blank reads 0, commas may group the whole part ("1,234.50" is 1234.5). Letters,
// or a value outside min..max, say "<title> must be a number from <min> to <max>." and give nothing.
std::optional<double> readNumber(const QString& text, const QString& title, double min, double max);

// An amount or a range bound as the grids show it: two decimals, a half to the even neighbour,
// in the workstation's number format; empty for NULL.
QString boundText(const QVariant& v);

// A grid column's width in the designer's twips (0 hides it), never narrower than its heading.
void setColumnWidth(ui::FlexGrid& grid, int col, int twips);

} // namespace pricing
