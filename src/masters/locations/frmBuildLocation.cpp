/*
 * Lists the locations and edits one at a time through the overrides of MaintenanceWindow.
 * formLoaded decides which boxes the site and the switches show; newRecord or loadRecord then
 * fills the page and remembers the switches and flags it was filled with. validate checks the page
 * and sets m_listCostBasis, which save uses afterwards, so it has to run first. The division
 * picker is modeless and answers through a callback, which is why an edit session number guards
 * it; the employee and section pickers are modal and answer on the spot.
 */
#include "masters/locations/frmBuildLocation.h"

#include "AppError.h"
#include "masters/buildfile/frmSectionLookUp.h"
#include "masters/codetables/EditKeys.h"
#include "masters/locations/frmDivision.h"
#include "records/clsEmployee.h"
#include "records/clsLocation.h"
#include "server/procs/masters/LocationProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QDialog>
#include <QFormLayout>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <cmath>
#include <memory>

INV_REGISTER_WINDOW(frmBuildLocation)

namespace {

using modInventory::site;
bool switchOn(const char* key) { return modInventory::GetSwitch(QLatin1String(key)); }

// Ignores blanks at both ends: " 12 " passes, while an empty text, "-1" and "1.5" do not.
bool isDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text.trimmed()).hasMatch();
}

// Shows or hides a row of a form layout, its label with it.
void showRow(QWidget* field, bool shown)
{
    // The form layout may belong to a parent further up, so the walk goes on until one holds the
    // field itself. For a layout that does not, getWidgetPosition leaves the row at -1.
    for (QWidget* p = field->parentWidget(); p; p = p->parentWidget()) {
        if (auto* form = qobject_cast<QFormLayout*>(p->layout())) {
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(field, &row, &role);
            if (row >= 0) {
                form->setRowVisible(row, shown);
                return;
            }
        }
    }
    // No form layout holds the field, so it is shown or hidden alone.
    field->setVisible(shown);
}

// The whole number a text starts with, or -1 when it starts with another number or none.
qint64 leadingID(const QString& text)
{
    const double v = modTools::Val(text);
    // The upper bound keeps the result within a 32-bit integer and the floor test refuses
    // fractions: 7 gives 7, while 7.5, -2 and 2147483648 each give -1.
    return v >= 0 && v < 2147483648.0 && std::floor(v) == v ? qint64(v) : -1;
}

} // namespace

frmBuildLocation::frmBuildLocation(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.grid = "grdLocation";
    s.editFrame = "frmDetails";
    s.reportTemplate = QStringLiteral("rptLocationTable.rpt");
    s.reportTitle = QStringLiteral("Location Table");
    s.statusParameter = true;
    s.failures = Failures::Guard;
    setup(s);
    // Going from a box to its lookup button should not run the box's own validation first: for
    // txtReq both would start the same lookup.
    cmdDiv->setProperty("CausesValidation", false);
    cmdReq->setProperty("CausesValidation", false);
    wireHandlers();
}

frmBuildLocation::~frmBuildLocation()
{
    // A picker still open goes with its window (inside the main window, with its sub-window).
    if (!m_division) return;
    // m_division turns null by itself once the picker is deleted, so here it still exists.
    // Deleting the sub-window deletes the picker too, as its child; deleting both would free it
    // twice.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_division->parentWidget())) delete sub;
    else delete m_division.data();
}

bool frmBuildLocation::canWrite() const
{
    return modInventory::isLocationTable;
}

// ------------------------------------------------------------------------- opening and the list

db::Rows frmBuildLocation::listRows(db::Connection& c, const QString& search, bool inactive, bool byCode)
{
    return sp_Inv_ListLocations(c, search, inactive, byCode);
}

QStringList frmBuildLocation::listCaptions() const
{
    return {QStringLiteral("Code"), QStringLiteral("Location/Department"), QStringLiteral("WareHouse"), QStringLiteral("Dispensing Area"),
            QStringLiteral("Status"), QStringLiteral("Supply Price Formula")};
}

