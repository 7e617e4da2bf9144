/*
 * Applies a receiving report to the rest of the books. One update takes the report and returns its
 * header, and separate steps then work out average costs, selling prices, order progress, plan
 * quantities and card balances. The steps pass most of their results through the tables: average
 * costing writes the master and the report lines, and selling prices are later read from those
 * lines, so costs come first. The rrcosting functions hold the arithmetic and touch no database;
 * they work in integers of nine decimals and round when they hand back money. Nothing here opens a
 * transaction or calls the steps in sequence; both rest with the caller.
 */
#include "server/procs/receiving/ReceivingPostProcs.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Bulk.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/stock/StockRecompute.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockValue.h"

#include <QSet>
#include <map>

namespace {

// Names this unit as the origin of the errors it throws.
const QString kSource = QStringLiteral("ReceivingPostProcs");

// Binds :r, the report's record number. Several statements use :r twice, or take in a fragment
// that uses it, and still need this one binding.
db::Params record(qint64 recordNumber) { return {{QStringLiteral("r"), recordNumber}}; }

// A missing, zero or negative packing counts as 1, so multiplying or dividing by the result leaves
// the figure as it was and can't divide by zero.
double packingOf(const QVariant& packing)
{
    const double p = packing.isNull() ? 0 : packing.toDouble();
    return p > 0 ? p : 1;
}

// Currency keeps ten-thousandths and Fixed keeps billionths, hence the factor 100000: 12.50 is raw
// 125000 and becomes 12500000000.
decimal::Fixed fixedOf(Currency c) { return decimal::Fixed(c.raw()) * 100000; }
decimal::Fixed fixedOf(double v) { return decimal::fromDouble(v); }

// Ten-thousandths of a decimal value, halves away from zero.
Currency currencyAway(decimal::Fixed f)
{
    // Integer division cuts toward zero and the remainder takes the sign of f, so each sign needs
    // its own test. 1.00005 is 1000050000: q is 10000, r is 50000, twice r reaches the unit, and
    // the result is 1.0001; -1.00005 gives -1.0001.
    const decimal::Fixed unit = 100000;
    decimal::Fixed q = f / unit;
    const decimal::Fixed r = f % unit;
    if (r * 2 >= unit) q += 1;
    else if (r * 2 <= -unit) q -= 1;
    return Currency::fromRaw(static_cast<std::int64_t>(q));
}

decimal::Fixed roundAway(decimal::Fixed f, int places)
{
    // The unit is one step of the last decimal kept, ten to the power 9 - places. For two places
    // it is 10000000, so 12.345 gives q 1234 with half a unit left over and comes back as 12.35,
    // still in nine decimals.
    decimal::Fixed unit = 1;
    for (int i = places; i < 9; ++i) unit *= 10;
    decimal::Fixed q = f / unit;
    const decimal::Fixed r = f % unit;
    if (r * 2 >= unit) q += 1;
    else if (r * 2 <= -unit) q -= 1;
    return q * unit;
}

// The markup is a percentage on top of the cost: 80 at 25 percent gives 100. The product carries
// the scale twice, and the divisor takes one of them out together with the 100.
decimal::Fixed withMarkup(Currency unitCost, double markup)
{
    // cost * (100 + markup) / 100, exact in nine decimals
    return decimal::divHalfEven(fixedOf(unitCost) * (fixedOf(markup) + 100 * decimal::kScale), 100 * decimal::kScale);
}

// Keeps an unset price unset. Reading it as money would write a zero price back where there was
// none.
QVariant moneyOrNull(const db::Row& r, const QString& column)
{
    return r.isNull(column) ? QVariant() : QVariant::fromValue(r.money(column));
}

// Sites whose deliveries are counted in pieces even when IsCanConvert is on. stockQuantity lets
// only the first of them convert returns as well.
bool convertsByPacking(const RRPostingRules& rules)
{
    return rules.site == QLatin1String("VLOX") || rules.site == QLatin1String("KELVRA");
}

} // namespace

