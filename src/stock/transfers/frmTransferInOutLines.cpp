// The lines of frmTransferInOut: the item picked and what it shows, the quantity and unit cost
// boxes, the costing for the target, OK, the grid's rows taken into the entry fields, deleted
// and totalled.
#include "stock/transfers/frmTransferInOut.h"

#include "Currency.h"
#include "Decimal.h"
#include "records/clsItem.h"
#include "server/procs/purchasing/PlanQueries.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QLocale>
#include <QScopedValueRollback>
#include <cmath>

using namespace modInventory;
using namespace transfers;

namespace {

// A number as typed: digits with one optional point, nothing else (no sign, no grouping).
bool plainNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    int points = 0;
    for (const QChar ch : t) {
        if (ch == QLatin1Char('.')) ++points;
        else if (!ch.isDigit()) return false;
    }
    if (points > 1) return false;
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

QString quantityText(double q)
{
    return QString::number(q, 'f', 2);
}

QString general(double v)
{
    return QString::number(v, 'g', 15);
}

// An amount with four decimals and its thousands grouped: 1234.5 reads "1,234.5000".
QString groupedAmount(Currency amount)
{
    QString plain = amount.toString(4);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative) plain.remove(0, 1);
    for (qsizetype at = plain.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3) plain.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + plain : plain;
}

// Quantities up to what the program keeps of a quantity; decimals are refused at OK, not here.
const ui::NumberRange kQuantityRange = ui::NumberRange::quantity(true);

// The list-cost basis of a line's unit cost: the YAVEXO price (list x 1.2 x 1.6) or the list cost
// raised by the target's mark-up; per piece where the site divides by the packing.
Currency listCostBasis(Currency list, bool yavexo, double markup, double perPacking)
{
    using namespace decimal;
    Fixed cost = Fixed(list.raw()) * (kScale / 10000);
    if (yavexo) cost = mul(mul(cost, fromDouble(1.2)), fromDouble(1.6));
    else if (markup != 0) cost = mul(cost, fromDouble(markup / 100)) + cost;
    if (perPacking > 0) cost = divHalfEven(cost * kScale, fromDouble(perPacking));
    return Currency::fromDouble(toDouble(round(cost, 4)));
}

} // namespace

void frmTransferInOut::prepareEntry()
{
    ui::setNumberBox(txtWithdraw, kQuantityRange);
    // The unit cost is typed only at GOVRT; elsewhere it is the cost basis's.
    txtUnitCost->setReadOnly(gstrClientName != QLatin1String("GOVRT"));
    // Site boxes: blocked stock, the procurement-plan balance, the batch number.
    lblBlocked->setVisible(gstrClientName == QLatin1String("QEF"));
    txtBlocked->setVisible(gstrClientName == QLatin1String("QEF"));
    lblPPMP->setVisible(gstrClientName == QLatin1String("Q7TX"));
    txtPPMP->setVisible(gstrClientName == QLatin1String("Q7TX"));
    lblLotNumber->setVisible(gstrClientName == QLatin1String("ZIRNO"));
    txtLotNumber->setVisible(gstrClientName == QLatin1String("ZIRNO"));
}

void frmTransferInOut::showTotals()
{
    Currency total;
    for (int r = 1; r < grdDetails->Rows(); ++r) total = total + Currency::fromString(grdDetails->TextMatrix(r, TotalCost).trimmed());
    txtTotalCounter->setText(groupedAmount(total));
    DisplayLineNumber();
}

void frmTransferInOut::DisplayLineNumber()
{
    // The row shown in the entry fields and the rows there are, the entry row counted.
    txtLineCounter->setText(QStringLiteral(" %1/ %2").arg(std::max(grdDetails->Row(), 1)).arg(grdDetails->Rows() - 1));
}

void frmTransferInOut::ShowTotal()
{
    double q = 0, cost = 0;
    if (!plainNumber(txtWithdraw->text(), q)) q = 0;
    if (!plainNumber(txtUnitCost->text(), cost)) cost = 0;
    // Shown only: OK refuses a cost beyond what an amount holds.
    txtTotalCost->setText(QLocale(QLocale::English, QLocale::UnitedStates).toString(q * cost, 'f', 4));
}

