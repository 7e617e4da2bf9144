#pragma once
// A save reached without a click on its button leaves the box being typed in first.
//
// A click on SAVE takes the focus, so the control the user was typing in is left and its checks
// run (a `_Validate` or `LostFocus` handler, a list box's "is not in the list." check, a date
// box's range, a grid cell's check) before the save. A save reached otherwise (the Yes of
// "Save changes?", a key, a menu command, a handler of another control or window) would find the
// focus still in that box, and store what no check saw: a code naming nothing, a mark-up whose
// price was never worked out. Such a path calls leaveTypedBox first and saves only when it says
// true.
class QWidget;

namespace ui {

// Leaves the control of `window` that has the focus (or had it last, when another window such as
// a question's box took it meanwhile) as a click on a button of the window leaves it, then ends
// the editing of a grid's open cell as the click does (commitOpenEditors). False when a check
// refused: its message has been shown, the focus goes back to the control with the typed text,
// and nothing is to be saved. True when nothing in the window was being typed in.
bool leaveTypedBox(QWidget* window);

} // namespace ui
