/*
 * Converts a quantity of one item into its receiving item at the same location. Leaving the
 * product code box looks up the source and its receiving item and fills both halves of the form;
 * quantity and receiving packing then drive the received figure. save() works from what the boxes
 * show, so the lookup must have replaced the typed text with item IDs before it runs. A change of
 * location or a completed save empties the entry through clearEntry, which also resets the
 * tracking of unsaved input.
 */
#include "stock/transfers/frmItemtoItemWithdrawal.h"

#include "AppError.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/DocumentDates.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "stock/transfers/ConversionShared.h"
#include "ui/Ui.h"

#include <QLocale>
#include <cmath>

INV_REGISTER_WINDOW(frmItemtoItemWithdrawal)

using namespace modInventory;
using namespace transfers;

frmItemtoItemWithdrawal::frmItemtoItemWithdrawal(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The position in this array is the Index that cmdOption_Click receives: 0 saves, 1 closes, 2
    // empties the entry.
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    cmdOption[2] = cmdOption_2;
    wireHandlers();
    // No button is the cancel button: Esc does nothing.
    setEscapeButton(nullptr);
    useEntryKeys();
}

void frmItemtoItemWithdrawal::Form_Load()
{
    line(100);
    // This comes first because the lines below read gdteServerDate.
    GetServerDate();
    txtTransDate->setDateTime(gdteServerDate);
    // The limit is the last second of the server's day, so a time later today can be entered but
    // not a later day.
    txtTransDate->setMaximumDateTime(QDateTime(gdteServerDate.date(), QTime(23, 59, 59)));
    LoadLocation(*cboLocation, false, true, false, false, true);
    // Remembered so that cboLocation_Click can tell a real change from a click on the same
    // location, which must not empty the entry.
    m_location = cboLocation->BoundText();
    clearEntry();
}

void frmItemtoItemWithdrawal::cboLocation_Click()
{
    // The items and their stock were read at the former location.
    if (cboLocation->BoundText() == m_location) return;
    m_location = cboLocation->BoundText();
    clearEntry();
}

void frmItemtoItemWithdrawal::clearEntry()
{
    // txtReceive is emptied last, because a change handler run by clearing the quantity or packing
    // writes 0 into it. The date and location are left for the next entry.
    for (QLineEdit* box : {txtDocNum, txtItemID, txtItemName, txtProdCode, txtProdDesc, txtProdName, txtOnHand, txtOnhand2, txtPacking,
                           txtPacking2, txtQuantity, txtReceive})
        box->clear();
    m_sourceAverage = m_receivingAverage = 0;
    // Emptied at the load, by a location, a save or Ignore: nothing is typed.
    m_entries.markSaved();
}

void frmItemtoItemWithdrawal::Form_QueryUnload(int& Cancel)
{
    line(100);
    // A refusal from the tracker sets Cancel, which keeps the window and its entry open.
    if (!m_entries.mayClose(cmdOption[0])) Cancel = 1;
}