void frmBuildLocation::formLoaded()
{
    line(200);
    // Asked once and kept: it enables the check box below and later decides whether save passes
    // the box's value to the record.
    m_requestColumn = modTools::ColumnExists(ActiveConnection(), QStringLiteral("tbInvLocation"), QStringLiteral("inRequestLocation"));
    line(202);
    loadLocationType();
    loadBusinessType();
    line(204);
    const bool q7tx = site("Q7TX");
    const bool vlox = site("VLOX");
    frmBuffer->setVisible(site("KWZT"));
    chkBranch->setVisible(site("QZ"));
    framePriceSetup->setVisible(modInventory::gclsSwitches.PriceTable());
    frmRespCode->setVisible(q7tx);
    frmSectionHead->setVisible(q7tx);
    showRow(fraSection, q7tx);
    chkListCost->setVisible(switchOn("113"));
    // One check box with two captions. Which flag stands behind it is chosen by switches 114 and
    // 115 in loadLocationDetails and save, not by the caption.
    if (site("ZIRNO")) {
        chkPharmaceutical->setText(QStringLiteral("Pharmaceutical"));
        chkPharmaceutical->setVisible(true);
    } else {
        chkPharmaceutical->setText(QStringLiteral("VATABLE"));
        chkPharmaceutical->setVisible(switchOn("115"));
    }
    showRow(cboLocationType, !vlox);
    showRow(cboBusinessType, !vlox);
    showRow(fraDivision, !vlox);
    showRow(txtPrefixPR, site("ZIRNO") || switchOn("112"));
    // Hidden at every site, yet the box is still loaded and saved, so a stored prefix survives an
    // edit.
    showRow(txtPrefixPO, false);
    frameInvType->setVisible(site("KORVU"));
    chkRequestLocation->setEnabled(m_requestColumn);
}

void frmBuildLocation::loadLocationType()
{
    m_locationTypes = sp_Inv_LocationTypeList(ActiveConnection());
    offerTypes(cboLocationType, m_locationTypes, std::nullopt, "LocationTypeID", "LocationType");
}

void frmBuildLocation::loadBusinessType()
{
    m_businessTypes = sp_Inv_BusinessTypeList(ActiveConnection());
    offerTypes(cboBusinessType, m_businessTypes, std::nullopt, "BusinessTypeID", "BusinessType");
}

void frmBuildLocation::offerTypes(ui::DataCombo* box, const db::Rows& active, const std::optional<db::Row>& current, const char* key,
                                  const char* description)
{
    // The blank entry lets a location go without a type, and it is the one selected when no
    // current row is given.
    QList<ui::DataCombo::Entry> entries{{QString(), QString()}};
    bool listed = false;
    // Keys are trimmed on both sides, so a padded code still matches. With A and B active and a
    // location on the retired C, the list becomes blank, A, B, C with C selected.
    const QString chosen = current ? current->text(QLatin1String(key)).trimmed() : QString();
    for (const db::Row& r : active) {
        entries.append({r.text(QStringLiteral("Description")), r.text(QStringLiteral("Code")).trimmed()});
        listed = listed || entries.last().key == chosen;
    }
    // A type retired since the location chose it stays the location's type.
    if (current && !listed) entries.append({current->text(QLatin1String(description)), chosen});
    box->setEntries(entries);
    box->setBoundText(chosen);
}

void frmBuildLocation::Form_Unload()
{
    closeDivisionPicker();
}

void frmBuildLocation::pageChanged(bool editing)
{
    Q_UNUSED(editing);
    // The picker belongs to the location that was shown.
    closeDivisionPicker();
    // Makes the callback of a picker opened earlier stale: it holds the number from its opening
    // and compares it with this one.
    ++m_editSession;
}

// ------------------------------------------------------------------------- the edit page

void frmBuildLocation::newRecord()
{
    // Every field starts empty, so nothing of the location shown before is saved with a new one.
    txtCode->setText(QStringLiteral("New"));
    txtDescription->clear();
    setStatus(QStringLiteral("A"));
    for (QCheckBox* box : {chkWarehouse, chkDispensingArea, chkPO, chkExclude, chkBranch, chkRequestLocation, chkListCost, chkPharmaceutical,
                           chckMedicine, chckSupply})
        box->setChecked(false);
    for (QLineEdit* box : {txtMarkup, txtPrefixRR, txtPrefixPO, txtPrefixWD, txtPrefixPR, txtDivision, txtName, txtRespCode, txtRespAcronym,
                           txtReq, txtSectionID})
        box->clear();
    // Zero rather than blank, because validate wants a number in these boxes at site KWZT.
    for (QLineEdit* box : {txtCeilingDays, txtFloorDays, txtLTDays}) box->setText(QStringLiteral("0"));
    lblReq->clear();
    txtSectionName->clear();
    cboLocationType->setBoundText(QString());
    cboBusinessType->setBoundText(QString());
    // The first option stands for the pharmacy price, as in loadLocationDetails and save, and is
    // the default of a new location.
    optPriceSetup_0->setChecked(true);
    m_loadedListCost = false;
    m_loadedPharmaceutical = false;
    readPageSwitches();
}

