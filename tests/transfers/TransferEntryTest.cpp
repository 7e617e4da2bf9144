// "Stock Transfer Entry" as a clerk drives it: a new transfer typed line by line and saved, the
// checks of OK and SAVE with their messages, bad input, the stock other open transfers hold, EXIT
// and the close box over typed work, and a saved transfer edited again (also over another
// workstation's change, which keeps what was typed).
#include "TransferFixture.h"
#include "startup/modInventory.h"
#include "stock/transfers/frmTransferInOut.h"
#include "stock/transfers/frmWithdrawHeader.h"
#include "support/Keys.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

class TransferEntryTest : public TransferTest {
protected:
    std::unique_ptr<frmTransferInOut> open(qint64 record = 0) { return showLoaded<frmTransferInOut>(double(record)); }
    static void chooseTarget(frmTransferInOut& w, const QString& name)
    {
        w.cboTargetLocation->setCurrentIndex(w.cboTargetLocation->findText(name));
    }
    // Types an item's code (leaving the box looks it up) and its quantity, and presses OK.
    static void addLine(frmTransferInOut& w, const QString& code, const QString& quantity)
    {
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
    }
};

TEST_F(TransferEntryTest, ANewTransferTypedAndSaved)
{
    const auto w = open();
    EXPECT_EQ(w->cboLocation->BoundText(), kPharmacy);
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("10"));
    EXPECT_EQ(w->txtProdName->text(), QString());   // cleared for the next line
    addLine(*w, QStringLiteral("1002"), QStringLiteral("3"));
    ASSERT_EQ(w->grdDetails->Rows(), 4) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Name), QStringLiteral("PARACETAMOL 500MG PC"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("10.00"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::TotalCost), QStringLiteral("20.0000"));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("26.0000"));
    EXPECT_FALSE(w->cboLocation->isEnabled());   // locations stay once a line exists
    type(w->txtDocNum, QStringLiteral("MRIS-100"));
    w->cmdSave->click();
    EXPECT_TRUE(w->property("IsSaved").toBool());
    EXPECT_EQ(header(1, QStringLiteral("TransNum")), QStringLiteral("MRIS-100"));
    EXPECT_EQ(header(1, QStringLiteral("TargetLocationID")), kSupply);
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Edited Withdrawal Posting. Doc# : MRIS-100'")), 1);
}

