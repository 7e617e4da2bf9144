/*
 * Shows the purchase orders as a list and runs the commands on the selected one: new, edit, print,
 * post, delete and close. The boxes and the search text pick a mode, LoadHeader turns the mode
 * into one list procedure, and LoadRecordsToList fills the grid and selects the first row, which
 * in turn sets the delete and close buttons. Form_Load only applies switches and rights; the first
 * real load comes with Form_Activate. The commands read their order from the grid's current row
 * and report through a refresh flag, so the list is reloaded only after the command has finished
 * with that row.
 */
#include "purchasing/frmPOHeader.h"

#include "AppError.h"
#include "Currency.h"
#include "db/Row.h"
#include "mainwindow/ImageList2.h"
#include "mainwindow/frmInvMain.h"
#include "purchasing/PurchasingSupport.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"
#include "server/procs/common/ListQueries.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QDialog>
#include <QHeaderView>
#include <cmath>

INV_REGISTER_WINDOW(frmPOHeader)

using namespace modInventory;

namespace {

// Ties a value of the Status column to its colour. Legend and rows both draw from it, so they
// cannot drift apart.
struct StatusLook {
    const char* code;
    QColor colour;
};

// The six statuses of the legend, in its order: unprocessed, complete, with an unposted
// receiving report, with back order, cancelled, closed.
const StatusLook kStatuses[] = {
    {"U", QColor(0, 255, 0)}, {"P", QColor(255, 0, 0)},   {"X", QColor(255, 255, 255)},
    {"B", QColor(0, 255, 255)}, {"C", QColor(255, 255, 0)}, {"K", QColor(0, 0, 0)},
};

// The pictures are made once, on the first call, and shared by all rows. The returned reference
// stays good because the table is not changed afterwards; a code outside the six gives a null
// icon, which the caller skips.
const QIcon& statusPicture(const QString& code)
{
    static const QIcon none;
    static QHash<QString, QIcon> pictures;
    if (pictures.isEmpty())
        for (const StatusLook& s : kStatuses) pictures.insert(QLatin1String(s.code), purchasing::colourPicture(s.colour));
    auto it = pictures.constFind(code);
    return it == pictures.cend() ? none : *it;
}

bool atSite(const char* site)
{
    return gstrClientName == QLatin1String(site);
}

} // namespace

// Leaves a grid with headings and no rows, so the window can be shown before anything has been
// read from the database.
frmPOHeader::frmPOHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    QPushButton* buttons[] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6, cmdOptions_7};
    // The position in this array is the Index that cmdOptions_Click switches on, so button 4 must
    // remain delete and button 7 close.
    for (int i = 0; i < 8; ++i) cmdOptions[i] = buttons[i];
    QLabel* swatches[] = {shpLegend_0, shpLegend_1, shpLegend_2, shpLegend_3, shpLegend_4, shpLegend_5};
    // Swatch and status are paired by position; a change in the order of kStatuses recolours the
    // legend without moving its labels.
    for (int i = 0; i < 6; ++i) purchasing::paintSwatch(swatches[i], kStatuses[i].colour);

    grdPOList->setSelectionByRow(true);
    grdPOList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPOList->horizontalHeader()->setSectionsClickable(true);
    grdPOList->horizontalHeader()->setSortIndicatorShown(false);
    grdPOList->horizontalHeader()->setStretchLastSection(true);
    grdPOList->gridModel()->reset({}, {});
    LoadRecordsToList({});
    connect(grdPOList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { run(QStringLiteral("grdPOList_ColumnClick"), [&] { grdPOList_ColumnClick(column); }); });
    // A row chosen with the keys counts as a click on it.
    connect(grdPOList, &ui::FlexGrid::RowColChange, this, [this] {
        // The focus test keeps out row changes made while the focus is elsewhere, as during a
        // reload started from a box; LoadRecordsToList calls selectionChanged itself in that case.
        if (grdPOList->hasFocus()) run(QStringLiteral("grdPOList_ItemClick"), [&] { selectionChanged(true); });
    });
    wireHandlers();
}

