#pragma once
// What the maintenance windows share besides their pages: the keys of an edit page, the numbers
// typed into their boxes, and who may write a table.
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace masters {

// The keys of an edit page, for a window's Form_KeyPress: Enter presses the command button (push or
// tool button) that has the focus, else moves to the next field (a box in `ownEnter` keeps its
// Enter); the apostrophe is dropped; letters are typed in upper case.
void editPageKeyPress(int& KeyAscii, QWidget* focus, const QList<const QWidget*>& ownEnter = {});

// A whole number of days typed into a box: 0 to 999, blanks around it ignored; nothing otherwise.
std::optional<int> dayCount(const QString& text);

// The leading number of a box (Val: "abc" is 0, "2.5 months" is 2.5, "-5" is -5), refused only
// beyond what the column holds: the refusal names the field ("Markup Rate is too large.").
struct Amount {
    double value = 0;
    QString refusal;   // empty when the value is taken
};
Amount leadingAmount(const QString& text, const QString& field, double largest = 1e12);

// The write rights of the maintenance windows (the menu items show the same rights).
// The small code tables: at sites VLOX and GOVRT the build-menu right, elsewhere the
// classification table's right.
bool codeTableRight();

} // namespace masters
