#include "db/Connection.h"
#include "login/modEncryption.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class AdminToolTest : public ::testing::Test {
protected:
    Result run(const QStringList& args, const QByteArray& input = QByteArray())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("INVENTORY_SETTINGS_FILE"), settingsFile());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(INVENTORY_ADMIN_PATH), args);
        p.waitForStarted();
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QStringList database() const { return {QStringLiteral("--sqlite"), dir.filePath(QStringLiteral("inventory.db"))}; }
    QTemporaryDir dir;
};

TEST_F(AdminToolTest, BadInputIsRefusedWithAMessageAndNoChange)
{
    struct Case { QStringList args; const char* says; };
    const Case cases[] = {
        {{}, "usage"},
        {{QStringLiteral("frobnicate")}, "unknown command"},
        {{QStringLiteral("init"), QStringLiteral("--bogus")}, "unknown option --bogus"},
        {{QStringLiteral("init"), QStringLiteral("--sqlite")}, "needs a value"},
        {QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("many")} + database(), "--items takes a whole number"},
        {QStringList{QStringLiteral("demo"), QStringLiteral("--items"), QStringLiteral("10")} + database(), "50 to 90000 items"},
        {QStringList{QStringLiteral("add-user")} + database(), "add-user takes one user ID"},
        {QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE1")} + database(), "add-user needs --name"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inventory.db"))));
}

TEST_F(AdminToolTest, InitCheckAddUserAndDemo)
{
    Result r = run(QStringList{QStringLiteral("check")} + database());
    EXPECT_EQ(r.exitCode, 1);   // a new file has no schema
    r = run(QStringList{QStringLiteral("init")} + database());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(QStringList{QStringLiteral("check")} + database());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("schema version ")));

    // The workstation got a cipher key; the password arrives on standard input.
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("nurse1"), QStringLiteral("--name"), QStringLiteral("Ana"),
                        QStringLiteral("--last-name"), QStringLiteral("Reyes"), QStringLiteral("--department"), QStringLiteral("12")} + database(),
            "pa'ss word\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE1"), QStringLiteral("--name"), QStringLiteral("Again")} + database(), "x\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("exists already")));
    r = run(QStringList{QStringLiteral("add-user"), QStringLiteral("NURSE2"), QStringLiteral("--name"), QStringLiteral("Empty")} + database(), "\n");
    EXPECT_NE(r.exitCode, 0);

    QSettings s(settingsFile(), QSettings::IniFormat);
    const QString key = s.value(QStringLiteral("Login/CipherKey")).toString();
    const int start = s.value(QStringLiteral("Login/CipherStart")).toInt();
    ASSERT_FALSE(key.isEmpty());
    db::ConnectionInfo info;
    info.path = dir.filePath(QStringLiteral("inventory.db"));
    {
        db::Connection c(info);
        c.open();
        const auto row = c.row(QStringLiteral("SELECT Password, departmentid, FirstName FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'NURSE1'"));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->text(QStringLiteral("Password")), modEncryption::CipherText(QStringLiteral("E"), key, QStringLiteral("pa'ss word"), start));
        EXPECT_EQ(row->text(QStringLiteral("departmentid")), QStringLiteral("12"));
        EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain")).toInt(), 1);
    }

    // The demo goes into a database without a hospital; a second run changes nothing.
    r = run(QStringList{QStringLiteral("demo")} + database(), "admin-pw\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run(QStringList{QStringLiteral("demo")} + database(), "admin-pw\n");
    EXPECT_NE(r.exitCode, 0);
    db::Connection c(info);
    c.open();
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM tbHospitalInfo")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'ADMIN'")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("SELECT isPOTransaction FROM tbInvUserSettings WHERE UserID = 'ADMIN'")).toInt(), 1);
}

} // namespace
