/*
 * Edits one request for payment: a header, four signatories and a grid of invoice lines. Form_Load
 * fills the window from the stored request, or with defaults for a new one, and readRequest
 * gathers it back for saveRequest, which writes it in one transaction. Stored amounts can be finer
 * than the two decimals shown, so the window keeps each loaded value beside its text and uses it
 * as long as the text is unchanged. The edit count read at load goes back with the save so that a
 * change made elsewhere is noticed. A posted request opens locked.
 */
#include "payables/frmReqPaymentDetails.h"

#include "payables/PaymentWindows.h"
#include "payables/frmReqPaymentInvoice.h"
#include "records/clsEmployee.h"
#include "reporting/ReportServices.h"
#include "server/procs/payables/PaymentRequestProcs.h"
#include "startup/DocumentDates.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmReqPaymentDetails)

using namespace modInventory;

namespace {

// The widths of the texts as their columns hold them.
constexpr int kPayeeWidth = 500;
constexpr int kSpecialWidth = 1000;

// Turns a NULL column into an empty text, so optional columns can go straight into the boxes.
QString orEmpty(const db::Row& r, const QString& column)
{
    return r.isNull(column) ? QString() : r.text(column);
}

} // namespace

frmReqPaymentDetails::frmReqPaymentDetails(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // Enter in a signatory's ID box looks the signatory up before moving on.
    for (QLineEdit* box : {txtReqByID, txtRecomByID, txtApprovedByID, txtReceivedByID}) box->setProperty(ui::kKeepsEnter, true);
    wireHandlers();
    useEntryKeys();
}

// The payee and the special instructions take the window's keys as every other box does: Enter
// moves on (no new line), letters in capitals, no apostrophe.
void frmReqPaymentDetails::txtPayee_KeyPress(int& KeyAscii)
{
    // 13 is Enter; other keys pass on untouched. Setting the key to 0 swallows it, which keeps a
    // line break out of this multi-line box.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    ui::focusNextField(txtPayee);
}

void frmReqPaymentDetails::txtSpecial_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    ui::focusNextField(txtSpecial);
}

void frmReqPaymentDetails::initializeGrid()
{
    grdList->ShowEditor(false);
    grdList->setColCount(colCount);
    grdList->setFixedColCount(0);
    grdList->setFixedRowCount(1);
    // One row more than the lines shown, for the header. The blank rows are filler: a row counts
    // as a line only when its invoice cell has text.
    grdList->setRowCount(kShownLines + 1);
    // "<" aligns a column left, ">" right, and "|" parts the columns. The last one has no title
    // because it holds the record number of the receiving report.
    grdList->setFormatText(QStringLiteral("<Sales Invoice # / Date|<RR/DR #/Date|<Purchase Order #/Date|<CBP #/Date|>Amount|"));
    // A twip is 1/1440 inch, so 3000 is a little over two inches. Width 0 hides the record column,
    // whose text the code still reads to identify the line.
    const int widths[colCount] = {3000, 3000, 3000, 2400, 2200, 0};   // twips
    for (int c = 0; c < colCount; ++c) {
        grdList->setColumnWidth(c, ui::FlexGrid::twips(widths[c]));
        grdList->SetColMaxLength(c, 40);
        // The RR, purchase order and CBP texts can be typed over. Invoice, amount and record stay
        // locked because together they identify a loaded line and its stored amount.
        grdList->SetColLocked(c, c == colInvoice || c == colAmount || c == colRecord);
    }
    grdList->SetAllowNewRow(false);
}

void frmReqPaymentDetails::Form_Load()
{
    line(100);
    txtRecordNumber->setText(Recordnumber);
    initializeGrid();
    line(102);
    Load_HeaderAndDetails();
    // Comes last, so that what the load itself put into the boxes does not count as unsaved
    // entries.
    m_entries.markSaved();
}

