/*
 * Holds multi-line boxes to a length stored on the box itself, which is read afresh at each text
 * change to cut the excess.
 */
#include "ui/TextLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace ui {

namespace {
constexpr const char* kLimited = "inv_textLimited";

void cutExcess(QPlainTextEdit* box)
{
    const int max = box->property(kMaxLength).toInt();
    const int excess = int(box->toPlainText().size()) - max;
    // Zero or less means no limit.
    if (max <= 0 || excess <= 0) return;
    QTextCursor c = box->textCursor();
    // What was just typed or pasted ends at the cursor; a text set whole has the cursor before it.
    const int end = c.position() >= excess ? c.position() : int(box->toPlainText().size());
    // With a limit of 10 and 12 characters, a cursor at 7 loses positions 5 to 7, a cursor at 0
    // the last two characters.
    c.setPosition(end - excess);
    c.setPosition(end, QTextCursor::KeepAnchor);
    // This emits textChanged again; the nested call finds no excess and returns.
    c.removeSelectedText();
    box->setTextCursor(c);
}
} // namespace

void setMaxLength(QPlainTextEdit* box, int length)
{
    box->setProperty(kMaxLength, length);
    // One connection per box is enough: later calls change just the length.
    if (!box->property(kLimited).toBool()) {
        box->setProperty(kLimited, true);
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] { cutExcess(box); });
    }
    cutExcess(box);
}

void applyTextLimits(QWidget* window)
{
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) {
        bool ok = false;
        const int length = box->property(kMaxLength).toInt(&ok);
        if (ok && length > 0) setMaxLength(box, length);
    }
}

} // namespace ui
