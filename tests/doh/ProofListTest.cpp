// The proof list of selling-price changes: the five values it prints with, the template's rows,
// and its refusals.
#include "DohFixture.h"

#include "reports/doh/frmProofList.h"

#include <QTest>

using namespace dohtest;

namespace {

// Adds today's price changes to the shared hospital. A test sets the window's choices, clicks its
// button and then reads the report from gobjReport and the viewer from the modeless windows.
class ProofListTest : public DohTest {
protected:
    void SetUp() override
    {
        DohTest::SetUp();
        // Dated today because the window offers today as both start and end, and the tests print
        // without changing them.
        const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 10:00:00");
        // Today at the pharmacy: one increase, one decrease; at the ward one increase.
        struct Change { const char* location; const char* item; double oldPrice; double newPrice; };
        // Location 1 has one change each way, so either choice gives one row; the ward's increase
        // would make it two if the location were ignored. In-patient and out-patient prices are
        // alike, so the side shows in the parameters and not in the row count.
        for (const Change& c : {Change{"1", "100", 10, 12}, Change{"1", "101", 5, 4}, Change{"2", "100", 10, 11}})
            insertRow(QStringLiteral("tbInvChangePrice"), {{"LocationID", c.location}, {"ItemID", c.item}, {"PriceType", QVariant()},
                                                           {"OldPriceIn", c.oldPrice}, {"NewPriceIn", c.newPrice}, {"OldPriceOut", c.oldPrice},
                                                           {"NewPriceOut", c.newPrice}, {"UserID", "TESTER"}, {"TransDate", today}});
    }
    // Finds the viewer by its object name, or gives null when nothing was shown.
    QWidget* viewer() const
    {
        for (QWidget* w : ui.modelessShown())
            if (w->objectName() == QLatin1String("frmReportViewer")) return w;
        return nullptr;
    }
};

TEST_F(ProofListTest, PrintsTheChoicesOfTheWindow)
{
    const QDate today = QDate::currentDate();
    struct Case {
        bool outPatient;
        bool decrease;
        QString side;
        QString display;
        int rows;
    };
    // The first case prints the window as it opens; the second switches both choices.
    for (const Case& c : {Case{false, false, QStringLiteral("I"), QStringLiteral("I"), 1}, Case{true, true, QStringLiteral("O"), QStringLiteral("D"), 1}}) {
        SCOPED_TRACE(c.side.toStdString() + c.display.toStdString());
        // Clears the report of the round before, which could otherwise satisfy the checks below.
        resetReportState();
        frmProofList w;
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Print ProofList - Selling Price Increase "));
        EXPECT_TRUE(w.optInPatient_0->isChecked());
        EXPECT_TRUE(w.optDisplay_0->isChecked());
        EXPECT_EQ(w.cboLocation->Text(), QStringLiteral("PHARMACY"));
        if (c.outPatient) w.optInPatient_1->setChecked(true);
        if (c.decrease) w.optDisplay_1->setChecked(true);
        ui.clear();
        w.cmdOptions_0->click();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(reportFile(), QStringLiteral("rptPriceIncreaseProofList.rpt"));
        // The order is location, side, start, end, then increase or decrease.
        EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("1"), c.side, today, today, c.display}));
        ASSERT_TRUE(gobjReport);
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Price Increase Prooflist"));
        EXPECT_TRUE(w.isUnloaded());
        // The viewer stays open after the proof list window has closed, so it is deleted here,
        // before the next round looks for its own.
        for (QWidget* v : ui.modelessShown()) delete v;
    }
}

// A missing location ("" or "0") and a reversed period are sent as they stand: an empty report.
TEST_F(ProofListTest, AMissingLocationOrAReversedPeriodPrintsEmpty)
{
    struct Case { const char* name; QString tag; int startShift; };
    for (const Case& c : {Case{"empty", QString(), 0}, Case{"zero", QStringLiteral("0"), 0}, Case{"reversed", QString(), 1}}) {
        SCOPED_TRACE(c.name);
        frmProofList w;
        ASSERT_TRUE(w.load());
        // The reversed case leaves the location alone and moves the start to tomorrow, while the
        // end stays today. The others change just the tag, from which the location's number is
        // sent.
        if (c.startShift) w.txtStartDate->setDate(QDate::currentDate().addDays(c.startShift));
        else w.cboLocation->setTag(c.tag);
        ui.clear();
        w.cmdOptions_0->click();
        EXPECT_TRUE(ui.messages().isEmpty());
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        EXPECT_TRUE(w.isUnloaded());
        for (QWidget* v : ui.modelessShown()) delete v;
        // Without this the next round could pass on an old report, and the check after Cancel
        // would find one.
        gobjReport.reset();
    }
    {
        frmProofList w;
        ASSERT_TRUE(w.load());
        // Cancel closes without printing.
        w.cmdOptions_1->click();
        EXPECT_TRUE(w.isUnloaded());
        EXPECT_FALSE(gobjReport);
    }
}

} // namespace
