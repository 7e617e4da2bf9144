/*
 * Gives line edits that cannot be typed in the window's colour as background. One pass over the
 * window paints each eligible box, then a shared event filter repaints it when its state changes.
 */
#include "ui/ReadOnlyLook.h"

#include "ui/GridEntry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace ui {

namespace {

class ReadOnlyBoxLook : public QObject {
public:
    explicit ReadOnlyBoxLook(QObject* parent) : QObject(parent) {}
    static void paint(QLineEdit* box)
    {
        // Read afresh from the application, not the box, whose own palette may already carry the
        // grey; that is how the normal colour comes back.
        const QPalette standard = QApplication::palette(box);
        const bool shown = box->isReadOnly() || !box->isEnabled();
        QPalette p = box->palette();
        p.setColor(QPalette::Base, standard.color(QPalette::Active, shown ? QPalette::Window : QPalette::Base));
        box->setPalette(p);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
            if (auto* box = qobject_cast<QLineEdit*>(watched)) paint(box);
        // Never consumes the event, so the box still handles its own state change.
        return false;
    }
};

bool hasOwnLook(const QLineEdit* box, const QWidget* window)
{
    const QWidget* parent = box->parentWidget();
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)) return true;
    for (const QWidget* w = parent; w && w != window; w = w->parentWidget())
        if (qobject_cast<const GridEntryEngine*>(w)) return true;
    return false;
}

} // namespace

void showReadOnlyBoxes(QWidget* window)
{
    auto* look = new ReadOnlyBoxLook(window);
    // Looks once: a box created after this call is not covered.
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (hasOwnLook(box, window)) continue;
        ReadOnlyBoxLook::paint(box);
        box->installEventFilter(look);
    }
}

} // namespace ui
