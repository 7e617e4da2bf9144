#pragma once
// Server procedures of the purchase requisitions: the header and line saves, the searches that
// load a requisition back, the register's lists, and the posting, deletion and request-order
// consolidation. Each runs inside the caller's transaction; the writers require one.
//
// A requisition's status (tbInvRIVHeader.orderStatus): U saved (also NULL or empty), P posted,
// B back-ordered, C complete, D deleted. Every writer raises EditCount and writes only while
// the status is U and the count is the one its caller read, so of two workstations working on
// one requisition the later one writes nothing.
#include "Currency.h"
#include "db/Connection.h"

#include <QDate>
#include <optional>

// The header values a save writes.
struct RIVHeaderValues {
    QDate RIVDate;
    QString LocationID;
    QString Purpose;
    QString Requisitioner;       // employee ID
    QString UserID;              // the saving user
    bool isEP = false;
    QString Approve;             // not empty: the verification (the supervisor's ID, or "D" for no)
    std::optional<QString> SupplierID;      // sites that name a supplier per requisition
    std::optional<QDate> DueDate;           // site Q7TX
    std::optional<QString> ReqLocID;        // site Q7TX: the requesting location
    std::optional<QString> SectionHeadID;   // site QZ
    std::optional<QString> ReviewedBy;      // site QZ
};

// One line as the save writes it.
struct RIVLineValues {
    QString ItemID;              // an item, or the GL code of a generic
    double OnHand = 0;
    double Qty = 0;
    QVariant UOM;                // the unit's ID, or null
    double AMC = 0;
    QDate LastDeliveryDate;      // 1900-01-01: none
    double LastDeliveryQty = 0;
    Currency UnitCost, UnitCost1, UnitCost2, UnitCost3;
    bool Generic = false;
    QString Description;
    double DT = 0;
    double SSL = 0;
    int Packing = 0;
    QString Remarks;
    std::optional<double> StockUsed, Interval, Consumption, ReOrder;   // sites TRAVE, YXLE
    QString DocNum;              // the request order the line came from (site Q7TX); empty: none
    QString TLocID;              // its target location
    // Stored values no grid column shows, written back as loaded: the GL code of a plain line
    // (a generic's is its code) and the VAT-inclusive mark.
    QVariant GLCode;
    QVariant VatInclusive;
};

struct NewRIV {
    int RecordNumber = 0;
    QString RIVNumber;
};

// Widths of the header and line columns the saves write (characters).
namespace rivWidth {
constexpr int RIVNumber = 20;
constexpr int Purpose = 255;
constexpr int Requisitioner = 20;
constexpr int ItemID = 20;
constexpr int Description = 500;
constexpr int Remarks = 255;
} // namespace rivWidth

// A new header, status U: RecordNumber the largest plus one, RIVNumber the next number of the
// hospital's one series of requisitions (a plain number). A verification fills Approvedby and
// ApprovedDate (the server's time).
NewRIV sp_Inv_SaveRIVHeader_New(db::Connection& c, const RIVHeaderValues& h);
// Rewrites a header loaded with EditCount; a verification fills Approvedby and ApprovedDate, no
// verification leaves them. False when the requisition is not U any more or another
// workstation saved it since (nothing written).
bool sp_Inv_SaveEditRIVHeader_New(db::Connection& c, int RecordNumber, const RIVHeaderValues& h, int EditCount);
// Removes the lines of a requisition, before they are written again.
void sp_Inv_DeleteRIVDetails(db::Connection& c, int RecordNumber);
// Lines in their order, in one statement; the database numbers them (SequenceNumber).
void sp_Inv_SaveRIVDetails(db::Connection& c, int RecordNumber, const QList<RIVLineValues>& lines);
// One line.
void sp_Inv_SaveRIVDetails(db::Connection& c, int RecordNumber, const RIVLineValues& line);

// A header: "RIV #", "RIV Date", LocationID, Location, Purpose, RequisitionerID, EP, Approved (1
// verified yes, 0 no, NULL not yet), SupplierID, Supplier, DueDate, ReqLocID, ReqLocation, SHID,
// ReviewedID, orderStatus ("U" for none), EditCount. Nothing when there is no such requisition.
std::optional<db::Row> sp_Inv_SearchRIVHeader(db::Connection& c, int RecordNumber);
// Its lines in the order they were written: ItemID, BOH, Qty, UOM, UOMName, AMC, DDate, dQty,
// UnitCost, UnitCost1, UnitCost2, UnitCost3, Generic, Description (the stored one, else the
// item's name and description), DT, SSL, Packing, Remarks, StockUsed, Interval, Consumption,
// ReOrder, Docnum, tlocid.
db::Rows sp_Inv_SearchRIVDetails(db::Connection& c, int RecordNumber);

// The register's lists: the requisitions of the user's locations, never the deleted ones.
struct RIVListRequest {
    enum class Scope { All, Unprocessed };                    // unprocessed: U or P
    enum class Order { Date, Number, Department };            // newest first within each
    enum class Approval { Any, Approved, Pending, Disapproved };
    QString userId;
    Scope scope = Scope::All;
    Order order = Order::Date;
    Approval approval = Approval::Any;
    std::optional<QString> search;      // the number contains this text (its wildcards match themselves)
    bool requestOrderColumn = false;    // "RO Number" after the P.O. date (site Q7TX)
    bool supplierColumn = false;        // the items' suppliers after the edit flag (sites TOXY, WOTRA)
};
// Columns by position: "Rec. #", "Requesting Dept.", "P.R #", "P.R Date" (a date), "P.O #" and
// "P.O Date" of the latest order made from the requisition, ["RO Number"], "Total Cost" (the sum
// of quantity times price 1), "Requisitioner" (the name), LocationID, Status (U for none), the edit
// flag ("A" while U), ["Supplier(s)"], EditCount.
db::Rows sp_Inv_ListRIVHeader(db::Connection& c, const RIVListRequest& r);

// What became of a posting or deletion.
enum class RIVChange { Done, AlreadyPosted, Changed };
// U to P for a requisition listed with EditCount; with consolidate (site Q7TX), then its lines
// merge per item and its request orders take their approved quantities (sp_Inv_ConsolidateRO).
RIVChange sp_Inv_PostRIV(db::Connection& c, int RecordNumber, int EditCount, bool consolidate);
// U to D with the deleting user; with resetRequestOrders (site Q7TX), then its request orders wait
// again (sp_Inv_ResetRequestOrders).
RIVChange sp_Inv_DeleteRIV(db::Connection& c, int RecordNumber, int EditCount, const QString& userId, bool resetRequestOrders);
// One line per item: the quantities summed, the largest of every other value, the request-order
// numbers and target locations of the lines listed in the lines' order ("RO-1 ,RO-2"); each
// request order a line came from gets the sum of those lines' quantities as approved quantity,
// and status P. The work rows stay in tbInvRIVDetails_Consolidated.
void sp_Inv_ConsolidateRO(db::Connection& c, int RecordNumber);
