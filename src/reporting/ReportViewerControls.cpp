/*
 * Turns a plain window into a report viewer and carries out what its buttons ask for. build has to
 * run first, because it creates the widgets that everything else uses. showCurrentReport then
 * hands the shared gobjReport to the viewer, and from there printing, export and PDF work on the
 * report the viewer holds. A template opened later therefore does not change what an open viewer
 * prints or saves.
 */
#include "reporting/ReportViewerControls.h"

#include "AppError.h"
#include "report/Printing.h"
#include "report/Report.h"
#include "report/ReportView.h"
#include "reporting/PdfOutput.h"
#include "reporting/Pictures.h"
#include "reporting/ReportServices.h"
#include "ui/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

void ReportViewerControls::build(QWidget* window)
{
    // Read before setupUi, which can write the form's own title over the window's, and put back
    // after it.
    const QString name = window->objectName();
    const QString title = window->windowTitle();
    setupUi(window);
    window->setObjectName(name);   // the window keeps its own name; the form is shared
    window->setWindowTitle(title);
    QToolBar* bar = CRViewer1->toolbar;
    // Fixed insertion point: each insert goes directly before this action, so the buttons stand in
    // the order of the calls, ahead of the viewer's own. On an empty toolbar it is null and Qt
    // appends instead.
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().first();
    bar->insertWidget(first, cmdPrint);
    // Its caption is longer than the others': it keeps some room around it.
    cmdSavePDF->setMinimumWidth(cmdSavePDF->fontMetrics().horizontalAdvance(cmdSavePDF->text().remove(QLatin1Char('&'))) + 24);
    bar->insertWidget(first, cmdSavePDF);
    bar->insertWidget(first, cmdMore);
    bar->insertSeparator(first);
    imgPrint->setIcon(pictures::printerIcon());
    imgExcel->setIcon(pictures::workbookIcon());
    imgRTF->setIcon(pictures::documentIcon());
}

void ReportViewerControls::showCurrentReport(bool showGroupTree)
{
    if (!modInventory::gobjReport)
        throw AppError(91, QStringLiteral("Inventory"), QStringLiteral("Object variable or With block variable not set"));
    CRViewer1->setReport(modInventory::gobjReport);
    CRViewer1->setZoomLevel(1);
    CRViewer1->setDisplayGroupTree(showGroupTree);
    CRViewer1->setEnableGroupTree(showGroupTree);
    CRViewer1->viewReport();
}

void ReportViewerControls::toggleMore()
{
    if (pctMore->isVisible()) {
        pctMore->hide();
        return;
    }
    // The panel opens under the viewer's toolbar, over the pages.
    pctMore->adjustSize();
    // mapTo gives the toolbar's lower edge in the coordinates of the panel's parent, which has to
    // be an ancestor of the toolbar.
    pctMore->move(4, CRViewer1->toolbar->mapTo(pctMore->parentWidget(), QPoint(0, CRViewer1->toolbar->height())).y() + 2);
    pctMore->show();
    pctMore->raise();
}

void ReportViewerControls::exportReport(bool excel)
{
    QString file = ui::current().saveFileName(QStringLiteral("Save As"), modInventory::MyDocumentsFolder(),
                                              excel ? QStringLiteral("Microsof Excel (*.xlsx)") : QStringLiteral("Rich Text Format (*.rtf)"));
    if (file.isEmpty()) return;
    // A name typed without an extension gets one, so "stock" becomes "stock.xlsx"; a name with any
    // extension is kept as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += excel ? QStringLiteral(".xlsx") : QStringLiteral(".rtf");
    const std::shared_ptr<report::Report>& r = CRViewer1->report();
    if (!r) throw AppError(91, QStringLiteral("Inventory"), QStringLiteral("Object variable or With block variable not set"));
    if (excel) r->exportExcel(file);
    else r->exportRichText(file);
}

bool ReportViewerControls::printShown()
{
    try {
        CRViewer1->printReport();
    } catch (const report::NoPrinterInstalled&) {
        ui::MsgBox(QStringLiteral("No printer is installed on this workstation. Use \"Save as PDF\" to keep the report as a PDF file."),
                   ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    return true;
}

void ReportViewerControls::saveAsPdf(const QString& caption)
{
    const std::shared_ptr<report::Report>& r = CRViewer1->report();
    if (!r) throw AppError(91, QStringLiteral("Inventory"), QStringLiteral("Object variable or With block variable not set"));
    QString name = caption.trimmed();
    // A caption of "Form1" counts as no caption. The cleaning by fileSafeName applies to the
    // proposed name only; the path that comes back from the dialog is used as it is.
    if (name.isEmpty() || name == QLatin1String("Form1")) name = r->name();
    const QString proposed = QDir(modInventory::PdfFolder()).filePath(modInventory::fileSafeName(name) + QStringLiteral(".pdf"));
    QString file = ui::current().saveFileName(QStringLiteral("Save as PDF"), proposed, QStringLiteral("PDF Document (*.pdf)"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    r->exportPdf(file);
    ui::MsgBox(QStringLiteral("PDF has been successfully saved in ") + QDir::toNativeSeparators(file));
}
