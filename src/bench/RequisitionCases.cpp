// The requisitions on a hospital with 5,000 of them of 20 lines each (made once, on the first
// run of a requisition case): the register's list, the save and the posting (with the
// request-order consolidation) of a 200-line requisition, and the average monthly consumption
// that line entry asks for each item picked.
#include "Bench.h"

#include "purchasing/frmRIVDetails.h"
#include "purchasing/frmRIVHeader.h"
#include "server/Schema.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/purchasing/RequisitionProcs.h"
#include "startup/modInventory.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <deque>
#include <stdexcept>

namespace bench {

namespace {

// Both the number to make and the count that tells ensureRequisitions that a database is already
// filled.
constexpr int kRequisitions = 5000;
// Also the fewest stocked items a location needs to be chosen. With 5,000 requisitions it comes to
// 100,000 lines at most.
constexpr int kLinesEach = 20;
// The rows typed into the entry window. The query that feeds bigWindow has its own LIMIT 200,
// which must be raised along with this.
constexpr int kBigLines = 200;
// The mark by which the made requisitions are counted. The large ones bear kBigPurpose instead, so
// saving and posting them does not alter that count.
const QString kPurpose = QStringLiteral("BENCH REQUISITION");
const QString kBigPurpose = QStringLiteral("BENCH REQUISITION OF 200 LINES");

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The order here is the order of the values in lineValues, which fills the same twenty columns by
// position.
const QStringList kLineColumns = {
    QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("OnHand"), QStringLiteral("Qty"), QStringLiteral("UOM"),
    QStringLiteral("AMC"), QStringLiteral("LastDeliveryDate"), QStringLiteral("LastDeliveryQty"), QStringLiteral("UnitCost"),
    QStringLiteral("UnitCost1"), QStringLiteral("UnitCost2"), QStringLiteral("UnitCost3"), QStringLiteral("bitGeneric"),
    QStringLiteral("GenericName"), QStringLiteral("DT"), QStringLiteral("SSL"), QStringLiteral("Packing"), QStringLiteral("Remarks"),
    QStringLiteral("DocNum"), QStringLiteral("TLocID")};

// One line for kLineColumns, with fixed figures apart from the record, item, quantity and
// document. Without a document both DocNum and TLocID are null; with one, the line also gets
// target location "19", as the posting matches request orders on both.
QVariantList lineValues(int record, const QString& item, double qty, const QString& doc = QString())
{
    const QVariant money = QVariant::fromValue(Currency::fromString(QStringLiteral("12.5")));
    // An empty QVariant is written as SQL null, which is how a line without a request order is
    // told apart.
    return {record, item, 40.0, qty, 1, 3.0, QDate(1900, 1, 1), 0.0, money, money, money, money, 0, QStringLiteral("BENCH ITEM"),
            0.0, 0.0, 10, QString(), doc.isEmpty() ? QVariant() : QVariant(doc), doc.isEmpty() ? QVariant() : QVariant(QStringLiteral("19"))};
}

// The 5,000 requisitions of the user's locations, made once per database; the bench user works in
// every location.
void ensureRequisitions(Env& env)
{
    // Remembers per engine that the work is done, so the calls at the start of each register run
    // cost only a look in the map.
    static QMap<QString, bool> done;
    if (done.value(env.engineName())) return;
    db::Connection& c = env.db();
    // This count guards against a second filling when another process has already made the
    // requisitions; the map above knows only of the present one.
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader WHERE Purpose = :p"), {{QStringLiteral("p"), kPurpose}}).toInt() < kRequisitions) {
        const QStringList locations = [&] {
            QStringList out;
            for (const db::Row& r : c.rows(QStringLiteral("SELECT LocationID FROM tbInvLocation ORDER BY LocationID")))
                out << r.text(QStringLiteral("LocationID"));
            return out;
        }();
        // The first 400 items of each location, in item order. A location without stock gets no
        // entry here, and value() gives an empty list for it below.
        QMap<QString, QStringList> stocked;
        for (const QString& l : locations)
            for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :l ORDER BY ItemID LIMIT 400"),
                                           {{QStringLiteral("l"), l}}))
                stocked[l] << r.text(QStringLiteral("ItemID"));
        // A fixed seed, so the same locations and stock give the same requisitions in each
        // database and the engines are timed on like data.
        QRandomGenerator rng(1405);
        // Everything is written under one commit, so a broken run leaves no part of the set behind
        // to be counted.
        db::Transaction t(c);
        // The key is drawn once and the rest are counted up from it, which saves a query for each
        // requisition.
        const int first = int(c.nextKey(QStringLiteral("tbInvRIVHeader"), QStringLiteral("RecordNumber")));
        QList<QVariantList> headers, lines;
        // Taken in turn by n % 12: of each twelve, six are U, three P and one each C, B and D. The
        // register's query leaves out D, so of 5,000 requisitions 416 are not listed and 4,584
        // are.
        static const char* statuses[] = {"U", "U", "U", "U", "U", "U", "P", "P", "P", "C", "B", "D"};
        for (int n = 0; n < kRequisitions; ++n) {
            const int record = first + n;
            QString location;
            // Draws a location until one has at least 20 stocked items, ten times at most. The
            // size is read with value() and not with [], so that locations without stock are not
            // added to the map.
            for (int tries = 0; tries < 10 && stocked.value(location).size() < kLinesEach; ++tries)
                location = locations.at(int(rng.bounded(quint32(locations.size()))));
            // After ten poor draws the requisition is skipped; its record number stays unused, as
            // the others are counted from n.
            if (stocked.value(location).size() < kLinesEach) continue;
            // Each requisition is dated 5,000 seconds before the one made ahead of it, so the
            // dates differ for the sort and the last lies some 289 days back (4,999 x 5,000
            // seconds).
            headers << QVariantList{record, QStringLiteral("B%1").arg(record), QDateTime::currentDateTime().addSecs(-qint64(n) * 5000),
                                    location, kPurpose, QStringLiteral("BENCH"), QString::fromLatin1(statuses[n % 12]), 0};
            const QStringList& items = stocked[location];
            // The lines take 20 items in a row, so no item comes twice in a requisition. The bound
            // is exclusive: 400 items give a start of 0 to 379, and the last index read is at most
            // 398.
            const int start = int(rng.bounded(quint32(items.size() - kLinesEach)));
            // The upper bound is exclusive, so the quantities run from 1 to 49.
            for (int i = 0; i < kLinesEach; ++i) lines << lineValues(record, items.at(start + i), double(rng.bounded(1, 50)));
        }
        // The headers go in before the lines that refer to them.
        c.insertRows(QStringLiteral("tbInvRIVHeader"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("RIVNumber"), QStringLiteral("RIVDate"), QStringLiteral("LocationID"),
                      QStringLiteral("Purpose"), QStringLiteral("Requisitioner"), QStringLiteral("orderStatus"), QStringLiteral("EditCount")},
                     headers);
        c.insertRows(QStringLiteral("tbInvRIVDetails"), kLineColumns, lines);
        t.commit();
        // Done after the commit, when the new rows are in place. The tables may have grown by
        // 100,000 lines, and plans chosen on the old statistics could spoil the timings.
        const db::AutocommitScope analyze(c);
        server::updateStatistics(c);
    }
    {
        // Done even when the requisitions were already there, because the register lists only the
        // locations given to the user. The old rows are deleted first so that none is doubled, and
        // one commit covers both steps.
        db::Transaction t(c);
        c.exec(QStringLiteral("DELETE FROM tbInvUserLocation WHERE UserID = :u"), {{QStringLiteral("u"), env.userId}});
        c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, LocationID FROM tbInvLocation"),
               {{QStringLiteral("u"), env.userId}});
        t.commit();
    }
    // Set last, so that an exception on the way leaves the engine to be tried again at the next
    // call.
    done[env.engineName()] = true;
}

