#pragma once
// The requisition register "Purchase Requisition": the requisitions of the user's locations, from
// which a user creates, opens, prints, posts and deletes them. At site Q7TX it also watches the
// request orders of the locations and starts a requisition for one location's request orders.
#include "server/procs/purchasing/RequisitionProcs.h"
#include "ui/Window.h"
#include "ui_frmRIVHeader.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

class frmRIVHeader : public QWidget, public ui::Window, public Ui::frmRIVHeader {
    Q_OBJECT
public:
    explicit frmRIVHeader(QWidget* parent = nullptr);

    // One of the ten lists the register loads: its name as the system knows it, and what it lists.
    struct ListCall {
        QString procedure;
        RIVListRequest request;
    };
    // The list of a view (1 all, 2 unprocessed, 3 by number, 4 by department, any other a search)
    // at a site, with the boxes' states.
    static ListCall listCall(const QString& site, int view, bool clearComplete, bool approved, bool pending, const QString& search);

    // Loads the list of a view; RefreshList loads view 1 with "CLEAR Complete" ticked, else 2.
    void LoadHeader(int view);
    void RefreshList();
    // The list last loaded (tests read which one it was).
    QString lastProcedure() const { return m_lastProcedure; }
    QColor requestOrderColor() const { return m_blinkColor; }

    // The grid's columns of this site.
    int statusCol() const { return m_statusCol; }
    int editFlagCol() const { return m_statusCol + 1; }
    int editCountCol() const;

    QPushButton* cmdOptions[7] = {};
    QTimer* tmrRequestOrder;
    QTimer* tmrBlinkRO;

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void chkDate_Click();
    void chkPRNumber_Click();
    void chkRequestingDepartment_Click();
    void chkApproved_Click();
    void chkApprovalPending_Click();
    void chkClear_Click();
    void txtSearchRIV_KeyDown(int& KeyCode, int Shift);
    void grdPRList_DblClick();
    void grdPRList_KeyPress(int& KeyAscii);
    void cmdRequestOrder_Click();
    void tmrRequestOrder_Timer();
    void tmrBlinkRO_Timer();

private:
    // Ticks or unticks a box as the code does: a change runs its click handling.
    void setBox(QCheckBox* box, bool ticked, void (frmRIVHeader::*handler)());
    bool approvalSite() const;
    // The selected row's values.
    int selectedRecord() const;
    QString selectedNumber() const;
    QString selectedStatus() const;
    int selectedEditCount() const;
    // Options.
    void openDetails(bool isNew);
    void postSelected();
    void deleteSelected();
    void setBlinkColor(const QColor& c);

    QString m_requestOrderLoc;
    QString m_lastProcedure;
    int m_statusCol = 10;
    QColor m_blinkColor;
};
