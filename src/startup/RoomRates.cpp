/*
 * Rebuilds stored room-class prices, either for a chosen scope at once or as a full run with
 * progress messages. Both ways describe the work in a RoomRateRebuild filled by scopeOf. The batch
 * functions pass it to server procedures inside their own guarded transactions, while
 * RoomRatesRebuildRun executes the statements one by one and leaves transaction and errors to its
 * caller.
 */
#include "startup/RoomRates.h"

#include "server/procs/pricing/RoomRateRebuild.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"

namespace modTools {

namespace {

// Copies the program-wide settings into the scope, so that later changes to them don't affect a
// rebuild already described.
RoomRateRebuild scopeOf(bool isPharmacy, const QString& itemId, const QString& locationId, const QString& recordNumber)
{
    RoomRateRebuild r;
    r.IsPharmacy = isPharmacy;
    r.ItemID = itemId;
    r.LocationID = locationId;
    r.RecordNumber = recordNumber;
    r.ListCost = modInventory::isListCost;
    r.PharmacyPricedOnly = modInventory::gstrClientName == QLatin1String("TOXY");
    r.PriceRanges = modInventory::gclsSwitches.PriceTablePharmacyRange();
    r.UserID = modInventory::gstrUserID.trimmed();
    return r;
}

} // namespace

bool batchUpdateRoomRatesPrices(db::Connection& Connection, bool IsPharmacy, QString& ItemID, QString& LocationID,
                                QString& RecordNumber)
{
    ItemID = ItemID.trimmed();
    LocationID = LocationID.trimmed();
    RecordNumber = RecordNumber.trimmed();
    const bool done = modErrorHandling::Guard(QStringLiteral("modTools"), QStringLiteral("batchUpdateRoomRatesPrices"), [&](modErrorHandling::Lines& line) {
        line(100);
        const RoomRateRebuild r = scopeOf(IsPharmacy, ItemID, LocationID, RecordNumber);
        // An exception below leaves the block before commit() is reached, so none of this part's
        // changes are committed.
        db::Transaction t(Connection);
        line(102);
        sp_Inv_RebuildRoomRates(Connection, r);
        line(104);
        t.commit();
    });
    if (!done) return false;
    // The first transaction is already finished here, so false from the HMO part doesn't mean that
    // the room rates were left as they were.
    if (modInventory::gclsSwitches.enableSocializePricingHMORates()) return BatchUpdateHMORates(Connection, true, ItemID, LocationID, RecordNumber);
    return true;
}

bool BatchUpdateHMORates(db::Connection& Connection, bool IsPharmacy, QString& ItemID, QString& LocationID, QString& RecordNumber)
{
    // Trimmed here too, because this function can also be called on its own.
    ItemID = ItemID.trimmed();
    LocationID = LocationID.trimmed();
    RecordNumber = RecordNumber.trimmed();
    return modErrorHandling::Guard(QStringLiteral("modTools"), QStringLiteral("BatchUpdateHMORates"), [&](modErrorHandling::Lines& line) {
        line(100);
        const RoomRateRebuild r = scopeOf(IsPharmacy, ItemID, LocationID, RecordNumber);
        db::Transaction t(Connection);
        line(102);
        sp_Inv_RebuildHMORoomRates(Connection, r);
        line(104);
        t.commit();
    });
}

RoomRatesRebuildRun::RoomRatesRebuildRun(bool IsPharmacy)
    : m_scope(scopeOf(IsPharmacy, QStringLiteral("%"), QStringLiteral("%"), QString())),
      m_hmo(modInventory::gclsSwitches.enableSocializePricingHMORates())
{
}

void RoomRatesRebuildRun::run(db::Connection& c, const std::function<void(const QString&)>& stage) const
{
    // The list is completed before the first step runs, since the messages give the total number
    // of steps.
    QList<Statement> statements = roomRateStatements(c.dialect(), m_scope);
    if (m_hmo) {
        // The HMO prices are the pharmacy side's, whichever side was rebuilt.
        RoomRateRebuild hmo = m_scope;
        hmo.IsPharmacy = true;
        statements += hmoRoomRateStatements(c.dialect(), hmo);
    }
    qint64 done = 0;
    for (int i = 0; i < statements.size(); ++i) {
        // The count covers finished steps only: with three statements, the second is announced as
        // "step 2 of 3" with the rows of the first.
        stage(QStringLiteral("Rebuilding the room-class prices (step %1 of %2)\nRows done: %L3").arg(i + 1).arg(statements.size()).arg(done));
        done += c.exec(statements[i].first, statements[i].second);
    }
    stage(QStringLiteral("Saving...\nRows done: %L1").arg(done));
}

} // namespace modTools