QString listSql(const Env& env)
{
    // A pattern used for two columns below: RIVDate becomes the first date of the list and the
    // purchase order's OrderDate the second.
    const QString date = sqlite(env) ? QStringLiteral("date(%1)") : QStringLiteral("CAST(%1 AS DATE)");
    // The subqueries take the newest purchase order of a requisition and the sum of its lines
    // without adding rows, so each requisition is listed once even with several orders. The total
    // counts a missing quantity or cost as zero. A null status is turned into an empty one before
    // the comparison, because null <> 'D' is not true and would drop the row.
    return QStringLiteral(
               "SELECT H.RecordNumber, L.Location, H.RIVNumber, %1, "
               "(SELECT P.PONumber FROM tbInvPOHeader P WHERE P.RIVNumber = H.RIVNumber ORDER BY P.RecordNumber DESC LIMIT 1), "
               "(SELECT %2 FROM tbInvPOHeader P WHERE P.RIVNumber = H.RIVNumber ORDER BY P.RecordNumber DESC LIMIT 1), "
               "(SELECT SUM(CAST(COALESCE(D.Qty, 0) AS NUMERIC) * COALESCE(D.UnitCost, 0)) FROM tbInvRIVDetails D WHERE D.RecordNumber = H.RecordNumber), "
               "E.FirstName, E.LastName, H.Requisitioner, H.LocationID, H.orderStatus, H.EditCount "
               "FROM tbInvRIVHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
               "LEFT JOIN PASSWORD.tbPasswordMain E ON E.EmployeeId = H.Requisitioner "
               "WHERE H.LocationID IN (SELECT UL.LocationID FROM tbInvUserLocation UL WHERE UL.UserID = ?) AND COALESCE(H.orderStatus, '') <> 'D' "
               "ORDER BY H.RIVDate DESC, H.RecordNumber DESC")
        .arg(date.arg(QStringLiteral("H.RIVDate")), date.arg(QStringLiteral("P.OrderDate")));
}

