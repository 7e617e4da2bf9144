/*
 * Shows the plans of one year in a grid and runs the action of the pressed button on the plan in
 * the current row. LoadList rebuilds the grid from the server by year, posted filter and sort
 * order; the actions read the record number back from the grid's cells, as no field keeps it. The
 * global gblnRefreshList joins the two: cmdOptions_Click clears it, an action may set it, and the
 * list is then loaded again only if it is set. Posting, unposting and deleting each open their own
 * transaction, after the user has agreed.
 */
#include "purchasing/procurementplans/frmAPPHeader.h"

#include "purchasing/PurchasingShared.h"
#include "purchasing/procurementplans/PlanPrinting.h"
#include "server/procs/purchasing/ProcurementPlanProcs.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/RefreshFlag.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmAPPHeader)

using namespace modInventory;

const QColor frmAPPHeader::kSupplemental(255, 128, 0);
const QColor frmAPPHeader::kPosted(0, 255, 0);

namespace {
const QString kAlreadyPosted = QStringLiteral("PPMP already posted. Refreshing list...");
}

frmAPPHeader::frmAPPHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The position in this array is the number cmdOptions_Click switches on, and LoadList enables
    // buttons 3 (post) and 4 (delete) by it, so the order must stay in step with both.
    QPushButton* const buttons[7] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6};
    for (int i = 0; i < 7; ++i) cmdOptions[i] = buttons[i];
    const QPair<QLabel*, QColor> legend[] = {{Shape_0, QColor(255, 255, 255)}, {Shape_1, kSupplemental}, {Shape_2, kPosted}};
    for (const auto& [square, color] : legend)
        square->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(color.name()));
    grdHeader->setSelectionByRow(true);
    grdHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own minimum section width depends on the style and could widen the narrow swatch
    // column.
    grdHeader->horizontalHeader()->setMinimumSectionSize(1);
    grdHeader->horizontalHeader()->setStretchLastSection(false);
    wireHandlers();
}

void frmAPPHeader::Form_Load()
{
    line(100);
    GetServerDate();
    {
        // Without the blocker, setting the date could fire the year's change handler and load the
        // list a second time before the call below.
        const QSignalBlocker quiet(dtYear);
        dtYear->setDate(gdteServerDate.date());
    }
    line(102);
    LoadList();
}

// Reads the filters from the controls at each call, so every handler that changes one only has to
// call this. The selection is not carried over: after a reload the first plan is current.
void frmAPPHeader::LoadList()
{
    ui::WaitCursor busy;
    const APPSort sort = optSort_0->isChecked() ? APPSort::RecordNumber : optSort_1->isChecked() ? APPSort::Date : APPSort::Location;
    const db::Rows rows = sp_Inv_ListAPPHeader(Connection(), gstrUserID, dtYear->date().year(), chkClearPosted->isChecked(), sort);
    std::vector<QVariantList> lines;
    lines.reserve(rows.size());
    for (const db::Row& r : rows) {
        const QDateTime when = r.dateTime(QStringLiteral("Transdate"));
        // The cells follow the Column enum, with a blank swatch cell first. The captions and the
        // widths below use the same order, so a new column has to be added in all of them.
        lines.push_back({QString(), QString::number(r.int64(QStringLiteral("Record#"))), r.text(QStringLiteral("Location")),
                         purchasing::formatNumber(r.money(QStringLiteral("GrandTotal")).toDouble(), QStringLiteral("#,##0.00")),
                         when.isValid() ? when.toString(QStringLiteral("MM/dd/yyyy")) : QString(),
                         // The plan's own flag, read with the list (what IsSupplementaryPlan asks one plan at a time).
                         r.integer(QStringLiteral("isSupplementary")) == 1 ? QStringLiteral("True") : QStringLiteral("False"),
                         r.text(QStringLiteral("status"))});
    }
    grdHeader->gridModel()->reset({QString(), QStringLiteral("Record#"), QStringLiteral("Location"), QStringLiteral("GrandTotal"),
                                   QStringLiteral("Transdate"), QStringLiteral("isSupplementary"), QStringLiteral("status")},
                                  std::move(lines));
    // The last two columns get width 0: they carry the flags that the painting loop below reads
    // back, not text for the user.
    const int widths[colCount] = {250, 1000, 3000, 1400, 1200, 0, 0};
    grdHeader->setColAlignment(colGrandTotal, Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < colCount; ++c) grdHeader->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    // Row 0 holds the captions, so plans start at row 1. The posted colour is set second and wins:
    // a supplementary plan with status P is first painted orange, then green.
    for (int r = 1; r < grdHeader->Rows(); ++r) {
        if (grdHeader->TextMatrix(r, colSupplementary) == QLatin1String("True")) grdHeader->setCellBackColor(r, colSwatch, kSupplemental);
        if (grdHeader->TextMatrix(r, colStatus) == QLatin1String("P")) grdHeader->setCellBackColor(r, colSwatch, kPosted);
    }
    const bool any = !rows.isEmpty();
    if (any) grdHeader->setRow(1);
    // Edit and Print of an empty list take record 0 (an empty plan); Post and Delete need a plan.
    cmdOptions[3]->setEnabled(any && PPMPPosting);
    cmdOptions[4]->setEnabled(any);
}

