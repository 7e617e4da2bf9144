#pragma once
// The undelivered purchase orders of one location, by order number or by supplier, with an Excel
// copy of the report into the data folder when the user wants one. No menu opens it.
#include "ui/Window.h"
#include "ui_frmUndeliveredPO.h"

#include <QDialog>

class frmUndeliveredPO : public QDialog, public ui::Window, public Ui::frmUndeliveredPO {
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmUndeliveredPO(QWidget* parent = nullptr);
    int ReportType = 1;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
