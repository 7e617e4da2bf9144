// The detail tab of the item master: what a load and a new item show, the Medicare controls, the
// rules of the boxes while the user types, and what sites, switches and rights show.
#include "ItemMasterFixture.h"
#include "mainwindow/frmLookup.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>

using namespace itemmastertest;
using modInventory::gclsSwitches;

namespace {

// Checks the item master's detail tab through the window's own control members. SetUp stores item
// 2, detail() opens the window on an item or on a new one, and the tests then type, click and
// leave boxes as a user would. Site name, switches and rights are shared values, so tests that
// need special ones set them before the window opens. Results are read from the controls, the
// focus and the message recorder, which is cleared where an earlier message could be mistaken for
// a new one.
class ItemMasterDetailTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because item() relies on what it prepares.
        ItemMasterTest::SetUp();
        item("2", "AMOXICILLIN", {{"ItemDesc", "500MG CAPSULE"}, {"BarCode", "4800123"}, {"GenericID", "12"}, {"ManufacturerID", "6"},
                                  {"GLCode", "GL-1"}});
    }
    // The window on the detail tab of item 2 (or of a new item).
    std::unique_ptr<frmBuildProduct> detail(const QString& code = QStringLiteral("2"))
    {
        // An empty code means a new item through the first option button; any other code is opened
        // for editing.
        auto w = open();
        if (code.isEmpty()) w->cmdOptions[0]->click();
        else edit(*w, code);
        return w;
    }
    // Gives an empty name when nothing has the focus, so a comparison fails with readable text and
    // no null pointer is followed.
    static QString focusName()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
};

TEST_F(ItemMasterDetailTest, ANewItemStartsFromItsDefaults)
{
    const auto w = detail(QString());
    EXPECT_EQ(w->txtCode->text(), QStringLiteral("New"));
    EXPECT_EQ(w->txtPacking->text(), QStringLiteral("1"));
    // The starting text is a plain 0, without decimals: a box is put into its decimal format only
    // when the user leaves it.
    for (QLineEdit* e : {w->txtMarkupIn, w->txtMarkupOut, w->txtListCost, w->txtAverageCost, w->txtDownTime, w->txtValue, w->txtQty})
        EXPECT_EQ(e->text(), QStringLiteral("0")) << e->objectName().toStdString();
    // These start empty and not at 0, so an amount that was not given can be told from an amount
    // of zero.
    for (QLineEdit* e : {w->txtProductName, w->txtSupplierCode, w->txtBarCode, w->txtFixedPrice, w->txtFixedCharge, w->txtFixedEmp})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(w->optStatus[0]->isChecked());
    EXPECT_TRUE(w->chkSD->isChecked());
    // Medicare is ticked and no type is chosen: the save asks for one.
    EXPECT_TRUE(w->chkMedicare->isChecked());
    EXPECT_FALSE(w->chkNonMedicare->isChecked());
    EXPECT_EQ(w->GetMedicareType(), QString());
    EXPECT_EQ(w->GetMedicareCategory(), QString());
    // Today is a date the expiry check questions once a discount is entered, so a new item with a
    // discount needs a later date.
    EXPECT_EQ(w->dtpExpiry->date(), QDate::currentDate());
    // The display text includes the slashes and blanks of the input mask, which shows that the
    // mask is in force and no digit has been entered.
    EXPECT_EQ(w->txtDueDate->displayText(), QStringLiteral("  /  /    "));
    EXPECT_TRUE(w->txtProductName->hasFocus());
    // A new item after an item starts from the defaults above; the GL code stays as it was.
    w->cmdCancel->click();
    edit(*w, QStringLiteral("2"));
    EXPECT_EQ(w->txtProductName->text(), QStringLiteral("AMOXICILLIN"));
    EXPECT_EQ(w->txtGenericName->text(), QStringLiteral("AMOXICILLIN"));
    EXPECT_EQ(w->txtManufacturerName->text(), QStringLiteral("MAKER LABS"));
    // The text is read from the window and compared later, so the check does not depend on how the
    // box shows the stored code.
    const QString glCode = w->txtGLCode->text();
    w->cmdCancel->click();
    w->cmdOptions[0]->click();
    EXPECT_TRUE(w->txtGenericName->text().isEmpty());
    EXPECT_TRUE(w->txtManufacturer->text().isEmpty());
    EXPECT_EQ(w->txtGLCode->text(), glCode);
    EXPECT_TRUE(w->cboClass->Text().isEmpty());
}

