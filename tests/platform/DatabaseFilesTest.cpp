// The embedded database's files as a workstation meets their troubles: a full disk, a file or
// folder this user may not write, a damaged file. The clerk reads what happened in the program's
// own words, the rows stay as they were, the window keeps what was typed, and once the trouble is
// gone the same action goes through. The files are SQLite's: on PostgreSQL these tests skip.
#include "AppError.h"
#include "db/Connection.h"
#include "login/clsCurrentUser.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"
#include "ui/Guard.h"
#include "ui/Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::DbTest;

namespace {

const char* const kDatabaseFiles[] = {"inventory.db", "password.db", "build_file.db", "fixedasset.db"};

QString readOnlyText(const QString& file)
{
    return QStringLiteral("The database file %1 cannot be written by this user. Nothing was saved.").arg(file);
}

QString damagedText(const QString& file)
{
    return QStringLiteral("The database file %1 is damaged.").arg(file);
}

const QString kFullText = QStringLiteral("The disk that holds the database is full. Nothing was saved; free some space and try again.");

// A mount made for one test, taken away when it ends (lazily, so a file still open does not hold it).
class ScopedMount {
public:
    ScopedMount() = default;
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ~ScopedMount() { release(); }

    // A tmpfs of `bytes` over a folder. Empty when mounted, else why not.
    QString tmpfs(const QString& dir, qint64 bytes)
    {
        const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(bytes) + QByteArrayLiteral(",mode=0755");
        if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0) return failure("tmpfs");
        m_target = dir;
        return {};
    }
    // A file or folder bound over itself read-only: not even root writes it.
    QString readOnly(const QString& path)
    {
        const QByteArray p = QFile::encodeName(path);
        if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0) return failure("bind");
        m_target = path;
        if (::mount(nullptr, p.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            const QString why = failure("read-only remount");
            release();
            return why;
        }
        return {};
    }
    void release()
    {
        if (m_target.isEmpty()) return;
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
        m_target.clear();
    }

private:
    static QString failure(const char* what)
    {
        return QStringLiteral("this machine allows no %1 mount here (%2)").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    }
    QString m_target;
};

class DatabaseFilesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (testsupport::usingPostgres()) GTEST_SKIP() << "the files of the embedded database: SQLite only";
        m_folder = QFileInfo(db().info().path).absolutePath();
    }
    void TearDown() override
    {
        // The connection goes before the mounts and permissions under its files.
        modInventory::resetProgramState();
        m_mounts.clear();
        for (const QString& path : m_chmodded) ::chmod(QFile::encodeName(path).constData(), 0755);
        DbTest::TearDown();
    }

    QString folder() const { return m_folder; }
    QString file(const char* name) const { return QDir(m_folder).filePath(QLatin1String(name)); }

    // The logged-in user's connection opened again on the files in `dir` (moved there first when
    // another folder is given): SQLite learns at the opening whether it may write a file.
    void reopen(const QString& dir = QString())
    {
        db().close();
        if (!dir.isEmpty() && dir != m_folder) {
            for (const char* f : kDatabaseFiles)
                ASSERT_TRUE(QFile::copy(file(f), QDir(dir).filePath(QLatin1String(f)))) << f;
            m_folder = dir;
        }
        db::ConnectionInfo info;
        info.path = file("inventory.db");
        auto c = std::make_unique<db::Connection>(info);
        c->open();
        c->setWritesNeedTransaction(true);
        modInventory::gobjCurrentUser->adopt(std::move(c), QStringLiteral("TESTER"), QStringLiteral("Test User"), false);
    }

    // The database moved onto a small file system of its own. Empty when done, else why not.
    QString moveOntoSmallDisk()
    {
        const QString mountPoint = tempDir.filePath(QStringLiteral("disk"));
        QDir().mkpath(mountPoint);
        qint64 bytes = 0;
        for (const char* f : kDatabaseFiles) bytes += QFileInfo(file(f)).size();
        auto m = std::make_unique<ScopedMount>();
        if (QString why = m->tmpfs(mountPoint, bytes + 512 * 1024); !why.isEmpty()) return why;
        m_mounts.push_back(std::move(m));
        reopen(mountPoint);
        return {};
    }
    // Fills the small disk to its last byte; removing the filler frees it.
    QString fillDisk()
    {
        const QString filler = QDir(m_folder).filePath(QStringLiteral("filler"));
        const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        const QByteArray block(4096, 'x');
        int written = 0;
        while ((written = int(::write(fd, block.constData(), size_t(block.size())))) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
        return filler;
    }

    // Makes a file or folder one this user may not write: its mode for an ordinary user, a
    // read-only mount for root (whom the mode does not stop). Empty when done, else why not.
    QString makeReadOnly(const QString& path)
    {
        if (::geteuid() != 0) {
            m_chmodded << path;
            ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0555 : 0444);
            return {};
        }
        auto m = std::make_unique<ScopedMount>();
        if (QString why = m->readOnly(path); !why.isEmpty()) return why;
        m_mounts.push_back(std::move(m));
        return {};
    }
    // Gives the write back (the connection then opens again to learn it).
    void makeWritable()
    {
        m_mounts.clear();
        for (const QString& path : m_chmodded) ::chmod(QFile::encodeName(path).constData(), 0755);
        m_chmodded.clear();
    }

    // A save as a window's handler runs it, under the guard: three code-table rows, one of them
    // replacing a stored one, with descriptions long enough to need new pages of the file.
    bool save(const QString& description)
    {
        return ui::guard(QStringLiteral("frmBuildTerms"), QStringLiteral("cmdSave_Click"), [&] {
            db::Transaction t(db());
            db().exec(QStringLiteral("UPDATE tbInvTerms SET Terms = :t WHERE TermsID = 1"), {{QStringLiteral("t"), description}});
            for (int key = 2; key <= 3; ++key)
                db().exec(QStringLiteral("INSERT INTO tbInvTerms (TermsID, Terms) VALUES (:k, :t)"),
                          {{QStringLiteral("k"), key}, {QStringLiteral("t"), description + QString(20000, QLatin1Char('.'))}});
            t.commit();
        });
    }
    void seedTerms()
    {
        insertRow(QStringLiteral("tbInvTerms"), {{QStringLiteral("TermsID"), 1}, {QStringLiteral("Terms"), QStringLiteral("CASH")}});
    }
    QStringList terms()
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT Terms FROM tbInvTerms ORDER BY TermsID")))
            out << r.text(QStringLiteral("Terms")).left(12);
        return out;
    }

    // The save refused with the full disk's sentence in a plain box, nothing of it kept; after
    // `free` the same save goes through.
    void expectFullDiskRefusedThenSaved(const std::function<void()>& free)
    {
        ui.clear();
        EXPECT_FALSE(save(QStringLiteral("NET 30")));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, kFullText);
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
        EXPECT_EQ(terms(), (QStringList{QStringLiteral("CASH")}));
        EXPECT_EQ(db().transactionDepth(), 0);

        free();
        ui.clear();
        EXPECT_TRUE(save(QStringLiteral("NET 30"))) << ui.last().text.toStdString();
        EXPECT_EQ(terms(), (QStringList{QStringLiteral("NET 30"), QStringLiteral("NET 30......"), QStringLiteral("NET 30......")}));
    }

    std::vector<std::unique_ptr<ScopedMount>> m_mounts;
    QStringList m_chmodded;
    QString m_folder;
};

TEST_F(DatabaseFilesTest, AFileThatMayGrowNoFurtherRefusesTheSaveAsAFullDisk)
{
    seedTerms();
    // SQLite's own page limit answers as a full disk does.
    const int pages = db().value(QStringLiteral("PRAGMA main.page_count")).toInt();
    db().value(QStringLiteral("PRAGMA main.max_page_count = %1").arg(pages));
    expectFullDiskRefusedThenSaved([&] { db().value(QStringLiteral("PRAGMA main.max_page_count = 1073741823")); });
}

TEST_F(DatabaseFilesTest, AFullFileSystemRefusesTheSaveInWordsAndTheSaveGoesThroughOnceThereIsRoom)
{
    seedTerms();
    if (const QString why = moveOntoSmallDisk(); !why.isEmpty()) GTEST_SKIP() << "the full file system: " << why.toStdString();
    const QString filler = fillDisk();
    expectFullDiskRefusedThenSaved([&] { QFile::remove(filler); });
}

