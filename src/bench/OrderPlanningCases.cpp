// Order planning on the largest location, which carries twelve monthly withdrawals per item (added
// once per database through the stock service): the for-order chart built, grouped and coloured
// in its grid; the recompute of the average monthly consumption with the rebuild it starts; a
// keystroke in the chart's product search; "&Order Items" of 500 checked rows; an item's months
// and figures as its information window and a PO line's consumption chart load them.
#include "Bench.h"

#include "purchasing/orderplanning/frmForOrderInfo.h"
#include "purchasing/orderplanning/frmGLCode.h"
#include "purchasing/orderplanning/frmGraphCons.h"
#include "records/HandOverLists.h"
#include "server/Schema.h"
#include "server/procs/stock/StockService.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/ScriptedUi.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSqlQuery>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace bench {

namespace {

const QString kWithdrawal = QStringLiteral("BENCH-WD");
constexpr int kMonths = 12;
constexpr int kOrderRows = 500;
constexpr int kInfoItems = 20;

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

ui::ScriptedUi& scripted() { return static_cast<ui::ScriptedUi&>(ui::current()); }

// ---- the hospital's consumption

// Twelve withdrawals per item of the largest location, on the 15th of each of the last twelve
// months, made once per database through the stock service (in chunks of items, a transaction
// each). A withdrawal dated before the item's last count moves nothing; the later ones take at
// most what is on hand, so no stock goes below zero.
void ensureWithdrawals(Env& env)
{
    static QMap<QString, bool> done;
    if (done.value(env.engineName())) return;
    db::Connection& c = env.db();
    const db::Rows missing = c.rows(QStringLiteral("SELECT A.ItemID, COALESCE(A.OnHand, 0) AS OnHand, A.LastInventoryCount, "
                                                   "COALESCE(A.AveConsumption, 0) AS AMC FROM tbInvent A WHERE A.LocationID = :l "
                                                   "AND NOT EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.RefNum = :ref "
                                                   "AND S.LocationID = A.LocationID AND S.ItemID = A.ItemID) ORDER BY A.ItemID"),
                                    {{QStringLiteral("l"), env.largestLocation}, {QStringLiteral("ref"), kWithdrawal}});
    if (!missing.isEmpty()) {
        std::cout << "adding " << kMonths << " monthly withdrawals to " << missing.size() << " items on " << env.engineName().toStdString()
                  << " ..." << std::flush;
        const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        QList<QDateTime> dates;
        for (int m = kMonths; m >= 1; --m) dates << QDateTime(thisMonth.addMonths(-m).addDays(14), QTime(10, 0));
        constexpr int kChunk = 2000;
        for (qsizetype from = 0; from < missing.size(); from += kChunk) {
            QList<stock::Movement> lines;
            for (qsizetype i = from; i < std::min(missing.size(), from + kChunk); ++i) {
                const db::Row& r = missing[i];
                const QDateTime counted = r.dateTime(QStringLiteral("LastInventoryCount"));
                int later = 0;
                for (const QDateTime& d : dates) later += !(counted.isValid() && d < counted);
                const double usual = std::max(1.0, std::round(r.number(QStringLiteral("AMC"))));
                const double onHand = std::max(0.0, r.number(QStringLiteral("OnHand")));
                const double counting = later > 0 ? std::min(usual, std::floor(onHand / later)) : usual;
                for (int m = 0; m < kMonths; ++m) {
                    stock::Movement w;
                    w.location = env.largestLocation;
                    w.item = r.text(QStringLiteral("ItemID"));
                    w.code = QStringLiteral("WD");
                    w.reference = kWithdrawal;
                    w.date = dates.at(m);
                    // Months apart by a little, so a chart shows its bars unlike.
                    const bool before = counted.isValid() && w.date < counted;
                    w.quantity = before ? usual + (m % 3) : counting;
                    if (!(w.quantity > 0)) continue;   // nothing left to take this month
                    w.user = env.userId;
                    lines << w;
                }
            }
            db::Transaction t(c);
            stock::move(c, lines);
            t.commit();
        }
        const db::AutocommitScope analyze(c);
        server::updateStatistics(c);
        std::cout << " done\n";
    }
    done[env.engineName()] = true;
}

// The consumption period of the list: the profile's months (6 in the generated hospital) back to
// today, today included.
int profileMonths(Env& env)
{
    return std::max(1, env.db().value(QStringLiteral("SELECT MAX(NumOfMonths) FROM tbHospitalInfo")).toInt());
}
QDate periodStart(Env& env) { return QDate::currentDate().addMonths(-profileMonths(env)); }
QDate periodEndNext() { return QDate::currentDate().addDays(1); }

// ---- the for-order chart

// The chart of the largest location, opened once per database (its list built by each case that
// needs it); the last one is left to the end of the process.
frmGLCode& chart(Env& env)
{
    static frmGLCode* w = nullptr;
    static db::Connection* on = nullptr;
    if (w && on != &env.db()) {
        delete w;
        w = nullptr;
    }
    if (!w) {
        ensureWithdrawals(env);
        w = new frmGLCode;
        on = &env.db();
        w->setProperty("Recordnumber", QStringLiteral("0"));
        w->setProperty("Location", env.largestLocation);
        w->setProperty("LocationID", env.largestLocation);
        if (!w->load()) throw std::runtime_error("the for-order chart did not open");
        w->resize(1200, 700);
    }
    return *w;
}

// The chart with its list built.
frmGLCode& builtChart(Env& env)
{
    frmGLCode& w = chart(env);
    if (w.listLocationID() != env.largestLocation) w.cmdGenerate_Click();
    return w;
}

void build(Env& env)
{
    frmGLCode& w = chart(env);
    w.cmdGenerate_Click();
    if (w.flexMSH->Rows() < 1000) throw std::runtime_error("the chart listed too few items");
}

// The list as plain statements: the location's active items with their figures over the period,
// their group and its name, their latest requisition, in the chart's order. The same rows in the
// same order as the program's list: an item's name with its description, the in-transit quantity of
// each order line at least zero, a group without a generic of its own named by its items' generic
// (a window over the location's rows), a group before an ungrouped item of its name. Only the
// columns the chart shows or colours by (the open requisitions' total is no part of it).
QString listSql()
{
    return QStringLiteral(
        "WITH L AS (SELECT A.ItemID, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS ItemName, "
        "COALESCE(NULLIF(TRIM(A.GLCode), ''), NULLIF(TRIM(M.GLCode), '')) AS GroupCode, NULLIF(TRIM(IG.GenericName), '') AS ItemGeneric, "
        "A.OnHand, A.MinStockLevel, A.MaxStockLevel, A.isFloor, A.isCeiling, A.Floor, A.Ceiling, M.Packing, M.DownTime "
        "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID LEFT JOIN tbForGeneric IG ON IG.GenericID = M.GenericID "
        "WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL)), "
        "K AS (SELECT L.*, CASE WHEN L.GroupCode IS NULL THEN NULL ELSE MIN(L.ItemGeneric) OVER (PARTITION BY L.GroupCode) END AS GroupGeneric "
        "FROM L) "
        "SELECT K.ItemID, K.ItemName, K.GroupCode, COALESCE(NULLIF(TRIM(G.GenericName), ''), K.GroupGeneric, K.GroupCode) AS GroupName, "
        "K.OnHand, K.MinStockLevel, K.MaxStockLevel, K.isFloor, K.isCeiling, K.Floor, K.Ceiling, K.Packing, K.DownTime, "
        "W.Used, T.InTransit, P.RIVDate, P.RIVNumber, P.Qty "
        "FROM K LEFT JOIN tbForGeneric G ON G.GenericID = K.GroupCode "
        "LEFT JOIN (SELECT ItemID, SUM(Quantity) AS Used FROM tbInvStockCard WHERE LocationID = ? AND SummaryCode = 'WD' "
        "AND TransDate >= ? AND TransDate < ? GROUP BY ItemID) W ON W.ItemID = K.ItemID "
        "LEFT JOIN (SELECT ItemID, SUM(CASE WHEN Quantity - COALESCE(QuantityRecv, 0) > 0 THEN Quantity - COALESCE(QuantityRecv, 0) ELSE 0 END) "
        "AS InTransit FROM tbInvPODetails WHERE LocationID = ? AND OrderStatus IN ('U', 'X', 'B') GROUP BY ItemID) T ON T.ItemID = K.ItemID "
        "LEFT JOIN (SELECT D.ItemID, H.RIVDate, H.RIVNumber, D.Qty, ROW_NUMBER() OVER (PARTITION BY D.ItemID "
        "ORDER BY H.RIVDate DESC, H.RecordNumber DESC, D.Qty DESC) AS N FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H "
        "ON H.RecordNumber = D.RecordNumber WHERE H.LocationID = ? AND COALESCE(H.orderStatus, '') <> 'D') P "
        "ON P.ItemID = K.ItemID AND P.N = 1 "
        "ORDER BY COALESCE(NULLIF(TRIM(G.GenericName), ''), K.GroupGeneric, K.GroupCode, K.ItemName), K.GroupCode NULLS LAST, K.ItemName, K.ItemID");
}

void buildBare(Env& env)
{
    ensureWithdrawals(env);
    const QString l = env.largestLocation;
    bare::rows(env.qt(), listSql(), {l, l, periodStart(env), periodEndNext(), l, l});
}

// ---- Recompute AMC: the location's consumption stored, then the list built again

void recompute(Env& env)
{
    frmGLCode& w = chart(env);
    scripted().answer(ui::Answer::Yes);
    w.cmdRecompute_Click();
    if (w.flexMSH->Rows() < 1000) throw std::runtime_error("the chart listed too few items");
}

void recomputeBare(Env& env)
{
    ensureWithdrawals(env);
    const QString l = env.largestLocation;
    const QDate start = periodStart(env);
    const int months = profileMonths(env);
    bare::begin(env);
    bare::exec(env.qt(),
               QStringLiteral("UPDATE tbInvent SET AveConsumption = COALESCE((SELECT ABS(SUM(S.Quantity)) FROM tbInvStockCard S "
                              "WHERE S.LocationID = tbInvent.LocationID AND S.ItemID = tbInvent.ItemID AND S.SummaryCode = 'WD' "
                              "AND S.TransDate >= ? AND S.TransDate < ?), 0) * 1.0 / ? WHERE LocationID = ?"),
               {start, periodEndNext(), months, l});
    bare::commit(env);
    bare::rows(env.qt(), listSql(), {l, l, start, periodEndNext(), l, l});
}

// ---- a keystroke in the product search

// The first four letters of an item's name: the box holds three, the fourth is typed.
QString searchWord(const Env& env) { return env.searchName.left(4); }

void keystroke(Env& env)
{
    frmGLCode& w = builtChart(env);
    w.txtSearch->setText(searchWord(env));
    if (w.flexSubList->Rows() < 2) throw std::runtime_error("the search found nothing");
}

// The chart searches the rows it shows, not the database: the floor is the same names, held in a
// plain list (taken from the chart once, untimed), scanned for the word, the matches listed.
QMap<QString, QStringList> g_chartNames;

void keystrokeBare(Env& env)
{
    const QStringList& names = g_chartNames[env.engineName()];
    const QString word = searchWord(env);
    std::vector<QVariantList> matches;
    for (int r = 0; r < names.size(); ++r)
        if (names[r].contains(word, Qt::CaseInsensitive)) matches.push_back({names[r], r + 1});
    // The same matches as the chart's list.
    if (int(matches.size()) != chart(env).flexSubList->Rows() - 1) throw std::runtime_error("the bare search found other rows than the chart's");
}

void resetSearch(Env& env)
{
    frmGLCode& w = chart(env);
    QStringList& names = g_chartNames[env.engineName()];
    names.clear();
    for (int r = 1; r < w.flexMSH->Rows(); ++r) names << w.flexMSH->TextMatrix(r, frmGLCode::colDescription).trimmed();
    const QSignalBlocker quiet(w.txtSearch);
    w.txtSearch->setText(searchWord(env).left(3));
}

// ---- "&Order Items" of 500 checked rows

// The items of the 500 rows checked, in grid order; the rows checked once per built list.
QStringList checkedItems(Env& env)
{
    frmGLCode& w = builtChart(env);
    static QMap<QString, QPair<const frmGLCode*, QStringList>> known;
    auto& k = known[env.engineName()];
    if (k.first == &w && w.TheresChecked()) return k.second;
    QStringList items;
    const bool alreadyChecked = w.TheresChecked();
    const int step = std::max(1, (w.flexMSH->Rows() - 1) / (kOrderRows + 1));
    for (int r = 1; r < w.flexMSH->Rows() && items.size() < kOrderRows; r += step) {
        if (w.flexMSH->TextMatrix(r, frmGLCode::colParent) != QLatin1String("F")) continue;
        if (!alreadyChecked) w.flexMSH->setTextMatrix(r, frmGLCode::colChecked, QStringLiteral("*"));
        items << w.flexMSH->TextMatrix(r, frmGLCode::colItemID);
    }
    if (alreadyChecked) {
        items.clear();
        for (int r = 1; r < w.flexMSH->Rows(); ++r)
            if (w.flexMSH->TextMatrix(r, frmGLCode::colChecked) == QLatin1String("*")) items << w.flexMSH->TextMatrix(r, frmGLCode::colItemID);
    }
    if (items.size() != kOrderRows) throw std::runtime_error("fewer than 500 rows to check");
    k = {&w, items};
    return items;
}

void order500(Env& env)
{
    frmGLCode& w = builtChart(env);
    (void)checkedItems(env);
    modInventory::gcolGeneric.Clear();
    w.cmdOrder_Click();
    if (modInventory::gcolGeneric.Count() != kOrderRows) throw std::runtime_error("the order did not hand over 500 items");
}

void order500Bare(Env& env)
{
    const QStringList items = checkedItems(env);
    const bool lite = sqlite(env);
    QString list;
    if (lite) {
        QStringList quoted;
        for (const QString& i : items) quoted << QLatin1Char('"') + i + QLatin1Char('"');
        list = QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
    } else {
        list = bare::arrayOf(items);
    }
    const QString in = lite ? QStringLiteral("IN (SELECT value FROM json_each(?))") : QStringLiteral("= ANY(CAST(? AS VARCHAR[]))");
    bare::rows(env.qt(),
               QStringLiteral("SELECT M.ItemID, U.UnitOfMeasure, M.UnitOfMeasureID, M.ListCost, L.Quantity, L.TransDate "
                              "FROM tbInvMaster M LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                              "LEFT JOIN (SELECT X.ItemID, X.Quantity, R.TransDate, ROW_NUMBER() OVER (PARTITION BY X.ItemID "
                              "ORDER BY R.TransDate DESC, R.RecordNumber DESC) AS N FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R "
                              "ON R.RecordNumber = X.RecordNumber WHERE R.SummaryCode = 'PU' AND R.Status = 'P' AND X.ItemID %1) L "
                              "ON L.ItemID = M.ItemID AND L.N = 1 WHERE M.ItemID %1")
                   .arg(in),
               {list, list});
}

// ---- an item's months and figures

QStringList infoItems(Env& env)
{
    ensureWithdrawals(env);
    return env.items.mid(0, kInfoItems);
}

void itemInfo(Env& env)
{
    const QDate start = periodStart(env), end = QDate::currentDate();
    for (const QString& item : infoItems(env)) {
        frmForOrderInfo w;
        w.ItemID = item;
        w.LocationID = env.largestLocation;
        w.Location = env.largestLocation;
        w.StartDate = start;
        w.EndDate = end;
        if (!w.load()) throw std::runtime_error("the item's information did not load");
        if (!w.cmdUse->isEnabled()) throw std::runtime_error("the item has no figures");
    }
}

void graphCons(Env& env)
{
    for (const QString& item : infoItems(env)) {
        frmGraphCons w;
        w.ItemCode = item;
        w.LocationID = env.largestLocation;
        w.Location = env.largestLocation;
        if (!w.load()) throw std::runtime_error("the consumption chart did not load");
    }
}

// The statements of one item: its name and generic, its withdrawals of the period (the months
// and their total), its stock, packing, lead time, in transit and requested, and the profile.
void itemBare(Env& env, const QString& item, const QDate& start, const QDate& endNext)
{
    QSqlDatabase d = env.qt();
    const QString l = env.largestLocation;
    bare::rows(d, QStringLiteral("SELECT M.ItemID, M.ItemName, M.ItemDesc, G.GenericName, M.GLCode FROM tbInvMaster M "
                                 "LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID WHERE M.ItemID = ?"),
               {item});
    bare::rows(d, QStringLiteral("SELECT TransDate, Quantity FROM tbInvStockCard WHERE LocationID = ? AND ItemID = ? AND SummaryCode = 'WD' "
                                 "AND TransDate >= ? AND TransDate < ?"),
               {l, item, start, endNext});
    bare::rows(d, QStringLiteral("SELECT A.OnHand, A.MinStockLevel, A.isFloor, A.isCeiling, A.Floor, A.Ceiling, M.Packing, M.DownTime, M.ListCost, "
                                 "(SELECT SUM(P.Quantity - COALESCE(P.QuantityRecv, 0)) FROM tbInvPODetails P WHERE P.LocationID = A.LocationID "
                                 "AND P.ItemID = A.ItemID AND P.OrderStatus IN ('U', 'X', 'B')), "
                                 "(SELECT SUM(D.Qty) FROM tbInvRIVDetails D INNER JOIN tbInvRIVHeader H ON H.RecordNumber = D.RecordNumber "
                                 "WHERE H.LocationID = A.LocationID AND D.ItemID = A.ItemID AND COALESCE(NULLIF(H.orderStatus, ''), 'U') = 'U'), "
                                 "(SELECT MAX(POMonthsToDeliver) FROM tbHospitalInfo), (SELECT MAX(SSL) FROM tbHospitalInfo) "
                                 "FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE A.LocationID = ? AND A.ItemID = ?"),
               {l, item});
}

void itemInfoBare(Env& env)
{
    const QDate start = periodStart(env), endNext = periodEndNext();
    for (const QString& item : infoItems(env)) itemBare(env, item, start, endNext);
}

void graphConsBare(Env& env)
{
    const QDate lastMonthEnd = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addDays(-1);
    for (const QString& item : infoItems(env)) itemBare(env, item, lastMonthEnd.addMonths(-6), lastMonthEnd.addDays(1));
}

const AdditionRegistrar added{ensureWithdrawals};

const Registrar cases{{
    {QStringLiteral("ForOrderChart"), QStringLiteral("the largest location's for-order chart built, grouped and coloured"), build, buildBare, {},
     QStringLiteral("a window built once per opening or Generate: 654-935 / 478-654 ms on SQLite and 562-860 / 391-618 on "
                    "PostgreSQL for 32,000 items; on PostgreSQL the list is planned for its period at every run and its rows come "
                    "in one result, read in fewer instructions than the floor's whole side (494 M against 576 M); what stands above "
                    "the floor is the chart the window builds from the rows, 63 % of the program's 1,341 M instructions there: the "
                    "grid's 40,000 rows of 30 cells (28 %), their pictures and colours (13 %) and the folders closed (6 %), where the "
                    "floor builds no window; on SQLite the statement and its read take 4.3 G instructions against the floor's whole "
                    "3.75 G, the grid the rest of the program's 5.25 G")},
    {QStringLiteral("ForOrderRecompute"), QStringLiteral("Recompute AMC of the largest location, the chart built again"), recompute,
     recomputeBare, {},
     QStringLiteral("a recompute started now and then from the chart, which then builds the chart again: 1253 / 992-1071 ms on SQLite "
                    "and 1253-1847 / 1093-1478 on PostgreSQL for 32,000 items; the location's consumption is stored by one UPDATE, "
                    "the floor's work (on PostgreSQL 0.91-1.15 s of the server's against the floor's 0.93-1.44 on a loaded "
                    "machine), and what stands above the floor is the chart's, as ForOrderChart's reason says: the list's "
                    "statement also works out each row's figures (its AMC, safety stock and lead time: 1.2-1.9 s of the server's "
                    "against the floor's list's 0.8-1.2 there), and a profile puts the client's 1,340 M instructions against the "
                    "floor's 577 M in the window built from the rows (845 M: the grid's 40,000 rows of 30 cells, their pictures "
                    "and colours, the folders closed), where the floor builds no window; its rows are read in 494 M")},
    {QStringLiteral("ForOrderSearchKey"), QStringLiteral("a keystroke in the chart's product search (the fourth letter of a name)"),
     keystroke, keystrokeBare, resetSearch,
     QStringLiteral("a keystroke: 4.9-6.2 / 3.0-3.5 ms on SQLite and 4.8-7.9 / 2.8-6.4 on PostgreSQL, far below what a person "
                    "notices; both sides scan the chart's names, and a profile puts the time above the floor in reading the "
                    "names out of the grid's cells (each text made from the grid's table as it is read: a quarter of the "
                    "program's side) and filling the drop-down list, where the floor scans a plain list")},
    {QStringLiteral("ForOrderOrder500"), QStringLiteral("\"&Order Items\" of 500 checked rows"), order500, order500Bare, {},
     QStringLiteral("a click once per order: 10-14 / 7.2-10 ms on SQLite and 18-23 / 15-19 on PostgreSQL; the program's one "
                    "statement reads the same rows within a few percent of the floor's, and a profile puts the time above the "
                    "floor (38 % of the program's side on SQLite) in finding the checked rows among all the chart's rows and "
                    "reading each one's figures out of the grid as shown (the texts the order takes)")},
    {QStringLiteral("ForOrderItemInfo"), QStringLiteral("20 items' for-order information loaded (months and figures)"), itemInfo,
     itemInfoBare, {},
     QStringLiteral("a window of its own per item, opened at a click: 62-90 / 2.3-2.8 ms on SQLite and 93-113 / 9.7-16 on "
                    "PostgreSQL for twenty, under a tenth of a second each; a profile puts half of the program's side in the chart "
                    "built and a quarter in the window built; the item's figures are read by one kept statement (10 M of the side's "
                    "291 M instructions on SQLite, where its preparing anew for each window took 51 M of 333 M), where the floor "
                    "reads the same rows and builds no window")},
    {QStringLiteral("ForOrderPOLineChart"), QStringLiteral("20 PO lines' consumption charts loaded"), graphCons, graphConsBare, {},
     QStringLiteral("a chart window per line, opened at a click: 100-137 / 2.8-3.9 ms on SQLite and 119-134 / 12-14 on PostgreSQL "
                    "for twenty, under a tenth of a second each; a profile puts a third of the program's side in the line's item "
                    "loaded (found through the item lookup), a quarter in the window built and a quarter in the chart drawn, "
                    "where the floor reads the same rows and builds no window")},
}};

} // namespace

} // namespace bench
