/*
 * Seeds a small stock database and gives the posting tests helpers to create reports, post them
 * and read back the results. A test first adjusts the shared rules, then calls seedReport and
 * post, or refusal when the posting should be turned down; post passes the rules as they stand at
 * that moment. Seeding writes run while a seeding() guard is held. The stock rows and their
 * opening card rows are written together, so that the stock consistency check can start from a
 * card that accounts for the stock.
 */
#pragma once
// A small hospital for the posting tests: locations 1 (the store) and 2, items 1001 and 1002
// carried at both, 1003 carried nowhere, receiving reports and purchase orders made to order.
#include "AppError.h"
#include "receiving/posting/PostDocument.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

namespace posting {

inline const QString kStore = QStringLiteral("1");
inline const QString kWard = QStringLiteral("2");

// The tests fill this by position, as in {"1001", 2, 10, 140, 8} for 2 packs of 10 worth 140 in
// all at a list cost of 8. A new field therefore belongs at the end; one put in between would
// silently shift the values of existing lines.
struct Line {
    const char* item;
    double quantity;
    // Whether the quantity counts packs or pieces depends on the posting rules: by default a
    // delivery of 2 with packing 10 enters 20 pieces, under IsCanConvert it enters 2.
    int packing = 1;
    double totalNetCost = 0;   // the line's value
    double listCost = 0;
    bool ads = false;
    const char* updateAll = "N";
    qint64 poSequence = 0;     // 0: no purchase-order line
    double vat = 0;
    const char* vatInclusive = "N";
};

class PostingTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        rules.user = QStringLiteral("TESTER");
        // The guard lasts to the end of SetUp, so it also covers the rows written through seedItem
        // and seedStock, which take no guard of their own.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), kStore}, {QStringLiteral("Location"), QStringLiteral("CENTRAL STORE")}});
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), kWard}, {QStringLiteral("Location"), QStringLiteral("WARD")}});
        seedItem(QStringLiteral("1001"), 5);
        seedItem(QStringLiteral("1002"), 2);
        seedItem(QStringLiteral("1003"), 1);
        // The store starts with 10 of item 1001 and the ward with 3, while both carry 1002 at
        // zero. Item 1003 gets a master row but no stock row, which is what makes a delivery of it
        // refusable.
        for (const QString& location : {kStore, kWard}) {
            seedStock(location, QStringLiteral("1001"), location == kStore ? 10 : 3);
            seedStock(location, QStringLiteral("1002"), 0);
        }
    }

    void seedItem(const QString& id, double averageCost)
    {
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), id}, {QStringLiteral("ItemName"), QStringLiteral("ITEM %1").arg(id)},
                                                  {QStringLiteral("AverageCost"), averageCost}, {QStringLiteral("ListCost"), averageCost},
                                                  {QStringLiteral("Packing"), 1}, {QStringLiteral("MarkupIn"), 20}, {QStringLiteral("MarkupOut"), 10}});
    }
    // A stock row with a card that explains its stock (an opening count).
    void seedStock(const QString& location, const QString& item, double onHand, const QVariantMap& extra = {})
    {
        // The opening count is dated 1 January 2024, before the reports' default date of 1 March,
        // so that a report posted by its own date still falls after it. The average here is 5 for
        // each item, although the master of 1002 says 2.
        QVariantMap row{{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item}, {QStringLiteral("OnHand"), onHand},
                        {QStringLiteral("ADSStock"), 0}, {QStringLiteral("AverageCost"), 5}, {QStringLiteral("Markup_In"), 20},
                        {QStringLiteral("Markup_Out"), 10}, {QStringLiteral("LastInventoryCount"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))}};
        // Values in extra replace the defaults of the same name or add further columns.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) row[it.key()] = it.value();
        insertRow(QStringLiteral("tbInvent"), row);
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item},
                                                     {QStringLiteral("TransDate"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                                     {QStringLiteral("SummaryCode"), QStringLiteral("AD")}, {QStringLiteral("RefNum"), QStringLiteral("COUNT")},
                                                     {QStringLiteral("Quantity"), onHand}, {QStringLiteral("Balance"), onHand}});
    }

    // A saved, open report (or return) with its lines.
    void seedReport(qint64 number, const QList<Line>& lines, const QString& code = QStringLiteral("PU"), const QVariantMap& header = {})
    {
        const auto seed = seeding();
        // The supplier is stored with blanks around it on purpose: the card is expected to show S1
        // without them.
        QVariantMap h{{QStringLiteral("RecordNumber"), number}, {QStringLiteral("RRNumber"), QStringLiteral("New")},
                      {QStringLiteral("LocationID"), kStore}, {QStringLiteral("SupplierID"), QStringLiteral(" S1 ")},
                      {QStringLiteral("TransDate"), QDateTime(QDate(2024, 3, 1), QTime(9, 30))},
                      {QStringLiteral("TransNum"), QStringLiteral("INV-%1").arg(number)}, {QStringLiteral("SummaryCode"), code},
                      {QStringLiteral("CorrectionEntry"), 0}};
        // The caller's header values win over the defaults, which is how a test makes a correction
        // or moves the report's date.
        for (auto it = header.cbegin(); it != header.cend(); ++it) h[it.key()] = it.value();
        insertRow(QStringLiteral("tbInvRRHeader"), h);
        for (const Line& l : lines) {
            // The net cost is per entered unit, so 140 for 2 packs gives 70. A quantity of zero
            // gives a net cost of zero instead of a division by zero.
            QVariantMap d{{QStringLiteral("RecordNumber"), number}, {QStringLiteral("ItemID"), QLatin1String(l.item)},
                          {QStringLiteral("Quantity"), l.quantity}, {QStringLiteral("Packing"), l.packing},
                          {QStringLiteral("TotalNetCost"), l.totalNetCost}, {QStringLiteral("ListCost"), l.listCost},
                          {QStringLiteral("NetCost"), l.quantity == 0 ? 0.0 : l.totalNetCost / l.quantity},
                          {QStringLiteral("isADS"), l.ads ? 1 : 0}, {QStringLiteral("isUpdateAllLoc"), QLatin1String(l.updateAll)},
                          {QStringLiteral("LotNumber"), QStringLiteral("LOT-%1").arg(QLatin1String(l.item))},
                          {QStringLiteral("VAT"), l.vat}, {QStringLiteral("VatInclusive"), QLatin1String(l.vatInclusive)}};
            // The column is left out altogether when there is no order line, so zero is never
            // stored as a sequence number.
            if (l.poSequence) d[QStringLiteral("POSequenceNumber")] = l.poSequence;
            insertRow(QStringLiteral("tbInvRRDetails"), d);
        }
    }

    receiving::PostResult post(qint64 number, const QString& code = QStringLiteral("PU"))
    {
        return receiving::PostDocument(db(), number, code, rules);
    }
    // The refusal of a posting, which leaves every table as it was.
    QString refusal(qint64 number, const QString& code = QStringLiteral("PU"))
    {
        // The snapshot is compared after the exception has been caught, so a posting that wrote
        // something before refusing fails here. If nothing is thrown the message comes back empty,
        // and only an AppError counts as a refusal; other exceptions pass on to the test.
        const QString before = snapshot();
        QString message;
        try {
            post(number, code);
        } catch (const AppError& e) {
            message = e.description();
        }
        EXPECT_EQ(snapshot(), before);
        return message;
    }

    // What a posting writes, as text, to compare before and after.
    QString snapshot()
    {
        QStringList out;
        // The queries that return several rows are ordered, because the result is compared as one
        // text and a change in row order would look like a change in data. The card is only
        // counted, so an edit to an existing card row would not show up.
        const QStringList statements{
            QStringLiteral("SELECT RecordNumber, RRNumber, Status, PostingDate, EditCount, validateBy FROM tbInvRRHeader ORDER BY RecordNumber"),
            QStringLiteral("SELECT RecordNumber, ItemID, AverageCost, AddDiscount, ListCost FROM tbInvRRDetails ORDER BY RecordNumber, ItemID, Quantity"),
            QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"),
            QStringLiteral("SELECT LocationID, ItemID, OnHand, ADSStock, AverageCost, SellingPriceIn, SellingPriceOut, PriceStatusIn FROM tbInvent "
                           "ORDER BY LocationID, ItemID"),
            QStringLiteral("SELECT ItemID, AverageCost, ListCost, NetCost, Packing, VAT, isPharmaceuticalItem FROM tbInvMaster ORDER BY ItemID"),
            QStringLiteral("SELECT SequenceNumber, QuantityRecv, BackOrder, OrderStatus FROM tbInvPODetails ORDER BY SequenceNumber"),
            QStringLiteral("SELECT RecordNumber, OrderStatus, EditCount FROM tbInvPOHeader ORDER BY RecordNumber"),
            QStringLiteral("SELECT DocKind, LastNumber FROM tbInvDocCounter ORDER BY DocKind"),
        };
        for (const QString& sql : statements)
            for (const db::Row& r : db().rows(sql)) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i) cells << r.at(i).toString();
                out << cells.join(QLatin1Char('|'));
            }
        return out.join(QLatin1Char('\n'));
    }

    QVariant stockValue(const QString& column, const QString& item, const QString& location = kStore)
    {
        // The column name is pasted into the statement, since a name can't be bound as a
        // parameter. Location and item are bound.
        return db().value(QStringLiteral("SELECT %1 FROM tbInvent WHERE LocationID = :l AND ItemID = :i").arg(column),
                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
    }
    double onHand(const QString& item, const QString& location = kStore) { return stockValue(QStringLiteral("OnHand"), item, location).toDouble(); }
    Currency masterCost(const QString& item)
    {
        return Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{QStringLiteral("i"), item}}));
    }
    QVariant headerValue(qint64 number, const QString& column)
    {
        return db().value(QStringLiteral("SELECT %1 FROM tbInvRRHeader WHERE RecordNumber = :r").arg(column), {{QStringLiteral("r"), number}});
    }

    // GoogleTest builds a new fixture object for each test, so switches set here don't carry over
    // to the next one.
    RRPostingRules rules;
};

} // namespace posting