namespace rrcosting {

// Turns a line's quantity into the pieces that move stock. Deliveries multiply by the packing when
// IsCanConvert is off or the site converts anyway: 5 at packing 10 are 50 pieces. Returns ignore
// IsCanConvert and convert at one site alone. Costing and the PPMP plan both count through here,
// so a change moves both.
double stockQuantity(double quantity, const QVariant& packing, bool isReturn, const RRPostingRules& rules)
{
    const bool byPacking = isReturn ? rules.site == QLatin1String("VLOX") : (!rules.IsCanConvert || convertsByPacking(rules));
    if (!byPacking) return quantity;
    return decimal::toDouble(decimal::mul(fixedOf(quantity), fixedOf(packingOf(packing))));
}

// Blends an arrival into the average. 10 on hand at 5.00 plus 5 worth 40 give (50 + 40) / 15 =
// 6.00. With nothing, or less than nothing, on hand the old cost carries no weight and the new
// cost is value / quantity. When neither case applies, such as goods taken back that use up the
// whole stock, the old cost stays.
Currency movingAverage(double onHandBefore, Currency costBefore, double quantity, Currency value)
{
    const decimal::Fixed q0 = fixedOf(onHandBefore), q = fixedOf(quantity), v = fixedOf(value);
    decimal::Fixed numerator = 0, denominator = 0;
    if (q0 > 0 && q0 + q > 0) {
        numerator = decimal::mul(q0, fixedOf(costBefore)) + v;
        denominator = q0 + q;
    } else if (q0 <= 0 && q != 0) {
        numerator = v;
        denominator = q;
    } else {
        return costBefore;
    }
    // Taking goods back with no stock on hand makes quantity and value both negative. Turning both
    // signs keeps the quotient and gives the division a positive divisor.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // ten-thousandths, one rounding
    return Currency::fromRaw(static_cast<std::int64_t>(decimal::divHalfEven(numerator * 10000, denominator)));
}

// Prices one unit from its cost: mark-up, then packing, then the site's rounding. Cost 100 at 20
// percent with packing 10 and IsCanConvert off gives 120 / 10 = 12. No value means that the caller
// should keep the price already stored.
std::optional<Currency> sellingPrice(Currency unitCost, const QVariant& markup, const QVariant& packing, const RRPostingRules& rules)
{
    double m = 100;
    // Without a mark-up the result depends on the cost basis: pricing from list cost gives no new
    // price, while pricing from average cost uses 100 percent and so doubles the cost.
    if (markup.isNull() || !markup.isValid()) {
        if (rules.isListCost) return std::nullopt;
    } else {
        m = markup.toDouble();
    }
    decimal::Fixed price = withMarkup(unitCost, m);
    // With IsCanConvert off the cost is that of a whole pack, so the price is brought down to one
    // piece. This comes before the rounding, so that the piece price is what gets rounded.
    if (!rules.IsCanConvert) price = decimal::divHalfEven(price * decimal::kScale, fixedOf(packingOf(packing)));
    // The decimals are held to 0 to 4 because Currency stores no more than four. The configured
    // rounding wins over the site's rounding up; with neither, the price is cut to four decimals
    // by currencyAway.
    if (rules.IsRRDecimal) price = roundAway(price, std::clamp(rules.RRDecimalPoint, 0, 4));
    else if (rules.site == QLatin1String("ZIRNO")) price = decimal::ceiling(price);
    return currencyAway(price);
}

// The plain mark-up: no packing and no site rounding, unlike sellingPrice. A missing mark-up
// counts as 100 percent here too. The VAT steps also use it, with the VAT percent as the mark-up.
Currency markupPrice(Currency unitCost, const QVariant& markup)
{
    const double m = markup.isNull() || !markup.isValid() ? 100 : markup.toDouble();
    return currencyAway(withMarkup(unitCost, m));
}

// Takes the free goods of a deal out of a received quantity. On a deal of 10 + 2, a quantity of 25
// holds two whole deals of 12, so 4 are free and 21 are paid. The odd unit left over earns nothing
// free.
double paidQuantity(double quantity, double deal1, double deal2)
{
    // No free part means everything is paid. This test comes first, so a line without a deal never
    // reaches the zero check on the deal's size below.
    if (deal2 == 0) return quantity;
    const decimal::Fixed deal = fixedOf(deal1) + fixedOf(deal2);
    if (deal <= 0) return 0;
    const decimal::Fixed q = fixedOf(quantity);
    // Both operands carry the same scale, so the quotient is a plain count of deals and not a
    // Fixed value; that is why it can multiply deal2 directly below.
    decimal::Fixed whole = q / deal;   // Int(Q / deal)
    // Division cuts toward zero but Int goes down, so a negative quantity with a remainder loses
    // one more: -25 on 10 + 2 counts -3 deals and gives -19.
    if (q % deal != 0 && q < 0) whole -= 1;
    return decimal::toDouble(q - whole * fixedOf(deal2));
}

// Works out a line's net and gross figures from what was typed. Quantity 12 on a 10 + 2 deal,
// packing 10, list cost 100, discount 10 percent and VAT 12 percent carried: net is 90, then
// 100.80; 10 are paid, so the total is 1008. With canConvert off that is spread over all 120
// pieces, 8.40 each. An additional discount of 8 leaves a total net cost of 1000.
LineCost lineCost(const LineCostInput& in)
{
    using decimal::Fixed;
    const Fixed hundred = 100 * decimal::kScale;
    const Fixed list = fixedOf(in.listCost);
    const Fixed packing = in.packing > 0 ? fixedOf(in.packing) : decimal::kScale;
    const Fixed q = fixedOf(in.quantity);
    // Multiplying two Fixed values doubles the scale; dividing by a hundred that is itself scaled
    // brings it back in the same step as the percent.
    auto percentOf = [&](Fixed base, double percent) { return decimal::divHalfEven(base * fixedOf(percent), hundred); };
    // Ties go to the even digit here, while currencyAway sends them away from zero. Exchanging the
    // two shifts the last decimal of some stored amounts.
    auto toMoney = [](Fixed f) { return Currency::fromRaw(static_cast<std::int64_t>(decimal::divHalfEven(f, 100000))); };
    // The divisor decides who bears the free goods: with canConvert the total is shared by the
    // paid units alone, otherwise by all the pieces received, free ones included.
    auto perUnit = [&](Fixed total, Fixed paid) -> Fixed {
        // Nothing paid makes the total zero as well, so it can be returned as it is and the
        // division by zero is avoided.
        if (paid == 0) return total;
        if (in.canConvert) return decimal::divHalfEven(total * decimal::kScale, paid);
        // No quantity yet (one unit's cost): that unit's pieces.
        if (q == 0) return decimal::divHalfEven(total * decimal::kScale, packing);
        return decimal::divHalfEven(total * decimal::kScale, decimal::mul(q, packing));
    };
    LineCost out;
    // Net: discount, then the VAT the box says the cost carries (unless the order line has it).
    Fixed net = in.discountKeepsNet ? list : list - percentOf(list, in.discount);
    if (!in.poLineWithVat && in.vatInclusive) net += percentOf(net, in.vat);
    Fixed paid = fixedOf(paidQuantity(in.quantity, in.deal1, in.deal2));
    // Lets the window show a unit's cost before a quantity is typed. It holds only for lines
    // without free goods; with a deal, paid stays zero and so do the net figures, before any
    // additional discount.
    if (in.deal2 == 0 && q == 0) paid = decimal::kScale;   // nothing typed yet: one unit's cost
    const Fixed total = decimal::mul(paid, net);
    // The additional discount lowers the line's total alone. The unit cost on the next line comes
    // from the total before it.
    out.totalNetCost = toMoney(total - fixedOf(in.addDiscount));
    out.netCost = toMoney(perUnit(total, paid));
    // Gross: the VAT percent when the box does not say the cost carries it; no discount.
    const Fixed gross = in.vatInclusive ? list : list + percentOf(list, in.vat);
    // Counted afresh because paid may have been raised to one unit above. The gross side does not
    // take that over: with no quantity, both the gross and its total are zero.
    const Fixed grossPaid = fixedOf(paidQuantity(in.quantity, in.deal1, in.deal2));
    const Fixed totalGross = decimal::mul(grossPaid, gross);
    // Only the stored total is cut to two decimals. The unit gross below divides the unrounded
    // total, so the cut doesn't carry into it.
    out.totalGross = toMoney(decimal::round(totalGross, 2));
    out.gross = grossPaid == 0 ? Currency() : toMoney(perUnit(totalGross, grossPaid));
    return out;
}

} // namespace rrcosting

