// The order-planning windows on the demo hospital's main warehouse: the chart shows items to order
// of a generic and by brand with their folders' totals, an item's information its months, a PO
// line's chart its months and the order's free goods. With INVENTORY_SCREENSHOTS=<folder> (run
// under xvfb-run) each is saved as a picture.
#include "purchasing/orderplanning/frmForOrderInfo.h"
#include "purchasing/orderplanning/frmGLCode.h"
#include "purchasing/orderplanning/frmGraphCons.h"
#include "server/DemoData.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

#include <QApplication>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QTest>

namespace {

using W = frmGLCode;

// Each test starts from a freshly loaded demo hospital and drives a real window over it. openChart
// stands in for the caller that normally fills in the location, shoot shows and optionally saves a
// window, and rowsColoured and bars turn what is painted into counts. The checks are mostly lower
// bounds, so demo data can grow without breaking them.
class DemoScreensTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        server::loadDemoData(db(), server::DemoOptions{});
        {
            // The inner block ends the seeding object's life before the modInventory calls below
            // run. The row ties user TESTER to location 1, the warehouse the tests open.
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), QStringLiteral("1")}});
        }
        modInventory::loadHospitalInfo();
        modInventory::gstrInventoryTypes = QStringLiteral("A");
        modInventory::gdteServerDate = QDateTime::currentDateTime();
    }
    // Showing the window and processing pending events lets layout and painting happen before
    // grab() copies it. Without the environment variable the window is still shown, so that path
    // is exercised, but no file is written. The name is given without its extension.
    void shoot(QWidget& w, const char* name)
    {
        w.show();
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
    // The properties must be set before load(), as they tell the window which location to list.
    // The checks are EXPECT and not ASSERT because gtest's ASSERT macros return without a value
    // and do not compile in a function that returns one. The caller owns the window.
    std::unique_ptr<W> openChart()
    {
        auto w = std::make_unique<W>();
        w->setProperty("Recordnumber", QStringLiteral("0"));
        w->setProperty("Location", QStringLiteral("MAIN WAREHOUSE"));
        w->setProperty("LocationID", QStringLiteral("1"));
        EXPECT_TRUE(w->load());
        w->resize(1180, 680);
        w->show();
        QApplication::setActiveWindow(w.get());
        // Keyboard focus goes only to an active window, so the tests that type wait here for the
        // activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Row 0 is left out of the count. The comparison adds 1 for a match and 0 otherwise, and only
    // the description column's background decides.
    static int rowsColoured(const W& w, const QColor& colour)
    {
        int n = 0;
        for (int r = 1; r < w.flexMSH->Rows(); ++r) n += w.flexMSH->CellBackColor(r, W::colDescription) == colour;
        return n;
    }
    // Counts the values in the first bar set of the first series. A null view, an empty chart, a
    // series of another kind or one without sets all give 0, so a missing chart fails the caller's
    // comparison instead of crashing the test.
    static int bars(QChartView* view)
    {
        if (!view || !view->chart() || view->chart()->series().isEmpty()) return 0;
        const auto* series = qobject_cast<QBarSeries*>(view->chart()->series().first());
        return series && !series->barSets().isEmpty() ? int(series->barSets().first()->count()) : 0;
    }
};

TEST_F(DemoScreensTest, TheChartOrdersOfGenericsAndByBrand)
{
    const auto w = openChart();
    ASSERT_GT(w->flexMSH->Rows(), 50);
    EXPECT_GE(rowsColoured(*w, W::withGenericColor()), 3);
    EXPECT_GE(rowsColoured(*w, W::byBrandColor()), 2);
    EXPECT_GE(rowsColoured(*w, W::genericColor()), 3);
    // The folders named after their generics.
    QStringList folders;
    // A row with "T" in the parent column is a folder, and its description column holds the
    // folder's name.
    for (int r = 1; r < w->flexMSH->Rows(); ++r)
        if (w->flexMSH->TextMatrix(r, W::colParent) == QLatin1String("T")) folders << w->flexMSH->TextMatrix(r, W::colDescription);
    EXPECT_TRUE(folders.contains(QStringLiteral("AMOXICILLIN")));
    w->cmdFolder_Click();
    shoot(*w, "frmGLCode");
    w->txtSearch->setFocus();
    // The letters go in as key events to the focused box, so the sub-list has to open through the
    // window's own handling of typing.
    QTest::keyClicks(w->txtSearch, QStringLiteral("AMOX"));
    EXPECT_TRUE(w->flexSubList->isVisible());
    EXPECT_GT(w->flexSubList->Rows(), 2);
    shoot(*w, "frmGLCode_search");
    testsupport::expectStockConsistent(db());
}

TEST_F(DemoScreensTest, AnItemsInformationShowsItsMonths)
{
    const auto w = openChart();
    int row = 0;
    // Row 0 doubles as "not found yet": the loop stops at the first match because row is then no
    // longer 0, and the assertion below rejects a chart without such a row.
    for (int r = 1; r < w->flexMSH->Rows() && row == 0; ++r)
        if (w->flexMSH->CellBackColor(r, W::colDescription) == W::withGenericColor()) row = r;
    ASSERT_GT(row, 0);
    int months = 0;
    // The handler must be in place before the click, because the dialog is modal and click()
    // returns only once it has closed. The figures are read and the picture taken inside the
    // handler, while the dialog is still open.
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog* d) {
        auto* info = static_cast<frmForOrderInfo*>(d);
        months = bars(info->chart());
        EXPECT_FALSE(info->figure(frmForOrderInfo::rowForOrder).isEmpty());
        shoot(*info, "frmForOrderInfo");
        return int(QDialog::Rejected);
    });
    // The current cell is moved to the for-order column of the chosen row first; the button that
    // opens the information window has to be visible there before it is clicked.
    w->flexMSH->setRow(row);
    w->flexMSH->setCol(W::colForOrder);
    ASSERT_TRUE(w->cmdCom->isVisible());
    w->cmdCom->click();
    // months stays 0 if the dialog never opened, so this line catches that as well as a chart with
    // too few bars.
    EXPECT_GE(months, 6);
}

