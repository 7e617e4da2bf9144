/*
 * Runs the purchase requisition register: it lists requisitions in a grid, colours them by status,
 * and opens, prints, posts or deletes the selected one. The check boxes, the search box and window
 * activation lead to LoadHeader, which asks listCall for a request, runs it and rebuilds the grid.
 * The selected... helpers then read record number, status and edit count back from grid cells, so
 * column positions must agree with the layout LoadHeader last set. The client name in
 * gstrClientName decides columns, rights to edit and filters. At Q7TX a timer also polls for
 * request orders, and a location picked there travels in m_requestOrderLoc to the next new
 * requisition.
 */
#include "purchasing/frmRIVHeader.h"

#include "mainwindow/frmInvMain.h"
#include "purchasing/PurchasingShared.h"
#include "reporting/DocumentPrinting.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QDate>
#include <QHeaderView>

INV_REGISTER_WINDOW(frmRIVHeader)

using namespace modInventory;

namespace {

// These colours serve both the legend squares and the status cells, so changing one here keeps the
// two in step. kPendingOrder appears in the legend only; statusColor does not return it.
const QColor kNotPosted(255, 255, 255);
const QColor kProcessing(255, 128, 0);
const QColor kBackOrder(0, 255, 255);
const QColor kComplete(255, 0, 0);
const QColor kPendingOrder(0, 255, 0);
// Shades from light to dark red for the request order button. tmrBlinkRO_Timer counts with a fixed
// 4, so adding or removing a shade means changing that number too.
const QColor kBlink[] = {QColor(255, 192, 192), QColor(255, 128, 128), QColor(255, 0, 0), QColor(192, 0, 0)};

bool atSite(const char* site)
{
    return gstrClientName == QLatin1String(site);
}

// The match is exact, without trimming or case folding. Any other status gives an invalid QColor,
// which LoadHeader takes as a sign to leave the cell unpainted.
QColor statusColor(const QString& status)
{
    if (status == QLatin1String("U")) return kNotPosted;
    if (status == QLatin1String("P")) return kProcessing;
    if (status == QLatin1String("B")) return kBackOrder;
    if (status == QLatin1String("C")) return kComplete;
    return QColor();
}

// A list value as the register shows it: dates as the users write them, money with two decimals.
// Thousands of rows pass here at each load: the date text is rearranged, not parsed.
QVariant shown(const QVariant& v, bool money)
{
    // A null stays null, so a missing amount shows as an empty cell and not as 0.00.
    if (!v.isValid() || v.isNull()) return v;
    if (money) return purchasing::formatNumber(Currency::fromVariant(v).toDouble(), QStringLiteral("#,##0.00"));
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    // SQLite's text "yyyy-MM-dd".
    const QString iso = v.toString();
    // The length test must come first, because at(4) and at(7) need those characters to exist.
    // Text of another shape is shown as it came.
    if (iso.size() < 10 || iso.at(4) != QLatin1Char('-') || iso.at(7) != QLatin1Char('-')) return v;
    QString out;
    out.reserve(10);
    // For "2024-03-07 00:00:00", mid(5, 2) gives "03", mid(8, 2) gives "07" and left(4) gives
    // "2024", so the cell reads "03/07/2024" and the time is dropped.
    out.append(QStringView(iso).mid(5, 2)).append(QLatin1Char('/')).append(QStringView(iso).mid(8, 2)).append(QLatin1Char('/')).append(
        QStringView(iso).left(4));
    return out;
}

} // namespace

