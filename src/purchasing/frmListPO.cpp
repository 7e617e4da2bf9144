#include "purchasing/frmListPO.h"

#include "purchasing/POPickerGrids.h"
#include "server/procs/POPickerProcs.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmListPO)

using namespace modInventory;

frmListPO::frmListPO(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* g : {flexMSHList, flexMSHDetails}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    // Entering another order shows its lines.
    connect(flexMSHList, &ui::FlexGrid::RowColChange, this, [this] {
        if (m_filling) return;
        run(QStringLiteral("flexMSHList_EnterCell"), [&] {
            SetGridFocusColors(*flexMSHList, true);
            loadDetails(listRecord());
        });
    });
    wireHandlers();
}

void frmListPO::Form_Load()
{
    line(100);
    Label1->setText(gstrClientName == QLatin1String("GOVRT") ? QStringLiteral("Search by PO# or Item Name") : QStringLiteral("Search"));
    LoadHeader();
    line(102);
    Recordnumber = 0;
    InvoiceNumber.clear();
    ItemID.clear();
    chkAll->setChecked(false);
    AllItems = false;
    const bool orders = orderMode();
    pickers::markActiveFrame(fraPO, fraDetails, orders);
    cmdOK->setText(orders ? QStringLiteral("&Select Invoice #") : QStringLiteral("&Select Item"));
    // In line mode the order is given: it cannot be changed here.
    fraPO->setEnabled(orders);
}

QString frmListPO::listRecord() const
{
    return flexMSHList->Rows() > 1 ? flexMSHList->TextMatrix(flexMSHList->Row(), pickers::listRecordColumn) : QString();
}

void frmListPO::showHeader(const db::Rows& rows)
{
    m_filling = true;
    pickers::fillOrderList(*flexMSHList, rows, false);
    m_filling = false;
    flexMSHList->setEnabled(!rows.isEmpty());
    cmdOK->setEnabled(!rows.isEmpty());
    loadDetails(listRecord());
    SetGridFocusColors(*flexMSHList, true);
}

void frmListPO::LoadHeader()
{
    showHeader(EP ? sp_Inv_ListPO_EP(Connection(), SupplierID, LocationID, PONumber)
                  : sp_Inv_ListPO(Connection(), SupplierID, LocationID, PONumber));
}

void frmListPO::SearchHeader()
{
    const QString text = txtSearch->text();
    if (text.trimmed().isEmpty()) {
        LoadHeader();
        return;
    }
    // The search keeps to the supplier, the location and the kind of purchase of the receiving.
    showHeader(sp_Inv_ListPO_Search(Connection(), SupplierID, LocationID, text, EP));
}

void frmListPO::loadDetails(const QString& recordNumber)
{
    const qint64 record = recordNumber.trimmed().isEmpty() ? 0 : recordNumber.trimmed().toLongLong();
    const db::Rows lines = EP ? sp_Inv_ListPODetails_EP(Connection(), record, qint64(RRRecordNumber))
                              : sp_Inv_ListPODetails(Connection(), record, qint64(RRRecordNumber));
    pickers::fillLineList(*flexMSHDetails, lines);
    FrameProcessing->setVisible(lines.isEmpty() && !recordNumber.isEmpty());
    flexMSHDetails->setEnabled(!lines.isEmpty());
    cmdOK->setEnabled(!lines.isEmpty());
    SetGridFocusColors(*flexMSHDetails, true);
}

void frmListPO::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    txtSearch->setText(ResolvePONumber(txtSearch->text()));
    SearchHeader();
    if (flexMSHList->isEnabled() && flexMSHList->isVisible()) flexMSHList->setFocus();
}

void frmListPO::flexMSHList_GotFocus()
{
    loadDetails(listRecord());
}

void frmListPO::flexMSHList_LostFocus()
{
    SetGridFocusColors(*flexMSHList, false);
}

void frmListPO::flexMSHList_DblClick()
{
    if (orderMode() && cmdOK->isEnabled()) cmdOK_Click();
}

void frmListPO::flexMSHList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13) return;
    KeyCode = 0;
    if (cmdOK->isEnabled()) cmdOK_Click();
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
    if (cmdOK->isEnabled()) run(QStringLiteral("Form_DblClick"), [&] { cmdOK_Click(); });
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
    const int row = flexMSHList->Row();
    InvoiceNumber = flexMSHList->Rows() > 1 ? flexMSHList->TextMatrix(row, 0) : QString();
    Recordnumber = modTools::Val(listRecord());
    line(102);
    const int chosen = flexMSHDetails->Rows() > 1 ? flexMSHDetails->Row() : 0;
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
