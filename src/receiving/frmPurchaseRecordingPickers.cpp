// The receiving entry window's pickers: the item of a line from a purchase order or from the
// invoice being corrected, and the invoice that starts a correction entry.
#include "receiving/frmPurchaseRecording.h"

#include "receiving/RRLineHalf.h"
#include "records/clsEmployee.h"
#include "records/clsPurchaseOrder.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QPalette>
#include <memory>

using namespace modInventory;
using receiving::openPicker;

// Opens the list windows of the receiving entry and copies the chosen row into the entry boxes.
// Both click handlers go through openPicker, which hands over the inputs as dynamic properties
// before loading; the choice comes back the same way and is read after the modal run, while the
// handler still owns the dialog. cmdInvoice_Click puts the window into correction state, and
// cmdCode_Click then picks single items from that invoice, or from a purchase order when the state
// says so. A picker that declines to load yields null, and the handlers then leave the entry as it
// was.
std::unique_ptr<QDialog> receiving::openPicker(const QString& name, const QList<QPair<const char*, QVariant>>& values)
{
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    auto* dialog = qobject_cast<QDialog*>(w.get());
    if (!dialog) throw AppError(424, QStringLiteral("frmPurchaseRecording"), QStringLiteral("The window %1 is missing.").arg(name));
    // Ownership moves only after the cast has succeeded, so the throw above still deletes a window
    // that is no dialog.
    w.release();
    std::unique_ptr<QDialog> picker(dialog);
    if (picker->objectName().isEmpty()) picker->setObjectName(name);
    // The properties must be set before load() below, or the window would load without its inputs.
    for (const auto& [property, value] : values) picker->setProperty(property, value);
    ui::Window* window = ui::Window::of(picker.get());
    // load() is called only when the window found belongs to this very dialog.
    if (window && window->widget() == picker.get() && !window->load()) return nullptr;
    return picker;
}

namespace {

QString shortest(double value)
{
    return modTools::VariantText(value);
}

} // namespace

// Chooses the picker from the state: a purchase order or a pending ADD opens the order's items,
// otherwise the items of the invoice in txtDocNum are listed. A manual entry has no list, nor has
// a report against several orders unless it is a correction.
void frmPurchaseRecording::cmdCode_Click()
{
    line(1500);
    if (!state.blnCorrection && chkMultiple->isChecked()) return;
    if (state.blnManual) return;
    if (state.blnPO || state.blnAdd) {
        const bool fromOrder = state.blnPO;
        QString number = txtPONumber->text().trimmed();
        // With several orders the number comes from the current row of grdPO. Row 0 or less is no
        // order line, so the picker then gets an empty number.
        if (fromOrder && chkMultiple->isChecked()) number = grdPO->Row() >= 1 ? grdPO->TextMatrix(grdPO->Row(), 0) : QString();
        // Every input of the picker is this opening's own.
        const auto picker = openPicker(QStringLiteral("frmListPO"), {{"PONumber", number},
                                                                    {"LocationID", locationID()},
                                                                    {"SupplierID", txtSupplierCode->text()},
                                                                    {"RRRecordNumber", double(m_recordNumber)},
                                                                    {"EP", EP()},
                                                                    {"AllItems", false}});
        if (!picker) return;
        // AllItems was passed as false; hiding the box keeps the user from changing that here.
        if (QWidget* all = picker->findChild<QWidget*>(QStringLiteral("chkAll"))) all->setVisible(false);
        line(1502);
        const int result = ui::current().execModal(picker.get());
        const QString item = picker->property("ItemID").toString();
        // Closed without a choice: the line stays as it was.
        if (result != QDialog::Accepted || item.trimmed().isEmpty()) return;
        txtProdCode->setText(item);
        txtPO->setText(shortest(picker->property("Recordnumber").toDouble()));
        // An item may stand on two lines of one order. ComputeNetAmount reads this number to find
        // the right line's VAT flag, so it is filled before the item check runs.
        lblSequenceNumber->setText(shortest(picker->property("SequenceNumber").toDouble()));
        bool cancel = false;
        half().txtProdCode_Validate(*this, cancel);
        txtWithdraw->setFocus();
        // The pending ADD is used up by this pick; when the order state opened the picker, blnAdd
        // is left alone.
        if (!fromOrder) state.blnAdd = false;
        state.strLineRIVNumber = picker->property("RIVNumber").toString();
        return;
    }
    line(1510);
    const auto picker = openPicker(QStringLiteral("frmInvoiceList"), {{"frmPurchase", true},
                                                                      {"EnableSearch", false},
                                                                      {"SupplierID", txtSupplierCode->text()},
                                                                      {"LocationID", locationID()},
                                                                      {"InvoiceNum", txtDocNum->text()},
                                                                      {"SummaryCode", QStringLiteral("PU")},
                                                                      {"RRNumber", txtRRNumber->text().trimmed()}});
    if (!picker) return;
    const int result = ui::current().execModal(picker.get());
    const QString item = picker->property("ItemID").toString();
    if (result != QDialog::Accepted || item.isEmpty()) return;
    line(1512);
    // The report number goes in before the item check, which receives the whole window and can
    // read its boxes.
    txtRRNumber->setText(picker->property("RRNumber").toString());
    txtProdCode->setText(item);
    bool cancel = false;
    half().txtProdCode_Validate(*this, cancel);
    // A line the check refused (corrected already, no such item) is not filled further.
    if (cancel) return;
    txtPO->setText(QString::number(state.intPORecordNumber));
    txtLotNumber->setText(picker->property("LotNumber").toString());
    // Only month/day/year text parses: 12/31/2030 gives a date, while 13/01/2030 or an empty text
    // gives an invalid one and leads to the manual entry below.
    const QDate expiry = QDate::fromString(picker->property("ExpirationDate").toString(), QStringLiteral("MM/dd/yyyy"));
    QPalette palette = Label1_19->palette();
    if (!expiry.isValid()) {
        // No date on the invoice line (or one that is no date): the clerk types it.
        modErrorHandling::ShowInfo(QStringLiteral("No expiration date was recorded.  Please enter correct expiration date."));
        palette.setColor(QPalette::WindowText, Qt::red);
        Label1_19->setPalette(palette);
        txtExpiration->setEnabled(true);
    } else {
        // An empty palette drops the red that an earlier pick without a date may have left on the
        // label.
        Label1_19->setPalette(QPalette());
        setExpiryText(expiry.toString(QStringLiteral("MM/dd/yyyy")));
        txtExpiration->setEnabled(false);
    }
    line(1514);
    lblStockQty->setText(shortest(GetQuantityFromStock(txtProdCode->text(), txtDocNum->text(), locationID(), QStringLiteral("PU"), 1, 0,
                                                       txtRRNumber->text().trimmed())));
    const int packing = picker->property("Packing").toInt();
    // A missing or zero packing shows as a blank box, while 24 shows as 24.
    txtPacking->setText(packing == 0 ? QString() : QString::number(packing));
    txtWithdraw->setFocus();
}

