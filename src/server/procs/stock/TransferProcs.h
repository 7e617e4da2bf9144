#pragma once
// Server procedures of stock transfers (withdrawal documents): save, availability, verification,
// posting, deletion, reversal, the non-retail correction and the item-to-item conversion.
//
// Each writer runs inside the caller's db::Transaction and changes a header only under the
// condition it decided on (EditCount as loaded, Status as read), so of two workstations the later
// one writes nothing. Stock moves only through stock::move: a posted line is 'WD' at the source and
// 'RT' at the target; a chosen conversion is 'WD' of the source item at the source and 'RT' of the
// receiving items at the target; a reversal repeats the document's movements negated under the
// same codes, dated at the server's time of the reversal. Stock rows missing where stock arrives are created; a missing row where stock leaves
// counts as 0.
#include "db/Connection.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace transfers {

// Messages the callers show as they are.
inline const QString kChangedElsewhere =
    QStringLiteral("This stock transfer was changed on another workstation. Nothing was saved.");
inline const QString kAlreadyPosted = QStringLiteral("Transaction was already posted. Refreshing List...");
inline const QString kAlreadyReversed = QStringLiteral("Transaction was already reversed. Refreshing List...");
inline const QString kAlreadyCorrected = QStringLiteral("This line was already corrected.");
inline const QString kNoItemsToPost =
    QStringLiteral("Please check the document to be posted. No Items have been found to be transferred.");

struct TransferLine {
    QString ItemID;
    double Quantity = 0;      // as typed; stored negative on a correction entry
    QVariant UnitCost;        // Currency or number
    QString ForRetail = QStringLiteral("Y");
    bool isADS = false;
    QDate ExpiryDate;         // invalid: none (stored 1900-01-01)
    bool isTrans = false;     // transfer into the target's code
    bool isTransKit = false;  // convert the kit into its items at the target
    QVariant AverageCost;
    QString LotNumber;
};

struct TransferDocument {
    qint64 RecordNumber = 0;  // 0: new
    int EditCount = 0;        // as loaded
    QString TransNum;         // "New" until numbered
    QDateTime TransDate;
    QDateTime PostingDate;    // invalid: NULL
    QString LocationID;
    QString TargetLocationID;
    bool CorrectionEntry = false;
    qint64 CorrectsRecordNumber = 0;
    QString RequestNumber;
    QString IRDocNum;         // the inventory request's number kept on the header (the window: switch 68)
    QString FromRequest;      // the pending inventory request the transfer is made from: its first save takes it ('P')
    QString Remarks;
    QList<TransferLine> lines;
};

// How the hospital numbers its transfers (the profile's flags).
struct NumberingRules {
    bool IsWDEntered = false;
    bool isWDNumberEntered = false;
    bool isWDPerLocation = false;
};

// Saves a document in the caller's transaction: a new one gets its RecordNumber (nextKey), the
// source's WDCounter under isWDPerLocation, under isWDNumberEntered alone its number, and takes its
// FromRequest (refused when another transfer took it); a saved one is rewritten only while open and
// at its loaded EditCount (else kChangedElsewhere). Lines and
// conversion rows are replaced. Locations and items inactive or gone are refused by name. Fills
// doc.RecordNumber, doc.TransNum and doc.EditCount with what was stored.
void sp_Inv_SaveTransfer(db::Connection& c, TransferDocument& doc, const NumberingRules& rules, const QString& UserID);

