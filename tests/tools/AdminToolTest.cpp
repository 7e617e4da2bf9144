/*
 * Runs the inventory-admin program as a separate process and checks its exit code, its two output
 * streams and what it leaves on disk or on the server. run() points the tool at a settings file
 * and a data folder inside the test's temporary folder. database() and newDatabase() give the
 * arguments that name a database, and infoOf() turns such arguments back into a connection for
 * looking inside. The exit codes are told apart throughout: 2 for a command line that cannot be
 * understood, 1 for a request refused, 0 for success.
 */
#include "Settings.h"
#include "db/Connection.h"
#include "login/clsCurrentUser.h"
#include "login/modEncryption.h"
#include "server/Schema.h"
#include "server/procs/mainwindow/EmployeeLists.h"
#include "support/FolderFiles.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// The throwaway server of the PostgreSQL run, from INVENTORY_TEST_PG.
db::ConnectionInfo pgServer(const QString& database)
{
    db::ConnectionInfo i;
    i.engine = db::Engine::PostgreSQL;
    i.host = QStringLiteral("127.0.0.1");
    i.user = QStringLiteral("postgres");
    i.database = database;
    // The host and user above stand when their part is missing. With no port given, the port stays
    // at whatever ConnectionInfo itself starts with.
    for (const QString& part : qEnvironmentVariable("INVENTORY_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) i.host = v;
        else if (k == QLatin1String("port")) i.port = v.toInt();
        else if (k == QLatin1String("user")) i.user = v;
    }
    return i;
}

using testsupport::contentsOf;
using testsupport::writeFile;

unsigned modeOf(const QString& file)
{
    struct stat st {};
    // A file that cannot be examined gives 0, which differs from the 0600 the tests expect, so a
    // missing file fails the check too. The mask 0777 keeps the permission bits and drops the file
    // type.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// GoogleTest makes a new fixture object for each test, so each starts with an empty temporary
// folder of its own, and the folder is removed together with the object.
class AdminToolTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_pgDatabases.isEmpty()) return;
        // This runs even when an ASSERT ended the test early, so the databases do not pile up on
        // the server. It connects to postgres because a session cannot drop the database it is in.
        // FORCE ends sessions still open, and IF EXISTS covers the names for which the tool was
        // meant to create nothing.
        db::Connection m(pgServer(QStringLiteral("postgres")));
        m.open();
        for (const QString& name : m_pgDatabases) m.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::checkedIdentifier(name)));
    }

    // Runs the tool as the workstation whose settings are in `settings`; standard input is
    // `input`, or the terminal `tty` when one is given.
    Result run(const QStringList& args, const QByteArray& input = QByteArray(), const QString& settings = QString(), const QString& tty = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable is set for the child alone; the test process keeps its own environment. The
        // file need not exist yet, and some tests check that it still does not exist afterwards.
        env.insert(QStringLiteral("INVENTORY_SETTINGS_FILE"), settings.isEmpty() ? settingsFile() : settings);
        // The workstation's default database would lie in the user's data folder: here, inside the test's folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data-home")));
        p.setProcessEnvironment(env);
        if (!tty.isEmpty()) p.setStandardInputFile(tty);
        p.start(QStringLiteral(INVENTORY_ADMIN_PATH), args);
        p.waitForStarted();
        if (tty.isEmpty()) {
            p.write(input);
            // Closing the channel gives the tool an end of file after the input, so a question
            // beyond the lines provided finds no answer instead of waiting for one.
            p.closeWriteChannel();
        }
        p.waitForFinished(180000);
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QStringList database() const { return {QStringLiteral("--sqlite"), dir.filePath(QStringLiteral("inventory.db"))}; }
    // A database of the engine under test that does not exist yet; dropped at the end on PostgreSQL.
    QStringList newDatabase(const QString& name)
    {
        // A SQLite file goes with the temporary folder and needs no entry in m_pgDatabases. On a
        // server the process number keeps test programs running side by side apart, and the name
        // keeps the databases of one program apart: process 4711 and "ward" give
        // inv_admin_4711_ward.
        if (!testsupport::usingPostgres()) return {QStringLiteral("--sqlite"), dir.filePath(name + QStringLiteral(".db"))};
        const QString pgName = QStringLiteral("inv_admin_%1_%2").arg(QCoreApplication::applicationPid()).arg(name);
        m_pgDatabases << pgName;
        const db::ConnectionInfo s = pgServer(pgName);
        // The order matters to the tests: the database name must stay last, because they read it
        // with last(), and a value must follow its flag directly, because they look for the entry
        // after it.
        return {QStringLiteral("--pg-host"), s.host, QStringLiteral("--pg-port"), QString::number(s.port), QStringLiteral("--pg-user"), s.user,
                QStringLiteral("--pg-db"), pgName};
    }
    db::ConnectionInfo infoOf(const QStringList& args) const
    {
        // Expects the layouts that database() and newDatabase() build: the path at index 1, or the
        // name after --pg-db. The host, port and user are read from the environment again, not
        // from the arguments.
        db::ConnectionInfo i;
        if (args.first() == QLatin1String("--sqlite")) {
            i.path = args.at(1);
            return i;
        }
        return pgServer(args.at(args.indexOf(QStringLiteral("--pg-db")) + 1));
    }
    QTemporaryDir dir;

private:
    QStringList m_pgDatabases;
};

