/*
 * Loads the settings dialog from the program-wide values, the database and the settings file,
 * checks its boxes as they are left and writes them back on Save. m_loaded and m_loadedLocation
 * remember what was loaded, so an untouched box can be told from an edited one, and m_officerId
 * holds the last officer ID settled for each officer box. The location's ID travels in the combo
 * box's tag, not in its text. cmdSave_Click finishes its checks before it writes, then goes from
 * the database to the program-wide values to the settings file, so an error in the transaction
 * leaves the latter two as they were.
 */
#include "admin/frmOptions.h"

#include "Settings.h"
#include "records/clsEmployee.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

INV_REGISTER_WINDOW(frmOptions)

using namespace modInventory;

namespace {

// The names under which the order days are saved. Index 0, Monday, goes with chkSched[0] and
// gblnOrderDays[0], so the order here must stay that of the boxes.
const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString flagText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// A number as the settings and the boxes show it: no trailing zeros and no exponent, so a stored
// 0.000001 reads back as itself and passes the boxes' number checks.
QString plain(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); }

} // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    chkSched[0] = chkSched_0, chkSched[1] = chkSched_1, chkSched[2] = chkSched_2, chkSched[3] = chkSched_3;
    chkSched[4] = chkSched_4, chkSched[5] = chkSched_5, chkSched[6] = chkSched_6;
    // Names, passwords and paths are kept as typed.
    for (QWidget* box : {static_cast<QWidget*>(txtDOHUserName), static_cast<QWidget*>(txtDOHPassword),
                         static_cast<QWidget*>(txtLocalServer), static_cast<QWidget*>(txtPDF)})
        box->setProperty(ui::kKeepsTyped, true);
    // Enter in the two officer boxes belongs to their KeyPress handlers, which look the officer up
    // before the focus moves.
    txtRO->setProperty(ui::kKeepsEnter, true);
    txtVO->setProperty(ui::kKeepsEnter, true);
    cmdCancel->setProperty("CausesValidation", false);
    // "..." looks the officer up itself.
    cmdRO->setProperty("CausesValidation", false);
    cmdVO->setProperty("CausesValidation", false);
    // These frames belong to particular clients; Form_Load shows the one that applies.
    for (QWidget* w : {fraForOrder, frmPostDate, frmOthers}) w->setVisible(false);
    wireHandlers();
    useEntryKeys();
}

bool frmOptions::pireldaShown() const
{
    // Both the client and the program-wide flag must agree. Form_Load and Save ask here alike, so
    // a mark-up that was not shown is not written either.
    return gstrClientName == QLatin1String("ZOLKIVAR") && isPireldaMarkUp;
}

