// The pages as a PDF file through cairo's PDF surface: it writes each line of texts as one run of
// glyphs and embeds subsets of the fonts with their Unicode maps, where Qt's PDF engine writes one
// text operator per glyph. Texts are shaped and placed by Qt, as the preview and the printer place
// them; cairo is given the glyphs of the same font files.
#include "AppError.h"
#include "report/Barcode.h"
#include "report/Document.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/Report.h"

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
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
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

// The font file of a font Qt shapes with, found by its family and style and proven the same file
// by its 'head' table (which carries the file's checksum and dates), so that Qt's glyph numbers
// name the same glyphs in the embedded font. Null when no file is proven.
class FontFiles {
public:
    FontFiles() { m_ok = FT_Init_FreeType(&m_library) == 0; }
    ~FontFiles()
    {
        for (cairo_font_face_t* f : std::as_const(m_faces))
            if (f) cairo_font_face_destroy(f);
        if (m_ok) FT_Done_FreeType(m_library);
    }
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    cairo_font_face_t* face(const QRawFont& raw, bool bold, bool italic)
    {
        const QByteArray head = raw.fontTable("head");
        const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
                            QString::number(bold) + QString::number(italic) + QString::fromLatin1(head.toHex());
        auto it = m_faces.constFind(key);
        if (it != m_faces.constEnd()) return *it;
        cairo_font_face_t* found = m_ok && !head.isEmpty() ? find(raw, head, bold, italic) : nullptr;
        m_faces.insert(key, found);
        return found;
    }

private:
    cairo_font_face_t* find(const QRawFont& raw, const QByteArray& head, bool bold, bool italic)
    {
        FcPattern* pattern = FcPatternCreate();
        const QByteArray family = raw.familyName().toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        cairo_font_face_t* out = nullptr;
        for (int i = 0; set && i < set->nfont && !out; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FT_Face ft = nullptr;
            if (FT_New_Face(m_library, reinterpret_cast<const char*>(file), index, &ft) != 0) continue;
            if (sfntTable(ft, TTAG_head) == head) {
                FcPattern* exact = FcPatternCreate();
                FcPatternAddString(exact, FC_FILE, file);
                FcPatternAddInteger(exact, FC_INDEX, index);
                out = cairo_ft_font_face_create_for_pattern(exact);
                FcPatternDestroy(exact);
                // A family without a bold or italic face is drawn bold or slanted by Qt; so here.
                unsigned synthesize = 0;
                if (bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD)) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
                if (italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC)) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
                if (out && synthesize) cairo_ft_font_face_set_synthesize(out, synthesize);
            }
            FT_Done_Face(ft);
        }
        if (set) FcFontSetDestroy(set);
        return out;
    }

    bool m_ok = false;
    FT_Library m_library = nullptr;
    QHash<QString, cairo_font_face_t*> m_faces;
};

// A report font: Qt's font at the shaping size, its raw font for the glyphs of plain texts and the
// cairo font of the same file.
struct PdfFont {
    QFont font;
    QRawFont raw;
    QFontMetricsF metrics{QFont()};
    cairo_scaled_font_t* scaled = nullptr;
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
        // The font file's map reads this glyph back as this character (a glyph several characters
        // share reads back as the first of them): the glyph then needs no text beside it.
        bool readsBack = false;
    };
    std::vector<Glyph> latinGlyphs = std::vector<Glyph>(0x300);
    QHash<char16_t, Glyph> otherGlyphs;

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
            g.readsBack = firstCharacter(index) == c.unicode();
        }
        return g;
    }

    // The first character the font file's map gives a glyph, as a PDF reader's map of the
    // embedded subset will read it.
    char32_t firstCharacter(quint32 index)
    {
        if (firstCharacters.empty()) {
            FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
            if (!face) return 0;
            firstCharacters.assign(size_t(face->num_glyphs) + 1, 0);
            FT_UInt g = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g))
                if (g < firstCharacters.size() && firstCharacters[g] == 0) firstCharacters[g] = char32_t(c);
            cairo_ft_scaled_font_unlock_face(scaled);
        }
        return index < firstCharacters.size() ? firstCharacters[index] : 0;
    }
    std::vector<char32_t> firstCharacters;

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

cairo_scaled_font_t* scaledFont(cairo_font_face_t* face, double points)
{
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, points, points);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* f = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(f) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(f);
        return nullptr;
    }
    return f;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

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

