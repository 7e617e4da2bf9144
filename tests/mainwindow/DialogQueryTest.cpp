// The query window: an administrator's SELECT shows its rows; nothing typed there changes a table.
#include "mainwindow/frmQuery.h"
#include "server/procs/ReadOnlyQuery.h"
#include "support/Fixture.h"

#include "DialogSupport.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class QueryTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "19"}, {"Location", "PHARMACY"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "2"}, {"Location", "CENTRAL SUPPLY"}, {"Status", "A"}});
    }
    void run(frmQuery& w, const QString& statement)
    {
        w.txtQuery->setPlainText(statement);
        w.cmdButton_0->click();
    }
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
    ASSERT_EQ(w.grdData->Rows(), 3);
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

TEST_F(QueryTest, StatementsThatWriteOrAreNotOneSelectAreIncorrectAndChangeNothing)
{
    const bool pg = db().engine() == db::Engine::PostgreSQL;
    const QStringList statements = {
        "",
        "   ;  ",
        "UPDATE tbInvLocation SET Location = 'X'",
        "DELETE FROM tbInvLocation",
        "INSERT INTO tbInvLocation (LocationID, Location) VALUES ('99', 'X')",
        "DROP TABLE tbInvLocation",
        "SELECT 1; DELETE FROM tbInvLocation",
        "SELECT 1 AS one; SELECT 2 AS two",
        "select * from tbInvLocation /* ; */ ; delete from tbInvLocation",
        pg ? "WITH d AS (DELETE FROM tbInvLocation RETURNING *) SELECT * FROM d"
           : "WITH d AS (SELECT 1) DELETE FROM tbInvLocation",
        pg ? "SELECT * FROM tbInvLocation FOR UPDATE" : "SELECT * FROM tbInvLoc",
        "COMMIT",
        "SELECT FROM WHERE",
    };
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    run(w, QStringLiteral("SELECT Location FROM tbInvLocation"));
    for (const QString& s : statements) {
        SCOPED_TRACE(s.toStdString());
        ui.clear();
        run(w, s);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, QStringLiteral("Incorrect syntax"));
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
        EXPECT_EQ(w.txtQuery->toPlainText(), s);
        EXPECT_EQ(w.grdData->Rows(), 3);   // the grid keeps what it showed
        EXPECT_EQ(locations(), 2);
        EXPECT_EQ(firstLocation(), QStringLiteral("PHARMACY"));
    }
    // The connection is as before: it reads and, in a transaction, writes.
    ui.clear();
    run(w, QStringLiteral("SELECT ';' AS semicolon, 'it''s' AS quoted"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w.grdData->TextMatrix(1, 0), QStringLiteral(";"));
    EXPECT_EQ(w.grdData->TextMatrix(1, 1), QStringLiteral("it's"));
    db::Transaction t(db());
    db().exec(QStringLiteral("UPDATE tbInvLocation SET Location = :n WHERE LocationID = '19'"), {{QStringLiteral("n"), QStringLiteral("MAIN PHARMACY")}});
    t.commit();
    EXPECT_EQ(firstLocation(), QStringLiteral("MAIN PHARMACY"));
}

TEST_F(QueryTest, AtMostTenThousandRowsAreShown)
{
    frmQuery w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(dialogtest::showActive(w));
    run(w, QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10005) SELECT x FROM n"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w.grdData->Rows(), frmQuery::kMaxRows + 1);
    EXPECT_TRUE(w.lblRows->text().startsWith(QStringLiteral("The first ")));
}

TEST_F(QueryTest, OnlyAdministratorsOpenIt)
{
    loginAs(QStringLiteral("CLERK"), QStringLiteral("Clerk"), false);
    frmQuery w;
    EXPECT_FALSE(w.load());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
    // Even a window loaded before runs nothing for a user who is no administrator.
    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    frmQuery open;
    ASSERT_TRUE(open.load());
    loginAs(QStringLiteral("CLERK"), QStringLiteral("Clerk"), false);
    ui.clear();
    open.txtQuery->setPlainText(QStringLiteral("SELECT 1 AS one"));
    open.cmdButton_0->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Access denied."}));
}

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
        {"SELECT 1; SELECT 2", false},
        {"SELECT 'unterminated", true},   // the server says what is wrong with it
        {"SELECTX 1", false},
        {"SET TRANSACTION READ WRITE", false},
    };
    for (const auto& [sql, ok] : cases) EXPECT_EQ(!singleReadStatement(sql).isEmpty(), ok) << sql.toStdString();
}

} // namespace
