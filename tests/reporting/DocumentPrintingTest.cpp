// Purchase orders, requisitions and the price proof list: the template each case takes, the
// values that reach it, the printed mark of an order, the PDF offer, and the printed documents
// themselves (read back from PDF files); the receiving report as its viewer shows it.
#include "Currency.h"
#include "Settings.h"
#include "platform/ReportFiles.h"
#include "report/ReportView.h"
#include "records/clsEmployee.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/PdfOutput.h"
#include "reporting/ReportServices.h"
#include "server/DemoData.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <functional>

using namespace modInventory;
using testsupport::DbTest;

namespace {

// Runs the external pdftotext and takes the text from its standard output, which the final "-"
// asks for. The layout option keeps the columns of a printed row on one text line, and the line
// patterns of the tests depend on that. If the program can't be started, the result is an empty
// text; DemoDocumentTest skips its tests when the program is not installed.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The money text as the documents print it.
QString amount(const Currency& c)
{
    // Two decimals are asked for first, so the text has a point to split at; the commas go into
    // the part before it and the decimals are put back unchanged.
    const QString plain = c.toString(2);
    const int dot = int(plain.indexOf(QLatin1Char('.')));
    QString whole = plain.left(dot);
    const bool negative = whole.startsWith(QLatin1Char('-'));
    // The sign must be off before grouping. With it, "-100" would count as four characters and
    // become "-,100".
    if (negative) whole.remove(0, 1);
    // Works from the right, so a comma put in does not move the places still to come: "1234567"
    // gets one at 4 and then one at 1, giving "1,234,567". Stopping before 0 keeps "100" from
    // becoming ",100".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + plain.mid(dot);
}

// Common ground for the printing tests: a small hospital, one supplier, one item and order 1. The
// current report is the global gobjReport, and the modal viewer gives it up on closing, so the
// fixture keeps its own hold on the report in `shown` and reads values through opened().
class PrintTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The report state belongs to the whole program and would otherwise carry over from one
        // test to the next, so it is reset here and again in TearDown.
        resetReportState();
        seedHospital(QString(), {{"VAT", 12.0}});
        // The prints pass these globals as the hospital name and address, and the requisition
        // tests compare the report's values with them.
        Company = QStringLiteral("Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        // The points and the apostrophe in this name are needed: the PDF test checks that they are
        // dropped from a file name made of it.
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "1"}, {"SupplierName", "J.M. Trader's"}, {"Address1", "5 Pier Road"}});
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "100"}, {"ItemName", "PARACETAMOL 500MG"}, {"ItemDesc", "TABLET"}, {"SupplierID", "1"}});
        // Order 1 has no level, no VAT and has not been printed, the plainest case; the tests add
        // their own orders from number 2 up.
        order(1, QVariant(), 0, 0);
        // The modal viewer releases the report when it closes: keep what it showed.
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog* d) {
            // Runs in place of the viewer's event loop, while the report is still the current one.
            // Copying the shared pointer here keeps the report alive after PrintPO or PrintRIV
            // returns.
            modalCaptions << d->windowTitle();
            shown = gobjReport;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        resetReportState();
        DbTest::TearDown();
    }
    // Stores an order with a single line, 10 x 1.25 = 12.50. The order number is 1000 plus the
    // record number, so record 7 prints as order 1007. An empty QVariant as level stores NULL,
    // which is not the same as a level of 0.
    void order(int record, const QVariant& level, int vat, int printed)
    {
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", record}, {"PONumber", QString::number(1000 + record)}, {"SupplierID", "1"},
                                                    {"OrderDate", "2024-06-14 10:00:00"}, {"POLevelID", level}, {"isVat", vat},
                                                    {"isPrinted", printed}, {"LocationID", "1"}});
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", record}, {"ItemID", "100"}, {"Quantity", 10}, {"UnitCost", "1.25"},
                                                     {"NetAmount", "12.50"}, {"TotalCost", "12.50"}, {"WithVAT", "N"}});
    }
    // The report opened last: the current one, or the one the modal viewer showed.
    report::Report* opened() const { return gobjReport ? gobjReport.get() : shown.get(); }
    // Leaves out the folder, so a site's own template and the common one of the same name look
    // alike here; tests that care about the folder look at the path itself.
    QString openedTemplate() const { return opened() ? QFileInfo(opened()->path()).fileName() : QString(); }
    // Gives an invalid value when there is no report, no such field, or a field that was not
    // filled. Read as text, all three are empty, so a check for an empty text cannot tell them
    // apart.
    QVariant parameter(const char* name) const
    {
        report::ParameterField* f = opened() ? opened()->findParameter(QLatin1String(name)) : nullptr;
        return f && f->hasValue() ? f->value() : QVariant();
    }
    // Tells whether the print passed a value to the free goods subreport. A template without that
    // subreport counts as not filled, as does one whose first parameter was left alone.
    bool freeGoodsFilled() const
    {
        report::Report* sub = opened() ? opened()->subreport(QStringLiteral("POSubFree.rpt")) : nullptr;
        return sub && sub->parameterCount() > 0 && sub->parameter(0).hasValue();
    }
    int printedFlag(int record)
    {
        // A NULL flag counts as not printed, so the result can be compared with 0 and 1 directly.
        return db().value(QStringLiteral("SELECT COALESCE(isPrinted, 0) FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt();
    }

    // Gets one entry for each modal viewer, in the order they opened. An empty list therefore
    // means that no modal viewer was shown, while a list with an empty text means one without a
    // caption.
    QStringList modalCaptions;
    std::shared_ptr<report::Report> shown;
};

// ---------------------------------------------------------------- purchase orders

TEST_F(PrintTest, TemplateByFormVatSiteAndLevel)
{
    // Orders 2 to 4 have the levels of the same number, order 5 has a level outside the known
    // ones, and order 6 has VAT but no level. Together with order 1 they cover the cases below.
    order(2, 2, 0, 0);
    order(3, 3, 0, 0);
    order(4, 4, 0, 0);
    order(5, 9, 0, 0);
    order(6, QVariant(), 1, 0);
    // In these cases the short form goes before the level: level 2 at Q7TX gives PO_JO.rpt in full
    // but PO_Short.rpt when short. The free goods are filled in on full forms, except for the
    // orders there that have a level.
    const struct {
        const char* site;
        int record;
        bool shortForm;
        const char* expected;
        bool freeGoods;
    } cases[] = {
        {"", 1, false, "PO.rpt", true},
        {"", 1, true, "PO_Short.rpt", false},
        {"", 6, false, "PO_Vat.rpt", true},
        {"", 6, true, "Po_Short_VAT.rpt", false},
        {"", 2, false, "PO.rpt", true},   // levels count at site Q7TX only
        {"Q7TX", 1, false, "PO.rpt", true},
        {"Q7TX", 2, false, "PO_JO.rpt", false},
        {"Q7TX", 3, false, "PO_APR.rpt", false},
        {"Q7TX", 4, false, "PO_Consignment.rpt", false},
        {"Q7TX", 5, false, "PO.rpt", false},   // a level outside 0 to 4: the plain form, no free goods
        {"Q7TX", 2, true, "PO_Short.rpt", false},
        {"Q7TX", 6, false, "PO_Vat.rpt", true},   // no level: a purchase order proper
        {"WUBA", 6, false, "PO_Vat.rpt", true},   // no letter-head question for a VAT order
        {"GOVRT", 6, false, "PO.rpt", true},      // VAT is not read at GOVRT
        {"GOVRT", 6, true, "PO_Short.rpt", false},
    };
    for (const auto& c : cases) {
        gstrClientName = QString::fromLatin1(c.site);
        ui.clear();
        resetReportState();
        // Without this, opened() would fall back to a report kept from an earlier pass if this
        // print failed to open one, and the case could be judged by the wrong template.
        shown.reset();
        // The last argument chooses the viewer: false opens the one that is not modal, so the
        // report stays in gobjReport and can be examined after the call.
        PrintPO(c.record, c.shortForm, QStringLiteral("J.M. Trader's"), QString::number(1000 + c.record), false);
        EXPECT_EQ(openedTemplate(), QString::fromLatin1(c.expected)) << c.site << " " << c.record << (c.shortForm ? " short" : "");
        EXPECT_EQ(freeGoodsFilled(), c.freeGoods) << c.site << " " << c.record;
        // A question counts as a message too, so this is also what proves that the VAT order at
        // WUBA raised no question about the paper.
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(parameter("@RecordNumber").toDouble(), c.record);
    }
}

TEST_F(PrintTest, LetterHeadQuestionAtWUBA)
{
    gstrClientName = QStringLiteral("WUBA");
    // The answer is set before the call because PrintPO asks while it runs. Yes leads to POWOH.rpt
    // and No to the usual PO.rpt, so the choice of template hangs on this one answer.
    ui.answer(ui::Answer::Yes);
    PrintPO(1, false, QString(), QStringLiteral("1001"), false);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you using a paper with letter header?"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Question);
    EXPECT_EQ(ui.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(openedTemplate(), QStringLiteral("POWOH.rpt"));
    ui.answer(ui::Answer::No);
    PrintPO(1, false, QString(), QStringLiteral("1001"), false);
    EXPECT_EQ(openedTemplate(), QStringLiteral("PO.rpt"));
}

TEST_F(PrintTest, ReprintMarkAndPrintedFlag)
{
    // The flag has to be read before it is written. The first print finds 0, shows no mark and
    // stores 1; the second finds that 1 and is marked. In the opposite order the first copy would
    // already read as a reprint.
    isPORePrint = true;
    PrintPO(1, false, QString(), QStringLiteral("1001"), true);
    EXPECT_EQ(parameter("Printed").toString(), QString());
    EXPECT_EQ(printedFlag(1), 1);
    PrintPO(1, false, QString(), QStringLiteral("1001"), true);
    EXPECT_EQ(parameter("Printed").toString(), QStringLiteral("REPRINTED"));
    // The order print gives its viewer an empty caption, and the viewer keeps it.
    EXPECT_EQ(modalCaptions, (QStringList{QString(), QString()}));
    // Without reprint marks the flag is neither read nor written.
    isPORePrint = false;
    // Two orders show the two halves: order 7 is already flagged as printed and must get no mark,
    // and order 8 is not flagged and must stay so after its print.
    order(7, QVariant(), 0, 1);
    PrintPO(7, false, QString(), QStringLiteral("1007"), true);
    EXPECT_EQ(parameter("Printed").toString(), QString());
    order(8, QVariant(), 0, 0);
    PrintPO(8, false, QString(), QStringLiteral("1008"), true);
    EXPECT_EQ(printedFlag(8), 0);
    // GOVRT neither reads nor writes it.
    isPORePrint = true;
    // Uses orders 7 and 8 again, now with reprint marks on, so it is the site alone that keeps the
    // flag from being read or written.
    gstrClientName = QStringLiteral("GOVRT");
    PrintPO(7, false, QString(), QStringLiteral("1007"), true);
    EXPECT_EQ(parameter("Printed").toString(), QString());
    PrintPO(8, false, QString(), QStringLiteral("1008"), true);
    EXPECT_EQ(printedFlag(8), 0);
}

TEST_F(PrintTest, AFailedOpeningStillMarksTheOrderPrinted)
{
    isPORePrint = true;
    // A site of its own whose order template is broken.
    gstrClientName = QStringLiteral("BROKEN%1").arg(QCoreApplication::applicationPid());
    // A site's folder below Reports goes before the common templates, so a bad PO.rpt placed there
    // spoils the order print for this made-up site and leaves the real template alone. The process
    // number in the site's name keeps test runs going on at the same time out of each other's
    // folders.
    QDir reports(QCoreApplication::applicationDirPath() + QStringLiteral("/Reports"));
    ASSERT_TRUE(reports.exists());
    reports.mkpath(gstrClientName);
    QFile broken(reports.filePath(gstrClientName + QStringLiteral("/PO.rpt")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("nonsense\n");
    broken.close();
    PrintPO(1, false, QString(), QStringLiteral("1001"), true);
    // The folder goes before the first check, so that a failing assertion, which leaves the test
    // at once, does not leave the broken template behind.
    QDir(reports.filePath(gstrClientName)).removeRecursively();
    // PrintPO reports the failure in a message instead of throwing. The order still counts as
    // printed, no report stays current and no viewer opens. A change that sets the flag only after
    // a successful opening would alter this behaviour.
    EXPECT_EQ(printedFlag(1), 1);
    EXPECT_FALSE(gobjReport);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(modalCaptions.isEmpty());
}

TEST_F(PrintTest, PdfOfferUnderSwitch62)
{
    // Switch off: no question, the viewer opens.
    PrintPO(1, false, QString(), QStringLiteral("1001"), false);
    EXPECT_TRUE(ui.messages().isEmpty());
    // The viewers are counted from the start of the test, as nothing is cleared until later: one
    // after this print, two after the next one that is answered No.
    EXPECT_EQ(ui.modelessShown().size(), 1);
    // On, answered No: as without the switch.
    seedSwitch(QStringLiteral("62"), 1);
    // The question comes up inside PrintPO, so its answer has to be waiting before the call.
    ui.answer(ui::Answer::No);
    PrintPO(1, false, QString(), QStringLiteral("1001"), false);
    EXPECT_EQ(ui.texts(), QStringList{"Do you want to Save as PDF?"});
    EXPECT_EQ(ui.modelessShown().size(), 2);
    // Yes: the file, and no viewer.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    PrintPO(1, false, QStringLiteral("J.M. Trader's"), QStringLiteral("1001"), true);
    // Two messages are the question itself and the notice that the file was saved. The viewer is
    // skipped even though this print asked for the modal one, and the report is released
    // afterwards.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("PDF has been successfully saved in ")));
    // Outside site TRUK the order number names the file, and the supplier's name given to PrintPO
    // plays no part.
    EXPECT_TRUE(QFileInfo::exists(QDir(platform::dataFolder()).filePath(QStringLiteral("PDF/PO Report 1001.pdf"))));
    EXPECT_FALSE(gobjReport);
    EXPECT_TRUE(modalCaptions.isEmpty());
    // At site TRUK the file is named after the supplier, and the user's name is the hospital name.
    gstrClientName = QStringLiteral("TRUK");
    // Answered No first, because saving as PDF releases the report and its values could no longer
    // be read. The second print, answered Yes, is there for the file name.
    ui.answer(ui::Answer::No);
    PrintPO(1, false, QStringLiteral("J.M. Trader's"), QStringLiteral("1001"), false);
    EXPECT_EQ(parameter("HospitalName").toString(), gobjCurrentUser->Employeename());
    ui.answer(ui::Answer::Yes);
    PrintPO(1, false, QStringLiteral("J.M. Trader's"), QStringLiteral("1001"), false);
    // The supplier's name goes into the file name without its points and apostrophe, followed by
    // the order number.
    EXPECT_TRUE(QFileInfo::exists(QDir(platform::dataFolder()).filePath(QStringLiteral("PDF/PO JM Traders 1001.pdf"))));
}

// ---------------------------------------------------------------- requisitions and proof list

class RequisitionPrintTest : public PrintTest {
protected:
    // Adds requisition 3, with one line of 4 units, to what PrintTest stores, and a validating
    // officer whose name the printed form needs.
    void SetUp() override
    {
        PrintTest::SetUp();
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 3}, {"RIVNumber", "3"}, {"RIVDate", "2024-06-14 09:00:00"},
                                                     {"LocationID", "1"}, {"Purpose", "WARD STOCK"}});
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 3}, {"ItemID", "100"}, {"Qty", 4}, {"UnitCost", "1.25"}});
        const auto seed = seeding();
        // The hospital row has to name the officer, and the officer's user record has to exist,
        // before the default employee is looked up below; in another order the approver's name
        // would be missing from the prints.
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET ValidatingOfficerID = 'SUPV01'"));
        seedUser(QStringLiteral("SUPV01"), QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("MARIA"), QStringLiteral("SANTOS"));
        gclsEmployee.GetDefaultEmployee();   // as the start does
    }
};