TEST_F(ItemMasterDetailTest, TheMedicareCodesAsALoadShowsThem)
{
    // Each row holds four stored codes and the controls they must lead to. When the type is "N"
    // and a non-Medicare type is given, the second pair of codes drives the buttons; otherwise the
    // first pair does.
    const struct {
        const char* type;
        const char* category;
        const char* nmType;
        const char* nmCategory;
        // The button's position is not the code less one. Type 1 is button 0 and type 2 is button
        // 1, but type 3 is button 3, and any other code falls to button 2.
        int typeButton;       // -1 none
        // Categories count only for type 3: A, B and C are buttons 0, 1 and 2. A blank or unknown
        // category, such as "Z", falls back to button 0.
        int categoryButton;   // -1 none
        bool medicare, nonMedicare;
    } cases[] = {
        {"1", "", "", "", 0, -1, true, false},
        {"2", "", "", "", 1, -1, true, false},
        {"3", "B", "", "", 3, 1, true, false},
        {"3", "C", "", "", 3, 2, true, false},
        {"3", "A", "", "", 3, 0, true, false},
        {"3", "", "", "", 3, 0, true, false},
        {"3", "Z", "", "", 3, 0, true, false},
        {"7", "", "", "", 2, -1, true, false},     // any other Medicare type reads as NM
        {"N", "", "2", "", 1, -1, false, true},    // a non-Medicare PH item
        {"N", "", "3", "C", 3, 2, false, true},
        {"N", "", "", "", 2, -1, true, false},     // "N" without a type: the pair ends on Medicare
        {"", "", "", "", 2, -1, true, false},
    };
    // Codes start at 100 to stay clear of item 2. The second loop starts from 100 again and takes
    // the cases in the same order, so each item meets its own expectations.
    int n = 100;
    for (const auto& c : cases) {
        item(QString::number(n), QStringLiteral("ITEM %1").arg(n),
             {{"MedicareType", QLatin1String(c.type)}, {"MedicareCategory", QLatin1String(c.category)},
              {"NM_MedicareType", QLatin1String(c.nmType)}, {"NM_MedicareCategory", QLatin1String(c.nmCategory)}});
        ++n;
    }
    const auto w = open();
    n = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // The same window is used for all the cases, so a button left over from the previous item
        // would be seen. That matters because each item expects a different set.
        w->cmdCancel->click();
        edit(*w, QString::number(n++));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w->optMT[i]->isChecked(), i == c.typeButton) << "type " << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w->optOT[i]->isChecked(), i == c.categoryButton) << "category " << i;
        // The category buttons are open only while button 3 is chosen, whichever pair of codes led
        // there.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(w->optOT[i]->isEnabled(), c.typeButton == 3) << "category " << i;
        EXPECT_EQ(w->chkMedicare->isChecked(), c.medicare);
        EXPECT_EQ(w->chkNonMedicare->isChecked(), c.nonMedicare);
        // PH turns the route's label red: a PH item needs a route.
        EXPECT_EQ(w->lblRoute->palette().color(QPalette::WindowText) == QColor(255, 0, 0), c.typeButton == 1);
    }
    // The pair of boxes acts as one choice; a click on OT opens the categories.
    w->chkNonMedicare->click();
    EXPECT_FALSE(w->chkMedicare->isChecked());
    w->chkNonMedicare->click();
    EXPECT_TRUE(w->chkMedicare->isChecked());
    w->optMT[3]->click();
    EXPECT_TRUE(w->optOT[0]->isEnabled());
    w->optOT[1]->click();
    EXPECT_EQ(w->GetMedicareType(), QStringLiteral("3"));
    EXPECT_EQ(w->GetMedicareCategory(), QStringLiteral("B"));
    // Leaving type 3 must also drop the category: B was chosen a moment ago, yet the category now
    // reads as empty.
    w->optMT[0]->click();
    EXPECT_FALSE(w->optMT[3]->isChecked());
    EXPECT_EQ(w->GetMedicareCategory(), QString());
}

