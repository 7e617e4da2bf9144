/*
 * Prints the issue document of a transfer found by target location and number. The number is
 * either typed, and checked when its box is left, or taken from the frmIssuanceList picker, which
 * also supplies the record number. Printing uses the picked record as long as the form still shows
 * the same number and target, and otherwise looks the transfer up again.
 */
#include "stock/transfers/frmPrintMRIS.h"

#include "server/procs/stock/TransferProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "stock/transfers/TransferShared.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPrintMRIS)

using namespace modInventory;

frmPrintMRIS::frmPrintMRIS(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    wireHandlers();
    useEntryKeys();
}

void frmPrintMRIS::Form_Load()
{
    LoadLocation(*cboTargetLocation, false, true);
}

void frmPrintMRIS::cboTargetLocation_Validate(bool& Cancel)
{
    // A name that is no active location keeps the focus, without a word.
    if (!ValidateLocationBox(*cboTargetLocation, false)) Cancel = true;
}

void frmPrintMRIS::txtDocNum_Validate(bool& Cancel)
{
    const QString number = txtDocNum->text().trimmed();
    // An empty number may be left, so that the picker and the other buttons stay within reach.
    if (number.isEmpty()) return;
    if (transfers::sp_Inv_FindTransfer(Connection(), cboTargetLocation->BoundText(), number) > 0) return;
    ui::MsgBox(QStringLiteral("MRIS number does not exist..."));
    Cancel = true;
}

void frmPrintMRIS::cmdInvoice_Click()
{
    // The empty Docnum keeps the picker from filtering its first list by a number.
    std::unique_ptr<QWidget> picker = transfers::openByName(QStringLiteral("frmIssuanceList"), windowTitle(),
                                                            {{"TargetLocationID", cboTargetLocation->BoundText()}, {"Docnum", QString()}});
    if (!picker) return;
    transfers::showModal(picker.get());
    txtDocNum->setText(transfers::valueOf(picker.get(), "Docnum").toString());
    m_pickedNumber = txtDocNum->text().trimmed();
    // The target is taken from this form's box, not from the picker, because cmdOptions_Click
    // compares it with that same box.
    m_pickedTarget = cboTargetLocation->BoundText();
    // A picker closed without a choice gives an empty number, and record 0 then marks that there
    // is no pick. The property is a double and is turned back into a whole number.
    m_pickedRecord = m_pickedNumber.isEmpty() ? 0 : qint64(transfers::valueOf(picker.get(), "Recordnumber").toDouble());
    cmdOptions[0]->setFocus();
}

void frmPrintMRIS::cmdOptions_Click(int Index)
{
    if (Index != 0) {
        unload();
        return;
    }
    line(100);
    const QString number = txtDocNum->text().trimmed();
    if (number.isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid MRIS Number..."));
        txtDocNum->setFocus();
        return;
    }
    // The transfer picked, while its number and target are still the ones shown; otherwise the
    // latest the target and number name now, never an earlier pick's.
    const QString target = cboTargetLocation->BoundText();
    // If record 120 was picked as number 45 and the box now says 46, the pick no longer matches
    // and 46 is looked up for the target shown.
    const qint64 record = m_pickedRecord > 0 && number == m_pickedNumber && target == m_pickedTarget
                              ? m_pickedRecord
                              : transfers::sp_Inv_FindTransfer(Connection(), target, number);
    if (record <= 0) {
        ui::MsgBox(QStringLiteral("MRIS number does not exist..."));
        txtDocNum->setFocus();
        return;
    }
    line(102);
    // The window closes before the report opens; the print needs only the locals read above.
    unload();
    transfers::printMRIS(record, target, number, QStringLiteral("rptMRISReport_Branch.rpt"));
}