// Gives 0 when no plan row is current, which openDetails takes as a new plan and which the post
// and delete cases refuse.
qint64 frmAPPHeader::currentRecord() const
{
    const int r = grdHeader->Row();
    return r >= 1 && r < grdHeader->Rows() ? grdHeader->TextMatrix(r, colRecord).toLongLong() : 0;
}

void frmAPPHeader::cmdOptions_Click(int Index)
{
    line(100);
    // Cleared first, so that a value left over from earlier work cannot cause a reload; only what
    // happens during this action counts.
    gblnRefreshList = false;
    const qint64 record = currentRecord();
    switch (Index) {
    case 0: openDetails(0); break;
    case 1: openDetails(record); break;
    case 2: plans::PrintPPMP(record, false); break;
    case 3:
        if (record > 0 && PPMPPosting) PostPPMP(record);
        break;
    case 4:
        if (record > 0) deletePlan(record);
        break;
    case 5: gblnRefreshList = true; break;
    // Returns at once, so the list is not loaded again for a window that is being unloaded.
    default: unload(); return;
    }
    line(110);
    if (gblnRefreshList) LoadList();
}

// Options is 1 for a stored plan and 0 for a new one. Edit on an empty list passes record 0 and so
// opens the same way as New. The window is owned here and destroyed when this method returns.
void frmAPPHeader::openDetails(qint64 record)
{
    line(200);
    std::unique_ptr<QWidget> details = purchasing::openByName(QStringLiteral("frmAPPDetails"), QStringLiteral("Project Procurement Plan"),
                                                              {{"Recordnumber", record}, {"Options", record > 0 ? 1 : 0}}, this);
    if (!details) return;
    line(202);
    purchasing::showModal(details.get());
}

// Toggles the plan by its state on the server, not by the status shown in the grid, which may be
// out of date. A plan already posted can be unposted only when PPMPUnpost is set.
void frmAPPHeader::PostPPMP(qint64 record)
{
    line(300);
    // Set before any question, so the list is refreshed even when the user answers No and shows
    // what others have changed meanwhile.
    gblnRefreshList = true;
    db::Connection& c = Connection();
    if (!sp_Inv_IsAPPPosted(c, record)) {
        if (ui::MsgBox(QStringLiteral("Are you sure you want to post PPMP?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return;
        line(302);
        // Opened after the answer, so no transaction stays open while the message box waits. If
        // another user posted the plan in that time, sp_Inv_PostAPP returns false and the message
        // says so.
        db::Transaction t(c);
        const bool posted = sp_Inv_PostAPP(c, record);
        t.commit();
        ui::MsgBox(posted ? QStringLiteral("Posted.") : kAlreadyPosted, ui::Buttons::OK, ui::Icon::None);
        return;
    }
    if (!PPMPUnpost) {
        ui::MsgBox(kAlreadyPosted, ui::Buttons::OK, ui::Icon::None);
        return;
    }
    if (ui::MsgBox(QStringLiteral("PPMP already posted. Do you want to unpost?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    line(304);
    db::Transaction t(c);
    sp_Inv_UnpostAPP(c, record);   // unposted meanwhile: the same end
    t.commit();
}

void frmAPPHeader::deletePlan(qint64 record)
{
    line(400);
    const QString refused = QStringLiteral("Deleting is not allowed becase PPMP is already posted.");
    db::Connection& c = Connection();
    if (sp_Inv_IsAPPPosted(c, record)) {
        modErrorHandling::ShowInfo(refused);
        return;
    }
    // Set only after the posted check, so a plan refused there leaves the list and its selection
    // as they were.
    gblnRefreshList = true;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    line(402);
    db::Transaction t(c);
    const bool deleted = sp_Inv_DeleteAPP(c, record);
    t.commit();
    // A false result alone does not tell why nothing was deleted, so the posted state is asked
    // again and the refusal is shown only if that is the reason.
    if (!deleted && sp_Inv_IsAPPPosted(c, record)) modErrorHandling::ShowInfo(refused);
}

void frmAPPHeader::cmdConsolidate_Click()
{
    line(100);
    plans::PrintAPPConsolidated(dtYear->date().year());
}

void frmAPPHeader::dtYear_Change()
{
    line(100);
    LoadList();
}

void frmAPPHeader::chkClearPosted_Click()
{
    line(100);
    LoadList();
}

void frmAPPHeader::optSort_Click(int Index)
{
    (void)Index;
    line(100);
    LoadList();
}

// Scrolls to the first plan whose location contains the text, ignoring case. It does not set the
// current row, so the buttons keep their plan. An empty text matches row 1 and scrolls back to the
// top.
void frmAPPHeader::txtSearch_Change()
{
    line(100);
    const QString wanted = txtSearch->text().toUpper();
    for (int r = 1; r < grdHeader->Rows(); ++r) {
        if (grdHeader->TextMatrix(r, colLocation).toUpper().contains(wanted)) {
            grdHeader->setTopRow(r);
            return;
        }
    }
}

void frmAPPHeader::grdHeader_DblClick()
{
    if (cmdOptions[1]->isEnabled()) cmdOptions_Click(1);
}
