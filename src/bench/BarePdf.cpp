/*
 * Writes a stock listing straight into a PDF file, from the query's rows to the cross-reference
 * table, and compares the text of two PDFs. The rows are read and totalled first, then laid out
 * twice by the same code: once to count the pages, once to place text and rules. Placing a text
 * measures it with cached fonts and records the glyphs it uses, so the font subsets can be written
 * only after the last page. Object numbers are handed out before their objects are written, which
 * lets pages point to the page tree and resources that follow them. The comparison runs pdftotext
 * on both files and gives the first line that differs.
 */
#include "BarePdf.h"

#include "startup/modInventory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// The listing's page: A4 portrait, margins of 12 mm; its type: the family in 8.5 points, bold for
// the headings, group lines and totals; the page header's lines in 12 and 11.5 points bold, the
// page footer's in 7 points. Texts are measured as the printer measures them: at 300 dots per
// inch, in whole pixels of type size and 1/64 pixels of advance; lines are spaced as the font's
// metrics give them at 720 dots per inch.
constexpr double kMm = 72.0 / 25.4;
// Pixels per point at 300 dots per inch, about 4.167.
constexpr double kShaping = 300.0 / 72.0;
constexpr double kPad = 2.0;
const QString kFamily = QStringLiteral("DejaVu Sans");

// Reads past either end give 0 rather than fail, so an absent or short font table reads as zeros.
// The callers count on this, for instance where a font has no kerning table.
quint16 be16(const QByteArray& d, qsizetype at)
{
    return at >= 0 && at + 2 <= d.size() ? quint16((uchar(d[at]) << 8) | uchar(d[at + 1])) : 0;
}
quint32 be32(const QByteArray& d, qsizetype at) { return (quint32(be16(d, at)) << 16) | be16(d, at + 2); }
// Font files are big-endian, so the high byte goes first whatever the machine's own order.
void add16(QByteArray& d, quint16 v)
{
    d += char(v >> 8);
    d += char(v & 0xFF);
}
void add32(QByteArray& d, quint32 v)
{
    add16(d, quint16(v >> 16));
    add16(d, quint16(v & 0xFFFF));
}

// A face of the family: its tables, its character map (learnt a character at a time) and its
// kerning pairs.
struct Face {
    QRawFont raw;
    // Raw copies of the font's tables, kept because both measuring and the embedded subset read
    // them.
    QByteArray head, hhea, maxp, hmtx, loca, glyf, cvt, fpgm, prep;
    // `metrics` is the number of full entries in hmtx, which can be smaller than the number of
    // glyphs.
    int unitsPerEm = 1000, metrics = 1, glyphs = 0;
    bool longLoca = false;
    QHash<quint32, qint16> kerning;        // (left << 16 | right) glyphs, font units
    // A flat copy of the kerning of the commonest pairs, so that they need no hash lookup.
    std::vector<qint16> asciiKerning;      // by (left << 7 | right) characters below 128
    // Characters below 0x300 are cached by direct index, the others in the hash below. 0 is a
    // valid cached answer, the missing glyph, so the mark for "not looked up" has to be another
    // value.
    std::vector<quint16> latin = std::vector<quint16>(0x300, 0xFFFF);   // 0xFFFF: not looked up
    QHash<char16_t, quint16> other;

    // The order matters: the character map needs `raw`, and the ASCII table at the end needs both
    // the character map and the kerning pairs.
    explicit Face(bool bold)
    {
        QFont f(kFamily);
        f.setStyleHint(QFont::SansSerif, QFont::ForceOutline);
        f.setBold(bold);
        // The size has no bearing on what is read here, since tables, glyph numbers and kerning
        // are in font units. Font does the scaling.
        f.setPointSizeF(8.5);
        raw = QRawFont::fromFont(f);
        head = raw.fontTable("head");
        hhea = raw.fontTable("hhea");
        maxp = raw.fontTable("maxp");
        hmtx = raw.fontTable("hmtx");
        loca = raw.fontTable("loca");
        glyf = raw.fontTable("glyf");
        cvt = raw.fontTable("cvt ");
        fpgm = raw.fontTable("fpgm");
        prep = raw.fontTable("prep");
        // A font with other outlines, such as CFF, has no glyf table, and the subset could not be
        // built from it.
        if (head.isEmpty() || glyf.isEmpty() || loca.isEmpty() || hmtx.isEmpty())
            throw std::runtime_error("the listing's font has no TrueType outlines");
        // The lower bounds of 1 keep the later divisions by unitsPerEm from dividing by zero and
        // keep `metrics - 1` from going negative.
        unitsPerEm = std::max<int>(be16(head, 18), 1);
        metrics = std::max<int>(be16(hhea, 34), 1);
        glyphs = be16(maxp, 4);
        // The format of loca: 0 stands for 16-bit entries holding half the offset, anything else
        // for 32-bit entries holding the offset itself.
        longLoca = be16(head, 50) != 0;
        // The first subtable of a version 0 kerning table: pairs of glyphs and their adjustment.
        const QByteArray kern = raw.fontTable("kern");
        // The high byte of the coverage field is the subtable's format, and only format 0, a plain
        // list of pairs, is read. Without a kern table the count at offset 2 reads as 0 and the
        // block is skipped.
        if (be16(kern, 0) == 0 && be16(kern, 2) > 0 && (be16(kern, 8) >> 8) == 0) {
            const int pairs = be16(kern, 10);
            for (int i = 0; i < pairs; ++i) {
                // The pairs start after 4 bytes of table header and 14 of subtable header, 6 bytes
                // each: left glyph, right glyph, adjustment. Pair 2 is at 30. The first four bytes
                // read as one number are already the key (left << 16 | right).
                const qsizetype at = 18 + 6 * qsizetype(i);
                kerning.insert(be32(kern, at), qint16(be16(kern, at + 4)));
            }
        }
        // Only the printing characters 32 to 126 are filled; pairs with a control character stay
        // at 0. The loop also puts these characters into the glyph cache.
        asciiKerning.assign(128 * 128, 0);
        for (int a = 32; a < 127; ++a)
            for (int b = 32; b < 127; ++b) asciiKerning[size_t(a << 7 | b)] = pairKerning(glyph(QChar(a)), glyph(QChar(b)));
    }

