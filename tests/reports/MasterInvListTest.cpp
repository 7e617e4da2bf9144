// The master inventory list window: which template and parameters each choice prints, the figures
// of a month read back from the PDF (one location, the special areas summed), the posted mark, and
// the refusals.
#include "ReportFixture.h"

#include "reports/frmMasterInvList.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/reports/StockReportProcs.h"
#include "server/procs/stock/StockService.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

// Checks the master inventory list from the choices in frmMasterInvList down to the figures in the
// printed PDF. Most tests prepare stock or posted rows, take a window from open() with May 2024
// set, script the answer to the export question and click cmdOptions_0. The results are then read
// from gobjReport, the viewers, the messages kept by ui and the report text. These are shared
// between passes, so loops reset the report state and delete their viewers. One test calls
// server::masterListPosted directly, without a window.
class MasterInvListTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The starting stock is checked before each test, so that a wrong figure later on points
        // to the report and not to the seeded rows.
        testsupport::expectStockConsistent(db());
    }
    // The window with May 2024 picked: from 1 May up to 1 June, the end day not counted.
    std::unique_ptr<frmMasterInvList> open()
    {
        auto w = std::make_unique<frmMasterInvList>();
        // ASSERT_TRUE cannot be used here, as it returns without a value and this method returns
        // the window.
        EXPECT_TRUE(w->load());
        w->dtpPeriod_0->setDate(QDate(2024, 5, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 6, 1));
        return w;
    }
    // Turns the parameters into text so that they compare with plain string lists; an empty or
    // invalid value becomes an empty string and matches QString().
    static QStringList texts(const QVariantList& values)
    {
        QStringList out;
        for (const QVariant& v : values) out << v.toString();
        return out;
    }
    static bool has(const QString& text, const QString& pattern)
    {
        return QRegularExpression(pattern).match(text).hasMatch();
    }
};

