#pragma once
// Figures on the screen are shown whole, as on paper: a figure cut short ("12,775,1…") reads as
// another figure. A figure is a shown text that reads as one number; a grid column holding figures
// grows to its widest one (FlexGrid), and a figure that still has too little room, in a cell or a
// box, is drawn in a smaller type rather than cut. Texts (names, remarks) may still be cut.
#include <QFont>
#include <QString>
#include <QStringView>

class QLineEdit;
class QWidget;

namespace ui {

// No figure is drawn smaller than this, in points (as on the printed pages).
constexpr double kSmallestFigurePoints = 6.0;

// Whether a shown text is a figure: blanks around it aside, an optional sign or parentheses (a
// negative amount), digits with grouping commas, a point with decimals and an optional "%".
// "12,775,138.96", "-0.5", "(2.00)", ".0789", "12.5%" are figures; "06/14/2024", "N/A", "-" are not.
bool isFigure(QStringView text);

// A rough width of a figure (digits count twice a comma or a point), to choose the widest of many
// figures without measuring each.
int figureWeight(QStringView text);

// `font`, or the largest smaller size of it (in half points, down to kSmallestFigurePoints) in
// which `text` is at most `room` pixels wide; the smallest when none is.
QFont figureFont(const QFont& font, const QString& text, int room);

// The room a line edit gives its text, in pixels, in the font it has now.
int textRoom(const QLineEdit* box);

// Every line edit of `window` (its text parts of combo, date and number boxes aside) shows a
// figure whole: while its text is a figure too wide for the box, the box shows it in a smaller
// type (figureFont), and in its own font again once the figure fits. Installed by the window
// base; boxes made later are not reached.
void keepFigureBoxesWhole(QWidget* window);
// The same for one box.
void keepFigureWhole(QLineEdit* box);

} // namespace ui
