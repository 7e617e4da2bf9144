/*
 * Asks for a supplier and opens a new payment request for it. The Search button, leaving the code
 * box and the confirming button share findSupplier, and m_found remembers the last code it
 * confirmed, so an unchanged code is not looked up again.
 */
#include "payables/frmReqPaymentSupplier.h"

#include "payables/PaymentWindows.h"
#include "records/clsSupplier.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmReqPaymentSupplier)

frmReqPaymentSupplier::frmReqPaymentSupplier(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
}

// With browse set, the search gets an empty code instead of the typed one. On failure the boxes
// and m_found keep their values.
bool frmReqPaymentSupplier::findSupplier(bool browse)
{
    clsSupplier supplier;
    supplier.setActiveConnection(modInventory::Connection());
    if (!supplier.SearchSupplier(browse ? QString() : txtSupplierCode->text().trimmed())) return false;
    txtSupplierCode->setText(supplier.SupplierID);
    txtSupplierName->setText(supplier.SupplierName);
    m_found = supplier.SupplierID;
    return true;
}

void frmReqPaymentSupplier::cmdSearch_Click()
{
    line(100);
    if (findSupplier(true)) cmdOptions_0->setFocus();
    else txtSupplierCode->setFocus();
}

void frmReqPaymentSupplier::txtSupplierCode_Validate(bool& Cancel)
{
    line(100);
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        txtSupplierName->clear();
        m_found.clear();
        return;
    }
    // After "S1" was found, typing "S2" no longer matches m_found and forces a new lookup.
    if (m_found == txtSupplierCode->text().trimmed()) return;
    if (!findSupplier(false)) Cancel = true;
}

void frmReqPaymentSupplier::cmdOptions_Click(int Index)
{
    line(100);
    if (Index == 1) {
        unload();
        return;
    }
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please choose a supplier"), ui::Buttons::OK, ui::Icon::None, QString());
        txtSupplierCode->setFocus();
        return;
    }
    // A code typed and not yet checked is checked now: no request is made for an unknown supplier.
    if (m_found != txtSupplierCode->text().trimmed() && !findSupplier(false)) {
        txtSupplierCode->setFocus();
        return;
    }
    line(102);
    payables::openRequestEntry(this, QStringLiteral("New"), txtSupplierCode->text().trimmed(), txtSupplierName->text(), false);
    // Reached only once a supplier is confirmed; the refusals above return early and leave the
    // prompt open.
    unload();
}
