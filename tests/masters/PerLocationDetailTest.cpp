// The detail tab of "Update Product Table (Location)" as a clerk edits it: a record loaded and a
// new one cleared, selling prices from typed mark-ups by the location's cost rule, the number
// boxes, the VA and HMO mark-ups, and a new item taken from the item master with its defaults.
#include "masters/frmChildItems.h"
#include "PerLocationSupport.h"
#include "ui/KeyPress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMap>
#include <QPalette>
#include <QTabWidget>
#include <QTest>
#include <string>

using namespace perloc;
using namespace modInventory;

namespace {

// Seeds three items that the tests tell apart by where they are stocked: 1001 is fully filled in
// at location 1, 1002 is there with little more than an average cost and serves as the transfer
// item of 1001, and 2001 exists in the item master alone. The expected prices in the tests are
// worked from the figures given here, so changing a cost, packing or mark-up changes those results
// too.
class PerLocationDetailTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        ItemSeed para{QStringLiteral("1001"), QStringLiteral("PARACETAMOL 500MG")};
        // A list cost of 120 at a packing of 12 is 10 a piece, the same as the average cost. Rules
        // that divide by the packing give prices near 10, rules that take the whole list cost give
        // prices above 120.
        para.listCost = 120;
        para.averageCost = 10;
        para.packing = 12;
        para.markupIn = 30;
        para.markupOut = 20;
        para.extra = {{QStringLiteral("ManufacturerID"), QStringLiteral("S2")}};
        seedItem(para);
        // The prices agree with the cost of 10 and the location's own mark-ups: 30 % gives 13 and
        // 25 % gives 12.5. The out-patient mark-up differs on purpose from the master's 20, which
        // the highlight test depends on.
        seedStock(QStringLiteral("1"), QStringLiteral("1001"),
                  {{QStringLiteral("Markup_In"), 30}, {QStringLiteral("Markup_Out"), 25}, {QStringLiteral("SellingPriceIn"), 13},
                   {QStringLiteral("SellingPriceOut"), 12.5}, {QStringLiteral("AverageCost"), 10}, {QStringLiteral("MinStockLevel"), 5},
                   {QStringLiteral("MaxStockLevel"), 50}, {QStringLiteral("AveConsumption"), 2.5}, {QStringLiteral("OnHand"), 40},
                   {QStringLiteral("GLCode"), QStringLiteral("GL-1")}, {QStringLiteral("isFloor"), 1}, {QStringLiteral("Floor"), 3},
                   {QStringLiteral("isCeiling"), 0}, {QStringLiteral("isADSStock"), 1}, {QStringLiteral("ADSStock"), 7},
                   {QStringLiteral("TransCode"), QStringLiteral("1002")}});
        // The third value is the text shown in brackets after the name, as in PARACETAMOL
        // 500MG(PER PIECE); without it this item would have the same name as 1001.
        ItemSeed tab{QStringLiteral("1002"), QStringLiteral("PARACETAMOL 500MG"), QStringLiteral("PER PIECE")};
        tab.averageCost = 1;
        seedItem(tab);
        seedStock(QStringLiteral("1"), QStringLiteral("1002"), {{QStringLiteral("AverageCost"), 1}});
        // Not yet at location 1: a new item there.
        ItemSeed amox{QStringLiteral("2001"), QStringLiteral("AMOXICILLIN 500MG"), QStringLiteral("CAP")};
        // Cost 10 with mark-ups of 50 and 5 gives 15 and 10.5 by average cost; the undivided list
        // cost gives 180 and 126.
        amox.listCost = 120;
        amox.averageCost = 10;
        amox.packing = 12;
        amox.markupIn = 50;
        amox.markupOut = 5;
        amox.barcode = QStringLiteral("4806502240011");
        seedItem(amox);
    }

    // Reads the colour from the box's own palette, so a highlight set on that one box is seen and
    // can be held against the application's colours.
    static QColor base(QLineEdit* box) { return box->palette().color(QPalette::Base); }
};

