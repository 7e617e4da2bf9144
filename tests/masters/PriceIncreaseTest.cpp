// The price-increase verification on its own: what its load shows by switch and site, and the
// answer each way of closing it gives.
#include "masters/frmPriceIncrease.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/Keys.h"

#include <QApplication>
#include <QTest>

using testsupport::DbTest;

namespace {

// Loads the price question under different sites, switches and cost settings and checks which
// frames and captions appear, then closes it in several ways and checks the answer that is left.
// Site, list-cost flag and switches are globals, so a case sets them before shown() builds and
// loads its window. The answer is read from the closed window object, which the test still owns.
// The Esc test creates its windows by name through the registry and reads their answers as
// properties, because it covers two window types.
class PriceIncreaseTest : public DbTest {
protected:
    std::unique_ptr<frmPriceIncrease> shown()
    {
        auto w = std::make_unique<frmPriceIncrease>();
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
};

TEST_F(PriceIncreaseTest, WhatTheLoadShows)
{
    // Switch 89 replaces the defaults frame with the room-class frame, while 103 and 104 keep the
    // defaults and add one frame each plus the legend. TOXY gets the room-class frame without a
    // switch.
    const struct {
        const char* site;
        QStringList switches;
        bool listCost;
        bool defaults, roomClass, va, hmo, legend;
        const char* oldRoomCaption;
    } cases[] = {
        {"", {}, true, true, false, false, false, false, "Old List Cost"},
        {"", {"89"}, true, false, true, false, false, false, "Old List Cost"},
        {"GIXU", {"89"}, false, false, true, false, false, false, "Old Average Cost"},
        {"TOXY", {}, false, false, true, false, false, false, "Old List Cost"},   // socialized at that site
        {"", {"103"}, true, true, false, true, false, true, "Old List Cost"},
        {"", {"104"}, true, true, false, false, true, true, "Old List Cost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.site), c.switches.join(QLatin1Char(','))).toStdString());
        modInventory::gstrClientName = QLatin1String(c.site);
        modInventory::isListCost = c.listCost;
        {
            // The previous case's switches have to go first: with 103 still stored, the 104 case
            // would show frmVA as well.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        for (const QString& s : c.switches) seedSwitch(s, 1);
        modInventory::gclsSwitches.Load(db());
        const auto w = shown();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Price Increase Verification"));
        EXPECT_EQ(w->OptionSave(), 3);
        EXPECT_EQ(w->frameDefault->isVisible(), c.defaults);
        EXPECT_EQ(w->frameSocialize->isVisible(), c.roomClass);
        EXPECT_EQ(w->frmVA->isVisible(), c.va);
        EXPECT_EQ(w->frmHMO->isVisible(), c.hmo);
        EXPECT_EQ(w->frmLegend->isVisible(), c.legend);
        // The caption does not follow isListCost alone: GIXU and TOXY both run with it false, yet
        // only GIXU reads "Old Average Cost".
        EXPECT_EQ(w->Label2[13]->text(), QLatin1String(c.oldRoomCaption));
        EXPECT_EQ(w->Label2[0]->text(), QStringLiteral("Old List Cost"));
        EXPECT_TRUE(w->txtPrice[6]->isReadOnly());
    }
}

TEST_F(PriceIncreaseTest, EachButtonAndTheCloseBoxAnswer)
{
    const struct {
        const char* how;
        int answer;
    } cases[] = {{"cmdUpdateAllLocation", 1}, {"cmdSave", 2}, {"cmdCancel", 3}, {"close", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const auto w = shown();
        // Set before closing to show that the code, like the answer, can still be read from a
        // closed window.
        w->setDrugCode(QStringLiteral("1002"));
        if (QLatin1String(c.how) == QLatin1String("close")) w->close();
        else w->findChild<QPushButton*>(QLatin1String(c.how))->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->isUnloaded());
        // Read after the window has closed.
        EXPECT_EQ(w->OptionSave(), c.answer);
        EXPECT_EQ(w->DrugCode(), QStringLiteral("1002"));
    }
    // The focus starts on "Update Locations"; Enter presses the button that has the focus.
    const auto w = shown();
    // hasFocus() is true only inside the active window, so the window is activated before the
    // focus is checked.
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(w->cmdUpdateAllLocation->hasFocus());
    EXPECT_EQ(w->cmdSave->text(), QStringLiteral("Don't Update Locations"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("What do you want to do?"));
    w->cmdSave->setFocus();
    // The focus was moved off the first button, so 2 rather than 1 proves that Enter follows the
    // focus.
    QTest::keyClick(w->cmdSave, Qt::Key_Return);
    EXPECT_EQ(w->OptionSave(), 2);
    EXPECT_TRUE(w->isUnloaded());
}

// Neither the price question nor the packing change has a cancel button: Esc leaves them open,
// their answers untouched, whichever control has the focus.
TEST_F(PriceIncreaseTest, EscDoesNothingInThePriceQuestionAndThePackingChange)
{
    const struct {
        const char* window;
        const char* control;
        const char* answer;   // the property the opener reads afterwards
        QVariant value;
    } cases[] = {
        {"frmPriceIncrease", "cmdUpdateAllLocation", "OptionSave", 3},
        {"frmPriceIncrease", "cmdCancel", "OptionSave", 3},
        {"frmChangePacking", "txtPacking", "isCanceled", false},
        {"frmChangePacking", "cmdCancel", "isCanceled", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.control);
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(c.window)));
        ASSERT_TRUE(w);
        ASSERT_TRUE(ui::Window::of(w.get())->load());
        w->show();
        testsupport::pressEsc(w->findChild<QWidget*>(QLatin1String(c.control)));
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(ui::Window::of(w.get())->isUnloaded());
        // For OptionSave the value proves little alone, since 3 is both the starting value and
        // Cancel's answer; the visible and not-unloaded checks above tell the two apart.
        EXPECT_EQ(w->property(c.answer), c.value);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

} // namespace
