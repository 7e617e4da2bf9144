// The login as a user meets it: the dialog's messages and what it keeps, the schema version
// check, a role that may only read and write, and the end of a run cancelled at the login.
#include "Settings.h"
#include "login/clsCurrentUser.h"
#include "login/frmLogin.h"
#include "login/modEncryption.h"
#include "mainwindow/frmInvMain.h"
#include "server/Schema.h"
#include "mainwindow/Startup.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <iostream>

using testsupport::DbTest;

namespace {

// Points a settings file's "Login" group at a database.
void configureLogin(QSettings& s, const db::ConnectionInfo& info)
{
    // Takes the settings by reference, so that it serves both this process's own settings and the
    // file written for a child process.
    if (info.engine == db::Engine::SQLite) {
        s.setValue(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
        s.setValue(QStringLiteral("Login/Path"), info.path);
    } else {
        s.setValue(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
        s.setValue(QStringLiteral("Login/Host"), info.host);
        s.setValue(QStringLiteral("Login/Port"), info.port);
        s.setValue(QStringLiteral("Login/Database"), info.database);
        s.setValue(QStringLiteral("Login/User"), info.user);
    }
}

// A server on this machine's own address at a port where none is expected, so that connecting
// fails without a network. The address and port appear word for word in the messages the tests
// expect.
db::ConnectionInfo unreachableServer()
{
    db::ConnectionInfo info;
    info.engine = db::Engine::PostgreSQL;
    info.host = QStringLiteral("127.0.0.1");
    info.port = 55599;
    info.database = QStringLiteral("inventory");
    info.user = QStringLiteral("inventory");
    return info;
}

// The preparer the program installs, for the tests that need it; removed afterwards.
struct ProgramPreparer {
    ProgramPreparer() { clsCurrentUser::setDatabasePreparer(&server::prepareForLogin); }
    ~ProgramPreparer() { clsCurrentUser::setDatabasePreparer({}); }
};

// ---------------------------------------------------------------- the dialog

class LoginDialogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The one known user: the cases below are right or wrong measured against this name and
        // password.
        seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    }
    void configure(const db::ConnectionInfo& info)
    {
        // The settings object is let go at the end of the function, so its values are written out
        // before a dialog reads them.
        auto s = platform::settings();
        configureLogin(*s, info);
    }
    // findChild gives null when no child has both this type and this name, and the callers use the
    // result at once, so the names must match the dialog's.
    template <class T> static T* child(QDialog* d, const char* name) { return d->findChild<T*>(QLatin1String(name)); }
};

TEST_F(LoginDialogTest, AFailedAttemptIsSaidInTheDialogWhichKeepsWhatWasRightAndItsSize)
{
    // The folder is not created. Its name alone has 120 characters, which puts the path above the
    // 100 from which the shortening is checked below.
    const QString longFolder = tempDir.filePath(QStringLiteral("no-such-folder/") + QString(120, QLatin1Char('x')));
    db::ConnectionInfo missingFolder;
    missingFolder.path = longFolder + QStringLiteral("/inventory.db");

    struct Case {
        const char* name;
        db::ConnectionInfo database;
        bool keyMissing;
        QString userId, password;
        QString says;          // lblMessage, whole (a long path in it is shortened; the tip holds all)
        bool withDetail;       // the driver's text behind "Details"
        // Only a refused user or password clears the password field. When the database or the
        // workstation is at fault, what was typed may be right and is kept for the next try.
        bool passwordKept;
        // Null where the focus is not checked.
        const char* focus;     // the control that has the focus afterwards
    };
    const db::ConnectionInfo test = testsupport::currentDatabaseInfo();
    // Each case fails for one reason: the two about the database and the one about the key use the
    // right user and password, and the other two use the working database.
    const Case cases[] = {
        {"empty submit", test, false, {}, {}, QStringLiteral("Please enter your user ID."), false, true, "txtUserID"},
        {"wrong password", test, false, QStringLiteral("NURSE1"), QStringLiteral("nope"), QStringLiteral("Invalid user ID or password."),
         false, false, "txtPassword"},
        {"unreachable server", unreachableServer(), false, QStringLiteral("NURSE1"), QStringLiteral("s3cret"),
         QStringLiteral("Cannot reach the database server at 127.0.0.1:55599."), true, true, nullptr},
        {"file in a missing folder", missingFolder, false, QStringLiteral("NURSE1"), QStringLiteral("s3cret"),
         QStringLiteral("There is no database file %1. Make a new, empty one with inventory-admin init (scripts/start-demo.sh makes the "
                        "demo hospital), or point this workstation at an existing database with inventory-admin configure --sqlite PATH "
                        "(a shared one: --pg-host HOST --pg-db NAME --pg-user USER).")
             .arg(missingFolder.path),
         false, true, nullptr},
        {"no key on the workstation", test, true, QStringLiteral("NURSE1"), QStringLiteral("s3cret"), clsCurrentUser::noKeyMessage(), false,
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.database);
        // Written for every case, because settings last from one round of the loop to the next and
        // a key taken away would stay away.
        setSetting(QStringLiteral("Login/CipherKey"), c.keyMissing ? QString() : QString::fromLatin1(testsupport::kCipherKey));
        clsCurrentUser user;
        bool checked = false;
        ui.onModal(QStringLiteral("frmLogin"), [&](QDialog* d) {
            // Taken before the click and compared after it: a long message must not make the
            // dialog grow.
            const QSize size = d->size();
            auto* id = child<QLineEdit>(d, "txtUserID");
            auto* password = child<QLineEdit>(d, "txtPassword");
            id->setText(c.userId);
            password->setText(c.password);
            child<QPushButton>(d, "cmdOK")->click();
            EXPECT_EQ(d->result(), int(QDialog::Rejected));
            EXPECT_EQ(child<QLabel>(d, "lblMessage")->toolTip(), c.says);
            // The sentence is read whole in the dialog, never cut at its last line, and the options
            // of a command it names are shown with hyphens that never break.
            auto* message = child<QLabel>(d, "lblMessage");
            // heightForWidth is the height the wrapped text needs at the label's present width.
            // More than the label's height would mean lines cut off.
            EXPECT_LE(message->heightForWidth(message->width()), message->height()) << message->text().toStdString();
            EXPECT_FALSE(message->text().contains(QStringLiteral("--")));
            // In the case with the long path the label holds a shortened form, so there the whole
            // sentence is checked by the tip alone.
            if (!c.database.path.contains(longFolder)) {
                EXPECT_EQ(message->text().replace(QChar(0x2011), QLatin1Char('-')), c.says);
            }
            EXPECT_EQ(!child<QPushButton>(d, "cmdDetails")->isHidden(), c.withDetail);
            EXPECT_EQ(password->text(), c.passwordKept ? c.password : QString());
            if (c.focus) {
                // The dialog's focusWidget is the child that has the focus within it, even when
                // the window is not the active one, so the check does not depend on the desktop.
                EXPECT_EQ(d->focusWidget()->objectName(), QLatin1String(c.focus));
            }
            EXPECT_EQ(d->size(), size);
            // A long path is shortened in the middle; the whole of it is the tip.
            auto* database = child<QLabel>(d, "lblDatabase");
            EXPECT_EQ(database->toolTip(), c.database.describe());
            if (c.database.path.size() > 100) {
                EXPECT_TRUE(database->text().contains(QChar(0x2026)));
            }
            child<QPushButton>(d, "cmdCancel")->click();
            // Shows that the handler ran. If the dialog never came up, the checks inside it would
            // be skipped without a failure.
            checked = true;
            return d->result();
        });
        user.ShowMain();
        EXPECT_TRUE(checked);
        EXPECT_FALSE(user.Connected());
        EXPECT_FALSE(user.hasConnection());   // a cancelled login holds no connection
    }
    // SQLite cannot make a missing folder, but a program can before it opens a file; a failed
    // login must not.
    EXPECT_FALSE(QDir(longFolder).exists());
}

TEST_F(LoginDialogTest, UserIDsTakeTwentyCharactersAndTheRightPasswordLogsIn)
{
    configure(testsupport::currentDatabaseInfo());
    clsCurrentUser user;
    ui.onModal(QStringLiteral("frmLogin"), [&](QDialog* d) {
        auto* id = child<QLineEdit>(d, "txtUserID");
        id->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        // The 26 letters are cut after T, the twentieth. setText obeys a line edit's maximum
        // length just as typing does.
        EXPECT_EQ(id->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        // Typed in small letters while the stored user is NURSE1. The login accepts it, and
        // EmployeeCode gives the capitals.
        id->setText(QStringLiteral("nurse1"));
        child<QLineEdit>(d, "txtPassword")->setText(QStringLiteral("s3cret"));
        child<QPushButton>(d, "cmdOK")->click();
        return d->result();
    });
    user.ShowMain();
    EXPECT_TRUE(user.Connected());
    EXPECT_EQ(user.EmployeeCode(), QStringLiteral("NURSE1"));
}

TEST_F(LoginDialogTest, EnterInTheUserIDMovesToThePasswordAndEnterThereSignsIn)
{
    configure(testsupport::currentDatabaseInfo());
    clsCurrentUser user;
    ui.onModal(QStringLiteral("frmLogin"), [&](QDialog* d) {
        auto* id = child<QLineEdit>(d, "txtUserID");
        auto* password = child<QLineEdit>(d, "txtPassword");
        auto* message = child<QLabel>(d, "lblMessage");
        // Real key events are sent from here on, as setText and click would pass by the handling
        // of the Enter key that is tested.
        id->setFocus();
        QTest::keyClicks(id, QStringLiteral("nurse1"));
        QTest::keyClick(id, Qt::Key_Return);
        // No sign-in was tried with the password still empty.
        EXPECT_EQ(message->text(), QString());
        // Rejected is also the result of a dialog nobody has answered yet, so together with the
        // empty message it means that Enter did not submit the form.
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
        EXPECT_EQ(d->focusWidget(), password);
        EXPECT_FALSE(user.Connected());
        QTest::keyClicks(password, QStringLiteral("s3cret"));
        QTest::keyClick(password, Qt::Key_Return);
        // Still no message: the second Enter signed in at once, with no failed attempt before it.
        EXPECT_EQ(message->text(), QString());
        return d->result();
    });
    user.ShowMain();
    EXPECT_TRUE(user.Connected());
    EXPECT_EQ(user.EmployeeCode(), QStringLiteral("NURSE1"));
}

// ---------------------------------------------------------------- the schema version

class SchemaCheckTest : public DbTest {};

TEST_F(SchemaCheckTest, TheLoginRefusesADatabaseOfAnotherVersionAndChangesNothing)
{
    ProgramPreparer preparer;
    seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    const int need = server::schemaVersion();
    // The script before the last one: script numbers may leave gaps.
    int before = 0;
    // Takes the highest number below the newest. With scripts 1, 2 and 5, need is 5 and before
    // becomes 2, not 4.
    for (const auto& s : server::schemaScripts())
        if (s.number < need) before = std::max(before, s.number);
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    {
        clsCurrentUser user;
        // Shows that user and database are good while the version is right, so that the refusals
        // below can come only from the version.
        EXPECT_TRUE(user.login(info, QStringLiteral("NURSE1"), QStringLiteral("s3cret"), nullptr));
    }
    // The version table outlives the test on PostgreSQL (it is not emptied between tests): it is put back.
    struct PutBack {
        db::Connection& c;
        int need;
        // putBack is declared before setup and so is destroyed after it, when that autocommit
        // scope has already ended. The destructor therefore opens one of its own.
        ~PutBack()
        {
            db::AutocommitScope seeding(c);
            // "At least need" also takes away the row need + 1 that the "newer" case adds, and
            // leaves no row the insert below could duplicate.
            c.exec(QStringLiteral("DELETE FROM tbInvSchemaVersion WHERE Version >= :v"), {{QStringLiteral("v"), need}});
            c.exec(QStringLiteral("INSERT INTO tbInvSchemaVersion (Version, ScriptName) VALUES (:v, 'put back')"), {{QStringLiteral("v"), need}});
        }
    } putBack{db(), need};
    // The login uses a connection of its own, which sees the changes made here only once they are
    // committed.
    const db::AutocommitScope setup = seeding();
    // With the newest row gone, the highest version left is that of the script before it, which is
    // what the "older" case expects to be told.
    db().exec(QStringLiteral("DELETE FROM tbInvSchemaVersion WHERE Version = :v"), {{QStringLiteral("v"), need}});
    struct Case { const char* name; int version; QString says; };
    const Case cases[] = {
        {"older", before, QStringLiteral("The database is at version %1, this program needs %2: run inventory-admin init.").arg(before).arg(need)},
        {"newer", need + 1,
         QStringLiteral("The database is at version %1, newer than this program (version %2): install the newer program on this workstation.")
             .arg(need + 1)
             .arg(need)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases build on each other: "older" needs only the row deleted above, and "newer"
        // then adds a higher one. In the other order the added row would still be there for
        // "older".
        if (c.version > need)
            db().exec(QStringLiteral("INSERT INTO tbInvSchemaVersion (Version, ScriptName) VALUES (:v, 'later.sql')"), {{QStringLiteral("v"), c.version}});
        clsCurrentUser user;
        QString message;
        EXPECT_FALSE(user.login(info, QStringLiteral("NURSE1"), QStringLiteral("s3cret"), &message));
        EXPECT_EQ(message, c.says);
        EXPECT_FALSE(user.hasConnection());
    }
    // The login applied nothing.
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvSchemaVersion WHERE Version = :v"), {{QStringLiteral("v"), need}}).toInt(), 0);
}

// A workstation's role on a shared server may read and write rows but create nothing: the
// login only checks the schema, so such a role logs in.
TEST_F(SchemaCheckTest, ARoleThatMayNotCreateLogsInToAnUpToDateDatabase)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "roles are a PostgreSQL matter";
    ProgramPreparer preparer;
    seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    // Roles belong to the whole server, not to one database, so the process number keeps runs side
    // by side apart. The name goes into the statements as text and is checked as an identifier
    // first.
    const QString role = db::checkedIdentifier(QStringLiteral("inv_clerk_%1").arg(QCoreApplication::applicationPid()));
    db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    const db::AutocommitScope setup = seeding();
    db().exec(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB NOCREATEROLE NOSUPERUSER").arg(role));
    struct DropRole {
        db::Connection& c;
        QString role;
        ~DropRole()
        {
            try {
                db::AutocommitScope cleanup(c);
                // PostgreSQL does not drop a role that still has privileges. DROP OWNED takes back
                // those granted in this database, so it has to come before DROP ROLE.
                c.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
                c.exec(QStringLiteral("DROP ROLE %1").arg(role));
            } catch (...) {
            }
        }
    } dropRole{db(), role};
    // Every role has what PUBLIC has, so a right to create granted there would reach the new role
    // although it was never given one itself.
    db().exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    // PostgreSQL folds unquoted names to small letters, so the schema written PASSWORD elsewhere
    // is password here.
    for (const char* schema : {"public", "password", "build_file", "fixedasset"}) {
        const QString s = QLatin1String(schema);
        db().exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, role));
        db().exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(s, role));
        // An insert that takes its key from a sequence needs this as well as the right to insert
        // into the table.
        db().exec(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(s, role));
    }
    // The test's own precondition: a role that could create after all would log in too, and the
    // test would then prove nothing.
    ASSERT_FALSE(db().value(QStringLiteral("SELECT has_schema_privilege(:r, 'public', 'CREATE') OR has_database_privilege(:r, current_database(), 'CREATE')"),
                            {{QStringLiteral("r"), role}})
                     .toBool());

