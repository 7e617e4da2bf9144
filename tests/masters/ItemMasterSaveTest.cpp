// The item master's save: every field written and read back, the checks in their order, the
// three answers of the price confirmation with what each writes, and a save that fails at any
// of its statements writing nothing at all.
#include "ItemMasterFixture.h"
#include "masters/frmRemainingStocks.h"
#include "records/clsItemMaster.h"
#include "startup/InputHelpers.h"
#include "support/Keys.h"
#include "support/TestDatabase.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <mutex>
#include <optional>
#include <thread>

using namespace itemmastertest;
using modInventory::gclsSwitches;

namespace {

// Drives the item master's window against a test database, then checks what the tables hold, which
// messages came up and where the window stands. SetUp stocks item 2 at locations 1 and 19; a test
// then opens the window, fills the boxes, scripts the answers of the modal windows in advance,
// clicks SAVE and reads the rows back. snapshot() turns the tables a save may touch into text, so
// a refused, cancelled or failed save can be shown to have left them alone. Site name, switches
// and rate flags are globals, set before the save they influence.
class ItemMasterSaveTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the override, so the base set-up has to be called by hand, and
        // before the rows below are added to what it prepares.
        ItemMasterTest::SetUp();
        // The tests type a list cost and expect selling prices worked out from it, 120 giving 144
        // and 156 for instance.
        modInventory::isListCost = true;
        // The tests count on item 2 being the one item with a bar code, and on the next new item
        // getting code 3. Another item added here would shift those codes and totals.
        item("2", "AMOXICILLIN", {{"ItemDesc", "500MG CAPSULE"}, {"BarCode", "4800123"}});
        // The stock on hand is given at location 1 alone: the deactivation test expects exactly
        // this location in the window of remaining stocks.
        stock("1", "2", {{"OnHand", 50.0}});
        // Prices one higher than location 1's 120 and 130, so that a recorded old price shows
        // which location it was taken from.
        stock("19", "2", {{"SellingPriceIn", 121.0}, {"SellingPriceOut", 131.0}});
    }
    static void choose(ui::DataCombo* combo, const QString& text)
    {
        // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) clears the
        // choice. The assertion after it turns a missing entry into a failure here instead of a
        // puzzling refusal at the save. It leaves this helper, not the test that called it.
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->Text(), text);
    }
    // A new item with what every save needs.
    void newItem(frmBuildProduct& w, const QString& name)
    {
        // Opens the detail for a new item and fills it but does not save; the caller adds what its
        // case needs, scripts the price window where it expects one, and clicks SAVE itself.
        w.cmdOptions[0]->click();
        w.txtProductName->setText(name);
        type(w.txtSupplierCode, QStringLiteral("4"));
        choose(w.cboClass, QStringLiteral("MEDICINES"));
        w.optMT[1]->click();
    }
    // Everything the save may change, as text.
    QStringList snapshot()
    {
        QStringList out;
        // Appends one line per row, the columns joined in table order. The queries below are all
        // sorted, because two snapshots are compared as lists and an unsorted read could differ
        // without a change in the data. NULL and empty text both come out empty here, so a test
        // that must tell them apart asks for the column itself.
        auto dump = [&](const QString& sql) {
            for (const db::Row& r : db().rows(sql)) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i) values << r.at(i).toString();
                out << values.join(QLatin1Char('|'));
            }
        };
        dump(QStringLiteral("SELECT * FROM tbInvMaster ORDER BY ItemID"));
        dump(QStringLiteral("SELECT * FROM tbInvent ORDER BY LocationID, ItemID"));
        dump(QStringLiteral("SELECT * FROM tbInvChangePrice ORDER BY ChangeID"));
        // Of the history just the item and two of its figures are taken; an added history row
        // still shows as an extra line.
        dump(QStringLiteral("SELECT ItemID, ListCost, MarkupIn FROM tbInvMaster_Log ORDER BY ItemID, TransDate"));
        // Narrowed to the lines a save of the master file writes, "Added in" and "Edited in"
        // alike, so other entries in the user log do not make two snapshots differ.
        dump(QStringLiteral("SELECT LogText FROM tbInvUserLog WHERE LogText LIKE '%Master File Item#%' ORDER BY LogID"));
        dump(QStringLiteral("SELECT * FROM tbInvSocialize ORDER BY LocationID, ItemID, RoomClassID"));
        dump(QStringLiteral("SELECT LocationID, ItemID, RoomClassID, SellingPriceIn FROM tbinvSocializePriceChangeLog ORDER BY LocationID, ItemID, RoomClassID"));
        return out;
    }
};