TEST_F(RequisitionPrintTest, KeyedValuesAndTheModalViewer)
{
    // PrintRIV opens the modal viewer, which releases the report, so the checks that follow read
    // the copy kept in `shown`. The second print replaces that copy with the short form.
    PrintRIV(false, 3);
    EXPECT_EQ(openedTemplate(), QStringLiteral("RIV.rpt"));
    EXPECT_EQ(parameter("HospitalName").toString(), QStringLiteral("Test Hospital"));
    EXPECT_EQ(parameter("HospitalAddress").toString(), QStringLiteral("1 Test Street"));
    EXPECT_EQ(parameter("@RecordNumber").toInt(), 3);
    EXPECT_EQ(parameter("ApprovedBy").toString(), QStringLiteral("MARIA SANTOS"));
    EXPECT_EQ(modalCaptions, QStringList{"Request Invoice Voucher"});
    PrintRIV(true, 3);
    EXPECT_EQ(openedTemplate(), QStringLiteral("RIV_Short.rpt"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(RequisitionPrintTest, SiteWOTRAPassesOnlyTheRecordNumber)
{
    gstrClientName = QStringLiteral("WOTRA");
    PrintRIV(false, 3);
    ASSERT_TRUE(opened());
    EXPECT_EQ(openedTemplate(), QStringLiteral("RIV.rpt"));
    EXPECT_EQ(parameter("@RecordNumber").toInt(), 3);
    // Starts at 1 because parameter 0 is the record number, the one value this site passes. The
    // check below that the report has its one row shows that the number alone is enough to run it.
    for (int i = 1; i < opened()->parameterCount(); ++i) EXPECT_FALSE(opened()->parameter(i).hasValue()) << i;
    EXPECT_EQ(opened()->rows().size(), 1);
}

TEST_F(RequisitionPrintTest, SiteQZListsTheSuppliersCutForTheFullForm)
{
    gstrClientName = QStringLiteral("QZ");
    // Items of three suppliers; the names run to about 200 characters in all.
    const QString longName = QString(95, QLatin1Char('B'));
    // The blanks around this name are there to be removed: the expected list starts with the first
    // B and has no blank before the separator.
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "2"}, {"SupplierName", QStringLiteral("  ") + longName + QStringLiteral(" ")}});
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "3"}, {"SupplierName", QString(95, QLatin1Char('C'))}});
    insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "200"}, {"ItemName", "GAUZE"}, {"SupplierID", "2"}});
    insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "300"}, {"ItemName", "SYRINGE"}, {"SupplierID", "3"}});
    insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 3}, {"ItemID", "200"}, {"Qty", 1}});
    insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", 3}, {"ItemID", "300"}, {"Qty", 1}});
    // The list is in order of name, not of supplier code, since supplier 1 comes last. Its length
    // is 95 + 2 + 95 + 2 + 13 = 207 characters, more than the 150 the full form takes.
    const QString all = longName + QStringLiteral("; ") + QString(95, QLatin1Char('C')) + QStringLiteral("; J.M. Trader's");
    PrintRIV(false, 3);
    EXPECT_TRUE(opened()->path().endsWith(QStringLiteral("QZ/RIV.rpt")));
    // The cut is made by length alone and can fall inside a name: 95 B's, the separator of 2 and
    // the first 53 C's make 150. The short form gets the whole list.
    EXPECT_EQ(parameter("Suppliers").toString(), all.left(150));
    PrintRIV(true, 3);
    EXPECT_EQ(parameter("Suppliers").toString(), all);
    EXPECT_EQ(parameter("@RecordNumber").toInt(), 3);
}

