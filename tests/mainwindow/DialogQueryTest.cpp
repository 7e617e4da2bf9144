// The query window: an administrator's SELECT shows its rows; nothing typed there changes a table,
// and a refusal says why. The attacks on the database itself: tests/server/ReadOnlyQueryTest.
#include "AppError.h"
#include "mainwindow/frmQuery.h"
#include "server/procs/mainwindow/ReadOnlyQuery.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"

#include "DialogSupport.h"

#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Logs in an administrator, without whom the window does not load, and stores two locations. The
// tests below compare against this state, two rows with 19 as PHARMACY, to show that no statement
// changed the table.
class QueryTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "19"}, {"Location", "PHARMACY"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "2"}, {"Location", "CENTRAL SUPPLY"}, {"Status", "A"}});
    }
    // Goes through the window's own controls, so the checks made on the button are part of each
    // test. Button 0 runs the statement, 1 clears it and 2 closes the window.
    void run(frmQuery& w, const QString& statement)
    {
        w.txtQuery->setPlainText(statement);
        w.cmdButton_0->click();
    }
    // This and firstLocation read the table over the test's connection, not from the grid, so they
    // tell what is stored and not what the window shows.
    int locations() { return count(QStringLiteral("tbInvLocation")); }
    QString firstLocation() { return db().value(QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = '19'")).toString(); }
};

TEST_F(QueryTest, ASelectShowsItsRowsUnderTheirColumnNames)
{
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    run(w, QStringLiteral("  select LocationID as Code, Location from tbInvLocation order by Location;  "));
    EXPECT_TRUE(ui.messages().isEmpty());
    // The heading row counts too: two locations and one heading make 3.
    ASSERT_EQ(w.grdData->Rows(), 3);
    // Compared in lower case because PostgreSQL folds unquoted column names to lower case, while
    // SQLite keeps them as written.
    EXPECT_EQ(w.grdData->TextMatrix(0, 1).toLower(), QStringLiteral("location"));
    EXPECT_EQ(w.grdData->TextMatrix(1, 1), QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(w.grdData->TextMatrix(2, 0), QStringLiteral("19"));
    EXPECT_EQ(w.lblRows->text(), QStringLiteral("2 rows."));

    // No rows: the grid keeps what it showed; Clear empties the statement only.
    run(w, QStringLiteral("SELECT * FROM tbInvLocation WHERE Location = 'NONE' -- nothing"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w.grdData->Rows(), 3);
    w.cmdButton_1->click();
    EXPECT_TRUE(w.txtQuery->toPlainText().isEmpty());
    EXPECT_EQ(w.grdData->Rows(), 3);
    w.cmdButton_2->click();
    EXPECT_FALSE(w.isVisible());
}

// Each refusal says why in the window's own words; what the engine said about a statement it
// found wrong is never shown, only "Incorrect syntax".
TEST_F(QueryTest, StatementsThatWriteOrAreNotOneSelectAreRefusedAndChangeNothing)
{
    const bool pg = db().engine() == db::Engine::PostgreSQL;
    const QString one = QStringLiteral("Only one SELECT statement is run here.");
    const QString syntax = QStringLiteral("Incorrect syntax");
    // There are two stages of refusal. A text that does not begin with SELECT or WITH gets the
    // "Only one SELECT" answer. One that does begin so, such as "SELECT 1; DELETE ...", passes
    // that test and is refused afterwards with "Incorrect syntax". The empty text counts as a
    // syntax error, a lone semicolon does not. Two entries depend on the engine, since PostgreSQL
    // has DELETE inside WITH and FOR UPDATE, which SQLite lacks.
    const QList<QPair<QString, QString>> statements = {
        {"", syntax},
        {"   ;  ", one},
        {"UPDATE tbInvLocation SET Location = 'X'", one},
        {"DELETE FROM tbInvLocation", one},
        {"INSERT INTO tbInvLocation (LocationID, Location) VALUES ('99', 'X')", one},
        {"DROP TABLE tbInvLocation", one},
        {"COMMIT", one},
        {"SELECT 1; DELETE FROM tbInvLocation", syntax},
        {"SELECT 1 AS one; SELECT 2 AS two", syntax},
        {"select * from tbInvLocation /* ; */ ; delete from tbInvLocation", syntax},
        {pg ? "WITH d AS (DELETE FROM tbInvLocation RETURNING *) SELECT * FROM d" : "WITH d AS (SELECT 1) DELETE FROM tbInvLocation", syntax},
        {pg ? "SELECT * FROM tbInvLocation FOR UPDATE" : "SELECT * FROM tbInvLoc", pg ? QStringLiteral("Nothing is written here.") : syntax},
        {"SELECT FROM WHERE", syntax},
        {"SELECT EmployeeId, Password FROM PASSWORD.tbPasswordMain", QStringLiteral("Only the inventory's own tables are read here.")},
    };
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // Fills the grid with two rows under a heading, the 3 that each refusal below must leave
    // standing.
    run(w, QStringLiteral("SELECT Location FROM tbInvLocation"));
    for (const auto& [s, says] : statements) {
        SCOPED_TRACE(s.toStdString());
        ui.clear();
        run(w, s);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, says);
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
        // The refused text stays in the box, so the user can correct it.
        EXPECT_EQ(w.txtQuery->toPlainText(), s);
        EXPECT_EQ(w.grdData->Rows(), 3);   // the grid keeps what it showed
        EXPECT_EQ(locations(), 2);
        EXPECT_EQ(firstLocation(), QStringLiteral("PHARMACY"));
    }
    // The connection is as before: it reads and, in a transaction, writes.
    ui.clear();
    // The semicolon stands inside a text and so separates nothing, and the doubled quote stands
    // for one apostrophe.
    run(w, QStringLiteral("SELECT ';' AS semicolon, 'it''s' AS quoted"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w.grdData->TextMatrix(1, 0), QStringLiteral(";"));
    EXPECT_EQ(w.grdData->TextMatrix(1, 1), QStringLiteral("it's"));
    // A read-only setting left behind on the connection would make this update fail.
    db::Transaction t(db());
    db().exec(QStringLiteral("UPDATE tbInvLocation SET Location = :n WHERE LocationID = '19'"), {{QStringLiteral("n"), QStringLiteral("MAIN PHARMACY")}});
    t.commit();
    EXPECT_EQ(firstLocation(), QStringLiteral("MAIN PHARMACY"));
}

TEST_F(QueryTest, TextsThatReachPastOneReadingStatementChangeNothing)
{
    // Texts that close the window's own wrapping and go on with statements of their own, which
    // PostgreSQL's simple protocol would run one after the other (a COMMIT ending the read-only
    // transaction), and functions that act on other sessions, the server or its files.
    const QString marker = tempDir.filePath(QStringLiteral("ran"));
    const QString syntax = QStringLiteral("Incorrect syntax");
    // The first four would close a wrapper of the form SELECT * FROM ( ... ) AS q early, and their
    // tails reopen it so that the whole parses again. The third would turn into four statements,
    // with COMMIT and DELETE in the middle. The others are refused by function name, quoted back
    // as it was typed. query_to_xml is among them because it takes its query as a text, which can
    // be joined together at run time where no check of names sees it. U&" is refused as a prefix,
    // since escapes can spell any name.
    const QList<QPair<QString, QString>> statements = {
        {"SELECT E'\\'' AS a) AS q; COMMIT; DELETE FROM tbInvLocation; SELECT * FROM (SELECT '' AS z", syntax},
        {"SELECT 1 AS x$y$) AS q; COMMIT; DELETE FROM tbInvLocation; SELECT * FROM (SELECT 1 AS z$y$", syntax},
        {"SELECT 1 AS a) AS q; COMMIT; DELETE FROM tbInvLocation; SELECT * FROM (SELECT 1 AS z", syntax},
        {QStringLiteral("SELECT E'\\'' AS a) AS q; COPY (SELECT 1) TO PROGRAM 'touch %1'; SELECT * FROM (SELECT '' AS z").arg(marker), syntax},
        {"SELECT pg_terminate_backend(pid) AS t FROM pg_stat_activity WHERE pid <> pg_backend_pid()", "pg_terminate_backend is not run here."},
        {"SELECT \"PG_CANCEL_BACKEND\"(pid) AS t FROM pg_stat_activity", "PG_CANCEL_BACKEND is not run here."},
        {"SELECT U&\"pg\\005fterminate_backend\"(1) AS t", "U&\" is not run here."},
        {"SELECT pg_reload_conf() AS r", "pg_reload_conf is not run here."},
        {"SELECT pg_advisory_lock(1) AS l", "pg_advisory_lock is not run here."},
        {"SELECT set_config('statement_timeout', '0', false) AS s", "set_config is not run here."},
        {"SELECT lo_import('/etc/hostname') AS o", "lo_import is not run here."},
        {"SELECT pg_read_file('/etc/hostname') AS f", "pg_read_file is not run here."},
        {"SELECT * FROM query_to_xml('SELECT pg_' || 'terminate_backend(1)', true, true, '') AS x", "query_to_xml is not run here."},
        {"SELECT * FROM tbInvLocation; DELETE FROM tbInvLocation", syntax},
    };
    // A second session on the same database stands for another workstation. It has to be a
    // connection of its own, because ending other sessions is one of the things tried below.
    auto other = std::make_unique<db::Connection>(testsupport::currentDatabaseInfo());
    other->open();
    const bool pg = db().engine() == db::Engine::PostgreSQL;
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    for (const auto& [s, says] : statements) {
        SCOPED_TRACE(s.toStdString());
        ui.clear();
        run(w, s);
        EXPECT_EQ(ui.texts(), (QStringList{says}));
        EXPECT_EQ(locations(), 2);
        // The file could come into being only through the COPY ... TO PROGRAM entry, whose command
        // would create it.
        EXPECT_FALSE(QFile::exists(marker));
        // The other workstation's session lives on, and this one is as before.
        EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 2);
        if (pg) {
            // A session-level advisory lock outlives the transaction that took it, so rolling back
            // would not remove one. pg_locks covers the whole server, hence the restriction to the
            // current database.
            EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' "
                                                "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"))
                          .toInt(),
                      0);
        }
    }
    ui.clear();
    run(w, QStringLiteral("SELECT 'pg_read_file' AS word"));
    EXPECT_EQ(ui.texts(), (QStringList{"pg_read_file is not run here."})) << "a refused name is refused even inside a text";
    ui.clear();
    // A refused name counts only as a whole word, so my_pg_read_file is accepted. The dollars
    // inside the quoted text must not be taken for the start of a dollar-quoted one.
    run(w, QStringLiteral("SELECT LocationID AS my_pg_read_file, 'x$y$' AS dollars FROM tbInvLocation WHERE Location = 'PHARMACY'"));
    EXPECT_TRUE(ui.messages().isEmpty()) << "names merely like them run";
    EXPECT_EQ(w.grdData->TextMatrix(1, 0), QStringLiteral("19"));
}

