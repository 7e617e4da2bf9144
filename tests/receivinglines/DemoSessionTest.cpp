// A purchasing officer's print and a clerk's session on the demo hospital, typing and clicking: Purchase Recording, New, confirm,
// supplier 4, MAIN WAREHOUSE, Multiple PO, the invoice, Add PO and Select P.O. of the back-ordered
// demo order 3, each line's lot and expiry and UPDATE LIST, SAVE; then Post in the register with a
// supervisor's sign-in. On hand rises by what the order still owed, the order closes and the
// selling prices stay near the old ones. With INVENTORY_SCREENSHOTS (under xvfb-run) each step is
// saved as a picture.
#include "purchasing/frmListMultiPO.h"
#include "purchasing/frmPOHeader.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "startup/clsSwitches.h"
#include "receiving/frmPurchaseRecording.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/frmRRHeader.h"
#include "mainwindow/frmDeletePassword.h"
#include "report/Report.h"
#include "server/DemoData.h"
#include "startup/RightsList.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

using namespace modInventory;
using W = frmPurchaseRecording;

// Drives the demo hospital's windows with focus changes, key strokes and mouse clicks, then checks
// the result in the database and on the printed report. Each test starts from demo data dated 14
// June 2024, with the program's own line half installed and the listed rights granted. Modal
// windows are answered by handlers given to ui before the click that opens them, so a handler's
// typing runs inside that click. Figures to compare with are read before the session changes
// anything, and most steps depend on the one before.
class DemoSessionTest : public testsupport::DbTest {
protected:
    // The base set-up comes first because the rest loads and queries its database; TearDown undoes
    // the steps in the opposite order.
    void SetUp() override
    {
        DbTest::SetUp();
        // The line half is installed through a plain pointer shared by the program, so TearDown
        // has to take it out again or the next test would inherit it.
        receiving::installLineHalf(&receiving::programLineHalf());
        // The same day is set as gdteServerDate below; the demo's documents and the session must
        // agree on it, or period limits such as the monitoring report's would miss them.
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        loadHospitalInfo();
// INV_USER_RIGHTS applies this macro to its list of rights. The condition is dropped and the named
// variable set to true, so no right hides or blocks a step of a session.
#define INV_GRANT(name, condition) name = true;
        INV_USER_RIGHTS(INV_GRANT)
#undef INV_GRANT
        gstrInventoryTypes = QStringLiteral("A");
        gstrDefaultLocation = QStringLiteral("1");
        gdteServerDate = QDateTime(QDate(2024, 6, 14), QTime(9, 0));
        // Held to the end of the method, so the direct changes to the tables below all run while
        // it lives.
        const auto seed = seeding();
        db().exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT 'TESTER', LocationID FROM tbInvLocation"));
        // A supervisor who signs postings (department 00, rights A and S), with a password of this test.
        db().exec(QStringLiteral("DELETE FROM PASSWORD.tbPasswordMain WHERE UPPER(EmployeeId) = 'SUPERVISOR'"));
        seedUser(QStringLiteral("SUPERVISOR"), QStringLiteral("secret"), QStringLiteral("00"), QStringLiteral("Ramon"), QStringLiteral("Torres"), true);
        // Has to follow seedUser: before the row exists the update would match nothing and still
        // raise no error, and the posting's sign-in would fail much later.
        db().exec(QStringLiteral("UPDATE PASSWORD.tbPasswordMain SET Right_Code2 = 'S' WHERE EmployeeId = 'SUPERVISOR'"));
        if (!shots.isEmpty()) QDir().mkpath(shots);
    }
    void TearDown() override
    {
        receiving::installLineHalf(nullptr);
        DbTest::TearDown();
    }

    // Pending events are handled even when no pictures are wanted, so a session takes the same
    // course with and without INVENTORY_SCREENSHOTS.
    void snap(QWidget* w, const QString& step)
    {
        QApplication::processEvents();
        if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(QStringLiteral("session-%1.png").arg(step)));
    }
    // Leaving a box for the next one as Tab does: its check runs.
    static void tabTo(QWidget* from, QWidget* to)
    {
        // The box being left must really hold the focus first; without that there is no focus to
        // lose and its check would not run.
        from->setFocus();
        QApplication::processEvents();
        to->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Tabbed into, the box's text selected, then typed over.
    static void type(QWidget* box, const QString& text)
    {
        // A line edit selects its text when the focus arrives by Tab, which is why the reason is
        // given: the keys then replace the old text. A box that already has the focus gets no new
        // focus event, so its text would stay unselected.
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(box, text);
    }
    // When the button opens a modal window, this returns after that window's handler has finished;
    // the handler must therefore be registered beforehand.
    static void click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }

    // GoogleTest builds a new fixture object for each test, so the variable is read anew each
    // time. Unset, it gives an empty string, which turns the pictures off.
    QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
};