TEST_F(PrintTest, PriceProofListTakesItsFiveValuesInOrder)
{
    // The values are read back by position, since it is their order that ties them to the report's
    // parameters. A swap of the two dates or of the two letters would open without complaint and
    // print the wrong changes.
    PrintPriceIncreaseProofList(QStringLiteral("1"), QStringLiteral("O"), QDate(2024, 6, 1), QDate(2024, 6, 30), QStringLiteral("D"));
    EXPECT_EQ(openedTemplate(), QStringLiteral("rptPriceIncreaseProofList.rpt"));
    ASSERT_EQ(gobjReport->parameterCount(), 5);
    EXPECT_EQ(gobjReport->parameter(0).value().toString(), QStringLiteral("1"));
    EXPECT_EQ(gobjReport->parameter(1).value().toString(), QStringLiteral("O"));
    EXPECT_EQ(gobjReport->parameter(2).value().toDate(), QDate(2024, 6, 1));
    EXPECT_EQ(gobjReport->parameter(3).value().toDate(), QDate(2024, 6, 30));
    EXPECT_EQ(gobjReport->parameter(4).value().toString(), QStringLiteral("D"));
    ASSERT_EQ(ui.modelessShown().size(), 1);
    EXPECT_EQ(ui.modelessShown().first()->windowTitle(), QStringLiteral("Price Increase Prooflist"));
}

