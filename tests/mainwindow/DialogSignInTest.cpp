// The supervisor's sign-in, the access-code dialog and the tool that sets the code: what is typed,
// what the caller reads afterwards, and what is refused.
#include "Settings.h"
#include "login/AccessCode.h"
#include "login/modEncryption.h"
#include "mainwindow/frmDeletePassword.h"
#include "mainwindow/frmPassword.h"
#include "support/Fixture.h"

#include "DialogSupport.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace {

// Drives the sign-in prompt and the access-code prompt through their widgets, then reads the
// results a caller would read. The first fixture fills PASSWORD.tbPasswordMain with accounts that
// should pass or fail; the second stores a digest in the settings and types against it through
// typeCode. Each showing goes in the same order: load(), showActive(), input, then the result,
// which stays readable after the window closes. Messages collect in ui, so tests that count them
// over several rows clear it first. The last test runs the admin program as a separate process and
// checks through the dialog what it stored.
class SignInTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the rows below go into the database of its
        // fixture.
        DbTest::SetUp();
        // SUPV01 is the pattern for the others: CLERK01, ACCT02 and ACCT03 share its password and
        // differ in one column each, so a refusal can only come from that column.
        seedPerson("SUPV01", "s3cret", "15", "A", "S");
        seedPerson("ALLDEPT", "pw", "00", "A", "S");
        seedPerson("CLERK01", "s3cret", "4", "A", "S");     // another department
        seedPerson("ACCT02", "s3cret", "15", "A", "");      // not a supervisor
        seedPerson("ACCT03", "s3cret", "15", "U", "S");
        // The apostrophe must reach the lookup as part of the ID, or this person could not sign
        // in.
        seedPerson("O'NEIL", "pw", "15", "A", "S");
    }
    void seedPerson(const QString& id, const QString& password, const QString& department, const QString& right1,
                    const QString& right2)
    {
        // The password column holds cipher text made with the fixture's key, while the tests type
        // the plain password.
        insertRow(QStringLiteral("PASSWORD.tbPasswordMain"),
                  {{"EmployeeId", id},
                   {"Password", modEncryption::CipherText(QStringLiteral("E"), QString::fromLatin1(testsupport::kCipherKey), password,
                                                          testsupport::kCipherStart)},
                   {"departmentid", department},
                   {"Right_Code1", right1},
                   {"Right_Code2", right2},
                   {"LastName", id}});
    }
    // Types an ID and a password and presses Enter in the password box.
    void signIn(frmDeletePassword& w, const QString& id, const QString& password)
    {
        // setText replaces whatever the box held, so the helper also works on a window that was
        // used before.
        w.txtUserID->setText(id);
        w.txtPassword->setText(password);
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
    }
};

// Each row gets its own window, so nothing left by an earlier row can decide the result.
TEST_F(SignInTest, OnlyASupervisorWithTheRightPasswordSignsIn)
{
    struct Case {
        QString id;
        QString password;
        QString verifyId;   // empty: refused
    };
    // IDs are trimmed and matched in either case; passwords are trimmed but keep their case. So "
    // SUPV01 " with " s3cret  " gives SUPV01, while S3CRET is refused. SUPV% and SUPV0_ would find
    // SUPV01 if the ID were used as a LIKE pattern.
    const QList<Case> cases = {
        {"SUPV01", "s3cret", "SUPV01"},
        {"supv01", "s3cret", "SUPV01"},           // the stored ID
        {"  SUPV01 ", " s3cret  ", "SUPV01"},
        {"ALLDEPT", "pw", "ALLDEPT"},
        {"o'neil", "pw", "O'NEIL"},
        {"SUPV01", "S3CRET", ""},
        {"CLERK01", "s3cret", ""},
        {"ACCT02", "s3cret", ""},
        {"ACCT03", "s3cret", ""},
        {"", "", ""},
        {"   ", "s3cret", ""},
        {"x' OR 1=1 --", "x' OR '1'='1", ""},
        {"SUPV01' --", "", ""},
        {"SUPV%", "s3cret", ""},
        {"SUPV0_", "s3cret", ""},
        {"SUPV01;", "s3cret", ""},
        {QString(1000, QLatin1Char('A')), QString(1000, QLatin1Char('b')), ""},
    };
    for (const Case& c : cases) {
        // Cutting at 40 characters keeps the trace readable for the ID of 1000.
        SCOPED_TRACE(c.id.left(40).toStdString());
        ui.clear();
        frmDeletePassword w;
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(dialogtest::showActive(w));
        signIn(w, c.id, c.password);
        EXPECT_EQ(w.OKCharge(), !c.verifyId.isEmpty());
        EXPECT_EQ(w.VerifyID(), c.verifyId);
        if (c.verifyId.isEmpty()) {
            // Fatal, because the lines below read the last message and need one to be there.
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QStringLiteral("Password not valid!"));
            EXPECT_EQ(ui.last().icon, ui::Icon::Information);
            EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.txtPassword->hasFocus());
            // For the ID of 1000 letters this also shows that the box has no shorter length limit.
            EXPECT_EQ(w.txtUserID->text(), c.id);   // both boxes keep what was typed
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
            EXPECT_FALSE(w.isVisible());
        }
    }
}

