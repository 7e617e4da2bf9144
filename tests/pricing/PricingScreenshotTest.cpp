// With INVENTORY_SCREENSHOTS=<folder> the selling-price windows are saved there as pictures, on a
// small hospital, for a person to look at (run under xvfb-run). Without it nothing runs.
#include "PricingFixture.h"
#include "pricing/frmBuildPriceRange.h"
#include "pricing/frmCardDiscountedItems.h"
#include "pricing/frmSocializePriceRange.h"
#include "pricing/frmSocializeRoomRates.h"
#include "pricing/frmSocializeSellingPrices.h"
#include "pricing/frmUpdateSellingPrice.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <tuple>

using namespace pricingtest;

namespace {

// Seeds one small set of items, room classes, price ranges and a card discount, then lets the
// tests load windows on it and save them through shoot(). The pictures are for the eye; what the
// tests themselves assert is that the windows load.
class PricingScreenshotTest : public PricingTest {
protected:
    void SetUp() override
    {
        PricingTest::SetUp();
        shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below is
        // seeded without the folder.
        if (shots.isEmpty()) GTEST_SKIP() << "INVENTORY_SCREENSHOTS is not set";
        QDir().mkpath(shots);
        modInventory::gstrDefaultLocation = QStringLiteral("1");
        const char* names[] = {"AMOXICILLIN", "BANDAGE ROLL", "CEFALEXIN", "DEXTROSE 5% IN WATER", "ETHAMBUTOL", "FERROUS SULFATE",
                               "GAUZE PAD", "HEPARIN SODIUM", "IBUPROFEN", "KETOROLAC"};
        // Varies the rows so the grids show different cases. Items 1001, 1004, 1007 and 1010 carry
        // 12 % VAT, 1005 is excluded from the automatic mark-up and 1007 has a NULL in-patient
        // mark-up. Costs climb by 17 from 35.5, so 1004 costs 86.5.
        for (int i = 0; i < 10; ++i) {
            const QString id = QString::number(1001 + i);
            item(id, QLatin1String(names[i]), {{"VAT", i % 3 == 0 ? 12.0 : 0.0}, {"AverageCost", 35.5 + 17 * i},
                                               {"ExcludeInAutoMarkup", i == 4 ? 1 : 0}});
            stock(QStringLiteral("1"), id, {{"Markup_In", i == 6 ? QVariant() : QVariant(20.0 + i)}});
        }
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "1"}, {"RoomClass", "WARD"}, {"RoomRateMarkUp", 10.0}});
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "2"}, {"RoomClass", "SEMI-PRIVATE"}, {"RoomRateMarkUp", 15.0}});
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "3"}, {"RoomClass", "PRIVATE"}, {"RoomRateMarkUp", 25.0}});
        // The limits are kept as text and read by Currency::fromString, so 99.99 does not pass
        // through a double. The ranges meet without overlapping: 99.99 is followed by 100.
        for (const auto& [min, max] : {std::pair{"0", "99.99"}, std::pair{"100", "499.99"}, std::pair{"500", "9999.99"}})
            insertRow(QStringLiteral("tbinvPriceRange"), {{"Min", QVariant::fromValue(Currency::fromString(QLatin1String(min)))},
                                                          {"Max", QVariant::fromValue(Currency::fromString(QLatin1String(max)))}});
        insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 1}, {"CardTypeName", "SENIOR CITIZEN"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbPharmaDiscountedItems"), {{"CardTypeID", 1}, {"ItemID", "1001"}, {"TimePeriod", 6.0}, {"FDiscount", 20.0},
                                                              {"SDiscount", 10.0}, {"Quantity", 30.0}, {"FixedPrice", 12.5}, {"Status", 0}});
    }
    // The wait lets the event loop lay out and paint the window before it is grabbed; a grab
    // straight after show() could catch it half settled.
    void shoot(QWidget* w, const QString& name)
    {
        w->show();
        QApplication::setActiveWindow(w);
        QTest::qWait(50);
        w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    QString shots;
};