void frmPurchaseRecording::cmdInvoice_Click()
{
    line(1600);
    if (txtSupplierCode->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter the suppliercode."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    // Unlike the item picker, this one starts with an empty invoice number and search enabled,
    // limited by supplier and location.
    const auto picker = openPicker(QStringLiteral("frmInvoiceList"), {{"frmPurchase", true},
                                                                      {"EnableSearch", true},
                                                                      {"InvoiceNum", QString()},
                                                                      {"SupplierID", txtSupplierCode->text()},
                                                                      {"LocationID", locationID()},
                                                                      {"SummaryCode", QStringLiteral("PU")},
                                                                      {"RRNumber", txtRRNumber->text()},
                                                                      {"PU_Type", cboTransType->Tag()}});
    if (!picker) return;
    const int result = ui::current().execModal(picker.get());
    const QString invoice = picker->property("InvoiceNum").toString();
    if (result != QDialog::Accepted || invoice.isEmpty()) return;
    line(1602);
    txtDocNum->setText(invoice);
    const qint64 record = qint64(picker->property("Recordnumber").toDouble());
    const auto header = correctionHeader(Connection(), record);
    if (!header) return;
    const db::Row& h = *header;
    // A record number above zero marks a report against several orders, so the order grid is shown
    // and loaded, with its search and delete buttons disabled.
    if (h.int64(QStringLiteral("MultiPORecNum")) > 0) {
        if (!chkMultiple->isChecked()) {
            chkMultiple->setChecked(true);
            chkMultiple->setEnabled(false);
            txtRIV->setVisible(false);
            dpRIV->setVisible(false);
        }
        frameMulti->setVisible(true);
        cmdSearchPO->setEnabled(false);
        cmdDeletePO->setEnabled(false);
        LoadHeaderMultiple(record);
    } else {
        frameMulti->setVisible(false);
    }
    line(1604);
    // The correction is dated one second after the report it corrects.
    txtTransDate->setDateTime(h.dateTime(QStringLiteral("TransDate")).addSecs(1));
    txtPONumber->setText(picker->property("PONumber").toString());
    m_poNumberOnEntry = txtPONumber->text();
    {
        clsPurchaseOrder order;
        // An order that cannot be loaded leaves 0 here; headerOf stores this number and
        // cmdCode_Click shows it in txtPO.
        state.intPORecordNumber =
            order.LoadPurchaseOrder(txtPONumber->text().trimmed(), locationID().trimmed()) ? qint64(order.Recordnumber) : 0;
    }
    // Each date falls back by itself, so a null PODate shows the present moment while a recorded
    // InvoiceDate is kept.
    auto orToday = [&](const QString& column) { return h.isNull(column) ? QDateTime::currentDateTime() : h.dateTime(column); };
    dpInvoice->setDateTime(orToday(QStringLiteral("InvoiceDate")));
    dpPO->setDateTime(orToday(QStringLiteral("PODate")));
    dpRIV->setDateTime(orToday(QStringLiteral("RIVDate")));
    txtRIV->setText(h.text(QStringLiteral("RIVNumber")));
    txtRIV->setReadOnly(true);
    showRequisitioner(h.text(QStringLiteral("Requisitioner")));
    txtReq->setReadOnly(true);
    txtRemarks->setText(h.text(QStringLiteral("Remarks")));
    txtRemarks->setReadOnly(true);
    line(1606);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdReq, txtTransDate, dpInvoice, dpPO, cboLocation, cmdPO}) w->setEnabled(false);
    txtPONumber->setReadOnly(true);
    cmdAdd->setVisible(true);
    cmdCode->setEnabled(true);
    txtProdCode->clear();
    txtProdCode->setFocus();
    // From here linesOf stores quantities as negatives, so both 5 and -5 become -5, and
    // cmdCode_Click no longer stops at a ticked chkMultiple.
    state.blnCorrection = true;
    // Built from the stored caption, so choosing a second invoice does not append the suffix
    // twice.
    setWindowTitle(state.strFormCaption + QStringLiteral(" ( CORRECTION ENTRY )"));
    txtUnitCost->setReadOnly(true);
    lblRRNumber->setVisible(true);
    txtRRNumber->setVisible(true);
    // cmdCode_Click passes this box to its invoice picker, so locking it keeps the items tied to
    // the chosen invoice.
    txtDocNum->setEnabled(false);
}
