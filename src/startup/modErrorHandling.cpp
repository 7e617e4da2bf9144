/*
 * Turns failures into message boxes or thrown AppErrors and runs guarded bodies through the ui
 * layer. Guard gives each body its own Lines to record its steps, and GuardOrEnd ends the program
 * when Guard returns false. An initializer at namespace scope registers SharedConnection with the
 * ui layer.
 */
#include "startup/modErrorHandling.h"

#include "startup/modInventory.h"
#include "ui/Ui.h"

namespace modErrorHandling {

void ShowError(const QString& text)
{
    ui::MsgBox(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n") + text,
               ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Inventory"));
}

void ShowInfo(const QString& prompt)
{
    ui::MsgBox(prompt, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Inventory"));
}

QString GetResourceText(long)
{
    // The program carries no string resources.
    return QStringLiteral("An unknown error has occurred!");
}

void RaiseAppError(long ResID, const QString& Source)
{
    // The description is the same for each ResID, so only the number and the source tell these
    // errors apart.
    throw AppError(vbObjectError + ResID, Source, GetResourceText(ResID));
}

db::Connection* SharedConnection()
{
    // Both tests are needed: there is no user before login, and a user may have no connection.
    if (modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->hasConnection())
        return &modInventory::gobjCurrentUser->SQLConnection();
    return nullptr;
}

namespace {
// Guarded handlers settle the transaction of the current user's shared connection.
const bool g_connectionRegistered = [] {
    // Registers the function, not its result, because no user exists yet during static
    // initialization.
    ui::setSharedConnection(&SharedConnection);
    return true;
}();
} // namespace

void ShowApplicationError(const std::exception& e, const QString& object, const QString& procedure, int line)
{
    ui::showApplicationError(e, object, procedure, line);
}

bool Guard(const QString& object, const QString& procedure, const std::function<void(Lines&)>& body)
{
    (void)g_connectionRegistered;
    Lines lines;
    return ui::guard(object, procedure, [&] { body(lines); });
}

void GuardOrEnd(const QString& object, const QString& procedure, const std::function<void(Lines&)>& body)
{
    if (!Guard(object, procedure, body))
        ui::current().endProgram();
}

} // namespace modErrorHandling