TEST_F(PrintTest, PriceProofListSelectsTheChanges)
{
    // Stores one price change. Each carries both pairs of prices, but just the pair of its own
    // type is filled with real figures, so a report that read the wrong pair would show 0.00.
    auto change = [&](const char* item, const char* when, const char* type, const char* oldIn, const char* newIn, const char* oldOut,
                      const char* newOut) {
        insertRow(QStringLiteral("tbInvChangePrice"), {{"LocationID", "1"}, {"ItemID", item}, {"PriceType", type}, {"OldPriceIn", oldIn},
                                                       {"NewPriceIn", newIn}, {"OldPriceOut", oldOut}, {"NewPriceOut", newOut},
                                                       {"TransDate", when}, {"UserID", "TESTER"}});
    };
    insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "200"}, {"ItemName", "GAUZE"}});
    change("100", "2024-06-01 08:00:00", "I", "10.00", "12.00", "0", "0");     // in-patient increase
    // Half an hour before the last day ends, where the next row falls on the following midnight.
    // The first must be in the list and the second not, so the period runs through the whole of
    // its last day.
    change("200", "2024-06-30 23:30:00", "I", "10.00", "9.50", "0", "0");      // in-patient decrease, last day
    change("100", "2024-07-01 00:00:00", "I", "12.00", "15.00", "0", "0");     // after the period
    change("200", "2024-06-10 08:00:00", "O", "0", "0", "20.00", "25.00");     // out-patient
    // Prints the list for June and gives "item new-price" for each row, in the order of the
    // report, so that the checks cover the choice of rows, the price shown and the sorting at
    // once.
    auto items = [&](const char* side, const char* display) {
        PrintPriceIncreaseProofList(QStringLiteral("1"), QString::fromLatin1(side), QDate(2024, 6, 1), QDate(2024, 6, 30),
                                    QString::fromLatin1(display));
        QStringList out;
        for (const db::Row& r : gobjReport->rows()) out << r.text(QStringLiteral("ItemID")) + QLatin1Char(' ') + amount(r.money(QStringLiteral("NewPrice")));
        return out;
    };
    // "I" as the last value keeps the changes that went up: 10.00 to 12.00 stays, and 10.00 to
    // 9.50 is left out. "D" below keeps the opposite.
    EXPECT_EQ(items("I", "I"), QStringList{"100 12.00"});
    EXPECT_EQ(items("I", "D"), QStringList{"200 9.50"});
    EXPECT_EQ(items("I", ""), (QStringList{"200 9.50", "100 12.00"}));
    EXPECT_EQ(items("O", "PHARMACY"), QStringList{"200 25.00"});
    // Taken into the statement as text, this value would let in the out-patient change and the one
    // from July. It has to count as just another unknown value and give the same two rows as the
    // empty one.
    EXPECT_EQ(items("I", "' OR 1=1 --"), (QStringList{"200 9.50", "100 12.00"}));
}

// ---------------------------------------------------------------- the documents on paper

class DemoDocumentTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetReportState();
        // The date is fixed so that the demo hospital's documents do not depend on the day the
        // tests run. The hospital details are loaded after it because they are read from the data
        // stored here.
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        loadHospitalInfo();
        // Comes last, when the state that TearDown clears is complete: a skip in SetUp leaves out
        // the test body, but TearDown still runs.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    }
    void TearDown() override
    {
        resetReportState();
        DbTest::TearDown();
    }
    // Looks at the current report alone. There is no kept copy as in PrintTest, so a test that
    // prints through the modal viewer has to put the report back itself.
    QString openedTemplate() const { return gobjReport ? QFileInfo(gobjReport->path()).fileName() : QString(); }
    // Saves the current report as a PDF file and gives its text.
    QString printed(const QString& name)
    {
        // Needs a current report, which the tests assert before they call. The name becomes the
        // file's name, so a second call with the same name writes over the first file.
        const QString path = QDir(platform::dataFolder()).filePath(name + QStringLiteral(".pdf"));
        gobjReport->exportPdf(path);
        return pdfText(path);
    }
};

TEST_F(DemoDocumentTest, PurchaseOrderPrintsItsLinesAndTotals)
{
    // Without a matching order MIN gives NULL, which reads as 0; no header is found for that
    // number and the assertion below stops the test there.
    const int record = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U'")).toInt();
    const auto header = db().row(QStringLiteral("SELECT H.PONumber, S.SupplierName, COALESCE(H.isVat, 0) AS isVat FROM tbInvPOHeader H "
                                                "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID WHERE H.RecordNumber = :r"),
                                 {{"r", record}});
    ASSERT_TRUE(header);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '62'"));   // viewer, no PDF question
    }
    // The switches are held in memory, so the change to the table has no effect until they are
    // loaded again. Without it PrintPO could still ask its question and the test has no answer
    // ready.
    gclsSwitches.Load(db());
    PrintPO(record, false, header->text(QStringLiteral("SupplierName")), header->text(QStringLiteral("PONumber")), false);
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(openedTemplate(), header->flag(QStringLiteral("isVat")) ? QStringLiteral("PO_Vat.rpt") : QStringLiteral("PO.rpt"));
    const QString text = printed(QStringLiteral("po"));
    EXPECT_TRUE(text.contains(QStringLiteral("ST. ANNE GENERAL HOSPITAL"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PURCHASE ORDER")));
    EXPECT_TRUE(text.contains(header->text(QStringLiteral("SupplierName"))));
    // The word boundary at the end keeps a longer number that merely starts with this one from
    // passing.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("P\\.O\\. No\\.\\s+") + header->text(QStringLiteral("PONumber")) + QStringLiteral("\\b"))));

    // Every line with its amount; the total of the lines; the VAT of each line rounded to cents.
    Currency total, vat;
    const double rate = db().value(QStringLiteral("SELECT VAT FROM tbHospitalInfo")).toDouble();
    // Stops the test if the demo rate changes, because the heading "VAT (12%)" is written out in a
    // pattern below.
    ASSERT_EQ(rate, 12);
    for (const db::Row& r : gobjReport->rows()) {
        const Currency lineVat = r.money(QStringLiteral("VATAmount"));
        EXPECT_EQ(lineVat.rounded(2), lineVat);
        // Rounding to cents moves an amount by half a cent at most, so a larger difference means a
        // wrong rate or a wrong base. An amount of 1.20 gives 0.144 and is stored as 0.14.
        EXPECT_LE(qAbs(lineVat.toDouble() - r.money(QStringLiteral("Amount")).toDouble() * rate / 100), 0.005);
        // Adds up the rounded figures, as the document must. Two lines of 1.20 give 0.14 + 0.14 =
        // 0.28, where 12% of their sum would round to 0.29, and the printed lines would no longer
        // add up to the printed VAT.
        vat += lineVat;
    }
    // Reads the lines straight from the tables rather than from the report, so a line the report
    // left out is noticed.
    const db::Rows lines = db().rows(QStringLiteral("SELECT D.ItemID, M.ItemName, D.Quantity, D.NetAmount FROM tbInvPODetails D "
                                                    "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE D.RecordNumber = :r "
                                                    "ORDER BY D.SequenceNumber"),
                                     {{"r", record}});
    ASSERT_FALSE(lines.isEmpty());
    for (const db::Row& l : lines) {
        const Currency a = l.money(QStringLiteral("NetAmount"));
        total += a;
        const QString name = l.text(QStringLiteral("ItemName"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        // Looks for the item code, the start of the name and the amount on a printed line. The
        // first 20 characters of the name are enough, as a long one may not fit its column, and
        // its blanks match a run of blanks because the layout may widen them. The blank before the
        // amount keeps 12.50 from being found inside 112.50, and the multiline option lets $ match
        // at each line end.
        const QRegularExpression line(QRegularExpression::escape(l.text(QStringLiteral("ItemID"))) + QStringLiteral("\\s+") +
                                      QRegularExpression::escape(name.left(20)).replace(QStringLiteral("\\ "), QStringLiteral("\\s+")) +
                                      QStringLiteral(".*\\s") + QRegularExpression::escape(amount(a)) + QStringLiteral("\\s*$"),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(text).hasMatch()) << "line of " << l.text(QStringLiteral("ItemID")).toStdString();
    }
    // The lines' total is computed from the table's net amounts, so this ties the printed sum to
    // the stored data and not merely to the printed lines.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total of the lines.*\\s") + QRegularExpression::escape(amount(total)))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("VAT \\(12%\\)\\s+") + QRegularExpression::escape(amount(vat)))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL AMOUNT DUE\\s+") + QRegularExpression::escape(amount(total + vat)))));
    EXPECT_TRUE(text.contains(QStringLiteral("Conforme:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Approved by")));
}

TEST_F(DemoDocumentTest, RequisitionPrintsItsLinesAndEstimatedTotal)
{
    const int record = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRIVHeader WHERE orderStatus = 'U'")).toInt();
    std::shared_ptr<report::Report> shown;
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog*) {
        // The modal viewer releases the report when it closes. The copy taken here is made current
        // again below, because printed() exports whatever gobjReport holds.
        shown = gobjReport;
        return int(QDialog::Accepted);
    });
    PrintRIV(false, record);
    ASSERT_TRUE(shown);
    gobjReport = shown;
    const QString text = printed(QStringLiteral("riv"));
    EXPECT_TRUE(text.contains(QStringLiteral("PURCHASE REQUISITION"))) << text.toStdString();
    const auto header = db().row(QStringLiteral("SELECT RIVNumber, Purpose FROM tbInvRIVHeader WHERE RecordNumber = :r"), {{"r", record}});
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Requisition No\\.\\s+") + header->text(QStringLiteral("RIVNumber")) + QStringLiteral("\\b"))));
    EXPECT_TRUE(text.contains(header->text(QStringLiteral("Purpose"))));
    Currency total;
    const db::Rows lines = db().rows(QStringLiteral("SELECT D.ItemID, D.Qty, D.UnitCost FROM tbInvRIVDetails D WHERE D.RecordNumber = :r"),
                                     {{"r", record}});
    ASSERT_FALSE(lines.isEmpty());
    for (const db::Row& l : lines) {
        // The table gives no amount here, so it is worked out as the document should: unit cost
        // times quantity, rounded to cents on each line before it is added. 20 x 12.125 gives
        // 242.50.
        const Currency a = (l.money(QStringLiteral("UnitCost")) * Currency::fromDouble(l.number(QStringLiteral("Qty")))).rounded(2);
        total += a;
        // A requisition line starts with its running number, so the pattern is tied to the line
        // start and asks for digits before the item code. That keeps the code from being found in
        // some other text of the page.
        const QRegularExpression line(QStringLiteral("^\\s*\\d+\\s+") + QRegularExpression::escape(l.text(QStringLiteral("ItemID"))) +
                                          QStringLiteral("\\s.*\\s") + QRegularExpression::escape(amount(a)) + QStringLiteral("\\s*$"),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(text).hasMatch()) << "line of " << l.text(QStringLiteral("ItemID")).toStdString();
    }
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("ESTIMATED TOTAL COST.*\\s") + QRegularExpression::escape(amount(total)))));
    EXPECT_TRUE(text.contains(QStringLiteral("Requested by")));
}

