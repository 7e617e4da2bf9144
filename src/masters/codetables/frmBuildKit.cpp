/*
 * Sets up the window for kit types and their report, and leaves reading and writing to the base
 * class's helpers for text codes, each call working on a record object of its own.
 */
#include "masters/codetables/frmBuildKit.h"

#include "records/CodeTables.h"

INV_REGISTER_WINDOW(frmBuildKit)

frmBuildKit::frmBuildKit(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::Kit;
    s.reportTemplate = QStringLiteral("rptKits.rpt");
    s.reportTitle = QStringLiteral("Pharmacy Kits");
    s.modalReport = true;
    setup(s);
    wireHandlers();
}

bool frmBuildKit::loadRecord(const QString& code)
{
    clsKit r;
    return loadText(r, code);
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildKit::save(db::Connection& c)
{
    clsKit r;
    saveText(r, c);
    return std::nullopt;
}
