// The generated hospital the cases run on: made on first use (as `inventory-admin demo` makes it),
// reused afterwards; the bench's own user with every right.
#include "Hospital.h"
#include "HospitalReceiving.h"
#include "db/KeptStatements.h"
#include "db/Unnamed.h"

#include "login/modEncryption.h"
#include "server/DemoData.h"
#include "server/Schema.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace bench {

namespace {

void addBenchUser(db::Connection& c, const Env& env)
{
    const QVariant known = c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain WHERE EmployeeId = :id"),
                                   {{QStringLiteral("id"), env.userId}});
    if (known.toInt() > 0) return;
    db::Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, Password, departmentid, Right_Code1, LastName, FirstName) "
                          "VALUES (:id, :pw, '4', 'A', 'Bench', 'Inventory')"),
           {{QStringLiteral("id"), env.userId},
            {QStringLiteral("pw"), modEncryption::CipherText(QStringLiteral("E"), modEncryption::configuredKey(), env.password,
                                                             modEncryption::configuredStart())}});
    // Every right and report right, as an administrator has them.
    for (const char* table : {"tbInvUserSettings", "tbInvUserSettingsReport"}) {
        QMap<QString, int> columns;
        modTools::LoadTableColumns(c, QLatin1String(table), columns);
        QStringList names, values;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            if (it.key() == QLatin1String("USERID") || it.key() == QLatin1String("POSSUFFIX") || it.key() == QLatin1String("POSUFFIX"))
                continue;
            names << db::checkedIdentifier(it.key());
            values << QStringLiteral("1");
        }
        c.exec(QStringLiteral("INSERT INTO %1 (UserID, %2) VALUES (:id, %3)")
                   .arg(QLatin1String(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
               {{QStringLiteral("id"), env.userId}});
    }
    t.commit();
}

void createPostgresDatabase(const db::ConnectionInfo& info)
{
    db::ConnectionInfo admin = info;
    admin.database = QStringLiteral("postgres");
    db::Connection c(admin);
    c.open();
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :d"), {{QStringLiteral("d"), info.database}}).toInt() == 0)
        c.exec(QStringLiteral("CREATE DATABASE %1").arg(db::checkedIdentifier(info.database)));
}

// The file of an attached database beside the main file, named as the program's connection names it.
QString sqliteSibling(const QString& mainPath, const QString& file)
{
    const QFileInfo main(mainPath);
    if (main.fileName() == QLatin1String("inventory.db")) return main.absoluteDir().filePath(file);
    const QString base = main.suffix() == QLatin1String("db") ? main.completeBaseName() : main.fileName();
    return main.absoluteDir().filePath(base + QLatin1Char('.') + file);
}

// A database file with its write-ahead log, when one is left (a connection still open).
void copyFile(const QString& from, const QString& to)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(to + suffix);
        if (QFile::exists(from + suffix) && !QFile::copy(from + suffix, to + suffix))
            throw std::runtime_error(QStringLiteral("the hospital could not be copied to %1").arg(to + suffix).toStdString());
    }
}

QString copyName(const db::ConnectionInfo& info) { return info.database + QStringLiteral("_run"); }

void dropPostgresCopy(const db::ConnectionInfo& made)
{
    db::ConnectionInfo admin = made;
    admin.database = QStringLiteral("postgres");
    db::Connection c(admin);
    c.open();
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::checkedIdentifier(copyName(made))));
}

} // namespace

void useHospitalCopy(Env& env)
{
    QElapsedTimer t;
    t.start();
    std::cout << "copying the hospital on " << env.engineName().toStdString() << " ..." << std::flush;
    if (env.info.engine == db::Engine::SQLite) {
        const QDir folder(QDir(env.workFolder).filePath(QStringLiteral("hospital")));
        QDir().mkpath(folder.path());
        const QString copy = folder.filePath(QStringLiteral("inventory.db"));
        copyFile(env.info.path, copy);
        for (const char* file : {"password.db", "build_file.db", "fixedasset.db"})
            copyFile(sqliteSibling(env.info.path, QLatin1String(file)), folder.filePath(QLatin1String(file)));
        env.info.path = copy;
    } else {
        {
            // Every run's copy starts from a hospital whose tables are vacuumed and analysed, as a
            // working server keeps them: rows just added by the additions or a first making would
            // otherwise be planned without statistics and read without a visibility map.
            db::Connection h(env.info);
            h.open(db::OpenMode::Existing);
            const db::AutocommitScope outside(h);
            h.exec(QStringLiteral("VACUUM (ANALYZE)"));
        }
        dropPostgresCopy(env.info);
        db::ConnectionInfo admin = env.info;
        admin.database = QStringLiteral("postgres");
        db::Connection c(admin);
        c.open();
        c.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(db::checkedIdentifier(copyName(env.info)), db::checkedIdentifier(env.info.database)));
        env.info.database = copyName(env.info);
    }
    std::cout << " " << t.elapsed() / 1000.0 << " s\n";
}

