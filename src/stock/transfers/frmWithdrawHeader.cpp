/*
 * Lists transfers and carries out the action chosen for the selected one: edit, print, post or
 * verify, delete. LoadHeader() reads the list by the search text and sorting, current() copies the
 * selected row's keys, and cmdOptions_Click hands that copy to the action. The bool an action
 * returns says whether the list should be read again, not whether the action succeeded. m_posting
 * decides whether the fourth button posts or verifies, and for one client also which transfers are
 * listed. Beside the list, two slow timers ask the database for waiting requests and returns, and
 * two fast ones make the matching button blink.
 */
#include "stock/transfers/frmWithdrawHeader.h"

#include "AppError.h"
#include "Currency.h"
#include "mainwindow/frmInvMain.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "stock/transfers/TransferShared.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"
#include "startup/Lookups.h"

#include <QTimer>

#include <QHeaderView>

INV_REGISTER_WINDOW(frmWithdrawHeader)

using namespace modInventory;
using namespace transfers;

namespace {

// Columns of the list, by position.
constexpr int kRecordColumn = 0, kNumberColumn = 3, kDateColumn = 4, kTargetColumn = 6, kTotalCol = 8, kRequestCol = 9;

// "MM/dd/yyyy hh:mm AP", written out by hand: formatting by pattern is slow over long lists.
QString listDate(const QDateTime& when)
{
    // A missing date becomes an empty cell, not a row of zeros.
    if (!when.isValid()) return {};
    const QDate d = when.date();
    const QTime t = when.time();
    // On the twelve-hour clock the hours 0 and 12 both leave a remainder of 0 and are shown as 12:
    // 00:05 becomes 12:05 AM, 12:00 becomes 12:00 PM and 13:05 becomes 01:05 PM.
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QString::asprintf("%02d/%02d/%04d %02d:%02d %s", d.month(), d.day(), d.year(), hour, t.minute(), t.hour() < 12 ? "AM" : "PM");
}

// The alert buttons' colours: light blue, a stronger blue, light pink.
const QColor kRequestColor(0xC0, 0xC0, 0xFF);
const QColor kRequestBlink(0x80, 0x80, 0xFF);
const QColor kReturnColor(0xFF, 0xC0, 0xFF);

// The timer belongs to its parent, which deletes it, and it comes back stopped. Form_Load starts
// the checking timers, and the checks start the blinking ones.
QTimer* timer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(interval);
    return t;
}

} // namespace

frmWithdrawHeader::frmWithdrawHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The position is the index used throughout: 0 new, 1 edit, 2 print, 3 post or verify, 4
    // delete, 5 refresh, 6 close.
    QPushButton* buttons[] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6};
    for (int i = 0; i < 7; ++i) cmdOptions[i] = buttons[i];
    QRadioButton* sorts[] = {optSorting_0, optSorting_1, optSorting_2, optSorting_3};
    for (int i = 0; i < 4; ++i) optSorting[i] = sorts[i];
    grdHeader->setSelectionByRow(true);
    grdHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header's default minimum would keep narrow columns wider than LoadHeader() asks for.
    grdHeader->horizontalHeader()->setMinimumSectionSize(1);
    // The timers of 10000 ms query the database; those of 600 and 500 ms do no more than swap a
    // button's colour, so fast blinking puts no load on the server.
    tmrInventoryRequest = timer(this, "tmrInventoryRequest", 600);
    tmrInventoryRequestCheck = timer(this, "tmrInventoryRequestCheck", 10000);
    tmrInventoryReturn = timer(this, "tmrInventoryReturn", 500);
    tmrInventoryReturnCheck = timer(this, "tmrInventoryReturnCheck", 10000);
    setBackColor(cmdInventoryRequest, kRequestColor);
    setBackColor(cmdInventoryReturn, kReturnColor);
    wireHandlers();
}

