// The PDF writer and the fonts a hospital's texts need: a script no installed font covers, an
// OpenType (CFF) font as the report's font or as the fallback of a script the report font lacks, a
// bold line whose fallback face has no bold of its own, and a bitmap report font. Every file is
// checked whole by qpdf, and every embedded subset is read back against its font file.
#include "platform/ReportFiles.h"
#include "report/Document.h"
#include "report/Export.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace report;

bool fontToolsMissing()
{
    for (const char* tool : {"pdftotext", "pdffonts", "pdftoppm", "qpdf", "fc-list"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return true;
    return false;
}

// The font file fontconfig knows by a PostScript name, or by a family covering a character.
QString fontFile(const QString& pattern)
{
    const QString out = reporttest::run(QStringLiteral("fc-list"), {pattern, QStringLiteral("file")});
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || out.startsWith(QLatin1Char('<'))) return {};
    QString file = lines.first().trimmed();
    if (file.endsWith(QLatin1Char(':'))) file.chop(1);
    return file;
}

// What qpdf finds wrong with the file's structure; empty when nothing.
QString qpdfCheck(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode() == 0 && !out.contains(QStringLiteral("WARNING")) ? QString() : out;
}

struct FileFont {
    QString name;       // the PostScript name behind the subset tag
    QString program;    // FontFile2 or FontFile3
    QByteArray data;    // the embedded font program
    QMap<quint32, QString> readsAs;   // code -> text, from the Unicode map
};

// The file's fonts as qpdf reads its objects.
QVector<FileFont> embeddedFonts(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), QStringLiteral("--json-stream-data=inline"),
                                     QStringLiteral("--decode-level=generalized"), pdf});
    p.waitForFinished(60000);
    const QJsonArray all = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(QStringLiteral("qpdf")).toArray();
    const QJsonObject objects = all.size() > 1 ? all[1].toObject() : QJsonObject();
    auto object = [&](const QJsonValue& ref) { return objects.value(QStringLiteral("obj:") + ref.toString()).toObject(); };
    auto dict = [&](const QJsonValue& ref) {
        const QJsonObject o = object(ref);
        return o.contains(QStringLiteral("stream")) ? o.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject()
                                                    : o.value(QStringLiteral("value")).toObject();
    };
    auto data = [&](const QJsonValue& ref) {
        return QByteArray::fromBase64(object(ref).value(QStringLiteral("stream")).toObject().value(QStringLiteral("data")).toString().toLatin1());
    };
    QVector<FileFont> out;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject font = it.value().toObject().value(QStringLiteral("value")).toObject();
        if (font.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Type0")) continue;
        FileFont f;
        f.name = font.value(QStringLiteral("/BaseFont")).toString().section(QLatin1Char('+'), 1);
        const QJsonObject descendant = dict(font.value(QStringLiteral("/DescendantFonts")).toArray().first());
        const QJsonObject descriptor = dict(descendant.value(QStringLiteral("/FontDescriptor")));
        for (const char* key : {"/FontFile2", "/FontFile3"}) {
            const QString name = QString::fromLatin1(key);
            if (!descriptor.contains(name)) continue;
            f.program = name.mid(1);
            f.data = data(descriptor.value(name));
        }
        static const QRegularExpression pair(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]+)>"));
        const QString map = QString::fromLatin1(data(font.value(QStringLiteral("/ToUnicode"))));
        for (auto m = pair.globalMatch(map); m.hasNext();) {
            const auto match = m.next();
            QString text;
            const QString hex = match.captured(2);
            for (qsizetype at = 0; at + 4 <= hex.size(); at += 4) text += QChar(char16_t(hex.mid(at, 4).toUShort(nullptr, 16)));
            f.readsAs.insert(match.captured(1).toUInt(nullptr, 16), text);
        }
        out << f;
    }
    return out;
}

