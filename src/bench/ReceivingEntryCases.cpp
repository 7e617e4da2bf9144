// Receiving entry on the generated receiving reports: a 500-line report opened in the entry
// window, moving to one of its lines, the invoice-number check of a new report, DELETE of a line
// among 500, the invoice list of the busiest supplier, and the advance register's posting of a
// 500-line report; each against the bare statements of the same work. What writes is rolled back on
// both sides, so the hospital stays as it was.
#include "Bench.h"
#include "BareReceivingCost.h"
#include "HospitalReceiving.h"

#include "receiving/frmInvoiceList.h"
#include "receiving/frmPurchaseRecording.h"
#include "receiving/posting/PostDocument.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/ScriptedUi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }
ui::ScriptedUi& scripted() { return static_cast<ui::ScriptedUi&>(ui::current()); }

// The rows a statement reads, every value held, bound by position.
std::vector<QVariantList> heldRows(QSqlDatabase d, const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = bare::prepared(d, sql);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    std::vector<QVariantList> out;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row << q.value(i);
        out.push_back(std::move(row));
    }
    q.finish();
    return out;
}

// ---- the entry window on the open 500-line report

std::unique_ptr<frmPurchaseRecording> openReport(qint64 record)
{
    auto w = std::make_unique<frmPurchaseRecording>();
    w->setForPosting(true);
    w->setRecordnumber(double(record));
    if (!w->load()) throw std::runtime_error("the receiving report did not open");
    if (w->grdDetails->Rows() < 500) throw std::runtime_error("the receiving report opened without its lines");
    return w;
}

// The window the last opening left, kept for the cases that work in an open report (per engine).
QMap<QString, std::shared_ptr<frmPurchaseRecording>> g_windows;
std::unique_ptr<frmPurchaseRecording> g_opened;

// The windows go with the application, not after it.
void releaseWindows()
{
    g_windows.clear();
    g_opened.reset();
}

void releaseWithTheApplication()
{
    static const bool registered = [] {
        qAddPostRoutine(releaseWindows);
        return true;
    }();
    Q_UNUSED(registered);
}

frmPurchaseRecording& openWindow(Env& env)
{
    releaseWithTheApplication();
    std::shared_ptr<frmPurchaseRecording>& w = g_windows[env.engineName()];
    if (!w) w = openReport(receivingFacts(env).openLarge);
    return *w;
}

