#pragma once
// The moving-average cost calculator: (A.C. x OnHand + Net Cost) / (Quantity + OnHand).
#include "ui/Window.h"
#include "ui_txtAC.h"

#include <QDialog>

// The window's name is the system's own, and its first box bears it too: that box's object name is
// "txtAC", its member txtACBox (a member cannot share its class's name).
class txtAC : public QDialog, public ui::Window, public Ui::txtAC {
    Q_OBJECT
public:
    explicit txtAC(QWidget* parent = nullptr);

public slots:
    void txtOnHand_Change();
    void cmdCompute_Click();
};
