/*
 * Lists the posted transfers of one location and date, shows the items of the selected one and
 * reverses it on request. Filter changes go through loadPosted, which refills the upper grid,
 * selects its first row and calls loadItems for the lower one. The location comes from the box's
 * Tag rather than its text, so handlers that accept a new choice validate it before listing. The
 * selected row's first column carries the record number that both the item list and the reversal
 * use.
 */
#include "stock/transfers/frmReverseTransaction.h"

#include "AppError.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

INV_REGISTER_WINDOW(frmReverseTransaction)

namespace {

// The widths are the least a column takes: a shown column widens to its heading and its values,
// so that no date, reference or heading is cut in this platform's font.
void fitReversalColumns(ui::FlexGrid& g, std::initializer_list<int> twips)
{
    const QFontMetrics values(g.font());
    // Room on both sides of a value: a focus margin of 2 pixels gives 2 * (2 + 1) + 2 = 8.
    const int pad = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1) + 2;
    int c = 0;
    for (int width : twips) {
        if (c >= g.Cols()) break;
        int w = ui::FlexGrid::twips(width);
        // A width of 0 keeps its column hidden whatever it holds; the posted list hides its record
        // number this way, and currentRecord still reads it.
        if (w > 0) {
            w = std::max(w, g.horizontalHeader()->sectionSizeHint(c));
            // Starts at row 1 because row 0 is the heading, already measured by the header's size
            // hint.
            for (int r = 1; r < g.Rows(); ++r) w = std::max(w, values.horizontalAdvance(g.TextMatrix(r, c)) + pad);
        }
        g.setColWidth(c++, w);
    }
}

} // namespace

using namespace modInventory;
using namespace transfers;

frmReverseTransaction::frmReverseTransaction(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* g : {MSHPostedTransaction, MSHFlexItems}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    wireHandlers();
}

void frmReverseTransaction::Form_Load()
{
    line(100);
    {
        // Filling the box must not fire its handlers, which would list before the date is set.
        const QSignalBlocker quiet(cboLocation);
        LoadLocation(*cboLocation, false, true, false, false, true);
    }
    GetServerDate();
    // Blocked until the load ends, so setting the date does not start a listing ahead of the
    // location check.
    const QSignalBlocker block(dtpPostedDate);
    dtpPostedDate->setDate(gdteServerDate.date());
    // The preselected location is listed at once, once the user's access to it is checked.
    ValidateLocationBox(*cboLocation, true);
    loadPosted();
}

void frmReverseTransaction::loadPosted()
{
    // The location the user's access was last checked for; none lists nothing.
    const QString location = cboLocation->Tag().trimmed();
    const db::Rows rows = location.isEmpty() ? db::Rows()
                                             : sp_Inv_ListPostedTransaction(Connection(), location, dtpPostedDate->date(), txtSearch->text());
    MSHPostedTransaction->setRedraw(false);
    MSHPostedTransaction->Clear();
    // Only the heading row stays when nothing is found, so currentRecord gives 0 and loadItems
    // empties the lower grid too.
    MSHPostedTransaction->setRows(1);
    if (!rows.isEmpty()) MSHPostedTransaction->bind(rows);
    fitReversalColumns(*MSHPostedTransaction, {0, 1500, 1000, 1300, 4000, 0});
    if (!rows.isEmpty()) MSHPostedTransaction->setRow(1);
    MSHPostedTransaction->setRedraw(true);
    loadItems();
}

// Returns 0 for the heading row, a row out of range or a cell that is no number; callers take 0 as
// nothing chosen.
qint64 frmReverseTransaction::currentRecord() const
{
    const int r = MSHPostedTransaction->Row();
    if (r < 1 || r >= MSHPostedTransaction->Rows()) return 0;
    return MSHPostedTransaction->TextMatrix(r, 0).trimmed().toLongLong();
}

void frmReverseTransaction::loadItems()
{
    const qint64 record = currentRecord();
    const db::Rows rows = record > 0 ? sp_Inv_ListPostedItems(Connection(), record) : db::Rows();
    MSHFlexItems->Clear();
    MSHFlexItems->setRows(1);
    if (!rows.isEmpty()) MSHFlexItems->bind(rows);
    fitReversalColumns(*MSHFlexItems, {1500, 1000, 1300, 4000});
}

void frmReverseTransaction::cboLocation_Click()
{
    ValidateLocationBox(*cboLocation, true);
    loadPosted();
}

void frmReverseTransaction::cboLocation_Change()
{
    // No access check here: the list stays with the location last checked, not the one being
    // typed.
    loadPosted();
}

void frmReverseTransaction::cboLocation_Validate(bool& Cancel)
{
    if (!ValidateLocationBox(*cboLocation, true)) Cancel = true;
}

void frmReverseTransaction::dtpPostedDate_Change()
{
    loadPosted();
}

void frmReverseTransaction::btnSearch_Click()
{
    if (!ValidateLocationBox(*cboLocation, true)) {
        // Lists again even after a refusal, so the grid agrees with the Tag as the check left it.
        loadPosted();
        cboLocation->setFocus();
        return;
    }
    loadPosted();
}

void frmReverseTransaction::MSHPostedTransaction_Click()
{
    loadItems();
}

void frmReverseTransaction::cmdSave_Click()
{
    line(100);
    const qint64 record = currentRecord();
    if (record <= 0) return;   // nothing chosen
    if (ui::MsgBox(QStringLiteral("Are you sure you want to reverese this transaction?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    // A missing user is refused just like one who fails the check.
    if (!gobjCurrentUser || !gobjCurrentUser->checkusersettings()) {
        ui::MsgBox(QStringLiteral("Transaction not save, Please contact EDP."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(102);
    bool reversed = false;
    try {
        db::Transaction t(Connection());
        reversed = sp_Inv_ReveresedPostedTransaction(Connection(), record, gstrUserID);
        t.commit();
    } catch (const AppError& e) {
        // Database errors go on to the caller; other application errors are shown here and leave
        // the list as it was.
        if (dynamic_cast<const DbError*>(&e)) throw;
        // The target no longer holds the stock to give back: nothing was written.
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(104);
    // A false result raises no error: the commit has still run, and the list is read again either
    // way.
    if (!reversed) ui::MsgBox(kAlreadyReversed, ui::Buttons::OK, ui::Icon::Information);
    loadPosted();
}

void frmReverseTransaction::cmdClose_Click()
{
    unload();
}
