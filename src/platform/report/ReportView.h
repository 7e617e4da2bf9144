#pragma once
// The viewer control: shows a report's pages with zoom and page navigation, and its group tree
// beside them; prints the report it shows.
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Report;
struct GroupNode;

class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    void setReport(std::shared_ptr<Report> report);
    const std::shared_ptr<Report>& report() const { return m_report; }
    // 1 fits the page width, 2 the whole page; above 2 a percentage.
    void setZoomLevel(int level);
    void setDisplayGroupTree(bool show);
    void setEnableGroupTree(bool enable);
    bool displayGroupTree() const { return m_showTree; }
    // Lays the report out and shows its first page. Throws on a data or template fault.
    void viewReport();
    // Prints the report shown, with the print dialog. False when the dialog was cancelled.
    bool printReport();

    // 1-based.
    int currentPage() const;
    int pageCount() const;
    // Shows the page with its top edge at the top of the view.
    void showPage(int page);

    QPrintPreviewWidget* preview = nullptr;
    QTreeWidget* tvwGroups = nullptr;
    QToolBar* toolbar = nullptr;
    QLabel* lblPage = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrevious = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actFitWidth = nullptr;
    QAction* actFitPage = nullptr;
    QAction* actGroupTree = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paint(QPrinter* printer);
    void updatePageLabel();
    void scrollToPageTop(int page);
    static constexpr int kPageTopMargin = 8;   // pixels of the grey above the page's edge
    void addGroups(QTreeWidgetItem* parent, const QVector<GroupNode>& nodes);

    std::shared_ptr<Report> m_report;
    std::unique_ptr<QPrinter> m_printer;
    QSplitter* m_splitter = nullptr;
    bool m_showTree = false;
    bool m_shown = false;
    bool m_keepFirstPageTop = false;   // from the opening until the reader scrolls, zooms or pages
};

} // namespace report
