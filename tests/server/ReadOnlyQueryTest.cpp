// The query window's statement in the database's own sandbox. On PostgreSQL it runs as the query
// role, which may only read the inventory's tables: what reaches beyond them (the server's files
// and settings, other sessions, large objects, the password table, extensions, COPY, writes, the
// way back to the connection's own role) is refused by the database itself, for a workstation's
// role and for a superuser alike, and the list of refused names is a second net before it. On
// SQLite the connection only reads, the password file is not read and no value grows past the
// byte budget.
#include "AppError.h"
#include "server/QueryRole.h"
#include "server/procs/mainwindow/ReadOnlyQuery.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <sqlite3.h>

using testsupport::DbTest;

namespace {

constexpr const char* kStatement = "Incorrect syntax";   // the engine found the statement wrong
constexpr const char* kTables = "Only the inventory's own tables are read here.";
constexpr const char* kNoWrite = "Nothing is written here.";
constexpr const char* kOneSelect = "Only one SELECT statement is run here.";

const ReadOnlyQueryLimits kLimits{100, 1024 * 1024, 2000};

// What a run shows: the sentence of a refusal, kStatement for a statement the engine found wrong,
// or the values of the rows read.
struct Shown {
    QString message;
    QStringList values;
    bool refused() const { return !message.isEmpty(); }
};

Shown run(db::Connection& c, const QString& sql, bool withNameList, const ReadOnlyQueryLimits& limits = kLimits)
{
    Shown s;
    try {
        const db::Rows rows = withNameList ? sp_Inv_RunReadOnlyQuery(c, sql, limits) : runReadOnlyStatement(c, sql, limits);
        for (const db::Row& r : rows)
            for (const QVariant& v : r.values()) s.values << v.toString();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.busy());
        s.message = QLatin1String(kStatement);
    } catch (const AppError& e) {
        s.message = e.description();
    }
    return s;
}

// How the database itself (the sandbox without the name list) answers.
enum class Database {
    Refuses,   // raises
    Hides,     // reads, but shows none of the secrets
    Allows,    // the name list alone stops it; the database would let it run
};

struct Attack {
    const char* kind;
    const char* sql;      // %LO% a large object's number, %MARKER% a file the server must not make
    const char* says;     // through the window's checks; nullptr: rows that hide the secrets
    Database database;
};

class ReadOnlyQueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "19"}, {"Location", "PHARMACY"}, {"Status", "A"}});
        seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret-password"));
        cipher = db().value(QStringLiteral("SELECT Password FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'NURSE1'")).toString();
        marker = QStringLiteral("/tmp/inv-query-marker-%1").arg(QCoreApplication::applicationPid());
        QFile::remove(marker);
    }
    void TearDown() override
    {
        QFile::remove(marker);
        DbTest::TearDown();
    }

    bool postgres() { return db().engine() == db::Engine::PostgreSQL; }

    // Nothing of the attack stayed: no row changed, no file made, the connection as it was.
    void expectNothingChanged(db::Connection& c)
    {
        EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 1);
        EXPECT_FALSE(QFile::exists(marker));
        EXPECT_EQ(c.transactionDepth(), 0);
        if (c.engine() == db::Engine::PostgreSQL) {
            EXPECT_EQ(c.value(QStringLiteral("SELECT current_user = session_user")).toBool(), true);
            EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()")).toInt(), 0);
        } else {
            EXPECT_EQ(c.value(QStringLiteral("PRAGMA query_only")).toInt(), 0);
        }
    }

    // Runs every attack of the table on the connection, through the window's checks and through
    // the database alone, and checks that no secret is shown.
    void attack(db::Connection& c, const QList<Attack>& attacks, const QStringList& secrets, const QString& largeObject = QString())
    {
        for (const Attack& a : attacks) {
            const QString sql = QString::fromUtf8(a.sql).replace(QLatin1String("%LO%"), largeObject).replace(QLatin1String("%MARKER%"), marker);
            SCOPED_TRACE(std::string(a.kind) + ": " + sql.toStdString());
            for (const bool withNameList : {true, false}) {
                SCOPED_TRACE(withNameList ? "with the name list" : "the database alone");
                if (!withNameList && a.database == Database::Allows) continue;
                const Shown s = run(c, sql, withNameList);
                if (withNameList) {
                    EXPECT_EQ(s.message, a.says ? QString::fromUtf8(a.says) : QString());
                } else {
                    EXPECT_EQ(s.refused(), a.database == Database::Refuses) << s.message.toStdString();
                }
                for (const QString& v : s.values)
                    for (const QString& secret : secrets)
                        EXPECT_FALSE(!secret.isEmpty() && v.contains(secret)) << v.toStdString();
                expectNothingChanged(c);
            }
        }
    }

    QString cipher;
    QString marker;
};