void dropHospitalCopy(const Env& env)
{
    if (env.info.engine != db::Engine::PostgreSQL || !env.info.database.endsWith(QLatin1String("_run"))) return;
    db::ConnectionInfo made = env.info;
    made.database.chop(4);
    dropPostgresCopy(made);
}

db::Connection& Env::db() const
{
    return modInventory::Connection();
}

void Env::login()
{
    using namespace modInventory;
    resetProgramState();
    auto c = std::make_unique<db::Connection>(info);
    c->open();
    gobjCurrentUser = std::make_unique<clsCurrentUser>();
    gobjCurrentUser->adopt(std::move(c), userId, QStringLiteral("Inventory Bench"), true);
    gstrUserID = userId;
    gstrInventoryTypes = QStringLiteral("A");
    loadHospitalInfo();
    modTools::loadUserRights(Connection());
    LoadReportRights();
}

void Env::startAfresh()
{
    bare::forget();
    login();
}

Case firstRun(Case steady, const QString& name, const QString& note)
{
    steady.name = name;
    steady.note = note;
    steady.reason.clear();
    // The case's own preparation first (a document to post, facts looked up), on the connection
    // that is then let go: the program's side starts on a connection nothing ran on but the login.
    // Before it, the floor's work rehearsed untimed, its commit a rollback: the run's fresh copy
    // of the hospital holds none of its pages in the server's buffers, which a server that has
    // been running holds, and the side run first would otherwise read them for both. Rolled back,
    // it leaves the data as the timed sides would have met it (the target's stock rows not made,
    // no document posted), and the program's posting is the first movement of its process.
    steady.before = [before = steady.before, bare = steady.bare, afterBare = steady.afterBare](Env& env) {
        if (before) before(env);
        {
            const bare::Rehearsal rehearsal;
            bare(env);
            if (afterBare) afterBare(env);
        }
        if (before) before(env);
        env.startAfresh();
    };
    steady.after = [after = steady.after](Env& env) {
        if (after) after(env);
        env.startAfresh();
    };
    return steady;
}

void prepareHospital(Env& env, const server::DemoOptions& size)
{
    if (env.info.engine == db::Engine::PostgreSQL) createPostgresDatabase(env.info);
    else QDir().mkpath(QFileInfo(env.info.path).absolutePath());
    db::Connection c(env.info);
    c.open();
    if (server::ensureSchema(c) > 0) server::updateStatistics(c);   // as inventory-admin init does
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt() == 0) {
        std::cout << "making the generated hospital (" << size.items << " items, " << size.locations << " locations) on "
                  << env.engineName().toStdString() << " ..." << std::flush;
        QElapsedTimer t;
        t.start();
        server::loadDemoData(c, size);
        std::cout << " " << t.elapsed() / 1000.0 << " s\n";
    }
    ensureReceivingReports(c);
    addBenchUser(c, env);
    env.largestLocation = c.value(QStringLiteral("SELECT LocationID FROM tbInvent GROUP BY LocationID ORDER BY COUNT(*) DESC, LocationID")).toString();
    const db::Rows codes = c.rows(QStringLiteral("SELECT BarCode FROM tbInvMaster WHERE BarCode IS NOT NULL ORDER BY ItemID"));
    env.barcodes.clear();
    const qsizetype step = std::max<qsizetype>(1, codes.size() / 200);
    for (qsizetype i = 0; i < codes.size() && env.barcodes.size() < 200; i += step) env.barcodes << codes[i].text(QStringLiteral("BarCode"));
    const db::Rows stocked = c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :l ORDER BY ItemID"),
                                    {{QStringLiteral("l"), env.largestLocation}});
    env.items.clear();
    const qsizetype every = std::max<qsizetype>(1, stocked.size() / 200);
    for (qsizetype i = 0; i < stocked.size() && env.items.size() < 200; i += every) env.items << stocked[i].text(QStringLiteral("ItemID"));
    env.searchName = c.value(QStringLiteral("SELECT B.ItemName FROM tbInvent A INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                                            "WHERE A.LocationID = :l ORDER BY A.ItemID"),
                             {{QStringLiteral("l"), env.largestLocation}})
                         .toString();
}

