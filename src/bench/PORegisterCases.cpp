// The purchase-order register and its line pickers on a hospital with 20,000 orders of five lines
// each and a requisition of 300 lines (made once, before the run's copy of the hospital): the
// register's views and its search, the lines of an order as a picker shows them when an order is
// entered, and the requisition picker's lines of the 300-line requisition.
#include "Bench.h"

#include "purchasing/frmPOHeader.h"
#include "server/Schema.h"
#include "server/procs/purchasing/POPickerProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>
#include <stdexcept>

namespace bench {

namespace {

// Makes a large set of purchase orders once, then reads it through the register window and the
// picker procedures on one side and through hand-written SQL on the other. ensureOrders comes
// first in every case: it inserts the data if the tagged orders are not there yet, gives the user
// all locations, and keeps the record numbers per engine in made. The register cases then share
// one window from registerWindow and pick a view by the number given to LoadHeader. Their bare
// forms build on kListSql, adding a condition and the sort order. Row counts known from the made
// data serve as checks that a case really read it.
constexpr int kOrders = 20000;
constexpr int kLinesEach = 5;
// Also the least number of items the chosen supplier must have, since each requisition line takes
// a different item.
constexpr int kRequisitionLines = 300;
// The mark by which ensureOrders recognises its own orders. With another text the count would come
// out as 0 and a second set of 20,000 would be inserted.
const QString kRemarks = QStringLiteral("BENCH ORDER");
const QString kRequisition = QStringLiteral("BENCH-RIV-300");

// The keys the cases need, looked up in the tables rather than kept from the insert, so they are
// also found when an earlier run made the data. An order of 0 means the entry is not ready.
struct Made {
    qint64 order = 0;         // an order of five lines still due
    qint64 requisition = 0;   // the 300-line requisition
    QString supplier;         // its supplier
    QString location;
};
// Keyed by engine name, because each engine's database has record numbers of its own.
QMap<QString, Made> made;

// Returns the made data's keys, creating the data if needed. The order number is filled in last,
// so if anything throws on the way, the next call for that engine goes through all the steps again
// instead of returning a half-filled entry.
Made& ensureOrders(Env& env)
{
    Made& m = made[env.engineName()];
    if (m.order) return m;
    db::Connection& c = env.db();
    m.location = env.largestLocation;
    // The supplier with the most items in the item master; the lower SupplierID wins a tie, so
    // repeated runs over the same master settle on the same one.
    m.supplier = c.value(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE SupplierID IS NOT NULL GROUP BY SupplierID "
                                        "ORDER BY COUNT(*) DESC, SupplierID LIMIT 1"))
                     .toString();
    // Headers, lines and requisition go in under one transaction, so a run that failed half way
    // leaves no tagged orders and this count starts the work afresh.
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE Remarks = :r"), {{QStringLiteral("r"), kRemarks}}).toInt() < kOrders) {
        QStringList locations;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID FROM tbInvLocation ORDER BY LocationID")))
            locations << r.text(QStringLiteral("LocationID"));
        QStringList items;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE SupplierID = :s ORDER BY ItemID LIMIT 2000"),
                                       {{QStringLiteral("s"), m.supplier}}))
            items << r.text(QStringLiteral("ItemID"));
        // The requisition reads items 0 to 299 by index. The check also keeps the range for the
        // random start below positive, since it is the item count less five.
        if (items.size() < kRequisitionLines) throw std::runtime_error("the hospital's largest supplier has too few items");
        // The fixed seed gives the same sequence of locations and items every time, so the same
        // hospital gets the same orders.
        QRandomGenerator rng(1601);
        db::Transaction t(c);
        // Only the first key is asked for; the other orders count up from it, so 20,000 headers
        // and their lines can be prepared before anything is inserted.
        const qint64 firstOrder = c.nextKey(QStringLiteral("tbInvPOHeader"), QStringLiteral("RecordNumber"));
        const qint64 requisition = c.nextKey(QStringLiteral("tbInvRIVHeader"), QStringLiteral("RecordNumber"));
        // Repeats every ten orders, so the 20,000 hold 4,000 with U, 6,000 with P, 2,000 with X,
        // 4,000 with B, 2,000 with C and 2,000 with K. The cases rely on the U share and on there
        // being an X order.
        static const char* statuses[] = {"U", "U", "P", "P", "P", "X", "B", "B", "C", "K"};
        QList<QVariantList> headers, lines;
        const QDateTime now = QDateTime::currentDateTime();
        for (int n = 0; n < kOrders; ++n) {
            const qint64 record = firstOrder + n;
            const QString status = QLatin1String(statuses[n % 10]);
            // Each order is 3,000 seconds older than the one before, which spreads them over about
            // 694 days. Every third goes to the largest location and the others to a random one.
            // Only orders with status U are left unposted.
            headers << QVariantList{record, QString::number(700000 + record), now.addSecs(-qint64(n) * 3000), m.supplier,
                                    n % 3 == 0 ? m.location : locations.at(int(rng.bounded(quint32(locations.size())))), status,
                                    status == QLatin1String("U") ? 0 : 1, 1250.0, kRemarks};
            // The upper bound is exclusive: with 300 items the start lies between 0 and 294, so
            // the fifth line reaches item 298 at most and stays inside the list. Consecutive
            // positions also keep an order's five items distinct.
            const int start = int(rng.bounded(quint32(items.size() - kLinesEach)));
            for (int i = 0; i < kLinesEach; ++i)
                lines << QVariantList{record, QString::number(700000 + record), items.at(start + i), items.at(start + i), 10.0 + i, 10,
                                      25.0, 250.0 + 25 * i, 250.0 + 25 * i, QStringLiteral("N"),
                                      status == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("U"), i == 0 ? 4.0 : 0.0,
                                      n < 100 ? requisition : 0};
        }
        c.insertRows(QStringLiteral("tbInvPOHeader"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("PONumber"), QStringLiteral("OrderDate"), QStringLiteral("SupplierID"),
                      QStringLiteral("LocationID"), QStringLiteral("OrderStatus"), QStringLiteral("isPosted"), QStringLiteral("TotalCost"),
                      QStringLiteral("Remarks")},
                     headers);
        c.insertRows(QStringLiteral("tbInvPODetails"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("PONumber"), QStringLiteral("ItemID"), QStringLiteral("OrigItemID"),
                      QStringLiteral("Quantity"), QStringLiteral("Packing"), QStringLiteral("UnitCost"), QStringLiteral("TotalCost"),
                      QStringLiteral("NetAmount"), QStringLiteral("WithVAT"), QStringLiteral("OrderStatus"), QStringLiteral("QuantityRecv"),
                      QStringLiteral("RIVRecordNumber")},
                     lines);
        c.insertRows(QStringLiteral("tbInvRIVHeader"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("RIVNumber"), QStringLiteral("RIVDate"), QStringLiteral("LocationID"),
                      QStringLiteral("orderStatus"), QStringLiteral("isEP")},
                     {QVariantList{requisition, kRequisition, now.addDays(-1), m.location, QStringLiteral("P"), 0}});
        QList<QVariantList> requested;
        for (int i = 0; i < kRequisitionLines; ++i)
            requested << QVariantList{requisition, items.at(i), 20.0 + i % 7, 10, 12.5, 0};
        c.insertRows(QStringLiteral("tbInvRIVDetails"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Qty"), QStringLiteral("Packing"),
                      QStringLiteral("UnitCost"), QStringLiteral("bitGeneric")},
                     requested);
        t.commit();
        // The statistics are refreshed after the commit, outside the transaction, once the new
        // rows are in the tables and can be counted.
        const db::AutocommitScope analyze(c);
        server::updateStatistics(c);
    }
    {
        // Done on each engine's first call, even when the orders already exist. The register's
        // list joins on tbInvUserLocation, so a location missing here would hide its orders and
        // the row counts would fall short. Deleting first keeps a location from being listed
        // twice, which would double its orders.
        db::Transaction t(c);
        c.exec(QStringLiteral("DELETE FROM tbInvUserLocation WHERE UserID = :u"), {{QStringLiteral("u"), env.userId}});
        c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, LocationID FROM tbInvLocation"),
               {{QStringLiteral("u"), env.userId}});
        t.commit();
    }
    m.requisition = c.value(QStringLiteral("SELECT RecordNumber FROM tbInvRIVHeader WHERE RIVNumber = :n"), {{QStringLiteral("n"), kRequisition}})
                        .toLongLong();
    // The first X order is the sixth one made, so with a first key of 1001 this finds 1006. Its
    // five lines carry status U, which is why the po-lines-entry case can count on all five being
    // due.
    m.order = c.value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE Remarks = :r AND OrderStatus = 'X'"),
                      {{QStringLiteral("r"), kRemarks}})
                  .toLongLong();
    return m;
}