// One value that would outgrow the window's budget (64 MB) is stopped by the engine as it grows,
// not made whole and read and cut afterwards, and the window says so. SQLite's printf gives no
// value at all when its text would pass the limit.
TEST_F(QueryTest, AHugeValueStopsAtTheSizeCap)
{
    const bool pg = db().engine() == db::Engine::PostgreSQL;
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // Both values pass 64 MB, which is 67,108,864 bytes. PostgreSQL repeats one character
    // 70,000,000 times, and SQLite's hex writes two digits for each of 40,000,000 bytes, making
    // 80,000,000.
    run(w, pg ? QStringLiteral("SELECT repeat('x', 70000000) AS big") : QStringLiteral("SELECT hex(zeroblob(40000000)) AS big"));
    EXPECT_EQ(ui.texts(), (QStringList{"A row of the query is larger than 64 MB; it is not read."}));
    // Just the heading row: the window is new and no row was taken over.
    EXPECT_EQ(w.grdData->Rows(), 1);
    if (!pg) {
        ui.clear();
        run(w, QStringLiteral("SELECT printf('%.*c', 300000000, 'x') AS big, 'after' AS next"));
        EXPECT_TRUE(ui.messages().isEmpty());
        ASSERT_EQ(w.grdData->Rows(), 2);
        // The row itself still arrives. The missing value shows as an empty cell and the column
        // after it is read as usual.
        EXPECT_EQ(w.grdData->TextMatrix(1, 0), QString());
        EXPECT_EQ(w.grdData->TextMatrix(1, 1), QStringLiteral("after"));
    }
    ui.clear();
    // An ordinary statement on the same connection shows that the stopped one left nothing behind
    // that hinders reading.
    run(w, QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = '19'"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w.grdData->TextMatrix(1, 0), QStringLiteral("PHARMACY"));
}

TEST_F(QueryTest, AtMostTenThousandRowsAreShown)
{
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    // Counts from 1 to 10005, five rows more than the window shows, so the cut is reached without
    // filling a table.
    run(w, QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10005) SELECT x FROM n"));
    EXPECT_TRUE(ui.messages().isEmpty());
    // The rows shown plus the heading.
    EXPECT_EQ(w.grdData->Rows(), frmQuery::kMaxRows + 1);
    EXPECT_TRUE(w.lblRows->text().startsWith(QStringLiteral("The first ")));
}

TEST_F(QueryTest, LargeRowsStopTheReadingAtItsSize)
{
    // 10,000 rows of 20,000 characters would take hundreds of megabytes: the reading stops at
    // the window's budget and says so.
    const bool pg = db().engine() == db::Engine::PostgreSQL;
    // Both forms give 20,000 zeros per row, as hex turns 10,000 zero bytes into two digits each.
    const QString wide = pg ? QStringLiteral("repeat('0', 20000)") : QStringLiteral("hex(zeroblob(10000))");
    const QString statement = QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) "
                                             "SELECT x, %1 AS wide FROM n").arg(wide);
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    run(w, statement);
    EXPECT_TRUE(ui.messages().isEmpty());
    const int shown = w.grdData->Rows() - 1;
    EXPECT_GT(shown, 100);
    // A QString takes two bytes per character, so a row weighs about 40,000 bytes. With a budget
    // of 64 MB that leaves room for at most 1,677 rows, far fewer than the row limit.
    EXPECT_LT(qint64(shown) * 2 * 20000, frmQuery::kMaxBytes);
    // The count is written with the locale's digit grouping, so the expected text has to be
    // formatted the same way.
    EXPECT_EQ(w.lblRows->text(), QStringLiteral("The first %1 rows: the rest are too large to show.").arg(QLocale().toString(shown)));
    // The last row shown is whole: the reading stops between rows and does not shorten a value.
    EXPECT_EQ(w.grdData->TextMatrix(shown, 1).size(), 20000);

    // Below the window: where each limit stops, and the connection reads on afterwards.
    const struct {
        const char* what;
        ReadOnlyQueryLimits limits;
        int rows;
        ReadOnlyQueryCut cut;
    } cases[] = {
        {"rows", {50, 64 * 1024 * 1024, 60000}, 50, ReadOnlyQueryCut::Rows},
        {"bytes", {10000, 10 * 40100, 60000}, 10, ReadOnlyQueryCut::Bytes},   // a row is some 40,000 bytes
        {"neither", {10000, 64 * 1024 * 1024, 60000}, 3, ReadOnlyQueryCut::None},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ReadOnlyQueryCut cut = ReadOnlyQueryCut::None;
        // replace() changes the string it is called on, so it works on a copy and the statement
        // stays whole for the next case. With "x < 3" the recursion yields 1, 2 and 3, few enough
        // to stay under both limits.
        const QString sql = QString(statement).replace(QStringLiteral("x < 10000"),
                                                       k.cut == ReadOnlyQueryCut::None ? QStringLiteral("x < 3") : QStringLiteral("x < 10000"));
        const db::Rows rows = sp_Inv_RunReadOnlyQuery(db(), sql, k.limits, &cut);
        EXPECT_EQ(rows.size(), k.rows);
        EXPECT_EQ(cut, k.cut);
        // Also after a reading that stopped early, the transaction must be closed, or the next
        // writer would find itself inside it.
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(locations(), 2);
    }
}

