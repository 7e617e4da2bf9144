/*
 * Fills, checks and saves the edit page of one supplier inside the shared maintenance window. The
 * page is filled by newRecord or loadRecord, which also note the terms code, the PDEA switch and
 * the version that applied at that moment. The save path relies on those notes: validate lets the
 * loaded terms code pass unchecked, and save writes back the version the page was filled from.
 * Site codes decide which boxes show and which columns are written, and the two have to agree.
 */
#include "masters/suppliers/frmBuildSupplier.h"

#include "masters/codetables/EditKeys.h"
#include "records/clsSupplier.h"
#include "server/procs/masters/SupplierProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QFormLayout>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

INV_REGISTER_WINDOW(frmBuildSupplier)

namespace {

using modInventory::site;
// Asks for the switch at each call, so its answer can change while a page is open. Code that must
// agree with what the page showed reads m_pdeaShown instead.
bool pdeaNumber() { return modInventory::GetSwitch(QStringLiteral("80")); }

// Hides or shows a whole form row, so the label goes with its box. A field that is not in the form
// leaves the row at -1 and nothing happens; the role is fetched only because getWidgetPosition
// wants a place for it.
void showRow(QFormLayout* form, QWidget* field, bool shown)
{
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(field, &row, &role);
    if (row >= 0) form->setRowVisible(row, shown);
}

} // namespace

frmBuildSupplier::frmBuildSupplier(QWidget* parent) : MaintenanceWindow(parent)
{
    setupUi(this);
    Setup s;
    s.reportTemplate = QStringLiteral("rptSupplierTable.rpt");
    s.reportTitle = QStringLiteral("Supplier Table");
    s.statusParameter = true;
    setup(s);
    // The browse button looks the terms up itself; leaving the box for it checks nothing.
    Command1->setProperty("CausesValidation", false);
    wireHandlers();
}

bool frmBuildSupplier::canWrite() const
{
    return modInventory::isSupplierTable;
}

db::Rows frmBuildSupplier::listRows(db::Connection& c, const QString& search, bool inactive, bool byCode)
{
    return sp_Inv_ListSuppliers(c, search, inactive, byCode);
}

