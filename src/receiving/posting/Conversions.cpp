#include "receiving/posting/Conversions.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Bulk.h"
#include "server/procs/stock/StockService.h"

#include <cmath>

namespace receiving {

namespace {

const QString kConversionSource = QStringLiteral("receiving::Conversions");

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

// The receiving item's average cost at the target once the value that came in is added (read
// before the stock moves), and its writing afterwards.
Currency fedAverageCost(db::Connection& c, const QString& location, const QString& item, double quantity, Currency value)
{
    const auto r = c.row(QStringLiteral("SELECT M.AverageCost AS MasterCost, B.OnHand FROM tbInvMaster M "
                                        "LEFT JOIN tbInvent B ON B.ItemID = M.ItemID AND B.LocationID = :location WHERE M.ItemID = :item"),
                         {{QStringLiteral("location"), location}, {QStringLiteral("item"), item}});
    if (!r) return Currency();
    return rrcosting::movingAverage(r->number(QStringLiteral("OnHand")), r->money(QStringLiteral("MasterCost")), quantity, value);
}

void writeAverageCost(db::Connection& c, const QString& location, const QString& item, Currency cost)
{
    const db::Params p{{QStringLiteral("location"), location}, {QStringLiteral("item"), item}, {QStringLiteral("cost"), QVariant::fromValue(cost)}};
    c.exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :cost WHERE ItemID = :item"), p);
    c.exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :cost WHERE ItemID = :item AND LocationID = :location"), p);
}

} // namespace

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
        const QString target = l.text(QStringLiteral("TargetLocationID"));
        QString to = target.trimmed();
        if (to.isEmpty()) to = from;
        const double entered = l.number(QStringLiteral("QtyTransferred"));
        const double received = l.number(QStringLiteral("QtyReceived"));
        try {
            db::Transaction t(c);
            // What the posting put on the card of the source: the same quantity goes out.
            const double packing = entered != 0 ? received / entered : 1;
            const double out = rrcosting::stockQuantity(entered, packing, false, Rules);
            const auto cost = c.row(QStringLiteral("SELECT COALESCE(B.AverageCost, M.AverageCost) AS AverageCost FROM tbInvMaster M "
                                                   "LEFT JOIN tbInvent B ON B.ItemID = M.ItemID AND B.LocationID = :location WHERE M.ItemID = :item"),
                                    {{QStringLiteral("location"), from}, {QStringLiteral("item"), source}});
            const Currency sourceCost = cost ? cost->money(QStringLiteral("AverageCost")) : Currency();
            const Currency value = sourceCost * out;
            stock::Movement withdrawal = movement(from, source, out, "WD", RecordNumber, Rules.user);
            withdrawal.otherLocation = to;
            withdrawal.averageCost = QVariant::fromValue(sourceCost);
            stock::Movement receipt = movement(to, receiving, received, "RT", RecordNumber, Rules.user);
            receipt.otherLocation = from;
            receipt.averageCost = QVariant::fromValue(received != 0 ? value / received : Currency());
            receipt.amount = QVariant::fromValue(value);
            stock::Options options;
            options.createMissingRows = true;
            const Currency receivingCost = fedAverageCost(c, to, receiving, received, value);
            stock::move(c, {withdrawal, receipt}, options);
            writeAverageCost(c, to, receiving, receivingCost);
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
    const db::Rows kits = c.rows(QStringLiteral("SELECT K.ItemID, K.LocationID, SUM(K.Quantity) AS Quantity, "
                                                "(SELECT MAX(D.Packing) FROM tbInvRRDetails D WHERE D.RecordNumber = K.RecordNumber AND D.ItemID = K.ItemID) AS Packing, "
                                                "MAX(COALESCE(B.AverageCost, M.AverageCost)) AS AverageCost "
                                                "FROM tbInvKitConvert K JOIN tbInvMaster M ON M.ItemID = K.ItemID "
                                                "LEFT JOIN tbInvent B ON B.ItemID = K.ItemID AND B.LocationID = K.LocationID "
                                                "WHERE K.RecordNumber = :r AND K.Status IS NULL GROUP BY K.RecordNumber, K.ItemID, K.LocationID ORDER BY K.ItemID"),
                                 r);
    QList<stock::Movement> lines;
    for (const db::Row& k : kits) {
        const QString kit = k.text(QStringLiteral("ItemID")).trimmed();
        const QString location = k.text(QStringLiteral("LocationID")).trimmed();
        const double out = rrcosting::stockQuantity(k.number(QStringLiteral("Quantity")), k.value(QStringLiteral("Packing")), false, Rules);
        const Currency value = k.money(QStringLiteral("AverageCost")) * out;
        const db::Rows components = c.rows(QStringLiteral("SELECT C.ItemID, C.Quantity, COALESCE(M.ListCost, C.ListCost, 0) AS ListCost FROM tbInvKitItems C "
                                                          "LEFT JOIN tbInvMaster M ON M.ItemID = C.ItemID WHERE C.KitID = :kit AND COALESCE(C.Status, 0) = 0 "
                                                          "ORDER BY C.ItemID"),
                                           {{QStringLiteral("kit"), kit}});
        if (components.isEmpty()) throw AppError(vbObjectError + 100, kConversionSource, QStringLiteral("The kit %1 has no items to break down into.").arg(kit));
        stock::Movement withdrawal = movement(location, kit, out, "WD", RecordNumber, Rules.user);
        withdrawal.averageCost = k.value(QStringLiteral("AverageCost"));
        lines << withdrawal;
        // The kit's value shared by the components' list cost.
        decimal::Fixed weights = 0;
        for (const db::Row& m : components)
            weights += decimal::mul(decimal::fromDouble(m.number(QStringLiteral("ListCost"))), decimal::fromDouble(m.number(QStringLiteral("Quantity"))));
        for (const db::Row& m : components) {
            const double quantity = decimal::toDouble(decimal::mul(decimal::fromDouble(m.number(QStringLiteral("Quantity"))), decimal::fromDouble(out)));
            stock::Movement receipt = movement(location, m.text(QStringLiteral("ItemID")).trimmed(), quantity, "RT", RecordNumber, Rules.user);
            receipt.otherLocation = kit;
            if (weights > 0 && quantity != 0) {
                const decimal::Fixed weight = decimal::mul(decimal::fromDouble(m.number(QStringLiteral("ListCost"))), decimal::fromDouble(m.number(QStringLiteral("Quantity"))));
                const Currency share = Currency::fromDouble(decimal::toDouble(decimal::divHalfEven(decimal::mul(decimal::fromDouble(value.toDouble()), weight) * decimal::kScale, weights)));
                receipt.amount = QVariant::fromValue(share);
                receipt.averageCost = QVariant::fromValue(share / quantity);
            }
            lines << receipt;
        }
    }
    stock::Options options;
    options.createMissingRows = true;
    stock::move(c, lines, options);
    c.exec(QStringLiteral("UPDATE tbInvKitConvert SET Status = 'P' WHERE RecordNumber = :r AND Status IS NULL"), r);
    t.commit();
}

} // namespace receiving
