// The receiving entry window's line half as the program runs it. Every figure of a line is costed
// by the one costing of the posting (rrcosting::lineCost); UPDATE LIST writes the entry boxes into
// the grid's current row; SAVE checks the report and stores it with saveReceivingReport in one
// transaction. Nothing here writes the database outside that transaction.
#include "receiving/linehalf/ProgramLineHalf.h"

#include "receiving/frmPurchaseRecording.h"

#include "AppError.h"
#include "records/clsEmployee.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsPurchaseOrder.h"
#include "records/CodeTables.h"
#include "records/clsSupplier.h"
#include "records/HandOverLists.h"
#include "server/procs/POPickerProcs.h"
#include "server/procs/ReceivingEntryProcs.h"
#include "server/procs/ReceivingPostProcs.h"
#include "server/procs/ReceivingRegisterProcs.h"
#include "server/procs/ReceivingSaveProcs.h"
#include "startup/Computations.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QColor>
#include <QDialog>
#include <QLocale>
#include <memory>
#include <cmath>

using namespace modInventory;
using modErrorHandling::ShowInfo;

namespace receiving {

namespace {

using W = frmPurchaseRecording;

// Set by the supplier "...": the next supplier check lists every supplier.
bool searchClicked = false;
// The order picker's "Include all items?" as its last showing left it.
bool pickerAllItems = false;


QString plain(double value)
{
    return modTools::VariantText(value);
}

double num(const QString& text)
{
    return W::num(text);
}

// A cell's "0" when its box is blank.
QString zeroWhenBlank(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

QString yn(bool ticked)
{
    return ticked ? QStringLiteral("Y") : QStringLiteral("N");
}

// The order of the entry line: its own on a report against several orders, and when the header
// shows none (a line taken with ADD pending); else the header's.
QString linePONumber(W& w)
{
    const QString header = w.txtPONumber->text().trimmed();
    return w.chkMultiple->isChecked() || header.isEmpty() ? w.txtPONumberMulti->text().trimmed() : header;
}

// The purchase-order line of the report's order already carries its VAT.
bool IsPOWithVAT(const QString& poNumber, const QString& itemId)
{
    if (poNumber.trimmed().isEmpty()) return false;
    const QVariant v = Connection().value(QStringLiteral("SELECT d.WithVAT FROM tbInvPOHeader h JOIN tbInvPODetails d ON h.RecordNumber = d.RecordNumber "
                                                         "WHERE d.ItemID = :item AND h.PONumber = :po"),
                                          {{QStringLiteral("item"), itemId}, {QStringLiteral("po"), poNumber}});
    return v.toString().trimmed().toUpper() == QLatin1String("Y");
}

// Another line (not the current row) holds the text in the column.
bool LookForString(W& w, int col, const QString& text)
{
    for (int row = 1; row < w.grdDetails->Rows(); ++row) {
        if (row == w.grdDetails->Row()) continue;
        if (w.grdDetails->TextMatrix(row, col).trimmed() == text.trimmed()) return true;
    }
    return false;
}

// Another row of the same item (and lot when the line has one; without one a removed row does
// not count).
bool sameItemElsewhere(W& w)
{
    const QString code = w.txtProdCode->text();
    const QString lot = w.txtLotNumber->text().trimmed();
    for (int row = 1; row < w.grdDetails->Rows(); ++row) {
        if (row == w.grdDetails->Row()) continue;
        if (w.grdDetails->TextMatrix(row, W::ColCode) != code) continue;
        if (!lot.isEmpty() ? w.grdDetails->TextMatrix(row, W::ColLot).trimmed() == lot
                           : w.grdDetails->TextMatrix(row, W::ColDeleted) != QLatin1String("X"))
            return true;
    }
    return false;
}

void focus(QWidget* box)
{
    if (box->isEnabled() && box->isVisible()) box->setFocus();
}

// The expiry box as a date; invalid when the box is empty or holds no date.
QDate typedExpiry(W& w)
{
    return QDate::fromString(w.expiryText().trimmed(), QStringLiteral("MM/dd/yyyy"));
}

// The lot and expiry rules some hospitals hold the entry line to: drugs need a lot and an expiry
// (QEF), so does every line of two locations (ZIRNO), and lot-tracked items received against a
// purchase order need both, expiring after today (KELVRA, ZEV; not on an emergency purchase). The
// first two run before the price-ceiling check, the last after it. False: refused, message shown.
bool siteLotRulesPass(W& w, bool beforeCeiling)
{
    const QString item = w.txtProdCode->text().trimmed();
    const QDate expiry = typedExpiry(w);
    if (beforeCeiling) {
        if (site("QEF") && checkIfDrug(item) && (w.txtLotNumber->text().trimmed().isEmpty() || !expiry.isValid())) {
            ui::MsgBox(QStringLiteral("Enter Expiration Date or Lot Number."), ui::Buttons::OK, ui::Icon::Information);
            return false;
        }
        const QString location = w.cboLocation->Tag().trimmed();
        if (site("ZIRNO") && (location == QLatin1String("20") || location == QLatin1String("19"))
            && (w.txtLotNumber->text().isEmpty() || !expiry.isValid())) {
            ui::MsgBox(QStringLiteral("Lot Number and Expiry Date required."), ui::Buttons::OK, ui::Icon::Information);
            focus(w.txtLotNumber);
            return false;
        }
        return true;
    }
    if (!(site("KELVRA") || site("ZEV")) || w.txtPONumber->text().isEmpty() || w.EP() || !WithLotNumber(item)) return true;
    if (w.txtLotNumber->text().isEmpty()) {
        ShowInfo(QStringLiteral("LOT Number is required."));
        focus(w.txtLotNumber);
        return false;
    }
    if (!expiry.isValid()) {
        ShowInfo(QStringLiteral("Expiration Date is required."));
        focus(w.txtExpiration);
        return false;
    }
    // The server's date carries its time of day: an expiry of today is already past.
    if (QDateTime(expiry, QTime(0, 0)) <= gdteServerDate) {
        ShowInfo(QStringLiteral("Expiration date should be greater than current date."));
        return false;
    }
    return true;
}

// A price in the notice as prices are shown: grouped, two decimals.
QString priceText(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

// The grid's first row whose lot-tracked item lacks its expiry or lot (its message shown); 0 when
// every line is complete.
int DetailsOK(W& w)
{
    for (int row = 1; row < w.grdDetails->Rows(); ++row) {
        const QString code = w.grdDetails->TextMatrix(row, W::ColCode);
        // A removed line is not stored: it needs no expiry or lot.
        if (code.isEmpty() || w.grdDetails->TextMatrix(row, W::ColDeleted) == QLatin1String("X")) continue;
        const QVariant lot = Connection().value(QStringLiteral("SELECT WithLotNumber FROM tbInvMaster WHERE ItemID = :item"),
                                                {{QStringLiteral("item"), code}});
        if (!lot.isValid() || lot.isNull() || lot.toInt() != 1) continue;
        if (w.grdDetails->TextMatrix(row, W::ColExpiry).isEmpty()) {
            ui::MsgBox(QStringLiteral("No expiration date for item # %1.").arg(row), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            return row;
        }
        if (w.grdDetails->TextMatrix(row, W::ColLot).isEmpty()) {
            ui::MsgBox(QStringLiteral("No LOT # for item # %1.").arg(row), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            return row;
        }
    }
    return 0;
}

// Whether every line standing may be received without a permit: none of its items is a regulated
// drug at a regulated location. Codes are texts; a report without lines has nothing regulated.
bool PDEAProceed(W& w)
{
    QStringList items;
    for (int row = 1; row < w.grdDetails->Rows(); ++row) {
        const QString code = w.grdDetails->TextMatrix(row, W::ColCode).trimmed();
        if (!code.isEmpty() && w.grdDetails->TextMatrix(row, W::ColDeleted) != QLatin1String("X") && !items.contains(code)) items << code;
    }
    return items.isEmpty() || PDEARegulatedItems(Connection(), items).isEmpty();
}

// The grid's lines as the save stores them.
QList<RRLineValues> linesOf(W& w)
{
    QList<RRLineValues> lines;
    auto& g = *w.grdDetails;
    for (int row = 1; row < g.Rows(); ++row) {
        auto cell = [&](int col) { return g.TextMatrix(row, col); };
        if (cell(W::ColCode).trimmed().isEmpty()) continue;
        RRLineValues l;
        l.ItemID = cell(W::ColCode).trimmed();
        l.Quantity = num(cell(W::ColQty));
        if (w.state.blnCorrection) l.Quantity = -std::fabs(l.Quantity);
        l.ListCost = Currency::fromDouble(num(cell(W::ColListCost)));
        const double packing = std::nearbyint(num(cell(W::ColPacking)));
        if (packing > 32767 || packing < -32768)
            throw AppError(vbObjectError + 1, QStringLiteral("frmPurchaseRecording"),
                           QStringLiteral("Packing must be a number from 1 to 32767."));
        l.Packing = int(packing);
        l.LotNumber = cell(W::ColLot).trimmed();
        l.Discount = num(cell(W::ColDiscount));
        l.Deal1 = num(cell(W::ColDeal1));
        l.Deal2 = num(cell(W::ColDeal2));
        l.ExpirationDate = QDate::fromString(cell(W::ColExpiry).trimmed(), QStringLiteral("MM/dd/yyyy"));
        l.NetCost = Currency::fromDouble(num(cell(W::ColNetCost)));
        l.QtyOrdered = num(cell(W::ColQtyOrdered));
        l.BackOrder = num(cell(W::ColBackOrder));
        l.TotalNetCost = Currency::fromDouble(num(cell(W::ColTotalCost)));
        l.VAT = num(cell(W::ColVAT));
        l.Regular = cell(W::ColRegular) == QLatin1String("*");
        l.PORecordNumber = qint64(num(cell(W::ColPORecord)));
        l.isADS = cell(W::ColADS) == QLatin1String("Y");
        l.isTrans = cell(W::ColTransfer) == QLatin1String("Y");
        l.VatInclusive = cell(W::ColVatInclusive);
        l.AverageCost = Currency::fromDouble(num(cell(W::ColAverageCost)));
        l.POSequenceNumber = qint64(num(cell(W::ColPOSequence)));
        l.AddDiscount = Currency::fromDouble(num(cell(W::ColAddDiscount)));
        l.PONumber = cell(W::ColPONumber).trimmed();
        l.isConvertKit = cell(W::ColKit) == QLatin1String("Y");
        l.isUpdateAllLoc = cell(W::ColUpdateAllLoc);
        l.PriceStatus = cell(W::ColPriceStatus);
        l.TargetLocation = cell(W::ColTargetLocation);
        l.TotalGrossAmount = Currency::fromDouble(num(cell(W::ColTotalGross)));
        l.GrossAmount = Currency::fromDouble(num(cell(W::ColGross)));
        l.dRIVNumber = cell(W::ColRIVNumber).trimmed();
        l.Removed = cell(W::ColDeleted) == QLatin1String("X");
        lines << l;
    }
    return lines;
}

RRHeaderValues headerOf(W& w)
{
    RRHeaderValues h;
    h.RecordNumber = w.recordNumber();
    h.EditCount = w.state.EditCount;
    h.CorrectionEntry = w.state.blnCorrection;
    h.RRNumber = w.txtRRNumber->text().trimmed();
    h.LocationID = w.locationID();
    h.SupplierID = w.txtSupplierCode->text().trimmed();
    h.TransDate = w.txtTransDate->dateTime();
    h.TransNum = w.txtDocNum->text().trimmed();
    h.PONumber = w.txtPONumber->text().trimmed();
    h.InvoiceDate = w.dpInvoice->dateTime();
    h.PODate = w.dpPO->dateTime();
    h.RIVNumber = w.txtRIV->text().trimmed();
    h.RIVDate = w.dpRIV->dateTime();
    h.RequisitionerUserID = w.txtReq->text().trimmed();
    h.Remarks = w.txtRemarks->text();
    h.PORecordNumber = w.state.intPORecordNumber;
    h.PU_ID = w.cboTransType->BoundText().trimmed().toInt();
    const QString type = w.cboTransType->currentText().trimmed();
    h.TypeLetter = type.isEmpty() ? QChar() : type.at(0).toUpper();
    h.DeliveryNum = w.txtDeliveryNum->text().trimmed();
    h.DeliveryDate = w.dtpDeliveryDate->dateTime();
    h.TermsID = w.cboTerms->Tag().toInt();
    h.Purchaser = w.txtPurchaserCode->text().trimmed();
    h.MultiplePO = w.chkMultiple->isChecked();
    h.InvoiceAmount = Currency::fromDouble(num(w.txtInvoiceAmount->text()));
    h.InvoiceDiscount = Currency::fromDouble(num(w.txtInvoiceDiscount->text()));
    h.FreightCharge = Currency::fromDouble(num(w.txtFreightCharge->text()));
    h.withPermit = GetSwitch(QStringLiteral("80"));
    h.addVatToListCost = gclsSwitches.enableRRAddVatToListCost();
    h.doubleCheckLines = site("GOVRT") && !w.state.blnCorrection && !w.state.blnManual;
    h.PermitNum = w.txtPermit->text().trimmed();
    h.PermitDate = w.dpPermit->date();
    return h;
}

class ProgramLineHalf final : public RRLineHalf {
public:
    void ComputeNetAmount(W& w) override
    {
        rrcosting::LineCostInput in = input(w);
        in.poLineWithVat = IsPOWithVAT(linePONumber(w), w.txtProdCode->text());
        const rrcosting::LineCost cost = rrcosting::lineCost(in);
        w.txtTotalCost->setText(w.DoubleDisplayFormat(cost.totalNetCost.toDouble()));
        w.txtNetCost->setText(w.DoubleDisplayFormat(cost.netCost.toDouble()));
    }

    void computeGrossAmount(W& w) override
    {
        const rrcosting::LineCost cost = rrcosting::lineCost(input(w));
        w.txtTotalGross->setText(QString::number(cost.totalGross.toDouble(), 'f', 2));
        w.txtGross->setText(w.DoubleDisplayFormat(cost.gross.toDouble()));
    }

    void getPOQuantities(W& w) override
    {
        const QString item = w.txtProdCode->text().trimmed();
        const qint64 sequence = qint64(std::nearbyint(num(w.lblSequenceNumber->text())));
        if (sequence > 0) {
            const QVariant ordered = Connection().value(QStringLiteral("SELECT Quantity FROM tbInvPODetails WHERE SequenceNumber = :s"),
                                                        {{QStringLiteral("s"), sequence}});
            if (ordered.isValid() && !ordered.isNull()) w.lblQtyOrdered->setText(plain(ordered.toDouble()) + QStringLiteral(" "));
        }
        const QString document = w.state.blnCorrection ? w.txtDocNum->text().trimmed() : linePONumber(w);
        const int mode = w.state.blnCorrection ? 1 : 2;
        // A report without an order has received nothing against one: no lookup.
        const double received = mode == 2 && document.isEmpty()
            ? 0
            : GetQuantityFromStock(item, document, w.locationID(), QStringLiteral("PU"), mode, int(sequence),
                                   mode == 1 ? w.txtRRNumber->text() : QString());
        w.lblStockQty->setText(QString::number(std::nearbyint(received), 'f', 0));
        const double ordered = num(w.lblQtyOrdered->text());
        const double got = num(w.lblStockQty->text());
        // What came in is counted in the order's units, as the order: what it still owes.
        const double pending = ordered - got;
        w.lblQtyPending->setText(QString::number(std::nearbyint(pending), 'f', 0));
    }

    void txtProdCode_Validate(W& w, bool& Cancel) override
    {
        const QString code = w.txtProdCode->text().trimmed();
        const bool requisitionType = w.cboTransType->Tag().trimmed() == QLatin1String("6");
        bool fromOrder = false;
        const int row = w.grdDetails->Row();
        // A line of the grid shown in the boxes keeps its figures while its code is the same.
        const bool shownLine = !w.state.blnNewItem && row >= 1 && !code.isEmpty() && w.grdDetails->TextMatrix(row, W::ColCode).trimmed() == code;
        if (code.isEmpty() && !searchClicked && !requisitionType) {
            w.txtProdName->clear();
        } else if (shownLine && !searchClicked) {
        } else {
            if (w.state.blnManual) {
                w.state.blnPO = false;
                w.state.blnAdd = false;
            }
            if (w.state.blnPO || w.state.blnAdd || w.state.blnCorrection) {
                if (!orderLinePath(w, code, Cancel, fromOrder)) return;   // "Item was already corrected.": nothing more
            } else if (site("Q7TX") && requisitionType) {
                requisitionPick(w);
            } else {
                itemPath(w, code, Cancel);
            }
        }
        getPOQuantities(w);
        // The quantity was proposed before the line's figures stood: its back order follows them.
        if (fromOrder) w.refreshBackOrder();
        w.CheckTranscode(w.txtProdCode->text(), w.locationID());
        w.CheckKitConvert(w.txtProdCode->text());
        searchClicked = false;
    }

    void cmdOK_Click(W& w) override
    {
        auto& g = *w.grdDetails;
        const double qty = num(w.txtWithdraw->text());
        if (w.state.blnNewItem && sameItemElsewhere(w) && LookForString(w, W::ColPOSequence, plain(num(w.lblSequenceNumber->text())))) {
            ShowInfo(QStringLiteral("Item already exists."));
            focus(w.txtProdCode);
            return;
        }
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
        if (!modTools::IsNumeric(w.txtUnitCost->text())) {
            ShowInfo(QStringLiteral("Invalid List Cost. Only numeric values allowed."));
            focus(w.txtUnitCost);
            return;
        }
        if (num(w.txtUnitCost->text()) < 0) {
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
        if (w.state.blnCorrection) {
            if (qty > num(w.txtDeal1->text())) {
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
        if (!siteLotRulesPass(w, /*beforeCeiling=*/true)) return;
        if (gclsSwitches.Switch123() && num(w.txtMWP->text()) > 0 && num(w.txtMWP->text()) < num(w.txtUnitCost->text())) {
            ShowInfo(QStringLiteral("Cost is Greater than MWP Price"));
            focus(w.txtUnitCost);
            return;
        }
        if (!siteLotRulesPass(w, /*beforeCeiling=*/false)) return;
        const double ordered = num(w.lblQtyOrdered->text());
        if (!w.chkManual->isChecked() && ordered > 0 && ordered < qty - num(w.txtDeal1->text())
            && ui::MsgBox(QStringLiteral("Quantity received is greater than quantity ordered.  Do you wish to proceed?"), ui::Buttons::YesNo,
                          ui::Icon::Information, QStringLiteral("MESSAGE")) == ui::Answer::No) {
            focus(w.txtWithdraw);
            return;
        }
        // Site TRUK: a delivery after an earlier one brings no more than the order still owes.
        if (site("TRUK") && qty > num(w.txtDeal1->text()) && num(w.lblStockQty->text()) > 0 && num(w.lblQtyPending->text()) > 0) {
            ui::MsgBox(QStringLiteral("Quantity exceeds Back Order!"), ui::Buttons::OK, ui::Icon::Exclamation);
            w.txtWithdraw->setText(QStringLiteral("0"));
            focus(w.txtWithdraw);
            return;
        }

        // Selling prices: does this delivery raise or lower them, and everywhere?
        QString status;
        QString flag = QStringLiteral("N");
        double newOut = 0;
        const bool ask95 = GetSwitch(QStringLiteral("95"));
        if (GetSwitch(QStringLiteral("89"))) {
            const double current = num(w.txtListCost->text());
            const double entered = num(w.txtUnitCost->text());
            if (current != entered) {
                status = current < entered ? QStringLiteral("I") : QStringLiteral("D");
                ShowInfo(current < entered ? QStringLiteral("Reminder! Selling Price for this item have increased.")
                                           : QStringLiteral("Reminder! Selling Price for this item have decreased."));
                if (ask95)
                    flag = yn(ui::MsgBox(QStringLiteral("Are you sure to update all locations?"), ui::Buttons::YesNo, ui::Icon::Question)
                              == ui::Answer::Yes);
            }
        } else {
            const double basis = IsCanConvert && !site("VLOX") ? num(w.txtUnitCost->text()) : num(w.txtAverageCost->text());
            const int packing = int(std::nearbyint(num(w.txtNewPacking->text())));
            newOut = ComputeSellingPrice(basis, packing, w.state.dblMarkupOut, gdblOutPatientRounding, false);
            const double newIn = ComputeSellingPrice(basis, packing, w.state.dblMarkupIn, gdblInPatientRounding, false);
            const bool up = newOut > w.state.dblSellingPriceOut || newIn > w.state.dblSellingPriceIn;
            const bool down = !up && (newOut < w.state.dblSellingPriceOut || newIn < w.state.dblSellingPriceIn);
            auto message = [&](const char* what) {
                return QStringLiteral("Reminder! Selling Price for this item have %1. OUTPATIENT: from %2 to %3; INPATIENT: from %4 to %5.")
                    .arg(QLatin1String(what), priceText(w.state.dblSellingPriceOut), priceText(newOut), priceText(w.state.dblSellingPriceIn),
                         priceText(newIn));
            };
            auto askAll = [&] {
                if (!site("GOVRT") && ask95)
                    flag = yn(ui::MsgBox(QStringLiteral("Are you sure to update selling prices in all locations?"), ui::Buttons::YesNo,
                                         ui::Icon::Exclamation)
                              == ui::Answer::Yes);
            };
            // A notice, not an error: the clerk is told, nothing went wrong.
            if (up) {
                ui::MsgBox(message("increased"), ui::Buttons::OK, ui::Icon::Information);
                askAll();
                status = QStringLiteral("I");
            } else if (down) {
                if (!site("GOVRT")) {
                    ui::MsgBox(message("decreased"), ui::Buttons::OK, ui::Icon::Information);
                    askAll();
                }
                status = QStringLiteral("D");
            }
        }
        if (site("GOVRT")) flag = QStringLiteral("N");
        if (site("QEF") && status == QLatin1String("I")) flag = QStringLiteral("Y");
        w.lblUpdateAllLocations->setText(flag);

        // The entry line into the current row.
        const int row = g.Row();
        if (row < 1) return;
        auto set = [&](int col, const QString& text) { g.setTextMatrix(row, col, text); };
        set(W::ColCode, w.txtProdCode->text());
        set(W::ColName, w.txtProdName->text());
        set(W::ColListCost, w.txtUnitCost->text());
        set(W::ColPacking, w.txtNewPacking->text());
        set(W::ColQty, w.txtWithdraw->text());
        set(W::ColTotalCost, w.txtTotalCost->text());
        set(W::ColNetCost, w.txtNetCost->text());
        set(W::ColQtyOrdered, plain(ordered));
        set(W::ColBackOrder, w.state.blnCorrection ? QStringLiteral("0") : zeroWhenBlank(w.txtBackOrder->text()));
        set(W::ColExpiry, w.expiryText());
        set(W::ColLot, w.txtLotNumber->text());
        set(W::ColDiscount, zeroWhenBlank(w.txtDiscount->text()));
        set(W::ColDeal1, zeroWhenBlank(w.txtDeal1->text()));
        set(W::ColDeal2, zeroWhenBlank(w.txtDeal2->text()));
        set(W::ColVAT, w.txtVAT->text());
        set(W::ColMarkupIn, plain(w.state.dblMarkupIn));
        set(W::ColMarkupOut, plain(w.state.dblMarkupOut));
        set(W::ColOldListCost, plain(w.state.dblOldListCost));
        set(W::ColSellingPriceOut, plain(newOut));
        set(W::ColFree, w.chkFree->isChecked() ? QStringLiteral("*") : QString());
        set(W::ColDonation, w.chkDonation->isChecked() ? QStringLiteral("*") : QString());
        set(W::ColRegular, w.chkRegular->isChecked() ? QStringLiteral("*") : QString());
        set(W::ColPORecord, w.txtPO->text());
        set(W::ColADS, yn(w.chkAdS->isChecked()));
        set(W::ColTransfer, yn(w.chkTransfer->isChecked()));
        set(W::ColVatInclusive, yn(w.chkVatInclusive->isChecked()));
        set(W::ColKit, yn(w.chkKit->isChecked()));
        set(W::ColAverageCost, w.txtAverageCost->text());
        set(W::ColPOSequence, plain(num(w.lblSequenceNumber->text())));
        set(W::ColAddDiscount, zeroWhenBlank(w.txtAddDiscount->text()));
        set(W::ColPONumber, w.txtPONumberMulti->text());
        set(W::ColUpdateAllLoc, flag);
        set(W::ColTargetLocation, w.state.strTargetLocationID);
        set(W::ColPriceStatus, status);
        set(W::ColRIVNumber, w.state.strLineRIVNumber.isEmpty() ? w.txtRIV->text().trimmed() : w.state.strLineRIVNumber);
        set(W::ColGross, w.txtGross->text());
        set(W::ColTotalGross, w.txtTotalGross->text());

        QColor colour;
        if (status == QLatin1String("I")) colour = QColor(0xC0, 0xFF, 0xC0);
        else if (status == QLatin1String("D")) colour = QColor(0xFF, 0xFF, 0xC0);
        else if (w.chkDonation->isChecked()) colour = QColor(0xFF, 0xE0, 0xC0);
        else if (w.chkFree->isChecked()) colour = QColor(0xC0, 0xC0, 0xFF);
        g.setRowBackColor(row, colour);

        const bool last = row == g.Rows() - 1;
        if (!last && w.state.blnPO) g.setRow(row + 1);
        w.cmdOK->setEnabled(false);
        w.DisplayTotal();
        w.DisplayLineNumber();
        w.cmdAdd_Click();
        if (w.cmdAdd->isEnabled() && w.cmdAdd->isVisible()) w.cmdAdd->setFocus();
    }

    void cmdPO_Click(W& w) override
    {
        QString number = w.txtPONumber->text().trimmed();
        if (w.txtSupplierCode->text().trimmed().isEmpty()) {
            ShowInfo(QStringLiteral("Supplier Code is required."));
            focus(w.txtSupplierCode);
            return;
        }
        if (w.state.blnManual) {
            w.txtPONumber->setEnabled(true);
        } else {
            const QString location = w.locationID().trimmed();
            clsPurchaseOrder order;
            order.setActiveConnection(Connection());
            if (!order.LoadPurchaseOrder(number, location)) {
                if (!w.ordersToReceive()) return;
                const auto picker = openPicker(QStringLiteral("frmListPO"), {{"RRRecordNumber", double(w.recordNumber())},
                                                                            {"EP", w.EP()},
                                                                            {"AllItems", false},
                                                                            {"PONumber", QString()},
                                                                            {"LocationID", w.locationID()},
                                                                            {"SupplierID", w.txtSupplierCode->text()}});
                if (!picker) return;
                ui::current().execModal(picker.get());
                w.txtPO->setText(plain(picker->property("Recordnumber").toDouble()));
                number = picker->property("InvoiceNumber").toString().trimmed();
                pickerAllItems = picker->property("AllItems").toBool();
            }
            if (!number.isEmpty()) {
                if (!order.LoadPurchaseOrder(number, location)) {
                    ui::MsgBox(QStringLiteral("P.O. # is not in record."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
                    w.txtPONumber->clear();
                    w.state.blnPO = false;
                } else {
                    w.txtReq->setEnabled(false);
                    w.cmdReq->setEnabled(false);
                    w.txtRIV->setText(order.RIVNumber);
                    if (order.RIVDate.isValid()) w.dpRIV->setDate(order.RIVDate);
                    w.txtPONumber->setText(order.PONumber);
                    if (order.PODate.isValid()) w.dpPO->setDate(order.PODate);
                    w.state.intPORecordNumber = qint64(order.Recordnumber);
                    w.txtReq->setText(order.Requisitioner);
                    if (gclsEmployee.Search(order.Requisitioner)) w.lblReq->setText(gclsEmployee.CompleteName);
                    // The invoice typed stays unless the order names one.
                    if (!order.Invoice.trimmed().isEmpty()) w.txtDocNum->setText(order.Invoice);
                    if (const auto terms = order.Terms()) w.cboTerms->setBoundText(QString::number(terms->Code));
                    if (pickerAllItems) loadOrderLines(w, qint64(order.Recordnumber), order.PONumber);
                    w.cmdInvoice->setEnabled(false);
                    w.cmdCode->setEnabled(true);
                    w.state.blnPO = true;
                }
            }
        }
        w.chkMultiple->setEnabled(w.txtPONumber->text().trimmed().isEmpty() && !w.state.blnManual);
    }
    // "Add PO ": one more order of the supplier into a multiple-PO report, its chosen lines
    // appended below the lines already there.
    void cmdSearchPO_Click(W& w) override
    {
        if (w.txtSupplierCode->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please enter the suppliercode."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            focus(w.txtSupplierCode);
            return;
        }
        // Only a line changed since it was shown is pending; a listed line shown there is not.
        if (w.entryPending(false)) {
            ui::MsgBox(QStringLiteral("You have a pending entry. Please click UPDATE LIST button first to add the item in the list."), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("MESSAGE"));
            focus(w.cmdOK);
            return;
        }
        QString number = w.txtPONumber->text().trimmed();
        if (w.state.blnManual) return;
        const QString location = w.locationID().trimmed();
        clsPurchaseOrder order;
        order.setActiveConnection(Connection());
        // Only lines chosen in this opening of the picker are appended, never an earlier choice.
        bool chosen = false;
        if (!order.LoadPurchaseOrder(number, location)) {
            if (!w.ordersToReceive()) return;
            const auto picker = openPicker(QStringLiteral("frmListMultiPO"), {{"EP", w.EP()},
                                                                             {"AllItems", false},
                                                                             {"PONumber", QString()},
                                                                             {"LocationID", w.locationID()},
                                                                             {"SupplierID", w.txtSupplierCode->text()}});
            if (!picker) return;
            ui::current().execModal(picker.get());
            w.txtPO->setText(plain(picker->property("Recordnumber").toDouble()));
            number = picker->property("InvoiceNumber").toString().trimmed();
            chosen = picker->property("TheresEntry").toBool();
            w.cmdCode->setEnabled(true);
            w.state.blnPO = true;
        }
        if (number.isEmpty()) {
            w.txtPONumber->setEnabled(true);
            return;
        }
        if (!order.LoadPurchaseOrder(number, location)) return;
        w.txtReq->setEnabled(false);
        w.cmdReq->setEnabled(false);
        w.txtRIV->setText(order.RIVNumber);
        if (order.RIVDate.isValid()) w.dpRIV->setDate(order.RIVDate);
        w.state.intPORecordNumber = qint64(order.Recordnumber);
        w.txtReq->setText(order.Requisitioner);
        if (!order.Invoice.trimmed().isEmpty()) w.txtDocNum->setText(order.Invoice);

        auto& po = *w.grdPO;
        const int selected = po.Row();
        for (int row = 1; row < po.Rows(); ++row) {
            if (po.TextMatrix(row, 0) != number) continue;
            if (w.state.blnNewItem && row != selected && number == order.PONumber.trimmed())
                ui::MsgBox(QStringLiteral("Item is already entered. "), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            else
                ShowInfo(QStringLiteral("PO is already in the list"));
            return;
        }
        int target = -1;
        for (int row = 1; row < po.Rows() && target < 0; ++row)
            if (po.TextMatrix(row, 0).isEmpty()) target = row;
        if (target < 0) {
            po.AddItem(QString());
            target = po.Rows() - 1;
        }
        const auto shortDate = [](const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); };
        po.setTextMatrix(target, 0, number);
        po.setTextMatrix(target, 1, shortDate(order.PODate));
        po.setTextMatrix(target, 2, order.TotalAmount.toString(2));
        po.setTextMatrix(target, 3, order.RIVNumber);
        po.setTextMatrix(target, 4, shortDate(order.RIVDate));

        if (chosen) {
            auto& g = *w.grdDetails;
            for (int i = 1; i <= gcolForPO.Count(); ++i) {
                const forPO& l = *gcolForPO.Item(i);
                if (g.Rows() < 2 || !g.TextMatrix(g.Rows() - 1, W::ColName).isEmpty()) g.AddItem(QString());
                const int row = g.Rows() - 1;
                for (int col = 0; col < W::ColCount; ++col) g.setTextMatrix(row, col, QString());
                PulledLine p;
                p.item = l.ItemID;
                p.name = l.ItemName;
                p.listCost = l.UnitCost;
                p.packing = l.Packing;
                p.due = l.POQty;
                p.ordered = l.Deal1;
                p.free = l.Deal2;
                p.discount = l.Discount;
                p.addDiscount = l.addDiscount;
                p.vat = l.VatInclusive;
                p.sequence = l.SequenceNumber;
                p.poNumber = l.PONumber;
                p.poRecord = w.txtPO->text();
                p.riv = order.RIVNumber;
                writePulledLine(w, row, p);
            }
            // The last line added is the one shown: a listed line, not a new entry.
            g.setRow(g.Rows() - 1);
            w.state.blnNewItem = g.TextMatrix(g.Rows() - 1, W::ColCode).isEmpty();
            w.cmdInvoice->setEnabled(false);
            w.cmdCode->setEnabled(true);
            w.state.blnPO = true;
        }
        w.LoadToText();
        w.DisplayTotal();
        w.DisplayLineNumber();
    }

    void cmdSave_Click(W& w) override
    {
        if (!w.TheresEntry()) {
            ui::MsgBox(QStringLiteral("You have not entered any items yet."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            focus(w.grdDetails);
            return;
        }
        // Only a line changed since it was shown is pending, not a listed line shown in the boxes.
        if (w.entryPending()) {
            ui::MsgBox(QStringLiteral("You have a pending entry. Please click UPDATE LIST button first to add the item in the list."), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("MESSAGE"));
            return;
        }
        if (w.txtDocNum->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Invalid document number..."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            focus(w.txtDocNum);
            return;
        }
        if (w.txtSupplierCode->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Invalid supplier..."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            focus(w.txtSupplierCode);
            return;
        }
        const std::pair<QDateTimeEdit*, QString> dates[] = {{w.txtTransDate, QStringLiteral("Date Received")},
                                                             {w.dpInvoice, QStringLiteral("Invoice Date")},
                                                             {w.dtpDeliveryDate, QStringLiteral("Delivery Date")},
                                                             {w.dpPO, QStringLiteral("P.O. Date")},
                                                             {w.dpRIV, QStringLiteral("R.I.V. Date")}};
        for (const auto& [date, caption] : dates)
            if (date->isVisible() && !CheckDocumentDate(date, caption)) return;
        if (const int row = DetailsOK(w); row >= 1) {
            w.grdDetails->setRow(row);
            w.grdDetails->setCol(1);
            focus(w.grdDetails);
            return;
        }
        if ((site("ZEV") || GetSwitch(QStringLiteral("81"))) && w.txtPermit->text().trimmed().isEmpty() && !PDEAProceed(w)) {
            ui::MsgBox(QStringLiteral("Some items on the list are regulated by PDEA. Please set Permit # and Date Issued."), ui::Buttons::OK,
                       ui::Icon::Information);
            focus(w.txtPermit);
            return;
        }
        if (GetSwitch(QStringLiteral("61"))
            && ui::MsgBox(QStringLiteral("Transaction Date: %1 will be reflected on Stock Card. Proceed?")
                              .arg(QLocale().toString(w.txtTransDate->dateTime(), QLocale::ShortFormat)),
                          ui::Buttons::YesNo, ui::Icon::Question)
                   == ui::Answer::No)
            return;
        if (w.state.blnCorrection && w.txtRRNumber->text().isEmpty()) {
            modErrorHandling::ShowError(QStringLiteral("RR Number is required."));
            return;
        }
        // A correction entry, where the profile asks for it, is approved by another user; the
        // approval is stored with the save.
        QString approvedBy;
        if (w.state.blnCorrection && IsApproveCorrection) {
            const auto signIn = openPicker(QStringLiteral("frmDeletePassword"), {});
            if (!signIn) return;
            ui::current().execModal(signIn.get());
            if (!signIn->property("OKCharge").toBool()) return;
            approvedBy = signIn->property("VerifyID").toString().trimmed();
            if (approvedBy.compare(gstrUserID.trimmed(), Qt::CaseInsensitive) == 0) {
                ShowInfo(QStringLiteral("A correction entry must be approved by another user."));
                return;
            }
        }
        const RRHeaderValues header = headerOf(w);
        const QList<RRLineValues> lines = linesOf(w);
        RRSaveResult saved;
        try {
            db::Transaction t(Connection());
            saved = saveReceivingReport(Connection(), header, lines, gstrUserID);
            if (!approvedBy.isEmpty()) sp_Inv_ApproveRRCorrection(Connection(), saved.RecordNumber, approvedBy);
            t.commit();
        } catch (const DbError&) {
            throw;
        } catch (const AppError& e) {
            // A refusal of the save (changed on another workstation, nothing to correct): the
            // transaction is gone, the window stays as it was.
            if (e.number() < vbObjectError || e.number() > vbObjectError + 65535) throw;
            ShowInfo(e.description());
            return;
        }
        w.state.strRRRecordNumber = QString::number(saved.RecordNumber);
        w.state.EditCount = saved.EditCount;
        w.IsSaved = true;
        if (!approvedBy.isEmpty()) ui::MsgBox(QStringLiteral("Request successfully Verified!"), ui::Buttons::OK, ui::Icon::None);
        SaveUserLog((w.state.blnCorrection ? QStringLiteral("Edited Correction Entry.  RR# : ") : QStringLiteral("Edited Receiving Report.  RR# : "))
                    + w.state.strRRRecordNumber);
        w.close();
    }

    void cmdSearch_Click(W& w) override
    {
        searchClicked = true;
        bool cancel = false;
        txtSupplierCode_Validate(w, cancel);
    }

    void txtSupplierCode_Validate(W& w, bool& Cancel) override
    {
        if (w.txtSupplierCode->text().trimmed().isEmpty() && !searchClicked) {
            w.txtSupplierName->clear();
            setMultiFrame(w, false);
        } else {
            setMultiFrame(w, true);
            clsSupplier supplier;
            supplier.setActiveConnection(Connection());
            if (supplier.SearchSupplier(searchClicked ? QString() : w.txtSupplierCode->text())) {
                const QString before = w.state.strSupplierID;
                w.txtSupplierCode->setText(supplier.SupplierID);
                w.txtSupplierName->setText(supplier.SupplierName);
                w.state.strSupplierID = supplier.SupplierID.trimmed();
                // Another supplier before any line stands: the order taken was the other one's.
                if (!before.isEmpty() && before != w.state.strSupplierID && !w.TheresEntry()) forgetOrder(w);
                if (site("VLOX")) {
                    const bool open = !w.chkManual->isChecked();
                    w.txtSupplierCode->setEnabled(open);
                    w.cmdSearch->setEnabled(open);
                } else {
                    w.lockSupplierToLines();
                }
            } else {
                Cancel = true;
            }
        }
        searchClicked = false;
    }

    void cmdReq_Click(W& w) override
    {
        clsEmployee employee;
        if (employee.Search(w.txtReq->text().trimmed())) {
            w.txtReq->setText(employee.EmployeeID);
            w.lblReq->setText(employee.CompleteName);
            return;
        }
        if (w.state.blnFirstLoad) {
            w.txtReq->clear();
            return;
        }
        const QString code = pickEmployee(w, w.txtReq->text());
        if (code.isEmpty()) {
            w.txtReq->clear();
            w.lblReq->clear();
            return;
        }
        if (employee.Search(code)) {
            w.txtReq->setText(employee.EmployeeID);
            w.lblReq->setText(employee.CompleteName);
            focus(w.txtRemarks);
        } else {
            ui::MsgBox(QStringLiteral("Employee not found!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        }
    }

    void cmdPur_Click(W& w) override
    {
        if (w.state.blnFirstLoad) {
            w.txtPurchaserCode->clear();
            return;
        }
        const QString code = pickEmployee(w, w.txtPurchaserCode->text());
        if (code.isEmpty()) {
            w.txtPurchaserCode->clear();
            w.txtPurchaserName->clear();
            return;
        }
        clsEmployee employee;
        if (w.chkAll->isChecked()) employee.Search2(code);
        else employee.Search(code);
        w.txtPurchaserCode->setText(employee.EmployeeID);
        w.txtPurchaserName->setText(employee.CompleteName);
    }

    void cmdRIV_Click(W& w) override
    {
        if (w.txtSupplierCode->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("Select supplier first!"), ui::Buttons::OK, ui::Icon::Information);
            focus(w.txtSupplierCode);
            return;
        }
        const auto picker = requisitionPicker(w);
        if (!picker) return;
        w.txtRIV->setText(picker->property("RIVNumber").toString());
    }

private:
    // The item path: a typed or scanned code looked up among the location's items.
    static void itemPath(W& w, const QString& code, bool& Cancel)
    {
        QString typed = code;
        const QString resolved = ResolveBarcode(typed);
        clsItem item;
        item.setActiveConnection(Connection());
        if (!item.SearchItem(searchClicked ? QString() : resolved, w.cboLocation->currentText(), w.locationID(), false, QString())) {
            Cancel = true;
            return;
        }
        const auto master = item.ItemMaster();
        w.txtProdCode->setText(item.ItemID);
        fillItem(w, item, *master);
        w.state.dblOldListCost = master->ListCost;
        w.txtListCost->setText(plain(master->ListCost));
        if (gclsSwitches.Switch123()) w.txtMWP->setText(w.DoubleDisplayFormat(master->MWP));
        if (!(modTools::IsNumeric(w.txtUnitCost->text()) && num(w.txtUnitCost->text()) > 0)) w.txtUnitCost->setText(plain(master->ListCost));
        w.txtNewPacking->setText(plain(master->Packing));
        showADS(w, item);
    }

    // What both paths show of the item: its name, packing, stock, cost, mark-ups and prices.
    static void fillItem(W& w, const clsItem& item, const clsItemMaster& master)
    {
        w.txtProdName->setText(master.ItemName.trimmed() + QStringLiteral(" ") + master.ItemDesc);
        w.txtPacking->setText(plain(master.Packing));
        w.txtOnhand->setText(plain(item.OnHand));
        w.txtAverageCost->setText(w.DoubleDisplayFormat(master.AverageCost.toDouble()));
        w.state.dblMarkupIn = item.MarkupIn;
        w.state.dblMarkupOut = item.MarkupOut;
        w.state.dblSellingPriceIn = item.SellingPriceIn();
        w.state.dblSellingPriceOut = item.SellingPriceOut();
    }

    static void showADS(W& w, const clsItem& item)
    {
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
    static bool orderLinePath(W& w, const QString& code, bool& Cancel, bool& filled)
    {
        db::Connection& c = Connection();
        const QString location = w.locationID();
        const qint64 sequence = qint64(std::nearbyint(num(w.lblSequenceNumber->text())));
        db::Rows rows;
        bool fallback = false;
        if (site("WIXO")) {
            rows = sp_Inv_ListPOItemOnly_MultipleEntry(c, w.txtPONumber->text(), location, code, sequence);
        } else if (w.chkMultiple->isChecked()) {
            // The line's own order when it has one (a line pulled earlier), else the order chosen
            // in the list of the report's orders.
            QString po = w.txtPONumberMulti->text().trimmed();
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
                rows = sp_Inv_ListPOItemOnlyCorrection(c, rr, location, code);
            } else {
                // Switch 218: the invoice pins the delivery too.
                rows = sp_Inv_ListPOItemOnlyCorrection_WithPO(c, po, location, code, rr,
                                                              gclsSwitches.enableListPOItemUsingTransnum() ? w.txtDocNum->text() : QString());
                if (rows.isEmpty() && site("GOVRT")) {
                    rows = sp_Inv_ListPOItemOnlyCorrection_WithPO_GOVRT(c, w.txtDocNum->text(), po, location, code);
                    fallback = true;
                }
            }
        }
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
        w.txtPacking->setText(plain(r.number(QStringLiteral("Packing"))));
        w.state.dblOldListCost = r.number(QStringLiteral("ListCost"));
        w.txtListCost->setText(w.DoubleDisplayFormat(master->ListCost));
        w.txtWithdraw->setText(plain(quantity + free));
        w.lblQtyOrdered->setText(plain(r.number(QStringLiteral("QuantityOrdered"))));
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
        if (!r.isNull(QStringLiteral("Total"))) w.txtTotalCost->setText(w.DoubleDisplayFormat(r.money(QStringLiteral("Total")).toDouble()));
        if (site("KORVU")) w.txtTotalCost->setEnabled(true);
        if (gclsSwitches.Switch123()) w.txtMWP->setText(w.DoubleDisplayFormat(master->MWP));
        if (!r.isNull(QStringLiteral("ListCost"))) w.txtUnitCost->setText(plain(r.money(QStringLiteral("ListCost")).toDouble()));
        if (w.txtNewPacking->text().trimmed().isEmpty() && !r.isNull(QStringLiteral("Packing")))
            w.txtNewPacking->setText(plain(r.number(QStringLiteral("Packing"))));
        w.tickBox(w.chkRegular, true);
        showADS(w, item);
        // The line received is the order line found: its receipt is posted against that line.
        if (r.int64(QStringLiteral("SequenceNumber")) > 0) w.lblSequenceNumber->setText(plain(double(r.int64(QStringLiteral("SequenceNumber")))));
        if (r.int64(QStringLiteral("PORecordNumber")) > 0) w.txtPO->setText(plain(double(r.int64(QStringLiteral("PORecordNumber")))));
        if (fallback) w.txtPONumber->setText(r.text(QStringLiteral("retrievedPONumber")));
        filled = true;
        return true;
    }

    // The requisition picker of the supplier at the location, shown; nothing when its load failed.
    static std::unique_ptr<QDialog> requisitionPicker(W& w)
    {
        auto picker = openPicker(QStringLiteral("frmListRIV"), {{"RIVNumber", w.txtRIV->text().trimmed()},
                                                               {"Title", w.txtSupplierName->text()},
                                                               {"PRDate", gdteServerDate},
                                                               {"LocationID", w.locationID()},
                                                               {"SupplierID", w.txtSupplierCode->text()}});
        if (picker) ui::current().execModal(picker.get());
        return picker;
    }

    // Site Q7TX, transaction type "6": requisition lines picked straight into the grid.
    static void requisitionPick(W& w)
    {
        gcolForOrder.Clear();
        const auto picker = requisitionPicker(w);
        if (!picker || !picker->property("TheresEntry").toBool()) return;
        auto& g = *w.grdDetails;
        for (int i = 1; i <= gcolForOrder.Count(); ++i) {
            const ForOrder& e = *gcolForOrder.Item(i);
            int found = -1;
            for (int row = 1; row < g.Rows() && found < 0; ++row)
                if (g.TextMatrix(row, W::ColCode) == e.ItemID) found = row;
            const double cost = num(e.UnitCost);
            if (found > 0) {
                g.setTextMatrix(found, W::ColPacking, plain(e.Packing));
                QString qty = QString::number(e.ForOrderQuantity, 'f', 2);
                if (qty.startsWith(QLatin1String("0."))) qty.remove(0, 1);
                g.setTextMatrix(found, W::ColQty, qty);
                g.setTextMatrix(found, W::ColTotalCost, plain(num(g.TextMatrix(found, W::ColListCost)) * num(qty)));
                continue;
            }
            if (!g.TextMatrix(g.Rows() - 1, W::ColCode).isEmpty()) {
                g.setRows(g.Rows() + 1);
                g.setRow(g.Rows() - 1);
            }
            const int row = g.Rows() - 1;
            auto set = [&](int col, const QString& text) { g.setTextMatrix(row, col, text); };
            set(W::ColCode, e.ItemID);
            set(W::ColName, e.ItemName);
            set(W::ColQty, plain(e.ForOrderQuantity));
            set(W::ColQtyOrdered, plain(e.ForOrderQuantity));
            set(W::ColPacking, plain(e.Packing));
            set(W::ColListCost, e.UnitCost);
            set(W::ColTotalCost, plain(cost * e.ForOrderQuantity));
            set(W::ColNetCost, e.UnitCost);
            set(W::ColDeal1, plain(e.POQty));
            set(W::ColDeal2, QStringLiteral("0"));
            set(W::ColRegular, QStringLiteral("*"));
            set(W::ColPOSequence, QString());
            set(W::ColPONumber, QString());
            set(W::ColRIVNumber, w.txtRIV->text());
            set(W::ColPORecord, QString());
        }
        if (g.Rows() > 2 && g.TextMatrix(g.Rows() - 1, W::ColCode).isEmpty()) g.setRows(g.Rows() - 1);
        w.grdDetails_DblClick();
    }

    static rrcosting::LineCostInput input(W& w)
    {
        rrcosting::LineCostInput in;
        in.listCost = num(w.txtUnitCost->text());
        in.quantity = num(w.txtWithdraw->text());
        in.packing = num(w.txtNewPacking->text());
        in.discount = num(w.txtDiscount->text());
        in.addDiscount = Currency::fromDouble(num(w.txtAddDiscount->text()));
        in.deal1 = num(w.txtDeal1->text());
        in.deal2 = num(w.txtDeal2->text());
        in.vat = num(w.txtVAT->text());
        in.vatInclusive = w.chkVatInclusive->isChecked();
        in.canConvert = IsCanConvert;
        in.discountKeepsNet = gclsSwitches.disableSubtractDiscountToNetCost();
        return in;
    }
    // The order a report took, forgotten when its supplier is changed before any line stands.
    static void forgetOrder(W& w)
    {
        w.state.blnPO = false;
        w.state.intPORecordNumber = 0;
        w.txtPO->clear();
        if (w.chkMultiple->isChecked()) {
            w.grdPO->setRows(1);
            w.grdPO->setRows(2);
            w.grdPO->setRow(1);
        } else {
            w.txtPONumber->clear();
            w.cmdPO->setEnabled(w.state.blnNeedsPO && !w.state.blnManual);
        }
        if (!w.state.blnManual) w.cmdInvoice->setEnabled(true);
    }
    static void setMultiFrame(W& w, bool enabled)
    {
        for (QWidget* c : std::initializer_list<QWidget*>{w.chkMultiple, w.cmdSearchPO, w.cmdDeletePO, w.grdPO}) c->setEnabled(enabled);
    }
    // A picker made for this opening by name, every input set, loaded; nothing when its load failed.
    static std::unique_ptr<QDialog> openPicker(const QString& name, const QList<QPair<const char*, QVariant>>& values)
    {
        std::unique_ptr<QWidget> made(ui::windows::create(name));
        auto* dialog = qobject_cast<QDialog*>(made.get());
        if (!dialog) throw AppError(424, QStringLiteral("frmPurchaseRecording"), QStringLiteral("The window %1 is missing.").arg(name));
        made.release();
        std::unique_ptr<QDialog> picker(dialog);
        if (picker->objectName().isEmpty()) picker->setObjectName(name);
        for (const auto& [property, value] : values) picker->setProperty(property, value);
        ui::Window* window = ui::Window::of(picker.get());
        if (window && window->widget() == picker.get() && !window->load()) return nullptr;
        return picker;
    }
    // The employee picker: the code chosen, empty when none. All employees with "All" ticked.
    static QString pickEmployee(W& w, const QString& search)
    {
        const auto picker = openPicker(QStringLiteral("frmDispenser"), {{"SearchString", search}, {"AllEmployees", w.chkAll->isChecked()}});
        if (!picker) return QString();
        ui::current().execModal(picker.get());
        return picker->property("Code").toString().trimmed();
    }
    // A line pulled from an order, as the pickers hand it over.
    struct PulledLine {
        QString item, name, poNumber, poRecord, riv;
        double listCost = 0, packing = 0;
        double due = 0;       // what the order line still owes: the quantity proposed
        double ordered = 0;   // the line's ordered quantity (also the deal's bought quantity)
        double free = 0;      // its free goods (the deal's free quantity)
        double discount = 0, addDiscount = 0, vat = 0, sequence = 0;
    };

    // Writes a pulled line into a row as UPDATE LIST would write it from the entry boxes: the
    // quantity still owed, costed by the one costing, so that showing the line and UPDATE LIST on
    // it change none of its figures.
    static void writePulledLine(W& w, int row, const PulledLine& l)
    {
        rrcosting::LineCostInput in;
        in.listCost = l.listCost;
        in.quantity = l.due;
        in.packing = l.packing;
        in.discount = l.discount;
        in.addDiscount = Currency::fromDouble(l.addDiscount);
        in.deal1 = l.ordered;
        in.deal2 = l.free;
        in.vat = l.vat;
        in.vatInclusive = l.vat > 0;
        in.poLineWithVat = IsPOWithVAT(l.poNumber, l.item);
        in.canConvert = IsCanConvert;
        in.discountKeepsNet = gclsSwitches.disableSubtractDiscountToNetCost();
        const rrcosting::LineCost cost = rrcosting::lineCost(in);
        auto& g = *w.grdDetails;
        auto set = [&](int col, const QString& text) { g.setTextMatrix(row, col, text); };
        set(W::ColCode, l.item);
        set(W::ColName, l.name);
        set(W::ColListCost, w.DoubleDisplayFormat(l.listCost));
        set(W::ColPacking, plain(l.packing));
        set(W::ColQty, plain(l.due));
        set(W::ColTotalCost, w.DoubleDisplayFormat(cost.totalNetCost.toDouble()));
        set(W::ColNetCost, w.DoubleDisplayFormat(cost.netCost.toDouble()));
        set(W::ColQtyOrdered, plain(l.ordered));
        // All that was owed comes in: nothing stays on the order.
        set(W::ColBackOrder, QStringLiteral("0"));
        set(W::ColDiscount, plain(l.discount));
        set(W::ColDeal1, plain(l.ordered));
        set(W::ColDeal2, plain(l.free));
        set(W::ColVAT, plain(l.vat));
        if (l.vat > 0) set(W::ColVatInclusive, QStringLiteral("Y"));
        set(W::ColRegular, QStringLiteral("*"));
        set(W::ColPORecord, l.poRecord);
        set(W::ColPOSequence, plain(l.sequence));
        set(W::ColAddDiscount, plain(l.addDiscount));
        set(W::ColPONumber, l.poNumber);
        set(W::ColRIVNumber, l.riv);
        set(W::ColGross, w.DoubleDisplayFormat(cost.gross.toDouble()));
        set(W::ColTotalGross, QString::number(cost.totalGross.toDouble(), 'f', 2));
    }

    // Every open line of the order into the grid, in place of the lines it held.
    static void loadOrderLines(W& w, qint64 orderRecord, const QString& poNumber)
    {
        const db::Rows rows = sp_Inv_ListPODetails(Connection(), orderRecord, w.recordNumber());
        if (rows.isEmpty()) return;
        auto& g = *w.grdDetails;
        g.setRows(int(rows.size()) + 1);
        int row = 1;
        for (const db::Row& r : rows) {
            for (int col = 0; col < W::ColCount; ++col) g.setTextMatrix(row, col, QString());
            const double due = r.number(QStringLiteral("Qty."));
            PulledLine p;
            p.item = r.text(QStringLiteral("Code"));
            p.name = r.text(QStringLiteral("Product Name"));
            p.listCost = due != 0 ? (r.money(QStringLiteral("Amount")) / due).toDouble() : 0;
            p.packing = r.number(QStringLiteral("Packing"));
            p.due = due;
            p.ordered = r.number(QStringLiteral("OrigQty"));
            p.free = r.number(QStringLiteral("Free"));
            p.discount = r.number(QStringLiteral("Discount"));
            p.addDiscount = r.number(QStringLiteral("addDiscount"));
            p.vat = r.number(QStringLiteral("VAT"));
            p.sequence = double(r.int64(QStringLiteral("SequenceNumber")));
            p.poNumber = poNumber;
            p.poRecord = plain(double(orderRecord));
            p.riv = r.text(QStringLiteral("RIVNumber"));
            writePulledLine(w, row, p);
            ++row;
        }
        g.setRow(1);
        g.setCol(1);
        w.LoadToText();
        w.DisplayLineNumber();
        w.DisplayTotal();
    }
};

ProgramLineHalf& instance()
{
    static ProgramLineHalf half;
    return half;
}

// Installed with the program's windows.
[[maybe_unused]] const bool installed = (installLineHalf(&instance()), true);

} // namespace

bool checkIfDrug(const QString& ItemID)
{
    return Connection()
        .row(QStringLiteral("SELECT 1 FROM tbInvMaster A JOIN tbInvClassification B ON A.ItemClassificationID = B.ItemClassificationID "
                            "WHERE A.ItemID = :item AND B.ClassificationType = 'D'"),
             {{QStringLiteral("item"), ItemID.trimmed()}})
        .has_value();
}

RRLineHalf& programLineHalf()
{
    return instance();
}

} // namespace receiving
