/*
 * Reads and writes the users' rights, their locations and report rights, and the hospital settings
 * and markup. A column name cannot be bound as a value, so a name or number from a caller is first
 * looked up in the tables here and only the table's own spelling enters the SQL. Single rights
 * make sure the user's row exists and then update it, report rights are written in one upsert, and
 * the hospital settings and markup are updated first and inserted only when no row was there.
 * Nothing here opens a transaction, so steps that must succeed together need one from the caller.
 */
#include "server/procs/admin/AdminProcs.h"

#include "AppError.h"
#include "db/Bulk.h"
#include "server/procs/admin/UserLog.h"

namespace {

// Option numbers of sp_Inv_UpdateUserProfile and the column each stands for.
const char* const kOptionColumns[] = {
    nullptr,                      // 0
    "isPOTransaction",            // 1
    "isPODelete",                 // 2
    "isPU",                       // 3
    "isWD",                       // 4
    "isRT",                       // 5
    "isAD",                       // 6
    "isMaster",                   // 7
    "isMasterIPM",                // 8
    "isMasterOPM",                // 9
    "isMasterLC",                 // 10
    "isMasterAC",                 // 11
    "isMasterPacking",            // 12
    "IsLocation",                 // 13
    "isLocationIPM",              // 14
    "isLocationOPM",              // 15
    "isLocationIPP",              // 16
    "isLocationOPP",              // 17
    "isLocationTable",            // 18
    "isSupplierTable",            // 19
    "isProdClassTable",           // 20
    "isTermsTable",               // 21
    "isUOMTable",                 // 22
    "isUpdateIPP",                // 23
    "isUpdateOPP",                // 24
    "isRecomputeInvBalance",      // 25
    "isUpdateStockCardBalance",   // 26
    "isSystemSettings",           // 27
    "isRIV",                      // 28
    "isRIVDelete",                // 29
    "isUpdateLocationTable",      // 30
    "isViewCompanyPrice",         // 31
    "isVerifyInventoryRequest",   // 32
    "isViewMarkUp",               // 33
    "isApproveRIV",               // 34
    "isPOCreate",                 // 35
    "isPOEdit",                   // 36
    "isRIVCreate",                // 37
    "isRIVEdit",                  // 38
    "isRRCreate",                 // 39
    "isRREdit",                   // 40
    "isRRDelete",                 // 41
    "isApproveRRCorrection",      // 42
    "isApproveWDCorrection",      // 43
    "IsAllowEditTransDate",       // 44
    "CanSaveEditMaster",          // 45
    "isBuildMenus",               // 46
    "isHMORates",                 // 47
    "isVARates",                  // 48
    "InpatientHMO",               // 49
    "OutpatientHMO",              // 50
    "InpatientVA",                // 51
    "OutpatientVA",               // 52
};
// With entries 0 to 52 this is 52. It follows the table when entries are added, but an entry's
// position is its option number, so new ones belong at the end.
constexpr int kLastOption = int(sizeof(kOptionColumns) / sizeof(kOptionColumns[0])) - 1;

// The rights written by column name, spelled as the rights loaders read them.
const char* const kNamedColumns[] = {"isRIVPost",      "isRRAdjust",      "isRO",          "isROPost",
                                     "isROUnPost",     "PPMPAllocation",  "PPMPPosting",   "PPMPUnpost",
                                     "isMinstocklevel", "isMaxStockLevel", "isAveInvent"};

QString activeLocation(const QString& alias)
{
    // The NULL test is needed: for a location without a status, NOT Status = 'I' is neither true
    // nor false and would drop the row.
    return QStringLiteral("(%1.Status IS NULL OR NOT %1.Status = 'I')").arg(alias);
}

// Gives the user a row holding only the UserID, with the other columns at their defaults; a row
// already there is left as it is. ON CONFLICT needs UserID to be unique in the table.
void ensureUserRow(db::Connection& c, const QString& user)
{
    // Two administrators adding the same user's row: the later one finds it and goes on.
    c.exec(QStringLiteral("INSERT INTO tbInvUserSettings (UserID) VALUES (:u) ON CONFLICT (UserID) DO NOTHING"),
           {{QStringLiteral("u"), user}});
}

void writeRight(db::Connection& c, const QString& user, const QString& column, bool value)
{
    // Without a row the UPDATE would change nothing and report no error.
    ensureUserRow(c, user);
    // The column goes into the statement as text, so it must come from userProfileColumn or
    // userRightColumn, as it does in both callers.
    c.exec(QStringLiteral("UPDATE tbInvUserSettings SET %1 = :v WHERE UserID = :u").arg(column),
           {{QStringLiteral("v"), value ? 1 : 0}, {QStringLiteral("u"), user}});
}

// Narrows the codes asked for to those that have a location row and that the user holds, or does
// not hold, depending on `held`. Unknown codes drop out because the list is read from
// tbInvLocation.
db::Rows locationsOf(db::Connection& c, const QString& user, const QStringList& locations, bool held)
{
    return c.rows(QStringLiteral("SELECT L.LocationID, L.Location FROM tbInvLocation L WHERE %1 AND %2 "
                                 "(SELECT 1 FROM tbInvUserLocation U WHERE U.UserID = :u AND U.LocationID = L.LocationID) "
                                 "ORDER BY L.Location, L.LocationID")
                      .arg(db::inList(c.dialect(), QStringLiteral("L.LocationID"), QStringLiteral(":ids")),
                           held ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")),
                  {{QStringLiteral("u"), user}, {QStringLiteral("ids"), db::listValue(c.dialect(), locations)}});
}

} // namespace

namespace admin {

QString userProfileColumn(int option)
{
    // Slot 0 holds a null pointer, so the valid numbers start at 1. Anything else gives an empty
    // text, which the caller turns into an error.
    if (option < 1 || option > kLastOption) return QString();
    return QString::fromLatin1(kOptionColumns[option]);
}

QString userRightColumn(const QString& name)
{
    // Case and outer blanks are ignored, but the answer is the table's spelling: " isropost "
    // gives "isROPost".
    for (const char* column : kNamedColumns)
        if (name.trimmed().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return QString::fromLatin1(column);
    return QString();
}

const QStringList& namedRightColumns()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const QStringList names = [] {
        QStringList n;
        for (const char* column : kNamedColumns) n << QString::fromLatin1(column);
        return n;
    }();
    return names;
}

const QStringList& reportRightColumns()
{
    // The order is a contract: place i here is flag i of the arrays in sp_Inv_GetUserReportSetting
    // and sp_Inv_InsertUserReportSetting. Moving a name would give users a different right, and
    // both loops run to 25, so the list must keep exactly that many names.
    static const QStringList names{
        QStringLiteral("isStockCard"),   QStringLiteral("isMILByLoc"),      QStringLiteral("isMILCon"),
        QStringLiteral("isMILBir"),      QStringLiteral("isPSL"),           QStringLiteral("isForOrder"),
        QStringLiteral("isSumOfIssuance"), QStringLiteral("isPriceList"),   QStringLiteral("isFormRep"),
        QStringLiteral("isExpiringDrugs"), QStringLiteral("isInvMon"),      QStringLiteral("isSumOfSales"),
        QStringLiteral("isPrintInv"),    QStringLiteral("isPrintRR"),       QStringLiteral("isPrintMRIS"),
        QStringLiteral("isPrintReturn"), QStringLiteral("isRepOnCor"),      QStringLiteral("isPrintPIP"),
        QStringLiteral("isPrintPC"),     QStringLiteral("isPrintPRRep"),    QStringLiteral("isUnPORep"),
        QStringLiteral("isPRQuery"),     QStringLiteral("isRepDiscSup"),    QStringLiteral("isRepListRR"),
        QStringLiteral("isDOHRep")};
    return names;
}

// Meant for a user who has no row in either table yet. The inserts carry no conflict clause, and
// UserID is unique in both tables, as the upserts elsewhere here require, so an existing row makes
// the statement fail. A failure on the second table leaves the first row written unless the
// caller's transaction is rolled back.
void grantAllRights(db::Connection& c, const QString& user)
{
    for (const char* table : {"tbInvUserSettings", "tbInvUserSettingsReport"}) {
        // The columns as the database has them, so a right added by a later schema is given too.
        const db::Rows cols = c.engine() == db::Engine::SQLite
            ? c.rows(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{"t", QLatin1String(table)}})
            : c.rows(QStringLiteral("SELECT column_name AS name FROM information_schema.columns WHERE table_schema = current_schema() "
                                    "AND table_name = lower(:t)"),
                     {{"t", QLatin1String(table)}});
        QStringList names, values;
        // PostgreSQL keeps unquoted names in lower case, hence lower(:t) in the query and the
        // comparisons without case here. UserID is left out because the INSERT names it itself,
        // and POSuffix because it is a text and not a right.
        for (const db::Row& r : cols) {
            const QString n = r.text(QStringLiteral("name"));
            if (n.compare(QLatin1String("UserID"), Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("POSuffix"), Qt::CaseInsensitive) == 0)
                continue;
            // The names come from the database's catalog but still enter the statement as text, so
            // each passes the identifier check.
            names << db::checkedIdentifier(n);
            values << QStringLiteral("1");
        }
        // Names and values were filled in step, one "1" per column, so every other column of both
        // tables has to accept 1. A new column that is not a right must be skipped in the loop
        // above, as POSuffix is.
        c.exec(QStringLiteral("INSERT INTO %1 (UserID, %2) VALUES (:id, %3)").arg(QLatin1String(table), names.join(", "), values.join(", ")),
               {{"id", user}});
    }
}

} // namespace admin