// A saved document as the entry window edits it; nothing when there is none.
std::optional<TransferDocument> sp_Inv_LoadTransfer(db::Connection& c, qint64 RecordNumber);
// What the entry window shows of an item for a line: ItemName, ItemDesc, OnHand (at the source,
// 0 without a row), AverageCost (the source's, else the item master's), MasterAverageCost (the
// item master's), ListCost, Packing,
// isADS (the source's ADS rule) with ADSStock, isRetail (the item master's), TransCode (the receiving item at the
// target, else the source; empty when none) with TransName (its name and description), KitItems
// (active components), KitID (the item master's, empty when none), MinStockLevel and MaxStockLevel
// (the source's, 0 when none), Carried (1 when the location has a stock row), OnHandUnknown (1 when
// that row holds no on hand at all, NULL). Nothing when the item
// is not on file. One lookup serves the line's three checks: the transfer code (getTranscode,
// sp_Inv_GetTransCode_WPosting), the kit (CheckTranscodeKit) and the stock at the source
// (check_ItemID).
std::optional<db::Row> sp_Inv_TransferItemInfo(db::Connection& c, const QString& ItemID, const QString& LocationID,
                                               const QString& TargetLocationID);

// What a target location gives a transfer's lines: MarkUp (0 when NULL), isYavexoPrice (0 or 1)
// and IsStockRoom (1 for a warehouse or a dispensing area, the locations' lookup rule). Nothing
// when the location has no row.
std::optional<db::Row> sp_Inv_TransferTarget(db::Connection& c, const QString& LocationID);

// The availability of an item at the source for a line: OnHand (0 without a row), Pending (what
// the other open or 'F' transfers will take out of the location when posted: their lines from it,
// and the negative lines of corrections into it; never below 0) and CanSave (false when the
// request exceeds on hand less pending and negatives are not allowed). The OK's availability
// (ResultHasAvailableOnHand) and the save's re-check of on hand (getOnhand) both read it.
struct Availability {
    double OnHand = 0;
    double Pending = 0;
    bool CanSave = true;
};
Availability sp_Inv_HasAvailableOnHand(db::Connection& c, const QString& LocationID, const QString& ItemID, qint64 RecordNumber,
                                       double Quantity, bool allowNegative);

// The register's list: open transfers with at least one line whose target is one of the user's
// locations. Columns: RecordNumber, Location, Destination, TransNum, TransDate, LocationId,
// DestinationId, TargetLocationID, TotalCost (four decimals), IRDocnum (when asked), EditCount.
struct WithdrawListRequest {
    QString userId;
    QString inventoryTypes = QStringLiteral("A");   // "A" all, else the targets' InventoryType
    QString search;                                  // an exact document number; empty: all
    int sort = 0;                                    // 0 date (newest first), 1 number, 2 source name, 3 target name, else none
    bool irColumn = false;                           // switch 68
    std::optional<bool> verified;                    // only verified (or unverified) transfers
};
db::Rows sp_Inv_ListWithdrawHeader(db::Connection& c, const WithdrawListRequest& r);
// The record number of the latest transfer with a document number to a target location; 0 when none.
qint64 sp_Inv_FindTransfer(db::Connection& c, const QString& TargetLocationID, const QString& TransNum);
// The number of the most recently dated transfer, whatever its status or locations.
QString sp_Inv_LastWithdrawNumber(db::Connection& c);

// Conversion rows of a document with what the entry window shows: SourceItem, ReceivingItem,
// QtyTransferred, QtyReceived, Status, and whether it is a kit row (isKit).
db::Rows sp_Inv_ListTransferConversions(db::Connection& c, qint64 RecordNumber);

struct PostRequest {
    QString UserID;
    bool serverPosting = false;   // switch 93: mark 'F', the server moves the stock
    bool convertItems = false;    // the user chose to convert the tagged items
    bool convertKits = false;     // and the tagged kits
    bool allowNegative = false;   // switch 83 with 110 off
    // The program's server date as the workstation last read it: a transfer still dated exactly
    // at it (to the second), the date the entry proposed, moves its stock at the time of the posting.
    QDateTime programServerDate;
};

enum class PostResult { Posted, HandedOver, AlreadyPosted, NoLines };

struct PostOutcome {
    PostResult result = PostResult::Posted;
    QString TransNum;
    int itemConversions = 0;
    int kitConversions = 0;
};

