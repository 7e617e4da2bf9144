/*
 * Loads the numbered SQL scripts from the program's resources and compares, creates or upgrades
 * the schema of an open database with them. ensureSchema is the path that writes: it asks
 * schemaRefusal first, applies the scripts and then sets up access, under a lock on PostgreSQL.
 * schemaProblem is the stricter check used at login, where an older database is turned away too,
 * while schemaRefusal lets it pass because it can be upgraded. Both rest on the version table and
 * on the highest script number.
 */
#include "server/Schema.h"

#include "login/clsCurrentUser.h"
#include "server/QueryRole.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Stands outside the namespace because Qt does not allow Q_INIT_RESOURCE inside one. The call
// makes sure the resources are registered even when they are linked in from a static library.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace server {

namespace {
// The session lock that serialises schema changes on a shared server: two administrators
// upgrading at once would otherwise race on the same CREATE statements.
constexpr qint64 kSchemaLockKey = 0x496E765363680001;   // "InvSch" 1

bool isEmptyEmbeddedDatabase(db::Connection& c)
{
    return c.engine() == db::Engine::SQLite &&
           c.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt() == 0;
}

// Whether the version table is there: a database without it is new (no tables at all) or not ours.
bool hasVersionTable(db::Connection& c)
{
    if (c.engine() == db::Engine::SQLite)
        return c.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'tbInvSchemaVersion' COLLATE NOCASE")).toInt() > 0;
    // The name is in lower case because PostgreSQL folds unquoted names that way; the SQLite
    // branch ignores case instead.
    return c.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = 'tbinvschemaversion'"))
               .toInt() > 0;
}

// The tables of the four databases, the version table among them.
int tableCount(db::Connection& c)
{
    if (c.engine() == db::Engine::SQLite) {
        int n = 0;
        // Each attached SQLite database has its own sqlite_master, so the counts are added up.
        // Tables in the password database alone are enough to make the result non-zero.
        for (const char* schema : {"main", "PASSWORD", "BUILD_FILE", "FixedAsset"})
            n += c.value(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'table'").arg(QLatin1String(schema))).toInt();
        return n;
    }
    return c.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                  "WHERE table_schema IN (current_schema(), 'password', 'build_file', 'fixedasset')"))
        .toInt();
}

QString named(db::Connection& c)
{
    return c.engine() == db::Engine::SQLite ? c.info().path : c.info().database;
}
} // namespace

QList<db::SchemaScript> schemaScripts()
{
    initSchemaResources();
    QList<db::SchemaScript> out;
    // The digits before the first hyphen are the version: 45-role.sql would give 45. A file
    // without such a prefix is passed over.
    static const QRegularExpression re(QStringLiteral("^(\\d+)-.*\\.sql$"));
    const QDir dir(QStringLiteral(":/schema"));
    // Names sort as text, so 10- comes before 9- unless the numbers are padded with zeros.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = re.match(name);
        if (!m.hasMatch()) continue;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        out.append({m.captured(1).toInt(), name, QString::fromUtf8(f.readAll())});
    }
    return out;
}

int schemaVersion()
{
    // Takes the highest number rather than the last entry, so the result does not depend on the
    // order of the list. With no scripts it is 0.
    int v = 0;
    for (const auto& s : schemaScripts()) v = std::max(v, s.number);
    return v;
}

QString schemaRefusal(db::Connection& c)
{
    // No version table and no tables means a new database, which may be filled. A single table
    // without a version is enough to refuse.
    if (!hasVersionTable(c)) {
        if (tableCount(c) == 0) return {};
        return QStringLiteral("The database %1 holds tables but no schema version: it is not an inventory database. Nothing was changed.")
            .arg(named(c));
    }
    const int have = db::SchemaRunner(c).version();
    if (have > schemaVersion())
        return QStringLiteral("The database %1 is version %2, newer than this program: install the newer program. Nothing was changed.")
            .arg(named(c))
            .arg(have);
    return {};
}

int ensureSchema(db::Connection& c)
{
    const auto refuse = [&c] {
        const QString refusal = schemaRefusal(c);
        if (!refusal.isEmpty()) throw DbError(refusal, QString());
    };
    db::SchemaRunner runner(c);
    int applied = 0;
    if (c.engine() == db::Engine::PostgreSQL) {
        // This lock belongs to the session and not to a transaction, so it outlasts any commit
        // made while the scripts run and must be released on the failure path as well. A second
        // administrator waits here until the first has finished.
        c.value(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{QStringLiteral("k"), kSchemaLockKey}});
        try {
            refuse();   // under the lock: another administrator may be upgrading it meanwhile
            applied = runner.apply(schemaScripts());
            // Comes after the scripts, since they make the role and the tables it is granted.
            ensureQueryRole(c);
        } catch (...) {
            // A failed unlock, for instance on a lost connection, is swallowed so that the caller
            // gets the error that stopped the upgrade.
            try {
                c.value(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral("k"), kSchemaLockKey}});
            } catch (...) {
            }
            throw;
        }
        c.value(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral("k"), kSchemaLockKey}});
    } else {
        refuse();
        // Must be asked before the scripts run, because afterwards the database has tables. Files
        // that already held a database keep their permissions.
        const bool created = isEmptyEmbeddedDatabase(c);
        applied = runner.apply(schemaScripts());
        if (created) restrictDatabaseFiles(c);
    }
    return applied;
}

QString schemaProblem(db::Connection& c)
{
    if (!hasVersionTable(c)) {
        if (c.engine() == db::Engine::SQLite)
            return QStringLiteral("The file %1 is not an inventory database. Move it away and make a new, empty one with inventory-admin "
                                  "init (scripts/start-demo.sh makes the demo hospital), or %2.")
                .arg(c.info().path, clsCurrentUser::configureAdvice(db::Engine::SQLite));
        return QStringLiteral("The database %1 holds no inventory schema: run inventory-admin init, or %2.")
            .arg(c.info().database, clsCurrentUser::configureAdvice(db::Engine::PostgreSQL));
    }
    // With scripts up to 45, a database at 44 is sent to init and one at 46 needs a newer program;
    // only 45 passes.
    const int have = db::SchemaRunner(c).version();
    const int need = schemaVersion();
    if (have < need)
        return QStringLiteral("The database is at version %1, this program needs %2: run inventory-admin init.").arg(have).arg(need);
    if (have > need)
        return QStringLiteral("The database is at version %1, newer than this program (version %2): install the newer program on this workstation.")
            .arg(have)
            .arg(need);
    return {};
}

QString prepareForLogin(db::Connection& c)
{
    return schemaProblem(c);
}

void restrictDatabaseFiles(db::Connection& c)
{
    if (c.engine() != db::Engine::SQLite) return;
    // The list has a row for each attached database, so the password file is covered along with
    // the main one.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT file FROM pragma_database_list"))) {
        const QString file = r.text(QStringLiteral("file"));
        if (file.isEmpty()) continue;   // an in-memory database
        // The -wal and -shm files can hold or index the same data as the database, so they get the
        // same permissions. They exist only at times, hence the test.
        for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
            if (QFile::exists(f)) QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void updateStatistics(db::Connection& c)
{
    // Both engines take every table (SQLite: of the attached databases too) and allow it inside
    // a transaction.
    c.exec(QStringLiteral("ANALYZE"));
}

} // namespace server
