// The pages as a PDF file written here: each text as one run of glyphs of its font file, the fonts
// embedded as TrueType or CFF subsets with their Unicode maps, where Qt's PDF engine writes one
// text operator per glyph. Texts are shaped and placed by Qt, as the preview and the printer place
// them; the file names the glyphs of the same font files (PdfFonts: the font files and their
// subsets; PdfObjects: the file's numbered objects; PdfBytes: numbers and texts as written).
#include "AppError.h"
#include "report/Barcode.h"
#include "report/Document.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/PdfBytes.h"
#include "report/PdfFonts.h"
#include "report/PdfObjects.h"
#include "report/Report.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>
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

using namespace pdf;

// Texts are shaped at 300 dots per inch, as the printer's and Qt's PDF engine shape them, so that a
// text stands where the printout has it; they are placed in points. Whether a text fits its cell,
// and where it is cut, is the layout's measure's to say (TextMeasure), as on every device.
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

// A report font as Qt shapes it: Qt's font at the shaping size and its raw font for the glyphs of
// plain texts. What it learns of the font is kept for the next documents of the thread.
struct PdfFont {
    QFont font;
    QRawFont raw;
    TextMeasure measure;              // whether a text fits its cell, and where it is cut
    double size = 0;                  // points
    double scale = 1;                 // the size over the measured size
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
    double tabStops = 0;   // the distance between tab stops, shaping units; 0 until first asked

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
        f->measure = TextMeasure(def);
        f->size = f->raw.pixelSize() / kScale;
        f->scale = f->size / f->measure.size();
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

    // Where a tab at `x` (shaping units from the start of the text) moves the text on to: the next
    // of the tab stops Qt's shaping sets.
    double nextTabStop(double x)
    {
        if (tabStops <= 0) {
            const auto layout = oneLineLayout(QStringLiteral("\tX"), font, &shapingDevice());
            const QList<QGlyphRun> runs = layout->glyphRuns();
            for (const QGlyphRun& run : runs)
                for (const QPointF& p : run.positions()) tabStops = std::max(tabStops, p.x());
            if (tabStops <= 0) tabStops = 60 * kScale;
        }
        return (std::floor(x / tabStops) + 1) * tabStops;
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

// The code of a character that draws no glyph (a font's codes end below it).
constexpr quint16 kNoGlyph = 0xFFFF;

// A tab or a soft hyphen: no glyph is drawn for it on the printer.
bool drawsNothing(QChar c)
{
    return c == QLatin1Char('\t') || c.unicode() == 0xAD;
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
        m_stretch = 100;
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
        const QString cut = cutOf(font, text, width / f.scale, r.width());
        if (!cut.isNull()) {
            if (!plain(f, file, cut)) {
                shaped(f, file, text, r, align);
                return;
            }
            width = m_width;
        }
        const QString& shown = cut.isNull() ? text : cut;
        const double stretch = narrowing(width, r.width());
        const double x = r.x() + offset(width * stretch, r.width(), align);
        const double baseline = r.y() + (r.height() - (f.ascent + f.descent)) / 2 + f.ascent;
        // A glyph already read as another character (two characters drawn by one glyph) is read
        // as this one through the text's own reading.
        bool readsBack = true;
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (m_codes[size_t(i)] != kNoGlyph) readsBack = file.readsAs(m_codes[size_t(i)], shown[i].unicode()) && readsBack;
        if (!readsBack) beginActualText(shown);
        place(file, f.size, x, baseline, stretch);
        glyphs(file, f.size, x, m_codes.data(), m_advances.data(), shown.size(), stretch);
        if (!readsBack) endActualText();
    }

    // What a cell shows of a text (TextMeasure::cut). A text near or over its cell's width is
    // measured again, and one too wide is cut by Qt's elision, which shapes it whole: a long report
    // cuts the same few long names in the same column again and again, so those are kept for the
    // document (a bounded number of them).
    QString cutOf(int font, const QString& text, double estimate, double room)
    {
        if (TextMeasure::clearlyFits(estimate, room)) return QString();
        const CutKey key{text, room, font};
        auto it = m_cuts.constFind(key);
        if (it != m_cuts.constEnd()) return *it;
        const QString cut = m_fonts[size_t(font)].shaping->measure.cut(text, estimate, room);
        if (m_cuts.size() >= kKeptCuts) m_cuts.clear();
        m_cuts.insert(key, cut);
        return cut;
    }

    // Maps a text to the font's glyphs when it needs no shaping, leaving their codes and their
    // advances and width in points in m_codes, m_advances and m_width. A tab and a soft hyphen
    // draw nothing (kNoGlyph), as on the printer: a tab moves on to the next tab stop, a soft hyphen
    // inside a line takes no room.
    bool plain(PdfFont& f, EmbeddedFont& file, const QString& text)
    {
        const auto n = size_t(text.size());
        m_codes.resize(n);
        m_advances.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QChar c = text[qsizetype(i)];
            if (drawsNothing(c)) {
                m_codes[i] = kNoGlyph;
                m_advances[i] = 0;
                continue;
            }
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
            if (text[qsizetype(i)] == QLatin1Char('\t')) m_advances[i] = float(f.nextTabStop(width) - width);
            else if (i + 1 < n && m_codes[i] != kNoGlyph && m_codes[i + 1] != kNoGlyph)
                m_advances[i] += float(f.pairAdjustment(text[qsizetype(i)], text[qsizetype(i) + 1], m_advances[i], m_advances[i + 1]));
            width += m_advances[i];
            m_advances[i] /= float(kScale);
        }
        m_width = width / kScale;
        return true;
    }

