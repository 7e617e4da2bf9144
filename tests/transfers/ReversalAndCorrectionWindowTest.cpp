// "Reverse Posted Transactions" and the non-retail correction window as a clerk drives them: the
// posted transfers of a location, the question and the access check before a reversal, one line
// corrected at a time, and the stock kept equal to the card.
#include "TransferFixture.h"
#include "stock/stockcard/frmStockCard.h"
#include "stock/transfers/frmReverseTransaction.h"
#include "stock/transfers/frmWithdrawalCorrection.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <functional>
#include <utility>

using namespace transfertest;
using modInventory::gstrInventoryTypes;

namespace {

class TransferWindowTest : public TransferTest {
protected:
    qint64 postedToday(const QList<TransferLine>& lines, const QString& number)
    {
        TransferDocument d = document(lines);
        d.TransNum = number;
        const qint64 record = save(d);
        post(record);
        return record;
    }
    int logged(const QString& text)
    {
        return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{QStringLiteral("t"), text}});
    }

public:
    using TransferTest::deliver;
    using TransferTest::moveStock;
    // The stock row's average typed anew (a revaluation, no card row).
    void revalue(const QString& location, const QString& item, double average)
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                  {{QStringLiteral("a"), average}, {QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
    }
    // A document's last card row of a code at a location: quantity, unit cost, amount, average.
    QString cardRow(const QString& reference, const QString& location, const QString& item, const char* code)
    {
        const auto r = db().row(QStringLiteral("SELECT Quantity, NetCost, Amount, AverageCost FROM tbInvStockCard WHERE RefNum = :n "
                                               "AND LocationID = :l AND ItemID = :i AND SummaryCode = :c ORDER BY SequenceNumber DESC LIMIT 1"),
                                {{QStringLiteral("n"), reference}, {QStringLiteral("l"), location}, {QStringLiteral("i"), item},
                                 {QStringLiteral("c"), QLatin1String(code)}});
        if (!r) return QStringLiteral("no row");
        return QStringLiteral("%1 %2 %3 %4").arg(QString::number(r->number(QStringLiteral("Quantity"))),
                                                 Currency::fromVariant(r->value(QStringLiteral("NetCost"))).toString(4),
                                                 Currency::fromVariant(r->value(QStringLiteral("Amount"))).toString(4),
                                                 Currency::fromVariant(r->value(QStringLiteral("AverageCost"))).toString(4));
    }
};

