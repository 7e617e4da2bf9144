/*
 * Statements that read and write the stock row of one item at one location in tbInvent, together
 * with the lists, price marks and price history around it. The main path lists a location's items,
 * loads one row's extra fields and version, and saves it through sp_Inv_SaveInvent, which compares
 * the stored row with what the form loaded before it writes. That save raises EditCount; the
 * narrower saves of cabinet, PPMP, blocked quantities and tier rates leave it alone, so some of
 * them compare the loaded values themselves. A refused save throws RecordChanged with the record
 * name shared below. The statements open no transaction of their own, so the row locks they take
 * last only as long as the caller's.
 */
#include "server/procs/masters/PerLocationProcs.h"

#include "AppError.h"
#include "db/Params.h"
#include "server/procs/common/RecordVersion.h"

#include <QRegularExpression>

namespace {

using db::params;

// The record's name in the sentence of a save refused for another workstation's change.
const QString kInventRecord = QStringLiteral("item at this location");


// Whether a typed search reads as a number: such a text matches from the start of a name or code.
bool readsAsNumber(const QString& text)
{
    // An optional sign, then digits with at most one decimal point: "12", "12.", "-3.5" and ".5"
    // pass, while "1e5", "1,000" and "12A" do not. Being static, the pattern is built once.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

} // namespace

// By length, then as text: no cast, so a code of any length sorts.
QString inventCodeOrder(const db::Dialect& d, const QString& column)
{
    // An empty code has to be ruled out by hand for SQLite, since it holds no non-digit and would
    // pass the GLOB test; the + in the PostgreSQL pattern already asks for one digit. A NULL code
    // fails both tests and falls to the ELSE of the CASE.
    const QString digits = d.isSQLite() ? QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(column)
                                        : QStringLiteral("(%1 ~ '^[0-9]+$')").arg(column);
    // Digit-only codes come first, and leading zeros count only as the last tie-break: "9" (length
    // 1) precedes "10" (length 2), and "007" and "7" tie on length and stripped text, then sort as
    // written. Other codes go by length too, so "B2" precedes "A10". Both arguments go into one
    // arg call, so text put in for %1 is not searched again for %2.
    return QStringLiteral("CASE WHEN %1 THEN 0 ELSE 1 END, LENGTH(LTRIM(%2, '0')), LTRIM(%2, '0'), %2").arg(digits, column);
}

// The chosen order also decides which column the search text is matched against, so the same text
// can give different rows under another order. An item without a master row is not listed, while
// one without a supplier, classification or order still is. LastOrderDate is the item's latest
// order from any location, because the order subquery limits only the items.
db::Rows sp_Inv_ListInventByLocation(db::Connection& c, const QString& LocationID, const QString& Search,
                                     InventListOrder order, bool inactiveOnly, const db::ReadProgress& progress)
{
    const db::Dialect& d = c.dialect();
    db::Params p{{QStringLiteral("location"), LocationID}};
    // The order subquery is grouped by item, so it joins at most one row to each stock row and
    // cannot repeat an item in the list. The :location parameter is used twice, in that subquery
    // and in the outer WHERE.
    QString sql = QStringLiteral(
        "SELECT A.ItemID AS Code, D.ItemName AS \"Product Name\", D.BrandName, D.ItemDesc AS Description, "
        "B.SupplierName AS Supplier, A.Markup_In AS \"In-Patient Markup\", A.Markup_Out AS \"Out-Patient Markup\", "
        "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, D.Packing, D.ListCost AS \"List Cost\", "
        "C.ItemClassificationName, CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Active Master\", "
        "COALESCE(A.MinStockLevel, 0) AS StockLevel, COALESCE(A.OnHand, 0) AS OnHand, O.LastOrderDate "
        "FROM tbInvent A "
        "INNER JOIN tbInvMaster D ON A.ItemID = D.ItemID "
        "LEFT JOIN tbInvSupplier B ON D.SupplierID = B.SupplierID "
        "LEFT JOIN tbInvClassification C ON D.ItemClassificationID = C.ItemClassificationID "
        // The latest order of every item the location carries, read in one pass.
        "LEFT JOIN (SELECT X.ItemID, %1 AS LastOrderDate FROM tbInvPODetails X "
        "INNER JOIN tbInvPOHeader Y ON Y.RecordNumber = X.RecordNumber "
        "WHERE X.ItemID IN (SELECT ItemID FROM tbInvent WHERE LocationID = :location) GROUP BY X.ItemID) O "
        "ON O.ItemID = A.ItemID "
        "WHERE A.LocationID = :location ")
                      .arg(d.dateOnly(QStringLiteral("MAX(Y.OrderDate)")));

    const QString text = Search.trimmed();
    if (!text.isEmpty()) {
        // A search for "12" finds names or codes that begin with 12, and "tab" finds those that
        // hold it anywhere.
        p.insert(QStringLiteral("pattern"), readsAsNumber(text) ? db::likeStartsWith(text) : db::likeContains(text));
        const QString pattern = QStringLiteral(":pattern");
        switch (order) {
        case InventListOrder::Description:
            // The description search also accepts the whole item code, exactly as typed and
            // trimmed. The parameter is added only here because the other orders do not name it in
            // their statement.
            p.insert(QStringLiteral("code"), text);
            sql += QStringLiteral("AND (%1 OR %2 OR A.ItemID = :code) ")
                       .arg(d.likeNoCase(QStringLiteral("D.ItemName"), pattern), d.likeNoCase(QStringLiteral("D.BrandName"), pattern));
            break;
        case InventListOrder::Supplier:
            sql += QStringLiteral("AND %1 ").arg(d.likeNoCase(QStringLiteral("B.SupplierName"), pattern));
            break;
        case InventListOrder::Class:
            sql += QStringLiteral("AND %1 ").arg(d.likeNoCase(QStringLiteral("C.ItemClassificationName"), pattern));
            break;
        case InventListOrder::Code:
            sql += QStringLiteral("AND %1 ").arg(d.likeNoCase(QStringLiteral("A.ItemID"), pattern));
            break;
        }
    }
    // The NULL test is needed: for a row without a status, NOT A.ItemStatus = 1 gives NULL rather
    // than true, and the row would appear in neither list.
    sql += inactiveOnly ? QStringLiteral("AND A.ItemStatus = 1 ") : QStringLiteral("AND (A.ItemStatus IS NULL OR NOT A.ItemStatus = 1) ");

    // The code ends every ordering, so items with the same name and description keep a fixed order
    // between reads.
    const QString byCode = inventCodeOrder(d, QStringLiteral("A.ItemID"));
    switch (order) {
    case InventListOrder::Description:
        // SQLite puts NULL first in an ascending sort and PostgreSQL puts it last; turning NULL
        // into empty text here and in the cases below gives both the same order.
        sql += QStringLiteral("ORDER BY COALESCE(D.ItemName, ''), COALESCE(D.ItemDesc, ''), ") + byCode;
        break;
    case InventListOrder::Supplier:
        sql += QStringLiteral("ORDER BY COALESCE(B.SupplierName, ''), COALESCE(D.ItemName, ''), COALESCE(D.ItemDesc, ''), ") + byCode;
        break;
    case InventListOrder::Class:
        sql += QStringLiteral("ORDER BY COALESCE(C.ItemClassificationName, ''), COALESCE(D.ItemName, ''), COALESCE(D.ItemDesc, ''), ") + byCode;
        break;
    case InventListOrder::Code:
        sql += QStringLiteral("ORDER BY ") + byCode;
        break;
    }
    return c.rows(sql, p, progress);
}

// Gives nothing both when the stock row is missing and when it has no cabinet, because of the
// inner join. The cabinet's status is not tested, so one that sp_Inv_LoadCabinets no longer offers
// still shows for the items kept in it.
std::optional<db::Row> sp_Inv_LoadCabinetName(db::Connection& c, const QString& ItemID, const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT B.CabinetID, COALESCE(B.CabinetName, '') AS CabinetName FROM tbInvent A "
                                "INNER JOIN tbInvCabinet B ON B.CabinetID = A.CabinetID "
                                "WHERE A.ItemID = :item AND A.LocationID = :location"),
                 params({{"item", ItemID}, {"location", LocationID}}));
}

