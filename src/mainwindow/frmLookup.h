#pragma once
// The code lookup the records open for suppliers, payment terms, units, group types, card types,
// lot numbers and generic names, and the entry windows for the reasons already used. It searches
// as it loads; with exactly one match the opener takes the code without showing it. The code
// chosen comes back in modInventory::gvarLookupResult.
#include "mainwindow/LookupHalf.h"
#include "records/Lookup.h"
#include "ui/Window.h"
#include "ui_frmLookup.h"

#include <QDialog>

class frmLookup : public QDialog, public ui::Window, public Ui::frmLookup, public records::CodeLookupWindow,
                  public mainwindow::LookupHalf {
    Q_OBJECT
public:
    explicit frmLookup(QWidget* parent = nullptr);

    void setSearchString(const QString& text) override { m_searchString = text; }
    QString SearchString() const override { return m_searchString; }
    void setLookupType(int type) override { m_lookupType = type; }
    int LookupType() const { return m_lookupType; }
    bool blnExactMatch() const override { return m_exactMatch; }

    // Lists the rows matching the text; True when there is at least one. A failure shows its
    // description and the window stays.
    bool SearchData(const QString& text) override;

public slots:
    void Form_Load();
    void Form_Activate();
    void cmdSearch_Click() override;
    void cmdOptions_Click(int Index) override;
    void grdLookup_DblClick();
    void grdLookup_KeyDown(int& KeyCode, int Shift);
    void txtSearch_KeyPress(int& KeyAscii);
    void txtSearch_KeyDown(int& KeyCode, int Shift);

private:
    QString chosenCode(int row) override;

    int m_lookupType = 0;
};