void frmReqPaymentDetails::Load_HeaderAndDetails()
{
    db::Connection& c = Connection();
    bool numbered = false;
    // A text that is no number, such as "New", gives record 0, which stands for a request not yet
    // stored.
    m_record = Recordnumber.trimmed().toLongLong(&numbered);
    if (!numbered) m_record = 0;
    const auto header = m_record > 0 ? sp_Inv_LoadRequestPaymentHeaderRow(c, m_record) : std::nullopt;
    if (!header && m_record > 0) {
        // Listed, then deleted on another workstation: nothing to edit.
        modErrorHandling::ShowInfo(payables::kRequestGone);
        // Ends the load here, before any box is filled; without it the missing header would be
        // taken for a new request below.
        throw ui::ActionRefused();
    }
    // Past the check above, no header can only mean a new request. It starts with the supplier's
    // name as payee and today's date from the server, not from the workstation.
    if (!header) {
        txtPayee->setPlainText(gSupplierName);
        GetServerDate();
        dtPrepared->setDate(gdteServerDate.date());
        dtDueDate->setDate(gdteServerDate.date());
        gFlexRow = QStringLiteral("1");
        return;
    }
    line(110);
    const db::Row& h = *header;
    // Kept for the save, which sends it along to detect a change made since this load.
    m_editCount = h.integer(QStringLiteral("EditCount"));
    // The supplier given by the opener goes before the stored one, which only fills a gap.
    if (gSupplierID.isEmpty()) gSupplierID = orEmpty(h, QStringLiteral("SupplierID"));
    txtPayee->setPlainText(orEmpty(h, QStringLiteral("Payee")));
    txtTinNum->setText(orEmpty(h, QStringLiteral("TinNumber")));
    txtSpecial->setPlainText(orEmpty(h, QStringLiteral("SpecialInstructiions")));
    txtRFP->setText(orEmpty(h, QStringLiteral("RFPNumber")));
    txtAmountDue->setText(h.isNull(QStringLiteral("AmountDue")) ? QString() : payables::amountText(h.money(QStringLiteral("AmountDue"))));
    // Text and exact value are kept as a pair. A stored 100.1234 shows as 100.12; while the box
    // still reads 100.12, readRequest saves 100.1234 and not the shortened figure.
    m_loadedDueText = txtAmountDue->text();
    m_loadedDue = h.isNull(QStringLiteral("AmountDue")) ? std::nullopt : std::optional<Currency>(h.money(QStringLiteral("AmountDue")));
    // Refreshes the server date, which stands in for a date the request has not stored.
    GetServerDate();
    for (const auto& [box, column] : {std::pair{dtPrepared, QStringLiteral("DatePrepared")}, std::pair{dtDueDate, QStringLiteral("DueDate")}})
        box->setDate(h.isNull(column) ? gdteServerDate.date() : h.date(column));
    const std::tuple<QLineEdit*, QLineEdit*, QString> signatories[] = {
        {txtReqByID, txtReqBy, QStringLiteral("RequestedBy")},
        {txtRecomByID, txtRecomBy, QStringLiteral("RecommendedBy")},
        {txtApprovedByID, txtApproveBy, QStringLiteral("ApprovedBy")},
        {txtReceivedByID, txtReceivedBy, QStringLiteral("RecievedBy")}};
    // Only the IDs are read from the request; the names come from a lookup. An empty ID is passed
    // over, so an unsigned place does not open the picker.
    for (const auto& [idBox, nameBox, column] : signatories) {
        idBox->setText(orEmpty(h, column));
        // A stored ID no longer on file goes through the user picker, as a typed one does.
        if (!idBox->text().trimmed().isEmpty()) lookUpSignatory(idBox, nameBox, true);
    }
    line(112);
    const db::Rows lines = sp_Inv_LoadRequestPaymentDetails(c, m_record);
    // Drawing is held back while the lines go in and must be switched on again after the loop.
    grdList->setRedraw(false);
    for (const db::Row& r : lines) {
        const qint64 report = r.isNull(QStringLiteral("RRRecordNumber")) ? 0 : r.int64(QStringLiteral("RRRecordNumber"));
        const QString invoice = orEmpty(r, QStringLiteral("Invoice"));
        const Currency amount = r.money(QStringLiteral("Amount"));
        addLine({invoice, orEmpty(r, QStringLiteral("RRNumber")), orEmpty(r, QStringLiteral("PONumber")), orEmpty(r, QStringLiteral("CBPNumber")),
                 payables::amountText(amount)},
                report);
        // The exact amount is kept by report and invoice instead of by row, because deleting a
        // line moves the rows below it.
        m_loadedAmounts.insert(lineKey(report, invoice), {payables::amountText(amount), amount});
    }
    grdList->setRedraw(true);
    // Only the total is worked out from the lines. The amount due keeps its stored figure, which
    // may differ; ComputeAmount, which overwrites it, is left for changes to the lines.
    txtTotal->setText(lines.isEmpty() ? QString() : payables::amountText(lineTotal()));
    // Status "P" is a posted request. The locking comes last, after everything has been filled in.
    if (h.text(QStringLiteral("Status")) == QLatin1String("P")) setReadOnly();
}

