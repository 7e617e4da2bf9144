// inventory-admin: creates and checks databases, adds users, loads the demo hospital.
#include "AppError.h"
#include "Settings.h"
#include "db/Connection.h"
#include "login/clsCurrentUser.h"
#include "login/modEncryption.h"
#include "server/DemoData.h"
#include "server/Schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

const char* kUsage =
    "usage: inventory-admin COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  init                       create the database or bring its schema up to date\n"
    "  check                      report the database's schema version\n"
    "  add-user ID --name NAME [--last-name NAME] [--department CODE] [--admin]\n"
    "                             add a user; the password is read from the terminal or standard input\n"
    "  demo [--items N] [--locations N]\n"
    "                             fill a new database with a sample hospital and the administrator ADMIN,\n"
    "                             whose password is read from the terminal or standard input\n"
    "  configure                  make the database below the one this workstation logs in to\n"
    "\n"
    "database (default: the one this workstation logs in to):\n"
    "  --sqlite PATH              the embedded database file\n"
    "  --pg-host HOST --pg-port PORT --pg-db NAME --pg-user USER\n"
    "                             a PostgreSQL database (its password from libpq's password file)\n";

struct Args {
    QString command;
    QStringList positional;
    QMap<QString, QString> options;
    QSet<QString> flags;
};

int fail(const QString& message)
{
    std::cerr << "inventory-admin: " << message.toStdString() << "\n";
    return 2;
}

bool parse(const QStringList& argv, Args& a, QString& error)
{
    static const QSet<QString> withValue = {"--sqlite", "--pg-host", "--pg-port", "--pg-db", "--pg-user", "--name",
                                            "--last-name", "--department", "--items", "--locations"};
    static const QSet<QString> bare = {"--admin"};
    for (int i = 1; i < argv.size(); ++i) {
        const QString s = argv.at(i);
        if (s.startsWith(QLatin1String("--"))) {
            if (withValue.contains(s)) {
                if (i + 1 >= argv.size()) { error = QStringLiteral("option %1 needs a value").arg(s); return false; }
                a.options[s] = argv.at(++i);
            } else if (bare.contains(s)) {
                a.flags.insert(s);
            } else {
                error = QStringLiteral("unknown option %1").arg(s);
                return false;
            }
        } else if (a.command.isEmpty()) {
            a.command = s;
        } else {
            a.positional << s;
        }
    }
    return true;
}

bool positiveNumber(const Args& a, const QString& option, int& out, QString& error)
{
    if (!a.options.contains(option)) return true;
    bool ok = false;
    out = a.options.value(option).toInt(&ok);
    if (!ok || out <= 0) { error = QStringLiteral("%1 takes a whole number above 0").arg(option); return false; }
    return true;
}

db::ConnectionInfo databaseOf(const Args& a, QString& error)
{
    db::ConnectionInfo info = clsCurrentUser::configuredDatabase();
    if (a.options.contains(QStringLiteral("--sqlite"))) {
        info = db::ConnectionInfo();
        info.engine = db::Engine::SQLite;
        info.path = a.options.value(QStringLiteral("--sqlite"));
    } else if (a.options.contains(QStringLiteral("--pg-db")) || a.options.contains(QStringLiteral("--pg-host"))) {
        info = db::ConnectionInfo();
        info.engine = db::Engine::PostgreSQL;
        info.host = a.options.value(QStringLiteral("--pg-host"), QStringLiteral("localhost"));
        bool ok = true;
        info.port = a.options.value(QStringLiteral("--pg-port"), QStringLiteral("5432")).toInt(&ok);
        if (!ok) error = QStringLiteral("--pg-port takes a port number");
        info.database = a.options.value(QStringLiteral("--pg-db"), QStringLiteral("inventory"));
        info.user = a.options.value(QStringLiteral("--pg-user"));
    }
    return info;
}

QString readPassword(const QString& prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::cerr << prompt.toStdString() << std::flush;
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::cerr << "\n";
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

// The cipher key and start value of this workstation; made once when none is set.
void ensureCipherKey()
{
    if (!modEncryption::configuredKey().isEmpty() && modEncryption::configuredStart() >= 16) return;
    QString key;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < 24; ++i) key += QChar(char('A' + rng->bounded(26)));
    platform::setSetting(QStringLiteral("Login/CipherKey"), key);
    platform::setSetting(QStringLiteral("Login/CipherStart"), 16 + int(rng->bounded(200)));
}

void addUser(db::Connection& c, const QString& id, const QString& first, const QString& last, const QString& department,
             bool admin, const QString& password)
{
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain WHERE EmployeeId = :id"), {{"id", id}}).toInt() > 0)
        throw AppError(1, QStringLiteral("add-user"), QStringLiteral("user %1 exists already").arg(id));
    const QString cipher = modEncryption::CipherText(QStringLiteral("E"), modEncryption::configuredKey(), password);
    c.exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, Password, departmentid, Right_Code1, Right_Code2, LastName, FirstName) "
                          "VALUES (:id, :pw, :dept, :r1, :r2, :last, :first)"),
           {{"id", id}, {"pw", cipher}, {"dept", department}, {"r1", admin ? "A" : ""}, {"r2", admin ? "S" : ""},
            {"last", last}, {"first", first}});
}

