#pragma once
// How the program reports failures and notices.
#include "AppError.h"
#include "db/Connection.h"
#include "ui/Guard.h"

#include <QString>
#include <functional>

namespace modErrorHandling {

constexpr long kAppErrorCode = 9999;

// "An error has occured. Please contact IT Personnel for assistance." and the text, critical icon.
void ShowError(const QString& text);
// A notice with the information icon and the title "Inventory".
void ShowInfo(const QString& prompt);
// Raises number vbObjectError + ResID with the source and the resource text as description.
[[noreturn]] void RaiseAppError(long ResID, const QString& Source);
QString GetResourceText(long ResID);

// The steps of a guarded procedure, for the "at line" of the error box.
using Lines = ui::Lines;

// The text of the "Application Error" box.
inline QString ApplicationErrorText(const QString& description, const QString& object, const QString& procedure, int line,
                                    const QString& program = QStringLiteral("Halvorn"))
{
    return ui::applicationErrorText(description, object, procedure, line, program);
}

// Runs an action of a window or module. When it fails: what the action began on the shared
// connection is rolled back, the "Application Error" box is shown, and the action is abandoned;
// the program goes on. Returns false when the action failed. An action guarded inside a
// transaction that its caller began abandons that transaction as well: the caller's further
// statements and its commit raise TransactionAbandoned, which the caller's guard takes without
// a second box, so nothing of a failed save is half-written.
bool Guard(const QString& object, const QString& procedure, const std::function<void(Lines&)>& body);
// The same for failures before the main window stands: after the box the program ends.
void GuardOrEnd(const QString& object, const QString& procedure, const std::function<void(Lines&)>& body);
// The shared connection of the logged-in user, or none (for db::Savepoint).
db::Connection* SharedConnection();
// Shows the box for a caught error (for handlers that catch themselves; they settle their own
// transactions).
void ShowApplicationError(const std::exception& e, const QString& object, const QString& procedure, int line);

} // namespace modErrorHandling
