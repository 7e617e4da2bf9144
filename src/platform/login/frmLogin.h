#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class clsCurrentUser;

// The login dialog: user ID and password, and the server password when the database is on a
// server whose password file does not hold it. A wrong ID or password is said in the dialog.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    frmLogin(clsCurrentUser& user, QWidget* parent = nullptr);

    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QLineEdit* txtServerPassword;
    QLabel* lblDatabase;
    QLabel* lblMessage;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdOK_Click();

private:
    clsCurrentUser& m_user;
};
