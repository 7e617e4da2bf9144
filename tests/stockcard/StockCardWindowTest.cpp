// "Stock Card" and its summary as a clerk uses them: the header of the item at the location, the
// listing of a period in either order, an item or location that does not resolve clearing both,
// Recompute Balance, Print and View Summary acting on the boxes as they stand, the summary's figures,
// and what Esc does in the summary, the count and the credit memo.
#include "StockCardFixture.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "returns/frmAdjustCreditMemo.h"
#include "returns/frmReturnSupplier.h"
#include "server/procs/stock/StockCardProcs.h"
#include "startup/modInventory.h"
#include "stock/stockcard/frmAdjustCount.h"
#include "stock/stockcard/frmStockCard.h"
#include "stock/stockcard/frmStockCardSummary.h"
#include "support/Keys.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <optional>

using namespace stockcardtest;
using namespace modInventory;

namespace {

class StockCardWindowTest : public StockCardTest {
protected:
    void SetUp() override
    {
        StockCardTest::SetUp();
        post("1001", "PU", 40, "2024-03-01 08:00:00", QStringLiteral("S1"), 2.5);
        post("1001", "WD", 15, "2024-03-02 09:00:00", QStringLiteral("2"), 2.5);
        post("1001", "AD", 20, "2024-03-03 10:00:00");
        post("1001", "PH", 3, "2024-03-04 11:00:00", QString(), 2.5, 12);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = 0 WHERE ItemID = '1001'"));
        }
    }

    static bool open(frmStockCard& w) { return w.load() && showActive(w); }

    // A count, or with `returned` a credit memo, of an item at the main pharmacy, saved as their
    // windows save them.
    void adjust(const char* item, const char* when, const char* document, double counted, const char* justification = "",
                std::optional<double> returned = {})
    {
        stockcard::Adjustment a;
        a.location = QStringLiteral("1");
        a.item = QLatin1String(item);
        a.user = QStringLiteral("TESTER");
        a.count = counted;
        a.date = at(when);
        a.document = QLatin1String(document);
        a.justification = QLatin1String(justification);
        db::Transaction t(db());
        if (returned) stockcard::saveCreditMemo(db(), a, *returned);
        else stockcard::saveAdjustment(db(), a);
        t.commit();
    }
    void creditMemo(const char* item, const char* when, const char* document, double returned) { adjust(item, when, document, 0, "", returned); }

    static void list(frmStockCard& w, const QString& code, QDate from, QDate to)
    {
        type(w.txtProdCode, code);
        leave(w.txtProdCode);
        w.txtStartDate->setDate(from);
        w.txtEndDate->setMaximumDate(QDate(2100, 1, 1));
        w.txtEndDate->setDate(to);
        w.cmdOK->click();
    }
};

TEST_F(StockCardWindowTest, OkShowsTheHeaderAndTheMovementsOfThePeriod)
{
    frmStockCard w;
    ASSERT_TRUE(open(w));
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    list(w, QStringLiteral("4800000010016"), QDate(2024, 3, 2), QDate(2024, 3, 4));
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.txtProdName->text(), QStringLiteral("GAUZE PAD 4X4 STERILE"));
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("17"));
    EXPECT_EQ(w.txtAveCost->text(), QStringLiteral("2.5"));   // the location's is 0: the master's
    EXPECT_EQ(w.txtAveCons->text(), QStringLiteral("10"));
    EXPECT_EQ(w.txtLastInvCount->text(), QStringLiteral("03/03/2024"));
    // Newest first; the day of the end date included, the day before the start not.
    ASSERT_EQ(w.grdStock->Rows(), 4);
    EXPECT_EQ(w.grdStock->TextMatrix(0, 0), QStringLiteral("Date"));
    EXPECT_EQ(w.grdStock->TextMatrix(0, 1), QStringLiteral("Account"));
    EXPECT_EQ(w.grdStock->TextMatrix(1, 1), QStringLiteral("PH"));
    EXPECT_EQ(w.grdStock->TextMatrix(2, 1), QStringLiteral("AD"));
    EXPECT_EQ(w.grdStock->TextMatrix(3, 1), QStringLiteral("WD"));
    EXPECT_EQ(w.grdStock->TextMatrix(3, 4), QStringLiteral("CENTRAL SUPPLY"));   // the other location by name
    EXPECT_TRUE(w.cmdPrint->isEnabled());
    EXPECT_TRUE(w.cmdSummary->isEnabled());
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"),
                    {{QStringLiteral("t"), QStringLiteral("Generate StockCard Report. ItemID# : 1001 in Location : MAIN PHARMACY")}}),
              1);
    w.optASC->click();
    ASSERT_EQ(w.grdStock->Rows(), 4);
    EXPECT_EQ(w.grdStock->TextMatrix(1, 1), QStringLiteral("WD"));
    // A period without movements clears the grid and disables printing.
    list(w, QStringLiteral("1001"), QDate(2024, 4, 1), QDate(2024, 4, 2));
    EXPECT_EQ(w.grdStock->Rows(), 1);
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.cmdSummary->isEnabled());
}