void sp_Inv_UpdateUserProfile(db::Connection& c, const QString& user, int option, bool value, const QString& byUser)
{
    // Looked up before anything is written, so an unknown number raises the error without leaving
    // a new user row behind.
    const QString column = admin::userProfileColumn(option);
    if (column.isEmpty())
        throw AppError(5, QStringLiteral("sp_Inv_UpdateUserProfile"), QStringLiteral("Unknown user profile option %1.").arg(option));
    writeRight(c, user, column, value);
    // The log names the column and not the option number, so an entry can be read without the
    // table above.
    sp_Inv_SaveUserLog(c, byUser, admin::kLogModule,
                       QStringLiteral("User rights of %1: %2 = %3").arg(user.trimmed(), column, value ? QStringLiteral("1") : QStringLiteral("0")));
}

void sp_Inv_UpdateUserRightByName(db::Connection& c, const QString& user, const QString& column, bool value)
{
    const QString known = admin::userRightColumn(column);
    if (known.isEmpty())
        throw AppError(5, QStringLiteral("sp_Inv_UpdateUserRightByName"), QStringLiteral("Unknown user right %1.").arg(column));
    // Passes on the spelling found in the table, not the caller's text, which keeps outside text
    // out of the statement.
    writeRight(c, user, known, value);
}