// The register's checkLocation: the report's location and date for the posting, read with the
// rest of its header by the statement that takes the report.
RRPostingHeader sp_Inv_TakeRRForPosting(db::Connection& c, qint64 RecordNumber, const QString& SummaryCode, const QString& ValidateBy)
{
    // The test for an empty Status sits in the update itself, so of two postings of one report
    // only one gets a row back. A blank ValidateBy goes in as NULL and leaves the name already
    // stored.
    const db::Dialect& d = c.dialect();
    // The report taken (posted, dated, its edit count moved on) and its header read by one
    // statement.
    const auto h = c.row(QStringLiteral("UPDATE tbInvRRHeader SET Status = 'P', validateBy = COALESCE(:by, validateBy), PostingDate = %1, "
                                        "EditCount = EditCount + 1 WHERE RecordNumber = :r AND SummaryCode = :code AND Status IS NULL "
                                        "RETURNING RecordNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, SummaryCode, "
                                        "CorrectionEntry, PORecordNumber")
                             .arg(d.now()),
                         {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("code"), SummaryCode},
                          {QStringLiteral("by"), ValidateBy.trimmed().isEmpty() ? QVariant() : QVariant(ValidateBy.trimmed())}});
    // No row also comes back when the record number is unknown or belongs to another SummaryCode;
    // the caller gets the same message for each of these.
    if (!h) throw AppError(vbObjectError + 100, kSource, QStringLiteral("The selected RR has already been posted."));
    // Location, supplier and summary code are trimmed because later steps use them as keys; blanks
    // left over from fixed-width columns would stop them matching.
    RRPostingHeader header;
    header.RecordNumber = RecordNumber;
    header.LocationID = h->text(QStringLiteral("LocationID")).trimmed();
    header.SupplierID = h->text(QStringLiteral("SupplierID")).trimmed();
    header.TransDate = h->dateTime(QStringLiteral("TransDate"));
    header.TransNum = h->text(QStringLiteral("TransNum"));
    header.PONumber = h->text(QStringLiteral("PONumber"));
    header.SummaryCode = h->text(QStringLiteral("SummaryCode")).trimmed();
    header.CorrectionEntry = h->flag(QStringLiteral("CorrectionEntry"));
    header.PORecordNumber = h->int64(QStringLiteral("PORecordNumber"));
    return header;
}

// IsRRHasPO and IsRRHasSamePOAddDiscount: a line taken from an order whose additional discount
// differs from the order line's takes the order's again, in one statement.
namespace {
// The outer statement must name tbInvRRDetails without an alias, as this text refers to its
// columns by the table's name. NULL and 0 count as the same discount.
const QString kWrongAddDiscount = QStringLiteral("EXISTS (SELECT 1 FROM tbInvPODetails P WHERE P.SequenceNumber = tbInvRRDetails.POSequenceNumber "
                                                 "AND COALESCE(P.AddDiscount, 0) <> COALESCE(tbInvRRDetails.AddDiscount, 0))");
} // namespace

// Looks without changing anything, using the same condition as the repair, so after a repair it
// finds nothing until a discount changes again.
bool sp_Inv_RRHasWrongAddDiscount(db::Connection& c, qint64 RecordNumber)
{
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber = :r AND POSequenceNumber IS NOT NULL AND ")
                       + kWrongAddDiscount,
                   record(RecordNumber))
               .toInt()
        > 0;
}

// Writes AddDiscount alone. The line's TotalNetCost, which the average costs are built from, stays
// as stored. An empty discount on the order line is copied as NULL, which the condition reads as
// 0, so the line isn't picked up again.
int sp_Inv_RepairRRAddDiscount(db::Connection& c, qint64 RecordNumber)
{
    return c.exec(QStringLiteral("UPDATE tbInvRRDetails SET AddDiscount = (SELECT P.AddDiscount FROM tbInvPODetails P "
                                 "WHERE P.SequenceNumber = tbInvRRDetails.POSequenceNumber) "
                                 "WHERE RecordNumber = :r AND POSequenceNumber IS NOT NULL AND ")
                      + kWrongAddDiscount,
                  record(RecordNumber));
}

// Draws a fresh number from the receiving report series on each call and overwrites the one the
// report had, so a second call for the same report uses up another number.
QString sp_Inv_UpdateRRNumber(db::Connection& c, qint64 RecordNumber)
{
    const QString number = QString::number(server::nextDocumentNumber(c, server::DocKind::ReceivingReport));
    c.exec(QStringLiteral("UPDATE tbInvRRHeader SET RRNumber = :n WHERE RecordNumber = :r"),
           {{QStringLiteral("n"), number}, {QStringLiteral("r"), RecordNumber}});
    return number;
}

// Decides whether the document's own date governs the posting; an empty result means that it does
// not. The average costing compares this same date with the last stock count, so changing it also
// changes which lines move stock.
QDateTime rrCardDate(const RRPostingHeader& Header, const RRPostingRules& Rules, bool isReturn)
{
    // This rule stands before the others. Dates are compared in whole seconds, so a document
    // stamped at the server's current second counts as undated, and any other keeps its own date.
    if (Rules.advanceRegister)
        return Header.TransDate.toSecsSinceEpoch() == Rules.serverDate.toSecsSinceEpoch() ? QDateTime() : Header.TransDate;
    // One location of one site dates its deliveries, but not its returns, by the document. A
    // location code that isn't a number converts to 0 and doesn't match.
    const bool reportDated = !isReturn && Rules.site == QLatin1String("ZOBAN") && Header.LocationID.toInt() == 18;
    return Rules.documentDate || reportDated ? Header.TransDate : QDateTime();
}

