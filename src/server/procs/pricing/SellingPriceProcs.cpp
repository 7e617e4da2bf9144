/*
 * Selling prices are changed in steps that share the work tables tbInvRptPriceIncrease and
 * tbInvUpdatePrice, keyed by session. A computation stores the proposed prices, a load shows them
 * for one location, the outbox takes the rows chosen, a record step writes the price history, and
 * an update step changes tbInvent. The record step must come before the update of the same kind,
 * because both act only on stock rows that still hold the proposal's old price. The remaining
 * procedures keep discounted items, the price list, room-class mark-ups and price ranges, mostly
 * guarding a save by an edit count or by the values loaded.
 */
#include "server/procs/pricing/SellingPriceProcs.h"

#include "db/Bulk.h"
#include "db/Params.h"
#include "server/procs/common/RecordVersion.h"

#include <optional>

namespace sellingprice {

// Gives "I" or "O" for the regular prices and "HI" or "HO" for the HMO ones. The code is part of
// the key of a proposal's rows, so one session can hold all four proposals side by side.
QString kindOf(Family family, Side side)
{
    const QString s = side == Side::In ? QStringLiteral("I") : QStringLiteral("O");
    return family == Family::HMO ? QStringLiteral("H") + s : s;
}

} // namespace sellingprice

