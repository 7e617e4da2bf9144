/*
 * Lists the discounted items of the chosen card type on the first tab and edits one discount on
 * the second. The tab shown decides the mode: each tab change runs SetEditMode, which locks one
 * side, unlocks the other and, for editing, loads the record named by m_currentCode. An empty
 * m_currentCode starts a new entry, whose item code must be looked up and taken before a save goes
 * on. The version read with a record goes back with its save, and LoadList then returns to the
 * list.
 */
#include "pricing/frmCardDiscountedItems.h"

#include "masters/RecordSaves.h"
#include "pricing/PricingInput.h"
#include "records/clsItemMaster.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "server/procs/admin/UserLog.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <cmath>
#include <QLocale>

INV_REGISTER_WINDOW(frmCardDiscountedItems)

using namespace modInventory;

namespace {

QString plain(double v)
{
    return modTools::VariantText(v);
}

} // namespace

frmCardDiscountedItems::frmCardDiscountedItems(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdOptions[2] = cmdOptions_2;
    cmdOptions[3] = cmdOptions_3;
    cmdOptions[4] = cmdOptions_4;
    optStatus[0] = optStatus_0;
    optStatus[1] = optStatus_1;
    grdListing->setSelectionByRow(true);
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list tab's card type and filter are no entries of the discount.
    m_entries.leaveOut({tabBuildFile->widget(0), cboCardType, chkActive});
    // currentChanged fires only when the index really changes, whether by a click or by
    // setCurrentIndex. Code that may already be on the wanted tab has to call SetEditMode itself,
    // as LoadList does.
    connect(tabBuildFile, &QTabWidget::currentChanged, this, [this](int) { run(QStringLiteral("tabBuildFile_Click"), [this] { onTabChanged(); }); });
    wireHandlers();
}

int frmCardDiscountedItems::cardType() const
{
    // Gives 0 when the bound text is empty or no number.
    return cboCardType->BoundText().trimmed().toInt();
}

void frmCardDiscountedItems::Form_Load()
{
    line(100);
    // Filling the combo can raise its change handler; the flag holds that back so the list is read
    // once, by the LoadList below.
    m_loading = true;
    LoadCardType(*cboCardType);
    m_loading = false;
    m_currentCode.clear();
    m_hasRows = false;
    line(102);
    LoadList();
}

void frmCardDiscountedItems::Form_Unload()
{
    SaveUserLog(QStringLiteral("Close Master Location Entry"));
}

void frmCardDiscountedItems::LoadList()
{
    {
        ui::WaitCursor busy;
        const db::Rows rows = sp_Inv_LoadDiscountedItems(Connection(), cardType(), chkActive->isChecked());
        // Decides whether the list and its buttons can be used, here and in SetEditMode. It must
        // be set before the tab switch below, which reads it.
        m_hasRows = !rows.isEmpty();
        grdListing->setRedraw(false);
        grdListing->bind(rows);
        grdListing->setEnabled(m_hasRows);
        grdListing->setFormatString(QStringLiteral("<Code |<Product Name |<Time Period |<1st Period Discount |>1st Period Discount |<Status |< Quantity"));
        const int widths[] = {1000, 3000, 2000, 3000, 2000, 2000, 1000};
        // Stops at the columns the grid really has, should there be fewer than the widths given.
        for (int c = 0; c < int(std::size(widths)) && c < grdListing->Cols(); ++c) pricing::setColumnWidth(*grdListing, c, widths[c]);
        grdListing->setRedraw(true);
    }
    // Leaving the edit tab reaches SetEditMode(false) through the tab signal. Already on the list
    // there is no signal, so it is called directly.
    if (tabBuildFile->currentIndex() != 0) tabBuildFile->setCurrentIndex(0);
    else SetEditMode(false);
}

void frmCardDiscountedItems::cboCardType_Change()
{
    if (m_loading) return;
    line(100);
    LoadList();
}

void frmCardDiscountedItems::chkActive_Click()
{
    line(100);
    LoadList();
}

void frmCardDiscountedItems::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        // The empty code makes SetEditMode load a blank entry.
        m_currentCode.clear();
        // SetEditMode(false) disables this tab while the list is empty, so it is enabled here to
        // let a first item be added.
        tabBuildFile->setTabEnabled(1, true);
        tabBuildFile->setCurrentIndex(1);
        break;
    case 1:
        grdListing_Click();
        break;
    case 2:
        LoadList();
        break;
    case 4:
        unload();
        break;
    default:
        break;
    }
}

void frmCardDiscountedItems::grdListing_Click()
{
    if (!grdListing->isEnabled() || !m_hasRows) return;
    // Set before the tab switch, because the switch loads the record with this code at once.
    m_currentCode = grdListing->TextMatrix(grdListing->Row(), 0);
    tabBuildFile->setCurrentIndex(1);
}

void frmCardDiscountedItems::onTabChanged()
{
    SetEditMode(tabBuildFile->currentIndex() == 1);
}

