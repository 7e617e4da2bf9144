#pragma once
// The write of one purchase order, header, lines and free goods, inside the caller's transaction:
// what the entry window's SAVE runs between its checks and its commit. The window reads its
// controls into a POOrder; the bench and the tests build one directly.
#include "server/procs/purchasing/POSaveProcs.h"

#include <QList>

namespace poentry {

// One order line as the grid holds it.
struct POLine {
    QString ItemID;
    double Units = 0;
    double Packing = 0;
    double DeliveryTime = 0;
    double MinStock = 0;
    double AvgCons = 0;
    double OnHand = 0;
    QString StartDate;
    QString EndDate;
    Currency UnitCost;
    Currency Total;
    bool MinimumOrAverage = false;
    double Free = 0;
    QString RIVNumber;
    int UnitOfMeasureID = 0;
    qint64 RIVRecordNumber = 0;
    QString OrigItemID;
    double Discount = 0;
    Currency Net;
    QString VAT;
    Currency AddDiscount;
    QString GLCode;
    QVariant ForOrderQty;   // null: none
    // Site Q7TX: the line's own description and its request order; elsewhere the stored ones
    // written back when the line was loaded with them (KeptDescription).
    QString Description;
    QString RONumber;
    bool KeptDescription = false;
};

struct POFreeLine {
    QString ItemID;
    double Quantity = 0;
    Currency Amount;
};

struct POOrder {
    // How a new order gets its number: the next of the hospital's series, the next of the year
    // ("yyyy-nnnnn"), or the number the user typed.
    enum class Numbering { Series, Yearly, Typed };

    qint64 OpenedRecord = 0;   // 0: a new order
    bool RePO = false;         // a new order taking the back-ordered lines of OpenedRecord
    int LoadedEditCount = 0;   // the opened order's EditCount when its window loaded it
    Numbering numbering = Numbering::Series;
    QString PONumber;          // typed (Typed), or the edited order's number
    int Year = 0;              // of the yearly numbers
    bool SiteLines = false;    // site Q7TX: the lines' own descriptions and request orders
    POHeaderValues Header;
    QList<POLine> Lines;
    QList<POFreeLine> Free;
};

struct POSaveResult {
    QString refusal;   // why nothing may be written; empty when the order was written
    qint64 RecordNumber = 0;
    QString PONumber;
    bool saved() const { return refusal.isEmpty(); }
};

inline const QString kChangedElsewhere =
    QStringLiteral("This purchase order was changed on another workstation. Nothing was saved.");

// Writes the order inside the open transaction of the connection. A refusal writes nothing (the
// caller rolls back); a failure raises.
POSaveResult savePurchaseOrder(db::Connection& c, const POOrder& order);

// Cancels a saved order inside the open transaction: the order must still carry the EditCount
// its window loaded and may not be served, cancelled or closed; pending at receiving ("X") is
// refused with its own message. Empty when cancelled, else the refusal.
QString cancelPurchaseOrder(db::Connection& c, qint64 RecordNumber, int LoadedEditCount, const QDateTime& CancelDate,
                            const QString& UserID);

} // namespace poentry