TEST_F(AdminToolTest, HelpPrintsTheUsage)
{
    // Asking for help is no error, so the text belongs on standard output with exit code 0.
    // Finding show-key in it shows that the commands are listed as well as the first line.
    for (const char* arg : {"--help", "-h", "help"}) {
        SCOPED_TRACE(arg);
        const Result r = run({QLatin1String(arg)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: inventory-admin COMMAND"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("show-key")));
    }
    EXPECT_EQ(run({QStringLiteral("init"), QStringLiteral("--help")}).exitCode, 0);
}

TEST_F(AdminToolTest, BadInputIsRefusedWithAMessageAndNoChange)
{
    struct Case { QStringList args; const char* says; };
    // The numbers lie just outside what is accepted: 10 items where the demo starts at 50, and a
    // user ID of 21 characters where 20 is the longest. Cases that add database() name a usable
    // database, so the refusal has to come from the other words of the command.
    const Case cases[] = {
        {{}, "No command given."},
        {{QStringLiteral("frobnicate")}, "Unknown command frobnicate."},
        {{QStringLiteral("init"), QStringLiteral("--bogus")}, "Unknown option --bogus."},
        {{QStringLiteral("init"), QStringLiteral("--sqlite")}, "Option --sqlite needs a value."},
        // A stray word is refused, not ignored while the workstation's own database is changed.
        {{QStringLiteral("init"), QStringLiteral("x.db")}, "init takes no argument x.db"},
        {{QStringLiteral("check"), QStringLiteral("--name"), QStringLiteral("X")}, "check does not take --name."},
        {QStringList{QStringLiteral("init"), QStringLiteral("--pg-port"), QStringLiteral("5432")} + database(), "name two different databases"},
        {{QStringLiteral("init"), QStringLiteral("--pg-port"), QStringLiteral("http")}, "--pg-port takes a port number."},
        {{QStringLiteral("init"), QStringLiteral("--pg-db"), QStringLiteral("inv; DROP")}, "--pg-db takes a name of letters"},
        {{QStringLiteral("configure")}, "configure takes a database"},
        {QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("many")} + database(), "--items takes a whole number above 0."},
        {QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("10")} + database(), "The demo takes 50 to 1000000 items"},
        {QStringList{QStringLiteral("add-user")} + database(), "add-user takes one user ID."},
        {QStringList{QStringLiteral("add-user"), QStringLiteral("A"), QStringLiteral("B")} + database(), "B is one too many."},
        {QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE1")} + database(), "add-user needs --name."},
        {QStringList{QStringLiteral("add-user"), QString(21, QLatin1Char('A')), QStringLiteral("--name"), QStringLiteral("X")} + database(),
         "A user ID has 1 to 20 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // These are the three places where a command taken by mistake would leave something: the
    // database named, the default one under data-home, and the settings file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inventory.db"))));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data-home"))).exists());   // the workstation's own database
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(AdminToolTest, AMissingDatabaseIsNamedAndNothingIsCreated)
{
    const QString missing = dir.filePath(QStringLiteral("inventory.db"));
    const QString inMissingFolder = dir.filePath(QStringLiteral("no-such-folder/inventory.db"));
    struct Case { QStringList args; QString says; };
    // Two things can be missing. The file may be absent from a folder that exists, which check and
    // add-user do not make good, or the folder itself may be absent, which init and configure do
    // not create. For configure the test asks for the path in the message and no particular
    // wording.
    const Case cases[] = {
        {{QStringLiteral("check"), QStringLiteral("--sqlite"), missing},
         QStringLiteral("The database %1 does not exist: inventory-admin init creates it.").arg(missing)},
        {{QStringLiteral("add-user"), QStringLiteral("N1"), QStringLiteral("--name"), QStringLiteral("A"), QStringLiteral("--sqlite"), missing},
         QStringLiteral("The database %1 does not exist").arg(missing)},
        {{QStringLiteral("init"), QStringLiteral("--sqlite"), inMissingFolder},
         QStringLiteral("Cannot create the database %1: the folder %2 does not exist.").arg(inMissingFolder, QFileInfo(inMissingFolder).absolutePath())},
        {{QStringLiteral("configure"), QStringLiteral("--sqlite"), inMissingFolder}, inMissingFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = run(c.args, "pw\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    // The folder has to be entirely empty: no database, no companion file, no settings.ini from
    // the refused configure and no data-home.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A port no server listens on: bound by the system, then let go.
int closedPort()
{
    // sin_port is left at 0, which asks the system for a free port, and getsockname then tells
    // which one it chose. As listen() is not called, the socket takes no connections. A failure
    // gives 0, which the caller's ASSERT_GT catches.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        if (s >= 0) ::close(s);
        return 0;
    }
    ::close(s);
    return ntohs(a.sin_port);
}

// A server that is not there is said once, in the tool's words with the engine's beneath them; the
// database layer's log lines stay off the terminal.
TEST_F(AdminToolTest, AServerThatIsNotThereIsSaidInTheToolsOwnWordsAlone)
{
    const int port = closedPort();
    ASSERT_GT(port, 0);
    const QStringList server{QStringLiteral("--pg-host"), QStringLiteral("127.0.0.1"), QStringLiteral("--pg-port"), QString::number(port),
                             QStringLiteral("--pg-db"), QStringLiteral("inventory"), QStringLiteral("--pg-user"), QStringLiteral("nobody")};
    const QString says = QStringLiteral("Cannot reach the database server at 127.0.0.1:%1.").arg(port);
    for (const char* command : {"demo", "init", "check"}) {
        SCOPED_TRACE(command);
        const Result r = run(QStringList{QLatin1String(command)} + server, "secret1234\n");
        EXPECT_EQ(r.exitCode, 1);
        // startsWith pins the tool's own sentence to the very beginning, so no log line may come
        // before it. The count of exactly 1 below asks that the engine's text is passed on, but
        // not repeated.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("inventory-admin: ") + says + QLatin1Char('\n'))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("inventory.db:"))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QStringLiteral("Unable to connect")), 1) << r.err.toStdString();
    }
    // For configure an unreachable server is a finding and not a failure: exit code 0, the
    // sentence on standard output and nothing on standard error.
    const Result r = run(QStringList{QStringLiteral("configure")} + server);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(says)) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// Configure tries the database it is given and says what it found there: a name or port typed
// wrong shows at once, not at the first login.
TEST_F(AdminToolTest, ConfigureSaysWhatItFoundAtTheDatabase)
{
    // The folder exists and only the file is missing, so configure succeeds and mentions it. With
    // the folder missing too it exits with 1, as AMissingDatabaseIsNamedAndNothingIsCreated
    // checks.
    Result r = run(QStringList{QStringLiteral("configure")} + database());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("This workstation logs in to"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("does not exist"))) << r.out.toStdString();
    // The word must be absent here, or finding it after init would prove nothing about the
    // database having been looked at.
    EXPECT_FALSE(r.out.contains(QStringLiteral("ready"))) << r.out.toStdString();
    ASSERT_EQ(run(QStringList{QStringLiteral("init")} + database()).exitCode, 0);
    r = run(QStringList{QStringLiteral("configure")} + database());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("The database was reached and is ready for the program (schema version %1).").arg(server::schemaVersion())))
        << r.out.toStdString();
}

// One long course in which each step builds on what the earlier ones left, so the order counts:
// the users are counted before the demo adds its own, and the demo needs the schema in place but
// no hospital yet.
TEST_F(AdminToolTest, InitCheckAddUserAndDemo)
{
    Result r = run(QStringList{QStringLiteral("init")} + database());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Schema version %1 (%2 scripts applied).\n").arg(server::schemaVersion()).arg(server::schemaScripts().size()));
    r = run(QStringList{QStringLiteral("check")} + database());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A single arg() fills both places marked %1, so this asks that the version of the database
    // and that of the program are the same number.
    EXPECT_EQ(r.out, QStringLiteral("Schema version %1 (this program: %1).\n").arg(server::schemaVersion()));

    // The workstation got a cipher key; the password arrives on standard input.
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("nurse1"), QStringLiteral("--name"), QStringLiteral("Ana"),
                        QStringLiteral("--last-name"), QStringLiteral("Reyes"), QStringLiteral("--department"), QStringLiteral("12")} + database(),
            "pa'ss word\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The ID was typed in small letters and is reported in capitals. The password holds a quote
    // and a blank on purpose: the comparison further down shows that both survive and that just
    // the line end is taken off.
    EXPECT_EQ(r.out, QStringLiteral("User NURSE1 added.\n"));
    // Nurse1 and nurse1 both become NURSE1, so this is the same user again. A password is
    // supplied, which leaves the ID as the reason for the refusal.
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("Nurse1"), QStringLiteral("--name"), QStringLiteral("Again")} + database(), "x\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("User NURSE1 exists already."))) << r.err.toStdString();
    // A lone line end is an empty password. The count of 1 further down shows that neither this
    // attempt nor the repeated ID left a row.
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE2"), QStringLiteral("--name"), QStringLiteral("Empty")} + database(), "\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("An empty password is not accepted.")));

    // Reads the key and start that the tool stored for this workstation, since the expected cipher
    // texts below must be made with the same pair. Without a key those comparisons would mean
    // nothing, hence the ASSERT.
    QSettings s(settingsFile(), QSettings::IniFormat);
    const QString key = s.value(QStringLiteral("Login/CipherKey")).toString();
    const int start = s.value(QStringLiteral("Login/CipherStart")).toInt();
    ASSERT_FALSE(key.isEmpty());
    db::ConnectionInfo info;
    info.path = dir.filePath(QStringLiteral("inventory.db"));
    {
        db::Connection c(info);
        c.open();
        const auto row = c.row(QStringLiteral("SELECT Password, departmentid, FirstName FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'NURSE1'"));
        ASSERT_TRUE(row.has_value());
        // The column holds cipher text, not the password. Enciphering the typed password here with
        // the workstation's key and start must give the same text, which ties add-user to the
        // function in modEncryption.
        EXPECT_EQ(row->text(QStringLiteral("Password")), modEncryption::CipherText(QStringLiteral("E"), key, QStringLiteral("pa'ss word"), start));
        EXPECT_EQ(row->text(QStringLiteral("departmentid")), QStringLiteral("12"));
        EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain")).toInt(), 1);
    }

    // The demo goes into a database without a hospital; a second run changes nothing.
    r = run(QStringList{QStringLiteral("demo")} + database(), "admin-pw\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString demoSays = r.out;
    // The second run is refused with 1. The counts are taken after it, so a hospital or an ADMIN
    // made twice would show up as 2.
    r = run(QStringList{QStringLiteral("demo")} + database(), "admin-pw\n");
    EXPECT_EQ(r.exitCode, 1);
    db::Connection c(info);
    c.open();
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM tbHospitalInfo")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'ADMIN'")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT isPOTransaction FROM tbInvUserSettings WHERE UserID = 'ADMIN'")).toInt(), 1);
    // The demo's supervisor passes the supervisor sign-in with ADMIN's password; ADMIN (department 4) does not.
    const QString demoPassword = modEncryption::CipherText(QStringLiteral("E"), key, QStringLiteral("admin-pw"), start);
    // The ID goes in with small letters and comes back in capitals, while an empty answer means
    // refused. The third call has the right user with a wrong password, so the password is shown
    // to matter as well as the user.
    EXPECT_EQ(sp_Inv_CheckSupervisor(c, QStringLiteral("supervisor"), demoPassword), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(sp_Inv_CheckSupervisor(c, QStringLiteral("ADMIN"), demoPassword), QString());
    EXPECT_EQ(sp_Inv_CheckSupervisor(c, QStringLiteral("SUPERVISOR"), modEncryption::CipherText(QStringLiteral("E"), key, QStringLiteral("other"), start)),
              QString());
    // The supervisor works wherever the administrator does.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation WHERE UserID = 'SUPERVISOR'")).toInt(),
              c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation WHERE UserID = 'ADMIN'")).toInt());
    EXPECT_TRUE(demoSays.contains(QStringLiteral("SUPERVISOR"))) << demoSays.toStdString();

    // What holds the key and the passwords is readable by its owner only.
    for (const char* file : {"settings.ini", "inventory.db", "password.db", "build_file.db", "fixedasset.db"}) {
        SCOPED_TRACE(file);
        // 0600 lets the owner read and write and gives group and others nothing. The companion
        // files are held to it too, as the user table with its passwords lies in an attached
        // database and not in the main one.
        EXPECT_EQ(modeOf(dir.filePath(QLatin1String(file))), 0600u);
    }
}

TEST_F(AdminToolTest, TwoDatabasesInOneFolderKeepTheirOwnAttachedFiles)
{
    // The companions of north.db carry its base name, as in north.password.db, while those of
    // inventory.db have no prefix. If both databases here used a plain password.db, user N1 added
    // to the first would be known to the second as well; the counts of 1 and 0 at the end rule
    // that out.
    const QString a = dir.filePath(QStringLiteral("north.db")), b = dir.filePath(QStringLiteral("south.db"));
    ASSERT_EQ(run({QStringLiteral("init"), QStringLiteral("--sqlite"), a}).exitCode, 0);
    ASSERT_EQ(run({QStringLiteral("init"), QStringLiteral("--sqlite"), b}).exitCode, 0);
    const Result r = run({QStringLiteral("add-user"), QStringLiteral("N1"), QStringLiteral("--name"), QStringLiteral("A"), QStringLiteral("--sqlite"), a}, "pw\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* f : {"north.password.db", "north.build_file.db", "north.fixedasset.db", "south.password.db"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(f)))) << f;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("password.db"))));
    for (const auto& [path, users] : {std::pair{a, 1}, std::pair{b, 0}}) {
        db::ConnectionInfo info;
        info.path = path;
        db::Connection c(info);
        c.open();
        EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain")).toInt(), users) << path.toStdString();
    }
}

// A second workstation of one database: configured without the key it cannot log in and may
// not make a key of its own; with the key that show-key printed on the first, it logs in.
TEST_F(AdminToolTest, ASecondWorkstationCarriesTheKeyOverAndLogsIn)
{
    const QStringList database = newDatabase(QStringLiteral("ward"));
    const QString second = dir.filePath(QStringLiteral("second.ini"));
    Result r = run(QStringList{QStringLiteral("init")} + database);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE1"), QStringLiteral("--name"), QStringLiteral("Ana")} + database, "s3cret\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    r = run(QStringList{QStringLiteral("configure")} + database, {}, second);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("This workstation has no password key."))) << r.out.toStdString();
    // Neither init nor add-user makes a key of its own for a database that has users.
    r = run(QStringList{QStringLiteral("init")}, {}, second);
    // No database was named in this call: init used the one that configure had just stored in
    // second.ini. It succeeds, yet show-key below still exits with 1, so no key was made on the
    // way.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run({QStringLiteral("add-user"), QStringLiteral("NURSE2"), QStringLiteral("--name"), QStringLiteral("Ben")}, "pw\n", second);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("inventory-admin configure --cipher-key-from"))) << r.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("show-key")}, {}, second).exitCode, 1);

    // Logs in through the program's own class inside the test process, which finds its settings by
    // the environment variable. The variable is set just for the call and removed again, so that
    // nothing later in this process reads that workstation's file by accident.
    const auto loginAt = [&](const QString& settings) {
        qputenv("INVENTORY_SETTINGS_FILE", settings.toLocal8Bit());
        clsCurrentUser user;
        QString message;
        const bool ok = user.login(clsCurrentUser::configuredDatabase(), QStringLiteral("NURSE1"), QStringLiteral("s3cret"), &message);
        qunsetenv("INVENTORY_SETTINGS_FILE");
        return ok ? QStringLiteral("logged in") : message;
    };
    EXPECT_EQ(loginAt(second), clsCurrentUser::noKeyMessage());

    // run() without a settings argument acts as the first workstation. What show-key prints is fed
    // unchanged to configure, where "-" stands for standard input. That configure names no
    // database, so the one stored earlier must survive it for the login below to work.
    const Result key = run({QStringLiteral("show-key")});
    ASSERT_EQ(key.exitCode, 0) << key.err.toStdString();
    EXPECT_TRUE(key.out.startsWith(QStringLiteral("CipherKey="))) << key.out.toStdString();
    r = run({QStringLiteral("configure"), QStringLiteral("--cipher-key-from"), QStringLiteral("-")}, key.out.toUtf8(), second);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("The password key is set up on this workstation.\n"));
    EXPECT_EQ(loginAt(second), QStringLiteral("logged in"));
    EXPECT_EQ(modeOf(second), 0600u);

    // From a file as well; a file without a key is refused and changes nothing.
    const QString keyFile = dir.filePath(QStringLiteral("key.txt"));
    QFile f(keyFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name is there but its value is empty. The login that follows shows that the refused file
    // did not replace the working key.
    f.write("CipherKey=\n");
    f.close();
    r = run({QStringLiteral("configure"), QStringLiteral("--cipher-key-from"), keyFile}, {}, second);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds no password key"))) << r.err.toStdString();
    EXPECT_EQ(loginAt(second), QStringLiteral("logged in"));
}

