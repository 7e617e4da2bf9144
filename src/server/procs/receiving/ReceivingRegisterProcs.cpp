/*
 * Reads and writes stored receiving documents through the caller's connection, with the document's
 * state held in the header's Status: NULL while open, 'P' once posted. Listing and deleting work
 * on open documents, while the correction functions work on posted 'PU' ones. A correction starts
 * from sp_Inv_ListRRForCorrection, whose record number leads to the header and lines shown for it
 * and then to sp_Inv_CorrectRRHeader. Functions that run several statements start no transaction
 * themselves, so the caller must hold one for them to succeed or fail as a whole.
 */
#include "server/procs/receiving/ReceivingRegisterProcs.h"


db::Rows sp_Inv_ListRRHeader(db::Connection& c, const RRListFilter& Filter)
{
    // With lines of 1000, freight of 50 and an invoice discount of 20, the total is 1030 with
    // charges and 1000 without.
    const QString total = Filter.withCharges
        ? QStringLiteral("COALESCE(D.RRTotal, 0) + COALESCE(H.FreightCharge, 0) - COALESCE(H.InvoiceDiscount, 0)")
        : QStringLiteral("COALESCE(D.RRTotal, 0)");
    db::Params p{{QStringLiteral("user"), Filter.UserID}, {QStringLiteral("code"), Filter.SummaryCode}};
    QString types;
    // The :types value is bound only together with the condition that names it. A null filter is
    // replaced before binding, because a comparison with SQL NULL is never true and would empty
    // the list.
    if (Filter.InventoryTypes != QLatin1String("A")) {
        types = QStringLiteral(" AND COALESCE(L.InventoryType, '') = :types");
        p[QStringLiteral("types")] = Filter.InventoryTypes.isNull() ? QStringLiteral("") : Filter.InventoryTypes;
    }
    // The joins also filter: a document without lines has no row in D and drops out, as does one
    // at a location not assigned to the user. Both texts go into a single arg call, which fills %1
    // and %2 in one pass.
    return c.rows(QStringLiteral("SELECT H.RecordNumber AS \"RecordNumber\", L.Location AS \"Location\", S.SupplierName AS \"SupplierName\", "
                                 "H.TransNum AS \"Doc. #\", H.TransDate AS \"Trans. Date\", CAST(%1 AS NUMERIC(16, 5)) AS \"Total Cost\", "
                                 "H.SupplierID AS \"SupplierID\", H.PONumber AS \"PO\", H.Remarks AS \"Remarks\", "
                                 "H.PORecordNumber AS \"PORecordNumber\", H.PU_ID AS \"PU_ID\", H.CorrectionEntry AS \"CorrectionEntry\" "
                                 "FROM tbInvRRHeader H "
                                 "JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                 "JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                 "JOIN (SELECT RecordNumber, SUM(TotalNetCost) AS RRTotal FROM tbInvRRDetails GROUP BY RecordNumber) D "
                                 "ON D.RecordNumber = H.RecordNumber "
                                 "JOIN tbInvUserLocation U ON U.LocationID = H.LocationID AND U.UserID = :user "
                                 "WHERE H.SummaryCode = :code AND H.Status IS NULL%2 "
                                 "ORDER BY L.Location, S.SupplierName, H.TransNum")
                      .arg(total, types),
                  p);
}

bool sp_Inv_DeleteRR(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode)
{
    const db::Params r{{QStringLiteral("r"), RecordNumber}, {QStringLiteral("code"), SummaryCode}};
    // The row is read with the dialect's locking clause before anything is changed, so that the
    // open status found here still holds when the deletes run.
    const auto header = c.row(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE RecordNumber = :r AND SummaryCode = :code "
                                             "AND Status IS NULL%1")
                                  .arg(c.dialect().forUpdate()),
                              r);
    if (!header) return false;
    // The statements on the dependent tables have no :code placeholder, so they get their own
    // parameters. An order line goes back to 'B' when part of it was received (QuantityRecv 5) and
    // to 'U' when nothing was (0 or NULL).
    const db::Params key{{QStringLiteral("r"), RecordNumber}};
    // The order lines its save held pending open again, a correction's as a delivery's.
    if (SummaryCode == QLatin1String("PU"))
        c.exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = CASE WHEN COALESCE(QuantityRecv, 0) > 0 THEN 'B' ELSE 'U' END "
                              "WHERE OrderStatus = 'X' AND SequenceNumber IN (SELECT POSequenceNumber FROM tbInvRRDetails WHERE RecordNumber = :r)"),
               key);
    // The details may go only after the order lines are reopened, since that update finds its
    // order lines through them.
    c.exec(QStringLiteral("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), key);
    c.exec(QStringLiteral("DELETE FROM tbInvItemTransfer WHERE RecordNumber = :r AND Status IS NULL"), key);
    c.exec(QStringLiteral("DELETE FROM tbInvKitConvert WHERE RecordNumber = :r AND Status IS NULL"), key);
    // The header goes last, and the result is true only when exactly one row was removed.
    return c.exec(QStringLiteral("DELETE FROM tbInvRRHeader WHERE RecordNumber = :r AND SummaryCode = :code AND Status IS NULL"), r) == 1;
}

// An open document and a missing one both give empty text here; sp_Inv_RRExists tells them apart.
QString sp_Inv_RRStatus(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT COALESCE(Status, '') FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), RecordNumber}})
        .toString()
        .trimmed();
}

