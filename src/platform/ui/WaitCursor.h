#pragma once
// The hourglass while the database is asked or a document is prepared; the normal pointer again
// however the work ends. Without an application (command-line tools) it does nothing.
#include <QApplication>

namespace ui {

class WaitCursor {
public:
    WaitCursor()
    {
        if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qApp) QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace ui
