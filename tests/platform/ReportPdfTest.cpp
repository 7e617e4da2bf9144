/*
 * Checks the PDF that writePdf makes of a sample listing by reading it back with the poppler
 * command-line tools. One test compares the word boxes with those of a page drawn through QPainter
 * on a QPdfWriter, one reads the font table, the text and the title, and one compares rendered
 * pixels. Both files of a comparison go into a temporary directory, and the Qt one must be
 * finished before a tool opens it. Without the tools the tests are skipped, not failed.
 */
#include "platform/ReportFiles.h"
#include "report/Document.h"
#include "report/Export.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace report;

bool popplerMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

// A word and its box in PDF points. The text stays as pdftotext escapes it for XML, which does no
// harm here because both sides of the comparison come through the same reader.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// Each word with its box, as the PDF reader finds it.
QVector<Word> words(const QString& pdf)
{
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*)</word>"));
    QVector<Word> out;
    // With "-" as its output file pdftotext writes to standard output, one word element to a line,
    // so a match per line is enough and the words keep the reader's order. Lines of page markup do
    // not match and fall away.
    for (const QString& line : reporttest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).split(QLatin1Char('\n'))) {
        const auto m = word.match(line);
        if (m.hasMatch()) out << Word{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()};
    }
    return out;
}

// The texts of the file stand where Qt's drawText puts them on the printer and in the preview:
// the same words, each within a fraction of a point.
TEST(ReportPdf, TextsStandWhereTheyArePrinted)
{
    if (popplerMissing()) GTEST_SKIP() << "poppler-utils is not installed";
    const Document doc = reporttest::sampleListing();
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.pdf"));
    writePdf(doc, written);
    const QString expected = dir.filePath(QStringLiteral("expected.pdf"));
    {
        // The inner block ends the painter and then the writer, in reverse order of declaration.
        // Only then is the PDF complete on disk, so words(expected) must stay outside it.
        QPdfWriter w(expected);
        w.setResolution(300);
        w.setPageLayout(doc.layout);
        QPainter p(&w);
        // Item rectangles are in points, the painter's units are dots: at 300 dots per inch the
        // factor is 300 / 72, so an x of 72 points becomes 300.
        const double sx = w.logicalDpiX() / 72.0, sy = w.logicalDpiY() / 72.0;
        for (int page = 0; page < 2; ++page) {
            // The writer starts with its first page open; a call before page 0 would put a blank
            // page in front.
            if (page > 0) w.newPage();
            for (const DrawItem& item : doc.pages[page].items) {
                if (item.kind != DrawItem::Text) continue;
                const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
                // Tying the font to the writer makes its point size resolve at 300 dots per inch,
                // in the same units as r. The metrics below need the same device, or the width
                // compared with the cell would be in other units.
                const QFont f(makeFont(doc.fonts[item.font]), &w);
                p.setFont(f);
                const QFontMetricsF fm(f, &w);
                QString t = item.text;
                if (fm.horizontalAdvance(t) > r.width()) t = fm.elidedText(t, Qt::ElideRight, r.width());
                p.drawText(r, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), t);
            }
        }
    }
    const QVector<Word> got = words(written), want = words(expected);
    // This has to stop the test, since the loop indexes both lists by the size of one. The minimum
    // below keeps two empty readings from passing as equal.
    ASSERT_EQ(got.size(), want.size());
    ASSERT_GT(got.size(), 80);
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        // Half a point is about two dots at 300 per inch, which leaves room for rounding but not
        // for a shifted text.
        EXPECT_NEAR(got[i].xMin, want[i].xMin, 0.5) << got[i].text.toStdString();
        EXPECT_NEAR(got[i].xMax, want[i].xMax, 0.5) << got[i].text.toStdString();
        EXPECT_NEAR(got[i].yMin, want[i].yMin, 0.5) << got[i].text.toStdString();
        EXPECT_NEAR(got[i].yMax, want[i].yMax, 0.5) << got[i].text.toStdString();
    }
    const QString all = reporttest::pdfText(written);
    EXPECT_TRUE(all.contains(QStringLiteral("…"))) << "a long name is elided";
    EXPECT_TRUE(all.contains(QStringLiteral("NIÑO µg ±5°C Ωmega ěščř"))) << all.toStdString();
}