QStringList frmBuildSupplier::listCaptions() const
{
    return {QStringLiteral("Code"), QStringLiteral("Supplier Name/Description"), QStringLiteral("Supplier Type"), QStringLiteral("Status"),
            QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Address3"), QStringLiteral("Terms")};
}

void frmBuildSupplier::formLoaded()
{
    // These rows depend on the site and on switch 80. loadRecord and save test the same conditions
    // for the PDEA number and the remarks, so a change to one place needs the same change in the
    // others.
    showRow(orderingForm, txtPDEA, pdeaNumber());
    showRow(supplierForm, txtRemarks, site("WOTRA"));
    frmCeilingDays->setVisible(site("KWZT"));
}

void frmBuildSupplier::newRecord()
{
    txtCode->setText(QStringLiteral("New"));
    for (QLineEdit* box : {txtDescription, txtContact, txtAddress1, txtAddress2, txtAddress3, txtTermCode, txtTermDesc, txtTelNum, txtTIN,
                           txtDelivery, txtSSL, txtDTdays, txtDOHSupplierCode, txtPDEA, txtRemarks})
        box->clear();
    setStatus(QStringLiteral("A"));
    // The first option is type "R", the second "O" and the third "M", as save writes them.
    optSupplierType_0->setChecked(true);
    chkFree->setChecked(false);
    chkVAT->setChecked(false);
    // With no loaded code to match, a terms code typed for a new supplier goes through the lookup
    // and through the check in validate.
    m_loadedTerms.clear();
    m_pdeaShown = pdeaNumber();
}

bool frmBuildSupplier::loadRecord(const QString& code)
{
    clsSupplier r;
    r.setActiveConnection(ActiveConnection());
    // Leaves before any box is touched, so a supplier that cannot be read does not half fill the
    // page.
    if (!r.LoadSupplier(code)) return false;
    txtCode->setText(r.SupplierID);
    txtDescription->setText(r.SupplierName);
    txtAddress1->setText(r.Address1);
    txtAddress2->setText(r.Address2);
    txtAddress3->setText(r.Address3);
    txtTelNum->setText(r.TelNum);
    txtContact->setText(r.ContactPerson);
    txtDOHSupplierCode->setText(r.DOHSupplierCode);
    txtTIN->setText(r.TIN);
    const auto terms = r.Terms();
    // Code 0 means no terms and shows as an empty box, not as "0". save turns the empty box back
    // into 0, so a supplier without terms goes through a load and a save unchanged.
    m_loadedTerms = terms->Code == 0 ? QString() : QString::number(terms->Code);
    txtTermCode->setText(m_loadedTerms);
    txtTermDesc->setText(terms->Description);
    setStatus(r.Status);
    // Only "O" and "M" are matched by name; any other stored type shows as the first option, which
    // save writes as "R".
    if (r.SupplierType == QLatin1String("O")) optSupplierType_1->setChecked(true);
    else if (r.SupplierType == QLatin1String("M")) optSupplierType_2->setChecked(true);
    else optSupplierType_0->setChecked(true);
    chkFree->setChecked(r.FreeGoods);
    chkVAT->setChecked(r.VATSupplier);
    txtDelivery->setText(modTools::VariantText(r.DT));
    txtSSL->setText(modTools::VariantText(r.SSL));
    txtDTdays->setText(modTools::VariantText(r.DTDay));
    // Noted here, together with the filling of the box, so that save judges by what this page
    // showed and not by the switch as it stands later.
    m_pdeaShown = pdeaNumber();
    txtPDEA->setText(m_pdeaShown ? r.PDEANumber : QString());
    txtRemarks->setText(site("WOTRA") ? r.Remarks : QString());
    // save hands this version back with the record in place of the one it reads itself.
    setLoadedVersion(r.EditCount);
    return true;
}

// ------------------------------------------------------------------------- the terms

void frmBuildSupplier::txtTermCode_Validate(bool& Cancel)
{
    // An empty box is accepted and means no terms; its description is cleared with it so that no
    // old text stays beside an empty code.
    const QString text = txtTermCode->text().trimmed();
    if (text.isEmpty()) {
        txtTermDesc->clear();
        return;
    }
    // The terms the supplier already has stand, retired or not.
    if (text == m_loadedTerms) return;
    clsTerms terms;
    terms.setActiveConnection(ActiveConnection());
    if (terms.SearchTerms(text)) {
        // The boxes take the code and description of the terms found, which need not be the text
        // typed. m_loadedTerms stays as it was, so validate still looks this code up once more
        // before the save.
        txtTermCode->setText(QString::number(terms.Code));
        txtTermDesc->setText(terms.Description);
    } else {
        Cancel = true;
    }
}

void frmBuildSupplier::Command1_Click()
{
    // The lookup over every term, as the term box's check in browse mode: a choice fills the two
    // boxes and the focus moves on from the term box; none leaves the focus in it.
    clsTerms terms;
    terms.setActiveConnection(ActiveConnection());
    const bool chosen = terms.SearchTerms(QString());
    if (chosen) {
        txtTermCode->setText(QString::number(terms.Code));
        txtTermDesc->setText(terms.Description);
    }
    // After the lookup has given the window back its activation.
    QPointer<QLineEdit> box(txtTermCode);
    // The call waits in the event queue. Giving this window as its context drops the call if the
    // window is destroyed first, and the QPointer covers the box itself.
    QMetaObject::invokeMethod(this, [this, box, chosen] {
        if (!box) return;
        focusField(box);
        if (chosen) ui::focusNextField(box);
    }, Qt::QueuedConnection);
}

// ------------------------------------------------------------------------- the save

bool frmBuildSupplier::refuse(const QString& text, QWidget* focus)
{
    modErrorHandling::ShowInfo(text);
    focusField(focus);
    // Returns false so that validate can show the message, set the focus and fail in one
    // statement.
    return false;
}

// Checks run in order and stop at the first failure, so the user sees one message at a time with
// the focus on the box it concerns. Nothing is written here.
bool frmBuildSupplier::validate()
{
    if (isNewEntry() && sp_Inv_SupplierExists(ActiveConnection(), txtDescription->text())) {
        ui::MsgBox(QStringLiteral("Supplier Already Exists"), ui::Buttons::OK, ui::Icon::Information);
        focusField(txtDescription);
        return false;
    }
    if (txtDescription->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid Supplier Name..."), ui::Buttons::OK, ui::Icon::Critical);
        focusField(txtDescription);
        return false;
    }
    const masters::Amount delivery = masters::leadingAmount(txtDelivery->text(), QStringLiteral("Delivery time"));
    if (!delivery.refusal.isEmpty()) return refuse(delivery.refusal, txtDelivery);
    const masters::Amount buffer = masters::leadingAmount(txtSSL->text(), QStringLiteral("Ceiling Buffer"));
    if (!buffer.refusal.isEmpty()) return refuse(buffer.refusal, txtSSL);
    // The days are read only at the site where save writes them; elsewhere their text cannot hold
    // up a save.
    if (site("KWZT")) {
        const masters::Amount days = masters::leadingAmount(txtDTdays->text(), QStringLiteral("Delivery time in days"));
        if (!days.refusal.isEmpty()) return refuse(days.refusal, txtDTdays);
    }
    const QString terms = txtTermCode->text().trimmed();
    // A code unchanged since the load is not looked up again, which is what lets a supplier keep
    // its retired terms.
    if (!terms.isEmpty() && terms != m_loadedTerms) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        clsTerms t;
        t.setActiveConnection(ActiveConnection());
        // The order matters: the pattern admits one to five digits, so toInt cannot fail, and the
        // limit is tested before LoadTerms is called. "12a" stops at the pattern, "70000" passes
        // it but stops at 32767, and "30" reaches the lookup.
        if (!digits.match(terms).hasMatch() || terms.toInt() > 32767 || !t.LoadTerms(terms.toInt()))
            return refuse(QStringLiteral("Terms not found."), txtTermCode);
    }
    return true;
}