// Sums the lines per item, works out one master cost and one location cost each, writes the
// masters and the report lines, and leaves the location's rows in LocationRows for the stock
// service to write. Locked must hold the figures from before the posting, and CardAmounts runs
// parallel to Lines. Items without a master row are passed over and are missing from the result.
std::map<QString, RRItemCost> sp_Inv_UpdateRRAverageCost(db::Connection& c, const RRPostingHeader& Header, const RRPostingRules& Rules,
                                                         const db::Rows& Lines, const stock::LockedRows& Locked,
                                                         stock::StockValues& LocationRows, const QList<Currency>& CardAmounts)
{
    struct ItemCost {
        // All pieces of the item on the report, including lines that move no on hand. The master's
        // average uses this figure; the location's uses stocked.
        double quantity = 0;
        decimal::Fixed value = 0;
        decimal::Fixed stocked = 0;        // the pieces that move the location's on hand
        decimal::Fixed stockedValue = 0;   // and their value
        double onHand = 0;
        Currency masterCost;
        Currency locationCost;
        Currency dearestList;
        Currency dearestNet;
        QVariant dearestPacking;
        bool anyLine = false;
        RRItemCost cost;
    };
    // True means that the masters are left as they are, not that they alone are written: neither
    // the masters nor the lines' average cost are updated, while the location's average is still
    // worked out.
    const bool mastersAlone = Rules.advanceRegister && Header.CorrectionEntry;   // its costs stay
    // The advance register switches off the single cost for all locations even where the site has
    // it set.
    const bool copyMaster = Rules.costAtAllLocations && !Rules.advanceRegister;
    const QDateTime date = rrCardDate(Header, Rules, false);
    std::map<QString, ItemCost> items;
    for (qsizetype line = 0; line < Lines.size(); ++line) {
        const db::Row& r = Lines[line];
        const QString item = r.text(QStringLiteral("ItemID")).trimmed();
        const db::Row* master = Locked.master(item);
        if (!master) continue;
        ItemCost& i = items[item];
        // A line on a correction entry can be negative; it then lowers the sums, and the same
        // formulas take the goods out.
        const double pieces = rrcosting::stockQuantity(r.number(QStringLiteral("Quantity")), r.value(QStringLiteral("Packing")), false, Rules);
        i.quantity += pieces;
        i.value += fixedOf(r.money(QStringLiteral("TotalNetCost")));
        const stock::Position* stock = Locked.position(Header.LocationID, item);
        // Without a stock row the on hand counts as zero, so the master's average becomes the
        // report's value per piece.
        i.onHand = stock ? stock->onHand : 0;
        i.masterCost = master->money(QStringLiteral("AverageCost"));
        // A location that has no average of its own yet starts from the master's.
        i.locationCost = stock && !stock->averageCost.isNull() ? Currency::fromVariant(stock->averageCost) : i.masterCost;
        // An ADS line moves its own stock, valued nowhere; a line dated before the last count
        // moves no on hand (the count stands).
        if (stock && !r.flag(QStringLiteral("isADS")) && !stock::beforeLastCount(*stock, date)) {
            i.stocked += fixedOf(pieces);
            // The card's amount for the line is used when there is one, so that the stock's value
            // and the card agree; otherwise the line's total net cost stands in.
            i.stockedValue += fixedOf(line < CardAmounts.size() ? CardAmounts[line] : r.money(QStringLiteral("TotalNetCost")));
        }
        const Currency list = r.money(QStringLiteral("ListCost"));
        // The first line counts whatever its list cost, even zero. On equal list costs the earlier
        // line stays, and net cost and packing follow from that same line.
        if (!i.anyLine || list > i.dearestList) {
            i.dearestList = list;
            i.dearestNet = r.money(QStringLiteral("NetCost"));
            i.dearestPacking = r.value(QStringLiteral("Packing"));
        }
        i.anyLine = true;
    }
    if (items.empty()) return {};
    QList<QVariantList> masters;
    for (auto& [item, i] : items) {
        // The master's own figure, never below zero: goods taken back that would take it there
        // go out at its average.
        i.cost.master = i.masterCost;
        // With 10 on hand at 5.00 and 5 taken back at a value of 60, the blend would be (50 - 60)
        // / 5 = -2.00, so the master stays at 5.00.
        if (!mastersAlone) {
            const Currency blended = rrcosting::movingAverage(i.onHand, i.masterCost, i.quantity, currencyAway(i.value));
            if (!(blended < Currency())) i.cost.master = blended;
        }
        // The location's own average, as any arrival moves it; a correction's goods leave at the
        // lines' value, or at the average where that value would leave the stock worth less than
        // nothing or where they are its last units.
        const double stocked = decimal::toDouble(i.stocked);
        const Currency stockedValue = currencyAway(i.stockedValue);
        i.cost.location = stock::averageAfter(i.onHand, i.locationCost, stocked, stockedValue);
        // takeOut works with positive figures, so the signs are turned going in and again coming
        // out. cost.value is set only where the goods leave at another value than the lines'; when
        // it is empty, the lines' value holds.
        if (stocked < 0) {
            const stock::Outgoing goes = stock::takeOut(i.onHand, i.locationCost, -stocked, -stockedValue);
            if (goes.value != -stockedValue) i.cost.value = -goes.value;
        }
        // Under the single cost the location's own average is dropped, and so is the value
        // override, which was worked out from that average.
        if (copyMaster) {
            i.cost.location = i.cost.master;   // the site's one cost for every location
            i.cost.value.reset();
        }
        // Each row must match the column list of the update chosen below: item and average for a
        // correction, three more values for a delivery. Change the two together.
        if (!mastersAlone)
            masters << (Header.CorrectionEntry ? QVariantList{item, QVariant::fromValue(i.cost.master)}
                                               : QVariantList{item, QVariant::fromValue(i.cost.master), i.dearestList.toDouble(),
                                                              QVariant::fromValue(i.dearestNet), i.dearestPacking});
    }
    // A correction entry writes the average cost alone (the register's
    // Query_Update_tbinvMaster_RR_AverageCost); a delivery also its dearest line's costs.
    if (Header.CorrectionEntry && !mastersAlone)
        stock::updateSet(c, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID")}, {QStringLiteral("AverageCost")}, masters);
    else if (!mastersAlone)
        stock::updateSet(c, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID")},
                       {QStringLiteral("AverageCost"), QStringLiteral("ListCost"), QStringLiteral("NetCost"), QStringLiteral("Packing")}, masters);
    // The location's rows go to the stock service, written with their stock: their own average
    // (under switch 215 the master's, the same for every location) and the price marks. Under
    // switch 215 every other location's row of the item takes the master's cost, in one statement.
    LocationRows.columns = {QStringLiteral("AverageCost"), QStringLiteral("PriceStatusIn"), QStringLiteral("PriceStatusOut")};
    // Nothing is written to the location's stock here. The values follow the order of the columns
    // set just above, and the stock service looks them up by location and item.
    for (const auto& [item, i] : items)
        LocationRows.rows.insert(stock::StockKey{Header.LocationID, item}, {QVariant::fromValue(i.cost.location), QStringLiteral("N"), QStringLiteral("N")});
    // Must follow the master update, as it copies the cost just written there. The report's own
    // location is left out because its row travels through LocationRows.
    if (copyMaster)
        c.exec(QStringLiteral("UPDATE tbInvent SET AverageCost = (SELECT M.AverageCost FROM tbInvMaster M WHERE M.ItemID = tbInvent.ItemID), "
                              "PriceStatusIn = 'N', PriceStatusOut = 'N' WHERE LocationID <> :location AND ItemID IN "
                              "(SELECT D.ItemID FROM tbInvRRDetails D JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE D.RecordNumber = :r)"),
               {{QStringLiteral("r"), Header.RecordNumber}, {QStringLiteral("location"), Header.LocationID}});
    // The lines: the master's cost, the basis of the selling prices.
    if (!mastersAlone)
        c.exec(QStringLiteral("UPDATE tbInvRRDetails SET AverageCost = (SELECT M.AverageCost FROM tbInvMaster M WHERE M.ItemID = tbInvRRDetails.ItemID) "
                              "WHERE RecordNumber = :r AND EXISTS (SELECT 1 FROM tbInvMaster M WHERE M.ItemID = tbInvRRDetails.ItemID)"),
               record(Header.RecordNumber));
    // Items keyed by trimmed code, for the caller's later steps.
    std::map<QString, RRItemCost> costs;
    for (const auto& [item, i] : items) costs[item] = i.cost;
    return costs;
}

// The selling prices a posting sets at every location of the lines marked for the update. The
// register's UpdatePrice, a variant of this statement that nothing calls, is not built.
void sp_Inv_UpdateRRSellingPrices(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules)
{
    // What the report says about one item, gathered once and then applied at each location that
    // stocks it.
    struct Marked {
        Currency unitCost;
        QVariant packing;
        Currency highLimit;
        bool classOne = false;
        double vat = 0;            // the item master's VAT percent
        QVariant listCost;         // the dearest line's, for the logs
        QVariant averageCost;
    };
    // The average cost is read from the report lines, where sp_Inv_UpdateRRAverageCost puts it.
    // Run before that step, this would price from an older figure.
    const QString costColumn = Rules.isListCost ? QStringLiteral("ListCost") : QStringLiteral("AverageCost");
    std::map<QString, Marked> marked;
    QString reportLocation;
    // The marked items found from the lines alone, then their master row and the report's header:
    // one of each per item.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT G.ItemID, G.UnitCost, G.Packing, M.HighLimit AS HighLimit, M.ItemClassificationID AS Class, "
                                                  "M.VAT AS ItemVAT, G.LineListCost, G.LineAverageCost, H.LocationID AS ReportLocation "
                                                  "FROM (SELECT D.ItemID, MAX(D.%1) AS UnitCost, MAX(D.Packing) AS Packing, "
                                                  "MAX(D.ListCost) AS LineListCost, MAX(D.AverageCost) AS LineAverageCost FROM tbInvRRDetails D "
                                                  "WHERE D.RecordNumber = :r GROUP BY D.ItemID HAVING MAX(D.IsUpdateAllLoc) = 'Y') G "
                                                  "JOIN tbInvRRHeader H ON H.RecordNumber = :r LEFT JOIN tbInvMaster M ON M.ItemID = G.ItemID")
                                       .arg(costColumn),
                                   record(RecordNumber))) {
        // The query gives one row per item, and one line marked 'Y' among lines marked 'N' is
        // enough to bring the item in. An item without a master row still comes through, with no
        // class and no VAT.
        Marked m;
        m.unitCost = r.money(QStringLiteral("UnitCost"));
        m.packing = r.value(QStringLiteral("Packing"));
        m.highLimit = r.money(QStringLiteral("HighLimit"));
        m.classOne = r.text(QStringLiteral("Class")).trimmed() == QLatin1String("1");
        m.vat = r.number(QStringLiteral("ItemVAT"));
        m.listCost = r.value(QStringLiteral("LineListCost"));
        m.averageCost = r.value(QStringLiteral("LineAverageCost"));
        reportLocation = r.text(QStringLiteral("ReportLocation")).trimmed();
        // Keyed by the trimmed code, and looked up by the trimmed code below, so that padded codes
        // from the two tables still meet.
        marked[r.text(QStringLiteral("ItemID")).trimmed()] = m;
    }
    // Without a marked item there is nothing to reprice and nothing to log.
    if (marked.empty()) return;
    QStringList ids;
    for (const auto& [item, m] : marked) ids << item;
    const db::Dialect& d = c.dialect();
    // Switches 114 and 115 each carry the item's VAT into the new prices at the locations that
    // charge it (pharmaceutical or VAT-able): once per switch that is on (sp_Inv_Update_Selling_Prices).
    const int vatSteps = (Rules.pharmaceuticalFlags ? 1 : 0) + (Rules.vatableFlags ? 1 : 0);
    QList<QVariantList> rows, changeLog;
    // A stock row whose location has no record of its own is still repriced, as a missing
    // ExcludePriceUpdate counts as 0; it then charges no VAT.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT B.LocationID, B.ItemID, B.Markup_In, B.Markup_Out, B.SellingPriceIn, B.SellingPriceOut, "
                                                  "B.HMOMarkupIn, B.HMOMarkupOut, B.HMOMarkupInPrice, B.HMOMarkupOutPrice, "
                                                  "B.VAMarkupIn, B.VAMarkupOut, B.VAMarkupInPrice, B.VAMarkupOutPrice, "
                                                  "CASE WHEN COALESCE(C.isVATABLE, 0) = 1 OR COALESCE(C.isPharmaceutical, 0) = 1 THEN 1 ELSE 0 END "
                                                  "AS ChargesVAT "
                                                  "FROM tbInvent B LEFT JOIN tbInvLocation C ON C.LocationID = B.LocationID "
                                                  "WHERE %1 AND COALESCE(C.ExcludePriceUpdate, 0) = 0 ORDER BY B.ItemID, B.LocationID")
                                       .arg(db::inList(d, QStringLiteral("B.ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("items"), db::listValue(d, ids)}})) {
        const QString item = r.text(QStringLiteral("ItemID")).trimmed();
        const QString location = r.text(QStringLiteral("LocationID")).trimmed();
        const Marked& m = marked[item];
        // All three must hold: a switch is on, the item has a VAT percent, and the location
        // charges VAT.
        const bool addVat = vatSteps > 0 && m.vat > 0 && r.integer(QStringLiteral("ChargesVAT")) == 1;
        auto price = [&](const QString& markup, const QString& old) -> QVariant {
            std::optional<Currency> p;
            if (Rules.site == QLatin1String("Q7TX")) {
                // Items of class 1 below their limit take their mark-up; the rest sell at cost.
                // Priced from the lines' list cost, whichever cost the profile prices from elsewhere.
                const Currency listCost = Currency::fromVariant(m.listCost);
                // A class 1 item at list cost 80 with limit 100 and mark-up 30 sells at 104. At a
                // list cost of 100 or more, or without a mark-up, it sells at list cost.
                p = m.classOne && listCost < m.highLimit && !r.isNull(markup) ? rrcosting::markupPrice(listCost, r.value(markup)) : listCost;
            } else {
                p = rrcosting::sellingPrice(m.unitCost, r.value(markup), m.packing, Rules);
            }
            // Returns before the VAT step. The stored price may already carry VAT, and adding it
            // again at each posting would make the price grow.
            if (!p) return moneyOrNull(r, old);
            // Each step builds on the one before: with VAT 12 percent and both switches on, 100
            // becomes 112 and then 125.44.
            if (addVat)
                for (int i = 0; i < vatSteps; ++i) p = rrcosting::markupPrice(*p, m.vat);
            return QVariant::fromValue(*p);
        };
        // These prices take neither packing nor VAT nor site rounding. When the switch is off, the
        // stored price is written back, because the update below sets all six columns for each
        // row.
        auto plain = [&](bool on, const QString& markup, const QString& old) -> QVariant {
            return on ? QVariant::fromValue(rrcosting::markupPrice(m.unitCost, r.value(markup))) : moneyOrNull(r, old);
        };
        const QVariant priceIn = price(QStringLiteral("Markup_In"), QStringLiteral("SellingPriceIn"));
        const QVariant priceOut = price(QStringLiteral("Markup_Out"), QStringLiteral("SellingPriceOut"));
        // The keys are the untrimmed values as read, so the update finds the same rows again.
        rows << QVariantList{r.value(QStringLiteral("LocationID")), r.value(QStringLiteral("ItemID")), priceIn, priceOut,
                             plain(Rules.hmoPrices, QStringLiteral("HMOMarkupIn"), QStringLiteral("HMOMarkupInPrice")),
                             plain(Rules.hmoPrices, QStringLiteral("HMOMarkupOut"), QStringLiteral("HMOMarkupOutPrice")),
                             plain(Rules.vaPrices, QStringLiteral("VAMarkupIn"), QStringLiteral("VAMarkupInPrice")),
                             plain(Rules.vaPrices, QStringLiteral("VAMarkupOut"), QStringLiteral("VAMarkupOutPrice"))};
        // Taken from the row read before the update, so the log keeps the earlier prices.
        const QVariant oldIn = moneyOrNull(r, QStringLiteral("SellingPriceIn")), oldOut = moneyOrNull(r, QStringLiteral("SellingPriceOut"));
        auto logRow = [&](const QVariant& type, const QVariant& markupIn, const QVariant& markupOut, const QVariant& oldPriceIn,
                          const QVariant& oldPriceOut, const QVariant& newPriceIn, const QVariant& newPriceOut) {
            // Fills the first twelve columns of tbInvChangePrice. Source, user and time are added
            // once for all rows further down, and the order must fit the column list there.
            changeLog << QVariantList{r.value(QStringLiteral("LocationID")), r.value(QStringLiteral("ItemID")), type, m.listCost, m.packing,
                                      m.averageCost, markupIn, markupOut, oldPriceIn, oldPriceOut, newPriceIn, newPriceOut};
        };
        // sp_Inv_ChangePriceFromRR_Log: the change-price log of site QEF.
        if (Rules.site == QLatin1String("QEF")) {
            // Every location repriced: its prices before and after, in one row.
            logRow(QVariant(), r.value(QStringLiteral("Markup_In")), r.value(QStringLiteral("Markup_Out")), oldIn, oldOut, priceIn, priceOut);
        } else if ((Rules.site == QLatin1String("ZUK") || Rules.site == QLatin1String("ZEV")) && location == reportLocation) {
            // The report's location: an in-patient and an out-patient row per item.
            logRow(QStringLiteral("I"), r.value(QStringLiteral("Markup_In")), QVariant(), oldIn, QVariant(), priceIn, QVariant());
            logRow(QStringLiteral("O"), QVariant(), r.value(QStringLiteral("Markup_Out")), QVariant(), oldOut, QVariant(), priceOut);
        }
    }
    if (!changeLog.isEmpty()) {
        // The database's clock is read once, so all log rows of a posting carry the same time.
        const QVariant now = c.value(QStringLiteral("SELECT %1").arg(d.now()));
        for (QVariantList& row : changeLog) row << QStringLiteral("R") << (Rules.user.isEmpty() ? QVariant() : QVariant(Rules.user)) << now;
        c.insertRows(QStringLiteral("tbInvChangePrice"),
                     {QStringLiteral("LocationID"), QStringLiteral("ItemID"), QStringLiteral("PriceType"), QStringLiteral("ListCost"),
                      QStringLiteral("Packing"), QStringLiteral("AverageCost"), QStringLiteral("Markup_In"), QStringLiteral("Markup_Out"),
                      QStringLiteral("OldPriceIn"), QStringLiteral("OldPriceOut"), QStringLiteral("NewPriceIn"), QStringLiteral("NewPriceOut"),
                      QStringLiteral("Source"), QStringLiteral("UserID"), QStringLiteral("TransDate")},
                     changeLog);
    }
    db::updateRows(c, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")},
                   {QStringLiteral("SellingPriceIn"), QStringLiteral("SellingPriceOut"), QStringLiteral("HMOMarkupInPrice"),
                    QStringLiteral("HMOMarkupOutPrice"), QStringLiteral("VAMarkupInPrice"), QStringLiteral("VAMarkupOutPrice")},
                   rows);
}

namespace {

// The posted requisitions ordered on these orders follow their order lines: 'C' once every line
// not cancelled is received in full (or its order closed), 'B' while some are partly received,
// else 'P'. Saved ('U') and deleted ('D') requisitions are left alone.
void updateRequisitionStatus(db::Connection& c, const QString& orders, qint64 RecordNumber)
{
    // An open-ended condition: the callers below add their own AND, so it must end in a blank and
    // stay unclosed. It keeps the requisition's order lines that are not cancelled and whose order
    // isn't either.
    const QString lines = QStringLiteral("SELECT 1 FROM tbInvPODetails L JOIN tbInvPOHeader PH ON PH.RecordNumber = L.RecordNumber "
                                         "WHERE L.RIVRecordNumber = tbInvRIVHeader.RecordNumber AND COALESCE(L.OrderStatus, '') <> 'C' "
                                         "AND COALESCE(PH.OrderStatus, '') <> 'C' ");
    // The letter C means cancelled on an order line but complete on a requisition. With no line
    // left to wait for, which includes all lines being cancelled, the first branch gives 'C'. A
    // finished requisition is judged again too, so it can fall back to 'B' or 'P'.
    c.exec(QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = CASE "
                          "WHEN NOT EXISTS (%1AND COALESCE(L.OrderStatus, '') <> 'P' AND COALESCE(PH.OrderStatus, '') NOT IN ('P', 'K')) THEN 'C' "
                          "WHEN EXISTS (%1AND COALESCE(L.QuantityRecv, 0) > 0) THEN 'B' ELSE 'P' END "
                          "WHERE orderStatus IN ('P', 'B', 'C') AND RecordNumber IN "
                          "(SELECT O.RIVRecordNumber FROM tbInvPODetails O WHERE O.RecordNumber IN (%2))")
               .arg(lines, orders),
           record(RecordNumber));
}

} // namespace