// setupUi must run first, since the button array, the legend and the blink colour use widgets it
// creates. The timers are only prepared here: Form_Load starts the one-minute poll, and the poll
// starts the half-second blink.
frmRIVHeader::frmRIVHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdOptions[2] = cmdOptions_2;
    cmdOptions[3] = cmdOptions_3;
    cmdOptions[4] = cmdOptions_4;
    cmdOptions[5] = cmdOptions_5;
    cmdOptions[6] = cmdOptions_6;
    tmrRequestOrder = new QTimer(this);
    tmrRequestOrder->setObjectName(QStringLiteral("tmrRequestOrder"));
    tmrRequestOrder->setInterval(60000);
    tmrBlinkRO = new QTimer(this);
    tmrBlinkRO->setObjectName(QStringLiteral("tmrBlinkRO"));
    tmrBlinkRO->setInterval(500);
    const QPair<QLabel*, QColor> legend[] = {{shpNotPosted, kNotPosted}, {shpProcessing, kProcessing}, {shpBackOrder, kBackOrder},
                                             {shpComplete, kComplete},   {shpPendingOrder, kPendingOrder}};
    for (const auto& [square, color] : legend)
        square->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(color.name()));
    grdPRList->setSelectionByRow(true);
    grdPRList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPRList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPRList->horizontalHeader()->setStretchLastSection(false);
    grdPRList->horizontalHeader()->setMinimumSectionSize(1);   // the narrow status column
    setBlinkColor(kBlink[0]);
    wireHandlers();
}

// listCall makes the same test on its own site argument, so a new approval site has to be added in
// both places.
bool frmRIVHeader::approvalSite() const
{
    return atSite("TRAVE") || atSite("YXLE");
}

// EditCount is the last column wherever it falls: with the widths set in LoadHeader it is column
// 13 at Q7TX and at the supplier sites, and column 12 elsewhere.
int frmRIVHeader::editCountCol() const
{
    return grdPRList->Cols() - 1;
}

// Depends on its arguments alone. View 1 lists all, 2 the unprocessed, 3 sorts by number, 4 by
// department, and any other value searches. Views 3 and 4 apply outside the approval sites; at
// those sites they take the search branch. LoadHeader only remembers the procedure name, while the
// request fields are what it sends, so a new case must set both.
frmRIVHeader::ListCall frmRIVHeader::listCall(const QString& site, int view, bool clearComplete, bool approved, bool pending,
                                              const QString& search)
{
    using R = RIVListRequest;
    ListCall call;
    const bool approval = site == QLatin1String("TRAVE") || site == QLatin1String("YXLE");
    if (view == 1 || view == 2) {
        const bool all = view == 1;
        call.request.scope = all ? R::Scope::All : R::Scope::Unprocessed;
        // Approved wins if both flags are set. With neither set the list shows the disapproved
        // requisitions, which is how the user reaches them.
        if (approval) {
            if (approved) {
                call.procedure = all ? QStringLiteral("sp_Inv_ListRIVHeader") : QStringLiteral("sp_Inv_ListRIVHeaderUnProcessed");
                call.request.approval = R::Approval::Approved;
            } else if (pending) {
                call.procedure = all ? QStringLiteral("sp_Inv_ListRIVHeader_Pending") : QStringLiteral("sp_InvListRIVHeaderUnProcessed_Pending");
                call.request.approval = R::Approval::Pending;
            } else {
                call.procedure = all ? QStringLiteral("sp_Inv_ListRIVHeader_Cancel") : QStringLiteral("sp_Inv_ListRIVHeaderUnProcessed_Cancel");
                call.request.approval = R::Approval::Disapproved;
            }
        } else {
            call.procedure = all ? QStringLiteral("sp_Inv_ListRIVHeader") : QStringLiteral("sp_Inv_ListRIVHeaderUnProcessed");
        }
    } else if (!approval && view == 3) {
        call.procedure = QStringLiteral("sp_Inv_ListRIVHeader_OrderByPR");
        call.request.order = R::Order::Number;
    } else if (!approval && view == 4) {
        call.procedure = QStringLiteral("sp_Inv_ListRIVHeader_OrderByRequestingDepartment");
        call.request.order = R::Order::Department;
    } else {
        // "CLEAR Complete" ticked: the refresh lists all, the search looks among the unprocessed.
        call.procedure = clearComplete ? QStringLiteral("sp_Inv_ListRIVHeaderUnProcessed_SearchRIV") : QStringLiteral("sp_Inv_ListRIVHeader_SearchRIV");
        call.request.scope = clearComplete ? R::Scope::Unprocessed : R::Scope::All;
        call.request.search = search;
    }
    // Set for every view, because LoadHeader lays out its columns by site and not by view. Leaving
    // a flag out for one view would shift the fields after it under the wrong headings.
    call.request.requestOrderColumn = site == QLatin1String("Q7TX");
    call.request.supplierColumn = site == QLatin1String("TOXY") || site == QLatin1String("WOTRA");
    return call;
}

