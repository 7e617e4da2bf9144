#include "login/clsCurrentUser.h"

#include "AppError.h"
#include "Settings.h"
#include "login/frmLogin.h"
#include "login/modEncryption.h"
#include "ui/Ui.h"

#include <QCoreApplication>

namespace {
std::function<QString(db::Connection&)>& preparer()
{
    static std::function<QString(db::Connection&)> p;
    return p;
}

bool keyConfigured()
{
    const int start = modEncryption::configuredStart();
    return !modEncryption::configuredKey().isEmpty() && start >= 16 && start <= 255;
}

QString serverAddress(const db::ConnectionInfo& info)
{
    return QStringLiteral("%1:%2").arg(info.host.isEmpty() ? QStringLiteral("localhost") : info.host).arg(info.port);
}

// The driver's own text, shown below the sentence in the dialog for whoever sets up the database.
QString engineDetail(const AppError& e)
{
    if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->detail().trimmed();
    return e.description().trimmed();
}

// One sentence for a database that did not open; the driver's text goes beside it as detail.
// The driver's texts are only looked into for the two causes a user can mend at once.
QString openFailure(const db::ConnectionInfo& info, const QString& driverText)
{
    if (info.engine == db::Engine::SQLite) return QStringLiteral("Cannot open the database file %1.").arg(info.path);
    if (driverText.contains(QStringLiteral("database \"%1\" does not exist").arg(info.database)))
        return QStringLiteral("The database %1 does not exist on the server at %2.").arg(info.database, serverAddress(info));
    if (driverText.contains(QLatin1String("password authentication failed")) || driverText.contains(QLatin1String("no password supplied")))
        return QStringLiteral("The database server at %1 did not accept the password of user %2.").arg(serverAddress(info), info.user);
    return QStringLiteral("Cannot reach the database server at %1.").arg(serverAddress(info));
}
} // namespace

clsCurrentUser::clsCurrentUser() = default;
clsCurrentUser::~clsCurrentUser() = default;

void clsCurrentUser::setDatabasePreparer(std::function<QString(db::Connection&)> p)
{
    preparer() = std::move(p);
}

db::ConnectionInfo clsCurrentUser::configuredDatabase()
{
    db::ConnectionInfo info;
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

void clsCurrentUser::ShowMain()
{
    m_connected = false;
    frmLogin dialog(*this);
    ui::current().execModal(&dialog);
    if (!m_connected) releaseConnection();
}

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

db::Connection& clsCurrentUser::SQLConnection()
{
    if (!m_connection) throw AppError(3709, QStringLiteral("clsCurrentUser"),
                                      QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    return *m_connection;
}

QString clsCurrentUser::ServerName() const
{
    if (!m_connection) return QString();
    const db::ConnectionInfo& i = m_connection->info();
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
    return QStringLiteral("Server=%1;Database=%2;").arg(ServerName(), Database());
}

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
    if (!row || row->text(QStringLiteral("Password")).trimmed() != modEncryption::CipherText(QStringLiteral("E"), key, password, start)) {
        result.message = QStringLiteral("Invalid user ID or password.");
        return result;
    }
    result.ok = true;
    result.userId = row->text(QStringLiteral("EmployeeId")).trimmed();
    result.name = (row->text(QStringLiteral("FirstName")).trimmed() + QLatin1Char(' ') + row->text(QStringLiteral("LastName")).trimmed()).trimmed();
    if (result.name.isEmpty()) result.name = userId;
    result.admin = row->text(QStringLiteral("Right_Code1")).trimmed() == QLatin1String("A");
    return result;
}

clsCurrentUser::Attempt clsCurrentUser::attemptLogin(const db::ConnectionInfo& info, const QString& userId, const QString& password)
{
    Attempt attempt;
    // What can be said without the database is said before connecting.
    if (userId.isEmpty()) {
        attempt.failure = Failure::UserID;
        attempt.message = QStringLiteral("Please enter your user ID.");
        return attempt;
    }
    if (!keyConfigured()) {
        attempt.failure = Failure::Key;
        attempt.message = noKeyMessage();
        return attempt;
    }
    if (!m_connection || !m_connection->isOpen()) {
        auto c = std::make_unique<db::Connection>(info);
        try {
            c->open();
        } catch (const AppError& e) {
            attempt.failure = Failure::Database;
            attempt.message = openFailure(info, engineDetail(e));
            attempt.detail = engineDetail(e);
            return attempt;
        }
        try {
            const QString problem = preparer() ? preparer()(*c) : QString();
            if (!problem.isEmpty()) {
                attempt.failure = Failure::Database;
                attempt.message = problem;
                return attempt;
            }
        } catch (const AppError& e) {
            attempt.failure = Failure::Database;
            attempt.message = QStringLiteral("The database %1 cannot be used.").arg(info.describe());
            attempt.detail = engineDetail(e);
            return attempt;
        }
        m_connection = std::move(c);
    }
    try {
        const Check check = checkPassword(*m_connection, userId, password);
        if (!check.ok) {
            attempt.failure = Failure::Password;
            attempt.message = check.message;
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
        attempt.failure = Failure::Database;
        attempt.message = QStringLiteral("The database %1 cannot be used.").arg(info.describe());
        attempt.detail = engineDetail(e);
        return attempt;
    }
}

bool clsCurrentUser::login(const db::ConnectionInfo& info, const QString& userId, const QString& password, QString* message)
{
    const Attempt attempt = attemptLogin(info, userId, password);
    if (message) *message = attempt.message;
    return attempt.ok();
}

void clsCurrentUser::adopt(std::unique_ptr<db::Connection> connection, const QString& userId, const QString& name, bool admin)
{
    m_connection = std::move(connection);
    m_employeeCode = userId;
    m_employeeName = name;
    m_admin = admin;
    m_connected = m_connection != nullptr;
}

bool clsCurrentUser::ValidateUserID(const QString& userId, QString& currentUserId)
{
    if (!m_connection) return false;
    bool ok = false;
    const QString password = ui::current().inputSecret(QStringLiteral("Password for %1:").arg(userId), QStringLiteral("Inventory"), &ok);
    if (!ok) return false;
    Check check = checkPassword(*m_connection, userId, password);
    if (!check.ok) {
        ui::MsgBox(check.message, ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    currentUserId = check.userId;
    return true;
}