// The number of glyphs of a CFF font program (the count of its CharStrings INDEX); -1 when it
// cannot be read.
int cffGlyphCount(const QByteArray& cff)
{
    auto byte = [&](qsizetype at) { return at >= 0 && at < cff.size() ? int(uchar(cff[at])) : -1; };
    auto card = [&](qsizetype at, int size) {
        qint64 v = 0;
        for (int i = 0; i < size; ++i) v = (v << 8) | qMax(byte(at + i), 0);
        return v;
    };
    // The end of the INDEX at `at`, and where its first item begins.
    auto index = [&](qsizetype at, qsizetype* first) -> qsizetype {
        const qint64 count = card(at, 2);
        if (count == 0) return at + 2;
        const int offSize = byte(at + 2);
        const qsizetype data = at + 3 + (count + 1) * offSize - 1;
        if (first) *first = data + card(at + 3, offSize);
        return data + card(at + 3 + count * offSize, offSize);
    };
    if (byte(0) != 1) return -1;
    const qsizetype tops = index(byte(2), nullptr);
    qsizetype top = 0;
    const qsizetype topEnd = index(tops, &top);
    QList<qint64> operands;
    for (qsizetype at = top; at < topEnd;) {
        const int b = byte(at);
        if (b == 17 && operands.size() == 1) return int(card(operands[0], 2));
        if (b <= 21) {
            operands.clear();
            at += b == 12 ? 2 : 1;
        } else if (b == 28) {
            operands << qint16(card(at + 1, 2));
            at += 3;
        } else if (b == 29) {
            operands << qint32(card(at + 1, 4));
            at += 5;
        } else if (b == 30) {
            while (at < topEnd && (byte(at) & 0x0F) != 0x0F && (byte(at) >> 4) != 0x0F) ++at;
            operands << 0;
            ++at;
        } else if (b <= 246) {
            operands << b - 139;
            at += 1;
        } else if (b <= 250) {
            operands << (b - 247) * 256 + byte(at + 1) + 108;
            at += 2;
        } else {
            operands << -(b - 251) * 256 - byte(at + 1) - 108;
            at += 2;
        }
    }
    return -1;
}

// Each glyph of each subset draws as the glyph its font file gives the character it reads as. A
// CFF subset carries those glyphs and .notdef, nothing more.
void expectSubsetsMatchTheirFiles(const QString& pdf)
{
    const QVector<FileFont> fonts = embeddedFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    for (const FileFont& f : fonts) {
        SCOPED_TRACE(f.name.toStdString());
        ASSERT_FALSE(f.data.isEmpty()) << "the font program is embedded";
        const QString file = fontFile(QStringLiteral(":postscriptname=") + f.name);
        ASSERT_FALSE(file.isEmpty());
        const QRawFont original(file, 100), subset(f.data, 100);
        ASSERT_TRUE(original.isValid() && subset.isValid());
        ASSERT_FALSE(f.readsAs.isEmpty());
        // Codes are given from 1 in the order of first use; the program has those glyphs and .notdef.
        if (f.program == QLatin1String("FontFile3")) {
            EXPECT_EQ(cffGlyphCount(f.data), qint64(f.readsAs.lastKey()) + 1);
        }
        for (auto it = f.readsAs.cbegin(); it != f.readsAs.cend(); ++it) {
            const QList<quint32> glyphs = original.glyphIndexesForString(it.value());
            ASSERT_EQ(glyphs.size(), 1);
            const QPainterPath want = original.pathForGlyph(glyphs[0]), got = subset.pathForGlyph(it.key());
            EXPECT_EQ(got, want) << "code " << it.key() << " reads as " << it.value().toStdString();
            EXPECT_EQ(subset.advancesForGlyphIndexes({quint32(it.key())}), original.advancesForGlyphIndexes({glyphs[0]}));
        }
    }
}

Document oneLine(const FontDef& font, const QStringList& texts)
{
    Document doc;
    doc.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    doc.pageSize = doc.layout.fullRectPoints().size();
    doc.title = QStringLiteral("Stock Listing");
    doc.fonts = {font, FontDef{font.family, font.size, !font.bold, font.italic}};
    doc.pages.resize(1);
    double y = 40;
    for (const QString& t : texts) {
        doc.pages[0].items << DrawItem{DrawItem::Text, 0, Qt::AlignLeft, QRectF(20, y, 500, 16), t};
        y += 20;
    }
    return doc;
}

QString readBack(const QString& pdf)
{
    return reporttest::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
}

QString fontList(const QString& pdf)
{
    return reporttest::run(QStringLiteral("pdffonts"), {pdf});
}

const QString kDevanagari = QStringLiteral("पेरासिटामोल 500mg");
const QString kTamil = QStringLiteral("பாராசிட்டமால்");

