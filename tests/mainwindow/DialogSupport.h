#pragma once
// Small helpers of the shared dialogs' tests.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dialogtest {

// Shows a window as the active one, so that focus and keys behave as on a desktop.
inline bool showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

} // namespace dialogtest
