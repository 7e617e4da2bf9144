/*
 * Holds one item at one location as plain fields, filled from a single stock row. loadItem and
 * SearchItem lead to fill, which resets the record first and then copies the columns the site and
 * the switches call for. The master and location records hang on it as links that load when first
 * asked for. The item and location last asked for are remembered, so a repeated load costs no
 * query; m_holdsRow says whether that memory may be used.
 */
#include "records/clsItem.h"

#include "records/Lookup.h"
#include "records/clsItemMaster.h"
#include "records/clsLocation.h"
#include "server/procs/records/RecordProcs.h"
#include "startup/modInventory.h"

#include <cmath>

using namespace records;

namespace {
const QString kItemClass = QStringLiteral("clsItem component failure");
using modInventory::site;
} // namespace

// The answer of the master's loadItem is not looked at: an item without a master row gives an
// empty record here, not a null pointer. A master given through setItemMaster is returned as it
// is, without a load.
std::shared_ptr<clsItemMaster> clsItem::ItemMaster()
{
    if (!m_master) {
        m_master = std::make_shared<clsItemMaster>();
        m_master->setActiveConnection(m_connection.get());
        m_master->loadItem(ItemID);
    }
    return m_master;
}

std::shared_ptr<clsLocation> clsItem::Location()
{
    if (!m_location) {
        m_location = std::make_shared<clsLocation>();
        m_location->setActiveConnection(m_connection.get());
        m_location->LoadLocation(m_locationId);
    }
    return m_location;
}

// The kept values must be taken out before the assignment, which replaces every member with its
// default. The links are kept too, so a caller that wants them gone drops them itself, as loadItem
// does.
void clsItem::reset()
{
    // What no load fills stays as the caller set it.
    const double vat = VAT, hmoMarkUp = HMOMarkUp;
    const bool trans = isTrans;
    const ConnectionRef connection = m_connection;
    auto master = std::move(m_master);
    auto location = std::move(m_location);
    *this = clsItem();
    VAT = vat;
    HMOMarkUp = hmoMarkUp;
    isTrans = trans;
    m_connection = connection;
    m_master = std::move(master);
    m_location = std::move(location);
}

// Leaves the links alone: a caller that fills a record directly, without loadItem, keeps the
// master and location records it had.
void clsItem::fill(const db::Row& r, const QString& itemId, const QString& locationId)
{
    auto number = [&](const char* c) { return r.number(QLatin1String(c)); };
    // Rounds to the nearest whole number, halves to the even one in the default rounding mode (2.5
    // gives 2, 3.5 gives 4). The range is checked on the 64-bit value, before it is narrowed to
    // int.
    auto whole = [&](const char* c) {
        const double v = std::nearbyint(r.number(QLatin1String(c)));
        checkSmallInt(c, qint64(v));
        return int(v);
    };
    // Needed first, because the site and switch columns below are read only in some cases and
    // would otherwise show the previous item's figures. It also clears m_holdsRow, so a value
    // refused halfway leaves a record the next load reads again.
    reset();
    m_locationId = r.text(QStringLiteral("LocationID"));
    ItemID = r.text(QStringLiteral("ItemID"));
    MarkupIn = number("Markup_In");
    MarkupOut = number("MarkUp_Out");
    NetAmount = r.money(QStringLiteral("NetAmount"));
    OnHand = number("OnHand");
    OnOrder = number("OnOrder");
    m_sellingPriceIn = r.money(QStringLiteral("SellingPriceIn"));
    m_sellingPriceOut = r.money(QStringLiteral("SellingPriceOut"));
    ItemStatus = whole("ItemStatus");
    AverageCost = r.money(QStringLiteral("AverageCost"));
    MinimumStockLevel = number("MinStockLevel");
    MaximumStockLevel = number("MaxStocklevel");
    AveConsumption = number("AveConsumption");
    LastInventoryCount = dateOf(r, QStringLiteral("LastInventoryCount"));
    ExpiryDate = dateOf(r, QStringLiteral("ExpiryDate"));
    GLCode = r.text(QStringLiteral("NewGLCode"));
    POMonthsToDeliver = number("POMonthsToDeliver");
    MinimumOrAverageConsumption = r.flag(QStringLiteral("MinimumOrAverage"));
    StartDate = dateOf(r, QStringLiteral("StartDate")).toString(QStringLiteral("MM/dd/yyyy"));
    EndDate = dateOf(r, QStringLiteral("EndDate")).toString(QStringLiteral("MM/dd/yyyy"));
    ListCost = number("ListCost");
    UOM = whole("UnitOfMeasureID");
    UOMDescription = r.text(QStringLiteral("UnitOfMeasure"));
    LastDeliveryDate = dateOf(r, QStringLiteral("Last DDate"));
    LastDeliveryQty = number("Last Qty");
    Packing = whole("Packing");
    IsFloor = r.flag(QStringLiteral("IsFloor"));
    IsCeiling = r.flag(QStringLiteral("IsCeiling"));
    Floor = number("Floor");
    Ceiling = number("Ceiling");
    IsADSStock = r.flag(QStringLiteral("IsADSStock"));
    ADSStock = number("ADSStock");
    Transcode = r.text(QStringLiteral("Transcode"));
    WithVAT = r.flag(QStringLiteral("WithVAT"));
    if (site("KWZT")) {
        LocationListCost = number("Co. ListCost");
        CompanyPrice = r.money(QStringLiteral("Comp. Price"));
    } else if (site("YXLE")) {
        StockUsed = OnHand - LastDeliveryQty;
        Interval = number("Interval");
        // The guards keep out a division by zero and a negative rate; without a rate, Consumption
        // and ReOrder stay at the 0 from the reset. With 30 used over an interval of 10,
        // Consumption is 3, and 60 on hand gives a ReOrder of 20.
        if (StockUsed > 0 && Interval > 0) Consumption = StockUsed / Interval;
        if (Consumption > 0) ReOrder = OnHand / Consumption;
    } else if (site("QEF")) {
        DamagedQty = number("DamagedQty");
        ReservedQty = number("ReservedQty");
        ExpiredQty = number("ExpiredQty");
    }
    // Columns under a switch that is off are not asked for, and their fields stay 0.
    const clsSwitches& s = modInventory::gclsSwitches;
    if (s.Switch103()) {
        VAMarkUpIn = number("VAMarkUpIn");
        VAMarkUpOut = number("VAMarkUpOut");
        VAMarkUpInPrice = number("VAMarkUpInPrice");
        VAMarkUpOutPrice = number("VAMarkUpOutPrice");
    }
    if (s.Switch104()) {
        HMOMarkUpInPrice = number("HMOMarkUpInPrice");
        HMOMarkUpOutPrice = number("HMOMarkUpOutPrice");
    }
    if (s.Switch123()) MWPPrice = number("MWP");
    // The arguments are kept, not the row's own texts, since loadItem compares with what its
    // caller passes. The flag comes last, once all columns have been taken.
    m_loadedItem = itemId;
    m_loadedLocation = locationId;
    m_holdsRow = true;
}

