#pragma once
// The login component: shows the login dialog, opens the configured database, checks the user's
// password against PASSWORD.tbPasswordMain and holds the user's identity for the whole run.
#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

class clsCurrentUser {
public:
    clsCurrentUser();
    ~clsCurrentUser();

    QString PasswordDeptCode() const { return m_deptCode; }
    void setPasswordDeptCode(const QString& code) { m_deptCode = code; }

    // Shows the login dialog; returns when the user has logged in or given up.
    void ShowMain();
    bool Connected() const { return m_connected; }
    db::Connection& SQLConnection();
    bool hasConnection() const { return m_connection != nullptr; }

    QString EmployeeCode() const { return m_employeeCode; }
    QString Employeename() const { return m_employeeName; }
    // "Server=<host>;Database=<name>;" without any password.
    QString connectionstr() const;
    QString ServerName() const;
    QString UserID() const { return m_connection ? m_connection->info().user : QString(); }
    // The server password is never kept; the report engine reads through the program's connection.
    QString ServerPassword() const { return QString(); }
    QString Database() const;
    // Administrators (right code "A") may open the user settings and reverse posted transactions.
    bool checkusersettings() const { return m_admin; }
    // Asks again for an ID and password; on success sets currentUserId to the ID checked.
    bool ValidateUserID(const QString& userId, QString& currentUserId);

    // Checks an ID and a typed password against PASSWORD.tbPasswordMain on the given connection.
    // Returns an empty text on success, otherwise the reason to show.
    struct Check { bool ok = false; QString message; QString userId; QString name; bool admin = false; };
    static Check checkPassword(db::Connection& c, const QString& userId, const QString& password);
    // The login's texts that are checked elsewhere.
    static QString noKeyMessage();
    // How to point this workstation at a database that is already there (one made on another
    // path or shared), the options of the engine in hand first: "point this workstation at ...".
    static QString configureAdvice(db::Engine engine);

    // Where the login opens its database: read from the "Login" settings group.
    static db::ConnectionInfo configuredDatabase();
    // What is wrong with that group as written (an engine it does not name), or an empty text.
    static QString configuredDatabaseProblem();
    // Checks a database that the login opened and says what refuses it (an empty text when
    // nothing does); set by the program: it compares the schema version. It writes nothing.
    static void setDatabasePreparer(std::function<QString(db::Connection&)> preparer);
    // A text for a message of fixed size: longer than `maxChars`, it is cut in the middle ("...").
    static QString shortened(const QString& text, int maxChars = 60);

    // How a login attempt went. What failed tells the dialog what to keep: a connection failure
    // keeps the typed password, a wrong password clears it, a missing ID asks for it.
    enum class Failure { None, UserID, Key, Password, Database };
    struct Attempt {
        Failure failure = Failure::None;
        QString message;   // one sentence for the user, a long path in it shortened
        QString whole;     // the same with the whole path
        QString detail;    // the engine's own text, when the database failed
        bool ok() const { return failure == Failure::None; }
    };
    // Used by the dialog and by tests that log in without a dialog.
    Attempt attemptLogin(const db::ConnectionInfo& info, const QString& userId, const QString& password);
    bool login(const db::ConnectionInfo& info, const QString& userId, const QString& password, QString* message);
    // Gives up the connection of failed attempts (the dialog was cancelled).
    void releaseConnection();
    // Takes an already open connection and an identity (tests and the admin tool).
    void adopt(std::unique_ptr<db::Connection> connection, const QString& userId, const QString& name, bool admin);

private:
    QString m_deptCode;
    bool m_connected = false;
    std::unique_ptr<db::Connection> m_connection;
    QString m_employeeCode;
    QString m_employeeName;
    bool m_admin = false;
};