// A unit cost of three decimals on the documents a clerk checks by hand: each printed line reads
// quantity x unit cost = amount ("6 x 2.005 = 12.03", "20 x 12.125 = 242.50"), where the cost was
// printed rounded to two decimals ("6 x 2.00 = 12.03"). A line of each document is given the shape.
// With INVENTORY_SCREENSHOTS=<folder> the documents are saved there as PDF files.
TEST_F(DemoDocumentTest, PrintedLinesMultiplyOut)
{
    const auto record = [&](const QString& sql) { return db().value(sql).toLongLong(); };
    // The record is picked through its detail lines and not through the header alone, so it is
    // certain to have a line that can be given the test figures.
    const qint64 delivery = record(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRDetails D WHERE EXISTS "
                                                  "(SELECT 1 FROM tbInvRRHeader H WHERE H.RecordNumber = D.RecordNumber AND H.SummaryCode = 'PU')"));
    const qint64 returned = record(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRDetails D WHERE EXISTS "
                                                  "(SELECT 1 FROM tbInvRRHeader H WHERE H.RecordNumber = D.RecordNumber AND H.SummaryCode = 'RS')"));
    const qint64 transfer = record(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvWithdrawDetails"));
    const qint64 requisition = record(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRIVDetails"));
    // MIN over no rows gives NULL, which reads as 0. The checks stop here, before the updates
    // below would quietly change nothing.
    ASSERT_GT(delivery, 0);
    ASSERT_GT(returned, 0);
    ASSERT_GT(transfer, 0);
    ASSERT_GT(requisition, 0);
    // The first line of each: its item.
    const auto firstItem = [&](const char* table, qint64 r) {
        // Takes the lowest item code rather than the line printed first, so that the updates below
        // and the search in the printed text speak of the same item.
        return db().value(QStringLiteral("SELECT MIN(ItemID) FROM %1 WHERE RecordNumber = :r").arg(QLatin1String(table)), {{"r", r}}).toString();
    };
    const QString deliveryItem = firstItem("tbInvRRDetails", delivery), returnedItem = firstItem("tbInvRRDetails", returned);
    const QString transferItem = firstItem("tbInvWithdrawDetails", transfer), requisitionItem = firstItem("tbInvRIVDetails", requisition);
    {
        const auto seed = seeding();
        // List cost and net cost are equal because the discount is 0, so the printed line must
        // show 2.005 twice. Cut to cents, neither 6 x 2.00 = 12.00 nor 6 x 2.01 = 12.06 would
        // agree with the 12.03 beside it.
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET Quantity = 6, ListCost = 2.005, Discount = 0, NetCost = 2.005, TotalNetCost = 12.03 "
                                 "WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", delivery}, {"i", deliveryItem}});
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET Quantity = 20, Discount = 0, NetCost = 12.125, TotalNetCost = 242.50 "
                                 "WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", returned}, {"i", returnedItem}});
        // No amount is stored with the issue and requisition lines here: the documents have to
        // work out 6 x 2.005 = 12.03 and 20 x 12.125 = 242.50 from the unrounded cost.
        db().exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET Quantity = 6, UnitCost = 2.005 WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", transfer}, {"i", transferItem}});
        db().exec(QStringLiteral("UPDATE tbInvRIVDetails SET Qty = 20, UnitCost = 12.125 WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", requisition}, {"i", requisitionItem}});
    }
    const auto header = [&](const char* columns, const char* table, qint64 r) {
        // Takes the row without testing for it, so the record number has to be one that exists in
        // the header table.
        return *db().row(QStringLiteral("SELECT %1 FROM %2 WHERE RecordNumber = :r").arg(QLatin1String(columns), QLatin1String(table)), {{"r", r}});
    };
    const db::Row returnHeader = header("SupplierID", "tbInvRRHeader", returned);
    const db::Row transferHeader = header("TargetLocationID, TransNum", "tbInvWithdrawHeader", transfer);
    std::shared_ptr<report::Report> shown;
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog*) {
        shown = gobjReport;
        return int(QDialog::Accepted);
    });

    struct Document {
        const char* name;
        // Has to leave the finished report in gobjReport, whichever way it opens it, because the
        // loop exports from there.
        std::function<void()> print;
        QString item;
        const char* line;   // on the item's printed line, in this order
    };
    // The reports take their values by position, so each list follows the order of its template's
    // parameters. Record numbers are passed as double.
    const Document documents[] = {
        {"receiving report", [&] { OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew.rpt")), {Company, Address1, double(delivery)}); },
         deliveryItem, "\\s6\\s.*\\s2\\.005\\s.*\\s2\\.005\\s+12\\.03\\s*$"},
        {"return", [&] {
             OpenMainReport(modTools::GetReportPath(QStringLiteral("rptReturnByDocument.rpt")), {double(returned), returnHeader.text(QStringLiteral("SupplierID"))});
         },
         returnedItem, "\\s20\\s+12\\.125\\s.*\\s242\\.50\\s*$"},
        {"issue slip", [&] {
             OpenMainReport(modTools::GetReportPath(QStringLiteral("rptMRISReport.rpt")),
                            {transferHeader.text(QStringLiteral("TargetLocationID")), transferHeader.text(QStringLiteral("TransNum")), double(transfer)});
         },
         transferItem, "\\s6\\s.*\\s2\\.005\\s+12\\.03\\s*$"},
        {"requisition", [&] {
             PrintRIV(false, int(requisition));
             // PrintRIV goes through the modal viewer, which lets the report go; the copy taken by
             // the handler above is made current again for the export.
             gobjReport = shown;
         },
         requisitionItem, "\\s20\\s+12\\.125\\s+242\\.50\\s*$"},
    };
    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        // Clears the report of the pass before, so that the assertion after the print cannot be
        // met by an old document.
        resetReportState();
        d.print();
        ASSERT_TRUE(gobjReport);
        const QString name = QString::fromLatin1(d.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString text = printed(name);
        if (const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !folder.isEmpty())
            gobjReport->exportPdf(QDir(folder).filePath(QStringLiteral("unit-cost-%1.pdf").arg(name)));
        // Picks out the printed line that has the item code between blanks. The figures are then
        // looked for in that line alone, not in the whole document, where they might turn up by
        // chance.
        const QRegularExpression line(QStringLiteral("^.*\\s") + QRegularExpression::escape(d.item) + QStringLiteral("\\s.*$"),
                                      QRegularExpression::MultilineOption);
        // If the item isn't found, this is an empty text, the check below fails, and its message
        // shows the full text of the document.
        const QString printedLine = line.match(text).captured(0);
        EXPECT_TRUE(printedLine.contains(QRegularExpression(QLatin1String(d.line)))) << printedLine.toStdString() << "\n" << text.toStdString();
    }
}

