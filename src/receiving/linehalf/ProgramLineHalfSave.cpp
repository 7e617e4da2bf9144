// The receiving entry line half: SAVE and the header lookups (supplier, employee).
#include "receiving/linehalf/ProgramLineHalfPrivate.h"

#include "AppError.h"
#include "records/clsEmployee.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsPurchaseOrder.h"
#include "records/CodeTables.h"
#include "records/clsSupplier.h"
#include "records/HandOverLists.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"
#include "startup/Computations.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QLocale>

using namespace modInventory;
using modErrorHandling::ShowInfo;

namespace receiving::linehalf {

namespace {

// A line not taken out of the report (DELETE or "Remove PO" mark the lines they take out).
bool anyLineStands(const frmPurchaseRecording& w)
{
    for (int row = 1; row < w.grdDetails->Rows(); ++row)
        if (!w.grdDetails->TextMatrix(row, W::ColCode).isEmpty() && w.grdDetails->TextMatrix(row, W::ColDeleted) != QLatin1String("X"))
            return true;
    return false;
}

} // namespace

void ProgramLineHalf::cmdSave_Click(W& w)
{
    // Lines all taken out leave nothing to store: a header without lines would stand for nothing.
    if (!w.TheresEntry() || !anyLineStands(w)) {
        ui::MsgBox(QStringLiteral("You have not entered any items yet."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        focus(w.grdDetails);
        return;
    }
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
    {
        // The report's total, which the posting and the payables sum, within what a money column keeps.
        Currency total;
        for (const RRLineValues& l : linesOf(w)) total += l.TotalNetCost < Currency() ? -l.TotalNetCost : l.TotalNetCost;
        if (total > Currency::storedMax()) {
            ShowInfo(ui::numberRefusal(QStringLiteral("Total"), ui::NumberRange::money()));
            focus(w.grdDetails);
            return;
        }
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
    // No purchaser given: the clerk saving is the purchaser, and the box says so.
    if (w.txtPurchaserCode->text().trimmed().isEmpty()) w.txtPurchaserCode->setText(gstrUserID);
    // A new report against several orders names no one order's requisition in its header; each
    // line keeps its own.
    if (w.chkMultiple->isChecked() && w.recordNumber() == 0) w.txtRIV->clear();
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

void ProgramLineHalf::cmdSearch_Click(W& w)
{
    searchClicked = true;
    bool cancel = false;
    txtSupplierCode_Validate(w, cancel);
}

void ProgramLineHalf::txtSupplierCode_Validate(W& w, bool& Cancel)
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
            // The supplier found stays; only VLOX keeps the box open (without manual receiving), and
            // KORVU keeps it as it was.
            if (!site("KORVU")) {
                const bool open = site("VLOX") && !w.chkManual->isChecked();
                w.txtSupplierCode->setEnabled(open);
                w.cmdSearch->setEnabled(open);
            }
        } else {
            Cancel = true;
        }
    }
    searchClicked = false;
}

// The employee picker: the code chosen, empty when none. All employees with "All" ticked.
QString ProgramLineHalf::pickEmployee(W& w, const QString& search)
{
    const auto picker = openPicker(QStringLiteral("frmDispenser"), {{"SearchString", search}, {"AllEmployees", w.chkAll->isChecked()}});
    if (!picker) return QString();
    ui::current().execModal(picker.get());
    return picker->property("Code").toString().trimmed();
}

} // namespace receiving::linehalf
