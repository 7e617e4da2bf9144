// The save and the cancel of frmPODetails: the checks in their order, the question, the
// supervisor's sign-in at one site, one transaction for header, lines and free goods, then the
// log, the signatories at one site and the print.
#include "purchasing/frmPODetails.h"

#include "AppError.h"
#include "purchasing/POMoney.h"
#include "purchasing/POWindows.h"
#include "reporting/DocumentPrinting.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "startup/DocumentDates.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

namespace {

// The focus moves only to a field that can take it; a locked or hidden one leaves the focus where
// it was, and the message is still shown.
void refuse(const QString& text, QWidget* focus = nullptr)
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus();
}

} // namespace

// Stops at the first entry that fails, so the user meets one message at a time, in the order of
// the checks. It writes nothing and changes no value; saveOrder runs it before the question, and
// orderFromWindow relies on what it has let through.
bool frmPODetails::checkEntries()
{
    if (!isSite("Q7TX") && modInventory::isPOEntered && txtPONumber->text().isEmpty()) {
        refuse(QStringLiteral("Please enter P.O. #"), txtPONumber);
        return false;
    }
    // Both halves must be there: a code typed without a supplier name showing beside it is refused
    // like an empty one.
    if (txtSupplierCode->text().trimmed().isEmpty() || lblSupplierName->text().isEmpty()) {
        refuse(QStringLiteral("Please enter Supplier."), txtSupplierCode);
        return false;
    }
    // The Tag is tested and not the visible text, because the Tag is what is stored as LocationID.
    if (cboLocation->Tag().trimmed().isEmpty()) {
        refuse(QStringLiteral("Please select a location."), cboLocation);
        return false;
    }
    // Only the lines that are saved need their quantities.
    for (int r = 1; r < geList->Rows(); ++r) {
        // This is the same test as in orderFromWindow: a "+" mark with an item code, or a "*" in
        // the selected column. Change both together, or a line could be saved without its quantity
        // having been checked.
        const bool saved = (geList->TextMatrix(r, ColMark).trimmed() == QLatin1String("+") && !geList->TextMatrix(r, ColCode).trimmed().isEmpty())
                           || geList->TextMatrix(r, ColSelected).trimmed() == QLatin1String("*");
        if (saved && poentry::leadingNumber(cellValue(r, ColUnits)) <= 0) {
            ui::MsgBox(QStringLiteral("Please provide all quantities"), ui::Buttons::OK, ui::Icon::Information);
            return false;
        }
    }
    if (isSite("Q7TX") && cboPOLevel->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("Select PO Level."), ui::Buttons::OK, ui::Icon::Exclamation);
        cboPOLevel->setFocus();
        return false;
    }
    if (isSite("KOBRE") && cboTerms->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("Terms of Payment required."), ui::Buttons::OK, ui::Icon::Exclamation);
        cboTerms->setFocus();
        return false;
    }
    // An empty result means the discount could not be taken as typed. orderFromWindow later turns
    // such a result into 0, so without this stop a bad entry would be saved as no discount.
    if (!headerDiscount()) {
        ui::MsgBox(QStringLiteral("Invalid entry..."));
        txtDiscount->setFocus();
        return false;
    }
    const QString fixed = txtAddDiscount->text().trimmed();
    if (!fixed.isEmpty()) {
        // A blank box is allowed and so is 0; text that gives no amount, or an amount below zero
        // such as -5, is refused.
        const auto amount = poentry::typedAmount(fixed);
        if (!amount || *amount < Currency()) {
            ui::MsgBox(QStringLiteral("Invalid Entry.."));
            if (txtAddDiscount->isEnabled()) txtAddDiscount->setFocus();
            return false;
        }
    }
    // The cancellation date counts only while its picker is visible. The first date that fails
    // ends the chain, so the later ones are not looked at.
    if (!modInventory::CheckDocumentDate(dpPO, QStringLiteral("P.O. Date")) || !modInventory::CheckDocumentDate(dpRIV, QStringLiteral("R.I.V. Date"))
        || (dpCancel->isVisible() && !modInventory::CheckDocumentDate(dpCancel, QStringLiteral("Cancellation Date"))))
        return false;
    return true;
}

