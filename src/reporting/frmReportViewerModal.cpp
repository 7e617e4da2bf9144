#include "reporting/frmReportViewerModal.h"

#include "AppError.h"
#include "report/ReportView.h"
#include "reporting/ReportServices.h"
#include "startup/modErrorHandling.h"
#include "ui/Ui.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using modErrorHandling::Lines;

frmReportViewerModal::frmReportViewerModal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportViewerModal"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(960, 680);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    build(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportViewerModal::cmdPrint_Click);
    connect(cmdMore, &QPushButton::clicked, this, &frmReportViewerModal::cmdMore_Click);
    connect(imgPrint, &QToolButton::clicked, this, &frmReportViewerModal::imgPrint_Click);
    connect(imgExcel, &QToolButton::clicked, this, &frmReportViewerModal::imgExcel_Click);
    connect(imgRTF, &QToolButton::clicked, this, &frmReportViewerModal::imgRTF_Click);
}

frmReportViewerModal::~frmReportViewerModal()
{
    if (m_loaded) Form_Unload();
}

void frmReportViewerModal::setCaption(const QString& caption)
{
    if (!m_loaded) Form_Load();
    setWindowTitle(caption);
}

void frmReportViewerModal::Form_Load()
{
    m_loaded = true;
    try {
        load(m_showGroupTree);
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromLocal8Bit(e.what()));
    }
}

void frmReportViewerModal::cmdPrint_Click()
{
    const bool ok = modErrorHandling::Guard(QStringLiteral("frmReportViewerModal"), QStringLiteral("cmdPrint_Click"), [this](Lines& line) {
        line(100);
        CRViewer1->printReport();
    });
    if (ok) done(QDialog::Accepted);
}

void frmReportViewerModal::cmdMore_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewerModal"), QStringLiteral("cmdMore_Click"), [this](Lines& line) {
        line(100);
        toggleMore();
    });
}

void frmReportViewerModal::imgPrint_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewerModal"), QStringLiteral("imgPrint_Click"), [this](Lines& line) {
        line(100);
        CRViewer1->printReport();
    });
}

void frmReportViewerModal::imgExcel_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewerModal"), QStringLiteral("imgExcel_Click"), [this](Lines& line) {
        line(100);
        exportReport(true);
    });
}

void frmReportViewerModal::imgRTF_Click()
{
    modErrorHandling::Guard(QStringLiteral("frmReportViewerModal"), QStringLiteral("imgRTF_Click"), [this](Lines& line) {
        line(100);
        exportReport(false);
    });
}

void frmReportViewerModal::Form_Unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    modInventory::gobjReport.reset();
}

void frmReportViewerModal::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmReportViewerModal::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    place(this);
}
