#pragma once
// The posting of a saved receiving report ("PU", a correction entry too) or return to a supplier
// ("RS") into stock, without any window: one db::Transaction that takes the report first (so of
// two workstations only one posts it), locks its items, costs them, numbers the report, writes
// its stock through the stock service, reprices the items marked for every location and marks
// the purchase-order lines received. Anything that fails leaves nothing written.
#include "db/Connection.h"
#include "server/procs/receiving/ReceivingPostProcs.h"

namespace receiving {

struct PostResult {
    QString RRNumber;        // the number given (empty for a correction or a return)
    bool CorrectionEntry = false;
    int Lines = 0;
};

// The rules of this hospital: its profile, site and switches, and the logged-in user.
RRPostingRules programRules();

// Posts one report. Refusals (AppError, nothing written): "The selected RR has already been
// posted." (posted, deleted or of the other register meanwhile), "Item <id> is not carried at
// <location>.", and the stock service's refusal of a return or correction taking the stock
// below zero.
PostResult PostDocument(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode, const QString& ValidateBy = {});
PostResult PostDocument(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode, const RRPostingRules& Rules,
                        const QString& ValidateBy = {});

} // namespace receiving
