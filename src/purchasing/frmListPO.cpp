/*
 * Offers purchase orders to receive against and the lines due of the order under the cursor, and
 * hands the choice back in public members. A blank PONumber makes it pick an order, otherwise a
 * line of the given order. Each mode answers the double-click in its own grid, and both end in
 * cmdOK_Click. loadDetails enables that button only when the order has lines.
 */
#include "purchasing/frmListPO.h"

#include "purchasing/POPickerGrids.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"


INV_REGISTER_WINDOW(frmListPO)

using namespace modInventory;

frmListPO::frmListPO(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpOrderList(this, flexMSHList, txtSearch, cmdOK, false);
    selectOneRow(flexMSHDetails);
    wireHandlers();
    setEscapeButton(cmdCancel);
}

void frmListPO::Form_Load()
{
    line(100);
    Label1->setText(gstrClientName == QLatin1String("GOVRT") ? QStringLiteral("Search by PO# or Item Name") : QStringLiteral("Search"));
    LoadHeader();
    line(102);
    clearChoice();
    chkAll->setChecked(false);
    AllItems = false;
    const bool orders = orderMode();
    pickers::markActiveFrame(fraPO, fraDetails, orders);
    cmdOK->setText(orders ? QStringLiteral("&Select Invoice #") : QStringLiteral("&Select Item"));
    // In line mode the order is given: it cannot be changed here.
    fraPO->setEnabled(orders);
}

void frmListPO::loadDetails(const QString& recordNumber)
{
    // The record number is held as a double and cut to a whole number for the query.
    const db::Rows lines = orderLines(recordNumber, qint64(RRRecordNumber));
    pickers::fillLineList(*flexMSHDetails, lines);
    FrameProcessing->setVisible(lines.isEmpty() && !recordNumber.isEmpty());
    flexMSHDetails->setEnabled(!lines.isEmpty());
    // The double-click handlers test this button too, so an order without lines cannot be taken
    // that way either.
    cmdOK->setEnabled(!lines.isEmpty());
    SetGridFocusColors(*flexMSHDetails, true);
}

void frmListPO::txtSearch_KeyPress(int& KeyAscii)
{
    searchKeyPress(KeyAscii);
}

void frmListPO::flexMSHList_GotFocus()
{
    listGotFocus();
}

void frmListPO::flexMSHList_LostFocus()
{
    listLostFocus();
}

void frmListPO::flexMSHList_DblClick()
{
    // With the order given, a double-click in this list does nothing; lines are chosen in the
    // other grid.
    if (orderMode() && cmdOK->isEnabled()) cmdOK_Click();
}

void frmListPO::flexMSHList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    listKeyDown(KeyCode);
}

void frmListPO::flexMSHDetails_GotFocus()
{
    SetGridFocusColors(*flexMSHDetails, true);
}

void frmListPO::flexMSHDetails_LostFocus()
{
    SetGridFocusColors(*flexMSHDetails, false);
}

void frmListPO::flexMSHDetails_DblClick()
{
    if (!orderMode() && cmdOK->isEnabled()) cmdOK_Click();
}

void frmListPO::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    windowDoubleClicked();
}

void frmListPO::chkAll_Click()
{
    AllItems = chkAll->isChecked();
}

void frmListPO::cmdRefresh_Click()
{
    LoadHeader();
}

void frmListPO::cmdOK_Click()
{
    line(100);
    InvoiceNumber = listPONumber();
    Recordnumber = modTools::Val(listRecord());
    line(102);
    // Rows counts the caption, so more than 1 means there is a line. Without one, chosen is 0 and
    // the item outputs keep what they held.
    const int chosen = flexMSHDetails->Rows() > 1 ? flexMSHDetails->Row() : 0;
    // This runs in both modes: picking an order also hands back the line under the cursor.
    if (chosen > 0) {
        ItemID = flexMSHDetails->TextMatrix(chosen, pickers::lineCode);
        Packing = modTools::Val(flexMSHDetails->TextMatrix(chosen, pickers::linePacking));
        SequenceNumber = modTools::Val(flexMSHDetails->TextMatrix(chosen, pickers::lineSequence));
        RIVNumber = flexMSHDetails->TextMatrix(chosen, pickers::lineRIV).trimmed();
    }
    accept();
}

void frmListPO::cmdCancel_Click()
{
    unload();
}
