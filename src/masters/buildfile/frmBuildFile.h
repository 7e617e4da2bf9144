#pragma once
// The window of the procurement plan's small lists: procurement methods, sources of funding and
// sections, chosen by BuildFileType (also its caption) before it loads. Modal. A new entry takes
// the next ID when it is saved (NEW shows the ID it would get now); rows are retired, never
// deleted. The search text filters every listing while it stays in the box. Closing the window
// (CLOSE, the close box, Ctrl+F4) over a typed entry asks "Save changes?".
#include "server/procs/masters/CodeTableProcs.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmBuildFile.h"

#include <QDialog>
#include <optional>

class frmBuildFile : public QDialog, public ui::Window, public Ui::frmBuildFile {
    Q_OBJECT
    Q_PROPERTY(QString BuildFileType READ BuildFileType WRITE setBuildFileType)
public:
    explicit frmBuildFile(QWidget* parent = nullptr);

    QString BuildFileType() const { return m_buildFileType; }
    void setBuildFileType(const QString& type) { m_buildFileType = type; }
    // The entry the edit page opens; 0 for a new one.
    qint64 CurrentID() const { return m_currentID; }
    // Sections are kept with the location table; the plan's lists with the system settings.
    bool canWrite() const;

    QPushButton* cmdOptions[5];

public slots:
    void Form_Load();
    void Form_KeyPress(int& KeyAscii);
    void cmdOptions_Click(int Index);
    void tabBuildFile_Click(int PreviousTab);
    void grdListing_DblClick();
    void grdListing_KeyDown(int& KeyCode, int Shift);
    void txtSearch_KeyPress(int& KeyAscii);
    void chkActive_Click();
    void optSorting_Click(int Index);
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

private:
    bool LoadList();
    void PrintList();
    void LoadRecord(qint64 id);
    void SetEditMode(bool editing);
    void showPage(int page);
    qint64 rowID() const;

    QString m_buildFileType;
    const BuildFileSpec* m_spec = nullptr;
    qint64 m_currentID = 0;
    std::optional<int> m_loadedVersion;   // of the row shown, as read; empty for a new entry
    bool m_hasRows = false;
    bool m_editKeys = false;
    ui::UnsavedEntries m_entries{this};   // the edit page's entries
};
