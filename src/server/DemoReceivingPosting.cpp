/*
 * Adds up to two receiving reports whose lines test special cases of posting: one dated before
 * later movements of its items, and one with an ADS line and a lot-tracked line. Both are inserted
 * straight into the tables, header first and then lines under the same record number; nothing is
 * posted here. A missing supplier ends the work before any write, while a missing dispensing
 * location or too few items there ends it with the first report kept.
 */
#include "server/DemoReceivingPosting.h"

#include "db/Params.h"
#include "server/DemoLines.h"

#include <QDateTime>
#include <algorithm>

namespace server {

namespace {

// `when` becomes the transaction, invoice and delivery date alike, so a back-dated report is
// back-dated throughout. Record 57 gets the delivery number DR-857.
void insertPostedHeader(db::Connection& c, qint64 record, const QString& location, const QString& supplier, const QString& invoice,
                  const QDateTime& when)
{
    c.exec(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, "
                          "SummaryCode, InvoiceDate, PU_ID, CorrectionEntry, OldRecordNumber, MultiPORecNum, Purchaser, DeliveryNum, "
                          "DeliveryDate, InvoiceAmount, EmergencyPurchase, EditCount) "
                          "VALUES (:r, 'New', :l, :s, :d, :t, '', 'PU', :d, 3, 0, 0, 0, 'RECV01', :dn, :d, 0, 0, 0)"),
           db::params({{"r", record}, {"l", location}, {"s", supplier}, {"d", when}, {"t", invoice},
                       {"dn", QStringLiteral("DR-8%1").arg(record)}}));
}

// Filled by position; a line that gives only the first four values is neither ADS nor tied to a
// lot or expiry.
struct PostedLine {
    QString item;
    double qty;
    double cost;
    int packing;
    int ads = 0;
    QString lot = QString();
    QDate expiry = QDate();
};

void insertPostedLine(db::Connection& c, qint64 record, const PostedLine& l)
{
    const rrcosting::LineCost cost = demoLineCost(l.cost, l.qty);
    // FreeGoods is fixed at 1 and Regular at 0, and no purchase order is named, so each line goes
    // in as free goods, though with its cost amounts filled. An expiry that was not given is
    // stored as null, not as an invalid date.
    c.exec(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, "
                          "Deal2, ExpirationDate, NetCost, QtyOrdered, BackOrder, TotalNetCost, VAT, FreeGoods, Donation, Regular, "
                          "PORecordNumber, isADS, isTrans, VatInclusive, AverageCost, AddDiscount, PONumber, isConvertKit, "
                          "isUpdateAllLoc, PriceStatus, TargetLocation, TotalGrossAmount, GrossAmount, dRIVNumber) "
                          "VALUES (:r, :i, :q, :cost, :p, :lot, 0, 0, 0, :exp, :net, :q, 0, :total, :vat, 1, 0, 0, 0, :ads, 0, 'Y', :cost, "
                          "0, '', 0, 'N', '', '', :gross, :unitGross, '')"),
           db::params({{"r", record}, {"i", l.item}, {"q", l.qty}, {"cost", l.cost}, {"p", l.packing}, {"lot", l.lot},
                       {"exp", l.expiry.isValid() ? QVariant(l.expiry) : QVariant()}, {"net", QVariant::fromValue(cost.netCost)},
                       {"total", QVariant::fromValue(cost.totalNetCost)}, {"vat", kDemoVat}, {"gross", QVariant::fromValue(cost.totalGross)},
                       {"unitGross", QVariant::fromValue(cost.gross)}, {"ads", l.ads}}));
}

} // namespace