// A text in an OpenType (CFF) fallback font, the report font's own texts beside it: every font is
// embedded, the file reads back as typed, and each subset draws its font file's glyphs.
TEST(ReportPdfFonts, CffFallbackTextIsEmbeddedAndReadsBack)
{
    if (fontToolsMissing()) GTEST_SKIP() << "poppler-utils, qpdf or fontconfig is not installed";
    if (fontFile(QStringLiteral(":charset=0915:fontformat=CFF")).isEmpty()) GTEST_SKIP() << "no OpenType font covers Devanagari (fonts-freefont-otf)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fallback.pdf"));
    writePdf(oneLine(FontDef{QStringLiteral("DejaVu Sans"), 10, false, false}, {kDevanagari, QStringLiteral("PARACETAMOL 500MG TAB")}), pdf);
    EXPECT_EQ(qpdfCheck(pdf), QString());
    const QString text = readBack(pdf);
    EXPECT_TRUE(text.contains(kDevanagari)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL 500MG TAB"))) << text.toStdString();
    const QString fonts = fontList(pdf);
    EXPECT_TRUE(fonts.contains(QStringLiteral("CID Type 0C"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("CID TrueType"))) << fonts.toStdString();
    expectSubsetsMatchTheirFiles(pdf);
}

// A CID-keyed OpenType font (a CJK face of some 65,000 glyphs) as the fallback of a few characters:
// its subset carries those glyphs only, and the text reads back.
TEST(ReportPdfFonts, CidKeyedFallbackCarriesOnlyTheGlyphsUsed)
{
    if (fontToolsMissing()) GTEST_SKIP() << "poppler-utils, qpdf or fontconfig is not installed";
    if (fontFile(QStringLiteral(":charset=6251:fontformat=CFF")).isEmpty()) GTEST_SKIP() << "no OpenType font covers Chinese";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cjk.pdf"));
    const QString text = QStringLiteral("对乙酰氨基酚片 500mg");
    writePdf(oneLine(FontDef{QStringLiteral("DejaVu Sans"), 10, false, false}, {text, QStringLiteral("PARACETAMOL 500MG TAB")}), pdf);
    EXPECT_EQ(qpdfCheck(pdf), QString());
    EXPECT_TRUE(readBack(pdf).contains(text)) << readBack(pdf).toStdString();
    expectSubsetsMatchTheirFiles(pdf);
    EXPECT_LT(QFileInfo(pdf).size(), 40000) << "seven CJK glyphs, not the face's every glyph slot";
}

// A report whose own font is an OpenType (CFF) font is written by this writer, not handed to Qt's
// engine: its texts stand where the printout has them and read back.
TEST(ReportPdfFonts, CffReportFontIsEmbedded)
{
    if (fontToolsMissing()) GTEST_SKIP() << "poppler-utils, qpdf or fontconfig is not installed";
    if (fontFile(QStringLiteral(":postscriptname=FreeSans")).isEmpty()) GTEST_SKIP() << "FreeSans is not installed (fonts-freefont-otf)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cff.pdf"));
    writePdf(oneLine(FontDef{QStringLiteral("FreeSans"), 9, false, false},
                     {QStringLiteral("AMOXICILLIN 500MG CAPSULE"), QStringLiteral("NIÑO µg ±5°C Ωmega ěščř"), kDevanagari}),
             pdf);
    EXPECT_EQ(qpdfCheck(pdf), QString());
    static const QRegularExpression producer(QStringLiteral("Producer:\\s+Inventory"));
    EXPECT_TRUE(producer.match(reporttest::run(QStringLiteral("pdfinfo"), {pdf})).hasMatch()) << "written here, not by Qt's engine";
    const QString text = readBack(pdf);
    for (const QString& t : {QStringLiteral("AMOXICILLIN 500MG CAPSULE"), QStringLiteral("NIÑO µg ±5°C Ωmega ěščř"), kDevanagari})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << " in " << text.toStdString();
    expectSubsetsMatchTheirFiles(pdf);
}

// A text in a script no installed font covers is written as the printer draws it, never a
// crash; the rest of the line and of the page is written and reads back. So is a script that only
// a regular face covers, in a bold line (Qt takes the family's bold face, which lacks it).
TEST(ReportPdfFonts, ScriptWithoutAFontIsWritten)
{
    if (fontToolsMissing()) GTEST_SKIP() << "poppler-utils, qpdf or fontconfig is not installed";
    const QString olChiki = QStringLiteral("ᱥᱟᱱᱛᱟᱲᱤ");
    if (!fontFile(QStringLiteral(":charset=1c65")).isEmpty()) GTEST_SKIP() << "an installed font covers Ol Chiki";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("nofont.pdf"));
    for (const bool bold : {false, true}) {
        writePdf(oneLine(FontDef{QStringLiteral("DejaVu Sans"), 10, bold, false},
                         {olChiki + QStringLiteral(" 500mg"), QStringLiteral("PARACETAMOL ") + olChiki, olChiki, kTamil + QStringLiteral(" 500mg")}),
                 pdf);
        EXPECT_EQ(qpdfCheck(pdf), QString());
        const QString text = readBack(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("500mg"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL"))) << text.toStdString();
        // A line drawn wholly without a font file reads back too.
        EXPECT_EQ(text.count(olChiki), 3) << text.toStdString();
    }
}

// Dark pixels of a page rendered at 150 dpi, in the band of a line.
int inkOfLine(const QString& pdf, int line)
{
    const QString prefix = pdf + QStringLiteral("-page");
    reporttest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-singlefile"),
                                                 pdf, prefix});
    const QImage page = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    const double scale = 150.0 / 72;
    int ink = 0;
    for (int y = int((40 + line * 20) * scale); y < int((56 + line * 20) * scale) && y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) ink += row[x] < 128;
    }
    return ink;
}

