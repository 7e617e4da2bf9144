/*
 * Shows the lines of one request order and edits their quantities through a single line edit laid
 * over the grid. LoadDetails keeps the loaded texts beside the grid, and saveDetails compares the
 * cells with them to find what changed. Enter, loss of focus, Save and closing all put a typed
 * quantity through commitEntry, which also renews the line total and the grand total.
 * DocumentNumber and isPosted must be set before Form_Load.
 */
#include "purchasing/procurementplans/frmRequestOrderDetails.h"

#include "Currency.h"
#include "purchasing/PurchasingShared.h"
#include "purchasing/procurementplans/PlanPrinting.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmRequestOrderDetails)

using namespace modInventory;

namespace {
QString plainMoney(const Currency& c)
{
    return purchasing::generalNumber(c.toDouble());
}
} // namespace

frmRequestOrderDetails::frmRequestOrderDetails(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The editor is a child of the viewport because visualRect, which places it, gives viewport
    // coordinates.
    txtEntry = new QLineEdit(grdDetails->viewport());
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->hide();
    grdDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDetails->horizontalHeader()->setStretchLastSection(false);
    wireHandlers();
    // The quantities count through the grid's cells; the search box is no entry.
    m_entries.leaveOut({txtEntry, txtSearch});
    m_entries.countCells(grdDetails);
}

void frmRequestOrderDetails::Form_Load()
{
    line(100);
    LoadDetails();
    txtRONum->setText(DocumentNumber);
    cmdSave->setEnabled(!isPosted);
    // Marked last, so that the values filled in by the load do not count as the user's entries.
    m_entries.markSaved();
}

void frmRequestOrderDetails::LoadDetails()
{
    std::vector<QVariantList> rows;
    m_loaded.clear();
    for (const db::Row& r : sp_Inv_ListRODetails(Connection(), DocumentNumber)) {
        rows.push_back({r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("ItemName")), purchasing::generalNumber(r.number(QStringLiteral("Qty"))),
                        plainMoney(r.money(QStringLiteral("UnitCost"))), plainMoney(r.money(QStringLiteral("TotalCost")))});
        // Pushed in step with the rows, so grid row r belongs to m_loaded[r - 1]. The texts are
        // copied from the finished cells, which lets saveDetails compare them exactly, with no
        // rounding difference.
        m_loaded.push_back({rows.back()[colQty].toString(), rows.back()[colTotalCost].toString(), r.text(QStringLiteral("status"))});
    }
    grdDetails->gridModel()->reset({QStringLiteral("Code"), QStringLiteral("Item Description"), QStringLiteral("Qty"), QStringLiteral("Unit Cost"),
                                    QStringLiteral("Total Cost")},
                                   std::move(rows));
    const int widths[colCount] = {1000, 5200, 900, 1200, 1400};
    for (int c = 0; c < colCount; ++c) grdDetails->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    for (int c = colQty; c < colCount; ++c) grdDetails->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    ComputeGrandTotal();
}

void frmRequestOrderDetails::ComputeGrandTotal()
{
    Currency sum;
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        bool ok = false;
        const Currency c = Currency::fromString(grdDetails->TextMatrix(r, colTotalCost).trimmed(), &ok);
        // A total that does not parse is left out of the sum and does not stop it.
        if (ok) sum += c;
    }
    txtGrandTotal->setText(grdDetails->Rows() < 2 ? QStringLiteral("0") : plainMoney(sum));
}

void frmRequestOrderDetails::editQuantity(int row)
{
    // Posted orders, the header row and lines without a code never open the editor.
    if (isPosted || row < 1 || row >= grdDetails->Rows() || grdDetails->TextMatrix(row, colCode).isEmpty()) return;
    grdDetails->setRow(row);
    grdDetails->setCol(colQty);
    // The row is remembered because a click elsewhere can move the grid's current row before the
    // editor commits; commitEntry must still write to the line that was being edited.
    m_editRow = row;
    // Grid rows count the header as 0 and model rows do not, so grid row 3 is model row 2.
    txtEntry->setGeometry(grdDetails->visualRect(grdDetails->model()->index(row - 1, colQty)));
    txtEntry->setText(grdDetails->TextMatrix(row, colQty));
    txtEntry->show();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

void frmRequestOrderDetails::grdDetails_Click()
{
    if (grdDetails->Col() == colQty) editQuantity(grdDetails->Row());
}

void frmRequestOrderDetails::txtEntry_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtEntry->text(), KeyAscii, false);
    if (KeyAscii != 13) return;
    // Zero swallows the Enter once it has been taken as the end of the entry.
    KeyAscii = 0;
    line(100);
    const int row = m_editRow;
    if (!commitEntry()) {
        txtEntry->hide();
        return;
    }
    // Enter walks down the quantities by opening the next row; on the last row the editor stays
    // there with its text selected.
    if (row + 1 < grdDetails->Rows()) editQuantity(row + 1);
    else txtEntry->selectAll();
}

