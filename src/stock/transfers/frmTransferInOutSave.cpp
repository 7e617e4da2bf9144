// The save of frmTransferInOut: the checks in their order, a correction's supervisor, one
// transaction of sp_Inv_SaveTransfer, then the log.
#include "stock/transfers/frmTransferInOut.h"

#include "AppError.h"
#include "Currency.h"
#include "startup/DocumentDates.h"
#include "startup/modInventory.h"
#include "stock/transfers/TransferShared.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <optional>

using namespace modInventory;
using namespace transfers;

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
