/*
 * Loads a purchase order's header, builds its linked records and lines on their first read, and
 * writes header and lines back in one transaction. A load keeps the codes of supplier, terms and
 * location and drops the objects made from them; each getter then builds its object from the held
 * code. The save takes the supplier and terms codes from the linked objects where they exist.
 * Recordnumber ties the header to its lines: both the line queries and the save go by it.
 */
#include "records/clsPurchaseOrder.h"

#include "Decimal.h"
#include "server/procs/records/RecordProcs.h"
#include "startup/modInventory.h"

#include <QHash>
#include <algorithm>

using namespace records;

// ------------------------------------------------------------------------- lines

std::shared_ptr<clsUnitOfMeasure> clsItemOrder::UnitOfMeasure()
{
    // The record made here is kept, so write() can read a line's unit and item codes without a
    // null check.
    if (!m_uom) m_uom = std::make_shared<clsUnitOfMeasure>();
    return m_uom;
}

std::shared_ptr<clsItem> clsItemOrder::Item()
{
    if (!m_item) m_item = std::make_shared<clsItem>();
    return m_item;
}

std::shared_ptr<clsItemOrder> Orders::Add(std::shared_ptr<clsItem> Item, Currency UnitCost, double Quantity,
                                          std::shared_ptr<clsUnitOfMeasure> UnitOfMeasure, double BackOrder, double QtyReceived,
                                          const QString& ItemOrderStatus, int Packing, const QString& sKey)
{
    // Checked before the line is made, so a throw here adds nothing to the list.
    checkSmallInt("Packing", Packing);
    auto line = std::make_shared<clsItemOrder>();
    line->setItem(std::move(Item));
    line->UnitCost = UnitCost.toDouble();
    line->Quantity = Quantity;
    line->setUnitOfMeasure(std::move(UnitOfMeasure));
    line->BackOrder = BackOrder;
    line->QtyReceived = QtyReceived;
    line->ItemOrderStatus = ItemOrderStatus;
    line->Packing = Packing;
    return append(line, sKey);
}

// ------------------------------------------------------------------------- header

void clsPurchaseOrder::releaseLinks()
{
    // With the lines and links gone, the next getter reads afresh. An object a caller still shares
    // lives on but no longer belongs to this order.
    m_orders.reset();
    m_terms.reset();
    m_supplier.reset();
    m_location.reset();
}

void clsPurchaseOrder::reset()
{
    // The default record assigned below replaces every member, the connection and the held
    // location code included, so the connection is put aside and set back.
    const ConnectionRef connection = m_connection;
    *this = clsPurchaseOrder();
    m_connection = connection;
}

std::shared_ptr<clsTerms> clsPurchaseOrder::Terms()
{
    // An object given through setTerms is returned as it is; the held code counts only while there
    // is none.
    if (!m_terms) {
        trapped(Failure::unknown(QStringLiteral("clsPurchaseOrder:Terms Property Get")), [&](Steps& line) {
            line(100);
            m_terms = std::make_shared<clsTerms>();
            m_terms->setActiveConnection(m_connection.get());
            m_terms->LoadTerms(m_termsCode);
        });
    }
    return m_terms;
}

std::shared_ptr<clsSupplier> clsPurchaseOrder::Supplier()
{
    // Goes by m_supplierCode, which changes only in load() and reset(). That is why load() drops
    // the links before it reads another order.
    if (!m_supplier) {
        trapped(Failure::unknown(QStringLiteral("clsPurchaseOrder:Supplier Property Get")), [&](Steps& line) {
            line(100);
            m_supplier = std::make_shared<clsSupplier>();
            m_supplier->setActiveConnection(m_connection.get());
            m_supplier->LoadSupplier(m_supplierCode);
        });
    }
    return m_supplier;
}

std::shared_ptr<clsLocation> clsPurchaseOrder::Location()
{
    // After a free-goods load this is the location held before it, which may differ from the one
    // that load was asked for.
    if (!m_location) {
        trapped(Failure::unknown(QStringLiteral("clsPurchaseOrder:Location Property Get")), [&](Steps& line) {
            line(100);
            m_location = std::make_shared<clsLocation>();
            m_location->setActiveConnection(m_connection.get());
            m_location->LoadLocation(m_locationCode);
        });
    }
    return m_location;
}

std::shared_ptr<::Orders> clsPurchaseOrder::Orders()
{
    // The empty list stays in place when the order has no lines, so further reads do not query
    // again. The result of LoadPOItems can be ignored here: False only means that no lines were
    // found.
    if (!m_orders) {
        m_orders = std::make_shared<::Orders>();
        LoadPOItems();
    }
    return m_orders;
}