void frmReqPaymentDetails::setReadOnly()
{
    // A posted request is paid by accounting: shown, never changed.
    m_readOnly = true;
    // Besides locking the boxes, m_readOnly stops cmdProcess_Click, lets the window close without
    // a question and keeps Enter in an ID box from starting a lookup.
    for (QLineEdit* box : {txtTinNum, txtAmountDue, txtRFP, txtReqByID, txtRecomByID, txtApprovedByID, txtReceivedByID}) box->setReadOnly(true);
    txtPayee->setReadOnly(true);
    txtSpecial->setReadOnly(true);
    dtPrepared->setReadOnly(true);
    dtDueDate->setReadOnly(true);
    for (QPushButton* b : {cmdInvoice, cmdDelete, cmdProcess, cmdReq, cmdRecommend, cmdApproved, cmdReceived}) b->setEnabled(false);
    for (int c = 0; c < colCount; ++c) grdList->SetColLocked(c, true);
}

int frmReqPaymentDetails::lineCount() const
{
    // Row 0 is the header, so counting starts at 1. An empty invoice cell marks a filler row.
    int n = 0;
    for (int r = 1; r < grdList->RowCount(); ++r)
        if (!grdList->CellText(r, colInvoice).isEmpty()) ++n;
    return n;
}

QList<qint64> frmReqPaymentDetails::lineReports() const
{
    // The receiving reports already on this request, handed to the invoice picker as taken.
    QList<qint64> out;
    for (int r = 1; r < grdList->RowCount(); ++r)
        if (!grdList->CellText(r, colInvoice).isEmpty()) out << grdList->CellText(r, colRecord).toLongLong();
    return out;
}

void frmReqPaymentDetails::addLine(const QStringList& texts, qint64 report)
{
    // The line goes right after the last one, which holds as long as the lines fill the rows from
    // 1 without gaps: with three lines the new one is row 4.
    const int row = lineCount() + 1;
    // RowCount includes the header. With 11 rows the last usable one is 10, so a line for row 11
    // makes the grid 12 rows high.
    if (row >= grdList->RowCount()) grdList->setRowCount(row + 1);
    for (int c = 0; c < texts.size() && c < colRecord; ++c) grdList->setCellText(row, c, texts.at(c));
    grdList->setCellText(row, colRecord, QString::number(report));
    // The next free row, kept as text.
    gFlexRow = QString::number(row + 1);
}

QString frmReqPaymentDetails::lineKey(qint64 report, const QString& invoice)
{
    // The line break keeps the two parts apart: without it, report 1 with invoice "234" and report
    // 12 with invoice "34" would share the key "1234".
    return QString::number(report) + QLatin1Char('\n') + invoice;
}

// Gives the stored amount when the line came from the load and its cell still shows the text put
// there; otherwise the shown text is read. The load, the total and the save all use this, so they
// agree on the same figures. A text that cannot be read counts as zero.
Currency frmReqPaymentDetails::amountOf(int row) const
{
    const QString shown = grdList->CellText(row, colAmount);
    const auto kept = m_loadedAmounts.constFind(lineKey(grdList->CellText(row, colRecord).toLongLong(), grdList->CellText(row, colInvoice)));
    if (kept != m_loadedAmounts.cend() && kept->first == shown) return kept->second;
    return payables::readAmount(shown).value_or(Currency());
}

Currency frmReqPaymentDetails::lineTotal() const
{
    Currency total;
    // Adds the exact amounts, not the shown ones, so decimals beyond the cent still count in the
    // sum.
    for (int r = 1; r < grdList->RowCount(); ++r)
        if (!grdList->CellText(r, colInvoice).isEmpty()) total += amountOf(r);
    return total;
}

