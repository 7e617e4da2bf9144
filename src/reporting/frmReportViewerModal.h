#pragma once
// The modal report viewer: a window of its own in the centre of the screen.
#include "reporting/ReportViewerControls.h"
#include "ui/Window.h"

#include <QDialog>

class frmReportViewerModal : public QDialog, public ui::Window, public ReportViewerControls {
    Q_OBJECT
public:
    explicit frmReportViewerModal(QWidget* parent = nullptr);

    void setShowGroupTree(bool show) { m_showGroupTree = show; }
    bool ShowGroupTree() const { return m_showGroupTree; }
    // Sets the caption, loading the window first. A load error is shown as a plain message and
    // the window opens all the same.
    void setCaption(const QString& caption);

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
};
