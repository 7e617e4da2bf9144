#include "ui/Guard.h"

#include "AppError.h"
#include "db/Connection.h"
#include "ui/Ui.h"

#include <vector>

namespace ui {

namespace {
// One step counter per running guarded handler, innermost last.
std::vector<int>& frames()
{
    static std::vector<int> f;
    return f;
}

std::function<db::Connection*()>& connectionProvider()
{
    static std::function<db::Connection*()> p;
    return p;
}

db::Connection* sharedConnection()
{
    return connectionProvider() ? connectionProvider()() : nullptr;
}

// After a failed action: what it began is rolled back. An action that ran inside a transaction
// begun by its caller abandons that transaction too, so the caller can write nothing more of it.
void settleTransaction(int depthAtStart)
{
    db::Connection* c = sharedConnection();
    if (!c) return;
    if (depthAtStart == 0) c->rollbackAll();
    else c->abandonTransaction();
}

struct Frame {
    Frame() { frames().push_back(0); }
    ~Frame() { frames().pop_back(); }
};
} // namespace

void line(int n)
{
    if (!frames().empty()) frames().back() = n;
}

int currentLine()
{
    return frames().empty() ? 0 : frames().back();
}

QString applicationErrorText(const QString& description, const QString& object, const QString& procedure, int line,
                             const QString& program)
{
    return description + QStringLiteral("\r\nin ") + program + QLatin1Char('.') + object + QLatin1Char('.') + procedure +
           QStringLiteral(" at line ") + QString::number(line);
}

void setSharedConnection(std::function<db::Connection*()> provider)
{
    connectionProvider() = std::move(provider);
}

void showApplicationError(const std::exception& e, const QString& object, const QString& procedure, int line)
{
    // Another workstation held the database, or the server went away: nothing is wrong with the
    // program or the work, and the user tries again with what the window still shows.
    if (const auto* d = dynamic_cast<const DbError*>(&e); d && (d->busy() || d->connectionLost())) {
        MsgBox(d->description(), Buttons::OK, Icon::Exclamation);
        return;
    }
    MsgBox(applicationErrorText(describe(e), object, procedure, line), Buttons::OK, Icon::Exclamation,
           QStringLiteral("Application Error"));
}

bool guard(const QString& object, const QString& procedure, const std::function<void()>& body)
{
    const db::Connection* c = sharedConnection();
    const int depthAtStart = c ? c->transactionDepth() : 0;
    Frame frame;
    try {
        body();
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        // A failure earlier in this transaction was shown already.
        settleTransaction(depthAtStart);
        return false;
    } catch (const ActionRefused&) {
        settleTransaction(depthAtStart);
        return false;
    } catch (const std::exception& e) {
        const int at = currentLine();
        settleTransaction(depthAtStart);
        showApplicationError(e, object, procedure, at);
        return false;
    }
}

void reportUnguarded(const std::exception& e, const QString& object, const QString& procedure)
{
    settleTransaction(0);
    if (dynamic_cast<const TransactionAbandoned*>(&e) || dynamic_cast<const ActionRefused*>(&e)) return;
    showApplicationError(e, object, procedure, 0);
}

} // namespace ui
