#include "receiving/posting/PostDocument.h"

#include "AppError.h"
#include "Currency.h"
#include "server/procs/reporting/StockValues.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/StockValue.h"
#include "startup/RoomRates.h"
#include "startup/modInventory.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace receiving {

namespace {

const QString kSource = QStringLiteral("receiving::PostDocument");

db::Rows readLines(db::Connection& c, qint64 recordNumber)
{
    return c.rowsOnHandle(QStringLiteral("SELECT ItemID, Quantity, Packing, NetCost, TotalNetCost, VAT, ExpirationDate, LotNumber, "
                                 "AverageCost, ListCost, isADS, VatInclusive, GrossAmount, TotalGrossAmount, isUpdateAllLoc FROM tbInvRRDetails "
                                 "WHERE RecordNumber = :r "
                                 "ORDER BY ItemID, LotNumber, ExpirationDate"),
                  {{QStringLiteral("r"), recordNumber}});
}

// The columns of readLines' rows the posting reads for every line, found once.
struct LineColumns {
    int item = -1, quantity = -1, packing = -1, netCost = -1, totalNetCost = -1, vat = -1, expiration = -1, lot = -1, averageCost = -1,
        listCost = -1, isAds = -1, vatInclusive = -1, grossAmount = -1, totalGrossAmount = -1, updateAllLocations = -1;
    LineColumns() = default;
    explicit LineColumns(const db::Row& r)
        : item(r.column(QStringLiteral("ItemID"))), quantity(r.column(QStringLiteral("Quantity"))), packing(r.column(QStringLiteral("Packing"))),
          netCost(r.column(QStringLiteral("NetCost"))), totalNetCost(r.column(QStringLiteral("TotalNetCost"))), vat(r.column(QStringLiteral("VAT"))),
          expiration(r.column(QStringLiteral("ExpirationDate"))), lot(r.column(QStringLiteral("LotNumber"))),
          averageCost(r.column(QStringLiteral("AverageCost"))), listCost(r.column(QStringLiteral("ListCost"))), isAds(r.column(QStringLiteral("isADS"))),
          vatInclusive(r.column(QStringLiteral("VatInclusive"))), grossAmount(r.column(QStringLiteral("GrossAmount"))),
          totalGrossAmount(r.column(QStringLiteral("TotalGrossAmount"))), updateAllLocations(r.column(QStringLiteral("isUpdateAllLoc")))
    {
    }
};

bool locationFlag(db::Connection& c, const QString& location, const QString& flagColumn)
{
    return c.value(QStringLiteral("SELECT COALESCE(%1, 0) FROM tbInvLocation WHERE LocationID = :location").arg(flagColumn),
                   {{QStringLiteral("location"), location}})
               .toInt()
        == 1;
}

// An amount without the VAT it carries (VAT in percent), to four decimals.
QVariant withoutVat(const QVariant& amount, double vat)
{
    if (amount.isNull() || !amount.isValid()) return amount;
    return QVariant::fromValue(Currency::fromDouble(Currency::fromVariant(amount).toDouble() * 100.0 / (100.0 + vat)));
}

// Switches 114 and 115: the items take the location's pharmaceutical (VAT-able) mark and their
// lines' VAT; the report's card rows are marked when the location has the flag.
void markItems(db::Connection& c, const RRPostingHeader& h, const QString& flagColumn, const QString& itemColumn,
               const QString& cardColumn)
{
    const bool flag = locationFlag(c, h.LocationID, flagColumn);
    const db::Params p{{QStringLiteral("r"), h.RecordNumber}, {QStringLiteral("flag"), flag ? 1 : 0}};
    c.exec(QStringLiteral("UPDATE tbInvMaster SET %1 = :flag, VAT = (SELECT MAX(D.VAT) FROM tbInvRRDetails D "
                          "WHERE D.RecordNumber = :r AND D.ItemID = tbInvMaster.ItemID) "
                          "WHERE ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r)")
               .arg(itemColumn),
           p);
    if (flag)
        c.exec(QStringLiteral("UPDATE tbInvStockCard SET %1 = 1 WHERE RRecordNumber = :r AND SummaryCode = :code").arg(cardColumn),
               {{QStringLiteral("r"), h.RecordNumber}, {QStringLiteral("code"), h.SummaryCode}});
}

// A correction entry's goods that leave the location at another value than their lines' (the
// stock's average: their value would leave it worth less than nothing, or they are its last
// units): the item's card rows that move its on hand carry that value, shared by their pieces.
void shareTakenBack(QList<stock::Movement>& movements, const std::map<QString, RRItemCost>& costs, const stock::LockedRows& locked)
{
    for (const auto& [item, cost] : costs) {
        if (!cost.value) continue;
        QList<int> rows;
        QList<double> weights;
        Currency carried;
        for (int i = 0; i < movements.size(); ++i) {
            const stock::Movement& m = movements[i];
            const stock::Position* p = locked.position(m.location, m.item);
            if (m.item != item || m.isAds || (p && stock::beforeLastCount(*p, m.date))) continue;
            rows << i;
            weights << (m.quantity < 0 ? -m.quantity : 0.0);
            carried += Currency::fromVariant(m.amount);
        }
        const QList<Currency> shares = stock::shareValue(*cost.value - carried, weights);
        for (qsizetype k = 0; k < rows.size(); ++k) {
            stock::Movement& m = movements[rows[k]];
            if (shares[k].isZero() || m.quantity == 0) continue;
            const Currency amount = Currency::fromVariant(m.amount) + shares[k];
            m.amount = QVariant::fromValue(amount);
            m.netCost = QVariant::fromValue((amount < Currency() ? -amount : amount) / std::fabs(m.quantity));
        }
    }
}

// The average a return's rows carry, by item: the location's own, which the return keeps (the
// lines hold the item master's, which the return window shows). A return dated before rows already
// on the item's card carries the average in force at its place, the last earlier row's, so that a
// value at a date between them reads the average of that date.
QHash<QString, Currency> keptAverages(db::Connection& c, const RRPostingHeader& h, const QDateTime& date, const QStringList& items,
                                      const stock::LockedRows& locked)
{
    QHash<QString, Currency> averages;
    const QDateTime at = date.isValid() ? date : locked.now;
    QSet<QString> earlier;
    for (const QString& item : items) {
        averages.insert(item, locked.averageCost(h.LocationID, item));
        const QDateTime last = locked.lastMoved.value(stock::StockKey{h.LocationID.trimmed(), item});
        if (last.isValid() && at < last) earlier.insert(item);
    }
    if (earlier.isEmpty()) return averages;
    // A card row dated as the return stands before it.
    const db::Rows inForce = c.rows(QStringLiteral("SELECT D.ItemID, %1 AS AverageCost "
                                                   "FROM (SELECT DISTINCT TRIM(ItemID) AS ItemID FROM tbInvRRDetails WHERE RecordNumber = :r) D")
                                        .arg(server::averageBeforeSql(QStringLiteral(":location"), QStringLiteral("D.ItemID"), QStringLiteral(":date"), true)),
                                    {{QStringLiteral("location"), h.LocationID.trimmed()}, {QStringLiteral("date"), at}, {QStringLiteral("r"), h.RecordNumber}});
    for (const db::Row& r : inForce)
        if (earlier.contains(r.textAt(0)) && !r.isNullAt(1)) averages.insert(r.textAt(0), r.moneyAt(1));
    return averages;
}

} // namespace

