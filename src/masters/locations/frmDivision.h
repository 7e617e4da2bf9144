#pragma once
// The division picker of the location window: lists the active divisions whose name begins with
// the search text (or the one whose code it is) and hands the chosen one to its owner. Modeless;
// the owner closes it when it leaves the location it was opened for, so it never writes into
// another location or a closed window.
#include "ui/Window.h"
#include "ui_frmDivision.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class frmDivision : public QWidget, public ui::Window, public Ui::frmDivision {
    Q_OBJECT
public:
    explicit frmDivision(QWidget* parent = nullptr);

    // Who receives the choice (code, name), and while which owner lives.
    using Choose = std::function<void(const QString& code, const QString& name)>;
    void setTarget(QWidget* owner, Choose choose);

    // Mode 1: the names beginning with the search text; any other mode: the code equal to it.
    void RefreshList(int mode);
    // Hands the grid's current row to the owner, when it holds a division.
    void DivisionChoose();

public slots:
    void txtSearch_KeyPress(int& KeyAscii);
    void grdListing_KeyDown(int& KeyCode, int Shift);
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    QPointer<QWidget> m_owner;
    Choose m_choose;
};
