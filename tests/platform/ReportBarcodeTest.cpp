// Bar codes in report text lines: the Code 128 symbols of a text, and a "barcode" line laid out as
// bars with the text under them.
#include "AppError.h"
#include "report/Barcode.h"
#include "report/Report.h"
#include "report/Template.h"
#include "platform/ReportFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <numeric>

using namespace report;

namespace {

TEST(ReportBarcode, SymbolsOfATextWithTheirCheckSymbol)
{
    const struct {
        const char* text;
        QVector<int> values;
    } cases[] = {
        // Code set B: each character less 32; the check symbol is the weighted sum modulo 103.
        {"PJJ123C", {104, 48, 42, 42, 17, 18, 19, 35, 55, 106}},
        {"A", {104, 33, 34, 106}},
        // An even count of digits: code set C, two digits a symbol.
        {"123456", {105, 12, 34, 56, 44, 106}},
        {"00", {105, 0, 2, 106}},
        // An odd count of digits stays in code set B.
        {"123", {104, 17, 18, 19, 8, 106}},
        {"", {}},
        {"ÅB", {}},   // outside printable ASCII: not encoded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(code128Values(QString::fromUtf8(c.text)), c.values);
    }
}

TEST(ReportBarcode, EverySymbolIsElevenModulesAndTheStopThirteen)
{
    // Every symbol through the two-digit texts: their data symbols are 0 to 99, their check
    // symbols 0 to 101.
    for (int v = 0; v < 100; ++v) {
        const QString text = QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        const QVector<int> modules = code128Modules(text);
        ASSERT_EQ(modules.size() % 6, 1);   // six bars and spaces a symbol, seven for the stop
        EXPECT_EQ(std::accumulate(modules.cbegin(), modules.cend(), 0), 11 * 3 + 13);
    }
    const QVector<int> m = code128Modules(QStringLiteral("4801000007919"));
    // Start, 13 characters, check, stop; bars first, so the last module is a bar.
    EXPECT_EQ(std::accumulate(m.cbegin(), m.cend(), 0), 11 * 15 + 13);
    EXPECT_EQ(m.size(), 6 * 15 + 7);
    EXPECT_EQ(m.mid(0, 6), (QVector<int>{2, 1, 1, 2, 1, 4}));   // start B
    EXPECT_EQ(m.mid(m.size() - 7), (QVector<int>{2, 3, 3, 1, 1, 1, 2}));
}

TEST(ReportBarcode, ABarcodeLineIsDrawnAsBarsWithItsTextUnderThem)
{
    const auto def = parseTemplate(QStringLiteral(
        "report title=\"Label\"\n"
        "page size=100x60 margins=5\n"
        "parameter \"Code\" type=text\n"
        "reportheader\n"
        "  text \"{?Code}\" align=center barcode=15\n"
        "  text \"under the code\" align=center\n"
        "end reportheader\n"), QStringLiteral("label.rpt"));
    EXPECT_DOUBLE_EQ(def->reportHeader.first().style.barcode, 15.0);
    Report r(def);
    r.parameter(0).setValue(QStringLiteral("4801000007919"));
    const Document& doc = r.document();
    ASSERT_EQ(doc.pages.size(), 1);
    const DrawItems& items = doc.pages.first().items;
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0].kind, DrawItem::Bars);
    EXPECT_EQ(items[0].text, QStringLiteral("4801000007919"));
    EXPECT_NEAR(items[0].rect.height(), 15 * 72.0 / 25.4, 0.01);
    EXPECT_EQ(items[1].kind, DrawItem::Text);
    EXPECT_EQ(items[1].text, QStringLiteral("4801000007919"));
    EXPECT_GE(items[1].rect.top(), items[0].rect.bottom() - 0.01);    // under the bars
    EXPECT_NEAR(items[1].rect.center().x(), items[0].rect.center().x(), 0.01);
    EXPECT_NEAR(items[0].rect.center().x(), doc.pageSize.width() / 2, 0.5);   // centred on the page
    EXPECT_GE(items[2].rect.top(), items[1].rect.bottom() - 0.01);   // the next line below both
    // The PDF holds the text; the bars are drawn.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    r.exportPdf(pdf);
    EXPECT_TRUE(reporttest::pdfText(pdf).contains(QStringLiteral("4801000007919")));
    // A text that cannot be encoded prints as text.
    r.parameter(0).setValue(QStringLiteral("ÅB"));
    EXPECT_EQ(r.document().pages.first().items.first().kind, DrawItem::Text);
    EXPECT_THROW(parseTemplate(QStringLiteral("reportheader\n text \"x\" barcode=tall\nend reportheader\n"), QStringLiteral("bad.rpt")), AppError);
}

} // namespace