TEST_F(StockCardWindowTest, TheGridsToolTipIsTheDateOfTheRowUnderThePointer)
{
    frmStockCard w;
    ASSERT_TRUE(open(w));
    list(w, QStringLiteral("1001"), QDate(2024, 3, 2), QDate(2024, 3, 4));
    ASSERT_EQ(w.grdStock->Rows(), 4);
    QWidget* view = w.grdStock->viewport();
    for (int r = 1; r < w.grdStock->Rows(); ++r) {
        SCOPED_TRACE(r);
        const QRect cell = w.grdStock->visualRect(w.grdStock->model()->index(r - 1, 1));
        QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), QPointF(view->mapToGlobal(cell.center())), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        EXPECT_EQ(w.grdStock->toolTip(), w.grdStock->TextMatrix(r, 0));
        EXPECT_FALSE(w.grdStock->toolTip().isEmpty());
    }
}

TEST_F(StockCardWindowTest, AnInvalidPeriodOrAnUnresolvedItemListsNothing)
{
    frmStockCard w;
    ASSERT_TRUE(open(w));
    type(w.txtProdCode, QStringLiteral("1001"));
    leave(w.txtProdCode);
    w.txtStartDate->setDate(QDate(2024, 3, 5));
    w.txtEndDate->setDate(QDate(2024, 3, 4));
    w.cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid report period..."));
    EXPECT_EQ(w.grdStock->Rows(), 1);
    // A listing, then the location emptied: OK clears header and grid rather than list under them.
    list(w, QStringLiteral("1001"), QDate(2024, 3, 1), QDate(2024, 3, 4));
    ASSERT_EQ(w.grdStock->Rows(), 5);
    w.cboLocation->setTag(QString());
    w.cmdOK->click();
    EXPECT_EQ(w.grdStock->Rows(), 1);
    EXPECT_EQ(w.txtProdName->text(), QString());
    EXPECT_FALSE(w.cmdPrint->isEnabled());
}