void frmOptions::Form_Load()
{
    db::Connection& c = Connection();
    line(100);
    txtLocalServer->setText(gstrLocalServer);
    line(102);
    LoadLocation(*cboLocation, false, true, true);
    // The box holds the stored default even when the list does not offer it.
    cboLocation->setTag(cboLocation->BoundText().isEmpty() ? gstrDefaultLocation : cboLocation->BoundText());
    // Kept so that cboLocation_Validate and Save can recognise a preset default whose name the
    // list cannot show.
    m_loadedLocation = cboLocation->Tag();
    line(104);
    txtRoundInPatient->setText(plain(gdblInPatientRounding));
    txtRoundOutPatient->setText(plain(gdblOutPatientRounding));
    txtMarkupIn->setText(plain(gdblDefaultMarkupIn));
    txtMarkupOut->setText(plain(gdblDefaultMarkupOut));
    // The number beside the text is 0 because only the text matters for these four: Save asks
    // untouched() about them and takes the value from the box.
    for (QLineEdit* box : {txtRoundInPatient, txtRoundOutPatient, txtMarkupIn, txtMarkupOut}) m_loaded.insert(box, {box->text(), 0});
    chkInPatient->setChecked(gblnAutoComputePriceIn);
    chkOutPatient->setChecked(gblnAutoComputePriceOut);
    for (int i = 0; i < 7; ++i) chkSched[i]->setChecked(gblnOrderDays[i]);
    line(106);
    gclsEmployee.GetDefaultEmployee();
    txtVO->setText(gclsEmployee.ValidatingOfficerID);
    txtRO->setText(gclsEmployee.ReceivingOfficerID);
    lblRO->setText(gclsEmployee.ReceivingOfficer);
    lblVO->setText(gclsEmployee.ValidatingOfficer);
    // Both IDs count as settled from the start, so leaving an unchanged officer box starts no
    // look-up.
    m_officerId.insert(txtRO, txtRO->text());
    m_officerId.insert(txtVO, txtVO->text());
    line(108);
    if (pireldaShown()) {
        frmOthers->setVisible(true);
        // Without a stored mark-up the box gets no entry in m_loaded. Save uses that absence to
        // accept an empty box.
        if (const auto markup = sp_Inv_GetPireldaMarkup(c)) {
            txtPIRELDA->setText(plain(*markup));
            m_loaded.insert(txtPIRELDA, {txtPIRELDA->text(), *markup});
        }
    }
    line(110);
    // The choice that stands when no profile row is found or its isListCost is off.
    optAverage->setChecked(true);
    if (const auto row = sp_Inv_GetHospitalInfo(c)) {
        txtDelivery->setText(plain(row->number(QStringLiteral("POMonthsToDeliver"))));
        // The number is kept beside its text so that typedOrLoaded can return it unrounded while
        // the box is unchanged.
        m_loaded.insert(txtDelivery, {txtDelivery->text(), row->number(QStringLiteral("POMonthsToDeliver"))});
        txtSSL->setText(plain(row->number(QStringLiteral("SSL"))));
        txtNumofMonth->setText(plain(row->number(QStringLiteral("NumOfMonths"))));
        txtForOrderRounding->setText(plain(row->number(QStringLiteral("ForOrderRounding"))));
        if (row->flag(QStringLiteral("isListCost"))) optListCost->setChecked(true);
        if (row->flag(QStringLiteral("MinimumOrAverage"))) optMSL->setChecked(true);
        else optAC->setChecked(true);
        chkCanConvert->setChecked(row->flag(QStringLiteral("IsCanConvert")));
        txtDOHUserName->setText(row->text(QStringLiteral("DOHUserName")));
        txtDOHPassword->setText(row->text(QStringLiteral("DOHPassword")));
        txtPostingDateInterval->setText(row->text(QStringLiteral("PostingDateInterval")));
    }
    line(112);
    lblServer->setText(gstrServerName.isEmpty() ? QStringLiteral("(local)") : gstrServerName);
    fraForOrder->setVisible(gstrClientName == QLatin1String("ZEV"));
    frmPostDate->setVisible(gstrClientName == QLatin1String("ZOBAN"));
    line(114);
    txtPDF->setText(platform::GetSetting(QStringLiteral("PDFPrinter"), QStringLiteral("PDFCreator")).toString());
    chkPDF->setChecked(platform::GetSetting(QStringLiteral("UsePDF"), 0).toInt() != 0);
}

// --- field checks ---

