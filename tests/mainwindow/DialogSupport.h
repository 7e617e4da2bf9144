#pragma once
// Small helpers of the shared dialogs' tests.
#include <QApplication>
#include "support/QStringPrinter.h"
#include <QString>
#include <QTest>
#include <QWidget>
#include <ostream>

namespace dialogtest {

// Shows a window as the active one, so that focus and keys behave as on a desktop.
inline bool showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

} // namespace dialogtest
