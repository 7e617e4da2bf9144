// The receiving entry window: showing a line of the grid in the entry boxes, the grids' events,
// and the checks of the entry and header boxes.
#include "receiving/frmPurchaseRecording.h"

#include "receiving/RRLineHalf.h"
#include "Decimal.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/KeyPress.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>

using namespace modInventory;
using modErrorHandling::ShowInfo;

namespace {


// A number rounded to a 16-bit whole number, halves to even; nothing outside that range.
std::optional<int> rounded16(double value)
{
    // Rounding comes before the range test, so 32767.5 becomes 32768 and is refused. The test in
    // turn comes before the cast, because converting a double that does not fit an int is
    // undefined. 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    if (r < -32768 || r > 32767) return std::nullopt;
    return int(r);
}

QString plainNumber(double value)
{
    return modTools::VariantText(value);
}

// "#####0", "#########0": the whole number, halves to even.
QString wholeText(double value)
{
    // Format 'f' with no decimals keeps large values out of exponent notation; 2.5 reads "2", 3.5
    // reads "4".
    return QString::number(std::nearbyint(value), 'f', 0);
}

} // namespace

// ---------------------------------------------------------------- showing a line

QString frmPurchaseRecording::expiryText() const
{
    // Only the emptiness test works on the stripped copy. A half-typed date comes back with its
    // slashes and blanks, so the callers' date parsing fails on it and it is not taken for an
    // empty box.
    QString text = txtExpiration->text();
    text.remove(QLatin1Char('/'));
    return text.trimmed().isEmpty() ? QString() : txtExpiration->text();
}

void frmPurchaseRecording::setExpiryText(const QString& text)
{
    txtExpiration->setText(text);
}

