#pragma once
// The stock-transfer register "Stock Transfer": the open transfers whose target is one of the
// user's locations, from which a user creates, edits, prints, posts (or verifies) and deletes
// them. Posting, deletion and verification each run in one transaction of the stock-transfer
// procedures; their messages and the user log follow the commit.
#include "server/procs/stock/TransferProcs.h"
#include "ui/Window.h"
#include "ui_frmWithdrawHeader.h"

#include <QColor>
#include <QWidget>

class QTimer;

class frmWithdrawHeader : public QWidget, public ui::Window, public Ui::frmWithdrawHeader {
    Q_OBJECT
public:
    explicit frmWithdrawHeader(QWidget* parent = nullptr);

    // Runs an option as a click on its button does (the entry window's save asks for 5, Refresh).
    Q_INVOKABLE void fresh(int Index) { cmdOptions_Click(Index); }
    void LoadHeader();

    QPushButton* cmdOptions[7] = {};
    QRadioButton* optSorting[4] = {};
    // The request and return alerts: the checks poll, the others blink.
    QTimer* tmrInventoryRequest = nullptr;
    QTimer* tmrInventoryRequestCheck = nullptr;
    QTimer* tmrInventoryReturn = nullptr;
    QTimer* tmrInventoryReturnCheck = nullptr;

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void optSorting_Click(int Index);
    void chkItemPost_Click();
    void txtWDSearch_KeyDown(int& KeyCode, int Shift);
    void grdHeader_DblClick();
    void grdHeader_KeyPress(int& KeyAscii);
    void tmrInventoryRequest_Timer();
    void tmrInventoryRequestCheck_Timer();
    void tmrInventoryReturn_Timer();
    void tmrInventoryReturnCheck_Timer();
    void cmdInventoryRequest_Click();
    void cmdInventoryReturn_Click();

private:
    struct Current {
        qint64 record = 0;
        QString number, target, request;
    };
    Current current() const;
    void openEntry(qint64 record);
    void printMRIS(const Current& row);
    // Option 3: posting (or verification); true when the list must be reloaded.
    bool postCurrent(const Current& row);
    bool verifyCurrent(const Current& row);
    bool deleteCurrent(const Current& row);
    // Picks a pending request (or return) and takes it over into a new transfer.
    void processRequest(bool isRequest);
    static void setBackColor(QPushButton* button, const QColor& color);

    bool m_posting = true;
    bool m_refresh = false;
    bool m_irColumn = false;
};
