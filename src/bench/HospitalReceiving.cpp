// The generated hospital's receiving history. Made once per database, in one transaction: the
// headers and lines by bulk inserts, the stock of the posted reports through the stock service's
// bulk form (one stock::move per location and chunk, in posting order), the RR series moved on.
#include "HospitalReceiving.h"

#include "Currency.h"
#include "db/Params.h"
#include "server/Schema.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/stock/StockService.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

// The total includes the six large reports, so 19,994 ordinary ones are drawn. With one ordinary
// report in 33 and two large ones left open, 19,392 of the 20,000 are posted.
constexpr int kReports = 20000;
constexpr int kLargeReports = 6;     // of them, 500 lines each: four posted, two open
constexpr int kLargeLines = 500;
// A location with 12,000 movements goes in as calls of 5,000, 5,000 and 2,000, so no single call
// grows with the history.
constexpr int kStockChunk = 5000;    // movements per stock::move call

// The Remarks of the generated reports: what tells them (and their roles) apart.
const QString kMark = QStringLiteral("BENCH RECEIVING");
// Both large marks begin with kMark, so one LIKE on that prefix finds every generated report. This
// mark is itself the start of the open one, so the roles must be told apart by equality, as
// receivingFacts does.
const QString kLargeMark = QStringLiteral("BENCH RECEIVING 500");
const QString kOpenLargeMark = QStringLiteral("BENCH RECEIVING 500 OPEN");

// One stock row's facts as the lines need them. The loading holds cost to at least 0.25 and
// packing to at least 1, so the division by packing further down never meets a zero.
struct Stocked {
    QString item;
    double cost;
    int packing;
};

// A report drawn in memory before it has any number: record and RR numbers are given only after
// all reports are sorted by time.
struct Report {
    QDateTime when;
    QString location, supplier, invoice, remarks;
    bool posted = true;
    int pu = 1;
    // The indexes hold only while the location's list in itemsAt keeps its order. They are
    // consecutive, so no item comes twice in a report.
    QList<int> lines;   // indexes into the location's items
    int quantity = 0;   // 0: drawn per line
};

// Minutes count from 08:00 UTC. QTime wraps at midnight without moving the day, so minutes must
// stay below 960; the largest ordinary draw, 479, gives 15:59.
QDateTime stamp(const QDate& day, int minutes) { return QDateTime(day, QTime(8, 0).addSecs(60 * minutes), Qt::UTC); }

} // namespace

