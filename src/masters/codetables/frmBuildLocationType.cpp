/*
 * Maintains location types with the base class's helpers for text codes, adding its own settings
 * and its own rule for who may write.
 */
#include "masters/codetables/frmBuildLocationType.h"

#include "records/CodeTables.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmBuildLocationType)

frmBuildLocationType::frmBuildLocationType(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::LocationType;
    s.reportTemplate = QStringLiteral("rptLocationType.rpt");
    s.reportTitle = QStringLiteral("Location Type Table");
    s.statusParameter = true;
    setup(s);
    wireHandlers();
}

bool frmBuildLocationType::canWrite() const
{
    // Read from modInventory at each call and not kept here, so the answer follows the flag's
    // present value.
    return modInventory::isLocationTable;
}

bool frmBuildLocationType::loadRecord(const QString& code)
{
    clsLocationType r;
    return loadText(r, code);
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildLocationType::save(db::Connection& c)
{
    clsLocationType r;
    saveText(r, c);
    return std::nullopt;
}