db::Rows sp_Inv_LoadCabinets(db::Connection& c)
{
    return c.rows(QStringLiteral("SELECT CabinetID, COALESCE(CabinetName, '') AS CabinetName FROM tbInvCabinet "
                                 "WHERE Status = 'A' ORDER BY CabinetName, CabinetID"));
}

// NULL amounts come back as 0 and NULL remarks as empty text, so a caller cannot tell an unset
// value from a zero. sp_Inv_SaveInventPPMP and sp_Inv_SaveItemTierRates read their columns with
// the same COALESCE, which lets values loaded here compare equal later. MRP and MWP come from the
// item master and are 0 when it has no row.
std::optional<db::Row> sp_Inv_LoadInventExtras(db::Connection& c, const QString& ItemID, const QString& LocationID)
{
    return c.row(QStringLiteral(
                     "SELECT COALESCE(A.PPMP, 0) AS PPMP, COALESCE(A.ExpiredQty, 0) AS ExpiredQty, "
                     "COALESCE(A.DamagedQty, 0) AS DamagedQty, COALESCE(A.ReservedQty, 0) AS ReservedQty, "
                     "COALESCE(A.Remarks, '') AS Remarks, "
                     "COALESCE(A.VAMarkupIn, 0) AS VAMarkUpIn, COALESCE(A.VAMarkupOut, 0) AS VAMarkUpOut, "
                     "COALESCE(A.VAMarkupInPrice, 0) AS VAMarkUpInPrice, COALESCE(A.VAMarkupOutPrice, 0) AS VAMarkUpOutPrice, "
                     "COALESCE(A.HMOMarkupIn, 0) AS HMOMarkUpIn, COALESCE(A.HMOMarkupOut, 0) AS HMOMarkUpOut, "
                     "COALESCE(A.HMOMarkupInPrice, 0) AS HMOMarkUpInPrice, COALESCE(A.HMOMarkupOutPrice, 0) AS HMOMarkUpOutPrice, "
                     "COALESCE(M.MRP, 0) AS MRP, COALESCE(M.MWP, 0) AS MWP "
                     "FROM tbInvent A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                     "WHERE A.ItemID = :item AND A.LocationID = :location"),
                 params({{"item", ItemID}, {"location", LocationID}}));
}

// These are the item master's figures, the same for every location; the FixedPrice, FixedCharge
// and FixedEmp that sp_Inv_SaveInvent writes are the stock row's own columns.
std::optional<db::Row> sp_Inv_ItemFixedPrices(db::Connection& c, const QString& ItemID)
{
    return c.row(QStringLiteral("SELECT COALESCE(FixedPrice, 0) AS FixedPrice, COALESCE(FixedCharge, 0) AS FixedCharge, "
                                "COALESCE(FixedEmp, 0) AS FixedEmp, COALESCE(MRP, 0) AS MRP, COALESCE(MWP, 0) AS MWP "
                                "FROM tbInvMaster WHERE ItemID = :item"),
                 params({{"item", ItemID}}));
}

// The version number that sp_Inv_SaveInvent compares and raises. No value means that the item has
// no row at the location, which is different from a version of 0.
std::optional<int> sp_Inv_InventVersion(db::Connection& c, const QString& ItemID, const QString& LocationID)
{
    const auto r = c.row(QStringLiteral("SELECT EditCount FROM tbInvent WHERE ItemID = :item AND LocationID = :location"),
                         params({{"item", ItemID}, {"location", LocationID}}));
    if (!r) return std::nullopt;
    return int(r->int64(QStringLiteral("EditCount")));
}

// Inserts the row when r.loaded is empty, otherwise updates the one that was loaded. An update
// passes two checks: the version must be the loaded one, and six columns are compared one by one,
// since a change to them need not have raised EditCount. The result carries the prices before and
// after, as they stand in the table.
InventSaveResult sp_Inv_SaveInvent(db::Connection& c, const InventRow& r)
{
    // Outside a transaction the row lock taken below would end with its own SELECT, leaving a gap
    // between the check and the write.
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("The save of a stock row needs an open transaction."), QStringLiteral("tbInvent"));
    const db::Params key = params({{"location", r.LocationID}, {"item", r.ItemID}});

    // This list and the values below are matched by position: entry i of one belongs to entry i of
    // the other. A column added, moved or removed here needs the same change there.
    QStringList columns = {QStringLiteral("Markup_In"),  QStringLiteral("Markup_Out"),    QStringLiteral("SellingPriceIn"),
                           QStringLiteral("SellingPriceOut"), QStringLiteral("AverageCost"), QStringLiteral("MinStockLevel"),
                           QStringLiteral("AveConsumption"), QStringLiteral("ItemStatus"), QStringLiteral("GLCode"),
                           QStringLiteral("isFloor"),    QStringLiteral("isCeiling"),     QStringLiteral("Floor"),
                           QStringLiteral("Ceiling"),    QStringLiteral("isADSStock"),    QStringLiteral("ADSStock"),
                           QStringLiteral("TransCode"),  QStringLiteral("isConvenience"), QStringLiteral("WithVAT"),
                           QStringLiteral("FixedPrice"), QStringLiteral("FixedCharge"),   QStringLiteral("FixedEmp")};
    QVariantList values = {r.MarkupIn,  r.MarkupOut,       moneyValue(r.SellingPriceIn), moneyValue(r.SellingPriceOut), moneyValue(r.AverageCost),
                           r.MinStockLevel, r.AveConsumption, r.ItemStatus,          r.GLCode,                 r.isFloor ? 1 : 0,
                           r.isCeiling ? 1 : 0, r.Floor,    r.Ceiling,               r.isADSStock ? 1 : 0,     r.ADSStock,
                           r.TransCode, r.isConvenience ? 1 : 0, r.WithVAT ? 1 : 0,  moneyValue(r.FixedPrice),      moneyValue(r.FixedCharge),
                           moneyValue(r.FixedEmp)};
    // The general form writes the maximum stock level, the company-price form the list cost.
    columns << (r.companyListCost ? QStringLiteral("ListCost") : QStringLiteral("MaxStockLevel"));
    // Must test the same flag as the line before it, or the value goes into the wrong column. In
    // the general form ListCost is absent from the list, so the comparison further down skips it.
    values << (r.companyListCost ? r.ListCost : r.MaxStockLevel);

    InventSaveResult result;
    if (!r.loaded) {
        // A new item at the location; one another workstation added meanwhile is not written over.
        db::Params p = key;
        QStringList holders;
        for (int i = 0; i < columns.size(); ++i) {
            holders << QStringLiteral(":v%1").arg(i);
            p.insert(QStringLiteral("v%1").arg(i), values[i]);
        }
        // A new row starts with nothing on hand; the stock it holds later is the stock service's.
        const int added = c.exec(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, %1) VALUES (:location, :item, 0, %2) "
                                                "ON CONFLICT (LocationID, ItemID) DO NOTHING")
                                     .arg(columns.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))),
                                 p);
        // DO NOTHING turns an existing row into a count of 0 instead of a key error, which in
        // PostgreSQL would make the rest of the transaction unusable. The count is what tells
        // whether the item was really added.
        server::needUnchanged(added, kInventRecord);
        result.inserted = true;
        result.newPriceIn = r.SellingPriceIn;
        result.newPriceOut = r.SellingPriceOut;
        return result;
    }

    // PostgreSQL: the row stays locked until the save commits, so neither another save nor a
    // posting changes it between this read and the write. SQLite: the transaction already holds
    // the write lock.
    const auto now = c.row(QStringLiteral("SELECT EditCount, SellingPriceIn, SellingPriceOut, AverageCost, ADSStock, AveConsumption, ListCost "
                                          "FROM tbInvent WHERE LocationID = :location AND ItemID = :item") +
                               c.dialect().forUpdate(),
                           key);
    // A row deleted since it was loaded is refused in the same way as one with another version.
    if (!now || now->int64(QStringLiteral("EditCount")) != r.loaded->EditCount) throw server::RecordChanged(kInventRecord);
    // The old prices are taken from the locked row, not from the form's loaded copy, so a price
    // moved in between is reported as it really was.
    result.oldPriceIn = now->money(QStringLiteral("SellingPriceIn"));
    result.oldPriceOut = now->money(QStringLiteral("SellingPriceOut"));

    const InventLoaded& was = *r.loaded;
    // For each column, changedHere compares the form with the loaded value and movedSince compares
    // the stored row with it. Take a loaded price of 100. Form 120 and stored 100 is written; form
    // 100 and stored 110 leaves 110 in place; form 120 and stored 110 is refused, and so is form
    // 110 with stored 110, since both sides moved.
    const struct {
        QString column;
        bool changedHere;
        bool movedSince;
    } moved[] = {
        {QStringLiteral("SellingPriceIn"), r.SellingPriceIn != was.SellingPriceIn, result.oldPriceIn != was.SellingPriceIn},
        {QStringLiteral("SellingPriceOut"), r.SellingPriceOut != was.SellingPriceOut, result.oldPriceOut != was.SellingPriceOut},
        {QStringLiteral("AverageCost"), r.AverageCost != was.AverageCost, now->money(QStringLiteral("AverageCost")) != was.AverageCost},
        {QStringLiteral("ADSStock"), r.ADSStock != was.ADSStock, now->number(QStringLiteral("ADSStock")) != was.ADSStock},
        {QStringLiteral("AveConsumption"), r.AveConsumption != was.AveConsumption,
         now->number(QStringLiteral("AveConsumption")) != was.AveConsumption},
        {QStringLiteral("ListCost"), r.ListCost != was.ListCost, now->number(QStringLiteral("ListCost")) != was.ListCost},
    };
    for (const auto& m : moved) {
        // Looked up afresh on each pass, because an earlier removal shifts the positions after it.
        const qsizetype i = columns.indexOf(m.column);
        // Happens only for ListCost in the general form; the other five columns are always in the
        // list.
        if (i < 0) continue;
        if (m.changedHere && m.movedSince) throw server::RecordChanged(kInventRecord);
        // An untouched column is left out of the UPDATE, so the form's older copy cannot overwrite
        // a newer stored value. The name and its value leave together to keep the two lists
        // aligned.
        if (!m.changedHere) {
            columns.removeAt(i);
            values.removeAt(i);
        }
    }
    // Neither flag is shown or loaded ("Convenience Store Item", "ADD VAT"): a stored row keeps them.
    for (const QString& flag : {QStringLiteral("isConvenience"), QStringLiteral("WithVAT")}) {
        const qsizetype i = columns.indexOf(flag);
        if (i < 0) continue;
        columns.removeAt(i);
        values.removeAt(i);
    }
    db::Params p = key;
    p.insert(QStringLiteral("loaded"), was.EditCount);
    QStringList assignments;
    // Placeholders are numbered only now, after the removals, so :v0 onward follow the shortened
    // lists. The assignment list cannot be empty, as columns such as Markup_In are never removed.
    for (int i = 0; i < columns.size(); ++i) {
        assignments << QStringLiteral("%1 = :v%2").arg(columns[i]).arg(i);
        p.insert(QStringLiteral("v%1").arg(i), values[i]);
    }
    // The version is tested again in the WHERE, so the write itself depends on it and a mismatch
    // shows as a count of 0. Each successful save adds one, even if no value differs, which makes
    // any other form that loaded the earlier version out of date.
    const int written = c.exec(QStringLiteral("UPDATE tbInvent SET %1, EditCount = EditCount + 1 "
                                              "WHERE LocationID = :location AND ItemID = :item AND EditCount = :loaded")
                                   .arg(assignments.join(QStringLiteral(", "))),
                               p);
    server::needUnchanged(written, kInventRecord);
    // A price column dropped above was not written, so its new price is the stored one. With 50
    // loaded, 50 in the form and 55 stored, old and new are both 55 and no price change is
    // reported, where the form's 50 would look like a cut.
    result.newPriceIn = columns.contains(QStringLiteral("SellingPriceIn")) ? r.SellingPriceIn : result.oldPriceIn;
    result.newPriceOut = columns.contains(QStringLiteral("SellingPriceOut")) ? r.SellingPriceOut : result.oldPriceOut;
    return result;
}

