// Posting a transfer (with its verification and numbering), the stock movements of a posted
// document, and the item-to-item conversion.
#include "server/procs/stock/TransferProcs.h"

#include "Currency.h"
#include "Decimal.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockValue.h"
#include "server/procs/stock/TransferCommon.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace transfers {

using db::params;
using namespace detail;

namespace {

bool sameSecond(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() && b.isValid() && a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute() &&
           a.time().second() == b.time().second();
}

// The columns of readLines' rows a posting or reversal reads for every line, found once.
struct LineColumns {
    int item = -1, quantity = -1, isAds = -1, isTrans = -1, isTransKit = -1, expiry = -1, lot = -1, isWC = -1;
    LineColumns() = default;
    explicit LineColumns(const db::Row& r)
        : item(r.column(QStringLiteral("ItemID"))), quantity(r.column(QStringLiteral("Quantity"))), isAds(r.column(QStringLiteral("isADS"))),
          isTrans(r.column(QStringLiteral("isTrans"))), isTransKit(r.column(QStringLiteral("isTransKit"))),
          expiry(r.column(QStringLiteral("ExpiryDate"))), lot(r.column(QStringLiteral("LotNumber"))), isWC(r.column(QStringLiteral("isWCItem")))
    {
    }
};

// One stock row's average cost as a document moves it.
struct AverageMove {
    double onHand = 0;          // the stock as the locks read it
    Currency before;            // its average cost then: the stock row's, else the item master's
    decimal::Fixed moved = 0;   // the stock the document's rows move there (in: above 0)
    Currency value;             // what that stock is worth (in: above 0)
    QVariant kept;              // a reversal at the target: the average its posting found there
    Currency after;
};

// Where a target row of a posting keeps the target's average before it, and where its reversal
// reads it back: the line (an item arriving as itself) or its conversion row.
enum class KeptOn { Line, ItemConversion, KitConversion };
struct Arrival {
    int row = -1;              // in the document's movements
    KeptOn on = KeptOn::Line;
    QString sourceItem;        // the line's item
};

// The rows one line writes: its source row (-1 where it writes none) and its target rows.
struct LineRows {
    int wd = -1;
    QList<int> rt;
};

} // namespace