void demoReceivingPosting(db::Connection& c, const QDate& today)
{
    // Read once, so both reports number from here; if the first is not written, the second takes
    // its number.
    qint64 next = c.value(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader")).toLongLong();
    const QString supplier = c.value(QStringLiteral("SELECT MIN(SupplierID) FROM tbInvSupplier")).toString();
    if (supplier.isEmpty()) return;

    // Two items of the location with the most card rows, received on a report dated before their
    // last movements there.
    const db::Rows moved = c.rows(QStringLiteral(
        "SELECT S.LocationID, S.ItemID, MAX(S.TransDate) AS LastMove, MAX(COALESCE(M.ListCost, 1)) AS ListCost, "
        "MAX(COALESCE(M.Packing, 1)) AS Packing FROM tbInvStockCard S "
        "INNER JOIN tbInvent I ON I.LocationID = S.LocationID AND I.ItemID = S.ItemID "
        "INNER JOIN tbInvMaster M ON M.ItemID = S.ItemID "
        "WHERE S.LocationID = (SELECT LocationID FROM tbInvStockCard GROUP BY LocationID ORDER BY COUNT(*) DESC, LocationID LIMIT 1) "
        "AND COALESCE(M.ItemStatus, 0) <> 1 AND COALESCE(I.ItemStatus, 0) <> 1 "
        "GROUP BY S.LocationID, S.ItemID HAVING COUNT(*) > 1 ORDER BY S.ItemID LIMIT 2"));
    // The query stops at two rows, so this fails only when fewer than two items have more than one
    // card row there.
    if (moved.size() == 2) {
        // The report must precede the last movement of both items, so it is dated from the earlier
        // one. Last movements on 10 and 14 May give 10 May, less three days: 7 May.
        QDateTime earliest = moved[0].dateTime(QStringLiteral("LastMove"));
        for (const db::Row& r : moved) earliest = std::min(earliest, r.dateTime(QStringLiteral("LastMove")));
        const qint64 record = next++;
        insertPostedHeader(c, record, moved[0].text(QStringLiteral("LocationID")), supplier, QStringLiteral("SI-BACKDATED-1"),
                     earliest.addDays(-3));
        for (const db::Row& r : moved)
            insertPostedLine(c, record, {r.text(QStringLiteral("ItemID")), 3, r.number(QStringLiteral("ListCost")), r.integer(QStringLiteral("Packing"))});
    }

    // A dispensing location's ADS stock and a lot-tracked item, on one report.
    const auto place = c.value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvLocation WHERE isDispensingArea = 1"));
    // MIN gives a null row when no location is a dispensing area.
    if (place.isNull() || !place.isValid()) return;
    const db::Rows stocked = c.rows(QStringLiteral("SELECT I.ItemID, COALESCE(M.ListCost, 1) AS ListCost, COALESCE(M.Packing, 1) AS Packing "
                                                   "FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                                   "WHERE I.LocationID = :l AND COALESCE(M.ItemStatus, 0) <> 1 AND COALESCE(I.ItemStatus, 0) <> 1 "
                                                   "ORDER BY I.ItemID LIMIT 2"),
                                    db::params({{"l", place}}));
    // Checked before the update below, so no item is marked as lot-tracked unless its report
    // follows.
    if (stocked.size() < 2) return;
    // The mark is on the master row, so the item becomes lot-tracked at each location, not only
    // this one.
    c.exec(QStringLiteral("UPDATE tbInvMaster SET WithLOTNumber = 1 WHERE ItemID = :i"), db::params({{"i", stocked[1].text(QStringLiteral("ItemID"))}}));
    const qint64 record = next++;
    insertPostedHeader(c, record, place.toString(), supplier, QStringLiteral("SI-ADS-1"), QDateTime(today.addDays(-1), QTime(11, 0)));
    // Four units marked as ADS, with no lot or expiry; the 1 at the end is the ads field.
    insertPostedLine(c, record, {stocked[0].text(QStringLiteral("ItemID")), 4, stocked[0].number(QStringLiteral("ListCost")),
                           stocked[0].integer(QStringLiteral("Packing")), 1});
    // The explicit 0 keeps this line out of ADS and makes room for the lot and expiry after it.
    // Record 58 gives lot LT-58, expiring 540 days from today.
    insertPostedLine(c, record, {stocked[1].text(QStringLiteral("ItemID")), 2, stocked[1].number(QStringLiteral("ListCost")),
                           stocked[1].integer(QStringLiteral("Packing")), 0, QStringLiteral("LT-%1").arg(record), today.addDays(540)});
}

} // namespace server
