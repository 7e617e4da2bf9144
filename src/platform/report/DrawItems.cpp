/*
 * Packs drawing items into a page's compact store and rebuilds them by value: rectangles are
 * narrowed to floats, alignments to 16 bits, and the texts go into the page's pool.
 */
#include "report/Document.h"

namespace report {

DrawItem DrawItems::at(int i) const
{
    const Packed& p = m_items[size_t(i)];
    return DrawItem{p.kind, p.font, Qt::Alignment(p.align), QRectF(p.x, p.y, p.w, p.h), m_texts.text(p.text)};
}

void DrawItems::append(const DrawItem& item)
{
    const QRectF& r = item.rect;
    m_items.push_back(Packed{float(r.x()), float(r.y()), float(r.width()), float(r.height()), m_texts.add(item.text), quint16(item.align),
                             item.kind, item.font});
}

void DrawItems::squeeze()
{
    m_items.shrink_to_fit();
    m_texts.squeeze();
}

} // namespace report