TEST_F(SignInTest, KeysMoveSignInOrLeaveUnsigned)
{
    frmDeletePassword w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    EXPECT_TRUE(w.txtUserID->hasFocus());
    QTest::keyClicks(w.txtUserID, QStringLiteral("supv01"));
    // Enter in the ID box only moves the focus on; the check runs from the password box.
    QTest::keyClick(w.txtUserID, Qt::Key_Return);
    EXPECT_TRUE(w.txtPassword->hasFocus());
    QTest::keyClicks(w.txtPassword, QStringLiteral("wrong"));
    QTest::keyClick(w.txtPassword, Qt::Key_Return);
    EXPECT_EQ(ui.last().text, QStringLiteral("Password not valid!"));
    // Esc after a refused try must leave the same result as a prompt where nothing was typed.
    QTest::keyClick(w.txtPassword, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.OKCharge());
    EXPECT_EQ(w.VerifyID(), QString());
}

// One window object is shown twice, because a caller that keeps it must not read the first sign-in
// as the answer to the second.
TEST_F(SignInTest, EveryShowingStartsUnsigned)
{
    frmDeletePassword w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    signIn(w, QStringLiteral("SUPV01"), QStringLiteral("s3cret"));
    ASSERT_TRUE(w.OKCharge());
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // Read before anything is typed, so the reset must have come with loading or showing, not with
    // closing.
    EXPECT_FALSE(w.OKCharge());
    EXPECT_EQ(w.VerifyID(), QString());
    w.close();
    EXPECT_FALSE(w.OKCharge());
}

TEST_F(SignInTest, AFailingCheckIsSaidAndThePromptStaysUnsigned)
{
    frmDeletePassword w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    {
        // The guard lives only in this block and is gone before the dialog runs its own query.
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE PASSWORD.tbPasswordMain"));
    }
    signIn(w, QStringLiteral("SUPV01"), QStringLiteral("s3cret"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The ending is compared literally, so renaming the handler or changing its reported line
    // number breaks this check.
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("in Halvorn.frmDeletePassword.cmdOK_Click at line 104"))) << ui.last().text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.OKCharge());
}

TEST_F(SignInTest, WithoutThePasswordKeyNobodySignsIn)
{
    // The key is emptied after SetUp has enciphered the passwords: the stored row is in order and
    // only the key is absent.
    setSetting(QStringLiteral("Login/CipherKey"), QString());
    frmDeletePassword w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    signIn(w, QStringLiteral("SUPV01"), QStringLiteral("s3cret"));
    EXPECT_FALSE(w.OKCharge());
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("inventory-admin")));
}

// ---------------------------------------------------------------- access code

class AccessCodeTest : public testsupport::DbTest {
protected:
    // Types a code and presses Enter; whether the dialog accepted it.
    bool typeCode(const QString& code)
    {
        frmPassword w;
        // EXPECT is used throughout this helper because the ASSERT macros return without a value,
        // which a function returning bool does not allow.
        EXPECT_TRUE(w.load());
        EXPECT_TRUE(dialogtest::showActive(w));
        QTest::keyClicks(w.txtPassword, code);
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
        if (!w.PasswordOK()) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.cmdCancel->hasFocus());
            EXPECT_EQ(w.txtPassword->text(), code);
            // Enter where the focus went presses Cancel: the dialog closes unsigned, checking nothing again.
            const qsizetype said = ui.messages().size();
            QTest::keyClick(w.cmdCancel, Qt::Key_Return);
            EXPECT_FALSE(w.isVisible());
            // A second check of the refused code would have added another message, so an equal
            // count proves that none ran.
            EXPECT_EQ(ui.messages().size(), said);
        }
        return w.PasswordOK();
    }
};