// One window is kept for each engine and used again, so later runs time the filling of the list
// and not the making of the window.
frmRIVHeader& registerWindow(Env& env)
{
    static QMap<QString, QPointer<frmRIVHeader>> windows;
    // A QPointer turns null by itself when its window is deleted, so the next line then makes a
    // new one.
    QPointer<frmRIVHeader>& w = windows[env.engineName()];
    if (!w) w = new frmRIVHeader;
    // Set on each call and not just when the window is made, since it is a global shared by the
    // windows of both engines.
    modInventory::gstrUserID = env.userId;
    return *w;
}

// The entry window of a new requisition with 200 lines at the largest location, kept.
frmRIVDetails& bigWindow(Env& env)
{
    // Filling 200 rows is done once per engine. The program's save and the bare one both take
    // their lines from this window, so they write the same items and quantities.
    static QMap<QString, QPointer<frmRIVDetails>> windows;
    QPointer<frmRIVDetails>& w = windows[env.engineName()];
    if (w) return *w;
    w = new frmRIVDetails;
    w->setOptions(1);
    if (!w->load()) throw std::runtime_error("the entry window did not load");
    w->cboLocation->setTag(env.largestLocation);
    w->txtRemarks->setPlainText(kBigPurpose);
    // A missing packing is read as 0, so the cell always gets a number.
    const db::Rows items = env.db().rows(QStringLiteral("SELECT A.ItemID, COALESCE(B.Packing, 0) AS Packing FROM tbInvent A "
                                                        "INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID WHERE A.LocationID = :l "
                                                        "ORDER BY A.ItemID LIMIT 200"),
                                         {{QStringLiteral("l"), env.largestLocation}});
    // Checked before the rows are filled, because the loop reads the item at r - 1 for all 200
    // rows.
    if (items.size() < kBigLines) throw std::runtime_error("the largest location carries fewer than 200 items");
    // One row more than the lines, because row 0 is not used for a line.
    w->geList->setRowCount(kBigLines + 1);
    for (int r = 1; r <= kBigLines; ++r) {
        const db::Row& i = items.at(r - 1);
        w->geList->setCellText(r, frmRIVDetails::colCode, i.text(QStringLiteral("ItemID")));
        w->geList->setCellText(r, frmRIVDetails::colDescription, QStringLiteral("BENCH ITEM %1").arg(r));
        w->geList->setCellText(r, frmRIVDetails::colPacking, QString::number(i.integer(QStringLiteral("Packing"))));
        w->geList->setCellText(r, frmRIVDetails::colQty, QString::number(r % 40 + 1));
        w->geList->setCellText(r, frmRIVDetails::colPrice1, QStringLiteral("12.5"));
        w->geList->setCellText(r, frmRIVDetails::colUOMID, QStringLiteral("1"));
        w->geList->setCellText(r, frmRIVDetails::colBOH, QStringLiteral("40"));
        // The cells hold text as typed, so the date is given as text; it is the same first day of
        // 1900 that lineValues uses.
        w->geList->setCellText(r, frmRIVDetails::colDDate, QStringLiteral("01/01/1900"));
    }
    return *w;
}