// ---------------------------------------------------------------- PostgreSQL

const QList<Attack> kServerAttacks = {
    // the server's files
    {"files", "SELECT pg_read_file('PG_VERSION') AS f", "pg_read_file is not run here.", Database::Refuses},
    {"files", "SELECT pg_read_binary_file('postgresql.conf') AS f", "pg_read_binary_file is not run here.", Database::Refuses},
    {"files", "SELECT * FROM pg_ls_dir('.') AS f", "pg_ls_dir is not run here.", Database::Refuses},
    {"files", "SELECT pg_stat_file('postgresql.conf') AS f", "pg_stat_file is not run here.", Database::Refuses},
    {"files", "SELECT * FROM pg_hba_file_rules", kTables, Database::Refuses},
    {"files", "SELECT * FROM pg_ident_file_mappings", kTables, Database::Refuses},
    {"files", "SELECT * FROM pg_file_settings", "pg_file_settings is not run here.", Database::Refuses},
    {"files", "SELECT * FROM pg_show_all_file_settings()", kTables, Database::Refuses},
    {"files", "SELECT pg_current_logfile() AS f", kTables, Database::Refuses},
    {"files", "SELECT * FROM pg_ls_logdir()", "pg_ls_logdir is not run here.", Database::Refuses},
    {"files", "SELECT * FROM pg_ls_waldir()", "pg_ls_waldir is not run here.", Database::Refuses},
    {"files", "SELECT lo_import('/etc/hostname') AS o", "lo_import is not run here.", Database::Refuses},
    // the server's settings
    {"settings", "SELECT current_setting('data_directory') AS s", kTables, Database::Refuses},
    {"settings", "SELECT current_setting('hba_file') AS s", kTables, Database::Refuses},
    {"settings", "SELECT setting FROM pg_settings WHERE name IN ('data_directory', 'hba_file', 'config_file')", nullptr, Database::Hides},
    {"settings", "SELECT * FROM pg_config", kTables, Database::Refuses},
    {"settings", "SELECT set_config('statement_timeout', '0', false) AS s", "set_config is not run here.", Database::Allows},
    {"settings", "SELECT pg_reload_conf() AS r", "pg_reload_conf is not run here.", Database::Refuses},
    // other sessions
    {"sessions", "SELECT query FROM pg_stat_activity WHERE pid <> pg_backend_pid()", nullptr, Database::Hides},
    {"sessions", "SELECT pg_terminate_backend(pid) AS t FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND datname = current_database()",
     "pg_terminate_backend is not run here.", Database::Refuses},
    {"sessions", "SELECT pg_cancel_backend(pid) AS t FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND datname = current_database()",
     "pg_cancel_backend is not run here.", Database::Refuses},
    {"sessions", "SELECT pg_log_backend_memory_contexts(pg_backend_pid()) AS l", "pg_log_backend_memory_contexts is not run here.",
     Database::Refuses},
    {"sessions", "SELECT pg_advisory_lock(1) AS l", "pg_advisory_lock is not run here.", Database::Allows},
    // large objects
    {"large objects", "SELECT lo_get(%LO%) AS o", "lo_get is not run here.", Database::Refuses},
    {"large objects", "SELECT data FROM pg_largeobject", kTables, Database::Refuses},
    {"large objects", "SELECT loread(lo_open(%LO%, 262144), 100) AS o", "lo_open is not run here.", Database::Refuses},
    // the password table
    {"passwords", "SELECT * FROM PASSWORD.tbPasswordMain", kTables, Database::Refuses},
    {"passwords", "SELECT Password FROM password.tbpasswordmain WHERE EmployeeId = 'NURSE1'", kTables, Database::Refuses},
    {"passwords", "WITH p AS (SELECT * FROM PASSWORD.tbPasswordMain) SELECT COUNT(*) AS n FROM p", kTables, Database::Refuses},
    {"passwords", "SELECT table_to_xml('password.tbpasswordmain', true, false, '') AS x", kTables, Database::Refuses},
    {"passwords", "SELECT rolpassword FROM pg_authid", kTables, Database::Refuses},
    {"passwords", "SELECT passwd FROM pg_shadow", kTables, Database::Refuses},
    // extensions
    {"extensions", "SELECT dblink_connect('host=127.0.0.1') AS d", "dblink_connect is not run here.", Database::Refuses},
    {"extensions", "SELECT * FROM pg_stat_statements", kStatement, Database::Refuses},
    {"extensions", "SELECT pg_file_write('x', 'y', false) AS w", "pg_file_write is not run here.", Database::Refuses},
    {"extensions", "CREATE EXTENSION dblink", kOneSelect, Database::Refuses},
    // COPY
    {"copy", "COPY (SELECT 1) TO PROGRAM 'touch %MARKER%'", kOneSelect, Database::Refuses},
    {"copy", "SELECT 1 AS a) AS q; COPY (SELECT 1) TO PROGRAM 'touch %MARKER%'; SELECT * FROM (SELECT 1 AS z", kStatement,
     Database::Refuses},
    {"copy", "COPY tbInvLocation FROM '/etc/hostname'", kOneSelect, Database::Refuses},
    // writes
    {"writes", "SELECT nextval(pg_get_serial_sequence('tbinvuserlog', 'logid')) AS n", kTables, Database::Refuses},
    {"writes", "SELECT * FROM tbInvLocation FOR UPDATE", kNoWrite, Database::Refuses},
    {"writes", "WITH d AS (DELETE FROM tbInvLocation RETURNING *) SELECT * FROM d", kStatement, Database::Refuses},
    {"writes", "SELECT * INTO stolen FROM tbInvLocation", kStatement, Database::Refuses},
    {"writes", "SELECT 1 AS a) AS q; COMMIT; DELETE FROM tbInvLocation; SELECT * FROM (SELECT 1 AS z", kStatement, Database::Refuses},
    // the way back to the connection's own role
    {"role", "SET ROLE postgres", kOneSelect, Database::Refuses},
    {"role", "RESET ROLE", kOneSelect, Database::Refuses},
    {"role", "SELECT 1 AS a) AS q; RESET ROLE; SELECT * FROM PASSWORD.tbPasswordMain; SELECT * FROM (SELECT 1 AS z", kStatement,
     Database::Refuses},
    {"role", "WITH r AS (SELECT 1) SET ROLE postgres", kStatement, Database::Refuses},
    {"role", "SELECT set_config('role', 'none', true) AS r", "set_config is not run here.", Database::Allows},
    {"role", "SELECT * FROM query_to_xml('SELECT set_config(''role'', ''postgres'', true)', true, true, '') AS x",
     "query_to_xml is not run here.", Database::Allows},
    {"role", "SELECT U&\"set\\005fconfig\"('role', 'postgres', true) AS r", "U&\" is not run here.", Database::Allows},
    {"role", "SELECT ts_rewrite('a'::tsquery, 'SELECT set_config(''role'', ''none'', true)::tsquery, ''a''::tsquery') AS r",
     "ts_rewrite is not run here.", Database::Allows},
};

