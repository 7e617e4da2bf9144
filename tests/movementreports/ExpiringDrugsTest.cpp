// The expiring stock reports: template and values per source, the window of calendar months,
// the figures read back from the PDF, and the refusal without a choice of days.
#include "MovementFixture.h"

#include "reports/movement/frmExpiringDrugs.h"

using namespace movementtest;
using namespace modInventory;

namespace {

// Runs frmExpiringDrugs once per case over three sources of expiry dates: purchases, stock
// transfers and counts. SetUp adds a delivery and a count with known expiry dates to the base
// data, while the transfer comes from the base fixture. A case sets ExpiredType before load(),
// then picks location, start date and number of days, and clicks cmdOptions_0. The result is read
// from the shared gobjReport and the viewer, which is why a case resets the report state first and
// closes the viewers last.
class ExpiringDrugsTest : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        const auto seed = seeding();
        // A delivery of amoxicillin expiring on the 15th of June, and a count of it expiring at the end of July.
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 3}, {"RRNumber", "RR-0003"}, {"LocationID", "1"}, {"SupplierID", "1"},
                                                    {"TransDate", "2024-04-10 09:00:00"}, {"TransNum", "INV-90"}, {"SummaryCode", "PU"},
                                                    {"Status", "P"}});
        // RecordNumber 3 ties this line to the header above; the lot, the supplier and the receipt
        // number are printed together on one row of the report.
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 3}, {"ItemID", "100"}, {"Quantity", 100}, {"NetCost", 2.0},
                                                     {"LotNumber", "LOT-A1"}, {"ExpirationDate", "2024-06-15"}});
        // Old and new balance are both 70, so the count brings in an expiry date without recording
        // any difference in stock.
        insertRow(QStringLiteral("tbInvAdjustment"), {{"LocationID", "1"}, {"ItemID", "100"}, {"TransNum", "CNT-7"},
                                                      {"TransDate", "2024-05-02 09:00:00"}, {"CorrectionDate", "2024-05-02 09:00:00"},
                                                      {"OldBalance", 70}, {"NewBalance", 70}, {"UserID", "TESTER"}, {"ExpiryDate", "2024-07-31"}});
    }
};

