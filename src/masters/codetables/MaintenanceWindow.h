#pragma once
// The maintenance window of a code table, written once; the location and supplier windows stand
// on it too. A window has a list page (search box,
// "Display Inactive Records", the grid) and an edit page (code, description, status and what
// the table adds), the option buttons NEW, EDIT, REFRESH, PRINT and CLOSE beside the pages and
// the Code/Desc order. Each table's window is a Designer form with the same control names and a
// class that derives from this one and its form:
//
//     class frmBuildCategory : public masters::MaintenanceWindow, public Ui::frmBuildCategory
//
// and says how its record loads and saves. The edit page takes the keys of the edit pages (Enter
// as Tab, no apostrophe, upper case); on the list page, letters typed in the grid go to the search
// box. Without the window's write right NEW, the edit frame and Save are disabled and EDIT shows
// the row read-only; the save checks the right again ("Access denied.").
//
// A save is one transaction: the window's checks (names), the record's write. A refusal writes
// nothing and the edit page keeps what was typed. The record's version is read with it
// (setLoadedVersion) and the save writes only while the row still has it: a record changed on
// another workstation since is refused with that sentence, and the page keeps what was typed.
//
// Closing the window (CLOSE, the close box, Ctrl+F4) while the edit page holds typed work asks
// "Save changes?" (Yes saves as Save does and stays when the save stops, No drops the entries,
// Cancel keeps the window open). Cancel on the edit page goes back to the list as before.
#include "server/procs/masters/CodeTableProcs.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ui { class FlexGrid; }

namespace records {
class TextCodeRecord;
class IntegerCodeRecord;
}

namespace masters {

class MaintenanceWindow : public QWidget, public ui::Window {
    Q_OBJECT
public:
    // The connection of the list and the records; the shared one unless set.
    void setActiveConnection(db::Connection& c) { m_connection = &c; }
    db::Connection& ActiveConnection() const;

    // The code the edit page opens: the grid's row made current last; empty for a new entry.
    QString SelectedCode() const { return m_selectedCode; }
    bool listHasRows() const { return m_hasRows; }
    // Whether the user may write this table now.
    virtual bool canWrite() const;

public slots:
    void Form_Load();
    void Form_KeyPress(int& KeyAscii);
    void cmdOptions_Click(int Index);
    void tabBuildFile_Click(int PreviousTab);
    void txtSearch_KeyPress(int& KeyAscii);
    void chkActive_Click();
    void optSorting_Click(int Index);
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

protected:
    // How a failure of the list or the save is shown: a plain box with its description, the
    // error notice, or the "Application Error" box of the guard.
    enum class Failures { PlainBox, Notice, Guard };
    // When a page change enables PRINT: with EDIT and REFRESH (list page, rows listed), on the
    // list page whatever it lists, or on both pages.
    enum class Printing { FollowsRows, ListPage, Always };
    struct Setup {
        const CodeTableSpec* list = nullptr;   // the list of a code table (else listRows decides)
        const char* grid = "grdListing";
        const char* editFrame = "fraEdit";
        QString reportTemplate;       // empty: PRINT prints nothing
        QString reportTitle;
        bool statusParameter = false; // the template takes "I" (inactive shown) or "A"
        bool modalReport = false;
        bool upperCaseSearch = true;
        bool searchKeepsFocus = false;
        Printing printing = Printing::FollowsRows;
        Failures failures = Failures::PlainBox;
        std::optional<Failures> saveFailures;   // a failed save, when it is shown otherwise than a failed list
    };
    // A save refused by the window's checks: nothing was written.
    struct Refusal {
        QString text;
        bool notice = true;   // the information notice; else a critical box
    };

    explicit MaintenanceWindow(QWidget* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // After setupUi: takes the form's controls by their names.
    void setup(const Setup& s);

    // What a table adds. loadRecord fills the edit page (False: no row); newRecord empties it;
    // validate refuses what cannot be saved (its box shown, the focus put back); save writes inside
    // the save's transaction.
    virtual void newRecord();
    virtual bool loadRecord(const QString& code) = 0;
    virtual bool validate();
    virtual std::optional<Refusal> save(db::Connection& c) = 0;
    virtual db::Rows listRows(db::Connection& c, const QString& search, bool inactive, bool byCode);
    virtual QStringList listCaptions() const;
    // After the first list (site and switch fields).
    virtual void formLoaded() {}
    // The page shown has changed (before the edit page loads).
    virtual void pageChanged(bool editing) { Q_UNUSED(editing); }
    // Boxes of the edit page whose Enter does something of their own.
    virtual QList<const QWidget*> ownEnterBoxes() const { return {}; }

    // The version of the record the edit page shows, as read with it; empty for a new entry.
    std::optional<int> loadedVersion() const { return m_loadedVersion; }
    void setLoadedVersion(std::optional<int> version) { m_loadedVersion = version; }

    // The pattern's records.
    bool loadText(records::TextCodeRecord& r, const QString& code);
    void saveText(records::TextCodeRecord& r, db::Connection& c);
    void showInteger(const records::IntegerCodeRecord& r);
    void fillInteger(records::IntegerCodeRecord& r, db::Connection& c);

    // The edit page's common fields.
    bool isNewEntry() const;
    QString statusChosen() const;
    void setStatus(const QString& status);
    void focusField(QWidget* w);
    void showRefusal(const Refusal& r);

    QTabWidget* m_tab = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_inactive = nullptr;
    ui::FlexGrid* m_grid = nullptr;
    QPushButton* m_options[5] = {};
    QRadioButton* m_sorting[2] = {};
    QWidget* m_editFrame = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_description = nullptr;
    QRadioButton* m_status[2] = {};
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;

    bool LoadList();
    bool editing() const { return m_editKeys; }

private:
    // The grid's keys: Enter opens the row, a letter or digit starts a search.
    bool gridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void LoadRecord(const QString& code);
    // Runs only on a page change: a listing that keeps the list page shown touches the grid alone.
    void SetEditMode(bool editing);
    // The controls as the window opens, before any page change.
    void openingState();
    void showPage(int page);
    void PrintList();
    void showFailure(const std::exception& e, Failures how);

    Setup m_setup;
    db::Connection* m_connection = nullptr;
    QString m_selectedCode;
    QString m_pendingSearch;
    bool m_hasRows = false;
    bool m_editKeys = false;
    std::optional<int> m_loadedVersion;
    ui::UnsavedEntries m_entries{this};   // the edit page's entries
};

} // namespace masters
