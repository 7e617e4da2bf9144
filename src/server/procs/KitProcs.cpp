/*
 * Reads and maintains the components of a kit and assembles kits at a location, turning component
 * stock into kit stock. One stock query and one minimum give the largest number of kits the
 * components cover; assembly reads that result first and moves nothing when it is below the number
 * asked. Otherwise each component's stock row is lowered and the kit's own row raised, each change
 * paired with a stock card row, and one reference number ties those rows together. Assembly must
 * run inside the caller's transaction, since a failure part way leaves earlier updates for the
 * caller to roll back.
 */
#include "server/procs/KitProcs.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Params.h"
#include "server/procs/Numbering.h"
#include "server/procs/PerLocationProcs.h"

#include <cmath>

namespace {

using db::params;

// A component with no status counts as active. The column has no alias, so this serves the lock
// query's subquery, while the joined queries spell the same rule with theirs; they must change
// together, or an assembly would lock other rows than it moves.
const QString kActiveComponent = QStringLiteral("COALESCE(Status, 0) = 0");

// Whole kits a stock covers at a quantity per kit, rounded down on the decimal values, so that a
// stock of 3.6 at 1.2 a kit gives 3, not 2.
double wholeKits(double onHand, double perKit)
{
    // Zero is the answer for a value the decimal type cannot hold or a quantity not above 0, and
    // that makes the whole kit impossible to assemble rather than leaving the component out.
    if (!decimal::representable(onHand) || !decimal::representable(perKit) || perKit <= 0) return 0;
    const decimal::Fixed a = decimal::fromDouble(onHand);
    const decimal::Fixed b = decimal::fromDouble(perKit);
    // A positive quantity can still become 0 once converted, and the division below would then
    // fail.
    if (b <= 0) return 0;
    decimal::Fixed q = a / b;
    // Integer division cuts toward zero, so a negative stock needs one more step down: -1 on hand
    // at 2 a kit gives 0 from the division and -1 here.
    if (a % b != 0 && a < 0) q -= 1;
    return double(q);
}

// Multiplies as decimals, so that 1.2 a kit for 3 kits is written as 3.6 without binary residue in
// the stock and card rows.
double product(double a, double b)
{
    return decimal::toDouble(decimal::mul(decimal::fromDouble(a), decimal::fromDouble(b)));
}

double difference(double a, double b)
{
    return decimal::toDouble(decimal::fromDouble(a) - decimal::fromDouble(b));
}

// Writes one movement, dated by the database's clock. The balance is the one after the movement
// and must equal what the caller has just stored in tbInvent. The quantity is passed as positive
// for both directions; the summary code tells them apart.
void addCardRow(db::Connection& c, const QString& location, const QString& item, const QString& code, const QString& reference,
                double quantity, double balance, const QString& user, const QVariant& averageCost, const QVariant& listCost,
                const QVariant& packing)
{
    c.exec(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, Quantity, Balance, UserID, "
                          "AverageCost, ListCost, Packing) VALUES (:location, :item, %1, :code, :reference, :quantity, :balance, :user, "
                          ":averageCost, :listCost, :packing)")
               .arg(c.dialect().now()),
           params({{"location", location}, {"item", item}, {"code", code}, {"reference", reference}, {"quantity", quantity},
                   {"balance", balance}, {"user", user.trimmed()}, {"averageCost", averageCost}, {"listCost", listCost},
                   {"packing", packing}}));
}

} // namespace

// Finds the item master's entry whose KitID is the given type. Several items may carry the same
// type, so those not inactive sort first and the item code decides among the rest. A blank type
// returns nothing without a query.
std::optional<db::Row> sp_Inv_KitItemOfType(db::Connection& c, const QString& KitTypeID)
{
    if (KitTypeID.trimmed().isEmpty()) return std::nullopt;
    return c.row(QStringLiteral("SELECT ItemID, COALESCE(ItemName, '') AS ItemName, COALESCE(ItemDesc, '') AS ItemDesc FROM tbInvMaster "
                                "WHERE KitID = :kit ORDER BY CASE WHEN ItemStatus = 1 THEN 1 ELSE 0 END, ") +
                     inventCodeOrder(c.dialect(), QStringLiteral("ItemID")),
                 params({{"kit", KitTypeID.trimmed()}}));
}

