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
    void txtFrom_KeyPress(int& KeyAscii);
    void txtTo_KeyPress(int& KeyAscii);
    void CmdPrint_Click();
    void cmdClose_Click();
};