bool clsPurchaseOrder::load(const QString& number, const QString& location, bool withLocation)
{
    if (number.trimmed().isEmpty()) {
        reset();
        return false;
    }
    // Stands before releaseLinks so that loading the held number again keeps the links and lines,
    // with any changes not saved yet.
    if (number == PONumber) return true;
    releaseLinks();
    const auto row = sp_Inv_SearchPOHeader(m_connection.get(), 0, number, location);
    if (!row) {
        reset();
        return false;
    }
    const db::Row& r = *row;
    PONumber = r.text(QStringLiteral("PO #"));
    PODate = dateOf(r, QStringLiteral("PO Date"));
    CancellationDate = dateOf(r, QStringLiteral("CancelDate"));
    OrderStatus = r.text(QStringLiteral("OrderStatus"), QStringLiteral("U"));
    m_supplierCode = r.text(QStringLiteral("SupplierID"));
    m_termsCode = r.integer(QStringLiteral("TermsID"));
    TotalAmount = r.money(QStringLiteral("Amount"));
    Notes = r.text(QStringLiteral("Remarks"));
    Requisitioner = r.text(QStringLiteral("Requisitioner"));
    RIVNumber = r.text(QStringLiteral("RIV #"));
    RIVDate = dateOf(r, QStringLiteral("RIV Date"));
    Recordnumber = r.number(QStringLiteral("Recordnumber"));
    Invoice = r.text(QStringLiteral("InvoiceNumber"));
    // Left alone for free goods: LoadPOItems then looks the items up at the location held before.
    if (withLocation) m_locationCode = r.text(QStringLiteral("LocationID"));
    return true;
}

bool clsPurchaseOrder::LoadPurchaseOrder(const QString& number, const QString& LocationID)
{
    return trapped(Failure::unknown(QStringLiteral("clsPurchaseOrder:LoadPurchaseOrder Method")), [&](Steps& line) {
        line(100);
        return load(number, LocationID, true);
    });
}

bool clsPurchaseOrder::LoadPurchaseOrderFreeGoods(const QString& number, const QString& LocationID)
{
    try {
        // The failure is answered with False below and the caller may go on, so the load gets a
        // savepoint of its own.
        db::Savepoint savepoint(&m_connection.get());
        return load(number, LocationID, false);
    } catch (const TransactionAbandoned&) {
        // Listed ahead of the general handler, so that an abandoned transaction or the program's
        // end is passed on and not turned into False.
        throw;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        // If the header query threw, the record still holds the former header, and its links and
        // lines are read anew when asked for.
        return false;
    }
}

bool clsPurchaseOrder::LoadPOItems()
{
    return trapped(Failure::unknown(QStringLiteral("clsPurchaseOrder:LoadPOItems Sub")), [&](Steps& line) {
        line(100);
        if (!m_orders) m_orders = std::make_shared<::Orders>();
        // Cleared, not replaced, so a list already handed out by Orders() shows the new lines.
        m_orders->Clear();
        const qint64 record = qRound64(Recordnumber);
        // A header without a record number has no stored lines to fetch. That counts as success,
        // whereas a numbered order whose query finds none gives False.
        if (record <= 0) return true;
        db::Connection& c = m_connection.get();
        line(102);
        const db::Rows lines = sp_Inv_SearchPOLines(c, record);
        if (lines.isEmpty()) return false;
        line(104);
        // The items of every line at the order's location, in one statement; the lines carry their units.
        QHash<QString, db::Row> stock;
        // Two lines for the same item find the same row here.
        for (const db::Row& r : sp_Inv_SearchPOItems_In_Invent(c, record, m_locationCode)) stock.insert(r.text(QStringLiteral("ItemID")), r);
        QHash<int, std::shared_ptr<clsUnitOfMeasure>> units;
        line(106);
        for (const db::Row& l : lines) {
            const QString itemId = l.text(QStringLiteral("ItemID"));
            // A line with a blank item code stays out of the list, so Update does not write it
            // either.
            if (itemId.trimmed().isEmpty()) continue;
            auto item = std::make_shared<clsItem>();
            item->setActiveConnection(c);
            const auto found = stock.constFind(itemId);
            if (found != stock.constEnd()) item->fill(found.value(), itemId, m_locationCode);
            else item->ItemID = itemId;   // no longer carried there: the line is kept with its code
            const int code = l.integer(QStringLiteral("UnitOfMeasureID"));
            // The first use of a code makes an empty entry, which is then filled through this
            // reference; ten lines with unit 3 build that unit once.
            auto& known = units[code];
            if (!known) {
                known = std::make_shared<clsUnitOfMeasure>();
                known->setActiveConnection(c);
                // No unit of that code (or none named): a blank one, as LoadUOM leaves it.
                if (!l.isNull(QStringLiteral("UnitFound"))) known->fromRow(l);
            }
            // Each line gets its own copy, because a change to one line's unit must not show on
            // the others that share the cached record.
            auto uom = std::make_shared<clsUnitOfMeasure>(*known);
            const auto added = m_orders->Add(item, l.money(QStringLiteral("UnitCost")), l.number(QStringLiteral("Quantity")), uom,
                                             l.number(QStringLiteral("BackOrder")), l.number(QStringLiteral("QuantityRecv")),
                                             l.text(QStringLiteral("OrderStatus"), QStringLiteral("U")), l.integer(QStringLiteral("Packing")));
            // Add has no parameter for this number. Left at 0, the line would count as not saved
            // yet at the next Update.
            added->SequenceNumber = l.int64(QStringLiteral("SequenceNumber"));
        }
        return true;
    });
}