// A quantity of three decimals on the documents: each printed line reads quantity x unit cost =
// amount with the quantity as stored ("12.125 x 323.59 = 3,923.53"), where it was printed rounded to
// two decimals ("12.13 x 323.59" is not 3,923.53). Whole quantities still print whole.
TEST_F(DemoDocumentTest, PrintedQuantitiesKeepTheirDecimals)
{
    const qint64 order = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U'")).toLongLong();
    const qint64 delivery = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRDetails D WHERE EXISTS (SELECT 1 FROM tbInvRRHeader H "
                                                      "WHERE H.RecordNumber = D.RecordNumber AND H.SummaryCode = 'PU')")).toLongLong();
    const qint64 transfer = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvWithdrawDetails")).toLongLong();
    ASSERT_GT(order, 0);
    ASSERT_GT(delivery, 0);
    ASSERT_GT(transfer, 0);
    const auto firstItem = [&](const char* table, qint64 r) {
        return db().value(QStringLiteral("SELECT MIN(ItemID) FROM %1 WHERE RecordNumber = :r").arg(QLatin1String(table)), {{"r", r}}).toString();
    };
    const QString orderItem = firstItem("tbInvPODetails", order), deliveryItem = firstItem("tbInvRRDetails", delivery);
    const QString transferItem = firstItem("tbInvWithdrawDetails", transfer);
    // A second line of the order keeps a whole quantity.
    const auto wholeLine = db().row(QStringLiteral("SELECT ItemID, Quantity FROM tbInvPODetails WHERE RecordNumber = :r AND ItemID <> :i "
                                                   "ORDER BY SequenceNumber LIMIT 1"),
                                    {{"r", order}, {"i", orderItem}});
    ASSERT_TRUE(wholeLine);
    const double wholeQuantity = wholeLine->number(QStringLiteral("Quantity"));
    // The pattern for this line is built without decimals, so a demo quantity with a fraction
    // would make it ask for a number that is not on the line.
    ASSERT_EQ(wholeQuantity, std::floor(wholeQuantity));
    {
        const auto seed = seeding();
        // 12.125 x 323.59 = 3,923.52875, which rounds to the 3,923.53 stored. With the quantity at
        // 12.13 the product would be 3,925.15, so a rounded quantity shows at once.
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET Quantity = 12.125, UnitCost = 323.59, TotalCost = 3923.53, NetAmount = 3923.53, Free = 0 "
                                 "WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", order}, {"i", orderItem}});
        // 6.125 x 20 = 122.50, while 6.13 x 20 would be 122.60. The transfer below works the same
        // way: 2.125 x 48 = 102.00 against 102.24 for 2.13.
        db().exec(QStringLiteral("UPDATE tbInvRRDetails SET Quantity = 6.125, ListCost = 20, Discount = 0, NetCost = 20, TotalNetCost = 122.50 "
                                 "WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", delivery}, {"i", deliveryItem}});
        db().exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET Quantity = 2.125, UnitCost = 48 WHERE RecordNumber = :r AND ItemID = :i"),
                  {{"r", transfer}, {"i", transferItem}});
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '62'"));   // viewer, no PDF question
    }
    // Makes the change of switch 62 take effect, since PrintPO goes by the switches in memory and
    // not by the table.
    gclsSwitches.Load(db());
    const auto orderHeader = db().row(QStringLiteral("SELECT H.PONumber, S.SupplierName FROM tbInvPOHeader H "
                                                     "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID WHERE H.RecordNumber = :r"),
                                      {{"r", order}});
    const db::Row transferHeader = *db().row(QStringLiteral("SELECT TargetLocationID, TransNum FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                                             {{"r", transfer}});
    struct Document {
        const char* name;
        std::function<void()> print;
        QString item;
        QString line;   // on the item's printed line, in this order
    };
    // The same order is printed twice, once for each kind of line. The pattern for the whole
    // quantity wants blanks and a capital letter straight after the number, so a quantity of 10
    // printed as "10.000" would not match.
    const Document documents[] = {
        {"order", [&] { PrintPO(double(order), false, orderHeader->text(QStringLiteral("SupplierName")), orderHeader->text(QStringLiteral("PONumber")), false); },
         orderItem, QStringLiteral("\\s12\\.125\\s.*\\s323\\.59\\s+3,923\\.53\\s*$")},
        {"order, whole quantity", [&] { PrintPO(double(order), false, orderHeader->text(QStringLiteral("SupplierName")), orderHeader->text(QStringLiteral("PONumber")), false); },
         wholeLine->text(QStringLiteral("ItemID")), QStringLiteral("\\s%1\\s+[A-Z]").arg(wholeQuantity, 0, 'f', 0)},
        {"receiving report", [&] { OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew.rpt")), {Company, Address1, double(delivery)}); },
         deliveryItem, QStringLiteral("\\s6\\.125\\s.*\\s20\\.00\\s.*\\s20\\.00\\s+122\\.50\\s*$")},
        {"issue slip", [&] {
             OpenMainReport(modTools::GetReportPath(QStringLiteral("rptMRISReport.rpt")),
                            {transferHeader.text(QStringLiteral("TargetLocationID")), transferHeader.text(QStringLiteral("TransNum")), double(transfer)});
         },
         transferItem, QStringLiteral("\\s2\\.125\\s.*\\s48\\.00\\s+102\\.00\\s*$")},
    };
    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        resetReportState();
        d.print();
        ASSERT_TRUE(gobjReport);
        // Turns the case's name into a plain file name: "order, whole quantity" becomes
        // "order-whole-quantity".
        const QString name = QString::fromLatin1(d.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','));
        const QString text = printed(name);
        if (const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !folder.isEmpty())
            gobjReport->exportPdf(QDir(folder).filePath(QStringLiteral("quantity-%1.pdf").arg(name)));
        const QRegularExpression line(QStringLiteral("^.*\\s") + QRegularExpression::escape(d.item) + QStringLiteral("\\s.*$"),
                                      QRegularExpression::MultilineOption);
        const QString printedLine = line.match(text).captured(0);
        EXPECT_TRUE(printedLine.contains(QRegularExpression(d.line))) << printedLine.toStdString() << "\n" << text.toStdString();
    }
}

