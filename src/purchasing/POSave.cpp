#include "purchasing/POSave.h"

namespace poentry {

namespace {
// The order's lines still numbered 'NEW' take the header's number.
void UpdatePONumber(db::Connection& c, qint64 RecordNumber, const QString& PONumber)
{
    sp_Inv_RepairPOLineNumbers(c, RecordNumber, PONumber);
}
} // namespace

POSaveResult savePurchaseOrder(db::Connection& c, const POOrder& order)
{
    POSaveResult result;
    const bool edit = order.OpenedRecord > 0 && !order.RePO;

    // The opened order as it stands now, under its lock: nobody else may have saved, cancelled,
    // posted or received it since this window loaded it.
    if (order.OpenedRecord > 0) {
        const auto state = sp_Inv_LockPOHeader(c, order.OpenedRecord);
        if (!state || state->EditCount != order.LoadedEditCount || (edit && (state->isPosted || state->OrderStatus != QLatin1String("U")))) {
            result.refusal = kChangedElsewhere;
            return result;
        }
    }
    if (!sp_Inv_SupplierCodeExists(c, order.Header.SupplierID)) {
        result.refusal = QStringLiteral("Please enter Supplier.");
        return result;
    }
    if (order.Header.LocationID.trimmed().isEmpty() || !sp_Inv_LocationExists(c, order.Header.LocationID)) {
        result.refusal = QStringLiteral("Please select a location.");
        return result;
    }

    if (edit) {
        if (!order.PONumber.trimmed().isEmpty() && sp_Inv_PONumberTaken(c, order.PONumber, order.OpenedRecord)) {
            result.refusal = QStringLiteral("P.O. # is already used.");
            return result;
        }
        result.RecordNumber = order.OpenedRecord;
        result.PONumber = order.PONumber.trimmed();
        // Decided under the row lock above; the update checks it again, and a header it did not
        // write means no line may be written either.
        if (sp_Inv_SaveEditedPOHeader_Ver2(c, result.RecordNumber, result.PONumber, order.Header, order.LoadedEditCount) != 1) {
            result = {};
            result.refusal = kChangedElsewhere;
            return result;
        }
        sp_Inv_DeletePODetails(c, result.RecordNumber);
        sp_Inv_DeletePOFree(c, result.RecordNumber);
    } else {
        // The number is drawn (or the typed one checked) under the header table's lock, so two
        // workstations never give one number twice.
        c.lockForWrite(QStringLiteral("tbInvPOHeader"));
        switch (order.numbering) {
        case POOrder::Numbering::Typed:
            if (!order.PONumber.trimmed().isEmpty() && sp_Inv_PONumberTaken(c, order.PONumber)) {
                result.refusal = QStringLiteral("P.O. # is already used.");
                return result;
            }
            result.PONumber = order.PONumber.trimmed();
            result.RecordNumber = sp_Inv_SavePOHeader_POEntered(c, order.Header, result.PONumber);
            break;
        case POOrder::Numbering::Yearly:
            result.PONumber = sp_Inv_NextYearlyPONumber(c, order.Year);
            result.RecordNumber = sp_Inv_SavePOHeader(c, order.Header, result.PONumber);
            break;
        case POOrder::Numbering::Series:
            result.PONumber = sp_Inv_NextPONumber(c);
            result.RecordNumber = sp_Inv_SavePOHeader(c, order.Header, result.PONumber);
            break;
        }
        // The order re-ordered counts as changed: a second re-PO of it is refused.
        if (order.RePO) sp_Inv_RaisePOEditCount(c, order.OpenedRecord);
    }

    QList<QVariantList> lines;
    lines.reserve(order.Lines.size());
    for (const POLine& l : order.Lines)
        lines << poDetailRow(result.RecordNumber, result.PONumber, l.ItemID, l.Units, l.Packing, l.DeliveryTime, l.MinStock, l.AvgCons,
                             l.OnHand, l.StartDate, l.EndDate, l.UnitCost, l.Total, l.MinimumOrAverage, order.Header.LocationID, l.Free,
                             l.RIVNumber, l.UnitOfMeasureID, l.RIVRecordNumber, l.OrigItemID, l.Discount, l.Net, l.VAT, l.AddDiscount,
                             l.GLCode, l.ForOrderQty, order.SiteLines || l.KeptDescription, l.Description, l.RONumber);
    sp_Inv_SavePODetails(c, lines);
    if (order.RePO)
        for (const POLine& l : order.Lines) sp_Inv_TieRePOLine(c, order.OpenedRecord, result.RecordNumber, l.ItemID);
    for (const POFreeLine& f : order.Free)
        sp_Inv_SaveFreeGoods(c, f.ItemID, result.RecordNumber, f.Quantity, result.PONumber, f.Amount);
    // Lines another program stored before the order had its number still read 'NEW' (the order's
    // IsCorrectPONumber is false while one does): UpdatePONumber gives exactly those the header's.
    UpdatePONumber(c, result.RecordNumber, result.PONumber);
    return result;
}

QString cancelPurchaseOrder(db::Connection& c, qint64 RecordNumber, int LoadedEditCount, const QDateTime& CancelDate,
                            const QString& UserID)
{
    const auto state = sp_Inv_LockPOHeader(c, RecordNumber);
    if (!state) return kChangedElsewhere;
    if (state->OrderStatus == QLatin1String("X"))
        return QStringLiteral("PO is currently being processed. Post or delete the RR transaction to proceed.");
    if (state->OrderStatus == QLatin1String("P") || state->OrderStatus == QLatin1String("C") || state->OrderStatus == QLatin1String("K"))
        return QStringLiteral("This purchase order can no longer be cancelled.");
    if (state->EditCount != LoadedEditCount) return kChangedElsewhere;
    sp_Inv_CancelPO(c, RecordNumber, CancelDate, UserID);
    return {};
}

} // namespace poentry
