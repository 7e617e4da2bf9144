#include "ui/Application.h"

#include "Heap.h"
#include "db/Connection.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

#include <QEvent>
#include <QThread>
#include <QWidget>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    platform::keepFreedMemory();
    // The hourglass while a statement waits for another workstation's lock; a report's worker
    // thread waits under the progress window's own.
    db::Connection::setWaitNotifier([](bool waiting) {
        if (QThread::currentThread() != instance()->thread()) return;
        if (waiting) setOverrideCursor(Qt::WaitCursor);
        else restoreOverrideCursor();
    });
}

Application::~Application()
{
    db::Connection::setWaitNotifier(nullptr);
}

namespace {
// The window and event named in the box: the receiver's window and the event's kind.
QString objectNameOf(QObject* receiver)
{
    if (receiver && receiver->isWidgetType()) {
        QWidget* w = static_cast<QWidget*>(receiver)->window();
        if (w && !w->objectName().isEmpty()) return w->objectName();
    }
    return receiver && !receiver->objectName().isEmpty() ? receiver->objectName() : QStringLiteral("Application");
}

QString eventName(QObject* receiver, QEvent* event)
{
    QString control = receiver ? receiver->objectName() : QString();
    if (control.isEmpty()) control = QStringLiteral("Event");
    return control + QLatin1Char('_') + QString::number(int(event->type()));
}
} // namespace

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        reportUnguarded(e, objectNameOf(receiver), eventName(receiver, event));
    } catch (...) {
        reportUnguarded(std::runtime_error("An unknown error has occurred!"), objectNameOf(receiver), eventName(receiver, event));
    }
    return false;
}

} // namespace ui
