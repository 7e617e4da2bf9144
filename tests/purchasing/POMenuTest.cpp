// The main window's purchase-order rows with the real windows behind them: the register, the
// orders without movement, the requisition query, the summary and the one report dialog that the
// six report rows share, its report type and caption following the row chosen.
#include "mainwindow/frmInvMain.h"
#include "purchasing/frmPOHeader.h"
#include "login/clsCurrentUser.h"
#include "startup/RightsList.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

using namespace modInventory;

namespace {

// Each test starts with the hospital seeded, the listed rights granted and the main window open,
// and closes its windows before DbTest::TearDown runs. Rows are chosen by the name of their
// action, and the result is looked for among the windows that ui recorded as shown.
class POMenuTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        gobjCurrentUser->setPasswordDeptCode(QStringLiteral("4"));
        seedHospital();
        loadHospitalInfo();
// The list macros apply the macro they are given to each right, so a right added to a list is
// granted here with no change to the test.
#define GRANT(name, cond) name = true;
        INV_USER_RIGHTS(GRANT)
#undef GRANT
#define GRANT_REPORT(name) name = true;
        INV_REPORT_RIGHTS(GRANT_REPORT)
#undef GRANT_REPORT
        frmInvMain::showMain();
        ASSERT_NE(frmInvMain::instance(), nullptr);
    }
    void TearDown() override
    {
        if (frmInvMain* w = frmInvMain::instance()) {
            w->close();
            QApplication::processEvents();
        }
        // The recorded pointers may outlive their windows, so an address is looked up among the
        // live widgets before anything is called on it.
        for (QWidget* w : ui.modelessShown())
            if (QApplication::allWidgets().contains(w)) w->close();
        // A window that deletes itself on close only posts that deletion, and processEvents need
        // not deliver it; sending it here destroys the window while the fixture is still up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
    // A missing action ends only this helper, not the calling test, whose own checks still run.
    void choose(const char* name)
    {
        QAction* a = frmInvMain::instance()->menuAction(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // Null when no visible window has the name. The live-widget test stands first, as a destroyed
    // window must not be asked for its name.
    QWidget* shown(const char* name)
    {
        QWidget* found = nullptr;
        for (QWidget* w : ui.modelessShown())
            if (QApplication::allWidgets().contains(w) && w->objectName() == QLatin1String(name) && w->isVisible()) found = w;
        return found;
    }
    int shownCount(const char* name)
    {
        int n = 0;
        for (QWidget* w : ui.modelessShown())
            n += QApplication::allWidgets().contains(w) && w->objectName() == QLatin1String(name) && w->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(POMenuTest, EveryRowOpensItsWindow)
{
    struct Row { const char* item; const char* window; const char* caption; };
    const Row rows[] = {
        {"mnuPO", "frmPOHeader", "Purchase Order"},
        {"mnuPOMultipleDelete", "frmPOTrash", "PO List"},
        {"mnuPRQuery", "frmPRQuery", "PR Query"},
        {"mnuPOAll", "frmPOReport", "List of Purchase Order "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        ui.clear();
        choose(r.item);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        QWidget* w = shown(r.window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(r.caption));
    }
    // The register once, brought forward when chosen again.
    choose("mnuPO");
    EXPECT_EQ(shownCount("frmPOHeader"), 1);
    // The row was chosen twice, yet one log line is expected: bringing the window forward is not
    // logged as opening it.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Open Purchase Order '")), 1);

    QString modal;
    // The handler must be set before the row is chosen, because the modal dialog runs inside
    // choose.
    ui.onModal(QStringLiteral("frmSumofPoandPr"), [&](QDialog* d) {
        modal = d->windowTitle();
        return int(QDialog::Rejected);
    });
    choose("mnuPOandPR");
    EXPECT_EQ(modal, QStringLiteral("Summary of PO and PR"));
}

TEST_F(POMenuTest, TheReportRowsShareOneDialogWithTheirOwnTypeAndTheLogbooksCaption)
{
    struct Step { const char* item; const char* type; const char* caption; };
    // The order of the steps matters, as nothing closes the dialog between them: the caption
    // changes at mnuRTP and then holds, while the type changes at each step.
    const Step steps[] = {
        {"mnuPOAll", "1", "List of Purchase Order "},
        {"mnuPOCancelled", "2", "List of Purchase Order "},
        {"mnuRTP", "6", "Requisition to Purchase Logbook"},
        // The logbook's caption stays while the dialog is open.
        {"mnuPOCompleted", "3", "Requisition to Purchase Logbook"},
        {"mnuPOUnprocessed", "4", "Requisition to Purchase Logbook"},
        {"mnuPOwithBackOrder", "5", "Requisition to Purchase Logbook"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        choose(s.item);
        EXPECT_EQ(shownCount("frmPOReport"), 1);
        QWidget* w = shown("frmPOReport");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->property("ReportType").toString(), QLatin1String(s.type));
        EXPECT_EQ(w->windowTitle(), QLatin1String(s.caption));
    }
}

} // namespace
