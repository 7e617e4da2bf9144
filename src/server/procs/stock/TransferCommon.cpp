/*
 * Supplies the steps the transfer procedures share: refusals, header and line reads, cost lookups
 * and the marking of a request. The database work runs on the caller's connection and nothing is
 * kept between calls. A refusal leaves by exception, so undoing earlier changes rests with the
 * caller's transaction. readHeader and takeHeader both build their Header through headerOf, so a
 * column read there must also stand in kHeaderColumns.
 */
#include "server/procs/stock/TransferCommon.h"

#include "db/Bulk.h"
#include "db/Params.h"

#include <QHash>

namespace transfers::detail {

using db::params;

// Checks the depth and opens nothing itself, so a procedure calls it before its first write;
// `what` begins the error text.
void needTransaction(db::Connection& c, const char* what)
{
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("%1 needs an open transaction.").arg(QLatin1String(what)), kTransferSource);
}

// An empty or blank number, or NEW in any letter case, means that the document has not been given
// its number yet.
bool isNewNumber(const QString& number)
{
    const QString n = number.trimmed();
    return n.isEmpty() || n.compare(QStringLiteral("NEW"), Qt::CaseInsensitive) == 0;
}

void refuseInactiveLocations(db::Connection& c, const QStringList& locations)
{
    QHash<QString, db::Row> found;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, Location, Status FROM tbInvLocation WHERE %1")
                                       .arg(db::inList(c.dialect(), QStringLiteral("LocationID"), QStringLiteral(":ids"))),
                                   {{QStringLiteral("ids"), db::listValue(c.dialect(), locations)}}))
        found.insert(r.text(QStringLiteral("LocationID")).trimmed(), r);
    // The rows were fetched in one query, and the check then follows the caller's order, so the
    // refusal names the first bad location of the list. A location listed twice is simply checked
    // twice.
    for (const QString& id : locations) {
        const auto r = found.constFind(id.trimmed());
        if (r == found.constEnd()) refuse(QStringLiteral("Location %1 is not on file.").arg(id));
        if (r->text(QStringLiteral("Status")).trimmed() == QStringLiteral("I"))
            refuse(QStringLiteral("Location %1 is inactive.").arg(r->text(QStringLiteral("Location")).trimmed()));
    }
}

void refuseInactive(db::Connection& c, const QStringList& locations, const QStringList& items)
{
    refuseInactiveLocations(c, locations);
    // A document without items has its locations checked and runs no item query.
    if (items.isEmpty()) return;
    const db::Dialect& d = c.dialect();
    QHash<QString, db::Row> found;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, ItemName, ItemStatus FROM tbInvMaster WHERE %1")
                                       .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("items"), db::listValue(d, items)}}))
        found.insert(r.text(QStringLiteral("ItemID")).trimmed(), r);
    // The ids are looked up as given among trimmed keys, so callers pass them trimmed. The pointer
    // handed back points into `found`, which must stay unchanged while the check runs.
    refuseInactiveItems(items, [&](const QString& id) {
        const auto r = found.constFind(id);
        return r == found.constEnd() ? nullptr : &*r;
    });
}

namespace {

const QString kHeaderColumns = QStringLiteral("RecordNumber, TransNum, TransDate, LocationID, TargetLocationID, Status, IRDocNum, EditCount, CorrectionEntry");

Header headerOf(const db::Row& r, qint64 record)
{
    Header h;
    h.record = record;
    h.number = r.text(QStringLiteral("TransNum")).trimmed();
    h.source = r.text(QStringLiteral("LocationID")).trimmed();
    h.target = r.text(QStringLiteral("TargetLocationID")).trimmed();
    h.status = r.text(QStringLiteral("Status")).trimmed();
    h.request = r.text(QStringLiteral("IRDocNum")).trimmed();
    h.date = r.dateTime(QStringLiteral("TransDate"));
    h.editCount = r.integer(QStringLiteral("EditCount"));
    h.correction = r.flag(QStringLiteral("CorrectionEntry"));
    return h;
}

} // namespace

