/*
 * Reads and changes the component list of a kit and turns component stock into finished kits at
 * one location. The window side lists, looks up and saves components, and a save is tied to the
 * EditCount that the lookup returned. The stock side has a plain read, whose rows kitMaximum
 * reduces to a number of kits, and the assembly, which works that number out again on locked rows
 * before it moves anything. Both limits come from wholeKits, so they round alike. The assembly
 * must run inside a transaction that its caller opened.
 */
#include "server/procs/masters/KitProcs.h"

#include "AppError.h"
#include "Currency.h"
#include "Decimal.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/common/RecordVersion.h"
#include "server/procs/masters/PerLocationProcs.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/StockValue.h"

#include <cmath>

namespace {

using db::params;

// A component without a status counts as active. The column has no table alias, so this text fits
// queries where Status can mean just the component's own column; queries with aliases write the
// condition out themselves.
const QString kActiveComponent = QStringLiteral("COALESCE(Status, 0) = 0");

// Whole kits a stock covers at a quantity per kit, rounded down on the decimal values, so that a
// stock of 3.6 at 1.2 a kit gives 3, not 2.
double wholeKits(double onHand, double perKit)
{
    // A value the decimal type cannot hold, or a quantity per kit of 0 or less, allows no kits.
    // The answer 0 then blocks an assembly instead of letting a bad row pass as unlimited.
    if (!decimal::representable(onHand) || !decimal::representable(perKit) || perKit <= 0) return 0;
    const decimal::Fixed a = decimal::fromDouble(onHand);
    const decimal::Fixed b = decimal::fromDouble(perKit);
    // The divisor is tested again after the conversion, because a very small positive double could
    // become 0 as a Fixed and the division below would fail.
    if (b <= 0) return 0;
    decimal::Fixed q = a / b;
    // The division cuts toward zero, which is already the floor for a positive stock. A negative
    // stock with a remainder needs one more step down: -5 at 2 a kit gives -2 with remainder -1,
    // and so -3.
    if (a % b != 0 && a < 0) q -= 1;
    return double(q);
}

// Multiplies on the decimal values, so that 0.1 a kit for 3 kits takes out 0.3 and not the
// 0.30000000000000004 that doubles give.
double product(double a, double b)
{
    return decimal::toDouble(decimal::mul(decimal::fromDouble(a), decimal::fromDouble(b)));
}

} // namespace

std::optional<db::Row> sp_Inv_KitItemOfType(db::Connection& c, const QString& KitTypeID)
{
    if (KitTypeID.trimmed().isEmpty()) return std::nullopt;
    // Status sorts ahead of the code, so an inactive item is returned just when no active one
    // carries the type. An item without a status falls under ELSE and counts as active.
    return c.row(QStringLiteral("SELECT ItemID, COALESCE(ItemName, '') AS ItemName, COALESCE(ItemDesc, '') AS ItemDesc FROM tbInvMaster "
                                "WHERE KitID = :kit ORDER BY CASE WHEN ItemStatus = 1 THEN 1 ELSE 0 END, ") +
                     inventCodeOrder(c.dialect(), QStringLiteral("ItemID")),
                 params({{"kit", KitTypeID.trimmed()}}));
}

