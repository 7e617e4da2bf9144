// The save of frmBuildProduct: its checks in order, the new prices and their confirmation, the
// item written in one transaction with its prices carried to the locations, and its history row.
#include "masters/frmBuildProduct.h"

#include <cmath>

#include "AppError.h"
#include "Currency.h"
#include "Decimal.h"
#include "masters/frmBuildProductParts.h"
#include "masters/frmPriceIncrease.h"
#include "masters/frmRemainingStocks.h"
#include "records/clsItemMaster.h"
#include "server/procs/common/RecordVersion.h"
#include "server/procs/masters/ItemMasterProcs.h"
#include "server/procs/masters/PriceChangeProcs.h"
#include "startup/Computations.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/RoomRates.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/Guard.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <limits>

using namespace modInventory;
using namespace buildproduct;

namespace {

// The packing is made whole, halves to the even neighbour (2.5 gives 2, 3.5 gives 4), exactly as
// fillRecord stores it. The price shown and carried thus belongs to the packing that is saved.
double price(double cost, double markup, double rounding, bool vat, double packing)
{
    return ComputeSellingPrice(cost, int(decimal::roundHalfEven(packing, 0)), markup, rounding, vat);
}

} // namespace

// Three steps, each able to end the save: the checks, the price question and the write. The answer
// from confirmPrices decides: 0 stops, 3 returns to the item code, and any other value goes to
// writeItem, where 1 also carries the prices to the locations.
void frmBuildProduct::cmdSave_Click()
{
    // The prices carried and compared ask for the rounding switch line by line.
    const modInventory::SwitchReadScope switches;
    inventoryGuard(QStringLiteral("cmdSave_Click"), [this] {
        line(100);
        if (!saveChecks()) return;
        line(200);
        const int answer = confirmPrices();
        if (answer == 0) return;
        if (answer == 3) {
            txtCode->setFocus();
            return;
        }
        line(300);
        writeItem(answer);
    });
}

bool frmBuildProduct::inputChecks()
{
    // VA and HMO mark-ups: numbers of zero or more wherever their box is ticked.
    auto markups = [&](QCheckBox* check, QLineEdit* in, QLineEdit* out, const QString& message) {
        // A hidden or unticked pair is not looked at. fillRecord stores 0 for an unticked one, so
        // leftover text does no harm.
        if (!check->isVisible() || !check->isChecked()) return true;
        double v = 0;
        const bool inOk = numberIn(in->text(), v) && v >= 0;
        const bool outOk = numberIn(out->text(), v) && v >= 0;
        if (inOk && outOk) return true;
        // Both boxes share one message, so the focus shows which is wrong: the in-patient box when
        // it is bad, even if both are, and otherwise the out-patient box.
        modErrorHandling::ShowInfo(message);
        (inOk ? out : in)->setFocus();
        return false;
    };
    if (sw(103) && !markups(chkVA, txtVAMarkUpIn, txtVAMarkUpOut, QStringLiteral("Invalid VA Markup."))) return false;
    if (sw(104) && !markups(chkHMOB, txtHMOMarkUpIn, txtHMOMarkUpOut, QStringLiteral("Invalid HMO Markup."))) return false;
    return true;
}

