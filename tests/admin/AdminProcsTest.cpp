// The administration's procedures: rights by option number and by name, the user's row made when
// missing (also by two workstations at once), locations granted and withdrawn, report rights, the
// profile options and signatories; every write with its log lines, and a failure at any statement
// leaving every table as it was.
#include "AdminFixture.h"
#include "AppError.h"
#include "server/procs/admin/AdminProcs.h"
#include "server/procs/records/RecordProcs.h"
#include "startup/RightsList.h"
#include "support/TestDatabase.h"

#include <QSet>
#include <mutex>
#include <thread>

namespace {

using namespace admintest;

// Wraps single procedure calls in a transaction of their own, so that each write is committed
// before a test reads it back over the same connection. Tests that expect an exception or group
// several calls open their transaction themselves.
class AdminProcsTest : public AdminTest {
protected:
    // The last argument is the acting user, whose name the log line is stored under. It has to
    // stay TESTER, because logLines() looks for that user by default.
    void option(const QString& user, int n, bool v)
    {
        db::Transaction t(db());
        sp_Inv_UpdateUserProfile(db(), user, n, v, QStringLiteral("TESTER"));
        t.commit();
    }
    // The procedure takes no acting user, unlike the numbered one.
    void named(const QString& user, const QString& column, bool v)
    {
        db::Transaction t(db());
        sp_Inv_UpdateUserRightByName(db(), user, column, v);
        t.commit();
    }
};

// Pairs an option number with the settings column it writes. Rights that are written by name have
// no number and carry 0 here.
struct OptionCase {
    int option;
    const char* column;
};

// Keep this in number order without gaps: the two-workstation test finds option n at kOptions[n -
// 1], so option 11 is read from index 10.
const OptionCase kOptions[] = {
    {1, "isPOTransaction"}, {2, "isPODelete"}, {3, "isPU"}, {4, "isWD"}, {5, "isRT"}, {6, "isAD"}, {7, "isMaster"},
    {8, "isMasterIPM"}, {9, "isMasterOPM"}, {10, "isMasterLC"}, {11, "isMasterAC"}, {12, "isMasterPacking"},
    {13, "IsLocation"}, {14, "isLocationIPM"}, {15, "isLocationOPM"}, {16, "isLocationIPP"}, {17, "isLocationOPP"},
    {18, "isLocationTable"}, {19, "isSupplierTable"}, {20, "isProdClassTable"}, {21, "isTermsTable"},
    {22, "isUOMTable"}, {23, "isUpdateIPP"}, {24, "isUpdateOPP"}, {25, "isRecomputeInvBalance"},
    {26, "isUpdateStockCardBalance"}, {27, "isSystemSettings"}, {28, "isRIV"}, {29, "isRIVDelete"},
    {30, "isUpdateLocationTable"}, {31, "isViewCompanyPrice"}, {32, "isVerifyInventoryRequest"}, {33, "isViewMarkUp"},
    {34, "isApproveRIV"}, {35, "isPOCreate"}, {36, "isPOEdit"}, {37, "isRIVCreate"}, {38, "isRIVEdit"},
    {39, "isRRCreate"}, {40, "isRREdit"}, {41, "isRRDelete"}, {42, "isApproveRRCorrection"},
    {43, "isApproveWDCorrection"}, {44, "IsAllowEditTransDate"}, {45, "CanSaveEditMaster"}, {46, "isBuildMenus"},
    {47, "isHMORates"}, {48, "isVARates"}, {49, "InpatientHMO"}, {50, "OutpatientHMO"}, {51, "InpatientVA"},
    {52, "OutpatientVA"}};

// The names as the Restrictions tab passes them, and the column each lands in.
const OptionCase kNamed[] = {{0, "isRIVPost"},       {0, "isRRADjust"},     {0, "isRO"},           {0, "isROPost"},
                             {0, "isROUnPost"},      {0, "PPMPAllocation"}, {0, "PPMPPosting"},    {0, "PPMPUnpost"},
                             {0, "isMinStockLevel"}, {0, "isMaxStockLevel"}, {0, "isAveInvent"}};

// The named part comes from the procedures' own list, not from kNamed, so a name added there is
// checked by the tests that use this list.
QStringList allRightColumns()
{
    QStringList out;
    for (const OptionCase& o : kOptions) out << QLatin1String(o.column);
    for (const QString& n : admin::namedRightColumns()) out << n;
    return out;
}

// Each option gets a user of its own, who has no settings row yet, so the first write has to make
// the row and the second has to update it.
TEST_F(AdminProcsTest, EachOptionNumberWritesItsOwnColumnAndALogLine)
{
    for (const OptionCase& o : kOptions) {
        SCOPED_TRACE(o.option);
        const QString user = QStringLiteral("U%1").arg(o.option);
        option(user, o.option, true);
        const auto row = sp_Inv_GetUserSettings(db(), user);
        ASSERT_TRUE(row);
        // -1 stands for NULL. For option 3, isPU must read 1 and every other right of U3 must
        // still be NULL; a row created with zeros would fail here.
        for (const QString& column : allRightColumns())
            EXPECT_EQ(row->isNull(column) ? -1 : row->integer(column), column == QLatin1String(o.column) ? 1 : -1) << column.toStdString();
        // Withdrawing a right stores 0 and does not put the column back to NULL; right() tells the
        // two apart.
        option(user, o.option, false);
        EXPECT_EQ(right(user, QLatin1String(o.column)), QStringLiteral("0"));
    }
    const QStringList lines = logLines();
    // Two writes for each of the 52 options. This is an assertion that stops the test, since the
    // lines below index into the list, where lines[0] and lines[1] are U1's right switched on and
    // then off.
    ASSERT_EQ(lines.size(), 2 * 52);
    EXPECT_EQ(lines[0], QStringLiteral("User rights of U1: isPOTransaction = 1"));
    EXPECT_EQ(lines[1], QStringLiteral("User rights of U1: isPOTransaction = 0"));
    EXPECT_EQ(lines.last(), QStringLiteral("User rights of U52: OutpatientVA = 0"));
}

// All names are written for one user, so every write after the first must find the existing row
// and leave the rights set before it alone.
TEST_F(AdminProcsTest, EachNameWritesItsColumnIgnoringCapitals)
{
    for (const OptionCase& n : kNamed) {
        SCOPED_TRACE(n.column);
        named(QStringLiteral("EMP02"), QLatin1String(n.column), true);
        EXPECT_EQ(right(QStringLiteral("EMP02"), QLatin1String(n.column)), QStringLiteral("1"));
    }
    // Eleven writes, one row: only the first may insert.
    EXPECT_EQ(count(QStringLiteral("tbInvUserSettings")), 1);
    // A right written by its name leaves no line in the log.
    EXPECT_EQ(logLines(), QStringList());
}

TEST_F(AdminProcsTest, UnknownOptionsAndNamesRaiseAndWriteNothing)
{
    const QStringList before = snapshot();
    // 0 and 53 lie just outside the valid range of 1 to 52.
    for (int n : {0, -1, 53, 1000}) {
        SCOPED_TRACE(n);
        db::Transaction t(db());
        EXPECT_THROW(sp_Inv_UpdateUserProfile(db(), QStringLiteral("EMP02"), n, true, QStringLiteral("TESTER")), AppError);
    }
    // isMaster is a right, but one written only by number; POSuffix and UserID are columns of the
    // same table but not rights. The fourth would set two columns if it were pasted into an
    // UPDATE, so a name must match the list as a whole.
    for (const char* name : {"isMaster", "POSuffix", "UserID", "isRIVPost = 1, isMaster", ""}) {
        SCOPED_TRACE(name);
        db::Transaction t(db());
        EXPECT_THROW(sp_Inv_UpdateUserRightByName(db(), QStringLiteral("EMP02"), QLatin1String(name), true),
                     AppError);
    }
    // Also shows that no empty settings row was made for EMP02 before the exception was raised.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AdminProcsTest, TheNumberedAndNamedRightsAreTheLoadersRightsAndTheSevenShownOnly)
{
    // Every right the start-up loader reads can be written, and nothing else but the seven rights
    // that are only stored and shown.
    QSet<QString> loaded;
// INV_USER_RIGHTS applies the given macro to each right. Here it turns the name into a string and
// drops the condition; lower case keeps differing capitals from counting as differences.
#define LOADED(name, cond) loaded.insert(QStringLiteral(#name).toLower());
    INV_USER_RIGHTS(LOADED)
#undef LOADED
    QSet<QString> written;
    for (const QString& c : allRightColumns()) written.insert(c.toLower());
    // 52 numbered and 11 named rights. As a set merges equal entries, 63 also proves that no
    // column appears twice, even in other capitals.
    EXPECT_EQ(written.size(), 63);
    const QSet<QString> shownOnly{QStringLiteral("isviewcompanyprice"),    QStringLiteral("isverifyinventoryrequest"),
                                  QStringLiteral("isviewmarkup"),          QStringLiteral("isapproveriv"),
                                  QStringLiteral("isapproverrcorrection"), QStringLiteral("isapprovewdcorrection"),
                                  QStringLiteral("isallowedittransdate")};
    // With the next check this fixes both directions: the loader reads 63 - 7 = 56 rights, and all
    // of them can be written. A new right has to be added to the loader's list and to the writable
    // ones, or to this set.
    EXPECT_EQ(written - loaded, shownOnly);
    EXPECT_TRUE((loaded - written).isEmpty());
}

// Neither thread finds a row for NEWUSER at the start, so both may try to create it. The loser of
// that race must still get its right stored, without an error reaching the caller.
TEST_F(AdminProcsTest, TwoWorkstationsWritingOneNewUserBothLand)
{
    constexpr int kEach = 10;
    QStringList failures;
    std::mutex mutex;
    // Runs on its own thread with its own connection to the test's database. The first call writes
    // options 1 to 10 and the second 11 to 20, so the threads share the row but no column.
    auto write = [&](int first) {
        // An exception leaving a thread's function would end the whole test program, so it is
        // caught here and reported after the joins.
        try {
            db::Connection c(testsupport::currentDatabaseInfo());
            c.open();
            for (int n = first; n < first + kEach; ++n) {
                db::Transaction t(c);
                sp_Inv_UpdateUserProfile(c, QStringLiteral("NEWUSER"), n, true, QStringLiteral("ADMIN%1").arg(first));
                t.commit();
            }
        } catch (const std::exception& e) {
            // Both threads may append to the list at the same moment. After the joins it is read
            // without the lock.
            const std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread a(write, 1), b(write, 1 + kEach);
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("tbInvUserSettings"), QStringLiteral("UserID = 'NEWUSER'")), 1);
    // A write that replaced the whole row from an older reading would lose rights set by the other
    // thread; all 20 must be there.
    for (int n = 1; n <= 2 * kEach; ++n) EXPECT_EQ(right(QStringLiteral("NEWUSER"), QLatin1String(kOptions[n - 1].column)), QStringLiteral("1")) << n;
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 2 * kEach);
}

TEST_F(AdminProcsTest, ThePOSuffixIsStoredAsTypedForAUserWithOrWithoutARow)
{
    db::Transaction t(db());
    // A lone quote would break the statement if it were joined into the SQL text. This first save
    // also has to make the row; the next one updates it, and its small b must not be capitalised.
    sp_Inv_SaveUserPOSuffix(db(), QStringLiteral("EMP02"), QStringLiteral("'"));
    t.commit();
    EXPECT_EQ(db().value(QStringLiteral("SELECT POSuffix FROM tbInvUserSettings WHERE UserID = 'EMP02'")).toString(), QStringLiteral("'"));
    db::Transaction t2(db());
    sp_Inv_SaveUserPOSuffix(db(), QStringLiteral("EMP02"), QStringLiteral("b"));
    t2.commit();
    EXPECT_EQ(db().value(QStringLiteral("SELECT POSuffix FROM tbInvUserSettings WHERE UserID = 'EMP02'")).toString(), QStringLiteral("b"));
}

TEST_F(AdminProcsTest, LocationsOfferedGrantedAndWithdrawn)
{
    // Location 9 has status I. The row is inserted directly, so that the user holds an inactive
    // location from the start.
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "EMP02"}, {"LocationID", "9"}});
    // Keeps the order of the rows, so the comparisons below check the sorting as well as the
    // content.
    auto ids = [](const db::Rows& rows) {
        QStringList out;
        for (const db::Row& r : rows) out << r.text(QStringLiteral("LocationID"));
        return out;
    };
    // Active locations not held, by name; every held one, inactive too.
    EXPECT_EQ(ids(sp_Inv_UserAvailableLocation(db(), QStringLiteral("EMP02"))), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ids(sp_Inv_UserAssignedLocation(db(), QStringLiteral("EMP02"))), (QStringList{"9"}));

    db::Transaction t(db());
    // One already held, one without a location row: skipped.
    EXPECT_EQ(sp_Inv_GrantUserLocations(db(), QStringLiteral("EMP02"), {"2", "3", "9", "77"}), 2);
    t.commit();
    EXPECT_EQ(heldLocations(QStringLiteral("EMP02")), (QStringList{"2", "3", "9"}));
    EXPECT_EQ(ids(sp_Inv_UserAvailableLocation(db(), QStringLiteral("EMP02"))), (QStringList{"1"}));

    db::Transaction t2(db());
    // The result counts the rows really removed: 9 and 3 were held, 1 was not, so 2.
    EXPECT_EQ(sp_Inv_WithdrawUserLocations(db(), QStringLiteral("EMP02"), {"9", "1", "3"}), 2);
    t2.commit();
    EXPECT_EQ(heldLocations(QStringLiteral("EMP02")), (QStringList{"2"}));
    // Neither writes a line in the log.
    EXPECT_EQ(logLines(), QStringList());
}