TEST_F(QueryTest, AStatementRunsNoLongerThanItsTimeout)
{
    const bool pg = db().engine() == db::Engine::PostgreSQL;
    // Neither statement ends within the time allowed. The SQLite recursion has no end condition at
    // all, so without a working timeout this test would hang there instead of failing.
    const QString slow = pg ? QStringLiteral("SELECT pg_sleep(30) AS s")
                            : QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT MAX(x) AS m FROM n");
    try {
        // The last limit is 200 milliseconds, which the message gives as 0.2 seconds.
        sp_Inv_RunReadOnlyQuery(db(), slow, {10, 1024 * 1024, 200});
        ADD_FAILURE() << "no timeout";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("The query ran longer than 0.2 seconds and was stopped."));
    }
    // The exception must leave no transaction open, just like a normal return.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(locations(), 2);
    // The next statement has the whole time again.
    EXPECT_EQ(sp_Inv_RunReadOnlyQuery(db(), QStringLiteral("SELECT 1 AS one"), {10, 1024 * 1024, 200}).size(), 1);
}

TEST_F(QueryTest, OnlyAdministratorsOpenIt)
{
    loginAs(QStringLiteral("CLERK"), QStringLiteral("Clerk"), false);
    frmQuery w;
    // The refusal comes on loading: load() answers false and the message is already there, before
    // the window is shown.
    EXPECT_FALSE(w.load());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
    // Even a window loaded before runs nothing for a user who is no administrator.
    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    frmQuery open;
    ASSERT_TRUE(open.load());
    loginAs(QStringLiteral("CLERK"), QStringLiteral("Clerk"), false);
    // Drops the message of the first window, so the one checked below can come only from the Run
    // button, which tests the user's rights again.
    ui.clear();
    open.txtQuery->setPlainText(QStringLiteral("SELECT 1 AS one"));
    open.cmdButton_0->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Access denied."}));
}

