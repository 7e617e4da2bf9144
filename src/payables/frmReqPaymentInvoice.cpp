/*
 * Lists a supplier's receiving reports and hands the chosen one back through public fields. The
 * caller sets the supplier and its own request number before Form_Load runs, because the query
 * uses them there; the reports already taken are checked only on selection. The results are
 * rebuilt from the grid's cell text, so what the caller receives is what the user saw.
 */
#include "payables/frmReqPaymentInvoice.h"

#include "payables/PaymentWindows.h"
#include "server/procs/payables/PaymentRequestProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmReqPaymentInvoice)

using namespace modInventory;

namespace {
QString dateText(const db::Row& r, const QString& column)
{
    return r.isNull(column) ? QString() : r.date(column).toString(QStringLiteral("MM/dd/yyyy"));
}
// "number / date", or "N/A" without a number.
QString numberAndDate(const QString& number, const QString& date)
{
    // Only the test trims; the number itself is passed on as it stands. For example, "1042" with
    // "03/05/2024" gives "1042 / 03/05/2024", while a blank number gives "N/A" even if there is a
    // date.
    return number.trimmed().isEmpty() ? QStringLiteral("N/A") : number + QStringLiteral(" / ") + date;
}
} // namespace

frmReqPaymentInvoice::frmReqPaymentInvoice(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSHInvoice->setSelectionByRow(true);
    flexMSHInvoice->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHInvoice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSHInvoice->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
}

void frmReqPaymentInvoice::Form_Load()
{
    line(100);
    LoadInvoices();
}

void frmReqPaymentInvoice::LoadInvoices()
{
    const db::Rows rows = sp_inv_ReqPayment_Invoice(Connection(), getSupplierID, QStringLiteral("PU"), OwnRequest);
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        // The amount is put through paymentLineAmount before it is formatted, and the formatted
        // text is what cmdSelect_Click later reads back.
        const Currency amount = paymentLineAmount(r.money(QStringLiteral("Amount")));
        lines.push_back({r.text(QStringLiteral("Invoice #")), dateText(r, QStringLiteral("Date")), payables::amountText(amount),
                         r.text(QStringLiteral("R.R. #")), dateText(r, QStringLiteral("R.R. Date")),
                         QString::number(r.int64(QStringLiteral("RecordNumber"))), r.text(QStringLiteral("P.O. #")),
                         dateText(r, QStringLiteral("P.O. Date"))});
    }
    flexMSHInvoice->gridModel()->reset({QStringLiteral("Invoice #"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("R.R. #"),
                                        QStringLiteral("R.R. Date"), QString(), QStringLiteral("P.O. #"), QStringLiteral("P.O. Date")},
                                       std::move(lines));
    // Seven columns are visible, so the width is shared by seven, with 820 as the least total: a
    // grid 700 wide is treated as 820, giving 117 each after integer division. Date columns get
    // less, and the record column gets 0 to stay hidden while remaining readable.
    const int w = qMax(flexMSHInvoice->width(), 820) / 7;
    const int narrow = qMax(0, w - ui::FlexGrid::twips(300));
    const int widths[colCount] = {w, narrow, w, w, narrow, 0, w, narrow};
    for (int c = 0; c < colCount; ++c) flexMSHInvoice->setColWidth(c, widths[c]);
    flexMSHInvoice->setColAlignment(colAmount, Qt::AlignRight | Qt::AlignVCenter);
    cmdSelect->setEnabled(!rows.isEmpty());
    if (!rows.isEmpty()) {
        flexMSHInvoice->setRow(1);
        SetGridFocusColors(*flexMSHInvoice, true);
    }
}

void frmReqPaymentInvoice::cmdSelect_Click()
{
    line(100);
    const int r = flexMSHInvoice->Row();
    // Repeats the button's enabled test and rejects the heading row, so a call without a selected
    // report changes nothing.
    if (!cmdSelect->isEnabled() || r < 1 || r >= flexMSHInvoice->Rows()) return;
    const qint64 report = flexMSHInvoice->TextMatrix(r, colRecord).toLongLong();
    // A report already on the request is refused here and the dialog stays open, so the user can
    // pick another.
    if (Taken.contains(report)) {
        ui::MsgBox(QStringLiteral("Invoice # already in the list..."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Inventory - Request For Payment"));
        return;
    }
    auto cell = [&](int c) { return flexMSHInvoice->TextMatrix(r, c); };
    Invoice = cell(colInvoice) + QStringLiteral(" / ") + cell(colDate);
    RRText = numberAndDate(cell(colRR), cell(colRRDate));
    POText = numberAndDate(cell(colPO), cell(colPODate));
    // Text that cannot be read as an amount counts as a default Currency.
    Amount = payables::readAmount(cell(colAmount)).value_or(Currency());
    RRRecordNumber = report;
    // Comes last so that the output fields are complete when the caller sees the dialog accepted.
    accept();
}

void frmReqPaymentInvoice::cmdCancel_Click()
{
    reject();
}

void frmReqPaymentInvoice::flexMSHInvoice_DblClick()
{
    if (cmdSelect->isEnabled()) cmdSelect_Click();
}
