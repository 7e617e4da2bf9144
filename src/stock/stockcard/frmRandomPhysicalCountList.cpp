/*
 * Shows a counting list in a grid, takes the quantities typed for the marked row, and saves or
 * prints the list. Form_Load shows the pending saved list if there is one and otherwise draws a
 * new one; m_number is -1 for an unsaved draw and the list's number once it is saved, and the save
 * methods branch on it. Typed digits go to the row held in m_marked, which mark sets. Until a
 * save, the grid cells are the only store of the counts, and linesOf reads them back.
 */
#include "stock/stockcard/frmRandomPhysicalCountList.h"

#include "reporting/ReportServices.h"
#include "server/procs/stock/StockCardProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <algorithm>

INV_REGISTER_WINDOW(frmRandomPhysicalCountList)

using namespace modInventory;

namespace {

enum { colCode, colName, colDescription, colOnHand, colCount };
constexpr int kMaxDigits = 9;

// Row 0 is the heading, so reading starts at 1. Rows without a code are skipped, which covers the
// blank row Form_Load keeps when there are no items; the result is then empty and both save
// methods return false.
QList<countlist::Line> linesOf(const ui::FlexGrid& g)
{
    QList<countlist::Line> lines;
    for (int r = 1; r < g.Rows(); ++r) {
        countlist::Line l;
        l.item = g.TextMatrix(r, colCode).trimmed();
        if (l.item.isEmpty()) continue;
        l.name = g.TextMatrix(r, colName);
        l.description = g.TextMatrix(r, colDescription);
        l.onHand = modTools::Val(g.TextMatrix(r, colOnHand));
        l.count = modTools::Val(g.TextMatrix(r, colCount));
        lines << l;
    }
    return lines;
}

} // namespace

frmRandomPhysicalCountList::frmRandomPhysicalCountList(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    grdItemList->setSelectionByRow(true);
    grdItemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItemList->verticalHeader()->hide();
    wireHandlers();
    m_entries.countCells(grdItemList);
}

void frmRandomPhysicalCountList::Form_Load()
{
    line(100);
    m_number = -1;
    grdItemList->setCols(5);
    grdItemList->setFormatString(QStringLiteral("Code |Product Name | Description | Quantity | Physical Count"));
    // As wide as the form gives them, and never narrower than their heading in this font.
    const int widths[] = {800, 3500, 1500, 0, 1200};
    // A width of 0 marks the on-hand column and stays 0. The other columns take the larger of
    // their set width and the heading's own size.
    for (int c = 0; c < 5; ++c)
        grdItemList->setColWidth(c, widths[c] == 0 ? 0 : std::max(ui::FlexGrid::twips(widths[c]), grdItemList->horizontalHeader()->sectionSizeHint(c)));
    // The counter does not see the on-hand quantity, yet the cell must stay filled because linesOf
    // reads it back for the save.
    grdItemList->setColumnHidden(colOnHand, true);
    grdItemList->setColAlignment(colCount, Qt::AlignRight | Qt::AlignVCenter);
    line(102);
    db::Rows rows = countlist::sp_Inv_PendingCountList(Connection());
    const bool pending = !rows.isEmpty();
    if (pending) {
        // A pending list brings its own type, which replaces the ListType the window was opened
        // with. Save is disabled because saveList refuses a list that already has a number.
        m_number = rows.first().integer(QStringLiteral("TransNum"));
        ListType = rows.first().integer(QStringLiteral("ListType"));
        setWindowTitle(QStringLiteral("Saved List - (%1)").arg(m_number));
        cmdSave->setEnabled(false);
    } else {
        rows = countlist::sp_Inv_DrawCountList(Connection(), ListType);
        setWindowTitle(ListType == 1 ? QStringLiteral("Random Suppplies Physical Count List") : QStringLiteral("Random Drugs Physical Count List"));
    }
    line(104);
    // One heading row plus one row for each item, but at least two: 20 items give 21 rows, and no
    // items give a heading and one blank row.
    grdItemList->setRows(std::max<int>(2, int(rows.size()) + 1));
    for (int i = 0; i < int(rows.size()); ++i) {
        const db::Row& r = rows[i];
        grdItemList->setTextMatrix(i + 1, colCode, r.text(QStringLiteral("ItemID")));
        grdItemList->setTextMatrix(i + 1, colName, r.text(QStringLiteral("ItemName")));
        grdItemList->setTextMatrix(i + 1, colDescription, r.text(QStringLiteral("ItemDesc")));
        grdItemList->setTextMatrix(i + 1, colOnHand, modTools::VariantText(r.number(QStringLiteral("OnHand"))));
        // A saved list shows the counts stored with it.
        grdItemList->setTextMatrix(i + 1, colCount, pending ? modTools::VariantText(r.number(QStringLiteral("PhysicalCount"))) : QStringLiteral("0"));
    }
    if (rows.isEmpty()) {
        cmdSave->setEnabled(false);
        cmdSavePrint->setEnabled(false);
        ui::MsgBox(QStringLiteral("No items to count."), ui::Buttons::OK, ui::Icon::Information);
        m_entries.markSaved();
        return;
    }
    mark(1);
    m_entries.markSaved();
}