// Switches between list and edit tab. Entering the edit tab reloads from m_currentCode each time,
// so entries left there by a cancel are replaced.
void frmCardDiscountedItems::SetEditMode(bool editing)
{
    grdListing->setEnabled(!editing && m_hasRows);
    cmdOptions[0]->setEnabled(!editing);
    cmdOptions[1]->setEnabled(!editing && m_hasRows);
    cmdOptions[2]->setEnabled(!editing && m_hasRows);
    fraEdit->setEnabled(editing);
    chkActive->setEnabled(!editing);
    if (editing) {
        LoadRecord(m_currentCode);
        // Comes after the load, so the loaded values count as saved and only later typing raises
        // the question on closing.
        m_entries.markSaved();
        // The code box is writable only when no stored record was loaded; that is where a new
        // entry starts.
        if (!txtCode->isReadOnly()) txtCode->setFocus();
    } else {
        tabBuildFile->setTabEnabled(1, m_hasRows);
        if (grdListing->isEnabled()) grdListing->setFocus();
    }
}

void frmCardDiscountedItems::clearBoxes()
{
    for (QLineEdit* box : {txtCode, txtProductName, txtProductDesc, txtSupplierName, txtManufacturer, txtPacking, txtUOMDesc, txtListCost,
                           txtAverageCost, txtProductClass, txtMonths, txtFDiscount, txtSDiscount, txtQuantity, txtFixedPrice})
        box->clear();
}

// Fills the edit tab and returns true only when a discount row was found for this code and the
// chosen card type. A blank code sets up a new entry and returns false. A code without a row also
// returns false but leaves the boxes as they were, and enterCode then fills them from the item
// master.
bool frmCardDiscountedItems::LoadRecord(const QString& code)
{
    // Cleared before anything can return, so a new entry never carries the version of the record
    // shown before.
    m_loadedVersion.reset();
    if (code.trimmed().isEmpty()) {
        clearBoxes();
        txtPacking->setText(QStringLiteral("1"));
        for (QLineEdit* box : {txtMonths, txtFDiscount, txtSDiscount, txtQuantity, txtFixedPrice}) box->setText(QStringLiteral("0"));
        optStatus[0]->setChecked(true);
        txtCode->setReadOnly(false);
        txtCode->setFocusPolicy(Qt::StrongFocus);
        m_codeTaken = true;   // nothing typed yet
        return false;
    }
    const auto row = sp_Inv_SearchDiscountedItem(Connection(), code.trimmed(), cardType());
    if (!row) return false;
    const db::Row& r = *row;
    txtCode->setText(code.trimmed());
    // The code is the key of the loaded row; locking it keeps a save from writing these values
    // under another item.
    txtCode->setReadOnly(true);
    txtCode->setFocusPolicy(Qt::NoFocus);
    txtProductName->setText(r.text(QStringLiteral("ItemName")));
    txtProductDesc->setText(r.text(QStringLiteral("ItemDesc")));
    txtSupplierName->setText(r.text(QStringLiteral("Supplier")));
    txtListCost->setText(plain(r.number(QStringLiteral("ListCost"))));
    txtUOMDesc->setText(r.text(QStringLiteral("UnitOfMeasure")));
    txtPacking->setText(plain(r.number(QStringLiteral("Packing"))));
    txtProductClass->setText(r.text(QStringLiteral("ItemClassificationName")));
    txtManufacturer->setText(r.text(QStringLiteral("Manufacturer")));
    txtMonths->setText(plain(r.number(QStringLiteral("TimePeriod"))));
    txtFDiscount->setText(plain(r.number(QStringLiteral("FDiscount"))));
    txtSDiscount->setText(plain(r.number(QStringLiteral("SDiscount"))));
    txtQuantity->setText(plain(r.number(QStringLiteral("Quantity"))));
    // Shown as stored, so a save that leaves the box alone writes back every decimal.
    txtFixedPrice->setText(plain(r.money(QStringLiteral("FixedPrice")).toDouble()));
    // Status 0 picks the first button, any other value the second; cmdSave_Click writes them back
    // as 0 and 1.
    optStatus[r.integer(QStringLiteral("ItemStatus")) == 0 ? 0 : 1]->setChecked(true);
    txtAverageCost->clear();
    m_loadedVersion = r.integer(QStringLiteral("EditCount"));
    return true;
}

