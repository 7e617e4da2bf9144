// The detail tab of "Update Product Table (Location)": loading and clearing a record, a new item
// from the item master, and the rules of the boxes while they are edited.
#include "masters/frmBuildProductDept.h"

#include "Decimal.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/masters/PerLocationProcs.h"
#include "server/procs/records/RecordProcs.h"
#include "startup/Computations.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QPalette>

using namespace modInventory;

namespace {


// A number as the boxes show it without a pattern: no grouping, no fixed decimals.
QString deptPlain(double v) { return modTools::VariantText(v); }
// A Currency is shown through the same double formatting as the other figures, so the company
// price from the database reads like every plain number on the tab.
QString deptPlain(Currency c) { return modTools::VariantText(c.toDouble()); }

// A number written with a pattern of `places` fixed decimals ("#####0.00000"), rounded on its
// decimal value, a half to the even neighbour.
QString fixed(double v, int places) { return QString::number(decimal::roundHalfEven(v, places), 'f', places); }

// Prices typed, and the defaults of an item new at the location, show five decimals; a typed
// mark-up is rewritten with five too ("0.00000" for none), a negative one as "0". A price computed
// from a typed mark-up, and the mark-ups an item new at the location takes from the item master,
// show as plain decimal text (deptPlain: "15", "16.8", "50"), as loaded values do.
QString priceText(double v) { return fixed(v, 5); }
// A mark-up of 12.5 becomes "12.50000" and one of -3 becomes "0", so a negative mark-up never
// reaches the price computation from a rewritten box.
QString markupText(double v) { return v < 0 ? QStringLiteral("0") : fixed(v, 5); }

double numberIn(const QLineEdit* box) { return modTools::Val(box->text()); }

// A locked box drops out of the Tab order but still takes the focus from a mouse click, so its
// text can be selected and copied.
void lock(QLineEdit* box, bool locked)
{
    box->setReadOnly(locked);
    box->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

} // namespace

// Plain text as LoadData shows a stored price, so 16.8 reads "16.8" and not the "16.80000" of a
// typed one.
QString frmBuildProductDept::sellingPriceText(double price)
{
    return deptPlain(price);
}

// Call this before setting the box's own text: highlightMarkup compares the box with the tag kept
// here, and a tag still holding the previous item's mark-up would colour the box wrongly.
void frmBuildProductDept::setMasterMarkup(QLineEdit* box, const QString& masterMarkup)
{
    (box == txtMarkupIn ? m_markupInTag : m_markupOutTag) = masterMarkup;
    box->setToolTip(QStringLiteral("The mark-up in the master file is ") + masterMarkup);
}

void frmBuildProductDept::highlightMarkup(QLineEdit* box, const QString& masterMarkup)
{
    // A location mark-up that differs from the item master's stands out.
    QPalette p = box->palette();
    // The two are compared as numbers, not as text, so a box rewritten as "50.00000" still equals
    // a master mark-up of "50".
    const bool differs = modTools::NumOrZero(box->text()) != modTools::NumOrZero(masterMarkup);
    // A box closed to typing keeps the window's colour.
    const QPalette::ColorRole plainRole = box->isEnabled() && !box->isReadOnly() ? QPalette::Base : QPalette::Window;
    // The colour comes from the application's palette and not from the box's own, which an earlier
    // call may already have coloured; that is how a box returns to its plain look once the
    // mark-ups agree again.
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Active, differs ? QPalette::ToolTipBase : plainRole));
    box->setPalette(p);
}

void frmBuildProductDept::txtMarkupIn_Change()
{
    highlightMarkup(txtMarkupIn, m_markupInTag);
}

void frmBuildProductDept::txtMarkupOut_Change()
{
    highlightMarkup(txtMarkupOut, m_markupOutTag);
}

