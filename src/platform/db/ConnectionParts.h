#pragma once
// What the files of the connection share among themselves (Connection.cpp: opening, statements,
// reads and transactions; ConnectionFaults.cpp: why a statement failed, in the program's words;
// SqliteFiles.cpp: the embedded database's files; ConnectionManyRows.cpp: many rows at once).
// Not for use outside the database layer.
#include "db/Connection.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// What the engine said when it refused a statement: for whoever looks into a failure (a test's
// output, the terminal the program ran from), never for the message boxes.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

// A NUMERIC's decimal text in the plain form the server writes ("-12.50") as a double.
struct PlainDecimal {
    double value;
    // At most 15 significant digits (and 11 whole ones, far inside every amount's range): the
    // double's shortest text is this decimal again, so the text need not be kept beside it.
    bool shortestGivesIt;
};

// The double nearest to the text (UTF-16 as Qt holds it, or the server's own bytes), without the
// locale's parser, which costs far more a call (a list of figures reads thousands): at most 19
// digits whose value stays below 2^53 and at most 22 decimals, so that both the digits and the
// power of ten are exact doubles and their one division is the correctly rounded value, as any
// exact parse gives. Nothing for another form (exponent, more digits, NaN).
template <typename Char> std::optional<PlainDecimal> plainDecimal(const Char* s, qsizetype n)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    qsizetype i = 0;
    const bool negative = n > 0 && s[0] == Char('-');
    if (negative) ++i;
    quint64 digits = 0;
    int count = 0, whole = 0, decimals = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        const Char c = s[i];
        if (c == Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < Char('0') || c > Char('9')) return std::nullopt;
        any = true;
        if (point) ++decimals;
        if (digits == 0 && c == Char('0')) continue;   // leading zeros add nothing
        if (++count > 19) return std::nullopt;
        if (!point) ++whole;
        digits = digits * 10 + unsigned(c - Char('0'));
    }
    if (!any || decimals > 22 || digits > (quint64(1) << 53)) return std::nullopt;
    const double d = double(digits) / kPowers[decimals];
    return PlainDecimal{negative ? -d : d, count <= 15 && whole <= 11};
}

// The number written by `count` digits of s from `from` (UTF-16 as Qt holds it, or the server's
// own bytes); -1 when one is no digit.
template <typename Char> int digitsAt(const Char* s, qsizetype from, int count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (s[i] < Char('0') || s[i] > Char('9')) return -1;
        n = n * 10 + int(s[i] - Char('0'));
    }
    return n;
}

// The day "yyyy-MM-dd" that the text of `n` characters starts with, read digit by digit (Qt's
// parsers cost far more a call); an invalid day where it starts with none, or with a day that does
// not exist (2026-02-30), as Qt's reading makes it.
template <typename Char> QDate storedDay(const Char* s, qsizetype n)
{
    if (n < 10 || s[4] != Char('-') || s[7] != Char('-')) return QDate();
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0) return QDate();
    return QDate(y, mo, d);
}

// A NUMERIC's decimal text as the double every reader expects (a null double where it is no
// number); `keepText` says whether the text must be kept beside it (Row::money), the double's
// shortest text being another decimal.
template <typename Char> QVariant numericValue(const Char* s, qsizetype n, bool& keepText)
{
    const std::optional<PlainDecimal> plain = plainDecimal(s, n);
    keepText = !plain || !plain->shortestGivesIt;
    if (plain) return plain->value;
    bool ok = false;
    double d = 0;
    if constexpr (sizeof(Char) == 1) d = QString::fromLatin1(s, n).toDouble(&ok);
    else d = QString(reinterpret_cast<const QChar*>(s), n).toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
}

// The others' files and their names as the statements qualify them.
struct Attached {
    const char* file;
    const char* name;
};
inline constexpr Attached kAttached[] = {{"password.db", "PASSWORD"}, {"build_file.db", "BUILD_FILE"}, {"fixedasset.db", "FixedAsset"}};