// The floor of opening a saved report in the entry window: its designed form built (no window can
// show the report with less), what the opening reads (the server's date, the window's lists:
// terms, the user's locations, the transaction types and the chosen type's flags; the report's
// state, header, requisitioner, lines with the items' figures at the location, and permit), and
// the lines handed to the form's grid in one reset.
void openBare(Env& env)
{
    const ReceivingFacts& f = receivingFacts(env);
    QDialog window;
    Ui::frmPurchaseRecording form;
    form.setupUi(&window);
    QSqlDatabase d = env.qt();
    bare::rows(d, QStringLiteral("SELECT ") + env.db().dialect().now());
    bare::rows(d, QStringLiteral("SELECT DISTINCT COALESCE(Terms, '') AS Terms, TermsID FROM tbInvTerms WHERE Status = 'A' ORDER BY Terms"));
    bare::rows(d, QStringLiteral("SELECT A.Location, A.LocationID FROM tbInvLocation A INNER JOIN tbInvUserLocation B ON A.LocationID = B.LocationID "
                                 "WHERE B.UserID = ? AND (A.Status IS NULL OR NOT A.Status = 'I') ORDER BY A.Location"),
               {env.userId});
    bare::rows(d, QStringLiteral("SELECT COALESCE(PU_Name, ''), PU_ID FROM tbinvPUType WHERE Active = 1 ORDER BY PU_ID"));
    bare::rows(d, QStringLiteral("SELECT COALESCE(NeedsPO, 0), COALESCE(isEP, 0) FROM tbinvPUType WHERE PU_ID = "
                                 "(SELECT PU_ID FROM tbInvRRHeader WHERE RecordNumber = ?)"),
               {f.openLarge});
    bare::rows(d, QStringLiteral("SELECT P.LastName, P.FirstName, P.MiddleName FROM PASSWORD.tbPasswordMain P "
                                 "WHERE UPPER(TRIM(P.EmployeeId)) = UPPER(TRIM((SELECT RequisitionerUserID FROM tbInvRRHeader WHERE RecordNumber = ?)))"),
               {f.openLarge});
    bare::rows(d, QStringLiteral("SELECT RecordNumber, COALESCE(Status, ''), COALESCE(MultiPORecNum, 0), COALESCE(PONumber, ''), EditCount "
                                 "FROM tbInvRRHeader WHERE RecordNumber = ?"),
               {f.openLarge});
    bare::rows(d, QStringLiteral("SELECT H.LocationID, L.Location, H.PU_ID, T.PU_Name, H.TermsID, H.SupplierID, S.SupplierName, H.TransNum, "
                                 "H.TransDate, H.DeliveryDate, H.PONumber, H.InvoiceDate, H.PODate, H.RIVDate, H.RIVNumber, "
                                 "H.RequisitionerUserID, H.InvoiceDiscount, H.FreightCharge, H.Remarks, H.RRNumber, H.Purchaser, "
                                 "P.LastName, P.FirstName, T.NeedsPO, H.CorrectionEntry, H.DeliveryNum, H.InvoiceAmount, H.EditCount, H.Status "
                                 "FROM tbInvRRHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                 "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID LEFT JOIN tbinvPUType T ON T.PU_ID = H.PU_ID "
                                 "LEFT JOIN PASSWORD.tbPasswordMain P ON P.EmployeeId = H.Purchaser WHERE H.RecordNumber = ?"),
               {f.openLarge});
    bare::rows(d, QStringLiteral("SELECT PermitNum, PermitDate FROM tbInvRRHeader WHERE RecordNumber = ?"), {f.openLarge});
    std::vector<QVariantList> rows = heldRows(d, QStringLiteral("SELECT D.ItemID, M.ItemName, M.ItemDesc, D.ListCost, D.Packing, D.Quantity, D.TotalNetCost, D.NetCost, "
                                 "D.QtyOrdered, D.BackOrder, D.ExpirationDate, D.LotNumber, D.Discount, D.Deal1, D.Deal2, D.VAT, I.Markup_In, "
                                 "I.Markup_Out, M.ListCost, I.SellingPriceOut, M.WithLOTNumber, D.FreeGoods, D.Donation, D.Regular, "
                                 "D.PORecordNumber, D.isADS, D.isTrans, D.AverageCost, I.TransCode, D.VatInclusive, D.POSequenceNumber, "
                                 "D.AddDiscount, D.PONumber, D.isConvertKit, D.isUpdateAllLoc, D.TargetLocation, D.PriceStatus, D.dRIVNumber, "
                                 "D.GrossAmount, D.TotalGrossAmount FROM tbInvRRDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "LEFT JOIN tbInvent I ON I.ItemID = D.ItemID AND I.LocationID = ? WHERE D.RecordNumber = ? ORDER BY D.ItemID"),
                                              {f.location, f.openLarge});
    form.grdDetails->gridModel()->reset(QStringList(), std::move(rows));
}

// What showing a line reads: the item's transfer code, its kit (where kits convert) and its
// record at the location.
void lineBare(Env& env, const QString& item)
{
    QSqlDatabase d = env.qt();
    const QString location = receivingFacts(env).location;
    bare::rows(d, QStringLiteral("SELECT TRIM(I.TransCode), M.ItemName FROM tbInvent I LEFT JOIN tbInvMaster M ON M.ItemID = TRIM(I.TransCode) "
                                 "WHERE I.ItemID = ? AND I.LocationID = ? AND TRIM(COALESCE(I.TransCode, '')) <> ''"),
               {item, location});
    if (modInventory::IsCanCovertKit)
        bare::rows(d, QStringLiteral("SELECT K.Kit FROM tbInvMaster M INNER JOIN tbInvKit K ON K.KitID = M.KitID WHERE M.ItemID = ?"), {item});
    bare::rows(d, QStringLiteral("SELECT M.ItemID, M.ItemName, M.ItemDesc, M.ListCost, M.Packing, M.AverageCost, I.OnHand, I.ADSStock, "
                                 "I.isADSStock, I.Markup_In, I.Markup_Out, I.SellingPriceIn, I.SellingPriceOut FROM tbInvMaster M "
                                 "INNER JOIN tbInvent I ON I.ItemID = M.ItemID AND I.LocationID = ? WHERE M.ItemID = ?"),
               {location, item});
}

int g_moveRow = 0;

// The first line still standing after row `after` (round the end).
int nextStanding(frmPurchaseRecording& w, int after)
{
    for (int i = 1; i < w.grdDetails->Rows(); ++i) {
        const int r = (after + i - 1) % (w.grdDetails->Rows() - 1) + 1;
        if (w.grdDetails->TextMatrix(r, frmPurchaseRecording::ColDeleted) != QLatin1String("X") &&
            !w.grdDetails->TextMatrix(r, frmPurchaseRecording::ColCode).isEmpty())
            return r;
    }
    throw std::runtime_error("no line left standing");
}

// ---- the invoice check

// Switch 94 (the duplicate-invoice check) on in the database for the program's run, and off again
// after it, so the hospital stays as it was made for the other cases (the receiving register's
// posting and the correction also read it).
void setInvoiceCheck(Env& env, bool on)
{
    db::Connection& c = env.db();
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '94'"));
    if (on) c.exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('94', 1)"));
    t.commit();
}

// ---- the advance posting

// The bare posting of the open 500-line report, left open for the check (rolled back after it):
// the RR number drawn and the report taken with it, its lines read, the items' master and stock
// rows read under the lock, the moving average cost of each item worked out from the rows read
// and written with the dearest line's costs to the master, a card row per line, the stock rows
// given their cost and moved, the lines given the order's discounts, their cost and the list cost
// of VAT-inclusive lines, the orders looked up; each table written once, set-based; then, with
// `rebuild`, the items' room-class prices rebuilt as the program's posting rebuilds them.
void postBare(Env& env, bool rebuild)
{
    const ReceivingFacts& f = receivingFacts(env);
    QSqlDatabase d = env.qt();
    const QString lock = sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE");
    const QDateTime now = QDateTime::currentDateTime();
    const QString units = receivedUnits();
    bare::begin(env);
    const std::vector<QVariantList> number =
        heldRows(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = 'RR' AND LocationID = '' RETURNING LastNumber"), {});
    if (number.empty()) throw std::runtime_error("the reports are not numbered yet");
    if (bare::exec(d, QStringLiteral("UPDATE tbInvRRHeader SET Status = 'P', PostingDate = ?, EditCount = EditCount + 1, RRNumber = ? "
                                     "WHERE RecordNumber = ? AND Status IS NULL"),
                   {now, number.front().value(0).toString(), f.openLarge})
        != 1)
        throw std::runtime_error("the report was not open");
    const std::vector<QVariantList> lines =
        heldRows(d, QStringLiteral("SELECT D.ItemID, %1, D.TotalNetCost, D.ListCost, D.NetCost, D.Packing, D.IsUpdateAllLoc FROM tbInvRRDetails D "
                                   "WHERE D.RecordNumber = ? ORDER BY D.ItemID")
                        .arg(units),
                 {f.openLarge});
    const std::vector<QVariantList> masters =
        heldRows(d, QStringLiteral("SELECT ItemID, AverageCost FROM tbInvMaster WHERE ItemID IN "
                                   "(SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = ?) ORDER BY ItemID") + lock,
                 {f.openLarge});
    const std::vector<QVariantList> stock =
        heldRows(d, QStringLiteral("SELECT ItemID, OnHand, AverageCost FROM tbInvent WHERE LocationID = ? AND ItemID IN "
                                   "(SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = ?) ORDER BY ItemID") + lock,
                 {f.location, f.openLarge});
    // The costs, item by item in code order (the three reads are in that order): the moving
    // average onto the master with the dearest line's list cost, net cost and packing. The
    // items repriced at every location (none here) are those of a line marked so.
    QList<QVariantList> costs, stocks;
    size_t m = 0, s = 0;
    for (size_t i = 0; i < lines.size();) {
        const QString item = lines[i][0].toString();
        double quantity = 0;
        qint64 value = 0;
        const QVariantList* dearest = &lines[i];
        for (; i < lines.size() && lines[i][0].toString() == item; ++i) {
            quantity += lines[i][1].toDouble();
            value += tenThousandths(lines[i][2]);
            if (lines[i][3].toDouble() > (*dearest)[3].toDouble()) dearest = &lines[i];
            if (lines[i][6].toString().trimmed() == QLatin1String("Y")) throw std::runtime_error("the floor reprices no item at every location");
        }
        while (m < masters.size() && masters[m][0].toString() < item) ++m;
        while (s < stock.size() && stock[s][0].toString() < item) ++s;
        if (m == masters.size() || masters[m][0].toString() != item || s == stock.size() || stock[s][0].toString() != item)
            throw std::runtime_error("an item of the report is not carried at its location");
        const qint64 cost = movingAverageCost(stock[s][1].toDouble(), tenThousandths(masters[m][1]), quantity, value);
        costs << QVariantList{item, double(cost) / 10000, (*dearest)[3], (*dearest)[4], (*dearest)[5]};
        // The location's own average moves as a delivery of the lines' value.
        const qint64 own = movingAverageCost(stock[s][1].toDouble(), tenThousandths(stock[s][2].isNull() ? masters[m][1] : stock[s][2]), quantity, value);
        stocks << QVariantList{f.location, item, sumQuantities(stock[s][1].toDouble(), quantity), double(own) / 10000, QStringLiteral("N"),
                               QStringLiteral("N")};
    }
    bare::updateRows(d, QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("AverageCost NUMERIC"), QStringLiteral("ListCost FLOAT8"), QStringLiteral("NetCost NUMERIC"),
                      QStringLiteral("Packing INTEGER")},
                     costs);
    // The stock rows (on hand and the location's average, once each); a card row per line with
    // that stock and the line's costs as entered, at that average; then the lines.
    bare::updateRows(d, QStringLiteral("tbInvent"), {QStringLiteral("LocationID VARCHAR"), QStringLiteral("ItemID VARCHAR")},
                     {QStringLiteral("OnHand FLOAT8"), QStringLiteral("AverageCost NUMERIC"), QStringLiteral("PriceStatusIn VARCHAR"),
                      QStringLiteral("PriceStatusOut VARCHAR")},
                     stocks);
    bare::exec(d, QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, "
                                 "TargetLocationID, UserID, NetCost, Amount, AverageCost, ListCost, Packing, VAT, LotNumber, Consumption_Date, "
                                 "RRecordNumber, isAds) SELECT H.LocationID, D.ItemID, ?, 'PU', H.TransNum, 'P', %1, "
                                 "COALESCE(I.OnHand, 0), H.SupplierID, ?, D.NetCost, D.TotalNetCost, I.AverageCost, "
                                 "D.ListCost, D.Packing, D.VAT, D.LotNumber, D.ExpirationDate, H.RecordNumber, 0 FROM tbInvRRHeader H "
                                 "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "INNER JOIN tbInvent I ON I.LocationID = H.LocationID AND I.ItemID = D.ItemID WHERE H.RecordNumber = ?")
                      .arg(units),
               {now, env.userId, f.openLarge});
    bare::exec(d, postedLinesSql(), {f.openLarge});
    // The orders of the lines (none here).
    bare::rows(d, QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader WHERE RecordNumber IN (SELECT P.RecordNumber FROM tbInvPODetails P "
                                 "JOIN tbInvRRDetails D ON D.POSequenceNumber = P.SequenceNumber WHERE D.RecordNumber = ? "
                                 "UNION SELECT PORecordNumber FROM tbInvRRHeader WHERE RecordNumber = ?) ORDER BY RecordNumber") + lock,
               {f.openLarge, f.openLarge});
    // The room-class prices of the report's items, rebuilt as the posting must.
    if (rebuild) reportRoomRateRebuild(env, f.openLarge);
}

// What a posting of the open report wrote, one text per line's item: its card row (the report's
// receipt, with its balance and costs), the stock row's on hand, ADS stock, count date, cost and
// price marks, the master's costs and packing, the line's costs; and the report's state, number,
// validator and edit count. Numbers to six decimals.
QStringList postedEffects(Env& env)
{
    const ReceivingFacts& f = receivingFacts(env);
    QSqlQuery q(env.qt());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT C.ItemID, C.RefNum, C.ItemType, C.Quantity, C.Balance, C.TargetLocationID, C.UserID, C.NetCost, C.Amount, C.AverageCost, "
        "C.ListCost, C.Packing, C.VAT, C.LotNumber, C.Consumption_Date, C.isAds, "
        "CASE WHEN C.SequenceNumber = (SELECT MAX(X.SequenceNumber) FROM tbInvStockCard X WHERE X.LocationID = C.LocationID "
        "AND X.ItemID = C.ItemID) THEN 'latest' ELSE 'not the latest' END, "
        "S.OnHand, S.AverageCost, S.PriceStatusIn, S.PriceStatusOut, S.ADSStock, S.LastInventoryCount, M.AverageCost, M.ListCost, M.NetCost, "
        "M.Packing, D.AverageCost, D.ListCost, D.AddDiscount, H.Status, H.RRNumber, H.validateBy, H.EditCount "
        "FROM tbInvStockCard C INNER JOIN tbInvent S ON S.LocationID = C.LocationID AND S.ItemID = C.ItemID "
        "INNER JOIN tbInvMaster M ON M.ItemID = C.ItemID "
        "INNER JOIN tbInvRRDetails D ON D.RecordNumber = C.RRecordNumber AND D.ItemID = C.ItemID "
        "INNER JOIN tbInvRRHeader H ON H.RecordNumber = C.RRecordNumber "
        "WHERE C.RRecordNumber = ? AND C.SummaryCode = 'PU' AND C.LocationID = ? ORDER BY C.ItemID, C.SequenceNumber"));
    q.bindValue(0, f.openLarge);
    q.bindValue(1, f.location);
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    QStringList out;
    while (q.next()) out << bare::effectsRow(q);
    return out;
}