// Serves a blank code in LoadData and a new item in txtCode_Validate. It empties the code box and
// fixes the location of the entry, so it must run before fillFromMaster, which writes the code and
// prices for that location.
void frmBuildProductDept::clearDetail()
{
    txtCode->setText(QString());
    lock(txtCode, false);
    for (QLineEdit* box : {txtProductName, txtProductDesc, txtSupplierName, txtUOMDesc, txtProductClass, txtManufacturer, txtItemID,
                           txtItemName, txtFloor, txtCeiling, txtExpired, txtDamaged, txtReserved, txtRemarks})
        box->setText(QString());
    // The on-hand figure and the ADS stock go too: a new record shows no stock of another item
    // and never saves its ADS level unseen. The GL code stays as it was.
    chkADSStock->setChecked(false);
    txtAdsStock->setText(QStringLiteral("0"));
    txtOnHand->setText(QStringLiteral("0"));
    // One is the neutral packing: a list cost divided by it stays whole.
    txtPacking->setText(QStringLiteral("1"));
    for (QLineEdit* box : {txtListCost, txtAverageCost, txtAverageConsumption, txtMinimumStockLevel, txtMaximumStockLevel, txtPPMP})
        box->setText(QStringLiteral("0"));
    txtLC->setText(QStringLiteral("0"));
    for (QLineEdit* box : {txtSellingPriceIn, txtSellingPriceOut}) box->setText(QStringLiteral("0.00"));
    txtCoPrice->setText(QStringLiteral("0.00"));
    // The tags go to zero before the mark-up boxes do, so a comparison made when their text
    // changes sees 0 against 0 and leaves them uncoloured.
    m_markupInTag = m_markupOutTag = QStringLiteral("0");
    mdblOldSellingPriceIn = mdblOldSellingPriceOut = Currency();
    txtMarkupIn->setText(QStringLiteral("0"));
    txtMarkupOut->setText(QStringLiteral("0"));
    txtMarkupIn->setToolTip(QStringLiteral("0"));
    txtMarkupOut->setToolTip(QStringLiteral("0"));
    optStatus[0]->setChecked(true);
    chkFloor->setChecked(false);
    chkCeiling->setChecked(false);
    chkVAT->setChecked(false);
    cboCabinet->setBoundText(QString());
    // An editable cabinet box can hold typed text that belongs to no entry, so its text is emptied
    // separately from its selection.
    if (cboCabinet->isEditable()) cboCabinet->setEditText(QString());
    mblnMDRPItem = false;
    m_detailLocationID = cboLocation->Tag();
    m_detailLocationName = cboLocation->currentText();
    m_detailValid = true;
    // From here the entry counts as new to the location. With the kept texts emptied below,
    // boxChanged answers true for every box, so nothing is taken as left as loaded.
    m_loadedRow.reset();
    m_loadedPPMP = 0;
    m_loadedTexts.clear();
    m_loadedNumbers.clear();
}

