#pragma once
// "Audit Trail Logs": the user-log lines of one user over a period, looked up by last name, and
// printed as rptAuditTrail.rpt. Modeless.
#include "ui/Window.h"
#include "ui_frmAuditTrail.h"

#include <QWidget>

class frmAuditTrail : public QWidget, public ui::Window, public Ui::frmAuditTrail {
    Q_OBJECT
public:
    explicit frmAuditTrail(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void txtSearch_KeyPress(int& KeyAscii);
    void grdUsers_Click();
    void dpStartDate_Change();
    void dpEndDate_Change();
    void cmdPrint_Click();
    void cmdExit_Click();

private:
    void initializeGrid(ui::FlexGrid& grid, const QString& format, double secondWidth);
    void clearLogs();
    void getUserLogs();
    QString selectedUser() const;
};