// The register of the bench, made once per database.
frmPOHeader& registerWindow(Env& env)
{
    static frmPOHeader* w = nullptr;
    static db::Connection* on = nullptr;
    // A window made for another connection is deleted and built anew; otherwise a single window
    // serves all the register cases.
    if (w && on != &env.db()) {
        delete w;
        w = nullptr;
    }
    if (!w) {
        w = new frmPOHeader;
        on = &env.db();
    }
    return *w;
}

// One grid row is taken off for the heading, so 20,000 orders need 20,001 rows. It is a minimum
// and not an exact count because the hospital may hold orders besides the made ones.
void expectRows(const frmPOHeader& w, int atLeast)
{
    if (w.grdPOList->Rows() - 1 < atLeast) throw std::runtime_error("the register shows too few orders");
}

// Ends after its joins with a trailing space, so a caller can add a WHERE clause, the sort order,
// or both. The first placeholder is the user, so env.userId leads every list of values. The inner
// join limits the list to the user's locations; the left joins keep an order whose location or
// supplier row is missing.
const QString kListSql = QStringLiteral(
    "SELECT H.RecordNumber, L.Location, S.SupplierName, H.PONumber, H.OrderDate, H.TotalCost, H.SupplierID, H.RIVNumber, "
    "SUBSTR(H.Remarks, 1, 500), H.OrderStatus, H.LocationID "
    "FROM tbInvPOHeader H INNER JOIN tbInvUserLocation UL ON UL.LocationID = H.LocationID AND UL.UserID = ? "
    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID ");
// The record number settles orders with the same date, so the sequence is fixed.
const QString kNewestFirst = QStringLiteral("ORDER BY H.OrderDate DESC, H.RecordNumber DESC");

// The first six characters of the name, or the whole of a shorter one: PARACETAMOL would give
// PARACE.
QString searchText(const Env& env)
{
    return env.searchName.left(6);
}

// Registers the making of the data apart from the cases. They still call ensureOrders themselves,
// which then finds the tagged orders and inserts nothing.
const AdditionRegistrar added{[](Env& env) { (void)ensureOrders(env); }};

static const Registrar cases{{
    {QStringLiteral("po-register-all"), QStringLiteral("every order of the user's locations, listed"),
     [](Env& env) {
         ensureOrders(env);
         frmPOHeader& w = registerWindow(env);
         w.LoadHeader(1);
         expectRows(w, kOrders);
     },
     [](Env& env) {
         ensureOrders(env);
         bare::rows(env.qt(), kListSql + kNewestFirst, {env.userId});
     },
     {}},
    {QStringLiteral("po-register-unprocessed"), QStringLiteral("the unprocessed orders, listed"),
     [](Env& env) {
         ensureOrders(env);
         frmPOHeader& w = registerWindow(env);
         w.LoadHeader(2);
         // Two of the ten statuses handed out in turn are U, so at least 20,000 / 5 = 4,000 orders
         // must show.
         expectRows(w, kOrders / 5);
     },
     [](Env& env) {
         ensureOrders(env);
         bare::rows(env.qt(), kListSql + QStringLiteral("WHERE H.OrderStatus = 'U' ") + kNewestFirst, {env.userId});
     },
     {}},
    {QStringLiteral("po-register-reorder"), QStringLiteral("posted orders with back orders not re-ordered"),
     [](Env& env) {
         ensureOrders(env);
         frmPOHeader& w = registerWindow(env);
         w.LoadHeader(3);
     },
     [](Env& env) {
         ensureOrders(env);
         // EXISTS lists an order once however many of its lines match, where a join would repeat
         // it. A RePONumber of NULL counts the same as 0: not ordered again.
         bare::rows(env.qt(),
                    kListSql
                        + QStringLiteral("WHERE H.isPosted = 1 AND EXISTS (SELECT 1 FROM tbInvPODetails D WHERE D.RecordNumber = H.RecordNumber "
                                         "AND D.OrderStatus = 'B' AND COALESCE(D.RePONumber, 0) = 0) ")
                        + kNewestFirst,
                    {env.userId});
     },
     {}},
    {QStringLiteral("po-register-search"), QStringLiteral("orders with an item whose name holds the typed text"),
     [](Env& env) {
         ensureOrders(env);
         frmPOHeader& w = registerWindow(env);
         // LoadHeader gets only the view's number, so the text has to be in the window before the
         // call.
         w.txtSearchPO->setText(searchText(env));
         w.chkClear->setChecked(false);
         w.LoadHeader(5);
     },
     [](Env& env) {
         ensureOrders(env);
         // Both sides of the LIKE are in capitals, because PostgreSQL compares case there. The
         // values bind in order as user, PO number in capitals, item code as typed, and pattern;
         // the IN subquery keeps an order with several matching items to one row.
         const QString like = QLatin1Char('%') + searchText(env).toUpper() + QLatin1Char('%');
         bare::rows(env.qt(),
                    kListSql
                        + QStringLiteral("WHERE (UPPER(TRIM(H.PONumber)) = ? OR H.RecordNumber IN (SELECT D.RecordNumber FROM tbInvPODetails D "
                                         "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE D.ItemID = ? OR UPPER(M.ItemName) LIKE ?)) ")
                        + kNewestFirst,
                    {env.userId, searchText(env).toUpper(), searchText(env), like});
     },
     {}},
    {QStringLiteral("po-lines-entry"), QStringLiteral("the lines still due of the order entered in a picker"),
     [](Env& env) {
         const Made& m = ensureOrders(env);
         if (sp_Inv_ListPODetails(env.db(), m.order, 0).size() != kLinesEach) throw std::runtime_error("the order's lines are missing");
     },
     // A line without a status is still due, as the picker takes it: the same rows, and a plan
     // that looks up the receipts line by line (a sequence above 0: receipts without an order
     // carry 0).
     [](Env& env) {
         const Made& m = ensureOrders(env);
         const int lines = bare::rows(env.qt(),
                    QStringLiteral("SELECT M.ItemName, M.ItemDesc, D.ItemID, D.Packing, D.SequenceNumber, D.Quantity, D.QuantityRecv, D.UnitCost, "
                                   "D.NetAmount, D.Free, D.Discount, D.AddDiscount, D.WithVAT, D.RIVNumber, "
                                   "(SELECT MAX(VAT) FROM tbHospitalInfo) FROM tbInvPODetails D "
                                   "INNER JOIN tbInvPOHeader H ON H.RecordNumber = D.RecordNumber LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                   "WHERE D.RecordNumber = ? AND COALESCE(D.OrderStatus, 'U') IN ('U', 'X', 'B') "
                                   "AND NOT EXISTS (SELECT 1 FROM tbInvRRDetails RD INNER JOIN tbInvRRHeader RH ON RH.RecordNumber = RD.RecordNumber "
                                   "WHERE RD.POSequenceNumber = D.SequenceNumber AND RD.POSequenceNumber > 0 AND COALESCE(RH.Status, '') = '' "
                                   "AND RH.RecordNumber <> 0) "
                                   "ORDER BY D.SequenceNumber"),
                    {m.order});
         // The program's side must find the same five lines, so a bare condition that drifts from
         // the picker's fails here instead of measuring a different result.
         if (lines != kLinesEach) throw std::runtime_error("the bare lines are not the picker's");
     },
     {},
     QStringLiteral("an order's five lines: 0.05-0.06 / 0.04-0.05 ms on SQLite and 0.79-1.23 / 0.70-1.07 on PostgreSQL, far below "
                    "what a person notices; both run the same statement, and a profile puts the time above the floor in working "
                    "out each line's quantity due, its money in the share due and its VAT from the program's rows")},
    {QStringLiteral("riv-300-lines"), QStringLiteral("the requisition picker's lines of a 300-line requisition"),
     [](Env& env) {
         const Made& m = ensureOrders(env);
         // The filter repeats the supplier and location the requisition was made with, and its
         // lines are that supplier's first 300 items, so the filter should drop none of them.
         RIVListFilter f;
         f.upTo = QDate::currentDate();
         f.locationId = m.location;
         f.supplierId = m.supplier;
         if (sp_Inv_List_RIV_Details(env.db(), m.requisition, f).size() != kRequisitionLines)
             throw std::runtime_error("the requisition's lines are missing");
     },
     [](Env& env) {
         const Made& m = ensureOrders(env);
         bare::rows(env.qt(),
                    QStringLiteral("SELECT D.ItemID, M.ItemName, M.ItemDesc, D.Packing, D.Qty, D.UnitCost, D.SequenceNumber, H.LocationID "
                                   "FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
                                   "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE D.RecordNumber = ? AND M.SupplierID = ? "
                                   "AND H.LocationID = ? ORDER BY D.SequenceNumber"),
                    {m.requisition, m.supplier, m.location});
         // The second read finds the orders already placed against the requisition. Of the 100
         // linked orders ten have status C and are left out, so 90 orders of five lines give 450
         // rows.
         bare::rows(env.qt(),
                    QStringLiteral("SELECT PD.ItemID, PD.OrigItemID, PD.Quantity, PH.PONumber, PH.RecordNumber FROM tbInvPODetails PD "
                                   "INNER JOIN tbInvPOHeader PH ON PH.RecordNumber = PD.RecordNumber WHERE PD.RIVRecordNumber = ? "
                                   "AND PD.OrderStatus <> 'C' AND PH.OrderStatus <> 'C' ORDER BY PH.RecordNumber"),
                    {m.requisition});
     },
     {}},
}};

} // namespace

} // namespace bench
