/*
 * Loads the header of one receiving report, lets it be edited and writes the correction back in
 * one transaction. cmdRRSearch_Click gets a record number from the picker, fills the boxes and the
 * reference grid, and hands the number to setLoaded. m_loaded is the gate: while it is 0 the
 * detail frame and the save button are disabled and cmdSave_Click returns at once. A save checks
 * the supplier, the date and the voucher, writes the header, then releases the report and closes
 * the window.
 */
#include "receiving/posting/frmRRAdjust.h"

#include "AppError.h"
#include "Currency.h"
#include "db/Row.h"
#include "purchasing/PurchasingShared.h"
#include "records/clsSupplier.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "startup/DocumentDates.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmRRAdjust)

using namespace modInventory;

frmRRAdjust::frmRRAdjust(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    fgList->setSelectionByRow(true);
    fgList->setSelectionMode(QAbstractItemView::SingleSelection);
    fgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No invoice date stored: the box shows nothing and the save keeps it empty.
    dpInvoice->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the minimum date only, so 1 January 1900 is the mark for no
    // date and cannot be entered as a real one. It is a blank and not an empty string because Qt
    // takes an empty text as no special value.
    dpInvoice->setSpecialValueText(QStringLiteral(" "));
    wireHandlers();
    // No button answers Esc, and the window has no keys of its own: Enter runs the search of the
    // report number and supplier boxes and does nothing elsewhere; texts keep their case.
    setEscapeButton(nullptr);
}

void frmRRAdjust::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation, false, true, false, false, true);
    // Brings the Tag in line with the location the loader left selected; the search passes the Tag
    // to the picker as LocationID.
    cboLocation_Change();
    line(102);
    static const QStringList captions{QStringLiteral("ItemID"), QStringLiteral("Item Name"), QStringLiteral("ListCost"), QStringLiteral("Quantity"),
                                      QStringLiteral("Vat"), QStringLiteral("Discount"), QStringLiteral("Total NetCost")};
    fgList->gridModel()->reset(captions, {});
    setLoaded(0);
}

// The one place that changes m_loaded, so the save button and the detail frame cannot get out of
// step with it. Passing 0 releases the report.
void frmRRAdjust::setLoaded(qint64 RecordNumber)
{
    m_loaded = RecordNumber;
    cmdSave->setEnabled(RecordNumber > 0);
    frameMainDetails->setEnabled(RecordNumber > 0);
}

void frmRRAdjust::cboLocation_Change()
{
    // Text that matches no entry has no index, and then the Tag is emptied so that it does not
    // keep the ID of an earlier choice.
    cboLocation->setTag(cboLocation->currentIndex() < 0 ? QString() : cboLocation->BoundText());
}

void frmRRAdjust::cboLocation_Validate(bool& Cancel)
{
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    // Stores the ID that goes with the typed text. stockRoom is only there because the call fills
    // it.
    cboLocation->setTag(id);
}

void frmRRAdjust::txtRRNum_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    // Marks Enter as spent before the search opens its window.
    KeyAscii = 0;
    cmdRRSearch_Click();
}

void frmRRAdjust::cmdRRSearch_Click()
{
    line(200);
    std::unique_ptr<QWidget> picker = purchasing::openByName(
        QStringLiteral("frmRRList"), windowTitle(),
        {{"LocationID", cboLocation->Tag()}, {"LocationName", cboLocation->currentText()}, {"RRSearch", txtRRNum->text()}}, this);
    if (!picker) return;
    purchasing::showModal(picker.get());
    // Read after the picker has closed but while its object still lives. Text that is empty or no
    // number converts to 0, so "1234" loads record 1234 and a picker closed without a choice ends
    // at the test below.
    const qint64 record = purchasing::valueOf(picker.get(), "Recordnumber").toString().trimmed().toLongLong();
    line(202);
    // Closed without a choice: the window keeps the report it shows.
    if (record <= 0) return;
    // Asked before any box is changed, so a report deleted in the meantime leaves the one on
    // screen as it was.
    const auto header = sp_Inv_RRCorrectionHeader(Connection(), record);
    if (!header) {
        modErrorHandling::ShowInfo(QStringLiteral("This receiving report no longer exists."));
        return;
    }
    line(204);
    // Both lists have to be filled before LoadRRHeader, whose setBoundText calls choose entries
    // from them.
    LoadTransType(*cboTransType, false);
    LoadTerms(*cboTerms);
    LoadRRHeader(record);
    LoadRRLines(record);
    setLoaded(record);
}

void frmRRAdjust::LoadRRHeader(qint64 RecordNumber)
{
    const auto h = sp_Inv_RRCorrectionHeader(Connection(), RecordNumber);
    if (!h) return;
    cboTransType->setBoundText(h->text(QStringLiteral("PU_ID")).trimmed());
    txtSupplierCode->setText(h->text(QStringLiteral("SupplierID")).trimmed());
    txtSupplierName->setText(h->text(QStringLiteral("SupplierName")));
    txtPONumber->setText(h->text(QStringLiteral("PONumber")));
    txtDocNum->setText(h->text(QStringLiteral("TransNum")));
    const QDateTime invoiceDate = h->dateTime(QStringLiteral("InvoiceDate"));
    dpInvoice->setDate(invoiceDate.isValid() ? invoiceDate.date() : dpInvoice->minimumDate());
    txtRIV->setText(h->text(QStringLiteral("RIVNumber")));
    cboTerms->setBoundText(h->text(QStringLiteral("TermsID")).trimmed());
    // Kept apart from the boxes, which the user may edit: the save looks for a voucher under the
    // invoice number and supplier the report was loaded with.
    m_voucherTransNum = h->text(QStringLiteral("TransNum"));
    m_voucherSupplier = h->text(QStringLiteral("SupplierID"));
}

