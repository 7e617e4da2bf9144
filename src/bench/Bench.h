#pragma once
// inventory-bench: named cases, each timed twice on the same data in the same run: through the
// program's own code ("project") and as the bare statements the same work needs, run straight
// through Qt SQL ("bare"). A later change adds its cases with a Registrar in a cases file.
#include "db/Connection.h"
#include "db/Unnamed.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <vector>

namespace bench {

// One engine's database with the generated hospital, and what the cases need to know about it.
struct Env {
    db::ConnectionInfo info;
    QString workFolder;          // settings, data folder (PDF files)
    QString userId;              // the bench's user, with every right
    QString password;
    QString largestLocation;     // the location with the most stock rows
    QStringList barcodes;        // a sample of stored bar codes
    QStringList items;           // a sample of the largest location's items
    QString searchName;          // an item name of the largest location, typed by the search cases

    QString engineName() const { return info.engine == db::Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"); }
    // The program's shared connection (the logged-in user's).
    db::Connection& db() const;
    // Its Qt connection, for the bare statements.
    QSqlDatabase qt() const { return db().qt(); }
    // Program state as after the start: the bench user logged in on a new connection, the
    // profile, the switches and the rights loaded.
    void login();
    // The program started again: the bare side's kept statements let go, then a new login, so
    // that the next statement of either side is the first on its connection.
    void startAfresh();
};

struct Case {
    QString name;
    QString note;                        // what one run does ("200 codes")
    std::function<void(Env&)> project;   // timed: the program's code
    std::function<void(Env&)> bare;      // timed: the bare statements of the same work
    std::function<void(Env&)> after;     // untimed, after each project run; may be empty
    // Why the ratio is no measure of this case (a time no person waits on, however far above its
    // floor); printed beside the ratio. Empty: the case is judged by its ratio.
    QString reason = {};
    // Untimed, after each bare run; may be empty. A case whose sides leave rows behind (a report's
    // work-table rows) removes them after each side, so neither side's clock pays for the other's
    // rows and no case meets rows another left.
    std::function<void(Env&)> afterBare = {};
    // Untimed, before each project run; may be empty. A case that needs a setting of the database
    // for the program's run (a switch on) sets it here and takes it away in `after`.
    std::function<void(Env&)> before = {};
};

// Every registered case, in the order of registration.
std::vector<Case>& registry();

// Data cases add to the generated hospital (a year of sales, the order register): each addition is
// run, logged in, on the prepared hospital before the run's copy of it is made, so that every copy
// holds it and no timed run pays for it; each does nothing when its data is there.
std::vector<std::function<void(Env&)>>& hospitalAdditions();
struct AdditionRegistrar {
    explicit AdditionRegistrar(std::function<void(Env&)> add);
};
// Registers cases from a cases file: static bench::Registrar cases{{ {...}, {...} }};
struct Registrar {
    explicit Registrar(std::vector<Case> cases);
};

// The case `steady` timed as the first work of a program just started: before each side the
// program's state is cleared and the connection opened anew with a new login (untimed), so each
// side prepares every statement it runs on a server process of its own, as the first posting of a
// workstation's day does. The server's buffers hold the pages the work reads, as on a server that
// has been running: the floor's work is rehearsed once, untimed, before the program's side, its
// commit a rollback (bare::Rehearsal), so that the timed sides meet the data as it was. The
// program keeps nothing across a login that a posting reads (no process-wide cache: the many-row
// writes take their column types from the server as it plans them), so each side starts as a
// program just started; the bare side's kept statements go with its connection.
Case firstRun(Case steady, const QString& name, const QString& note);

// Statements straight through Qt SQL, values bound by position ("?"), every value of every row
// read and held until the call returns (as a program holds the rows it shows). Throw
// std::runtime_error on a failed statement. A statement with values is prepared once per
// connection on PostgreSQL and kept for the next runs, as the program keeps its own; SQLite
// prepares a single statement for each run, as the program does, and many rows of one write
// (insertRows, updateRows) with one statement prepared once.
namespace bare {
// The prepared statement of that text, to bind and run (valid until the next call on SQLite).
// `rows`: on PostgreSQL, how a first run sent unnamed brings its rows (all in one result for a
// caller that keeps them all, as rows() does and the program's own reads into memory do).
QSqlQuery& prepared(QSqlDatabase db, const QString& sql, db::ReadRows rows = db::ReadRows::OneAtATime);
// Drops the kept statements (before their connection closes).
void forget();
int rows(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
int exec(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
// A transaction on the bare connection, its locks as the program's: on SQLite BEGIN and the main
// file's write lock at once (an attached file locked when first written), the driver's own on
// PostgreSQL. Throw when the engine refuses.
void begin(const Env& env);
void commit(const Env& env);
void rollback(const Env& env);
// While one lives, the bare side's work is a rehearsal: its commit rolls back, so the pages it
// reads are in the server's buffers and the data stays as it was. A check of a side's committed
// effects has nothing to check then (`rehearsing`).
class Rehearsal {
public:
    Rehearsal();
    ~Rehearsal();
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;
};
bool rehearsing();
// A PostgreSQL array literal of texts ("{\"a\",\"b\"}"), to bind one list as one value.
QString arrayOf(const QStringList& texts);
// A PostgreSQL array literal of any values: NULL for a null one, date-times "yyyy-MM-dd
// HH:mm:ss.zzz", numbers in their shortest exact form, the rest as text.
QString arrayOfValues(const QVariantList& values);
// Many rows written by hand, as the program writes them: one insert prepared once and run for each
// row on SQLite, one statement over unnested arrays (one per column) on PostgreSQL. Each column is
// "name TYPE", the type of its PostgreSQL array ("ItemID VARCHAR", "Quantity FLOAT8").
void insertRows(QSqlDatabase db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
// Many rows updated by their keys, written by hand as the program writes them: one UPDATE prepared
// once and run for each row on SQLite, one UPDATE ... FROM unnested arrays on PostgreSQL. Keys and
// columns are "name TYPE" as for insertRows; each row holds the key values first. The rows changed.
int updateRows(QSqlDatabase db, const QString& table, const QStringList& keys, const QStringList& columns, const QList<QVariantList>& rows);
// Many rows inserted, or updated where their key is there, by one statement as insertRows writes
// them: `columns` ("name TYPE") all written by an insert, `updated` (names) those an existing row
// takes, `keys` (names) the unique key found.
void upsertRows(QSqlDatabase db, const QString& table, const QStringList& keys, const QStringList& columns, const QStringList& updated,
                const QList<QVariantList>& rows);
// The current row of a read of a side's effects as one text to compare with the other side's:
// its values joined by "|", NULL for a null one, a number (however the engine gives it, text or
// figure) to six decimals, a text trimmed.
QString effectsRow(const QSqlQuery& q);
} // namespace bare

// The room-class prices of a receiving report's items rebuilt as its posting rebuilds them, in the
// bare side's open transaction.
void reportRoomRateRebuild(Env& env, qint64 record);

} // namespace bench
