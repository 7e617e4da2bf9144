// inventory-admin: creates and checks databases, adds users, loads the demo hospital, and sets up
// the workstations that log in to them.
#include "AppError.h"
#include "Settings.h"
#include "db/Connection.h"
#include "login/AccessCode.h"
#include "login/clsCurrentUser.h"
#include "login/modEncryption.h"
#include "server/DemoData.h"
#include "server/Schema.h"
#include "server/procs/admin/AdminProcs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

// Printed to standard output when help is asked for, and to standard error after a short message
// when no command is given.
const char* kUsage =
    "Usage: inventory-admin COMMAND [options]\n"
    "\n"
    "Commands:\n"
    "  init                       Create the database or bring its schema up to date.\n"
    "  check                      Report the database's schema version.\n"
    "  add-user ID --name NAME [--last-name NAME] [--department CODE] [--admin]\n"
    "                             Add a user; the password is read from the terminal or standard input.\n"
    "  demo [--items N] [--locations N]\n"
    "                             Fill a new database with a sample hospital, the administrator ADMIN and\n"
    "                             the supervisor SUPERVISOR, whose one password is read from the terminal\n"
    "                             or standard input.\n"
    "  configure [database] [--cipher-key-from FILE|-] [--access-code]\n"
    "                             Make the database below the one this workstation logs in to, take\n"
    "                             the password key that show-key printed on another workstation, and set\n"
    "                             the access code, read from the terminal or standard input.\n"
    "  show-key                   Print this workstation's password key, for configure --cipher-key-from.\n"
    "  help, --help, -h           Print this text.\n"
    "\n"
    "Database (default: the one this workstation logs in to):\n"
    "  --sqlite PATH              The embedded database file.\n"
    "  --pg-host HOST --pg-port PORT --pg-db NAME --pg-user USER\n"
    "                             A PostgreSQL database (its password from libpq's password file).\n";

// The exit status tells a script what went wrong: 2 for a mistake in the command line, 1 for a
// command that was understood but failed, 0 for success.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

// The maintenance database's session lock under which a missing database is made, so that two
// administrators making it at once do not both try.
constexpr qint64 kCreateDatabaseLockKey = 0x496E764372650001;   // "InvCre" 1

// The command line after parse(): options maps each option that takes a value to that value, so a
// repeated option keeps the last one, while flags holds those given without a value. Nothing here
// is checked against the command yet; misuse() does that.
struct Args {
    QString command;
    QStringList positional;
    QMap<QString, QString> options;
    QSet<QString> flags;
    bool help = false;
};

// Serves both as the options that every command except show-key accepts and as the test in
// givesDatabase() for a database named on the command line.
const QStringList kDatabaseOptions = {"--sqlite", "--pg-host", "--pg-port", "--pg-db", "--pg-user"};

// The options each command takes besides the database ones.
const QMap<QString, QStringList>& commandOptions()
{
    // The keys are also the list of known commands: run() refuses a command that is not here. A
    // new option has to be added here and to one of the two sets in parse(), or it is refused.
    static const QMap<QString, QStringList> m = {
        {"init", {}},
        {"check", {}},
        {"add-user", {"--name", "--last-name", "--department", "--admin"}},
        {"demo", {"--items", "--locations"}},
        {"configure", {"--cipher-key-from", "--access-code"}},
        {"show-key", {}},
    };
    return m;
}

// For mistakes in the command line. Returns the exit status, so a caller can report and leave in
// one statement.
int usage(const QString& message)
{
    std::cerr << "inventory-admin: " << message.toStdString() << "\n"
              << "Run inventory-admin --help for the commands and their options.\n";
    return kUsageError;
}

// For a command that was understood but could not be carried out; returns the exit status like
// usage().
int fail(const QString& message)
{
    std::cerr << "inventory-admin: " << message.toStdString() << "\n";
    return kFailure;
}

// Results go to standard output and errors to standard error, so the two can be redirected
// separately.
void say(const QString& text)
{
    std::cout << text.toStdString() << "\n";
}