TEST_F(ItemMasterSaveTest, EveryFieldIsWrittenAndReadBack)
{
    // The same ten keys the round-trip test sets to show the detail's optional boxes. They are set
    // before the window is opened, and the VA, HMO, MRP and route boxes filled below belong to
    // them.
    for (const char* key : {"56", "63", "67", "96", "103", "104", "106", "109", "123", "214"}) seedSwitch(QLatin1String(key), 1);
    modInventory::isVARates = modInventory::isHMORates = true;
    const auto w = open();
    w->cmdOptions[0]->click();
    const QString name = QStringLiteral("CO-AMOXICLAV \"FORTE\" 50%_O'NE");   // pasted: the apostrophe stays
    w->txtProductName->setText(name);
    w->txtProductDesc->setText(QStringLiteral("SUSPENSIÓN 457MG/5ML"));
    w->txtBrandName->setText(QStringLiteral("AUGMENTIN"));
    // Unlike the name, this code does not keep its apostrophe: the row and the reopened box are
    // both expected to hold a grave accent in its place.
    w->txtGLCode->setText(QStringLiteral("GL'01"));
    w->txtOldItemID->setText(QStringLiteral("OLD-9"));
    w->txtBarCode->setText(QStringLiteral("ABC-123"));
    type(w->txtSupplierCode, QStringLiteral("4"));
    type(w->txtManufacturer, QStringLiteral("6"));
    type(w->txtUOMCode, QStringLiteral("2"));
    type(w->txtGroupCode, QStringLiteral("7"));
    w->txtRoute->setText(QStringLiteral("ORAL"));
    type(w->txtPacking, QStringLiteral("12"));
    type(w->txtDownTime, QStringLiteral("3"));
    type(w->txtListCost, QStringLiteral("100.5"));
    w->txtAverageCost->setText(QStringLiteral("90.1234"));
    type(w->txtMarkupIn, QStringLiteral("25"));
    type(w->txtMarkupOut, QStringLiteral("35"));
    w->chkVA->click();
    w->txtVAMarkUpIn->setText(QStringLiteral("10"));
    w->txtVAMarkUpOut->setText(QStringLiteral("12"));
    w->chkHMOB->click();
    w->txtHMOMarkUpIn->setText(QStringLiteral("5"));
    w->txtHMOMarkUpOut->setText(QStringLiteral("6"));
    w->txtMWP->setText(QStringLiteral("150"));
    w->txtMRP->setText(QStringLiteral("300"));
    choose(w->cboClass, QStringLiteral("MEDICINES"));
    w->txtDOHCode->setText(QStringLiteral("DOH-77"));
    choose(w->cboCategory, QStringLiteral("ORAL"));
    choose(w->cboSubClass, QStringLiteral("ANTI-INFECTIVES"));
    choose(w->cboAntibioticClass, QStringLiteral("PENICILLINS"));
    choose(w->cboKitType, QStringLiteral("SUTURE KIT"));
    choose(w->cboPrescription, QStringLiteral("RX ONLY"));
    w->optTagging[2]->click();
    w->optMT[3]->click();
    w->optOT[1]->click();
    // click() toggles, so the results checked later depend on how a new item starts: nine of these
    // boxes begin clear and end as 1, while chkSD begins ticked and ends as 0. A changed default
    // would turn the expectation round.
    for (QCheckBox* c : {w->chkEndorse, w->chkSD, w->chkLOT, w->chkBP, w->chkHighAlert, w->chkRefrigerated, w->chkGmap, w->chkPNF,
                         w->chkIsRetail, w->chkVATExempt})
        c->click();   // the senior-citizen discount was ticked: now clear
    // One value box serves both kinds of discount, and the chosen button decides the column: with
    // the amount chosen, 15 must end in MacDiscAmount and MacDiscPercent must be 0.
    w->optAmount->click();
    w->txtValue->setText(QStringLiteral("15"));
    // Taken once and kept, so that the row and the reopened box are compared with the same day
    // even if midnight passes during the test.
    const QDate expiry = QDate::currentDate().addDays(30);
    w->dtpExpiry->setDate(expiry);
    w->txtFixedPrice->setText(QStringLiteral("10"));
    w->txtFixedCharge->setText(QStringLiteral("11.5"));
    w->txtFixedEmp->setText(QStringLiteral("12"));
    w->txtQty->setText(QStringLiteral("5"));
    w->chkWithContract->click();
    w->txtDueDate->setText(QStringLiteral("12/31/2027"));
    w->chkMDRP->click();
    // Kept as text, not as a number: the trailing zero of 55.50 must survive in the row and in the
    // reopened box, whereas the list cost is shown as 100.5.
    w->txtMDRP->setText(QStringLiteral("55.50"));
    // The line break is part of the case; it must come back unchanged from the column and from the
    // box.
    w->txtIndication->setPlainText(QStringLiteral("Infections of the\nrespiratory tract"));
    w->txtDosage->setPlainText(QStringLiteral("500MG EVERY 8 HOURS"));
    w->txtSpecPrec->setPlainText(QStringLiteral("Penicillin allergy"));
    w->txtAdvReac->setPlainText(QStringLiteral("Rash"));
    w->txtInteraction->setPlainText(QStringLiteral("Probenecid"));
    w->txtPreg->setPlainText(QStringLiteral("Category B"));
    w->txtPrePostAdv->setPlainText(QStringLiteral("Take with food"));
    w->txtReconstitution->setPlainText(QStringLiteral("Add 60ML water"));
    w->txtStability->setPlainText(QStringLiteral("7 days"));
    w->txtStorage->setPlainText(QStringLiteral("Below 25°C"));
    w->txtPharmaForm->setText(QStringLiteral("SUSPENSION"));
    w->txtPreparation->setPlainText(QStringLiteral("Shake well"));
    w->txtAdministration->setPlainText(QStringLiteral("Oral"));

    w->cmdSave->click();
    // Asserted, not just expected: without a saved item the row read next would not exist. The
    // failure text lists the messages shown, which tells which check refused the save.
    ASSERT_EQ(ui.last().text, QStringLiteral("Item successfully created.")) << ui.texts().join(QLatin1Char('\n')).toStdString();
    const QString code = QStringLiteral("3");   // the next code after 2
    const auto row = db().row(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :i"), {{"i", code}});
    ASSERT_TRUE(row.has_value());
    // Column against stored value. The C++ type of the value matters, since it selects the
    // comparison in the loop below: a code kept as text is written as a string ("4"), a flag or
    // count as an int (12), a measure as a double (3.0).
    const struct {
        const char* column;
        QVariant expected;
    } columns[] = {
        {"ItemName", name}, {"ItemDesc", QStringLiteral("SUSPENSIÓN 457MG/5ML")}, {"BrandName", QStringLiteral("AUGMENTIN")},
        {"GLCode", QStringLiteral("GL`01")}, {"OldItemID", QStringLiteral("OLD-9")}, {"BarCode", QStringLiteral("ABC-123")},
        {"SupplierID", QStringLiteral("4")}, {"ManufacturerID", QStringLiteral("6")}, {"UnitOfMeasureID", 2}, {"GroupCode", 7},
        {"Route", QStringLiteral("ORAL")}, {"Packing", 12}, {"DownTime", 3.0}, {"ListCost", 100.5}, {"MarkupIn", 25.0}, {"MarkupOut", 35.0},
        {"isVA", 1}, {"VAMarkUpIn", 10.0}, {"VAMarkUpOut", 12.0}, {"isHMO", 1}, {"HMOMarkUpIn", 5.0}, {"HMOMarkUpOut", 6.0},
        {"ItemClassificationID", QStringLiteral("1")}, {"DOHCode", QStringLiteral("DOH-77")}, {"ItemCategory", QStringLiteral("1")},
        {"SubClass", QStringLiteral("1")}, {"AntibioticClassID", QStringLiteral("1")}, {"KitID", QStringLiteral("2")},
        {"PrescriptionID", QStringLiteral("1")}, {"ItemClass", QStringLiteral("C")}, {"MedicareType", QStringLiteral("3")},
        {"MedicareCategory", QStringLiteral("B")}, {"ItemStatus", 0}, {"OralInject", QStringLiteral("O")}, {"IsSeniorDiscounted", 0},
        {"WithLOTNumber", 1}, {"WithByProduct", 1}, {"isHighAlert", 1}, {"isRefrigerated", 1}, {"isGMAP", 1}, {"PNF", 1},
        {"isRetail", 1}, {"isVATExempt", 1}, {"MacDiscPercent", 0.0}, {"MacQuantity", 5.0}, {"WithContract", 1},
        {"ContractDate", QStringLiteral("12/31/2027")}, {"isMDRP", 1}, {"MDRPDrugPrice", QStringLiteral("55.50")},
        {"Indication", QStringLiteral("Infections of the\nrespiratory tract")}, {"Storage", QStringLiteral("Below 25°C")},
        {"PharmaForm", QStringLiteral("SUSPENSION")}, {"Preparation", QStringLiteral("Shake well")}, {"Administration", QStringLiteral("Oral")},
    };
    for (const auto& c : columns) {
        const QVariant v = row->value(QLatin1String(c.column));
        // Both sides are converted to the expected value's type, so a figure the driver returns as
        // text, as with PostgreSQL's NUMERIC, still equals the same figure returned as a number.
        // The column name goes into the failure text, because the loop gives the same source line
        // for the whole table.
        if (c.expected.metaType().id() == QMetaType::Double) EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.column;
        else if (c.expected.metaType().id() == QMetaType::Int) EXPECT_EQ(v.toInt(), c.expected.toInt()) << c.column;
        else EXPECT_EQ(v.toString(), c.expected.toString()) << c.column;
    }
    // Money exactly.
    EXPECT_EQ(row->money(QStringLiteral("AverageCost")), Currency::fromString(QStringLiteral("90.1234")));
    // Compared as Currency, because a double could hide a difference in the last stored decimal.
    EXPECT_EQ(row->money(QStringLiteral("MacDiscAmount")), Currency(15));
    EXPECT_EQ(row->money(QStringLiteral("FixedCharge")), Currency::fromString(QStringLiteral("11.5")));
    EXPECT_EQ(row->money(QStringLiteral("MWP")), Currency(150));
    EXPECT_EQ(row->money(QStringLiteral("MRP")), Currency(300));
    EXPECT_EQ(records::dateOf(*row, QStringLiteral("ExpiryDate")), expiry);
    // The new code, not "New", in the history and the user log.
    EXPECT_EQ(count(QStringLiteral("tbInvMaster_Log"), QStringLiteral("ItemID = :i AND UserID = 'TESTER'"), {{"i", code}}), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"),
                    {{"t", QStringLiteral("Added in Master File Item# : 3 Item Name : ") + name + QStringLiteral("/SUSPENSIÓN 457MG/5ML")}}),
              1);
    // The list is shown again; opened, the item shows what was typed.
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    // The item was saved with isGMAP at 1, so the list is switched to G-Map items before the item
    // is opened from it.
    w->chkShowGMAPItems->click();
    edit(*w, code);
    EXPECT_EQ(w->txtProductName->text(), name);
    EXPECT_EQ(w->txtGLCode->text(), QStringLiteral("GL`01"));
    // The item's row holds codes, not these names. Supplier 4, manufacturer 6, unit 2 and group 7
    // must be looked up again when the item is opened, so the names test the loading as well as
    // the save.
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
    EXPECT_EQ(w->txtManufacturerName->text(), QStringLiteral("MAKER LABS"));
    EXPECT_EQ(w->txtUOMDesc->text(), QStringLiteral("BOTTLE"));
    EXPECT_EQ(w->txtGroupDescription->text(), QStringLiteral("ANTIBIOTICS"));
    EXPECT_EQ(w->txtListCost->text(), QStringLiteral("100.5"));
    EXPECT_EQ(w->txtAverageCost->text(), QStringLiteral("90.1234"));
    EXPECT_EQ(w->txtPacking->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtVAMarkUpOut->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtHMOMarkUpIn->text(), QStringLiteral("5"));
    EXPECT_EQ(w->txtMRP->text(), QStringLiteral("300"));
    // The first entry spells out std::pair to fix the element type for the list; the braces after
    // it could not be deduced alone.
    for (const auto& [combo, text] : {std::pair{w->cboClass, "MEDICINES"}, {w->cboCategory, "ORAL"}, {w->cboSubClass, "ANTI-INFECTIVES"},
                                      {w->cboAntibioticClass, "PENICILLINS"}, {w->cboKitType, "SUTURE KIT"}, {w->cboPrescription, "RX ONLY"}})
        EXPECT_EQ(combo->Text(), QLatin1String(text));
    EXPECT_TRUE(w->optTagging[2]->isChecked());
    EXPECT_TRUE(w->optMT[3]->isChecked());
    EXPECT_TRUE(w->optOT[1]->isChecked());
    EXPECT_TRUE(w->optAmount->isChecked());
    EXPECT_EQ(w->txtValue->text(), QStringLiteral("15"));
    EXPECT_EQ(w->dtpExpiry->date(), expiry);
    EXPECT_EQ(w->txtFixedCharge->text(), QStringLiteral("11.5"));
    EXPECT_EQ(w->txtDueDate->text(), QStringLiteral("12/31/2027"));
    EXPECT_EQ(w->txtMDRP->text(), QStringLiteral("55.50"));
    EXPECT_EQ(w->txtIndication->toPlainText(), QStringLiteral("Infections of the\nrespiratory tract"));
    EXPECT_EQ(w->txtPreparation->toPlainText(), QStringLiteral("Shake well"));
    for (QCheckBox* c : {w->chkEndorse, w->chkLOT, w->chkBP, w->chkHighAlert, w->chkRefrigerated, w->chkGmap, w->chkPNF, w->chkIsRetail,
                         w->chkVATExempt, w->chkVA, w->chkHMOB, w->chkWithContract, w->chkMDRP})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_FALSE(w->chkSD->isChecked());
    // Fixed prices went to every location of the item: it has none yet.
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '3'")), 0);
}