void frmRIVHeader::Form_Load()
{
    line(100);
    // The RO Number column at Q7TX pushes the status from column 10 to 11. LoadHeader sets the
    // same value again with each list.
    m_statusCol = atSite("Q7TX") ? 11 : 10;
    if (atSite("Q7TX")) {
        cmdRequestOrder->setVisible(true);
        tmrRequestOrder->start();
    }
    m_requestOrderLoc.clear();
    line(102);
    SaveUserLog(QStringLiteral("Open Purchase Requisition"));
    line(104);
    // Delete is decided here once; LoadHeader does not touch this button, and deleteSelected copes
    // with an empty list.
    cmdOptions[4]->setEnabled(isRIVDelete);
    if (approvalSite()) {
        chkApproved->setVisible(true);
        chkApprovalPending->setVisible(true);
    }
    if (IsRIVAllRights) cmdOptions[0]->setEnabled(isRIVCreate);
    cmdOptions[3]->setEnabled(isRIVPost);
}

// The list is read again at each activation, so changes made elsewhere appear when the user comes
// back to the window.
void frmRIVHeader::Form_Activate()
{
    line(100);
    frmInvMain::fitToClientArea(this);
    line(102);
    RefreshList();
    if (grdPRList->isEnabled() && grdPRList->isVisible()) grdPRList->setFocus();
    // Runs after RefreshList on purpose of order: LoadHeader ties Post to a filled list, and this
    // line then lets the posting right alone decide. With no row selected postSelected only shows
    // its message.
    cmdOptions[3]->setEnabled(isRIVPost);
}

void frmRIVHeader::Form_Unload()
{
    line(100);
    tmrRequestOrder->stop();
    tmrBlinkRO->stop();
    SaveUserLog(QStringLiteral("Close Purchase Requisition"));
}

// A ticked chkClear gives view 1, everything; unticked gives view 2, the unprocessed.
void frmRIVHeader::RefreshList()
{
    LoadHeader(chkClear->isChecked() ? 1 : 2);
}