RRPostingRules programRules()
{
    RRPostingRules r;
    r.site = modInventory::gstrClientName;
    r.IsCanConvert = modInventory::IsCanConvert;
    r.isListCost = modInventory::isListCost;
    r.IsRRDecimal = modInventory::IsRRDecimal;
    r.RRDecimalPoint = modInventory::IsRRDecimal ? modInventory::RRDecimalPoint : 0;
    const clsSwitches& s = modInventory::gclsSwitches;
    r.documentDate = s.Switch(61);
    r.recomputeFromRR = s.Switch(85);
    r.pharmaceuticalFlags = s.Switch(114);
    r.vatableFlags = s.Switch(115);
    r.roomClassPrices = s.Switch(89) || r.site == QLatin1String("TOXY");
    r.vaPrices = s.Switch(103);
    r.hmoPrices = s.Switch(104);
    r.costAtAllLocations = s.enableRRUpdateAvgCostAllLocation();
    r.user = modInventory::gstrUserID;
    r.serverDate = modInventory::gdteServerDate;
    return r;
}

PostResult PostDocument(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode, const QString& ValidateBy)
{
    return PostDocument(c, RecordNumber, SummaryCode, programRules(), ValidateBy);
}

// The registers' UpdateInventory: the whole posting of one report, in one transaction.
PostResult PostDocument(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode, const RRPostingRules& Rules,
                        const QString& ValidateBy)
{
    PostResult result;
    db::Transaction t(c);
    const RRPostingHeader h = sp_Inv_TakeRRForPosting(c, RecordNumber, SummaryCode, ValidateBy);
    const bool isReturn = h.SummaryCode != QLatin1String("PU");
    result.CorrectionEntry = h.CorrectionEntry;

    const db::Rows lines = readLines(c, RecordNumber);
    const LineColumns col = lines.isEmpty() ? LineColumns() : LineColumns(lines.first());
    QSet<QString> itemSet;
    itemSet.reserve(lines.size());
    for (const db::Row& r : lines) itemSet.insert(r.textAt(col.item).trimmed());
    QStringList items(itemSet.cbegin(), itemSet.cend());
    std::sort(items.begin(), items.end());
    // The items' master rows, then their stock rows at the location, locked in item-code order
    // and read once: the costing below and the stock service work from them.
    stock::LockedRows locked;
    if (!items.isEmpty()) {
        locked = stock::lock(c, {h.LocationID}, items);
        for (const QString& item : items)
            if (!locked.position(h.LocationID, item))
                throw AppError(vbObjectError + 100, kSource, QStringLiteral("Item %1 is not carried at %2.").arg(item, h.LocationID));
    }

    // Switches 114 and 115 (the first that is on) carry a VAT-inclusive line of a pharmaceutical
    // (VAT-able) location on the card without its VAT: a delivery at its gross amount (when the
    // packs are the stock's units and the site keeps no card form of its own), a return at its net.
    // The advance posting cards every line at its net, whatever the switches say.
    const bool vatCard = !Rules.advanceRegister && (Rules.pharmaceuticalFlags || Rules.vatableFlags)
        && (isReturn ? Rules.site != QLatin1String("VLOX")
                     : Rules.IsCanConvert && Rules.site != QLatin1String("KELVRA") && Rules.site != QLatin1String("VLOX"));
    const bool vatLocation =
        vatCard && locationFlag(c, h.LocationID, Rules.pharmaceuticalFlags ? QStringLiteral("isPharmaceutical") : QStringLiteral("isVATABLE"));
    // Site ZOBAN: the receipts of location 18 are carded on the report's own date.
    const bool reportDated = !isReturn && !Rules.advanceRegister && Rules.site == QLatin1String("ZOBAN") && h.LocationID.toInt() == 18;

    // What each line's card row carries: its net cost and amount, or as the switches above say.
    const auto cardFigures = [&](const db::Row& r) {
        std::pair<QVariant, QVariant> f{r.at(col.netCost), r.at(col.totalNetCost)};
        if (!vatCard) return f;
        const bool strip = vatLocation && r.textAt(col.vatInclusive).trimmed() == QLatin1String("Y");
        const double vat = r.numberAt(col.vat);
        if (isReturn) {
            if (strip) f.first = withoutVat(f.first, vat);
        } else {
            f.first = strip ? withoutVat(r.at(col.grossAmount), vat) : r.at(col.grossAmount);
            f.second = strip ? withoutVat(r.at(col.totalGrossAmount), vat) : r.at(col.totalGrossAmount);
        }
        return f;
    };

    // The items' new average costs, as written to the master, the stock rows and the lines.
    std::map<QString, RRItemCost> costs;
    // What the delivery writes to the location's stock rows beside their stock (their new cost
    // and price status), written with it by the stock service: each stock row once.
    stock::StockValues stockValues;
    if (!isReturn) {
        // The advance posting takes the lines as they stand: their costs are already computed.
        if (!Rules.advanceRegister) sp_Inv_RepairRRAddDiscount(c, RecordNumber);
        // A delivery carded at another amount than its net moves the location's average by that
        // amount, so that the location's value moves by what its card rows carry.
        QList<Currency> cardAmounts;
        if (vatCard) {
            cardAmounts.reserve(lines.size());
            for (const db::Row& r : lines) cardAmounts << Currency::fromVariant(cardFigures(r).second);
        }
        if (!items.isEmpty()) costs = sp_Inv_UpdateRRAverageCost(c, h, Rules, lines, locked, stockValues, cardAmounts);
        if (!h.CorrectionEntry) result.RRNumber = sp_Inv_UpdateRRNumber(c, RecordNumber);
    }

    const QHash<QString, Currency> kept = isReturn ? keptAverages(c, h, rrCardDate(h, Rules, true), items, locked) : QHash<QString, Currency>();
    QList<stock::Movement> movements;
    movements.reserve(lines.size());
    for (const db::Row& r : lines) {
        stock::Movement m;
        m.location = h.LocationID;
        m.item = r.textAt(col.item).trimmed();
        m.quantity = rrcosting::stockQuantity(r.numberAt(col.quantity), r.at(col.packing), isReturn, Rules);
        m.code = isReturn ? QStringLiteral("RS") : QStringLiteral("PU");
        m.reference = h.TransNum;
        m.otherLocation = h.SupplierID;
        m.date = rrCardDate(h, Rules, isReturn);   // invalid: the server's time
        m.isAds = r.flagAt(col.isAds);
        m.correction = h.CorrectionEntry;   // its lines take back what was posted: negative
        m.user = Rules.user;
        std::tie(m.netCost, m.amount) = cardFigures(r);
        if (isReturn)
            m.averageCost = QVariant::fromValue(kept.value(m.item));
        else if (const auto cost = costs.find(m.item); cost != costs.end())
            m.averageCost = QVariant::fromValue(cost->second.location);
        else
            m.averageCost = r.at(col.averageCost);
        m.listCost = r.at(col.listCost);
        m.packing = r.isNullAt(col.packing) ? QVariant(1) : r.at(col.packing);
        m.vat = r.at(col.vat);
        m.lotNumber = r.at(col.lot);
        m.consumptionDate = r.at(col.expiration);
        m.rrRecordNumber = RecordNumber;
        movements << m;
    }
    shareTakenBack(movements, costs, locked);
    result.Lines = int(movements.size());
    stock::move(c, std::move(movements), std::move(locked), {}, stockValues);
    if (reportDated)
        c.exec(QStringLiteral("UPDATE tbInvStockCard SET PostingDate = :today WHERE RRecordNumber = :r AND SummaryCode = 'PU' AND LocationID = :location"),
               {{QStringLiteral("today"), QDate::currentDate()}, {QStringLiteral("r"), RecordNumber}, {QStringLiteral("location"), h.LocationID}});

    if (Rules.advanceRegister) {
        if (!isReturn) sp_Inv_UpdatePurchasedItemStatus(c, RecordNumber, QStringLiteral("P"));
        t.commit();
        return result;
    }
    if (!isReturn) {
        // The selling prices move for the items whose lines' greatest mark is "Y"
        // (sp_Inv_UpdateRRSellingPrices): a report without a line marked so has none to move, and
        // its statement, a read of every line, is left out.
        if (std::any_of(lines.cbegin(), lines.cend(), [&](const db::Row& r) { return r.textAt(col.updateAllLocations) == QLatin1String("Y"); }))
            sp_Inv_UpdateRRSellingPrices(c, RecordNumber, Rules);
        if (Rules.roomClassPrices) {
            const auto rebuild = [&](bool pharmacy) {
                QString item = QStringLiteral("%"), location = QStringLiteral("%"), number = QString::number(RecordNumber);
                if (!modTools::batchUpdateRoomRatesPrices(c, pharmacy, item, location, number))
                    throw AppError(vbObjectError + 100, kSource, QStringLiteral("The room-class prices were not rebuilt."));
            };
            rebuild(true);
            if (Rules.site == QLatin1String("TOXY")) rebuild(false);
        }
        sp_Inv_UpdatePurchasedItemStatus(c, RecordNumber, QStringLiteral("P"));
        // A correction takes its quantities off the order's lines and reopens the order
        // (UpdateCorrectedRRPOHeader).
        if (h.CorrectionEntry) sp_Inv_UpdatePurchasedItemStatus(c, RecordNumber, QStringLiteral("U"));
        if (Rules.site == QLatin1String("Q7TX")) sp_inv_UpdatePPMP(c, RecordNumber, Rules);
    }
    // A report dated by its own date may stand before rows posted since: their balances follow.
    if (Rules.recomputeFromRR && Rules.documentDate) sp_Inv_RecomputeFromRR(c, RecordNumber);
    if (Rules.pharmaceuticalFlags)
        markItems(c, h, QStringLiteral("isPharmaceutical"), QStringLiteral("isPharmaceuticalItem"), QStringLiteral("isPharmaceuticalTrans"));
    if (Rules.vatableFlags) markItems(c, h, QStringLiteral("isVATABLE"), QStringLiteral("isVATABLEItem"), QStringLiteral("isVATABLETrans"));
    if (!isReturn) {
        sp_Inv_ValidateRRListCost(c, RecordNumber);
        if (Rules.site == QLatin1String("KWZT")) sp_Inv_UpdateCompanyPriceRR(c, RecordNumber);
    }
    t.commit();
    return result;
}

} // namespace receiving
