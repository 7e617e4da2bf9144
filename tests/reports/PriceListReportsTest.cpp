// The price list window (by classification, by product name, the checklist) and the proof list of
// the price changes made from the item master: templates, parameters, captions and the rows read
// back from the PDF.
#include "ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/frmPriceList.h"

#include <QRegularExpression>
#include <QTest>

using namespace reportstest;

namespace {

// Adds selling prices and price changes to the hospital of ReportTest. The tests work the price
// windows through their own buttons and read the outcome from gobjReport, the viewer and the PDF
// text, so a change to the numbers seeded here must be followed in the expected patterns.
class PriceListReportsTest : public ReportTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it inserts the stock rows that the updates below
        // change. An UPDATE that meets no row changes nothing and raises no error.
        ReportTest::SetUp();
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 3.5, SellingPriceOut = 3.25 WHERE LocationID = '1' AND ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 1, SellingPriceOut = 0.75 WHERE LocationID = '1' AND ItemID = '200'"));
        // An inactive row, a row whose status is not set, a code without a master row.
        db().exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE LocationID = '1' AND ItemID = '101'"));
        // ItemStatus is left out of this row, and no tbInvMaster row has the code 999, so the list
        // has no name to print for it.
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", "999"}, {"OnHand", 0}, {"SellingPriceIn", 9}, {"SellingPriceOut", 8}});
        struct Change { const char* item; const char* source; const char* when; double oldIn, newIn; };
        // Of the two May changes of item 100, just the one with source M is expected on the proof
        // list, and the second change of item 200 lies in June. May therefore gives 1 change for
        // item 100 and 2 for all items. A step from 3.0 to 3.5 prints as 0.50, one from 1.2 to 1.0
        // as (0.20).
        for (const Change& c : {Change{"100", "M", "2024-05-10 09:15:00", 3.0, 3.5}, Change{"100", "L", "2024-05-11 09:00:00", 3.5, 3.6},
                                Change{"200", "M", "2024-05-12 10:00:00", 1.2, 1.0}, Change{"200", "M", "2024-06-02 10:00:00", 1.0, 1.1}})
            insertRow(QStringLiteral("tbInvChangePrice"), {{"LocationID", "1"}, {"ItemID", c.item}, {"PriceType", "B"}, {"Source", c.source},
                                                           {"OldPriceIn", c.oldIn}, {"NewPriceIn", c.newIn}, {"OldPriceOut", c.oldIn},
                                                           {"NewPriceOut", c.newIn}, {"UserID", "CLERK1"}, {"TransDate", c.when}});
    }
    // The pattern may match anywhere in the text. An invalid pattern matches nothing, so check the
    // spelling of those used with EXPECT_FALSE.
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    // Gives the viewer opened last, or null when there is none, so the tests assert it before they
    // use it.
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
};

TEST_F(PriceListReportsTest, SortingAndChecklistChooseTheTemplate)
{
    struct Case { int sorting; bool checklist; QString file; QString title; };
    // The checklist decides first: with it ticked, both sort options lead to the same template.
    const Case cases[] = {
        {0, false, QStringLiteral("rptPriceList.rpt"), QStringLiteral("PRICE LIST")},
        {1, false, QStringLiteral("rptPriceListAlpha.rpt"), QStringLiteral("PRICE LIST")},
        {0, true, QStringLiteral("rptPriceCheckList.rpt"), QStringLiteral("PRICE CHECKLIST")},
        {1, true, QStringLiteral("rptPriceCheckList.rpt"), QStringLiteral("PRICE CHECKLIST")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        resetReportState();
        frmPriceList w;
        ASSERT_TRUE(w.load());
        EXPECT_TRUE(w.optSorting_0->isChecked());
        (c.sorting ? w.optSorting_1 : w.optSorting_0)->click();
        if (c.checklist) w.chkPrint->click();
        // Ticking the checklist disables the sort frame but must not change which option is chosen
        // inside it.
        EXPECT_EQ(w.fraSorting->isEnabled(), !c.checklist);
        EXPECT_EQ(w.optSorting_1->isChecked(), c.sorting == 1) << "ticking keeps the sort option";
        // Messages from loading and from the option clicks are dropped here, so the later check
        // for no messages judges the printing alone.
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), c.file);
        // The location's name is the one parameter. The sorting and the checklist reach the report
        // through the choice of template.
        EXPECT_EQ(parameters(), QVariantList{QStringLiteral("MAIN WAREHOUSE")});
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Price List"));
        EXPECT_TRUE(viewer()->ShowGroupTree());
        EXPECT_TRUE(ui.messages().isEmpty());
        // The active rows (a NULL status counts as active) and the code without a master row.
        EXPECT_EQ(sessionRows(QStringLiteral("tbInvRptPriceList")), 3);
        const QString text = reportText();
        EXPECT_TRUE(text.contains(c.title));
        EXPECT_TRUE(text.contains(QStringLiteral("MAIN WAREHOUSE")));
        // The optional group takes in the on-hand figure of 80.00, so one pattern serves templates
        // with and without that column.
        EXPECT_TRUE(has(text, QStringLiteral("100\\s+AMOXICILLIN\\s+500MG CAPSULE\\s+(80\\.00\\s+)?3\\.50\\s+3\\.25"))) << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("999\\s+(0\\.00\\s+)?9\\.00\\s+8\\.00")));
        // PARACETAMOL is item 101, the row that SetUp made inactive.
        EXPECT_FALSE(text.contains(QStringLiteral("PARACETAMOL")));
        EXPECT_TRUE(text.contains(QStringLiteral("Items: 3")));
        // The class [\s\S] also matches line breaks, which a plain dot does not, so the two
        // classification headings may stand many lines apart.
        if (c.file == QLatin1String("rptPriceList.rpt")) {
            EXPECT_TRUE(has(text, QStringLiteral("MEDICINES[\\s\\S]*SUPPLIES")));
        }
        // The loop runs over a list of its own, returned by value, so deleting the windows does
        // not disturb it.
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(PriceListReportsTest, EscapeClosesWithAnUnknownLocation)
{
    frmPriceList w;
    ASSERT_TRUE(w.load());
    activate(&w);
    // The text names no location, and the focus stays in that box, so Escape has to close the
    // window although the entry could not be accepted.
    w.cboLocation->setText(QStringLiteral("NO SUCH ROOM"));
    w.cboLocation->setFocus();
    QTest::keyClick(w.cboLocation, Qt::Key_Escape);
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_FALSE(gobjReport);
}