// Loads a full record first and starts a new one afterwards in the same window, so a value that
// the clearing misses would still be standing in its box.
TEST_F(PerLocationDetailTest, EditShowsTheRecordAtTheLocationAndNewClearsIt)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("1001"));
    EXPECT_TRUE(w.txtCode->isReadOnly());
    EXPECT_EQ(w.txtProductName->text(), QStringLiteral("PARACETAMOL 500MG"));
    EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("MEDISUPPLY INC"));
    EXPECT_EQ(w.txtManufacturer->text(), QStringLiteral("ZENITH DRUG CO"));
    EXPECT_EQ(w.txtUOMDesc->text(), QStringLiteral("TABLET"));
    EXPECT_EQ(w.txtProductClass->text(), QStringLiteral("DRUGS AND MEDICINES"));
    EXPECT_EQ(w.txtListCost->text(), QStringLiteral("120"));
    EXPECT_EQ(w.txtPacking->text(), QStringLiteral("12"));
    EXPECT_EQ(w.txtMarkupIn->text(), QStringLiteral("30"));
    EXPECT_EQ(w.txtMarkupOut->text(), QStringLiteral("25"));
    // The out-patient mark-up differs from the item master's 20: it stands out and says so.
    EXPECT_EQ(base(w.txtMarkupIn), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(base(w.txtMarkupOut), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(w.txtMarkupOut->toolTip(), QStringLiteral("The mark-up in the master file is 20"));
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("13"));
    // A loaded price reads as stored, 12.5, without the five decimals that an edited price box
    // gets.
    EXPECT_EQ(w.txtSellingPriceOut->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w.txtAverageCost->text(), QStringLiteral("10"));
    EXPECT_EQ(w.txtAverageConsumption->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w.txtMinimumStockLevel->text(), QStringLiteral("5"));
    EXPECT_EQ(w.txtMaximumStockLevel->text(), QStringLiteral("50"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("40"));
    EXPECT_EQ(w.txtGLCode->text(), QStringLiteral("GL-1"));
    EXPECT_TRUE(w.chkFloor->isChecked());
    EXPECT_TRUE(w.txtFloor->isEnabled());
    EXPECT_EQ(w.txtFloor->text(), QStringLiteral("3"));
    EXPECT_FALSE(w.chkCeiling->isChecked());
    EXPECT_FALSE(w.fraCeiling->isEnabled());
    EXPECT_TRUE(w.chkADSStock->isChecked());
    EXPECT_EQ(w.txtAdsStock->text(), QStringLiteral("7"));
    EXPECT_EQ(w.txtItemID->text(), QStringLiteral("1002"));
    // The stored TransCode is a bare code; the name beside it is looked up and carries the
    // bracketed text of item 1002.
    EXPECT_EQ(w.txtItemName->text(), QStringLiteral("PARACETAMOL 500MG(PER PIECE)"));
    EXPECT_TRUE(w.optStatus[0]->isChecked());

    // The levels are not shown; their rules run as the record sets them. Unticking the floor
    // unticks the ceiling; both frames go off.
    EXPECT_FALSE(w.chkFloor->isVisible());
    // The ticks are set from code because the boxes are hidden and cannot be clicked. The ceiling
    // is ticked first so that unticking the floor has something to undo.
    w.chkCeiling->setChecked(true);
    EXPECT_TRUE(w.txtCeiling->isEnabled());
    w.chkFloor->setChecked(false);
    EXPECT_FALSE(w.chkCeiling->isChecked());
    EXPECT_FALSE(w.txtFloor->isEnabled());
    EXPECT_FALSE(w.txtCeiling->isEnabled());

    // Cancel leaves the edit page, then the first option button starts a new record on it.
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    w.cmdOptions[0]->click();
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), QString());
    EXPECT_FALSE(w.txtCode->isReadOnly());
    EXPECT_TRUE(w.txtCode->hasFocus());
    // Packing starts at 1 and not 0, unlike the mark-ups and costs below.
    EXPECT_EQ(w.txtPacking->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtMarkupIn->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txtMarkupIn->toolTip(), QStringLiteral("0"));
    // The highlight put on for 1001 must go with its record, or a new item would look as if it
    // differed from a master it does not have yet.
    EXPECT_EQ(base(w.txtMarkupOut), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.txtAverageCost->text(), QStringLiteral("0"));
    // The GL code stays as it was; no stock and no ADS level of the item shown before.
    EXPECT_EQ(w.txtGLCode->text(), QStringLiteral("GL-1"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.chkFloor->isChecked());
    EXPECT_FALSE(w.chkADSStock->isChecked());
    EXPECT_EQ(w.txtAdsStock->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txtItemID->text(), QString());
    // Covers the whole walk: neither loading, cancelling nor clearing may raise a message.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(PerLocationDetailTest, LoadedPricesAndMarkupsShowAsStoredAndAreSavedSo)
{
    {
        const auto seed = seeding();
        // The price deliberately does not follow from the mark-up: 12.1234 % on a cost of 10 would
        // be about 11.21, not 13.1234. If loading or saving worked the price out again, the stored
        // figure would be lost and the checks below would fail.
        db().exec(QStringLiteral("UPDATE tbInvent SET Markup_Out = 12.1234, SellingPriceOut = 13.1234 WHERE ItemID = '1001' AND LocationID = '1'"));
    }
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    EXPECT_EQ(w.txtMarkupOut->text(), QStringLiteral("12.1234"));
    EXPECT_EQ(w.txtSellingPriceOut->text(), QStringLiteral("13.1234"));
    // A mark-up typed prices its box; both then read in the entry pattern.
    type(w.txtMarkupIn, QStringLiteral("50"));
    leave(w.txtMarkupIn);
    EXPECT_EQ(w.txtMarkupIn->text(), QStringLiteral("50.00000"));
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("15"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
    const auto r = db().row(QStringLiteral("SELECT Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut FROM tbInvent "
                                           "WHERE ItemID = '1001' AND LocationID = '1'"));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->number(QStringLiteral("Markup_In")), 50);
    EXPECT_DOUBLE_EQ(r->number(QStringLiteral("Markup_Out")), 12.1234);
    // Prices are compared as money, an exact type, while the mark-ups are compared as doubles with
    // a small tolerance.
    EXPECT_EQ(r->money(QStringLiteral("SellingPriceIn")), Currency(15));
    EXPECT_EQ(r->money(QStringLiteral("SellingPriceOut")), Currency::fromString(QStringLiteral("13.1234")));
}

// An in-patient mark-up typed and not left, then saved by a click on SAVE or by the close box's
// Yes: both price it first (cost 10, mark-up 50: 15), so the price stored is the mark-up's.
TEST_F(PerLocationDetailTest, YesToSaveChangesPricesATypedMarkupAsSaveDoes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "close box, Yes" : "SAVE");
        {
            const auto seed = seeding();
            // Resets the row on each pass. The first pass saves 50 and 15, and without the reset
            // the second would start from the very result it is meant to produce.
            db().exec(QStringLiteral("UPDATE tbInvent SET Markup_In = 20, SellingPriceIn = 12 WHERE ItemID = '1001' AND LocationID = '1'"));
        }
        ui.clear();
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
        ASSERT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("12"));
        type(w.txtMarkupIn, QStringLiteral("50"));
        // Shows that the box has not been left yet, so the pricing has to come from the save
        // itself and not from an earlier focus change.
        ASSERT_TRUE(w.txtMarkupIn->hasFocus());
        if (yes) {
            // Queued before close(), because the question is put while the close is being handled.
            ui.answer(ui::Answer::Yes);
            w.close();
        } else {
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        }
        QApplication::processEvents();
        // Looks through the whole list of messages: on the Yes path the question about saving is
        // recorded too, so the success message is not alone.
        EXPECT_TRUE(ui.texts().contains(QStringLiteral("Item updated successfully.")));
        const auto r = db().row(QStringLiteral("SELECT Markup_In, SellingPriceIn FROM tbInvent WHERE ItemID = '1001' AND LocationID = '1'"));
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->number(QStringLiteral("Markup_In")), 50);
        EXPECT_EQ(r->money(QStringLiteral("SellingPriceIn")), Currency(15));
    }
}

