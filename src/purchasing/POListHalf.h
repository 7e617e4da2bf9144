#pragma once
// What the two purchase-order pickers of receiving share: the inputs and outputs the opener sets
// and reads, the list of open orders (loaded, searched, entered, focused), the lines of an order
// as the procedures give them, and Select reached by Enter or a double click. Each picker keeps
// its own lines grid and what Select hands over. The single picker opens Select with the orders
// listed; the multi-PO picker only with a ticked line.
#include "db/Row.h"

#include <QString>

class QLineEdit;
class QPushButton;
namespace ui { class FlexGrid; class Window; }

namespace purchasing {

class POListHalf {
public:
    QString SearchString;
    QString LocationID;
    QString SupplierID;
    QString InvoiceNumber;
    double Recordnumber = 0;
    QString PONumber;
    bool AllItems = false;
    QString ItemID;
    bool EP = false;

protected:
    POListHalf() = default;
    virtual ~POListHalf() = default;
    POListHalf(const POListHalf&) = delete;
    POListHalf& operator=(const POListHalf&) = delete;

    // One row at a time, selected whole, the last column to the grid's edge.
    static void selectOneRow(ui::FlexGrid* grid);
    // After setupUi: the list, the search box and Select; entering another order shows its lines.
    void setUpOrderList(ui::Window* window, ui::FlexGrid* list, QLineEdit* search, QPushButton* select, bool multi);

    // The orders of the supplier at the location still open for receiving (only PONumber when set).
    void LoadHeader();
    // The orders matching the search text; all of them when it is blank.
    void SearchHeader();
    // The record number and the P.O. number of the order under the cursor; empty when none is listed.
    QString listRecord() const;
    QString listPONumber() const;
    // The lines still due of an order (its record number as listed; blank: none), the lines of the
    // receiving report given left out.
    db::Rows orderLines(const QString& recordNumber, qint64 receiving) const;
    // Nothing chosen yet.
    void clearChoice();

    // Enter in the search box: the number typed resolved, the orders searched, the list focused.
    void searchKeyPress(int& KeyAscii);
    void listGotFocus();
    void listLostFocus();
    // Enter in the list, or a double click on the window, selects when Select is open.
    void listKeyDown(int& KeyCode);
    void windowDoubleClicked();

    virtual void loadDetails(const QString& recordNumber) = 0;
    virtual void cmdOK_Click() = 0;

private:
    void showHeader(const db::Rows& rows);

    ui::Window* m_window = nullptr;
    ui::FlexGrid* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_select = nullptr;
    bool m_multi = false;
    bool m_filling = false;
};

} // namespace purchasing
