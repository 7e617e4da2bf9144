/*
 * Gives the order-planning suites a seeded hospital and sets the inventory module's globals, so
 * that a test adds just the rows it is about. SetUp fills the database through the helpers below
 * it, which the suites also call for their own rows. A suite that overrides SetUp calls this one
 * first and changes the date or the rows afterwards. item() and exec() take a seeding() guard
 * themselves; the plain insert helpers do not, so the SetUp methods hold one around them.
 */
#pragma once
// The order-planning tests' hospital: two locations of the user, a generic with two brands, an
// item without a GL code, an inactive item and one of another supplier, with helpers to seed
// withdrawals, orders and requisitions.
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"

#include <QDate>
#include <QDateTime>
#include <ostream>

namespace ordertest {

using namespace modInventory;

class OrderTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // POMonthsToDeliver is the 2.00 months the older purchase-order window proposes with; the
        // packs its tests expect are worked out from it.
        seedHospital(QString(), {{"NumOfMonths", 3}, {"SSL", 1}, {"POMonthsToDeliver", 2}, {"MinimumOrAverage", 1}});
        const auto seed = seeding();
        location("1", "MAIN WAREHOUSE");
        location("2", "CENTRAL SUPPLY");
        for (const char* l : {"1", "2"}) insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", l}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "7"}, {"SupplierName", "MEDI SUPPLY"}});
        insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "G-AMOX"}, {"GenericName", "AMOXICILLIN"}, {"Status", "0"}});
        item("100", "AMOXIL", "500MG CAPSULE", 4, 5, "G-AMOX");
        item("101", "MOXYLIN", "500MG CAPSULE", 10, 0, "G-AMOX");
        item("102", "BANDAGE", "2 INCH", 1, 8, QString());
        item("103", "CEFALEXIN", "250MG", 1, 0, QString());   // inactive below
        // Packing 0 and supplier 7, where the other items take the default supplier 5.
        item("104", "GAUZE", "4X4", 0, 3, "G-OTHER", "7");
        // Inactive on the master alone; its stock record at location 1 keeps status 0.
        exec(QStringLiteral("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '103'"));
        gstrInventoryTypes = QStringLiteral("A");
        gstrDefaultLocation = QStringLiteral("1");
        // The real current day, which withdrawal() also counts back from; suites that expect fixed
        // months overwrite it.
        gdteServerDate = QDateTime(QDate::currentDate(), QTime(8, 0));
        gintForOrderMode = 2;
    }

    void site(const QString& code)
    {
        // The global and the hospital's row are set together, so that both give the same site.
        gstrClientName = code;
        exec(QStringLiteral("UPDATE tbHospitalInfo SET ClientName = :c"), {{"c", code}});
    }
    void exec(const QString& sql, const db::Params& p = {})
    {
        const auto seed = seeding();
        db().exec(sql, p);
    }
    void location(const char* id, const char* name)
    {
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"isWareHouse", 0}});
    }
    // An item of the master stocked at location 1; its GL code on the master.
    void item(const QString& id, const QString& name, const QString& desc, int packing, double onHand, const QString& glCode,
              const QString& supplier = QStringLiteral("5"))
    {
        const auto seed = seeding();
        // An empty GL code is stored as null, not as an empty text.
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", id}, {"ItemName", name}, {"ItemDesc", desc}, {"Packing", packing},
                                                  {"UnitOfMeasureID", 1}, {"ListCost", 2.5}, {"ItemStatus", 0},
                                                  {"GLCode", glCode.isEmpty() ? QVariant() : QVariant(glCode)}, {"SupplierID", supplier}});
        // Stocked at location 1 alone; location 2 gets no record of the item.
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", id}, {"OnHand", onHand}, {"ItemStatus", 0}});
    }
    // A withdrawal of the item at the location, days ago.
    void withdrawal(const QString& itemId, double qty, int daysAgo = 1, const QString& locationId = QStringLiteral("1"),
                    const QString& code = QStringLiteral("WD"))
    {
        // Stored as a negative movement: withdrawing 10 writes -10. The day counts back from the
        // real date, not from gdteServerDate.
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", locationId}, {"ItemID", itemId}, {"SummaryCode", code}, {"Quantity", -qty},
                                                     {"TransDate", QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(9, 0))}});
    }
    void withdrawalOn(const QString& itemId, double qty, const QDate& day)
    {
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", itemId}, {"SummaryCode", "WD"}, {"Quantity", -qty},
                                                     {"TransDate", QDateTime(day, QTime(9, 0))}});
    }
    void onOrder(const QString& itemId, double qty, double received = 0, const QString& status = QStringLiteral("U"))
    {
        // Static, so the numbers run on from 901 for as long as the test process lives and no two
        // calls share one.
        static int record = 900;
        insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", ++record}, {"ItemID", itemId}, {"LocationID", "1"}, {"Quantity", qty},
                                                     {"QuantityRecv", received}, {"OrderStatus", status}});
    }
    void requisition(int record, const QString& status, const QDate& date, const QString& itemId, double qty,
                     const QString& locationId = QStringLiteral("1"))
    {
        // The header and its single line are joined by record, so each requisition in a test needs
        // a number of its own.
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", record}, {"RIVNumber", QStringLiteral("PR-%1").arg(record)},
                                                     {"RIVDate", date}, {"LocationID", locationId}, {"orderStatus", status}});
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", record}, {"ItemID", itemId}, {"Qty", qty}, {"Packing", 1}, {"UOM", 1}});
    }
};

} // namespace ordertest
