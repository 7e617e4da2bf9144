/*
 * Gives tests an empty database with the schema in place, without running the schema scripts each
 * time. On SQLite a template is built once per process and its files are copied; on PostgreSQL the
 * processes share one template and a pool of numbered databases, and a process empties its own
 * between tests. What the process has taken is kept in one State. freshDatabase must therefore
 * come before secondConnection, currentDatabaseInfo and atOnce, which use the connection details
 * it leaves there.
 */
#include "support/TestDatabase.h"

#include "AppError.h"
#include "server/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <latch>
#include <thread>
#include <stdexcept>

namespace testsupport {

namespace {

QString schemaHash()
{
    // The hash becomes part of the template's name, so a changed script name or text leads to a
    // new template instead of a stale one. Lower-case hex digits also keep that name usable in SQL
    // without quotes.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& s : server::schemaScripts()) {
        h.addData(s.name.toUtf8());
        h.addData(s.text.toUtf8());
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

struct PgSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user = QStringLiteral("postgres");
};

PgSettings pgSettings()
{
    PgSettings s;
    const QString env = qEnvironmentVariable("INVENTORY_TEST_PG");
    // "host=db port=5433" sets host and port and leaves the user as postgres. Parts with another
    // key are passed over.
    for (const QString& part : env.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) s.host = v;
        else if (k == QLatin1String("port")) s.port = v.toInt();
        else if (k == QLatin1String("user")) s.user = v;
    }
    return s;
}

db::ConnectionInfo pgInfo(const QString& database)
{
    const PgSettings s = pgSettings();
    db::ConnectionInfo i;
    i.engine = db::Engine::PostgreSQL;
    i.host = s.host;
    i.port = s.port;
    i.user = s.user;
    i.database = database;
    return i;
}

struct State {
    // SQLite
    std::unique_ptr<QTemporaryDir> root;
    QString templateDir;
    int counter = 0;
    // PostgreSQL
    std::unique_ptr<db::Connection> pgAdmin;   // holds the slot's lock
    QString pgDatabase;
    QString pgTemplate;
    QString pgShape;   // the template's shape, as the slot's comment keeps it
    QStringList pgTables;
    bool schemaChanged = false;
    db::ConnectionInfo current;
};

State& state()
{
    static State s;
    return s;
}

std::unique_ptr<db::Connection> freshSQLite()
{
    State& s = state();
    const char* files[] = {"inventory.db", "password.db", "build_file.db", "fixedasset.db"};
    if (!s.root) {
        s.root = std::make_unique<QTemporaryDir>();
        s.templateDir = s.root->filePath(QStringLiteral("template"));
        QDir().mkpath(s.templateDir);
        db::ConnectionInfo t;
        t.path = QDir(s.templateDir).filePath(QStringLiteral("inventory.db"));
        db::Connection c(t);
        c.open();
        server::ensureSchema(c);
        c.close();
    }
    // A new folder for each call: QFile::copy does not overwrite, and a connection left open by an
    // earlier test keeps its own files.
    const QString dir = s.root->filePath(QStringLiteral("db%1").arg(++s.counter));
    QDir().mkpath(dir);
    for (const char* f : files)
        QFile::copy(QDir(s.templateDir).filePath(QLatin1String(f)), QDir(dir).filePath(QLatin1String(f)));
    db::ConnectionInfo i;
    i.path = QDir(dir).filePath(QStringLiteral("inventory.db"));
    s.current = i;
    auto c = std::make_unique<db::Connection>(i);
    c->open();
    return c;
}

// The template database of this schema, built once by whichever test process comes first.
QString ensurePgTemplate(db::Connection& admin)
{
    const QString templ = QStringLiteral("inv_tmpl_") + schemaHash();
    // Other processes wait here while one builds. Whoever gets the lock next finds the finished
    // template with the query below and skips the build.
    admin.value(QStringLiteral("SELECT pg_advisory_lock(774411)"));
    try {
        if (!admin.value(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), templ}}).isValid()) {
            // Built under a second name and renamed when complete, so the template's name never
            // stands for a half-built database. A leftover from a run that broke off is dropped
            // first.
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1_build").arg(templ));
            admin.exec(QStringLiteral("CREATE DATABASE %1_build").arg(templ));
            {
                db::Connection build(pgInfo(templ + QStringLiteral("_build")));
                build.open();
                server::ensureSchema(build);
                // PostgreSQL refuses to rename a database while a session is connected to it.
                build.close();
            }
            admin.exec(QStringLiteral("ALTER DATABASE %1_build RENAME TO %1").arg(templ));
        }
    } catch (...) {
        // The admin session stays open for the whole run, so a session lock not given back here
        // would hold up the other processes until this one ends.
        admin.value(QStringLiteral("SELECT pg_advisory_unlock(774411)"));
        throw;
    }
    admin.value(QStringLiteral("SELECT pg_advisory_unlock(774411)"));
    return templ;
}

void recreatePgDatabase(db::Connection& admin, const QString& name, const QString& templ)
{
    // FORCE ends sessions still connected, such as a second connection a test left open; without
    // it the drop would be refused.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templ));
}

// The shape of a database: its tables, columns, indexes and triggers. A test that creates or drops
// one changes it (an index a test adds to break a save must not outlive it in the next test).
QString pgSignature(db::Connection& c)
{
    // The text is made of counts and summed name lengths: an added index called ix_tmp raises the
    // index count by 1 and the length sum by 6, so the text no longer matches the one kept.
    return c.value(QStringLiteral(
                       "SELECT (SELECT COUNT(*) || '/' || COALESCE(SUM(length(table_name) + length(column_name)), 0) "
                       "FROM information_schema.columns WHERE table_schema IN ('public', 'password', 'build_file', 'fixedasset')) "
                       "|| '/' || (SELECT COUNT(*) || '/' || COALESCE(SUM(length(indexname)), 0) FROM pg_indexes "
                       "WHERE schemaname IN ('public', 'password', 'build_file', 'fixedasset')) "
                       "|| '/' || (SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal)"))
        .toString();
}

