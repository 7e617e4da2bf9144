// What a transfer's stock-card rows say it moved: the item's average cost at the source, per unit
// and as an amount, at both ends (a converted line's receiving item the amount over the pieces it
// receives), while the transfer keeps the unit cost of its target's price basis. Posted from the
// register, read on the stock card window and its printout, then reversed.
#include "TransferFixture.h"
#include "reporting/ReportServices.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockService.h"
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
        // 3 boxes of 10 arrive as 30 pieces, with the value that left: the supply, which held
        // none, holds them at their cost. Its tablets came in before its count, which stands, and
        // keep its average.
        {"pieces in", kSupply, QStringLiteral("2002"), "RT", {30, 332.4012, 9972.036, 332.4012}},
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

    // Reversed once the pharmacy's average moved: the goods go back at the cost they left at.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3400 WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    ASSERT_TRUE(reverse(record));
    const auto back = cardRow(kPharmacy, QStringLiteral("2001"), "WD", true);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->quantity, -3);
    EXPECT_DOUBLE_EQ(back->netCost, 3324.012);
    EXPECT_DOUBLE_EQ(back->amount, -9972.036);
    const auto pieces = cardRow(kSupply, QStringLiteral("2002"), "RT", true);
    ASSERT_TRUE(pieces);
    EXPECT_DOUBLE_EQ(pieces->quantity, -30);
    EXPECT_DOUBLE_EQ(pieces->netCost, 332.4012);
    EXPECT_DOUBLE_EQ(pieces->amount, -9972.036);
    testsupport::expectStockConsistent(db());
}

