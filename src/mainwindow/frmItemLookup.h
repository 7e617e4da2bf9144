#pragma once
// "Product Search": the item lookup the records open (clsItem.SearchItem, clsItemMaster.SearchItem).
// It searches as it loads; with exactly one match the record takes the item without showing it.
// A list of every item (no search text) starts with no row chosen.
// The item code chosen comes back in modInventory::gvarLookupResult.
#include "mainwindow/LookupHalf.h"
#include "records/Lookup.h"
#include "ui/Window.h"
#include "ui_frmItemLookup.h"

#include <QDialog>

class frmItemLookup : public QDialog, public ui::Window, public Ui::frmItemLookup, public records::ItemLookupWindow,
                      public mainwindow::LookupHalf {
    Q_OBJECT
public:
    explicit frmItemLookup(QWidget* parent = nullptr);

    void setActiveConnection(db::Connection& c) override { m_connection = &c; }
    void setLocationName(const QString& name) override { m_locationName = name; }
    void setLocationID(const QString& id) override { m_locationId = id; }
    void setSearchString(const QString& text) override { m_searchString = text; }
    QString SearchString() const override { return m_searchString; }
    void setSupplierID(const QString& id) override { m_supplierId = id; }
    QString SupplierID() const { return m_supplierId; }
    void setIsKit(bool kits) override { isKit = kits; }
    bool blnExactMatch() const override { return m_exactMatch; }

    bool isKit = false;
    // Lists the items matching the text; True when there is at least one. A failure shows the
    // "Application Error" box and the window stays.
    bool SearchData(const QString& text) override;

public slots:
    void Form_Load();
    void Form_Unload();
    void cmdSearch_Click() override;
    void cmdOptions_Click(int Index) override;
    void grdItemList_DblClick();
    void grdItemList_KeyDown(int& KeyCode, int Shift);
    void txtSearch_KeyPress(int& KeyAscii);

private:
    QString chosenCode(int row) override;

    db::Connection* m_connection = nullptr;
    QString m_locationName;
    QString m_locationId;
    QString m_supplierId;
};