// Books the report's quantities on its orders, then derives the status of lines, orders and
// requisitions in that order. The quantities are added to what is stored, so a second call for one
// report would count them twice.
void sp_Inv_UpdatePurchasedItemStatus(db::Connection& c, qint64 RecordNumber, const QString& Status)
{
    const db::Dialect& d = c.dialect();
    // The orders of the report's lines, and the order its header names.
    const QString orders = QStringLiteral("SELECT P.RecordNumber FROM tbInvPODetails P JOIN tbInvRRDetails D "
                                          "ON D.POSequenceNumber = P.SequenceNumber WHERE D.RecordNumber = :r "
                                          "UNION SELECT PORecordNumber FROM tbInvRRHeader WHERE RecordNumber = :r");
    // The orders' rows first, as their entry window and register take them.
    QList<qint64> orderNumbers;
    // Taking the orders by ascending number makes two postings that share orders wait for each
    // other rather than deadlock, where the dialect locks rows.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader WHERE RecordNumber IN (%1) ORDER BY RecordNumber%2")
                                       .arg(orders, d.forUpdate()),
                                   record(RecordNumber)))
        orderNumbers << r.int64(QStringLiteral("RecordNumber"));
    if (orderNumbers.isEmpty()) return;
    // Only sets the orders back to 'U'; the lines keep their received quantities and back orders,
    // and the requisitions are judged from those unchanged lines.
    if (Status == QLatin1String("U")) {
        c.exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U', EditCount = EditCount + 1 WHERE RecordNumber IN (%1)").arg(orders),
               record(RecordNumber));
        updateRequisitionStatus(c, orders, RecordNumber);
        return;
    }
    QList<QVariantList> lineRows;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT P.SequenceNumber, P.Quantity AS Ordered, P.QuantityRecv, SUM(D.Quantity) AS Received "
                                                  "FROM tbInvPODetails P JOIN tbInvRRDetails D ON D.POSequenceNumber = P.SequenceNumber "
                                                  "WHERE D.RecordNumber = :r GROUP BY P.SequenceNumber, P.Quantity, P.QuantityRecv "
                                                  "ORDER BY P.SequenceNumber"),
                                   record(RecordNumber))) {
        // Ordered 100, stored 40 and 25 now give 65 received, a back order of 35 and status 'B'. A
        // line reduced to zero again becomes 'U'.
        const decimal::Fixed received = fixedOf(r.number(QStringLiteral("QuantityRecv"))) + fixedOf(r.number(QStringLiteral("Received")));
        const decimal::Fixed ordered = fixedOf(r.number(QStringLiteral("Ordered")));
        // Receiving more than ordered leaves a back order of zero, never a negative one, and the
        // line counts as complete.
        const decimal::Fixed backOrder = std::max<decimal::Fixed>(ordered - received, 0);
        const QString status = backOrder <= 0 ? QStringLiteral("P") : received > 0 ? QStringLiteral("B") : QStringLiteral("U");
        lineRows << QVariantList{r.value(QStringLiteral("SequenceNumber")), decimal::toDouble(received), decimal::toDouble(backOrder), status};
    }
    // The lines are written before their headers because the next statement reads the new line
    // statuses and quantities to judge the order.
    db::updateRows(c, QStringLiteral("tbInvPODetails"), {QStringLiteral("SequenceNumber")},
                   {QStringLiteral("QuantityRecv"), QStringLiteral("BackOrder"), QStringLiteral("OrderStatus")}, lineRows);
    // A line without a status counts as 'U' and keeps its order from being complete. Short of
    // complete, any quantity received on any line makes the order 'B'.
    c.exec(QStringLiteral("UPDATE tbInvPOHeader SET EditCount = EditCount + 1, OrderStatus = CASE "
                          "WHEN NOT EXISTS (SELECT 1 FROM tbInvPODetails L WHERE L.RecordNumber = tbInvPOHeader.RecordNumber "
                          "AND COALESCE(L.OrderStatus, 'U') <> 'P') THEN 'P' "
                          "WHEN EXISTS (SELECT 1 FROM tbInvPODetails L WHERE L.RecordNumber = tbInvPOHeader.RecordNumber "
                          "AND COALESCE(L.QuantityRecv, 0) > 0) THEN 'B' ELSE 'U' END "
                          "WHERE RecordNumber IN (%1)")
               .arg(orders),
           record(RecordNumber));
    // Last, as the requisition's status depends on both the line and the order statuses just
    // written.
    updateRequisitionStatus(c, orders, RecordNumber);
}