void frmWithdrawHeader::Form_Load()
{
    line(100);
    if (GetSwitch(QStringLiteral("90")) || gstrClientName == QLatin1String("QEF")) {
        if (gstrClientName != QLatin1String("QEF")) cmdInventoryRequest->setText(QStringLiteral("Inventory Request"));
        tmrInventoryRequestCheck->start();
        // Called once by hand, as the timer's first tick comes after 10 seconds and a waiting
        // request should show when the window opens. The returns below are handled the same way.
        tmrInventoryRequestCheck_Timer();
    }
    if (GetSwitch(QStringLiteral("91"))) {
        tmrInventoryReturnCheck->start();
        tmrInventoryReturnCheck_Timer();
        cmdInventoryReturn->setEnabled(true);
        cmdInventoryReturn->setVisible(true);
    }
    // LoadHeader() reads m_posting and m_irColumn, so both must be set before it is called at the
    // end.
    m_posting = true;
    m_irColumn = GetSwitch(QStringLiteral("68"));
    if (gstrClientName == QLatin1String("KELVRA")) {
        chkItemPost->setVisible(true);
        cmdOptions[2]->setVisible(false);
    }
    if (gstrClientName == QLatin1String("ZEV")) {
        lblSearch->setVisible(false);
        txtWDSearch->setVisible(false);
    }
    line(102);
    LoadHeader();
    SaveUserLog(QStringLiteral("Open Withdrawal Posting"));
}

void frmWithdrawHeader::Form_Activate()
{
    frmInvMain::fitToClientArea(this);
}

void frmWithdrawHeader::Form_Unload()
{
    // Stopped so that no further tick queries the database or colours a button once the window is
    // closed.
    for (QTimer* t : {tmrInventoryRequest, tmrInventoryRequestCheck, tmrInventoryReturn, tmrInventoryReturnCheck}) t->stop();
    SaveUserLog(QStringLiteral("Close Withdrawal Posting"));
}

