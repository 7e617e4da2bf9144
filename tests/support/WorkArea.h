#pragma once
// The main window's work area for a window test: a shown, active QMdiArea with the desktop user
// interface making modeless windows its sub-windows, as the running program does.
#include "ui/DesktopUi.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>

namespace testsupport {

struct WorkArea {
    QMdiArea area;
    ui::DesktopUi desktop;

    // False when the window system would not activate the area (the caller asserts it).
    bool open()
    {
        area.resize(1000, 700);
        area.show();
        QApplication::setActiveWindow(&area);
        if (!QTest::qWaitForWindowActive(&area)) return false;
        desktop.setMdiArea(&area);
        return true;
    }
};

} // namespace testsupport
