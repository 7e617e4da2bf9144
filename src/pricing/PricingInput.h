#pragma once
// Numbers typed into the price windows' boxes and cells.
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace ui {
class FlexGrid;
}

namespace pricing {

// The largest mark-up in percent a box takes (a price of the cost's ten million times; a mark-up
// column holds any), and the largest amount a money column holds whole.
constexpr double kMaxMarkup = 999999999;
constexpr double kMaxAmount = 999999999999999.0;

// A typed number: blank reads 0, commas may group the whole part ("1,234.50" is 1234.5). Letters,
// or a value outside min..max, say "<title> must be a number from <min> to <max>." and give nothing.
std::optional<double> readNumber(const QString& text, const QString& title, double min, double max);
// The same for a number of any size: blank reads 0; a text that is no number says "<title> must be
// a number." and gives nothing.
std::optional<double> readAnyNumber(const QString& text, const QString& title);

// A room-class price as its grids show it: two decimals, a half to the even neighbour, in the
// workstation's number format; empty for NULL.
QString boundText(const QVariant& v);
// Money as the batch update's list shows its costs and prices: two decimals, a half away from
// zero, in the workstation's number format; empty for NULL.
QString moneyText(const QVariant& v);
// A price-range bound as the range lists show it, "0.00": two decimals, a half away from zero,
// without grouping and with a point whatever the workstation's format (the text the builder's
// boxes take over and read back); empty for NULL.
QString rangeBoundText(const QVariant& v);

// The values behind a grid's rate cells, which show two decimals: a loaded value is kept as it is
// for as long as its cell shows the text it was kept with, so a display format never changes
// what is saved; a cell typed into holds what it shows.
class ExactCells {
public:
    void clear() { m_cells.clear(); }
    void keep(int row, int col, const QString& shown, double value) { m_cells.insert({row, col}, {shown, value}); }
    // The cell's text is what it holds from now on (a value typed into it).
    void forget(int row, int col) { m_cells.remove({row, col}); }
    // The cell's number: the kept value while the cell shows its text, else the text read
    // (readNumber).
    std::optional<double> read(int row, int col, const QString& shown, const QString& title, double min, double max) const;

private:
    QHash<QPair<int, int>, QPair<QString, double>> m_cells;
};

// A grid column's width in the designer's twips (0 hides it), never narrower than its heading.
void setColumnWidth(ui::FlexGrid& grid, int col, int twips);

} // namespace pricing
