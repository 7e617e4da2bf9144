#pragma once
// Start-up and the program-wide state every window reads: the current user, the hospital
// profile, the switches, the rights, and the shared procedures of the start.
#include "login/clsCurrentUser.h"
#include "startup/RightsList.h"
#include "startup/clsSwitches.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace modInventory {

// --- set by Main ---
inline std::unique_ptr<clsCurrentUser> gobjCurrentUser;
inline QString gstrUserID;
inline QString gstrInventoryTypes;   // "A" (all types) or empty
inline QString gstrServerName;

// --- created on first use ---
inline clsSwitches gclsSwitches;
inline QVariantList gcolRequestOrders;
inline QVariant gvarLookupResult;

// --- hospital profile ---
inline QString Company;
inline QString Address1;
inline QDateTime gdteServerDate;
inline double POMonthsToDeliver = 0;
inline bool MinimumOrAverage = false;
inline int gintForOrderMode = 0;
inline bool isPOEntered = false;
inline bool isWDNumberEntered = false;
inline double VAT = 0;
inline QString gstrClientName;
// Whether this is the named hospital's installation (the client code read at start-up).
inline bool site(const char* code) { return gstrClientName == QLatin1String(code); }
inline bool isWDPerLocation = false;
inline bool isPORePrint = false;
inline bool isListCost = false;
inline bool isZeroVoucher = false;
inline bool isPireldaMarkUp = false;
inline bool IsCanConvert = false;
inline bool IsAllowMultiPO = false;
inline bool IsCanCovertKit = false;
inline bool IsPOAllRights = false;
inline bool IsRIVAllRights = false;
inline bool IsRRAllRights = false;
inline bool IsApproveCorrection = false;
inline bool IsLoadProgram = false;
inline bool IsWDEntered = false;
inline bool IsRSAutomatic = false;
inline bool IsUpdateWDPostingDate = false;
inline bool IsPrintRRWithCorrection = false;
inline bool IsRIVSupplier = false;
inline bool IsHasValidation = false;
inline bool IsRRDecimal = false;
inline int RRDecimalPoint = 0;
inline bool gblnAddVATInPatient = false;
inline bool gblnAddVATOutPatient = false;

// --- workstation settings, read by the main window's load ---
inline QString gstrLocalServer;
inline QString gstrDefaultLocation = QStringLiteral("19");
inline double gdblInPatientRounding = 0.05;
inline double gdblOutPatientRounding = 0.05;
inline double gdblDefaultMarkupIn = 60;    // percent
inline double gdblDefaultMarkupOut = 5;
inline bool gblnAutoComputePriceIn = true;
inline bool gblnAutoComputePriceOut = true;
inline bool gblnOrderDays[7] = {false, false, false, false, false, false, false};   // Monday .. Sunday

// --- rights ---
enum class RightCondition { Always, SiteVloxGovrt, SiteTruk, SiteQ7tx, ColumnExists, Switch103, Switch104 };
#define DECLARE_RIGHT(name, cond) inline bool name = false;
INV_USER_RIGHTS(DECLARE_RIGHT)
#undef DECLARE_RIGHT
#define DECLARE_REPORT_RIGHT(name) inline bool name = false;
INV_REPORT_RIGHTS(DECLARE_REPORT_RIGHT)
#undef DECLARE_REPORT_RIGHT

// The server name inside a connection string ("Server=NAME;...").
QString GetServerName(const QString& ConnectionString);
// Default when Value is the database NULL, otherwise Value.
QVariant IfNull(const QVariant& Value, const QVariant& Default);
// Reads the hospital profile into the values above, then loads the switches (the program's one
// load at the start).
void loadHospitalInfo();
// One switch by its key as stored (any text, not only 1 to 226), asked of the table at each call,
// so a switch changed meanwhile counts at once; no site rule. Inside a SwitchReadScope the table is
// read once for the scope's piece of work.
bool GetSwitch(const QString& IDKey);

// One piece of work that asks for switches line by line (a document's lines, a price list row by
// row, the main window's load): within it GetSwitch reads the switch table once, at the first
// asking, and answers every key from that reading. Scopes nest; the outermost one decides.
class SwitchReadScope {
public:
    SwitchReadScope();
    ~SwitchReadScope();
    // Reads the switches now rather than at the first asking: for work that asks them while the
    // rows of a read are being stepped, when no other statement may run on the connection.
    void readNow() const;
    SwitchReadScope(const SwitchReadScope&) = delete;
    SwitchReadScope& operator=(const SwitchReadScope&) = delete;
};
void LoadReportRights();
// One line of the user log for the current user. Outside a transaction a line the database cannot
// take (a full disk, a read-only file) goes to the program's log and stops nothing; inside one it
// belongs to the saved work and fails with it.
void SaveUserLog(const QString& Text);
// A figure as a user-log line writes it: in full, never in exponent form nor grouped, its decimals
// as the stock and money columns keep them (up to six, trailing zeros dropped): 1234567, 12.5.
QString LogFigure(double Value);
// The shared connection of the current user.
db::Connection& Connection();

// Clears every program-wide value; tests call it between cases.
void resetProgramState();

} // namespace modInventory
