/*
 * Runs a piece of database work on a worker thread while a local event loop keeps the calling
 * thread's windows alive. The two threads meet in RunProgress: the worker posts its stage and asks
 * about Cancel, and the calling thread reads the stage and requests the cancel. Its mutex also
 * decides whether a cancel or the commit comes first. The outcome is read after the worker has
 * been joined.
 */
#include "reports/ReportRun.h"

#include "reporting/Pictures.h"
#include "reporting/StartupWindows.h"
#include "server/procs/reporting/ReportCancel.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace reports {

namespace {
int g_progressDelay = 500;
std::function<void(RunProgress&)> g_beforeCommit;
}

void setProgressDelay(int milliseconds) { g_progressDelay = milliseconds; }
void setBeforeCommit(std::function<void(RunProgress&)> hook) { g_beforeCommit = std::move(hook); }
int progressDelay() { return g_progressDelay; }

// The worker writes the text while the window's timer reads it, so both sides take the lock and
// the reader gets a copy.
void RunProgress::stage(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stage = text;
}

QString RunProgress::currentStage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stage;
}

void RunProgress::check() const
{
    if (m_cancelled.load()) throw RunCancelled{};
}

// Shares its lock with seal(), so just one of them wins: either the flag is set before the seal,
// which then throws, or the seal stands and this answers false. The interrupt ends a statement
// that would not reach check() for a while.
bool RunProgress::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sealed) return false;
    m_cancelled.store(true);
    if (m_interrupter) m_interrupter->interrupt();
    return true;
}

void RunProgress::seal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cancelled.load()) throw RunCancelled{};
    m_sealed = true;
}

// A Cancel pressed before the interrupter was attached had nothing to interrupt, so it is carried
// out here. The worker attaches null before the interrupter is destroyed; otherwise cancel() could
// call an object that is gone.
void RunProgress::attach(server::StatementInterrupter* interrupter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupter = interrupter;
    if (interrupter && m_cancelled.load()) interrupter->interrupt();
}

bool runInBackground(const std::function<void(db::Connection&, RunProgress&)>& work)
{
    // Taken on the calling thread, so the worker opens its own connection from a copy and leaves
    // the program's connection alone.
    const db::ConnectionInfo info = modInventory::Connection().info();
    RunProgress progress;
    std::exception_ptr failure;
    bool cancelled = false;

    QThread* worker = QThread::create([&] {
        try {
            db::Connection c(info);
            // The program's login, which worked: failing now, the server is away.
            c.reopen();
            {
                // Declared outside the inner try so that it still exists when the catch detaches
                // it.
                server::StatementInterrupter interrupter(c);
                progress.attach(&interrupter);
                try {
                    progress.check();
                    db::Transaction t(c);
                    work(c, progress);
                    if (g_beforeCommit) g_beforeCommit(progress);
                    // Must come directly before the commit: a cancel up to here throws and the
                    // transaction is not committed, a later one is refused.
                    progress.seal();
                    t.commit();
                } catch (...) {
                    progress.attach(nullptr);
                    throw;
                }
                progress.attach(nullptr);
            }
            c.close();
        } catch (const RunCancelled&) {
            cancelled = true;
        } catch (...) {
            // A statement interrupted by Cancel fails like any other: the flag tells them apart.
            if (progress.cancelled()) cancelled = true;
            else failure = std::current_exception();
        }
    });

    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    std::unique_ptr<frmAnimate> window;
    QTimer show;
    show.setSingleShot(true);
    QTimer stage;
    // The timer fires in the event loop below, so the window is created on the calling thread, and
    // a run that ends before the delay never creates it.
    QObject::connect(&show, &QTimer::timeout, [&] {
        window = std::make_unique<frmAnimate>();
        window->setWindowModality(Qt::ApplicationModal);
        window->setCancellable(true);
        window->lblStage->setText(progress.currentStage());
        QObject::connect(window->cmdCancel, &QPushButton::clicked, [&] {
            if (!progress.cancel()) return;   // the run is committing: it ends done
            window->cmdCancel->setEnabled(false);
            window->lblStage->setText(QStringLiteral("Cancelling..."));
        });
        window->Form_Load();
        window->show();
        window->Animation1->Play();
        // The stage is polled ten times a second because the worker only stores its text and must
        // not touch the label itself.
        stage.start(100);
    });
    QObject::connect(&stage, &QTimer::timeout, [&] {
        // After a cancel the polling leaves the label alone, so "Cancelling..." is not
        // overwritten.
        if (window && !progress.cancelled()) window->lblStage->setText(progress.currentStage());
    });
    show.start(g_progressDelay);
    worker->start();
    // If the worker ends between this test and exec(), its queued quit is still delivered once the
    // loop runs.
    if (!worker->isFinished()) loop.exec();
    // The join makes it sound to read failure and cancelled, plain variables that the worker
    // writes.
    worker->wait();
    delete worker;
    show.stop();
    stage.stop();
    if (window) {
        window->Animation1->Stop();
        window->close();
    }
    // Rethrown only now, so the busy window has closed before the caller shows an error.
    if (failure) std::rethrow_exception(failure);
    return !cancelled;
}

} // namespace reports