// Per engine: the effects of the program's posting not yet compared with the floor's.
QMap<QString, QStringList> g_programPosted;
std::unique_ptr<db::Transaction> g_posting;

// Both postings wrote a card row per line, as the latest of its item with the stock row's on hand
// as its balance, and the same effects: the floor's posting that follows a program's posting is
// compared with it, every time (a floor's posting with none before it, the untimed rehearsal of a
// first posting, is checked alone). A posting unlike that throws: the case fails and the run
// exits 1.
void checkPosting(Env& env, const QString& side)
{
    const QStringList effects = postedEffects(env);
    const QString engine = env.engineName();
    auto fail = [&](const QString& what) {
        g_programPosted.remove(engine);
        throw std::runtime_error(QStringLiteral("the %1 posting %2").arg(side, what).toStdString());
    };
    if (effects.size() != 500) fail(QStringLiteral("left %1 card rows for 500 lines").arg(effects.size()));
    for (const QString& row : effects) {
        const QStringList v = row.split(QLatin1Char('|'));
        if (v.value(16) != QLatin1String("latest") || v.value(4) != v.value(17))
            fail(QStringLiteral("wrote a card row of %1 that is not the latest or unlike its stock row").arg(v.value(0)));
    }
    if (side == QLatin1String("program")) {
        g_programPosted[engine] = effects;
        return;
    }
    if (!g_programPosted.contains(engine)) return;
    const QStringList program = g_programPosted.take(engine);
    for (qsizetype i = 0; i < std::max(program.size(), effects.size()); ++i)
        if (program.value(i) != effects.value(i))
            fail(QStringLiteral("differs from the program's: the program wrote \"%1\", the bare side \"%2\"").arg(program.value(i), effects.value(i)));
}