// Works on the text alone, without a database. Blanks, comments and an opening parenthesis before
// the first word are passed over, and that word must be exactly SELECT or WITH, so SELECTX fails.
// A true case means the text may go to the server, not that it will run there.
TEST(ReadOnlyStatement, OneSelectOrWithAndNothingElse)
{
    const QList<QPair<QString, bool>> cases = {
        {"SELECT 1", true},
        {"  (select 1) ", true},
        {"-- note\nWITH a AS (SELECT 1) SELECT * FROM a;", true},
        {"/* c */ select 'a;b'", true},
        {"SELECT $$;$$", true},
        {"SELECT $tag$ ; $tag$ AS x", true},
        {"SELECT \"odd;name\" FROM t", true},
        {"SELECT 1;;", true},
        {"", false},
        {";", false},
        {"VALUES (1)", false},
        {"PRAGMA query_only = 0", false},
        {"ATTACH DATABASE 'x' AS y", false},
        {"EXPLAIN SELECT 1", false},
        {"SELECT 1; SELECT 2", true},   // the server runs one statement at most and refuses it
        {"SELECT 'unterminated", true},   // the server says what is wrong with it
        {"SELECTX 1", false},
        {"SET TRANSACTION READ WRITE", false},
    };
    // singleReadStatement returns an empty string for a refusal. Just that is compared here, not
    // the text it returns otherwise.
    for (const auto& [sql, ok] : cases) EXPECT_EQ(!singleReadStatement(sql).isEmpty(), ok) << sql.toStdString();
}