// Copies the current row cell by cell into the boxes, then lets the item record and the costing
// work on what the boxes hold. The order matters: quantity, cost, deals, discounts and VAT have to
// stand in the boxes before the compute calls at the end. A row below 1 leaves the boxes as they
// were.
void frmPurchaseRecording::LoadToText()
{
    line(1000);
    const int row = grdDetails->Row();
    if (row < 1) return;
    auto cell = [&](int col) { return cellValue(row, col); };
    // While this is set, txtWithdraw_Change does not work the back order out anew, so the cell's
    // own figure survives. The Reset object clears it on every way out, an exception included;
    // left set, typed quantities would no longer refresh the back order.
    m_loadingRow = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_loadingRow};
    txtProdCode->setText(cell(ColCode));
    // The figures as the cells show them, with the values behind them.
    auto figure = [&](QLineEdit* box, int col) { showFigure(box, grdDetails->TextMatrix(row, col), cell(col)); };
    figure(txtWithdraw, ColQty);
    txtNewPacking->setText(cell(ColPacking));
    figure(txtUnitCost, ColListCost);
    figure(txtDiscount, ColDiscount);
    figure(txtAddDiscount, ColAddDiscount);
    figure(txtDeal1, ColDeal1);
    figure(txtDeal2, ColDeal2);
    txtLotNumber->setText(cell(ColLot));
    lblQtyOrdered->setText(cell(ColQtyOrdered));
    // A cell that does not hold a full MM/dd/yyyy date shows as an empty expiry box rather than as
    // its raw text.
    const QDate expiry = QDate::fromString(cell(ColExpiry), QStringLiteral("MM/dd/yyyy"));
    setExpiryText(expiry.isValid() ? expiry.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    txtBackOrder->setText(cell(ColBackOrder));
    state.dblOldListCost = num(cell(ColOldListCost));
    txtPO->setText(cell(ColPORecord));
    lblSequenceNumber->setText(plainNumber(num(cell(ColPOSequence))));
    // Has to be set before the transfer box is dealt with below, where the caption is built from
    // this line's target and not from that of the row shown before.
    state.strTargetLocationID = cell(ColTargetLocation);
    line(1002);
    if (cell(ColFree) == QLatin1String("*")) tickBox(chkFree, true);
    if (cell(ColDonation) == QLatin1String("*")) tickBox(chkDonation, true);
    // Both boxes are cleared only when the line carries neither mark. With one mark present, only
    // that box is ticked here; what happens to the other is left to the click handling.
    if (cell(ColFree).isEmpty() && cell(ColDonation).isEmpty()) {
        tickBox(chkFree, false);
        tickBox(chkDonation, false);
    }
    if (cell(ColRegular) == QLatin1String("*")) {
        chkFree->setEnabled(false);
        chkDonation->setEnabled(false);
    }
    tickBox(chkRegular, cell(ColRegular) == QLatin1String("*"));
    chkAdS->setChecked(cell(ColADS) == QLatin1String("Y"));
    line(1004);
    CheckTranscode(cell(ColCode), locationID());
    // Moving onto a line whose transfer differs from the box runs the box's click handling: a
    // transfer line confirms its target or asks for one, another clears it.
    const bool transfer = cell(ColTransfer) == QLatin1String("Y");
    // tickBox runs the click handling only on a change of state. When box and line already agree
    // nothing would run, so the two branches below set the location name and the caption
    // themselves; otherwise the caption could still name the previous line's target.
    if (chkTransfer->isChecked() != transfer) {
        tickBox(chkTransfer, transfer);
    } else if (transfer && !state.strTargetLocationID.trimmed().isEmpty()) {
        state.strTargetLocationName = locationName(Connection(), state.strTargetLocationID);
        chkTransfer->setText(state.strTranferCaption + QStringLiteral(": (") + state.strTargetLocationName + QStringLiteral(")"));
    } else {
        state.strTargetLocationName.clear();
        chkTransfer->setText(state.strTranferCaption);
    }
    // The stored VAT is shown; an inclusive line without a rate takes the profile's.
    // The mark as stored ("y" written elsewhere reads as "Y").
    const bool inclusive = cell(ColVatInclusive).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    chkVatInclusive->setChecked(inclusive);
    // Only an empty cell counts as having no rate: a stored "0" is shown as 0 even on an inclusive
    // line. An empty cell gives the profile's VAT when the line is inclusive and "0" when it is
    // not.
    const QString vat = cell(ColVAT).trimmed();
    if (!vat.isEmpty()) figure(txtVAT, ColVAT);
    else txtVAT->setText(inclusive ? plainNumber(VAT) : QStringLiteral("0"));
    txtPONumberMulti->setText(cell(ColPONumber));
    if (IsCanCovertKit) CheckKitConvert(cell(ColCode));
    chkKit->setChecked(cell(ColKit) == QLatin1String("Y"));
    lblUpdateAllLocations->setText(cell(ColUpdateAllLoc) == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"));
    state.strLineRIVNumber = cell(ColRIVNumber);
    line(1006);
    // Runs after the cells are in the boxes because it looks the item up by txtProdCode and may
    // overwrite boxes: a found item puts its record's ItemID into the code box, and one not found
    // empties the code and the unit cost. The compute calls below therefore see the final
    // contents.
    LoadProductInfo();
    half().ComputeNetAmount(*this);
    half().computeGrossAmount(*this);
    half().getPOQuantities(*this);
}

// Looks up the code in txtProdCode at the chosen location and fills the boxes and the markup and
// selling price values in state. A blank code skips the query and ends in the same clearing as an
// item that was not found.
void frmPurchaseRecording::LoadProductInfo()
{
    ui::WaitCursor wait;
    // Only what the boxes show: the item's record at the location without its planning figures.
    const auto found = txtProdCode->text().trimmed().isEmpty() ? std::nullopt : rrLineItem(Connection(), txtProdCode->text(), locationID());
    if (found) {
        const db::Row& r = *found;
        const bool ads = r.flag(QStringLiteral("IsADSStock"));
        txtProdCode->setText(r.text(QStringLiteral("ItemID")));
        txtProdName->setText(r.text(QStringLiteral("ItemName")).trimmed() + QStringLiteral(" ") + r.text(QStringLiteral("ItemDesc")));
        // Five decimals, halves to even. This rounded figure is what txtUnitCost_Validate later
        // compares the entered cost with to decide whether the price changed.
        txtListCost->setText(plainNumber(decimal::roundHalfEven(r.number(QStringLiteral("ListCost")), 5)));
        txtPacking->setText(plainNumber(double(r.int64(QStringLiteral("Packing")))));
        txtOnhand->setText(plainNumber(r.number(QStringLiteral("OnHand"))));
        showFigure(txtAverageCost, r.money(QStringLiteral("AverageCost")));
        state.dblMarkupIn = r.number(QStringLiteral("Markup_In"));
        state.dblMarkupOut = r.number(QStringLiteral("Markup_Out"));
        state.dblSellingPriceIn = r.money(QStringLiteral("SellingPriceIn")).toDouble();
        state.dblSellingPriceOut = r.money(QStringLiteral("SellingPriceOut")).toDouble();
        // The stock box and its label follow the item, so moving from a flagged item to another
        // hides them again. The label's text is renewed only when it is shown.
        chkAdS->setVisible(ads);
        lblADSStock->setVisible(ads);
        if (ads) lblADSStock->setText(plainNumber(r.number(QStringLiteral("ADSStock"))));
        return;
    }
    // Emptying the code also switches off the checks that start by testing it, such as those of
    // quantity, unit cost and packing, and makes entryPending answer false. Quantity, deals and
    // discounts keep their text.
    for (QLineEdit* b : {txtProdCode, txtProdName, txtListCost, txtPacking, txtOnhand, txtAverageCost, txtUnitCost}) b->clear();
    state.dblMarkupIn = state.dblMarkupOut = state.dblSellingPriceIn = state.dblSellingPriceOut = 0;
    chkAdS->setVisible(false);
    lblADSStock->setVisible(false);
}

// ---------------------------------------------------------------- grid events

void frmPurchaseRecording::grdDetails_DblClick()
{
    // No row test is needed before this call, since LoadToText itself returns on the heading row.
    // The focus goes to the code box either way.
    LoadToText();
    txtProdCode->setFocus();
    DisplayLineNumber();
}

void frmPurchaseRecording::grdDetails_EnterCell()
{
    const int row = grdDetails->Row();
    if (row < 1) return;
    // A row without an item code is a line still being entered; one with a code is edited in
    // place. The flag is set before the boxes are filled, so code run by the loading already sees
    // the right mode.
    state.blnNewItem = grdDetails->TextMatrix(row, ColCode).isEmpty();
    LoadToText();
    DisplayLineNumber();
}

void frmPurchaseRecording::grdDetails_GotFocus()
{
    const int row = grdDetails->Row();
    if (row < 1) return;
    state.blnNewItem = grdDetails->TextMatrix(row, ColCode).isEmpty();
    // A regular line can be neither free nor donated. The boxes are cleared and locked before
    // LoadToText, so ticks left from another line do not stand while this one loads.
    if (grdDetails->TextMatrix(row, ColRegular) == QLatin1String("*")) {
        tickBox(chkFree, false);
        tickBox(chkDonation, false);
        chkFree->setEnabled(false);
        chkDonation->setEnabled(false);
    }
    LoadToText();
    DisplayLineNumber();
}

void frmPurchaseRecording::grdDetails_LostFocus()
{
}

void frmPurchaseRecording::grdDetails_KeyPress(int KeyAscii)
{
    const int row = grdDetails->Row();
    if (KeyAscii == 13) {
        // An empty list cost cell marks a row whose entry has not been written yet, so Enter
        // starts ADD. On a filled row Enter does what a double-click does and brings the line up
        // for editing.
        if (row >= 1 && grdDetails->TextMatrix(row, ColListCost).isEmpty()) cmdAdd_Click();
        else grdDetails_DblClick();
    } else if (KeyAscii == '.') {
        cmdDelete_Click();
    }
}

void frmPurchaseRecording::grdPO_KeyPress(int KeyAscii)
{
    const int row = grdPO->Row();
    if (KeyAscii == 13) {
        // The row and column bounds are tested before the cell is read, because the order list can
        // be empty or have fewer columns. In the other case the line loaded is the current one of
        // grdDetails, not the order under the cursor.
        if (row >= 1 && row < grdPO->Rows() && grdPO->Cols() > 2 && grdPO->TextMatrix(row, 2).isEmpty()) cmdAdd_Click();
        else grdDetails_DblClick();
    } else if (KeyAscii == '.') {
        cmdDelete_Click();
    }
}

bool frmPurchaseRecording::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and "." are the grids' own. While the detail grid has the focus the window's keys rest
    // and Esc does not close the window; in the order list Esc closes it as anywhere else.
    if ((watched == grdDetails || watched == grdPO) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) return watched == grdDetails;
        // Zero stands for a key the grids have no use of their own for; it goes on to the base
        // class, so arrows and the like work as usual. Both Enter keys map to 13.
        int code = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
        else if (key->text() == QLatin1String(".")) code = '.';
        if (code == 0) return QDialog::eventFilter(watched, event);
        const bool details = watched == grdDetails;
        run(details ? QStringLiteral("grdDetails_KeyPress") : QStringLiteral("grdPO_KeyPress"), [&] {
            if (details) grdDetails_KeyPress(code);
            else grdPO_KeyPress(code);
        });
        // Reporting the key as handled keeps Enter from travelling on to the dialog, where Qt
        // would press the default button.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- entry boxes

void frmPurchaseRecording::selectAll(QLineEdit* box)
{
    box->setSelection(0, int(box->text().size()));
}

void frmPurchaseRecording::recompute()
{
    // Shared by the checks of quantity, cost, packing and the figure boxes. They call it after
    // rewriting their own box, because the line half computes from the boxes and would otherwise
    // use the text from before the correction.
    half().ComputeNetAmount(*this);
    half().computeGrossAmount(*this);
}

void frmPurchaseRecording::txtWithdraw_GotFocus() { selectAll(txtWithdraw); }
void frmPurchaseRecording::txtUnitCost_GotFocus() { selectAll(txtUnitCost); }
void frmPurchaseRecording::txtDeal1_GotFocus() { selectAll(txtDeal1); }
void frmPurchaseRecording::txtDeal2_GotFocus() { selectAll(txtDeal2); }
void frmPurchaseRecording::txtDiscount_GotFocus() { selectAll(txtDiscount); }
void frmPurchaseRecording::txtAddDiscount_GotFocus() { selectAll(txtAddDiscount); }
void frmPurchaseRecording::txtVAT_GotFocus() { selectAll(txtVAT); }
void frmPurchaseRecording::txtBackOrder_GotFocus() { selectAll(txtBackOrder); }
void frmPurchaseRecording::txtDocNum_GotFocus() { selectAll(txtDocNum); }
void frmPurchaseRecording::txtProdCode_GotFocus() { selectAll(txtProdCode); }
void frmPurchaseRecording::txtNewPacking_GotFocus() { selectAll(txtNewPacking); }
void frmPurchaseRecording::txtReq_GotFocus() { selectAll(txtReq); }
void frmPurchaseRecording::txtRIV_GotFocus() { selectAll(txtRIV); }
void frmPurchaseRecording::txtSupplierCode_GotFocus() { selectAll(txtSupplierCode); }
void frmPurchaseRecording::txtPurchaserCode_GotFocus() { selectAll(txtPurchaserCode); }
void frmPurchaseRecording::txtRemarks_GotFocus() { txtRemarks->setCursorPosition(int(txtRemarks->text().size())); }

void frmPurchaseRecording::txtPONumber_GotFocus()
{
    selectAll(txtPONumber);
    // Kept so that txtPONumber_Validate can tell a changed number from one the user only passed
    // through.
    m_poNumberOnEntry = txtPONumber->text();
}

void frmPurchaseRecording::txtUnitCost_Change() { entryChanged(); }
void frmPurchaseRecording::txtDeal1_Change() { entryChanged(); }
void frmPurchaseRecording::txtDeal2_Change() { entryChanged(); }
void frmPurchaseRecording::txtDiscount_Change() { entryChanged(); }
void frmPurchaseRecording::txtAddDiscount_Change() { entryChanged(); }
void frmPurchaseRecording::txtVAT_Change() { entryChanged(); }
void frmPurchaseRecording::txtProdCode_Change() { entryChanged(); }
void frmPurchaseRecording::txtNewPacking_Change() { entryChanged(); }
void frmPurchaseRecording::txtLotNumber_Change() { entryChanged(); }
void frmPurchaseRecording::txtExpiration_Change() { entryChanged(); }

void frmPurchaseRecording::entryChanged()
{
    // Rows being loaded are not exempt: m_loadingRow holds back only the back order refresh, not
    // this.
    cmdOK->setEnabled(true);
}

bool frmPurchaseRecording::entryPending(bool withQuantity) const
{
    // num gives 0 for text that is no number, so an unreadable quantity counts the same as none.
    return !txtProdCode->text().isEmpty() && (!withQuantity || num(txtWithdraw->text()) != 0);
}

void frmPurchaseRecording::refreshBackOrder()
{
    const QString text = txtWithdraw->text();
    // These cases return before the box is cleared, so an existing back order stays: a quantity
    // that is no number yet, a line with no ordered quantity, and manual receiving. Past this
    // point the box starts empty, and stays so under switch 111.
    if (!modTools::IsNumeric(text) || !(num(lblQtyOrdered->text()) > 0) || chkManual->isChecked()) return;
    txtBackOrder->clear();
    if (GetSwitch(QStringLiteral("111"))) return;
    // Free goods of a deal are no part of what the order owes, nor is what earlier deliveries
    // brought ("Posted"); a correction's "Posted" is the corrected delivery's own quantity.
    const double paid = rrcosting::paidQuantity(num(text), num(txtDeal1->text()), num(txtDeal2->text()));
    // Example: 100 ordered, 40 posted earlier. A paid quantity of 25 leaves 35, 60 leaves the box
    // empty, and 70 leaves -10, the negative figure by which txtWithdraw_Validate recognises too
    // large a delivery.
    const double earlier = state.blnCorrection ? 0 : num(lblStockQty->text());
    const double ordered = num(lblQtyOrdered->text());
    // Taken on decimals: 12455.6789 less 12455.6 owes 0.0789, not a binary difference's tail.
    const double back = decimal::representable(ordered) && decimal::representable(earlier) && decimal::representable(paid)
                            ? decimal::toDouble(decimal::fromDouble(ordered) - decimal::fromDouble(earlier) - decimal::fromDouble(paid))
                            : ordered - earlier - paid;
    // The exact test against zero relies on the decimal subtraction. In doubles, 0.3 less 0.1 less
    // 0.2 is not zero but a tiny negative number, which would show as a back order and be taken
    // for an excess.
    if (back != 0) txtBackOrder->setText(plainNumber(back));
}

void frmPurchaseRecording::txtWithdraw_Change()
{
    // A line shown keeps its stored back order.
    if (!m_loadingRow) refreshBackOrder();
    entryChanged();
}

void frmPurchaseRecording::txtWithdraw_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtWithdraw->text(), KeyAscii, false);
}

