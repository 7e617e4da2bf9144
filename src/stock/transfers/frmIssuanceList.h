#pragma once
// "Invoice Information": the issued (posted) transfers of a location with their lines, for a
// correction entry to take one as its reference. A document with an open correction shows no lines
// and cannot be selected. The opener presets LocationID (or TargetLocationID) and reads the choice
// back from the properties; Docnum is empty when the window was closed without one.
#include "ui/Window.h"
#include "ui_frmIssuanceList.h"

#include <QDialog>

class frmIssuanceList : public QDialog, public ui::Window, public Ui::frmIssuanceList {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER m_locationId)
    Q_PROPERTY(QString TargetLocationID MEMBER m_targetLocationId)
    Q_PROPERTY(QString Docnum MEMBER m_docnum)
    Q_PROPERTY(double Recordnumber MEMBER m_recordNumber)
    Q_PROPERTY(QString ItemID MEMBER m_itemId)
    Q_PROPERTY(double Quantity MEMBER m_quantity)
    Q_PROPERTY(double netCost MEMBER m_netCost)
public:
    explicit frmIssuanceList(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void txtSearch_KeyDown(int& KeyCode, int Shift);
    void flexMSHInvoice_Click();
    void flexMSHInvoice_DblClick();
    void cmdSelect_Click();
    void cmdCancel_Click();

private:
    void LoadIssuanceList(const QString& filter);
    void loadIssuanceDetails();
    void initSummaryGrid();
    void initDetailsGrid();

    QString m_locationId;
    QString m_targetLocationId;
    QString m_docnum;
    double m_recordNumber = 0;
    QString m_itemId;
    double m_quantity = 0;
    double m_netCost = 0;
};