// An item at a location whose every column holds a value of its own (figures with more decimals
// than the columns' rounding keeps, levels and rates stored under flags that are off), opened at
// the sites and under the switches that show other boxes, one box changed and saved: every other
// column, stock and costs included, stays as stored. The levels, PPMP and flags the window never
// shows stay hidden and are saved back as loaded.
TEST_F(PerLocationDetailTest, ASaveWritesBackEveryColumnItDidNotChange)
{
    // Nearly each column gets a value that would show damage: fractions beyond two decimals, a
    // level as small as 0.000001, and an EditCount of 3 that should read 4 after one save.
    const QString full = QStringLiteral(
        "Markup_In = 9.1234567, Markup_Out = 12.1234, SellingPriceIn = 13.1234, SellingPriceOut = 14.1234, AverageCost = 9.1234, "
        "MinStockLevel = 7.5, AveConsumption = 2.005, GLCode = 'GL-1', isFloor = 1, isCeiling = 1, Floor = 2.005, Ceiling = 9.1234, "
        "isADSStock = 1, ADSStock = 0.000001, TransCode = 'T1', isConvenience = 1, WithVAT = 1, FixedPrice = 9.1234, FixedCharge = 2.005, "
        "FixedEmp = 1.5, MaxStockLevel = 100, ListCost = 9.1234, VAMarkupIn = 1.555, VAMarkupOut = 2.5, VAMarkupInPrice = 3.5, "
        "VAMarkupOutPrice = 4.5678, HMOMarkupIn = 5.5, HMOMarkupOut = 6.125, HMOMarkupInPrice = 7.5, HMOMarkupOutPrice = 8.5, "
        "PPMP = 2.005, DamagedQty = 1.5, ReservedQty = 2.5, ExpiredQty = 3.125, Remarks = 'KEEP', OnHand = 20, OnOrder = 5, "
        "NetAmount = 9.1234, ManualCount = 7, PriceStatusIn = 'I', PriceStatusOut = 'D', EditCount = 3");
    // Applied after the full set, so it turns the flags off and leaves the levels standing: Floor
    // stays 2.005 with isFloor at 0. A save that blanked a level because its flag is off would be
    // caught.
    const QString flagsOff = QStringLiteral("isFloor = 0, isCeiling = 0, isADSStock = 0, isConvenience = 0, WithVAT = 0");
    // The box is kept as a pointer to member because each case opens a window of its own; the
    // pointer is joined to that window when the typing starts.
    const struct Case {
        const char* name;
        const char* site;
        std::vector<const char*> switches;
        QString more;   // what the row holds besides
        QLineEdit* frmBuildProductDept::*box;
        const char* typed;
        QStringList changed;   // the columns the change writes
    } cases[] = {
        {"no site", "", {}, {}, &frmBuildProductDept::txtMaximumStockLevel, "150", {"MaxStockLevel"}},
        {"flags off, levels under them, Q7TX with VA and HMO", "Q7TX", {"103", "104"}, flagsOff,
         &frmBuildProductDept::txtMaximumStockLevel, "150", {"MaxStockLevel"}},
        {"one VA mark-up typed", "", {"103", "104"}, flagsOff, &frmBuildProductDept::txtVAMarkUpOut, "3", {"VAMarkupOut", "VAMarkupOutPrice"}},
        {"the blocked quantities at QEF", "QEF", {}, {}, &frmBuildProductDept::txtMaximumStockLevel, "150", {"MaxStockLevel"}},
        {"KWZT", "KWZT", {}, flagsOff, &frmBuildProductDept::txtMinimumStockLevel, "8", {"MinStockLevel"}},
    };
    InpatientVA = OutpatientVA = InpatientHMO = OutpatientHMO = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gstrClientName = QLatin1String(c.site);
        // Both switches are cleared before the case sets its own, as those of the case before
        // would otherwise still be on.
        for (const char* key : {"103", "104"}) setSwitch(QLatin1String(key), false);
        for (const char* key : c.switches) setSwitch(QLatin1String(key), true);
        {
            const auto seed = seeding();
            // Written afresh for each case, which undoes the change saved by the one before and
            // brings EditCount back to 3.
            db().exec(QStringLiteral("UPDATE tbInvent SET %1 WHERE ItemID = '1001' AND LocationID = '1'").arg(full));
            if (!c.more.isEmpty())
                db().exec(QStringLiteral("UPDATE tbInvent SET %1 WHERE ItemID = '1001' AND LocationID = '1'").arg(c.more));
            // The fixed prices are the item master's, carried to the location by its save.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET FixedPrice = 9.1234, FixedCharge = 2.005, FixedEmp = 1.5 WHERE ItemID = '1001'"));
            // KWZT lists the dispensing areas and warehouses.
            db().exec(QStringLiteral("UPDATE tbInvLocation SET isDispensingArea = 0 WHERE LocationID = '1'"));
        }
        // Taken after the seeding and before the window opens, so whatever differs later was
        // written by the window.
        const auto before = storedRow(QStringLiteral("1"), QStringLiteral("1001"));
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
        for (QWidget* hidden : std::initializer_list<QWidget*>{w.chkFloor, w.txtFloor, w.chkCeiling, w.txtCeiling, w.chkADSStock, w.txtAdsStock,
                                                              w.txtPPMP, w.lblPPMP, w.chkVAT, w.chkConvenience})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        // One box is edited, and the click on SAVE follows without leaving it by key first.
        type(w.*c.box, QLatin1String(c.typed));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        EXPECT_EQ(ui.last().text, QStringLiteral("Item updated successfully."));
        expectOnlyVersionRaised(before, storedRow(QStringLiteral("1"), QStringLiteral("1001")), c.changed);
    }
}

