#pragma once
// "User Settings": the administrator picks a user and grants that user's rights on three tabs:
// the locations the user works in ("&Location"), one box per right ("Restrictions", written as each
// box changes, a parent box's cascade with it) and the report menus ("Reports", written by Save).
// Every write is one transaction with its user-log lines; a failure writes nothing and the boxes
// show what is stored. Opened modal by the main window, which reloads its own rights afterwards.
#include "ui/Window.h"
#include "ui_frmUserSettings.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QTreeWidget;

namespace admin {

// Where a box of the Restrictions tab is shown.
enum class Shown { Always, SiteKWZT, SiteYXLE, SiteVLOXGOVRT, SiteTRUK, SiteQ7TX, POAllRights, RIVAllRights, RRAllRights,
                   ApproveCorrection, Switch103, Switch104 };
// When selecting a user who has a rights row reads the box's column.
enum class Loaded { Always, WhenShown, UnderTickedParent };

// One box of the Restrictions tab: its caption, frame, column, how it is written (option number,
// else the column name), where it is shown, when it is read and its parent box. In fill order.
struct RightBox {
    const char* box;
    const char* caption;
    const char* frame;
    const char* column;
    int option;           // 0: written by column name
    const char* name;     // the column name of a by-name write
    Shown shown;
    Loaded loaded;
    const char* parent;   // nullptr: no parent
};
const std::vector<RightBox>& rightBoxes();

} // namespace admin

class frmUserSettings : public QDialog, public ui::Window, public Ui::frmUserSettings {
    Q_OBJECT
public:
    explicit frmUserSettings(QWidget* parent = nullptr);

    QCheckBox* chkReports[25];
    // The box of a column-name of the table (objectName), nullptr when none.
    QCheckBox* box(const QString& name) const;
    // The user whose rights the tabs show; empty while none.
    QString shownUser() const { return m_user; }

public slots:
    void Form_Load();
    void Form_QueryUnload(int& Cancel);
    void txtSearch_KeyPress(int& KeyAscii);
    void flexMSH_Click();
    void flexMSH_GotFocus();
    void flexMSH_LostFocus();
    void chkAll_Click();
    void chkAllLoc_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdSaveRepSet_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();

private:
    void initializeGrid();
    void fillGrid(const db::Rows& rows);
    void selectCurrentRow();
    void showUser(const QString& user);
    void LoadUserLocationList(const QString& user);
    void LoadUserProfile(const QString& user);
    void LoadUserReports(const QString& user);
    void applyVisibility();
    bool isShown(admin::Shown s) const;
    bool askToSaveReports();
    std::array<bool, 25> reportBoxes() const;

    // A box changed by the administrator: one transaction with its cascade.
    void boxToggled(int index);
    void chkCheckAll_Toggled();
    // Sets a box as a change would (writing it and running its rule) when its value differs.
    void changeBox(int index, bool value);
    void written(int index);
    void parentRule(int index, bool write);
    void setChild(int index, bool enabled, bool write);
    int indexOf(const char* name) const;
    void refillAfterFailure();
    void txtPrefixPO_Edited();

    QList<QCheckBox*> m_boxes;   // in the order of rightBoxes()
    QString m_user;
    std::array<bool, 25> m_storedReports{};
};
