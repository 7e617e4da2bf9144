#pragma once
// What the purchase-order windows share: the windows they open by name (pickers and dialogs of
// other areas, declared values set before the load and read after the modal showing), and the
// employee lookup of their signatory and requisitioner boxes.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class QDialog;
class QWidget;

namespace poentry {

// A registered window by name with its values set (only those it declares), then loaded. Nothing
// when no window of that name is registered (the notice "<caption>: the window <name> is not built
// yet." has been shown) or when its load failed (its box has been shown).
std::unique_ptr<QWidget> openWindow(const QString& name, const QString& caption, const QList<QPair<const char*, QVariant>>& values);
// Shows a window opened by name modally; its result code (0 when it is no dialog).
int showModal(QWidget* window);
// A value the window declares; an invalid value when it declares none of that name.
QVariant valueOf(const QWidget* window, const char* name);

// An employee's ID typed into a box, found as the signatory boxes find it: an ID on file is
// taken with its name; another opens the user picker with the text, and the code chosen there is
// looked up. Found: True, ID and Name set. Picker closed without a choice: False, ID and Name
// empty, Chosen False. A chosen code that is not on file: "Employee not found!", False, Chosen
// True (the caller keeps what the box held).
struct EmployeeChoice {
    bool found = false;
    bool chosen = false;   // the picker returned a code
    QString ID;
    QString Name;
};
EmployeeChoice findEmployee(const QString& typed, const QString& searchText);

} // namespace poentry
