#include "reporting/ReportViewerControls.h"

#include "AppError.h"
#include "report/Report.h"
#include "report/ReportView.h"
#include "reporting/Pictures.h"
#include "reporting/ReportServices.h"
#include "ui/Ui.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

void ReportViewerControls::build(QWidget* window)
{
    CRViewer1 = new report::ReportView(window);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));

    // The two buttons stand at the start of the viewer's toolbar, the window's top-left corner.
    cmdPrint = new QPushButton(QStringLiteral("&Print"), window);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdMore = new QPushButton(QStringLiteral("&More"), window);
    cmdMore->setObjectName(QStringLiteral("cmdMore"));
    QToolBar* bar = CRViewer1->toolbar;
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().first();
    bar->insertWidget(first, cmdPrint);
    bar->insertWidget(first, cmdMore);
    bar->insertSeparator(first);

    pctMore = new QFrame(window);
    pctMore->setObjectName(QStringLiteral("pctMore"));
    pctMore->setFrameShape(QFrame::StyledPanel);
    pctMore->setAutoFillBackground(true);
    auto* grid = new QGridLayout(pctMore);
    auto tool = [&](const char* name, const QIcon& icon) {
        auto* b = new QToolButton(pctMore);
        b->setObjectName(QLatin1String(name));
        b->setIcon(icon);
        b->setIconSize(QSize(28, 28));
        b->setAutoRaise(true);
        return b;
    };
    imgPrint = tool("imgPrint", pictures::printerIcon());
    imgExcel = tool("imgExcel", pictures::workbookIcon());
    imgRTF = tool("imgRTF", pictures::documentIcon());
    Label1 = new QLabel(QStringLiteral("Print report without closing the report window"), pctMore);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Export Report to Microsoft Excel Document"), pctMore);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Export Report to Rich Text Format"), pctMore);
    Label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(imgPrint, 0, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(imgExcel, 1, 0);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(imgRTF, 2, 0);
    grid->addWidget(Label3, 2, 1);
    pctMore->adjustSize();
    pctMore->hide();
    place(window);
}

void ReportViewerControls::place(QWidget* window)
{
    CRViewer1->setGeometry(0, 0, window->width(), window->height());
    pctMore->move(4, CRViewer1->toolbar->geometry().bottom() + 2);
    pctMore->raise();
}

void ReportViewerControls::load(bool showGroupTree)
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
    pctMore->setVisible(!pctMore->isVisible());
    if (pctMore->isVisible()) pctMore->raise();
}

void ReportViewerControls::exportReport(bool excel)
{
    QString file = ui::current().saveFileName(QStringLiteral("Save As"), modInventory::MyDocumentsFolder(),
                                              excel ? QStringLiteral("Microsof Excel (*.xlsx)") : QStringLiteral("Rich Text Format (*.rtf)"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += excel ? QStringLiteral(".xlsx") : QStringLiteral(".rtf");
    const std::shared_ptr<report::Report>& r = CRViewer1->report();
    if (!r) throw AppError(91, QStringLiteral("Inventory"), QStringLiteral("Object variable or With block variable not set"));
    if (excel) r->exportExcel(file);
    else r->exportRichText(file);
}