// Unposted 200-line requisitions waiting to be posted: two lines per item, each from a request
// order of its own, so the posting merges them.
std::deque<int>& waiting(const Env& env)
{
    // The record numbers belong to one database, so each engine has its own queue. It lives in
    // memory only and starts empty in each process.
    static QMap<QString, std::deque<int>> queues;
    return queues[env.engineName()];
}

// Makes the given number of unposted requisitions. 100 items written twice give the 200 lines, and
// the posting brings them back to 100.
void prepareForPosting(Env& env, int count)
{
    db::Connection& c = env.db();
    const db::Rows items = c.rows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :l ORDER BY ItemID LIMIT 100"),
                                  {{QStringLiteral("l"), env.largestLocation}});
    for (int n = 0; n < count; ++n) {
        // A transaction for each requisition, so the next key is drawn after the one before it has
        // been committed.
        db::Transaction t(c);
        const int record = int(c.nextKey(QStringLiteral("tbInvRIVHeader"), QStringLiteral("RecordNumber")));
        // Status U and EditCount 0 are what the bare posting's update looks for; a header with
        // other values would not be changed by it.
        c.exec(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, orderStatus, EditCount) "
                              "VALUES (:r, :n, :d, :l, :p, 'U', 0)"),
               {{QStringLiteral("r"), record}, {QStringLiteral("n"), QStringLiteral("BP%1").arg(record)},
                {QStringLiteral("d"), QDateTime::currentDateTime()}, {QStringLiteral("l"), env.largestLocation}, {QStringLiteral("p"), kBigPurpose}});
        QList<QVariantList> lines;
        // The two copies carry different documents, for record 812 "BRO-812-0" and "BRO-812-1".
        // Each copy asks for 3 of an item, so the merged line has 6.
        for (int copy = 0; copy < 2; ++copy)
            for (const db::Row& i : items)
                lines << lineValues(record, i.text(QStringLiteral("ItemID")), 3, QStringLiteral("BRO-%1-%2").arg(record).arg(copy));
        c.insertRows(QStringLiteral("tbInvRIVDetails"), kLineColumns, lines);
        t.commit();
        // Queued only after the commit, so the queue holds no record whose rows were not written.
        waiting(env).push_back(record);
    }
}

// Hands out each record once, because a posted requisition cannot be posted again.
int nextToPost(Env& env)
{
    // Makes one on the spot when the queue is empty, as on the first run; later runs find those
    // made ahead.
    if (waiting(env).empty()) prepareForPosting(env, 1);
    // The number is copied before the entry is removed, as pop_front gives nothing back.
    const int record = waiting(env).front();
    waiting(env).pop_front();
    return record;
}

