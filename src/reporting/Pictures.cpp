/*
 * Draws the program's icons, larger pictures and animation clips with QPainter, so no image or
 * video files are loaded. The picture functions return a finished pixmap and take their measures
 * from its size; an empty size is replaced by a default. The welcome and background pictures
 * contain the logo, drawn afresh at the size they need. AnimationControl keeps a clip name and a
 * frame counter: its timer raises the counter and asks for a repaint, and paintEvent works out the
 * whole picture from these two values.
 */
#include "reporting/Pictures.h"

#include "AppError.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <cmath>
#include <functional>

namespace pictures {

namespace {

const QColor kNavy(28, 62, 110);
const QColor kTeal(0, 128, 128);
const QColor kRed(196, 40, 48);

// Gives the drawing function a transparent 32 by 32 canvas with smoothing on; the coordinates in
// the icon functions below refer to that square.
QIcon icon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pm);
}

void drawCross(QPainter& p, const QPointF& c, double size, const QColor& color)
{
    // The bars are a third as thick as they are long: size 30 gives bars of 10 by 30 and 30 by 10,
    // centred on c.
    const double a = size / 3.0;
    QPainterPath path;
    path.addRect(QRectF(c.x() - a / 2, c.y() - size / 2, a, size));
    path.addRect(QRectF(c.x() - size / 2, c.y() - a / 2, size, a));
    // The bars overlap in the middle, and the path's default odd-even fill would leave a hole
    // there. simplified() merges them into one outline first.
    p.fillPath(path.simplified(), color);
}

} // namespace

QIcon printerIcon()
{
    return icon([](QPainter& p) {
        p.setPen(QPen(kNavy, 1.5));
        p.setBrush(Qt::white);
        // Order matters: the body drawn next covers the lower edge of this sheet, and the printed
        // page is then laid over the body.
        p.drawRect(QRectF(9, 3, 14, 9));
        p.setBrush(QColor(200, 208, 220));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.drawLine(QPointF(12, 23), QPointF(20, 23));
        p.drawLine(QPointF(12, 26), QPointF(20, 26));
    });
}

QIcon workbookIcon()
{
    return icon([](QPainter& p) {
        p.setPen(QPen(QColor(20, 110, 60), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 24, 24));
        // The grid lines fall at 10, 16 and 22, which splits the 24-unit square into four rows and
        // four columns.
        for (int i = 1; i < 4; ++i) {
            p.drawLine(QPointF(4, 4 + i * 6), QPointF(28, 4 + i * 6));
            p.drawLine(QPointF(4 + i * 6, 4), QPointF(4 + i * 6, 28));
        }
        // Painted after the grid, so the heading row from 4 to 10 hides the column lines. The 4.8
        // start lies just inside the frame, whose 1.5 pen reaches to 4.75.
        p.fillRect(QRectF(4.8, 4.8, 22.4, 5.2), QColor(20, 110, 60));
    });
}

QIcon documentIcon()
{
    return icon([](QPainter& p) {
        p.setPen(QPen(kNavy, 1.5));
        p.setBrush(Qt::white);
        QPolygonF page;
        page << QPointF(7, 3) << QPointF(20, 3) << QPointF(26, 9) << QPointF(26, 29) << QPointF(7, 29);
        p.drawPolygon(page);
        // These two lines draw the folded corner where the outline is cut from (20, 3) to (26, 9).
        p.drawLine(QPointF(20, 3), QPointF(20, 9));
        p.drawLine(QPointF(20, 9), QPointF(26, 9));
        p.setPen(QPen(kRed, 1.5));
        // The text lines lie at 13, 17, 21 and 25 and end in turn at 23 and 19, for a ragged right
        // edge.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(10, 13 + i * 4), QPointF(i % 2 ? 19 : 23, 13 + i * 4));
    });
}

