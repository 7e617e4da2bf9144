// Cases of the shared dialogs: the user picker's list, reloaded at every keystroke.
#include "Bench.h"

#include "mainwindow/frmDispenser.h"

#include <QLineEdit>

namespace bench {

namespace {

// A surname typed letter by letter into the picker's search box.
const QStringList kTyped = {QStringLiteral("S"), QStringLiteral("SA"), QStringLiteral("SAN"), QStringLiteral("SANT"),
                            QStringLiteral("SANTO"), QStringLiteral("SANTOS")};

QString bareEmployees(const Env& env)
{
    const bool sqlite = env.info.engine == db::Engine::SQLite;
    const QString name = QStringLiteral("TRIM(COALESCE(P.LastName, '') || ', ' || COALESCE(P.FirstName, '') || ' ' || COALESCE(P.MiddleName, ''))");
    const QString like = sqlite ? QStringLiteral("LIKE ? ESCAPE '\\'") : QStringLiteral("ILIKE ? ESCAPE '\\'");
    return QStringLiteral("SELECT P.EmployeeId AS Code, %1 AS Name FROM PASSWORD.tbPasswordMain P "
                          "WHERE EXISTS (SELECT 1 FROM tbInvUserSettings S WHERE S.UserID = P.EmployeeId) "
                          "AND (P.EmployeeId %2 OR %1 %2) ORDER BY 2, 1")
        .arg(name, like);
}

const Registrar cases{{
    {QStringLiteral("UserPickerKeystroke"), QStringLiteral("a surname typed letter by letter, the list reloaded each time"),
     [](Env&) {
         // The picker stands open while the user types: made once, its list timed per keystroke.
         static frmDispenser* picker = [] {
             auto* p = new frmDispenser;
             p->load();
             return p;
         }();
         for (const QString& text : kTyped) picker->txtSearch->setText(text);
     },
     [](Env& env) {
         for (const QString& text : kTyped) {
             const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
             bare::rows(env.qt(), bareEmployees(env), {pattern, pattern});
         }
     },
     {},
     QStringLiteral("six keystrokes, 0.60-3.1 / 0.40-0.54 ms on SQLite and 0.64-1.7 / 0.41-0.67 on PostgreSQL, far below what a "
                    "person notices; the program's read of the list is within a few percent of the floor's, and a profile puts "
                    "the time above the floor in the picker's grid refilled and recoloured at each keystroke (a third of the "
                    "program's side), which the floor does not draw")},
}};

} // namespace

} // namespace bench