// The receiving report's first page as its viewer draws it, on the screen and at the resolution of
// the viewer's printer: every column heading whole (the quantity's heading is a little wider than
// its column in the report's type), as in the PDF file. With INVENTORY_SCREENSHOTS=<folder> the
// viewer's page is saved there as a picture.
TEST_F(DemoDocumentTest, ReceivingReportViewerDrawsEveryHeadingWhole)
{
    // Takes the first posted-through record of status P that has detail lines, since a report
    // without rows would leave the columns untested.
    const int record = db().value(QStringLiteral("SELECT MIN(H.RecordNumber) FROM tbInvRRHeader H WHERE H.Status = 'P' "
                                                 "AND EXISTS (SELECT 1 FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber)"))
                           .toInt();
    ASSERT_GT(record, 0);
    OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew.rpt")), QVariantList{Company, Address1, double(record)});
    ASSERT_TRUE(gobjReport);
    // The headings come from the template itself, so a column added there is covered without a
    // change here. The check for "Quantity" makes sure the heading this test is mainly about is
    // among them.
    QStringList headings;
    for (const report::ColumnDef& c : gobjReport->definition().columns) headings << c.heading;
    ASSERT_TRUE(headings.contains(QStringLiteral("Quantity")));
    const report::Document& doc = gobjReport->document();
    ASSERT_FALSE(doc.pages.isEmpty());

    // Text widths do not scale exactly with the resolution, so a heading that fits at 96 dots per
    // inch may still be cut at the printer's. Both are tried.
    for (const int dpi : {96, QPrinter(QPrinter::HighResolution).resolution()}) {
        SCOPED_TRACE(dpi);
        // Stands in for the screen or the printer and keeps the texts as they are drawn, so a
        // heading that was shortened on the way can be seen in its shortened form.
        reporttest::TextRecorder device(dpi, doc.pageSize);
        QPainter painter(&device);
        report::paintPage(painter, doc, 0);
        painter.end();
        QStringList drawn;
        for (const auto& d : device.drawn()) drawn << d.text;
        for (const QString& h : headings) EXPECT_TRUE(drawn.contains(h)) << h.toStdString();
        // A shortened heading ends in the ellipsis character, and what stands before it begins one
        // of the headings: "Quanti…" without its last character begins "Quantity". Shortened texts
        // of other kinds, such as a long item name, are let through. An ellipsis alone is reported
        // as well, because the empty text begins any heading.
        for (const QString& t : drawn)
            EXPECT_FALSE(t.endsWith(QChar(0x2026)) && std::any_of(headings.cbegin(), headings.cend(), [&](const QString& h) {
                             return h.startsWith(t.chopped(1));
                         })) << t.toStdString();
    }
    const QString text = printed(QStringLiteral("rr"));
    for (const QString& h : headings) EXPECT_TRUE(text.contains(h)) << h.toStdString() << "\n" << text.toStdString();

    const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    // The checks end here; the rest only produces pictures and runs when a folder is given.
    if (folder.isEmpty()) return;
    report::ReportView view;
    view.resize(1400, 900);
    view.setReport(gobjReport);
    view.viewReport();
    view.show();
    // Lets the waiting show and layout events run before the zoom is set, and again after it, so
    // that the picture is taken of the page as it finally stands.
    QApplication::processEvents();
    view.setZoomLevel(1);
    QApplication::processEvents();
    view.preview->grab().toImage().save(QDir(folder).filePath(QStringLiteral("receiving-report-viewer.png")));
    // The page size is in points, 72 to the inch, so twice the size makes a picture of 144 dots
    // per inch. The next two lines give the image that same resolution, as 144 / 0.0254, about
    // 5669 dots per metre; without them the text would be drawn at a scale that does not fit the
    // page.
    QImage page(doc.pageSize.toSize() * 2, QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(144 / 0.0254));
    page.setDotsPerMeterY(qRound(144 / 0.0254));
    page.fill(Qt::white);
    QPainter onPage(&page);
    report::paintPage(onPage, doc, 0);
    // Painting has to be ended before the image is saved.
    onPage.end();
    page.save(QDir(folder).filePath(QStringLiteral("receiving-report-page.png")));
}

