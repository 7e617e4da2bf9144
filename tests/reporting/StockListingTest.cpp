// The stock listing from end to end: the template beside the program, opened with the location,
// shown in the viewer, saved as PDF, exported to Excel and Rich Text.
#include "report/ReportView.h"
#include "reporting/ReportingFixture.h"
#include "reporting/frmReportViewer.h"

#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace modInventory;
using reporttest::ReportingTest;

namespace {

// Runs the stock listing against a small seeded inventory and checks the result in each form it
// takes: laid-out pages, group tree, PDF text, spreadsheet cells and Rich Text. SetUp adds two
// locations and two classifications, and item() hangs stock on them. open() then leaves the report
// in the global gobjReport and hands back the viewer the scripted ui recorded. SaveReportAsPDF
// takes no report argument, so a test must open the listing before saving it.
class StockListing : public ReportingTest {
protected:
    void SetUp() override
    {
        ReportingTest::SetUp();
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("19")}, {QStringLiteral("Location"), QStringLiteral("PHARMACY")}});
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QStringLiteral("20")}, {QStringLiteral("Location"), QStringLiteral("WARD 2")}});
        classification(QStringLiteral("01"), QStringLiteral("DRUGS"));
        classification(QStringLiteral("02"), QStringLiteral("MEDICAL SUPPLIES"));
    }
    void classification(const QString& id, const QString& name)
    {
        insertRow(QStringLiteral("tbInvClassification"), {{QStringLiteral("ItemClassificationID"), id}, {QStringLiteral("ItemClassificationName"), name}});
    }
    // Puts one item in stock at one location. A status of 1 keeps the row out of the listing, as
    // the first test checks with RETIRED DRUG.
    void item(const QString& loc, const QString& id, const QString& cls, const QString& name, double onHand, const QString& cost,
              const QVariant& status = 0)
    {
        // The master row is written once per ItemID, because the same item may be stocked at
        // several locations: 1001 is at both 19 and 20. On a repeat call the name and
        // classification are ignored and only the tbInvent row is added.
        if (count(QStringLiteral("tbInvMaster"), QStringLiteral("ItemID = :i"), {{QStringLiteral("i"), id}}) == 0)
            insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), id}, {QStringLiteral("ItemName"), name},
                                                      {QStringLiteral("ItemDesc"), QStringLiteral("desc ") + id},
                                                      {QStringLiteral("ItemClassificationID"), cls},
                                                      {QStringLiteral("AverageCost"), QVariant::fromValue(Currency::fromString(cost))}});
        insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), loc}, {QStringLiteral("ItemID"), id},
                                               {QStringLiteral("OnHand"), onHand}, {QStringLiteral("ItemStatus"), status},
                                               {QStringLiteral("AverageCost"), QVariant::fromValue(Currency::fromString(cost))}});
    }
    // Location 19 gets five rows that should be listed and one retired. Among the five are one
    // with zero stock and one without a classification. The 999 at location 20 shows up in the
    // output if the location filter fails.
    void seedSmall()
    {
        item(QStringLiteral("19"), QStringLiteral("1001"), QStringLiteral("01"), QStringLiteral("PARACETAMOL 500MG TAB"), 120, QStringLiteral("1.25"));
        item(QStringLiteral("19"), QStringLiteral("1002"), QStringLiteral("01"), QStringLiteral("AMOXICILLIN 500MG CAP"), 80.5, QStringLiteral("4.3333"));
        item(QStringLiteral("19"), QStringLiteral("1003"), QStringLiteral("02"), QStringLiteral("GAUZE PAD 4X4"), 1500, QStringLiteral("0.75"));
        item(QStringLiteral("19"), QStringLiteral("1004"), QStringLiteral("02"), QStringLiteral("SYRINGE 5ML"), 0, QStringLiteral("6"));
        item(QStringLiteral("19"), QStringLiteral("1005"), QString(), QStringLiteral("UNCLASSIFIED THING"), 2, QStringLiteral("10"));
        item(QStringLiteral("19"), QStringLiteral("1006"), QStringLiteral("01"), QStringLiteral("RETIRED DRUG"), 9, QStringLiteral("1"), 1);
        item(QStringLiteral("20"), QStringLiteral("1001"), QStringLiteral("01"), QStringLiteral("PARACETAMOL 500MG TAB"), 999, QStringLiteral("1.25"));
    }
    // The first parameter is the location; an optional second one, false, drops items without
    // stock. Returns null when no window was shown or the last one is not a report viewer, so
    // callers assert on it before use.
    frmReportViewer* open(const QVariantList& params)
    {
        const QString path = modTools::GetReportPath(QStringLiteral("rptStockListing.rpt"));
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        OpenMainReport(path, params);
        ShowReportViewer(true, QStringLiteral("Stock Listing"));
        return ui.modelessShown().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(ui.modelessShown().last());
    }
};