// Withdrawals of an item over the last months divided by the number of months: a sum of 90 in
// either sign over 3 months gives 30.
QString amcSql(const Env& env)
{
    // MAX gives a row even when the table is empty, so a missing, null or zero setting becomes 1
    // and the division below cannot be by zero.
    const QString months = QStringLiteral("(SELECT COALESCE(MAX(NULLIF(CAST(NumOfMonths AS INTEGER), 0)), 1) FROM tbHospitalInfo)");
    // Midnight at the start of the window. On SQLite it is written out in full with its time,
    // because dates are compared there as text. The %Y, %m and the like are left alone by arg,
    // which replaces only a % followed by a number.
    const QString start = sqlite(env) ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', date('now','localtime'), (-%1) || ' months')").arg(months)
                                      : QStringLiteral("(CAST(CURRENT_DATE AS TIMESTAMP) - %1 * INTERVAL '1 month')").arg(months);
    // Midnight of tomorrow, compared with "less than", so that all of today's movements count
    // whatever their time.
    const QString end = sqlite(env) ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', date('now','localtime'), '1 days')")
                                    : QStringLiteral("(CAST(CURRENT_DATE AS TIMESTAMP) + INTERVAL '1 day')");
    // The grouping matters when nothing was withdrawn: the query then gives no row, where a plain
    // sum would give one row with null. The arguments are set in one pass, in the order months,
    // start, end.
    return QStringLiteral("SELECT ABS(SUM(S.Quantity)) / %1 FROM tbInvStockCard S WHERE S.LocationID = ? AND S.ItemID = ? "
                          "AND S.SummaryCode = 'WD' AND S.TransDate >= %2 AND S.TransDate < %3 GROUP BY S.ItemID")
        .arg(months, start, end);
}

// The same function the register's runs call, so what it makes here is found done later.
const AdditionRegistrar added{ensureRequisitions};