TEST_F(AdminProcsTest, ReportRightsAreInsertedThenReplaced)
{
    std::array<bool, 25> flags{};
    // A user without a report row reads as 25 times false, not as an error.
    EXPECT_EQ(sp_Inv_GetUserReportSetting(db(), QStringLiteral("EMP02")), flags);
    // The first and the last flag, so that a shift by one position or a missing end would show.
    flags[0] = flags[24] = true;
    {
        db::Transaction t(db());
        sp_Inv_InsertUserReportSetting(db(), QStringLiteral("EMP02"), flags, QStringLiteral("TESTER"));
        t.commit();
    }
    EXPECT_EQ(sp_Inv_GetUserReportSetting(db(), QStringLiteral("EMP02")), flags);
    std::array<bool, 25> other{};
    // Shares no true flag with the first set, so the second save must also clear flags 0 and 24,
    // not just add flag 12.
    other[12] = true;
    {
        db::Transaction t(db());
        sp_Inv_InsertUserReportSetting(db(), QStringLiteral("EMP02"), other, QStringLiteral("TESTER"));
        t.commit();
    }
    EXPECT_EQ(sp_Inv_GetUserReportSetting(db(), QStringLiteral("EMP02")), other);
    EXPECT_EQ(count(QStringLiteral("tbInvUserSettingsReport")), 1);
    // Checks the columns themselves, since a wrong order used alike for writing and reading would
    // go unseen above. Only flag 12 is true, so isPrintInv must be its column.
    EXPECT_EQ(count(QStringLiteral("tbInvUserSettingsReport"), QStringLiteral("isPrintInv = 1 AND isStockCard = 0 AND isDOHRep = 0")), 1);
    // One digit per flag, flag 0 at the left.
    EXPECT_EQ(logLines(), (QStringList{"Report rights of EMP02: 1000000000000000000000001",
                                       "Report rights of EMP02: 0000000000001000000000000"}));
}

