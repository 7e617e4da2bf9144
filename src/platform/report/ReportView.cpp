/*
 * Shows a laid-out report in a print preview widget with a toolbar and a tree of its groups.
 * setReport only stores the report; viewReport then lays it out, gives its page layout to the
 * preview's printer, fills the tree and refreshes the preview, which calls back into paint to have
 * the pages drawn. Navigation from the toolbar, the tree and callers goes through showPage, which
 * limits the page number, puts the page's top edge in view and refreshes the label.
 * m_keepFirstPageTop is shared by these paths and holds the view at the top of page 1 until the
 * reader moves.
 */
#include "report/ReportView.h"

#include "report/Report.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace report {

namespace {

// Toolbar pictures, drawn here.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pm(24, 24);
    // A new pixmap has undefined contents, so it is cleared first; the toolbar shows through
    // around the drawn shape.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen and brush are set before the callback runs, so a picture may replace them, as the
    // zoom and page icons do.
    p.setPen(QPen(QColor(40, 60, 90), 2));
    p.setBrush(QColor(40, 60, 90));
    draw(p);
    return QIcon(pm);
}

QIcon arrowIcon(bool left, bool bar)
{
    // The tip points left at x 7 or right at x 17. The bar stands just beyond the tip, at x 5 or
    // 19, and marks the first and last page buttons.
    return drawnIcon([=](QPainter& p) {
        QPolygonF tri;
        if (left) tri << QPointF(16, 5) << QPointF(16, 19) << QPointF(7, 12);
        else tri << QPointF(8, 5) << QPointF(8, 19) << QPointF(17, 12);
        p.drawPolygon(tri);
        if (bar) p.drawLine(left ? QPointF(5, 5) : QPointF(19, 5), left ? QPointF(5, 19) : QPointF(19, 19));
    });
}

QIcon zoomIcon(bool in)
{
    return drawnIcon([=](QPainter& p) {
        // Without this the lens would be filled in the pen's colour and the signs inside it would
        // not show.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (in) p.drawLine(QPointF(10, 7), QPointF(10, 13));
    });
}

QIcon pageIcon(bool width)
{
    return drawnIcon([=](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 12, 18));
        p.setPen(QPen(QColor(40, 60, 90), 1.5));
        if (width) {
            // The line runs past both sides of the sheet, which spans x 6 to 18; the other picture
            // runs past its top and bottom instead.
            p.drawLine(QPointF(2, 12), QPointF(22, 12));
        } else {
            p.drawLine(QPointF(12, 1), QPointF(12, 23));
        }
    });
}

QIcon treeIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(40, 60, 90), 1.5));
        p.drawLine(QPointF(6, 5), QPointF(6, 19));
        p.drawLine(QPointF(6, 10), QPointF(12, 10));
        p.drawLine(QPointF(6, 17), QPointF(12, 17));
        p.drawRect(QRectF(3, 3, 6, 4));
        p.drawRect(QRectF(13, 8, 7, 4));
        p.drawRect(QRectF(13, 15, 7, 4));
    });
}

} // namespace

