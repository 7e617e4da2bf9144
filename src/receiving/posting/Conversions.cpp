/*
 * Turns stock received on a report into other items, one item into another or a kit into its
 * components, carrying quantity and value across. Two count checks tell whether requests without a
 * Status remain; the two converters pick up those requests, lock the stock rows, work out costs
 * from what the lock returned, hand withdrawals and receipts to stock::move, and then mark the
 * requests P. Item conversions commit one group at a time, so one can fail while others stand,
 * whereas the kits of a report succeed or fail together.
 */
#include "receiving/posting/Conversions.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Bulk.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/StockValue.h"

#include <QHash>
#include <cmath>

namespace receiving {

namespace {

const QString kConversionSource = QStringLiteral("receiving::Conversions");

// Fills the fields withdrawals and receipts have in common; the callers add costs, amount and the
// other location. The quantity is passed without a sign either way: the code tells the direction,
// "WD" going out and "RT" coming in.
stock::Movement movement(const QString& location, const QString& item, double quantity, const char* code, qint64 record, const QString& user)
{
    stock::Movement m;
    m.location = location;
    m.item = item;
    m.quantity = quantity;
    m.code = QLatin1String(code);
    m.reference = QString::number(record);
    m.user = user;
    m.rrRecordNumber = record;
    return m;
}

} // namespace

// NULL Status is the same test ConvertItems selects by, so a group that failed there keeps this
// true and can be tried again.
bool hasOpenItemTransfers(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvItemTransfer WHERE RecordNumber = :r AND Status IS NULL"), {{QStringLiteral("r"), RecordNumber}})
               .toInt()
        > 0;
}

bool hasOpenKitConversions(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvKitConvert WHERE RecordNumber = :r AND Status IS NULL"), {{QStringLiteral("r"), RecordNumber}})
               .toInt()
        > 0;
}

// The register's ItemWithdrawal: each requested item-to-item conversion of the report.
ConversionResult ConvertItems(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules)
{
    // Counts are by group, not by request: converted goes up once for each committed group, and
    // failed gets one "item: reason" text for each refused one.
    ConversionResult result;
    // The requests of one item into one item at one place are one conversion: converted together
    // and marked together, so a request is never marked done by another's success.
    const db::Rows lines = c.rows(QStringLiteral("SELECT SourceItem, ReceivingItem, SourceLocation, COALESCE(TargetLocationID, '') AS TargetLocationID, "
                                                 "SUM(QtyTransferred) AS QtyTransferred, SUM(QtyReceived) AS QtyReceived "
                                                 "FROM tbInvItemTransfer WHERE RecordNumber = :r AND Status IS NULL "
                                                 "GROUP BY SourceItem, ReceivingItem, SourceLocation, COALESCE(TargetLocationID, '') "
                                                 "ORDER BY SourceItem, ReceivingItem, SourceLocation, TargetLocationID"),
                                  {{QStringLiteral("r"), RecordNumber}});
    for (const db::Row& l : lines) {
        const QString source = l.text(QStringLiteral("SourceItem")).trimmed();
        const QString receiving = l.text(QStringLiteral("ReceivingItem")).trimmed();
        const QString from = l.text(QStringLiteral("SourceLocation")).trimmed();
        // Kept as read, untrimmed, because the closing UPDATE compares against it; the stock calls
        // use the trimmed copy. An empty target means the item is converted where it lies.
        const QString target = l.text(QStringLiteral("TargetLocationID"));
        QString to = target.trimmed();
        if (to.isEmpty()) to = from;
        const double entered = l.number(QStringLiteral("QtyTransferred"));
        const double received = l.number(QStringLiteral("QtyReceived"));
        try {
            db::Transaction t(c);
            // What the posting put on the card of the source: the same quantity goes out, at the
            // source's average, and comes in bringing that value, blended into the receiving
            // item's average at the target as a delivery of it would be. Both stocks are read
            // under the stock service's locks.
            const double packing = entered != 0 ? received / entered : 1;
            // The packing is worked back from the request: 2 transferred and 20 received give 10.
            // Nothing transferred falls back to 1, which avoids a division by zero.
            const double out = rrcosting::stockQuantity(entered, packing, false, Rules);
            stock::LockedRows locked = stock::lock(c, {from, to}, {source, receiving});
            const Currency sourceCost = locked.averageCost(from, source);
            // The whole value that leaves is what the receipt brings in: 2 out at an average of
            // 50.00 carry 100.00, and 20 received then cost 5.00 each.
            const Currency value = sourceCost * out;
            // Null when the target has no stock row for the receiving item; the blend then starts
            // from nothing on hand, and createMissingRows lets the move add the row.
            const stock::Position* held = locked.position(to, receiving);
            const Currency receivingCost = stock::averageAfter(held ? held->onHand : 0, locked.averageCost(to, receiving), received, value);
            stock::Movement withdrawal = movement(from, source, out, "WD", RecordNumber, Rules.user);
            withdrawal.otherLocation = to;
            withdrawal.netCost = QVariant::fromValue(sourceCost);
            withdrawal.amount = QVariant::fromValue(value);
            withdrawal.averageCost = QVariant::fromValue(sourceCost);
            stock::Movement receipt = movement(to, receiving, received, "RT", RecordNumber, Rules.user);
            receipt.otherLocation = from;
            receipt.netCost = QVariant::fromValue(received != 0 ? value / received : Currency());
            receipt.amount = QVariant::fromValue(value);
            receipt.averageCost = QVariant::fromValue(receivingCost);
            stock::Options options;
            options.createMissingRows = true;
            // The receiving item's cost on its stock row at the target (written with its stock),
            // and on the item as a receipt's is.
            stock::StockValues targetCost{{QStringLiteral("AverageCost")}, {}};
            targetCost.rows.insert(stock::StockKey{to, receiving}, {QVariant::fromValue(receivingCost)});
            // The locked rows are given away here, so every cost and position has to be read from
            // them before this call.
            stock::move(c, {withdrawal, receipt}, std::move(locked), options, targetCost);
            const db::Params cost{{QStringLiteral("item"), receiving}, {QStringLiteral("cost"), QVariant::fromValue(receivingCost)}};
            // The master holds one average for the item, so it takes the figure of this target
            // location whatever the item costs elsewhere; the last group converted decides it.
            c.exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :cost WHERE ItemID = :item"), cost);
            // Repeats the grouping of the SELECT so that exactly the requests summed above are
            // closed, a NULL and an empty target counting as the same. It shares the transaction
            // with the stock move, so neither stands without the other.
            c.exec(QStringLiteral("UPDATE tbInvItemTransfer SET Status = 'P', TransDate = %1, AveCostSource = :cost WHERE RecordNumber = :r "
                                  "AND SourceItem = :source AND ReceivingItem = :receiving AND SourceLocation = :from "
                                  "AND COALESCE(TargetLocationID, '') = :to AND Status IS NULL")
                       .arg(c.dialect().now()),
                   {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("source"), l.text(QStringLiteral("SourceItem"))},
                    {QStringLiteral("receiving"), l.text(QStringLiteral("ReceivingItem"))}, {QStringLiteral("from"), l.text(QStringLiteral("SourceLocation"))},
                    {QStringLiteral("to"), target}, {QStringLiteral("cost"), QVariant::fromValue(sourceCost)}});
            t.commit();
            ++result.converted;
        } catch (const AppError& e) {
            // An abandoned transaction ends the whole run. Otherwise the group is only noted, its
            // requests stay open, and the loop goes on with the next one.
            if (c.transactionAbandoned()) throw;
            result.failed << QStringLiteral("%1: %2").arg(source, e.description());
        }
    }
    return result;
}

