#pragma once
// The request-order lines offered to a requisition or an order: many lines tagged and handed
// over in gcolRequestOrders on OK, or (ReqType "5", the order-form button) one line through the
// one-line results. A line is taken only while the requesting location's plan balance covers it.
#include "ui/Window.h"
#include "ui_frmRODetails.h"

#include <QDialog>

class frmRODetails : public QDialog, public ui::Window, public Ui::frmRODetails {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(bool forPO MEMBER forPO)
    Q_PROPERTY(bool isPR MEMBER isPR)
    Q_PROPERTY(QString ReqType MEMBER ReqType)
    Q_PROPERTY(QString Search MEMBER Search)
    Q_PROPERTY(QString Docnum MEMBER Docnum)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString TlocationID MEMBER TlocationID)
    Q_PROPERTY(QString TlocationName MEMBER TlocationName)
    Q_PROPERTY(double Qty MEMBER Qty)
public:
    explicit frmRODetails(QWidget* parent = nullptr);

    enum Column { colTag, colDoc, colItem, colName, colQty, colPPMP, colTargetID, colLocation, colCount };

    QString LocationID, Recordnumber, ReqType, Search;
    bool forPO = false, isPR = false;
    QString Docnum, ItemID, TlocationID, TlocationName;
    double Qty = 0;

    bool oneLine() const { return ReqType == QLatin1String("5"); }
    bool tagged(int row) const;
    void LoadRequestOrders();
    void FindInList();

public slots:
    void Form_Load();
    void optSort_Click(int Index);
    void txtSearch_Change();
    void fgRODetails_DblClick();
    void cmdOK_Click();

private:
    void setTag(int row, bool on);
    // The balance covers the quantity; "CONS" does in many-line mode only.
    bool enoughPlan(int row) const;
};