// Fetches the list, sets the buttons by result and rights, prefixes each row with a blank status
// cell, and then binds and formats the grid. A reload puts the selection back on the first row.
void frmRIVHeader::LoadHeader(int view)
{
    ui::WaitCursor busy;
    const ListCall call = listCall(gstrClientName, view, chkClear->isChecked(), chkApproved->isChecked(), chkApprovalPending->isChecked(),
                                   txtSearchRIV->text());
    RIVListRequest request = call.request;
    request.userId = gstrUserID;
    m_lastProcedure = call.procedure;
    const db::Rows rows = sp_Inv_ListRIVHeader(Connection(), request);
    const bool any = !rows.isEmpty();

    // Only users with IsRIVAllRights set are held to isRIVEdit; for the others a filled list is
    // enough to enable Edit.
    if (IsRIVAllRights) cmdOptions[1]->setEnabled(any && isRIVEdit);
    else cmdOptions[1]->setEnabled(any);
    cmdOptions[2]->setEnabled(any);
    cmdOptions[3]->setEnabled(any && isRIVPost);

    const bool q7tx = atSite("Q7TX");
    const bool suppliers = request.supplierColumn;
    // The grid's column 0 shows the status colour; the list's fields follow from column 1.
    const int dateCol = 4, poDateCol = 6, totalCol = q7tx ? 8 : 7;
    db::Rows display;
    display.reserve(rows.size());
    if (any) {
        QStringList names = rows.first().names();
        // The extra name matches the empty value put in front of each row below, so names and
        // values stay equal in number. The rows share one name list instead of holding a copy
        // each.
        names.prepend(QStringLiteral(" "));
        const auto shared = std::make_shared<const QStringList>(names);
        for (const db::Row& r : rows) {
            QVariantList values;
            values.reserve(r.count() + 1);
            values.append(QVariant());
            values.append(r.values());
            values[dateCol] = shown(values[dateCol], false);
            values[poDateCol] = shown(values[poDateCol], false);
            values[totalCol] = shown(values[totalCol], true);
            display.append(db::Row(shared, values));
        }
    }
    // Drawing stays off until the last line of the method, so thousands of rows are not repainted
    // step by step. An early return added in between would have to turn it on again.
    grdPRList->setRedraw(false);
    grdPRList->setRows(2);
    // Q7TX gets 13 + 0 + 1 = 14 columns, a supplier site 12 + 1 + 1 = 14, and the rest 13. The
    // final 1 is EditCount.
    const int cols = (q7tx ? 13 : 12) + (suppliers ? 1 : 0) + 1;
    grdPRList->setCols(cols);
    if (any) grdPRList->bind(display);
    else grdPRList->Clear();
    // A bar separates columns, < aligns left and > aligns right. The order here must follow the
    // order of the fields, as the code reads cells by number.
    QString title = q7tx ? QStringLiteral("  |<Rec. # |<Requesting Dept. |<P.R # |<P.R Date |<P.O # |<P.O Date |<RO Number  |>Total Cost "
                                          "|<Requisitioner |<LocationID |<Status ")
                         : QStringLiteral("  |<Rec. # |<Requesting Dept. |<P.R # |<P.R Date |<P.O # |<P.O Date |>Total Cost |<Requisitioner "
                                          "|<LocationID |<Status ");
    if (suppliers)
        title = QStringLiteral("  |<Rec. # |<Requesting Dept. |<RIV # |<RIV Date |<PO # |<PO Date |>Total Cost |<Requisitioner |<LocationID "
                               "|<Status |<Supplier(s)");
    grdPRList->setFormatString(title);
    m_statusCol = q7tx ? 11 : 10;
    const int numberWidth = atSite("TORQI") ? 2000 : 1500;
    // Widths are in twips, 1440 to the inch. A width of 0 hides a column, such as record number
    // and status, whose text the code still reads through TextMatrix.
    QList<int> widths = {350, 0, 2500, numberWidth, 1500, 1500, 1500};
    if (q7tx) widths << 1500;
    widths << 1500 << 2500 << 0 << 0 << 0;
    if (suppliers) widths << 2600;
    widths << 0;   // EditCount
    for (int c = 0; c < cols && c < widths.size(); ++c) grdPRList->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    grdPRList->setEnabled(any);
    if (any && grdPRList->isVisible()) grdPRList->setFocus();
    // Row 0 holds the headings, so data starts at row 1.
    for (int r = 1; any && r < grdPRList->Rows(); ++r) {
        const QColor color = statusColor(grdPRList->TextMatrix(r, m_statusCol));
        if (color.isValid()) grdPRList->setCellBackColor(r, 0, color);
    }
    if (any) {
        // Selecting the first row means the selected... helpers have a record to return as soon as
        // the list is filled.
        grdPRList->setRow(1);
        grdPRList->setCol(1);
    }
    grdPRList->setRedraw(true);
}

// The early return keeps boxes that clear one another from calling each other without end. The
// handler is called by hand after the change, so it sees the new state; setChecked does not emit
// clicked().
void frmRIVHeader::setBox(QCheckBox* box, bool ticked, void (frmRIVHeader::*handler)())
{
    if (box->isChecked() == ticked) return;
    box->setChecked(ticked);
    (this->*handler)();
}

// Date order is the plain view 1, so ticking and unticking load the same list.
void frmRIVHeader::chkDate_Click()
{
    line(100);
    if (chkDate->isChecked()) {
        setBox(chkPRNumber, false, &frmRIVHeader::chkPRNumber_Click);
        setBox(chkRequestingDepartment, false, &frmRIVHeader::chkRequestingDepartment_Click);
    }
    LoadHeader(1);
}

