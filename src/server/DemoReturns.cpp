/*
 * Stores one open return in a demo database through the same calls a real return uses. The posted
 * receiving reports are walked in record order, returnDocumentLines supplies their lines, and the
 * first line that can give up a unit becomes a one-line document for saveReturn. If no line
 * qualifies, the function ends without writing or reporting anything.
 */
#include "server/DemoReturns.h"

#include "db/Params.h"
#include "server/procs/returns/ReturnProcs.h"

namespace server {

void demoReturns(db::Connection& c, const QDate& today)
{
    // A null CorrectionEntry counts as no correction. The fixed order by RecordNumber makes the
    // same data give the same return.
    const db::Rows reports = c.rows(QStringLiteral("SELECT H.SupplierID, H.LocationID, H.TransNum, COALESCE(H.PONumber, '') AS PONumber, "
                                                   "COALESCE(H.RIVNumber, '') AS RIVNumber FROM tbInvRRHeader H "
                                                   "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                                   "ORDER BY H.RecordNumber"));
    for (const db::Row& h : reports) {
        const QString supplier = h.text(QStringLiteral("SupplierID")).trimmed(), location = h.text(QStringLiteral("LocationID")).trimmed();
        for (const db::Row& l : returns::returnDocumentLines(c, supplier, location, h.text(QStringLiteral("TransNum")), QStringLiteral("PU"))) {
            const QString item = l.text(QStringLiteral("Code")).trimmed();
            const double onHand = c.value(QStringLiteral("SELECT COALESCE(OnHand, 0) FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                          db::params({{"l", location}, {"i", item}}))
                                      .toDouble();
            // Both limits must hold: with 5 left on the invoice but 0 on hand at the location, the
            // unit is no longer there to send back.
            if (l.number(QStringLiteral("Left")) < 1 || onHand < 1) continue;
            returns::ReturnDocument doc;
            doc.LocationID = location;
            doc.SupplierID = supplier;
            doc.TransDate = QDateTime(today.addDays(-1), QTime(9, 15));
            doc.DocNum = h.text(QStringLiteral("TransNum")).trimmed();
            doc.PONumber = h.text(QStringLiteral("PONumber"));
            doc.RIVNumber = h.text(QStringLiteral("RIVNumber"));
            doc.Remarks = QStringLiteral("WRONG STRENGTH DELIVERED");
            returns::ReturnLine line;
            line.ItemID = item;
            line.Quantity = 1;
            line.NetCost = l.money(QStringLiteral("Unit Cost"));
            // The total equals the unit cost only because Quantity is 1; another quantity needs
            // the product here.
            line.TotalNetCost = line.NetCost;
            line.LotNumber = l.text(QStringLiteral("Lot No."));
            line.ExpirationDate = l.date(QStringLiteral("Expiry"));
            line.Packing = l.value(QStringLiteral("Packing"));
            line.Discount = l.number(QStringLiteral("Discount"));
            line.VAT = l.number(QStringLiteral("VAT"));
            line.VATInclusive = l.text(QStringLiteral("VAT Incl.")).trimmed();
            doc.lines << line;
            returns::saveReturn(c, doc, true);
            // Leaves both loops, so a call adds one return at most.
            return;
        }
    }
}

} // namespace server
