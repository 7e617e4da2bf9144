#include "db/StatementTimeout.h"

#include "db/Connection.h"

namespace db {

namespace {

void setTimeout(Connection& c, const QString& setting)
{
    // For the session (false): the setting outlives the statement's own transaction.
    c.value(QStringLiteral("SELECT set_config('statement_timeout', :setting, false)"), {{QStringLiteral("setting"), setting}});
}

} // namespace

StatementTimeout::StatementTimeout(Connection& c, int seconds) : m_c(c)
{
    if (c.engine() != Engine::PostgreSQL) return;
    const QString before = c.value(QStringLiteral("SELECT current_setting('statement_timeout')")).toString();
    setTimeout(c, QString::number(qint64(seconds) * 1000));
    m_before = before;
}

StatementTimeout::~StatementTimeout()
{
    if (!m_before) return;
    try {
        setTimeout(m_c, *m_before);
    } catch (...) {
        // A session lost meanwhile is opened again with the server's own setting.
    }
}

} // namespace db
