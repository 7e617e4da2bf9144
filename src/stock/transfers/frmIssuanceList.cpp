/*
 * Lists issued transfers in one grid and the lines of the highlighted one in another, then hands
 * back the chosen document and line through the window's properties. LoadIssuanceList fills the
 * upper grid and highlights its first row; loadIssuanceDetails follows that row and decides
 * whether Select is enabled. cmdSelect_Click relies on that state and on the current rows of both
 * grids, so the lines must be loaded for a row before it can be chosen.
 */
#include "stock/transfers/frmIssuanceList.h"

#include "server/procs/stock/TransferProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QLocale>

INV_REGISTER_WINDOW(frmIssuanceList)

using namespace modInventory;
using namespace transfers;

namespace {

// Column positions in the two grids, first the documents and then the lines. They must follow the
// column order of the procedures' results, because bound cells are read back by position.
constexpr int kNumberCol = 0, kDateCol = 1, kTargetCol = 4, kRecordCol = 5;
constexpr int kQtyCol = 1, kAmountCol = 2, kCodeCol = 3;

double cellNumber(const QString& text)
{
    // Grouping commas are removed first, so "1,250.50" reads as 1250.5; text that is no number
    // gives 0.
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed().remove(QLatin1Char(',')), &ok);
    return ok ? v : 0;
}

} // namespace

frmIssuanceList::frmIssuanceList(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* g : {flexMSHInvoice, flexInvDetails}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    wireHandlers();
}

void frmIssuanceList::initSummaryGrid()
{
    flexMSHInvoice->Clear();
    flexMSHInvoice->setCols(6);
    flexMSHInvoice->setRows(1);
    const QStringList titles{QStringLiteral("Document #"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Destination"),
                             QStringLiteral("TargetLocationID"), QStringLiteral("RecordNumber")};
    for (int c = 0; c < 6; ++c) flexMSHInvoice->setTextMatrix(0, c, titles[c]);
}

void frmIssuanceList::initDetailsGrid()
{
    flexInvDetails->Clear();
    flexInvDetails->setCols(4);
    flexInvDetails->setRows(1);
    const QStringList titles{QStringLiteral("Product Name"), QStringLiteral("Qty."), QStringLiteral("Amount"), QStringLiteral("Code")};
    for (int c = 0; c < 4; ++c) flexInvDetails->setTextMatrix(0, c, titles[c]);
}

void frmIssuanceList::Form_Load()
{
    line(100);
    initSummaryGrid();
    initDetailsGrid();
    frameCorrected->setVisible(false);
    cmdSelect->setEnabled(false);
    // A Docnum set before the load serves as the first filter; an empty one applies no number.
    LoadIssuanceList(m_docnum);
    m_itemId.clear();
    m_netCost = 0;
}

void frmIssuanceList::LoadIssuanceList(const QString& filter)
{
    // A target location, when given, takes precedence and the source location is then not used.
    const db::Rows rows = m_targetLocationId.trimmed().isEmpty() ? sp_Inv_IssuanceList(Connection(), m_locationId, filter)
                                                                 : sp_Inv_IssuanceListByTargetLocation(Connection(), m_targetLocationId, filter);
    if (rows.isEmpty()) {
        initSummaryGrid();
        initDetailsGrid();
        return;
    }
    flexMSHInvoice->Clear();
    flexMSHInvoice->setRows(1);
    flexMSHInvoice->bind(rows);
    // The target location ID and record number get zero width: the user need not see them, but the
    // code reads them from the row.
    const int widths[] = {1500, 1200, 1500, 4500, 0, 0};
    for (int c = 0; c < 6 && c < flexMSHInvoice->Cols(); ++c) flexMSHInvoice->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    // Row 0 holds the titles, so the first document is row 1. It must be current before
    // loadIssuanceDetails runs, which reads the current row.
    flexMSHInvoice->setRow(1);
    cmdSelect->setEnabled(true);
    loadIssuanceDetails();
}

void frmIssuanceList::loadIssuanceDetails()
{
    const int r = flexMSHInvoice->Row();
    // The title row, a row out of range or an unreadable number all give record 0, and for 0 the
    // procedure is not called.
    const qint64 record = r >= 1 && r < flexMSHInvoice->Rows() ? flexMSHInvoice->TextMatrix(r, kRecordCol).trimmed().toLongLong() : 0;
    const db::Rows rows = record > 0 ? sp_Inv_IssuanceListDetails(Connection(), record) : db::Rows();
    if (rows.isEmpty()) {
        initDetailsGrid();
        // A listed document without lines to offer has a correction in process.
        frameCorrected->setVisible(record > 0 && !flexMSHInvoice->TextMatrix(r, kDateCol).trimmed().isEmpty());
    } else {
        flexInvDetails->Clear();
        flexInvDetails->setRows(1);
        flexInvDetails->bind(rows);
        const int widths[] = {4000, 900, 1300, 1000, 700};
        for (int c = 0; c < 5 && c < flexInvDetails->Cols(); ++c) flexInvDetails->setColWidth(c, ui::FlexGrid::twips(widths[c]));
        flexInvDetails->setRow(1);
        frameCorrected->setVisible(false);
    }
    // isHidden reports the flag set by setVisible even while the dialog itself is not yet on
    // screen, as during Form_Load. isVisible would be false then for the frame in either case.
    cmdSelect->setEnabled(record > 0 && frameCorrected->isHidden());
}

void frmIssuanceList::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // Key code 13 is Enter: the search runs when it is pressed, not at each letter.
    if (KeyCode == 13) LoadIssuanceList(txtSearch->text().trimmed());
}

void frmIssuanceList::flexMSHInvoice_Click()
{
    loadIssuanceDetails();
}

void frmIssuanceList::flexMSHInvoice_DblClick()
{
    // The lines are loaded again first, so that the enabled state tested in cmdSelect_Click
    // belongs to the row double-clicked.
    loadIssuanceDetails();
    cmdSelect_Click();
}

void frmIssuanceList::cmdSelect_Click()
{
    // Only a document with lines open to correction is handed back.
    if (!cmdSelect->isEnabled()) return;
    const int r = flexMSHInvoice->Row();
    if (r < 1 || r >= flexMSHInvoice->Rows()) return;
    m_docnum = flexMSHInvoice->TextMatrix(r, kNumberCol).trimmed();
    // The record number is kept as a double because the Recordnumber property is one; whole
    // numbers up to 2^53 stay exact.
    m_recordNumber = cellNumber(flexMSHInvoice->TextMatrix(r, kRecordCol));
    m_targetLocationId = flexMSHInvoice->TextMatrix(r, kTargetCol).trimmed();
    // The line is optional. Without a current one the document is still handed back, and the item
    // ID stays empty as the load left it.
    const int d = flexInvDetails->Row();
    if (d >= 1 && d < flexInvDetails->Rows()) {
        m_itemId = flexInvDetails->TextMatrix(d, kCodeCol).trimmed();
        // The net cost is per unit: an amount of 1,250.00 over a quantity of 10 gives 125.
        m_quantity = cellNumber(flexInvDetails->TextMatrix(d, kQtyCol));
        // No net cost for a line with nothing left to correct.
        m_netCost = m_quantity != 0 ? cellNumber(flexInvDetails->TextMatrix(d, kAmountCol)) / m_quantity : 0;
    }
    unload();
}

void frmIssuanceList::cmdCancel_Click()
{
    // The empty document number tells the opener that nothing was chosen. It has to be tested
    // before the record number or quantity, which are not reset here.
    m_docnum.clear();
    m_itemId.clear();
    m_netCost = 0;
    unload();
}
