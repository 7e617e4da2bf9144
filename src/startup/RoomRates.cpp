#include "startup/RoomRates.h"

#include "server/procs/pricing/RoomRateRebuild.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"

namespace modTools {

namespace {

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
        db::Transaction t(Connection);
        line(102);
        sp_Inv_RebuildRoomRates(Connection, r);
        line(104);
        t.commit();
    });
    if (!done) return false;
    if (modInventory::gclsSwitches.enableSocializePricingHMORates()) return BatchUpdateHMORates(Connection, true, ItemID, LocationID, RecordNumber);
    return true;
}

bool BatchUpdateHMORates(db::Connection& Connection, bool IsPharmacy, QString& ItemID, QString& LocationID, QString& RecordNumber)
{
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

} // namespace modTools
