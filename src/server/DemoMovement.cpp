/*
 * Adds a year of stock traffic to a sample that is already in the database: monthly transfers,
 * sales and credits, an emergency purchase, a return of expired stock and a count adjustment.
 * demoMovements chooses the steps by the locations that exist. Most steps pick their drugs with
 * drugsAt and then book through the transfer, stock or adjustment routines. The steps share no
 * state in memory except the connection, so what one posts to tbInvent is what the next one reads,
 * and their order affects the result. The entries carry past dates but are written last, so the
 * balances are recomputed at the very end.
 */
#include "server/DemoMovement.h"

#include "Currency.h"
#include "db/Bulk.h"
#include "db/Params.h"
#include "server/DemoLines.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/stock/StockCardProcs.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/StockValue.h"
#include "server/procs/stock/TransferProcs.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace server {

namespace {

using namespace transfers;

// Location IDs are compared as text. The two pharmacies are optional, but the warehouse is not:
// demoMovements does nothing without it, since it supplies both of them.
const QString kWarehouse = QStringLiteral("1");
const QString kPharmacy = QStringLiteral("19");
const QString kOutPatient = QStringLiteral("20");

// Times of the demo are kept without a time zone, as the sample's own.
QDateTime at(const QDate& day, int hour, int minute = 0) { return QDateTime(day, QTime(hour, minute), Qt::UTC); }

bool hasLocation(db::Connection& c, const QString& id)
{
    return c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), db::params({{"l", id}})).has_value();
}

// A snapshot of one drug at the location drugsAt was asked about. It is not refreshed when later
// movements change the stock, so quantities and prices taken from it stay the same however many
// postings follow. With a second location, onHand is the smaller of the two stocks, while cost and
// prices still come from the first.
struct Stocked {
    QString item;
    double onHand = 0;
    Currency cost, priceIn, priceOut;
};

// Drugs a location carries, counted, with at least `least` on hand, by code: `count` of them after
// skipping `skip`, and (when `alsoAt` is given) carried there too with as much on hand.
QList<Stocked> drugsAt(db::Connection& c, const QString& location, double least, int skip, int count, const QString& alsoAt = {})
{
    // With a second location, the smaller of the two stocks.
    const QString other = alsoAt.isEmpty() ? QStringLiteral("A.OnHand")
                                           : QStringLiteral("(SELECT W.OnHand FROM tbInvent W WHERE W.LocationID = :also AND W.ItemID = A.ItemID)");
    // The trailing space is needed, because this text lands directly in front of ORDER BY in the
    // query below.
    const QString also = alsoAt.isEmpty() ? QString()
                                          : QStringLiteral("AND EXISTS (SELECT 1 FROM tbInvent W WHERE W.LocationID = :also "
                                                           "AND W.ItemID = A.ItemID AND W.OnHand >= :least AND COALESCE(W.ItemStatus, 0) = 0) ");
    // The query reads the skipped rows too, and the loop below steps over them. With skip 8 and
    // count 2 it fetches at most ten rows and returns the ninth and tenth; with eight rows or
    // fewer the list is empty, which callers must expect.
    db::Params p = db::params({{"l", location}, {"least", least}, {"size", skip + count}});
    // The name :also occurs in the SQL only when a second location is given, so it is bound under
    // the same condition.
    if (!alsoAt.isEmpty()) p.insert(QStringLiteral("also"), alsoAt);
    QList<Stocked> out;
    // The placeholders are filled by number, not by position: %1 takes the extra condition
    // although %2 stands earlier in the text. Sorting by ItemID makes the choice repeatable for
    // the same stock, which gives skip its meaning.
    const db::Rows rows = c.rows(QStringLiteral("SELECT A.ItemID, A.OnHand, %2 AS OtherOnHand, A.AverageCost, A.SellingPriceIn, A.SellingPriceOut FROM tbInvent A "
                                                "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                "WHERE A.LocationID = :l AND A.OnHand >= :least AND A.LastInventoryCount IS NOT NULL "
                                                "AND M.ItemCategory = '1' AND COALESCE(M.ItemStatus, 0) = 0 AND COALESCE(A.ItemStatus, 0) = 0 %1"
                                                "ORDER BY A.ItemID LIMIT :size")
                                     .arg(also, other),
                                 p);
    for (int i = skip; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        out << Stocked{r.text(QStringLiteral("ItemID")).trimmed(),
                       std::min(r.number(QStringLiteral("OnHand")), r.number(QStringLiteral("OtherOnHand"))), r.money(QStringLiteral("AverageCost")),
                       r.money(QStringLiteral("SellingPriceIn")), r.money(QStringLiteral("SellingPriceOut"))};
    }
    return out;
}