bool clsItem::loadItem(const QString& itemId, const QString& locationId)
{
    return trapped(Failure::component(QStringLiteral("Halvorn.clsItem.loadItem"), kItemClass), [&](Steps& line) {
        line(100);
        if (itemId.trimmed().isEmpty()) {
            m_master.reset();
            m_location.reset();
            reset();
            return false;
        }
        // Compares the texts exactly, so another case or a padding blank means a new query. On a
        // match nothing is reread: a change made to the row since is not seen, and the links stay
        // as they are.
        if (m_holdsRow && itemId == m_loadedItem && locationId == m_loadedLocation) return true;
        line(102);
        // Cleared before the query, so that after a failure the old fields do not pass for the
        // item asked for next.
        m_holdsRow = false;
        m_master.reset();
        m_location.reset();
        const auto row = sp_Inv_SearchItem_In_Invent(m_connection.get(), itemId, locationId);
        line(104);
        if (!row) {
            reset();
            return false;
        }
        fill(*row, itemId, locationId);
        return true;
    });
}

// Runs outside trapped, so a failure arrives as the connection raised it. The CASE gives one row
// with 1 or 0 either way.
bool clsItem::searchInvent(const QString& strItemID, const QString& strLocationID)
{
    return m_connection.get()
               .value(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvent WHERE ItemID = :item AND LocationID = :location) "
                                     "THEN 1 ELSE 0 END"),
                      {{QStringLiteral("item"), strItemID}, {QStringLiteral("location"), strLocationID}})
               .toInt() == 1;
}

// An empty choice from the lookup gives False and leaves the record as it was; only a chosen item
// replaces it.
bool clsItem::SearchItem(const QString& strItemCode, const QString& strLocationName, const QString& strLocationID, bool isKit,
                         const QString& strSupplierID)
{
    return trapped(Failure::component(QStringLiteral("Halvorn.clsItem.SearchItem"), kItemClass), [&](Steps& line) {
        line(100);
        ItemLookupRequest request;
        request.connection = &m_connection.get();
        request.locationName = strLocationName;
        request.locationId = strLocationID;
        request.searchString = strItemCode;
        request.supplierId = strSupplierID;
        request.isKit = isKit;
        line(102);
        const QString chosen = lookItemUp(request);
        line(104);
        return chosen.isEmpty() ? false : loadItem(chosen, strLocationID);
    });
}
