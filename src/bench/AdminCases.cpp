// Cases of the administration windows: the audit trail of a user with 200,000 log lines.
#include "Bench.h"

#include "admin/frmAuditTrail.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <stdexcept>

namespace bench {

namespace {

// ensureLogLines deletes the log lines and the password row under this id before refilling, so it
// must be an id that no real user has.
const QString kUser = QStringLiteral("BENCHLOG");
constexpr int kLines = 200000;

// The user and the log lines, made once per database.
void ensureLogLines(Env& env)
{
    // A count of kLines or more leaves the data as it is; a smaller one falls through to a full
    // rebuild, so the deletes below come before the inserts.
    db::Connection& c = env.db();
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE UserID = :u"), {{QStringLiteral("u"), kUser}}).toInt() >= kLines)
        return;
    const bool sqlite = env.info.engine == db::Engine::SQLite;
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbInvUserLog WHERE UserID = :u"), {{QStringLiteral("u"), kUser}});
    c.exec(QStringLiteral("DELETE FROM PASSWORD.tbPasswordMain WHERE EmployeeId = :u"), {{QStringLiteral("u"), kUser}});
    c.exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, LastName, FirstName) VALUES (:u, :u, 'LOG')"),
           {{QStringLiteral("u"), kUser}});
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) "
                          "SELECT %2, 'Inventory', 'Bench line ' || %3, %4 FROM n")
               .arg(kLines)
               .arg(sqlite ? QStringLiteral(":u") : QStringLiteral("CAST(:u AS VARCHAR(20))"), c.dialect().castText(QStringLiteral("i")),
                    sqlite ? QStringLiteral(":d") : QStringLiteral("CAST(:d AS TIMESTAMP)")),
           {{QStringLiteral("u"), kUser},
            {QStringLiteral("d"), QDate::currentDate().addDays(-10).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00")}});
    t.commit();
}

// One window per engine with the user found, its logs timed per query.
frmAuditTrail& trailWindow(Env& env)
{
    // Keyed by engine name, so later calls reuse the loaded window; a QPointer turns null if its
    // window is deleted, and the next call then builds a new one.
    static QMap<QString, QPointer<frmAuditTrail>> windows;
    QPointer<frmAuditTrail>& w = windows[env.engineName()];
    if (!w) {
        ensureLogLines(env);
        w = new frmAuditTrail;
        if (!w->load()) throw std::runtime_error("the audit trail did not load");
        w->txtSearch->setText(kUser);
        // The handler takes its key by reference, so the 13 (carriage return) needs a variable.
        int enter = 13;
        w->txtSearch_KeyPress(enter);
        if (w->grdUsers->TextMatrix(1, 0) != kUser) throw std::runtime_error("the bench's log user was not found");
    }
    return *w;
}

const AdditionRegistrar added{ensureLogLines};

const Registrar cases{{
    {QStringLiteral("AuditTrailLogs"), QStringLiteral("the logs of a user with 200,000 lines in the period, shown in the grid"),
     [](Env& env) {
         frmAuditTrail& w = trailWindow(env);
         emit w.grdUsers->Click();
         if (w.grdLogs->Rows() < kLines) throw std::runtime_error("the logs were not shown");
     },
     [](Env& env) {
         // Makes sure the log lines exist before the bare query reads them.
         trailWindow(env);
         const QDate today = QDate::currentDate();
         // The upper bound is exclusive, so today counts in full: on 15 June the range runs from
         // 15 March up to, but not including, 16 June.
         bare::rows(env.qt(),
                    QStringLiteral("SELECT LogDate, LogText, ModuleName FROM tbInvUserLog WHERE UserID = ? AND LogDate >= ? AND LogDate < ? "
                                   "ORDER BY LogDate, LogID"),
                    {kUser, today.addMonths(-3).toString(QStringLiteral("yyyy-MM-dd")), today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
     },
     {}},
}};

} // namespace

} // namespace bench