class PdfPages {
public:
    PdfPages(const Document& doc, FontFiles& files) : m_files(files)
    {
        for (const FontDef& def : doc.fonts) {
            PdfFont f;
            f.font = QFont(makeFont(def), &shapingDevice());
            f.raw = QRawFont::fromFont(f.font);
            f.metrics = QFontMetricsF(f.font, &shapingDevice());
            f.ascent = f.raw.ascent() / kScale;
            f.descent = f.raw.descent() / kScale;
            if (cairo_font_face_t* face = m_files.face(f.raw, def.bold, def.italic)) f.scaled = scaledFont(face, f.raw.pixelSize() / kScale);
            m_fonts.push_back(std::move(f));
        }
    }
    ~PdfPages()
    {
        for (PdfFont& f : m_fonts)
            if (f.scaled) cairo_scaled_font_destroy(f.scaled);
        for (auto* f : std::as_const(m_fallbacks))
            if (f) cairo_scaled_font_destroy(f);
    }
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // Every report font has its file; otherwise Qt's own engine writes the document.
    bool ready() const
    {
        return std::all_of(m_fonts.cbegin(), m_fonts.cend(), [](const PdfFont& f) { return f.scaled != nullptr; });
    }

    void setContext(cairo_t* cr) { m_cr = cr; }