void frmPurchaseRecording::txtUnitCost_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtUnitCost->text(), KeyAscii, false);
}

namespace {

// Enter in a box that sends a Tab of its own beside the window's: two fields on, unless leaving
// the box was refused.
void enterTwoFieldsOn(QLineEdit* box, int& KeyAscii)
{
    // The key is cleared first, so Enter is not handled a second time. The second step starts from
    // the widget that really has the focus after the first, and is dropped if none has it or the
    // box kept it.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (!ui::focusNextField(box)) return;
    QWidget* now = QApplication::focusWidget();
    if (now && now != box) ui::focusNextField(now);
}

} // namespace

void frmPurchaseRecording::txtAddDiscount_KeyPress(int& KeyAscii)
{
    enterTwoFieldsOn(txtAddDiscount, KeyAscii);
}

void frmPurchaseRecording::txtVAT_KeyPress(int& KeyAscii)
{
    enterTwoFieldsOn(txtVAT, KeyAscii);
}

void frmPurchaseRecording::txtWithdraw_Validate(bool& Cancel)
{
    line(1100);
    // Without an item there is no line to check, so the user can pass through an empty entry row.
    if (txtProdCode->text().trimmed().isEmpty()) return;
    const double qty = num(txtWithdraw->text());
    // Catches an empty or unreadable box as well, since num returns 0 for both.
    if (qty == 0) {
        ShowInfo(QStringLiteral("Quantity is required."));
        txtWithdraw->setText(QStringLiteral("0"));
        Cancel = true;
        return;
    }
    if (state.blnCorrection) {
        // A correction must stay within both limits, what was received and what is still on hand.
        // With 10 received and 6 on hand, a quantity of 8 passes this test and is refused by the
        // next.
        if (qty > num(lblStockQty->text())) {
            ShowInfo(QStringLiteral("Correction quantity is greater than quantity received."));
            Cancel = true;
            return;
        }
        if (qty > num(txtOnhand->text())) {
            ShowInfo(QStringLiteral("Correction quantity is greater than balance on hand."));
            Cancel = true;
            return;
        }
    } else {
        // The back order box already has this quantity taken off, so a negative figure means more
        // is delivered than is owed. With 60 still owed and 70 entered it shows -10 and the entry
        // is refused; manual receiving and site ZIRNO are let through.
        const double back = num(txtBackOrder->text());
        if (back < 0 && back < qty && !chkManual->isChecked() && !site("ZIRNO")) {
            ShowInfo(QStringLiteral("Quantiy exceeds back order."));
            txtWithdraw->setText(QStringLiteral("0"));
            txtWithdraw->setFocus();
            Cancel = true;
            return;
        }
    }
    if (state.blnWholeQuantity) {
        // Tested on the text before wholeText rounds it; the other way round, 2.5 would quietly
        // become 2 instead of being refused.
        if (HasDecimals(txtWithdraw->text())) {
            ShowInfo(QStringLiteral("Invalid Quantity. Quantity must be a whole number."));
            Cancel = true;
            return;
        }
        txtWithdraw->setText(wholeText(qty));
    } else {
        showFigure(txtWithdraw, DoubleDisplayFormat(qty), txtWithdraw->text());
    }
    recompute();
}