// A transfer saved and posted by the transfer service, its release dated with the document.
void postTransfer(db::Connection& c, const QString& from, const QString& to, const QDateTime& when, const QString& remarks,
                  const QList<TransferLine>& lines)
{
    // Callers may pass an empty list, for example when the warehouse has run out; no document is
    // then created.
    if (lines.isEmpty()) return;
    TransferDocument doc;
    doc.TransNum = QStringLiteral("New");
    doc.TransDate = when;
    doc.PostingDate = when.addSecs(3600);
    doc.LocationID = from;
    doc.TargetLocationID = to;
    doc.Remarks = remarks;
    doc.lines = lines;
    // The record number is not set here but read from doc after this call, so the save has to come
    // before the posting and the update below.
    sp_Inv_SaveTransfer(c, doc, NumberingRules{}, QStringLiteral("STORE01"));
    PostRequest post;
    post.UserID = QStringLiteral("STORE01");
    sp_Inv_PostTransfer(c, doc.RecordNumber, post);
    // Runs after the posting, so that the release time left in the header is one hour after the
    // document's own time, the same as PostingDate.
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET ReleasedDate = :d, VerifiedBy = 'SUPV01' WHERE RecordNumber = :r"),
           db::params({{"d", when.addSecs(3600)}, {"r", doc.RecordNumber}}));
}

// Unit cost and average cost are both the average that drugsAt read. The expiry is the caller's
// choice and is not looked up in the stock, which is how the demo gets expired and short-dated
// lines.
TransferLine transferLine(const Stocked& s, double quantity, const QDate& expiry, const QString& forRetail = QStringLiteral("Y"))
{
    TransferLine l;
    l.ItemID = s.item;
    l.Quantity = quantity;
    l.UnitCost = QVariant::fromValue(s.cost);
    l.AverageCost = QVariant::fromValue(s.cost);
    l.ForRetail = forRetail;
    l.ExpiryDate = expiry;
    return l;
}

