/*
 * Lists request orders by date and search text, and opens, prints, posts, unposts or deletes the
 * one on the current row. The buttons, a double-click and Enter in the list all go through
 * cmdOptions_Click, which takes the order number from the grid and passes it on. The grid is a
 * snapshot that other workstations can outdate, so opening, posting and deleting first ask the
 * database whether the order is posted. The result code of the procedure then decides which
 * message appears.
 */
#include "purchasing/procurementplans/frmRequestOrderHeader.h"

#include "login/clsCurrentUser.h"
#include "purchasing/PurchasingShared.h"
#include "purchasing/procurementplans/PlanPrinting.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmRequestOrderHeader)

using namespace modInventory;

namespace {
const QColor kPosted(0, 255, 0);
const QColor kNotPosted(255, 255, 255);
const QString kDeleted = QStringLiteral("This request order was deleted. Refreshing list.");
// A listed order deleted meanwhile; the empty number of an empty list names none.
bool gone(const QString& order, ROActionResult r)
{
    // Deleted and missing orders are treated alike, as the user can do nothing more with either.
    return !order.isEmpty() && (r == ROActionResult::Deleted || r == ROActionResult::Missing);
}
} // namespace

frmRequestOrderHeader::frmRequestOrderHeader(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The empty first slot makes the array index equal the number in the button's name, which is
    // also the Index that cmdOptions_Click switches on. Code that walks the array must skip the
    // null at 0.
    QPushButton* const buttons[7] = {nullptr, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6};
    for (int i = 0; i < 7; ++i) cmdOptions[i] = buttons[i];
    shpPosted->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(kPosted.name()));
    shpNotPosted->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(kNotPosted.name()));
    flexMSHHeader->setSelectionByRow(true);
    flexMSHHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSHHeader->horizontalHeader()->setMinimumSectionSize(1);
    flexMSHHeader->horizontalHeader()->setStretchLastSection(false);
    wireHandlers();
}

void frmRequestOrderHeader::Form_Load()
{
    line(100);
    {
        // Without the blocker, setting the date could run dpDate_Change and load the list an extra
        // time before the load below.
        const QSignalBlocker quiet(dpDate);
        dpDate->setDate(QDate::currentDate());
    }
    SaveUserLog(QStringLiteral("Open request order"));
    LoadList();
}

void frmRequestOrderHeader::Form_Activate()
{
    // The list reloads when the window first shows and when the details window or the report
    // viewer closes over it (both reload at their return); the window coming back from one of its
    // own message boxes reloads nothing, so a deleted order stays listed until the next reload.
    if (m_activated) return;
    // Set before the reload, so that another activation arriving while the list loads returns at
    // once.
    m_activated = true;
    line(100);
    RefreshList();
}

void frmRequestOrderHeader::Form_Resize()
{
    const bool wide = gstrClientName == QLatin1String("TOXY") || gstrClientName == QLatin1String("WOTRA");
    // A minimized or maximized window keeps the size its state gives it; forcing a width would
    // work against that state.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
    const int width = ui::FlexGrid::twips(wide ? 15700 : 11700);
    // Only the width is fixed; the height stays as the user set it. The comparison matters because
    // resize brings another resize event: once the width matches, the chain ends.
    if (this->width() != width) resize(width, height());
}

void frmRequestOrderHeader::Form_Unload()
{
    SaveUserLog(QStringLiteral("Close request order"));
}

void frmRequestOrderHeader::LoadList()
{
    // Lives until the method returns, so the wait cursor covers both the query and the filling of
    // the grid.
    ui::WaitCursor busy;
    // An apostrophe typed in the search is dropped, as the entry boxes drop it.
    const db::Rows rows = sp_Inv_ListRequestOrders(Connection(), dpDate->date(), QString(txtSearchRIV->text()).remove(QLatin1Char('\'')));
    std::vector<QVariantList> lines;
    lines.reserve(rows.size());
    for (const db::Row& r : rows)
        lines.push_back({QString(), r.text(QStringLiteral("DocumentNumber")), r.text(QStringLiteral("SourceLocation")),
                         r.text(QStringLiteral("TargetLocation")),
                         purchasing::formatNumber(r.money(QStringLiteral("TotalAmount")).toDouble(), QStringLiteral("#,##0.00")),
                         QString::number(r.integer(QStringLiteral("isPosted")))});
    flexMSHHeader->gridModel()->reset({QString(), QStringLiteral("RO #"), QStringLiteral("Source Location"), QStringLiteral("Requesting Location"),
                                       QStringLiteral("Total Amount"), QString()},
                                      std::move(lines));
    // The posted flag has width 0: it stays out of sight but remains readable as cell text for the
    // colouring below.
    const int widths[colCount] = {300, 1500, 2900, 2900, 1400, 0};
    for (int c = 0; c < colCount; ++c) flexMSHHeader->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    flexMSHHeader->setColAlignment(colTotal, Qt::AlignRight | Qt::AlignVCenter);
    // Row 0 is the header, so colouring starts at 1. The text "1" gives the posted colour and any
    // other value the not-posted one, the same two colours as the legend boxes.
    for (int r = 1; r < flexMSHHeader->Rows(); ++r)
        flexMSHHeader->setCellBackColor(r, colSwatch, flexMSHHeader->TextMatrix(r, colPosted) == QLatin1String("1") ? kPosted : kNotPosted);
    // The first row becomes current after every load, so a button has an order to act on. A reload
    // does not return to the order selected before.
    if (!rows.isEmpty()) flexMSHHeader->setRow(1);
}