    // A text Qt shapes fully: its runs, each in the font that has its characters, every glyph
    // where Qt puts it. A run whose font has no file is drawn as outlines. The whole text is what
    // a reader reads for it, also where every run is outlines: then an invisible glyph of the
    // report font carries the reading (a reader takes a span's text only with a glyph in it).
    void shaped(PdfFont& f, EmbeddedFont& own, const QString& text, const QRectF& r, Qt::Alignment align)
    {
        auto layoutOf = [&](const QString& t) { return oneLineLayout(t, f.font, &shapingDevice()); };
        auto layout = layoutOf(text);
        QString shown = f.measure.cut(text, layout->lineAt(0).horizontalAdvance() / kScale / f.scale, r.width());
        if (shown.isNull()) shown = text;
        else layout = layoutOf(shown);
        const QTextLine line = layout->lineAt(0);
        const double width = line.horizontalAdvance() / kScale;
        const double stretch = narrowing(width, r.width());
        const double x = r.x() + offset(width * stretch, r.width(), align);
        const double top = r.y() + (r.height() - (line.ascent() + line.descent()) / kScale) / 2;
        const QList<QGlyphRun> runs = layout->glyphRuns();
        beginActualText(shown);
        bool drawnAsText = false;
        for (const QGlyphRun& run : runs) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QRawFont raw = run.rawFont();
            EmbeddedFont* file = raw == f.raw ? &own : fallback(raw, f.font.bold(), f.font.italic());
            if (!file) {
                outlines(raw, indexes, positions, x, top, stretch);
                continue;
            }
            if (indexes.isEmpty()) continue;
            drawnAsText = true;
            const double size = raw.pixelSize() / kScale;
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const quint16 code = file->code(indexes[i]);
                if (code != 0) file->readsAs(code, file->firstCharacter(indexes[i]));
                const float advance = 0;
                place(*file, size, x + positions[i].x() * stretch / kScale, top + positions[i].y() / kScale, stretch);
                glyphs(*file, size, 0, &code, &advance, 1, stretch);
            }
        }
        if (!drawnAsText) {
            const quint16 code = own.code(f.glyph(QLatin1Char(' ')).index);
            if (code != 0) {
                const float advance = 0;
                place(own, f.size, x, top + line.ascent() / kScale, stretch);
                invisible();
                glyphs(own, f.size, x, &code, &advance, 1, stretch);
            }
        }
        endActualText();
    }

    // The glyphs that follow in this text object are not drawn (their reading is kept).
    void invisible()
    {
        *m_out += "3 Tr\n";
        m_fill = 3;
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

    void outlines(const QRawFont& raw, const QList<quint32>& indexes, const QList<QPointF>& positions, double x, double top, double stretch)
    {
        path();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPainterPath glyph = raw.pathForGlyph(indexes[i]);
            const QPointF at(x * kScale + positions[i].x() * stretch, top * kScale + positions[i].y());
            auto pointAt = [&](int e) {
                const QPainterPath::Element el = glyph.elementAt(e);
                return QPointF((at.x() + el.x * stretch) / kScale, (at.y() + el.y) / kScale);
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

    // A text the measure fits in its cell that the font at the printer's size draws a little wider
    // is narrowed into the cell: the horizontal scale it is drawn at.
    static double narrowing(double width, double room)
    {
        return width > room && room > 0 ? room / width : 1.0;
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

    // The start of a run of glyphs at x and the baseline, in the font and size, narrowed to the
    // horizontal scale `stretch`.
    void place(EmbeddedFont& file, double size, double x, double baseline, double stretch)
    {
        beginText();
        std::string& out = *m_out;
        if (const double percent = rounded(stretch * 100); percent != m_stretch) {
            appendNumber(out, percent);
            out += " Tz\n";
            m_stretch = percent;
        }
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

    // The glyphs side by side from x, each glyph's advance (points) as Qt gives it, narrowed to
    // the horizontal scale `stretch` as place() set it: where the font's own widths have put the
    // reader two thousandths of the size or more away from Qt's place, the difference is written
    // between the glyphs. The codes are written as two bytes each.
    void glyphs(EmbeddedFont& file, double size, double x, const quint16* codes, const float* advances, qsizetype n, double stretch)
    {
        std::string& out = *m_out;
        out += "[(";
        const double unit = m_stretch == 100 ? size : size * m_stretch / 100;   // a reader's advance for a glyph width of 1,000
        double reader = m_lineX;   // where a reader puts the next glyph
        double wanted = x;         // where Qt puts it
        for (qsizetype i = 0; i < n; ++i) {
            if (codes[i] == kNoGlyph) {   // a tab or a soft hyphen: only its room
                wanted += advances[i] * stretch;
                continue;
            }
            if (i > 0) {
                const double adjust = std::round((reader - wanted) * 1000.0 / unit);   // thousandths of the size
                if (std::fabs(adjust) >= 2) {
                    out += ')';
                    appendInt(out, qint64(adjust));
                    out += '(';
                    reader -= adjust * unit / 1000;
                }
            }
            appendCodeBytes(out, codes[i]);
            reader += file.width(codes[i]) * unit / 1000;
            wanted += advances[i] * stretch;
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
    struct CutKey {
        QString text;
        double room;
        int font;
        bool operator==(const CutKey&) const = default;
        friend size_t qHash(const CutKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.room, k.font); }
    };
    static constexpr qsizetype kKeptCuts = 4096;
    QHash<CutKey, QString> m_cuts;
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
    double m_stretch = 100;   // the horizontal scale in effect, per cent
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
// cross-reference table after the last. A file left unfinished (a page could not be written)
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
    // The pages are written as the layout hands them over.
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
