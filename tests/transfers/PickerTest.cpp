// The issued-document picker as a clerk uses it from the entry window's "..." button: a posted
// transfer taken as the reference of a correction entry, the limit of each corrected line, the
// notice while a correction of the document is still open, and a close without a choice.
#include "TransferFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "startup/modInventory.h"
#include "stock/transfers/frmIssuanceList.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <functional>
#include <QTest>

using namespace transfertest;

namespace {

class PickerTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        TransferDocument a = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 3)});
        issued = save(a);
        post(issued);
        TransferDocument b = document({line(QStringLiteral("1001"), 4)});
        other = save(b);
        post(other);
        TransferDocument pending = document({line(QStringLiteral("1002"), 1)});
        save(pending);   // not issued: never offered
        issuedNumber = header(issued, QStringLiteral("TransNum"));
    }

    std::unique_ptr<frmTransferInOut> openEntry() { return showLoaded<frmTransferInOut>(); }
    // A correction's code box takes no typing: the item comes through "..." and the lookup.
    void addLine(frmTransferInOut& w, const QString& code, const QString& quantity)
    {
        EXPECT_TRUE(w.txtProdCode->isReadOnly());
        pickThroughLookup(w, code);
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
    }
    // Opens the picker from the entry window; look sees it filled, then it searches for the number
    // and selects, or closes when the number is empty.
    void pick(frmTransferInOut& w, const QString& number, const std::function<void(frmIssuanceList&)>& look = {})
    {
        ui.onModal(QStringLiteral("frmIssuanceList"), [&](QDialog* d) {
            auto* p = qobject_cast<frmIssuanceList*>(d);
            EXPECT_NE(p, nullptr);
            if (!p) return 0;
            if (look) look(*p);
            if (number.isEmpty()) {
                p->cmdCancel->click();
                return 0;
            }
            type(p->txtSearch, number);
            QTest::keyClick(p->txtSearch, Qt::Key_Return);
            p->cmdSelect->click();
            return 1;
        });
        w.cmdDoc->click();
    }
    QString correctionRecordOf(qint64 issuedRecord)
    {
        return db().value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvWithdrawHeader WHERE CorrectsRecordNumber = :r"),
                          {{QStringLiteral("r"), issuedRecord}})
            .toString();
    }

    qint64 issued = 0;
    qint64 other = 0;
    QString issuedNumber;
};

TEST_F(PickerTest, AnIssuedDocumentBecomesTheReferenceOfACorrection)
{
    const auto w = openEntry();
    ASSERT_TRUE(w->cmdDoc->isVisible());
    pick(*w, issuedNumber, [&](frmIssuanceList& p) {
        // The two posted transfers of the pharmacy, the newest first; the open one is not offered.
        ASSERT_EQ(p.flexMSHInvoice->Rows(), 3);
        EXPECT_EQ(p.flexMSHInvoice->TextMatrix(2, 0).trimmed(), issuedNumber);
        EXPECT_EQ(p.flexMSHInvoice->TextMatrix(2, 3).trimmed(), QStringLiteral("CENTRAL SUPPLY"));
        EXPECT_TRUE(p.frameCorrected->isHidden());
    });
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" ( Correction Entry )")));
    EXPECT_EQ(w->txtDocNum->text(), issuedNumber);
    EXPECT_EQ(w->cboTargetLocation->BoundText(), kSupply);
    EXPECT_FALSE(w->cmdDoc->isEnabled());
    EXPECT_FALSE(w->txtDocNum->isEnabled());
    EXPECT_FALSE(w->cboTargetLocation->isEnabled());
    EXPECT_TRUE(w->blnCorrection);
    EXPECT_EQ(w->Label1_30->text(), QStringLiteral("Transferred"));

    // A line may take back what the document issued of the item, no more; an item it did not issue nothing.
    addLine(*w, QStringLiteral("1001"), QStringLiteral("11"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Correction exceeds issued quantity."));
    addLine(*w, QStringLiteral("2001"), QStringLiteral("1"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Correction exceeds issued quantity."));
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    addLine(*w, QStringLiteral("1001"), QStringLiteral("4"));
    ASSERT_EQ(w->grdDetails->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    w->cmdSave->click();

    const qint64 correction = correctionRecordOf(issued).toLongLong();
    ASSERT_GT(correction, issued);
    EXPECT_EQ(header(correction, QStringLiteral("CorrectionEntry")), QStringLiteral("1"));
    EXPECT_EQ(header(correction, QStringLiteral("TransNum")), issuedNumber);
    const auto storedLine = [&] {
        return db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), correction}})
            .toDouble();
    };
    EXPECT_EQ(storedLine(), -4);
    // Reopened and saved again as it stands: the line and the reference stay as stored.
    {
        const auto again = showLoaded<frmTransferInOut>(double(correction));
        EXPECT_EQ(again->grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("-4.00"));
        again->cmdSave->click();
        ASSERT_TRUE(again->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    }
    EXPECT_EQ(storedLine(), -4);
    EXPECT_EQ(header(correction, QStringLiteral("CorrectsRecordNumber")), QString::number(issued));
    post(correction);
    EXPECT_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100 - 10 - 4 + 4);
    EXPECT_EQ(onHand(kSupply, QStringLiteral("1001")), 5 + 10 + 4 - 4);
    testsupport::expectStockConsistent(db());
}

