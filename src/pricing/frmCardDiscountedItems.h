#pragma once
// The items discounted for holders of a pharmacy card type: listed per card type, added or edited
// on the second tab, each save checked, written and logged in one transaction. Closing the window
// (CLOSE, the close box, Ctrl+F4) over a typed entry asks "Save changes?".
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmCardDiscountedItems.h"

#include <QDialog>
#include <optional>
#include <QPushButton>
#include <QRadioButton>

class frmCardDiscountedItems : public QDialog, public ui::Window, public Ui::frmCardDiscountedItems {
    Q_OBJECT
public:
    explicit frmCardDiscountedItems(QWidget* parent = nullptr);
    QPushButton* cmdOptions[5];
    QRadioButton* optStatus[2];

public slots:
    void Form_Load();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void cboCardType_Change();
    void chkActive_Click();
    void grdListing_Click();
    void txtCode_Validate(bool& Cancel);
    void txtCode_KeyPress(int& KeyAscii);
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

private:
    void onTabChanged();
    int cardType() const;
    void LoadList();
    void SetEditMode(bool editing);
    bool LoadRecord(const QString& code);
    void clearBoxes();
    // The typed code looked up; False keeps the focus in the box.
    bool enterCode();
    // Whether the code box's text may be saved: locked, empty or looked up and taken; else it is
    // looked up now (the focus then stays in the box when it is not taken).
    bool codeStands();
    QString m_currentCode;
    std::optional<int> m_loadedVersion;   // of the discount row shown, as read; empty for a new one
    bool m_codeTaken = true;   // the code box's text was looked up and taken (an item, or empty)
    bool m_hasRows = false;
    bool m_loading = false;
    ui::UnsavedEntries m_entries{this};   // the edit tab's entries
};
