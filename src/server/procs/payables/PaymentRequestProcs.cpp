/*
 * Saves, lists, posts and deletes payment requests, each a row of tbInvReqPaymentHeader with its
 * lines in tbInvReqPaymentDetails. A save locks the header table, makes its checks, writes the
 * header and then replaces all the lines, so a refused save has written nothing. EditCount ties
 * the steps together: a window loads it with the header and hands it back on saving, and each
 * update or posting raises it, which turns away a save based on an older reading. A receiving
 * report may stand on one request only, a rule that both the invoice list and the save apply.
 */
#include "server/procs/payables/PaymentRequestProcs.h"

#include "db/Bulk.h"

#include <QSet>

namespace {

const QString kHeader = QStringLiteral("tbInvReqPaymentHeader");

// Shared by the open and the posted list, which each append a WHERE clause; hence the blank at the
// end.
QString listColumns()
{
    return QStringLiteral("SELECT H.RecordNumber AS \"Rec. #\", COALESCE(H.Payee, '') AS \"Payee\", COALESCE(H.TinNumber, '') AS \"Tin Number\", "
                          "COALESCE(H.AmountDue, 0) AS \"Amount Due\", COALESCE(H.SpecialInstructiions, '') AS \"Special Instructions\", "
                          "H.DatePrepared AS \"Date Prepared\", COALESCE(H.Status, '') AS \"Status\", COALESCE(H.SupplierID, '') AS \"SupplierID\" "
                          "FROM tbInvReqPaymentHeader H ");
}

// The reports of the lines that another request than `own` pays: the first one found.
std::optional<db::Row> paidElsewhere(db::Connection& c, const QList<PaymentRequestLine>& lines, qint64 own)
{
    // Without lines the query would hold an empty IN (), which PostgreSQL does not accept.
    if (lines.isEmpty()) return std::nullopt;
    QStringList names;
    db::Params p{{QStringLiteral("own"), own}};
    for (int i = 0; i < lines.size(); ++i) {
        // Each report number gets its own placeholder: two lines give IN (:k0, :k1).
        const QString name = QStringLiteral("k%1").arg(i);
        names << QLatin1Char(':') + name;
        p.insert(name, lines.at(i).RRRecordNumber);
    }
    return c.row(QStringLiteral("SELECT D.RecordNumber, COALESCE(D.Invoice, '') AS Invoice FROM tbInvReqPaymentDetails D "
                                "WHERE D.RRRecordNumber IN (%1) AND D.RecordNumber <> :own ORDER BY D.RecordNumber LIMIT 1")
                     .arg(names.join(QStringLiteral(", "))),
                 p);
}

} // namespace

// Rounds to whole cents, halves away from zero; the raw value counts ten-thousandths. 12.3450 is
// raw 123450, giving 1234 cents and a rest of 50, so 1235 cents and raw 123500. Division in C++
// cuts towards zero and the rest keeps the sign, so -12.3450 goes to -12.35 by the second branch.
Currency paymentLineAmount(Currency invoiceAmount)
{
    const std::int64_t raw = invoiceAmount.raw();
    std::int64_t cents = raw / 100;
    const std::int64_t rest = raw % 100;
    if (rest >= 50) ++cents;
    else if (rest <= -50) --cents;
    return Currency::fromRaw(cents * 100);
}