TEST_F(ItemMasterDetailTest, NumericBoxesOnLeaving)
{
    const auto w = detail();
    // A later date keeps the discount expiry question away. Otherwise its message could mix with
    // those of the boxes under test.
    w->dtpExpiry->setDate(QDate::currentDate().addDays(1));
    // Text that is not a number is refused, while a negative number is replaced: -3 becomes 0 in
    // the list cost, -1 becomes 0.00 in the down time and -2 becomes 1 in the packing. A packing
    // of 0 stays 0.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* after;     // the text once left; empty: refused
        const char* message;   // shown when refused
    } cases[] = {
        {w->txtListCost, "12.5", "12.50000", ""},
        {w->txtListCost, "-3", "0", ""},
        {w->txtListCost, "", "", "Invalid entry..."},
        {w->txtListCost, "ABC", "", "Invalid entry..."},
        {w->txtDownTime, "7", "7.00", ""},
        {w->txtDownTime, "-1", "0.00", ""},
        {w->txtMarkupIn, "25", "25.00000", ""},
        {w->txtMarkupIn, "X", "", "Invalid In-patient Markup..."},
        {w->txtMarkupOut, "-5", "0", ""},
        {w->txtMarkupOut, "", "", "Invalid Out-patient Markup..."},
        {w->txtValue, "5", "5.00", ""},
        {w->txtValue, " ", "", "Invalid Discount Rate/Amount."},
        {w->txtPacking, "12.0", "12", ""},
        {w->txtPacking, "0", "0", ""},
        {w->txtPacking, "-2", "1", ""},
        {w->txtPacking, "32768", "", "Invalid Packing..."},   // more than a packing holds
        {w->txtPacking, "32767", "32767", ""},
        {w->txtPacking, "", "", "Invalid Packing..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.box->objectName().toStdString());
        ui.clear();
        type(c.box, QLatin1String(c.typed));
        // A result text means the entry was accepted: it is reformatted, no message shows and the
        // focus has moved on.
        if (*c.after) {
            EXPECT_EQ(c.box->text(), QLatin1String(c.after));
            EXPECT_TRUE(ui.messages().isEmpty());
            EXPECT_NE(focusName(), c.box->objectName());
        } else {
            // A refused entry keeps both the typed text and the focus, so the user can correct it
            // in place.
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QLatin1String(c.message));
            EXPECT_EQ(ui.last().icon, ui::Icon::None);
            EXPECT_EQ(focusName(), c.box->objectName());
            EXPECT_EQ(c.box->text(), QLatin1String(c.typed));
            // A valid number is put in because the box still has the focus. Leaving it with the
            // refused text would raise the same message again during the next case.
            c.box->setText(QStringLiteral("1"));
        }
    }
    // An empty discount value passes.
    ui.clear();
    // Only a truly empty text passes here. The single space in the table above is refused, so the
    // two must not be treated alike.
    type(w->txtValue, QString());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ItemMasterDetailTest, KeyFilters)
{
    const auto w = detail();
    w->txtListCost->setFocus();
    w->txtListCost->clear();
    // Signs, the comma, the letter and the second decimal point are dropped one by one as they are
    // typed, which leaves 123.45.
    QTest::keyClicks(w->txtListCost, QStringLiteral("1-2,+3.4.5a"));
    EXPECT_EQ(w->txtListCost->text(), QStringLiteral("123.45"));
    w->txtQty->setFocus();
    w->txtQty->clear();
    // This box takes letters as well as digits and puts them in upper case; the point, the minus
    // and the percent do not get in.
    QTest::keyClicks(w->txtQty, QStringLiteral("12ab.-%"));
    EXPECT_EQ(w->txtQty->text(), QStringLiteral("12AB"));
    if (w->txtHigh->isVisible()) ADD_FAILURE() << "the limits belong to one site";
}