// ValidateListCost: a VAT-inclusive line's list cost is never above its net cost.
int sp_Inv_ValidateRRListCost(db::Connection& c, qint64 RecordNumber)
{
    // A list cost of 112 over a net cost of 100 becomes 100. A NULL in any column compared leaves
    // the line as it is. The list cost feeds the selling prices and the location's list cost, so
    // those steps see the cap only if this runs before them.
    return c.exec(QStringLiteral("UPDATE tbInvRRDetails SET ListCost = NetCost WHERE RecordNumber = :r AND VatInclusive = 'Y' "
                                 "AND VAT > 0 AND ListCost > NetCost"),
                  record(RecordNumber));
}

// Recomputes the stock of the report's items at its location, starting from the report's own date.
stock::RecomputeResult sp_Inv_RecomputeFromRR(db::Connection& c, qint64 RecordNumber)
{
    const auto h = c.row(QStringLiteral("SELECT LocationID, TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"), record(RecordNumber));
    // A report that is gone or has no date gives no starting point, so an empty result comes back
    // and nothing is recomputed.
    if (!h || h->isNull(QStringLiteral("TransDate"))) return {};
    stock::RecomputeScope scope;
    scope.location = h->text(QStringLiteral("LocationID")).trimmed();
    scope.from = h->dateTime(QStringLiteral("TransDate"));
    for (const db::Row& r : c.rows(QStringLiteral("SELECT DISTINCT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                   record(RecordNumber)))
        scope.items << r.text(QStringLiteral("ItemID")).trimmed();
    if (scope.items.isEmpty()) return {};
    return stock::recompute(c, scope);
}

// Sets the list cost of the report's location to the highest one among each item's lines; other
// locations keep theirs. Lines without a list cost are left out, so they can't overwrite a stored
// one.
int sp_Inv_UpdateCompanyPriceRR(db::Connection& c, qint64 RecordNumber)
{
    const auto h = c.row(QStringLiteral("SELECT LocationID FROM tbInvRRHeader WHERE RecordNumber = :r"), record(RecordNumber));
    if (!h) return 0;
    QList<QVariantList> rows;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, MAX(ListCost) AS ListCost FROM tbInvRRDetails WHERE RecordNumber = :r "
                                                  "AND ListCost IS NOT NULL GROUP BY ItemID ORDER BY ItemID"),
                                   record(RecordNumber)))
        rows << QVariantList{h->value(QStringLiteral("LocationID")), r.value(QStringLiteral("ItemID")), r.number(QStringLiteral("ListCost"))};
    if (rows.isEmpty()) return 0;
    return db::updateRows(c, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")}, {QStringLiteral("ListCost")},
                          rows);
}