void ensureReceivingReports(db::Connection& c)
{
    // Any generated report already there ends the call, so the history keeps the dates of the day
    // it was made and is not renewed on later days.
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE Remarks LIKE :m"), {{QStringLiteral("m"), kMark + QLatin1Char('%')}})
            .toInt() > 0)
        return;
    std::cout << "adding " << kReports << " receiving reports ..." << std::flush;
    QElapsedTimer timer;
    timer.start();
    db::Transaction t(c);
    c.lockForWrite(QStringLiteral("tbInvRRHeader"));

    // The stock rows reports may bring stock into: active items at active locations.
    QMap<QString, QList<Stocked>> itemsAt;
    // The order by location and item fixes what each index means, so the same stock and the same
    // draws pick the same items.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT I.LocationID, I.ItemID, COALESCE(M.ListCost, 1) AS ListCost, COALESCE(M.Packing, 1) AS Packing "
                                                  "FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                                  "INNER JOIN tbInvLocation L ON L.LocationID = I.LocationID "
                                                  "WHERE (I.ItemStatus = 0 OR I.ItemStatus IS NULL) AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) "
                                                  "AND COALESCE(L.Status, '') <> 'I' ORDER BY I.LocationID, I.ItemID")))
        itemsAt[r.text(QStringLiteral("LocationID"))] << Stocked{r.text(QStringLiteral("ItemID")), std::max(0.25, r.number(QStringLiteral("ListCost"))),
                                                                int(std::max<qint64>(1, r.integer(QStringLiteral("Packing"))))};
    const QString largest =
        c.value(QStringLiteral("SELECT LocationID FROM tbInvent GROUP BY LocationID ORDER BY COUNT(*) DESC, LocationID")).toString();
    QStringList locations;
    // An ordinary report has up to 11 lines, and its start is drawn from size - n. With 20 items
    // that is at least 9; a location of 11 or fewer could ask for a draw from zero, a division by
    // zero.
    for (auto it = itemsAt.cbegin(); it != itemsAt.cend(); ++it)
        if (it.value().size() >= 20) locations << it.key();
    QStringList suppliers;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT SupplierID FROM tbInvSupplier WHERE COALESCE(Status, 'A') <> 'I' ORDER BY SupplierID")))
        suppliers << r.text(QStringLiteral("SupplierID"));
    // The largest location needs 1,500 active items, room for three separate runs of 500. Two
    // suppliers are the least, since the others are drawn from a range of size - 1.
    if (!locations.contains(largest) || itemsAt.value(largest).size() < kLargeLines * kLargeReports / 2 || suppliers.size() < 2)
        throw std::runtime_error("the hospital is too small for the receiving reports");
    const QString busiest = suppliers.first();

    // The reports, over the 110 days before today (after the opening count): the largest location
    // and the busiest supplier take three in ten each, the others share the rest.
    std::mt19937_64 rng(0x5EED0032ULL);
    // Gives 0 to n - 1; n must be above zero. The seed is fixed, so an added, removed or reordered
    // draw changes everything drawn after it.
    auto draw = [&](int n) { return int(rng() % std::uint64_t(n)); };
    const QDate today = QDate::currentDate();
    constexpr int kDays = 110;
    QList<Report> reports;
    reports.reserve(kReports);
    const int ordinary = kReports - kLargeReports;
    for (int i = 0; i < ordinary; ++i) {
        Report r;
        // Integer division spreads the reports evenly in days: i = 0 falls 110 days back, and the
        // last, i = 19,993, gives 109 and so falls on yesterday. Posting an hour later still stays
        // on the same day.
        r.when = stamp(today.addDays(-kDays + i * kDays / ordinary), draw(480));
        // The largest location is also in the list of the others, so it gets slightly more than
        // three in ten. The busiest supplier is not: the index there starts at 1.
        r.location = draw(10) < 3 ? largest : locations[draw(int(locations.size()))];
        r.supplier = draw(10) < 3 ? busiest : suppliers[1 + draw(int(suppliers.size()) - 1)];
        r.invoice = QStringLiteral("SI-%1").arg(100000 + i);
        r.remarks = kMark;
        // Leaves i = 7, 40, 73 and so on open, 606 reports in all.
        r.posted = i % 33 != 7;
        r.pu = draw(20) == 0 ? 2 : 1;
        const int size = int(itemsAt.value(r.location).size());
        const int n = 2 + draw(10);
        const int first = draw(size - n);
        for (int k = 0; k < n; ++k) r.lines << first + k;
        reports << r;
    }
    for (int i = 0; i < kLargeReports; ++i) {
        Report r;
        // The large reports stand six days apart, from 40 to 10 days back, so the four posted ones
        // are the earlier four.
        r.when = stamp(today.addDays(-40 + i * 6), 30 + i);
        r.location = largest;
        r.supplier = busiest;
        r.invoice = QStringLiteral("SI-L%1").arg(500 + i);
        r.posted = i < 4;
        r.remarks = r.posted ? kLargeMark : kOpenLargeMark;
        r.quantity = 24;
        const int size = int(itemsAt.value(largest).size());
        // Starts are 0, 500 and 1,000, then the same again, so reports 0 and 3 share their items.
        // The remainder keeps the whole run inside the list: with exactly 1,500 items the third
        // start, 1,000, becomes 0.
        const int first = (i % 3) * kLargeLines % std::max(1, size - kLargeLines);
        for (int k = 0; k < kLargeLines; ++k) r.lines << first + k;
        reports << r;
    }
    // Numbers are given in this order, so record and RR numbers rise with the date. Reports of the
    // same minute keep the order they were drawn in.
    std::stable_sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) { return a.when < b.when; });

    qint64 record = c.value(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) FROM tbInvRRHeader")).toLongLong();
    qint64 rrNumber = server::lastDocumentNumber(c, server::DocKind::ReceivingReport);
    const RRPostingRules rules;
    QList<QVariantList> headers, lines;
    std::map<QString, QList<stock::Movement>> moves;   // by location, in posting order
    headers.reserve(kReports);
    for (const Report& r : reports) {
        ++record;
        const QDateTime posting = r.when.addSecs(3600);
        // Only a posted report uses up an RR number; record numbers rise for open ones too.
        const QString rr = r.posted ? QString::number(++rrNumber) : QStringLiteral("New");
        const QList<Stocked>& items = itemsAt[r.location];
        Currency total;
        for (int index : r.lines) {
            const Stocked& s = items[index];
            const double quantity = r.quantity > 0 ? r.quantity : 5 + draw(60);
            // The cost is rounded before anything is derived from it, so the line and its movement
            // agree. A cost of 12.50 with packing 10 and quantity 30 gives an amount of 375 and a
            // piece cost of 1.25.
            const Currency cost = Currency::fromDouble(s.cost).rounded(2);
            const Currency amount = cost * quantity;
            const Currency piece = Currency::fromDouble(cost.toDouble() / s.packing);
            total = total + amount;
            const QString lot = QStringLiteral("B%1-%2").arg(record).arg(s.item);
            const QDate expiry = r.when.date().addDays(540 + draw(400));
            // The values are matched to the column names of the insert below by position alone; a
            // change here needs the same change there.
            lines << QVariantList{record, s.item, quantity, QVariant::fromValue(cost), s.packing, lot, 0.0, 0.0, 0.0, expiry,
                                  QVariant::fromValue(cost), quantity, 0.0, QVariant::fromValue(amount), 12.0, 0, 0, 1, 0, 0, 0,
                                  QStringLiteral("Y"), QVariant::fromValue(piece), 0, QVariant::fromValue(Currency()), QString(), 0,
                                  QStringLiteral("N"), QString(), QString(), QVariant::fromValue(amount), QVariant::fromValue(cost),
                                  QString()};
            // An open report keeps its lines, and they count in its total, but it brings no stock
            // in.
            if (!r.posted) continue;
            stock::Movement m;
            m.location = r.location;
            m.item = s.item;
            m.quantity = rrcosting::stockQuantity(quantity, s.packing, false, rules);
            m.code = QStringLiteral("PU");
            m.reference = r.invoice;
            m.otherLocation = r.supplier;
            m.date = posting;
            m.user = QStringLiteral("RECV01");
            m.netCost = QVariant::fromValue(cost);
            m.amount = QVariant::fromValue(amount);
            m.averageCost = QVariant::fromValue(piece);
            m.listCost = QVariant::fromValue(cost);
            m.packing = s.packing;
            m.vat = 12.0;
            m.lotNumber = lot;
            m.consumptionDate = expiry;
            // Ties the movement to its header, whose record number is given here before the header
            // is written.
            m.rrRecordNumber = record;
            moves[r.location] << m;
        }
        const QVariant none;
        // Open reports get null for Status, validateBy and PostingDate. The null Status is what
        // receivingFacts looks for in the open large report.
        headers << QVariantList{record, rr, r.location, r.supplier, r.when, r.invoice, QString(), QStringLiteral("PU"), r.when.addDays(-1),
                                none, QString(), none, QStringLiteral("PURCH01"), r.remarks, r.pu == 2 ? 1 : 0, 0, 0, r.pu,
                                QStringLiteral("DR-%1").arg(record), r.when, 1, 0, QStringLiteral("RECV01"), 0, QVariant::fromValue(total),
                                r.posted ? QVariant(QStringLiteral("P")) : none, r.posted ? QVariant(QStringLiteral("SUPV01")) : none,
                                r.posted ? QVariant(posting) : none};
    }
    c.insertRows(QStringLiteral("tbInvRRHeader"),
                 QString::fromLatin1("RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, SummaryCode, InvoiceDate, "
                                     "PODate, RIVNumber, RIVDate, RequisitionerUserID, Remarks, EmergencyPurchase, CorrectionEntry, "
                                     "PORecordNumber, PU_ID, DeliveryNum, DeliveryDate, TermsID, OldRecordNumber, Purchaser, MultiPORecNum, "
                                     "InvoiceAmount, Status, validateBy, PostingDate")
                     .split(QStringLiteral(", ")),
                 headers);
    c.insertRows(QStringLiteral("tbInvRRDetails"),
                 QString::fromLatin1("RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, Deal2, ExpirationDate, "
                                     "NetCost, QtyOrdered, BackOrder, TotalNetCost, VAT, FreeGoods, Donation, Regular, PORecordNumber, isADS, "
                                     "isTrans, VatInclusive, AverageCost, POSequenceNumber, AddDiscount, PONumber, isConvertKit, "
                                     "isUpdateAllLoc, PriceStatus, TargetLocation, TotalGrossAmount, GrossAmount, dRIVNumber")
                     .split(QStringLiteral(", ")),
                 lines);
    // The posted reports' stock, through the stock service, location by location in posting order.
    for (const auto& [location, list] : moves)
        for (qsizetype from = 0; from < list.size(); from += kStockChunk) stock::move(c, list.mid(from, kStockChunk));
    // Written in the same transaction as the reports, so the series and the RR numbers used are
    // committed together.
    server::setLastDocumentNumber(c, server::DocKind::ReceivingReport, QString(), rrNumber);
    t.commit();
    // Comes after the commit, so the statistics take in the rows just added.
    server::updateStatistics(c);
    std::cout << " " << lines.size() << " lines, " << timer.elapsed() / 1000.0 << " s\n";
}