// Has to run after each line added or removed. It sets the amount due to the new total, which
// replaces a figure typed there before; with no lines left both boxes are empty.
void frmReqPaymentDetails::ComputeAmount()
{
    const int n = lineCount();
    txtTotal->setText(n == 0 ? QString() : payables::amountText(lineTotal()));
    // The loaded amount has to be dropped along with this. If the new total happened to show the
    // same text as the loaded amount, readRequest would otherwise save the old stored figure.
    txtAmountDue->setText(txtTotal->text());
    m_loadedDue.reset();   // the amount due is the new total now
    gFlexRow = QString::number(n + 1);
}

void frmReqPaymentDetails::cmdInvoice_Click()
{
    line(100);
    frmReqPaymentInvoice picker(this);
    picker.getSupplierID = gSupplierID;
    // The picker is told which request this is and which reports it already lists; both must be
    // set before its load.
    picker.OwnRequest = m_record;
    picker.Taken = lineReports();
    if (!picker.load()) return;
    line(102);
    if (ui::current().execModal(&picker) != QDialog::Accepted) return;
    // Reached only when the picker was accepted. A picked invoice starts with "N/A" as its CBP
    // text, which can be typed over.
    addLine({picker.Invoice, picker.RRText, picker.POText, QStringLiteral("N/A"), payables::amountText(picker.Amount)}, picker.RRRecordNumber);
    ComputeAmount();
}

void frmReqPaymentDetails::cmdDelete_Click()
{
    line(100);
    const int row = grdList->CurrentRow();
    // The current row can be the header or a filler row; then nothing is asked or removed.
    if (row >= 1 && row < grdList->RowCount() && !grdList->CellText(row, colInvoice).isEmpty()) {
        const int col = grdList->CurrentCol();
        if (ui::MsgBox(QStringLiteral("Are you sure to remove this row?"), ui::Buttons::YesNo, ui::Icon::Question, QString()) == ui::Answer::Yes) {
            // The cell editor is closed before its row disappears.
            grdList->ShowEditor(false);
            grdList->DeleteRow(row);
            // Brings back a filler row at the bottom when the grid has become shorter than its
            // normal height.
            if (grdList->RowCount() < kShownLines + 1) grdList->setRowCount(kShownLines + 1);
            ComputeAmount();
        } else {
            // After a No, the cursor returns to the cell it was on before the question.
            grdList->setCurrentRow(row);
            grdList->setCurrentCol(col);
        }
    }
    grdList->SetFocus();
}

// Collects the window into the request and returns false, with a message, at the first thing that
// cannot be stored. It writes nothing to the database, so after a refusal the user can correct the
// entry and try again.
bool frmReqPaymentDetails::readRequest(PaymentRequest& request)
{
    if (!CheckDocumentDate(dtPrepared) || !CheckDocumentDate(dtDueDate)) return false;
    // An empty payee, a request without lines or an amount due other than the total are saved as
    // they stand; only what the columns cannot keep is refused.
    const QString payee = txtPayee->toPlainText().trimmed();
    if (payee.size() > kPayeeWidth || txtSpecial->toPlainText().size() > kSpecialWidth) {
        // When both texts are too long, the payee is reported first and the special instructions
        // at the next try.
        const bool inPayee = payee.size() > kPayeeWidth;
        modErrorHandling::ShowInfo(QStringLiteral("%1 is too long: at most %2 characters fit.")
                                       .arg(inPayee ? QStringLiteral("Payee") : QStringLiteral("Special instructions"))
                                       .arg(inPayee ? kPayeeWidth : kSpecialWidth));
        (inPayee ? static_cast<QWidget*>(txtPayee) : static_cast<QWidget*>(txtSpecial))->setFocus();
        return false;
    }
    request.lines.clear();
    for (int r = 1; r < grdList->RowCount(); ++r) {
        // Skips the filler rows, so only real lines reach the request.
        if (grdList->CellText(r, colInvoice).isEmpty()) continue;
        PaymentRequestLine l;
        l.Invoice = grdList->CellText(r, colInvoice);
        l.RRNumber = grdList->CellText(r, colRR);
        l.PONumber = grdList->CellText(r, colPO);
        l.CBPNumber = grdList->CellText(r, colCBP);
        l.Amount = amountOf(r);
        l.RRRecordNumber = grdList->CellText(r, colRecord).toLongLong();
        request.lines << l;
    }
    // An empty amount due (no invoice picked yet) is none; the amount loaded stays as stored while
    // its box shows what the load put there.
    const std::optional<Currency> due = m_loadedDue && txtAmountDue->text() == m_loadedDueText ? m_loadedDue
                                        : txtAmountDue->text().trimmed().isEmpty()               ? std::optional<Currency>(Currency())
                                                                                                  : payables::readAmount(txtAmountDue->text());
    // Reached only by a typed text that readAmount refuses, such as "12,34" with its comma out of
    // place. An empty box has already become zero.
    if (!due) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid amount due."));
        txtAmountDue->setFocus();
        return false;
    }
    // 0 asks for a new request, any higher number for a change to that one; the edit count tells
    // which state of it was read.
    request.RecordNumber = m_record;
    request.EditCount = m_editCount;
    request.Payee = payee;
    request.TinNumber = txtTinNum->text().trimmed();
    request.AmountDue = *due;
    request.DatePrepared = dtPrepared->date();
    request.DueDate = dtDueDate->date();
    request.SpecialInstructiions = txtSpecial->toPlainText().trimmed();
    request.RequestedBy = txtReqByID->text().trimmed();
    request.RecommendedBy = txtRecomByID->text().trimmed();
    request.ApprovedBy = txtApprovedByID->text().trimmed();
    request.RecievedBy = txtReceivedByID->text().trimmed();
    request.RFPNumber = txtRFP->text().trimmed();
    request.SupplierID = gSupplierID.trimmed();
    request.UserID = gstrUserID;
    return true;
}