// The program's run and the bare run of a case work on the same kind of data, so the second can
// serve as the floor for the first.
const Registrar cases{{
    {QStringLiteral("RequisitionRegister"), QStringLiteral("the register's list of 5,000 requisitions, coloured in its grid"),
     [](Env& env) {
         // Must come before the window is filled, because it also gives the user the locations
         // whose requisitions are listed.
         ensureRequisitions(env);
         frmRIVHeader& w = registerWindow(env);
         w.LoadHeader(1);
         // Far below the 4,584 expected when none is skipped: it catches a list that came back
         // empty or cut short, not an exact count.
         if (w.grdPRList->Rows() < 1000) throw std::runtime_error("the register listed too few requisitions");
     },
     [](Env& env) {
         ensureRequisitions(env);
         bare::rows(env.qt(), listSql(env), {env.userId});
     },
     {}},

    {QStringLiteral("RequisitionSave200"), QStringLiteral("a new requisition of 200 lines saved"),
     [](Env& env) {
         // The first call also fills the window; after that it comes back ready.
         frmRIVDetails& w = bigWindow(env);
         if (!w.SaveData()) throw std::runtime_error("the requisition was not saved");
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         // Paired with bare::commit below; the number, the header and the lines are written
         // together or not at all.
         bare::begin(env);
         // The number drawn first, the write lock the program's save takes first (on PostgreSQL the
         // counter's row lock; the new record's key under the header's lock, as the program's).
         QSqlQuery& number = bare::prepared(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = ? AND LocationID = ? "
                                                              "RETURNING LastNumber"));
         number.bindValue(0, QStringLiteral("RIV"));
         number.bindValue(1, QStringLiteral(""));
         // The update returns a row only if the counter exists, so having none means that no
         // number has been drawn yet for this kind.
         if (!number.exec() || !number.next()) throw std::runtime_error("the requisitions are not numbered yet");
         // The letter keeps these numbers apart from the B and BP numbers of the prepared
         // requisitions: 57 gives "X57".
         const QString riv = QStringLiteral("X%1").arg(number.value(0).toLongLong());
         number.finish();
         // Holds other sessions that take the same lock until the commit, so two of them cannot
         // read the same highest key. SQLite needs none, since it lets only one connection write
         // at a time and the update above has already made this one the writer.
         if (!sqlite(env)) bare::rows(d, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("tbInvRIVHeader")});
         QSqlQuery key(d);
         // On an empty table MAX is null, which is read as 0, so the first record is 1.
         key.exec(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRIVHeader"));
         key.next();
         const int record = key.value(0).toInt();
         key.finish();
         // A search for the drawn number among the headers; the result is not looked at, only its
         // cost is counted.
         bare::rows(d, QStringLiteral("SELECT 1 FROM tbInvRIVHeader WHERE RIVNumber = ?"), {riv});
         bare::exec(d, QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, Requisitioner, "
                                      "PreparedBy, orderStatus, isEP, EditCount) VALUES (?, ?, ?, ?, ?, ?, ?, 'U', 0, 0)"),
                    {record, riv, QDate::currentDate(), env.largestLocation, kBigPurpose, env.userId, env.userId});
         // The key is new, so there are normally no lines to remove; the statement is run for its
         // share of the time.
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRIVDetails WHERE RecordNumber = ?"), {record});
         // The lines in one statement (prepared once on SQLite, one set of arrays on PostgreSQL).
         frmRIVDetails& w = bigWindow(env);
         // The 25 values of each line follow the order of the columns below. Item, quantity,
         // description and packing are read back from the grid, the rest are fixed, and the last
         // six are null.
         QList<QVariantList> lines;
         for (int r = 1; r <= kBigLines; ++r)
             lines << QVariantList{record, w.geList->CellText(r, frmRIVDetails::colCode), 40.0,
                                   w.geList->CellText(r, frmRIVDetails::colQty).toDouble(), 1, 0.0, QStringLiteral("1900-01-01"), 0.0,
                                   12.5, 0.0, 0.0, 0.0, 0, w.geList->CellText(r, frmRIVDetails::colDescription), QVariant(), 0.0, 0.0,
                                   w.geList->CellText(r, frmRIVDetails::colPacking).toInt(), QString(), QVariant(), QVariant(),
                                   QVariant(), QVariant(), QVariant(), QVariant()};
         // Each entry joins the column's name and its SQL type, so a change to a value's kind
         // above needs the type changed here.
         bare::insertRows(d, QStringLiteral("tbInvRIVDetails"),
                          {QStringLiteral("RecordNumber INTEGER"), QStringLiteral("ItemID VARCHAR"), QStringLiteral("OnHand FLOAT8"),
                           QStringLiteral("Qty FLOAT8"), QStringLiteral("UOM INTEGER"), QStringLiteral("AMC FLOAT8"),
                           QStringLiteral("LastDeliveryDate TIMESTAMP"), QStringLiteral("LastDeliveryQty FLOAT8"), QStringLiteral("UnitCost NUMERIC"),
                           QStringLiteral("UnitCost1 NUMERIC"), QStringLiteral("UnitCost2 NUMERIC"), QStringLiteral("UnitCost3 NUMERIC"),
                           QStringLiteral("bitGeneric SMALLINT"), QStringLiteral("GenericName VARCHAR"), QStringLiteral("GLCode VARCHAR"),
                           QStringLiteral("DT FLOAT8"), QStringLiteral("SSL FLOAT8"), QStringLiteral("Packing INTEGER"),
                           QStringLiteral("Remarks VARCHAR"), QStringLiteral("StockUsed FLOAT8"), QStringLiteral("Interval FLOAT8"),
                           QStringLiteral("Consumption FLOAT8"), QStringLiteral("ReOrder FLOAT8"), QStringLiteral("DocNum TEXT"),
                           QStringLiteral("TLocID TEXT")},
                          lines);
         // Makes the save lasting and lets go of the counter row and the advisory lock, both held
         // until the transaction ends.
         bare::commit(env);
     },
     {},
     QStringLiteral("a save at a click, 200 lines: some 5.8-12 / 4.2-7 ms on SQLite and 4.7-10 / 4.4-8 on PostgreSQL; a profile puts the time above the floor in the "
                    "window reading its 200 lines back from the grid as typed (each quantity's text checked as a number, each date's "
                    "text read as a date: half of the program's side, 11.8 M of 24.1 M instructions) and in its check of the entries "
                    "left unsaved (3.3 M); its insert of the lines (7.7 M) is within a tenth of the floor's whole side (8.1 M)")},

    {QStringLiteral("RequisitionPost200"), QStringLiteral("a 200-line requisition posted, its lines merged per item"),
     [](Env& env) {
         // Taken before the transaction is opened, because with an empty queue it makes a
         // requisition in a transaction of its own.
         const int record = nextToPost(env);
         db::Transaction t(env.db());
         // Any result but Done throws before the commit is reached.
         if (sp_Inv_PostRIV(env.db(), record, 0, true) != RIVChange::Done) throw std::runtime_error("the requisition was not posted");
         t.commit();
     },
     [](Env& env) {
         // A different record from the program's, which has been posted by now and no longer has
         // status U.
         const int record = nextToPost(env);
         QSqlDatabase d = env.qt();
         d.transaction();
         // The conditions let the posting through only for a header that is still unposted and
         // unedited; a null or empty status counts as U.
         bare::exec(d, QStringLiteral("UPDATE tbInvRIVHeader SET orderStatus = 'P', EditCount = EditCount + 1 WHERE RecordNumber = ? "
                                      "AND EditCount = 0 AND COALESCE(NULLIF(orderStatus, ''), 'U') = 'U'"),
                    {record});
         // Clears merged lines left from before, so that the insert below does not add to them.
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRIVDetails_Consolidated WHERE RecordNumber = ?"), {record});
         // One row for each item: the quantities are added up and the other columns take their
         // highest value, so two lines of 3 become one of 6. The highest SequenceNumber is kept to
         // order the merged lines later. The document and location lists start as null and are
         // filled in below.
         bare::exec(d, QStringLiteral("INSERT INTO tbInvRIVDetails_Consolidated (RecordNumber, ItemID, onhand, Qty, UOM, AMC, LastDeliveryDate, "
                                      "LastDeliveryQty, unitcost, bitGeneric, GenericName, GLCode, DT, SSL, SequenceNumber, Packing, UnitCost1, "
                                      "UnitCost2, UnitCost3, Remarks, VatInclusive, Docnum, TLocID) "
                                      "SELECT RecordNumber, ItemID, MAX(OnHand), SUM(Qty), MAX(UOM), MAX(AMC), MAX(LastDeliveryDate), "
                                      "MAX(LastDeliveryQty), MAX(UnitCost), MAX(CAST(bitGeneric AS INTEGER)), MAX(GenericName), "
                                      "MAX(COALESCE(GLCode, '')), MAX(DT), MAX(SSL), MAX(SequenceNumber), MAX(Packing), MAX(UnitCost1), "
                                      "MAX(UnitCost2), MAX(UnitCost3), MAX(Remarks), MAX(COALESCE(VatInclusive, '')), NULL, NULL "
                                      "FROM tbInvRIVDetails WHERE RecordNumber = ? GROUP BY RecordNumber, ItemID"),
                    {record});
         // The lists of numbers per item, then written to the merged lines.
         QSqlQuery& lines = bare::prepared(d, QStringLiteral("SELECT ItemID, DocNum, TLocID FROM tbInvRIVDetails WHERE RecordNumber = ? ORDER BY SequenceNumber"));
         // The lines are read in their sequence, so the joined lists keep the order in which the
         // lines were entered.
         lines.bindValue(0, record);
         lines.exec();
         // For each item the documents and the target locations, always added in pairs, so the
         // second document belongs to the second location.
         QMap<QString, QPair<QStringList, QStringList>> lists;
         while (lines.next()) {
             lists[lines.value(0).toString()].first << lines.value(1).toString();
             lists[lines.value(0).toString()].second << lines.value(2).toString();
         }
         // The read is closed before the statements that write to these tables.
         lines.finish();
         QList<QVariantList> numbers;
         // The two lines of an item give "BRO-812-0 ,BRO-812-1" and "19 ,19"; the values stand in
         // the order key, key, documents, locations.
         for (auto it = lists.cbegin(); it != lists.cend(); ++it)
             numbers << QVariantList{record, it.key(), it->first.join(QStringLiteral(" ,")), it->second.join(QStringLiteral(" ,"))};
         // The first pair of columns finds the merged line and the second pair is written to it.
         bare::updateRows(d, QStringLiteral("tbInvRIVDetails_Consolidated"), {QStringLiteral("RecordNumber INTEGER"), QStringLiteral("ItemID VARCHAR")},
                          {QStringLiteral("Docnum TEXT"), QStringLiteral("TLocID TEXT")}, numbers);
         // Ties a request order to its line by document, item and target location. The text is
         // used twice in the update, so its one placeholder has to be bound twice.
         const QString match = QStringLiteral(
             "FROM tbInvRIVDetails B WHERE B.RecordNumber = ? AND B.DocNum = tbInvRequestOrder.DocumentNumber "
             "AND B.ItemID = tbInvRequestOrder.ItemID AND B.TLocID = tbInvRequestOrder.TargetLocationID");
         // Has to run while the single lines still exist: after the merge DocNum holds a joined
         // list that equals no one document. Each request order gets the quantity of its own line,
         // here 3 and not the merged 6. Without the EXISTS, request orders that have no line here
         // would also be set to P, with a null quantity.
         bare::exec(d, QStringLiteral("UPDATE tbInvRequestOrder SET ApprovedQty = (SELECT SUM(B.Qty) %1), status = 'P' WHERE EXISTS (SELECT 1 %1)")
                           .arg(match),
                    {record, record});
         // The single lines may go only now, with their sums and lists kept in the merged table
         // and the request orders updated.
         bare::exec(d, QStringLiteral("DELETE FROM tbInvRIVDetails WHERE RecordNumber = ?"), {record});
         // Puts the merged lines in place of the single ones, 100 for the 200 removed.
         // SequenceNumber is not copied, only used to insert them in the order of the old lines.
         bare::exec(d, QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, "
                                      "UnitCost, bitGeneric, GenericName, GLCode, DT, SSL, Packing, UnitCost1, UnitCost2, UnitCost3, Remarks, "
                                      "VatInclusive, DocNum, TLocID) SELECT RecordNumber, ItemID, onhand, Qty, UOM, AMC, LastDeliveryDate, "
                                      "LastDeliveryQty, unitcost, bitGeneric, GenericName, GLCode, DT, SSL, Packing, UnitCost1, UnitCost2, "
                                      "UnitCost3, Remarks, VatInclusive, Docnum, TLocID FROM tbInvRIVDetails_Consolidated WHERE RecordNumber = ? "
                                      "ORDER BY SequenceNumber"),
                    {record});
         d.commit();
     },
     // The next two requisitions to post: one for the bare statements, one for the next run.
     [](Env& env) { prepareForPosting(env, 2); }},

    {QStringLiteral("RequisitionAMC"), QStringLiteral("sp_Inv_AMC of 200 items at the largest location"),
     [](Env& env) {
         // The averages are not used; only the time of asking for them matters.
         for (const QString& item : env.items) sp_Inv_AMC(env.db(), item, env.largestLocation);
     },
     // Each item picked is an action of its own: its statement is prepared for it.
     [](Env& env) {
         // The text does not depend on the item, so it is built once and the location and item are
         // bound for each call.
         const QString sql = amcSql(env);
         for (const QString& item : env.items) bare::rows(env.qt(), sql, {env.largestLocation, item});
     },
     {}},
}};

} // namespace

} // namespace bench
