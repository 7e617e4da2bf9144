#include "db/Connection.h"

#include "AppError.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace db {

namespace {
QAtomicInt g_connectionCounter;

QVariant normalized(const QVariant& v, Engine engine)
{
    if (!v.isValid() || v.isNull()) return v.isValid() ? QVariant(v.metaType()) : QVariant();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        return engine == Engine::SQLite ? QVariant(c.toDouble()) : QVariant(c.toString(4));
    }
    return v;
}

// The file of an attached database: "password.db" beside "inventory.db", and "<base>.password.db"
// beside any other "<base>.db", so that two databases in one folder never share their attached files.
QString sqliteSibling(const QString& inventoryPath, const QString& file)
{
    if (inventoryPath == QLatin1String(":memory:")) return inventoryPath;
    const QFileInfo main(inventoryPath);
    if (main.fileName() == QLatin1String("inventory.db")) return main.absoluteDir().filePath(file);
    const QString base = main.suffix() == QLatin1String("db") ? main.completeBaseName() : main.fileName();
    return main.absoluteDir().filePath(base + QLatin1Char('.') + file);
}
} // namespace

QString ConnectionInfo::describe() const
{
    if (engine == Engine::SQLite) return path;
    return QStringLiteral("%1:%2/%3").arg(host.isEmpty() ? QStringLiteral("localhost") : host).arg(port).arg(database);
}

Connection::Connection(const ConnectionInfo& info)
    : m_info(info), m_dialect(info.engine),
      m_name(QStringLiteral("inv-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::qt() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::open()
{
    if (isOpen()) return;
    QSqlDatabase d = QSqlDatabase::contains(m_name)
        ? QSqlDatabase::database(m_name, false)
        : QSqlDatabase::addDatabase(m_info.engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
    if (m_info.engine == Engine::SQLite) {
        d.setDatabaseName(m_info.path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        d.setHostName(m_info.host);
        d.setPort(m_info.port);
        d.setDatabaseName(m_info.database);
        d.setUserName(m_info.user);
        if (!m_info.password.isEmpty()) d.setPassword(m_info.password);
        d.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!d.open()) {
        const QString msg = d.lastError().text();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(msg.trimmed().isEmpty() ? QStringLiteral("The database could not be opened.") : msg, QString());
    }
    if (m_info.engine == Engine::SQLite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        const struct { const char* file; const char* name; } others[] = {
            {"password.db", "PASSWORD"}, {"build_file.db", "BUILD_FILE"}, {"fixedasset.db", "FixedAsset"}};
        for (const auto& o : others) {
            exec(QStringLiteral("ATTACH DATABASE :path AS %1").arg(QLatin1String(o.name)),
                 {{QStringLiteral("path"), sqliteSibling(m_info.path, QLatin1String(o.file))}});
        }
    } else {
        exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && qt().isOpen();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name)) return;
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    m_abandoned = false;
}

QSqlQuery Connection::prepareAndRun(const QString& sql, const Params& params) const
{
    if (!isOpen()) throw DbError(QStringLiteral("The connection is not open."), sql);
    if (m_abandoned) throw TransactionAbandoned(sql);
    QSqlQuery q(qt());
    q.setForwardOnly(true);
    ++m_statements;
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        if (!q.prepare(sql)) throw DbError(q.lastError().text(), sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), normalized(it.value(), m_info.engine));
        ok = q.exec();
    }
    if (!ok) throw DbError(q.lastError().text(), sql);
    return q;
}

namespace {
// The current record of a query, with the column names shared by every row read from it.
Row currentRow(const QSqlQuery& q, const std::shared_ptr<const QStringList>& names)
{
    QVariantList values;
    values.reserve(names->size());
    for (int i = 0; i < names->size(); ++i) values.append(q.value(i));
    return Row(names, std::move(values));
}

std::shared_ptr<const QStringList> columnNames(const QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < rec.count(); ++i) names->append(rec.fieldName(i));
    return names;
}
} // namespace

Rows Connection::rows(const QString& sql, const Params& params) const
{
    QSqlQuery q = prepareAndRun(sql, params);
    const auto names = columnNames(q);
    Rows out;
    while (q.next()) out.append(currentRow(q, names));
    return out;
}

std::optional<Row> Connection::row(const QString& sql, const Params& params) const
{
    QSqlQuery q = prepareAndRun(sql, params);
    if (!q.next()) return std::nullopt;
    return currentRow(q, columnNames(q));
}

QVariant Connection::value(const QString& sql, const Params& params) const
{
    QSqlQuery q = prepareAndRun(sql, params);
    if (!q.next()) return QVariant();
    return q.value(0);
}

int Connection::exec(const QString& sql, const Params& params) const
{
    QSqlQuery q = prepareAndRun(sql, params);
    return q.numRowsAffected();
}