void frmReqPaymentDetails::cmdProcess_Click()
{
    line(100);
    if (m_readOnly) return;
    // Closes only after a successful save; after a refusal the window stays open with its entries.
    if (saveRequest()) unload();
}

bool frmReqPaymentDetails::saveRequest()
{
    PaymentRequest request;
    if (!readRequest(request)) return false;
    line(102);
    db::Connection& c = Connection();
    PaymentSaveOutcome saved;
    {
        // The commit happens only for the outcome Saved. The block ends before any message is
        // shown, so no transaction waits for the user to answer a box.
        db::Transaction t(c);
        saved = sp_Inv_SaveRequestPayment(c, request);
        if (saved.result == PaymentSaveResult::Saved) t.commit();
    }
    line(104);
    // Both refusals return before m_record and the edit count are touched, so the window still
    // describes the request as it was loaded.
    if (saved.result == PaymentSaveResult::ChangedElsewhere) {
        modErrorHandling::ShowInfo(QStringLiteral("This request was changed or posted on another workstation. Nothing was saved."));
        return false;
    }
    if (saved.result == PaymentSaveResult::InvoiceTaken) {
        modErrorHandling::ShowInfo(QStringLiteral("Invoice # %1 is already in request for payment %2. Nothing was saved.")
                                       .arg(saved.Invoice)
                                       .arg(saved.RecordNumber));
        return false;
    }
    m_record = saved.RecordNumber;
    // The test uses request.RecordNumber because m_record already holds the new number. An edited
    // request moves from, say, 5 to 6; a new one starts at 0.
    m_editCount = request.RecordNumber > 0 ? m_editCount + 1 : 0;
    // The record box keeps what it showed ("New" for a new request) until the window closes.
    Recordnumber = QString::number(m_record);
    // Done before the print question, so that closing afterwards does not ask about entries
    // already stored.
    m_entries.markSaved();
    line(106);
    // Printing is optional: the save stands and true is returned whatever the answer. The report
    // gets the number just assigned, not the "New" still shown in the record box.
    if (ui::MsgBox(QStringLiteral("Successfully saved. Do you want to print payment form?"), ui::Buttons::YesNo, ui::Icon::Information,
                   QStringLiteral("Message")) == ui::Answer::Yes) {
        ui::WaitCursor busy;
        OpenMainReport(modTools::GetReportPath(QStringLiteral("Report_RequestForPayment.rpt")), QVariantList{Recordnumber});
        line(108);
        ShowReportViewerModal(false, QStringLiteral("Request For Payment"));
    }
    return true;
}

void frmReqPaymentDetails::cmdClose_Click()
{
    unload();
}