void frmBuildLocation::readPageSwitches()
{
    const modInventory::SwitchReadScope switches;
    // Each fill of the page overwrites the answers of the one before. Only these four keys are
    // kept, and pageSwitch answers False for a key that is not here, so a further switch must be
    // added to this list before it is asked for.
    for (const char* key : {"112", "113", "114", "115"}) m_pageSwitches.insert(QLatin1String(key), switchOn(key));
}

bool frmBuildLocation::loadRecord(const QString& code)
{
    // Has to come first: loadLocationDetails asks pageSwitch what to show in the PR prefix and in
    // the shared check box.
    readPageSwitches();
    return loadLocationDetails(code);
}

bool frmBuildLocation::loadLocationDetails(const QString& code)
{
    db::Connection& c = ActiveConnection();
    clsLocation r;
    r.setActiveConnection(c);
    // Returns before a box is touched, so a code that is not found leaves the page as it was.
    if (!r.LoadLocation(code)) return false;
    txtCode->setText(r.Code);
    txtDescription->setText(r.Description);
    setStatus(r.Status);
    // This flag and the next are stored inverted: 0 means yes. save writes 0 for a ticked box and
    // 1 for a clear one.
    chkWarehouse->setChecked(r.IsWareHouse == 0);
    chkDispensingArea->setChecked(r.isDispensingArea == 0);
    chkPO->setChecked(r.AllowedForPO);
    txtPrefixRR->setText(r.RRPrefix);
    txtPrefixPO->setText(r.POPrefix);
    txtMarkup->setText(modTools::VariantText(r.MarkUp));
    chkExclude->setChecked(r.ExcludePriceUpdate);
    chkBranch->setChecked(r.Branch);
    chkRequestLocation->setChecked(r.InRequestLocation);
    txtCeilingDays->setText(modTools::VariantText(r.CeilingDays));
    txtFloorDays->setText(modTools::VariantText(r.FloorDays));
    txtLTDays->setText(modTools::VariantText(r.LTDays));
    // Both lists are built anew from the active types for each location, which also drops a
    // retired type added for the location shown before.
    offerTypes(cboLocationType, m_locationTypes, Inventory_GetLocationType(c, r.Code), "LocationTypeID", "LocationType");
    offerTypes(cboBusinessType, m_businessTypes, Inventory_GetBusinessType(c, r.Code), "BusinessTypeID", "BusinessType");
    // The code goes in before the name, because txtDivision_Change clears the name.
    txtDivision->setText(r.DivID);
    QString divisionName = r.DivName;
    // A query is made only when the record brings no name and the code is a real one; "0" is what
    // save stores for no division.
    if (divisionName.isEmpty() && !r.DivID.trimmed().isEmpty() && r.DivID.trimmed() != QLatin1String("0"))
        if (const auto division = sp_Inv_FindDivision(c, r.DivID)) divisionName = division->text(QStringLiteral("DivisionName"));
    txtName->setText(divisionName);
    txtPrefixWD->setText(r.WDPrefix);
    // Left blank where the prefix is not in use; save leaves the column out under the same
    // condition.
    txtPrefixPR->setText(site("ZIRNO") || pageSwitch("112") ? r.PRPrefix : QString());
    (r.PharmaPrice ? optPriceSetup_0 : optPriceSetup_1)->setChecked(true);
    txtRespCode->setText(r.RespCode);
    txtRespAcronym->setText(r.RespAcronym);
    txtReq->setText(r.SectionHeadID);
    txtSectionID->setText(r.SectionCode);
    // The section head and section are looked up where their boxes are shown.
    if (site("Q7TX")) {
        lookUpSectionHead(false);
        lookUpSection(false);
    }
    chkListCost->setChecked(r.UseListCost);
    // Lets validate notice that list cost was switched off on this page. It stays False when
    // switch 113 was off as the page was filled.
    m_loadedListCost = pageSwitch("113") && r.UseListCost;
    // Switch 115 outranks 114: with both on, the box shows the VATABLE flag whatever the
    // pharmaceutical one holds.
    if (pageSwitch("115")) chkPharmaceutical->setChecked(r.isVATABLE());
    else if (pageSwitch("114")) chkPharmaceutical->setChecked(r.isPharmaceutical);
    else chkPharmaceutical->setChecked(false);
    // Taken from the box and not from the record, so save can tell whether the user changed it,
    // whichever flag filled it.
    m_loadedPharmaceutical = chkPharmaceutical->isChecked();
    // "C" ticks supply and "P" ticks medicine; another value leaves both clear.
    chckSupply->setChecked(r.InventoryType.trimmed() == QLatin1String("C"));
    chckMedicine->setChecked(r.InventoryType.trimmed() == QLatin1String("P"));
    // save hands this version back with the record, which is how a change made in the meantime is
    // noticed.
    setLoadedVersion(r.EditCount);
    return true;
}

