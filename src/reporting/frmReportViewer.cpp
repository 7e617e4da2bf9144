#include "reporting/frmReportViewer.h"

#include "report/ReportView.h"
#include "reporting/ReportServices.h"
#include "startup/modErrorHandling.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

using modErrorHandling::Lines;

frmReportViewer::frmReportViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReportViewer"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 680);
    build(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportViewer::cmdPrint_Click);
    connect(cmdMore, &QPushButton::clicked, this, &frmReportViewer::cmdMore_Click);
    connect(imgPrint, &QToolButton::clicked, this, &frmReportViewer::imgPrint_Click);
    connect(imgExcel, &QToolButton::clicked, this, &frmReportViewer::imgExcel_Click);
    connect(imgRTF, &QToolButton::clicked, this, &frmReportViewer::imgRTF_Click);
}

frmReportViewer::~frmReportViewer()
{
    if (m_loaded) Form_Unload();
}

bool frmReportViewer::setCaption(const QString& caption)
{
    if (!m_loaded && !Form_Load()) return false;
    setWindowTitle(caption);
    return true;
}

bool frmReportViewer::Form_Load()
{
    m_loaded = true;
    const bool ok = modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("Form_Load"), [this](Lines& line) {
        line(100);
        load(m_showGroupTree);
    });
    if (!ok) m_loaded = false;
    return ok;
}

void frmReportViewer::cmdPrint_Click()
{
    const bool ok = modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("cmdPrint_Click"), [this](Lines& line) {
        line(100);
        CRViewer1->printReport();
    });
    if (ok) unload();
}

void frmReportViewer::unload()
{
    // Inside the main window the viewer is the content of a sub-window: that closes with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void frmReportViewer::cmdMore_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("cmdMore_Click"), [this](Lines& line) {
        line(100);
        toggleMore();
    });
}

void frmReportViewer::imgPrint_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("imgPrint_Click"), [this](Lines& line) {
        line(100);
        CRViewer1->printReport();
    });
}

void frmReportViewer::imgExcel_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("imgExcel_Click"), [this](Lines& line) {
        line(100);
        exportReport(true);
    });
}

void frmReportViewer::imgRTF_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("imgRTF_Click"), [this](Lines& line) {
        line(100);
        exportReport(false);
    });
}

void frmReportViewer::Form_Unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    modErrorHandling::Guard(QStringLiteral("frmReportViewer"), QStringLiteral("Form_Unload"), [this](Lines& line) {
        line(100);
        // Several viewers stand side by side: the current report may be another one's by now.
        if (modInventory::gobjReport && modInventory::gobjReport == CRViewer1->report()) modInventory::gobjReport.reset();
    });
}

void frmReportViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(this);
}

void frmReportViewer::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}