void frmPurchaseRecording::txtUnitCost_Validate(bool& Cancel)
{
    line(1200);
    if (txtProdCode->text().trimmed().isEmpty()) return;
    // Takes the value behind the shown text, so leaving the box again without retyping compares
    // and keeps the full cost, not its shortened display.
    const QString typed = figureText(txtUnitCost);
    const double cost = num(typed);
    if (cost == 0) {
        ShowInfo(QStringLiteral("List Cost is required."));
        Cancel = true;
        return;
    }
    // Compared before the box is reformatted. An item without a previous list cost counts as 0, so
    // any cost entered for it brings up the question.
    const bool changed = cost != num(figureText(txtListCost));
    if (site("TRUK") || site("KORVU")) {
        // The site formats have no forced zero before the point.
        QString text = decimal::figureText(cost, 2, site("TRUK") ? 10 : 12);
        // Drops only a lone leading zero: "0.75" becomes ".75", while "10.50" stays. The value
        // kept behind the box is still the typed one.
        if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
        showFigure(txtUnitCost, text, typed);
    } else {
        showFigure(txtUnitCost, DoubleDisplayFormat(cost), typed);
    }
    // No keeps the focus on the cost; the line's amounts still take the new cost.
    if (changed
        && ui::MsgBox(QStringLiteral("Reminder! The List Cost has been changed from the previous delivery. Are you certain that it is correct?"),
                      ui::Buttons::YesNo, ui::Icon::Question)
               != ui::Answer::Yes)
        Cancel = true;
    // Zero has already been refused above, so what arrives here is a negative cost; it is replaced
    // by 0.00 before the amounts are computed.
    if (cost <= 0) txtUnitCost->setText(QStringLiteral("0.00"));
    recompute();
}

