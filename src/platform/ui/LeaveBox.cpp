#include "ui/LeaveBox.h"

#include "ui/BoxChecks.h"
#include "ui/CellEditor.h"

#include <QApplication>
#include <QWidget>

namespace ui {

bool leaveTypedBox(QWidget* window)
{
    if (!window) return true;
    QWidget* top = window->window();
    QWidget* focus = QApplication::focusWidget();
    if ((!focus || !window->isAncestorOf(focus)) && QApplication::activeWindow() != top && top->isVisible()) {
        // A question's box had the focus and its window is not active again yet: the control the
        // window had the focus in is given it back as the window's activation does (no checks).
        QWidget* last = window->focusWidget();
        if (last && window->isAncestorOf(last)) {
            QApplication::setActiveWindow(top);
            focus = QApplication::focusWidget();
        }
    }
    if (focus && window->isAncestorOf(focus) && focus->isEnabled()) {
        // The window itself takes the focus, as a button of it would: every check that runs when
        // the focus goes to another control of the window runs.
        const int refusals = refusedLeavings();
        window->setFocus(Qt::OtherFocusReason);
        // A check refuses by putting the focus back; one that moves it on (the item looked up, the
        // quantity next) lets the save go on, as the click goes on after it.
        if (refusedLeavings() != refusals || QApplication::focusWidget() == focus) {
            if (QApplication::focusWidget() == window) focus->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return commitOpenEditors(window);
}

} // namespace ui
