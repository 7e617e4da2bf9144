/*
 * Sets up a database for tests of selling prices and gives them the means to seed it, break a save
 * and compare the result. PricingTest writes the shared reference rows before each test; the test
 * then adds items first-hand through the row helpers, whose last argument overrides their
 * defaults. To check a rollback, a test takes a snapshot, lets a save run into a FailingInsert,
 * and compares a second snapshot with the first.
 */
#pragma once
// The selling-price tests: a small hospital of two priced locations and a handful of items whose
// costs, mark-ups and flags give every kind of proposal row.
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"

#include <QAtomicInt>

namespace pricingtest {

// While it lives, every INSERT into the table fails: the last statement of a save fails.
class FailingInsert {
public:
    FailingInsert(db::Connection& c, const QString& table) : m_c(c), m_table(table)
    {
        // Each instance takes a new number, so several can live at once, even on one table,
        // without their trigger names clashing. Relaxed ordering is enough because only uniqueness
        // matters.
        static QAtomicInt counter;
        m_trigger = QStringLiteral("trgPricingFails%1").arg(counter.fetchAndAddRelaxed(1));
        testsupport::schemaWillChange();
        db::AutocommitScope scope(m_c);
        if (m_c.engine() == db::Engine::SQLite) {
            m_c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN SELECT RAISE(ABORT, 'injected failure'); END").arg(m_trigger, table));
        } else {
            // PostgreSQL triggers must call a function, unlike SQLite's, which hold their own
            // body. All instances share this one, so OR REPLACE lets a later instance create it
            // again, and the destructor drops only its own trigger.
            m_c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION fnPricingFails() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected failure'; "
                                    "END $$ LANGUAGE plpgsql"));
            m_c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION fnPricingFails()").arg(m_trigger, table));
        }
    }
    ~FailingInsert()
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // whole test run.
        try {
            db::AutocommitScope scope(m_c);
            if (m_c.engine() == db::Engine::SQLite) m_c.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_trigger));
            else m_c.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(m_trigger, m_table));
        } catch (...) {
        }
    }
    // A copy would drop the trigger when it died, while the original still relied on it.
    FailingInsert(const FailingInsert&) = delete;
    FailingInsert& operator=(const FailingInsert&) = delete;

private:
    db::Connection& m_c;
    // Kept for the destructor: PostgreSQL needs the table's name to drop a trigger, SQLite does
    // not.
    QString m_table;
    QString m_trigger;
};

class PricingTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital(QString(), {{"VAT", 12}});
        // These module variables are global and outlive a test, so they are set again each time.
        // VAT matches the 12 seeded above.
        modInventory::VAT = 12;
        modInventory::gstrInventoryTypes = QStringLiteral("A");
        modInventory::gdblInPatientRounding = 0.05;
        modInventory::gdblOutPatientRounding = 0.05;
        insertRow(QStringLiteral("tbInvClassification"),
                  {{"ItemClassificationID", "1"}, {"ItemClassificationName", "MEDICINES"}, {"Status", "A"}});
        location("1", "PHARMACY");
        // The only seeded location with UseListCost set, so tests can compare both settings.
        location("2", "CENTRAL SUPPLY", {{"UseListCost", 1}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "1"}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "2"}});
    }

    void location(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"InventoryType", "A"}};
        // Inserting a map replaces the values of keys already present, so the caller's columns win
        // over the defaults.
        row.insert(more);
        insertRow(QStringLiteral("tbInvLocation"), row);
    }
    // An item of the master: average cost 100, list cost 200 for a box of 10, VAT 0.
    void item(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"ItemID", id}, {"ItemName", name}, {"ItemDesc", "TABLET"}, {"ItemClassificationID", "1"}, {"Packing", 10},
                        {"ListCost", 200.0}, {"AverageCost", 100.0}, {"ItemStatus", 0}, {"VAT", 0.0}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvMaster"), row);
    }
    // A stock row: mark-ups 20 / 30 %, prices 100 / 100, HMO mark-ups 10 / 15 % at 100 / 100.
    void stock(const QString& location, const QString& id, const QVariantMap& more = {})
    {
        // The stored prices equal the bare average cost: a 20 % mark-up on 100 would give 120, not
        // 100.
        QVariantMap row{{"LocationID", location}, {"ItemID", id}, {"Markup_In", 20.0}, {"Markup_Out", 30.0},
                        {"SellingPriceIn", 100.0}, {"SellingPriceOut", 100.0}, {"HMOMarkupIn", 10.0}, {"HMOMarkupOut", 15.0},
                        {"HMOMarkupInPrice", 100.0}, {"HMOMarkupOutPrice", 100.0}, {"AverageCost", 100.0}, {"OnHand", 0.0},
                        {"ItemStatus", 0}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvent"), row);
    }
    Currency price(const QString& location, const QString& item, const char* column)
    {
        // A column name cannot be a bound parameter, so it is pasted into the text; the alias P
        // lets one read serve any column. The stock row must exist, since the result is
        // dereferenced directly.
        return db().row(QStringLiteral("SELECT %1 AS P FROM tbInvent WHERE LocationID = :l AND ItemID = :i").arg(QLatin1String(column)),
                        {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}})
            ->money(QStringLiteral("P"));
    }
    // Every row of the tables a posting writes, as text, to compare before and after.
    QString snapshot()
    {
        QString out;
        // The fixed sort orders make equal contents give equal text. Changes to columns not
        // listed, such as OnHand, do not show.
        for (const char* sql : {"SELECT LocationID, ItemID, SellingPriceIn, SellingPriceOut, HMOMarkupInPrice, HMOMarkupOutPrice, "
                                "PriceStatusIn, PriceStatusOut FROM tbInvent ORDER BY LocationID, ItemID",
                                "SELECT LocationID, ItemID, PriceType, OldPriceIn, NewPriceIn, Source FROM tbInvChangePrice ORDER BY ChangeID",
                                "SELECT SessionKey, LocationID, ItemID, UpdateType FROM tbInvUpdatePrice ORDER BY SessionKey, LocationID, ItemID",
                                "SELECT LogText FROM tbInvUserLog ORDER BY LogText"})
            for (const db::Row& r : db().rows(QLatin1String(sql))) {
                // The separator keeps neighbouring values apart: 1 and 23 give 1|23|, while 12 and
                // 3 give 12|3|.
                for (int i = 0; i < r.count(); ++i) out += r.at(i).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        return out;
    }
};

} // namespace pricingtest