TEST_F(ItemMasterDetailTest, CodeBoxesThroughTheirLookups)
{
    const auto w = detail();
    // A code of one supplier is taken without a lookup.
    type(w->txtSupplierCode, QStringLiteral("5"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("PHARMA LINK"));
    EXPECT_FALSE(ui.modalsShown().contains(QStringLiteral("frmLookup")));
    // A text that matches none: the lookup opens; closed without a choice, the focus stays.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        d->reject();
        return int(QDialog::Rejected);
    });
    type(w->txtSupplierCode, QStringLiteral("NOBODY"));
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmLookup")), 1);
    EXPECT_EQ(focusName(), QStringLiteral("txtSupplierCode"));
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("NOBODY"));
    // The name still shows the last supplier that was found: a lookup closed without a choice
    // changes neither box.
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("PHARMA LINK"));
    // "..." lists every active supplier at once, whatever the box holds; the choice fills both.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        auto* l = qobject_cast<frmLookup*>(d);
        EXPECT_EQ(l->grdLookup->Rows(), 4);   // the header and three suppliers
        // Row 0 is the header, and the code is in column 1 of this grid. The row is found by its
        // code, so the order of the suppliers does not matter.
        for (int r = 1; r < l->grdLookup->Rows(); ++r)
            if (l->grdLookup->TextMatrix(r, 1) == QLatin1String("6")) l->grdLookup->setRow(r);
        l->cmdOptions[1]->click();
        return d->result();
    });
    w->cmdSearch[0]->click();
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("6"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MAKER LABS"));
    // An emptied code empties the name without a lookup.
    const int shown = int(ui.modalsShown().size());
    type(w->txtSupplierCode, QString());
    EXPECT_TRUE(w->txtSupplierName->text().isEmpty());
    EXPECT_EQ(ui.modalsShown().size(), shown);
    // The unit of measure and the group type by their codes.
    type(w->txtUOMCode, QStringLiteral("2"));
    EXPECT_EQ(w->txtUOMDesc->text(), QStringLiteral("BOTTLE"));
    type(w->txtGroupCode, QStringLiteral("7"));
    EXPECT_EQ(w->txtGroupDescription->text(), QStringLiteral("ANTIBIOTICS"));
}

TEST_F(ItemMasterDetailTest, TheHealthDepartmentCodeIsOpenToDrugsOnly)
{
    item("3", "GAUZE", {{"ItemClassificationID", "2"}});
    const auto w = detail();
    EXPECT_FALSE(w->txtDOHCode->isReadOnly());   // a drug, from its load
    // The entry is found by its text, so the test does not depend on the order of the
    // classifications.
    w->cboClass->setCurrentIndex(w->cboClass->findText(QStringLiteral("MEDICAL SUPPLIES")));
    EXPECT_TRUE(w->txtDOHCode->isReadOnly());
    w->cboClass->setCurrentIndex(w->cboClass->findText(QStringLiteral("MEDICINES")));
    EXPECT_FALSE(w->txtDOHCode->isReadOnly());
    // The first key typed into an open box is kept.
    w->txtDOHCode->setFocus();
    w->txtDOHCode->clear();
    QTest::keyClicks(w->txtDOHCode, QStringLiteral("d-1"));
    EXPECT_EQ(w->txtDOHCode->text(), QStringLiteral("D-1"));
    w->cmdCancel->click();
    // The box was open a moment ago, for a drug. Loading an item of classification 2 must close it
    // again without any change made in the list.
    edit(*w, QStringLiteral("3"));
    EXPECT_TRUE(w->txtDOHCode->isReadOnly());
    // The lists take their own entries only; an inactive classification is not offered.
    EXPECT_TRUE(w->cboClass->lineEdit()->isReadOnly());
    EXPECT_EQ(w->cboClass->findText(QStringLiteral("OLD CLASS")), -1);
    EXPECT_EQ(w->cboCategory->count(), 1);   // active by "A"
}

