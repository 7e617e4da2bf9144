#pragma once
// Keys pressed as a user presses them.
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Esc pressed in `at`, a control of a shown window or the window itself: the window is made the
// active one and `at` given the focus first, so that the key goes where a user's would.
inline void pressEsc(QWidget* at)
{
    QApplication::setActiveWindow(at->window());
    at->setFocus();
    QTest::keyClick(at, Qt::Key_Escape);
    QApplication::processEvents();
}

} // namespace testsupport