// The file of an attached database beside the main file `inventoryPath`.
QString sqliteSibling(const QString& inventoryPath, const QString& file);
// An existing file as SQLite opens it without ever making it.
QString existingFileUri(const QString& path, OpenMode mode);
// The SQLite handle under a Qt connection; null on PostgreSQL.
sqlite3* sqliteHandle(const QSqlDatabase& d);
// Gives a new SQLite connection the functions its statements use where PostgreSQL has them from
// the schema (fn_EvenRound2, fn_EvenRound4: the price roundings). Once per connection: giving a
// function again would expire every statement the connection keeps prepared.
bool giveSqliteFunctions(sqlite3* h);
// An executed statement, kept or not; its result is released when it goes (an SQLite statement
// left open would hold its read lock).
class Connection::Result {
public:
    explicit Result(QSqlQuery* kept) : m_q(kept) {}
    explicit Result(std::unique_ptr<QSqlQuery> own) : m_own(std::move(own)), m_q(m_own.get()) {}
    Result(Result&& o) noexcept : m_own(std::move(o.m_own)), m_q(std::exchange(o.m_q, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;
    ~Result()
    {
        if (m_q) m_q->finish();
    }
    QSqlQuery& operator*() const { return *m_q; }
    QSqlQuery* operator->() const { return m_q; }

private:
    std::unique_ptr<QSqlQuery> m_own;
    QSqlQuery* m_q;
};

// Finalizes an SQLite statement the layer prepared itself (execEach).
struct FinalizeSqlite {
    void operator()(sqlite3_stmt* s) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeSqlite>;

// Prepared statements by SQL text and parameter names, most recently used first. On PostgreSQL
// each is executed in one round trip where Qt would prepare, execute and free it; a statement
// dropped while the server refuses statements (a failed transaction) is freed later: on
// PostgreSQL freeing it is a statement of its own. On SQLite execEach keeps statements it
// prepared on the handle itself (`raw`), freed at once when they go.
struct Connection::StatementCache {
    struct Entry {
        QString key;
        std::unique_ptr<QSqlQuery> query;
        SqliteStatement raw;
    };
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> index;
    std::vector<std::unique_ptr<QSqlQuery>> retired;
    // PostgreSQL: the statements run once, unnamed; the next run of one prepares and keeps it.
    // Forgotten in a lump when they grow many (statement texts made for one list of values).
    QSet<QString> runOnce;
    static constexpr int kRunOnceLimit = 2000;

    // Whether the statement ran before (and so is worth preparing); it is counted as run.
    bool ranBefore(const QString& key)
    {
        if (runOnce.contains(key)) return true;
        if (runOnce.size() >= kRunOnceLimit) runOnce.clear();
        runOnce.insert(key);
        return false;
    }

    Entry* findEntry(const QString& key)
    {
        const auto it = index.constFind(key);
        if (it == index.constEnd()) return nullptr;
        entries.splice(entries.begin(), entries, *it);
        return &entries.front();
    }
    QSqlQuery* find(const QString& key)
    {
        Entry* e = findEntry(key);
        return e ? e->query.get() : nullptr;
    }
    sqlite3_stmt* findRaw(const QString& key)
    {
        Entry* e = findEntry(key);
        return e ? e->raw.get() : nullptr;
    }
    Entry& add(Entry e)
    {
        entries.push_front(std::move(e));
        index.insert(entries.front().key, entries.begin());
        while (int(entries.size()) > kPreparedStatementLimit) {
            index.remove(entries.back().key);
            retire(entries.back());
            entries.pop_back();
        }
        return entries.front();
    }
    QSqlQuery* insert(const QString& key, std::unique_ptr<QSqlQuery> q) { return add(Entry{key, std::move(q), nullptr}).query.get(); }
    sqlite3_stmt* insertRaw(const QString& key, SqliteStatement s) { return add(Entry{key, nullptr, std::move(s)}).raw.get(); }
    void drop(const QString& key)
    {
        const auto it = index.find(key);
        if (it == index.end()) return;
        retire(**it);
        entries.erase(*it);
        index.erase(it);
    }
    void dropAll()
    {
        runOnce.clear();
        for (Entry& e : entries) retire(e);
        entries.clear();
        index.clear();
    }

private:
    void retire(Entry& e)
    {
        if (e.query) retired.push_back(std::move(e.query));
        e.raw.reset();
    }
};

} // namespace db