void frmWithdrawHeader::LoadHeader()
{
    ui::WaitCursor busy;
    WithdrawListRequest r;
    r.userId = gstrUserID;
    r.inventoryTypes = gstrInventoryTypes;
    r.search = txtWDSearch->text();
    // Stays -1 when no sorting option is checked; otherwise it becomes the index, 0 to 3, of the
    // checked one.
    r.sort = -1;
    for (int i = 0; i < 4; ++i)
        if (optSorting[i]->isChecked()) {
            r.sort = i;
            break;
        }
    r.irColumn = m_irColumn;
    // For other clients the field keeps its default, and m_posting has no influence on what is
    // listed.
    if (gstrClientName == QLatin1String("KELVRA")) r.verified = m_posting;
    db::Rows rows = sp_Inv_ListWithdrawHeader(Connection(), r);
    const bool any = !rows.isEmpty();
    // Edit, print, post and delete need a row. New, refresh and close stay usable on an empty
    // list.
    for (int i = 1; i <= 4; ++i) cmdOptions[i]->setEnabled(any);
    // Drawing is off while rows, formats and widths are changed, and must be switched on again
    // below or the grid would stay unpainted.
    grdHeader->setRedraw(false);
    ui::GridModel* model = grdHeader->gridModel();
    if (any) {
        grdHeader->bind(rows);
        // Dates as the users write them, totals as the lists show money: the cells keep the values
        // read, and only the cells looked at are made into text.
        model->setFormatter(kDateColumn, [](const QVariant& v) { return listDate(db::toDateTime(v)); });
        model->setFormatter(kTotalCol, [](const QVariant& v) { return Currency::fromVariant(v).toLocaleString(); });
        model->setAlignment(kTotalCol, Qt::AlignRight | Qt::AlignVCenter);
        model->setHeaderAlignment(kTotalCol, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        // One row is left for the header. The formatters are taken off where those columns exist,
        // as there are no more values for them to turn into text.
        grdHeader->Clear();
        grdHeader->setRows(1);
        for (int c : {kDateColumn, kTotalCol})
            if (c < grdHeader->Cols()) model->setFormatter(c, {});
    }
    // A width of 0 hides a column without losing its values: current() still reads the record from
    // column 0 and the target from column 6. The loop stops at the shorter of the grid and this
    // table.
    const QList<int> widths{0, 2500, 2500, 1500, 2700, 0, 0, 0, 1800, 1500, 0};
    for (int c = 0; c < grdHeader->Cols() && c < widths.size(); ++c) grdHeader->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    if (m_irColumn && grdHeader->Cols() > kRequestCol + 1) grdHeader->setColWidth(kRequestCol, ui::FlexGrid::twips(1500));
    // Found by counting from the end, because the position shifts: in a grid of 10 columns it is
    // column 9, which the table above made 1500 wide, and with one column more it is column 10.
    grdHeader->setColWidth(grdHeader->Cols() - 1, 0);   // EditCount
    grdHeader->setEnabled(any);
    if (any) {
        // The selection goes to the first transfer after each load; the row chosen before is not
        // looked up again.
        grdHeader->setRow(1);
        // The first load runs from Form_Load, when the grid may not be on screen yet, so the focus
        // is left alone then.
        if (grdHeader->isVisible()) grdHeader->setFocus();
    }
    grdHeader->setRedraw(true);
    lblLastCreated->setText(sp_Inv_LastWithdrawNumber(Connection()));
}

frmWithdrawHeader::Current frmWithdrawHeader::current() const
{
    Current c;
    const int r = grdHeader->Row();
    // LoadHeader() disables the grid for an empty list, and row 0 is the header. Both give back an
    // unfilled Current, which is why the callers test the record before they act.
    if (!grdHeader->isEnabled() || r < 1 || r >= grdHeader->Rows()) return c;
    c.record = grdHeader->TextMatrix(r, kRecordColumn).trimmed().toLongLong();
    c.number = grdHeader->TextMatrix(r, kNumberColumn).trimmed();
    c.target = grdHeader->TextMatrix(r, kTargetColumn).trimmed();
    // The column holds the request's number just under switch 68; otherwise the field stays empty
    // and printMRIS() uses the transfer's own number.
    if (m_irColumn) c.request = grdHeader->TextMatrix(r, kRequestCol).trimmed();
    return c;
}

void frmWithdrawHeader::cmdOptions_Click(int Index)
{
    line(100);
    m_refresh = false;
    // Copied before anything else happens, since reloading binds new rows to the grid. The actions
    // work from this copy, not from the selection.
    const Current row = current();
    switch (Index) {
    case 0:
        SaveUserLog(QStringLiteral("Click New Withdrawal Posting"));
        openEntry(0);
        m_refresh = true;
        break;
    case 1:
        SaveUserLog(QStringLiteral("Click Edit Withdrawal Posting. Doc # : ") + row.number);
        if (row.record > 0) openEntry(row.record);
        m_refresh = true;
        break;
    case 2:
        // Without a selected transfer the case ends with m_refresh still false, so nothing is read
        // again. Posting and deleting start with the same test.
        if (row.record <= 0) break;
        SaveUserLog(QStringLiteral("Click Print Withdrawal Posting. Doc # : ") + row.number);
        line(110);
        printMRIS(row);
        break;
    case 3:
        if (row.record <= 0) break;
        line(120);
        m_refresh = m_posting ? postCurrent(row) : verifyCurrent(row);
        break;
    case 4:
        if (row.record <= 0) break;
        line(130);
        m_refresh = deleteCurrent(row);
        break;
    case 5:
        m_refresh = true;
        break;
    default:
        unload();
        // Leaves at once, so that no list is read for a window that is closing.
        return;
    }
    if (m_refresh) LoadHeader();
}

void frmWithdrawHeader::openEntry(qint64 record)
{
    line(200);
    // Record 0 stands for a new document and passes the caption of button 0; a stored record, such
    // as 57, passes that of button 1.
    transfers::openEntryWindow(QString(), record, cmdOptions[record > 0 ? 1 : 0]->text());
}

void frmWithdrawHeader::printMRIS(const Current& row)
{
    // A transfer taken over from a request hands the printout the request's number (the
    // printout itself shows the transfer's own number, read by its record).
    const bool byRequest = !row.request.isEmpty() && gstrClientName != QLatin1String("ZOBAN");
    transfers::printMRIS(row.record, row.target, byRequest ? row.request : row.number);
}

// Returns true where the list may be out of date, which includes a transfer found to be posted
// already, and false after a refusal in the checks or an answer other than Yes. What is read
// before the transaction is a preview: the transfer can change while the questions stand open, so
// the outcome is tested again after the commit.
bool frmWithdrawHeader::postCurrent(const Current& row)
{
    line(300);
    const PostPreview preview = sp_Inv_PreviewPosting(Connection(), row.record);
    // A transfer is open for posting when its Status is there and empty. A missing Status and one
    // with text in it are both answered as already posted.
    if (!preview.Status || !preview.Status->isEmpty()) {
        ui::MsgBox(kAlreadyPosted, ui::Buttons::OK, ui::Icon::Information);
        return true;
    }
    // Switch 110: every line covered by the source's stock before anything is asked.
    if (GetSwitch(QStringLiteral("110"))) {
        // An empty result means no line falls short. Otherwise it names the item to show, and
        // posting ends before the clerk is asked anything.
        const QString shortItem = sp_Inv_PostingShortfall(Connection(), row.record);
        if (!shortItem.isEmpty()) {
            modErrorHandling::ShowInfo(shortItem + QStringLiteral(" quantity requested is greater than the location current on hand."));
            return false;
        }
    }
    if (preview.lines == 0) {
        modErrorHandling::ShowInfo(kNoItemsToPost);
        return false;
    }
    if (ui::MsgBox(QStringLiteral("Please make sure that all information in this transaction are correct before posting. You can no longer "
                                  "edit this transaction after it has been posted. Proceed ?"),
                   ui::Buttons::YesNo, ui::Icon::Exclamation) != ui::Answer::Yes)
        return false;
    PostRequest request;
    request.UserID = gstrUserID;
    request.serverPosting = GetSwitch(QStringLiteral("93"));
    request.programServerDate = gdteServerDate;
    // Negative stock is allowed only under switch 83 without the on-hand check of switch 110.
    request.allowNegative = GetSwitch(QStringLiteral("83")) && !GetSwitch(QStringLiteral("110"));
    // Under switch 93 neither question is asked, and the two conversion choices go to the
    // procedure with their defaults.
    if (!request.serverPosting) {
        if (preview.hasItemConversions)
            request.convertItems = ui::MsgBox(QStringLiteral("Do you want to directly transfer the tagged item into pieces?"), ui::Buttons::YesNo,
                                              ui::Icon::Exclamation) == ui::Answer::Yes;
        if (preview.hasKitConversions)
            request.convertKits = ui::MsgBox(QStringLiteral("Do you want to directly transfer the tagged kit into pieces?"), ui::Buttons::YesNo,
                                             ui::Icon::Exclamation) == ui::Answer::Yes;
    }
    line(302);
    // Declared outside the try block because its result, counts and number are needed after the
    // commit.
    PostOutcome outcome;
    try {
        // Lives inside the try block, so the waiting cursor is gone before a message is shown,
        // after a refusal as well as after success.
        ui::WaitCursor busy;
        db::Transaction t(Connection());
        outcome = sp_Inv_PostTransfer(Connection(), row.record, request);
        t.commit();
    } catch (const AppError& e) {
        // A refusal (the on-hand rule, an item or location no longer active) wrote nothing.
        if (dynamic_cast<const DbError*>(&e)) throw;
        modErrorHandling::ShowInfo(e.description());
        return false;
    }
    line(304);
    // Somebody else may have posted or emptied the transfer since the preview. Both cases return
    // true, so the list is brought up to date.
    if (outcome.result == PostResult::AlreadyPosted) {
        ui::MsgBox(kAlreadyPosted, ui::Buttons::OK, ui::Icon::Information);
        return true;
    }
    if (outcome.result == PostResult::NoLines) {
        modErrorHandling::ShowInfo(kNoItemsToPost);
        return true;
    }
    if (outcome.itemConversions > 0) modErrorHandling::ShowInfo(QStringLiteral("Items transferred successfully."));
    if (outcome.kitConversions > 0) modErrorHandling::ShowInfo(QStringLiteral("tems transferred successfully."));
    // The number comes from the posting's outcome and not from the list row, which was read
    // earlier.
    SaveUserLog(QStringLiteral("Posted Withdrawal Posting. Doc# : ") + outcome.TransNum);
    if (ui::MsgBox(QStringLiteral("Do you want to print MRIS?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
        // The copy takes the number the posting gave back and keeps the record, the target and the
        // request, so printMRIS() makes its usual choice between the two numbers.
        Current printed = row;
        printed.number = outcome.TransNum;
        printMRIS(printed);
    }
    return true;
}

bool frmWithdrawHeader::verifyCurrent(const Current& row)
{
    line(400);
    // Without validation the button does nothing: no message, no question and no reload.
    if (!IsHasValidation) return false;
    // Asked before the transaction is opened, so that none stays open while the window waits for a
    // supervisor.
    const std::optional<QString> verifier = transfers::askSupervisor();
    if (!verifier) {
        modErrorHandling::ShowInfo(QStringLiteral("Issuance request not successfully Verified. Please enter correct ID and Password to validate request."));
        return false;
    }
    bool verified = false;
    {
        // The inner block ends the transaction before a message box appears, so the database does
        // not wait for the clerk to answer.
        db::Transaction t(Connection());
        verified = sp_Inv_VerifyTransfer(Connection(), row.record, *verifier);
        t.commit();
    }
    // A refusal by the procedure is reported as already posted, and the list is read again to show
    // how things stand.
    if (!verified) {
        ui::MsgBox(kAlreadyPosted, ui::Buttons::OK, ui::Icon::Information);
        return true;
    }
    modErrorHandling::ShowInfo(QStringLiteral("Issuance request successfuly verified."));
    return true;
}

bool frmWithdrawHeader::deleteCurrent(const Current& row)
{
    line(500);
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return false;
    bool deleted = false;
    {
        // Opened after the confirmation and closed before the messages, so no locks are held while
        // the clerk reads.
        db::Transaction t(Connection());
        deleted = sp_Inv_DeleteTransfer(Connection(), row.record);
        t.commit();
    }
    if (!deleted) {
        ui::MsgBox(kAlreadyPosted, ui::Buttons::OK, ui::Icon::Information);
        return true;
    }
    // Written after the commit, so the log names deletions that took place. The number comes from
    // the copied row, as the record can no longer be asked for it.
    SaveUserLog(QStringLiteral("Deleted Withdrawal Posting. Doc # : ") + row.number);
    return true;
}

void frmWithdrawHeader::optSorting_Click(int Index)
{
    (void)Index;
    // The index is not needed, because LoadHeader() looks up the checked option itself.
    LoadHeader();
}

void frmWithdrawHeader::chkItemPost_Click()
{
    // Set before the caption and the reload: the button's action, its text and this client's list
    // must agree on the mode.
    m_posting = chkItemPost->isChecked();
    cmdOptions[3]->setText(m_posting ? QStringLiteral("&Post") : QStringLiteral("&Verify"));
    cmdOptions[3]->setVisible(true);
    cmdOptions[2]->setVisible(false);
    LoadHeader();
}

void frmWithdrawHeader::txtWDSearch_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // The search runs on Enter and not with each letter, since every load queries the database.
    if (KeyCode == 13) LoadHeader();
}

void frmWithdrawHeader::grdHeader_DblClick()
{
    // Takes the same way as the edit button, with its log entry and the reload afterwards.
    cmdOptions_Click(1);
}

void frmWithdrawHeader::grdHeader_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdOptions_Click(1);
}

void frmWithdrawHeader::setBackColor(QPushButton* button, const QColor& color)
{
    // The colour is also kept as a property, because the blinking has to compare it and a style
    // sheet's text is awkward to read back.
    button->setProperty("BackColor", color);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid gray; padding: 4px 10px; }")
                              .arg(color.name()));
}