TEST_F(ItemMasterDetailTest, TheKitTypeOfAnItemIsShownThoughNotListed)
{
    // The item points to a kit that the list does not offer. The box must show its name all the
    // same, or the user would take the item for one without a kit type.
    item("3", "DELIVERY PACK", {{"KitID", "1"}});
    const auto w = detail(QStringLiteral("3"));
    // A result of -1 means that the text is not among the entries, so the name checked next must
    // come from the item itself.
    EXPECT_EQ(w->cboKitType->findText(QStringLiteral("DELIVERY KIT")), -1);
    EXPECT_EQ(w->cboKitType->Text(), QStringLiteral("DELIVERY KIT"));
    EXPECT_NE(w->cboKitType->findText(QStringLiteral("SUTURE KIT")), -1);
}

TEST_F(ItemMasterDetailTest, VAAndHMOMarkupsBySwitchAndRight)
{
    seedSwitch(QStringLiteral("103"), 1);
    seedSwitch(QStringLiteral("104"), 1);
    // The two rights are set differently on purpose, so a window that mixes them up would open the
    // wrong box.
    modInventory::isVARates = false;
    modInventory::isHMORates = true;
    {
        const auto seed = seeding();
        // A mark-up of 5 is stored although the HMO box is off. The window must go by the box and
        // show nothing.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET isVA = 1, VAMarkUpIn = 10, VAMarkUpOut = 12, isHMO = 0, HMOMarkUpIn = 5 WHERE ItemID = '2'"));
    }
    const auto w = detail();
    // Shown by the switches; the VA mark-ups are not this user's to change.
    EXPECT_TRUE(w->frmVA->isVisible());
    EXPECT_FALSE(w->chkVA->isEnabled());
    EXPECT_TRUE(w->chkHMOB->isEnabled());
    EXPECT_TRUE(w->chkVA->isChecked());
    EXPECT_EQ(w->txtVAMarkUpIn->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtVAMarkUpOut->text(), QStringLiteral("12"));
    // No HMO mark-ups: the boxes are empty and closed.
    EXPECT_FALSE(w->chkHMOB->isChecked());
    EXPECT_TRUE(w->txtHMOMarkUpIn->text().isEmpty());
    EXPECT_FALSE(w->txtHMOMarkUpIn->isEnabled());
    w->chkHMOB->click();
    EXPECT_TRUE(w->txtHMOMarkUpIn->isEnabled());
    w->txtHMOMarkUpIn->setText(QStringLiteral("7"));
    // Unticking discards the 7 just typed and closes the box, so no mark-up is left standing
    // beside an unticked choice.
    w->chkHMOB->click();
    EXPECT_TRUE(w->txtHMOMarkUpIn->text().isEmpty());
    EXPECT_FALSE(w->txtHMOMarkUpIn->isEnabled());
}

TEST_F(ItemMasterDetailTest, PireldaItemsKeepTheirLoadedMarkups)
{
    modInventory::gstrClientName = QStringLiteral("ZOLKIVAR");
    modInventory::isPireldaMarkUp = true;
    insertRow(QStringLiteral("tbPharmaPireldaMarkup"), {{"Markup", 15.0}});
    item("3", "PIRELDA SYRUP", {{"isPirelda", 1}, {"MarkupIn", 40.0}, {"MarkupOut", 45.0}});
    const auto w = open();
    // The list has to be switched to the Pirelda items before item 3 can be opened, and switched
    // back before item 2.
    w->chkDisplayPirelda->click();
    edit(*w, QStringLiteral("3"));
    EXPECT_TRUE(w->chkPirelda->isChecked());
    // The percentage comes from the mark-up table filled above with 15, not from the item, which
    // carries 40 and 45.
    EXPECT_EQ(w->lblPireldaMarkup->text(), QStringLiteral("15%"));
    w->cmdCancel->click();
    w->chkDisplayPirelda->click();
    edit(*w, QStringLiteral("2"));   // the box clears: the loaded mark-ups stay
    EXPECT_FALSE(w->chkPirelda->isChecked());
    EXPECT_EQ(w->txtMarkupIn->text(), QStringLiteral("20"));
    EXPECT_EQ(w->txtMarkupOut->text(), QStringLiteral("30"));
    // A user's click clears them, as the rule says.
    w->chkPirelda->click();
    w->chkPirelda->click();
    EXPECT_TRUE(w->txtMarkupIn->text().isEmpty());
}

