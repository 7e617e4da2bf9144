/*
 * Opens the inventory database a workstation is set to use, logs a user in against its password
 * table, and words each failure as a sentence for the dialog. attemptLogin is the centre: it
 * checks the ID and key settings, then the files, then opens and prepares a connection, and last
 * has checkPassword compare the password. The helpers above it turn errors into a refusal, with
 * the engine's text kept apart as detail. The connection outlives a wrong password, so the next
 * try reuses it; m_connected alone tells that a login succeeded.
 */
#include "login/clsCurrentUser.h"

#include "AppError.h"
#include "Settings.h"
#include "login/frmLogin.h"
#include "login/modEncryption.h"
#include "ui/Ui.h"

#include <QCoreApplication>

namespace {
// One hook shared by all clsCurrentUser objects. It is empty until setDatabasePreparer fills it,
// and attemptLogin tests for that before calling it.
std::function<QString(db::Connection&)>& preparer()
{
    static std::function<QString(db::Connection&)> p;
    return p;
}

// A start outside 16 to 255 counts as no key at all: with 15 or 256 the login stops at
// noKeyMessage before any password is enciphered.
bool keyConfigured()
{
    const int start = modEncryption::configuredStart();
    return !modEncryption::configuredKey().isEmpty() && start >= 16 && start <= 255;
}

QString serverAddress(const db::ConnectionInfo& info)
{
    return QStringLiteral("%1:%2").arg(info.host.isEmpty() ? QStringLiteral("localhost") : info.host).arg(info.port);
}

// The engine's own text, behind the dialog's "Details" button for whoever sets up the database.
QString engineDetail(const AppError& e)
{
    if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->detail().trimmed();
    return e.description().trimmed();
}

// SQLite's primary result code of a failure, or 0 (PostgreSQL, a fault the program found).
int sqliteCode(const AppError& e, const db::ConnectionInfo& info)
{
    const auto* d = dynamic_cast<const DbError*>(&e);
    if (!d || info.engine != db::Engine::SQLite) return 0;
    bool ok = false;
    const int rc = d->code().toInt(&ok);
    // An extended result code carries the primary one in its low byte: 267 & 0xff is 11, so a
    // special case of corruption is still told as a damaged file. A code that is no number gives
    // 0.
    return ok ? rc & 0xff : 0;
}
constexpr int kSqliteCorrupt = 11;   // SQLITE_CORRUPT: "database disk image is malformed"
constexpr int kSqliteNotADatabase = 26;   // SQLITE_NOTADB: "file is not a database"

// The file a failure names: the one the connection found failing (it tells a damaged attached file
// from a damaged main file); else the attached one whose ATTACH failed, or the one a statement reads
// by its qualifier (PASSWORD.tbPasswordMain); otherwise the database's main file.
QString failedFile(const AppError& e, const db::ConnectionInfo& info, int code)
{
    const QStringList files = db::sqliteFiles(info);
    const auto* d = dynamic_cast<const DbError*>(&e);
    if (d && !d->file().isEmpty()) return d->file();
    // The loop below needs the full list, the main file followed by three attached ones in the
    // order of names; with any other count the positions mean nothing.
    if (!d || files.size() != 4) return info.path;
    const QString& sql = d->statement();
    const char* names[] = {"PASSWORD", "BUILD_FILE", "FixedAsset"};
    for (int i = 0; i < 3; ++i) {
        const QLatin1String name(names[i]);
        // An ATTACH is matched by the name it ends with, any other statement by a qualifier such
        // as "PASSWORD.", which leads to files.at(1). A corruption reported on an ATTACH matches
        // none of the names and so falls to the main file.
        if (sql.startsWith(QLatin1String("ATTACH")) ? code != kSqliteCorrupt && sql.endsWith(name)
                                                     : sql.contains(name + QLatin1Char('.'), Qt::CaseInsensitive))
            return files.at(i + 1);
    }
    return info.path;
}

QString notOurs(const QString& file)
{
    return QStringLiteral("The file %1 is not an inventory database. Move it away and make a new, empty one with inventory-admin init "
                          "(scripts/start-demo.sh makes the demo hospital), or %2.")
        .arg(file, clsCurrentUser::configureAdvice(db::Engine::SQLite));
}

QString damaged(const QString& file)
{
    return QStringLiteral("The database file %1 is damaged.").arg(file);
}

// An embedded database's file that is missing, empty or no SQLite file, said before anything opens it.
QString fileRefusal(const db::ConnectionInfo& info, const db::FileProblem& p)
{
    // The order matters: whatever is neither a foreign nor an empty file is told as missing by the
    // two returns at the end. Only for the main file does the missing text offer to point the
    // workstation elsewhere; a lost attached file belongs to a database that already exists.
    if (p.kind == db::FileProblem::Kind::NotADatabase) return notOurs(p.file);
    if (p.kind == db::FileProblem::Kind::Empty)
        return QStringLiteral("The database file %1 is empty: it is not an inventory database. Restore it from a backup, or make a new "
                              "database with inventory-admin init.")
            .arg(p.file);
    if (p.file == info.path)
        return QStringLiteral("There is no database file %1. Make a new, empty one with inventory-admin init (scripts/start-demo.sh makes "
                              "the demo hospital), or %2.")
            .arg(p.file, clsCurrentUser::configureAdvice(db::Engine::SQLite));
    return QStringLiteral("The database file %1 is missing: the database cannot be used without it. Restore it from a backup, or make "
                          "a new database with inventory-admin init.")
        .arg(p.file);
}

// One sentence for a database that did not open; the engine's text goes behind "Details".
// It is looked into only for the causes a user or whoever sets up the database can mend.
QString openFailure(const db::ConnectionInfo& info, const AppError& e)
{
    if (info.engine == db::Engine::SQLite) {
        const int code = sqliteCode(e, info);
        switch (code) {
        case kSqliteCorrupt: return damaged(failedFile(e, info, code));
        case kSqliteNotADatabase: return notOurs(failedFile(e, info, code));
        default: return QStringLiteral("Cannot open the database file %1.").arg(failedFile(e, info, code));
        }
    }
    const QString driverText = engineDetail(e);
    // The cause is recognised by the wording of the driver's text, the database name included.
    // Text that matches neither this test nor the next ends in the general sentence about reaching
    // the server, with the original still in the details.
    if (driverText.contains(QStringLiteral("database \"%1\" does not exist").arg(info.database)))
        return QStringLiteral("The database %1 does not exist on the server at %2. Make it with inventory-admin init, or %3.")
            .arg(info.database, serverAddress(info), clsCurrentUser::configureAdvice(db::Engine::PostgreSQL));
    if (driverText.contains(QLatin1String("password authentication failed")) || driverText.contains(QLatin1String("no password supplied")))
        return QStringLiteral("The database server at %1 did not accept the password of user %2.").arg(serverAddress(info), info.user);
    return QStringLiteral("Cannot reach the database server at %1.").arg(serverAddress(info));
}

// A database that opened and then failed: damaged, or unusable for a reason in the details.
QString useFailure(const db::ConnectionInfo& info, const AppError& e)
{
    // PostgreSQL errors and faults without a numeric code give 0 here and so get the general
    // sentence at the end.
    const int code = sqliteCode(e, info);
    if (code == kSqliteCorrupt) return damaged(failedFile(e, info, code));
    if (code == kSqliteNotADatabase) return notOurs(failedFile(e, info, code));
    return QStringLiteral("The database %1 cannot be used.").arg(info.describe());
}

// A refusal of the database: the sentence as shown, with a long path shortened in the middle.
clsCurrentUser::Attempt refusal(const db::ConnectionInfo& info, const QString& whole, const QString& detail = {})
{
    // Attempt carries the sentence twice: whole keeps full paths, message is the one to show. A
    // path of 60 characters or fewer stays as it is in both.
    clsCurrentUser::Attempt a;
    a.failure = clsCurrentUser::Failure::Database;
    a.whole = whole;
    a.message = whole;
    for (const QString& p : db::sqliteFiles(info))
        if (p.size() > 60) a.message.replace(p, clsCurrentUser::shortened(p));
    a.detail = detail;
    return a;
}
} // namespace

