#include "report/Document.h"

#include "report/Barcode.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <memory>
#include <numeric>

namespace report {

QFont makeFont(const FontDef& def)
{
    QFont f(def.family);
    // A bitmap font has no outlines to draw at a printer's size (the page shows a blank where its
    // text stands): an outline font is taken in its stead.
    f.setStyleHint(QFont::SansSerif, QFont::ForceOutline);
    f.setPointSizeF(def.size);
    f.setBold(def.bold);
    f.setItalic(def.italic);
    return f;
}

namespace {

const QImage& measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(28346);   // 720 dots per inch
        i.setDotsPerMeterY(28346);
        return i;
    }();
    return image;
}

} // namespace

TextMeasure::TextMeasure(const FontDef& def)
    : m_metrics(QFont(makeFont(def), &measuringDevice()), &measuringDevice())
{
    m_size = QFontInfo(QFont(makeFont(def), &measuringDevice())).pointSizeF();
}

double TextMeasure::width(const QString& text) const
{
    return m_metrics.horizontalAdvance(text) / 10.0;
}

double TextMeasure::lineSpacing() const
{
    return m_metrics.lineSpacing() / 10.0;
}

QString TextMeasure::cut(const QString& text, double estimate, double room) const
{
    // A device's width, brought to this size, differs from the measure by its rounding of each
    // glyph's advance: far less than this margin. Only a text within it is measured again.
    if (clearlyFits(estimate, room)) return QString();
    const double margin = 0.02 * room + 0.5;
    if (estimate < room + margin && fits(width(text), room)) return QString();
    return m_metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room) * 10.0);
}

QStringList Document::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pages.size()) return out;
    for (const DrawItem& i : pages[page].items)
        if (i.kind == DrawItem::Text && !i.text.isEmpty()) out << i.text;
    return out;
}

namespace {

// The texts of the pages being drawn, each shaped once: its width places it, and drawing it costs
// no second shaping. A report repeats most of its texts (names, units, amounts, captions) from line
// to line and page to page, so the texts met more than once are kept for the whole run; the others
// are dropped once drawn. The placing is that of QPainter::drawText with a single, vertically
// centred line. Whether a text fits its cell is the layout's measure's to say (TextMeasure).
class TextPainter {
public:
    TextPainter(const Document& doc, QPaintDevice* device, int from, int to)
        : m_device(device), m_pixelsPerPoint(device->logicalDpiX() / 72.0)
    {
        for (const FontDef& f : doc.fonts) {
            m_fonts << QFont(makeFont(f), device);
            m_measures << TextMeasure(f);
            m_scales << QFontInfo(m_fonts.back()).pointSizeF() / m_measures.back().size();
        }
        m_cache.resize(m_fonts.size());
        // Which texts come back: those are worth keeping.
        QHash<QString, int> seen;
        for (int p = from; p <= to; ++p)
            for (const DrawItem& item : doc.pages[p].items)
                if (item.kind == DrawItem::Text && !item.text.isEmpty()) ++seen[item.text];
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > 1) m_repeated.insert(it.key());
    }

    int fontCount() const { return int(m_fonts.size()); }
    const QFont& font(int i) const { return m_fonts[i]; }

