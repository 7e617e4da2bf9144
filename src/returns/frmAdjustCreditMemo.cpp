/*
 * Checks a credit memo entry and books it in one transaction. The item lookup, the button handling
 * and the question on closing are inherited; this window supplies save and ClearEntries as
 * overrides. The location key travels in the list's tag, which loading and each change set from
 * the bound key and save reads. save tests the boxes again instead of relying on their Validate
 * handlers having run.
 */
#include "returns/frmAdjustCreditMemo.h"

#include "purchasing/PurchasingShared.h"
#include "server/procs/stock/StockCardProcs.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <cmath>

INV_REGISTER_WINDOW(frmAdjustCreditMemo)

using namespace modInventory;

namespace {

void refuse(const QString& text)
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical);
}

} // namespace

frmAdjustCreditMemo::frmAdjustCreditMemo(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // Has to follow setupUi, which creates the boxes and buttons passed here.
    setUpEntry(this, {cboLocation, txtProdCode, txtProdName, txtProdDesc, txtOnHand, txtLastInventoryCount, txtManualCount, txtExpiration, txtDocNum},
               {cmdOption_0, cmdOption_1, cmdOption_2, cmdOption_3}, false);
    wireHandlers();
    // No button answers Esc.
    setEscapeButton(nullptr);
    useEntryKeys();
}

void frmAdjustCreditMemo::Form_Load()
{
    line(100);
    GetServerDate();
    txtTransDate->setDateTime(gdteServerDate);
    // The limit is the last second of the server's day, so any time today can be entered but not
    // tomorrow. GetServerDate comes first because it refreshes gdteServerDate.
    txtTransDate->setMaximumDateTime(QDateTime(gdteServerDate.date(), QTime(23, 59, 59)));
    line(102);
    LoadLocation(*cboLocation, true, true, true);
    // Set here as well as on change, so save has a location even when the clerk never touches the
    // list.
    cboLocation->setTag(cboLocation->BoundText());
    txtExpiration->setText(QString());
    ClearEntries();
}

void frmAdjustCreditMemo::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmAdjustCreditMemo::cboLocation_Validate(bool& Cancel)
{
    line(100);
    if (!ValidateLocationBox(*cboLocation, true)) Cancel = true;
}

void frmAdjustCreditMemo::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    lookUpItem(Cancel, 100, 102);
}

void frmAdjustCreditMemo::txtManualCount_GotFocus()
{
    txtManualCount->selectAll();
}

void frmAdjustCreditMemo::txtManualCount_Validate(bool& Cancel)
{
    line(100);
    const auto value = purchasing::strictNumber(txtManualCount->text());
    // The bound of 1e12 keeps the number well within what llround can return.
    if (!value || std::fabs(*value) > 1e12) {
        ui::MsgBox(QStringLiteral("Invalid entry..."));
        Cancel = true;
        return;
    }
    // Rounds to whole units, halves away from zero: 2.4 becomes 2, 2.5 becomes 3, and -4 becomes
    // 0.
    txtManualCount->setText(*value < 0 ? QStringLiteral("0") : QString::number(std::llround(*value)));
}

void frmAdjustCreditMemo::txtExpiration_GotFocus()
{
    txtExpiration->selectAll();
}

void frmAdjustCreditMemo::ClearEntries()
{
    clearItem();
}

void frmAdjustCreditMemo::cmdOption_Click(int Index)
{
    line(100);
    runOption(Index);
}

void frmAdjustCreditMemo::Form_QueryUnload(int& Cancel)
{
    line(100);
    closingAsks(Cancel);
}

void frmAdjustCreditMemo::save()
{
    line(200);
    // Read again because the window may have stayed open past midnight since Form_Load set the
    // limit.
    GetServerDate();
    if (!txtTransDate->dateTime().isValid() || txtTransDate->date() > gdteServerDate.date()) {
        refuse(QStringLiteral("Invalid Transaction Date..."));
        txtTransDate->setFocus();
        return;
    }
    if (!CheckDocumentDate(txtTransDate)) return;
    if (txtProdCode->text().isEmpty()) {
        refuse(QStringLiteral("Invalid Product code..."));
        txtProdCode->setFocus();
        return;
    }
    // A memo of nothing returned is booked too: its balance is the computer count. Below zero
    // (leaving the box makes it 0) is no quantity.
    const auto quantity = purchasing::strictNumber(txtManualCount->text());
    // The sign is tested after rounding: -0.4 rounds to 0 and passes, while -0.6 rounds to -1 and
    // is refused.
    if (!quantity || std::fabs(*quantity) > 1e12 || std::llround(*quantity) < 0) {
        refuse(QStringLiteral("Invalid Quantity..."));
        txtManualCount->setFocus();
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Pls supply Credit Memo #..."));
        txtDocNum->setFocus();
        return;
    }
    // The code typed must be the item found (a code changed without leaving the box is looked up now).
    if (!itemStands()) {
        refuse(QStringLiteral("Invalid Product code..."));
        txtProdCode->setFocus();
        return;
    }
    line(202);
    stockcard::Adjustment a;
    a.location = cboLocation->Tag();
    a.item = m_item;
    a.document = txtDocNum->text().trimmed();
    a.user = gstrUserID;
    a.date = txtTransDate->dateTime();
    if (const auto expiry = typedExpiry()) a.expiry = *expiry;
    const double returned = double(std::llround(*quantity));
    line(204);
    {
        // If the booking throws, both the commit and the ClearEntries after the block are skipped,
        // so the typed entry stays on screen.
        db::Transaction t(Connection());
        stockcard::saveCreditMemo(Connection(), a, returned);
        t.commit();
    }
    ClearEntries();
}
