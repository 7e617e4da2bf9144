// The pages as a PDF file written here: each text as one run of glyphs of its font file, the fonts
// embedded as TrueType or CFF subsets with their Unicode maps, where Qt's PDF engine writes one
// text operator per glyph. Texts are shaped and placed by Qt, as the preview and the printer place
// them; the file names the glyphs of the same font files.
#include "AppError.h"
#include "report/Barcode.h"
#include "report/Document.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/PdfCff.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace report {

namespace {

// Texts are shaped at 300 dots per inch, as the printer's and Qt's PDF engine shape them, so that a
// text stands and is cut where the printout has it; they are placed in points.
constexpr double kScale = 300.0 / 72.0;

const QImage& shapingDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(11811);
        i.setDotsPerMeterY(11811);
        return i;
    }();
    return image;
}

[[noreturn]] void notWritten(const QString& path)
{
    throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The file %1 could not be written.").arg(path));
}

QByteArray sfntTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    QByteArray data(qsizetype(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length) != 0) return {};
    return data;
}

bool hasSfntTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// Big-endian fields of the font tables.
quint16 be16(const QByteArray& d, qsizetype at)
{
    return at >= 0 && at + 2 <= d.size() ? quint16((uchar(d[at]) << 8) | uchar(d[at + 1])) : 0;
}
quint32 be32(const QByteArray& d, qsizetype at)
{
    return (quint32(be16(d, at)) << 16) | be16(d, at + 2);
}
void put16(QByteArray& d, qsizetype at, quint16 v)
{
    if (at < 0 || at + 2 > d.size()) return;
    d[at] = char(v >> 8);
    d[at + 1] = char(v & 0xFF);
}
void put32(QByteArray& d, qsizetype at, quint32 v)
{
    put16(d, at, quint16(v >> 16));
    put16(d, at + 2, quint16(v & 0xFFFF));
}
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

// A number as the file writes it: at most three decimals, no trailing zeros.
template <class Out> void appendNumber(Out& out, double v)
{
    auto n = qint64(std::llround(v * 1000));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, n / 1000).ptr;
    int frac = int(n % 1000);
    if (frac != 0) {
        *end++ = '.';
        *end++ = char('0' + frac / 100);
        frac %= 100;
        if (frac != 0) {
            *end++ = char('0' + frac / 10);
            if (frac % 10 != 0) *end++ = char('0' + frac % 10);
        }
    }
    out.append(buf, end - buf);
}

// A number as appendNumber writes it.
double rounded(double v)
{
    return double(std::llround(v * 1000)) / 1000;
}

template <class Out> void appendInt(Out& out, qint64 v)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

constexpr char kHex[] = "0123456789ABCDEF";

template <class Out> void appendHex16(Out& out, quint16 v)
{
    const char digits[4] = {kHex[v >> 12], kHex[(v >> 8) & 0xF], kHex[(v >> 4) & 0xF], kHex[v & 0xF]};
    out.append(digits, 4);
}

// A glyph code as the two bytes of a literal string: the string's delimiters and backslash escaped,
// and a carriage return, which a reader would take for a line feed.
template <class Out> void appendCodeBytes(Out& out, quint16 code)
{
    for (const char b : {char(code >> 8), char(code & 0xFF)}) {
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += b;
        } else if (b == '\r') {
            out += "\\r";
        } else {
            out += b;
        }
    }
}

// A text as UTF-16 in hexadecimal, with the byte order mark a PDF text string begins with.
template <class Out> void appendTextString(Out& out, QStringView text)
{
    out += "<FEFF";
    for (QChar c : text) appendHex16(out, c.unicode());
    out += '>';
}

// An embedded font file: the glyphs the pages name, each with the character a reader reads it as.
// At the end of the document the file is embedded as a subset of those glyphs: a TrueType font's
// glyphs numbered in the order of their first use (the file's glyph 0 keeps 0), a CFF font's
// (OpenType without TrueType glyphs) by their numbers in the file.
class EmbeddedFont {
public:
    EmbeddedFont(FT_Face face, bool bold, bool oblique)
        : m_face(face), m_bold(bold), m_oblique(oblique), m_cff(!hasSfntTable(face, TTAG_glyf)), m_hmtx(sfntTable(face, TTAG_hmtx))
    {
        const auto glyphs = size_t(std::clamp<FT_Long>(face->num_glyphs, 0, 0xFFFF));
        m_codes.assign(glyphs, 0);
        m_unitsPerEm = std::max<quint16>(be16(sfntTable(face, TTAG_head), 18), 1);
        m_metrics = std::max<quint16>(be16(sfntTable(face, TTAG_hhea), 34), 1);
        m_widths[0] = double(std::lround(advance(0) * 1000.0 / m_unitsPerEm));
        if (m_cff) {
            m_widths.resize(glyphs, 0);
            m_chars.resize(glyphs, 0);
        }
    }
    ~EmbeddedFont() { FT_Done_Face(m_face); }
    EmbeddedFont(const EmbeddedFont&) = delete;
    EmbeddedFont& operator=(const EmbeddedFont&) = delete;

    // Drawn bold or slanted here: the family has no such face of its own.
    bool bold() const { return m_bold; }
    bool oblique() const { return m_oblique; }

    // The object of the font in the file, 0 before its first use.
    int object = 0;