void frmReqPaymentDetails::Form_QueryUnload(int& Cancel)
{
    line(100);
    // A locked request has nothing to save, so it closes without a question.
    if (m_readOnly) return;
    // mayClose is given the save button; when it returns false, Cancel keeps the window open.
    if (!m_entries.mayClose(cmdProcess)) Cancel = 1;
}

// ------------------------------------------------------------------------------- signatories

void frmReqPaymentDetails::lookUpSignatory(QLineEdit* idBox, QLineEdit* nameBox, bool pickerWhenMissing)
{
    // Tries the typed ID directly and opens the user picker only when that fails or the box is
    // empty. gclsEmployee is a shared object, so its ID and name are copied into the boxes
    // straight after each successful search.
    const QString typed = idBox->text().trimmed();
    if (!typed.isEmpty() && gclsEmployee.Search(typed)) {
        idBox->setText(gclsEmployee.EmployeeID);
        nameBox->setText(gclsEmployee.CompleteName);
        return;
    }
    // Cleared before the picker opens, so that no exit below leaves the name of someone else
    // beside the ID.
    nameBox->clear();
    if (!pickerWhenMissing) return;
    std::unique_ptr<QWidget> picker(ui::windows::create(QStringLiteral("frmDispenser")));
    if (!picker) {
        modErrorHandling::ShowInfo(QStringLiteral("List of Users: the window frmDispenser is not built yet."));
        return;
    }
    // The picker starts with the ID that was not found as its search text.
    picker->setProperty("SearchString", typed);
    ui::Window* window = ui::Window::of(picker.get());
    // If the picker cannot load, the typed ID stays in its box without a name.
    if (window && !window->load()) return;
    if (auto* dialog = qobject_cast<QDialog*>(picker.get())) ui::current().execModal(dialog);
    // The code is copied out before the picker is destroyed in the next step.
    const QString code = picker->property("Code").toString().trimmed();
    picker.reset();
    // No choice empties the ID as well, so an ID that was not found does not remain after the
    // picker is closed.
    if (code.isEmpty()) {
        idBox->clear();
        return;
    }
    // The picked code is searched like a typed one, since the ID and name shown come from
    // gclsEmployee and not from the picker.
    if (!gclsEmployee.Search(code)) {
        ui::MsgBox(QStringLiteral("Employee not found!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    idBox->setText(gclsEmployee.EmployeeID);
    nameBox->setText(gclsEmployee.CompleteName);
}

void frmReqPaymentDetails::cmdReq_Click()
{
    line(100);
    // The button opens the picker directly when the ID box is empty; with a valid ID in it, it
    // only refreshes the name.
    lookUpSignatory(txtReqByID, txtReqBy, true);
}

void frmReqPaymentDetails::cmdRecommend_Click()
{
    line(100);
    lookUpSignatory(txtRecomByID, txtRecomBy, true);
}

void frmReqPaymentDetails::cmdApproved_Click()
{
    line(100);
    lookUpSignatory(txtApprovedByID, txtApproveBy, true);
}

void frmReqPaymentDetails::cmdReceived_Click()
{
    line(100);
    lookUpSignatory(txtReceivedByID, txtReceivedBy, true);
}

void frmReqPaymentDetails::txtReqByID_KeyPress(int& KeyAscii)
{
    // Other keys go on to the box. Enter is swallowed and runs the same lookup as the button
    // beside it.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (!m_readOnly) cmdReq_Click();
    // The picker or a message may have moved the focus during the lookup; it is passed on only if
    // it is still here, so a field is not skipped.
    if (txtReqByID->hasFocus()) ui::focusNextField(txtReqByID);
}

void frmReqPaymentDetails::txtRecomByID_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (!m_readOnly) cmdRecommend_Click();
    if (txtRecomByID->hasFocus()) ui::focusNextField(txtRecomByID);
}

void frmReqPaymentDetails::txtApprovedByID_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (!m_readOnly) cmdApproved_Click();
    if (txtApprovedByID->hasFocus()) ui::focusNextField(txtApprovedByID);
}

void frmReqPaymentDetails::txtReceivedByID_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    // In a locked request Enter still moves on but starts no lookup, which could change the ID
    // shown.
    if (!m_readOnly) cmdReceived_Click();
    if (txtReceivedByID->hasFocus()) ui::focusNextField(txtReceivedByID);
}
