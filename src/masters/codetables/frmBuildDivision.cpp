/*
 * Maintains divisions through the shared maintenance window, filling and reading the record by
 * hand instead of using the base class's text helpers. The edit count noted on loading goes back
 * with the save, and writing is allowed by the same flag as for location types.
 */
#include "masters/codetables/frmBuildDivision.h"

#include "records/CodeTables.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmBuildDivision)

frmBuildDivision::frmBuildDivision(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::Division;
    s.reportTemplate = QStringLiteral("rptDivisionTable.rpt");
    s.reportTitle = QStringLiteral("Division Table");
    setup(s);
    wireHandlers();
}

bool frmBuildDivision::canWrite() const
{
    return modInventory::isLocationTable;
}

bool frmBuildDivision::loadRecord(const QString& code)
{
    clsDivision r;
    r.setActiveConnection(ActiveConnection());
    if (!r.LoadDivision(code)) return false;
    txtCode->setText(r.Code);
    txtDescription->setText(r.Description);
    setStatus(r.Status);
    setLoadedVersion(r.EditCount);
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildDivision::save(db::Connection& c)
{
    clsDivision r;
    r.setActiveConnection(c);
    // A new entry sends the word "New" in place of a code, whatever the code box shows.
    r.Code = isNewEntry() ? QStringLiteral("New") : txtCode->text();
    r.Description = txtDescription->text().trimmed();
    r.Status = statusChosen();
    r.EditCount = loadedVersion();
    r.Update();
    return std::nullopt;
}