static QColor backColor(const QPushButton* button)
{
    return button->property("BackColor").value<QColor>();
}

void frmWithdrawHeader::tmrInventoryRequestCheck_Timer()
{
    // A tick during a long read on the connection waits for the next (a statement would cut the read).
    if (Connection().reading()) return;
    // A failing check has said so itself and counts as no hit.
    if (HasPendingWithdrawalRequests()) {
        cmdInventoryRequest->setVisible(true);
        // Starting a running timer again would begin its interval anew, so it is left alone while
        // the button is already blinking.
        if (!tmrInventoryRequest->isActive()) tmrInventoryRequest->start();
    } else {
        tmrInventoryRequest->stop();
    }
}

void frmWithdrawHeader::tmrInventoryRequest_Timer()
{
    // Goes by the colour stored on the button, so no separate blink flag is needed: light turns to
    // strong, and anything else turns to light.
    setBackColor(cmdInventoryRequest, backColor(cmdInventoryRequest) == kRequestColor ? kRequestBlink : kRequestColor);
}

void frmWithdrawHeader::tmrInventoryReturnCheck_Timer()
{
    if (Connection().reading()) return;
    if (HasPendingWithdrawalReturns()) {
        if (!tmrInventoryReturn->isActive()) tmrInventoryReturn->start();
    } else {
        tmrInventoryReturn->stop();
        setBackColor(cmdInventoryReturn, kRequestColor);
    }
}

