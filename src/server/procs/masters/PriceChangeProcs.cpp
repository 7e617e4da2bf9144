/*
 * Carries one item's price change into tbInvent with two statements: an INSERT ... SELECT that
 * records the change in tbInvChangePrice, and an UPDATE of the stock rows. The text builders and
 * priceChangeParams test the same flags and the same zero prices, so a placeholder and its value
 * appear together; a change to one side needs the same change in the other. The insert reads the
 * old prices from the stock rows, so it must run before the update, or it would record the new
 * prices as the old ones.
 */
#include "server/procs/masters/PriceChangeProcs.h"

namespace {

QVariant priceValue(Currency c) { return QVariant::fromValue(c); }

// A value in a select list: PostgreSQL gives an untyped parameter there the type text, which a
// number column refuses, so it is cast; SQLite takes the value as bound.
QString typed(const db::Dialect& d, const char* name, const char* pgType)
{
    // With name "pi" and type NUMERIC(19,4) this gives CAST(:pi AS NUMERIC(19,4)) on PostgreSQL
    // and plain :pi on SQLite.
    const QString p = QLatin1Char(':') + QLatin1String(name);
    return d.isSQLite() ? p : QStringLiteral("CAST(%1 AS %2)").arg(p, QLatin1String(pgType));
}

// The new price of a location: the one given, or its own when none was computed.
QString newPrice(const db::Dialect& d, Currency given, const char* name, const char* column)
{
    // A zero price names the column instead of a placeholder, and priceChangeParams then binds no
    // value for it. The record of such a location shows the same price before and after.
    return given.isZero() ? QStringLiteral("A.") + QLatin1String(column) : typed(d, name, "NUMERIC(19,4)");
}

} // namespace

QString priceChangeSaveSql(const db::Dialect& d, const PriceChangeFromMaster& ch)
{
    QString columns = QStringLiteral(
        "LocationID, ItemID, ListCost, Packing, AverageCost, Markup_In, Markup_Out, OldPriceIn, OldPriceOut, NewPriceIn, NewPriceOut");
    // The order of these values must follow the column list above. ListCost comes from the item
    // master by a left join, so an item without a master row is still recorded, with a NULL list
    // cost.
    QString values = QStringLiteral("A.LocationID, A.ItemID, M.ListCost, %1, %2, %3, %4, A.SellingPriceIn, A.SellingPriceOut, %5, %6")
                         .arg(typed(d, "packing", "INTEGER"), ch.WithAverageCost ? typed(d, "avg", "NUMERIC(19,4)") : QStringLiteral("A.AverageCost"),
                              typed(d, "mi", "DOUBLE PRECISION"),
                              typed(d, "mo", "DOUBLE PRECISION"), newPrice(d, ch.PriceIn, "pi", "SellingPriceIn"),
                              newPrice(d, ch.PriceOut, "po", "SellingPriceOut"));
    // Twelve columns and twelve values are added in the same order; the old prices again come from
    // the stock row itself.
    if (ch.WithHMOAndVA) {
        columns += QStringLiteral(", HMOMarkupIn, HMOMarkupOut, OldHMOPriceIn, OldHMOPriceOut, NewHMOPriceIn, NewHMOPriceOut, "
                                  "VAMarkupIn, VAMarkupOut, OldVAPriceIn, OldVAPriceOut, NewVAPriceIn, NewVAPriceOut");
        values += QStringLiteral(", %1, %2, A.HMOMarkupInPrice, A.HMOMarkupOutPrice, %3, %4, %5, %6, A.VAMarkupInPrice, A.VAMarkupOutPrice, %7, %8")
                      .arg(typed(d, "hmi", "DOUBLE PRECISION"), typed(d, "hmo", "DOUBLE PRECISION"),
                           newPrice(d, ch.HMOPriceIn, "hpi", "HMOMarkupInPrice"), newPrice(d, ch.HMOPriceOut, "hpo", "HMOMarkupOutPrice"),
                           typed(d, "vmi", "DOUBLE PRECISION"), typed(d, "vmo", "DOUBLE PRECISION"),
                           newPrice(d, ch.VAPriceIn, "vpi", "VAMarkupInPrice"), newPrice(d, ch.VAPriceOut, "vpo", "VAMarkupOutPrice"));
    }
    return QStringLiteral("INSERT INTO tbInvChangePrice (%1, Source, UserID, TransDate) SELECT %2, 'M', %3, %4 FROM tbInvent A "
                          "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE A.ItemID = :item")
        .arg(columns, values, typed(d, "user", "VARCHAR(20)"), d.now());
}