namespace {

// Appends one element of a PostgreSQL array literal.
void appendArrayElement(QString& out, const QVariant& value, Engine engine)
{
    const QVariant v = normalized(value, engine);
    if (!v.isValid() || v.isNull()) {
        out += QLatin1String("NULL");
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QString::number(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    default:
        break;
    }
    const QString text = v.toString();
    if (text.isNull()) {
        out += QLatin1String("NULL");
        return;
    }
    out += QLatin1Char('"');
    for (QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += ch;
    }
    out += QLatin1Char('"');
}

} // namespace

void Connection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) const
{
    if (rows.isEmpty()) return;
    if (!isOpen()) throw DbError(QStringLiteral("The connection is not open."), table);
    if (columns.isEmpty()) throw DbError(QStringLiteral("No columns to insert."), table);
    for (const QString& col : columns) checkedIdentifier(col);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) ").arg(checkedIdentifier(table), columns.join(QStringLiteral(", ")));
    for (const QVariantList& row : rows)
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("A row for %1 holds %2 values for %3 columns.").arg(table).arg(row.size()).arg(columns.size()), head);

    if (m_info.engine == Engine::PostgreSQL) {
        // One array per column, unnested into rows by the server: far less to parse than one
        // literal per value.
        const QString schema = table.contains(QLatin1Char('.')) ? table.section(QLatin1Char('.'), 0, 0).toLower()
                                                               : value(QStringLiteral("SELECT current_schema()")).toString();
        QHash<QString, QString> types;
        for (const Row& r : this->rows(QStringLiteral("SELECT column_name, udt_name FROM information_schema.columns "
                                                      "WHERE table_schema = :s AND table_name = :t"),
                                       {{QStringLiteral("s"), schema}, {QStringLiteral("t"), table.section(QLatin1Char('.'), -1).toLower()}}))
            types.insert(r.text(QStringLiteral("column_name")), r.text(QStringLiteral("udt_name")));
        QStringList arrays;
        for (const QString& col : columns) {
            const QString type = types.value(col.toLower());
            if (type.isEmpty()) throw DbError(QStringLiteral("%1 has no column %2.").arg(table, col), head);
            arrays << QStringLiteral("CAST(? AS %1[])").arg(checkedIdentifier(type));
        }
        const QString sql = head + QStringLiteral("SELECT * FROM unnest(%1)").arg(arrays.join(QStringLiteral(", ")));
        constexpr int perStatement = 20000;
        for (int start = 0; start < rows.size(); start += perStatement) {
            const int end = std::min(int(rows.size()), start + perStatement);
            QSqlQuery q(qt());
            if (!q.prepare(sql)) throw DbError(q.lastError().text(), sql);
            for (int col = 0; col < columns.size(); ++col) {
                QString literal;
                literal.reserve((end - start) * 8);
                literal += QLatin1Char('{');
                for (int r = start; r < end; ++r) {
                    if (r > start) literal += QLatin1Char(',');
                    appendArrayElement(literal, rows.at(r).at(col), m_info.engine);
                }
                literal += QLatin1Char('}');
                q.bindValue(col, literal);
            }
            ++m_statements;
            if (!q.exec()) throw DbError(q.lastError().text(), sql);
        }
        return;
    }

    // SQLite: one statement prepared once and run for each row (with Qt's binding, faster than
    // statements of several rows).
    const QString sql = head + QStringLiteral("VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    QSqlQuery q(qt());
    if (!q.prepare(sql)) throw DbError(q.lastError().text(), sql);
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i) q.bindValue(i, normalized(row.at(i), m_info.engine));
        ++m_statements;
        if (!q.exec()) throw DbError(q.lastError().text(), sql);
    }
}

void Connection::execScript(const QString& script) const
{
    QString statement;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        statement += rawLine + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            exec(statement.trimmed());
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty()) exec(statement.trimmed());
}

void Connection::begin()
{
    if (m_abandoned) throw TransactionAbandoned(QStringLiteral("BEGIN"));
    if (m_depth == 0)
        exec(m_info.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT sp_%1").arg(m_depth));
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth <= 0) throw DbError(QStringLiteral("No transaction is open."), QStringLiteral("COMMIT"));
    --m_depth;
    if (m_abandoned) {
        if (m_depth == 0) m_abandoned = false;
        throw TransactionAbandoned(QStringLiteral("COMMIT"));
    }
    if (m_depth == 0) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try { exec(QStringLiteral("ROLLBACK")); } catch (...) {}
            throw;
        }
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(m_depth));
    }
}

void Connection::rollback()
{
    if (m_depth <= 0) return;
    --m_depth;
    if (m_abandoned) {   // the server rolled back already
        if (m_depth == 0) m_abandoned = false;
        return;
    }
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(m_depth));
        exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(m_depth));
    }
}

void Connection::rollbackAll()
{
    const bool open = m_depth > 0 && !m_abandoned;
    m_depth = 0;
    m_abandoned = false;
    if (open) {
        try { exec(QStringLiteral("ROLLBACK")); } catch (...) {}
    }
}

void Connection::abandonTransaction()
{
    if (m_depth <= 0 || m_abandoned) return;
    try { exec(QStringLiteral("ROLLBACK")); } catch (...) {}
    m_abandoned = true;
}

void Connection::lockForWrite(const QString& resource) const
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("A write lock needs an open transaction."), resource);
    if (m_info.engine == Engine::PostgreSQL)
        value(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:r))"), {{QStringLiteral("r"), resource.toLower()}});
    // SQLite: BEGIN IMMEDIATE already holds the database's write lock.
}

qint64 Connection::nextKey(const QString& table, const QString& column, const QString& where, const Params& params) const
{
    lockForWrite(checkedIdentifier(table));
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(checkedIdentifier(column), table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return value(sql, params).toLongLong();
}

namespace {
// A typed text inside a LIKE pattern with backslash as the escape: its wildcards match themselves.
QString escapedForLike(QString t)
{
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('%'), QLatin1String("\\%")).replace(QLatin1Char('_'), QLatin1String("\\_"));
}
} // namespace

QString likeContains(const QString& text)
{
    return QLatin1Char('%') + escapedForLike(text) + QLatin1Char('%');
}

QString likeStartsWith(const QString& text)
{
    return escapedForLike(text) + QLatin1Char('%');
}

const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("Not a table or column name: %1").arg(name), QString());
    return name;
}

} // namespace db