void frmWithdrawHeader::tmrInventoryReturn_Timer()
{
    // Whatever colour the button has, a tick turns it to the stronger blue unless it is that
    // already. The opening pink therefore gives way at the first tick, and later ones alternate
    // between the two blues.
    setBackColor(cmdInventoryReturn, backColor(cmdInventoryReturn) == kRequestBlink ? kRequestColor : kRequestBlink);
}

void frmWithdrawHeader::cmdInventoryRequest_Click()
{
    processRequest(true);
}

void frmWithdrawHeader::cmdInventoryReturn_Click()
{
    processRequest(false);
}

void frmWithdrawHeader::processRequest(bool isRequest)
{
    line(600);
    const QString caption = isRequest ? QStringLiteral("Inventory Request") : QStringLiteral("Inventory Return");
    // Declared outside the block so that the number outlives the picker, which is destroyed before
    // the entry window opens.
    QString chosen;
    {
        std::unique_ptr<QWidget> picker = transfers::openByName(QStringLiteral("frmProcessRequest"), caption, {{"isRequest", isRequest}});
        if (!picker) return;
        picker->setWindowTitle(caption);
        transfers::showModal(picker.get());
        chosen = transfers::valueOf(picker.get(), "DocumentNumber").toString().trimmed();
    }
    line(602);
    // When the picker is closed without a choice no entry opens and the list stays, but the check
    // at the end still runs.
    if (!chosen.isEmpty()) {
        SaveUserLog(QStringLiteral("Click New Withdrawal Posting"));
        // The entry window's save refreshes the list through fresh(5).
        if (transfers::openEntryWindow(chosen, 0, cmdOptions[0]->text())) LoadHeader();
    }
    line(604);
    // Checked at once, as the document just taken may have been the last one waiting; otherwise
    // the button could go on blinking until the next tick, up to 10 seconds later.
    if (isRequest) tmrInventoryRequestCheck_Timer();
    else tmrInventoryReturnCheck_Timer();
}
