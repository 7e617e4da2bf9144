// Every template of the purchase ledger windows printed from the demo hospital and read back from
// its PDF: title, period and a delivery the demo posted; and a month end whose ledger nets a
// return to the supplier.
#include "../platform/ReportFiles.h"
#include "Currency.h"
#include "support/Fixture.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ReportWindow.h"
#include "server/DemoData.h"
#include "server/procs/reports/LedgerReportProcs.h"
#include "startup/modInventory.h"
#include "receiving/posting/PostDocument.h"
#include "reports/ledger/frmPurchaseLedger.h"
#include "returns/frmReturnToSupplier.h"
#include "server/procs/returns/ReturnProcs.h"
#include "support/StockChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace modInventory;

namespace {

// Loads the demo hospital for each test, exports ledger reports to PDF and checks the text read
// back from them. The first test opens each template directly through printed() with a list of
// parameter values; the second works the purchase ledger window through ledger(), as a user would.
// Both helpers leave the open report in the shared gobjReport, so a test can still read its rows
// after the text has come back. That state has to be reset before the next report is opened, which
// ledger() does itself and callers of printed() do beforehand.
class LedgerDemoTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetReportState();
        // The date is fixed because the first test has 14 June 2024 written in as the end of its
        // period and looks for 06/14/2024 in each print; change them together.
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        loadHospitalInfo();
        // GTEST_SKIP returns from SetUp, so it stands last. GoogleTest still calls TearDown for a
        // skipped test, and that needs the base set-up to have run.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the report state goes while the base fixture is still in place.
        resetReportState();
        DbTest::TearDown();
    }
    // Opens a template with its parameters in the order the template expects, then reads back the
    // export. The file name keeps its ending, so DOHReport.rpt becomes DOHReport.rpt.pdf in the
    // test's directory.
    QString printed(const QString& file, const QVariantList& values)
    {
        OpenMainReport(modTools::GetReportPath(file), values);
        // Without a report there is nothing to export; the caller gets an empty text and must
        // check gobjReport itself.
        if (!gobjReport) return {};
        const QString path = tempDir.filePath(file + QStringLiteral(".pdf"));
        gobjReport->exportPdf(path);
        return reporttest::pdfText(path);
    }
    // The month's ledger of the location printed through its window, as text.
    QString ledger(const QString& locationName, const QDate& day)
    {
        resetReportState();
        frmPurchaseLedger w;
        w.ReportType = 1;
        EXPECT_TRUE(w.load());
        w.show();
        // Qt gives a widget the keyboard focus only in the active window, so the window is
        // activated and pending events are run before the location box is focused.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        w.cboLocation->setFocus();
        w.cboLocation->setEditText(locationName);
        // Setting the text alone does not leave the box. The Tab key moves the focus on, so the
        // typed name is handled as it is for a user.
        QTest::keyClick(w.cboLocation, Qt::Key_Tab);
        w.dtpReportDate->setDate(day);
        w.cmdOptions_0->click();
        if (!gobjReport) return {};
        // The counter gives each print of one test its own file, ledger1.pdf, ledger2.pdf and so
        // on. It starts at 0 for each test, as GoogleTest builds a new fixture object.
        const QString path = tempDir.filePath(QStringLiteral("ledger%1.pdf").arg(++pdfs));
        gobjReport->exportPdf(path);
        // The viewers are deleted only after the export. The report has to outlive them, because
        // the return test reads gobjReport->rows() after this method has returned.
        for (QWidget* v : ui.modelessShown())
            if (v->objectName() == QLatin1String("frmReportViewer")) delete v;
        return reporttest::pdfText(path);
    }
    static QString supplierTotal(const QString& text, const QString& supplier)
    {
        // From "Total ALPHA PHARMA (4 lines)  22.60" this captures "22.60", including thousands
        // commas or the brackets of a negative amount. The number of lines is matched but not
        // compared, so a total can be followed while lines are added. The name is escaped because
        // it may hold characters such as a dot or bracket. No match gives a null string.
        const auto m = QRegularExpression(QStringLiteral("Total %1 \\(\\d+ lines\\)\\s+([\\d,.()]+)").arg(QRegularExpression::escape(supplier))).match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    int pdfs = 0;
};

