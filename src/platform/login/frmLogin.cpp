#include "login/frmLogin.h"

#include "login/clsCurrentUser.h"
#include "ui/Ui.h"

namespace {
constexpr int kMessageLines = 6;   // the longest messages, a missing database with both ways on, take six
}

frmLogin::frmLogin(clsCurrentUser& user, QWidget* parent) : QDialog(parent), ui::Window(this), m_user(user)
{
    setupUi(this);
    const db::ConnectionInfo info = clsCurrentUser::configuredDatabase();
    formLayout->setRowVisible(txtServerPassword, info.engine == db::Engine::PostgreSQL);
    showElided(lblDatabase, info.describe(), Qt::ElideMiddle);   // a path's both ends tell most
    // Fixed sizes: no message, path or driver text can make the dialog grow.
    lblMessage->setFixedHeight(lblMessage->fontMetrics().lineSpacing() * kMessageLines);
    lblMessage->setFixedWidth(formLayout->sizeHint().width());
    setFixedSize(sizeHint());
    cmdDetails->hide();   // shown while a failure has the engine's text to tell
    wireHandlers();
    txtUserID->setFocus();
}

void frmLogin::showElided(QLabel* label, const QString& text, Qt::TextElideMode mode)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    label->setText(label->fontMetrics().elidedText(line.simplified(), mode, label->maximumWidth() < 16777215 ? label->maximumWidth() : label->width()));
    label->setToolTip(text);
}

void frmLogin::txtUserID_KeyPress(int& KeyAscii)
{
    // No sign-in before the password is typed.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    txtPassword->setFocus();
}

void frmLogin::cmdOK_Click()
{
    clsCurrentUser::Attempt attempt;
    if (const QString problem = clsCurrentUser::configuredDatabaseProblem(); !problem.isEmpty()) {
        attempt.failure = clsCurrentUser::Failure::Database;
        attempt.message = attempt.whole = problem;
    } else {
        db::ConnectionInfo info = clsCurrentUser::configuredDatabase();
        info.password = txtServerPassword->text();
        attempt = m_user.attemptLogin(info, txtUserID->text().trimmed(), txtPassword->text());
    }
    if (attempt.ok()) {
        accept();
        return;
    }
    // A command's options ("--sqlite") are never broken at their hyphens when the sentence wraps.
    lblMessage->setText(QString(attempt.message).replace(QStringLiteral("--"), QString(2, QChar(0x2011))));
    lblMessage->setToolTip(attempt.whole);
    m_failure = attempt.whole;
    m_detail = attempt.detail;
    cmdDetails->setVisible(!m_detail.isEmpty());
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

void frmLogin::cmdCancel_Click()
{
    reject();
}

void frmLogin::cmdDetails_Click()
{
    ui::MsgBoxWithDetails(m_failure, m_detail, ui::Buttons::OK, ui::Icon::Exclamation, windowTitle());
}
