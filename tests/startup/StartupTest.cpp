/*
 * Tests the program's start from the connection string to the open main window, along with the
 * guarded actions, the switches and the rights it depends on. Most tests follow one path: rows are
 * seeded into the test database, a loader such as loadHospitalInfo or loadUserRights copies them
 * into program-wide variables, and the test compares those variables. Boxes and dialogs go through
 * the fixture's ui, which keeps the messages and plays the scripted answers. Because the variables
 * outlive a single load, a test that loads twice or runs Main repeatedly calls resetProgramState
 * in between. MainTest runs Main itself, so it looks at the tables through a second connection of
 * its own.
 */
#include "mainwindow/Startup.h"
#include "mainwindow/frmInvMain.h"
#include "report/Report.h"
#include "reporting/PdfOutput.h"
#include "startup/Computations.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "stock/stockcard/frmAdjustCount.h"
#include "support/Fixture.h"

#include <optional>
#include "support/StockChecks.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLockFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>

using namespace modInventory;
using testsupport::DbTest;

namespace {

// Flattens each log row to "UserID|ModuleName|LogText" in LogID order, so one list comparison
// checks the wording, the order and the number of entries. The connection is a parameter because
// some tests read through db() and the MainTest ones through their own connection. An empty table
// gives an empty list.
QStringList userLog(db::Connection& c)
{
    QStringList out;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT UserID, ModuleName, LogText FROM tbInvUserLog ORDER BY LogID")))
        out << r.text(QStringLiteral("UserID")) + QLatin1Char('|') + r.text(QStringLiteral("ModuleName")) + QLatin1Char('|') +
                   r.text(QStringLiteral("LogText"));
    return out;
}

// ---------------------------------------------------------------- server name, IfNull

TEST(GetServerName, TakesTheServerEntryIgnoringCase)
{
    // The entry is found in the middle of the string and with a small "s"; the value runs up to
    // the next semicolon.
    EXPECT_EQ(GetServerName(QStringLiteral("Provider=SQLOLEDB;server=DBSRV;Database=INVENTORY;")), QStringLiteral("DBSRV"));
    EXPECT_EQ(GetServerName(QStringLiteral("Server=(local);Database=x;")), QStringLiteral("(local)"));
    // Here the entry ends the string with no semicolon after it, and the call throws AppError
    // instead of returning LAST.
    EXPECT_THROW(GetServerName(QStringLiteral("Database=x;Server=LAST")), AppError);
}

TEST(IfNull, OnlyTheDatabaseNullIsReplaced)
{
    // A QVariant that has a type but no value is how Qt hands over a NULL column, and it gives way
    // to the default 5.
    EXPECT_EQ(IfNull(QVariant(QMetaType::fromType<QString>()), 5).toInt(), 5);
    // Zero is a stored value, so it must come back as 0 and not turn into the default.
    EXPECT_EQ(IfNull(QVariant(0), 5).toInt(), 0);
    // A QVariant without a type is not a database NULL: it is passed through unchanged, still
    // invalid, and the 5 is not used.
    EXPECT_FALSE(IfNull(QVariant(), 5).isValid());
}

// ---------------------------------------------------------------- messages

TEST(Messages, ApplicationErrorTextAndNotices)
{
    // The line break inside the message stays as it is; the place is added after a "\r\n" as
    // module, procedure and line number.
    EXPECT_EQ(modErrorHandling::ApplicationErrorText(QStringLiteral("Bad\nthing"), QStringLiteral("modInventory"), QStringLiteral("Main"), 148),
              QStringLiteral("Bad\nthing\r\nin Halvorn.modInventory.Main at line 148"));
    try {
        modErrorHandling::RaiseAppError(9999, QStringLiteral("clsCardType:Update Method"));
    } catch (const AppError& e) {
        // The raised number is the given one added to -2147221504, the Visual Basic base for
        // application errors: -2147221504 + 9999 = -2147211505. The source is passed on unchanged.
        EXPECT_EQ(e.number(), -2147211505L);
        EXPECT_EQ(e.source(), QStringLiteral("clsCardType:Update Method"));
        EXPECT_EQ(e.description(), QStringLiteral("An unknown error has occurred!"));
    }
}

class GuardTest : public DbTest {};

TEST_F(GuardTest, FailedActionRollsBackShowsTheBoxAndTheProgramGoesOn)
{
    seedSwitch(QStringLiteral("1"), 1);
    // Guard runs the lambda and turns an exception into a box and a false result. The exception
    // destroys t before its commit, and that is what rolls the DELETE back.
    const bool ok = modErrorHandling::Guard(QStringLiteral("frmPODetails"), QStringLiteral("cmdSave_Click"), [&](modErrorHandling::Lines& line) {
        line(100);
        db::Transaction t(db());
        db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        // The number has to be set before the statement it stands for: the box names the last
        // number reached, so the failing INSERT is reported at 102 and not at 100.
        line(102);
        db().exec(QStringLiteral("INSERT INTO tbNoSuchTable VALUES (1)"));
    });
    EXPECT_FALSE(ok);
    // A depth above 0 here would mean the failed action left its transaction open, and later
    // writes would silently join it.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvSwitch")), 1);   // the delete was rolled back
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("\r\nin Halvorn.frmPODetails.cmdSave_Click at line 102")));
    // Before any numbered line the box says line 0.
    modErrorHandling::Guard(QStringLiteral("x"), QStringLiteral("y"), [](modErrorHandling::Lines&) { throw AppError(1, "s", "d"); });
    EXPECT_EQ(ui.last().text, QStringLiteral("d\r\nin Halvorn.x.y at line 0"));
    // Start-up failures end the program after the box.
    EXPECT_THROW(modErrorHandling::GuardOrEnd(QStringLiteral("x"), QStringLiteral("y"), [](modErrorHandling::Lines&) { throw AppError(1, "s", "d"); }),
                 ui::ProgramEnded);
}

