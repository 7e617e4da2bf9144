/*
 * Maintains the group types of items with the base class's helpers for integer codes, with search
 * and printing settings of its own.
 */
#include "masters/codetables/frmGroupType.h"

#include "records/CodeTables.h"

INV_REGISTER_WINDOW(frmGroupType)

frmGroupType::frmGroupType(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::GroupType;
    s.reportTemplate = QStringLiteral("rptGroupTypes.rpt");
    s.reportTitle = QStringLiteral("Group Type Table");
    s.upperCaseSearch = false;
    s.printing = Printing::ListPage;
    setup(s);
    wireHandlers();
}

bool frmGroupType::loadRecord(const QString& code)
{
    clsGroupType r;
    r.setActiveConnection(ActiveConnection());
    // The method belongs to clsGroupType, so despite its name it is the group type record that is
    // loaded here.
    if (!r.LoadUOM(code.trimmed().toInt())) return false;
    showInteger(r);
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmGroupType::save(db::Connection& c)
{
    clsGroupType r;
    fillInteger(r, c);
    r.Update();
    return std::nullopt;
}
