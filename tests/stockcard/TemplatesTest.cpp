// The five templates of the stock card, the count and the count lists, filled from a small
// hospital and read back from their PDF; and the stock rule kept in one place.
#include "AppError.h"
#include "StockCardFixture.h"
#include "report/Template.h"
#include "reporting/ReportServices.h"
#include "server/procs/stock/StockCardProcs.h"
#include "startup/modInventory.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace stockcardtest;
using namespace modInventory;

namespace {

// The text pdftotext reads from the PDF at `path`. The layout option keeps the cells of a printed
// row on one line, and simplified() shrinks each run of blanks and line breaks to one space, so a
// test can look for a whole row such as "1001 GAUZE PAD 28 26 -2" whatever the column widths. If
// the program cannot start, the result is an empty string.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class TemplatesTest : public StockCardTest {
protected:
    // Exports whatever OpenMainReport left in gobjReport, so the two calls belong together in this
    // order. The template's own extension stays in the file name, as in StockCardReport.rpt.pdf,
    // and the directory goes with the test.
    QString print(const QString& name, const QVariantList& params)
    {
        OpenMainReport(modTools::GetReportPath(name), params);
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        gobjReport->exportPdf(path);
        return pdfText(path);
    }
    QTemporaryDir m_dir;
};

TEST_F(TemplatesTest, EachTemplatePrintsItsRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // These posts and the adjustment below take the stock through 40, 25, 30 and 28. The first is
    // dated before March, so a card that starts on 03/01 must carry its 40 forward as the opening
    // balance.
    post("1001", "PU", 40, "2024-02-28 08:00:00", QStringLiteral("S1"), 2.5);
    post("1001", "WD", 15, "2024-03-02 09:00:00", QStringLiteral("2"), 2.5);
    post("1001", "PU", 5, "2024-03-03 09:00:00", QStringLiteral("S2"), 2.5);
    {
        stockcard::Adjustment a;
        a.location = QStringLiteral("1");
        a.item = QStringLiteral("1001");
        // The quantity found, not the difference: against the 30 on the card, the correction
        // report must show 30, 28 and -2.
        a.count = 28;
        a.date = at("2024-03-04 10:00:00");
        a.document = QStringLiteral("ADJ-7");
        // The quotes must come through saving and printing unchanged; a statement pasted together
        // from this text would break on them.
        a.justification = QStringLiteral("BROKEN 'SEAL'");
        a.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stockcard::saveAdjustment(db(), a);
        t.commit();
    }
    // The period ends on 03/04 with no time given, yet the adjustment made at 10:00 that day must
    // count, or the closing balance would be 30 and not 28.
    const QString card = print(QStringLiteral("StockCardReport.rpt"),
                               {QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("03/01/2024"), QStringLiteral("03/04/2024")});
    EXPECT_TRUE(card.contains(QStringLiteral("STOCK CARD"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("Balance before the period: 40"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("CENTRAL SUPPLY"))) << card.toStdString();
    // The posts carry only codes such as "2" and "S2", so this name and the one above have to come
    // from the hospital's own records.
    EXPECT_TRUE(card.contains(QStringLiteral("ZENITH DRUG CO"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("Balance at the end of the period: 28"))) << card.toStdString();

    // Unlike the card above, this template takes real dates rather than text, and the item comes
    // last.
    const QString bin = print(QStringLiteral("rptStockCard.rpt"), {QStringLiteral("1"), QDate(2024, 3, 1), QDate(2024, 3, 4), QStringLiteral("1001")});
    EXPECT_TRUE(bin.contains(QStringLiteral("BIN CARD"))) << bin.toStdString();
    EXPECT_TRUE(bin.contains(QStringLiteral("ADJ-7"))) << bin.toStdString();
    EXPECT_FALSE(bin.contains(QStringLiteral("02/28/2024"))) << bin.toStdString();

    const QString correction = print(QStringLiteral("rptCorrection.rpt"), {QStringLiteral("1"), QStringLiteral("ADJ-7")});
    EXPECT_TRUE(correction.contains(QStringLiteral("CORRECTION REPORT"))) << correction.toStdString();
    EXPECT_TRUE(correction.contains(QStringLiteral("BROKEN 'SEAL'"))) << correction.toStdString();
    EXPECT_TRUE(correction.contains(QStringLiteral("GAUZE PAD 4X4 STERILE TABLET 30 28 -2"))) << correction.toStdString();

    QVariantList summary{QStringLiteral("MAIN PHARMACY"), QStringLiteral("1001"), QStringLiteral("GAUZE PAD"), QStringLiteral("03/01/2024-03/05/2024"),
                         QStringLiteral("28"), QStringLiteral("10"), QStringLiteral("2.5"), QStringLiteral("3")};
    // Each filler value names its own place among the 28 parameters, so "V26 V27" beside the
    // supplier's returns shows that the 26th and 27th land there and that none has shifted.
    for (int i = 9; i <= 28; ++i) summary << QStringLiteral("V%1").arg(i);
    const QString sums = print(QStringLiteral("StockCardSummary.rpt"), summary);
    EXPECT_TRUE(sums.contains(QStringLiteral("STOCK CARD SUMMARY"))) << sums.toStdString();
    EXPECT_TRUE(sums.contains(QStringLiteral("Returned to Supplier V26 V27"))) << sums.toStdString();
    EXPECT_TRUE(sums.contains(QStringLiteral("Total Summary of Sales V28"))) << sums.toStdString();

    {
        countlist::Line l;
        l.item = QStringLiteral("1001");
        l.name = QStringLiteral("GAUZE PAD");
        l.onHand = 28;
        l.count = 26;
        db::Transaction t(db());
        const int number = countlist::saveCountList(db(), 1, {l});
        countlist::printCountList(db(), number, {l});
        t.commit();
    }
    // The row expected below is the line saved above: 28 on hand, 26 counted, and the difference
    // of -2, which the line itself does not hold.
    const QString sheet = print(QStringLiteral("rptInvPhysicalCountHistory.rpt"), {0});
    EXPECT_TRUE(sheet.contains(QStringLiteral("RANDOM PHYSICAL COUNT - SUPPLIES"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("1001 GAUZE PAD 28 26 -2"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("Counted by:"))) << sheet.toStdString();
    testsupport::expectStockConsistent(db());
}

// The stock-card codes are listed once, in the stock service's table: no source file and no
// template lists two codes or more itself; they name the service's lists (stock::codesSql, and
// {=StockIn} and the like in a template's data). The bench's bare statements are hand-written
// on purpose.
TEST(StockRule, NoTemplateOrStatementListsStockCodesByHand)
{
    const QString root = QStringLiteral(INVENTORY_SOURCE_ROOT);
    QStringList codes;
    for (stock::Effect e : {stock::Effect::In, stock::Effect::Out, stock::Effect::SetToQuantity, stock::Effect::SetToBalance})
        codes << stock::codesOf(e);
    const QString code = QStringLiteral("'(?:%1)'").arg(codes.join(QLatin1Char('|')));
    // Two quoted codes with a comma between them are enough to match: 'PH', 'CS' is found, while a
    // lone 'PU' in a comparison is not. Only single quotes count, as SQL writes them.
    const QRegularExpression list(code + QStringLiteral("\\s*,\\s*") + code);
    QStringList files;
    for (QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    for (QDirIterator it(root + QStringLiteral("/reports"), {QStringLiteral("*.rpt")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    // Guards against a wrong root: with no files found, the loop below would have nothing to read
    // and the test would pass without checking anything.
    ASSERT_TRUE(files.contains(root + QStringLiteral("/reports/InventoryMonitoring.rpt")));
    QStringList copies;
    for (const QString& path : files) {
        // The service's own table has to list the codes, and the bench does so on purpose, so both
        // are left out.
        if (path.contains(QStringLiteral("/StockService.")) || path.contains(QStringLiteral("/bench/"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const auto found = list.match(QString::fromUtf8(f.readAll()));
        if (found.hasMatch()) copies << path.mid(root.size() + 1) + QStringLiteral(": ") + found.captured(0);
    }
    EXPECT_TRUE(copies.isEmpty()) << copies.join(QLatin1Char('\n')).toStdString();
}

// A template names a list of codes; the program gives it, and a name it does not give is a fault
// of the template, found when it is read.
TEST(StockRule, TemplatesTakeTheCodeListsFromTheService)
{
    const auto def = report::parseTemplate(QStringLiteral("report title=\"Moves\"\ndata\nSELECT ItemID FROM tbInvStockCard WHERE SummaryCode IN "
                                                          "({=StockIn}) OR SummaryCode IN ({=Sales})\nend data\ncolumn ItemID\n"),
                                           QStringLiteral("moves.rpt"));
    EXPECT_EQ(def->sql, QStringLiteral("SELECT ItemID FROM tbInvStockCard WHERE SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') OR SummaryCode IN ('PH', 'CS')"));
    QString refusal;
    try {
        report::parseTemplate(QStringLiteral("report title=\"Moves\"\ndata\nSELECT ItemID FROM tbInvStockCard WHERE SummaryCode IN ({=Transfers})\n"
                                             "end data\ncolumn ItemID\n"),
                              QStringLiteral("moves.rpt"));
    } catch (const AppError& e) {
        refusal = e.description();
    }
    EXPECT_EQ(refusal, QStringLiteral("Report template moves.rpt, line 3: the data names {=Transfers}, which the program does not give"));
}

} // namespace
