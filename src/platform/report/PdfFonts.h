#pragma once
// The fonts of a PDF file: the font files Qt shapes the texts with, found and proven the same file,
// and each embedded as a subset of the glyphs the pages use.
#include "report/PdfBytes.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <algorithm>
#include <memory>
#include <vector>

namespace report::pdf {

class PdfObjects;

// An embedded font file: the glyphs the pages name, each with the character a reader reads it as.
// At the end of the document the file is embedded as a subset of those glyphs, numbered in the
// order of their first use (the file's glyph 0 keeps 0), TrueType and CFF (OpenType without
// TrueType glyphs) alike.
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
    quint16 code(quint32 glyph);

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
    char32_t firstCharacter(quint32 index);

    // The font's objects: object (Type 0), its descendant, descriptor, file and Unicode map.
    void write(PdfObjects& objects);

private:
    // The CFF font program with the outlines of the glyphs used.
    QByteArray cffSubset() const;

    // The font file cut down to the glyphs used, renumbered by their codes.
    QByteArray subset();

    // A glyph's advance in font units; the glyphs after the last long metric share its advance.
    quint16 advance(quint32 glyph) const { return be16(m_hmtx, 4 * std::min(glyph, m_metrics - 1)); }

    // The font's PostScript name behind a tag of six capitals naming the subset.
    QByteArray subsetName() const;

    QByteArray unicodeMap() const;

    FT_Face m_face;
    bool m_bold, m_oblique;
    bool m_cff;                            // CFF outlines (no TrueType glyphs)
    std::vector<quint16> m_codes;          // by glyph of the file; 0: none yet
    std::vector<quint32> m_glyphs{0};      // by code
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

    EmbeddedFont* face(const QRawFont& raw, bool bold, bool italic);

    // The fonts the pages used, in the order of their first use.
    std::vector<EmbeddedFont*> used() const;

private:
    EmbeddedFont* find(const QRawFont& raw, const QByteArray& head, bool bold, bool italic);

    bool m_ok = false;
    FT_Library m_library = nullptr;
    QHash<QString, EmbeddedFont*> m_faces;
    std::vector<std::unique_ptr<EmbeddedFont>> m_fonts;
};

} // namespace report::pdf
