/*
 * Keeps a mother item's list of child items in a grid and writes it back as a whole. Form_Load
 * fills the grid and remembers the codes it found in m_loaded. Typing happens in txtEntry, which
 * openEntry lays over the code cell of the current row; Enter there runs enterChild, which checks
 * the code and fills that row. Adding and deleting touch the grid alone. The stored list changes
 * only in cmdSave_Click, which passes on both the codes now listed and those remembered at
 * loading.
 */
#include "masters/frmChildItems.h"

#include "masters/RecordSaves.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/masters/ChildItemProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QHeaderView>
#include <QLineEdit>

INV_REGISTER_WINDOW(frmChildItems)

using namespace modInventory;

namespace {
constexpr int kCode = 1;
constexpr int kDescription = 2;
constexpr int kPackingCol = 3;
} // namespace

frmChildItems::frmChildItems(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The entry box lies over the grid's cell; made before the grid's handlers are wired.
    txtEntry = new QLineEdit(fgGrid->viewport());
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->setMaxLength(20);
    txtEntry->hide();
    fgGrid->verticalHeader()->hide();
    // The grid's own cell editor stays shut, so that a typed code goes through txtEntry and the
    // checks of enterChild.
    fgGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgGrid->horizontalHeader()->setStretchLastSection(false);
    wireHandlers();
}

// Needs the four columns and the fixed column that Form_Load sets up first. The packing column is
// aligned after the format string, whose < marks it as left aligned.
void frmChildItems::setHeader()
{
    fgGrid->setFormatString(QStringLiteral("    |<ItemID|<Description|<Packing"));
    fgGrid->setColWidth(0, ui::FlexGrid::twips(300));
    fgGrid->setColWidth(kCode, ui::FlexGrid::twips(1400));
    fgGrid->setColWidth(kDescription, ui::FlexGrid::twips(6200));
    fgGrid->setColWidth(kPackingCol, ui::FlexGrid::twips(1000));
    fgGrid->setColAlignment(kPackingCol, Qt::AlignRight | Qt::AlignVCenter);
}

void frmChildItems::Form_Load()
{
    line(100);
    txtMainChildID->setText(ChildItemID);
    txtMainChildDesc->setText(ChildItemDesc);
    db::Connection& c = Connection();
    if (const auto mother = sp_Inv_LoadMotherItem(c, MotherItemID)) {
        txtItemID->setText(mother->text(QStringLiteral("ItemID")));
        txtItemDesc->setText(mother->text(QStringLiteral("ItemDesc")));
    }
    line(102);
    fgGrid->Clear();
    fgGrid->setCols(4);
    // The heading and one blank row: with no children stored, there is still a row 1 to select and
    // type into.
    fgGrid->setRows(2);
    fgGrid->setFixedCols(1);
    setHeader();
    const db::Rows rows = sp_Inv_LoadChildItems(c, LocationID, MotherItemID);
    // Emptied first, so that a second load does not add to the codes of the first. The list is the
    // save's record of what the user started from.
    m_loaded.clear();
    for (const db::Row& r : rows) m_loaded << r.text(QStringLiteral("Itemid"));
    line(104);
    if (!rows.isEmpty()) {
        // One row more than the children, for the heading: three children give four rows, and
        // child i goes to row i + 1.
        fgGrid->setRows(int(rows.size()) + 1);
        for (int i = 0; i < int(rows.size()); ++i) {
            const db::Row& r = rows[i];
            fgGrid->setTextMatrix(i + 1, kCode, r.text(QStringLiteral("Itemid")));
            fgGrid->setTextMatrix(i + 1, kDescription, r.text(QStringLiteral("Description")));
            // A null packing is shown as a blank cell, which keeps it apart from a packing of 0.
            fgGrid->setTextMatrix(i + 1, kPackingCol, r.isNull(QStringLiteral("Packing")) ? QString() : QString::number(r.integer(QStringLiteral("Packing"))));
        }
    }
    // openEntry and enterChild work on the current row, so it must be a data row from the start.
    fgGrid->setRow(1);
    fgGrid->setCol(kCode);
}

void frmChildItems::openEntry()
{
    // The grid counts its heading as row 0 but the model does not, so grid row 3 is model row 2;
    // the column number is the same in both. The rectangle is in viewport coordinates and fits
    // txtEntry unchanged, because the box is a child of the viewport.
    const QRect cell = fgGrid->visualRect(fgGrid->gridModel()->index(fgGrid->Row() - 1, kCode));
    txtEntry->setGeometry(cell.adjusted(0, 0, 0, -1));
    txtEntry->setText(fgGrid->TextMatrix(fgGrid->Row(), kCode));
    txtEntry->show();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

void frmChildItems::fgGrid_Click()
{
    line(100);
    if (fgGrid->Col() == kCode) openEntry();
    else txtEntry->hide();
}

void frmChildItems::txtEntry_GotFocus()
{
    txtEntry->show();
}

// Leaving the box drops what was typed; a code reaches the grid only through Enter.
void frmChildItems::txtEntry_LostFocus()
{
    txtEntry->hide();
}

void frmChildItems::txtEntry_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    line(100);
    enterChild();
    // Taking the focus from txtEntry also hides it, through its LostFocus handler. This happens
    // for a refused code too, whose row then keeps its former content.
    cmdAdd->setFocus();
}

