// The main window: its load (one read of the switches, the first polls of the armed alerts) and
// each alert's poll, against the bare statements of the same work.
#include "Bench.h"

#include "mainwindow/frmInvMain.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <stdexcept>

namespace bench {

namespace {

constexpr int kPolls = 10;

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The user whose polls are timed: the one working in the most locations (the bench's own user
// has none, so its polls would find nothing to look at).
QString pollingUser(Env& env)
{
    static QMap<QString, QString> users;
    const QString key = env.engineName();
    if (!users.contains(key)) {
        const QVariant u = env.db().value(QStringLiteral("SELECT UserID FROM tbInvUserLocation GROUP BY UserID ORDER BY COUNT(*) DESC, UserID LIMIT 1"));
        users.insert(key, u.toString());
    }
    return users.value(key);
}

// One loaded main window per engine, kept for the poll cases.
frmInvMain& pollingWindow(Env& env)
{
    static QMap<QString, QPointer<frmInvMain>> windows;
    QPointer<frmInvMain>& w = windows[env.engineName()];
    if (!w) {
        w = new frmInvMain;
        w->setObjectName(QStringLiteral("benchPollingWindow"));   // not closed by the cases that close the started windows
        if (!w->load()) throw std::runtime_error("the main window did not load");
        for (QTimer* t : w->findChildren<QTimer*>()) t->stop();   // the bench ticks them itself
    }
    modInventory::gstrUserID = pollingUser(env);
    return *w;
}

// After a poll's run: the bench's own user again, whose name the other cases' work carries (a
// posting's validator, its card rows' user).
void restoreUser(Env& env) { modInventory::gstrUserID = env.userId; }

const QString kForOrder = QStringLiteral(
    "SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvUserLocation U INNER JOIN tbInvent A ON A.LocationID = U.LocationID "
    "INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID WHERE U.UserID = ? AND A.MinStockLevel > 0 AND COALESCE(A.OnHand, 0) - A.MinStockLevel < 0 "
    "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL)) THEN 1 ELSE 0 END");
// The expiring-stock window ends 90 days after the server's date, not the workstation's (whose
// clock may be wrong). SQLite: written into the statement as the server's clock, one statement a
// poll. PostgreSQL: read from the server's clock first and bound, so that the kept statement keeps
// one plan that seeks the window's lines by their expiry date (with the clock's expression in the
// statement it is planned afresh at every poll, some ten times the poll's own work).
void expiring(const Env& env, const QString& user)
{
    QSqlDatabase d = env.qt();
    const QString check = QStringLiteral(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvUserLocation U INNER JOIN tbInvRRHeader H ON H.LocationID = U.LocationID "
        "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber INNER JOIN tbInvent I ON I.LocationID = H.LocationID AND I.ItemID = D.ItemID "
        "WHERE U.UserID = ? AND H.SummaryCode = 'PU' AND H.Status = 'P' AND D.ExpirationDate > '1900-01-01' AND D.ExpirationDate <= %1 "
        "AND I.OnHand > 0) THEN 1 ELSE 0 END");
    if (sqlite(env)) {
        bare::rows(d, check.arg(QStringLiteral("date('now', 'localtime', '+90 days')")), {user});
        return;
    }
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT CAST(CURRENT_DATE + 90 AS DATE)")) || !q.next()) throw std::runtime_error("the server's date was not read");
    const QDate limit = q.value(0).toDate();
    bare::rows(d, check.arg(QStringLiteral("?")), {user, limit});
}
const QString kPurchaseRequests = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvRIVHeader WHERE orderStatus = 'P') THEN 1 ELSE 0 END");
QString pendingRequests(bool returns)
{
    return QStringLiteral(
               "SELECT R.DocumentNumber, MAX(T.Location), MAX(S.Location), MAX(R.TransDate), MAX(R.RequestedBy) FROM tbInvWithdrawRequest R "
               "LEFT JOIN tbInvLocation T ON T.LocationID = R.TargetLocationID LEFT JOIN tbInvLocation S ON S.LocationID = R.LocationID "
               "WHERE (R.Status IS NULL OR R.Status = '') AND COALESCE(R.isReturn, 0) = %1 "
               "AND R.TargetLocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = ?) "
               "GROUP BY R.DocumentNumber ORDER BY MAX(R.TransDate), R.DocumentNumber")
        .arg(returns ? 1 : 0);
}

QPointer<frmInvMain> g_loaded;

const Registrar cases{{
    // The window is made before the timed load (its menus and toolbar are no database work).
    {QStringLiteral("MainWindowLoad"), QStringLiteral("the main window's load: log line, settings, switches, rules, first polls"),
     [](Env&) {
         if (!g_loaded) g_loaded = new frmInvMain;
         if (!g_loaded->load()) throw std::runtime_error("the main window did not load");
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         const QString user = env.userId;
         bare::exec(d, QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (?, 'Inventory', ?, ?)"),
                    {user, QStringLiteral("Login User : Inventory Bench"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
         bare::rows(d, QStringLiteral("SELECT IDKey, KeyValue FROM tbInvSwitch"));
         if (sqlite(env)) {
             bare::rows(d, QStringLiteral("SELECT name, cid + 1 FROM pragma_table_info(?)"), {QStringLiteral("tbInvMaster")});
             bare::rows(d, QStringLiteral("SELECT 1 FROM pragma_table_info(?) LIMIT 1"), {QStringLiteral("tbInvAntimicrobialClass")});
         } else {
             bare::rows(d, QStringLiteral("SELECT column_name, ordinal_position FROM information_schema.columns WHERE table_schema = current_schema() "
                                          "AND lower(table_name) = lower(?) ORDER BY ordinal_position"),
                        {QStringLiteral("tbInvMaster")});
             bare::rows(d, QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() AND lower(table_name) = lower(?) LIMIT 1"),
                        {QStringLiteral("tbInvAntimicrobialClass")});
         }
         // The alerts the generated hospital arms (switches 90, 91, 13, 55; every right).
         bare::rows(d, pendingRequests(false), {user});
         bare::rows(d, pendingRequests(true), {user});
         bare::rows(d, kPurchaseRequests);
         bare::rows(d, kForOrder, {user});
         expiring(env, user);
         // The saying of the day.
         const int sayings = [&] {
             QSqlQuery q(d);
             q.exec(QStringLiteral("SELECT COUNT(*) FROM tbInvSaying"));
             return q.next() ? q.value(0).toInt() : 0;
         }();
         if (sayings > 0)
             bare::rows(d, QStringLiteral("SELECT Saying, Saying2, Verse FROM tbInvSaying ORDER BY SayingID LIMIT 1 OFFSET ?"),
                        {QDate::currentDate().toJulianDay() % sayings});
     },
     [](Env&) {
         if (g_loaded) {
             g_loaded->close();
             delete g_loaded.data();
         }
         g_loaded = new frmInvMain;   // the next run's window
     },
     QStringLiteral("once a working day: 4.0-10 / 2.0-4.2 ms on SQLite and 7.9-13 / 7.8-14 on PostgreSQL; a profile puts half of "
                    "the program's side in the start panel (its logo and banner drawn to the window's size), a sixth in the "
                    "switches loaded and the rest in the user's rights applied, the first polls guarded and the menus set, none "
                    "of which the floor does (it runs the load's statements)")},

    {QStringLiteral("PollForOrder"), QStringLiteral("10 for-order checks of the user with the most locations"),
     [](Env& env) {
         frmInvMain& w = pollingWindow(env);
         for (int i = 0; i < kPolls; ++i) w.tmrChkForOrder_Timer();
     },
     [](Env& env) {
         const QString user = pollingUser(env);
         for (int i = 0; i < kPolls; ++i) bare::rows(env.qt(), kForOrder, {user});
     },
     restoreUser,
     QStringLiteral("asked once, at the main window's load (its timer never runs): 0.19-0.42 / 0.18-0.37 ms on SQLite and "
                    "0.92-1.6 / 0.73-1.2 on PostgreSQL for ten checks, which no person waits on; the program runs the floor's "
                    "one statement through its poll guard (which keeps a failing poll quiet) and sets the button's blink, within "
                    "a few percent of the floor's instructions, and so short a time stands above its floor by the machine's "
                    "noise alone")},

    {QStringLiteral("PollExpiring"), QStringLiteral("10 expiring-stock polls of the user with the most locations"),
     [](Env& env) {
         frmInvMain& w = pollingWindow(env);
         for (int i = 0; i < kPolls; ++i) w.tmrExpire_Timer();
     },
     [](Env& env) {
         const QString user = pollingUser(env);
         for (int i = 0; i < kPolls; ++i) expiring(env, user);
     },
     restoreUser},

    {QStringLiteral("PollPurchaseRequests"), QStringLiteral("10 purchase-requisition polls"),
     [](Env& env) {
         frmInvMain& w = pollingWindow(env);
         for (int i = 0; i < kPolls; ++i) w.tmrPurchaseRequestCheck_Timer();
     },
     [](Env& env) {
         for (int i = 0; i < kPolls; ++i) bare::rows(env.qt(), kPurchaseRequests);
     },
     restoreUser},

    {QStringLiteral("PollInventoryRequests"), QStringLiteral("10 inventory-request polls of the user with the most locations"),
     [](Env& env) {
         frmInvMain& w = pollingWindow(env);
         for (int i = 0; i < kPolls; ++i) w.tmrInventoryRequestCheck_Timer();
     },
     [](Env& env) {
         const QString user = pollingUser(env);
         for (int i = 0; i < kPolls; ++i) bare::rows(env.qt(), pendingRequests(false), {user});
     },
     restoreUser,
     QStringLiteral("ten polls of a ten-second timer: 0.38-0.67 / 0.29-0.46 ms on SQLite and 1.3-1.6 / 1.1-1.4 on PostgreSQL, "
                    "which no person waits on; at every poll the program looks at the settings file's time and size, so that "
                    "a default location saved by the options window of another instance on the workstation is polled at the "
                    "next tick: two file-system calls and some 17,000 instructions a poll (9.6 M against the floor's 8.7 M for "
                    "fifty) that neither the floor nor the return poll makes (the same statement through the same guard, 1.0x), "
                    "some ten microseconds of SQLite's poll of forty")},

    {QStringLiteral("PollInventoryReturns"), QStringLiteral("10 inventory-return polls of the user with the most locations"),
     [](Env& env) {
         frmInvMain& w = pollingWindow(env);
         for (int i = 0; i < kPolls; ++i) w.tmrInventoryReturnCheck_Timer();
     },
     [](Env& env) {
         const QString user = pollingUser(env);
         for (int i = 0; i < kPolls; ++i) bare::rows(env.qt(), pendingRequests(true), {user});
     },
     restoreUser},
}};

} // namespace

} // namespace bench