// A user without a row gives an empty optional, not a row of zeros, so callers must test it before
// reading a right.
std::optional<db::Row> sp_Inv_GetUserSettings(db::Connection& c, const QString& user)
{
    return c.row(QStringLiteral("SELECT * FROM tbInvUserSettings WHERE UserID = :u"), {{QStringLiteral("u"), user}});
}

void sp_Inv_SaveUserPOSuffix(db::Connection& c, const QString& user, const QString& suffix)
{
    ensureUserRow(c, user);
    // A null QString can reach the database as NULL, so it is replaced by an empty text; clearing
    // the suffix stores '' either way.
    c.exec(QStringLiteral("UPDATE tbInvUserSettings SET POSuffix = :s WHERE UserID = :u"),
           {{QStringLiteral("s"), suffix.isNull() ? QStringLiteral("") : suffix}, {QStringLiteral("u"), user}});
}

// Lists the active locations the user does not hold yet.
db::Rows sp_Inv_UserAvailableLocation(db::Connection& c, const QString& user)
{
    return c.rows(QStringLiteral("SELECT L.LocationID, L.Location FROM tbInvLocation L WHERE %1 AND NOT EXISTS "
                                 "(SELECT 1 FROM tbInvUserLocation U WHERE U.UserID = :u AND U.LocationID = L.LocationID) "
                                 "ORDER BY L.Location, L.LocationID")
                      .arg(activeLocation(QStringLiteral("L"))),
                  {{QStringLiteral("u"), user}});
}

// Unlike the available list, this one keeps inactive locations and returns their Status, so a
// location closed after it was granted can still be seen and withdrawn. The INNER JOIN leaves out
// codes that have no location row.
db::Rows sp_Inv_UserAssignedLocation(db::Connection& c, const QString& user)
{
    return c.rows(QStringLiteral("SELECT L.LocationID, L.Location, L.Status FROM tbInvUserLocation U "
                                 "INNER JOIN tbInvLocation L ON L.LocationID = U.LocationID WHERE U.UserID = :u "
                                 "ORDER BY L.Location, L.LocationID"),
                  {{QStringLiteral("u"), user}});
}