// A year of one pharmacy: on the first working day of each month the warehouse sends what the
// month will sell; charges on the 3rd and 17th, cash sales on the 10th, a charge credited every
// other month, a cash sale credited every third.
void pharmacyYear(db::Connection& c, const QString& pharmacy, const QDate& today, int skip)
{
    // Chosen once for the whole year: up to eight drugs with at least 60 on hand both here and in
    // the warehouse. Each sale takes a sixtieth of the smaller stock, rounded down, so the minimum
    // of 60 guarantees at least one whole unit.
    const QList<Stocked> drugs = drugsAt(c, pharmacy, 60, skip, 8, kWarehouse);
    if (drugs.isEmpty()) return;
    const QDate first = today.addDays(-365);
    // Thirteen calendar months, oldest first, because each posting builds on the stock and
    // averages left by the one before. The first and last months are usually partial: days up to
    // `first` and from today on are dropped. If today is the 15th, the current month gets its
    // delivery and the sales of the 3rd and 10th, but nothing from the 17th on.
    for (int back = 12; back >= 0; --back) {
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
        const QString tag = month.toString(QStringLiteral("yyMM"));
        struct Day { int day; QString code; int hour; };
        QList<Day> days{{3, QStringLiteral("PH"), 18}, {10, QStringLiteral("CS"), 19}, {17, QStringLiteral("PH"), 18}};
        // The rhythm counts back from the current month, not from January, so the months that get
        // credits shift with the date of the run. The current month, back = 0, qualifies for both
        // kinds. New entries should keep the days ascending, since they are posted in list order.
        if (back % 2 == 0) days << Day{20, QStringLiteral("PC"), 11};
        if (back % 3 == 0) days << Day{25, QStringLiteral("CC"), 15};
        // What the month sells, replenished beforehand.
        const QDate delivery = month.addDays(1);
        // The delivery falls on the 2nd, whatever the weekday, one day ahead of the first sale. It
        // is held to the same date window as the sales.
        if (delivery > first && delivery < today) {
            QList<TransferLine> lines;
            for (const Stocked& s : drugs) {
                const double each = std::max(1.0, std::floor(s.onHand / 60));
                // Stock is kept in packs: the warehouse sends what it holds, at most the month's need.
                const double held = c.value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                            db::params({{"l", kWarehouse}, {"i", s.item}}))
                                        .toDouble();
                // The month has three sale days, hence three times `each`. With 150 in the smaller
                // stock, `each` is 2 and the need is 6; if the warehouse holds 4.5, then 4 are
                // sent. Less than one whole unit gives zero and the next line leaves the drug out.
                // The holding is read again every month because earlier deliveries have lowered
                // it.
                const double quantity = std::min(3 * each, std::floor(held));
                if (quantity > 0) lines << transferLine(s, quantity, today.addYears(2));
            }
            postTransfer(c, kWarehouse, pharmacy, at(delivery, 8), QStringLiteral("MONTHLY REPLENISHMENT"), lines);
        }
        for (const Day& d : days) {
            const QDate day = month.addDays(d.day - 1);
            if (day <= first || day >= today) continue;
            // Two independent choices: PC and CC are returns, while PH and PC use the inpatient
            // price and CS and CC the outpatient one.
            const bool credit = d.code == QLatin1String("PC") || d.code == QLatin1String("CC");
            const bool inpatient = d.code == QLatin1String("PH") || d.code == QLatin1String("PC");
            // What a sale takes out goes at the pharmacy's average as it stands then.
            QHash<QString, QVariant> average;
            // Read again for each sale day, since a transfer posted in between may have moved the
            // average. All lines of one day share this reading.
            for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, AverageCost FROM tbInvent WHERE LocationID = :l"),
                                           db::params({{"l", pharmacy}})))
                average.insert(r.text(QStringLiteral("ItemID")).trimmed(), r.value(QStringLiteral("AverageCost")));
            QList<stock::Movement> lines;
            // Counts drugs on credit days only, because the test below stops before the increment
            // for a sale. Of eight drugs the first, third, fifth and seventh are returned.
            int n = 0;
            for (const Stocked& s : drugs) {
                // A credit memo returns one unit of every other drug.
                if (credit && n++ % 2 == 1) continue;
                // The quantity is positive for sales and credits alike; the movement code is what
                // tells them apart.
                const double quantity = credit ? 1.0 : std::max(1.0, std::floor(s.onHand / 60));
                const Currency price = inpatient ? s.priceIn : s.priceOut;
                stock::Movement m;
                m.location = pharmacy;
                m.item = s.item;
                m.quantity = quantity;
                m.code = d.code;
                // All lines of a day share one reference: the charge of the 3rd in a month tagged
                // 2407 becomes PH-240703. Both pharmacies produce the same references, so only the
                // location separates them.
                m.reference = QStringLiteral("%1-%2%3").arg(d.code, tag, QString::number(d.day).rightJustified(2, QLatin1Char('0')));
                m.date = at(day, d.hour);
                m.user = QStringLiteral("PHARM01");
                m.netCost = average.value(s.item);
                m.averageCost = average.value(s.item);
                // The amount is the whole line at the selling price, while the two costs above are
                // per unit at the average cost.
                m.amount = QVariant::fromValue((price * quantity).rounded(2));
                lines << m;
            }
            stock::move(c, lines);
        }
    }
}

