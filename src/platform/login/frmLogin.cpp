#include "login/frmLogin.h"

#include "login/clsCurrentUser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTextWidth = 360;   // the width of the message and database lines
constexpr int kMessageLines = 4;   // the longest message, the missing key, takes three
}

frmLogin::frmLogin(clsCurrentUser& user, QWidget* parent) : QDialog(parent), m_user(user)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Inventory - Login"));
    const db::ConnectionInfo info = clsCurrentUser::configuredDatabase();

    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    txtUserID->setMaxLength(20);   // the length of EmployeeId
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtServerPassword = new QLineEdit(this);
    txtServerPassword->setObjectName(QStringLiteral("txtServerPassword"));
    txtServerPassword->setEchoMode(QLineEdit::Password);
    lblDatabase = new QLabel(this);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    lblDatabase->setFixedWidth(kTextWidth);
    showElided(lblDatabase, info.describe(), Qt::ElideMiddle);   // a path's both ends tell most
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessage->setFixedHeight(lblMessage->fontMetrics().lineSpacing() * kMessageLines);
    lblDetail = new QLabel(this);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    lblDetail->setStyleSheet(QStringLiteral("color: #555555;"));
    lblDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    layout->addWidget(lblDetail);
    layout->addLayout(buttons);
    // Fixed widths: no message, path or driver text can make the dialog grow.
    lblMessage->setFixedWidth(form->sizeHint().width());
    lblDetail->setFixedWidth(form->sizeHint().width());
    setFixedSize(sizeHint());

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtUserID->setFocus();
}

void frmLogin::showElided(QLabel* label, const QString& text, Qt::TextElideMode mode)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    label->setText(label->fontMetrics().elidedText(line.simplified(), mode, label->width()));
    label->setToolTip(text);
}

void frmLogin::cmdOK_Click()
{
    db::ConnectionInfo info = clsCurrentUser::configuredDatabase();
    info.password = txtServerPassword->text();
    const clsCurrentUser::Attempt attempt = m_user.attemptLogin(info, txtUserID->text().trimmed(), txtPassword->text());
    if (attempt.ok()) {
        accept();
        return;
    }
    lblMessage->setText(attempt.message);
    lblMessage->setToolTip(attempt.message);
    showElided(lblDetail, attempt.detail, Qt::ElideRight);
    switch (attempt.failure) {
    case clsCurrentUser::Failure::UserID:
        txtUserID->setFocus();
        break;
    case clsCurrentUser::Failure::Password:
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    default:
        break;   // nothing the user typed was wrong: it stays
    }
}