clsCurrentUser::clsCurrentUser() = default;
clsCurrentUser::~clsCurrentUser() = default;

void clsCurrentUser::setDatabasePreparer(std::function<QString(db::Connection&)> p)
{
    // Replaces the earlier hook for every object. The function gets the newly opened connection
    // and returns an empty text to accept the database, or the sentence with which the login is
    // refused.
    preparer() = std::move(p);
}

db::ConnectionInfo clsCurrentUser::configuredDatabase()
{
    db::ConnectionInfo info;
    // Put in lower case, so "PostgreSQL" is understood too. Any name other than postgresql takes
    // the SQLite branch, even an unknown one; configuredDatabaseProblem is what reports that, so
    // ask it as well before relying on the result.
    const QString engine = platform::setting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite")).toString().toLower();
    if (engine == QLatin1String("postgresql")) {
        info.engine = db::Engine::PostgreSQL;
        info.host = platform::setting(QStringLiteral("Login/Host"), QStringLiteral("localhost")).toString();
        info.port = platform::setting(QStringLiteral("Login/Port"), 5432).toInt();
        info.database = platform::setting(QStringLiteral("Login/Database"), QStringLiteral("inventory")).toString();
        info.user = platform::setting(QStringLiteral("Login/User")).toString();
    } else {
        info.engine = db::Engine::SQLite;
        info.path = platform::setting(QStringLiteral("Login/Path")).toString();
        if (info.path.isEmpty()) info.path = platform::defaultDatabasePath();
    }
    return info;
}

