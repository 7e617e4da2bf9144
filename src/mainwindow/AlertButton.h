#pragma once
// A flat button of the alert band: a caption on a coloured face, in bold 9-point type. The
// alerts blink by changing its colour, and read the colour back.
#include <QColor>
#include <QToolButton>

class AlertButton : public QToolButton {
    Q_OBJECT
public:
    explicit AlertButton(const QString& caption, const QColor& backColor, QWidget* parent = nullptr);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

private:
    QColor m_backColor;
};