// Sorts the words into command, positional words, options and flags. The first word that is not an
// option becomes the command, so options may stand before it: "--sqlite a.db init" gives the
// command init and the option --sqlite with a.db.
bool parse(const QStringList& argv, Args& a, QString& error)
{
    static const QSet<QString> withValue = {"--sqlite", "--pg-host", "--pg-port", "--pg-db", "--pg-user", "--name",
                                            "--last-name", "--department", "--items", "--locations", "--cipher-key-from"};
    static const QSet<QString> bare = {"--admin", "--access-code"};
    // Starts at 1 because word 0 is the program's own name.
    for (int i = 1; i < argv.size(); ++i) {
        const QString s = argv.at(i);
        if (s == QLatin1String("--help") || s == QLatin1String("-h")) {
            // Parsing goes on after a help request, so an unknown option later in the line is
            // still an error.
            a.help = true;
        } else if (s.startsWith(QLatin1String("--"))) {
            if (withValue.contains(s)) {
                if (i + 1 >= argv.size()) { error = QStringLiteral("Option %1 needs a value.").arg(s); return false; }
                // Moving i on consumes the value, whatever it looks like; otherwise the loop would
                // read it again as a command or positional word.
                a.options[s] = argv.at(++i);
            } else if (bare.contains(s)) {
                a.flags.insert(s);
            } else {
                error = QStringLiteral("Unknown option %1.").arg(s);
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

// Refuses what a command does not take: a stray word would otherwise be ignored while the
// command goes on to change the workstation's own database.
QString misuse(const Args& a)
{
    // Only the upper limit is checked here; run() refuses add-user without an ID. For "init
    // stock.db" wanted is 0 and the list holds one word, so the word at index 0, stock.db, is
    // named as the stray one.
    const int wanted = a.command == QLatin1String("add-user") ? 1 : 0;
    if (a.positional.size() > wanted) {
        const QString stray = a.positional.at(wanted);
        if (a.command == QLatin1String("add-user"))
            return QStringLiteral("add-user takes one user ID; %1 is one too many.").arg(stray);
        return QStringLiteral("%1 takes no argument %2 (a database file is given with --sqlite PATH).").arg(a.command, stray);
    }
    // show-key reads only this workstation's settings, so it is the one command that does not take
    // the database options.
    const QStringList allowed = commandOptions().value(a.command) + (a.command == QLatin1String("show-key") ? QStringList() : kDatabaseOptions);
    for (auto it = a.options.cbegin(); it != a.options.cend(); ++it)
        if (!allowed.contains(it.key())) return QStringLiteral("%1 does not take %2.").arg(a.command, it.key());
    for (const QString& f : a.flags)
        if (!allowed.contains(f)) return QStringLiteral("%1 does not take %2.").arg(a.command, f);
    // A single --pg- option is enough to mean PostgreSQL, since databaseOf() fills in the others;
    // together with --sqlite the choice would be ambiguous.
    bool pg = false;
    for (const QString& o : kDatabaseOptions)
        if (o.startsWith(QLatin1String("--pg-")) && a.options.contains(o)) pg = true;
    if (pg && a.options.contains(QStringLiteral("--sqlite")))
        return QStringLiteral("--sqlite and the --pg- options name two different databases: give one of them.");
    return {};
}

// True when at least one database option was given; otherwise the workstation's configured
// database is meant.
bool givesDatabase(const Args& a)
{
    for (const QString& o : kDatabaseOptions)
        if (a.options.contains(o)) return true;
    return false;
}

// An absent option leaves out untouched and counts as correct, so the 0 that run() starts with
// means "not given". An explicit 0 is refused, which keeps the two cases apart.
bool positiveNumber(const Args& a, const QString& option, int& out, QString& error)
{
    if (!a.options.contains(option)) return true;
    bool ok = false;
    out = a.options.value(option).toInt(&ok);
    if (!ok || out <= 0) { error = QStringLiteral("%1 takes a whole number above 0.").arg(option); return false; }
    return true;
}

// Works out which database is meant: the configured one without database options, the file given
// with --sqlite, or a PostgreSQL server. "--pg-host db1" alone gives port 5432, database inventory
// and an empty user. A wrong port or name is reported through error, which the caller has to check
// before using the result.
db::ConnectionInfo databaseOf(const Args& a, QString& error)
{
    db::ConnectionInfo info;
    if (!givesDatabase(a)) {
        info = clsCurrentUser::configuredDatabase();
    } else if (a.options.contains(QStringLiteral("--sqlite"))) {
        info = db::ConnectionInfo();
        info.engine = db::Engine::SQLite;
        info.path = a.options.value(QStringLiteral("--sqlite"));
    } else {
        info = db::ConnectionInfo();
        info.engine = db::Engine::PostgreSQL;
        info.host = a.options.value(QStringLiteral("--pg-host"), QStringLiteral("localhost"));
        bool ok = true;
        info.port = a.options.value(QStringLiteral("--pg-port"), QStringLiteral("5432")).toInt(&ok);
        // toInt() accepts 70000 as a number, so the range is tested as well; 0 and negative ports
        // are refused too.
        if (!ok || info.port <= 0 || info.port > 65535) error = QStringLiteral("--pg-port takes a port number.");
        info.database = a.options.value(QStringLiteral("--pg-db"), QStringLiteral("inventory"));
        info.user = a.options.value(QStringLiteral("--pg-user"));
        // The name may later be written into a CREATE DATABASE statement. "stock_2" passes, while
        // "2stock" and "stock-2" are refused. The test is skipped when the port was already wrong,
        // so the first message stays.
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (error.isEmpty() && !plainName.match(info.database).hasMatch())
            error = QStringLiteral("--pg-db takes a name of letters, digits and underscores, not starting with a digit.");
    }
    // The settings keep the whole path: the program does not start in the folder the tool ran in.
    if (info.engine == db::Engine::SQLite && !info.path.isEmpty()) info.path = QFileInfo(info.path).absoluteFilePath();
    return info;
}

// Used in messages only; an empty host is shown as localhost.
QString serverAddress(const db::ConnectionInfo& info)
{
    return QStringLiteral("%1:%2").arg(info.host.isEmpty() ? QStringLiteral("localhost") : info.host).arg(info.port);
}

// Reads one line from standard input. The prompt appears only on a terminal and goes to standard
// error, so piped input gets no prompt and redirected output stays free of it. At the end of the
// input the result is empty, which the callers that read new secrets refuse.
QString readLine(const QString& prompt, bool hidden)
{
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::cerr << prompt.toStdString() << std::flush;
        if (hidden) {
            // The terminal's settings are saved before echo is switched off and put back after the
            // read; without that the shell would go on hiding what is typed once the tool ends.
            tcgetattr(STDIN_FILENO, &old);
            termios quiet = old;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty && hidden) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // With echo off the user's Enter is not shown either, so the line break is written here.
        std::cerr << "\n";
    }
    // getline() removes only the line feed; input with Windows line ends would otherwise leave a
    // carriage return at the end of the password or code.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

// A new access code, read like a new password; kept as a salted digest only.
QString readNewAccessCode(QString& error)
{
    // An empty result always comes with a text in error, so the caller needs to test only the
    // result.
    const QString code = readLine(QStringLiteral("Access code: "), true);
    if (code.isEmpty()) {
        error = QStringLiteral("An empty access code is not accepted.");
        return {};
    }
    if (code.size() < accessCode::kMinimumLength) {
        error = QStringLiteral("An access code needs at least %1 characters.").arg(accessCode::kMinimumLength);
        return {};
    }
    // The second reading is for a terminal only. Piped input supplies the code once, and a second
    // read would take the next line or find the end of the input.
    if (isatty(STDIN_FILENO) && readLine(QStringLiteral("The same access code again: "), true) != code) {
        error = QStringLiteral("The two access codes differ; nothing was changed.");
        return {};
    }
    return code;
}

// A new password: on a terminal it is typed twice, as nothing shows what was typed.
QString readNewPassword(const QString& prompt, QString& error)
{
    // Follows the same contract as readNewAccessCode(): an empty result means refusal, with the
    // reason in error. No minimum length is applied here.
    const QString password = readLine(prompt, true);
    if (password.isEmpty()) {
        error = QStringLiteral("An empty password is not accepted.");
        return {};
    }
    if (isatty(STDIN_FILENO) && readLine(QStringLiteral("The same password again: "), true) != password) {
        error = QStringLiteral("The two passwords differ; nothing was changed.");
        return {};
    }
    return password;
}

// A key counts as present only when both parts are usable: a text that is not empty and a start
// from 16 to 255. readKeyFile() accepts the same range, so a key taken over from a file passes
// this test later.
bool keyConfigured()
{
    const int start = modEncryption::configuredStart();
    return !modEncryption::configuredKey().isEmpty() && start >= 16 && start <= 255;
}

// Shared by the commands that have to stop without a key and by init and configure, which only
// mention it.
QString noKeyAdvice()
{
    return QStringLiteral("This workstation has no password key. On a workstation where the login works, run inventory-admin show-key "
                          "and give what it prints to inventory-admin configure --cipher-key-from FILE (or - for standard input) here.");
}

// Needs the password table, so it can be asked only after the schema is in place.
bool hasUsers(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain")).toInt() > 0;
}

// The password key enciphers every stored password: a database with users has one already, kept
// by the workstations that log in to it, and a new key would lock them all out. So a key is made
// only for a database without users; otherwise it has to be carried over.
bool ensureCipherKey(db::Connection& c, QString& error)
{
    // An existing key is left alone, which makes the call harmless to repeat.
    if (keyConfigured()) return true;
    if (hasUsers(c)) {
        error = noKeyAdvice();
        return false;
    }
    QString key;
    // The operating system's random source is used because the result is a secret; the loop makes
    // 24 letters from A to Z.
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < 24; ++i) key += QChar(char('A' + rng->bounded(26)));
    platform::setSetting(QStringLiteral("Login/CipherKey"), key);
    // bounded(200) gives 0 to 199, so the start lies between 16 and 215, inside the range that
    // keyConfigured() accepts.
    platform::setSetting(QStringLiteral("Login/CipherStart"), 16 + int(rng->bounded(200)));
    return true;
}

// Reads what show-key printed: the lines CipherKey=... and CipherStart=...
bool readKeyFile(const QString& source, QString& key, int& start, QString& error)
{
    QString text;
    // "-" reads standard input to its end, so nothing is left there for a later prompt; run()
    // therefore refuses it together with --access-code.
    if (source == QLatin1String("-")) {
        QTextStream in(stdin);
        text = in.readAll();
    } else {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Cannot read the key file %1: %2.").arg(source, f.errorString());
            return false;
        }
        text = QString::fromUtf8(f.readAll());
    }
    // 0 marks a start not found. A value that is not a number also becomes 0, and both fall below
    // 16 in the check after the loop.
    start = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Split at the first equals sign only, so further ones stay in the value. "CipherStart =
        // 20" gives the name CipherStart and the value 20, as both sides are trimmed. Lines
        // without the sign or with another name are ignored.
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq < 0) continue;
        const QString name = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("CipherKey")) key = value;
        else if (name == QLatin1String("CipherStart")) start = value.toInt();
    }
    if (key.isEmpty() || start < 16 || start > 255) {
        error = QStringLiteral("%1 holds no password key: it takes the two lines CipherKey=... and CipherStart=... that "
                               "inventory-admin show-key prints.")
                    .arg(source == QLatin1String("-") ? QStringLiteral("The standard input") : source);
        return false;
    }
    return true;
}

