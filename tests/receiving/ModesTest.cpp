// Types and modes of the receiving entry window: the flags each transaction type gives, manual
// receiving, the multiple-PO preview, the line kinds, the transfer into another code with its
// target-location picker, the location and terms boxes and ADD.
#include "ReceivingFixture.h"
#include "receiving/frmLocationSelector.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

class ModesTest : public ReceivingTest {};

TEST_F(ModesTest, EachTypeSetsItsOwnFlags)
{
    // needsPO decides five of the checks below. With an order needed, the order button is on,
    // while the order number box, the outside-supplier flag and typing into the product code are
    // off; without one, each of these turns round.
    struct Case {
        int type;
        bool needsPO, ep, freeGoods;
    } cases[] = {{1, true, false, false}, {2, true, true, false}, {3, false, false, true}, {4, false, false, false}, {5, false, false, false}};
    const auto w = open();
    // Each choice is taken whole: the flags of an earlier choice never stay behind.
    for (int round = 0; round < 2; ++round) {
        // Within one round needsPO only falls from true to false. The second round goes from type
        // 5 back to type 1 and so covers the way back.
        for (const Case& c : cases) {
            w->cboTransType->setBoundText(QString::number(c.type));
            EXPECT_EQ(w->cboTransType->Tag(), QString::number(c.type));
            EXPECT_EQ(w->state.blnNeedsPO, c.needsPO) << c.type;
            EXPECT_EQ(w->state.blnOutsideSupplier, !c.needsPO) << c.type;
            EXPECT_EQ(w->EP(), c.ep) << c.type;
            EXPECT_EQ(w->state.blnFreeGoods, c.freeGoods) << c.type;
            EXPECT_EQ(w->txtProdCode->isReadOnly(), c.needsPO) << c.type;
            // The window is not confirmed yet, so fraTrans itself is disabled and isEnabled()
            // would be false for every type. isEnabledTo() leaves the frame's own state out and
            // shows what the type has set.
            EXPECT_EQ(w->cmdPO->isEnabledTo(w->fraTrans), c.needsPO) << c.type;
            EXPECT_EQ(w->txtPONumber->isEnabledTo(w->fraTrans), !c.needsPO) << c.type;
        }
    }
}

// Each row gets a window of its own, because Confirm cannot be repeated: it locks the type box and
// hides the manual box.
TEST_F(ModesTest, ConfirmingTakesTheModes)
{
    // Rows one and three differ only in the manual tick, which closes the order and invoice
    // buttons and opens the terms. Row four differs from row three only in the site, and there the
    // order number box opens as well. Row two is the one with a locked unit cost.
    struct Case {
        const char* site;
        int type;
        bool manual;
        bool poNumber, poButton, invoiceButton, terms, purchaser, costLocked;
    } cases[] = {
        {"", 1, false, false, true, true, false, false, false},
        {"", 3, false, true, false, true, false, false, true},
        {"", 1, true, false, false, false, true, false, false},
        {"KELVRA", 1, true, true, false, false, true, false, false},
        {"", 2, true, false, true, false, true, true, false},   // an emergency purchase keeps its order button
    };
    for (const Case& c : cases) {
        site(QLatin1String(c.site));
        const auto w = open();
        if (c.manual) {
            w->chkManual->click();
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Receiving Stock Entry (Manual Entry)"));
        }
        w->cboTransType->setBoundText(QString::number(c.type));
        w->cmdConfirm->click();
        const std::string label = std::to_string(c.type) + (c.manual ? " manual " : " ") + c.site;
        EXPECT_EQ(w->state.blnManual, c.manual) << label;
        EXPECT_FALSE(w->chkManual->isVisibleTo(w.get())) << label;
        EXPECT_EQ(w->txtPONumber->isEnabled(), c.poNumber) << label;
        EXPECT_EQ(w->cmdPO->isEnabled(), c.poButton) << label;
        EXPECT_EQ(w->cmdInvoice->isEnabled(), c.invoiceButton) << label;
        EXPECT_EQ(w->cboTerms->isEnabled(), c.terms) << label;
        EXPECT_EQ(w->txtPurchaserCode->isVisibleTo(w.get()), c.purchaser) << label;
        EXPECT_EQ(w->txtUnitCost->isReadOnly(), c.costLocked) << label;
    }
    site(QStringLiteral("Q7TX"));
    // The new type goes into the table before the window opens, so that the type list can offer it
    // when setBoundText() looks for 6.
    exec(QStringLiteral("INSERT INTO tbinvPUType (PU_ID, PU_Name, Active, NeedsPO, isEP, IsAuto) VALUES (6, 'FROM REQUISITION', 1, 0, 0, 0)"));
    const auto q7tx = open();
    q7tx->cboTransType->setBoundText(QStringLiteral("6"));
    q7tx->cmdConfirm->click();
    EXPECT_TRUE(q7tx->cmdRIV->isVisibleTo(q7tx.get()));
}