TEST_F(StockListing, ViewerPdfExcelAndRichText)
{
    seedSmall();
    frmReportViewer* w = open({QStringLiteral("19")});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(w->findChild<QPrintPreviewWidget*>(QStringLiteral("preview"))->pageCount(), 1);
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvwGroups"));
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QStringList groups;
    for (int i = 0; i < 3; ++i) groups << tree->topLevelItem(i)->text(0);
    // Sorted so that the check covers which groups exist, not the order the report puts them in.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("(No classification)"), QStringLiteral("DRUGS"), QStringLiteral("MEDICAL SUPPLIES")}));

    SaveReportAsPDF(QStringLiteral("Stock Listing 19"));
    const QString pdf = QDir(dataFolder()).filePath(QStringLiteral("PDF/Stock Listing 19.pdf"));
    const QString text = reporttest::pdfText(pdf);
    // DRUGS adds 120 + 80.5 = 200.50 on hand and 150.00 + 348.83 = 498.83. The grand total adds
    // 1,125.00 for supplies and 2 x 10 = 20.00 for the unclassified item, giving 1,643.83. The
    // syringe counts as an item although it adds nothing.
    for (const char* s : {"St. Test Hospital", "1 Test Street", "STOCK LISTING", "PHARMACY (location 19)", "Code", "Unit cost",
                          "DRUGS", "1001", "PARACETAMOL 500MG TAB", "120.00", "1.25", "150.00",
                          "AMOXICILLIN 500MG CAP", "80.50", "4.33", "348.83",   // 80.5 x 4.3333 = 348.83065
                          "Total DRUGS (2 items)", "200.50", "498.83",
                          "Total MEDICAL SUPPLIES (2 items)", "1,500.00", "1,125.00",
                          "Grand total (5 items)", "1,702.50", "1,643.83", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("RETIRED DRUG")));
    EXPECT_FALSE(text.contains(QStringLiteral("999")));

    const QString xlsx = tempDir.filePath(QStringLiteral("stock.xlsx"));
    // The file answer has to be set before the click, since click() runs the button's handler
    // before it returns and the sheet is read straight afterwards.
    ui.chooseFile(xlsx);
    w->findChild<QToolButton*>(QStringLiteral("imgExcel"))->click();
    const auto cells = reporttest::sheetCells(xlsx);
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, QStringLiteral("ClassificationName"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")).value, QStringLiteral("Code"));
    EXPECT_EQ(cells.value(QStringLiteral("G1")).value, QStringLiteral("Amount"));
    // Rows 2 to 6 hold the five items under the header. The row is searched for rather than
    // assumed, and 0 means not found.
    int paracetamol = 0;
    for (int r = 2; r <= 6; ++r)
        if (cells.value(QStringLiteral("C%1").arg(r)).value == QLatin1String("PARACETAMOL 500MG TAB")) paracetamol = r;
    ASSERT_GT(paracetamol, 0);
    EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(paracetamol)).value, QStringLiteral("DRUGS"));
    EXPECT_EQ(cells.value(QStringLiteral("B%1").arg(paracetamol)).type, QStringLiteral("s"));   // the code is text
    // A numeric cell in a sheet carries no type mark. A missing cell would look the same here, so
    // the value check that follows is needed too.
    EXPECT_EQ(cells.value(QStringLiteral("E%1").arg(paracetamol)).type, QString());              // stock is a number
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("E%1").arg(paracetamol)).value.toDouble(), 120);
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("G%1").arg(paracetamol)).value.toDouble(), 150);
    // The export ends after the last item: group and grand totals are not written as rows.
    EXPECT_FALSE(cells.contains(QStringLiteral("A7")));

    const QString rtf = tempDir.filePath(QStringLiteral("stock.rtf"));
    ui.chooseFile(rtf);
    w->findChild<QToolButton*>(QStringLiteral("imgRTF"))->click();
    const QString plain = reporttest::rtfText(rtf);
    // Each cell's text is followed by a bar. In the grand total row the label stands in for the
    // first three columns, and the empty cell is the unit cost, which has no total.
    for (const char* s : {"St. Test Hospital", "STOCK LISTING", "Code|Item name|Description|On hand|Unit cost|Amount|",
                          "1003|GAUZE PAD 4X4|desc 1003|1,500.00|0.75|1,125.00|", "Grand total (5 items)|1,702.50||1,643.83|"})
        EXPECT_TRUE(plain.contains(QString::fromLatin1(s))) << s << "\n" << plain.toStdString();
    EXPECT_EQ(ui.messages().size(), 1);   // only the PDF message
}

