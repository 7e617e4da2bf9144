#include "server/Schema.h"

#include "server/QueryRole.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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
} // namespace

QList<db::SchemaScript> schemaScripts()
{
    initSchemaResources();
    QList<db::SchemaScript> out;
    static const QRegularExpression re(QStringLiteral("^(\\d+)-.*\\.sql$"));
    const QDir dir(QStringLiteral(":/schema"));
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
    int v = 0;
    for (const auto& s : schemaScripts()) v = std::max(v, s.number);
    return v;
}

int ensureSchema(db::Connection& c)
{
    const bool created = isEmptyEmbeddedDatabase(c);
    db::SchemaRunner runner(c);
    int applied = 0;
    if (c.engine() == db::Engine::PostgreSQL) {
        c.value(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{QStringLiteral("k"), kSchemaLockKey}});
        try {
            applied = runner.apply(schemaScripts());
            ensureQueryRole(c);
        } catch (...) {
            try {
                c.value(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral("k"), kSchemaLockKey}});
            } catch (...) {
            }
            throw;
        }
        c.value(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral("k"), kSchemaLockKey}});
    } else {
        applied = runner.apply(schemaScripts());
    }
    if (created) restrictDatabaseFiles(c);
    return applied;
}

QString schemaProblem(db::Connection& c)
{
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
    if (isEmptyEmbeddedDatabase(c)) ensureSchema(c);
    return schemaProblem(c);
}

void restrictDatabaseFiles(db::Connection& c)
{
    if (c.engine() != db::Engine::SQLite) return;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT file FROM pragma_database_list"))) {
        const QString file = r.text(QStringLiteral("file"));
        if (file.isEmpty()) continue;   // an in-memory database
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
