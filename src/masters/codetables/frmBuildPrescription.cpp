/*
 * Sets up the window for prescription types: the constructor names the list and the report, while
 * loading and saving hand a fresh record object to the base class's helpers for text codes.
 */
#include "masters/codetables/frmBuildPrescription.h"

#include "records/CodeTables.h"

INV_REGISTER_WINDOW(frmBuildPrescription)

frmBuildPrescription::frmBuildPrescription(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::Prescription;
    s.reportTemplate = QStringLiteral("rptPrescription.rpt");
    s.reportTitle = QStringLiteral("Prescription");
    setup(s);
    wireHandlers();
}

bool frmBuildPrescription::loadRecord(const QString& code)
{
    clsPrescription r;
    return loadText(r, code);
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildPrescription::save(db::Connection& c)
{
    clsPrescription r;
    saveText(r, c);
    return std::nullopt;
}