TEST_F(TransferEntryTest, AnADSItemPickedIsTickedAndItsPostingMovesTheADSStock)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET isADSStock = 1, ADSStock = 30, MinStockLevel = 5, MaxStockLevel = 40 "
                                 "WHERE LocationID = '1' AND ItemID = '1001'"));
    }
    auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    type(w->txtProdCode, QStringLiteral("1001"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    EXPECT_TRUE(w->chkAdS->isVisible());
    EXPECT_TRUE(w->chkAdS->isChecked());
    EXPECT_TRUE(w->lblADSStock->isVisible());
    EXPECT_EQ(w->lblADSStock->text(), QStringLiteral("30"));
    EXPECT_EQ(w->txtMin->text(), QStringLiteral("5"));
    type(w->txtWithdraw, QStringLiteral("2"));
    w->cmdOK->click();
    // The line taken, its stock figures go with it.
    EXPECT_FALSE(w->lblADSStock->isVisible());
    EXPECT_EQ(w->lblADSStock->text(), QString());
    EXPECT_EQ(w->txtMin->text(), QString());
    EXPECT_EQ(w->txtMax->text(), QString());
    // An item outside the rule hides both and never carries the tick of the one before.
    type(w->txtProdCode, QStringLiteral("1002"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    EXPECT_FALSE(w->chkAdS->isVisible());
    EXPECT_FALSE(w->chkAdS->isChecked());
    EXPECT_FALSE(w->lblADSStock->isVisible());
    type(w->txtWithdraw, QStringLiteral("3"));
    w->cmdOK->click();
    ASSERT_EQ(w->grdDetails->Rows(), 4) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Ads), QStringLiteral("Y"));
    EXPECT_EQ(w->grdDetails->TextMatrix(2, frmTransferInOut::Ads), QStringLiteral("N"));
    // Moving back to the ADS line shows it ticked again, with its ADS stock.
    w->grdDetails->setRow(1);
    w->grdDetails_DblClick();
    EXPECT_TRUE(w->chkAdS->isChecked());
    EXPECT_EQ(w->lblADSStock->text(), QStringLiteral("30"));
    type(w->txtDocNum, QStringLiteral("ADS-1"));
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(db().value(QStringLiteral("SELECT isADS FROM tbInvWithdrawDetails WHERE ItemID = '1001'")).toInt(), 1);
    w.reset();

    frmWithdrawHeader reg;
    ASSERT_TRUE(reg.load());
    ui.clear();
    ui.answer(ui::Answer::Yes);   // Proceed ?
    ui.answer(ui::Answer::No);    // print MRIS
    reg.cmdOptions[3]->click();
    EXPECT_EQ(header(1, QStringLiteral("Status")), QStringLiteral("P")) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    const auto ads = [this](const QString& location) {
        return db().value(QStringLiteral("SELECT ADSStock FROM tbInvent WHERE LocationID = :l AND ItemID = '1001'"), {{QStringLiteral("l"), location}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(ads(kPharmacy), 28);
    EXPECT_DOUBLE_EQ(ads(kSupply), 2);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);   // on hand stays at both ends
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 5);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1002")), 47);
    testsupport::expectStockConsistent(db());
}

// A clerk whose inventory types refuse the source transfers nothing out of it: leaving the box
// keeps the focus there, and the preselected source, which need never be left, stops the pick of a
// line and the save.
TEST_F(TransferEntryTest, ASourceTheUserMayNotUseTransfersNothing)
{
    const auto w = open();
    const QString before = stockSnapshot();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    w->txtDocNum->setFocus();   // the source left while still allowed
    QCoreApplication::processEvents();
    modInventory::gstrInventoryTypes = QStringLiteral("M");
    ui.clear();
    type(w->txtProdCode, QStringLiteral("1001"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
    EXPECT_EQ(w->txtProdName->text(), QString());
    EXPECT_TRUE(w->cboLocation->hasFocus());

    ui.clear();
    QTest::keyClick(w->cboLocation, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
    EXPECT_TRUE(w->cboLocation->hasFocus());
    EXPECT_EQ(w->cboLocation->Tag(), QString());

    // A line taken while allowed, the save after the right is gone.
    modInventory::gstrInventoryTypes = QStringLiteral("A");
    addLine(*w, QStringLiteral("1001"), QStringLiteral("10"));
    ASSERT_EQ(w->grdDetails->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    type(w->txtDocNum, QStringLiteral("MRIS-7"));
    modInventory::gstrInventoryTypes = QStringLiteral("M");
    ui.clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Unauthorized Access...")});
    EXPECT_FALSE(w->property("IsSaved").toBool());
    EXPECT_EQ(stockSnapshot(), before);
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferEntryTest, OKRefusesWhatCannotBeTransferred)
{
    struct Case {
        const char* name;
        QString code, quantity, unitCost;
        QString message;
    };
    const QList<Case> cases{
        {"half a unit", QStringLiteral("1001"), QStringLiteral("0.5"), {},
         QStringLiteral("Quantity for transfer must be greater than '0' and less than or equal to current stock.")},
        {"none", QStringLiteral("1001"), QStringLiteral("0"), {},
         QStringLiteral("Quantity for transfer must be greater than '0' and less than or equal to current stock.")},
        // The quantity box's range refuses it first.
        {"less than none", QStringLiteral("1001"), QStringLiteral("-3"), {}, QStringLiteral("Quantity must be a number from 0 to 999,999,999.")},
        {"decimals", QStringLiteral("1001"), QStringLiteral("2.5"), {}, QStringLiteral("Invalid quantity.")},
        {"over the stock", QStringLiteral("1001"), QStringLiteral("101"), {},
         QStringLiteral("Insufficient stock\nCurrent Stock: 100\nQuantity Available For Transfer:100\nQuantity Pending For Transfer: 0\n")},
        {"a negative unit cost", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("Invalid Unit Cost.")},
        {"a unit cost beyond the column", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1234567890123456"),
         QStringLiteral("Invalid Unit Cost.")},
        {"a zero unit cost", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Unit Cost is required.")},
        // An empty cost reads as 0: it is missing before it is invalid.
        {"no unit cost", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral(""), QStringLiteral("Unit Cost is required.")},
    };
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1002"), QStringLiteral("2"));
    ASSERT_EQ(w->grdDetails->Rows(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        type(w->txtProdCode, c.code);
        QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
        w->txtWithdraw->setText(c.quantity);
        if (!c.unitCost.isNull()) w->txtUnitCost->setText(c.unitCost);
        w->cmdOK->click();
        EXPECT_EQ(ui.last().text, c.message);
        EXPECT_EQ(w->grdDetails->Rows(), 3);
    }
    // The code of a line already in the grid, typed on the entry row, is no second line of it and
    // does not change the first: one line per item.
    ui.clear();
    type(w->txtProdCode, QStringLiteral("1002"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    w->txtWithdraw->setText(QStringLiteral("5"));
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item already exists."));
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("2.00"));

    // Another open transfer holds 30 of the 100: 71 is more than is free.
    TransferDocument other = document({line(QStringLiteral("1001"), 30)});
    save(other);
    ui.clear();
    type(w->txtProdCode, QStringLiteral("1001"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    w->txtWithdraw->setText(QStringLiteral("71"));
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Insufficient stock\nCurrent Stock: 100\nQuantity Available For Transfer:70\nQuantity Pending For Transfer: 30\n"));
}

TEST_F(TransferEntryTest, TypedLettersInTheQuantityAreRefusedOnLeaving)
{
    const auto w = open();
    type(w->txtWithdraw, QStringLiteral("-"));
    QTest::keyClick(w->txtWithdraw, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Quantity."));
    EXPECT_TRUE(w->txtWithdraw->hasFocus());
}

TEST_F(TransferEntryTest, SaveChecksComeFirstAndWriteNothing)
{
    const auto w = open();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid target location."));
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid document number."));
    type(w->txtDocNum, QStringLiteral("X-1"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No items in the list"));
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 0);
    EXPECT_FALSE(w->property("IsSaved").toBool());
}

// The extremes a date box allows and a slip of the keys are refused, the box named; nothing is
// saved, and the box takes a date that stands.
TEST_F(TransferEntryTest, ATransactionDateOutsideTheDocumentRangeIsRefused)
{
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("10"));
    type(w->txtDocNum, QStringLiteral("MRIS-101"));
    const QString refusal = QStringLiteral("Transaction Date must be a date from 01/01/1990 to %1.")
                                .arg(modInventory::gdteServerDate.date().addYears(1).toString(QStringLiteral("MM/dd/yyyy")));
    for (const QDate& typed : {QDate(1753, 1, 1), QDate(9999, 12, 31), QDate(1900, 12, 14)}) {
        SCOPED_TRACE(typed.toString(Qt::ISODate).toStdString());
        w->txtTransDate->setDateTime(QDateTime(typed, QTime(9, 0)));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, refusal);
        EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 0);
        EXPECT_NE(w->txtTransDate->date(), typed);
    }
    w->cmdSave->click();
    EXPECT_TRUE(w->property("IsSaved").toBool());
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 1);
}

TEST_F(TransferEntryTest, ASavedTransferEditedAgainAndAgainstAnotherWorkstation)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 10)});
    d.TransNum = QStringLiteral("E-1");
    const qint64 record = save(d);
    const auto w = open(record);
    EXPECT_FALSE(w->cboLocation->isEnabled());
    EXPECT_FALSE(w->cboTargetLocation->isEnabled());
    EXPECT_EQ(w->cboTargetLocation->BoundText(), kSupply);
    ASSERT_EQ(w->grdDetails->Rows(), 3);
    w->grdDetails->setRow(1);
    w->grdDetails_DblClick();
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("1001"));
    type(w->txtWithdraw, QStringLiteral("12"));
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->Rows(), 3);   // the same line, changed
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("12.00"));

    // Another workstation saved it meanwhile: nothing is saved, the window keeps the change.
    d.lines[0].Quantity = 11;
    save(d);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, kChangedElsewhere);
    EXPECT_FALSE(w->property("IsSaved").toBool());
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("12.00"));
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails")).toDouble(), 11);

    const auto again = open(record);
    again->grdDetails->setRow(1);
    again->grdDetails_DblClick();
    type(again->txtWithdraw, QStringLiteral("12"));
    again->cmdOK->click();
    again->cmdSave->click();
    EXPECT_TRUE(again->property("IsSaved").toBool());
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails")).toDouble(), 12);
}

