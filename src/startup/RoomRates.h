#pragma once
// The rebuild of the stored room-class selling prices, as the item master's save, the posting of
// a receiving report and the room-rate windows call it.
#include "db/Connection.h"
#include "server/procs/pricing/RoomRateRebuild.h"

#include <QString>
#include <functional>

namespace modTools {

// Rebuilds the room-class prices of the item ("%": every item) at the location ("%": every
// location) on the pharmacy side (IsPharmacy) or the CSR side, from the item master's list or
// average cost (the profile's isListCost) and the mark-ups; with a receiving report's number
// only its items marked for every location. Then, when HMO room rates are on (switch 213), the
// HMO prices (BatchUpdateHMORates). The three texts are trimmed, the caller's too. Each part
// runs in a transaction of its own, or in a savepoint of the caller's open transaction, so a
// failure leaves no price half rebuilt; it shows the "Application Error" box and abandons the
// caller's transaction as well. False when it failed.
bool batchUpdateRoomRatesPrices(db::Connection& Connection, bool IsPharmacy, QString& ItemID, QString& LocationID,
                                QString& RecordNumber);
bool BatchUpdateHMORates(db::Connection& Connection, bool IsPharmacy, QString& ItemID, QString& LocationID, QString& RecordNumber);

// The rebuild of every room-class price of one side ("%" items and locations), then the HMO
// prices when HMO room rates are on, as batchUpdateRoomRatesPrices does it, made for a run under
// the busy window on a worker thread: the program's settings are read when it is made, its
// statements run later in the caller's transaction on the connection given, and before each one
// the stage and the rows done so far are told ("Rows done: 48,200"). Throws on a failure and
// shows nothing.
class RoomRatesRebuildRun {
public:
    explicit RoomRatesRebuildRun(bool IsPharmacy);
    void run(db::Connection& c, const std::function<void(const QString&)>& stage) const;

private:
    RoomRateRebuild m_scope;
    bool m_hmo = false;
};

} // namespace modTools
