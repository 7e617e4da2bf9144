// The invoice, receiving-report and return print window as the menus open it, and the templates
// of this area written to PDF and read back.
#include "PayablesFixture.h"
#include "payables/frmPrintInvoice.h"
#include "reporting/ReportServices.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace payablestest;
using namespace modInventory;

// The "-" argument makes pdftotext write to standard output, so the text is read straight from the
// process and no second file is needed. The wait ends after 30 seconds at the latest.
QString pdfTextOf(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test here works on the reports seeded in SetUp. Those that use the window get it from
// open() and fill it through enter() or the boxes themselves. OK leaves its result in the global
// gobjReport, which parameters() and printedText() read, so both need a report to have been opened
// first.
class PrintTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        // These globals come back as the first two parameters of the correction and lot reports,
        // so the expected lists below repeat the same two texts.
        Company = QStringLiteral("SAINT JUDE HOSPITAL");
        Address1 = QStringLiteral("12 RIZAL AVENUE");
        // This is a global that CorrectionsNetAndLotsSumUp turns on. Without the reset, a test run
        // after it in the same process would print the correction template instead of
        // RRFormNew.rpt.
        IsPrintRRWithCorrection = false;
        // Reports 1 to 3 make up INV-1 of supplier 10. Lines without a lot count as LOT-A in the
        // lot test, so the 50 of LOT-B is the amount that test has to leave out.
        report(1, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-1"), {{"100", 10, 1000}, {"101", 5, 50, "LOT-B"}});
        report(2, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-2"), {{"101", 2, 20}});
        report(3, QStringLiteral("10"), QStringLiteral("INV-1"), QStringLiteral("RR-1"), {{"100", -4, -400}}, true, true);   // correction of RR-1
        report(4, QStringLiteral("20"), QStringLiteral("INV-1"), QStringLiteral("RR-4"), {{"100", 1, 99}});                  // same number, other supplier
        // INV-5 belongs to supplier 10 only. It serves as the number typed over INV-1 and, paired
        // with supplier 20, as a document that must not be found.
        report(5, QStringLiteral("10"), QStringLiteral("INV-5"), QStringLiteral("RR-5"), {{"100", 3, 300}});
        // A return carries the code RS and no RR number. Its 100 of the same item must stay out of
        // the lot total, which counts receipts.
        report(6, QStringLiteral("10"), QStringLiteral("RET-6"), QStringLiteral(""), {{"100", 1, 100}}, true, false, QStringLiteral("RS"));
    }
    // The mode goes in as dynamic properties before load(), the way the menu rows hand it over.
    // PU_Type is not set at all when puType is null. The caller owns the window, which closes with
    // the test's unique_ptr.
    std::unique_ptr<frmPrintInvoice> open(int whatReport, const char* code, const char* puType = nullptr)
    {
        auto w = std::make_unique<frmPrintInvoice>();
        w->setProperty("WhatReport", whatReport);
        w->setProperty("SummaryCode", QLatin1String(code));
        if (puType) w->setProperty("PU_Type", QLatin1String(puType));
        EXPECT_TRUE(w->load());
        return w;
    }
    // Supplier and document typed and left, as a user does.
    static void enter(frmPrintInvoice& w, const QString& supplier, const QString& document)
    {
        w.txtSupplierCode->setText(supplier);
        bool cancel = false;
        // setText() moves no focus, so the validation that leaving the box would trigger is called
        // by hand. The supplier comes first because the document is looked up under it. The cancel
        // answer is not looked at here.
        w.txtSupplierCode_Validate(cancel);
        w.txtDocNum->setText(document);
        w.txtDocNum_Validate(cancel);
    }
    // Exports the current report and returns its text. When the tool is not installed the result
    // starts with "(", which the callers test to skip the text checks, so a real print must not
    // begin with that character.
    QString printedText()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return QStringLiteral("(pdftotext missing)");
        const QString path = tempDir.filePath(QStringLiteral("out.pdf"));
        gobjReport->exportPdf(path);
        return pdfTextOf(path);
    }
    // The values keep the order of the report's parameters, so tests can pick one by position,
    // such as at(2) for the record number of a receiving report.
    static QVariantList parameters()
    {
        QVariantList out;
        for (int i = 0; i < gobjReport->parameterCount(); ++i) out << gobjReport->parameter(i).value();
        return out;
    }
    // Takes the title of the viewer shown last, or an empty string when no modeless window was
    // shown.
    QString viewerCaption() const { return ui.modelessShown().isEmpty() ? QString() : ui.modelessShown().last()->windowTitle(); }
};

