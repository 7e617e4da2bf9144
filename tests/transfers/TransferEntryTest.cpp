// "Stock Transfer Entry" as a clerk drives it: a new transfer typed line by line and saved, the
// checks of OK and SAVE with their messages, bad input, and a saved transfer edited again
// (also over another workstation's change, which keeps what was typed).
#include "TransferFixture.h"
#include "startup/modInventory.h"
#include "stock/transfers/frmTransferInOut.h"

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
    ASSERT_EQ(w->grdDetails->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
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
        {"less than none", QStringLiteral("1001"), QStringLiteral("-3"), {},
         QStringLiteral("Quantity for transfer must be greater than '0' and less than or equal to current stock.")},
        {"decimals", QStringLiteral("1001"), QStringLiteral("2.5"), {}, QStringLiteral("Invalid quantity.")},
        {"over the stock", QStringLiteral("1001"), QStringLiteral("101"), {},
         QStringLiteral("Insufficient stock\nCurrent Stock: 100\nQuantity Available For Transfer:100\nQuantity Pending For Transfer: 0\n")},
        {"a negative unit cost", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("-2"), QStringLiteral("Invalid Unit Cost.")},
        {"a unit cost beyond the column", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1234567890123456"),
         QStringLiteral("Invalid Unit Cost.")},
        {"a zero unit cost", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Unit Cost is required.")},
    };
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1002"), QStringLiteral("2"));
    ASSERT_EQ(w->grdDetails->Rows(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        type(w->txtProdCode, c.code);
        QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
        w->txtWithdraw->setText(c.quantity);
        if (!c.unitCost.isNull()) w->txtUnitCost->setText(c.unitCost);
        w->cmdOK->click();
        EXPECT_EQ(ui.last().text, c.message);
        EXPECT_EQ(w->grdDetails->Rows(), 2);
    }
    // Typing the code of a line already in the grid edits that line: one line per item.
    type(w->txtProdCode, QStringLiteral("1002"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    w->txtWithdraw->setText(QStringLiteral("5"));
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("5.00"));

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
    ASSERT_EQ(w->grdDetails->Rows(), 2);
    w->grdDetails->setRow(1);
    w->grdDetails_DblClick();
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("1001"));
    type(w->txtWithdraw, QStringLiteral("12"));
    w->cmdOK->click();
    EXPECT_EQ(w->grdDetails->Rows(), 2);   // the same line, changed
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

} // namespace