TEST_F(ModesTest, MultiplePOShowsAPreviewAndAReopenedReportItsOwnNumber)
{
    exec(QStringLiteral("UPDATE tbHospitalInfo SET IsAllowMultiPO = 1"));
    IsAllowMultiPO = true;
    {
        // The empty second argument leaves the supplier code blank, which makes the first tick
        // fail: a message appears, the box unticks itself and the order search stays closed.
        const auto w = confirmedNew(1, QString());
        ASSERT_TRUE(w->frameMulti->isVisibleTo(w.get()));
        w->chkMultiple->click();   // no supplier yet
        EXPECT_EQ(ui.last().text, QStringLiteral("Please enter the suppliercode."));
        EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
        EXPECT_FALSE(w->chkMultiple->isChecked());
        EXPECT_FALSE(w->cmdSearchPO->isEnabled());
        w->txtSupplierCode->setText(QStringLiteral("S1"));
        w->chkMultiple->click();
        // No report has a multiple-PO number yet, so counting starts at 1. Once accepted, the tick
        // cannot be taken back, and the order search and delete buttons take the place of the
        // single-order button.
        EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("MULTIPLE 1"));
        EXPECT_EQ(w->state.multiPOPreview, 1);
        EXPECT_FALSE(w->chkMultiple->isEnabled());
        EXPECT_FALSE(w->cmdPO->isEnabled());
        EXPECT_TRUE(w->cmdSearchPO->isEnabled());
        EXPECT_TRUE(w->cmdDeletePO->isEnabled());
        EXPECT_FALSE(w->txtRIV->isVisibleTo(w.get()));
        EXPECT_FALSE(w->cmdCode->isEnabled());
    }
    // The highest stored number is 10, so the next preview is 11. The line's own PONumber, PO-1,
    // is what ties report 1 to the order added further down.
    report(1, {{"MultiPORecNum", 9}, {"PONumber", "MULTIPLE 9"}, {"PU_ID", 1}}, {{"100", 2, 12.5, {{"PONumber", "PO-1"}}}});
    report(2, {{"MultiPORecNum", 10}, {"PONumber", "MULTIPLE 10"}, {"PU_ID", 1}});
    {
        // The preview takes nothing: two workstations may show the same next number.
        const auto w = confirmedNew(1);
        const auto other = confirmedNew(1);
        w->chkMultiple->click();
        other->chkMultiple->click();
        EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("MULTIPLE  11"));
        EXPECT_EQ(other->txtPONumber->text(), QStringLiteral("MULTIPLE  11"));
        // The two headers are those seeded above. Neither tick has written a row, which is why
        // both windows could arrive at 11.
        EXPECT_EQ(count(QStringLiteral("tbInvRRHeader")), 2);
    }
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 1}, {"PONumber", "PO-1"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                {"OrderDate", QDate(2026, 2, 1)}, {"TotalCost", 250}, {"RIVNumber", "R-1"}});
    const auto saved = open(1);
    EXPECT_EQ(saved->txtPONumber->text(), QStringLiteral("MULTIPLE 9"));   // the stored number, not a new one
    EXPECT_TRUE(saved->chkMultiple->isChecked());
    EXPECT_FALSE(saved->chkMultiple->isEnabled());
    EXPECT_TRUE(saved->frameMulti->isVisibleTo(saved.get()));
    EXPECT_EQ(saved->grdPO->Rows(), 2);
    EXPECT_EQ(saved->grdPO->TextMatrix(1, 0), QStringLiteral("PO-1"));
    EXPECT_EQ(saved->grdPO->TextMatrix(1, 3), QStringLiteral("R-1"));
    // Orders are added and removed as in a new report.
    EXPECT_TRUE(saved->cmdSearchPO->isEnabled());
    EXPECT_TRUE(saved->cmdDeletePO->isEnabled());

    // The setting is still on here, but a stored number of 0 counts as none, so the report opens
    // as a single-order one.
    report(3, {{"MultiPORecNum", 0}});
    const auto single = open(3);
    EXPECT_FALSE(single->frameMulti->isVisibleTo(single.get()));
}

