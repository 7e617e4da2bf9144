// Pictures of the receiving entry window in each state and of its two pickers, saved for a person
// to look at when INVENTORY_SCREENSHOTS names a folder (run under xvfb-run); skipped otherwise.
#include "ReceivingFixture.h"
#include "receiving/frmInvoiceList.h"
#include "receiving/frmLocationSelector.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

namespace {

using namespace receivingtest;

class ScreenshotTest : public ReceivingTest {
protected:
    QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    // The name becomes part of the file name, "new" giving receiving-new.png, so each picture
    // needs a name of its own.
    void snap(QWidget* w, const QString& name, QSize size = QSize(1600, 900))
    {
        // A maximized window would not keep the size asked for, so its state is cleared before the
        // resize.
        w->setWindowState(Qt::WindowNoState);
        w->resize(size);
        w->show();
        // Lets pending layout and paint events run, so that the grab has the new size.
        QApplication::processEvents();
        w->grab().save(QDir(shots).filePath(QStringLiteral("receiving-%1.png").arg(name)));
    }
};

TEST_F(ScreenshotTest, EachStateOfTheWindow)
{
    if (shots.isEmpty()) GTEST_SKIP() << "INVENTORY_SCREENSHOTS not set";
    QDir().mkpath(shots);
    exec(QStringLiteral("UPDATE tbHospitalInfo SET IsAllowMultiPO = 1, IsCanConvert = 1"));
    // SetUp called loadHospitalInfo before the update above, so the globals are set here to agree
    // with the row.
    IsAllowMultiPO = IsCanConvert = true;
    seedUser(QStringLiteral("BUYER"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Rosa"), QStringLiteral("Buyer"));
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 1}, {"PONumber", "PO-1"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                {"OrderDate", QDate(2026, 2, 1)}, {"TotalCost", 250}, {"RIVNumber", "R-1"}});
    // One line for each marking: price status I, a donation transferred to location 2, free goods,
    // price status D. The extra columns replace only the defaults they name, so Regular stays 1 on
    // all four.
    report(1, {{"PU_ID", 1}, {"PONumber", "PO-1"}, {"Remarks", "PARTIAL DELIVERY"}},
           {{"100", 10, 12.5, {{"LotNumber", "L-7"}, {"ExpirationDate", QDate(2027, 5, 31)}, {"PriceStatus", "I"}}},
            {"101", 4, 1.25, {{"Donation", 1}, {"isTrans", 1}, {"TargetLocation", "2"}}},
            {"102", 2, 3, {{"FreeGoods", 1}}},
            {"0045", 1, 45.5, {{"PriceStatus", "D"}}}});
    // The header carries the multiple number, while the line names its own order, PO-1.
    report(2, {{"MultiPORecNum", 4}, {"PONumber", "MULTIPLE 4"}, {"PU_ID", 1}}, {{"100", 2, 12.5, {{"PONumber", "PO-1"}}}});
    // A correction has a negative quantity: -2 at 12.5 stores a TotalNetCost of -25.
    report(3, {{"PU_ID", 1}, {"CorrectionEntry", 1}, {"RRNumber", "RR-0001"}}, {{"100", -2, 12.5}});
    report(4, {{"PU_ID", 2}, {"Purchaser", "BUYER"}}, {{"101", 5, 1.25}});

    // Without a record number the window opens as a new report; with one, open() sets it for
    // posting.
    const auto fresh = open();
    snap(fresh.get(), QStringLiteral("new"));
    fresh->cmdConfirm->click();
    snap(fresh.get(), QStringLiteral("new-confirmed"));
    const auto saved = open(1);
    showRow(*saved, 1);
    snap(saved.get(), QStringLiteral("saved-colours"));
    snap(saved.get(), QStringLiteral("saved-small"), saved->minimumSize());
    const auto multi = open(2);
    snap(multi.get(), QStringLiteral("multi-po"));
    const auto correction = open(3);
    snap(correction.get(), QStringLiteral("correction"));
    const auto ep = open(4);
    snap(ep.get(), QStringLiteral("emergency"));

    report(5, {{"Status", "P"}, {"TransNum", "INV-77"}, {"RRNumber", "RR-0005"}}, {{"100", 10, 12.5, {{"LotNumber", "0045"}}}, {"101", 20, 1.25}});
    frmInvoiceList list;
    // These three match the defaults report() writes, which report 5 keeps.
    list.SupplierID = QStringLiteral("S1");
    list.LocationID = QStringLiteral("1");
    list.SummaryCode = QStringLiteral("PU");
    list.EnableSearch = true;
    ASSERT_TRUE(list.load());
    snap(&list, QStringLiteral("invoice-list"), list.size());
    frmLocationSelector selector;
    // SetUp stocks item 102 at locations 1 and 2.
    selector.Transcode = QStringLiteral("102");
    ASSERT_TRUE(selector.load());
    snap(&selector, QStringLiteral("location-selector"), selector.size());
}

} // namespace
