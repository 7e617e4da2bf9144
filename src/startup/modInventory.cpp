/*
 * Fills and clears the program-wide state declared in modInventory.h and gives access to the
 * current user's connection. Connection() is the gate for the database work here, so
 * gobjCurrentUser must be set before the loaders, GetSwitch or SaveUserLog are called.
 * loadHospitalInfo copies the profile row into the globals and then loads the switches;
 * LoadReportRights does the same for one user's report rights. Both run under GuardOrEnd, so a
 * failure in them ends the program.
 */
#include "startup/modInventory.h"
#include "startup/RefreshFlag.h"

#include "Decimal.h"
#include "records/HandOverLists.h"
#include "records/clsEmployee.h"
#include "reporting/ReportServices.h"
#include "reporting/ReportWorkTables.h"
#include "server/procs/admin/UserLog.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modTools.h"

#include <QLoggingCategory>
#include <cmath>

namespace modInventory {

using modErrorHandling::Lines;

namespace {
Q_LOGGING_CATEGORY(lcUserLog, "inventory.userlog")
}

db::Connection& Connection()
{
    // Raises an AppError that a guard can report, where dereferencing the empty pointer would be
    // undefined.
    if (!gobjCurrentUser) throw AppError(91, QStringLiteral("modInventory"), QStringLiteral("Object variable or With block variable not set"));
    return gobjCurrentUser->SQLConnection();
}

QString GetServerName(const QString& ConnectionString)
{
    const int p = int(ConnectionString.indexOf(QLatin1String("Server"), 0, Qt::CaseInsensitive)) + 1;   // 0 when absent
    // Skips the seven characters of "Server=". For "Server=NAME;Db=X" p is 1, mid(7) leaves
    // "NAME;Db=X", the semicolon is at 4 and the result is "NAME".
    const QString rest = ConnectionString.mid(p + 7 - 1);
    const int semicolon = int(rest.indexOf(QLatin1Char(';')));
    // The name must be closed by a semicolon: "Server=NAME" on its own raises error 5.
    if (semicolon < 0) throw AppError(5, QStringLiteral("modInventory"), QStringLiteral("Invalid procedure call or argument"));
    return rest.left(semicolon);
}

QVariant IfNull(const QVariant& Value, const QVariant& Default)
{
    // An invalid QVariant also reports isNull, so the first test lets it through unchanged instead
    // of replacing it with the default.
    if (Value.isValid() && Value.isNull()) return Default;
    return Value;
}

namespace {
// The switch reading of the open SwitchReadScope, made at its first asking.
int g_switchScopes = 0;
std::optional<QHash<QString, bool>> g_scopedSwitches;

const QHash<QString, bool>& scopedSwitches()
{
    // If the read throws, the optional stays empty and the next asking tries again.
    if (!g_scopedSwitches) g_scopedSwitches = clsSwitches::readKeys(Connection());
    return *g_scopedSwitches;
}
} // namespace

SwitchReadScope::SwitchReadScope()
{
    ++g_switchScopes;
}

SwitchReadScope::~SwitchReadScope()
{
    // Only the outermost scope drops the reading: closing an inner one takes the count from 2 to 1
    // and keeps it. References from scopedSwitches() end here.
    if (--g_switchScopes == 0) g_scopedSwitches.reset();
}

void SwitchReadScope::readNow() const
{
    (void)scopedSwitches();
}

bool GetSwitch(const QString& IDKey)
{
    // The cached keys are trimmed, so the asked key must be trimmed too. A switch changed while
    // the scope is open is not seen until it closes.
    if (g_switchScopes > 0) return scopedSwitches().value(clsSwitches::keyOf(IDKey), false);
    const QVariant v = Connection().value(lookupSql::SwitchQuery, {{QStringLiteral("k"), IDKey}});
    return v.isValid() ? db::toFlag(v) : false;
}

QString LogFigure(double Value)
{
    // NaN and infinity have no decimals to round or trim.
    if (!std::isfinite(Value)) return QString::number(Value);
    // Rounded on its decimal value: binary noise (0.1 + 0.2) never shows.
    QString text = QString::number(decimal::roundHalfEven(Value, 6), 'f', 6);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    // The point stops the loop above, so whole numbers keep their own zeros: 100 becomes
    // "100.000000", then "100.", then "100".
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // A tiny negative such as -0.0000001 can round to "-0.000000" and be trimmed to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

void SaveUserLog(const QString& Text)
{
    // Stands outside the try below, so a missing user raises error 91 even when no transaction is
    // open.
    db::Connection& c = Connection();
    // Inside a save the line is part of the saved work and fails with it.
    if (c.transactionDepth() > 0) {
        sp_Inv_SaveUserLog(c, gstrUserID, QStringLiteral("Inventory"), Text);
        return;
    }
    // On its own (a window opened or closed, a button clicked) a line that cannot be written, on a
    // full disk or a read-only file, stops nothing: the window opens all the same, and the line
    // goes to the program's log instead.
    try {
        sp_Inv_SaveUserLog(c, gstrUserID, QStringLiteral("Inventory"), Text);
    } catch (const DbError& e) {
        // Logs the whole text so the line is not lost. Only DbError is caught; other exceptions
        // reach the caller.
        qCWarning(lcUserLog).noquote() << "User-log line of" << gstrUserID << "not written:" << Text << "--" << e.description() << "--"
                                       << e.detail();
    }
}

void loadHospitalInfo()
{
    modErrorHandling::GuardOrEnd(QStringLiteral("modInventory"), QStringLiteral("loadHospitalInfo"), [](Lines& line) {
        line(100);
        db::Connection& c = Connection();
        // The server's time comes with the profile in one statement.
        const auto row = c.row(QStringLiteral("SELECT *, %1 AS CurDate FROM tbHospitalInfo").arg(c.dialect().now()));
        line(102);
        // A missing profile is no failure: the globals keep their values and the switches are
        // still loaded below.
        if (!row) {
            modErrorHandling::ShowInfo(QStringLiteral("No Hospital information found."));
        } else {
            const db::Row& r = *row;
            auto text = [&](const char* col) { return IfNull(r.value(QLatin1String(col)), QString()).toString(); };
            auto flag = [&](const char* col) { return db::toFlag(IfNull(r.value(QLatin1String(col)), 0)); };
            auto number = [&](const char* col) { return IfNull(r.value(QLatin1String(col)), 0).toDouble(); };
            line(104);
            Company = text("Company");
            Address1 = text("Address1");
            gdteServerDate = r.dateTime(QStringLiteral("CurDate"));
            POMonthsToDeliver = number("POMonthsToDeliver");
            MinimumOrAverage = flag("MinimumOrAverage");
            // 2 when the flag is set, 1 when not; 0 remains only while no profile has been read.
            gintForOrderMode = MinimumOrAverage ? 2 : 1;
            line(120);
            isPOEntered = flag("isPOEntered");
            isWDNumberEntered = flag("isWDNumberEntered");
            VAT = number("VAT");
            gstrClientName = text("ClientName");
            isWDPerLocation = flag("isWDPerLocation");
            isPORePrint = flag("isPORePrint");
            isListCost = flag("isListCost");
            isZeroVoucher = flag("isZeroVoucher");
            line(140);
            // Needs gstrClientName, so it must stay after that assignment. At other sites the
            // column is ignored and the flag keeps its value.
            if (gstrClientName == QLatin1String("ZOLKIVAR")) isPireldaMarkUp = flag("isPireldaMarkUp");
            IsCanConvert = flag("IsCanConvert");
            IsAllowMultiPO = flag("IsAllowMultiPO");
            IsCanCovertKit = flag("IsCanCovertKit");
            IsPOAllRights = flag("IsPOAllRights");
            IsRIVAllRights = flag("IsRIVAllRights");
            IsRRAllRights = flag("IsRRAllRights");
            IsApproveCorrection = flag("IsApproveCorrection");
            IsLoadProgram = flag("IsLoadProgram");
            line(160);
            IsWDEntered = flag("IsWDEntered");
            IsRSAutomatic = flag("IsRSAutomatic");
            IsUpdateWDPostingDate = flag("IsUpdateWDPostingDate");
            IsPrintRRWithCorrection = flag("IsPrintRRWithCorrection");
            IsRIVSupplier = flag("IsRIVSupplier");
            IsHasValidation = flag("IsHasValidation");
            IsRRDecimal = flag("IsRRDecimal");
            // The column counts only when IsRRDecimal is on: a stored 2 with the flag off still
            // gives 0.
            RRDecimalPoint = 0;
            if (IsRRDecimal) RRDecimalPoint = int(number("RRDecimalPoint"));
        }
        line(190);
        gclsSwitches.Load(c);
        if (row) {
            // Read by key, without the site rule Switch119() would apply. Each call is its own
            // statement unless a SwitchReadScope is open.
            gblnAddVATInPatient = GetSwitch(QStringLiteral("119"));
            gblnAddVATOutPatient = GetSwitch(QStringLiteral("120"));
        }
    });
}

void LoadReportRights()
{
// Cleared before the read, so a user without a row ends with no report rights and nothing remains
// from an earlier user.
#define CLEAR_REPORT_RIGHT(name) name = false;
    INV_REPORT_RIGHTS(CLEAR_REPORT_RIGHT)
#undef CLEAR_REPORT_RIGHT
    modErrorHandling::GuardOrEnd(QStringLiteral("modInventory"), QStringLiteral("LoadReportRights"), [](Lines& line) {
        line(100);
        const auto row = Connection().row(QStringLiteral("SELECT * FROM tbInvUserSettingsReport WHERE UserID = :u"),
                                          {{QStringLiteral("u"), gstrUserID}});
        line(102);
        if (!row) return;
        const db::Row& r = *row;
// The variable's name is also the column's name, so renaming a right changes which column is read.
#define LOAD_REPORT_RIGHT(name) name = db::toFlag(IfNull(r.value(QStringLiteral(#name)), 0));
        INV_REPORT_RIGHTS(LOAD_REPORT_RIGHT)
#undef LOAD_REPORT_RIGHT
    });
}

void resetProgramState()
{
    resetReportState();
    // From here on Connection() raises error 91 and SharedConnection() returns none.
    gobjCurrentUser.reset();
    gstrUserID.clear();
    gstrInventoryTypes.clear();
    gstrServerName.clear();
    gclsSwitches = clsSwitches();
    gcolRequestOrders.clear();
    gvarLookupResult = QVariant();
    gblnRefreshList = false;
    gclsEmployee = clsEmployee();
    gcolForOrder.Clear();
    gcolForPO.Clear();
    gcolGeneric.Clear();
    gcolGenericPPMP.Clear();
    Company.clear();
    Address1.clear();
    gdteServerDate = QDateTime();
    POMonthsToDeliver = 0;
    MinimumOrAverage = false;
    gintForOrderMode = 0;
    isPOEntered = isWDNumberEntered = false;
    VAT = 0;
    gstrClientName.clear();
    isWDPerLocation = isPORePrint = isListCost = isZeroVoucher = isPireldaMarkUp = false;
    IsCanConvert = IsAllowMultiPO = IsCanCovertKit = IsPOAllRights = IsRIVAllRights = IsRRAllRights = false;
    IsApproveCorrection = IsLoadProgram = IsWDEntered = IsRSAutomatic = IsUpdateWDPostingDate = false;
    IsPrintRRWithCorrection = IsRIVSupplier = IsHasValidation = IsRRDecimal = false;
    RRDecimalPoint = 0;
    gblnAddVATInPatient = gblnAddVATOutPatient = false;
    gstrLocalServer.clear();
    // This and the values down to the order days repeat the initializers in modInventory.h; a
    // changed default must be changed in both places.
    gstrDefaultLocation = QStringLiteral("19");
    gdblInPatientRounding = gdblOutPatientRounding = 0.05;
    gdblDefaultMarkupIn = 60;
    gdblDefaultMarkupOut = 5;
    gblnAutoComputePriceIn = gblnAutoComputePriceOut = true;
    for (bool& d : gblnOrderDays) d = false;
// The rights are cleared through the same lists that declare them, so a right added to a list is
// reset without a change here.
#define RESET_RIGHT(name, cond) name = false;
    INV_USER_RIGHTS(RESET_RIGHT)
#undef RESET_RIGHT
#define RESET_REPORT_RIGHT(name) name = false;
    INV_REPORT_RIGHTS(RESET_REPORT_RIGHT)
#undef RESET_REPORT_RIGHT
}

} // namespace modInventory