QString frmRequestOrderHeader::currentOrder() const
{
    const int r = flexMSHHeader->Row();
    // Gives an empty string when no list row is current, for instance when the list is empty.
    return r >= 1 && r < flexMSHHeader->Rows() ? flexMSHHeader->TextMatrix(r, colNumber) : QString();
}

void frmRequestOrderHeader::dpDate_Change()
{
    line(100);
    LoadList();
}

void frmRequestOrderHeader::txtSearchRIV_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    // Zero swallows the Enter, so it does nothing beyond starting the search.
    KeyAscii = 0;
    line(100);
    LoadList();
}

void frmRequestOrderHeader::flexMSHHeader_DblClick()
{
    cmdOptions_Click(1);
}

void frmRequestOrderHeader::flexMSHHeader_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdOptions_Click(1);
}

void frmRequestOrderHeader::cmdOptions_Click(int Index)
{
    line(100);
    // With an empty list each action takes the empty number: an empty order is opened or
    // printed, and posting or deleting it changes nothing.
    const QString order = currentOrder();
    // The number was read once, before any action, because a reload moves the current row to the
    // top.
    switch (Index) {
    case 1: openDetails(order); break;
    case 2:
        PrintRequestOrder(order);
        // The list is read again after printing, as it is after the details window closes.
        RefreshList();
        break;
    case 3: postOrUnpost(order); break;
    case 4: deleteOrder(order); break;
    case 5: RefreshList(); break;
    // Button 6 arrives here and closes the window, as would any index not listed above.
    default: unload(); break;
    }
}

void frmRequestOrderHeader::openDetails(const QString& order)
{
    line(200);
    // Asked afresh instead of taken from the listed colour, so an order posted elsewhere since the
    // last load opens with its quantities locked.
    const bool posted = sp_Inv_IsRequestOrderPosted(Connection(), order);
    // The window is created by its registered name and receives its inputs by property name. The
    // two names must match the Q_PROPERTY entries of frmRequestOrderDetails, and both values are
    // needed before its Form_Load runs.
    std::unique_ptr<QWidget> details = purchasing::openByName(QStringLiteral("frmRequestOrderDetails"), QStringLiteral("Request Order Details"),
                                                              {{"DocumentNumber", order}, {"isPosted", posted}}, this);
    if (!details) return;
    purchasing::showModal(details.get());
    // The details window is destroyed before the list is read again.
    details.reset();
    RefreshList();
}

void frmRequestOrderHeader::postOrUnpost(const QString& order)
{
    line(300);
    db::Connection& c = Connection();
    // The state in the database, not the one listed, picks the branch. An order shown as not
    // posted but posted meanwhile leads to the unpost question, or to a notice for a user without
    // isROUnPost. A user without isROPost gets no message for an unposted order, only the reload.
    if (sp_Inv_IsRequestOrderPosted(c, order)) {
        if (!isROUnPost) {
            ui::MsgBox(QStringLiteral("Request order already posted. Refreshing list..."), ui::Buttons::OK, ui::Icon::None);
        } else if (ui::MsgBox(QStringLiteral("Do you want to Unpost Request Order?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
            line(302);
            db::Transaction t(c);
            const ROActionResult r = sp_Inv_UnpostRO(c, order);
            // Committed whatever the result, and before the message boxes, so the transaction is
            // not left open while the user reads them.
            t.commit();
            if (r == ROActionResult::Taken)
                ui::MsgBox(QStringLiteral("Request order is already taken. It cannot be unposted."), ui::Buttons::OK, ui::Icon::Information);
            else if (gone(order, r)) ui::MsgBox(kDeleted, ui::Buttons::OK, ui::Icon::Information);
        }
    } else if (isROPost &&
               ui::MsgBox(QStringLiteral("Are you sure you want to post this request order?"), ui::Buttons::YesNo, ui::Icon::Question) ==
                   ui::Answer::Yes) {
        line(304);
        db::Transaction t(c);
        const ROActionResult r = sp_Inv_PostRO(c, order);
        t.commit();
        // The order was not posted when checked above, so this result means it was posted while
        // the question was on screen.
        if (r == ROActionResult::AlreadyPosted)
            ui::MsgBox(QStringLiteral("Request order already posted. Refreshing list..."), ui::Buttons::OK, ui::Icon::None);
        else if (gone(order, r)) ui::MsgBox(kDeleted, ui::Buttons::OK, ui::Icon::Information);
    }
    // Reached on every path, including a refused right and an answer of No.
    RefreshList();
}

void frmRequestOrderHeader::deleteOrder(const QString& order)
{
    line(400);
    db::Connection& c = Connection();
    const QString refused = QStringLiteral("Deletion is not allowed because RO is already posted.");
    // This first check spares the user a pointless question. The order can still be posted while
    // the question waits, which is why the procedure's result is tested for the same refusal
    // further down.
    if (sp_Inv_IsRequestOrderPosted(c, order)) {
        modErrorHandling::ShowInfo(refused);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete request order?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    line(402);
    ROActionResult r;
    {
        db::Transaction t(c);
        // The deletion is passed the employee code of the current user, or gstrUserID when there
        // is no current user object.
        r = sp_Inv_DeleteRO(c, order, gobjCurrentUser ? gobjCurrentUser->EmployeeCode() : gstrUserID);
        // The block closes the transaction here, so the messages that follow appear after it has
        // ended.
        t.commit();
    }
    if (r == ROActionResult::AlreadyPosted) modErrorHandling::ShowInfo(refused);
    else if (gone(order, r)) {
        ui::MsgBox(kDeleted, ui::Buttons::OK, ui::Icon::Information);
        RefreshList();
    }
    // A deleted order stays listed until the next reload (Refresh, the month, a search, the
    // details window).
}