// ------------------------------------------------------------------------- opening and closing

void frmPOHeader::InitSearchCombo()
{
    // The number stored with each entry is what filter() hands on as the search type, so it must
    // stay the same even if the entries are reordered.
    cboSearch->clear();
    cboSearch->addItem(QStringLiteral("Search by PO #"), 0);
    if (gclsSwitches.EnableSearchSupplierInPO()) cboSearch->addItem(QStringLiteral("Search by Supplier"), 1);
    cboSearch->setCurrentIndex(0);
}

bool frmPOHeader::ThereIsRequest()
{
    return !sp_Inv_ListofWithdrawalRequest(Connection(), QString(), gstrUserID, QStringLiteral("%")).isEmpty();
}

// The switches have to be loaded first, since the search choices and the visibility of buttons and
// legend below are read from them.
void frmPOHeader::Form_Load()
{
    line(100);
    gclsSwitches.Load(Connection());
    line(102);
    SaveUserLog(QStringLiteral("Open Purchase Order "));
    line(104);
    InitSearchCombo();
    line(106);
    const bool closing = gclsSwitches.EnableClosePO();
    cmdOptions_7->setVisible(closing);
    if (closing) cmdOptions_7->setIcon(ImageList2::picture(1));
    shpLegend_5->setVisible(closing);
    lblLegend_5->setVisible(closing);
    chkShort->setVisible(!atSite("GOVRT"));
    line(108);
    // This is only the starting state. Each load and each change of row sets the delete button
    // again from the right and the order's status.
    cmdOptions_4->setEnabled(isPODelete);
    shpLegend_4->setVisible(gclsSwitches.CanCancelPO());
    lblLegend_4->setVisible(gclsSwitches.CanCancelPO());
    if (IsPOAllRights) cmdOptions_0->setEnabled(isPOCreate);
    line(110);
    cmdPrintMultiple->setVisible(GetSwitch(QStringLiteral("57")));
    const bool q7tx = atSite("Q7TX");
    framePOLevel->setVisible(q7tx);
    // This has to follow the general rule for chkShort above, which would otherwise show the box
    // again at this site.
    if (q7tx) {
        chkRePO->setVisible(false);
        chkShort->setVisible(false);
    }
}

// Each activation goes through chkClear_Click, so it empties the search box and reads the list
// afresh.
void frmPOHeader::Form_Activate()
{
    line(100);
    frmInvMain::fitToClientArea(this);
    line(102);
    chkClear_Click();
}

void frmPOHeader::Form_Unload()
{
    SaveUserLog(QStringLiteral("Close Purchase Order "));
}

// ------------------------------------------------------------------------- views

POListFilter frmPOHeader::filter() const
{
    POListFilter f;
    f.employeeId = gstrUserID;
    f.search = txtSearchPO->text();
    // The first entry and no entry at all (index -1) both search by PO number; only a later entry
    // supplies its own type.
    f.searchType = cboSearch->currentIndex() >= 1 ? cboSearch->currentData().toInt() : 0;
    f.levels[0] = chkPOLevel_1->isChecked();
    f.levels[1] = chkPOLevel_2->isChecked();
    f.levels[2] = chkPOLevel_3->isChecked();
    f.levels[3] = chkPOLevel_4->isChecked();
    return f;
}

// The re-order box wins over the other: both ticked gives mode 3, chkClear alone 2, neither 1.
void frmPOHeader::reloadByBoxes()
{
    if (!chkRePO->isChecked() && chkClear->isChecked()) LoadHeader(2);
    else if (chkRePO->isChecked()) LoadHeader(3);
    else LoadHeader(1);
}

