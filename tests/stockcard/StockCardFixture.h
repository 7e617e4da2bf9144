#pragma once
// The small hospital of the stock card tests: the per-location tests' locations and suppliers,
// two items stocked at the main pharmacy with a few movements on their cards.
#include "masters/PerLocationSupport.h"
#include "server/procs/stock/StockService.h"
#include "support/StockChecks.h"

namespace stockcardtest {

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class StockCardTest : public perloc::PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        perloc::ItemSeed gauze{QStringLiteral("1001"), QStringLiteral("GAUZE PAD"), QStringLiteral("4X4 STERILE")};
        gauze.averageCost = 2.5;
        gauze.listCost = 3;
        gauze.packing = 10;
        gauze.barcode = QStringLiteral("4800000010016");
        seedItem(gauze);
        perloc::ItemSeed syringe{QStringLiteral("1002"), QStringLiteral("SYRINGE"), QStringLiteral("5ML")};
        syringe.averageCost = 4;
        seedItem(syringe);
        for (const char* id : {"1001", "1002"})
            seedStock(QStringLiteral("1"), QLatin1String(id), {{QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}});
    }

    // A movement at the main pharmacy under the reference "REF-<code>"; a correction (or reversal)
    // may carry a negative quantity; `average` is the location's average after it, `balance` the
    // one a credit memo sets.
    void post(const char* item, const char* code, double quantity, const char* when, const QString& other = QString(),
              const QVariant& cost = QVariant(), const QVariant& amount = QVariant(), bool correction = false,
              const QVariant& average = QVariant(), double balance = 0)
    {
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QLatin1String(item);
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = at(when);
        m.reference = QStringLiteral("REF-%1").arg(QLatin1String(code));
        m.otherLocation = other;
        m.netCost = cost;
        m.amount = amount;
        m.correction = correction;
        m.averageCost = average;
        m.balance = balance;
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    }

    double onHand(const QString& item)
    {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"), {{QStringLiteral("i"), item}}).toDouble();
    }
};

} // namespace stockcardtest