// ------------------------------------------------------------------------- the division

void frmBuildLocation::txtDivision_Change()
{
    // A code typed anew has no name until it is looked up.
    txtName->clear();
}

// Mode 2 is the search used for a code made of digits, so callers test isDigits first. The first
// row wins, and its code is written before its name because the change handler empties the name.
// When nothing is found both boxes stay as they are.
bool frmBuildLocation::lookUpDivision()
{
    const db::Rows rows = sp_Inv_DivisionList(ActiveConnection(), txtDivision->text(), 2);
    if (rows.isEmpty()) return false;
    txtDivision->setText(rows.first().text(QStringLiteral("DivisionID")));
    txtName->setText(rows.first().text(QStringLiteral("DivisionName")));
    return true;
}

void frmBuildLocation::txtDivision_KeyPress(int& KeyAscii)
{
    // 13 is the Enter key. Digits are looked up directly; other text, an empty box included, opens
    // the picker with that text as its search.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (isDigits(txtDivision->text())) {
        lookUpDivision();
        // The focus moves on even when the code was not found: the name then stays empty, and
        // validate refuses an unknown division at the save.
        ui::focusNextField(txtDivision);
    } else {
        openDivisionPicker(txtDivision->text());
    }
}

void frmBuildLocation::txtDivision_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    // An empty name marks a code not looked up yet, so a division already resolved is not queried
    // again. Cancel is left alone: an unknown code does not hold the user in the box.
    if (txtName->text().isEmpty() && isDigits(txtDivision->text())) lookUpDivision();
}

void frmBuildLocation::cmdDiv_Click()
{
    openDivisionPicker(txtDivision->text());
}

void frmBuildLocation::openDivisionPicker(const QString& text)
{
    // Only one picker is kept at a time, and m_division can follow only one.
    closeDivisionPicker();
    auto* picker = new frmDivision;
    // Copied by value into the callback, so it keeps the number of the page the picker was opened
    // for.
    const int session = m_editSession;
    QPointer<frmBuildLocation> self(this);
    picker->setTarget(this, [self, session](const QString& code, const QString& name) {
        // A choice can come too late in three ways: this window is gone, the page has changed
        // since (opened in session 4, now 5), or nothing is being edited. Without the test the
        // division would land on another location.
        if (!self || self->m_editSession != session || !self->editing()) return;
        self->txtDivision->setText(code);
        self->txtName->setText(name);
    });
    picker->txtSearch->setText(text);
    // A picker that fails to load was never shown, so no close will delete it and it is freed
    // here.
    if (!picker->load()) {
        delete picker;
        return;
    }
    m_division = picker;
    ui::current().showModeless(picker);
    picker->RefreshList(1);
}

void frmBuildLocation::closeDivisionPicker()
{
    if (m_division) m_division->unload();
    // Cleared at once, because a widget set to delete itself on close may live on until the event
    // loop runs, and the guarded pointer would still point to it.
    m_division = nullptr;
}

// ------------------------------------------------------------------------- section head and section

QString frmBuildLocation::pickEmployee(const QString& searchString)
{
    // The picker is created by its registered name and spoken to through properties, so this
    // window needs no header of it. The smart pointer frees it on each way out, the throw
    // included.
    std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmDispenser")));
    auto* dialog = qobject_cast<QDialog*>(w.get());
    ui::Window* window = ui::Window::of(w.get());
    if (!dialog || !window) throw AppError(429, objectName(), QStringLiteral("The user picker frmDispenser is not available."));
    w->setProperty("SearchString", searchString);
    // A picker that does not load gives an empty code, which the caller treats like one closed
    // without a choice.
    if (!window->load()) return QString();
    ui::current().execModal(dialog);
    // Read before the unload, while the window still holds the user's choice.
    const QString code = w->property("Code").toString();
    if (!window->isUnloaded()) window->unload();
    return code;
}

