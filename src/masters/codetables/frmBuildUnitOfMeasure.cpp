/*
 * Maintains units of measure with the base class's helpers for integer codes. Loading shows a
 * record through showInteger; saving fills a new one through fillInteger and then updates it.
 */
#include "masters/codetables/frmBuildUnitOfMeasure.h"

#include "records/CodeTables.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmBuildUnitOfMeasure)

frmBuildUnitOfMeasure::frmBuildUnitOfMeasure(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::UnitOfMeasure;
    s.reportTemplate = QStringLiteral("rptUnitOfMeasure.rpt");
    s.reportTitle = QStringLiteral("Unit of Measure Table");
    s.statusParameter = true;
    setup(s);
    wireHandlers();
}

bool frmBuildUnitOfMeasure::canWrite() const
{
    return modInventory::isUOMTable;
}

bool frmBuildUnitOfMeasure::loadRecord(const QString& code)
{
    clsUnitOfMeasure r;
    r.setActiveConnection(ActiveConnection());
    // The code arrives as text: " 7 " becomes 7, and text that is no number becomes 0.
    if (!r.LoadUOM(code.trimmed().toInt())) return false;
    showInteger(r);
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildUnitOfMeasure::save(db::Connection& c)
{
    clsUnitOfMeasure r;
    fillInteger(r, c);
    r.Update();
    return std::nullopt;
}