// Adds one user with an enciphered password. The key must be set up before the call, and the
// caller owns the transaction, so that the user and any rights granted are stored together.
void addUser(db::Connection& c, const QString& id, const QString& first, const QString& last, const QString& department,
             bool admin, const QString& password)
{
    // Compared without regard to case, so "ann" is refused when ANN exists. The exception leaves
    // the caller's transaction uncommitted.
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain WHERE UPPER(EmployeeId) = UPPER(:id)"), {{"id", id}}).toInt() > 0)
        throw AppError(1, QStringLiteral("add-user"), QStringLiteral("User %1 exists already.").arg(id));
    const QString cipher = modEncryption::CipherText(QStringLiteral("E"), modEncryption::configuredKey(), password);
    // An administrator gets the right codes A and S, other users two empty ones. The values are
    // bound, so quotes in a name need no special handling.
    c.exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, Password, departmentid, Right_Code1, Right_Code2, LastName, FirstName) "
                          "VALUES (:id, :pw, :dept, :r1, :r2, :last, :first)"),
           {{"id", id}, {"pw", cipher}, {"dept", department}, {"r1", admin ? "A" : ""}, {"r2", admin ? "S" : ""},
            {"last", last}, {"first", first}});
}

// ---------------------------------------------------------------- opening the database

