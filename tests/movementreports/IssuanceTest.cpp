// The issuance summaries and their sibling reports: each variant's template, parameters,
// sub-report parameters, caption and export question, the figures read back from the PDF, and
// the window's refusals.
#include "MovementFixture.h"

#include "reports/movement/frmIssuance.h"

using namespace movementtest;
using namespace modInventory;

namespace {

// Checks frmIssuance, where ReportOption picks one of several reports that share the same period,
// location and scope controls. A test sets the option before load(), fills in the controls, queues
// an answer for the export question where a print is expected, and clicks cmdOK. What comes out is
// read from the shared gobjReport, from the viewers and from the messages in ui. Expired stock
// takes one step more: it goes through the work table tbInvRptIssuance, which is filled before the
// report is printed.
class IssuanceTest : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        seedDeliveries();
    }
};

// Variants differ in which end date they send. The plain detailed report, the emergency purchases
// and the count sheet get May 31 itself, while the expired, by item, by classification and one
// target reports get June 1.
TEST_F(IssuanceTest, EachVariantPrintsItsTemplateWithItsValues)
{
    const QString house = QStringLiteral("MAIN WAREHOUSE");
    const QString period = QStringLiteral("05/01/2024 to 05/31/2024");
    const QDate first(2024, 5, 1), last(2024, 5, 31), dayAfter(2024, 6, 1);
    struct Case {
        const char* name;
        int option;
        const char* scope;   // the option button clicked: "Y", "N" or "A"
        bool expired;
        QString target;
        QString caption, file;
        QVariantList parameters;
        // Empty for a template without a sub-report, in which case subParameters is not looked at.
        QString subreport;
        QVariantList subParameters;
        // Rows of the main report's data, not printed lines: the by item report has 3 rows, the
        // one by classification 2 for the same issues.
        int rows;
        QStringList present, absent;
    };
    // May has three issues from the warehouse: amoxicillin for 20.00 as retail, amoxicillin for 5
    // x 2.00 = 10.00 and gauze for 2 x 3.00 = 6.00 as consumption. So "Y" gives 20.00, "N" 16.00
    // and "A" 36.00. The pharmacy took 20.00 + 6.00 = 26.00 on two lines and the operating room
    // the other 10.00. The emergency purchases and the count sheet have a scope clicked too, but
    // it does not appear among their parameters.
    const Case cases[] = {
        {"detailed, all lines, the end day itself", 1, "A", false, {}, QStringLiteral("Summary of Issuances"),
         QStringLiteral("SummaryOfIssuancesDetailed.rpt"), {QStringLiteral("1"), first, last, QStringLiteral("A"), house, period},
         QStringLiteral("SUMMARY"), {QStringLiteral("1"), first, last, QStringLiteral("A")}, 3,
         {QStringLiteral("SUMMARY OF ISSUANCES"), QStringLiteral("For the period 05/01/2024 to 05/31/2024"),
          QStringLiteral("Issued to OPERATING ROOM"),
          QStringLiteral("05/31/2024\\s+\\S+\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+Consumption\\s+5\\.00\\s+2\\.00\\s+10\\.00"),
          QStringLiteral("Grand total \\(3 lines\\)\\s+36\\.00"), QStringLiteral("SUMMARY BY TARGET LOCATION"),
          QStringLiteral("PHARMACY\\s+2\\s+26\\.00")},
         {QStringLiteral("06/01/2024")}},
        {"detailed, retail lines", 1, "Y", false, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("SummaryOfIssuancesDetailed.rpt"),
         {QStringLiteral("1"), first, last, QStringLiteral("Y"), house, period}, QStringLiteral("SUMMARY"),
         {QStringLiteral("1"), first, last, QStringLiteral("Y")}, 1, {QStringLiteral("Grand total \\(1 lines\\)\\s+20\\.00")},
         {QStringLiteral("GAUZE PAD")}},
        {"detailed, consumption lines", 1, "N", false, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("SummaryOfIssuancesDetailed.rpt"),
         {QStringLiteral("1"), first, last, QStringLiteral("N"), house, period}, QStringLiteral("SUMMARY"),
         {QStringLiteral("1"), first, last, QStringLiteral("N")}, 2, {QStringLiteral("Grand total \\(2 lines\\)\\s+16\\.00")}, {}},
        {"expired stock, through the work table", 1, "A", true, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("rptIssuance_Expired.rpt"),
         {QStringLiteral("1"), first, dayAfter, QStringLiteral("A"), house, period}, QStringLiteral("IssuanceSummary"),
         {QStringLiteral("1"), first, dayAfter, QStringLiteral("A")}, 1,
         {QStringLiteral("EXPIRED/DEFECTIVE/PX STOCKS"), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+05/20/2024\\s+5\\.00\\s+2\\.00\\s+10\\.00"),
          QStringLiteral("OPERATING ROOM\\s+1\\s+10\\.00")},
         {QStringLiteral("GAUZE PAD")}},
        {"emergency purchases", 4, "Y", false, {}, QStringLiteral("Purchase Subsidiary Ledger (Emergency Purchase)"),
         QStringLiteral("rptSubsidiaryLedger_Supplier_EP.rpt"), {first, last, QStringLiteral("1")}, QStringLiteral("InvoiceSummary"),
         {first, last, QStringLiteral("1")}, 1,
         {QStringLiteral("BETA MEDICAL"), QStringLiteral("RR-0001\\s+INV-77\\s+101\\s+PARACETAMOL\\s+500MG TABLET\\s+4\\.00\\s+12\\.50\\s+50\\.00"),
          QStringLiteral("SUMMARY BY INVOICE"), QStringLiteral("BETA MEDICAL\\s+INV-77\\s+05/08/2024\\s+50\\.00")},
         {QStringLiteral("INV-78")}},
        {"by item, the day after the end", 5, "A", false, {}, QStringLiteral("Summary of Issuances By Item"),
         QStringLiteral("SummaryOfIssuancesByItem.rpt"), {QStringLiteral("1"), first, dayAfter, QStringLiteral("A"), house, period},
         QStringLiteral("SUMMARY"), {QStringLiteral("1"), first, dayAfter, QStringLiteral("A")}, 3,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE"), QStringLiteral("OPERATING ROOM\\s+5\\.00\\s+10\\.00"),
          QStringLiteral("Total AMOXICILLIN\\s+15\\.00\\s+30\\.00"), QStringLiteral("Grand total\\s+36\\.00")},
         {}},
        {"count sheet, dates as dates", 6, "N", false, {}, QStringLiteral("Report Physical Count"), QStringLiteral("rptPhysicalCountOldFormat.rpt"),
         {QStringLiteral("1"), first, last}, {}, {}, 3,
         {QStringLiteral("PHYSICAL COUNT"), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+64\\.00"), QStringLiteral("Total \\(3 items\\)")}, {}},
        {"by classification", 7, "A", false, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("SummaryOfIssuancesClassification.rpt"),
         {QStringLiteral("1"), first, dayAfter, QStringLiteral("A"), house, period}, QStringLiteral("SUMMARY"),
         {QStringLiteral("1"), first, dayAfter, QStringLiteral("A")}, 2,
         {QStringLiteral("MEDICINES"), QStringLiteral("200\\s+GAUZE PAD\\s+4X4 STERILE\\s+2\\.00\\s+6\\.00"),
          QStringLiteral("SUMMARY BY CLASSIFICATION"), QStringLiteral("SUPPLIES\\s+1\\s+6\\.00"), QStringLiteral("Grand total \\(2 items\\)\\s+36\\.00")},
         {}},
        {"to one target", 8, "A", false, QStringLiteral("OPERATING ROOM"), QStringLiteral("Summary of Issuances"),
         QStringLiteral("SummaryOfIssuancesByItem_targetloc.rpt"),
         {QStringLiteral("1"), first, dayAfter, QStringLiteral("A"), house, period, QStringLiteral("4")}, QStringLiteral("SUMMARY"),
         {QStringLiteral("1"), first, dayAfter, QStringLiteral("A"), QStringLiteral("4")}, 1,
         {QStringLiteral("MAIN WAREHOUSE to OPERATING ROOM"), QStringLiteral("Grand total \\(1 items\\)\\s+10\\.00")}, {QStringLiteral("GAUZE PAD")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        // The number of work table rows is checked in every case, so rows left by the expired
        // stock case would make the later cases fail.
        ClearReportWorkTables();
        frmIssuance w;
        w.ReportOption = c.option;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_EQ(w.windowTitle(), c.caption);
        // Checked before the period is set, as the start opens on today's date.
        EXPECT_EQ(w.dtpPeriod_0->date(), QDate::currentDate());
        w.Frame1->show();
        // Just the one target case shows this list and chooses from it; the others leave the
        // target alone.
        if (!c.target.isEmpty()) {
            w.cboTargetLocation->show();
            choose(w.cboTargetLocation, c.target);
        }
        w.dtpPeriod_0->setDate(first);
        w.dtpPeriod_1->setDate(last);
        (QLatin1String(c.scope) == QLatin1String("Y") ? w.optRetail : QLatin1String(c.scope) == QLatin1String("N") ? w.optConsumption : w.optAll)->click();
        if (c.expired) w.chkExpired->click();
        ui.clear();
        ui.answer(ui::Answer::No);   // "Do you wish to export the report?"
        w.cmdOK->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_EQ(reportFile(), c.file);
        QVariantList expected = c.parameters;
        EXPECT_EQ(parameters(), expected);
        if (!c.subreport.isEmpty()) {
            EXPECT_EQ(subParameters(c.subreport), c.subParameters);
        }
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        // Five rows are filled in but the report prints one, so the narrowing to expired stock
        // happens after the fill.
        EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptIssuance")), c.expired ? 5 : 0) << "the five withdrawal rows of May on the card, only when the expired stock is asked";
        // The first message has to be the question itself, so nothing was said before it. With No
        // as the answer the viewer still opens.
        EXPECT_EQ(ui.messages().first().text, QStringLiteral("Do you wish to export the report?"));
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.caption);
        EXPECT_TRUE(viewer()->ShowGroupTree());
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("St. Test Hospital")));
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        // These patterns prove the filters: a line of June 1, an item outside the scope or another
        // invoice must not slip in.
        for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString();
        closeViewers();
    }
    testsupport::expectStockConsistent(db());
}

