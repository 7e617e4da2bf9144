#pragma once
// Boxes the clerk cannot type in look it.
class QWidget;

namespace ui {

// Every line edit of `window` that only shows a value (read-only, or disabled) gets the window's
// colour behind its text, so it does not pass for an entry; the look follows the box as its
// read-only and enabled states change. The text parts of combo boxes, date and number boxes and
// the entry grids' editors keep their own look.
void showReadOnlyBoxes(QWidget* window);

} // namespace ui