// The purchasing officer gives an open order's first line a 10 % discount (as the entry window
// saves one), prints the order from the register and reads it as the supplier will: each line's
// quantity beside its item's own unit (a box of a hundred where the demo keeps packs), and
// quantity x unit cost - discount = amount; the total adds the amounts.
TEST_F(DemoSessionTest, AnOrderPrintedFromTheRegisterAddsUpOnPaper)
{
    // The paper is checked through its extracted text, so without the tool there is nothing to
    // compare; the test steps aside before it changes any data.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // The lowest record number makes the choice repeatable. Requiring an item with Packing above 1
    // ensures that the unit check further down meets at least one packed line.
    const auto order = db().row(QStringLiteral("SELECT H.RecordNumber, H.PONumber FROM tbInvPOHeader H WHERE H.OrderStatus = 'U' AND H.LocationID = '1' "
                                               "AND EXISTS (SELECT 1 FROM tbInvPODetails D INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                               "WHERE D.RecordNumber = H.RecordNumber AND M.Packing > 1) ORDER BY H.RecordNumber LIMIT 1"));
    ASSERT_TRUE(order);
    const qint64 record = order->integer(QStringLiteral("RecordNumber"));
    {
        // The guard's block ends before the register opens, so the window's own work runs without
        // it.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '62'"));   // the viewer, no PDF question
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET Discount = 10, NetAmount = TotalCost - TotalCost * 0.1 WHERE SequenceNumber = "
                                 "(SELECT MIN(SequenceNumber) FROM tbInvPODetails WHERE RecordNumber = :r)"),
                  {{QStringLiteral("r"), record}});
    }
    // Comes after the update of switch 62, so that the value loaded is the 0 just written.
    gclsSwitches.Load(db());

    frmPOHeader reg;
    ASSERT_TRUE(reg.load());
    reg.resize(1600, 860);
    reg.show();
    QApplication::setActiveWindow(&reg);
    QApplication::processEvents();
    // Stays -1 when the order is not found. Grid rows count from 1 below the heading while the
    // model counts from 0, hence row - 1 when the current index is set.
    int row = -1;
    for (int r = 1; r < reg.grdPOList->Rows(); ++r)
        if (reg.grdPOList->TextMatrix(r, frmPOHeader::colNumber).trimmed() == order->text(QStringLiteral("PONumber")).trimmed()) row = r;
    ASSERT_GT(row, 0) << "the order is not listed";
    reg.grdPOList->setFocus();
    reg.grdPOList->setCurrentIndex(reg.grdPOList->gridModel()->index(row - 1, frmPOHeader::colLocation));
    // Setting the current index from code sends no Click, so the signal is emitted by hand to let
    // the register react as it does to the mouse.
    emit reg.grdPOList->Click();
    click(reg.cmdOptions_2);   // Print
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    const QString pdf = QDir(shots.isEmpty() ? tempDir.path() : shots).filePath(QStringLiteral("session-order.pdf"));
    gobjReport->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    for (QWidget* v : ui.modelessShown()) v->close();

    const QLocale paper(QLocale::English, QLocale::UnitedStates);
    // Writes a figure as the paper does, with grouped thousands and two decimals, then escapes it
    // for the pattern: 1234.5 is looked for as 1,234.50, with its point matching a point and not
    // any character.
    const auto figure = [&](double value) { return QRegularExpression::escape(paper.toString(value, 'f', 2)); };
    double total = 0;
    int line = 0, packed = 0;
    // The order of the rows must be that of the paper, since the line number is part of the
    // pattern. The left join keeps a line whose item has no unit, so the count of lines stays
    // right.
    for (const db::Row& r : db().rows(QStringLiteral("SELECT D.ItemID, D.Quantity, D.UnitCost, D.NetAmount, U.UnitOfMeasure, M.Packing "
                                                     "FROM tbInvPODetails D INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                                     "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                                     "WHERE D.RecordNumber = :r ORDER BY D.SequenceNumber"),
                                      {{QStringLiteral("r"), record}})) {
        ++line;
        const QString unit = r.text(QStringLiteral("UnitOfMeasure")).trimmed();
        if (r.integer(QStringLiteral("Packing")) > 1) {
            ++packed;
            EXPECT_TRUE(unit.startsWith(QLatin1String("BOX/")) || unit.startsWith(QLatin1String("CASE/"))) << unit.toStdString();
        }
        const double gross = std::round(r.number(QStringLiteral("Quantity")) * r.number(QStringLiteral("UnitCost")) * 100) / 100;
        // Rounded before it is added, because the total must be the sum of the printed amounts:
        // two lines of 1.004 print as 1.00 each and add to 2.00, where the unrounded sum would
        // print 2.01.
        const double amount = std::round(r.number(QStringLiteral("NetAmount")) * 100) / 100;
        total += amount;
        const QString discount = line == 1 ? QStringLiteral("\\s+") + figure(gross - amount) : QString();
        // Reads as line number, item, description, quantity, unit, unit cost, discount and amount.
        // The line number fills %1 alone; the second arg call fills %2 to %7 in one pass, so a
        // percent sign in a value cannot be taken for a place to fill.
        const QString pattern = QStringLiteral("^\\s*%1\\s+%2\\s+.*\\s%3\\s+%4\\s+%5%6\\s+%7\\s*$")
                                    .arg(line)
                                    .arg(r.text(QStringLiteral("ItemID")).trimmed(), paper.toString(r.number(QStringLiteral("Quantity"))),
                                         QRegularExpression::escape(unit), figure(r.number(QStringLiteral("UnitCost"))), discount, figure(amount));
        EXPECT_TRUE(QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch()) << pattern.toStdString() << "\n"
                                                                                                              << text.toStdString();
    }
    // Without a packed line the check of the unit's name would have passed by never running.
    EXPECT_GT(packed, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\(%1 lines\\)\\s+%2\\s*$").arg(line).arg(figure(total)),
                                   QRegularExpression::MultilineOption).match(text).hasMatch()) << text.toStdString();
    // The character is the ellipsis: no text on the paper may be shortened with one.
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
}