void frmRIVHeader::chkPRNumber_Click()
{
    line(100);
    if (chkPRNumber->isChecked()) {
        // Clearing chkDate runs its handler, which loads view 1. LoadHeader(3) must therefore come
        // after both setBox calls, or the plain list would replace the sorted one.
        setBox(chkDate, false, &frmRIVHeader::chkDate_Click);
        setBox(chkRequestingDepartment, false, &frmRIVHeader::chkRequestingDepartment_Click);
        LoadHeader(3);
    } else {
        LoadHeader(1);
    }
}

void frmRIVHeader::chkRequestingDepartment_Click()
{
    line(100);
    if (chkRequestingDepartment->isChecked()) {
        setBox(chkPRNumber, false, &frmRIVHeader::chkPRNumber_Click);
        setBox(chkDate, false, &frmRIVHeader::chkDate_Click);
        LoadHeader(4);
    } else {
        LoadHeader(1);
    }
}

// Works with chkApproved_Click so that a ticked box keeps the other disabled. Unticking Pending
// leaves both clear, which lists the disapproved, and frees Approved to be ticked.
void frmRIVHeader::chkApprovalPending_Click()
{
    line(100);
    if (chkApprovalPending->isChecked()) {
        chkApproved->setEnabled(false);
        setBox(chkApproved, false, &frmRIVHeader::chkApproved_Click);
    } else {
        setBox(chkApproved, false, &frmRIVHeader::chkApproved_Click);
        chkApproved->setEnabled(true);
    }
    RefreshList();
}

void frmRIVHeader::chkApproved_Click()
{
    line(100);
    if (chkApproved->isChecked()) {
        setBox(chkApprovalPending, false, &frmRIVHeader::chkApprovalPending_Click);
        chkApprovalPending->setEnabled(false);
    } else {
        // Unticking Approved goes back to Pending and not to neither. The handler run by setBox
        // then disables chkApproved until Pending is unticked.
        setBox(chkApprovalPending, true, &frmRIVHeader::chkApprovalPending_Click);
        chkApprovalPending->setEnabled(true);
    }
    RefreshList();
}

void frmRIVHeader::chkClear_Click()
{
    line(100);
    RefreshList();
}

void frmRIVHeader::txtSearchRIV_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // 13 is the Enter key; typing alone does not query the database.
    if (KeyCode != 13) return;
    line(100);
    // View 5 reaches the search branch of listCall. An empty box returns to the normal list.
    if (!txtSearchRIV->text().isEmpty()) LoadHeader(5);
    else RefreshList();
}

void frmRIVHeader::grdPRList_DblClick()
{
    // The list opens a requisition as Edit does, and only when Edit may.
    if (cmdOptions[1]->isEnabled()) cmdOptions_Click(1);
}

void frmRIVHeader::grdPRList_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (cmdOptions[1]->isEnabled()) cmdOptions_Click(1);
}

// Reads the hidden record number in column 1. The result is 0 when no data row is selected, and
// callers treat 0 or less as no selection.
int frmRIVHeader::selectedRecord() const
{
    const int r = grdPRList->Row();
    return r >= 1 && r < grdPRList->Rows() ? int(purchasing::leadingValue(grdPRList->TextMatrix(r, 1))) : 0;
}

QString frmRIVHeader::selectedNumber() const
{
    const int r = grdPRList->Row();
    return r >= 1 && r < grdPRList->Rows() ? grdPRList->TextMatrix(r, 3) : QString();
}

// Without a selected row the text is empty, which differs from "U", so such a row can never pass
// as unposted.
QString frmRIVHeader::selectedStatus() const
{
    const int r = grdPRList->Row();
    return r >= 1 && r < grdPRList->Rows() ? grdPRList->TextMatrix(r, m_statusCol) : QString();
}

// This is the count as it stood when the list was loaded. Posting and deleting hand it to the
// database call, whose outcome tells whether the requisition has changed since.
int frmRIVHeader::selectedEditCount() const
{
    const int r = grdPRList->Row();
    return r >= 1 && r < grdPRList->Rows() ? int(purchasing::leadingValue(grdPRList->TextMatrix(r, editCountCol()))) : 0;
}