// Every right and report right for an administrator.
void grantAllRights(db::Connection& c, const QString& id)
{
    for (const char* table : {"tbInvUserSettings", "tbInvUserSettingsReport"}) {
        const db::Rows cols = c.engine() == db::Engine::SQLite
            ? c.rows(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{"t", QLatin1String(table)}})
            : c.rows(QStringLiteral("SELECT column_name AS name FROM information_schema.columns WHERE table_schema = current_schema() "
                                    "AND table_name = lower(:t)"), {{"t", QLatin1String(table)}});
        QStringList names, values;
        for (const db::Row& r : cols) {
            const QString n = r.text(QStringLiteral("name"));
            if (n.compare(QLatin1String("UserID"), Qt::CaseInsensitive) == 0) continue;
            const QString type = n.toLower();
            if (type == QLatin1String("possuffix") || type == QLatin1String("posuffix")) continue;
            names << db::checkedIdentifier(n);
            values << QStringLiteral("1");
        }
        c.exec(QStringLiteral("INSERT INTO %1 (UserID, %2) VALUES (:id, %3)").arg(QLatin1String(table), names.join(", "), values.join(", ")),
               {{"id", id}});
    }
}

int run(const Args& a)
{
    QString error;
    if (a.command.isEmpty()) return fail(QStringLiteral("no command given\n") + QLatin1String(kUsage));
    if (a.command == QLatin1String("help")) {
        std::cout << kUsage;
        return 0;
    }
    static const QSet<QString> commands = {"init", "check", "add-user", "demo", "configure"};
    if (!commands.contains(a.command)) return fail(QStringLiteral("unknown command %1\n%2").arg(a.command, QLatin1String(kUsage)));
    const db::ConnectionInfo info = databaseOf(a, error);
    if (!error.isEmpty()) return fail(error);

    if (a.command == QLatin1String("configure")) {
        if (info.engine == db::Engine::SQLite) {
            platform::setSetting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
            platform::setSetting(QStringLiteral("Login/Path"), info.path);
        } else {
            platform::setSetting(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
            platform::setSetting(QStringLiteral("Login/Host"), info.host);
            platform::setSetting(QStringLiteral("Login/Port"), info.port);
            platform::setSetting(QStringLiteral("Login/Database"), info.database);
            platform::setSetting(QStringLiteral("Login/User"), info.user);
        }
        std::cout << "this workstation logs in to " << info.describe().toStdString() << "\n";
        return 0;
    }

    int items = 0, locations = 0;
    if (!positiveNumber(a, QStringLiteral("--items"), items, error) || !positiveNumber(a, QStringLiteral("--locations"), locations, error))
        return fail(error);
    if (a.command == QLatin1String("add-user")) {
        if (a.positional.size() != 1) return fail(QStringLiteral("add-user takes one user ID"));
        if (a.positional.first().trimmed().isEmpty() || a.positional.first().size() > 20)
            return fail(QStringLiteral("a user ID has 1 to 20 characters"));
        if (!a.options.contains(QStringLiteral("--name"))) return fail(QStringLiteral("add-user needs --name"));
    }

    if (a.command == QLatin1String("demo")) {
        const QString problem = server::demoOptionsProblem(server::DemoOptions{items, locations, {}});
        if (!problem.isEmpty()) return fail(problem);
    }

    db::Connection c(info);
    c.open();
    if (a.command == QLatin1String("check")) {
        db::SchemaRunner runner(c);
        const int v = runner.version();
        std::cout << "schema version " << v << " (this program: " << server::schemaVersion() << ")\n";
        return v == server::schemaVersion() ? 0 : 1;
    }
    const int applied = server::ensureSchema(c);
    ensureCipherKey();
    if (a.command == QLatin1String("init")) {
        server::updateStatistics(c);
        std::cout << "schema version " << server::schemaVersion() << " (" << applied << " scripts applied)\n";
        return 0;
    }
    if (a.command == QLatin1String("add-user")) {
        const QString password = readPassword(QStringLiteral("Password for %1: ").arg(a.positional.first()));
        if (password.isEmpty()) return fail(QStringLiteral("an empty password is not accepted"));
        db::Transaction t(c);
        addUser(c, a.positional.first().trimmed().toUpper(), a.options.value(QStringLiteral("--name")),
                a.options.value(QStringLiteral("--last-name")), a.options.value(QStringLiteral("--department")),
                a.flags.contains(QStringLiteral("--admin")), password);
        if (a.flags.contains(QStringLiteral("--admin"))) grantAllRights(c, a.positional.first().trimmed().toUpper());
        t.commit();
        std::cout << "user " << a.positional.first().trimmed().toUpper().toStdString() << " added\n";
        return 0;
    }
    // demo
    const QString password = readPassword(QStringLiteral("Password for the administrator ADMIN: "));
    if (password.isEmpty()) return fail(QStringLiteral("an empty password is not accepted"));
    db::Transaction t(c);
    server::loadDemoData(c, server::DemoOptions{items, locations, {}});
    addUser(c, QStringLiteral("ADMIN"), QStringLiteral("System"), QStringLiteral("Administrator"), QStringLiteral("4"), true, password);
    grantAllRights(c, QStringLiteral("ADMIN"));
    t.commit();
    std::cout << "demo hospital loaded into " << info.describe().toStdString() << "; log in as ADMIN\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Inventory"));
    QCoreApplication::setOrganizationName(QStringLiteral("Inventory"));
    Args a;
    QString error;
    if (!parse(app.arguments(), a, error)) return fail(error + QStringLiteral("\n") + QLatin1String(kUsage));
    try {
        return run(a);
    } catch (const AppError& e) {
        return fail(e.description());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