int sp_Inv_GrantUserLocations(db::Connection& c, const QString& user, const QStringList& locations)
{
    if (locations.isEmpty()) return 0;
    // Only locations that exist and are not yet held remain. Asked for A, B and C, with B already
    // held and C unknown, this leaves A and the procedure returns 1. Inactive locations are not
    // filtered out here.
    const db::Rows granted = locationsOf(c, user, locations, false);
    if (granted.isEmpty()) return 0;
    QStringList ids;
    for (const db::Row& r : granted) ids << r.text(QStringLiteral("LocationID"));
    // The user is cast because a bare parameter in a SELECT list gives PostgreSQL no column to
    // take its type from. ON CONFLICT covers another administrator granting the same location
    // after the read above.
    c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT %1, L.LocationID FROM tbInvLocation L "
                          "WHERE %2 ON CONFLICT (UserID, LocationID) DO NOTHING")
               .arg(c.dialect().castText(QStringLiteral(":u")), db::inList(c.dialect(), QStringLiteral("L.LocationID"), QStringLiteral(":ids"))),
           {{QStringLiteral("u"), user}, {QStringLiteral("ids"), db::listValue(c.dialect(), ids)}});
    // Counts the locations found missing above, not the rows the INSERT wrote.
    return int(granted.size());
}

int sp_Inv_WithdrawUserLocations(db::Connection& c, const QString& user, const QStringList& locations)
{
    // An empty list withdraws nothing and needs no statement.
    if (locations.isEmpty()) return 0;
    // A code without a location row (a location deleted outside the program) is withdrawn too.
    return c.exec(QStringLiteral("DELETE FROM tbInvUserLocation WHERE UserID = :u AND %1")
                      .arg(db::inList(c.dialect(), QStringLiteral("LocationID"), QStringLiteral(":ids"))),
                  {{QStringLiteral("u"), user}, {QStringLiteral("ids"), db::listValue(c.dialect(), locations)}});
}

std::array<bool, 25> sp_Inv_GetUserReportSetting(db::Connection& c, const QString& user)
{
    // The braces set every flag to false, which is also the answer for a user without a row.
    std::array<bool, 25> flags{};
    const auto row = c.row(QStringLiteral("SELECT * FROM tbInvUserSettingsReport WHERE UserID = :u"), {{QStringLiteral("u"), user}});
    if (!row) return flags;
    const QStringList& columns = admin::reportRightColumns();
    // Columns are read by name, so their order in the table does not matter. Only the value 1
    // grants; NULL or any other number should not be written to mean yes.
    for (int i = 0; i < 25; ++i) flags[size_t(i)] = row->integer(columns[i]) == 1;
    return flags;
}

void sp_Inv_InsertUserReportSetting(db::Connection& c, const QString& user, const std::array<bool, 25>& flags,
                                    const QString& byUser)
{
    const QStringList& columns = admin::reportRightColumns();
    QStringList values, updates;
    db::Params p{{QStringLiteral("u"), user}};
    QString granted;
    // One pass fills the value names (:r0 to :r24), the update list, the bound values and the log
    // text, so all four share the order of reportRightColumns.
    for (int i = 0; i < 25; ++i) {
        values << QStringLiteral(":r%1").arg(i);
        // "excluded" is the row the INSERT tried to add, so on conflict the existing row takes
        // over the new flags.
        updates << QStringLiteral("%1 = excluded.%1").arg(columns[i]);
        p.insert(QStringLiteral("r%1").arg(i), flags[size_t(i)] ? 1 : 0);
        granted += flags[size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
    }
    // All 25 flags are written on each call, so the caller must pass the full set and not just the
    // changed ones; a flag left false is withdrawn.
    c.exec(QStringLiteral("INSERT INTO tbInvUserSettingsReport (UserID, %1) VALUES (:u, %2) ON CONFLICT (UserID) DO UPDATE SET %3")
               .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), updates.join(QStringLiteral(", "))),
           p);
    // The log shows the flags as 25 digits in column order; a text starting "101" means the first
    // and third report rights are granted and the second is not.
    sp_Inv_SaveUserLog(c, byUser, admin::kLogModule, QStringLiteral("Report rights of %1: %2").arg(user.trimmed(), granted));
}

