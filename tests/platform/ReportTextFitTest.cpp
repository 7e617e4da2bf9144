// Whether a text fits its cell is the layout's measure's to say, on every device alike: the screen
// at 96 dots per inch, the printer at 300, 600 and 1200 and the PDF writer draw a text the measure
// fits whole and inside its cell, however their fonts round, and cut a text it does not fit at the
// same place.
#include "platform/ReportFiles.h"
#include "report/Document.h"
#include "report/Export.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

const QChar kEllipsis(0x2026);

struct Placed {
    QString text;
    QRectF rect;   // points
    Qt::Alignment align;
    bool fits;     // the cell is as wide as the measure gives the text; else half a point narrower
};

// Column headings in 7 to 10 points, bold and not, in the three alignments: each in a cell exactly
// as wide as the layout measures it, and two of them once more in a cell half a point narrower.
struct HeadingsPage {
    Document doc;
    QList<Placed> placed;   // in the order of the page's items

    HeadingsPage()
    {
        doc.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
        doc.pageSize = doc.layout.fullRectPoints().size();
        doc.title = QStringLiteral("Headings");
        doc.pages.resize(1);
        // The last one with a combining accent: shaped in full, where the others are laid glyph by glyph.
        const QStringList headings = {QStringLiteral("Quantity"), QStringLiteral("Description"), QStringLiteral("List cost"),
                                      QStringLiteral("Disc. %"), QStringLiteral("Amount"), QStringLiteral("Quantite\u0301 re\u0301gle\u0301e")};
        const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        for (double size : {7.0, 8.0, 9.0, 10.0}) {
            for (bool bold : {false, true}) {
                const FontDef def{QStringLiteral("DejaVu Sans"), size, bold, false};
                const int font = int(doc.fonts.size());
                doc.fonts << def;
                const TextMeasure measure(def);
                const double y = 20 + font * 30;
                double x = 20;
                auto place = [&](const QString& text, double width, bool fits) {
                    const Qt::Alignment align = aligns[placed.size() % 3];
                    const QRectF rect(x, y, width, 14);
                    doc.pages[0].items << DrawItem{DrawItem::Text, quint8(font), align, rect, text};
                    placed << Placed{text, doc.pages[0].items.at(doc.pages[0].items.size() - 1).rect, align, fits};
                    x += width + 14;
                };
                for (const QString& h : headings) place(h, measure.width(h), true);
                for (const QString& h : {headings[0], headings[1], headings[5]}) place(h, measure.width(h) - 0.5, false);
            }
        }
    }
};

// What a device shows of each placed text: the text and the stretch it covers, in points.
struct Shown {
    QString text;
    double left = 0, right = 0;
};

QList<Shown> onDevice(const Document& doc, int dpi)
{
    reporttest::TextRecorder device(dpi, doc.pageSize);
    QPainter painter(&device);
    paintPage(painter, doc, 0);
    painter.end();
    QList<Shown> out;
    for (const auto& d : device.drawn()) out << Shown{d.text, d.left * 72 / dpi, d.right * 72 / dpi};
    return out;
}

// The PDF writer's page read back: the words within each placed cell, with the stretch they cover.
QList<Shown> inPdf(const Document& doc, const QList<Placed>& placed, const QString& path)
{
    writePdf(doc, path);
    struct Word {
        QString text;
        QRectF box;
    };
    QList<Word> words;
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">(.*)</word>"));
    const QString bbox = reporttest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        words << Word{m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    QList<Shown> out;
    for (const Placed& p : placed) {
        Shown s{QString(), 1e9, -1e9};
        for (const Word& w : words) {
            if (!p.rect.contains(w.box.center())) continue;
            if (!s.text.isEmpty()) s.text += QLatin1Char(' ');
            s.text += w.text.normalized(QString::NormalizationForm_D);
            s.left = std::min(s.left, w.box.left());
            s.right = std::max(s.right, w.box.right());
        }
        out << s;
    }
    return out;
}