// Turns the typed code into an item and writes it to the current row, replacing what stood there.
// Each check that fails returns before the grid is touched.
void frmChildItems::enterChild()
{
    const QString code = QString(txtEntry->text()).remove(QLatin1Char('\'')).trimmed();
    clsItem item;
    item.setActiveConnection(Connection());
    line(102);
    if (!item.SearchItem(code, LocationName, LocationID, false, QString())) {
        ui::MsgBox(QStringLiteral("Item not found..."));
        return;
    }
    line(104);
    clsItemMaster master;
    master.setActiveConnection(Connection());
    if (!master.loadItem(item.ItemID)) return;
    // The checks use the code of the loaded item, not the typed text, so that two ways of typing
    // one item count as the same.
    const QString found = master.ItemID.trimmed();
    if (found.compare(txtItemID->text().trimmed(), Qt::CaseInsensitive) == 0) {
        ui::MsgBox(QStringLiteral("Mother item should not be equal to child item."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // The main child item counts as listed although it is not in the grid. The loop includes the
    // current row, so entering A1 again over its own A1 is also answered as already listed.
    bool listed = found.compare(txtMainChildID->text().trimmed(), Qt::CaseInsensitive) == 0;
    for (int r = 1; r < fgGrid->Rows() && !listed; ++r)
        listed = fgGrid->TextMatrix(r, kCode).trimmed().compare(found, Qt::CaseInsensitive) == 0;
    if (listed) {
        ui::MsgBox(QStringLiteral("Item already in list!"), ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    line(106);
    const int row = fgGrid->Row();
    fgGrid->setTextMatrix(row, kCode, master.ItemID);
    fgGrid->setTextMatrix(row, kDescription, master.ItemName);   // the name alone until the list is loaded again
    fgGrid->setTextMatrix(row, kPackingCol, QString::number(master.Packing));
}

// Reuses the first row without a code and appends one only when all are filled: with a heading and
// two filled rows, Rows() goes from 3 to 4 and the new row is 3.
void frmChildItems::cmdAdd_Click()
{
    line(100);
    int row = -1;
    for (int r = 1; r < fgGrid->Rows(); ++r)
        if (fgGrid->TextMatrix(r, kCode).isEmpty()) {
            row = r;
            break;
        }
    if (row < 0) {
        fgGrid->setRows(fgGrid->Rows() + 1);
        row = fgGrid->Rows() - 1;
    }
    fgGrid->setRow(row);
    fgGrid->setCol(kCode);
    // Scrolled before the box opens, since openEntry places it by the cell's position at that
    // moment.
    fgGrid->scrollTo(fgGrid->gridModel()->index(row - 1, kCode));
    openEntry();
}

void frmChildItems::cmdDelete_Click()
{
    line(100);
    const int row = fgGrid->Row();
    // The heading and rows without a code are passed over without a question.
    if (row < 1 || fgGrid->TextMatrix(row, kCode).isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Delete item?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        RemoveGridRow(*fgGrid, row);
    cmdAdd->setFocus();
}

// Blank rows, such as one added but never filled, are skipped and so do not reach the save or hide
// an empty list from its check.
QStringList frmChildItems::children() const
{
    QStringList codes;
    for (int r = 1; r < fgGrid->Rows(); ++r) {
        const QString code = fgGrid->TextMatrix(r, kCode).trimmed();
        if (!code.isEmpty()) codes << code;
    }
    return codes;
}

void frmChildItems::cmdSave_Click()
{
    line(100);
    const QStringList codes = children();
    // An empty list removes the stored children, once the user confirms; with none stored there
    // is nothing to save.
    if (codes.isEmpty() && m_loaded.isEmpty()) {
        ui::MsgBox(QStringLiteral("No items on the list."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Save changes?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::No) return;
    line(102);
    // When this returns false the window stays open with its grid as typed; the closing message
    // and accept() follow only a true result.
    if (!masters::saveUnlessChanged([&] {
            db::Transaction t(Connection());
            sp_Inv_SaveChildItems(Connection(), LocationID, MotherItemID, codes, m_loaded);
            t.commit();
        }))
        return;
    line(104);
    ui::MsgBox(QStringLiteral("Done!"), ui::Buttons::OK, ui::Icon::Information);
    accept();
}

void frmChildItems::cmdExit_Click()
{
    reject();
}