// Every font is embedded as a subset with its map to Unicode, also for a text Qt shapes fully
// (a letter with a combining accent), and the file carries its title.
TEST(ReportPdf, FontsAreEmbeddedSubsetsAndTextReadsBack)
{
    if (popplerMissing()) GTEST_SKIP() << "poppler-utils is not installed";
    Document doc = reporttest::sampleListing();
    doc.pages[1].items << DrawItem{DrawItem::Text, 1, Qt::AlignLeft, QRectF(10, 170, 400, 12), QStringLiteral("CAFE\u0301 RESTAURANT")};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fonts.pdf"));
    writePdf(doc, pdf);
    // pdffonts prints a line of column names and a line of dashes first; mid(2) drops both,
    // leaving one line per font.
    const QStringList fonts = reporttest::run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // Three fonts, each embedded once.
    ASSERT_GE(fonts.size(), 3) << fonts.join(QLatin1Char('\n')).toStdString();
    // The columns for embedded, subset and Unicode map stand side by side in that order, so three
    // times "yes" in a row covers them all.
    static const QRegularExpression embedded(QStringLiteral("\\byes\\s+yes\\s+yes\\b"));
    for (const QString& f : fonts) EXPECT_TRUE(embedded.match(f).hasMatch()) << "embedded, subset, Unicode map: " << f.toStdString();
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("RESTAURANT")));
    // Stops before the accented letter, so the check holds whether the reader gives it back as one
    // character or as a letter and a combining accent.
    EXPECT_TRUE(text.contains(QStringLiteral("CAF"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ST. ANNE GENERAL HOSPITAL")));
    EXPECT_TRUE(reporttest::run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Stock Listing")));
}

// The glyphs of the embedded subsets draw as the printout draws them: letters built of parts
// (accented capitals and small letters), a face Qt slants itself, a text Qt shapes fully and bar
// codes, each page rendered beside the same page drawn by Qt's own PDF engine (which strokes a bold
// it makes itself thinner than the printer's glyphs have it, so that one is left out).
TEST(ReportPdf, GlyphsDrawAsThePrintout)
{
    if (popplerMissing() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
    Document doc = reporttest::sampleListing();
    // Taken before the font is appended: the old size is the index the new font will have.
    const auto slanted = quint8(doc.fonts.size());
    doc.fonts << FontDef{QStringLiteral("DejaVu Math TeX Gyre"), 10, false, true};
    struct Line {
        quint8 font;
        Qt::Alignment align;
        QString text;
    };
    const Line lines[] = {
        {0, Qt::AlignLeft, QStringLiteral("\u00C5\u00C7\u00C9\u00D1\u00D6\u00DC \u0104\u0118\u0141 \u011B\u0161\u010D\u0159\u017E\u00FD\u00E1\u00ED\u00E9 (1) back\\slash")},
        {1, Qt::AlignRight, QStringLiteral("\u00C0\u00C8\u00CC\u00D2\u00D9 \u0150\u0170 \u01FA\u01FC")},
        {slanted, Qt::AlignLeft, QStringLiteral("Slanted by Qt 123")},
        {0, Qt::AlignHCenter, QStringLiteral("CAFE\u0301 \u0645\u0631\u062D\u0628\u0627 done")},
    };
    // The four lines stand at 170, 190, 210 and 230 points, 14 high with 6 between them, and the
    // bar code follows at 250, so no two of the added items overlap.
    double y = 170;
    for (const Line& l : lines) {
        doc.pages[0].items << DrawItem{DrawItem::Text, l.font, l.align, QRectF(10, y, 400, 14), l.text};
        y += 20;
    }
    doc.pages[0].items << DrawItem{DrawItem::Bars, 0, Qt::AlignLeft, QRectF(10, y, 150, 20), QStringLiteral("ABC-123")};
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.pdf")), expected = dir.filePath(QStringLiteral("expected.pdf"));
    writePdf(doc, written);
    {
        QPdfWriter w(expected);
        w.setResolution(300);
        w.setPageLayout(doc.layout);
        QPainter p(&w);
        paintPages(p, w, doc, 0, int(doc.pages.size()) - 1);
    }
    // With -singlefile the output is exactly the prefix plus ".pgm", without a page number added
    // by the tool. The prefix holds the PDF's path and the page, so the four images do not
    // overwrite one another. Pages count from 1 here, while paintPages above counts from 0.
    auto render = [&](const QString& pdf, int page) {
        const QString prefix = pdf + QStringLiteral("-") + QString::number(page);
        reporttest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"),
                                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
        return QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    };
    for (int page = 1; page <= 2; ++page) {
        const QImage got = render(written, page), want = render(expected, page);
        ASSERT_FALSE(got.isNull());
        // The loops below walk both images by the size of the first, so a difference here must end
        // the test before any row is read.
        ASSERT_EQ(got.size(), want.size());
        int ink = 0, differ = 0;
        for (int row = 0; row < got.height(); ++row) {
            const uchar* a = got.constScanLine(row);
            const uchar* b = want.constScanLine(row);
            for (int x = 0; x < got.width(); ++x) {
                if (b[x] < 128) ++ink;
                // Only a swing of more than half the grey range counts: 255 against 40 does, 200
                // against 90, as at a smoothed edge, does not.
                if (std::abs(int(a[x]) - int(b[x])) > 128) ++differ;
            }
        }
        EXPECT_GT(ink, 2000) << page;
        // The limit is one dark pixel in fifty, in whole numbers: with 5000 dark pixels, 99 may
        // differ and 100 fail. The minimum of ink above shows that the page is not blank and keeps
        // this limit at 40 or more.
        EXPECT_LT(differ, ink / 50) << "page " << page << ": " << differ << " of " << ink << " dark pixels differ";
    }
}

} // namespace