bool frmOptions::checkMarkup(QLineEdit* box)
{
    if (!modTools::IsNumeric(box->text())) {
        ui::MsgBox(QStringLiteral("Invalid entry..."), ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    // Mark-ups are whole and not below zero: "12.6" becomes "13" and "-5" becomes "0". A text that
    // is no number is left in the box for the user to correct.
    const double v = std::max(0.0, modTools::Val(box->text()));
    box->setText(QString::number(std::round(v), 'f', 0));
    return true;
}

bool frmOptions::checkRounding(QLineEdit* box)
{
    if (!modTools::IsNumeric(box->text())) {
        ui::MsgBox(QStringLiteral("Invalid entry..."), ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    // Negative input becomes zero and the text gets four decimals. A loaded "0.25" turns into
    // "0.2500" when the box is left, so it no longer counts as untouched; the second check at Save
    // then gives the same text again.
    const double v = std::max(0.0, modTools::Val(box->text()));
    box->setText(QString::number(v, 'f', 4));
    return true;
}

bool frmOptions::checkNumber(QLineEdit* box, const QString& caption)
{
    // The profile keeps these as numbers: a text that is no number would be stored as 0.
    if (modTools::IsNumeric(box->text())) return true;
    ui::MsgBox(QStringLiteral("%1 must be a number.").arg(caption), ui::Buttons::OK, ui::Icon::Exclamation);
    box->setFocus();
    return false;
}

// Warns and lets the focus go: Cancel is left as it came.
void frmOptions::txtDelivery_Validate(bool& Cancel)
{
    (void)Cancel;
    if (!modTools::IsNumeric(txtDelivery->text())) ui::MsgBox(QStringLiteral("Invalid Down Time value"));
}

// Leaving the box gives a warning alone, but Save refuses the same text through checkNumber.
void frmOptions::txtSSL_Validate(bool& Cancel)
{
    (void)Cancel;
    if (!modTools::IsNumeric(txtSSL->text())) ui::MsgBox(QStringLiteral("Invalid Down Time value"));
}

// Unlike the two handlers above, this one holds the focus until the text is a number.
void frmOptions::txtPIRELDA_Validate(bool& Cancel)
{
    if (modTools::IsNumeric(txtPIRELDA->text())) return;
    ui::MsgBox(QStringLiteral("Invalid number"));
    Cancel = true;
}

void frmOptions::txtMarkupIn_Validate(bool& Cancel) { Cancel = !checkMarkup(txtMarkupIn); }
void frmOptions::txtMarkupOut_Validate(bool& Cancel) { Cancel = !checkMarkup(txtMarkupOut); }
void frmOptions::txtRoundInPatient_Validate(bool& Cancel) { Cancel = !checkRounding(txtRoundInPatient); }
void frmOptions::txtRoundOutPatient_Validate(bool& Cancel) { Cancel = !checkRounding(txtRoundOutPatient); }

// --- default location ---

void frmOptions::cboLocation_Change()
{
    // Save stores the tag and not the text shown, so the tag has to follow each change of the
    // selection.
    cboLocation->setTag(cboLocation->BoundText());
}

void frmOptions::cboLocation_Validate(bool& Cancel)
{
    line(100);
    const QString typed = cboLocation->Text().trimmed();
    // A preset default the list lacks shows no name; passing through the box keeps it.
    if (typed.isEmpty() && !m_loadedLocation.isEmpty() && cboLocation->Tag() == m_loadedLocation) return;
    QString id;
    bool stockRoom = false;
    const bool valid = ValidateLocation(typed, id, stockRoom, true);
    // The tag takes the result of the look-up even when it failed. An ID left empty here is what
    // stops Save later.
    cboLocation->setTag(id);
    if (!valid) Cancel = true;
}

// --- officers ---

frmOptions::OfficerLookUp frmOptions::pickOfficer(QLineEdit* box, QLabel* name)
{
    // The typed ID is tried first; the picker opens when the box is blank or the ID is not found.
    // The result also shows in m_officerId. A found, picked or emptied officer is recorded there,
    // while a picker that cannot be opened or a chosen code that is not found leaves the old
    // entry, by which officerLeft sees that the box is still unsettled.
    const QString typed = box->text();
    if (!typed.trimmed().isEmpty() && gclsEmployee.Search(typed.trimmed())) {
        box->setText(gclsEmployee.EmployeeID);
        name->setText(gclsEmployee.CompleteName);
        m_officerId.insert(box, box->text());
        return OfficerLookUp::Found;
    }
    // The pointer owns the picker and deletes it on each way out, so the chosen code is copied
    // from it before the method ends.
    std::unique_ptr<QWidget> picker(ui::windows::create(QStringLiteral("frmDispenser")));
    if (!picker) {
        ui::MsgBox(QStringLiteral("List of Users: the window frmDispenser is not built yet."), ui::Buttons::OK, ui::Icon::Information);
        return OfficerLookUp::None;
    }
    // Handed over before load(), so the text is there when the picker loads.
    picker->setProperty("SearchString", typed);
    ui::Window* window = ui::Window::of(picker.get());
    if (window && !window->load()) return OfficerLookUp::None;
    if (auto* dialog = qobject_cast<QDialog*>(picker.get())) ui::current().execModal(dialog);
    const QString code = picker->property("Code").toString().trimmed();
    // Closed without a choice: no officer, so a typed name of nobody is never stored.
    if (code.isEmpty()) {
        box->clear();
        name->clear();
        m_officerId.insert(box, QString());
        return OfficerLookUp::None;
    }
    // The picker returns a code alone. This search fills gclsEmployee, from which the ID and the
    // name are then taken.
    if (!gclsEmployee.Search(code)) {
        ui::MsgBox(QStringLiteral("Employee not found!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return OfficerLookUp::None;
    }
    box->setText(gclsEmployee.EmployeeID);
    name->setText(gclsEmployee.CompleteName);
    m_officerId.insert(box, box->text());
    return OfficerLookUp::Picked;
}

void frmOptions::officerEnter(QLineEdit* box, QLabel* name, QWidget* afterPick)
{
    switch (pickOfficer(box, name)) {
    case OfficerLookUp::Found: ui::focusNextField(box); break;
    case OfficerLookUp::Picked:
        if (afterPick) afterPick->setFocus();
        break;
    case OfficerLookUp::None: break;
    }
}

// An officer's ID typed over and left is looked up as "..." does, so the name beside the box is
// always that of the ID Save stores; an emptied box names no officer.
void frmOptions::officerLeft(QLineEdit* box, QLabel* name, bool& Cancel)
{
    // An ID equal to the last settled one needs no look-up, so tabbing through the box opens no
    // picker.
    if (box->text() == m_officerId.value(box)) return;
    if (box->text().trimmed().isEmpty()) {
        name->clear();
        m_officerId.insert(box, box->text());
        return;
    }
    pickOfficer(box, name);
    // pickOfficer records the ID it settled. With "E1" settled and "X9" typed, a failed look-up
    // leaves "X9" against "E1" and the focus is held; a picker closed without a choice leaves both
    // empty and the focus may go.
    if (box->text() != m_officerId.value(box)) Cancel = true;
}

void frmOptions::txtRO_Validate(bool& Cancel)
{
    line(100);
    officerLeft(txtRO, lblRO, Cancel);
}

void frmOptions::txtVO_Validate(bool& Cancel)
{
    line(100);
    officerLeft(txtVO, lblVO, Cancel);
}

void frmOptions::cmdRO_Click()
{
    line(100);
    // A typed ID that was found at once leaves the focus where it is; a pick moves on to the next
    // officer.
    if (pickOfficer(txtRO, lblRO) == OfficerLookUp::Picked) txtVO->setFocus();
}

void frmOptions::cmdVO_Click()
{
    line(100);
    pickOfficer(txtVO, lblVO);
}

void frmOptions::txtRO_GotFocus() { txtRO->selectAll(); }
void frmOptions::txtVO_GotFocus() { txtVO->selectAll(); }

void frmOptions::txtRO_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    officerEnter(txtRO, lblRO, txtVO);
}

void frmOptions::txtVO_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    // No following box is given, so officerEnter moves no focus after a pick.
    officerEnter(txtVO, lblVO, nullptr);
}

// --- Save and Cancel ---

bool frmOptions::untouched(QLineEdit* box) const
{
    // A box that was not recorded at load counts as touched, so its text is checked and used.
    const auto loaded = m_loaded.constFind(box);
    return loaded != m_loaded.cend() && loaded->first == box->text();
}

double frmOptions::typedOrLoaded(QLineEdit* box) const
{
    // Rounding is for typed numbers alone. A stored 1.125 that was not edited goes back as 1.125,
    // while a typed 1.126 becomes 112.6, rounded to 113, and is stored as 1.13.
    if (untouched(box)) return m_loaded.value(box).second;
    return std::round(modTools::Val(box->text().trimmed()) * 100) / 100;
}

void frmOptions::cmdSave_Click()
{
    line(100);
    // The boxes' own checks again for a box whose text was changed and never left; a box that
    // still shows what was loaded is written back as loaded.
    for (QLineEdit* box : {txtMarkupIn, txtMarkupOut})
        if (!untouched(box) && !checkMarkup(box)) {
            box->setFocus();
            return;
        }
    for (QLineEdit* box : {txtRoundInPatient, txtRoundOutPatient})
        if (!untouched(box) && !checkRounding(box)) {
            box->setFocus();
            return;
        }
    // An officer's ID typed and never left is looked up now, as leaving the box does.
    for (const auto& [box, name] : {std::pair{txtRO, lblRO}, std::pair{txtVO, lblVO}}) {
        // The handler for leaving the box is used with a flag of Save's own. If it comes back
        // true, the officer is still unsettled and nothing has been written yet.
        bool held = false;
        officerLeft(box, name, held);
        if (held) {
            box->setFocus();
            return;
        }
    }
    // These three are stored as typed numbers without rounding, so the check comes before Val
    // reads them below.
    if (!checkNumber(txtSSL, QStringLiteral("Ceiling Buffer"))) return;
    if (!checkNumber(txtNumofMonth, QStringLiteral("Number of Month(s)"))) return;
    if (!checkNumber(txtForOrderRounding, QStringLiteral("Rounding Off"))) return;
    // With no mark-up stored, a box left empty stores none.
    const bool markupWritten = pireldaShown() && (m_loaded.contains(txtPIRELDA) || !txtPIRELDA->text().trimmed().isEmpty());
    if (markupWritten && !modTools::IsNumeric(txtPIRELDA->text())) {
        ui::MsgBox(QStringLiteral("Invalid number"));
        txtPIRELDA->setFocus();
        return;
    }
    line(102);
    HospitalInfoOptions o;
    // A delivery time that is no number goes as 0 (its box warned when left).
    o.POMonthsToDeliver = typedOrLoaded(txtDelivery);
    // True unless optAC is chosen, the reverse of how Form_Load sets the pair.
    o.MinimumOrAverage = !optAC->isChecked();
    o.SSL = modTools::Val(txtSSL->text());
    o.isListCost = optListCost->isChecked();
    o.IsCanConvert = chkCanConvert->isChecked();
    o.DOHUserName = txtDOHUserName->text();
    o.DOHPassword = txtDOHPassword->text();
    o.ForOrderRounding = modTools::Val(txtForOrderRounding->text());
    o.NumOfMonths = modTools::Val(txtNumofMonth->text());
    o.PostingDateInterval = txtPostingDateInterval->text();
    // A box emptied, or holding a name that is no location, was refused when left; Save pressed
    // without leaving it stops there as well.
    if (cboLocation->Tag().isEmpty() && !m_loadedLocation.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    const QString location = cboLocation->Tag();
    line(104);
    db::Connection& c = Connection();
    {
        // The profile, the signatories and the mark-up are stored together or not at all. An error
        // before commit() leaves this method, so the values and settings below stay as they were
        // and the dialog stays open.
        db::Transaction t(c);
        sp_Inv_UpdateHospitalInfo(c, o);
        sp_Inv_TagSignatories(c, txtRO->text().trimmed(), txtVO->text().trimmed());
        if (markupWritten) sp_Inv_UpdatePireldaMarkup(c, typedOrLoaded(txtPIRELDA));
        t.commit();
    }
    line(106);
    MinimumOrAverage = o.MinimumOrAverage;
    // The order mode is derived from the flag, 2 when it is set and 1 when not, so the two must
    // change together.
    gintForOrderMode = MinimumOrAverage ? 2 : 1;
    gstrDefaultLocation = location;
    gstrLocalServer = txtLocalServer->text();
    gdblInPatientRounding = modTools::Val(txtRoundInPatient->text());
    gdblOutPatientRounding = modTools::Val(txtRoundOutPatient->text());
    gdblDefaultMarkupIn = modTools::Val(txtMarkupIn->text());
    gdblDefaultMarkupOut = modTools::Val(txtMarkupOut->text());
    gblnAutoComputePriceIn = chkInPatient->isChecked();
    gblnAutoComputePriceOut = chkOutPatient->isChecked();
    for (int i = 0; i < 7; ++i) gblnOrderDays[i] = chkSched[i]->isChecked();
    line(108);
    // The settings are written from the program-wide values just set, so the running program and
    // its next start agree.
    platform::SaveSetting(QStringLiteral("LocalServer"), gstrLocalServer);
    platform::SaveSetting(QStringLiteral("DefaultLocation"), gstrDefaultLocation);
    platform::SaveSetting(QStringLiteral("InPatientRounding"), plain(gdblInPatientRounding));
    platform::SaveSetting(QStringLiteral("OutPatientRounding"), plain(gdblOutPatientRounding));
    platform::SaveSetting(QStringLiteral("DefaultMarkupIn"), plain(gdblDefaultMarkupIn));
    platform::SaveSetting(QStringLiteral("DefaultMarkupOut"), plain(gdblDefaultMarkupOut));
    platform::SaveSetting(QStringLiteral("AutoComputePriceIn"), flagText(gblnAutoComputePriceIn));
    platform::SaveSetting(QStringLiteral("AutoComputePriceOut"), flagText(gblnAutoComputePriceOut));
    for (int i = 0; i < 7; ++i) platform::SaveSetting(QLatin1String(kDays[i]), flagText(gblnOrderDays[i]));
    platform::SaveSetting(QStringLiteral("PDFPrinter"), txtPDF->text());
    // Written as 1 or 0, unlike the flags above, because Form_Load reads it with toInt(), which
    // would turn "True" into 0.
    platform::SaveSetting(QStringLiteral("UsePDF"), chkPDF->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    line(110);
    accept();
}

void frmOptions::cmdCancel_Click()
{
    reject();
}
