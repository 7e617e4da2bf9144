/*
 * Maintains item classifications on top of the shared maintenance window. Loading copies a record
 * into the boxes and option buttons and notes its edit count; saving builds a record from the same
 * controls and hands that count back. The name check runs in validate on the window's connection
 * and again in save on the connection passed in.
 */
#include "masters/codetables/frmBuildClassification.h"

#include "records/CodeTables.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"

INV_REGISTER_WINDOW(frmBuildClassification)

frmBuildClassification::frmBuildClassification(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::Classification;
    s.reportTemplate = QStringLiteral("rptClassification.rpt");
    s.reportTitle = QStringLiteral("Classification Table");
    s.statusParameter = true;
    s.failures = Failures::Notice;
    setup(s);
    wireHandlers();
}

bool frmBuildClassification::canWrite() const
{
    return modInventory::isProdClassTable;
}

void frmBuildClassification::newRecord()
{
    // Runs first so that the stock choice below has the last word.
    MaintenanceWindow::newRecord();
    // A stock classification; its type stays as the one shown before chose it (none on a fresh
    // window, saved as non-drug).
    optStockType_0->setChecked(true);
}

bool frmBuildClassification::loadRecord(const QString& code)
{
    clsItemClass r;
    r.setActiveConnection(ActiveConnection());
    if (!r.LoadItemClass(code)) return false;
    txtCode->setText(r.Code);
    txtDescription->setText(r.Description);
    (r.ClassType == QLatin1String("D") ? optType_0 : optType_1)->setChecked(true);
    setStatus(r.Status);
    setLoadedVersion(r.EditCount);
    (r.StockType ? optStockType_1 : optStockType_0)->setChecked(true);
    return true;
}

// An existing entry passes its own code to the name check and a new one an empty string, which
// lets the check tell the row itself from another row with the same name.
bool frmBuildClassification::validate()
{
    // The name first (the save checks it again under the table's lock).
    if (sp_Inv_CodeNameTaken(ActiveConnection(), codetables::Classification, txtDescription->text(), isNewEntry() ? QString() : txtCode->text())) {
        modErrorHandling::ShowInfo(QStringLiteral("Item classification already exists. Check item classification is active or inactive."));
        return false;
    }
    if (txtDescription->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Description is required."));
        focusField(txtDescription);
        return false;
    }
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildClassification::save(db::Connection& c)
{
    // A name taken since validate ran ends here as a refusal, before anything is written.
    if (sp_Inv_CodeNameTaken(c, codetables::Classification, txtDescription->text(), isNewEntry() ? QString() : txtCode->text()))
        return Refusal{QStringLiteral("Item classification already exists. Check item classification is active or inactive.")};
    clsItemClass r;
    r.setActiveConnection(c);
    r.Code = txtCode->text().trimmed();
    r.Description = txtDescription->text();
    r.Status = statusChosen();
    // Loading treats each class type but "D" as non-drug, and this does the same on the way back:
    // a row holding "X" would show as non-drug and be saved as "N".
    r.ClassType = optType_0->isChecked() ? QStringLiteral("D") : QStringLiteral("N");
    r.StockType = !optStockType_0->isChecked();
    r.EditCount = loadedVersion();
    r.Update();
    return std::nullopt;
}