// Takes the received pieces off the location's plan: a PPMP of 500 less 5 packs of 10 leaves 450,
// where the rules convert by packing. Nothing stops the figure at zero, and negative lines raise
// it again. Each call subtracts anew, so a report should pass through once.
int sp_inv_UpdatePPMP(db::Connection& c, qint64 RecordNumber, const RRPostingRules& Rules)
{
    const auto h = c.row(QStringLiteral("SELECT LocationID FROM tbInvRRHeader WHERE RecordNumber = :r"), record(RecordNumber));
    if (!h) return 0;
    // Summed per item first, since an item on several lines would otherwise give several updates
    // of one stock row, each starting from the same old plan.
    std::map<QString, decimal::Fixed> received;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, Quantity, Packing FROM tbInvRRDetails WHERE RecordNumber = :r"), record(RecordNumber)))
        received[r.text(QStringLiteral("ItemID")).trimmed()] +=
            fixedOf(rrcosting::stockQuantity(r.number(QStringLiteral("Quantity")), r.value(QStringLiteral("Packing")), false, Rules));
    if (received.empty()) return 0;
    QStringList ids;
    for (const auto& [item, q] : received) ids << item;
    const db::Dialect& d = c.dialect();
    QList<QVariantList> rows;
    // Only a plan the location has: an empty one stays empty.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID, ItemID, PPMP FROM tbInvent WHERE LocationID = :location AND %1 "
                                                  "AND PPMP IS NOT NULL ORDER BY ItemID")
                                       .arg(db::inList(d, QStringLiteral("ItemID"), QStringLiteral(":items"))),
                                   {{QStringLiteral("location"), h->value(QStringLiteral("LocationID"))},
                                    {QStringLiteral("items"), db::listValue(d, ids)}}))
        rows << QVariantList{r.value(QStringLiteral("LocationID")), r.value(QStringLiteral("ItemID")),
                             decimal::toDouble(fixedOf(r.number(QStringLiteral("PPMP"))) - received[r.text(QStringLiteral("ItemID")).trimmed()])};
    if (rows.isEmpty()) return 0;
    return db::updateRows(c, QStringLiteral("tbInvent"), {QStringLiteral("LocationID"), QStringLiteral("ItemID")}, {QStringLiteral("PPMP")}, rows);
}

// Shows a report's stock card entries next to the present on hand, each item's entries in sequence
// so that the running balances can be followed. A card entry without a stock row is kept and has a
// NULL OnHand.
db::Rows sp_Inv_BrowseStockCardBalance(db::Connection& c, qint64 RecordNumber, const QString& LocationID)
{
    return c.rows(QStringLiteral("SELECT S.ItemID, S.TransDate, S.SummaryCode, S.Quantity, S.Balance, B.OnHand FROM tbInvStockCard S "
                                 "LEFT JOIN tbInvent B ON B.LocationID = S.LocationID AND B.ItemID = S.ItemID "
                                 "WHERE S.RRecordNumber = :r AND S.LocationID = :location ORDER BY S.ItemID, S.SequenceNumber"),
                  {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("location"), LocationID.trimmed()}});
}