bool sp_Inv_RRExists(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), RecordNumber}}).toInt() > 0;
}

std::optional<RRInvoiceAmounts> sp_Inv_RRInvoiceAmounts(db::Connection& c, qint64 RecordNumber)
{
    const auto r = c.row(QStringLiteral("SELECT COALESCE(InvoiceAmount, 0) AS InvoiceAmount, COALESCE(InvoiceDiscount, 0) AS InvoiceDiscount "
                                        "FROM tbInvRRHeader WHERE RecordNumber = :r"),
                         {{QStringLiteral("r"), RecordNumber}});
    if (!r) return std::nullopt;
    return RRInvoiceAmounts{r->money(QStringLiteral("InvoiceAmount")), r->money(QStringLiteral("InvoiceDiscount"))};
}

QString sp_Inv_RRVoucher(db::Connection& c, const QString& TransNum, const QString& SupplierID)
{
    // Several posted documents may match, so the order puts the lowest record number first. Both
    // values are compared as passed, without the trimming sp_Inv_FindRRByInvoice does.
    return c.value(QStringLiteral("SELECT COALESCE(Voucher, '') FROM tbInvRRHeader WHERE TransNum = :t AND Status = 'P' AND SupplierID = :s "
                                  "ORDER BY RecordNumber"),
                   {{QStringLiteral("t"), TransNum}, {QStringLiteral("s"), SupplierID}})
        .toString();
}

bool sp_Inv_RRUpdatesAllLocations(db::Connection& c, qint64 RecordNumber)
{
    // One matching line is enough for true; a line holding another value, such as 'N', does not
    // count.
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber = :r AND (isUpdateAllLoc = 'Y' OR isUpdateAllLoc IS NULL)"),
                   {{QStringLiteral("r"), RecordNumber}})
               .toInt()
        > 0;
}

qint64 sp_Inv_FindRRByInvoice(db::Connection& c, const QString& TransNum, const QString& SupplierID, const QString& SummaryCode)
{
    // Status is not tested, so open and posted documents both count. MIN over no rows gives NULL,
    // which converts to the 0 that means none.
    return c.value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE TransNum = :t AND SupplierID = :s AND SummaryCode = :code"),
                   {{QStringLiteral("t"), TransNum.trimmed()}, {QStringLiteral("s"), SupplierID.trimmed()}, {QStringLiteral("code"), SummaryCode}})
        .toLongLong();
}

