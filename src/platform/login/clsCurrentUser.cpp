#include "login/clsCurrentUser.h"

#include "AppError.h"
#include "Settings.h"
#include "login/frmLogin.h"
#include "login/modEncryption.h"
#include "ui/Ui.h"

#include <QCoreApplication>

namespace {
std::function<void(db::Connection&)>& preparer()
{
    static std::function<void(db::Connection&)> p;
    return p;
}
}

clsCurrentUser::clsCurrentUser() = default;
clsCurrentUser::~clsCurrentUser() = default;

void clsCurrentUser::setDatabasePreparer(std::function<void(db::Connection&)> p)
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
    const QString key = modEncryption::configuredKey();
    const int start = modEncryption::configuredStart();
    if (key.isEmpty() || start < 16 || start > 255) {
        result.message = QStringLiteral("The password key is not set up on this workstation.");
        return result;
    }
    if (userId.isEmpty()) {
        result.message = QStringLiteral("Please enter your user ID.");
        return result;
    }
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

bool clsCurrentUser::login(const db::ConnectionInfo& info, const QString& userId, const QString& password, QString* message)
{
    try {
        if (!m_connection || !m_connection->isOpen()) {
            auto c = std::make_unique<db::Connection>(info);
            c->open();
            if (preparer()) preparer()(*c);
            m_connection = std::move(c);
        }
        Check check = checkPassword(*m_connection, userId, password);
        if (!check.ok) {
            if (message) *message = check.message;
            return false;
        }
        m_employeeCode = check.userId;
        m_employeeName = check.name;
        m_admin = check.admin;
        m_connected = true;
        return true;
    } catch (const AppError& e) {
        m_connection.reset();
        if (message) *message = QStringLiteral("The database could not be opened: %1").arg(e.description());
        return false;
    }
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