    info.user = role;
    clsCurrentUser user;
    QString message;
    EXPECT_TRUE(user.login(info, QStringLiteral("NURSE1"), QStringLiteral("s3cret"), &message)) << message.toStdString();
    // Done while the role still exists: dropRole takes it away at the end of the test.
    user.releaseConnection();
}

// ---------------------------------------------------------------- the end of a cancelled run

// A run cancelled at the login after a failed attempt must end the process cleanly. What went
// wrong shows only when the process exits (the connection outlived Qt SQL), so the test runs the
// program's own run (modInventory::Run, as main() does) in a child process: this test program,
// started again on this one test, with the case to play in kChildCase.
constexpr const char* kChildCase = "INVENTORY_TEST_LOGIN_CHILD";

// One attempt that fails and is then cancelled. The name travels to the child process in the
// environment, and says is looked for in what the child prints, so it may be just a part of the
// message.
struct EndCase {
    const char* name;
    const char* userId;
    const char* password;
    bool keyMissing;
    bool unreachable;
    const char* says;
};
const EndCase kEndCases[] = {
    {"wrong-password", "NURSE1", "nope", false, false, "Invalid user ID or password."},
    {"empty-submit", "", "", false, false, "Please enter your user ID."},
    {"missing-key", "NURSE1", "s3cret", true, false, "The password key is not set up on this workstation."},
    {"unreachable-server", "NURSE1", "s3cret", false, true, "Cannot reach the database server at 127.0.0.1:55599."},
};