namespace detail {

// Moves the stock of a posted document: per line either its conversion (the rows marked 'P' when
// it was posted) or the item itself, out at the source and in at the target. A reversal moves them
// negated and dated at the server's time of the reversal: the goods move back on the day they are
// moved back, so a count taken meanwhile at either end cannot swallow one side.
// A posting values what moves at the item's average cost at the source, read under the stock
// locks, and keeps that unit cost on the line; a reversal moves the line back at the unit cost its
// posting kept, so the two net out on both cards. Both card rows carry the unit cost and the
// amount (a converted line's receiving items the amount over what they receive); each row's
// average cost is its location's after the document.
// Average costs: what leaves the source leaves at its average, which stays. What arrives at the
// target moves the target's average as a delivery of that value would (stock::averageAfter over the
// stock the rows move there, each item once); the posting keeps the target's average before it on
// the line, or on the conversion row of a converted line. A reversal takes the goods back out of
// the target at the posting's value: while the target's stock and average are those the posting
// left (the posting's blend, from the stock that would remain and the average kept, gives the
// average there now) the average goes back to the one kept; otherwise the goods go out as
// stock::takeOut says: their value out of the blend, or at the target's average where that value
// would leave the stock worth less than nothing or where they are its last units. A correction
// entry's negative lines leave the target the same way at the source's average. Whatever value
// leaves one end is what the rows bring into the other: the source takes back what the target
// gave. A line posted before the target's average was kept went in without moving it and comes
// out so. At the source the goods come back at that value, moving its average as a delivery of it
// would: while nothing moved it since the posting, that average is the cost itself and stays.
// Stock that moves no on hand moves no average: an ADS line, a row dated before the location's
// last count. The item master's average is the receipts' alone. The document's own unit cost (the
// target's price basis) stays on the document.
void moveDocument(db::Connection& c, const Header& h, const db::Rows& lines, const QString& user, bool reversal, const stock::Options& options,
                  bool checkItems)
{
    const LineColumns col = lines.isEmpty() ? LineColumns() : LineColumns(lines.first());
    QHash<QString, QList<std::pair<KeptOn, db::Row>>> converted;
    QStringList items;
    bool taggedItems = false, taggedKits = false;
    for (const db::Row& line : lines) {
        items << line.textAt(col.item).trimmed();
        taggedItems = taggedItems || line.flagAt(col.isTrans);
        taggedKits = taggedKits || line.flagAt(col.isTransKit);
    }
    const QStringList lineItems = items;
    // Only a line tagged for conversion is marked 'P' in its table at the posting: a document
    // without such lines has none to read.
    for (const auto& [table, tagged, on] : {std::tuple{"tbInvWDItemTransfer", taggedItems, KeptOn::ItemConversion},
                                            std::tuple{"tbInvWDKitItemTransfer", taggedKits, KeptOn::KitConversion}}) {
        if (!tagged) continue;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT SourceItem, ReceivingItem, QtyReceived, ListCostRec, TargetAverageCost FROM %1 "
                                                      "WHERE RecordNumber = :r AND Status = 'P' ORDER BY ReceivingItem")
                                           .arg(QLatin1String(table)),
                                       params({{"r", h.record}}))) {
            converted[r.text(QStringLiteral("SourceItem")).trimmed()] << std::pair{on, r};
            items << r.text(QStringLiteral("ReceivingItem")).trimmed();
        }
    }
    stock::LockedRows locked = stock::lock(c, {h.source, h.target}, items);
    // A posting's items checked on the master rows just locked and read.
    if (checkItems) refuseInactiveItems(lineItems, [&](const QString& id) { return locked.master(id); });

    QList<stock::Movement> out;
    QList<Arrival> arrivals;        // the target rows of `out`
    QList<QVariant> keptAverages;   // a reversal: per target row, the average its posting found
    // A posting: each line's item and unit cost, and whether the item itself arrives.
    struct PostedLine {
        QVariant item;
        Currency unit;
        bool arrives = false;
    };
    QList<PostedLine> posted;
    QList<LineRows> lineRows;   // per line, in the order of the lines
    const int keptColumn = lines.isEmpty() ? -1 : lines.first().column(QStringLiteral("TargetAverageCost"));
    const double sign = reversal ? -1 : 1;
    for (const db::Row& line : lines) {
        stock::Movement m;
        m.item = line.textAt(col.item).trimmed();
        m.quantity = sign * line.numberAt(col.quantity);
        m.reference = h.number;
        if (!reversal) m.date = h.date;   // a reversal: the service dates it now
        m.correction = reversal || h.correction;
        m.user = user;
        m.isAds = line.flagAt(col.isAds);
        const Currency sourceAverage = locked.averageCost(h.source, m.item);
        const Currency unit = reversal ? postedUnitCost(c, h, line, locked, m.item) : sourceAverage;
        const Currency value = unit * m.quantity;
        m.netCost = QVariant::fromValue(unit);
        m.amount = QVariant::fromValue(value);
        m.lotNumber = line.at(col.lot);
        const QDate expiry = db::toDate(line.at(col.expiry));
        if (expiry.isValid() && expiry != kNoExpiry) m.consumptionDate = expiry;
        stock::Movement wd = m;
        wd.location = h.source;
        wd.otherLocation = h.target;
        wd.code = QStringLiteral("WD");
        wd.averageCost = QVariant::fromValue(sourceAverage);
        // A non-retail line corrected after the posting already put its quantity back at the
        // source ('WR'): its reversal takes it back from the target only, or the source would get
        // it back twice.
        const bool correctedAtSource = reversal && line.flagAt(col.isWC);
        LineRows& rows = lineRows.emplace_back();
        if (!correctedAtSource) {
            rows.wd = int(out.size());
            out << wd;
        }
        const auto conv = converted.constFind(m.item);
        if (!reversal) posted << PostedLine{line.at(col.item), unit, conv == converted.constEnd()};
        if (conv == converted.constEnd()) {
            stock::Movement rt = m;
            rt.location = h.target;
            rt.otherLocation = h.source;
            rt.code = QStringLiteral("RT");
            arrivals << Arrival{int(out.size()), KeptOn::Line, m.item};
            if (reversal) keptAverages << (keptColumn >= 0 ? line.at(keptColumn) : QVariant());
            rows.rt << int(out.size());
            out << rt;
            continue;
        }
        // A converted line arrives as its receiving items, with the line's sign, bringing between
        // them the value that left: an item converted into another brings all of it, a kit's parts
        // share it by their list cost times their number (stock::shareValue), so that a kit worth
        // 100 is not 100 at each part.
        const double lineSign = m.quantity < 0 ? -1 : 1;
        QList<double> weights, pieces;
        for (const auto& [on, r] : *conv) {
            const double received = std::fabs(r.number(QStringLiteral("QtyReceived")));
            pieces << received;
            weights << decimal::toDouble(decimal::mul(decimal::fromDouble(r.number(QStringLiteral("ListCostRec"))), decimal::fromDouble(received)));
        }
        const QList<Currency> shares = stock::shareValue(value, weights, pieces);
        for (qsizetype i = 0; i < conv->size(); ++i) {
            const auto& [on, r] = conv->at(i);
            stock::Movement rt = m;
            rt.item = r.text(QStringLiteral("ReceivingItem")).trimmed();
            const double received = pieces[i];
            const Currency share = shares[i];
            rt.quantity = lineSign * received;
            rt.location = h.target;
            rt.otherLocation = h.source;
            rt.code = QStringLiteral("RT");
            rt.amount = QVariant::fromValue(share);
            rt.netCost = received > 0 ? QVariant::fromValue((share < Currency() ? -share : share) / received) : QVariant();
            rt.listCost = r.value(QStringLiteral("ListCostRec"));
            rt.isAds = false;
            arrivals << Arrival{int(out.size()), on, m.item};
            if (reversal) keptAverages << r.value(QStringLiteral("TargetAverageCost"));
            rows.rt << int(out.size());
            out << rt;
        }
    }

    // The average costs the document moves: at the target of what arrives there (a reversal: of
    // what leaves it again), and on a reversal or a correction entry at the source of what comes
    // back or leaves again. Goods leave a stock at a fixed value only then: a posting's goods leave
    // the source at its average.
    const bool fixedOut = reversal || h.correction;
    QHash<stock::StockKey, AverageMove> averages;
    QHash<stock::StockKey, QList<int>> rowsOf;   // the rows that move each stock's on hand
    const auto aggregate = [&] {
        averages.clear();
        rowsOf.clear();
        for (int i = 0; i < out.size(); ++i) {
            const stock::Movement& m = out[i];
            const bool in = m.code == QLatin1String("RT");
            if (!in && !fixedOut) continue;   // what leaves the source leaves at its average
            const stock::StockKey key{m.location, m.item};
            auto a = averages.find(key);
            if (a == averages.end()) {
                AverageMove start;
                const stock::Position* p = locked.position(m.location, m.item);
                start.onHand = p ? p->onHand : 0;
                start.before = locked.averageCost(m.location, m.item);
                a = averages.insert(key, start);
            }
            if (m.isAds) continue;
            if (const stock::Position* p = locked.position(m.location, m.item); p && stock::beforeLastCount(*p, m.date)) continue;
            const Currency value = Currency::fromVariant(m.amount);
            a->moved += decimal::fromDouble(in ? m.quantity : -m.quantity);
            a->value += in ? value : -value;
            rowsOf[key] << i;
        }
        for (int k = 0; k < keptAverages.size(); ++k)
            if (!keptAverages[k].isNull()) averages[stock::StockKey{out[arrivals[k].row].location, out[arrivals[k].row].item}].kept = keptAverages[k];
    };
    aggregate();
    // A reversal at the target whose stock and average are those the posting left: the posting's
    // blend from the stock that would remain and the average it found gives the average there now.
    const auto backToKept = [&](const stock::StockKey& key, const AverageMove& m) {
        if (!reversal || key.location != h.target || m.kept.isNull()) return false;
        const double remaining = decimal::toDouble(decimal::fromDouble(m.onHand) + m.moved);
        return stock::averageAfter(remaining, Currency::fromVariant(m.kept), -decimal::toDouble(m.moved), -m.value) == m.before;
    };
    const auto intoStock = [&](int i) { return out[i].code == QLatin1String("RT") ? 1 : -1; };
    QSet<int> changedRows;   // the rows that carry another value than the document gave them
    const auto setAmount = [&](int i, Currency amount) {
        out[i].amount = QVariant::fromValue(amount);
        if (out[i].quantity != 0) out[i].netCost = QVariant::fromValue((amount < Currency() ? -amount : amount) / std::fabs(out[i].quantity));
        changedRows.insert(i);
    };
    // Goods leaving a stock at a fixed value go as stock::takeOut says; where they carry another
    // value, the rows at the other end carry it too.
    QHash<stock::StockKey, Currency> leftAt;   // the average each stock the goods left is left at
    if (fixedOut) {
        for (auto a = averages.cbegin(); a != averages.cend(); ++a) {
            const AverageMove& m = a.value();
            if (!(m.moved < 0) || backToKept(a.key(), m)) continue;
            if (reversal && a.key().location == h.target && m.kept.isNull()) continue;   // posted before the target's average was kept
            const stock::Outgoing goes = stock::takeOut(m.onHand, m.before, -decimal::toDouble(m.moved), -m.value);
            leftAt.insert(a.key(), goes.average);
            const Currency delta = -(goes.value + m.value);   // into the stock: -goes.value instead of m.value
            if (delta.isZero()) continue;
            const QList<int>& rows = rowsOf[a.key()];
            QList<double> weights;
            for (int i : rows) weights << (intoStock(i) * out[i].quantity < 0 ? std::fabs(out[i].quantity) : 0.0);
            const QList<Currency> shares = stock::shareValue(delta, weights);
            for (qsizetype k = 0; k < rows.size(); ++k)
                if (!shares[k].isZero()) setAmount(rows[k], Currency::fromVariant(out[rows[k]].amount) + (intoStock(rows[k]) > 0 ? shares[k] : -shares[k]));
        }
    }
    QSet<stock::StockKey> revalued;   // the stocks whose rows carry another value
    if (!changedRows.isEmpty()) {
        // Each line's two ends carry one value: a target row changed, its source row takes the sum of
        // the line's target rows; a source row changed, its target rows share its amount.
        const QSet<int> changed = changedRows;
        for (qsizetype l = 0; l < lineRows.size(); ++l) {
            const LineRows& r = lineRows[l];
            if (r.wd < 0 || r.rt.isEmpty()) continue;
            bool targetChanged = false;
            for (int i : r.rt) targetChanged = targetChanged || changed.contains(i);
            if (targetChanged) {
                Currency sum;
                for (int i : r.rt) sum += Currency::fromVariant(out[i].amount);
                if (sum != Currency::fromVariant(out[r.wd].amount)) setAmount(r.wd, sum);
            } else if (changed.contains(r.wd)) {
                const Currency amount = Currency::fromVariant(out[r.wd].amount);
                QList<double> weights, pieces;
                for (int i : r.rt) {
                    weights << std::fabs(Currency::fromVariant(out[i].amount).toDouble());
                    pieces << std::fabs(out[i].quantity);
                }
                const QList<Currency> shares = stock::shareValue(amount, weights, pieces);
                for (qsizetype k = 0; k < r.rt.size(); ++k)
                    if (shares[k] != Currency::fromVariant(out[r.rt[k]].amount)) setAmount(r.rt[k], shares[k]);
            }
            // A correction entry keeps on its line the unit cost its goods went back at.
            if (!reversal && l < posted.size() && changedRows.contains(r.wd)) posted[l].unit = Currency::fromVariant(out[r.wd].netCost);
        }
        for (int i : changedRows) revalued.insert(stock::StockKey{out[i].location, out[i].item});
        aggregate();
    }
    // The averages that moved, written to the stock rows with their stock, in the one write of each.
    stock::StockValues averagesAfter{{QStringLiteral("AverageCost")}, {}};
    for (auto a = averages.begin(); a != averages.end(); ++a) {
        AverageMove& m = a.value();
        const bool atTarget = a.key().location == h.target;
        if (const auto left = leftAt.constFind(a.key()); left != leftAt.constEnd()) {
            m.after = *left;
        } else if (!reversal && !atTarget && !revalued.contains(a.key())) {
            m.after = m.before;   // a correction entry's goods back at the source's own average
        } else if (!reversal || !atTarget) {
            m.after = stock::averageAfter(m.onHand, m.before, decimal::toDouble(m.moved), m.value);
        } else if (m.kept.isNull()) {
            m.after = m.before;   // posted before the target's average moved with a transfer
        } else {
            m.after = backToKept(a.key(), m) ? Currency::fromVariant(m.kept) : stock::averageAfter(m.onHand, m.before, decimal::toDouble(m.moved), m.value);
        }
        if (m.after != m.before) averagesAfter.rows.insert(a.key(), {QVariant::fromValue(m.after)});
    }
    // Each row carries its location's average after the document.
    for (stock::Movement& m : out)
        if (const auto a = averages.constFind(stock::StockKey{m.location, m.item}); a != averages.constEnd()) m.averageCost = QVariant::fromValue(a->after);

    // A posting keeps each line's unit cost and, where the line's item itself arrives, the
    // target's average before it; a converted line's conversion rows keep their items'.
    QList<QVariantList> lineCosts, itemConversions, kitConversions;
    if (!reversal) {
        const auto targetBefore = [&](const QString& item) {
            return QVariant::fromValue(averages.value(stock::StockKey{h.target, item}).before);
        };
        for (const PostedLine& l : posted)
            lineCosts << QVariantList{h.record, l.item, QVariant::fromValue(l.unit), l.arrives ? targetBefore(l.item.toString().trimmed()) : QVariant()};
        for (const Arrival& a : arrivals)
            if (a.on != KeptOn::Line)
                (a.on == KeptOn::ItemConversion ? itemConversions : kitConversions)
                    << QVariantList{h.record, a.sourceItem, out[a.row].item, targetBefore(out[a.row].item)};
    }
    stock::move(c, std::move(out), std::move(locked), options, averagesAfter);
    if (!reversal) {
        stock::updateSet(c, QStringLiteral("tbInvWithdrawDetails"), {QStringLiteral("RecordNumber"), QStringLiteral("ItemID")},
                         {QStringLiteral("PostedCost"), QStringLiteral("TargetAverageCost")}, lineCosts);
        const QStringList conversionKey{QStringLiteral("RecordNumber"), QStringLiteral("SourceItem"), QStringLiteral("ReceivingItem")};
        stock::updateSet(c, QStringLiteral("tbInvWDItemTransfer"), conversionKey, {QStringLiteral("TargetAverageCost")}, itemConversions);
        stock::updateSet(c, QStringLiteral("tbInvWDKitItemTransfer"), conversionKey, {QStringLiteral("TargetAverageCost")}, kitConversions);
    }
}

} // namespace detail