const ReceivingFacts& receivingFacts(Env& env)
{
    // Kept per engine name for the life of the process, because each engine's hospital has its own
    // record numbers.
    static QMap<QString, ReceivingFacts> known;
    ReceivingFacts& f = known[env.engineName()];
    // Zero means not yet looked up: generated record numbers start above the highest existing one,
    // or at 1 in an empty table.
    if (f.openLarge != 0) return f;
    db::Connection& c = env.db();
    const auto posted = c.row(QStringLiteral("SELECT RecordNumber, SupplierID, LocationID, TransNum FROM tbInvRRHeader "
                                             "WHERE Remarks = :m AND Status = 'P' ORDER BY RecordNumber"),
                              {{QStringLiteral("m"), kLargeMark}});
    // MIN over no rows still returns one row holding null, so a missing open report shows as null
    // in the check below.
    const QVariant open = c.value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE Remarks = :m AND Status IS NULL"),
                                  {{QStringLiteral("m"), kOpenLargeMark}});
    if (!posted || open.isNull()) throw std::runtime_error("the hospital lacks the bench's receiving reports");
    f.supplier = posted->text(QStringLiteral("SupplierID"));
    f.location = posted->text(QStringLiteral("LocationID"));
    f.postedLarge = posted->int64(QStringLiteral("RecordNumber"));
    f.postedInvoice = posted->text(QStringLiteral("TransNum"));
    f.openLarge = open.toLongLong();
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                   {{QStringLiteral("r"), f.postedLarge}}))
        f.postedItems << r.text(QStringLiteral("ItemID"));
    return f;
}

} // namespace bench
