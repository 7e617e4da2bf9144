#pragma once
// Helpers around text boxes and grids: numeric key filters, numbers read from texts, the Tab
// move on Enter, the arithmetic that keeps controls anchored on resize, and three list-grid
// operations. None touches the database.
#include <QString>
#include <QVariant>

namespace ui { class FlexGrid; }

namespace modTools {

// Whether a text reads as a number: blanks around it, an optional sign, digits (commas may group
// the whole part), an optional decimal point with digits, an optional exponent.
bool IsNumeric(const QString& Text);
bool IsNumeric(const QVariant& Value);
// The leading number of a text (blanks inside are skipped; 0 when it starts with no number).
double Val(const QString& Text);
// A value as the windows show it in a text: numbers without trailing zeros.
QString VariantText(const QVariant& Value);

// The value as a number when it reads as one, otherwise 0 (an empty box gives 0).
double NumOrZero(const QVariant& Value);

// Sends keys to the window with the focus; "{Tab}" and "+{Tab}" move to the next and the
// previous field. Other keys are not sent.
void ShellSendKeys(const QString& Keys);

// Size and position of a control anchored to the right or bottom edge of a resized window.
// An overflow of 32 bits raises error 6 "Overflow".
int AnchorSize(int NewFormSize, int DesignFormSize, int DesignControlSize);
int AnchorPosition(int NewFormSize, int DesignFormSize, int DesignPosition);

} // namespace modTools

namespace modInventory {

// Key filter of numeric boxes: KeyAscii when the box's text followed by the character still reads
// as a number (and the character is allowed), else 0. Signs and commas are never allowed; the
// decimal point only when WholeNumber is False. Backspace always passes.
int ValidateNumericKey(const QString& Text, int KeyAscii, bool WholeNumber);
// Digits, the point, backspace and the codes 33, 34, 37 to 40 pass; anything else gives 0.
int AllowNumericKey(int KeyAscii);
// Whether the leading number of the text has a fractional part.
bool HasDecimals(const QString& Text);

// Removes a data row of a grid by moving the rows below it up. A grid of the header and one line
// keeps its line, blanked. A row outside the data rows is left alone.
void RemoveGridRow(ui::FlexGrid& Grid, double Row);
// Colours the selection: the tooltip background while the grid has the focus, the window
// background otherwise; the window text colour for the text.
void SetGridFocusColors(ui::FlexGrid& Grid, bool HasFocus);
// Whether another line (not the current row) from StartRow on has the code in CodeCol, and, when
// Key2 is not empty, Key2 in Key2Col; texts compared trimmed, case counted. Unless IncludeMarked
// (or with Key2), lines marked "X" in column 20 (deleted lines) are skipped.
bool FindGridRow(const ui::FlexGrid& Grid, const QString& Code, int StartRow, int CodeCol, const QString& Key2,
                 int Key2Col, bool IncludeMarked);

} // namespace modInventory