// Returns false to keep the focus in the box, after telling the user why. Too large a value is
// refused, a negative one is replaced by the text in negative, and an accepted one is rewritten in
// its display form and the line recomputed. wholeDigits works only as a switch: above 0 the box is
// rounded to a whole number.
bool frmPurchaseRecording::checkFigure(QLineEdit* box, const QString& notice, bool emptyAccepted, bool roundedTest,
                                       const QString& negative, int wholeDigits, double maximum, const QString& caption)
{
    const QString text = figureText(box);
    if (!modTools::IsNumeric(text)) {
        // An accepted empty box stays empty and leaves without a recompute.
        if (emptyAccepted && text.trimmed().isEmpty()) return true;
        ShowInfo(notice);
        return false;
    }
    const double value = num(text);
    // The limit itself is allowed and the unrounded value is tested, so 100 passes as a discount
    // and 100.4 does not.
    if (value > maximum) {
        ShowInfo(QStringLiteral("%1 must be a number from 0 to %2.").arg(caption, plainNumber(maximum)));
        return false;
    }
    bool isNegative = value < 0;
    if (roundedTest) {
        // With roundedTest the sign is that of the rounded value: -0.6 rounds to -1 and is
        // replaced, -0.4 rounds to 0 and is not. A value too low for 16 bits, such as -40000, has
        // no rounded form and is judged by its own sign.
        const auto r = rounded16(value);
        isNegative = r && *r < 0;
        if (!r) isNegative = value < 0;
    }
    if (isNegative) box->setText(negative);
    // A deal counts whole units: the whole number shown is the deal costed and stored.
    else if (wholeDigits > 0) box->setText(wholeText(value));
    else if (box == txtDiscount && site("ZIRNO")) showFigure(box, QString::number(value, 'f', 4), text);
    else showFigure(box, DoubleDisplayFormat(value), text);
    recompute();
    return true;
}