// Copies the window into a plain order that savePurchaseOrder can work from without touching a
// control. It throws an AppError when the amount of a line cannot be taken, so it has to run
// before a transaction is opened.
poentry::POOrder frmPODetails::orderFromWindow() const
{
    using poentry::POOrder;
    POOrder order;
    const bool q7tx = isSite("Q7TX");
    order.OpenedRecord = m_recordNumber;
    order.RePO = m_rePO;
    order.LoadedEditCount = m_loadedEditCount;
    order.SiteLines = q7tx;
    // The year follows the server's date, so a wrong clock on the workstation does not matter; the
    // local date is used only when no valid server date is held.
    order.Year = (modInventory::gdteServerDate.isValid() ? modInventory::gdteServerDate.date() : QDate::currentDate()).year();
    const QString number = txtPONumber->text();
    // The first case that fits decides. A reopened order keeps its number unless it is a re-order.
    // For Yearly and Series PONumber stays unset, as the text in the box is then not a number to
    // store: with record 0, no typed numbering, no yearly preview and "New" in the box, the order
    // goes out as Series.
    if (m_recordNumber > 0 && !m_rePO) {
        order.PONumber = number;
    } else if (modInventory::isPOEntered) {
        order.numbering = POOrder::Numbering::Typed;
        order.PONumber = number;
    } else if (m_yearlyPreview) {
        order.numbering = POOrder::Numbering::Yearly;
    } else if (number.trimmed() == QLatin1String("New")) {
        order.numbering = POOrder::Numbering::Series;
    } else {
        order.numbering = POOrder::Numbering::Typed;
        order.PONumber = number;
    }

    // Both amount helpers throw this same error. The row it names is the grid row, where 0 is the
    // heading and 1 the first line.
    auto beyondRange = [](int row) {
        return AppError(6, QStringLiteral("frmPODetails"),
                        QStringLiteral("Line %1: Total must be a number from 0 to %2.").arg(row).arg(poentry::maximumAmountText()));
    };
    auto lineTotal = [&](int row, double units, Currency cost) {
        const auto total = poentry::lineTotal(units, cost);
        if (!total) throw beyondRange(row);
        return *total;
    };
    // Sums the Net of the saved lines only; the header's TotalCost is worked out from it.
    Currency nets;
    // A line's Total and Net Total as its cells keep them: what the line shows and the labels sum.
    auto lineAmount = [&](int row, int col) {
        // An amount that cannot be read stops the save here. Falling back to zero, as the unit
        // cost does, would put a wrong sum into the header without a word.
        const auto amount = poentry::leadingAmount(cellValue(row, col));
        if (!amount) throw beyondRange(row);
        return *amount;
    };
    // Counts how often each item has come up so far, so that an item ordered on several lines is
    // matched with its stored lines in turn. With two stored lines for one item, its first saved
    // row gets entry 0, the second entry 1, and a third gets none and counts as new.
    QHash<QString, qsizetype> linesOfItem;
    for (int r = 1; r < geList->Rows(); ++r) {
        const QString code = geList->TextMatrix(r, ColCode).trimmed();
        const bool saved = (geList->TextMatrix(r, ColMark).trimmed() == QLatin1String("+") && !code.isEmpty())
                           || geList->TextMatrix(r, ColSelected).trimmed() == QLatin1String("*");
        if (!saved) continue;
        poentry::POLine l;
        l.ItemID = code;
        l.Units = poentry::leadingNumber(cellValue(r, ColUnits));
        l.Packing = poentry::leadingNumber(geList->TextMatrix(r, ColPacking));
        l.DeliveryTime = poentry::leadingNumber(geList->TextMatrix(r, ColDeliveryTime));
        l.MinStock = poentry::leadingNumber(geList->TextMatrix(r, ColMinStock));
        l.AvgCons = poentry::leadingNumber(geList->TextMatrix(r, ColAvgCons));
        l.OnHand = poentry::leadingNumber(geList->TextMatrix(r, ColOnHand));
        l.StartDate = geList->TextMatrix(r, ColStartDate);
        l.EndDate = geList->TextMatrix(r, ColEndDate);
        l.UnitCost = poentry::leadingAmount(cellValue(r, ColCost)).value_or(Currency());
        l.Total = lineAmount(r, ColTotal);
        l.MinimumOrAverage = geList->TextMatrix(r, ColMinOrAvg) == QLatin1String("*");
        l.Free = poentry::leadingNumber(geList->TextMatrix(r, ColFree));
        l.RIVNumber = geList->TextMatrix(r, ColRIV);
        l.UnitOfMeasureID = int(poentry::leadingNumber(geList->TextMatrix(r, ColUOMID)));
        l.RIVRecordNumber = qint64(poentry::leadingNumber(geList->TextMatrix(r, ColRIVRecord)));
        l.OrigItemID = geList->TextMatrix(r, ColOrigItem);
        l.Discount = poentry::leadingNumber(cellValue(r, ColDisc));
        l.AddDiscount = poentry::leadingAmount(cellValue(r, ColAddDiscount)).value_or(Currency());
        l.Net = lineAmount(r, ColNet);
        l.VAT = geList->TextMatrix(r, ColVAT).trimmed();
        // The pointer taken below leads into this list, which lives for one pass of the loop only.
        // Copy values out of it; do not keep the pointer.
        const QList<StoredPOLine> ofItem = m_storedLines.value(code);
        const qsizetype occurrence = linesOfItem[code]++;
        if (const StoredPOLine* stored = occurrence < ofItem.size() ? &ofItem.at(occurrence) : nullptr) {
            l.GLCode = stored->GLCode.toString();
            // The grid's own value wins; the stored one only fills a blank.
            if (l.OrigItemID.trimmed().isEmpty()) l.OrigItemID = stored->OrigItemID.toString();
            l.ForOrderQty = stored->ForOrderQty;
            // One of the two being present is enough to keep both. A stored line with a null
            // description and an RO number is kept with an empty description, and KeptDescription
            // tells the save that these texts come from the stored line.
            if (!q7tx && !(stored->Description.isNull() && stored->RONumber.isNull())) {
                l.Description = stored->Description.toString();
                l.RONumber = stored->RONumber.toString();
                l.KeptDescription = true;
            }
        }
        // At this site the grid is the source, so these values replace what the stored line has
        // just supplied, ForOrderQty included.
        if (q7tx) {
            l.Description = geList->TextMatrix(r, ColName);
            l.RONumber = geList->TextMatrix(r, ColRONumber);
            // The quantity the line was requested with, as the grid holds it for every line (the
            // reopened order's units are checked against it); none when the cell is empty.
            const QString requested = geList->TextMatrix(r, ColRequested).trimmed();
            // An empty cell gives a null value and not 0, so "not requested" stays apart from
            // "requested none".
            l.ForOrderQty = requested.isEmpty() ? QVariant() : QVariant(poentry::leadingNumber(requested));
        }
        nets += l.Net;
        order.Lines << l;
    }
    for (int r = 1; r < geFree->Rows(); ++r) {
        const QString code = geFree->GetText(r, FreeCode).trimmed();
        if (code.isEmpty()) continue;
        poentry::POFreeLine f;
        f.ItemID = code;
        f.Quantity = poentry::typedNumber(geFree->GetText(r, FreeQuantity)).value_or(0);
        // A free line whose quantity and unit cost still read exactly as stored keeps its stored
        // amount. Once either text differs, the amount is worked out again, with an unreadable
        // quantity or cost taken as zero.
        const auto stored = m_storedFree.constFind(code);
        if (stored != m_storedFree.constEnd() && stored->quantity == geFree->GetText(r, FreeQuantity)
            && stored->unitCost == geFree->GetText(r, FreeUnitCost))
            f.Amount = stored->amount;
        else
            f.Amount = lineTotal(r, f.Quantity, poentry::typedAmount(geFree->GetText(r, FreeUnitCost)).value_or(Currency()));
        order.Free << f;
    }

    POHeaderValues& h = order.Header;
    const QDate rivDate = dpRIV->date();
    h.SupplierID = txtSupplierCode->text().trimmed();
    h.OrderDate = dpPO->date().startOfDay();
    h.LocationID = cboLocation->Tag().trimmed();
    h.Requisitioner = txtReq->text().trimmed();
    // Clearing the box does not clear the requisitioner: the value kept by the window is put back.
    if (h.Requisitioner.isEmpty()) h.Requisitioner = m_keptRequisitioner;
    h.RIVNumber = txtRIV->text().trimmed();
    // The picker always holds some date, so without an R.I.V. number it means nothing and a null
    // date is stored.
    h.RIVDate = h.RIVNumber.isEmpty() ? QDateTime() : rivDate.startOfDay();
    const double discount = headerDiscount().value_or(0);
    // Only the header discount goes into this total. The fixed discount travels in its own field
    // and is not taken off here.
    h.TotalCost = poentry::lessHeaderDiscount(nets, discount);
    h.Remarks = txtRemarks->text().trimmed();
    h.TermsID = savedId(cboTerms);
    h.CancelDate = dpCancel->date().startOfDay();
    h.Footer = txtFooter->toPlainText();
    h.isVat = chkVAT->isChecked();
    h.bitAccredited = chkAccredited->isChecked();
    h.bitDelivered = chkDelivered->isChecked();
    h.ProcurementID = procurementId();
    h.CurrencyID = savedId(cboCurrency);
    h.Discount = discount;
    h.isEP = m_isEP;
    h.InvoiceNumber = txtInvoice->text().trimmed();
    h.EmployeeID = modInventory::gstrUserID.trimmed();
    h.FixedDiscount = fixedDiscount().value_or(Currency());
    h.UserID = modInventory::gstrUserID.trimmed();
    h.withApprover = m_withApprover;
    h.ApprovedBy = m_withApprover ? cboApprovedBy->currentText().trimmed() : QString();
    // Other sites leave these fields at their defaults, with withSiteTerms telling the save
    // whether they were filled at all.
    if (q7tx) {
        h.withSiteTerms = true;
        h.POLevelID = cboPOLevel->Tag().toInt();
        h.DeliveryTerm = txtDeliveryTerm->text();
        h.PaymentTerm = txtPaymentTerm->text();
        h.ReqLocID = cboReqLocation->Tag();
        h.OFNumber = txtOFNumber->text();
    }
    return order;
}

