/*
 * Gives each report test a known start and end around the database test base. SetUp runs the base
 * first, points HOME into the test's temporary folder and sets a fixed session key, so files and
 * work-table rows land in known places. TearDown closes the windows first, then resets the
 * printers and the shared modInventory state, and runs the base last.
 */
#pragma once
// The fixture of the report-service tests: a database, the scripted user interface, recording
// printers, templates written into a folder of the test, and the report state cleared.
#include "AppError.h"
#include "Currency.h"
#include "Settings.h"
#include "platform/ReportFiles.h"
#include "report/Values.h"
#include "reporting/PdfOutput.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace reporttest {

class ReportingTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_home = qgetenv("HOME");
        qputenv("HOME", tempDir.filePath(QStringLiteral("home")).toLocal8Bit());
        QDir().mkpath(tempDir.filePath(QStringLiteral("home")));
        modInventory::resetReportState();
        modInventory::gobjPDFCreator.reset();
        modInventory::Company = QStringLiteral("St. Test Hospital");
        modInventory::Address1 = QStringLiteral("1 Test Street");
        report::setSessionKey(QStringLiteral("SESSION-A"));
        printers = std::make_unique<RecordingPrinters>();
    }
    void TearDown() override
    {
        // A window may already have been deleted by its own closing, so the pointer is looked up
        // among the living widgets before it is used.
        for (QWidget* w : ui.modelessShown())
            if (QApplication::allWidgets().contains(w)) w->close();
        // No event loop runs here, so deletions put off by deleteLater are carried out by hand,
        // before the report state is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        printers.reset();
        modInventory::resetReportState();
        modInventory::gobjPDFCreator.reset();
        report::setSessionKey(QString());
        qputenv("HOME", m_home);
        DbTest::TearDown();
    }
    // Writes a template into the test's folder; the path.
    QString writeTemplate(const QString& name, const QString& text)
    {
        const QString path = tempDir.filePath(QStringLiteral("templates/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        return path;
    }
    QString dataFolder() const { return tempDir.filePath(QStringLiteral("data")); }
    QString documentsFolder() const { return tempDir.filePath(QStringLiteral("home/Documents")); }
    // Runs an event loop for the time given, so timers and posted events are delivered meanwhile;
    // a plain sleep would hold them back.
    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<RecordingPrinters> printers;

private:
    QByteArray m_home;
};

} // namespace reporttest
