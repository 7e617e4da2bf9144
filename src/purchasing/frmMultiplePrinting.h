#pragma once
// Batch printing of purchase orders: every order numbered from the first to the last number
// typed, on the purchase-order form with its free goods, straight to the printer. A number
// without an order is skipped and named after the run. The location box offers the user's
// locations; it plays no part in the run.
#include "ui/Window.h"
#include "ui_frmMultiplePrinting.h"

#include <QDialog>

class frmMultiplePrinting : public QDialog, public ui::Window, public Ui::frmMultiplePrinting {
    Q_OBJECT
public:
    explicit frmMultiplePrinting(QWidget* parent = nullptr);

    // The ID of the location last accepted.
    QString locationId() const { return cboLocation->Tag(); }

public slots:
    void Form_Load();
    void cboLocation_Change();
    void txtFrom_Change();
    void txtTo_Change();
    void CmdPrint_Click();
    void cmdClose_Click();

private:
    QString m_lastFrom;   // the last number each box held
    QString m_lastTo;
};