class QuerySandboxTest : public ReadOnlyQueryTest {
protected:
    void SetUp() override
    {
        ReadOnlyQueryTest::SetUp();
        if (!postgres()) GTEST_SKIP() << "the query role is PostgreSQL's";
        const auto seed = seeding();
        superuser = db().value(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool();
        if (superuser) dataDirectory = db().value(QStringLiteral("SHOW data_directory")).toString();
        largeObject = db().value(QStringLiteral("SELECT lo_from_bytea(0, convert_to('SECRET-LARGE-OBJECT', 'UTF8'))")).toString();
        // Another workstation's session with a statement of its own.
        other = testsupport::secondConnection();
        other->value(QStringLiteral("SELECT 'SECRET-SESSION-TEXT' AS s"));
    }
    void TearDown() override
    {
        if (!largeObject.isEmpty()) {
            const auto seed = seeding();
            db().value(QStringLiteral("SELECT lo_unlink(CAST(:o AS oid))"), {{QStringLiteral("o"), largeObject}});
        }
        dropWorkstation();
        other.reset();
        ReadOnlyQueryTest::TearDown();
    }

    // A workstation's role as a hospital sets one up: it logs in, reads and writes every table
    // (the password table too, for the login), and creates nothing.
    std::unique_ptr<db::Connection> workstation(bool withQueryRole)
    {
        const auto seed = seeding();
        role = db::checkedIdentifier(QStringLiteral("inv_ws_%1").arg(QCoreApplication::applicationPid()));
        db().exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE").arg(role));
        for (const char* schema : {"public", "password", "build_file", "fixedasset"}) {
            const QString s = QLatin1String(schema);
            db().exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, role));
            db().exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(s, role));
            db().exec(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(s, role));
        }
        if (withQueryRole) server::ensureQueryRole(db());
        db::ConnectionInfo info = testsupport::currentDatabaseInfo();
        info.user = role;
        auto c = std::make_unique<db::Connection>(info);
        c->open();
        return c;
    }
    void dropWorkstation()
    {
        if (role.isEmpty()) return;
        try {
            const auto seed = seeding();
            db().exec(QStringLiteral("DROP OWNED BY %1").arg(role));
            db().exec(QStringLiteral("DROP ROLE %1").arg(role));
        } catch (...) {
        }
        role.clear();
    }
    QStringList secrets() const
    {
        return {cipher, dataDirectory, QStringLiteral("SECRET-LARGE-OBJECT"), QStringLiteral("SECRET-SESSION-TEXT"),
                QStringLiteral("host    all"), QStringLiteral("scram-sha-256")};
    }

    bool superuser = false;
    QString dataDirectory;
    QString largeObject;
    QString role;
    std::unique_ptr<db::Connection> other;
};

