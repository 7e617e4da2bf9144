#include "ui/Guard.h"

#include "AppError.h"
#include "db/Connection.h"
#include "ui/Ui.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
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

// Work waiting for the outermost running handler to end.
std::vector<std::function<void()>>& afterHandlers()
{
    static std::vector<std::function<void()>> w;
    return w;
}

// Queued: it runs once the event loop has taken the handler's own activations and focus moves.
void queueAfterHandlers()
{
    std::vector<std::function<void()>> work;
    work.swap(afterHandlers());
    for (auto& w : work) QMetaObject::invokeMethod(qApp, std::move(w), Qt::QueuedConnection);
}

struct Frame {
    Frame() { frames().push_back(0); }
    ~Frame()
    {
        frames().pop_back();
        if (frames().empty() && !afterHandlers().empty()) queueAfterHandlers();
    }
};
} // namespace

void line(int n)
{
    if (!frames().empty()) frames().back() = n;
}

void whenHandlersEnd(std::function<void()> work)
{
    afterHandlers().push_back(std::move(work));
    if (frames().empty()) queueAfterHandlers();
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

bool showPlainSentence(const std::exception& e)
{
    // Another workstation held the database, the server went away, the disk is full, a file may
    // not be written or is damaged: the sentence says what happened and what to do, nothing is
    // wrong with the window's step, and the user goes on with what the window still shows.
    const auto* d = dynamic_cast<const DbError*>(&e);
    if (!d || !d->plainSentence()) return false;
    MsgBox(d->description(), Buttons::OK, d->cause() == DbError::Cause::Damaged ? Icon::Critical : Icon::Exclamation);
    return true;
}

void showApplicationError(const std::exception& e, const QString& object, const QString& procedure, int line)
{
    if (showPlainSentence(e)) return;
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
