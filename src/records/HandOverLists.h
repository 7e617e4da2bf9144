#pragma once
// The program-wide lists through which a picker hands the lines the user chose back to the window
// that opened it: requisition lines for an order (gcolForOrder), purchase-order lines for one
// receiving report (gcolForPO), generic planning lines (gcolGeneric) and procurement-plan items
// (gcolGenericPPMP). Entries are plain value records; only a list's Add makes them. Nothing
// empties a list when a picker is closed without a choice: the opener decides.
#include "records/KeyedList.h"

#include <QDate>
#include <QDateTime>
#include <QString>

struct ForOrder {
    QString UnitCost;   // the unit cost as number text ("12.5"), as the readers turn it back
    QString OrigItemID;
    double RIVRecordNumber = 0;
    QString PONumber;
    double POQty = 0;
    double Percent = 0;
    double ForOrderQuantity = 0;
    double ForOrderByPiece = 0;
    double IT = 0;
    double SSL = 0;
    double AMC = 0;
    double BOH = 0;
    double Packing = 0;
    QDateTime EndDate;
    QDateTime StartDate;
    QString ItemID;
    QString AccountCode;
    QString Generic;
    QString ItemName;
    double SequenceNumber = 0;
};

struct forPO {
    double TotalNetCost = 0;
    double TotalCost = 0;
    double VatInclusive = 0;
    double addDiscount = 0;
    double Discount = 0;
    double Deal1 = 0;
    double Deal2 = 0;
    double UnitCost = 0;
    QString PONumber;
    double POQty = 0;
    double Packing = 0;
    QString ItemID;
    QString ItemName;
    double SequenceNumber = 0;
};

struct GenericObject {
    QString DocumentNumber;
    QString TargetLocationID;
    bool GenericOrBrand = false;   // True: a generic group, False: a brand item
    double ListCost = 0;
    QString UOM_ID;
    QString UOM;
    double ForOrderQuantity = 0;
    double IT = 0;
    double AMC = 0;
    double BOH = 0;
    double LastDeliveryQuantity = 0;
    QDate LastDeliveryDate;
    QString GLCode;
    QString GenericName;
    double DT = 0;
    double SSL = 0;
    int Packing = 0;
    double StockUsed = 0;
    double Interval = 0;
    double Consumption = 0;
    double ReOrder = 0;
};

struct GenericObjectPPMP {
    double ListCost = 0;
    QString UOM_ID;
    QString UOM;
    double ForOrderQuantity = 0;
    double IT = 0;
    double AMC = 0;
    double BOH = 0;
    double LastDeliveryQuantity = 0;
    QDate LastDeliveryDate;
    QString GLCode;
    QString GenericName;
    double TotalBOH = 0;
    QString POItemID;
    QString APPRecordNumber;
};

class clsForOrderCollection : public records::KeyedList<ForOrder> {
public:
    std::shared_ptr<ForOrder> Add(const QString& ItemName, const QString& Generic, const QString& AccountCode, const QString& ItemID,
                                  const QDateTime& StartDate, const QDateTime& EndDate, double Packing, double BOH, double AMC,
                                  double SSL, double IT, double ForOrderByPiece, double ForOrder, double Percent, double POQuantity,
                                  const QString& PONumber, double intRIVRecordNumber, const QString& strOrigItemID,
                                  const QString& sKey = QString(), double UnitCost = 0, double SequenceNumber = 0);
};

class clsForPOCollection : public records::KeyedList<forPO> {
public:
    // VatInclusive may be a number or a number's text; any other value raises and adds nothing.
    std::shared_ptr<forPO> Add(const QString& ItemName, const QString& ItemID, double Packing, double POQuantity, const QString& PONumber,
                               double UnitCost = 0, double Deal1 = 0, double Deal2 = 0, double Discount = 0, double addDiscount = 0,
                               const QVariant& VatInclusive = 0, double SequenceNumber = 0, const QString& sKey = QString(),
                               double TotalNetCost = 0, double TotalCost = 0);
};

class colGeneric : public records::KeyedList<GenericObject> {
public:
    // intPacking is a 16-bit whole number; another raises and adds nothing.
    std::shared_ptr<GenericObject> Add(const QString& GenericName, const QString& GLCode, const QDate& LastDeliveryDate,
                                       double LastDeliveryQuantity, double BOH, double AMC, double IT, double ForOrderQuantity,
                                       const QString& strUOM, const QString& strUOM_ID, double dblListCost, bool blnGenericOrBrand,
                                       double dblDT, double dblSSL, int intPacking, double dblStockUsed = 0, double dblInterval = 0,
                                       double dblConsumption = 0, double dblReOrder = 0, const QString& sKey = QString(),
                                       const QString& Docnum = QString(), const QString& TargetLocID = QString());
};

class ColGenericPPMP : public records::KeyedList<GenericObjectPPMP> {
public:
    std::shared_ptr<GenericObjectPPMP> Add(const QString& GenericName, const QString& GLCode, const QDate& LastDeliveryDate,
                                           double LastDeliveryQuantity, double BOH, double AMC, double IT, double ForOrderQuantity,
                                           const QString& strUOM, const QString& strUOM_ID, double dblListCost,
                                           const QString& strPOItemID, const QString& strAPPRecordNumber, const QString& sKey = QString(),
                                           double TotalBOH = 0);
};

namespace modInventory {
inline clsForOrderCollection gcolForOrder;
inline clsForPOCollection gcolForPO;
inline colGeneric gcolGeneric;
inline ColGenericPPMP gcolGenericPPMP;
} // namespace modInventory
