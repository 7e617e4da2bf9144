#pragma once
// The lines of one request order (deleted lines left out) with their quantities editable while
// the order is not posted; Save writes the changed lines in one transaction and offers the print.
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmRequestOrderDetails.h"

#include <QDialog>
#include <QLineEdit>
#include <vector>

class frmRequestOrderDetails : public QDialog, public ui::Window, public Ui::frmRequestOrderDetails {
    Q_OBJECT
    Q_PROPERTY(QString DocumentNumber MEMBER DocumentNumber)
    Q_PROPERTY(bool isPosted MEMBER isPosted)
public:
    explicit frmRequestOrderDetails(QWidget* parent = nullptr);

    enum Column { colCode, colDescription, colQty, colUnitCost, colTotalCost, colCount };
    QString DocumentNumber;
    bool isPosted = false;
    QLineEdit* txtEntry;

    void LoadDetails();
    void ComputeGrandTotal();
    // Opens the quantity editor on a row (as a click on its Qty cell does).
    void editQuantity(int row);

public slots:
    void Form_Load();
    void grdDetails_Click();
    void txtEntry_KeyPress(int& KeyAscii);
    void txtEntry_LostFocus();
    void txtSearch_KeyPress(int& KeyAscii);
    void cmdSave_Click();
    void cmdCancel_Click();
    void Form_QueryUnload(int& Cancel);

private:
    // Writes the editor's quantity into the line it was opened on, with the totals; false when
    // that is no line.
    bool commitEntry();
    // Writes the changed lines and offers the print; false when nothing was saved.
    bool saveDetails();
    int m_editRow = 0;
    // Each line's quantity and total texts as loaded, and its status as read.
    struct Loaded {
        QString qty, total, status;
    };
    std::vector<Loaded> m_loaded;
    ui::UnsavedEntries m_entries{this};
};