// Runs one table of faulty entries: each case opens item 2, spoils one thing, saves, and expects
// the refusal's text, icon and title, the focus in the box to correct, the detail tab still in
// front and the database untouched.
TEST_F(ItemMasterSaveTest, TheChecksInTheirOrder)
{
    // The other item the last cases collide with. Its bar code, its code 8 and its name,
    // description and brand together are each refused to item 2.
    item("8", "DUPLICATE", {{"ItemDesc", "TABLET"}, {"BrandName", "BRAND"}, {"BarCode", "77001"}});
    const struct {
        const char* what;
        // The client name put in force for the case; the limits check, for one, is tried under
        // Q7TX. Empty means no particular site.
        const char* site;
        // Key of the one switch the case needs; an empty string leaves the switch table empty.
        const char* switchOn;
        std::function<void(frmBuildProduct&)> arrange;
        const char* message;
        ui::Icon icon;
        // Object name of the widget that must hold the focus after the refusal. For a member of a
        // button array it carries the index, as in optMT_1.
        const char* focus;
    } cases[] = {
        {"route", "", "109", [](frmBuildProduct& w) { w.txtRoute->clear(); w.optMT[1]->click(); },
         "Please add a value to route", ui::Icon::Critical, "txtRoute"},
        {"VA mark-up", "", "103", [](frmBuildProduct& w) {
             // One valid and one negative mark-up: the focus must go to the out-patient box with
             // the -1, not to the first box of the pair.
             w.chkVA->click();
             w.txtVAMarkUpIn->setText(QStringLiteral("5"));
             w.txtVAMarkUpOut->setText(QStringLiteral("-1"));
         }, "Invalid VA Markup.", ui::Icon::Information, "txtVAMarkUpOut"},
        {"MRP empty", "", "123", [](frmBuildProduct& w) {
             w.txtMRP->clear();
             w.txtMWP->setText(QStringLiteral("5"));
         }, "Invalid MRP/MWP Markup", ui::Icon::Information, "txtMRP"},
        {"MWP not a number", "", "123", [](frmBuildProduct& w) {
             w.txtMRP->setText(QStringLiteral("5"));
             w.txtMWP->setText(QStringLiteral("abc"));
         }, "Invalid MRP/MWP Markup", ui::Icon::Information, "txtMWP"},
        {"list cost above MRP once both are whole numbers", "", "123", [](frmBuildProduct& w) {
             // Rounding decides here: 10.6 becomes 11 and 10.2 becomes 10, so the list cost is
             // above the MRP. Cut off instead of rounded, both would be 10 and nothing would be
             // refused.
             w.txtMRP->setText(QStringLiteral("10.2"));
             w.txtMWP->setText(QStringLiteral("0"));
             w.txtListCost->setText(QStringLiteral("10.6"));
         }, "List Cost is Greater than MRP", ui::Icon::Information, "txtListCost"},
        {"list cost above an MRP of 0 while the MWP is set", "", "123", [](frmBuildProduct& w) {
             // An MRP of 0 still takes part in the comparison when the MWP is set: 3 is above 0
             // and is refused.
             w.txtMRP->setText(QStringLiteral("0"));
             w.txtMWP->setText(QStringLiteral("5"));
             w.txtListCost->setText(QStringLiteral("3"));
         }, "List Cost is Greater than MRP", ui::Icon::Information, "txtListCost"},
        {"fixed price", "", "", [](frmBuildProduct& w) { w.txtFixedPrice->setText(QStringLiteral("12A")); }, "Invalid Cash Fixed Price.",
         ui::Icon::None, "txtFixedPrice"},
        {"packing", "", "", [](frmBuildProduct& w) { w.txtPacking->setText(QStringLiteral("40000")); }, "Invalid Packing...", ui::Icon::None,
         "txtPacking"},
        {"name", "", "", [](frmBuildProduct& w) { w.txtProductName->setText(QStringLiteral("  ")); }, "Product name is required.",
         ui::Icon::Information, "txtProductName"},
        {"supplier", "", "", [](frmBuildProduct& w) { w.txtSupplierCode->clear(); }, "Supplier is required.", ui::Icon::Information,
         "txtSupplierCode"},
        {"class", "", "", [](frmBuildProduct& w) { w.cboClass->setText(QString()); }, "Product class is required.", ui::Icon::Information,
         "cboClass"},
        {"neither Medicare box", "", "", [](frmBuildProduct& w) {
             // With their signals blocked, setChecked runs no connected handler that could tick
             // the other box again, so both stay clear. The blockers last until the end of this
             // function, past both calls.
             const QSignalBlocker a(w.chkMedicare), b(w.chkNonMedicare);
             w.chkMedicare->setChecked(false);
             w.chkNonMedicare->setChecked(false);
         }, "Medicare type is required.", ui::Icon::Information, "chkMedicare"},
        {"NM alone", "", "", [](frmBuildProduct& w) { w.optMT[2]->click(); }, "Medicare type is required.", ui::Icon::Information, "optMT_1"},
        {"limits", "Q7TX", "", [](frmBuildProduct& w) {
             w.txtLow->setText(QStringLiteral("0"));
             w.txtHigh->clear();
         }, "Invalid High or Low limits.", ui::Icon::Information, "txtLow"},
        {"bar code of another item", "", "", [](frmBuildProduct& w) { w.txtBarCode->setText(QStringLiteral(" 77001 ")); },
         "Barcode is already used.", ui::Icon::Information, "txtBarCode"},
        {"code of another item with a bar code", "", "", [](frmBuildProduct& w) { w.txtBarCode->setText(QStringLiteral("8")); },
         "Barcode is already used.", ui::Icon::Information, "txtBarCode"},
        {"duplicate", "", "", [](frmBuildProduct& w) {
             // Lower case and a trailing space are deliberate: the name must still count as the
             // same as DUPLICATE. All three fields have to match item 8 for the refusal.
             w.txtProductName->setText(QStringLiteral("duplicate "));
             w.txtProductDesc->setText(QStringLiteral("TABLET"));
             w.txtBrandName->setText(QStringLiteral("BRAND"));
         }, "Item already exists. Change product name, description or brand name.", ui::Icon::Information, "txtProductName"},
    };
    modInventory::isVARates = true;
    // Taken once for the whole table: no case may write, so a row slipped in by one of them would
    // show at its own comparison. The switch table changed in the loop is not part of the
    // snapshot.
    const QStringList before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modInventory::gstrClientName = QLatin1String(c.site);
        {
            // The guard lives for this block alone, so the direct changes to the table end before
            // the window and its save run.
            const auto seed = seeding();
            // Clears the previous case's switch, so that no more than one is on and a refusal can
            // be put down to it.
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
            if (*c.switchOn) db().exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, 1)"), {{"k", QLatin1String(c.switchOn)}});
        }
        // The switches are held in memory and the table was changed by plain SQL, so they are read
        // again before the window opens.
        gclsSwitches.Load(db());
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        c.arrange(*w);
        // Cleared after the entries are made, so the first message looked at below comes from the
        // save and not from filling the boxes.
        ui.clear();
        w->cmdSave->click();
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_EQ(ui.messages().first().text, QLatin1String(c.message));
        EXPECT_EQ(ui.messages().first().icon, c.icon);
        EXPECT_EQ(ui.messages().first().title, QStringLiteral("Inventory"));
        // Lets pending focus changes take effect before the focus is read. With no focused widget
        // at all the comparison below gets an empty name and fails instead of following a null
        // pointer.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QLatin1String(c.focus));
        EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(snapshot(), before);
        w->cmdCancel->click();   // the refused entries given up
        w->unload();
    }

    // The MRP check compares whole numbers: 10.4 against an MRP of 10.2 is no refusal.
    modInventory::gstrClientName.clear();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        db().exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('123', 1)"));
    }
    gclsSwitches.Load(db());
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    w->txtMRP->setText(QStringLiteral("10.2"));
    w->txtMWP->setText(QStringLiteral("0"));
    w->txtListCost->setText(QStringLiteral("10.4"));
    ui.clear();
    answerPrices(3);   // the prices' window is reached: the MRP check let the list cost through
    w->cmdSave->click();
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("List Cost is Greater than MRP"))) << ui.texts().join(QLatin1Char('|')).toStdString();
    // The missing message alone would also be seen if some other check had stopped the save. That
    // the price window came up shows the save went on past the checks.
    EXPECT_TRUE(ui.modalsShown().contains(QStringLiteral("frmPriceIncrease")));
    w->cmdCancel->click();
    w->unload();
}