void frmRandomPhysicalCountList::mark(int row)
{
    // The heading and rows past the end are ignored, and the earlier mark then stays in force.
    if (row < 1 || row >= grdItemList->Rows()) return;
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    for (int r = 1; r < grdItemList->Rows(); ++r) grdItemList->setRowBackColor(r, r == row ? highlight : QColor(Qt::white));
    m_marked = row;
}

void frmRandomPhysicalCountList::grdItemList_Click()
{
    mark(grdItemList->Row());
}

void frmRandomPhysicalCountList::grdItemList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 38 || KeyCode == 40 || KeyCode == 13) {   // Up, Down, Enter mark the row they leave
        mark(grdItemList->Row());
        return;
    }
    // Without a valid marked row there is no cell to type into; m_marked is 0 until Form_Load
    // marks the first row.
    if (m_marked < 1 || m_marked >= grdItemList->Rows()) return;
    QString count = grdItemList->TextMatrix(m_marked, colCount);
    int digit = -1;
    // Digits come from the main keys (48 to 57) or the number pad (96 to 105), so code 53 and code
    // 101 both give 5.
    if (KeyCode >= 48 && KeyCode <= 57) digit = KeyCode - 48;
    else if (KeyCode >= 96 && KeyCode <= 105) digit = KeyCode - 96;
    if (digit >= 0) {
        // The starting 0 is replaced, not extended: typing 1 then 2 gives 12, not 012. A count
        // that already has nine digits takes no more.
        if (count == QLatin1String("0")) count.clear();
        if (count.size() >= kMaxDigits) return;
        count += QString::number(digit);
    } else if (KeyCode == 8) {
        count.chop(1);
    } else {
        return;
    }
    grdItemList->setTextMatrix(m_marked, colCount, count);
    // Zero reports the key as used, so it is set only once the cell has been written.
    KeyCode = 0;
}

void frmRandomPhysicalCountList::cmdSave_Click()
{
    line(100);
    if (saveList()) unload();
}

bool frmRandomPhysicalCountList::saveList()
{
    const QList<countlist::Line> lines = linesOf(*grdItemList);
    // A list that already has a number is not saved again, since that would create a second list
    // with the same items.
    if (lines.isEmpty() || m_number >= 0) return false;
    line(102);
    {
        db::Transaction t(Connection());
        m_number = countlist::saveCountList(Connection(), ListType, lines);
        t.commit();
    }
    m_entries.markSaved();
    return true;
}

void frmRandomPhysicalCountList::cmdSavePrint_Click()
{
    line(100);
    if (saveAndPrintList()) unload();
}

bool frmRandomPhysicalCountList::saveAndPrintList()
{
    const QList<countlist::Line> lines = linesOf(*grdItemList);
    if (lines.isEmpty()) return false;
    line(102);
    {
        db::Transaction t(Connection());
        // An unsaved draw is saved first to get its number, while a pending list keeps the one it
        // has. Both steps share one transaction, so a new list is committed together with its
        // printed counts.
        const int number = m_number >= 0 ? m_number : countlist::saveCountList(Connection(), ListType, lines);
        countlist::printCountList(Connection(), number, lines);
        t.commit();
        // Set only after the commit, so a failure before it leaves the window's list number as it
        // was.
        m_number = number;
    }
    m_entries.markSaved();
    line(104);
    // The report receives just the list's number, not the lines, so it is opened after the commit
    // has stored the counts.
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptInvPhysicalCountHistory.rpt")), QVariantList{m_number});
    ShowReportViewer(true, QString());
    return true;
}

void frmRandomPhysicalCountList::cmdExit_Click()
{
    unload();
}

void frmRandomPhysicalCountList::Form_QueryUnload(int& Cancel)
{
    line(100);
    // Typed counts are kept as the list's own buttons keep them: a list not saved yet is saved
    // with them (Save); a saved list's counts are stored only with its print (Save/Print, which
    // stands for Save there, Save being disabled).
    if (!m_entries.mayClose(m_number >= 0 ? cmdSavePrint : cmdSave)) Cancel = 1;
}
