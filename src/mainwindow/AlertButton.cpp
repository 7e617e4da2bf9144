#include "mainwindow/AlertButton.h"

AlertButton::AlertButton(const QString& caption, const QColor& backColor, QWidget* parent) : QToolButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(9);
    f.setBold(true);
    setFont(f);
    setBackColor(backColor);
}

void AlertButton::setBackColor(const QColor& color)
{
    if (color == m_backColor && !styleSheet().isEmpty()) return;
    m_backColor = color;
    // Flat: a face of the colour with a thin edge of the same hue, the text in the button colour
    // of the desktop.
    setStyleSheet(QStringLiteral("AlertButton { background-color: %1; border: 1px solid %2; border-radius: 3px; "
                                 "padding: 4px 8px; color: palette(button-text); }"
                                 "AlertButton:pressed { background-color: %2; }")
                      .arg(color.name(), color.darker(135).name()));
}
