// The remaining-stock list as its callers use it through the window registry.
#include "masters/frmRemainingStocks.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"

using testsupport::DbTest;

namespace {

class RemainingStocksTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const auto& [id, name] : {std::pair{"1", "MAIN WAREHOUSE"}, {"19", "PHARMACY"}, {"20", "OUT-PATIENT PHARMACY"}, {"21", "WARD 2"}})
            insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", id}, {"Location", name}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "7"}, {"ItemName", "GAUZE"}});
        const struct {
            const char* location;
            double onHand;
            QVariant status;
        } rows[] = {{"1", 40, 0}, {"19", 5, QVariant()}, {"20", 0, 0}, {"21", -3, 0}, {"30", 2, 0}};
        for (const auto& r : rows)
            insertRow(QStringLiteral("tbInvent"), {{"LocationID", r.location}, {"ItemID", "7"}, {"OnHand", r.onHand}, {"ItemStatus", r.status}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "20"}, {"ItemID", "8"}, {"OnHand", 9.0}, {"ItemStatus", 1}});
    }
    // As a caller asks it: created by name, asked through its invokable.
    static bool ask(QWidget* w, const QString& item, const QString& pattern)
    {
        bool answer = false;
        EXPECT_TRUE(QMetaObject::invokeMethod(w, "withStocks", Q_RETURN_ARG(bool, answer), Q_ARG(QString, item), Q_ARG(QString, pattern)));
        return answer;
    }
    static QStringList rows(QWidget* w)
    {
        auto* grid = w->findChild<ui::FlexGrid*>(QStringLiteral("fgGrid"));
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            if (!grid->TextMatrix(r, 1).isEmpty())
                out << grid->TextMatrix(r, 1) + QLatin1Char('|') + grid->TextMatrix(r, 2) + QLatin1Char('|') + grid->TextMatrix(r, 3);
        return out;
    }
};

TEST_F(RemainingStocksTest, TheLocationsStillHoldingTheItem)
{
    std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmRemainingStocks")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Remaining Stocks"));
    // Without switch 99 nothing is asked: the answer is False and the list stays empty.
    EXPECT_FALSE(ask(w.get(), QStringLiteral("7"), QStringLiteral("%")));
    EXPECT_TRUE(rows(w.get()).isEmpty());

    seedSwitch(QStringLiteral("99"), 1);
    EXPECT_TRUE(ask(w.get(), QStringLiteral("7"), QStringLiteral("%")));
    // A stock row without a status is active; no stock or a deficit does not count; a location
    // without its row is listed with an empty name.
    EXPECT_EQ(rows(w.get()), (QStringList{"1|MAIN WAREHOUSE|40", "19|PHARMACY|5", "30||2"}));
    auto* grid = w->findChild<ui::FlexGrid*>(QStringLiteral("fgGrid"));
    EXPECT_EQ(grid->TextMatrix(0, 0), QString());
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Location ID"));
    EXPECT_EQ(grid->TextMatrix(0, 3), QStringLiteral("On Hand"));

    // One location only; a call that finds nothing leaves the list as it was.
    EXPECT_TRUE(ask(w.get(), QStringLiteral("7"), QStringLiteral("19")));
    EXPECT_EQ(rows(w.get()), QStringList{"19|PHARMACY|5"});
    EXPECT_FALSE(ask(w.get(), QStringLiteral("7"), QStringLiteral("20")));
    EXPECT_FALSE(ask(w.get(), QStringLiteral("8"), QStringLiteral("%")));   // inactive there
    EXPECT_EQ(rows(w.get()), QStringList{"19|PHARMACY|5"});

    // Shown modally, OK closes it.
    ui.onModal(QStringLiteral("frmRemainingStocks"), [](QDialog* d) {
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d->result();
    });
    ui::current().execModal(qobject_cast<QDialog*>(w.get()));
    EXPECT_FALSE(w->isVisible());
}

} // namespace