// With text in the search box the mode is 6 when chkClear is ticked and 5 when not; without text
// it is 7 or 1. A box holding only blanks counts as empty.
void frmPOHeader::reloadBySearch()
{
    // The re-order box plays no part here.
    const bool searching = !txtSearchPO->text().trimmed().isEmpty();
    if (chkClear->isChecked()) LoadHeader(searching ? 6 : 7);
    else LoadHeader(searching ? 5 : 1);
}

// Modes 2 and 7 have no case of their own and share the default, the list of unprocessed orders.
// The filter goes to each procedure whatever the mode, so the search text and the levels are
// passed along even when the mode is not a search.
void frmPOHeader::LoadHeader(int Mode)
{
    ui::WaitCursor busy;
    line(100);
    const POListFilter f = filter();
    db::Connection& c = Connection();
    db::Rows rows;
    switch (Mode) {
    case 1: rows = sp_Inv_ListPOHeader(c, f); break;
    case 3: rows = sp_Inv_ListforRePO(c, f); break;
    case 5: rows = sp_Inv_ListPOHeader_Search(c, f); break;
    case 6: rows = sp_Inv_SearchPOHeader_UnProcessedPO(c, f); break;
    default: rows = sp_Inv_ListPOHeaderUnProcessed(c, f); break;
    }
    line(102);
    const bool hasRows = !rows.isEmpty();
    // The separate edit right is looked at only when IsPOAllRights is set; for other users it is
    // enough that the list has rows.
    if (IsPOAllRights) {
        if (hasRows) cmdOptions_1->setEnabled(isPOEdit);
    } else {
        cmdOptions_1->setEnabled(hasRows);
    }
    cmdOptions_2->setEnabled(hasRows);
    cmdOptions_3->setEnabled(hasRows);
    // Must come before the rows are loaded: selecting the first row then switches the button off
    // again if that order is not unprocessed.
    if (hasRows) cmdOptions_4->setEnabled(isPODelete);
    line(104);
    LoadRecordsToList(rows);
}

// The captions, the widths and the col constants all count on the same twelve columns in the same
// order. A column added to one list procedure has to be added to the others and here.
void frmPOHeader::LoadRecordsToList(const db::Rows& rows)
{
    static const QStringList captions{QStringLiteral("!"), QStringLiteral("Rec. #"), QStringLiteral("Purchasing Dept."),
                                      QStringLiteral("Supplier"), QStringLiteral("P.O. #"), QStringLiteral("Trans. Date"),
                                      QStringLiteral("Total Cost"), QStringLiteral("SupplierID"), QStringLiteral("R.I.V #"),
                                      QStringLiteral("Remarks"), QStringLiteral("Status"), QStringLiteral("LocationID")};
    // The rows go to the grid as read, in the procedure's column order: dates and amounts are
    // formatted for the cells on the screen only (a date read as local time costs a time-zone
    // lookup).
    ui::GridModel* model = grdPOList->gridModel();
    // An empty result still gets its headings, and the rows of the previous view are removed.
    if (rows.isEmpty()) model->reset(captions, {});
    else grdPOList->bind(rows, captions);
    // A missing or unreadable date shows as a blank cell.
    model->setFormatter(colDate, [](const QVariant& v) {
        const QDateTime when = db::toDateTime(v);
        return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    });
    model->setFormatter(colTotal, [](const QVariant& v) {
        return Currency::fromVariant(v).toLocaleString(2);
    });
    for (int i = 0; i < model->rowCount(); ++i) {
        const QIcon& picture = statusPicture(model->value(i, colStatus).toString());
        if (!picture.isNull()) model->setCellPicture(i, colIcon, picture);
    }
    model->setAlignment(colTotal, Qt::AlignRight | Qt::AlignVCenter);
    model->setHeaderAlignment(colTotal, Qt::AlignRight | Qt::AlignVCenter);
    // The widths are in twips, 1440 to the inch, so 300 is 20 pixels at 96 dpi. Columns of width
    // 0, such as the record number and the status, are not meant to be seen but must stay, because
    // the commands read them through GetGridValue.
    const int widths[colCount] = {300, 0, 2500, 2500, 2000, 2000, 1100, 0, 0, 5000, 0, 0};
    for (int col = 0; col < colCount; ++col) grdPOList->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    if (model->rowCount() > 0) {
        // Selecting the first row gives the commands an order to work on, and the call after it
        // brings the buttons into line with that order without waiting for a click.
        grdPOList->setCurrentIndex(model->index(0, colLocation));
        selectionChanged(true);
    }
}