    // The code of a glyph of the file in this document.
    quint16 code(quint32 glyph)
    {
        if (glyph == 0 || glyph >= m_codes.size()) return 0;
        quint16& c = m_codes[glyph];
        if (m_cff) {
            if (c == 0) {
                c = quint16(glyph);
                m_glyphs.push_back(glyph);
                m_widths[glyph] = double(std::lround(advance(glyph) * 1000.0 / m_unitsPerEm));
            }
            return c;
        }
        if (c == 0 && m_glyphs.size() < 0xFFFF) {
            c = quint16(m_glyphs.size());
            m_glyphs.push_back(glyph);
            m_chars.push_back(0);
            m_widths.push_back(double(std::lround(advance(glyph) * 1000.0 / m_unitsPerEm)));
        }
        return c;
    }

    // A code's width as the file gives it, thousandths of the size.
    double width(quint16 code) const { return m_widths[code]; }

    // The character a code reads as: given by its first use; false when it reads as another.
    bool readsAs(quint16 code, char32_t c)
    {
        char32_t& known = m_chars[code];
        if (known == 0) known = c;
        return known == c;
    }

    // The first character the font file's map gives a glyph, as a reader of a file without its
    // text would read it.
    char32_t firstCharacter(quint32 index)
    {
        if (m_firstCharacters.empty()) {
            m_firstCharacters.assign(size_t(std::max<FT_Long>(m_face->num_glyphs, 0)) + 1, 0);
            FT_UInt g = 0;
            for (FT_ULong c = FT_Get_First_Char(m_face, &g); g != 0; c = FT_Get_Next_Char(m_face, c, &g))
                if (g < m_firstCharacters.size() && m_firstCharacters[g] == 0) m_firstCharacters[g] = char32_t(c);
        }
        return index < m_firstCharacters.size() ? m_firstCharacters[index] : 0;
    }

