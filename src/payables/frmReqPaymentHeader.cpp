/*
 * Fills a grid with payment requests and runs the option buttons against the selected row. Loading
 * the form, toggling the posted check box and the options that can change data end in LoadHeader,
 * which rebuilds the rows and decides which buttons are enabled. No record objects are kept: the
 * request number and supplier are read back from the cell text when an option needs them. Posting
 * and deleting each ask first, then run one procedure inside a transaction of its own.
 */
#include "payables/frmReqPaymentHeader.h"

#include "payables/PaymentWindows.h"
#include "reporting/ReportServices.h"
#include "server/procs/payables/PaymentRequestProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmReqPaymentHeader)

using namespace modInventory;

frmReqPaymentHeader::frmReqPaymentHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The array gives the separately named buttons the same indexes that cmdOptions_Click switches
    // on; setupUi must have created them first.
    QPushButton* const buttons[7] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6};
    for (int i = 0; i < 7; ++i) cmdOptions[i] = buttons[i];
    flexMSHHeader->setSelectionByRow(true);
    flexMSHHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSHHeader->horizontalHeader()->setStretchLastSection(false);
    wireHandlers();
}

void frmReqPaymentHeader::Form_Load()
{
    line(100);
    cmdOptions[4]->setEnabled(isPODelete);
    LoadHeader();
}

void frmReqPaymentHeader::LoadHeader()
{
    ui::WaitCursor busy;
    db::Connection& c = Connection();
    const db::Rows rows = chkPosted->isChecked() ? sp_Inv_LoadRequestPaymentHeaderPosted(c) : sp_Inv_LoadRequestPaymentHeader(c);
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        // A null date becomes an invalid QDate, which the row below shows as an empty cell.
        const QDate prepared = r.isNull(QStringLiteral("Date Prepared")) ? QDate() : r.date(QStringLiteral("Date Prepared"));
        lines.push_back({QString::number(r.int64(QStringLiteral("Rec. #"))), r.text(QStringLiteral("Payee")), r.text(QStringLiteral("Tin Number")),
                         payables::amountText(r.money(QStringLiteral("Amount Due"))), r.text(QStringLiteral("Special Instructions")),
                         prepared.isValid() ? prepared.toString(QStringLiteral("MM/dd/yyyy")) : QString(), r.text(QStringLiteral("Status")),
                         r.text(QStringLiteral("SupplierID"))});
    }
    flexMSHHeader->gridModel()->reset({QStringLiteral("Rec. #"), QStringLiteral("Payee"), QStringLiteral("Tin Number"), QStringLiteral("Amount Due"),
                                       QStringLiteral("Special Instructions"), QStringLiteral("Date Prepared"), QStringLiteral("Status"), QString()},
                                      std::move(lines));
    // Widths are in twips. The final 0 hides the supplier column, whose text editRequest still
    // reads.
    const int widths[colCount] = {900, 3600, 1600, 1500, 2600, 1400, 800, 0};
    for (int col = 0; col < colCount; ++col) flexMSHHeader->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    flexMSHHeader->setColAlignment(colAmountDue, Qt::AlignRight | Qt::AlignVCenter);
    flexMSHHeader->setColAlignment(colPrepared, Qt::AlignRight | Qt::AlignVCenter);
    const bool any = !rows.isEmpty();
    // Edit, Print and Post need a row to work on. Delete follows isPODelete alone, so it can be
    // enabled over an empty list, and deleteRequest has to cope with record 0.
    for (int i : {1, 2, 3}) cmdOptions[i]->setEnabled(any);
    cmdOptions[4]->setEnabled(isPODelete);
    flexMSHHeader->setEnabled(any);
    if (any) {
        // Row 0 holds the headings, so 1 is the first request. A reload therefore moves the
        // selection back to the top.
        flexMSHHeader->setRow(1);
        if (flexMSHHeader->isVisible()) flexMSHHeader->setFocus();
    }
}

