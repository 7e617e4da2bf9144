/*
 * Brings a database's schema up to date by running numbered scripts against it. apply() first
 * makes the version table, then asks version() for the highest number recorded and sends each
 * later script through expand() to the connection. A script and the row recording it are committed
 * in one transaction, so a script that fails leaves no record and is tried again at the next call.
 */
#include "db/SchemaRunner.h"

#include <algorithm>

namespace db {

namespace {
const char* kVersionTable = "tbInvSchemaVersion";
}

int SchemaRunner::version() const
{
    // The catalogue is asked first, since reading the maximum from a table that does not exist is
    // an error. PostgreSQL stores an unquoted name in lower case, hence lower().
    const bool exists = m_c.engine() == Engine::SQLite
        ? m_c.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE"),
                    {{QStringLiteral("t"), QLatin1String(kVersionTable)}}).toInt() > 0
        : m_c.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = lower(:t)"),
                    {{QStringLiteral("t"), QLatin1String(kVersionTable)}}).toInt() > 0;
    if (!exists) return 0;
    return m_c.value(QStringLiteral("SELECT COALESCE(MAX(Version), 0) FROM tbInvSchemaVersion")).toInt();
}

QString SchemaRunner::expand(const QString& text, const Dialect& d)
{
    const QLatin1String mine = d.isSQLite() ? QLatin1String("-- @sqlite") : QLatin1String("-- @postgresql");
    const QLatin1String other = d.isSQLite() ? QLatin1String("-- @postgresql") : QLatin1String("-- @sqlite");
    QStringList kept;
    bool skipping = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A marker must be the whole line but for blanks around it. Blocks do not nest: one "--
        // @end" or own marker ends the skipping.
        const QString marker = line.trimmed();
        if (marker == mine || marker == QLatin1String("-- @end")) { skipping = false; continue; }
        if (marker == other) { skipping = true; continue; }
        if (!skipping) kept << line;
    }
    QString t = kept.join(QLatin1Char('\n'));
    t.replace(QLatin1String("@AUTOID@"), d.autoIdType());
    return t;
}

int SchemaRunner::apply(const QList<SchemaScript>& scripts)
{
    QList<SchemaScript> ordered = scripts;
    std::sort(ordered.begin(), ordered.end(), [](const SchemaScript& a, const SchemaScript& b) { return a.number < b.number; });
    {
        Transaction t(m_c);
        if (m_c.engine() == Engine::PostgreSQL) {
            for (const char* s : {"password", "build_file", "fixedasset"})
                m_c.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(QLatin1String(s)));
        }
        m_c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tbInvSchemaVersion (Version INTEGER NOT NULL PRIMARY KEY, "
                                "ScriptName VARCHAR(100), AppliedOn VARCHAR(19))"));
        t.commit();
    }
    const int from = version();
    int applied = 0;
    for (const SchemaScript& s : ordered) {
        // Only the highest number counts: with 5 recorded, a script 3 added later is passed over.
        if (s.number <= from) continue;
        Transaction t(m_c);
        m_c.execScript(expand(s.text, m_c.dialect()));
        m_c.exec(QStringLiteral("INSERT INTO tbInvSchemaVersion (Version, ScriptName, AppliedOn) VALUES (:v, :n, %1)")
                     .arg(m_c.dialect().dateTimeText(m_c.dialect().now())),
                 {{QStringLiteral("v"), s.number}, {QStringLiteral("n"), s.name}});
        t.commit();
        ++applied;
    }
    return applied;
}

} // namespace db