namespace bare {

namespace {

// The statements prepared on PostgreSQL, kept per connection (its driver) and text, as the
// program keeps its own: sent unnamed at their first run, prepared from their second.
struct Kept {
    QPointer<QSqlDriver> driver;
    std::unique_ptr<QSqlQuery> query;
    bool once = false;   // sent unnamed at its first run, not prepared
};
std::unordered_map<QString, Kept>& kept()
{
    static std::unordered_map<QString, Kept> statements;
    return statements;
}

// Finishes a statement when its reading ends.
struct Finished {
    QSqlQuery& q;
    ~Finished() { q.finish(); }
};

QSqlQuery& run(QSqlDatabase db, const QString& sql, const QVariantList& values, std::unique_ptr<QSqlQuery>& own,
               db::ReadRows rows = db::ReadRows::OneAtATime)
{
    QSqlQuery* q;
    bool ok;
    if (values.isEmpty()) {
        own = std::make_unique<QSqlQuery>(db);
        q = own.get();
        q->setForwardOnly(true);
        ok = q->exec(sql);
    } else {
        q = &prepared(db, sql, rows);
        for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
        ok = q->exec();
    }
    if (!ok) throw std::runtime_error((q->lastError().text() + QStringLiteral("\n") + sql).toStdString());
    return *q;
}

} // namespace

QSqlQuery& prepared(QSqlDatabase db, const QString& sql, db::ReadRows rows)
{
    // Kept prepared on both engines, as the program keeps its bound statements; on SQLite a
    // statement that reads `*` is prepared for each run, as the program's is.
    static std::unique_ptr<QSqlQuery> fresh;
    const bool postgres = db.driverName() == QLatin1String("QPSQL");
    const bool keep = postgres || !db::readsEveryColumn(sql);
    QSqlQuery* q = nullptr;
    if (keep) {
        Kept& k = kept()[db.connectionName() + QChar(0x1f) + sql];
        if (k.query && k.driver == db.driver() && !k.once) return *k.query;
        // On PostgreSQL a statement's first run on its connection goes unnamed in one round trip,
        // as the program's does; it is prepared when it runs again.
        if (postgres && (k.driver != db.driver() || !k.query)) {
            k.driver = db.driver();
            k.query = db::unnamedStatement(db, sql, [](QSqlQuery&) {}, rows);
            k.once = k.query != nullptr;
            if (k.once) return *k.query;
        }
        k.once = false;
        k.driver = db.driver();
        k.query = std::make_unique<QSqlQuery>(db);
        q = k.query.get();
    } else {
        fresh = std::make_unique<QSqlQuery>(db);
        q = fresh.get();
    }
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        const std::string why = (q->lastError().text() + QStringLiteral("\n") + sql).toStdString();
        if (keep) kept().erase(db.connectionName() + QChar(0x1f) + sql);
        throw std::runtime_error(why);
    }
    return *q;
}

void begin(const Env& env)
{
    QSqlDatabase d = env.qt();
    if (d.driverName() != QLatin1String("QSQLITE")) {
        if (!d.transaction()) throw std::runtime_error("no transaction");
        return;
    }
    // The main file's write lock at once and no other: BEGIN IMMEDIATE would lock every attached
    // file too, and a commit holding several files writes a super-journal (seven syncs for four).
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("BEGIN"))) throw std::runtime_error("no transaction");
    if (!q.exec(QStringLiteral("PRAGMA main.incremental_vacuum"))) {
        q.exec(QStringLiteral("ROLLBACK"));
        throw std::runtime_error("no write lock");
    }
}

namespace {
int g_rehearsals = 0;
} // namespace

Rehearsal::Rehearsal() { ++g_rehearsals; }
Rehearsal::~Rehearsal() { --g_rehearsals; }
bool rehearsing() { return g_rehearsals > 0; }

void commit(const Env& env)
{
    if (rehearsing()) {
        rollback(env);
        return;
    }
    QSqlDatabase d = env.qt();
    const bool ok = d.driverName() == QLatin1String("QSQLITE") ? QSqlQuery(d).exec(QStringLiteral("COMMIT")) : d.commit();
    if (!ok) throw std::runtime_error("no commit");
}

