// The ledger of all suppliers: the rule that picks the template at each site, the values sent, the
// export at KWZT, the figures read back from the PDF, and the inputs it refuses.
#include "LedgerFixture.h"

#include "reports/ledger/frmDateRange.h"

using namespace ledgertest;
using namespace modInventory;

namespace {

// Drives the purchase ledger window the way a user would: each test opens it for one site, sets
// its boxes through the widgets, clicks cmdOK and then inspects the global gobjReport, the viewer
// and the messages recorded by ui. The site decides which boxes are shown and whether an export
// question has to be answered first. Since the report and the viewers are shared state, loops that
// print several times reset the one and close the other on every pass.
class DateRangeTest : public LedgerTest {
protected:
    // The site and server date are set before the window is built and loaded, because they are
    // inputs to it. The period is filled in last, as February 2024 including its leap day, and
    // both ends lie before the server date that caps the pickers. The caller owns the window.
    // Checks here must be EXPECT, since ASSERT returns nothing and cannot compile in a function
    // with a return value.
    std::unique_ptr<frmDateRange> open(const QString& site)
    {
        gstrClientName = site;
        gdteServerDate = QDateTime(QDate(2024, 3, 10), QTime(9, 0));
        auto w = std::make_unique<frmDateRange>();
        w->chkAll->show();   // as the menu opens it
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->dpStart->setDate(QDate(2024, 2, 1));
        w->dpEnd->setDate(QDate(2024, 2, 29));
        return w;
    }
};

TEST_F(DateRangeTest, EachRulePrintsItsTemplateWithItsValues)
{
    const QDate first(2024, 2, 1), last(2024, 2, 29);
    // One row sets the boxes and lists the outcome. An empty type leaves the type box alone, and
    // present and absent are patterns searched for in the report text, where [\s\S]* also spans
    // line breaks.
    struct Case {
        const char* name;
        const char* site;
        bool all, sum, includeLocation;
        QString type;
        QString file;
        QVariantList parameters;
        bool invoiceSummary;
        int rows;
        QString present, absent;
    };
    // The totals agree across templates: RR-0001 has 2 lines worth 30.00, RR-0002 one of 15.00 and
    // RR-0003 one of 2 x 3.00 = 6.00, giving 4 lines or 3 reports and 51.00. The third value sent
    // is 0 when no single type is chosen and 7 for REPLACEMENT; only the per-location template
    // gets a fourth, the location's key as text.
    const Case cases[] = {
        {"every type", "", true, false, false, {}, QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"), {first, last, 0}, true, 4,
         QStringLiteral("RR RR-0001\\s+02/03/2024\\s+ALPHA PHARMA[\\s\\S]*RR RR-0002\\s+02/29/2024\\s+BETA MEDICAL[\\s\\S]*RR RR-0003"
                        "[\\s\\S]*Grand total \\(4 lines\\)\\s+51\\.00[\\s\\S]*SUMMARY BY INVOICE"),
         QStringLiteral("RR-0004|RR-0005")},
        {"one type", "", false, false, false, QStringLiteral("REPLACEMENT"), QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"),
         {first, last, 7}, true, 1, QStringLiteral("REPLACEMENT[\\s\\S]*RR RR-0003[\\s\\S]*GAUZE PAD\\s+4X4 STERILE\\s+2\\.00\\s+3\\.00\\s+6\\.00"),
         QStringLiteral("RR-0001")},
        {"KWZT, every type without location", "KWZT", true, false, false, {}, QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"),
         {first, last, 0}, true, 4, QStringLiteral("Grand total \\(4 lines\\)\\s+51\\.00"), {}},
        {"KWZT, summary", "KWZT", false, true, false, {}, QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt"), {first, last, 0}, false, 3,
         QStringLiteral("RR-0001\\s+02/03/2024\\s+ALPHA PHARMA\\s+INV-11\\s+MAIN WAREHOUSE\\s+2\\s+30\\.00[\\s\\S]*"
                        "Grand total \\(3 receiving reports\\)\\s+51\\.00"),
         {}},
        {"KWZT, one location", "KWZT", true, false, true, {}, QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt"),
         {first, last, 0, QStringLiteral("2")}, false, 1, QStringLiteral("PHARMACY[\\s\\S]*RR RR-0002[\\s\\S]*Grand total \\(1 lines\\)\\s+15\\.00"),
         QStringLiteral("RR-0001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        auto w = open(QString::fromLatin1(c.site));
        const bool kwzt = QLatin1String(c.site) == QLatin1String("KWZT");
        // isVisibleTo asks whether the box would show if the window did, so the result does not
        // depend on the window being on screen.
        EXPECT_EQ(w->chkSum->isVisibleTo(w.get()), kwzt);
        EXPECT_EQ(w->frmLocation->isVisibleTo(w.get()), kwzt);
        EXPECT_FALSE(w->chkLocInclude->isVisibleTo(w.get()));
        // At KWZT the summary and every-type boxes lock each other out, so no case may set both.
        // The summary also locks the type list, which is why that case needs no type.
        if (c.sum) {
            w->chkSum->click();
            EXPECT_FALSE(w->chkAll->isEnabled());
            EXPECT_FALSE(w->cboTransType->isEnabled());
        }
        if (c.all) {
            w->chkAll->click();
            EXPECT_FALSE(w->cboTransType->isEnabled());
            EXPECT_EQ(w->chkLocInclude->isVisibleTo(w.get()), kwzt);
            EXPECT_EQ(w->chkSum->isEnabled(), !kwzt);
        }
        // The location boxes open in steps: chkAll reveals chkLocInclude, and only ticking that
        // enables cboLocation. This branch therefore relies on the every-type step before it.
        if (c.includeLocation) {
            EXPECT_FALSE(w->cboLocation->isEnabled());
            w->chkLocInclude->click();
            EXPECT_TRUE(w->cboLocation->isEnabled());
            type(w->cboLocation, QStringLiteral("PHARMACY"));
        }
        if (!c.type.isEmpty()) w->cboTransType->setCurrentIndex(w->cboTransType->findText(c.type));
        ui.clear();
        if (kwzt) ui.answer(ui::Answer::No);   // "Do you wish to export the report?"
        w->cmdOK->click();
        // ASSERT leaves the whole test, not just this case, because the checks below dereference
        // the report.
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        expectValues(parameters(), c.parameters);
        if (c.invoiceSummary) expectValues(subParameters(QStringLiteral("InvoiceSummary")), c.parameters);
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        EXPECT_TRUE(w->exportedFile().isEmpty());
        ASSERT_TRUE(viewer());
        // The title is the same for every rule, even when a single type is printed.
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Purchase Subsidiary Ledger (ALL)"));
        EXPECT_TRUE(viewer()->ShowGroupTree());
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.present)) << c.present.toStdString() << "\n" << text.toStdString();
        // An empty pattern would match any text, so cases without one skip this check.
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(has(text, c.absent)) << text.toStdString();
        }
        EXPECT_TRUE(has(text, QStringLiteral("For the period 02/01/2024 to 02/29/2024")));
        closeViewers();
    }
}

