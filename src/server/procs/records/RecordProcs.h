#pragma once
// Server procedures the business records read and write through: the item at a location,
// locations, purchase orders and their lines, and employees. Values are bound; each runs inside
// the caller's transaction when there is one.
#include "Currency.h"
#include "db/Connection.h"

#include <QDate>
#include <optional>

// The stock row of an item at a location, with the item's master data (list cost, unit, packing,
// MWP), its last delivery to that location ("Last DDate", "Last Qty", the days since as Interval),
// the company list cost and price ("Co. ListCost", "Comp. Price") and the hospital profile's
// consumption period (StartDate, EndDate as dates; MinimumOrAverage, POMonthsToDeliver). Columns
// that the record cannot do without come with their defaults instead of NULL. Nothing when the
// location does not carry the item.
std::optional<db::Row> sp_Inv_SearchItem_In_Invent(db::Connection& c, const QString& ItemID, const QString& LocationID);
// The same rows for the lines of one purchase order (by its record number) at a location, one per
// distinct item that the location carries, with the item's code in ItemID.
db::Rows sp_Inv_SearchPOItems_In_Invent(db::Connection& c, qint64 RecordNumber, const QString& LocationID);

// One location's row (every column the table has); nothing when there is none.
std::optional<db::Row> sp_Inv_LoadLocation(db::Connection& c, const QString& LocationID);
// The same with the name of its division as DivisionName.
std::optional<db::Row> sp_Inv_LoadLocationWithDivision(db::Connection& c, const QString& LocationID);

// A purchase-order header: by its record number when that is above 0, else by its number (blanks
// around it ignored) at the location (any location when none is given; the latest order first).
// Columns: "PO #", "PO Date", CancelDate, OrderStatus, SupplierID, SupplierName, TermsID, Amount,
// Remarks, Requisitioner, "RIV #", "RIV Date", Recordnumber, InvoiceNumber, LocationID, Location
// and the further header columns the order windows show (Discount, isVat, bitAccredited,
// bitDelivered, isPosted and EditCount among them).
std::optional<db::Row> sp_Inv_SearchPOHeader(db::Connection& c, qint64 RecordNumber, const QString& PONumber,
                                             const QString& LocationID = QString());
// The lines of an order in the order they were entered, each with its unit of measure's columns
// (UnitFound, UnitOfMeasure, Status, EditCount; UnitFound null where no unit has the code, and code 0 is none).
db::Rows sp_Inv_SearchPOLines(db::Connection& c, qint64 RecordNumber);
// Writes the header fields the purchase-order record carries; the number of headers changed
// (0 when the order is gone).
int sp_Inv_UpdatePOHeader(db::Connection& c, qint64 RecordNumber, const QString& SupplierID, const QDate& PODate,
                          const QDate& CancelDate, int TermsID, const QString& OrderStatus, Currency Amount, const QString& Remarks);
// Writes one line of an order: the line of that sequence number when the order still has it, else a
// new line. The line's sequence number.
qint64 sp_Inv_UpdatePODetails(db::Connection& c, qint64 RecordNumber, const QString& PONumber, const QString& LocationID,
                              qint64 SequenceNumber, const QString& ItemID, Currency UnitCost, double Quantity, double BackOrder,
                              double QtyReceived, int UnitOfMeasureID, const QString& OrderStatus, int Packing);

// Employees of PASSWORD.tbPasswordMain by ID, the IDs compared ignoring case and the blanks around
// them: LastName, FirstName, MiddleName and "Employee Name" (first, middle and last name), never
// NULL.
std::optional<db::Row> sp_Inv_SearchEmployee(db::Connection& c, const QString& EmployeeID);
// The same among all employees ("Employee Name" only).
std::optional<db::Row> sp_Inv_SearchEmployee_All(db::Connection& c, const QString& EmployeeID);
// The hospital's default officer: 1 receiving, 2 validating; "Employee Name" and "Employee ID".
// Nothing when the profile names none. An officer not on file is named by the ID.
std::optional<db::Row> sp_Inv_GetDefaultEmployee(db::Connection& c, int Which);
