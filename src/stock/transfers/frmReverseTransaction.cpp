#include "stock/transfers/frmReverseTransaction.h"

#include "AppError.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmReverseTransaction)

using namespace modInventory;
using namespace transfers;

frmReverseTransaction::frmReverseTransaction(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* g : {MSHPostedTransaction, MSHFlexItems}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    wireHandlers();
}

void frmReverseTransaction::Form_Load()
{
    line(100);
    // The preselected location is the one the lists are asked for (not "0").
    LoadLocation(*cboLocation, false, true, false, false, true);
    GetServerDate();
    const QSignalBlocker block(dtpPostedDate);
    dtpPostedDate->setDate(gdteServerDate.date());
    loadPosted();
}

void frmReverseTransaction::loadPosted()
{
    const db::Rows rows = sp_Inv_ListPostedTransaction(Connection(), cboLocation->BoundText(), dtpPostedDate->date(), txtSearch->text());
    MSHPostedTransaction->setRedraw(false);
    MSHPostedTransaction->Clear();
    MSHPostedTransaction->setRows(1);
    if (!rows.isEmpty()) MSHPostedTransaction->bind(rows);
    const int widths[] = {0, 1500, 1000, 1300, 4000, 0};
    for (int c = 0; c < 6 && c < MSHPostedTransaction->Cols(); ++c) MSHPostedTransaction->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    if (!rows.isEmpty()) MSHPostedTransaction->setRow(1);
    MSHPostedTransaction->setRedraw(true);
    loadItems();
}

qint64 frmReverseTransaction::currentRecord() const
{
    const int r = MSHPostedTransaction->Row();
    if (r < 1 || r >= MSHPostedTransaction->Rows()) return 0;
    return MSHPostedTransaction->TextMatrix(r, 0).trimmed().toLongLong();
}

void frmReverseTransaction::loadItems()
{
    const qint64 record = currentRecord();
    const db::Rows rows = record > 0 ? sp_Inv_ListPostedItems(Connection(), record) : db::Rows();
    MSHFlexItems->Clear();
    MSHFlexItems->setRows(1);
    if (!rows.isEmpty()) MSHFlexItems->bind(rows);
    const int widths[] = {1500, 4000, 1300, 1000};
    for (int c = 0; c < 4 && c < MSHFlexItems->Cols(); ++c) MSHFlexItems->setColWidth(c, ui::FlexGrid::twips(widths[c]));
}

void frmReverseTransaction::cboLocation_Click()
{
    loadPosted();
}

void frmReverseTransaction::dtpPostedDate_Change()
{
    loadPosted();
}

void frmReverseTransaction::btnSearch_Click()
{
    loadPosted();
}

void frmReverseTransaction::MSHPostedTransaction_Click()
{
    loadItems();
}

void frmReverseTransaction::cmdSave_Click()
{
    line(100);
    const qint64 record = currentRecord();
    if (record <= 0) return;   // nothing chosen
    const QString number = MSHPostedTransaction->TextMatrix(MSHPostedTransaction->Row(), 1).trimmed();
    if (ui::MsgBox(QStringLiteral("Are you sure you want to reverese this transaction?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    if (!gobjCurrentUser || !gobjCurrentUser->checkusersettings()) {
        ui::MsgBox(QStringLiteral("Transaction not save, Please contact EDP."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(102);
    bool reversed = false;
    try {
        db::Transaction t(Connection());
        reversed = sp_Inv_ReveresedPostedTransaction(Connection(), record, gstrUserID);
        t.commit();
    } catch (const AppError& e) {
        if (dynamic_cast<const DbError*>(&e)) throw;
        // The target no longer holds the stock to give back: nothing was written.
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(104);
    if (reversed) SaveUserLog(QStringLiteral("Reversed Withdrawal Posting. Doc# : ") + number);
    else ui::MsgBox(kAlreadyReversed, ui::Buttons::OK, ui::Icon::Information);
    loadPosted();
}

void frmReverseTransaction::cmdClose_Click()
{
    unload();
}
