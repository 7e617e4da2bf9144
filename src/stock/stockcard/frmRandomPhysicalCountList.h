#pragma once
// "Random Physical Count List": twenty active items drawn at random for a spot count, kept as a
// numbered list; the list waiting for its print is shown to every workstation until printed.
// The counter marks a row and types the quantity found; Save keeps the list, Save/Print stores
// the counts, marks the list printed and prints it.
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmRandomPhysicalCountList.h"

#include <QWidget>

class frmRandomPhysicalCountList : public QWidget, public ui::Window, public Ui::frmRandomPhysicalCountList {
    Q_OBJECT
    Q_PROPERTY(int ListType MEMBER ListType)
public:
    explicit frmRandomPhysicalCountList(QWidget* parent = nullptr);

    int ListType = 0;   // 0 drugs, 1 supplies
    int listNumber() const { return m_number; }
    int markedRow() const { return m_marked; }

public slots:
    void Form_Load();
    void grdItemList_Click();
    void grdItemList_KeyDown(int& KeyCode, int Shift);
    void cmdSave_Click();
    void cmdSavePrint_Click();
    void cmdExit_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void mark(int row);
    // Save's and Save/Print's work, the window left open; false when there was nothing to save.
    bool saveList();
    bool saveAndPrintList();
    int m_number = -1;    // -1 until the shown list is saved
    int m_marked = 0;
    ui::UnsavedEntries m_entries{this};   // the counts typed
};
