#pragma once
// What the item master and its supplier-only form share besides the field rules: the list tab
// (its grid, captions, column widths, the keys typed into it), the command buttons and their
// states on either tab, the item chosen for the detail tab and the window's connection.
#include "db/Connection.h"

#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
namespace ui { class FlexGrid; }

namespace masters {

// Unchecks every button of an exclusive group.
void clearGroup(QButtonGroup* group);

class ItemListHalf {
public:
    // The connection of the window's own statements; the shared one when none is set.
    void setActiveConnection(db::Connection& c) { m_connection = &c; }
    bool SupplierOnly() const { return m_supplierOnly; }
    void setSupplierOnly(bool v) { m_supplierOnly = v; }

    // &NEW, &EDIT, &REFRESH, &PRINT, &CLOSE
    QPushButton* cmdOptions[5] = {};
    QRadioButton* optMT[4] = {};       // RB, PH, NM, OT
    QRadioButton* optOT[3] = {};       // XR/LB, Supplies, Others
    QRadioButton* optStatus[2] = {};   // Active, Inactive

protected:
    // The controls of the list tab and the detail tab's frame the half works on.
    struct ListControls {
        ui::FlexGrid* grid;
        QTabWidget* tabs;
        QWidget* detail;
        QWidget* sorting;
        QAbstractButton* active;
        QLineEdit* search;
    };

    ItemListHalf() = default;
    ~ItemListHalf() = default;
    ItemListHalf(const ItemListHalf&) = delete;
    ItemListHalf& operator=(const ItemListHalf&) = delete;

    // After setupUi: the controls, the buttons in their order, the list's selection by row.
    void setUpItemList(const ListControls& controls, QPushButton* const (&options)[5]);
    // The type, category and status buttons; one type among the four and one category among the
    // three (groups owned by the window).
    void setUpItemButtons(QObject* owner, QRadioButton* const (&mt)[4], QRadioButton* const (&ot)[3], QRadioButton* const (&status)[2]);
    db::Connection& connection() const;
    // The load's common start: no item chosen, no rows yet, the price boxes open as the user's
    // rights allow.
    void startLoad(QWidget* markupIn, QWidget* markupOut, QWidget* listCost, QWidget* averageCost, QWidget* packing);

    // The list's captions, also over an empty list.
    static const QStringList& listCaptions();
    // Widths in twips, each at least its caption's; a width of 0 keeps the grid's own.
    void fitListColumns(const int* widths, int count);
    // The buttons, the list and the tabs as the tab shown allows.
    void UpdateBottonStatus(int Tab);
    // The item of the list's current row becomes the one the detail tab shows.
    void takeListedItem();
    // New: the detail tab for a new item. Edit: for the item of the current row, loaded again
    // when the detail tab is already shown.
    void showNewItem();
    void showListedItem();
    // A double click on the list edits its item; so does Enter, any other key typed in the list
    // starts a new search text.
    void listDblClick();
    void listKeyDown(int& KeyCode);
    // Letters typed in the search box are upper case.
    static void upperCaseKey(int& KeyAscii);

    virtual void tabBuildFile_Click() = 0;
    virtual void cmdOptions_Click(int Index) = 0;

    QString mstrItemID;
    bool mblnHasRecords = false;
    bool mblnBrowse = false;
    bool m_supplierOnly = false;
    db::Connection* m_connection = nullptr;
    QButtonGroup* m_mtGroup = nullptr;
    QButtonGroup* m_otGroup = nullptr;

private:
    ListControls m_list{};
};

} // namespace masters
