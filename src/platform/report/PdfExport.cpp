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
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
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

// One page's drawing for cairo, made ready on the thread that lays the pages out and drawn on the
// writer's own thread: runs of glyphs, and paths stroked (rules) or filled (bars, outlines).
struct PageDrawing {
    enum Kind : quint8 { Glyphs, Stroke, Fill };
    struct Step {
        Kind kind = Glyphs;
        cairo_scaled_font_t* font = nullptr;
        size_t from = 0, to = 0;              // glyphs, or path data
        size_t utf8From = 0, utf8To = 0;      // the glyphs' text, when given with them
        size_t clustersFrom = 0, clustersTo = 0;
    };
    std::vector<Step> steps;
    std::vector<cairo_glyph_t> glyphs;
    QByteArray utf8;
    std::vector<cairo_text_cluster_t> clusters;
    std::vector<cairo_path_data_t> path;

    // Empty again, keeping the room of the page drawn before.
    void clear()
    {
        steps.clear();
        glyphs.clear();
        utf8.resize(0);
        clusters.clear();
        path.clear();
    }

    void moveTo(QPointF p) { segment(CAIRO_PATH_MOVE_TO, {p}); }
    void lineTo(QPointF p) { segment(CAIRO_PATH_LINE_TO, {p}); }
    void curveTo(QPointF c1, QPointF c2, QPointF end) { segment(CAIRO_PATH_CURVE_TO, {c1, c2, end}); }
    void closePath() { segment(CAIRO_PATH_CLOSE_PATH, {}); }
    // The path data since `from` as one step.
    void endPath(Kind kind, size_t from)
    {
        if (path.size() > from) steps.push_back({kind, nullptr, from, path.size()});
    }

    void draw(cairo_t* cr) const
    {
        cairo_set_line_width(cr, 0.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (const Step& s : steps) {
            if (s.kind == Glyphs) {
                cairo_set_scaled_font(cr, s.font);
                if (s.clustersFrom == s.clustersTo)
                    cairo_show_glyphs(cr, glyphs.data() + s.from, int(s.to - s.from));
                else
                    cairo_show_text_glyphs(cr, utf8.constData() + s.utf8From, int(s.utf8To - s.utf8From), glyphs.data() + s.from,
                                           int(s.to - s.from), clusters.data() + s.clustersFrom, int(s.clustersTo - s.clustersFrom),
                                           cairo_text_cluster_flags_t(0));
                continue;
            }
            cairo_path_t p{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(path.data() + s.from), int(s.to - s.from)};
            cairo_new_path(cr);
            cairo_append_path(cr, &p);
            if (s.kind == Stroke) cairo_stroke(cr);
            else cairo_fill(cr);
        }
        cairo_show_page(cr);
    }

private:
    void segment(cairo_path_data_type_t type, std::initializer_list<QPointF> points)
    {
        cairo_path_data_t header;
        header.header.type = type;
        header.header.length = int(points.size()) + 1;
        path.push_back(header);
        for (const QPointF& p : points) {
            cairo_path_data_t point;
            point.point.x = p.x();
            point.point.y = p.y();
            path.push_back(point);
        }
    }
};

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