// Covers a guarded action that calls another guarded action inside its own transaction. The inner
// Guard swallows the exception, so the outer code carries on unaware unless it looks at the
// result; the transaction itself has to refuse the rest.
TEST_F(GuardTest, AFailureInsideTheCallersTransactionLeavesNothingHalfWritten)
{
    struct Case { const char* name; bool commitRightAway; };
    // The two ways a caller may go on after ignoring the inner result: one more write and then the
    // commit, or the commit straight away. Both must end with nothing stored.
    for (const Case& k : {Case{"writes after the failure", false}, Case{"commits after the failure", true}}) {
        SCOPED_TRACE(k.name);
        // Each round counts its own boxes, so those of the round before have to go first.
        ui.clear();
        const bool saved = modErrorHandling::Guard(QStringLiteral("frmPODetails"), QStringLiteral("cmdSave_Click"), [&](modErrorHandling::Lines& line) {
            line(100);
            db::Transaction t(db());
            seedSwitch(QStringLiteral("1"), 1);
            line(102);
            // Returns false instead of throwing, so the lines below it still run although the work
            // is already lost.
            const bool inner = modErrorHandling::Guard(QStringLiteral("clsPurchaseOrder"), QStringLiteral("Update"), [&](modErrorHandling::Lines& l) {
                l(100);
                db().exec(QStringLiteral("INSERT INTO tbNoSuchTable VALUES (1)"));
            });
            EXPECT_FALSE(inner);
            line(104);
            if (!k.commitRightAway) seedSwitch(QStringLiteral("2"), 1);   // must not be written on its own
            t.commit();                                                    // must not report success
        });
        // The outer Guard must report failure too, or the form would treat the purchase order as
        // saved.
        EXPECT_FALSE(saved);
        ASSERT_EQ(ui.messages().size(), 1);   // one box: the inner failure's
        EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("in Halvorn.clsPurchaseOrder.Update at line 100")));
        EXPECT_EQ(db().transactionDepth(), 0);
        // The mark that the transaction was given up must be cleared once the outermost one has
        // ended; the next round and the write after the loop use the same connection.
        EXPECT_FALSE(db().transactionAbandoned());
        // Zero rows covers both sides of the failure: switch 1 was written before it and is rolled
        // back, switch 2 came after it and must not slip in by itself.
        EXPECT_EQ(count(QStringLiteral("tbInvSwitch")), 0);
    }
    // The connection works normally afterwards.
    seedSwitch(QStringLiteral("3"), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvSwitch")), 1);
}

TEST_F(GuardTest, ShowErrorAndShowInfo)
{
    modErrorHandling::ShowError(QStringLiteral("Disk full"));
    EXPECT_EQ(ui.last().text, QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\nDisk full"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    modErrorHandling::ShowInfo(QStringLiteral("Saved."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
}

TEST_F(GuardTest, UserLogKeepsApostrophesAndTheServerTime)
{
    // The two apostrophes in a row are part of the text and are stored as two characters, neither
    // halved nor doubled again on the way to the table.
    SaveUserLog(QStringLiteral("Click Print PO. PO# : 'O''Hara' 0001"));
    EXPECT_EQ(userLog(db()), QStringList{QStringLiteral("TESTER|Inventory|Click Print PO. PO# : 'O''Hara' 0001")});
    const QDateTime when = db::toDateTime(db().value(QStringLiteral("SELECT LogDate FROM tbInvUserLog")));
    // The log time may differ from this machine's clock by less than two minutes in either
    // direction, which leaves room for a database server whose clock is slightly off.
    EXPECT_LT(qAbs(when.secsTo(QDateTime::currentDateTime())), 120);
}

// ---------------------------------------------------------------- switches

class SwitchTest : public DbTest {};

// Two readers of the same table follow different rules. Load accepts a key only when it is written
// plainly, so "062" does not turn on switch 62, while GetSwitch compares the text it is given and
// finds "062". Code that moves from one reader to the other can therefore get another answer.
TEST_F(SwitchTest, LoadTakesOnlyPlainKeysWhileGetSwitchTakesAnyKey)
{
    seedSwitch(QStringLiteral("062"), 1);
    seedSwitch(QStringLiteral("300"), 1);
    seedSwitch(QStringLiteral("7"), QVariant());   // NULL is off
    seedSwitch(QStringLiteral("12 "), 1);           // trailing blank
    seedSwitch(QStringLiteral("226"), 1);
    seedSwitch(QStringLiteral("103"), 1);
    gclsSwitches.Load(db());
    EXPECT_FALSE(gclsSwitches.Switch62());
    EXPECT_FALSE(gclsSwitches.Switch7());
    EXPECT_FALSE(gclsSwitches.Switch12());
    EXPECT_TRUE(gclsSwitches.EnableLocationInSlowMovingDrugs());
    EXPECT_TRUE(gclsSwitches.Switch103());
    // A key at a time, or from the one reading of a piece of work: the same answers.
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "in a piece of work" : "a key at a time");
        // The optional keeps the scope alive to the end of the round when it is wanted and leaves
        // it out otherwise, so the same checks run against both ways of reading.
        std::optional<SwitchReadScope> work;
        if (scoped) work.emplace();
        EXPECT_TRUE(GetSwitch(QStringLiteral("062")));
        EXPECT_TRUE(GetSwitch(QStringLiteral("300")));
        EXPECT_FALSE(GetSwitch(QStringLiteral("7")));
        // The stored key is "12 " with a blank after it. GetSwitch disregards trailing blanks on
        // both sides, so "12" and "12  " find the same row that Load passed over.
        EXPECT_TRUE(GetSwitch(QStringLiteral("12")));
        EXPECT_TRUE(GetSwitch(QStringLiteral("12  ")));
        EXPECT_FALSE(GetSwitch(QStringLiteral("999")));
        // The key is compared as a plain value. Had it become part of the statement, its condition
        // would hold for the rows seeded as on, and the answer would be true.
        EXPECT_FALSE(GetSwitch(QStringLiteral("' OR 1=1 --")));
    }
}