// Every shown heading and value of both lists is drawn whole: the posting date with its time,
// "Quantity Posted", a long reference.
TEST_F(TransferWindowTest, TheReversalListsShowTheirTextsWhole)
{
    postedToday({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 12.5)}, QStringLiteral("REF-2024-000123456"));
    frmReverseTransaction w;
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::processEvents();
    for (ui::FlexGrid* g : {w.MSHPostedTransaction, w.MSHFlexItems}) {
        ASSERT_GT(g->Rows(), 1) << g->objectName().toStdString();
        QHeaderView* h = g->horizontalHeader();
        const int pad = 2 * (g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 1);
        for (int c = 0; c < g->Cols(); ++c) {
            if (h->isSectionHidden(c) || g->ColWidth(c) == 0) continue;
            for (int r = 0; r < g->Rows(); ++r) {
                const QString text = g->TextMatrix(r, c);
                const QFontMetrics fm(r == 0 ? h->font() : g->font());
                EXPECT_LE(fm.horizontalAdvance(text) + pad, g->ColWidth(c)) << g->objectName().toStdString() << " row " << r << ": " << text.toStdString();
            }
        }
    }
    // "For Retail" is the wide column of the items.
    EXPECT_GE(w.MSHFlexItems->ColWidth(3), ui::FlexGrid::twips(4000));
    w.close();
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferWindowTest, AReversalAsksTwiceAndRunsOnce)
{
    const qint64 record = postedToday({line(QStringLiteral("1001"), 10)}, QStringLiteral("R-1"));
    frmReverseTransaction w;
    ASSERT_TRUE(w.load());
    ASSERT_EQ(w.MSHPostedTransaction->Rows(), 2);   // the user's default location, today's postings
    EXPECT_EQ(w.MSHPostedTransaction->TextMatrix(1, 1).trimmed(), QStringLiteral("R-1"));
    EXPECT_EQ(w.MSHFlexItems->TextMatrix(1, 0).trimmed(), QStringLiteral("1001"));

    ui.answer(ui::Answer::No);
    w.cmdSave->click();
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P"));

    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), false);
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Transaction not save, Please contact EDP."));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P"));

    loginAs(QStringLiteral("TESTER"), QStringLiteral("Test User"), true);
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("R"));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 5);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Revers%'")), 0);   // the reversal is its own record
    EXPECT_EQ(w.MSHPostedTransaction->Rows(), 1);   // gone from the list
    w.cmdSave->click();                             // nothing chosen: nothing asked

    // The item's stock card at the pharmacy: the issue, then its reversal marked as such.
    auto card = showLoaded<frmStockCard>();
    type(card->txtProdCode, QStringLiteral("1001"));
    QTest::keyClick(card->txtProdCode, Qt::Key_Return);
    QCoreApplication::processEvents();
    card->txtStartDate->setDate(QDate(2000, 1, 1));
    card->txtEndDate->setDate(QDate::currentDate());
    card->optASC->click();
    card->cmdOK->click();
    QStringList shown;
    for (int r = 1; r < card->grdStock->Rows(); ++r)
        shown << card->grdStock->TextMatrix(r, 1) + QLatin1Char(' ') + card->grdStock->TextMatrix(r, 3).trimmed() + QLatin1Char(' ')
                     + card->grdStock->TextMatrix(r, 4) + QLatin1Char(' ') + card->grdStock->TextMatrix(r, 5);
    const QString issued = QStringLiteral("WD 10 CENTRAL SUPPLY R-1"), reversed = QStringLiteral("WD -10 REVERSAL - CENTRAL SUPPLY R-1");
    EXPECT_EQ(shown.count(issued), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.count(reversed), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(shown.indexOf(issued), shown.indexOf(reversed));
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferWindowTest, TheNonRetailCorrectionLineByLine)
{
    // A large stock of gauze, whose figures the log line writes in full.
    moveStock(kPharmacy, QStringLiteral("1002"), "PU", 1234517, QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    TransferLine a = line(QStringLiteral("1001"), 10), b = line(QStringLiteral("1002"), 10);
    a.ForRetail = b.ForRetail = QStringLiteral("N");
    const qint64 record = postedToday({a, b}, QStringLiteral("C-7"));
    frmWithdrawalCorrection w;
    ASSERT_TRUE(w.load());
    w.dptStartDate->setDate(QDate(2025, 3, 1));
    w.dptEnd->setDate(QDate(2025, 3, 31));
    w.cmdSearch->click();
    ASSERT_EQ(w.MSHFlexGrid1->Rows(), 2);
    EXPECT_EQ(w.MSHFlexGrid1->TextMatrix(1, 6).trimmed(), QStringLiteral("C-7"));
    w.MSHFlexGrid1_Click();
    ASSERT_EQ(w.MSHFlexGrid2->Rows(), 3);
    w.MSHFlexGrid2->setRow(1);
    // Enter alone answers No: nothing is corrected and nothing logged.
    ui.answer(ui::Answer::No);
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are sure you want process this adjustment for item code 1001 ?"));
    EXPECT_EQ(ui.last().defaultButton, ui::Answer::No);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 90);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Process Correction%'")), 0);
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Correction Entry successfully save"));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    EXPECT_EQ(logged(QStringLiteral("Process Correction Entry  90 to 100 Product Code:1001")), 1) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    ASSERT_EQ(w.MSHFlexGrid2->Rows(), 2);   // the other line stays
    w.MSHFlexGrid2->setRow(1);
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    // Every figure in full, never in exponent form.
    EXPECT_EQ(logged(QStringLiteral("Process Correction Entry  1234557 to 1234567 Product Code:1002")), 1)
        << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(w.MSHFlexGrid1->Rows(), 1);   // every line corrected: the document leaves the list
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = :r AND isWCItem = 1"), {{QStringLiteral("r"), record}}), 2);

    w.txtDocNum->setText(QStringLiteral("C-7"));
    w.cmdSearchbyDoc->click();
    EXPECT_EQ(w.MSHFlexGrid1->Rows(), 1);
    testsupport::expectStockConsistent(db());
}