TEST_F(DemoScreensTest, APOLinesChartShowsItsMonthsAndTheOrdersFreeGoods)
{
    const auto order = db().row(QStringLiteral("SELECT RecordNumber, PONumber FROM tbInvPOHeader WHERE LocationID = '1' AND OrderStatus = 'U' "
                                               "ORDER BY RecordNumber"));
    ASSERT_TRUE(order);
    const db::Rows free = db().rows(QStringLiteral("SELECT F.ItemID, TRIM(M.ItemName || ' ' || M.ItemDesc) AS Name, F.Quantity FROM tbInvPOFree F "
                                                   "INNER JOIN tbInvMaster M ON M.ItemID = F.ItemID WHERE F.PORecordNumber = :r"),
                                    {{QStringLiteral("r"), order->value(QStringLiteral("RecordNumber"))}});
    // Exactly one free item is required, since only free[0] is handed to the window and compared
    // below.
    ASSERT_EQ(free.size(), 1);
    // As PO entry opens it for the order's line of the most stock, of the lines the warehouse sends out.
    const QString item = db().value(QStringLiteral("SELECT D.ItemID FROM tbInvPODetails D INNER JOIN tbInvent A ON A.LocationID = '1' "
                                                   "AND A.ItemID = D.ItemID WHERE D.RecordNumber = :r ORDER BY CASE WHEN EXISTS "
                                                   "(SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = '1' AND S.ItemID = D.ItemID "
                                                   "AND S.SummaryCode = 'WD') THEN 0 ELSE 1 END, A.OnHand DESC"),
                                    {{QStringLiteral("r"), order->value(QStringLiteral("RecordNumber"))}})
                             .toString();
    // The public fields are the window's input and have to be filled before load().
    frmGraphCons g;
    g.PORecordNumber = order->integer(QStringLiteral("RecordNumber"));
    g.PONumber = order->text(QStringLiteral("PONumber"));
    g.ItemCode = item;
    g.LocationID = QStringLiteral("1");
    g.Location = QStringLiteral("MAIN WAREHOUSE");
    g.FreeGoods = {QVariantMap{{QStringLiteral("Code"), free[0].text(QStringLiteral("ItemID"))},
                               {QStringLiteral("Description"), free[0].text(QStringLiteral("Name"))},
                               {QStringLiteral("Quantity"), free[0].number(QStringLiteral("Quantity"))}}};
    ASSERT_TRUE(g.load());
    EXPECT_GE(bars(g.chart()), 6);
    EXPECT_EQ(g.geFree->TextMatrix(1, frmGraphCons::FreeCode), free[0].text(QStringLiteral("ItemID")));
    // The label shows four decimals, so "0.0000" would mean that no consumption was found for the
    // chosen item.
    EXPECT_NE(g.lblAveCons->text(), QStringLiteral("0.0000"));
    shoot(g, "frmGraphCons");
}

} // namespace