// GetSwitch asks the table at each call, loaded or not: a switch changed on another workstation
// counts at once. Within one piece of work (SwitchReadScope) the table is read once.
TEST_F(SwitchTest, GetSwitchAsksTheTableAtEachCallAndOncePerPieceOfWork)
{
    const auto setup = seeding();
    insertRow(QStringLiteral("tbInvSwitch"), {{QStringLiteral("IDKey"), QStringLiteral("125")}, {QStringLiteral("KeyValue"), 1}});
    // Before the load the table is the one source; after it gclsSwitches holds a copy with switch
    // 125 on. The second round shows that GetSwitch does not fall back on that copy.
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "after the load" : "before the load");
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 1"));
        if (loaded) gclsSwitches.Load(db());
        EXPECT_TRUE(GetSwitch(QStringLiteral("125")));
        // 10 raised by 23 per cent is 12.3, and the switch lifts it to 13. The price follows the
        // table in the same way as GetSwitch, with no reload between the two results.
        EXPECT_DOUBLE_EQ(ComputeSellingPrice(10, 1, 23, 0.05, false), 13);   // switch 125 on: rounded up
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0"));
        EXPECT_FALSE(GetSwitch(QStringLiteral("125 ")));
        EXPECT_DOUBLE_EQ(ComputeSellingPrice(10, 1, 23, 0.05, false), 12.3);
    }

    // A price list computed line by line reads the switches once, as they stood at its first asking.
    {
        SwitchReadScope work;
        // Taken after the scope is opened, so that the difference below counts whatever the scope
        // itself reads.
        const qint64 before = db().statementCount();
        for (int line = 0; line < 50; ++line) {
            EXPECT_FALSE(GetSwitch(QStringLiteral("125")));
            EXPECT_DOUBLE_EQ(ComputeSellingPrice(10, 1, 23, 0.05, false), 12.3);
            // Changed after the first line has been priced. The other 49 lines must still come out
            // at 12.3, otherwise one list would mix prices from before and after the change.
            if (line == 0) db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 1"));
            // This one ends with each pass. If its end dropped the outer reading, the next pass
            // would read the table again, see the 1 and price at 13.
            SwitchReadScope inner;   // a nested scope keeps the outer reading
            EXPECT_FALSE(GetSwitch(QStringLiteral("125")));
        }
        // A key that is not in the table is answered from the same reading too; a query for it
        // would raise the count below to 3.
        EXPECT_FALSE(GetSwitch(QStringLiteral("999")));
        EXPECT_EQ(db().statementCount(), before + 2);   // the reading and the one update
    }
    EXPECT_TRUE(GetSwitch(QStringLiteral("125")));   // the next piece of work sees the change
}

TEST_F(SwitchTest, DuplicateKeysAndReload)
{
    seedSwitch(QStringLiteral("5"), 0);
    seedSwitch(QStringLiteral("5"), 1);
    gclsSwitches.Load(db());
    // With a key on file twice, the last row that is not NULL decides. The statement has no ORDER
    // BY, so which row comes last is up to the database; the test asks for it instead of expecting
    // a fixed value.
    const bool last = db().rows(QStringLiteral("SELECT KeyValue FROM tbInvSwitch WHERE IDKey = '5' AND KeyValue IS NOT NULL")).last().flag(QStringLiteral("KeyValue"));
    EXPECT_EQ(gclsSwitches.Switch5(), last);
    const auto seed = seeding();
    db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
    gclsSwitches.Load(db());
    EXPECT_FALSE(gclsSwitches.Switch5());   // a reload clears what is gone
}

// One line of the site table: a switch number, the site code in force, and the answer expected
// while the switch is off in the database.
struct SiteCase { int sw; const char* site; bool expected; };

TEST_F(SwitchTest, SiteRulesApplyAtEveryReadWithTheExactSiteCode)
{
    // Loaded once, before the site code is changed in the loop. The answers can only follow the
    // code if the rule is applied when a switch is read and not when the table is loaded.
    gclsSwitches.Load(db());   // every switch off in the table
    // The pairs check both halves of a rule. Switch 89 is on for "TOXY" but not for "toxy", so the
    // letters must match exactly; "ZEV" turns on 56 but not 219, so a site code counts only for
    // its own switches.
    const SiteCase cases[] = {
        {89, "TOXY", true}, {89, "toxy", false}, {64, "KWZT", true}, {56, "ZEV", true}, {96, "TRUK", true},
        {207, "TOXY", true}, {213, "NUXE", true}, {219, "VLOX", true}, {219, "ZEV", false}, {222, "ZIRNO", true},
        {225, "QEF", true}, {226, "QEF", true}, {90, "QEF", false}, {62, "", false},
    };
    for (const auto& c : cases) {
        gstrClientName = QLatin1String(c.site);
        EXPECT_EQ(gclsSwitches.Switch(c.sw), c.expected) << c.sw << " " << c.site;
    }
    gstrClientName = QStringLiteral("TOXY");
    EXPECT_TRUE(gclsSwitches.Socialize());
    EXPECT_FALSE(GetSwitch(QStringLiteral("89")));   // GetSwitch knows no site rule
}