void frmRRAdjust::LoadRRLines(qint64 RecordNumber)
{
    const db::Rows rows = sp_Inv_RRCorrectionLines(Connection(), RecordNumber);
    static const QStringList captions{QStringLiteral("ItemID"), QStringLiteral("Item Name"), QStringLiteral("ListCost"), QStringLiteral("Quantity"),
                                      QStringLiteral("Vat"), QStringLiteral("Discount"), QStringLiteral("Total NetCost")};
    ui::GridModel* model = fgList->gridModel();
    // With no lines the grid is reset to its captions, so the column settings below still have
    // columns to apply to.
    if (rows.isEmpty()) model->reset(captions, {});
    else fgList->bind(rows, captions);
    // The costs as the lines hold them, in plain number text (no grouping, no trailing zeros).
    const auto plain = [](const QVariant& v) { return v.isNull() ? QString() : purchasing::generalNumber(Currency::fromVariant(v).toDouble()); };
    model->setFormatter(colListCost, plain);
    model->setFormatter(colTotal, plain);
    for (int col : {colListCost, colQuantity, colVat, colDiscount, colTotal}) {
        model->setAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        model->setHeaderAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    // In twips, 1440 to the inch, and in the order of the Column enum. A column added there
    // without a width here would get 0.
    const int widths[colCount] = {1100, 5200, 1200, 900, 700, 1000, 1400};
    for (int col = 0; col < colCount; ++col) fgList->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    Currency total;
    // Added up in Currency and turned into a double only for the text shown.
    for (const db::Row& r : rows) total += Currency::fromVariant(r.value(QStringLiteral("Total NetCost")));
    txtGrandTotal->setText(purchasing::generalNumber(total.toDouble()));
}

// An empty code counts as valid here and clears the name, so the box can be left; cmdSave_Click is
// what insists on a supplier. A supplier found replaces both the code and the name.
bool frmRRAdjust::checkSupplier()
{
    const QString code = txtSupplierCode->text().trimmed();
    if (code.isEmpty()) {
        txtSupplierName->clear();
        return true;
    }
    clsSupplier supplier;
    supplier.setActiveConnection(Connection());
    if (!supplier.SearchSupplier(code)) return false;
    txtSupplierCode->setText(supplier.SupplierID);
    txtSupplierName->setText(supplier.SupplierName);
    return true;
}

void frmRRAdjust::txtSupplierCode_Validate(bool& Cancel)
{
    try {
        if (!checkSupplier()) Cancel = true;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    }
}

void frmRRAdjust::txtSupplierCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdSearch_Click();
}

void frmRRAdjust::cmdSearch_Click()
{
    try {
        // A button click or Enter has no focus change to cancel, so the result is not used.
        checkSupplier();
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    }
}

void frmRRAdjust::cmdSave_Click()
{
    line(300);
    if (m_loaded <= 0) return;
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter the suppliercode."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    // The box at its minimum is an empty invoice date.
    if (dpInvoice->date() != dpInvoice->minimumDate() && !modInventory::CheckDocumentDate(dpInvoice, QStringLiteral("Invoice Date"))) return;
    line(302);
    db::Connection& c = Connection();
    RRHeaderCorrection values;
    // toInt gives 0 for text that is no number, so a list without a choice is passed on as 0; the
    // same holds for the terms.
    values.PU_ID = cboTransType->BoundText().trimmed().toInt();
    values.SupplierID = txtSupplierCode->text().trimmed();
    values.TransNum = txtDocNum->text().trimmed();
    // A chosen date is stored at midnight; with the box at its minimum InvoiceDate keeps its
    // initial value.
    if (dpInvoice->date() != dpInvoice->minimumDate()) values.InvoiceDate = QDateTime(dpInvoice->date(), QTime(0, 0));
    values.TermsID = cboTerms->BoundText().trimmed().toInt();
    const qint64 record = m_loaded;
    bool saved = false;
    try {
        // Lives inside the try block, so the wait cursor has ended before the messages that follow
        // the block or come from its handler.
        ui::WaitCursor busy;
        db::Transaction t(c);
        // As the posting does: once the invoice has a voucher, the report stays as it is.
        if (GetSwitch(QStringLiteral("94")) && isZeroVoucher && !sp_Inv_RRVoucher(c, m_voucherTransNum, m_voucherSupplier).trimmed().isEmpty()) {
            // Ended before the message, so that no transaction stays open while the user reads it.
            t.rollback();
            modErrorHandling::ShowInfo(QStringLiteral("You can no longer correct the posted RR. RR has already have a voucher."));
            return;
        }
        // False means the report was not there to correct; then nothing is committed and the user
        // is told below.
        saved = sp_Inv_CorrectRRHeader(c, record, values);
        if (saved) {
            // Written ahead of the commit, so a failure to log also keeps the correction from
            // being committed.
            SaveUserLog(QStringLiteral("Saved RR Correction: RRRecordnumber: %1 ").arg(record));
            t.commit();
        }
    } catch (const AppError& e) {
        // Nothing was written; the report must be picked again before another save.
        setLoaded(0);
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::None);
        return;
    }
    line(306);
    if (!saved) {
        setLoaded(0);
        modErrorHandling::ShowInfo(QStringLiteral("This receiving report no longer exists."));
        return;
    }
    ui::MsgBox(QStringLiteral("Saved!"), ui::Buttons::OK, ui::Icon::None);
    setLoaded(0);
    unload();
}

void frmRRAdjust::Command1_Click()
{
    // Leaves without saving: edits in the boxes are dropped.
    setLoaded(0);
    unload();
}
