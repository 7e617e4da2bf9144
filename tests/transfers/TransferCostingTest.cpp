// "Stock Transfer Entry" and its target: the mark-up, the price rule and the For Retail choice the
// target gives, the unit cost proposed for a picked item under the sites and switches, Transfer
// into Code with the quantity in pieces, and KWZT's ADD without a target.
#include "TransferFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

// A ward (neither a warehouse nor a dispensing area) with a mark-up of 25, a warehouse that prices
// at its YAVEXO price, and a dispensing area without a mark-up.
const QString kWard5 = QStringLiteral("5");
const QString kYavexo = QStringLiteral("6");
const QString kDispensing = QStringLiteral("7");

// The tests drive the real form by keyboard and clicks. Each one sets its site, switches and item
// data first, then opens the window, chooses the target and only then picks the item, since the
// target decides the proposed cost and the retail choice.
class TransferCostingTest : public TransferTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the updates below change items 1001 and 2001, which it has
        // to have stored already.
        TransferTest::SetUp();
        const auto seed = seeding();
        struct Location {
            QString id;
            const char* name;
            int warehouse, dispensing;   // 0 means yes
            // A QVariant, so that a location can have no mark-up at all (null) as distinct from a
            // number; the form shows such a target as 0.
            QVariant markup;
            int yavexo;
        };
        for (const Location& l : {Location{kWard5, "WARD 5", 1, 1, 25, 0}, Location{kYavexo, "YAVEXO STORE", 0, 1, 40, 1},
                                  Location{kDispensing, "OUTPATIENT PHARMACY", 1, 0, QVariant(), 0}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), l.id}, {QStringLiteral("Location"), QLatin1String(l.name)},
                                                       {QStringLiteral("Status"), QStringLiteral("A")}, {QStringLiteral("isWareHouse"), l.warehouse},
                                                       {QStringLiteral("isDispensingArea"), l.dispensing}, {QStringLiteral("MarkUp"), l.markup},
                                                       {QStringLiteral("isYavexoPrice"), l.yavexo}});
        // Paracetamol: listed at 8, averaging 3.5 (the pharmacy's own stock at 3.25, which no
        // proposal takes); boxes of gloves listed at 10 a box of 10.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 8, AverageCost = 3.5 WHERE ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3.25 WHERE ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 10 WHERE ItemID = '2001'"));
    }
    // Record 0 opens an empty entry for a new transfer; any other number loads that stored
    // document.
    std::unique_ptr<frmTransferInOut> open(qint64 record = 0) { return showLoaded<frmTransferInOut>(double(record)); }
    // Chooses a target from the list and leaves the box, as a clerk does.
    static void chooseTarget(frmTransferInOut& w, const QString& name)
    {
        // Tab has to be pressed in the box itself, since leaving it is what makes the form check
        // and take over the target. Pending events are then run, so the caller sees the finished
        // state, including any focus moved back.
        w.cboTargetLocation->setFocus();
        w.cboTargetLocation->setCurrentIndex(w.cboTargetLocation->findText(name));
        QTest::keyClick(w.cboTargetLocation, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Leaving the code box looks the item up and proposes its cost, so the target must have been
    // chosen before this is called.
    static void pick(frmTransferInOut& w, const QString& code)
    {
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Asks whether the widget would show within its window, so a hidden parent counts too but the
    // state of the window itself does not matter.
    static bool shown(const QWidget* w) { return w->isVisibleTo(w->window()); }
    // The old row is deleted first, so a switch can be set again and again within one test without
    // leaving two rows for its key. The inner block ends the first seeding before seedSwitch
    // starts. Call it before opening the form, as every test here does.
    void setSwitch(const QString& key, bool on)
    {
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{QStringLiteral("k"), key}});
        }
        seedSwitch(key, on ? 1 : 0);
    }
};

