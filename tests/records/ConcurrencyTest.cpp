// Two workstations adding rows at the same moment: each save numbers and inserts under the table's
// write lock, so every new row gets a code of its own.
#include "RecordsFixture.h"
#include "records/CodeTables.h"
#include "records/clsItemMaster.h"
#include "records/clsLocation.h"
#include "records/clsSupplier.h"
#include "ui/Guard.h"

#include <QSet>
#include <functional>
#include <mutex>
#include <thread>

using namespace modInventory;
using recordtest::RecordTest;

namespace {

// The item save's notice from two threads at once: counted, never shown.
class QuietUi : public ui::Ui {
public:
    // Both worker threads may call this at the same time, so the counter is raised under the
    // mutex. The answer comes back at once, and neither thread waits for a user.
    ui::Answer message(const QString&, ui::Buttons, ui::Icon, const QString&) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++notices;
        return ui::Answer::OK;
    }
    // Answers as a cancelled prompt does, with ok false and empty text; a null ok is allowed.
    QString input(const QString&, const QString&, const QString&, bool* ok) override
    {
        if (ok) *ok = false;
        return {};
    }
    QString inputSecret(const QString&, const QString&, bool* ok) override { return input({}, {}, {}, ok); }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    void showModeless(QWidget*) override {}
    [[noreturn]] void endProgram() override { throw ui::ProgramEnded(); }
    int notices = 0;

private:
    std::mutex m_mutex;
};

class ConcurrencyTest : public RecordTest {
protected:
    // Runs `save` `perWorkstation` times on each of two new connections at once; every code given.
    QStringList saveAtOnce(int perWorkstation, const std::function<QString(db::Connection&, int)>& save)
    {
        // Read once before the threads start. Each thread then opens a connection of its own from
        // it and shares no connection with the other.
        const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
        QStringList codes;
        QStringList failures;
        std::mutex mutex;
        // An exception that left a thread function would end the whole process, so it is caught
        // here and its text kept for the check after the joins.
        auto workstation = [&](int which) {
            try {
                db::Connection c(info);
                c.open();
                for (int i = 0; i < perWorkstation; ++i) {
                    // The number passed on differs between the threads: workstation 1 counts from
                    // 1000 and workstation 2 from 2000, so with 15 saves they use 1000 to 1014 and
                    // 2000 to 2014.
                    const QString code = save(c, which * 1000 + i);
                    // Taken only after the save has returned. Locking earlier would make the saves
                    // run one after the other, and they would no longer compete for codes.
                    const std::lock_guard<std::mutex> lock(mutex);
                    codes << code;
                }
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures << ui::describe(e);
            }
        };
        gclsSwitches.Load(db());   // as after the start: no switch is asked of the shared connection
        QuietUi quiet;
        ui::install(&quiet);
        std::thread a(workstation, 1);
        std::thread b(workstation, 2);
        a.join();
        b.join();
        // The fixture's own ui goes back only after both joins, when no thread can still call
        // quiet, and before quiet goes out of scope.
        ui::install(&ui);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        return codes;
    }
    static void expectDistinct(const QStringList& codes, int total)
    {
        EXPECT_EQ(codes.size(), total);
        // The set drops repeated codes: 30 saves with one code given twice leave 29 entries, and
        // the message lists all the codes.
        EXPECT_EQ(QSet<QString>(codes.cbegin(), codes.cend()).size(), total) << codes.join(QLatin1Char(' ')).toStdString();
    }
};

constexpr int kEach = 15;

TEST_F(ConcurrencyTest, NewItemsGetCodesOfTheirOwn)
{
    const QStringList codes = saveAtOnce(kEach, [](db::Connection& c, int n) {
        clsItemMaster m;
        m.setActiveConnection(c);
        m.ItemName = QStringLiteral("ITEM %1").arg(n);
        m.Update();
        return m.ItemID;
    });
    expectDistinct(codes, 2 * kEach);
    // Counts the stored rows as well, since different returned codes alone don't show that each
    // save left a row.
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 2 * kEach);
}

TEST_F(ConcurrencyTest, NewLocationsSuppliersAndCategoriesGetCodesOfTheirOwn)
{
    const struct {
        const char* table;
        std::function<QString(db::Connection&, int)> save;
    } cases[] = {
        {"tbInvLocation",
         [](db::Connection& c, int n) {
             clsLocation l;
             l.setActiveConnection(c);
             // Update must replace this text with the code it gave. If "New" stayed, all the
             // returned codes would be equal and expectDistinct would fail.
             l.Code = QStringLiteral("New");
             l.Description = QStringLiteral("WARD %1").arg(n);
             l.Update();
             return l.Code;
         }},
        {"tbInvSupplier",
         [](db::Connection& c, int n) {
             clsSupplier s;
             s.setActiveConnection(c);
             s.SupplierID = QStringLiteral("New");
             s.SupplierName = QStringLiteral("SUPPLIER %1").arg(n);
             s.Update();
             return s.SupplierID;
         }},
        {"tbInvCategory",
         [](db::Connection& c, int n) {
             clsCategory k;
             k.setActiveConnection(c);
             k.Code = QStringLiteral("New");
             k.Description = QStringLiteral("CATEGORY %1").arg(n);
             k.Update();
             return k.Code;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        expectDistinct(saveAtOnce(kEach, c.save), 2 * kEach);
        EXPECT_EQ(count(QLatin1String(c.table)), 2 * kEach);
    }
}

} // namespace
