#pragma once
// The user picker "List of Users": an opener sets SearchString, shows it modally and reads Code,
// the chosen employee's ID (empty when none was chosen). The list follows the search text.
#include "ui/Window.h"
#include "ui_frmDispenser.h"

#include <QDialog>

class frmDispenser : public QDialog, public ui::Window, public Ui::frmDispenser {
    Q_OBJECT
    // Opened by name from any window: set before the load, read after the modal showing.
    Q_PROPERTY(QString SearchString READ SearchString WRITE setSearchString)
    Q_PROPERTY(bool AllEmployees READ AllEmployees WRITE setAllEmployees)
    Q_PROPERTY(QString Code READ Code)
public:
    explicit frmDispenser(QWidget* parent = nullptr);

    QString SearchString() const { return m_searchString; }
    void setSearchString(const QString& text) { m_searchString = text; }
    QString Code() const { return m_code; }
    // Lists every employee of the hospital instead of those who work with the program (the
    // receiving window's "All" box, set by that opener).
    bool AllEmployees() const { return m_all; }
    void setAllEmployees(bool all) { m_all = all; }

public slots:
    void Form_Load();
    void Form_KeyPress(int& KeyAscii);
    void txtSearch_Change();
    void txtSearch_GotFocus();
    void txtSearch_KeyPress(int& KeyAscii);
    void txtSearch_KeyDown(int& KeyCode, int Shift);
    void flexMSHList_Click();
    void flexMSHList_DblClick();
    void flexMSHList_GotFocus();
    void flexMSHList_KeyPress(int& KeyAscii);
    void flexMSHList_KeyDown(int& KeyCode, int Shift);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void LoadList();
    void noteFirstRow();
    QString m_searchString;
    QString m_code;
    bool m_all = false;
    int m_topFlag = 0;   // 1: Up or Page Up was pressed on the first row, or the list came to it
};