TEST_F(ItemMasterDetailTest, ContractDateDiscountExpiryAndReferencePrice)
{
    seedSwitch(QStringLiteral("56"), 1);
    const auto w = detail();
    w->chkWithContract->click();
    EXPECT_TRUE(w->txtDueDate->hasFocus());
    // The text fits the input mask, but February has no day 30, so only a real date check can
    // refuse it.
    w->txtDueDate->setText(QStringLiteral("02/30/2025"));
    QTest::keyClick(w->txtDueDate, Qt::Key_Tab);
    // Pending events are handled first, so that a focus change still in the queue is done before
    // the checks.
    QApplication::processEvents();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid contract date."));
    EXPECT_TRUE(w->txtDueDate->hasFocus());
    ui.clear();
    type(w->txtDueDate, QStringLiteral("02/28/2025"));
    EXPECT_TRUE(ui.messages().isEmpty());
    // Taking the contract away also empties the date, leaving just the mask.
    w->chkWithContract->click();
    EXPECT_EQ(w->txtDueDate->displayText(), QStringLiteral("  /  /    "));

    // A discount that expires today or earlier is questioned; the date stays.
    w->txtValue->setText(QStringLiteral("5"));
    w->dtpExpiry->setDate(QDate::currentDate());
    w->dtpExpiry->setFocus();
    w->txtFixedPrice->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ui.last().text, QStringLiteral("Discount Expiry Date must be later than today."));
    // Here the message is a notice only: the focus moves on, unlike the contract date and the MDRP
    // price, which hold it.
    EXPECT_FALSE(w->dtpExpiry->hasFocus());

    ui.clear();
    w->chkMDRP->click();
    // Zero is a valid number but not a valid price here, so the box keeps the focus until 12.50 is
    // entered.
    type(w->txtMDRP, QStringLiteral("0"));
    EXPECT_EQ(ui.last().text, QStringLiteral("MDRP Price should be greater than zero."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_TRUE(w->txtMDRP->hasFocus());
    ui.clear();
    type(w->txtMDRP, QStringLiteral("12.50"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ItemMasterDetailTest, WhatSitesSwitchesAndRightsShow)
{
    const struct {
        const char* site;
        const char* switchOn;   // "" none
        // Each case carries its own check. Most ask isVisibleTo, which tells whether a control
        // would show if the window did, so the result does not depend on the window being on
        // screen.
        std::function<bool(frmBuildProduct&)> holds;
        const char* what;
    } cases[] = {
        {"VLOX", "", [](frmBuildProduct& w) { return !w.optMT[2]->isVisibleTo(&w); }, "no NM type at VLOX"},
        {"", "", [](frmBuildProduct& w) { return w.optMT[2]->isVisibleTo(&w); }, "the NM type elsewhere"},
        {"WOTRA", "", [](frmBuildProduct& w) { return !w.optOT[0]->isVisibleTo(&w); }, "no XR/LB at WOTRA"},
        {"WOTRA", "77", [](frmBuildProduct& w) { return w.optOT[0]->isVisibleTo(&w); }, "XR/LB at WOTRA with switch 77"},
        {"PAWY", "", [](frmBuildProduct& w) { return !w.cmdSave->isEnabled(); }, "no SAVE at PAWY without the right"},
        {"", "89", [](frmBuildProduct& w) { return !w.txtMarkupIn->isVisibleTo(&w) && !w.Label2_7->isVisibleTo(&w); }, "socialized prices"},
        {"", "63", [](frmBuildProduct& w) { return w.chkGmap->isVisibleTo(&w); }, "G-Map"},
        {"", "", [](frmBuildProduct& w) { return !w.chkGmap->isVisibleTo(&w) && !w.frmMWPAndMRP->isVisibleTo(&w); }, "no G-Map, MWP or MRP"},
        {"Q7TX", "", [](frmBuildProduct& w) { return w.frameHILOW->isVisibleTo(&w) && w.cmdRandBarcode->isVisibleTo(&w); }, "limits at Q7TX"},
        {"", "67", [](frmBuildProduct& w) { return !w.txtPreparation->isHidden() && !w.Label2_30->isHidden(); }, "preparation"},
        {"", "", [](frmBuildProduct& w) { return w.txtAdministration->isHidden(); }, "no preparation"},
        {"", "109", [](frmBuildProduct& w) { return w.fraRoute->isVisibleTo(&w); }, "route"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modInventory::gstrClientName = QLatin1String(c.site);
        // The save right is withdrawn for all cases, though only the PAWY case looks at the
        // button.
        modInventory::CanSaveEditMaster = false;
        {
            const auto seed = seeding();
            // All switches are removed first, so a case runs with its own switch or with none,
            // whatever the case before it stored.
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
            if (*c.switchOn) db().exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, 1)"), {{"k", QLatin1String(c.switchOn)}});
        }
        // The switches are held in memory, so the changed table has no effect until they are
        // loaded again. This must happen before the window opens.
        gclsSwitches.Load(db());
        const auto w = detail();
        EXPECT_TRUE(c.holds(*w));
    }
    // Without the packing right the packing stays closed, for a new item too.
    modInventory::gstrClientName.clear();
    modInventory::isMasterPacking = false;
    const auto w = detail();
    EXPECT_FALSE(w->txtPacking->isEnabled());
    EXPECT_TRUE(w->txtProductName->isEnabled());
    // Starting a new item opens the boxes afresh, which is where a closed packing box could be
    // opened by mistake.
    w->cmdCancel->click();
    w->cmdOptions[0]->click();
    EXPECT_FALSE(w->txtPacking->isEnabled());
}

TEST_F(ItemMasterDetailTest, AnItemThatIsGoneSaysSoAndKeepsTheDetail)
{
    const auto w = detail();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvMaster WHERE ItemID = '2'"));
    }
    // Going back does not remove the deleted item from the list, so the next click still asks for
    // item 2 and its load finds nothing.
    w->cmdCancel->click();
    w->cmdOptions[1]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Error Loading Record..."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    // The failed load must not clear the boxes: they still show the item as it was loaded before.
    EXPECT_EQ(w->txtProductName->text(), QStringLiteral("AMOXICILLIN"));
}

TEST_F(ItemMasterDetailTest, FailuresOfTheLoadNameTheProgramOrSayWhatFailed)
{
    // A list that cannot be read keeps the window closed; its box names "Inventory".
    testsupport::schemaWillChange();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbInvKit"));
    }
    {
        frmBuildProduct w;
        // The load itself reports the failure through its result, and the single message shows
        // that it stopped at the first list it could not read.
        EXPECT_FALSE(w.load());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("\r\nin Inventory.frmBuildProduct.Form_Load at line 110"))) << ui.last().text.toStdString();
    }
    // The classification list says what failed in a plain box; the window opens without it.
    ui.clear();
    {
        const auto seed = seeding();
        // The kit table is put back first, so this load gets past the earlier failure. Dropping
        // the status column then breaks the classification list alone.
        db().exec(QStringLiteral("CREATE TABLE tbInvKit (KitID VARCHAR(10), Kit VARCHAR(50), Active VARCHAR(1))"));
        db().exec(QStringLiteral("ALTER TABLE tbInvClassification DROP COLUMN Status"));
    }
    frmBuildProduct w;
    EXPECT_TRUE(w.load());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_NE(ui.last().title, QStringLiteral("Application Error"));
    // The list is left empty, while the load still succeeds: this failure costs the user one box
    // and not the window.
    EXPECT_EQ(w.cboClass->count(), 0);
}

} // namespace