    // The page's drawing, its texts shaped and placed.
    void prepare(const Page& page, PageDrawing& out)
    {
        m_out = &out;
        m_font = -1;
        startRun();
        for (const DrawItem& item : page.items) {
            if (item.kind == DrawItem::Line) {
                flush();
                const size_t from = out.path.size();
                out.moveTo(item.rect.topLeft());
                out.lineTo(item.rect.bottomRight());
                out.endPath(PageDrawing::Stroke, from);
            } else if (item.kind == DrawItem::Bars) {
                flush();
                bars(item.text, item.rect);
            } else if (!item.text.isEmpty() && item.font < m_fonts.size()) {
                text(item.font, item.text, item.rect, item.align);
            }
        }
        flush();
        m_out = nullptr;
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
        PageDrawing& out = *m_out;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!m_readsBack) {
                const int before = int(out.utf8.size());
                appendUtf8(out.utf8, shown[i].unicode());
                out.clusters.push_back({int(out.utf8.size()) - before, 1});
            }
            out.glyphs.push_back({m_indexes[size_t(i)], pen, baseline});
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
        PageDrawing& out = *m_out;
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
            if (indexes.isEmpty()) continue;
            PageDrawing::Step step{PageDrawing::Glyphs, scaled, out.glyphs.size()};
            for (qsizetype i = 0; i < indexes.size(); ++i)
                out.glyphs.push_back({indexes[i], x + positions[i].x() / kScale, top + positions[i].y() / kScale});
            step.to = out.glyphs.size();
            if (!textGiven) {
                // The whole text stands for the first run's glyphs, so a reader finds it once.
                step.utf8From = size_t(out.utf8.size());
                out.utf8 += shown.toUtf8();
                step.utf8To = size_t(out.utf8.size());
                step.clustersFrom = out.clusters.size();
                out.clusters.push_back({int(step.utf8To - step.utf8From), int(step.to - step.from)});
                step.clustersTo = out.clusters.size();
                textGiven = true;
            }
            out.steps.push_back(step);
        }
        m_font = -1;
        startRun();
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
        PageDrawing& out = *m_out;
        const size_t from = out.path.size();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPainterPath path = raw.pathForGlyph(indexes[i]);
            const QPointF at(x * kScale + positions[i].x(), top * kScale + positions[i].y());
            auto pointAt = [&](int e) {
                const QPainterPath::Element el = path.elementAt(e);
                return QPointF((at.x() + el.x) / kScale, (at.y() + el.y) / kScale);
            };
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element el = path.elementAt(e);
                if (el.isMoveTo()) {
                    out.moveTo(pointAt(e));
                } else if (el.isLineTo()) {
                    out.lineTo(pointAt(e));
                } else if (el.isCurveTo()) {
                    out.curveTo(pointAt(e), pointAt(e + 1), pointAt(e + 2));
                    e += 2;
                }
            }
        }
        out.endPath(PageDrawing::Fill, from);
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
        PageDrawing& out = *m_out;
        const size_t from = out.path.size();
        const double unit = r.width() / total;
        double x = r.left();
        for (int i = 0; i < modules.size(); ++i) {
            if (i % 2 == 0) {
                const double right = x + modules[i] * unit;
                out.moveTo({x, r.top()});
                out.lineTo({right, r.top()});
                out.lineTo({right, r.bottom()});
                out.lineTo({x, r.bottom()});
                out.closePath();
            }
            x += modules[i] * unit;
        }
        out.endPath(PageDrawing::Fill, from);
    }

    // The texts gathered in one font since the last drawing of another kind, as one run.
    void flush()
    {
        PageDrawing& out = *m_out;
        if (out.glyphs.size() > m_run.from) {
            m_run.font = m_fonts[size_t(m_font)].scaled;
            m_run.to = out.glyphs.size();
            m_run.utf8To = size_t(out.utf8.size());
            m_run.clustersTo = out.clusters.size();
            out.steps.push_back(m_run);
        }
        startRun();
    }
    void startRun()
    {
        const PageDrawing& out = *m_out;
        m_run = {PageDrawing::Glyphs, nullptr, out.glyphs.size(), 0, size_t(out.utf8.size()), 0, out.clusters.size(), 0};
    }

    FontFiles& m_files;
    std::vector<PdfFont> m_fonts;
    QHash<QString, cairo_scaled_font_t*> m_fallbacks;
    PageDrawing* m_out = nullptr;
    int m_font = -1;
    PageDrawing::Step m_run;   // the run being gathered: where it starts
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

// The file the pages go to. cairo draws each page on a thread of its own while the caller lays
// out and shapes the next ones; at most a few pages wait to be drawn, so the memory held is that
// of a few pages. A file left unfinished (the layout failed on the way) is removed.
class PdfFile : public PageSink {
public:
    explicit PdfFile(const QString& path) : m_path(path), m_file(path) {}
    ~PdfFile() override
    {
        if (m_thread.joinable()) stop(true);
        if (!m_surface) return;
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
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
        m_surface = cairo_pdf_surface_create_for_stream(writeTo, &m_file, doc.pageSize.width(), doc.pageSize.height());
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, doc.title.toUtf8().constData());
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "Inventory");
        m_cr = cairo_create(m_surface);
        m_thread = std::thread([this] { drawPages(); });
    }

    void page(const Page& page) override
    {
        if (m_withQt) return;
        std::unique_ptr<PageDrawing> drawing;
        {
            std::lock_guard lock(m_mutex);
            if (!m_drawn.empty()) {
                drawing = std::move(m_drawn.back());
                m_drawn.pop_back();
            }
        }
        if (drawing) drawing->clear();
        else drawing = std::make_unique<PageDrawing>();
        m_pages->prepare(page, *drawing);
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < kAhead; });
        m_queue.push_back(std::move(drawing));
        ++m_count;
        m_ready.notify_one();
    }

    // After the last page: the file complete, or AppError.
    void finish()
    {
        if (m_withQt) return;
        if (!m_surface) notWritten(m_path);   // never begun
        stop(false);
        if (m_count == 0) cairo_show_page(m_cr);   // a document without pages is one blank page
        cairo_destroy(m_cr);
        cairo_surface_finish(m_surface);
        const bool failed = cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(m_surface);
        m_cr = nullptr;
        m_surface = nullptr;
        m_file.close();
        if (failed || m_file.error() != QFileDevice::NoError) notWritten(m_path);
    }

private:
    static constexpr size_t kAhead = 8;

    void drawPages()
    {
        for (;;) {
            std::unique_ptr<PageDrawing> next;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty() || m_done; });
                if (m_queue.empty() || m_abandoned) return;
                next = std::move(m_queue.front());
                m_queue.pop_front();
                m_room.notify_one();
            }
            next->draw(m_cr);
            std::lock_guard lock(m_mutex);
            m_drawn.push_back(std::move(next));
        }
    }

    // Lets the thread draw what is waiting (or drop it) and waits for it to end.
    void stop(bool abandon)
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
            m_abandoned = abandon;
        }
        m_ready.notify_one();
        m_thread.join();
    }

    QString m_path;
    QFile m_file;
    FontFiles m_files;
    std::unique_ptr<PdfPages> m_pages;
    bool m_withQt = false;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<std::unique_ptr<PageDrawing>> m_queue;
    std::vector<std::unique_ptr<PageDrawing>> m_drawn;   // drawn, to be filled again
    int m_count = 0;
    bool m_done = false, m_abandoned = false;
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