QPixmap banner(const QSize& size)
{
    // QSize counts as empty as soon as one side is zero or less, so a width without a height also
    // gets the default.
    QPixmap pm(size.isEmpty() ? QSize(800, 90) : size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, pm.width(), 0);
    g.setColorAt(0, kNavy);
    g.setColorAt(0.6, kTeal);
    g.setColorAt(1, QColor(220, 236, 240));
    p.fillRect(pm.rect(), g);
    // Cross and title scale with the height alone. At 90 the cross is 49.5 wide around x = 54, the
    // letters are 34 pixels high and the title starts at 108, clear of the cross.
    const double h = pm.height();
    drawCross(p, QPointF(h * 0.6, h / 2), h * 0.55, Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(h * 0.38));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(h * 1.2, 0, pm.width() - h * 1.2, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Materials Management"));
    return pm;
}

QPixmap logo(const QSize& size)
{
    QPixmap pm(size.isEmpty() ? QSize(220, 220) : size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale and the drawing is centred, so an oblong size leaves
    // transparent margins instead of stretching the logo.
    const double s = std::min(pm.width(), pm.height());
    const QPointF c(pm.width() / 2.0, pm.height() / 2.0);
    QRadialGradient g(c, s / 2);
    g.setColorAt(0, QColor(240, 248, 250));
    g.setColorAt(1, QColor(190, 215, 225));
    p.setPen(QPen(kNavy, s / 40));
    p.setBrush(g);
    // The radius is reduced by the pen width so that the ring is not clipped: at 220 it is 104.5
    // with a 5.5 pen, reaching 107.25 of the 110 available.
    p.drawEllipse(c, s / 2 - s / 40, s / 2 - s / 40);
    // Stacked boxes: the store room.
    const double b = s / 5.5;
    p.setPen(QPen(kNavy, s / 80));
    p.setBrush(QColor(214, 170, 110));
    // At size 220 a box is 40 wide. The lower two stand 4 apart, from -42 to -2 and from 2 to 42
    // around the centre, and the upper one ends at 0.15 b, exactly where they begin.
    p.drawRect(QRectF(c.x() - b * 1.05, c.y() + b * 0.15, b, b));
    p.drawRect(QRectF(c.x() + 0.05 * b, c.y() + b * 0.15, b, b));
    p.drawRect(QRectF(c.x() - b / 2, c.y() - b * 0.85, b, b));
    drawCross(p, QPointF(c.x(), c.y() - b * 1.55), b * 0.8, kRed);
    return pm;
}

QPixmap welcome(const QSize& size)
{
    QPixmap pm(size.isEmpty() ? QSize(480, 300) : size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(235, 244, 248));
    g.setColorAt(1, QColor(170, 200, 215));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(kNavy, 3));
    // drawRect puts its right and bottom lines one pixel beyond the rectangle's size, so the frame
    // is pulled in to stay on the picture.
    p.drawRect(pm.rect().adjusted(1, 1, -2, -2));
    // At 480 by 300 the logo is 150 square at (40, 75). The text then starts at 206, a gap of 16
    // after the logo, and ends 8 before the right edge.
    const int l = pm.height() / 2;
    p.drawPixmap(QPoint(pm.width() / 12, (pm.height() - l) / 2), logo(QSize(l, l)));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pm.height() / 7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kNavy);
    const QRectF text(pm.width() / 12.0 + l + 16, 0, pm.width() - (pm.width() / 12.0 + l + 24), pm.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, QStringLiteral("Welcome"));
    f.setPixelSize(pm.height() / 18);
    f.setBold(false);
    p.setFont(f);
    p.setPen(kTeal);
    // Only the top edge moves, and centred text follows by half of it: at height 300 the top drops
    // by 50 and the line sits 25 below the middle, under the larger word.
    p.drawText(text.adjusted(0, pm.height() / 6.0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Materials Management"));
    return pm;
}

QPixmap background(const QSize& size)
{
    QPixmap pm(size.isEmpty() ? QSize(1024, 768) : size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, pm.width(), pm.height());
    g.setColorAt(0, QColor(245, 250, 252));
    g.setColorAt(1, QColor(200, 222, 232));
    p.fillRect(pm.rect(), g);
    // Soft rings behind a large logo.
    p.setPen(Qt::NoPen);
    // The largest ring comes first, otherwise it would tint the smaller ones. The colours are
    // translucent and add up, so the middle is the darkest although the inner rings have the lower
    // alpha, 14 against 34.
    for (int i = 6; i >= 1; --i) {
        p.setBrush(QColor(28, 62, 110, 10 + i * 4));
        p.drawEllipse(QPointF(pm.width() * 0.5, pm.height() * 0.55), pm.height() * 0.08 * i, pm.height() * 0.08 * i);
    }
    const int l = pm.height() / 3;
    p.drawPixmap(QPoint((pm.width() - l) / 2, int(pm.height() * 0.55) - l / 2), logo(QSize(l, l)));
    return pm;
}

} // namespace pictures

// ---------------------------------------------------------------- animation control

namespace {
QString clipName(const QString& fileName)
{
    // Folder and letter case are dropped, so "clips/TAR.avi" becomes "tar.avi". Names compared
    // with m_clip must therefore be in lower case.
    return QFileInfo(fileName).fileName().toLower();
}
} // namespace

AnimationControl::AnimationControl(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    // With 24 frames to a cycle, 80 milliseconds a frame makes one cycle last 1.92 seconds.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_frame;
        update();
    });
    setMinimumSize(48, 48);
}