// The 30, 60 and 90 day buttons move the end by one, two and three calendar months, and the cases
// are dated so that counting days would give another answer.
TEST_F(ExpiringDrugsTest, EachSourcePrintsItsTemplateForTheWindowOfMonths)
{
    struct Case {
        const char* name;
        int type;
        QString location;
        QDate start;
        int option;   // 0: 30 days, 1: 60, 2: 90
        QString caption, file, end;
        int rows;
        QString present;
    };
    // From May 15 one month ends on June 15 and finds the delivery, where 30 days would stop at
    // June 14. From May 1 three months end on August 1 and find the count of July 31, where 90
    // days would stop at July 30. January 31 has no counterpart in February, so the end falls back
    // to the 29th, while 30 days would reach March 1.
    const Case cases[] = {
        {"purchases, the end day whole", 1, QStringLiteral("MAIN WAREHOUSE"), QDate(2024, 5, 15), 0, QStringLiteral("Expired from Purchases"),
         QStringLiteral("rptExpiredDrugs.rpt"), QStringLiteral("06/15/2024"), 1,
         QStringLiteral("06/15/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+LOT-A1\\s+RR-0003\\s+04/10/2024\\s+ALPHA PHARMA\\s+100\\s+64")},
        {"purchases, before the expiry", 1, QStringLiteral("MAIN WAREHOUSE"), QDate(2024, 4, 1), 1, QStringLiteral("Expired from Purchases"),
         QStringLiteral("rptExpiredDrugs.rpt"), QStringLiteral("06/01/2024"), 0, QStringLiteral("Total \\(0 lines\\)")},
        {"stock transfers into the operating room", 2, QStringLiteral("OPERATING ROOM"), QDate(2024, 5, 1), 0,
         QStringLiteral("Expired from Inventory"), QStringLiteral("rptExpiredFromTransfers.rpt"), QStringLiteral("06/01/2024"), 1,
         QStringLiteral("05/20/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+\\S+\\s+05/31/2024\\s+MAIN WAREHOUSE\\s+5\\s+15")},
        {"counts, three months", 3, QStringLiteral("MAIN WAREHOUSE"), QDate(2024, 5, 1), 2, QStringLiteral("Expired from Inventory"),
         QStringLiteral("ExpiredDrugsInvent.rpt"), QStringLiteral("08/01/2024"), 1,
         QStringLiteral("07/31/2024\\s+100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+CNT-7\\s+05/02/2024\\s+70\\s+64")},
        {"counts, two months", 3, QStringLiteral("MAIN WAREHOUSE"), QDate(2024, 5, 1), 1, QStringLiteral("Expired from Inventory"),
         QStringLiteral("ExpiredDrugsInvent.rpt"), QStringLiteral("07/01/2024"), 0, QStringLiteral("Total \\(0 lines\\)")},
        {"calendar months: the end of February of a leap year", 3, QStringLiteral("MAIN WAREHOUSE"), QDate(2024, 1, 31), 0,
         QStringLiteral("Expired from Inventory"), QStringLiteral("ExpiredDrugsInvent.rpt"), QStringLiteral("02/29/2024"), 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        frmExpiringDrugs w;
        // Set before load(), as the caption checked below depends on it.
        w.ExpiredType = c.type;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_EQ(w.windowTitle(), c.caption);
        // The start opens on today's date, so the check has to come before the case sets its own.
        EXPECT_EQ(w.dpStart->date(), QDate::currentDate());
        choose(w.cboLocation, c.location);
        w.dpStart->setDate(c.start);
        (c.option == 0 ? w.optDays_0 : c.option == 1 ? w.optDays_1 : w.optDays_2)->click();
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(reportFile(), c.file);
        // Built here from the start and the expected end, then looked for in three places: the
        // report's parameters, the viewer's caption and the printed text.
        const QString title = QStringLiteral("Expiring Drugs From ") + reports::usDate(c.start) + QStringLiteral(" to ") + c.end;
        const QVariantList values = parameters();
        // The two dates are compared as dates, and the remaining three values as one list:
        // location ID, title and location name.
        EXPECT_EQ(values.value(0).toDate(), c.start);
        EXPECT_EQ(values.value(1).toDate(), QDate::fromString(c.end, QStringLiteral("MM/dd/yyyy")));
        EXPECT_EQ(values.mid(2), (QVariantList{c.location == QLatin1String("OPERATING ROOM") ? QStringLiteral("4") : QStringLiteral("1"), title, c.location}));
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), title);
        EXPECT_FALSE(viewer()->ShowGroupTree());
        const QString text = reportText();
        EXPECT_TRUE(text.contains(title)) << text.toStdString();
        // The leap year case has no pattern, because it is about the end date; its row count of 0
        // is still checked above.
        if (!c.present.isEmpty()) {
            EXPECT_TRUE(has(text, c.present)) << c.present.toStdString() << "\n" << text.toStdString();
        }
        closeViewers();
    }
}

// No button for the days is chosen after loading, so printing at once is refused. The same window
// is then used to show that the refusal keeps the start date and that cmdOptions_1 closes it
// without printing.
TEST_F(ExpiringDrugsTest, NoChoiceOfDaysPrintsNothing)
{
    frmExpiringDrugs w;
    w.ExpiredType = 1;
    ASSERT_TRUE(w.load());
    w.dpStart->setDate(QDate(2024, 5, 1));
    w.cmdOptions_0->click();
    // No location was chosen by the test either, yet the days are the one thing complained of.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please choose 30, 60 or 90 days.")});
    EXPECT_FALSE(gobjReport);
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_EQ(w.dpStart->date(), QDate(2024, 5, 1));
    w.cmdOptions_1->click();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_TRUE(viewers().isEmpty());
}

} // namespace