    // The font's objects: object (Type 0), its descendant, descriptor, file and Unicode map.
    template <class Objects> void write(Objects& objects)
    {
        const QByteArray head = sfntTable(m_face, TTAG_head), hhea = sfntTable(m_face, TTAG_hhea);
        const QByteArray file = m_cff ? cffSubset() : subset();   // adds the parts of composite glyphs
        auto units = [&](qint16 v) { return std::lround(v * 1000.0 / m_unitsPerEm); };
        const QByteArray name = subsetName();
        const int descendant = objects.reserve(), descriptor = objects.reserve(), fontFile = objects.reserve(), unicode = objects.reserve();

        objects.object(object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                                   QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
        QByteArray widths = "<< /Type /Font /Subtype /" + QByteArray(m_cff ? "CIDFontType0" : "CIDFontType2") + " /BaseFont /" + name +
                            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                            QByteArray::number(descriptor) + " 0 R " + QByteArray(m_cff ? "" : "/CIDToGIDMap /Identity ") + "/W [";
        // The widths of the codes used, in runs of consecutive codes.
        std::vector<quint32> codes(m_glyphs.size());
        if (m_cff) {
            codes = m_glyphs;
            std::sort(codes.begin(), codes.end());
        } else {
            std::iota(codes.begin(), codes.end(), 0u);
        }
        for (size_t i = 0; i < codes.size(); ++i) {
            if (i == 0 || codes[i] != codes[i - 1] + 1) {
                if (i > 0) widths += "] ";
                appendInt(widths, qint64(codes[i]));
                widths += " [";
            } else {
                widths += ' ';
            }
            appendInt(widths, qint64(m_widths[codes[i]]));
        }
        widths += "]] >>";
        objects.object(descendant, widths);
        QByteArray d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + QByteArray::number(m_oblique ? 4 | 64 : 4) +
                       " /FontBBox [";
        d += QByteArray::number(units(qint16(be16(head, 36)))) + ' ' + QByteArray::number(units(qint16(be16(head, 38)))) + ' ' +
             QByteArray::number(units(qint16(be16(head, 40)))) + ' ' + QByteArray::number(units(qint16(be16(head, 42))));
        const long ascent = units(qint16(be16(hhea, 4)));
        d += "] /ItalicAngle " + QByteArray(m_oblique ? "-12" : "0") + " /Ascent " + QByteArray::number(ascent) + " /Descent " +
             QByteArray::number(units(qint16(be16(hhea, 6)))) + " /CapHeight " + QByteArray::number(ascent) + " /StemV 80 " +
             QByteArray(m_cff ? "/FontFile3 " : "/FontFile2 ") + QByteArray::number(fontFile) + " 0 R >>";
        objects.object(descriptor, d);
        objects.stream(fontFile, m_cff ? QByteArray("/Subtype /CIDFontType0C") : "/Length1 " + QByteArray::number(file.size()), file);
        objects.stream(unicode, QByteArray(), unicodeMap());
    }

private:
    // The CFF font program with the outlines of the glyphs used.
    QByteArray cffSubset() const
    {
        std::vector<bool> keep(m_codes.size(), false);
        for (const quint32 g : m_glyphs) keep[g] = true;
        return report::cffSubset(sfntTable(m_face, FT_MAKE_TAG('C', 'F', 'F', ' ')), keep);
    }

    // The font file cut down to the glyphs used, renumbered by their codes.
    QByteArray subset()
    {
        QByteArray head = sfntTable(m_face, TTAG_head), hhea = sfntTable(m_face, TTAG_hhea), maxp = sfntTable(m_face, TTAG_maxp);
        const QByteArray loca = sfntTable(m_face, TTAG_loca), glyf = sfntTable(m_face, TTAG_glyf);
        const bool longOffsets = be16(head, 50) != 0;
        const quint32 glyphs = be16(maxp, 4);
        QByteArray newGlyf, newLoca, newHmtx;
        // The list grows while it is read: a composite glyph names the glyphs it is made of.
        for (size_t i = 0; i < m_glyphs.size(); ++i) {
            const quint32 g = m_glyphs[i];
            add32(newLoca, quint32(newGlyf.size()));
            quint32 from = 0, to = 0;
            if (g < glyphs) {
                from = longOffsets ? be32(loca, 4 * g) : 2u * be16(loca, 2 * g);
                to = longOffsets ? be32(loca, 4 * g + 4) : 2u * be16(loca, 2 * g + 2);
            }
            if (to > from && to <= quint32(glyf.size())) {
                QByteArray data = glyf.mid(from, to - from);
                if (data.size() >= 10 && qint16(be16(data, 0)) < 0) {
                    for (qsizetype at = 10; at + 4 <= data.size();) {
                        const quint16 flags = be16(data, at);
                        put16(data, at + 2, code(be16(data, at + 2)));
                        at += 4 + ((flags & 0x1) ? 4 : 2);
                        if (flags & 0x8) at += 2;
                        else if (flags & 0x40) at += 4;
                        else if (flags & 0x80) at += 8;
                        if (!(flags & 0x20)) break;
                    }
                }
                newGlyf += data;
                while (newGlyf.size() % 4 != 0) newGlyf += '\0';
            }
            const quint16 bearing = g < m_metrics ? be16(m_hmtx, 4 * g + 2) : be16(m_hmtx, 4 * m_metrics + 2 * (g - m_metrics));
            add16(newHmtx, advance(g));
            add16(newHmtx, bearing);
        }
        add32(newLoca, quint32(newGlyf.size()));
        const auto count = quint16(m_glyphs.size());
        put32(head, 8, 0);   // checkSumAdjustment, set below
        put16(head, 50, 1);  // long offsets
        put16(hhea, 34, count);
        put16(maxp, 4, count);

        struct Table {
            const char* tag;
            QByteArray data;
        };
        std::vector<Table> tables;   // in the order of their tags
        auto optional = [&](const char* tag, FT_ULong t) {
            QByteArray data = sfntTable(m_face, t);
            if (!data.isEmpty()) tables.push_back({tag, std::move(data)});
        };
        optional("cvt ", TTAG_cvt);
        optional("fpgm", TTAG_fpgm);
        tables.push_back({"glyf", newGlyf});
        tables.push_back({"head", head});
        tables.push_back({"hhea", hhea});
        tables.push_back({"hmtx", newHmtx});
        tables.push_back({"loca", newLoca});
        tables.push_back({"maxp", maxp});
        optional("prep", TTAG_prep);

        auto checksum = [](const QByteArray& data) {
            quint32 sum = 0;
            for (qsizetype at = 0; at < data.size(); at += 4) {
                quint32 word = 0;
                for (int k = 0; k < 4; ++k) word = (word << 8) | (at + k < data.size() ? uchar(data[at + k]) : 0u);
                sum += word;
            }
            return sum;
        };
        const auto n = quint16(tables.size());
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
        quint32 offset = 12 + 16u * n;
        qsizetype headAt = 0;
        for (const Table& t : tables) {
            out.append(t.tag, 4);
            add32(out, checksum(t.data));
            add32(out, offset);
            add32(out, quint32(t.data.size()));
            if (qstrcmp(t.tag, "head") == 0) headAt = offset;
            offset += (quint32(t.data.size()) + 3) & ~3u;
        }
        for (const Table& t : tables) {
            out += t.data;
            while (out.size() % 4 != 0) out += '\0';
        }
        put32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
        return out;
    }

    // A glyph's advance in font units; the glyphs after the last long metric share its advance.
    quint16 advance(quint32 glyph) const { return be16(m_hmtx, 4 * std::min(glyph, m_metrics - 1)); }

    // The font's PostScript name behind a tag of six capitals naming the subset.
    QByteArray subsetName() const
    {
        const QByteArray given = FT_Get_Postscript_Name(m_face) ? QByteArray(FT_Get_Postscript_Name(m_face)) : QByteArray(m_face->family_name);
        QByteArray base;   // only the characters a name is written with as it is
        for (const char c : given)
            if (c > ' ' && c < 0x7F && !QByteArray("()<>[]{}/%#").contains(c)) base += c;
        quint32 hash = 2166136261u;
        for (quint32 g : m_glyphs) hash = (hash ^ g) * 16777619u;
        hash ^= quint32(object);
        QByteArray tag(6, 'A');
        for (char& c : tag) {
            c = char('A' + hash % 26);
            hash /= 26;
        }
        return tag + '+' + base;
    }

    QByteArray unicodeMap() const
    {
        QByteArray out =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<quint16> mapped;
        for (size_t i = 1; i < m_chars.size(); ++i)
            if (m_chars[i] != 0) mapped.push_back(quint16(i));
        for (size_t from = 0; from < mapped.size(); from += 100) {
            const size_t to = std::min(mapped.size(), from + 100);
            appendInt(out, qint64(to - from));
            out += " beginbfchar\n";
            for (size_t i = from; i < to; ++i) {
                out += '<';
                appendHex16(out, mapped[i]);
                out += "> <";
                const char32_t c = m_chars[mapped[i]];
                if (c < 0x10000) {
                    appendHex16(out, quint16(c));
                } else {
                    appendHex16(out, quint16(0xD800 + ((c - 0x10000) >> 10)));
                    appendHex16(out, quint16(0xDC00 + ((c - 0x10000) & 0x3FF)));
                }
                out += ">\n";
            }
            out += "endbfchar\n";
        }
        out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return out;
    }

    FT_Face m_face;
    bool m_bold, m_oblique;
    bool m_cff;                            // CFF outlines: the glyphs keep their numbers
    std::vector<quint16> m_codes;          // by glyph of the file; 0: none yet
    std::vector<quint32> m_glyphs{0};      // by code (CFF: the glyphs used, in the order of first use)
    std::vector<char32_t> m_chars{0};      // by code; 0: none known
    std::vector<double> m_widths{0};       // by code, thousandths of the size
    QByteArray m_hmtx;
    quint32 m_unitsPerEm = 1000, m_metrics = 1;
    std::vector<char32_t> m_firstCharacters;
};

// The font file of a font Qt shapes with, found by its family and style and proven the same file
// by its 'head' table (which carries the file's checksum and dates), so that Qt's glyph numbers
// name the same glyphs in the embedded font. Null when no TrueType or CFF file is proven, and for
// a font that is no file (Qt's stand-in for a script no installed font covers).
class FontFiles {
public:
    FontFiles() { m_ok = FT_Init_FreeType(&m_library) == 0; }
    ~FontFiles()
    {
        m_fonts.clear();
        if (m_ok) FT_Done_FreeType(m_library);
    }
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    EmbeddedFont* face(const QRawFont& raw, bool bold, bool italic)
    {
        const QByteArray head = raw.fontTable("head");
        if (head.isEmpty()) return nullptr;
        const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                            QString::number(bold) + QString::number(italic) + QString::fromLatin1(head.toHex());
        auto it = m_faces.constFind(key);
        if (it != m_faces.constEnd()) return *it;
        EmbeddedFont* found = m_ok && !head.isEmpty() ? find(raw, head, bold, italic) : nullptr;
        m_faces.insert(key, found);
        return found;
    }