TEST_F(ModesTest, LineKindsExcludeEachOther)
{
    const auto w = confirmedNew(3);
    w->chkDonation->setVisible(true);
    w->chkFree->setVisible(true);
    w->chkFree->click();
    w->chkDonation->click();
    EXPECT_TRUE(w->chkDonation->isChecked());
    EXPECT_FALSE(w->chkFree->isChecked());
    // Regular goes further than the other two: it clears the donation tick and also disables both
    // boxes until it is unticked.
    w->chkRegular->click();
    EXPECT_FALSE(w->chkDonation->isChecked());
    EXPECT_FALSE(w->chkFree->isEnabled());
    EXPECT_FALSE(w->chkDonation->isEnabled());
    w->chkRegular->click();
    EXPECT_TRUE(w->chkFree->isEnabled());
}

// A saved line of item 101, which converts into 102, for the transfer cases.
class TransferTest : public ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        exec(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
        IsCanConvert = true;
        report(1, {}, {{"101", 4, 1.25}, {"100", 1, 12.5, {{"isTrans", 1}, {"TargetLocation", "2"}}}});
    }
    // The picker chooses the entry with that name, or closes without a choice.
    void pickerChooses(const QString& name)
    {
        // The dialog is modal and runs inside the click or row change that opens it, so the answer
        // must be registered beforehand. The name is captured by value because the handler runs
        // after this method has returned.
        ui.onModal(QStringLiteral("frmLocationSelector"), [name, this](QDialog* d) {
            auto* picker = static_cast<frmLocationSelector*>(d);
            listed.clear();
            for (int i = 0; i < picker->cboLocation->count(); ++i) listed << picker->cboLocation->itemText(i);
            okEnabled = picker->Command1->isEnabled();
            titled = picker->windowTitle();
            // The cast keeps both returns of type int, which the lambda needs to have its return
            // type deduced.
            if (name.isEmpty()) return int(QDialog::Rejected);
            picker->cboLocation->setCurrentIndex(picker->cboLocation->findText(name));
            picker->Command1->click();
            return picker->result();
        });
    }
    QStringList listed;
    bool okEnabled = false;
    // The starting text tells a picker without a title, which leaves an empty string, from one
    // that never opened.
    QString titled = QStringLiteral("(not opened)");
};