std::optional<masters::MaintenanceWindow::Refusal> frmBuildSupplier::save(db::Connection& c)
{
    line(300);
    const bool isNew = isNewEntry();
    const QString name = txtDescription->text().trimmed();
    // The name is checked again on the connection the save runs on, trimmed this time, and before
    // anything is written.
    if (isNew && sp_Inv_SupplierNameTaken(c, name))
        return Refusal{QStringLiteral("Supplier was built already, Please check if the status is Active or Inactive..."), false};
    line(302);
    clsSupplier r;
    r.setActiveConnection(c);
    // An existing supplier is read first, so the columns this site does not show keep their values.
    // The version stays the one the edit page was filled from: a change made since is refused.
    if (!isNew) r.LoadSupplier(txtCode->text());
    // Has to follow LoadSupplier, which fills the record from the database; set earlier, the
    // page's version would be lost to the one just read.
    r.EditCount = isNew ? std::nullopt : loadedVersion();
    r.SupplierID = isNew ? QStringLiteral("New") : txtCode->text();
    r.SupplierName = txtDescription->text();
    r.Address1 = txtAddress1->text();
    r.Address2 = txtAddress2->text();
    r.Address3 = txtAddress3->text();
    r.TelNum = txtTelNum->text();
    r.ContactPerson = txtContact->text();
    r.DOHSupplierCode = txtDOHSupplierCode->text();
    r.Status = statusChosen();
    r.SupplierType = optSupplierType_2->isChecked() ? QStringLiteral("M") : optSupplierType_1->isChecked() ? QStringLiteral("O") : QStringLiteral("R");
    auto terms = std::make_shared<clsTerms>();
    // An empty box converts to 0, the code that loadRecord shows as an empty box.
    terms->Code = txtTermCode->text().trimmed().toInt();
    r.setTerms(terms);
    r.FreeGoods = chkFree->isChecked();
    r.VATSupplier = chkVAT->isChecked();
    r.SSL = modTools::Val(txtSSL->text());
    r.DT = modTools::Val(txtDelivery->text());
    r.TIN = txtTIN->text().trimmed();
    // Where one of these three conditions does not hold, the column is left alone: an existing
    // supplier keeps what LoadSupplier read, and a new one keeps the default of the record object.
    if (site("KWZT")) r.DTDay = modTools::Val(txtDTdays->text());
    if (m_pdeaShown) r.PDEANumber = txtPDEA->text().trimmed();
    if (site("WOTRA")) r.Remarks = txtRemarks->text().trimmed();
    line(304);
    r.Update();
    line(306);
    // A new supplier leaves both lines: added, then edited.
    if (isNew) modInventory::SaveUserLog(QStringLiteral("Added Supplier in Supplier Table. Supplier Name : ") + name);
    modInventory::SaveUserLog(QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : ") + name);
    return std::nullopt;
}