// Works in stages: the row's version, the item with its master, the boxes, the extra columns, and
// last the snapshot of numbers and texts that boxChanged compares with. A failed load returns
// before a box is touched, so the record shown before stays whole.
bool frmBuildProductDept::LoadData(const QString& ItemID, bool ShowError)
{
    line(400);
    clsItem item;
    item.setActiveConnection(Connection());
    if (ItemID.trimmed().isEmpty()) {
        clearDetail();
        return false;
    }
    line(402);
    // Taken once and used for every read below and for m_detailLocationID, so the row shown and
    // the place the save writes to are the same.
    const QString location = cboLocation->Tag();
    // The version before the values: a save in between makes this window's save refuse.
    const std::optional<int> version = sp_Inv_InventVersion(Connection(), ItemID, location);
    if (!item.loadItem(ItemID, location)) {
        if (ShowError) modErrorHandling::ShowError(QStringLiteral("An error has occured."));
        return false;
    }
    line(404);
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    txtCode->setText(item.ItemID);
    // Read-only from here on, which also makes txtCode_Validate return at once: leaving the code
    // box of a loaded record does not look the item up again.
    lock(txtCode, true);
    txtProductName->setText(master->ItemName);
    txtProductDesc->setText(master->ItemDesc);
    txtSupplierName->setText(master->Supplier()->SupplierName);
    // Outside site QEF, an item flagged isMDRP shows its MDRPDrugPrice in the list-cost box.
    // Prices based on the list cost read that box, so they follow this figure and not the master's
    // ListCost.
    if (!site("QEF") && master->isMDRP) {
        txtListCost->setText(master->MDRPDrugPrice);
        mblnMDRPItem = true;
    } else {
        mblnMDRPItem = false;
        txtListCost->setText(deptPlain(master->ListCost));
    }
    txtUOMDesc->setText(master->UnitOfMeasure()->Description);
    txtPacking->setText(QString::number(master->Packing));
    txtProductClass->setText(master->ItemClass()->Description);
    line(406);
    // The master's mark-up goes in first, then the location's, so that the comparison is made
    // between two figures of the same item.
    setMasterMarkup(txtMarkupIn, deptPlain(master->MarkupIn));
    txtMarkupIn->setText(deptPlain(item.MarkupIn));
    setMasterMarkup(txtMarkupOut, deptPlain(master->MarkupOut));
    txtMarkupOut->setText(deptPlain(item.MarkupOut));
    // Run directly because a QLineEdit signals no text change when the new text equals the old.
    // With 50 in the box for two items in a row and master mark-ups of 50 and then 40, the second
    // would otherwise stay uncoloured.
    txtMarkupIn_Change();
    txtMarkupOut_Change();
    txtSellingPriceIn->setText(deptPlain(item.SellingPriceIn()));
    txtSellingPriceOut->setText(deptPlain(item.SellingPriceOut()));
    // The prices as loaded are kept apart from the boxes, which may be retyped or repriced
    // afterwards; clearDetail sets both to zero for a new entry.
    mdblOldSellingPriceIn = Currency::fromDouble(item.SellingPriceIn());
    mdblOldSellingPriceOut = Currency::fromDouble(item.SellingPriceOut());
    line(408);
    txtAverageCost->setText(deptPlain(item.AverageCost));
    txtAverageConsumption->setText(deptPlain(item.AveConsumption));
    txtMinimumStockLevel->setText(deptPlain(item.MinimumStockLevel));
    txtMaximumStockLevel->setText(deptPlain(item.MaximumStockLevel));
    txtGLCode->setText(item.GLCode);
    txtOnHand->setText(deptPlain(item.OnHand));
    txtLC->setText(deptPlain(item.LocationListCost));
    txtCoPrice->setText(deptPlain(item.CompanyPrice));
    txtHMOMarkUp->setText(deptPlain(item.HMOMarkUp));
    // Status 0 selects the first button and any other value the second, so a stored 1 and a stored
    // 2 look alike here.
    optStatus[item.ItemStatus == 0 ? 0 : 1]->setChecked(true);
    txtManufacturer->setText(master->Manufacturer()->SupplierName);
    // The floor must be set before the ceiling. When the floor goes off, chkFloor_Click unticks
    // the ceiling too, so the reverse order would lose the ceiling of an item that has one without
    // a floor.
    chkFloor->setChecked(item.IsFloor);
    // Set here as well as in chkFloor_Click, because that rule runs only when the tick changes: an
    // item with the same tick as the one before would not trigger it.
    fraFloor->setEnabled(item.IsFloor);
    txtFloor->setEnabled(item.IsFloor);
    chkCeiling->setChecked(item.IsCeiling);
    fraCeiling->setEnabled(item.IsCeiling);
    txtFloor->setText(deptPlain(item.Floor));
    txtCeiling->setText(deptPlain(item.Ceiling));
    chkADSStock->setChecked(item.IsADSStock);
    fraADS->setEnabled(item.IsADSStock);
    txtAdsStock->setText(deptPlain(item.ADSStock));
    line(410);
    txtItemID->setText(item.Transcode);
    txtItemName->clear();
    if (!item.Transcode.trimmed().isEmpty()) {
        // The target item by its code; a code whose item is gone shows no name.
        clsItemMaster target;
        target.setActiveConnection(Connection());
        if (target.loadItem(item.Transcode.trimmed())) txtItemName->setText(target.ItemName + QLatin1Char('(') + target.ItemDesc + QLatin1Char(')'));
        if (gclsSwitches.Switch98()) cmdChild->setEnabled(true);
    }
    line(412);
    if (site("TIRQ")) {
        const auto cabinet = sp_Inv_LoadCabinetName(Connection(), ItemID, location);
        cboCabinet->setBoundText(cabinet ? cabinet->text(QStringLiteral("CabinetID")) : QString());
    }
    const auto extras = sp_Inv_LoadInventExtras(Connection(), ItemID, location);
    line(414);
    if (extras) {
        const db::Row& x = *extras;
        auto number = [&](const char* column) { return deptPlain(x.number(QLatin1String(column))); };
        if (site("Q7TX")) txtPPMP->setText(number("PPMP"));
        if (site("QEF")) {
            txtExpired->setText(number("ExpiredQty"));
            txtDamaged->setText(number("DamagedQty"));
            txtReserved->setText(number("ReservedQty"));
            txtRemarks->setText(x.text(QStringLiteral("Remarks")));
        }
        // Both names stand for the same plain formatting: a loaded VA or HMO mark-up of 15 shows
        // "15", while one typed later is rewritten as "15.00000".
        auto markup = number, price = number;
        if (gclsSwitches.Switch103()) {
            txtVAMarkUpIn->setText(markup("VAMarkUpIn"));
            txtVAMarkUpOut->setText(markup("VAMarkUpOut"));
            txtVAMarkUpInPrice->setText(price("VAMarkUpInPrice"));
            txtVAMarkUpOutPrice->setText(price("VAMarkUpOutPrice"));
        }
        if (gclsSwitches.Switch104()) {
            txtHMOMarkUpIn->setText(markup("HMOMarkUpIn"));
            txtHMOMarkUpOut->setText(markup("HMOMarkUpOut"));
            txtHMOMarkUpInPrice->setText(price("HMOMarkUpInPrice"));
            txtHMOMarkUpOutPrice->setText(price("HMOMarkUpOutPrice"));
        }
        // Must follow the switch 103 block, since it uses the same two boxes: with both switches
        // on, MRP and MWP replace the mark-ups just written there.
        if (gclsSwitches.Switch123()) {
            txtVAMarkUpIn->setText(number("MRP"));
            txtVAMarkUpOut->setText(number("MWP"));
        }
    }
    // The detail's location changes only now, past the early returns, so a load that finds no item
    // leaves the earlier record tied to its own location.
    m_detailLocationID = location;
    m_detailLocationName = cboLocation->currentText();
    m_detailValid = true;
    // A row added between the two reads has no version read: its save is refused.
    m_loadedRow = InventLoaded{version.value_or(-1),
                               item.AverageCost,
                               Currency::fromDouble(item.SellingPriceIn()),
                               Currency::fromDouble(item.SellingPriceOut()),
                               item.ADSStock,
                               item.AveConsumption,
                               item.LocationListCost};
    m_loadedPPMP = extras ? extras->number(QStringLiteral("PPMP")) : 0;
    // The prefix and the column make the name, so "VA" with "MarkUpInPrice" reads VAMarkUpInPrice.
    // The rates are read whatever switches 103 and 104 say, and are all 0 when there is no row of
    // extra columns.
    auto rates = [&](const char* prefix) {
        auto number = [&](const char* column) { return extras ? extras->number(QLatin1String(prefix) + QLatin1String(column)) : 0.0; };
        return TierRatesRead{location, number("MarkUpIn"), number("MarkUpOut"), number("MarkUpInPrice"), number("MarkUpOutPrice")};
    };
    m_loadedVA = rates("VA");
    m_loadedHMO = rates("HMO");
    // The numbers the boxes show as read: a box left as loaded saves the value read, with every
    // decimal it has, not the text read back and rounded for its column.
    m_loadedNumbers = {{txtMarkupIn, item.MarkupIn},
                       {txtMarkupOut, item.MarkupOut},
                       {txtMinimumStockLevel, item.MinimumStockLevel},
                       {txtMaximumStockLevel, item.MaximumStockLevel},
                       {txtAverageConsumption, item.AveConsumption},
                       {txtFloor, item.Floor},
                       {txtCeiling, item.Ceiling},
                       {txtAdsStock, item.ADSStock},
                       {txtLC, item.LocationListCost}};
    // Without a row of extra columns these boxes get no number, since there is no value read that
    // they could stand for.
    if (extras) {
        const db::Row& x = *extras;
        for (const auto& [box, column] : {std::pair{txtPPMP, "PPMP"}, {txtExpired, "ExpiredQty"}, {txtDamaged, "DamagedQty"}, {txtReserved, "ReservedQty"}})
            m_loadedNumbers.insert(box, x.number(QLatin1String(column)));
    }
    // Under switch 123 the two VA mark-up boxes show MRP and MWP, so the VA rates are not what
    // they display. Recording them here would pair a box with a number it never showed.
    if (!gclsSwitches.Switch123())
        for (const auto& [box, value] : {std::pair{txtVAMarkUpIn, m_loadedVA.MarkUpIn}, {txtVAMarkUpOut, m_loadedVA.MarkUpOut},
                                         {txtVAMarkUpInPrice, m_loadedVA.MarkUpInPrice}, {txtVAMarkUpOutPrice, m_loadedVA.MarkUpOutPrice}})
            m_loadedNumbers.insert(box, value);
    for (const auto& [box, value] : {std::pair{txtHMOMarkUpIn, m_loadedHMO.MarkUpIn}, {txtHMOMarkUpOut, m_loadedHMO.MarkUpOut},
                                     {txtHMOMarkUpInPrice, m_loadedHMO.MarkUpInPrice}, {txtHMOMarkUpOutPrice, m_loadedHMO.MarkUpOutPrice}})
        m_loadedNumbers.insert(box, value);
    // The texts are taken last, once every box has its final content. A box filled after this
    // point would look edited to boxChanged although nobody typed in it.
    m_loadedTexts.clear();
    for (const QLineEdit* box : {txtSellingPriceIn, txtSellingPriceOut, txtAverageCost, txtAdsStock, txtAverageConsumption, txtLC, txtPPMP,
                                 txtVAMarkUpIn, txtVAMarkUpOut, txtVAMarkUpInPrice, txtVAMarkUpOutPrice, txtHMOMarkUpIn, txtHMOMarkUpOut,
                                 txtHMOMarkUpInPrice, txtHMOMarkUpOutPrice})
        m_loadedTexts.insert(box, box->text());
    // Adds the boxes that have a number but are missing from the list above, such as the floor and
    // the stock levels. A box found in both is stored twice with the same text, which changes
    // nothing.
    for (auto it = m_loadedNumbers.cbegin(); it != m_loadedNumbers.cend(); ++it) m_loadedTexts.insert(it.key(), it.key()->text());
    return true;
}