void frmPurchaseRecording::txtDeal1_Validate(bool& Cancel)
{
    // A deal of 2.5 becomes 2 and one of 3.5 becomes 4, through the halves-to-even rounding; a
    // negative deal becomes 0.
    Cancel = !checkFigure(txtDeal1, QStringLiteral("Invalid entry."), true, false, QStringLiteral("0"), 6, 32767, QStringLiteral("Deal"));
}

void frmPurchaseRecording::txtDeal2_Validate(bool& Cancel)
{
    Cancel = !checkFigure(txtDeal2, QStringLiteral("Invalid entry."), true, true, QStringLiteral("0"), 6, 32767, QStringLiteral("Deal"));
}

void frmPurchaseRecording::txtDiscount_Validate(bool& Cancel)
{
    Cancel = !checkFigure(txtDiscount, QStringLiteral("Invalid Discount."), true, true, QStringLiteral("0"), 0, 100, QStringLiteral("Discount"));
}

void frmPurchaseRecording::txtAddDiscount_Validate(bool& Cancel)
{
    // This discount is an amount and not a percentage, so its upper limit is that of the money
    // range instead of 100.
    Cancel = !checkFigure(txtAddDiscount, QStringLiteral("Invalid entry."), true, false, QStringLiteral("0"), 0,
                          ui::NumberRange::money().maximum.toDouble(), QStringLiteral("Fixed Discount"));
}