TEST_F(ItemMasterSaveTest, NoDeactivationWhileStockRemains)
{
    seedSwitch(QStringLiteral("99"), 1);
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    // Index 1 is the inactive state, stored as ItemStatus 1; item 2 starts as 0.
    w->optStatus[1]->click();
    QStringList listed;
    // Registered before the click because the window opens inside it. The handler reads the grid
    // from row 1, below the headings, taking location code and name, and then presses OK. It
    // writes to a local by reference, so that list must outlive the saves.
    ui.onModal(QStringLiteral("frmRemainingStocks"), [&listed](QDialog* d) {
        auto* r = qobject_cast<frmRemainingStocks*>(d);
        for (int row = 1; row < r->fgGrid->Rows(); ++row) listed << r->fgGrid->TextMatrix(row, 1) + QLatin1Char(' ') + r->fgGrid->TextMatrix(row, 2);
        r->cmdOK->click();
        return d->result();
    });
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item still has stocks."));
    // Location 19 also carries the item but has no stock to report, so a single line is expected.
    EXPECT_EQ(listed, QStringList{"1 MAIN WAREHOUSE"});
    EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("ItemStatus"), QStringLiteral("ItemID = '2'")).toInt(), 0);
    // Without switch 99 the item is made inactive whatever it holds.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
    }
    gclsSwitches.Load(db());
    // The same window with its entries untouched: the refused save left "inactive" chosen, and
    // reloading the switches is enough to let it through, without opening the item again.
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("ItemStatus"), QStringLiteral("ItemID = '2'")).toInt(), 1);
}

