/*
 * Takes back issued quantities one item line at a time: the user searches for documents, picks
 * one, picks a line and saves. Both searches share one routine that fills the document grid and
 * empties the line grid; a click on a document then loads its lines. The location checked last
 * stays in m_location, which limits the search and goes into the save, so the check has to run
 * before either. After a save the lines are read again, and once none remain the last search is
 * repeated.
 */
#include "stock/transfers/frmWithdrawalCorrection.h"

#include "AppError.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmWithdrawalCorrection)

using namespace modInventory;
using namespace transfers;

namespace {

// Document list: RecordNumber, LocationID, Location, TargetLocationID, TargetLocation, TransDate, TransNum.
constexpr int kDocRecord = 0;
// Line list: Code, Item Description, Quantity.
constexpr int kLineCode = 0;

// Whole-row, single, read-only selection lets Row() alone stand for the chosen document or line.
void prepare(ui::FlexGrid* g)
{
    g->setSelectionByRow(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// An empty result leaves a disabled grid with only its heading row; currentDocument() reads that
// disabled state as "nothing chosen".
void fill(ui::FlexGrid* g, const db::Rows& rows, const QList<int>& widths)
{
    g->setRedraw(false);
    g->Clear();
    g->setRows(1);
    if (!rows.isEmpty()) g->bind(rows);
    for (int c = 0; c < widths.size() && c < g->Cols(); ++c) g->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    g->setEnabled(!rows.isEmpty());
    // Row 0 holds the headings, so the first record is row 1. It counts as the current one even
    // before the user clicks.
    if (!rows.isEmpty()) g->setRow(1);
    g->setRedraw(true);
}

} // namespace

frmWithdrawalCorrection::frmWithdrawalCorrection(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    prepare(MSHFlexGrid1);
    prepare(MSHFlexGrid2);
    wireHandlers();
}

// GetServerDate() comes first because both date boxes start from gdteServerDate, which makes the
// first search cover the server's current day.
void frmWithdrawalCorrection::Form_Load()
{
    line(100);
    SaveUserLog(QStringLiteral("Open Withdrawal posting correction"));
    GetServerDate();
    dptStartDate->setDate(gdteServerDate.date());
    dptEnd->setDate(gdteServerDate.date());
    LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setTag(cboLocation->BoundText());
}

void frmWithdrawalCorrection::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

// The location with the user's access checked ("Unauthorized Access..." for one the allowed
// inventory types refuse): empty when refused, and then nothing is listed or corrected.
bool frmWithdrawalCorrection::validateLocation()
{
    const bool valid = ValidateLocationBox(*cboLocation, true);
    m_location = cboLocation->Tag();
    return valid;
}

// A refused location sets Cancel; validateLocation() has by then already updated m_location.
void frmWithdrawalCorrection::cboLocation_Validate(bool& Cancel)
{
    if (!validateLocation()) Cancel = true;
}

// loadCorrectionList (kind 1, the dates) and loadCorrectionListByDocNum (kind 2, the document
// number).
void frmWithdrawalCorrection::search(int kind)
{
    line(200);
    // Kept so that cmdSave_Click() can repeat the same kind of search after the last line is
    // corrected.
    m_lastSearch = kind;
    // The lines shown belong to a document of the earlier search, so they go and Save is disabled
    // before the new list arrives.
    fill(MSHFlexGrid2, {}, {});
    cmdSave->setEnabled(false);
    // A refused location searches with none, which finds nothing.
    validateLocation();
    const QString location = m_location.trimmed();
    // Kind 1 passes the two dates and no number; kind 2 passes empty dates and the typed number.
    const db::Rows rows = location.isEmpty() ? db::Rows()
                          : kind == 1        ? sp_Inv_Load_WithdrawalCorrection_Header(Connection(), dptStartDate->date(), dptEnd->date(), location)
                                             : sp_Inv_Load_WithdrawalCorrection_Header(Connection(), {}, {}, location, txtDocNum->text());
    // The record number and both location IDs get width 0, but the record is still read from its
    // column by currentDocument().
    fill(MSHFlexGrid1, rows, {0, 0, 3000, 0, 3000, kind == 1 ? 1300 : 1500, 1500});
    fraList->setEnabled(true);
}

void frmWithdrawalCorrection::cmdSearch_Click()
{
    search(1);
}

void frmWithdrawalCorrection::cmdSearchbyDoc_Click()
{
    search(2);
}

void frmWithdrawalCorrection::txtDocNum_KeyPress(int& KeyAscii)
{
    // 13 is the Enter key; it is set to 0 once it has started the search.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    search(2);
}

// Gives 0 for a disabled grid, the heading row or a row out of range; callers treat 0 as no
// document.
qint64 frmWithdrawalCorrection::currentDocument() const
{
    const int r = MSHFlexGrid1->Row();
    if (!MSHFlexGrid1->isEnabled() || r < 1 || r >= MSHFlexGrid1->Rows()) return 0;
    return MSHFlexGrid1->TextMatrix(r, kDocRecord).trimmed().toLongLong();
}

void frmWithdrawalCorrection::MSHFlexGrid1_Click()
{
    if (currentDocument() <= 0) {
        ui::MsgBox(QStringLiteral("No data Selected from the list"), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Informatin"));
        return;
    }
    fraDetails->setEnabled(true);
    loadCorrectionItems();
}

// The result tells whether the document still has lines to correct; cmdSave_Click() uses it to
// choose between staying on the document and searching again.
bool frmWithdrawalCorrection::loadCorrectionItems()
{
    const qint64 record = currentDocument();
    const db::Rows rows = record > 0 ? sp_Inv_Load_WithdrawalCorrection_Details(Connection(), record) : db::Rows();
    fill(MSHFlexGrid2, rows, {1000, 6200, 1400});
    fraDetails->setEnabled(!rows.isEmpty());
    cmdSave->setEnabled(!rows.isEmpty());
    return !rows.isEmpty();
}

void frmWithdrawalCorrection::MSHFlexGrid2_Click()
{
    const int r = MSHFlexGrid2->Row();
    cmdSave->setEnabled(r >= 1 && r < MSHFlexGrid2->Rows() && !MSHFlexGrid2->TextMatrix(r, kLineCode).trimmed().isEmpty());
}

void frmWithdrawalCorrection::cmdSave_Click()
{
    line(300);
    const qint64 record = currentDocument();
    const int r = MSHFlexGrid2->Row();
    // Checked again here because the selection or the location may have changed since Save was
    // enabled.
    if (record <= 0 || r < 1 || r >= MSHFlexGrid2->Rows() || m_location.trimmed().isEmpty()) {
        cmdSave->setEnabled(false);
        return;
    }
    const QString item = MSHFlexGrid2->TextMatrix(r, kLineCode).trimmed();
    // No is the default: Enter alone corrects no stock.
    if (ui::MsgBox(QStringLiteral("Are sure you want process this adjustment for item code ") + item + QStringLiteral(" ?"), ui::Buttons::YesNo,
                   ui::Icon::Question, QStringLiteral("Inventory"), ui::Answer::No) != ui::Answer::Yes)
        return;
    line(302);
    OnHandChange change;
    try {
        db::Transaction t(Connection());
        change = sp_Inv_SaveWithdrawalCorrection(Connection(), record, item, m_location.trimmed(), gstrUserID);
        t.commit();
    } catch (const AppError& e) {
        // Database errors go on to the general handler. Other refusals are shown to the user, and
        // the lines are read again in case the list was out of date.
        if (dynamic_cast<const DbError*>(&e)) throw;
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::Information);
        loadCorrectionItems();
        return;
    }
    line(304);
    // Written after the commit, so the log names only corrections that were really stored, with
    // the quantity before and after.
    SaveUserLog(QStringLiteral("Process Correction Entry  %1 to %2 Product Code:%3").arg(LogFigure(change.before), LogFigure(change.after), item));
    ui::MsgBox(QStringLiteral("Correction Entry successfully save"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Information"));
    if (loadCorrectionItems()) return;
    // Any value other than 2, including the initial 0, repeats the search by dates.
    search(m_lastSearch == 2 ? 2 : 1);
}

void frmWithdrawalCorrection::cmdCancel_Click()
{
    SaveUserLog(QStringLiteral("Close Withdrawal Correction"));
    unload();
}