TEST(ReadOnlyStatement, FunctionsActingBeyondTheReadingAreRefusedByName)
{
    // The second value is the refused name as the statement spells it, so PG_Cancel_Backend keeps
    // its capitals, and it is empty when nothing is refused. Names are found in any case, in
    // quotes and behind a schema. pg_sleep is let through, since the timeout limits it. In
    // pg_read_filex$ the trailing characters belong to the name, which makes it a different one.
    const QList<QPair<QString, QString>> cases = {
        {"SELECT pg_terminate_backend(1)", "pg_terminate_backend"},
        {"select PG_Cancel_Backend(1)", "PG_Cancel_Backend"},
        {"SELECT pg_catalog.\"pg_reload_conf\"()", "pg_reload_conf"},
        {"SELECT pg_try_advisory_lock(1)", "pg_try_advisory_lock"},
        {"SELECT pg_read_binary_file('x')", "pg_read_binary_file"},
        {"SELECT lo_export(1, 'x')", "lo_export"},
        {"SELECT * FROM dblink('x', 'y') AS t(a int)", "dblink"},
        {"SELECT ts_stat('SELECT 1')", "ts_stat"},
        {"SELECT U&'\\0041' AS a", "U&'"},
        {"SELECT 1 AS lo_code", "lo_code"},   // over-refused: the list is of names, not of uses
        {"SELECT pg_backend_pid(), pg_sleep(0)", ""},
        {"SELECT my_pg_read_file, pg_read_filex$ FROM t", ""},
        {"SELECT LocationID, Location FROM tbInvLocation", ""},
    };
    for (const auto& [sql, name] : cases) EXPECT_EQ(refusedFunction(sql), name) << sql.toStdString();
}

} // namespace
