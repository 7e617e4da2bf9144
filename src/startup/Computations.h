#pragma once
// Selling prices from a cost and a mark-up, order quantities from consumption and stock levels,
// and the small date and plan procedures of the ordering windows.
//
// The arithmetic is decimal: the values are taken with nine decimals (which removes the binary
// noise of doubles such as 0.7 * 10 = 7.000000000000001), products and quotients are exact,
// roundings to two decimals send a half to the even neighbour, and ceilings see 14.00 as 14.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace modFunctions {

// The smallest whole number not below Value; Value is set to it as well.
double RoundUp(double& Value);

} // namespace modFunctions

namespace modInventory {

// The selling price of a cost with a mark-up in percent. AddVAT adds the hospital's VAT after the
// mark-up (the price is rounded to two decimals at each step); otherwise switch 125 rounds the
// price up to a whole number, else it is rounded to two decimals. At site ZIRNO the price is
// rounded up to a whole number last. Rounding only matters by being 0 or not (both give the same
// price). Packing and LocationID are accepted for the callers' sake and not used.
double ComputeSellingPrice(double Cost, int Packing, double MarkupPercent, double Rounding, bool AddVAT,
                           const QString& LocationID = QString());

// The quantity to order in units (negative when stock covers the need). Mode 1 orders up to the
// floor (lead time x AMC, or the manual floor), mode 2 up to the ceiling (AMC x safety months plus
// the floor, or the manual ceiling); any other mode gives 0. A negative balance on hand counts as 0.
// SSL is accepted and not used.
double ComputeOrderBalance(double AMC, double BOH, double IT, double SSL, double LT, double SSLMonths, int Mode,
                           bool IsFloor, bool IsCeiling, double ManualFloor, double ManualCeiling);

// Quantity in whole packs of Packing units (rounded up; packing 0 counts as 1).
double ToWholePacks(double Quantity, int Packing);

// Average or minimum-stock need for Months less the stock on hand, in units or in whole packs.
double ComputeOrderQuantity(double AveConsumption, double MinStock, double Months, double OnHand, int Packing,
                            bool RoundToPacks, bool UseMinStock);

// R - (Limit - A) when A + B exceeds Limit, otherwise 0.
double ExcessOverLimit(double A, double B, double R, double Limit);

// Whether Quantity fits in what the location's procurement plan still allows for the item.
// Allocation receives the plan's balance as text (a number, or "CONS" for an item that the plan
// does not limit). A failure shows the error notice and answers False.
bool IsWithinPPMP(double Quantity, const QString& LocationID, const QString& ItemID, QString& Allocation);

// The item's average monthly consumption at a location over a period, for a summary code ("WD").
double AverageConsumption(const QString& ItemID, const QString& LocationID, const QDate& StartDate, const QDate& EndDate,
                          const QString& SummaryCode);

// FromDate moved Count months back when Unit is "m" (either case); a day that the earlier month
// lacks becomes that month's last day. Any other unit gives the same date. The time is dropped.
QDate SubtractMonths(const QString& Unit, int Count, const QDateTime& FromDate);
QDate SubtractMonths(const QString& Unit, int Count, const QDate& FromDate);

// Whether the server date falls on one of the workstation's order days.
bool IsOrderDay();

} // namespace modInventory
