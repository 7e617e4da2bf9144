/*
 * Fills two linked grids, a supplier's documents and the lines of the current one, and copies the
 * chosen cells into the window's output fields. LoadInvoiceList picks the query and showList fills
 * the first grid, then calls LoadInvoiceDetails for its first row; later row changes do the same
 * through RowColChange. cmdSelect_Click reads both grids by column position, hidden columns
 * included, so the order of cells built here must match ListCol and LineCol. Every ending passes
 * through done(), which empties the main outputs unless the result is Accepted.
 */
#include "receiving/frmInvoiceList.h"

#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "server/procs/returns/ReturnProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"

#include <QHeaderView>
#include <cmath>

INV_REGISTER_WINDOW(frmInvoiceList)

using namespace modInventory;

namespace {

const QString kActive = QStringLiteral("QGroupBox::title { color: red; }");
const QString kOther = QStringLiteral("QGroupBox::title { color: palette(highlight); }");

QString dateText(const db::Row& r, const QString& column)
{
    return r.isNull(column) ? QString() : r.date(column).toString(QStringLiteral("MM/dd/yyyy"));
}

// The columns share the grid's width; before the window is first shown, its designed width.
int gridWidth(const ui::FlexGrid& grid)
{
    // 900 is also a floor: a grid narrower than that is still laid out as if it were 900 wide.
    return qMax(grid.width(), 900);
}

// True when either switch is on. The two VAT columns then get width 0 in LoadInvoiceDetails, yet
// their cells stay filled, and cmdSelect_Click copies them in just this case. Reading both
// switches into variables first keeps the || from skipping the second.
bool vatSwitches()
{
    // Both are asked, as the lines and Select have always asked them.
    const bool s115 = GetSwitch(QStringLiteral("115"));
    const bool s114 = GetSwitch(QStringLiteral("114"));
    return s115 || s114;
}

} // namespace

frmInvoiceList::frmInvoiceList(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* g : {flexMSHInvoice, flexInvDetails}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    // Entering another document shows its lines.
    connect(flexMSHInvoice, &ui::FlexGrid::RowColChange, this, [this] {
        // Refilling the grid moves its current cell. Without this check each fill would query the
        // lines for a half-built list; showList loads them itself once the fill is over.
        if (m_filling) return;
        run(QStringLiteral("flexMSHInvoice_EnterCell"), [&] {
            SetGridFocusColors(*flexMSHInvoice, true);
            LoadInvoiceDetails(currentInvoice());
        });
    });
    wireHandlers();
    // No button is the cancel button: Esc does nothing (Close and the close box leave).
    setEscapeButton(nullptr);
}

void frmInvoiceList::Form_Load()
{
    line(100);
    txtSearchInvoice->setEnabled(EnableSearch);
    PONumber.clear();
    RIVNumber.clear();
    // Taken before anything else runs, because cmdSelect_Click overwrites InvoiceNum. itemStep()
    // reads this copy and so gives the same answer for the whole opening.
    m_openedWith = InvoiceNum.trimmed();
    ClearInvoiceList();
    ClearInvoiceDetails();
    line(102);
    LoadInvoiceList(InvoiceNum, false);
    ItemID.clear();
    ExpirationDate.clear();
    LotNumber.clear();
    netCost = 0;
    if (!RRNumber.trimmed().isEmpty()) {
        lblRR->setVisible(true);
        txtRRNum->setVisible(true);
        txtRRNum->setText(RRNumber);
    }
    line(104);
    // In the item step the document is already fixed, so its frame is disabled and the red title
    // moves to the lines. In the invoice step the document frame is the red one.
    const bool item = itemStep();
    fraInvoice->setStyleSheet(item ? kOther : kActive);
    fraInvoiceDetails->setStyleSheet(item ? kActive : kOther);
    cmdSelect->setText(item ? QStringLiteral("&Select Item") : QStringLiteral("&Select Invoice #"));
    fraInvoice->setEnabled(!item);
}

void frmInvoiceList::Form_Activate()
{
    txtSearchInvoice->setEnabled(EnableSearch);
}

QString frmInvoiceList::currentInvoice() const
{
    const int row = flexMSHInvoice->Row();
    // Row 0 is the heading, and the row can lie outside the grid. Both cases give an empty text,
    // which LoadInvoiceDetails takes as "no document" without asking the server.
    return row >= 1 && row < flexMSHInvoice->Rows() ? flexMSHInvoice->TextMatrix(row, ListInvoice).trimmed() : QString();
}

