// "Stock Transfer In/Out": the window itself, its header and what it loads (a saved transfer, an
// inventory request, an issued document as a correction's reference), the checks of the header's
// boxes and the closing. The lines are in frmTransferInOutLines.cpp, the save in
// frmTransferInOutSave.cpp.
#include "stock/transfers/frmTransferInOut.h"

#include "Currency.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "stock/transfers/TransferShared.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <cmath>
#include <memory>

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
    prepareEntry();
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

void frmTransferInOut::chkPostingDate_Click()
{
    txtPostingDate->setEnabled(chkPostingDate->isChecked());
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
