#include "login/frmLogin.h"

#include "login/clsCurrentUser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(clsCurrentUser& user, QWidget* parent) : QDialog(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Inventory - Login"));
    const db::ConnectionInfo info = clsCurrentUser::configuredDatabase();

    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtServerPassword = new QLineEdit(this);
    txtServerPassword->setObjectName(QStringLiteral("txtServerPassword"));
    txtServerPassword->setEchoMode(QLineEdit::Password);
    lblDatabase = new QLabel(info.describe(), this);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID:"), txtUserID);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    if (info.engine == db::Engine::PostgreSQL)
        form->addRow(QStringLiteral("Server password:"), txtServerPassword);
    else
        txtServerPassword->hide();
    form->addRow(QStringLiteral("Database:"), lblDatabase);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblMessage);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogin::cmdOK_Click()
{
    db::ConnectionInfo info = clsCurrentUser::configuredDatabase();
    info.password = txtServerPassword->text();
    QString message;
    if (m_user.login(info, txtUserID->text().trimmed(), txtPassword->text(), &message)) {
        accept();
        return;
    }
    lblMessage->setText(message);
    txtPassword->clear();
    txtPassword->setFocus();
}