void frmInvoiceList::ClearInvoiceList()
{
    m_filling = true;
    flexMSHInvoice->Clear();
    flexMSHInvoice->setCols(4);
    // Two rows are the heading and one blank line.
    flexMSHInvoice->setRows(2);
    const int w = gridWidth(*flexMSHInvoice) / 5;
    flexMSHInvoice->setColWidth(0, w);
    flexMSHInvoice->setColWidth(1, qMax(0, w - ui::FlexGrid::twips(300)));
    flexMSHInvoice->setColWidth(2, w);
    flexMSHInvoice->setColWidth(3, w);
    m_filling = false;
}

void frmInvoiceList::ClearInvoiceDetails()
{
    flexInvDetails->Clear();
    flexInvDetails->setCols(8);
    flexInvDetails->setRows(2);
    // The width is cut into nine shares, four of them for the name. At 900 a share is 100, so the
    // name column gets 400 less 100 twips. qMax keeps a small share from turning negative after
    // the subtraction.
    const int c = gridWidth(*flexInvDetails) / 9;
    const int widths[] = {4 * c - ui::FlexGrid::twips(100), c - ui::FlexGrid::twips(300), c, c, c + ui::FlexGrid::twips(500),
                          c + ui::FlexGrid::twips(500), c, ui::FlexGrid::twips(1000)};
    for (int col = 0; col < 8; ++col) flexInvDetails->setColWidth(col, qMax(0, widths[col]));
}

void frmInvoiceList::showList(const db::Rows& rows, bool withDocnum)
{
    if (rows.isEmpty()) {
        ClearInvoiceList();
        return;
    }
    // The captions and the cells below must stay in ListCol order. Docnum is a seventh column that
    // the period list lacks, which is why cmdSelect_Click checks the column count before it reads
    // a cell.
    QStringList captions{QStringLiteral("Invoice #"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("P.O. #"),
                         QStringLiteral("R.I.V #"), QStringLiteral("RecordNumber")};
    if (withDocnum) captions << QStringLiteral("Docnum");
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList cells{r.text(QStringLiteral("Invoice #")), dateText(r, QStringLiteral("Date")),
                           r.money(QStringLiteral("Amount")).toString(2), r.text(QStringLiteral("P.O. #")),
                           r.text(QStringLiteral("R.I.V #")), QString::number(r.int64(QStringLiteral("RecordNumber")))};
        if (withDocnum) cells << r.text(QStringLiteral("Docnum"));
        lines.push_back(cells);
    }
    m_filling = true;
    flexMSHInvoice->gridModel()->reset(captions, std::move(lines));
    flexMSHInvoice->setColAlignment(ListAmount, Qt::AlignRight | Qt::AlignVCenter);
    const int w = gridWidth(*flexMSHInvoice) / 5;
    for (int col = 0; col < flexMSHInvoice->Cols(); ++col) flexMSHInvoice->setColWidth(col, w);
    flexMSHInvoice->setColWidth(ListDate, qMax(0, w - ui::FlexGrid::twips(300)));
    // Width 0 hides the record number from the clerk, while cmdSelect_Click still reads it from
    // the cell.
    flexMSHInvoice->setColWidth(ListRecord, 0);
    // The first document becomes the current one, still under m_filling, so its lines are loaded
    // once by the call at the end and not also by RowColChange.
    flexMSHInvoice->setRow(1);
    m_filling = false;
    SetGridFocusColors(*flexMSHInvoice, true);
    cmdSelect->setEnabled(true);
    LoadInvoiceDetails(currentInvoice());
}

void frmInvoiceList::LoadInvoiceList(const QString& invoice, bool search)
{
    db::Connection& c = Connection();
    // The period applies to the list loaded at opening. A search typed by the clerk skips this
    // branch and looks through the documents without the dates.
    if (PrintWithTransDate && !search) {
        const QDate start = QDate::fromString(StartDate, QStringLiteral("yyyy/MM/dd"));
        const QDate end = QDate::fromString(EndDate, QStringLiteral("yyyy/MM/dd"));
        showList(sp_Inv_InvoiceListBasedOnSupplierWithTransDate(c, SupplierID, LocationID, invoice, SummaryCode, start, end), false);
        return;
    }
    // At opening the number must match exactly, so the item step lists just its own document; a
    // typed search accepts a part of the number.
    const InvoiceMatch match = search ? InvoiceMatch::Contains : InvoiceMatch::Exact;
    // A return lists only what it may still take back (or correct).
    if (isReturn) {
        showList(returns::returnDocuments(c, SupplierID, LocationID, invoice, SummaryCode, match), true);
        return;
    }
    showList(sp_Inv_InvoiceListBasedOnSupplier(c, SupplierID, LocationID, invoice, SummaryCode, isReturn, match), true);
}