TEST_F(DatabaseFilesTest, AFileOrFolderThisUserMayNotWriteIsNamed)
{
    seedUser(QStringLiteral("NURSE"), QStringLiteral("SECRET"));
    seedTerms();
    const struct {
        const char* what;
        const char* readOnly;   // a file, or nothing for the folder
        const char* statement;
        const char* named;      // the file the sentence names
    } cases[] = {
        {"the main file", "inventory.db", "UPDATE tbInvTerms SET Terms = 'NET 30'", "inventory.db"},
        {"an attached file", "password.db", "UPDATE PASSWORD.tbPasswordMain SET LastName = 'X'", "password.db"},
        {"an attached file, the statement also reading the main one", "password.db",
         "UPDATE PASSWORD.tbPasswordMain SET LastName = (SELECT Terms FROM tbInvTerms WHERE TermsID = 1)", "password.db"},
        {"the folder (no journal can be made there)", nullptr, "UPDATE tbInvTerms SET Terms = 'NET 30'", "inventory.db"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString target = k.readOnly ? file(k.readOnly) : folder();
        if (const QString why = makeReadOnly(target); !why.isEmpty()) GTEST_SKIP() << "a read-only file for root: " << why.toStdString();
        reopen();
        ui.clear();
        QString engineText;
        EXPECT_FALSE(ui::guard(QStringLiteral("frmSample"), QStringLiteral("cmdSave_Click"), [&] {
            try {
                db::Transaction t(db());
                db().exec(QLatin1String(k.statement));
                t.commit();
            } catch (const DbError& e) {
                engineText = e.engineText();
                throw;
            }
        }));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, readOnlyText(file(k.named)));
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
        EXPECT_FALSE(engineText.isEmpty());
        EXPECT_EQ(terms(), (QStringList{QStringLiteral("CASH")}));
        EXPECT_EQ(count(QStringLiteral("PASSWORD.tbPasswordMain"), QStringLiteral("LastName = 'X'")), 0);
        makeWritable();
        reopen();
    }
}

// Garbage written over a file: over its header past the format's name (it is no database any
// more), or over its pages after the header or after the first page. Whether the opening or the
// first read finds it, the sentence names the damaged file (its long path shortened) and holds
// none of the engine's words.
TEST_F(DatabaseFilesTest, ADamagedFileIsNamed)
{
    seedUser(QStringLiteral("NURSE"), QStringLiteral("SECRET"));
    seedTerms();
    const QString deep = tempDir.filePath(QStringLiteral("hospital/central-supply-department/inventory-data"));
    QDir().mkpath(deep);
    reopen(deep);
    db().close();
    const struct {
        const char* what;
        const char* file;
        int from;   // the first byte overwritten; -1: the second page; -2: the file cut to half its size
        const char* read;
    } cases[] = {
        {"an attached file's header", "password.db", 16, "SELECT COUNT(*) FROM PASSWORD.tbPasswordMain"},
        {"the main file after its header", "inventory.db", 100, "SELECT COUNT(*) FROM tbInvTerms"},
        {"the main file after its first page", "inventory.db", -1, "SELECT COUNT(*) FROM tbInvTerms"},
        {"an attached file after its first page", "password.db", -1, "SELECT COUNT(*) FROM PASSWORD.tbPasswordMain"},
        {"an attached file cut to half its size", "password.db", -2, "SELECT COUNT(*) FROM PASSWORD.tbPasswordMain"},
        {"the main file cut to half its size", "inventory.db", -2, "SELECT COUNT(*) FROM tbInvTerms"},
    };
    const QString pristine = tempDir.filePath(QStringLiteral("pristine"));
    QDir().mkpath(pristine);
    for (const char* f : kDatabaseFiles) ASSERT_TRUE(QFile::copy(file(f), QDir(pristine).filePath(QLatin1String(f))));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const char* f : kDatabaseFiles) {
            QFile::remove(file(f));
            ASSERT_TRUE(QFile::copy(QDir(pristine).filePath(QLatin1String(f)), file(f)));
        }
        QFile damaged(file(k.file));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        const QByteArray header = damaged.read(18);
        const int pageSize = (quint8(header.at(16)) << 8 | quint8(header.at(17))) == 1 ? 65536 : (quint8(header.at(16)) << 8 | quint8(header.at(17)));
        if (k.from == -2) {
            ASSERT_GT(damaged.size(), 2 * pageSize);
            ASSERT_TRUE(damaged.resize(damaged.size() / 2));
        } else {
            const qint64 from = k.from < 0 ? pageSize : k.from;
            ASSERT_GT(damaged.size(), from);
            damaged.seek(from);
            damaged.write(QByteArray(int(damaged.size() - from), char(0xA5)));
        }
        damaged.close();

        db::ConnectionInfo info;
        info.path = file("inventory.db");
        db::Connection c(info);
        std::optional<DbError> failure;
        try {
            c.open();
            c.value(QLatin1String(k.read));
        } catch (const DbError& e) {
            failure = e;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause(), DbError::Cause::Damaged);
        ASSERT_GT(file(k.file).size(), 72);
        EXPECT_EQ(failure->description(), damagedText(shortenedPath(file(k.file))));
        EXPECT_TRUE(failure->description().contains(QStringLiteral("...")));
        EXPECT_FALSE(failure->engineText().isEmpty());
        EXPECT_FALSE(failure->description().contains(failure->engineText()));

        ui.clear();
        ui::guard(QStringLiteral("frmSample"), QStringLiteral("Form_Load"), [&] { throw *failure; });
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, failure->description());
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    }
}

