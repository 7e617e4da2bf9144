#pragma once
// The laid-out pages of a report: what to draw where, in points (1/72 inch) from the paper's
// top-left corner, and the group tree with the page each group starts on.
#include "TextPool.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QTextLayout;

namespace report {

struct FontDef {
    QString family;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontDef&) const = default;
};
QFont makeFont(const FontDef& def);

// The measure the layout sizes and fits texts by, in points: the font at 720 dots per inch, the same
// whatever the pages are drawn on. A device draws a font at a whole number of its own pixels, a few
// per cent larger or smaller than asked at a screen's resolution; the pages are drawn by this
// measure all the same: a text it fits in its cell is drawn whole everywhere (narrowed a little
// where the device's font is wider), and one it does not fit is cut at the same place everywhere.
class TextMeasure {
public:
    explicit TextMeasure(const FontDef& def = {});
    double width(const QString& text) const;
    double lineSpacing() const;
    // The size the font is measured at, in points (a size that is no whole number of pixels at 720
    // dots per inch is rounded to one, as any device rounds it).
    double size() const { return m_size; }
    // Whether a text this wide fits a room: widths and rooms pass through single precision and the
    // PDF file's decimals, so a text exactly as wide as its cell is not cut for their rounding.
    static bool fits(double width, double room) { return width <= room + 0.01; }
    // What a cell `room` points wide shows of a text: a null text when the whole text fits, else
    // the text cut short with "…". `estimate` is the text's width as a device shaped it, brought to
    // this measure's size; a text clearly narrower than the room is not measured again.
    QString cut(const QString& text, double estimate, double room) const;
    // Whether a text of that estimated width fits the room without being measured again (cut()
    // then returns a null text at once).
    static bool clearlyFits(double estimate, double room) { return estimate <= room - (0.02 * room + 0.5); }

private:
    QFontMetricsF m_metrics;
    double m_size = 0;
};

struct DrawItem {
    // Bars: the Code 128 bars of `text`, filling `rect`.
    enum Kind : quint8 { Text, Line, Bars };
    Kind kind = Text;
    quint8 font = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QRectF rect;   // a line runs from the top-left to the bottom-right corner
    QString text;
};

// The items of a page, packed: rectangles in single precision and the texts in one buffer of the
// page, some thirty bytes an item besides its text, where a long report has hundreds of thousands.
// Items are read back whole, by value.
class DrawItems {
public:
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    DrawItem at(int i) const;
    DrawItem operator[](int i) const { return at(i); }
    DrawItem first() const { return at(0); }
    void append(const DrawItem& item);
    DrawItems& operator<<(const DrawItem& item)
    {
        append(item);
        return *this;
    }
    void setText(int i, const QString& text) { m_items[size_t(i)].text = m_texts.add(text); }
    void squeeze();

    class const_iterator {
    public:
        using value_type = DrawItem;
        const_iterator(const DrawItems* items, int i) : m_items(items), m_i(i) {}
        DrawItem operator*() const { return m_items->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const DrawItems* m_items;
        int m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Packed {
        float x, y, w, h;
        platform::TextPool::Span text;
        quint16 align;
        DrawItem::Kind kind;
        quint8 font;
    };
    std::vector<Packed> m_items;
    platform::TextPool m_texts;
};

struct Page {
    DrawItems items;
};

struct GroupNode {
    QString label;
    int page = 0;   // 0-based
    QVector<GroupNode> children;
};

struct Document {
    QPageLayout layout;     // paper size and orientation, no margins
    QSizeF pageSize;        // points, as oriented
    QVector<FontDef> fonts;
    QVector<Page> pages;
    QVector<GroupNode> groups;
    QString title;

    // Every text of every page, in drawing order, one line per item (tests, searches).
    QStringList texts(int page) const;
};

// Takes a document's pages one by one while the later ones are still being laid out (the PDF
// writer writes each page as it comes).
class PageSink {
public:
    virtual ~PageSink() = default;
    // The document's paper, fonts and title are known; it has no pages yet.
    virtual void begin(const Document& doc) = 0;
    // The next page, finished: its page count written in, never changed again.
    virtual void page(const Page& page) = 0;
};

// Draws one page on a painter whose device's origin is the paper's top-left corner.
void paintPage(QPainter& painter, const Document& doc, int index);
// Draws pages from..to (0-based, inclusive) on a paged device, one device page each.
void paintPages(QPainter& painter, QPagedPaintDevice& device, const Document& doc, int from, int to);
// A text shaped as one unbroken line at the origin, as the page drawing and the PDF writer place it.
std::unique_ptr<QTextLayout> oneLineLayout(const QString& text, const QFont& font, const QPaintDevice* device, bool cached = false);

} // namespace report
