/*
 * Lets the user take lines of one purchase order into the program-wide gcolForPO. loadDetails
 * fills the line grid and m_exact side by side, so grid row n belongs to m_exact entry n - 1 and
 * the rows must keep their loaded order. A star in the cTicked cell is the tick itself; setTicked
 * keeps the picture and the row lock in step with it. cmdOK_Click reads the cells back, takes the
 * money from m_exact and sets the outputs before it accepts.
 */
#include "purchasing/frmListMultiPO.h"

#include "Currency.h"
#include "purchasing/POPickerGrids.h"
#include "purchasing/PurchasingSupport.h"
#include "records/HandOverLists.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QKeyEvent>
#include <algorithm>

INV_REGISTER_WINDOW(frmListMultiPO)

using namespace modInventory;

namespace {
const QString kStar = QStringLiteral("*");
}

frmListMultiPO::frmListMultiPO(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpOrderList(this, flexMSHList, txtSearch, cmdOK, true);
    wireHandlers();
    // The picker does not see its controls' keys first: Esc closes it only while none has the focus.
    setEscapeOnlyUnfocused();
}

void frmListMultiPO::Form_Load()
{
    line(100);
    Label1->setText(QStringLiteral("Search"));
    pickers::markActiveFrame(fraPO, fraDetails, true);
    LoadHeader();
    line(102);
    clearChoice();
    TheresEntry = false;
    {
        // The blocked box sends no signal while it is preset, so no handler runs over the rows
        // already loaded.
        const QSignalBlocker quiet(chkCheckAll);
        chkCheckAll->setChecked(true);
    }
    AllItems = true;
    updateSelect();
}

void frmListMultiPO::InitializeDetails()
{
    ui::GridEntry& g = *flexMSHDetails;
    g.ResetGrid();
    g.setCols(cCount);
    g.setRows(1);
    g.setFixedCols(0);
    g.setFormatString(QStringLiteral(" |<Product Name|>Qty.|>Amount|<Code|<Packing|<SequenceNumber|<Deal1|<Deal2|<Discount|<AddDiscount|<Vat"
                                     "| | | | |<Total NetCost"));
    // A seventh of the grid each, the packing and the sequence number 1000 twips. Until the window is
    // first laid out, its own width tells the grid's.
    const int seventh = std::max(g.width(), width() - 24) / 7;
    for (int c = 0; c < cCount; ++c) g.setColWidth(c, c == cPacking || c == cSequence ? ui::FlexGrid::twips(1000) : seventh);
    // No cell of this grid is typed into; the user changes nothing but the ticks.
    for (int c = 0; c < cCount; ++c) g.SetColumnLock(c, true);
}

void frmListMultiPO::loadDetails(const QString& recordNumber)
{
    InitializeDetails();
    // Emptied together with the grid and before the read, so an order without lines leaves no
    // amounts of the previous one behind.
    m_exact.clear();
    const db::Rows rows = orderLines(recordNumber, 0);
    // Shown only when an order was named and brought no lines, not when there is no order at all.
    frameProcessing->setVisible(rows.isEmpty() && !recordNumber.isEmpty());
    ui::GridEntry& g = *flexMSHDetails;
    if (!rows.isEmpty()) {
        ui::GridModel* model = g.grid()->gridModel();
        // The model's reset takes captions as well as rows, so those just set by InitializeDetails
        // are read back and passed in again.
        QStringList captions;
        for (int c = 0; c < cCount; ++c) captions << model->caption(c);
        std::vector<QVariantList> values;
        for (const db::Row& r : rows) {
            using namespace pickers;
            // The values must follow the order of Col, one for each of its columns. The first star
            // falls on cTicked (12), the second on cLoaded (15).
            values.push_back({QString(), r.text(QStringLiteral("Product Name")), quantityText(r.at(lineQty)), amountText(r.at(lineAmount)),
                              r.text(QStringLiteral("Code")), quantityText(r.at(linePacking)), quantityText(r.at(lineSequence)),
                              quantityText(r.at(lineOrigQty)), quantityText(r.at(lineFree)), quantityText(r.at(lineDiscount)),
                              quantityText(r.at(lineAddDiscount)), quantityText(r.at(lineVAT)), kStar, QString(), QString(), kStar,
                              amountText(r.at(lineNetCost))});
            m_exact.append({r.money(QStringLiteral("Amount")), r.money(QStringLiteral("Net Cost"))});
        }
        g.setRedraw(false);
        model->reset(captions, std::move(values));
        for (int row = 1; row < g.Rows(); ++row) {
            g.SetRowLock(row, true);
            // The grid counts its caption as row 0 while the model counts lines from 0, so grid
            // row 1 is model row 0.
            model->setCellPicture(row - 1, cTick, purchasing::tickPicture(true));
        }
        g.setRedraw(true);
        g.setRow(1);
        g.setCol(cName);
    }
    // A new order's lines come all ticked; the box keeps what the user made of it.
    g.setEnabled(!rows.isEmpty());
    updateSelect();
}

