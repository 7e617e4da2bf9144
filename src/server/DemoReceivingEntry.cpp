/*
 * Builds up to three receiving reports straight in the tables, each as one header followed by its
 * lines under the same record number. The first joins two purchase orders, the second takes back
 * part of a posted report, and the third holds one line of each special kind. Each is skipped when
 * the rows it is built from are lacking, without stopping the others. They share one running
 * record number, read once at the start. The third also changes stock and master rows, so that its
 * conversion and kit lines have the setup they refer to.
 */
#include "server/DemoReceivingEntry.h"

#include "db/Params.h"
#include "server/DemoLines.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"

#include <QDateTime>

namespace server {

namespace {

// Filled by position in the braces below, so a new field belongs at the end with a default; one
// put in the middle would shift the values after it.
struct Header {
    qint64 record;
    QString location, supplier, poNumber, transNum, rrNumber;
    int pu;
    int multi = 0;
    // Set together with oldRecord: a correction points at the report it corrects, and other
    // reports leave both at 0.
    int correction = 0;
    qint64 oldRecord = 0;
};

void insertHeader(db::Connection& c, const Header& h, const QDateTime& when)
{
    // One moment serves as the transaction, invoice and delivery date. The delivery number comes
    // from the record number, so it differs for each report: record 57 gives DR-957.
    c.exec(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, "
                          "SummaryCode, InvoiceDate, PU_ID, CorrectionEntry, OldRecordNumber, MultiPORecNum, Purchaser, DeliveryNum, "
                          "DeliveryDate, InvoiceAmount, EmergencyPurchase) "
                          "VALUES (:r, :rr, :l, :s, :d, :t, :po, 'PU', :d, :pu, :ce, :old, :multi, 'RECV01', :dn, :d, 0, 0)"),
           db::params({{"r", h.record}, {"rr", h.rrNumber}, {"l", h.location}, {"s", h.supplier}, {"d", when}, {"t", h.transNum},
                       {"po", h.poNumber}, {"pu", h.pu}, {"ce", h.correction}, {"old", h.oldRecord}, {"multi", h.multi},
                       {"dn", QStringLiteral("DR-9%1").arg(h.record)}}));
}

// Also filled by position: item, quantity, cost, packing and order number come first, and the
// kinds are set by name afterwards.
struct Line {
    QString item;
    double qty;
    double cost;
    int packing;
    QString poNumber;
    // Regular is derived from these two when the line is written: 1 only if both are 0, so a line
    // is never regular and free or donated at once.
    int free = 0, donation = 0;
    QString priceStatus = QString();
    int transfer = 0;
    QString target = QString();
    int kit = 0;
};

void insertLine(db::Connection& c, qint64 record, const Line& l, const QDate& today)
{
    // The cost is per unit and the quantity may be negative, as on the correction; net and gross
    // amounts come from this one result, so they agree with each other.
    const rrcosting::LineCost cost = demoLineCost(l.cost, l.qty);
    // Quantity and QtyOrdered take the same value and BackOrder is 0, so each line counts as fully
    // delivered. The lot joins item and record: item 1001 on record 57 gives LE100157.
    c.exec(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, "
                          "Deal2, ExpirationDate, NetCost, QtyOrdered, BackOrder, TotalNetCost, VAT, FreeGoods, Donation, Regular, "
                          "PORecordNumber, isADS, isTrans, VatInclusive, AverageCost, POSequenceNumber, AddDiscount, PONumber, "
                          "isConvertKit, isUpdateAllLoc, PriceStatus, TargetLocation, TotalGrossAmount, GrossAmount, dRIVNumber) "
                          "VALUES (:r, :i, :q, :cost, :p, :lot, 0, 0, 0, :exp, :net, :q, 0, :total, :vat, :free, :don, :reg, 0, 0, "
                          ":trans, 'Y', :cost, 0, 0, :po, :kit, 'Y', :ps, :target, :gross, :unitGross, '')"),
           db::params({{"r", record}, {"i", l.item}, {"q", l.qty}, {"cost", l.cost}, {"p", l.packing},
                       {"lot", QStringLiteral("LE%1%2").arg(l.item).arg(record)}, {"exp", today.addDays(400)},
                       {"net", QVariant::fromValue(cost.netCost)}, {"total", QVariant::fromValue(cost.totalNetCost)}, {"vat", kDemoVat},
                       {"gross", QVariant::fromValue(cost.totalGross)}, {"unitGross", QVariant::fromValue(cost.gross)},
                       {"free", l.free}, {"don", l.donation}, {"reg", l.free || l.donation ? 0 : 1}, {"trans", l.transfer},
                       {"po", l.poNumber}, {"kit", l.kit}, {"ps", l.priceStatus}, {"target", l.target}}));
}

} // namespace