// The start date decides what is listed. Amoxicillin last went out on June 1, so it counts as not
// moving from June 2 but not from June 1.
TEST_F(IssuanceTest, NonMovingItemsAreThoseWithNoOutMovementSinceTheStart)
{
    frmIssuance w;
    w.ReportOption = 9;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Summary of Issuances"));
    w.dtpPeriod_0->setDate(QDate(2024, 6, 2));
    w.dtpPeriod_1->setDate(QDate(2024, 6, 30));
    ui.answer(ui::Answer::No);
    w.cmdOK->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(reportFile(), QStringLiteral("Report_NonMovingInventoryItem.rpt"));
    // The end date is not among the parameters, although an inverted period is refused for this
    // option as well. The location was not touched, so the window itself starts with the
    // warehouse.
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("1"), QDate(2024, 6, 2), QStringLiteral("1 Test Street"), QStringLiteral("MAIN WAREHOUSE")}));
    const QString text = reportText();
    EXPECT_TRUE(has(text, QStringLiteral("No movement out since 06/02/2024"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+06/01/2024\\s+64\\.00\\s+2\\.00\\s+128\\.00"))) << text.toStdString();
    // A negative balance is printed in brackets: -7 x 3.00 = -21.00. It lowers the grand total,
    // 128.00 - 21.00 = 107.00.
    EXPECT_TRUE(has(text, QStringLiteral("200\\s+GAUZE PAD\\s+4X4 STERILE\\s+05/20/2024\\s+\\(7\\.00\\)\\s+3\\.00\\s+\\(21\\.00\\)"))) << text.toStdString();
    EXPECT_TRUE(has(text, QStringLiteral("Grand total \\(2 items\\)\\s+107\\.00"))) << text.toStdString();
    // From the first of June the amoxicillin has moved.
    resetReportState();
    // A new window is needed because the first one is finished with after its print; the one row
    // that remains is the gauze, last moved on May 20.
    frmIssuance again;
    again.ReportOption = 9;
    ASSERT_TRUE(again.load());
    again.dtpPeriod_0->setDate(QDate(2024, 6, 1));
    ui.answer(ui::Answer::No);
    again.cmdOK->click();
    EXPECT_EQ(gobjReport->rows().size(), 1);
}

TEST_F(IssuanceTest, ExportAnsweredYesWritesTheWorkbookNamedAfterTheTemplate)
{
    frmIssuance w;
    w.ReportOption = 4;
    ASSERT_TRUE(w.load());
    w.dtpPeriod_0->setDate(QDate(2024, 5, 1));
    // The answer has to be queued before the click, since the question is asked while cmdOK is
    // being handled.
    ui.answer(ui::Answer::Yes);
    w.cmdOK->click();
    const QFileInfo file(w.exportedFile());
    EXPECT_TRUE(file.exists());
    // Both sides are made absolute, so a different spelling of the same folder does not fail the
    // test.
    EXPECT_EQ(file.absolutePath(), QFileInfo(MyDocumentsFolder()).absoluteFilePath());
    // The name is checked up to the point after the template's name, which leaves the extension
    // open.
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("rptSubsidiaryLedger_Supplier_EP."))) << file.fileName().toStdString();
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Report was successfully exported to ")));
    // The export flag is global; if it stayed set it would carry over into the next report
    // printed.
    EXPECT_FALSE(gblnExportReport);
}

