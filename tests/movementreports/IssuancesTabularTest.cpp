// The yearly issuances table: values, the months of each half read back from the PDF, and the
// refusal of an item class the list does not hold.
#include "MovementFixture.h"

#include "reports/movement/frmIssuancesTabular.h"

using namespace movementtest;
using namespace modInventory;

namespace {

using IssuancesTabularTest = MovementTest;

// Prints the yearly table for the first and the second half of 2024 in a fresh window each time,
// then compares the parameters, the row count, the viewer and the printed months. The item class
// is renamed beforehand, so the same run also shows how a long class name reaches the report.
TEST_F(IssuancesTabularTest, EachHalfPrintsItsMonths)
{
    // "MEDICINES " has 10 characters, so with 85 more the name is 95 long. The parameter is
    // expected to hold the first 90, which is the 10 and 80 of the X's.
    const QString longName = QStringLiteral("MEDICINES ") + QString(85, QLatin1Char('X'));
    {
        // The seeding guard ends with this block, so it is gone before a window is opened.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvClassification SET ItemClassificationName = :n WHERE ItemClassificationID = '1'"),
                  {{QStringLiteral("n"), longName}});
    }
    struct Case { bool second; int rows; QString present; };
    // The first half shows January to April at 0, May at 15 and June at 1, with 16 as their sum.
    // The second half has no issues, and the report must still print, with a total of 0 items,
    // instead of failing.
    const Case cases[] = {
        {false, 1, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+0\\s+0\\s+0\\s+0\\s+15\\s+1\\s+16")},
        {true, 0, QStringLiteral("Total \\(0 items\\)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        resetReportState();
        frmIssuancesTabular w;
        w.ReportType = 1;
        ASSERT_TRUE(w.load());
        activate(&w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Yearly Issuances Report"));
        EXPECT_EQ(w.dpYear->maximumDate(), QDate::currentDate());
        w.dpYear->setDate(QDate(2024, 12, 31));
        w.cboClass->setCurrentIndex(w.cboClass->findText(longName));
        if (c.second) w.optSecond->click();
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), QStringLiteral("IssuancesReport.rpt"));
        const QVariantList values = parameters();
        EXPECT_EQ(values.value(0), QVariant(QStringLiteral("1")));
        EXPECT_DOUBLE_EQ(values.value(1).toDouble(), 2024);
        EXPECT_DOUBLE_EQ(values.value(2).toDouble(), c.second ? 2 : 1);
        EXPECT_EQ(values.value(3).toString(), longName.left(90)) << "the name cut to 90";
        // Comparing the whole tail from the fifth value on also fixes the number of parameters at
        // six.
        EXPECT_EQ(values.mid(4), (QVariantList{QStringLiteral("1"), QStringLiteral("MAIN WAREHOUSE")}));
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Report on Issuances"));
        EXPECT_FALSE(viewer()->ShowGroupTree());
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.present)) << text.toStdString();
        closeViewers();
    }
}

TEST_F(IssuancesTabularTest, AnItemClassOutsideTheListIsRefused)
{
    frmIssuancesTabular w;
    w.ReportType = 1;
    ASSERT_TRUE(w.load());
    w.cboClass->setEditText(QStringLiteral("MEDICINES' OR '%"));
    w.cmdOptions_0->click();
    // The messages are not cleared in this test, so the exact list also requires that loading the
    // window raised none.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please select an item class.")});
    EXPECT_FALSE(gobjReport);
    EXPECT_FALSE(w.isUnloaded());
}

} // namespace
