/*
 * Takes the theme's icon when there is one, and otherwise draws one pixmap per size into a single
 * icon.
 */
#include "mainwindow/SearchIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

QIcon searchIcon(const QWidget* owner)
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("edit-find"));
    if (!themed.isNull()) return themed;
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal pen = size / 8.0;
        p.setPen(QPen(owner->palette().color(QPalette::ButtonText), pen, Qt::SolidLine, Qt::RoundCap));
        const qreal lens = size * 0.55;
        p.drawEllipse(QRectF(pen, pen, lens, lens));
        // The handle starts where the circle crosses the diagonal, about 0.85 of its width: at
        // size 16, from 9.48 to 14.
        p.drawLine(QPointF(pen + lens * 0.85, pen + lens * 0.85), QPointF(size - pen, size - pen));
        icon.addPixmap(pixmap);
    }
    return icon;
}
