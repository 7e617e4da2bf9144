/*
 * Ties the category list to the shared maintenance window. The constructor hands the base class
 * its settings, and loading and saving each pass a fresh record object to the base class's helpers
 * for text codes.
 */
#include "masters/codetables/frmBuildCategory.h"

#include "records/CodeTables.h"

INV_REGISTER_WINDOW(frmBuildCategory)

frmBuildCategory::frmBuildCategory(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::Category;
    s.reportTemplate = QStringLiteral("rptCategoryTable.rpt");
    s.reportTitle = QStringLiteral("Category Table");
    s.failures = Failures::Notice;   // the list's; a failed save is said in a plain box
    s.saveFailures = Failures::PlainBox;
    setup(s);
    wireHandlers();
}

bool frmBuildCategory::loadRecord(const QString& code)
{
    clsCategory r;
    return loadText(r, code);
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildCategory::save(db::Connection& c)
{
    clsCategory r;
    saveText(r, c);
    // No refusal of its own: the empty result tells the caller that nothing was turned down.
    return std::nullopt;
}
