/*
 * Maintains payment terms, adding a number of days to what the base class's integer-code helpers
 * handle. The days start at 0 for a new entry, are checked in validate and are parsed again in
 * save.
 */
#include "masters/codetables/frmBuildTerms.h"

#include "masters/codetables/EditKeys.h"
#include "records/CodeTables.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmBuildTerms)

frmBuildTerms::frmBuildTerms(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::Terms;
    s.reportTemplate = QStringLiteral("rptTerms.rpt");
    s.reportTitle = QStringLiteral("Terms of Payment Table");
    s.searchKeepsFocus = true;
    setup(s);
    wireHandlers();
}

bool frmBuildTerms::canWrite() const
{
    return modInventory::isTermsTable;
}

void frmBuildTerms::newRecord()
{
    MaintenanceWindow::newRecord();
    txtNoDays->setText(QStringLiteral("0"));
}

bool frmBuildTerms::loadRecord(const QString& code)
{
    clsTerms r;
    r.setActiveConnection(ActiveConnection());
    // toInt gives 0 for text that is no number, so " 12 " looks up 12 and "abc" looks up 0.
    if (!r.LoadTerms(code.trimmed().toInt())) return false;
    showInteger(r);
    txtNoDays->setText(QString::number(r.NumberOfDays));
    return true;
}

bool frmBuildTerms::validate()
{
    // The base class's checks come first, so the clerk sees one message at a time.
    if (!MaintenanceWindow::validate()) return false;
    if (!masters::dayCount(txtNoDays->text())) {
        ui::MsgBox(QStringLiteral("Invalid Number of Days..."), ui::Buttons::OK, ui::Icon::Critical);
        focusField(txtNoDays);
        return false;
    }
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildTerms::save(db::Connection& c)
{
    clsTerms r;
    fillInteger(r, c);
    r.Description = txtDescription->text().trimmed();
    // Relies on validate having accepted the same text, since an empty day count has no value to
    // take.
    r.NumberOfDays = *masters::dayCount(txtNoDays->text());
    r.Update();
    return std::nullopt;
}