std::optional<db::Row> sp_Inv_GetHospitalInfo(db::Connection& c)
{
    // No order is given, so this relies on the table holding a single row.
    return c.row(QStringLiteral("SELECT * FROM tbHospitalInfo LIMIT 1"));
}

void sp_Inv_UpdateHospitalInfo(db::Connection& c, const HospitalInfoOptions& o)
{
    // Flags are stored as 1 or 0, and null texts become empty ones. The same set serves the UPDATE
    // and the INSERT, so a new option needs its value here and its column in both statements.
    const db::Params p{{QStringLiteral("d"), o.POMonthsToDeliver},
                       {QStringLiteral("m"), o.MinimumOrAverage ? 1 : 0},
                       {QStringLiteral("s"), o.SSL},
                       {QStringLiteral("l"), o.isListCost ? 1 : 0},
                       {QStringLiteral("k"), o.IsCanConvert ? 1 : 0},
                       {QStringLiteral("un"), o.DOHUserName.isNull() ? QStringLiteral("") : o.DOHUserName},
                       {QStringLiteral("pw"), o.DOHPassword.isNull() ? QStringLiteral("") : o.DOHPassword},
                       {QStringLiteral("r"), o.ForOrderRounding},
                       {QStringLiteral("n"), o.NumOfMonths},
                       {QStringLiteral("pd"), o.PostingDateInterval.isNull() ? QStringLiteral("") : o.PostingDateInterval}};
    // There is no WHERE because the table is kept as one row.
    const int changed = c.exec(QStringLiteral("UPDATE tbHospitalInfo SET POMonthsToDeliver = :d, MinimumOrAverage = :m, SSL = :s, "
                                              "isListCost = :l, IsCanConvert = :k, DOHUserName = :un, DOHPassword = :pw, "
                                              "ForOrderRounding = :r, NumOfMonths = :n, PostingDateInterval = :pd"),
                               p);
    // Both databases count a matched row even when its values stay the same, so 0 means that the
    // table is empty and the row must be inserted.
    if (changed > 0) return;
    c.exec(QStringLiteral("INSERT INTO tbHospitalInfo (POMonthsToDeliver, MinimumOrAverage, SSL, isListCost, IsCanConvert, "
                          "DOHUserName, DOHPassword, ForOrderRounding, NumOfMonths, PostingDateInterval) "
                          "VALUES (:d, :m, :s, :l, :k, :un, :pw, :r, :n, :pd)"),
           p);
}

void sp_Inv_TagSignatories(db::Connection& c, const QString& receivingOfficer, const QString& validatingOfficer)
{
    // Updates only, so the hospital row must already exist, for instance from
    // sp_Inv_UpdateHospitalInfo; on an empty table nothing is stored.
    c.exec(QStringLiteral("UPDATE tbHospitalInfo SET ReceivingOfficerID = :ro, ValidatingOfficerID = :vo"),
           {{QStringLiteral("ro"), receivingOfficer.trimmed()}, {QStringLiteral("vo"), validatingOfficer.trimmed()}});
}

std::optional<double> sp_Inv_GetPireldaMarkup(db::Connection& c)
{
    const auto row = c.row(QStringLiteral("SELECT COALESCE(Markup, 0) AS Markup FROM tbPharmaPireldaMarkup LIMIT 1"));
    // No row and no markup are told apart: an empty table gives nullopt, while a row whose Markup
    // is NULL gives 0.
    if (!row) return std::nullopt;
    return row->number(QStringLiteral("Markup"));
}

void sp_Inv_UpdatePireldaMarkup(db::Connection& c, double markup)
{
    const int changed = c.exec(QStringLiteral("UPDATE tbPharmaPireldaMarkup SET Markup = :m"), {{QStringLiteral("m"), markup}});
    // As with the hospital settings, the INSERT is reached only when the table has no row, which
    // keeps it at one.
    if (changed > 0) return;
    c.exec(QStringLiteral("INSERT INTO tbPharmaPireldaMarkup (Markup) VALUES (:m)"), {{QStringLiteral("m"), markup}});
}