TEST(ReportTextFit, ATextTheMeasureFitsIsDrawnWholeInItsCellAndAnotherIsCutAlikeOnEveryDevice)
{
    const bool pdftotext = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    const HeadingsPage page;
    QTemporaryDir dir;
    struct Device {
        const char* name;
        int dpi;   // 0: the PDF writer's file
    };
    const Device devices[] = {{"screen", 96}, {"printer 300", 300}, {"printer 600", 600}, {"printer 1200", 1200}, {"PDF file", 0}};
    QStringList firstCuts;   // the cut texts as the first device shows them
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        if (d.dpi == 0 && !pdftotext) continue;
        const QList<Shown> shown = d.dpi > 0 ? onDevice(page.doc, d.dpi) : inPdf(page.doc, page.placed, dir.filePath(QStringLiteral("headings.pdf")));
        ASSERT_EQ(shown.size(), page.placed.size());
        QStringList cuts;
        constexpr double kNear = 0.06;   // points: the file's decimals and the reader's
        for (int i = 0; i < page.placed.size(); ++i) {
            const Placed& p = page.placed[i];
            const Shown& s = shown[i];
            const FontDef& font = page.doc.fonts[page.doc.pages[0].items.at(i).font];
            SCOPED_TRACE(QStringLiteral("%1 in %2 pt%3").arg(p.text).arg(font.size).arg(font.bold ? " bold" : "").toStdString());
            EXPECT_GE(s.left, p.rect.left() - kNear);
            EXPECT_LE(s.right, p.rect.right() + kNear);
            if (p.align & Qt::AlignLeft) {
                EXPECT_NEAR(s.left, p.rect.left(), kNear);
            } else if (p.align & Qt::AlignRight) {
                EXPECT_NEAR(s.right, p.rect.right(), kNear);
            } else {
                EXPECT_NEAR((s.left + s.right) / 2, p.rect.center().x(), kNear);
            }
            if (p.fits) {
                EXPECT_EQ(s.text.toStdString(), p.text.toStdString());
                continue;
            }
            EXPECT_TRUE(s.text.endsWith(kEllipsis)) << s.text.toStdString();
            EXPECT_TRUE(p.text.startsWith(s.text.chopped(1))) << s.text.toStdString();
            cuts << s.text;
        }
        if (firstCuts.isEmpty()) firstCuts = cuts;
        EXPECT_EQ(cuts.join(QLatin1Char('|')).toStdString(), firstCuts.join(QLatin1Char('|')).toStdString());
    }
}

// A tab and a soft hyphen are drawn as the printer draws them: the text after a tab starts where
// the printer starts it, and a soft hyphen inside a line is not drawn (a word with one ends where
// the printer ends it, and reads back without a hyphen).
TEST(ReportTextFit, ATabAndASoftHyphenAreDrawnInTheFileAsThePrinterDrawsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("FreeSans")})
    for (const QString& text : {QStringLiteral("NET\t5.00"), QStringLiteral("RE\u00ADORDER"), QStringLiteral("QTY\tRE\u00ADORDER")}) {
        SCOPED_TRACE((family + QLatin1Char(' ') + QString(text).replace(QChar(0xAD), QLatin1Char('~'))).toStdString());
        Document doc;
        doc.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        doc.pageSize = doc.layout.fullRectPoints().size();
        doc.title = QStringLiteral("Tabs");
        doc.fonts << FontDef{family, 9, false, false};
        doc.pages.resize(1);
        doc.pages[0].items << DrawItem{DrawItem::Text, 0, Qt::AlignLeft, QRectF(40, 40, 400, 14), text};

        // Where the file's last word begins and ends, in points, and what the file reads as.
        const QString pdf = dir.filePath(QStringLiteral("tabs.pdf"));
        writePdf(doc, pdf);
        static const QRegularExpression word(QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"[-0-9.]+\" xMax=\"([-0-9.]+)\""));
        double left = 0, right = 0;
        const QString bbox = reporttest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const auto m = it.next();
            left = m.captured(1).toDouble();
            right = m.captured(2).toDouble();
        }
        const QString read = reporttest::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_FALSE(read.contains(QStringLiteral("RE-ORDER"))) << read.toStdString();

        for (const int dpi : {300, 600, 1200}) {
            SCOPED_TRACE(dpi);
            reporttest::TextRecorder device(dpi, doc.pageSize);
            QPainter painter(&device);
            paintPage(painter, doc, 0);
            painter.end();
            double printedLeft = -1, printedRight = -1;   // the last text item the printer draws with ink
            for (const auto& d : device.drawn()) {
                if (d.text.trimmed().isEmpty()) continue;
                printedLeft = d.left * 72 / dpi;
                printedRight = d.right * 72 / dpi;
            }
            EXPECT_NEAR(left, printedLeft, 0.3);
            EXPECT_NEAR(right, printedRight, 1.0);   // a printer draws the font a little narrower or wider: a hyphen is 3 points
        }
    }
}

} // namespace
