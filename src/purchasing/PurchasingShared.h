#pragma once
// What the purchasing windows share: the number texts of their grids and the windows they open by
// name.
#include <QApplication>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QWidget;

namespace purchasing {

// A number in a format pattern as the grids write it: "#" an optional digit, "0" a required one,
// "," grouping, "." the decimals. A pattern of "#" only prints nothing for zero. Rounded as a
// shown figure is, a half away from zero, decided on the decimal value (12.125 at two decimals
// shows 12.13, 2.5 as a whole number 3).
QString formatNumber(double value, const QString& pattern);
// The general number text: up to 15 significant digits, no trailing zeros, no grouping.
QString generalNumber(double value);
// The number a cell's text starts with, blanks before it ignored; 0 when it starts with none.
double leadingValue(const QString& text);
// The number a text is, as a whole (blanks around it ignored); nothing for an empty text, letters
// or anything else.
std::optional<double> strictNumber(const QString& text);

// A figure a grid cell keeps that the window loaded or worked out itself, not one the clerk typed:
// its whole number as plain text (what the lines and the save read), shown in a format of the
// column's or, when `pattern` is given, in that pattern (formatNumber). A figure the clerk types is
// kept as the text typed, a QString, and shows as it stands.
struct GridFigure {
    QString plain;
    QString pattern;
    bool operator==(const GridFigure&) const = default;
};
// A cell value holding a GridFigure; its text (ui::GridModel::displayText) is the plain number.
QVariant gridFigure(const QString& plain, const QString& pattern = QString());
// The figure a cell value holds, if it holds one.
std::optional<GridFigure> gridFigureOf(const QVariant& value);

// Opens a registered window by name: its values (declared properties) set, then its load. When no
// window of that name is registered the notice "<caption>: the window <name> is not built yet."
// is shown; nothing is returned then, nor when the load failed (its box has been shown).
std::unique_ptr<QWidget> openByName(const QString& name, const QString& caption,
                                    const QList<QPair<const char*, QVariant>>& values, QWidget* owner);
// Shows a window opened by name modally; its result code.
int showModal(QWidget* window);
// A value the window declares, read after it closed.
QVariant valueOf(QWidget* window, const char* name);

} // namespace purchasing