bool clsPurchaseOrder::Update()
{
    return trapped(Failure::unknown(QStringLiteral("clsPurchaseOrder:Update Method")), [&](Steps& line) {
        try {
            return write(line);
        } catch (const ui::ProgramEnded&) {
            // These two skip the message box and go on to trapped as they are.
            throw;
        } catch (const TransactionAbandoned&) {
            throw;
        } catch (const std::exception& e) {
            // The cause is said here; the caller receives the record's own error.
            ui::MsgBox(causeOf(e));
            throw;
        }
    });
}

bool clsPurchaseOrder::write(Steps& line)
{
    line(100);
    // A supplier set with setSupplier is saved although m_supplierCode still holds the old code;
    // terms work the same way.
    const QString supplier = m_supplier ? m_supplier->SupplierID : m_supplierCode;
    const int terms = m_terms ? m_terms->Code : m_termsCode;
    const QString status = OrderStatus.isEmpty() ? QStringLiteral("U") : OrderStatus;
    // Widths and ranges are checked before the transaction opens, so a refused value leaves the
    // tables untouched.
    checkWidth("SupplierID", supplier, 20);
    checkWidth("OrderStatus", status, 1);
    checkWidth("Notes", Notes, 500);
    if (m_orders)
        for (const auto& l : *m_orders) {
            checkWidth("ItemID", l->Item()->ItemID, 20);
            checkWidth("ItemOrderStatus", l->ItemOrderStatus, 1);
            checkSmallInt("Packing", l->Packing);
            checkMoney("UnitCost", l->UnitCost);
        }
    db::Connection& c = m_connection.get();
    line(102);
    db::Transaction t(c);
    qint64 record = qRound64(Recordnumber);
    // An order without a record number is looked up by its number and location. No header is
    // created: when none is found, record stays 0 and the error below is raised.
    if (record <= 0) {
        const auto header = sp_Inv_SearchPOHeader(c, 0, PONumber, m_locationCode);
        record = header ? header->int64(QStringLiteral("Recordnumber")) : 0;
    }
    line(104);
    // With no record the update is not even called, and an update that returns 0 counts as a
    // vanished order too. Either way the throw comes before any line is written.
    if (record <= 0 || sp_Inv_UpdatePOHeader(c, record, supplier, PODate, CancellationDate, terms, status, TotalAmount, Notes) == 0)
        throw AppError(kRecordError, QStringLiteral("clsPurchaseOrder"),
                       QStringLiteral("The purchase order %1 no longer exists.").arg(PONumber.trimmed()));
    line(106);
    // Quantities with two decimals, or with the more the site keeps them with: a quantity read
    // with three is written back as it was.
    const int places = std::max(2, modInventory::IsRRDecimal ? modInventory::RRDecimalPoint : 0);
    QList<qint64> sequences;
    // Lines that were never read since the load are not written: only the header is saved and the
    // stored lines stay as they are.
    if (m_orders)
        for (const auto& l : *m_orders)
            sequences << sp_Inv_UpdatePODetails(c, record, PONumber.trimmed(), m_locationCode, l->SequenceNumber, l->Item()->ItemID,
                                                checkMoney("UnitCost", l->UnitCost), decimal::roundHalfEven(l->Quantity, places),
                                                decimal::roundHalfEven(l->BackOrder, places),
                                                decimal::roundHalfEven(l->QtyReceived, places), l->UnitOfMeasure()->Code,
                                                l->ItemOrderStatus, l->Packing);
    line(108);
    t.commit();
    if (m_orders) {
        int i = 0;
        // Done after the commit, so a failed save leaves the line objects with their old numbers.
        // The list runs in the same order as when sequences was filled, which gives each line its
        // own number.
        for (const auto& l : *m_orders) l->SequenceNumber = sequences.at(i++);
    }
    return true;
}