bool AnimationControl::hasClip(const QString& fileName)
{
    static const QStringList clips{QStringLiteral("tar.avi"), QStringLiteral("vix.avi"), QStringLiteral("tarvixgold.avi"),
                                   QStringLiteral("filecopy.avi")};
    return clips.contains(clipName(fileName));
}

void AnimationControl::Open(const QString& fileName)
{
    // The check comes before any change, so after an unknown name the clip opened earlier stays as
    // it was.
    if (!hasClip(fileName)) throw AppError(53, QStringLiteral("Inventory"), QStringLiteral("File not found: ") + fileName);
    m_clip = clipName(fileName);
    // The timer is left alone here: if it is already running, the new clip simply runs on from
    // frame 0.
    m_frame = 0;
    update();
    if (AutoPlay) Play();
}

void AnimationControl::Close()
{
    Stop();
    m_clip.clear();
    update();
}

void AnimationControl::Play()
{
    // Without a clip there is nothing to animate, so the call is ignored.
    if (m_clip.isEmpty()) return;
    m_frame = 0;
    m_timer->start();
}

// Clip and frame are kept, so the last picture stays visible; Close is what blanks the control.
void AnimationControl::Stop() { m_timer->stop(); }

bool AnimationControl::isPlaying() const { return m_timer->isActive(); }

void AnimationControl::paintEvent(QPaintEvent*)
{
    if (m_clip.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    // t keeps growing past 1. The rotation can take it as it is, while the other clips cut it to
    // one cycle with fmod.
    const double t = m_frame / 24.0;   // one cycle every 24 frames
    if (m_clip == QLatin1String("tar.avi") || m_clip == QLatin1String("tarvixgold.avi")) {
        // A capsule turning over.
        p.translate(w / 2, h / 2);
        p.rotate(360.0 * t);
        const double len = std::min(w, h) * 0.8, th = len * 0.36;
        QPainterPath left, right;
        left.addRoundedRect(QRectF(-len / 2, -th / 2, len / 2, th), th / 2, th / 2);
        right.addRoundedRect(QRectF(0, -th / 2, len / 2, th), th / 2, th / 2);
        p.fillPath(left, m_clip == QLatin1String("tarvixgold.avi") ? QColor(212, 175, 55) : QColor(196, 40, 48));
        p.fillPath(right, QColor(240, 240, 240));
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.drawPath(left.united(right));
    } else if (m_clip == QLatin1String("vix.avi")) {
        // A pulse running across a monitor line.
        p.fillRect(rect(), QColor(10, 30, 40));
        QPainterPath path;
        // The pulse shape is fixed in u, and shift moves it to the right. Adding w before fmod
        // keeps the value positive, so what leaves on the right returns on the left.
        const double shift = std::fmod(t, 1.0) * w;
        for (int x = 0; x <= int(w); ++x) {
            const double u = std::fmod(x + w - shift, w) / w;
            double y = h / 2;
            // The three parts join without a jump: with h = 100 the line climbs from 50 to 15 at u
            // = 0.45, falls to 65 at 0.50 and is back at 50 at 0.55.
            if (u > 0.40 && u < 0.45) y -= (u - 0.40) / 0.05 * h * 0.35;
            else if (u >= 0.45 && u < 0.50) y -= (0.50 - u) / 0.05 * h * 0.35 - (u - 0.45) / 0.05 * h * 0.15;
            else if (u >= 0.50 && u < 0.55) y += (0.55 - u) / 0.05 * h * 0.15;
            if (x == 0) path.moveTo(x, y);
            else path.lineTo(x, y);
        }
        p.setPen(QPen(QColor(80, 230, 120), 2));
        p.drawPath(path);
    } else {
        // A sheet travelling from one folder to the other.
        auto folder = [&](double x) {
            p.setPen(QPen(QColor(120, 90, 20), 1));
            p.setBrush(QColor(236, 196, 90));
            p.drawRect(QRectF(x, h * 0.45, w * 0.25, h * 0.35));
        };
        folder(w * 0.05);
        folder(w * 0.70);
        const double u = std::fmod(t, 1.0);
        // The sheet goes from 0.10 w to 0.72 w. The sine is zero at both ends and greatest
        // halfway, so the sheet leaves and lands at the same height; it is painted last, in front
        // of the folders.
        const double x = w * 0.10 + u * w * 0.62;
        const double y = h * 0.45 - std::sin(u * M_PI) * h * 0.35;
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x, y - h * 0.18, w * 0.14, h * 0.2));
    }
}