// Sets one tier's rates, VA or HMO, on the item's rows at every location, as the UPDATE has no
// location condition. The optional read is compared with the row of its own location only; without
// it the rates are written unchecked.
void sp_Inv_SaveItemTierRates(db::Connection& c, const QString& ItemID, bool vaRates, double MarkUpIn, double MarkUpOut,
                              Currency MarkUpInPrice, Currency MarkUpOutPrice, const std::optional<TierRatesRead>& read)
{
    if (read) {
        // The short aliases give both tiers the same result columns, so one comparison below
        // serves either. NULL reads as 0, so an unset rate matches a loaded 0.
        const QString columns = vaRates ? QStringLiteral("COALESCE(VAMarkupIn, 0) AS I, COALESCE(VAMarkupOut, 0) AS O, "
                                                         "COALESCE(VAMarkupInPrice, 0) AS IP, COALESCE(VAMarkupOutPrice, 0) AS OP")
                                        : QStringLiteral("COALESCE(HMOMarkupIn, 0) AS I, COALESCE(HMOMarkupOut, 0) AS O, "
                                                         "COALESCE(HMOMarkupInPrice, 0) AS IP, COALESCE(HMOMarkupOutPrice, 0) AS OP");
        const auto now = c.row(QStringLiteral("SELECT %1 FROM tbInvent WHERE ItemID = :item AND LocationID = :location").arg(columns) +
                                   c.dialect().forUpdate(),
                               params({{"item", ItemID}, {"location", read->LocationID}}));
        // Values are compared because this save neither reads nor raises EditCount. A missing row
        // counts as changed, and the throw comes before anything is written.
        if (!now || now->number(QStringLiteral("I")) != read->MarkUpIn || now->number(QStringLiteral("O")) != read->MarkUpOut ||
            now->number(QStringLiteral("IP")) != read->MarkUpInPrice || now->number(QStringLiteral("OP")) != read->MarkUpOutPrice)
            throw server::RecordChanged(kInventRecord);
    }
    const QString sql = vaRates ? QStringLiteral("UPDATE tbInvent SET VAMarkupIn = :in, VAMarkupOut = :out, VAMarkupInPrice = :inPrice, "
                                                 "VAMarkupOutPrice = :outPrice WHERE ItemID = :item")
                                : QStringLiteral("UPDATE tbInvent SET HMOMarkupIn = :in, HMOMarkupOut = :out, HMOMarkupInPrice = :inPrice, "
                                                 "HMOMarkupOutPrice = :outPrice WHERE ItemID = :item");
    c.exec(sql, params({{"in", MarkUpIn}, {"out", MarkUpOut}, {"inPrice", moneyValue(MarkUpInPrice)}, {"outPrice", moneyValue(MarkUpOutPrice)},
                        {"item", ItemID}}));
}

