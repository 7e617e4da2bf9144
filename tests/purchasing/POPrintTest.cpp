// The purchase order as the supplier reads it, printed to PDF and read back: every line's quantity,
// unit, unit cost, discount and free goods make its amount on paper, in each form of the order.
#include "PurchasingFixture.h"
#include "platform/ReportFiles.h"
#include "purchasing/POMoney.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using namespace purchasingtest;

class POPrintTest : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        resetReportState();
        Company = QStringLiteral("Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog*) {
            shown = gobjReport;
            return int(QDialog::Accepted);
        });
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 3}, {"UnitOfMeasure", "BOX/100"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "S01"}, {"SupplierName", "MEDISUPPLY INC."}});
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 9}, {"PONumber", "PO-0009"}, {"OrderDate", "2024-06-03 10:00:00"},
                                                    {"SupplierID", "S01"}, {"LocationID", "1"}, {"OrderStatus", "U"}});
        // A 10 % discount, a fixed discount of 5.00 with free goods, and a line at full price whose
        // cost has four decimals; units of two kinds.
        const struct { const char* item; double qty; const char* cost; double percent; const char* fixed; double free; int uom; } lines[] = {
            {"100", 4, "2612", 10, "0", 0, 3},
            {"101", 30, "1.25", 0, "5", 2, 2},
            {"103", 3, "45.125", 0, "0", 0, 2},
        };
        for (const auto& l : lines) {
            const Currency cost = Currency::fromString(QLatin1String(l.cost)), total = cost * l.qty;
            const Currency net = total - total * (l.percent / 100.0) - Currency::fromString(QLatin1String(l.fixed));
            insertRow(QStringLiteral("tbInvPODetails"),
                      {{"RecordNumber", 9}, {"PONumber", "PO-0009"}, {"ItemID", l.item}, {"Quantity", l.qty}, {"UnitOfMeasureID", l.uom},
                       {"UnitCost", QVariant::fromValue(cost)}, {"TotalCost", QVariant::fromValue(total)}, {"Discount", l.percent},
                       {"AddDiscount", QVariant::fromValue(Currency::fromString(QLatin1String(l.fixed)))},
                       {"NetAmount", QVariant::fromValue(net)}, {"Free", l.free}, {"WithVAT", "N"}, {"OrderStatus", "U"}});
        }
    }
    void TearDown() override
    {
        shown.reset();
        resetReportState();
        RequisitionTest::TearDown();
    }
    QString printed(const QString& name)
    {
        EXPECT_TRUE(shown);
        if (!shown) return QString();
        const QString path = tempDir.filePath(name + QStringLiteral(".pdf"));
        shown->exportPdf(path);
        shown.reset();
        return reporttest::pdfText(path);
    }
    // The four forms of the order, each printed through the register's print and read back; with
    // INVENTORY_SCREENSHOTS=<folder> and a `keep` prefix, each is also saved there.
    struct Form { const char* name; bool shortForm; int vat; };
    static constexpr Form kForms[] = {{"full", false, 0}, {"short", true, 0}, {"full with VAT", false, 1}, {"short with VAT", true, 1}};
    QString printedForm(const Form& f, const QString& keep = QString())
    {
        {
            const auto seed = seeding();
            exec(QStringLiteral("UPDATE tbInvPOHeader SET isVat = :v"), {{QStringLiteral("v"), f.vat}});
        }
        PrintPO(9, f.shortForm, QStringLiteral("MEDISUPPLY INC."), QStringLiteral("PO-0009"), true);
        const QString name = QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        if (const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !folder.isEmpty() && !keep.isEmpty() && shown)
            shown->exportPdf(QDir(folder).filePath(keep + name + QStringLiteral(".pdf")));
        return printed(name);
    }
    // Every template of the order, as the print chooses it: the short form, the order's VAT flag,
    // the site and the order's level (the letter-head question answered Yes at WUBA).
    struct EveryForm { const char* file; bool shortForm; int vat; const char* site; int level; };
    static constexpr EveryForm kEveryForm[] = {
        {"PO.rpt", false, 0, "", 0},        {"PO_Short.rpt", true, 0, "", 0},    {"PO_Vat.rpt", false, 1, "", 0},
        {"Po_Short_VAT.rpt", true, 1, "", 0}, {"POWOH.rpt", false, 0, "WUBA", 0}, {"PO_JO.rpt", false, 0, "Q7TX", 2},
        {"PO_APR.rpt", false, 0, "Q7TX", 3}, {"PO_Consignment.rpt", false, 0, "Q7TX", 4},
    };
    QString printedIn(const EveryForm& f, const QString& keep = QString())
    {
        site(QLatin1String(f.site));
        exec(QStringLiteral("UPDATE tbInvPOHeader SET isVat = :v, POLevelID = :l"),
             {{QStringLiteral("v"), f.vat}, {QStringLiteral("l"), f.level > 0 ? QVariant(f.level) : QVariant(QMetaType::fromType<int>())}});
        ui.clear();
        if (QLatin1String(f.site) == QLatin1String("WUBA")) ui.answer(ui::Answer::Yes);
        PrintPO(9, f.shortForm, QStringLiteral("MEDISUPPLY INC."), QStringLiteral("PO-0009"), true);
        EXPECT_TRUE(shown && QFileInfo(shown->path()).fileName() == QLatin1String(f.file)) << (shown ? shown->path().toStdString() : "nothing printed");
        const QString name = QString::fromLatin1(f.file).remove(QStringLiteral(".rpt"));
        if (const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !folder.isEmpty() && !keep.isEmpty() && shown)
            shown->exportPdf(QDir(folder).filePath(keep + name + QStringLiteral(".pdf")));
        return printed(name);
    }
    static bool has(const QString& text, const QString& pattern)
    {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
    }
    std::shared_ptr<report::Report> shown;
};