// Index is the position in cmdOptions: 0 new, 1 edit, 2 print, 3 post, 4 delete, 5 refresh, and
// anything else closes the window. Besides New, which passes the picked request order location on,
// the actions that reload the list drop it.
void frmRIVHeader::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        SaveUserLog(QStringLiteral("Click New RIV"));
        openDetails(true);
        break;
    case 1:
        if (selectedRecord() <= 0) return;
        SaveUserLog(QStringLiteral("Click Edit RIV.  RIVnumber# : ") + selectedNumber());
        openDetails(false);
        break;
    case 2:
        if (selectedRecord() <= 0) return;
        line(110);
        SaveUserLog(QStringLiteral("Click Print RIV.  RIVnumber# : ") + selectedNumber());
        PrintRIV(chkShort->isChecked(), selectedRecord());
        m_requestOrderLoc.clear();
        RefreshList();
        break;
    case 3:
        line(120);
        postSelected();
        break;
    case 4:
        line(130);
        deleteSelected();
        break;
    case 5:
        m_requestOrderLoc.clear();
        RefreshList();
        break;
    default:
        unload();
        break;
    }
}

// For an existing requisition the grid row is read without a range check, so the caller must first
// make sure that selectedRecord() is above 0, as cmdOptions_Click does.
void frmRIVHeader::openDetails(bool isNew)
{
    line(200);
    // The entry window starts the search afresh.
    txtSearchRIV->clear();
    QList<QPair<const char*, QVariant>> values;
    if (isNew) {
        values = {{"RequestOrderLoc", m_requestOrderLoc}, {"Recordnumber", 0}, {"Options", 1}, {"blnEditable", true}};
    } else {
        // A requisition opens for changes while its edit flag reads "A"; at Q7TX unless it is posted.
        const int row = grdPRList->Row();
        const bool editable = atSite("Q7TX") ? grdPRList->TextMatrix(row, m_statusCol).trimmed() != QLatin1String("P")
                                             : grdPRList->TextMatrix(row, editFlagCol()) == QLatin1String("A");
        values = {{"Recordnumber", selectedRecord()}, {"Options", 2}, {"LockLocation", true}, {"blnEditable", editable}};
    }
    line(202);
    std::unique_ptr<QWidget> details = purchasing::openByName(QStringLiteral("frmRIVDetails"), QStringLiteral("Purchase Requisition"), values, this);
    // The location is already in values, so it is cleared here even if the window could not be
    // opened; otherwise a later New would inherit it.
    m_requestOrderLoc.clear();
    if (!details) return;
    line(204);
    purchasing::showModal(details.get());
    // IsSaved has to be read before reset() destroys the window. The list is reloaded here only
    // after a save.
    const bool saved = purchasing::valueOf(details.get(), "IsSaved").toBool();
    details.reset();
    if (saved) RefreshList();
}