// A clerk's click on a row of a list, on a shown column.
void clickRow(ui::FlexGrid* g, int row, int col)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, col)).center());
    QCoreApplication::processEvents();
}

// The row of a list whose column holds the text; 0 when none does.
int rowOf(ui::FlexGrid* g, int col, const QString& text)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col).trimmed() == text) return r;
    return 0;
}

struct CorrectionCase {
    const char* name;
    bool ofCorrectionEntry;                                 // the line is a posted correction entry's (-7)
    std::function<void(TransferWindowTest&)> meanwhile;   // after the postings, before the correction
    QString shown;                                          // after Yes
    double onHand;                                          // the pharmacy's after
    QString card;                                           // the 'WR' row: quantity, unit cost, amount, average
    bool listed;                                            // the line still offered
};

// The pharmacy's paracetamol at 2.50 issues 10 non-retail to the supply (C-10); a correction
// entry (CE-7) takes 7 of them back. The non-retail correction of the issue's line puts its 10 back
// at the 2.50 they left at; of the correction entry's line (-7) it takes the 7 out of the
// pharmacy again, at the 2.50 they came back at, or at the stock's average where that would leave
// the stock worth less than nothing or they are its last units; never more than the stock.
const QList<CorrectionCase>& correctionCases()
{
    const auto threeAt1250 = [](TransferWindowTest& t) {
        t.deliver(kPharmacy, QStringLiteral("1001"), 3, Currency::fromDouble(12.5), QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    };
    static const QList<CorrectionCase> cases{
        {"an issue's line put back", false, threeAt1250, QStringLiteral("Correction Entry successfully save"), 103,
         // 93 at 2.8226, then 10 at 2.50
         QStringLiteral("10 2.5000 25.0000 2.7913"), false},
        {"a correction entry's line taken out again", true, threeAt1250, QStringLiteral("Correction Entry successfully save"), 93,
         // 100 at 2.80 less 7 at 2.50
         QStringLiteral("-7 2.5000 -17.5000 2.8226"), false},
        {"a correction entry's line, the stock's last units", true,
         [threeAt1250](TransferWindowTest& t) {
             threeAt1250(t);
             t.moveStock(kPharmacy, QStringLiteral("1001"), "AD", 7, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
         },
         QStringLiteral("Correction Entry successfully save"), 0, QStringLiteral("-7 2.8000 -19.6000 2.8000"), false},
        {"a correction entry's line worth more than the stock", true,
         [](TransferWindowTest& t) { t.revalue(kPharmacy, QStringLiteral("1001"), 0.1); },   // 97 at 0.10
         QStringLiteral("Correction Entry successfully save"), 90, QStringLiteral("-7 0.1000 -0.7000 0.1000"), false},
        {"a correction entry's line larger than the stock", true,
         [](TransferWindowTest& t) { t.moveStock(kPharmacy, QStringLiteral("1001"), "AD", 5, QDateTime(QDate(2025, 3, 10), QTime(9, 0))); },
         QStringLiteral("PARACETAMOL 500MG quantity requested is greater than the location current on hand."), 5, QStringLiteral("no row"), true},
    };
    return cases;
}

class NonRetailCorrectionTest : public TransferWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(NonRetailCorrectionTest, TheLineCorrectedThroughTheWindow)
{
    const CorrectionCase& c = correctionCases().at(GetParam());
    const QString item = QStringLiteral("1001");
    revalue(kPharmacy, item, 2.5);
    TransferLine issued = line(item, 10);
    issued.ForRetail = QStringLiteral("N");
    TransferDocument d = document({issued});
    d.TransNum = QStringLiteral("C-10");
    const qint64 issue = save(d);
    ASSERT_EQ(post(issue).result, PostResult::Posted);
    QString number = d.TransNum;
    if (c.ofCorrectionEntry) {
        TransferLine back = line(item, 7);
        back.ForRetail = QStringLiteral("N");
        TransferDocument e = document({back});
        e.CorrectionEntry = true;
        e.CorrectsRecordNumber = issue;
        e.TransNum = number = QStringLiteral("CE-7");
        ASSERT_EQ(post(save(e)).result, PostResult::Posted);
        ASSERT_DOUBLE_EQ(onHand(kPharmacy, item), 97);
    }
    c.meanwhile(*this);

    frmWithdrawalCorrection w;
    ASSERT_TRUE(w.load());
    w.show();
    w.dptStartDate->setDate(QDate(2025, 3, 1));
    w.dptEnd->setDate(QDate(2025, 3, 31));
    w.cmdSearch->click();
    const int doc = rowOf(w.MSHFlexGrid1, 6, number);
    ASSERT_GT(doc, 0);
    clickRow(w.MSHFlexGrid1, doc, 2);
    ASSERT_EQ(w.MSHFlexGrid2->Rows(), 2);
    EXPECT_EQ(w.MSHFlexGrid2->TextMatrix(1, 2).trimmed(), c.ofCorrectionEntry ? QStringLiteral("-7") : QStringLiteral("10"));
    clickRow(w.MSHFlexGrid2, 1, 0);
    ASSERT_TRUE(w.cmdSave->isEnabled());

    const testsupport::ValueKept kept(db(), {{kPharmacy, item}});
    ui.clear();
    ui.answer(ui::Answer::Yes);
    w.cmdSave->click();
    ASSERT_EQ(ui.texts().size(), 2) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(ui.texts().at(0), QStringLiteral("Are sure you want process this adjustment for item code 1001 ?"));
    EXPECT_EQ(ui.texts().at(1), c.shown);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, item), c.onHand);
    EXPECT_EQ(cardRow(number, kPharmacy, item, "WR"), c.card);
    kept.expectKept();
    testsupport::expectStockConsistent(db());

    // Corrected, the line leaves the window's lists for good; refused, it stays to be corrected.
    w.cmdSearch->click();
    const int again = rowOf(w.MSHFlexGrid1, 6, number);
    EXPECT_EQ(again > 0, c.listed);
    if (again > 0) {
        clickRow(w.MSHFlexGrid1, again, 2);
        EXPECT_EQ(w.MSHFlexGrid2->Rows(), 2);
    }
    EXPECT_EQ(sp_Inv_Load_WithdrawalCorrection_Details(db(), db().value(QStringLiteral("SELECT RecordNumber FROM tbInvWithdrawHeader "
                                                                                        "WHERE TransNum = :n"),
                                                                        {{QStringLiteral("n"), number}})
                                                                 .toLongLong())
                  .size(),
              c.listed ? 1 : 0);

    // The corrected document reversed: the corrected line moves at the target only, the source
    // having had its quantity moved by the correction already.
    if (c.listed) return;
    const qint64 corrected = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvWithdrawHeader WHERE TransNum = :n"),
                                        {{QStringLiteral("n"), number}})
                                 .toLongLong();
    const double supplyBefore = onHand(kSupply, item);
    const testsupport::ValueKept reversed(db(), {{kPharmacy, item}, {kSupply, item}});
    ASSERT_TRUE(reverse(corrected));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, item), c.onHand);
    EXPECT_DOUBLE_EQ(onHand(kSupply, item), supplyBefore + (c.ofCorrectionEntry ? 7 : -10));
    reversed.expectKept();
    testsupport::expectStockConsistent(db());
}