PostPreview sp_Inv_PreviewPosting(db::Connection& c, qint64 RecordNumber)
{
    PostPreview p;
    const db::Params key = params({{"r", RecordNumber}});
    const auto h = c.row(QStringLiteral("SELECT COALESCE(Status, '') AS Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), key);
    if (!h) return p;
    p.Status = h->text(QStringLiteral("Status")).trimmed();
    p.lines = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), key).toInt();
    p.hasItemConversions = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWDItemTransfer T INNER JOIN tbInvWithdrawDetails D ON D.RecordNumber "
                                                  "= T.RecordNumber AND D.ItemID = T.SourceItem AND D.isTrans = 1 WHERE T.RecordNumber = :r"),
                                   key)
                               .toInt() > 0;
    p.hasKitConversions = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvWDKitItemTransfer T INNER JOIN tbInvWithdrawDetails D ON "
                                                 "D.RecordNumber = T.RecordNumber AND D.ItemID = T.SourceItem AND D.isTransKit = 1 "
                                                 "WHERE T.RecordNumber = :r"),
                                  key)
                              .toInt() > 0;
    return p;
}

QString sp_Inv_PostingShortfall(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT M.ItemName FROM tbInvWithdrawHeader A INNER JOIN tbInvWithdrawDetails B ON B.RecordNumber = A.RecordNumber "
                                  "INNER JOIN tbInvent C ON C.ItemID = B.ItemID AND C.LocationID = A.LocationID "
                                  "INNER JOIN tbInvMaster M ON M.ItemID = B.ItemID WHERE A.RecordNumber = :r "
                                  "AND COALESCE(B.Quantity, 0) > COALESCE(C.OnHand, 0) ORDER BY B.ItemID LIMIT 1"),
                   params({{"r", RecordNumber}}))
        .toString()
        .trimmed();
}

