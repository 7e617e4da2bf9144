#pragma once
// What the item lookup and the code lookup share: the search box, the list and the two buttons,
// their states before and after a search, the one match taken as the search string, Select and
// Close, and the keys typed into the list and the search box. Each window keeps its own search
// (its procedure, columns and failure box) and which column holds the code it hands back.
#include "db/Row.h"

#include <QString>

class QAbstractButton;
class QDialog;
class QLineEdit;
class QPushButton;
namespace ui { class FlexGrid; }

namespace mainwindow {

class LookupHalf {
public:
    // cmdOptions(0) closes, cmdOptions(1) selects.
    QPushButton* cmdOptions[2] = {};

protected:
    LookupHalf() = default;
    virtual ~LookupHalf() = default;
    LookupHalf(const LookupHalf&) = delete;
    LookupHalf& operator=(const LookupHalf&) = delete;

    // After setupUi: the controls; the list selects by row and nothing can be chosen before a
    // search has found rows.
    void setUpLookup(QDialog* dialog, QLineEdit* search, QAbstractButton* searchButton, ui::FlexGrid* grid,
                     QPushButton* const (&options)[2]);
    // The load's common start: nothing chosen, no match yet.
    void startLoad();
    // The load's search: the search string shown and searched for at once.
    void searchAsLoaded();
    // After a search has listed its rows: the list and Select open when there are rows; exactly
    // one row is the match, and its code becomes the search string. True when rows were found.
    bool showFound(const db::Rows& rows);
    // Search: the list takes the focus when rows were found, else the search box keeps it.
    void searchTyped();
    // Select (Index 1) hands the code of the chosen row back and accepts (nothing while no row
    // is chosen); Close (0) rejects.
    void choose(int Index);
    bool rowChosen() const;
    // Enter in the list selects; Backspace shortens the search text; a letter starts a new one;
    // an arrow key in a list with no row chosen chooses the row it stands on.
    void listKeyDown(int& KeyCode);
    // Enter in the search box searches; letters are typed in upper case.
    void searchKeyPress(int& KeyAscii);

    // Lists the rows matching the text; true when there is at least one.
    virtual bool SearchData(const QString& text) = 0;
    virtual void cmdSearch_Click() = 0;
    virtual void cmdOptions_Click(int Index) = 0;
    // The code of a listed row, as handed back.
    virtual QString chosenCode(int row) = 0;

    QString m_searchString;
    bool m_exactMatch = false;

private:
    QDialog* m_dialog = nullptr;
    QLineEdit* m_search = nullptr;
    ui::FlexGrid* m_grid = nullptr;
};

} // namespace mainwindow