TEST_F(SwitchTest, ProbesFollowTheSchema)
{
    gclsSwitches.Load(db());
    const bool hasMaster = modTools::TableExists(db(), QStringLiteral("tbInvMaster"));
    // The schema may lack the table or the column, so the expected value is worked out with the
    // same probes. The column is asked for only when the table exists.
    EXPECT_EQ(gclsSwitches.Column_tbInvMaster_isRetail, hasMaster && modTools::ColumnExists(db(), QStringLiteral("tbInvMaster"), QStringLiteral("ISRETAIL")));
    EXPECT_TRUE(modTools::TableExists(db(), QStringLiteral("tbinvswitch")));
    EXPECT_FALSE(modTools::TableExists(db(), QStringLiteral("tbNoSuchTable")));
    EXPECT_TRUE(modTools::ColumnExists(db(), QStringLiteral("tbInvSwitch"), QStringLiteral("idkey")));
    QMap<QString, int> cols;
    // Fills the map with upper-case column names and their places counted from 1, so IDKEY gives 1
    // and KEYVALUE gives 2. A lookup in other letters would find nothing and return 0.
    modTools::LoadTableColumns(db(), QStringLiteral("tbInvSwitch"), cols);
    EXPECT_EQ(cols.value(QStringLiteral("IDKEY")), 1);
    EXPECT_EQ(cols.value(QStringLiteral("KEYVALUE")), 2);
    // FieldExists looks at the columns of a result row, not at the schema, so an alias made up in
    // the SELECT counts as well, whatever its letters.
    const auto row = db().row(QStringLiteral("SELECT 1 AS isMaxStockLevel"));
    EXPECT_TRUE(modTools::FieldExists(*row, QStringLiteral("ismaxstocklevel")));
}

// ---------------------------------------------------------------- hospital profile

class ProfileTest : public DbTest {};

TEST_F(ProfileTest, NoRowShowsTheNoticeAndStillLoadsTheSwitches)
{
    seedSwitch(QStringLiteral("4"), 1);
    loadHospitalInfo();
    // A missing profile is a notice and not a failure: the load goes on, and switch 4 below shows
    // that it still reached the switches.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("No Hospital information found."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_TRUE(gclsSwitches.Switch4());
    EXPECT_TRUE(gstrClientName.isEmpty());
}

// The profile loads the switches with the optional columns in one go (the profile row, the
// switches and two probes) and asks for its two VAT switches.
TEST_F(ProfileTest, TheProfileLoadsTheSwitchesOnceAndAsksForItsOwn)
{
    seedHospital();
    seedSwitch(QStringLiteral("120"), 1);
    // The variables are cleared and the user signed in again before counting starts, so neither
    // the seeding nor the sign-in is part of the difference.
    resetProgramState();
    loginAs(QStringLiteral("TESTER"));
    const qint64 before = db().statementCount();
    loadHospitalInfo();
    // 1 for the profile row, 1 for the switches, 2 probes and 2 VAT switches make 6. An added
    // query in the load breaks this sum.
    EXPECT_EQ(db().statementCount() - before, 6);
    EXPECT_TRUE(gclsSwitches.loaded());
    // Switch 119 stands for in-patients and 120 for out-patients. Only 120 is seeded here, and the
    // next test seeds only 119 and expects the reverse.
    EXPECT_FALSE(gblnAddVATInPatient);
    EXPECT_TRUE(gblnAddVATOutPatient);
}

TEST_F(ProfileTest, ValuesNullsAndSiteDependentColumns)
{
    seedSwitch(QStringLiteral("119"), 1);
    seedHospital(QStringLiteral("zolkivar"), {{QStringLiteral("isPireldaMarkUp"), 1}, {QStringLiteral("IsRRDecimal"), 0},
                                             {QStringLiteral("RRDecimalPoint"), 3}, {QStringLiteral("VAT"), 12.0},
                                             {QStringLiteral("IsCanConvert"), 1}});
    loadHospitalInfo();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(Company, QStringLiteral("Test Hospital"));
    EXPECT_EQ(gstrClientName, QStringLiteral("zolkivar"));
    EXPECT_FALSE(isPireldaMarkUp);       // the site code is compared exactly
    EXPECT_EQ(RRDecimalPoint, 0);        // decimals only count when IsRRDecimal is on
    EXPECT_FALSE(MinimumOrAverage);      // NULL
    // The mode follows MinimumOrAverage: 1 while it is off or NULL, 2 once it is on, as the second
    // half of the test shows.
    EXPECT_EQ(gintForOrderMode, 1);
    EXPECT_DOUBLE_EQ(VAT, 12.0);
    EXPECT_TRUE(IsCanConvert);
    EXPECT_TRUE(gblnAddVATInPatient);
    EXPECT_FALSE(gblnAddVATOutPatient);
    EXPECT_TRUE(gdteServerDate.isValid());

    // Without the reset, values left from the first load could pass for results of the second.
    resetProgramState();
    loginAs(QStringLiteral("TESTER"));
    const auto seed = seeding();
    // RRDecimalPoint is left at the seeded 3; switching IsRRDecimal on is enough to make it count.
    // The capitals make the site code match, so the mark-up flag comes through.
    db().exec(QStringLiteral("UPDATE tbHospitalInfo SET ClientName = 'ZOLKIVAR', IsRRDecimal = 1, MinimumOrAverage = 1"));
    loadHospitalInfo();
    EXPECT_TRUE(isPireldaMarkUp);
    EXPECT_EQ(RRDecimalPoint, 3);
    EXPECT_EQ(gintForOrderMode, 2);
}

// ---------------------------------------------------------------- rights

class RightsTest : public DbTest {};