PostOutcome sp_Inv_PostTransfer(db::Connection& c, qint64 RecordNumber, const PostRequest& request)
{
    needTransaction(c, "A transfer posting");
    PostOutcome out;
    const db::Params key = params({{"r", RecordNumber}});
    // The header taken and read by one statement: of two workstations posting one document, the
    // later finds it taken. A document without lines stays as it is.
    auto h = takeHeader(c, RecordNumber,
                        QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = :status, ReleasedBy = :user, ReleasedDate = %1, "
                                       "EditCount = EditCount + 1 WHERE RecordNumber = :r AND Status IS NULL "
                                       "AND EXISTS (SELECT 1 FROM tbInvWithdrawDetails D WHERE D.RecordNumber = :r)")
                            .arg(c.dialect().now()),
                        params({{"r", RecordNumber},
                                {"status", request.serverPosting ? QStringLiteral("F") : QStringLiteral("P")},
                                {"user", request.UserID}}));
    if (!h) {
        // Not taken: posted already, or open without lines.
        const auto found = readHeader(c, RecordNumber, true);
        out.result = found && found->status.isEmpty() && !found->hasLines ? PostResult::NoLines : PostResult::AlreadyPosted;
        return out;
    }
    // Read once the document is taken: what is posted is what it holds now.
    const db::Rows lines = readLines(c, RecordNumber);
    out.TransNum = h->number;
    if (request.serverPosting) {
        QStringList items;
        for (const db::Row& l : lines) items << l.text(QStringLiteral("ItemID")).trimmed();
        refuseInactive(c, {h->source, h->target}, items);
        out.result = PostResult::HandedOver;
    } else {
        // The items are checked on the master rows the movement locks and reads (moveDocument).
        refuseInactiveLocations(c, {h->source, h->target});
        // A document still numbered "New" is numbered at its posting by its source and record:
        // location 19, record 1234 gives 19-1234.
        if (isNewNumber(h->number)) {
            h->number = h->source + QLatin1Char('-') + QString::number(RecordNumber);
            c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET TransNum = :number WHERE RecordNumber = :r"),
                   params({{"r", RecordNumber}, {"number", h->number}}));
            out.TransNum = h->number;
        }
        // The chosen conversions of the lines still tagged for them (TransferTaggedItems and
        // TransferTaggedKits); the stock service moves them with the rest of the document, in
        // place of one sp_Inv_WithdrawalPosting_Auto call per conversion row.
        if (request.convertItems)
            out.itemConversions = c.exec(QStringLiteral("UPDATE tbInvWDItemTransfer SET Status = 'P' WHERE RecordNumber = :r AND SourceItem IN "
                                                        "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND isTrans = 1)"),
                                         key);
        if (request.convertKits)
            out.kitConversions = c.exec(QStringLiteral("UPDATE tbInvWDKitItemTransfer SET Status = 'P' WHERE RecordNumber = :r AND SourceItem IN "
                                                       "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND isTransKit = 1)"),
                                        key);
        stock::Options options;
        options.createMissingRows = true;
        options.allowNegative = request.allowNegative;
        // Undated, the movements take the server's clock once the stock is locked (not the
        // workstation's, which may run behind a count already on the card).
        Header moved = *h;
        if (sameSecond(moved.date, request.programServerDate)) moved.date = QDateTime();
        moveDocument(c, moved, lines, request.UserID, false, options, true);
        out.result = PostResult::Posted;
    }
    acceptRequest(c, h->request, RecordNumber);
    return out;
}