void frmTransferInOut::showTarget()
{
    const auto t = sp_Inv_TransferTarget(Connection(), target());
    m_targetStockRoom = t && t->flag(QStringLiteral("IsStockRoom"));
    if (t) {
        m_markup = t->number(QStringLiteral("MarkUp"));
        blnYavexoPrice = t->flag(QStringLiteral("isYavexoPrice"));
        lblMarkup->setText(general(m_markup));
        lblMarkupCaption->setVisible(true);
    }
    applyRetailOptions();
}

void frmTransferInOut::applyRetailOptions()
{
    // A correction takes the issued lines' own choice; otherwise stock that goes to a location that
    // is neither a warehouse nor a dispensing area is not for retail.
    if (blnCorrection) return;
    optConsumed[0]->setEnabled(m_targetStockRoom);
    optConsumed[1]->setEnabled(true);
    optConsumed[m_targetStockRoom ? 0 : 1]->setChecked(true);
}

void frmTransferInOut::dtExpDate_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode != 13) return;
    if (gstrClientName == QLatin1String("ZIRNO")) txtLotNumber->setFocus();
    else cmdOK->setFocus();
}

void frmTransferInOut::txtLotNumber_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode == 13) cmdOK->setFocus();
}

void frmTransferInOut::txtProdCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    // An empty (or locked) box opens the item lookup on every item; a typed code is picked as the
    // box is left, once.
    if (txtProdCode->isReadOnly() || txtProdCode->text().trimmed().isEmpty()) cmdCode_Click();
    else ui::focusNextField(txtProdCode);
}

void frmTransferInOut::txtProdCode_Validate(bool& Cancel)
{
    (void)Cancel;
    const QString code = txtProdCode->text().trimmed();
    if (!code.isEmpty() && code.compare(m_pickedCode, Qt::CaseInsensitive) != 0) cmdCode_Click();
}

void frmTransferInOut::cmdCode_Click()
{
    line(300);
    // A locked code box (a correction) is filled through the lookup alone, which opens empty; an
    // empty box opens it on every item of the source.
    QString code = txtProdCode->isReadOnly() ? QString() : txtProdCode->text().trimmed();
    if (!sourceAllowed()) return;
    if (!code.isEmpty()) code = ResolveBarcode(code);
    txtProdCode->setText(code);
    // The lookup offers the items active at the source; one match is taken without showing it.
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(code, cboLocation->currentText(), source(), false, QString())) return;
    line(302);
    txtProdCode->setText(item.ItemID);
    // A stock row that shows no stock refuses the item; one that holds no figure at all does not
    // (OK then weighs the quantity against the stock).
    const auto onHandUnknown = [&] {
        const auto info = sp_Inv_TransferItemInfo(Connection(), item.ItemID, source(), target());
        return info && info->flag(QStringLiteral("OnHandUnknown"));
    };
    if (gstrClientName != QLatin1String("GOVRT") && item.OnHand <= 0 && !onHandUnknown()) {
        ui::MsgBox(QStringLiteral("Item requested has ZERO Stock On Hand.\nRequest is not possible."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("MESSAGE"));
        txtProdCode->clear();
        return;
    }
    if ((gstrClientName == QLatin1String("VLOX") || gstrClientName == QLatin1String("KWZT")) &&
        !item.searchInvent(item.ItemID, target())) {
        ui::MsgBox(QStringLiteral("Item is not located in the target location."));
        txtProdCode->setFocus();
        return;
    }
    line(304);
    // The pick fills the entry fields of the row selected (a line, or the entry row); OK writes
    // them there.
    if (!showItem(item.ItemID, true)) return;
    // Beside "Transferred": what the issued document still holds of the item; without one, the
    // quantity the correction brought of it (a request's line, a reopened correction's), none for
    // an item it did not bring.
    if (blnCorrection) {
        if (m_correctsRecord > 0) lblStockQty->setText(general(correctionLimit(item.ItemID)));
        else lblStockQty->setText(general(m_broughtQuantity.value(item.ItemID.trimmed(), 0)));
    }
    txtWithdraw->setFocus();
}

