/*
 * Builds the entries of the four hand-over lists from loose values. Each Add makes a new record,
 * copies its arguments across and passes it with the key to KeyedList::append, the one step here
 * that changes a list. A refused value or a key already in use raises before that step takes
 * effect, so the list stays as it was. The pointer returned is the one the list holds: a change
 * made through it afterwards shows to whoever reads the entry next.
 */
#include "records/HandOverLists.h"

#include "records/RecordSupport.h"

namespace records {

// Raises the failures of the KeyedList template as well as those found here. It must not return:
// after a repeated key, append would go on to add the entry, and indexOf would go on to read an
// unknown text key as a position.
void raiseListError(long number, const QString& description)
{
    throw AppError(number, QStringLiteral("records"), description);
}

} // namespace records

// Most arguments are plain doubles in a row, so the compiler accepts two that are swapped; check
// calls against the order of the parameters, which differs from the order of the fields. UnitCost
// and SequenceNumber follow sKey, so a caller that sets them without wanting a key must pass an
// empty one.
std::shared_ptr<ForOrder> clsForOrderCollection::Add(const QString& ItemName, const QString& Generic, const QString& AccountCode,
                                                     const QString& ItemID, const QDateTime& StartDate, const QDateTime& EndDate,
                                                     double Packing, double BOH, double AMC, double SSL, double IT, double ForOrderByPiece,
                                                     double ForOrder, double Percent, double POQuantity, const QString& PONumber,
                                                     double intRIVRecordNumber, const QString& strOrigItemID, const QString& sKey,
                                                     double UnitCost, double SequenceNumber)
{
    // The leading :: is needed because the parameter ForOrder hides the type of the same name
    // inside this method.
    auto e = std::make_shared<::ForOrder>();
    e->ItemName = ItemName;
    e->Generic = Generic;
    e->AccountCode = AccountCode;
    e->ItemID = ItemID;
    e->StartDate = StartDate;
    e->EndDate = EndDate;
    e->Packing = Packing;
    e->BOH = BOH;
    e->AMC = AMC;
    e->SSL = SSL;
    e->IT = IT;
    e->ForOrderByPiece = ForOrderByPiece;
    e->ForOrderQuantity = ForOrder;
    e->Percent = Percent;
    e->POQty = POQuantity;
    e->PONumber = PONumber;
    e->RIVRecordNumber = intRIVRecordNumber;
    e->OrigItemID = strOrigItemID;
    // The shortest text that reads back as the same number.
    e->UnitCost = QString::number(UnitCost, 'g', 15);
    e->SequenceNumber = SequenceNumber;
    // With an empty key the entry can be reached by position only, and any number of such entries
    // may stand side by side.
    return append(e, sKey);
}

std::shared_ptr<forPO> clsForPOCollection::Add(const QString& ItemName, const QString& ItemID, double Packing, double POQuantity,
                                               const QString& PONumber, double UnitCost, double Deal1, double Deal2, double Discount,
                                               double addDiscount, const QVariant& VatInclusive, double SequenceNumber,
                                               const QString& sKey, double TotalNetCost, double TotalCost)
{
    // Starts as false so that an invalid or null VatInclusive, which takes neither branch below,
    // ends in the type mismatch too. The default argument 0 is a number and gives 0.
    bool ok = false;
    double vat = 0;
    // Text is trimmed and read with a decimal point whatever the user's locale: " 12.5 " gives
    // 12.5, while "12,5" and an empty text are refused.
    if (VatInclusive.metaType().id() == QMetaType::QString) vat = VatInclusive.toString().trimmed().toDouble(&ok);
    else if (VatInclusive.isValid() && !VatInclusive.isNull()) vat = VatInclusive.toDouble(&ok);
    // Raised before the entry is made, so a bad value leaves nothing half added.
    if (!ok) records::raiseListError(13, QStringLiteral("Type mismatch: VatInclusive \"%1\" is not a number.").arg(VatInclusive.toString()));
    auto e = std::make_shared<forPO>();
    e->ItemName = ItemName;
    e->ItemID = ItemID;
    e->Packing = Packing;
    e->POQty = POQuantity;
    e->PONumber = PONumber;
    e->UnitCost = UnitCost;
    e->Deal1 = Deal1;
    e->Deal2 = Deal2;
    e->Discount = Discount;
    e->addDiscount = addDiscount;
    e->VatInclusive = vat;
    e->SequenceNumber = SequenceNumber;
    e->TotalNetCost = TotalNetCost;
    e->TotalCost = TotalCost;
    // The key is compared ignoring case: with "a1" in the list, adding "A1" raises 457 and the new
    // entry is dropped.
    return append(e, sKey);
}

std::shared_ptr<GenericObject> colGeneric::Add(const QString& GenericName, const QString& GLCode, const QDate& LastDeliveryDate,
                                               double LastDeliveryQuantity, double BOH, double AMC, double IT, double ForOrderQuantity,
                                               const QString& strUOM, const QString& strUOM_ID, double dblListCost, bool blnGenericOrBrand,
                                               double dblDT, double dblSSL, int intPacking, double dblStockUsed, double dblInterval,
                                               double dblConsumption, double dblReOrder, const QString& sKey, const QString& Docnum,
                                               const QString& TargetLocID)
{
    // Checked first, so that 32768, for example, raises while the list is still untouched. The
    // field itself is an int and would take the larger number without complaint.
    records::checkSmallInt("intPacking", intPacking);
    auto e = std::make_shared<GenericObject>();
    e->GenericName = GenericName;
    e->GLCode = GLCode;
    e->LastDeliveryDate = LastDeliveryDate;
    e->LastDeliveryQuantity = LastDeliveryQuantity;
    e->BOH = BOH;
    e->AMC = AMC;
    e->IT = IT;
    e->ForOrderQuantity = ForOrderQuantity;
    e->UOM = strUOM;
    e->UOM_ID = strUOM_ID;
    e->ListCost = dblListCost;
    e->GenericOrBrand = blnGenericOrBrand;
    e->DT = dblDT;
    e->SSL = dblSSL;
    e->Packing = intPacking;
    e->StockUsed = dblStockUsed;
    e->Interval = dblInterval;
    e->Consumption = dblConsumption;
    e->ReOrder = dblReOrder;
    e->DocumentNumber = Docnum;
    e->TargetLocationID = TargetLocID;
    return append(e, sKey);
}

// TotalBOH comes after sKey, apart from the other quantities; passing it without a key means
// passing an empty sKey first.
std::shared_ptr<GenericObjectPPMP> ColGenericPPMP::Add(const QString& GenericName, const QString& GLCode, const QDate& LastDeliveryDate,
                                                       double LastDeliveryQuantity, double BOH, double AMC, double IT, double ForOrderQuantity,
                                                       const QString& strUOM, const QString& strUOM_ID, double dblListCost,
                                                       const QString& strPOItemID, const QString& strAPPRecordNumber, const QString& sKey,
                                                       double TotalBOH)
{
    auto e = std::make_shared<GenericObjectPPMP>();
    e->GenericName = GenericName;
    e->GLCode = GLCode;
    e->LastDeliveryDate = LastDeliveryDate;
    e->LastDeliveryQuantity = LastDeliveryQuantity;
    e->BOH = BOH;
    e->AMC = AMC;
    e->IT = IT;
    e->ForOrderQuantity = ForOrderQuantity;
    e->UOM = strUOM;
    e->UOM_ID = strUOM_ID;
    e->ListCost = dblListCost;
    e->POItemID = strPOItemID;
    e->APPRecordNumber = strAPPRecordNumber;
    e->TotalBOH = TotalBOH;
    return append(e, sKey);
}