    // The fonts the pages used, in the order of their first use.
    std::vector<EmbeddedFont*> used() const
    {
        std::vector<EmbeddedFont*> out;
        for (const auto& f : m_fonts)
            if (f->object != 0) out.push_back(f.get());
        std::sort(out.begin(), out.end(), [](const EmbeddedFont* a, const EmbeddedFont* b) { return a->object < b->object; });
        return out;
    }

private:
    EmbeddedFont* find(const QRawFont& raw, const QByteArray& head, bool bold, bool italic)
    {
        FcPattern* pattern = FcPatternCreate();
        const QByteArray family = raw.familyName().toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        EmbeddedFont* out = nullptr;
        for (int i = 0; set && i < set->nfont && !out; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FT_Face ft = nullptr;
            if (FT_New_Face(m_library, reinterpret_cast<const char*>(file), index, &ft) != 0) continue;
            // Outlines of TrueType glyphs or a CFF program are embedded.
            const bool outlines = (hasSfntTable(ft, TTAG_glyf) && hasSfntTable(ft, TTAG_loca)) || hasSfntTable(ft, FT_MAKE_TAG('C', 'F', 'F', ' '));
            if (FT_IS_SFNT(ft) && outlines && ft->num_glyphs <= 0xFFFF && sfntTable(ft, TTAG_head) == head) {
                // A family without a bold or italic face is drawn bold or slanted by Qt; so here.
                const bool synthesizeBold = bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD);
                const bool synthesizeOblique = italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC);
                m_fonts.push_back(std::make_unique<EmbeddedFont>(ft, synthesizeBold, synthesizeOblique));
                out = m_fonts.back().get();
            } else {
                FT_Done_Face(ft);
            }
        }
        if (set) FcFontSetDestroy(set);
        return out;
    }

    bool m_ok = false;
    FT_Library m_library = nullptr;
    QHash<QString, EmbeddedFont*> m_faces;
    std::vector<std::unique_ptr<EmbeddedFont>> m_fonts;
};

// A report font as Qt shapes it: Qt's font at the shaping size and its raw font for the glyphs of
// plain texts. What it learns of the font is kept for the next documents of the thread.
struct PdfFont {
    QFont font;
    QRawFont raw;
    QFontMetricsF metrics{QFont()};
    double size = 0;                  // points
    double ascent = 0, descent = 0;   // points
    // What Qt's shaping moves the second character of a pair by (kerning, a ligature's width), in
    // shaping units, learnt from the pair shaped alone: Latin-1 pairs in a table, others hashed.
    std::vector<float> latinPairs;
    QHash<quint32, float> otherPairs;
    // Each character's glyph and advance (shaping units), looked up in the font once: a report
    // draws the same few dozen characters hundreds of thousands of times. Glyph 0: not in the font.
    struct Glyph {
        quint32 index = 0;
        float advance = 0;
        bool known = false;
    };
    std::vector<Glyph> latinGlyphs = std::vector<Glyph>(0x300);
    QHash<char16_t, Glyph> otherGlyphs;

    static PdfFont& of(const FontDef& def)
    {
        auto& known = cache();
        if (known.empty() && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine([] { cache().clear(); });   // Qt's fonts are let go before the application's end
        for (const auto& [d, f] : known)
            if (d == def) return *f;
        auto f = std::make_unique<PdfFont>();
        f->font = QFont(makeFont(def), &shapingDevice());
        f->raw = QRawFont::fromFont(f->font);
        f->metrics = QFontMetricsF(f->font, &shapingDevice());
        f->size = f->raw.pixelSize() / kScale;
        f->ascent = f->raw.ascent() / kScale;
        f->descent = f->raw.descent() / kScale;
        known.emplace_back(def, std::move(f));
        return *known.back().second;
    }

    // The fonts of the thread's documents so far.
    static std::vector<std::pair<FontDef, std::unique_ptr<PdfFont>>>& cache()
    {
        thread_local std::vector<std::pair<FontDef, std::unique_ptr<PdfFont>>> known;
        return known;
    }

    const Glyph& glyph(QChar c)
    {
        Glyph& g = c.unicode() < latinGlyphs.size() ? latinGlyphs[c.unicode()] : otherGlyphs[c.unicode()];
        if (g.known) return g;
        g.known = true;
        int count = 1;
        quint32 index = 0;
        QPointF advance;
        if (raw.glyphIndexesForChars(&c, 1, &index, &count) && count == 1 && index != 0 &&
            raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::SeparateAdvances)) {
            g.index = index;
            g.advance = float(advance.x());
        }
        return g;
    }