TEST_F(ItemMasterSaveTest, RandomProposesAFreeBarCode)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    // The bar code in the box belongs to the very item being edited, which must not count as
    // taken.
    w->cmdRandBarcode->click();   // a free bar code is kept
    EXPECT_EQ(w->txtBarCode->text(), QStringLiteral("4800123"));
    w->txtBarCode->clear();
    w->cmdRandBarcode->click();
    const QString made = w->txtBarCode->text();
    // The digits after the year are not fixed, so the form is checked instead of a value: 16
    // characters, numeric, beginning with the current year.
    EXPECT_EQ(made.size(), 16);
    EXPECT_TRUE(made.startsWith(QString::number(QDate::currentDate().year())));
    EXPECT_TRUE(modTools::IsNumeric(made));
}

TEST_F(ItemMasterSaveTest, ItemsWithoutABarCodeStayWithoutOneAndNeverClash)
{
    item("3", "PARACETAMOL");
    item("4", "IBUPROFEN");
    // Returns the column's value as read, not as text, because NULL and an empty string have to be
    // told apart below.
    auto barCode = [&](const char* id) { return cell(QStringLiteral("tbInvMaster"), QStringLiteral("BarCode"), QStringLiteral("ItemID = :i"), {{"i", id}}); };
    const auto w = open();
    // Two items in turn: if a blank bar code were stored or compared like a real one, the second
    // save would be refused as "already used" because of the first.
    for (const char* id : {"3", "4"}) {
        SCOPED_TRACE(id);
        edit(*w, QLatin1String(id));
        EXPECT_EQ(w->txtBarCode->text(), QString());
        answerPrices(2);
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
        EXPECT_TRUE(barCode(id).isNull());
    }
    // A new item follows the same rule as the edited ones: its blank bar code is stored as NULL,
    // beside two items that have none either.
    newItem(*w, QStringLiteral("NAPROXEN"));
    answerPrices(2);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully created."));
    EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("ItemName = 'NAPROXEN' AND BarCode IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("BarCode IS NOT NULL")), 1);   // item 2's own
}

// Takes one window through the price question's answers in an order that matters: the cancelling
// ones come first, so the same entries can be saved afterwards, and answer 1 comes last, because
// it changes the prices that answer 2 has to leave alone.
TEST_F(ItemMasterSaveTest, TheThreeAnswers)
{
    const QStringList before = snapshot();
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    w->txtListCost->setText(QStringLiteral("110"));

    // 3, Cancel: nothing; the entries stay and the code box has the focus.
    answerPrices(3);
    w->cmdSave->click();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtListCost->text(), QStringLiteral("110"));
    EXPECT_EQ(w->focusWidget(), w->txtCode);   // the window's focus, once it is active again

    // Closing the window otherwise is Cancel too.
    ui.onModal(QStringLiteral("frmPriceIncrease"), [](QDialog* d) {
        // Closes the window without pressing any of its buttons; the save has to read the rejected
        // result as Cancel and not as an answer carried over from before.
        d->close();
        return int(QDialog::Rejected);
    });
    w->cmdSave->click();
    EXPECT_EQ(snapshot(), before);

    // 2: the item is written, the locations keep their prices.
    answerPrices(2);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("ListCost"), QStringLiteral("ItemID = '2'")).toDouble(), 110.0);
    // 130 and 131 are the prices SetUp gave locations 1 and 19, so finding both proves that
    // neither was recalculated for the list cost of 110.
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '2' AND SellingPriceOut IN (130, 131)")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 0);
    // One history row, although SAVE was clicked three times by now: the two cancelled attempts
    // left none.
    EXPECT_EQ(count(QStringLiteral("tbInvMaster_Log"), QStringLiteral("ItemID = '2'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Edited in Master File Item# : 2 Item Name : AMOXICILLIN/500MG CAPSULE'")), 1);
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);

    // 1: the new prices go to both locations, each change recorded with the location's old prices.
    edit(*w, QStringLiteral("2"));
    w->txtListCost->setText(QStringLiteral("120"));
    answerPrices(1);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    // 120 at 20% in-patient and 30% out-patient, VAT not added.
    const db::Rows stockRows = db().rows(QStringLiteral("SELECT LocationID, SellingPriceIn, SellingPriceOut, Markup_In, AverageCost FROM tbInvent "
                                                        "WHERE ItemID = '2' ORDER BY LocationID"));
    ASSERT_EQ(stockRows.size(), 2);
    for (const db::Row& r : stockRows) {
        EXPECT_EQ(r.money(QStringLiteral("SellingPriceIn")), Currency(144));
        EXPECT_EQ(r.money(QStringLiteral("SellingPriceOut")), Currency(156));
        EXPECT_EQ(r.money(QStringLiteral("AverageCost")), Currency(90));
    }
    const db::Rows changes = db().rows(QStringLiteral("SELECT LocationID, OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut, Markup_In, Markup_Out, "
                                                      "Packing, UserID, TransDate FROM tbInvChangePrice ORDER BY LocationID"));
    ASSERT_EQ(changes.size(), 2);
    // The first change is location 1's, with its old in-patient price of 120; the second is
    // location 19's, with its old out-patient price of 131. A save that recorded one location's
    // prices for both would fail here.
    EXPECT_EQ(changes[0].money(QStringLiteral("OldPriceIn")), Currency(120));
    EXPECT_EQ(changes[1].money(QStringLiteral("OldPriceOut")), Currency(131));
    for (const db::Row& r : changes) {
        EXPECT_EQ(r.money(QStringLiteral("NewPriceIn")), Currency(144));
        EXPECT_EQ(r.money(QStringLiteral("NewPriceOut")), Currency(156));
        EXPECT_EQ(r.integer(QStringLiteral("Packing")), 10);
        EXPECT_EQ(r.text(QStringLiteral("UserID")), QStringLiteral("TESTER"));
        EXPECT_EQ(r.dateTime(QStringLiteral("TransDate")).date(), QDate::currentDate());
    }
    // One row for the save at 110 and one for the save at 120.
    EXPECT_EQ(count(QStringLiteral("tbInvMaster_Log"), QStringLiteral("ItemID = '2'")), 2);
}

