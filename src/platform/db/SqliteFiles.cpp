// The embedded database's files: the attached files beside the main one, opened without ever
// being made, and what is wrong with a file before SQLite opens it; the functions every SQLite
// connection is given.
#include "db/Connection.h"
#include "db/ConnectionParts.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Table.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QUrl>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <list>
#include <utility>
#include <vector>

namespace db {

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

// An existing file as SQLite opens it without ever making it: a URI with mode=rw (or ro), so that
// a file removed meanwhile is refused rather than made anew.
QString existingFileUri(const QString& path, OpenMode mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (mode == OpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

namespace {

// A double rounded on its decimal value, a half to the even neighbour (the price roundings).
template <int Places>
void evenRound(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, decimal::roundHalfEven(sqlite3_value_double(args[0]), Places));
}

} // namespace

bool giveSqliteFunctions(sqlite3* h)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(h, "fn_EvenRound2", 1, flags, nullptr, &evenRound<2>, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "fn_EvenRound4", 1, flags, nullptr, &evenRound<4>, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* sqliteHandle(const QSqlDatabase& d)
{
    const QVariant handle = d.isValid() && d.driver() ? d.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(handle.data());
    return nullptr;
}

QStringList sqliteFiles(const ConnectionInfo& info)
{
    if (info.engine != Engine::SQLite || info.path.isEmpty() || info.path == QLatin1String(":memory:")) return {};
    QStringList files{info.path};
    for (const Attached& o : kAttached) files << sqliteSibling(info.path, QLatin1String(o.file));
    return files;
}

FileProblem sqliteFileProblem(const ConnectionInfo& info)
{
    if (info.engine == Engine::SQLite && info.path.isEmpty()) return {FileProblem::Kind::Missing, info.path};
    for (const QString& f : sqliteFiles(info)) {
        const QFileInfo file(f);
        if (!file.exists()) return {FileProblem::Kind::Missing, f};
        if (!file.isFile()) continue;   // a folder: opening it says so
        if (file.size() == 0) {
            if (f == info.path) return {FileProblem::Kind::Empty, f};
            continue;   // an attached file whose database has no tables yet (FixedAsset)
        }
        QFile head(f);
        if (head.open(QIODevice::ReadOnly) && head.read(16) != QByteArray("SQLite format 3\0", 16)) return {FileProblem::Kind::NotADatabase, f};
    }
    return {};
}

} // namespace db