void frmBuildLocation::lookUpSectionHead(bool whenEmpty)
{
    const QString id = txtReq->text().trimmed();
    // Emptied first, so that no way out leaves the old name beside another ID.
    lblReq->clear();
    if (id.isEmpty() && !whenEmpty) return;
    clsEmployee employee;
    if (!id.isEmpty() && employee.Search(id)) {
        txtReq->setText(employee.EmployeeID);
        lblReq->setText(employee.CompleteName);
        return;
    }
    const QString chosen = pickEmployee(txtReq->text());
    if (chosen.trimmed().isEmpty()) {   // closed without a choice: the box and the name empty
        txtReq->clear();
        return;
    }
    // The chosen code goes through the same search as a typed one, so the ID and the name come
    // from one employee record. When the search fails, the box keeps the typed text and the name
    // stays empty.
    if (employee.Search(chosen)) {
        txtReq->setText(employee.EmployeeID);
        lblReq->setText(employee.CompleteName);
    } else {
        modErrorHandling::ShowInfo(QStringLiteral("Employee not found."));
    }
}

void frmBuildLocation::cmdReq_Click()
{
    // The typed ID searched first; the picker only when it finds no one.
    lookUpSectionHead(true);
}

void frmBuildLocation::txtReq_GotFocus()
{
    txtReq->selectAll();
}

void frmBuildLocation::txtReq_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    lookUpSectionHead(true);
}

void frmBuildLocation::lookUpSection(bool whenEmpty)
{
    const QString text = txtSectionID->text().trimmed();
    // The name is emptied before the search and filled only by a match or a confirmed choice, so
    // an empty name beside an ID means the ID was not resolved.
    txtSectionName->clear();
    if (text.isEmpty() && !whenEmpty) return;
    // An empty box asks for the section 0: the picker opens unless there is one.
    frmSectionLookUp picker;
    picker.strSearch = text;
    // A direct match fills the boxes without showing the dialog. It needs strSearch, which is why
    // that is set first.
    if (picker.preSearch()) {
        txtSectionID->setText(picker.SectionID);
        txtSectionName->setText(picker.SectionName);
        return;
    }
    if (!picker.load()) return;
    ui::current().execModal(&picker);
    // Closing the picker without OK keeps the typed ID with no name; validate checks that ID again
    // at the save.
    if (picker.isOK) {
        txtSectionID->setText(picker.SectionID);
        txtSectionName->setText(picker.SectionName);
    }
}

void frmBuildLocation::txtSectionID_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    lookUpSection(true);
}

// ------------------------------------------------------------------------- days and transfers

QString frmBuildLocation::checkDays(QLineEdit* box, const QString& refusal)
{
    // The number test comes before the sign test: "abc" returns the refusal and stays in the box,
    // while "-3" becomes "0" and passes.
    if (!modTools::IsNumeric(box->text())) return refusal;
    if (modTools::Val(box->text()) < 0) box->setText(QStringLiteral("0"));
    return QString();
}

void frmBuildLocation::txtCeilingDays_Validate(bool& Cancel)
{
    const QString refusal = checkDays(txtCeilingDays, QStringLiteral("Invalid ceiling buffer."));
    if (refusal.isEmpty()) return;
    modErrorHandling::ShowInfo(refusal);
    Cancel = true;
}

void frmBuildLocation::txtFloorDays_Validate(bool& Cancel)
{
    const QString refusal = checkDays(txtFloorDays, QStringLiteral("Invalid buffer."));
    if (refusal.isEmpty()) return;
    modErrorHandling::ShowError(refusal);
    Cancel = true;
}

void frmBuildLocation::chckMedicine_Click()
{
    // Acts only on a tick. If clearing the other box runs its handler, that one finds its box
    // clear and does nothing, so the two cannot call each other endlessly. Both may be clear at
    // once.
    if (chckMedicine->isChecked()) chckSupply->setChecked(false);
}