TEST_F(POPrintTest, EachLineAddsUpOnPaperInEveryForm)
{
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        const QString text = printedForm(f);
        // No. [code] description, quantity, unit, unit cost, discount, free, amount.
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*1\\s+(100\\s+)?AMOXICILLIN 500MG CAPSULE\\s+4\\s+BOX/100\\s+2,612\\.00\\s+1,044\\.80\\s+9,403\\.20\\s*$")))
            << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*2\\s+(101\\s+)?PARACETAMOL 500MG TABLET\\s+30\\s+PIECE\\s+1\\.25\\s+5\\.00\\s+2\\s+32\\.50\\s*$")));
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*3\\s+(103\\s+)?COTTON BALLS 100S\\s+3\\s+PIECE\\s+45\\.125\\s+135\\.38\\s*$")));
        // The total adds the lines' amounts as printed.
        EXPECT_TRUE(has(text, QStringLiteral("\\(3 lines\\)\\s+9,571\\.08\\s*$")));
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
}

// The widest figures an order holds print whole in every form: a quantity of 99,999.9999, a unit
// cost of 99,999.9999, a discount of 63,740.00, free goods of 12,345.5 and a line of millions.
// With INVENTORY_SCREENSHOTS=<folder> each form is saved there as a PDF file.
TEST_F(POPrintTest, TheWidestFiguresPrintWholeInEveryForm)
{
    {
        const auto seed = seeding();
        exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE ItemID = '103'"));
        exec(QStringLiteral("UPDATE tbInvPODetails SET Quantity = 99999.9999, UnitCost = 0.0999, TotalCost = 9990, Discount = 0, "
                            "AddDiscount = 0, NetAmount = 9990, Free = 0 WHERE ItemID = '100'"));
        exec(QStringLiteral("UPDATE tbInvPODetails SET Quantity = 99, UnitCost = 99999.9999, TotalCost = 9899999.9901, Discount = 0, "
                            "AddDiscount = 63740, NetAmount = 9836259.9901, Free = 12345.5 WHERE ItemID = '101'"));
    }
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        const QString text = printedForm(f, QStringLiteral("po-widest-"));
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*1\\s+(100\\s+)?AMOXICILLIN 500MG CAPSULE\\s+99,999\\.9999\\s+BOX/100\\s+0\\.0999\\s+9,990\\.00\\s*$")))
            << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*2\\s+(101\\s+)?PARACETAMOL 500MG TABLET\\s+99\\s+PIECE\\s+99,999\\.9999\\s+63,740\\.00\\s+12,345\\.5\\s+"
                                             "9,836,259\\.99\\s*$")));
        EXPECT_TRUE(has(text, QStringLiteral("\\(2 lines\\)\\s+9,846,249\\.99\\s*$")));
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
}