TEST_F(PricingScreenshotTest, Windows)
{
    frmUpdateSellingPrice in;
    // The field that selects the in-patient or out-patient side is set before load(), as are
    // InOrOut and ItemType on the windows below.
    in.UpdateInOut = QStringLiteral("IN");
    ASSERT_TRUE(in.load());
    shoot(&in, QStringLiteral("frmUpdateSellingPrice"));
    frmUpdateHMOSellingPrice hmo;
    hmo.InOrOut = QStringLiteral("O");
    ASSERT_TRUE(hmo.load());
    shoot(&hmo, QStringLiteral("frmUpdateHMOSellingPrice"));
    frmSocializeRoomRates rates;
    ASSERT_TRUE(rates.load());
    shoot(&rates, QStringLiteral("frmSocializeRoomRates"));
    frmSocializePriceRange ranges;
    ranges.ItemType = 1;
    ASSERT_TRUE(ranges.load());
    shoot(&ranges, QStringLiteral("frmSocializePriceRange"));
    // The same window is taken a second time, now with another row selected and its second tab in
    // front.
    ranges.grdListing->setRow(2);
    ranges.tabPrice->setCurrentIndex(1);
    shoot(&ranges, QStringLiteral("frmSocializePriceRange_rates"));
    frmBuildPriceRange builder;
    builder.ItemType = 1;
    ASSERT_TRUE(builder.load());
    shoot(&builder, QStringLiteral("frmBuildPriceRange"));
    frmCardDiscountedItems cards;
    ASSERT_TRUE(cards.load());
    shoot(&cards, QStringLiteral("frmCardDiscountedItems"));
    // The row is selected before the button is clicked, so the click has a listed item to work on.
    cards.grdListing->setRow(1);
    cards.cmdOptions[1]->click();
    shoot(&cards, QStringLiteral("frmCardDiscountedItems_edit"));
}

TEST_F(PricingScreenshotTest, SellingPricesOfAnItem)
{
    // With this switch on, the room rates grid gains its HMO column, so it is set before the
    // windows here are loaded.
    seedSwitch(QStringLiteral("213"), 1);
    {
        // The guard lives until the end of the block, covering the direct changes to the tables,
        // and is gone before a window opens.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isPharmaPrice = 1 WHERE LocationID = '1'"));
        // Gives room classes 1, 2 and 3 the HMO mark-ups 7, 9 and 11, different from their regular
        // 10, 15 and 25 so the two can be told apart in the pictures.
        db().exec(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET HMORoomRateMarkUp = 5 + 2 * CAST(RoomClassID AS INTEGER)"));
        // SetUp inserts the ranges without a PriceID, so the key is read back from the table. This
        // is the range 0 to 99.99, which holds item 1001's cost of 35.5.
        const QVariant first = db().value(QStringLiteral("SELECT PriceID FROM tbinvPriceRange WHERE Min = 0"));
        for (const auto& [room, m1, m2] : {std::tuple{"1", 10.0, 5.0}, std::tuple{"2", 15.0, 5.0}, std::tuple{"3", 25.0, 10.0}})
            insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", first}, {"RoomClassID", room}, {"RoomRateMarkUp", m1}, {"RoomRateMarkUp2", m2}});
    }
    // SetUp stocks the items at location 1 alone; the first picture needs this item at location 2
    // as well.
    stock(QStringLiteral("2"), QStringLiteral("1001"));
    struct Shot {
        const char* location;
        const char* name;
    };
    for (const Shot& s : {Shot{"2", "frmSocializeSellingPrices_csr"}, Shot{"1", "frmSocializeSellingPrices_pharmacy"}}) {
        frmSocializeSellingPrices w;
        w.LocationID = QLatin1String(s.location);
        w.ItemID = QStringLiteral("1001");
        ASSERT_TRUE(w.load());
        // The button is pressed before the picture, so the window is shown after its automatic
        // step and not as loaded.
        w.cmdAuto->click();
        shoot(&w, QLatin1String(s.name));
        // The HMO picture is taken at location 1, the one flagged isPharmaPrice above, by reusing
        // the open window with its second tab in front.
        if (QLatin1String(s.location) == QLatin1String("1")) {
            w.tabSocialize->setCurrentIndex(1);
            w.chkAllHMORates->click();
            shoot(&w, QStringLiteral("frmSocializeSellingPrices_hmo"));
        }
    }
}

} // namespace
