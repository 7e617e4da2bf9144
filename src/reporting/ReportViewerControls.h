#pragma once
// The controls both report viewer windows carry, and what they do.
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace report { class ReportView; }

struct ReportViewerControls {
    report::ReportView* CRViewer1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdMore = nullptr;
    QFrame* pctMore = nullptr;
    QToolButton* imgPrint = nullptr;
    QToolButton* imgExcel = nullptr;
    QToolButton* imgRTF = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

    // Creates the controls in the window.
    void build(QWidget* window);
    // The viewer fills the window; the buttons and the panel lie over its top-left corner.
    void place(QWidget* window);
    // Load: the current report, zoom level 1, the group tree as asked, the first page.
    void load(bool showGroupTree);
    void toggleMore();
    // Asks for a file and exports the report the viewer shows; a cancelled dialog does nothing.
    void exportReport(bool excel);
};
