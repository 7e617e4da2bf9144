// Printing a run of purchase orders by number: one job a numbered order straight to the printer,
// the numbers without an order named after the run, and what the number boxes keep.
#include "POHeaderFixture.h"

#include "platform/ReportFiles.h"
#include "purchasing/frmMultiplePrinting.h"
#include "reporting/ReportServices.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace modInventory;
using namespace poregtest;

namespace {

// Runs the print dialog against nine seeded orders and a recording printer, so that a test can see
// both what was printed and what the user was told. SetUp prepares the company data, one installed
// printer and the orders; a test opens the dialog, fills From and To and clicks a button. Jobs
// then land in printers.jobs, where printedNumbers reads the order numbers back out of the PDF
// text, while messages land in ui. The base SetUp has to run before the seeding, and the report
// state is reset before the base TearDown.
class POBatchPrintTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        seedSmallHospital();
        Company = QStringLiteral("St. Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        gstrDefaultLocation = QStringLiteral("2");
        printers.installed = {QStringLiteral("Office")};
        printers.defaultPrinter = QStringLiteral("Office");
        const auto seed = seeding();
        // 5003 is written with a leading zero and 5005 with a decimal: neither is the number of the run.
        for (const char* number : {"5001", "5002", "05003", "5004", "5005.0", "ABC", "5008", "12.5", "13"})
            order(QLatin1String(number), QStringLiteral("P"), true, {Line(QStringLiteral("100"), 5)});
    }
    void TearDown() override
    {
        resetReportState();
        PORegisterTest::TearDown();
    }
    // Hands back a loaded and shown dialog. The check on load is an EXPECT because an ASSERT can't
    // be used in a function that returns a value.
    std::unique_ptr<frmMultiplePrinting> openDialog()
    {
        auto w = std::make_unique<frmMultiplePrinting>();
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
    // Reads the printed orders back by searching each job's PDF text for the candidate numbers, in
    // job order. It is a plain substring search, and 12.5, 13 and ABC are not candidates, so a job
    // for one of those shows up just in the job count.
    QStringList printedNumbers()
    {
        QStringList out;
        for (const auto& job : printers.jobs) {
            const QString text = reporttest::pdfText(job.pdf);
            for (const char* n : {"5001", "5002", "05003", "5004", "5005.0", "5008"})
                if (text.contains(QLatin1String(n))) out << QLatin1String(n);
        }
        return out;
    }
    reporttest::RecordingPrinters printers;
};

TEST_F(POBatchPrintTest, EveryNumberedOrderPrintsOnceAndTheMissingAreNamed)
{
    auto w = openDialog();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Multiple Printing"));
    EXPECT_EQ(w->cboLocation->Text(), QStringLiteral("PHARMACY")) << "the workstation's location chosen";
    type(w->txtFrom, QStringLiteral("5001"));
    type(w->txtTo, QStringLiteral("5007"));
    w->CmdPrint->click();

    // Seven numbers are asked for and three have an order. 5008 exists too but lies past To. The
    // assertion stops here on a wrong count, before jobs.first() is used below.
    ASSERT_EQ(printers.jobs.size(), 3);
    for (const auto& job : printers.jobs) {
        EXPECT_EQ(job.printer, QStringLiteral("Office"));
        EXPECT_FALSE(job.dialog) << "straight to the printer";
    }
    EXPECT_EQ(printedNumbers(), (QStringList{QStringLiteral("5001"), QStringLiteral("5002"), QStringLiteral("5004")}));
    EXPECT_TRUE(reporttest::pdfText(printers.jobs.first().pdf).contains(QStringLiteral("St. Test Hospital")));
    ASSERT_EQ(ui.messages().size(), 1);
    // The gaps are 5003 and the run 5005, 5006, 5007; three in a row are joined with a hyphen.
    EXPECT_EQ(ui.last().text, QStringLiteral("No purchase order numbered: 5003, 5005-5007."));
    EXPECT_TRUE(w->isUnloaded());
}

TEST_F(POBatchPrintTest, RangesThatPrintNothing)
{
    struct Case {
        const char* from;
        const char* to;
        const char* message;   // after the run; null: none
    };
    // An empty box counts as 0. Two missing neighbours, 5006 and 5007, are listed with a comma,
    // unlike the three that make 5005-5007.
    const Case cases[] = {
        {"", "", "No purchase order numbered: 0."},             // the one pass of number 0
        {"5004", "5001", nullptr},                               // From after To
        {"5001", "", nullptr},                                   // To is 0
        {"5006", "5007", "No purchase order numbered: 5006, 5007."},
        {"9", "9", "No purchase order numbered: 9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        // Messages pile up in ui, so they are dropped before each case; otherwise the count of one
        // below would include those of earlier cases.
        ui.clear();
        auto w = openDialog();
        type(w->txtFrom, QLatin1String(c.from));
        type(w->txtTo, QLatin1String(c.to));
        w->CmdPrint->click();
        EXPECT_TRUE(printers.jobs.isEmpty());
        EXPECT_TRUE(w->isUnloaded());
        if (c.message) {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QLatin1String(c.message));
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
    }
}

TEST_F(POBatchPrintTest, ARunFromANumberWithDecimalsStepsByOne)
{
    auto w = openDialog();
    type(w->txtFrom, QStringLiteral("12.5"));
    type(w->txtTo, QStringLiteral("14"));
    w->CmdPrint->click();
    // 12.5 and 13.5 are looked up; the order numbered 13 is no number of the run.
    ASSERT_EQ(printers.jobs.size(), 1);
    EXPECT_TRUE(reporttest::pdfText(printers.jobs.first().pdf).contains(QStringLiteral("12.5")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("No purchase order numbered: 13.5."));
}

TEST_F(POBatchPrintTest, NumberBoxesKeepTheirLastNumber)
{
    auto w = openDialog();
    type(w->txtFrom, QStringLiteral("x"));
    EXPECT_EQ(w->txtFrom->text(), QString()) << "a box that never held a number stays empty";
    // The letter and the apostrophe are dropped and the digits around them join up to 5001.
    type(w->txtFrom, QStringLiteral("5a00'1"));
    EXPECT_EQ(w->txtFrom->text(), QStringLiteral("5001"));
    type(w->txtTo, QStringLiteral("5002"));
    // Emptied, the box gives back the last number it held.
    for (int i = 0; i < 4; ++i) press(w->txtTo, Qt::Key_Backspace);
    // Four backspaces take 5002 to 500, 50, 5 and then nothing, and 5 was the last number before
    // the box was empty.
    EXPECT_EQ(w->txtTo->text(), QStringLiteral("5"));
    w->txtTo->selectAll();
    type(w->txtTo, QStringLiteral("5002"));
    EXPECT_EQ(w->txtTo->text(), QStringLiteral("5002"));
    w->CmdPrint->click();
    EXPECT_EQ(printedNumbers(), (QStringList{QStringLiteral("5001"), QStringLiteral("5002")}));
}

TEST_F(POBatchPrintTest, CloseLeavesWithoutPrinting)
{
    auto w = openDialog();
    // 5001 has an order, so an empty job list shows that Close did not print, not that there was
    // nothing to print.
    type(w->txtFrom, QStringLiteral("5001"));
    type(w->txtTo, QStringLiteral("5001"));
    w->cmdClose->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_TRUE(printers.jobs.isEmpty());
}

} // namespace

namespace {

// The dialog has no keys of its own: Enter in a number box stays there and prints nothing, and
// Print is no default button; Enter on the focused Print prints.
TEST_F(POBatchPrintTest, EnterInABoxPrintsNothing)
{
    auto w = openDialog();
    QApplication::setActiveWindow(w.get());
    EXPECT_FALSE(w->CmdPrint->isDefault());
    w->txtFrom->setFocus();
    QTest::keyClicks(w->txtFrom, QStringLiteral("5001"));
    QTest::keyClick(w->txtFrom, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFrom);
    w->txtTo->setFocus();
    QTest::keyClicks(w->txtTo, QStringLiteral("5002"));
    // Each Enter goes to whatever has the focus at that moment. Had one moved on to a button, the
    // next would press it and the checks below would fail.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTo);
    EXPECT_TRUE(printers.jobs.isEmpty());
    EXPECT_FALSE(w->isUnloaded());
    w->CmdPrint->setFocus();
    QTest::keyClick(w->CmdPrint, Qt::Key_Return);
    EXPECT_EQ(printedNumbers(), (QStringList{QStringLiteral("5001"), QStringLiteral("5002")}));
}

} // namespace