const Case advancePost500{QStringLiteral("ReceivingAdvancePost500"), QStringLiteral("the open 500-line report posted (stock, costs, RR number), rolled back"),
    [](Env& env) {
        // Left open for the check, then rolled back as the bare statements are (untimed), so both
        // leave the report open for the next run.
        auto t = std::make_unique<db::Transaction>(env.db());
        const receiving::PostResult r = receiving::PostDocument(env.db(), receivingFacts(env).openLarge, QStringLiteral("PU"));
        if (r.Lines != 500) throw std::runtime_error("the report was not posted whole");
        g_posting = std::move(t);
    },
    [](Env& env) {
        try {
            postBare(env, true);
        } catch (...) {
            bare::rollback(env);
            throw;
        }
    },
    [](Env& env) {
        std::unique_ptr<db::Transaction> t = std::move(g_posting);
        checkPosting(env, QStringLiteral("program"));
        t->rollback();
    },
    QStringLiteral("a posting made once per delivery: 202-313 / 193-299 ms on SQLite and 81-241 / 77-207 on PostgreSQL for 500 "
                   "lines in the whole table (a shared machine; alone on a loaded one 21-24 / 15-16 ms of CPU on SQLite and "
                   "101-119 / 90-98 ms on PostgreSQL), where, once RoomRatesRebuildAll has priced every item's room classes, the "
                   "delivery's items' room-class prices rebuilt (the same procedure on both sides) are most of either side on "
                   "SQLite (alone some 22 / 16 ms there and 93 / 82 on PostgreSQL); above the floor, as its first posting's reason "
                   "says: the rows read into the program's rows (30 values a line against the floor's 12, each stock row with its "
                   "card's last date), the values bound to the card, stock and master rows' sets and the lines written by three "
                   "statements where the floor writes them once; each stock row is written once, with its cost and price marks"),
    [](Env& env) {
        try {
            checkPosting(env, QStringLiteral("bare"));
        } catch (...) {
            bare::rollback(env);
            throw;
        }
        bare::rollback(env);
    },
    // The report looked up before the clocks (the first run of a process otherwise looks it up
    // on the program's clock).
    [](Env& env) { (void)receivingFacts(env); }};