// Text that is not a whole number clears the cabinet instead of failing: " 12 " stores 12, while
// an empty text, "A1" or a number too large for an int stores NULL.
void sp_Inv_SaveInventCabinet(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& CabinetID)
{
    bool whole = false;
    // On failure toInt returns 0, so the flag and not the number decides whether there is a
    // cabinet.
    const int id = CabinetID.trimmed().toInt(&whole);
    c.exec(QStringLiteral("UPDATE tbInvent SET CabinetID = :cabinet WHERE ItemID = :item AND LocationID = :location"),
           params({{"cabinet", whole ? QVariant(id) : QVariant(QMetaType::fromType<int>())}, {"item", ItemID}, {"location", LocationID}}));
}

// Only a change to PPMP itself stops this save; edits to other columns of the row do not. The row
// is locked by the read, so the caller needs an open transaction for the comparison to still hold
// at the write.
void sp_Inv_SaveInventPPMP(db::Connection& c, const QString& ItemID, const QString& LocationID, double PPMP, double LoadedPPMP)
{
    const db::Params key = params({{"item", ItemID}, {"location", LocationID}});
    const auto now = c.row(QStringLiteral("SELECT COALESCE(PPMP, 0) AS PPMP FROM tbInvent WHERE ItemID = :item AND LocationID = :location") +
                               c.dialect().forUpdate(),
                           key);
    // A stored NULL was read as 0, so LoadedPPMP has to be 0 for a row that never had a value.
    if (!now || now->number(QStringLiteral("PPMP")) != LoadedPPMP) throw server::RecordChanged(kInventRecord);
    db::Params p = key;
    p.insert(QStringLiteral("ppmp"), PPMP);
    c.exec(QStringLiteral("UPDATE tbInvent SET PPMP = :ppmp WHERE ItemID = :item AND LocationID = :location"), p);
}

