#pragma once
// One item at one stock location: its stock row of tbInvent with the master data, last delivery
// and consumption period that sp_Inv_SearchItem_In_Invent adds. Windows only read it.
//
// Site extras: KWZT the company list cost and price; YXLE the consumption figures (stock used
// since the last delivery, per day, days left); QEF the blocked quantities. Switch 103 the VA
// mark-ups and prices, 104 the HMO prices, 123 the MWP price.
#include "records/RecordSupport.h"

#include <QDate>
#include <memory>

class clsItemMaster;
class clsLocation;

class clsItem {
public:
    double DamagedQty = 0;
    double ReservedQty = 0;
    double ExpiredQty = 0;
    double VAT = 0;   // held as set
    double SellingPriceIn() const { return m_sellingPriceIn.toDouble(); }
    void setSellingPriceIn(double v) { m_sellingPriceIn = Currency::fromDouble(v); }
    double SellingPriceOut() const { return m_sellingPriceOut.toDouble(); }
    void setSellingPriceOut(double v) { m_sellingPriceOut = Currency::fromDouble(v); }
    double MWPPrice = 0;
    double HMOMarkUpInPrice = 0;
    double HMOMarkUpOutPrice = 0;
    double VAMarkUpIn = 0;
    double VAMarkUpOut = 0;
    double VAMarkUpInPrice = 0;
    double VAMarkUpOutPrice = 0;
    double LocationListCost = 0;
    QString Transcode;
    double Floor = 0;
    double Ceiling = 0;
    int Packing = 0;
    double LastDeliveryQty = 0;
    QDate LastDeliveryDate;   // null: no delivery yet
    QString UOMDescription;
    int UOM = 0;
    double ListCost = 0;
    QString EndDate;     // the consumption period, "MM/dd/yyyy"
    QString StartDate;
    bool MinimumOrAverageConsumption = false;
    double POMonthsToDeliver = 0;
    QString GLCode;
    QDate ExpiryDate;
    QDate LastInventoryCount;
    double AveConsumption = 0;
    double StockUsed = 0;
    void setInteval(double v) { Interval = v; }
    double Interval = 0;
    double Consumption = 0;
    double ReOrder = 0;
    double MinimumStockLevel = 0;
    double MaximumStockLevel = 0;
    Currency AverageCost;
    int ItemStatus = 0;
    double OnOrder = 0;
    double OnHand = 0;
    Currency NetAmount;
    double MarkupOut = 0;
    double MarkupIn = 0;
    QString ItemID;
    Currency CompanyPrice;
    double HMOMarkUp = 0;   // held as set
    bool IsFloor = false;
    bool IsCeiling = false;
    bool IsADSStock = false;
    bool isTrans = false;   // held as set
    double ADSStock = 0;
    bool WithVAT = false;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }

    // The item's master record and the location's record, loaded on the first read after a load.
    std::shared_ptr<clsItemMaster> ItemMaster();
    void setItemMaster(std::shared_ptr<clsItemMaster> m) { m_master = std::move(m); }
    std::shared_ptr<clsLocation> Location();
    void setLocation(std::shared_ptr<clsLocation> l) { m_location = std::move(l); }
    QString locationId() const { return m_locationId; }

    // True without a query when the last load found this very item and location. A blank item or
    // an item the location does not carry gives a reset record and False.
    bool loadItem(const QString& ItemID, const QString& LocationID);
    // Whether the location carries the item; changes nothing.
    bool searchInvent(const QString& strItemID, const QString& strLocationID);
    // An item through the item lookup among the location's items (optionally of one supplier, or
    // only kits); the chosen one loaded at the location.
    bool SearchItem(const QString& strItemCode, const QString& strLocationName, const QString& strLocationID, bool isKit,
                    const QString& strSupplierID);

    // Fills the record from a row of sp_Inv_SearchItem_In_Invent (the purchase-order lines read
    // their items in one statement).
    void fill(const db::Row& row, const QString& ItemID, const QString& LocationID);

private:
    void reset();
    records::ConnectionRef m_connection;
    Currency m_sellingPriceIn;
    Currency m_sellingPriceOut;
    QString m_locationId;
    QString m_loadedItem;
    QString m_loadedLocation;
    bool m_holdsRow = false;
    std::shared_ptr<clsItemMaster> m_master;
    std::shared_ptr<clsLocation> m_location;
};