bool frmTransferInOut::showItem(const QString& code, bool proposeCost)
{
    line(320);
    const auto info = sp_Inv_TransferItemInfo(Connection(), code, source(), target());
    if (!info || info->integer(QStringLiteral("ItemStatus")) == 1) {
        ui::MsgBox(QStringLiteral("Item %1 is inactive or not on file.").arg(code), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    m_pickedCode = info->text(QStringLiteral("ItemID")).trimmed();
    txtProdCode->setText(m_pickedCode);
    txtProdName->setText((info->text(QStringLiteral("ItemName")).trimmed() + QLatin1Char(' ') + info->text(QStringLiteral("ItemDesc")).trimmed()).trimmed());
    txtOnhand->setText(QString::number(info->number(QStringLiteral("OnHand"))));
    // A correction's pick keeps the list cost shown; a line brought back shows its item's.
    if (!(proposeCost && blnCorrection)) txtListCost->setText(Currency::fromVariant(info->value(QStringLiteral("ListCost"))).toString(4));
    txtPacking->setText(general(info->number(QStringLiteral("Packing"))));
    // The item's average cost is the item master's, one for every location.
    txtAverageCost->setText(Currency::fromVariant(info->value(QStringLiteral("MasterAverageCost"))).toString(4));
    if (proposeCost) txtUnitCost->setText(proposedUnitCost(*info).toString(4));
    // An item kept under the ADS rule at the source moves its ADS stock: the pick ticks the box
    // and shows that stock; a line brought back keeps its own tick.
    const bool ads = info->flag(QStringLiteral("isADS"));
    chkAdS->setVisible(ads);
    lblADSStock->setVisible(ads);
    if (ads) {
        lblADSStock->setText(general(info->number(QStringLiteral("ADSStock"))));
        if (proposeCost) chkAdS->setChecked(true);
    }
    // Transfer into Code: offered where the hospital converts, captioned with the code it becomes.
    const QString transCode = info->text(QStringLiteral("TransCode"));
    if (transCode.isEmpty()) {
        chkTransfer->setVisible(false);
        lblQty->setVisible(false);
    } else if (IsCanConvert) {
        chkTransfer->setText(QStringLiteral("Transfer into Code: (%1) %2").arg(transCode, info->text(QStringLiteral("TransName")).trimmed()));
        chkTransfer->setVisible(true);
    }
    // Convert Kit to Items: offered for an item the item master marks as a kit.
    chkConvertKit->setVisible(!info->text(QStringLiteral("KitID")).trimmed().isEmpty());
    txtMin->setText(general(info->number(QStringLiteral("MinStockLevel"))));
    txtMax->setText(general(info->number(QStringLiteral("MaxStockLevel"))));
    if (chkTransfer->isHidden()) chkTransfer->setChecked(false);
    if (chkConvertKit->isHidden()) chkConvertKit->setChecked(false);
    if (chkAdS->isHidden()) chkAdS->setChecked(false);
    // At TRUK, or with switch 96, a picked item's For Retail is the item master's and stays so.
    if (proposeCost && (gstrClientName == QLatin1String("TRUK") || GetSwitch(QStringLiteral("96")))) {
        optConsumed[0]->setEnabled(false);
        optConsumed[1]->setEnabled(false);
        optConsumed[info->flag(QStringLiteral("isRetail")) ? 0 : 1]->setChecked(true);
    }
    getPPMP();
    getBlockedQty();
    return true;
}

Currency frmTransferInOut::proposedUnitCost(const db::Row& item) const
{
    const Currency average = Currency::fromVariant(item.value(QStringLiteral("MasterAverageCost")));
    if (blnAvgCostBasis) return average;
    // The list cost is the basis at a YAVEXO-priced target, and where the hospital converts units
    // without switch 126; the average cost otherwise.
    if (!blnYavexoPrice && (GetSwitch(QStringLiteral("126")) || !IsCanConvert)) return average;
    const double packing = gstrClientName == QLatin1String("QOV") ? item.number(QStringLiteral("Packing")) : 0;
    return listCostBasis(Currency::fromVariant(item.value(QStringLiteral("ListCost"))), blnYavexoPrice, m_markup, packing);
}

void frmTransferInOut::getPPMP()
{
    if (gstrClientName != QLatin1String("Q7TX")) return;
    const QVariant balance = fn_InvReq_GetPPMP(Connection(), target(), txtProdCode->text().trimmed());
    txtPPMP->setText(balance.isNull() ? QStringLiteral("0") : balance.toString());
}

void frmTransferInOut::getBlockedQty()
{
    if (gstrClientName != QLatin1String("QEF")) return;
    txtBlocked->setText(QString::number(sp_Inv_BlockedQuantity(Connection(), source(), txtProdCode->text())));
}

bool frmTransferInOut::readQuantity(double& q) const
{
    return plainNumber(txtWithdraw->text(), q);
}

bool frmTransferInOut::readUnitCost(double& c) const
{
    if (!plainNumber(txtUnitCost->text(), c)) return false;
    // NUMERIC(19,4) holds at most fifteen digits before the point.
    return c < 1e15;
}

bool frmTransferInOut::quantityOutOfRange()
{
    const QString text = txtWithdraw->text().trimmed();
    if (!modTools::IsNumeric(text) || ui::numberInRange(text, kQuantityRange)) return false;
    ui::MsgBox(ui::numberRefusal(QStringLiteral("Quantity"), kQuantityRange), ui::Buttons::OK, ui::Icon::Exclamation);
    txtWithdraw->setFocus();
    return true;
}

void frmTransferInOut::txtWithdraw_Validate(bool& Cancel)
{
    if (txtWithdraw->text().trimmed().isEmpty()) txtWithdraw->setText(QStringLiteral("0"));
    const QString text = txtWithdraw->text().trimmed();
    // Written back with two decimals, grouping commas taken out, so that OK reads it as typed.
    if (const auto plain = ui::numberInRange(text, kQuantityRange)) {
        const QString shown = quantityText(QLocale::c().toDouble(*plain));
        if (shown != txtWithdraw->text()) txtWithdraw->setText(shown);
        ShowTotal();
        return;
    }
    Cancel = true;
    if (quantityOutOfRange()) return;
    ui::MsgBox(QStringLiteral("Invalid Quantity."), ui::Buttons::OK, ui::Icon::Information);
}

void frmTransferInOut::txtUnitCost_Validate(bool& Cancel)
{
    const QString zero = QStringLiteral("0.0000");
    if (txtUnitCost->text().trimmed().isEmpty()) txtUnitCost->setText(zero);
    QString text = txtUnitCost->text().trimmed();
    // A cost below zero is a number all the same: it becomes none.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    double c = 0;
    if (!plainNumber(text, c) || c >= 1e15) {
        ui::MsgBox(QStringLiteral("Invalid Unit Cost."), ui::Buttons::OK, ui::Icon::Information);
        Cancel = true;
        return;
    }
    if (negative) c = -c;
    // The typed cost is also the line's average cost.
    txtAverageCost->setText(Currency::fromDouble(c).toString(4));
    if (!(c > 0)) txtUnitCost->setText(zero);
    ShowTotal();
}

void frmTransferInOut::cmdOK_Click()
{
    line(400);
    QString empty;
    if (cboLocation->Text().trimmed().isEmpty()) empty += QStringLiteral("Source Location, ");
    if (cboTargetLocation->Text().trimmed().isEmpty()) empty += QStringLiteral("Target Location, ");
    if (txtProdCode->text().trimmed().isEmpty()) empty += QStringLiteral("Product Code/ItemID, ");
    if (txtWithdraw->text().trimmed().isEmpty()) empty += QStringLiteral("Quantity");
    if (!empty.isEmpty()) {
        ui::MsgBox(QStringLiteral("Empty Input(") + empty.trimmed() + QStringLiteral("): Please enter a value before pressing 'OK'"), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    const QString code = txtProdCode->text().trimmed();
    if (quantityOutOfRange()) return;
    double q = 0;
    const bool numeric = readQuantity(q);
    if (!numeric || std::floor(q) <= 0) {
        ui::MsgBox(QStringLiteral("Quantity for transfer must be greater than '0' and less than or equal to current stock."), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    // Switch 83 lets the stock go below zero (the posting allows it only without switch 110).
    const bool allowNegative = GetSwitch(QStringLiteral("83"));
    // A correction brings stock back to the source: the source's availability is not its limit.
    if (!blnCorrection) {
        const Availability a = sp_Inv_HasAvailableOnHand(Connection(), source(), code, qint64(m_recordNumber), q, allowNegative);
        if (!a.CanSave) {
            ui::MsgBox(QStringLiteral("Insufficient stock\nCurrent Stock: %1\nQuantity Available For Transfer:%2\nQuantity Pending For Transfer: %3\n")
                           .arg(general(a.OnHand), general(decimal::roundHalfEven(a.OnHand - a.Pending, 9)), general(a.Pending)),
                       ui::Buttons::OK, ui::Icon::Information);
            return;
        }
    }
    // Switch 79: the item (or the code it becomes) must be active at the target.
    bool codeGone = false;
    if (GetSwitch(QStringLiteral("79"))) {
        const QString atTarget = !chkTransfer->isHidden() && chkTransfer->isChecked() ? sp_Inv_ReceivingItem(Connection(), code, target(), source())
                                                                                      : code;
        if (atTarget.isEmpty() || !sp_Inv_IsActiveAtLocation(Connection(), target(), atTarget)) {
            modErrorHandling::ShowInfo(QStringLiteral("Item is inactive or item does not exist on the target location."));
            txtProdCode->clear();
            m_pickedCode.clear();
            codeGone = true;
        }
    }
    // One line per item: a new line for an item already listed, or a line changed to another
    // line's item, is refused; the document holds one line of an item.
    const int r = m_editRow > 0 && m_editRow < entryRow() ? m_editRow : entryRow();
    if (!codeGone && rowOfItem(code, r) > 0) {
        ui::MsgBox(QStringLiteral("Item already exists."), ui::Buttons::OK, ui::Icon::Information);
        txtProdCode->setFocus();
        return;
    }
    if (gstrClientName != QLatin1String("VOKE") && q != std::floor(q)) {
        ui::MsgBox(QStringLiteral("Invalid quantity."), ui::Buttons::OK, ui::Icon::Information);
        txtWithdraw->setFocus();
        return;
    }
    if (codeGone) {
        modErrorHandling::ShowInfo(QStringLiteral("Product Code is required."));
        txtProdCode->setFocus();
        return;
    }
    // A cost that reads as 0 (an empty one too) is missing; then one that is no number, or below 0.
    if (modTools::Val(txtUnitCost->text()) == 0) {
        ui::MsgBox(QStringLiteral("Unit Cost is required."), ui::Buttons::OK, ui::Icon::Information);
        txtUnitCost->setFocus();
        return;
    }
    double cost = 0;
    if (!readUnitCost(cost) || cost == 0) {
        ui::MsgBox(QStringLiteral("Invalid Unit Cost."), ui::Buttons::OK, ui::Icon::Information);
        txtUnitCost->setFocus();
        return;
    }
    if (blnCorrection && correctionLimit(code) < q) {
        ui::MsgBox(QStringLiteral("Correction exceeds issued quantity."), ui::Buttons::OK, ui::Icon::Information);
        txtWithdraw->setFocus();
        return;
    }
    const double onHand = txtOnhand->text().toDouble();
    if (!blnCorrection && onHand < q) {
        if (allowNegative) {
            if (ui::MsgBox(QStringLiteral("Quantity is greater than current stock.  Do you want to continue?"), ui::Buttons::YesNo,
                           ui::Icon::Question) != ui::Answer::Yes) {
                txtWithdraw->setFocus();
                return;
            }
        } else {
            ui::MsgBox(QStringLiteral("Quantity must be lesser than or equal to the current stock. Please check the quantity."), ui::Buttons::OK,
                       ui::Icon::Information);
            txtWithdraw->setFocus();
            return;
        }
    }
    if (gstrClientName == QLatin1String("Q7TX") && target() != QLatin1String("194") && txtPPMP->text().trimmed() != QLatin1String("CONS")) {
        double plan = 0;
        if (!plainNumber(txtPPMP->text(), plan)) plan = 0;
        if (q > plan) {
            ui::MsgBox(QStringLiteral("PPMP of target location is not enough!"), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
    }
    if (gstrClientName == QLatin1String("QEF")) {
        const double blocked = txtBlocked->text().toDouble();
        if (blocked > 0 && !(onHand - blocked > q) &&
            ui::MsgBox(QStringLiteral("Quantity includes Blocked Stocks. Proceed?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) {
            txtWithdraw->setFocus();
            return;
        }
    }
    line(402);
    const bool newLine = r == entryRow();
    if (newLine) {
        const QScopedValueRollback quiet(m_quietGrid, true);
        addEntryRow();
    }
    const Currency unit = Currency::fromDouble(cost);
    grdDetails->setTextMatrix(r, Code, code);
    grdDetails->setTextMatrix(r, Name, txtProdName->text());
    grdDetails->setTextMatrix(r, Quantity, quantityText(q));
    grdDetails->setTextMatrix(r, UnitCost, unit.toString(4));
    grdDetails->setTextMatrix(r, TotalCost, (unit * q).toString(4));
    grdDetails->setTextMatrix(r, Retail, optConsumed[0]->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    grdDetails->setTextMatrix(r, Ads, chkAdS->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    grdDetails->setTextMatrix(r, ExpDate, dtExpDate->date().toString(QStringLiteral("MM/dd/yyyy")));
    grdDetails->setTextMatrix(r, Transfer, chkTransfer->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    grdDetails->setTextMatrix(r, KitTransfer, chkConvertKit->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    grdDetails->setTextMatrix(r, AverageCost, txtAverageCost->text().trimmed());
    grdDetails->setTextMatrix(r, OnHand, txtOnhand->text());
    if (gstrClientName == QLatin1String("ZIRNO")) grdDetails->setTextMatrix(r, LotNumber, txtLotNumber->text().trimmed());
    // The entry row comes next, empty, in view.
    selectRow(entryRow());
    grdDetails->scrollTo(grdDetails->model()->index(grdDetails->model()->rowCount() - 1, 0));
    loadRow(entryRow());
    lockLocations();
    showTotals();
    if (newLine) txtProdCode->setFocus();
    else grdDetails->setFocus();
    // Taken: OK waits for the next change of the code, the quantity or the unit cost (the focus
    // moved first, so that a box it left has rewritten its text already).
    cmdOK->setEnabled(false);
}

double frmTransferInOut::correctionLimit(const QString& code)
{
    // With an issued document as reference: what it still holds of the item, its posted
    // corrections taken off, read at this moment. Otherwise (a correction request, or a correction
    // reopened without a reference) the quantity beside "Transferred": a line's own, or for an
    // item picked what the correction brought of it, none for an item it did not bring.
    if (m_correctsRecord > 0) return sp_Inv_CorrectionLimit(Connection(), m_correctsRecord, code);
    return std::fabs(modTools::Val(lblStockQty->text()));
}

void frmTransferInOut::clearEntry()
{
    m_editRow = 0;
    m_pickedCode.clear();
    for (QLineEdit* box : {txtProdCode, txtProdName, txtWithdraw, txtUnitCost, txtTotalCost, txtOnhand, txtAverageCost, txtLotNumber, txtBlocked, txtPPMP})
        box->clear();
    for (QCheckBox* box : {chkAdS, chkTransfer, chkConvertKit}) {
        box->setChecked(false);
        box->setVisible(false);
    }
    lblQty->setVisible(false);
    // Nor do the stock figures of the item last in the fields stay beside an empty entry.
    lblADSStock->clear();
    lblADSStock->setVisible(false);
    txtMin->clear();
    txtMax->clear();
    txtListCost->clear();
    txtPacking->clear();
    if (blnCorrection) optConsumed[0]->setChecked(true);
    else applyRetailOptions();
}

void frmTransferInOut::cmdAdd_Click()
{
    if (gstrClientName == QLatin1String("KWZT") && cboTargetLocation->Text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Enter Value for Target Location"));
        cboTargetLocation->setFocus();
        return;
    }
    // The entry row, in view, as a double click on it.
    selectRow(entryRow());
    grdDetails->scrollTo(grdDetails->model()->index(grdDetails->model()->rowCount() - 1, 0));
    grdDetails_DblClick();
    if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
}

void frmTransferInOut::cmdDelete_Click()
{
    // No question: the saved document changes only at the next save. The entry row stays.
    const int r = grdDetails->Row();
    if (r >= 1 && r < entryRow()) {
        const QScopedValueRollback quiet(m_quietGrid, true);
        grdDetails->RemoveItem(r);
    }
    grdDetails->setFocus();
    loadRow(grdDetails->Row());
    lockLocations();
    showTotals();
}

void frmTransferInOut::grdDetails_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        grdDetails_DblClick();
    } else if (KeyAscii == '.') {
        KeyAscii = 0;
        cmdDelete_Click();
    }
}

void frmTransferInOut::loadRow(int r)
{
    if (r < 1 || r >= grdDetails->Rows()) return;
    if (grdDetails->TextMatrix(r, Code).trimmed().isEmpty()) {
        // The entry row (or a row without a code): a new line starts from empty fields.
        clearEntry();
        lblStockQty->clear();
        dtExpDate->setDate(QDate::currentDate());
        return;
    }
    // A line keeps its own unit cost when it comes back into the entry fields.
    m_editRow = r;
    if (!showItem(grdDetails->TextMatrix(r, Code).trimmed(), false)) return;
    txtLotNumber->setText(grdDetails->TextMatrix(r, LotNumber));
    txtWithdraw->setText(grdDetails->TextMatrix(r, Quantity));
    txtUnitCost->setText(grdDetails->TextMatrix(r, UnitCost));
    txtTotalCost->setText(grdDetails->TextMatrix(r, TotalCost));
    lblStockQty->setText(grdDetails->TextMatrix(r, Quantity));
    const QDate expiry = QDate::fromString(grdDetails->TextMatrix(r, ExpDate).trimmed(), QStringLiteral("MM/dd/yyyy"));
    dtExpDate->setDate(expiry.isValid() ? expiry : QDate::currentDate());
    // "Yes" shows only where it may be chosen: a line taken over from a request is "Y" whatever
    // its target takes.
    const bool retail = grdDetails->TextMatrix(r, Retail) != QLatin1String("N") && optConsumed[0]->isEnabled();
    optConsumed[retail ? 0 : 1]->setChecked(true);
    chkAdS->setChecked(grdDetails->TextMatrix(r, Ads) == QLatin1String("Y"));
    chkTransfer->setChecked(grdDetails->TextMatrix(r, Transfer) == QLatin1String("Y"));
    chkConvertKit->setChecked(grdDetails->TextMatrix(r, KitTransfer) == QLatin1String("Y"));
    showPieces();
    lblQty->setVisible(!chkTransfer->isHidden() && chkTransfer->isChecked());
}

void frmTransferInOut::showPieces()
{
    // What the line comes to in pieces at the target, for a transfer into another code.
    lblQty->setText(QStringLiteral(" Quantity:  ") + general(modTools::Val(txtWithdraw->text()) * modTools::Val(txtPacking->text())));
}

void frmTransferInOut::chkTransfer_Click()
{
    showPieces();
    lblQty->setVisible(chkTransfer->isChecked());
}

void frmTransferInOut::txtWithdraw_Change()
{
    showPieces();
    cmdOK->setEnabled(true);
}

void frmTransferInOut::txtProdCode_Change()
{
    cmdOK->setEnabled(true);
}

void frmTransferInOut::txtUnitCost_Change()
{
    cmdOK->setEnabled(true);
}

void frmTransferInOut::grdDetails_DblClick()
{
    loadRow(grdDetails->Row());
    if (txtProdCode->isEnabled() && txtProdCode->isVisible() && fraItem->isEnabled()) txtProdCode->setFocus();
    DisplayLineNumber();
}