    double pairAdjustment(QChar a, QChar b, double advanceA, double advanceB)
    {
        const bool latin = a.unicode() < 256 && b.unicode() < 256;
        const quint32 key = latin ? (quint32(a.unicode()) << 8) | b.unicode() : (quint32(a.unicode()) << 16) | b.unicode();
        if (latin) {
            if (latinPairs.empty()) latinPairs.assign(65536, std::numeric_limits<float>::quiet_NaN());
            if (!std::isnan(latinPairs[key])) return latinPairs[key];
        } else {
            auto it = otherPairs.constFind(key);
            if (it != otherPairs.constEnd()) return *it;
        }
        QTextLayout layout(QString(a) + b, font, &shapingDevice());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(0x01000000);
        layout.endLayout();
        const auto adjustment = float(line.horizontalAdvance() - advanceA - advanceB);
        if (latin) latinPairs[key] = adjustment;
        else otherPairs.insert(key, adjustment);
        return adjustment;
    }
};

// A character the report font's own glyph shows with no shaping: one glyph per character, laid
// side by side. Other texts (marks, scripts that join, characters the font lacks) go through Qt's
// full shaping with its fallback fonts.
bool plainCharacter(QChar c)
{
    if (c.unicode() < 0x300) return true;
    if (c.isSurrogate() || c.isMark()) return false;
    switch (c.script()) {
    case QChar::Script_Common: case QChar::Script_Latin: case QChar::Script_Greek: case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

// The numbered objects of the file, each written once; the cross-reference table at the end.
class PdfObjects {
public:
    explicit PdfObjects(QFile& file) : m_file(file) {}

    int reserve()
    {
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }

    void object(int number, const QByteArray& body)
    {
        begin(number);
        m_buffer += body;
        m_buffer += "\nendobj\n";
        write();
    }

    // A stream, compressed; `entries` go into its dictionary beside its length. Page content takes
    // the fastest level: a long listing's file stays a fifth of its plain size for a few percent
    // of the export's time.
    void stream(int number, const QByteArray& entries, const QByteArray& data, int level = 6)
    {
        const QByteArray packed = qCompress(data, level).mid(4);   // a zlib stream behind Qt's four bytes of length
        begin(number);
        m_buffer += "<< /Length ";
        appendInt(m_buffer, packed.size());
        m_buffer += " /Filter /FlateDecode ";
        m_buffer += entries;
        m_buffer += " >>\nstream\n";
        m_buffer += packed;
        m_buffer += "\nendstream\nendobj\n";
        write();
    }

    void header()
    {
        m_buffer += "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
        write();
    }

    void trailer(int root, int info)
    {
        const qint64 xref = m_position;
        m_buffer += "xref\n0 ";
        appendInt(m_buffer, qint64(m_offsets.size()));
        m_buffer += "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            char line[21];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
            m_buffer.append(line, 20);
        }
        m_buffer += "trailer\n<< /Size ";
        appendInt(m_buffer, qint64(m_offsets.size()));
        m_buffer += " /Root " + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n";
        appendInt(m_buffer, xref);
        m_buffer += "\n%%EOF\n";
        write();
    }

private:
    void begin(int number)
    {
        m_offsets[size_t(number)] = m_position;
        appendInt(m_buffer, number);
        m_buffer += " 0 obj\n";
    }
    void write()
    {
        m_file.write(m_buffer);
        m_position += m_buffer.size();
        m_buffer.resize(0);
    }

    QFile& m_file;
    qint64 m_position = 0;
    std::vector<qint64> m_offsets{0};
    QByteArray m_buffer;
};

// The drawing of a page as PDF operators, its texts shaped and placed.
class PdfPages {
public:
    PdfPages(const Document& doc, FontFiles& files) : m_files(files), m_height(doc.pageSize.height())
    {
        for (const FontDef& def : doc.fonts) {
            PdfFont& f = PdfFont::of(def);
            m_fonts.push_back({&f, m_files.face(f.raw, def.bold, def.italic)});
        }
    }
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // Every report font has its file; otherwise Qt's own engine writes the document.
    bool ready() const
    {
        return std::all_of(m_fonts.cbegin(), m_fonts.cend(), [](const Font& f) { return f.file != nullptr; });
    }

    // The page's operators, appended to `out`; a font used for the first time is given its object.
    void prepare(const Page& page, std::string& out, PdfObjects& objects)
    {
        m_out = &out;
        m_objects = &objects;
        m_inText = false;
        m_current = nullptr;
        m_fill = 0;
        m_lineWidth = 0.6;
        out += "0.6 w 2 J\n";
        for (const DrawItem& item : page.items) {
            if (item.kind == DrawItem::Line) {
                path();
                moveTo(item.rect.topLeft());
                lineTo(item.rect.bottomRight());
                out += "S\n";
            } else if (item.kind == DrawItem::Bars) {
                bars(item.text, item.rect);
            } else if (!item.text.isEmpty() && item.font < m_fonts.size()) {
                text(item.font, item.text, item.rect, item.align);
            }
        }
        endText();
        m_out = nullptr;
    }

private:
    void text(int font, const QString& text, const QRectF& r, Qt::Alignment align)
    {
        PdfFont& f = *m_fonts[size_t(font)].shaping;
        EmbeddedFont& file = *m_fonts[size_t(font)].file;
        if (!plain(f, file, text)) {
            shaped(f, file, text, r, align);
            return;
        }
        double width = m_width;
        QString elided;
        if (width > r.width()) {
            elided = f.metrics.elidedText(text, Qt::ElideRight, r.width() * kScale);
            if (!plain(f, file, elided)) {
                shaped(f, file, text, r, align);
                return;
            }
            width = m_width;
        }
        const QString& shown = elided.isNull() ? text : elided;
        const double x = r.x() + offset(width, r.width(), align);
        const double baseline = r.y() + (r.height() - (f.ascent + f.descent)) / 2 + f.ascent;
        // A glyph already read as another character (two characters drawn by one glyph) is read
        // as this one through the text's own reading.
        bool readsBack = true;
        for (qsizetype i = 0; i < shown.size(); ++i) readsBack = file.readsAs(m_codes[size_t(i)], shown[i].unicode()) && readsBack;
        if (!readsBack) beginActualText(shown);
        place(file, f.size, x, baseline);
        glyphs(file, f.size, x, m_codes.data(), m_advances.data(), shown.size());
        if (!readsBack) endActualText();
    }

    // Maps a text to the font's glyphs when it needs no shaping, leaving their codes and their
    // advances and width in points in m_codes, m_advances and m_width.
    bool plain(PdfFont& f, EmbeddedFont& file, const QString& text)
    {
        const auto n = size_t(text.size());
        m_codes.resize(n);
        m_advances.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QChar c = text[qsizetype(i)];
            if (!plainCharacter(c)) return false;
            const PdfFont::Glyph& g = f.glyph(c);
            const quint16 code = file.code(g.index);
            if (code == 0) return false;
            m_codes[i] = code;
            m_advances[i] = g.advance;
        }
        // Placed as Qt's shaping places them: each pair's adjustment added to its first glyph.
        double width = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n) m_advances[i] += float(f.pairAdjustment(text[qsizetype(i)], text[qsizetype(i) + 1], m_advances[i], m_advances[i + 1]));
            width += m_advances[i];
            m_advances[i] /= float(kScale);
        }
        m_width = width / kScale;
        return true;
    }

    // A text Qt shapes fully: its runs, each in the font that has its characters, every glyph
    // where Qt puts it. A run whose font has no file is drawn as outlines. The whole text is what
    // a reader reads for it.
    void shaped(const PdfFont& f, EmbeddedFont& own, const QString& text, const QRectF& r, Qt::Alignment align)
    {
        auto layoutOf = [&](const QString& t) { return oneLineLayout(t, f.font, &shapingDevice()); };
        auto layout = layoutOf(text);
        QString shown = text;
        if (layout->lineAt(0).horizontalAdvance() / kScale > r.width()) {
            shown = f.metrics.elidedText(text, Qt::ElideRight, r.width() * kScale);
            layout = layoutOf(shown);
        }
        const QTextLine line = layout->lineAt(0);
        const double x = r.x() + offset(line.horizontalAdvance() / kScale, r.width(), align);
        const double top = r.y() + (r.height() - (line.ascent() + line.descent()) / kScale) / 2;
        const QList<QGlyphRun> runs = layout->glyphRuns();
        bool spanOpen = false;
        for (const QGlyphRun& run : runs) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QRawFont raw = run.rawFont();
            EmbeddedFont* file = raw == f.raw ? &own : fallback(raw, f.font.bold(), f.font.italic());
            if (!file) {
                outlines(raw, indexes, positions, x, top);
                continue;
            }
            if (indexes.isEmpty()) continue;
            if (!spanOpen) {
                beginActualText(shown);
                spanOpen = true;
            }
            const double size = raw.pixelSize() / kScale;
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const quint16 code = file->code(indexes[i]);
                if (code != 0) file->readsAs(code, file->firstCharacter(indexes[i]));
                const float advance = 0;
                place(*file, size, x + positions[i].x() / kScale, top + positions[i].y() / kScale);
                glyphs(*file, size, 0, &code, &advance, 1);
            }
        }
        if (spanOpen) endActualText();
    }

    // The file of a fallback font, drawn in the weight and slant of its line as Qt draws it (bold
    // where its family has no bold face). Null for Qt's stand-in font of a script no installed font
    // covers: it has neither a file nor a name.
    EmbeddedFont* fallback(const QRawFont& raw, bool bold, bool italic)
    {
        if (!raw.isValid() || raw.fontTable("head").isEmpty()) return nullptr;
        const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') + QString::number(int(bold) * 2 + int(italic));
        auto it = m_fallbacks.constFind(key);
        if (it != m_fallbacks.constEnd()) return *it;
        EmbeddedFont* file = m_files.face(raw, bold, italic);
        m_fallbacks.insert(key, file);
        return file;
    }

    void outlines(const QRawFont& raw, const QList<quint32>& indexes, const QList<QPointF>& positions, double x, double top)
    {
        path();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPainterPath glyph = raw.pathForGlyph(indexes[i]);
            const QPointF at(x * kScale + positions[i].x(), top * kScale + positions[i].y());
            auto pointAt = [&](int e) {
                const QPainterPath::Element el = glyph.elementAt(e);
                return QPointF((at.x() + el.x) / kScale, (at.y() + el.y) / kScale);
            };
            for (int e = 0; e < glyph.elementCount(); ++e) {
                const QPainterPath::Element el = glyph.elementAt(e);
                if (el.isMoveTo()) {
                    moveTo(pointAt(e));
                } else if (el.isLineTo()) {
                    lineTo(pointAt(e));
                } else if (el.isCurveTo()) {
                    point(pointAt(e));
                    point(pointAt(e + 1));
                    point(pointAt(e + 2));
                    *m_out += "c\n";
                    e += 2;
                }
            }
        }
        *m_out += "f\n";
    }

    static double offset(double width, double room, Qt::Alignment align)
    {
        if (align & Qt::AlignRight) return room - width;
        if (align & Qt::AlignHCenter) return (room - width) / 2;
        return 0;
    }

    // The Code 128 bars across the rectangle, each module an equal share of its width.
    void bars(const QString& text, const QRectF& r)
    {
        const QVector<int> modules = code128Modules(text);
        const int total = std::accumulate(modules.cbegin(), modules.cend(), 0);
        if (total == 0) return;
        path();
        const double unit = r.width() / total;
        double x = r.left();
        for (int i = 0; i < modules.size(); ++i) {
            if (i % 2 == 0) {
                const double right = x + modules[i] * unit;
                moveTo({x, r.top()});
                lineTo({right, r.top()});
                lineTo({right, r.bottom()});
                lineTo({x, r.bottom()});
                *m_out += "h\n";
            }
            x += modules[i] * unit;
        }
        *m_out += "f\n";
    }

    // Paths are drawn outside text objects, rules 0.6 points wide.
    void path()
    {
        endText();
        if (m_lineWidth != 0.6) {
            *m_out += "0.6 w\n";
            m_lineWidth = 0.6;
        }
    }
    void point(QPointF p)
    {
        appendNumber(*m_out, p.x());
        *m_out += ' ';
        appendNumber(*m_out, m_height - p.y());
        *m_out += ' ';
    }
    void moveTo(QPointF p)
    {
        point(p);
        *m_out += "m\n";
    }
    void lineTo(QPointF p)
    {
        point(p);
        *m_out += "l\n";
    }

    void beginText()
    {
        if (m_inText) return;
        *m_out += "BT\n";
        m_inText = true;
        m_lineX = m_lineY = 0;
        m_upright = true;
    }
    void endText()
    {
        if (!m_inText) return;
        *m_out += "ET\n";
        m_inText = false;
    }

    // The start of a run of glyphs at x and the baseline, in the font and size.
    void place(EmbeddedFont& file, double size, double x, double baseline)
    {
        beginText();
        std::string& out = *m_out;
        if (m_current != &file || m_size != size) {
            if (file.object == 0) file.object = m_objects->reserve();
            out += "/F";
            appendInt(out, file.object);
            out += ' ';
            appendNumber(out, size);
            out += " Tf\n";
            m_current = &file;
            m_size = size;
        }
        // A synthesised bold face is the outline filled and stroked a twenty-fourth of the size wide.
        const int fill = file.bold() ? 2 : 0;
        if (fill != m_fill || (fill == 2 && m_lineWidth != size / 24)) {
            if (fill == 2) {
                appendNumber(out, size / 24);
                out += " w ";
                m_lineWidth = size / 24;
            }
            appendInt(out, fill);
            out += " Tr\n";
            m_fill = fill;
        }
        const double y = m_height - baseline;
        if (file.oblique() || !m_upright) {
            // A slanted run, or the first upright one after it: the text matrix set outright.
            out += file.oblique() ? "1 0 0.2126 1 " : "1 0 0 1 ";
            appendNumber(out, x);
            out += ' ';
            appendNumber(out, y);
            out += " Tm\n";
            m_upright = !file.oblique();
        } else {
            // Moved from the last start as written, so that the roundings do not add up.
            const double dx = rounded(x - m_lineX), dy = rounded(y - m_lineY);
            appendNumber(out, dx);
            out += ' ';
            appendNumber(out, dy);
            out += " Td\n";
            m_lineX += dx;
            m_lineY += dy;
            return;
        }
        m_lineX = rounded(x);
        m_lineY = rounded(y);
    }

    // The glyphs side by side from x, each glyph's advance (points) as Qt gives it: where the
    // font's own widths have put the reader two thousandths of the size or more away from Qt's
    // place, the difference is written between the glyphs. The codes are written as two bytes each.
    void glyphs(EmbeddedFont& file, double size, double x, const quint16* codes, const float* advances, qsizetype n)
    {
        std::string& out = *m_out;
        out += "[(";
        double reader = m_lineX;   // where a reader puts the next glyph
        double wanted = x;         // where Qt puts it
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0) {
                const double adjust = std::round((reader - wanted) * 1000.0 / size);   // thousandths of the size
                if (std::fabs(adjust) >= 2) {
                    out += ')';
                    appendInt(out, qint64(adjust));
                    out += '(';
                    reader -= adjust * size / 1000;
                }
            }
            appendCodeBytes(out, codes[i]);
            reader += file.width(codes[i]) * size / 1000;
            wanted += advances[i];
        }
        out += ")]TJ\n";
    }

    // The text a reader reads for what is drawn until endActualText (a marked span around whole
    // text objects and paths).
    void beginActualText(QStringView text)
    {
        endText();
        *m_out += "/Span << /ActualText ";
        appendTextString(*m_out, text);
        *m_out += " >> BDC\n";
    }
    void endActualText()
    {
        endText();
        *m_out += "EMC\n";
    }

    struct Font {
        PdfFont* shaping;
        EmbeddedFont* file;
    };
    FontFiles& m_files;
    std::vector<Font> m_fonts;
    QHash<QString, EmbeddedFont*> m_fallbacks;
    double m_height;
    std::string* m_out = nullptr;   // the page's operators
    PdfObjects* m_objects = nullptr;
    bool m_inText = false;
    bool m_upright = true;
    EmbeddedFont* m_current = nullptr;
    double m_size = 0;
    int m_fill = 0;
    double m_lineWidth = 0.6;
    double m_lineX = 0, m_lineY = 0;
    std::vector<quint16> m_codes;
    std::vector<float> m_advances;
    double m_width = 0;
};