// A discount the clerk takes away (the value box emptied or set to 0) is taken away: the save
// stores no discount, and the item opens again without one.
TEST_F(ItemMasterSaveTest, ADiscountTakenAwayIsSavedAsNone)
{
    for (const char* typed : {"0", ""}) {
        SCOPED_TRACE(typed);
        {
            const auto seed = seeding();
            // Puts the 10 percent back for each pass, since the pass before has just stored 0. The
            // date lies ahead of today, whenever the test is run.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET MacDiscAmount = 0, MacDiscPercent = 10, ExpiryDate = :e WHERE ItemID = '2'"),
                      {{QStringLiteral("e"), QDate::currentDate().addMonths(3)}});
        }
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        // Makes sure the discount was loaded as a percentage; otherwise a 0 afterwards would prove
        // nothing.
        ASSERT_TRUE(w->optPercent->isChecked());
        ASSERT_DOUBLE_EQ(modTools::Val(w->txtValue->text()), 10);
        type(w->txtValue, QLatin1String(typed));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
        EXPECT_DOUBLE_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("MacDiscPercent"), QStringLiteral("ItemID = '2'")).toDouble(), 0);
        // Checked beside the percentage, so the discount cannot have moved to the other column.
        EXPECT_DOUBLE_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("MacDiscAmount"), QStringLiteral("ItemID = '2'")).toDouble(), 0);
        // Opened again from the list: the box must show what the row now holds, not the 10 it was
        // loaded with before.
        edit(*w, QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(modTools::Val(w->txtValue->text()), 0);
    }
}

TEST_F(ItemMasterSaveTest, ClosingWhileEditingAsksFirst)
{
    // CLOSE on the detail tab dropped the typed entries without a word.
    struct Case {
        const char* what;
        bool typed;
        // The answer given to "Save changes?"; no value means the question must not come up.
        std::optional<ui::Answer> answer;
        bool closed;
        double listCost;   // stored afterwards
    } cases[] = {
        {"nothing typed", false, {}, true, 100},
        {"No discards", true, ui::Answer::No, true, 100},
        {"Cancel stays", true, ui::Answer::Cancel, false, 100},
        {"Yes saves", true, ui::Answer::Yes, true, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            // Every case starts from 100, so an expected 100 means "not saved" and 110 means
            // "saved", whatever the case before did.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 100 WHERE ItemID = '2'"));
        }
        ui.clear();
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        if (c.typed) w->txtListCost->setText(QStringLiteral("110"));
        // Given before the click, as the question is asked and answered inside it.
        if (c.answer) ui.answer(*c.answer);
        // Yes runs the real save, and the changed list cost brings up the price window; answer 2
        // saves the item without touching the locations. An optional without a value compares
        // unequal to Yes, so the first case skips this.
        if (c.answer == ui::Answer::Yes) answerPrices(2);
        w->cmdOptions[4]->click();
        if (c.answer) {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().first().text, QStringLiteral("Save changes?"));
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_DOUBLE_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("ListCost"), QStringLiteral("ItemID = '2'")).toDouble(), c.listCost);
        if (!c.closed) {
            EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
            EXPECT_EQ(w->txtListCost->text(), QStringLiteral("110"));
        }
    }

    // On the list nothing is being entered: the window closes at once.
    ui.clear();
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    w->txtListCost->setText(QStringLiteral("120"));
    w->cmdCancel->click();
    w->cmdOptions[4]->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Lets the save's first statement fail, then its second, and so on until the injected failure lies
