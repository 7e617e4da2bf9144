// UPDATE LIST under the hospitals' lot and expiry rules: drugs at one site, two locations at
// another, lot-tracked items received against an order at two more.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// The base fixture is set up first, then the line half and the supplier answer are put in place
// for each test. TearDown clears the site before the base goes down, so a test that stops at an
// ASSERT half way through its table doesn't end with that case's site still set.
class LotRulesTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        // Only item 100 is switched to lot tracking here. The cases use 101 as the item that needs
        // neither lot nor expiry.
        exec(QStringLiteral("UPDATE tbInvMaster SET WithLOTNumber = 1 WHERE ItemID = '100'"));
        // The supplier lookup behind the supplier box: the clerk picks S1.
        ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {
            modInventory::gvarLookupResult = QStringLiteral("S1");
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        site(QString());
        ReceivingTest::TearDown();
    }
};

TEST_F(LotRulesTest, SitesHoldTheLineToTheirLotAndExpiryRules)
{
    // Both dates are taken from the clock at run time, because the rule compares with the current
    // date: today is already refused, while 30 days ahead passes.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    const QString later = QDate::currentDate().addDays(30).toString(QStringLiteral("MM/dd/yyyy"));
    struct Case {
        const char* name;
        const char* site;
        const char* location;   // the location's name typed into the box; nullptr keeps the warehouse
        const char* item;
        const char* po;
        bool emergency;
        const char* lot;
        QString expiry;
        const char* message;    // nullptr: the line goes into the grid
    };
    // Neighbouring cases differ in as few values as possible, so a failure points at one rule. At
    // ZEV, for instance, PO-9 with lot L1 is refused with no expiry, refused with today's date and
    // accepted with the later one, and the emergency flag lets the same order through with both
    // boxes empty.
    const Case cases[] = {
        {"DrugWithoutLot", "QEF", nullptr, "100", "", false, "", later, "Enter Expiration Date or Lot Number."},
        {"DrugWithoutExpiry", "QEF", nullptr, "100", "", false, "L1", QString(), "Enter Expiration Date or Lot Number."},
        {"DrugWithBoth", "QEF", nullptr, "100", "", false, "L1", later, nullptr},
        {"NotADrug", "QEF", nullptr, "101", "", false, "", QString(), nullptr},
        {"PharmacyWithoutLot", "ZIRNO", "PHARMACY", "100", "", false, "", later, "Lot Number and Expiry Date required."},
        {"PharmacyWithBoth", "ZIRNO", "PHARMACY", "100", "", false, "L1", later, nullptr},
        {"OtherLocation", "ZIRNO", nullptr, "101", "", false, "", QString(), nullptr},
        {"OrderedLotItemWithoutLot", "KELVRA", nullptr, "100", "PO-9", false, "", later, "LOT Number is required."},
        {"OrderedLotItemWithoutExpiry", "ZEV", nullptr, "100", "PO-9", false, "L1", QString(), "Expiration Date is required."},
        {"OrderedLotItemExpiringToday", "ZEV", nullptr, "100", "PO-9", false, "L1", today,
         "Expiration date should be greater than current date."},
        {"OrderedLotItemComplete", "ZEV", nullptr, "100", "PO-9", false, "L1", later, nullptr},
        {"EmergencyPurchase", "ZEV", nullptr, "100", "PO-9", true, "", QString(), nullptr},
        {"WithoutOrder", "KELVRA", nullptr, "100", "", false, "", QString(), nullptr},
        {"ItemWithoutLots", "KELVRA", nullptr, "101", "PO-9", false, "", QString(), nullptr},
        {"OtherSite", "", nullptr, "100", "PO-9", false, "", QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site(QLatin1String(c.site));
        const auto w = confirmedNew(3);
        ASSERT_TRUE(w);
        w->chkManual->setChecked(true);
        // The typed location is followed by leaving the box, as a clerk would do, before any item
        // is entered. A null location skips both steps and the window keeps the location it opened
        // with.
        if (c.location) {
            w->cboLocation->setEditText(QLatin1String(c.location));
            leave(w->cboLocation, w->txtDocNum);
        }
        w->txtPONumber->setText(QLatin1String(c.po));
        w->setEP(c.emergency);
        w->txtProdCode->setText(QLatin1String(c.item));
        w->txtWithdraw->setText(QStringLiteral("2"));
        w->txtUnitCost->setText(QStringLiteral("1"));
        w->txtNewPacking->setText(QStringLiteral("1"));
        w->txtLotNumber->setText(QLatin1String(c.lot));
        w->setExpiryText(c.expiry);
        // Messages raised while the boxes were being filled are dropped, so that the last message
        // read below comes from the OK click alone.
        ui.clear();
        w->cmdOK_Click();
        if (c.message) {
            // This must be an ASSERT, since last() is read on the next line and needs at least one
            // message.
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.last().text, QLatin1String(c.message));
            // Each case opens a new window, so its line can only land in row 1. A refused line
            // must leave that row empty as well as show the message.
            EXPECT_TRUE(w->grdDetails->TextMatrix(1, W::ColCode).isEmpty());
        } else {
            EXPECT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QLatin1String(c.item)) << ui.texts().join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(LotRulesTest, OnlyItemsOfADrugClassificationAreDrugs)
{
    // The blanks around 100 check that the item code is trimmed before the lookup. An item that
    // doesn't exist counts as no drug rather than as an error.
    EXPECT_TRUE(receiving::checkIfDrug(QStringLiteral(" 100 ")));
    EXPECT_FALSE(receiving::checkIfDrug(QStringLiteral("101")));
    EXPECT_FALSE(receiving::checkIfDrug(QStringLiteral("NOSUCH")));
}

} // namespace
