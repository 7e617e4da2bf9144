#pragma once
// The multi-PO line picker of receiving: a receiving report against several orders takes the
// ticked lines still due of one more order of the supplier at the location. Select P.O. hands
// them over in the program-wide gcolForPO (replacing what it held), the order also with no line
// ticked; Close and Esc hand nothing back. The opener sets every input before each opening (the
// window is made anew each time).
#include "Currency.h"
#include "purchasing/POListHalf.h"
#include "ui/Window.h"
#include "ui_frmListMultiPO.h"

#include <QDialog>

class frmListMultiPO : public QDialog, public ui::Window, public Ui::frmListMultiPO, public purchasing::POListHalf {
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(QString InvoiceNumber MEMBER InvoiceNumber)
    Q_PROPERTY(double Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(bool AllItems MEMBER AllItems)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(bool EP MEMBER EP)
    Q_PROPERTY(bool TheresEntry MEMBER TheresEntry)
public:
    explicit frmListMultiPO(QWidget* parent = nullptr);

    bool TheresEntry = false;

    // Columns of the line grid.
    enum Col { cTick, cName, cQty, cAmount, cCode, cPacking, cSequence, cDeal1, cDeal2, cDiscount, cAddDiscount, cVat, cTicked, c13,
               c14, cLoaded, cNetCost, cCount };

public slots:
    void Form_Load();
    void txtSearch_KeyPress(int& KeyAscii);
    void flexMSHList_GotFocus();
    void flexMSHList_LostFocus();
    void flexMSHList_DblClick();
    void flexMSHList_KeyDown(int& KeyCode, int Shift);
    void flexMSHDetails_DblClick();
    void flexMSHDetails_EnterCell();
    void chkCheckAll_Click();
    void cmdRefresh_Click();
    void cmdOK_Click() override;
    void cmdCancel_Click();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void InitializeDetails();
    void loadDetails(const QString& recordNumber) override;
    void setTicked(int row, bool ticked);
    // Select P.O. takes ticked lines only.
    void updateSelect();
    // Each line's amount and net cost as the order holds them (the cells show two decimals).
    struct ExactAmounts {
        Currency amount, netCost;
    };
    QList<ExactAmounts> m_exact;
};