void frmInvoiceList::LoadInvoiceDetails(const QString& invoice)
{
    // With an empty number no query runs and rows stays empty, so "no document" and "document
    // without lines" share the branch below.
    db::Rows rows;
    if (!invoice.isEmpty())
        rows = isReturn ? returns::returnDocumentLines(Connection(), SupplierID, LocationID, invoice, SummaryCode, qint64(ExceptRecord))
                        : sp_Inv_InvoiceListDetails(Connection(), SupplierID, LocationID, invoice, SummaryCode, RRNumber);
    if (rows.isEmpty()) {
        cmdSelect->setEnabled(false);
        // Shown when a document is current but has no lines to offer; with no document at all it
        // stays hidden.
        frameCorrected->setVisible(!invoice.isEmpty());
        ClearInvoiceDetails();
        return;
    }
    cmdSelect->setEnabled(true);
    frameCorrected->setVisible(false);
    // A return's lines carry what is left (column 1), the received or returned figure (column 7)
    // and the unit cost (a last, hidden column) under their own names.
    const QStringList names = rows.first().names();
    // These two columns are found by position because their captions differ between the two
    // queries. The other cells are read by name, so those captions must be the same in both
    // results.
    const QString quantity = names.value(LineQuantity), figure = names.value(LineRR);
    // LineUnitCost is 12, so a result of 13 columns carries the unit cost and one of 12 does not.
    const bool withUnitCost = names.size() > LineUnitCost;
    std::vector<QVariantList> lines;
    lines.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList cells{r.text(QStringLiteral("Product Name")), modTools::VariantText(r.number(quantity)),
                           r.money(QStringLiteral("Amount")).toString(2), r.text(QStringLiteral("Code")), r.text(QStringLiteral("Lot No.")),
                           dateText(r, QStringLiteral("Expiry")), modTools::VariantText(r.number(QStringLiteral("Packing"))),
                           withUnitCost ? modTools::VariantText(r.number(figure)) : r.text(figure), r.text(QStringLiteral("VAT Incl.")),
                           modTools::VariantText(r.number(QStringLiteral("VAT"))), modTools::VariantText(r.number(QStringLiteral("Discount"))),
                           modTools::VariantText(r.number(QStringLiteral("Fixed Discount")))};
        // Kept to four decimals, finer than the amount's two, because cmdSelect_Click hands this
        // text back as netCost.
        if (withUnitCost) cells << r.money(names.value(LineUnitCost)).toString(4);
        lines.push_back(cells);
    }
    // The headings are the query's own column names, so the query must return its columns in the
    // order in which the cells were built above.
    flexInvDetails->gridModel()->reset(rows.first().names(), std::move(lines));
    for (int col : {LineQuantity, LineAmount, LinePacking, LineVAT, LineDiscount, LineFixedDiscount})
        flexInvDetails->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // Eleven shares here: at 1100 a share is 100 and the name column gets 400 less 100 twips.
    const int b = gridWidth(*flexInvDetails) / 11;
    const int wide = b + ui::FlexGrid::twips(500);
    flexInvDetails->setColWidth(LineAmount, b);
    flexInvDetails->setColWidth(LineName, qMax(0, 4 * b - ui::FlexGrid::twips(100)));
    flexInvDetails->setColWidth(LineQuantity, qMax(0, b - ui::FlexGrid::twips(300)));
    flexInvDetails->setColWidth(LineCode, b);
    flexInvDetails->setColWidth(LineLot, wide);
    flexInvDetails->setColWidth(LineExpiry, wide);
    flexInvDetails->setColWidth(LineRR, ui::FlexGrid::twips(1000));
    const bool vatHidden = vatSwitches();
    flexInvDetails->setColWidth(LineVatInclusive, vatHidden ? 0 : wide);
    flexInvDetails->setColWidth(LineVAT, vatHidden ? 0 : wide);
    flexInvDetails->setColWidth(LineDiscount, wide);
    flexInvDetails->setColWidth(LineFixedDiscount, wide);
    if (withUnitCost) flexInvDetails->setColWidth(LineUnitCost, 0);
    flexInvDetails->setRow(1);
    SetGridFocusColors(*flexInvDetails, true);
}

