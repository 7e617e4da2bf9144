#pragma once
// The plan entry "Project Procurement Plan": one location's plan of one year, its items with a
// quantity per quarter, unit cost, total, procurement method and source of funding. Opened modal
// by the plan register, anew each time; a plan posted (as stored now) opens read-only.
#include "Currency.h"
#include "ui/Window.h"
#include "ui_frmAPPDetails.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

class frmAPPDetails : public QDialog, public ui::Window, public Ui::frmAPPDetails {
    Q_OBJECT
    Q_PROPERTY(qint64 Recordnumber MEMBER m_recordNumber)
    Q_PROPERTY(int Options MEMBER m_options)
public:
    explicit frmAPPDetails(QWidget* parent = nullptr);

    enum Column {
        colCode, colDescription, colQ1, colQ2, colQ3, colQ4, colTotalQty, colUnitCost, colTotalCost, colMethod, colFunding, colForOrder,
        colCount
    };
    // The in-cell editors: text for the quarters and the unit cost, a list for method and funding.
    QLineEdit* txtEntry;
    QComboBox* cbEntry;

    void initializeGrid();
    void DisplayTotal();
    // 0 when the row's code, quarters, cost, method and funding are filled; else 1 + the first
    // empty one's column.
    int OKRow(int row) const;
    // The one-plan rule as it reads now (the save asks it again under the lock).
    bool LocationAvailable();
    bool readOnly() const { return !fraButton1->isEnabled(); }

public slots:
    void Form_Load();
    void Form_QueryUnload(int& Cancel);
    void cboLocation_Validate(bool& Cancel);
    void cboLocation_Click();
    void cboLocation_Change();
    void dtTransdate_Validate(bool& Cancel);
    void grdDetails_Click();
    void txtEntry_KeyPress(int& KeyAscii);
    void txtEntry_Validate(bool& Cancel);
    void cbEntry_KeyPress(int& KeyAscii);
    void cbEntry_LostFocus();
    void txtSearch_KeyPress(int& KeyAscii);
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void cmdConsolidate_Click();

private:
    QString locationTag() const { return cboLocation->Tag(); }
    void showConsolidate();
    QString takenMessage(const QString& tail);
    void openText(int row, int col);
    void openList(int row, int col);
    void hideEditors();
    void clickCell(int row, int col);
    void recomputeRow(int row);
    // The first cell of a quarter or the total quantity holding decimals; false when none.
    bool findDecimals(int& row, int& col) const;
    bool checkRanges();
    bool SaveData(QString& failure);

    qint64 m_recordNumber = 0;
    int m_options = 0;
    int m_editCount = 0;
    Currency m_loadedGrandTotal;   // the stored grand total and the text the load showed for it
    QString m_loadedGrandText;
    bool m_closing = false;
    int m_listRow = -1, m_listCol = -1;
    int m_textRow = -1, m_textCol = -1;   // the cell the figure editor was opened on
    bool commitText();
};