// What a command does with its database: init and demo make a missing one and bring an older one
// up to date, add-user writes into an existing one, check only reads.
enum class Use { Create, Write, Read };

// Opens the database. A missing one is made only for Create; an embedded database that is there
// is opened only when its four files are (the main one not empty), without making any file, and
// for Create only once it is known to take the schema (schemaRefusal). Otherwise the text says
// what is wrong and nothing is created or written.
std::unique_ptr<db::Connection> openDatabase(const db::ConnectionInfo& info, Use use, QString& error)
{
    // An embedded database can be examined as files before the engine touches it; a server
    // database, handled further down, has to be asked.
    if (info.engine == db::Engine::SQLite) {
        const QFileInfo file(info.path);
        if (!file.exists()) {
            if (use != Use::Create) {
                error = QStringLiteral("The database %1 does not exist: inventory-admin init creates it.").arg(info.path);
                return nullptr;
            }
            // Only the file itself is created, never its folder, so a mistyped path is reported
            // instead of leading to a new directory.
            if (!file.absoluteDir().exists()) {
                error = QStringLiteral("Cannot create the database %1: the folder %2 does not exist.").arg(info.path, file.absolutePath());
                return nullptr;
            }
            // The other files of a database whose main file is gone: a new one would only half fit them.
            for (const QString& f : db::sqliteFiles(info))
                if (QFileInfo::exists(f)) {
                    error = QStringLiteral("The database file %1 is there without %2: move it away (or put back %2) first. Nothing was changed.")
                                .arg(f, info.path);
                    return nullptr;
                }
            auto c = std::make_unique<db::Connection>(info);
            c->open(db::OpenMode::Create);
            return c;
        }
        // Checked before the engine opens anything, so that each problem gets a message naming the
        // file concerned.
        if (const db::FileProblem p = db::sqliteFileProblem(info)) {
            if (p.kind == db::FileProblem::Kind::Empty)
                error = QStringLiteral("The database file %1 is empty: it is not an inventory database. Nothing was changed.").arg(p.file);
            else if (p.kind == db::FileProblem::Kind::NotADatabase)
                error = QStringLiteral("The file %1 is not an inventory database. Nothing was changed.").arg(p.file);
            else
                error = QStringLiteral("The database file %1 is missing beside %2. Nothing was changed.").arg(p.file, info.path);
            return nullptr;
        }
        // Looked at read-only first: a file refused here is left exactly as it was.
        auto c = std::make_unique<db::Connection>(info);
        try {
            c->open(db::OpenMode::ReadOnly);
            // Only a command that may change the schema needs this answer; the others test the
            // schema after opening.
            if (use == Use::Create) error = server::schemaRefusal(*c);
        } catch (const DbError& e) {
            // The low byte of an SQLite result code is its primary code, the rest adds detail.
            // 267, a more detailed corruption code, is 256 + 11, so the mask gives 11 and the file
            // is reported as damaged.
            const int rc = e.code().toInt() & 0xff;
            const QString what = rc == 26 ? QStringLiteral("The file %1 is not an inventory database")   // SQLITE_NOTADB
                : rc == 11 ? QStringLiteral("The database file %1 is damaged")                           // SQLITE_CORRUPT
                           : QStringLiteral("The database %1 cannot be opened");
            error = QStringLiteral("%1; nothing was changed.\n  %2").arg(what.arg(e.file().isEmpty() ? info.path : e.file()), e.detail().simplified());
        }
        // A failed opening and a refused schema both arrive here with error set, so one test
        // covers them.
        if (!error.isEmpty()) return nullptr;
        // check and whatIsThere() keep the read-only connection. The other uses close it and open
        // the file again for writing, still without creating it.
        if (use == Use::Read) return c;
        c->close();
        c->open(db::OpenMode::Existing);
        return c;
    }

    // Create also opens in Existing mode here, because a missing server database is made by a
    // separate statement and not by opening it.
    const db::OpenMode mode = use == Use::Read ? db::OpenMode::ReadOnly : db::OpenMode::Existing;
    auto c = std::make_unique<db::Connection>(info);
    try {
        c->open(mode);
        return c;
    } catch (const DbError& openError) {
        // Whether the database is there is asked of the server's maintenance database: the
        // driver's text for a missing one is not the same in every language.
        db::ConnectionInfo maintenance = info;
        // PostgreSQL needs some database to connect to before it can answer questions; postgres is
        // the usual one for this. Host, port and user stay those of the request.
        maintenance.database = QStringLiteral("postgres");
        db::Connection m(maintenance);
        try {
            m.open();
        } catch (const DbError&) {
            // When the maintenance database cannot be opened either, the text shown is that of the
            // first failure, which concerns the database the user asked for.
            error = QStringLiteral("Cannot reach the database server at %1.\n  %2").arg(serverAddress(info), openError.detail().simplified());
            return nullptr;
        }
        // The lock is taken before looking, not just before creating. A second administrator waits
        // here until the first has finished, then finds the database and goes on to open it. It
        // belongs to the session, so closing m releases it.
        m.value(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{QStringLiteral("k"), kCreateDatabaseLockKey}});
        const bool exists = m.value(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), info.database}}).toInt() > 0;
        if (exists) {
            m.close();
            // If this fails again the exception is not caught here and travels up to main(), which
            // prints the server's words.
            c->open(mode);   // made meanwhile by another administrator; else the first failure again
            return c;
        }
        if (use != Use::Create) {
            error = QStringLiteral("The database %1 does not exist on the server at %2: inventory-admin init creates it.")
                        .arg(info.database, serverAddress(info));
            return nullptr;
        }
        // Either the right to create databases or superuser status is enough. Asking first allows
        // advice on what to do instead of a bare refusal from the server.
        const auto role = m.row(QStringLiteral("SELECT current_user AS name, (rolcreatedb OR rolsuper) AS may FROM pg_roles WHERE rolname = current_user"));
        if (!role || !db::toFlag(role->value(QStringLiteral("may")))) {
            const QString user = role ? role->text(QStringLiteral("name")) : info.user;
            error = QStringLiteral("The database %1 does not exist and user %2 may not create it: run createdb %1 as a user who may.")
                        .arg(info.database, user);
            return nullptr;
        }
        // An identifier cannot be a bound value, so the name is placed in the text. PostgreSQL
        // refuses CREATE DATABASE inside a transaction block, so none is opened around this
        // statement.
        m.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(db::checkedIdentifier(info.database)));
        // The database exists by now, so the lock can go before the new database is opened.
        m.close();
        say(QStringLiteral("Database %1 created on the server at %2.").arg(info.database, serverAddress(info)));
        c->open(mode);
        return c;
    }
}