TEST_F(PrintTest, TheMenuRowsOpenTheWindowInTheirMode)
{
    // The factory has to know the window by this name. The unique_ptr inside the assertion deletes
    // the created window at once.
    ASSERT_TRUE(std::unique_ptr<QWidget>(ui::windows::create(QStringLiteral("frmPrintInvoice"))));
    const struct {
        int what;
        const char* code;
        const char* puType;
        const char* caption;
    } cases[] = {{1, "PU", nullptr, "Print Invoice"}, {2, "PU", nullptr, "Print Receiving Report"}, {2, "PU", "2", "Print Receiving Report"},
                 {1, "RS", nullptr, "Print Returns to Supplier by Document #..."}};
    for (const auto& c : cases) {
        auto w = open(c.what, c.code, c.puType);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption)) << c.caption;
        // Only the row that passes a PU_Type checks it, to see that load() keeps the value. The
        // other rows never set the property.
        if (c.puType) {
            EXPECT_EQ(w->property("PU_Type").toString(), QLatin1String(c.puType));
        }
        // Every control the menu rows show or hide.
        for (const char* name : {"frmIncludes", "cmdProceed", "chkRRShort", "chkPrintLotNumber", "dtEndDate", "dtpReportDate", "Label1_0", "Label5"})
            EXPECT_TRUE(w->findChild<QWidget*>(QLatin1String(name))) << name;
        // isHidden() reads the control's own state. A check on isVisible() would also give false
        // for a control that is merely inside a window not yet shown, and so would prove nothing.
        EXPECT_TRUE(w->frmIncludes->isHidden());   // shown at TRUK only
        EXPECT_TRUE(w->dtpReportDate->isHidden());   // shown at KWZT only
    }
}

// The cases follow the order of the checks behind OK: supplier, then document, then whether the
// document exists for that supplier. INV-5 does exist, but under supplier 10, so with supplier 20
// it gets the same message as an unknown number.
TEST_F(PrintTest, OKAsksForWhatIsMissing)
{
    auto w = open(1, "PU");
    const struct {
        const char* supplier;
        const char* document;
        const char* message;
    } cases[] = {{"", "INV-1", "Please Insert Value for Supplier"},
                 {"10", "", "Please Insert Value for Invoice Number"},
                 {"10", "NOPE", "Invoice number does not exist..."},
                 {"20", "INV-5", "Invoice number does not exist..."}};
    for (const auto& c : cases) {
        w->txtSupplierCode->setText(QLatin1String(c.supplier));
        w->txtDocNum->setText(QLatin1String(c.document));
        // Clearing before each click leaves just this case's message in texts(), so the
        // one-element comparison also proves that OK stops at the first thing missing.
        ui.clear();
        w->cmdOptions_0->click();
        EXPECT_EQ(ui.texts(), QStringList{QLatin1String(c.message)}) << c.message;
    }
    EXPECT_TRUE(ui.modelessShown().isEmpty());
    bool cancel = false;
    w->txtDocNum->setText(QStringLiteral("NOPE"));
    // Leaving the box with an unknown number must keep the user in it, which the true cancel says.
    // The supplier box still holds 20 from the last case.
    w->txtDocNum_Validate(cancel);
    EXPECT_TRUE(cancel);
}

TEST_F(PrintTest, AnInvoicePrintsWithItsLinesVATAndTotals)
{
    auto w = open(1, "PU");
    enter(*w, QStringLiteral("10"), QStringLiteral("INV-1"));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("rptInvoice.rpt"), Qt::CaseInsensitive));
    // The invoice number comes before the supplier. Both are needed, since supplier 20 also has an
    // INV-1.
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("INV-1"), QStringLiteral("10")}));
    EXPECT_EQ(viewerCaption(), QStringLiteral("Print Invoice"));
    const QString text = printedText();
    // The skip stands after the path, parameter and caption checks, so these still count on a
    // machine without the tool.
    if (text.startsWith(QLatin1Char('('))) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("INVOICE")));
    EXPECT_TRUE(text.contains(QStringLiteral("ST. LUKE'S PHARMA")));
    EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN 500MG CAPSULE")));
    EXPECT_TRUE(text.contains(QStringLiteral("670.00")));   // 1000 + 50 + 20 - 400; not the other supplier's 99
    EXPECT_TRUE(text.contains(QStringLiteral("Incl.")));
}