TEST_F(RightsTest, RowNullsSitesAndSwitches)
{
    insertRow(QStringLiteral("tbInvUserSettings"),
              {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("isPOTransaction"), 1}, {QStringLiteral("isPU"), QVariant()},
               {QStringLiteral("isRO"), 1}, {QStringLiteral("InpatientVA"), 1}, {QStringLiteral("InpatientHMO"), 1},
               {QStringLiteral("isBuildMenus"), 1}, {QStringLiteral("isRIVPost"), 1}});
    seedSwitch(QStringLiteral("104"), 1);
    // The switches and the site code have to be in place before loadUserRights, because it
    // combines both with the user's row. The other way round, InpatientHMO and isRO would be
    // judged against old values.
    gclsSwitches.Load(db());
    gstrClientName = QStringLiteral("Q7TX");
    modTools::loadUserRights(db());
    EXPECT_TRUE(isPOTransaction);
    EXPECT_FALSE(isPU);            // NULL
    EXPECT_TRUE(isRO);             // Q7TX right at site Q7TX
    // The column holds 1 like InpatientHMO's, so the difference between the two comes from the
    // switches alone.
    EXPECT_FALSE(InpatientVA);     // switch 103 off
    EXPECT_TRUE(InpatientHMO);     // switch 104 on
    EXPECT_FALSE(isBuildMenus);    // only at VLOX and GOVRT
    EXPECT_TRUE(isRIVPost);        // the column exists
}

TEST_F(RightsTest, AReloadAfterTheRowWasRemovedLeavesNoRights)
{
    insertRow(QStringLiteral("tbInvUserSettings"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("isMaster"), 1}});
    insertRow(QStringLiteral("tbInvUserSettingsReport"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("isStockCard"), 1}});
    modTools::loadUserRights(db());
    LoadReportRights();
    EXPECT_TRUE(isMaster);
    EXPECT_TRUE(isStockCard);
    const auto seed = seeding();
    db().exec(QStringLiteral("DELETE FROM tbInvUserSettings"));
    db().exec(QStringLiteral("DELETE FROM tbInvUserSettingsReport"));
    // With the row gone there is nothing to overwrite the old flags, so each loader has to clear
    // them itself. Otherwise a user whose rights were withdrawn would keep them until the program
    // ends.
    modTools::loadUserRights(db());
    LoadReportRights();
    EXPECT_FALSE(isMaster);
    EXPECT_FALSE(isStockCard);
}

TEST_F(RightsTest, AnotherUsersRowGivesNothing)
{
    // The row grants isMaster to OTHER while TESTER is signed in. The lookup must go by the user
    // ID and not take whichever row it meets.
    insertRow(QStringLiteral("tbInvUserSettings"), {{QStringLiteral("UserID"), QStringLiteral("OTHER")}, {QStringLiteral("isMaster"), 1}});
    modTools::loadUserRights(db());
    EXPECT_FALSE(isMaster);
}

// ---------------------------------------------------------------- the whole start

class MainTest : public DbTest {
protected:
    // The base goes first because the seeders need its database. BOSS matters to tests that never
    // sign him in: a user of department 4 on file is what gives the others inventory type "A".
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital(QStringLiteral("TOXY"));
        seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"), QStringLiteral("12"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
        seedUser(QStringLiteral("BOSS"), QStringLiteral("boss"), QStringLiteral("4"), QStringLiteral("Ben"), QStringLiteral("Cruz"), true);
        seedUser(QStringLiteral("CLERK15"), QStringLiteral("count"), QStringLiteral("15"), QStringLiteral("Lia"), QStringLiteral("Santos"));
        insertRow(QStringLiteral("tbInvUserSettings"), {{QStringLiteral("UserID"), QStringLiteral("NURSE1")}, {QStringLiteral("isRIV"), 1}});
        // The login opens the database configured for this workstation: the test database.
        const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
        // Main opens its own connection from the workstation settings, so these must lead to the
        // database just seeded. SQLite needs only a path, the server engine a host, port, database
        // and user.
        if (info.engine == db::Engine::SQLite) {
            setSetting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
            setSetting(QStringLiteral("Login/Path"), info.path);
        } else {
            setSetting(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
            setSetting(QStringLiteral("Login/Host"), info.host);
            setSetting(QStringLiteral("Login/Port"), info.port);
            setSetting(QStringLiteral("Login/Database"), info.database);
            setSetting(QStringLiteral("Login/User"), info.user);
        }
        logConnection = testsupport::secondConnection();
        // Main makes its own current user.
        gobjCurrentUser.reset();
    }
    // Closes a window that a test left open, for instance after a failed ASSERT. This has to come
    // before the base clean-up, since closing writes the logout line and still needs the session.
    void TearDown() override
    {
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        DbTest::TearDown();
    }
    // Types into the login dialog and clicks OK, as often as there are attempts.
    void scriptLogin(QList<QPair<QString, QString>> attempts, QStringList* shownMessages = nullptr, bool cancelAtEnd = false)
    {
        // Must be called before Main, which shows the dialog and waits in it. The handler copies
        // the attempts but only the pointer to shownMessages, so the caller's list has to live
        // until the dialog has closed.
        ui.onModal(QStringLiteral("frmLogin"), [=](QDialog* d) {
            for (const auto& [id, pw] : attempts) {
                d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(id);
                d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(pw);
                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                // The label is noted before the result is checked, so an accepted attempt adds an
                // entry too. With a wrong and then a right password the wrong one's text is the
                // first.
                if (shownMessages) *shownMessages << d->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
                // Stops at the first success; attempts after it would be typed into a dialog that
                // is already done.
                if (d->result() == QDialog::Accepted) return int(QDialog::Accepted);
            }
            if (cancelAtEnd) d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return d->result();
        });
    }
    // Stays open while the session of Main comes and goes, so rows can be prepared before the
    // login and the log read after the window has closed.
    std::unique_ptr<db::Connection> logConnection;
};