void frmBuildLocation::chckSupply_Click()
{
    if (chckSupply->isChecked()) chckMedicine->setChecked(false);
}

// ------------------------------------------------------------------------- the save

bool frmBuildLocation::refuse(const QString& text, QWidget* focus, bool asError)
{
    // Returns False in every case, so that validate can show the message, move the focus and stop
    // in one statement.
    if (asError) modErrorHandling::ShowError(text);
    else modErrorHandling::ShowInfo(text);
    focusField(focus);
    return false;
}

bool frmBuildLocation::validate()
{
    // The name first: a name already taken stops the save before any notice (the save checks it
    // again under the table's lock).
    if (ValidateLocations(ActiveConnection())) return refuse(QStringLiteral("Location exists."), txtDescription);
    // The price basis: a ticked list-cost box recomputes from list cost (and says so at every
    // save); clearing it on a location that had it recomputes from average cost.
    m_listCostBasis = false;
    // When isListCost is set the choice made for one location brings no notice, and
    // m_listCostBasis stays False whatever the box shows.
    if (pageSwitch("113") && !modInventory::isListCost) {
        if (chkListCost->isChecked()) {
            modErrorHandling::ShowInfo(QStringLiteral("Selling Prices will be recalculated using List Cost upon saving."));
            m_listCostBasis = true;
        } else if (m_loadedListCost) {
            modErrorHandling::ShowInfo(QStringLiteral("Selling Prices will be recalculated using Average Cost upon saving."));
        }
    }
    if (txtDescription->text().trimmed().isEmpty()) return refuse(QStringLiteral("Invalid description."), txtDescription);
    // Parsed here only for its refusal; save parses the same text again for the value.
    const masters::Amount markup = masters::leadingAmount(txtMarkup->text(), QStringLiteral("Markup Rate"));
    if (!markup.refusal.isEmpty()) return refuse(markup.refusal, txtMarkup);
    // The same site condition guards the writing of these three numbers in save, so elsewhere they
    // are neither checked nor stored.
    if (site("KWZT")) {
        if (QString r = checkDays(txtCeilingDays, QStringLiteral("Invalid ceiling buffer.")); !r.isEmpty()) return refuse(r, txtCeilingDays);
        if (QString r = checkDays(txtFloorDays, QStringLiteral("Invalid buffer.")); !r.isEmpty()) return refuse(r, txtFloorDays, true);
        // The lead time is stored as typed, a negative one too; only a text that is no number is refused.
        if (!modTools::IsNumeric(txtLTDays->text())) return refuse(QStringLiteral("Invalid lead time."), txtLTDays);
    }
    const QString typed = txtDivision->text().trimmed();
    // Leading zeros are dropped before the lookup: "007" is searched as "7", and "000" becomes
    // "0", which means no division and needs no lookup.
    const QString division = isDigits(typed) ? QString::number(typed.toLongLong()) : typed;
    if (!typed.isEmpty() && division != QLatin1String("0") && !sp_Inv_FindDivision(ActiveConnection(), division)) {
        txtName->clear();
        return refuse(QStringLiteral("Division not found."), txtDivision);
    }
    if (site("Q7TX")) {
        // An empty box is accepted; the search serves only to learn whether the employee exists.
        if (!txtReq->text().trimmed().isEmpty() && !clsEmployee().Search(txtReq->text().trimmed()))
            return refuse(QStringLiteral("Employee not found."), txtReq);
        if (!txtSectionID->text().trimmed().isEmpty() && !sp_Inv_FindSection(ActiveConnection(), leadingID(txtSectionID->text())))
            return refuse(QStringLiteral("Section not found."), txtSectionID);
    }
    return true;
}

