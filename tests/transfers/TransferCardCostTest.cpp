// What a transfer's stock-card rows say it moved: the item's average cost at the source, per unit
// and as an amount, at both ends (a converted line's receiving item the amount over the pieces it
// receives), while the transfer keeps the unit cost of its target's price basis. Posted from the
// register, read on the stock card window and its printout, then reversed.
#include "TransferFixture.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "stock/stockcard/frmStockCard.h"
#include "stock/transfers/frmWithdrawHeader.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

class TransferCardCostTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        const auto seed = seeding();
        // Boxes of ten at a list cost above what the pharmacy paid on average; the supply holds
        // them at its own average and breaks them into pairs.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET ListCost = 3498.96, AverageCost = 3300 WHERE ItemID = '2001'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3324.012 WHERE LocationID = '1' AND ItemID = '2001'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3000 WHERE LocationID = '2' AND ItemID = '2001'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 2.5 WHERE LocationID = '1' AND ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 2.25 WHERE LocationID = '2' AND ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 330 WHERE ItemID = '2002'"));
    }
    struct CardRow {
        double quantity, netCost, amount, averageCost;
    };
    std::optional<CardRow> cardRow(const QString& location, const QString& item, const char* code, bool reversal = false)
    {
        const auto r = db().row(QStringLiteral("SELECT Quantity, NetCost, Amount, AverageCost FROM tbInvStockCard WHERE LocationID = :l "
                                               "AND ItemID = :i AND SummaryCode = :c AND Quantity %1 0")
                                    .arg(reversal ? QLatin1Char('<') : QLatin1Char('>')),
                                {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}, {QStringLiteral("c"), QLatin1String(code)}});
        if (!r) return std::nullopt;
        return CardRow{r->number(QStringLiteral("Quantity")), r->number(QStringLiteral("NetCost")), r->number(QStringLiteral("Amount")),
                       r->number(QStringLiteral("AverageCost"))};
    }
    static int column(const frmStockCard& w, const QString& heading)
    {
        for (int c = 0; c < w.grdStock->Cols(); ++c)
            if (w.grdStock->TextMatrix(0, c) == heading) return c;
        return -1;
    }
};

TEST_F(TransferCardCostTest, TheCardRowsCarryTheAverageCostThatMovedAndItsAmount)
{
    modInventory::IsCanConvert = true;
    // Dated before the supply's count of its paracetamol: at that end the count swallows it.
    TransferDocument d = document({line(QStringLiteral("1001"), 4), tagged(line(QStringLiteral("2001"), 3))});
    d.lines[0].UnitCost = 2.6;
    d.lines[1].UnitCost = 3498.96;
    d.TransNum = QStringLiteral("MRIS-18");
    const qint64 record = save(d);
    moveStock(kSupply, QStringLiteral("1001"), "AD", 9, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    {
        auto w = std::make_unique<frmWithdrawHeader>();
        ASSERT_TRUE(w->load());
        ui.answer(ui::Answer::Yes);   // Proceed ?
        ui.answer(ui::Answer::Yes);   // convert the tagged item
        ui.answer(ui::Answer::No);    // print MRIS
        w->cmdOptions[3]->click();
    }
    ASSERT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P")) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    // The transfer keeps its own unit costs.
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT UnitCost FROM tbInvWithdrawDetails WHERE ItemID = '2001'")).toDouble(), 3498.96);

    struct Expected {
        const char* name;
        QString location, item;
        const char* code;
        CardRow row;
    };
    const Expected rows[] = {
        {"tablets out", kPharmacy, QStringLiteral("1001"), "WD", {4, 2.5, 10, 2.5}},
        {"tablets in", kSupply, QStringLiteral("1001"), "RT", {4, 2.5, 10, 2.25}},
        {"boxes out", kPharmacy, QStringLiteral("2001"), "WD", {3, 3324.012, 9972.036, 3324.012}},
        // 3 boxes of 10 arrive as 30 pieces, with the value that left.
        {"pieces in", kSupply, QStringLiteral("2002"), "RT", {30, 332.4012, 9972.036, 330}},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.name);
        const auto r = cardRow(e.location, e.item, e.code);
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->quantity, e.row.quantity);
        EXPECT_DOUBLE_EQ(r->netCost, e.row.netCost);
        EXPECT_DOUBLE_EQ(r->amount, e.row.amount);
        EXPECT_DOUBLE_EQ(r->averageCost, e.row.averageCost);
    }
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 9);
    testsupport::expectStockConsistent(db());

    // The stock card shows them, on screen and on paper.
    {
        frmStockCard w;
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtProdCode->setFocus();
        w.txtProdCode->setText(QStringLiteral("2001"));
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        w.txtStartDate->setDate(QDate(2024, 1, 1));
        w.txtEndDate->setDate(QDate::currentDate());
        w.cmdOK->click();
        ASSERT_EQ(w.grdStock->Rows(), 3) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        const int cost = column(w, QStringLiteral("Unit Cost")), amount = column(w, QStringLiteral("Amount"));
        ASSERT_GE(cost, 0);
        ASSERT_GE(amount, 0);
        EXPECT_EQ(w.grdStock->TextMatrix(1, 1), QStringLiteral("WD"));
        EXPECT_EQ(w.grdStock->TextMatrix(1, cost).remove(QLatin1Char(',')).toDouble(), 3324.012);
        EXPECT_EQ(w.grdStock->TextMatrix(1, amount).remove(QLatin1Char(',')).toDouble(), 9972.036);
        w.chkTabular->setChecked(true);
        w.cmdPrint->click();
        ASSERT_TRUE(modInventory::gobjReport);
        QList<double> printed;
        for (const db::Row& r : modInventory::gobjReport->rows())
            if (r.text(QStringLiteral("SummaryCode")) == QLatin1String("WD")) printed << r.number(QStringLiteral("NetCost"));
        EXPECT_EQ(printed, QList<double>{3324.012});
    }

    // Reversed once the pharmacy's average moved: the goods go back at the average there then.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3400 WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    ASSERT_TRUE(reverse(record));
    const auto back = cardRow(kPharmacy, QStringLiteral("2001"), "WD", true);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->quantity, -3);
    EXPECT_DOUBLE_EQ(back->netCost, 3400);
    EXPECT_DOUBLE_EQ(back->amount, -10200);
    const auto pieces = cardRow(kSupply, QStringLiteral("2002"), "RT", true);
    ASSERT_TRUE(pieces);
    EXPECT_DOUBLE_EQ(pieces->quantity, -30);
    EXPECT_DOUBLE_EQ(pieces->amount, -10200);
    testsupport::expectStockConsistent(db());
}

} // namespace
