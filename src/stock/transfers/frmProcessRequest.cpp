/*
 * Lets the user pick a withdrawal request or return and shows the lines of the highlighted one.
 * LoadRequestList queries and refills the upper grid, and ends by loading the lines of its first
 * row; loadDetails does the same for each later move of the highlight. m_loading holds back the
 * row-change handler while the list is rebuilt. The choice ends up in m_documentNumber, which is
 * empty when nothing was chosen.
 */
#include "stock/transfers/frmProcessRequest.h"

#include "AppError.h"
#include "Currency.h"
#include "server/procs/common/ListQueries.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "stock/transfers/TransferShared.h"
#include "ui/FlexGrid.h"
#include "ui/WaitCursor.h"

#include <memory>

INV_REGISTER_WINDOW(frmProcessRequest)

using namespace modInventory;
using namespace transfers;

namespace {
const QStringList kListTitles{QStringLiteral("Document Number"), QStringLiteral("Target Location"), QStringLiteral("Source Location"),
                              QStringLiteral("Transaction Date"), QStringLiteral("Request By")};
const int kListWidths[] = {1900, 2500, 2500, 2400, 1800};
} // namespace

frmProcessRequest::frmProcessRequest(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* g : {grdListing, grdDetails}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    cbLocations->setEditable(false);
    // Moving the highlight by keyboard changes the row without a click, so the lines follow this
    // signal. While LoadRequestList rebuilds the grid the signal is ignored, or each step of the
    // refill could start a query.
    connect(grdListing, &ui::FlexGrid::RowColChange, this, [this] {
        if (!m_loading) run(QStringLiteral("grdListing_RowColChange"), [this] { loadDetails(); });
    });
    wireHandlers();
    useEntryKeys();
}

void frmProcessRequest::Form_Load()
{
    line(100);
    // Cleared at the start, so that a window closed without a choice leaves no document number
    // behind.
    m_documentNumber.clear();
    const bool qef = gstrClientName == QLatin1String("QEF");
    cbLocations->setVisible(qef);
    lblSourceLocation->setVisible(qef);
    FormatListGrid();
    FormatDetailsGrid();
    // The locations come before the list, because for QEF the list is queried by the location
    // selected in the box.
    if (qef && m_isRequest) LoadSourceLocations();
    LoadRequestList();
}

void frmProcessRequest::LoadSourceLocations()
{
    line(200);
    // Filling the box and choosing its first entry would otherwise run cbLocations_Change and load
    // the list an extra time; Form_Load loads it once afterwards.
    const QSignalBlocker quiet(cbLocations);
    cbLocations->setRowSource(sp_Inv_RequestLocations(Connection(), gstrUserID, txtSearch->text()), QStringLiteral("Location"),
                              QStringLiteral("LocationID"));
    if (cbLocations->count() > 0) cbLocations->setCurrentIndex(0);
}

void frmProcessRequest::LoadRequestList()
{
    line(300);
    ui::WaitCursor busy;
    // An empty search becomes "%", the SQL LIKE pattern that matches any text.
    const QString search = txtSearch->text().trimmed().isEmpty() ? QStringLiteral("%") : txtSearch->text().trimmed();
    db::Rows rows;
    try {
        // Without m_isRequest the window lists returns. For requests, only client QEF narrows the
        // list by source location as well.
        if (!m_isRequest) rows = sp_Inv_ListofWithdrawalReturn(Connection(), QString(), gstrUserID, search);
        else if (gstrClientName == QLatin1String("QEF"))
            rows = sp_Inv_ListofWithdrawalRequest(Connection(), QString(), gstrUserID, search, cbLocations->BoundText());
        else rows = sp_Inv_ListofWithdrawalRequest(Connection(), QString(), gstrUserID, search);
    } catch (const DbError& e) {
        // The list keeps what it showed; the picker stays open.
        modErrorHandling::ShowError(e.description());
        return;
    }
    // Set only after the query has succeeded, so the early return above cannot leave the flag on
    // and the row signal ignored.
    m_loading = true;
    grdListing->setRedraw(false);
    if (rows.isEmpty()) {
        // With no rows the grid is laid out afresh with titles alone, so no earlier request stays
        // selectable.
        FormatListGrid();
    } else {
        // Dates as the users write them.
        const auto names = std::make_shared<const QStringList>(rows.first().names());
        for (db::Row& row : rows) {
            // The values are copied, changed and put into a new row that shares one list of names.
            // Position 3 is the transaction date; a time of 14:05 shows as 02:05 PM.
            QVariantList values = row.values();
            values[3] = db::toDateTime(values[3]).toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
            row = db::Row(names, values);
        }
        grdListing->Clear();
        grdListing->bind(rows, kListTitles);
        for (int c = 0; c < 5 && c < grdListing->Cols(); ++c) grdListing->setColWidth(c, ui::FlexGrid::twips(kListWidths[c]));
        // The first request is highlighted while m_loading is still on; its lines are loaded once
        // by the call at the end.
        grdListing->setRow(1);
    }
    // The enabled state doubles as a sign that there is something to pick: currentDocument gives
    // nothing for a disabled grid.
    grdListing->setEnabled(!rows.isEmpty());
    grdListing->setRedraw(true);
    m_loading = false;
    cmdProcess->setEnabled(!rows.isEmpty());
    // The lines shown are always those of the highlighted request, or none.
    txtRequestNumber->clear();
    // The lines are emptied before loadDetails, which returns early when no request is highlighted
    // or it has no lines and would leave the former ones standing.
    FormatDetailsGrid();
    loadDetails();
}

