// Returns, credit memos and payment requests on the generated receiving reports: the return
// picker's documents (the busiest supplier at the largest location) and the lines of a 500-line
// invoice, the payment request's invoice list of the busiest supplier, a 200-line return saved,
// and a credit memo; each against the bare statements of the same work. What writes is rolled back
// on both sides, so the hospital stays as it was.
#include "Bench.h"
#include "HospitalReceiving.h"

#include "receiving/frmInvoiceList.h"
#include "server/procs/payables/PaymentRequestProcs.h"
#include "server/procs/returns/ReturnProcs.h"
#include "server/procs/stock/StockCardProcs.h"

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>
#include <stdexcept>

namespace bench {

namespace {

// The number of lines the saved return takes from the invoice's items, on both sides of
// ReturnSave200. ReturnPickerLines also uses it as the least number of lines it accepts. The case
// name ReturnSave200 and its description spell out 200, so they have to change along with this.
constexpr int kReturnLines = 200;

// Tells the two dialects apart: where this is false, the bare statements use PostgreSQL syntax
// (unnest, FOR UPDATE).
bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The current time cut to whole seconds, since QTime is built without its milliseconds:
// 10:15:42.873 becomes 10:15:42.000. The clock is read once into t, so the date and the time
// cannot come from either side of midnight.
QDateTime now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// SQL (positional): what the invoice of document H brought in of the item of line D at the
// location from the supplier. Binds: location, supplier.
const QString kReceivedSql = QStringLiteral(
    "COALESCE((SELECT SUM(SC.Quantity) FROM tbInvStockCard SC WHERE SC.LocationID = ? AND SC.ItemID = D.ItemID AND SC.SummaryCode = 'PU' "
    "AND SC.TargetLocationID = ? AND UPPER(TRIM(SC.RefNum)) = UPPER(TRIM(H.TransNum))), 0)");

// SQL (positional): what the supplier's returns took back of that item against the invoice.
// Binds: supplier, location.
const QString kReturnedSql = QStringLiteral(
    "COALESCE((SELECT SUM(RD.Quantity) FROM tbInvRRHeader RH INNER JOIN tbInvRRDetails RD ON RD.RecordNumber = RH.RecordNumber "
    "WHERE RH.SupplierID = ? AND RH.LocationID = ? AND RH.SummaryCode = 'RS' AND UPPER(TRIM(RH.DocNum)) = UPPER(TRIM(H.TransNum)) "
    "AND RD.ItemID = D.ItemID AND RH.RecordNumber <> 0), 0)");

// SQL (positional): what may still be returned of line D of document H. Binds: location,
// supplier, supplier, location.
const QString kLeftSql = kReceivedSql + QStringLiteral(" - ") + kReturnedSql;

// The lines of one invoice with something left to return, with what the invoice brought in of
// each item: each figure looked up once per line (the lines materialised before the left
// quantity is filtered on).
int returnLinesBare(Env& env, const QString& invoice)
{
    const ReceivingFacts& f = receivingFacts(env);
    // The two figures stand in the select list, ahead of the WHERE, so their four binds come
    // first: location, supplier for what came in, supplier, location for what went back, then
    // supplier, location and invoice for the header. The figures are summed per item, not per lot,
    // so two lots of one item on the invoice show the same amounts. An item with 10 received and 4
    // returned is listed with 6 left; with 10 returned the difference is 0 and its lines drop out.
    return bare::rows(env.qt(),
                      QStringLiteral("WITH X AS MATERIALIZED (SELECT M.ItemName, M.ItemDesc, D.ItemID, D.LotNumber, D.ExpirationDate, D.Packing, "
                                     "D.VatInclusive, D.VAT, D.Discount, D.AddDiscount, D.NetCost, D.RecordNumber, %1 AS Received, %2 AS Returned "
                                     "FROM tbInvRRHeader H INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                                     "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE H.SupplierID = ? AND H.LocationID = ? "
                                     "AND H.SummaryCode = 'PU' AND H.Status = 'P' AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                     "AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(?))) "
                                     "SELECT X.*, X.Received - X.Returned FROM X WHERE X.Received - X.Returned > 0 "
                                     "ORDER BY X.RecordNumber, X.ItemID, X.LotNumber")
                          .arg(kReceivedSql, kReturnedSql),
                      {f.location, f.supplier, f.supplier, f.location, f.supplier, f.location, invoice});
}