// The first refusal ends the checks with a message and, where it can, the focus on the box
// concerned. Checks on the boxes alone come first and the questions to the database last. The
// barcode and duplicate checks are repeated in writeItem, since another user may save in between.
bool frmBuildProduct::saveChecks()
{
    // Returns false so that a check can refuse and leave in one statement. The focus may be null,
    // as it is for a product name box that is not visible.
    auto refuse = [](const QString& message, QWidget* focus) {
        modErrorHandling::ShowInfo(message);
        if (focus) focus->setFocus();
        return false;
    };
    line(102);
    // The second Medicare type needs a route where switch 109 is on; optMT_Click turns the route
    // label red for the same type.
    if (sw(109) && optMT[1]->isChecked() && txtRoute->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please add a value to route"), ui::Buttons::OK, ui::Icon::Critical);
        txtRoute->setFocus();
        return false;
    }
    if (!inputChecks()) return false;
    // Comes ahead of the comparison with the list cost, which reads both boxes as numbers. The
    // focus goes to the MWP first if that one is wrong.
    if (sw(123) && (!modTools::IsNumeric(txtMRP->text()) || !modTools::IsNumeric(txtMWP->text())))
        return refuse(QStringLiteral("Invalid MRP/MWP Markup"), modTools::IsNumeric(txtMWP->text()) ? txtMRP : txtMWP);
    // Compared in whole numbers (halves to the even neighbour) once the MRP or the MWP is set: 10.4
    // against an MRP of 10.2 passes, 10.6 is refused.
    if (sw(123) && (valOf(txtMRP) != 0 || valOf(txtMWP) != 0) && std::nearbyint(valOf(txtListCost)) > std::nearbyint(valOf(txtMRP)))
        return refuse(QStringLiteral("List Cost is Greater than MRP"), txtListCost);
    line(104);
    // Boxes that read 0 when empty: any other text has to be a number.
    const struct {
        QLineEdit* box;
        const char* message;
        // The last three boxes are in use at one site only, and fillRecord reads them there only,
        // so elsewhere their text must not block a save.
        bool shown;
    } optional[] = {{txtFixedPrice, "Invalid Cash Fixed Price.", true},
                    {txtFixedCharge, "Invalid Charge Fixed Price.", true},
                    {txtFixedEmp, "Invalid Employee Fixed Price.", true},
                    {txtLow, "Invalid LOW Limit.", site("Q7TX")},
                    {txtHigh, "Invalid HIGH Limit.", site("Q7TX")},
                    {txtPPMPCost, "Invalid PPMP Cost.", site("Q7TX")}};
    for (const auto& o : optional) {
        if (!o.shown || optionalNumber(o.box, QLatin1String(o.message))) continue;
        o.box->setFocus();
        return false;
    }
    // The values the boxes' own checks would have refused (a text set without leaving the box).
    for (QLineEdit* box : {txtListCost, txtDownTime, txtMarkupIn, txtMarkupOut, txtPacking, txtValue}) {
        // With rewrite false the text is tested but left as typed. A hidden box is skipped: the
        // clerk could neither see nor correct it.
        if (!box->isVisible() || numericRule(box, false)) continue;
        box->setFocus();
        return false;
    }
    line(106);
    if (txtProductName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Product name is required."), txtProductName->isVisible() ? txtProductName : nullptr);
    if (txtSupplierCode->text().trimmed().isEmpty()) return refuse(QStringLiteral("Supplier is required."), txtSupplierCode);
    if (cboClass->Text().isEmpty()) return refuse(QStringLiteral("Product class is required."), cboClass);
    if (!chkMedicare->isChecked() && !chkNonMedicare->isChecked()) return refuse(QStringLiteral("Medicare type is required."), chkMedicare);
    // The third button, "N", is no answer for a Medicare item, so Medicare with that button is
    // refused like no type at all. A non-Medicare item may be saved without a type.
    if (!optMT[0]->isChecked() && !optMT[1]->isChecked() && !optMT[3]->isChecked() && !chkNonMedicare->isChecked())
        return refuse(QStringLiteral("Medicare type is required."), optMT[1]);
    // One limit above zero is enough: low 0 with high 5 passes, while 0 and 0 is refused.
    if (site("Q7TX") && cboClass->Text() == QLatin1String("MEDICINES") && !(valOf(txtLow) > 0 || valOf(txtHigh) > 0))
        return refuse(QStringLiteral("Invalid High or Low limits."), txtLow);
    line(108);
    // An item may go without a barcode, so an empty box is not checked for duplicates.
    if (!txtBarCode->text().trimmed().isEmpty() && checkBarCode(txtBarCode->text().trimmed()))
        return refuse(QStringLiteral("Barcode is already used."), txtBarCode);
    if (itemExists()) return refuse(QStringLiteral("Item already exists. Change product name, description or brand name."), txtProductName);
    line(110);
    // An item cannot be given the second status while it has stocks left. The window listing them
    // is for information: the save ends whatever is done there.
    if (optStatus[1]->isChecked()) {
        frmRemainingStocks stocks;
        stocks.setActiveConnection(connection());
        if (stocks.withStocks(txtCode->text().trimmed(), QStringLiteral("%"))) {
            ui::MsgBox(QStringLiteral("Item still has stocks."), ui::Buttons::OK, ui::Icon::Information);
            ui::current().execModal(&stocks);
            return false;
        }
    }
    return true;
}

// Works out old and new prices and asks the clerk when something that bears on them has changed.
// It returns 0 to stop, 2 when there is nothing to ask, and otherwise the dialog's answer. The
// prices stay behind in the m_old and m_new members, from which writeItem takes them, so it has to
// run before each write.
int frmBuildProduct::confirmPrices()
{
    line(200);
    const double newList = valOf(txtListCost), newAvg = valOf(txtAverageCost);
    const double newIn = valOf(txtMarkupIn), newOut = valOf(txtMarkupOut), newPacking = valOf(txtPacking);
    const bool va = sw(103), hmo = sw(104), mrp = sw(123);
    // An unticked mark-up counts as 0, matching what LoadData put in the old values. Unticking an
    // item that had 15 is therefore a change from 15 to 0 and brings up the question.
    const double newVAIn = va && chkVA->isChecked() ? valOf(txtVAMarkUpIn) : 0;
    const double newVAOut = va && chkVA->isChecked() ? valOf(txtVAMarkUpOut) : 0;
    const double newHMOIn = hmo && chkHMOB->isChecked() ? valOf(txtHMOMarkUpIn) : 0;
    const double newHMOOut = hmo && chkHMOB->isChecked() ? valOf(txtHMOMarkUpOut) : 0;
    const double newMRP = mrp && !txtMRP->text().isEmpty() ? valOf(txtMRP) : 0;
    const double newMWP = mrp && !txtMRP->text().isEmpty() ? valOf(txtMWP) : 0;
    // The cost on which the prices below are based; GOVRT is the exception and prices from the
    // average cost in its own branch.
    const double cost = isListCost ? newList : newAvg;

    // The pricing cost decides the new prices: under average-cost pricing a new average cost is a
    // new price. A new average cost asks under either pricing (the locations take it on "Update
    // Locations").
    const bool costChanged = isListCost ? newList != mdblOldListCost : newAvg != mdblOldAverageCost;
    // Kept apart from costChanged: under list-cost pricing, an average cost going from 90 to 95
    // with nothing else changed opens the dialog, but does not by itself make a new selling price.
    const bool averageChanged = newAvg != mdblOldAverageCost;
    const bool inChanged = newIn != mdblOldMarkupIn, outChanged = newOut != mdblOldMarkupOut;
    const bool vaInChanged = va && newVAIn != mdblOldVAMarkUpIn, vaOutChanged = va && newVAOut != mdblOldVAMarkUpOut;
    const bool hmoInChanged = hmo && newHMOIn != mdblOldHMOMarkUpIn, hmoOutChanged = hmo && newHMOOut != mdblOldHMOMarkUpOut;
    const bool mrpChanged = mrp && newMRP != mdblOldMRP, mwpChanged = mrp && newMWP != mdblOldMWP;
    const double inRound = gdblInPatientRounding, outRound = gdblOutPatientRounding;

    // These members outlive a save, so the last run's prices have to go. From here on 0 means "not
    // computed", which writeItem relies on when it fills in the old price instead.
    m_newPriceIn = m_newPriceOut = 0;
    m_newVAPriceIn = m_newVAPriceOut = m_newHMOPriceIn = m_newHMOPriceOut = 0;
    // "Old" refers to the mark-up and packing as loaded; the cost is the one now in the box. These
    // are not prices read from the item's row.
    m_oldPriceIn = price(cost, mdblOldMarkupIn, outRound, false, mdblOldPacking);
    m_oldPriceOut = price(cost, mdblOldMarkupOut, outRound, false, mdblOldPacking);
    m_oldVAPriceIn = price(cost, mdblOldVAMarkUpIn, inRound, false, mdblOldPacking);
    m_oldVAPriceOut = price(cost, mdblOldVAMarkUpOut, inRound, false, mdblOldPacking);
    m_oldHMOPriceIn = price(cost, mdblOldHMOMarkUpIn, inRound, false, mdblOldPacking);
    m_oldHMOPriceOut = price(cost, mdblOldHMOMarkUpOut, inRound, false, mdblOldPacking);

    line(202);
    // Without a stock record there is no price to carry, so even a changed cost goes through
    // without a question.
    const bool ask = (costChanged || averageChanged || inChanged || outChanged || vaInChanged || vaOutChanged || hmoInChanged || hmoOutChanged || mrpChanged ||
                      mwpChanged) &&
                     modTools::ItemHasStockRecord(txtCode->text(), connection());
    if (!ask) return 2;

    line(204);
    // The dialog is created at the first question and kept for later saves. Its item therefore has
    // to be set and loaded again each time, and a failed load stops the save.
    if (!m_priceIncrease) m_priceIncrease = std::make_unique<frmPriceIncrease>();
    frmPriceIncrease& dialog = *m_priceIncrease;
    dialog.setDrugCode(txtCode->text().trimmed());
    if (!dialog.load()) return 0;
    const bool govrt = site("GOVRT");
    // GOVRT shows the average cost even under list-cost pricing, in line with the prices computed
    // for it below.
    if (!govrt && isListCost) {
        dialog.txtPrice[0]->setText(plain(mdblOldListCost));
        dialog.txtPrice[3]->setText(plain(newList));
    } else {
        dialog.Label2[0]->setText(QStringLiteral("Old Avg Cost"));
        dialog.Label2[3]->setText(QStringLiteral("New Avg Cost"));
        dialog.txtPrice[0]->setText(plain(mdblOldAverageCost));
        dialog.txtPrice[3]->setText(plain(newAvg));
    }
    if (gclsSwitches.Socialize()) {
        dialog.txtOldListCost->setText(plain(isListCost ? mdblOldListCost : mdblOldAverageCost));
        dialog.txtNewListCost->setText(plain(isListCost ? newList : newAvg));
    }
    // In txtPrice, 0 to 2 hold the old cost and the old in- and out-patient mark-ups, and 3 to 5
    // the new ones. 6 and 7 are the old prices, 8 and 9 the new ones, in-patient first; 10 and 11
    // are the old and new packing.
    dialog.txtPrice[1]->setText(plain(mdblOldMarkupIn));
    dialog.txtPrice[2]->setText(plain(mdblOldMarkupOut));
    dialog.txtPrice[4]->setText(plain(newIn));
    dialog.txtPrice[5]->setText(plain(newOut));
    dialog.txtPrice[10]->setText(plain(mdblOldPacking));
    dialog.txtPrice[11]->setText(plain(newPacking));
    dialog.txtPrice[6]->setText(plain(m_oldPriceIn));
    dialog.txtPrice[7]->setText(plain(m_oldPriceOut));

    line(206);
    // One side of the VA or HMO group: the old values, and the new ones marked by their direction.
    auto pair = [&](QLineEdit* oldMk, QLineEdit* oldPr, QLineEdit* newMk, QLineEdit* newPr, double before, double after, double oldPrice,
                    bool changed, double& newPrice) {
        oldMk->setText(plain(before));
        oldPr->setText(plain(oldPrice));
        // Only a changed mark-up gives a new price here. Otherwise the new side repeats the old
        // one and newPrice stays 0. With a new cost alone, that old price already rests on the new
        // cost, as it was computed from it above.
        if (!changed) {
            newMk->setText(plain(before));
            newPr->setText(plain(oldPrice));
            return;
        }
        newPrice = price(cost, after, inRound, false, newPacking);
        // The pair differs at this point, so whatever is not an increase is a decrease: 10 to 12
        // takes the one colour, 12 to 10 the other.
        const QColor mark = after > before ? frmPriceIncrease::increaseColor() : frmPriceIncrease::decreaseColor();
        for (QLineEdit* box : {oldMk, oldPr, newMk, newPr}) frmPriceIncrease::setBackColor(box, mark);
        newMk->setText(plain(after));
        newPr->setText(plain(newPrice));
    };
    if (!govrt) {
        // Each side is computed when its own mark-up or the pricing cost has changed. With only
        // the out-patient mark-up changed, m_newPriceOut gets a value and m_newPriceIn stays 0.
        if (outChanged || costChanged) {
            m_newPriceOut = price(cost, newOut, outRound, gblnAddVATOutPatient, newPacking);
            dialog.txtPrice[9]->setText(plain(m_newPriceOut));
        } else {
            // For display only: the price at the loaded mark-up and packing goes to the dialog,
            // while m_newPriceOut keeps its 0.
            dialog.txtPrice[9]->setText(plain(price(cost, mdblOldMarkupOut, outRound, gblnAddVATOutPatient, mdblOldPacking)));
        }
        if (inChanged || costChanged) {
            m_newPriceIn = price(cost, newIn, inRound, gblnAddVATInPatient, newPacking);
            dialog.txtPrice[8]->setText(plain(m_newPriceIn));
        } else {
            dialog.txtPrice[8]->setText(plain(price(cost, mdblOldMarkupIn, inRound, gblnAddVATInPatient, mdblOldPacking)));
        }
        if (va) {
            pair(dialog.txtOldVAMarkUpIn, dialog.txtOldVAMarkUpInPrice, dialog.txtNewVAMarkUpIn, dialog.txtNewVAMarkUpInPrice, mdblOldVAMarkUpIn,
                 newVAIn, m_oldVAPriceIn, vaInChanged, m_newVAPriceIn);
            pair(dialog.txtOldVAMarkUpOut, dialog.txtOldVAMarkUpOutPrice, dialog.txtNewVAMarkUpOut, dialog.txtNewVAMarkUpOutPrice,
                 mdblOldVAMarkUpOut, newVAOut, m_oldVAPriceOut, vaOutChanged, m_newVAPriceOut);
        }
    } else {
        if (outChanged || costChanged) {
            m_newPriceOut = price(newAvg, newOut, outRound, false, newPacking);
            // The in-patient price follows once the new out-patient price reaches the old
            // in-patient one. With an old in-patient price of 100, a new out-patient price of 105
            // has it recomputed; 95 leaves it alone unless its own mark-up has changed.
            if (m_newPriceOut >= m_oldPriceIn) m_newPriceIn = price(newAvg, newIn, inRound, false, newPacking);
        }
        if (inChanged) m_newPriceIn = price(newAvg, newIn, inRound, false, newPacking);
    }
    if (hmo) {
        pair(dialog.txtOldHMOMarkUpIn, dialog.txtOldHMOMarkUpInPrice, dialog.txtNewHMOMarkUpIn, dialog.txtNewHMOMarkUpInPrice, mdblOldHMOMarkUpIn,
             newHMOIn, m_oldHMOPriceIn, hmoInChanged, m_newHMOPriceIn);
        pair(dialog.txtOldHMOMarkUpOut, dialog.txtOldHMOMarkUpOutPrice, dialog.txtNewHMOMarkUpOut, dialog.txtNewHMOMarkUpOutPrice,
             mdblOldHMOMarkUpOut, newHMOOut, m_oldHMOPriceOut, hmoOutChanged, m_newHMOPriceOut);
    }

    line(208);
    ui::current().execModal(&dialog);
    // Read after the modal dialog has closed, when the clerk's choice is settled.
    const int answer = dialog.OptionSave();
    line(210);
    if (mrp) {
        // With the MRP in use, both prices are computed from the boxes whether or not anything on
        // their side changed, replacing what the branches above left. The limits below need real
        // prices to compare: a 0 for "not computed" would pass any of them.
        m_newPriceOut = price(cost, newOut, outRound, gblnAddVATOutPatient, newPacking);
        m_newPriceIn = price(cost, newIn, inRound, gblnAddVATInPatient, newPacking);
        if (newMRP != 0 || newMWP != 0) {
            // A limit of 0 means no limit. With an MRP of 50, an out-patient price of 52 ends the
            // save here, whatever the clerk answered in the dialog. The MWP is held against the
            // cost instead of the selling price.
            if (newMRP > 0 && (m_newPriceOut > newMRP || m_newPriceIn > newMRP)) {
                modErrorHandling::ShowInfo(QStringLiteral("Selling Price is Greater than MRP"));
                txtListCost->setFocus();
                return 0;
            }
            if (newMWP > 0 && cost > newMWP) {
                modErrorHandling::ShowInfo(QStringLiteral("Cost is Greater than MWP"));
                txtListCost->setFocus();
                return 0;
            }
        }
    }
    return answer;
}

// Writes the boxes over the record it is given. For an edited item that record starts as the one
// loaded, so what is skipped here keeps its stored value. That is why each switch or site test has
// to match the one in LoadData, and why some boxes are written only when changed.
void frmBuildProduct::fillRecord(clsItemMaster& rec)
{
    line(300);
    // The combo boxes hold descriptions while the record stores codes, so one query fetches the
    // codes before the fields are filled.
    const ItemCodeIDs ids = sp_Inv_ItemCodeIDs(connection(), cboClass->Text(), cboCategory->Text().trimmed(), cboSubClass->Text(),
                                               cboAntibioticClass->Text(), cboKitType->Text(), cboPrescription->Text());
    line(302);
    rec.WithMedicare = fraMedicare->isVisible();
    rec.ItemID = txtCode->text();
    rec.ItemName = txtProductName->text();
    rec.ItemDesc = txtProductDesc->text();
    rec.Supplier()->SupplierID = txtSupplierCode->text();
    rec.Packing = int(decimal::roundHalfEven(valOf(txtPacking), 0));
    rec.MarkupIn = valOf(txtMarkupIn);
    rec.MarkupOut = valOf(txtMarkupOut);
    rec.ListCost = valOf(txtListCost);
    // The empty box is what LoadData shows for code 0, so it goes back as 0; the group code is
    // handled alike.
    rec.UnitOfMeasure()->Code = txtUOMCode->text().isEmpty() ? 0 : int(valOf(txtUOMCode));
    rec.Barcode = txtBarCode->text().trimmed();
    rec.ItemClass()->Code = ids.classification;
    rec.DownTime = valOf(txtDownTime);
    rec.ItemStatus = optStatus[0]->isChecked() ? 0 : 1;
    rec.EndorseMedicine = chkEndorse->isChecked() ? QStringLiteral("O") : QStringLiteral("X");
    rec.AverageCost = moneyOf(txtAverageCost);
    rec.Manufacturer()->SupplierID = txtManufacturer->text();
    rec.SeniorCitizenDiscount = chkSD->isChecked();
    rec.WithLotNumber = chkLOT->isChecked();
    // An apostrophe is stored as a backquote: 12'A is saved as 12`A and is shown that way at the
    // next load.
    rec.GLCode = txtGLCode->text().trimmed().replace(QLatin1Char('\''), QLatin1Char('`'));
    // With no button picked the tag is empty, which LoadData shows as no button picked.
    rec.ItemClassTag = optTagging[0]->isChecked() ? QStringLiteral("E")
                       : optTagging[1]->isChecked() ? QStringLiteral("N")
                       : optTagging[2]->isChecked() ? QStringLiteral("C")
                                                    : QString();
    rec.ClassSub()->Code = ids.subClass;
    rec.ClassCategory()->Code = ids.category;
    rec.BrandName = txtBrandName->text();
    rec.WithByProduct = chkBP->checkState() != Qt::Unchecked;
    rec.GroupDescription()->Code = txtGroupCode->text().isEmpty() ? 0 : int(valOf(txtGroupCode));
    rec.FixedPrice = moneyOf(txtFixedPrice);
    rec.FixedCharge = moneyOf(txtFixedCharge);
    rec.FixedEmp = moneyOf(txtFixedEmp);
    rec.OldItemID = txtOldItemID->text().trimmed();
    rec.Quantity = valOf(txtQty);
    rec.IncludeInMasterRpt = chkIncludeInMaster->isChecked();
    // The box shows the item's mark at ZOLKIVAR only; elsewhere it says something once it is changed.
    if (site("ZOLKIVAR") || chkPirelda->isChecked() != m_pireldaAtLoad) rec.Pirelda = chkPirelda->isChecked();
    rec.HMO = chkHMO->isChecked();
    rec.DOHCode = txtDOHCode->text();
    rec.AntibioticClass()->Code = ids.antibioticClass;
    rec.KitType()->Code = ids.kit;
    rec.WithContract = chkWithContract->isChecked();
    // An item shown keeps the codes, the contract date and the MDRP price its boxes show as loaded:
    // an empty date shows as 00/00/0000, a category of another type or an unknown type as the
    // nearest button.
    const bool isNew = !m_loadedItem || txtCode->text() == QLatin1String("New");
    // A box that is not in the snapshot counts as changed, so adding a box here without adding it
    // to the list in LoadData would have it written at each save.
    auto changed = [&](const QLineEdit* box) { return isNew || !m_loadedTexts.contains(box) || m_loadedTexts.value(box) != box->text(); };
    if (changed(txtDueDate)) rec.ContractDate = txtDueDate->displayText();
    rec.Indication = txtIndication->toPlainText();
    rec.Dosage = txtDosage->toPlainText();
    rec.SpecPrec = txtSpecPrec->toPlainText();
    rec.AdvReac = txtAdvReac->toPlainText();
    rec.Interaction = txtInteraction->toPlainText();
    rec.Preg = txtPreg->toPlainText();
    rec.PrePostAdv = txtPrePostAdv->toPlainText();
    rec.Reconstitution = txtReconstitution->toPlainText();
    rec.Stability = txtStability->toPlainText();
    rec.Storage = txtStorage->toPlainText();
    rec.Prescription()->Code = ids.prescription;
    rec.HighAlert = chkHighAlert->isChecked();
    rec.Refrigerated = chkRefrigerated->isChecked();
    // Shown (and loaded) under switch 63 only.
    if (sw(63)) rec.GMAP = chkGmap->isChecked();
    rec.PharmaForm = txtPharmaForm->text();
    if (gclsSwitches.enablePNF()) rec.IsPNF = chkPNF->isChecked() ? 1 : 0;
    line(304);
    // Compares what is shown, not what is stored. A stored type "7" appears on the third button;
    // if the clerk leaves it alone, the "7" stays instead of turning into that button's "N".
    if (!isNew && shownMedicare() == m_loadedMedicare) {
        // The codes as stored.
    } else if (chkMedicare->isChecked()) {
        rec.MedicareType = GetMedicareType();
        rec.MedicareCategory = GetMedicareCategory();
    } else if (chkNonMedicare->isChecked()) {
        // MedicareType only carries the mark "N" here, and the type picked goes into the NM
        // columns, from which LoadData reads it back. The second button on a non-Medicare item
        // gives "N" and "2".
        rec.MedicareType = QStringLiteral("N");
        rec.NonMedicareType = GetMedicareType();
        rec.NonMedicareCategory = GetMedicareCategory();
    }
    if (site("QZ")) {
        rec.VIP = chkVIP->isChecked();
        rec.SpecialPharmacy = chkSpecial->isChecked();
    }
    if (sw(56)) {
        // A price the row does not hold shows as "0", or empty at ZEV.
        if (changed(txtMDRP)) rec.MDRPDrugPrice = txtMDRP->text();
        rec.isMDRP = chkMDRP->isChecked();
    }
    if (sw(67)) {
        rec.Preparation = txtPreparation->toPlainText();
        rec.Administration = txtAdministration->toPlainText();
    }
    if (site("ZUK")) rec.isPWD = chkPWD->checkState() != Qt::Unchecked;
    if (site("Q7TX")) {
        rec.LowLimit = valOf(txtLow);
        rec.HighLimit = valOf(txtHigh);
        rec.PPMPCost = valOf(txtPPMPCost);
    }
    if (site("ZIRNO")) rec.isPharmaDiscount = chkPharmaDsc->isChecked();
    if (sw(96)) rec.isRetail = chkIsRetail->isChecked();
    if (sw(106)) rec.isVATExempt = chkVATExempt->isChecked();
    if (sw(123)) {
        rec.MWP = valOf(txtMWP);
        rec.MRP = valOf(txtMRP);
    }
    if (sw(103)) {
        rec.isVA = chkVA->isChecked();
        // Depends on rec.isVA as set on the line above. An unticked item stores 0, so a mark-up it
        // had before does not linger in the row.
        rec.VAMarkUpIn = rec.isVA ? valOf(txtVAMarkUpIn) : 0;
        rec.VAMarkUpOut = rec.isVA ? valOf(txtVAMarkUpOut) : 0;
    }
    if (sw(104)) {
        rec.isHMO = chkHMOB->isChecked();
        rec.HMOMarkUpIn = rec.isHMO ? valOf(txtHMOMarkUpIn) : 0;
        rec.HMOMarkUpOut = rec.isHMO ? valOf(txtHMOMarkUpOut) : 0;
    }
    if (sw(109)) rec.Route = txtRoute->text().trimmed();
    if (gclsSwitches.EnableAntimicrobialClass()) rec.AntimicrobialClassID = GetAntimicrobialClassID();
    if (gclsSwitches.EnableExcludeInAutoMarkup()) rec.ExcludeInAutoMarkup = chkExcludeInMarkup->isChecked();
    if (gclsSwitches.EnableUnrestricted()) rec.Unrestricted = chkUnrestricted->isChecked();
}

// Writes the item, discount, fixed prices, location prices and history row within one transaction,
// with the commit as the last step, so that a failure part way does not leave an item whose prices
// or history do not match. It relies on saveChecks and confirmPrices having run just before.
void frmBuildProduct::writeItem(int answer)
{
    db::Connection& c = connection();
    const bool isNew = txtCode->text() == QLatin1String("New");
    // An item shown is saved from what was read (its version and costs as read with it), with the
    // boxes written over it.
    clsItemMaster rec = !isNew && m_loadedItem ? *m_loadedItem : clsItemMaster();
    rec.setActiveConnection(c);
    fillRecord(rec);
    if (rec.Loaded) {
        // A cost or packing left as shown is the one read, which the save leaves as it stands now.
        auto kept = [&](const QLineEdit* box) { return m_loadedTexts.contains(box) && m_loadedTexts.value(box) == box->text(); };
        // Has to follow fillRecord, which has just set these three fields from the boxes' text.
        if (kept(txtAverageCost)) rec.AverageCost = rec.Loaded->AverageCost;
        if (kept(txtListCost)) rec.ListCost = rec.Loaded->ListCost;
        if (kept(txtPacking)) rec.Packing = rec.Loaded->Packing;
    }
    // The prices carried to the locations come from the costs this window read.
    rec.PricedFromLoadedCosts = answer == 1 && !gclsSwitches.Socialize();
    // Settled before Update runs, because it compares the cost about to be saved with the one
    // read. A new item has nothing read and counts as changed.
    const bool averageCostChanged = !rec.Loaded || rec.AverageCost != rec.Loaded->AverageCost;
    QString notice;
    // Only a record changed by someone else is handled here. Any other exception passes on to the
    // guard in cmdSave_Click.
    try {
        line(310);
        db::Transaction t(c);
        // Saves of items take turns: the checks below and the new code see every item saved before.
        c.lockForWrite(QStringLiteral("tbInvMaster"));
        line(312);
        // The same questions as in saveChecks, asked again now that the lock is held: an item
        // saved by another user since then is seen here. Nothing has been written yet, so leaving
        // at this point changes nothing.
        if (!txtBarCode->text().trimmed().isEmpty() && checkBarCode(txtBarCode->text().trimmed())) {
            modErrorHandling::ShowInfo(QStringLiteral("Barcode is already used."));
            txtBarCode->setFocus();
            return;
        }
        if (itemExists()) {
            modErrorHandling::ShowInfo(QStringLiteral("Item already exists. Change product name, description or brand name."));
            txtProductName->setFocus();
            return;
        }
        line(314);
        // Comes first among the writes, because the later ones need the item's code. The notice is
        // held back until the commit has succeeded.
        rec.Update(notice);
        // A new item's code is the one drawn inside this transaction.
        const QString code = rec.ItemID.trimmed();

        line(316);
        const bool percent = optPercent->isChecked();
        const double value = valOf(txtValue);
        // A discount left as shown stays as stored (a row may hold an amount and a percentage); one
        // the clerk took away (the box emptied or set to 0) is stored as none.
        const bool takenAway = value == 0 && !isNew && m_loadedDiscount && modTools::Val(m_loadedDiscount->value) != 0;
        // Loaded as 10 and emptied, the value is 0 and the discount is stored as none. Loaded as
        // 10 and now reading 10.00, nothing is written. A new item at 0 writes nothing either. A
        // new expiry date or a switch between amount and percentage is enough to store a value
        // other than 0 again.
        if ((value != 0 && (isNew || !discountAsLoaded())) || takenAway)
            sp_Inv_SaveItemDiscount(c, code, QVariant::fromValue(percent ? Currency() : Currency::fromDouble(value)), percent ? value : 0,
                                    dtpExpiry->date());

        line(318);
        const struct {
            QLineEdit* box;
            FixedPriceColumn column;
            bool (*anyAtLocations)(const QString&, db::Connection&);
        } fixed[] = {{txtFixedPrice, FixedPriceColumn::Cash, &modTools::GetFixedPrice},
                     {txtFixedCharge, FixedPriceColumn::Charge, &modTools::GetFixedCharge},
                     {txtFixedEmp, FixedPriceColumn::Employee, &modTools::GetFixedEmp}};
        for (const auto& f : fixed) {
            const Currency amount = moneyOf(f.box);
            // An amount of 0 is written only when a location still has such a price, which clears
            // it there: a box emptied after holding 25 sends 0, while an item that never had a
            // fixed price causes no write.
            if (!amount.isZero() || f.anyAtLocations(code, c))
                sp_Inv_SetFixedPriceAtLocations(c, code, f.column, QVariant::fromValue(amount));
        }

        line(320);
        // Only answer 1 carries prices to the locations. With any other answer that gets this far,
        // the item itself is saved and the locations keep their prices.
        if (answer == 1) {
            // Under this switch the prices are recalculated by the room rate batch from the saved
            // item, so it has to come after Update; the prices from confirmPrices are not used.
            // TOXY runs the batch a second time with the other flag.
            if (gclsSwitches.Socialize()) {
                QString item = code, all = QStringLiteral("%"), none;
                modTools::batchUpdateRoomRatesPrices(c, true, item, all, none);
                if (site("TOXY")) modTools::batchUpdateRoomRatesPrices(c, false, item, all, none);
            } else {
                PriceChangeFromMaster ch;
                ch.ItemID = code;
                ch.MarkupOut = valOf(txtMarkupOut);
                ch.MarkupIn = valOf(txtMarkupIn);
                // Rounded the same way as in fillRecord and price, so the packing sent to the
                // locations equals the one stored on the item and used for the price.
                ch.Packing = int(decimal::roundHalfEven(valOf(txtPacking), 0));
                ch.PriceOut = Currency::fromDouble(m_newPriceOut);
                ch.PriceIn = Currency::fromDouble(m_newPriceIn);
                ch.AverageCost = moneyOf(txtAverageCost);
                // The locations keep the average cost their deliveries gave them unless it was changed here.
                ch.WithAverageCost = averageCostChanged;
                if (site("VLOX")) {
                    ch.WithHMOAndVA = true;
                    ch.HMOMarkupIn = sw(104) && chkHMOB->isChecked() ? valOf(txtHMOMarkUpIn) : 0;
                    ch.HMOMarkupOut = sw(104) && chkHMOB->isChecked() ? valOf(txtHMOMarkUpOut) : 0;
                    ch.VAMarkupIn = sw(103) && chkVA->isChecked() ? valOf(txtVAMarkUpIn) : 0;
                    ch.VAMarkupOut = sw(103) && chkVA->isChecked() ? valOf(txtVAMarkUpOut) : 0;
                    ch.HMOPriceIn = Currency::fromDouble(m_newHMOPriceIn);
                    ch.HMOPriceOut = Currency::fromDouble(m_newHMOPriceOut);
                    ch.VAPriceIn = Currency::fromDouble(m_newVAPriceIn);
                    ch.VAPriceOut = Currency::fromDouble(m_newVAPriceOut);
                }
                line(322);
                // Called before the missing prices are filled in, so it is given 0 for a price
                // confirmPrices did not compute, while the carry to the locations below gets the
                // completed set. Swapping the two steps would change what this call receives.
                Inv_PriceChangeFromMaster_SaveChange(c, ch, gstrUserID);
                // In this form a price the save did not compute is the one at the loaded mark-up.
                if (ch.WithHMOAndVA) {
                    auto orOld = [](Currency& p, double old) {
                        // If only the out-patient mark-up was changed, PriceOut keeps its new
                        // value and a PriceIn of 0 takes the old in-patient price, so that the
                        // locations are not sent a zero.
                        if (p.isZero()) p = Currency::fromDouble(old);
                    };
                    orOld(ch.PriceOut, m_oldPriceOut);
                    orOld(ch.PriceIn, m_oldPriceIn);
                    orOld(ch.HMOPriceIn, m_oldHMOPriceIn);
                    orOld(ch.HMOPriceOut, m_oldHMOPriceOut);
                    orOld(ch.VAPriceIn, m_oldVAPriceIn);
                    orOld(ch.VAPriceOut, m_oldVAPriceOut);
                }
                line(324);
                Inv_PriceChangeFromMaster(c, ch);
            }
        }

        line(326);
        // Runs after the writes above and inside the transaction, so the history row is taken from
        // the item as this save leaves it and does not remain if the save fails.
        Query_InvMaster_Log(c, gstrUserID.trimmed(), code);
        line(328);
        // Uses the code drawn by Update, since the box of a new item still reads "New" at this
        // point.
        SaveUserLog((isNew ? QStringLiteral("Added in Master File Item# : ") : QStringLiteral("Edited in Master File Item# : ")) + code +
                    QStringLiteral(" Item Name : ") + txtProductName->text() + QLatin1Char('/') + txtProductDesc->text());
        line(330);
        t.commit();
    } catch (const server::RecordChanged& e) {
        // Nothing of the save was kept; the boxes keep what was typed.
        modErrorHandling::ShowInfo(e.description());
        return;
    }
    // Reached only after the commit. On the earlier returns the entries stay marked as unsaved, so
    // the clerk's typing is not taken for stored.
    m_entries.markSaved();
    line(332);
    modErrorHandling::ShowInfo(notice);
    line(334);
    RefreshData();
}

void frmBuildProduct::Query_InvMaster_Log(db::Connection& c, const QString& UserID, const QString& ItemID)
{
    // Unset means the tables have not been looked at yet; an empty list means they have, and there
    // is nothing to copy. The list is set to empty before the lookup, so a missing history table
    // is not searched for again at each save.
    if (!m_logColumns) {
        // The history table is optional; what both tables hold does not change while the window is open.
        m_logColumns = QStringList();
        if (modTools::TableExists(c, QStringLiteral("tbInvMaster_Log"))) {
            QMap<QString, int> master, log;
            modTools::LoadTableColumns(c, QStringLiteral("tbInvMaster"), master);
            modTools::LoadTableColumns(c, QStringLiteral("tbInvMaster_Log"), log);
            // Built from the columns of both tables, so the copy names its columns instead of
            // relying on the two tables having the same layout.
            m_logColumns = itemMasterLogColumns(master, log);
        }
    }
    if (!m_logColumns->isEmpty()) sp_Inv_CopyItemMasterLog(c, UserID, ItemID, *m_logColumns);
}