TEST_F(TransferEntryTest, AQuantityBeyondTheRangeIsRefusedWithTheRange)
{
    const QString range = QStringLiteral("Quantity must be a number from 0 to 999,999,999.");
    struct Case {
        QString typed;
        QStringList messages;   // empty: taken
        QString kept;           // what the box holds afterwards
        bool stays;             // the box keeps the focus
    };
    const Case cases[] = {
        {QStringLiteral("1,000"), {}, QStringLiteral("1000.00"), false},
        {QStringLiteral("999999999"), {}, QStringLiteral("999999999.00"), false},
        // The keys past the range are refused as they are typed; what the box took stands.
        {QStringLiteral("99999999999"), {range, range}, QStringLiteral("999999999.00"), false},
        {QStringLiteral("99,999,999,999"), {range, range, range}, QStringLiteral("99,999,999,9"), true},
        {QStringLiteral("-5"), {range}, QStringLiteral("-5"), true},
        {QStringLiteral("ABC"), {QStringLiteral("Invalid Quantity.")}, QStringLiteral("ABC"), true},
    };
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.clear();
        type(w->txtWithdraw, c.typed);
        QTest::keyClick(w->txtWithdraw, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.texts(), c.messages);
        EXPECT_EQ(w->txtWithdraw->hasFocus(), c.stays);
        EXPECT_EQ(w->txtWithdraw->text(), c.kept);
        if (!c.stays) w->txtWithdraw->setFocus();
    }
    // OK pressed without leaving the box says the same; the availability is not asked.
    type(w->txtProdCode, QStringLiteral("1001"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    w->txtWithdraw->setText(QStringLiteral("99999999999"));
    ui.clear();
    w->cmdOK->click();
    EXPECT_EQ(ui.texts(), QStringList{range});
    EXPECT_EQ(w->grdDetails->Rows(), 2);
}

TEST_F(TransferEntryTest, PendingIsWhatOpenTransfersWillTakeOutOfTheLocation)
{
    // An open transfer of 20 from the pharmacy; an open correction from the pharmacy, which would
    // bring 30 back there (nothing held); an open correction into the pharmacy, which takes 5 back
    // out of it; a posted transfer, gone from the stock already.
    TransferDocument out = document({line(QStringLiteral("1001"), 20)});
    save(out);
    TransferDocument back = document({line(QStringLiteral("1001"), 30)});
    back.CorrectionEntry = true;
    save(back);
    TransferDocument undo = document({line(QStringLiteral("1001"), 5)}, kSupply, kPharmacy);
    undo.CorrectionEntry = true;
    save(undo);
    TransferDocument posted = document({line(QStringLiteral("1001"), 1)});
    post(save(posted));
    struct Case {
        QString location;
        double onHand, pending;
    };
    for (const Case& c : {Case{kPharmacy, 99, 25}, Case{kSupply, 6, 30}}) {
        SCOPED_TRACE(c.location.toStdString());
        const Availability a = sp_Inv_HasAvailableOnHand(db(), c.location, QStringLiteral("1001"), 0, 1, false);
        EXPECT_DOUBLE_EQ(a.OnHand, c.onHand);
        EXPECT_DOUBLE_EQ(a.Pending, c.pending);
    }
    // The transfer being edited holds nothing against itself.
    EXPECT_DOUBLE_EQ(sp_Inv_HasAvailableOnHand(db(), kPharmacy, QStringLiteral("1001"), out.RecordNumber, 1, false).Pending, 5);

    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("75"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Insufficient stock\nCurrent Stock: 99\nQuantity Available For Transfer:74\nQuantity Pending For Transfer: 25\n"));
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    type(w->txtWithdraw, QStringLiteral("74"));
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferEntryTest, ExitAndTheCloseBoxAskBeforeTypedWorkIsLost)
{
    enum class How { Exit, CloseBox, CtrlF4, Esc };
    struct Case {
        const char* name;
        bool typed;                 // a line and the header typed, not saved
        bool numbered;              // with a document number (the save can go through)
        How how;
        QList<ui::Answer> answers;
        QStringList asked;
        bool closed, saved;
    };
    const QString exitQuestion = QStringLiteral("Are you sure you want to exit without saving?");
    const QString saveQuestion = QStringLiteral("Save changes?");
    const QList<Case> cases{
        {"EXIT, No", true, true, How::Exit, {ui::Answer::No}, {exitQuestion}, false, false},
        {"EXIT, Yes", true, true, How::Exit, {ui::Answer::Yes}, {exitQuestion}, true, false},
        {"EXIT on an untouched window", false, false, How::Exit, {ui::Answer::Yes}, {exitQuestion}, true, false},
        {"close box, nothing typed", false, false, How::CloseBox, {}, {}, true, false},
        {"close box, Cancel", true, true, How::CloseBox, {ui::Answer::Cancel}, {saveQuestion}, false, false},
        {"close box, No", true, true, How::CloseBox, {ui::Answer::No}, {saveQuestion}, true, false},
        {"close box, Yes", true, true, How::CloseBox, {ui::Answer::Yes}, {saveQuestion}, true, true},
        {"close box, Yes without a number", true, false, How::CloseBox, {ui::Answer::Yes}, {saveQuestion, QStringLiteral("Invalid document number.")},
         false, false},
        {"Ctrl+F4, Cancel", true, true, How::CtrlF4, {ui::Answer::Cancel}, {saveQuestion}, false, false},
        {"Ctrl+F4, No", true, true, How::CtrlF4, {ui::Answer::No}, {saveQuestion}, true, false},
        // The window gives Esc no meaning: nothing is asked and nothing typed is lost.
        {"Esc over typed work", true, true, How::Esc, {}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            for (const char* table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader"}) db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        const auto w = open();
        if (c.typed) {
            chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
            addLine(*w, QStringLiteral("1001"), QStringLiteral("10"));
            ASSERT_EQ(w->grdDetails->Rows(), 3);
            if (c.numbered) type(w->txtDocNum, QStringLiteral("X-1"));
        }
        ui.clear();
        for (ui::Answer a : c.answers) ui.answer(a);
        switch (c.how) {
        case How::Exit: w->cmdExit->click(); break;
        case How::CloseBox: w->close(); break;
        case How::CtrlF4: QTest::keyClick(w.get(), Qt::Key_F4, Qt::ControlModifier); break;
        case How::Esc: QTest::keyClick(w.get(), Qt::Key_Escape); break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.texts(), c.asked);
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(w->property("IsSaved").toBool(), c.saved);
        EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), c.saved ? 1 : 0);
        if (!c.closed) {
            EXPECT_EQ(w->grdDetails->Rows(), c.typed ? 3 : 2);   // everything typed is still there
            // What was left open is dropped without another question.
            ui.answer(ui::Answer::Yes);
            w->cmdExit->click();
        }
    }
}

// A value typed into a line box and not left, then saved by a click on SAVE or by the close box's
// Yes: both leave the box first. A unit cost the box refuses (at the site that types it) keeps the
// window open with nothing written, either way; a code the lookup finds nothing for is no line, and
// the transfer already typed is saved either way.
TEST_F(TransferEntryTest, YesToSaveChangesLeavesTheTypedLineBoxAsSaveDoes)
{
    enum Box { Code, UnitCost };
    const struct {
        const char* what;
        const char* site;
        Box box;
        const char* typed;
        const char* said;   // the box's refusal; none: the transfer is saved
    } cases[] = {
        {"a code naming no item", "", Code, "NOSUCH", nullptr},
        {"letters for a unit cost", "GOVRT", UnitCost, "ABC", "Invalid Unit Cost."},
    };
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", close box, Yes" : ", SAVE"));
            {
                const auto seed = seeding();
                for (const char* table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader"}) db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            }
            modInventory::gstrClientName = QLatin1String(c.site);
            const auto w = open();
            chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
            addLine(*w, QStringLiteral("1001"), QStringLiteral("10"));
            ASSERT_EQ(w->grdDetails->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
            type(w->txtDocNum, QStringLiteral("X-1"));
            QLineEdit* box = c.box == Code ? w->txtProdCode : w->txtUnitCost;
            if (c.box != Code) {
                type(w->txtProdCode, QStringLiteral("1002"));
                QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
                QCoreApplication::processEvents();
            }
            ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
            type(box, QLatin1String(c.typed));
            ASSERT_TRUE(box->hasFocus());
            ui.clear();
            testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, yes);
            if (c.said) {
                EXPECT_TRUE(ui.texts().contains(QLatin1String(c.said))) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(box->text(), QLatin1String(c.typed));
                EXPECT_EQ(w->focusWidget(), box);
                EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 0);
                EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails")), 0);
                ui.answer(ui::Answer::Yes);
                w->cmdExit->click();
            } else {
                EXPECT_FALSE(w->isVisible());   // a saved transfer closes either way
                EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 1) << ui.texts().join(QStringLiteral(" / ")).toStdString();
                EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails")), 1);
                EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("ItemID = 'NOSUCH'")), 0);
            }
        }
    }
    modInventory::gstrClientName.clear();
    testsupport::expectStockConsistent(db());
}

} // namespace
