// Saving a transfer and what its entry window, register and request picker read.
#include "server/procs/stock/TransferProcs.h"

#include "Decimal.h"
#include "db/Params.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/stock/TransferCommon.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <memory>

namespace transfers {

using db::params;
using namespace detail;

namespace {

// Multiplies in fixed point instead of binary floating point, so that a kit's component quantities
// are rounded the same way as the other stock quantities worked out here.
double product(double a, double b)
{
    return decimal::toDouble(decimal::mul(decimal::fromDouble(a), decimal::fromDouble(b)));
}

// Shared by the item and the kit conversion tables. The value lists built in sp_Inv_SaveTransfer
// follow this order by position, so a column added or moved here must be added or moved in both
// lists there.
const QStringList kConversionColumns{QStringLiteral("RecordNumber"),  QStringLiteral("SourceItem"),     QStringLiteral("ReceivingItem"),
                                     QStringLiteral("SourceLocation"), QStringLiteral("TargetLocationID"), QStringLiteral("DocumentNo"),
                                     QStringLiteral("TransDate"),      QStringLiteral("QtyTransferred"), QStringLiteral("QtyReceived"),
                                     QStringLiteral("AveCostSource"),  QStringLiteral("AveCostRec"),     QStringLiteral("ListCostSource"),
                                     QStringLiteral("ListCostRec"),    QStringLiteral("UserID")};

} // namespace

// Finds the item that ItemID turns into, from the TransCode of its stock row. LocationID is asked
// first and fallbackLocation second; callers here pass the target and then the source. Empty text
// means neither location gives a usable code.
QString sp_Inv_ReceivingItem(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& fallbackLocation)
{
    for (const QString& location : {LocationID, fallbackLocation}) {
        // The inner join ignores a TransCode that has no master row, so such a code counts as none
        // and the search goes on to the fallback location.
        const QString code = c.value(QStringLiteral("SELECT I.TransCode FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.TransCode "
                                                     "WHERE I.LocationID = :location AND I.ItemID = :item"),
                                     params({{"location", location.trimmed()}, {"item", ItemID.trimmed()}}))
                                 .toString()
                                 .trimmed();
        if (!code.isEmpty()) return code;
    }
    return {};
}

// Converts a quantity through the packings of both items: quantity times source packing, divided
// by receiving packing. For example 2 of an item packed by 100 become 20 of an item packed by 10.
double receivedQuantity(db::Connection& c, const QString& SourceItem, const QString& ReceivingItem, double Quantity)
{
    const auto packing = [&](const QString& item) {
        const auto r = c.row(QStringLiteral("SELECT Packing FROM tbInvMaster WHERE ItemID = :item"), params({{"item", item}}));
        // The refusal has to leave the function, since the next line reads the row without another
        // test.
        if (!r) refuse(QStringLiteral("Item %1 is not on file.").arg(item));
        const double p = r->number(QStringLiteral("Packing"));
        // Written as a negated comparison so that a NaN packing is refused along with zero and
        // negative ones. A zero receiving packing would otherwise end up as the divisor below.
        if (!(p > 0)) refuse(QStringLiteral("Item %1 has no packing: it cannot be converted.").arg(item));
        return p;
    };
    const double from = packing(SourceItem.trimmed()), to = packing(ReceivingItem.trimmed());
    // The multiplication comes before the division so that a repeating fraction is rounded once,
    // at the end. With quantity 3, packing 1 into packing 3, this gives 3 / 3 = 1, while 1 / 3
    // rounded first and then tripled would fall short of 1.
    const decimal::Fixed q = decimal::mul(decimal::fromDouble(Quantity), decimal::fromDouble(from));
    // Both operands carry the fixed-point scale and dividing them would cancel it, so the dividend
    // is scaled once more to leave a fixed-point quotient.
    return decimal::toDouble(decimal::divHalfEven(q * decimal::kScale, decimal::fromDouble(to)));
}

// Writes the header first, then replaces the lines and conversion rows under its RecordNumber. The
// document is updated in place: trimmed codes, and on a first save the new RecordNumber and
// TransNum, come back to the caller together with the current EditCount. Refusals can come after
// rows were written, and nothing here takes those back, which is why a transaction is demanded at
// the start.
void sp_Inv_SaveTransfer(db::Connection& c, TransferDocument& doc, const NumberingRules& rules, const QString& UserID)
{
    needTransaction(c, "A transfer save");
    doc.LocationID = doc.LocationID.trimmed();
    doc.TargetLocationID = doc.TargetLocationID.trimmed();
    QStringList items;
    // Codes are trimmed before they are compared, so "A1" and "A1 " count as the same item. One
    // line per item is a rule the rest of the save leans on: the preserved isWCItem values are
    // looked up by ItemID alone.
    for (TransferLine& l : doc.lines) {
        l.ItemID = l.ItemID.trimmed();
        if (items.contains(l.ItemID)) refuse(QStringLiteral("Item already exists."));
        items << l.ItemID;
    }
    // Checked before the first write, for both locations and all the items at once.
    refuseInactive(c, {doc.LocationID, doc.TargetLocationID}, items);

    // Zero marks a document that has not been stored yet. This is noted before the branch below
    // gives it a key.
    const bool isNew = doc.RecordNumber == 0;
    // Stays empty for a new document; looking up an item that is not in it gives an invalid
    // QVariant, which is stored as null.
    QHash<QString, QVariant> correctedLines;   // isWCItem of the stored lines
    // An invalid QVariant is bound as null, so a new document without a posting date is stored
    // with none.
    const QVariant posting = doc.PostingDate.isValid() ? QVariant(doc.PostingDate) : QVariant();
    // The values common to the insert and the update; each branch adds its own. A
    // CorrectsRecordNumber of zero is stored as null, and sp_Inv_LoadTransfer turns that null back
    // into zero.
    db::Params header = params({{"source", doc.LocationID},
                                {"target", doc.TargetLocationID},
                                {"date", doc.TransDate},
                                {"correction", doc.CorrectionEntry ? 1 : 0},
                                {"corrects", doc.CorrectsRecordNumber > 0 ? QVariant(doc.CorrectsRecordNumber) : QVariant()},
                                {"request", doc.RequestNumber.trimmed()},
                                {"ir", doc.IRDocNum.trimmed()},
                                {"remarks", doc.Remarks.trimmed().left(500)}});
    if (isNew) {
        // The key is taken before anything is written because the header, the lines and the
        // conversion rows all carry it.
        doc.RecordNumber = c.nextKey(QStringLiteral("tbInvWithdrawHeader"), QStringLiteral("RecordNumber"));
        // The source location's counter moves at the first save and not when the document is saved
        // again. COALESCE lets a counter that was never set start from 0 and become 1.
        if (rules.isWDPerLocation)
            c.exec(QStringLiteral("UPDATE tbInvLocation SET WDCounter = COALESCE(WDCounter, 0) + 1 WHERE LocationID = :source"),
                   params({{"source", doc.LocationID}}));
        // Numbered by the program at the first save only under isWDNumberEntered alone; a typed
        // number stays as typed, "New" waits for the verification or the posting.
        if (rules.isWDNumberEntered && !rules.IsWDEntered && isNewNumber(doc.TransNum))
            doc.TransNum = QString::number(server::nextDocumentNumber(c, server::DocKind::Withdrawal));
        // An empty number becomes "New" in the document as well as in the table, so the caller
        // sees the placeholder that was stored.
        if (doc.TransNum.trimmed().isEmpty()) doc.TransNum = QStringLiteral("New");
        header[QStringLiteral("r")] = doc.RecordNumber;
        header[QStringLiteral("number")] = doc.TransNum.trimmed().left(30);
        header[QStringLiteral("posting")] = posting;
        // The header of sp_inv_saveWDHeader (and of sp_inv_saveWDHeader_New, whose document
        // number is the box's text: "New" until it is numbered).
        c.exec(QStringLiteral("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, TransDate, PostingDate, LocationID, TargetLocationID, "
                              "CorrectionEntry, CorrectsRecordNumber, RequestNumber, IRDocNum, Remarks, EditCount) VALUES (:r, :number, :date, "
                              ":posting, :source, :target, :correction, :corrects, :request, :ir, :remarks, 0)"),
               header);
        // Matches the 0 just inserted, so the same document object can be saved again without
        // being reloaded.
        doc.EditCount = 0;
        // A request is taken by one transfer only.
        const QString request = doc.FromRequest.trimmed();
        // FromRequest is looked at on the first save only; later saves leave the request's status
        // alone.
        if (!request.isEmpty()) {
            // The status test and the change are one statement, so of two transfers made from the
            // same request the second one finds 'P' and updates no row.
            const int taken = c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'P', ProcessDate = %1, ProcessBy = :user "
                                                    "WHERE DocumentNumber = :doc AND (Status IS NULL OR Status NOT IN ('P', 'A'))")
                                         .arg(c.dialect().now()),
                                     params({{"doc", request}, {"user", UserID}}));
            // Compared with zero and not with one, because a request has a row per item under the
            // same DocumentNumber and a successful take may change several.
            if (taken == 0) refuse(QStringLiteral("Inventory request %1 was already taken by another transfer.").arg(request));
        }
    } else {
        header[QStringLiteral("r")] = doc.RecordNumber;
        header[QStringLiteral("number")] = doc.TransNum.trimmed().left(30);
        // The EditCount read at loading guards against overwriting someone else's save. If the
        // document was loaded at 3 and another save has raised it to 4, the condition EditCount =
        // 3 matches no row.
        header[QStringLiteral("loaded")] = doc.EditCount;
        // The posting date is kept unless the document sets one.
        QString postingSet;
        // The column and its parameter are added together, so the parameter is bound when the
        // statement names it and left out when it does not.
        if (posting.isValid()) {
            postingSet = QStringLiteral(", PostingDate = :posting");
            header[QStringLiteral("posting")] = posting;
        }
        // Status IS NULL limits editing to documents that have not been given a status yet; a
        // posted or reversed one does not match.
        const int n = c.exec(QStringLiteral("UPDATE tbInvWithdrawHeader SET LocationID = :source, TargetLocationID = :target, TransDate = :date, "
                                            "TransNum = :number, CorrectionEntry = :correction, CorrectsRecordNumber = :corrects, "
                                            "RequestNumber = :request, IRDocNum = :ir, Remarks = :remarks, EditCount = EditCount + 1%1 "
                                            "WHERE RecordNumber = :r AND EditCount = :loaded AND Status IS NULL")
                                 .arg(postingSet),
                             header);
        // The count does not tell the causes apart: a changed EditCount, a status set meanwhile
        // and a deleted header all give the same refusal.
        if (n != 1) refuse(kChangedElsewhere);
        // Follows the increment made in the table, so the next save of this object compares with
        // the right value.
        ++doc.EditCount;
        const db::Params key = params({{"r", doc.RecordNumber}});
        // The lines are written anew; what no window shows of a line stays with its item.
        for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, isWCItem FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND isWCItem IS NOT NULL"), key))
            correctedLines.insert(r.text(QStringLiteral("ItemID")).trimmed(), r.value(QStringLiteral("isWCItem")));
        // The isWCItem values must have been read by now, since this delete removes their only
        // source. The two conversion tables are cleared as well, because a line may no longer be
        // marked for conversion or may now convert into something else.
        c.exec(QStringLiteral("DELETE FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), key);
        c.exec(QStringLiteral("DELETE FROM tbInvWDItemTransfer WHERE RecordNumber = :r"), key);
        c.exec(QStringLiteral("DELETE FROM tbInvWDKitItemTransfer WHERE RecordNumber = :r"), key);
    }

    // Rows are gathered first and inserted after the loop, so a line refused halfway through
    // leaves none of the new lines written.
    QList<QVariantList> lines, itemRows, kitRows;
    for (const TransferLine& l : doc.lines) {
        // A correction is stored negative whichever sign was typed: 5 and -5 both become -5.
        // Loading such a line and saving it again therefore does not flip it.
        const double quantity = doc.CorrectionEntry ? -std::fabs(l.Quantity) : l.Quantity;
        // A conversion row holds the quantity converted, positive also on a correction entry (its
        // line's sign gives the direction at the posting).
        const double converted = std::fabs(quantity);
        // The values follow the column list of the tbInvWithdrawDetails insert below by position.
        // ForRetail becomes 'Y' for anything but exactly "N", a missing expiry date becomes
        // kNoExpiry, and an empty lot number becomes null.
        lines << QVariantList{doc.RecordNumber, l.ItemID, quantity, l.UnitCost, l.ForRetail == QStringLiteral("N") ? QStringLiteral("N") : QStringLiteral("Y"),
                              l.isADS ? 1 : 0, l.ExpiryDate.isValid() ? l.ExpiryDate : kNoExpiry, l.isTrans ? 1 : 0, l.isTransKit ? 1 : 0,
                              l.AverageCost, l.LotNumber.isEmpty() ? QVariant() : QVariant(l.LotNumber.left(30)),
                              correctedLines.value(l.ItemID)};
        if (l.isTrans) {
            // The target's own TransCode wins over the source's, so the receiving item can differ
            // from one target to another.
            const QString receiving = sp_Inv_ReceivingItem(c, l.ItemID, doc.TargetLocationID, doc.LocationID);
            if (receiving.isEmpty()) refuse(QStringLiteral("Item %1 has no item to transfer into.").arg(l.ItemID));
            // Costs are recorded as they stand at this save: the source item's at the location it
            // leaves, the receiving item's at the location it enters.
            const ItemCosts from = costsAt(c, l.ItemID, doc.LocationID), to = costsAt(c, receiving, doc.TargetLocationID);
            // DocumentNo holds the record number as text and not TransNum, which may still be
            // "New" at this point.
            itemRows << QVariantList{doc.RecordNumber, l.ItemID, receiving, doc.LocationID, doc.TargetLocationID, QString::number(doc.RecordNumber),
                                     doc.TransDate, converted, receivedQuantity(c, l.ItemID, receiving, converted), from.averageCost,
                                     to.averageCost, from.listCost, to.listCost, UserID};
        }
        // sp_inv_WDInsertKitConvert: a kit to be converted into its active components at the target.
        if (l.isTransKit) {
            // The kit's own cost is read once and repeated on the row of each component.
            const ItemCosts from = costsAt(c, l.ItemID, doc.LocationID);
            // A component with a null Status counts as active, the same as one with 0.
            const db::Rows components = c.rows(QStringLiteral("SELECT K.ItemID, K.Quantity FROM tbInvKitItems K WHERE K.KitID = :kit "
                                                              "AND COALESCE(K.Status, 0) = 0 ORDER BY K.ItemID"),
                                               params({{"kit", l.ItemID}}));
            // Without this a kit marked for conversion would be stored with no conversion rows at
            // all.
            if (components.isEmpty()) refuse(QStringLiteral("Kit %1 has no active items to convert into.").arg(l.ItemID));
            for (const db::Row& k : components) {
                const QString item = k.text(QStringLiteral("ItemID")).trimmed();
                const ItemCosts to = costsAt(c, item, doc.TargetLocationID);
                // QtyTransferred is the number of kits on each component row, and QtyReceived is
                // that number times the quantity per kit: 4 kits holding 3 of an item give 4 and
                // 12. Packing plays no part here, unlike in the item conversion above.
                kitRows << QVariantList{doc.RecordNumber, l.ItemID, item, doc.LocationID, doc.TargetLocationID, QString::number(doc.RecordNumber),
                                        doc.TransDate, converted, product(converted, k.number(QStringLiteral("Quantity"))), from.averageCost,
                                        to.averageCost, from.listCost, to.listCost, UserID};
            }
        }
    }
    c.insertRows(QStringLiteral("tbInvWithdrawDetails"),
                 {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"), QStringLiteral("UnitCost"),
                  QStringLiteral("ForRetail"), QStringLiteral("isADS"), QStringLiteral("ExpiryDate"), QStringLiteral("isTrans"),
                  QStringLiteral("isTransKit"), QStringLiteral("AverageCost"), QStringLiteral("LotNumber"), QStringLiteral("isWCItem")},
                 lines);
    c.insertRows(QStringLiteral("tbInvWDItemTransfer"), kConversionColumns, itemRows);
    c.insertRows(QStringLiteral("tbInvWDKitItemTransfer"), kConversionColumns, kitRows);
}

// Rebuilds the document that sp_Inv_SaveTransfer writes, or gives nullopt when there is no such
// header. Status is not read or tested, and isWCItem is not loaded, which is why the save fetches
// it from the stored lines itself.
std::optional<TransferDocument> sp_Inv_LoadTransfer(db::Connection& c, qint64 RecordNumber)
{
    const auto h = c.row(QStringLiteral("SELECT RecordNumber, EditCount, TransNum, TransDate, PostingDate, LocationID, TargetLocationID, "
                                        "CorrectionEntry, CorrectsRecordNumber, RequestNumber, IRDocNum, Remarks FROM tbInvWithdrawHeader "
                                        "WHERE RecordNumber = :r"),
                         params({{"r", RecordNumber}}));
    if (!h) return std::nullopt;
    TransferDocument d;
    d.RecordNumber = RecordNumber;
    // Must travel with the document unchanged until the save, where it is compared with the stored
    // value.
    d.EditCount = h->integer(QStringLiteral("EditCount"));
    d.TransNum = h->text(QStringLiteral("TransNum")).trimmed();
    d.TransDate = h->dateTime(QStringLiteral("TransDate"));
    d.PostingDate = h->dateTime(QStringLiteral("PostingDate"));
    d.LocationID = h->text(QStringLiteral("LocationID")).trimmed();
    d.TargetLocationID = h->text(QStringLiteral("TargetLocationID")).trimmed();
    d.CorrectionEntry = h->flag(QStringLiteral("CorrectionEntry"));
    // A null converts to 0, the value the save treats as "corrects nothing".
    d.CorrectsRecordNumber = h->value(QStringLiteral("CorrectsRecordNumber")).toLongLong();
    d.RequestNumber = h->text(QStringLiteral("RequestNumber")).trimmed();
    d.IRDocNum = h->text(QStringLiteral("IRDocNum")).trimmed();
    d.Remarks = h->text(QStringLiteral("Remarks"));
    for (const db::Row& r : c.rows(QStringLiteral("SELECT ItemID, Quantity, UnitCost, ForRetail, isADS, ExpiryDate, isTrans, isTransKit, AverageCost, "
                                                  "LotNumber FROM tbInvWithdrawDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                   params({{"r", RecordNumber}}))) {
        TransferLine l;
        l.ItemID = r.text(QStringLiteral("ItemID")).trimmed();
        l.Quantity = r.number(QStringLiteral("Quantity"));
        l.UnitCost = r.value(QStringLiteral("UnitCost"));
        // The same rule as in the save: anything but "N" reads as "Y", null included.
        l.ForRetail = r.text(QStringLiteral("ForRetail")).trimmed() == QStringLiteral("N") ? QStringLiteral("N") : QStringLiteral("Y");
        l.isADS = r.flag(QStringLiteral("isADS"));
        const QDate expiry = r.dateTime(QStringLiteral("ExpiryDate")).date();
        l.ExpiryDate = expiry == kNoExpiry ? QDate() : expiry;
        l.isTrans = r.flag(QStringLiteral("isTrans"));
        l.isTransKit = r.flag(QStringLiteral("isTransKit"));
        l.AverageCost = r.value(QStringLiteral("AverageCost"));
        l.LotNumber = r.text(QStringLiteral("LotNumber"));
        d.lines << l;
    }
    return d;
}

// Gathers what is known of an item at the source location and adds the item it would convert into.
// Nullopt means the item has no master row; an item that is merely not stocked at the location
// still gives a row.
std::optional<db::Row> sp_Inv_TransferItemInfo(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                               const QString& TargetLocationID)
{
    const db::Params p = params({{"item", ItemID.trimmed()}, {"location", LocationID.trimmed()}});
    // The left join keeps items without a stock row, and two flags tell the zeros apart. Not
    // stocked gives OnHand 0, Carried 0, OnHandUnknown 0; stocked with a null quantity gives
    // OnHand 0, Carried 1, OnHandUnknown 1. AverageCost prefers the location's figure over the
    // master's, while MasterAverageCost is the master's alone.
    auto r = c.row(QStringLiteral("SELECT M.ItemID, M.ItemName, M.ItemDesc, COALESCE(A.OnHand, 0) AS OnHand, "
                                  "COALESCE(A.AverageCost, M.AverageCost, 0) AS AverageCost, COALESCE(M.AverageCost, 0) AS MasterAverageCost, "
                                  "COALESCE(M.ListCost, 0) AS ListCost, "
                                  "COALESCE(M.Packing, 1) AS Packing, COALESCE(A.isADSStock, 0) AS isADS, COALESCE(A.ADSStock, 0) AS ADSStock, "
                                  "COALESCE(M.ItemStatus, 0) AS ItemStatus, "
                                  "COALESCE(M.isRetail, 0) AS isRetail, "
                                  "(SELECT COUNT(*) FROM tbInvKitItems K WHERE K.KitID = M.ItemID AND COALESCE(K.Status, 0) = 0) AS KitItems, "
                                  "COALESCE(M.KitID, '') AS KitID, COALESCE(A.MinStockLevel, 0) AS MinStockLevel, "
                                  "COALESCE(A.MaxStockLevel, 0) AS MaxStockLevel, "
                                  "CASE WHEN A.ItemID IS NULL THEN 0 ELSE 1 END AS Carried, "
                                  "CASE WHEN A.ItemID IS NOT NULL AND A.OnHand IS NULL THEN 1 ELSE 0 END AS OnHandUnknown "
                                  "FROM tbInvMaster M LEFT JOIN tbInvent A ON A.ItemID = M.ItemID AND A.LocationID = :location "
                                  "WHERE M.ItemID = :item"),
                   p);
    if (!r) return std::nullopt;
    // The names and values are copied so that two columns can be appended. Both lists must grow by
    // the same number in the same order, since values are matched to names by position.
    QStringList names = r->names();
    QVariantList values = r->values();
    // Asked in the same order as at the save, target first and then source, so the item shown is
    // the one the save would choose from the same data.
    const QString receiving = sp_Inv_ReceivingItem(c, ItemID, TargetLocationID, LocationID);
    names << QStringLiteral("TransCode") << QStringLiteral("TransName");
    // With no receiving item both extra columns are empty and the name is not queried.
    values << receiving
           << (receiving.isEmpty() ? QString()
                                   : c.value(QStringLiteral("SELECT TRIM(COALESCE(ItemName, '') || ' ' || COALESCE(ItemDesc, '')) FROM tbInvMaster "
                                                            "WHERE ItemID = :item"),
                                             params({{"item", receiving}}))
                                         .toString());
    return db::Row(std::make_shared<const QStringList>(names), values);
}

// Nullopt means the location is not on file. A null MarkUp or isYavexoPrice comes back as 0.
std::optional<db::Row> sp_Inv_TransferTarget(db::Connection& c, const QString& LocationID)
{
    return c.row(QStringLiteral("SELECT COALESCE(MarkUp, 0) AS MarkUp, COALESCE(isYavexoPrice, 0) AS isYavexoPrice, "
                                "CASE WHEN isWareHouse = 0 OR isDispensingArea = 0 THEN 1 ELSE 0 END AS IsStockRoom FROM tbInvLocation "
                                "WHERE LocationID = :location"),
                 params({{"location", LocationID.trimmed()}}));
}

// Compares a wanted quantity with the stock on hand less what other unposted documents are due to
// take. With 10 on hand and 4 pending, 6 can be saved and 7 cannot, unless allowNegative is set.
// OnHand and Pending are filled in either way, so the caller can show them.
Availability sp_Inv_HasAvailableOnHand(db::Connection& c, const QString& LocationID, const QString& ItemID, qint64 RecordNumber,
                                       double Quantity, bool allowNegative)
{
    // The document being edited is left out of the pending sum by its RecordNumber; otherwise its
    // own stored lines would count against it a second time.
    const db::Params p = params({{"location", LocationID.trimmed()}, {"item", ItemID.trimmed()}, {"r", RecordNumber}});
    Availability a;
    // An item with no stock row at the location counts as 0 on hand.
    a.OnHand = c.value(QStringLiteral("SELECT COALESCE(OnHand, 0) FROM tbInvent WHERE LocationID = :location AND ItemID = :item"), p).toDouble();
    // A line takes stock out of the location it leaves; a correction's negative line takes it back
    // out of the location it went to. What would come back is not there until it is posted.
    a.Pending = c.value(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN H.LocationID = :location AND D.Quantity > 0 THEN D.Quantity "
                                       "WHEN H.TargetLocationID = :location AND D.Quantity < 0 THEN -D.Quantity ELSE 0 END), 0) "
                                       "FROM tbInvWithdrawDetails D INNER JOIN tbInvWithdrawHeader H ON H.RecordNumber = D.RecordNumber "
                                       "WHERE (H.LocationID = :location OR H.TargetLocationID = :location) AND D.ItemID = :item "
                                       "AND (H.Status IS NULL OR H.Status = 'F') AND H.RecordNumber <> :r"),
                        p)
                    .toDouble();
    // Subtracted in fixed point so that binary rounding noise cannot tip the comparison below when
    // the quantity equals exactly what is left.
    const double available = decimal::toDouble(decimal::fromDouble(a.OnHand) - decimal::fromDouble(a.Pending));
    a.CanSave = allowNegative || Quantity <= available;
    return a;
}

// Lists documents without a status whose target is one of the user's locations; access is decided
// by the destination and not by the source. The inner join on the line totals drops a header that
// has no lines.
db::Rows sp_Inv_ListWithdrawHeader(db::Connection& c, const WithdrawListRequest& r)
{
    db::Params p = params({{"user", r.userId}});
    // The placeholder for the optional column is filled before the conditions are appended, and
    // those bring their values as parameters.
    QString sql = QStringLiteral(
        "SELECT A.RecordNumber AS \"RecordNumber\", B.Location AS \"Location\", C.Location AS \"Destination\", A.TransNum AS \"TransNum\", "
        "A.TransDate AS \"TransDate\", A.LocationID AS \"LocationId\", C.LocationID AS \"DestinationId\", A.TargetLocationID AS \"TargetLocationID\", "
        "E.TotalCost AS \"TotalCost\"%1, A.EditCount AS \"EditCount\" FROM tbInvWithdrawHeader A "
        "INNER JOIN tbInvLocation B ON B.LocationID = A.LocationID INNER JOIN tbInvLocation C ON C.LocationID = A.TargetLocationID "
        "INNER JOIN (SELECT RecordNumber, SUM(UnitCost * Quantity) AS TotalCost FROM tbInvWithdrawDetails GROUP BY RecordNumber) E "
        "ON E.RecordNumber = A.RecordNumber WHERE A.TargetLocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = :user) "
        "AND A.Status IS NULL")
                      .arg(r.irColumn ? QStringLiteral(", COALESCE(A.IRDocNum, '') AS \"IRDocnum\"") : QString());
    // The value "A" switches this filter off. With any other value, a target whose InventoryType
    // is null is compared as empty text.
    if (r.inventoryTypes != QStringLiteral("A")) {
        sql += QStringLiteral(" AND COALESCE(C.InventoryType, '') = :types");
        p[QStringLiteral("types")] = r.inventoryTypes;
    }
    // The number has to match in full; this is not a partial search, and an empty search leaves
    // the condition out.
    if (!r.search.isEmpty()) {
        sql += QStringLiteral(" AND A.TransNum = :search");
        p[QStringLiteral("search")] = r.search;
    }
    // Three states: unset lists both kinds, true those with a VerifiedBy, false those without.
    if (r.verified) sql += *r.verified ? QStringLiteral(" AND A.VerifiedBy IS NOT NULL") : QStringLiteral(" AND A.VerifiedBy IS NULL");
    // The sort is picked from fixed texts, so no caller text reaches the statement. RecordNumber
    // settles ties, which keeps rows with the same date, number or location in a steady order. An
    // unlisted value adds no ORDER BY.
    switch (r.sort) {
    case 0: sql += QStringLiteral(" ORDER BY A.TransDate DESC, A.RecordNumber DESC"); break;
    case 1: sql += QStringLiteral(" ORDER BY A.TransNum, A.RecordNumber"); break;
    case 2: sql += QStringLiteral(" ORDER BY B.Location, A.RecordNumber"); break;
    case 3: sql += QStringLiteral(" ORDER BY C.Location, A.RecordNumber"); break;
    default: break;
    }
    return c.rows(sql, p);
}

// When several documents to the same target share a number, the one with the highest RecordNumber
// is taken. Zero means none was found.
qint64 sp_Inv_FindTransfer(db::Connection& c, const QString& TargetLocationID, const QString& TransNum)
{
    return c.value(QStringLiteral("SELECT RecordNumber FROM tbInvWithdrawHeader WHERE TransNum = :n AND TargetLocationID = :t "
                                  "ORDER BY RecordNumber DESC LIMIT 1"),
                   params({{"n", TransNum.trimmed()}, {"t", TargetLocationID.trimmed()}}))
        .toLongLong();
}

// The last by TransDate and not by number, with RecordNumber deciding between equal dates. It can
// be the text "New", since unnumbered documents are not left out.
QString sp_Inv_LastWithdrawNumber(db::Connection& c)
{
    return c.value(QStringLiteral("SELECT TransNum FROM tbInvWithdrawHeader ORDER BY TransDate DESC, RecordNumber DESC LIMIT 1")).toString().trimmed();
}

db::Rows sp_Inv_ListTransferConversions(db::Connection& c, qint64 RecordNumber)
{
    // The sort is by output position because the two halves are joined by a union: 6 is isKit,
    // which puts item conversions before kit conversions, then come the source and receiving
    // items.
    return c.rows(QStringLiteral("SELECT SourceItem, ReceivingItem, QtyTransferred, QtyReceived, Status, 0 AS isKit FROM tbInvWDItemTransfer "
                                 "WHERE RecordNumber = :r UNION ALL SELECT SourceItem, ReceivingItem, QtyTransferred, QtyReceived, Status, 1 "
                                 "FROM tbInvWDKitItemTransfer WHERE RecordNumber = :r ORDER BY 6, 1, 2"),
                  params({{"r", RecordNumber}}));
}

// Removes a document that has no status yet, with its lines and conversion rows. False means that
// it does not exist or already has a status, and then nothing has been deleted.
bool sp_Inv_DeleteTransfer(db::Connection& c, qint64 RecordNumber)
{
    needTransaction(c, "A transfer deletion");
    // Read before the delete, because the request number is needed at the end and is gone with the
    // header.
    const auto h = readHeader(c, RecordNumber);
    const db::Params key = params({{"r", RecordNumber}});
    // The header goes first since its delete carries the status test; the lines of a posted
    // document are not touched.
    if (!h || c.exec(QStringLiteral("DELETE FROM tbInvWithdrawHeader WHERE RecordNumber = :r AND Status IS NULL"), key) != 1) return false;
    c.exec(QStringLiteral("DELETE FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), key);
    c.exec(QStringLiteral("DELETE FROM tbInvWDItemTransfer WHERE RecordNumber = :r"), key);
    c.exec(QStringLiteral("DELETE FROM tbInvWDKitItemTransfer WHERE RecordNumber = :r"), key);
    // Releases the request from status 'P'. The take in sp_Inv_SaveTransfer turns away 'P' and
    // 'A', so it accepts a request in status 'C'.
    if (!h->request.isEmpty())
        c.exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'C' WHERE DocumentNumber = :doc"), params({{"doc", h->request}}));
    return true;
}

namespace {
// A query using this condition must name tbInvWithdrawRequest R and bind :doc. It covers a null or
// empty Status, which is narrower than the test made when a transfer takes the request.
const QString kPendingRequest = QStringLiteral("R.DocumentNumber = :doc AND (R.Status IS NULL OR R.Status = '')");
}

// Prices each requested item at the average cost of the location it would leave, then at the
// master's, then at 0. For Retail is a fixed 'Y', not a value of the request.
db::Rows sp_Inv_GetInventoryRequestDetails(db::Connection& c, const QString& DocumentNumber)
{
    return c.rows(QStringLiteral("SELECT R.ItemID AS \"Product Code\", %1 AS \"Product Name\", R.Quantity AS \"Quantity\", "
                                 "COALESCE(A.AverageCost, M.AverageCost, 0) AS \"Unit Cost\", "
                                 "R.Quantity * COALESCE(A.AverageCost, M.AverageCost, 0) AS \"Total\", 'Y' AS \"For Retail\", "
                                 "R.RequestNumber AS RequestNumber FROM tbInvWithdrawRequest R "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
                                 "LEFT JOIN tbInvent A ON A.ItemID = R.ItemID AND A.LocationID = R.LocationID WHERE %2 ORDER BY R.ItemID")
                      .arg(QStringLiteral("TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, ''))"), kPendingRequest),
                  params({{"doc", DocumentNumber.trimmed()}}));
}

// A request has no header table, so the header fields are taken from one of its item rows.
// Ordering by ItemID makes that the same row each time.
std::optional<db::Row> sp_Inv_GetRequestHeader(db::Connection& c, const QString& DocumentNumber)
{
    return c.row(QStringLiteral("SELECT R.LocationID, S.Location, R.TargetLocationID, T.Location AS TLocation, R.DocumentNumber AS transNum, "
                                "R.TransDate AS transdate, R.RequestNumber, COALESCE(R.CorrectionEntry, 0) AS correctionEntry "
                                "FROM tbInvWithdrawRequest R LEFT JOIN tbInvLocation S ON S.LocationID = R.LocationID "
                                "LEFT JOIN tbInvLocation T ON T.LocationID = R.TargetLocationID WHERE %1 ORDER BY R.ItemID")
                     .arg(kPendingRequest),
                 params({{"doc", DocumentNumber.trimmed()}}));
}

// The left joins keep a requested item that has no master or stock row: its names are null and its
// cost and stock read 0.
db::Rows sp_Inv_GetRequestDetails(db::Connection& c, const QString& DocumentNumber)
{
    return c.rows(QStringLiteral("SELECT R.ItemID, M.ItemName, M.ItemDesc, R.Quantity, COALESCE(A.AverageCost, M.AverageCost, 0) AS UnitCost, "
                                 "COALESCE(A.AverageCost, M.AverageCost, 0) AS AverageCost, COALESCE(A.OnHand, 0) AS OnHand, "
                                 "COALESCE(A.isADSStock, 0) AS isADS FROM tbInvWithdrawRequest R "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
                                 "LEFT JOIN tbInvent A ON A.ItemID = R.ItemID AND A.LocationID = R.LocationID WHERE %1 ORDER BY R.ItemID")
                      .arg(kPendingRequest),
                  params({{"doc", DocumentNumber.trimmed()}}));
}

db::Rows sp_Inv_RequestLocations(db::Connection& c, const QString& UserID, const QString& search)
{
    // DISTINCT is needed because a request has a row per item and a location may have many
    // requests. A request counts here once its Verifiedby is filled; its Status is not looked at.
    return c.rows(QStringLiteral("SELECT DISTINCT L.Location, L.LocationID FROM tbInvWithdrawRequest R "
                                 "INNER JOIN tbInvLocation L ON L.LocationID = R.TargetLocationID "
                                 "INNER JOIN tbInvUserLocation U ON U.LocationID = R.TargetLocationID AND U.UserID = :user "
                                 "WHERE COALESCE(R.Verifiedby, '') <> '' AND %1 ORDER BY L.Location, L.LocationID")
                      .arg(c.dialect().likeNoCase(QStringLiteral("R.DocumentNumber"), QStringLiteral(":s"))),
                  params({{"user", UserID.trimmed()}, {"s", db::likeStartsWith(search.trimmed())}}));
}

// Numbers need not be unique, so the latest by TransDate and then by RecordNumber is the one
// described. The left joins still give a row when a location is not on file.
std::optional<db::Row> sp_Inv_GetWithdrawHeader(db::Connection& c, const QString& TransNum)
{
    return c.row(QStringLiteral("SELECT H.TransDate AS transdate, H.LocationID, S.Location, H.TargetLocationID, T.Location AS targetlocation "
                                "FROM tbInvWithdrawHeader H LEFT JOIN tbInvLocation S ON S.LocationID = H.LocationID "
                                "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID WHERE H.TransNum = :number "
                                "ORDER BY H.TransDate DESC, H.RecordNumber DESC"),
                 params({{"number", TransNum.trimmed()}}));
}

double sp_Inv_BlockedQuantity(db::Connection& c, const QString& LocationID, const QString& ItemID)
{
    // Each part has its own COALESCE because one null would make the whole sum null: 5 expired,
    // null damaged and 2 reserved give 7. No stock row gives 0.
    return c.value(QStringLiteral("SELECT COALESCE(ExpiredQty, 0) + COALESCE(DamagedQty, 0) + COALESCE(ReservedQty, 0) FROM tbInvent "
                                  "WHERE LocationID = :location AND ItemID = :item"),
                   params({{"location", LocationID.trimmed()}, {"item", ItemID.trimmed()}}))
        .toDouble();
}

// The item must be active both in the location's stock row and on the master, where a null status
// counts as active. An item that the location does not stock gives false.
bool sp_Inv_IsActiveAtLocation(db::Connection& c, const QString& LocationID, const QString& ItemID)
{
    return c.row(QStringLiteral("SELECT A.ItemID FROM tbInvent A INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                                "WHERE A.LocationID = :location AND A.ItemID = :item AND COALESCE(A.ItemStatus, 0) = 0 "
                                "AND COALESCE(B.ItemStatus, 0) = 0"),
                 params({{"location", LocationID.trimmed()}, {"item", ItemID.trimmed()}}))
        .has_value();
}

} // namespace transfers
