#include "reporting/frmReportViewer.h"

#include "report/ReportView.h"
#include "reporting/ReportServices.h"

#include <QGraphicsView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QTimer>

namespace {

QMdiSubWindow* subWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

// Activates the window holding the control, then gives the control the focus.
void giveFocusBack(QWidget* control)
{
    if (!control || !control->isVisible()) return;
    if (QMdiSubWindow* sub = subWindowOf(control); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    control->window()->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace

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
    setWindowTitle(caption);
    return true;
}

void frmReportViewer::bringToFront()
{
    QWidget* frame = this;
    if (QMdiSubWindow* sub = subWindowOf(this)) {
        frame = sub;
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    }
    frame->raise();
    window()->activateWindow();
    // The pages take the keys (the preview's own view: the preview widget itself takes no focus).
    QWidget* pages = CRViewer1->preview->findChild<QGraphicsView*>();
    (pages ? pages : static_cast<QWidget*>(CRViewer1->preview))->setFocus(Qt::ActiveWindowFocusReason);
}

void frmReportViewer::reclaimFrontFromOpener()
{
    QWidget* opener = m_opener;
    if (!isVisible() || !opener) return;
    QMdiSubWindow* sub = subWindowOf(opener);
    bool openerInFront = false;
    if (sub && sub->mdiArea()) {
        // The control the main window gives the keys to when it is next activated: the window system
        // activates it again only after the last message box has gone, often after this runs, and
        // the sub-window holding that control then comes to the front.
        QWidget* keys = sub->window()->focusWidget();
        openerInFront = sub->mdiArea()->currentSubWindow() == sub || (keys && sub->isAncestorOf(keys));
    } else {
        openerInFront = opener->window()->isActiveWindow();
    }
    if (openerInFront) bringToFront();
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
    // Once this window has gone, the one the viewer was opened from is the active one again.
    if (QWidget* opener = m_opener) QTimer::singleShot(0, opener, [opener] { giveFocusBack(opener); });
}