// The same posting as the first work of a program just started, its room-class rebuild left out
// of both sides: once RoomRatesRebuildAll has priced every item's room classes, the rebuild (the
// same procedure on both sides) is most of either side and would hide the posting's own first run.
Case advancePostFirst()
{
    Case first = advancePost500;
    first.project = [](Env& env) {
        RRPostingRules rules = receiving::programRules();
        rules.roomClassPrices = false;
        auto t = std::make_unique<db::Transaction>(env.db());
        const receiving::PostResult r = receiving::PostDocument(env.db(), receivingFacts(env).openLarge, QStringLiteral("PU"), rules);
        if (r.Lines != 500) throw std::runtime_error("the report was not posted whole");
        g_posting = std::move(t);
    };
    first.bare = [](Env& env) {
        try {
            postBare(env, false);
        } catch (...) {
            bare::rollback(env);
            throw;
        }
    };
    first = firstRun(first, QStringLiteral("ReceivingAdvancePost500First"),
                     QStringLiteral("the same posting as the first work of a program just started (a new connection on each side), "
                                    "without the room-class rebuild on either side"));
    first.reason = QStringLiteral(
        "a posting made once per delivery, here a program's first work without the room-class rebuild: 23-30 / "
        "16-18 ms on SQLite and 149-260 / 141-227 on PostgreSQL in the whole table (a shared machine; alone on a loaded one "
        "22-23 / 16-17 ms of CPU on SQLite and 110-124 / 107-112 ms on PostgreSQL, at the floor there); on SQLite 122.9 M "
        "instructions against the floor's 89.2 M (141.1 M before the reads and values went on the handle and the empty price "
        "read was left out): the writes cost the engine what the floor's cost it (the card, stock and master rows' 16-row sets 47.5 M "
        "inside SQLite); above the floor are the reads, 28.3 M against the floor's 15 M (the stock lock's 20.8 M: master and "
        "stock rows, each stock row with its card's last date, which tells a line dated before later rows; the lines' "
        "7.5 M; 30 values a line against 12), the values bound, some 9 M (the "
        "card rows' 20, the stock rows' 8, the master rows' 5), and the lines written by three statements where the floor "
        "writes them once (11.7 M)");
    return first;
}

