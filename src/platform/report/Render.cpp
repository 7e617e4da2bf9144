#include "report/Document.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace report {

QFont makeFont(const FontDef& def)
{
    QFont f(def.family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(def.size);
    f.setBold(def.bold);
    f.setItalic(def.italic);
    return f;
}

QStringList Document::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pages.size()) return out;
    for (const DrawItem& i : pages[page].items)
        if (i.kind == DrawItem::Text && !i.text.isEmpty()) out << i.text;
    return out;
}

void paintPage(QPainter& painter, const Document& doc, int index)
{
    if (index < 0 || index >= doc.pages.size()) return;
    QPaintDevice* device = painter.device();
    const double sx = device->logicalDpiX() / 72.0;
    const double sy = device->logicalDpiY() / 72.0;
    QVector<QFont> fonts;
    QVector<QFontMetricsF> metrics;
    fonts.reserve(doc.fonts.size());
    for (const FontDef& f : doc.fonts) {
        fonts << QFont(makeFont(f), device);
        metrics << QFontMetricsF(fonts.back(), device);
    }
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
        if (item.text.isEmpty()) continue;
        if (item.font != current && item.font < fonts.size()) {
            current = item.font;
            painter.setFont(fonts[current]);
        }
        QString text = item.text;
        const QFontMetricsF& fm = metrics[current < 0 ? 0 : current];
        if (fm.horizontalAdvance(text) > r.width()) text = fm.elidedText(text, Qt::ElideRight, r.width());
        painter.drawText(r, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }
    painter.restore();
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, const Document& doc, int from, int to)
{
    from = qMax(0, from);
    to = qMin(int(doc.pages.size()) - 1, to);
    for (int i = from; i <= to; ++i) {
        if (i > from) device.newPage();
        paintPage(painter, doc, i);
    }
}

} // namespace report
