/*
 * Maintains pharmacy card types with the base class's helpers for integer codes, and differs from
 * the sibling windows mainly in its search and printing settings.
 */
#include "masters/codetables/frmCardType.h"

#include "records/CodeTables.h"

INV_REGISTER_WINDOW(frmCardType)

frmCardType::frmCardType(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::CardType;
    s.reportTemplate = QStringLiteral("rptPharmacyCardType.rpt");
    s.reportTitle = QStringLiteral("Pharmacy Card Type Table");
    s.upperCaseSearch = false;
    s.printing = Printing::Always;
    setup(s);
    wireHandlers();
}

bool frmCardType::loadRecord(const QString& code)
{
    clsCardType r;
    r.setActiveConnection(ActiveConnection());
    // Blanks around the code are dropped before the conversion, which gives 0 for text that is no
    // number.
    if (!r.LoadCardType(code.trimmed().toInt())) return false;
    showInteger(r);
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmCardType::save(db::Connection& c)
{
    clsCardType r;
    fillInteger(r, c);
    r.Update();
    return std::nullopt;
}