ReportView::ReportView(QWidget* parent) : QWidget(parent)
{
    // The preview is given a bare pointer to this printer, so the printer is made first and the
    // view owns it.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setIconSize(QSize(20, 20));
    actGroupTree = toolbar->addAction(treeIcon(), tr("Group tree"));
    actGroupTree->setCheckable(true);
    toolbar->addSeparator();
    actFirst = toolbar->addAction(arrowIcon(true, true), tr("First page"));
    actPrevious = toolbar->addAction(arrowIcon(true, false), tr("Previous page"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setMinimumWidth(90);
    lblPage->setAlignment(Qt::AlignCenter);
    toolbar->addWidget(lblPage);
    actNext = toolbar->addAction(arrowIcon(false, false), tr("Next page"));
    actLast = toolbar->addAction(arrowIcon(false, true), tr("Last page"));
    toolbar->addSeparator();
    actZoomOut = toolbar->addAction(zoomIcon(false), tr("Zoom out"));
    actZoomIn = toolbar->addAction(zoomIcon(true), tr("Zoom in"));
    actFitWidth = toolbar->addAction(pageIcon(true), tr("Fit width"));
    actFitPage = toolbar->addAction(pageIcon(false), tr("Whole page"));
    layout->addWidget(toolbar);

    m_splitter = new QSplitter(this);
    tvwGroups = new QTreeWidget(m_splitter);
    tvwGroups->setObjectName(QStringLiteral("tvwGroups"));
    tvwGroups->setHeaderHidden(true);
    tvwGroups->setMinimumWidth(120);
    preview = new QPrintPreviewWidget(m_printer.get(), m_splitter);
    preview->setObjectName(QStringLiteral("preview"));
    m_splitter->addWidget(tvwGroups);
    m_splitter->addWidget(preview);
    // Extra width goes to the preview; the tree keeps its size when the window grows.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({180, 800});
    layout->addWidget(m_splitter, 1);
    tvwGroups->setVisible(false);
    actGroupTree->setVisible(false);

    connect(preview, &QPrintPreviewWidget::paintRequested, this, &ReportView::paint);
    connect(preview, &QPrintPreviewWidget::previewChanged, this, &ReportView::updatePageLabel);
    // Each fit to the window's width keeps the view's centre, which puts the first page's middle
    // in view: until the reader moves, the view goes back to the page's top after every fit.
    connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        if (m_keepFirstPageTop) scrollToPageTop(1);
    });
    // The preview's inner view is not part of its public interface, so it is looked up by type.
    // actionTriggered comes from the reader's scrolling and not from setValue, so the scrolling
    // done by scrollToPageTop leaves the flag alone.
    if (auto* view = preview->findChild<QGraphicsView*>()) {
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
            connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_keepFirstPageTop = false; });
    }
    connect(actFirst, &QAction::triggered, this, [this] { showPage(1); });
    // On page 1 this asks for page 0; showPage brings it back into range.
    connect(actPrevious, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] { showPage(pageCount()); });
    connect(actZoomIn, &QAction::triggered, this, [this] {
        // Cleared before the zoom, so that a previewChanged that follows does not pull the view
        // back to page 1.
        m_keepFirstPageTop = false;
        preview->zoomIn();
    });
    connect(actZoomOut, &QAction::triggered, this, [this] {
        m_keepFirstPageTop = false;
        preview->zoomOut();
    });
    connect(actFitWidth, &QAction::triggered, this, [this] { preview->fitToWidth(); });
    connect(actFitPage, &QAction::triggered, this, [this] { preview->fitInView(); });
    // The button drives the tree's visibility, so a setChecked from code has the same effect as a
    // click.
    connect(actGroupTree, &QAction::toggled, tvwGroups, &QWidget::setVisible);
    connect(tvwGroups, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        showPage(item->data(0, Qt::UserRole).toInt());
    });
}

ReportView::~ReportView() = default;

void ReportView::setReport(std::shared_ptr<Report> report)
{
    m_report = std::move(report);
}

void ReportView::setZoomLevel(int level)
{
    // Levels 1 and 2 are reserved for the two fits, so percentages start above them: 150 gives a
    // factor of 1.5.
    if (level == 1) preview->fitToWidth();
    else if (level == 2) preview->fitInView();
    else {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(level / 100.0);
    }
}

void ReportView::setDisplayGroupTree(bool show)
{
    // Records what the program asked for; the reader's clicks on the button change only the tree's
    // visibility.
    m_showTree = show;
    tvwGroups->setVisible(show);
    actGroupTree->setChecked(show);
}

void ReportView::setEnableGroupTree(bool enable)
{
    // This offers the button and makes the tree usable, but does not open the tree.
    actGroupTree->setVisible(enable);
    tvwGroups->setEnabled(enable);
}

void ReportView::viewReport()
{
    tvwGroups->clear();
    if (!m_report) return;
    const Document* laidOut = nullptr;
    try {
        // Laid out before the printer and the preview are touched, so a fault is thrown while
        // there is still nothing half shown.
        laidOut = &m_report->document();
    } catch (...) {
        // A report that cannot be laid out shows no pages.
        m_report.reset();
        // With the report dropped, paint returns at once and the preview comes out empty.
        preview->updatePreview();
        throw;
    }
    const Document& doc = *laidOut;
    // Must come before updatePreview, which takes the paper size and orientation from the printer.
    m_printer->setPageLayout(doc.layout);
    addGroups(nullptr, doc.groups);
    preview->updatePreview();
    // Set before showPage(1), which leaves it on because only pages other than 1 clear it.
    m_keepFirstPageTop = true;
    showPage(1);
    // showPage returns early when there are no pages, so the label is emptied here in that case.
    updatePageLabel();
}