// Replaces all four columns with the given values without comparing them with the stored ones, so
// the caller must pass the ones it did not change as well. If the item has no row at the location,
// nothing is written and no error is raised here.
void sp_Inv_SaveInventBlocked(db::Connection& c, const QString& ItemID, const QString& LocationID, double DamagedQty,
                              double ReservedQty, double ExpiredQty, const QString& Remarks)
{
    c.exec(QStringLiteral("UPDATE tbInvent SET DamagedQty = :damaged, ReservedQty = :reserved, ExpiredQty = :expired, Remarks = :remarks "
                          "WHERE ItemID = :item AND LocationID = :location"),
           params({{"damaged", DamagedQty}, {"reserved", ReservedQty}, {"expired", ExpiredQty}, {"remarks", Remarks},
                   {"item", ItemID}, {"location", LocationID}}));
}

void sp_Inv_MarkPriceUpdate(db::Connection& c, const QString& ItemID, const QString& LocationID)
{
    const db::Params key = params({{"item", ItemID}, {"location", LocationID}});
    // Marks of the same item and location that carry another SessionKey stay. The delete and the
    // insert belong in one transaction, or a failure between them would lose the earlier mark.
    c.exec(QStringLiteral("DELETE FROM tbInvUpdatePrice WHERE SessionKey = '' AND ItemID = :item AND LocationID = :location"), key);
    c.exec(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType) VALUES (:location, :item, 'Y')"), key);
}