// The printed card names each row's party as the screen does, also where a supplier's code is a
// location's too: a delivery and a return name the supplier, a transfer the location, the goods a
// reversal moved back the reversal.
TEST_F(StockCardWindowTest, ThePrintedCardNamesEachRowsPartyAsTheScreenDoes)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("2")},
                                                   {QStringLiteral("SupplierName"), QStringLiteral("UNITED DRUG WHOLESALERS")}});
        insertRow(QStringLiteral("tbInvWithdrawHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("TransNum"), QStringLiteral("REF-WD")},
                                                         {QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("TargetLocationID"), QStringLiteral("2")},
                                                         {QStringLiteral("TransDate"), QStringLiteral("2024-03-02 09:00:00")},
                                                         {QStringLiteral("Status"), QStringLiteral("R")}});
    }
    post("1002", "PU", 40, "2024-03-05 08:00:00", QStringLiteral("2"), 4);
    post("1002", "WD", 15, "2024-03-06 09:00:00", QStringLiteral("2"), 4);
    post("1002", "RS", 5, "2024-03-07 10:00:00", QStringLiteral("2"), 4);
    // The transfer reversed: its goods come back under its number, negated.
    post("1002", "WD", -15, "2024-03-08 11:00:00", QStringLiteral("2"), QVariant(), QVariant(), true);
    frmStockCard w;
    ASSERT_TRUE(open(w));
    w.optASC->setChecked(true);
    list(w, QStringLiteral("1002"), QDate(2024, 3, 5), QDate(2024, 3, 8));
    ASSERT_EQ(w.grdStock->Rows(), 5);
    QStringList shown;
    for (int r = 1; r < w.grdStock->Rows(); ++r) shown << w.grdStock->TextMatrix(r, 4);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("UNITED DRUG WHOLESALERS"), QStringLiteral("CENTRAL SUPPLY"),
                                  QStringLiteral("UNITED DRUG WHOLESALERS"), QStringLiteral("REVERSAL - CENTRAL SUPPLY")}));
    ASSERT_TRUE(w.chkTabular->isChecked());
    w.cmdPrint->click();
    ASSERT_TRUE(gobjReport);
    QStringList printed;
    for (const db::Row& r : gobjReport->rows()) printed << r.text(QStringLiteral("Particulars"));
    EXPECT_EQ(printed, shown);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 35);
    testsupport::expectStockConsistent(db());
}

// The printed card reads as the screen: quantities as stored, three decimals and all, on the
// tabular card and on the bin card, and each row's unit cost and amount beside its balance.
TEST_F(StockCardWindowTest, ThePrintedCardShowsTheQuantitiesAndAmountsTheScreenShows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    post("1002", "PU", 40.125, "2024-03-05 08:00:00", QStringLiteral("S1"), 2.5, 100.31);
    post("1002", "WD", 15.25, "2024-03-06 09:00:00", QStringLiteral("2"), 2.5, 38.13);
    post("1002", "PU", 1200, "2024-03-07 10:00:00", QStringLiteral("S1"), 3.125, 3750);
    frmStockCard w;
    ASSERT_TRUE(open(w));
    w.optASC->setChecked(true);
    list(w, QStringLiteral("1002"), QDate(2024, 3, 6), QDate(2024, 3, 7));
    ASSERT_EQ(w.grdStock->Rows(), 3);
    QTemporaryDir dir;
    const auto printed = [&](const QString& name) {
        w.cmdPrint->click();
        EXPECT_TRUE(gobjReport);
        if (!gobjReport) return QString();
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        gobjReport->exportPdf(path);
        if (const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !folder.isEmpty())
            gobjReport->exportPdf(QDir(folder).filePath(QStringLiteral("stock-%1.pdf").arg(name)));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    ASSERT_TRUE(w.chkTabular->isChecked());
    const QString card = printed(QStringLiteral("card"));
    EXPECT_TRUE(card.contains(QStringLiteral("Balance before the period: 40.125"))) << card.toStdString();
    EXPECT_TRUE(card.contains(QStringLiteral("Balance at the end of the period: 1,224.875"))) << card.toStdString();
    // Each row: its movement, its balance, and the unit cost and amount of the screen's row.
    for (int r = 1; r < w.grdStock->Rows(); ++r) {
        const QString reference = w.grdStock->TextMatrix(r, 5);
        const QRegularExpression line(QStringLiteral("^.*\\s") + QRegularExpression::escape(reference) + QStringLiteral("\\s.*$"),
                                      QRegularExpression::MultilineOption);
        const QString printedLine = line.match(card).captured(0);
        const QString amount = w.grdStock->TextMatrix(r, 8);
        EXPECT_FALSE(amount.isEmpty()) << reference.toStdString();
        const QRegularExpression figures(QStringLiteral("\\s%1\\s.*\\s%2\\s+([\\d,.]+)\\s+([\\d,.]+)\\s")
                                             .arg(QRegularExpression::escape(r == 1 ? QStringLiteral("15.25") : QStringLiteral("1,200")),
                                                  QRegularExpression::escape(r == 1 ? QStringLiteral("24.875") : QStringLiteral("1,224.875"))));
        const auto found = figures.match(printedLine);
        ASSERT_TRUE(found.hasMatch()) << printedLine.toStdString() << "\n" << card.toStdString();
        const auto number = [](QString s) { return s.remove(QLatin1Char(',')).toDouble(); };
        EXPECT_DOUBLE_EQ(number(found.captured(1)), number(w.grdStock->TextMatrix(r, 7))) << printedLine.toStdString();
        EXPECT_DOUBLE_EQ(number(found.captured(2)), number(amount)) << printedLine.toStdString();
    }
    w.chkTabular->setChecked(false);
    const QString bin = printed(QStringLiteral("bin"));
    EXPECT_TRUE(bin.contains(QRegularExpression(QStringLiteral("REF-WD\\s+WD\\s+15\\.25\\s+24\\.875\\s*$"), QRegularExpression::MultilineOption)))
        << bin.toStdString();
    EXPECT_TRUE(bin.contains(QRegularExpression(QStringLiteral("REF-PU\\s+PU\\s+1,200\\s+1,224\\.875\\s*$"), QRegularExpression::MultilineOption)))
        << bin.toStdString();
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 1224.875);
    testsupport::expectStockConsistent(db());
}

