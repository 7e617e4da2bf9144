#pragma once
// Server procedures of the administration windows: user rights (by option number and by column
// name), user locations, report rights, the hospital profile's options, the default signatories and
// the client mark-up. Each runs inside the caller's transaction; the rights, location and report
// writes add their user-log lines to it, so a failure leaves neither the change nor its line.
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace admin {

// The rights column an option number of sp_Inv_UpdateUserProfile stands for (1 to 52); an empty
// text for a number it does not know.
QString userProfileColumn(int option);
// The rights written by column name (eleven), spelled as the rights loaders read them; a name is
// matched ignoring case. An empty text for a name that is not one of them.
QString userRightColumn(const QString& name);
const QStringList& namedRightColumns();
// The 25 report-rights columns in box order.
const QStringList& reportRightColumns();
// The module the administration's log lines are written under.
inline const QString kLogModule = QStringLiteral("Inventory");
// Gives an administrator every right and report right: one row in each rights table with every
// right column set (the user has no rows there yet).
void grantAllRights(db::Connection& c, const QString& user);

} // namespace admin

// Stores one right by its option number in the user's row, adding the row when the user has none,
// and writes "User rights of <user>: <column> = <0|1>" in the log of `byUser`. An option number
// that stands for no column raises.
void sp_Inv_UpdateUserProfile(db::Connection& c, const QString& user, int option, bool value, const QString& byUser);
// The same by column name (one of the eleven, any capitals), without a log line; another name
// raises.
void sp_Inv_UpdateUserRightByName(db::Connection& c, const QString& user, const QString& column, bool value);
// The user's row of tbInvUserSettings, if any.
std::optional<db::Row> sp_Inv_GetUserSettings(db::Connection& c, const QString& user);
// Stores the user's purchase-order suffix (the row added when missing). No log line: typed key by key.
void sp_Inv_SaveUserPOSuffix(db::Connection& c, const QString& user, const QString& suffix);

// Active locations the user does not hold (LocationID, Location), by name.
db::Rows sp_Inv_UserAvailableLocation(db::Connection& c, const QString& user);
// Every location the user holds, inactive ones too (LocationID, Location, Status), by name.
db::Rows sp_Inv_UserAssignedLocation(db::Connection& c, const QString& user);
// Grants the locations (skipping those already held and codes without a location); returns how
// many were granted.
int sp_Inv_GrantUserLocations(db::Connection& c, const QString& user, const QStringList& locations);
// Withdraws the locations (skipping those not held); returns how many.
int sp_Inv_WithdrawUserLocations(db::Connection& c, const QString& user, const QStringList& locations);

// The user's report rights, 25 flags in box order (all false without a row).
std::array<bool, 25> sp_Inv_GetUserReportSetting(db::Connection& c, const QString& user);
// Stores the user's 25 report rights (row inserted or replaced) and one log line.
void sp_Inv_InsertUserReportSetting(db::Connection& c, const QString& user, const std::array<bool, 25>& flags,
                                    const QString& byUser);

// The profile options of the system settings window.
struct HospitalInfoOptions {
    double POMonthsToDeliver = 0;
    bool MinimumOrAverage = false;
    double SSL = 0;
    bool isListCost = false;
    bool IsCanConvert = false;
    QString DOHUserName;
    QString DOHPassword;
    double ForOrderRounding = 0;
    double NumOfMonths = 0;
    QString PostingDateInterval;
};
// The first profile row, if any.
std::optional<db::Row> sp_Inv_GetHospitalInfo(db::Connection& c);
// Writes the ten options into the profile row, inserting the row when there is none.
void sp_Inv_UpdateHospitalInfo(db::Connection& c, const HospitalInfoOptions& o);
// Stores the default receiving and validating officers (what sp_Inv_GetDefaultEmployee reads).
void sp_Inv_TagSignatories(db::Connection& c, const QString& receivingOfficer, const QString& validatingOfficer);
// The client mark-up (NULL as 0), if the table has a row.
std::optional<double> sp_Inv_GetPireldaMarkup(db::Connection& c);
// Sets the client mark-up of every row, adding the row when the table has none.
void sp_Inv_UpdatePireldaMarkup(db::Connection& c, double markup);
