// Correcting a transfer: the non-retail correction of a posted line, and what a correction entry
// may take back of an issued document.
#include "server/procs/stock/TransferProcs.h"

#include "db/Params.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockValue.h"
#include "server/procs/stock/TransferCommon.h"

#include <QDate>

namespace transfers {

using db::params;
using namespace detail;

namespace {

// The on hand of an item at a location before a correction puts stock back, as read under the
// stock service's locks; 0 where the location keeps no stock row of it.
double Get_ActualOnhand(const stock::LockedRows& locked, const QString& LocationID, const QString& ItemID)
{
    const stock::Position* p = locked.position(LocationID, ItemID);
    return p ? p->onHand : 0;
}

// Posted corrections of an issued document's line (stored negative), summed.
const QString kPostedCorrections = QStringLiteral(
    "COALESCE((SELECT SUM(C.Quantity) FROM tbInvWithdrawDetails C JOIN tbInvWithdrawHeader CH ON CH.RecordNumber = C.RecordNumber "
    "WHERE CH.CorrectsRecordNumber = D.RecordNumber AND CH.Status = 'P' AND C.ItemID = D.ItemID), 0)");

// The issued documents of LoadIssuanceList: posted, not corrections, the newest first.
db::Rows issuanceList(db::Connection& c, const char* locationColumn, const QString& location, const QString& DocNum)
{
    const db::Dialect& d = c.dialect();
    // `locationColumn` becomes part of the SQL text, so it must be a fixed column name and never
    // user input; the location and the search text are bound. COALESCE lets a document with a null
    // number be compared as empty text. Amount is taken from the quantities as issued and does not
    // go down with later corrections, unlike the amounts of sp_Inv_IssuanceListDetails.
    return c.rows(QStringLiteral("SELECT H.TransNum AS \"Document #\", H.TransDate AS \"Date\", "
                                 "(SELECT SUM(D.Quantity * D.UnitCost) FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber) "
                                 "AS \"Amount\", L.Location AS \"Destination\", H.TargetLocationID AS \"TargetLocationID\", "
                                 "H.RecordNumber AS \"RecordNumber\" FROM tbInvWithdrawHeader H "
                                 "LEFT JOIN tbInvLocation L ON L.LocationID = H.TargetLocationID "
                                 "WHERE H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 AND H.%1 = :location AND %2 "
                                 "ORDER BY H.TransDate DESC, H.RecordNumber DESC")
                      .arg(QLatin1String(locationColumn), d.likeNoCase(QStringLiteral("COALESCE(H.TransNum, '')"), QStringLiteral(":search"))),
                  params({{"location", location.trimmed()}, {"search", db::likeContains(DocNum.trimmed())}}));
}

} // namespace

// Checks the document, marks the line as corrected, locks the stock, values the goods and then
// moves them, giving back the source's on hand before and after. The mark and the movement must
// stand or fall together, which is why an open transaction is required: a refusal or failure after
// the mark must be able to undo it.
OnHandChange sp_Inv_SaveWithdrawalCorrection(db::Connection& c, qint64 RecordNumber, const QString& ItemID, const QString& LocationID,
                                             const QString& UserID)
{
    needTransaction(c, "A withdrawal correction");
    const auto h = readHeader(c, RecordNumber);
    if (!h || h->status != QStringLiteral("P")) refuse(QStringLiteral("The transfer is no longer posted."));
    if (h->source != LocationID.trimmed()) refuse(QStringLiteral("The transfer was not issued from location %1.").arg(LocationID.trimmed()));
    const db::Params key = params({{"r", RecordNumber}, {"item", ItemID.trimmed()}});
    const auto line = c.row(QStringLiteral("SELECT Quantity, PostedCost FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND ItemID = :item "
                                           "AND ForRetail = 'N'"),
                            key);
    if (!line) refuse(QStringLiteral("Item %1 is not a non-retail line of the transfer.").arg(ItemID.trimmed()));
    // The condition on isWCItem makes this update the claim on the line: a second correction
    // changes no row and is refused before any stock moves, so the same goods are not put back
    // twice.
    if (c.exec(QStringLiteral("UPDATE tbInvWithdrawDetails SET isWCItem = 1 WHERE RecordNumber = :r AND ItemID = :item AND isWCItem IS NULL"), key) == 0)
        refuse(kAlreadyCorrected);
    stock::Movement m;
    m.location = h->source;
    m.item = ItemID.trimmed();
    // The sign gives the direction: a positive quantity brings goods back to the source, and a
    // correction entry's negative one takes them out.
    m.quantity = line->number(QStringLiteral("Quantity"));
    m.code = QStringLiteral("WR");
    m.reference = h->number;
    m.otherLocation = h->target;
    m.user = UserID;
    // A correction entry's line is negative: its correction takes the goods the entry brought back
    // out of the source again.
    m.correction = h->correction;
    stock::Options options;
    // The source may no longer keep a stock row for the item; its on hand then counts as 0 and the
    // movement may create the row.
    options.createMissingRows = true;
    // The lock comes before the on hand and the average are read, so that the new average is
    // worked out from the same figures the movement starts from.
    stock::LockedRows locked = stock::lock(c, {m.location}, {m.item});
    OnHandChange change;
    change.before = Get_ActualOnhand(locked, m.location, m.item);
    // The goods come back at the unit cost they left at, and move the source's average as a
    // delivery of that value would. A correction entry's line (negative) takes them out again as
    // stock::takeOut says.
    Currency unit = postedUnitCost(c, *h, *line, locked, m.item);
    Currency value = unit * m.quantity;
    const Currency before = locked.averageCost(m.location, m.item);
    if (m.quantity < 0) {
        // takeOut expects positive figures, hence the turned signs here and on the way back. With
        // 5 units on hand at 10.00 and a line of -5 posted at 12.00, the value starts as -60.00;
        // as these are the last units they go at 50.00, so `value` becomes -50.00 and `unit`
        // 10.00, and the card row's cost and amount still agree.
        const stock::Outgoing goes = stock::takeOut(change.before, before, -m.quantity, -value);
        if (goes.value != -value) {
            value = -goes.value;
            unit = goes.value / -m.quantity;
        }
    }
    // This must follow the adjustment above, so that the average fits the value the card row
    // carries. For goods coming back, 10 units at 5.00 joined by 5 worth 60.00 make 110.00 over 15
    // units, about 7.33.
    const Currency after = stock::averageAfter(change.before, before, m.quantity, value);
    m.netCost = QVariant::fromValue(unit);
    m.amount = QVariant::fromValue(value);
    m.averageCost = QVariant::fromValue(after);
    // The average that moved goes to the stock row with its stock.
    stock::StockValues average{{QStringLiteral("AverageCost")}, {}};
    // When the average has not changed no row is added, and the movement is given no new average
    // to write.
    if (after != before) average.rows.insert(stock::StockKey{m.location, m.item}, {QVariant::fromValue(after)});
    // `locked` is given away here, so anything needed from it must be read earlier. One movement
    // goes in, and value(0) picks its resulting on hand.
    change.after = stock::move(c, {m}, std::move(locked), options, average).value(0);
    return change;
}

db::Rows sp_Inv_Load_WithdrawalCorrection_Header(db::Connection& c, const QDate& from, const QDate& to, const QString& LocationID,
                                                 const QString& DocNum)
{
    const db::Dialect& d = c.dialect();
    // A document number replaces the date range altogether, so an old transfer is found whatever
    // dates are given. It must match the whole number apart from letter case and outer spaces. The
    // range compares dates without their time, so transfers made late on the `to` day are
    // included.
    QString where = DocNum.trimmed().isEmpty() ? QStringLiteral("AND %1 BETWEEN :from AND :to").arg(d.dateOnly(QStringLiteral("H.TransDate")))
                                                : QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(:doc)");
    // Correction entries are not filtered out, so a posted one with open non-retail lines is
    // listed too; sp_Inv_SaveWithdrawalCorrection handles their negative quantities.
    return c.rows(QStringLiteral("SELECT H.RecordNumber AS \"RecordNumber\", H.LocationID, L.Location AS \"Location\", H.TargetLocationID, "
                                 "T.Location AS \"TargetLocation\", H.TransDate AS \"TransDate\", H.TransNum AS \"TransNum\" "
                                 "FROM tbInvWithdrawHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                 "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID WHERE H.Status = 'P' AND H.LocationID = :location "
                                 "AND EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber AND D.ForRetail = 'N' "
                                 "AND D.isWCItem IS NULL) %1 ORDER BY H.TransDate, H.RecordNumber")
                      .arg(where),
                  params({{"location", LocationID.trimmed()}, {"from", from}, {"to", to}, {"doc", DocNum.trimmed()}}));
}

db::Rows sp_Inv_Load_WithdrawalCorrection_Details(db::Connection& c, qint64 RecordNumber)
{
    // These are the same line conditions that sp_Inv_SaveWithdrawalCorrection tests, so a line
    // drops out of the list once it is corrected. The two must change together, or the list would
    // offer lines that the save refuses.
    return c.rows(QStringLiteral("SELECT D.ItemID AS \"Code\", M.ItemName AS \"Item Description\", D.Quantity AS \"Quantity\" "
                                 "FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.RecordNumber = :r AND D.ForRetail = 'N' AND D.isWCItem IS NULL ORDER BY D.ItemID"),
                  params({{"r", RecordNumber}}));
}

db::Rows sp_Inv_IssuanceList(db::Connection& c, const QString& LocationID, const QString& DocNum)
{
    return issuanceList(c, "LocationID", LocationID, DocNum);
}

db::Rows sp_Inv_IssuanceListByTargetLocation(db::Connection& c, const QString& TargetLocationID, const QString& DocNum)
{
    return issuanceList(c, "TargetLocationID", TargetLocationID, DocNum);
}

db::Rows sp_Inv_IssuanceListDetails(db::Connection& c, qint64 RecordNumber)
{
    // Posted corrections are negative, so adding them gives what is left to take back: 10 issued
    // with -3 corrected shows 7, and the amount is 7 times the unit cost. The inserted subquery
    // refers to D, so the details table must keep that alias. While a correction entry of the
    // document has no status yet, the list comes back empty for the whole document, not just for
    // the items on that entry.
    return c.rows(QStringLiteral("SELECT M.ItemName AS \"Product Name\", D.Quantity + %1 AS \"Qty.\", "
                                 "(D.Quantity + %1) * D.UnitCost AS \"Amount\", D.ItemID AS \"Code\", D.ForRetail AS \"Retail\" "
                                 "FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.RecordNumber = :r AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawHeader O "
                                 "WHERE O.CorrectsRecordNumber = :open AND O.Status IS NULL) ORDER BY D.ItemID")
                      .arg(kPostedCorrections),
                  params({{"r", RecordNumber}, {"open", RecordNumber}}));
}

double sp_Inv_CorrectionLimit(db::Connection& c, qint64 CorrectsRecordNumber, const QString& ItemID)
{
    // Uses the same sum as the details list, so limit and list agree: 10 issued and 3 taken back
    // allow 7 more. An entry that is not posted yet does not lower the limit.
    const auto r = c.row(QStringLiteral("SELECT SUM(D.Quantity + %1) AS Allowed FROM tbInvWithdrawDetails D "
                                        "WHERE D.RecordNumber = :r AND D.ItemID = :item")
                             .arg(kPostedCorrections),
                         params({{"r", CorrectsRecordNumber}, {"item", ItemID.trimmed()}}));
    return r ? r->number(QStringLiteral("Allowed")) : 0;
}

void sp_Inv_ApproveCorrection(db::Connection& c, qint64 RecordNumber, const QString& ApprovedBy)
{
    needTransaction(c, "An approval");
    // The time comes from the database's clock. Approving again replaces the earlier name and
    // time, and the header's Status is left as it is.
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET ApprovedBy = :by, ApprovedDate = %1 WHERE RecordNumber = :r").arg(c.dialect().now()),
           params({{"by", ApprovedBy.trimmed()}, {"r", RecordNumber}}));
}

} // namespace transfers