QString sp_Inv_WDNumber(db::Connection& c, qint64 RecordNumber)
{
    needTransaction(c, "A transfer number");
    const auto h = readHeader(c, RecordNumber);
    if (!h) return {};
    if (!isNewNumber(h->number) || !h->status.isEmpty()) return h->number;
    const QString number = QString::number(server::nextDocumentNumber(c, server::DocKind::Withdrawal));
    c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET TransNum = :number WHERE RecordNumber = :r AND Status IS NULL"),
           params({{"r", RecordNumber}, {"number", number}}));
    return number;
}

bool sp_Inv_VerifyTransfer(db::Connection& c, qint64 RecordNumber, const QString& VerifiedBy)
{
    needTransaction(c, "A transfer verification");
    const int n = c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET VerifiedBy = :by, EditCount = EditCount + 1 "
                                        "WHERE RecordNumber = :r AND Status IS NULL"),
                         params({{"r", RecordNumber}, {"by", VerifiedBy}}));
    if (n != 1) return false;
    sp_Inv_WDNumber(c, RecordNumber);
    if (const auto h = readHeader(c, RecordNumber)) acceptRequest(c, h->request, RecordNumber);
    return true;
}

QString sp_Inv_Update_ItemToItemWithdrawal(db::Connection& c, const QString& SourceItem, const QString& ReceivingItem,
                                           const QString& LocationID, const QString& DocNum, const QDateTime& TransDate,
                                           double QtyTransferred, double QtyReceived, const QString& UserID, bool allowNegative)
{
    return sp_Inv_Update_ItemToItemsWithdrawal(c, SourceItem, LocationID, DocNum, TransDate, {{ReceivingItem, QtyTransferred, QtyReceived}},
                                               UserID, allowNegative);
}