void frmPurchaseRecording::txtVAT_Validate(bool& Cancel)
{
    // The one figure box that may not be left empty: a line without VAT needs an explicit 0. A
    // negative rate is replaced by 12 and not by 0.
    Cancel = !checkFigure(txtVAT, QStringLiteral("Invalid VAT. "), false, true, QStringLiteral("12"), 0, 100, QStringLiteral("VAT"));
}

void frmPurchaseRecording::txtNewPacking_Validate(bool& Cancel)
{
    line(1300);
    if (txtProdCode->text().trimmed().isEmpty()) return;
    const QString text = txtNewPacking->text();
    if (!modTools::IsNumeric(text)) {
        ShowInfo(QStringLiteral("Invalid Packing."));
        Cancel = true;
        return;
    }
    // The rounded value picks the case. 2.5 rounds to 2 and is then refused for its decimals; 0.4,
    // 0 and -3 round to nothing above 0 and become 1; 40000 does not fit and is refused.
    const auto r = rounded16(num(text));
    if (!r) {
        ShowInfo(QStringLiteral("Packing must be a number from 1 to 32,767."));
        Cancel = true;
        return;
    }
    if (*r > 0) {
        if (HasDecimals(text)) {
            ShowInfo(QStringLiteral("Invalid Packing. Only whole number is allowed."));
            Cancel = true;
            return;
        }
        txtNewPacking->setText(wholeText(num(text)));
    } else {
        txtNewPacking->setText(QStringLiteral("1"));
    }
    // Compared after the box was normalised, so a 0 turned into 1 is judged as 1. Answering No
    // returns before the recompute, unlike the list cost question, which recomputes either way.
    if (num(txtPacking->text()) != num(txtNewPacking->text())) {
        if (ui::MsgBox(QStringLiteral("Warning! The packing has been changed from the previous delivery. Are you certain that it is correct?"),
                       ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) {
            Cancel = true;
            return;
        }
    }
    recompute();
}

void frmPurchaseRecording::txtExpiration_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13) return;
    KeyCode = 0;
    const QDate typed = QDate::fromString(expiryText(), QStringLiteral("MM/dd/yyyy"));
    // The server's date is used, and today itself already brings the warning. An empty or
    // incomplete date is not valid and passes without one; the warning does not stop the move to
    // the next field.
    if (typed.isValid() && gdteServerDate.date() >= typed)
        ui::MsgBox(QStringLiteral("Expiration date should be greater than current date."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("MESSAGE"));
    // Then on to the next field, as Enter goes everywhere in the window.
    ui::focusNextField(txtExpiration);
}

void frmPurchaseRecording::txtExpiration_Validate(bool& Cancel)
{
    // A passed date is only warned on Enter; a text that is no date would be stored as no expiry.
    const QString text = expiryText();
    if (text.isEmpty() || QDate::fromString(text, QStringLiteral("MM/dd/yyyy")).isValid()) return;
    ShowInfo(QStringLiteral("Invalid expiry date."));
    Cancel = true;
}

// ---------------------------------------------------------------- header boxes