// The register's SaveKit with sp_Inv_Update_ItemtoKitConversion_Auto and sp_Inv_Update_Item_Convert:
// the kits the report asked to break down, in one transaction.
void BreakDownKits(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules)
{
    db::Transaction t(c);
    const db::Params r{{QStringLiteral("r"), RecordNumber}};
    // One row for each kit and location. Where the kit stands on several lines of the report, the
    // largest packing is used.
    const db::Rows kits = c.rows(QStringLiteral("SELECT K.ItemID, K.LocationID, SUM(K.Quantity) AS Quantity, "
                                                "(SELECT MAX(D.Packing) FROM tbInvRRDetails D WHERE D.RecordNumber = K.RecordNumber AND D.ItemID = K.ItemID) AS Packing "
                                                "FROM tbInvKitConvert K JOIN tbInvMaster M ON M.ItemID = K.ItemID "
                                                "WHERE K.RecordNumber = :r AND K.Status IS NULL GROUP BY K.RecordNumber, K.ItemID, K.LocationID ORDER BY K.ItemID"),
                                 r);
    struct Kit {
        QString item, location;
        double out = 0;
        db::Rows components;
    };
    // All kits are gathered first so that their locations, the kits and their components can be
    // locked in a single call.
    QList<Kit> broken;
    QStringList locations, items;
    for (const db::Row& k : kits) {
        Kit kit{k.text(QStringLiteral("ItemID")).trimmed(), k.text(QStringLiteral("LocationID")).trimmed(),
                rrcosting::stockQuantity(k.number(QStringLiteral("Quantity")), k.value(QStringLiteral("Packing")), false, Rules), {}};
        // The list cost comes from the item master, then from the kit's own line, then 0.
        kit.components = c.rows(QStringLiteral("SELECT C.ItemID, C.Quantity, COALESCE(M.ListCost, C.ListCost, 0) AS ListCost FROM tbInvKitItems C "
                                               "LEFT JOIN tbInvMaster M ON M.ItemID = C.ItemID WHERE C.KitID = :kit AND COALESCE(C.Status, 0) = 0 "
                                               "ORDER BY C.ItemID"),
                                {{QStringLiteral("kit"), kit.item}});
        // Without components the kit's value would leave stock with nothing to receive it. The
        // throw also undoes the other kits of the report.
        if (kit.components.isEmpty())
            throw AppError(vbObjectError + 100, kConversionSource, QStringLiteral("The kit %1 has no items to break down into.").arg(kit.item));
        locations << kit.location;
        items << kit.item;
        for (const db::Row& m : kit.components) items << m.text(QStringLiteral("ItemID")).trimmed();
        broken << kit;
    }
    // The kits leave at their average cost; their items come in sharing that value by their list
    // cost times their number a kit (by their number where none has a list cost), each item's
    // average moved as a delivery of its share would move it. Read under the stock service's locks.
    stock::LockedRows locked = stock::lock(c, locations, items);
    // Running stock and average of a component while the receipts are being built. The locked rows
    // show only the state before the move, so a component shared by two kits at one location needs
    // its second receipt blended onto the first.
    struct Held {
        double onHand = 0;
        Currency average;
    };
    QHash<stock::StockKey, Held> held;
    QList<stock::Movement> lines;
    for (const Kit& kit : broken) {
        const Currency kitCost = locked.averageCost(kit.location, kit.item);
        const Currency value = kitCost * kit.out;
        stock::Movement withdrawal = movement(kit.location, kit.item, kit.out, "WD", RecordNumber, Rules.user);
        withdrawal.netCost = QVariant::fromValue(kitCost);
        withdrawal.amount = QVariant::fromValue(value);
        withdrawal.averageCost = QVariant::fromValue(kitCost);
        lines << withdrawal;
        QList<double> weights, pieces;
        for (const db::Row& m : kit.components) {
            // Multiplied as decimals to keep binary fractions out of the quantity: 3 a kit and 4
            // kits out give 12 pieces.
            const double quantity = decimal::toDouble(decimal::mul(decimal::fromDouble(m.number(QStringLiteral("Quantity"))), decimal::fromDouble(kit.out)));
            pieces << quantity;
            weights << decimal::toDouble(decimal::mul(decimal::fromDouble(m.number(QStringLiteral("ListCost"))), decimal::fromDouble(quantity)));
        }
        // Pieces, weights and shares run parallel to kit.components by index. With a value of
        // 300.00 and weights of 120 and 80, the shares are 180.00 and 120.00.
        const QList<Currency> shares = stock::shareValue(value, weights, pieces);
        for (qsizetype i = 0; i < kit.components.size(); ++i) {
            const QString item = kit.components[i].text(QStringLiteral("ItemID")).trimmed();
            const stock::StockKey key{kit.location, item};
            auto h = held.find(key);
            if (h == held.end()) {
                const stock::Position* p = locked.position(kit.location, item);
                h = held.insert(key, Held{p ? p->onHand : 0, locked.averageCost(kit.location, item)});
            }
            // The average must be updated before the quantity: it needs the stock on hand before
            // this receipt, and the other order would count the pieces twice.
            h->average = stock::averageAfter(h->onHand, h->average, pieces[i], shares[i]);
            h->onHand = decimal::toDouble(decimal::fromDouble(h->onHand) + decimal::fromDouble(pieces[i]));
            stock::Movement receipt = movement(kit.location, item, pieces[i], "RT", RecordNumber, Rules.user);
            // Here otherLocation carries the kit's item code, not a location as in ConvertItems.
            receipt.otherLocation = kit.item;
            // No pieces leaves the unit cost null, where ConvertItems writes zero.
            receipt.netCost = pieces[i] != 0 ? QVariant::fromValue(shares[i] / pieces[i]) : QVariant();
            receipt.amount = QVariant::fromValue(shares[i]);
            receipt.averageCost = QVariant::fromValue(h->average);
            lines << receipt;
        }
    }
    stock::Options options;
    options.createMissingRows = true;
    // The parts' averages go to their stock rows with their stock.
    stock::StockValues averages{{QStringLiteral("AverageCost")}, {}};
    // Taken after the last kit, so each component's row gets the average that includes all its
    // receipts.
    for (auto h = held.cbegin(); h != held.cend(); ++h) averages.rows.insert(h.key(), {QVariant::fromValue(h->average)});
    stock::move(c, std::move(lines), std::move(locked), options, averages);
    // Closes the report's open kit requests together with the stock move, so a later run does not
    // break the same kits down again.
    c.exec(QStringLiteral("UPDATE tbInvKitConvert SET Status = 'P' WHERE RecordNumber = :r AND Status IS NULL"), r);
    t.commit();
}

} // namespace receiving