// The child's side: it fails one login, cancels, and prints what the parent checks. It has no
// fixture around it, so it installs the scripted dialogs and the preparer itself.
void playChild(const QString& name)
{
    const EndCase* c = nullptr;
    for (const EndCase& k : kEndCases)
        if (name == QLatin1String(k.name)) c = &k;
    // A name that is not in the table fails the test in the child.
    ASSERT_NE(c, nullptr);
    ui::ScriptedUi scripted;
    ui::install(&scripted);
    clsCurrentUser::setDatabasePreparer(&server::prepareForLogin);
    // c points into the constant table, so copying the pointer into the handler is enough.
    scripted.onModal(QStringLiteral("frmLogin"), [c](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QLatin1String(c->userId));
        d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QLatin1String(c->password));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // Printed before Cancel, while the message can still be read. std::endl flushes, so the
        // line reaches the parent even if the process then breaks down at its end.
        std::cout << "shown: " << d->findChild<QLabel*>(QStringLiteral("lblMessage"))->text().toStdString() << std::endl;
        d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        return d->result();
    });
    // The function given to Run returns 1 and stands for the main window's work. A result of 0
    // therefore tells that the run ended at the login and never got that far.
    const int code = modInventory::Run([](frmInvMain&) { return 1; });
    std::cout << "run: " << code << std::endl;
    // scripted is a local object, so it is taken out before it is destroyed.
    ui::install(nullptr);
}

