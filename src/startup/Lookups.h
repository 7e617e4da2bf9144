#pragma once
// The small questions the windows ask the database: does a document number exist, which item has
// this bar code, is this location a stock room, what is the server's date. Each runs one
// statement with bound values on the current user's connection (or the one given).
//
// Failure styles: the procedures marked "notice" show the error notice and give their default
// result; the others let the error go to the caller.
#include "db/Connection.h"

#include <QString>
#include <optional>

namespace ui { class DataCombo; }

namespace modInventory {

// The statements that compare a typed text with a column ignoring case and the blanks around it.
// Each compared expression has an index of its own (the lookup-index schema script) that serves
// only this very spelling; the tests check that both engines seek with them.
namespace lookupSql {
inline const QString ValidateLocation = QStringLiteral(
    "SELECT LocationID, InventoryType, isWareHouse, isDispensingArea FROM tbInvLocation "
    "WHERE Status = 'A' AND UPPER(TRIM(Location)) = UPPER(TRIM(:n)) ORDER BY LocationID");
inline const QString RRStatus = QStringLiteral(
    "SELECT COALESCE(Status, '') AS Status FROM tbInvRRHeader "
    "WHERE SupplierID = :s AND UPPER(TRIM(TransNum)) = UPPER(TRIM(:t)) AND PU_ID = :p ORDER BY RecordNumber");
inline const QString WithdrawalStatus = QStringLiteral(
    "SELECT COALESCE(Status, '') AS Status FROM tbInvWithdrawHeader WHERE UPPER(TRIM(TransNum)) = UPPER(TRIM(:t)) ORDER BY RecordNumber");
inline const QString ResolveBarcode = QStringLiteral(
    "SELECT ItemID FROM tbInvMaster WHERE UPPER(TRIM(BarCode)) = UPPER(TRIM(:b)) ORDER BY ItemID");
inline const QString ResolvePONumber = QStringLiteral(
    "SELECT PONumber FROM tbInvPOHeader WHERE UPPER(TRIM(PONumber)) = UPPER(TRIM(:p)) ORDER BY RecordNumber");
// GetSwitch: trailing blanks ignored on both sides.
inline const QString SwitchQuery = QStringLiteral(
    "SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbInvSwitch WHERE RTRIM(IDKey) = RTRIM(:k)");
} // namespace lookupSql

// Sets gdteServerDate to the server's date and time; when the server cannot be asked, to the
// workstation's date (midnight), silently.
void GetServerDate();

// Resolves an active location's name (ignoring case and blanks around it) to its ID. IsStockRoom
// tells whether it is a warehouse or a dispensing area. With CheckAccess, a user without the
// allowed inventory types gets "Unauthorized Access..." and False, LocationID empty. A failure
// shows its description and gives False.
bool ValidateLocation(const QString& LocationName, QString& LocationID, bool& IsStockRoom, bool CheckAccess);
// The location typed in a location box: its ID becomes the box's Tag (empty when refused). False
// when it is no active location or, with CheckAccess, not the user's to use.
bool ValidateLocationBox(ui::DataCombo& Box, bool CheckAccess);

// Under switch 94: 1 when an open receiving report of the supplier has that document number and
// transaction type, 2 when only posted ones have it, 0 when none (or without the switch).
int GetRRStatus(const QString& TransNum, const QString& SupplierID, int PU_ID);
// False when an open withdrawal has that number; True otherwise (and for an empty number).
bool GetWithdrawalStatus(const QString& TransNum);
// The quantity already received/returned under a document (Mode 1) or received against a PO
// (other modes: of the PO line given by its sequence number, or at site WIXO; else of every line
// of the item), rounded to two decimals; 0 without a row.
double GetQuantityFromStock(const QString& ItemID, const QString& DocumentNumber, const QString& LocationID,
                            const QString& SummaryCode, int Mode, int SequenceNumber, const QString& RRNumber = QString());
// Removes the apostrophes from Text (the caller's text too) and gives the code of the item with
// that bar code, or the text itself when no item has it.
QString ResolveBarcode(QString& Text);
// The stored form of a PO number matching the text, or the text itself.
QString ResolvePONumber(const QString& PONumber);
// Whether the item asks for a lot number and expiry date at receiving.
bool WithLotNumber(const QString& ItemID);
// Under switch 56, whether the item is marked isMDRP; False without the switch.
bool IsMDRPItem(const QString& ItemID);
bool LocationUsesListCost(const QString& LocationID);
// Which 1: the location is pharmaceutical; any other: it is VAT-able.
bool GetLocationFlag(const QString& LocationID, int Which);
// Whether the procurement plan is posted.
bool GetAPPStatus(const QString& RecordNumber);
// The requesting location's name of a requisition (IsRIV) or request order; LocationID receives
// its ID. Empty without a row (LocationID unchanged). Notice.
QString GetRequestingLocation(const QString& DocNumber, QString& LocationID, bool IsRIV);
// The request-order type of a request order (0 when not one). Notice.
int GetRequestOrderType(bool IsRequestOrder, const QString& DocumentNumber);
// The PO level of an order (1 PO, 2 JO, 3 APR, 4 Consignment; 0 when none).
int getPOLevel(const QString& RecordNumber);
// Whether the location's needs are planned in consolidated form. Notice.
bool IsConsolidatePPMPLocation(const QString& LocationID);
// Whether inventory requests or returns wait for the user. Notice; polled on a timer, they say
// nothing while the server is away.
bool HasPendingWithdrawalRequests();
bool HasPendingWithdrawalReturns();
// The users matching the search text, or nothing when none does.
std::optional<db::Rows> GetUserInfo(const QString& Search);

} // namespace modInventory

namespace modTools {

// Whether the item has a stock record at any location.
bool ItemHasStockRecord(const QString& ItemID, db::Connection& Connection);
// Whether any stock record of the item holds a positive fixed price / charge / employee price.
bool GetFixedPrice(const QString& ItemID, db::Connection& Connection);
bool GetFixedCharge(const QString& ItemID, db::Connection& Connection);
bool GetFixedEmp(const QString& ItemID, db::Connection& Connection);

} // namespace modTools
