#pragma once
// The supervisor's sign-in before a guarded save or posting: the caller shows it modally and
// reads OKCharge and, when that is True, VerifyID (the supervisor's stored ID). Every showing
// starts unsigned.
#include "ui/Window.h"
#include "ui_frmDeletePassword.h"

#include <QDialog>

class frmDeletePassword : public QDialog, public ui::Window, public Ui::frmDeletePassword {
    Q_OBJECT
    // Opened by name from any window: read after the modal showing.
    Q_PROPERTY(bool OKCharge READ OKCharge WRITE setOKCharge)
    Q_PROPERTY(QString VerifyID READ VerifyID WRITE setVerifyID)
public:
    explicit frmDeletePassword(QWidget* parent = nullptr);

    bool OKCharge() const { return m_okCharge; }
    void setOKCharge(bool ok) { m_okCharge = ok; }
    QString VerifyID() const { return m_verifyId; }
    void setVerifyID(const QString& id) { m_verifyId = id; }

    // The stored ID of the supervisor whose ID and password these are; empty when none is.
    static QString GetPassword(const QString& strEmployeeID, const QString& strPassword);

public slots:
    void Form_Activate();
    void txtUserID_KeyPress(int& KeyAscii);
    void txtPassword_KeyPress(int& KeyAscii);
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startUnsigned();
    bool m_okCharge = false;
    QString m_verifyId;
    bool m_fresh = false;
};
