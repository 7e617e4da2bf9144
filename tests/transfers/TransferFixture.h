#pragma once
// A small hospital for the transfer tests: a pharmacy (1) and a central supply (2) of the user, a
// ward store (3) gone inactive; tablets, a box that the supply store breaks into pieces, and a
// kit of two parts. Stock rows are opened by one delivery on the stock card each, so on hand and
// the card agree before a test moves anything.
#include "AppError.h"
#include "mainwindow/frmItemLookup.h"
#include "stock/transfers/frmTransferInOut.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <optional>
#include <ostream>

namespace transfertest {

using namespace transfers;

inline const QString kPharmacy = QStringLiteral("1");
inline const QString kSupply = QStringLiteral("2");
inline const QString kWard = QStringLiteral("3");

// A line of an item at the seeded cost.
inline TransferLine line(const QString& item, double quantity)
{
    TransferLine l;
    l.ItemID = item;
    l.Quantity = quantity;
    l.UnitCost = 2;
    l.AverageCost = 2;
    return l;
}

// A line tagged for conversion at the target: into the target's code, or a kit into its items.
inline TransferLine tagged(TransferLine l, bool kit = false)
{
    (kit ? l.isTransKit : l.isTrans) = true;
    return l;
}

inline TransferLine ads(TransferLine l)
{
    l.isADS = true;
    return l;
}

class TransferTest : public testsupport::DbTest {
protected:
    // A window of this area loaded (with the record given), shown and active, as a user finds it.
    template <class W>
    static std::unique_ptr<W> showLoaded(std::optional<double> record = std::nullopt)
    {
        auto w = std::make_unique<W>();
        if (record) w->setProperty("Recordnumber", *record);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Types over a box's text as a user does; an empty text deletes it.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        else QTest::keyClicks(box, text);
    }
    // An item chosen through "..." and the item lookup (a correction's code box takes no typing).
    void pickThroughLookup(frmTransferInOut& w, const QString& code)
    {
        ui.onModal(QStringLiteral("frmItemLookup"), [code](QDialog* d) {
            auto* l = qobject_cast<frmItemLookup*>(d);
            EXPECT_NE(l, nullptr);
            if (!l) return 0;
            l->SearchData(code);
            for (int r = 1; r < l->grdItemList->Rows(); ++r)
                for (int c = 0; c < l->grdItemList->Cols(); ++c)
                    if (l->grdItemList->TextMatrix(r, c).trimmed() == code) l->grdItemList->setRow(r);
            l->cmdOptions[1]->click();
            return d->result();
        });
        w.cmdCode->click();
        EXPECT_EQ(w.txtProdCode->text(), code);
    }
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital();
        modInventory::loadHospitalInfo();
        modInventory::gstrInventoryTypes = QStringLiteral("A");
        modInventory::gstrDefaultLocation = kPharmacy;
        const auto seed = seeding();
        for (const auto& [id, name, status] : {std::tuple<const char*, const char*, const char*>{"1", "MAIN PHARMACY", "A"},
                                               {"2", "CENTRAL SUPPLY", "A"}, {"3", "WARD STORE", "I"}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QLatin1String(id)},
                                                       {QStringLiteral("Location"), QLatin1String(name)},
                                                       {QStringLiteral("Status"), QLatin1String(status)}});
        for (const char* id : {"1", "2"})
            insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")},
                                                           {QStringLiteral("LocationID"), QLatin1String(id)}});
        item(QStringLiteral("1001"), QStringLiteral("PARACETAMOL 500MG"));
        item(QStringLiteral("1002"), QStringLiteral("GAUZE PAD"));
        item(QStringLiteral("1003"), QStringLiteral("OLD SYRUP"), 1, 1);
        item(QStringLiteral("2001"), QStringLiteral("GLOVES BOX OF 10"), 10);
        item(QStringLiteral("2002"), QStringLiteral("GLOVES PAIR"), 1);
        item(QStringLiteral("9001"), QStringLiteral("DRESSING KIT"));
        for (const auto& [part, perKit] : {std::pair<const char*, double>{"1001", 2}, {"1002", 1}})
            insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QStringLiteral("9001")}, {QStringLiteral("ItemID"), QLatin1String(part)},
                                                       {QStringLiteral("Quantity"), perKit}, {QStringLiteral("Status"), 0}});
        // The supply store breaks boxes of gloves into pairs.
        stockAt(kPharmacy, QStringLiteral("1001"), 100);
        stockAt(kPharmacy, QStringLiteral("1002"), 50);
        stockAt(kPharmacy, QStringLiteral("2001"), 20);
        stockAt(kPharmacy, QStringLiteral("9001"), 10);
        stockAt(kSupply, QStringLiteral("1001"), 5);
        stockAt(kSupply, QStringLiteral("2001"), 0, QStringLiteral("2002"));
    }

    void item(const QString& id, const QString& name, int packing = 1, int status = 0)
    {
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), id}, {QStringLiteral("ItemName"), name},
                                                  {QStringLiteral("ItemDesc"), QStringLiteral("PC")}, {QStringLiteral("Packing"), packing},
                                                  {QStringLiteral("AverageCost"), 2}, {QStringLiteral("ListCost"), 2},
                                                  {QStringLiteral("ItemStatus"), status}});
    }

    // A stock row opened by one delivery dated at the start of the year.
    void stockAt(const QString& location, const QString& item, double onHand, const QString& transCode = QString())
    {
        const auto seed = seeding();
        QVariantMap row{{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item}, {QStringLiteral("OnHand"), onHand},
                        {QStringLiteral("ItemStatus"), 0}, {QStringLiteral("AverageCost"), 2}};
        if (!transCode.isEmpty()) row[QStringLiteral("TransCode")] = transCode;
        insertRow(QStringLiteral("tbInvent"), row);
        if (onHand != 0)
            insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), location}, {QStringLiteral("ItemID"), item},
                                                        {QStringLiteral("TransDate"), QStringLiteral("2024-01-02 08:00:00")},
                                                        {QStringLiteral("SummaryCode"), QStringLiteral("PU")}, {QStringLiteral("Quantity"), onHand},
                                                        {QStringLiteral("Balance"), onHand}});
    }

    // One movement of the stock service in a transaction of its own (a delivery, a count).
    void moveStock(const QString& location, const QString& item, const char* code, double quantity, const QDateTime& when)
    {
        stock::Movement m;
        m.location = location;
        m.item = item;
        m.code = QLatin1String(code);
        m.quantity = quantity;
        m.date = when;
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    }

    TransferDocument document(const QList<TransferLine>& lines, const QString& from = kPharmacy, const QString& to = kSupply)
    {
        TransferDocument d;
        d.TransNum = QStringLiteral("New");
        d.TransDate = QDateTime(QDate(2025, 3, 4), QTime(10, 0));
        d.LocationID = from;
        d.TargetLocationID = to;
        d.lines = lines;
        return d;
    }

    // Saves in a transaction of its own; gives the record number.
    qint64 save(TransferDocument& d, const NumberingRules& rules = {})
    {
        db::Transaction t(db());
        sp_Inv_SaveTransfer(db(), d, rules, QStringLiteral("TESTER"));
        t.commit();
        return d.RecordNumber;
    }

    PostOutcome post(qint64 record, PostRequest r = {})
    {
        r.UserID = QStringLiteral("TESTER");
        db::Transaction t(db());
        const PostOutcome o = sp_Inv_PostTransfer(db(), record, r);
        t.commit();
        return o;
    }

    bool reverse(qint64 record)
    {
        db::Transaction t(db());
        const bool done = sp_Inv_ReveresedPostedTransaction(db(), record, QStringLiteral("TESTER"));
        t.commit();
        return done;
    }

    // The description of the refusal an action raises; empty when it ran.
    template <class F> static QString refusal(F&& action)
    {
        try {
            action();
        } catch (const AppError& e) {
            return e.description();
        }
        return {};
    }

    double onHand(const QString& location, const QString& item)
    {
        return db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                          {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}})
            .toDouble();
    }
    // A stock row's average cost (0 without one).
    Currency average(const QString& location, const QString& item)
    {
        return Currency::fromVariant(db().value(QStringLiteral("SELECT AverageCost FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                                {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}));
    }
    // A delivery at a location, dated `when`, that moves its stock row's average as receipts do.
    void deliver(const QString& location, const QString& item, double quantity, Currency unitCost, const QDateTime& when)
    {
        const Currency value = unitCost * quantity;
        stock::Movement m;
        m.location = location;
        m.item = item;
        m.code = QStringLiteral("PU");
        m.quantity = quantity;
        m.date = when;
        m.user = QStringLiteral("TESTER");
        m.netCost = QVariant::fromValue(unitCost);
        m.amount = QVariant::fromValue(value);
        db::Transaction t(db());
        const Currency moved = rrcosting::movingAverage(onHand(location, item), average(location, item), quantity, value);
        m.averageCost = QVariant::fromValue(moved);
        stock::move(db(), m);
        db().exec(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID = :i"),
                  {{QStringLiteral("a"), QVariant::fromValue(moved)}, {QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
        t.commit();
    }
    bool carried(const QString& location, const QString& item)
    {
        return count(QStringLiteral("tbInvent"), QStringLiteral("LocationID = :l AND ItemID = :i"),
                     {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}}) == 1;
    }
    QString header(qint64 record, const QString& column)
    {
        return db().value(QStringLiteral("SELECT %1 FROM tbInvWithdrawHeader WHERE RecordNumber = :r").arg(column),
                          {{QStringLiteral("r"), record}})
            .toString()
            .trimmed();
    }
    // The rows the transfer's reversal wrote (its number's negative quantities) dated after `when`.
    int reversalRowsAfter(qint64 record, const QDateTime& when)
    {
        return db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = :n AND Quantity < 0 AND TransDate > :when"),
                          {{QStringLiteral("n"), header(record, QStringLiteral("TransNum"))}, {QStringLiteral("when"), when}})
            .toInt();
    }

    // Every column of the transfer's header and lines as text, the lines in item order; the
    // header's EditCount and Remarks left out (the save raises the one, the test changes the other).
    QStringList storedTransfer(qint64 record)
    {
        QStringList out;
        const auto header = db().row(QStringLiteral("SELECT * FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
        if (!header) return out;
        const QStringList names = header->names();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(QLatin1String("EditCount"), Qt::CaseInsensitive) != 0 &&
                names[i].compare(QLatin1String("Remarks"), Qt::CaseInsensitive) != 0)
                out << names[i].toLower() + QLatin1Char('=') + cellText(header->values().at(i));
        for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM tbInvWithdrawDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                          {{QStringLiteral("r"), record}})) {
            const QStringList cols = r.names();
            for (int i = 0; i < cols.size(); ++i)
                out << r.text(QStringLiteral("ItemID")).trimmed() + QLatin1Char('.') + cols[i].toLower() + QLatin1Char('=') + cellText(r.values().at(i));
        }
        return out;
    }
    // Numbers compared as numbers (PostgreSQL gives NUMERIC as text), the rest as text.
    static QString cellText(const QVariant& v)
    {
        if (v.isNull()) return QStringLiteral("NULL");
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok) return QString::number(d, 'g', 17);
        if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        // SQLite keeps a date and time as text, with "T" or a blank between them and perhaps a fraction.
        QString text = v.toString();
        if (text.size() >= 19 && text.at(4) == QLatin1Char('-') && text.at(10) == QLatin1Char('T')) text = text.left(19).replace(10, 1, QLatin1Char(' '));
        return text;
    }

    // Every stock position and card row, for "nothing was written" checks.
    QString stockSnapshot()
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, OnHand, ADSStock FROM tbInvent ORDER BY LocationID, ItemID")))
            out << QStringLiteral("%1/%2=%3/%4").arg(r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("ItemID")))
                       .arg(r.number(QStringLiteral("OnHand")))
                       .arg(r.number(QStringLiteral("ADSStock")));
        out << QString::number(count(QStringLiteral("tbInvStockCard")));
        for (const db::Row& r : db().rows(QStringLiteral("SELECT RecordNumber, TransNum, Status, EditCount FROM tbInvWithdrawHeader ORDER BY RecordNumber")))
            out << QStringLiteral("%1:%2:%3:%4").arg(r.text(QStringLiteral("RecordNumber")), r.text(QStringLiteral("TransNum")),
                                                    r.text(QStringLiteral("Status")), r.text(QStringLiteral("EditCount")));
        for (const char* t : {"tbInvWDItemTransfer", "tbInvWDKitItemTransfer"})
            out << QString::number(count(QLatin1String(t), QStringLiteral("Status = 'P'")));
        out << QString::number(count(QStringLiteral("tbInvDocCounter")));
        return out.join(QLatin1Char(' '));
    }
};

} // namespace transfertest
