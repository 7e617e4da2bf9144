#pragma once
// The laid-out pages of a report: what to draw where, in points (1/72 inch) from the paper's
// top-left corner, and the group tree with the page each group starts on.
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVector>
#include <memory>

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

struct DrawItem {
    // Bars: the Code 128 bars of `text`, filling `rect`.
    enum Kind : quint8 { Text, Line, Bars };
    Kind kind = Text;
    quint8 font = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QRectF rect;   // a line runs from the top-left to the bottom-right corner
    QString text;
};

struct Page {
    QVector<DrawItem> items;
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

// Draws one page on a painter whose device's origin is the paper's top-left corner.
void paintPage(QPainter& painter, const Document& doc, int index);
// Draws pages from..to (0-based, inclusive) on a paged device, one device page each.
void paintPages(QPainter& painter, QPagedPaintDevice& device, const Document& doc, int from, int to);
// A text shaped as one unbroken line at the origin, as the page drawing and the PDF writer place it.
std::unique_ptr<QTextLayout> oneLineLayout(const QString& text, const QFont& font, const QPaintDevice* device, bool cached = false);

} // namespace report