TEST_F(DemoSessionTest, TheRestOfABackOrderedOrderIsReceivedSavedAndPosted)
{
    // What demo order 3 still owes, and the prices before.
    QHash<QString, double> owed, onHandBefore;
    // Summed by item because an item may stand on several lines of the order; a line with no
    // received quantity yet counts as 0 received and owes its full quantity.
    for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, SUM(Quantity - COALESCE(QuantityRecv, 0)) AS Owed FROM tbInvPODetails "
                                                     "WHERE RecordNumber = 3 GROUP BY ItemID")))
        owed.insert(r.text(QStringLiteral("ItemID")).trimmed(), r.number(QStringLiteral("Owed")));
    ASSERT_FALSE(owed.isEmpty());
    const int dueLines = count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 3 AND Quantity > COALESCE(QuantityRecv, 0)"));
    ASSERT_EQ(db().value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 3")).toString(), QStringLiteral("B"));
    // Its requisition waits on the back order.
    const QString requisitionStatus = QStringLiteral("SELECT orderStatus FROM tbInvRIVHeader WHERE RecordNumber = "
                                                     "(SELECT MAX(RIVRecordNumber) FROM tbInvPODetails WHERE RecordNumber = 3)");
    EXPECT_EQ(db().value(requisitionStatus).toString(), QStringLiteral("B"));
    QHash<QString, std::pair<double, double>> pricesBefore;
    // Run again after the posting. It covers every location that stocks the items, so the test
    // also sees that the other locations did not move; the rows are matched by a key such as
    // "1|101".
    const QString prices = QStringLiteral("SELECT LocationID, ItemID, OnHand, SellingPriceIn, SellingPriceOut FROM tbInvent "
                                          "WHERE ItemID IN (SELECT ItemID FROM tbInvPODetails WHERE RecordNumber = 3)");
    for (const db::Row& r : db().rows(prices)) {
        const QString key = r.text(QStringLiteral("LocationID")).trimmed() + QLatin1Char('|') + r.text(QStringLiteral("ItemID")).trimmed();
        pricesBefore.insert(key, {r.number(QStringLiteral("SellingPriceIn")), r.number(QStringLiteral("SellingPriceOut"))});
        onHandBefore.insert(key, r.number(QStringLiteral("OnHand")));
    }

    frmRRHeader reg;
    reg.setProperty("SummaryCode", QStringLiteral("PU"));
    ASSERT_TRUE(reg.load());
    reg.resize(1600, 860);
    reg.show();
    snap(&reg, QStringLiteral("1-register"));

    // Registered before New is clicked although it runs last: the picker opens from inside the
    // next handler, when that one clicks cmdSearchPO.
    ui.onModal(QStringLiteral("frmListMultiPO"), [this](QDialog* d) {
        auto* picker = static_cast<frmListMultiPO*>(d);
        picker->show();
        QApplication::setActiveWindow(picker);
        int row = -1;
        for (int r = 1; r < picker->flexMSHList->Rows(); ++r)
            if (picker->flexMSHList->TextMatrix(r, 0) == QLatin1String("3")) row = r;
        // An ASSERT cannot be used in a handler that returns a value, so a missing order is
        // reported here and the row is guarded on the next line.
        EXPECT_GT(row, 0) << "order 3 is not offered";
        if (row > 0) picker->flexMSHList->setRow(row);
        snap(picker, QStringLiteral("4-select-po"));
        click(picker->cmdOK);
        return d->result();
    });
    ui.onModal(QStringLiteral("frmPurchaseRecording"), [this, dueLines](QDialog* d) {
        auto* w = static_cast<W*>(d);
        // A maximized window would not keep the size set next, so the state is reset first.
        w->setWindowState(Qt::WindowNoState);
        w->resize(1600, 900);
        w->show();
        // The modal window is the one the clerk works in.
        QApplication::setActiveWindow(w);
        // Focus events reach the boxes of an active window; typed too early, the boxes would not
        // run their checks on leaving.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        snap(w, QStringLiteral("2-new"));
        click(w->cmdConfirm);
        type(w->txtSupplierCode, QStringLiteral("4"));
        // Leaving the code box makes the window look the supplier up, so the name can be read
        // right after.
        tabTo(w->txtSupplierCode, w->txtDocNum);
        EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("UNITED DRUG WHOLESALERS"));
        w->cboLocation->setCurrentIndex(w->cboLocation->findText(QStringLiteral("MAIN WAREHOUSE")));
        EXPECT_EQ(w->locationID(), QStringLiteral("1"));
        // Ticked before the search, since the handler above waits for the picker of several
        // orders.
        click(w->chkMultiple);
        snap(w, QStringLiteral("3-header"));
        click(w->cmdSearchPO);
        QApplication::setActiveWindow(w);   // back from the picker
        // The order names no invoice: the clerk types the supplier's.
        EXPECT_EQ(w->txtDocNum->text(), QString());
        type(w->txtDocNum, QStringLiteral("SI-3-REST"));
        snap(w, QStringLiteral("5-lines-pulled"));
        // Each line's lot and expiry (the drugs are lot-tracked), then UPDATE LIST.
        int lines = 0;
        for (int row = 1; row < w->grdDetails->Rows(); ++row) {
            if (w->grdDetails->TextMatrix(row, W::ColCode).isEmpty()) continue;
            // The double-click handler works on the current row, so the row is set first. It
            // brings the line into the entry boxes, and cmdOK puts it back with the lot and expiry
            // typed.
            w->grdDetails->setRow(row);
            w->grdDetails_DblClick();
            type(w->txtLotNumber, QStringLiteral("LOT-%1").arg(row));
            // Eight digits as month, day and year: 31 December 2026.
            type(w->txtExpiration, QStringLiteral("12312026"));
            if (row == 1) {
                snap(w, QStringLiteral("6-line-typed"));
                // The item's average cost beside the line reads as money, its list cost as the item holds it.
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{2,}$")).match(w->txtAverageCost->text()).hasMatch())
                    << w->txtAverageCost->text().toStdString();
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9]+)?$")).match(w->txtListCost->text()).hasMatch())
                    << w->txtListCost->text().toStdString();
            }
            click(w->cmdOK);
            ++lines;
        }
        // Compares the lines handled with the order lines that still owed something, so a line the
        // picker left out, or one already complete, is noticed.
        EXPECT_EQ(lines, dueLines);
        snap(w, QStringLiteral("7-before-save"));
        click(w->cmdSave);
        EXPECT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        return int(QDialog::Accepted);
    });
    click(reg.cmdOptions[0]);   // New
    // A missing report gives a null value, which converts to 0 and stops the test at the next line
    // with the messages shown so far.
    const qint64 record = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE TransNum = 'SI-3-REST'")).toLongLong();
    ASSERT_GT(record, 0) << ui.texts().join(QLatin1Char('|')).toStdString();
    // An item the order did not owe has no entry in owed, so 0 is expected and the check fails. An
    // owed item missing from the report shows later, when its stock has not risen.
    for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, SUM(Quantity) AS Quantity FROM tbInvRRDetails WHERE RecordNumber = :r GROUP BY ItemID"),
                                      {{QStringLiteral("r"), record}}))
        EXPECT_EQ(r.number(QStringLiteral("Quantity")), owed.value(r.text(QStringLiteral("ItemID")).trimmed())) << r.text(QStringLiteral("ItemID")).toStdString();

    // Post, signed by the supervisor.
    int row = -1;
    // Here the loop counts model rows from 0, so TextMatrix is asked for r + 1 and row can be used
    // for the index unchanged; 0 is a valid find.
    for (int r = 0; r < reg.grdRRList->gridModel()->rowCount(); ++r)
        if (reg.grdRRList->TextMatrix(r + 1, frmRRHeader::colDocNum) == QLatin1String("SI-3-REST")) row = r;
    ASSERT_GE(row, 0);
    reg.grdRRList->setCurrentIndex(reg.grdRRList->gridModel()->index(row, frmRRHeader::colLocation));
    snap(&reg, QStringLiteral("8-register-saved"));
    ui.onModal(QStringLiteral("frmDeletePassword"), [this](QDialog* d) {
        auto* signIn = static_cast<frmDeletePassword*>(d);
        signIn->show();
        QApplication::setActiveWindow(signIn);
        type(signIn->txtUserID, QStringLiteral("SUPERVISOR"));
        type(signIn->txtPassword, QStringLiteral("secret"));
        snap(signIn, QStringLiteral("9-sign-in"));
        click(signIn->cmdOK);
        return d->result();
    });
    // Both answers are queued before Post is clicked, in the order the questions come.
    ui.answer(ui::Answer::Yes);   // "... Proceed ?"
    ui.answer(ui::Answer::No);    // no print
    ui.clear();
    click(reg.cmdOptions[3]);     // Post
    snap(&reg, QStringLiteral("10-register-posted"));
    // Stops here if the report is not posted, since the stock and order checks below would then
    // fail for that one reason.
    ASSERT_EQ(db().value(QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toString(),
              QStringLiteral("P"))
        << ui.texts().join(QLatin1Char('|')).toStdString();

    // On hand at the warehouse rose by what was owed; the order is closed.
    for (const db::Row& r : db().rows(prices)) {
        const QString location = r.text(QStringLiteral("LocationID")).trimmed(), item = r.text(QStringLiteral("ItemID")).trimmed();
        const QString key = location + QLatin1Char('|') + item;
        SCOPED_TRACE(key.toStdString());
        // With 40 on hand and 6 owed, location 1 must show 46 and another location 40. The owed
        // quantity is added as it stands, without a pack factor.
        EXPECT_EQ(r.number(QStringLiteral("OnHand")), onHandBefore.value(key) + (location == QLatin1String("1") ? owed.value(item) : 0));
        const auto [in, out] = pricesBefore.value(key);
        // A ratio within 5 %: a price of 100 may become 95 to 105. A former price of 0 cannot
        // pass, as the division gives no usable number.
        EXPECT_NEAR(r.number(QStringLiteral("SellingPriceIn")) / in, 1.0, 0.05);
        EXPECT_NEAR(r.number(QStringLiteral("SellingPriceOut")) / out, 1.0, 0.05);
    }
    EXPECT_EQ(db().value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 3")).toString(), QStringLiteral("P"));
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 3 AND OrderStatus <> 'P'")), 0);
    EXPECT_EQ(db().value(requisitionStatus).toString(), QStringLiteral("C"));   // and with it the requisition
    testsupport::expectStockConsistent(db());
}

// A month end at the warehouse: an item counted one short on the demo's day, then the month's
// inventory monitoring report. The count is neither received nor issued: it shows as the line's
// adjustment, and the line goes from its beginning to an ending that is the stock on hand.
TEST_F(DemoSessionTest, TheMonthsMonitoringReportShowsTheCountAsItsAdjustment)
{
    const QDate first(2024, 6, 1);
    // An item of the warehouse with stock and no other count, return or credit memo this month.
    const QString item = db().value(QStringLiteral("SELECT MIN(A.ItemID) FROM tbInvent A WHERE A.LocationID = '1' AND A.OnHand >= 2 "
                                                   "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND NOT EXISTS (SELECT 1 FROM tbInvStockCard S "
                                                   "WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate >= :first "
                                                   "AND S.SummaryCode IN ('AD', 'CM', 'RS', 'WR'))"),
                                    {{QStringLiteral("first"), first}})
                             .toString()
                             .trimmed();
    // The query leaves out items with other entries of these kinds this month so that the report's
    // adjustment is this count alone; at least 2 on hand keeps the counted figure above zero.
    ASSERT_FALSE(item.isEmpty());
    // Queries the table at each call, so it gives the stock before and after the count; book keeps
    // the figure from before.
    const auto onHand = [&] {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"), {{QStringLiteral("i"), item}}).toDouble();
    };
    const double book = onHand();
    // Creates a window by name and hands its ownership to the caller. The properties are set
    // before load() so that loading can use them. An unknown name gives an empty pointer, which
    // the callers check with ASSERT_TRUE.
    const auto open = [&](const QString& name, const QVariantMap& values = {}) {
        QWidget* w = ui::windows::create(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        if (!w) return std::unique_ptr<QWidget>();
        for (auto it = values.cbegin(); it != values.cend(); ++it) w->setProperty(it.key().toLatin1().constData(), it.value());
        EXPECT_TRUE(dynamic_cast<ui::Window*>(w)->load());
        w->show();
        QApplication::processEvents();
        return std::unique_ptr<QWidget>(w);
    };

    // This local hides the fixture's count() helper for the rest of the test.
    auto count = open(QStringLiteral("frmAdjustCount"));
    ASSERT_TRUE(count);
    auto* code = count->findChild<QLineEdit*>(QStringLiteral("txtProdCode"));
    code->setFocus();
    QTest::keyClicks(code, item);
    // Tab leaves the code box, so the item is looked up before its count is typed.
    QTest::keyClick(code, Qt::Key_Tab);
    auto* manual = count->findChild<QLineEdit*>(QStringLiteral("txtManualCount"));
    manual->setFocus();
    // Focus set without a reason selects nothing, so the old text is selected here; otherwise the
    // digits would be added to it.
    manual->selectAll();
    QTest::keyClicks(manual, QString::number(book - 1));
    QTest::keyClick(manual, Qt::Key_Tab);
    count->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("ONE BOX BROKEN"));
    click(count->findChild<QAbstractButton*>(QStringLiteral("cmdOption_0")));
    ASSERT_EQ(ui.last().text, QStringLiteral("Adjustment successful.")) << ui.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(onHand(), book - 1);
    snap(count.get(), QStringLiteral("counted"));
    count->close();

    auto monitor = open(QStringLiteral("frmMonitor"), {{QStringLiteral("WhatReport"), 1}});
    ASSERT_TRUE(monitor);
    monitor->findChild<QDateEdit*>(QStringLiteral("dtpPeriod_0"))->setDate(first);
    // The period ends on the session's own day, so the count just saved falls inside it.
    monitor->findChild<QDateEdit*>(QStringLiteral("dtpPeriod_1"))->setDate(gdteServerDate.date());
    ui.answer(ui::Answer::No);   // no export
    click(monitor->findChild<QAbstractButton*>(QStringLiteral("cmdOK")));
    ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QFileInfo(gobjReport->path()).fileName(), QStringLiteral("InventoryMonitoring.rpt"));
    bool listed = false;
    for (const db::Row& r : gobjReport->rows()) {
        if (r.text(QStringLiteral("ItemID")).trimmed() != item) continue;
        listed = true;
        // With 40 on the books the count of 39 gives an adjustment of -1, and both the ending and
        // the stock on hand are 39.
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Adjustment")), -1);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Ending")), book - 1);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("OnHand")), book - 1);
    }
    // If the item had no row the loop would compare nothing and pass, so its presence is checked
    // separately.
    EXPECT_TRUE(listed) << item.toStdString();
    const QString pdf = tempDir.filePath(QStringLiteral("monitoring.pdf"));
    gobjReport->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("INVENTORY MONITORING REPORT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Adjustment")));
    // The paper prints a negative quantity in brackets, so -1 appears as (1.00).
    EXPECT_TRUE(text.contains(QStringLiteral("(1.00)"))) << text.toStdString();
    for (QWidget* v : ui.modelessShown()) v->close();
    testsupport::expectStockConsistent(db());
}

} // namespace
