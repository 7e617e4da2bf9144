#pragma once
// The conversions a posted receiving report asked for, run after its posting: each line received
// into another item code (its pieces, tbInvItemTransfer) in a transaction of its own, and the kits
// broken down into their items (tbInvKitConvert) in one transaction. Stock moves through the
// stock service; a request is marked 'P' in the transaction that converts it.
#include "db/Connection.h"
#include "server/procs/receiving/ReceivingPostProcs.h"

namespace receiving {

struct ConversionResult {
    int converted = 0;
    QStringList failed;   // "<item>: <why>", one per line not converted (its request stays open)
};

// Whether the report has open requests of each kind.
bool hasOpenItemTransfers(db::Connection& c, qint64 RecordNumber);
bool hasOpenKitConversions(db::Connection& c, qint64 RecordNumber);

// Each open line: the delivered item out ('WD') at the report's location at its average, the
// receiving item in ('RT') at the target location with that value, blended into its average there.
ConversionResult ConvertItems(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules);
// Every open kit line: the kit out ('WD') at its average, its active components in ('RT') at shares
// of that value by their list cost, each blended into its average, the requests marked 'P'; all or
// nothing. Refusals (AppError) leave it open.
void BreakDownKits(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules);

} // namespace receiving