TEST_F(MainTest, RightPasswordOpensTheMainWindowAndLogsTheUserInAndOut)
{
    QStringList shown;
    scriptLogin({{QStringLiteral("NURSE1"), QStringLiteral("wrong")}, {QStringLiteral("NURSE1"), QStringLiteral("s3cret")}}, &shown);
    Main();
    EXPECT_EQ(shown.first(), QStringLiteral("Invalid user ID or password."));
    ASSERT_NE(frmInvMain::instance(), nullptr);
    EXPECT_EQ(gstrUserID, QStringLiteral("NURSE1"));
    EXPECT_EQ(gstrInventoryTypes, QStringLiteral("A"));   // BOSS of department 4 is on file
    EXPECT_EQ(gstrClientName, QStringLiteral("TOXY"));
    EXPECT_TRUE(isRIV);
    EXPECT_FALSE(isPOTransaction);
    auto* main = frmInvMain::instance();
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lblUser"))->text(), QStringLiteral("     Ana Reyes"));
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("lblClient"))->text(), QStringLiteral("TOXY"));
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Inventory System v")));
    EXPECT_EQ(userLog(*logConnection), QStringList{QStringLiteral("NURSE1|Inventory|Login User : Ana Reyes")});
    // Closing is what writes the logout line. The pointer is not used after the events have run,
    // as the window may be gone by then.
    main->close();
    QApplication::processEvents();
    EXPECT_EQ(userLog(*logConnection), (QStringList{QStringLiteral("NURSE1|Inventory|Login User : Ana Reyes"),
                                                     QStringLiteral("NURSE1|Inventory|Logout User : Ana Reyes")}));
}

TEST_F(MainTest, Switch62PreparesThePdfOutputBeforeTheProfileIsRead)
{
    // Has to be on file before Main runs, because the object is made during the start and not on
    // first use.
    logConnection->exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('62', 1)"));
    scriptLogin({{QStringLiteral("NURSE1"), QStringLiteral("s3cret")}});
    Main();
    EXPECT_NE(modInventory::gobjPDFCreator, nullptr);
}