// Adds one history row on each call, without checking that old and new prices differ; that choice
// is the caller's. MarkupOut comes before MarkupIn in the parameters while the prices go in before
// out, and since the types match, the compiler will not notice a swap. The time is an SQL
// expression from the dialect, put into the statement text and not bound as a parameter.
void sp_inv_InsertInvChangePrice(db::Connection& c, const QString& ItemID, const QString& LocationID, double ListCost,
                                 int Packing, Currency AverageCost, double MarkupOut, double MarkupIn, Currency OldPriceIn,
                                 Currency OldPriceOut, Currency NewPriceIn, Currency NewPriceOut, const QString& UserID)
{
    c.exec(QStringLiteral("INSERT INTO tbInvChangePrice (LocationID, ItemID, ListCost, Packing, AverageCost, Markup_In, Markup_Out, "
                          "OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut, Source, UserID, TransDate) "
                          "VALUES (:location, :item, :listCost, :packing, :averageCost, :markupIn, :markupOut, "
                          ":oldIn, :oldOut, :newIn, :newOut, 'L', :user, %1)")
               .arg(c.dialect().now()),
           params({{"location", LocationID}, {"item", ItemID}, {"listCost", ListCost}, {"packing", Packing},
                   {"averageCost", moneyValue(AverageCost)}, {"markupIn", MarkupIn}, {"markupOut", MarkupOut},
                   {"oldIn", moneyValue(OldPriceIn)}, {"oldOut", moneyValue(OldPriceOut)}, {"newIn", moneyValue(NewPriceIn)},
                   {"newOut", moneyValue(NewPriceOut)}, {"user", UserID.trimmed()}}));
}