// beyond the last statement and the save succeeds. After each failure the tables must equal the
// snapshot, with one message shown, no transaction left open and the entries still in the window.
TEST_F(ItemMasterSaveTest, AFailureAtAnyStatementWritesNothing)
{
    // The room-class rebuild takes part on the second pass.
    insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "1"}, {"RoomClass", "WARD"}, {"RoomRateMarkUp", 20.0}});
    // The second pass reuses what the first one saved, hence the other list cost: 130 is stored by
    // then, and typing it again would change no cost.
    for (bool socialize : {false, true}) {
        SCOPED_TRACE(socialize ? "room-class prices" : "location prices");
        if (socialize) seedSwitch(QStringLiteral("89"), 1);
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        w->txtListCost->setText(socialize ? QStringLiteral("140") : QStringLiteral("130"));
        // The fixed price and the discount bring more columns into the save; the 99 is also looked
        // for at both locations in the end.
        w->txtFixedPrice->setText(QStringLiteral("99"));
        w->optAmount->click();
        w->txtValue->setText(QStringLiteral("3"));
        w->dtpExpiry->setDate(QDate::currentDate().addDays(3));
        answerPrices(1);
        const QStringList before = snapshot();
        int failures = 0;
        // The limit is there just to end the loop if the save never succeeds; the checks after it
        // then fail. Normally the success message ends it.
        for (int nth = 1; nth < 400; ++nth) {
            ui.clear();
            db().failStatement(nth);
            w->cmdSave->click();
            // Switched off at once, so that the failure cannot strike the test's own queries in
            // snapshot().
            db().failStatement(0);
            if (ui.texts().contains(QStringLiteral("Item successfully updated."))) break;
            SCOPED_TRACE(nth);
            ++failures;
            ASSERT_EQ(ui.messages().size(), 1) << ui.texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
            // The program's sentence for a refused statement, never the engine's text.
            EXPECT_TRUE(ui.last().text.contains(QLatin1String(DbError::kRefusedText)) ||
                        ui.last().text.contains(QStringLiteral("a statement inside it failed")))
                << ui.last().text.toStdString();
            EXPECT_FALSE(ui.last().text.contains(QStringLiteral("Injected failure"))) << ui.last().text.toStdString();
            EXPECT_TRUE(ui.last().text.contains(QStringLiteral("\r\nin Inventory.frmBuildProduct.cmdSave_Click at line ")) ||
                        ui.last().text.contains(QStringLiteral("\r\nin Halvorn.modTools.batchUpdateRoomRatesPrices at line ")))
                << ui.last().text.toStdString();
            // A transaction left open would swallow the next attempt's work and make the following
            // comparisons worthless.
            EXPECT_EQ(db().transactionDepth(), 0);
            ASSERT_EQ(snapshot(), before);
            EXPECT_EQ(w->txtListCost->text(), socialize ? QStringLiteral("140") : QStringLiteral("130"));   // the entries stay
        }
        // Guards the test itself: if injected failures were not noticed, the success message would
        // end the loop after a few rounds and the checks inside it would have proved little.
        EXPECT_GT(failures, 15);
        // The save that got through wrote everything.
        EXPECT_NE(snapshot(), before);
        EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '2' AND FixedPrice = 99")), 2);
        // One room class at two locations gives two room-class rows.
        if (socialize) EXPECT_EQ(count(QStringLiteral("tbInvSocialize"), QStringLiteral("ItemID = '2'")), 2);
        else EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 2);
        w->unload();
    }
}

// A database file this user may not write (SQLite's read-only switch stands in for the file's
// mode): the save says so in a plain box, writes nothing and keeps the entries for the next save.
TEST_F(ItemMasterSaveTest, AFileThatMayNotBeWrittenIsSaidPlainlyAndTheEntriesStay)
{
    if (testsupport::usingPostgres()) GTEST_SKIP() << "the files of the embedded database: SQLite only";
    const auto w = open();
    edit(*w, QStringLiteral("2"));
    w->txtListCost->setText(QStringLiteral("130"));
    answerPrices(1);
    const QStringList before = snapshot();
    // Set after the snapshot and on the test's own connection, since SQLite keeps this switch per
    // connection. Reading still works under it, so the snapshot can be taken again after the
    // refusal.
    db().value(QStringLiteral("PRAGMA query_only = 1"));
    ui.clear();
    w->cmdSave->click();
    ASSERT_EQ(ui.messages().size(), 1) << ui.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.last().text,
              QStringLiteral("The database file %1 cannot be written by this user. Nothing was saved.").arg(shortenedPath(db().info().path)));
    // The ordinary title, not "Application Error": a file that cannot be written is reported as a
    // condition the user can understand, not as a failed statement.
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w->txtListCost->text(), QStringLiteral("130"));

    db().value(QStringLiteral("PRAGMA query_only = 0"));
    ui.clear();
    // Nothing is typed again: the 130 kept in the window is what gets saved now, with the same
    // scripted answer to the price question.
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
    EXPECT_NE(snapshot(), before);
    w->unload();
}