TEST_F(PrintTest, AReceivingReportPrintsTheOneChosenForTheShownInvoice)
{
    auto w = open(2, "PU");
    enter(*w, QStringLiteral("10"), QStringLiteral("INV-1"));
    ASSERT_FALSE(w->cbRRNumber->isHidden());   // two reports of the invoice, the correction left out
    EXPECT_EQ(w->cbRRNumber->count(), 2);
    // The list holds reports 1 and 2, so index 1 stands for record 2, which must then arrive as
    // the third parameter.
    w->cbRRNumber->setCurrentIndex(1);
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("RRFormNew.rpt"), Qt::CaseInsensitive));
    EXPECT_EQ(parameters().at(2).toDouble(), 2.0);
    EXPECT_EQ(viewerCaption(), QStringLiteral("Receiving Report"));
    // A report found for one invoice is never printed for another: the number typed afterwards wins.
    auto v = open(2, "PU");
    enter(*v, QStringLiteral("10"), QStringLiteral("INV-1"));
    v->txtDocNum->setText(QStringLiteral("INV-5"));   // typed, the box not left
    v->chkRRShort->setChecked(true);
    v->cmdOptions_0->click();
    // The short form changes the template only. The record is still looked up from the number now
    // in the box, giving 5 and not 1 or 2 from INV-1.
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("RRFormNew_Short.rpt"), Qt::CaseInsensitive));
    EXPECT_EQ(parameters().at(2).toDouble(), 5.0);
}

TEST_F(PrintTest, ProceedFindsTheRRNumberOfThisSupplierAndKindOnly)
{
    auto w = open(2, "PU");
    w->frmIncludes->setVisible(true);   // as "Print Receiving Report" shows it
    w->cmdProceed->setVisible(true);
    enter(*w, QStringLiteral("10"), QStringLiteral("INV-1"));
    // Ticking the box switches both option buttons off, so nothing can be printed or closed
    // through them until Proceed has found a report.
    w->chkPrintRRNumber->click();
    EXPECT_FALSE(w->cmdOptions_0->isEnabled());
    EXPECT_FALSE(w->cmdOptions_1->isEnabled());
    // RR-4 exists but belongs to supplier 20, so it must be answered like RR-9, which is not there
    // at all. After each failed try OK stays disabled.
    const struct {
        const char* rr;
        const char* message;
    } cases[] = {{"", "RR number required."}, {"RR-4", "RR number not found."}, {"RR-9", "RR number not found."}};
    for (const auto& c : cases) {
        w->txtRRNo->setText(QLatin1String(c.rr));
        ui.clear();
        w->cmdProceed->click();
        EXPECT_EQ(ui.texts(), QStringList{QLatin1String(c.message)}) << c.rr;
        EXPECT_FALSE(w->cmdOptions_0->isEnabled());
    }
    w->txtRRNo->setText(QStringLiteral("RR-2"));
    w->cmdProceed->click();
    EXPECT_TRUE(w->cmdOptions_0->isEnabled());
    EXPECT_EQ(w->recordNumber(), 2);
    // With the list of the invoice's two reports out of sight, OK has to print record 2 as found
    // by Proceed.
    w->cbRRNumber->setVisible(false);
    w->cmdOptions_0->click();
    EXPECT_EQ(parameters().at(2).toDouble(), 2.0);
}