TEST_F(DateRangeTest, KwztExportsTheTemplateItPrinted)
{
    auto w = open(QStringLiteral("KWZT"));
    w->chkSum->click();
    ui.answer(ui::Answer::Yes);
    w->cmdOK->click();
    ASSERT_TRUE(gobjReport);
    const QFileInfo file(w->exportedFile());
    EXPECT_TRUE(file.exists());
    // The dot closes the template name, so a longer name with the same beginning would not pass.
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.")));
    EXPECT_EQ(file.suffix(), QStringLiteral("xlsx"));
}

TEST_F(DateRangeTest, AStartAfterTheEndPrintsAnEmptyReport)
{
    // No period check: each rule's template prints with the inverted period and lists nothing.
    struct Case {
        const char* site;
        bool all, sum, includeLocation;
        QString file;
    };
    const Case cases[] = {
        {"", true, false, false, QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt")},
        {"KWZT", false, true, false, QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt")},
        {"KWZT", true, false, true, QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        resetReportState();
        auto w = open(QString::fromLatin1(c.site));
        if (c.sum) w->chkSum->click();
        if (c.all) w->chkAll->click();
        if (c.includeLocation) {
            w->chkLocInclude->click();
            type(w->cboLocation, QStringLiteral("MAIN WAREHOUSE"));
        }
        // The start moves first, onto the current end, and then the end drops below it. Reading
        // both values back shows that the window neither swaps nor adjusts them.
        w->dpStart->setDate(QDate(2024, 2, 29));
        w->dpEnd->setDate(QDate(2024, 2, 1));
        ui.clear();
        if (*c.site) ui.answer(ui::Answer::No);   // the export question at KWZT
        w->cmdOK->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(parameters().value(0).toDate(), QDate(2024, 2, 29));
        EXPECT_EQ(parameters().value(1).toDate(), QDate(2024, 2, 1));
        // The report must exist and hold no rows, which is different from no report being made.
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        ASSERT_TRUE(viewer());
        closeViewers();
    }
}

TEST_F(DateRangeTest, RefusedInputsKeepTheWindowOpen)
{
    auto w = open(QString());
    // The pickers stop at the server date.
    EXPECT_EQ(w->dpEnd->maximumDate(), QDate(2024, 3, 10));
    // A date past the maximum is pulled back to it, so December 31 becomes March 10.
    w->dpEnd->setDate(QDate(2024, 12, 31));
    EXPECT_EQ(w->dpEnd->date(), QDate(2024, 3, 10));

    // A purchase type the list does not hold is no "all types".
    for (const QString& typed : {QStringLiteral("REGULAR' OR '%"), QStringLiteral("%"), QString()}) {
        w->cboTransType->setEditText(typed);
        ui.clear();
        w->cmdOK->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please select a purchase type.")}) << typed.toStdString();
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(w->isUnloaded());
    }

    // &Close is no cancel button here: Esc does nothing, Close closes whatever the boxes hold.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isUnloaded());
    // The type box is still empty from the last pass, so this also shows that closing skips the
    // check made by cmdOK.
    w->cmdClose->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_FALSE(gobjReport);
}

TEST_F(DateRangeTest, KwztLocationMustBeOneOfTheUsers)
{
    auto w = open(QStringLiteral("KWZT"));
    w->chkAll->click();
    w->chkLocInclude->click();
    type(w->cboLocation, QStringLiteral("NO SUCH ROOM"));
    // Focus stays on the box after an unknown location is typed, and cmdOK then neither prints nor
    // closes the window.
    EXPECT_TRUE(w->cboLocation->hasFocus());
    ui.clear();
    w->cmdOK->click();
    EXPECT_FALSE(gobjReport);
    EXPECT_FALSE(w->isUnloaded());
}

} // namespace
