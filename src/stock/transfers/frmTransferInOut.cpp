#include "stock/transfers/frmTransferInOut.h"

#include "AppError.h"
#include "Currency.h"
#include "Decimal.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "stock/transfers/TransferShared.h"
#include "records/clsItem.h"
#include "server/procs/purchasing/PlanQueries.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QLocale>
#include <QScopedValueRollback>
#include <QPlainTextEdit>
#include <cmath>

INV_REGISTER_WINDOW(frmTransferInOut)

using namespace modInventory;
using namespace transfers;

namespace {

const QStringList kCaptions{QStringLiteral("Code"),      QStringLiteral("Product Name & Description"), QStringLiteral("Quantity"),
                            QStringLiteral("Unit Cost"), QStringLiteral("Total Cost"),                 QStringLiteral("Retail?"),
                            QStringLiteral("ADS?"),      QStringLiteral("Exp. Date"),                  QStringLiteral("Transfer?"),
                            QStringLiteral("Kit Transfer"), QStringLiteral("AverageCost"),             QStringLiteral("OnHand"),
                            QString()};
const int kWidths[] = {800, 5000, 1100, 1400, 1600, 900, 0, 0, 1100, 1300, 1400, 0, 0};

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

frmTransferInOut::frmTransferInOut(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    optConsumed[0] = optConsumed_0;
    optConsumed[1] = optConsumed_1;
    grdDetails->setSelectionByRow(true);
    grdDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Enter on a line edits it rather than moving on.
    grdDetails->setProperty(ui::kKeepsEnter, true);
    // Enter in the code box picks the item.
    txtProdCode->setProperty(ui::kKeepsEnter, true);
    connect(grdDetails, &ui::FlexGrid::RowColChange, this, [this] {
        if (m_quietGrid) return;
        run(QStringLiteral("grdDetails_RowColChange"), [this] {
            loadRow(grdDetails->Row());
            DisplayLineNumber();
        });
    });
    wireHandlers();
    useEntryKeys();
    // The form's layouts scale the controls with the window, which ResizeControls did by hand
    // from the design size.
}

QString frmTransferInOut::source() const
{
    return cboLocation->BoundText().trimmed();
}

QString frmTransferInOut::target() const
{
    return cboTargetLocation->BoundText().trimmed();
}

int frmTransferInOut::lineCount() const
{
    int lines = 0;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        if (!grdDetails->TextMatrix(r, Code).trimmed().isEmpty()) ++lines;
    return lines;
}

void frmTransferInOut::addEntryRow()
{
    grdDetails->setRows(grdDetails->Rows() + 1);
}

void frmTransferInOut::selectRow(int row)
{
    const QScopedValueRollback quiet(m_quietGrid, true);
    grdDetails->setRow(row);
}

int frmTransferInOut::rowOfItem(const QString& item, int besides) const
{
    for (int r = 1; r < grdDetails->Rows(); ++r)
        if (r != besides && grdDetails->TextMatrix(r, Code).trimmed().compare(item.trimmed(), Qt::CaseInsensitive) == 0) return r;
    return 0;
}

void frmTransferInOut::Form_Load()
{
    line(100);
    GetServerDate();
    LoadLocation(*cboLocation, false, true, false, false, true);
    LoadLocation(*cboTargetLocation);
    cboTargetLocation->setCurrentIndex(-1);
    txtTransDate->setDateTime(gdteServerDate);
    m_thirtyDays = GetSwitch(QStringLiteral("58"));
    txtTransDate->setEnabled(m_thirtyDays);
    // The posting date: shown only where the hospital updates it, never later than now, and
    // editable only on a saved document.
    txtPostingDate->setMaximumDateTime(gdteServerDate);
    txtPostingDate->setDateTime(gdteServerDate);
    chkPostingDate->setVisible(false);
    chkPostingDate->setChecked(false);
    txtPostingDate->setEnabled(false);
    txtPostingDate->setVisible(IsUpdateWDPostingDate);
    lblPostingDate->setVisible(IsUpdateWDPostingDate);
    txtRemarks->clear();
    frameRemarks->setVisible(gstrClientName == QLatin1String("ZIRNO"));
    dtExpDate->setDate(gdteServerDate.date());
    txtRequestNumber->setVisible(false);
    lblRequestNumber->setVisible(false);
    lblMarkupCaption->setVisible(false);
    lblMarkup->clear();
    lblQty->setVisible(false);
    // Switch 59: the unit cost of every line is the item's average cost.
    blnAvgCostBasis = GetSwitch(QStringLiteral("59"));
    if (blnAvgCostBasis) Label1_14->setText(QStringLiteral("Avg. Cost"));
    if (gstrClientName == QLatin1String("JUV")) {
        lblRetail->setText(QStringLiteral("For :"));
        optConsumed[0]->setText(QStringLiteral("Retail"));
        optConsumed[1]->setText(QStringLiteral("Consumption"));
    }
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
    txtIRNUM->setText(m_requestNumber.trimmed());
    if (IsWDEntered || isWDNumberEntered) {
        txtDocNum->setText(QStringLiteral("New"));
        txtDocNum->setEnabled(false);
    }
    line(102);
    grdDetails->setCols(ColCount);
    grdDetails->setRows(1);
    for (int c = 0; c < ColCount; ++c) {
        grdDetails->setTextMatrix(0, c, kCaptions[c]);
        grdDetails->setColWidth(c, ui::FlexGrid::twips(kWidths[c]));
    }
    if (gstrClientName == QLatin1String("ZIRNO")) {
        grdDetails->setTextMatrix(0, LotNumber, QStringLiteral("LOT Number"));
        grdDetails->setColWidth(LotNumber, ui::FlexGrid::twips(1200));
    }
    {
        const QScopedValueRollback quiet(m_quietGrid, true);
        if (!m_requestNumber.trimmed().isEmpty()) LoadDetailsRequest();
        else if (m_recordNumber > 0) loadDocument();
        addEntryRow();
    }
    // A line added to a saved or taken-over transfer is costed for its target as the first ones were.
    if (!target().isEmpty()) showTarget();
    // The first row (a line, or the entry row of a new transfer) is in the entry fields.
    selectRow(1);
    loadRow(1);
    // A correction reference is taken before the first line, once.
    cmdDoc->setEnabled(!blnCorrection && lineCount() == 0 && txtIRNUM->text().isEmpty());
    if (blnCorrection) showCorrection();
    showTotals();
    // What the clerk may lose on closing: the header and the lines, not the line being prepared.
    m_entries.leaveOut({fraItem});
    m_entries.countCells(grdDetails);
    m_entries.markSaved();
    m_openedDate = txtTransDate->dateTime();
}

void frmTransferInOut::cmdDoc_Click()
{
    line(150);
    std::unique_ptr<QWidget> picker = transfers::openByName(
        QStringLiteral("frmIssuanceList"), windowTitle(),
        {{"LocationID", source()}, {"Docnum", QString()}, {"TargetLocationID", QString()}});
    if (!picker) return;
    transfers::showModal(picker.get());
    const QString number = transfers::valueOf(picker.get(), "Docnum").toString();
    if (number.isEmpty()) return;
    const QString targetId = transfers::valueOf(picker.get(), "TargetLocationID").toString().trimmed();
    txtDocNum->setText(number);
    // A target no longer listed leaves the transfer an ordinary one, with the number shown.
    const QString before = target();
    cboTargetLocation->setBoundText(targetId);
    if (targetId.isEmpty() || target() != targetId) {
        cboTargetLocation->setBoundText(before);
        return;
    }
    line(152);
    showTarget();
    m_correctsRecord = qint64(transfers::valueOf(picker.get(), "Recordnumber").toDouble());
    blnCorrection = true;
    setWindowTitle(windowTitle() + QStringLiteral(" ( Correction Entry )"));
    optConsumed[0]->setEnabled(false);
    optConsumed[1]->setEnabled(false);
    txtDocNum->setEnabled(false);
    showCorrection();
    lockLocations();
    txtProdCode->setFocus();
}

void frmTransferInOut::showCorrection()
{
    // A correction takes back what was issued: its items come through the item pick ("...")
    // alone, and the reference quantity beside each line is what was transferred.
    Label1_30->setText(QStringLiteral("Transferred"));
    txtProdCode->setReadOnly(true);
    cmdCode->setEnabled(true);
    cmdDoc->setEnabled(false);
}

void frmTransferInOut::loadDocument()
{
    line(200);
    const auto doc = sp_Inv_LoadTransfer(Connection(), qint64(m_recordNumber));
    if (!doc) return;
    m_editCount = doc->EditCount;
    m_correctsRecord = doc->CorrectsRecordNumber;
    blnCorrection = doc->CorrectionEntry;
    cboLocation->setBoundText(doc->LocationID);
    cboTargetLocation->setBoundText(doc->TargetLocationID);
    txtDocNum->setText(doc->TransNum);
    txtTransDate->setDateTime(doc->TransDate);
    txtRequestNumber->setText(doc->RequestNumber);
    m_storedIRDocNum = doc->IRDocNum;
    if (GetSwitch(QStringLiteral("68"))) txtIRNUM->setText(doc->IRDocNum);
    txtRemarks->setPlainText(doc->Remarks);
    // A document without a posting date shows the server's time, which may lie past the latest
    // date the picker was given at the load.
    if (!doc->PostingDate.isValid()) GetServerDate();
    const QDateTime posting = doc->PostingDate.isValid() ? doc->PostingDate : gdteServerDate;
    if (posting > txtPostingDate->maximumDateTime()) txtPostingDate->setMaximumDateTime(posting);
    txtPostingDate->setDateTime(posting);
    m_shownPosting = txtPostingDate->dateTime();
    chkPostingDate->setChecked(true);
    chkPostingDate_Click();
    if (blnCorrection) {
        txtDocNum->setEnabled(false);
        setWindowTitle(windowTitle() + QStringLiteral(" ( CORRECTION ENTRY )"));
    }
    for (const TransferLine& l : doc->lines) {
        const auto info = sp_Inv_TransferItemInfo(Connection(), l.ItemID, doc->LocationID, doc->TargetLocationID);
        const int r = grdDetails->Rows();
        grdDetails->setRows(r + 1);
        const Currency cost = Currency::fromVariant(l.UnitCost);
        grdDetails->setTextMatrix(r, Code, l.ItemID);
        if (info)
            grdDetails->setTextMatrix(r, Name, (info->text(QStringLiteral("ItemName")).trimmed() + QLatin1Char(' ') +
                                                info->text(QStringLiteral("ItemDesc")).trimmed()).trimmed());
        grdDetails->setTextMatrix(r, Quantity, storedQuantityText(l.Quantity));
        grdDetails->setTextMatrix(r, UnitCost, cost.toString(4));
        grdDetails->setTextMatrix(r, TotalCost, (cost * l.Quantity).toString(4));
        grdDetails->setTextMatrix(r, Retail, l.ForRetail);
        grdDetails->setTextMatrix(r, Ads, l.isADS ? QStringLiteral("Y") : QStringLiteral("N"));
        grdDetails->setTextMatrix(r, ExpDate, l.ExpiryDate.isValid() ? l.ExpiryDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
        if (l.ExpiryDate.isValid()) m_storedExpiry.insert(l.ItemID.trimmed(), l.ExpiryDate);
        m_broughtQuantity.insert(l.ItemID.trimmed(), std::fabs(l.Quantity));
        grdDetails->setTextMatrix(r, Transfer, l.isTrans ? QStringLiteral("Y") : QStringLiteral("N"));
        grdDetails->setTextMatrix(r, KitTransfer, l.isTransKit ? QStringLiteral("Y") : QStringLiteral("N"));
        grdDetails->setTextMatrix(r, AverageCost, Currency::fromVariant(l.AverageCost).toString(4));
        if (info) grdDetails->setTextMatrix(r, OnHand, QString::number(info->number(QStringLiteral("OnHand"))));
        grdDetails->setTextMatrix(r, LotNumber, l.LotNumber);
    }
    lockLocations();
}

void frmTransferInOut::showLocation(ui::DataCombo& box, const QString& id, const QString& name)
{
    // A location the box does not list (another user's source) is shown all the same: the box
    // stays locked and its key is the request's.
    box.setBoundText(id.trimmed());
    if (box.BoundText() == id.trimmed() || id.trimmed().isEmpty()) return;
    box.addItem(name.trimmed(), id.trimmed());
    box.setCurrentIndex(box.count() - 1);
}

void frmTransferInOut::LoadDetailsRequest()
{
    line(250);
    const auto header = sp_Inv_GetRequestHeader(Connection(), m_requestNumber);
    if (!header) {
        // Taken by another transfer since it was listed.
        ui::MsgBox(QStringLiteral("Inventory request %1 was already taken by another transfer.").arg(m_requestNumber.trimmed()),
                   ui::Buttons::OK, ui::Icon::Information);
        lockLocations();
        return;
    }
    showLocation(*cboLocation, header->text(QStringLiteral("LocationID")), header->text(QStringLiteral("Location")));
    showLocation(*cboTargetLocation, header->text(QStringLiteral("TargetLocationID")), header->text(QStringLiteral("TLocation")));
    // A number the program gives stays "New"; a typed one starts as the request's.
    if (txtDocNum->isEnabled()) txtDocNum->setText(header->text(QStringLiteral("transNum")).trimmed().left(txtDocNum->maxLength()));
    const QDateTime date = header->dateTime(QStringLiteral("transdate"));
    if (date.isValid()) txtTransDate->setDateTime(date);
    txtRequestNumber->setText(header->text(QStringLiteral("RequestNumber")).trimmed());
    if (header->flag(QStringLiteral("correctionEntry"))) {
        blnCorrection = true;
        setWindowTitle(windowTitle() + QStringLiteral(" ( CORRECTION ENTRY )"));
        txtDocNum->setEnabled(false);
    }
    line(252);
    for (const db::Row& l : sp_Inv_GetRequestDetails(Connection(), m_requestNumber)) {
        const int r = grdDetails->Rows();
        grdDetails->setRows(r + 1);
        const Currency cost = Currency::fromVariant(l.value(QStringLiteral("UnitCost")));
        const double q = l.number(QStringLiteral("Quantity"));
        grdDetails->setTextMatrix(r, Code, l.text(QStringLiteral("ItemID")).trimmed());
        m_broughtQuantity.insert(l.text(QStringLiteral("ItemID")).trimmed(), std::fabs(q));
        grdDetails->setTextMatrix(r, Name, (l.text(QStringLiteral("ItemName")).trimmed() + QLatin1Char(' ') +
                                            l.text(QStringLiteral("ItemDesc")).trimmed()).trimmed());
        // As the request holds it, every decimal kept, as a reopened transfer shows its lines.
        grdDetails->setTextMatrix(r, Quantity, storedQuantityText(q));
        grdDetails->setTextMatrix(r, UnitCost, cost.toString(4));
        grdDetails->setTextMatrix(r, TotalCost, (cost * q).toString(4));
        grdDetails->setTextMatrix(r, Retail, QStringLiteral("Y"));
        grdDetails->setTextMatrix(r, Ads, l.flag(QStringLiteral("isADS")) ? QStringLiteral("Y") : QStringLiteral("N"));
        grdDetails->setTextMatrix(r, Transfer, QStringLiteral("N"));
        grdDetails->setTextMatrix(r, KitTransfer, QStringLiteral("N"));
        grdDetails->setTextMatrix(r, AverageCost, Currency::fromVariant(l.value(QStringLiteral("AverageCost"))).toString(4));
        grdDetails->setTextMatrix(r, OnHand, QString::number(l.number(QStringLiteral("OnHand"))));
    }
    lockLocations();
}

void frmTransferInOut::lockLocations()
{
    // Once a line exists the locations stay: its stock and costs were read for them.
    const bool locked = lineCount() > 0 || m_recordNumber > 0 || !txtIRNUM->text().isEmpty() || blnCorrection;
    cboLocation->setEnabled(!locked);
    cboTargetLocation->setEnabled(!locked);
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

void frmTransferInOut::cboLocation_Validate(bool& Cancel)
{
    line(650);
    // A name that is no active location keeps the focus without a word of this window's own; a
    // location the user's inventory types refuse says "Unauthorized Access...".
    if (!ValidateLocationBox(*cboLocation, true)) Cancel = true;
}

bool frmTransferInOut::sourceAllowed()
{
    // A transfer the clerk starts goes out of a source the clerk may use. The preselected source
    // need never be left, so the pick of a line and the save ask again; a saved or taken-over
    // transfer keeps the source it was given.
    if (m_recordNumber > 0 || !txtIRNUM->text().isEmpty()) return true;
    if (ValidateLocationBox(*cboLocation, true)) return true;
    if (cboLocation->isEnabled()) cboLocation->setFocus();
    return false;
}

void frmTransferInOut::cboTargetLocation_Validate(bool& Cancel)
{
    line(700);
    // The costing follows the target validated last; none until one is.
    lblMarkupCaption->setVisible(false);
    lblMarkup->clear();
    m_markup = 0;
    blnYavexoPrice = false;
    // An empty name is no location: the focus stays, as in the source.
    if (cboTargetLocation->Text().trimmed().isEmpty() || target().isEmpty()) {
        Cancel = true;
        return;
    }
    if (target() == source()) {
        ui::MsgBox(QStringLiteral("Invalid Target Location..."), ui::Buttons::OK, ui::Icon::Critical);
        Cancel = true;
        return;
    }
    line(702);
    showTarget();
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

void frmTransferInOut::enableEntry(bool enabled)
{
    // The number's check lifts only its own refusal: a date past the 30 days keeps SAVE disabled.
    m_numberRefused = !enabled;
    fraItem->setEnabled(enabled);
    cmdAdd->setEnabled(enabled);
    cmdDelete->setEnabled(enabled);
    cmdSave->setEnabled(!m_numberRefused && !m_dateRefused);
}

bool frmTransferInOut::pastThirtyDays() const
{
    // Counted on the workstation's clock, by calendar days.
    return txtTransDate->date().daysTo(QDate::currentDate()) > 30;
}

void frmTransferInOut::refuseDate()
{
    ui::MsgBox(QStringLiteral("Transaction can not be processed!\n30 Days Processing is already over."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("MESSAGE"));
    m_dateRefused = true;
    cmdSave->setEnabled(false);
}

void frmTransferInOut::txtDocNum_Validate(bool& Cancel)
{
    line(600);
    // Only a new transfer's number is checked; a saved one may be changed freely.
    if (m_recordNumber != 0) return;
    const QString number = txtDocNum->text().trimmed();
    if (number.isEmpty()) {
        enableEntry(true);
        return;
    }
    if (!GetWithdrawalStatus(number)) {
        ui::MsgBox(QStringLiteral("Document number is still a pending record.  Please use the Edit button in Stock Transfer Entry."), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("MESSAGE'"));
        enableEntry(false);
        return;
    }
    line(602);
    if (const auto used = sp_Inv_GetWithdrawHeader(Connection(), number)) {
        const QDateTime dated = used->dateTime(QStringLiteral("transdate"));
        if (ui::MsgBox(QStringLiteral("Document # %1 is already been used, dated %2.\nDo you wish to continue?")
                           .arg(number, dated.toString(QStringLiteral("MM/dd/yyyy"))),
                       ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Message")) == ui::Answer::Yes) {
            if (dated.isValid()) txtTransDate->setDateTime(dated);
            // The locations follow the earlier document only while no line holds them, and the
            // target is checked as a chosen one is.
            // A location the boxes no longer offer (not the user's, or inactive) is not taken.
            if (cboLocation->isEnabled()) {
                const QString source0 = source(), target0 = target();
                cboLocation->setBoundText(used->text(QStringLiteral("LocationID")).trimmed());
                if (source().isEmpty()) cboLocation->setBoundText(source0);
                cboTargetLocation->setBoundText(used->text(QStringLiteral("TargetLocationID")).trimmed());
                bool refused = target().isEmpty();
                if (!refused) cboTargetLocation_Validate(refused);
                if (refused) cboTargetLocation->setBoundText(target0);
            }
        } else {
            // No: back to the number, and a SAVE clicked meanwhile saves nothing.
            Cancel = true;
        }
    }
    enableEntry(true);
}

void frmTransferInOut::txtTransDate_Validate(bool& Cancel)
{
    (void)Cancel;
    if (pastThirtyDays()) {
        refuseDate();
    } else {
        m_dateRefused = false;
        cmdSave->setEnabled(!m_numberRefused);
    }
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

void frmTransferInOut::chkPostingDate_Click()
{
    txtPostingDate->setEnabled(chkPostingDate->isChecked());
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

TransferDocument frmTransferInOut::document() const
{
    TransferDocument d;
    d.RecordNumber = qint64(m_recordNumber);
    d.EditCount = m_editCount;
    d.TransNum = txtDocNum->text().trimmed();
    d.TransDate = txtTransDate->dateTime();
    d.LocationID = source();
    d.TargetLocationID = target();
    d.CorrectionEntry = blnCorrection;
    d.CorrectsRecordNumber = m_correctsRecord;
    d.RequestNumber = txtRequestNumber->text().trimmed();
    // The request's number is kept on the header only where switch 68 asks for it; the request
    // itself is taken whatever the switch.
    d.IRDocNum = GetSwitch(QStringLiteral("68")) ? txtIRNUM->text().trimmed() : m_storedIRDocNum;
    d.FromRequest = m_requestNumber.trimmed();
    d.Remarks = txtRemarks->toPlainText().trimmed();
    // The posting date is written only when the clerk changed the one the document opened with.
    if (chkPostingDate->isChecked() && txtPostingDate->dateTime() != m_shownPosting) {
        const QDateTime p = txtPostingDate->dateTime();
        d.PostingDate = QDateTime(p.date(), QTime(p.time().hour(), p.time().minute(), p.time().second()));
    }
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        if (grdDetails->TextMatrix(r, Code).trimmed().isEmpty()) continue;
        TransferLine l;
        l.ItemID = grdDetails->TextMatrix(r, Code).trimmed();
        l.Quantity = QLocale::c().toDouble(grdDetails->TextMatrix(r, Quantity).trimmed());
        l.UnitCost = Currency::fromString(grdDetails->TextMatrix(r, UnitCost).trimmed()).toDouble();
        l.ForRetail = grdDetails->TextMatrix(r, Retail).trimmed();
        l.isADS = grdDetails->TextMatrix(r, Ads) == QLatin1String("Y");
        const QDate expiry = QDate::fromString(grdDetails->TextMatrix(r, ExpDate).trimmed(), QStringLiteral("MM/dd/yyyy"));
        // An expiry of today's date is taken as none, as the clerk left the box untouched, unless the
        // line was stored with it.
        l.ExpiryDate = expiry == QDate::currentDate() && m_storedExpiry.value(l.ItemID) != expiry ? QDate() : expiry;
        l.isTrans = grdDetails->TextMatrix(r, Transfer) == QLatin1String("Y");
        l.isTransKit = grdDetails->TextMatrix(r, KitTransfer) == QLatin1String("Y");
        l.AverageCost = Currency::fromString(grdDetails->TextMatrix(r, AverageCost).trimmed()).toDouble();
        l.LotNumber = grdDetails->TextMatrix(r, LotNumber).trimmed();
        d.lines << l;
    }
    return d;
}

void frmTransferInOut::cmdSave_Click()
{
    if (saveTransfer()) unload();
}

bool frmTransferInOut::saveTransfer()
{
    line(500);
    if (cboTargetLocation->Text().trimmed().isEmpty() || target().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid target location."));
        cboTargetLocation->setFocus();
        return false;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid document number."));
        txtDocNum->setFocus();
        return false;
    }
    if (lineCount() < 1 || grdDetails->TextMatrix(1, Code).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("No items in the list"), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    if (target() == source()) {
        ui::MsgBox(QStringLiteral("Invalid Target Location..."), ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    if (!CheckDocumentDate(txtTransDate) || (chkPostingDate->isChecked() && !CheckDocumentDate(txtPostingDate))) return false;
    // Where the clerk dates transfers, a date past the 30 days is refused however the save was
    // reached (a date taken over from an earlier document's number too); the date the document
    // was opened with is left to the clerk, as long as the date check has not refused it.
    if (m_thirtyDays && pastThirtyDays() && (m_dateRefused || txtTransDate->dateTime() != m_openedDate)) {
        refuseDate();
        return false;
    }
    if (!sourceAllowed()) return false;
    line(502);
    if (!blnCorrection && !GetSwitch(QStringLiteral("83"))) {
        for (int r = 1; r < grdDetails->Rows(); ++r) {
            const QString item = grdDetails->TextMatrix(r, Code).trimmed();
            if (item.isEmpty()) continue;
            const Availability a = sp_Inv_HasAvailableOnHand(Connection(), source(), item, qint64(m_recordNumber), 0, true);
            if (QLocale::c().toDouble(grdDetails->TextMatrix(r, Quantity).trimmed()) > a.OnHand) {
                ui::MsgBox(QStringLiteral("Quantity you entered is greater than the current onhand."), ui::Buttons::OK, ui::Icon::Critical,
                           QStringLiteral("Information"));
                grdDetails->setRow(r);
                loadRow(r);
                return false;
            }
        }
    }
    line(504);
    const QString typedNumber = txtDocNum->text();
    // A correction entry waits for a supervisor's approval where the hospital asks for one.
    std::optional<QString> approver;
    if (blnCorrection && IsApproveCorrection) {
        // Not approved: nothing is saved, and nothing is logged as edited.
        approver = transfers::askSupervisor();
        if (!approver) return false;
    }
    TransferDocument d = document();
    NumberingRules rules;
    rules.IsWDEntered = IsWDEntered;
    rules.isWDNumberEntered = isWDNumberEntered;
    rules.isWDPerLocation = isWDPerLocation;
    try {
        db::Transaction t(Connection());
        sp_Inv_SaveTransfer(Connection(), d, rules, gstrUserID);
        if (approver) sp_Inv_ApproveCorrection(Connection(), d.RecordNumber, *approver);
        t.commit();
    } catch (const AppError& e) {
        if (dynamic_cast<const DbError*>(&e)) throw;
        // Refused: nothing was written and the window keeps what was typed.
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    line(506);
    m_recordNumber = double(d.RecordNumber);
    m_editCount = d.EditCount;
    m_saved = true;
    m_storedIRDocNum = d.IRDocNum;
    m_entries.markSaved();
    SaveUserLog(QStringLiteral("Edited Withdrawal Posting. Doc# : ") + typedNumber);
    if (approver) ui::MsgBox(QStringLiteral("Request successfully Verified!"));
    return true;
}

void frmTransferInOut::cmdExit_Click()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    m_leaving = true;
    unload();
    m_leaving = false;
}

void frmTransferInOut::Form_QueryUnload(int& Cancel)
{
    if (m_leaving) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}