// cmdOK_Click goes by the star alone. Change a tick through here, or the picture and the lock no
// longer agree with what is handed over.
void frmListMultiPO::setTicked(int row, bool ticked)
{
    ui::GridEntry& g = *flexMSHDetails;
    g.setCellText(row, cTicked, ticked ? kStar : QString());
    g.grid()->gridModel()->setCellPicture(row - 1, cTick, purchasing::tickPicture(ticked));
    g.SetRowLock(row, !ticked);
}

void frmListMultiPO::updateSelect()
{
    // Select P.O. stays open: with nothing ticked it hands back the order without lines.
    cmdOK->setEnabled(true);
}

void frmListMultiPO::flexMSHDetails_DblClick()
{
    ui::GridEntry& g = *flexMSHDetails;
    const int row = g.Row();
    if (g.Col() != cTick || row < 1 || row >= g.Rows()) return;
    // An empty mark means the line is not ticked, so the double-click ticks it; otherwise it takes
    // the tick away.
    setTicked(row, g.CellText(row, cTicked).isEmpty());
    updateSelect();
}

void frmListMultiPO::flexMSHDetails_EnterCell()
{
    ui::GridEntry& g = *flexMSHDetails;
    const int row = g.Row();
    if (row >= 1 && row < g.Rows() && g.CellText(row, cLoaded) == kStar) g.SetRowLock(row, true);
}

void frmListMultiPO::chkCheckAll_Click()
{
    ui::GridEntry& g = *flexMSHDetails;
    AllItems = chkCheckAll->isChecked();
    g.setCol(cTick);
    for (int row = 1; row < g.Rows(); ++row) setTicked(row, AllItems);
    updateSelect();
}

void frmListMultiPO::txtSearch_KeyPress(int& KeyAscii)
{
    searchKeyPress(KeyAscii);
}

void frmListMultiPO::flexMSHList_GotFocus()
{
    listGotFocus();
}

void frmListMultiPO::flexMSHList_LostFocus()
{
    listLostFocus();
}

void frmListMultiPO::flexMSHList_DblClick()
{
    if (cmdOK->isEnabled()) cmdOK_Click();
}

void frmListMultiPO::flexMSHList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    listKeyDown(KeyCode);
}

void frmListMultiPO::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    windowDoubleClicked();
}

void frmListMultiPO::cmdRefresh_Click()
{
    LoadHeader();
}

void frmListMultiPO::cmdOK_Click()
{
    line(100);
    ui::GridEntry& g = *flexMSHDetails;
    const QString poNumber = listPONumber();
    // Gathered apart and assigned to gcolForPO only after the loop, so the shared list is never
    // seen half filled.
    clsForPOCollection chosen;
    for (int row = 1; row < g.Rows(); ++row) {
        if (g.CellText(row, cTicked) != kStar) continue;
        const double qty = modTools::Val(g.CellText(row, cQty));
        // A line without a quantity has no unit cost: it is not handed over.
        if (qty <= 0) continue;
        line(102);
        // The unit cost comes from the order's own amount, not from the cell's text: 250.00 for a
        // quantity of 20 gives 12.50.
        const Currency amount = row - 1 < m_exact.size() ? m_exact.at(row - 1).amount : Currency();
        chosen.Add(g.CellText(row, cName), g.CellText(row, cCode), modTools::Val(g.CellText(row, cPacking)), qty, poNumber,
                   (amount / qty).toDouble(), modTools::Val(g.CellText(row, cDeal1)), modTools::Val(g.CellText(row, cDeal2)),
                   modTools::Val(g.CellText(row, cDiscount)), modTools::Val(g.CellText(row, cAddDiscount)),
                   modTools::Val(g.CellText(row, cVat)), modTools::Val(g.CellText(row, cSequence)), QString(),
                   row - 1 < m_exact.size() ? m_exact.at(row - 1).netCost.toDouble() : 0.0, amount.toDouble());
    }
    line(104);
    gcolForPO = chosen;
    InvoiceNumber = poNumber;
    Recordnumber = modTools::Val(listRecord());
    // Form_Load sets this to false and only this method sets it to true, so after Close it still
    // tells that nothing was taken.
    TheresEntry = true;
    accept();
}

void frmListMultiPO::cmdCancel_Click()
{
    unload();
}