// Qt's own engine, for a document whose fonts have no file to embed.
void writeWithQt(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(doc.layout);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Inventory"));
    QPainter painter;
    if (!painter.begin(&writer)) notWritten(path);
    paintPages(painter, writer, doc, 0, int(doc.pages.size()) - 1);
    if (!painter.end() || !QFileInfo(path).isFile()) notWritten(path);
}

// The file the pages go to, each page written as it comes; the fonts, the page tree and the
// cross-reference table after the last. A file left unfinished (the layout failed on the way)
// is removed.
class PdfFile : public PageSink {
public:
    explicit PdfFile(const QString& path) : m_path(path), m_file(path), m_objects(m_file) {}
    ~PdfFile() override
    {
        if (!m_begun || m_finished) return;
        m_file.close();
        m_file.remove();
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // The fonts have no file to embed: the caller writes the pages with Qt's engine.
    bool writesWithQt() const { return m_withQt; }

    void begin(const Document& doc) override
    {
        m_pages = std::make_unique<PdfPages>(doc, m_files);
        if (!m_pages->ready()) {
            m_withQt = true;
            return;
        }
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) notWritten(m_path);
        m_begun = true;
        m_title = doc.title;
        m_size = doc.pageSize;
        m_objects.header();
        m_catalog = m_objects.reserve();
        m_tree = m_objects.reserve();
        m_resources = m_objects.reserve();
    }

