/*
 * Maintains sub-classifications with the base class's helpers for text codes and adds a check that
 * the name is free. That check runs in validate, where it gives an early message, and again in
 * save on the connection passed in.
 */
#include "masters/codetables/frmBuildSubClass.h"

#include "records/CodeTables.h"
#include "server/procs/masters/CodeTableProcs.h"
#include "startup/modErrorHandling.h"

INV_REGISTER_WINDOW(frmBuildSubClass)

frmBuildSubClass::frmBuildSubClass(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::SubClass;
    s.reportTemplate = QStringLiteral("rptSubClassification.rpt");
    s.reportTitle = QStringLiteral("Sub Classification");
    setup(s);
    wireHandlers();
}

bool frmBuildSubClass::loadRecord(const QString& code)
{
    clsSubClass r;
    return loadText(r, code);
}

bool frmBuildSubClass::validate()
{
    // The name first, then the description (the save checks the name again under the table's lock).
    if (sp_Inv_CodeNameTaken(ActiveConnection(), codetables::SubClass, txtDescription->text(), isNewEntry() ? QString() : txtCode->text())) {
        modErrorHandling::ShowInfo(QStringLiteral("Sub Classification name exists. Check if it is active or inactive."));
        return false;
    }
    // Reached only with a free name; the base class's own checks then decide.
    return MaintenanceWindow::validate();
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildSubClass::save(db::Connection& c)
{
    // A new entry passes an empty code and an existing one its own, so that a row can keep its
    // name when it is saved again.
    if (sp_Inv_CodeNameTaken(c, codetables::SubClass, txtDescription->text(), isNewEntry() ? QString() : txtCode->text()))
        return Refusal{QStringLiteral("Sub Classification name exists. Check if it is active or inactive.")};
    clsSubClass r;
    saveText(r, c);
    return std::nullopt;
}
