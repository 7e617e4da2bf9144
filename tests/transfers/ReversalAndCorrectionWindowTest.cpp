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