bool sp_Inv_CorrectRRHeader(db::Connection& c, qint64 RecordNumber, const RRHeaderCorrection& Values)
{
    const db::Params p{{QStringLiteral("r"), RecordNumber},
                       {QStringLiteral("type"), Values.PU_ID},
                       {QStringLiteral("supplier"), Values.SupplierID.trimmed()},
                       {QStringLiteral("transnum"), Values.TransNum.trimmed()},
                       {QStringLiteral("invoicedate"), Values.InvoiceDate.isValid() ? QVariant(Values.InvoiceDate) : QVariant()},
                       {QStringLiteral("terms"), Values.TermsID}};
    // This update is also the test that the report is a posted delivery. It must run first, so
    // that a false result leaves the stock card and the lines untouched.
    if (c.exec(QStringLiteral("UPDATE tbInvRRHeader SET PU_ID = :type, SupplierID = :supplier, TransNum = :transnum, InvoiceDate = :invoicedate, "
                              "TermsID = :terms, EditCount = EditCount + 1 WHERE RecordNumber = :r AND Status = 'P' AND SummaryCode = 'PU'"),
               p)
        != 1)
        return false;
    c.exec(QStringLiteral("UPDATE tbInvStockCard SET RefNum = :transnum, TargetLocationID = :supplier WHERE RRecordNumber = :r AND SummaryCode = 'PU'"),
           p);
    const QString name = c.value(QStringLiteral("SELECT COALESCE(PU_Name, '') FROM tbinvPUType WHERE PU_ID = :type"), p).toString().trimmed();
    // Only the first letter counts, in either case: a name starting with F sets FreeGoods to 1 and
    // Donation to 0, one starting with D the reverse. Another letter, or a type without a name,
    // clears both marks on every line.
    const QChar letter = name.isEmpty() ? QChar() : name.at(0).toUpper();
    c.exec(QStringLiteral("UPDATE tbInvRRDetails SET FreeGoods = :free, Donation = :donation WHERE RecordNumber = :r"),
           {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("free"), letter == QLatin1Char('F') ? 1 : 0},
            {QStringLiteral("donation"), letter == QLatin1Char('D') ? 1 : 0}});
    return true;
}

void sp_Inv_ApproveRRCorrection(db::Connection& c, qint64 RecordNumber, const QString& ApprovedBy)
{
    // The row is chosen by record number alone, without a test of status or kind, so the caller
    // must pass the right entry. The time comes from the database's clock.
    c.exec(QStringLiteral("UPDATE tbInvRRHeader SET ApprovedBy = :by, ApprovedDate = %1 WHERE RecordNumber = :r").arg(c.dialect().now()),
           {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("by"), ApprovedBy}});
}

db::Rows sp_Inv_ListRRForCorrection(db::Connection& c, const QString& LocationID, const QString& Search)
{
    // HAVING keeps groups of a single row, so each MAX merely returns that row's value. If number
    // 1001 is held by a posted report and its posted correction at this location, the count is 2
    // and neither is listed.
    return c.rows(QStringLiteral("SELECT H.RRNumber AS \"RR Number\", MAX(S.SupplierName) AS \"Supplier Name\", MAX(H.TransNum) AS \"Invoice Number\", "
                                 "MAX(H.TransDate) AS \"TransDate\", MAX(H.RecordNumber) AS \"Recordnumber\" "
                                 "FROM tbInvRRHeader H LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                 "WHERE %1 AND H.LocationID = :location AND H.Status = 'P' AND H.SummaryCode = 'PU' "
                                 "GROUP BY H.RRNumber HAVING COUNT(*) = 1 ORDER BY MAX(H.RecordNumber) DESC")
                      .arg(c.dialect().likeNoCase(QStringLiteral("COALESCE(H.RRNumber, '')"), QStringLiteral(":search"))),
                  {{QStringLiteral("search"), db::likeContains(Search)}, {QStringLiteral("location"), LocationID.trimmed()}});
}

std::optional<db::Row> sp_Inv_RRCorrectionHeader(db::Connection& c, qint64 RecordNumber)
{
    // The conditions are those of the update in sp_Inv_CorrectRRHeader, so a header found here is
    // one that update accepts while it stays unchanged. The left join keeps a report whose
    // supplier record is gone.
    return c.row(QStringLiteral("SELECT H.PU_ID, H.SupplierID, S.SupplierName, H.PONumber, H.TransNum, H.InvoiceDate, H.RIVNumber, H.TermsID, "
                                "H.Voucher FROM tbInvRRHeader H LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                "WHERE H.RecordNumber = :r AND H.Status = 'P' AND H.SummaryCode = 'PU'"),
                 {{QStringLiteral("r"), RecordNumber}});
}

db::Rows sp_Inv_RRCorrectionLines(db::Connection& c, qint64 RecordNumber)
{
    // The left join keeps lines whose item is no longer in tbInvMaster. TRIM removes the joining
    // space when the name or the description is missing.
    return c.rows(QStringLiteral("SELECT D.ItemID AS \"ItemID\", TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Item Name\", "
                                 "D.ListCost AS \"ListCost\", D.Quantity AS \"Quantity\", D.VAT AS \"Vat\", D.Discount AS \"Discount\", "
                                 "D.TotalNetCost AS \"Total NetCost\" "
                                 "FROM tbInvRRDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE D.RecordNumber = :r "
                                 "ORDER BY D.ItemID, D.LotNumber"),
                  {{QStringLiteral("r"), RecordNumber}});
}