// Builds the return that ReturnSave200 saves through the program. DocNum carries the invoice's
// number, which is how a return is matched to its invoice in kReturnedSql. The figures here are
// repeated as literals in the bare side of that case, so a change to cost, quantity, VAT or
// remarks has to be made in both for the two to write the same rows.
returns::ReturnDocument return200(Env& env)
{
    const ReceivingFacts& f = receivingFacts(env);
    returns::ReturnDocument doc;
    doc.LocationID = f.location;
    doc.SupplierID = f.supplier;
    doc.TransDate = now();
    doc.TransNum = QStringLiteral("New");
    doc.DocNum = f.postedInvoice;
    doc.Remarks = QStringLiteral("DAMAGED IN TRANSIT");
    // The same slice of items as the bare side takes. If the invoice has fewer than 200 items, mid
    // gives what there is and both sides shrink alike.
    for (const QString& item : f.postedItems.mid(0, kReturnLines)) {
        returns::ReturnLine l;
        l.ItemID = item;
        l.Quantity = 1;
        l.NetCost = Currency::fromString(QStringLiteral("12.5"));
        // The total equals the unit cost only because the quantity is 1: 1 x 12.5 = 12.5. Another
        // quantity needs the total multiplied here and in the bare lines.
        l.TotalNetCost = l.NetCost;
        l.ListCost = l.NetCost;
        l.Packing = 1;
        l.VATInclusive = QStringLiteral("Y");
        l.VAT = 12;
        doc.lines << l;
    }
    return doc;
}