// On a terminal a new password is typed twice.
TEST_F(AdminToolTest, ANewPasswordIsAskedTwiceOnATerminal)
{
    ASSERT_EQ(run(QStringList{QStringLiteral("init")} + database()).exitCode, 0);
    struct Case { const char* typed; int exitCode; int users; };
    // The order of the cases matters: both add NURSE1 to the same database, so the first, with two
    // different passwords, must leave no user behind for the second to succeed.
    for (const Case& c : {Case{"one\ntwo\n", 1, 0}, Case{"same\nsame\n", 0, 1}}) {
        SCOPED_TRACE(c.typed);
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process. grantpt and unlockpt have to come before the other end can be opened by name.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const QString terminal = QString::fromLocal8Bit(ptsname(master));
        // Both lines are typed ahead, because run() does not return until the tool has ended. The
        // terminal holds them until the tool reads.
        ASSERT_EQ(::write(master, c.typed, strlen(c.typed)), ssize_t(strlen(c.typed)));
        // The master end stays open during the run; closing it earlier would hang up the terminal
        // the tool is reading from.
        const Result r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE1"), QStringLiteral("--name"), QStringLiteral("A")} + database(),
                             {}, {}, terminal);
        ::close(master);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("The same password again: "))) << r.err.toStdString();
        if (c.exitCode) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("The two passwords differ"))) << r.err.toStdString();
        }
        db::ConnectionInfo info;
        info.path = dir.filePath(QStringLiteral("inventory.db"));
        db::Connection db(info);
        db.open();
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain")).toInt(), c.users);
    }
}

