#pragma once
// The access-code dialog: PasswordOK becomes True when the code typed matches the digest set on
// this workstation (inventory-admin configure --access-code); with none set, no code does.
#include "ui/Window.h"
#include "ui_frmPassword.h"

#include <QDialog>

class frmPassword : public QDialog, public ui::Window, public Ui::frmPassword {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);

    bool PasswordOK() const { return m_ok; }
    void setPasswordOK(bool ok) { m_ok = ok; }

public slots:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    bool m_ok = false;
};