// Returns true only once the order is stored. The flag answered is a separate matter: it is set
// when the user says No, when there is no item to save and after a save, and stays false when a
// check, the sign-in or the save itself refuses. cmdProcess_Click uses it to decide whether line
// numbers are looked at.
bool frmPODetails::saveOrder(bool* answered)
{
    if (!checkEntries()) return false;
    line(102);
    if (ui::MsgBox(QStringLiteral("Are you sure the entries are correct?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) {
        *answered = true;
        return false;
    }
    if (!CanSave()) {
        *answered = true;
        ui::MsgBox(QStringLiteral("No item was selected or added."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return false;
    }
    line(104);
    // The sign-in window is held until its OKCharge value has been read, as the result is lost
    // with the window. Leaving it without a successful sign-in ends the save before anything
    // reaches the database.
    if (isSite("YXLE")) {
        const auto signIn = poentry::openWindow(QStringLiteral("frmDeletePassword"), QStringLiteral("Validation"), {});
        if (!signIn) return false;
        poentry::showModal(signIn.get());
        if (!poentry::valueOf(signIn.get(), "OKCharge").toBool()) {
            ui::MsgBox(QStringLiteral("Purchase Order Not Successfully Save. Please Enter Correct ID and Password to Validate Request!"));
            return false;
        }
    }
    line(106);
    // Built before the transaction starts, so an amount out of range ends the save with nothing to
    // undo.
    const poentry::POOrder order = orderFromWindow();
    db::Connection& c = modInventory::Connection();
    poentry::POSaveResult result;
    {
        // The inner block ends the transaction before a message box appears; otherwise it would
        // stay open for as long as the user takes to answer. Without the commit nothing is kept.
        db::Transaction t(c);
        result = poentry::savePurchaseOrder(c, order);
        if (result.saved()) t.commit();
    }
    if (!result.saved()) {
        // Nothing was written; what the user typed stays for another try.
        ui::MsgBox(result.refusal, ui::Buttons::OK, result.refusal == poentry::kChangedElsewhere ? ui::Icon::Exclamation : ui::Icon::Information,
                   result.refusal == poentry::kChangedElsewhere ? QStringLiteral("Inventory") : QStringLiteral("MESSAGE"));
        return false;
    }
    line(108);
    *answered = true;
    // From here on the order is in the database. The flag lets Form_QueryUnload close the window
    // without asking.
    m_isSaved = true;
    // The box takes the number as stored (a typed one without its outer blanks) before the
    // entries count as saved, so closing after a save reached through Yes finds nothing typed.
    txtPONumber->setText(result.PONumber);
    m_entries.markSaved();
    modInventory::SaveUserLog(QStringLiteral("Save Edited PO# = ") + result.PONumber);
    line(110);
    static const QStringList signatoryLocations{QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("20"), QStringLiteral("21")};
    if (isSite("ZOBAN") && signatoryLocations.contains(cboLocation->Tag())) {
        if (const auto signatories = poentry::openWindow(QStringLiteral("frmApproved"), QStringLiteral("Signatories"),
                                                         {{"Recordnumber", int(result.RecordNumber)}}))
            poentry::showModal(signatories.get());
    }
    line(112);
    // The order is saved whatever becomes of its print.
    run(QStringLiteral("PrintPO"), [&] {
        modInventory::PrintPO(double(result.RecordNumber), chkShort->isChecked(), lblSupplierName->text(), result.PONumber, true);
    });
    return true;
}

// The window is unloaded only after a save; in the other cases it stays open with its entries. The
// line numbers are looked at even when the user answered No, since the repair concerns the stored
// order and not what was typed.
void frmPODetails::cmdProcess_Click()
{
    line(100);
    bool answered = false;
    if (saveOrder(&answered)) unload();
    line(120);
    if (answered) repairLineNumbers();
}

// Works on the order the window was opened with; a new one has no record number yet and is passed
// over.
void frmPODetails::repairLineNumbers()
{
    if (m_recordNumber <= 0) return;
    db::Connection& c = modInventory::Connection();
    bool fixed = true;
    {
        db::Transaction t(c);
        // Leaving here without a commit loses nothing, because only a check has run.
        if (sp_Inv_IsCorrectPONumber(c, m_recordNumber)) return;
        // The header is locked first, and the number written to the lines is the one stored in it,
        // not the text in the box, which may hold an unsaved edit.
        if (const auto header = sp_Inv_LockPOHeader(c, m_recordNumber)) sp_Inv_RepairPOLineNumbers(c, m_recordNumber, header->PONumber);
        // Checked again inside the same transaction, so it sees the repair just made. The message
        // waits until the transaction is over.
        fixed = sp_Inv_IsCorrectPONumber(c, m_recordNumber);
        t.commit();
    }
    if (!fixed)
        ui::MsgBox(QStringLiteral("Unable to fix %1 incorrect PONumber. Please fix manually using the given recordnumber.").arg(m_recordNumber),
                   ui::Buttons::OK, ui::Icon::Critical);
}

void frmPODetails::Form_QueryUnload(int& Cancel)
{
    line(100);
    // A saved or cancelled order, and one that takes no changes, close without a question; Yes to
    // "Save changes?" is a click on SAVE, its question whether the entries are correct included.
    if (m_isSaved || !editable()) return;
    if (!m_entries.mayClose(cmdProcess)) Cancel = 1;
}

void frmPODetails::cmdCancel_Click()
{
    line(100);
    // This status means a receiving report is still unposted, so the refusal comes before the user
    // is asked anything.
    if (m_orderStatus == QLatin1String("X")) {
        ui::MsgBox(QStringLiteral("PO is currently being processed. Post or delete the RR transaction to proceed."), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to cancel PO?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return;
    // An order never saved has nothing to mark: it is dropped with the window.
    if (m_recordNumber <= 0) {
        m_isSaved = true;
        unload();
        return;
    }
    line(102);
    // The server's time is fetched anew, as the value held may be hours old. The day comes from
    // the picker and the time from the server: 5 March in the picker and 14:20 on the server give
    // 5 March 14:20.
    modInventory::GetServerDate();
    const QDateTime when(dpCancel->date(), modInventory::gdteServerDate.time());
    db::Connection& c = modInventory::Connection();
    QString refusal;
    {
        db::Transaction t(c);
        // An empty refusal means success and is the only case that commits. Otherwise the text is
        // shown once the transaction has ended, and the window stays open, still not marked as
        // saved.
        refusal = poentry::cancelPurchaseOrder(c, m_recordNumber, m_loadedEditCount, when, modInventory::gstrUserID);
        if (refusal.isEmpty()) t.commit();
    }
    if (!refusal.isEmpty()) {
        ui::MsgBox(refusal, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(104);
    modInventory::SaveUserLog(QStringLiteral("Save Cancelled PO# = ") + txtPONumber->text());
    m_isSaved = true;
    unload();
}