void frmInvoiceList::txtSearchInvoice_KeyPress(int& KeyAscii)
{
    // 13 is Enter. Setting the key to 0 swallows it, so it does nothing beyond starting the
    // search.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    LoadInvoiceList(txtSearchInvoice->text(), true);
}

void frmInvoiceList::flexMSHInvoice_GotFocus()
{
    LoadInvoiceDetails(currentInvoice());
}

void frmInvoiceList::flexMSHInvoice_DblClick()
{
    // Double-clicking a document is a Select in the invoice step alone; in the item step the lines
    // grid takes that part.
    if (!itemStep() && cmdSelect->isEnabled()) cmdSelect_Click();
}

void frmInvoiceList::flexInvDetails_DblClick()
{
    if (itemStep() && cmdSelect->isEnabled()) cmdSelect_Click();
}

void frmInvoiceList::cmdSelect_Click()
{
    line(100);
    if (!cmdSelect->isEnabled()) return;
    const int row = flexMSHInvoice->Row();
    // A column the current list lacks, such as Docnum in the period list, reads as empty instead
    // of reaching outside the grid.
    auto list = [&](int col) { return col < flexMSHInvoice->Cols() ? flexMSHInvoice->TextMatrix(row, col).trimmed() : QString(); };
    // For these two codes the first column is the invoice number. For other codes the first column
    // goes to Docnum and the P.O. column supplies InvoiceNum.
    if (SummaryCode == QLatin1String("PU") || SummaryCode == QLatin1String("RS")) {
        InvoiceNum = list(ListInvoice);
        PONumber = list(ListPO);
        RIVNumber = list(ListRIV);
        Docnum = list(ListDocnum);
    } else {
        Docnum = list(ListInvoice);
        InvoiceNum = list(ListPO);
    }
    Recordnumber = modTools::Val(list(ListRecord));
    line(102);
    const int lineRow = flexInvDetails->Row();
    // An emptied lines grid still has eight columns and a blank row 1, so the column count alone
    // would let it through. The test for an item code is what keeps a blank line from being handed
    // back.
    if (lineRow >= 1 && flexInvDetails->Cols() > LineRR && !flexInvDetails->TextMatrix(lineRow, LineCode).isEmpty()) {
        auto cell = [&](int col) { return col < flexInvDetails->Cols() ? flexInvDetails->TextMatrix(lineRow, col) : QString(); };
        ItemID = cell(LineCode).trimmed();
        ExpirationDate = cell(LineExpiry);
        LotNumber = cell(LineLot);
        // For a line without its own unit cost, an amount of 250.00 over a quantity of 4 gives a
        // netCost of 62.5. A quantity of 0 divides by 1, so netCost becomes the whole amount and
        // no division by zero occurs.
        const double qty = modTools::Val(cell(LineQuantity));
        // A return's line gives its unit cost itself; the amount shown is rounded to the cent.
        netCost = flexInvDetails->Cols() > LineUnitCost ? modTools::Val(cell(LineUnitCost))
                                                        : modTools::Val(cell(LineAmount)) / (qty == 0 ? 1 : qty);
        Quantity = qty;
        // Under the default rounding mode halves go to the even number, so 2.5 becomes 2 and 3.5
        // becomes 4.
        Packing = int(std::nearbyint(modTools::Val(cell(LinePacking))));
        // Column 7 is read as a number here and, when there is an invoice number, as text into
        // RRNumber below.
        ReceivedQTY = modTools::Val(cell(LineRR));
        if (vatSwitches()) {
            VatInclusive = cell(LineVatInclusive);
            VAT = modTools::Val(cell(LineVAT));
        }
        Discount = modTools::Val(cell(LineDiscount));
        FixedDiscount = modTools::Val(cell(LineFixedDiscount));
        if (!InvoiceNum.isEmpty()) RRNumber = cell(LineRR);
    }
    accept();
}

void frmInvoiceList::cmdCancel_Click()
{
    reject();
}

// accept(), reject() and the close box all end here, so the outputs are cleared in one place. It
// happens before QDialog::done so that whoever reacts to the finished dialog already sees them
// empty.
void frmInvoiceList::done(int result)
{
    if (result != QDialog::Accepted) {
        InvoiceNum.clear();
        ItemID.clear();
        ExpirationDate.clear();
        LotNumber.clear();
        netCost = 0;
    }
    QDialog::done(result);
}