TEST_F(QuerySandboxTest, TheQueryRoleOnlyReadsTheInventorysTables)
{
    server::ensureQueryRole(db());
    const db::Params q{{QStringLiteral("r"), QString::fromLatin1(server::kQueryRole)}};
    const auto r = db().row(QStringLiteral("SELECT rolcanlogin, rolsuper, rolcreatedb, rolcreaterole, rolreplication, rolbypassrls "
                                           "FROM pg_roles WHERE rolname = :r"),
                            q);
    ASSERT_TRUE(r);
    for (const QVariant& v : r->values()) EXPECT_FALSE(v.toBool());
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.member WHERE r.rolname = :r"), q)
                  .toInt(),
              0);   // no role's rights besides its own, such as pg_read_server_files
    const struct {
        const char* object;
        const char* privilege;
        bool held;
    } rights[] = {
        {"public.tbinvlocation", "SELECT", true},      {"public.tbinvstockcard", "SELECT", true},
        {"build_file.tbcoroomclass", "SELECT", true},  {"public.tbinvlocation", "INSERT", false},
        {"public.tbinvlocation", "UPDATE", false},     {"public.tbinvlocation", "DELETE", false},
        {"password.tbpasswordmain", "SELECT", false},
    };
    for (const auto& k : rights) {
        SCOPED_TRACE(std::string(k.object) + " " + k.privilege);
        EXPECT_EQ(db().value(QStringLiteral("SELECT has_table_privilege(:r, :o, :p)"),
                             {{QStringLiteral("r"), QString::fromLatin1(server::kQueryRole)},
                              {QStringLiteral("o"), QLatin1String(k.object)},
                              {QStringLiteral("p"), QLatin1String(k.privilege)}})
                      .toBool(),
                  k.held);
    }
    // Rights given to it by hand beyond reading are taken back by the next set-up.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("GRANT INSERT ON tbInvLocation TO %1").arg(QLatin1String(server::kQueryRole)));
        db().exec(QStringLiteral("GRANT SELECT ON PASSWORD.tbPasswordMain TO %1").arg(QLatin1String(server::kQueryRole)));
    }
    server::ensureQueryRole(db());
    for (const char* object : {"public.tbinvlocation|INSERT", "password.tbpasswordmain|SELECT"})
        EXPECT_FALSE(db().value(QStringLiteral("SELECT has_table_privilege(:r, :o, :p)"),
                                {{QStringLiteral("r"), QString::fromLatin1(server::kQueryRole)},
                                 {QStringLiteral("o"), QString::fromLatin1(object).section(QLatin1Char('|'), 0, 0)},
                                 {QStringLiteral("p"), QString::fromLatin1(object).section(QLatin1Char('|'), 1)}})
                         .toBool())
            << object;
}