INSTANTIATE_TEST_SUITE_P(Lines, NonRetailCorrectionTest, ::testing::Range(0, int(correctionCases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             QString n = QString::fromLatin1(correctionCases().at(i.param).name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return n.toStdString();
                         });

// A user whose inventory types refuse the location: every listing asks for none, leaving the list
// keeps the focus in it, and nothing is reversed or corrected. Allowed again, the same clicks list.
TEST_F(TransferWindowTest, AUserRefusedTheLocationReversesAndCorrectsNothing)
{
    TransferLine a = line(QStringLiteral("1001"), 10);
    a.ForRetail = QStringLiteral("N");
    postedToday({a}, QStringLiteral("R-9"));
    const QString before = stockSnapshot();
    const QStringList refused{QStringLiteral("Unauthorized Access...")};
    const auto leaveLocation = [](QWidget* combo) {
        combo->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(combo, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    gstrInventoryTypes = QStringLiteral("M");
    {
        SCOPED_TRACE("reversal");
        ui.clear();
        auto w = showLoaded<frmReverseTransaction>();
        EXPECT_EQ(ui.texts(), refused);
        EXPECT_EQ(w->MSHPostedTransaction->Rows(), 1);
        for (const auto& [name, act] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
                 {"search", [&] { w->btnSearch->click(); }}, {"a row of the list clicked", [&] { w->cboLocation_Click(); }}}) {
            SCOPED_TRACE(name);
            ui.clear();
            act();
            EXPECT_EQ(ui.texts(), refused);
            EXPECT_EQ(w->MSHPostedTransaction->Rows(), 1);
        }
        ui.clear();
        leaveLocation(w->cboLocation);
        EXPECT_EQ(ui.texts(), refused);
        EXPECT_TRUE(w->cboLocation->hasFocus());
        ui.clear();
        w->cmdSave->click();
        EXPECT_TRUE(ui.texts().isEmpty());   // nothing listed, nothing asked
        gstrInventoryTypes = QStringLiteral("A");
        w->cboLocation_Click();
        EXPECT_EQ(w->MSHPostedTransaction->Rows(), 2);
        // Another name typed: the list is read again for the location last checked; left, the
        // name is the list's row and its location is checked and listed.
        w->cboLocation->setFocus();
        w->cboLocation->setEditText(QStringLiteral("CENTRAL SUPPLY"));
        EXPECT_EQ(w->MSHPostedTransaction->Rows(), 2);
        QTest::keyClick(w->cboLocation, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->cboLocation->Tag(), kSupply);
        EXPECT_EQ(w->MSHPostedTransaction->Rows(), 1);   // nothing posted from the supply today
        gstrInventoryTypes = QStringLiteral("M");
    }
    {
        SCOPED_TRACE("correction");
        auto w = showLoaded<frmWithdrawalCorrection>();
        w->dptStartDate->setDate(QDate(2025, 3, 1));
        w->dptEnd->setDate(QDate(2025, 3, 31));
        for (QPushButton* search : {w->cmdSearch, w->cmdSearchbyDoc}) {
            SCOPED_TRACE(search->objectName().toStdString());
            w->txtDocNum->setText(QStringLiteral("R-9"));
            ui.clear();
            search->click();
            EXPECT_EQ(ui.texts(), refused);
            EXPECT_EQ(w->MSHFlexGrid1->Rows(), 1);
        }
        ui.clear();
        leaveLocation(w->cboLocation);
        EXPECT_EQ(ui.texts(), refused);
        EXPECT_TRUE(w->cboLocation->hasFocus());
        gstrInventoryTypes = QStringLiteral("A");
        w->cmdSearch->click();
        EXPECT_EQ(w->MSHFlexGrid1->Rows(), 2);
    }
    EXPECT_EQ(stockSnapshot(), before);
}

} // namespace