TEST_F(PerLocationDetailTest, BoxesThatOnlyShowAValueLookIt)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // Both colours come from the active group, the one a box shows while its window is the active
    // one.
    const QColor entry = QApplication::palette().color(QPalette::Active, QPalette::Base),
                 shown = QApplication::palette().color(QPalette::Active, QPalette::Window);
    // On a theme where the two colours are equal the checks below could not tell the kinds of box
    // apart.
    ASSERT_NE(entry, shown);
    EXPECT_TRUE(w.txtProductName->isReadOnly());
    EXPECT_EQ(base(w.txtProductName), shown);
    EXPECT_EQ(base(w.txtCode), shown);   // the record's code is fixed while it is edited
    EXPECT_EQ(base(w.txtMinimumStockLevel), entry);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    w.cmdOptions[0]->click();   // a new record: its code is typed
    EXPECT_FALSE(w.txtCode->isReadOnly());
    // The same box goes from the read-only look to the entry look, so the colour has to follow its
    // state and not be set once.
    EXPECT_EQ(base(w.txtCode), entry);
}

TEST_F(PerLocationDetailTest, ATypedMarkupGivesThePriceOfTheLocationsCost)
{
    {
        const auto seed = seeding();
        // Gives location 2 the list cost rule while location 1 keeps the average cost; 1001 is
        // then stocked there too so that it can be opened for editing.
        db().exec(QStringLiteral("UPDATE tbInvLocation SET UseListCost = 1 WHERE LocationID = '2'"));
        seedStock(QStringLiteral("2"), QStringLiteral("1001"), {{QStringLiteral("AverageCost"), 10}});
    }
    struct Case {
        const char* what;
        bool listCostProfile;
        bool canConvert;
        bool vat;           // switch 119 (VAT 12 %)
        bool roundUp;       // switch 125
        const char* location;
        const char* averageCost;
        const char* markup;
        Qt::Key leaveWith;
        QString price;      // the in-patient price shown after
        QString notice;
    };
    // The sums behind the prices: 10 with 50 % is 15; VAT of 12 % on that makes 16.8; 10.01 with
    // 50 % is 15.015 and rounds up to 16. List cost by the piece is 120 / 12 = 10, with 10 % 11;
    // undivided it is 132. A mark-up of -5 counts as 0 and leaves 10, and a cost of 0 leaves the
    // stored 13 alone.
    const QList<Case> cases = {
        {"50 % on 10", false, false, false, false, "MAIN PHARMACY", "10", "50", Qt::Key_Return, "15", ""},
        {"with VAT", false, false, true, false, "MAIN PHARMACY", "10", "50", Qt::Key_Return, "16.8", ""},
        {"rounded up", false, false, false, true, "MAIN PHARMACY", "10.01", "50", Qt::Key_Return, "16", ""},
        {"list cost per piece", true, false, false, false, "MAIN PHARMACY", "10", "10", Qt::Key_Return, "11", ""},
        {"list cost with conversion", true, true, false, false, "MAIN PHARMACY", "10", "10", Qt::Key_Return, "132", ""},
        {"a location that prices from list cost", false, false, false, false, "CENTRAL SUPPLY", "10", "10", Qt::Key_Return, "132", ""},
        {"the same under list-cost pricing", true, false, false, false, "CENTRAL SUPPLY", "10", "10", Qt::Key_Return, "132", ""},
        {"left with Tab", false, false, false, false, "MAIN PHARMACY", "10", "50", Qt::Key_Tab, "15", ""},
        {"a negative mark-up", false, false, false, false, "MAIN PHARMACY", "10", "-5", Qt::Key_Return, "10", ""},
        {"no average cost", false, false, false, false, "MAIN PHARMACY", "0", "50", Qt::Key_Return, "13",
         "Average Cost is required for computing selling price."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These settings are globals that outlast a case, so each case sets the full group before
        // its window opens.
        isListCost = c.listCostProfile;
        IsCanConvert = c.canConvert;
        gblnAddVATInPatient = c.vat;
        VAT = 12;
        setSwitch(QStringLiteral("125"), c.roundUp);
        ui.clear();
        frmBuildProductDept w;
        ASSERT_TRUE(open(w));
        // The location is chosen before the item is opened, since the record and the cost rule
        // both depend on it.
        w.cboLocation->setText(QLatin1String(c.location));
        ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
        // Typed in each case, even where it equals the stored 10, so the price is seen to use the
        // figure in the box.
        type(w.txtAverageCost, QLatin1String(c.averageCost));
        type(w.txtMarkupIn, QLatin1String(c.markup));
        leave(w.txtMarkupIn, c.leaveWith);
        EXPECT_EQ(w.txtSellingPriceIn->text(), c.price);
        // The mark-up is rewritten with five decimals, 50 as 50.00000, even when no price could be
        // worked out; a negative one becomes a plain 0.
        EXPECT_EQ(w.txtMarkupIn->text(), QString(c.markup) == QLatin1String("-5") ? QStringLiteral("0") : QString::number(QString(c.markup).toDouble(), 'f', 5));
        // An empty notice stands for no message at all, as the list was cleared at the start of
        // the case.
        EXPECT_EQ(ui.last().text, c.notice);
        EXPECT_TRUE(w.txtMarkupOut->hasFocus());
    }
}

// Enter in the in-patient price goes to the out-patient price, in the out-patient price to the
// minimum stock level, and the Tab that Enter stands for then moves on from there; a box that is
// disabled is not gone to.
TEST_F(PerLocationDetailTest, EnterInASellingPriceGoesOnFromTheBoxAfterIt)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // Finds where a Tab from the box lands by doing it, so the test holds whatever the tab order
    // is. It moves the focus, which is why the starting box is focused again after each call.
    auto tabFrom = [&](QWidget* box) {
        box->setFocus();
        ui::focusNextField(box);
        return QApplication::focusWidget();
    };
    const struct {
        const char* what;
        QLineEdit* from;
        QLineEdit* to;   // the box Enter goes to before its Tab
    } cases[] = {{"in-patient", w.txtSellingPriceIn, w.txtSellingPriceOut}, {"out-patient", w.txtSellingPriceOut, w.txtMinimumStockLevel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Enter makes two moves, to the next price box and then one Tab on, so the target is
        // measured from the second box.
        QWidget* expected = tabFrom(c.to);
        c.from->setFocus();
        leave(c.from);
        EXPECT_EQ(QApplication::focusWidget(), expected);
        // Disabled, the box after is passed over: Enter is a plain Tab.
        c.to->setEnabled(false);
        // Measured again after the disabling, as a disabled box drops out of the tab order and the
        // target changes.
        expected = tabFrom(c.from);
        c.from->setFocus();
        leave(c.from);
        EXPECT_EQ(QApplication::focusWidget(), expected);
        // Needed for the next case: the out-patient box disabled here is the one that case starts
        // from.
        c.to->setEnabled(true);
    }
}

TEST_F(PerLocationDetailTest, EnterOnAnOptionButtonMovesOnAndChoosesNothing)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // The status options (the detail tab's check boxes show only under site switches).
    for (QAbstractButton* field : {static_cast<QAbstractButton*>(w.optStatus_0), static_cast<QAbstractButton*>(w.optStatus_1)}) {
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_TRUE(field->isEnabled() && field->isVisible());
        // Noted before the key press, for one of the two options is already chosen and the other
        // is not; Enter must leave both as they were.
        const bool ticked = field->isChecked();
        field->setFocus();
        ui::focusNextField(field);
        QWidget* next = QApplication::focusWidget();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next);
        // Without this the comparison above would also pass if the focus never moved.
        EXPECT_NE(next, field);
        EXPECT_EQ(field->isChecked(), ticked);
    }
}