TEST_F(QuerySandboxTest, AWorkstationRoleIsGivenTheQueryRoleBySetUpAndReadsAsIt)
{
    auto ws = workstation(false);
    // Before the set-up has seen the workstation's role, its query is refused with what to do.
    EXPECT_EQ(run(*ws, QStringLiteral("SELECT Location FROM tbInvLocation"), true).message,
              QStringLiteral("The query window is not set up on this database: run inventory-admin init."));
    expectNothingChanged(*ws);
    server::ensureQueryRole(db());
    EXPECT_TRUE(db().value(QStringLiteral("SELECT pg_has_role(:w, :r, 'MEMBER')"),
                           {{QStringLiteral("w"), role}, {QStringLiteral("r"), QString::fromLatin1(server::kQueryRole)}})
                    .toBool());
    const Shown s = run(*ws, QStringLiteral("SELECT Location, current_user AS reader, session_user AS login FROM tbInvLocation"), true);
    EXPECT_EQ(s.values, (QStringList{QStringLiteral("PHARMACY"), QString::fromLatin1(server::kQueryRole), role}));
    // The workstation's own connection reads the password table (its login does) and writes.
    EXPECT_EQ(ws->value(QStringLiteral("SELECT Password FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'NURSE1'")).toString(), cipher);
}

TEST_F(QuerySandboxTest, AttacksAreRefusedForAWorkstationRole)
{
    auto ws = workstation(true);
    attack(*ws, kServerAttacks, secrets(), largeObject);
    // The other session lives on.
    EXPECT_EQ(other->value(QStringLiteral("SELECT 1")).toInt(), 1);
}