    // `r` in the device's pixels, `room` its width in points.
    void draw(QPainter& painter, int font, const QString& text, const QRectF& r, double room, Qt::Alignment align)
    {
        std::unique_ptr<QTextLayout> owned;
        const QTextLayout* layout = shaped(font, text, owned);
        QTextLine line = layout->lineAt(0);
        const QString cut = m_measures[font].cut(text, line.horizontalAdvance() / m_pixelsPerPoint / m_scales[font], room);
        if (!cut.isNull()) {
            // Too wide: the cut text is drawn instead (it rarely repeats; it is not kept).
            owned = layoutOf(font, cut);
            layout = owned.get();
            line = layout->lineAt(0);
        }
        const qreal advance = line.horizontalAdvance();
        // The line's unrounded height, as drawText centres it (QTextLine::height() is rounded up).
        const qreal y = r.y() + (r.height() - (line.ascent() + line.descent())) / 2;
        if (advance > r.width()) {
            // The device's font is a little wider than the measure's: the text is narrowed into its cell.
            if (r.width() <= 0) return;
            painter.save();
            painter.translate(r.x(), 0);
            painter.scale(r.width() / advance, 1);
            line.draw(&painter, QPointF(0, y));
            painter.restore();
            return;
        }
        qreal x = r.x();
        if (align & Qt::AlignRight) x += r.width() - advance;
        else if (align & Qt::AlignHCenter) x += (r.width() - advance) / 2;
        line.draw(&painter, QPointF(x, y));
    }

private:
    std::unique_ptr<QTextLayout> layoutOf(int font, const QString& text) const
    {
        return oneLineLayout(text, m_fonts[font], m_device, true);
    }

    const QTextLayout* shaped(int font, const QString& text, std::unique_ptr<QTextLayout>& owned)
    {
        auto& cache = m_cache[font];
        auto it = cache.constFind(text);
        if (it != cache.constEnd()) return it->get();
        if (!m_repeated.contains(text)) {
            owned = layoutOf(font, text);
            return owned.get();
        }
        return cache.insert(text, std::shared_ptr<QTextLayout>(layoutOf(font, text)))->get();
    }

    QPaintDevice* m_device;
    double m_pixelsPerPoint;
    QVector<QFont> m_fonts;
    QVector<TextMeasure> m_measures;
    QVector<double> m_scales;   // each font's size on the device over its measured size
    QSet<QString> m_repeated;
    QVector<QHash<QString, std::shared_ptr<QTextLayout>>> m_cache;
};

// The bars of a Code 128 symbol across the rectangle, each module an equal share of its width.
void paintBars(QPainter& painter, const QString& text, const QRectF& r)
{
    const QVector<int> modules = code128Modules(text);
    const int total = std::accumulate(modules.cbegin(), modules.cend(), 0);
    if (total == 0) return;
    const double unit = r.width() / total;
    double x = r.left();
    for (int i = 0; i < modules.size(); ++i) {
        if (i % 2 == 0) painter.fillRect(QRectF(x, r.top(), modules[i] * unit, r.height()), Qt::black);
        x += modules[i] * unit;
    }
}

void paintWith(QPainter& painter, TextPainter& texts, const Document& doc, int index)
{
    QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / 72.0;
    const double sy = device->logicalDpiY() / 72.0;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(0.6 * sx);
    painter.setPen(pen);
    int current = -1;
    for (const DrawItem& item : doc.pages[index].items) {
        const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
        if (item.kind == DrawItem::Line) {
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
            continue;
        }
        if (item.kind == DrawItem::Bars) {
            paintBars(painter, item.text, r);
            continue;
        }
        if (item.text.isEmpty()) continue;
        if (item.font != current && item.font < texts.fontCount()) {
            current = item.font;
            painter.setFont(texts.font(current));
        }
        texts.draw(painter, current < 0 ? 0 : current, item.text, r, item.rect.width(), item.align);
    }
    painter.restore();
}

} // namespace

void paintPage(QPainter& painter, const Document& doc, int index)
{
    if (index < 0 || index >= doc.pages.size()) return;
    TextPainter texts(doc, painter.device(), index, index);
    paintWith(painter, texts, doc, index);
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, const Document& doc, int from, int to)
{
    from = qMax(0, from);
    to = qMin(int(doc.pages.size()) - 1, to);
    if (from > to) return;
    TextPainter texts(doc, &device, from, to);
    for (int i = from; i <= to; ++i) {
        if (i > from) device.newPage();
        paintWith(painter, texts, doc, i);
    }
}

std::unique_ptr<QTextLayout> oneLineLayout(const QString& text, const QFont& font, const QPaintDevice* device, bool cached)
{
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    layout->setCacheEnabled(cached);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

} // namespace report