bool frmBuildLocation::ValidateLocations(db::Connection& c)
{
    // The location's own code goes along so that its unchanged name does not count as taken; a new
    // entry has no code to leave out.
    return sp_Inv_LocationNameTaken(c, txtDescription->text(), isNewEntry() ? QString() : txtCode->text());
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildLocation::save(db::Connection& c)
{
    line(300);
    const bool isNew = isNewEntry();
    const QString description = txtDescription->text();
    if (ValidateLocations(c)) return Refusal{QStringLiteral("Location exists.")};

    line(302);
    clsLocation r;
    r.setActiveConnection(c);
    // An existing location is read first, so the columns this site does not show keep their values.
    // The version stays the one the edit page was filled from: a change made since is refused.
    if (!isNew) r.LoadLocation(txtCode->text());
    r.EditCount = isNew ? std::nullopt : loadedVersion();
    r.Code = isNew ? QStringLiteral("New") : txtCode->text();
    r.Description = description.trimmed();
    r.IsWareHouse = chkWarehouse->isChecked() ? 0 : 1;
    r.isDispensingArea = chkDispensingArea->isChecked() ? 0 : 1;
    r.AllowedForPO = chkPO->isChecked();
    r.Status = statusChosen();
    r.RRPrefix = txtPrefixRR->text();
    r.POPrefix = txtPrefixPO->text();
    r.WDPrefix = txtPrefixWD->text();
    r.MarkUp = masters::leadingAmount(txtMarkup->text(), QStringLiteral("Markup Rate")).value;
    r.ExcludePriceUpdate = chkExclude->isChecked();
    r.Branch = chkBranch->isChecked();
    // At other sites the three numbers keep what LoadLocation read.
    if (site("KWZT")) {
        r.CeilingDays = modTools::Val(txtCeilingDays->text());
        r.FloorDays = modTools::Val(txtFloorDays->text());
        r.LTDays = modTools::Val(txtLTDays->text());
    }
    // An empty division box stores the division "0", as the locations without one have it.
    r.DivID = isDigits(txtDivision->text()) ? QString::number(txtDivision->text().trimmed().toLongLong()) : QStringLiteral("0");
    // With the switch off the flag stays as it was read, and the hidden box has no say.
    if (pageSwitch("113")) r.UseListCost = chkListCost->isChecked();
    // Under both switches the box shows the VATABLE flag: the pharmaceutical one follows it only
    // when the box was changed.
    if (pageSwitch("114") && (!pageSwitch("115") || isNew || chkPharmaceutical->isChecked() != m_loadedPharmaceutical))
        r.isPharmaceutical = chkPharmaceutical->isChecked();
    // With both switches on, a page filled with the box ticked and left so keeps the
    // pharmaceutical flag as read; clearing the box sets both flags to False.
    if (pageSwitch("115")) r.setIsVATABLE(chkPharmaceutical->isChecked());
    if (m_requestColumn) r.InRequestLocation = chkRequestLocation->isChecked();
    line(304);
    r.Update();
    // Taken from the record only after Update: a new location went in as "New", and the steps
    // below need the code the record ends up with.
    const QString code = r.Code;

    line(306);
    if (isNew) {
        sp_Inv_AddUserLocation(c, modInventory::gstrUserID, code);
        modInventory::SaveUserLog(QStringLiteral("Added Location in Location Table. Location Name :  ") + description);
    }
    line(308);
    // Filled in under the site and switch conditions that belong to the boxes, so a field not in
    // use here is not given a value.
    LocationColumns columns;
    columns.LocationTypeID = cboLocationType->BoundText();
    columns.BusinessTypeID = cboBusinessType->BoundText();
    if (modInventory::gclsSwitches.PriceTable()) columns.isPharmaPrice = optPriceSetup_0->isChecked();
    if (site("KORVU")) columns.InventoryType = chckSupply->isChecked() ? QStringLiteral("C") : QStringLiteral("P");
    if (site("ZIRNO") || pageSwitch("112")) columns.PRPrefix = txtPrefixPR->text().trimmed();
    if (site("Q7TX")) {
        columns.RespCode = txtRespCode->text().trimmed();
        columns.RespAcronym = txtRespAcronym->text().trimmed();
        columns.SectionHeadID = txtReq->text().trimmed();
        const qint64 section = leadingID(txtSectionID->text());
        // An empty box or an unusable text is stored as a null of integer type: "12" gives 12,
        // while "3.5" makes leadingID return -1 and so gives null.
        columns.SectionID = txtSectionID->text().trimmed().isEmpty() || section < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(section);
    }
    sp_Inv_SaveLocationColumns(c, code, columns);
    line(310);
    // Runs at every save under switch 113, after the record and its columns are written. The basis
    // is the one validate announced: True only for a ticked box while isListCost is off.
    if (pageSwitch("113")) sp_Inv_UpdateLocationSellingPrices(c, code, m_listCostBasis);
    line(312);
    if (!isNew) modInventory::SaveUserLog(QStringLiteral("Edited Location in Location Table. Location Name :   ") + description.trimmed());
    // No refusal means the save went through.
    return std::nullopt;
}