TEST_F(PerLocationDetailTest, AMarkupPassedThroughUneditedChangesNothingAndTextIsRefused)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // The text stays "30" and does not become "30.00000", which shows that passing through an
    // unedited box rewrites nothing.
    w.txtMarkupIn->setFocus();
    leave(w.txtMarkupIn);
    EXPECT_EQ(w.txtMarkupIn->text(), QStringLiteral("30"));
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("13"));
    EXPECT_TRUE(w.txtMarkupOut->hasFocus());

    // Refused text keeps the focus in the box and leaves the price at 12.5.
    type(w.txtMarkupOut, QStringLiteral("ABC"));
    leave(w.txtMarkupOut);
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Outpatient Markup."));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    EXPECT_TRUE(w.txtMarkupOut->hasFocus());
    EXPECT_EQ(w.txtSellingPriceOut->text(), QStringLiteral("12.5"));

    // Without the right the box cannot be typed into at all.
    isLocationIPM = false;
    frmBuildProductDept other;
    ASSERT_TRUE(open(other));
    EXPECT_FALSE(other.txtMarkupIn->isEnabled());
}

TEST_F(PerLocationDetailTest, NumberBoxesRewriteTheirNumbersAndRefuseText)
{
    // The right is a global that the test above turns off, so it is set here before the window
    // opens.
    isLocationIPM = true;
    struct Case {
        const char* box;
        const char* typed;
        QString shown;     // after leaving
        QString message;   // "" none; else the focus stays
    };
    // Whole-number boxes round halves to the even neighbour: 12.5 becomes 12, 5.5 becomes 6 and
    // 60.5 becomes 60. Selling prices are written with five decimals and the average cost with
    // two. A negative price turns into 0 without a message, while text stays in the box and is
    // reported.
    const QList<Case> cases = {
        {"txtSellingPriceIn", "12.5", "12.50000", ""},
        {"txtSellingPriceIn", "-3", "0", ""},
        {"txtSellingPriceIn", "ABC", "ABC", "Invalid In-patient selling price..."},
        {"txtSellingPriceOut", "7", "7.00000", ""},
        {"txtSellingPriceOut", "1,2X", "1,2X", "Invalid out-patient selling price..."},
        {"txtAverageConsumption", "12.6", "13", ""},
        {"txtAverageConsumption", "12.5", "12", ""},
        {"txtAverageCost", "12.6", "12.60", ""},
        {"txtMinimumStockLevel", "5.5", "6", ""},
        {"txtMinimumStockLevel", "FIVE", "FIVE", "Invalid Minimum Stock Level..."},
        {"txtMaximumStockLevel", "60.5", "60", ""},   // the whole number it is stored as
        {"txtMaximumStockLevel", "ANY", "ANY", ""},   // checked only when saved
    };
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // The cases share one window, so each box must be left in a state that the next case can move
    // away from.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.box), QLatin1String(c.typed)).toStdString());
        auto* box = w.findChild<QLineEdit*>(QLatin1String(c.box));
        ASSERT_TRUE(box);
        ui.clear();
        type(box, QLatin1String(c.typed));
        leave(box, Qt::Key_Tab);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(ui.last().text, c.message);
        // A message and a kept focus go together: a refused box holds the clerk, an accepted one
        // lets go.
        EXPECT_EQ(box->hasFocus(), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.last().icon, ui::Icon::None);
            // Replaces the refused text with a valid number; otherwise the box would refuse again
            // when the next case takes the focus.
            type(box, QStringLiteral("1"));
        }
    }
    // The average cost takes no sign, no comma and one point only.
    w.txtAverageCost->setFocus();
    w.txtAverageCost->clear();
    // Typed key by key because the filter works on keys. The minus, the comma, the second point
    // and the plus are dropped, which leaves 12.53.
    QTest::keyClicks(w.txtAverageCost, QStringLiteral("-1,2.5.3+"));
    EXPECT_EQ(w.txtAverageCost->text(), QStringLiteral("12.53"));
}