TEST_F(StockCardWindowTest, RecomputeBalanceMendsTheItemsCard)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvStockCard SET Balance = 0"));
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 99 WHERE ItemID = '1001'"));
    }
    frmStockCard w;
    ASSERT_TRUE(open(w));
    list(w, QStringLiteral("1001"), QDate(2024, 3, 1), QDate(2024, 3, 4));
    ui.answer(ui::Answer::Yes);
    w.cmdRecompute->click();
    EXPECT_EQ(ui.messages().at(ui.messages().size() - 1).text, QStringLiteral("Stock card balance update has been completed."));
    EXPECT_EQ(onHand(QStringLiteral("1001")), 17);
    EXPECT_EQ(w.txtOnHand->text(), QStringLiteral("17"));
    EXPECT_EQ(w.grdStock->TextMatrix(1, 6), QStringLiteral("17"));
    testsupport::expectStockConsistent(db());
    // Answered No: nothing runs.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 99 WHERE ItemID = '1001'"));
    }
    ui.answer(ui::Answer::No);
    w.cmdRecompute->click();
    EXPECT_EQ(onHand(QStringLiteral("1001")), 99);
}

TEST_F(StockCardWindowTest, ViewSummaryTakesTheBoxesAndSumsTheirMovements)
{
    frmStockCard w;
    ASSERT_TRUE(open(w));
    list(w, QStringLiteral("1001"), QDate(2024, 3, 1), QDate(2024, 3, 2));
    // The period changed after the listing: the summary takes the boxes as they stand.
    w.txtEndDate->setDate(QDate(2024, 3, 4));
    QStringList seen;
    ui.onModal(QStringLiteral("frmStockCardSummary"), [&](QDialog* d) {
        auto* s = qobject_cast<frmStockCardSummary*>(d);
        seen << s->ItemID << s->DateRange << s->ReportPeriod << s->lblTitle->text();
        seen << s->txtQuantity[0]->text() << s->txtCost[0]->text() << s->txtQuantity[2]->text() << s->txtCost[2]->text()
             << s->txtQuantity[7]->text() << s->txtQuantity[4]->text() << s->txtSales[0]->text() << s->txtSales[3]->text()
             << s->txtQuantity[5]->text() << s->txtCost[5]->text();
        s->cmdClose->click();
        return 0;
    });
    w.cmdSummary->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1001"), QStringLiteral("03/01/2024 to 03/04/2024"), QStringLiteral("03/01/2024-03/05/2024"),
                                 QStringLiteral("03/01/2024 to 03/04/2024"), QStringLiteral("15"), QStringLiteral("37.5000"), QStringLiteral("40"),
                                 QStringLiteral("100.0000"),
                                 QStringLiteral("-5"),   // the count took 25 down to 20
                                 QStringLiteral("3"), QStringLiteral("12.0000"), QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("0.0000")}));
}