// A fallback text prints in its line's weight.
TEST(ReportPdfFonts, FallbackTextPrintsInItsLinesWeight)
{
    if (fontToolsMissing()) GTEST_SKIP() << "poppler-utils, qpdf or fontconfig is not installed";
    for (const QString& text : {kDevanagari}) {
        SCOPED_TRACE(text.toStdString());
        if (fontFile(QStringLiteral(":charset=") + QString::number(text[0].unicode(), 16)).isEmpty()) GTEST_SKIP() << "no font covers the script";
        QTemporaryDir dir;
        const QString regular = dir.filePath(QStringLiteral("regular.pdf")), bold = dir.filePath(QStringLiteral("bold.pdf"));
        writePdf(oneLine(FontDef{QStringLiteral("DejaVu Sans"), 12, false, false}, {text}), regular);
        writePdf(oneLine(FontDef{QStringLiteral("DejaVu Sans"), 12, true, false}, {text}), bold);
        EXPECT_EQ(qpdfCheck(bold), QString());
        EXPECT_TRUE(readBack(bold).contains(text)) << readBack(bold).toStdString();
        const int thin = inkOfLine(regular, 0), thick = inkOfLine(bold, 0);
        EXPECT_GT(thin, 100);
        EXPECT_GT(thick, thin * 6 / 5) << "bold " << thick << ", regular " << thin;
    }
}

// A bitmap font cannot be drawn at a printer's size: the report is written in an outline font in
// its stead, and its texts read back.
TEST(ReportPdfFonts, BitmapReportFontIsReplacedByAnOutlineFont)
{
    if (fontToolsMissing()) GTEST_SKIP() << "poppler-utils, qpdf or fontconfig is not installed";
    // A small bitmap font of its own: the capitals and digits as filled cells.
    QTemporaryDir dir;
    const QString bdf = dir.filePath(QStringLiteral("ward.bdf"));
    {
        QFile f(bdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray out = "STARTFONT 2.1\nFONT -misc-WardBitmap-medium-r-normal--10-100-75-75-c-60-iso10646-1\nSIZE 10 75 75\n"
                         "FONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 4\nFAMILY_NAME \"WardBitmap\"\nFONT_ASCENT 8\nFONT_DESCENT 2\n"
                         "SPACING \"C\"\nENDPROPERTIES\n";
        QByteArray chars;
        int n = 0;
        for (char c = ' '; c <= 'Z'; ++c) {
            ++n;
            chars += "STARTCHAR c" + QByteArray::number(int(c)) + "\nENCODING " + QByteArray::number(int(c)) +
                     "\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n";
            for (int row = 0; row < 10; ++row) chars += c == ' ' ? "00\n" : "78\n";
            chars += "ENDCHAR\n";
        }
        out += "CHARS " + QByteArray::number(n) + "\n" + chars + "ENDFONT\n";
        f.write(out);
    }
    if (QFontDatabase::addApplicationFont(bdf) < 0) GTEST_SKIP() << "the platform takes no bitmap fonts";
    const QString pdf = dir.filePath(QStringLiteral("bitmap.pdf"));
    writePdf(oneLine(FontDef{QStringLiteral("WardBitmap"), 10, false, false}, {QStringLiteral("SALINE 500 ML")}), pdf);
    EXPECT_EQ(qpdfCheck(pdf), QString());
    EXPECT_TRUE(readBack(pdf).contains(QStringLiteral("SALINE 500 ML"))) << readBack(pdf).toStdString();
    EXPECT_GT(inkOfLine(pdf, 0), 100) << "the text is drawn";
    static const QRegularExpression outline(QStringLiteral("CID (TrueType|Type 0C)\\s+Identity-H\\s+yes yes yes"));
    EXPECT_TRUE(outline.match(fontList(pdf)).hasMatch()) << "an embedded outline font: " << fontList(pdf).toStdString();
}

} // namespace
