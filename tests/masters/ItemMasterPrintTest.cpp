// The item master's two printouts: the item master by classification (PRINT on the list) and the
// bar code label of the item on the detail tab, printed to PDF and read back.
#include "ItemMasterFixture.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "server/DemoData.h"

using namespace itemmastertest;

namespace {

// Prints through the form's own buttons, then inspects the report left in modInventory::gobjReport
// in several ways: its parameters, the text of its exported PDF, its page settings and its drawn
// items. The helpers act on whichever report was made last, so each print has to be checked before
// the next one replaces it. The fixture's three items differ in classification, status and G-Map
// mark so that each filter has something to keep or drop. A separate test at the end repeats both
// printouts on the demo data, where the list runs over several pages.
class ItemMasterPrintTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        // The costs are picked for their formatting: 1234.5 must print as 1,234.50 and 12.3456
        // must keep its four decimals.
        item("2", "AMOXICILLIN", {{"ItemDesc", "500MG CAPSULE"}, {"ListCost", 1234.5}, {"AverageCost", 12.3456}, {"BarCode", "4800123"},
                                  {"GenericID", "12"}});
        item("10", "GAUZE", {{"ItemDesc", "4X4"}, {"ItemClassificationID", "2"}, {"SupplierID", "5"}, {"isGMAP", 1}});
        // Status 1 keeps this item off the default list; it appears only once all items are asked
        // for.
        item("3", "OLD SYRUP", {{"ItemStatus", 1}});
    }
    QString printed()
    {
        // An ASSERT cannot be used in a function that returns a value, so the check is followed by
        // an explicit return to avoid a null report.
        EXPECT_TRUE(modInventory::gobjReport);
        if (!modInventory::gobjReport) return {};
        // Each call overwrites the same file, which is harmless because its text is read before
        // returning.
        const QString pdf = tempDir.filePath(QStringLiteral("out.pdf"));
        modInventory::gobjReport->exportPdf(pdf);
        return reporttest::pdfText(pdf);
    }
    // Values come in the report's own order, which the comparisons depend on. A report must
    // already exist, as there is no null check here.
    QVariantList parameters()
    {
        QVariantList out;
        for (int i = 0; i < modInventory::gobjReport->parameterCount(); ++i) out << modInventory::gobjReport->parameter(i).value();
        return out;
    }
};

TEST_F(ItemMasterPrintTest, TheItemMasterByClassification)
{
    const auto w = open();
    w->cmdOptions[3]->click();
    // The first value is the status filter and becomes empty when all items are wanted. The second
    // turns false with the other sorting, and the fourth carries the G-Map mark.
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("0"), true, QString(), QString()}));
    ASSERT_EQ(ui.modelessShown().size(), 1);
    EXPECT_EQ(ui.modelessShown().first()->windowTitle(), QStringLiteral("Inventory Master File"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Test Hospital"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("INVENTORY MASTER FILE")));
    EXPECT_TRUE(text.contains(QStringLiteral("MEDICAL SUPPLIES")));
    EXPECT_TRUE(text.contains(QStringLiteral("MEDICINES")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.3456")));
    EXPECT_TRUE(text.contains(QStringLiteral("PHARMA LINK")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("OLD SYRUP")));
    EXPECT_TRUE(modInventory::gobjReport->definition().page.orientation == QPageLayout::Landscape);

    // Every item, by name; with switch 63 the G-Map mark takes part.
    seedSwitch(QStringLiteral("63"), 1);
    w->chkSearchALL->click();
    w->optSorting[1]->click();
    w->cmdOptions[3]->click();
    EXPECT_EQ(parameters(), (QVariantList{QString(), false, QString(), QString()}));
    EXPECT_TRUE(printed().contains(QStringLiteral("OLD SYRUP")));
    // Clicking toggles the box, so this second click brings back the status filter. The sorting is
    // left as it was, which is why the second parameter stays false.
    w->chkSearchALL->click();
    w->chkShowGMAPItems->click();
    w->cmdOptions[3]->click();
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("0"), false, QString(), QStringLiteral("1")}));
    const QString gmap = printed();
    EXPECT_TRUE(gmap.contains(QStringLiteral("GAUZE")));
    EXPECT_FALSE(gmap.contains(QStringLiteral("AMOXICILLIN")));
}

TEST_F(ItemMasterPrintTest, TheBarCodeLabelOfTheBoxesAsTheyStand)
{
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    // The stored description is still 500MG CAPSULE, so finding 250MG on the label proves that it
    // is built from the boxes.
    w->txtProductDesc->setText(QStringLiteral("250MG CAPSULE"));   // not saved
    w->cmdPrintBar->click();
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("AMOXICILLIN 250MG CAPSULE"), QStringLiteral("AMOXICILLIN"), QStringLiteral("4800123")}));
    EXPECT_EQ(ui.modelessShown().first()->windowTitle(), QStringLiteral("Item Barcode"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN 250MG CAPSULE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4800123")));
    const report::Document& doc = modInventory::gobjReport->document();
    bool bars = false;
    // The PDF's text would contain the digits even if they were only printed as a caption, so the
    // bars are looked for among the drawn items.
    for (const report::DrawItem& i : doc.pages.first().items) bars = bars || (i.kind == report::DrawItem::Bars && i.text == QLatin1String("4800123"));
    EXPECT_TRUE(bars);
}

class ItemMasterDemoPrintTest : public testsupport::DbTest {};

TEST_F(ItemMasterDemoPrintTest, TheDemoHospitalsItemsPrint)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
    // Run after the demo data is loaded, so that the company name expected on the printout is the
    // demo hospital's.
    modInventory::loadHospitalInfo();
    frmBuildProduct w;
    ASSERT_TRUE(w.load());
    w.show();
    w.cmdOptions[3]->click();
    ASSERT_TRUE(modInventory::gobjReport);
    const QString master = tempDir.filePath(QStringLiteral("master.pdf"));
    modInventory::gobjReport->exportPdf(master);
    const QString text = reporttest::pdfText(master);
    EXPECT_TRUE(text.contains(modInventory::Company)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN")));
    // The total is taken from the report itself, so the check still holds if the demo data grows.
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(modInventory::gobjReport->pageCount())));
    EXPECT_GT(modInventory::gobjReport->pageCount(), 1);

    // 13 is the carriage return code, so the handler sees the Enter key and runs the search.
    int enter = 13;
    w.txtSearch->setText(QStringLiteral("1002"));
    w.txtSearch_KeyPress(enter);
    w.cmdOptions[1]->click();
    // Stops here if another item was opened, since the label checks below compare against this
    // form's boxes.
    ASSERT_EQ(w.txtCode->text(), QStringLiteral("1002"));
    w.cmdPrintBar->click();
    const QString label = tempDir.filePath(QStringLiteral("label.pdf"));
    modInventory::gobjReport->exportPdf(label);
    const QString labelText = reporttest::pdfText(label);
    EXPECT_TRUE(labelText.contains(w.txtProductName->text() + QLatin1Char(' ') + w.txtProductDesc->text())) << labelText.toStdString();
    EXPECT_TRUE(labelText.contains(w.txtBarCode->text()));
    // Needed because every string contains the empty one, so the check above would pass with no
    // bar code at all.
    EXPECT_FALSE(w.txtBarCode->text().isEmpty());
}

} // namespace