namespace {

using namespace sellingprice;
using db::params;

// The tbInvent columns one kind of proposal prices.
struct KindColumns {
    // Family and side travel with the column names, so the PriceKind bound in a statement and the
    // columns it touches come from the same choice.
    Family family;
    Side side;
    const char* price;     // the price the proposal changes
    const char* markup;    // its mark-up
    const char* current;   // the price shown beside it ("Current OPP" / "Current IPP")
    const char* status;    // the side's price status ('N': the price awaits an update)
};

// Picks the tbInvent columns for a family and side. Both families share the side's status column,
// so an update of HMO prices also clears the status that the regular computation reads. The names
// are literals, which is why they can be put straight into the SQL text.
KindColumns columnsOf(Family family, Side side)
{
    const bool in = side == Side::In;
    if (family == Family::Regular)
        return {family, side, in ? "SellingPriceIn" : "SellingPriceOut", in ? "Markup_In" : "Markup_Out", "SellingPriceOut",
                in ? "PriceStatusIn" : "PriceStatusOut"};
    return {family, side, in ? "HMOMarkupInPrice" : "HMOMarkupOutPrice", in ? "HMOMarkupIn" : "HMOMarkupOut",
            in ? "SellingPriceIn" : "SellingPriceOut", in ? "PriceStatusIn" : "PriceStatusOut"};
}

QString col(const char* name) { return QLatin1String(name); }

// The columns of the stock rows a computation prices, found once in the first row.
struct StockColumns {
    // Looks up each position by its alias in the computation's SELECT; an alias renamed there must
    // be renamed here too. The positions hold for all rows of that one result.
    explicit StockColumns(const db::Row& r)
        : location(r.column(QStringLiteral("LocationID"))), item(r.column(QStringLiteral("ItemID"))),
          name(r.column(QStringLiteral("ItemName"))), desc(r.column(QStringLiteral("ItemDesc"))),
          listCost(r.column(QStringLiteral("ListCost"))), packing(r.column(QStringLiteral("Packing"))),
          average(r.column(QStringLiteral("AverageCost"))), markup(r.column(QStringLiteral("Markup"))),
          oldPrice(r.column(QStringLiteral("OldPrice"))), current(r.column(QStringLiteral("CurrentPrice"))),
          status(r.column(QStringLiteral("PriceStatus"))), locationName(r.column(QStringLiteral("Location"))),
          useListCost(r.column(QStringLiteral("UseListCost"))), exclude(r.column(QStringLiteral("ExcludePriceUpdate"))),
          excludeMarkup(r.column(QStringLiteral("ExcludeInAutoMarkup"))), vat(r.column(QStringLiteral("VAT")))
    {
    }
    int location, item, name, desc, listCost, packing, average, markup, oldPrice, current, status, locationName, useListCost, exclude,
        excludeMarkup, vat;
};

// Keeps NULL apart from 0, so the proposal shows a missing cost or price as missing rather than as
// zero.
QVariant moneyOrNull(const db::Row& r, int column)
{
    return r.isNullAt(column) ? QVariant() : QVariant::fromValue(r.moneyAt(column));
}

// Prices the active stock rows of one location, or of every location when LocationID is empty, and
// stores those that need attention as the session's proposal. Returns how many rows were stored.
int compute(db::Connection& c, const QString& LocationID, const KindColumns& k, const QString& SessionKey, const Rules& rules)
{
    const QString kind = kindOf(k.family, k.side);
    // The earlier proposal of this kind goes for all locations, even when only one is computed
    // now, so a session holds the result of its latest computation only.
    c.exec(QStringLiteral("DELETE FROM tbInvRptPriceIncrease WHERE SessionKey = :session AND PriceKind = :kind"),
           params({{"session", SessionKey}, {"kind", kind}}));
    const bool in = k.side == Side::In;
    const bool hmo = k.family == Family::HMO;
    // Rows are gathered during the read and inserted together once it has finished.
    QList<QVariantList> rows;
    // Stays empty until a first row arrives, so a location without stock needs no column lookup.
    std::optional<StockColumns> at;
    // Each stock row is priced as it is read (a location holds some 30,000; none is kept but the
    // proposal's). No location: every location's proposal (the older batch window computes them all).
    c.eachRow(
        QStringLiteral("SELECT A.LocationID, A.ItemID, M.ItemName, M.ItemDesc, M.ListCost, M.Packing, M.AverageCost, A.%1 AS Markup, "
                       "A.%2 AS OldPrice, A.%3 AS CurrentPrice, A.%4 AS PriceStatus, L.Location, L.UseListCost, "
                       "L.ExcludePriceUpdate, M.ExcludeInAutoMarkup, M.VAT "
                       "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID JOIN tbInvLocation L ON L.LocationID = A.LocationID "
                       "WHERE %5(A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
            .arg(QLatin1String(k.markup), QLatin1String(k.price), QLatin1String(k.current), QLatin1String(k.status),
                 LocationID.isEmpty() ? QString() : QStringLiteral("A.LocationID = :location AND ")),
        LocationID.isEmpty() ? db::Params() : params({{"location", LocationID}}), [&](const db::Row& r) {
            if (!at) at.emplace(r);
            const double listCost = r.numberAt(at->listCost);
            const double average = r.moneyAt(at->average).toDouble();
            int packing = r.integerAt(at->packing);
            // Guards the division below; the proposal also stores this 1 instead of the 0.
            if (packing == 0) packing = 1;
            // A list cost of 120 with a packing of 12 gives 10 per unit; with CanConvert the 120
            // is kept undivided here.
            const double listPerUnit = rules.CanConvert ? listCost : listCost / packing;
            const bool usesListCost = r.flagAt(at->useListCost);
            double cost = 0;
            if (hmo) {
                // The HMO prices come from the average cost, or the list cost when there is none.
                cost = rules.ListCost ? listPerUnit : (average != 0 ? average : listCost);
            } else if (usesListCost) {
                // The location's own setting wins over rules.ListCost for regular prices, and
                // takes the list cost undivided. The packing is still handed to rules.price. HMO
                // prices do not look at this setting.
                cost = listCost;
            } else {
                // Without an average cost the item window prices nothing: neither does the batch.
                cost = rules.ListCost ? listPerUnit : average;
                // Leaves only this row out; the read goes on with the next one.
                if (!rules.ListCost && average == 0) return;
            }
            // A missing mark-up prices as 0 (the row is marked as having none).
            const double markup = r.numberAt(at->markup);
            // Converted to Currency before the comparison, so the old and new prices are compared
            // as money and not as doubles.
            const Currency newPrice = Currency::fromDouble(rules.price(cost, packing, markup, in, hmo));
            // A stock row without a price counts as changed, even when the new price is 0.
            const bool changed = r.isNullAt(at->oldPrice) || r.moneyAt(at->oldPrice) != newPrice;
            // An unchanged price is still listed while its status is 'N', so that an update can
            // clear the status. With 12.50 old and new, a row marked 'N' stays in the proposal and
            // one without the mark is left out.
            if (!changed && r.textAt(at->status).trimmed() != QLatin1String("N")) return;
            const bool excluded = r.flagAt(at->exclude) || r.flagAt(at->excludeMarkup);
            const bool noMarkup = markup == 0;
            // Says why a row is not marked for update at first: 1 excluded and without mark-up, 2
            // excluded only, 3 without mark-up only. An empty code gives UpdateMark 'Y', any other
            // gives 'N'. An item barred from automatic mark-ups whose mark-up is 20 gets code 2
            // and 'N'.
            const QString code = excluded && noMarkup ? QStringLiteral("1")
                : excluded                            ? QStringLiteral("2")
                : noMarkup                            ? QStringLiteral("3")
                                                      : QStringLiteral("");
            // The outer trim removes the joining space when the name or the description is empty.
            const QString name = (r.textAt(at->name).trimmed() + QLatin1Char(' ') + r.textAt(at->desc).trimmed()).trimmed();
            // The values follow the order of the column list in the insert below; a column added
            // to one must be added at the same place in the other. A missing mark-up is stored as
            // NULL although it was priced as 0.
            rows.append({SessionKey, kind, r.textAt(at->location).trimmed(), r.textAt(at->item),
                         code.isEmpty() ? QStringLiteral("Y") : QStringLiteral("N"), name, r.at(at->listCost), packing,
                         moneyOrNull(r, at->average), r.isNullAt(at->markup) ? QVariant() : QVariant(markup),
                         moneyOrNull(r, at->oldPrice), QVariant::fromValue(newPrice), moneyOrNull(r, at->current),
                         r.textAt(at->locationName), code, r.at(at->vat), usesListCost ? QStringLiteral("Y") : QStringLiteral("N")});
        });
    if (!rows.isEmpty())
        c.insertRows(QStringLiteral("tbInvRptPriceIncrease"),
                     {QStringLiteral("SessionKey"), QStringLiteral("PriceKind"), QStringLiteral("LocationID"), QStringLiteral("ItemID"),
                      QStringLiteral("UpdateMark"), QStringLiteral("ItemName"), QStringLiteral("ListCost"), QStringLiteral("Packing"),
                      QStringLiteral("AverageCost"), QStringLiteral("Markup"), QStringLiteral("OldPrice"), QStringLiteral("NewPrice"),
                      QStringLiteral("CurrentPrice"), QStringLiteral("Location"), QStringLiteral("ExcludeCode"), QStringLiteral("VAT"),
                      QStringLiteral("SupplyFormula")},
                     rows);
    return int(rows.size());
}

// Reads back one location's part of a stored proposal. An empty LocationID does not mean every
// location here, unlike in the computation. ItemID settles the order of items with equal names.
db::Rows load(db::Connection& c, const QString& LocationID, Family family, Side side, const QString& SessionKey)
{
    return c.rows(QStringLiteral("SELECT UpdateMark AS \"Update\", ItemID AS \"Code\", ItemName AS \"Product Name & Description\", "
                                 "ListCost AS \"List Cost\", Packing AS \"Packing\", AverageCost AS \"Ave.Cost\", Markup AS \"Markup\", "
                                 "OldPrice AS \"Old Price\", NewPrice AS \"New Price\", CurrentPrice AS \"Current Price\", "
                                 "Location AS \"Location\", LocationID, ExcludeCode, VAT, SupplyFormula "
                                 "FROM tbInvRptPriceIncrease WHERE SessionKey = :session AND PriceKind = :kind AND LocationID = :location "
                                 "ORDER BY ItemName, ItemID"),
                  params({{"session", SessionKey}, {"kind", kindOf(family, side)}, {"location", LocationID}}));
}

// The outbox rows of the session with their proposal and stock row.
QString outboxJoin()
{
    // Whoever uses this text must bind :kind, and can append WHERE directly because it ends in a
    // space. The inner joins drop an outbox row that has no proposal of that kind or no stock row.
    return QStringLiteral("FROM tbInvUpdatePrice U "
                          "JOIN tbInvRptPriceIncrease P ON P.SessionKey = U.SessionKey AND P.PriceKind = :kind "
                          "AND P.LocationID = U.LocationID AND P.ItemID = U.ItemID "
                          "JOIN tbInvent A ON A.LocationID = U.LocationID AND A.ItemID = U.ItemID ");
}

// A stock row whose price is still the one the proposal started from.
QString unchanged(const QString& alias, const KindColumns& k)
{
    // Missing prices count as 0 on both sides, since a plain comparison with NULL would never
    // match. If a proposal began at 10.00 and the stock row now holds 11.00, the row no longer
    // qualifies and the newer price stays.
    return QStringLiteral("COALESCE(%1.%2, 0) = COALESCE(P.OldPrice, 0)").arg(alias, col(k.price));
}

// Writes the history of the price changes about to be made and returns how many chosen stock rows
// were repriced since the proposal was computed. Those rows are passed over here and by the
// update. The row locks must last until that update, so both belong in one transaction.
int record(db::Connection& c, const KindColumns& k, const QString& UserID, const QString& SessionKey)
{
    const db::Dialect& d = c.dialect();
    const db::Params p = params({{"session", SessionKey}, {"kind", kindOf(k.family, k.side)}});
    // Locks first, in the order a posting takes them; what is read under the locks decides.
    const db::Rows locked = c.rows(QStringLiteral("SELECT A.ItemID, A.LocationID, CASE WHEN %1 THEN 0 ELSE 1 END AS Changed %2"
                                                  "WHERE U.SessionKey = :session AND U.UpdateType IN ('Y', 'D') "
                                                  "ORDER BY A.ItemID, A.LocationID%3")
                                       .arg(unchanged(QStringLiteral("A"), k), outboxJoin(), d.forUpdate()),
                                   p);
    // Counts rows marked 'D' as well as 'Y', since a changed price keeps either from being
    // processed.
    int changed = 0;
    for (const db::Row& r : locked) changed += r.integer(QStringLiteral("Changed"));

    const bool in = k.side == Side::In;
    // The history holds both sides' prices, so a price this kind does not change is repeated as
    // its own new value. Raising the regular inside price from 10 to 12 beside an outside price of
    // 15 records 10 to 12 and 15 to 15. An HMO change repeats both regular prices.
    const QString newIn = in && k.family == Family::Regular ? QStringLiteral("P.NewPrice") : QStringLiteral("A.SellingPriceIn");
    const QString newOut = !in && k.family == Family::Regular ? QStringLiteral("P.NewPrice") : QStringLiteral("A.SellingPriceOut");
    QString columns = QStringLiteral("LocationID, ItemID, PriceType, ListCost, Packing, AverageCost, Markup_In, Markup_Out, "
                                     "OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut, Source, UserID, TransDate");
    // The old prices come from the stock row itself, so after the update they would already be the
    // new ones. The cast gives the user parameter a definite type in the select list on
    // PostgreSQL.
    QString values = QStringLiteral("A.LocationID, A.ItemID, %1, P.ListCost, P.Packing, P.AverageCost, A.Markup_In, A.Markup_Out, "
                                    "A.SellingPriceIn, A.SellingPriceOut, %2, %3, %4, %5, %6")
                         .arg(in ? QStringLiteral("'I'") : QStringLiteral("'O'"), newIn, newOut,
                              k.family == Family::HMO ? QStringLiteral("'H'") : QStringLiteral("'B'"),
                              d.isSQLite() ? QStringLiteral(":user") : QStringLiteral("CAST(:user AS VARCHAR(20))"), d.now());
    // Both lists grow together and in the same order, as the values are matched to the columns by
    // position.
    if (k.family == Family::HMO) {
        columns += QStringLiteral(", HMOMarkupIn, HMOMarkupOut, OldHMOPriceIn, OldHMOPriceOut, NewHMOPriceIn, NewHMOPriceOut");
        // The HMO price of the other side is likewise repeated as its own new value.
        values += QStringLiteral(", A.HMOMarkupIn, A.HMOMarkupOut, A.HMOMarkupInPrice, A.HMOMarkupOutPrice, %1, %2")
                      .arg(in ? QStringLiteral("P.NewPrice") : QStringLiteral("A.HMOMarkupInPrice"),
                           in ? QStringLiteral("A.HMOMarkupOutPrice") : QStringLiteral("P.NewPrice"));
    }
    db::Params withUser = p;
    // A null user name becomes an empty one, so it is not handed on as a null value.
    withUser.insert(QStringLiteral("user"), UserID.trimmed().isNull() ? QStringLiteral("") : UserID.trimmed());
    // Only 'Y' rows enter the history, because a 'D' row keeps its price.
    c.exec(QStringLiteral("INSERT INTO tbInvChangePrice (%1) SELECT %2 %3WHERE U.SessionKey = :session AND U.UpdateType = 'Y' AND %4")
               .arg(columns, values, outboxJoin(), unchanged(QStringLiteral("A"), k)),
           withUser);
    return changed;
}

// Uses the same old-price condition as the record step, so under that step's locks the 'Y' rows
// written to the history are the ones repriced here. Once applied, a row whose price really
// changed no longer meets the condition, and repeating the call leaves it alone.
void update(db::Connection& c, const KindColumns& k, const QString& SessionKey)
{
    // The stock rows of the session's outbox whose price is still the proposal's old one: those
    // marked 'Y' take the new price, those marked 'D' keep theirs; both lose their "awaits an
    // update" status. One join of the outbox, the proposal and the stock rows by their keys (an
    // outbox row names one stock row), whose plan holds however little the engine knows of the
    // work tables' rows.
    c.exec(QStringLiteral("UPDATE tbInvent SET %1 = CASE WHEN U.UpdateType = 'Y' THEN P.NewPrice ELSE tbInvent.%1 END, %2 = NULL "
                          "FROM tbInvUpdatePrice U JOIN tbInvRptPriceIncrease P ON P.SessionKey = U.SessionKey AND P.PriceKind = :kind "
                          "AND P.LocationID = U.LocationID AND P.ItemID = U.ItemID "
                          "WHERE U.SessionKey = :session AND U.UpdateType IN ('Y', 'D') AND tbInvent.LocationID = U.LocationID "
                          "AND tbInvent.ItemID = U.ItemID AND %3")
               .arg(col(k.price), col(k.status), unchanged(QStringLiteral("tbInvent"), k)),
           params({{"session", SessionKey}, {"kind", kindOf(k.family, k.side)}}));
}

} // namespace

// Returns the number of proposal rows stored, 0 when no price needs attention.
int sp_Inv_ComputeSellingPrice(db::Connection& c, const QString& LocationID, Side side, const QString& SessionKey, const Rules& rules)
{
    return compute(c, LocationID, columnsOf(Family::Regular, side), SessionKey, rules);
}

// Stores under its own kinds, so a regular proposal of the same session stays as it is.
int sp_Inv_ComputeSellingPrice_HMO(db::Connection& c, const QString& LocationID, Side side, const QString& SessionKey, const Rules& rules)
{
    return compute(c, LocationID, columnsOf(Family::HMO, side), SessionKey, rules);
}

db::Rows sp_Inv_LoadSellingPriceIn(db::Connection& c, const QString& LocationID, const QString& SessionKey)
{
    return load(c, LocationID, Family::Regular, Side::In, SessionKey);
}
db::Rows sp_Inv_LoadSellingPriceOut(db::Connection& c, const QString& LocationID, const QString& SessionKey)
{
    return load(c, LocationID, Family::Regular, Side::Out, SessionKey);
}
db::Rows sp_Inv_LoadSellingPriceIn_HMO(db::Connection& c, const QString& LocationID, const QString& SessionKey)
{
    return load(c, LocationID, Family::HMO, Side::In, SessionKey);
}
db::Rows sp_Inv_LoadSellingPriceOut_HMO(db::Connection& c, const QString& LocationID, const QString& SessionKey)
{
    return load(c, LocationID, Family::HMO, Side::Out, SessionKey);
}

// Replaces the session's whole outbox; an empty list just clears it. The outbox does not say which
// kind of price it is for, so it has to be filled again before another kind is recorded and
// updated. Otherwise the choices made for one kind would be applied to items that also stand in
// the other's proposal.
void sp_Inv_FillPriceOutbox(db::Connection& c, const QString& SessionKey, const QList<OutboxRow>& rows)
{
    c.exec(QStringLiteral("DELETE FROM tbInvUpdatePrice WHERE SessionKey = :session"), params({{"session", SessionKey}}));
    QList<QVariantList> values;
    // 'Y' takes the new price and 'D' only drops the waiting status; the record and update steps
    // pass over other values.
    for (const OutboxRow& r : rows) values.append({SessionKey, r.LocationID, r.ItemID, r.UpdateType});
    if (!values.isEmpty())
        c.insertRows(QStringLiteral("tbInvUpdatePrice"),
                     {QStringLiteral("SessionKey"), QStringLiteral("LocationID"), QStringLiteral("ItemID"), QStringLiteral("UpdateType")},
                     values);
}

// Each of the four record procedures pairs with the update procedure of the same side and family.
// The returned count tells the caller how many chosen rows will not be updated.
int sp_inv_InsertTotbIUnvChangePrice_IN(db::Connection& c, const QString& UserID, const QString& SessionKey)
{
    return record(c, columnsOf(Family::Regular, Side::In), UserID, SessionKey);
}
int sp_inv_InsertTotbIUnvChangePrice_OUT(db::Connection& c, const QString& UserID, const QString& SessionKey)
{
    return record(c, columnsOf(Family::Regular, Side::Out), UserID, SessionKey);
}
int sp_inv_InsertTotbIUnvChangePrice_IN_HMO(db::Connection& c, const QString& UserID, const QString& SessionKey)
{
    return record(c, columnsOf(Family::HMO, Side::In), UserID, SessionKey);
}
int sp_inv_InsertTotbIUnvChangePrice_OUT_HMO(db::Connection& c, const QString& UserID, const QString& SessionKey)
{
    return record(c, columnsOf(Family::HMO, Side::Out), UserID, SessionKey);
}
// To be called after the matching record procedure, with the outbox unchanged between the two.
void sp_Inv_UpdatePriceIntbInvent_IN(db::Connection& c, const QString& SessionKey)
{
    update(c, columnsOf(Family::Regular, Side::In), SessionKey);
}
void sp_Inv_UpdatePriceIntbInvent_OUT(db::Connection& c, const QString& SessionKey)
{
    update(c, columnsOf(Family::Regular, Side::Out), SessionKey);
}
void sp_Inv_UpdatePriceIntbInvent_IN_HMO(db::Connection& c, const QString& SessionKey)
{
    update(c, columnsOf(Family::HMO, Side::In), SessionKey);
}
void sp_Inv_UpdatePriceIntbInvent_OUT_HMO(db::Connection& c, const QString& SessionKey)
{
    update(c, columnsOf(Family::HMO, Side::Out), SessionKey);
}

// An item missing from the item master is still listed, with an empty product name. A missing
// Status counts as active, both in the filter and in the text shown.
db::Rows sp_Inv_LoadDiscountedItems(db::Connection& c, int CardTypeID, bool ShowInactive)
{
    return c.rows(QStringLiteral("SELECT D.ItemID AS \"Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Product Name\", "
                                 "D.TimePeriod AS \"Time Period\", D.FDiscount AS \"1st Period Discount\", D.SDiscount AS \"2nd Period Discount\", "
                                 "CASE WHEN COALESCE(D.Status, 0) = 0 THEN 'Active' ELSE 'Inactive' END AS \"Status\", D.Quantity AS \"Quantity\" "
                                 "FROM tbPharmaDiscountedItems D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.CardTypeID = :card AND (:inactive = 1 OR COALESCE(D.Status, 0) = 0) "
                                 "ORDER BY M.ItemName, D.ItemID"),
                  params({{"card", CardTypeID}, {"inactive", ShowInactive ? 1 : 0}}));
}

// Finds the item whether active or not, but gives no row when it is missing from the item master,
// unlike the list. The supplier table is joined twice, once as supplier and once as manufacturer.
// The EditCount read here is the one a later save passes back.
std::optional<db::Row> sp_Inv_SearchDiscountedItem(db::Connection& c, const QString& ItemID, int CardTypeID)
{
    return c.row(QStringLiteral("SELECT M.ItemName, M.ItemDesc, S.SupplierName AS Supplier, M.ListCost, U.UnitOfMeasure, M.Packing, "
                                "C.ItemClassificationName, F.SupplierName AS Manufacturer, D.TimePeriod, D.FDiscount, D.SDiscount, "
                                "D.Quantity, D.Status AS ItemStatus, D.FixedPrice, M.AverageCost, D.EditCount "
                                "FROM tbPharmaDiscountedItems D JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
                                "LEFT JOIN tbInvSupplier F ON F.SupplierID = M.ManufacturerID "
                                "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
                                "WHERE D.ItemID = :item AND D.CardTypeID = :card"),
                 params({{"item", ItemID}, {"card", CardTypeID}}));
}

// An EditCount means the item was loaded and is to be updated, giving true; without one it is
// inserted as new, giving false.
bool sp_Inv_SaveDiscountedItems(db::Connection& c, int CardTypeID, const QString& ItemID, double TimePeriod, double FDiscount,
                                double SDiscount, int Status, double Quantity, Currency FixedPrice, std::optional<int> EditCount)
{
    db::Params p = params({{"card", CardTypeID}, {"item", ItemID}, {"months", TimePeriod}, {"first", FDiscount},
                           {"second", SDiscount}, {"status", Status}, {"quantity", Quantity},
                           {"price", QVariant::fromValue(FixedPrice)}});
    const QString record = QStringLiteral("discounted item");
    if (EditCount) {
        // Added for the update only, as the insert has no such placeholder.
        p.insert(QStringLiteral("loaded"), *EditCount);
        // The count is compared and raised in one statement. If two workstations loaded 4, the
        // first save stores 5 and the second finds no row with 4, so its row count is 0.
        server::needUnchanged(c.exec(QStringLiteral("UPDATE tbPharmaDiscountedItems SET TimePeriod = :months, FDiscount = :first, "
                                                    "SDiscount = :second, Status = :status, Quantity = :quantity, FixedPrice = :price, "
                                                    "EditCount = EditCount + 1 "
                                                    "WHERE CardTypeID = :card AND ItemID = :item AND EditCount = :loaded"),
                                     p),
                              record);
        return true;
    }
    // If the card type already has this item, the insert does nothing and its row count of 0
    // reports the clash. A plain insert would fail on the duplicate key instead, which on
    // PostgreSQL also spoils the transaction.
    server::needUnchanged(c.exec(QStringLiteral("INSERT INTO tbPharmaDiscountedItems (CardTypeID, ItemID, TimePeriod, FDiscount, SDiscount, "
                                                "Quantity, FixedPrice, Status) "
                                                "VALUES (:card, :item, :months, :first, :second, :quantity, :price, :status) "
                                                "ON CONFLICT (CardTypeID, ItemID) DO NOTHING"),
                                 p),
                          record);
    return false;
}

// Fills the session's report table with the active stock of one location. Missing quantities and
// prices become 0, while a missing list cost or mark-up stays NULL.
void sp_Inv_PriceList(db::Connection& c, const QString& LocationID, const QString& SessionKey)
{
    const db::Params p = params({{"session", SessionKey}, {"location", LocationID}});
    // Clears the session's rows whatever location they were made for, so two locations never mix
    // in one report.
    c.exec(QStringLiteral("DELETE FROM tbInvRptPriceList WHERE SessionKey = :session"), params({{"session", SessionKey}}));
    c.exec(QStringLiteral("INSERT INTO tbInvRptPriceList (SessionKey, ItemID, ItemName, ItemDesc, OnHand, PriceOut, PriceIn, "
                          "ItemClassification, Listcost, MarkupIn, MarkupOut, Packing) "
                          "SELECT %1, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), COALESCE(A.OnHand, 0), "
                          "COALESCE(A.SellingPriceOut, 0), COALESCE(A.SellingPriceIn, 0), COALESCE(C.ItemClassificationName, ''), "
                          "B.ListCost, A.Markup_In, A.Markup_Out, B.Packing "
                          "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                          "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = B.ItemClassificationID "
                          "WHERE A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
               .arg(c.dialect().isSQLite() ? QStringLiteral(":session") : QStringLiteral("CAST(:session AS VARCHAR(40))")),
           p);
}

namespace {

// Turns an item's stored room prices at one location into a text that can be compared later, so a
// change shows without a version column. The order by room class is needed: the same rows in
// another order would give another text. With no rows the text is empty.
QString itemRoomPricesStamp(db::Connection& c, const QString& ItemID, const QString& LocationID, bool HMO, bool lock)
{
    const db::Rows rows = c.rows(QStringLiteral("SELECT RoomClassID, ListCost, AverageCost, %1, SellingPriceIn, SellingPriceOut FROM %2 "
                                                "WHERE ItemID = :i AND LocationID = :l ORDER BY RoomClassID%3")
                                     .arg(HMO ? QStringLiteral("HMORoomRate") : QStringLiteral("RoomRate, RoomRate2"),
                                          HMO ? QStringLiteral("tbInvSocialize_HMO") : QStringLiteral("tbInvSocialize"),
                                          lock ? c.dialect().forUpdate() : QString()),
                                 params({{"i", ItemID}, {"l", LocationID}}));
    QStringList cells;
    for (const db::Row& r : rows) {
        // NULL becomes "-", so it differs from an empty text or a 0. Cells reading 1, NULL and 5
        // add "1;-;5;|" to the stamp, the bar closing the row.
        for (int i = 0; i < r.count(); ++i) cells << (r.at(i).isNull() ? QStringLiteral("-") : r.at(i).toString());
        cells << QStringLiteral("|");
    }
    return cells.join(QLatin1Char(';'));
}

} // namespace

// Takes the stamp without locking, for a caller that will hand it back when saving.
QString sp_Inv_ItemRoomPricesStamp(db::Connection& c, const QString& ItemID, const QString& LocationID, bool HMO)
{
    return itemRoomPricesStamp(c, ItemID, LocationID, HMO, false);
}

// Reads the rows again under lock and throws when they differ from the stamp. It should run in the
// saving transaction before the prices are written, with the same HMO value as the stamp, since
// the two tables have different columns.
void sp_Inv_NeedItemRoomPricesUnchanged(db::Connection& c, const QString& ItemID, const QString& LocationID, bool HMO, const QString& Stamp)
{
    if (itemRoomPricesStamp(c, ItemID, LocationID, HMO, true) != Stamp) throw server::RecordChanged(QStringLiteral("selling price table"));
}

db::Rows sp_Inv_LoadRoomClasses(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT * FROM BUILD_FILE.TbCoRoomClass ORDER BY RoomClassID"));
}

// Call it inside a transaction: when one room class fails the check, the others may already be
// written and have to be rolled back.
void sp_Inv_SaveRoomRates(db::Connection& c, const QList<RoomRate>& rates, bool WithHMO, const QString& UserID)
{
    // The room classes (a file other systems share) carry no version: each is written only while
    // its mark-ups are the ones the window read, and the table saves only when all of them are.
    const QString same = c.dialect().isSQLite() ? QStringLiteral("%1 IS ?") : QStringLiteral("%1 IS NOT DISTINCT FROM CAST(? AS DOUBLE PRECISION)");
    // The HMO mark-up is compared even when it is not being saved, so a change to it elsewhere
    // also stops the save. The comparison treats two NULLs as equal, which a plain = would not.
    const QString sql = QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = ?%1 WHERE RoomClassID = ? AND %2 AND %3")
                            .arg(WithHMO ? QStringLiteral(", HMORoomRateMarkUp = ?") : QString(), same.arg(QStringLiteral("RoomRateMarkUp")),
                                 same.arg(QStringLiteral("HMORoomRateMarkUp")));
    // Passes a missing mark-up as a null of type double, so it can match a NULL column instead of
    // being taken for 0.
    auto loaded = [](const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble()); };
    QList<QVariantList> rows;
    for (const RoomRate& r : rates) {
        // The values must follow the question marks: new mark-up, new HMO mark-up if saved, room
        // class, then the two loaded mark-ups.
        QVariantList row{r.RoomRateMarkUp};
        if (WithHMO) row << r.HMORoomRateMarkUp;
        rows << (row << r.RoomClassID << loaded(r.LoadedRate) << loaded(r.LoadedHMORate));
    }
    // With three room classes sent and two updated, the counts differ and 0 is passed on, as for a
    // single record that was changed.
    server::needUnchanged(c.execEach(sql, rows) == rates.size() ? 1 : 0, QStringLiteral("room rate table"));
    // Logs every room class as it now stands, including those not in the list and the HMO mark-ups
    // that were not saved.
    c.exec(QStringLiteral("INSERT INTO TbCoRoomClass_Logs (RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp, UserID, TransDate) "
                          "SELECT RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp, %1, %2 FROM BUILD_FILE.TbCoRoomClass")
               .arg(c.dialect().isSQLite() ? QStringLiteral(":user") : QStringLiteral("CAST(:user AS VARCHAR(20))"), c.dialect().now()),
           params({{"user", UserID}}));
}

namespace {

// Table names cannot be bound as parameters, so they are chosen from fixed texts. The spelling
// differs in case from other statements on these tables, which does not matter for unquoted names
// in PostgreSQL and SQLite.
QString rangeTable(bool pharmacy) { return pharmacy ? QStringLiteral("tbinvPriceRangePH") : QStringLiteral("tbinvPriceRange"); }
QString rateTable(bool pharmacy) { return pharmacy ? QStringLiteral("tbInvPriceRangeRatePH") : QStringLiteral("tbInvPriceRangeRate"); }

} // namespace

db::Rows sp_Inv_LoadPriceRanges(db::Connection& c, bool Pharmacy)
{
    return c.rows(QStringLiteral("SELECT PriceID, Min, Max, EditCount FROM %1 ORDER BY Min").arg(rangeTable(Pharmacy)));
}

// Adds a range when PriceID is 0 and sets PriceID to its number; otherwise changes the bounds of
// that range. A refusal is returned before anything is written. Ranges must stay apart because the
// room-rate rebuild finds a cost's range by BETWEEN, and two matches would give two prices for one
// room class.
PriceRangeSave sp_Inv_SavePriceRange(db::Connection& c, bool Pharmacy, qint64& PriceID, Currency Min, Currency Max, std::optional<int> EditCount)
{
    if (Min > Max) return PriceRangeSave::MinAboveMax;
    const QString table = rangeTable(Pharmacy);
    // Locked before the overlap check, or two workstations could each find no overlap and then
    // both save.
    c.lockForWrite(table);
    // The range's own number keeps it from overlapping itself when edited; a new range passes 0.
    const db::Params bounds = params({{"min", QVariant::fromValue(Min)}, {"max", QVariant::fromValue(Max)}, {"id", PriceID}});
    // Two ranges overlap when each begins before the other ends: this also finds a range that
    // encloses another.
    const QVariant other = c.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE :min <= Max AND :max >= Min AND PriceID <> :id").arg(table), bounds);
    // The bounds are inclusive: beside a range of 0 to 100, one of 100 to 200 is refused and one
    // of 100.01 to 200 is accepted.
    if (other.toLongLong() > 0) return PriceRangeSave::Overlaps;
    if (PriceID == 0) {
        c.exec(QStringLiteral("INSERT INTO %1 (Min, Max) VALUES (:min, :max)").arg(table), bounds);
        // The highest number is the range just inserted, as the lock keeps other writers from
        // adding one in between.
        PriceID = c.value(QStringLiteral("SELECT MAX(PriceID) FROM %1").arg(table)).toLongLong();
    } else {
        const QString sql = QStringLiteral("UPDATE %1 SET Min = :min, Max = :max, EditCount = EditCount + 1 WHERE PriceID = :id").arg(table);
        // Without a loaded count the range is overwritten whatever its version, but the count
        // still rises, so a window that loaded it earlier will notice.
        if (!EditCount) {
            c.exec(sql, bounds);
        } else {
            db::Params p = bounds;
            p.insert(QStringLiteral("loaded"), *EditCount);
            server::needUnchanged(c.exec(sql + QStringLiteral(" AND EditCount = :loaded"), p), QStringLiteral("price range"));
        }
    }
    return PriceRangeSave::Saved;
}

// Lists every room class, with NULL rates where the range has none. The PriceID test stands in the
// join for that reason; in a WHERE it would drop those classes. The range's EditCount is repeated
// on each row.
db::Rows sp_Inv_LoadPriceRangeRates(db::Connection& c, bool Pharmacy, qint64 PriceID)
{
    return c.rows(QStringLiteral("SELECT B.RoomClassID, B.RoomClass, A.RoomRateMarkUp AS Rate, A.RoomRateMarkUp2 AS Rate2, "
                                 "(SELECT R.EditCount FROM %2 R WHERE R.PriceID = :id) AS EditCount "
                                 "FROM BUILD_FILE.TbCoRoomClass B LEFT JOIN %1 A ON A.RoomClassID = B.RoomClassID AND A.PriceID = :id "
                                 "ORDER BY B.RoomClassID")
                      .arg(rateTable(Pharmacy), rangeTable(Pharmacy)),
                  params({{"id", PriceID}}));
}

// Replaces the mark-ups of one price range as a whole, so a room class left out of the list loses
// its rate.
void sp_Inv_SavePriceRangeRates(db::Connection& c, bool Pharmacy, qint64 PriceID, const QList<RangeRate>& rates, const QString& UserID,
                                std::optional<int> EditCount)
{
    // The rate rows carry no version of their own: the range's stands for its table of rates.
    const QString raise = QStringLiteral("UPDATE %1 SET EditCount = EditCount + 1 WHERE PriceID = :id").arg(rangeTable(Pharmacy));
    // Raised before the rates are touched, so a stale window stops here, and a second save of the
    // same range waits for the first one's transaction.
    if (!EditCount) c.exec(raise, params({{"id", PriceID}}));
    else
        server::needUnchanged(c.exec(raise + QStringLiteral(" AND EditCount = :loaded"), params({{"id", PriceID}, {"loaded", *EditCount}})),
                              QStringLiteral("price table"));
    const QString table = rateTable(Pharmacy);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE PriceID = :id").arg(table), params({{"id", PriceID}}));
    // An empty list leaves the range without rates and writes no log row.
    if (rates.isEmpty()) return;
    QList<QVariantList> rows;
    for (const RangeRate& r : rates) rows.append({PriceID, r.RoomClassID, r.Rate, r.Rate2});
    c.insertRows(table, {QStringLiteral("PriceID"), QStringLiteral("RoomClassID"), QStringLiteral("RoomRateMarkUp"), QStringLiteral("RoomRateMarkUp2")},
                 rows);
    // The log is copied from the table after the insert, so it holds the rates as stored.
    c.exec(QStringLiteral("INSERT INTO %1_logs (PriceID, RoomClassID, RoomRateMarkUp, UserID, TransDate, RoomRateMarkUp2) "
                          "SELECT PriceID, RoomClassID, RoomRateMarkUp, %2, %3, RoomRateMarkUp2 FROM %1 WHERE PriceID = :id")
               .arg(table, c.dialect().isSQLite() ? QStringLiteral(":user") : QStringLiteral("CAST(:user AS VARCHAR(20))"), c.dialect().now()),
           params({{"id", PriceID}, {"user", UserID}}));
}
