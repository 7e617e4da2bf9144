// What a clerk reads when the database refuses the work: the program's own sentence, never the
// engine's text, and for a database another workstation holds too long a plain box that says to
// try again.
#include "AppError.h"
#include "support/Fixture.h"
#include "ui/Guard.h"

using testsupport::DbTest;

namespace {

class DatabaseMessagesTest : public DbTest {};

TEST_F(DatabaseMessagesTest, AStatementTheDatabaseRefusesShowsNoEngineText)
{
    const struct {
        const char* what;
        // Each job runs inside the guard below and has to end in a DbError; one that returned
        // normally would make the guard's result true and fail the case.
        std::function<void(db::Connection&)> work;
    } cases[] = {
        {"a key twice",
         [](db::Connection& c) {
             db::Transaction t(c);
             // The first pass inserts key '7' and the second repeats it, so the exception leaves
             // the block before commit is reached.
             for (int i = 0; i < 2; ++i)
                 c.exec(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES ('7', 'WARD 7', 'A')"));
             t.commit();
         }},
        {"a table that is not there", [](db::Connection& c) { c.rows(QStringLiteral("SELECT * FROM tbInvNoSuchTable")); }},
        {"a failure caught and the transaction committed anyway",
         [](db::Connection& c) {
             db::Transaction t(c);
             try {
                 c.exec(QStringLiteral("INSERT INTO tbInvNoSuchTable (X) VALUES (1)"));
             } catch (const DbError&) {
             }
             // The failure was swallowed above, so the commit itself has to throw for this case to
             // hold.
             t.commit();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one recorder; without this the count of one message would include
        // earlier cases.
        ui.clear();
        QString engineText;
        EXPECT_FALSE(ui::guard(QStringLiteral("frmSample"), QStringLiteral("cmdSave_Click"), [&] {
            // Caught only to keep the engine's text for comparison, then rethrown so that the
            // guard still handles it.
            try {
                k.work(db());
            } catch (const DbError& e) {
                engineText = e.engineText();
                throw;
            }
        }));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("\r\nin Halvorn.frmSample.cmdSave_Click at line 0"))) << ui.last().text.toStdString();
        // Stops here on an empty text, since every string contains the empty one and the next
        // check would mean nothing.
        ASSERT_FALSE(engineText.isEmpty());
        EXPECT_FALSE(ui.last().text.contains(engineText)) << ui.last().text.toStdString();
        // Catches fragments too: a reworded message could pass the whole-text check and still name
        // the table.
        for (const char* word : {"UNIQUE", "duplicate", "tbInvNoSuchTable", "tbinvnosuchtable", "constraint", "relation"})
            EXPECT_FALSE(ui.last().text.contains(QLatin1String(word), Qt::CaseInsensitive)) << word;
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // The first insert of key '7' must be gone as well, not just the refused second.
    EXPECT_EQ(count(QStringLiteral("tbInvLocation")), 0);
}

TEST_F(DatabaseMessagesTest, ABusyDatabaseSaysSoInAPlainBox)
{
    EXPECT_FALSE(ui::guard(QStringLiteral("frmSample"), QStringLiteral("cmdSave_Click"), [] {
        // Thrown by hand, so no second connection has to hold a lock.
        throw DbError::fromEngine(DbError::Cause::Busy, QStringLiteral("database is locked Unable to fetch row"), QStringLiteral("5"),
                                  QStringLiteral("BEGIN"));
    }));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("The database is busy with another workstation's work. Nothing was saved; try again."));
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
}

} // namespace
