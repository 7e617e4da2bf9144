#pragma once
// "Request Payment": the supplier of a new request for payment; OK opens the entry window for it
// and closes when that window closes.
#include "ui/Window.h"
#include "ui_frmReqPaymentSupplier.h"

#include <QDialog>

class frmReqPaymentSupplier : public QDialog, public ui::Window, public Ui::frmReqPaymentSupplier {
    Q_OBJECT
public:
    explicit frmReqPaymentSupplier(QWidget* parent = nullptr);

public slots:
    void cmdSearch_Click();
    void txtSupplierCode_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);

private:
    // Looks the code up (the whole list when browsing); false when none was chosen.
    bool findSupplier(bool browse);
    QString m_found;   // the code the name box belongs to
};