// An emergency purchase at the pharmacy whose lines expire within 90 days.
void emergencyPurchase(db::Connection& c, const QString& location, const QDate& today)
{
    // Takes the three highest item codes, whereas drugsAt works from the lowest. Neither a count
    // nor any stock on hand is required here.
    const db::Rows items = c.rows(QStringLiteral("SELECT A.ItemID, M.ListCost, M.Packing, A.OnHand, A.AverageCost, M.AverageCost AS MasterCost "
                                                 "FROM tbInvent A "
                                                 "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                 "WHERE A.LocationID = :l AND M.ItemCategory = '1' AND COALESCE(M.ItemStatus, 0) = 0 "
                                                 "AND COALESCE(A.ItemStatus, 0) = 0 ORDER BY A.ItemID DESC LIMIT 3"),
                                  db::params({{"l", location}}));
    if (items.isEmpty()) return;
    const qint64 record = c.nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber"));
    // The hospital-wide number; the locations' own series (kept beside it) pass it too, so that
    // no location gives it again.
    const qint64 number = nextDocumentNumber(c, DocKind::ReceivingReport);
    QStringList series{location};
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID FROM tbInvDocCounter WHERE DocKind = :k AND LocationID <> ''"),
                                   db::params({{"k", DocKind::ReceivingReport}})))
        series << r.text(QStringLiteral("LocationID"));
    // The location may also come back from the counter query, so it could be listed twice.
    series.removeDuplicates();
    // Counters are only raised, never lowered. If the new number is 41, a location at 38 moves to
    // 41 and one at 45 keeps its own.
    for (const QString& l : series)
        if (lastDocumentNumber(c, DocKind::ReceivingReport, l) < number) setLastDocumentNumber(c, DocKind::ReceivingReport, l, number);
    const QDateTime when = at(today.addDays(-12), 15);
    const QString invoice = QStringLiteral("SI-EP-%1").arg(record);
    const QString supplier = QStringLiteral("3");
    // One entry for each row the query can return. Raising its LIMIT means extending this array,
    // which is indexed without a check.
    const int expiresIn[] = {30, 60, 85};
    Currency total;
    QList<stock::Movement> moves;
    QList<QVariantList> averages, masterAverages;
    int k = 0;
    for (const db::Row& r : items) {
        const QString item = r.text(QStringLiteral("ItemID")).trimmed();
        // A missing or zero packing counts as one piece.
        const int packing = std::max(1, r.integer(QStringLiteral("Packing"), 1));
        const Currency cost = Currency::fromDouble(r.number(QStringLiteral("ListCost"))).rounded(4);
        const double quantity = 2;
        const rrcosting::LineCost costed = demoLineCost(cost.toDouble(), quantity);
        const Currency lineTotal = costed.totalNetCost;
        // The posting moves the pharmacy's average as a delivery does, and the master's by its formula.
        const double onHand = r.number(QStringLiteral("OnHand"));
        // Both averages start from the quantity this pharmacy held before the delivery; they
        // differ in the old cost, its own average here and the master's below. OnHand therefore
        // has to be read before stock::move, or the two new packs would be counted twice.
        const Currency average = stock::averageAfter(onHand, r.money(QStringLiteral("AverageCost")), quantity, lineTotal);
        const Currency masterAverage = rrcosting::movingAverage(onHand, r.money(QStringLiteral("MasterCost")), quantity, lineTotal);
        averages << QVariantList{location, item, QVariant::fromValue(average)};
        masterAverages << QVariantList{item, QVariant::fromValue(masterAverage)};
        const QDate expiry = today.addDays(expiresIn[k++]);
        const QString lot = QStringLiteral("EP%1%2").arg(item).arg(record);
        total += lineTotal;
        // The detail line stores the master's new average, while the movement below carries the
        // pharmacy's. Ordered and received quantities are the same, so the back order is zero.
        c.exec(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, Deal2, "
                              "ExpirationDate, NetCost, QtyOrdered, BackOrder, TotalNetCost, VAT, FreeGoods, Donation, Regular, PORecordNumber, "
                              "isADS, isTrans, VatInclusive, AverageCost, POSequenceNumber, PONumber, isConvertKit, isUpdateAllLoc, "
                              "TotalGrossAmount, GrossAmount) "
                              "VALUES (:r, :i, :q, :cost, :p, :lot, 0, 0, 0, :x, :net, :q, 0, :total, :vat, 0, 0, 1, 0, 0, 0, 'Y', :avg, 0, '', "
                              "0, 'Y', :gross, :unitGross)"),
               db::params({{"r", record}, {"i", item}, {"q", quantity}, {"cost", QVariant::fromValue(cost)}, {"p", packing}, {"lot", lot},
                           {"x", expiry}, {"net", QVariant::fromValue(costed.netCost)}, {"total", QVariant::fromValue(lineTotal)},
                           {"vat", kDemoVat}, {"avg", QVariant::fromValue(masterAverage)}, {"gross", QVariant::fromValue(costed.totalGross)},
                           {"unitGross", QVariant::fromValue(costed.gross)}}));
        stock::Movement m;
        m.location = location;
        m.item = item;
        m.quantity = quantity;   // packs, at the pack's cost, as the profile books them
        m.code = QStringLiteral("PU");
        m.reference = invoice;
        m.otherLocation = supplier;
        m.date = when.addSecs(3600);
        m.user = QStringLiteral("RECV01");
        m.netCost = QVariant::fromValue(costed.netCost);
        m.amount = QVariant::fromValue(lineTotal);
        m.averageCost = QVariant::fromValue(average);
        m.listCost = QVariant::fromValue(cost);
        m.packing = packing;
        m.lotNumber = lot;
        m.consumptionDate = expiry;
        m.rrRecordNumber = record;
        moves << m;
    }
    // Written after the lines because the invoice amount is the sum of their totals. The record
    // number taken at the start ties the header, the lines and the movements together.
    c.exec(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, SummaryCode, "
                          "InvoiceDate, Remarks, EmergencyPurchase, CorrectionEntry, PORecordNumber, PU_ID, DeliveryNum, DeliveryDate, "
                          "OldRecordNumber, Purchaser, MultiPORecNum, InvoiceAmount, Status, validateBy, PostingDate) "
                          "VALUES (:r, :rr, :l, :s, :d, :t, '', 'PU', :d, 'SHORT EXPIRY, NEEDED AT ONCE', 1, 0, 0, 2, :dn, :d, 0, 'PURCH01', 0, "
                          ":total, 'P', 'SUPV01', :posted)"),
           db::params({{"r", record}, {"rr", QString::number(number)}, {"l", location}, {"s", supplier}, {"d", when}, {"t", invoice},
                       {"dn", QStringLiteral("DR-EP-%1").arg(record)}, {"total", QVariant::fromValue(total)}, {"posted", when.addSecs(3600)}}));
    stock::Options options;
    options.createMissingRows = true;
    stock::move(c, moves, options);
    // The averages computed in the loop are written after the posting, so these values are the
    // ones that remain in both tables.
    db::updateRows(c, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")}, averages);
    db::updateRows(c, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")}, masterAverages);
}

} // namespace

