#pragma once
// A purchase-order header with its supplier, terms and location as linked records, and its lines
// (Orders of clsItemOrder), each line holding the item's record at the order's location.
#include "records/CodeTables.h"
#include "records/KeyedList.h"
#include "records/RecordSupport.h"
#include "records/clsItem.h"
#include "records/clsLocation.h"
#include "records/clsSupplier.h"

#include <QDate>
#include <memory>

// One line of an order.
class clsItemOrder {
public:
    int Packing = 0;
    QString ItemOrderStatus = QStringLiteral("U");
    double QtyReceived = 0;
    double BackOrder = 0;
    double Quantity = 0;
    double UnitCost = 0;
    // The line's number in tbInvPODetails; 0 for a line not saved yet.
    qint64 SequenceNumber = 0;

    // Never empty: a line without one gets an empty record.
    std::shared_ptr<clsUnitOfMeasure> UnitOfMeasure();
    void setUnitOfMeasure(std::shared_ptr<clsUnitOfMeasure> u) { m_uom = std::move(u); }
    std::shared_ptr<clsItem> Item();
    void setItem(std::shared_ptr<clsItem> i) { m_item = std::move(i); }

private:
    std::shared_ptr<clsUnitOfMeasure> m_uom;
    std::shared_ptr<clsItem> m_item;
};

class Orders : public records::KeyedList<clsItemOrder> {
public:
    std::shared_ptr<clsItemOrder> Add(std::shared_ptr<clsItem> Item, Currency UnitCost, double Quantity,
                                      std::shared_ptr<clsUnitOfMeasure> UnitOfMeasure, double BackOrder, double QtyReceived,
                                      const QString& ItemOrderStatus, int Packing, const QString& sKey = QString());
};

class clsPurchaseOrder {
public:
    double Recordnumber = 0;
    QString Requisitioner;
    QDate RIVDate;
    QString RIVNumber;
    QString Notes;
    Currency TotalAmount;
    QString OrderStatus = QStringLiteral("U");
    QDate CancellationDate;   // null: none
    QDate PODate;
    QString PONumber;
    QString Invoice;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }

    // The lines: read (LoadPOItems) on the first read after a load.
    std::shared_ptr<::Orders> Orders();
    void setOrders(std::shared_ptr<::Orders> orders) { m_orders = std::move(orders); }
    // Links, loaded by the codes of the last load on their first read; a write replaces one.
    std::shared_ptr<clsTerms> Terms();
    void setTerms(std::shared_ptr<clsTerms> t) { m_terms = std::move(t); }
    std::shared_ptr<clsSupplier> Supplier();
    void setSupplier(std::shared_ptr<clsSupplier> s) { m_supplier = std::move(s); }
    std::shared_ptr<clsLocation> Location();
    void setLocation(std::shared_ptr<clsLocation> l) { m_location = std::move(l); }
    QString locationId() const { return m_locationCode; }

    // The header of that order at that location. True without a query when the number is the one
    // held; a blank number or one without an order gives a new record and False.
    bool LoadPurchaseOrder(const QString& PONumber, const QString& LocationID);
    // The same load, keeping the location code the record holds; reports no failure (False).
    bool LoadPurchaseOrderFreeGoods(const QString& PONumber, const QString& LocationID);
    // Fills the lines afresh: every line of the order, each with its item at the order's location
    // (an item the location no longer carries keeps its code alone). False when the order has none.
    bool LoadPOItems();
    // Writes the header and every line in one transaction; an order that is gone is refused. A
    // failure is said in a box with its own description before it is raised.
    bool Update();

private:
    bool write(records::Steps& line);
    bool load(const QString& number, const QString& location, bool withLocation);
    void reset();
    void releaseLinks();
    records::ConnectionRef m_connection;
    QString m_supplierCode;
    int m_termsCode = 0;
    QString m_locationCode;
    std::shared_ptr<::Orders> m_orders;
    std::shared_ptr<clsTerms> m_terms;
    std::shared_ptr<clsSupplier> m_supplier;
    std::shared_ptr<clsLocation> m_location;
};
