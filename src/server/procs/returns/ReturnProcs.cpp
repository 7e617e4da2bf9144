/*
 * Lists what can still be returned to a supplier, and numbers, loads and saves the return
 * documents. The figures rest on two SQL fragments, one for what an invoice brought in and one for
 * what returns took back, which the picker, the single-item queries and the save's checks share,
 * so they agree on what is left. Corrections are stored as returns with negative quantities, so a
 * plain sum gives the net. A save runs inside the caller's transaction: it locks the header table,
 * claims the document, checks the quantities and then rewrites header and lines. A stored document
 * must be loaded first, because its EditCount is what the save compares.
 */
#include "server/procs/returns/ReturnProcs.h"

#include "AppError.h"
#include "db/Bulk.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace returns {

namespace {

using db::params;

// The source name carried by the errors thrown here.
const QString kSource = QStringLiteral("ReturnProcs");

// Never returns, so the checks in saveReturn need no else branch. Some refusals come after the
// header's EditCount was already raised, and undoing that is left to the caller's transaction.
[[noreturn]] void refuse(const QString& text)
{
    throw AppError(vbObjectError + 100, kSource, text);
}

// Qt tells a null string from an empty one; this makes both bind as an empty text instead of
// letting a null string through as a null value.
QVariant textOrEmpty(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// SQL: what an invoice brought in of an item at :l from supplier :s (its posted 'PU' rows).
QString receivedSql(const QString& item, const QString& invoice)
{
    // item and invoice are SQL expressions, not values: a column name ties the subquery to the
    // outer row, a placeholder such as :i makes it stand alone. Numbers match regardless of case
    // and outer blanks, and COALESCE turns an invoice without receipts into 0 instead of NULL.
    return QStringLiteral("COALESCE((SELECT SUM(SC.Quantity) FROM tbInvStockCard SC WHERE SC.LocationID = :l AND SC.ItemID = %1 "
                          "AND SC.SummaryCode = 'PU' AND SC.TargetLocationID = :s AND UPPER(TRIM(SC.RefNum)) = UPPER(TRIM(%2))), 0)")
        .arg(item, invoice);
}

// SQL: the net 'RS' quantity of an item at :l and supplier :s of the returns whose `column`
// (DocNum: the invoice; TransNum: the credit memo) is `number`, return :self left out.
QString returnedSql(const QString& item, const QString& column, const QString& number)
{
    // A return of 10 and a correction of it stored as -4 sum to 6. The header's Status is not
    // tested, so returns that are still open count as well, and :self keeps a document being
    // edited from counting against itself.
    return QStringLiteral("COALESCE((SELECT SUM(RD.Quantity) FROM tbInvRRHeader RH "
                          "INNER JOIN tbInvRRDetails RD ON RD.RecordNumber = RH.RecordNumber "
                          "WHERE RH.SupplierID = :s AND RH.LocationID = :l AND RH.SummaryCode = 'RS' "
                          "AND UPPER(TRIM(RH.%2)) = UPPER(TRIM(%3)) AND RD.ItemID = %1 AND RH.RecordNumber <> :self), 0)")
        .arg(item, column, number);
}

// Any code other than 'PU' is handled by the callers as the credit-memo side, 'RS'.
bool isReceived(const QString& summaryCode)
{
    return summaryCode.trimmed().compare(QStringLiteral("PU"), Qt::CaseInsensitive) == 0;
}

// Binds the names the fragments share, :s, :l and :self. An exceptRecord of 0 is used where no
// document is to be left out, as 0 marks a return not stored yet.
db::Params keys(const QString& supplierId, const QString& locationId, qint64 exceptRecord)
{
    return params({{"s", supplierId.trimmed()}, {"l", locationId.trimmed()}, {"self", exceptRecord}});
}

// A quantity compared at six decimals, as the stock checks compare.
bool exceeds(double quantity, double limit)
{
    // Rounding both sides to whole millionths hides the noise of binary fractions: 0.1 + 0.2
    // against 0.3 compares 300000 with 300000 and does not exceed, though a plain > would say it
    // does. 0.300001 against 0.3 does exceed.
    return std::llround(quantity * 1e6) > std::llround(limit * 1e6);
}

// What a return's save checks of one item: received on the invoice and returned against it (or,
// for a correction, returned under the credit memo), and its stock row at the location.
struct ItemLimits {
    // Stays 0 for a correction, which is checked against returned alone.
    double received = 0;
    // Net of corrections, with the document being saved left out.
    double returned = 0;
    double onHand = 0;
    // Tells an item with no stock row at the location from one whose stock is 0; both have onHand
    // 0.
    bool stocked = false;
    // The location's name, empty when the item has no stock row; the refusal text then falls back
    // to the location ID.
    QString location;
};

// Must run after the document has its final RecordNumber and TransNum, since it binds both. The
// result is keyed by item ID, and an item missing from it reads as all zeros through QHash::value.
QHash<QString, ItemLimits> itemLimits(db::Connection& c, const ReturnDocument& doc, const QStringList& items)
{
    QHash<QString, ItemLimits> out;
    // A document without items has nothing to look up, so no statement is run.
    if (items.isEmpty()) return out;
    const db::Dialect& d = c.dialect();
    // Each item's figures as receivedSql and returnedSql give them for one item (index seeks per
    // item), all items in one statement.
    const QString received = doc.CorrectionEntry ? QStringLiteral("0") : receivedSql(QStringLiteral("I.ItemID"), QStringLiteral(":n"));
    // A return is counted by the invoice it refers to (DocNum), a correction by the credit memo it
    // corrects (TransNum); :n below is bound to the matching number.
    const QString returned = returnedSql(QStringLiteral("I.ItemID"), doc.CorrectionEntry ? QStringLiteral("TransNum") : QStringLiteral("DocNum"),
                                         QStringLiteral(":n"));
    db::Params p = keys(doc.SupplierID, doc.LocationID, doc.RecordNumber);
    p.insert(QStringLiteral("n"), doc.CorrectionEntry ? doc.TransNum : doc.DocNum);
    // The whole item list travels as one bound value that listTable opens up as the table I, so
    // the statement text does not grow with the document.
    p.insert(QStringLiteral("items"), db::listValue(d, items));
    for (const db::Row& r : c.rows(QStringLiteral("SELECT I.ItemID, %1 AS Received, %2 AS Returned, COALESCE(A.OnHand, 0) AS OnHand, "
                                                  "CASE WHEN A.ItemID IS NULL THEN 0 ELSE 1 END AS Stocked, COALESCE(L.Location, '') AS Location "
                                                  "FROM %3 LEFT JOIN tbInvent A ON A.LocationID = :l AND A.ItemID = I.ItemID "
                                                  "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID")
                                       .arg(received, returned, db::listTable(d, QStringLiteral(":items"), QStringLiteral("I"), QStringLiteral("ItemID"))),
                                   p)) {
        // operator[] creates the entry with its defaults, which the row's figures then overwrite.
        ItemLimits& l = out[r.text(QStringLiteral("ItemID"))];
        l.received = r.number(QStringLiteral("Received"));
        l.returned = r.number(QStringLiteral("Returned"));
        l.onHand = r.number(QStringLiteral("OnHand"));
        l.stocked = r.integer(QStringLiteral("Stocked")) != 0;
        l.location = r.text(QStringLiteral("Location")).trimmed();
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- picker

db::Rows returnDocuments(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                         const QString& summaryCode, InvoiceMatch match)
{
    // The code picks both the kind of document listed and the meaning of what is left: for
    // invoices, received less returned; for credit memos, the net quantity still standing under
    // the number.
    const bool received = isReceived(summaryCode);
    // An item with 20 received and 5 returned has 15 left and keeps its invoice in the list; once
    // 20 went back it no longer does.
    const QString left = received ? QStringLiteral("%1 - %2").arg(receivedSql(QStringLiteral("D.ItemID"), QStringLiteral("H.TransNum")),
                                                                   returnedSql(QStringLiteral("D.ItemID"), QStringLiteral("DocNum"),
                                                                               QStringLiteral("H.TransNum")))
                                  : returnedSql(QStringLiteral("D.ItemID"), QStringLiteral("TransNum"), QStringLiteral("H.TransNum"));
    // EXISTS keeps a document as soon as one of its items has something left, and lists it once
    // however many do. Only posted documents appear, and corrections are left out as they are no
    // document to return against.
    QString sql = QStringLiteral(
                      "SELECT COALESCE(H.TransNum, '') AS \"Invoice #\", H.TransDate AS \"Date\", "
                      "COALESCE((SELECT SUM(A.TotalNetCost) FROM tbInvRRDetails A WHERE A.RecordNumber = H.RecordNumber), 0) AS \"Amount\", "
                      "COALESCE(H.PONumber, '') AS \"P.O. #\", COALESCE(H.RIVNumber, '') AS \"R.I.V #\", H.RecordNumber AS \"RecordNumber\", "
                      "COALESCE(NULLIF(H.DocNum, ''), H.TransNum, '') AS \"Docnum\" "
                      "FROM tbInvRRHeader H "
                      "WHERE H.SupplierID = :s AND H.LocationID = :l AND H.SummaryCode = :code AND H.Status = 'P' "
                      "AND COALESCE(H.CorrectionEntry, 0) = 0 "
                      "AND EXISTS (SELECT 1 FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber AND %1 > 0) ")
                      .arg(left);
    // No document is being edited while the picker lists, so no return is left out of the count.
    db::Params p = keys(supplierId, locationId, 0);
    p.insert(QStringLiteral("code"), received ? QStringLiteral("PU") : QStringLiteral("RS"));
    // A blank number adds no filter and lists every document with something left.
    if (!invoiceNum.trimmed().isEmpty()) {
        if (match == InvoiceMatch::Exact) {
            sql += QStringLiteral("AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:n)) ");
            p.insert(QStringLiteral("n"), invoiceNum);
        } else {
            sql += QStringLiteral("AND %1 ").arg(c.dialect().likeNoCase(QStringLiteral("H.TransNum"), QStringLiteral(":n")));
            // The search text is bound as a pattern, so typing part of a number finds the
            // documents containing it.
            p.insert(QStringLiteral("n"), db::likeContains(invoiceNum.trimmed()));
        }
    }
    // Newest first; the record number settles the order of documents of the same date.
    return c.rows(sql + QStringLiteral("ORDER BY H.TransDate DESC, H.RecordNumber DESC"), p);
}

// Gives one row per stored line that still has something left. exceptRecord is the return being
// edited, whose own quantities would otherwise lower what it may still take.
db::Rows returnDocumentLines(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                             const QString& summaryCode, qint64 exceptRecord)
{
    const bool received = isReceived(summaryCode);
    // Received: the invoice's receipts of the item less what its returns took back. Returned: the
    // net under the credit-memo number. Each figure is looked up once per line, in the lines
    // materialised first: the left quantity is filtered on and shown twice, and an inlined
    // subquery would repeat its look-ups for every use.
    const QString figure = received ? receivedSql(QStringLiteral("D.ItemID"), QStringLiteral("H.TransNum")) : QStringLiteral("ABS(D.Quantity)");
    const QString taken = received ? returnedSql(QStringLiteral("D.ItemID"), QStringLiteral("DocNum"), QStringLiteral("H.TransNum"))
                                   : returnedSql(QStringLiteral("D.ItemID"), QStringLiteral("TransNum"), QStringLiteral("H.TransNum"));
    // The credit memo's net is already what is left, as corrections were subtracted within the
    // sum.
    const QString left = received ? QStringLiteral("(X.Figure - X.Taken)") : QStringLiteral("X.Taken");
    // %4 stands for the left quantity in three places: the column, the amount and the filter. With
    // 12 left at a unit cost of 2.50 the amount is 30.0000. The four-argument arg() replaces the
    // markers in one pass, so inserted SQL is not scanned for markers again.
    const QString sql =
        QStringLiteral("WITH X AS MATERIALIZED (SELECT TRIM(COALESCE(M.ItemName, '')) || ' ' || COALESCE(M.ItemDesc, '') AS ProductName, D.ItemID, "
                       "COALESCE(D.LotNumber, '') AS LotNumber, D.ExpirationDate, COALESCE(D.Packing, 0) AS Packing, "
                       "COALESCE(D.VatInclusive, '') AS VatInclusive, COALESCE(D.VAT, 0) AS VAT, COALESCE(D.Discount, 0) AS Discount, "
                       "COALESCE(D.AddDiscount, 0) AS AddDiscount, ABS(COALESCE(D.NetCost, 0)) AS UnitCost, D.RecordNumber, "
                       "%2 AS Figure, %3 AS Taken "
                       "FROM tbInvRRHeader H "
                       "INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                       "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                       "WHERE H.SupplierID = :s AND H.LocationID = :l AND H.SummaryCode = :code AND H.Status = 'P' "
                       "AND COALESCE(H.CorrectionEntry, 0) = 0 AND UPPER(TRIM(H.TransNum)) = UPPER(TRIM(:n))) "
                       "SELECT X.ProductName AS \"Product Name\", %4 AS \"Left\", "
                       "CAST(%4 * X.UnitCost AS NUMERIC(19,4)) AS \"Amount\", X.ItemID AS \"Code\", X.LotNumber AS \"Lot No.\", "
                       "X.ExpirationDate AS \"Expiry\", X.Packing AS \"Packing\", X.Figure AS \"%1\", X.VatInclusive AS \"VAT Incl.\", "
                       "X.VAT AS \"VAT\", X.Discount AS \"Discount\", X.AddDiscount AS \"Fixed Discount\", X.UnitCost AS \"Unit Cost\" "
                       "FROM X WHERE %4 > 0 ORDER BY X.RecordNumber, X.ItemID, X.LotNumber")
            .arg(received ? QStringLiteral("Received") : QStringLiteral("Returned"), figure, taken, left);
    // These names must cover every placeholder of the joined text: keys() supplies those of the
    // fragments, and the two inserts add the document code and number.
    db::Params p = keys(supplierId, locationId, exceptRecord);
    p.insert(QStringLiteral("code"), received ? QStringLiteral("PU") : QStringLiteral("RS"));
    p.insert(QStringLiteral("n"), invoiceNum);
    return c.rows(sql, p);
}

// ---------------------------------------------------------------- quantities

double receivedOnInvoice(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                         const QString& itemId)
{
    // Built without keys(), because this fragment has no :self to bind.
    const db::Params p = params({{"s", supplierId.trimmed()}, {"l", locationId.trimmed()}, {"i", itemId.trimmed()}, {"n", invoiceNum}});
    return c.value(QStringLiteral("SELECT ") + receivedSql(QStringLiteral(":i"), QStringLiteral(":n")), p).toDouble();
}

// Counts the returns whose DocNum names the invoice, over all their credit memos, so two returns
// of 3 and 4 give 7.
double returnedAgainstInvoice(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& invoiceNum,
                              const QString& itemId, qint64 exceptRecord)
{
    db::Params p = keys(supplierId, locationId, exceptRecord);
    p.insert(QStringLiteral("i"), itemId.trimmed());
    p.insert(QStringLiteral("n"), invoiceNum);
    return c.value(QStringLiteral("SELECT ") + returnedSql(QStringLiteral(":i"), QStringLiteral("DocNum"), QStringLiteral(":n")), p).toDouble();
}

// Counts by TransNum instead, which a correction shares with the return it corrects; the result is
// what a further correction may still take back.
double returnedUnderCreditMemo(db::Connection& c, const QString& supplierId, const QString& locationId, const QString& creditMemo,
                               const QString& itemId, qint64 exceptRecord)
{
    db::Params p = keys(supplierId, locationId, exceptRecord);
    p.insert(QStringLiteral("i"), itemId.trimmed());
    p.insert(QStringLiteral("n"), creditMemo);
    return c.value(QStringLiteral("SELECT ") + returnedSql(QStringLiteral(":i"), QStringLiteral("TransNum"), QStringLiteral(":n")), p).toDouble();
}

// ---------------------------------------------------------------- numbers

bool creditMemoTaken(db::Connection& c, const QString& creditMemo, qint64 exceptRecord)
{
    // Corrections are skipped because they carry the number of the memo they correct. Headers of
    // every other kind count, whoever the supplier, so an invoice numbered 1001 also blocks credit
    // memo 1001.
    return c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE UPPER(TRIM(TransNum)) = UPPER(TRIM(:n)) "
                                  "AND RecordNumber <> :self AND NOT (SummaryCode = 'RS' AND COALESCE(CorrectionEntry, 0) = 1)"),
                   params({{"n", creditMemo}, {"self", exceptRecord}}))
               .toInt()
           > 0;
}

// Numbers entered by hand can lie ahead of the counter, so a drawn number that is already in use
// is skipped and the next one is drawn. The loop relies on nextDocumentNumber giving a new number
// on each call.
QString sp_Inv_GetLastCreditMemoNum(db::Connection& c)
{
    for (;;) {
        const QString number = QString::number(server::nextDocumentNumber(c, server::DocKind::CreditMemo));
        if (!creditMemoTaken(c, number)) return number;
    }
}

// ---------------------------------------------------------------- the document

std::optional<ReturnDocument> loadReturn(db::Connection& c, qint64 RecordNumber)
{
    // The summary code is part of the condition, so the record number of a delivery finds nothing
    // here even though it lives in the same table.
    const auto h = c.row(QStringLiteral("SELECT H.RecordNumber, H.EditCount, H.LocationID, COALESCE(L.Location, '') AS Location, "
                                        "COALESCE(H.SupplierID, '') AS SupplierID, COALESCE(S.SupplierName, '') AS SupplierName, H.TransDate, "
                                        "COALESCE(H.TransNum, '') AS TransNum, COALESCE(H.PONumber, '') AS PONumber, "
                                        "COALESCE(H.RIVNumber, '') AS RIVNumber, COALESCE(H.CorrectionEntry, 0) AS CorrectionEntry, "
                                        "COALESCE(H.Remarks, '') AS Remarks, COALESCE(H.DocNum, '') AS DocNum, COALESCE(H.Status, '') AS Status "
                                        "FROM tbInvRRHeader H "
                                        "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                        "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                        "WHERE H.RecordNumber = :r AND H.SummaryCode = 'RS'"),
                         params({{"r", RecordNumber}}));
    if (!h) return std::nullopt;
    ReturnDocument doc;
    doc.RecordNumber = RecordNumber;
    // Keep this with the document: saveReturn accepts the save only while the stored count is
    // still the same.
    doc.EditCount = h->integer(QStringLiteral("EditCount"));
    doc.LocationID = h->text(QStringLiteral("LocationID")).trimmed();
    doc.Location = h->text(QStringLiteral("Location")).trimmed();
    doc.SupplierID = h->text(QStringLiteral("SupplierID")).trimmed();
    doc.SupplierName = h->text(QStringLiteral("SupplierName")).trimmed();
    doc.TransDate = h->dateTime(QStringLiteral("TransDate"));
    doc.TransNum = h->text(QStringLiteral("TransNum"));
    doc.PONumber = h->text(QStringLiteral("PONumber"));
    doc.RIVNumber = h->text(QStringLiteral("RIVNumber"));
    doc.CorrectionEntry = h->integer(QStringLiteral("CorrectionEntry")) != 0;
    doc.Remarks = h->text(QStringLiteral("Remarks"));
    doc.DocNum = h->text(QStringLiteral("DocNum"));
    doc.Status = h->text(QStringLiteral("Status")).trimmed();
    // ABS removes the sign a correction is stored with, so a line kept as -4 is shown as 4;
    // saveReturn puts the sign back from CorrectionEntry. Ordering by LineNo keeps the lines as
    // they were entered.
    for (const db::Row& r : c.rows(QStringLiteral("SELECT D.ItemID, TRIM(COALESCE(M.ItemName, '')) || ' ' || COALESCE(M.ItemDesc, '') AS ItemName, "
                                                  "ABS(D.Quantity) AS Quantity, ABS(COALESCE(D.NetCost, 0)) AS NetCost, "
                                                  "ABS(COALESCE(D.TotalNetCost, 0)) AS TotalNetCost, D.ExpirationDate, "
                                                  "COALESCE(D.LotNumber, '') AS LotNumber, D.AverageCost, D.Packing, "
                                                  "COALESCE(D.Discount, 0) AS Discount, COALESCE(D.AddDiscount, 0) AS AddDiscount, "
                                                  "COALESCE(D.ListCost, 0) AS ListCost, COALESCE(D.VatInclusive, '') AS VatInclusive, "
                                                  "COALESCE(D.VAT, 0) AS VAT "
                                                  "FROM tbInvRRDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                                  "WHERE D.RecordNumber = :r ORDER BY D.LineNo, D.ItemID, D.LotNumber"),
                                   params({{"r", RecordNumber}}))) {
        ReturnLine l;
        l.ItemID = r.text(QStringLiteral("ItemID")).trimmed();
        l.ItemName = r.text(QStringLiteral("ItemName")).trimmed();
        l.Quantity = r.number(QStringLiteral("Quantity"));
        l.NetCost = r.money(QStringLiteral("NetCost"));
        l.TotalNetCost = r.money(QStringLiteral("TotalNetCost"));
        l.ExpirationDate = r.date(QStringLiteral("ExpirationDate"));
        l.LotNumber = r.text(QStringLiteral("LotNumber"));
        // Read without COALESCE and kept as raw values, so a missing average cost or packing stays
        // missing when the document is saved again, instead of turning into 0.
        l.AverageCost = r.value(QStringLiteral("AverageCost"));
        l.Packing = r.value(QStringLiteral("Packing"));
        l.Discount = r.number(QStringLiteral("Discount"));
        l.AddDiscount = r.money(QStringLiteral("AddDiscount"));
        l.ListCost = r.money(QStringLiteral("ListCost"));
        l.VATInclusive = r.text(QStringLiteral("VatInclusive")).trimmed();
        l.VAT = r.number(QStringLiteral("VAT"));
        doc.lines << l;
    }
    return doc;
}

// doc is updated in place as the save proceeds: trimmed texts, the new record number, the
// EditCount and an automatic number. The quantities in it are expected as loadReturn gives them,
// positive also for a correction.
void saveReturn(db::Connection& c, ReturnDocument& doc, bool automaticNumber)
{
    // The lock, the claim on the document and the replaced lines only hold together in one
    // transaction, and a refusal halfway depends on it being rolled back.
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A return is saved inside a transaction."), kSource);
    // Taken now, because RecordNumber is filled in below and would no longer tell a new document
    // from a stored one.
    const bool isNew = doc.RecordNumber == 0;
    doc.LocationID = doc.LocationID.trimmed();
    doc.SupplierID = doc.SupplierID.trimmed();
    doc.TransNum = doc.TransNum.trimmed();
    doc.DocNum = doc.DocNum.trimmed();
    // Runs before the lock and the first write, so an overlong text is refused without holding up
    // other saves. The two numbers were trimmed above, so outer blanks do not count towards their
    // width; the remarks count as typed.
    for (const auto& [text, width, what] : {std::tuple<QString, int, const char*>{doc.TransNum, 30, "The CM number"},
                                           {doc.DocNum, 30, "The invoice number"},
                                           {doc.Remarks, 500, "The remarks"}})
        if (text.size() > width) refuse(QStringLiteral("%1 is longer than %2 characters.").arg(QLatin1String(what)).arg(width));
    for (const ReturnLine& l : doc.lines)
        if (l.LotNumber.size() > 30) refuse(QStringLiteral("The lot number of item %1 is longer than 30 characters.").arg(l.ItemID));

    // Every save of a return takes the header table's lock first: of two workstations saving the
    // same number or the same invoice's items, the second checks what the first stored.
    c.lockForWrite(QStringLiteral("tbInvRRHeader"));
    if (isNew) {
        // The key is needed this early because the number check and the quantity checks leave the
        // document's own record out by it.
        doc.RecordNumber = c.nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber"));
        doc.EditCount = 0;
        // An empty number or the word New, in any case, asks for a drawn number; one typed by the
        // user is kept.
        if (automaticNumber && (doc.TransNum.isEmpty() || doc.TransNum.compare(QStringLiteral("New"), Qt::CaseInsensitive) == 0))
            doc.TransNum = sp_Inv_GetLastCreditMemoNum(c);   // the window's GetLastCreditMemo
    } else {
        // The document as it was loaded: still open, not changed since.
        if (c.exec(QStringLiteral("UPDATE tbInvRRHeader SET EditCount = EditCount + 1 WHERE RecordNumber = :r AND SummaryCode = 'RS' "
                                  "AND Status IS NULL AND EditCount = :ec"),
                   params({{"r", doc.RecordNumber}, {"ec", doc.EditCount}}))
            != 1)
            refuse(kChangedElsewhere);
        // Follows the stored row. If two windows loaded the document at count 3, the first save
        // makes it 4, and the second finds no row with 3, updates nothing and is refused.
        doc.EditCount += 1;
    }
    // Comes after the automatic numbering, so it only stops a document that neither brought a
    // number nor was given one.
    if (doc.TransNum.isEmpty()) refuse(QStringLiteral("Invalid document number..."));
    // A correction is exempt, as it has to repeat the number of the credit memo it corrects.
    if (!doc.CorrectionEntry && creditMemoTaken(c, doc.TransNum, doc.RecordNumber)) refuse(kReferenceTaken);

    // What the document takes of each item, checked against what may still go back.
    QStringList items;
    // Quantities are added up per item, because the limits hold for the item: lines of 6 and 5 in
    // two lots are checked as 11. The separate list keeps the order of the lines, so the first
    // item that fails is the first one entered; a QHash has no fixed order.
    QHash<QString, double> quantities;
    for (const ReturnLine& l : doc.lines) {
        const QString item = l.ItemID.trimmed();
        // Lines without an item are passed over here and again when the rows are written, so both
        // steps see the same lines.
        if (item.isEmpty()) continue;
        if (!quantities.contains(item)) items << item;
        quantities[item] += l.Quantity;
    }
    // The document's items read in one statement, whatever its length: what may go back (or, for
    // a correction, what went back under its number) and the stock at the location.
    const QHash<QString, ItemLimits> limits = itemLimits(c, doc, items);
    for (const QString& item : items) {
        const double quantity = quantities.value(item);
        const ItemLimits l = limits.value(item);
        // A correction is only held to the net returned under its number: with 10 returned and 4
        // already corrected, 6 passes and 7 is refused. The purchase and stock checks do not apply
        // to it.
        if (doc.CorrectionEntry) {
            if (exceeds(quantity, l.returned)) refuse(kAboveReturned);
            continue;
        }
        // With 20 received and 15 returned elsewhere, 5 may still go back. The document's own
        // stored lines are not in that 15, so saving it again unchanged passes.
        if (exceeds(quantity, l.received - l.returned)) refuse(kAbovePurchased);
        // The goods must also still be there: 5 may be open on the invoice while only 2 are left
        // in stock.
        if (exceeds(quantity, l.onHand))
            refuse(QStringLiteral("Only %1 in stock at %2.").arg(QString::number(l.onHand, 'g', 15), l.stocked ? l.location : doc.LocationID));
    }

    // One set of values serves both the INSERT and the UPDATE below, so a header column added to
    // one needs its value here and a place in the other.
    const db::Params h{{QStringLiteral("r"), doc.RecordNumber},
                       {QStringLiteral("location"), doc.LocationID},
                       {QStringLiteral("supplier"), doc.SupplierID},
                       {QStringLiteral("transdate"), doc.TransDate},
                       {QStringLiteral("transnum"), doc.TransNum},
                       {QStringLiteral("po"), textOrEmpty(doc.PONumber.trimmed())},
                       {QStringLiteral("correction"), doc.CorrectionEntry ? 1 : 0},
                       {QStringLiteral("remarks"), textOrEmpty(doc.Remarks)},
                       {QStringLiteral("docnum"), textOrEmpty(doc.DocNum)},
                       {QStringLiteral("riv"), textOrEmpty(doc.RIVNumber.trimmed())}};
    // The UPDATE does not touch EditCount, since the claim above already raised it; the INSERT
    // starts it at 0, as doc holds it.
    if (isNew)
        c.exec(QStringLiteral("INSERT INTO tbInvRRHeader (SummaryCode, RecordNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, "
                              "CorrectionEntry, Remarks, DocNum, RIVNumber, EditCount) VALUES ('RS', :r, :location, :supplier, :transdate, "
                              ":transnum, :po, :correction, :remarks, :docnum, :riv, 0)"),
               h);
    else
        c.exec(QStringLiteral("UPDATE tbInvRRHeader SET LocationID = :location, SupplierID = :supplier, TransDate = :transdate, "
                              "TransNum = :transnum, PONumber = :po, CorrectionEntry = :correction, Remarks = :remarks, DocNum = :docnum, "
                              "RIVNumber = :riv WHERE RecordNumber = :r"),
               h);
    // The columns of a stored line that a return does not edit (written by a delivery's entry or
    // by another program) go over to the rewritten line of the same item and lot.
    static const QStringList carried{QStringLiteral("Deal1"),          QStringLiteral("Deal2"),          QStringLiteral("QtyOrdered"),
                                     QStringLiteral("BackOrder"),      QStringLiteral("FreeGoods"),      QStringLiteral("Donation"),
                                     QStringLiteral("Regular"),        QStringLiteral("PORecordNumber"), QStringLiteral("isADS"),
                                     QStringLiteral("isTrans"),        QStringLiteral("POSequenceNumber"), QStringLiteral("PONumber"),
                                     QStringLiteral("isConvertKit"),   QStringLiteral("isUpdateAllLoc"), QStringLiteral("PriceStatus"),
                                     QStringLiteral("TargetLocation"), QStringLiteral("TotalGrossAmount"), QStringLiteral("GrossAmount"),
                                     QStringLiteral("dRIVNumber")};
    // These two are read as money so that the amounts are written back in that type; a NULL is
    // passed on as it is.
    static const QSet<QString> amounts{QStringLiteral("TotalGrossAmount"), QStringLiteral("GrossAmount")};
    // Has to be read before the DELETE below, which removes the only copy of these values. A new
    // document has no stored lines and leaves the list empty.
    db::Rows stored;
    if (!isNew)
        stored = c.rows(QStringLiteral("SELECT ItemID, LotNumber, %1 FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY LineNo, ItemID, LotNumber")
                            .arg(carried.join(QStringLiteral(", "))),
                        params({{"r", doc.RecordNumber}}));
    // Marks the stored lines already handed on, so that each one serves a single rewritten line.
    QList<bool> used(stored.size(), false);
    // Finds the first unused stored line of the same item and lot and returns its carried values
    // in the order of carried. Two lines of the same item and lot are thus paired in their stored
    // order: the first takes the values of the lower LineNo, the second those of the next.
    const auto carriedOver = [&](const ReturnLine& l) {
        QVariantList values;
        for (int i = 0; i < stored.size(); ++i) {
            const db::Row& r = stored.at(i);
            if (used.at(i) || r.text(QStringLiteral("ItemID")).trimmed() != l.ItemID.trimmed()
                || r.text(QStringLiteral("LotNumber")).trimmed() != l.LotNumber.trimmed())
                continue;
            used[i] = true;
            for (const QString& column : carried)
                values << (amounts.contains(column) && !r.isNull(column) ? QVariant::fromValue(r.money(column)) : r.value(column));
            return values;
        }
        // A line with no stored counterpart, such as a newly added one or one whose lot was
        // changed, gets a NULL per column, so that each row keeps the same number of values.
        for (int i = 0; i < carried.size(); ++i) values << QVariant();
        return values;
    };
    // Lines are replaced as a whole instead of matched one by one, so those removed from the
    // document disappear too. For a new document this deletes nothing.
    c.exec(QStringLiteral("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), params({{"r", doc.RecordNumber}}));

    // Quantity and total cost of a correction are stored negative, which lets returnedSql net them
    // by summing; the unit cost keeps its sign.
    const double sign = doc.CorrectionEntry ? -1 : 1;
    QList<QVariantList> rows;
    for (const ReturnLine& l : doc.lines) {
        if (l.ItemID.trimmed().isEmpty()) continue;
        // The values must stay in the order of the column list given to insertRows below. The line
        // number comes from the rows gathered so far, so a skipped blank line leaves no gap: the
        // lines A, blank, B become 1 and 2.
        rows << QVariantList{doc.RecordNumber,
                             int(rows.size()) + 1,
                             l.ItemID.trimmed(),
                             sign * l.Quantity,
                             QVariant::fromValue(l.NetCost),
                             l.ExpirationDate.isValid() ? QVariant(l.ExpirationDate) : QVariant(),
                             textOrEmpty(l.LotNumber),
                             QVariant::fromValue(doc.CorrectionEntry ? -l.TotalNetCost : l.TotalNetCost),
                             l.AverageCost,
                             l.Packing,
                             l.Discount,
                             QVariant::fromValue(l.AddDiscount),
                             QVariant::fromValue(l.ListCost),
                             l.VATInclusive.isEmpty() ? QVariant() : QVariant(l.VATInclusive),
                             l.VAT};
        // Appends the carried values one by one behind the line's own, matching the column list,
        // which ends with carried.
        rows.last() << carriedOver(l);
    }
    // The 15 own columns and the 19 carried ones make 34 values a row. A column added to carried
    // follows through by itself; one added to the list here also needs its value at the same
    // position above.
    c.insertRows(QStringLiteral("tbInvRRDetails"),
                 QStringList{QStringLiteral("RecordNumber"), QStringLiteral("LineNo"), QStringLiteral("ItemID"), QStringLiteral("Quantity"),
                             QStringLiteral("NetCost"), QStringLiteral("ExpirationDate"), QStringLiteral("LotNumber"), QStringLiteral("TotalNetCost"),
                             QStringLiteral("AverageCost"), QStringLiteral("Packing"), QStringLiteral("Discount"), QStringLiteral("AddDiscount"),
                             QStringLiteral("ListCost"), QStringLiteral("VatInclusive"), QStringLiteral("VAT")}
                     + carried,
                 rows);
}

} // namespace returns
