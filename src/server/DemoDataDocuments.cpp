// The sample's documents, oldest first: requisitions, orders, receiving, withdrawals, request
// orders and plans, counts and the rest.
#include "server/DemoDataSample.h"
#include "server/DemoLines.h"

#include <algorithm>
#include <cmath>

namespace server::demodata {

// Documents, oldest first.

void Sample::requisitions()
{
    // Requisitions of the main warehouse: processed into orders (the first two wholly received,
    // the third in part, as the receiving postings below leave them), cancelled, deleted, pending.
    struct Riv { int day; const char* status; const char* approvedBy; const char* purpose; int from; int lines; };
    // The position of a row matters: purchaseOrders names requisitions 1, 2, 3 and 6, so a row
    // inserted or moved here would attach its orders to the wrong requisition. Its matching orders
    // repeat the same first item and line count (0 and 5, 40 and 4, 80 and 6, 200 and 5) so that
    // order and requisition pick the same items. An empty approvedBy stands for a requisition not
    // yet approved.
    const Riv rivs[] = {
        {3, "C", "SUPV01", "REPLENISHMENT OF FAST-MOVING DRUGS", 0, 5},
        {18, "C", "SUPV01", "MONTHLY REQUIREMENT OF ANTIBIOTICS", 40, 4},
        {38, "B", "SUPV01", "STOCK LEVEL BELOW MINIMUM", 80, 6},
        {58, "C", "SUPV01", "DUPLICATE REQUEST", 120, 3},
        {78, "D", "", "WRONG LOCATION", 160, 2},
        {110, "U", "SUPV01", "REQUIREMENT FOR THE COMING QUARTER", 200, 5},
        {118, "U", "", "ADDITIONAL IV FLUIDS FOR THE WARDS", 20, 3},
    };
    // Rows are gathered first and written by two put calls at the end, so the values of a row must
    // keep the order of the column names given there.
    Values headers, details;
    for (const Riv& r : rivs) {
        // The record number doubles as the requisition number. purchaseOrders and requestsAndPlans
        // rely on that when they write the number as text in one column and as an integer in
        // another.
        const int record = ++lastRIV;
        const QString number = QString::number(record);
        const QDateTime when = at(r.day, 9);
        const QList<int> picked = itemsStockedAt(QStringLiteral("1"), r.lines, r.from, true);
        // The test on the first character of approvedBy fills the approver and the approval time
        // together or leaves both null; the approval falls one hour after the requisition. A
        // deleted requisition carries the supervisor as its user, the others the purchaser.
        headers << QVariantList{record, number, when, QStringLiteral("1"), QString::fromLatin1(r.purpose), QStringLiteral("PURCH01"),
                                QLatin1String(r.status) == QLatin1String("D") ? QStringLiteral("SUPV01") : QStringLiteral("PURCH01"),
                                QString::fromLatin1(r.status), 0, *r.approvedBy ? QVariant(QString::fromLatin1(r.approvedBy)) : nothing(),
                                *r.approvedBy ? QVariant(when.addSecs(3600)) : nothing(), QStringLiteral("PURCH01"), QStringLiteral("STORE01")};
        for (int i : picked) {
            const Item& it = itemList[size_t(i)];
            const Stock* s = stockAt(QStringLiteral("1"), it.id);
            // An item without a stock row at the warehouse gets zeros for its on-hand quantity and
            // consumption. The quantity is drawn from the shared generator, so an added, removed
            // or reordered draw changes the values drawn after it, here and in the methods that
            // run later.
            details << QVariantList{record, it.id, s ? s->opening : 0.0, double(rng.between(5, 30)), it.uom, s ? s->consumption : 0.0,
                                    stamp(start, QTime(0, 0)), 0.0, money(Currency::fromDouble(it.listCost).rounded(4)), money(Currency()),
                                    money(Currency()), money(Currency()), 0, it.name, it.glCode, 1.0, 1.0, it.packing, QString(), QStringLiteral("N")};
        }
    }
    put(c, QStringLiteral("tbInvRIVHeader"),
        "RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, Requisitioner, userid, orderStatus, isEP, Approvedby, ApprovedDate, "
        "PreparedBy, CheckedBy",
        headers);
    put(c, QStringLiteral("tbInvRIVDetails"),
        "RecordNumber, ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, UnitCost1, UnitCost2, UnitCost3, "
        "bitGeneric, GenericName, GLCode, DT, SSL, Packing, Remarks, VatInclusive",
        details);
}

// Builds the orders in memory, writes them, then reads back the line numbers the database gave.
// The finished list stays in orders, where receiving finds its orders by index, so this method
// must run before it.
void Sample::purchaseOrders()
{
    // Orders in each status. The first three come from requisitions 1 to 3 and are received below.
    struct Def { int day; const char* supplier; const char* location; const char* status; int riv; int from; int lines; bool drugs; };
    // receiving uses the first four rows by index: 0 and 1 as delivered in full, 2 in part, 3 as
    // an unposted report. Those rows must keep their places. Record numbers follow the table, not
    // the days, so the cancelled order of day 60 is numbered after the open one of day 112. A riv
    // of 0 means an order without a requisition.
    const Def defs[] = {
        {5, "1", "1", "P", 1, 0, 5, true},       // fully received and posted
        {20, "3", "1", "P", 2, 40, 4, true},     // received and posted, with free goods
        {40, "4", "1", "B", 3, 80, 6, true},     // delivered in part
        {70, "2", "2", "X", 0, 10, 4, false},    // receiving report saved, not posted
        {112, "1", "1", "U", 6, 200, 5, true},   // open
        {60, "4", "1", "C", 0, 120, 3, true},    // cancelled
        {50, "7", "2", "K", 0, 30, 3, false},    // closed
        {116, "7", "2", "U", 0, 60, 4, false},   // open, supplies
    };
    // The three sets go to three tables: the order, its lines, and the goods the supplier adds
    // without charge.
    Values headers, details, free;
    for (const Def& d : defs) {
        Po po;
        po.record = ++lastPO;
        po.number = QString::number(po.record);
        po.supplier = QString::fromLatin1(d.supplier);
        // The table names a location by its code and homeOf settles which one the order is placed
        // for. The result is used for picking items and for their stock figures, so header, lines
        // and later receipts agree on one location.
        po.location = homeOf(QString::fromLatin1(d.location));
        // The order day is two days after the day of its requisition in the other table (3 and 5,
        // 18 and 20, 38 and 40, 110 and 112). The header derives RIVDate by going back two days,
        // so a change to one of these days needs the same change to the other.
        po.date = at(d.day, 11);
        po.status = QString::fromLatin1(d.status);
        po.riv = d.riv > 0 ? QString::number(d.riv) : QString();
        Currency total;
        for (int i : itemsStockedAt(po.location, d.lines, d.from, d.drugs)) {
            const Item& it = itemList[size_t(i)];
            // The cost is rounded to four decimals before it is multiplied, so the total adds up
            // from the same unit cost that is stored in the line. The line's sequence is not known
            // yet; it is filled in after the insert.
            PoLine line{i, double(rng.between(2, 12)), 0, Currency::fromDouble(it.listCost).rounded(4), 0};
            total += line.unitCost * line.quantity;
            po.lines << line;
        }
        // Statuses P, B, X and K count as posted and printed; the open and cancelled orders (U and
        // C) do not.
        const bool posted = po.status == QLatin1String("P") || po.status == QLatin1String("B") || po.status == QLatin1String("X")
                            || po.status == QLatin1String("K");
        // CancelDate has two uses: on a cancelled order it is the day of cancelling, three days
        // after the order, and on the others a day thirty days after it. CancelledBy is filled for
        // C and killUserID for K, otherwise they are null. Without a requisition, RIVNumber is an
        // empty text but RIVDate is null.
        headers << QVariantList{po.record, po.number, po.date, po.supplier, po.location, po.status, posted ? 1 : 0,
                                posted ? 1 : 0, 1, supplierTerms.value(po.supplier), 1, QStringLiteral("PURCH01"),
                                po.riv.isEmpty() ? QVariant(QString()) : QVariant(po.riv), po.riv.isEmpty() ? nothing() : QVariant(po.date.addDays(-2)),
                                money(total), QStringLiteral("DELIVER TO THE MAIN WAREHOUSE"), QString(), 1, 0, 1, 0, 0.0, money(Currency()),
                                0, QString(), QStringLiteral("PURCH01"), QStringLiteral("PURCH01"),
                                po.status == QLatin1String("C") ? QVariant(po.date.addDays(3)) : QVariant(po.date.addDays(30)),
                                po.status == QLatin1String("C") ? QVariant(QStringLiteral("PURCH01")) : nothing(),
                                po.status == QLatin1String("K") ? QVariant(QStringLiteral("SUPV01")) : nothing(),
                                QStringLiteral("PURCH01"), QStringLiteral("SUPV01"), QStringLiteral("DR. ELENA VILLANUEVA")};
        for (const PoLine& l : po.lines) {
            const Item& it = itemList[size_t(l.itemIndex)];
            const Stock* s = stockAt(po.location, it.id);
            // A line takes the status of its order, except in a closed one: K exists on the header
            // alone and its lines stay P.
            const QString lineStatus = po.status == QLatin1String("C") ? QStringLiteral("C")
                                     : po.status == QLatin1String("K") ? QStringLiteral("P") : po.status;
            // StartDate and EndDate are written as text in month/day/year form, not as dates. The
            // last two values, BackOrder and QuantityRecv, start at zero; receiving sets them for
            // the lines it serves.
            details << QVariantList{po.record, po.number, it.id, it.id, po.location, l.quantity, it.packing, it.uom,
                                    money(l.unitCost), money(l.unitCost * l.quantity), 0.0, money(Currency()), money(l.unitCost * l.quantity),
                                    QStringLiteral("N"), 0.0, 1.0, s ? s->minLevel : 0.0, s ? s->consumption : 0.0, s ? s->opening : 0.0,
                                    start.toString(QStringLiteral("MM/dd/yyyy")), po.date.date().toString(QStringLiteral("MM/dd/yyyy")), 0,
                                    po.riv, po.riv.isEmpty() ? 0 : po.riv.toInt(), it.glCode, lineStatus, 0.0, 0.0};
        }
        // The order of requisition 2 gets two free units of its first item, at an amount of zero.
        // The check for lines matters because first() needs a list that is not empty.
        if (d.riv == 2 && !po.lines.isEmpty()) {
            const Item& it = itemList[size_t(po.lines.first().itemIndex)];
            free << QVariantList{po.record, it.id, 2.0, po.number, money(Currency())};
        }
        // The order is stored before its line numbers exist, so these are later written into the
        // stored copy, not into po.
        orders << po;
    }
    put(c, QStringLiteral("tbInvPOHeader"),
        "RecordNumber, PONumber, OrderDate, SupplierID, LocationID, OrderStatus, isPosted, isPrinted, isVat, TermsID, POLevelID, "
        "Requisitioner, RIVNumber, RIVDate, TotalCost, Remarks, Footer, bitAccredited, bitDelivered, ProcurementID, CurrencyID, "
        "Discount, FixedDiscount, EP, InvoiceNumber, EmployeeID, UserID, CancelDate, CancelledBy, killUserID, PreparedBy, CheckedBy, "
        "ApprovedBy",
        headers);
    put(c, QStringLiteral("tbInvPODetails"),
        "RecordNumber, PONumber, ItemID, OrigItemID, LocationID, Quantity, Packing, UnitOfMeasureID, UnitCost, "
        "TotalCost, Discount, AddDiscount, NetAmount, WithVAT, Free, DownTime, MinStock, AvgCons, OnHand, StartDate, EndDate, "
        "MinimumOrAverage, RIVNumber, RIVRecordNumber, GLCode, OrderStatus, BackOrder, QuantityRecv",
        details);
    // Free goods have a table of their own and do not enter the order's total cost.
    put(c, QStringLiteral("tbInvPOFree"), "PORecordNumber, ItemID, Quantity, PONumber, Amount", free);
    // The database numbers the lines; receiving refers to them.
    QHash<QString, int> sequence;
    // The key joins record number and item, such as 2|1001 for item 1001 on order 2. It identifies
    // a line as long as an item appears once in an order; with a repeated item the last row read
    // would win and both lines would get the same number.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT SequenceNumber, RecordNumber, ItemID FROM tbInvPODetails")))
        sequence.insert(QString::number(r.integer(QStringLiteral("RecordNumber"))) + QLatin1Char('|') + r.text(QStringLiteral("ItemID")),
                        r.integer(QStringLiteral("SequenceNumber")));
    // Both loops take references so that the numbers land in the stored orders. A key that is not
    // found gives 0, the value receiving also uses for a line without an order.
    for (Po& po : orders)
        for (PoLine& l : po.lines) l.sequence = sequence.value(QString::number(po.record) + QLatin1Char('|') + itemList[size_t(l.itemIndex)].id);
}

// Writes the receiving reports, one return and two payment requests, and queues a stock move for
// what is posted. It indexes orders 0 to 3 and takes the first line of order 0, so purchaseOrders
// must have run and picked at least one item for that order.
void Sample::receiving()
{
    Values headers, lines, payments;
    // Records count reports and the return alike, posted or not, and are separate from the
    // receiving numbers, which are given on posting. The order of the report calls below therefore
    // decides which record each one gets.
    int record = 0;
    // The invoice number is computed from the record alone, so the return can work out the invoice
    // it refers to: record 1 gives SI-4413, record 3 gives SI-4439.
    auto invoiceOf = [](int rec) { return QStringLiteral("SI-%1").arg(4400 + rec * 13); };
    // A receiving report against an order: all lines delivered, or part of them.
    auto report = [&](const Po* po, const QString& location, const QString& supplier, int pu, int day, bool post, bool partial,
                      const QList<int>& extraItems) {
        // Every call takes a record, and this number ties the header, the lines, the lot names and
        // the stock moves of one report together.
        const int rec = ++record;
        const QDateTime when = at(day, 14);
        const QString invoice = invoiceOf(rec);
        // An unposted report keeps the text "New" and uses up no receiving number, so the numbers
        // of the posted ones run on without a gap.
        QString rrNumber = QStringLiteral("New");
        if (post) {
            rrNumber = QString::number(++lastRRNumber);
            // Keeps the highest receiving number given at the location; value() gives 0 for a
            // location that has none yet.
            lastRRAtLocation[location] = std::max(lastRRAtLocation.value(location), lastRRNumber);
        }
        Currency total;
        struct Line { int item; double qty; Currency cost; int seq; };
        QList<Line> delivered;
        if (po) {
            for (const PoLine& l : po->lines) {
                // A partial delivery brings half the order rounded down: 7 ordered gives 3
                // delivered, 2 gives 1. The update of the order lines further down repeats this
                // formula, and the two must stay alike or the received quantities would not match
                // the report. A line that comes to zero is left off.
                const double qty = partial ? std::floor(l.quantity / 2) : l.quantity;
                if (qty > 0) delivered << Line{l.itemIndex, qty, l.unitCost, l.sequence};
            }
        }
        // Items delivered without an order are priced at their list cost, rounded as in
        // purchaseOrders, and carry sequence 0 because there is no order line to point to.
        for (int i : extraItems) delivered << Line{i, double(rng.between(1, 6)), Currency::fromDouble(itemList[size_t(i)].listCost).rounded(4), 0};
        for (const Line& l : delivered) {
            const Item& it = itemList[size_t(l.item)];
            // One calculation serves the report line, the invoice total and the stock move, which
            // keeps the document and the stock card at the same amounts.
            const rrcosting::LineCost cost = demoLineCost(l.cost.toDouble(), l.qty);
            const Currency lineTotal = cost.totalNetCost;
            total += lineTotal;
            // The lot is the letter L, the item and the record run together: item 1001 on record 1
            // gives L10011. The return below builds the same name to point at the lot it sends
            // back.
            const QString lot = QStringLiteral("L%1%2").arg(it.id).arg(rec);
            const QDate expiry = today.addDays(365 + rng.below(500));
            // The value of pu sets one of three flags: 3 marks free goods, 4 a donation, 1 and 2 a
            // regular purchase. Lines without an order get 0 as the order record and empty order
            // and requisition numbers.
            lines << QVariantList{rec, it.id, l.qty, money(l.cost), it.packing, lot, 0.0, 0.0, 0.0, expiry, money(cost.netCost), l.qty, 0.0,
                                  money(lineTotal), kDemoVat, pu == 3 ? 1 : 0, pu == 4 ? 1 : 0, pu == 1 || pu == 2 ? 1 : 0,
                                  po ? po->record : 0, 0, 0, QStringLiteral("Y"), money(l.cost), l.seq, money(Currency()),
                                  po ? po->number : QString(), 0, QStringLiteral("Y"), QString(), QString(), money(cost.totalGross),
                                  money(cost.gross), po ? po->riv : QString()};
            // A saved but unposted report ends with its document rows and leaves the stock as it
            // is. For a posted one the move is dated one hour after the report, the same time the
            // header gives as its posting date, so both must be changed together.
            if (post) {
                Move m;
                m.when = when.addSecs(3600);
                m.location = location;
                m.item = it.id;
                m.code = QStringLiteral("PU");
                m.ref = invoice;
                m.target = supplier;
                m.user = QStringLiteral("RECV01");
                // Packs in, at the pack's cost: what the posting books under the profile.
                m.quantity = l.qty;
                m.netCost = cost.netCost;
                m.amount = lineTotal;
                m.listCost = l.cost.toDouble();
                m.packing = it.packing;
                m.lot = lot;
                // The move carries the expiry date of the lot in its consumption field.
                m.consumption = expiry;
                m.rrRecord = rec;
                move(m);
                // ensureStock hands back the stock row of the item at this location, and the
                // posting marks its price status N there.
                ensureStock(location, l.item).priceStatus = QStringLiteral("N");
            }
        }
        // Status, validator and posting date are filled or null together, depending on post. Order
        // date and requisition date are null when there is nothing to refer to, and a pu of 2 also
        // sets the emergency purchase flag.
        headers << QVariantList{rec, rrNumber, location, supplier, when, invoice, po ? po->number : QString(), QStringLiteral("PU"),
                                when.addDays(-1), po ? QVariant(po->date) : nothing(), po ? po->riv : QString(),
                                po && !po->riv.isEmpty() ? QVariant(po->date.addDays(-2)) : nothing(), QStringLiteral("PURCH01"),
                                QString(), pu == 2 ? 1 : 0, 0, po ? po->record : 0, pu, QStringLiteral("DR-%1").arg(700 + rec), when,
                                supplierTerms.value(supplier), 0, QStringLiteral("RECV01"), 0, money(total),
                                post ? QVariant(QStringLiteral("P")) : nothing(), post ? QVariant(QStringLiteral("SUPV01")) : nothing(),
                                post ? QVariant(when.addSecs(3600)) : nothing(), nothing()};
        // The first two reports feed the two payment requests below. The position of the values
        // matters: the total is at index 5, where the request headers read their amount due, and
        // index 0 is replaced before the rows are written.
        if (post && po && rec <= 2)
            payments << QVariantList{rec, invoice + QStringLiteral(" ") + when.date().toString(QStringLiteral("MM/dd/yyyy")), rrNumber,
                                     po->number, QStringLiteral("N/A"), money(total), QStringLiteral("ACCT01")};
        return rec;
    };
    // This must stay the first call: the return names lot and invoice of this report, and its lot
    // name is built with a fixed 1 for the record.
    const int firstReport = report(&orders[0], orders[0].location, orders[0].supplier, 1, 12, true, false, {});
    report(&orders[1], orders[1].location, orders[1].supplier, 1, 28, true, false, {});
    // Half of each line arrives, which fits the status B of this order and leaves the rest as a
    // back order.
    report(&orders[2], orders[2].location, orders[2].supplier, 1, 48, true, true, {});
    // Saved without posting: it gets a record but no receiving number, stock move or payment line.
    report(&orders[3], orders[3].location, orders[3].supplier, 1, 75, false, false, {});
    // An emergency purchase without an order, for two warehouse items.
    report(nullptr, QStringLiteral("1"), QStringLiteral("4"), 2, 90, true, false, itemsStockedAt(QStringLiteral("1"), 2, 150, true));
    // A donation not yet posted, at the location that homeOf gives for code 2.
    report(nullptr, homeOf(QStringLiteral("2")), QStringLiteral("2"), 4, 117, false, false,
           itemsStockedAt(homeOf(QStringLiteral("2")), 2, 33, false));

    // A return to the supplier of the first order against its invoice, posted, numbered by the
    // credit-memo series.
    {
        // The return takes a record from the same counter as the reports and shares their two
        // tables. What sets it apart is the summary code RS in place of PU.
        const int rec = ++record;
        const QDateTime when = at(100, 15);
        const QString memo = QString::number(++lastCreditMemo);
        const PoLine& l = orders[0].lines.first();
        const Item& it = itemList[size_t(l.itemIndex)];
        // One pack back at what the invoice's line cost (its average written when it is posted).
        const rrcosting::LineCost cost = demoLineCost(l.unitCost.toDouble(), 1);
        // The expiry date, the average cost and the order line are left open (null, null and 0),
        // while the order's record and number are given. The fixed 1 in the lot name is the record
        // of the first report.
        lines << QVariantList{rec, it.id, 1.0, money(l.unitCost), it.packing, QStringLiteral("L%1%2").arg(it.id).arg(1), 0.0, 0.0, 0.0,
                              nothing(), money(cost.netCost), 0.0, 0.0, money(cost.totalNetCost), kDemoVat, 0, 0, 1, orders[0].record, 0, 0,
                              QStringLiteral("Y"), nothing(), 0, money(Currency()), orders[0].number, 0, QStringLiteral("Y"),
                              QString(), QString(), money(cost.totalGross), money(cost.gross), QString()};
        // A posted return uses two series: a receiving number, raised here, and the credit-memo
        // number as its transaction number. The last value, DocNum, holds the invoice of the first
        // report and so links the return to the purchase it reverses.
        headers << QVariantList{rec, QString::number(++lastRRNumber), orders[0].location, orders[0].supplier, when, memo, orders[0].number,
                                QStringLiteral("RS"), when, nothing(), QString(), nothing(), QStringLiteral("RECV01"),
                                QStringLiteral("DAMAGED IN TRANSIT"), 0, 0, orders[0].record, 1, QString(), nothing(), supplierTerms.value(orders[0].supplier),
                                0, QStringLiteral("RECV01"), 0, money(cost.totalNetCost), QStringLiteral("P"),
                                QStringLiteral("SUPV01"), when.addSecs(1800), invoiceOf(firstReport)};
        // Must come after the header row, where the receiving number was raised; before it, the
        // location would be left with the previous number.
        lastRRAtLocation[orders[0].location] = std::max(lastRRAtLocation.value(orders[0].location), lastRRNumber);
        Move m;
        // The same half hour after the document as the posting date in the header.
        m.when = when.addSecs(1800);
        m.location = orders[0].location;
        m.item = it.id;
        m.code = QStringLiteral("RS");
        m.ref = memo;
        m.target = orders[0].supplier;
        m.user = QStringLiteral("RECV01");
        // The quantity stays positive although the goods leave; the code RS marks the move as a
        // return. The withdrawals treat their outgoing moves the same way.
        m.quantity = 1;   // one pack back
        m.netCost = cost.netCost;
        m.amount = cost.totalNetCost;
        m.rrRecord = rec;
        move(m);
    }
    // Order status of the lines served.
    for (int o = 0; o < 3; ++o)
        for (const PoLine& l : orders[o].lines) {
            // Index 2 is the order delivered in part, so the same halving as in the report
            // applies: of 7 ordered, 3 are received and 4 remain as back order. The other two
            // orders are received in full and end with a back order of 0.
            const double received = o == 2 ? std::floor(l.quantity / 2) : l.quantity;
            // The line is found by the sequence number read back in purchaseOrders, which is why
            // that step has to come first.
            c.exec(QStringLiteral("UPDATE tbInvPODetails SET QuantityRecv = :r, BackOrder = :b WHERE SequenceNumber = :s"),
                   {{QStringLiteral("r"), received}, {QStringLiteral("b"), l.quantity - received}, {QStringLiteral("s"), l.sequence}});
        }
    c.exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'X' WHERE RecordNumber = :r"), {{QStringLiteral("r"), orders[3].record}});

    // Headers and lines of the reports and of the return go out together, once the return has been
    // added to both lists.
    put(c, QStringLiteral("tbInvRRHeader"),
        "RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, SummaryCode, InvoiceDate, PODate, RIVNumber, "
        "RIVDate, RequisitionerUserID, Remarks, EmergencyPurchase, CorrectionEntry, PORecordNumber, PU_ID, DeliveryNum, DeliveryDate, "
        "TermsID, OldRecordNumber, Purchaser, MultiPORecNum, InvoiceAmount, Status, validateBy, PostingDate, DocNum",
        headers);
    put(c, QStringLiteral("tbInvRRDetails"),
        "RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, Deal2, ExpirationDate, NetCost, QtyOrdered, "
        "BackOrder, TotalNetCost, VAT, FreeGoods, Donation, Regular, PORecordNumber, isADS, isTrans, VatInclusive, AverageCost, "
        "POSequenceNumber, AddDiscount, PONumber, isConvertKit, isUpdateAllLoc, PriceStatus, TargetLocation, TotalGrossAmount, "
        "GrossAmount, dRIVNumber",
        lines);

    // Payment requests: one posted, one open.
    put(c, QStringLiteral("tbInvReqPaymentHeader"),
        "RecordNumber, Payee, TinNumber, AmountDue, DatePrepared, DueDate, SpecialInstructiions, RequestedBy, RecommendedBy, "
        "ApprovedBy, RecievedBy, RFPNumber, SupplierID, Status",
        {{1, QString::fromLatin1(kSuppliers[0].name), QStringLiteral("101-203-000"), payments.isEmpty() ? QVariant() : payments[0][5],
          at(30).date(), at(60).date(), QStringLiteral("PAY BY CHECK"), QStringLiteral("ACCT01"), QStringLiteral("SUPV01"),
          QStringLiteral("SUPV01"), QStringLiteral("ACCT01"), QStringLiteral("RFP-0001"), orders[0].supplier, QStringLiteral("P")},
         {2, QString::fromLatin1(kSuppliers[2].name), QStringLiteral("103-209-000"), payments.size() < 2 ? QVariant() : payments[1][5],
          at(45).date(), at(105).date(), QString(), QStringLiteral("ACCT01"), QString(), QString(), QString(), QStringLiteral("RFP-0002"),
          orders[1].supplier, nothing()}});
    // The payment rows were built with the receiving record in front. The details table wants the
    // number of the payment request there, so a copy of each row gets its position plus one: the
    // first report belongs to request 1, the second to request 2.
    Values paymentLines;
    for (int i = 0; i < payments.size(); ++i) {
        QVariantList row = payments[i];
        row[0] = i + 1;
        paymentLines << row;
    }
    put(c, QStringLiteral("tbInvReqPaymentDetails"), "RecordNumber, Invoice, RRNumber, PONumber, CBPNumber, Amount, UserID", paymentLines);
}

// Builds the stock transfers in their various states together with the inventory requests. Posted
// transfers queue two moves per line, one out of the source and one into the target; the others
// leave the stock alone.
void Sample::withdrawals()
{
    // A row gives the source and target codes, the day, the state, the index where the item search
    // starts and the number of lines wanted.
    struct Def { const char* from; const char* to; int day; const char* state; int fromItem; int lines; };
    // state: P posted, V verified, O open, R open from an inventory request, C open correction entry
    const Def defs[] = {
        {"1", "19", 15, "P", 0, 6}, {"1", "20", 35, "P", 30, 5}, {"2", "5", 55, "P", 11, 4},
        {"1", "3", 85, "P", 60, 3}, {"1", "19", 105, "V", 90, 4}, {"1", "20", 114, "R", 120, 3},
        {"2", "4", 117, "O", 21, 3}, {"1", "19", 108, "C", 0, 2},
    };
    Values headers, lines, transfers, requests;
    for (const Def& d : defs) {
        const QString from = homeOf(QString::fromLatin1(d.from));
        const QString to = QString::fromLatin1(d.to);
        // A hospital generated with few locations may lack the target. The test stands before the
        // record is taken, so a skipped row leaves no gap in the numbers.
        if (!hasLocation(to)) continue;
        const int record = ++lastWDRecord;
        const QString state = QString::fromLatin1(d.state);
        const QDateTime when = at(d.day, 8);
        const bool posted = state == QLatin1String("P");
        // Open transfers, whether plain, from a request or a correction, keep the text "New";
        // posted and verified ones get a number.
        QString number = QStringLiteral("New");
        if (posted || state == QLatin1String("V")) {
            number = QString::number(record);   // the withdrawal series, as the program numbers
            // No comparison with the earlier value is needed because the records only rise within
            // this loop.
            lastWDAtLocation[from] = record;
        }
        const bool correction = state == QLatin1String("C");
        const QString request = state == QLatin1String("R") ? QStringLiteral("IR-0001") : QString();
        // A verified transfer has a number and a verifier, but its status, posting date and
        // releasing user stay null until it is posted. A correction entry carries an approver and
        // an approval date instead, and a transfer from a request repeats the request's two
        // numbers so that the rows can be matched.
        headers << QVariantList{record, number, when, posted ? QVariant(when.addSecs(7200)) : nothing(), from, to, correction ? 1 : 0,
                                request.isEmpty() ? QString() : QStringLiteral("RQ-1"), request, QString(), posted ? QVariant(QStringLiteral("P")) : nothing(),
                                posted || state == QLatin1String("V") ? QVariant(QStringLiteral("SUPV01")) : nothing(),
                                posted ? QVariant(QStringLiteral("STORE01")) : nothing(),
                                correction ? QVariant(QStringLiteral("SUPV01")) : nothing(), correction ? QVariant(when) : nothing()};
        const bool drugs = from == QLatin1String("1");
        QList<int> picked;
        // Three times as many candidates as lines are fetched because some may drop out: a
        // transfer from the warehouse takes items that the target stocks too, while supplies are
        // taken as they come. For 6 lines, 18 items are looked at. If too few qualify, the
        // document simply has fewer lines.
        for (int i : itemsStockedAt(from, d.lines * 3, d.fromItem, drugs)) {
            if (picked.size() >= d.lines) break;
            if (stockAt(to, itemList[size_t(i)].id) || !drugs) picked << i;
        }
        bool first = true;
        for (int i : picked) {
            const Item& it = itemList[size_t(i)];
            // The item came from the list of what this location stocks, so a row is expected here.
            // The reference is still read after ensureStock below, which therefore must not move
            // existing stock rows.
            Stock& source = *stockAt(from, it.id);
            // A tenth of the opening stock, rounded down, but at least one: an opening of 250
            // gives 25, an opening of 7 gives 1.
            const double qty = std::max(1.0, std::floor(source.opening / 10));
            // The first line of an open transfer shows an item turned into another one on the way.
            const bool converting = state == QLatin1String("O") && first;
            // A correction entry writes its quantity as a negative number. Unit cost and average
            // cost are both the average at the source location.
            lines << QVariantList{record, it.id, correction ? -qty : qty, money(source.averageCost), QStringLiteral("Y"), 0, source.expiry,
                                  converting ? 1 : 0, 0, money(source.averageCost)};
            // The last item picked serves as the receiving item, so two items are needed; with a
            // single one the item would be converted into itself.
            if (converting && picked.size() > 1) {
                const Item& into = itemList[size_t(picked.last())];
                transfers << QVariantList{record, it.id, into.id, from, to, number, when, qty, qty, money(source.averageCost),
                                          money(source.averageCost), money(Currency::fromDouble(it.listCost).rounded(4)),
                                          money(Currency::fromDouble(into.listCost).rounded(4)), QStringLiteral("STORE01")};
            }
            // The request behind the transfer is dated a day earlier and marked as processed at
            // the time of the transfer, with the same quantity, so request and transfer agree line
            // by line.
            if (state == QLatin1String("R"))
                requests << QVariantList{request, it.id, from, to, when.addDays(-1), QStringLiteral("RQ-1"), qty, 0, 0,
                                         QStringLiteral("PHARM01"), QStringLiteral("SUPV01"), QStringLiteral("P"), when, QStringLiteral("STORE01")};
            // Has to stand before the test for posting. Open transfers leave the loop there, and
            // with this line after it each of their lines would count as the first.
            first = false;
            if (!posted) continue;
            // The target needs a stock row before goods arrive. For supplies this is not a given,
            // since their selection does not ask whether the target stocks the item.
            ensureStock(to, i);
            Move out;
            // Two hours after the document, the same as the posting date in the header.
            out.when = when.addSecs(7200);
            out.location = from;
            out.item = it.id;
            out.code = QStringLiteral("WD");
            out.ref = number;
            out.target = to;
            out.user = QStringLiteral("STORE01");
            out.quantity = qty;
            out.netCost = source.averageCost;
            // The goods move at the average cost of the source, not at list cost.
            out.amount = source.averageCost * qty;
            out.averageCost = source.averageCost;
            move(out);
            // The incoming move is a copy with the two locations exchanged and the code RT.
            // Quantity, cost and reference stay the same, so what leaves one location arrives at
            // the other at the same value.
            Move in = out;
            in.location = to;
            in.code = QStringLiteral("RT");
            in.target = from;
            move(in);
        }
    }
    // Pending requests and a return, verified, for the request pickers and the alerts. A request's
    // LocationID is the location that gives the stock (the transfer's source), so its items are
    // ones that location holds enough of.
    const auto heldAt = [this](const QString& location, int wanted, int from, double quantity) {
        // Looks through up to four times the wanted number of items and keeps those with an
        // opening stock of at least four times the request: 20 for a request of 5, 8 for one of 2.
        // Fewer may come back, or none.
        QList<int> out;
        for (int i : itemsStockedAt(location, wanted * 4, from, false))
            if (out.size() < wanted && stockAt(location, itemList[size_t(i)].id)->opening >= quantity * 4) out << i;
        return out;
    };
    // The emergency room asks the main warehouse for stock.
    if (hasLocation(QStringLiteral("3")))
        for (int i : heldAt(QStringLiteral("1"), 3, 170, 5))
            requests << QVariantList{QStringLiteral("IR-0002"), itemList[size_t(i)].id, QStringLiteral("1"), QStringLiteral("3"),
                                     daysAgo(1), QStringLiteral("RQ-2"), 5.0, 0, 0, QStringLiteral("STORE01"), QStringLiteral("SUPV01"),
                                     nothing(), nothing(), nothing()};
    // This one is a return, marked by the 1 after the quantity: location 5 gives the goods back to
    // the supply location. The null status and process fields are what make it pending, as in the
    // request above.
    if (hasLocation(QStringLiteral("5")))
        for (int i : heldAt(QStringLiteral("5"), 2, 44, 2))
            requests << QVariantList{QStringLiteral("IR-0003"), itemList[size_t(i)].id, QStringLiteral("5"), homeOf(QStringLiteral("2")),
                                     daysAgo(2), QStringLiteral("RQ-3"), 2.0, 1, 0, QStringLiteral("STORE01"), QStringLiteral("SUPV01"),
                                     nothing(), nothing(), nothing()};
    put(c, QStringLiteral("tbInvWithdrawHeader"),
        "RecordNumber, TransNum, TransDate, PostingDate, LocationID, TargetLocationID, CorrectionEntry, RequestNumber, IRDocNum, "
        "Remarks, Status, VerifiedBy, ReleasedBy, ApprovedBy, ApprovedDate",
        headers);
    put(c, QStringLiteral("tbInvWithdrawDetails"),
        "RecordNumber, ItemID, Quantity, UnitCost, ForRetail, isADS, ExpiryDate, isTrans, isTransKit, AverageCost", lines);
    put(c, QStringLiteral("tbInvWDItemTransfer"),
        "RecordNumber, SourceItem, ReceivingItem, SourceLocation, TargetLocationID, DocumentNo, TransDate, QtyTransferred, "
        "QtyReceived, AveCostSource, AveCostRec, ListCostSource, ListCostRec, UserID",
        transfers);
    // Holds the processed request of the transfer in state R together with the two pending
    // documents.
    put(c, QStringLiteral("tbInvWithdrawRequest"),
        "DocumentNumber, ItemID, LocationID, TargetLocationID, TransDate, RequestNumber, Quantity, isReturn, CorrectionEntry, "
        "RequestedBy, Verifiedby, Status, ProcessDate, ProcessBy",
        requests);
}

// Writes the request orders, gathers the lines of the one already taken into a requisition, writes
// that requisition, and then adds two yearly procurement plans.
void Sample::requestsAndPlans()
{
    // Request orders of the pharmacies: taken into a requisition, released, not yet released, deleted.
    struct Ro { const char* number; const char* target; int day; int posted; const char* status; int type; int from; };
    // The fourth value is the posted flag and the fifth the status; an empty status is stored as
    // null. RO-0001 is the row with status P, whose lines also become a requisition.
    const Ro ros[] = {{"RO-0001", "19", 100, 1, "P", 0, 5}, {"RO-0002", "20", 113, 1, "", 0, 25},
                      {"RO-0003", "19", 118, 0, "", 3, 45}, {"RO-0004", "20", 96, 0, "D", 1, 65}};
    Values rows, takenLines;
    for (const Ro& r : ros) {
        // A request order for a location the hospital does not have is left out. If that is
        // RO-0001, no requisition is made from it either.
        if (!hasLocation(QString::fromLatin1(r.target))) continue;
        for (int i : itemsStockedAt(QStringLiteral("1"), 3, r.from, true)) {
            const Item& it = itemList[size_t(i)];
            const double qty = double(rng.between(2, 20));
            // The request order taken into a requisition: that requisition's line, posted.
            if (QLatin1String(r.status) == QLatin1String("P")) {
                const Stock* s = stockAt(QStringLiteral("1"), it.id);
                // The requisition does not exist yet, so its number is foreseen as the next one.
                // The counter is raised further down, after this loop; raising it in between would
                // part the lines from their header.
                takenLines << QVariantList{lastRIV + 1, it.id, s ? s->opening : 0.0, qty, it.uom, s ? s->consumption : 0.0,
                                           stamp(start, QTime(0, 0)), 0.0, money(Currency::fromDouble(it.listCost).rounded(4)),
                                           0, it.name, it.glCode, 1.0, 1.0, it.packing, QString(), QStringLiteral("N"),
                                           QString::fromLatin1(r.number), QString::fromLatin1(r.target)};
            }
            const Currency cost = Currency::fromDouble(it.listCost).rounded(4);
            const bool deleted = QLatin1String(r.status) == QLatin1String("D");
            // The process date and user are filled for the deleted order alone, one day after it
            // was made. The approved quantity is filled for the one taken into a requisition and
            // equals the quantity asked for.
            rows << QVariantList{QString::fromLatin1(r.number), it.id, QStringLiteral("1"), QString::fromLatin1(r.target), at(r.day, 13), qty,
                                 money(cost), money(cost * qty), r.posted, *r.status ? QVariant(QString::fromLatin1(r.status)) : nothing(), r.type,
                                 deleted ? QVariant(at(r.day + 1)) : nothing(), deleted ? QVariant(QStringLiteral("PURCH01")) : nothing(),
                                 QStringLiteral("FOR THE WARD STOCK"), QLatin1String(r.status) == QLatin1String("P") ? QVariant(qty) : nothing()};
        }
    }
    put(c, QStringLiteral("tbInvRequestOrder"),
        "DocumentNumber, ItemID, LocationID, TargetLocationID, TransDate, Qty, UnitCost, TotalCost, isPosted, status, ReqType, "
        "ProcessDate, ProcessBy, Remarks, ApprovedQty",
        rows);
    // Without lines no header is written and the counter stays, so no requisition number is lost.
    if (!takenLines.isEmpty()) {
        // Turns the number foreseen in the lines into the real one.
        const int record = ++lastRIV;
        const QDateTime when = at(101, 9);
        // The last header value, ReqLocID, is taken from the end of the first line, where the
        // requesting location stands. One requisition is made for all the lines gathered, so they
        // have to come from a single location, and the location must remain the last value of a
        // line.
        put(c, QStringLiteral("tbInvRIVHeader"),
            "RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, Requisitioner, userid, orderStatus, isEP, Approvedby, ApprovedDate, "
            "PreparedBy, CheckedBy, ReqLocID",
            {{record, QString::number(record), when, QStringLiteral("1"), QStringLiteral("FOR THE WARD STOCK"), QStringLiteral("PURCH01"),
              QStringLiteral("PURCH01"), QStringLiteral("P"), 0, QStringLiteral("SUPV01"), when.addSecs(3600), QStringLiteral("PURCH01"),
              QStringLiteral("STORE01"), takenLines.first().last()}});
        put(c, QStringLiteral("tbInvRIVDetails"),
            "RecordNumber, ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, bitGeneric, GenericName, GLCode, "
            "DT, SSL, Packing, Remarks, VatInclusive, DocNum, TLocID",
            takenLines);
    }

    // Procurement plans of this year: the warehouse's posted, the supply room's open.
    Values headers, details;
    // The index of the place steers the rest: plan number p + 1, drugs for the first and supplies
    // for the second, the supplementary flag, and a posted status for the first.
    const QString places[] = {QStringLiteral("1"), homeOf(QStringLiteral("2"))};
    for (int p = 0; p < 2; ++p) {
        Currency grand;
        for (int i : itemsStockedAt(places[p], 6, 13 + p * 50, p == 0)) {
            const Item& it = itemList[size_t(i)];
            // Plans work with two decimals, unlike the four of orders and requisitions.
            const Currency cost = Currency::fromDouble(it.listCost).rounded(2);
            double q[4];
            Currency costs[4];
            double total = 0;
            // The four quantities are drawn one by one and the total is their sum. With 10, 20, 5
            // and 15 at a cost of 2.50 the total is 50 and the line costs 125.00, which is also
            // the sum of the four partial costs.
            for (int k = 0; k < 4; ++k) {
                q[k] = double(rng.between(5, 40));
                costs[k] = cost * q[k];
                total += q[k];
            }
            // Adds the line to the plan's grand total, which the header stores; that is why the
            // header row is built after the loop.
            grand += cost * total;
            details << QVariantList{p + 1, it.id, money(cost), total, total, money(cost * total), q[0], q[1], q[2], q[3], money(costs[0]),
                                    money(costs[1]), money(costs[2]), money(costs[3]), QStringLiteral("PUBLIC BIDDING"),
                                    QStringLiteral("GENERAL FUND")};
        }
        headers << QVariantList{p + 1, places[p], stamp(QDate(today.year(), 1, 15), QTime(9, 0)), QStringLiteral("PURCH01"),
                                money(grand), p, p == 0 ? QVariant(QStringLiteral("P")) : nothing()};
    }
    put(c, QStringLiteral("tbInvAPPHeader"), "RecordNumber, LocationID, TransDate, UserID, GrandTotal, isSupplementary, Status", headers);
    put(c, QStringLiteral("tbInvAPPDetails"),
        "RecordNumber, ItemID, ListCost, Quantity, forOrder, TotalCost, First_qty, Second_qty, Third_qty, Fourth_qty, First_Cost, "
        "Second_Cost, Third_Cost, Fourth_Cost, ProcMethod, SrcofFunding",
        details);
}

// The count becomes stock moves with code AD, while the count lists are plain rows in a history
// table and change no stock.
void Sample::counts()
{
    // A count at the main pharmacy two weeks ago, with its adjustment rows.
    const QString pharmacy = QStringLiteral("19");
    // Three items are counted, all under the reference PC-0001, so that they read as one document
    // on the stock card.
    for (int i : itemsStockedAt(pharmacy, 3, 9, true)) {
        const Item& it = itemList[size_t(i)];
        Move m;
        m.when = daysAgo(14, 16);
        m.location = pharmacy;
        m.item = it.id;
        m.code = QStringLiteral("AD");
        m.ref = QStringLiteral("PC-0001");
        m.user = QStringLiteral("PHARM01");
        m.quantity = -1;   // set when the moves are applied: the count is the stock less two
        m.listCost = it.listCost;
        move(m);
    }
    // Random count lists: the first printed, the second pending.
    Values rows;
    for (int list = 0; list < 2; ++list)
        for (int i : itemsStockedAt(QStringLiteral("1"), 20, 3 + list * 40, list == 0)) {
            // Both lists come from the warehouse's own stocked items, which is why the stock row
            // is used without a test for null. The printed list has a physical count equal to the
            // stock on hand, the pending one a count of zero.
            const Item& it = itemList[size_t(i)];
            const Stock* s = stockAt(QStringLiteral("1"), it.id);
            rows << QVariantList{list, it.id, it.name, it.desc, s->opening, list == 0 ? QVariant(s->opening) : QVariant(0.0), list, list == 0 ? 1 : 0};
        }
    put(c, QStringLiteral("tbInvPhysicalCountHistory"), "TransNum, ItemID, ItemName, ItemDesc, OnHand, PhysicalCount, ListType, IsPrinted", rows);
}

// The order of the calls is binding. Orders refer to requisition numbers, receiving needs the
// stored orders with their line numbers, and the requisition made from a request order takes the
// next number after those of requisitions. The methods also share one random generator, so a
// different order would give different data.
void Sample::documents()
{
    requisitions();
    purchaseOrders();
    receiving();
    withdrawals();
    requestsAndPlans();
    counts();
}

// Adds what belongs to no document series: kits, child items and several logs. It changes tbInvent
// directly and writes down the last order number, so the stock rows and the orders must be in
// place first.
void Sample::miscellany()
{
    // Kit components and child items.
    Values kitItems, children;
    // Up to twelve items of classification 2 with status 0, in the order of the item list. They
    // serve as kit parts and as mother and child items.
    QList<int> supplies;
    for (int i = 0; i < int(itemList.size()) && supplies.size() < 12; ++i)
        if (itemList[size_t(i)].classification == 2 && itemList[size_t(i)].status == 0) supplies << i;
    int kitNo = 0;
    for (const Item& it : itemList) {
        // Classification 5 marks the kits. With no supplies there is nothing to put in them, and
        // the modulo below would divide by zero.
        if (it.classification != 5 || supplies.isEmpty()) continue;
        for (int k = 0; k < 3; ++k) {
            // Kits take three supplies in turn and start over at the end of the list: the first
            // kit gets 0, 1 and 2, the second 3, 4 and 5, and with twelve supplies the fifth
            // begins at 0 again.
            const Item& part = itemList[size_t(supplies.at((kitNo * 3 + k) % supplies.size()))];
            if (part.id == it.id) continue;
            // With fewer than three supplies the turn comes back to a part the kit already has:
            // with two, the third part would be the first again. Such a pair of kit and part is
            // dropped.
            bool duplicate = false;
            for (const QVariantList& r : kitItems) duplicate |= r[0] == it.id && r[1] == part.id;
            // The three parts get the quantities 1, 2 and 3. The third part of every second kit
            // has status 1, the others 0.
            if (!duplicate) kitItems << QVariantList{it.id, part.id, double(1 + k), k == 2 && kitNo % 2 ? 1 : 0, part.listCost, QStringLiteral("N")};
        }
        // Counts kits alone, since other items have left the loop earlier; the choice of parts
        // depends on that.
        ++kitNo;
    }
    put(c, QStringLiteral("tbInvKitItems"), "KitID, ItemID, Quantity, Status, ListCost, ForRetail", kitItems);
    // The rows below use the supplies with indexes 0 to 3, so four are needed.
    if (supplies.size() >= 4) {
        const QString home = homeOf(QStringLiteral("2"));
        children << QVariantList{home, itemList[size_t(supplies[0])].id, itemList[size_t(supplies[1])].id}
                 << QVariantList{home, itemList[size_t(supplies[0])].id, itemList[size_t(supplies[2])].id}
                 << QVariantList{QStringLiteral("3"), itemList[size_t(supplies[3])].id, itemList[size_t(supplies[1])].id};
        // Takes out the last row, which is the one for location 3; that row must therefore stay
        // last in the list above.
        if (!hasLocation(QStringLiteral("3"))) children.removeLast();
        put(c, QStringLiteral("tbinvChildItems"), "Locationid, MotherItemId, ChildItemID", children);
        // The mother item's stock row also names its first child. An update that finds no row
        // changes nothing, so tbInvent must be filled before this runs.
        c.exec(QStringLiteral("UPDATE tbInvent SET TransCode = :t WHERE LocationID = :l AND ItemID = :i"),
               {{QStringLiteral("t"), itemList[size_t(supplies[1])].id}, {QStringLiteral("l"), home}, {QStringLiteral("i"), itemList[size_t(supplies[0])].id}});
    }

    // History of the item master: the first item's mark-up was changed twice.
    const Item& first = itemList.front();
    // The second entry repeats the item's present mark-ups, so the history ends at what the item
    // master shows.
    put(c, QStringLiteral("tbInvMaster_Log"), "UserID, TransDate, ItemID, ItemName, ItemDesc, MarkupIn, MarkupOut, ListCost, Packing, ItemStatus",
        {{QStringLiteral("PHARM01"), at(1), first.id, first.name, first.desc, 25.0, 20.0, first.listCost, first.packing, 0},
         {QStringLiteral("PHARM01"), at(2), first.id, first.name, first.desc, first.markupIn, first.markupOut, first.listCost, first.packing, 0}});

    // The user log, the last posted master list, the PO-number preview.
    Values log;
    // The texts name documents by fixed numbers, so they have to follow if the numbering above
    // changes. The item text ends in a blank because the first item's number is added to it in the
    // loop.
    const char* lines[][3] = {{"PURCH01", "Purchase Order", "Saved purchase order 1"}, {"RECV01", "Receiving", "Posted receiving report 1"},
                              {"STORE01", "Stock Transfer", "Posted stock transfer 1-1"}, {"PHARM01", "Item Master", "Changed the mark-up of item "},
                              {"SUPV01", "Requisition", "Verified requisition 6"}, {"ADMIN", "User Settings", "Loaded the sample hospital"}};
    // Raised before it is used, so the entries stand one minute apart and the first is one minute
    // past the starting time.
    int minute = 0;
    for (const auto& l : lines)
        log << QVariantList{QString::fromLatin1(l[0]), QString::fromLatin1(l[1]),
                            QString::fromLatin1(l[2]) + (QLatin1String(l[1]) == QLatin1String("Item Master") ? first.id : QString()),
                            daysAgo(3).addSecs(60 * ++minute)};
    put(c, QStringLiteral("tbInvUserLog"), "UserID, ModuleName, LogText, LogDate", log);
    // Going to the first of the month before stepping back avoids the trouble with months of
    // unequal length. If today is 31 March, the period begins on 1 February and ends on the last
    // day of February, and the posting falls on 1 March at 17:00.
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    put(c, QStringLiteral("tbInvPostedMasterInventoryList"), "LocationID, StartDate, EndDate, UserID, PostedDate",
        {{QStringLiteral("1"), lastMonth, lastMonth.addMonths(1).addDays(-1), QStringLiteral("STORE01"), stamp(lastMonth.addMonths(1), QTime(17, 0))}});
    // Stores the last number given to an order, which is final here because purchaseOrders has
    // finished.
    put(c, QStringLiteral("ponumnew"), "POYear, PONumber", {{today.year(), lastPO}});
}

} // namespace server::demodata