// What a document holds before posting: the number of its lines and whether it has item or kit
// conversion rows pending (for the questions asked before the posting).
struct PostPreview {
    std::optional<QString> Status;   // nothing: no such document; empty text: open
    int lines = 0;
    bool hasItemConversions = false;
    bool hasKitConversions = false;
};
PostPreview sp_Inv_PreviewPosting(db::Connection& c, qint64 RecordNumber);
// The check before a posting under switch 110: the name of the first item whose line asks more
// than the source's on hand (lines of items the source does not carry are not checked); empty
// when every line is covered.
QString sp_Inv_PostingShortfall(db::Connection& c, qint64 RecordNumber);

// Posts (or hands over) a document in the caller's transaction: the status set only where it is
// still open, the number drawn for "New", the movements through the stock service, the request
// 'A'. Refusals (the on-hand rule, inactive items or locations) raise and leave nothing written.
PostOutcome sp_Inv_PostTransfer(db::Connection& c, qint64 RecordNumber, const PostRequest& request);

// Records the supervisor who verified an open document, numbers it (sp_Inv_WDNumber) and accepts
// its inventory request ('A'). False when the document is no longer open.
bool sp_Inv_VerifyTransfer(db::Connection& c, qint64 RecordNumber, const QString& VerifiedBy);
// Gives an open document numbered "New" the next number of the withdrawal series.
QString sp_Inv_WDNumber(db::Connection& c, qint64 RecordNumber);

// Deletes an open document with its lines and conversion rows, and lets its request wait again
// ('C'); false when it is no longer open.
bool sp_Inv_DeleteTransfer(db::Connection& c, qint64 RecordNumber);

// Reverses a posted document in the caller's transaction: 'P' becomes 'R' (false when it is not
// posted any more), its movements are repeated negated under the same codes, dated now.
bool sp_Inv_ReveresedPostedTransaction(db::Connection& c, qint64 RecordNumber, const QString& UserID, bool allowNegative = false);

// The non-retail correction of one line: marks it corrected where it was not (else raises
// kAlreadyCorrected) and puts its quantity back at the document's source ('WR', dated now), at the
// unit cost it went out at, the source's average moved as a delivery of that value would move it.
// A correction entry's line (negative) goes out of the source again, as stock::takeOut says, and
// never beyond the source's stock. Gives the on hand before and after it.
struct OnHandChange {
    double before = 0;
    double after = 0;
};
OnHandChange sp_Inv_SaveWithdrawalCorrection(db::Connection& c, qint64 RecordNumber, const QString& ItemID, const QString& LocationID,
                                             const QString& UserID);

// Documents and lines the non-retail correction offers: posted, unreversed transfers from the
// location with uncorrected 'N' lines.
db::Rows sp_Inv_Load_WithdrawalCorrection_Header(db::Connection& c, const QDate& from, const QDate& to, const QString& LocationID,
                                                 const QString& DocNum = QString());
db::Rows sp_Inv_Load_WithdrawalCorrection_Details(db::Connection& c, qint64 RecordNumber);

// Posted (unreversed) transfers of a location, by posting date and reference; and their items.
db::Rows sp_Inv_ListPostedTransaction(db::Connection& c, const QString& LocationID, const QDate& posted, const QString& search);
db::Rows sp_Inv_ListPostedItems(db::Connection& c, qint64 RecordNumber);

// The receiving item of a conversion at a location: the source item's TransCode there, else at
// the given fallback location; empty when neither names an item.
QString sp_Inv_ReceivingItem(db::Connection& c, const QString& ItemID, const QString& LocationID, const QString& fallbackLocation);
// The quantity received for a quantity of the source item: quantity x packing / receiving packing.
// Raises for a packing of 0.
double receivedQuantity(db::Connection& c, const QString& SourceItem, const QString& ReceivingItem, double Quantity);

// Converts stock of one item into another at a location (item-to-item conversion): the source
// 'WD', the receiving item 'RT', both under the document number (a number of its own series
// when none is given) and dated TransDate (now when invalid). The stock is read again under the
// service's locks; negative stock only with allowNegative (switch 86). The receiving item comes in
// at the value the source went out with, its average moved by it, except on a row dated before its
// last count (the count stands). Gives the reference.
QString sp_Inv_Update_ItemToItemWithdrawal(db::Connection& c, const QString& SourceItem, const QString& ReceivingItem,
                                           const QString& LocationID, const QString& DocNum, const QDateTime& TransDate,
                                           double QtyTransferred, double QtyReceived, const QString& UserID, bool allowNegative);