void frmItemtoItemWithdrawal::txtProdCode_Validate(bool& Cancel)
{
    line(110);
    // An emptied code is accepted, so the user can leave the box; the items shown for the former
    // code are taken away.
    const QString code = txtProdCode->text().trimmed();
    if (code.isEmpty()) {
        for (QLineEdit* box : {txtProdName, txtItemID, txtItemName, txtOnhand2}) box->clear();
        txtOnHand->setText(QStringLiteral("0"));
        m_sourceAverage = m_receivingAverage = 0;
        return;
    }
    const QString location = cboLocation->BoundText();
    const auto source = findSourceItem(Connection(), code, cboLocation->currentText(), location);
    if (!source) {
        // Focus stays on the code until it names an item or is emptied.
        Cancel = true;
        return;
    }
    line(112);
    // The item ID replaces whatever was typed, a bar code or part of a name, because save() passes
    // this box's text as the source item.
    txtProdCode->setText(source->ItemID);
    txtProdName->setText(source->ItemName);
    txtProdDesc->setText(source->ItemDesc);
    txtOnHand->setText(generalNumber(source->OnHand));
    txtPacking->setText(generalNumber(source->Packing));
    m_sourceAverage = source->AverageCost;
    // The receiving item of the former source never stays.
    for (QLineEdit* box : {txtItemID, txtItemName, txtOnhand2, txtPacking2, txtReceive}) box->clear();
    m_receivingAverage = 0;
    // The source stays on display, but with txtItemID empty save() does nothing. The same holds
    // below when the receiving item is not on file.
    if (source->Transcode.isEmpty()) {
        ui::MsgBox(QStringLiteral("No receiving item to transfer."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    const auto into = conversionItem(Connection(), source->Transcode, location);
    if (!into) return;
    txtItemID->setText(into->ItemID);
    // Both texts go into one arg call, so a "%1" inside an item name is not taken for a
    // placeholder.
    txtItemName->setText(QStringLiteral("%1(%2)").arg(into->ItemName, into->ItemDesc));
    txtOnhand2->setText(generalNumber(into->OnHand));
    // Setting the packing lets txtPacking2_Change work out the received figure again for a
    // quantity typed earlier.
    txtPacking2->setText(generalNumber(into->Packing));
    m_receivingAverage = into->AverageCost;
    txtQuantity->setFocus();
}

// A quantity of 5 with packings 10 and 12 gives 5 / 10 x 12 = 6. When a figure is missing or not
// above 0 the box shows 0, which save() does not accept.
void frmItemtoItemWithdrawal::txtQuantity_Change()
{
    // Pieces of the source (quantity / its packing) in the receiving item's packing.
    const auto received = receivedFor(false, numberOf(txtQuantity), numberOf(txtPacking), numberOf(txtPacking2));
    txtReceive->setText(received ? generalNumber(*received) : QStringLiteral("0"));
}

void frmItemtoItemWithdrawal::txtPacking2_Change()
{
    // A receiving packing typed over gives the same figure a typed quantity does.
    txtQuantity_Change();
}

void frmItemtoItemWithdrawal::checkOnHand()
{
    // The whole stock may be used: with 10 on hand, 10 stays and 11 is cleared. Empty boxes count
    // as 0 on both sides and pass silently.
    if (!(numberOf(txtOnHand) < numberOf(txtQuantity))) return;
    ui::MsgBox(QStringLiteral("Quantity must not be greater than On Hand."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    txtQuantity->clear();
}

void frmItemtoItemWithdrawal::save()
{
    line(200);
    const double received = numberOf(txtReceive);
    const QString receiving = txtItemID->text().trimmed();
    // Only a whole quantity received into a receiving item is saved; anything else stays as typed.
    if (!(received > 0) || receiving.isEmpty()) return;
    // A received 2.5 differs from its floor 2 and is refused, while 3 passes.
    if (received != std::floor(received)) {
        ui::MsgBox(QStringLiteral("Quantity received must be whole number."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    if (!CheckDocumentDate(txtTransDate)) return;
    line(202);
    QString docNum = txtDocNum->text().trimmed();
    // Apostrophes are dropped from the document number, so O'15 is stored as O15.
    docNum.remove(QLatin1Char('\''));
    try {
        // The commit is reached only if the procedure returns; a refusal thrown by it goes past
        // the commit to the handler below.
        db::Transaction t(Connection());
        sp_Inv_Update_ItemToItemWithdrawal(Connection(), txtProdCode->text().trimmed(), receiving, cboLocation->BoundText(), docNum,
                                           txtTransDate->dateTime(), numberOf(txtQuantity), received, gstrUserID,
                                           GetSwitch(QStringLiteral("86")));
        t.commit();
    } catch (const AppError& e) {
        // Database errors are passed on to the caller. Only the other application errors, such as
        // a refused shortfall, are shown here as a message.
        if (dynamic_cast<const DbError*>(&e)) throw;
        // Nothing was written (a shortfall, a date the card refuses); the entry stays.
        ui::MsgBox(QStringLiteral("Data Not Saved... ; ") + e.description());
        return;
    }
    ui::MsgBox(QStringLiteral("Data was saved...  "), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    clearEntry();
    txtProdCode->setFocus();
}

void frmItemtoItemWithdrawal::cmdOption_Click(int Index)
{
    switch (Index) {
    case 0:
        // The save goes first. If it succeeded the boxes are empty and the check says nothing; if
        // it did not, a quantity above the stock shown is cleared.
        save();
        checkOnHand();
        break;
    case 1: unload(); break;
    default:
        clearEntry();
        checkOnHand();
        break;
    }
}
