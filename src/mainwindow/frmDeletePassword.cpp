/*
 * Confirms a supervisor by ID and password and keeps the outcome for whoever opened the dialog.
 * Each showing begins with a reset through startUnsigned; Enter then leads from the ID box to the
 * password box and on to cmdOK. cmdOK_Click has GetPassword encipher the password and look the
 * pair up, and it accepts only when a stored ID comes back.
 */
#include "mainwindow/frmDeletePassword.h"

#include "login/clsCurrentUser.h"
#include "login/modEncryption.h"
#include "server/procs/mainwindow/EmployeeLists.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmDeletePassword)

frmDeletePassword::frmDeletePassword(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setFixedSize(sizeHint());
    wireHandlers();
    setEscapeCloses();
}

// The lookup receives the password enciphered with the configured key and start value. A missing
// key also gives an empty result, which is why cmdOK_Click tests the key itself first and can
// answer that case with its own message.
QString frmDeletePassword::GetPassword(const QString& strEmployeeID, const QString& strPassword)
{
    const QString key = modEncryption::configuredKey();
    if (key.isEmpty()) return QString();
    const QString cipher = modEncryption::CipherText(QStringLiteral("E"), key, strPassword, modEncryption::configuredStart());
    return sp_Inv_CheckSupervisor(modInventory::Connection(), strEmployeeID, cipher);
}

void frmDeletePassword::startUnsigned()
{
    m_okCharge = false;
    m_verifyId.clear();
    txtUserID->setFocus();
}

void frmDeletePassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A stale approval never carries over to another showing.
    startUnsigned();
    // Lets the first Form_Activate of this showing reset and set the focus once more.
    m_fresh = true;
}

void frmDeletePassword::Form_Activate()
{
    // The first activation of a showing; later ones (after a message box) keep the focus where it is.
    if (!m_fresh) return;
    m_fresh = false;
    startUnsigned();
}

void frmDeletePassword::txtUserID_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        txtPassword->setFocus();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        reject();
    }
}

void frmDeletePassword::txtPassword_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdOK->click();
    } else if (KeyAscii == 27) {
        KeyAscii = 0;
        reject();
    }
}

void frmDeletePassword::cmdOK_Click()
{
    line(100);
    const QString id = txtUserID->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    line(102);
    if (modEncryption::configuredKey().isEmpty()) {
        ui::MsgBox(clsCurrentUser::noKeyMessage(), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(104);
    const QString stored = GetPassword(id, password);
    line(106);
    if (stored.isEmpty()) {
        ui::MsgBox(QStringLiteral("Password not valid!"), ui::Buttons::OK, ui::Icon::Information);
        txtPassword->setFocus();
        return;
    }
    m_okCharge = true;
    m_verifyId = stored;
    // An activation that arrives from here on must not run startUnsigned, which would wipe the
    // approval just stored.
    m_fresh = false;
    accept();
}