// The digest is made from " VOTRASK" with its leading blank. " votrask" becomes the same text in
// capitals and matches; "votrask" lacks the blank and " votrask " has one too many.
TEST_F(AccessCodeTest, TheCodeIsComparedInCapitalsBlanksIncluded)
{
    // A small iteration count keeps the test short; the count stored is the one used.
    setSetting(QStringLiteral("Settings/AccessCodeHash"), accessCode::digestOf(QStringLiteral(" VOTRASK"), 1000));
    struct Case {
        QString typed;
        bool ok;
    };
    for (const Case& c : {Case{" votrask", true}, Case{" VoTrAsK", true}, Case{"votrask", false}, Case{" votrask ", false},
                          Case{"", false}, Case{"' OR 1=1", false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.clear();
        EXPECT_EQ(typeCode(c.typed), c.ok);
        if (!c.ok) {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized access!"));
            EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
            EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
        }
    }
    // Only the digest is kept: the code itself is nowhere in the settings.
    QFile ini(tempDir.filePath(QStringLiteral("settings.ini")));
    // If the file could not be opened, the search below would run on empty text and pass without
    // proving anything.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("VOTRASK"), Qt::CaseInsensitive));
}

TEST_F(AccessCodeTest, WithoutACodeSetEveryCodeIsRefused)
{
    EXPECT_FALSE(typeCode(QStringLiteral(" VOTRASK")));
    // A stored text that is not a usable digest must refuse too, even when nothing is typed.
    setSetting(QStringLiteral("Settings/AccessCodeHash"), QStringLiteral("sha256$zz$12"));
    EXPECT_FALSE(typeCode(QString()));
}

TEST_F(AccessCodeTest, TheKeyIsDerivedSlowlyWithItsCountStoredAndOldDigestsAreRefused)
{
    const QString code = QStringLiteral("VOTRASK1");
    const QString stored = accessCode::digestOf(code, 1200);
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Fatal, since the parts are read by position below. The first two are the scheme name and the
    // iteration count in decimal.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts.at(1), QStringLiteral("1200"));
    // Two digests of one code differ, so a stored digest can't be checked by making a new one and
    // comparing the texts; matches() has to do it.
    EXPECT_NE(accessCode::digestOf(code, 1200), stored) << "a new salt each time";
    EXPECT_TRUE(accessCode::matches(code, stored));

    // The single salted SHA-256 of earlier releases, of the same code: no longer a match.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Built from the right code and a well-formed salt, so it is refused for its form and not for
    // a wrong code.
    const QString old = QStringLiteral("sha256$%1$%2").arg(QString::fromLatin1(salt.toHex()),
                                                          QString::fromLatin1(QCryptographicHash::hash(salt + code.toUtf8(), QCryptographicHash::Sha256).toHex()));
    struct Case {
        const char* what;
        QString stored;
    };
    // Each altered row changes one thing in a digest that has just matched. QString(stored) makes
    // a copy first, because replace() works in place. A count of 1201 must fail because the key
    // was derived with 1200.
    const Case refused[] = {
        {"the old form", old},
        {"another count", QString(stored).replace(QStringLiteral("$1200$"), QStringLiteral("$1201$"))},
        {"no count", QString(stored).replace(QStringLiteral("$1200$"), QStringLiteral("$$"))},
        {"a count beyond reason", QString(stored).replace(QStringLiteral("$1200$"), QStringLiteral("$2000000000$"))},
        {"a short key", stored.left(stored.size() - 2)},
    };
    for (const Case& c : refused) EXPECT_FALSE(accessCode::matches(code, c.stored)) << c.what;
}

TEST_F(AccessCodeTest, CancelAndTheCloseBoxLeavePasswordOkFalse)
{
    setSetting(QStringLiteral("Settings/AccessCodeHash"), accessCode::digestOf(QStringLiteral("CODE"), 1000));
    frmPassword w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // "code" would match the stored digest of "CODE" if it were checked, so the false result comes
    // from Cancel.
    w.txtPassword->setText(QStringLiteral("code"));
    w.cmdCancel->click();
    EXPECT_FALSE(w.PasswordOK());
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    w.close();
    EXPECT_FALSE(w.PasswordOK());
}

TEST_F(AccessCodeTest, TheAdminToolSetsTheCodeFromStandardInput)
{
    struct Run {
        QStringList args;
        QByteArray input;
        int exitCode;
        QString said;
    };
    // The rows run in order and only the last one succeeds. "1234567" has 7 characters, the line
    // break not counted; " Votrask" reaches 8 only with its leading blank.
    const QList<Run> runs = {
        {{"configure", "--access-code"}, "", 1, "An empty access code is not accepted."},
        {{"configure", "--access-code"}, "1234567\n", 1, "An access code needs at least 8 characters."},
        {{"configure", "--access-code", "--cipher-key-from", "-"}, "x\n", 2, "both read the standard input"},
        {{"configure", "--access-code"}, " Votrask\n", 0, "The access code is set on this workstation."},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        QProcess p;
        p.start(QStringLiteral(INVENTORY_ADMIN_PATH), r.args);
        ASSERT_TRUE(p.waitForStarted());
        p.write(r.input);
        // Closing the channel signals the end of input; without it the row with empty input could
        // leave the program waiting.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), r.exitCode);
        // Both streams are joined, so it does not matter which of them carries the text.
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).contains(r.said));
    }
    // The input was " Votrask" and a line break, so the stored digest must come from the capitals,
    // with the blank kept and the line break dropped.
    EXPECT_TRUE(typeCode(QStringLiteral(" VOTRASK")));
    EXPECT_FALSE(typeCode(QStringLiteral("VOTRASK")));
    // The tool stores the standard iteration count, unlike the small counts the tests above pass
    // themselves.
    EXPECT_TRUE(accessCode::configured().startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(accessCode::kIterations)));
}

} // namespace