// The free goods print under their own column headings, and "Prepared by" names the signatory
// chosen for it, else the employee who entered the order.
TEST_F(POPrintTest, TheFreeGoodsAndWhoPreparedTheOrder)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOFree"), {{"PORecordNumber", 9}, {"ItemID", "102"}, {"Quantity", 6}, {"PONumber", "PO-0009"}, {"Amount", 0}});
    }
    struct Case { const char* preparedBy; const char* name; };
    const Case cases[] = {{"", "Juan Cruz"}, {"SUPV01", "Ana Reyes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preparedBy);
        exec(QStringLiteral("UPDATE tbInvPOHeader SET EmployeeID = 'EMP01', PreparedBy = :p"), {{QStringLiteral("p"), QLatin1String(c.preparedBy)}});
        PrintPO(9, false, QStringLiteral("MEDISUPPLY INC."), QStringLiteral("PO-0009"), true);
        if (const QString keep = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !keep.isEmpty() && shown)
            shown->exportPdf(QDir(keep).filePath(QStringLiteral("po-free-goods-%1.pdf").arg(QLatin1String(c.preparedBy))));
        const QString text = printed(QStringLiteral("free"));
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*FREE GOODS \\(no charge\\)\\s*$\\s*^\\s*Code\\s+Description\\s+Quantity\\s+Unit\\s*$"))) << text.toStdString();
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*102\\s+GAUZE PAD 4X4\\s+6\\s+PIECE\\s*$")));
        EXPECT_TRUE(has(text, QStringLiteral("^\\s*%1\\s").arg(QLatin1String(c.name))));
    }
}