    void page(const Page& page) override
    {
        if (m_withQt) return;
        m_content.resize(0);
        m_pages->prepare(page, m_content, m_objects);
        writePage();
    }

    // After the last page: the file complete, or AppError.
    void finish()
    {
        if (m_withQt) return;
        if (!m_begun) notWritten(m_path);   // never begun
        if (m_kids.isEmpty()) {   // a document without pages is one blank page
            m_content.resize(0);
            writePage();
        }
        QByteArray fonts;
        for (EmbeddedFont* f : m_files.used()) {
            f->write(m_objects);
            fonts += "/F" + QByteArray::number(f->object) + ' ' + QByteArray::number(f->object) + " 0 R ";
        }
        m_objects.object(m_resources, "<< /Font << " + fonts + ">> >>");
        QByteArray tree = "<< /Type /Pages /Kids [" + m_kids + "] /Count " + QByteArray::number(m_count) + " /MediaBox [0 0 " +
                          QByteArray::number(m_size.width(), 'g', 10) + ' ' + QByteArray::number(m_size.height(), 'g', 10) + "] >>";
        m_objects.object(m_tree, tree);
        m_objects.object(m_catalog, "<< /Type /Catalog /Pages " + QByteArray::number(m_tree) + " 0 R >>");
        const int info = m_objects.reserve();
        QByteArray infoDict = "<< /Title ";
        appendTextString(infoDict, m_title);
        infoDict += " /Creator (Inventory) /Producer (Inventory) /CreationDate (D:" +
                    QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>";
        m_objects.object(info, infoDict);
        m_objects.trailer(m_catalog, info);
        m_file.close();
        m_finished = true;
        if (m_file.error() != QFileDevice::NoError) {
            m_file.remove();
            notWritten(m_path);
        }
    }

private:
    void writePage()
    {
        const int content = m_objects.reserve();
        m_objects.stream(content, QByteArray(), QByteArray::fromRawData(m_content.data(), qsizetype(m_content.size())), 1);
        const int page = m_objects.reserve();
        m_objects.object(page, "<< /Type /Page /Parent " + QByteArray::number(m_tree) + " 0 R /Resources " + QByteArray::number(m_resources) +
                                   " 0 R /Contents " + QByteArray::number(content) + " 0 R >>");
        if (!m_kids.isEmpty()) m_kids += ' ';
        m_kids += QByteArray::number(page) + " 0 R";
        ++m_count;
        if (m_file.error() != QFileDevice::NoError) notWritten(m_path);
    }

    QString m_path;
    QFile m_file;
    PdfObjects m_objects;
    FontFiles m_files;
    std::unique_ptr<PdfPages> m_pages;
    bool m_withQt = false, m_begun = false, m_finished = false;
    QString m_title;
    QSizeF m_size;
    int m_catalog = 0, m_tree = 0, m_resources = 0, m_count = 0;
    QByteArray m_kids;
    std::string m_content;
};

} // namespace

void writePdf(Report& report, const QString& path)
{
    if (report.hasDocument()) {
        writePdf(report.document(), path);
        return;
    }
    // The pages are written as they are laid out.
    PdfFile file(path);
    const Document& doc = report.document(&file);
    if (file.writesWithQt()) {
        writeWithQt(doc, path);
        return;
    }
    file.finish();
}

void writePdf(const Document& doc, const QString& path)
{
    PdfFile file(path);
    file.begin(doc);
    if (file.writesWithQt()) {
        writeWithQt(doc, path);
        return;
    }
    for (const Page& page : doc.pages) file.page(page);
    file.finish();
}

} // namespace report
