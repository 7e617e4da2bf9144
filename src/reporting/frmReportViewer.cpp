#include "reporting/frmReportViewer.h"

#include "report/ReportView.h"
#include "reporting/ReportServices.h"

frmReportViewer::frmReportViewer(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setObjectName(QStringLiteral("frmReportViewer"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    build(this);
    wireHandlers();
}

bool frmReportViewer::setCaption(const QString& caption)
{
    if (!ui::Window::load()) return false;
    setWindowTitle(captionFor(caption));
    return true;
}

void frmReportViewer::Form_Load()
{
    line(100);
    showCurrentReport(m_showGroupTree);
    m_shown = modInventory::gobjReport;
}

void frmReportViewer::cmdPrint_Click()
{
    line(100);
    if (printShown()) unload();
}

void frmReportViewer::cmdSavePDF_Click()
{
    line(100);
    saveAsPdf(windowTitle());
}

void frmReportViewer::cmdMore_Click()
{
    line(100);
    toggleMore();
}

void frmReportViewer::imgPrint_Click()
{
    line(100);
    printShown();
}

void frmReportViewer::imgExcel_Click()
{
    line(100);
    exportReport(true);
}

void frmReportViewer::imgRTF_Click()
{
    line(100);
    exportReport(false);
}

void frmReportViewer::Form_Unload()
{
    line(100);
    // The current report may belong to another viewer by now: only this viewer's is released.
    const std::shared_ptr<report::Report> mine = m_shown.lock();
    if (mine && modInventory::gobjReport == mine) modInventory::gobjReport.reset();
}