// No answer is queued here, because the period is checked before the export question is reached.
TEST_F(IssuanceTest, RefusalsKeepTheWindowOpenWithItsInputs)
{
    struct Case { const char* name; int option; QDate first, last; QString target; QString message; };
    const QDate today = QDate::currentDate();
    // The two inverted periods miss by a single day, and the third runs just one day past today,
    // so the limits themselves are tested. Using today keeps that case valid on whatever day the
    // test runs.
    const Case cases[] = {
        {"start after end", 1, QDate(2024, 6, 2), QDate(2024, 6, 1), {}, QStringLiteral("Invalid Report Period...")},
        {"end after today", 5, today, today.addDays(1), {}, QStringLiteral("Invalid Report Period...")},
        {"non-moving items check the whole period", 9, QDate(2024, 6, 2), QDate(2024, 6, 1), {}, QStringLiteral("Invalid Report Period...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        frmIssuance w;
        w.ReportOption = c.option;
        ASSERT_TRUE(w.load());
        w.dtpPeriod_0->setDate(c.first);
        w.dtpPeriod_1->setDate(c.last);
        ui.clear();
        w.cmdOK->click();
        // An exact list, so a refusal followed by the export question would fail too.
        EXPECT_EQ(ui.texts(), QStringList{c.message});
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(w.isUnloaded());
        EXPECT_EQ(w.dtpPeriod_0->date(), c.first);
        EXPECT_TRUE(viewers().isEmpty());
    }
}

// A target never chosen goes to the report as "0".
TEST_F(IssuanceTest, ATargetNeverChosenIsSentAsZero)
{
    // The target list is neither shown nor entered, so the check made on leaving it does not run
    // and the print goes through.
    frmIssuance w;
    w.ReportOption = 8;
    ASSERT_TRUE(w.load());
    w.dtpPeriod_0->setDate(QDate(2024, 5, 1));
    w.dtpPeriod_1->setDate(QDate(2024, 5, 31));
    ui.clear();
    ui.answer(ui::Answer::No);
    w.cmdOK->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_EQ(parameters().last(), QVariant(QStringLiteral("0")));
    for (QWidget* v : viewers()) delete v;
}

// The target is judged when its list is left, so the test types a name and then looks at the
// message, the focus and the Tag, without clicking cmdOK.
TEST_F(IssuanceTest, TheTargetCannotBeTheSource)
{
    frmIssuance w;
    w.ReportOption = 8;
    ASSERT_TRUE(w.load());
    // Shown before activation because a hidden widget cannot take the focus, on which this check
    // depends.
    w.cboTargetLocation->show();
    w.Label1_3->show();
    activate(&w);
    EXPECT_EQ(w.cboTargetLocation->Tag(), QString()) << "nothing preselected";
    type(w.cboTargetLocation, QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Target Location..."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    // The refusal brings the focus back to the list, so the user cannot move on with the source as
    // target.
    EXPECT_EQ(QApplication::focusWidget(), w.cboTargetLocation);
    ui.clear();
    // Another location, not a stock room and outside the access check, is taken.
    type(w.cboTargetLocation, QStringLiteral("EMERGENCY ROOM"));
    EXPECT_TRUE(ui.messages().isEmpty());
    // Tag holds the ID of the location taken, here 9, and this is the value a print sends for the
    // target.
    EXPECT_EQ(w.cboTargetLocation->Tag(), QStringLiteral("9"));
    EXPECT_NE(QApplication::focusWidget(), w.cboTargetLocation);
}

// The target is checked against the source only when its own list is left: a source changed to the
// target afterwards prints as chosen.
TEST_F(IssuanceTest, OKDoesNotCheckTheTargetAgain)
{
    frmIssuance w;
    w.ReportOption = 8;
    ASSERT_TRUE(w.load());
    w.cboTargetLocation->show();
    w.Label1_3->show();
    activate(&w);
    w.dtpPeriod_0->setDate(QDate(2024, 5, 1));
    w.dtpPeriod_1->setDate(QDate(2024, 5, 31));
    // The order matters: the target is typed while the source is still the warehouse and is
    // accepted. With the source changed first, the target would be refused as in the test above.
    type(w.cboTargetLocation, QStringLiteral("PHARMACY"));
    type(w.cboLocation, QStringLiteral("PHARMACY"));
    // Makes sure that the source really changed; otherwise this would be an ordinary print between
    // two locations and would prove nothing.
    ASSERT_EQ(w.cboLocation->Tag(), QStringLiteral("2"));
    ui.clear();
    ui.answer(ui::Answer::No);
    w.cmdOK->click();
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
    // Target and source are now both 2, and the target is sent as it stands.
    EXPECT_EQ(parameters().last(), QVariant(QStringLiteral("2")));
    for (QWidget* v : viewers()) delete v;
}

TEST_F(IssuanceTest, AFailedFillStopsThePrint)
{
    // An earlier report is put in gobjReport so that the comparison at the end can show that a
    // failed print leaves it in place, neither replaced nor cleared.
    auto earlier = report::Report::open(modTools::GetReportPath(QStringLiteral("rptStockListing.rpt")));
    gobjReport = earlier;
    {
        // Dropping the work table is what makes the fill fail. The block ends the guard before the
        // window is used.
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbInvRptIssuance"));
    }
    frmIssuance w;
    w.ReportOption = 1;
    ASSERT_TRUE(w.load());
    activate(&w);
    w.dtpPeriod_0->setDate(QDate(2024, 5, 1));
    // Needed to reach the failure: without the expired stock asked for, the work table is not
    // filled.
    w.chkExpired->click();
    ui.clear();
    w.cmdOK->click();
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    // The window stays open with its box still ticked, so the choices need not be made again after
    // the error.
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_EQ(gobjReport, earlier);
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_TRUE(w.chkExpired->isChecked());
}

} // namespace
