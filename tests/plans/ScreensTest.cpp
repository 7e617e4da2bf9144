// With INVENTORY_SCREENSHOTS=<folder>, saves a picture of each plan and request-order window,
// filled, for a look at its layout (run under xvfb-run); otherwise it only opens them.
#include "PlansFixture.h"
#include "purchasing/procurementplans/frmAPPDetails.h"
#include "purchasing/procurementplans/frmAPPHeader.h"
#include "purchasing/procurementplans/frmAPPItems.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "purchasing/procurementplans/frmROLocations.h"
#include "purchasing/procurementplans/frmRequestOrderDetails.h"
#include "purchasing/procurementplans/frmRequestOrderHeader.h"

#include <QApplication>
#include <QDir>

namespace {

using namespace planstest;

// Seeds a few plans and request orders through the fixture, then loads and shows seven windows one
// after another. The database rows come first because the windows are loaded from them, and a
// window that needs a key gets it before its load(). Each load() is asserted, so the first failure
// ends the test and later windows are neither opened nor pictured.
class ScreensTest : public PlansTest {
protected:
    void shoot(QWidget& w, const char* name)
    {
        w.show();
        // Delivers the pending show, layout and paint events, since no event loop runs here; the
        // window is exercised this way even when no picture is wanted.
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        // An unset variable reads as empty, so nothing is written. Otherwise the name becomes the
        // file, such as frmAPPHeader.png, and its suffix picks the image format.
        if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
};

TEST_F(ScreensTest, EveryWindowOpensFilled)
{
    // Plans are dated in the running year, like the request orders stamped with the current time
    // below.
    const int year = QDate::currentDate().year();
    plan(1, QStringLiteral("1"), QDate(year, 1, 2), QStringLiteral("P"), 0, {{"100", 10, 20, 30, 40, 12.75}, {"101", 5, 5, 5, 5, 1.25}});
    plan(2, QStringLiteral("2"), QDate(year, 1, 3), {}, 1, {{"102", 1, 1, 1, 1, 3}});
    plan(3, QStringLiteral("19"), QDate(year, 1, 4));
    requestOrder(QStringLiteral("RO-0001"), QStringLiteral("100"), 8, {{"TransDate", QDateTime::currentDateTime()}});
    // Same number as the row before with another item, giving RO-0001 two rows.
    requestOrder(QStringLiteral("RO-0001"), QStringLiteral("101"), 4, {{"TransDate", QDateTime::currentDateTime()}});
    requestOrder(QStringLiteral("RO-0002"), QStringLiteral("102"), 2, {{"TransDate", QDateTime::currentDateTime()}, {"isPosted", 0}});
    modInventory::PPMPPosting = true;
    frmAPPHeader header;
    ASSERT_TRUE(header.load());
    shoot(header, "frmAPPHeader");
    frmAPPDetails details;
    details.setProperty("Recordnumber", 1);
    details.setProperty("Options", 1);
    ASSERT_TRUE(details.load());
    shoot(details, "frmAPPDetails");
    frmAPPItems items;
    items.LocationID = QStringLiteral("1");
    ASSERT_TRUE(items.load());
    shoot(items, "frmAPPItems");
    frmRequestOrderHeader roHeader;
    ASSERT_TRUE(roHeader.load());
    shoot(roHeader, "frmRequestOrderHeader");
    frmRequestOrderDetails roDetails;
    roDetails.DocumentNumber = QStringLiteral("RO-0001");
    ASSERT_TRUE(roDetails.load());
    shoot(roDetails, "frmRequestOrderDetails");
    frmROLocations locations;
    ASSERT_TRUE(locations.load());
    shoot(locations, "frmROLocations");
    frmRODetails lines;
    lines.LocationID = QStringLiteral("1");
    lines.isPR = true;
    ASSERT_TRUE(lines.load());
    shoot(lines, "frmRODetails");
}

} // namespace
