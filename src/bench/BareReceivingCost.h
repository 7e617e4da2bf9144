#pragma once
// What the bare receiving postings work out as the posting does: the stock units a line brings in
// and the moving average cost of an item after a delivery; the exact money arithmetic the bare
// postings, transfers and kit assemblies share.
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace bench {

// SQL: the stock units a line D brings in: its quantity as entered where the hospital converts its
// deliveries' packs to stock units itself (and the sites that convert by the packing do not), else
// the quantity times the packing (an empty or non-positive packing counts as 1).
QString receivedUnits();

// The moving average cost (ten-thousandths) of an item after `units` arrive worth `value`
// (ten-thousandths) where `onHand` lie at `cost`: (onHand * cost + value) / (onHand + units) while
// there is stock before and after, value / units from nothing or less, else the cost stays; exact,
// halves to the even ten-thousandth.
qint64 movingAverageCost(double onHand, qint64 cost, double units, qint64 value);

// A money value read from the database in ten-thousandths.
qint64 tenThousandths(const QVariant& v);

// A quantity in millionths (a store's quantities have six decimals at most).
qint64 millionths(double quantity);
// Two quantities added exactly, to the millionth.
double sumQuantities(double a, double b);

// A unit cost (ten-thousandths) times a quantity, halves to the even ten-thousandth.
qint64 valueAt(qint64 unit, double quantity);

// Ten-thousandths written with four decimals, as the card and stock rows are compared.
QString money(qint64 tenThousandths);

// The one UPDATE that gives a posted report's lines (bound: its record number) their item's new
// average from the master, the order's discount where it differs, and the net cost as the list
// cost of a VAT-inclusive line dearer than its net.
QString postedLinesSql();

} // namespace bench