bool frmRequestOrderDetails::commitEntry()
{
    const int row = m_editRow;
    if (row < 1 || row >= grdDetails->Rows() || grdDetails->TextMatrix(row, colCode).isEmpty()) return false;
    // Unchanged text returns before the total is recomputed. A stored total that differs from
    // quantity times unit cost therefore survives a mere visit to the cell, and the line is not
    // written.
    if (grdDetails->TextMatrix(row, colQty) == txtEntry->text()) return true;
    grdDetails->setTextMatrix(row, colQty, txtEntry->text());
    // A unit cost of 12.5 and a typed quantity of 4 give a total of 50. The cost is read back from
    // its cell, not from the database.
    const Currency total = Currency::fromDouble(purchasing::leadingValue(grdDetails->TextMatrix(row, colUnitCost))) *
                           purchasing::leadingValue(txtEntry->text());
    grdDetails->setTextMatrix(row, colTotalCost, plainMoney(total));
    ComputeGrandTotal();
    return true;
}

void frmRequestOrderDetails::txtEntry_LostFocus()
{
    // A quantity typed and left without Enter (a click on Save or elsewhere) is kept, never dropped.
    if (txtEntry->isVisible()) commitEntry();
    txtEntry->hide();
}

void frmRequestOrderDetails::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    const QString wanted = txtSearch->text().toLower();
    // Finds the first line whose code or description contains the text, ignoring case; empty text
    // matches the first line. Without a match the grid stays as it is.
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        if (grdDetails->TextMatrix(r, colCode).toLower().contains(wanted) || grdDetails->TextMatrix(r, colDescription).toLower().contains(wanted)) {
            grdDetails->setTopRow(r);
            grdDetails->setRow(r);
            grdDetails->setRowBackColor(r, palette().color(QPalette::Highlight));
            return;
        }
    }
}

void frmRequestOrderDetails::cmdSave_Click()
{
    line(100);
    // A failed save leaves the window open with the typed quantities still in the grid.
    if (saveDetails()) unload();
}

bool frmRequestOrderDetails::saveDetails()
{
    // The cells are read below, so a quantity still in the editor has to reach its cell first or
    // it would miss the save.
    if (txtEntry->isVisible()) commitEntry();
    txtEntry->hide();
    // Each line is written as its cells stand; a line whose cells still show what the load put
    // there is left as stored.
    QList<ROQuantity> lines;
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        const QString code = grdDetails->TextMatrix(r, colCode);
        if (code.isEmpty()) continue;
        // The key filter lets only digits and one point through; a cell left empty is no quantity.
        const std::optional<double> qty = purchasing::strictNumber(grdDetails->TextMatrix(r, colQty));
        // Zero is accepted. An empty or negative quantity ends the whole save and reopens the
        // editor on that line; nothing has been written yet, since the loop only collects.
        if (!qty || *qty < 0) {
            modErrorHandling::ShowInfo(QStringLiteral("Line %1: the quantity is not a number.").arg(r));
            editQuantity(r);
            return false;
        }
        const Loaded& was = m_loaded[size_t(r - 1)];
        // Both texts must match for a line to be skipped. At a unit cost of 5, a quantity changed
        // from 2 to 3 and back to 2 shows 10 again and is not written if it was loaded with a
        // total of 10.
        if (grdDetails->TextMatrix(r, colQty) == was.qty && grdDetails->TextMatrix(r, colTotalCost) == was.total) continue;
        lines.append({code, *qty, Currency::fromString(grdDetails->TextMatrix(r, colTotalCost)), was.status});
    }
    line(102);
    db::Connection& c = Connection();
    bool saved = false;
    {
        // The inner block ends the transaction before any message box opens, so it is not held
        // while the user reads. A false result rolls back all lines together.
        db::Transaction t(c);
        saved = sp_Inv_SaveRODetails(c, DocumentNumber, lines);
        if (saved) t.commit();
        else t.rollback();
    }
    if (!saved) {
        ui::MsgBox(QStringLiteral("This request order was changed on another workstation. Nothing was saved."), ui::Buttons::OK,
                   ui::Icon::Information);
        return false;
    }
    // Marked before the messages and the closing, so that the check in Form_QueryUnload finds
    // nothing unsaved.
    m_entries.markSaved();
    ui::MsgBox(QStringLiteral("Saved!"), ui::Buttons::OK, ui::Icon::None);
    if (ui::MsgBox(QStringLiteral("Print request order?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) PrintRequestOrder(DocumentNumber);
    return true;
}

void frmRequestOrderDetails::cmdCancel_Click()
{
    unload();
}

void frmRequestOrderDetails::Form_QueryUnload(int& Cancel)
{
    line(100);
    // A posted order cannot be edited here, so it closes without a question.
    if (isPosted) return;
    // A quantity still in the editor counts as typed, as it does when the editor loses the focus.
    if (txtEntry->isVisible()) commitEntry();
    // Setting Cancel to 1 keeps the window open.
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}