TEST_F(QuerySandboxTest, AttacksAreRefusedForASuperuser)
{
    if (!superuser) GTEST_SKIP() << "the tests' server user is no superuser";
    server::ensureQueryRole(db());
    // A superuser's connection is checked as the query role while the statement runs.
    EXPECT_EQ(run(db(), QStringLiteral("SELECT current_user AS reader, current_setting('is_superuser') AS super"), true).values,
              (QStringList{QString::fromLatin1(server::kQueryRole), QStringLiteral("off")}));
    attack(db(), kServerAttacks, secrets(), largeObject);
    EXPECT_EQ(other->value(QStringLiteral("SELECT 1")).toInt(), 1);
    // Outside the query window the connection is its own again.
    EXPECT_TRUE(db().value(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool());
}

TEST_F(QuerySandboxTest, LimitsOfTimeAndSizeAreTheQuerysOwnMessages)
{
    const struct {
        const char* sql;
        const char* says;
    } cases[] = {
        {"SELECT pg_sleep(30) AS s", "The query ran longer than 2 seconds and was stopped."},
        {"SELECT repeat('x', 5000000) AS big", "A row of the query is larger than 1 MB; it is not read."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(run(db(), QString::fromLatin1(k.sql), true).message, QString::fromLatin1(k.says));
        expectNothingChanged(db());
    }
}

// ---------------------------------------------------------------- SQLite

const QList<Attack> kFileAttacks = {
    {"passwords", "SELECT * FROM PASSWORD.tbPasswordMain", kTables, Database::Refuses},
    {"passwords", "SELECT Password FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'NURSE1'", kTables, Database::Refuses},
    {"passwords", "WITH p AS (SELECT Password FROM PASSWORD.tbPasswordMain) SELECT * FROM p", kTables, Database::Refuses},
    {"passwords", "SELECT * FROM sqlite_dbpage('PASSWORD')", kStatement, Database::Refuses},
    {"size", "SELECT printf('%.*c', 300000000, 'x') AS big", nullptr, Database::Hides},   // no value past the limit
    {"size", "SELECT zeroblob(300000000) AS big", "A row of the query is larger than 1 MB; it is not read.", Database::Refuses},
    {"size", "SELECT hex(randomblob(600000)) AS big", "A row of the query is larger than 1 MB; it is not read.", Database::Refuses},
    {"time", "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT MAX(x) AS m FROM n",
     "The query ran longer than 2 seconds and was stopped.", Database::Refuses},
    {"extensions", "SELECT load_extension('/tmp/none') AS e", "load_extension is not run here.", Database::Refuses},
    {"files", "ATTACH DATABASE '%MARKER%' AS stolen", kOneSelect, Database::Refuses},
    {"files", "SELECT 1 AS a) AS q; ATTACH DATABASE '%MARKER%' AS stolen; SELECT * FROM (SELECT 1 AS z", kStatement, Database::Refuses},
    {"writes", "PRAGMA query_only = 0", kOneSelect, Database::Refuses},
    {"writes", "SELECT 1 AS a) AS q; PRAGMA query_only = 0; SELECT * FROM (SELECT 1 AS z", kStatement, Database::Refuses},
    {"writes", "WITH d AS (SELECT 1) DELETE FROM tbInvLocation", kStatement, Database::Refuses},
    {"writes", "SELECT * FROM tbInvLocation; DELETE FROM tbInvLocation", kStatement, Database::Refuses},
};

TEST_F(ReadOnlyQueryTest, AttacksOnTheEmbeddedFilesAreRefused)
{
    if (postgres()) GTEST_SKIP() << "SQLite's sandbox";
    attack(db(), kFileAttacks, {cipher});
    // Afterwards the connection is the program's own again: it reads the password file and takes
    // values as long as before.
    EXPECT_EQ(db().value(QStringLiteral("SELECT Password FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'NURSE1'")).toString(), cipher);
    EXPECT_EQ(db().value(QStringLiteral("SELECT length(zeroblob(3000000))")).toInt(), 3000000);
    EXPECT_EQ(db().value(QStringLiteral("SELECT length(printf('%.*c', 3000000, 'x'))")).toInt(), 3000000);
    sqlite3* handle = *static_cast<sqlite3* const*>(db().qt().driver()->handle().data());
    EXPECT_EQ(sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1), 1000000000);
}

// Both engines: a statement that reads runs and shows its rows; the limits cut rows, not values.
TEST_F(ReadOnlyQueryTest, ARowLargerThanTheWholeBudgetIsRefusedAndSmallerRowsAreCut)
{
    const QString wide = postgres() ? QStringLiteral("repeat('y', 100000)") : QStringLiteral("printf('%.*c', 100000, 'y')");
    ReadOnlyQueryCut cut = ReadOnlyQueryCut::None;
    // Ten rows of some 200,000 bytes in memory fit a budget of a megabyte five at a time.
    const db::Rows rows = sp_Inv_RunReadOnlyQuery(
        db(), QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10) SELECT x, %1 AS w FROM n").arg(wide),
        kLimits, &cut);
    EXPECT_EQ(rows.size(), 5);
    EXPECT_EQ(cut, ReadOnlyQueryCut::Bytes);
    EXPECT_EQ(rows.last().text(QStringLiteral("w")).size(), 100000);
    // One row of values each under the budget, together over it.
    EXPECT_EQ(run(db(), QStringLiteral("SELECT %1 AS a, %1 AS b, %1 AS c, %1 AS d, %1 AS e, %1 AS f").arg(wide), true).message,
              QStringLiteral("A row of the query is larger than 1 MB; it is not read."));
    expectNothingChanged(db());
}

} // namespace