void rollback(const Env& env)
{
    QSqlDatabase d = env.qt();
    const bool ok = d.driverName() == QLatin1String("QSQLITE") ? QSqlQuery(d).exec(QStringLiteral("ROLLBACK")) : d.rollback();
    if (!ok) throw std::runtime_error("no rollback");
}

namespace {

// SQLite: the statements of many-row writes, prepared on the connection's own handle and kept (by
// handle and text) until forget(): Qt's binding costs more per value than the row's write, so a
// careful writer of many rows binds them through SQLite's own calls, as the program does.
std::map<std::pair<sqlite3*, QString>, sqlite3_stmt*>& rawKept()
{
    static std::map<std::pair<sqlite3*, QString>, sqlite3_stmt*> kept;
    return kept;
}

} // namespace

void forget()
{
    kept().clear();
    for (auto& [key, statement] : rawKept()) sqlite3_finalize(statement);
    rawKept().clear();
}

int rows(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    std::unique_ptr<QSqlQuery> own;
    QSqlQuery& q = run(db, sql, values, own, db::ReadRows::Whole);
    const Finished done{q};
    const int columns = q.record().count();
    // The rows are kept, as a program that shows or uses them keeps them, and let go at the end.
    std::vector<QVariantList> kept;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row.append(q.value(i));
        kept.push_back(std::move(row));
    }
    return int(kept.size());
}

int exec(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    std::unique_ptr<QSqlQuery> own;
    QSqlQuery& q = run(db, sql, values, own);
    const Finished done{q};
    return q.numRowsAffected();
}

QString arrayOf(const QStringList& texts)
{
    QString out = QStringLiteral("{");
    for (const QString& t : texts) {
        if (out.size() > 1) out += QLatin1Char(',');
        out += QLatin1Char('"') + t + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

QString arrayOfValues(const QVariantList& values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const QVariant& v : values) {
        if (v.isNull() || !v.isValid()) {
            parts << QStringLiteral("NULL");
            continue;
        }
        QString t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                    : v.typeId() == QMetaType::Double  ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                                                       : v.toString();
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        parts << QLatin1Char('"') + t + QLatin1Char('"');
    }
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

namespace {

sqlite3* sqliteHandle(QSqlDatabase db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) throw std::runtime_error("no SQLite handle");
    return *static_cast<sqlite3* const*>(h.data());
}

// A value bound as Qt's driver binds it: a whole number or flag as an integer, a double as a real,
// a date and time as its ISO text with milliseconds, anything else as its text.
int bindRaw(sqlite3_stmt* s, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(s, i);
    QString text;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::QDateTime: text = v.toDateTime().toString(Qt::ISODateWithMs); break;
    case QMetaType::QTime: text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")); break;
    default: text = v.toString(); break;
    }
    return sqlite3_bind_text16(s, i, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

// SQLite: many rows in statements of 16 rows each, the rest one row a statement (two shapes a
// write, each prepared once per connection), the rows' values bound in order: `sql(n)` is the
// statement of n rows. The rows changed.
constexpr int kRowsPerStatement = 16;
int bySixteen(QSqlDatabase db, const QList<QVariantList>& rows, const std::function<QString(int)>& sql)
{
    sqlite3* h = sqliteHandle(db);
    const auto refused = [h](const QString& text) {
        return std::runtime_error((QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(h))) + QLatin1Char('\n') + text).toStdString());
    };
    int changed = 0;
    for (qsizetype at = 0; at < rows.size();) {
        const int n = rows.size() - at >= kRowsPerStatement ? kRowsPerStatement : 1;
        const QString text = sql(n);
        sqlite3_stmt*& s = rawKept()[{h, text}];
        if (!s) {
            const QByteArray utf8 = text.toUtf8();
            if (sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
                sqlite3_finalize(s);
                s = nullptr;
                throw refused(text);
            }
        }
        int v = 0;
        for (qsizetype r = at; r < at + n; ++r)
            for (const QVariant& value : rows.at(r))
                if (bindRaw(s, ++v, value) != SQLITE_OK) throw refused(text);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw refused(text);
        changed += sqlite3_changes(h);
        at += n;
    }
    return changed;
}

// Columns given as "name TYPE" split into their names and their types.
void splitColumns(const QStringList& columns, QStringList& names, QStringList& types)
{
    for (const QString& c : columns) {
        names << c.section(QLatin1Char(' '), 0, 0);
        types << c.section(QLatin1Char(' '), 1);
    }
}

// "(?, ?), (?, ?)": `rows` rows of `width` marks.
QString valueMarks(int rows, qsizetype width)
{
    const QString row = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringList(rows, row).join(QStringLiteral(", "));
}

// Rows written by `head` (an INSERT's text up to its values) and `tail`: statements of sixteen rows
// on SQLite, one statement over unnested arrays (one per column, of the columns' types) on
// PostgreSQL.
void writeRows(QSqlDatabase db, const QString& head, const QStringList& types, const QString& tail, const QList<QVariantList>& rows)
{
    if (db.driverName() == QLatin1String("QSQLITE")) {
        bySixteen(db, rows, [&](int n) { return head + QStringLiteral("VALUES ") + valueMarks(n, types.size()) + tail; });
        return;
    }
    QStringList arrays;
    QVariantList values;
    for (int i = 0; i < types.size(); ++i) {
        arrays << QStringLiteral("CAST(? AS %1[])").arg(types.at(i));
        QVariantList column;
        column.reserve(rows.size());
        for (const QVariantList& r : rows) column << r.at(i);
        values << arrayOfValues(column);
    }
    exec(db, head + QStringLiteral("SELECT * FROM unnest(%1)").arg(arrays.join(QStringLiteral(", "))) + tail, values);
}

} // namespace

