/*
 * Proposes selling prices and later applies the marked ones, choosing each stored procedure by
 * family and side. Proposing and posting are separate calls tied together by the session key,
 * which the compute, load, outbox and apply procedures all receive. Each call commits its own
 * transaction, so no transaction stays open while the user looks over the proposal.
 */
#include "pricing/BatchPriceUpdate.h"

#include "pricing/PricingRules.h"
#include "server/procs/admin/UserLog.h"
#include "startup/modInventory.h"

namespace pricing {

using sellingprice::Family;
using sellingprice::Side;

db::Rows computeAndLoad(db::Connection& c, Family family, Side side, const QString& LocationID, const QString& SessionKey,
                        bool everyLocation)
{
    const sellingprice::Rules rules = currentRules();
    // Every row is priced under the switches as they stand when the computation starts, read
    // before the stock rows are: the rows are priced as they are read.
    const modInventory::SwitchReadScope switches;
    switches.readNow();
    db::Transaction t(c);
    // The blank location goes to the compute procedure only. The loads below still get LocationID,
    // so one location's rows come back even after a run over every location.
    const QString computed = everyLocation ? QString() : LocationID;
    if (family == Family::HMO) sp_Inv_ComputeSellingPrice_HMO(c, computed, side, SessionKey, rules);
    else sp_Inv_ComputeSellingPrice(c, computed, side, SessionKey, rules);
    t.commit();
    const bool in = side == Side::In;
    if (family == Family::HMO)
        return in ? sp_Inv_LoadSellingPriceIn_HMO(c, LocationID, SessionKey) : sp_Inv_LoadSellingPriceOut_HMO(c, LocationID, SessionKey);
    return in ? sp_Inv_LoadSellingPriceIn(c, LocationID, SessionKey) : sp_Inv_LoadSellingPriceOut(c, LocationID, SessionKey);
}

int post(db::Connection& c, Family family, Side side, const QString& UserID, const QString& SessionKey,
         const QList<sellingprice::OutboxRow>& rows, const QString& logText)
{
    db::Transaction t(c);
    sp_Inv_FillPriceOutbox(c, SessionKey, rows);
    const bool in = side == Side::In;
    int changed = 0;
    if (family == Family::HMO) {
        // The insert runs before the update, and its result is the count post returns; the update
        // reports nothing here.
        changed = in ? sp_inv_InsertTotbIUnvChangePrice_IN_HMO(c, UserID, SessionKey)
                     : sp_inv_InsertTotbIUnvChangePrice_OUT_HMO(c, UserID, SessionKey);
        if (in) sp_Inv_UpdatePriceIntbInvent_IN_HMO(c, SessionKey);
        else sp_Inv_UpdatePriceIntbInvent_OUT_HMO(c, SessionKey);
    } else {
        changed = in ? sp_inv_InsertTotbIUnvChangePrice_IN(c, UserID, SessionKey) : sp_inv_InsertTotbIUnvChangePrice_OUT(c, UserID, SessionKey);
        if (in) sp_Inv_UpdatePriceIntbInvent_IN(c, SessionKey);
        else sp_Inv_UpdatePriceIntbInvent_OUT(c, SessionKey);
    }
    // Logged before the commit, so the line is stored together with the prices it describes.
    if (!logText.isEmpty()) sp_Inv_SaveUserLog(c, UserID, QStringLiteral("Inventory"), logText);
    t.commit();
    return changed;
}

} // namespace pricing