// Employee IDs as a box kept them ("purch01", " Supv01 " for PURCH01 and SUPV01) name their
// employees on every document that prints a signatory, as the earlier server matched them. Each
// document's record is the first of its kind in the demo hospital.
TEST_F(DemoDocumentTest, EmployeeIDsInAnyCaseNameTheirEmployeesOnEveryDocument)
{
    using Params = std::function<QVariantList(qint64, const db::Row&)>;
    const Params byRecord = [](qint64 r, const db::Row&) { return QVariantList{double(r)}; };
    const Params hospitalFirst = [this](qint64 r, const db::Row&) { return QVariantList{Company, Address1, double(r)}; };
    // The requisition's last value is the approver's text, left empty here, because the names
    // under test come from the record's own columns.
    const Params requisition = [this](qint64 r, const db::Row&) { return QVariantList{double(r), Company, Address1, QString()}; };
    const Params numberAndText = [](qint64 r, const db::Row&) { return QVariantList{double(r), QString()}; };
    // Pairs a column of the header table, where the ID is written, with the field of the report's
    // rows where the employee's name must appear.
    struct Signatory { const char* column; const char* field; };
    struct Doc {
        const char* file;
        const char* site;
        const char* table;
        // A condition on the header table under the name H, placed after WHERE as it stands, so it
        // has to use that alias and give a complete condition; "1 = 1" takes any record.
        const char* which;   // the kind of document, of the header H
        QList<Signatory> signatories;
        Params params;
    };
    const char* const rr = "H.SummaryCode = 'PU' AND EXISTS (SELECT 1 FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber)";
    const char* const riv = "EXISTS (SELECT 1 FROM tbInvRIVDetails D WHERE D.RecordNumber = H.RecordNumber)";
    const char* const mris = "EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber)";
    const QList<Signatory> rrSigned{{"Purchaser", "ReceivedName"}, {"validateBy", "CheckedName"}};
    const QList<Signatory> rivSigned{{"Requisitioner", "RequisitionerName"}, {"CheckedBy", "CheckedName"}, {"Approvedby", "ApproverName"}};
    const QList<Signatory> mrisSigned{{"ReleasedBy", "ReleasedName"}, {"VerifiedBy", "VerifiedName"}};
    // Each entry names the template, the site, the table and kind of record, who signs, and how
    // the report's values are built. The two QZ entries use the same file names as the common ones
    // but other templates and values, which is why the site belongs to the entry.
    const Doc documents[] = {
        {"RRFormNew.rpt", "", "tbInvRRHeader", rr, rrSigned, hospitalFirst},
        {"RRFormNew_Short.rpt", "", "tbInvRRHeader", rr, rrSigned, hospitalFirst},
        {"rptInvoiceGOV.rpt", "", "tbInvRRHeader", rr, rrSigned,
         [](qint64, const db::Row& h) { return QVariantList{h.text(QStringLiteral("TransNum")), h.text(QStringLiteral("SupplierID"))}; }},
        {"rptReturnByDocument.rpt", "", "tbInvRRHeader",
         "H.SummaryCode = 'RS' AND EXISTS (SELECT 1 FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber)", {{"Purchaser", "PreparedName"}},
         [](qint64 r, const db::Row& h) { return QVariantList{double(r), h.text(QStringLiteral("SupplierID"))}; }},
        {"RIV.rpt", "", "tbInvRIVHeader", riv, rivSigned, requisition},
        {"RIV_Short.rpt", "", "tbInvRIVHeader", riv, rivSigned, requisition},
        {"RIV.rpt", "QZ", "tbInvRIVHeader", riv, rivSigned, numberAndText},
        {"RIV_Short.rpt", "QZ", "tbInvRIVHeader", riv, rivSigned, numberAndText},
        {"rptMRISReport.rpt", "", "tbInvWithdrawHeader", mris, mrisSigned,
         [](qint64 r, const db::Row& h) {
             return QVariantList{h.text(QStringLiteral("TargetLocationID")), h.text(QStringLiteral("TransNum")), double(r), QString()};
         }},
        {"rptMRISReport_Branch.rpt", "", "tbInvWithdrawHeader", mris, mrisSigned, numberAndText},
        {"rptMRISReport_blnBranch.rpt", "", "tbInvWithdrawHeader", mris, mrisSigned, numberAndText},
        {"Report_RequestForPayment.rpt", "", "tbInvReqPaymentHeader", "1 = 1",
         {{"RequestedBy", "RequestedName"}, {"RecommendedBy", "RecommendedName"}, {"ApprovedBy", "ApprovedName"}, {"RecievedBy", "ReceivedName"}},
         byRecord},
        {"rptKillPO.rpt", "", "tbInvPOHeader", "EXISTS (SELECT 1 FROM tbInvPODetails D WHERE D.RecordNumber = H.RecordNumber)",
         {{"killUserID", "ClosedBy"}}, byRecord},
    };
    // Matched to the signatories by position: the first column of a document gets the first ID,
    // and so on. The longest list has four columns, as many as there are employees here, so a
    // document with a fifth signatory needs a fifth employee.
    const struct { const char* typed; const char* name; } employees[] = {
        {"purch01", "JOSE REYES"}, {" Supv01 ", "RAMON TORRES"}, {"store01", "PEDRO GARCIA"}, {"Recv01", "ANA CRUZ"}};
    for (const Doc& d : documents) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(d.site), QLatin1String(d.file)).toStdString());
        const qint64 record = db().value(QStringLiteral("SELECT MIN(H.RecordNumber) FROM %1 H WHERE %2").arg(QLatin1String(d.table), QLatin1String(d.which)))
                                  .toLongLong();
        ASSERT_GT(record, 0);
        {
            const auto seed = seeding();
            for (int i = 0; i < d.signatories.size(); ++i)
                db().exec(QStringLiteral("UPDATE %1 SET %2 = :id WHERE RecordNumber = :r").arg(QLatin1String(d.table), QLatin1String(d.signatories[i].column)),
                          {{"id", QLatin1String(employees[i].typed)}, {"r", record}});
        }
        // Read for the further keys some reports need beside the record number, such as the
        // supplier or the transfer number.
        const db::Row header = *db().row(QStringLiteral("SELECT * FROM %1 WHERE RecordNumber = :r").arg(QLatin1String(d.table)), {{"r", record}});
        // Set before the path is asked for, because GetReportPath looks for the template by site.
        gstrClientName = QLatin1String(d.site);
        resetReportState();
        OpenMainReport(modTools::GetReportPath(QLatin1String(d.file)), d.params(record, header));
        ASSERT_TRUE(gobjReport);
        // Shows which template was really taken: the site's own folder for QZ, the common Reports
        // folder otherwise. Without this check a QZ entry could pass on the common template.
        EXPECT_EQ(QFileInfo(gobjReport->path()).dir().dirName(), *d.site ? QLatin1String(d.site) : QStringLiteral("Reports"));
        ASSERT_FALSE(gobjReport->rows().isEmpty());
        // The names belong to the document's header, so the first row is enough to read them from.
        for (int i = 0; i < d.signatories.size(); ++i)
            EXPECT_EQ(gobjReport->rows().first().text(QLatin1String(d.signatories[i].field)), QLatin1String(employees[i].name))
                << d.signatories[i].column;
    }
    // Goes back to the common templates, since the audit trail below is not a site's own report.
    gstrClientName.clear();

    // The audit trail names the user of its lines the same way.
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvUserLog"), {{"UserID", "purch01"}, {"LogDate", "2024-06-14 09:30:00"}, {"LogText", "Opened"},
                                                  {"ModuleName", "Inventory"}});
    }
    resetReportState();
    // The same day stands for both ends of the period, so the line logged at 09:30 is found only
    // if the last day counts in full.
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptAuditTrail.rpt")),
                   {Company, Address1, QStringLiteral("purch01"), QDate(2024, 6, 14), QDate(2024, 6, 14), QStringLiteral("Inventory")});
    ASSERT_TRUE(gobjReport);
    ASSERT_EQ(gobjReport->rows().size(), 1);
    // This report writes the name in another form, surname first and with the middle name; blanks
    // at its ends do not matter to the check.
    EXPECT_EQ(gobjReport->rows().first().text(QStringLiteral("EmployeeName")).trimmed(), QStringLiteral("REYES, JOSE LIM"));
}

} // namespace
