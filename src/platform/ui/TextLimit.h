#pragma once
// Multi-line text boxes that take at most their column's length, as a line edit's maxLength does.
// A form gives such a box the dynamic property "maxLength" (like a line edit's own); the window
// base applies it when it wires the window's handlers.
class QPlainTextEdit;
class QWidget;

namespace ui {

inline constexpr const char* kMaxLength = "maxLength";

// Typed, pasted or dropped text beyond `length` characters is not taken: the characters that
// would pass the limit are left out where they were put, so the user sees what the box holds.
void setMaxLength(QPlainTextEdit* box, int length);
// Applies the "maxLength" property of every multi-line text box of the window.
void applyTextLimits(QWidget* window);

} // namespace ui