    // Looks in the cache first and asks the font only for a character not met before. Each UTF-16
    // unit is looked up by itself.
    quint16 glyph(QChar c)
    {
        quint16* known = c.unicode() < latin.size() ? &latin[c.unicode()] : nullptr;
        if (known && *known != 0xFFFF) return *known;
        if (!known) {
            auto it = other.constFind(c.unicode());
            if (it != other.constEnd()) return *it;
        }
        quint32 index = 0;
        int count = 1;
        // A failed lookup, or an index that does not fit in 16 bits, becomes glyph 0, the font's
        // missing glyph. That answer is cached like the others.
        if (!raw.glyphIndexesForChars(&c, 1, &index, &count) || count != 1 || index > 0xFFFF) index = 0;
        if (known) *known = quint16(index);
        else other.insert(c.unicode(), quint16(index));
        return quint16(index);
    }

    // Glyphs past the last full entry share its advance: with 3 entries, glyph 7 reads entry 2, at
    // byte 8.
    int advance(quint16 g) const { return be16(hmtx, 4 * std::min<int>(g, metrics - 1)); }
    qint16 pairKerning(quint16 a, quint16 b) const { return kerning.value((quint32(a) << 16) | b, 0); }
};

// The two faces, kept for the next documents as the printer keeps its fonts; let go with the
// application.
Face& familyFace(bool bold)
{
    // The faces are built on first use and owned here; Font, Pages and Embedded hold plain
    // pointers or references to them.
    static std::array<std::unique_ptr<Face>, 2> faces;
    // Runs once, on the first call. The post routine frees the faces while the application object
    // is being destroyed, as a static would otherwise hold its QRawFont until after Qt's font
    // system is gone.
    static const bool registered = [] {
        qAddPostRoutine([] {
            faces[0].reset();
            faces[1].reset();
        });
        return true;
    }();
    Q_UNUSED(registered);
    std::unique_ptr<Face>& f = faces[bold ? 1 : 0];
    if (!f) f = std::make_unique<Face>(bold);
    return *f;
}

// A face at one type size: pixels at 300 dots per inch, the size written, the line's height and
// the baseline's place in it, each character's advance in 1/64 pixels.
struct Font {
    Face* face = nullptr;
    bool bold = false, reference = false;
    double points = 0;
    // `pixels` is the type size on the measuring device, `size` the same in points, as the file
    // writes it. Their quotient is the number of pixels per point and turns measured widths back
    // into points.
    double pixels = 0, size = 0, ascent = 0, descent = 0, lineHeight = 0;
    std::vector<int> advances;       // by glyph, 1/64 pixels; -1 not yet scaled
    std::vector<int> asciiKerning;   // by (left << 7 | right) characters below 128, 1/64 pixels

    // The type at a printer's 300 dots per inch, or at 720 (`reference`), where the layout of
    // the printed listing measures the totals it fits into their columns.
    Font(bool isBold, double typeSize, bool atReference) : face(&familyFace(isBold)), bold(isBold), reference(atReference), points(typeSize)
    {
        QFont f(kFamily);
        f.setStyleHint(QFont::SansSerif, QFont::ForceOutline);
        f.setBold(bold);
        f.setPointSizeF(points);
        // A one-pixel image serves as a paint device that does nothing but carry a resolution; Qt
        // resolves point sizes against it.
        auto device = [](int dotsPerMeter) {
            QImage i(1, 1, QImage::Format_RGB32);
            i.setDotsPerMeterX(dotsPerMeter);
            i.setDotsPerMeterY(dotsPerMeter);
            return i;
        };
        // 28346 dots per metre are 720 per inch and 11811 are 300. Line spacing is taken at 720
        // for both kinds of font.
        const QImage printer = device(reference ? 28346 : 11811), lines = device(28346);
        const QRawFont raw = QRawFont::fromFont(QFont(f, &printer));
        pixels = raw.pixelSize();
        // The size is worked back from the pixels and can differ from the points asked for: 35
        // pixels at 300 dots per inch are 8.4 points, not 8.5. At 720 dots per inch there are 10
        // pixels to a point.
        size = pixels / (reference ? 10.0 : kShaping);
        // The baseline is worked out from these two for printing fonts only; a reference font is
        // used for measuring.
        ascent = raw.ascent() / kShaping;
        descent = raw.descent() / kShaping;
        // In points, with 2 points added to the font's own spacing.
        lineHeight = QFontMetricsF(QFont(f, &lines), &lines).lineSpacing() / 10.0 + 2.0;
        // One entry more than there are glyphs, so the table is never empty and the last entry can
        // take any glyph number beyond the font's count.
        advances.assign(size_t(face->glyphs) + 1, -1);
        asciiKerning.resize(face->asciiKerning.size());
        // Needs `pixels`, so it must come after the raw font is read.
        for (size_t i = 0; i < asciiKerning.size(); ++i) asciiKerning[i] = scaled(face->asciiKerning[i]);
    }

    // Advances are cut down to the 1/64 pixel, kerning rounded up from the half, as the printer's
    // shaping takes them.
    int scaled(int units) const { return int(std::floor(units * pixels * 64 / face->unitsPerEm + 0.5)); }
    // Scaled on first use and kept. With 2048 units per em and 35 pixels, an advance of 1139 units
    // is 1245.78 and is cut to 1245.
    int advance(quint16 g)
    {
        int& a = advances[std::min<size_t>(g, advances.size() - 1)];
        if (a < 0) a = int(std::floor(face->advance(g) * pixels * 64 / face->unitsPerEm));
        return a;
    }
    // The table answers when both characters are below 128; otherwise the pair of glyphs is looked
    // up and scaled each time.
    int kern(QChar a, QChar b, quint16 ga, quint16 gb) const
    {
        return a.unicode() < 128 && b.unicode() < 128 ? asciiKerning[size_t(a.unicode() << 7 | b.unicode())] : scaled(face->pairKerning(ga, gb));
    }

    // A text's glyphs and their advances with the kerning of each pair on its first (1/64 pixels);
    // the text's width in points.
    double shape(QStringView text, std::vector<quint16>& glyphs, std::vector<int>& widths)
    {
        const auto n = size_t(text.size());
        // The buffers are one longer than the text, so a caller must go by the text's length and
        // not by the size of the vectors.
        glyphs.resize(n + 1);
        widths.resize(n + 1);
        for (size_t i = 0; i < n; ++i) glyphs[i] = face->glyph(text[qsizetype(i)]);
        qint64 total = 0;
        for (size_t i = 0; i < n; ++i) {
            int a = advance(glyphs[i]);
            // The last character has no successor and keeps its plain advance.
            if (i + 1 < n) a += kern(text[qsizetype(i)], text[qsizetype(i) + 1], glyphs[i], glyphs[i + 1]);
            widths[i] = a;
            total += a;
        }
        // From 1/64 pixels to pixels, then to points: a total of 13440 is 210 pixels, which at 300
        // dots per inch is 50.4 points.
        return double(total) / 64 / (pixels / size);
    }
    double width(QStringView text)
    {
        // Scratch buffers kept between calls to save allocations; only the width is wanted here.
        thread_local std::vector<quint16> glyphs;
        thread_local std::vector<int> widths;
        return shape(text, glyphs, widths);
    }
};

