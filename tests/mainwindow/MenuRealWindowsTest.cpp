// The menu commands with the real windows behind them: each opens its window as the command table
// says (modeless in the work area, or modal), and the window's load succeeds on an empty hospital.
#include "mainwindow/MenuFakes.h"
#include "startup/modInventory.h"

#include <QDialog>

using namespace modInventory;

namespace {

// Needs the table rights on, because the load disables the maintenance items of a user without
// them and choosing a disabled item opens nothing.
class MenuRealWindowsTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        seedHospital();
        loadHospitalInfo();
        // Goes through pointers so that the global flags themselves are set, not copies. It must
        // happen before openMain().
        for (bool* right : {&isLocationTable, &isSupplierTable, &isProdClassTable, &isTermsTable, &isUOMTable, &isSystemSettings, &isBuildMenus})
            *right = true;
    }
};

TEST_F(MenuRealWindowsTest, MaintenanceCommandsOpenTheirWindows)
{
    struct Row { const char* item; const char* window; bool modal; };
    // The last three rows share frmBuildFile, which opens modally; the other windows open
    // modeless, one for each item.
    const Row rows[] = {
        {"mnuLocation", "frmBuildLocation", false},         {"mnuSupplier", "frmBuildSupplier", false},
        {"mnuProductClass", "frmBuildClassification", false}, {"mnuTerms", "frmBuildTerms", false},
        {"mnuUOM", "frmBuildUnitOfMeasure", false},         {"mnuCategory", "frmBuildCategory", false},
        {"mnuSubClass", "frmBuildSubClass", false},         {"mnuGrpType", "frmGroupType", false},
        {"mnuLocationType", "frmBuildLocationType", false}, {"mnuBusinessType", "frmBuildBusinessType", false},
        {"mnuAntibioticClass", "frmBuildAntibioticClassification", false}, {"mnuDivision", "frmBuildDivision", false},
        {"mnuPrescription", "frmBuildPrescription", false}, {"mnuCardType", "frmCardType", false},
        {"mnuKit", "frmBuildKit", false},                   {"mnuSection", "frmBuildFile", true},
        {"mnuBuildProcurementMethods", "frmBuildFile", true}, {"mnuBuildSourceOfFundings", "frmBuildFile", true},
    };
    // frmBuildFile comes up three times here, which is harmless because the fixture keeps its copy
    // of the real factory.
    for (const Row& r : rows) useReal(QLatin1String(r.window));
    openMain();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        QString shownModal;
        // The handler writes to a local of this loop round by reference. That works because the
        // modal window opens and closes within choose() in the same round, and each modal row
        // installs its own handler.
        if (r.modal)
            ui.onModal(QLatin1String(r.window), [&](QDialog* d) {
                shownModal = d->windowTitle();
                return int(QDialog::Rejected);
            });
        // Drops what earlier rows recorded, so that a message or window of theirs is not taken for
        // this row's.
        ui.clear();
        choose(r.item);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        if (r.modal) {
            // A title can only have been stored if the handler ran, so this also proves that the
            // window was opened modally.
            EXPECT_FALSE(shownModal.isEmpty());
        } else {
            bool shown = false;
            for (QWidget* w : ui.modelessShown()) shown = shown || w->objectName() == QLatin1String(r.window);
            EXPECT_TRUE(shown);
        }
    }
}

TEST_F(MenuRealWindowsTest, PlanAndRequestOrderCommandsOpenTheirWindows)
{
    {
        const auto seed = seeding();
        // The plan and request order items are shown at site Q7TX only, so the client name is
        // changed in the table and then read again by loadHospitalInfo(), before the main window
        // loads.
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET ClientName = 'Q7TX'"));
    }
    loadHospitalInfo();
    PPMPAllocation = isRO = true;
    useReal(QStringLiteral("frmAPPHeader"));
    useReal(QStringLiteral("frmRequestOrderHeader"));
    openMain();
    QString shownModal;
    ui.onModal(QStringLiteral("frmRequestOrderHeader"), [&](QDialog* d) {
        shownModal = d->windowTitle();
        return int(QDialog::Rejected);
    });
    choose("mnuRequestOrders");
    EXPECT_EQ(shownModal, QStringLiteral("Request Order"));
    choose("mnuPPMPAllocation");
    choose("mnuPPMPAllocation");   // one register: brought forward
    // Counts instead of merely finding one, since a second register opened by the second choice
    // would otherwise go unnoticed.
    int shown = 0;
    for (QWidget* w : ui.modelessShown()) shown += w->objectName() == QLatin1String("frmAPPHeader") ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

} // namespace
