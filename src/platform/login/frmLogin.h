#pragma once
// The login dialog: user ID and password, and the server password when the database is on a
// server whose password file does not hold it. A failed attempt is said in the dialog, the
// engine's own text behind its "Details" button; the dialog keeps its size whatever it says.
#include "ui/Window.h"
#include "ui_frmLogin.h"

#include <QDialog>

class clsCurrentUser;

class frmLogin : public QDialog, public ui::Window, public Ui::frmLogin {
    Q_OBJECT
public:
    frmLogin(clsCurrentUser& user, QWidget* parent = nullptr);

public slots:
    // Enter in the user ID box moves on to the password; Enter in a password box signs in.
    void txtUserID_KeyPress(int& KeyAscii);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDetails_Click();

private:
    // Shows a text in one line of a label, elided, the whole text as its tip.
    static void showElided(QLabel* label, const QString& text, Qt::TextElideMode mode);
    clsCurrentUser& m_user;
    QString m_failure;   // the last failure's sentence, whole, and the engine's text
    QString m_detail;
};