// A companion file cut to half its size (its list of tables runs past the cut, so attaching it
// fails): the login and the administrator's tool name that file, not the main one.
TEST_F(DatabaseFilesTest, ACompanionFileCutInHalfIsNamedAtTheLoginAndByTheTool)
{
    seedUser(QStringLiteral("NURSE"), QStringLiteral("SECRET"));
    for (int i = 0; i < 400; ++i)
        seedUser(QStringLiteral("U%1").arg(i), QStringLiteral("SECRET"), QStringLiteral("4"), QStringLiteral("Ward clerk number %1").arg(i),
                 QStringLiteral("Of the central supply department"));
    db().close();
    {
        QFile password(file("password.db"));
        ASSERT_TRUE(password.open(QIODevice::ReadWrite));
        ASSERT_GT(password.size(), 8 * 4096);
        ASSERT_TRUE(password.resize(password.size() / 2));
    }
    db::ConnectionInfo info;
    info.path = file("inventory.db");
    clsCurrentUser user;
    const clsCurrentUser::Attempt attempt = user.attemptLogin(info, QStringLiteral("NURSE"), QStringLiteral("SECRET"));
    EXPECT_FALSE(attempt.ok());
    EXPECT_EQ(attempt.whole, damagedText(file("password.db")));

    QProcess tool;
    tool.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    tool.start(QStringLiteral(INVENTORY_ADMIN_PATH), {QStringLiteral("check"), QStringLiteral("--sqlite"), info.path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError() + tool.readAllStandardOutput());
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_TRUE(said.contains(QStringLiteral("The database file %1 is damaged").arg(file("password.db")))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("inventory.db is damaged"))) << said.toStdString();
}

TEST(DatabaseFilePathTest, ALongPathIsShortenedInTheMiddle)
{
    const QString deep = QStringLiteral("/srv/hospital/") + QStringList(12, QStringLiteral("departments")).join(QLatin1Char('/'));
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {QStringLiteral("/srv/inventory/inventory.db"), QStringLiteral("/srv/inventory/inventory.db")},
        {deep + QStringLiteral("/inventory.db"),
         QStringLiteral("/srv/hospital/departments/.../departments/inventory.db")},
        {QStringLiteral("/srv/") + QString(100, QLatin1Char('x')) + QStringLiteral(".db"),
         QStringLiteral("/srv/") + QString(30, QLatin1Char('x')) + QStringLiteral("...") + QString(31, QLatin1Char('x')) + QStringLiteral(".db")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path.toStdString());
        EXPECT_EQ(shortenedPath(k.path), k.shown);
        EXPECT_LE(shortenedPath(k.path).size(), 72);
    }
}