// Row 0 is the heading, so a count of 1 means an empty list. Callers take the empty string as
// "nothing selected" and test for it before they act.
QString frmPOHeader::GetGridValue(int Index) const
{
    if (grdPOList->Rows() <= 1 || !grdPOList->currentIndex().isValid()) return QString();
    return grdPOList->TextMatrix(grdPOList->Row(), Index);
}

// The cell's text is read as a floating-point number and rounded to the nearest whole one, so a
// tiny error in that number cannot turn one record into the one before it.
qint64 frmPOHeader::selectedRecord() const
{
    return std::llround(modTools::Val(GetGridValue(colRecord)));
}

void frmPOHeader::grdPOList_ColumnClick(int column)
{
    // A click on the total's heading is ignored altogether and does not turn the order round for
    // the next column.
    if (column == colTotal) return;
    // One order for every column: each click turns it round.
    m_order = m_order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    grdPOList->horizontalHeader()->setSortIndicatorShown(true);
    grdPOList->horizontalHeader()->setSortIndicator(column, m_order);
    grdPOList->gridModel()->sort(column, m_order);
}

// ------------------------------------------------------------------------- list events

void frmPOHeader::chkClear_Click()
{
    // The text is emptied before the reload because filter() would still pass it on, and the new
    // view would be read with an old search.
    txtSearchPO->clear();
    reloadByBoxes();
}

void frmPOHeader::chkRePO_Click()
{
    txtSearchPO->clear();
    reloadByBoxes();
}

void frmPOHeader::chkPOLevel_Click(int Index)
{
    Q_UNUSED(Index);
    // Unlike the two boxes above, a level keeps the search text and narrows the search already
    // made.
    reloadBySearch();
}

void frmPOHeader::txtSearchPO_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter && KeyCode != 13) return;
    KeyCode = 0;
    reloadBySearch();
}

// Delete needs both the right and status "U"; close needs status "B". With no row selected the
// status is empty, so both are switched off.
void frmPOHeader::selectionChanged(bool closeToo)
{
    const QString status = GetGridValue(colStatus);
    if (status != QLatin1String("U")) cmdOptions_4->setEnabled(false);
    else if (isPODelete) cmdOptions_4->setEnabled(true);
    if (closeToo && gclsSwitches.EnableClosePO()) cmdOptions_7->setEnabled(status == QLatin1String("B"));
}

void frmPOHeader::grdPOList_Click()
{
    selectionChanged(true);
}

void frmPOHeader::grdPOList_GotFocus()
{
    // Gaining the focus is not a choice of row, so the close button is left as it is.
    selectionChanged(false);
}

void frmPOHeader::grdPOList_DblClick()
{
    // Opening an order from the list is the EDIT command, under its right.
    if (cmdOptions_1->isEnabled()) cmdOptions_Click(1);
}

void frmPOHeader::grdPOList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13) return;
    KeyCode = 0;
    if (cmdOptions_1->isEnabled()) cmdOptions_Click(1);
}

// ------------------------------------------------------------------------- commands

void frmPOHeader::cmdOptions_Click(int Index)
{
    line(100);
    bool refresh = false;
    switch (Index) {
    case 0: NewPO(refresh); break;
    case 1: EditPO(refresh); break;
    case 2: PrintPO(refresh); break;
    case 3: PostPO(refresh); break;
    case 4: DeletePO(refresh); break;
    case 5: refresh = true; break;
    case 6: unload(); return;
    case 7: KillPO(refresh); break;
    default: break;
    }
    line(102);
    if (refresh) reloadByBoxes();
}

