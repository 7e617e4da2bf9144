#pragma once
// The five signatories of a saved purchase order (prepared, requested, checked, approved and
// recommended by): shown as stored, each looked up by employee ID or through the user picker,
// written with one update by OK. The order's save opens it after its commit.
#include "ui/Window.h"
#include "ui_frmApproved.h"

#include <QDialog>

class frmApproved : public QDialog, public ui::Window, public Ui::frmApproved {
    Q_OBJECT
    Q_PROPERTY(int Recordnumber READ Recordnumber WRITE setRecordnumber)
public:
    explicit frmApproved(QWidget* parent = nullptr);

    int Recordnumber() const { return m_record; }
    void setRecordnumber(int v) { m_record = v; }

    QLineEdit* txtByID[5];
    QToolButton* cmdBy[5];
    QLabel* lblBy[5];

public slots:
    void Form_Load();
    void cmdBy_Click(int Index);
    void txtByID_KeyPress(int Index, int& KeyAscii);
    void cmdOK_Click();

private:
    void Fill_Data();
    int m_record = 0;
};
