// The receiving entry window's line half as the program runs it. Every figure of a line is costed
// by the one costing of the posting (rrcosting::lineCost); UPDATE LIST writes the entry boxes into
// the grid's current row; SAVE checks the report and stores it with saveReceivingReport in one
// transaction. Nothing here writes the database outside that transaction.
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/linehalf/ProgramLineHalfPrivate.h"

#include "AppError.h"
#include "Decimal.h"
#include "receiving/FigureBox.h"
#include "records/clsEmployee.h"
#include "records/clsItem.h"
#include "records/CodeTables.h"
#include "records/HandOverLists.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"
#include "startup/Computations.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QLocale>
#include <cmath>

using namespace modInventory;
using modErrorHandling::ShowInfo;

namespace receiving {

namespace linehalf {

// Set by the supplier "...": the next supplier check lists every supplier.
bool searchClicked = false;
// The order picker's "Include all items?" as its last showing left it.
bool pickerAllItems = false;


QString plain(double value)
{
    return modTools::VariantText(value);
}

QString RoundedDisplayFormat(double value)
{
    // Ties to the even digit: 0.125 shows 0.12.
    return QString::number(decimal::roundHalfEven(value, 2), 'f', 2);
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

// The purchase-order line of the report's order already carries its VAT: the line of the
// sequence number given (an item may stand on two lines of one order), else the item's line.
bool IsPOWithVAT(const QString& poNumber, const QString& itemId, qint64 sequenceNumber)
{
    if (poNumber.trimmed().isEmpty()) return false;
    const db::Rows own = sequenceNumber > 0 ? Connection().rows(QStringLiteral("SELECT WithVAT FROM tbInvPODetails WHERE SequenceNumber = :seq AND ItemID = :item"),
                                                                  {{QStringLiteral("seq"), sequenceNumber}, {QStringLiteral("item"), itemId.trimmed()}})
                                            : db::Rows();
    const QVariant v = !own.isEmpty() ? own.first().value(QStringLiteral("WithVAT"))
                                      : Connection().value(QStringLiteral("SELECT d.WithVAT FROM tbInvPOHeader h JOIN tbInvPODetails d ON h.RecordNumber = d.RecordNumber "
                                                                          "WHERE d.ItemID = :item AND h.PONumber = :po ORDER BY d.SequenceNumber"),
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

// A price in the reminder: grouped, five decimals ("#,###,##0.00000").
QString priceText(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 5);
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
        auto cell = [&](int col) { return w.cellValue(row, col); };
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
    // A correction's first save with switch 61 off is dated by the server's clock, not by the
    // date the window shows.
    if (!(h.CorrectionEntry && h.RecordNumber == 0 && !GetSwitch(QStringLiteral("61")))) h.TransDate = w.txtTransDate->dateTime();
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
    // As loaded while the boxes show what they were given (ZEV's register shows them grouped).
    h.InvoiceAmount = receiving::figureAmount(w.txtInvoiceAmount);
    h.InvoiceDiscount = receiving::figureAmount(w.txtInvoiceDiscount);
    h.FreightCharge = receiving::figureAmount(w.txtFreightCharge);
    h.withCharges = site("ZEV");
    // ZEV writes the permit with every save and the requisition date with the first.
    h.withPermit = GetSwitch(QStringLiteral("80")) || site("ZEV");
    h.rivDateOnFirstSave = site("ZEV");
    h.addVatToListCost = gclsSwitches.enableRRAddVatToListCost();
    h.doubleCheckLines = site("GOVRT") && !w.state.blnCorrection && !w.state.blnManual;
    h.PermitNum = w.txtPermit->text().trimmed();
    h.PermitDate = w.dpPermit->date();
    return h;
}

void ProgramLineHalf::ComputeNetAmount(W& w)
{
    rrcosting::LineCostInput in = input(w);
    in.poLineWithVat = IsPOWithVAT(linePONumber(w), w.txtProdCode->text(), qint64(num(w.lblSequenceNumber->text())));
    const rrcosting::LineCost cost = rrcosting::lineCost(in);
    w.showFigure(w.txtTotalCost, cost.totalNetCost);
    w.showFigure(w.txtNetCost, cost.netCost);
}

void ProgramLineHalf::computeGrossAmount(W& w)
{
    const rrcosting::LineCost cost = rrcosting::lineCost(input(w));
    w.showFigure(w.txtTotalGross, RoundedDisplayFormat(cost.totalGross.toDouble()), cost.totalGross.toString());
    w.showFigure(w.txtGross, cost.gross);
}

rrcosting::LineCostInput ProgramLineHalf::input(W& w)
{
    rrcosting::LineCostInput in;
    in.listCost = num(W::figureText(w.txtUnitCost));
    in.quantity = num(W::figureText(w.txtWithdraw));
    in.packing = num(w.txtNewPacking->text());
    in.discount = num(W::figureText(w.txtDiscount));
    in.addDiscount = Currency::fromDouble(num(W::figureText(w.txtAddDiscount)));
    in.deal1 = num(W::figureText(w.txtDeal1));
    in.deal2 = num(W::figureText(w.txtDeal2));
    in.vat = num(W::figureText(w.txtVAT));
    in.vatInclusive = w.chkVatInclusive->isChecked();
    in.canConvert = IsCanConvert;
    in.discountKeepsNet = gclsSwitches.disableSubtractDiscountToNetCost();
    return in;
}

} // namespace linehalf

namespace {

using linehalf::ProgramLineHalf;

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