QString sp_Inv_Update_ItemToItemsWithdrawal(db::Connection& c, const QString& SourceItem, const QString& LocationID, const QString& DocNum,
                                            const QDateTime& TransDate, const QList<ItemConversion>& conversions, const QString& UserID,
                                            bool allowNegative)
{
    needTransaction(c, "An item conversion");
    const QString location = LocationID.trimmed(), source = SourceItem.trimmed();
    if (conversions.isEmpty()) refuse(QStringLiteral("Invalid Quantity."));
    QStringList items{source};
    for (const ItemConversion& k : conversions) {
        const QString receiving = k.ReceivingItem.trimmed();
        if (receiving.isEmpty()) refuse(QStringLiteral("Item %1 has no item to transfer into.").arg(source));
        if (source == receiving) refuse(QStringLiteral("An item cannot be converted into itself."));
        if (!(k.QtyTransferred > 0) || !(k.QtyReceived > 0)) refuse(QStringLiteral("Invalid Quantity."));
        if (!items.contains(receiving)) items << receiving;
    }
    refuseInactive(c, {location}, items);
    QString reference = DocNum.trimmed().left(30);
    if (reference.isEmpty()) reference = QStringLiteral("IC-%1").arg(server::nextDocumentNumber(c, QStringLiteral("ITEMCONV")));
    // The stocks and costs the conversion is valued from, read under the service's locks.
    stock::LockedRows locked = stock::lock(c, {location}, items);
    const ItemCosts from = costsAt(c, source, location);
    const Currency sourceCost = Currency::fromVariant(from.averageCost);
    // What leaves goes at the source's average cost there and comes in as the receiving item's
    // cost, its average moved by it (as a delivery moves it): the location's stock value stays. A
    // row dated before the receiving stock's last count moves no stock there (the count stands),
    // so no average either.
    struct Receiving {
        double onHand = 0;
        Currency cost;
        QVariant listCost;
        const stock::Position* position = nullptr;
        bool moved = false;
    };
    std::map<QString, Receiving> receivingItems;
    QList<stock::Movement> moves;
    for (const ItemConversion& k : conversions) {
        const QString item = k.ReceivingItem.trimmed();
        auto at = receivingItems.find(item);
        if (at == receivingItems.end()) {
            const ItemCosts to = costsAt(c, item, location);
            const stock::Position* p = locked.position(location, item);
            at = receivingItems.emplace(item, Receiving{p ? p->onHand : 0, Currency::fromVariant(to.averageCost), to.listCost, p}).first;
        }
        Receiving& into = at->second;
        const Currency value = sourceCost * k.QtyTransferred;
        stock::Movement wd;
        wd.location = location;
        wd.item = source;
        wd.quantity = k.QtyTransferred;
        wd.code = QStringLiteral("WD");
        wd.reference = reference;
        wd.date = TransDate;
        wd.otherLocation = location;
        wd.user = UserID;
        wd.netCost = QVariant::fromValue(sourceCost);
        wd.amount = QVariant::fromValue(value);
        wd.averageCost = QVariant::fromValue(sourceCost);
        wd.listCost = from.listCost;
        stock::Movement rt = wd;
        rt.item = item;
        rt.quantity = k.QtyReceived;
        rt.code = QStringLiteral("RT");
        if (!(into.position && stock::beforeLastCount(*into.position, TransDate))) {
            into.cost = stock::averageAfter(into.onHand, into.cost, k.QtyReceived, value);
            into.onHand = decimal::toDouble(decimal::fromDouble(into.onHand) + decimal::fromDouble(k.QtyReceived));
            into.moved = true;
        }
        rt.netCost = QVariant::fromValue(value / k.QtyReceived);
        rt.averageCost = QVariant::fromValue(into.cost);
        rt.listCost = into.listCost;
        moves << wd << rt;
    }
    stock::Options options;
    options.createMissingRows = true;
    options.allowNegative = allowNegative;
    // The receiving items' new average cost, on the item and on its stock row at the location (the
    // latter written with its stock).
    QList<QVariantList> masters;
    stock::StockValues stockRows{{QStringLiteral("AverageCost")}, {}};
    for (const auto& [item, into] : receivingItems) {
        if (!into.moved) continue;
        masters << QVariantList{item, QVariant::fromValue(into.cost)};
        stockRows.rows.insert(stock::StockKey{location, item}, {QVariant::fromValue(into.cost)});
    }
    stock::move(c, std::move(moves), std::move(locked), options, stockRows);
    stock::updateSet(c, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")}, masters);
    return reference;
}

} // namespace transfers