TEST_F(PickerTest, AnOpenCorrectionHoldsTheDocumentAndPostedOnesLowerTheLimit)
{
    TransferDocument c = document({line(QStringLiteral("1001"), 4)});
    c.CorrectionEntry = true;
    c.CorrectsRecordNumber = issued;
    c.TransNum = issuedNumber;
    const qint64 correction = save(c);

    // While the correction is open the document shows the notice and cannot be selected.
    auto w = openEntry();
    const QString typed = w->txtDocNum->text();
    pick(*w, QString(), [&](frmIssuanceList& p) {
        type(p.txtSearch, issuedNumber);
        QTest::keyClick(p.txtSearch, Qt::Key_Return);
        ASSERT_EQ(p.flexMSHInvoice->Rows(), 2);
        EXPECT_FALSE(p.frameCorrected->isHidden());
        EXPECT_EQ(p.lblProcessing->text(), QStringLiteral("Issuance details are already on process"));
        EXPECT_EQ(p.flexInvDetails->Rows(), 1);
        EXPECT_FALSE(p.cmdSelect->isEnabled());
    });
    EXPECT_FALSE(w->blnCorrection);
    EXPECT_EQ(w->txtDocNum->text(), typed);
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("Correction")));
    EXPECT_TRUE(w->cmdDoc->isEnabled());

    // Posted, the correction lowers what is left: 10 issued, 4 taken back, 6 left.
    post(correction);
    w = openEntry();
    pick(*w, issuedNumber, [&](frmIssuanceList& p) {
        type(p.txtSearch, issuedNumber);
        QTest::keyClick(p.txtSearch, Qt::Key_Return);
        EXPECT_TRUE(p.frameCorrected->isHidden());
        ASSERT_EQ(p.flexInvDetails->Rows(), 3);
        EXPECT_EQ(p.flexInvDetails->TextMatrix(1, 3).trimmed(), QStringLiteral("1001"));
        EXPECT_EQ(p.flexInvDetails->TextMatrix(1, 1).toDouble(), 6);
    });
    addLine(*w, QStringLiteral("1001"), QStringLiteral("7"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Correction exceeds issued quantity."));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("6"));
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    testsupport::expectStockConsistent(db());
}

// A correction of a line converted at the target takes the pieces back as boxes: its conversion
// row holds the quantities converted as positive figures, the correction's sign on its line.
TEST_F(PickerTest, ACorrectionOfAConvertedLineConvertsThePiecesBack)
{
    modInventory::IsCanConvert = true;
    TransferDocument boxes = document({tagged(line(QStringLiteral("2001"), 5))});
    boxes.TransNum = QStringLiteral("MRIS-B");
    const qint64 sent = save(boxes);
    PostRequest converting;
    converting.convertItems = true;
    ASSERT_EQ(post(sent, converting).result, PostResult::Posted);
    ASSERT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2002")), 50);

    const auto w = openEntry();
    pick(*w, QStringLiteral("MRIS-B"));
    ASSERT_TRUE(w->blnCorrection);
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog* d) {
        auto* l = qobject_cast<frmItemLookup*>(d);
        if (!l) return 0;
        l->SearchData(QStringLiteral("2001"));
        for (int r = 1; r < l->grdItemList->Rows(); ++r)
            if (l->grdItemList->TextMatrix(r, 0).trimmed() == QLatin1String("2001")) l->grdItemList->setRow(r);
        l->cmdOptions[1]->click();
        return d->result();
    });
    w->cmdCode->click();
    ASSERT_FALSE(w->chkTransfer->isHidden());
    w->chkTransfer->click();
    type(w->txtWithdraw, QStringLiteral("2"));
    w->cmdOK->click();
    ASSERT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Transfer), QStringLiteral("Y")) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    const qint64 correction = qint64(w->property("Recordnumber").toDouble());

    const auto row = db().row(QStringLiteral("SELECT QtyTransferred, QtyReceived FROM tbInvWDItemTransfer WHERE RecordNumber = :r"),
                              {{QStringLiteral("r"), correction}});
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("QtyTransferred")), 2);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("QtyReceived")), 20);
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), correction}})
                         .toDouble(),
                     -2);
    ASSERT_EQ(post(correction, converting).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 20 - 5 + 2);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2002")), 50 - 20);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2001")), 0);
    testsupport::expectStockConsistent(db());
}

} // namespace