// One window goes through tick, untick, tick with another target and a cancelled tick, so anything
// left over from one step spoils the next.
TEST_F(TransferTest, TickingTheTransferAsksForTheTargetOnce)
{
    const auto w = open(1);
    w->grdDetails->setRow(2);   // 101 (by item code: 100 first)
    ASSERT_EQ(w->txtProdCode->text(), QStringLiteral("101"));
    ASSERT_TRUE(w->chkTransfer->isVisibleTo(w.get()));
    // The caption without a target. A chosen one is appended as ": (NAME)", and the exact
    // comparisons below would catch a second or a stale suffix.
    const QString caption = QStringLiteral("Transfer into Code: (102) GAUZE PAD 4X4");
    EXPECT_EQ(w->chkTransfer->text(), caption);
    EXPECT_TRUE(ui.modalsShown().isEmpty());   // showing a line never asks

    pickerChooses(QStringLiteral("CENTRAL SUPPLY"));
    w->chkTransfer->click();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("CENTRAL SUPPLY"), QStringLiteral("MAIN WAREHOUSE")}));
    EXPECT_EQ(titled, QString());   // the picker has no title
    EXPECT_EQ(w->state.strTargetLocationID, QStringLiteral("2"));
    EXPECT_EQ(w->state.strTargetLocationName, QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(w->chkTransfer->text(), caption + QStringLiteral(": (CENTRAL SUPPLY)"));
    // Unticked and ticked again: the caption shows the new target once.
    w->chkTransfer->click();
    EXPECT_EQ(w->chkTransfer->text(), caption);
    EXPECT_TRUE(w->state.strTargetLocationID.isEmpty());
    pickerChooses(QStringLiteral("MAIN WAREHOUSE"));
    w->chkTransfer->click();
    EXPECT_EQ(w->chkTransfer->text(), caption + QStringLiteral(": (MAIN WAREHOUSE)"));

    // Closed without a choice: no transfer, nothing stale kept.
    w->chkTransfer->click();
    pickerChooses(QString());
    w->chkTransfer->click();
    EXPECT_FALSE(w->chkTransfer->isChecked());
    EXPECT_TRUE(w->state.strTargetLocationID.isEmpty());
    EXPECT_EQ(w->chkTransfer->text(), caption);
}

// At QEF a converting item is sent on at once: showing its line asks for the target, and the
// line's own mark (none) then clears the box.
TEST_F(TransferTest, AtQEFShowingALineOfAConvertingItemAsksForItsTarget)
{
    site(QStringLiteral("QEF"));
    const auto w = open(1);
    // Registered before the row changes, because the picker opens from within setRow().
    pickerChooses(QStringLiteral("CENTRAL SUPPLY"));
    w->grdDetails->setRow(2);   // 101, not marked as a transfer
    ASSERT_EQ(w->txtProdCode->text(), QStringLiteral("101"));
    // The box ends up unticked either way, so the count is what proves that the picker opened, and
    // just once.
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmLocationSelector")), 1);
    EXPECT_FALSE(w->chkTransfer->isChecked());
    EXPECT_TRUE(w->state.strTargetLocationID.isEmpty());
}

TEST_F(TransferTest, ALineWithATargetAsksWhetherToChangeIt)
{
    exec(QStringLiteral("UPDATE tbInvent SET TransCode = '102' WHERE ItemID = '100'"));
    const auto w = open(1);
    // Moving onto the transfer line asks whether to change its target; No keeps it.
    ui.answer(ui::Answer::No);
    showRow(*w, 1);
    ASSERT_EQ(w->txtProdCode->text(), QStringLiteral("100"));
    EXPECT_TRUE(w->chkTransfer->isChecked());
    EXPECT_EQ(ui.last().text, QStringLiteral("Do you want to change the target location?"));
    // No leaves both the state and the line's cell at 2, and the caption still gets the name for
    // that ID.
    EXPECT_EQ(w->state.strTargetLocationID, QStringLiteral("2"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColTargetLocation), QStringLiteral("2"));
    EXPECT_TRUE(w->chkTransfer->text().endsWith(QStringLiteral(": (CENTRAL SUPPLY)")));
    // Yes opens the picker; the line takes the target chosen.
    w->chkTransfer->click();   // off
    pickerChooses(QStringLiteral("MAIN WAREHOUSE"));
    ui.answer(ui::Answer::Yes);
    w->chkTransfer->click();
    EXPECT_EQ(w->state.strTargetLocationID, QStringLiteral("1"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColTargetLocation), QStringLiteral("1"));
    // The cell is put back to 2 by hand. The title and the target checked below can then only come
    // from the line, not from the last pick.
    w->grdDetails->setTextMatrix(1, W::ColTargetLocation, QStringLiteral("2"));
    w->chkTransfer->click();   // off
    ui.answer(ui::Answer::No);
    w->chkTransfer->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Do you want to change the target location?"));
    EXPECT_EQ(ui.last().title, QStringLiteral("Target Location: CENTRAL SUPPLY"));
    EXPECT_EQ(w->state.strTargetLocationID, QStringLiteral("2"));
    EXPECT_EQ(w->chkTransfer->text().count(QStringLiteral("CENTRAL SUPPLY")), 1);
}