TEST_F(PriceListReportsTest, ProofListOfTheMasterChangesOfAnItemOrOfAll)
{
    // An empty code asks for all items. The strings in present and absent are regular expressions
    // for has(), so brackets and dots meant as such are escaped.
    struct Case { QString code; QDate start, end; QStringList present; QStringList absent; };
    const Case cases[] = {
        {QStringLiteral("100"), QDate(2024, 5, 1), QDate(2024, 5, 31),
         {QStringLiteral("05/10/2024 09:15 AM\\s+MAIN WAREHOUSE\\s+CLERK1\\s+3\\.00\\s+3\\.50\\s+0\\.50"), QStringLiteral("Price changes: 1")},
         {QStringLiteral("GAUZE")}},
        {QString(), QDate(2024, 5, 1), QDate(2024, 5, 31),
         {QStringLiteral("AMOXICILLIN"), QStringLiteral("200\\s+GAUZE PAD 4X4 STERILE"), QStringLiteral("\\(0\\.20\\)"), QStringLiteral("Price changes: 2")},
         {QStringLiteral("06/02/2024")}},
        // A start after the end goes as it is and finds nothing.
        {QString(), QDate(2024, 6, 5), QDate(2024, 5, 1), {QStringLiteral("PRICE INCREASE / DECREASE PROOF LIST")}, {QStringLiteral("AMOXICILLIN")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + c.start.toString().toStdString());
        resetReportState();
        frmPriceIncreaseProoflistFromMaster w;
        w.ReportType = 1;
        ASSERT_TRUE(w.load());
        activate(&w);
        w.txtItemCode->setText(c.code);
        w.cmdSearch->click();
        // Searching with an empty code is allowed: it leaves the name empty and the printing below
        // still runs.
        EXPECT_EQ(w.txtItemName->text(), c.code.isEmpty() ? QString() : QStringLiteral("AMOXICILLIN"));
        w.dtpPeriod_0->setDate(c.start);
        w.dtpPeriod_1->setDate(c.end);
        ui.clear();
        w.cmdOptions_0->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), QStringLiteral("rptPrintPriceIncreaseProoflist_FromMaster.rpt"));
        // The order counts, since parameters() lists the values by position. Both dates go in as
        // chosen, with no day added to the end.
        EXPECT_EQ(parameters(), (QVariantList{c.code, c.start, c.end, Address1, Company}));
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Purchase Subsidiary Ledger"));
        EXPECT_TRUE(viewer()->ShowGroupTree());
        EXPECT_TRUE(ui.messages().isEmpty());
        const QString text = reportText();
        EXPECT_TRUE(text.contains(Company));
        for (const QString& p : c.present) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString();
        for (QWidget* v : viewers()) delete v;
    }
}

TEST_F(PriceListReportsTest, EnterInTheCodeBoxFindsTheItem)
{
    frmPriceIncreaseProoflistFromMaster w;
    ASSERT_TRUE(w.load());
    activate(&w);
    // Enter has to act like the search button: the name is filled in, the focus stays in the box
    // and the window's print button is not pressed.
    w.txtItemCode->setFocus();
    QTest::keyClicks(w.txtItemCode, QStringLiteral("200"));
    QTest::keyClick(w.txtItemCode, Qt::Key_Return);
    EXPECT_EQ(w.txtItemName->text(), QStringLiteral("GAUZE PAD"));
    EXPECT_TRUE(w.txtItemCode->hasFocus());
    EXPECT_FALSE(gobjReport) << "Enter does not print";
}

TEST_F(PriceListReportsTest, TheMenusOpenTheWindowsByName)
{
    for (const char* name : {"frmPriceList", "frmPriceIncreaseProoflistFromMaster", "frmConsolidatedClassification", "frmMasterInvListFormulary",
                             "frmMasterInvListForDate", "frmMasterInvListBIR", "frmFormulary"}) {
        SCOPED_TRACE(name);
        // The window is built but not loaded, and the pointer deletes it at the end of each round.
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(name)));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), QLatin1String(name));
        // QWidget and ui::Window are separate bases of a window, so a dynamic_cast is what finds
        // one from the other.
        EXPECT_TRUE(dynamic_cast<ui::Window*>(w.get()));
    }
}

} // namespace