void frmProcessRequest::FormatListGrid()
{
    grdListing->Clear();
    grdListing->setCols(5);
    grdListing->setRows(1);
    for (int c = 0; c < 5; ++c) {
        grdListing->setTextMatrix(0, c, kListTitles[c]);
        grdListing->setColWidth(c, ui::FlexGrid::twips(kListWidths[c]));
    }
}

void frmProcessRequest::FormatDetailsGrid()
{
    grdDetails->Clear();
    grdDetails->setCols(7);
    grdDetails->setRows(1);
    const QStringList titles{QStringLiteral("Product Code"), QStringLiteral("Product Name"), QStringLiteral("Quantity"),
                             QStringLiteral("Unit Cost"),    QStringLiteral("Total"),        QStringLiteral("For Retail"), QString()};
    for (int c = 0; c < 7; ++c) grdDetails->setTextMatrix(0, c, titles[c]);
}

// Gives the document number in the first column of the highlighted row, or an empty string for the
// title row, a row out of range or an empty list. loadDetails and cmdProcess_Click both rely on
// it, so the lines shown and the request processed come from the same row.
QString frmProcessRequest::currentDocument() const
{
    const int r = grdListing->Row();
    if (!grdListing->isEnabled() || r < 1 || r >= grdListing->Rows()) return {};
    return grdListing->TextMatrix(r, 0).trimmed();
}

void frmProcessRequest::loadDetails()
{
    line(400);
    const QString document = currentDocument();
    if (document.isEmpty()) return;
    const db::Rows rows = sp_Inv_GetInventoryRequestDetails(Connection(), document);
    if (rows.isEmpty()) return;
    txtRequestNumber->setText(rows.first().text(QStringLiteral("RequestNumber")).trimmed());
    // Quantities as the request holds them (two decimals at least), costs with four, as the entry
    // window shows them.
    db::Rows shown = rows;
    const auto names = std::make_shared<const QStringList>(rows.first().names());
    for (db::Row& row : shown) {
        QVariantList values = row.values();
        // The quantity is read by name from a row built on the values as loaded, then written back
        // as text at position 2. The grid works on the copy in shown, so the rows as read stay
        // unchanged.
        values[2] = transfers::storedQuantityText(db::Row(names, values).number(QStringLiteral("Quantity")));
        values[3] = Currency::fromVariant(values[3]).toString(4);
        values[4] = Currency::fromVariant(values[4]).toString(4);
        row = db::Row(names, values);
    }
    grdDetails->setRedraw(false);
    grdDetails->Clear();
    grdDetails->bind(shown);
    // The seventh column, which has no title, gets no width.
    const int widths[] = {1300, 4000, 1100, 1300, 1400, 1000, 0};
    for (int c = 0; c < 7 && c < grdDetails->Cols(); ++c) grdDetails->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    // Quantity, unit cost and total are aligned right, so that their decimals stand under each
    // other.
    for (int c = 2; c <= 4 && c < grdDetails->Cols(); ++c) grdDetails->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    grdDetails->setRedraw(true);
}

void frmProcessRequest::txtSearch_Change()
{
    // The list is queried again at each change of the text. The locations offered are not
    // reloaded.
    LoadRequestList();
}

void frmProcessRequest::cbLocations_Change()
{
    LoadRequestList();
}

void frmProcessRequest::grdListing_Click()
{
    loadDetails();
}

void frmProcessRequest::grdListing_DblClick()
{
    // A double click does the same as Process, including its test for a highlighted request.
    cmdProcess_Click();
}

void frmProcessRequest::cmdProcess_Click()
{
    m_documentNumber = currentDocument();
    // With nothing highlighted the window stays open and no number is kept.
    if (m_documentNumber.isEmpty()) return;
    unload();
}

void frmProcessRequest::cmdCancel_Click()
{
    m_documentNumber.clear();
    unload();
}