// The listing's fonts, kept for the next documents as the printer keeps its fonts; let go with
// the application.
Font& font(bool bold, double points, bool reference = false)
{
    // Each font sits behind its own pointer, so a reference given out stays valid when the vector
    // grows. The listing relies on this: it holds its five fonts while narrower figures add
    // further sizes.
    static std::vector<std::unique_ptr<Font>> fonts;
    static const bool registered = [] {
        qAddPostRoutine([] { fonts.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    // Sizes are compared exactly. That works because the sizes asked for are whole, half or
    // quarter points, which a double holds without error.
    for (const auto& f : fonts)
        if (f->bold == bold && f->points == points && f->reference == reference) return *f;
    fonts.push_back(std::make_unique<Font>(bold, points, reference));
    return *fonts.back();
}

// Numbers as the file writes them: at most three decimals.
void pdfNumber(std::string& out, double v)
{
    // Rounding to thousandths comes before the sign is looked at, so -0.0004 is written as 0 and
    // not as -0.
    auto n = qint64(std::llround(v * 1000));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, n / 1000).ptr;
    // Trailing zeros are not written: 1.05 gives a rest of 50, whose digits are 0 and 5, and the
    // loop ends there. A whole number gets no point at all.
    if (int frac = int(n % 1000); frac != 0) {
        *end++ = '.';
        for (int div = 100; div > 0 && frac != 0; div /= 10) {
            *end++ = char('0' + frac / div);
            frac %= div;
        }
    }
    out.append(buf, size_t(end - buf));
}

// The file: numbered objects written as they come, the cross-reference table at the end.
class PdfFile {
public:
    explicit PdfFile(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write " + path.toStdString());
        // The second line is a comment of four bytes above 127, the customary sign to other
        // programs that the file is binary.
        write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    }

    // Gives out the next object number, starting at 1. Each number given out must be written by
    // object() or stream() before finish(), as its offset is 0 until then.
    int reserve()
    {
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }
    void object(int n, const QByteArray& body)
    {
        // The offset has to be taken before the object's first byte is written.
        m_offsets[size_t(n)] = m_position;
        write(QByteArray::number(n) + " 0 obj\n" + body + "\nendobj\n");
    }
    // `entries` is added to the stream's dictionary as it stands, so it must be empty or begin
    // with a space.
    void stream(int n, const QByteArray& entries, const QByteArray& data, int level)
    {
        const QByteArray packed = qCompress(data, level).mid(4);   // the zlib stream behind Qt's four bytes of length
        m_offsets[size_t(n)] = m_position;
        write(QByteArray::number(n) + " 0 obj\n<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode" + entries +
              " >>\nstream\n");
        write(packed);
        write("\nendstream\nendobj\n");
    }
    // To be called last: the table needs the offset of each object, and the file is closed here.
    void finish(int root)
    {
        const qint64 xref = m_position;
        // A reader finds table entries by position, so each must be exactly 20 bytes: ten digits,
        // a space, five digits, a space, a letter, a space and the line feed.
        QByteArray tail = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i) tail += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        tail += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root " + QByteArray::number(root) +
                " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        write(tail);
        m_file.close();
        // close() flushes what is still buffered, so the error is looked at after it.
        if (m_file.error() != QFileDevice::NoError) throw std::runtime_error("the listing's file was not written");
    }

private:
    // The one way into the file. The offsets in the table come from the position counted here, so
    // writing past this method would shift them.
    void write(const QByteArray& b)
    {
        m_file.write(b);
        m_position += b.size();
    }

    QFile m_file;
    qint64 m_position = 0;
    // Entry 0 stands for the free object 0 that heads the table, which makes the index equal to
    // the object number.
    std::vector<qint64> m_offsets{0};
};

// A face embedded in the file: the glyphs the pages name, each with the character it reads as.
struct Embedded {
    Face* face = nullptr;
    bool bold = false;
    // Filled while texts are placed, and read afterwards for the outlines to keep, the widths and
    // the Unicode map.
    std::vector<char16_t> chars;   // by glyph; 0: unused

    Embedded(Face& f, bool isBold) : face(&f), bold(isBold), chars(size_t(f.glyphs) + 1, 0) {}

    // The font file with the outlines of the glyphs used and of the glyphs they are made of,
    // every other glyph empty: glyph numbers stay the file's.
    QByteArray subset() const
    {
        // Works in three steps: marks the glyphs to keep, copies their outlines under new offsets,
        // then puts the tables together with their checksums.
        std::vector<bool> keep(size_t(face->glyphs), false);
        std::vector<quint32> work;
        // Glyph 0 is kept even when unused, as a font is expected to have its missing glyph.
        for (size_t g = 0; g < chars.size() && g < keep.size(); ++g)
            if (chars[g] != 0 || g == 0) work.push_back(quint32(g));
        for (const quint32 g : work) keep[g] = true;
        // Where a glyph's outline lies in glyf. A short entry holds half the offset, so 150 means
        // byte 300. The end is held between the start and the table's size, so a length never
        // comes out negative.
        auto range = [&](quint32 g) {
            const quint32 from = face->longLoca ? be32(face->loca, 4 * g) : 2u * be16(face->loca, 2 * g);
            const quint32 to = face->longLoca ? be32(face->loca, 4 * g + 4) : 2u * be16(face->loca, 2 * g + 2);
            return std::pair(from, std::max(from, std::min<quint32>(to, quint32(face->glyf.size()))));
        };
        while (!work.empty()) {   // the parts of composite glyphs
            const quint32 g = work.back();
            work.pop_back();
            const auto [from, to] = range(g);
            // The first two bytes are the number of contours, and a negative one marks a composite
            // glyph. Anything shorter than the 10-byte header is an empty glyph.
            if (to - from < 10 || qint16(be16(face->glyf, from)) >= 0) continue;
            for (quint32 at = from + 10; at + 4 <= to;) {
                const quint16 flags = be16(face->glyf, at), part = be16(face->glyf, at + 2);
                // A part already marked is not queued again, so parts shared by several glyphs are
                // walked once and the loop comes to an end.
                if (part < keep.size() && !keep[part]) {
                    keep[part] = true;
                    work.push_back(part);
                }
                // The length of a part's record depends on its flags: 4 bytes of flags and glyph
                // number, 4 or 2 of arguments, then 2, 4, 8 or 0 of scaling. Flags 0x23 give 4 + 4
                // + 0 = 8.
                at += 4 + ((flags & 0x1) ? 4 : 2) + ((flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
                // Bit 0x20 says that another part follows.
                if (!(flags & 0x20)) break;
            }
        }
        // The glyphs up to the last kept one.
        auto count = quint32(keep.size());
        while (count > 1 && !keep[count - 1]) --count;
        QByteArray glyf, loca;
        for (quint32 g = 0; g < count; ++g) {
            // An offset is written for dropped glyphs too. With glyph 0 padded to 52 bytes, glyph
            // 1 dropped and glyph 2 of 40 bytes, loca is 0, 52, 52, 92, and equal neighbours mean
            // an empty glyph.
            add32(loca, quint32(glyf.size()));
            if (!keep[g]) continue;
            const auto [from, to] = range(g);
            glyf += face->glyf.mid(from, to - from);
            while (glyf.size() % 4 != 0) glyf += '\0';
        }
        // The closing offset: loca has one entry more than there are glyphs, because a length is
        // the difference of two entries.
        add32(loca, quint32(glyf.size()));
        // A copy, so the edits below leave the cached face as it was.
        QByteArray head = face->head;
        head[50] = 0;
        head[51] = 1;   // long offsets
        // The checksum adjustment must be zero while the checksums are taken; the real value is
        // put in at the end.
        for (int i = 8; i < 12; ++i) head[i] = 0;
        QByteArray hhea = face->hhea, maxp = face->maxp;
        // Full entries take 4 bytes and the glyphs after them 2. With 500 glyphs kept and 300 full
        // entries that is 1200 + 400 = 1600 bytes. The counts in hhea and maxp must agree with
        // this cut.
        const auto metrics = std::min<quint32>(count, quint32(face->metrics));
        const QByteArray hmtx = face->hmtx.left(4 * metrics + 2 * (count - metrics));
        hhea[34] = char(metrics >> 8);
        hhea[35] = char(metrics & 0xFF);
        maxp[4] = char(count >> 8);
        maxp[5] = char(count & 0xFF);
        struct Table {
            const char* tag;
            const QByteArray* data;
        };
        // The entries point to the local arrays above, which must not change from here on, since
        // sizes and checksums are written before the data.
        std::vector<Table> tables;   // in the order of their tags
        if (!face->cvt.isEmpty()) tables.push_back({"cvt ", &face->cvt});
        if (!face->fpgm.isEmpty()) tables.push_back({"fpgm", &face->fpgm});
        tables.push_back({"glyf", &glyf});
        tables.push_back({"head", &head});
        tables.push_back({"hhea", &hhea});
        tables.push_back({"hmtx", &hmtx});
        tables.push_back({"loca", &loca});
        tables.push_back({"maxp", &maxp});
        if (!face->prep.isEmpty()) tables.push_back({"prep", &face->prep});
        // The sum of the table's big-endian 32-bit words, wrapping around, with the last word
        // filled up with zeros.
        auto checksum = [](const QByteArray& d) {
            quint32 sum = 0;
            const qsizetype whole = d.size() / 4 * 4;
            for (qsizetype at = 0; at < whole; at += 4) sum += be32(d, at);
            quint32 last = 0;
            for (qsizetype at = whole; at < whole + 4; ++at) last = (last << 8) | (at < d.size() ? uchar(d[at]) : 0u);
            return sum + (whole < d.size() ? last : 0u);
        };
        const auto n = quint16(tables.size());
        // The header wants the largest power of two not above the number of tables, for binary
        // search. Nine tables give 8 and 3, so the fields are 128, 3 and 144 - 128 = 16.
        quint16 power = 1, log = 0;
        while (power * 2 <= n) {
            power *= 2;
            ++log;
        }
        QByteArray out;
        add32(out, 0x00010000);
        add16(out, n);
        add16(out, quint16(power * 16));
        add16(out, log);
        add16(out, quint16(n * 16 - power * 16));
        // The data starts after 12 bytes of header and 16 for each table, which is 156 for nine
        // tables.
        quint32 offset = 12 + 16u * n, headAt = 0;
        for (const Table& t : tables) {
            out.append(t.tag, 4);
            add32(out, checksum(*t.data));
            add32(out, offset);
            add32(out, quint32(t.data->size()));
            if (t.data == &head) headAt = offset;
            // Each table starts on a multiple of four, so 54 bytes take up 56. The directory holds
            // the true length, and the loop below must pad in the same way or the offsets would be
            // off.
            offset += (quint32(t.data->size()) + 3) & ~3u;
        }
        for (const Table& t : tables) {
            out += *t.data;
            while (out.size() % 4 != 0) out += '\0';
        }
        // Set so that the whole font sums to the fixed number 0xB1B0AFBA. The subtraction is meant
        // to wrap around.
        const quint32 adjust = 0xB1B0AFBAu - checksum(out);
        for (int i = 0; i < 4; ++i) out[headAt + 8 + i] = char(adjust >> (24 - 8 * i));
        return out;
    }

    // Type 0 font, its descendant, descriptor, file and Unicode map.
    void write(PdfFile& file, int object, const QByteArray& tag) const
    {
        // Numbered ahead because the font objects refer to one another before they are written.
        const int descendant = file.reserve(), descriptor = file.reserve(), fontFile = file.reserve(), unicode = file.reserve();
        const QByteArray name = tag + (bold ? "+DejaVuSans-Bold" : "+DejaVuSans");
        // PDF font measures are in thousandths of the em: 1139 of 2048 units become 556.
        auto units = [&](int v) { return QByteArray::number(std::lround(v * 1000.0 / face->unitsPerEm)); };
        file.object(object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                                QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
        QByteArray widths, map;
        int mapped = 0;
        QByteArray pairs;
        auto hex = [](QByteArray& out, quint16 v) { out += QByteArray::number(v, 16).rightJustified(4, '0').toUpper(); };
        // Glyph 0 is left out, as the default width /DW already covers it.
        for (size_t g = 1; g < chars.size(); ++g) {
            if (chars[g] == 0) continue;
            // Each glyph gets a width list of its own, such as "36 [556]", so gaps between the
            // used glyph numbers do not matter.
            widths += QByteArray::number(qsizetype(g)) + " [" + units(face->advance(quint16(g))) + "] ";
            pairs += '<';
            hex(pairs, quint16(g));
            pairs += "> <";
            hex(pairs, chars[g]);
            pairs += ">\n";
            // A block of a character map may hold at most 100 entries. With 250 glyphs there are
            // blocks of 100, 100 and 50, the last one written after the loop.
            if (++mapped % 100 == 0) {
                map += "100 beginbfchar\n" + pairs + "endbfchar\n";
                pairs.clear();
            }
        }
        if (mapped % 100 != 0) map += QByteArray::number(mapped % 100) + " beginbfchar\n" + pairs + "endbfchar\n";
        // The codes in the page's strings are glyph numbers (/Identity-H, /CIDToGIDMap /Identity),
        // which is why the subset must not renumber its glyphs.
        file.object(descendant, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                                    QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW " + units(face->advance(0)) + " /W [" +
                                    widths + "] >>");
        file.object(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" + units(qint16(be16(face->head, 36))) +
                                    ' ' + units(qint16(be16(face->head, 38))) + ' ' + units(qint16(be16(face->head, 40))) + ' ' +
                                    units(qint16(be16(face->head, 42))) + "] /ItalicAngle 0 /Ascent " + units(qint16(be16(face->hhea, 4))) +
                                    " /Descent " + units(qint16(be16(face->hhea, 6))) + " /CapHeight " + units(qint16(be16(face->hhea, 4))) +
                                    " /StemV 80 /FontFile2 " + QByteArray::number(fontFile) + " 0 R >>");
        const QByteArray program = subset();
        // /Length1 is the length of the font before compression.
        file.stream(fontFile, " /Length1 " + QByteArray::number(program.size()), program, 6);
        file.stream(unicode, QByteArray(),
                    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
                        map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n",
                    6);
    }
};

// Page contents: texts in one text object until a rule is drawn, each text placed from the last.
class Pages {
public:
    // `tree` and `resources` are object numbers reserved by the caller, who writes the two objects
    // once the pages are done.
    Pages(PdfFile& file, double height, int tree, int resources)
        : m_file(file), m_height(height), m_tree(tree), m_resources(resources), m_regular(familyFace(false)), m_bold(familyFace(true))
    {
        m_content.reserve(1 << 16);
    }

    // Starts a page's content afresh, with a line width of 0.6 and square line ends. Horizontal
    // scaling is back at 100 percent on a new page, so the remembered value is set back too.
    void begin()
    {
        m_content = "0.6 w 2 J\n";
        m_stretch = 100;
    }

    // A text in a cell (x, y its top-left corner, points from the paper's top-left). Whether it
    // fits, and where a text too wide is cut with an ellipsis, is the layout's measure's to say (the
    // type at 720 dots per inch), as the printer decides it; a text that fits by that measure but
    // comes out a little wider at the printer's size is narrowed into its cell.
    void text(Font& f, QStringView text, double x, double y, double width, double height, int align)
    {
        if (text.isEmpty()) return;
        // The shaping leaves the glyphs in m_glyphs, which must go with m_shownChars one to one
        // when the string is written below.
        double w = f.shape(text, m_glyphs, m_advances);
        m_shownChars.assign(text.begin(), text.end());
        // The first test is a cheap estimate from the width already known; only a text near or
        // over its cell is shaped again at the layout's measure. In a cell of 100 points that
        // starts above 97.5.
        if (Font& measure = font(f.bold, f.points, true); w * measure.size / f.size > width - (0.02 * width + 0.5) &&
                                                            measure.shape(text, m_measuredGlyphs, m_measured) > width + 0.01) {
            // The longest start whose advances stay short of the room less the ellipsis; the
            // ellipsis after it.
            const qsizetype n = text.size();
            // In 1/64 pixels at 720 dots per inch, where a point has 10 pixels.
            const qint64 room = qint64(width * 10 * 64) - measure.advance(measure.face->glyph(QChar(0x2026)));
            qsizetype keep = 0;
            // The last character is never kept, even if it would fit, and `keep` can stay 0, which
            // leaves the ellipsis alone.
            for (qint64 sum = 0; keep + 1 < n;) {
                sum += m_measured[size_t(keep)];
                if (sum >= room) break;
                ++keep;
            }
            m_shownChars.assign(text.begin(), text.begin() + keep);
            m_shownChars.push_back(QChar(0x2026));
            // Shaped again, as the glyphs and the last kerning pair have changed.
            w = f.shape(QStringView(m_shownChars.data(), qsizetype(m_shownChars.size())), m_glyphs, m_advances);
        }
        // A text of 101 points in a cell of 100 is narrowed to 99.01 percent.
        const double stretch = w > width && width > 0 ? width / w : 1.0;
        w *= stretch;
        // `align` is read by its sign: positive to the right, 0 centred, negative to the left.
        const double left = align > 0 ? x + width - w : align == 0 ? x + (width - w) / 2 : x;
        // Centres ascent plus descent in the cell: at y 100 with a height of 12, an ascent of 8
        // and a descent of 2, the baseline is at 109.
        const double baseline = y + (height - (f.ascent + f.descent)) / 2 + f.ascent;
        place(f, left, baseline, stretch);
        Embedded& e = f.bold ? boldUsed() : regularUsed();
        m_content += '(';
        for (size_t i = 0; i < m_shownChars.size(); ++i) {
            const quint16 g = m_glyphs[i];
            // The first character seen for a glyph is the one it reads as when text is copied out;
            // a later character with the same glyph does not replace it.
            if (e.chars[g] == 0) e.chars[g] = m_shownChars[i].unicode();
            for (const char b : {char(g >> 8), char(g & 0xFF)}) {
                // Glyph codes are written as raw bytes, so a byte that happens to be a bracket or
                // a backslash needs escaping. A bare carriage return inside a string would be read
                // as a line feed.
                if (b == '(' || b == ')' || b == '\\') m_content += '\\';
                if (b == '\r') m_content += "\\r";
                else m_content += b;
            }
        }
        m_content += ")Tj\n";
    }

    // Lines may not be drawn inside a text object, so an open one is ended first. Heights are
    // turned over, as PDF counts y from the bottom of the page.
    void rule(double x1, double y1, double x2, double y2)
    {
        endText();
        pdfNumber(m_content, x1);
        m_content += ' ';
        pdfNumber(m_content, m_height - y1);
        m_content += " m ";
        pdfNumber(m_content, x2);
        m_content += ' ';
        pdfNumber(m_content, m_height - y2);
        m_content += " l S\n";
    }

    void end()
    {
        endText();
        const int content = m_file.reserve(), page = m_file.reserve();
        // The bytes are lent without a copy, so m_content must stay untouched until the call
        // returns. Level 1 compresses fast rather than small; the fonts use 6.
        m_file.stream(content, QByteArray(), QByteArray::fromRawData(m_content.data(), qsizetype(m_content.size())), 1);
        m_file.object(page, "<< /Type /Page /Parent " + QByteArray::number(m_tree) + " 0 R /Resources " + QByteArray::number(m_resources) +
                                " 0 R /Contents " + QByteArray::number(content) + " 0 R >>");
        if (!m_kids.isEmpty()) m_kids += ' ';
        m_kids += QByteArray::number(page) + " 0 R";
        ++m_count;
    }

    const QByteArray& kids() const { return m_kids; }
    int pageTotal() const { return m_count; }
    // Null when no text was set in the face, and then the font is not written to the file.
    Embedded* regular() const { return m_regularUsed.get(); }
    Embedded* bold() const { return m_boldUsed.get(); }

private:
    Embedded& regularUsed()
    {
        if (!m_regularUsed) m_regularUsed = std::make_unique<Embedded>(m_regular, false);
        return *m_regularUsed;
    }
    Embedded& boldUsed()
    {
        if (!m_boldUsed) m_boldUsed = std::make_unique<Embedded>(m_bold, true);
        return *m_boldUsed;
    }

    // Writes just the state that differs from what the page already has, then the move to the new
    // position.
    void place(const Font& f, double x, double baseline, double stretch)
    {
        if (!m_inText) {
            m_content += "BT\n";
            m_inText = true;
            // A new text object starts at the page's origin, so the next move is counted from
            // there. Clearing m_font makes the font be written again.
            m_x = m_y = 0;
            m_font = 0;
        }
        // Compared after rounding to what the file will show, so stretches that would print alike
        // are not written twice. The scaling outlives a text object, hence no reset above.
        if (const double percent = std::round(stretch * 100000) / 1000; percent != m_stretch) {
            pdfNumber(m_content, percent);
            m_content += " Tz\n";
            m_stretch = percent;
        }
        if (m_font != (f.bold ? 2 : 1) || m_size != f.size) {
            m_content += f.bold ? "/F2 " : "/F1 ";
            pdfNumber(m_content, f.size);
            m_content += " Tf\n";
            m_font = f.bold ? 2 : 1;
            m_size = f.size;
        }
        // Moves are relative to the last text's start. The rounded move is what gets added to m_x
        // and m_y, so they stay where a reader of the file stands and rounding errors do not add
        // up down the page.
        const double dx = std::round((x - m_x) * 1000) / 1000, dy = std::round((m_height - baseline - m_y) * 1000) / 1000;
        pdfNumber(m_content, dx);
        m_content += ' ';
        pdfNumber(m_content, dy);
        m_content += " Td ";
        m_x += dx;
        m_y += dy;
    }
    void endText()
    {
        if (!m_inText) return;
        m_content += "ET\n";
        m_inText = false;
    }

    PdfFile& m_file;
    double m_height;
    int m_tree, m_resources;
    Face &m_regular, &m_bold;
    std::unique_ptr<Embedded> m_regularUsed, m_boldUsed;
    std::string m_content;
    bool m_inText = false;
    int m_font = 0;
    double m_size = 0, m_x = 0, m_y = 0, m_stretch = 100;
    std::vector<quint16> m_glyphs;
    std::vector<int> m_advances;
    std::vector<quint16> m_measuredGlyphs;   // the text at the layout's measure
    std::vector<int> m_measured;
    std::vector<QChar> m_shownChars;
    QByteArray m_kids;
    int m_count = 0;
};

// An amount in ten-thousandths as "#,##0.00": a half away from zero, as amounts print.
QString listingMoney(qint64 v)
{
    // 12345 is 1.2345 and prints as 1.23, while 12350 prints as 1.24. The digits are written from
    // the end of the buffer backwards.
    const bool negative = v < 0;
    quint64 m = negative ? quint64(-v) : quint64(v);
    quint64 hundredths = m / 100;
    if (m % 100 >= 50) ++hundredths;
    char buf[40];
    char* end = buf + sizeof buf;
    char* p = end;
    const quint64 cents = hundredths % 100;
    *--p = char('0' + cents % 10);
    *--p = char('0' + cents / 10);
    *--p = '.';
    quint64 whole = hundredths / 100;
    int digits = 0;
    // Runs at least once, so an amount below one still gets its 0 before the point.
    do {
        if (digits > 0 && digits % 3 == 0) *--p = ',';
        *--p = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    // An amount that rounds to nothing has no sign: -30 prints as 0.00.
    if (negative && hundredths > 0) *--p = '-';
    return QString::fromLatin1(p, end - p);
}

// A unit cost in ten-thousandths as "#,##0.00##": the cents always, the third and fourth places
// when they are not naught.
QString listingCost(qint64 v)
{
    // The last two of the four places. For 123456 they are 56: the rest, 123400, prints as 12.34
    // and 56 is put after it. For 123450 the final 0 is left off, giving 12.345.
    const qint64 places = (v < 0 ? -v : v) % 100;
    if (places == 0) return listingMoney(v);
    QString text = listingMoney(v < 0 ? v + places : v - places);
    // -30 leaves 0 for listingMoney, which prints no sign, so it is put back here to give -0.003.
    if (v < 0 && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('-'));
    text += QLatin1Char(char('0' + places / 10));
    if (places % 10 != 0) text += QLatin1Char(char('0' + places % 10));
    return text;
}

// A count as "#,##0".
QString itemCount(qint64 n)
{
    QString digits = QString::number(n);
    // Commas go in from the right, so the places still to come do not shift: 1234567 gets one at 4
    // and then one at 1. Meant for counts from zero up.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return digits;
}

// To whole ten-thousandths, so 12.345 becomes 123450. Totals are then added as integers, with no
// drift from fractions. A null counts as 0.
qint64 listingAmount(const QVariant& v) { return std::llround(v.toDouble() * 10000); }

struct ListingRow {
    QString id, name, description;
    qint64 onHand, cost, amount;
};

struct ListingGroup {
    QString name;
    // A half-open range into the rows: `to` is one past the group's last row.
    int from, to;   // rows
    qint64 onHand = 0, amount = 0;
};

} // namespace

// The query is read by position: code, name, description, classification, quantity, unit cost,
// amount and location name, with the location as its one bound value. A failed query or an
// unwritable file throws.
void bareStockListingPdf(const Env& env, const QString& sql, const QString& location, const QString& file)
{
    const QDateTime printed = QDateTime::currentDateTime();
    // The rows, their groups (the classifications) and their totals.
    QSqlQuery& q = bare::prepared(env.qt(), sql);
    q.bindValue(0, location);
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    std::vector<ListingRow> rows;
    std::vector<ListingGroup> groups;
    QString locationName;
    qint64 onHand = 0, amount = 0;
    while (q.next()) {
        ListingRow r{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), listingAmount(q.value(4)), listingAmount(q.value(5)),
              listingAmount(q.value(6))};
        const QString classification = q.value(3).toString();
        if (rows.empty()) locationName = q.value(7).toString();
        // A group ends wherever the classification changes, so the query must return its rows
        // ordered by classification, or the same name would head several groups.
        if (groups.empty() || groups.back().name != classification) groups.push_back({classification, int(rows.size()), int(rows.size())});
        ListingGroup& g = groups.back();
        ++g.to;
        g.onHand += r.onHand;
        g.amount += r.amount;
        onHand += r.onHand;
        amount += r.amount;
        rows.push_back(std::move(r));
    }
    // Lets go of the result set while the statement stays prepared.
    q.finish();

    // The page, its columns and fonts.
    const double pageWidth = 210 * kMm, pageHeight = 297 * kMm, margin = 12 * kMm;
    const double left = margin, width = pageWidth - 2 * margin, top = margin, bottom = pageHeight - margin;
    Font &body = font(false, 8.5), &bold = font(true, 8.5), &name = font(true, 12), &title = font(true, 11.5), &small = font(false, 7);
    constexpr int kColumns = 6;
    // The widths add up to 186 mm, just what the margins of 12 mm leave of the 210, so a change to
    // one column has to be made up in another.
    const double widths[kColumns] = {18 * kMm, 49 * kMm, 40 * kMm, 26 * kMm, 21 * kMm, 32 * kMm};
    const int aligns[kColumns] = {-1, -1, -1, 1, 1, 1};
    constexpr int kFirstFigure = 3;   // on hand, unit cost and amount
    const QString headings[kColumns] = {QStringLiteral("Code"), QStringLiteral("Item name"), QStringLiteral("Description"),
                                        QStringLiteral("On hand"), QStringLiteral("Unit cost"), QStringLiteral("Amount")};
    // Left edges of the columns, counted from the left margin.
    double xs[kColumns];
    double columnsEnd = 0;
    for (int c = 0; c < kColumns; ++c) {
        xs[c] = columnsEnd;
        columnsEnd += widths[c];
    }
    const double headingHeight = bold.lineHeight + 2, summaryHeight = bold.lineHeight + 2, footerHeight = small.lineHeight;
    const double bodyBottom = bottom - footerHeight;
    const QString subtitle = locationName + QStringLiteral(" (location ") + location + QLatin1Char(')');
    const QString printedText =
        QStringLiteral("Printed ") + printed.date().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ') + printed.time().toString(QStringLiteral("hh:mm AP"));

    PdfFile pdf(QDir(env.workFolder).filePath(file));
    // Reserved now because each page names the tree and the resources, while their contents are
    // known only after the last page.
    const int catalog = pdf.reserve(), tree = pdf.reserve(), resources = pdf.reserve();
    Pages pages(pdf, pageHeight, tree, resources);

    // Laid out twice: the first run counts the pages for the footers' "Page n of m".
    bool placing = false;
    int page = 0, pageCount = 0;
    double y = top;
    // `hasBody` is false on a page that has nothing below its headings, which stops a band from
    // breaking to yet another page. `headingsOn` makes later pages repeat the column headings.
    bool hasBody = false, headingsOn = false;
    auto placeHeadings = [&] {
        if (placing) {
            for (int c = 0; c < kColumns; ++c) pages.text(bold, headings[c], left + xs[c] + kPad, y, widths[c] - 2 * kPad, headingHeight, aligns[c]);
            pages.rule(left, y + headingHeight - 1, left + columnsEnd, y + headingHeight - 1);
        }
        // Moves on in both runs. The page count of the first run holds for the second only if the
        // steps of y stay outside the tests of `placing`.
        y += headingHeight;
    };
    auto startPage = [&] {
        ++page;
        y = top;
        if (placing) {
            pages.begin();
            pages.text(name, modInventory::Company, left, y, width, name.lineHeight, 0);
            pages.text(body, modInventory::Address1, left, y + name.lineHeight, width, body.lineHeight, 0);
            pages.text(title, QStringLiteral("STOCK LISTING"), left, y + name.lineHeight + body.lineHeight, width, title.lineHeight, 0);
            pages.text(body, subtitle, left, y + name.lineHeight + body.lineHeight + title.lineHeight, width, body.lineHeight, 0);
        }
        y += name.lineHeight + body.lineHeight + title.lineHeight + 2 * body.lineHeight;   // the last a blank line
        if (headingsOn) placeHeadings();
        hasBody = false;
    };
    auto finishPage = [&] {
        if (!placing) return;
        const double fy = bottom - footerHeight;
        pages.text(small, printedText, left, fy, width, small.lineHeight, -1);
        pages.text(small, QStringLiteral("Page %1 of %2").arg(page).arg(pageCount), left, fy, width, small.lineHeight, 1);
        pages.end();
    };
    // A band of `height` that needs `need` points below it on its page.
    auto room = [&](double need) {
        // The 0.01 keeps rounding in the sums of heights from breaking a page that is exactly
        // full.
        if (hasBody && y + need > bodyBottom + 0.01) {
            finishPage();
            startPage();
        }
    };
    // A total line: its label, and its sums under their columns. A sum too wide for its column
    // takes the room of the column beside it that shows nothing on the line (to the left first),
    // never the label's; what still does not fit is set in a smaller type.
    auto summary = [&](const QString& label, qint64 onHandSum, qint64 amountSum) {
        room(summaryHeight);
        if (placing) {
            struct Sum {
                QString text;
                double x, width;
                Font* font;
            };
            Sum sums[2] = {{listingMoney(onHandSum), xs[3], widths[3], &bold}, {listingMoney(amountSum), xs[5], widths[5], &bold}};
            constexpr double kSlack = 1.0;
            // Measured at 720 dots per inch, the same measure by which text() decides whether a
            // text fits.
            const double labelEnd = font(true, 8.5, true).width(label) + 2 * kPad;
            for (int k = 0; k < 2; ++k) {
                Sum& c = sums[k];
                const double need = font(true, 8.5, true).width(c.text) + kSlack + 2 * kPad;
                if (need <= c.width) continue;
                // The limits a sum may grow to: leftwards to the end of the label or of the sum
                // before it, rightwards to the next sum or the end of the columns. The first sum
                // is settled first, so the second sees its widened edge.
                const double from = std::min(c.x, k > 0 ? sums[k - 1].x + sums[k - 1].width : labelEnd);
                const double to = std::max(c.x + c.width, k + 1 < 2 ? sums[k + 1].x : columnsEnd);
                // Grows to the left as far as needed, then to the right for what is still missing.
                // A sum needing 90 in a column from 300 to 374 takes 284 to 374; with a left limit
                // of 290 it takes 290 to 380.
                const double l = std::max(from, std::min(c.x, c.x + c.width - need));
                const double r = std::min(to, std::max(c.x + c.width, l + need));
                c.x = l;
                c.width = r - l;
                if (need <= c.width + 0.001) continue;
                const double space = c.width - 2 * kPad - kSlack;
                // The first guess is in proportion, cut down to a quarter point: 60 points of room
                // for a text of 70 give 7.2857 and so 7.25. Kerning and cut advances do not scale
                // evenly, so the loop below measures again and steps down while it is too wide.
                double size = std::floor(8.5 * space / (need - 2 * kPad - kSlack) * 4) / 4;
                while (size > 1 && font(true, size, true).width(c.text) > space) size -= 0.25;
                c.font = &font(true, size);
            }
            // The label ends where the leftmost sum now begins, after any widening.
            const double labelWidth = std::min({width, sums[0].x, sums[1].x});
            pages.text(bold, label, left, y + 1, std::max(0.0, labelWidth - kPad), summaryHeight - 1, -1);
            for (const Sum& c : sums) {
                pages.rule(left + c.x + kPad, y + 0.5, left + c.x + c.width - kPad, y + 0.5);
                pages.text(*c.font, c.text, left + c.x + kPad, y + 1, c.width - 2 * kPad, summaryHeight - 1, 1);
            }
        }
        y += summaryHeight;
        hasBody = true;
    };
    // A figure (on hand, unit cost, amount) is never cut: one too wide for its cell by the
    // layout's measure is set in the largest type, in quarter points down, in which it fits.
    double widestFigureCharacter = 0;
    // The widest character a figure can hold, for a quick first test that spares most short
    // figures from being measured.
    for (const QChar c : QStringLiteral("0123456789,.-()% "))
        widestFigureCharacter = std::max(widestFigureCharacter, font(false, 8.5, true).width(QString(c)));
    auto figureFont = [&](const QString& text, double space) -> Font& {
        if (text.size() * widestFigureCharacter <= space + 0.01) return body;
        const double w = font(false, 8.5, true).width(text);
        if (w <= space + 0.01) return body;
        double size = std::max(1.0, std::floor(8.5 * space / w * 4) / 4);
        while (size > 1 && font(false, size, true).width(text) > space + 0.01) size -= 0.25;
        return font(false, size);
    };
    // One pass over the whole listing. It starts from a clean page count each time, so both runs
    // take the same steps.
    auto run = [&] {
        page = 0;
        headingsOn = false;
        startPage();
        placeHeadings();
        headingsOn = true;
        hasBody = true;
        for (const ListingGroup& g : groups) {
            // Where the line and one row do not both fit, the group starts on the next page.
            room(bold.lineHeight + body.lineHeight);   // the group's line kept with its first row
            if (placing) pages.text(bold, g.name, left, y, width, bold.lineHeight, -1);
            y += bold.lineHeight;
            hasBody = true;
            for (int i = g.from; i < g.to; ++i) {
                room(body.lineHeight);
                if (placing) {
                    const ListingRow& r = rows[size_t(i)];
                    const QString cells[kColumns] = {r.id, r.name, r.description, listingMoney(r.onHand), listingCost(r.cost), listingMoney(r.amount)};
                    for (int c = 0; c < kColumns; ++c)
                        pages.text(c < kFirstFigure ? body : figureFont(cells[c], widths[c] - 2 * kPad), cells[c], left + xs[c] + kPad, y,
                                   widths[c] - 2 * kPad, body.lineHeight, aligns[c]);
                }
                y += body.lineHeight;
                hasBody = true;
            }
            // Both values go in by one call, so a classification name that contains a percent sign
            // and a digit is left as it is.
            summary(QStringLiteral("Total %1 (%2 items)").arg(g.name, itemCount(g.to - g.from)), g.onHand, g.amount);
        }
        summary(QStringLiteral("Grand total (%1 items)").arg(itemCount(qint64(rows.size()))), onHand, amount);
        finishPage();
    };
    run();
    // The footers of the second run print this total.
    pageCount = page;
    placing = true;
    run();

    // The fonts, the resources, the page tree and the catalog.
    QByteArray fontsUsed;
    int tag = 0;
    // Only now are the sets of used glyphs complete. A face without texts is skipped.
    for (Embedded* e : {pages.regular(), pages.bold()}) {
        if (!e) continue;
        const int object = pdf.reserve();
        e->write(pdf, object, QByteArray(tag++ == 0 ? "BENCHA" : "BENCHB"));
        // The names must match those that Pages writes into the contents: F1 for regular, F2 for
        // bold.
        fontsUsed += (e == pages.bold() ? "/F2 " : "/F1 ") + QByteArray::number(object) + " 0 R ";
    }
    pdf.object(resources, "<< /Font << " + fontsUsed + ">> >>");
    QByteArray size;
    {
        std::string s;
        pdfNumber(s, pageWidth);
        s += ' ';
        pdfNumber(s, pageHeight);
        size = QByteArray::fromStdString(s);
    }
    // The paper size stands here once, and the pages inherit it.
    pdf.object(tree, "<< /Type /Pages /Kids [" + pages.kids() + "] /Count " + QByteArray::number(pages.pageTotal()) + " /MediaBox [0 0 " + size + "] >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(tree) + " 0 R >>");
    pdf.finish(catalog);
}

// Gives an empty string when the texts agree, and throws when pdftotext cannot be run, fails or
// takes longer than two minutes.
QString pdfTextDifference(const QString& first, const QString& second)
{
    auto text = [](const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("pdftotext could not read " + path.toStdString());
        // The time of printing differs from one file to the next, so it is cut out before
        // comparing.
        static const QRegularExpression printedAt(QStringLiteral("Printed \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d [AP]M"));
        return QString::fromUtf8(p.readAllStandardOutput()).replace(printedAt, QStringLiteral("Printed"));
    };
    const QStringList a = text(first).split(QLatin1Char('\n')), b = text(second).split(QLatin1Char('\n'));
    int page = 1;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Past the end of the shorter text value() gives an empty string, so extra lines count as
        // a difference only if they hold something.
        const QString la = a.value(i), lb = b.value(i);
        if (la != lb)
            return QStringLiteral("page %1, line %2: \"%3\" against \"%4\"").arg(page).arg(i + 1).arg(la.trimmed(), lb.trimmed());
        // pdftotext puts a form feed at the end of each page. The line number in the message runs
        // through the whole text and does not start again on a new page.
        page += int(la.count(QLatin1Char('\f')));
    }
    return QString();
}

} // namespace bench
