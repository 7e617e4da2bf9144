// Four workstations working on one embedded database file at once for a while (deliveries,
// transfers saved and posted, reversals, counts), each action under the window guard as a clerk's
// button runs it. Whatever another workstation holds, every refusal a clerk sees is the program's
// own sentence (the busy one), never the engine's text, and on hand agrees with the stock card
// afterwards. A soak of minutes: it runs only with INVENTORY_SOAK_SECONDS set, as
//     INVENTORY_SOAK_SECONDS=120 ctest --test-dir build -R WorkstationSoak --output-on-failure
// and prints what the workstations did.
#include "TransferFixture.h"
#include "server/procs/stock/StockCardProcs.h"
#include "support/TestDatabase.h"
#include "ui/Guard.h"
#include "ui/ScriptedUi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <iostream>

using namespace transfertest;

namespace {

// The parent test starts this same test program once per workstation and passes the database path,
// the duration and a number through this variable. Each child opens its own connection, repeats
// deliveries, transfers, counts and reversals until its time is up, and prints a tab-separated
// tally. The parent waits for the children, adds their tallies together and then checks the
// messages and the stock. The variable must be set before a child starts, and the stock is checked
// only after the waits.
constexpr const char* kChildVariable = "INVENTORY_SOAK_CHILD";
constexpr int kWorkstations = 4;

// What one workstation did: actions by kind, the longest one, and each message it was shown.
struct Tally {
    QMap<QString, int> actions;
    // Holds only kinds that were refused at least once. Those attempts are counted in actions as
    // well.
    QMap<QString, int> failed;
    qint64 longestMs = 0;
    QMap<QString, int> messages;   // title TAB text
};

// Tabs and line breaks separate the fields and lines of the report, so they may not occur inside a
// text. CRLF is replaced first, which turns "a\r\nb" into "a / b" with no stray carriage return.
QString oneLine(QString s)
{
    return s.replace(QLatin1String("\r\n"), QLatin1String(" / ")).replace(QLatin1Char('\n'), QLatin1String(" / ")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// The child's report, one line each: "ACTION kind count failed", "LONGEST ms", "MESSAGE count title text".
QString report(const Tally& t)
{
    QString out;
    for (auto it = t.actions.cbegin(); it != t.actions.cend(); ++it)
        out += QStringLiteral("ACTION\t%1\t%2\t%3\n").arg(it.key()).arg(it.value()).arg(t.failed.value(it.key()));
    out += QStringLiteral("LONGEST\t%1\n").arg(t.longestMs);
    // The key already contains a tab between title and text, so this line comes out with four
    // fields.
    for (auto it = t.messages.cbegin(); it != t.messages.cend(); ++it)
        out += QStringLiteral("MESSAGE\t%1\t%2\n").arg(it.value()).arg(it.key());
    return out;
}

void add(Tally& into, const QByteArray& output)
{
    // The test framework writes to the same output, so lines that do not have the expected word
    // and number of fields are passed over. Counts are summed, while the longest time is the
    // maximum over all children.
    for (const QString& raw : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const QStringList f = raw.split(QLatin1Char('\t'));
        if (f.value(0) == QLatin1String("ACTION") && f.size() == 4) {
            into.actions[f[1]] += f[2].toInt();
            into.failed[f[1]] += f[3].toInt();
        } else if (f.value(0) == QLatin1String("LONGEST") && f.size() == 2) {
            into.longestMs = std::max(into.longestMs, f[1].toLongLong());
        } else if (f.value(0) == QLatin1String("MESSAGE") && f.size() >= 4) {
            // Puts title and text together again: "MESSAGE", 3, "Inventory", "Busy" adds 3 under
            // the key "Inventory", tab, "Busy".
            into.messages[f.mid(2).join(QLatin1Char('\t'))] += f[1].toInt();
        }
    }
}

class WorkstationSoakTest : public TransferTest {};

TEST_F(WorkstationSoakTest, FourWorkstationsOnOneFileSeeOnlyTheProgramsMessages)
{
    // An unset or non-numeric variable gives 0, and the test is then skipped.
    const int seconds = qEnvironmentVariableIntValue("INVENTORY_SOAK_SECONDS");
    if (seconds <= 0) GTEST_SKIP() << "a soak of minutes: set INVENTORY_SOAK_SECONDS to run it";
    if (db().engine() != db::Engine::SQLite) GTEST_SKIP() << "workstations on one embedded file";
    QList<QProcess*> children;
    for (int i = 1; i <= kWorkstations; ++i) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child splits this at the bars and insists on three parts, so the path itself must
        // not contain one.
        env.insert(QLatin1String(kChildVariable), QStringLiteral("%1|%2|%3").arg(testsupport::currentDatabaseInfo().path).arg(seconds).arg(i));
        p->setProcessEnvironment(env);
        // The child test is disabled to keep it out of normal runs, so it takes both the filter
        // and the second switch to start it.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=WorkstationSoakChild.DISABLED_Workstation"), QStringLiteral("--gtest_also_run_disabled_tests")});
        children << p;
    }
    Tally all;
    for (QProcess* p : children) {
        // All children are running before the first wait, so they do work at the same time. For
        // 120 seconds the limit is (120 + 300) * 1000 = 420000 ms, which leaves room for a last
        // action held up by locks.
        EXPECT_TRUE(p->waitForFinished((seconds + 300) * 1000));
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << out.constData() << p->readAllStandardError().constData();
        add(all, out);
        delete p;
    }
    int total = 0, failed = 0;
    for (auto it = all.actions.cbegin(); it != all.actions.cend(); ++it) {
        total += it.value();
        failed += all.failed.value(it.key());
        std::cout << "  " << it.key().toStdString() << ": " << it.value() << " (" << all.failed.value(it.key()) << " refused)\n";
    }
    std::cout << "  " << kWorkstations << " workstations, " << seconds << " s: " << total << " actions, " << failed
              << " refused, the longest took " << all.longestMs << " ms\n";
    for (auto it = all.messages.cbegin(); it != all.messages.cend(); ++it)
        std::cout << "  shown " << it.value() << " times: " << it.key().toStdString() << "\n";
    // Without any action the message check below would pass on an empty list.
    EXPECT_GT(total, 0);
    for (auto it = all.messages.cbegin(); it != all.messages.cend(); ++it)
        EXPECT_EQ(it.key(), QStringLiteral("Inventory\t") + QLatin1String(DbError::kBusyText));
    testsupport::expectStockConsistent(db());
}

// One workstation of the soak, started by the test above.
TEST(WorkstationSoakChild, DISABLED_Workstation)
{
    const QStringList args = qEnvironmentVariable(kChildVariable).split(QLatin1Char('|'));
    // Stops a run that was not started by the parent, since an unset variable splits into a single
    // empty part.
    ASSERT_EQ(args.size(), 3);
    db::ConnectionInfo info;
    info.path = args[0];
    const int seconds = args[1].toInt();
    const QString user = QStringLiteral("WS") + args[2];
    db::Connection c(info);
    c.open();
    ui::ScriptedUi scripted;
    // Messages are recorded here instead of waiting for someone to close them.
    ui::install(&scripted);
    ui::setSharedConnection([&c] { return &c; });

    Tally tally;
    QList<qint64> posted;
    int n = 0;
    const QDeadlineTimer end(seconds * 1000);
    // The time is asked of the database, so the workstation's documents are dated by the engine's
    // clock.
    auto now = [&c] { return db::toDateTime(c.value(QStringLiteral("SELECT %1").arg(c.dialect().now()))); };
    // The loop takes the kinds in turn by n % 4, so each reversal has a transfer two turns ahead
    // of it.
    const QList<QPair<QString, std::function<void()>>> kinds = {
        {QStringLiteral("delivery"),
         [&] {
             stock::Movement m;
             m.location = kPharmacy;
             m.item = n % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
             m.code = QStringLiteral("PU");
             m.quantity = 10;
             m.reference = QStringLiteral("SOAK-%1-%2").arg(user).arg(n);
             m.otherLocation = QStringLiteral("SUP1");
             m.date = now();
             m.user = user;
             db::Transaction t(c);
             stock::move(c, m);
             t.commit();
         }},
        {QStringLiteral("transfer"),
         [&] {
             TransferDocument d;
             d.TransNum = QStringLiteral("New");
             d.TransDate = now();
             d.LocationID = kPharmacy;
             d.TargetLocationID = kSupply;
             d.lines = {line(QStringLiteral("1001"), 1)};
             {
                 db::Transaction t(c);
                 sp_Inv_SaveTransfer(c, d, {}, user);
                 t.commit();
             }
             PostRequest r;
             r.UserID = user;
             r.allowNegative = true;
             db::Transaction t(c);
             sp_Inv_PostTransfer(c, d.RecordNumber, r);
             t.commit();
             // Reached only after the commit, so a refused posting never enters the list the
             // reversals draw from.
             posted << d.RecordNumber;
         }},
        {QStringLiteral("count"),
         [&] {
             stockcard::Adjustment a;
             a.location = kPharmacy;
             a.item = n % 2 ? QStringLiteral("1002") : QStringLiteral("1001");
             a.document = QStringLiteral("SOAK");
             a.justification = QStringLiteral("SOAK COUNT");
             a.user = user;
             // Stays between 500 and 549, so repeated counts usually differ from one another: turn
             // 2 counts 502 and turn 54 counts 504.
             a.count = 500 + n % 50;
             db::Transaction t(c);
             stockcard::saveAdjustment(c, a);
             t.commit();
         }},
        {QStringLiteral("reversal"),
         [&] {
             // With nothing to reverse the turn still counts as a successful action.
             if (posted.isEmpty()) return;
             // The record leaves the list before the attempt, so a refused reversal is not tried
             // again.
             const qint64 record = posted.takeFirst();
             db::Transaction t(c);
             sp_Inv_ReveresedPostedTransaction(c, record, user, true);
             t.commit();
         }},
    };
    while (!end.hasExpired()) {
        const auto& [kind, action] = kinds.at(n % kinds.size());
        // Remembers how many messages there were, so that the loop below counts just those of this
        // action.
        const qsizetype before = scripted.messages().size();
        QElapsedTimer took;
        took.start();
        const bool ok = ui::guard(QStringLiteral("frmSoak"), kind, action);
        // Includes any time spent waiting for another workstation's lock.
        tally.longestMs = std::max(tally.longestMs, took.elapsed());
        ++tally.actions[kind];
        if (!ok) ++tally.failed[kind];
        for (qsizetype i = before; i < scripted.messages().size(); ++i) {
            const ui::Message& m = scripted.messages().at(i);
            ++tally.messages[oneLine(m.title) + QLatin1Char('\t') + oneLine(m.text)];
        }
        ++n;
    }
    // Both pointers refer to locals of this function and are withdrawn before those go out of
    // scope.
    ui::setSharedConnection(nullptr);
    ui::install(nullptr);
    std::cout << report(tally).toStdString() << std::flush;
}

} // namespace
