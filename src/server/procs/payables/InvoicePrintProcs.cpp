/*
 * Finds receiving documents in tbInvRRHeader by number, supplier and summary code, either as a
 * list or as one record number. Both look-ups trim their inputs and take a NULL CorrectionEntry as
 * no correction, so they agree on which documents count.
 */
#include "server/procs/payables/InvoicePrintProcs.h"

db::Rows sp_Inv_DocumentsOfInvoice(db::Connection& c, const QString& TransNum, const QString& SupplierID, const QString& SummaryCode)
{
    return c.rows(QStringLiteral("SELECT COALESCE(RRNumber, '') AS \"RRNumber\", RecordNumber FROM tbInvRRHeader "
                                 "WHERE TransNum = :t AND SupplierID = :s AND SummaryCode = :code AND COALESCE(CorrectionEntry, 0) = 0 "
                                 "ORDER BY RecordNumber"),
                  {{QStringLiteral("t"), TransNum.trimmed()}, {QStringLiteral("s"), SupplierID.trimmed()}, {QStringLiteral("code"), SummaryCode.trimmed()}});
}

qint64 sp_Inv_FindRRByNumber(db::Connection& c, const QString& TransNum, const QString& RRNumber, const QString& SupplierID,
                             const QString& SummaryCode)
{
    // MIN without a match still returns one row holding NULL, which toLongLong turns into 0. When
    // records 12 and 15 both match, the result is 12.
    return c.value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE TransNum = :t AND RRNumber = :rr AND SupplierID = :s "
                                  "AND SummaryCode = :code AND COALESCE(CorrectionEntry, 0) = 0"),
                   {{QStringLiteral("t"), TransNum.trimmed()}, {QStringLiteral("rr"), RRNumber.trimmed()}, {QStringLiteral("s"), SupplierID.trimmed()},
                    {QStringLiteral("code"), SummaryCode.trimmed()}})
        .toLongLong();
}