TEST_F(AdminProcsTest, TheProfileOptionsAndSignatoriesAreStoredAndReadBack)
{
    // No profile row yet: the options make one.
    HospitalInfoOptions o;
    o.POMonthsToDeliver = 3;
    o.MinimumOrAverage = false;
    o.SSL = 1;
    o.isListCost = false;
    o.IsCanConvert = true;
    o.NumOfMonths = 6;
    o.PostingDateInterval = QStringLiteral("5");
    o.DOHUserName = QStringLiteral("doh'user");
    {
        db::Transaction t(db());
        sp_Inv_UpdateHospitalInfo(db(), o);
        // The ID is given with blanks around it and must come back below as 00123: trimmed, but
        // with its leading zeros, so it has to be handled as text.
        sp_Inv_TagSignatories(db(), QStringLiteral(" 00123 "), QStringLiteral("EMP02"));
        t.commit();
    }
    ASSERT_EQ(count(QStringLiteral("tbHospitalInfo")), 1);
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"),
                    QStringLiteral("POMonthsToDeliver = 3 AND MinimumOrAverage = 0 AND SSL = 1 AND isListCost = 0 AND IsCanConvert = 1 "
                                   "AND NumOfMonths = 6 AND PostingDateInterval = '5' AND DOHUserName = :u AND DOHPassword = ''"),
                    {{QStringLiteral("u"), QStringLiteral("doh'user")}}),
              1);
    const auto ro = sp_Inv_GetDefaultEmployee(db(), 1);
    const auto vo = sp_Inv_GetDefaultEmployee(db(), 2);
    // Both rows must exist before they are dereferenced below.
    ASSERT_TRUE(ro && vo);
    EXPECT_EQ(ro->text(QStringLiteral("Employee ID")), QStringLiteral("00123"));
    EXPECT_EQ(vo->text(QStringLiteral("Employee ID")), QStringLiteral("EMP02"));

    // A second save updates the one row and keeps the columns it does not set.
    exec(QStringLiteral("UPDATE tbHospitalInfo SET Company = 'GENERAL HOSPITAL'"));
    // Only this option changes. Company was set by plain SQL and is not among the options, so it
    // shows whether the update leaves other columns alone.
    o.MinimumOrAverage = true;
    {
        db::Transaction t(db());
        sp_Inv_UpdateHospitalInfo(db(), o);
        t.commit();
    }
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo"), QStringLiteral("MinimumOrAverage = 1 AND Company = 'GENERAL HOSPITAL'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbHospitalInfo")), 1);
}