TEST_F(PerLocationDetailTest, VAAndHMOMarkupsPriceWithEnterAndRefuseWhatIsNoPositiveNumber)
{
    // The switches and the rights are set before the window is built, and the frames are expected
    // as soon as it opens.
    setSwitch(QStringLiteral("103"), true);
    setSwitch(QStringLiteral("104"), true);
    InpatientVA = OutpatientVA = InpatientHMO = OutpatientHMO = true;
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    // Asks isHidden and not isVisible, since a frame on a page that is not in front counts as
    // invisible even when it has not been hidden itself.
    EXPECT_FALSE(w.frmVA->isHidden());
    EXPECT_FALSE(w.frmHMO->isHidden());
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    // Zero is refused here as well as negatives and text, unlike the plain mark-up boxes, which
    // take a negative as 0. The box is emptied and keeps the focus.
    for (const char* bad : {"0", "-5", "ABC"}) {
        SCOPED_TRACE(bad);
        ui.clear();
        type(w.txtVAMarkUpIn, QLatin1String(bad));
        leave(w.txtVAMarkUpIn);
        EXPECT_EQ(ui.last().text, QStringLiteral("Invalid VA Markup."));
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
        EXPECT_EQ(w.txtVAMarkUpIn->text(), QString());
        EXPECT_TRUE(w.txtVAMarkUpIn->hasFocus());
    }
    ui.clear();
    type(w.txtVAMarkUpIn, QStringLiteral("5"));
    leave(w.txtVAMarkUpIn);
    EXPECT_EQ(w.txtVAMarkUpIn->text(), QStringLiteral("5.00000"));
    // 5 % on the average cost of 10.
    EXPECT_EQ(w.txtVAMarkUpInPrice->text(), QStringLiteral("10.50000"));
    // Without an average cost the list cost prices them.
    type(w.txtAverageCost, QStringLiteral("0"));
    type(w.txtHMOMarkUpIn, QStringLiteral("10"));
    leave(w.txtHMOMarkUpIn);
    EXPECT_EQ(w.txtHMOMarkUpInPrice->text(), QStringLiteral("132.00000"));

    // After Enter the focus stays in the box priced, from the HMO in-patient box it goes on to
    // the out-patient one; left with Tab it moves on as Tab does.
    const struct {
        QLineEdit* box;
        QLineEdit* afterEnter;
    } focus[] = {{w.txtVAMarkUpIn, w.txtVAMarkUpIn},
                 {w.txtVAMarkUpOut, w.txtVAMarkUpOut},
                 {w.txtHMOMarkUpIn, w.txtHMOMarkUpOut},
                 {w.txtHMOMarkUpOut, w.txtHMOMarkUpOut}};
    for (const auto& f : focus) {
        SCOPED_TRACE(f.box->objectName().toStdString());
        type(f.box, QStringLiteral("12"));
        leave(f.box);
        EXPECT_EQ(QApplication::focusWidget(), f.afterEnter);
        // Measures where a plain Tab leads from this box, to compare with leaving it by Tab after
        // an edit.
        f.box->setFocus();
        ui::focusNextField(f.box);
        QWidget* const tabbed = QApplication::focusWidget();
        // A figure other than the 12 before, so the box counts as edited again and its new text
        // can be told from the old.
        type(f.box, QStringLiteral("15"));
        leave(f.box, Qt::Key_Tab);
        EXPECT_EQ(f.box->text(), QStringLiteral("15.00000"));
        EXPECT_EQ(QApplication::focusWidget(), tabbed);
    }
    // Nothing has been reported since the list was last cleared, so each valid entry above,
    // including those priced from list cost, went through silently.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    type(w.txtHMOMarkUpOut, QStringLiteral("X"));
    leave(w.txtHMOMarkUpOut);
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid HMO Markup."));
    // One message and no more: refusing the entry must not report it a second time while the focus
    // is put back.
    EXPECT_TRUE(ui.texts().size() == 1);
}