// Lists either the active or the inactive components, not both. The left join keeps a component
// that has no item master row, with blank name and description. The component's own list cost wins
// over the master's, and 0 stands in when both are null.
db::Rows sp_Inv_LoadKitItems(db::Connection& c, const QString& KitID, bool inactive)
{
    return c.rows(QStringLiteral("SELECT A.ItemID AS Code, COALESCE(M.ItemName, '') AS \"Product Name\", "
                                 "CASE WHEN COALESCE(A.Status, 0) = 0 THEN 'Active' ELSE 'Inactive' END AS Status, A.Quantity, "
                                 "COALESCE(M.ItemDesc, '') AS Description, COALESCE(A.ListCost, M.ListCost, 0) AS ListCost "
                                 "FROM tbInvKitItems A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                 "WHERE A.KitID = :kit AND %1 ORDER BY COALESCE(M.ItemName, ''), COALESCE(M.ItemDesc, ''), A.ItemID")
                      .arg(inactive ? QStringLiteral("NOT COALESCE(A.Status, 0) = 0") : QStringLiteral("COALESCE(A.Status, 0) = 0")),
                  params({{"kit", KitID}}));
}

// Looks up one component whatever its status, so an inactive one is found too; ItemStatus here is
// the component's status in the kit, not the item master's. The supplier table is joined twice,
// once for the supplier and once for the manufacturer.
std::optional<db::Row> sp_Inv_SearchKitItem(db::Connection& c, const QString& ItemID, const QString& KitID)
{
    return c.row(QStringLiteral("SELECT COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
                                "COALESCE(S.SupplierName, '') AS Supplier, COALESCE(A.ListCost, M.ListCost, 0) AS ListCost, "
                                "COALESCE(U.UnitOfMeasure, '') AS UnitOfMeasure, COALESCE(M.Packing, 0) AS Packing, "
                                "COALESCE(C.ItemClassificationName, '') AS ItemClassificationName, "
                                "COALESCE(F.SupplierName, '') AS Manufacturer, A.Quantity, COALESCE(A.Status, 0) AS ItemStatus, "
                                "COALESCE(A.ForRetail, '') AS ForRetail "
                                "FROM tbInvKitItems A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
                                "LEFT JOIN tbInvSupplier F ON F.SupplierID = M.ManufacturerID "
                                "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
                                "WHERE A.KitID = :kit AND A.ItemID = :item"),
                 params({{"kit", KitID}, {"item", ItemID.trimmed()}}));
}

// Adds a component or overwrites the existing one with the same kit and item, so saving twice
// leaves one row holding the last values. The upsert relies on a unique key over KitID and ItemID.
// Both codes are trimmed before they are stored.
void sp_Inv_SaveKit(db::Connection& c, const QString& KitID, const QString& ItemID, int Status, double Quantity,
                    double ListCost, const QString& ForRetail)
{
    const QString source = QStringLiteral("sp_Inv_SaveKit");
    if (KitID.trimmed().isEmpty()) throw AppError(vbObjectError + 100, source, QStringLiteral("No kit is chosen."));
    // NaN compares false with everything, so the finite test is needed beside the comparison.
    if (!std::isfinite(Quantity) || Quantity <= 0)
        throw AppError(vbObjectError + 100, source, QStringLiteral("The quantity of a component must be above 0."));
    if (ItemID.trimmed().compare(KitID.trimmed(), Qt::CaseInsensitive) == 0)
        throw AppError(vbObjectError + 100, source, QStringLiteral("A kit cannot be a component of itself."));
    c.exec(QStringLiteral("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status, ListCost, ForRetail) "
                          "VALUES (:kit, :item, :quantity, :status, :listCost, :retail) "
                          "ON CONFLICT (KitID, ItemID) DO UPDATE SET Quantity = excluded.Quantity, Status = excluded.Status, "
                          "ListCost = excluded.ListCost, ForRetail = excluded.ForRetail"),
           params({{"kit", KitID.trimmed()}, {"item", ItemID.trimmed()}, {"quantity", Quantity}, {"status", Status},
                   {"listCost", ListCost}, {"retail", ForRetail}}));
}

// Gives one row per active component, even where the location has no stock row: OnHand is then 0
// and HasRow 0, which tells a missing row from an empty stock.
db::Rows sp_Inv_KitComponentStock(db::Connection& c, const QString& LocationID, const QString& KitID)
{
    return c.rows(QStringLiteral("SELECT A.ItemID, A.Quantity, COALESCE(B.OnHand, 0) AS OnHand, B.AverageCost, M.ListCost, M.Packing, "
                                 "CASE WHEN B.ItemID IS NULL THEN 0 ELSE 1 END AS HasRow "
                                 "FROM tbInvKitItems A LEFT JOIN tbInvent B ON B.ItemID = A.ItemID AND B.LocationID = :location "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                 "WHERE A.KitID = :kit AND COALESCE(A.Status, 0) = 0 ORDER BY A.ItemID"),
                  params({{"location", LocationID}, {"kit", KitID}}));
}

// The scarcest component sets the limit: 10 on hand at 2 a kit covers 5 kits, 7 at 3 covers 2, so
// the result is 2. No components gives no value, which callers can tell from a real 0.
std::optional<double> kitMaximum(const db::Rows& components)
{
    std::optional<double> least;
    for (const db::Row& r : components) {
        const double kits = wholeKits(r.number(QStringLiteral("OnHand")), r.number(QStringLiteral("Quantity")));
        if (!least || kits < *least) least = kits;
    }
    return least;
}

// Returns with the maximum filled in and done left unset when stock is short; bad arguments and a
// kit unknown to the item master throw instead.
KitAssembly sp_inv_AssembleKit(db::Connection& c, const QString& LocationID, const QString& KitID, double Count, const QString& UserID)
{
    const QString source = QStringLiteral("sp_inv_AssembleKit");
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A kit assembly needs an open transaction."), source);
    if (!std::isfinite(Count) || Count <= 0 || Count != std::floor(Count))
        throw AppError(vbObjectError + 100, source, QStringLiteral("The number of kits must be a whole number above 0."));
    const db::Params key = params({{"location", LocationID}, {"kit", KitID}});
    if (!c.dialect().isSQLite()) {
        // The components' stock rows stay locked until the assembly commits; taken in code order,
        // so two assemblies sharing components wait for each other instead of deadlocking.
        c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :location AND ItemID IN "
                              "(SELECT ItemID FROM tbInvKitItems WHERE KitID = :kit AND %1) ORDER BY ItemID FOR UPDATE")
                   .arg(kActiveComponent),
               key);
    }
    // Read after the locks are taken, because the balances written below are absolute values
    // computed from these OnHand figures; reading earlier could overwrite another movement.
    const db::Rows components = sp_Inv_KitComponentStock(c, LocationID, KitID);
    KitAssembly result;
    const std::optional<double> maximum = kitMaximum(components);
    result.maximum = maximum.value_or(0);
    // Covers both a kit without active components and one short of stock. The document number is
    // drawn only after this check, so a refusal uses none up.
    if (!maximum || *maximum < Count) return result;

    result.reference = QStringLiteral("KA-%1").arg(server::nextDocumentNumber(c, QStringLiteral("KITASSEMBLY")));
    for (const db::Row& r : components) {
        const QString item = r.text(QStringLiteral("ItemID"));
        // With 4 on hand at 1.2 a kit, 3 kits are possible; assembling them takes out 3.6 and
        // leaves a balance of 0.4.
        const double out = product(r.number(QStringLiteral("Quantity")), Count);
        if (out == 0) continue;
        const double balance = difference(r.number(QStringLiteral("OnHand")), out);
        c.exec(QStringLiteral("UPDATE tbInvent SET OnHand = :balance WHERE LocationID = :location AND ItemID = :item"),
               params({{"balance", balance}, {"location", LocationID}, {"item", item}}));
        addCardRow(c, LocationID, item, QStringLiteral("WD"), result.reference, out, balance, UserID, r.value(QStringLiteral("AverageCost")),
                   r.value(QStringLiteral("ListCost")), r.value(QStringLiteral("Packing")));
    }

    // The kit's own stock row, made with the item master's mark-ups and cost when the location has none.
    c.exec(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ItemStatus, Markup_In, Markup_Out, AverageCost) "
                          "SELECT :location, ItemID, 0, 0, MarkupIn, MarkupOut, AverageCost FROM tbInvMaster WHERE ItemID = :kit "
                          "ON CONFLICT (LocationID, ItemID) DO NOTHING"),
           key);
    // The insert above does nothing when the row exists, so its present stock and cost are read
    // back here, locked on PostgreSQL until the transaction ends.
    const auto kit = c.row(QStringLiteral("SELECT COALESCE(A.OnHand, 0) AS OnHand, A.AverageCost, M.ListCost, M.Packing FROM tbInvent A "
                                          "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                          "WHERE A.LocationID = :location AND A.ItemID = :kit") +
                               (c.dialect().isSQLite() ? QString() : QStringLiteral(" FOR UPDATE OF A")),
                           key);
    // The component rows are already lowered at this point, so the caller must roll back when this
    // is thrown.
    if (!kit) throw AppError(vbObjectError + 100, source, QStringLiteral("The kit %1 is not in the item master.").arg(KitID));
    const double balance = decimal::toDouble(decimal::fromDouble(kit->number(QStringLiteral("OnHand"))) + decimal::fromDouble(Count));
    c.exec(QStringLiteral("UPDATE tbInvent SET OnHand = :balance WHERE LocationID = :location AND ItemID = :kit"),
           params({{"balance", balance}, {"location", LocationID}, {"kit", KitID}}));
    // The kit's receipt shares the reference of the component withdrawals, which is what links
    // them on the stock card.
    addCardRow(c, LocationID, KitID, QStringLiteral("RT"), result.reference, Count, balance, UserID, kit->value(QStringLiteral("AverageCost")),
               kit->value(QStringLiteral("ListCost")), kit->value(QStringLiteral("Packing")));
    result.done = true;
    return result;
}
