/*
 * Embeds fonts in a PDF with just the glyphs in use, renumbered from 0 in order of first use.
 * FontFiles::face() matches a Qt font to a font file on the system and caches the answer; code()
 * then gives a glyph its number and appends to the parallel lists m_glyphs, m_chars and m_widths,
 * which share that number as index. Once the codes are handed out, write() builds the cut-down
 * font program, the widths, the descriptor and the map back to Unicode from these lists. A font
 * takes part in used() after its object number is set to something other than 0.
 */
#include "report/PdfFonts.h"

#include "report/PdfBytes.h"
#include "report/PdfCff.h"
#include "report/PdfObjects.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <algorithm>
#include <vector>

namespace report::pdf {

// Returns the glyph's position in m_glyphs, assigning one on first request, so repeated calls give
// the same code. Glyph 0, a glyph beyond m_codes and a new glyph once the list is full all give 0.
quint16 EmbeddedFont::code(quint32 glyph)
{
    if (glyph == 0 || glyph >= m_codes.size()) return 0;
    quint16& c = m_codes[glyph];
    // A stored 0 means no code yet. The limit keeps the glyph count within the 16 bits that maxp
    // and hhea have for it.
    if (c == 0 && m_glyphs.size() < 0xFFFF) {
        c = quint16(m_glyphs.size());
        m_glyphs.push_back(glyph);
        m_chars.push_back(0);
        // PDF widths are in thousandths of the em: an advance of 1024 at 2048 units per em becomes
        // 500.
        m_widths.push_back(double(std::lround(advance(glyph) * 1000.0 / m_unitsPerEm)));
    }
    return c;
}

// Inverts the face's character map on the first call and answers later calls from the table. A
// glyph that no character maps to, or an index out of range, gives 0.
char32_t EmbeddedFont::firstCharacter(quint32 index)
{
    if (m_firstCharacters.empty()) {
        // The extra entry keeps the table from being empty even for a face without glyphs, so the
        // scan is not repeated.
        m_firstCharacters.assign(size_t(std::max<FT_Long>(m_face->num_glyphs, 0)) + 1, 0);
        FT_UInt g = 0;
        // FreeType walks the characters in ascending order and signals the end with glyph 0, so a
        // glyph shared by several characters keeps the lowest one.
        for (FT_ULong c = FT_Get_First_Char(m_face, &g); g != 0; c = FT_Get_Next_Char(m_face, c, &g))
            if (g < m_firstCharacters.size() && m_firstCharacters[g] == 0) m_firstCharacters[g] = char32_t(c);
    }
    return index < m_firstCharacters.size() ? m_firstCharacters[index] : 0;
}

void EmbeddedFont::write(PdfObjects& objects)
{
    const QByteArray head = sfntTable(m_face, TTAG_head), hhea = sfntTable(m_face, TTAG_hhea);
    // This must come before the name, the widths and the Unicode map: subset() can lengthen the
    // glyph list, and all three are made from it.
    const QByteArray file = m_cff ? cffSubset() : subset();   // adds the parts of composite glyphs
    auto units = [&](qint16 v) { return std::lround(v * 1000.0 / m_unitsPerEm); };
    const QByteArray name = subsetName();
    // The numbers are reserved first because the dictionaries refer to objects that are written
    // after them.
    const int descendant = objects.reserve(), descriptor = objects.reserve(), fontFile = objects.reserve(), unicode = objects.reserve();

    objects.object(object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                               QByteArray::number(descendant) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
    // The identity map from CID to glyph holds because subset() stores the glyphs in code order.
    // It belongs to TrueType descendants and is left out for CFF.
    QByteArray widths = "<< /Type /Font /Subtype /" + QByteArray(m_cff ? "CIDFontType0" : "CIDFontType2") + " /BaseFont /" + name +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                        QByteArray::number(descriptor) + " 0 R " + QByteArray(m_cff ? "" : "/CIDToGIDMap /Identity ") + "/W [";
    // The widths of the codes used, 0 to the last.
    widths += "0 [";
    for (size_t code = 0; code < m_widths.size(); ++code) {
        if (code > 0) widths += ' ';
        appendInt(widths, qint64(m_widths[code]));
    }
    widths += "]] >>";
    objects.object(descendant, widths);
    // Flag 4 marks the font as symbolic and 64 as italic, so a slanted font gets 68.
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

QByteArray EmbeddedFont::cffSubset() const
{
    return report::cffSubset(sfntTable(m_face, FT_MAKE_TAG('C', 'F', 'F', ' ')), m_glyphs);
}

// Builds a TrueType file whose glyph numbers are the codes. It works from copies of the tables but
// extends m_glyphs when a composite needs a part that has no code yet.
QByteArray EmbeddedFont::subset()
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
            // Short loca entries hold half the byte offset, so an entry of 60 means byte 120. The
            // following entry marks the glyph's end.
            from = longOffsets ? be32(loca, 4 * g) : 2u * be16(loca, 2 * g);
            to = longOffsets ? be32(loca, 4 * g + 4) : 2u * be16(loca, 2 * g + 2);
        }
        // A glyph without an outline, such as a space, has equal offsets. It adds no data, and its
        // loca entry equals the next one.
        if (to > from && to <= quint32(glyf.size())) {
            QByteArray data = glyf.mid(from, to - from);
            // A negative contour count marks a composite; its component records begin after the
            // 10-byte glyph header.
            if (data.size() >= 10 && qint16(be16(data, 0)) < 0) {
                for (qsizetype at = 10; at + 4 <= data.size();) {
                    const quint16 flags = be16(data, at);
                    // The part's old glyph number is replaced by its code, which also queues a new
                    // part for this loop.
                    put16(data, at + 2, code(be16(data, at + 2)));
                    // The record length depends on the flags: word or byte arguments, then one
                    // scale, two scales or a 2x2 matrix. With flags 0x29 it is 4 + 4 + 2 = 10
                    // bytes, and 0x20 says another record follows.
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
        // Glyphs from m_metrics on have just a bearing, stored after the full pairs. With 3 pairs,
        // glyph 5 is read at 12 + 4 = 16. The new table writes a full pair for every glyph, so
        // hhea's metric count becomes the glyph count.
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

    // Sums big-endian 32-bit words modulo 2^32. Missing bytes at the end count as zero, which
    // matches the padding written to the file: 01 02 03 adds 0x01020300.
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
    // Finds the largest power of two not above n for the directory's search fields. Nine tables
    // give 8 and 3, so the fields are 128, 3 and 16.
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
        // The directory records the unpadded length, but the next table starts on a multiple of 4,
        // so 10 bytes take up 12. The writing loop below must pad the same way.
        offset += (quint32(t.data.size()) + 3) & ~3u;
    }
    for (const Table& t : tables) {
        out += t.data;
        while (out.size() % 4 != 0) out += '\0';
    }
    // The sum covers the finished file with this field still zero, so it has to be the last
    // change.
    put32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

// Makes the six capitals and plus sign that PDF puts before a subset's name. The hash mixes in the
// object number, so two subsets with equal glyph lists normally still differ.
QByteArray EmbeddedFont::subsetName() const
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
        // Writes the hash in base 26, lowest digit first: 27 would give BBAAAA.
        c = char('A' + hash % 26);
        hash /= 26;
    }
    return tag + '+' + base;
}

// Writes the ToUnicode map that lets a viewer search and copy text. Codes whose character is 0 are
// left out, as are parts added just for a composite.
QByteArray EmbeddedFont::unicodeMap() const
{
    QByteArray out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<quint16> mapped;
    for (size_t i = 1; i < m_chars.size(); ++i)
        if (m_chars[i] != 0) mapped.push_back(quint16(i));
    // A bfchar block may hold at most 100 entries, so 250 codes make blocks of 100, 100 and 50.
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
                // Characters above 0xFFFF are written as a UTF-16 surrogate pair: 0x1F600 becomes
                // D83D DE00.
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

// Returns a font still owned by m_fonts, or null if none can be embedded. The head table is part
// of the key, so fonts that share family and style names but differ in that table stay apart.
EmbeddedFont* FontFiles::face(const QRawFont& raw, bool bold, bool italic)
{
    const QByteArray head = raw.fontTable("head");
    if (head.isEmpty()) return nullptr;
    const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                        QString::number(bold) + QString::number(italic) + QString::fromLatin1(head.toHex());
    auto it = m_faces.constFind(key);
    if (it != m_faces.constEnd()) return *it;
    EmbeddedFont* found = m_ok && !head.isEmpty() ? find(raw, head, bold, italic) : nullptr;
    // A null result is stored too, which saves repeating a failed search.
    m_faces.insert(key, found);
    return found;
}

std::vector<EmbeddedFont*> FontFiles::used() const
{
    std::vector<EmbeddedFont*> out;
    for (const auto& f : m_fonts)
        if (f->object != 0) out.push_back(f.get());
    // Sorting by object number makes the order independent of the order in which the fonts were
    // opened.
    std::sort(out.begin(), out.end(), [](const EmbeddedFont* a, const EmbeddedFont* b) { return a->object < b->object; });
    return out;
}

// Lists the family's files through fontconfig and takes the first usable face whose head table
// equals Qt's byte for byte, since names alone do not identify a file.
EmbeddedFont* FontFiles::find(const QRawFont& raw, const QByteArray& head, bool bold, bool italic)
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
        // The string belongs to the font set, so the set is destroyed after the loop.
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
            // The matching face is handed on open, while rejected ones are closed here. Holding
            // the fonts by unique_ptr keeps returned pointers valid when the vector grows.
            m_fonts.push_back(std::make_unique<EmbeddedFont>(ft, synthesizeBold, synthesizeOblique));
            out = m_fonts.back().get();
        } else {
            FT_Done_Face(ft);
        }
    }
    if (set) FcFontSetDestroy(set);
    return out;
}

} // namespace report::pdf