// One window serves all the cases, so what the previous target left behind would show up here as a
// wrong mark-up or choice.
TEST_F(TransferCostingTest, TheTargetGivesItsMarkUpAndTheForRetailChoice)
{
    struct Case {
        QString target;
        QString markup;        // the label's text; null: the caption is hidden
        bool retailOffered;    // "Yes" may be chosen
        bool retail;           // "Yes" is chosen
    };
    const Case cases[] = {
        {QStringLiteral("WARD 5"), QStringLiteral("25"), false, false},
        {QStringLiteral("YAVEXO STORE"), QStringLiteral("40"), true, true},
        {QStringLiteral("OUTPATIENT PHARMACY"), QStringLiteral("0"), true, true},
        // The source as the target: refused, and nothing of it is kept for the costing.
        {QStringLiteral("MAIN PHARMACY"), QString(), true, true},
    };
    const auto w = open();
    EXPECT_FALSE(shown(w->lblMarkupCaption));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Ward 5 gives 25 and "No", so the case's own target has to change both. For the refused
        // source it proves that the 25 is really dropped, not merely never set.
        chooseTarget(*w, QStringLiteral("WARD 5"));   // something else first
        // Only messages caused by the case's own target may count below.
        ui.clear();
        chooseTarget(*w, c.target);
        // Tests for a null text, not an empty or zero one: the target without a mark-up still
        // shows its caption, with "0".
        EXPECT_EQ(shown(w->lblMarkupCaption), !c.markup.isNull());
        EXPECT_EQ(w->lblMarkup->text(), c.markup.isNull() ? QString() : c.markup);
        // After a refusal the retail buttons are not checked, since no target was accepted that
        // could set them.
        if (c.markup.isNull()) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Target Location..."));
            EXPECT_TRUE(w->cboTargetLocation->hasFocus());
            continue;
        }
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(w->optConsumed[0]->isEnabled(), c.retailOffered);
        EXPECT_TRUE(w->optConsumed[1]->isEnabled());
        EXPECT_EQ(w->optConsumed[0]->isChecked(), c.retail);
        EXPECT_EQ(w->optConsumed[1]->isChecked(), !c.retail);
    }
    // Left empty, the target keeps the focus, as the source does, and nothing is said.
    chooseTarget(*w, QStringLiteral("WARD 5"));
    ui.clear();
    w->cboTargetLocation->setFocus();
    // The box is editable, so both the selection and the typed text must be emptied; either one
    // left over could still name a target.
    w->cboTargetLocation->setCurrentIndex(-1);
    w->cboTargetLocation->setEditText(QString());
    QTest::keyClick(w->cboTargetLocation, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->cboTargetLocation->hasFocus());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(shown(w->lblMarkupCaption));
}

// A line stored "Y" for a target that takes no retail stock (a request's lines are all "Y") shows
// "No", the one choice offered there, and stays stored as it was; the grand total reads grouped.
TEST_F(TransferCostingTest, AReopenedLineShowsWhatItsTargetOffersAndTheTotalGrouped)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 100)}, kPharmacy, kWard5);
    // 100 pieces at 12.345 make 1234.5, just large enough for the total to need a thousands
    // separator.
    d.lines[0].UnitCost = 12.345;
    const qint64 record = save(d);
    const auto w = open(record);
    EXPECT_FALSE(w->optConsumed[0]->isEnabled());
    EXPECT_TRUE(w->optConsumed[1]->isChecked());
    // Read from the grid, which holds the stored value, while the buttons above show what the
    // target offers. The two differ here on purpose.
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Retail), QStringLiteral("Y"));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("1,234.5000"));
}

// "..." or Enter on an empty code box opens the item lookup on every item of the source.
TEST_F(TransferCostingTest, AnEmptyCodeOpensTheLookupOnEveryItem)
{
    QStringList lookedFor;
    // Stands in for the user at the modal dialog: it notes the search text and cancels, so no item
    // is taken and the second way in starts from an empty code again.
    ui.onModal(QStringLiteral("frmItemLookup"), [&](QDialog* d) {
        auto* l = qobject_cast<frmItemLookup*>(d);
        EXPECT_NE(l, nullptr);
        if (l) lookedFor << l->SearchString();
        return int(QDialog::Rejected);
    });
    const auto w = open();
    chooseTarget(*w, QStringLiteral("OUTPATIENT PHARMACY"));
    w->cmdCode->click();
    QCoreApplication::processEvents();
    w->txtProdCode->setFocus();
    QTest::keyClick(w->txtProdCode, Qt::Key_Return);
    QCoreApplication::processEvents();
    // One entry per way in, the button first and then Enter. A missing entry would mean that the
    // lookup did not open, an unexpected text that the list was narrowed.
    EXPECT_EQ(lookedFor, (QStringList{QString(), QString()}));
    EXPECT_EQ(w->txtProdName->text(), QString());
}

