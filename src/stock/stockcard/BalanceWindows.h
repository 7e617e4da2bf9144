#pragma once
// The stock balance runs: "Update Stock Card Balance" of every location (it runs when shown),
// of one location ("&Proceed"), and "Recompute Inventory Balance" of one location. The opener
// reads StartTime and EndTime of the two update windows: StartTime is set when the first pair is
// about to be updated, EndTime only by a run that updated every pair.
#include "stock/stockcard/BalanceRun.h"
#include "ui/Window.h"
#include "ui_frmAdjustBalance.h"
#include "ui_frmAdjustBalanceLocation.h"
#include "ui_frmRecompute.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

class frmAdjustBalance : public QDialog, public ui::Window, public Ui::frmAdjustBalance {
    Q_OBJECT
    Q_PROPERTY(QDateTime StartTime MEMBER StartTime)
    Q_PROPERTY(QDateTime EndTime MEMBER EndTime)
public:
    explicit frmAdjustBalance(QWidget* parent = nullptr);
    QDateTime StartTime, EndTime;
    QTimer* Timer1;
    // Starts the run (the window's first showing does).
    void startRun();

public slots:
    void Form_Load();
    void Timer1_Timer();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    stockcard::BalanceRun* m_run = nullptr;
    bool m_started = false;
};

class frmAdjustBalanceLocation : public QDialog, public ui::Window, public Ui::frmAdjustBalanceLocation {
    Q_OBJECT
    Q_PROPERTY(QDateTime StartTime MEMBER StartTime)
    Q_PROPERTY(QDateTime EndTime MEMBER EndTime)
public:
    explicit frmAdjustBalanceLocation(QWidget* parent = nullptr);
    QDateTime StartTime, EndTime;
    QTimer* Timer1;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void Timer1_Timer();
    void cmdProceed_Click();
    void cmdCancel_Click();

private:
    stockcard::BalanceRun* m_run = nullptr;
};

class frmRecompute : public QDialog, public ui::Window, public Ui::frmRecompute {
    Q_OBJECT
public:
    explicit frmRecompute(QWidget* parent = nullptr);
    QPushButton* cmdOptions[2];

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);
};
