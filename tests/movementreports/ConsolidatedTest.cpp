// The summaries of sales: template and values by site, option and choice of locations, the
// figures (charges and cash sales less their credit memos) read back from the PDF, and the
// window's refusals.
#include "MovementFixture.h"

#include "login/clsCurrentUser.h"
#include "reports/movement/frmConsolidated.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QTest>

using namespace movementtest;
using namespace modInventory;

namespace {

// Drives frmConsolidated over a small set of sales whose sums can be worked out by hand. SetUp
// adds seven sales to the base fixture's data, and open() builds a window for one report option
// with May 2024 as its period. The tests set gstrClientName before open(), click cmdOptions_0 and
// then look at what the click left behind: the shared gobjReport, the viewers and the messages
// recorded by ui. As that state outlives a window, the looped cases reset it before they start and
// close their viewers when they have printed.
class ConsolidatedTest : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        // PH and CS add to the sums, PC and CC are taken off. For location 2 in May that gives 3 +
        // 2 = 5 sold, 1 + 0.5 = 1.5 credited and 3.5 net, worth 15 + 10 - 5 - 2.5 = 17.50. The
        // expected figures below rest on these rows, so a changed amount must be carried through
        // to the patterns.
        sale("2", "100", "PH", 3, 15.0, QDateTime(QDate(2024, 5, 12), QTime(9, 0)));
        sale("2", "100", "CS", 2, 10.0, QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
        sale("2", "100", "PC", 1, 5.0, QDateTime(QDate(2024, 5, 14), QTime(9, 0)));
        sale("2", "100", "CC", 0.5, 2.5, QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
        // One day past the period: if the end date let it in, the pharmacy's total would be 22.50
        // instead of 17.50.
        sale("2", "100", "PH", 1, 5.0, QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        sale("1", "100", "PH", 4, 20.0, QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        // Late on the last day of the period, so its 5.00 is counted only when the end date covers
        // the whole day and not just its midnight.
        sale("9", "100", "CS", 1, 5.0, QDateTime(QDate(2024, 5, 31), QTime(23, 30)));
    }
    // Sets every row, not just the named ones, so a row selected earlier is deselected unless it
    // is named again. A name that is not in the list is passed over silently.
    static void select(QListWidget* list, const QStringList& names)
    {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(names.contains(list->item(i)->text()));
    }
    // The option has to be set before load(), and the site before this call, because the caption
    // and the visible controls are checked as soon as it returns. A failed load is recorded with
    // EXPECT, since an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<frmConsolidated> open(int option)
    {
        auto w = std::make_unique<frmConsolidated>();
        w->ReportOption = option;
        EXPECT_TRUE(w->load());
        w->dpStart->setDate(QDate(2024, 5, 1));
        w->dpEnd->setDate(QDate(2024, 5, 31));
        return w;
    }
};

// One table covers the choice of template by site, option and "all locations". The order of the
// parameters is part of the check, as it differs from template to template.
TEST_F(ConsolidatedTest, EachSiteAndOptionPrintsItsTemplate)
{
    const QDate first(2024, 5, 1), last(2024, 5, 31);
    const QString user = gobjCurrentUser->Employeename();
    struct Case {
        const char* name;
        QString site;
        int option;
        bool all;
        QStringList chosen;
        // Used at GOVRT alone: 0 clicks the in-patient button, 1 the out-patient button and 2 the
        // one for both.
        int patientType;
        QString caption, file;
        QVariantList parameters;
        // Kept apart from caption because option 1 titles its window "Summary of Issuance" but its
        // viewer "Summary of Issuances".
        QString viewerCaption;
        bool groupTree;
        // Regular expressions, hence the escaped brackets and points; \s+ bridges whatever spacing
        // the PDF text has between columns.
        QStringList present;
    };
    // The first case names PHARMACY first but expects "*9*,*2*", so IDs and names follow the
    // list's rows, not the order asked for. Its total is 17.50 + 5.00 = 22.50, and all locations
    // add the warehouse's 20.00 to make 42.50. In-patients take PH less PC, 3 - 1 = 2 for 10.00;
    // out-patients take CS less CC, 2 - 0.5 = 1.5 for 7.50; both together give 17.50 again.
    const Case cases[] = {
        {"two locations", {}, 2, false, {QStringLiteral("PHARMACY"), QStringLiteral("EMERGENCY ROOM")}, 0, QStringLiteral("Summary of Sales"),
         QStringLiteral("SummaryOfSales_Consolidated.rpt"),
         {first, last, QStringLiteral("*9*,*2*"), QStringLiteral("EMERGENCY ROOM , PHARMACY"), user, QStringLiteral("St. Test Hospital")},
         QStringLiteral("Summary of Sales"), false,
         {QStringLiteral("PHARMACY\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+5\\s+1\\.5\\s+3\\.5\\s+17\\.50"),
          QStringLiteral("Total PHARMACY \\(1 items\\)\\s+17\\.50"), QStringLiteral("Grand total \\(2 items\\)\\s+22\\.50")}},
        {"every location, the list ignored", {}, 2, true, {QStringLiteral("PHARMACY")}, 0, QStringLiteral("Summary of Sales"),
         QStringLiteral("SummaryOfSales_ConsolidatedAllLocations.rpt"), {first, last, user, QStringLiteral("St. Test Hospital")},
         QStringLiteral("Summary of Sales"), false,
         {QStringLiteral("Total MAIN WAREHOUSE \\(1 items\\)\\s+20\\.00"), QStringLiteral("Grand total \\(3 items\\)\\s+42\\.50")}},
        {"KWZT's summary report", QStringLiteral("KWZT"), 1, false, {QStringLiteral("PHARMACY")}, 0, QStringLiteral("Summary of Issuance"),
         QStringLiteral("rptSummaryReportofSales.rpt"),
         {QStringLiteral("*2*"), QStringLiteral("PHARMACY"), first, last, QStringLiteral("St. Test Hospital"), QStringLiteral("1 Test Street")},
         QStringLiteral("Summary of Issuances"), true, {QStringLiteral("SUMMARY REPORT OF SALES"), QStringLiteral("Grand total \\(1 items\\)\\s+17\\.50")}},
        {"GOVRT in-patient", QStringLiteral("GOVRT"), 2, false, {QStringLiteral("PHARMACY")}, 0, QStringLiteral("Summary of Sales"),
         QStringLiteral("SummaryOfSales_Inpatient.rpt"), {QStringLiteral("2"), first, last, QStringLiteral("PHARMACY")},
         QStringLiteral("Summary of Sales"), false, {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+3\\s+1\\s+2\\s+10\\.00")}},
        {"GOVRT out-patient", QStringLiteral("GOVRT"), 2, false, {QStringLiteral("PHARMACY")}, 1, QStringLiteral("Summary of Sales"),
         QStringLiteral("SummaryOfSales_OutPatient.rpt"), {QStringLiteral("2"), first, last, QStringLiteral("PHARMACY")},
         QStringLiteral("Summary of Sales"), false, {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+2\\s+0\\.5\\s+1\\.5\\s+7\\.50")}},
        {"GOVRT both, option 1", QStringLiteral("GOVRT"), 1, false, {QStringLiteral("PHARMACY")}, 2, QStringLiteral("Summary of Issuance"),
         QStringLiteral("SummaryOfSales.rpt"), {QStringLiteral("2"), first, last, QStringLiteral("PHARMACY")},
         QStringLiteral("Summary of Issuances"), true, {QStringLiteral("Grand total \\(1 items\\)\\s+17\\.50")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        gstrClientName = c.site;
        auto w = open(c.option);
        EXPECT_EQ(w->windowTitle(), c.caption);
        const bool govrt = c.site == QLatin1String("GOVRT");
        // The window is not shown here, so isVisible() would be false for all its controls;
        // isVisibleTo() tells whether a control would appear along with the window.
        EXPECT_EQ(w->frameINOUT->isVisibleTo(w.get()), govrt);
        EXPECT_EQ(w->lstLocation2->isVisibleTo(w.get()), govrt);
        EXPECT_EQ(w->chkAllLocations->isVisibleTo(w.get()), !govrt);
        if (govrt) {
            EXPECT_TRUE(w->optPatientType_0->isChecked());
            // Read before select() changes it, as this is the row load() leaves chosen.
            EXPECT_EQ(w->lstLocation2->selectedItems().value(0)->text(), QStringLiteral("EMERGENCY ROOM")) << "the first row";
            select(w->lstLocation2, c.chosen);
            (c.patientType == 0 ? w->optPatientType_0 : c.patientType == 1 ? w->optPatientType_1 : w->optPatientType_2)->click();
        } else {
            select(w->lstLocation, c.chosen);
            if (c.all) {
                w->chkAllLocations->click();
                EXPECT_FALSE(w->lstLocation->isEnabled());
            }
        }
        // Drops anything recorded while the window was being set up, so the check for no messages
        // speaks of the click alone.
        ui.clear();
        w->cmdOptions_0->click();
        // Stops the whole test, not just this case, because the lines below would use a null
        // report. The recorded messages are printed as the likeliest explanation.
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(parameters(), c.parameters);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.viewerCaption);
        EXPECT_EQ(viewer()->ShowGroupTree(), c.groupTree);
        const QString text = reportText();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
    testsupport::expectStockConsistent(db());
}

// Each case either expects an exact refusal or, with an empty message, a print that goes through.
// An empty result is no reason to refuse.
TEST_F(ConsolidatedTest, RefusalsAndTheFutureAccepted)
{
    struct Case { const char* name; QString site; int option; bool choose; QDate first, last; QString message; };
    // Taken from the clock so that the last case stays in the future whenever the test is run.
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {"the summary report elsewhere", {}, 1, true, QDate(2024, 5, 1), QDate(2024, 5, 31),
         QStringLiteral("Summary Report of Sales is not available at this site.")},
        // Nothing chosen and an inverted period are sent as they stand: the report is empty.
        {"no location is printed", {}, 2, false, QDate(2024, 5, 1), QDate(2024, 5, 31), QString()},
        {"start after end is printed", {}, 2, true, QDate(2024, 6, 1), QDate(2024, 5, 31), QString()},
        {"a future period is printed", {}, 2, true, today, today.addDays(10), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        gstrClientName = c.site;
        auto w = open(c.option);
        if (c.choose) select(w->lstLocation, {QStringLiteral("PHARMACY")});
        w->dpStart->setDate(c.first);
        w->dpEnd->setDate(c.last);
        ui.clear();
        w->cmdOptions_0->click();
        if (c.message.isEmpty()) {
            ASSERT_TRUE(gobjReport);
            // The future case is left out of the row check, since it is there to prove that the
            // dates are accepted, not what they find.
            if (c.first > c.last || !c.choose) { EXPECT_TRUE(gobjReport->rows().isEmpty()); }
            EXPECT_TRUE(w->isUnloaded());
            closeViewers();
            continue;
        }
        // Comparing the full list also proves that the refusal is said once and that no other
        // message comes with it.
        EXPECT_EQ(ui.texts(), QStringList{c.message});
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(w->isUnloaded());
        EXPECT_TRUE(viewers().isEmpty());
        // A refusal leaves the window open with the date as it was entered, so the user can
        // correct the choice and try again.
        EXPECT_EQ(w->dpStart->date(), c.first);
    }
    // An option no menu gives: the window closes, printing nothing and saying nothing.
    {
        resetReportState();
        gstrClientName.clear();
        auto w = open(3);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Consolidate"));
        select(w->lstLocation, {QStringLiteral("PHARMACY")});
        ui.clear();
        w->cmdOptions_0->click();
        EXPECT_TRUE(w->isUnloaded());
        EXPECT_FALSE(gobjReport);
        EXPECT_TRUE(viewers().isEmpty());
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    // At GOVRT a list left without a chosen row sends an empty ID and name: an empty report.
    {
        resetReportState();
        gstrClientName = QStringLiteral("GOVRT");
        auto w = open(2);
        w->lstLocation2->clearSelection();
        ui.clear();
        w->cmdOptions_0->click();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(gobjReport);
        EXPECT_EQ(reportFile(), QStringLiteral("SummaryOfSales_Inpatient.rpt"));
        // An empty and a null QString compare equal, so either would pass here.
        EXPECT_EQ(parameters().value(0).toString(), QString());
        EXPECT_EQ(parameters().value(3).toString(), QString());
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        ASSERT_TRUE(viewer());
        closeViewers();
    }
    // At GOVRT without any stock room there is nothing to print.
    {
        // The guard lives only to the end of this block, so it is gone before the window opens and
        // reads the locations.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET Status = 'I'"));
    }
    gstrClientName = QStringLiteral("GOVRT");
    auto w = open(2);
    EXPECT_EQ(w->lstLocation2->count(), 0);
    EXPECT_FALSE(w->cmdOptions_0->isEnabled());
}

// The window gives Enter no meaning but on its buttons: with a location chosen, Enter in the
// location list, on "All Locations" or in a date box prints nothing.
TEST_F(ConsolidatedTest, EnterInItsBoxesPrintsNothing)
{
    auto w = open(0);
    // Focus and key events need a visible, active window; without this and the next line
    // setFocus() might not take hold and the test could pass without trying anything.
    w->show();
    QApplication::setActiveWindow(w.get());
    select(w->lstLocation, {QStringLiteral("PHARMACY")});
    ui.clear();
    // The type is spelled out because the three pointers are of different widget classes, from
    // which no common type would be deduced.
    for (QWidget* at : std::initializer_list<QWidget*>{w->lstLocation, w->chkAllLocations, w->dpStart}) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        // Lets anything the key press has queued run first, so that a delayed print would be seen
        // by the checks.
        QApplication::processEvents();
        EXPECT_TRUE(viewers().isEmpty()) << at->objectName().toStdString();
        EXPECT_FALSE(w->isUnloaded());
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
