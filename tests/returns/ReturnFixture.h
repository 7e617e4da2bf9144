#pragma once
// The small hospital of the return tests: the per-location tests' locations and suppliers, two
// items stocked at the main pharmacy, and invoices of supplier 101 received there (a posted
// receiving report whose 'PU' rows carry the invoice and the supplier, as the posting writes them).
#include "masters/PerLocationSupport.h"
#include "server/procs/returns/ReturnProcs.h"
#include "server/procs/stock/StockService.h"
#include "support/StockChecks.h"
#include "support/TestDatabase.h"

#include <functional>

namespace returnstest {

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Received {
    const char* item;
    double quantity;
    double netCost;
    const char* lot = "";
    double discount = 0;
    double vat = 0;
    const char* vatInclusive = "N";
};

class ReturnTest : public perloc::PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        // The main pharmacy is a warehouse and a dispensing area (0 means yes).
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isWareHouse = 0, isDispensingArea = 0 WHERE LocationID = '1'"));
        // Suppliers with codes of digits, which the supplier box looks up as codes.
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("101")},
                                                   {QStringLiteral("SupplierName"), QStringLiteral("PHARMALINK TRADING")}});
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("102")},
                                                   {QStringLiteral("SupplierName"), QStringLiteral("ZENITH DRUG CO")}});
        perloc::ItemSeed gauze{QStringLiteral("1001"), QStringLiteral("GAUZE PAD"), QStringLiteral("4X4 STERILE")};
        gauze.supplier = QStringLiteral("101");
        gauze.averageCost = 2.5;
        gauze.listCost = 3;
        seedItem(gauze);
        perloc::ItemSeed syringe{QStringLiteral("1002"), QStringLiteral("SYRINGE"), QStringLiteral("5ML")};
        syringe.averageCost = 4;
        syringe.supplier = QStringLiteral("101");
        syringe.listCost = 4.5;
        seedItem(syringe);
        for (const char* id : {"1001", "1002"})
            seedStock(QStringLiteral("1"), QLatin1String(id), {{QStringLiteral("OnHand"), 0}, {QStringLiteral("ADSStock"), 0}});
    }

    // A posted receiving report of supplier S1 at the main pharmacy: header, lines, and the stock
    // that came in on its invoice.
    qint64 receive(const QString& invoice, const QList<Received>& lines, const QString& supplier = QStringLiteral("101"),
                   const char* when = "2026-01-10 09:00:00")
    {
        db::Transaction t(db());
        const qint64 record = db().nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber"));
        db().exec(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, SummaryCode, "
                                 "CorrectionEntry, Status, PONumber, RIVNumber) VALUES (:r, :rr, '1', :s, :d, :n, 'PU', 0, 'P', 'PO-7', 'RIV-3')"),
                  {{QStringLiteral("r"), record}, {QStringLiteral("rr"), QStringLiteral("RR-%1").arg(record)}, {QStringLiteral("s"), supplier},
                   {QStringLiteral("d"), at(when)}, {QStringLiteral("n"), invoice}});
        QList<stock::Movement> moves;
        for (const Received& l : lines) {
            db().exec(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, TotalNetCost, LotNumber, Packing, "
                                     "Discount, VAT, VatInclusive, AddDiscount) VALUES (:r, :i, :q, :c, :t, :lot, 1, :disc, :vat, :incl, 0)"),
                      {{QStringLiteral("r"), record}, {QStringLiteral("i"), QLatin1String(l.item)}, {QStringLiteral("q"), l.quantity},
                       {QStringLiteral("c"), l.netCost}, {QStringLiteral("t"), l.netCost * l.quantity}, {QStringLiteral("lot"), QLatin1String(l.lot)},
                       {QStringLiteral("disc"), l.discount}, {QStringLiteral("vat"), l.vat}, {QStringLiteral("incl"), QLatin1String(l.vatInclusive)}});
            stock::Movement m;
            m.location = QStringLiteral("1");
            m.item = QLatin1String(l.item);
            m.code = QStringLiteral("PU");
            m.quantity = l.quantity;
            m.reference = invoice;
            m.otherLocation = supplier;
            m.date = at(when);
            m.user = QStringLiteral("TESTER");
            m.netCost = l.netCost;
            m.rrRecordNumber = record;
            moves << m;
        }
        stock::move(db(), moves);
        t.commit();
        return record;
    }

    // A return saved through the procedure (new), with its lines of item and quantity.
    qint64 saveReturn(const QString& creditMemo, const QString& invoice, const QList<std::pair<const char*, double>>& lines,
                      bool correction = false)
    {
        returns::ReturnDocument doc = document(creditMemo, invoice, lines, correction);
        db::Transaction t(db());
        returns::saveReturn(db(), doc, false);
        t.commit();
        return doc.RecordNumber;
    }

    static returns::ReturnDocument document(const QString& creditMemo, const QString& invoice,
                                            const QList<std::pair<const char*, double>>& lines, bool correction = false)
    {
        returns::ReturnDocument doc;
        doc.LocationID = QStringLiteral("1");
        doc.SupplierID = QStringLiteral("101");
        doc.TransDate = at("2026-02-01 10:00:00");
        doc.TransNum = creditMemo;
        doc.DocNum = invoice;
        doc.CorrectionEntry = correction;
        for (const auto& [item, quantity] : lines) {
            returns::ReturnLine l;
            l.ItemID = QLatin1String(item);
            l.Quantity = quantity;
            l.NetCost = Currency(15);
            l.TotalNetCost = Currency::fromDouble(15 * quantity);
            doc.lines << l;
        }
        return doc;
    }

    void post(qint64 record)
    {
        db::Transaction t(db());
        db().exec(QStringLiteral("UPDATE tbInvRRHeader SET Status = 'P' WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
        t.commit();
    }

    double onHand(const QString& item)
    {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"), {{QStringLiteral("i"), item}}).toDouble();
    }

    // Two workstations: the second begins while the first still holds its transaction open. Each
    // gives its result, or "failed: " and its refusal.
    using Work = testsupport::Work;
    static std::pair<QString, QString> atOnce(const Work& first, const Work& second) { return testsupport::atOnce(first, second); }
};

} // namespace returnstest
