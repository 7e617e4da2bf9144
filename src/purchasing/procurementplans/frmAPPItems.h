#pragma once
// The plan item picker: the items of a location (normal), with the year's planned quantity
// (bidding) or with their balance on hand (adjust count); marked rows go to gcolGenericPPMP on OK.
#include "ui/Window.h"
#include "ui_frmAPPItems.h"

#include <QDialog>

class frmAPPItems : public QDialog, public ui::Window, public Ui::frmAPPItems {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(int DrugsOrCsr MEMBER DrugsOrCsr)
    Q_PROPERTY(QString Code MEMBER Code)
    Q_PROPERTY(bool forBidding MEMBER forBidding)
    Q_PROPERTY(QString Year MEMBER Year)
    Q_PROPERTY(bool forAdjustCount MEMBER forAdjustCount)
public:
    explicit frmAPPItems(QWidget* parent = nullptr);

    QString LocationID, SearchString, Code, Year;
    int DrugsOrCsr = 0;
    bool forBidding = false, forAdjustCount = false;

    void loadList();
    bool marked(int row) const;

public slots:
    void Form_Load();
    void flexMSHList_DblClick();
    void flexMSHList_GotFocus();
    void flexMSHList_Click();
    void flexMSHList_KeyDown(int& KeyCode, int Shift);
    void flexMSHList_KeyPress(int& KeyAscii);
    void chkAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtSearch_Change();
    void txtSearch_KeyDown(int& KeyCode, int Shift);
    void txtSearch_GotFocus();

private:
    void setMark(int row, bool on);
    bool m_armed = false;   // Up or Page Up on row 1 returns to the search box
};