// Each case gives its name, its description, the program's way of doing the work and then the bare
// statements for the same work. The program's side throws when it reads nothing, so that an empty
// result is not measured as a fast one. The lambdas capture nothing and take their facts from env,
// so one case serves either engine.
const Registrar cases{{
    {QStringLiteral("ReturnPickerList"), QStringLiteral("the return picker of the busiest supplier at the largest location"),
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         // The form is built anew on each run, and its supplier, location and summary code are set
         // before load(), which has to find them in place.
         frmInvoiceList w;
         w.isReturn = true;
         w.SupplierID = f.supplier;
         w.LocationID = f.location;
         w.SummaryCode = QStringLiteral("PU");
         if (!w.load()) throw std::runtime_error("the return picker did not open");
         // A grid's first row is counted as its heading, so 2 rows are the least that hold any
         // data. Both grids are checked because opening the picker fills the invoice list and also
         // the lines of an invoice.
         if (w.flexMSHInvoice->Rows() < 2 || w.flexInvDetails->Rows() < 2) throw std::runtime_error("the return picker is empty");
     },
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         QString first;
         // The reference is to a statement kept by bare::prepared, not one owned here, hence the
         // finish() below once the rows are read. An invoice is listed when at least one of its
         // lines has something left; EXISTS can stop at the first such line.
         QSqlQuery& q = bare::prepared(
             env.qt(), QStringLiteral("SELECT H.TransNum, H.TransDate, (SELECT SUM(A.TotalNetCost) FROM tbInvRRDetails A WHERE A.RecordNumber = "
                                      "H.RecordNumber), H.PONumber, H.RIVNumber, H.RecordNumber, H.DocNum FROM tbInvRRHeader H "
                                      "WHERE H.SupplierID = ? AND H.LocationID = ? AND H.SummaryCode = 'PU' AND H.Status = 'P' "
                                      "AND COALESCE(H.CorrectionEntry, 0) = 0 AND EXISTS (SELECT 1 FROM tbInvRRDetails D "
                                      "WHERE D.RecordNumber = H.RecordNumber AND %1 > 0) ORDER BY H.TransDate DESC, H.RecordNumber DESC")
                           .arg(kLeftSql));
         // Binds in the order of the question marks. Here the left quantity stands inside the
         // WHERE, after the header's conditions, so supplier and location come first and the four
         // of kLeftSql follow: location, supplier, supplier, location. This is the reverse of
         // returnLinesBare, where the figures come before the header's binds.
         const QVariantList values{f.supplier, f.location, f.location, f.supplier, f.supplier, f.location};
         for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
         if (!q.exec()) throw std::runtime_error("the bare list failed");
         // top is true for the first row only. The list is sorted by date descending, then by
         // record number descending, so the invoice kept in first is the newest one.
         for (bool top = true; q.next(); top = false) {
             // All seven selected columns are taken from each row, so the bare side also pays for
             // reading the values; a column added to the SELECT needs this bound raised.
             for (int i = 0; i < 7; ++i) (void)q.value(i);
             if (top) first = q.value(0).toString();
         }
         q.finish();
         // The lines of the top invoice are read as well, to match the details grid that the
         // program's side fills.
         returnLinesBare(env, first);
     },
     {}},

    {QStringLiteral("ReturnPickerLines"), QStringLiteral("the lines of a 500-line invoice left to return"),
     [](Env& env) {
         const ReceivingFacts& f = receivingFacts(env);
         // Only lines with something left are expected back, and at least 200 of them are asked
         // for, as many as ReturnSave200 returns from the same invoice.
         if (returns::returnDocumentLines(env.db(), f.supplier, f.location, f.postedInvoice, QStringLiteral("PU")).size() < kReturnLines)
             throw std::runtime_error("the invoice's lines are missing");
     },
     [](Env& env) { returnLinesBare(env, receivingFacts(env).postedInvoice); },
     {}},

    {QStringLiteral("PaymentInvoiceList"), QStringLiteral("the payment request's invoice list of the busiest supplier"),
     [](Env& env) {
         if (sp_inv_ReqPayment_Invoice(env.db(), receivingFacts(env).supplier, QStringLiteral("PU")).isEmpty())
             throw std::runtime_error("the invoice list is empty");
     },
     [](Env& env) {
         // An invoice's amount is its own lines plus those of the posted correction entries that
         // share its RRNumber: lines of 1000 and a correction of -50 give 950. Each sum is
         // coalesced to 0 by itself, because an invoice without corrections would otherwise get
         // NULL for the whole amount. Invoices already on a payment request are left out, but a
         // request detail with RecordNumber 0 does not count as one. There is no condition on
         // location, so the supplier's invoices from every location are listed.
         bare::rows(env.qt(),
                    QStringLiteral("SELECT H.TransNum, H.InvoiceDate, COALESCE((SELECT SUM(D.TotalNetCost) FROM tbInvRRDetails D "
                                   "WHERE D.RecordNumber = H.RecordNumber), 0) + COALESCE((SELECT SUM(CD.TotalNetCost) FROM tbInvRRHeader CH "
                                   "INNER JOIN tbInvRRDetails CD ON CD.RecordNumber = CH.RecordNumber WHERE CH.RRNumber = H.RRNumber "
                                   "AND CH.CorrectionEntry = 1 AND CH.Status = 'P' AND CH.SummaryCode = H.SummaryCode "
                                   "AND CH.RecordNumber <> H.RecordNumber), 0), H.RRNumber, H.TransDate, H.RecordNumber, H.PONumber, H.PODate "
                                   "FROM tbInvRRHeader H WHERE H.SupplierID = ? AND H.SummaryCode = 'PU' AND H.Status = 'P' "
                                   "AND COALESCE(H.CorrectionEntry, 0) = 0 AND NOT EXISTS (SELECT 1 FROM tbInvReqPaymentDetails P "
                                   "WHERE P.RRRecordNumber = H.RecordNumber AND P.RecordNumber <> 0) "
                                   "ORDER BY H.TransDate DESC, H.RecordNumber DESC"),
                    {receivingFacts(env).supplier});
     },
     {}},

    {QStringLiteral("ReturnSave200"), QStringLiteral("a new 200-line return against a 500-line invoice saved, rolled back"),
     [](Env& env) {
         static QMap<QString, returns::ReturnDocument> documents;
         // The document is built on the first run for an engine and kept under the engine's name,
         // so later runs measure the save and not the building. Its TransDate therefore stays that
         // of the first run.
         if (!documents.contains(env.engineName())) documents[env.engineName()] = return200(env);
         // A copy is handed to saveReturn, so that anything the save might set in the document
         // does not carry over into the next run.
         returns::ReturnDocument doc = documents[env.engineName()];
         // Rolled back as the bare statements are: the invoice keeps what may go back.
         db::Transaction t(env.db());
         returns::saveReturn(env.db(), doc, true);
         t.rollback();
     },
     [](Env& env) {
         // Rolled back: the key and the number drawn, the number's check, what is left of the 200
         // items and their stock in one statement, the header and the lines written.
         const ReceivingFacts& f = receivingFacts(env);
         QSqlDatabase d = env.qt();
         const QStringList items = f.postedItems.mid(0, kReturnLines);
         bare::begin(env);
         QSqlQuery key(d);
         // The next key is one above the highest: 5000 gives 5001, and an empty table gives 1
         // through the COALESCE.
         if (!key.exec(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader")) || !key.next())
             throw std::runtime_error("no key");
         const qint64 record = key.value(0).toLongLong();
         bare::exec(d, QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = LastNumber + 1 WHERE DocKind = 'CM' AND LocationID = ''"));
         // The number is made from the key, not read back from the counter raised above: key 5001
         // gives CMB5001. It is therefore as unique as the key is.
         const QString number = QStringLiteral("CMB%1").arg(record);
         bare::rows(d, QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE UPPER(TRIM(TransNum)) = UPPER(TRIM(?)) AND RecordNumber <> ?"),
                    {number, record});
         // Per item of the return, in one statement: what the invoice brought in, what returns took
         // back against it, and the stock row (index seeks per item).
         const QString list = sqlite(env) ? QStringLiteral("(SELECT value AS ItemID FROM json_each(?)) I")
                                          : QStringLiteral("unnest(CAST(? AS VARCHAR[])) AS I(ItemID)");
         // All items travel in one bound value, a JSON array such as ["A1","A2"] on SQLite and an
         // array on PostgreSQL. The statement's text thus stays the same however many items the
         // return has.
         const QString value = sqlite(env) ? QStringLiteral("[\"") + items.join(QStringLiteral("\",\"")) + QStringLiteral("\"]")
                                           : bare::arrayOf(items);
         // Nine binds in the order of the text: three for what came in, four for what went back,
         // then the item list in place of %1, and last the location of the stock join. The
         // return's own record is excluded from what went back, so that it would not count against
         // itself. The left joins keep an item that has no stock row.
         bare::rows(d, QStringLiteral("SELECT I.ItemID, (SELECT SUM(C.Quantity) FROM tbInvStockCard C WHERE C.LocationID = ? AND C.ItemID = I.ItemID "
                                      "AND C.SummaryCode = 'PU' AND C.TargetLocationID = ? AND UPPER(TRIM(C.RefNum)) = UPPER(TRIM(?))), "
                                      "(SELECT SUM(R.Quantity) FROM tbInvRRHeader H INNER JOIN tbInvRRDetails R ON R.RecordNumber = H.RecordNumber "
                                      "WHERE H.SupplierID = ? AND H.LocationID = ? AND H.SummaryCode = 'RS' AND UPPER(TRIM(H.DocNum)) = UPPER(TRIM(?)) "
                                      "AND R.ItemID = I.ItemID AND H.RecordNumber <> ?), S.OnHand, N.Location FROM %1 "
                                      "LEFT JOIN tbInvent S ON S.LocationID = ? AND S.ItemID = I.ItemID LEFT JOIN tbInvLocation N ON N.LocationID = S.LocationID")
                           .arg(list),
                    {f.location, f.supplier, f.postedInvoice, f.supplier, f.location, f.postedInvoice, record, value, f.location});
         // Summary code RS with the invoice's number in DocNum is what kReturnedSql looks for, so
         // within this transaction the header and its lines count as returned against the invoice.
         bare::exec(d, QStringLiteral("INSERT INTO tbInvRRHeader (SummaryCode, RecordNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, "
                                      "CorrectionEntry, Remarks, DocNum, RIVNumber, EditCount) VALUES ('RS', ?, ?, ?, ?, ?, '', 0, ?, ?, '', 0)"),
                    {record, f.location, f.supplier, now(), number, QStringLiteral("DAMAGED IN TRANSIT"), f.postedInvoice});
         // The lines by the many-row insert (one statement prepared once), as the program writes them.
         QList<QVariantList> lines;
         for (int i = 0; i < items.size(); ++i)
             lines << QVariantList{record, i + 1, items[i], 1.0, 12.5, QVariant(), QString(), 12.5, QVariant(), 1, 0.0, 0.0, 12.5,
                                   QStringLiteral("Y"), 12.0};
         bare::insertRows(d, QStringLiteral("tbInvRRDetails"),
                          {QStringLiteral("RecordNumber BIGINT"), QStringLiteral("LineNo INTEGER"), QStringLiteral("ItemID VARCHAR"),
                           QStringLiteral("Quantity FLOAT8"), QStringLiteral("NetCost NUMERIC"), QStringLiteral("ExpirationDate DATE"),
                           QStringLiteral("LotNumber VARCHAR"), QStringLiteral("TotalNetCost NUMERIC"), QStringLiteral("AverageCost NUMERIC"),
                           QStringLiteral("Packing INTEGER"), QStringLiteral("Discount FLOAT8"), QStringLiteral("AddDiscount NUMERIC"),
                           QStringLiteral("ListCost NUMERIC"), QStringLiteral("VatInclusive VARCHAR"), QStringLiteral("VAT FLOAT8")},
                          lines);
         // The counter's increase is undone together with the rows, so the next run finds the same
         // highest key and draws the same record and number again.
         bare::rollback(env);
     },
     {}},

    {QStringLiteral("CreditMemo"), QStringLiteral("a supplier's credit memo on one item of the largest location, rolled back"),
     [](Env& env) {
         stockcard::Adjustment a;
         a.location = env.largestLocation;
         // The eighth item of the list; the bare side takes the same index, so both work on the
         // same stock row.
         a.item = env.items.value(7);
         a.document = QStringLiteral("CM-BENCH");
         a.user = env.userId;
         db::Transaction t(env.db());
         // The quantity of 1 is what the bare side adds by its + 1 and writes as Quantity 1.
         stockcard::saveCreditMemo(env.db(), a, 1);
         t.rollback();
     },
     [](Env& env) {
         // Rolled back: the rows locked and read, the server's clock (the memo's date and the
         // check that it is not in the future), what is dated later, the adjustment, the card row,
         // the later balances and the stock row.
         QSqlDatabase d = env.qt();
         // SQLite has no FOR UPDATE clause, so the suffix is empty there; on PostgreSQL it holds
         // the master and stock rows until the rollback.
         const QString lock = sqlite(env) ? QString() : QStringLiteral(" FOR UPDATE");
         const QString item = env.items.value(7);
         // One moment serves the whole memo. The card row is dated exactly when, and the later
         // rows are picked by TransDate > when, so the new row is not raised a second time.
         const QDateTime when = now();
         bare::begin(env);
         bare::rows(d, QStringLiteral("SELECT CURRENT_TIMESTAMP"));
         bare::rows(d, QStringLiteral("SELECT ListCost, AverageCost FROM tbInvMaster WHERE ItemID = ?") + lock, {item});
         QSqlQuery& s = bare::prepared(d, QStringLiteral("SELECT COALESCE(OnHand, 0), LastInventoryCount, AverageCost FROM tbInvent "
                                                         "WHERE LocationID = ? AND ItemID = ?") + lock);
         s.bindValue(0, env.largestLocation);
         s.bindValue(1, item);
         if (!s.exec() || !s.next()) throw std::runtime_error("no stock row");
         // A NULL on hand has become 0 in the SELECT. The old and new balances below all start
         // from this figure: 40 on hand gives 40 and 41.
         const double onHand = s.value(0).toDouble();
         // Lets go of the result before the writes and leaves the kept statement ready for the
         // next run.
         s.finish();
         // The net movement after the memo's date: a later PU of 10 and a WD of 4 give 6. Codes in
         // neither list add 0, and rows flagged isAds are left out, a NULL flag counting as 0. The
         // result is read for its cost only; the writes below do not use it.
         bare::rows(d, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'WR') THEN Quantity "
                                      "WHEN SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -Quantity ELSE 0 END), 0) FROM tbInvStockCard "
                                      "WHERE LocationID = ? AND ItemID = ? AND TransDate > ? AND COALESCE(isAds, 0) = 0"),
                    {env.largestLocation, item, when});
         bare::exec(d, QStringLiteral("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, "
                                      "CorrectionDate, UserID, ExpiryDate, Purpose) VALUES (?, ?, 'CM-BENCH', ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {env.largestLocation, item, when, onHand, onHand + 1, 2.5, when, env.userId, QVariant(), QVariant()});
         bare::exec(d, QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, "
                                      "UserID, NetCost) VALUES (?, ?, ?, 'CM', 'CM-BENCH', 'P', 1, ?, ?, ?)"),
                    {env.largestLocation, item, when, onHand + 1, env.userId, 2.5});
         // Rolls the memo's 1 forward over the rows dated after it, so that a later balance of 45
         // becomes 46. The row just inserted already carries onHand + 1.
         bare::exec(d, QStringLiteral("UPDATE tbInvStockCard SET Balance = Balance + 1 WHERE LocationID = ? AND ItemID = ? AND TransDate > ?"),
                    {env.largestLocation, item, when});
         // The stock row ends at the same balance as the card row, with the manual count set to
         // it, the count dated to the memo and the expiry date cleared to NULL.
         bare::exec(d, QStringLiteral("UPDATE tbInvent SET OnHand = ?, LastInventoryCount = ?, ManualCount = ?, ExpiryDate = ? "
                                      "WHERE LocationID = ? AND ItemID = ?"),
                    {onHand + 1, when, onHand + 1, QVariant(), env.largestLocation, item});
         bare::rollback(env);
     },
     {},
     QStringLiteral("a memo: 0.42-0.47 / 0.33-0.35 ms on SQLite and 1.4-4.0 / 0.93-3.3 on PostgreSQL, far below what a person notices; "
                    "on PostgreSQL nine statements against the floor's eight (the item's master row; its stock row with the "
                    "card's last date and the clock; the card's balance at the memo's date, to which the memo adds what came "
                    "back; the adjustment row; the rows dated after it, which the balances roll forward over; the card row; the "
                    "stock row; the count and expiry kept; the on hand read back), where it ran ten with the rows locked and "
                    "read twice; the stock service locks and reads a document of one item by two statements of one table each, "
                    "the item bound as itself: its one statement over both tables took the server 1.07 ms a run, planned for "
                    "its values at each of a connection's first five runs (0.2-0.5 ms warm, 7 ms at a connection's first), "
                    "against the floor's master and stock reads at 0.04-0.07 ms; the client's CPU 0.55 ms against the floor's "
                    "0.35, and a profile puts the client's 0.67 M instructions (with the lock by one statement) against the "
                    "floor's 0.29 M (0.77 M before) in the stock service's rule (its rows read into its rows, the card and stock "
                    "rows bound to its set statements) and the memo's quantity and costs checked against what the columns keep")},
}};

} // namespace

} // namespace bench