// ---------------------------------------------------------------- a new item from the item master

void frmBuildProductDept::txtCode_Validate(bool& Cancel)
{
    line(100);
    if (txtCode->isReadOnly()) return;
    const QString typed = txtCode->text().trimmed();
    if (typed.isEmpty()) {
        txtProductName->clear();
        return;
    }
    line(102);
    QString code = typed;
    // The resolved code replaces what was typed or scanned, and the search below reads it back
    // from the box.
    txtCode->setText(ResolveBarcode(code));
    clsItemMaster master;
    master.setActiveConnection(Connection());
    // An item the master does not know keeps the focus in the code box; the rest of the detail
    // stays as it was.
    if (!master.SearchItem(txtCode->text())) {
        Cancel = true;
        return;
    }
    line(104);
    // LoadData is both the test and the load: when it answers true, the location carries the item
    // and the detail already shows it before the question is asked. The error notice is off
    // because an item not carried is the ordinary case of a new entry.
    if (LoadData(master.ItemID, false)) {
        line(106);
        if (ui::MsgBox(QStringLiteral("This item is already available in this location. Do you want to update this item ?"),
                       ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::No) {
            // LoadData has just locked the code box; it is opened again so that another code can
            // be typed, and Cancel keeps the focus there.
            lock(txtCode, false);
            Cancel = true;
        }
        return;
    }
    line(108);
    // A new item at the location: nothing of a record shown before stays.
    clearDetail();
    fillFromMaster(master);
}

// Relies on clearDetail having run just before. The packing and both cost boxes are filled ahead
// of the prices because locationPriceCost and tierPriceCost read the boxes, not the master; moving
// the pricing up would compute from the cleared zeros.
void frmBuildProductDept::fillFromMaster(clsItemMaster& master)
{
    txtCode->setText(master.ItemID);
    txtProductName->setText(master.ItemName);
    txtProductDesc->setText(master.ItemDesc);
    txtSupplierName->setText(master.Supplier()->SupplierName);
    txtManufacturer->setText(master.Manufacturer()->SupplierName);
    txtPacking->setText(QString::number(master.Packing));
    txtUOMDesc->setText(master.UnitOfMeasure()->Description);
    mblnMDRPItem = master.isMDRP && !site("QEF");
    txtListCost->setText(master.isMDRP ? master.MDRPDrugPrice : deptPlain(master.ListCost));
    txtAverageCost->setText(deptPlain(master.AverageCost));
    txtProductClass->setText(master.ItemClass()->Description);
    setMasterMarkup(txtMarkupIn, deptPlain(master.MarkupIn));
    txtMarkupIn->setText(deptPlain(master.MarkupIn));
    setMasterMarkup(txtMarkupOut, deptPlain(master.MarkupOut));
    txtMarkupOut->setText(deptPlain(master.MarkupOut));
    const QString location = m_detailLocationID;
    const int packing = master.Packing;
    auto price = [&](double cost, double markup, bool vat) {
        return priceText(ComputeSellingPrice(cost, packing, markup, gdblInPatientRounding, vat, location));
    };
    // The same cost as a typed mark-up prices from: nothing is priced without it.
    if (const std::optional<double> cost = locationPriceCost()) {
        // Without a cost both selling prices keep the 0.00 that clearDetail gave them, and the
        // user has already been told that the average cost is missing.
        txtSellingPriceIn->setText(price(*cost, master.MarkupIn, gblnAddVATInPatient));
        txtSellingPriceOut->setText(price(*cost, master.MarkupOut, gblnAddVATOutPatient));
    }
    // Unlike the regular cost this one is never withheld: with both the average and the list cost
    // at 0 it is simply 0, and no notice appears.
    const double tierCost = tierPriceCost();
    if (gclsSwitches.Switch103()) {
        txtVAMarkUpIn->setText(deptPlain(master.VAMarkUpIn));
        txtVAMarkUpOut->setText(deptPlain(master.VAMarkUpOut));
        // VA and HMO prices are computed with VAT off, here as in tierMarkupToPrice, whatever the
        // settings for the regular prices say.
        txtVAMarkUpInPrice->setText(price(tierCost, master.VAMarkUpIn, false));
        txtVAMarkUpOutPrice->setText(price(tierCost, master.VAMarkUpOut, false));
    }
    if (gclsSwitches.Switch104()) {
        txtHMOMarkUpIn->setText(deptPlain(master.HMOMarkUpIn));
        txtHMOMarkUpOut->setText(deptPlain(master.HMOMarkUpOut));
        txtHMOMarkUpInPrice->setText(price(tierCost, master.HMOMarkUpIn, false));
        txtHMOMarkUpOutPrice->setText(price(tierCost, master.HMOMarkUpOut, false));
    }
}

void frmBuildProductDept::txtItemID_Validate(bool& Cancel)
{
    line(100);
    // QLineEdit clears its modified flag when code sets the text, so only typing counts here. A
    // code shown by LoadData, or one already found and written back below, is not looked up again.
    if (!txtItemID->isModified()) return;
    const QString typed = txtItemID->text().trimmed();
    if (typed.isEmpty()) {
        txtItemName->clear();
    } else {
        QString code = typed;
        const QString resolved = ResolveBarcode(code);
        clsItemMaster master;
        master.setActiveConnection(Connection());
        if (master.SearchItem(resolved)) {
            txtItemID->setText(master.ItemID);
            txtItemName->setText(master.ItemName + QLatin1Char('(') + master.ItemDesc + QLatin1Char(')'));
        } else {
            Cancel = true;
        }
    }
    if (gclsSwitches.Switch98() && !txtItemID->text().trimmed().isEmpty()) cmdChild->setEnabled(true);
}

// ---------------------------------------------------------------- prices

int frmBuildProductDept::packingValue() const
{
    // The result is never 0, which matters because the cost methods divide by it. A packing of 12
    // gives 12, 2.5 rounds to the even 2, and 0.4 rounds to 0 and so gives 1, as does a text that
    // is no number.
    if (!modTools::IsNumeric(txtPacking->text())) return 1;
    const double p = decimal::roundHalfEven(modTools::NumOrZero(txtPacking->text()), 0);
    return p == 0 ? 1 : int(p);
}

std::optional<double> frmBuildProductDept::locationPriceCost()
{
    double cost = 0;
    // With a list cost of 120 and a packing of 12 the cost is 10, or the full 120 when
    // IsCanConvert is set. A location that prices from the list cost gets the 120 in either case,
    // because its rule is applied last and replaces the result.
    if (isListCost) {
        cost = numberIn(txtListCost);
        if (!IsCanConvert) cost /= packingValue();
    } else {
        cost = numberIn(txtAverageCost);
        // An empty result means that the notice has been shown: callers leave the selling prices
        // alone and need not report anything themselves.
        if (cost == 0) {
            modErrorHandling::ShowInfo(QStringLiteral("Average Cost is required for computing selling price."));
            return std::nullopt;
        }
    }
    // A location that prices from the list cost takes it whole.
    if (LocationUsesListCost(m_detailLocationID)) cost = numberIn(txtListCost);
    return cost;
}

double frmBuildProductDept::tierPriceCost()
{
    // A list cost of 240 with a packing of 12 gives 20, or 240 when IsCanConvert is set.
    if (isListCost) {
        const double list = numberIn(txtListCost);
        return IsCanConvert ? list : list / packingValue();
    }
    // When the average cost is 0 the list cost steps in undivided, unlike in the branch above: 240
    // stays 240 whatever the packing.
    const double average = numberIn(txtAverageCost);
    return average != 0 ? average : numberIn(txtListCost);
}

// Answers true only when a selling price was written. Cancel is set for a text that is no number
// and in no other case; every other early return lets the focus move on.
bool frmBuildProductDept::markupToPrice(bool inPatient, bool& Cancel)
{
    QLineEdit* box = inPatient ? txtMarkupIn : txtMarkupOut;
    // A mark-up passed through without a change changes nothing; an edited one is priced however
    // the box is left (Enter, Tab or the mouse).
    if (!box->isModified()) return false;
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return false;
    // When the location's flag for this side is off, the mark-up stays as typed: it is neither
    // checked as a number here nor turned into a price.
    if (!(inPatient ? isLocationIPM : isLocationOPM)) return false;
    if (!modTools::IsNumeric(text)) {
        modErrorHandling::ShowInfo(inPatient ? QStringLiteral("Invalid Inpatient Markup.") : QStringLiteral("Invalid Outpatient Markup."));
        Cancel = true;
        return false;
    }
    // The mark-up is read back from the rewritten box, so the price matches the figure shown:
    // 33.333333 is priced as 33.33333 and -5 as 0. Setting the text also clears the modified flag,
    // so leaving the box again does not overwrite a selling price typed in the meantime.
    box->setText(markupText(modTools::NumOrZero(text)));
    const double markup = modTools::NumOrZero(box->text());
    const std::optional<double> cost = locationPriceCost();
    // Cancel is left alone, so the user can go on to the average-cost box and fill it.
    if (!cost) return false;
    const double price = ComputeSellingPrice(*cost, packingValue(), markup, inPatient ? gdblInPatientRounding : gdblOutPatientRounding,
                                             inPatient ? gblnAddVATInPatient : gblnAddVATOutPatient, m_detailLocationID);
    (inPatient ? txtSellingPriceIn : txtSellingPriceOut)->setText(deptPlain(price));
    return true;
}

void frmBuildProductDept::txtMarkupIn_Validate(bool& Cancel)
{
    line(100);
    markupToPrice(true, Cancel);
}

void frmBuildProductDept::txtMarkupOut_Validate(bool& Cancel)
{
    line(100);
    markupToPrice(false, Cancel);
}

// Shared by the four VA and HMO boxes. It follows markupToPrice but takes its cost from
// tierPriceCost, refuses zero and negative mark-ups, and writes the price with five decimals.
bool frmBuildProductDept::tierMarkupToPrice(QLineEdit* markup, QLineEdit* price, const QString& message, QLineEdit* focus, bool& Cancel)
{
    // Under switch 123 the VA boxes show the item's MRP and MWP: no mark-ups to price.
    if (gclsSwitches.Switch123() && (markup == txtVAMarkUpIn || markup == txtVAMarkUpOut)) return false;
    if (!markup->isModified()) return false;
    const QString text = markup->text().trimmed();
    if (text.isEmpty()) return false;
    // Here 0 is refused, where a regular mark-up accepts it. The box is emptied, and a blank box
    // passes when it is left again, so the user is not held in it; the price keeps its old value.
    if (!modTools::IsNumeric(text) || modTools::NumOrZero(text) <= 0) {
        ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Critical);
        markup->clear();
        Cancel = true;
        return false;
    }
    markup->setText(markupText(modTools::NumOrZero(text)));
    const double value = ComputeSellingPrice(tierPriceCost(), packingValue(), modTools::NumOrZero(markup->text()), gdblInPatientRounding,
                                             false, m_detailLocationID);
    price->setText(priceText(value));
    // Left with Enter, the focus goes back to the box (the HMO in-patient one: on to the
    // out-patient one), after the Tab that Enter stands for.
    if (pubKeyAscii == 13 && focus->isEnabled() && focus->isVisible()) {
        // The queued call runs later from the event loop, when the box may be gone; the QPointer
        // then reads null. With the window as context, the call is dropped if the window is
        // destroyed first.
        QPointer<QLineEdit> target(focus);
        QMetaObject::invokeMethod(this, [target] {
            if (target) target->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
    }
    return true;
}

void frmBuildProductDept::txtVAMarkUpIn_Validate(bool& Cancel)
{
    line(100);
    tierMarkupToPrice(txtVAMarkUpIn, txtVAMarkUpInPrice, QStringLiteral("Invalid VA Markup."), txtVAMarkUpIn, Cancel);
}

void frmBuildProductDept::txtVAMarkUpOut_Validate(bool& Cancel)
{
    line(100);
    tierMarkupToPrice(txtVAMarkUpOut, txtVAMarkUpOutPrice, QStringLiteral("Invalid VA Markup."), txtVAMarkUpOut, Cancel);
}

void frmBuildProductDept::txtHMOMarkUpIn_Validate(bool& Cancel)
{
    line(100);
    tierMarkupToPrice(txtHMOMarkUpIn, txtHMOMarkUpInPrice, QStringLiteral("Invalid HMO Markup."), txtHMOMarkUpOut, Cancel);
}

void frmBuildProductDept::txtHMOMarkUpOut_Validate(bool& Cancel)
{
    line(100);
    tierMarkupToPrice(txtHMOMarkUpOut, txtHMOMarkUpOutPrice, QStringLiteral("Invalid HMO Markup."), txtHMOMarkUpOut, Cancel);
}

// ---------------------------------------------------------------- number boxes

bool frmBuildProductDept::numberBox(QLineEdit* box, const QString& message, int decimals, bool negativeToZero)
{
    // A box nobody typed in passes unchecked and unrewritten, so a loaded "16.8" keeps its text
    // and boxChanged still sees it as unchanged. The same figure typed into a selling-price box
    // becomes "16.80000".
    if (!box->isModified()) return true;
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return true;
    if (!modTools::IsNumeric(text)) {
        ui::MsgBox(message);
        return false;
    }
    // A negative number of decimals asks for the check alone, and the text stays exactly as typed.
    if (decimals < 0) return true;   // checked only
    const double v = modTools::NumOrZero(text);
    if (v < 0 && negativeToZero) box->setText(QStringLiteral("0"));
    else box->setText(fixed(v, decimals));
    return true;
}

void frmBuildProductDept::txtAverageCost_Validate(bool& Cancel)
{
    line(100);
    // Must be noted before numberBox runs: it rewrites the text, which clears the modified flag,
    // and the pricing below would then never start.
    const bool typed = txtAverageCost->isModified() && !txtAverageCost->text().trimmed().isEmpty();
    Cancel = !numberBox(txtAverageCost, QStringLiteral("Invalid Average Cost..."), 2);
    // A new entry priced from its average cost is priced as soon as the cost is typed, from the
    // mark-ups it shows, as a typed mark-up prices it.
    if (Cancel || !typed || !mstrItemID.trimmed().isEmpty() || isListCost || LocationUsesListCost(m_detailLocationID)) return;
    // Read back after the rounding, so the prices rest on the cost shown: a typed 12.345 has
    // become 12.34.
    const double cost = numberIn(txtAverageCost);
    // A cost of 0 leaves the prices alone. A negative entry ends here too, because numberBox has
    // turned it into 0.
    if (cost == 0) return;
    line(102);
    for (const bool inPatient : {true, false}) {
        // A negative mark-up counts as 0 for the price, but its box is not rewritten here.
        const double markup = std::max(0.0, modTools::NumOrZero((inPatient ? txtMarkupIn : txtMarkupOut)->text()));
        const double price = ComputeSellingPrice(cost, packingValue(), markup, inPatient ? gdblInPatientRounding : gdblOutPatientRounding,
                                                 inPatient ? gblnAddVATInPatient : gblnAddVATOutPatient, m_detailLocationID);
        (inPatient ? txtSellingPriceIn : txtSellingPriceOut)->setText(priceText(price));
    }
}

void frmBuildProductDept::txtAverageConsumption_Validate(bool& Cancel)
{
    // Stored without decimals once typed, with a half going to the even neighbour: 2.5 becomes 2
    // and 3.5 becomes 4.
    Cancel = !numberBox(txtAverageConsumption, QStringLiteral("Invalid Average Consumption..."), 0);
}

void frmBuildProductDept::txtMinimumStockLevel_Validate(bool& Cancel)
{
    Cancel = !numberBox(txtMinimumStockLevel, QStringLiteral("Invalid Minimum Stock Level..."), 0);
}

void frmBuildProductDept::txtMaximumStockLevel_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);   // a text that is no number is refused by the save
    // Stored as a whole number, a number typed shows so once left, as the minimum level does.
    if (!txtMaximumStockLevel->isModified()) return;
    const QString text = txtMaximumStockLevel->text().trimmed();
    // A blank or unreadable text is left as it stands, and no message appears at this point.
    if (!text.isEmpty() && modTools::IsNumeric(text)) txtMaximumStockLevel->setText(fixed(modTools::NumOrZero(text), 0));
}