// Compares the number of statements run by two saves, item 5 at one location and item 2 at 32.
// Equal counts mean the locations are written in bulk; a statement per location would make item
// 2's count larger.
TEST_F(ItemMasterSaveTest, TheSaveRunsAsManyStatementsForThirtyLocationsAsForOne)
{
    item("5", "GAUZE", {{"ItemClassificationID", "2"}, {"BarCode", "4800555"}});   // checked as item 2's is
    stock("1", "5");
    // Thirty locations more, which with 1 and 19 from SetUp makes the 32 expected below.
    for (int l = 100; l < 130; ++l) {
        location(QString::number(l), QStringLiteral("WARD %1").arg(l));
        stock(QString::number(l), QStringLiteral("2"));
    }
    const auto w = open();
    answerPrices(1);
    auto statements = [&](const QString& code, const QString& listCost) {
        edit(*w, code);
        w->txtListCost->setText(listCost);
        // Read after the item is opened and changed, so that loading the detail is not counted as
        // part of the save.
        const qint64 before = db().statementCount();
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Item successfully updated."));
        return db().statementCount() - before;
    };
    statements(QStringLiteral("5"), QStringLiteral("140"));   // the window's first save reads the catalogue
    // Both saves raise the cost to 150 from another figure, so both take the path that writes
    // prices. C++ does not fix which of the two runs first, and the result does not depend on it,
    // the first save being done already.
    EXPECT_EQ(statements(QStringLiteral("5"), QStringLiteral("150")), statements(QStringLiteral("2"), QStringLiteral("150")));
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice"), QStringLiteral("ItemID = '2'")), 32);
    // 150 with the 20% in-patient mark-up is 180, at all 32 locations.
    EXPECT_EQ(count(QStringLiteral("tbInvent"), QStringLiteral("ItemID = '2' AND SellingPriceIn = 180")), 32);
}

TEST_F(ItemMasterSaveTest, TwoWorkstationsCreatingItemsAtOnceGetCodesOfTheirOwn)
{
    // Loaded before the second thread exists, so loading the shared switches cannot overlap with
    // their use there.
    gclsSwitches.Load(db());
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    QStringList otherCodes, failures;
    std::thread other([&] {
        // An exception leaving a thread's function would end the whole program, so it is caught
        // here and its text handed to the main thread to be reported after the join.
        try {
            // A connection of the thread's own, as a second workstation would have; the window
            // goes on using the test's.
            db::Connection c(info);
            c.open();
            for (int i = 0; i < 20; ++i) {
                clsItemMaster m;
                m.setActiveConnection(c);
                m.ItemName = QStringLiteral("OTHER %1").arg(i);
                QString notice;
                m.Update(notice);
                // Read after Update, because a new item gets its code during the save.
                otherCodes << m.ItemID;
            }
        } catch (const std::exception& e) {
            failures << ui::describe(e);
        }
    });
    const auto w = open();
    QStringList mine;
    for (int i = 0; i < 5; ++i) {
        newItem(*w, QStringLiteral("MINE %1").arg(i));
        w->txtFixedPrice->setText(QStringLiteral("5"));
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("Item successfully created."));
        // The window is back on the list after the save, so the code is fetched by the item's
        // name, which is unique in this test.
        mine << db().value(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemName = :n"), {{"n", QStringLiteral("MINE %1").arg(i)}}).toString();
    }
    // The thread writes both lists without a lock, so they may be read only once it has ended.
    other.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    const QStringList all = mine + otherCodes;
    // 5 items from the window and 20 from the thread: a set drops duplicates, so 25 entries mean
    // no code was given twice. With item 2 the table holds 26.
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), 25);
    EXPECT_EQ(count(QStringLiteral("tbInvMaster")), 26);
    // What the save wrote beside the record carries the item's own code.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(count(QStringLiteral("tbInvMaster_Log"), QStringLiteral("ItemID = :i AND ItemName = :n"),
                        {{"i", mine[i]}, {"n", QStringLiteral("MINE %1").arg(i)}}),
                  1);
        // The pattern ends in a wildcard after the slash, where the description would stand.
        // Searching by the code and the name together shows that a log line did not pick up a code
        // the other thread had received.
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE :t"),
                        {{"t", QStringLiteral("Added in Master File Item# : %1 Item Name : MINE %2/%").arg(mine[i]).arg(i)}}),
                  1);
    }
}

} // namespace

// A supplier code typed over the item's on EDIT and not left, then saved by a click on SAVE or by
// the close box's Yes: both look the code up first, so 999 (no supplier) is stored neither way; the
// lookup closed without a choice keeps the window open with the code typed, and 5 is stored.
TEST_F(ItemMasterSaveTest, YesToSaveChangesLooksTheTypedSupplierUpAsSaveDoes)
{
    enum How { SaveClicked, CloseBoxYes };
    const struct {
        const char* what;
        How how;
        const char* typed;
        bool open;            // the window stays open with the typed code
        const char* stored;   // the item's supplier afterwards
    } cases[] = {
        {"999, SAVE", SaveClicked, "999", true, "4"},
        {"999, close box, Yes", CloseBoxYes, "999", true, "4"},
        {"5, SAVE", SaveClicked, "5", true, "5"},
        {"5, close box, Yes", CloseBoxYes, "5", false, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            // The cases with 5 change the supplier, so each one starts again from 4.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '4' WHERE ItemID = '2'"));
        }
        ui.clear();
        // Plays a user who closes the lookup without choosing. It comes up for 999, which has no
        // supplier to match.
        ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        const auto w = open();
        edit(*w, QStringLiteral("2"));
        ASSERT_EQ(w->txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
        w->txtSupplierCode->setFocus();
        w->txtSupplierCode->selectAll();
        QTest::keyClicks(w->txtSupplierCode, QLatin1String(c.typed));
        // The typed code must not have been looked up by leaving the box beforehand; with the
        // focus still in it, the lookup is left for the save to trigger.
        ASSERT_TRUE(w->txtSupplierCode->hasFocus());
        const bool found = QLatin1String(c.typed) == QLatin1String("5");
        // With 5 the save goes through to the price question; with 999 it has to stop before that,
        // so no answer is prepared.
        if (found) answerPrices(2);
        testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, c.how == CloseBoxYes);
        // A successful SAVE returns to the list and leaves the window open, while Yes at the close
        // box closes it after the save. That is why the two cases with 5 differ here.
        EXPECT_EQ(w->isVisible(), c.open);
        EXPECT_EQ(ui.texts().contains(QStringLiteral("Item successfully updated.")), found);
        EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID"), QStringLiteral("ItemID = '2'")).toString(),
                  QLatin1String(c.stored));
        if (!found) {
            EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
            EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("999"));
            // The focus must be back in the supplier box, with the 999 still there to be
            // corrected.
            EXPECT_EQ(w->focusWidget(), w->txtSupplierCode);
        }
    }
}