void demoMovements(db::Connection& c, const QDate& today)
{
    if (!hasLocation(c, kWarehouse)) return;
    // Collects the locations whose balances are recomputed at the end. A new step that posts to
    // another location must add it here. The warehouse is always in the list, as it is one side of
    // every transfer.
    QStringList touched{kWarehouse};

    if (hasLocation(c, kPharmacy)) {
        touched << kPharmacy;
        pharmacyYear(c, kPharmacy, today, 0);
        // Expired stock back to the warehouse for disposal: one line for retail, one not.
        const QList<Stocked> old = drugsAt(c, kPharmacy, 5, 8, 2);
        QList<TransferLine> lines;
        // The lines expired 45 and 46 days ago and the transfer is dated 30 days ago, so both were
        // already out of date when they were sent back. Two units are covered by the minimum of
        // five asked for above.
        for (int i = 0; i < old.size(); ++i)
            lines << transferLine(old[i], 2, today.addDays(-45 - i), i == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
        postTransfer(c, kPharmacy, kWarehouse, at(today.addDays(-30), 9), QStringLiteral("EXPIRED STOCK FOR DISPOSAL"), lines);
        emergencyPurchase(c, kPharmacy, today);
    }
    if (hasLocation(c, kOutPatient)) {
        touched << kOutPatient;
        // Skips the first eight qualifying drugs, so this pharmacy has a year of movements only if
        // at least nine qualify.
        pharmacyYear(c, kOutPatient, today, 8);
        // Short-dated stock from the warehouse, expiring within 90 days.
        const QList<Stocked> shortDated = drugsAt(c, kWarehouse, 20, 10, 3);
        QList<TransferLine> lines;
        // Matches the three drugs asked for above, so the index stays in range. Counted from the
        // transfer seven days ago, the lines had 27, 62 and 87 days left, still within 90.
        const int expiresIn[] = {20, 55, 80};
        for (int i = 0; i < shortDated.size(); ++i) lines << transferLine(shortDated[i], 5, today.addDays(expiresIn[i]));
        postTransfer(c, kWarehouse, kOutPatient, at(today.addDays(-7), 9), QStringLiteral("SHORT-DATED STOCK, DISPENSE FIRST"), lines);
        // A count that found a short expiry.
        const QList<Stocked> counted = drugsAt(c, kOutPatient, 10, 0, 1);
        if (!counted.isEmpty()) {
            const double onHand = c.value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                          db::params({{"l", kOutPatient}, {"i", counted[0].item}}))
                                      .toDouble();
            stockcard::Adjustment a;
            a.location = kOutPatient;
            a.item = counted[0].item;
            a.document = QStringLiteral("PC-0002");
            a.justification = QStringLiteral("SHORT EXPIRY FOUND ON COUNT");
            a.user = QStringLiteral("PHARM01");
            // The count finds one unit less than the books show. At least ten are on hand, so the
            // result cannot become negative.
            a.count = onHand - 1;
            a.date = at(today.addDays(-3), 16);
            a.expiry = today.addDays(45);
            stockcard::saveAdjustment(c, a);
        }
    }
    // The movements were written after the sample's later rows: the balances run again in date
    // order. Before its opening count a card runs from nothing (its history before the count).
    for (const QString& l : touched) sp_Inv_RecomputeBalance(c, l);
}

} // namespace server