// Turns the typed text into an item: the barcode is resolved, the item master searched, then the
// card type's discounts. If the item already has a discount, LoadRecord has shown it and the user
// decides whether to update it. Otherwise the item's details are filled in for a new discount.
bool frmCardDiscountedItems::enterCode()
{
    QString typed = txtCode->text().trimmed();
    if (typed.isEmpty()) {
        txtProductName->clear();
        return true;
    }
    const QString code = ResolveBarcode(typed);
    txtCode->setText(code);
    clsItemMaster master;
    master.setActiveConnection(Connection());
    if (!master.SearchItem(code)) return false;
    // Searches with the master's own ID, not the text typed, since that is the ID the discount is
    // saved under.
    if (LoadRecord(master.ItemID)) {
        if (ui::MsgBox(QStringLiteral("This item is already available in this Card location. Do you want to update this item ?"),
                       ui::Buttons::YesNo, ui::Icon::Question)
            == ui::Answer::Yes)
            return true;
        // LoadRecord has locked the box; after a refusal it must be opened again so another code
        // can be typed.
        txtCode->setReadOnly(false);
        txtCode->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    txtCode->setText(master.ItemID);
    txtProductName->setText(master.ItemName);
    txtProductDesc->setText(master.ItemDesc);
    txtSupplierName->setText(master.Supplier()->SupplierName);
    txtPacking->setText(QString::number(master.Packing));
    txtUOMDesc->setText(master.UnitOfMeasure()->Description);
    txtListCost->setText(plain(master.ListCost));
    txtAverageCost->setText(plain(master.AverageCost.toDouble()));
    txtProductClass->setText(master.ItemClass()->Description);
    return true;
}

bool frmCardDiscountedItems::codeStands()
{
    if (txtCode->isReadOnly()) return true;
    // isModified turns true by typing and not by setText, so a code placed by the program keeps
    // its standing while an edited one loses it.
    if (txtCode->isModified()) m_codeTaken = false;
    if (m_codeTaken) return true;
    // A code that named no item, or whose row's update was declined, is looked up again each time.
    m_codeTaken = enterCode();
    // Marks this text as dealt with. If it was taken, the next call returns at once instead of
    // searching and asking again.
    txtCode->setModified(false);
    return m_codeTaken;
}

void frmCardDiscountedItems::txtCode_Validate(bool& Cancel)
{
    line(100);
    // A code not taken keeps the focus in the box.
    if (!codeStands()) Cancel = true;
}

void frmCardDiscountedItems::txtCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    // Uses up the Enter (13), so it only starts the lookup.
    KeyAscii = 0;
    line(100);
    if (txtCode->isReadOnly()) return;
    // Looks up even a text already taken, so Enter can be used to read the item again.
    m_codeTaken = enterCode();
    txtCode->setModified(false);
}

void frmCardDiscountedItems::cmdSave_Click()
{
    line(100);
    // A code still standing for no item, or for a row whose update was declined, is saved for
    // nothing: it is looked up (and asked about) again first.
    if (!codeStands()) return txtCode->setFocus();
    // Returns nothing, so the checks below can report, set the focus and leave in one statement.
    auto refuse = [](QLineEdit* box, const QString& text) {
        ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        box->setFocus();
    };
    const QString priceText = txtFixedPrice->text().trimmed();
    const double price = modTools::NumOrZero(priceText);
    // Zero and non-numbers are refused; a negative price passes. Beyond the column's reach is no number.
    if (!modTools::IsNumeric(priceText) || price == 0 || std::abs(price) > pricing::kMaxAmount) return refuse(txtFixedPrice, QStringLiteral("Invalid price..."));
    const QString quantityText = txtQuantity->text().trimmed();
    const double quantity = modTools::NumOrZero(quantityText);
    // As with the price, a negative number passes: 0.5 and -3 are accepted, 0 and 1000000 refused.
    if (!modTools::IsNumeric(quantityText) || quantity == 0 || std::abs(quantity) > 999999) return refuse(txtQuantity, QStringLiteral("Invalid quantity..."));
    const QString code = txtCode->text().trimmed();
    // codeStands lets an empty box through so the user can leave it; the save stops here instead,
    // without a message.
    if (code.isEmpty()) return;
    // The period and the discounts are taken as typed, any number; only a text that is no number
    // is kept from the save.
    const auto months = pricing::readAnyNumber(txtMonths->text(), QStringLiteral("Time Period"));
    // Each reading is tested for presence, not for its value, so a typed 0 goes on to the save.
    if (!months) return txtMonths->setFocus();
    const auto first = pricing::readAnyNumber(txtFDiscount->text(), QStringLiteral("1st Period Discount"));
    if (!first) return txtFDiscount->setFocus();
    const auto second = pricing::readAnyNumber(txtSDiscount->text(), QStringLiteral("2nd Period Discount"));
    if (!second) return txtSDiscount->setFocus();
    line(102);
    bool replaced = false;
    // When the save does not go through, the edit tab and its entries stay as they are for another
    // try.
    if (!masters::saveUnlessChanged([&] {
            db::Connection& c = Connection();
            db::Transaction t(c);
            // m_loadedVersion is empty for a new discount; for a loaded one it is the version the
            // user saw.
            replaced = sp_Inv_SaveDiscountedItems(c, cardType(), code, *months, *first, *second, optStatus[1]->isChecked() ? 1 : 0, quantity,
                                                  Currency::fromDouble(price), m_loadedVersion);
            t.commit();
        }))
        return;
    line(104);
    // Has to come before LoadList, which leaves the edit tab.
    m_entries.markSaved();
    modErrorHandling::ShowInfo(QStringLiteral("Item has been successfully added."));
    LoadList();
}

void frmCardDiscountedItems::cmdCancel_Click()
{
    // The tab signal does the rest through SetEditMode(false); the typed entries are dropped
    // without a question.
    tabBuildFile->setCurrentIndex(0);
}

void frmCardDiscountedItems::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (tabBuildFile->currentIndex() != 1 || !fraEdit->isEnabled()) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}
