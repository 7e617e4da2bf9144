/*
 * Looks up users, lists the log lines of the chosen one over a period and prints them. Enter in
 * the search box fills the user grid. A click on a user or a change of either date then runs
 * getUserLogs, which fills or clears the log grid and sets Print to match. The window keeps no
 * copy of the user or the period: the query and the report both read them from the controls when
 * they run.
 */
#include "admin/frmAuditTrail.h"

#include "reporting/ReportServices.h"
#include "server/procs/admin/UserLog.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/WaitCursor.h"

#include <QDateTime>
#include <utility>

INV_REGISTER_WINDOW(frmAuditTrail)

using namespace modInventory;

frmAuditTrail::frmAuditTrail(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* grid : {grdUsers, grdLogs}) {
        grid->setSelectionByRow(true);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    cmdExit->setProperty("CausesValidation", false);
    wireHandlers();
}

void frmAuditTrail::Form_Load()
{
    line(100);
    const QDate today = QDate::currentDate();
    {
        // Setting the period is no change of it: nothing is queried before a user is chosen.
        const QSignalBlocker quietStart(dpStartDate);
        const QSignalBlocker quietEnd(dpEndDate);
        dpStartDate->setMaximumDate(today);
        dpEndDate->setMaximumDate(today);
        dpStartDate->setDate(today.addMonths(-3));
        dpEndDate->setDate(today);
    }
    line(102);
    initializeGrid(*grdUsers, QStringLiteral("<Employee # |<Name"), 3.5);
    // Print is enabled until a query finds no lines.
    initializeGrid(*grdLogs, QStringLiteral("<Transaction Date|<Remarks"), 3.5);
}

void frmAuditTrail::initializeGrid(ui::FlexGrid& grid, const QString& format, double secondWidth)
{
    grid.Clear();
    grid.setCols(1);
    grid.setRows(2);
    // The format string brings the second column, so it is set before column 1 gets its width
    // below.
    grid.setFormatString(format);
    const int width = std::max(200, grid.width());
    // The employee number's heading needs its room on a narrow list.
    grid.setColWidth(0, std::max(100, width / 5));
    // The integer division comes first: a grid 504 wide gives 504 / 5 = 100, so the columns become
    // 100 and 350.
    grid.setColWidth(1, int(std::lround(width / 5 * secondWidth)));
}

void frmAuditTrail::clearLogs()
{
    initializeGrid(*grdLogs, QStringLiteral("<Transaction Date|<Remarks"), 3.5);
    cmdPrint->setEnabled(false);
}

QString frmAuditTrail::selectedUser() const
{
    // Row 0 holds the headings, so a user starts at row 1; a row outside the grid gives an empty
    // text, which getUserLogs turns into its own key.
    const int row = grdUsers->Row();
    return row >= 1 && row < grdUsers->Rows() ? grdUsers->TextMatrix(row, 0) : QString();
}

void frmAuditTrail::txtSearch_KeyPress(int& KeyAscii)
{
    const QChar c{char16_t(KeyAscii)};
    // KeyAscii is a reference, so a typed "a" (97) goes on as "A" (65). Enter (13) is set to 0
    // below, which uses it up.
    if (c.isLower()) KeyAscii = c.toUpper().unicode();
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    line(100);
    const auto users = GetUserInfo(txtSearch->text().trimmed());
    line(102);
    {
        // Refilling the grid and moving to row 1 would otherwise raise its signals while the list
        // is half built.
        const QSignalBlocker quiet(grdUsers);
        initializeGrid(*grdUsers, QStringLiteral("<Employee # |<Name"), 3.5);
        if (users) {
            grdUsers->bind(*users, {QStringLiteral("Employee #"), QStringLiteral("Name")});
            grdUsers->setColWidth(0, std::max(100, grdUsers->width() / 5));
            grdUsers->setRow(1);
        }
    }
    // The logs stay those of the last query until a user is clicked or a date changes.
}

void frmAuditTrail::grdUsers_Click()
{
    line(100);
    ui::WaitCursor wait;
    getUserLogs();
}

void frmAuditTrail::dpStartDate_Change()
{
    line(100);
    getUserLogs();
}

void frmAuditTrail::dpEndDate_Change()
{
    line(100);
    getUserLogs();
}

void frmAuditTrail::getUserLogs()
{
    // No user listed: the key "0", which names nobody.
    QString user = selectedUser();
    if (user.trimmed().isEmpty()) user = QStringLiteral("0");
    db::Table rows = sp_Inv_AuditTrailLogs(Connection(), user, dpStartDate->date(), dpEndDate->date(), QStringLiteral("INVENTORY"));
    if (rows.isEmpty()) {
        clearLogs();
        return;
    }
    grdLogs->bind(std::move(rows), {QStringLiteral("Transaction Date"), QStringLiteral("Remarks"), QStringLiteral("Module")});
    grdLogs->setColWidth(0, 150);
    // The remarks get what the date (150) and the module (110) leave: a view 800 wide gives 540,
    // and a narrow one no less than 200.
    grdLogs->setColWidth(1, std::max(200, grdLogs->viewport()->width() - 150 - 110));
    cmdPrint->setEnabled(true);
}

void frmAuditTrail::cmdPrint_Click()
{
    line(100);
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptAuditTrail.rpt")),
                   QVariantList{Company, Address1, selectedUser(), dpStartDate->date(), dpEndDate->date(), QStringLiteral("Inventory")});
    line(102);
    ShowReportViewer(true, QStringLiteral("Audit Trail Logs"));
}

void frmAuditTrail::cmdExit_Click()
{
    unload();
}