// The order's own discount on paper, in every form: a VAT order of 18,002.90 with 10 typed in
// "Discount %" is saved at 16,202.61, and its copy says so (it printed the lines' 18,002.90 plus
// VAT on them as the amount due, 20,163.25). The second order's lines carry a fixed discount of
// 150.00 spread over them by units, one line is VAT-inclusive and the percentage is 7.5. The VAT
// forms work the VAT out on each line's amount after the percentage. The copy's amount is the
// total the save stored, to the cent as money is shown (a half away from zero): 1,000.00 and
// 1,262.8784 less 9.5 % are stored 2,047.9050 and print 2,047.91, not the 2,047.90 the exact
// lines' total less the percentage rounds to, and 4,551.5829 and 5,000.00 less 21.98 % are stored
// 7,452.1450 and print 7,452.15. With INVENTORY_SCREENSHOTS=<folder> each form is saved there as
// a PDF file.
TEST_F(POPrintTest, TheOrdersDiscountAndAmountDueInEveryForm)
{
    struct Line { double qty; const char* cost; const char* vat; };
    struct Case {
        const char* name;
        double percent;
        Line line[2];           // item 100 in boxes, item 101 in pieces
        const char* fixed[2];   // the lines' shares of the fixed discount
        const char* lines;
        const char* discount;
        const char* net;
        const char* vatable;
        const char* vat;
        const char* due;
    };
    const Case cases[] = {
        {"10 %", 10, {{100, "125.50", "N"}, {50, "109.058", "N"}}, {"0", "0"},
         "18,002.90", "1,800.29", "16,202.61", "16,202.61", "1,944.31", "18,146.92"},
        {"7.5 % after a fixed discount", 7.5, {{100, "125.50", "N"}, {50, "109.058", "Y"}}, {"100", "50"},
         "17,852.90", "1,338.97", "16,513.93", "15,978.46", "1,917.42", "17,895.88"},
        {"9.5 % stored at a half cent", 9.5, {{10, "100.00", "N"}, {8, "157.8598", "N"}}, {"0", "0"},
         "2,262.88", "214.97", "2,047.91", "2,047.91", "245.75", "2,293.66"},
        {"21.98 % stored at a half cent", 21.98, {{3, "1517.1943", "N"}, {50, "100.00", "Y"}}, {"0", "0"},
         "9,551.58", "2,099.43", "7,452.15", "7,034.19", "844.10", "7,878.29"},
    };
    exec(QStringLiteral("UPDATE tbHospitalInfo SET VAT = 12"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two lines as the order's save writes them.
        exec(QStringLiteral("DELETE FROM tbInvPODetails"));
        const struct { const char* item; int uom; } items[] = {{"100", 3}, {"101", 2}};
        Currency nets, fixed;
        for (int i = 0; i < 2; ++i) {
            const Line& l = c.line[i];
            const Currency cost = Currency::fromString(QLatin1String(l.cost)), total = cost * l.qty;
            const Currency share = Currency::fromString(QLatin1String(c.fixed[i]));
            const Currency net = poentry::lineNet(total, 0, share);
            nets += net;
            fixed += share;
            insertRow(QStringLiteral("tbInvPODetails"),
                      {{"RecordNumber", 9}, {"PONumber", "PO-0009"}, {"ItemID", items[i].item}, {"Quantity", l.qty},
                       {"UnitOfMeasureID", items[i].uom}, {"UnitCost", QVariant::fromValue(cost)}, {"TotalCost", QVariant::fromValue(total)},
                       {"Discount", 0}, {"AddDiscount", QVariant::fromValue(share)}, {"NetAmount", QVariant::fromValue(net)}, {"Free", 0},
                       {"WithVAT", QLatin1String(l.vat)}, {"OrderStatus", "U"}});
        }
        const Currency stored = poentry::lessHeaderDiscount(nets, c.percent);
        exec(QStringLiteral("UPDATE tbInvPOHeader SET Discount = :p, FixedDiscount = :f, TotalCost = :t"),
             {{QStringLiteral("p"), c.percent}, {QStringLiteral("f"), QVariant::fromValue(fixed)}, {QStringLiteral("t"), QVariant::fromValue(stored)}});
        // What the copy calls the order's amount is the total its save stored, shown to the cent.
        ASSERT_EQ(stored.toString(2), QString::fromLatin1(c.net).remove(QLatin1Char(',')));
        const auto figure = [](const QString& label, const char* amount) {
            return QStringLiteral("^\\s*%1\\s+%2\\s*$").arg(label, QRegularExpression::escape(QLatin1String(amount)));
        };
        for (const EveryForm& f : kEveryForm) {
            SCOPED_TRACE(f.file);
            const QString text = printedIn(f, QStringLiteral("po-discount-%1-").arg(c.percent));
            EXPECT_TRUE(has(text, figure(QStringLiteral("Total of the lines \\(2 lines\\)"), c.lines))) << text.toStdString();
            EXPECT_TRUE(has(text, figure(QStringLiteral("Less discount \\(%1%\\)").arg(c.percent), c.discount)));
            if (f.vat) {
                EXPECT_TRUE(has(text, figure(QStringLiteral("Total less discount"), c.net)));
                EXPECT_TRUE(has(text, figure(QStringLiteral("VATable amount"), c.vatable)));
                EXPECT_TRUE(has(text, figure(QStringLiteral("VAT \\(12%\\)"), c.vat)));
                EXPECT_TRUE(has(text, figure(QStringLiteral("TOTAL AMOUNT DUE"), c.due)));
            } else {
                EXPECT_TRUE(has(text, figure(QStringLiteral("TOTAL AMOUNT"), c.net)));
                EXPECT_FALSE(text.contains(QStringLiteral("VAT")));
            }
            EXPECT_EQ(text.contains(QStringLiteral("include the order's fixed discount of 150.00.")), fixed != Currency());
            EXPECT_FALSE(text.contains(QChar(0x2026)));
        }
    }
}

// An order without a discount of its own prints no discount lines: the total of its lines is its
// amount (and the VAT forms' VATable amount).
TEST_F(POPrintTest, AnOrderWithoutItsOwnDiscountPrintsNone)
{
    exec(QStringLiteral("UPDATE tbHospitalInfo SET VAT = 12"));
    for (const EveryForm& f : kEveryForm) {
        SCOPED_TRACE(f.file);
        const QString text = printedIn(f);
        EXPECT_TRUE(has(text, f.vat ? QStringLiteral("^\\s*VATable amount\\s+9,571\\.08\\s*$") : QStringLiteral("^\\s*TOTAL AMOUNT \\(3 lines\\)\\s+9,571\\.08\\s*$")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Less discount")));
        // The line with a fixed discount of its own says so.
        EXPECT_TRUE(text.contains(QStringLiteral("include the order's fixed discount of 5.00.")));
    }
}

// Signatories typed in lower case in the signatories dialog ("emp01") are named on the printed
// order as the dialog named them, in every form (the full forms print three, the short two).
TEST_F(POPrintTest, SignatoriesTypedInAnyCaseAreNamedInEveryForm)
{
    exec(QStringLiteral("UPDATE tbInvPOHeader SET EmployeeID = 'TESTER', PreparedBy = 'emp01', CheckedBy = ' supv01', ApprovedBy = 'Supv01 '"));
    for (const EveryForm& f : kEveryForm) {
        SCOPED_TRACE(f.file);
        const QString text = printedIn(f, QStringLiteral("po-signatories-"));
        EXPECT_TRUE(has(text, f.shortForm ? QStringLiteral("^\\s*Juan Cruz\\s+Ana Reyes\\s*$")
                                          : QStringLiteral("^\\s*Juan Cruz\\s+Ana Reyes\\s+Ana Reyes\\s*$")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("emp01")));
    }
}

} // namespace
