#include "support/TestDatabase.h"

#include "server/Schema.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

QString schemaHash()
{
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
    QString pgDatabase;
    QString pgTemplate;
    QStringList pgTables;
    bool schemaChanged = false;
    db::ConnectionInfo current;
};

State& state()
{
    static State s;
    return s;
}

void dropPgDatabase()
{
    State& s = state();
    if (s.pgDatabase.isEmpty()) return;
    try {
        db::Connection admin(pgInfo(QStringLiteral("postgres")));
        admin.open();
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.pgDatabase));
    } catch (...) {
    }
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
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        c.close();
    }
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

std::unique_ptr<db::Connection> freshPostgres()
{
    State& s = state();
    if (s.schemaChanged && !s.pgDatabase.isEmpty()) {
        s.schemaChanged = false;
        db::Connection admin(pgInfo(QStringLiteral("postgres")));
        admin.open();
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.pgDatabase));
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(s.pgDatabase, s.pgTemplate));
        auto c = std::make_unique<db::Connection>(s.current);
        c->open();
        return c;
    }
    if (s.pgDatabase.isEmpty()) {
        const QString templ = QStringLiteral("inv_tmpl_") + schemaHash();
        {
            db::Connection admin(pgInfo(QStringLiteral("postgres")));
            admin.open();
            // One process builds the template; the others wait for it.
            admin.value(QStringLiteral("SELECT pg_advisory_lock(774411)"));
            try {
                if (!admin.value(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), templ}}).isValid()) {
                    admin.exec(QStringLiteral("CREATE DATABASE %1_build").arg(templ));
                    {
                        db::Connection build(pgInfo(templ + QStringLiteral("_build")));
                        build.open();
                        server::ensureSchema(build);
                        build.close();
                    }
                    admin.exec(QStringLiteral("ALTER DATABASE %1_build RENAME TO %1").arg(templ));
                }
            } catch (...) {
                admin.value(QStringLiteral("SELECT pg_advisory_unlock(774411)"));
                throw;
            }
            admin.value(QStringLiteral("SELECT pg_advisory_unlock(774411)"));
            s.pgTemplate = templ;
            s.pgDatabase = QStringLiteral("inv_test_%1_%2").arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(s.pgDatabase));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(s.pgDatabase, templ));
        }
        std::atexit(dropPgDatabase);
        s.current = pgInfo(s.pgDatabase);
        auto c = std::make_unique<db::Connection>(s.current);
        c->open();
        for (const db::Row& r : c->rows(QStringLiteral(
                 "SELECT table_schema || '.' || table_name AS t FROM information_schema.tables "
                 "WHERE table_type = 'BASE TABLE' AND table_schema IN ('public', 'password', 'build_file', 'fixedasset') "
                 "AND table_name <> 'tbinvschemaversion'")))
            s.pgTables << r.text(QStringLiteral("t"));
        return c;
    }
    auto c = std::make_unique<db::Connection>(s.current);
    c->open();
    if (!s.pgTables.isEmpty())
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

db::ConnectionInfo currentDatabaseInfo()
{
    return state().current;
}

} // namespace testsupport