// A reversal undoes its posting at the posting's own cost, whatever the source's average became
// since: a delivery at another cost after the posting (or back-dated before it) moves the
// pharmacy's average, then the reversal. Both locations' card amounts and the stock card
// summary's transfer figures net back to what they were; the target's average costs, which
// nothing moved since the posting, are back where they were; the source's average takes the goods
// back at their cost. A line posted before the lines kept their cost goes back at the cost on its
// posting's card row.
TEST_F(TransferCardCostTest, AReversalUndoesItsPostingAtThePostingsCost)
{
    struct Case {
        const char* name;
        bool convert;              // the boxes arrive at the supply as pairs
        QDateTime deliveredAt;     // the pharmacy's delivery of 10 boxes at 3,600.00
        bool costKept = true;      // false: posted before the lines kept their cost (read off the card)
    };
    const QDateTime after(QDate(2025, 3, 6), QTime(9, 0)), backDated(QDate(2025, 3, 1), QTime(9, 0));
    const Case cases[] = {
        {"boxes as boxes, delivered after the posting", false, after},
        {"boxes as pairs, delivered after the posting", true, after},
        {"boxes as pairs, delivery back-dated before the posting", true, backDated},
        {"boxes as pairs, posted before the cost was kept", true, after, false},
    };
    const QString tablets = QStringLiteral("1001"), boxes = QStringLiteral("2001"), pairs = QStringLiteral("2002");
    struct Pair {
        QString location, item;
    };
    const Pair pairsMoved[] = {{kPharmacy, tablets}, {kPharmacy, boxes}, {kSupply, tablets}, {kSupply, boxes}, {kSupply, pairs}};
    // What a location's card and its summary say of the transfers: the amounts of its transfer
    // rows, and the summary's quantities and costs of transfers out and in.
    const auto transferFigures = [&](const Pair& p) {
        const QVariant amount = db().value(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbInvStockCard WHERE LocationID = :l "
                                                          "AND ItemID = :i AND SummaryCode IN ('WD', 'RT')"),
                                           {{QStringLiteral("l"), p.location}, {QStringLiteral("i"), p.item}});
        const db::Row r = sp_Inv_StockCardSummary(db(), p.location, p.item, QDate(2024, 1, 1), QDate::currentDate());
        QStringList out{Currency::fromVariant(amount).toString(4)};
        for (const char* f : {"QtyWithdrawn", "CostWithdrawn", "QtyInDept", "CostInDept"}) out << r.money(QLatin1String(f)).toString(4);
        return out;
    };
    const auto averageAt = [&](const QString& location, const QString& item) {
        return Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                                {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}));
    };
    // An item a location does not carry yet is at the item master's average there.
    const auto averageOrMaster = [&](const QString& location, const QString& item) {
        return carried(location, item) ? averageAt(location, item)
                                       : Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                                                                          {{QStringLiteral("i"), item}}));
    };
    modInventory::IsCanConvert = true;
    int number = 20;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString reference = QStringLiteral("MRIS-%1").arg(++number);
        QList<QStringList> before;
        for (const Pair& p : pairsMoved) before << transferFigures(p);
        const Currency tabletsAverage = averageAt(kPharmacy, tablets);
        QList<Currency> startAverages;
        for (const Pair& p : pairsMoved) startAverages << averageOrMaster(p.location, p.item);
        TransferLine boxLine = line(boxes, 3);
        if (k.convert) boxLine = tagged(boxLine);
        TransferDocument d = document({line(tablets, 4), boxLine});
        d.TransNum = reference;
        const qint64 record = save(d);
        PostRequest request;
        request.convertItems = k.convert;
        ASSERT_EQ(post(record, request).result, PostResult::Posted);
        testsupport::expectStockConsistent(db());
        if (!k.costKept) {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET PostedCost = NULL WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
        }

        // The delivery moves the pharmacy's average of the boxes as receipts move it.
        {
            const double stock = onHand(kPharmacy, boxes);
            const Currency value = Currency(3600) * 10.0;
            const Currency average = rrcosting::movingAverage(stock, averageAt(kPharmacy, boxes), 10, value);
            stock::Movement m;
            m.location = kPharmacy;
            m.item = boxes;
            m.code = QStringLiteral("PU");
            m.quantity = 10;
            m.date = k.deliveredAt;
            m.user = QStringLiteral("TESTER");
            m.netCost = QVariant::fromValue(Currency(3600));
            m.amount = QVariant::fromValue(value);
            m.averageCost = QVariant::fromValue(average);
            db::Transaction t(db());
            stock::move(db(), m);
            db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                      {{QStringLiteral("a"), QVariant::fromValue(average)}, {QStringLiteral("l"), kPharmacy}, {QStringLiteral("i"), boxes}});
            t.commit();
        }
        testsupport::expectStockConsistent(db());
        const Currency boxesAverage = averageAt(kPharmacy, boxes);
        const double boxesOnHand = onHand(kPharmacy, boxes);
        ASSERT_NE(boxesAverage, Currency::fromDouble(3324.012));

        ASSERT_TRUE(reverse(record));
        testsupport::expectStockConsistent(db());

        // Each reversal row carries its posting row's unit cost and amount, negated.
        const db::Rows moved = db().rows(QStringLiteral("SELECT LocationID, ItemID, SummaryCode, Quantity, NetCost, Amount FROM tbInvStockCard "
                                                        "WHERE RefNum = :r ORDER BY LocationID, ItemID, SummaryCode, SequenceNumber"),
                                         {{QStringLiteral("r"), reference}});
        ASSERT_EQ(moved.size(), 8);
        for (int i = 0; i < moved.size(); i += 2) {
            const db::Row& posted = moved[i];
            const db::Row& reversed = moved[i + 1];
            SCOPED_TRACE((posted.text(QStringLiteral("LocationID")) + QLatin1Char(' ') + posted.text(QStringLiteral("ItemID"))).toStdString());
            EXPECT_EQ(reversed.text(QStringLiteral("SummaryCode")), posted.text(QStringLiteral("SummaryCode")));
            EXPECT_DOUBLE_EQ(reversed.number(QStringLiteral("Quantity")), -posted.number(QStringLiteral("Quantity")));
            EXPECT_EQ(reversed.money(QStringLiteral("NetCost")), posted.money(QStringLiteral("NetCost")));
            EXPECT_EQ(reversed.money(QStringLiteral("Amount")), -posted.money(QStringLiteral("Amount")));
        }
        ASSERT_EQ(moved[2].text(QStringLiteral("ItemID")), boxes);
        EXPECT_EQ(moved[2].money(QStringLiteral("NetCost")), Currency::fromDouble(3324.012));   // the boxes left at the average then

        // Both ends' transfer figures are what they were; the supply's averages too.
        for (int i = 0; i < int(std::size(pairsMoved)); ++i) {
            SCOPED_TRACE((pairsMoved[i].location + QLatin1Char(' ') + pairsMoved[i].item).toStdString());
            EXPECT_EQ(transferFigures(pairsMoved[i]), before[i]);
            if (pairsMoved[i].location == kSupply) {
                EXPECT_EQ(averageOrMaster(pairsMoved[i].location, pairsMoved[i].item), startAverages[i]);
            }
        }
        // At the pharmacy the tablets' average, which nothing moved, stays; the boxes' takes the
        // three back at 3,324.012: (stock x average + 9,972.036) / (stock + 3).
        EXPECT_EQ(averageAt(kPharmacy, tablets), tabletsAverage);
        const Currency expected = Currency::fromDouble((boxesOnHand * boxesAverage.toDouble() + 9972.036) / (boxesOnHand + 3)).rounded(4);
        EXPECT_NEAR(averageAt(kPharmacy, boxes).toDouble(), expected.toDouble(), 0.0001);
        // Ready for the next case: the pharmacy's average as the fixture set it.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 3324.012 WHERE LocationID = '1' AND ItemID = '2001'"));
    }
}

} // namespace
