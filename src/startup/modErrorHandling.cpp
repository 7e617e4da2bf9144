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
    throw AppError(vbObjectError + ResID, Source, GetResourceText(ResID));
}

QString ApplicationErrorText(const QString& description, const QString& object, const QString& procedure, int line,
                             const QString& program)
{
    return description + QStringLiteral("\r\nin ") + program + QLatin1Char('.') + object + QLatin1Char('.') + procedure +
           QStringLiteral(" at line ") + QString::number(line);
}

db::Connection* SharedConnection()
{
    if (modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->hasConnection())
        return &modInventory::gobjCurrentUser->SQLConnection();
    return nullptr;
}

namespace {

// After a failed action: what it began is rolled back. An action that ran inside a transaction
// begun by its caller abandons that transaction too, so the caller can write nothing more of it.
void settleTransaction(int depthAtStart)
{
    db::Connection* c = SharedConnection();
    if (!c) return;
    if (depthAtStart == 0) c->rollbackAll();
    else c->abandonTransaction();
}

QString describe(const std::exception& e)
{
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->description();
    return QString::fromLocal8Bit(e.what());
}
} // namespace

void ShowApplicationError(const std::exception& e, const QString& object, const QString& procedure, int line)
{
    ui::MsgBox(ApplicationErrorText(describe(e), object, procedure, line), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("Application Error"));
}

bool Guard(const QString& object, const QString& procedure, const std::function<void(Lines&)>& body)
{
    Lines lines;
    const db::Connection* c = SharedConnection();
    const int depthAtStart = c ? c->transactionDepth() : 0;
    try {
        body(lines);
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        // A failure earlier in this transaction was shown already.
        settleTransaction(depthAtStart);
        return false;
    } catch (const std::exception& e) {
        settleTransaction(depthAtStart);
        ShowApplicationError(e, object, procedure, lines.current());
        return false;
    }
}

void GuardOrEnd(const QString& object, const QString& procedure, const std::function<void(Lines&)>& body)
{
    if (!Guard(object, procedure, body))
        ui::current().endProgram();
}

} // namespace modErrorHandling