// Pins the order of precedence: switch 59 beats everything, then the target's YAVEXO price, then
// the marked-up list cost, which needs conversion on and switch 126 off. What remains falls back
// to the average cost.
TEST_F(TransferCostingTest, TheUnitCostProposedForAPickedItem)
{
    struct Case {
        const char* name;
        QString site;
        bool canConvert, switch126, switch59;
        QString target, item;
        int packing;       // of the item master
        QString unitCost;  // proposed
    };
    // Paracetamol lists at 8, so Ward 5's 25 percent gives 8 x 1.25 = 10, and at QOV with a
    // packing of 4 that becomes 10 / 4 = 2.5. A target without a mark-up leaves 8. The gloves'
    // 19.2 a box becomes 19.2 / 10 = 1.92 a piece. With a packing of 0 nothing is divided.
    // Wherever the average applies it is the master's 3.5, never the location's 3.25.
    const QList<Case> cases{
        {"YAVEXO price", {}, false, true, false, QStringLiteral("YAVEXO STORE"), QStringLiteral("2001"), 10, QStringLiteral("19.2000")},
        {"YAVEXO price per piece at QOV", QStringLiteral("QOV"), false, true, false, QStringLiteral("YAVEXO STORE"), QStringLiteral("2001"), 10,
         QStringLiteral("1.9200")},
        {"list cost with the target's mark-up", {}, true, false, false, QStringLiteral("WARD 5"), QStringLiteral("1001"), 1, QStringLiteral("10.0000")},
        {"marked-up list cost per piece at QOV", QStringLiteral("QOV"), true, false, false, QStringLiteral("WARD 5"), QStringLiteral("1001"), 4,
         QStringLiteral("2.5000")},
        {"list cost without a mark-up", {}, true, false, false, QStringLiteral("OUTPATIENT PHARMACY"), QStringLiteral("1001"), 1,
         QStringLiteral("8.0000")},
        {"a packing of 0 at QOV leaves the list cost whole", QStringLiteral("QOV"), true, false, false, QStringLiteral("WARD 5"),
         QStringLiteral("1001"), 0, QStringLiteral("10.0000")},
        {"switch 126 keeps the average cost", {}, true, true, false, QStringLiteral("WARD 5"), QStringLiteral("1001"), 1, QStringLiteral("3.5000")},
        {"without conversion the average cost", {}, false, false, false, QStringLiteral("WARD 5"), QStringLiteral("1001"), 1,
         QStringLiteral("3.5000")},
        {"switch 59 over the YAVEXO price", {}, false, true, true, QStringLiteral("YAVEXO STORE"), QStringLiteral("1001"), 1,
         QStringLiteral("3.5000")},
        {"switch 59 over the mark-up", {}, true, false, true, QStringLiteral("WARD 5"), QStringLiteral("1001"), 1, QStringLiteral("3.5000")},
    };
    // Site, switches and packing are all in place before the window opens, and each case gets a
    // new window, so no proposal carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modInventory::gstrClientName = c.site;
        modInventory::IsCanConvert = c.canConvert;
        setSwitch(QStringLiteral("126"), c.switch126);
        setSwitch(QStringLiteral("59"), c.switch59);
        {
            const auto seed = seeding();
            // Written for every case, so the packing of 4 or 0 from an earlier one does not linger
            // on the item.
            db().exec(QStringLiteral("UPDATE tbInvMaster SET Packing = :p WHERE ItemID = :i"), {{QStringLiteral("p"), c.packing}, {QStringLiteral("i"), c.item}});
        }
        const auto w = open();
        EXPECT_EQ(w->Label1_14->text(), c.switch59 ? QStringLiteral("Avg. Cost") : QStringLiteral("Unit Cost"));
        chooseTarget(*w, c.target);
        pick(*w, c.item);
        EXPECT_EQ(w->txtUnitCost->text(), c.unitCost);
        // The list cost is shown as stored, without mark-up or division by the packing, even where
        // the proposal next to it was worked out from it.
        EXPECT_EQ(w->txtListCost->text(), c.item == QLatin1String("1001") ? QStringLiteral("8.0000") : QStringLiteral("10.0000"));
        // Checked for paracetamol only, because the set-up above gives no average cost for the
        // gloves.
        if (c.item == QLatin1String("1001")) { EXPECT_EQ(w->txtAverageCost->text(), QStringLiteral("3.5000")); }
        // Another target chosen afterwards leaves the proposal as it was.
        chooseTarget(*w, QStringLiteral("OUTPATIENT PHARMACY"));
        // The proposal is made when the item is picked. A later change of target must not
        // overwrite a cost that the clerk has already seen or accepted.
        EXPECT_EQ(w->txtUnitCost->text(), c.unitCost);
    }
}

