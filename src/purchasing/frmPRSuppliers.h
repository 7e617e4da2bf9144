#pragma once
// "PR Suppliers": the suppliers that have pending requisitions at one location in one month. The
// order window sets LocationID and EP, shows it modally and reads TheresEntry and, when it is
// True, SupplierID and SupplierName.
#include "ui/Window.h"
#include "ui_frmPRSuppliers.h"

#include <QDate>
#include <QDialog>

class frmPRSuppliers : public QDialog, public ui::Window, public Ui::frmPRSuppliers {
    Q_OBJECT
    Q_PROPERTY(QString LocationID READ LocationID WRITE setLocationID)
    Q_PROPERTY(bool EP READ EP WRITE setEP)
    Q_PROPERTY(bool TheresEntry READ TheresEntry)
    Q_PROPERTY(QString SupplierID READ SupplierID)
    Q_PROPERTY(QString SupplierName READ SupplierName)
    Q_PROPERTY(QDate PRDate READ PRDate)
public:
    explicit frmPRSuppliers(QWidget* parent = nullptr);

    QString LocationID() const { return m_locationId; }
    void setLocationID(const QString& v) { m_locationId = v; }
    bool EP() const { return m_ep; }
    void setEP(bool v) { m_ep = v; }
    bool TheresEntry() const { return m_theresEntry; }
    QString SupplierID() const { return m_supplierId; }
    QString SupplierName() const { return m_supplierName; }
    QDate PRDate() const { return m_prDate; }

public slots:
    void Form_Load();
    void Form_Resize();
    void dp_Change();
    void cmdOK_Click();
    void cmdClose_Click();
    void flexMSHRIV_DblClick();

private:
    void LoadSuppliers();
    void InitializeList();
    void sizeColumns();
    QString m_locationId;
    bool m_ep = false;
    bool m_theresEntry = false;
    QString m_supplierId;
    QString m_supplierName;
    QDate m_prDate;
    bool m_loading = false;
};