// What a configured database turned out to be, tried at once: a misspelt name, host or port is
// said now, not at the first login.
QString whatIsThere(const db::ConnectionInfo& info)
{
    QString error;
    // Opened for reading, so trying out a configuration never creates or changes a database. The
    // result is a sentence for the user in each case, good or bad.
    const std::unique_ptr<db::Connection> c = openDatabase(info, Use::Read, error);
    if (!c) return error;
    const QString problem = server::schemaProblem(*c);
    if (!problem.isEmpty()) return problem;
    return QStringLiteral("The database was reached and is ready for the program (schema version %1).").arg(server::schemaVersion());
}

// ---------------------------------------------------------------- commands

int configure(const Args& a, const db::ConnectionInfo& info)
{
    // The key file and the access code are read and checked before the first setting is written,
    // so a mistake in either leaves the workstation as it was.
    const QString keySource = a.options.value(QStringLiteral("--cipher-key-from"));
    const bool accessCode = a.flags.contains(QStringLiteral("--access-code"));
    QString key, error;
    int start = 0;
    if (!keySource.isEmpty() && !readKeyFile(keySource, key, start, error)) return fail(error);
    QString code;
    if (accessCode) {
        code = readNewAccessCode(error);
        if (code.isEmpty()) return fail(error);
    }
    // Only the folder has to exist. The file may still be missing, since a workstation can be
    // configured before init creates the database.
    if (givesDatabase(a) && info.engine == db::Engine::SQLite && !QFileInfo(info.path).absoluteDir().exists())
        return fail(QStringLiteral("The folder %1 of the database %2 does not exist.").arg(QFileInfo(info.path).absolutePath(), info.path));

    if (givesDatabase(a)) {
        if (info.engine == db::Engine::SQLite) {
            // Only the settings of the chosen engine are written; those of the other engine keep
            // their values, and Login/Engine decides between them.
            platform::setSetting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
            platform::setSetting(QStringLiteral("Login/Path"), info.path);
        } else {
            platform::setSetting(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
            platform::setSetting(QStringLiteral("Login/Host"), info.host);
            platform::setSetting(QStringLiteral("Login/Port"), info.port);
            platform::setSetting(QStringLiteral("Login/Database"), info.database);
            platform::setSetting(QStringLiteral("Login/User"), info.user);
        }
        say(QStringLiteral("This workstation logs in to %1.").arg(info.describe()));
        // What is found is only reported. The settings stay and the exit status remains 0 even
        // when the database cannot be used yet.
        say(whatIsThere(info));
    }
    if (!keySource.isEmpty()) {
        platform::setSetting(QStringLiteral("Login/CipherKey"), key);
        platform::setSetting(QStringLiteral("Login/CipherStart"), start);
        say(QStringLiteral("The password key is set up on this workstation."));
    } else if (!keyConfigured()) {
        // Advice, not a failure: the key may follow in a later run, or init makes one when the
        // database has no users.
        say(noKeyAdvice());
    }
    if (accessCode) {
        // Only the digest is stored, so the code cannot be read back from the settings.
        platform::SaveSetting(QStringLiteral("AccessCodeHash"), accessCode::digestOf(code));
        say(QStringLiteral("The access code is set on this workstation."));
    }
    return 0;
}

// Prints the two lines that readKeyFile() expects and nothing else, so the output can be
// redirected to a file or piped into configure on another workstation.
int showKey()
{
    if (!keyConfigured()) return fail(QStringLiteral("This workstation has no password key to show."));
    std::cout << "CipherKey=" << modEncryption::configuredKey().toStdString() << "\n"
              << "CipherStart=" << modEncryption::configuredStart() << "\n";
    return 0;
}

// Carries out the command and returns the exit status. Everything that can be judged from the
// command line alone is checked before a database is opened, because opening one for init or demo
// may create it.
int run(const Args& a)
{
    if (a.help || a.command == QLatin1String("help")) {
        std::cout << kUsage;
        return 0;
    }
    if (a.command.isEmpty()) {
        std::cerr << "inventory-admin: No command given.\n\n" << kUsage;
        return kUsageError;
    }
    // Must come before misuse(), which looks up the allowed options by command and would blame the
    // options of an unknown one.
    if (!commandOptions().contains(a.command)) return usage(QStringLiteral("Unknown command %1.").arg(a.command));
    QString error = misuse(a);
    if (!error.isEmpty()) return usage(error);
    // Handled before the database is worked out, as it needs none and should answer even when the
    // database settings are faulty.
    if (a.command == QLatin1String("show-key")) return showKey();
    if (a.command == QLatin1String("configure") && !givesDatabase(a) && !a.options.contains(QStringLiteral("--cipher-key-from")) &&
        !a.flags.contains(QStringLiteral("--access-code")))
        return usage(QStringLiteral("configure takes a database (--sqlite or the --pg- options), --cipher-key-from, --access-code, "
                                    "or several of them."));
    if (a.command == QLatin1String("configure") && a.options.value(QStringLiteral("--cipher-key-from")) == QLatin1String("-") &&
        a.flags.contains(QStringLiteral("--access-code")))
        return usage(QStringLiteral("--cipher-key-from - and --access-code both read the standard input: give them in two runs."));
    const db::ConnectionInfo info = databaseOf(a, error);
    if (!error.isEmpty()) return usage(error);
    // configure is left out because it is the way to repair faulty settings; stopping it here
    // would make them impossible to correct with this tool. A database given on the command line
    // does not depend on them either.
    if (!givesDatabase(a) && a.command != QLatin1String("configure")) {
        const QString problem = clsCurrentUser::configuredDatabaseProblem();
        if (!problem.isEmpty()) return fail(problem);
    }

    if (a.command == QLatin1String("configure")) return configure(a, info);

    int items = 0, locations = 0;
    // Both stay 0 when not given, and are passed on like that in the demo options.
    if (!positiveNumber(a, QStringLiteral("--items"), items, error) || !positiveNumber(a, QStringLiteral("--locations"), locations, error))
        return usage(error);
    if (a.command == QLatin1String("add-user")) {
        if (a.positional.size() != 1) return usage(QStringLiteral("add-user takes one user ID."));
        // The length is taken without surrounding blanks, matching the trimmed ID that is stored
        // later.
        if (a.positional.first().trimmed().isEmpty() || a.positional.first().trimmed().size() > 20)
            return usage(QStringLiteral("A user ID has 1 to 20 characters."));
        if (!a.options.contains(QStringLiteral("--name"))) return usage(QStringLiteral("add-user needs --name."));
    }
    if (a.command == QLatin1String("demo")) {
        // Asked before the database is opened, so a refused number does not leave a new, empty
        // database behind.
        const QString problem = server::demoOptionsProblem(server::DemoOptions{items, locations, {}});
        if (!problem.isEmpty()) return usage(problem);
    }

    const bool creates = a.command == QLatin1String("init") || a.command == QLatin1String("demo");
    // init and demo may create, check only reads, and what remains here is add-user, which writes
    // to an existing database.
    const Use use = creates ? Use::Create : a.command == QLatin1String("check") ? Use::Read : Use::Write;
    std::unique_ptr<db::Connection> c = openDatabase(info, use, error);
    if (!c) return fail(error);

    if (a.command == QLatin1String("check")) {
        // A version of 0 may mean a foreign database, so it is examined before a version line is
        // printed for it.
        const int v = db::SchemaRunner(*c).version();
        if (v == 0) {
            const QString problem = server::schemaProblem(*c);   // no version: not one of ours
            if (!problem.isEmpty()) return fail(problem);
        }
        say(QStringLiteral("Schema version %1 (this program: %2).").arg(v).arg(server::schemaVersion()));
        // The version is printed first and the problem after it. Any problem gives exit status 1,
        // so a script can rely on the status alone.
        const QString problem = server::schemaProblem(*c);
        if (!problem.isEmpty()) return fail(problem);
        return 0;
    }
    if (creates) {
        // Creates the schema or brings it up to date, and returns how many scripts that took; 0
        // means it was current already.
        const int applied = server::ensureSchema(*c);
        if (a.command == QLatin1String("init")) {
            server::updateStatistics(*c);
            say(QStringLiteral("Schema version %1 (%2 scripts applied).").arg(server::schemaVersion()).arg(applied));
            // Here a missing key is not a failure, since the schema is what init was asked for.
            // With users present it only advises; without users ensureCipherKey() makes a new key.
            if (!keyConfigured()) {
                if (hasUsers(*c)) say(noKeyAdvice());
                else ensureCipherKey(*c, error);
            }
            return 0;
        }
    } else {
        // add-user does not upgrade a schema; a database that is not in order is refused with the
        // reason.
        const QString problem = server::schemaProblem(*c);
        if (!problem.isEmpty()) return fail(problem);
    }
    // The key has to exist before a password is enciphered. Doing this before the prompt also
    // spares the user from typing a password that could not be stored.
    if (!ensureCipherKey(*c, error)) return fail(error);

    if (a.command == QLatin1String("add-user")) {
        // IDs are stored trimmed and in capitals, so " ann " becomes ANN.
        const QString id = a.positional.first().trimmed().toUpper();
        const QString password = readNewPassword(QStringLiteral("Password for %1: ").arg(id), error);
        if (password.isEmpty()) return fail(error);
        // Begun only after the password has been typed, so no transaction stays open while the
        // tool waits for the user.
        db::Transaction t(*c);
        addUser(*c, id, a.options.value(QStringLiteral("--name")), a.options.value(QStringLiteral("--last-name")),
                a.options.value(QStringLiteral("--department")), a.flags.contains(QStringLiteral("--admin")), password);
        // Inside the same transaction as the new user: if granting fails, no administrator without
        // rights is left behind.
        if (a.flags.contains(QStringLiteral("--admin"))) admin::grantAllRights(*c, id);
        t.commit();
        say(QStringLiteral("User %1 added.").arg(id));
        return 0;
    }
    // demo
    const QString password = readNewPassword(QStringLiteral("Password for the administrator ADMIN: "), error);
    if (password.isEmpty()) return fail(error);
    // The sample data and both users form one unit. If loading fails, or ADMIN exists already,
    // nothing is committed and demo can be run again on the same database.
    db::Transaction t(*c);
    server::loadDemoData(*c, server::DemoOptions{items, locations, {}});
    addUser(*c, QStringLiteral("ADMIN"), QStringLiteral("System"), QStringLiteral("Administrator"), QStringLiteral("4"), true, password);
    admin::grantAllRights(*c, QStringLiteral("ADMIN"));
    // The supervisor whose sign-in approves postings and corrections (department 00, rights A and S).
    addUser(*c, QStringLiteral("SUPERVISOR"), QStringLiteral("Store"), QStringLiteral("Supervisor"), QStringLiteral("00"), true, password);
    admin::grantAllRights(*c, QStringLiteral("SUPERVISOR"));
    t.commit();
    say(QStringLiteral("Demo hospital loaded into %1; log in as ADMIN. The supervisor's sign-in is SUPERVISOR, with the same password.")
            .arg(info.describe()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Qt derives the default place of its settings from these two names, so they are set before
    // any setting is read or written.
    QCoreApplication::setApplicationName(QStringLiteral("Inventory"));
    QCoreApplication::setOrganizationName(QStringLiteral("Inventory"));
    // The database layer logs what the engine said about every failure; the tool's own message
    // says it already (with the engine's words for the administrator), so those lines stay off
    // the terminal unless QT_LOGGING_RULES asks for them.
    QLoggingCategory::setFilterRules(QStringLiteral("inventory.db.warning=false"));
    Args a;
    QString error;
    // A line that cannot be parsed ends with the usage status 2; nothing has been opened or
    // changed by then.
    if (!parse(app.arguments(), a, error)) return usage(error);
    // The handlers go from the special to the general: DbError is caught before AppError, as it
    // carries the engine's own text as well. Each of them ends with status 1 instead of an abort.
    try {
        return run(a);
    } catch (const DbError& e) {
        // The administrator is told what the server said as well.
        return fail(e.engineText().isEmpty() ? e.description() : QStringLiteral("%1\n  %2").arg(e.description(), e.engineText().simplified()));
    } catch (const AppError& e) {
        return fail(e.description());
    } catch (const std::exception& e) {
        // what() is plain bytes, taken here to be in the system's encoding.
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
