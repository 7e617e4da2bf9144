/*
 * Checks a typed access code and keeps the outcome in m_ok, which loading clears and a match sets
 * before accepting.
 */
#include "mainwindow/frmPassword.h"

#include "login/AccessCode.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPassword)

frmPassword::frmPassword(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setFixedSize(sizeHint());
    wireHandlers();
}

void frmPassword::Form_Load()
{
    m_ok = false;
    txtPassword->setFocus();
}

void frmPassword::cmdOK_Click()
{
    line(100);
    // Upper-cased before matching, so "ab12" is tried as "AB12"; a mismatch leaves the dialog
    // open.
    if (!accessCode::matches(txtPassword->text().toUpper(), accessCode::configured())) {
        ui::MsgBox(QStringLiteral("Unauthorized access!"), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("MESSAGE"));
        cmdCancel->setFocus();
        return;
    }
    m_ok = true;
    accept();
}

void frmPassword::cmdCancel_Click()
{
    reject();
}