// Here the target comes from the stored document and is never chosen in the box, so loading has to
// bring its mark-up and retail rule along, or the new line would be costed without them.
TEST_F(TransferCostingTest, ALineAddedToASavedTransferIsCostedForItsTarget)
{
    modInventory::IsCanConvert = true;
    TransferDocument d = document({line(QStringLiteral("1002"), 1)}, kPharmacy, kWard5);
    d.TransNum = QStringLiteral("W-1");
    const qint64 record = save(d);
    const auto w = open(record);
    EXPECT_EQ(w->lblMarkup->text(), QStringLiteral("25"));
    EXPECT_FALSE(w->optConsumed[0]->isEnabled());
    pick(*w, QStringLiteral("1001"));
    // 8 x 1.25, the same as for a target chosen by hand.
    EXPECT_EQ(w->txtUnitCost->text(), QStringLiteral("10.0000"));
}

// Where the item master decides, picking the item overrides the choice the target gave and locks
// both buttons; elsewhere the target's choice stands and can be changed.
TEST_F(TransferCostingTest, ForRetailComesFromTheItemMasterAtTRUKOrWithSwitch96)
{
    struct Case {
        QString site;
        bool switch96;
        QString item;
        bool fromMaster;
        bool retail;
    };
    {
        const auto seed = seeding();
        // Only 1001 is a retail item. 1002 must therefore turn to "No" although the YAVEXO store
        // starts the line on "Yes", which shows that the master won.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET isRetail = CASE WHEN ItemID = '1001' THEN 1 ELSE 0 END"));
    }
    const Case cases[] = {
        {QStringLiteral("TRUK"), false, QStringLiteral("1001"), true, true},
        {QStringLiteral("TRUK"), false, QStringLiteral("1002"), true, false},
        {QString(), true, QStringLiteral("1002"), true, false},
        {QString(), false, QStringLiteral("1002"), false, true},   // the target's choice stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.site + QLatin1Char('/') + c.item).toStdString());
        modInventory::gstrClientName = c.site;
        setSwitch(QStringLiteral("96"), c.switch96);
        const auto w = open();
        chooseTarget(*w, QStringLiteral("YAVEXO STORE"));
        pick(*w, c.item);
        // Both buttons are locked, not just the one that was not chosen, so the clerk cannot
        // depart from the master.
        EXPECT_EQ(w->optConsumed[0]->isEnabled(), !c.fromMaster);
        EXPECT_EQ(w->optConsumed[1]->isEnabled(), !c.fromMaster);
        EXPECT_EQ(w->optConsumed[0]->isChecked(), c.retail);
        type(w->txtWithdraw, QStringLiteral("1"));
        w->cmdOK->click();
        // Three rows mean that one line was added: row 1 holds it, between the heading and the
        // empty last row. An assertion, because the next check reads row 1; the messages shown are
        // printed in case the form refused the line.
        ASSERT_EQ(w->grdDetails->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Retail), c.retail ? QStringLiteral("Y") : QStringLiteral("N"));
        // The next line starts from the target's choice again.
        EXPECT_TRUE(w->optConsumed[0]->isEnabled());
        // The lock and the "No" taken from an item belong to that one line, so they must be gone
        // once it has been added.
        EXPECT_TRUE(w->optConsumed[0]->isChecked());
    }
}

