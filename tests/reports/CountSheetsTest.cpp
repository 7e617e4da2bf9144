// The physical count sheets: each layout's template and parameters, the codes checked before
// printing, the negative flag, the formulary fill, and the export question by site.
#include "ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/frmMasterInvListDate.h"

#include <QRegularExpression>

using namespace reportstest;

namespace {

class CountSheetsTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "PIECE"}, {"Status", "A"}});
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
        EXPECT_TRUE(w.chkSupplier->isChecked());
        EXPECT_TRUE(w.fraSupplier->isVisibleTo(&w));
        EXPECT_FALSE(w.fraUOM->isVisibleTo(&w));
        w.chkNegative->setVisible(true);
        if (c.layout == Formulary) w.chkFormulary->click();
        if (c.layout == Unit) w.chkUOM->click();
        if (c.layout == None) w.OptNone->click();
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
        switch (c.layout) {
        case Formulary:
            ASSERT_EQ(p.size(), 3);
            EXPECT_EQ(p[0].toDate(), QDate::currentDate());
            EXPECT_EQ(p[1].toString(), QStringLiteral("1"));
            EXPECT_EQ(p[2].toString(), negative);
            break;
        case Unit:
            EXPECT_EQ(p, (QVariantList{QStringLiteral("1"), Company, Address1, c.code, c.negative ? 1.0 : 0.0}));
            break;
        case None:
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
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
        const QString text = reportText();
        EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
        for (const QString& pattern : c.present) EXPECT_TRUE(has(text, pattern)) << pattern.toStdString() << "\n" << text.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(CountSheetsTest, UnknownCodesPrintNothing)
{
    struct Case { bool unit; QString code; QString message; };
    const Case cases[] = {
        {false, QStringLiteral("9"), QStringLiteral("Supplier not found.")},
        {false, QStringLiteral("%"), QStringLiteral("Supplier not found.")},
        {false, QStringLiteral("1'"), QStringLiteral("Supplier not found.")},
        {true, QStringLiteral("7"), QStringLiteral("Unit of measure not found.")},
        {true, QStringLiteral("BOX"), QStringLiteral("Unit of measure not found.")},
        {true, QStringLiteral("_"), QStringLiteral("Unit of measure not found.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        frmMasterInvListDate w;
        ASSERT_TRUE(w.load());
        if (c.unit) w.chkUOM->click();
        (c.unit ? w.txtUOMCode : w.txtSupplierCode)->setText(c.code);
        ui.clear();
        w.cmdOptions_0->click();
        EXPECT_EQ(ui.texts(), QStringList{c.message});
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(w.isUnloaded());
    }
}

TEST_F(CountSheetsTest, NoExportQuestionAtKWZT)
{
    gstrClientName = QStringLiteral("KWZT");
    frmMasterInvListDate w;
    ASSERT_TRUE(w.load());
    w.OptNone->click();
    ui.clear();
    w.cmdOptions_0->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(viewers().size(), 1);
}

} // namespace
