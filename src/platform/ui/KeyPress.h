#pragma once
// Key-press handlers as the windows write them: a handler receives the code of the typed
// character (KeyAscii: the character's code, 8 backspace, 13 Enter, 27 Escape) and may change it.
// 0 cancels the key; another code types that character in place of the one pressed.
//
// The entry windows share one window-wide behaviour, run before the handler of the control: the
// apostrophe key is ignored and letters are typed in upper case (not in password boxes). Enter
// reaches the control's own handlers first (its key-down, then its key-press handler) and then
// moves the focus to the next field, unless a handler moved the focus itself;
// Enter on a command button is the button's, in a multi-line text it makes a new line, and a check
// box or an option button moves on as any field.
#include "Currency.h"

#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

class QKeyEvent;

namespace ui {

using KeyPressHandler = std::function<void(int& KeyAscii)>;
// A control's key-down handler as the window base runs it; true when it dropped the key.
using KeyDownHandler = std::function<bool(QKeyEvent* e)>;

// A control with this property set to true keeps Enter whole: the entry behaviour never moves on
// from it (the grid-entry editor commits and moves on itself; a box whose window passes its keys
// unchanged; a date box the window's keys leave alone). Enter then goes to the control as any key.
inline constexpr const char* kKeepsEnter = "inv_keepsEnter";
// A control with this property set to true keeps the characters as typed: neither upper case nor
// the dropped apostrophe (user names, passwords, server and printer names).
inline constexpr const char* kKeepsTyped = "inv_keepsTyped";

// The key-press handler of one control (a line edit, an editable combo box, a spin box or date
// box, a text edit). A second call replaces the first; the handler ends with the control.
void onKeyPress(QWidget* control, KeyPressHandler handler);

// The key-down handler of one control, for the entry behaviour: in an entry window it sees Enter
// before the move-on (the window base registers every control's _KeyDown here).
void onKeyDown(QWidget* control, KeyDownHandler handler);

// The window-wide key-press handler: it sees every key typed in the window's controls first.
void onFormKeyPress(QWidget* window, KeyPressHandler handler);

// Installs the entry windows' key behaviour for every control of the window.
void installEntryKeys(QWidget* window);

// Whether a control is a command button (a push or tool button): Enter there is the button's (the
// window base presses it, ui/Window.h). Check boxes and option buttons are fields.
bool isCommandButton(const QWidget* control);

// Moves the focus to the next (or the previous) field of the window in tab order, as the Tab key
// does. Returns false when there is no other field.
bool focusNextField(QWidget* from, bool backwards = false);

// Number boxes. Typed keys pass the box's key filter one at a time; in a box of what a column keeps
// (a range with its decimals fixed: quantity(), money()) a key that would make the number typed
// larger than the range or of more decimals than it takes is refused; a text that arrives
// otherwise (pasted, dropped) is checked whole: the box's text as it would become must read as a
// number of the box's range (grouping commas allowed, and taken out), else it is refused with
// "<caption> must be a number from <min> to <max>." and the box keeps what it held. The caption is
// the box's kCaption property, else the text of the label whose buddy it is.
struct NumberRange {
    Currency minimum;
    Currency maximum;
    bool whole = false;   // no decimals
    int decimals = -1;    // at most this many decimals (trailing zeros aside); -1: any
    // What the columns keep exactly on both engines (src/platform/README.md): quantities 0 to
    // 999,999,999 with six decimals at most, money 0 to 549,755,813,887.9999.
    static NumberRange quantity(bool fractions = false);
    static NumberRange money();
    // The same range with its maximum lowered to `maximum` (cut to the range's decimals), as a
    // quantity counted in packs or an amount multiplied by a quantity must stay within the range.
    NumberRange upTo(double maximum) const;
};
inline constexpr const char* kCaption = "inv_caption";

// Makes a line edit (or the line edit of a combo or spin box) a number box of the range; nullopt
// makes it a plain box again.
void setNumberBox(QWidget* box, const std::optional<NumberRange>& range);
// The plain number a text reads as within the range (blanks and grouping commas taken out), or
// nothing.
std::optional<QString> numberInRange(const QString& text, const NumberRange& range);
// The name a message gives a control: its kCaption property, else the text of the label whose
// buddy it is (without the mnemonic and a trailing colon), else its accessible name.
QString captionOf(QWidget* control);
// "<caption> must be a number from <min> to <max>."
QString numberRefusal(const QString& caption, const NumberRange& range);
// Whether a text typed key by key keeps the number it begins with (as the windows read it) within
// what the range takes: its size at most the maximum, no more decimals than the range's, and no
// exponent. Other characters and the sign stay the box's key filter's and its window's.
bool typedNumberFits(const QString& text, const NumberRange& range);

// A letter (or a digit, when digits is true) typed in a list starts a new search text: it replaces
// the search box's text and the typing goes on there. Returns true when the key was taken.
bool typeIntoSearch(QLineEdit* search, int keyCode, bool digits);

// Key codes as the windows test them in KeyDown handlers (letters and digits are their upper-case
// characters, F1 is 112, the arrows 37 to 40, Enter 13, Esc 27, Delete 46, Insert 45; 0 for others).
int keyCodeOf(const QKeyEvent* e);
// Shift 1, Ctrl 2, Alt 4, as the KeyDown handlers read them.
int shiftOf(const QKeyEvent* e);

} // namespace ui