// Needs the purchase orders and posted reports in place, since the first two reports copy from
// them. The header numbers are handed out here, so no other code may add receiving headers while
// it runs.
void demoReceivingEntry(db::Connection& c, const QDate& today)
{
    // Yesterday at 10:30, for the first and third reports; the correction takes its date from the
    // report it corrects.
    const QDateTime when(today.addDays(-1), QTime(10, 30));
    // The regulated-drug stores, as a new database has them.
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvPDEALocation")).toInt() == 0)
        for (const char* id : {"19", "20"}) c.exec(QStringLiteral("INSERT INTO tbInvPDEALocation (LocationID) VALUES (:l)"), db::params({{"l", id}}));
    // Starts at 1 in an empty table. The number is raised only where a header is really written,
    // so a skipped report leaves no gap.
    qint64 next = c.value(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader")).toLongLong();

    // Two orders of one supplier at one location, received on one report.
    const db::Rows orders = c.rows(QStringLiteral(
        "SELECT P.RecordNumber, P.PONumber, P.SupplierID, P.LocationID FROM tbInvPOHeader P "
        "WHERE EXISTS (SELECT 1 FROM tbInvPOHeader Q WHERE Q.SupplierID = P.SupplierID AND Q.LocationID = P.LocationID "
        "AND Q.RecordNumber <> P.RecordNumber) ORDER BY P.SupplierID, P.LocationID, P.RecordNumber"));
    // The query keeps only orders that share supplier and location with another, and sorts by
    // both. The first two rows are therefore of the same pair, and the header can take supplier
    // and location from the first.
    if (orders.size() >= 2) {
        const db::Row& a = orders[0];
        const db::Row& b = orders[1];
        // Its number drawn from the multiple-PO series, so the next report against several orders
        // gets the one after it.
        const qint64 multi = nextDocumentNumber(c, DocKind::MultiplePO);
        // The header shows the number of the multiple-PO series in place of an order's own; the
        // lines below keep the number of the order they came from.
        Header h{next++, a.text(QStringLiteral("LocationID")), a.text(QStringLiteral("SupplierID")), multiPOText(multi),
                 QStringLiteral("SI-MULTI-%1").arg(multi), QStringLiteral("New"), 1};
        h.multi = int(multi);
        insertHeader(c, h, when);
        for (const db::Row* po : {&a, &b}) {
            const db::Rows poLines = c.rows(QStringLiteral("SELECT D.ItemID, D.Quantity, D.UnitCost, COALESCE(D.Packing, 1) AS Packing "
                                                           "FROM tbInvPODetails D WHERE D.RecordNumber = :r ORDER BY D.SequenceNumber"),
                                            db::params({{"r", po->int64(QStringLiteral("RecordNumber"))}}));
            // At most three lines of each order, in the order's own sequence, so the report has
            // six at most. They are received at the full ordered quantity and the order's unit
            // cost.
            for (int i = 0; i < poLines.size() && i < 3; ++i)
                insertLine(c, h.record, {poLines[i].text(QStringLiteral("ItemID")), poLines[i].number(QStringLiteral("Quantity")),
                                         poLines[i].number(QStringLiteral("UnitCost")), poLines[i].integer(QStringLiteral("Packing")),
                                         po->text(QStringLiteral("PONumber"))},
                           today);
        }
    }

    // A correction of the first posted report: one of its lines taken back in part.
    const auto posted = c.row(QStringLiteral("SELECT RecordNumber, RRNumber, LocationID, SupplierID, TransNum, TransDate, PONumber "
                                             "FROM tbInvRRHeader WHERE SummaryCode = 'PU' AND Status = 'P' AND COALESCE(CorrectionEntry, 0) = 0 "
                                             "ORDER BY RecordNumber"));
    // The lowest record number among the posted reports that are not corrections themselves, so a
    // correction never corrects another one.
    if (posted) {
        const auto line = c.row(QStringLiteral("SELECT ItemID, Quantity, ListCost, Packing FROM tbInvRRDetails WHERE RecordNumber = :r "
                                               "ORDER BY ItemID"),
                                db::params({{"r", posted->int64(QStringLiteral("RecordNumber"))}}));
        if (line) {
            // Repeats the original's RR, invoice and order numbers; only the record number is new,
            // and oldRecord ties the two together.
            Header h{next++, posted->text(QStringLiteral("LocationID")), posted->text(QStringLiteral("SupplierID")),
                     posted->text(QStringLiteral("PONumber")), posted->text(QStringLiteral("TransNum")),
                     posted->text(QStringLiteral("RRNumber")), 1};
            h.correction = 1;
            h.oldRecord = posted->int64(QStringLiteral("RecordNumber"));
            // One second after the original, so that it sorts right behind it by date.
            insertHeader(c, h, posted->dateTime(QStringLiteral("TransDate")).addSecs(1));
            // A quantity of -1 takes back one unit at the list cost the original line was received
            // at.
            insertLine(c, h.record, {line->text(QStringLiteral("ItemID")), -1, line->number(QStringLiteral("ListCost")),
                                     line->integer(QStringLiteral("Packing")), posted->text(QStringLiteral("PONumber"))},
                       today);
        }
    }

    // Lines of each kind on one report from an outside supplier: free goods, a donation, prices
    // up and down, an item received into another code (sent to a location stocking it), a kit.
    const db::Rows stocked = c.rows(QStringLiteral(
        "SELECT I.ItemID, I.LocationID, COALESCE(M.ListCost, 1) AS ListCost, COALESCE(M.Packing, 1) AS Packing FROM tbInvent I "
        "INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID WHERE I.LocationID = (SELECT MIN(LocationID) FROM tbInvent) "
        "AND COALESCE(I.ItemStatus, 0) <> 1 AND COALESCE(M.ItemStatus, 0) <> 1 ORDER BY I.ItemID"));
    // MIN over an empty table gives null, read here as empty text, which skips the whole third
    // report.
    const auto supplier = c.value(QStringLiteral("SELECT MIN(SupplierID) FROM tbInvSupplier")).toString();
    const auto kit = c.value(QStringLiteral("SELECT MIN(KitID) FROM tbInvKit")).toString();
    // Rows 0 to 5 are used below: five become lines and the sixth is only the conversion's target.
    if (stocked.size() >= 6 && !supplier.isEmpty()) {
        // The query reads a single location, so the first row's location holds for all of them.
        const QString location = stocked[0].text(QStringLiteral("LocationID"));
        // The fifth item converts into the sixth, which the location stocks.
        const QString source = stocked[4].text(QStringLiteral("ItemID"));
        const QString target = stocked[5].text(QStringLiteral("ItemID"));
        // Set on this location's stock row only; the item's other locations keep their own code.
        c.exec(QStringLiteral("UPDATE tbInvent SET TransCode = :t WHERE ItemID = :i AND LocationID = :l"),
               db::params({{"t", target}, {"i", source}, {"l", location}}));
        // KitID sits on the master row, so it holds for the item at each location.
        if (!kit.isEmpty())
            c.exec(QStringLiteral("UPDATE tbInvMaster SET KitID = :k WHERE ItemID = :i"),
                   db::params({{"k", kit}, {"i", stocked[3].text(QStringLiteral("ItemID"))}}));
        Header h{next++, location, supplier, QString(), QStringLiteral("SI-KINDS-1"), QStringLiteral("New"), 3};
        insertHeader(c, h, when);
        // A plain line of two units at list cost, without an order number. Each kind below starts
        // from it and changes only what makes it special.
        auto base = [&](int i) {
            const db::Row& r = stocked[i];
            return Line{r.text(QStringLiteral("ItemID")), 2, r.number(QStringLiteral("ListCost")), r.integer(QStringLiteral("Packing")), QString()};
        };
        Line free = base(0);
        free.free = 1;
        Line donation = base(1);
        donation.donation = 1;
        Line up = base(2);
        up.cost = up.cost * 1.1;
        up.priceStatus = QStringLiteral("I");
        Line kitLine = base(3);
        // Without a kit in the database the line stays, as a plain price decrease.
        kitLine.kit = kit.isEmpty() ? 0 : 1;
        kitLine.cost = kitLine.cost * 0.9;
        kitLine.priceStatus = QStringLiteral("D");
        Line transfer = base(4);
        transfer.transfer = 1;
        // The line holds only the location; the item it turns into is found through the TransCode
        // set above.
        transfer.target = location;
        // The braces copy the lines, so any change to one must be made before this point.
        for (const Line& l : {free, donation, up, kitLine, transfer}) insertLine(c, h.record, l, today);
    }
}

} // namespace server
