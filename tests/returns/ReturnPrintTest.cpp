// The printed return to the supplier, read back from its PDF: the supplier's invoice it goes back
// against, each line's unit, cost, discount and VAT, so that quantity x cost - discount + VAT is the
// amount on paper.
#include "../platform/ReportFiles.h"
#include "ReturnFixture.h"

#include "reporting/ReportServices.h"
#include "returns/frmReturnToSupplier.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QRegularExpression>
#include <QStandardPaths>

using namespace returnstest;

namespace {

class ReturnPrintTest : public ReturnTest {
protected:
    // Both items come from the base SetUp, so it has to run before the unit is given to them here.
    void SetUp() override
    {
        ReturnTest::SetUp();
        // GTEST_SKIP returns from SetUp, so the test body does not run, but TearDown still does
        // and must work without the unit and the reset below.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{QStringLiteral("UnitOfMeasureID"), 7}, {QStringLiteral("UnitOfMeasure"), QStringLiteral("BOX")},
                                                          {QStringLiteral("Status"), QStringLiteral("A")}});
        // Without a WHERE clause this reaches both seeded items, which is why BOX is expected on
        // each printed line.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET UnitOfMeasureID = 7"));
        modInventory::resetReportState();
    }
    void TearDown() override
    {
        // The report object is held outside the fixture, so it is reset on both sides of a test
        // and cannot be mistaken for the next one's.
        modInventory::resetReportState();
        ReturnTest::TearDown();
    }
    QString printed(const QString& file, const QVariantList& values, const QString& png = QString())
    {
        modInventory::OpenMainReport(modTools::GetReportPath(file), values);
        // With no report open the text is empty, so the caller's patterns fail with a message
        // instead of a null pointer being used.
        if (!modInventory::gobjReport) return {};
        const QString path = tempDir.filePath(file + QStringLiteral(".pdf"));
        modInventory::gobjReport->exportPdf(path);
        // The picture is an extra for looking at: it needs a path and pdftoppm, and the returned
        // text does not depend on it.
        if (!png.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            reporttest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-singlefile"), QStringLiteral("-png"), path, png});
        return reporttest::pdfText(path);
    }
};

TEST_F(ReturnPrintTest, TheReturnPrintsItsInvoiceUnitsAndDiscounts)
{
    receive(QStringLiteral("SI-EP-14"), {{"1001", 10, 15, "A"}, {"1002", 5, 1662, "", 5, 12, "Y"}});
    returns::ReturnDocument doc = document(QStringLiteral("3"), QStringLiteral("SI-EP-14"), {{"1001", 2}, {"1002", 1}});
    doc.lines[1].NetCost = Currency(1662);
    doc.lines[1].Discount = 5;
    doc.lines[1].VAT = 12;
    doc.lines[1].VATInclusive = QStringLiteral("Y");
    // VAT is already inside this price, so only the discount changes the total: 1,662.00 less 5 %
    // (83.10) is 1,578.90. This replaces the 15.00 that document() filled in.
    doc.lines[1].TotalNetCost = *frmReturnToSupplier::lineTotal(1, Currency(1662), Currency(5), Currency(12), true);
    // The first line's VAT on top: 2 x 15.00 = 30.00, plus 12 % = 33.60.
    doc.lines[0].VAT = 12;
    doc.lines[0].TotalNetCost = *frmReturnToSupplier::lineTotal(2, Currency(15), Currency(), Currency(12), false);
    {
        db::Transaction t(db());
        returns::saveReturn(db(), doc, false);
        t.commit();
    }
    const QString text = printed(QStringLiteral("rptReturnByDocument.rpt"), {double(doc.RecordNumber), QStringLiteral("101")},
                                 qEnvironmentVariable("RETURN_PRINT_PNG"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Supplier's invoice No\\.\\s+SI-EP-14")).match(text).hasMatch()) << text.toStdString();
    // The gaps are matched as \s+ because the column spacing of the extracted text is not fixed.
    // The totals add up the two lines: 33.60 + 1,578.90 = 1,612.50, and the included VAT of the
    // second line prints as 0.00.
    for (const QString& line : {QStringLiteral("1\\s+1001\\s+GAUZE PAD 4X4 STERILE\\s+BOX\\s+2\\s+15\\.00\\s+0\\.00\\s+3\\.60\\s+33\\.60"),
                                QStringLiteral("2\\s+1002\\s+SYRINGE 5ML\\s+BOX\\s+1\\s+1,662\\.00\\s+83\\.10\\s+0\\.00\\s+1,578\\.90"),
                                QStringLiteral("TOTAL \\(2 lines\\)\\s+83\\.10\\s+3\\.60\\s+1,612\\.50")})
        EXPECT_TRUE(QRegularExpression(line).match(text).hasMatch()) << line.toStdString() << "\n" << text.toStdString();
}

} // namespace
