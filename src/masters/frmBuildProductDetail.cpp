// The detail tab of frmBuildProduct: an item loaded into the boxes or a new one, the Medicare
// codes, the rules its controls run when their value changes, and the boxes' own checks.
#include "masters/frmBuildProduct.h"

#include "Currency.h"
#include "Decimal.h"
#include "masters/frmBuildProductParts.h"
#include "records/clsItemMaster.h"
#include "server/procs/masters/ItemMasterProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QRandomGenerator>

using namespace modInventory;
using namespace buildproduct;

// An empty ItemID gives a blank item through newItem; any other is read into a clsItemMaster and
// shown box by box. The snapshots (m_loadedTexts, m_loadedItem, m_loadedMedicare,
// m_loadedDiscount) are taken at the end, from the filled boxes, because the save compares the
// boxes with them to tell what the clerk changed. A box set after that point would look like an
// edit.
void frmBuildProduct::LoadData(const QString& ItemID)
{
    line(100);
    // While this is set, the handlers can tell a value set from here from one the clerk sets:
    // chkWithContract_Click does not move the focus to the due date during a load.
    m_loading = true;
    // Afterwards every box shows the start of its text.
    struct Done {
        // A reference, so the destructor resets the form's own m_loading on whichever way out is
        // taken: the blank item, the failed read, the full load or an exception.
        bool& flag;
        QWidget* fields;
        ui::UnsavedEntries& entries;
        ~Done()
        {
            flag = false;
            for (QLineEdit* e : fields->findChildren<QLineEdit*>()) e->setCursorPosition(0);
            // Last, once the boxes have their values, so that what the load itself put into them
            // counts as saved.
            entries.markSaved();
        }
    } done{m_loading, frmDetails, m_entries};
    if (ItemID.trimmed().isEmpty()) {
        // Dropping the snapshots is what makes the next save treat the boxes as a new item:
        // without m_loadedItem, fillRecord takes each box as changed, and without
        // m_loadedDiscount, discountAsLoaded answers false.
        m_loadedTexts.clear();
        m_loadedItem.reset();
        m_loadedDiscount.reset();
        newItem();
        m_pireldaAtLoad = chkPirelda->isChecked();
        m_loadedMedicare.clear();
        return;
    }
    // Shared because the record outlives this call in m_loadedItem. writeItem starts from it, so a
    // field that has no box, or whose box is not in use at this site, is saved as it was read.
    const auto loaded = std::make_shared<clsItemMaster>();
    clsItemMaster& rec = *loaded;
    rec.setActiveConnection(connection());
    line(102);
    if (!rec.loadItem(ItemID)) {
        ui::MsgBox(QStringLiteral("Error Loading Record..."), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    line(104);
    const itemfields::ItemBoxes boxes{txtCode, txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName, txtPacking,
                                      txtMarkupIn, txtMarkupOut, txtListCost, cboClass, chkEndorse, txtGenericName, txtGenericClass,
                                      txtManufacturer, txtManufacturerName, chkSD, chkLOT};
    itemfields::showCodeAndPrices(rec, boxes);
    // The mdblOld values are the baseline for confirmPrices, which compares them with the boxes to
    // decide whether prices have to be confirmed. They come from the record, not from the text
    // shown.
    mdblOldMarkupIn = rec.MarkupIn;
    mdblOldMarkupOut = rec.MarkupOut;
    mdblOldListCost = rec.ListCost;
    mdblOldPacking = rec.Packing;
    txtAverageCost->setText(plain(rec.AverageCost));
    mdblOldAverageCost = rec.AverageCost.toDouble();
    // Code 0 stands for no unit and is shown as an empty box; fillRecord turns the empty box back
    // into 0. The group code below works the same way.
    const int uom = rec.UnitOfMeasure()->Code;
    txtUOMCode->setText(uom == 0 ? QString() : QString::number(uom));
    txtUOMDesc->setText(rec.UnitOfMeasure()->Description);
    txtBarCode->setText(rec.Barcode);
    txtDownTime->setText(plain(rec.DownTime));
    // Two buttons stand for the status: 0 picks the first and any other value the second, which
    // fillRecord writes back as 1.
    optStatus[rec.ItemStatus != 0 ? 1 : 0]->setChecked(true);

    line(106);
    itemfields::showClassAndMaker(rec, boxes);
    if (site("QZ")) {
        chkVIP->setChecked(rec.VIP);
        chkSpecial->setChecked(rec.SpecialPharmacy);
    }
    txtGLCode->setText(rec.GLCode);
    cboSubClass->setText(rec.ClassSub()->Description);
    cboCategory->setText(rec.ClassCategory()->Description);
    txtBrandName->setText(rec.BrandName);
    chkBP->setChecked(rec.WithByProduct);
    const int group = rec.GroupDescription()->Code;
    txtGroupCode->setText(group == 0 ? QString() : QString::number(group));
    txtGroupDescription->setText(rec.GroupDescription()->Description);
    if (gclsSwitches.enablePNF()) chkPNF->setChecked(rec.IsPNF != 0);
    // The classification is known: the health department's code is open to drugs only.
    cboClass_Change();
    optTagging[0]->setChecked(rec.ItemClassTag == QLatin1String("E"));
    optTagging[1]->setChecked(rec.ItemClassTag == QLatin1String("N"));
    optTagging[2]->setChecked(rec.ItemClassTag == QLatin1String("C"));
    if (rec.ItemClassTag.isEmpty()) {
        // Qt does not let the checked button of an auto-exclusive set be unchecked, so exclusivity
        // is lifted around the change and restored. Without this, an item with no tag would keep
        // showing the tag of the item before it.
        for (QRadioButton* t : optTagging) t->setAutoExclusive(false), t->setChecked(false), t->setAutoExclusive(true);
    }

    line(108);
    // The Medicare type and category: a non-Medicare item keeps them in the NM columns.
    const bool medicareItem = !rec.MedicareType.isEmpty() && rec.MedicareType != QLatin1String("N");
    // Which pair of columns is read follows from MedicareType alone: with "N" and a
    // NonMedicareType of "2", type becomes "2" and the second button is picked, though the item is
    // not a Medicare one.
    const QString type = medicareItem ? rec.MedicareType : rec.NonMedicareType;
    const QString category = medicareItem ? rec.MedicareCategory : rec.NonMedicareCategory;
    // The inverse of the table in GetMedicareType. Type "3" sits on the fourth button, and an
    // empty or unknown type falls to the third, whose code is "N".
    const int typeButton = type == QLatin1String("1") ? 0 : type == QLatin1String("2") ? 1 : type == QLatin1String("3") ? 3 : 2;
    optMT[typeButton]->setChecked(true);
    if (typeButton == 3) {
        // A category has a meaning for type "3" alone. Anything but "B" or "C", an empty one
        // included, is shown as the first button.
        const int cat = category == QLatin1String("B") ? 1 : category == QLatin1String("C") ? 2 : 0;
        optOT[cat]->setChecked(true);
    }

    line(110);
    // A row may hold both an amount and a percentage, but there is one box, and the amount wins:
    // 15 and 5% show as 15 with Amount picked. The percentage is not lost, since writeItem leaves
    // an untouched discount as stored.
    if (rec.MacDiscAmount != 0) {
        txtValue->setText(plain(rec.MacDiscAmount));
        optAmount->setChecked(true);
    } else {
        txtValue->setText(plain(rec.MacDiscPercent));
        optPercent->setChecked(true);
    }
    if (medicareItem) {
        chkMedicare->setChecked(true);
    } else if (rec.MedicareType == QLatin1String("N") && !rec.NonMedicareType.isEmpty()) {
        chkNonMedicare->setChecked(true);
    } else {
        chkMedicare->setChecked(false);
        chkNonMedicare->setChecked(false);
    }

    line(112);
    dtpExpiry->setDate(rec.ExpiryDate);
    txtFixedPrice->setText(plain(rec.FixedPrice));
    txtFixedCharge->setText(plain(rec.FixedCharge));
    txtFixedEmp->setText(plain(rec.FixedEmp));
    txtOldItemID->setText(rec.OldItemID.trimmed());
    txtQty->setText(plain(rec.Quantity));
    if (site("ZOLKIVAR")) {
        chkPirelda->setChecked(rec.Pirelda);
        // Clearing the box empties the mark-ups; the loaded ones stay.
        txtMarkupIn->setText(plain(rec.MarkupIn));
        txtMarkupOut->setText(plain(rec.MarkupOut));
    }
    txtDOHCode->setText(rec.DOHCode);
    cboAntibioticClass->setText(rec.AntibioticClass()->Description);
    cboKitType->setText(rec.KitType()->Description);
    chkWithContract->setChecked(rec.WithContract);
    // A stored date that does not parse as MM/dd/yyyy is shown as 00/00/0000, just like a missing
    // one. The stored text survives a save as long as the box is not edited, because txtDueDate is
    // among the snapshots taken below.
    const QDate contract = QDate::fromString(rec.ContractDate.trimmed(), QStringLiteral("MM/dd/yyyy"));
    txtDueDate->setText(modTools::Val(rec.ContractDate) == 0 || !contract.isValid() ? QStringLiteral("00/00/0000")
                                                                                     : contract.toString(QStringLiteral("MM/dd/yyyy")));
    txtIndication->setPlainText(rec.Indication);
    txtDosage->setPlainText(rec.Dosage);
    txtSpecPrec->setPlainText(rec.SpecPrec);
    txtAdvReac->setPlainText(rec.AdvReac);
    txtInteraction->setPlainText(rec.Interaction);
    txtPreg->setPlainText(rec.Preg);
    txtPrePostAdv->setPlainText(rec.PrePostAdv);
    txtReconstitution->setPlainText(rec.Reconstitution);
    txtStability->setPlainText(rec.Stability);
    txtStorage->setPlainText(rec.Storage);
    cboPrescription->setText(rec.Prescription()->Description);
    chkHighAlert->setChecked(rec.HighAlert);
    chkRefrigerated->setChecked(rec.Refrigerated);
    txtPharmaForm->setText(rec.PharmaForm);

    line(114);
    chkGmap->setVisible(sw(63));
    if (sw(63)) chkGmap->setChecked(rec.GMAP);
    // From here to the Unrestricted mark, each value is loaded under the same switch or site test
    // that guards it in fillRecord. Keep the two in step: a box saved without having been loaded
    // would overwrite the stored value with whatever it happened to hold.
    if (sw(67)) {
        txtPreparation->setPlainText(rec.Preparation);
        txtAdministration->setPlainText(rec.Administration);
    }
    if (site("ZUK")) chkPWD->setChecked(rec.isPWD);
    if (sw(56)) {
        chkMDRP->setChecked(rec.isMDRP);
        txtMDRP->setText(rec.MDRPDrugPrice);
    }
    if (site("Q7TX")) {
        txtLow->setText(plain(rec.LowLimit));
        txtHigh->setText(plain(rec.HighLimit));
        txtPPMPCost->setText(plain(rec.PPMPCost));
    }
    if (site("ZIRNO")) chkPharmaDsc->setChecked(rec.isPharmaDiscount);
    if (sw(96)) chkIsRetail->setChecked(rec.isRetail);
    if (sw(106)) chkVATExempt->setChecked(rec.isVATExempt);
    if (sw(123)) {
        txtMWP->setText(plain(rec.MWP));
        txtMRP->setText(plain(rec.MRP));
        mdblOldMWP = rec.MWP;
        mdblOldMRP = rec.MRP;
    }
    if (sw(103)) {
        chkVA->setChecked(rec.isVA);
        // An unticked item counts as having mark-ups of 0, whatever its row holds, and
        // confirmPrices reads the unticked box the same way. A stored 12 on an item that is not VA
        // therefore gives 0 against 0, and no price question.
        mdblOldVAMarkUpIn = chkVA->isChecked() ? rec.VAMarkUpIn : 0;
        mdblOldVAMarkUpOut = chkVA->isChecked() ? rec.VAMarkUpOut : 0;
        txtVAMarkUpIn->setText(chkVA->isChecked() ? plain(rec.VAMarkUpIn) : QString());
        txtVAMarkUpOut->setText(chkVA->isChecked() ? plain(rec.VAMarkUpOut) : QString());
    }
    if (sw(104)) {
        chkHMOB->setChecked(rec.isHMO);
        mdblOldHMOMarkUpIn = chkHMOB->isChecked() ? rec.HMOMarkUpIn : 0;
        mdblOldHMOMarkUpOut = chkHMOB->isChecked() ? rec.HMOMarkUpOut : 0;
        txtHMOMarkUpIn->setText(chkHMOB->isChecked() ? plain(rec.HMOMarkUpIn) : QString());
        txtHMOMarkUpOut->setText(chkHMOB->isChecked() ? plain(rec.HMOMarkUpOut) : QString());
    }
    if (sw(109)) txtRoute->setText(rec.Route);
    if (gclsSwitches.EnableAntimicrobialClass()) SetAntimicrobialClass(rec.AntimicrobialClassID);
    if (gclsSwitches.EnableExcludeInAutoMarkup()) chkExcludeInMarkup->setChecked(rec.ExcludeInAutoMarkup);
    if (gclsSwitches.EnableUnrestricted()) chkUnrestricted->setChecked(rec.Unrestricted);

    line(116);
    if (site("ZEV")) {
        // These two come from a query of their own, keyed by the code already in txtCode. The MDRP
        // text replaces the one set under switch 56, so this has to stay ahead of the snapshot of
        // the texts. If the query yields nothing, both boxes stay as they are.
        if (const auto extra = sp_Inv_ItemReportColumns(connection(), txtCode->text().trimmed())) {
            chkIncludeInMaster->setChecked(extra->flag(QStringLiteral("IncludeInMasterRpt")));
            txtMDRP->setText(extra->text(QStringLiteral("MDRPDrugPrice")));
        }
    }
    m_loadedTexts.clear();
    // For these boxes the save compares text with text: an unchanged one keeps the stored value
    // instead of one parsed back from the display.
    for (const QLineEdit* box : {txtAverageCost, txtListCost, txtPacking, txtDueDate, txtMDRP}) m_loadedTexts.insert(box, box->text());
    m_loadedItem = loaded;
    // Read back from the buttons, not from the record, since an unknown type is shown on the
    // nearest button. Like is then compared with like when fillRecord calls shownMedicare again.
    m_loadedMedicare = shownMedicare();
    m_pireldaAtLoad = chkPirelda->isChecked();
    m_loadedDiscount = shownDiscount();
}

// Packs the pair of boxes, the type and the category into one text for comparison: "M3/B" is a
// Medicare item of type 3, category B; "N2/" a non-Medicare one of type 2; "-/" means nothing is
// picked.
QString frmBuildProduct::shownMedicare() const
{
    const QChar pair = chkMedicare->isChecked() ? QLatin1Char('M') : chkNonMedicare->isChecked() ? QLatin1Char('N') : QLatin1Char('-');
    return pair + GetMedicareType() + QLatin1Char('/') + GetMedicareCategory();
}

frmBuildProduct::ShownDiscount frmBuildProduct::shownDiscount() const
{
    return {optAmount->isChecked(), txtValue->text(), dtpExpiry->date()};
}

// Tells whether kind, value and expiry are still those the load showed. A new item has no loaded
// discount and gets false, so that writeItem stores any value other than 0 entered for it.
bool frmBuildProduct::discountAsLoaded() const
{
    if (!m_loadedDiscount) return false;
    const ShownDiscount now = shownDiscount();
    const ShownDiscount& loaded = *m_loadedDiscount;
    if (now.amount != loaded.amount || now.expiry != loaded.expiry) return false;
    if (now.value == loaded.value) return true;
    // Passing through the box rewrites the loaded value with two decimals.
    double v = 0;
    // A loaded "7.126" that now reads "7.13", or "5" that reads "5.00", still counts as untouched.
    // A loaded text that is no number, or is negative, gets no such allowance and must match
    // exactly.
    return numberIn(loaded.value, v) && v >= 0 && now.value == QString::number(decimal::roundHalfEven(v, 2), 'f', 2);
}

void frmBuildProduct::newItem()
{
    line(120);
    chkGmap->setVisible(sw(63));
    chkIsRetail->setChecked(false);
    // This text is the mark of an unsaved item: fillRecord and writeItem compare the box with
    // "New" to decide between adding and editing.
    txtCode->setText(QStringLiteral("New"));
    for (QLineEdit* e : {txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName}) e->clear();
    txtPacking->setText(QStringLiteral("1"));
    for (QLineEdit* e : {txtMarkupIn, txtAverageCost, txtMarkupOut, txtListCost}) e->setText(QStringLiteral("0"));
    // The baseline moves with the boxes. Left at the previous item's figures, confirmPrices would
    // measure the new item against another item's costs and mark-ups.
    mdblOldAverageCost = mdblOldMarkupIn = mdblOldMarkupOut = mdblOldListCost = 0;
    mdblOldPacking = 1;
    for (QLineEdit* e : {txtUOMCode, txtUOMDesc, txtBarCode}) e->clear();
    txtDownTime->setText(QStringLiteral("0"));
    optStatus[0]->setChecked(true);
    chkEndorse->setChecked(false);
    for (QLineEdit* e : {txtGenericName, txtGenericClass, txtManufacturerName, txtManufacturer, txtBrandName}) e->clear();
    chkLOT->setChecked(false);
    for (ui::DataCombo* c : {cboClass, cboCategory, cboSubClass}) c->setText(QString());
    txtGroupCode->clear();
    txtGroupDescription->clear();
    chkBP->setChecked(false);
    line(122);
    txtValue->setText(QStringLiteral("0"));
    dtpExpiry->setDate(QDate::currentDate());
    for (QLineEdit* e : {txtFixedPrice, txtFixedCharge, txtFixedEmp, txtOldItemID}) e->clear();
    txtQty->setText(QStringLiteral("0"));
    chkPirelda->setChecked(false);
    chkHMO->setChecked(false);
    // Clearing "Pirelda Item" empties the mark-ups; a new item starts at 0.
    txtMarkupIn->setText(QStringLiteral("0"));
    txtMarkupOut->setText(QStringLiteral("0"));
    txtDOHCode->clear();
    chkMedicare->setChecked(true);
    chkNonMedicare->setChecked(false);
    cboAntibioticClass->setText(QString());
    cboKitType->setText(QString());
    chkWithContract->setChecked(false);
    txtDueDate->setText(QString());
    for (QPlainTextEdit* t : {txtIndication, txtDosage, txtSpecPrec, txtAdvReac, txtInteraction, txtPreg, txtPrePostAdv, txtReconstitution,
                              txtStability, txtStorage})
        t->clear();
    cboPrescription->setText(QString());
    chkHighAlert->setChecked(false);
    chkRefrigerated->setChecked(false);
    txtPharmaForm->clear();
    chkGmap->setChecked(false);
    chkSD->setChecked(true);
    line(124);
    if (sw(67)) {
        txtAdministration->clear();
        txtPreparation->clear();
    }
    if (site("ZUK")) chkPWD->setChecked(false);
    if (sw(56)) {
        chkMDRP->setChecked(false);
        txtMDRP->clear();
    }
    if (site("Q7TX")) {
        txtLow->clear();
        txtHigh->clear();
        txtPPMPCost->clear();
    }
    chkPharmaDsc->setChecked(false);
    chkMedicare->setChecked(true);
    // No type is preselected. Since the Medicare box is ticked, saveChecks refuses the item until
    // the clerk picks one.
    masters::clearGroup(m_mtGroup);
    masters::clearGroup(m_otGroup);
    if (sw(103)) {
        chkVA->setChecked(false);
        txtVAMarkUpIn->clear();
        txtVAMarkUpOut->clear();
    }
    if (sw(104)) {
        chkHMOB->setChecked(false);
        txtHMOMarkUpIn->clear();
        txtHMOMarkUpOut->clear();
    }
    if (sw(109)) fraRoute->show();
    if (gclsSwitches.enablePNF()) chkPNF->setChecked(false);
    if (gclsSwitches.EnableAntimicrobialClass()) SetAntimicrobialClass(0);
    chkExcludeInMarkup->setChecked(false);
    chkUnrestricted->setChecked(false);
    // The boxes shown keep what they held (route, GL code, tag, VAT exemption, Special, MWP and
    // MRP, the discount's kind); the VIP mark, never shown, is not taken over unseen.
    chkVIP->setChecked(false);
    // The class box was emptied above, so this makes the health department's code read-only until
    // a drug class is chosen.
    cboClass_Change();
}

QString frmBuildProduct::GetMedicareType() const
{
    // In the order of the buttons, not of the codes: the third button is "N" and the fourth "3".
    // With no button picked, the result is empty.
    static const char* const codes[4] = {"1", "2", "N", "3"};
    QString type;
    for (int i = 0; i < 4; ++i)
        if (optMT[i]->isChecked()) type = QLatin1String(codes[i]);
    return type;
}

// Empty when no category is picked, which is the normal state for types other than "3", as
// optMT_Click clears the group for them.
QString frmBuildProduct::GetMedicareCategory() const
{
    static const char* const codes[3] = {"A", "B", "C"};
    QString category;
    for (int i = 0; i < 3; ++i)
        if (optOT[i]->isChecked()) category = QLatin1String(codes[i]);
    return category;
}

// ---------------------------------------------------------------------------------------------
// The rules of the detail's controls

void frmBuildProduct::optMT_Click(int Index)
{
    if (Index == 3) {
        for (QRadioButton* b : optOT) b->setEnabled(true);
        fraOT->setEnabled(true);
    } else {
        // Cleared as well as disabled: GetMedicareCategory looks at the checked state alone, so a
        // category left checked on a disabled button would still be saved.
        masters::clearGroup(m_otGroup);
        for (QRadioButton* b : optOT) b->setEnabled(false);
    }
    QPalette p = lblRoute->palette();
    // The red label goes with the second type, the one for which saveChecks demands a route under
    // switch 109.
    p.setColor(QPalette::WindowText, optMT[1]->isChecked() ? QColor(255, 0, 0) : QApplication::palette(lblRoute).color(QPalette::ButtonText));
    lblRoute->setPalette(p);
}

// This box and chkNonMedicare are kept opposite by their handlers: unticking one ticks the other.
// The handlers set each other's box, but this comes to rest, because setChecked with the state a
// button already has emits no signal.
void frmBuildProduct::chkMedicare_Click()
{
    if (chkMedicare->isChecked()) {
        chkNonMedicare->setChecked(false);
        for (QRadioButton* b : optMT) b->setEnabled(true);
    } else {
        chkNonMedicare->setChecked(true);
    }
}

void frmBuildProduct::chkNonMedicare_Click()
{
    if (chkNonMedicare->isChecked()) chkMedicare->setChecked(false);
    else chkMedicare->setChecked(true);
}

// Unticking empties the mark-ups, and ticking again does not bring the loaded ones back; the clerk
// has to enter them. chkHMOB_Click follows the same rule.
void frmBuildProduct::chkVA_Click()
{
    const bool on = chkVA->isChecked();
    for (QLineEdit* e : {txtVAMarkUpIn, txtVAMarkUpOut}) {
        e->setEnabled(on);
        if (!on) e->clear();
    }
}

void frmBuildProduct::chkHMOB_Click()
{
    const bool on = chkHMOB->isChecked();
    for (QLineEdit* e : {txtHMOMarkUpIn, txtHMOMarkUpOut}) {
        e->setEnabled(on);
        if (!on) e->clear();
    }
}

void frmBuildProduct::chkHMO_Click()
{
    if (!chkHMO->isChecked()) {
        lblHMOMarkUp->clear();
        return;
    }
    line(100);
    if (const auto markup = sp_Inv_HMOMarkup(connection())) lblHMOMarkUp->setText(modTools::VariantText(*markup) + QLatin1Char('%'));
}

// Unticking empties both mark-ups and makes them editable, so code that sets this box has to write
// the mark-ups after it, as LoadData and newItem do.
void frmBuildProduct::chkPirelda_Click()
{
    if (chkPirelda->isChecked()) {
        line(100);
        if (const auto markup = sp_Inv_PireldaMarkup(connection())) lblPireldaMarkup->setText(modTools::VariantText(*markup) + QLatin1Char('%'));
        return;
    }
    for (QLineEdit* e : {txtMarkupIn, txtMarkupOut}) {
        e->clear();
        e->setReadOnly(false);
    }
    lblPireldaMarkup->clear();
}

void frmBuildProduct::chkWithContract_Click()
{
    if (chkWithContract->isChecked()) {
        if (!m_loading) txtDueDate->setFocus();
    } else {
        txtDueDate->setText(QString());
    }
}

void frmBuildProduct::optDiscount_Click()
{
    txtValue->setEnabled(true);
}

// Only editing is blocked: a code already in the box stays there and is still saved. An empty
// class skips the query and counts as not a drug.
void frmBuildProduct::cboClass_Change()
{
    line(100);
    // The health department's item code belongs to drugs (classification type "D") only.
    const QString type = cboClass->Text().isEmpty() ? QString() : sp_Inv_ClassificationType(connection(), cboClass->Text());
    txtDOHCode->setReadOnly(type != QLatin1String("D"));
}

// One set of rules serves the Validate handlers, which use the default for rewrite, and
// saveChecks, which passes false. A box that has no rule here passes.
bool frmBuildProduct::numericRule(QLineEdit* box, bool rewrite)
{
    using itemfields::NumericRule;
    static const NumericRule listCost{"Invalid entry...", "0", 5}, downTime{"Invalid entry...", "0.00", 2},
        markupIn{"Invalid In-patient Markup...", "0", 5}, markupOut{"Invalid Out-patient Markup...", "0", 5},
        discount{"Invalid Discount Rate/Amount.", "0", 2, true}, packing{"Invalid Packing...", "1", 0, false, true};
    const NumericRule* rule = box == txtListCost ? &listCost : box == txtDownTime ? &downTime : box == txtMarkupIn ? &markupIn
                            : box == txtMarkupOut ? &markupOut : box == txtValue ? &discount : box == txtPacking ? &packing : nullptr;
    return !rule || itemfields::applyNumericRule(box, *rule, rewrite);
}

void frmBuildProduct::txtListCost_Validate(bool& Cancel) { Cancel = !numericRule(txtListCost); }
void frmBuildProduct::txtDownTime_Validate(bool& Cancel) { Cancel = !numericRule(txtDownTime); }
void frmBuildProduct::txtMarkupIn_Validate(bool& Cancel) { Cancel = !numericRule(txtMarkupIn); }
void frmBuildProduct::txtMarkupOut_Validate(bool& Cancel) { Cancel = !numericRule(txtMarkupOut); }
void frmBuildProduct::txtPacking_Validate(bool& Cancel) { Cancel = !numericRule(txtPacking); }
void frmBuildProduct::txtValue_Validate(bool& Cancel) { Cancel = !numericRule(txtValue); }

// Empty is accepted, because these values are optional. Other text has to be a number that also
// fits a Currency, since the fixed prices are turned into one at the save. It shows its own
// message, so callers need not.
bool frmBuildProduct::optionalNumber(QLineEdit* box, const QString& message)
{
    double v = 0;
    const QString t = box->text().trimmed();
    if (t.isEmpty() || (numberIn(t, v) && Currency::tryFromDouble(v).has_value())) return true;
    ui::MsgBox(message);
    return false;
}

void frmBuildProduct::txtFixedPrice_Validate(bool& Cancel) { Cancel = !optionalNumber(txtFixedPrice, QStringLiteral("Invalid Cash Fixed Price.")); }
void frmBuildProduct::txtFixedCharge_Validate(bool& Cancel) { Cancel = !optionalNumber(txtFixedCharge, QStringLiteral("Invalid Charge Fixed Price.")); }
void frmBuildProduct::txtFixedEmp_Validate(bool& Cancel) { Cancel = !optionalNumber(txtFixedEmp, QStringLiteral("Invalid Employee Fixed Price.")); }
void frmBuildProduct::txtLow_Validate(bool& Cancel) { Cancel = !optionalNumber(txtLow, QStringLiteral("Invalid LOW Limit.")); }
void frmBuildProduct::txtHigh_Validate(bool& Cancel) { Cancel = !optionalNumber(txtHigh, QStringLiteral("Invalid HIGH Limit.")); }
void frmBuildProduct::txtPPMPCost_Validate(bool& Cancel) { Cancel = !optionalNumber(txtPPMPCost, QStringLiteral("Invalid PPMP Cost.")); }
void frmBuildProduct::txtMWP_Validate(bool& Cancel) { Cancel = !optionalNumber(txtMWP, QStringLiteral("Invalid MWP.")); }
void frmBuildProduct::txtMRP_Validate(bool& Cancel) { Cancel = !optionalNumber(txtMRP, QStringLiteral("Invalid MRP.")); }

void frmBuildProduct::txtListCost_KeyPress(int& KeyAscii) { KeyAscii = ValidateNumericKey(txtListCost->text(), KeyAscii, false); }
void frmBuildProduct::txtHigh_KeyPress(int& KeyAscii) { KeyAscii = ValidateNumericKey(txtHigh->text(), KeyAscii, false); }
void frmBuildProduct::txtLow_KeyPress(int& KeyAscii) { KeyAscii = ValidateNumericKey(txtLow->text(), KeyAscii, false); }

void frmBuildProduct::txtQty_KeyPress(int& KeyAscii)
{
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    const bool letter = KeyAscii >= 'A' && KeyAscii <= 'Z';
    // Setting KeyAscii to 0 swallows the key. 8 is Backspace, which has to get through for the box
    // to stay editable.
    if (!digit && !letter && KeyAscii != 8) KeyAscii = 0;
}

// Index, from 0 to 3, picks the same place in all three arrays, so they must keep one order. A
// manufacturer is looked up among the suppliers. browse arrives by value, so resetting mblnBrowse
// below does not change the lookup being run.
bool frmBuildProduct::resolveCode(int Index, bool browse)
{
    using itemfields::CodeKind;
    QLineEdit* const codes[4] = {txtSupplierCode, txtUOMCode, txtManufacturer, txtGroupCode};
    QLineEdit* const names[4] = {txtSupplierName, txtUOMDesc, txtManufacturerName, txtGroupDescription};
    const CodeKind kinds[4] = {CodeKind::Supplier, CodeKind::UnitOfMeasure, CodeKind::Supplier, CodeKind::GroupType};
    // The browse flag serves one lookup, whichever box runs next.
    mblnBrowse = false;
    line(100);
    return itemfields::resolveCode(connection(), kinds[Index], codes[Index], names[Index], browse);
}

void frmBuildProduct::txtSupplierCode_Validate(bool& Cancel) { Cancel = !resolveCode(0, mblnBrowse); }
void frmBuildProduct::txtUOMCode_Validate(bool& Cancel) { Cancel = !resolveCode(1, mblnBrowse); }
void frmBuildProduct::txtManufacturer_Validate(bool& Cancel) { Cancel = !resolveCode(2, mblnBrowse); }
void frmBuildProduct::txtGroupCode_Validate(bool& Cancel) { Cancel = !resolveCode(3, mblnBrowse); }

void frmBuildProduct::cmdSearch_Click(int Index)
{
    // The box's lookup opens at once, listing every active row; the choice fills the box.
    QLineEdit* const codes[4] = {txtSupplierCode, txtUOMCode, txtManufacturer, txtGroupCode};
    QLineEdit* code = codes[Index];
    if (!code->isVisible() || !code->isEnabled()) return;
    mblnBrowse = true;
    resolveCode(Index, true);
    code->setFocus();
}

void frmBuildProduct::txtMDRP_Validate(bool& Cancel)
{
    if (chkMDRP->isChecked() && valOf(txtMDRP) <= 0) {
        modErrorHandling::ShowInfo(QStringLiteral("MDRP Price should be greater than zero."));
        Cancel = true;
    }
}

// A warning only: Cancel is left alone, so the clerk can leave the box with the date as it is.
// Today's date also brings the message.
void frmBuildProduct::dtpExpiry_Validate(bool& Cancel)
{
    Q_UNUSED(Cancel);
    if (!txtValue->text().trimmed().isEmpty() && dtpExpiry->date() <= QDate::currentDate())
        ui::MsgBox(QStringLiteral("Discount Expiry Date must be later than today."));
}

void frmBuildProduct::txtDueDate_Validate(bool& Cancel)
{
    // The masked box holds digits only; an empty or zero date means none.
    const QString digits = QString(txtDueDate->text()).remove(QLatin1Char('/')).trimmed();
    // "00/00/0000" becomes "00000000" and then nothing, which counts as no date. "02/30/2024"
    // leaves digits over, goes on to the parse and is refused there.
    if (digits.isEmpty() || QString(digits).remove(QLatin1Char('0')).isEmpty()) return;
    if (!QDate::fromString(txtDueDate->text(), QStringLiteral("MM/dd/yyyy")).isValid()) {
        ui::MsgBox(QStringLiteral("Invalid contract date."));
        Cancel = true;
    }
}

// True means the barcode is taken. The item's own code goes along with the question.
bool frmBuildProduct::checkBarCode(const QString& Text)
{
    return sp_Inv_BarcodeInUse(connection(), Text, txtCode->text());
}

bool frmBuildProduct::itemExists()
{
    return sp_Inv_ItemExists(connection(), txtCode->text().trimmed(), txtProductName->text().trimmed(), txtProductDesc->text().trimmed(),
                             txtBrandName->text().trimmed());
}

void frmBuildProduct::cmdRandBarcode_Click()
{
    line(100);
    const QString year = QString::number(QDate::currentDate().year());
    QString candidate = txtBarCode->text();
    // A barcode in the box that is not in use is kept. Otherwise the year and 12 random digits
    // make a text of 16 characters, such as 2024 followed by 000000000317, drawn again until one
    // is free. Nothing reserves it, which is one reason writeItem checks again under its lock.
    while (candidate.trimmed().isEmpty() || checkBarCode(candidate.trimmed())) {
        QString digits;
        for (int i = 0; i < 12; ++i) digits += QChar(char16_t('0' + QRandomGenerator::global()->bounded(10)));
        candidate = year + digits;
    }
    txtBarCode->setText(candidate);
}
