// The receiving entry line half: the item-code entry (an item, or a line of the report's order)
// and UPDATE LIST.
#include "receiving/linehalf/ProgramLineHalfPrivate.h"

#include "AppError.h"
#include "Decimal.h"
#include "receiving/posting/PostDocument.h"
#include "records/clsEmployee.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsPurchaseOrder.h"
#include "records/CodeTables.h"
#include "records/clsSupplier.h"
#include "records/HandOverLists.h"
#include "server/procs/purchasing/POPickerProcs.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "startup/Computations.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QColor>

using namespace modInventory;
using modErrorHandling::ShowInfo;

namespace receiving::linehalf {

// Decides how the code in the box is looked up: a blank code just clears the name, an unchanged
// grid line is left alone, and otherwise the order, the requisition picker or the item list
// supplies the line. The quantities, transcode and kit checks then run on whatever the boxes hold,
// so a path must have filled them first.
void ProgramLineHalf::txtProdCode_Validate(W& w, bool& Cancel)
{
    const QString code = w.txtProdCode->text().trimmed();
    // The type is compared by the combo's tag, not by its shown text. It lets a blank code through
    // below, because the requisition picker supplies the items itself.
    const bool requisitionType = w.cboTransType->Tag().trimmed() == QLatin1String("6");
    bool fromOrder = false;
    const int row = w.grdDetails->Row();
    // A line of the grid shown in the boxes keeps its figures while its code is the same.
    const bool shownLine = !w.state.blnNewItem && row >= 1 && !code.isEmpty() && w.grdDetails->TextMatrix(row, W::ColCode).trimmed() == code;
    // A blank code counts as nothing entered only when neither the search button nor a requisition
    // type stands behind it; both of those go on without a typed code.
    if (code.isEmpty() && !searchClicked && !requisitionType) {
        w.txtProdName->clear();
    } else if (shownLine && !searchClicked) {
    } else {
        // A manual report has no order behind it, so both order flags are dropped before the test
        // below. Left set, they would send its codes to the order lookup. A correction keeps its
        // own flag and still takes the order path.
        if (w.state.blnManual) {
            w.state.blnPO = false;
            w.state.blnAdd = false;
        }
        if (w.state.blnPO || w.state.blnAdd || w.state.blnCorrection) {
            // False means the correction was refused and Cancel is already set, so the quantities
            // and the later checks are skipped. An order line that was not found returns true
            // instead and runs on to them.
            if (!orderLinePath(w, code, Cancel, fromOrder)) return;   // "Item was already corrected.": nothing more
        } else if (site("Q7TX") && requisitionType) {
            requisitionPick(w);
        } else {
            itemPath(w, code, Cancel);
        }
    }
    // Reads the product code and sequence number from the boxes, so it has to follow the paths
    // above, which may replace both of them.
    getPOQuantities(w);
    // The quantity was proposed before the line's figures stood: its back order follows them.
    if (fromOrder) w.refreshBackOrder();
    w.CheckTranscode(w.txtProdCode->text(), w.locationID());
    w.CheckKitConvert(w.txtProdCode->text());
    // The search button's mark serves one validation. If it stayed set, the next typed code would
    // be searched as blank in itemPath, and a shown line would be looked up again.
    searchClicked = false;
}

// Moves the entry boxes into the current grid row. The checks come first, and a refusal shows its
// message, moves the focus and returns before any cell is written. The price comparison follows,
// because its outcome (status and flag) is stored in the row and picks its colour. Last come the
// totals and the preparation of the next entry.
void ProgramLineHalf::cmdOK_Click(W& w)
{
    auto& g = *w.grdDetails;
    // The kept figure is read instead of the box's text, since a box may display fewer decimals
    // than the figure behind it.
    const double qty = num(W::figureText(w.txtWithdraw));
    // Applies to new entries alone; updating a listed line does not trip over itself. The item and
    // the order sequence number must both be found, so the same item from a different order line
    // is accepted.
    if (w.state.blnNewItem && sameItemElsewhere(w) && LookForString(w, W::ColPOSequence, plain(num(w.lblSequenceNumber->text())))) {
        ShowInfo(QStringLiteral("Item already exists."));
        focus(w.txtProdCode);
        return;
    }
    // Zero and negative quantities both stop here. The cost ceiling further down divides by this
    // quantity and relies on it being above zero.
    if (!(qty > 0)) {
        ShowInfo(QStringLiteral("Quantity is required."));
        focus(w.txtWithdraw);
        return;
    }
    if (w.txtProdCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid product code..."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        focus(w.txtProdCode);
        return;
    }
    // The text is tested for being a number before its sign is looked at. A cost of exactly 0
    // passes both tests, since the second refuses only figures below zero.
    if (!modTools::IsNumeric(W::figureText(w.txtUnitCost))) {
        ShowInfo(QStringLiteral("Invalid List Cost. Only numeric values allowed."));
        focus(w.txtUnitCost);
        return;
    }
    if (num(W::figureText(w.txtUnitCost)) < 0) {
        ShowInfo(QStringLiteral("Invalid List Cost."));
        focus(w.txtUnitCost);
        return;
    }
    if (!modTools::IsNumeric(w.txtNewPacking->text()) || !(num(w.txtNewPacking->text()) > 0)) {
        ShowInfo(QStringLiteral("Invalid Packing. Only numeric values allowed."));
        focus(w.txtNewPacking);
        return;
    }
    if (num(w.txtNewPacking->text()) > 32767) {
        ShowInfo(QStringLiteral("Packing must be a number from 1 to 32767."));
        focus(w.txtNewPacking);
        return;
    }
    // The posting moves the units of the packs received and costs the line: both stay within what
    // the columns keep, so a saved report always posts.
    const double units = rrcosting::stockQuantity(1, std::nearbyint(num(w.txtNewPacking->text())), false, receiving::programRules());
    // The ceiling on packs is the column's limit divided by the units one pack moves. If a pack
    // moves 10 units, the box takes at most a tenth of what the stock column can hold.
    const ui::NumberRange quantityRange = ui::NumberRange::quantity(true).upTo(decimal::kQuantityMax / units);
    if (qty > quantityRange.maximum.toDouble()) {
        ShowInfo(ui::numberRefusal(QStringLiteral("Quantity"), quantityRange));
        focus(w.txtWithdraw);
        return;
    }
    // The same idea for money: unit cost times quantity must fit the stored maximum. With a
    // quantity of 4, the highest cost accepted is a quarter of that maximum.
    const ui::NumberRange costRange = ui::NumberRange::money().upTo(Currency::storedMax().toDouble() / qty);
    if (num(W::figureText(w.txtUnitCost)) > costRange.maximum.toDouble()) {
        ShowInfo(ui::numberRefusal(QStringLiteral("List Cost"), costRange));
        focus(w.txtUnitCost);
        return;
    }
    if (w.state.blnCorrection) {
        // For a correction, orderLinePath puts the delivery's quantity without its free goods into
        // this box, and going above it is refused outright. Going above the quantity counted from
        // stock, tested next, is only questioned and may be confirmed.
        if (qty > num(W::figureText(w.txtDeal1))) {
            ShowInfo(QStringLiteral("Item Quantity should not be greater than Quantity Order"));
            focus(w.txtWithdraw);
            return;
        }
        if (qty > num(w.lblStockQty->text())
            && ui::MsgBox(QStringLiteral("Correction exceeds actual purchased quantity.  Do you wish to proceed?"), ui::Buttons::YesNo,
                          ui::Icon::Information, QStringLiteral("HEY!")) == ui::Answer::No) {
            focus(w.txtWithdraw);
            return;
        }
    }
    // The site's lot rules run in two parts around the price ceiling, and the flag says which part
    // is wanted. The order decides which message the user meets first, so keep the two calls on
    // their sides of that check.
    if (!siteLotRulesPass(w, /*beforeCeiling=*/true)) return;
    // An MWP of 0 means no ceiling is known, and the cost is then not compared. A cost equal to
    // the MWP passes.
    if (gclsSwitches.Switch123() && num(W::figureText(w.txtMWP)) > 0 && num(W::figureText(w.txtMWP)) < num(W::figureText(w.txtUnitCost))) {
        ShowInfo(QStringLiteral("Cost is Greater than MWP Price"));
        focus(w.txtUnitCost);
        return;
    }
    if (!siteLotRulesPass(w, /*beforeCeiling=*/false)) return;
    const double ordered = num(w.lblQtyOrdered->text());
    // The first deal quantity is taken off before comparing. With 10 ordered and 2 in that box, 12
    // passes without a question and 13 asks. Manual reports and lines with no ordered quantity are
    // not asked about.
    if (!w.chkManual->isChecked() && ordered > 0 && ordered < qty - num(W::figureText(w.txtDeal1))
        && ui::MsgBox(QStringLiteral("Quantity received is greater than quantity ordered.  Do you wish to proceed?"), ui::Buttons::YesNo,
                      ui::Icon::Information, QStringLiteral("MESSAGE")) == ui::Answer::No) {
        focus(w.txtWithdraw);
        return;
    }
    // Site TRUK: a delivery after an earlier one brings no more than the order still owes.
    if (site("TRUK") && qty > num(W::figureText(w.txtDeal1)) && num(w.lblStockQty->text()) > 0 && num(w.lblQtyPending->text()) > 0) {
        ui::MsgBox(QStringLiteral("Quantity exceeds Back Order!"), ui::Buttons::OK, ui::Icon::Exclamation);
        // The zero makes another UPDATE LIST stop at the quantity check until a new quantity is
        // typed.
        w.txtWithdraw->setText(QStringLiteral("0"));
        focus(w.txtWithdraw);
        return;
    }

    // Selling prices: does this delivery raise or lower them, and everywhere?
    QString status;
    // "N" is the answer for every path that asks no question. Status likewise stays blank when no
    // price change is found, and the row then gets no price colour.
    QString flag = QStringLiteral("N");
    double newOut = 0;
    const bool ask95 = GetSwitch(QStringLiteral("95"));
    if (IsMDRPItem(w.txtProdCode->text().trimmed())) {
        // Prices of an item under the drug reference price list are not the delivery's to change.
    } else if (GetSwitch(QStringLiteral("89"))) {
        // With switch 89 the list costs alone are compared and no selling price is worked out. A
        // current cost of 100 and an entered 110 give "I", 90 gives "D", and equal costs leave the
        // status blank.
        const double current = num(W::figureText(w.txtListCost));
        const double entered = num(W::figureText(w.txtUnitCost));
        if (current != entered) {
            status = current < entered ? QStringLiteral("I") : QStringLiteral("D");
            ShowInfo(current < entered ? QStringLiteral("Reminder! Selling Price for this item have increased.")
                                       : QStringLiteral("Reminder! Selling Price for this item have decreased."));
            if (ask95)
                flag = yn(ui::MsgBox(QStringLiteral("Are you sure to update all locations?"), ui::Buttons::YesNo, ui::Icon::Question)
                          == ui::Answer::Yes);
        }
    } else {
        // The prices named are the ones the posting gives this location when the line is marked for
        // the update: the posting's cost basis (by the profile, the list cost entered or the average
        // cost this delivery leads to), packing and rounding, so the reminder never promises another
        // figure.
        const RRPostingRules rules = receiving::programRules();
        // Rounded to a whole number in the same way as for the quantity ceiling above, so both
        // work with one packing.
        const QVariant packing = int(std::nearbyint(num(w.txtNewPacking->text())));
        // The average cost counts every line of the item in the report, this one as now entered.
        double received = rrcosting::stockQuantity(qty, packing, false, rules);
        Currency value = Currency::fromDouble(num(W::figureText(w.txtTotalCost)));
        const QString code = w.txtProdCode->text().trimmed();
        for (int r = 1; r < g.Rows(); ++r) {
            // The current row is skipped because its new figures are already counted from the
            // boxes. Otherwise a line changed from 5 to 6 would count as 11.
            if (r == g.Row() || g.TextMatrix(r, W::ColCode).trimmed() != code) continue;
            received += rrcosting::stockQuantity(num(w.cellValue(r, W::ColQty)), num(w.cellValue(r, W::ColPacking)), false, rules);
            value += Currency::fromDouble(num(w.cellValue(r, W::ColTotalCost)));
        }
        // The moving average needs the stock and average cost before the delivery, together with
        // the total units and total value received. The value is therefore summed from line
        // totals, not from unit costs.
        const Currency basis = isListCost ? Currency::fromDouble(num(W::figureText(w.txtUnitCost)))
                                          : rrcosting::movingAverage(num(w.txtOnhand->text()), Currency::fromDouble(num(W::figureText(w.txtAverageCost))),
                                                                     received, value);
        // When no price can be worked out, the old price is returned, so that side counts neither
        // as a rise nor as a fall.
        const auto posted = [&](double markup, double old) {
            const std::optional<Currency> p = rrcosting::sellingPrice(basis, markup, packing, rules);
            return p ? p->toDouble() : old;
        };
        newOut = posted(w.state.dblMarkupOut, w.state.dblSellingPriceOut);
        const double newIn = posted(w.state.dblMarkupIn, w.state.dblSellingPriceIn);
        // A rise in either price wins over a fall in the other. Outpatient from 100 to 90 with
        // inpatient from 100 to 105 is reported as an increase; a decrease needs one price lower
        // and none higher.
        const bool up = newOut > w.state.dblSellingPriceOut || newIn > w.state.dblSellingPriceIn;
        const bool down = !up && (newOut < w.state.dblSellingPriceOut || newIn < w.state.dblSellingPriceIn);
        auto message = [&](const char* what) {
            return QStringLiteral("Reminder! Selling Price for this item have %1. OUTPATIENT: from %2 to %3; INPATIENT: from %4 to %5.")
                .arg(QLatin1String(what), priceText(w.state.dblSellingPriceOut), priceText(newOut), priceText(w.state.dblSellingPriceIn),
                     priceText(newIn));
        };
        // Without switch 95, or at site GOVRT, no question is put and the flag keeps its "N".
        auto askAll = [&] {
            if (!site("GOVRT") && ask95)
                flag = yn(ui::MsgBox(QStringLiteral("Are you sure to update selling prices in all locations?"), ui::Buttons::YesNo,
                                     ui::Icon::Exclamation)
                          == ui::Answer::Yes);
        };
        if (up) {
            ui::MsgBox(message("increased"), ui::Buttons::OK, ui::Icon::Critical);
            askAll();
            status = QStringLiteral("I");
        } else if (down) {
            // At GOVRT a decrease is recorded in the status without a message, while an increase
            // is still shown there.
            if (!site("GOVRT")) {
                ui::MsgBox(message("decreased"), ui::Buttons::OK, ui::Icon::Critical);
                askAll();
            }
            status = QStringLiteral("D");
        }
    }
    // The site rules come after the questions so that they override the answer: GOVRT never
    // updates all locations, and QEF does so on every increase, even when the user said no.
    if (site("GOVRT")) flag = QStringLiteral("N");
    if (site("QEF") && status == QLatin1String("I")) flag = QStringLiteral("Y");
    w.lblUpdateAllLocations->setText(flag);

    // The entry line into the current row.
    const int row = g.Row();
    // Row 0 is the heading and must not be overwritten. Nothing is stored when no line is current.
    if (row < 1) return;
    auto set = [&](int col, const QString& text) { g.setTextMatrix(row, col, text); };
    set(W::ColCode, w.txtProdCode->text());
    set(W::ColName, w.txtProdName->text());
    // Writes both the displayed text and the full figure behind it, so later sums over the grid do
    // not work with rounded values.
    w.setFigureCell(row, W::ColListCost, w.txtUnitCost);
    set(W::ColPacking, w.txtNewPacking->text());
    w.setFigureCell(row, W::ColQty, w.txtWithdraw);
    w.setFigureCell(row, W::ColTotalCost, w.txtTotalCost);
    w.setFigureCell(row, W::ColNetCost, w.txtNetCost);
    set(W::ColQtyOrdered, plain(ordered));
    set(W::ColBackOrder, w.state.blnCorrection ? QStringLiteral("0") : zeroWhenBlank(w.txtBackOrder->text()));
    set(W::ColExpiry, w.expiryText());
    set(W::ColLot, w.txtLotNumber->text());
    // Blank discount and deal boxes are stored as 0, in the shown text and in the kept figure
    // alike.
    w.setFigureCell(row, W::ColDiscount, zeroWhenBlank(w.txtDiscount->text()), zeroWhenBlank(W::figureText(w.txtDiscount)));
    w.setFigureCell(row, W::ColDeal1, zeroWhenBlank(w.txtDeal1->text()), zeroWhenBlank(W::figureText(w.txtDeal1)));
    w.setFigureCell(row, W::ColDeal2, zeroWhenBlank(w.txtDeal2->text()), zeroWhenBlank(W::figureText(w.txtDeal2)));
    w.setFigureCell(row, W::ColVAT, w.txtVAT);
    set(W::ColMarkupIn, plain(w.state.dblMarkupIn));
    set(W::ColMarkupOut, plain(w.state.dblMarkupOut));
    set(W::ColOldListCost, plain(w.state.dblOldListCost));
    set(W::ColSellingPriceOut, plain(newOut));
    set(W::ColFree, w.chkFree->isChecked() ? QStringLiteral("*") : QString());
    set(W::ColDonation, w.chkDonation->isChecked() ? QStringLiteral("*") : QString());
    set(W::ColRegular, w.chkRegular->isChecked() ? QStringLiteral("*") : QString());
    set(W::ColPORecord, w.txtPO->text());
    set(W::ColADS, yn(w.chkAdS->isChecked()));
    // A line is a transfer exactly when it has a target.
    const bool transfer = w.chkTransfer->isChecked() && !w.state.strTargetLocationID.trimmed().isEmpty();
    set(W::ColTransfer, yn(transfer));
    set(W::ColVatInclusive, yn(w.chkVatInclusive->isChecked()));
    set(W::ColKit, yn(w.chkKit->isChecked()));
    w.setFigureCell(row, W::ColAverageCost, w.txtAverageCost);
    set(W::ColPOSequence, plain(num(w.lblSequenceNumber->text())));
    w.setFigureCell(row, W::ColAddDiscount, zeroWhenBlank(w.txtAddDiscount->text()), zeroWhenBlank(W::figureText(w.txtAddDiscount)));
    set(W::ColPONumber, w.txtPONumberMulti->text());
    set(W::ColUpdateAllLoc, flag);
    set(W::ColTargetLocation, w.state.strTargetLocationID);
    set(W::ColPriceStatus, status);
    set(W::ColRIVNumber, w.state.strLineRIVNumber.isEmpty() ? w.txtRIV->text().trimmed() : w.state.strLineRIVNumber);
    w.setFigureCell(row, W::ColGross, w.txtGross);
    w.setFigureCell(row, W::ColTotalGross, w.txtTotalGross);

    QColor colour;
    // A price change takes precedence over donation, and donation over free goods, so a donated
    // line whose price rose shows the increase colour. With none of these the colour stays an
    // unset QColor.
    if (status == QLatin1String("I")) colour = QColor(0xC0, 0xFF, 0xC0);
    else if (status == QLatin1String("D")) colour = QColor(0xFF, 0xFF, 0xC0);
    else if (w.chkDonation->isChecked()) colour = QColor(0xFF, 0xE0, 0xC0);
    else if (w.chkFree->isChecked()) colour = QColor(0xC0, 0xC0, 0xFF);
    g.setRowBackColor(row, colour);

    // When an order is being received, the next line becomes current so the user can work down the
    // list. The last row stays where it is, as there is none below it.
    const bool last = row == g.Rows() - 1;
    if (!last && w.state.blnPO) g.setRow(row + 1);
    w.cmdOK->setEnabled(false);
    w.DisplayTotal();
    w.DisplayLineNumber();
    w.cmdAdd_Click();
    // Focus is given only to a button that can take it; cmdAdd_Click may have changed its state
    // just before.
    if (w.cmdAdd->isEnabled() && w.cmdAdd->isVisible()) w.cmdAdd->setFocus();
}

// The item path: a typed or scanned code looked up among the location's items.
void ProgramLineHalf::itemPath(W& w, const QString& code, bool& Cancel)
{
    // Fills the boxes from the item's own record, with no order involved. If no item is found,
    // Cancel is set and the boxes are left as they were.
    QString typed = code;
    const QString resolved = ResolveBarcode(typed);
    clsItem item;
    item.setActiveConnection(Connection());
    // After a click on the search button the box's code is ignored and a blank one is passed, so
    // the old code does not narrow the search.
    if (!item.SearchItem(searchClicked ? QString() : resolved, w.cboLocation->currentText(), w.locationID(), false, QString())) {
        Cancel = true;
        return;
    }
    const auto master = item.ItemMaster();
    // The item's own code replaces what was typed, which may have been a barcode. The grid
    // comparisons and the order lookups work with this code.
    w.txtProdCode->setText(item.ItemID);
    fillItem(w, item, *master);
    w.state.dblOldListCost = master->ListCost;
    w.txtListCost->setText(plain(master->ListCost));
    if (gclsSwitches.Switch123()) w.showFigure(w.txtMWP, master->MWP);
    // A cost above zero that already stands in the box is kept; a blank, non-numeric or zero one
    // gets the item's list cost. An entered 12.50 therefore survives a second validation.
    if (!(modTools::IsNumeric(W::figureText(w.txtUnitCost)) && num(W::figureText(w.txtUnitCost)) > 0)) w.txtUnitCost->setText(plain(master->ListCost));
    w.txtNewPacking->setText(plain(master->Packing));
    showADS(w, item);
}

// What both paths show of the item: its name, packing, stock, cost, mark-ups and prices.
void ProgramLineHalf::fillItem(W& w, const clsItem& item, const clsItemMaster& master)
{
    // The mark-ups and selling prices stored here are the "before" side of the comparison in
    // cmdOK_Click. A path that fills the boxes without this call would compare with the previous
    // item's prices.
    w.txtProdName->setText(master.ItemName.trimmed() + QStringLiteral(" ") + master.ItemDesc);
    w.txtPacking->setText(plain(master.Packing));
    w.txtOnhand->setText(plain(item.OnHand));
    w.showFigure(w.txtAverageCost, master.AverageCost);
    w.state.dblMarkupIn = item.MarkupIn;
    w.state.dblMarkupOut = item.MarkupOut;
    w.state.dblSellingPriceIn = item.SellingPriceIn();
    w.state.dblSellingPriceOut = item.SellingPriceOut();
}

void ProgramLineHalf::showADS(W& w, const clsItem& item)
{
    // The box and its label are shown together, and the box starts ticked for an item with this
    // stock. The tick is stored with the line by UPDATE LIST.
    w.chkAdS->setVisible(item.IsADSStock);
    w.lblADSStock->setVisible(item.IsADSStock);
    if (item.IsADSStock) {
        w.chkAdS->setChecked(true);
        w.lblADSStock->setText(plain(item.ADSStock));
    }
}

// The purchase-order line path: the line of the code on the order being received (one of
// several, one site's own lookup) or on the delivery a correction takes back. False when a
// correction of that delivery stands already: the check ends there.
bool ProgramLineHalf::orderLinePath(W& w, const QString& code, bool& Cancel, bool& filled)
{
    db::Connection& c = Connection();
    const QString location = w.locationID();
    const qint64 sequence = qint64(std::nearbyint(num(w.lblSequenceNumber->text())));
    db::Rows rows;
    bool fallback = false;
    // The tests run from the most specific case down: the site's own lookup, a report of several
    // orders, a single order, and last a correction. A correction is therefore reached only when
    // none of the others applies.
    if (site("WIXO")) {
        rows = sp_Inv_ListPOItemOnly_MultipleEntry(c, w.txtPONumber->text(), location, code, sequence);
    } else if (w.chkMultiple->isChecked()) {
        // The line's own order when it has one (a line pulled earlier), else the order chosen
        // in the list of the report's orders.
        QString po = w.txtPONumberMulti->text().trimmed();
        // Row 0 holds the headings, so a row of at least 1 is required. The order number is in
        // column 0, where cmdSearchPO_Click writes it.
        if (po.isEmpty() && w.grdPO->Row() >= 1 && w.grdPO->Row() < w.grdPO->Rows()) po = w.grdPO->TextMatrix(w.grdPO->Row(), 0);
        rows = sp_Inv_ListPOItemOnly(c, po, location, code, sequence);
    } else if (w.state.blnPO || w.state.blnAdd) {
        // An order chosen in the picker without its number typed is found by its record.
        rows = sp_Inv_ListPOItemOnly(c, w.txtPONumber->text(), location, code, sequence, qint64(num(w.txtPO->text())));
    } else {
        const QString rr = w.txtRRNumber->text();
        // One correction a delivery; the correction being edited is not another one.
        if (correctionEntryExists(c, rr, w.recordNumber())) {
            ui::MsgBox(QStringLiteral("Item was already corrected."), ui::Buttons::OK, ui::Icon::None);
            // The focus stays in the code box (and the item button stops there).
            focus(w.txtProdCode);
            Cancel = true;
            return false;
        }
        const QString po = w.txtPONumber->text();
        if (po.isEmpty()) {
            // Without an order number the delivery is found by its receiving number alone.
            rows = sp_Inv_ListPOItemOnlyCorrection(c, rr, location, code);
        } else {
            // Switch 218: the invoice pins the delivery too.
            rows = sp_Inv_ListPOItemOnlyCorrection_WithPO(c, po, location, code, rr,
                                                          gclsSwitches.enableListPOItemUsingTransnum() ? w.txtDocNum->text() : QString());
            // GOVRT gets a second try by invoice number when the first lookup finds nothing. The
            // mark set here makes the end of this method show the order number that try returned.
            if (rows.isEmpty() && site("GOVRT")) {
                rows = sp_Inv_ListPOItemOnlyCorrection_WithPO_GOVRT(c, w.txtDocNum->text(), po, location, code);
                fallback = true;
            }
        }
    }
    // Returns true with filled still false: the boxes keep their contents, Cancel is untouched,
    // and the caller goes on without refreshing the back order.
    if (rows.isEmpty()) {
        ShowInfo(QStringLiteral("Purchase recording is not yet complete. RR might have Back order. Please finish transaction first."));
        return true;
    }
    const db::Row& r = rows.first();
    clsItem item;
    item.setActiveConnection(c);
    if (!item.SearchItem(r.text(QStringLiteral("ItemID")), w.cboLocation->currentText(), location, false, QString())) {
        Cancel = true;
        return true;
    }
    const auto master = item.ItemMaster();
    const double quantity = r.number(QStringLiteral("Quantity"));
    const double free = r.number(QStringLiteral("Free"));
    w.txtProdCode->setText(r.text(QStringLiteral("ItemID")));
    fillItem(w, item, *master);
    // Must follow fillItem, which has just shown the item's packing; the packing of the order line
    // replaces it.
    w.txtPacking->setText(plain(r.number(QStringLiteral("Packing"))));
    // The old list cost kept for the row is the order line's, while the list cost box shows the
    // item's current one, which switch 89 compares with the entered cost.
    w.state.dblOldListCost = r.number(QStringLiteral("ListCost"));
    w.showFigure(w.txtListCost, master->ListCost);
    // The proposed quantity includes free goods: a line of 10 with 2 free proposes 12, and the
    // deal boxes below take the 10 and the 2 separately.
    w.txtWithdraw->setText(plain(quantity + free));
    w.lblQtyOrdered->setText(plain(r.number(QStringLiteral("QuantityOrdered"))));
    // A null column leaves the box as it stands instead of showing a 0 the order never gave.
    auto setWhenGiven = [&](QLineEdit* box, const QString& column) {
        if (!r.isNull(column)) box->setText(plain(r.number(column)));
    };
    setWhenGiven(w.txtDiscount, QStringLiteral("Discount"));
    setWhenGiven(w.txtVAT, QStringLiteral("VAT"));
    setWhenGiven(w.txtAddDiscount, QStringLiteral("addDiscount"));
    w.txtPONumberMulti->setText(r.text(QStringLiteral("PONumber")));
    w.chkVatInclusive->setChecked(r.number(QStringLiteral("VAT")) != 0);
    setWhenGiven(w.txtDeal1, QStringLiteral("Quantity"));
    setWhenGiven(w.txtDeal2, QStringLiteral("Free"));
    if (!r.isNull(QStringLiteral("Total"))) w.showFigure(w.txtTotalCost, r.money(QStringLiteral("Total")));
    if (site("KORVU")) w.txtTotalCost->setEnabled(true);
    if (gclsSwitches.Switch123()) w.showFigure(w.txtMWP, master->MWP);
    if (!r.isNull(QStringLiteral("ListCost"))) w.txtUnitCost->setText(plain(r.money(QStringLiteral("ListCost")).toDouble()));
    // A packing already entered is kept here, whereas itemPath replaces it.
    if (w.txtNewPacking->text().trimmed().isEmpty() && !r.isNull(QStringLiteral("Packing")))
        w.txtNewPacking->setText(plain(r.number(QStringLiteral("Packing"))));
    w.tickBox(w.chkRegular, true);
    showADS(w, item);
    // The line received is the order line found: its receipt is posted against that line.
    if (r.int64(QStringLiteral("SequenceNumber")) > 0) w.lblSequenceNumber->setText(plain(double(r.int64(QStringLiteral("SequenceNumber")))));
    // A record number of 0 is no order, and the one already shown then stays.
    if (r.int64(QStringLiteral("PORecordNumber")) > 0) w.txtPO->setText(plain(double(r.int64(QStringLiteral("PORecordNumber")))));
    if (fallback) w.txtPONumber->setText(r.text(QStringLiteral("retrievedPONumber")));
    // Tells the caller that a quantity was proposed, so the back order is worked out again once
    // the ordered and received quantities are known.
    filled = true;
    return true;
}

} // namespace receiving::linehalf
