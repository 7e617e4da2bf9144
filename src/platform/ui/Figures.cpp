/*
 * Tells whether a text reads as one number and finds the type size in which such a text fits a
 * given width. For line edits this is kept up to date by an event filter and the textChanged
 * signal, which both lead to FigureBoxFit::fit. That method checks the text, measures the room and
 * sets either the box's own font or a smaller one. What it must remember between calls, the own
 * font and the smaller one, is stored as dynamic properties on the box itself.
 */
#include "ui/Figures.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace ui {

namespace {

constexpr const char* kOwnFont = "inv_figureOwnFont";       // the box's own font while a smaller one shows
constexpr const char* kFigureFont = "inv_figureFont";       // the smaller font the box was given
// Marks a box already hooked up, so that asking twice adds no second filter or connection.
constexpr const char* kKeptWhole = "inv_figureKeptWhole";

// Takes only 0 to 9; QChar's own test would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Refits a box's type to its text; on a text change, a resize and a font the window set.
class FigureBoxFit : public QObject {
public:
    explicit FigureBoxFit(QObject* parent) : QObject(parent) {}
    static void fit(QLineEdit* box)
    {
        const QVariant own = box->property(kOwnFont);
        QFont base = box->font();
        // If the box still has the smaller font set last time, measuring starts again from its own
        // font, so the type can grow back. Any other font was set from outside since then and
        // becomes the new own font.
        if (own.isValid() && box->font() == box->property(kFigureFont).value<QFont>()) base = own.value<QFont>();
        QFont wanted = base;
        // With another echo mode the characters on the screen are not those of text(), so
        // measuring them would mean nothing.
        if (box->echoMode() == QLineEdit::Normal && isFigure(box->text())) {
            const int room = textRoom(box);
            // A box not yet laid out may have no room at all; its font is left alone until a
            // resize brings some.
            if (room > 0 && QFontMetrics(base).horizontalAdvance(box->text()) > room) wanted = figureFont(base, box->text(), room);
        }
        if (wanted == base) {
            if (own.isValid()) {
                box->setProperty(kOwnFont, QVariant());
                box->setProperty(kFigureFont, QVariant());
                if (box->font() != base) box->setFont(base);
            }
            return;
        }
        // Both are stored before setFont, so a refit it may set off already recognises the smaller
        // font.
        box->setProperty(kOwnFont, base);
        box->setProperty(kFigureFont, wanted);
        if (box->font() != wanted) box->setFont(wanted);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QLineEdit*>(watched)) fit(box);
        return false;
    }
};

} // namespace

// Strips from the outside in: blanks, parentheses, "%", sign; what is left must be digits, commas
// and at most one point. "(12.5%)" passes, "(-5)" does not, as a sign is not taken inside
// parentheses. Group lengths are not checked, so "1,2" passes as well.
bool isFigure(QStringView text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    while (n > i && text[n - 1].isSpace()) --n;
    if (i == n) return false;
    bool parens = false;
    if (text[i] == QLatin1Char('(') && text[n - 1] == QLatin1Char(')')) {
        parens = true;
        ++i;
        --n;
    }
    if (n > i && text[n - 1] == QLatin1Char('%')) --n;
    if (!parens && n > i && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool digits = false, point = false;
    // Starts as a null character, which is no digit, so a leading comma is refused.
    QChar last;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) digits = true;
        else if (c == QLatin1Char(',')) {
            // Grouping: between digits of the whole part.
            if (point || !isDigit(last)) return false;
        } else if (c == QLatin1Char('.')) {
            if (point || last == QLatin1Char(',')) return false;
            point = true;
        } else return false;
        last = c;
    }
    // "5." passes; "." has no digit and "5," ends in a comma, so both fail.
    return digits && last != QLatin1Char(',');
}

int figureWeight(QStringView text)
{
    int w = 0;
    // "12,775" weighs 5 x 2 + 1 = 11 and "1,234.5" weighs 5 x 2 + 2 = 12.
    for (const QChar c : text) w += isDigit(c) || c == QLatin1Char('%') ? 2 : 1;
    return w;
}

QFont figureFont(const QFont& font, const QString& text, int room)
{
    QFont f = font;
    if (font.pointSizeF() > 0) {
        // From 9 points this tries 8.5, 8 and so on down to 6; the tiny allowance keeps rounding
        // from dropping the last size.
        for (double size = font.pointSizeF() - 0.5; size >= kSmallestFigurePoints - 1e-9; size -= 0.5) {
            f.setPointSizeF(size);
            if (QFontMetrics(f).horizontalAdvance(text) <= room) return f;
        }
        // The minimum keeps a font that is already smaller, say 5 points, from being enlarged to
        // 6.
        f.setPointSizeF(std::min(font.pointSizeF(), kSmallestFigurePoints));
        return f;
    }
    // A font sized in pixels: the smallest is 6 points at 96 dots an inch.
    const int smallest = 8;
    for (int size = font.pixelSize() - 1; size >= smallest; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= room) return f;
    }
    f.setPixelSize(std::min(font.pixelSize(), smallest));
    return f;
}

int textRoom(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    // Contents 100 pixels wide without margins leave 95 for the text. A very narrow box can give
    // zero or less, which callers must expect.
    const QMargins m = box->textMargins();
    // The line edit keeps two pixels on each side of its text, and one for the cursor.
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).width() - m.left() - m.right() - 4 - 1;
}

void keepFigureWhole(QLineEdit* box)
{
    if (box->property(kKeptWhole).toBool()) return;
    box->setProperty(kKeptWhole, true);
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new FigureBoxFit(box));
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { FigureBoxFit::fit(box); });
    FigureBoxFit::fit(box);
}

void keepFigureBoxesWhole(QWidget* window)
{
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        const QWidget* parent = box->parentWidget();
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)) continue;
        keepFigureWhole(box);
    }
}

} // namespace ui