const Registrar cases{{
    {QStringLiteral("ReceivingOpen500"), QStringLiteral("an open 500-line receiving report opened in the entry window"),
     [](Env& env) {
         releaseWithTheApplication();
         g_opened = openReport(receivingFacts(env).openLarge);
     },
     openBare,
     [](Env& env) {
         // The window just opened serves the cases that work in an open report.
         g_windows[env.engineName()] = std::shared_ptr<frmPurchaseRecording>(g_opened.release());
     },
     QStringLiteral("a report opened: 14-17 / 8.4-9.6 ms on SQLite and 20-139 / 13-129 on PostgreSQL; a profile puts the time "
                    "above the floor in the lines read into the program's rows (a quarter of the program's side), each value "
                    "written as its text in the report's formats (a fifth) and the totals added up and the lines coloured by "
                    "their state, where the floor hands the values it read to the grid as they are")},

    {QStringLiteral("ReceivingMoveToLine"), QStringLiteral("the cursor moved to the next line of the 500 (its boxes filled)"),
     [](Env& env) {
         frmPurchaseRecording& w = openWindow(env);
         g_moveRow = nextStanding(w, w.grdDetails->Row());
         w.grdDetails->setRow(g_moveRow);
         const QString shown = w.txtProdCode->text().trimmed(), code = w.grdDetails->TextMatrix(g_moveRow, frmPurchaseRecording::ColCode).trimmed();
         if (shown != code) throw std::runtime_error(QStringLiteral("line %1 shows %2, not %3").arg(g_moveRow).arg(shown, code).toStdString());
     },
     [](Env& env) {
         frmPurchaseRecording& w = openWindow(env);
         lineBare(env, w.grdDetails->TextMatrix(g_moveRow, frmPurchaseRecording::ColCode));
     },
     {},
     QStringLiteral("a line entered: 0.19-0.23 / 0.07-0.08 ms on SQLite and 1.0-1.5 / 0.61-0.92 on PostgreSQL, far below what a "
                    "clerk notices; both read the line's item, and a profile puts the time above the floor in the line's dozen "
                    "boxes filled with their texts and figures (the item's facts a third of the program's side, its figures "
                    "formatted a quarter)")},

    {QStringLiteral("ReceivingInvoiceCheck"), QStringLiteral("a new report's invoice number checked against the supplier's reports"),
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         if (modInventory::GetRRStatus(f.postedInvoice, f.supplier, 1) != 2) throw std::runtime_error("the invoice was not found");
     },
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         bare::rows(env.qt(), QStringLiteral("SELECT COALESCE(Status, '') FROM tbInvRRHeader WHERE SupplierID = ? "
                                             "AND UPPER(TRIM(TransNum)) = UPPER(TRIM(?)) AND PU_ID = ? ORDER BY RecordNumber"),
                    {f.supplier, f.postedInvoice, 1});
     },
     [](Env& env) { setInvoiceCheck(env, false); },
     QStringLiteral("once per invoice number typed: 0.06-0.08 / 0.03-0.05 ms on SQLite and 0.19-0.24 / 0.11-0.16 on PostgreSQL, "
                    "which no clerk notices; the program reads switch 94 from the table (a switch is read when it is asked, so a "
                    "change is seen at once: a third of its side) and then runs the floor's one statement"),
     {},
     [](Env& env) { setInvoiceCheck(env, true); }},

    {QStringLiteral("ReceivingDelete500"), QStringLiteral("DELETE of a line among 500 (marked, hidden, the next line shown)"),
     [](Env& env) {
         frmPurchaseRecording& w = openWindow(env);
         const int row = w.grdDetails->Row();
         scripted().answer(ui::Answer::Yes);
         w.cmdDelete_Click();
         if (w.grdDetails->TextMatrix(row, frmPurchaseRecording::ColDeleted) != QLatin1String("X"))
             throw std::runtime_error("the line was not deleted");
     },
     [](Env& env) {
         frmPurchaseRecording& w = openWindow(env);
         lineBare(env, w.grdDetails->TextMatrix(w.grdDetails->Row(), frmPurchaseRecording::ColCode));
     },
     [](Env& env) {
         // The next deletion takes a line in the middle that still stands.
         frmPurchaseRecording& w = openWindow(env);
         w.grdDetails->setRow(nextStanding(w, w.grdDetails->Rows() / 2));
     },
     QStringLiteral("a keypress and its question: 0.50-0.66 / 0.07-0.09 ms on SQLite and 0.66-1.4 / 0.21-0.30 on PostgreSQL, far "
                    "below what a clerk notices; a profile puts four fifths of the program's side in the report's totals added "
                    "up again over its 500 lines from their shown texts, the rest in the line marked, hidden and the next one "
                    "shown, where the floor reads the next line and redraws nothing")},

    {QStringLiteral("ReceivingInvoiceList"), QStringLiteral("the invoice list of the busiest supplier at the largest location"),
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         frmInvoiceList w;
         w.SupplierID = f.supplier;
         w.LocationID = f.location;
         w.SummaryCode = QStringLiteral("PU");
         if (!w.load()) throw std::runtime_error("the invoice list did not open");
         if (w.flexMSHInvoice->Rows() < 2 || w.flexInvDetails->Rows() < 2) throw std::runtime_error("the invoice list is empty");
     },
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         QSqlDatabase d = env.qt();
         QString first;
         {
             QSqlQuery& q = bare::prepared(d, QStringLiteral("SELECT H.TransNum, H.TransDate, (SELECT SUM(D.TotalNetCost) FROM tbInvRRDetails D "
                                                             "WHERE D.RecordNumber = H.RecordNumber), H.PONumber, H.RIVNumber, H.RecordNumber, "
                                                             "H.DocNum FROM tbInvRRHeader H WHERE H.SupplierID = ? AND H.SummaryCode = 'PU' "
                                                             "AND H.Status = 'P' AND H.LocationID = ? AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                                             "ORDER BY H.TransDate DESC, H.RecordNumber DESC"));
             q.bindValue(0, f.supplier);
             q.bindValue(1, f.location);
             if (!q.exec()) throw std::runtime_error("the bare list failed");
             for (bool top = true; q.next(); top = false) {
                 for (int i = 0; i < 7; ++i) (void)q.value(i);
                 if (top) first = q.value(0).toString();
             }
             q.finish();
         }
         bare::rows(d, QStringLiteral("SELECT M.ItemName, M.ItemDesc, D.Quantity, D.TotalNetCost, D.ItemID, D.LotNumber, D.ExpirationDate, "
                                      "D.Packing, H.RRNumber, D.VatInclusive, D.VAT, D.Discount, D.AddDiscount FROM tbInvRRHeader H "
                                      "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                      "WHERE H.SupplierID = ? AND H.SummaryCode = 'PU' AND H.Status = 'P' AND H.LocationID = ? "
                                      "AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(?)) ORDER BY D.ItemID"),
                    {f.supplier, f.location, first});
     },
     {},
     QStringLiteral("a window of its own, opened at a click: 15-17 / 8.5-9.9 ms on SQLite and 26-38 / 19-27 on PostgreSQL; a "
                    "profile puts the time above the floor in the rows read into the program's rows (half of its side with "
                    "SQLite's work, 1.2x the floor's read) and the window's two grids filled (a third), where the floor reads "
                    "the same rows and builds no window")},

    advancePost500,
    advancePostFirst(),
}};

} // namespace

} // namespace bench
