/*
 * Takes a quantity of one item out of a location through stock::move and guards entries not yet
 * saved. Looking up an item also fills in its supplier, which the clerk can replace by typing a
 * code or browsing, both through SupplierBoxHalf. The location key is kept in the list's tag,
 * which the item search and save read. m_entries is marked saved after loading and after each
 * booking, and Form_QueryUnload asks it whether the window may close.
 */
#include "returns/frmReturnSupplier.h"

#include "AppError.h"
#include "purchasing/PurchasingShared.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/stock/StockService.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <cmath>

INV_REGISTER_WINDOW(frmReturnSupplier)

using namespace modInventory;

frmReturnSupplier::frmReturnSupplier(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The positions match the Index given to cmdOption_Click: 0 saves, 1 clears the entry, 2
    // exits. Position 0 is also the button handed to mayClose.
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    cmdOption[2] = cmdOption_2;
    setUpSupplierBox(txtSupplierCode, txtSupplierName);
    wireHandlers();
    useEntryKeys();
    m_entries.leaveOut({cboLocation});
}

void frmReturnSupplier::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation, false, true, true);
    cboLocation->setTag(cboLocation->BoundText());
    txtTransDate->setDate(QDate::currentDate());
    txtTransDate->setMaximumDate(QDate::currentDate());
    ClearFields();
    // Comes after ClearFields, so the blank form with today's date is the state that counts as
    // having nothing to save.
    m_entries.markSaved();
}

void frmReturnSupplier::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmReturnSupplier::cboLocation_Validate(bool& Cancel)
{
    line(100);
    if (!ValidateLocationBox(*cboLocation, false)) Cancel = true;
}

void frmReturnSupplier::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    if (txtProdCode->text().trimmed().isEmpty()) {
        txtProdName->clear();
        return;
    }
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(txtProdCode->text().trimmed(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
        Cancel = true;
        return;
    }
    // The code of the item found replaces what was typed, because save loads the item and books
    // the movement by the text in this box.
    txtProdCode->setText(item.ItemID.trimmed());
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    txtProdName->setText(master ? master->ItemName : QString());
    txtProdDesc->setText(master ? master->ItemDesc : QString());
    if (master) {
        // An item with a supplier overwrites whatever the supplier boxes hold; one without leaves
        // them as they were.
        if (const auto supplier = master->Supplier()) {
            txtSupplierCode->setText(supplier->SupplierID);
            txtSupplierName->setText(supplier->SupplierName);
        }
    }
    txtOnhand->setText(purchasing::generalNumber(item.OnHand));
}

void frmReturnSupplier::cmdSearch_Click()
{
    browseSuppliers();
}

void frmReturnSupplier::txtSupplierCode_Validate(bool& Cancel)
{
    line(100);
    if (!findSupplier()) Cancel = true;
}

void frmReturnSupplier::txtQuantity_GotFocus()
{
    txtQuantity->selectAll();
}

void frmReturnSupplier::txtQuantity_Validate(bool& Cancel)
{
    line(100);
    const auto value = purchasing::strictNumber(txtQuantity->text());
    if (!value || std::fabs(*value) > 1e12) {
        ui::MsgBox(QStringLiteral("Invalid entry..."));
        Cancel = true;
        return;
    }
    // The sign is kept here: -2.6 becomes -3 and stays in the box until save refuses it.
    txtQuantity->setText(QString::number(std::llround(*value)));
}

void frmReturnSupplier::ClearFields()
{
    for (QLineEdit* box : {txtProdCode, txtProdName, txtProdDesc, txtSupplierCode, txtSupplierName, txtOnhand}) box->clear();
    txtTransDate->setDate(QDate::currentDate());
    txtQuantity->setText(QStringLiteral("0"));
    // The box takes the focus only when it is enabled and on screen, which it need not be while
    // the window is still loading.
    if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
}

void frmReturnSupplier::cmdOption_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        save();
        return;
    case 1:
        if (ui::MsgBox(QStringLiteral("Are you sure you want to ignore entries?"), ui::Buttons::YesNo) == ui::Answer::Yes) ClearFields();
        return;
    case 2:
        if (ui::MsgBox(QStringLiteral("Are you sure you want to exit w/o saving?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
        // Raised only around unload, so that Form_QueryUnload does not ask a second time after
        // this question. It is lowered again in case the window stays open, when a later close
        // must ask as usual.
        m_leaving = true;
        unload();
        m_leaving = false;
        return;
    default:
        return;
    }
}

void frmReturnSupplier::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (m_leaving) return;
    if (!m_entries.mayClose(cmdOption[0])) Cancel = 1;
}

bool frmReturnSupplier::save()
{
    line(200);
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter the supplier..."));
        txtSupplierCode->setFocus();
        return false;
    }
    clsItem item;
    item.setActiveConnection(Connection());
    // Loaded afresh from the box, so a code changed without leaving it is still checked against
    // the location. The blank test comes first and spares the load.
    if (txtProdCode->text().trimmed().isEmpty() || !item.loadItem(txtProdCode->text().trimmed(), cboLocation->Tag())) {
        ui::MsgBox(QStringLiteral("Unable to locate product..."), ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    // The sign check below works on the rounded number: 0.4 becomes 0 and is refused, 0.5 becomes
    // 1 and is booked as 1.
    const auto quantity = purchasing::strictNumber(txtQuantity->text());
    if (!quantity || std::fabs(*quantity) > 1e12) {
        ui::MsgBox(QStringLiteral("Invalid entry..."));
        txtQuantity->setFocus();
        return false;
    }
    // A quantity below one would put stock back instead of sending it out.
    if (std::llround(*quantity) <= 0) {
        ui::MsgBox(stock::kQuantityNotPositive);
        txtQuantity->setFocus();
        return false;
    }
    if (!CheckDocumentDate(txtTransDate)) return false;
    line(202);
    stock::Movement m;
    m.location = cboLocation->Tag();
    m.item = txtProdCode->text().trimmed();
    m.code = QStringLiteral("RS");
    m.quantity = double(std::llround(*quantity));
    m.reference = QStringLiteral("");
    m.otherLocation = txtSupplierCode->text().trimmed();
    // Today: the server's clock; an earlier day: that day at 23:23:59, as returns have always been dated.
    GetServerDate();
    if (txtTransDate->date() != gdteServerDate.date()) m.date = QDateTime(txtTransDate->date(), QTime(23, 23, 59));
    m.user = gstrUserID;
    try {
        // Declared inside the try, so the transaction object is already destroyed when a handler
        // runs, and none stays open while the message waits for an answer.
        db::Transaction t(Connection());
        stock::move(Connection(), m);
        t.commit();
    } catch (const AppError& e) {
        // A database failure is passed on unchanged to the caller; only other application errors
        // are treated as a refusal, shown to the clerk with the entry kept.
        if (dynamic_cast<const DbError*>(&e)) throw;
        // Refused (below zero): nothing was written.
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    // Cleared first, then marked, so the emptied form becomes the new saved state. The other way
    // round, clearing would itself look like a change.
    ClearFields();
    m_entries.markSaved();
    return true;
}