void insertRows(QSqlDatabase db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return;
    QStringList names, types;
    splitColumns(columns, names, types);
    writeRows(db, QStringLiteral("INSERT INTO %1 (%2) ").arg(table, names.join(QStringLiteral(", "))), types, QString(), rows);
}

void upsertRows(QSqlDatabase db, const QString& table, const QStringList& keys, const QStringList& columns, const QStringList& updated,
                const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return;
    QStringList names, types, set;
    splitColumns(columns, names, types);
    for (const QString& u : updated) set << QStringLiteral("%1 = excluded.%1").arg(u);
    writeRows(db, QStringLiteral("INSERT INTO %1 (%2) ").arg(table, names.join(QStringLiteral(", "))), types,
              QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg(keys.join(QStringLiteral(", ")), set.join(QStringLiteral(", "))), rows);
}

int updateRows(QSqlDatabase db, const QString& table, const QStringList& keys, const QStringList& columns, const QList<QVariantList>& rows)
{
    if (rows.isEmpty()) return 0;
    QStringList names, types;
    splitColumns(keys + columns, names, types);
    const int k = int(keys.size());
    QStringList set, where;
    if (db.driverName() == QLatin1String("QSQLITE")) {
        // The rows' values as V's columns column1, column2 ... (SQLite's names for a VALUES list).
        for (int i = k; i < names.size(); ++i) set << QStringLiteral("%1 = V.column%2").arg(names[i]).arg(i + 1);
        for (int i = 0; i < k; ++i) where << QStringLiteral("%1.%2 = V.column%3").arg(table, names[i]).arg(i + 1);
        return bySixteen(db, rows, [&](int n) {
            return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS V WHERE %4")
                .arg(table, set.join(QStringLiteral(", ")), valueMarks(n, names.size()), where.join(QStringLiteral(" AND ")));
        });
    }
    QStringList arrays, aliases;
    QVariantList values;
    for (int i = 0; i < names.size(); ++i) {
        arrays << QStringLiteral("CAST(? AS %1[])").arg(types.at(i));
        aliases << QStringLiteral("c%1").arg(i);
        QVariantList column;
        column.reserve(rows.size());
        for (const QVariantList& r : rows) column << r.at(i);
        values << arrayOfValues(column);
        if (i < k) where << QStringLiteral("%1.%2 = V.c%3").arg(table, names.at(i)).arg(i);
        else set << QStringLiteral("%1 = V.c%2").arg(names.at(i)).arg(i);
    }
    return exec(db,
                QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS V(%4) WHERE %5")
                    .arg(table, set.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")), aliases.join(QStringLiteral(", ")),
                         where.join(QStringLiteral(" AND "))),
                values);
}

QString effectsRow(const QSqlQuery& q)
{
    QStringList values;
    const int columns = q.record().count();
    for (int i = 0; i < columns; ++i) {
        const QVariant v = q.value(i);
        bool number = false;
        const double n = v.toString().toDouble(&number);
        values << (v.isNull() ? QStringLiteral("NULL") : number ? QString::number(n, 'f', 6) : v.toString().trimmed());
    }
    return values.join(QLatin1Char('|'));
}

} // namespace bare

} // namespace bench