TEST_F(MasterInvListTest, EachChoicePrintsItsTemplateWithItsParameters)
{
    const QString period = QStringLiteral("05/01/2024 to 06/01/2024");
    // The same span written with its last counted day: 1 June less one day is 31 May. The filtered
    // template gets this form, the others get the end day as picked.
    const QString shortPeriod = QStringLiteral("05/01/2024 to 05/31/2024");
    struct Case {
        const char* name;
        bool special, bySupplier, exZero, negOnly;
        QString file;
        QStringList parameters;
    };
    const QString house = QStringLiteral("MAIN WAREHOUSE");
    // The filtered template takes the location key, start, end, the exclude-zero and negative-only
    // flags, the hospital, the period text and the location name, then a last value that is empty
    // here. The others take only the period, the name and that last value. For the special areas
    // the key is empty, as no single location applies. With the 15th kept, the end 2024/06/15 is
    // printed as 06/14/2024.
    const Case cases[] = {
        {"plain", false, false, false, false, QStringLiteral("rptMasterInvList.rpt"), {period, house, QString()}},
        {"exclude zero", false, false, true, false, QStringLiteral("rptMasterInvList_Filtered.rpt"),
         {QStringLiteral("1"), QStringLiteral("2024/05/01"), QStringLiteral("2024/06/01"), QStringLiteral("1"), QStringLiteral("0"),
          QStringLiteral("St. Test Hospital"), shortPeriod, house, QString()}},
        {"negative only", false, false, false, true, QStringLiteral("rptMasterInvList_Filtered.rpt"),
         {QStringLiteral("1"), QStringLiteral("2024/05/01"), QStringLiteral("2024/06/01"), QStringLiteral("0"), QStringLiteral("1"),
          QStringLiteral("St. Test Hospital"), shortPeriod, house, QString()}},
        {"by supplier, the option chosen before cleared", false, true, true, false, QStringLiteral("rptMasterInvList_Supplier.rpt"),
         {period, house, QString()}},
        {"special areas", true, false, false, false, QStringLiteral("rptMasterInvList.rpt"),
         {period, QStringLiteral("Pharmacy Special Areas"), QString()}},
        {"special areas without zero", true, false, true, false, QStringLiteral("rptMasterInvList_Filtered.rpt"),
         {QString(), QStringLiteral("2024/05/01"), QStringLiteral("2024/06/01"), QStringLiteral("1"), QStringLiteral("0"),
          QStringLiteral("St. Test Hospital"), shortPeriod, QStringLiteral("Pharmacy Special Areas"), QString()}},
        // Months picked keep the day the pickers hold: April to June from the 15th.
        {"the pickers' day kept", false, false, true, false, QStringLiteral("rptMasterInvList_Filtered.rpt"),
         {QStringLiteral("1"), QStringLiteral("2024/04/15"), QStringLiteral("2024/06/15"), QStringLiteral("1"), QStringLiteral("0"),
          QStringLiteral("St. Test Hospital"), QStringLiteral("04/15/2024 to 06/14/2024"), house, QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        auto w = open();
        // Only this case replaces the dates set by open(); it is found by its name, so the two
        // strings must stay the same.
        if (QLatin1String(c.name) == QLatin1String("the pickers' day kept")) {
            w->dtpPeriod_0->setDate(QDate(2024, 4, 15));
            w->dtpPeriod_1->setDate(QDate(2024, 6, 15));
        }
        if (c.special) w->chkSpecialAreas->click();
        if (c.exZero) w->optExZero->click();
        if (c.negOnly) w->optNegQty->click();
        // Clicked after the options on purpose: ticking it must clear the exclude-zero choice
        // already made and lock the frame, so that the supplier template is printed and not the
        // filtered one.
        if (c.bySupplier) {
            w->chkBySupplier->click();
            EXPECT_FALSE(w->Frame1->isEnabled());
            EXPECT_FALSE(w->optExZero->isChecked());
        }
        ui.clear();
        ui.answer(ui::Answer::No);
        w->cmdOptions_0->click();
        EXPECT_EQ(reportFile(), c.file);
        EXPECT_EQ(texts(parameters()), c.parameters);
        // An assertion that stops the test, because first() below needs a viewer to exist.
        ASSERT_EQ(viewers().size(), 1);
        EXPECT_EQ(viewers().first()->windowTitle(), QStringLiteral("Master Inventory List"));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        EXPECT_TRUE(w->isUnloaded());
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(MasterInvListTest, TheMonthsFiguresReadBack)
{
    // The filters change which items count: without zero lines the paracetamol goes and the total
    // stays 145.00, while negative only leaves the gauze at (15.00). For the special areas, 0 + 16
    // - 1 = 15 at 2.00 gives 30.00 and 0 + 3 = 3 at 3.00 gives 9.00, together 39.00.
    struct Case {
        const char* name;
        bool special, exZero, negOnly;
        QStringList present, absent;
    };
    // The figures of a line are beginning, in, out, adjustment, ending, unit cost and value.
    // Amoxicillin: 100 + 10 - 30 + 0 = 80, and 80 x 2.00 = 160.00. Gauze: 0 - 5 = -5, and -5 x
    // 3.00 = -15.00, negatives being printed in parentheses. The grand total is 160.00 + 0.00 -
    // 15.00 = 145.00.
    const Case cases[] = {
        {"plain", false, false, false,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+100\\.00\\s+10\\.00\\s+30\\.00\\s+0\\.00\\s+80\\.00\\s+2\\.00\\s+160\\.00"),
          QStringLiteral("101\\s+PARACETAMOL\\s+500MG TABLET\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.50\\s+0\\.00"),
          QStringLiteral("200\\s+GAUZE PAD\\s+4X4 STERILE\\s+0\\.00\\s+0\\.00\\s+5\\.00\\s+0\\.00\\s+\\(5\\.00\\)\\s+3\\.00\\s+\\(15\\.00\\)"),
          QStringLiteral("Grand total \\(3 items\\)\\s+145\\.00"), QStringLiteral("MAIN WAREHOUSE")},
         {}},
        {"exclude zero", false, true, false, {QStringLiteral("Grand total \\(2 items\\)\\s+145\\.00")}, {QStringLiteral("PARACETAMOL")}},
        {"negative only", false, false, true, {QStringLiteral("Grand total \\(1 items\\)\\s+\\(15\\.00\\)")}, {QStringLiteral("AMOXICILLIN")}},
        // The operating and emergency rooms summed; the inactive delivery room left out.
        {"special areas", true, false, false,
         {QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+0\\.00\\s+16\\.00\\s+1\\.00\\s+0\\.00\\s+15\\.00\\s+2\\.00\\s+30\\.00"),
          QStringLiteral("200\\s+GAUZE PAD\\s+4X4 STERILE\\s+0\\.00\\s+3\\.00\\s+0\\.00\\s+0\\.00\\s+3\\.00\\s+3\\.00\\s+9\\.00"),
          QStringLiteral("Grand total \\(2 items\\)\\s+39\\.00"), QStringLiteral("Pharmacy Special Areas")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        auto w = open();
        if (c.special) w->chkSpecialAreas->click();
        if (c.exZero) w->optExZero->click();
        if (c.negOnly) w->optNegQty->click();
        // Every pass prints once and so meets the export question once; the answer has to be
        // scripted before the click.
        ui.answer(ui::Answer::No);
        w->cmdOptions_0->click();
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("MASTER INVENTORY LIST")));
        // The filtered list's short period ends the day before the end day.
        const bool filtered = c.exZero || c.negOnly;
        EXPECT_TRUE(text.contains(filtered ? QStringLiteral("For the period 05/01/2024 to 05/31/2024")
                                           : QStringLiteral("For the period 05/01/2024 to 06/01/2024")))
            << text.toStdString();
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

// A counted item's line adds up: Beginning + In - Out + Adjustment = Ending, the adjustment being
// the change its count and its credit memo of the month made to the running balance. The
// paracetamol of the warehouse: 50 in, counted 47 on the 10th (3 short), 7 out, 2 back on a
// credit memo.
TEST_F(MasterInvListTest, ACountedItemsLineAddsUpWithItsAdjustment)
{
    // Posts one movement of item 101 at location 1 through the stock service, in a transaction of
    // its own. It is committed before the next posting starts, so each step builds on the stored
    // balance of the one before.
    const auto post = [&](const char* code, double quantity, const char* when) {
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QStringLiteral("101");
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    };
    // Stands for both kinds of correction: a returned quantity above zero is saved as a credit
    // memo, anything else as a shelf count.
    const auto countOf = [&](double counted, double returned, const char* when) {
        stockcard::Adjustment a;
        a.location = QStringLiteral("1");
        a.item = QStringLiteral("101");
        a.user = QStringLiteral("TESTER");
        a.count = counted;
        a.date = QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        a.justification = QStringLiteral("SHELF COUNT");
        db::Transaction t(db());
        // For a credit memo the count in the record is 0, yet the expected ending of 42 shows that
        // 2 is added and the balance is not set to zero.
        if (returned > 0) stockcard::saveCreditMemo(db(), a, returned);
        else stockcard::saveAdjustment(db(), a);
        t.commit();
    };
    // The postings run in date order and the balance goes 50, 47, 40, 42. The count changes it by
    // 47 - 50 = -3 and the memo by +2, which makes the adjustment -1.
    post("PU", 50, "2024-05-05 08:00:00");
    countOf(47, 0, "2024-05-10 17:00:00");
    post("WD", 7, "2024-05-12 09:00:00");
    countOf(0, 2, "2024-05-20 10:00:00");
    // Checks the stock after the postings and before printing, so that a fault in the movements is
    // not taken for one in the report.
    testsupport::expectStockConsistent(db());
    auto w = open();
    ui.answer(ui::Answer::No);
    w->cmdOptions_0->click();
    const QString text = reportText();
    // 0 + 50 - 7 + (-3 + 2) = 42, worth 42 x 0.50.
    EXPECT_TRUE(has(text, QStringLiteral("101\\s+PARACETAMOL\\s+500MG TABLET\\s+0\\.00\\s+50\\.00\\s+7\\.00\\s+\\(1\\.00\\)\\s+42\\.00\\s+0\\.50\\s+21\\.00")))
        << text.toStdString();
    // The table keeps the signed number; the parentheses belong to the printed form only.
    EXPECT_EQ(db().value(QStringLiteral("SELECT Adjustment FROM tbInvRptMasterInvList WHERE ItemID = '101' AND LocationID = '1'")).toDouble(), -1);
}

// An item taken off the warehouse's list that still holds 90 boxes at 3,289.00 stays in the
// valuation; one taken off with nothing left and no movement does not.
TEST_F(MasterInvListTest, AnItemTakenOffTheListIsValuedWhileItHoldsStock)
{
    {
        // The inner block ends the seeding before the stock is checked and the window opens.
        const auto seed = seeding();
        // The two items share their cost and their master status; what sets them apart is the
        // stock they hold.
        for (const char* id : {"300", "301"})
            insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", id}, {"ItemName", id == QLatin1String("300") ? "CEFTRIAXONE" : "OLD SYRINGE"},
                                                      {"ItemDesc", "1G VIAL"}, {"ItemClassificationID", "1"}, {"SupplierID", "1"},
                                                      {"AverageCost", 3289.0}, {"Packing", 10}, {"ItemStatus", 0}});
        // Each movement gives its time, code, quantity and the balance after it. The receipt is
        // from April, so in May it counts as beginning stock and not as an In.
        stock("1", "300", 90, 3289.0, {{"2024-04-02 09:00:00", "PU", 90, 90}});
        // 5 in and 5 out within April leave a beginning balance of 0 and nothing in May.
        stock("1", "301", 0, 3289.0, {{"2024-04-02 09:00:00", "PU", 5, 5}, {"2024-04-20 09:00:00", "WD", 5, 0}});
        // An UPDATE reaches only rows that exist, so it has to follow the two stock() calls. It
        // touches location 1 alone and leaves the items' master records as they are.
        db().exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE LocationID = '1' AND ItemID IN ('300', '301')"));
    }
    testsupport::expectStockConsistent(db());
    auto w = open();
    ui.answer(ui::Answer::No);
    w->cmdOptions_0->click();
    const QString text = reportText();
    // Nothing moved in May, so beginning and ending are both 90, and 90 x 3,289.00 = 296,010.00.
    EXPECT_TRUE(has(text, QStringLiteral("300\\s+CEFTRIAXONE\\s+1G VIAL\\s+90\\.00\\s+0\\.00\\s+0\\.00\\s+0\\.00\\s+90\\.00\\s+3,289\\.00\\s+296,010\\.00")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OLD SYRINGE")));
    // 145.00 of the other items and the ceftriaxone's 296,010.00.
    EXPECT_TRUE(has(text, QStringLiteral("Grand total \\(4 items\\)\\s+296,155\\.00"))) << text.toStdString();
}

TEST_F(MasterInvListTest, APostedListInsideTheSpanMarksTheReport)
{
    struct Case { const char* start; const char* end; QString status; };
    // The pickers hold 1 May and 1 June with the end day not counted, so the span is 1 to 31 May.
    // The second list runs past its end and the third starts before it; an overlap alone must not
    // set the mark.
    const Case cases[] = {
        {"2024-05-01", "2024-05-31", QStringLiteral("POSTED")},   // ends on the span's last day
        {"2024-05-01", "2024-06-30", QString()},
        {"2024-04-01", "2024-05-31", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        resetReportState();
        {
            const auto seed = seeding();
            // Removes the row of the pass before; otherwise the list posted in the first case
            // would go on marking the later ones.
            db().exec(QStringLiteral("DELETE FROM tbInvPostedMasterInventoryList"));
            insertRow(QStringLiteral("tbInvPostedMasterInventoryList"), {{"LocationID", "1"}, {"StartDate", c.start}, {"EndDate", c.end}});
        }
        auto w = open();
        ui.answer(ui::Answer::No);
        w->cmdOptions_0->click();
        // The checks below read from the report, so the test stops here if none was made.
        ASSERT_TRUE(gobjReport);
        // In the plain template the posted mark is the third parameter, after the period and the
        // location name.
        EXPECT_EQ(parameters().value(2).toString(), c.status);
        // Compared as two truth values, so the word must be in the PDF when the mark is set and
        // missing from it when it is not.
        EXPECT_EQ(reportText().contains(QStringLiteral("POSTED")), !c.status.isEmpty());
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(MasterInvListTest, APostedListBelongsToThePeriodWhenBothItsDaysLieInside)
{
    // The period May 2024, both days included.
    const QDate start(2024, 5, 1), end(2024, 5, 31);
    struct Case { const char* name; const char* location; QDate from, to; bool posted; };
    // A posted list may cover just a part of the period, even a single day, but one day outside on
    // either side rules it out. The last case has the right dates and fails on its location only.
    const Case cases[] = {
        {"the whole month", "1", start, end, true},
        {"ends on the end day", "1", QDate(2024, 5, 16), end, true},
        {"starts on the start day", "1", start, QDate(2024, 5, 15), true},
        {"one day, the end day", "1", end, end, true},
        {"ends the day after the end day", "1", start, QDate(2024, 6, 1), false},
        {"starts the day before the start day", "1", QDate(2024, 4, 30), end, false},
        {"the month before", "1", QDate(2024, 4, 1), QDate(2024, 4, 30), false},
        {"another location", "19", start, end, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            // One row at a time, so that each result comes from the case's own dates and location.
            db().exec(QStringLiteral("DELETE FROM tbInvPostedMasterInventoryList"));
            insertRow(QStringLiteral("tbInvPostedMasterInventoryList"),
                      {{"LocationID", QString::fromLatin1(c.location)}, {"StartDate", c.from}, {"EndDate", c.to}});
        }
        EXPECT_EQ(server::masterListPosted(db(), QStringLiteral("1"), start, end), c.posted);
    }
}

// Each block opens its own window, while ui, the report and the database carry over from one to
// the next. That is why the later blocks start with ui.clear().
TEST_F(MasterInvListTest, RefusalsPrintNothingAndKeepTheInputs)
{
    {   // The start month after the end month.
        auto w = open();
        w->dtpPeriod_0->setDate(QDate(2024, 6, 1));
        // The end lies one day before the start, so the period is empty and OK must refuse it with
        // a message and keep the window open.
        w->dtpPeriod_1->setDate(QDate(2024, 5, 31));
        w->cmdOptions_0->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid Report Period...")});
        EXPECT_FALSE(w->isUnloaded());
        EXPECT_FALSE(gobjReport);
    }
    {   // An end month after today is accepted.
        ui.clear();
        auto w = open();
        // Reckoned from today, so that the end stays in the future whenever the test runs; the
        // start is still 1 May 2024.
        w->dtpPeriod_1->setDate(QDate::currentDate().addMonths(2));
        ui.answer(ui::Answer::No);
        w->cmdOptions_0->click();
        EXPECT_TRUE(w->isUnloaded());
        for (QWidget* v : viewers()) delete v;
        // The block without a location expects gobjReport to be empty, so the report printed here
        // has to be cleared first.
        resetReportState();
    }
    {   // Special areas ticked and unticked: the pharmacy warehouse, whatever was chosen before.
        ui.clear();
        auto w = open();
        activate(w.get());
        // A location other than the one expected at the end, so that the result cannot be a
        // leftover of this choice.
        w->cboLocation->setCurrentIndex(w->cboLocation->findText(QStringLiteral("PHARMACY")));
        w->chkSpecialAreas->click();
        EXPECT_FALSE(w->cboLocation->isEnabled());
        EXPECT_EQ(w->cboLocation->Text(), QString());
        w->chkSpecialAreas->click();
        EXPECT_TRUE(w->cboLocation->isEnabled());
        EXPECT_EQ(w->cboLocation->Text(), QStringLiteral("PHARMACY WAREHOUSE"));
        // The box keeps the name as its text and the key as its tag; both must change together, or
        // the name shown and the location printed would differ.
        EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("19"));
    }
    {   // No location: nothing printed.
        ui.clear();
        auto w = open();
        // Name and key are both emptied, so that neither can still supply a location. The click
        // must then do nothing, without even a message.
        w->cboLocation->setText(QString());
        w->cboLocation->setTag(QString());
        w->cmdOptions_0->click();
        EXPECT_FALSE(w->isUnloaded());
        EXPECT_FALSE(gobjReport);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    {   // Special areas with none defined: an empty list.
        ui.clear();
        {
            const auto seed = seeding();
            // There is no WHERE, so every location gets the same type and none is left as a
            // special area. The change holds for the rest of the test, which is why a block added
            // after this one would see it too.
            db().exec(QStringLiteral("UPDATE tbInvLocation SET LocationTypeID = '1'"));
        }
        auto w = open();
        w->chkSpecialAreas->click();
        ui.answer(ui::Answer::No);   // no export
        w->cmdOptions_0->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        EXPECT_TRUE(w->isUnloaded());
        ASSERT_TRUE(gobjReport);
        // Having no rows is not a refusal: the question is asked, the window closes and a report
        // exists, only without lines.
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        for (QWidget* v : viewers()) delete v;
    }
}

// The export question comes once the window has closed, before the viewer opens.
TEST_F(MasterInvListTest, TheExportQuestionComesBetweenTheWindowAndTheViewer)
{
    // Runs a hook at the moment a message is asked, then hands over to ScriptedUi, which records
    // the text and gives the scripted answer. Checks made after the click could not tell in which
    // order things happened.
    struct Watching : ui::ScriptedUi {
        std::function<void()> asked;
        ui::Answer message(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title) override
        {
            if (asked) asked();
            return ScriptedUi::message(text, buttons, icon, title);
        }
    } watching;
    auto w = open();
    bool closed = false;
    // -1 can never be a count of viewers, so finding 0 afterwards proves that the hook ran, and
    // ran before a viewer was shown.
    qsizetype viewersOpen = -1;
    watching.asked = [&] {
        closed = w->isUnloaded();
        viewersOpen = watching.modelessShown().size();
    };
    // The answer goes to watching and not to ui, since watching receives the question.
    watching.answer(ui::Answer::No);
    ui::install(&watching);
    w->cmdOptions_0->click();
    // The fixture's ui is put back before any check: watching is local to this test, and an
    // assertion that returns early would leave it installed after its end.
    ui::install(&ui);
    EXPECT_EQ(watching.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
    EXPECT_TRUE(closed);
    EXPECT_EQ(viewersOpen, 0);
    // The viewer opened while watching was installed, so it is recorded there.
    ASSERT_EQ(watching.modelessShown().size(), 1);
    EXPECT_EQ(watching.modelessShown().first()->objectName(), QStringLiteral("frmReportViewer"));
    for (QWidget* v : watching.modelessShown()) delete v;
}

TEST_F(MasterInvListTest, NoExportQuestionAtGOVRT)
{
    // Set before the window is made, so that it holds while the window loads as well as when it
    // prints.
    gstrClientName = QStringLiteral("GOVRT");
    {
        const auto seed = seeding();
        // Gives the user location 1, which the window is expected to take up on loading; the
        // assertion below makes sure of it, since OK prints nothing without a location.
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "1"}});
    }
    auto w = open();
    ASSERT_EQ(w->cboLocation->Tag(), QStringLiteral("1"));
    ui.clear();
    // No answer is scripted, as no question may come; the viewer must still open and the export
    // flag stay off.
    w->cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(viewers().size(), 1);
    EXPECT_FALSE(gblnExportReport);
}

} // namespace