// Gives 0 when the selection is on the heading row or outside the grid, and also when the cell
// text is not a number; callers treat 0 as no request.
qint64 frmReqPaymentHeader::currentRecord() const
{
    const int r = flexMSHHeader->Row();
    return r >= 1 && r < flexMSHHeader->Rows() ? flexMSHHeader->TextMatrix(r, colRecord).toLongLong() : 0;
}

// An option that breaks out of the switch reloads the list afterwards; one that returns leaves the
// rows and the selection alone. Printing returns because it changes nothing in the list.
void frmReqPaymentHeader::cmdOptions_Click(int Index)
{
    line(100);
    const qint64 record = currentRecord();
    switch (Index) {
    case 0:
        payables::openSupplierPrompt(this);
        break;
    case 1:
        if (!flexMSHHeader->isEnabled() || record <= 0) return;
        editRequest();
        break;
    case 2:
        if (record > 0) printRequest(record);
        return;
    case 3:
        // The tests run left to right, so the posting question appears only when a real request is
        // selected.
        if (!flexMSHHeader->isEnabled() || record <= 0 || !PostRequest(record)) return;
        break;
    case 4:
        if (!deleteRequest(record)) return;   // "No": the option ends here
        break;
    case 5: break;
    default: unload(); return;
    }
    line(110);
    LoadHeader();
}

void frmReqPaymentHeader::chkPosted_Click()
{
    line(100);
    LoadHeader();
}

void frmReqPaymentHeader::flexMSHHeader_DblClick()
{
    if (cmdOptions[1]->isEnabled()) cmdOptions_Click(1);
}

void frmReqPaymentHeader::flexMSHHeader_KeyPress(int& KeyAscii)
{
    // 13 is the Enter key, which acts like a double click. It is set to 0 to tell the caller it
    // has been used; other keys pass through unchanged.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (cmdOptions[1]->isEnabled()) cmdOptions_Click(1);
}

// Reads the selected row without checking it, so it relies on cmdOptions_Click having found a
// valid record first.
void frmReqPaymentHeader::editRequest()
{
    line(200);
    const int r = flexMSHHeader->Row();
    payables::openRequestEntry(this, flexMSHHeader->TextMatrix(r, colRecord), flexMSHHeader->TextMatrix(r, colSupplier), QString(), true);
}

void frmReqPaymentHeader::printRequest(qint64 record)
{
    line(300);
    ui::WaitCursor busy;
    OpenMainReport(modTools::GetReportPath(QStringLiteral("Report_RequestForPayment.rpt")), QVariantList{QString::number(record)});
    line(302);
    ShowReportViewer(false, QString());
}

bool frmReqPaymentHeader::PostRequest(qint64 record)
{
    line(400);
    if (ui::MsgBox(QStringLiteral("Please make sure that all information in this transaction is correct before posting. You can no longer edit "
                                  "this transaction after it has been posted. Proceed ?"),
                   ui::Buttons::YesNo, ui::Icon::Exclamation, QString()) != ui::Answer::Yes)
        return false;
    line(402);
    db::Connection& c = Connection();
    // Opened only after the user has answered, so no transaction stays open while the question is
    // on screen.
    db::Transaction t(c);
    const PaymentChange done = sp_Inv_PostRequestPayment(c, record);
    t.commit();
    // The request may have disappeared since the list was loaded. The result is still true, so the
    // caller reloads and the stale row goes away.
    if (done == PaymentChange::Gone) ui::MsgBox(payables::kRequestGone, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    return true;
}

bool frmReqPaymentHeader::deleteRequest(qint64 record)
{
    line(500);
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question, QString()) != ui::Answer::Yes)
        return false;
    // With no request selected there is nothing to delete, yet true is returned and the list is
    // reloaded.
    if (record <= 0) return true;
    line(502);
    db::Connection& c = Connection();
    db::Transaction t(c);
    const PaymentChange done = sp_Inv_DeleteRequestPayment(c, record);
    t.commit();
    // Shown after the commit, so the transaction does not wait for the user to close the message.
    if (done == PaymentChange::AlreadyPosted)
        ui::MsgBox(QStringLiteral("Record can not be cancelled because it has been posted."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("MESSAGE"));
    return true;
}