void frmRIVHeader::postSelected()
{
    const int record = selectedRecord();
    // This checks the status as listed, which may be out of date; the AlreadyPosted outcome below
    // covers a requisition posted in the meantime.
    if (record <= 0 || selectedStatus() != QLatin1String("U")) {
        ui::MsgBox(QStringLiteral("Only an unposted purchase request can be posted."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to Post this Purchase request?"), ui::Buttons::OKCancel, ui::Icon::Question) !=
        ui::Answer::OK)
        return;
    const QString number = selectedNumber();
    line(300);
    RIVChange outcome;
    {
        // Only Done is committed. The inner block ends the transaction before the log entry and
        // the message boxes, so none stays open while the user reads a message.
        db::Transaction t(Connection());
        outcome = sp_Inv_PostRIV(Connection(), record, selectedEditCount(), atSite("Q7TX"));
        if (outcome == RIVChange::Done) t.commit();
    }
    line(302);
    if (outcome == RIVChange::Done) SaveUserLog(QStringLiteral("Posted RIV.  RIVnumber# : ") + number);
    else if (outcome == RIVChange::AlreadyPosted)
        ui::MsgBox(QStringLiteral("Purchase request is already posted. Refreshing list."), ui::Buttons::OK, ui::Icon::Information);
    else
        ui::MsgBox(QStringLiteral("Purchase request was changed on another workstation. Refreshing list."), ui::Buttons::OK, ui::Icon::Information);
    m_requestOrderLoc.clear();
    RefreshList();
}

// Unlike postSelected, this reloads the list on every path, also when the user answers No or
// nothing is selected.
void frmRIVHeader::deleteSelected()
{
    const int record = selectedRecord();
    if (record > 0 && selectedStatus() != QLatin1String("U")) {
        ui::MsgBox(QStringLiteral("Purchase Request is either complete or currently being processed. Unable to delete transaction."),
                   ui::Buttons::OK, ui::Icon::Information);
    } else if (record > 0 &&
               ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question) ==
                   ui::Answer::Yes) {
        const QString number = selectedNumber();
        line(400);
        RIVChange outcome;
        {
            // Same pattern as in postSelected: commit on Done only, and close the transaction
            // before any message appears.
            db::Transaction t(Connection());
            outcome = sp_Inv_DeleteRIV(Connection(), record, selectedEditCount(), gstrUserID, atSite("Q7TX"));
            if (outcome == RIVChange::Done) t.commit();
        }
        line(402);
        if (outcome == RIVChange::Done) SaveUserLog(QStringLiteral("Deleted RIV. RIVnumber : ") + number);
        else if (outcome == RIVChange::AlreadyPosted)
            ui::MsgBox(QStringLiteral("Purchase request is already posted. Refreshing list."), ui::Buttons::OK, ui::Icon::Information);
        else
            ui::MsgBox(QStringLiteral("Purchase request was changed on another workstation. Refreshing list."), ui::Buttons::OK,
                       ui::Icon::Information);
    }
    m_requestOrderLoc.clear();
    RefreshList();
}

// Starts a new requisition for a picked location. The location is read before the picker is
// destroyed and stored before cmdOptions_Click(0), because openDetails takes it from
// m_requestOrderLoc. An empty choice clears any earlier location and opens nothing.
void frmRIVHeader::cmdRequestOrder_Click()
{
    line(100);
    std::unique_ptr<QWidget> picker = purchasing::openByName(QStringLiteral("frmROLocations"), cmdRequestOrder->text(), {}, this);
    if (!picker) return;
    line(102);
    purchasing::showModal(picker.get());
    const QString location = purchasing::valueOf(picker.get(), "LocId").toString();
    picker.reset();
    if (location.isEmpty()) {
        m_requestOrderLoc.clear();
        return;
    }
    m_requestOrderLoc = location;
    cmdOptions_Click(0);
}

void frmRIVHeader::tmrRequestOrder_Timer()
{
    // A poll that fails changes nothing: the button keeps blinking or not as before.
    try {
        const bool waiting = sp_Inv_CheckRequestOrders(Connection());
        // Calling start() on a running timer would restart its interval, so it is started only
        // when idle.
        if (waiting && !tmrBlinkRO->isActive()) tmrBlinkRO->start();
        else if (!waiting) tmrBlinkRO->stop();
    } catch (const std::exception&) {
    }
}

// The colour is also kept in m_blinkColor, from which tmrBlinkRO_Timer finds the next shade.
void frmRIVHeader::setBlinkColor(const QColor& c)
{
    m_blinkColor = c;
    cmdRequestOrder->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(c.name()));
}

void frmRIVHeader::tmrBlinkRO_Timer()
{
    // A colour not in the table restarts at shade 0. From shade 3 the step is (3 + 1) % 4 = 0, so
    // the darkest red is followed by the lightest.
    int next = 0;
    for (int i = 0; i < 4; ++i)
        if (m_blinkColor == kBlink[i]) next = (i + 1) % 4;
    setBlinkColor(kBlink[next]);
}
