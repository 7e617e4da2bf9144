#include "server/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace server {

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
    db::SchemaRunner runner(c);
    return runner.apply(schemaScripts());
}

void updateStatistics(db::Connection& c)
{
    // Both engines take every table (SQLite: of the attached databases too) and allow it inside
    // a transaction.
    c.exec(QStringLiteral("ANALYZE"));
}

} // namespace server