void frmBuildProductDept::txtSellingPriceIn_Validate(bool& Cancel)
{
    // Five decimals, as for a price computed for a new entry; a typed negative price becomes 0.
    Cancel = !numberBox(txtSellingPriceIn, QStringLiteral("Invalid In-patient selling price..."), 5);
}

void frmBuildProductDept::txtSellingPriceOut_Validate(bool& Cancel)
{
    Cancel = !numberBox(txtSellingPriceOut, QStringLiteral("Invalid out-patient selling price..."), 5);
}

void frmBuildProductDept::txtFloor_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);   // a floor that is no number is said, and refused by the save
    // The answer of numberBox is dropped, so after the message the focus still moves on and the
    // text stays as typed.
    numberBox(txtFloor, QStringLiteral("Invalid Floor value..."), -1);
}

void frmBuildProductDept::txtCeiling_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    numberBox(txtCeiling, QStringLiteral("Invalid Ceiling value..."), -1);
}

void frmBuildProductDept::txtLC_Validate(bool& Cancel)
{
    line(100);
    // Noted before numberBox rewrites the box and clears its modified flag; otherwise a new list
    // cost would look untouched below.
    const bool edited = txtLC->isModified() && !txtLC->text().trimmed().isEmpty();
    if (!numberBox(txtLC, QStringLiteral("Invalid list cost value..."), 4)) {
        Cancel = true;
        return;
    }
    // A list cost that was only passed through costs no trip to the database.
    if (!edited) return;
    line(102);
    // The company price the database holds for the saved row.
    if (const auto row = sp_Inv_SearchItem_In_Invent(Connection(), txtCode->text(), m_detailLocationID))
        txtCoPrice->setText(deptPlain(row->money(QStringLiteral("Comp. Price"))));
}