TEST(ProgramEnd, CancelAfterAFailedLoginEndsTheProgramCleanly)
{
    // The same test plays both parts, and the variable tells which. The child returns before
    // freshDatabase, so it works on the database its parent has prepared.
    if (qEnvironmentVariableIsSet(kChildCase)) {
        playChild(qEnvironmentVariable(kChildCase));
        return;
    }
    auto c = testsupport::freshDatabase();
    // Stored enciphered, with the same key and start that the settings file below gives the child;
    // with others the right password would not be recognised.
    c->exec(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, Password) VALUES ('NURSE1', :pw)"),
            {{QStringLiteral("pw"), modEncryption::CipherText(QStringLiteral("E"), QString::fromLatin1(testsupport::kCipherKey), QStringLiteral("s3cret"),
                                                              testsupport::kCipherStart)}});
    for (const EndCase& k : kEndCases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("settings.ini"));
        {
            // The block ends the life of the QSettings object, which writes the file before the
            // child is started to read it.
            QSettings s(ini, QSettings::IniFormat);
            configureLogin(s, k.unreachable ? unreachableServer() : testsupport::currentDatabaseInfo());
            // The case without a key leaves both entries out, as on a workstation where none was
            // ever set up.
            if (!k.keyMissing) {
                s.setValue(QStringLiteral("Login/CipherKey"), QString::fromLatin1(testsupport::kCipherKey));
                s.setValue(QStringLiteral("Login/CipherStart"), testsupport::kCipherStart);
            }
        }
        QProcess p;
        // The child keeps this process's environment and gets two additions: the case to play and
        // a settings file of its own, so that each case starts from known settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildCase), QLatin1String(k.name));
        env.insert(QStringLiteral("INVENTORY_SETTINGS_FILE"), ini);
        p.setProcessEnvironment(env);
        // The filter keeps the child to this one test and must repeat its full name: renamed on
        // one side only, the child would run no test and print nothing.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgramEnd.CancelAfterAFailedLoginEndsTheProgramCleanly")});
        // Waits up to two minutes; a child that hangs fails the test instead of holding it up for
        // good.
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        // A crash while the process ends shows here, even though everything was printed before it.
        // The exit code checked next tells of failed checks inside the child.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << QString::fromLocal8Bit(p.readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("shown: ") + QLatin1String(k.says))) << out.toStdString();
        // The run came back from the cancelled login with 0, the second line the child prints.
        EXPECT_TRUE(out.contains(QStringLiteral("run: 0"))) << out.toStdString();
    }
}

} // namespace
