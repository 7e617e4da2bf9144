/*
 * Shows the current report in a dialog centred on the primary screen. The constructor builds the
 * shared viewer controls, places the window and wires the handlers, which pass the clicks on to
 * those controls; setCaption loads the window before the title is set, and unloading releases the
 * current report.
 */
#include "reporting/frmReportViewerModal.h"

#include "AppError.h"
#include "report/ReportView.h"
#include "reporting/ReportServices.h"
#include "ui/Ui.h"

#include <QGuiApplication>
#include <QScreen>

frmReportViewerModal::frmReportViewerModal(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setObjectName(QStringLiteral("frmReportViewerModal"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build(this);
    // Half the window's size is taken from the middle of the usable area: an 800 x 600 window on a
    // 1920 x 1040 area goes to 959 - 399 = 560 and 519 - 299 = 220.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    wireHandlers();
}

void frmReportViewerModal::setCaption(const QString& caption)
{
    ui::Window::load();
    setWindowTitle(caption);
}

void frmReportViewerModal::Form_Load()
{
    // This window reports a failed load as a plain message and opens all the same.
    try {
        // Override cursors stack, so once the report is up they are popped until none is left; one
        // restore could leave an outer wait cursor over the dialog.
        showCurrentReport(m_showGroupTree);
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        ui::MsgBox(ui::describe(e));
    }
}

void frmReportViewerModal::cmdPrint_Click()
{
    line(100);
    // The dialog closes only when printShown() answers true; otherwise it stays open.
    if (printShown()) done(QDialog::Accepted);
}

void frmReportViewerModal::cmdSavePDF_Click()
{
    line(100);
    saveAsPdf(windowTitle());
}

void frmReportViewerModal::cmdMore_Click()
{
    line(100);
    toggleMore();
}

void frmReportViewerModal::imgPrint_Click()
{
    line(100);
    printShown();
}

void frmReportViewerModal::imgExcel_Click()
{
    line(100);
    exportReport(true);
}

void frmReportViewerModal::imgRTF_Click()
{
    line(100);
    exportReport(false);
}

void frmReportViewerModal::Form_Unload()
{
    modInventory::gobjReport.reset();
}
