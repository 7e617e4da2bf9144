/*
 * Lists the items of a location, lets the user mark any number of them and hands the marked ones
 * over in the global collection gcolGenericPPMP. The caller has to set LocationID, Year and the
 * mode flags before Form_Load, because the flags choose the query and cmdOK_Click later reads the
 * columns by the same flags. A mark lives in the grid itself, as a dot in column 0. The keyboard
 * handlers share m_armed to move the focus between the search box and the first row.
 */
#include "purchasing/procurementplans/frmAPPItems.h"

#include "purchasing/PurchasingShared.h"
#include "records/HandOverLists.h"
#include "server/procs/purchasing/ProcurementPlanProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QHeaderView>
#include <QStyle>

INV_REGISTER_WINDOW(frmAPPItems)

using namespace modInventory;

frmAPPItems::frmAPPItems(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSHList->setSelectionByRow(true);
    flexMSHList->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSHList->horizontalHeader()->setStretchLastSection(true);
    // Any row but the first disarms the way back to the search box.
    connect(flexMSHList, &ui::FlexGrid::RowColChange, this, [this] {
        if (flexMSHList->Row() != 1) m_armed = false;
    });
    setEscapeButton(cmdCancel);
    wireHandlers();
}

void frmAPPItems::Form_Load()
{
    line(100);
    loadList();
}

void frmAPPItems::loadList()
{
    db::Connection& c = Connection();
    const QString search = txtSearch->text();
    db::Rows rows;
    if (forAdjustCount) rows = sp_Inv_ListItemsOnHand(c, search, LocationID);
    else if (forBidding) rows = sp_Inv_ListItems(c, search, LocationID, Year.toInt());
    else rows = sp_Inv_ListItems(c, search, LocationID);
    std::vector<QVariantList> lines;
    lines.reserve(rows.size());
    QStringList captions{QString()};
    // The captions come from the first record, so an empty result leaves only the blank mark
    // column; the width calls below check Cols for that reason.
    if (!rows.isEmpty()) captions += rows.front().names();
    for (const db::Row& r : rows) {
        // The blank first cell is the mark column and shifts the query's fields by one: field 0,
        // the code, lands in grid column 1.
        QVariantList l{QString()};
        for (int i = 0; i < r.count(); ++i) l << r.at(i);
        lines.push_back(l);
    }
    flexMSHList->gridModel()->reset(captions, std::move(lines));
    flexMSHList->setColWidth(0, ui::FlexGrid::twips(300));
    if (flexMSHList->Cols() > 1) flexMSHList->setColWidth(1, ui::FlexGrid::twips(1000));
    if (flexMSHList->Cols() > 2) flexMSHList->setColWidth(2, ui::FlexGrid::twips(forBidding ? 5150 : 6000));
    for (int r = 1; r < flexMSHList->Rows(); ++r) setMark(r, false);
    flexMSHList->setEnabled(!rows.isEmpty());
    cmdOK->setEnabled(!rows.isEmpty());
}

// The dot is the state that is tested; the icon is only its display. setMark changes both
// together, so marks should be set through it alone.
bool frmAPPItems::marked(int row) const
{
    return flexMSHList->TextMatrix(row, 0) == QLatin1String(".");
}