TEST_F(AdminProcsTest, TheClientMarkupIsSetInEveryRow)
{
    // No row gives an empty result, while a row whose markup is NULL gives 0.0, so a caller can
    // tell the two apart.
    EXPECT_FALSE(sp_Inv_GetPireldaMarkup(db()).has_value());
    insertRow(QStringLiteral("tbPharmaPireldaMarkup"), {{"Markup", QVariant()}});
    EXPECT_EQ(sp_Inv_GetPireldaMarkup(db()), 0.0);
    db::Transaction t(db());
    sp_Inv_UpdatePireldaMarkup(db(), 12.5);
    t.commit();
    EXPECT_EQ(sp_Inv_GetPireldaMarkup(db()), 12.5);
}

// Repeats each write with its first, second, third statement failing and so on, until one run gets
// through. After every failed run the snapshot must equal the one taken before.
TEST_F(AdminProcsTest, AFailureAtAnyStatementOfAWriteLeavesEveryTableAsItWas)
{
    // Gives the withdrawal a row to remove and the profile a row to update; without them those
    // writes could succeed without changing anything.
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "EMP02"}, {"LocationID", "1"}});
    insertRow(QStringLiteral("tbHospitalInfo"), {{"Company", "GENERAL HOSPITAL"}});
    using Write = std::function<void()>;
    const std::pair<const char*, Write> writes[] = {
        {"right by number", [&] { sp_Inv_UpdateUserProfile(db(), QStringLiteral("EMP03"), 7, true, QStringLiteral("TESTER")); }},
        {"right by name", [&] { sp_Inv_UpdateUserRightByName(db(), QStringLiteral("EMP03"), QStringLiteral("isRO"), true); }},
        {"grant", [&] { sp_Inv_GrantUserLocations(db(), QStringLiteral("EMP02"), {"2", "3"}); }},
        {"withdrawal", [&] { sp_Inv_WithdrawUserLocations(db(), QStringLiteral("EMP02"), {"1"}); }},
        {"report rights", [&] {
             std::array<bool, 25> f{};
             f[3] = true;
             sp_Inv_InsertUserReportSetting(db(), QStringLiteral("EMP02"), f, QStringLiteral("TESTER"));
         }},
        {"profile", [&] {
             // Three procedures in one transaction: a failure in the last must also undo what the
             // first two wrote.
             HospitalInfoOptions o;
             o.NumOfMonths = 6;
             sp_Inv_UpdateHospitalInfo(db(), o);
             sp_Inv_TagSignatories(db(), QStringLiteral("00123"), QStringLiteral("EMP02"));
             sp_Inv_UpdatePireldaMarkup(db(), 3);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // Taken anew for each write, because the successful last run of the write before it stays
        // in the tables.
        const QStringList before = snapshot();
        int failures = 0;
        for (int nth = 1; nth < 20; ++nth) {
            // A write of three counted statements would fail for nth 1, 2 and 3 and pass at 4,
            // leaving failures at 3.
            db().failStatement(nth);
            bool failed = false;
            try {
                // Declared inside the try block, so an exception destroys the uncommitted
                // transaction before the tables are compared.
                db::Transaction t(db());
                write();
                t.commit();
            } catch (const std::exception&) {
                failed = true;
            }
            // Must come before the snapshot, whose own queries could otherwise hit a failure still
            // waiting.
            db().failStatement(0);
            if (!failed) break;
            ++failures;
            ASSERT_EQ(snapshot(), before) << nth;
        }
        // Guards against a loop that passes without testing anything: at least two statements must
        // really have failed.
        EXPECT_GE(failures, 2);
        // The run that got through must have changed something, or the equal snapshots above would
        // prove nothing. It also fails if the loop ran out at 19 without a success.
        EXPECT_NE(snapshot(), before);
    }
}

} // namespace
