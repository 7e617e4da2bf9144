#pragma once
// Checks the boxes of every window share.
class QString;
class QWidget;

namespace ui {

class DataCombo;

// The caption a box is named by in messages: its kCaption property, else the text of the label
// whose buddy it is (without its mnemonic and a closing colon), else "The value".
QString captionOf(QWidget* box);

// A list box never keeps a typed text that names none of its entries: when the focus leaves it for
// `next`, another control of its window (not a button that takes the focus unchecked), such a text
// is refused with "<caption> "<text>" is not in the list." and the box's last choice (from its
// list, or set by the window) is put back; a text that names an entry in other letters or blanks
// chooses that entry. Texts the user did not type pass. The box runs this itself when it loses the
// focus; the window base runs it first, before the box's own _Validate handler.
void leavingListBox(DataCombo* box, QWidget* next);

// How many times leaving a box has been refused (a _Validate handler's Cancel, a list box's text put
// back), so that a button whose access key moved the focus can tell whether the move went through.
void countRefusedLeaving();
int refusedLeavings();

} // namespace ui
