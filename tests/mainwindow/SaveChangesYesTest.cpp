// Yes to "Save changes?" is a click on the window's SAVE: in every window that asks, an entry that
// SAVE would not store (SAVE disabled by what was typed, or its click refusing) is not stored by the
// close box's Yes either, and the window stays open with what was typed. Driven on the demo hospital.
#include "startup/modInventory.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace modInventory;

namespace {

class SaveChangesYesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        testsupport::openDemoHospital(db());
        loadHospitalInfo();
    }

    // A registered window given its opener's values, loaded, shown and active.
    std::unique_ptr<QWidget> open(const QString& name, const QVariantMap& values)
    {
        std::unique_ptr<QWidget> w(ui::windows::create(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        if (!w) return w;
        for (auto it = values.cbegin(); it != values.cend(); ++it) w->setProperty(it.key().toLatin1().constData(), it.value());
        EXPECT_TRUE(ui::Window::of(w.get())->load()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Every row of every table, in a fixed order, by table: what the database holds.
    QMap<QString, QString> stored()
    {
        const bool pg = db().engine() == db::Engine::PostgreSQL;
        const QString tables = pg ? QStringLiteral("SELECT table_schema || '.' || table_name AS t FROM information_schema.tables "
                                                   "WHERE table_type = 'BASE TABLE' AND table_schema IN ('public', 'password', 'build_file', 'fixedasset') "
                                                   "ORDER BY 1")
                                  : QStringLiteral("SELECT 'main.' || name AS t FROM main.sqlite_master WHERE type = 'table' UNION ALL "
                                                   "SELECT 'PASSWORD.' || name FROM PASSWORD.sqlite_master WHERE type = 'table' UNION ALL "
                                                   "SELECT 'BUILD_FILE.' || name FROM BUILD_FILE.sqlite_master WHERE type = 'table' UNION ALL "
                                                   "SELECT 'FixedAsset.' || name FROM FixedAsset.sqlite_master WHERE type = 'table' ORDER BY 1");
        QMap<QString, QString> out;
        for (const db::Row& t : db().rows(tables)) {
            const QString table = t.text(QStringLiteral("t"));
            QStringList rows;
            for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM ") + table)) {
                QStringList values;
                for (const QVariant& v : r.values()) values << v.toString();
                rows << values.join(QChar(0x1f));
            }
            rows.sort();
            out.insert(table, rows.join(QLatin1Char('\n')));
        }
        return out;
    }
    // The tables whose rows differ.
    static QStringList changedTables(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
    {
        QStringList changed;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value()) changed << it.key();
        return changed;
    }

    // Types over a box's text as a user does, the focus left in it.
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
        QTest::keyClicks(box, text);
    }
    // Moves on from a box as Tab does.
    static void leave(QWidget* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    template <class T = QWidget>
    static T* control(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString value(const QString& sql) { return db().value(sql).toString(); }
};

struct YesCase {
    const char* window;
    const char* state;                            // what is typed
    const char* save;                             // the window's SAVE
    std::function<void()> before;                 // the hospital's settings for the case
    std::function<QVariantMap()> values;          // the opener's
    std::function<void(QWidget&)> typeEntry;      // the entry typed, the last box not left
    std::vector<ui::Answer> answers;              // the questions of SAVE's click
    const char* said;                             // what the click says first; nothing when null
};

TEST_F(SaveChangesYesTest, YesStoresNothingThatAClickOnSaveWouldNotStore)
{
    const QString source = gstrDefaultLocation;
    const db::Params at{{QStringLiteral("l"), source}};
    const QString item = db().value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvent WHERE LocationID = :l AND OnHand >= 10"), at).toString();
    const QString target = db().value(QStringLiteral("SELECT MIN(Location) FROM tbInvLocation WHERE LocationID <> :l AND COALESCE(Status, '') <> 'I'"), at).toString();
    const QString openTransfer = value(QStringLiteral("SELECT MIN(TransNum) FROM tbInvWithdrawHeader WHERE Status IS NULL"));
    const QString postedTransfer = value(QStringLiteral("SELECT MIN(TransNum) FROM tbInvWithdrawHeader WHERE Status = 'P'"));
    ASSERT_FALSE(item.isEmpty());
    ASSERT_FALSE(openTransfer.isEmpty());
    ASSERT_FALSE(postedTransfer.isEmpty());

    // A new transfer with one line, its number typed where the hospital lets the clerk type it.
    const auto transferWithALine = [=](QWidget& w) {
        auto* targetBox = control<QComboBox>(&w, "cboTargetLocation");
        targetBox->setCurrentIndex(targetBox->findText(target));
        type(control(&w, "txtProdCode"), item);
        leave(control(&w, "txtProdCode"));
        type(control(&w, "txtWithdraw"), QStringLiteral("2"));
        control<QAbstractButton>(&w, "cmdOK")->click();
        QApplication::processEvents();
    };
    const auto typedNumber = [] {
        isWDNumberEntered = false;
        IsWDEntered = false;
    };

    const YesCase cases[] = {
        {"frmTransferInOut", "a transaction date 31 days back", "cmdSave",
         [] {
             const auto seed = db::AutocommitScope(modInventory::Connection());
             modInventory::Connection().exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '58'"));
             modInventory::Connection().exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('58', 1)"));
             gclsSwitches.Load(modInventory::Connection());
         },
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             transferWithALine(w);
             auto* date = control<QDateTimeEdit>(&w, "txtTransDate");
             date->setFocus();
             date->setDateTime(QDateTime::currentDateTime().addDays(-31));
         },
         {}, "Transaction can not be processed!\n30 Days Processing is already over."},
        {"frmTransferInOut", "the number of a transfer still open", "cmdSave", typedNumber,
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             transferWithALine(w);
             type(control(&w, "txtDocNum"), openTransfer);
         },
         {}, "Document number is still a pending record.  Please use the Edit button in Stock Transfer Entry."},
        {"frmTransferInOut", "the number of a posted transfer, not to be used again", "cmdSave", typedNumber,
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             transferWithALine(w);
             type(control(&w, "txtDocNum"), postedTransfer);
         },
         {ui::Answer::No}, nullptr},
    };
    for (const YesCase& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.window) + ", " + c.state + (yes ? ": close box, Yes" : ": SAVE clicked"));
            loadHospitalInfo();
            if (c.before) c.before();
            const auto w = open(QLatin1String(c.window), c.values ? c.values() : QVariantMap{});
            ASSERT_NE(w, nullptr);
            c.typeEntry(*w);
            QWidget* typedIn = QApplication::focusWidget();
            ASSERT_NE(typedIn, nullptr);
            auto* save = control<QAbstractButton>(w.get(), c.save);
            const auto before = stored();
            ui.clear();
            if (yes) ui.answer(ui::Answer::Yes);
            for (ui::Answer a : c.answers) ui.answer(a);
            if (yes) w->close();
            else QTest::mouseClick(save, Qt::LeftButton);
            QApplication::processEvents();
            QStringList said = ui.texts();
            if (yes) {
                ASSERT_FALSE(said.isEmpty());
                EXPECT_EQ(said.takeFirst(), QStringLiteral("Save changes?"));
            }
            if (c.said) {
                EXPECT_EQ(said.value(0), QLatin1String(c.said)) << said.join(QStringLiteral(" / ")).toStdString();
            } else if (c.answers.empty()) {
                EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" / ")).toStdString();
            }
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(changedTables(before, stored()), QStringList());
            ui.verifyScriptUsed();
        }
    }
}

} // namespace