// Record number 0 opens an empty entry. The result tells whether the window ended as saved; a
// window that could not be opened counts as not saved.
bool frmPOHeader::openEntry(const QString& status, qint64 recordNumber, bool rePO, bool editing)
{
    std::unique_ptr<QWidget> w = purchasing::openByName(
        QStringLiteral("frmPODetails"), windowTitle(),
        {{"Recordnumber", recordNumber}, {"OrderStatus", status}, {"RePO", rePO}}, this);
    if (!w) return false;
    if (editing) {
        // What an opened order may not change here; the entry window's load has set the rest.
        if (atSite("KWZT"))
            if (auto* cancel = w->findChild<QWidget*>(QStringLiteral("cmdCancel"))) cancel->setVisible(true);
        // The controls are looked up by name because this file knows the window only as a QWidget.
        // One that is not found is passed over, so renaming it in the entry window silently ends
        // the restriction here.
        if (auto* prorate = w->findChild<QWidget*>(QStringLiteral("cmdProrate"))) prorate->setVisible(false);
        if (auto* discount = w->findChild<QWidget*>(QStringLiteral("txtAddDiscount"))) discount->setEnabled(false);
        w->setWindowTitle(w->windowTitle() + QStringLiteral(" (EDITING)"));
    }
    purchasing::showModal(w.get());
    // The value is read after the modal window has closed, which works because w still owns the
    // widget.
    return purchasing::valueOf(w.get(), "IsSaved").toBool();
}

void frmPOHeader::NewPO(bool& Refresh)
{
    line(200);
    SaveUserLog(QStringLiteral("Click New PO"));
    line(202);
    // The result is not used: the list is reloaded even when the new order was given up. EditPO,
    // by contrast, reloads only after a save.
    openEntry(QStringLiteral("U"), 0, false, false);
    Refresh = true;
}

void frmPOHeader::EditPO(bool& Refresh)
{
    line(300);
    if (GetGridValue(colRecord).trimmed().isEmpty()) return;
    SaveUserLog(QStringLiteral("Click Edit PO. PO# : ") + GetGridValue(colNumber));
    line(302);
    const bool rePO = chkRePO->isChecked();
    // A re-order is opened as unprocessed whatever the status of the order it is taken from, since
    // it starts a new one.
    const QString status = rePO ? QStringLiteral("U") : GetGridValue(colStatus);
    Refresh = openEntry(status, selectedRecord(), rePO, true);
}

void frmPOHeader::PrintPO(bool& Refresh)
{
    Q_UNUSED(Refresh);
    line(400);
    ui::WaitCursor busy;
    SaveUserLog(QStringLiteral("Click Print PO. PO# : ") + GetGridValue(colNumber));
    line(402);
    // The namespace has to be written out: inside the class the plain name finds this method
    // first, despite the using directive.
    modInventory::PrintPO(double(selectedRecord()), chkShort->isChecked(), GetGridValue(colSupplier), GetGridValue(colNumber), false);
}

