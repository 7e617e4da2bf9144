/*
 * Serves a picture by number, from the desktop's icon theme or drawn with QPainter. picture()
 * checks the number and asks the theme, passing drawn(n) as the fallback; drawn() picks a drawing
 * and gives it to paint(), which runs it once for each icon size. The shape helpers leave their
 * pen and brush set on the painter, so the order of calls within a drawing decides both what
 * covers what and which colours the next shape gets.
 */
#include "mainwindow/ImageList2.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace ImageList2 {

namespace {

const QColor kNavy(28, 62, 110);
const QColor kPaper(250, 250, 246);
const QColor kGreen(46, 125, 50);
const QColor kRed(183, 28, 28);
const QColor kAmber(230, 145, 20);
const QColor kBox(196, 150, 92);

// Drawings use a canvas of 32 by 32 units, and the scale maps it to each pixel size. The point
// (16, 13) lands at (8, 6.5) for size 16 and at (24, 19.5) for size 48; pen widths scale along
// with it.
QIcon paint(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        // A new pixmap's contents are undefined, so it has to be cleared before the first stroke.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // Painting ends before the icon takes the pixmap, so no painter is still active on it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

void sheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kNavy, 1.4));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void lines(QPainter& p, double x1, double x2, double y, int n, double step)
{
    p.setPen(QPen(QColor(120, 130, 150), 1.2));
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(x1, y + i * step), QPointF(x2, y + i * step));
}

void box(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kBox.darker(160), 1.4));
    p.setBrush(kBox);
    p.drawRect(r);
    p.drawLine(QPointF(r.left(), r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// The line l starts at the tip and runs back to the tail. setLength() and setAngle() keep a line's
// start fixed, so both barbs begin at the tip. An arrow pointing straight down has l at 90 degrees
// and its barbs at 125 and 55.
void arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& color)
{
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QLineF l(to, from);
    QLineF a = l;
    a.setLength(6);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(6);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

} // namespace

QIcon drawn(int n)
{
    switch (n) {
    case PurchaseRecording:   // a delivery coming into the store
        return paint([](QPainter& p) {
            box(p, QRectF(5, 15, 22, 13));
            arrow(p, QPointF(16, 2), QPointF(16, 13), kGreen);
        });
    case Withdrawal:          // stock going out to a ward
        return paint([](QPainter& p) {
            box(p, QRectF(3, 12, 16, 14));
            arrow(p, QPointF(15, 9), QPointF(29, 9), kAmber);
        });
    case ReturnToSupplier:    // a delivery going back
        return paint([](QPainter& p) {
            box(p, QRectF(13, 12, 16, 14));
            arrow(p, QPointF(17, 8), QPointF(3, 8), kRed);
        });
    case StockCard:           // a ledger card with its columns
        return paint([](QPainter& p) {
            sheet(p, QRectF(4, 4, 24, 24));
            p.setPen(QPen(kNavy, 1.2));
            p.drawLine(QPointF(4, 10), QPointF(28, 10));
            p.drawLine(QPointF(13, 10), QPointF(13, 28));
            p.drawLine(QPointF(20, 10), QPointF(20, 28));
            lines(p, 5, 27, 15, 3, 5);
        });
    case PhysicalCount:       // a counted sheet with a tick
        return paint([](QPainter& p) {
            sheet(p, QRectF(5, 3, 19, 25));
            lines(p, 8, 21, 9, 4, 4);
            p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(17, 23), QPointF(21, 27), QPointF(29, 17)}));
        });
    case PurchaseOrder:       // an order form with a pen
        return paint([](QPainter& p) {
            sheet(p, QRectF(4, 3, 20, 26));
            lines(p, 7, 21, 9, 4, 4);
            p.setPen(QPen(kNavy, 1));
            p.setBrush(QColor(52, 101, 164));
            QPainterPath pen;
            pen.moveTo(29, 10);
            pen.lineTo(31, 12);
            pen.lineTo(20, 26);
            pen.lineTo(17, 27);
            pen.lineTo(18, 24);
            pen.closeSubpath();
            p.drawPath(pen);
        });
    case Requisition:         // a request sheet with a plus
        return paint([](QPainter& p) {
            sheet(p, QRectF(4, 3, 20, 26));
            lines(p, 7, 21, 9, 3, 4);
            // The outline is switched off because lines() left its grey pen set. The two white
            // bars cross at (23, 23), the centre of the circle.
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(23, 23), 7, 7);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(22, 19, 2, 8));
            p.drawRect(QRectF(19, 22, 8, 2));
        });
    default:
        return QIcon();
    }
}

QIcon picture(int n)
{
    // Names of the freedesktop icon naming scheme, which the common desktop themes carry.
    static const char* const themeNames[kCount + 1] = {
        nullptr, "go-down", "go-next", "go-previous", "x-office-spreadsheet", "accessories-calculator", "document-edit", "document-new",
    };
    // The check must come before the array is read. Slot 0 is a null filler that lets n serve as
    // the index directly.
    if (n < 1 || n > kCount) return QIcon();
    return QIcon::fromTheme(QLatin1String(themeNames[n]), drawn(n));
}

} // namespace ImageList2
