#pragma once
// The modeless report viewer: a sub-window of the main window showing the current report.
#include "reporting/ReportViewerControls.h"

#include <QWidget>

class frmReportViewer : public QWidget, public ReportViewerControls {
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget* parent = nullptr);
    ~frmReportViewer() override;

    // Stored for the load; setting it does not load the window.
    void setShowGroupTree(bool show) { m_showGroupTree = show; }
    bool ShowGroupTree() const { return m_showGroupTree; }
    // Sets the caption, loading the window first. False when the load failed (the box has been
    // shown): the window is not to be shown.
    bool setCaption(const QString& caption);
    // Closes the window (its sub-window inside the main window).
    void unload();
    QSize sizeHint() const override { return QSize(960, 680); }

public slots:
    bool Form_Load();
    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();
    void Form_Unload();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_showGroupTree = false;
    bool m_loaded = false;
    bool m_unloaded = false;
};