// ------------------------------------------------------------------------------------------------
// Windows

class DatabaseFilesWindowTest : public DatabaseFilesTest {
protected:
    // Makes the disk full (on a small file system) or the main file read-only, as the case says.
    // Empty when done, else why not; `undo` then takes the trouble away.
    QString trouble(bool fullDisk, std::function<void()>& undo)
    {
        if (fullDisk) {
            if (QString why = moveOntoSmallDisk(); !why.isEmpty()) return why;
            const QString filler = fillDisk();
            undo = [filler] { QFile::remove(filler); };
            return {};
        }
        if (QString why = makeReadOnly(file("inventory.db")); !why.isEmpty()) return why;
        reopen();
        undo = [this] {
            makeWritable();
            reopen();
        };
        return {};
    }


    // The receiving register writes a user-log line as it opens; on a full disk or a read-only
    // file the line cannot be written, and the register opens all the same.
    void registerOpensWhenItsLogLineCannotBeWritten(bool fullDisk)
    {
        std::function<void()> undo;
        if (const QString why = trouble(fullDisk, undo); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ui.clear();
        std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmRRHeader")));
        ASSERT_NE(w, nullptr);
        w->setProperty("SummaryCode", QStringLiteral("PU"));
        EXPECT_TRUE(ui::Window::of(w.get())->load());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Recording"));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);
    }

    // A new term typed into its code-table window and saved on a full disk or a read-only file:
    // the sentence in a plain box, no row, the entry still on the window; with the trouble gone,
    // SAVE again stores it.
    void saveKeepsTheTypedEntryForTheNextSave(bool fullDisk)
    {
        modInventory::isTermsTable = true;
        std::function<void()> undo;
        if (const QString why = trouble(fullDisk, undo); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
        std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmBuildTerms")));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(ui::Window::of(w.get())->load());
        auto* tab = w->findChild<QTabWidget*>(QStringLiteral("tabBuildFile"));
        auto* description = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
        auto* days = w->findChild<QLineEdit*>(QStringLiteral("txtNoDays"));
        auto* save = w->findChild<QPushButton*>(QStringLiteral("cmdSave"));
        ASSERT_TRUE(tab && description && days && save);
        w->findChild<QPushButton*>(QStringLiteral("cmdOptions_0"))->click();   // NEW
        description->setText(QStringLiteral("NET 45"));
        days->setText(QStringLiteral("45"));
        ui.clear();
        save->click();

        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, fullDisk ? kFullText : readOnlyText(file("inventory.db")));
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
        EXPECT_EQ(count(QStringLiteral("tbInvTerms")), 0);
        EXPECT_EQ(tab->currentIndex(), 1);
        EXPECT_EQ(description->text(), QStringLiteral("NET 45"));
        EXPECT_EQ(days->text(), QStringLiteral("45"));

        undo();
        ui.clear();
        save->click();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        EXPECT_EQ(count(QStringLiteral("tbInvTerms"), QStringLiteral("Terms = 'NET 45' AND NoDays = 45")), 1);
        EXPECT_EQ(tab->currentIndex(), 0);
    }
};

TEST_F(DatabaseFilesWindowTest, TheRegisterOpensWhenTheMainFileIsReadOnly)
{
    registerOpensWhenItsLogLineCannotBeWritten(false);
}

TEST_F(DatabaseFilesWindowTest, TheRegisterOpensOnAFullDisk)
{
    registerOpensWhenItsLogLineCannotBeWritten(true);
}

TEST_F(DatabaseFilesWindowTest, AnEntrySavedToAReadOnlyFileStaysOnTheWindowForTheNextSave)
{
    saveKeepsTheTypedEntryForTheNextSave(false);
}

TEST_F(DatabaseFilesWindowTest, AnEntrySavedOnAFullDiskStaysOnTheWindowForTheNextSave)
{
    saveKeepsTheTypedEntryForTheNextSave(true);
}

} // namespace