    void page(const Page& page)
    {
        cairo_set_line_width(m_cr, 0.6);
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
        for (const DrawItem& item : page.items) {
            if (item.kind == DrawItem::Line) {
                flush();
                cairo_move_to(m_cr, item.rect.left(), item.rect.top());
                cairo_line_to(m_cr, item.rect.right(), item.rect.bottom());
                cairo_stroke(m_cr);
            } else if (item.kind == DrawItem::Bars) {
                flush();
                bars(item.text, item.rect);
            } else if (!item.text.isEmpty() && item.font < m_fonts.size()) {
                text(item.font, item.text, item.rect, item.align);
            }
        }
        flush();
        cairo_show_page(m_cr);
    }

private:
    void text(int font, const QString& text, const QRectF& r, Qt::Alignment align)
    {
        PdfFont& f = m_fonts[size_t(font)];
        if (!plain(f, text)) {
            shaped(f, text, r, align);
            return;
        }
        double width = m_width;
        QString elided;
        if (width > r.width()) {
            elided = f.metrics.elidedText(text, Qt::ElideRight, r.width() * kScale);
            if (!plain(f, elided)) {
                shaped(f, text, r, align);
                return;
            }
            width = m_width;
        }
        const QString& shown = elided.isNull() ? text : elided;
        // Glyphs that read back as their characters are gathered into the page's run without
        // their text; a text with another glyph is written at once with its characters.
        if (m_font != font || !m_readsBack) flush();
        m_font = font;
        const double x = r.x() + offset(width, r.width(), align);
        const double baseline = r.y() + (r.height() - (f.ascent + f.descent)) / 2 + f.ascent;
        double pen = x;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!m_readsBack) {
                const int before = int(m_utf8.size());
                appendUtf8(m_utf8, shown[i].unicode());
                m_clusters.push_back({int(m_utf8.size()) - before, 1});
            }
            m_glyphs.push_back({m_indexes[size_t(i)], pen, baseline});
            pen += m_advances[size_t(i)] / kScale;
        }
        if (!m_readsBack) flush();
    }

    // Maps a text to the font's glyphs when it needs no shaping, leaving them and its width in
    // points in m_indexes, m_advances and m_width.
    bool plain(PdfFont& f, const QString& text)
    {
        const auto n = size_t(text.size());
        m_indexes.resize(n);
        m_advances.resize(n);
        bool readsBack = true;
        for (size_t i = 0; i < n; ++i) {
            const QChar c = text[qsizetype(i)];
            if (!plainCharacter(c)) return false;
            const PdfFont::Glyph& g = f.glyph(c);
            if (g.index == 0) return false;
            readsBack = readsBack && g.readsBack;
            m_indexes[i] = g.index;
            m_advances[i] = g.advance;
        }
        // Placed as Qt's shaping places them: each pair's adjustment added to its first glyph.
        double width = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n) m_advances[i] += float(f.pairAdjustment(text[qsizetype(i)], text[qsizetype(i) + 1], m_advances[i], m_advances[i + 1]));
            width += m_advances[i];
        }
        m_width = width / kScale;
        m_readsBack = readsBack;
        return true;
    }

    // A text Qt shapes fully: its runs, each in the font that has its characters. A run whose font
    // has no file is drawn as outlines.
    void shaped(const PdfFont& f, const QString& text, const QRectF& r, Qt::Alignment align)
    {
        flush();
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
        bool textGiven = false;
        for (const QGlyphRun& run : runs) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QRawFont raw = run.rawFont();
            cairo_scaled_font_t* scaled = fallback(raw, f);
            if (!scaled) {
                outlines(raw, indexes, positions, x, top);
                continue;
            }
            std::vector<cairo_glyph_t> glyphs;
            glyphs.reserve(size_t(indexes.size()));
            for (qsizetype i = 0; i < indexes.size(); ++i)
                glyphs.push_back({indexes[i], x + positions[i].x() / kScale, top + positions[i].y() / kScale});
            cairo_set_scaled_font(m_cr, scaled);
            if (!textGiven && !glyphs.empty()) {
                // The whole text stands for the first run's glyphs, so a reader finds it once.
                const QByteArray utf8 = shown.toUtf8();
                const cairo_text_cluster_t cluster{int(utf8.size()), int(glyphs.size())};
                cairo_show_text_glyphs(m_cr, utf8.constData(), int(utf8.size()), glyphs.data(), int(glyphs.size()), &cluster, 1,
                                       cairo_text_cluster_flags_t(0));
                textGiven = true;
            } else if (!glyphs.empty()) {
                cairo_show_glyphs(m_cr, glyphs.data(), int(glyphs.size()));
            }
        }
        m_font = -1;
    }

    cairo_scaled_font_t* fallback(const QRawFont& raw, const PdfFont& f)
    {
        if (raw == f.raw) return f.scaled;
        const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') + QString::number(raw.pixelSize());
        auto it = m_fallbacks.constFind(key);
        if (it != m_fallbacks.constEnd()) return *it;
        cairo_font_face_t* face = m_files.face(raw, false, false);
        cairo_scaled_font_t* scaled = face ? scaledFont(face, raw.pixelSize() / kScale) : nullptr;
        m_fallbacks.insert(key, scaled);
        return scaled;
    }

    void outlines(const QRawFont& raw, const QList<quint32>& indexes, const QList<QPointF>& positions, double x, double top)
    {
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPainterPath path = raw.pathForGlyph(indexes[i]);
            const QPointF at(x * kScale + positions[i].x(), top * kScale + positions[i].y());
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element el = path.elementAt(e);
                const double px = (at.x() + el.x) / kScale, py = (at.y() + el.y) / kScale;
                if (el.isMoveTo()) {
                    cairo_move_to(m_cr, px, py);
                } else if (el.isLineTo()) {
                    cairo_line_to(m_cr, px, py);
                } else if (el.isCurveTo()) {
                    const QPainterPath::Element c2 = path.elementAt(e + 1), end = path.elementAt(e + 2);
                    cairo_curve_to(m_cr, px, py, (at.x() + c2.x) / kScale, (at.y() + c2.y) / kScale, (at.x() + end.x) / kScale,
                                   (at.y() + end.y) / kScale);
                    e += 2;
                }
            }
        }
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(m_cr);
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
        const double unit = r.width() / total;
        double x = r.left();
        for (int i = 0; i < modules.size(); ++i) {
            if (i % 2 == 0) cairo_rectangle(m_cr, x, r.top(), modules[i] * unit, r.height());
            x += modules[i] * unit;
        }
        cairo_fill(m_cr);
    }

    // The texts gathered in one font since the last drawing of another kind, as one run.
    void flush()
    {
        if (m_glyphs.empty()) return;
        cairo_set_scaled_font(m_cr, m_fonts[size_t(m_font)].scaled);
        if (m_clusters.empty())
            cairo_show_glyphs(m_cr, m_glyphs.data(), int(m_glyphs.size()));
        else
            cairo_show_text_glyphs(m_cr, m_utf8.constData(), int(m_utf8.size()), m_glyphs.data(), int(m_glyphs.size()), m_clusters.data(),
                                   int(m_clusters.size()), cairo_text_cluster_flags_t(0));
        m_glyphs.clear();
        m_clusters.clear();
        m_utf8.clear();
    }

    cairo_t* m_cr = nullptr;
    FontFiles& m_files;
    std::vector<PdfFont> m_fonts;
    QHash<QString, cairo_scaled_font_t*> m_fallbacks;
    int m_font = -1;
    std::vector<cairo_glyph_t> m_glyphs;
    std::vector<cairo_text_cluster_t> m_clusters;
    QByteArray m_utf8;
    std::vector<quint32> m_indexes;
    std::vector<float> m_advances;
    double m_width = 0;
    bool m_readsBack = false;
};

cairo_status_t writeTo(void* file, const unsigned char* data, unsigned int length)
{
    auto* f = static_cast<QFile*>(file);
    return f->write(reinterpret_cast<const char*>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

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

} // namespace

void writePdf(Report& report, const QString& path)
{
    writePdf(report.document(), path);
}

void writePdf(const Document& doc, const QString& path)
{
    FontFiles files;
    PdfPages pages(doc, files);
    if (!pages.ready()) {
        writeWithQt(doc, path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) notWritten(path);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeTo, &file, doc.pageSize.width(), doc.pageSize.height());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Inventory");
    cairo_t* cr = cairo_create(surface);
    pages.setContext(cr);
    for (const Page& page : doc.pages) pages.page(page);
    if (doc.pages.isEmpty()) cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool failed = cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    file.close();
    if (failed || file.error() != QFileDevice::NoError) notWritten(path);
}

} // namespace report