TEST_F(TransferCostingTest, SiteAndSwitchCaptions)
{
    struct Case {
        QString site;
        bool switch59;
        QString forRetail, yes, no, unitCost;
    };
    // The site changes the three retail captions and switch 59 only the cost caption. The last
    // case has both at once, to show that neither undoes the other.
    const Case cases[] = {
        {QString(), false, QStringLiteral("For Retail"), QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Unit Cost")},
        {QStringLiteral("JUV"), false, QStringLiteral("For :"), QStringLiteral("Retail"), QStringLiteral("Consumption"), QStringLiteral("Unit Cost")},
        {QStringLiteral("JUV"), true, QStringLiteral("For :"), QStringLiteral("Retail"), QStringLiteral("Consumption"), QStringLiteral("Avg. Cost")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        modInventory::gstrClientName = c.site;
        setSwitch(QStringLiteral("59"), c.switch59);
        const auto w = open();
        EXPECT_EQ(w->lblRetail->text(), c.forRetail);
        EXPECT_EQ(w->optConsumed[0]->text(), c.yes);
        EXPECT_EQ(w->optConsumed[1]->text(), c.no);
        EXPECT_EQ(w->Label1_14->text(), c.unitCost);
    }
}

TEST_F(TransferCostingTest, TransferIntoCodeShowsTheQuantityInPieces)
{
    // The box of gloves becomes pairs at the central supply.
    struct Case {
        bool canConvert;
        bool offered;
    };
    // With conversion off the option must not appear at all, so the remaining steps apply to the
    // first case only.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.canConvert);
        modInventory::IsCanConvert = c.canConvert;
        const auto w = open();
        chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
        pick(*w, QStringLiteral("2001"));
        EXPECT_EQ(shown(w->chkTransfer), c.offered);
        // Picking the item is not enough: the pieces appear once the option is ticked.
        EXPECT_FALSE(shown(w->lblQty));
        if (!c.offered) continue;
        EXPECT_EQ(w->chkTransfer->text(), QStringLiteral("Transfer into Code: (2002) GLOVES PAIR PC"));
        type(w->txtWithdraw, QStringLiteral("3"));
        w->chkTransfer->click();
        EXPECT_TRUE(shown(w->lblQty));
        // 3 boxes x a packing of 10.
        EXPECT_EQ(w->lblQty->text(), QStringLiteral(" Quantity:  30"));
        type(w->txtWithdraw, QStringLiteral("4"));
        // The figure follows the typing while the option stays ticked: 4 x 10, without ticking it
        // again.
        EXPECT_EQ(w->lblQty->text(), QStringLiteral(" Quantity:  40"));
        w->cmdOK->click();
        ASSERT_EQ(w->grdDetails->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Transfer), QStringLiteral("Y"));
        EXPECT_FALSE(shown(w->lblQty));   // cleared for the next line
        // The line back in the entry fields shows its pieces again.
        w->grdDetails->setRow(1);
        // Called directly in place of a mouse double-click; it works on the current row, so the
        // row is set first.
        w->grdDetails_DblClick();
        EXPECT_TRUE(w->chkTransfer->isChecked());
        EXPECT_TRUE(shown(w->lblQty));
        EXPECT_EQ(w->lblQty->text(), QStringLiteral(" Quantity:  40"));
        // Unticking hides the pieces at once, although the quantity is still in its box.
        w->chkTransfer->click();
        EXPECT_FALSE(shown(w->lblQty));
    }
}

// The last case shows that the demand belongs to the site: elsewhere ADD goes straight to the code
// box with no target chosen.
TEST_F(TransferCostingTest, AddAtKWZTWantsTheTargetFirst)
{
    struct Case {
        QString site;
        bool withTarget;
        bool refused;
    };
    const Case cases[] = {{QStringLiteral("KWZT"), false, true}, {QStringLiteral("KWZT"), true, false}, {QString(), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.site + (c.withTarget ? QStringLiteral(" with a target") : QString())).toStdString());
        modInventory::gstrClientName = c.site;
        const auto w = open();
        if (c.withTarget) chooseTarget(*w, QStringLiteral("WARD 5"));
        // Drops whatever opening the form or choosing the target may have said, so that the count
        // below is ADD's alone.
        ui.clear();
        w->cmdAdd->click();
        QCoreApplication::processEvents();
        if (c.refused) {
            // Must hold before the last message is read, and also rules out a second message
            // following the first.
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QStringLiteral("Please Enter Value for Target Location"));
            EXPECT_EQ(ui.last().icon, ui::Icon::None);
            // The focus goes to the box that needs filling, so the clerk can go on from there.
            EXPECT_TRUE(w->cboTargetLocation->hasFocus());
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
            EXPECT_TRUE(w->txtProdCode->hasFocus());
        }
    }
}

} // namespace
