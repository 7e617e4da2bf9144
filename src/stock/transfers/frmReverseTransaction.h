#pragma once
// "Reverse Posted Transactions": a posted stock transfer of one of the user's locations, chosen by
// posting date and reference, reversed in one transaction (its movements repeated negated).
#include "ui/Window.h"
#include "ui_frmReverseTransaction.h"

#include <QDialog>

class frmReverseTransaction : public QDialog, public ui::Window, public Ui::frmReverseTransaction {
    Q_OBJECT
public:
    explicit frmReverseTransaction(QWidget* parent = nullptr);

    void loadPosted();
    void loadItems();

public slots:
    void Form_Load();
    void cboLocation_Click();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void dtpPostedDate_Change();
    void btnSearch_Click();
    void MSHPostedTransaction_Click();
    void cmdSave_Click();
    void cmdClose_Click();

private:
    qint64 currentRecord() const;
};
