// The physical count sheets: each layout's template and parameters, the codes checked before
// printing, the negative flag, the formulary fill, and the export question by site.
#include "ReportFixture.h"

#include <QTest>

#include "reporting/frmReportViewer.h"
#include "reports/frmMasterInvListDate.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

// Prints the physical count sheets through frmMasterInvListDate and compares the template, the
// parameter list, the row count and the PDF text for each layout. Further tests enter codes that
// match nothing, follow the Enter key through the code boxes, and check a client name for which
// the export question is dropped. SetUp adds two units of measure and assigns them to the items,
// and the by-unit figures rest on that. The looping tests reset the report state at the start of a
// pass and delete its viewers at the end, so that no pass sees another's.
class CountSheetsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "PIECE"}, {"Status", "A"}});
        // Gives unit 1 two items and unit 2 one, so a sheet for unit 1 must have 2 rows where the
        // plain sheet has 3.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET UnitOfMeasureID = 1 WHERE ItemID IN ('100', '101')"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET UnitOfMeasureID = 2 WHERE ItemID = '200'"));
    }
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
};

TEST_F(CountSheetsTest, EachLayoutPrintsItsTemplateWithItsParameters)
{
    enum Layout { Supplier, Formulary, Unit, None };
    struct Case {
        const char* name;
        Layout layout;
        QString code;
        bool negative;
        QString file;
        int rows;
        QStringList present;
    };
    // An empty code means no filter: 3 items print, against 1 for supplier 2. The negative flag
    // leaves only item 200, whose stock of -5 appears as (5.00) on the supplier sheet. The run of
    // underscores after the stock figure is the line for the counted quantity.
    const Case cases[] = {
        {"every supplier", Supplier, QString(), false, QStringLiteral("rptPhysicalCountSupplier.rpt"), 3,
         {QStringLiteral("ALPHA PHARMA"), QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+BOX\\s+80\\.00\\s+_+"), QStringLiteral("Items to count: 3")}},
        {"one supplier", Supplier, QStringLiteral("2"), false, QStringLiteral("rptPhysicalCountSupplier.rpt"), 1,
         {QStringLiteral("BETA MEDICAL"), QStringLiteral("200\\s+GAUZE PAD\\s+4X4 STERILE\\s+PIECE\\s+\\(5\\.00\\)")}},
        {"one unit", Unit, QStringLiteral("1"), false, QStringLiteral("rptPhysicalCountByUOM.rpt"), 2, {QStringLiteral("BOX"), QStringLiteral("Items to count: 2")}},
        {"plain", None, QString(), false, QStringLiteral("rptPhysicalCountNone.rpt"), 3, {QStringLiteral("MEDICINES"), QStringLiteral("SUPPLIES")}},
        {"plain, negative only", None, QString(), true, QStringLiteral("rptPhysicalCountNone.rpt"), 1, {QStringLiteral("GAUZE PAD")}},
        {"formulary", Formulary, QString(), false, QStringLiteral("rptPhysicalCount_Formulary.rpt"), 3,
         {QStringLiteral("PHYSICAL COUNT SHEET \\(FORMULARY\\)"), QStringLiteral("\\(Not in the formulary\\)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        frmMasterInvListDate w;
        ASSERT_TRUE(w.load());
        // The window opens in the supplier layout, which is why the Supplier cases click nothing
        // below. isVisibleTo() can answer for a window not yet shown on screen, where isVisible()
        // would be false for both frames.
        EXPECT_TRUE(w.chkSupplier->isChecked());
        EXPECT_TRUE(w.fraSupplier->isVisibleTo(&w));
        EXPECT_FALSE(w.fraUOM->isVisibleTo(&w));
        w.chkNegative->setVisible(true);
        if (c.layout == Formulary) w.chkFormulary->click();
        if (c.layout == Unit) w.chkUOM->click();
        if (c.layout == None) w.OptNone->click();
        // Each code frame shows for its own layout alone; the formulary and plain layouts show
        // neither.
        EXPECT_EQ(w.fraUOM->isVisibleTo(&w), c.layout == Unit);
        EXPECT_EQ(w.fraSupplier->isVisibleTo(&w), c.layout == Supplier);
        (c.layout == Unit ? w.txtUOMCode : w.txtSupplierCode)->setText(c.code);
        w.chkNegative->setChecked(c.negative);
        ui.clear();
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        const QVariantList p = parameters();
        const QString negative = c.negative ? QStringLiteral("1") : QStringLiteral("0");
        // The templates take their parameters in different orders, so each layout is compared slot
        // by slot with its own list.
        switch (c.layout) {
        case Formulary:
            // Asserted and not just expected, because indexing a shorter list below would run out
            // of range.
            ASSERT_EQ(p.size(), 3);
            EXPECT_EQ(p[0].toDate(), QDate::currentDate());
            EXPECT_EQ(p[1].toString(), QStringLiteral("1"));
            EXPECT_EQ(p[2].toString(), negative);
            break;
        case Unit:
            // The unit code comes fourth, after the company and address, where the supplier layout
            // has its code second.
            EXPECT_EQ(p, (QVariantList{QStringLiteral("1"), Company, Address1, c.code, c.negative ? 1.0 : 0.0}));
            break;
        case None:
            // The same slots as in the supplier layout, with an empty string in place of the code.
            EXPECT_EQ(p, (QVariantList{QStringLiteral("1"), QString(), Company, Address1, c.negative ? 1.0 : 0.0}));
            break;
        case Supplier:
            EXPECT_EQ(p, (QVariantList{QStringLiteral("1"), c.code, Company, Address1, c.negative ? 1.0 : 0.0}));
            break;
        }
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_EQ(viewers().size(), 1);
        EXPECT_EQ(viewers().first()->windowTitle(), QStringLiteral("Physical Inventory"));
        EXPECT_TRUE(qobject_cast<frmReportViewer*>(viewers().first())->ShowGroupTree());
        // Compares the whole list, so an unexpected warning fails the case just as a missing
        // question does.
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
        for (const QString& pattern : c.present) EXPECT_TRUE(has(text, pattern)) << pattern.toStdString() << "\n" << text.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

// A typed code goes to the template as it stands: one naming nothing prints an empty list.
TEST_F(CountSheetsTest, UnknownCodesPrintAnEmptyList)
{
    struct Case { bool unit; QString code; };
    // The percent sign and the underscore are SQL wildcards: used as a LIKE pattern, either would
    // match one-character codes and bring up rows. The quote would end a string literal early if
    // pasted into the SQL, and BOX is a unit's name, not its code.
    const Case cases[] = {
        {false, QStringLiteral("9")}, {false, QStringLiteral("%")}, {false, QStringLiteral("1'")},
        {true, QStringLiteral("7")}, {true, QStringLiteral("BOX")}, {true, QStringLiteral("_")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        resetReportState();
        frmMasterInvListDate w;
        ASSERT_TRUE(w.load());
        if (c.unit) w.chkUOM->click();
        (c.unit ? w.txtUOMCode : w.txtSupplierCode)->setText(c.code);
        ui.clear();
        ui.answer(ui::Answer::No);
        w.cmdOptions_0->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(gobjReport->rows().isEmpty());
        EXPECT_TRUE(w.isUnloaded());
        for (QWidget* v : viewers()) delete v;
    }
}

// Enter in a code box runs that box's search, then moves the focus on.
TEST_F(CountSheetsTest, EnterInACodeBoxSearchesAndMovesOn)
{
    frmMasterInvListDate w;
    ASSERT_TRUE(w.load());
    // A widget holds the focus only in an active window. Without this, the checks that the focus
    // has left the box could pass even if Enter did nothing.
    activate(&w);
    // Clicked only if needed, since a click on a box already checked could turn it off.
    if (!w.chkSupplier->isChecked()) w.chkSupplier->click();
    w.txtSupplierCode->setFocus();
    w.txtSupplierCode->setText(QStringLiteral("1"));
    QTest::keyClick(w.txtSupplierCode, Qt::Key_Return);
    EXPECT_FALSE(w.txtSupplierName->text().isEmpty()) << "the supplier's name is shown";
    EXPECT_FALSE(w.txtSupplierCode->hasFocus());
    // Enter must not set off the print button as well, which would have unloaded the window.
    EXPECT_FALSE(w.isUnloaded());
    // Brings up the unit frame first, since a hidden box cannot take the focus.
    w.chkUOM->click();
    w.txtUOMCode->setFocus();
    w.txtUOMCode->setText(QStringLiteral("2"));
    QTest::keyClick(w.txtUOMCode, Qt::Key_Return);
    // Unit 2 is named PIECE in SetUp, so the description can be checked exactly.
    EXPECT_EQ(w.txtUOMDesc->text(), QStringLiteral("PIECE"));
    EXPECT_FALSE(w.txtUOMCode->hasFocus());
    EXPECT_FALSE(w.isUnloaded());
}

TEST_F(CountSheetsTest, NoExportQuestionAtKWZT)
{
    // Set before the window is built. No answer is queued in this test, since no question should
    // come.
    gstrClientName = QStringLiteral("KWZT");
    frmMasterInvListDate w;
    ASSERT_TRUE(w.load());
    w.OptNone->click();
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    // The sheet must still open: a click that did nothing would leave the message list empty too.
    EXPECT_EQ(viewers().size(), 1);
}

} // namespace
