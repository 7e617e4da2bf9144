// The ledgers by purchase type and the issuance summaries through the work table: template,
// values, figures read back from the PDF, and the refusal of a purchase type the list does not hold.
#include "MovementFixture.h"

#include "reports/movement/frmIssuanceTransType.h"

using namespace movementtest;
using namespace modInventory;

namespace {

// Runs the frmIssuanceTransType window through its report options and compares what OK leaves
// behind with figures worked out from the seeded deliveries. SetUp adds those deliveries to the
// base fixture, and open() returns a loaded window whose period is May 2024. The first test takes
// one window per option from caption to printed text; the second drives the same window into its
// refusals. Results are read from shared state, namely gobjReport, the session's rows in the work
// table, the viewer and the recorded messages, so that state has to be reset before each new case.
class IssuanceTransTypeTest : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        seedDeliveries();
    }
    // The option is set before load(), so it is already there while the window builds itself. The
    // dates go in after activate(), so nothing done by loading or activation can replace them.
    std::unique_ptr<frmIssuanceTransType> open(int option)
    {
        auto w = std::make_unique<frmIssuanceTransType>();
        w->ReportOption = option;
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->dtpPeriod_0->setDate(QDate(2024, 5, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 5, 31));
        return w;
    }
};

TEST_F(IssuanceTransTypeTest, EachVariantPrintsItsTemplateWithItsValues)
{
    const QDate first(2024, 5, 1), last(2024, 5, 31);
    const QString period = QStringLiteral("05/01/2024 to 05/31/2024");
    struct Case {
        const char* name;
        int option;
        bool allTypes;
        QString type;
        QString caption, file;
        QVariantList parameters;
        int rows;
        QString present;
    };
    // The ledger rows check each other: the regular purchase of 9.00 and the emergency one of
    // 50.00 make the 59.00 of every type. The fourth ledger parameter carries the choice as a
    // number: 0 for every type, 1 for regular, 2 for emergency.
    const Case cases[] = {
        {"ledger, every type", 2, true, {}, QStringLiteral("Purchase Subsidiary Ledger"), QStringLiteral("rptSubsidiaryLedger_New.rpt"),
         {first, last, QStringLiteral("1"), 0.0}, 2, QStringLiteral("Grand total \\(2 lines\\)\\s+59\\.00[\\s\\S]*SUMMARY BY INVOICE")},
        {"ledger, emergency purchases", 2, false, QStringLiteral("EMERGENCY PURCHASE"), QStringLiteral("Purchase Subsidiary Ledger"),
         QStringLiteral("rptSubsidiaryLedger_New.rpt"), {first, last, QStringLiteral("1"), 2.0}, 1,
         QStringLiteral("BETA MEDICAL[\\s\\S]*Grand total \\(1 lines\\)\\s+50\\.00")},
        {"ledger by classification, regular purchases", 5, false, QStringLiteral("REGULAR"), QStringLiteral("Summary of Issuances"),
         QStringLiteral("rptSubsidiaryLedger_Class.rpt"), {first, last, QStringLiteral("1"), 1.0}, 1,
         QStringLiteral("MEDICINES[\\s\\S]*RR-0002\\s+INV-78\\s+101\\s+PARACETAMOL\\s+500MG TABLET\\s+9\\.00\\s+1\\.00\\s+9\\.00")},
        {"issuances through the work table", 1, false, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("rptIssuance.rpt"),
         {period, QStringLiteral("MAIN WAREHOUSE")}, 5, QStringLiteral("Issued to OPERATING ROOM[\\s\\S]*Total OPERATING ROOM \\(1 lines\\)\\s+10\\.00")},
        {"issuances by item", 6, false, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("rptissuancebyitem.rpt"),
         {period, QStringLiteral("MAIN WAREHOUSE")}, 2, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+45\\s+30\\.00")},
        {"issuances by target location", 7, false, {}, QStringLiteral("Summary of Issuances"), QStringLiteral("rptissuancebytargetlocation.rpt"),
         {period, QStringLiteral("MAIN WAREHOUSE")}, 5, QStringLiteral("Total PHARMACY \\(2 items\\)\\s+26\\.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        // The number of work table rows is compared further down, so rows of an earlier case must
        // not be there to be counted again.
        ClearReportWorkTables();
        auto w = open(c.option);
        EXPECT_EQ(w->windowTitle(), c.caption);
        // isVisibleTo() asks whether the box would show with its window, so a hidden list is told
        // apart from a window that is not on screen.
        EXPECT_EQ(w->cboTransType->isVisibleTo(w.get()), c.option != 6 && c.option != 7);
        if (c.option == 2) w->chkAll->show();
        if (c.allTypes) {
            w->chkAll->click();
            EXPECT_FALSE(w->cboTransType->isEnabled());
        }
        if (!c.type.isEmpty()) w->cboTransType->setCurrentIndex(w->cboTransType->findText(c.type));
        ui.clear();
        w->cmdOK->click();
        // Everything below dereferences gobjReport, so the test stops here when no report was made
        // and prints the messages the window gave instead.
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(reportFile(), c.file);
        const QVariantList values = parameters();
        ASSERT_EQ(values.size(), c.parameters.size());
        for (int i = 0; i < values.size(); ++i) {
            // The purchase type is compared as a number with a tolerance for rounding, the dates
            // and texts as they are. The size check above keeps the index inside both lists.
            if (c.parameters[i].typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(values[i].toDouble(), c.parameters[i].toDouble());
            else EXPECT_EQ(values[i], c.parameters[i]) << i;
        }
        if (c.option == 2 || c.option == 5) {
            EXPECT_EQ(subParameters(QStringLiteral("InvoiceSummary")).size(), 4);
        }
        // The condition reads as (2 or 5) ? 0 : 5. The ledgers leave the work table empty, while
        // options 1, 6 and 7 each fill it with the same five rows; by item, those five come out as
        // two report rows.
        EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptIssuance")), c.option == 2 || c.option == 5 ? 0 : 5);
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), c.caption);
        EXPECT_TRUE(viewer()->ShowGroupTree());
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.present)) << c.present.toStdString() << "\n" << text.toStdString();
        closeViewers();
    }
}

TEST_F(IssuanceTransTypeTest, APurchaseTypeOutsideTheListIsRefused)
{
    // Text typed into the list matches no row here. The refusal has to come before any report is
    // made, and the window stays loaded so that the user can choose again.
    for (const int option : {2, 5}) {
        SCOPED_TRACE(option);
        resetReportState();
        auto w = open(option);
        w->cboTransType->setEditText(QStringLiteral("REGULAR' OR '%"));
        ui.clear();
        w->cmdOK->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please select a purchase type.")});
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(w->isUnloaded());
    }
    auto w = open(1);
    // open() left the end at 31 May, so a start of 1 June puts the period the wrong way round.
    w->dtpPeriod_0->setDate(QDate(2024, 6, 1));
    ui.clear();
    w->cmdOK->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid Report Period...")});
}

} // namespace
