/*
 * Gives each test a small hospital with known names, stock and costs, and helpers that write
 * further rows straight into the tables, past the windows under test. SetUp builds on the base
 * fixture and fills the master data first; a test then adds the plans or orders it needs and reads
 * the outcome back with value(). The helpers check nothing, so a test chooses record numbers that
 * do not clash and gives items and locations that exist.
 */
#pragma once
// The plans' hospital: three locations of the user (one consolidating) and one of another, four
// items carried at the main warehouse, and helpers to seed plans and request orders.
#include "Currency.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"

#include <QDate>
#include <ostream>

namespace planstest {

class PlansTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital(QStringLiteral("Q7TX"));
        const auto seed = seeding();
        location("1", "MAIN WAREHOUSE");
        location("2", "CENTRAL SUPPLY");
        location("19", "PHARMACY");
        location("5", "DIETARY");
        // DIETARY is left out, so its plans serve to show what the user must not see.
        for (const char* l : {"1", "2", "19"}) insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", l}});
        item("100", "AMOXICILLIN", "500MG CAPSULE", 12.75);
        item("101", "PARACETAMOL", "500MG TABLET", 1.25);
        item("102", "GAUZE PAD", "4X4", 3);
        item("103", "COTTON BALLS", "100S", 45.5, 1);   // inactive at the location
        // The signed-in user is a global and has to match the UserID of the location rows above.
        modInventory::gstrUserID = QStringLiteral("TESTER");
        modInventory::gstrInventoryTypes = QStringLiteral("A");
    }

    void exec(const QString& sql, const db::Params& p = {})
    {
        const auto seed = seeding();
        db().exec(sql, p);
    }
    QVariant value(const QString& sql, const db::Params& p = {}) { return db().value(sql, p); }

    // The consolidation flag is 0 unless given, and SetUp does not give it, so a test that
    // consolidates raises it first.
    void location(const char* id, const char* name, int consolidates = 0)
    {
        insertRow(QStringLiteral("tbInvLocation"),
                  {{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"isWareHouse", 0}, {"isConsolidatePPMP", consolidates}});
    }
    void item(const char* id, const char* name, const char* desc, double listCost, int statusAtLocation = 0)
    {
        insertRow(QStringLiteral("tbInvMaster"),
                  {{"ItemID", id}, {"ItemName", name}, {"ItemDesc", desc}, {"Packing", 1}, {"ListCost", listCost}, {"ItemStatus", 0}});
        // The item is stocked at location 1 only, with 10 on hand. The status here is separate
        // from the one in the master row, so an item can be active in general and inactive at this
        // location.
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", id}, {"OnHand", 10}, {"ItemStatus", statusAtLocation}});
    }

    // Filled by position: the item, its four quarters, then the cost of one unit.
    struct PlanLine {
        QString item;
        double q1, q2, q3, q4;
        double cost;
    };
    // A plan written directly.
    void plan(int record, const QString& locationId, const QDate& date, const QString& status = QString(), int supplementary = 0,
              const QList<PlanLine>& lines = {})
    {
        const auto seed = seeding();
        double total = 0;
        for (const PlanLine& l : lines) {
            // Quantity and total are derived, never passed: quarters 10, 20, 30 and 40 at 12.75
            // store 100 and 1275, and the header gets the sum of the lines. Method, funding and
            // quarter costs are not written; a test that needs them sets them with exec().
            const double q = l.q1 + l.q2 + l.q3 + l.q4;
            total += q * l.cost;
            insertRow(QStringLiteral("tbInvAPPDetails"),
                      {{"RecordNumber", record}, {"ItemID", l.item}, {"ListCost", l.cost}, {"Quantity", q}, {"forOrder", q},
                       {"TotalCost", q * l.cost}, {"First_qty", l.q1}, {"Second_qty", l.q2}, {"Third_qty", l.q3}, {"Fourth_qty", l.q4}});
        }
        QVariantMap h{{"RecordNumber", record}, {"LocationID", locationId}, {"TransDate", QDateTime(date, QTime(9, 0))},
                      {"UserID", "TESTER"}, {"GrandTotal", total}, {"isSupplementary", supplementary}};
        // An open plan has no status, so the column is left out rather than filled with an empty
        // text.
        if (!status.isEmpty()) h.insert(QStringLiteral("Status"), status);
        insertRow(QStringLiteral("tbInvAPPHeader"), h);
    }

    void requestOrder(const QString& doc, const QString& itemId, double qty, const QVariantMap& more = {})
    {
        QVariantMap row{{"DocumentNumber", doc}, {"ItemID", itemId}, {"LocationID", "1"}, {"TargetLocationID", "19"}, {"Qty", qty},
                        {"UnitCost", 12.5},  {"TotalCost", qty * 12.5}, {"isPosted", 1}, {"ReqType", 0},
                        {"TransDate", QDateTime(QDate(2024, 3, 15), QTime(10, 0))}};
        // Entries in `more` replace the defaults of the same name or add columns. TotalCost is
        // worked out beforehand, so a caller who overrides Qty or UnitCost must pass it as well.
        for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
        insertRow(QStringLiteral("tbInvRequestOrder"), row);
    }
    // A requisition line taking `qty` of a request order's line.
    void requisitioned(int record, const QString& doc, const QString& itemId, double qty, const QString& status = QStringLiteral("U"),
                       const QString& locationId = QStringLiteral("19"), const QDate& date = QDate::currentDate())
    {
        // Several calls with one record number build one requisition: the first creates the
        // header, and later calls add lines only, so their status, location and date have no
        // effect.
        if (count(QStringLiteral("tbInvRIVHeader"), QStringLiteral("RecordNumber = :r"), {{"r", record}}) == 0)
            insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", record}, {"RIVNumber", QString::number(record)}, {"RIVDate", date},
                                                         {"LocationID", locationId}, {"orderStatus", status}});
        insertRow(QStringLiteral("tbInvRIVDetails"), {{"RecordNumber", record}, {"ItemID", itemId}, {"Qty", qty}, {"UnitCost", 1}, {"Packing", 1},
                                                      {"UOM", 1}, {"LastDeliveryDate", "1900-01-01"}, {"bitGeneric", 0}, {"DocNum", doc},
                                                      {"TLocID", "19"}});
    }
};

} // namespace planstest