// An empty text means the engine name is known. The test ignores case, as configuredDatabase does,
// and the two must accept the same names.
QString clsCurrentUser::configuredDatabaseProblem()
{
    const QString engine = platform::setting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite")).toString();
    if (engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0 || engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("This workstation's settings name the database engine \"%1\", which is not known: set sqlite or postgresql "
                          "(inventory-admin configure does).")
        .arg(shortened(engine, 30));
}

QString clsCurrentUser::shortened(const QString& text, int maxChars)
{
    if (text.size() <= maxChars || maxChars < 3) return text;
    // One place goes to the ellipsis and the odd one to the tail, where a path has its file name.
    // For maxChars 60 the tail is 29 + 1 = 30 and the head 60 - 1 - 30 = 29, together 60 with the
    // ellipsis. Below 3 there is no room for both ends, so the text comes back whole.
    const int tail = (maxChars - 1) / 2 + (maxChars - 1) % 2;
    const int head = maxChars - 1 - tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

void clsCurrentUser::ShowMain()
{
    // Cleared first, so that an earlier login does not count as the outcome of this dialog.
    m_connected = false;
    frmLogin dialog(*this);
    ui::current().execModal(&dialog);
    // A wrong password leaves the connection open for the next try; when the dialog ends without a
    // login, that connection is dropped here.
    if (!m_connected) releaseConnection();
}

// The employee's code, name and admin mark keep their last values; only the connection and
// m_connected are reset. References obtained from SQLConnection are dangling after this.
void clsCurrentUser::releaseConnection()
{
    m_connection.reset();
    m_connected = false;
}

QString clsCurrentUser::noKeyMessage()
{
    return QStringLiteral("The password key is not set up on this workstation. On a workstation where the login works, run "
                          "inventory-admin show-key; here, run inventory-admin configure --cipher-key-from FILE with what it printed.");
}

// Gives a clause without capital or full stop, because callers place it after "or" inside their
// own sentence. The options for the given engine come first and those for the other follow in
// brackets.
QString clsCurrentUser::configureAdvice(db::Engine engine)
{
    const QString sqlite = QStringLiteral("--sqlite PATH");
    const QString postgres = QStringLiteral("--pg-host HOST --pg-db NAME --pg-user USER");
    const bool embedded = engine == db::Engine::SQLite;
    return QStringLiteral("point this workstation at an existing database with inventory-admin configure %1 (%2: %3)")
        .arg(embedded ? sqlite : postgres, embedded ? QStringLiteral("a shared one") : QStringLiteral("an embedded one"),
             embedded ? postgres : sqlite);
}

db::Connection& clsCurrentUser::SQLConnection()
{
    // Tests that a connection is held, not that it is still open. The reference returned lasts
    // until the connection is released, replaced by adopt, or dropped by a failed attempt.
    if (!m_connection) throw AppError(3709, QStringLiteral("clsCurrentUser"),
                                      QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    return *m_connection;
}

QString clsCurrentUser::ServerName() const
{
    if (!m_connection) return QString();
    const db::ConnectionInfo& i = m_connection->info();
    // An embedded database has no server, so a fixed word stands in; an empty host is shown as
    // localhost, as serverAddress does.
    return i.engine == db::Engine::SQLite ? QStringLiteral("(local)") : (i.host.isEmpty() ? QStringLiteral("localhost") : i.host);
}

QString clsCurrentUser::Database() const
{
    if (!m_connection) return QString();
    const db::ConnectionInfo& i = m_connection->info();
    return i.engine == db::Engine::SQLite ? i.path : i.database;
}

QString clsCurrentUser::connectionstr() const
{
    if (!m_connection) return QString();
    // Carries neither user nor password. For SQLite it reads Server=(local);Database= followed by
    // the file's path.
    return QStringLiteral("Server=%1;Database=%2;").arg(ServerName(), Database());
}

// Reads one row and changes nothing in the object, so it serves both a login and ValidateUserID,
// which must leave the logged-in user alone. Database errors pass through to the caller as
// exceptions.
clsCurrentUser::Check clsCurrentUser::checkPassword(db::Connection& c, const QString& userId, const QString& password)
{
    Check result;
    if (!keyConfigured()) {
        result.message = noKeyMessage();
        return result;
    }
    if (userId.isEmpty()) {
        result.message = QStringLiteral("Please enter your user ID.");
        return result;
    }
    const QString key = modEncryption::configuredKey();
    const int start = modEncryption::configuredStart();
    auto row = c.row(QStringLiteral("SELECT EmployeeId, Password, LastName, FirstName, Right_Code1 FROM PASSWORD.tbPasswordMain "
                                    "WHERE UPPER(EmployeeId) = UPPER(:id)"),
                     {{QStringLiteral("id"), userId}});
    // The typed password is enciphered and compared with the stored text; the stored one is not
    // deciphered. An unknown ID and a wrong password get the same message, so the answer does not
    // tell which IDs exist.
    if (!row || row->text(QStringLiteral("Password")).trimmed() != modEncryption::CipherText(QStringLiteral("E"), key, password, start)) {
        result.message = QStringLiteral("Invalid user ID or password.");
        return result;
    }
    result.ok = true;
    // The ID is taken as stored, since the lookup ignores case: typing ab1 for a stored AB1 gives
    // AB1.
    result.userId = row->text(QStringLiteral("EmployeeId")).trimmed();
    result.name = (row->text(QStringLiteral("FirstName")).trimmed() + QLatin1Char(' ') + row->text(QStringLiteral("LastName")).trimmed()).trimmed();
    if (result.name.isEmpty()) result.name = userId;
    result.admin = row->text(QStringLiteral("Right_Code1")).trimmed() == QLatin1String("A");
    return result;
}

// Failures come back in the Attempt, with AppError caught around opening, preparing and checking.
// The member fields for the user are written only after the password has matched.
clsCurrentUser::Attempt clsCurrentUser::attemptLogin(const db::ConnectionInfo& info, const QString& userId, const QString& password)
{
    Attempt attempt;
    // What can be said without the database is said before connecting.
    if (userId.isEmpty()) {
        attempt.failure = Failure::UserID;
        attempt.message = attempt.whole = QStringLiteral("Please enter your user ID.");
        return attempt;
    }
    if (!keyConfigured()) {
        attempt.failure = Failure::Key;
        attempt.message = attempt.whole = noKeyMessage();
        return attempt;
    }
    // A connection still open from an earlier attempt is used again, and info then serves only for
    // wording a failure. To log in to another database, release the connection first.
    if (!m_connection || !m_connection->isOpen()) {
        // Only a database that is there and is one of ours is opened; nothing is made or written.
        if (const db::FileProblem p = db::sqliteFileProblem(info)) return refusal(info, fileRefusal(info, p));
        // Held locally until it is open and prepared: each refusal on the way closes it by
        // returning, and m_connection never holds a database that was turned down.
        auto c = std::make_unique<db::Connection>(info);
        try {
            c->open(db::OpenMode::Existing);
        } catch (const AppError& e) {
            return refusal(info, openFailure(info, e), engineDetail(e));
        }
        try {
            const QString problem = preparer() ? preparer()(*c) : QString();
            if (!problem.isEmpty()) return refusal(info, problem);
        } catch (const AppError& e) {
            return refusal(info, useFailure(info, e), engineDetail(e));
        }
        m_connection = std::move(c);
    }
    try {
        const Check check = checkPassword(*m_connection, userId, password);
        // The empty ID and the missing key were dealt with above, so a failed check here means the
        // ID or password did not match.
        if (!check.ok) {
            attempt.failure = Failure::Password;
            attempt.message = attempt.whole = check.message;
            return attempt;
        }
        m_employeeCode = check.userId;
        m_employeeName = check.name;
        m_admin = check.admin;
        m_connected = true;
        return attempt;
    } catch (const AppError& e) {
        // The connection broke between attempts (a server restart): the next attempt opens anew.
        m_connection.reset();
        return refusal(info, useFailure(info, e), engineDetail(e));
    }
}

bool clsCurrentUser::login(const db::ConnectionInfo& info, const QString& userId, const QString& password, QString* message)
{
    const Attempt attempt = attemptLogin(info, userId, password);
    // Passes on the shortened sentence only; callers that need the kind of failure or the details
    // use attemptLogin. A null message is allowed.
    if (message) *message = attempt.message;
    return attempt.ok();
}

// Takes over a connection made elsewhere, with no password check and no call to the preparer: the
// caller vouches for the user. Any connection held before is closed, and a null one leaves the
// object not connected.
void clsCurrentUser::adopt(std::unique_ptr<db::Connection> connection, const QString& userId, const QString& name, bool admin)
{
    m_connection = std::move(connection);
    m_employeeCode = userId;
    m_employeeName = name;
    m_admin = admin;
    m_connected = m_connection != nullptr;
}

// Confirms a user by password over the connection already held, without changing who is logged in.
// currentUserId is written only on success, with the ID as stored.
bool clsCurrentUser::ValidateUserID(const QString& userId, QString& currentUserId)
{
    if (!m_connection) return false;
    bool ok = false;
    const QString password = ui::current().inputSecret(QStringLiteral("Password for %1:").arg(userId), QStringLiteral("Inventory"), &ok);
    // Cancelling the prompt is no error, so it ends without a message, unlike a failed check.
    if (!ok) return false;
    Check check = checkPassword(*m_connection, userId, password);
    if (!check.ok) {
        ui::MsgBox(check.message, ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    currentUserId = check.userId;
    return true;
}
