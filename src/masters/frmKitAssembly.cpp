/*
 * Assembles kits from component stock at the chosen location. Validating the kit code looks the
 * kit up, shows its stock and works out the maximum, which then enables Save; cmdOption_Click
 * tests the count against that maximum and assemble() runs the transaction. The tag of cboLocation
 * carries the location's ID to the search, the stock query and the assembly, so it must be kept in
 * step with the location shown. clearKit empties the entry for the next kit and leaves the
 * location.
 */
#include "masters/frmKitAssembly.h"

#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/masters/KitProcs.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

INV_REGISTER_WINDOW(frmKitAssembly)

using namespace modInventory;

frmKitAssembly::frmKitAssembly(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    ui::setNumberBox(txtManualCount, ui::NumberRange::quantity(true));
    wireHandlers();
    // The location is where the kit is assembled, no entry of its own.
    m_entries.leaveOut({cboLocation});
    // No window-wide keys: Enter moves on from the kit code and the count only, and the boxes take
    // what is typed.
}

void frmKitAssembly::Form_Load()
{
    line(100);
    // Save stays off until txtProdCode_Validate has found a kit and its maximum.
    cmdOption[0]->setEnabled(false);
    LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setTag(cboLocation->BoundText());
    m_entries.markSaved();
}

void frmKitAssembly::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (!m_entries.mayClose(cmdOption[0])) Cancel = 1;
}

void frmKitAssembly::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

// Looks up the location as typed and puts the ID found in the tag. A location that fails keeps the
// focus, and the tag no longer holds the earlier ID unless the check itself returned it.
void frmKitAssembly::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmKitAssembly::txtProdCode_Validate(bool& Cancel)
{
    const QString typed = txtProdCode->text().trimmed();
    // An empty code lets the focus go, so the clerk can leave the box without choosing a kit.
    if (typed.isEmpty()) {
        txtProdName->clear();
        return;
    }
    // A kit that is not found, or whose maximum cannot be told, keeps the focus here.
    try {
        QString code = typed;
        txtProdCode->setText(ResolveBarcode(code));
        // Only the kits the location carries: the search lists the location's stock rows.
        clsItem kit;
        kit.setActiveConnection(Connection());
        // The box already holds the code ResolveBarcode returned, so a scanned barcode and a typed
        // code are searched alike.
        if (!kit.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag(), true, QString())) {
            Cancel = true;
            return;
        }
        const std::shared_ptr<clsItemMaster> master = kit.ItemMaster();
        txtProdCode->setText(kit.ItemID);
        txtProdName->setText(master->ItemName);
        txtProdDesc->setText(master->ItemDesc);
        txtOnHand->setText(modTools::VariantText(kit.OnHand));
        const std::optional<double> maximum = kitMaximum(sp_Inv_KitComponentStock(Connection(), cboLocation->Tag(), kit.ItemID));
        if (!maximum) {
            Cancel = true;
            return;
        }
        // A negative maximum is shown as 0: -2 becomes 0, and cmdOption_Click then refuses
        // whatever count is typed.
        txtMaxQTY->setText(modTools::VariantText(std::max(0.0, *maximum)));
        cmdOption[0]->setEnabled(true);
    } catch (const ui::ProgramEnded&) {
        // These two must go on to the caller, so they are caught ahead of the general handler,
        // which would otherwise swallow them if they derive from std::exception.
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception&) {
        // A failed lookup shows no message here; the focus staying in the box is the only sign.
        Cancel = true;
    }
}

void frmKitAssembly::enterMovesOn(QWidget* box, int& KeyCode)
{
    if (KeyCode != 13) return;
    // The key is used up here, so that Enter does nothing beyond moving the focus.
    KeyCode = 0;
    ui::focusNextField(box);
}

void frmKitAssembly::txtProdCode_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    enterMovesOn(txtProdCode, KeyCode);
}

void frmKitAssembly::txtManualCount_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    enterMovesOn(txtManualCount, KeyCode);
}

void frmKitAssembly::txtManualCount_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtManualCount->text(), KeyAscii, false);
}

void frmKitAssembly::clearKit()
{
    for (QLineEdit* box : {txtProdCode, txtProdName, txtProdDesc, txtOnHand, txtMaxQTY, txtManualCount}) box->clear();
    // The emptied boxes become the new saved state, so closing now asks nothing.
    m_entries.markSaved();
}

void frmKitAssembly::cmdOption_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // Val reads a blank box as 0, so a missing count is refused below. With a maximum of 5, a
    // count of 3 passes, while 0, 6 and 2.5 do not.
    const double count = modTools::Val(txtManualCount->text());
    const double maximum = modTools::Val(txtMaxQTY->text());
    // Whole kits only, within what the components allowed when the kit was chosen.
    if (count <= 0 || maximum < count || count != std::floor(count)) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid Quantity."));
        txtManualCount->setFocus();
        return;
    }
    line(102);
    assemble(cboLocation->Tag(), txtProdCode->text().trimmed(), count);
}

void frmKitAssembly::assemble(const QString& LocationID, const QString& KitID, double Count)
{
    try {
        db::Transaction t(Connection());
        const KitAssembly result = sp_inv_AssembleKit(Connection(), LocationID, KitID, Count, gstrUserID);
        // The procedure's own answer decides, not the maximum on screen. On refusal the new
        // maximum is shown and the kit and count stay, so that a smaller count can be tried at
        // once.
        if (!result.done) {
            // The stock changed since the maximum was shown: nothing is assembled.
            t.rollback();
            txtMaxQTY->setText(modTools::VariantText(std::max(0.0, result.maximum)));
            modErrorHandling::ShowInfo(QStringLiteral("Invalid Quantity."));
            txtManualCount->setFocus();
            return;
        }
        t.commit();
        modErrorHandling::ShowInfo(QStringLiteral("Kit assembly successful."));
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception&) {
        modErrorHandling::ShowError(QStringLiteral("Kit assembly failed."));
    }
    // Reached after a success and after a failure reported above; a refused quantity has already
    // returned with its entries kept.
    clearKit();
}