void frmBuildProductDept::txtAverageCost_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtAverageCost->text(), KeyAscii, false);
}

// ---------------------------------------------------------------- check boxes

void frmBuildProductDept::chkFloor_Click()
{
    const bool on = chkFloor->isChecked();
    fraFloor->setEnabled(on);
    txtFloor->setEnabled(on);
    // The ceiling goes off with the floor, and its own rule then disables its boxes. Ticking the
    // floor again does not bring the ceiling back.
    if (!on) chkCeiling->setChecked(false);
}

void frmBuildProductDept::chkCeiling_Click()
{
    // Only access changes: the ceiling's figure stays in its box when the tick is removed and is
    // there again when it is set.
    const bool on = chkCeiling->isChecked();
    fraCeiling->setEnabled(on);
    txtCeiling->setEnabled(on);
}

void frmBuildProductDept::chkADSStock_Click()
{
    // The ADS quantity keeps its text; only the frame is opened or closed.
    fraADS->setEnabled(chkADSStock->isChecked());
}

void frmBuildProductDept::chkVAT_Click()
{
    // The two mark-ups are priced again as if left; VAT itself follows switches 119 and 120.
    bool ignored = false;
    // No box is being left here, so the Cancel answer has nothing to hold and is dropped; the
    // notice for a mark-up that is no number still appears.
    markupToPrice(true, ignored);
    markupToPrice(false, ignored);
}