void ReportView::addGroups(QTreeWidgetItem* parent, const QVector<GroupNode>& nodes)
{
    for (const GroupNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwGroups);
        item->setText(0, n.label);
        // Group nodes count pages from 0 and the preview from 1: a group on page index 0 is stored
        // as 1, ready for showPage.
        item->setData(0, Qt::UserRole, n.page + 1);
        addGroups(item, n.children);
    }
}

void ReportView::paint(QPrinter* printer)
{
    if (!m_report) return;
    try {
        const Document& doc = m_report->document();
        QPainter painter(printer);
        // The page range is given by index: three pages give 0 to 2.
        paintPages(painter, *printer, doc, 0, int(doc.pages.size()) - 1);
    } catch (...) {
        // Painting happens inside the event loop: a fault is reported by viewReport, not here.
    }
}

bool ReportView::printReport()
{
    // Also false when no report is set, which includes a report that viewReport dropped after a
    // fault.
    if (!m_report) return false;
    return m_report->print(true);
}

void ReportView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing goes to page 1; hiding and showing the view again keeps the reader's
    // page.
    if (m_shown) return;
    m_shown = true;
    // The pages are laid out for the final size only once the window stands: start on page 1.
    QTimer::singleShot(0, this, [this] { showPage(1); });
}

int ReportView::currentPage() const { return preview->currentPage(); }
int ReportView::pageCount() const { return preview->pageCount(); }

void ReportView::showPage(int page)
{
    // qBound needs a lower limit no greater than the upper one, which 1 and 0 would break.
    if (pageCount() == 0) return;
    const int shown = qBound(1, page, pageCount());
    // With five pages, 0 becomes 1 and 9 becomes 5. Going back to page 1 later does not turn the
    // flag on again.
    if (shown != 1) m_keepFirstPageTop = false;
    preview->setCurrentPage(shown);
    scrollToPageTop(shown);
    updatePageLabel();
}

void ReportView::scrollToPageTop(int page)
{
    // The preview moves to a page only when it is another than the current one, and then to its
    // middle when the whole page is fitted: the page's top edge is placed at the view's top here.
    auto* view = preview->findChild<QGraphicsView*>();
    if (!view || !view->scene()) return;
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : view->scene()->items())
        if (!item->parentItem()) pages << item;
    if (page < 1 || page > pages.size()) return;
    // The scene returns its items in stacking order, so they are put in reading order, top to
    // bottom and then left to right, before the page number picks one.
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QRectF ra = a->sceneBoundingRect(), rb = b->sceneBoundingRect();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    const QRectF target = pages.at(page - 1)->sceneBoundingRect();
    const QPoint topLeft = view->mapFromScene(target.topLeft());
    QScrollBar* vertical = view->verticalScrollBar();
    // The mapped point is relative to the visible area, so it is added to the present scroll
    // position. A page edge at y 300 with the bar at 100 gives 392, which leaves the edge 8 pixels
    // below the top.
    vertical->setValue(vertical->value() + topLeft.y() - kPageTopMargin);
    const QPoint left = view->mapFromScene(target.topLeft());
    // The horizontal bar moves only when a side of the page lies outside the view, so a page that
    // fits stays where the preview centred it.
    if (left.x() < 0 || view->mapFromScene(target.topRight()).x() > view->viewport()->width()) {
        QScrollBar* horizontal = view->horizontalScrollBar();
        horizontal->setValue(horizontal->value() + left.x() - kPageTopMargin);
    }
}

void ReportView::updatePageLabel()
{
    lblPage->setText(pageCount() > 0 ? tr("%1 of %2").arg(preview->currentPage()).arg(preview->pageCount()) : QString());
}

} // namespace report
