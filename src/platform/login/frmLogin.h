#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class clsCurrentUser;

// The login dialog: user ID and password, and the server password when the database is on a
// server whose password file does not hold it. A failed attempt is said in the dialog; the
// dialog keeps its size whatever it says.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    frmLogin(clsCurrentUser& user, QWidget* parent = nullptr);

    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QLineEdit* txtServerPassword;
    QLabel* lblDatabase;
    QLabel* lblMessage;
    QLabel* lblDetail;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdOK_Click();

private:
    // Shows a text in one line of a label, elided, the whole text as its tip.
    static void showElided(QLabel* label, const QString& text, Qt::TextElideMode mode);
    clsCurrentUser& m_user;
};