// Test processes share a pool of databases made from the template: a process holds its slot by a
// session lock for its whole run and empties the database between tests, which is far quicker
// than making a database for every process. A slot whose shape differs from the template's (a
// test created or dropped a table, column, index or trigger) is made anew.
std::unique_ptr<db::Connection> freshPostgres()
{
    State& s = state();
    if (s.pgDatabase.isEmpty()) {
        s.pgAdmin = std::make_unique<db::Connection>(pgInfo(QStringLiteral("postgres")));
        s.pgAdmin->open();
        s.pgTemplate = ensurePgTemplate(*s.pgAdmin);
        // Takes the lowest free slot: when other processes hold 0 and 1, this one gets 2 and its
        // database name ends in _p2.
        int slot = 0;
        while (!s.pgAdmin->value(QStringLiteral("SELECT pg_try_advisory_lock(774500, :i)"), {{QStringLiteral("i"), slot}}).toBool())
            ++slot;
        s.pgDatabase = QStringLiteral("%1_p%2").arg(s.pgTemplate).arg(slot);
        s.current = pgInfo(s.pgDatabase);
        // The shape is kept as a comment on the database, so it outlasts the process that made it.
        // Without the database or such a comment pgShape stays empty, which forces a new database
        // below.
        const auto existing = s.pgAdmin->row(
            QStringLiteral("SELECT COALESCE(shobj_description(oid, 'pg_database'), '') AS note FROM pg_database WHERE datname = :n"),
            {{QStringLiteral("n"), s.pgDatabase}});
        const QString note = existing ? existing->text(QStringLiteral("note")) : QString();
        if (note.startsWith(QLatin1String("shape "))) s.pgShape = note.mid(6);
    }
    auto c = std::make_unique<db::Connection>(s.current);
    bool fresh = false;
    try {
        c->open();
        fresh = s.schemaChanged || s.pgShape.isEmpty() || pgSignature(*c) != s.pgShape;
    } catch (const DbError&) {
        fresh = true;   // no such database yet
    }
    s.schemaChanged = false;
    if (fresh) {
        c.reset();
        recreatePgDatabase(*s.pgAdmin, s.pgDatabase, s.pgTemplate);
        c = std::make_unique<db::Connection>(s.current);
        c->open();
        s.pgShape = pgSignature(*c);
        s.pgAdmin->exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'shape %2'").arg(s.pgDatabase, s.pgShape));
    }
    // The list is read once and serves the whole run. The version table is left out, because
    // emptying it would lose the record of the schema scripts applied.
    if (s.pgTables.isEmpty()) {
        for (const db::Row& r : c->rows(QStringLiteral(
                 "SELECT table_schema || '.' || table_name AS t FROM information_schema.tables "
                 "WHERE table_type = 'BASE TABLE' AND table_schema IN ('public', 'password', 'build_file', 'fixedasset') "
                 "AND table_name <> 'tbinvschemaversion'")))
            s.pgTables << r.text(QStringLiteral("t"));
    }
    // One statement names the tables together, since PostgreSQL refuses to truncate a table that
    // another one outside the statement refers to. It waits for transactions still open on them,
    // so a test must have ended its own by now. A database just made is empty already.
    if (!fresh && !s.pgTables.isEmpty())
        c->exec(QStringLiteral("TRUNCATE %1 RESTART IDENTITY").arg(s.pgTables.join(QStringLiteral(", "))));
    return c;
}

} // namespace

bool usingPostgres()
{
    return !qEnvironmentVariableIsEmpty("INVENTORY_TEST_PG");
}

std::unique_ptr<db::Connection> freshDatabase()
{
    return usingPostgres() ? freshPostgres() : freshSQLite();
}

std::unique_ptr<db::Connection> secondConnection()
{
    auto c = std::make_unique<db::Connection>(state().current);
    c->open();
    return c;
}

void schemaWillChange()
{
    state().schemaChanged = true;
}

void releaseDatabases()
{
    state().pgAdmin.reset();
}

db::ConnectionInfo currentDatabaseInfo()
{
    return state().current;
}

std::pair<QString, QString> atOnce(const Work& first, const Work& second)
{
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    // The order is: the first does its work and releases firstDone, the second connects and
    // releases secondStarted, then the first commits while the second goes on with its own work.
    std::latch firstDone(1), secondStarted(1);
    QString out[2];
    std::thread a([&] {
        try {
            db::Connection c(info);
            c.open();
            db::Transaction t(c);
            out[0] = first(c);
            firstDone.count_down();
            secondStarted.wait();
            t.commit();
        } catch (const std::exception& e) {
            out[0] = QStringLiteral("failed: ") + QString::fromLocal8Bit(e.what());
            firstDone.count_down();
        }
    });
    std::thread b([&] {
        firstDone.wait();
        try {
            db::Connection c(info);
            c.open();
            // Released before the second's work begins: that work may wait for a lock the first
            // holds, and the first does not commit until this signal.
            secondStarted.count_down();
            db::Transaction t(c);
            out[1] = second(c);
            t.commit();
        } catch (const std::exception& e) {
            // An exception that leaves a thread's function ends the whole program, so a refusal is
            // turned into the result text.
            out[1] = QStringLiteral("failed: ") + QString::fromLocal8Bit(e.what());
        }
    });
    a.join();
    b.join();
    return {out[0], out[1]};
}

} // namespace testsupport