// init brings a database of this program up to date and nothing else: a newer one, a file that is
// not one of this program's and a database whose files do not belong together are refused, and
// each is left byte for byte as it was.
TEST_F(AdminToolTest, InitRefusesWhatItMustNotWriteIntoAndTouchesNothing)
{
    const QStringList good = newDatabase(QStringLiteral("newer"));
    ASSERT_EQ(run(QStringList{QStringLiteral("init")} + good).exitCode, 0);
    // One above the highest version this program knows is enough to pass for a database written by
    // a later program.
    const int newer = server::schemaVersion() + 1;
    {
        db::Connection c(infoOf(good));
        c.open();
        c.exec(QStringLiteral("INSERT INTO tbInvSchemaVersion (Version, ScriptName) VALUES (:v, 'later.sql')"), {{QStringLiteral("v"), newer}});
    }
    // The message names a server database by its name and a SQLite one by its path, which sit at
    // different places in the arguments.
    const QString dbName = testsupport::usingPostgres() ? good.last() : good.at(1);
    struct Case {
        const char* name;
        QStringList database;
        std::function<void(const QString& folder)> make;   // SQLite: lays out the folder first
        QString says;
    };
    const QString folderOf = dir.filePath(QStringLiteral("%1"));
    // in() and file() give each case a subfolder of its own, so that the files laid out for one
    // case cannot disturb the comparison in another.
    const auto in = [&](const char* folder) { return folderOf.arg(QLatin1String(folder)); };
    const auto file = [&](const char* folder, const char* name) { return QDir(in(folder)).filePath(QLatin1String(name)); };
    const Case cases[] = {
        {"newer", good, {},
         QStringLiteral("The database %1 is version %2, newer than this program: install the newer program. Nothing was changed.").arg(dbName).arg(newer)},
        {"a text file", {QStringLiteral("--sqlite"), file("text", "inventory.db")},
         [&](const QString& f) { writeFile(QDir(f).filePath(QStringLiteral("inventory.db")), "ward stock list\n"); },
         QStringLiteral("The file %1 is not an inventory database. Nothing was changed.").arg(file("text", "inventory.db"))},
        {"an emptied main file beside its companions", {QStringLiteral("--sqlite"), file("emptied", "inventory.db")},
         [&](const QString& f) {
             const QString main = QDir(f).filePath(QStringLiteral("inventory.db"));
             ASSERT_EQ(run({QStringLiteral("init"), QStringLiteral("--sqlite"), main}).exitCode, 0);
             // To SQLite a file of length 0 is a valid database without tables, so opening it
             // would raise no error. The refusal has to come from the tool looking at the file
             // first.
             writeFile(main, {});
         },
         QStringLiteral("The database file %1 is empty: it is not an inventory database. Nothing was changed.").arg(file("emptied", "inventory.db"))},
        {"companions without their main file", {QStringLiteral("--sqlite"), file("orphans", "inventory.db")},
         [&](const QString& f) {
             const QString main = QDir(f).filePath(QStringLiteral("inventory.db"));
             ASSERT_EQ(run({QStringLiteral("init"), QStringLiteral("--sqlite"), main}).exitCode, 0);
             // The companions of a real database remain, and init must not start a new main file
             // beside them.
             QFile::remove(main);
         },
         QStringLiteral("The database file %1 is there without %2").arg(file("orphans", "password.db"), file("orphans", "inventory.db"))},
        {"another program's database", {QStringLiteral("--sqlite"), file("other", "inventory.db")},
         [&](const QString& f) {
             db::ConnectionInfo other;
             other.path = QDir(f).filePath(QStringLiteral("inventory.db"));
             db::Connection c(other);
             c.open(db::OpenMode::Create);
             // The main file and the three attached ones each get a table, so none of them is
             // empty and it is the lack of a schema version that marks the database as foreign.
             for (const char* schema : {"main", "PASSWORD", "BUILD_FILE", "FixedAsset"})
                 c.exec(QStringLiteral("CREATE TABLE %1.notes (t TEXT)").arg(QLatin1String(schema)));
         },
         QStringLiteral("The database %1 holds tables but no schema version: it is not an inventory database. Nothing was changed.")
             .arg(file("other", "inventory.db"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.make) {
            if (testsupport::usingPostgres()) continue;   // files of the embedded database
            QDir().mkpath(QFileInfo(c.database.at(1)).absolutePath());
            c.make(QFileInfo(c.database.at(1)).absolutePath());
        }
        const QString folder = c.database.first() == QLatin1String("--sqlite") ? QFileInfo(c.database.at(1)).absolutePath() : QString();
        // Taken after make() and before init, so the comparison covers init alone. Whole maps are
        // compared: an added or a vanished file counts as much as a changed byte. For a server
        // database the folder is empty and the comparison is left out.
        const QMap<QString, QByteArray> before = folder.isEmpty() ? QMap<QString, QByteArray>() : contentsOf(folder);
        const Result r = run(QStringList{QStringLiteral("init")} + c.database);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        if (!folder.isEmpty()) {
            EXPECT_EQ(contentsOf(folder), before);
        }
    }
    // The newer database kept its versions (on PostgreSQL its bytes are not to be read).
    db::Connection c(infoOf(good));
    c.open();
    EXPECT_EQ(db::SchemaRunner(c).version(), newer);
    // The table holds one row for each script applied, and the 1 is the row for the newer version
    // inserted at the start of the test.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvSchemaVersion")).toInt(), int(server::schemaScripts().size()) + 1);
}

// check opens read-only: on a file that is not a database of this program it says so and makes
// no companion files beside it.
TEST_F(AdminToolTest, CheckOnlyReadsAndMakesNothing)
{
    // Four states to read: a main file of length 0, a file that is plain text, a main file whose
    // companions are removed, and a complete database as the one that must pass.
    const QString empty = dir.filePath(QStringLiteral("empty/inventory.db")), text = dir.filePath(QStringLiteral("text/stock.db"));
    const QString alone = dir.filePath(QStringLiteral("alone/inventory.db")), good = dir.filePath(QStringLiteral("good/inventory.db"));
    for (const QString& f : {empty, text, alone, good}) QDir().mkpath(QFileInfo(f).absolutePath());
    writeFile(empty, {});
    writeFile(text, "ward stock list\n");
    ASSERT_EQ(run({QStringLiteral("init"), QStringLiteral("--sqlite"), alone}).exitCode, 0);
    for (const char* f : {"password.db", "build_file.db", "fixedasset.db"}) QFile::remove(QDir(QFileInfo(alone).absolutePath()).filePath(QLatin1String(f)));
    ASSERT_EQ(run({QStringLiteral("init"), QStringLiteral("--sqlite"), good}).exitCode, 0);
    struct Case { QString database; int exitCode; QString says; };
    const Case cases[] = {
        {empty, 1, QStringLiteral("The database file %1 is empty: it is not an inventory database. Nothing was changed.").arg(empty)},
        {text, 1, QStringLiteral("The file %1 is not an inventory database. Nothing was changed.").arg(text)},
        {alone, 1, QStringLiteral("The database file %1 is missing beside %2.").arg(QDir(QFileInfo(alone).absolutePath()).filePath(QStringLiteral("password.db")), alone)},
        {good, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        const QString folder = QFileInfo(c.database).absolutePath();
        const QMap<QString, QByteArray> before = contentsOf(folder);
        const Result r = run({QStringLiteral("check"), QStringLiteral("--sqlite"), c.database});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // This holds for the complete database as well: a successful check may not leave so much
        // as a journal file behind.
        EXPECT_EQ(contentsOf(folder), before);
    }
}

// A mistyped engine in the workstation's settings is said; no database is made in its place.
TEST_F(AdminToolTest, AnEngineTheSettingsMistypeMakesNoDatabase)
{
    {
        // The block matters: QSettings writes its values at the latest when it is destroyed, and
        // the tool must find them in the file.
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("Login/Engine"), QStringLiteral("postgres"));
        // The path is a usable one on purpose. If the tool fell back to SQLite for the unknown
        // engine, init would create this file, and the check at the end would see it.
        s.setValue(QStringLiteral("Login/Path"), dir.filePath(QStringLiteral("inventory.db")));
    }
    for (const char* command : {"init", "check"}) {
        SCOPED_TRACE(command);
        const Result r = run({QLatin1String(command)});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("database engine \"postgres\", which is not known"))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inventory.db"))));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("data-home"))).exists());
}

// ---------------------------------------------------------------- PostgreSQL

TEST_F(AdminToolTest, InitMakesAMissingDatabaseWhenTheUserMay)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a PostgreSQL matter";
    const QStringList database = newDatabase(QStringLiteral("made"));
    // check comes first and must fail without making the database. That init afterwards reports it
    // as created shows that check did not.
    Result r = run(QStringList{QStringLiteral("check")} + database);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not exist on the server"))) << r.err.toStdString();
    r = run(QStringList{QStringLiteral("init")} + database);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("created on the server"))) << r.out.toStdString();
    EXPECT_EQ(run(QStringList{QStringLiteral("check")} + database).exitCode, 0);

    // A user who may not create databases is told who has to.
    const QString role = db::checkedIdentifier(QStringLiteral("inv_nocreate_%1").arg(QCoreApplication::applicationPid()));
    db::Connection admin(pgServer(QStringLiteral("postgres")));
    admin.open();
    // A role belongs to the whole server and not to one database, so dropping the databases in
    // TearDown would not remove it. The process number in its name keeps test programs running
    // side by side apart.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(role));
    QStringList asRole = newDatabase(QStringLiteral("refused"));
    asRole[asRole.indexOf(QStringLiteral("--pg-user")) + 1] = role;
    r = run(QStringList{QStringLiteral("init")} + asRole);
    // Dropped straight after the run, so the role is gone whatever the checks below find.
    admin.exec(QStringLiteral("DROP ROLE %1").arg(role));
    EXPECT_EQ(r.exitCode, 1);
    const QString name = asRole.last();
    EXPECT_TRUE(r.err.contains(QStringLiteral("The database %1 does not exist and user %2 may not create it: run createdb %1 as a user who may.")
                                   .arg(name, role)))
        << r.err.toStdString();
    EXPECT_FALSE(admin.value(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), name}}).toInt());
}

TEST_F(AdminToolTest, TwoInitsAtOnceBothSucceed)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a PostgreSQL matter";
    const QStringList database = newDatabase(QStringLiteral("twice"));
    // The two are started directly and not through run(), which waits for the end of its process.
    // Both must have been started before either is waited for, or they would run one after the
    // other.
    QProcess first, second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("INVENTORY_SETTINGS_FILE"), settingsFile());
    for (QProcess* p : {&first, &second}) {
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(INVENTORY_ADMIN_PATH), QStringList{QStringLiteral("init")} + database);
    }
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    db::Connection c(infoOf(database));
    c.open();
    EXPECT_EQ(db::SchemaRunner(c).version(), server::schemaVersion());
    // One row for each script: scripts applied a second time by the other process would show here
    // as additional rows.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvSchemaVersion")).toInt(), int(server::schemaScripts().size()));
}

} // namespace
