#include "server/DemoPayables.h"

namespace server {

void demoPayables(db::Connection& c)
{
    // Each demo line names its report by RR number; a request pays its reports once.
    c.exec(QStringLiteral("UPDATE tbInvReqPaymentDetails SET LineNo = 1, RRRecordNumber = (SELECT MIN(H.RecordNumber) FROM tbInvRRHeader H "
                          "WHERE H.RRNumber = tbInvReqPaymentDetails.RRNumber AND H.SummaryCode = 'PU' AND COALESCE(H.CorrectionEntry, 0) = 0) "
                          "WHERE RRRecordNumber IS NULL"));
}

} // namespace server