TEST_F(PerLocationDetailTest, UnderSwitch123TheVAFrameShowsTheMaximumPrices)
{
    setSwitch(QStringLiteral("103"), true);
    setSwitch(QStringLiteral("123"), true);
    {
        const auto seed = seeding();
        // The maximum prices sit in the item master, while the VA price is the location's own;
        // distinct figures show which source each box reads.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET MRP = 99.5, MWP = 80 WHERE ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET VAMarkupInPrice = 11 WHERE ItemID = '1001'"));
    }
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    EXPECT_EQ(w.frmVA->title(), QStringLiteral("MWP/MRP"));
    EXPECT_EQ(w.Label15->text(), QStringLiteral("MRP"));
    EXPECT_EQ(w.Label14->text(), QStringLiteral("MWP"));
    // The price box is hidden but still loaded, as the 11 checked below shows, so the value is
    // there to be kept.
    EXPECT_TRUE(w.txtVAMarkUpInPrice->isHidden());
    ASSERT_TRUE(editItem(w, QStringLiteral("1001")));
    EXPECT_EQ(w.txtVAMarkUpIn->text(), QStringLiteral("99.5"));
    EXPECT_EQ(w.txtVAMarkUpOut->text(), QStringLiteral("80"));
    EXPECT_EQ(w.txtVAMarkUpInPrice->text(), QStringLiteral("11"));
}

TEST_F(PerLocationDetailTest, ANewItemComesFromTheItemMasterPricedByTheLocationsRule)
{
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    w.cmdOptions[0]->click();
    ASSERT_TRUE(w.txtCode->hasFocus());
    // A scanned bar code becomes the item's code.
    QTest::keyClicks(w.txtCode, QStringLiteral("4806502240011"));
    leave(w.txtCode);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("2001"));
    EXPECT_EQ(w.txtProductName->text(), QStringLiteral("AMOXICILLIN 500MG"));
    EXPECT_EQ(w.txtListCost->text(), QStringLiteral("120"));
    EXPECT_EQ(w.txtAverageCost->text(), QStringLiteral("10"));
    EXPECT_EQ(w.txtMarkupIn->text(), QStringLiteral("50"));
    EXPECT_EQ(w.txtMarkupOut->text(), QStringLiteral("5"));
    // 10 with 50 % is 15 and with 5 % is 10.5. The worked prices carry five decimals, while the
    // mark-ups read as the master holds them.
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("15.00000"));
    EXPECT_EQ(w.txtSellingPriceOut->text(), QStringLiteral("10.50000"));
    EXPECT_FALSE(w.txtCode->hasFocus());
    EXPECT_TRUE(ui.messages().isEmpty());

    // An item the location carries already: the question; No leaves the code open, Yes edits it.
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        w.cmdOptions[0]->click();
        // The answer must be queued before the code box is left, as leaving it raises the
        // question.
        ui.answer(answer);
        QTest::keyClicks(w.txtCode, QStringLiteral("1001"));
        leave(w.txtCode);
        EXPECT_EQ(ui.last().text, QStringLiteral("This item is already available in this location. Do you want to update this item ?"));
        // The location's own 25 shows under either answer, so the record is loaded even when the
        // clerk says No; the difference lies in whether the code is locked.
        EXPECT_EQ(w.txtMarkupOut->text(), QStringLiteral("25"));
        EXPECT_EQ(w.txtCode->isReadOnly(), answer == ui::Answer::Yes);
        EXPECT_EQ(w.txtCode->hasFocus(), answer == ui::Answer::No);
    }

    // A code no item has: the item lookup lists nothing, the clerk closes it, the focus stays.
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    w.cmdOptions[0]->click();
    // Registered before the code is typed, since leaving the box opens the lookup at once and the
    // handler stands for the clerk closing it.
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    QTest::keyClicks(w.txtCode, QStringLiteral("NOSUCH"));
    leave(w.txtCode);
    // The lookup was the active window meanwhile; the code box keeps the window's focus.
    EXPECT_EQ(w.focusWidget(), w.txtCode);
    EXPECT_EQ(w.txtProductName->text(), QString());
    // The lookup opened once and no other dialog came up.
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmItemLookup")});
}