TEST_F(MainTest, EveryUserWorksAtAllInventoryTypesOnceAUserOfDepartment4Or00IsOnFile)
{
    // The types were read for the signing user's own department only, so a clerk of department
    // 15 was refused every location she was given ("Unauthorized Access...").
    struct Case {
        const char* what;
        const char* bossDepartment;
        const char* user;
        const char* password;
        const char* types;
    } cases[] = {
        {"department 4 on file, a user of 12 signs in", "4", "NURSE1", "s3cret", "A"},
        {"department 00 on file", "00", "NURSE1", "s3cret", "A"},
        {"the user of department 4 himself, ID in other letters", "4", "boss", "boss", "A"},
        {"no user of department 4 or 00", "12", "NURSE1", "s3cret", ""},
        {"a department with blanks after it is no match", "4 ", "NURSE1", "s3cret", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The department of BOSS is what changes in the table from round to round. The last case
        // stores "4 ", which must not pass for "4", so no type is granted.
        logConnection->exec(QStringLiteral("UPDATE PASSWORD.tbPasswordMain SET DepartmentID = :d WHERE EmployeeId = 'BOSS'"),
                            {{QStringLiteral("d"), QLatin1String(c.bossDepartment)}});
        scriptLogin({{QLatin1String(c.user), QLatin1String(c.password)}});
        Main();
        ASSERT_NE(frmInvMain::instance(), nullptr);
        // The ID is kept in capitals however it was typed: "boss" signs in as BOSS.
        EXPECT_EQ(gstrUserID, QString::fromLatin1(c.user).toUpper());
        EXPECT_EQ(gstrInventoryTypes, QLatin1String(c.types));
        // The window and the variables of this round must be gone before the next Main, or its
        // checks would see the earlier user and types.
        frmInvMain::instance()->close();
        QApplication::processEvents();
        resetProgramState();
    }
}

TEST_F(MainTest, AClerkOfAnotherDepartmentCountsAtHerLocation)
{
    {
        // Together the rows give the clerk a right, a location, her link to it, an item, and stock
        // of that item at 0, the figure the count below replaces.
        logConnection->exec(QStringLiteral("INSERT INTO tbInvUserSettings (UserID, isAD) VALUES ('CLERK15', 1)"));
        logConnection->exec(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES ('19', 'PHARMACY', 'A')"));
        logConnection->exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES ('CLERK15', '19')"));
        logConnection->exec(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ItemStatus, ListCost, AverageCost) "
                                           "VALUES ('1001', 'GAUZE PAD', '4X4', 0, 3, 2.5)"));
        logConnection->exec(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ItemStatus) VALUES ('19', '1001', 0, 0)"));
    }
    scriptLogin({{QStringLiteral("CLERK15"), QStringLiteral("count")}});
    Main();
    ASSERT_NE(frmInvMain::instance(), nullptr);
    QAction* count = frmInvMain::instance()->menuAction(QStringLiteral("mnuCount"));
    ASSERT_NE(count, nullptr);
    // Checked first because triggering a disabled action does nothing, and the test would then
    // fail later with a less telling message.
    ASSERT_TRUE(count->isEnabled());
    count->trigger();
    frmAdjustCount* w = nullptr;
    for (QWidget* shown : ui.modelessShown())
        if (auto* c = qobject_cast<frmAdjustCount*>(shown)) w = c;
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w->window());
    // Qt gives the keyboard focus only inside the active window, so the hasFocus check and the
    // fields' reactions to being left depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    ui.clear();

    EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("PHARMACY"));
    w->cboLocation->setFocus();
    // Leaving the field with Tab is what sets off the check of the location. A refusal would show
    // up as a message or as focus still in the box, and both are tested below.
    QTest::keyClick(w->cboLocation, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_FALSE(w->cboLocation->hasFocus());
    w->txtProdCode->setFocus();
    QTest::keyClicks(w->txtProdCode, QStringLiteral("1001"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    QCoreApplication::processEvents();
    w->txtManualCount->setFocus();
    // The typed digit must replace what the field holds; typed after an existing 0 it would be
    // added to that text.
    w->txtManualCount->selectAll();
    QTest::keyClicks(w->txtManualCount, QStringLiteral("7"));
    QTest::keyClick(w->txtManualCount, Qt::Key_Tab);
    QCoreApplication::processEvents();
    w->txtRemarks->setPlainText(QStringLiteral("SHELF COUNT"));
    w->cmdOption[0]->click();
    // The whole list is compared, so a warning shown on the way would fail the test even if the
    // save went through.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Adjustment successful.")});
    // The count sets the stock and does not depend on an earlier movement: 0 on hand and 7 counted
    // leave 7.
    EXPECT_EQ(logConnection->value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '19' AND ItemID = '1001'")).toDouble(), 7);
    testsupport::expectStockConsistent(*logConnection);
}

TEST_F(MainTest, TheStartRemovesTheReportRowsOfSessionsThatNeverClearedThem)
{
    // The key carries the time it was made, here three days ago, and by that the start can tell
    // rows left behind from those of a session still at work.
    const QString crashed = report::newSessionKey(QDateTime::currentDateTime().addDays(-3));
    logConnection->exec(QStringLiteral("INSERT INTO tbInvRptIssuance (SessionKey) VALUES (:k)"), {{QStringLiteral("k"), crashed}});
    scriptLogin({{QStringLiteral("NURSE1"), QStringLiteral("s3cret")}});
    Main();
    EXPECT_EQ(logConnection->value(QStringLiteral("SELECT COUNT(*) FROM tbInvRptIssuance")).toInt(), 0);
}

// The login's connection stops a statement after two minutes on PostgreSQL, its wait for
// another workstation's row lock included, and the box says the busy database in the program's
// words; on SQLite the bound on the lock wait stands for it.
TEST_F(MainTest, AStatementWaitingForAnotherWorkstationsRowLockEndsWithTheBusySentence)
{
    scriptLogin({{QStringLiteral("NURSE1"), QStringLiteral("s3cret")}});
    Main();
    db::Connection& session = Connection();
    // SQLite has no such server setting, so the test is content with the bound on the lock wait
    // and ends here.
    if (session.engine() == db::Engine::SQLite) {
        EXPECT_EQ(session.busyWait(), db::Connection::kBusyWaitMs);
        return;
    }
    EXPECT_EQ(session.value(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("2min"));
    // Shortened here: the server stops the wait alike at any length.
    session.setStatementTimeout(300);
    // This local text hides the program-wide flag of the same name for the rest of the test.
    const QString isRIV = QStringLiteral("SELECT isRIV FROM tbInvUserSettings WHERE UserID = 'NURSE1'");
    bool saved = true;
    {
        // The update below writes the value already stored; its purpose is the row lock, which
        // lasts as long as this object. The braces keep it alive during the guarded save and let
        // it go, uncommitted, before the final read.
        db::Transaction held(*logConnection);
        logConnection->exec(QStringLiteral("UPDATE tbInvUserSettings SET isRIV = 1 WHERE UserID = 'NURSE1'"));
        ui.clear();
        saved = modErrorHandling::Guard(QStringLiteral("frmUserSettings"), QStringLiteral("cmdSave_Click"), [&](modErrorHandling::Lines& line) {
            line(100);
            db::Transaction t(session);
            session.exec(QStringLiteral("UPDATE tbInvUserSettings SET isRIV = 0 WHERE UserID = 'NURSE1'"));
            t.commit();
        });
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QString::fromLatin1(DbError::kBusyText));
    EXPECT_EQ(session.transactionDepth(), 0);
    // The row holds 1 whether or not the other connection's update is kept, so a 0 could only come
    // from the save that was stopped.
    EXPECT_EQ(session.value(isRIV).toInt(), 1);   // nothing written; the session goes on
}

TEST_F(MainTest, CancelledLoginEndsSilently)
{
    // The wrong password is reported on the dialog's own label, not in a box, which is why the
    // message list can stay empty. Cancelling then ends Main normally, without a window or a log
    // line.
    scriptLogin({{QStringLiteral("NURSE1"), QStringLiteral("nope")}}, nullptr, true);
    Main();
    EXPECT_EQ(frmInvMain::instance(), nullptr);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(userLog(*logConnection).isEmpty());
}

TEST_F(MainTest, AFailureDuringTheStartEndsTheProgramAfterTheBox)
{
    testsupport::schemaWillChange();
    logConnection->exec(QStringLiteral("DROP TABLE tbInvUserSettingsReport"));
    scriptLogin({{QStringLiteral("NURSE1"), QStringLiteral("s3cret")}});
    // The missing table makes LoadReportRights fail in the middle of the start. The box comes
    // first, then ProgramEnded leaves Main, so no half-loaded window is left for the user to work
    // in.
    EXPECT_THROW(Main(), ui::ProgramEnded);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The box names the procedure in which the statement failed, not Main, which called it.
    EXPECT_TRUE(ui.last().text.contains(QStringLiteral("in Halvorn.modInventory.LoadReportRights at line 100"))) << ui.last().text.toStdString();
}

} // namespace

namespace {

class LoginTest : public DbTest {};

TEST_F(LoginTest, ValidateUserIDAsksForThePasswordAgain)
{
    seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    QString current = QStringLiteral("TESTER");
    // The answer is lined up before the call, because ValidateUserID asks for the password and
    // waits for it.
    ui.typeInInput(QStringLiteral("bad"));
    EXPECT_FALSE(gobjCurrentUser->ValidateUserID(QStringLiteral("NURSE1"), current));
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid user ID or password."));
    // The ID is passed by reference and must stay as it was after a refusal, so the caller goes on
    // under the user it had.
    EXPECT_EQ(current, QStringLiteral("TESTER"));
    ui.cancelInput();
    EXPECT_FALSE(gobjCurrentUser->ValidateUserID(QStringLiteral("NURSE1"), current));
    ui.typeInInput(QStringLiteral("s3cret"));
    // On success the variable takes the ID as stored: "nurse1" is accepted and comes back as
    // NURSE1.
    EXPECT_TRUE(gobjCurrentUser->ValidateUserID(QStringLiteral("nurse1"), current));
    EXPECT_EQ(current, QStringLiteral("NURSE1"));
}

TEST_F(LoginTest, NoCipherKeyOnTheWorkstationRefusesEveryLogin)
{
    seedUser(QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    setSetting(QStringLiteral("Login/CipherKey"), QString());
    // User and password are the right ones, so the refusal can come only from the cleared setting.
    const auto check = clsCurrentUser::checkPassword(db(), QStringLiteral("NURSE1"), QStringLiteral("s3cret"));
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.message.startsWith(QStringLiteral("The password key is not set up on this workstation.")));
    // It says how to carry the key over from a workstation that has it.
    EXPECT_TRUE(check.message.contains(QStringLiteral("inventory-admin show-key")));
    EXPECT_TRUE(check.message.contains(QStringLiteral("inventory-admin configure --cipher-key-from")));
}

} // namespace

namespace {

class MainWindowTest : public DbTest {
protected:
    void TearDown() override
    {
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        // The environment belongs to the whole process; left set, it would lead the tests that
        // follow to this test's folder.
        qunsetenv("XDG_RUNTIME_DIR");
        DbTest::TearDown();
    }
};

TEST_F(MainWindowTest, LoadReadsTheWorkstationSettings)
{
    seedHospital(QStringLiteral("ZEV"));
    // The profile comes before the window, whose client label shows the site code, and the
    // settings below must be written before showMain reads them.
    loadHospitalInfo();
    setSetting(QStringLiteral("Settings/DefaultLocation"), QStringLiteral("07"));
    setSetting(QStringLiteral("Settings/InPatientRounding"), 0.25);
    setSetting(QStringLiteral("Settings/Wednesday"), true);
    frmInvMain::showMain();
    EXPECT_EQ(gstrDefaultLocation, QStringLiteral("07"));
    EXPECT_DOUBLE_EQ(gdblInPatientRounding, 0.25);
    // Not set above, so this is the default; the in-patient value next to it comes from the
    // setting.
    EXPECT_DOUBLE_EQ(gdblOutPatientRounding, 0.05);
    // The days are counted from Monday as 0, so Wednesday is place 2.
    EXPECT_TRUE(gblnOrderDays[2]);
    EXPECT_FALSE(gblnOrderDays[0]);
    EXPECT_EQ(frmInvMain::instance()->findChild<QLabel*>(QStringLiteral("lblClient"))->text(), QStringLiteral("ZEV"));
}

TEST_F(MainWindowTest, ASecondInstanceIsRefusedWhenTheProfileAsksForOne)
{
    // Each user's runtime folder holds the user's own lock.
    const QString mine = tempDir.filePath(QStringLiteral("run-me"));
    QDir().mkpath(mine);
    // A runtime folder is meant to be open to its owner alone, so the test folder gets the same
    // rights as a real one.
    QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", mine.toLocal8Bit());
    // IsLoadProgram in the profile turns the check for a second instance on, so it has to be
    // loaded before showMain.
    seedHospital(QString(), {{QStringLiteral("IsLoadProgram"), 1}});
    loadHospitalInfo();
    QLockFile running(QDir(mine).filePath(QStringLiteral("inventory-program.lock")));   // the other instance
    // A lock file can be held once even within one process, so this object can play the other
    // instance. The 0 means no waiting: the lock is taken at once or the test stops.
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_THROW(frmInvMain::showMain(), ui::ProgramEnded);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.last().text, QStringLiteral("Inventory program is Already Loaded"));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);   // ended before the login line
}

TEST_F(MainWindowTest, AnotherUsersProgramDoesNotBlock)
{
    const QString mine = tempDir.filePath(QStringLiteral("run-me"));
    const QString theirs = tempDir.filePath(QStringLiteral("run-them"));
    for (const QString& d : {mine, theirs}) {
        QDir().mkpath(d);
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The same file name and a lock just as real, but in a folder the program is not pointed to.
    // If the lock were shared by all users of the machine, showMain would end the program here.
    QLockFile running(QDir(theirs).filePath(QStringLiteral("inventory-program.lock")));
    ASSERT_TRUE(running.tryLock(0));
    qputenv("XDG_RUNTIME_DIR", mine.toLocal8Bit());
    seedHospital(QString(), {{QStringLiteral("IsLoadProgram"), 1}});
    loadHospitalInfo();
    frmInvMain::showMain();
    ASSERT_NE(frmInvMain::instance(), nullptr);
    // One line in the log means the start went past the instance check and recorded the login.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 1);
}

} // namespace