TEST_F(LedgerDemoTest, EveryTemplatePrintsTheDemosDeliveries)
{
    // Takes the latest posted delivery, and the lowest record number among those of the same time.
    // The join repeats the header for each of its lines, so LIMIT 1 also picks one item of that
    // delivery.
    const std::optional<db::Row> found = db().row(QStringLiteral("SELECT H.LocationID, H.SupplierID, H.RRNumber, H.PU_ID, H.TermsID, D.ItemID FROM tbInvRRHeader H "
                                               "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                                               "WHERE H.Status = 'P' AND H.SummaryCode = 'PU' ORDER BY H.TransDate DESC, H.RecordNumber LIMIT 1"));
    ASSERT_TRUE(found);
    const db::Row& rr = *found;
    // An empty number would be found in any text, and the delivery check in the loop would then
    // prove nothing.
    ASSERT_FALSE(rr.text(QStringLiteral("RRNumber")).isEmpty());
    const QString location = rr.text(QStringLiteral("LocationID")).trimmed(), supplier = rr.text(QStringLiteral("SupplierID")).trimmed();
    const QString item = rr.text(QStringLiteral("ItemID")).trimmed(), number = rr.text(QStringLiteral("RRNumber")).trimmed();
    const QDate first(2024, 1, 1), last(2024, 6, 14);
    const QString s = reports::usDate(first), e = reports::usDate(last);
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbinvPUType WHERE PU_Name IN ('INITIAL STOCK', 'REPLACEMENT')")).toInt(), 2);
    {
        db::Transaction t(db());
        // Nothing is returned to the test here; what the procedure writes is committed before the
        // first template is opened. Its end date is 15 June, a day past the period given to the
        // templates.
        sp_Inv_ItemLedgerReport(db(), report::sessionKey(), item, QStringLiteral("%"), first, last.addDays(1));
        t.commit();
    }
    // The values are matched by position, and their types matter: some templates get QDate values,
    // others the same dates as US text. Where hasDelivery is false, only the title, the hospital's
    // name and the end date are checked.
    struct Case { QString file; QVariantList values; QString title; bool hasDelivery; };
    const Case cases[] = {
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"), {s, e, 0}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER (ALL)"), true},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt"), {s, e, 0}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER SUMMARY"), true},
        {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt"), {s, e, 0, location}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER (ALL)"), true},
        {QStringLiteral("rptSubsidiaryLedger.rpt"), {location, first, last}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER"), true},
        {QStringLiteral("rptSubsidiaryLedger_2.rpt"), {location, first, last}, QStringLiteral("FREE GOODS"), false},
        {QStringLiteral("rptSubsidiaryLedger_3.rpt"), {location, first, last}, QStringLiteral("INITIAL STOCK"), false},
        {QStringLiteral("rptSubsidiaryLedger_4.rpt"), {location, s, e}, QStringLiteral("REPLACEMENTS"), false},
        {QStringLiteral("PurchaseSummaryMonthly.rpt"), {s, e, location}, QStringLiteral("PURCHASE SUMMARY"), false},
        {QStringLiteral("rptSubsidiaryLedger_All_items.rpt"), {item, s, e, location}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER PER ITEM"), true},
        {QStringLiteral("MasterInvListPerItem.rpt"), {item, s, e, QStringLiteral("%")}, QStringLiteral("MASTER INVENTORY LIST PER ITEM"), false},
        {QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"), {s, e, location, supplier}, QStringLiteral("PURCHASE SUBSIDIARY LEDGER PER SUPPLIER"), true},
        {QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"), {QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%"), s,
                                                                e + QStringLiteral(" 23:59:59.99")},
         QStringLiteral("PURCHASE SUBSIDIARY LEDGER BY LOCATION"), true},
        {QStringLiteral("DOHReport.rpt"), {s, e, Company, Address1}, QStringLiteral("ESSENTIAL DRUGS REPORT"), false},
        {QStringLiteral("DOHReportUpload.rpt"), {s, e, Company, Address1}, QStringLiteral("ESSENTIAL DRUGS REPORT - UPLOAD"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        resetReportState();
        const QString text = printed(c.file, c.values);
        // Ends the whole test, not just this case, since the lines below use the report.
        ASSERT_TRUE(gobjReport);
        EXPECT_TRUE(text.contains(c.title)) << text.left(600).toStdString();
        EXPECT_TRUE(text.contains(Company)) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("06/14/2024")));
        if (c.hasDelivery) {
            EXPECT_FALSE(gobjReport->rows().isEmpty());
            EXPECT_TRUE(text.contains(number)) << number.toStdString() << "\n" << text.left(1500).toStdString();
        }
    }
}

