#include "server/DemoOrderPlanning.h"

#include "Currency.h"
#include "db/Params.h"
#include "server/procs/StockRecompute.h"
#include "server/procs/StockService.h"
#include "server/procs/TransferProcs.h"

#include <QDateTime>
#include <cmath>

namespace server {

namespace {

using namespace transfers;

const QString kWarehouse = QStringLiteral("1");
const QString kWard = QStringLiteral("5");

QDateTime at(const QDate& day, int hour) { return QDateTime(day, QTime(hour, 0), Qt::UTC); }

bool hasLocation(db::Connection& c, const QString& id)
{
    return c.row(QStringLiteral("SELECT 1 AS Found FROM tbInvLocation WHERE LocationID = :l"), db::params({{"l", id}})).has_value();
}

struct Planned {
    QString item;
    double onHand = 0;
    QDateTime counted;
    Currency cost;
    QString generic;
};

// Items of the warehouse that nothing has moved for seven months but its opening count, active,
// with some stock: `condition` on A (tbInvent) and M (tbInvMaster) picks them, by generic name.
QList<Planned> quietItems(db::Connection& c, const QString& condition, const QDate& today, const db::Params& extra = {})
{
    db::Params p = db::params({{"l", kWarehouse}, {"since", at(today.addMonths(-7), 0)}});
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
    QList<Planned> out;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT A.ItemID, A.OnHand, A.LastInventoryCount, A.AverageCost, COALESCE(M.GenericID, '') AS GenericID FROM tbInvent A "
                                                  "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                  "LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID "
                                                  "WHERE A.LocationID = :l AND A.OnHand >= 50 AND COALESCE(A.ItemStatus, 0) = 0 "
                                                  "AND COALESCE(M.ItemStatus, 0) = 0 AND %1 AND NOT EXISTS (SELECT 1 FROM tbInvStockCard S "
                                                  "WHERE S.LocationID = A.LocationID AND S.ItemID = A.ItemID AND S.TransDate >= :since "
                                                  "AND S.SummaryCode <> 'AD') ORDER BY COALESCE(G.GenericName, M.ItemName), A.ItemID LIMIT 200")
                                       .arg(condition),
                                   p))
        out << Planned{r.text(QStringLiteral("ItemID")).trimmed(), r.number(QStringLiteral("OnHand")),
                       r.dateTime(QStringLiteral("LastInventoryCount")), r.money(QStringLiteral("AverageCost")),
                       r.text(QStringLiteral("GenericID")).trimmed()};
    return out;
}

// Two items bought by brand, outside the formulary: no generic, no GL code, counted in at the
// warehouse seven months ago.
QList<Planned> brandItems(db::Connection& c, const QDate& today)
{
    const QString model = c.value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvMaster WHERE ItemCategory = '1' AND COALESCE(ItemStatus, 0) = 0"))
                              .toString();
    if (model.isEmpty()) return {};
    struct Brand { const char* name; const char* desc; const char* brand; double cost; double count; };
    const Brand brands[] = {{"ALBUMIN HUMAN", "20% 50ML VIAL", "ALBUREX", 2450.0, 80},
                            {"IMMUNOGLOBULIN HUMAN", "5G/100ML VIAL", "IVIGLOB", 8900.0, 45}};
    qint64 next = c.value(QStringLiteral("SELECT MAX(CAST(ItemID AS INTEGER)) FROM tbInvMaster")).toLongLong();
    QList<Planned> out;
    QList<stock::Movement> counts;
    const QDateTime counted = at(today.addMonths(-7), 7);
    for (const Brand& b : brands) {
        const QString id = QString::number(++next);
        const Currency cost = Currency::fromDouble(b.cost);
        c.exec(QStringLiteral(
                   "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, SupplierID, ManufacturerID, GenericID, ItemClassificationID, "
                   "ItemCategory, SubClass, AntibioticClassID, AntimicrobialClassID, KitID, PrescriptionID, UnitOfMeasureID, GroupCode, MarkupIn, "
                   "MarkupOut, DownTime, ListCost, AverageCost, NetCost, FixedPrice, FixedCharge, FixedEmp, ItemStatus, Packing, BarCode, OldItemID, "
                   "MedicareType, MedicareCategory, IncludeInStatement, OralInject, WithLOTNumber, IsSeniorDiscounted, GLCode, isHighAlert, "
                   "isRefrigerated, PharmaForm, PNF, isRetail, ExcludeInAutoMarkup, Unrestricted, isVATExempt, VAT) "
                   "SELECT :id, :name, :desc, :brand, SupplierID, ManufacturerID, NULL, ItemClassificationID, ItemCategory, SubClass, NULL, NULL, "
                   "KitID, PrescriptionID, UnitOfMeasureID, GroupCode, MarkupIn, MarkupOut, DownTime, :list, :cost, :cost, FixedPrice, FixedCharge, "
                   "FixedEmp, 0, 1, NULL, OldItemID, MedicareType, MedicareCategory, IncludeInStatement, OralInject, WithLOTNumber, "
                   "IsSeniorDiscounted, NULL, isHighAlert, 1, PharmaForm, 0, isRetail, ExcludeInAutoMarkup, Unrestricted, isVATExempt, VAT "
                   "FROM tbInvMaster WHERE ItemID = :model"),
               db::params({{"id", id}, {"name", QLatin1String(b.name)}, {"desc", QLatin1String(b.desc)}, {"brand", QLatin1String(b.brand)},
                           {"list", b.cost}, {"cost", QVariant::fromValue(cost)}, {"model", model}}));
        stock::Movement m;
        m.location = kWarehouse;
        m.item = id;
        m.quantity = b.count;
        m.code = QStringLiteral("AD");
        m.reference = QStringLiteral("PC-0003");
        m.date = counted;
        m.user = QStringLiteral("STORE01");
        m.averageCost = QVariant::fromValue(cost);
        m.listCost = b.cost;
        counts << m;
        c.exec(QStringLiteral("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, "
                              "CorrectionDate, UserID, Purpose) VALUES (:l, :i, 'PC-0003', :d, 0, :n, :cost, :d, 'STORE01', :p)"),
               db::params({{"l", kWarehouse}, {"i", id}, {"d", counted}, {"n", b.count}, {"cost", QVariant::fromValue(cost)},
                           {"p", QStringLiteral("FIRST DELIVERY COUNTED IN")}}));
        out << Planned{id, b.count, counted, cost, QString()};
    }
    stock::Options options;
    options.createMissingRows = true;
    stock::move(c, counts, options);
    return out;
}

} // namespace

