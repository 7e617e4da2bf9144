/*
 * Maintains antibiotic classes on the shared window and adds a return policy, a check box with a
 * days box, that is loaded and saved only while switch 108 is on. loadRecord keeps the days both
 * as a number and as the text shown. daysAsLoaded compares the box with that text, and validate
 * and save use its answer to let untouched days through without the rules for typed ones.
 */
#include "masters/codetables/frmBuildAntibioticClassification.h"

#include "masters/codetables/EditKeys.h"
#include "records/CodeTables.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <algorithm>

INV_REGISTER_WINDOW(frmBuildAntibioticClassification)

namespace {
bool returnPolicy() { return modInventory::gclsSwitches.Switch108(); }
} // namespace

frmBuildAntibioticClassification::frmBuildAntibioticClassification(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.list = &codetables::AntibioticClass;
    s.reportTemplate = QStringLiteral("rptAntibioticClassification.rpt");
    s.reportTitle = QStringLiteral("Antibiotic Classification");
    s.failures = Failures::Notice;
    setup(s);
    // Taken from the form before any record is loaded, because loadRecord may widen the box and
    // later loads must start from the form's own limit.
    m_daysLength = txtDaysReturnPolicy->maxLength();
    wireHandlers();
}

void frmBuildAntibioticClassification::formLoaded()
{
    frmTagging->setVisible(returnPolicy());
}

void frmBuildAntibioticClassification::applyPolicy()
{
    const bool on = chkReturnPolicy->isChecked();
    txtDaysReturnPolicy->setEnabled(on);
    txtDaysReturnPolicy->setReadOnly(!on);
    if (!on) txtDaysReturnPolicy->setText(QStringLiteral("0"));
}

void frmBuildAntibioticClassification::chkReturnPolicy_Click()
{
    applyPolicy();
}

void frmBuildAntibioticClassification::newRecord()
{
    MaintenanceWindow::newRecord();
    chkReturnPolicy->setChecked(false);
    txtDaysReturnPolicy->setMaxLength(m_daysLength);
    // Called directly, as setChecked signals no change when the box is already unticked.
    applyPolicy();
    m_loadedDaysText.clear();
}

bool frmBuildAntibioticClassification::loadRecord(const QString& code)
{
    // Cleared before the read, so that after a missing row, or with the switch off, daysAsLoaded
    // has no earlier record's text to match.
    m_loadedDaysText.clear();
    txtDaysReturnPolicy->setMaxLength(m_daysLength);
    clsAntibioticClass r;
    if (!r.getAntibioticClassDetails(code, ActiveConnection())) return false;
    txtCode->setText(r.Code);
    txtDescription->setText(r.Description);
    setStatus(r.Status);
    setLoadedVersion(r.EditCount);
    if (returnPolicy()) {
        chkReturnPolicy->setChecked(r.WithReturnPolicy);
        applyPolicy();
        // Days another program stored may be longer than the box takes when typed: shown whole.
        const QString days = QString::number(r.ReturnDays);
        // Widened before setText, which cuts text to the maximum length: with a limit of 3, days
        // of 1250 need max(3, 4) = 4, else the box would show "125".
        txtDaysReturnPolicy->setMaxLength(std::max(m_daysLength, int(days.size())));
        txtDaysReturnPolicy->setText(days);
        m_loadedDays = r.ReturnDays;
        m_loadedDaysText = txtDaysReturnPolicy->text();
    }
    return true;
}

bool frmBuildAntibioticClassification::daysAsLoaded() const
{
    return !isNewEntry() && !m_loadedDaysText.isEmpty() && txtDaysReturnPolicy->text() == m_loadedDaysText;
}

bool frmBuildAntibioticClassification::validate()
{
    if (!MaintenanceWindow::validate()) return false;
    // Loaded days of 1250 pass while untouched, although dayCount takes three digits at most;
    // changed to 1251 they are refused.
    if (returnPolicy() && chkReturnPolicy->isChecked() && !daysAsLoaded() && !masters::dayCount(txtDaysReturnPolicy->text())) {
        ui::MsgBox(QStringLiteral("Invalid Number of Days..."), ui::Buttons::OK, ui::Icon::Critical);
        focusField(txtDaysReturnPolicy);
        return false;
    }
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildAntibioticClassification::save(db::Connection& c)
{
    clsAntibioticClass r;
    r.Code = isNewEntry() ? QStringLiteral("0") : txtCode->text();
    r.Description = txtDescription->text();
    r.Status = statusChosen();
    r.EditCount = loadedVersion();
    if (returnPolicy()) {
        r.WithReturnPolicy = chkReturnPolicy->isChecked();
        // Unticked, the disabled box's days are stored as it shows them: 0 once unticked here, else
        // the days the row already held, whatever they are.
        r.ReturnDays = daysAsLoaded() ? m_loadedDays : masters::dayCount(txtDaysReturnPolicy->text()).value_or(0);
    }
    r.Update(c);
    // An empty result tells cmdSave_Click to commit.
    return std::nullopt;
}