// An accountant's month end: a return to the supplier of a delivery, posted, and the month's
// ledger printed from its window and read back: the supplier's total is the delivered less the
// returned.
TEST_F(LedgerDemoTest, TheMonthsLedgerNetsAReturnToTheSupplier)
{
    gstrInventoryTypes = QStringLiteral("A");   // the accountant sees every location
    // The first posted delivery that still has two of a line in stock.
    const db::Rows deliveries = db().rows(QStringLiteral("SELECT H.RecordNumber, H.SupplierID, H.LocationID, H.TransNum, H.TransDate, S.SupplierName, L.Location "
                                                         "FROM tbInvRRHeader H INNER JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                                         "INNER JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                                         "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' ORDER BY H.RecordNumber"));
    returns::ReturnDocument doc;
    QString supplierName, locationName;
    Currency returned;
    for (const db::Row& h : deliveries) {
        doc.SupplierID = h.text(QStringLiteral("SupplierID")).trimmed();
        doc.LocationID = h.text(QStringLiteral("LocationID")).trimmed();
        doc.DocNum = h.text(QStringLiteral("TransNum")).trimmed();
        for (const db::Row& l : returns::returnDocumentLines(db(), doc.SupplierID, doc.LocationID, doc.DocNum, QStringLiteral("PU"))) {
            const QString item = l.text(QStringLiteral("Code")).trimmed();
            const double onHand = db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                             {{QStringLiteral("l"), doc.LocationID}, {QStringLiteral("i"), item}})
                                      .toDouble();
            // Both limits are needed: the document line may have enough left to return while the
            // location's stock has since been used up. With 10 left but 1 on hand, a return of 2
            // is passed over.
            if (l.number(QStringLiteral("Left")) < 2 || onHand < 2) continue;
            returns::ReturnLine line;
            line.ItemID = item;
            line.Quantity = 2;
            line.NetCost = l.money(QStringLiteral("Unit Cost"));
            line.Discount = 5;   // percent
            // The return window's own calculation supplies the amount, so the saved line agrees
            // with what a user would have got there.
            line.TotalNetCost = *frmReturnToSupplier::lineTotal(2, line.NetCost, Currency(5), Currency(), false);
            line.LotNumber = l.text(QStringLiteral("Lot No."));
            line.ExpirationDate = l.date(QStringLiteral("Expiry"));
            line.Packing = l.value(QStringLiteral("Packing"));
            doc.lines << line;
            returned = line.TotalNetCost;
            break;
        }
        // No line of this delivery fitted; the next pass overwrites the header fields already put
        // into doc.
        if (doc.lines.isEmpty()) continue;
        // Dates the return an hour after its delivery, so that it follows it in time.
        doc.TransDate = h.dateTime(QStringLiteral("TransDate")).addSecs(3600);
        supplierName = h.text(QStringLiteral("SupplierName")).trimmed();
        locationName = h.text(QStringLiteral("Location")).trimmed();
        break;
    }
    ASSERT_FALSE(doc.lines.isEmpty());
    const QDate day = doc.TransDate.date();
    const QString before = ledger(locationName, day);
    const QString delivered = supplierTotal(before, supplierName);
    // A missing total must stop the test here: the check after saving compares with this text, and
    // two missing totals would count as equal.
    ASSERT_FALSE(delivered.isEmpty()) << before.toStdString() << ui.texts().join(QLatin1Char('|')).toStdString();
    // What the printed total rounds: the supplier's amounts to their four places (a line whose cost
    // includes its VAT carries parts of a cent).
    Currency deliveredExactly;
    ASSERT_TRUE(gobjReport);
    // These are the rows of the ledger just printed; they must be summed before the next ledger()
    // call resets the report.
    for (const db::Row& r : gobjReport->rows())
        if (r.text(QStringLiteral("SupplierName")).trimmed() == supplierName) deliveredExactly += r.money(QStringLiteral("Amount"));
    // The sum is brought to two places first and then written in the English form of the print, so
    // 1234.5 becomes "1,234.50".
    EXPECT_EQ(QLocale(QLocale::English).toString(deliveredExactly.toString(2).toDouble(), 'f', 2), delivered);

    doc.TransNum = QStringLiteral("CM-EOM-1");
    {
        db::Transaction t(db());
        // Saving has to come before posting: PostDocument is given doc.RecordNumber, which the
        // test does not set itself.
        returns::saveReturn(db(), doc, false);
        t.commit();
    }
    // Saved, not posted: the ledger is as it was.
    EXPECT_EQ(supplierTotal(ledger(locationName, day), supplierName), delivered);
    {
        db::Transaction t(db());
        RRPostingRules rules;
        rules.user = QStringLiteral("ACCT01");
        receiving::PostDocument(db(), doc.RecordNumber, QStringLiteral("RS"), rules);
        t.commit();
    }
    testsupport::expectStockConsistent(db());
    const QString after = ledger(locationName, day);
    // Subtracts the exact amounts and rounds once. With 10.0040 delivered and 1.0060 returned, the
    // net 8.9980 prints as 9.00, whereas the rounded figures 10.00 and 1.01 would give 8.99.
    const Currency net = deliveredExactly - returned;
    EXPECT_EQ(supplierTotal(after, supplierName), QLocale(QLocale::English).toString(net.toString(2).toDouble(), 'f', 2)) << after.toStdString();
    // The ledger puts its own "CM " before the return's number, hence the doubled CM, and the
    // number of the returned delivery's invoice follows it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("CM CM-EOM-1\\s+%1\\s+").arg(QRegularExpression::escape(doc.DocNum))).match(after).hasMatch())
        << after.toStdString();
}

} // namespace
