// "Item to Item Withdrawal" as a clerk drives it: a box of gloves broken into pairs at the
// pharmacy, what the window refuses, and the stock kept equal to the card.
#include "TransferFixture.h"
#include "stock/transfers/frmTransferItem.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

class TransferItemWindowTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET TransCode = '2002' WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    std::unique_ptr<frmTransferItem> open() { return showLoaded<frmTransferItem>(); }
    static void pick(frmTransferItem& w, const QString& code)
    {
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
};

TEST_F(TransferItemWindowTest, ABoxBrokenIntoPairs)
{
    const auto w = open();
    EXPECT_EQ(w->cboLocation->BoundText(), kPharmacy);
    pick(*w, QStringLiteral("2001"));
    EXPECT_EQ(w->txtItemID->text(), QStringLiteral("2002"));
    EXPECT_EQ(w->txtOnHand->text(), QStringLiteral("20"));
    w->txtQuantity->setText(QStringLiteral("2"));
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("20"));
    w->optPcs2Bulk->click();
    EXPECT_EQ(w->txtReceive->text(), QStringLiteral("0.2"));
    w->optBulk2Pcs->click();
    w->txtDocNum->setText(QStringLiteral("CV-9"));
    w->cmdOption[0]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Data was saved...  "));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 18);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 20);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-9'")), 2);
    EXPECT_EQ(w->txtProdCode->text(), QString());
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferItemWindowTest, WhatTheWindowRefuses)
{
    struct Case {
        const char* name;
        QString code, quantity, docNum;
        QString message;
    };
    const QList<Case> cases{
        {"no receiving item", QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("No receiving item to transfer.")},
        {"no document number", QStringLiteral("2001"), QStringLiteral("1"), {}, QStringLiteral("Please input document number.")},
        {"over the stock", QStringLiteral("2001"), QStringLiteral("21"), QStringLiteral("D"),
         QStringLiteral("Quantity Transfer should not be greater than On Hand.")},
        {"a decimal quantity", QStringLiteral("2001"), QStringLiteral("1.5"), QStringLiteral("D"), QStringLiteral("Quantity should be greater than zero.")},
    };
    const auto w = open();
    const QString before = stockSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->cmdOption[2]->click();
        ui.clear();
        pick(*w, c.code);
        w->txtQuantity->setText(c.quantity);
        w->txtDocNum->setText(c.docNum);
        w->cmdOption[0]->click();
        EXPECT_EQ(ui.last().text, c.message);
        EXPECT_EQ(stockSnapshot(), before);
    }
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Invalid Quantity.")));   // the decimal typed
}

} // namespace
