// The main window's selling-price rows open the real windows with the values they hand over.
#include "PricingFixture.h"
#include "login/clsCurrentUser.h"
#include "mainwindow/frmInvMain.h"
#include "startup/RightsList.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

using namespace pricingtest;
using namespace modInventory;

namespace {

// Runs its tests against the real main window, which SetUp shows after the settings and rights are
// in place and TearDown closes again. A test picks a menu row through choose() and then asks the
// fixture's ui object which windows came up.
class PricingMenuTest : public PricingTest {
protected:
    void SetUp() override
    {
        PricingTest::SetUp();
        gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        gstrDefaultLocation = QStringLiteral("1");
        loadHospitalInfo();
        gstrInventoryTypes = QStringLiteral("A");
// INV_USER_RIGHTS hands the macro a right's name and its condition; dropping the condition turns
// the right on whoever the user is.
#define GRANT(name, cond) name = true;
        INV_USER_RIGHTS(GRANT)
#undef GRANT
        frmInvMain::showMain();
        ASSERT_NE(frmInvMain::instance(), nullptr);
    }
    void TearDown() override
    {
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        // The list can still hold pointers to windows that are already destroyed, so a pointer is
        // looked up among the living widgets before it is used.
        for (QWidget* w : ui.modelessShown())
            if (QApplication::allWidgets().contains(w)) w->close();
        // Runs pending deleteLater() calls now, so that no window outlives the fixture state torn
        // down next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PricingTest::TearDown();
    }
    // ASSERT_NE leaves this helper alone, not the calling test, which goes on to its own checks.
    void choose(const char* name)
    {
        QAction* a = frmInvMain::instance()->menuAction(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
};

TEST_F(PricingMenuTest, EachRowOpensItsWindow)
{
    struct Row { const char* item; const char* window; const char* caption; };
    const Row modal[] = {
        {"mnuEditRoomRates", "frmSocializeRoomRates", "Build File (Room Rates)"},
        {"mnuPriceTableCSR", "frmSocializePriceRange", "Price Table - CSR"},
        {"mnuDiscountedItems", "frmCardDiscountedItems", "ADD/EDIT Discounted Items"},
    };
    for (const Row& r : modal) {
        SCOPED_TRACE(r.item);
        QString caption;
        // Registered before the row is chosen, because a modal window holds up trigger() until it
        // is answered. If the window never opens, caption stays empty and the comparison below
        // fails.
        ui.onModal(QLatin1String(r.window), [&](QDialog* d) {
            caption = d->windowTitle();
            return int(QDialog::Rejected);
        });
        choose(r.item);
        EXPECT_EQ(caption, QLatin1String(r.caption));
    }
    const Row modeless[] = {
        {"mnuUpdateSellingPriceIn", "frmUpdateSellingPrice", "Update Selling Price - In Patient"},
        {"mnuUpdateSellingPriceOut", "frmUpdateSellingPrice", "Update Selling Price - Out Patient"},
        {"mnuUpdateHMOSellingPriceIn", "frmUpdateHMOSellingPrice", "Update HMO Selling Price - In Patient"},
        {"mnuUpdateHMOSellingPriceOut", "frmUpdateHMOSellingPrice", "Update HMO Selling Price - Out Patient"},
    };
    for (const Row& r : modeless) {
        SCOPED_TRACE(r.item);
        choose(r.item);
        QStringList captions;
        // The In and Out rows share an object name and earlier windows are not closed between
        // rows, so the wanted caption is searched for among several.
        for (QWidget* w : ui.modelessShown())
            if (QApplication::allWidgets().contains(w) && w->objectName() == QLatin1String(r.window)) captions << w->windowTitle();
        EXPECT_TRUE(captions.contains(QLatin1String(r.caption))) << captions.join(QStringLiteral(", ")).toStdString();
    }
}

// Without a right to update prices the price tables and the HMO updates stay closed (with the
// rights, the test above opens them).
TEST_F(PricingMenuTest, ThePriceTableNeedsARightToUpdatePrices)
{
    isUpdateIPP = isUpdateOPP = false;
    // The window was built with the rights granted, so the menu has to read the changed flags
    // again.
    frmInvMain::instance()->GetMenuRights();
    for (const char* item : {"mnuPriceTable", "mnuUpdateHMOSellingPriceIn", "mnuUpdateHMOSellingPriceOut"})
        EXPECT_FALSE(frmInvMain::instance()->menuAction(QLatin1String(item))->isEnabled()) << item;
}

} // namespace