PaymentSaveOutcome sp_Inv_SaveRequestPayment(db::Connection& c, const PaymentRequest& request)
{
    PaymentSaveOutcome out;
    // Numbers and the reports of the other requests are read under the header table's lock, so two
    // workstations saving requests take turns.
    c.lockForWrite(kHeader);
    if (request.RecordNumber > 0) {
        // Posting and deleting do not take the table lock themselves, so the row is read for
        // update where the dialect offers it, to keep it unchanged until this save is through. A
        // request that is missing, posted or of another version is refused.
        const auto stored = c.row(QStringLiteral("SELECT COALESCE(Status, '') AS Status, EditCount FROM tbInvReqPaymentHeader WHERE RecordNumber = :r") +
                                      c.dialect().forUpdate(),
                                  {{QStringLiteral("r"), request.RecordNumber}});
        if (!stored || stored->text(QStringLiteral("Status")) == QLatin1String("P") ||
            stored->integer(QStringLiteral("EditCount")) != request.EditCount) {
            out.result = PaymentSaveResult::ChangedElsewhere;
            return out;
        }
    }
    // The query below looks only at other requests, so a report listed twice within this one has
    // to be caught here. Lines for reports 7, 9 and 7 stop at the third, and the outcome then
    // names this request's own number, not another's.
    QSet<qint64> seen;
    for (const PaymentRequestLine& l : request.lines) {
        if (seen.contains(l.RRRecordNumber)) {
            out.result = PaymentSaveResult::InvoiceTaken;
            out.RecordNumber = request.RecordNumber;
            out.Invoice = l.Invoice;
            return out;
        }
        seen.insert(l.RRRecordNumber);
    }
    // The list of invoices was read earlier and without a lock, so another request may have taken
    // a report since; under the lock the answer holds.
    if (const auto taken = paidElsewhere(c, request.lines, request.RecordNumber)) {
        out.result = PaymentSaveResult::InvoiceTaken;
        out.RecordNumber = taken->int64(QStringLiteral("RecordNumber"));
        out.Invoice = taken->text(QStringLiteral("Invoice"));
        return out;
    }

    // The header (SaveRequestPaymentHeader, sp_Inv_InsertUpdate_RequestPaymentHeader): made, or
    // written over while it is as the window loaded it.
    db::Params h{{QStringLiteral("payee"), request.Payee},
                 {QStringLiteral("tin"), request.TinNumber},
                 {QStringLiteral("due"), QVariant::fromValue(request.AmountDue)},
                 {QStringLiteral("prepared"), request.DatePrepared},
                 {QStringLiteral("dueDate"), request.DueDate},
                 {QStringLiteral("special"), request.SpecialInstructiions},
                 {QStringLiteral("req"), request.RequestedBy},
                 {QStringLiteral("recom"), request.RecommendedBy},
                 {QStringLiteral("appr"), request.ApprovedBy},
                 {QStringLiteral("recv"), request.RecievedBy},
                 {QStringLiteral("rfp"), request.RFPNumber},
                 {QStringLiteral("s"), request.SupplierID}};
    // The new number is drawn under the header lock, so two saves cannot draw the same one. Status
    // is not set here; the readers treat NULL as open.
    if (request.RecordNumber <= 0) {
        out.RecordNumber = c.nextKey(kHeader, QStringLiteral("RecordNumber"));
        h.insert(QStringLiteral("r"), out.RecordNumber);
        c.exec(QStringLiteral("INSERT INTO tbInvReqPaymentHeader (RecordNumber, Payee, TinNumber, AmountDue, DatePrepared, DueDate, "
                              "SpecialInstructiions, RequestedBy, RecommendedBy, ApprovedBy, RecievedBy, RFPNumber, SupplierID, EditCount) "
                              "VALUES (:r, :payee, :tin, :due, :prepared, :dueDate, :special, :req, :recom, :appr, :recv, :rfp, :s, 0)"),
               h);
    } else {
        out.RecordNumber = request.RecordNumber;
        h.insert(QStringLiteral("r"), out.RecordNumber);
        h.insert(QStringLiteral("e"), request.EditCount);
        // The WHERE clause repeats the version and status test in the statement that writes. A
        // save that loaded version 3 leaves 4 behind, and a second window still holding 3 then
        // matches no row.
        const int n = c.exec(QStringLiteral("UPDATE tbInvReqPaymentHeader SET Payee = :payee, TinNumber = :tin, AmountDue = :due, "
                                            "DatePrepared = :prepared, DueDate = :dueDate, SpecialInstructiions = :special, RequestedBy = :req, "
                                            "RecommendedBy = :recom, ApprovedBy = :appr, RecievedBy = :recv, RFPNumber = :rfp, SupplierID = :s, "
                                            "EditCount = EditCount + 1 "
                                            "WHERE RecordNumber = :r AND EditCount = :e AND COALESCE(Status, '') <> 'P'"),
                             h);
        if (n != 1) {
            out.result = PaymentSaveResult::ChangedElsewhere;
            return out;
        }
    }
    // Lines are replaced as a whole, not compared: those the window removed disappear and the rest
    // are numbered again from 1. This must come after the header update, whose refusal would
    // otherwise leave the request without its lines.
    c.exec(QStringLiteral("DELETE FROM tbInvReqPaymentDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), out.RecordNumber}});
    QList<QVariantList> rows;
    rows.reserve(request.lines.size());
    int lineNo = 0;
    for (const PaymentRequestLine& l : request.lines)
        rows.append({out.RecordNumber, ++lineNo, l.RRRecordNumber, l.Invoice, l.RRNumber, l.PONumber, l.CBPNumber, QVariant::fromValue(l.Amount),
                     request.UserID});
    // A request without lines is accepted and keeps only its header.
    if (!rows.isEmpty())
        c.insertRows(QStringLiteral("tbInvReqPaymentDetails"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("LineNo"), QStringLiteral("RRRecordNumber"), QStringLiteral("Invoice"),
                      QStringLiteral("RRNumber"), QStringLiteral("PONumber"), QStringLiteral("CBPNumber"), QStringLiteral("Amount"),
                      QStringLiteral("UserID")},
                     rows);
    return out;
}

db::Rows sp_Inv_LoadRequestPaymentHeader(db::Connection& c)
{
    // Open means an empty or NULL status. The posted list takes any other status, not just 'P', so
    // every request is in exactly one of the two.
    return c.rows(listColumns() + QStringLiteral("WHERE COALESCE(H.Status, '') = '' ORDER BY H.RecordNumber"));
}

db::Rows sp_Inv_LoadRequestPaymentHeaderPosted(db::Connection& c)
{
    return c.rows(listColumns() + QStringLiteral("WHERE COALESCE(H.Status, '') <> '' ORDER BY H.RecordNumber"));
}

std::optional<db::Row> sp_Inv_LoadRequestPaymentHeaderRow(db::Connection& c, qint64 recordNumber)
{
    // Unlike the lists, this leaves NULL columns as NULL, and it carries the EditCount that the
    // save expects back.
    return c.row(QStringLiteral("SELECT RecordNumber, Payee, TinNumber, AmountDue, DatePrepared, DueDate, SpecialInstructiions, RequestedBy, "
                                "RecommendedBy, ApprovedBy, RecievedBy, RFPNumber, SupplierID, COALESCE(Status, '') AS Status, EditCount "
                                "FROM tbInvReqPaymentHeader WHERE RecordNumber = :r"),
                 {{QStringLiteral("r"), recordNumber}});
}

db::Rows sp_Inv_LoadRequestPaymentDetails(db::Connection& c, qint64 recordNumber)
{
    // Lines saved before the line numbers existed keep the order the server gives them.
    return c.rows(QStringLiteral("SELECT RecordNumber, Invoice, RRNumber, PONumber, CBPNumber, Amount, UserID, RRRecordNumber "
                                 "FROM tbInvReqPaymentDetails WHERE RecordNumber = :r ORDER BY COALESCE(LineNo, 0)"),
                  {{QStringLiteral("r"), recordNumber}});
}

namespace {
// Called after a delete that matched no row: if the request still exists, only its posted status
// can have held the delete back.
PaymentChange whyNot(db::Connection& c, qint64 recordNumber)
{
    return c.value(QStringLiteral("SELECT 1 FROM tbInvReqPaymentHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), recordNumber}}).isValid()
               ? PaymentChange::AlreadyPosted
               : PaymentChange::Gone;
}
} // namespace

// Raising EditCount here makes a window that loaded the request before the posting fail its
// version test on saving.
PaymentChange sp_Inv_PostRequestPayment(db::Connection& c, qint64 recordNumber)
{
    // A request posted already is marked posted again: nothing else changes.
    if (c.exec(QStringLiteral("UPDATE tbInvReqPaymentHeader SET Status = 'P', EditCount = EditCount + 1 WHERE RecordNumber = :r"),
               {{QStringLiteral("r"), recordNumber}}) == 1)
        return PaymentChange::Done;
    return PaymentChange::Gone;
}

PaymentChange sp_Inv_DeleteRequestPayment(db::Connection& c, qint64 recordNumber)
{
    // The header goes first because its WHERE clause decides whether the request may be deleted; a
    // posted request returns before its lines are touched.
    const db::Params p{{QStringLiteral("r"), recordNumber}};
    if (c.exec(QStringLiteral("DELETE FROM tbInvReqPaymentHeader WHERE RecordNumber = :r AND COALESCE(Status, '') <> 'P'"), p) != 1)
        return whyNot(c, recordNumber);
    c.exec(QStringLiteral("DELETE FROM tbInvReqPaymentDetails WHERE RecordNumber = :r"), p);
    return PaymentChange::Done;
}

// Lists a supplier's posted reports that no other request pays; those on ownRequest stay in, so a
// request being edited still finds its own. The amount is the report's net lines plus those of
// posted corrections with the same RR number and summary code: lines of 1000.00 and a correction
// of -150.00 give 850.00. Either sum counts as 0 when it has no lines.
db::Rows sp_inv_ReqPayment_Invoice(db::Connection& c, const QString& supplierId, const QString& summaryCode, qint64 ownRequest)
{
    // A correction entry carries its report's RR number and negative lines.
    return c.rows(QStringLiteral(
                      "SELECT COALESCE(H.TransNum, '') AS \"Invoice #\", H.InvoiceDate AS \"Date\", "
                      "COALESCE((SELECT SUM(D.TotalNetCost) FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber), 0) + "
                      "COALESCE((SELECT SUM(CD.TotalNetCost) FROM tbInvRRHeader CH INNER JOIN tbInvRRDetails CD ON CD.RecordNumber = CH.RecordNumber "
                      "WHERE CH.RRNumber = H.RRNumber AND CH.CorrectionEntry = 1 AND CH.Status = 'P' AND CH.SummaryCode = H.SummaryCode "
                      "AND CH.RecordNumber <> H.RecordNumber), 0) AS \"Amount\", "
                      "COALESCE(H.RRNumber, '') AS \"R.R. #\", H.TransDate AS \"R.R. Date\", H.RecordNumber AS \"RecordNumber\", "
                      "COALESCE(H.PONumber, '') AS \"P.O. #\", H.PODate AS \"P.O. Date\" "
                      "FROM tbInvRRHeader H "
                      "WHERE H.SupplierID = :s AND H.SummaryCode = :code AND H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 "
                      "AND NOT EXISTS (SELECT 1 FROM tbInvReqPaymentDetails P WHERE P.RRRecordNumber = H.RecordNumber AND P.RecordNumber <> :own) "
                      "ORDER BY H.TransDate DESC, H.RecordNumber DESC"),
                  {{QStringLiteral("s"), supplierId.trimmed()}, {QStringLiteral("code"), summaryCode.trimmed()}, {QStringLiteral("own"), ownRequest}});
}