db::Rows sp_Inv_LoadKitItems(db::Connection& c, const QString& KitID, bool inactive)
{
    // The left join keeps a component whose master row is missing, with an empty name. The list
    // cost is the component's own, then the master's, then 0. NOT applies to the whole comparison,
    // so any status other than 0 is listed as inactive.
    return c.rows(QStringLiteral("SELECT A.ItemID AS Code, COALESCE(M.ItemName, '') AS \"Product Name\", "
                                 "CASE WHEN COALESCE(A.Status, 0) = 0 THEN 'Active' ELSE 'Inactive' END AS Status, A.Quantity, "
                                 "COALESCE(M.ItemDesc, '') AS Description, COALESCE(A.ListCost, M.ListCost, 0) AS ListCost "
                                 "FROM tbInvKitItems A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                 "WHERE A.KitID = :kit AND %1 ORDER BY COALESCE(M.ItemName, ''), COALESCE(M.ItemDesc, ''), A.ItemID")
                      .arg(inactive ? QStringLiteral("NOT COALESCE(A.Status, 0) = 0") : QStringLiteral("COALESCE(A.Status, 0) = 0")),
                  params({{"kit", KitID}}));
}

std::optional<db::Row> sp_Inv_SearchKitItem(db::Connection& c, const QString& ItemID, const QString& KitID)
{
    // The supplier table is joined twice, as S for the supplier and as F for the manufacturer.
    // Status is not filtered, so an inactive component is found too and can be edited. EditCount
    // has to go back to sp_Inv_SaveKit unchanged, or the save is refused.
    return c.row(QStringLiteral("SELECT COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
                                "COALESCE(S.SupplierName, '') AS Supplier, COALESCE(A.ListCost, M.ListCost, 0) AS ListCost, "
                                "COALESCE(U.UnitOfMeasure, '') AS UnitOfMeasure, COALESCE(M.Packing, 0) AS Packing, "
                                "COALESCE(C.ItemClassificationName, '') AS ItemClassificationName, "
                                "COALESCE(F.SupplierName, '') AS Manufacturer, A.Quantity, COALESCE(A.Status, 0) AS ItemStatus, "
                                "COALESCE(A.ForRetail, '') AS ForRetail, A.EditCount "
                                "FROM tbInvKitItems A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
                                "LEFT JOIN tbInvSupplier F ON F.SupplierID = M.ManufacturerID "
                                "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
                                "WHERE A.KitID = :kit AND A.ItemID = :item"),
                 params({{"kit", KitID}, {"item", ItemID.trimmed()}}));
}

// The presence of EditCount chooses between adding and changing. Either statement touches one row
// or none, and none means another workstation was faster, which needUnchanged turns into an error.
void sp_Inv_SaveKit(db::Connection& c, const QString& KitID, const QString& ItemID, int Status, double Quantity,
                    double ListCost, const QString& ForRetail, std::optional<int> EditCount)
{
    const QString source = QStringLiteral("sp_Inv_SaveKit");
    if (KitID.trimmed().isEmpty()) throw AppError(vbObjectError + 100, source, QStringLiteral("No kit is chosen."));
    // The test for a finite number is needed beside the comparison: NaN <= 0 is false, so NaN
    // would otherwise pass.
    if (!std::isfinite(Quantity) || Quantity <= 0)
        throw AppError(vbObjectError + 100, source, QStringLiteral("The quantity of a component must be above 0."));
    // Compared without case and outer blanks, so "kit1 " is recognised as KIT1. A kit listed in
    // itself would be taken out and brought in by the same assembly.
    if (ItemID.trimmed().compare(KitID.trimmed(), Qt::CaseInsensitive) == 0)
        throw AppError(vbObjectError + 100, source, QStringLiteral("A kit cannot be a component of itself."));
    db::Params p = params({{"kit", KitID.trimmed()}, {"item", ItemID.trimmed()}, {"quantity", Quantity}, {"status", Status},
                           {"listCost", ListCost}, {"retail", ForRetail}});
    if (!EditCount) {
        // The conflict clause makes an existing pair a matter of 0 rows rather than a database
        // error, so a component added elsewhere in the meantime is reported like any other change.
        server::needUnchanged(c.exec(QStringLiteral("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status, ListCost, ForRetail) "
                                                    "VALUES (:kit, :item, :quantity, :status, :listCost, :retail) "
                                                    "ON CONFLICT (KitID, ItemID) DO NOTHING"),
                                     p),
                              QStringLiteral("kit"));
        return;
    }
    // Bound for the update alone, since the INSERT above has no such placeholder.
    p.insert(QStringLiteral("loaded"), *EditCount);
    // Two windows that both read version 4 cannot both save: the first raises it to 5, and the
    // second finds no row at 4 and changes nothing.
    server::needUnchanged(c.exec(QStringLiteral("UPDATE tbInvKitItems SET Quantity = :quantity, Status = :status, ListCost = :listCost, "
                                                "ForRetail = :retail, EditCount = EditCount + 1 "
                                                "WHERE KitID = :kit AND ItemID = :item AND EditCount = :loaded"),
                                 p),
                          QStringLiteral("kit"));
}

db::Rows sp_Inv_KitComponentStock(db::Connection& c, const QString& LocationID, const QString& KitID)
{
    // The location is tested in the join and not in WHERE. A component without a stock row there
    // must stay in the result with 0 on hand; dropping it would make kitMaximum too high. HasRow
    // tells such a component from one whose row holds 0.
    return c.rows(QStringLiteral("SELECT A.ItemID, A.Quantity, COALESCE(B.OnHand, 0) AS OnHand, COALESCE(B.AverageCost, M.AverageCost) AS AverageCost, "
                                 "M.ListCost, M.Packing, "
                                 "CASE WHEN B.ItemID IS NULL THEN 0 ELSE 1 END AS HasRow "
                                 "FROM tbInvKitItems A LEFT JOIN tbInvent B ON B.ItemID = A.ItemID AND B.LocationID = :location "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                 "WHERE A.KitID = :kit AND COALESCE(A.Status, 0) = 0 ORDER BY A.ItemID"),
                  params({{"location", LocationID}, {"kit", KitID}}));
}

std::optional<double> kitMaximum(const db::Rows& components)
{
    // Starts empty so that a kit without components differs from one whose stock allows 0. With 10
    // on hand at 3 a kit and 8 at 2 a kit, the components allow 3 and 4, and the result is 3.
    std::optional<double> least;
    for (const db::Row& r : components) {
        const double kits = wholeKits(r.number(QStringLiteral("OnHand")), r.number(QStringLiteral("Quantity")));
        if (!least || kits < *least) least = kits;
    }
    return least;
}

// Ends in one of three ways: an exception, a result with done false and the maximum, or a finished
// document with its reference. It neither commits nor rolls back, so after an exception the caller
// has to roll back.
KitAssembly sp_inv_AssembleKit(db::Connection& c, const QString& LocationID, const QString& KitID, double Count, const QString& UserID)
{
    const QString source = QStringLiteral("sp_inv_AssembleKit");
    // The locks taken below last until the transaction ends; without one, the stock could change
    // between the check and the movement.
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A kit assembly needs an open transaction."), source);
    if (!std::isfinite(Count) || Count <= 0 || Count != std::floor(Count))
        throw AppError(vbObjectError + 100, source, QStringLiteral("The number of kits must be a whole number above 0."));
    // The master rows of the kit and its active components locked and read with what the kit holds
    // of each, then their stock rows, by the stock service, which moves them from what it read here.
    // Where the master lacks the kit or a component as the kit's list writes it (the count tells),
    // the components are read on their own and the rows of the codes as written locked.
    const db::Params kit = params({{"kit", KitID}});
    // The first SELECT adds the kit's own code to those of its components, so one call locks them
    // all. The kit's row normally has no KitQuantity, which keeps it out of the component list
    // below. KitComponents repeats the full count on each row.
    stock::ItemQuery query{QStringLiteral("SELECT CAST(:kitItem AS VARCHAR(20)) UNION ALL SELECT ItemID FROM tbInvKitItems WHERE KitID = :kit AND %1")
                               .arg(kActiveComponent),
                           QStringLiteral("(SELECT K.Quantity FROM tbInvKitItems K WHERE K.KitID = :kit AND K.ItemID = tbInvMaster.ItemID "
                                          "AND %1) AS KitQuantity, "
                                          "(SELECT COUNT(*) FROM tbInvKitItems WHERE KitID = :kit AND %2) AS KitComponents")
                               .arg(QStringLiteral("COALESCE(K.Status, 0) = 0"), kActiveComponent),
                           params({{"kit", KitID}, {"kitItem", KitID.trimmed()}})};
    db::Rows masterRows;
    stock::LockedRows locked = stock::lock(c, {LocationID}, query, masterRows);
    struct Component {
        QString item;
        double quantity;
    };
    QList<Component> components;
    qint64 expected = 0;
    for (const db::Row& r : masterRows) {
        expected = r.value(QStringLiteral("KitComponents")).toLongLong();
        if (const QVariant q = r.value(QStringLiteral("KitQuantity")); !q.isNull())
            components << Component{r.text(QStringLiteral("ItemID")), q.toDouble()};
    }
    // Three active components of which the master matches two give expected 3 against a size of 2,
    // and the list is read again from tbInvKitItems. Going on with two would assemble kits without
    // taking out the third.
    if (!locked.master(KitID) || components.size() != expected) {
        components.clear();
        QStringList items{KitID};
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, Quantity FROM tbInvKitItems WHERE KitID = :kit AND %1 ORDER BY ItemID")
                                           .arg(kActiveComponent),
                                       kit)) {
            components << Component{r.text(QStringLiteral("ItemID")), r.number(QStringLiteral("Quantity"))};
            items << components.last().item;
        }
        locked = stock::lock(c, {LocationID}, items);
    }
    // A stock row's average, else the item master's.
    const auto averageOf = [&](const QString& item) {
        // The average is NULL when neither the stock row nor the master has one. An average of 0
        // on the stock row is a value and is used.
        const stock::Position* p = locked.position(LocationID, item);
        if (p && !p->averageCost.isNull()) return p->averageCost;
        const db::Row* master = locked.master(item);
        return master ? master->value(QStringLiteral("AverageCost")) : QVariant();
    };
    const auto masterValue = [&](const QString& item, const QString& column) {
        const db::Row* master = locked.master(item);
        return master ? master->value(column) : QVariant();
    };
    const auto onHandOf = [&](const QString& item) {
        const stock::Position* p = locked.position(LocationID, item);
        return p ? p->onHand : 0.0;
    };

    KitAssembly result;
    std::optional<double> maximum;
    // The same rule as kitMaximum, this time on the locked positions, so the result still holds
    // when the movement is written.
    for (const Component& r : components) {
        const double kits = wholeKits(onHandOf(r.item), r.quantity);
        if (!maximum || kits < *maximum) maximum = kits;
    }
    result.maximum = maximum.value_or(0);
    // A kit without active components also ends here, with a maximum of 0. Returning before the
    // document number is drawn means a refused count uses none.
    if (!maximum || *maximum < Count) return result;
    if (!locked.master(KitID)) throw AppError(vbObjectError + 100, source, QStringLiteral("The kit %1 is not in the item master.").arg(KitID));

    result.reference = QStringLiteral("KA-%1").arg(server::nextDocumentNumber(c, QStringLiteral("KITASSEMBLY")));
    // Components out ('WD') at their own average costs; the kits in ('RT', the kit's stock row made
    // when the location has none) carrying what the components went out with, their average moved
    // as a delivery of that value would move it. The kit's item master keeps its own average.
    QList<stock::Movement> lines;
    Currency value;
    for (const Component& r : components) {
        const double out = product(r.quantity, Count);
        if (out == 0) continue;
        stock::Movement m;
        m.location = LocationID;
        m.item = r.item;
        const Currency unit = Currency::fromVariant(averageOf(m.item));
        m.quantity = out;
        m.code = QStringLiteral("WD");
        m.reference = result.reference;
        m.user = UserID;
        m.netCost = QVariant::fromValue(unit);
        m.amount = QVariant::fromValue(unit * out);
        m.averageCost = QVariant::fromValue(unit);
        m.listCost = masterValue(m.item, QStringLiteral("ListCost"));
        m.packing = masterValue(m.item, QStringLiteral("Packing"));
        // Sums what leaves the shelves. For 2 kits of 3 A at 5.00 and 1 B at 12.00, 6 A give 30.00
        // and 2 B give 24.00, so value is 54.00 and each kit costs 27.00.
        value += unit * out;
        lines << m;
    }
    // The average and on hand read here are those from before the movement, as the new average is
    // worked out from the old stock plus the kits coming in.
    const Currency kitBefore = Currency::fromVariant(averageOf(KitID));
    const Currency kitAfter = stock::averageAfter(onHandOf(KitID), kitBefore, Count, value);
    stock::Movement in;
    in.location = LocationID;
    in.item = KitID;
    in.quantity = Count;
    in.code = QStringLiteral("RT");
    in.reference = result.reference;
    in.user = UserID;
    in.netCost = QVariant::fromValue(value / Count);
    // The amount is the sum itself, not the unit cost times the count: 100.00 over 3 kits has no
    // exact unit cost, and multiplying back could lose a fraction.
    in.amount = QVariant::fromValue(value);
    in.averageCost = QVariant::fromValue(kitAfter);
    in.listCost = masterValue(KitID, QStringLiteral("ListCost"));
    in.packing = masterValue(KitID, QStringLiteral("Packing"));
    lines << in;
    stock::Options options;
    // Only the kit can lack a row at this point. A component without one counts as 0 on hand, and
    // the count would have been refused above.
    options.createMissingRows = true;
    // The kit's stock row takes its new average with its on hand (a row made takes it in place of
    // the item master's cost; a row held may have had none).
    stock::StockValues averages{{QStringLiteral("AverageCost")}, {{stock::StockKey{LocationID, KitID}, {in.averageCost}}}};
    // The locked rows are handed over here. The lambdas above read them by reference, so none may
    // be called after this line.
    stock::move(c, std::move(lines), std::move(locked), options, averages);
    result.done = true;
    return result;
}