TEST_F(PrintTest, CorrectionsNetAndLotsSumUp)
{
    // The flag is set before the window opens, and OK then picks the correction template.
    IsPrintRRWithCorrection = true;
    auto w = open(2, "PU");
    enter(*w, QStringLiteral("10"), QStringLiteral("INV-1"));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("RRFormNew_withCorrection.rpt"), Qt::CaseInsensitive));
    // No record number is passed. The correction form covers the whole invoice of the supplier, so
    // no single report has to be chosen.
    EXPECT_EQ(parameters(), (QVariantList{QStringLiteral("SAINT JUDE HOSPITAL"), QStringLiteral("12 RIZAL AVENUE"), QStringLiteral("INV-1"),
                                          QStringLiteral("10")}));
    QString text = printedText();
    if (text.startsWith(QLatin1Char('('))) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("net of corrections")));
    EXPECT_TRUE(text.contains(QStringLiteral("600.00")));   // 1000 - 400 for the amoxicillin of RR-1
    EXPECT_TRUE(text.contains(QStringLiteral("670.00")));   // the invoice's total
    // This works for the first print only: the lot print below holds 999.00, and "99.00" would be
    // found inside it.
    EXPECT_FALSE(text.contains(QStringLiteral("99.00")));
    // By lot: the receipts of LOT-A with the summary per item.
    auto v = open(2, "PU");
    v->chkPrintLotNumber->setVisible(true);
    v->txtSupplierCode->setText(QStringLiteral("10"));
    // Switching to the search by lot empties the document box. OK still insists on an invoice
    // number, as the message below shows, although the report itself then receives the lot alone.
    v->chkPrintLotNumber->click();
    EXPECT_TRUE(v->txtDocNum->text().isEmpty());
    v->txtLot->setText(QStringLiteral("LOT-A"));
    ui.clear();
    v->cmdOptions_0->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Please Insert Value for Invoice Number")});
    v->txtDocNum->setText(QStringLiteral("INV-1"));
    v->cmdOptions_0->click();
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("RRFormNew_SearchByLotNumber.rpt"), Qt::CaseInsensitive));
    const QVariantList lot{QStringLiteral("SAINT JUDE HOSPITAL"), QStringLiteral("12 RIZAL AVENUE"), QStringLiteral("LOT-A")};
    EXPECT_EQ(parameters(), lot);
    ASSERT_TRUE(gobjReport->subreport(QStringLiteral("SummaryRRForm")));
    // The subreport has parameters of its own and does not inherit them from the main report here,
    // so the same three values are checked on both.
    report::Report* sub = gobjReport->subreport(QStringLiteral("SummaryRRForm"));
    QVariantList subValues;
    for (int i = 0; i < sub->parameterCount(); ++i) subValues << sub->parameter(i).value();
    EXPECT_EQ(subValues, lot);
    text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("SUMMARY OF LOT LOT-A")));
    EXPECT_TRUE(text.contains(QStringLiteral("999.00")));     // the amoxicillin of the lot: 1000 - 400 + 99 + 300, both suppliers
    // The 999 of the amoxicillin plus the 20 of report 2 gives 1,019. The 50 of LOT-B, the 300
    // line apart, is not in it.
    EXPECT_TRUE(text.contains(QStringLiteral("1,019.00")));   // the lot's total
}

TEST_F(PrintTest, AReturnPrintsByItsDocument)
{
    auto w = open(1, "RS");
    enter(*w, QStringLiteral("10"), QStringLiteral("RET-6"));
    w->cmdOptions_0->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_TRUE(gobjReport->path().endsWith(QStringLiteral("rptReturnByDocument.rpt"), Qt::CaseInsensitive));
    // The typed document is turned into its record number, so the template gets 6 and not RET-6.
    EXPECT_EQ(parameters().at(0).toDouble(), 6.0);
    EXPECT_EQ(viewerCaption(), QStringLiteral("Print Invoice"));
}

TEST_F(PrintTest, TheRequestForPaymentSaysTheAmountInWords)
{
    // The amount is given on its own and differs from the sum of reports 1 and 2, which is 1,050 +
    // 20 = 1,070. The print must show the request's 1,234.50.
    request(3, QStringLiteral("10"), {1, 2}, QString(), 1234.5);
    // The approver has to exist as a user, because the header stores just the code EMP01 while the
    // print shows the full name.
    seedUser(QStringLiteral("EMP01"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("MARIA"), QStringLiteral("SANTOS"));
    exec(QStringLiteral("UPDATE tbInvReqPaymentHeader SET ApprovedBy = 'EMP01', RFPNumber = 'RFP-77' WHERE RecordNumber = 3"));
    // The template is opened directly, without a window, and takes the record number as text.
    OpenMainReport(modTools::GetReportPath(QStringLiteral("Report_RequestForPayment.rpt")), QVariantList{QStringLiteral("3")});
    ASSERT_TRUE(gobjReport);
    const QString text = printedText();
    if (text.startsWith(QLatin1Char('('))) GTEST_SKIP() << "pdftotext is not installed";
    // The amount is looked for twice: in digits, and in words with the cents as a fraction, so
    // 1234.5 ends in 50/100. A miss prints the whole text of the PDF.
    for (const char* wanted : {"REQUEST FOR PAYMENT", "ONE THOUSAND TWO HUNDRED THIRTY-FOUR AND 50/100", "1,234.50", "123-456-789", "RFP-77",
                               "INV-1 / 02/28/2024", "MARIA SANTOS", "VP Finance/Controller", "20.00"})
        EXPECT_TRUE(text.contains(QLatin1String(wanted))) << wanted << "\n" << text.toStdString();
}

} // namespace
