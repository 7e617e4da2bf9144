// The login and the database it is pointed at: it opens only a database that is there and is one
// of this program's, says which file it looked for and what to do otherwise, and writes nothing
// into what it refuses. The engine's own words are behind the dialog's "Details" button.
#include "Settings.h"
#include "login/clsCurrentUser.h"
#include "server/Schema.h"
#include "support/FolderFiles.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

using testsupport::DbTest;

namespace {

// The files of one embedded database, all in one folder. The settings name only inventory.db; the
// others are reached through it as the schemas PASSWORD, BUILD_FILE and FixedAsset. Both the
// copying and the removing below go through this list, so a file missing from it would be missing
// from the copies too.
const char* const kFiles[] = {"inventory.db", "password.db", "build_file.db", "fixedasset.db"};

using testsupport::contentsOf;
using testsupport::writeFile;

// Spoils the first page of a table in one of a database's files, as a disk that failed under it
// would: the file still opens, and reading the table fails.
void damage(const QString& mainFile, const QString& qualifier, const QString& file, const QString& table)
{
    qint64 page = 0, pageSize = 0;
    {
        // The connection lives only in this block, so that it is gone before the file's bytes are
        // overwritten directly.
        db::ConnectionInfo info;
        info.path = mainFile;
        db::Connection c(info);
        c.open(db::OpenMode::ReadOnly);
        // The root page is where every read of the table starts. The qualifier picks the schema
        // whose sqlite_master is asked, so it must belong to the file that is overwritten below. A
        // schema name cannot be a bound parameter, so it is put into the text.
        page = c.value(QStringLiteral("SELECT rootpage FROM %1.sqlite_master WHERE name = :t").arg(qualifier), {{QStringLiteral("t"), table}}).toLongLong();
        pageSize = c.value(QStringLiteral("PRAGMA %1.page_size").arg(qualifier)).toLongLong();
    }
    // Page 1 holds the file's header and the start of sqlite_master. Spoiling that would make the
    // file fail as a whole, not only when the table is read.
    ASSERT_GT(page, 1);
    QFile f(file);
    // ReadWrite keeps what the file holds, where WriteOnly alone would empty it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1: with pages of 4096 bytes, page 5 starts at byte 16384.
    f.seek((page - 1) * pageSize);
    // A b-tree page starts with a type byte of 2, 5, 10 or 13. 0xA5 is none of them, so SQLite
    // reports a malformed database, the word the damage test looks for under "Details".
    f.write(QByteArray(int(pageSize), '\xA5'));
}

// The tests share one course: make a database or a folder in some state, log in through the real
// dialog with the right user and password, and compare what the dialog showed and what is on the
// disk or the server afterwards. As the password is right, a refusal comes from the database and
// not from the user.
class LoginDatabaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        clsCurrentUser::setDatabasePreparer(&server::prepareForLogin);   // as the program does
        // Seeded into the test's own database before any copy is taken, so that each copy holds
        // the user as well.
        seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    }
    void TearDown() override
    {
        // The preparer is static and would outlive this test, so it is taken out again for the
        // tests that run without one.
        clsCurrentUser::setDatabasePreparer({});
        DbTest::TearDown();
    }

    // A copy of the test's embedded database, with its user, in a folder of its own.
    QString copyOfDatabase(const QString& name)
    {
        const QString folder = tempDir.filePath(name);
        QDir().mkpath(folder);
        // The connection's path is that of the main file; its companions are taken from the same
        // folder.
        const QDir from = QFileInfo(testsupport::currentDatabaseInfo().path).absoluteDir();
        // QFile::copy never overwrites, so each call within a test needs a folder name of its own.
        for (const char* f : kFiles) QFile::copy(from.filePath(QLatin1String(f)), QDir(folder).filePath(QLatin1String(f)));
        return folder;
    }

    // What one attempt left in the dialog. After a successful login only loggedIn is filled in;
    // the texts stay empty, as the dialog is accepted before they are read. detailsText is filled
    // only when details is true.
    struct Shown {
        QString message, tip;
        bool details = false;
        QString detailsText;   // the box the "Details" button opens, when it is there
        bool loggedIn = false;
    };
    // Logs in through the dialog with the right password, as a user does, and reads what it shows.
    Shown loginThroughDialog(const db::ConnectionInfo& info)
    {
        auto s = platform::settings();
        // Only the keys of the chosen engine are written; those of the other keep what they had.
        if (info.engine == db::Engine::SQLite) {
            s->setValue(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
            s->setValue(QStringLiteral("Login/Path"), info.path);
        } else {
            s->setValue(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
            s->setValue(QStringLiteral("Login/Host"), info.host);
            s->setValue(QStringLiteral("Login/Port"), info.port);
            s->setValue(QStringLiteral("Login/Database"), info.database);
            s->setValue(QStringLiteral("Login/User"), info.user);
        }
        // Letting go of the QSettings object writes out what was set, before the login reads the
        // settings for itself.
        s.reset();
        return attempt();
    }
    // Runs the dialog on the settings as they stand, so a test can call it directly after writing
    // settings that loginThroughDialog would not write.
    Shown attempt()
    {
        Shown shown;
        clsCurrentUser user;
        // Set before ShowMain, which runs the dialog and with it this handler. It may hold the
        // locals by reference because it is called while they are still alive.
        ui.onModal(QStringLiteral("frmLogin"), [&](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QStringLiteral("NURSE1"));
            d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("s3cret"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            // A dialog's result starts as Rejected, so only Accepted tells that the click logged
            // in. There is then no message to read and nothing to cancel.
            if (d->result() == QDialog::Accepted) return d->result();
            auto* message = d->findChild<QLabel*>(QStringLiteral("lblMessage"));
            shown.message = message->text().replace(QChar(0x2011), QLatin1Char('-'));   // the hyphens that never break
            shown.tip = message->toolTip();
            auto* details = d->findChild<QPushButton*>(QStringLiteral("cmdDetails"));
            // isHidden tells the button's own state; isVisible would also be false whenever the
            // window around it is not shown.
            shown.details = !details->isHidden();
            if (shown.details) {
                // Forgets earlier messages, so that the count of one below is that of this click
                // alone.
                ui.clear();
                details->click();
                EXPECT_EQ(ui.messages().size(), 1);
                EXPECT_EQ(ui.last().text, shown.tip);   // the sentence again, the engine's text under "Details"
                shown.detailsText = ui.last().details;
            }
            // A refused login leaves the dialog open. Cancel ends it, with the texts already read.
            d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return d->result();
        });
        user.ShowMain();
        shown.loggedIn = user.Connected();
        // A connection is held exactly when the login succeeded; a refused one must not keep a
        // database open.
        EXPECT_EQ(user.hasConnection(), shown.loggedIn);
        return shown;
    }
};

TEST_F(LoginDatabaseTest, AFileThatIsNotThereOrNotOursIsNamedWithWhatToDoAndNothingIsWritten)
{
    if (testsupport::usingPostgres()) GTEST_SKIP() << "the files of the embedded database";
    // Both ways on: a database made elsewhere (inventory-admin demo --sqlite PATH) is pointed at,
    // a new one is made here.
    const QString configure = QStringLiteral("point this workstation at an existing database with inventory-admin configure --sqlite PATH "
                                             "(a shared one: --pg-host HOST --pg-db NAME --pg-user USER).");
    const QString makeOne =
        QStringLiteral("Make a new, empty one with inventory-admin init (scripts/start-demo.sh makes the demo hospital), or ") + configure;
    const QString notOne = QStringLiteral("Move it away and make a new, empty one with inventory-admin init (scripts/start-demo.sh makes "
                                          "the demo hospital), or ") + configure;
    struct Case {
        const char* name;
        const char* loginTo;                  // the file the settings name, in the case's folder
        // Runs on a fresh copy of a good database, so what it does is the only thing wrong with
        // the folder.
        std::function<void(const QString& folder)> spoil;
        const char* file;                     // the file the message names
        // Filled in twice: with the whole path for the tip and with the shortened one for the
        // label.
        QString says;                         // %1: that file
    };
    // The first case spoils nothing: the database is whole and only the name in the settings is
    // wrong. The emptied file needs a message of its own because SQLite takes a file of no bytes
    // for a new, empty database and opens it without complaint.
    const Case cases[] = {
        {"a mistyped path", "inventroy.db", [](const QString&) {}, "inventroy.db", QStringLiteral("There is no database file %1. ") + makeOne},
        {"an emptied main file beside its companions", "inventory.db",
         [](const QString& f) { writeFile(QDir(f).filePath(QStringLiteral("inventory.db")), {}); }, "inventory.db",
         QStringLiteral("The database file %1 is empty: it is not an inventory database. Restore it from a backup, or make a new database "
                        "with inventory-admin init.")},
        {"a missing password file", "inventory.db", [](const QString& f) { QFile::remove(QDir(f).filePath(QStringLiteral("password.db"))); },
         "password.db",
         QStringLiteral("The database file %1 is missing: the database cannot be used without it. Restore it from a backup, or make a new "
                        "database with inventory-admin init.")},
        {"a text file", "inventory.db", [](const QString& f) { writeFile(QDir(f).filePath(QStringLiteral("inventory.db")), "not a database\n"); },
         "inventory.db", QStringLiteral("The file %1 is not an inventory database. ") + notOne},
        {"another program's database", "inventory.db",
         [](const QString& f) {
             // All four files are made anew as valid SQLite databases, each with a table this
             // program does not know. They open without an error, so only a look at what they hold
             // can tell that they are not ours.
             for (const char* file : kFiles) QFile::remove(QDir(f).filePath(QLatin1String(file)));
             db::ConnectionInfo other;
             other.path = QDir(f).filePath(QStringLiteral("inventory.db"));
             db::Connection c(other);
             c.open(db::OpenMode::Create);
             for (const char* schema : {"main", "PASSWORD", "BUILD_FILE", "FixedAsset"})
                 c.exec(QStringLiteral("CREATE TABLE %1.notes (t TEXT)").arg(QLatin1String(schema)));
         },
         "inventory.db", QStringLiteral("The file %1 is not an inventory database. ") + notOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name becomes the folder's, with hyphens for blanks: "a text file" is played
        // in a-text-file.
        const QString folder = copyOfDatabase(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        c.spoil(folder);
        // Taken after the spoiling and before the login, so that any difference later is the
        // login's doing.
        const QMap<QString, QByteArray> before = contentsOf(folder);
        db::ConnectionInfo info;
        info.path = QDir(folder).filePath(QLatin1String(c.loginTo));
        const Shown shown = loginThroughDialog(info);
        EXPECT_FALSE(shown.loggedIn);
        const QString named = QDir(folder).filePath(QLatin1String(c.file));
        const QString says = c.says.arg(named);
        EXPECT_EQ(shown.tip, says);
        // Only the path is shortened, not the sentence around it, so the advice stays whole in the
        // label.
        EXPECT_EQ(shown.message, c.says.arg(clsCurrentUser::shortened(named)));
        EXPECT_FALSE(shown.details);   // nothing the engine said helps here
        EXPECT_EQ(contentsOf(folder), before);   // nothing made, nothing written: the emptied file stays empty
    }
}

// The files are opened through URIs that never make a file: a folder whose name holds what a URI
// escapes is still found.
TEST_F(LoginDatabaseTest, ADatabaseInAFolderOfAnyNameLogsIn)
{
    if (testsupport::usingPostgres()) GTEST_SKIP() << "the files of the embedded database";
    // In a URI an unescaped # starts the fragment and ? the query, and %20 would be read back as a
    // blank. Each of them left as it is would lead to another path than this folder's.
    const QString folder = copyOfDatabase(QStringLiteral("ward 3 #east %20 ?x=1 St\u00e4dtisch"));
    const QMap<QString, QByteArray> before = contentsOf(folder);
    db::ConnectionInfo info;
    info.path = QDir(folder).filePath(QStringLiteral("inventory.db"));
    const Shown shown = loginThroughDialog(info);
    EXPECT_TRUE(shown.loggedIn) << shown.tip.toStdString();
    // Only the names are compared, since a login that succeeds is not held to leave every byte as
    // it was.
    EXPECT_EQ(contentsOf(folder).keys(), before.keys());   // no file made beside them
}

TEST_F(LoginDatabaseTest, ADamagedFileIsNamedAndTheEnginesWordsAreOnlyBehindDetails)
{
    if (testsupport::usingPostgres()) GTEST_SKIP() << "the files of the embedded database";
    struct Case { const char* file; const char* qualifier; const char* table; };
    // The two tables are read at different points of a login, one for the user's password and one
    // for the schema's version, and they lie in different files. The message must name the file
    // that failed, even where the settings name only inventory.db.
    for (const Case& c : {Case{"password.db", "PASSWORD", "tbPasswordMain"}, Case{"inventory.db", "main", "tbInvSchemaVersion"}}) {
        const char* file = c.file;
        SCOPED_TRACE(file);
        const QString folder = copyOfDatabase(QStringLiteral("damaged-") + QLatin1String(file));
        db::ConnectionInfo info;
        info.path = QDir(folder).filePath(QStringLiteral("inventory.db"));
        damage(info.path, QLatin1String(c.qualifier), QDir(folder).filePath(QLatin1String(file)), QLatin1String(c.table));
        const QMap<QString, QByteArray> before = contentsOf(folder);
        const Shown shown = loginThroughDialog(info);
        EXPECT_FALSE(shown.loggedIn);
        const QString says = QStringLiteral("The database file %1 is damaged.").arg(QDir(folder).filePath(QLatin1String(file)));
        EXPECT_EQ(shown.tip, says);
        EXPECT_FALSE(shown.message.contains(QLatin1String("malformed")));
        // detailsText is read only when the button is there, so without it the next check would
        // have nothing to look at.
        ASSERT_TRUE(shown.details);
        EXPECT_TRUE(shown.detailsText.contains(QLatin1String("malformed"))) << shown.detailsText.toStdString();
        EXPECT_EQ(contentsOf(folder), before);
    }
}

TEST_F(LoginDatabaseTest, AVeryLongPathIsShortenedInTheMiddleAndWhollyInTheTip)
{
    if (testsupport::usingPostgres()) GTEST_SKIP() << "the files of the embedded database";
    // The folder exists and only the file is missing. The long part is a single name of 150
    // letters, so the path is too long for the label wherever the temporary folder lies.
    const QString folder = tempDir.filePath(QStringLiteral("wards/") + QString(150, QLatin1Char('w')) + QStringLiteral("/east"));
    ASSERT_TRUE(QDir().mkpath(folder));
    db::ConnectionInfo info;
    info.path = QDir(folder).filePath(QStringLiteral("inventory.db"));
    const Shown shown = loginThroughDialog(info);
    EXPECT_TRUE(shown.tip.contains(info.path));
    EXPECT_FALSE(shown.message.contains(info.path));
    // The first ten characters of the path and its last folders are both kept, so the cut marked
    // by the ellipsis lies between them, within the run of w.
    EXPECT_TRUE(shown.message.startsWith(QStringLiteral("There is no database file ") + info.path.left(10)));
    EXPECT_TRUE(shown.message.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.message.contains(QStringLiteral("www/east/inventory.db. Make a new, empty one with inventory-admin init")))
        << shown.message.toStdString();
    // The tip holds the same sentence with the whole path, so the difference in length is what the
    // shortening took out: more than 100 characters.
    EXPECT_LT(shown.message.size(), shown.tip.size() - 100);
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(LoginDatabaseTest, AnEngineTheSettingsMistypeIsSaidAndNoDatabaseIsMade)
{
    // Close to the known name "postgresql" but not equal to it. It is set by hand because
    // loginThroughDialog writes only the two known names.
    setSetting(QStringLiteral("Login/Engine"), QStringLiteral("postgres"));
    setSetting(QStringLiteral("Login/Path"), tempDir.filePath(QStringLiteral("inventory.db")));
    const Shown shown = attempt();
    EXPECT_FALSE(shown.loggedIn);
    EXPECT_EQ(shown.tip, QStringLiteral("This workstation's settings name the database engine \"postgres\", which is not known: set sqlite or "
                                        "postgresql (inventory-admin configure does)."));
    // An unknown engine must not be taken for SQLite, which would lead to the file in Login/Path.
    EXPECT_FALSE(QFile::exists(tempDir.filePath(QStringLiteral("inventory.db"))));
}

TEST_F(LoginDatabaseTest, ADatabaseNameThatIsNotThereOrNotOursIsSaidAndNothingIsMade)
{
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a PostgreSQL matter";
    const db::ConnectionInfo test = testsupport::currentDatabaseInfo();
    // The process number keeps test programs that run at the same time on one server from using
    // each other's databases.
    const QString missing = QStringLiteral("inv_no_such_%1").arg(QCoreApplication::applicationPid());
    const QString empty = QStringLiteral("inv_empty_%1").arg(QCoreApplication::applicationPid());
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction. The scope is
    // declared before drop and so ends after it, which keeps autocommit on for the dropping as
    // well.
    const db::AutocommitScope setup = seeding();
    db().exec(QStringLiteral("CREATE DATABASE %1").arg(db::checkedIdentifier(empty)));
    struct Drop {
        db::Connection& c;
        QString name;
        // Runs on every way out of the test. An exception leaving a destructor would end the whole
        // test program, so a failed drop is swallowed.
        ~Drop()
        {
            try {
                // FORCE ends sessions still connected to the database, which would otherwise make
                // the server refuse to drop it.
                c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (...) {
            }
        }
    } drop{db(), empty};
    const QString server = QStringLiteral("%1:%2").arg(test.host.isEmpty() ? QStringLiteral("localhost") : test.host).arg(test.port);
    struct Case { QString database; QString says; };
    const Case cases[] = {
        {missing, QStringLiteral("The database %1 does not exist on the server at %2. Make it with inventory-admin init, or point this "
                                 "workstation at an existing database with inventory-admin configure --pg-host HOST --pg-db NAME "
                                 "--pg-user USER (an embedded one: --sqlite PATH).")
                      .arg(missing, server)},
        {empty, QStringLiteral("The database %1 holds no inventory schema: run inventory-admin init, or point this workstation at an "
                               "existing database with inventory-admin configure --pg-host HOST --pg-db NAME --pg-user "
                               "USER (an embedded one: --sqlite PATH).")
                    .arg(empty)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        // Host, port and user stay those of the working test database, so the database's name is
        // all that can be wrong.
        db::ConnectionInfo info = test;
        info.database = c.database;
        const Shown shown = loginThroughDialog(info);
        EXPECT_FALSE(shown.loggedIn);
        EXPECT_EQ(shown.tip, c.says);
    }
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), missing}}).toInt(), 0);
    db::ConnectionInfo emptyInfo = test;
    emptyInfo.database = empty;
    db::Connection e(emptyInfo);
    e.open();
    // Nothing but PostgreSQL's own tables may be there. The next check looks for the schemas too,
    // since one created without tables would not show in this count.
    EXPECT_EQ(e.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema NOT IN ('pg_catalog', 'information_schema')")).toInt(), 0);
    EXPECT_EQ(e.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name IN ('password', 'build_file', 'fixedasset')")).toInt(), 0);
}

} // namespace
