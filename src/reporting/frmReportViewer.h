#pragma once
// The modeless report viewer: a sub-window of the main window showing the current report.
#include "reporting/ReportViewerControls.h"
#include "ui/Window.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace report { class Report; }

class frmReportViewer : public QWidget, public ui::Window, public ReportViewerControls {
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget* parent = nullptr);

    // Stored for the load; setting it does not load the window.
    void setShowGroupTree(bool show) { m_showGroupTree = show; }
    bool ShowGroupTree() const { return m_showGroupTree; }
    // Sets the caption, loading the window first. False when the load failed (the box has been
    // shown): the window is not to be shown.
    bool setCaption(const QString& caption);
    QSize sizeHint() const override { return QSize(960, 680); }
    // The control that had the focus when the viewer was asked for: it gets it back at the close.
    void setOpener(QWidget* focused) { m_opener = focused; }
    // On top of the other windows and active, its pages taking the keys.
    void bringToFront();
    // Brings the viewer to the front again when its opener has taken the front back since; a
    // window the user went to meanwhile keeps it.
    void reclaimFrontFromOpener();

public slots:
    void Form_Load();
    void cmdPrint_Click();
    void cmdSavePDF_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();
    void Form_Unload();

private:
    bool m_showGroupTree = false;
    std::weak_ptr<report::Report> m_shown;   // the report this viewer took from the current one
    QPointer<QWidget> m_opener;
};
