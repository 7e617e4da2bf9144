#include "server/procs/ReadOnlyQuery.h"

#include "AppError.h"

namespace {

// Skips blanks, comments and opening brackets from i.
qsizetype skipFiller(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n) {
        const QChar ch = s.at(i);
        if (ch.isSpace() || ch == QLatin1Char('(')) {
            ++i;
        } else if (ch == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Whether a ";" stands outside quotes, quoted names, comments and dollar-quoted texts.
bool holdsSeparator(const QString& s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s.at(i);
        if (ch == QLatin1Char(';')) return true;
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            ++i;
            while (i < n && s.at(i) != close) ++i;   // a doubled quote reopens at once
        } else if (ch == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) return false;
            i = end + 1;
        } else if (ch == QLatin1Char('$')) {
            qsizetype j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_'))) ++j;
            if (j < n && s.at(j) == QLatin1Char('$')) {
                const QString tag = s.mid(i, j - i + 1);
                const qsizetype end = s.indexOf(tag, j + 1);
                if (end < 0) return false;
                i = end + tag.size() - 1;
            }
        }
    }
    return false;
}

// Undoes the read-only setting of an SQLite connection when the run ends, however it ends.
struct QueryOnly {
    db::Connection& c;
    bool on = false;
    ~QueryOnly()
    {
        if (!on) return;
        try { c.exec(QStringLiteral("PRAGMA query_only = 0")); } catch (...) {}
    }
};

} // namespace

QString singleReadStatement(const QString& statement)
{
    QString s = statement.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s = s.left(s.size() - 1).trimmed();
    if (s.isEmpty() || holdsSeparator(s)) return {};
    const qsizetype start = skipFiller(s, 0);
    qsizetype end = start;
    while (end < s.size() && s.at(end).isLetter()) ++end;
    const QString keyword = s.mid(start, end - start).toUpper();
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH")) return {};
    return s;
}

db::Rows sp_Inv_RunReadOnlyQuery(db::Connection& c, const QString& statement, int maxRows, bool* cut)
{
    const QString sql = singleReadStatement(statement);
    if (sql.isEmpty())
        throw AppError(1, QStringLiteral("sp_Inv_RunReadOnlyQuery"), QStringLiteral("Only one SELECT statement is run here."));
    QueryOnly guard{c};
    db::Transaction t(c);
    if (c.engine() == db::Engine::PostgreSQL) {
        c.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    } else {
        c.exec(QStringLiteral("PRAGMA query_only = 1"));
        guard.on = true;
    }
    // The statement on lines of its own: a comment at its end cannot reach the limit.
    db::Rows rows = c.rows(QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) AS typed_query LIMIT ") +
                           QString::number(maxRows + 1));
    t.rollback();
    if (cut) *cut = rows.size() > maxRows;
    if (rows.size() > maxRows) rows.remove(maxRows, rows.size() - maxRows);
    return rows;
}