TEST_F(StockCardWindowTest, SummaryAmountsAreGroupedWithFourDecimals)
{
    EXPECT_EQ(frmStockCardSummary::amountText(Currency::fromString(QStringLiteral("1000.5"))), QStringLiteral("1,000.5000"));
    EXPECT_EQ(frmStockCardSummary::amountText(Currency::fromString(QStringLiteral("1234567.25"))), QStringLiteral("1,234,567.2500"));
    EXPECT_EQ(frmStockCardSummary::amountText(Currency::fromString(QStringLiteral("-200.25"))), QStringLiteral("-200.2500"));
    EXPECT_EQ(frmStockCardSummary::amountText(Currency()), QStringLiteral("0.0000"));
}

TEST_F(StockCardWindowTest, CashSalesLessReturnsAndChargeReturnsAreNetted)
{
    post("1002", "PU", 10, "2024-03-01 08:00:00", QString(), 4);
    post("1002", "CS", 4, "2024-03-02 08:00:00", QString(), 4, QStringLiteral("100.10"));
    post("1002", "CC", 1, "2024-03-02 09:00:00", QString(), 4, QStringLiteral("25.05"));
    post("1002", "PH", 2, "2024-03-02 10:00:00", QString(), 4, QStringLiteral("0.1"));
    post("1002", "PC", 1, "2024-03-02 11:00:00", QString(), 4, QStringLiteral("0.2"));
    const db::Row r = sp_Inv_StockCardSummary(db(), QStringLiteral("1"), QStringLiteral("1002"), QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_EQ(r.number(QStringLiteral("QtySoldCash")), 3);
    EXPECT_EQ(r.money(QStringLiteral("SalesSoldCash")).toString(4), QStringLiteral("75.0500"));
    EXPECT_EQ(r.money(QStringLiteral("CostSoldCash")).toString(4), QStringLiteral("12.0000"));
    EXPECT_EQ(r.number(QStringLiteral("QtySoldIn")), 1);
    EXPECT_EQ(r.money(QStringLiteral("SalesSoldIn")).toString(4), QStringLiteral("-0.1000"));
    EXPECT_EQ(r.number(QStringLiteral("QtySoldOut")), 0);
    testsupport::expectStockConsistent(db());
}

// The summary at what each row carries, and a row that carries no value of its own at the
// location's average in force at it, each saved as the program saves it: 120 @ 3.00 on hand, a
// non-retail correction brings 4 at 2.50 (10.00; the average after it 2.9839), a count finds 4
// fewer (at that average), a direct return sends 4 back to the supplier that evening (its row
// carries no cost: at 2.9839), a correction takes 2 back at 2.50 (the average after it 2.9924),
// a credit memo brings 1 back (its row carries the item master's 4.00 as unit cost and no average:
// at 2.9924). Before, the direct return and the memo went at 0.00, and the whole card's figures
// came to 8.94 more than the location is worth.
TEST_F(StockCardWindowTest, RowsWithoutAValueOfTheirOwnGoAtTheAverageInForce)
{
    const auto money = [](const char* text) { return QVariant::fromValue(Currency::fromString(QLatin1String(text))); };
    // The posting keeps the location's average on its stock row as on its card row.
    const auto averageNow = [&](const char* average) {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = '1' AND ItemID = '1002'"), {{QStringLiteral("a"), money(average)}});
    };
    post("1002", "PU", 120, "2024-03-01 08:00:00", QStringLiteral("S1"), money("3"), money("360"), false, money("3"));
    averageNow("3");
    post("1002", "WR", 4, "2024-03-02 08:00:00", QString(), money("2.5"), money("10"), false, money("2.9839"));
    averageNow("2.9839");
    adjust("1002", "2024-03-03 08:00:00", "CNT-3", 120, "SHELF COUNT");
    {
        // The direct return lists the locations whose warehouse flag is 0.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isWareHouse = 0 WHERE LocationID = '1'"));
    }
    {
        frmReturnSupplier r;
        ASSERT_TRUE(r.load() && showActive(r));
        type(r.txtProdCode, QStringLiteral("1002"));
        leave(r.txtProdCode);
        type(r.txtQuantity, QStringLiteral("4"));
        leave(r.txtQuantity);
        r.txtTransDate->setDate(QDate(2024, 3, 3));
        r.cmdOption[0]->click();
        ASSERT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    }
    post("1002", "WR", -2, "2024-03-04 08:00:00", QString(), money("2.5"), money("-5"), true, money("2.9924"));
    averageNow("2.9924");
    creditMemo("1002", "2024-03-05 08:00:00", "CM-5", 1);
    testsupport::expectStockConsistent(db());
    // The rows as their saves wrote them: the return's without a cost, the memo's at the master's.
    const auto saved = db().row(QStringLiteral("SELECT R.NetCost AS ReturnCost, R.AverageCost AS ReturnAverage, M.NetCost AS MemoCost, "
                                               "M.AverageCost AS MemoAverage FROM tbInvStockCard R, tbInvStockCard M "
                                               "WHERE R.SummaryCode = 'RS' AND M.SummaryCode = 'CM'"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->isNull(QStringLiteral("ReturnCost")) && saved->isNull(QStringLiteral("ReturnAverage")) && saved->isNull(QStringLiteral("MemoAverage")));
    EXPECT_EQ(saved->money(QStringLiteral("MemoCost")).toString(4), QStringLiteral("4.0000"));

    const struct {
        const char* rows;
        QDate from, to;
        double adjusted;
        const char* adjustments;
        double returned;
        const char* returns;
    } cases[] = {
        {"the delivery and the correction", QDate(2024, 3, 1), QDate(2024, 3, 2), 4, "10.0000", 0, "0.0000"},
        {"the count and the direct return at the average then", QDate(2024, 3, 3), QDate(2024, 3, 3), -4, "-11.9356", 4, "11.9356"},
        {"the correction taking back", QDate(2024, 3, 4), QDate(2024, 3, 4), -2, "-5.0000", 0, "0.0000"},
        {"the credit memo at the average then", QDate(2024, 3, 5), QDate(2024, 3, 5), 1, "2.9924", 0, "0.0000"},
        {"the whole card", QDate(2024, 3, 1), QDate(2024, 3, 5), -1, "-3.9432", 4, "11.9356"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const db::Row r = sp_Inv_StockCardSummary(db(), QStringLiteral("1"), QStringLiteral("1002"), c.from, c.to);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("QtyAdjust1")), c.adjusted);
        EXPECT_EQ(r.money(QStringLiteral("CostAdjust1")).toString(4), QLatin1String(c.adjustments));
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("QtyReturned")), c.returned);
        EXPECT_EQ(r.money(QStringLiteral("costreturned")).toString(4), QLatin1String(c.returns));
        EXPECT_EQ(r.money(QStringLiteral("CostInSupplier")).toString(4), c.from.day() == 1 ? QStringLiteral("360.0000") : QStringLiteral("0.0000"));
    }

    // The whole card's figures add up to what the location is worth: 115 @ 2.9924, to the
    // averages' four places.
    const db::Row whole = sp_Inv_StockCardSummary(db(), QStringLiteral("1"), QStringLiteral("1002"), QDate(2024, 3, 1), QDate(2024, 3, 5));
    const testsupport::StockValue worth = testsupport::stockValue(db(), QStringLiteral("1"), QStringLiteral("1002"));
    EXPECT_EQ(worth.onHand, 115);
    const double moved = whole.money(QStringLiteral("CostInSupplier")).toDouble() + whole.money(QStringLiteral("CostAdjust1")).toDouble() -
                         whole.money(QStringLiteral("costreturned")).toDouble();
    EXPECT_NEAR(moved, worth.value.toDouble(), 0.00005 * worth.onHand);

    // The window shows them in the boxes the printed summary prints.
    frmStockCardSummary w;
    w.LocationID = QStringLiteral("1");
    w.ItemID = QStringLiteral("1002");
    w.StartDate = QDate(2024, 3, 1);
    w.EndDate = QDate(2024, 3, 5);
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.txtQuantity[3]->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txtCost[3]->text(), QStringLiteral("11.9356"));
    EXPECT_EQ(w.txtQuantity[7]->text(), QStringLiteral("-1"));
    EXPECT_EQ(w.txtCost[7]->text(), QStringLiteral("-3.9432"));
}