TEST_F(TransferTest, NoLocationStocksTheTarget)
{
    // Each statement removes one of the two entries the picker otherwise lists: the first changes
    // item 102 at location 1, MAIN WAREHOUSE, the second the location CENTRAL SUPPLY itself.
    exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '102' AND LocationID = '1'"));
    exec(QStringLiteral("UPDATE tbInvLocation SET Status = 'I' WHERE LocationID = '2'"));
    const auto w = open(1);
    w->grdDetails->setRow(2);
    pickerChooses(QString());
    w->chkTransfer->click();
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(w->chkTransfer->isChecked());
}

TEST_F(ModesTest, LocationAndTermsBoxes)
{
    location("7", "OLD STORE", 1, 0);
    exec(QStringLiteral("UPDATE tbInvLocation SET Status = 'I' WHERE LocationID = '7'"));
    const auto w = confirmedNew(3);
    w->cboLocation->setEditText(QStringLiteral("central supply"));
    leave(w->cboLocation, w->txtDocNum);
    EXPECT_EQ(w->locationID(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDocNum);
    w->cboLocation->setEditText(QStringLiteral("NO SUCH PLACE"));
    leave(w->cboLocation, w->txtDocNum);
    // The ID 2 from the first name must not survive an unknown one, otherwise the report would
    // keep a location other than the one typed.
    EXPECT_TRUE(w->locationID().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());   // a name not found says nothing
    EXPECT_FALSE(w->cboTerms->isEditable());   // terms come from the list only
}

TEST_F(ModesTest, AddStartsOneEmptyLine)
{
    report(1, {{"PU_ID", 3}}, {{"100", 1, 12.5}, {"101", 1, 1.25}, {"102", 1, 3}, {"0045", 1, 45.5}});
    // One line is added for each master item, with number, item and quantity only, on top of the
    // four from report(). The grid then has 9 rows, heading included, and the line that ADD starts
    // is row 9.
    exec(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity) "
                        "SELECT 1, ItemID, 1 FROM tbInvMaster"));   // eight lines
    const auto w = open(1);
    ASSERT_EQ(w->grdDetails->Rows(), 9);
    w->cmdAdd->click();
    EXPECT_EQ(w->grdDetails->Rows(), 10);
    EXPECT_EQ(w->grdDetails->Row(), 9);
    EXPECT_TRUE(w->state.blnNewItem);
    EXPECT_FALSE(w->state.blnAdd);   // no order needed
    EXPECT_TRUE(w->txtProdCode->text().isEmpty());
    w->cmdAdd->click();   // the last line is still empty
    EXPECT_EQ(w->grdDetails->Rows(), 10);
    EXPECT_EQ(w->grdDetails->Row(), 9);
    EXPECT_FALSE(w->cmdCode->isEnabled());

    // The same button with a type that needs an order: blnAdd is set and the item button opens,
    // both unlike type 3 above.
    const auto needsPO = confirmedNew(1);
    needsPO->cmdAdd->click();
    EXPECT_TRUE(needsPO->state.blnAdd);
    EXPECT_TRUE(needsPO->cmdCode->isEnabled());
}

} // namespace
