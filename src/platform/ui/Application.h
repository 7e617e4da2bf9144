#pragma once
// The program's application object. Every handler runs under its guard; a failure that escapes
// one anyway (a handler connected by hand, an event override) is caught here, shown in the
// "Application Error" box, and the event is dropped: the program goes on. It also sets how the
// heap keeps freed memory (platform::keepFreedMemory).
#include <QApplication>

namespace ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