// A card whose rows carry no average (written before averages were kept on the card): a memo on
// it goes at the stock row's average, else the item master's, as every report of a past value
// takes them there.
TEST_F(StockCardWindowTest, BeforeAnyRowCarriesAnAverageTheStockRowsIsInForce)
{
    creditMemo("1001", "2024-03-05 08:00:00", "CM-6", 1);
    testsupport::expectStockConsistent(db());
    const struct {
        const char* stockRow;
        QVariant average;
        const char* memo;
    } cases[] = {
        {"the stock row's average", QVariant::fromValue(Currency::fromString(QStringLiteral("2.4"))), "2.4000"},
        {"none there: the master's", QVariant(), "2.5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stockRow);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = '1' AND ItemID = '1001'"), {{QStringLiteral("a"), c.average}});
        }
        const db::Row r = sp_Inv_StockCardSummary(db(), QStringLiteral("1"), QStringLiteral("1001"), QDate(2024, 3, 5), QDate(2024, 3, 5));
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("QtyAdjust1")), 1);
        EXPECT_EQ(r.money(QStringLiteral("CostAdjust1")).toString(4), QLatin1String(c.memo));
    }
}

} // namespace

namespace {

// A count and a credit memo as the storekeeper sees them on the card: each shows the change it made
// to the running balance in In or Out, the justification or "CREDIT MEMO" and its document, so
// every row of the listing adds up, also when the period starts at the count.
TEST_F(StockCardWindowTest, CountsAndCreditMemosShowTheChangeTheyMade)
{
    post("1002", "PU", 40, "2024-03-01 08:00:00", QStringLiteral("S1"), 4);
    post("1002", "WD", 15, "2024-03-02 09:00:00", QStringLiteral("2"), 4);
    adjust("1002", "2024-03-03 10:00:00", "CNT-7", 20, "BROKEN SEALS FOUND");
    post("1002", "PH", 3, "2024-03-04 11:00:00", QString(), 4, 12);
    creditMemo("1002", "2024-03-05 10:00:00", "CM-9", 4);
    testsupport::expectStockConsistent(db());

    struct Listed { const char* account; const char* in; const char* out; const char* particulars; const char* reference; double balance; };
    const Listed whole[] = {
        {"PU", "40", "", "", "REF-PU", 40},
        {"WD", "", "15", "CENTRAL SUPPLY", "REF-WD", 25},
        {"AD", "", "5", "BROKEN SEALS FOUND", "CNT-7", 20},
        {"PH", "", "3", "", "REF-PH", 17},
        {"CM", "4", "", "CREDIT MEMO", "CM-9", 21},
    };
    struct Period { const char* name; QDate from; int first; };
    for (const Period& p : {Period{"the whole card", QDate(2024, 3, 1), 0}, Period{"from the count's day", QDate(2024, 3, 3), 2}}) {
        SCOPED_TRACE(p.name);
        frmStockCard w;
        ASSERT_TRUE(open(w));
        w.optASC->setChecked(true);
        list(w, QStringLiteral("1002"), p.from, QDate(2024, 3, 5));
        ASSERT_EQ(w.grdStock->Rows(), 1 + int(std::size(whole)) - p.first);
        double balance = p.first == 0 ? 0 : whole[p.first - 1].balance;
        for (int r = 1; r < w.grdStock->Rows(); ++r) {
            const Listed& e = whole[p.first + r - 1];
            SCOPED_TRACE(e.account);
            EXPECT_EQ(w.grdStock->TextMatrix(r, 1), QLatin1String(e.account));
            EXPECT_EQ(w.grdStock->TextMatrix(r, 2), QLatin1String(e.in));
            EXPECT_EQ(w.grdStock->TextMatrix(r, 3), QLatin1String(e.out));
            if (*e.particulars) {
                EXPECT_EQ(w.grdStock->TextMatrix(r, 4), QLatin1String(e.particulars));
            }
            EXPECT_EQ(w.grdStock->TextMatrix(r, 5), QLatin1String(e.reference));
            // The row adds up: the balance before it, plus In, less Out.
            balance += w.grdStock->TextMatrix(r, 2).toDouble() - w.grdStock->TextMatrix(r, 3).toDouble();
            EXPECT_DOUBLE_EQ(w.grdStock->TextMatrix(r, 6).toDouble(), balance);
            EXPECT_DOUBLE_EQ(balance, e.balance);
        }
    }
}

// In the summary Esc presses &Print, not &Close: the summary is printed, the window closes and the
// viewer opens. In the physical count and the credit memo no button answers Esc.
TEST_F(StockCardWindowTest, EscPrintsTheSummaryAndLeavesTheCountAndTheMemoOpen)
{
    struct Case {
        const char* window;
        const char* at;
        bool prints;
    };
    const Case cases[] = {
        {"frmStockCardSummary", "cmdClose", true},
        {"frmStockCardSummary", "txtQuantity_0", true},
        {"frmAdjustCount", "txtManualCount", false},
        {"frmAdjustCount", "cmdOption_1", false},
        {"frmAdjustCreditMemo", "txtManualCount", false},
    };
    reporttest::RecordingPrinters printers;
    printers.installed = {QStringLiteral("WARD PRINTER")};
    printers.defaultPrinter = QStringLiteral("WARD PRINTER");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.at);
        gobjReport.reset();
        printers.jobs.clear();
        ui.clear();
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(c.window)));
        ASSERT_TRUE(w);
        if (auto* summary = qobject_cast<frmStockCardSummary*>(w.get())) {
            summary->LocationID = QStringLiteral("1");
            summary->ItemID = QStringLiteral("1001");
            summary->StartDate = QDate(2024, 3, 1);
            summary->EndDate = QDate(2024, 3, 4);
        }
        ui::Window* window = ui::Window::of(w.get());
        ASSERT_TRUE(window->load());
        ASSERT_TRUE(showActive(*w));
        testsupport::pressEsc(w->findChild<QWidget*>(QLatin1String(c.at)));
        EXPECT_EQ(window->isUnloaded(), c.prints);
        EXPECT_EQ(w->isVisible(), !c.prints);
        if (c.prints) {
            ASSERT_TRUE(gobjReport);
            EXPECT_EQ(QFileInfo(gobjReport->path()).fileName(), QStringLiteral("StockCardSummary.rpt"));
            ASSERT_EQ(printers.jobs.size(), 1);
            EXPECT_FALSE(printers.jobs.first().dialog);
            ASSERT_EQ(ui.modelessShown().size(), 1);
            EXPECT_EQ(ui.modelessShown().first()->windowTitle(), QStringLiteral("Stockcard Summary"));
            for (QWidget* viewer : ui.modelessShown()) delete viewer;
        } else {
            EXPECT_FALSE(gobjReport);
            EXPECT_TRUE(printers.jobs.isEmpty());
        }
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    }
}

} // namespace