void demoOrderPlanning(db::Connection& c, const QDate& today)
{
    if (!hasLocation(c, kWarehouse) || !hasLocation(c, kWard)) return;
    // The warehouse's open order: its items, and a free-goods line on it.
    const auto order = c.row(QStringLiteral("SELECT RecordNumber, PONumber FROM tbInvPOHeader WHERE LocationID = :l AND OrderStatus = 'U' "
                                            "ORDER BY RecordNumber LIMIT 1"),
                             db::params({{"l", kWarehouse}}));
    QList<Planned> planned;
    if (order) {
        const db::Params onOrder = db::params({{"r", order->int64(QStringLiteral("RecordNumber"))}});
        planned << quietItems(c, QStringLiteral("A.ItemID IN (SELECT P.ItemID FROM tbInvPODetails P WHERE P.RecordNumber = :r)"), today, onOrder);
        // Free goods of another item the warehouse carries.
        const QString freeItem = c.value(QStringLiteral("SELECT MIN(A.ItemID) FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                        "WHERE A.LocationID = :l AND M.ItemCategory = '1' AND COALESCE(M.ItemStatus, 0) = 0 "
                                                        "AND A.ItemID NOT IN (SELECT P.ItemID FROM tbInvPODetails P WHERE P.RecordNumber = :r)"),
                                         db::params({{"l", kWarehouse}, {"r", order->int64(QStringLiteral("RecordNumber"))}}))
                                     .toString();
        if (!freeItem.isEmpty())
            c.exec(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, ItemID, Quantity, PONumber, Amount) VALUES (:r, :i, 2, :n, 0)"),
                   db::params({{"r", order->int64(QStringLiteral("RecordNumber"))}, {"i", freeItem}, {"n", order->text(QStringLiteral("PONumber"))}}));
    }
    // One item of each of the first three generics of the list (their other brands left as they are).
    QStringList groups;
    for (const Planned& p : quietItems(c, QStringLiteral("M.GenericID IS NOT NULL"), today)) {
        const QString generic = p.generic;
        if (generic.isEmpty() || groups.contains(generic)) continue;
        bool taken = false;
        for (const Planned& q : planned) taken = taken || q.item == p.item;
        if (taken) continue;
        groups << generic;
        planned << p;
        if (groups.size() == 3) break;
    }
    planned << brandItems(c, today);
    if (planned.isEmpty()) return;

    // Six monthly issues to the ward, the 3rd day after each month's date: together they take 95%
    // of what the counted months may take, so the stock left is less than a month's use.
    const double share[] = {0.8, 1.1, 0.9, 1.2, 1.0, 1.0};
    QList<QDateTime> dates;
    for (int back = 6; back >= 1; --back) dates << at(today.addMonths(-back).addDays(3), 9);
    QList<QList<TransferLine>> months(dates.size());
    for (const Planned& p : planned) {
        double countedShare = 0;
        for (int m = 0; m < dates.size(); ++m)
            if (!p.counted.isValid() || dates[m] >= p.counted) countedShare += share[m];
        const double each = std::floor(p.onHand * 0.95 / (countedShare > 0 ? countedShare : 6.0));
        if (each < 1) continue;
        for (int m = 0; m < dates.size(); ++m) {
            TransferLine l;
            l.ItemID = p.item;
            l.Quantity = std::max(1.0, std::floor(each * share[m]));
            l.UnitCost = QVariant::fromValue(p.cost);
            l.AverageCost = QVariant::fromValue(p.cost);
            months[m] << l;
        }
    }
    for (int m = 0; m < dates.size(); ++m) {
        if (months[m].isEmpty()) continue;
        TransferDocument doc;
        doc.TransNum = QStringLiteral("New");
        doc.TransDate = dates[m];
        doc.PostingDate = dates[m].addSecs(3600);
        doc.LocationID = kWarehouse;
        doc.TargetLocationID = kWard;
        doc.Remarks = QStringLiteral("WARD STOCK FOR THE MONTH");
        doc.lines = months[m];
        sp_Inv_SaveTransfer(c, doc, NumberingRules{}, QStringLiteral("STORE01"));
        PostRequest post;
        post.UserID = QStringLiteral("STORE01");
        sp_Inv_PostTransfer(c, doc.RecordNumber, post);
        c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET ReleasedDate = :d, VerifiedBy = 'SUPV01' WHERE RecordNumber = :r"),
               db::params({{"d", doc.PostingDate}, {"r", doc.RecordNumber}}));
    }
    // Written after later rows: the balances run again in date order.
    for (const QString& l : {kWarehouse, kWard}) sp_Inv_RecomputeBalance(c, l);
}

} // namespace server