QString priceChangeUpdateSql(const PriceChangeFromMaster& ch)
{
    // The mark-ups are written even when they are 0, so the SET list is never empty. With PriceIn
    // 12.50, PriceOut 0 and both flags off it reads Markup_In = :mi, Markup_Out = :mo,
    // SellingPriceIn = :pi.
    QStringList set{QStringLiteral("Markup_In = :mi"), QStringLiteral("Markup_Out = :mo")};
    if (ch.WithAverageCost) set << QStringLiteral("AverageCost = :avg");
    if (!ch.PriceIn.isZero()) set << QStringLiteral("SellingPriceIn = :pi");
    if (!ch.PriceOut.isZero()) set << QStringLiteral("SellingPriceOut = :po");
    if (ch.WithHMOAndVA) {
        set << QStringLiteral("HMOMarkupIn = :hmi") << QStringLiteral("HMOMarkupOut = :hmo") << QStringLiteral("VAMarkupIn = :vmi")
            << QStringLiteral("VAMarkupOut = :vmo");
        if (!ch.HMOPriceIn.isZero()) set << QStringLiteral("HMOMarkupInPrice = :hpi");
        if (!ch.HMOPriceOut.isZero()) set << QStringLiteral("HMOMarkupOutPrice = :hpo");
        if (!ch.VAPriceIn.isZero()) set << QStringLiteral("VAMarkupInPrice = :vpi");
        if (!ch.VAPriceOut.isZero()) set << QStringLiteral("VAMarkupOutPrice = :vpo");
    }
    return QStringLiteral("UPDATE tbInvent SET %1 WHERE ItemID = :item").arg(set.join(QStringLiteral(", ")));
}

db::Params priceChangeParams(const PriceChangeFromMaster& ch, bool forSave, const QString& UserID)
{
    db::Params p{{QStringLiteral("item"), ch.ItemID}, {QStringLiteral("mi"), ch.MarkupIn}, {QStringLiteral("mo"), ch.MarkupOut}};
    if (ch.WithAverageCost) p.insert(QStringLiteral("avg"), priceValue(ch.AverageCost));
    // Only the insert has the :user and :packing placeholders. A null user text becomes an empty
    // one, so it is not handed on as a null string.
    if (forSave) {
        p.insert(QStringLiteral("user"), UserID.trimmed().isNull() ? QStringLiteral("") : UserID.trimmed());
        p.insert(QStringLiteral("packing"), ch.Packing);
    }
    // Leaves out a zero price, as newPrice and the update's SET list do.
    auto price = [&](const char* name, Currency v) {
        if (!v.isZero()) p.insert(QLatin1String(name), priceValue(v));
    };
    price("pi", ch.PriceIn);
    price("po", ch.PriceOut);
    if (ch.WithHMOAndVA) {
        p.insert(QStringLiteral("hmi"), ch.HMOMarkupIn);
        p.insert(QStringLiteral("hmo"), ch.HMOMarkupOut);
        p.insert(QStringLiteral("vmi"), ch.VAMarkupIn);
        p.insert(QStringLiteral("vmo"), ch.VAMarkupOut);
        price("hpi", ch.HMOPriceIn);
        price("hpo", ch.HMOPriceOut);
        price("vpi", ch.VAPriceIn);
        price("vpo", ch.VAPriceOut);
    }
    return p;
}

void Inv_PriceChangeFromMaster_SaveChange(db::Connection& c, const PriceChangeFromMaster& change, const QString& UserID)
{
    c.exec(priceChangeSaveSql(c.dialect(), change), priceChangeParams(change, true, UserID));
}

void Inv_PriceChangeFromMaster(db::Connection& c, const PriceChangeFromMaster& change)
{
    // The number of rows changed is not looked at: an item that no location stocks passes without
    // a message.
    c.exec(priceChangeUpdateSql(change), priceChangeParams(change, false));
}