// The same for several receiving items at once (the main child and further children), in one
// call of the stock service under one reference: the source 'WD' once per conversion.
struct ItemConversion {
    QString ReceivingItem;
    double QtyTransferred = 0;
    double QtyReceived = 0;
};
QString sp_Inv_Update_ItemToItemsWithdrawal(db::Connection& c, const QString& SourceItem, const QString& LocationID, const QString& DocNum,
                                            const QDateTime& TransDate, const QList<ItemConversion>& conversions, const QString& UserID,
                                            bool allowNegative);

// Issued documents, the references a correction entry may take: posted transfers that are not
// corrections themselves, from a source location (or to a target location), newest first, their
// number containing the filter. Columns: "Document #", "Date", "Amount", "Destination",
// "TargetLocationID", "RecordNumber".
db::Rows sp_Inv_IssuanceList(db::Connection& c, const QString& LocationID, const QString& DocNum);
db::Rows sp_Inv_IssuanceListByTargetLocation(db::Connection& c, const QString& TargetLocationID, const QString& DocNum);
// The lines of an issued document still open to correction, each with what may still be corrected
// (its quantity less its posted corrections): "Product Name", "Qty.", "Amount", "Code", "Retail".
// Nothing while an open correction of the document exists.
db::Rows sp_Inv_IssuanceListDetails(db::Connection& c, qint64 RecordNumber);
// What a correction of an issued document may still take back of an item: the document's quantity
// less its posted corrections; 0 when the item is not on the document.
double sp_Inv_CorrectionLimit(db::Connection& c, qint64 CorrectsRecordNumber, const QString& ItemID);

// Pending inventory requests and returns (tbInvWithdrawRequest rows of one document number, not yet
// taken by a transfer). The picker's lines of a request: "Product Code", "Product Name",
// "Quantity", "Unit Cost", "Total", "For Retail", RequestNumber; the unit cost is the average cost
// at the request's source.
db::Rows sp_Inv_GetInventoryRequestDetails(db::Connection& c, const QString& DocumentNumber);
// The header a transfer takes over from a pending request: LocationID, Location, TargetLocationID,
// TLocation, transNum, transdate, RequestNumber, correctionEntry. Nothing when the request is no
// longer pending.
std::optional<db::Row> sp_Inv_GetRequestHeader(db::Connection& c, const QString& DocumentNumber);
// Its lines in item-code order: ItemID, ItemName, ItemDesc, Quantity, UnitCost, AverageCost,
// OnHand (at the source, 0 without a row), isADS.
db::Rows sp_Inv_GetRequestDetails(db::Connection& c, const QString& DocumentNumber);
// The user's locations asked by verified requests whose number begins with the search text,
// by name (Location, LocationID).
db::Rows sp_Inv_RequestLocations(db::Connection& c, const QString& UserID, const QString& search);

// The latest transfer that carries a document number: transdate, LocationID, Location,
// TargetLocationID, targetlocation. Nothing when none does.
std::optional<db::Row> sp_Inv_GetWithdrawHeader(db::Connection& c, const QString& TransNum);
// Expired, damaged and reserved stock of an item at a location; 0 without a stock row.
double sp_Inv_BlockedQuantity(db::Connection& c, const QString& LocationID, const QString& ItemID);
// Whether an item is active in the item master and has an active stock row at a location.
bool sp_Inv_IsActiveAtLocation(db::Connection& c, const QString& LocationID, const QString& ItemID);
// Records the supervisor who approved a correction entry, in the caller's transaction.
void sp_Inv_ApproveCorrection(db::Connection& c, qint64 RecordNumber, const QString& ApprovedBy);

} // namespace transfers