void frmPOHeader::PostPO(bool& Refresh)
{
    line(500);
    const QString number = GetGridValue(colNumber);
    if (number.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Can't post blank PO#."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(502);
    const qint64 record = selectedRecord();
    // The database is asked and not the status in the grid, because another user may have posted
    // the order since the list was read.
    if (sp_Inv_IsPOPosted(Connection(), record)) {
        ui::MsgBox(QStringLiteral("PO already posted."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(504);
    if (PostTransfers(record, number)) Refresh = true;
}

// True means that the list is out of date, not that the order was posted. Only No at the question
// gives false; an order found already posted, without a number or gone also returns true, so that
// the reload shows how it stands now.
bool frmPOHeader::PostTransfers(qint64 RecordNumber, const QString& PONumber)
{
    line(600);
    if (ui::MsgBox(QStringLiteral("Please make sure that all information in this transaction is correct before posting. You can no "
                                  "longer edit this transaction after it has been posted. Proceed ?"),
                   ui::Buttons::YesNo, ui::Icon::Exclamation) != ui::Answer::Yes)
        return false;
    line(602);
    ui::WaitCursor busy;
    db::Connection& c = Connection();
    // Opened only after the question is answered, so no transaction waits on the user.
    db::Transaction t(c);
    const POPostResult result = sp_Inv_PostPO(c, RecordNumber);
    line(604);
    switch (result) {
    case POPostResult::Posted:
        t.commit();
        SaveUserLog(QStringLiteral("Posted PO. PO# : ") + PONumber.trimmed());
        return true;
    case POPostResult::AlreadyPosted:
        // The rollback comes before the message for the same reason: the box may stay open for a
        // long time.
        t.rollback();
        ui::MsgBox(QStringLiteral("PO already posted."), ui::Buttons::OK, ui::Icon::Information);
        return true;
    case POPostResult::BlankNumber:
        t.rollback();
        ui::MsgBox(QStringLiteral("Can't post blank PO#."), ui::Buttons::OK, ui::Icon::Information);
        return true;
    case POPostResult::Missing:
        t.rollback();
        return true;
    }
    return true;
}

void frmPOHeader::DeletePO(bool& Refresh)
{
    line(700);
    if (GetGridValue(colRecord).trimmed().isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;
    // Set as soon as the user confirms, so a refused delete reloads the list too and shows the
    // status that stood in the way.
    Refresh = true;
    const QString processed = QStringLiteral("P.O. can not be cancelled because it has been processed.");
    if (GetGridValue(colStatus) != QLatin1String("U")) {
        ui::MsgBox(processed, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    line(702);
    db::Connection& c = Connection();
    db::Transaction t(c);
    // The procedure judges the status for itself, as the one tested above is only as fresh as the
    // list. Processed is explained to the user; any other failure just leads to the reload.
    const PODeleteResult result = sp_Inv_DeletePO(c, selectedRecord());
    if (result != PODeleteResult::Deleted) {
        t.rollback();
        if (result == PODeleteResult::Processed) ui::MsgBox(processed, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    line(704);
    t.commit();
    // The deleted order's number can still be read here, because its row stays in the grid until
    // the command has returned.
    SaveUserLog(QStringLiteral("Deleted PO.  PO# : ") + GetGridValue(colNumber));
}

// Only an order with back order can be closed. For any other status the method returns before
// asking for a reload.
void frmPOHeader::KillPO(bool& Refresh)
{
    line(800);
    if (GetGridValue(colStatus) != QLatin1String("B")) return;
    Refresh = true;
    const qint64 record = selectedRecord();
    db::Connection& c = Connection();
    db::Transaction t(c);
    const bool closed = sp_Inv_ClosePO(c, record, gstrUserID);
    // The transaction is ended before the print question. When the procedure reports that nothing
    // was closed, there is no log entry and no form, only the reload.
    t.commit();
    if (!closed) return;
    line(802);
    SaveUserLog(QStringLiteral("Click Close PO.  PO# : ") + GetGridValue(colNumber));
    line(804);
    if (ui::MsgBox(QStringLiteral("Do you want to print the Closed PO Form?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptKillPO.rpt")), QVariantList{double(record)});
        line(806);
        ShowReportViewer(false, QString());
    }
}

void frmPOHeader::cmdPrintMultiple_Click()
{
    line(100);
    if (std::unique_ptr<QWidget> w = purchasing::openByName(QStringLiteral("frmMultiplePrinting"), cmdPrintMultiple->text(), {}, this))
        purchasing::showModal(w.get());
}