void frmAPPItems::setMark(int row, bool on)
{
    flexMSHList->setTextMatrix(row, 0, on ? QStringLiteral(".") : QString());
    flexMSHList->setCellPicture(row, 0, on ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
}

void frmAPPItems::flexMSHList_DblClick()
{
    const int r = flexMSHList->Row();
    // A row without a code cannot be marked here, nor by chkAll_Click.
    if (r < 1 || r >= flexMSHList->Rows() || flexMSHList->TextMatrix(r, 1).isEmpty()) return;
    setMark(r, !marked(r));
}

// Overrides single marks both ways: unticking the box also clears rows that were marked by double
// click.
void frmAPPItems::chkAll_Click()
{
    for (int r = 1; r < flexMSHList->Rows(); ++r)
        if (!flexMSHList->TextMatrix(r, 1).isEmpty()) setMark(r, chkAll->isChecked());
}

void frmAPPItems::cmdOK_Click()
{
    line(100);
    // Emptied first, so items from an earlier use of the picker are not handed over again. With
    // nothing marked the dialog is still accepted and the collection stays empty.
    gcolGenericPPMP.Clear();
    for (int r = 1; r < flexMSHList->Rows(); ++r) {
        if (!marked(r)) continue;
        const QString code = flexMSHList->TextMatrix(r, 1).trimmed();
        const QString name = flexMSHList->TextMatrix(r, 2).trimmed();
        // Column 3 changes its meaning with the mode. For bidding, cells 12 and 3.50 in columns 3
        // and 4 give forOrder 12 and listCost 3.5; in the normal list a 3.50 in column 3 is itself
        // the listCost.
        const double third = purchasing::leadingValue(flexMSHList->TextMatrix(r, 3).trimmed());
        const double boh = forAdjustCount ? third : 0;
        const double forOrder = forBidding ? third : 0;
        const double listCost = forBidding ? purchasing::leadingValue(flexMSHList->TextMatrix(r, 4).trimmed()) : third;
        gcolGenericPPMP.Add(name, code, QDate(2016, 11, 22), 0, boh, 0, 0, forOrder, QStringLiteral("0"), QStringLiteral("0"), listCost,
                            QStringLiteral("0"), QStringLiteral("0"));
    }
    accept();
}

// Leaves gcolGenericPPMP as it was, so the caller must go by the dialog result and not by the
// collection's contents.
void frmAPPItems::cmdCancel_Click()
{
    Code.clear();
    reject();
}

void frmAPPItems::txtSearch_Change()
{
    // The search follows each change of the text, the last key included; the row found is
    // painted, and stays painted.
    const QString wanted = txtSearch->text();
    bool numeric = false;
    wanted.toDouble(&numeric);
    for (int r = 1; r < flexMSHList->Rows(); ++r) {
        // The first row that meets either test wins. Typing 12 stops at the row with code 12, or
        // at an earlier row whose description contains 12. An empty text is not numeric but is
        // contained in every description, so it selects row 1.
        if ((numeric && flexMSHList->TextMatrix(r, 1) == wanted) || flexMSHList->TextMatrix(r, 2).toLower().contains(wanted.toLower())) {
            flexMSHList->setTopRow(r);
            flexMSHList->setRow(r);
            flexMSHList->setRowBackColor(r, palette().color(QPalette::Highlight));
            return;
        }
    }
}

void frmAPPItems::txtSearch_GotFocus()
{
    txtSearch->selectAll();
}

// Entering the grid on row 1 arms it at once, so the first Up then leads straight back to the
// search box.
void frmAPPItems::flexMSHList_GotFocus()
{
    m_armed = flexMSHList->Row() == 1;
}

void frmAPPItems::flexMSHList_Click()
{
    m_armed = flexMSHList->Row() == 1;
}

void frmAPPItems::flexMSHList_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // Up or Page Up on the first row goes back to the search box once armed; the first press
    // after arriving there from below arms it.
    if ((KeyCode != 38 && KeyCode != 33) || flexMSHList->Row() != 1) return;
    // Coming from row 2, the first Up only moves to row 1, the second arms here and the third
    // returns to the search box.
    if (!m_armed) {
        m_armed = true;
        return;
    }
    m_armed = false;
    KeyCode = 0;
    txtSearch->setFocus();
}

void frmAPPItems::flexMSHList_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    // The slot is called directly, not through the button, so the disabled state for an empty list
    // has to be checked here.
    if (cmdOK->isEnabled()) cmdOK_Click();
}

void frmAPPItems::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // Key 40 is Down. The grid is disabled while the list is empty, and the focus then stays in
    // the search box.
    if (KeyCode == 40 && flexMSHList->isEnabled()) flexMSHList->setFocus();
}