std::optional<Header> readHeader(db::Connection& c, qint64 record, bool withLines)
{
    const auto r = c.row(QStringLiteral("SELECT %1%2 FROM tbInvWithdrawHeader WHERE RecordNumber = :r")
                             .arg(kHeaderColumns, withLines ? QStringLiteral(", EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = :r) AS HasLines")
                                                            : QString()),
                         params({{"r", record}}));
    if (!r) return std::nullopt;
    Header h = headerOf(*r, record);
    // hasLines is set here alone; without `withLines` it stays false even for a document that has
    // lines, so a caller must not read it then.
    if (withLines) h.hasLines = r->flag(QStringLiteral("HasLines"));
    return h;
}

// The WHERE of `update` can name the state the header must be in, which makes the check and the
// change one step: nothing comes back when the header was not in that state. RETURNING is appended
// to the text, so `update` must end where that clause may follow. hasLines is left false.
std::optional<Header> takeHeader(db::Connection& c, qint64 record, const QString& update, const db::Params& values)
{
    const auto r = c.row(update + QStringLiteral(" RETURNING ") + kHeaderColumns, values);
    if (!r) return std::nullopt;
    return headerOf(*r, record);
}

db::Rows readLines(db::Connection& c, qint64 record)
{
    return c.rows(QStringLiteral("SELECT ItemID, Quantity, UnitCost, AverageCost, isADS, isTrans, isTransKit, ExpiryDate, LotNumber, PostedCost, isWCItem, "
                                 "TargetAverageCost "
                                 "FROM tbInvWithdrawDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                  params({{"r", record}}));
}

ItemCosts costsAt(db::Connection& c, const QString& item, const QString& location)
{
    // The left join keeps an item that has no stock row at the location, and COALESCE also falls
    // back to the master when the stock row's average is null. With both null the average stays a
    // null variant.
    const auto r = c.row(QStringLiteral("SELECT M.ListCost, M.Packing, COALESCE(A.AverageCost, M.AverageCost) AS AverageCost FROM tbInvMaster M "
                                        "LEFT JOIN tbInvent A ON A.ItemID = M.ItemID AND A.LocationID = :location WHERE M.ItemID = :item"),
                         params({{"item", item}, {"location", location}}));
    if (!r) refuse(QStringLiteral("Item %1 is not on file.").arg(item));
    ItemCosts k;
    k.averageCost = r->value(QStringLiteral("AverageCost"));
    k.listCost = r->value(QStringLiteral("ListCost"));
    // A null packing counts as 1, while a stored zero is passed on as zero, so a caller that
    // divides by it must check.
    k.packing = r->value(QStringLiteral("Packing")).isNull() ? 1 : r->number(QStringLiteral("Packing"));
    return k;
}

void acceptRequest(db::Connection& c, const QString& request, qint64 RecordNumber)
{
    if (request.isEmpty()) return;
    const db::Params req = params({{"doc", request}, {"r", RecordNumber}});
    // The whole request is accepted here, but the next statement marks just the items on the
    // transfer's lines. With A, B and C requested and A and B transferred, all three rows get
    // Status 'A' and only A and B get InvStatus 'P'.
    c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'A' WHERE DocumentNumber = :doc"), req);
    c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET InvStatus = 'P' WHERE DocumentNumber = :doc AND ItemID IN "
                          "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r)"),
           req);
}

Currency postedUnitCost(db::Connection& c, const Header& h, const db::Row& line, const stock::LockedRows& locked, const QString& item)
{
    const QVariant kept = line.value(QStringLiteral("PostedCost"));
    // The test is for null, not zero: goods posted at a cost of 0.00 keep that cost and do not
    // fall through to the card.
    if (!kept.isNull()) return Currency::fromVariant(kept);
    // The quantity is matched as the line stores it, so a card row of another quantity is passed
    // over even when number, item and locations agree. The date, then the sequence number, settles
    // which of several matches is the latest.
    const QVariant carded = c.value(QStringLiteral("SELECT NetCost FROM tbInvStockCard WHERE LocationID = :source AND ItemID = :item "
                                                   "AND SummaryCode = 'WD' AND RefNum = :number AND TargetLocationID = :target "
                                                   "AND Quantity = :quantity AND NetCost IS NOT NULL "
                                                   "ORDER BY TransDate DESC, SequenceNumber DESC LIMIT 1"),
                                    params({{"source", h.source},
                                            {"item", item},
                                            {"number", h.number},
                                            {"target", h.target},
                                            {"quantity", line.number(QStringLiteral("Quantity"))}}));
    if (carded.isValid() && !carded.isNull()) return Currency::fromVariant(carded);
    return locked.averageCost(h.source, item);
}

} // namespace transfers::detail
