#pragma once
// The guard every handler of a window runs under. When the handler fails, what it began on the
// shared connection is rolled back, the "Application Error" box is shown with the window's and
// the handler's names and the step reached, and the action is abandoned; the program goes on.
// A database failure whose sentence says what happened (DbError::plainSentence: a busy database,
// a full disk, a file that may not be written or is damaged) is shown alone in a plain box.
#include "AppError.h"

#include <QString>
#include <exception>
#include <functional>

namespace db { class Connection; }

namespace ui {

// Thrown by a handler that has told the user itself why it stops: the action is abandoned without
// the error box (a window whose load is refused so stays closed).
class ActionRefused : public std::exception {
public:
    const char* what() const noexcept override { return "action refused"; }
};

// Marks the step the innermost running guarded handler has reached ("at line <n>" in the box).
void line(int n);
int currentLine();

// The steps of a guarded body, for bodies written as body(Lines& line) { line(100); ... }.
class Lines {
public:
    void operator()(int n)
    {
        m_line = n;
        line(n);
    }
    int current() const { return m_line; }

private:
    int m_line = 0;
};

// The text of the "Application Error" box.
QString applicationErrorText(const QString& description, const QString& object, const QString& procedure, int line,
                             const QString& program = QStringLiteral("Halvorn"));
// The description of a failure as the boxes show it.
using ::describe;

// The connection whose transaction a failed action leaves behind (the current user's shared
// connection); set by the program. Without one, a failure settles no transaction.
void setSharedConnection(std::function<db::Connection*()> provider);

// Runs a handler. Returns false when it failed (its box has been shown). A handler that fails
// inside a transaction its caller began abandons that transaction as well: the caller's further
// statements and its commit raise TransactionAbandoned, which the caller's guard takes without a
// second box, so nothing of a failed save is half-written.
bool guard(const QString& object, const QString& procedure, const std::function<void()>& body);

// Runs the work once every guarded handler running now has ended (the questions a handler still
// asks run their own event loops inside it), at the next turn of the event loop; at once queued
// when none is running.
void whenHandlersEnd(std::function<void()> work);

// Shows the box for a failure caught outside any guard (the last line of defence in the
// application's event dispatch): settles the shared connection's transaction first.
void reportUnguarded(const std::exception& e, const QString& object, const QString& procedure);

void showApplicationError(const std::exception& e, const QString& object, const QString& procedure, int line);
// Shows a database failure whose sentence stands alone (DbError::plainSentence) in its plain box
// and says true; false, showing nothing, for any other failure.
bool showPlainSentence(const std::exception& e);

} // namespace ui