TEST_F(StockListing, ZeroStockLeftOutOnRequestAndLongListsRunOverPages)
{
    seedSmall();
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptStockListing.rpt")), QVariantList{QStringLiteral("19"), false});
    EXPECT_EQ(gobjReport->rows().size(), 4);   // the syringe has no stock

    {
        db::Transaction t(db());
        // Codes run from 2000 to 2149, the counter padded to three digits (7 gives 2007). Odd ones
        // are DRUGS and even ones MEDICAL SUPPLIES, so either group is long enough to push the
        // other off the first page.
        for (int i = 0; i < 150; ++i)
            item(QStringLiteral("20"), QStringLiteral("2%1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("01") : QStringLiteral("02"),
                 QStringLiteral("ITEM %1").arg(i), i, QStringLiteral("2"));
        t.commit();
    }
    frmReportViewer* w = open({QStringLiteral("20")});
    ASSERT_NE(w, nullptr);
    // Read only after open(), when gobjReport stands for the WARD 2 listing and no longer for the
    // one opened above.
    const report::Document& doc = gobjReport->document();
    ASSERT_GE(doc.pages.size(), 3);
    EXPECT_EQ(w->findChild<QPrintPreviewWidget*>(QStringLiteral("preview"))->pageCount(), doc.pages.size());
    for (int p = 0; p < doc.pages.size(); ++p) {
        // texts() counts pages from 0, while the printed page number counts from 1.
        const QStringList t = doc.texts(p);
        EXPECT_EQ(t.value(0), QStringLiteral("St. Test Hospital"));
        EXPECT_TRUE(t.contains(QStringLiteral("WARD 2 (location 20)")));
        EXPECT_TRUE(t.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pages.size())));
    }
    // The group tree sends the second classification to the page it starts on.
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvwGroups"));
    // Two groups here, not three, because the unclassified item is stocked only at location 19.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const int page = tree->topLevelItem(1)->data(0, Qt::UserRole).toInt();
    EXPECT_GT(page, 1);
    // Emitting the signal stands in for a mouse click on the entry. The page stored in the entry
    // counts from 1, like currentPage(), hence the page - 1 for texts() below.
    emit tree->itemClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(w->CRViewer1->currentPage(), page);
    EXPECT_TRUE(doc.texts(page - 1).contains(tree->topLevelItem(1)->text(0)));
}

} // namespace