TEST_F(PerLocationDetailTest, ANewItemWithoutAverageCostIsNotPricedAndAListCostLocationTakesTheWholeListCost)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET UseListCost = 1 WHERE LocationID = '2'"));
        // Location 2 is given a row for 1001 and none for 2001, so 2001 is still a new item there.
        seedStock(QStringLiteral("2"), QStringLiteral("1001"));
    }
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    w.cboLocation->setText(QStringLiteral("CENTRAL SUPPLY"));
    w.cmdOptions[0]->click();
    QTest::keyClicks(w.txtCode, QStringLiteral("2001"));
    leave(w.txtCode);
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("180.00000"));   // 120 undivided, 50 %
    // 5 % on the same undivided 120.
    EXPECT_EQ(w.txtSellingPriceOut->text(), QStringLiteral("126.00000"));

    {
        const auto seed = seeding();
        // The cost is removed in the master, where a new item takes its figures from; the location
        // goes back to one that prices by average cost.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 0 WHERE ItemID = '2001'"));
    }
    w.cboLocation->setText(QStringLiteral("MAIN PHARMACY"));
    w.cmdOptions[0]->click();
    QTest::keyClicks(w.txtCode, QStringLiteral("2001"));
    leave(w.txtCode);
    // Compares the full list, so it also shows that the list-cost entry before this one raised no
    // message.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Average Cost is required for computing selling price.")});
    // The prices stay as a cleared record has them, though the mark-up of 50 has been taken over
    // from the master.
    EXPECT_EQ(w.txtSellingPriceIn->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.txtMarkupIn->text(), QStringLiteral("50"));
}

TEST_F(PerLocationDetailTest, TheChildItemsButtonShowsExactlyUnderSwitch98)
{
    // The two settings are crossed to show that they are independent: the button follows the
    // switch whatever the conversion, and the transfer code box follows the conversion whatever
    // the switch.
    for (const bool on : {false, true})
        for (const bool convert : {false, true}) {
            SCOPED_TRACE(std::string("switch 98 ") + (on ? "on" : "off") + (convert ? ", conversion" : ""));
            IsCanConvert = convert;
            setSwitch(QStringLiteral("98"), on);
            frmBuildProductDept w;
            ASSERT_TRUE(open(w));
            EXPECT_EQ(!w.cmdChild->isHidden(), on);
            EXPECT_EQ(!w.txtItemID->isHidden(), convert);
        }
}

TEST_F(PerLocationDetailTest, TheTransferCodeOpensTheChildItemsAndEditPricesSaysWhatItCannotOpen)
{
    IsCanConvert = true;
    setSwitch(QStringLiteral("98"), true);
    frmBuildProductDept w;
    ASSERT_TRUE(open(w));
    // 1002 is seeded without a transfer code, so the button starts disabled and the typed code is
    // what enables it.
    ASSERT_TRUE(editItem(w, QStringLiteral("1002")));
    EXPECT_FALSE(w.txtItemID->isHidden());
    EXPECT_FALSE(w.cmdChild->isEnabled());
    type(w.txtItemID, QStringLiteral("2001"));
    leave(w.txtItemID);
    EXPECT_EQ(w.txtItemName->text(), QStringLiteral("AMOXICILLIN 500MG(CAP)"));
    EXPECT_TRUE(w.cmdChild->isEnabled());
    QVariantMap seen;
    // The properties are read inside the handler, while the dialog exists; after click() returns
    // it may be gone.
    ui.onModal(QStringLiteral("frmChildItems"), [&](QDialog* d) {
        for (const char* p : {"LocationID", "LocationName", "MotherItemID", "ChildItemID", "ChildItemDesc"})
            seen.insert(QLatin1String(p), d->property(p));
        return int(QDialog::Rejected);
    });
    w.cmdChild->click();
    // The typed code reaches the dialog straight from the boxes, as nothing has been saved in
    // between.
    EXPECT_EQ(seen, (QVariantMap{{"LocationID", "1"}, {"LocationName", "MAIN PHARMACY"}, {"MotherItemID", "1002"},
                                 {"ChildItemID", "2001"}, {"ChildItemDesc", "AMOXICILLIN 500MG(CAP)"}}));

    // An MDRP item's price is its reference price; room-class prices are another window's.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET isMDRP = 1, MDRPDrugPrice = '14.75' WHERE ItemID = '1001'"));
    }
    // Set before the second window is built; there the room rates frame takes the place of the
    // price frame.
    setSwitch(QStringLiteral("89"), true);
    frmBuildProductDept priced;
    ASSERT_TRUE(open(priced));
    EXPECT_FALSE(priced.frmRoomRates->isHidden());
    EXPECT_TRUE(priced.frmPrices->isHidden());
    ASSERT_TRUE(editItem(priced, QStringLiteral("1001")));
    // The reference price of 14.75 stands in the list cost box in place of the seeded 120.
    EXPECT_EQ(priced.txtListCost->text(), QStringLiteral("14.75"));
    priced.cmdShowPrices->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item is an MDRP drug.\r\nSelling Price: 14.75"));
    EXPECT_EQ(ui.last().title, QStringLiteral("MDRP Drug"));
    QTest::mouseClick(priced.cmdCancel, Qt::LeftButton);
    // 1002 has no such mark, so the same button now opens the price window where it showed a
    // message for 1001.
    ASSERT_TRUE(editItem(priced, QStringLiteral("1002")));
    // "Edit Prices" opens the item's room-class prices at this location.
    QString shown;
    ui.onModal(QStringLiteral("frmSocializeSellingPrices"), [&](QDialog* d) {
        shown = d->property("LocationID").toString() + QLatin1Char('/') + d->property("ItemID").toString();
        return int(QDialog::Rejected);
    });
    priced.cmdShowPrices->click();
    // The two parts are joined by a slash, so a text that starts with one would mean the location
    // was passed empty.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/1002")) && !shown.startsWith(QLatin1Char('/'))) << shown.toStdString();
}

} // namespace
