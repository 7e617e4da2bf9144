/*
 * Maintains business types on the shared window, with a write right of its own and the common
 * text-code methods to load and save the record.
 */
#include "masters/codetables/frmBuildBusinessType.h"

#include "records/CodeTables.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmBuildBusinessType)

frmBuildBusinessType::frmBuildBusinessType(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::BusinessType;
    s.reportTemplate = QStringLiteral("rptBusinessType.rpt");
    s.reportTitle = QStringLiteral("Business Type Table");
    s.statusParameter = true;
    // Must follow setupUi, which creates the controls that setup looks up by name.
    setup(s);
    wireHandlers();
}

bool frmBuildBusinessType::canWrite() const
{
    return modInventory::isLocationTable;
}

bool frmBuildBusinessType::loadRecord(const QString& code)
{
    clsBusinessType r;
    return loadText(r, code);
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildBusinessType::save(db::Connection& c)
{
    clsBusinessType r;
    saveText(r, c);
    // This table has no checks of its own, so it never refuses.
    return std::nullopt;
}
