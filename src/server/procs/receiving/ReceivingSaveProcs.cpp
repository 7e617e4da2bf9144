/*
 * Saves a receiving report with its lines, transfer requests and kit requests, and keeps the
 * purchase order lines it serves in step. The header comes first, inserted for a new report or
 * updated under a check of its edit count; the dependent rows are then deleted and rebuilt from
 * the lines passed in, and finally the order lines are marked as waiting. The smaller functions
 * supply values on the way: the list cost to store, the number of a report against several orders
 * and the order's additional discount. A failure is thrown, often after rows have been written, so
 * the caller must roll its transaction back.
 */
#include "server/procs/receiving/ReceivingSaveProcs.h"

#include "AppError.h"
#include "db/Bulk.h"
#include "server/procs/common/Numbering.h"

#include <cmath>

namespace {

const QString kSaveSource = QStringLiteral("saveReceivingReport");
const QString kChanged = QStringLiteral("This receiving report was changed on another workstation. Nothing was saved.");

// A null QString makes a null QVariant, which would reach the database as NULL; this replaces it
// with text that is not null. Dates go the other way, and an invalid one is stored as NULL.
QVariant textOrEmpty(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
QVariant dateOrNull(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

Currency storedListCost(Currency listCost, Currency netCost, double vat, bool addVat)
{
    // VAT is added only when the option is on, the rate is above zero and the list cost lies below
    // the net cost. List 100, net 112 and VAT 12 give 100 * 112 / 100 = 112; a list cost already
    // at 112 is not below the net cost and stays as it is.
    if (!addVat || !(vat > 0) || !(listCost < netCost)) return listCost;
    return listCost * Currency::fromDouble(vat + 100) / 100.0;
}

void sp_Inv_DoubleCheckRRDetails(db::Connection& c, qint64 RecordNumber, const QString& ItemID, const QString& LotNumber)
{
    // The line is read back from the tables, so this works only after the report's lines have been
    // inserted. Carried counts the item's tbInvent rows at the report's location whose ItemStatus
    // is not 1, with NULL taken as 0. The item is trimmed and the lot is not, just as the save
    // stores them.
    const auto line = c.row(QStringLiteral("SELECT H.LocationID, COALESCE(L.Location, H.LocationID) AS Location, "
                                           "(SELECT COUNT(*) FROM tbInvent I WHERE I.ItemID = D.ItemID AND I.LocationID = H.LocationID "
                                           "AND COALESCE(I.ItemStatus, 0) <> 1) AS Carried "
                                           "FROM tbInvRRDetails D INNER JOIN tbInvRRHeader H ON H.RecordNumber = D.RecordNumber "
                                           "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                                           "WHERE D.RecordNumber = :r AND D.ItemID = :i AND COALESCE(D.LotNumber, '') = :lot"),
                            {{QStringLiteral("r"), RecordNumber}, {QStringLiteral("i"), ItemID.trimmed()}, {QStringLiteral("lot"), LotNumber}});
    // A line that is not found is refused like an item that is not carried. It has no row to take
    // the location's name from, hence the general wording.
    if (!line || line->integer(QStringLiteral("Carried")) == 0)
        throw AppError(vbObjectError + 100, kSaveSource,
                       QStringLiteral("Item %1 is not carried at %2.").arg(ItemID.trimmed(), line ? line->text(QStringLiteral("Location")).trimmed()
                                                                                                   : QStringLiteral("the receiving location")));
}

QString multiPOText(qint64 number)
{
    // The first number of the series stands right after the word; every later one in the place
    // of a signed number.
    const bool signPlace = number >= 0 && number != 1;
    // Number 1 is written with one space before the digit, 2 with two spaces, and -3 with one
    // space and its minus sign. The save accepts either spacing when it compares a stored text
    // with the report's number.
    return QStringLiteral("MULTIPLE ") + (signPlace ? QStringLiteral(" ") : QString()) + QString::number(number);
}

qint64 largestMultiPONumber(db::Connection& c)
{
    // The result is 0 when no report has such a number. Reading it reserves nothing; only
    // drawMultiPONumber does that.
    return c.value(QStringLiteral("SELECT COALESCE(MAX(MultiPORecNum), 0) FROM tbInvRRHeader")).toLongLong();
}

qint64 drawMultiPONumber(db::Connection& c)
{
    // The series' lock is taken by the draw; the stored numbers are read under it, so a report
    // saved meanwhile by another workstation is seen.
    const qint64 drawn = server::nextDocumentNumber(c, server::DocKind::MultiplePO);
    const qint64 stored = largestMultiPONumber(c);
    // The counter can lag behind the numbers stored in the headers. If 5 is drawn while 7 is
    // stored, the counter is set to 8 and 8 is returned; if 8 is drawn while 7 is stored, the draw
    // stands.
    if (drawn > stored) return drawn;
    server::setLastDocumentNumber(c, server::DocKind::MultiplePO, QString(), stored + 1);
    return stored + 1;
}

Currency POAddDiscount(db::Connection& c, const QString& poNumber, const QString& itemId, qint64 sequenceNumber)
{
    // The line's own order line when it is known (an item may stand on two lines of one order).
    const auto row = sequenceNumber > 0
                         ? c.row(QStringLiteral("SELECT AddDiscount FROM tbInvPODetails WHERE SequenceNumber = :seq"), {{QStringLiteral("seq"), sequenceNumber}})
                         : c.row(QStringLiteral("SELECT AddDiscount FROM tbInvPODetails WHERE PONumber = :po AND ItemID = :item ORDER BY SequenceNumber"),
                                 {{QStringLiteral("po"), poNumber.trimmed()}, {QStringLiteral("item"), itemId.trimmed()}});
    // An order line that is not found and one without a discount both give zero, so the caller
    // need not tell them apart.
    if (!row || row->isNull(QStringLiteral("AddDiscount"))) return Currency();
    return row->money(QStringLiteral("AddDiscount"));
}

int sp_Inv_RREditCount(db::Connection& c, qint64 RecordNumber)
{
    const QVariant v = c.value(QStringLiteral("SELECT EditCount FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), RecordNumber}});
    // A missing report gives -1, which cannot be mistaken for a stored count, since the save
    // starts at 0 and only adds to it.
    return v.isValid() ? v.toInt() : -1;
}

// RecordNumber 0 inserts a report; another number updates that open report. In both cases the
// stored lines are replaced by Lines, so the caller must pass all lines that are to remain, not
// just the changed ones. UserID signs the transfer and kit requests and stands in for a blank
// purchaser. The result carries the numbers in force and the edit count that the next save of this
// report must present.
RRSaveResult saveReceivingReport(db::Connection& c, const RRHeaderValues& Header, const QList<RRLineValues>& Lines, const QString& UserID)
{
    // Without an open transaction, an error halfway would leave a header without its lines, and
    // the row lock taken on an edit would not last until the final statement.
    if (c.transactionDepth() == 0) throw DbError(QStringLiteral("A receiving report is saved inside a transaction."), kSaveSource);
    const db::Dialect& d = c.dialect();
    RRSaveResult result;
    const bool isNew = Header.RecordNumber == 0;

    // These values serve both the insert and the update; what only one of them needs is added in
    // its branch. Without an RIV number the RIV date is stored as NULL, except on the first save
    // of a report whose rivDateOnFirstSave is set.
    db::Params h{{QStringLiteral("location"), Header.LocationID.trimmed()},
                 {QStringLiteral("supplier"), Header.SupplierID.trimmed()},
                 {QStringLiteral("transnum"), textOrEmpty(Header.TransNum.trimmed())},
                 {QStringLiteral("po"), textOrEmpty(Header.PONumber.trimmed())},
                 {QStringLiteral("invoicedate"), dateOrNull(Header.InvoiceDate)},
                 {QStringLiteral("podate"), dateOrNull(Header.PODate)},
                 {QStringLiteral("riv"), textOrEmpty(Header.RIVNumber.trimmed())},
                 {QStringLiteral("rivdate"), Header.RIVNumber.trimmed().isEmpty() && !(isNew && Header.rivDateOnFirstSave) ? QVariant()
                                                                                                                      : dateOrNull(Header.RIVDate)},
                 {QStringLiteral("req"), textOrEmpty(Header.RequisitionerUserID.trimmed())},
                 {QStringLiteral("remarks"), textOrEmpty(Header.Remarks.trimmed())},
                 {QStringLiteral("porecord"), Header.PORecordNumber},
                 {QStringLiteral("deliverynum"), textOrEmpty(Header.DeliveryNum.trimmed())},
                 {QStringLiteral("deliverydate"), dateOrNull(Header.DeliveryDate)},
                 {QStringLiteral("terms"), Header.TermsID},
                 {QStringLiteral("purchaser"), Header.Purchaser.trimmed().isEmpty() ? UserID : Header.Purchaser.trimmed()},
                 {QStringLiteral("amount"), moneyValue(Header.InvoiceAmount)},
                 {QStringLiteral("discount"), moneyValue(Header.InvoiceDiscount)},
                 {QStringLiteral("freight"), moneyValue(Header.FreightCharge)}};
    // The document's date, or the server's clock.
    QString transDate = QStringLiteral(":transdate");
    // The date goes into the statement either as a placeholder or as the dialect's own expression
    // for the current time, so :transdate is bound only when the statement names it.
    if (Header.TransDate.isValid()) h[QStringLiteral("transdate")] = Header.TransDate;
    else transDate = d.now();
    // Only the site that shows the invoice discount and freight charge changes them on an edit;
    // elsewhere the boxes are hidden and never loaded.
    const QString charges = Header.withCharges ? QStringLiteral(", InvoiceDiscount = :discount, FreightCharge = :freight") : QString();
    QString permit;
    if (Header.withPermit) {
        permit = QStringLiteral(", PermitNum = :permit, PermitDate = :permitdate");
        h[QStringLiteral("permit")] = textOrEmpty(Header.PermitNum.trimmed());
        // A permit date is kept only together with a permit number; clearing the number clears the
        // date.
        h[QStringLiteral("permitdate")] = Header.PermitNum.trimmed().isEmpty() || !Header.PermitDate.isValid() ? QVariant() : QVariant(Header.PermitDate);
    }

    if (isNew) {
        // The key is drawn before the insert because the lines and requests written later refer to
        // it.
        result.RecordNumber = c.nextKey(QStringLiteral("tbInvRRHeader"), QStringLiteral("RecordNumber"));
        // A new report is stored with this word as its RR number, while a correction entry takes
        // over the number of the report it corrects.
        result.RRNumber = QStringLiteral("New");
        qint64 oldRecord = 0;
        if (Header.CorrectionEntry) {
            result.RRNumber = Header.RRNumber.trimmed();
            // The original must be posted and must not itself be a correction, or a second
            // correction could point to the first. MIN returns a row even when nothing matches, so
            // a missing original shows as NULL and ends the save before a header is written.
            const QVariant old = c.value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE TransNum = :t AND RRNumber = :n "
                                                        "AND Status = 'P' AND COALESCE(CorrectionEntry, 0) = 0"),
                                         {{QStringLiteral("t"), Header.TransNum.trimmed()}, {QStringLiteral("n"), result.RRNumber}});
            if (old.isNull() || !old.isValid())
                throw AppError(vbObjectError + 100, kSaveSource,
                               QStringLiteral("The receiving report %1 with invoice %2 to correct was not found.").arg(result.RRNumber, Header.TransNum.trimmed()));
            oldRecord = old.toLongLong();
        }
        if (Header.MultiplePO) {
            // One number in both columns: the one drawn here, whatever the window previewed.
            result.MultiPORecNum = drawMultiPONumber(c);
            // Setting the result's PONumber here also makes this text the order number of lines
            // that name no order of their own.
            result.PONumber = multiPOText(result.MultiPORecNum);
            h[QStringLiteral("po")] = result.PONumber;
        }
        h[QStringLiteral("r")] = result.RecordNumber;
        h[QStringLiteral("rrnumber")] = result.RRNumber;
        h[QStringLiteral("correction")] = Header.CorrectionEntry ? 1 : 0;
        h[QStringLiteral("puid")] = Header.PU_ID;
        h[QStringLiteral("old")] = oldRecord;
        h[QStringLiteral("multi")] = result.MultiPORecNum;
        // The RR number, PU_ID, correction mark, old record number and multiple-order number are
        // written only here; the update below leaves them alone. Discount and freight are stored
        // here whatever withCharges says, unlike on an edit. The edit count starts at 0.
        c.exec(QStringLiteral("INSERT INTO tbInvRRHeader (RRNumber, RecordNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, SummaryCode, "
                              "InvoiceDate, PODate, RIVNumber, RIVDate, RequisitionerUserID, Remarks, EmergencyPurchase, CorrectionEntry, "
                              "PORecordNumber, PU_ID, DeliveryNum, DeliveryDate, TermsID, OldRecordNumber, Purchaser, MultiPORecNum, "
                              "InvoiceAmount, InvoiceDiscount, FreightCharge, EditCount) VALUES (:rrnumber, :r, :location, :supplier, %1, "
                              ":transnum, :po, 'PU', :invoicedate, :podate, :riv, :rivdate, :req, :remarks, 0, :correction, :porecord, :puid, "
                              ":deliverynum, :deliverydate, :terms, :old, :purchaser, :multi, :amount, :discount, :freight, 0)")
                   .arg(transDate),
               h);
        // The permit columns are not part of the insert, so they are written separately, and only
        // where permits are in use.
        if (Header.withPermit)
            c.exec(QStringLiteral("UPDATE tbInvRRHeader SET PermitNum = :permit, PermitDate = :permitdate WHERE RecordNumber = :r"),
                   {{QStringLiteral("r"), result.RecordNumber}, {QStringLiteral("permit"), h.value(QStringLiteral("permit"))},
                    {QStringLiteral("permitdate"), h.value(QStringLiteral("permitdate"))}});
        result.EditCount = 0;
    } else {
        result.RecordNumber = Header.RecordNumber;
        // The header is read with the dialect's locking clause so that another save of the same
        // report waits, and the checks below judge the state this save will change.
        const auto state = c.row(QStringLiteral("SELECT RRNumber, Status, EditCount, COALESCE(MultiPORecNum, 0) AS MultiPORecNum, "
                                                   "COALESCE(PONumber, '') AS PONumber FROM tbInvRRHeader WHERE RecordNumber = :r%1")
                                     .arg(d.forUpdate()),
                                 {{QStringLiteral("r"), Header.RecordNumber}});
        // The save is refused when the report is gone, has a status or was saved since it was
        // loaded. If it was loaded at edit count 3 and another workstation has saved it since, the
        // stored count is 4 and this save stops here.
        if (!state || !state->text(QStringLiteral("Status")).trimmed().isEmpty() || state->integer(QStringLiteral("EditCount")) != Header.EditCount)
            throw AppError(vbObjectError + 100, kSaveSource, kChanged);
        result.RRNumber = state->text(QStringLiteral("RRNumber"));
        result.MultiPORecNum = state->int64(QStringLiteral("MultiPORecNum"));
        if (result.MultiPORecNum > 0) {
            // A report against several orders keeps its number; a PO number that names another
            // (written apart from it before) takes the report's own.
            const QString stored = state->text(QStringLiteral("PONumber")).trimmed();
            // Position 8 is just past the word MULTIPLE, and trimming drops one space or two. For
            // number 7, a stored "MULTIPLE  7" is kept as it stands, while "MULTIPLE 5" is
            // replaced by the text for 7.
            const bool names = stored.startsWith(QLatin1String("MULTIPLE")) && stored.mid(8).trimmed() == QString::number(result.MultiPORecNum);
            h[QStringLiteral("po")] = names ? stored : multiPOText(result.MultiPORecNum);
        }
        h[QStringLiteral("r")] = Header.RecordNumber;
        h[QStringLiteral("loaded")] = Header.EditCount;
        // The statement then has no placeholders for the two charges, so their values are taken
        // out of the parameters as well.
        if (!Header.withCharges) {
            h.remove(QStringLiteral("discount"));
            h.remove(QStringLiteral("freight"));
        }
        // The edit count and the open status are tested again in the update itself, so a change
        // that slipped past the read above shows as no row changed. The same statement raises the
        // count, which makes copies loaded earlier stale.
        const int changed = c.exec(QStringLiteral("UPDATE tbInvRRHeader SET LocationID = :location, SupplierID = :supplier, TransDate = %1, "
                                                  "TransNum = :transnum, PONumber = :po, SummaryCode = 'PU', InvoiceDate = :invoicedate, "
                                                  "PODate = :podate, RIVNumber = :riv, RIVDate = :rivdate, RequisitionerUserID = :req, "
                                                  "Remarks = :remarks, PORecordNumber = :porecord, DeliveryNum = :deliverynum, "
                                                  "DeliveryDate = :deliverydate, TermsID = :terms, Purchaser = :purchaser, InvoiceAmount = :amount%2%3, "
                                                  "EditCount = EditCount + 1 WHERE RecordNumber = :r AND EditCount = :loaded AND Status IS NULL")
                                       .arg(transDate, charges, permit),
                                   h);
        if (changed != 1) throw AppError(vbObjectError + 100, kSaveSource, kChanged);
        result.EditCount = Header.EditCount + 1;
        // The order lines of the lines stored so far open again ('U' of
        // sp_Inv_UpdatePurchasedItemOnlyStatus); those still served are marked pending below.
        c.exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = CASE WHEN COALESCE(QuantityRecv, 0) > 0 THEN 'B' ELSE 'U' END "
                              "WHERE OrderStatus = 'X' AND SequenceNumber IN (SELECT POSequenceNumber FROM tbInvRRDetails WHERE RecordNumber = :r)"),
               {{QStringLiteral("r"), Header.RecordNumber}});
    }

    // A new report against several orders already has its text here; the others take the order
    // number just written to their header.
    if (result.PONumber.isEmpty()) result.PONumber = h.value(QStringLiteral("po")).toString();
    const QString headerPO = result.PONumber;
    const db::Params r{{QStringLiteral("r"), result.RecordNumber}};
    // The old lines may be deleted only now, because the reopening of the order lines on an edit
    // finds them through these rows. For a new report there is nothing to delete.
    c.exec(QStringLiteral("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), r);
    c.exec(QStringLiteral("DELETE FROM tbInvItemTransfer WHERE RecordNumber = :r AND Status IS NULL"), r);
    // Requests that already have a status are kept, as with the transfers above.
    c.exec(QStringLiteral("DELETE FROM tbInvKitConvert WHERE RecordNumber = :r AND Status IS NULL"), r);

    // The transaction type's letter, in either case, marks all lines of the report alike.
    const bool freeGoods = Header.TypeLetter.toUpper() == QLatin1Char('F');
    const bool donation = Header.TypeLetter.toUpper() == QLatin1Char('D');
    QList<QVariantList> rows, transfers, kits;
    // One reading of the clock serves the whole save, so all its transfer and kit requests carry
    // the same time.
    const QDateTime now = QDateTime::currentDateTime();
    // This is the order number as the caller passed it, not the multiple-order text that may have
    // replaced it in headerPO.
    const QString orderOfReport = Header.PONumber.trimmed();
    for (const RRLineValues& l : Lines) {
        // The stored lines are already deleted, so skipping a line here is what removes it from
        // the report.
        if (l.Removed || l.ItemID.trimmed().isEmpty()) continue;
        // A line of a report against an order without an additional discount of its own takes
        // the order line's.
        const Currency addDiscount = !orderOfReport.isEmpty() && !(l.AddDiscount > Currency())
                                         ? POAddDiscount(c, orderOfReport, l.ItemID, l.POSequenceNumber)
                                         : l.AddDiscount;
        // On a correction entry a quantity of 5 becomes -5, and one already at -5 stays there, so
        // saving the entry again does not flip the sign back. The money version below likewise
        // turns only positive amounts.
        const auto negative = [&](double v) { return Header.CorrectionEntry ? -std::fabs(v) : v; };
        const auto negativeMoney = [&](Currency v) { return Header.CorrectionEntry && v > Currency() ? -v : v; };
        const double quantity = negative(l.Quantity);
        // A line is a transfer exactly when it has a target: a request to no location would
        // receive the item into itself.
        const bool transfer = l.isTrans && !l.TargetLocation.trimmed().isEmpty();
        // The values are matched by position to the column list of the insert below, so a change
        // to one needs the same change in the other. On a correction the quantity, net cost and
        // total net cost turn negative; the other amounts go in as passed. A POSequenceNumber of 0
        // becomes NULL, which keeps the line from matching an order line.
        rows << QVariantList{result.RecordNumber, l.ItemID.trimmed(), quantity,
                             moneyValue(storedListCost(l.ListCost, l.NetCost, l.VAT, Header.addVatToListCost)), l.Packing, textOrEmpty(l.LotNumber),
                             l.Discount, l.Deal1, l.Deal2, l.ExpirationDate.isValid() ? QVariant(l.ExpirationDate) : QVariant(),
                             moneyValue(negativeMoney(l.NetCost)), l.QtyOrdered, l.BackOrder, moneyValue(negativeMoney(l.TotalNetCost)), l.VAT,
                             freeGoods ? 1 : 0, donation ? 1 : 0, l.Regular ? 1 : 0, l.PORecordNumber, l.isADS ? 1 : 0, transfer ? 1 : 0,
                             textOrEmpty(l.VatInclusive), moneyValue(l.AverageCost), l.POSequenceNumber ? QVariant(l.POSequenceNumber) : QVariant(),
                             moneyValue(addDiscount), textOrEmpty(l.PONumber.trimmed().isEmpty() ? headerPO : l.PONumber.trimmed()),
                             l.isConvertKit ? 1 : 0, textOrEmpty(l.isUpdateAllLoc), textOrEmpty(l.PriceStatus), textOrEmpty(l.TargetLocation),
                             moneyValue(l.TotalGrossAmount), moneyValue(l.GrossAmount), textOrEmpty(l.dRIVNumber.trimmed())};
        if (transfer) {
            // Received into the item's child (pieces) at the location, or into itself at the target.
            const double packing = l.Packing > 0 ? l.Packing : 1;
            // MIN gives NULL when the item has no child at this location; the item then stands as
            // its own receiving item.
            const QVariant child = c.value(QStringLiteral("SELECT MIN(ChildItemID) FROM tbinvChildItems WHERE Locationid = :location AND MotherItemId = :item"),
                                           {{QStringLiteral("location"), Header.LocationID.trimmed()}, {QStringLiteral("item"), l.ItemID.trimmed()}});
            const QString receiving = child.isNull() || !child.isValid() ? l.ItemID.trimmed() : child.toString().trimmed();
            // With quantity 3, packing 12 and list cost 24, the target receives 36 at 2 each; a
            // correction sends -3 and -36. A packing of zero or less counts as 1, which also keeps
            // the division valid. The cost is the line's list cost as passed, without the VAT that
            // storedListCost may add to the stored line.
            transfers << QVariantList{result.RecordNumber, l.ItemID.trimmed(), receiving, Header.LocationID.trimmed(),
                                      textOrEmpty(l.TargetLocation.trimmed()), QString::number(result.RecordNumber), now, quantity, quantity * packing,
                                      moneyValue(l.ListCost), moneyValue(l.ListCost / packing), UserID};
        }
        // A line may ask for both a transfer and a kit conversion; the two requests are
        // independent. The kit request uses the same signed quantity as the line.
        if (l.isConvertKit)
            kits << QVariantList{result.RecordNumber, l.ItemID.trimmed(), Header.LocationID.trimmed(), quantity, moneyValue(l.ListCost),
                                 textOrEmpty(Header.TransNum.trimmed()), UserID, now};
    }
    // All lines are collected first and inserted together, after the loop has finished its own
    // lookups. The order of these names must follow the order in which the loop builds each row.
    c.insertRows(QStringLiteral("tbInvRRDetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"), QStringLiteral("ListCost"),
                  QStringLiteral("Packing"), QStringLiteral("LotNumber"), QStringLiteral("Discount"), QStringLiteral("Deal1"), QStringLiteral("Deal2"),
                  QStringLiteral("ExpirationDate"), QStringLiteral("NetCost"), QStringLiteral("QtyOrdered"), QStringLiteral("BackOrder"),
                  QStringLiteral("TotalNetCost"), QStringLiteral("VAT"), QStringLiteral("FreeGoods"), QStringLiteral("Donation"),
                  QStringLiteral("Regular"), QStringLiteral("PORecordNumber"), QStringLiteral("isADS"), QStringLiteral("isTrans"),
                  QStringLiteral("VatInclusive"), QStringLiteral("AverageCost"), QStringLiteral("POSequenceNumber"), QStringLiteral("AddDiscount"),
                  QStringLiteral("PONumber"), QStringLiteral("isConvertKit"), QStringLiteral("isUpdateAllLoc"), QStringLiteral("PriceStatus"),
                  QStringLiteral("TargetLocation"), QStringLiteral("TotalGrossAmount"), QStringLiteral("GrossAmount"), QStringLiteral("dRIVNumber")},
                 rows);
    // QtyTransferred and ListCostSource are in the source item's packs, QtyReceived and
    // ListCostRec in the received units, so quantity times cost agrees on both sides apart from
    // rounding.
    c.insertRows(QStringLiteral("tbInvItemTransfer"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("SourceItem"), QStringLiteral("ReceivingItem"), QStringLiteral("SourceLocation"),
                  QStringLiteral("TargetLocationID"), QStringLiteral("DocumentNo"), QStringLiteral("TransDate"), QStringLiteral("QtyTransferred"),
                  QStringLiteral("QtyReceived"), QStringLiteral("ListCostSource"), QStringLiteral("ListCostRec"), QStringLiteral("UserID")},
                 transfers);
    c.insertRows(QStringLiteral("tbInvKitConvert"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("LocationID"), QStringLiteral("Quantity"),
                  QStringLiteral("ListCost"), QStringLiteral("InvoiceNumber"), QStringLiteral("UserID"), QStringLiteral("TransDate")},
                 kits);
    // The check reads the stored lines and therefore follows the inserts, and it skips the same
    // lines the loop skipped. One item that is not carried stops the whole save, leaving the
    // caller to roll back what was written.
    if (Header.doubleCheckLines)
        for (const RRLineValues& l : Lines)
            if (!l.Removed && !l.ItemID.trimmed().isEmpty()) sp_Inv_DoubleCheckRRDetails(c, result.RecordNumber, l.ItemID, l.LotNumber);
    // The order lines the report serves wait for its posting: 'X' of
    // sp_Inv_UpdatePurchasedItemOnlyStatus, the order line named by its sequence number as
    // sp_Inv_UpdatePurchasedItemOnlyStatus_Multiple names it, at every site.
    c.exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'X' WHERE COALESCE(OrderStatus, 'U') <> 'P' "
                          "AND SequenceNumber IN (SELECT POSequenceNumber FROM tbInvRRDetails WHERE RecordNumber = :r)"),
           r);
    // By now the order lines served are at 'X', except those already at 'P', which keep their
    // status. The next edit and sp_Inv_DeleteRR look for 'X' when they open order lines again.
    return result;
}