void frmPurchaseRecording::txtDocNum_Validate(bool& Cancel)
{
    line(1400);
    // A saved report and a correction keep the number they came with, so only a new report's
    // number is looked up.
    if (state.blnCorrection || m_recordNumber != 0) return;
    // The number is looked up together with supplier and transaction type. Status 1 is refused
    // outright; status 2 is refused too unless switch 84 turns it into a question. Any other
    // status lets the entry go on.
    const int status = GetRRStatus(txtDocNum->text().trimmed(), txtSupplierCode->text().trimmed(), cboTransType->Tag().toInt());
    if (status == 1) {
        ShowInfo(QStringLiteral("Invoice number is currently being processed."));
        Cancel = true;
        return;
    }
    if (status == 2) {
        if (!GetSwitch(QStringLiteral("84"))) {
            ShowInfo(QStringLiteral("Document number is already used."));
            Cancel = true;
            return;
        }
        if (ui::MsgBox(QStringLiteral("Document number is already used. Proceed?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) {
            Cancel = true;
            return;
        }
    }
    // For a new report that is not received manually, an accepted number is what opens the line
    // entry, SAVE, ADD and DELETE here, with the focus put on ADD.
    if (state.blnManual) return;
    for (QWidget* w : std::initializer_list<QWidget*>{frmDetails, cmdSave, cmdAdd, cmdDelete}) w->setEnabled(true);
    cmdAdd->setFocus();
}

void frmPurchaseRecording::txtPONumber_Change()
{
    // At VLOX an order's number fixes the supplier; elsewhere the supplier and the order lookup
    // open again (a saved report keeps its search closed, a report against several orders its
    // single-order lookup, and lines standing keep their supplier).
    const bool fixed = !txtPONumber->text().trimmed().isEmpty() && site("VLOX");
    txtSupplierCode->setEnabled(!fixed);
    // The saved-report rule has an exception: at KORVU the supplier search stays open for a saved
    // report as well.
    cmdSearch->setEnabled(!fixed && !(m_forPosting && !site("KORVU")));
    cmdPO->setEnabled(!fixed && !chkMultiple->isChecked());
    // Has to come last, because the lines above may just have enabled the supplier box and its
    // search although lines already stand.
    if (!fixed) lockSupplierToLines();
}

void frmPurchaseRecording::txtPONumber_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    // Saved reports and types that need no purchase order may have the box changed without any
    // lookup.
    if (m_forPosting || state.blnOutsideSupplier) return;
    // Only a changed number looks the order up again (and fills the header anew).
    if (txtPONumber->text().trimmed() == m_poNumberOnEntry.trimmed()) return;
    // Remembered before the lookup runs, so if the box is checked again with the same number, the
    // header is not filled a second time over what the user has since changed.
    m_poNumberOnEntry = txtPONumber->text();
    half().cmdPO_Click(*this);
}

// Enter on a typed code looks the person up, then moves on as Enter does everywhere (the two
// boxes keep Enter from the window's entry keys for that).
void frmPurchaseRecording::txtReq_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    // An empty box skips the lookup, so Enter on it simply moves on.
    if (!txtReq->text().isEmpty()) half().cmdReq_Click(*this);
    ui::focusNextField(txtReq);
}

void frmPurchaseRecording::txtPurchaserCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    if (!txtPurchaserCode->text().isEmpty()) half().cmdPur_Click(*this);
    ui::focusNextField(txtPurchaserCode);
}

void frmPurchaseRecording::txtFreightCharge_Change() { DisplayTotal(); }
void frmPurchaseRecording::txtInvoiceDiscount_Change() { DisplayTotal(); }

namespace {
void enterAsTab(int& KeyCode)
{
    // Enter is cleared and replaced by a Tab keystroke, so the date box is left the same way as
    // when the user tabs out of it.
    if (KeyCode != 13) return;
    KeyCode = 0;
    modTools::ShellSendKeys(QStringLiteral("{Tab}"));
}
} // namespace

void frmPurchaseRecording::dpInvoice_KeyDown(int& KeyCode, int Shift) { Q_UNUSED(Shift); enterAsTab(KeyCode); }
void frmPurchaseRecording::dpPO_KeyDown(int& KeyCode, int Shift) { Q_UNUSED(Shift); enterAsTab(KeyCode); }
void frmPurchaseRecording::dpRIV_KeyDown(int& KeyCode, int Shift) { Q_UNUSED(Shift); enterAsTab(KeyCode); }
void frmPurchaseRecording::txtTransDate_KeyDown(int& KeyCode, int Shift) { Q_UNUSED(Shift); enterAsTab(KeyCode); }
