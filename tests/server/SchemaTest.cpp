// The schema of a new database: the probed optional columns and tables, positional inserts, the
// per-session work tables, and the schema version.
#include "AppError.h"
#include "server/Schema.h"
#include "startup/clsSwitches.h"
#include "startup/modTools.h"
#include "db/SchemaRunner.h"
#include "support/Fixture.h"

#include <functional>

using testsupport::DbTest;

namespace {

class SchemaTest : public DbTest {
protected:
    QStringList columnsOf(const QString& table)
    {
        QMap<QString, int> columns;
        modTools::LoadTableColumns(db(), table, columns);
        // In column order (positions may have gaps where columns were dropped).
        QMap<int, QString> byPosition;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) byPosition.insert(it.value(), it.key());
        return byPosition.values();
    }
};

struct Probe {
    const char* table;
    const char* column;
    const char* type;                                  // to put the column back
    std::function<bool(const clsSwitches&)> flag;   // the switch object's answer, when it has one
};

// Each probed column exists in a new database; once it is gone, the probe and the switch object
// say so. The column is put back afterwards (the PostgreSQL test database outlives the test).
TEST_F(SchemaTest, ProbedOptionalColumnsExistAndTheirAbsenceIsNoticed)
{
    const Probe probes[] = {
        {"tbInvMaster", "isRetail", "SMALLINT", [](const clsSwitches& s) { return s.Column_tbInvMaster_isRetail; }},
        {"tbInvMaster", "AntimicrobialClassID", "INTEGER", [](const clsSwitches& s) { return s.EnableAntimicrobialClass(); }},
        {"tbInvMaster", "ExcludeInAutoMarkup", "SMALLINT", [](const clsSwitches& s) { return s.EnableExcludeInAutoMarkup(); }},
        {"tbInvMaster", "Unrestricted", "SMALLINT", [](const clsSwitches& s) { return s.EnableUnrestricted(); }},
        {"tbInvMaster", "IncludeInMasterRpt", "SMALLINT", nullptr},
        {"tbInvMaster", "MDRPDrugPrice", "VARCHAR(20)", nullptr},
        {"tbInvLocation", "inRequestLocation", "SMALLINT", nullptr},
        {"tbInvLocation", "WDPrefix", "VARCHAR(20)", nullptr},
        {"tbInvPOHeader", "CancelledBy", "VARCHAR(20)", nullptr},
        {"tbInvUserSettings", "isMaxStockLevel", "SMALLINT", nullptr},
        {"tbInvUserSettings", "CanSaveEditMaster", "SMALLINT", nullptr},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.table) + "." + p.column);
        const QString table = QString::fromLatin1(p.table), column = QString::fromLatin1(p.column);
        ASSERT_TRUE(modTools::ColumnExists(db(), table, column));
        // Names are compared ignoring case, as the statements spell them in several cases.
        EXPECT_TRUE(modTools::ColumnExists(db(), table.toLower(), column.toUpper()));
        if (p.flag) {
            clsSwitches s;
            s.Load(db());
            EXPECT_TRUE(p.flag(s));
        }
        const auto seed = seeding();
        db().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
        EXPECT_FALSE(modTools::ColumnExists(db(), table, column));
        EXPECT_TRUE(modTools::TableExists(db(), table));
        if (p.flag) {
            clsSwitches s;
            s.Load(db());
            EXPECT_FALSE(p.flag(s));
        }
        db().exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QLatin1String(p.type)));
        EXPECT_TRUE(modTools::ColumnExists(db(), table, column));
    }
}

TEST_F(SchemaTest, AntimicrobialClassNeedsItsTableToo)
{
    clsSwitches s;
    s.Load(db());
    ASSERT_TRUE(s.EnableAntimicrobialClass());
    const auto seed = seeding();
    db().exec(QStringLiteral("DROP TABLE tbInvAntimicrobialClass"));
    EXPECT_FALSE(modTools::TableExists(db(), QStringLiteral("tbInvAntimicrobialClass")));
    s.Load(db());
    EXPECT_FALSE(s.EnableAntimicrobialClass());
    db().exec(QStringLiteral("CREATE TABLE tbInvAntimicrobialClass (AntimicrobialClassID INTEGER NOT NULL PRIMARY KEY, "
                             "AntimicrobialClass VARCHAR(50), Status VARCHAR(1))"));
}

// The item save copies the master row into its history by column name: every master column needs
// its namesake in the history table.
TEST_F(SchemaTest, ItemHistoryHasEveryItemMasterColumn)
{
    const QStringList master = columnsOf(QStringLiteral("tbInvMaster"));
    const QStringList history = columnsOf(QStringLiteral("tbInvMaster_Log"));
    ASSERT_GT(master.size(), 50);
    for (const QString& column : master) EXPECT_TRUE(history.contains(column)) << column.toStdString();
    EXPECT_TRUE(history.contains(QStringLiteral("USERID")));
    EXPECT_TRUE(history.contains(QStringLiteral("TRANSDATE")));
    EXPECT_FALSE(master.contains(QStringLiteral("USERID")));   // the copy leaves these two out
    EXPECT_FALSE(master.contains(QStringLiteral("TRANSDATE")));
}

// Report work tables are filled per workstation session.
TEST_F(SchemaTest, EveryReportWorkTableStartsWithTheSessionKey)
{
    const QStringList tables = {QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("tbInvRptIssuance"), QStringLiteral("tbInvRptMonitor"),
                                QStringLiteral("tbInvRptFormulary"), QStringLiteral("tbInvRptPriceList"),
                                QStringLiteral("tbInvRptPriceIncrease"), QStringLiteral("tbInvRptForOrder"),
                                QStringLiteral("tbInvRptRangeDate"), QStringLiteral("tbInvRptRangeDateLine"),
                                QStringLiteral("tbInvRptLeadTime")};
    const db::Rows found = db().engine() == db::Engine::SQLite
        ? db().rows(QStringLiteral("SELECT name AS t FROM sqlite_master WHERE type = 'table' AND lower(name) LIKE 'tbinvrpt%'"))
        : db().rows(QStringLiteral("SELECT table_name AS t FROM information_schema.tables WHERE table_schema = current_schema() "
                                   "AND table_name LIKE 'tbinvrpt%'"));
    EXPECT_EQ(found.size(), tables.size());
    for (const QString& t : tables) EXPECT_EQ(columnsOf(t).value(0), QStringLiteral("SESSIONKEY")) << t.toStdString();
}

// Some statements insert without a column list: the columns take the values by position.
TEST_F(SchemaTest, PositionalInsertsLandInTheirColumns)
{
    const auto seed = seeding();
    db().exec(QStringLiteral("INSERT INTO tbInvUserLocation SELECT :u, :l"), {{QStringLiteral("u"), QStringLiteral("NURSE1")}, {QStringLiteral("l"), QStringLiteral("19")}});
    db().exec(QStringLiteral("INSERT INTO tbInvUserLocation VALUES (:u, :l)"), {{QStringLiteral("u"), QStringLiteral("NURSE1")}, {QStringLiteral("l"), QStringLiteral("20")}});
    EXPECT_EQ(count(QStringLiteral("tbInvUserLocation"), QStringLiteral("UserID = 'NURSE1' AND LocationID IN ('19', '20')")), 2);

    db().exec(QStringLiteral("INSERT INTO tbInvSocialize_HMO VALUES ('19', '1001', '2', 10.5, 8.25, 30, 11, 12)"));
    auto hmo = db().row(QStringLiteral("SELECT * FROM tbInvSocialize_HMO"));
    ASSERT_TRUE(hmo);
    EXPECT_EQ(hmo->text(QStringLiteral("RoomClassID")), QStringLiteral("2"));
    EXPECT_EQ(hmo->money(QStringLiteral("AverageCost")), Currency::fromString(QStringLiteral("8.25")));
    EXPECT_EQ(hmo->money(QStringLiteral("SellingPriceOut")), Currency(12));

    // The rates window shows the room classes by position: ID, name, rate, HMO rate.
    db().exec(QStringLiteral("INSERT INTO BUILD_FILE.TbCoRoomClass VALUES ('1', 'WARD', 20.5, 25)"));
    auto room = db().row(QStringLiteral("SELECT * FROM BUILD_FILE.TbCoRoomClass"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->at(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(room->at(1).toString(), QStringLiteral("WARD"));
    EXPECT_DOUBLE_EQ(room->at(2).toDouble(), 20.5);
    EXPECT_DOUBLE_EQ(room->at(3).toDouble(), 25.0);

    // The division picker likewise: ID first, name second.
    db().exec(QStringLiteral("INSERT INTO tbInvDivision VALUES ('1', 'NURSING', 'A', 0)"));   // and the version
    auto division = db().row(QStringLiteral("SELECT * FROM tbInvDivision"));
    ASSERT_TRUE(division);
    EXPECT_EQ(division->at(1).toString(), QStringLiteral("NURSING"));
}

// Five decimals of a list cost or mark-up survive; money keeps four, exactly.
TEST_F(SchemaTest, ListCostsKeepFiveDecimalsAndMoneyFourExactly)
{
    insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QStringLiteral("1001")},
                                              {QStringLiteral("ListCost"), 12.34567},
                                              {QStringLiteral("MarkupIn"), 12.12345},
                                              {QStringLiteral("AverageCost"), QVariant::fromValue(Currency::fromString(QStringLiteral("0.1")))},
                                              {QStringLiteral("FixedPrice"), QVariant::fromValue(Currency::fromString(QStringLiteral("1234567.8912")))}});
    auto r = db().row(QStringLiteral("SELECT ListCost, MarkupIn, AverageCost, FixedPrice FROM tbInvMaster"));
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->number(QStringLiteral("ListCost")), 12.34567);
    EXPECT_DOUBLE_EQ(r->number(QStringLiteral("MarkupIn")), 12.12345);
    EXPECT_EQ(r->money(QStringLiteral("AverageCost")), Currency::fromString(QStringLiteral("0.1")));
    EXPECT_EQ(r->money(QStringLiteral("FixedPrice")), Currency::fromString(QStringLiteral("1234567.8912")));
}

TEST_F(SchemaTest, KeysRefuseASecondRowWithTheSameKey)
{
    const struct { const char* table; QVariantMap row; } cases[] = {
        {"tbInvMaster", {{QStringLiteral("ItemID"), QStringLiteral("1001")}}},
        {"tbInvLocation", {{QStringLiteral("LocationID"), QStringLiteral("19")}}},
        {"tbInvent", {{QStringLiteral("LocationID"), QStringLiteral("19")}, {QStringLiteral("ItemID"), QStringLiteral("1001")}}},
        {"tbInvPOHeader", {{QStringLiteral("RecordNumber"), 7}}},
        {"tbInvRRHeader", {{QStringLiteral("RecordNumber"), 7}, {QStringLiteral("LocationID"), QStringLiteral("1")},
                           {QStringLiteral("TransDate"), QDate(2024, 5, 1)}, {QStringLiteral("SummaryCode"), QStringLiteral("PU")}}},
        {"tbInvWithdrawHeader", {{QStringLiteral("RecordNumber"), 7}, {QStringLiteral("TransDate"), QDate(2024, 5, 1)},
                                 {QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("TargetLocationID"), QStringLiteral("19")}}},
        {"tbInvDocCounter", {{QStringLiteral("DocKind"), QStringLiteral("PO")}, {QStringLiteral("LocationID"), QStringLiteral("")},
                             {QStringLiteral("LastNumber"), 1}}},
        {"PASSWORD.tbPasswordMain", {{QStringLiteral("EmployeeId"), QStringLiteral("U1")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        insertRow(QString::fromLatin1(c.table), c.row);
        EXPECT_THROW(insertRow(QString::fromLatin1(c.table), c.row), DbError);
    }
}

TEST_F(SchemaTest, ANewDatabaseIsAtTheProgramsVersionAndAnotherRunChangesNothing)
{
    db::SchemaRunner runner(db());
    EXPECT_EQ(runner.version(), server::schemaVersion());
    EXPECT_EQ(server::ensureSchema(db()), 0);
}

// An upgrade writes only into a database of this program at its version or older: a newer one and
// one whose tables are another program's are refused before anything is written.
TEST_F(SchemaTest, AnUpgradeRefusesANewerDatabaseOrAnotherProgramsAndWritesNothing)
{
    const int newer = server::schemaVersion() + 1;
    {
        const db::AutocommitScope setup = seeding();
        db().exec(QStringLiteral("INSERT INTO tbInvSchemaVersion (Version, ScriptName) VALUES (:v, 'later.sql')"), {{QStringLiteral("v"), newer}});
    }
    struct PutBack {   // the PostgreSQL test database outlives the test
        db::Connection& c;
        int newer;
        ~PutBack()
        {
            db::AutocommitScope cleanup(c);
            c.exec(QStringLiteral("DELETE FROM tbInvSchemaVersion WHERE Version = :v"), {{QStringLiteral("v"), newer}});
        }
    } putBack{db(), newer};
    const int versions = count(QStringLiteral("tbInvSchemaVersion"));
    try {
        server::ensureSchema(db());
        ADD_FAILURE() << "a newer database was upgraded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("is version %1, newer than this program: install the newer program.").arg(newer)))
            << e.description().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("tbInvSchemaVersion")), versions);

    if (testsupport::usingPostgres()) return;   // another program's tables: one embedded file is enough
    db::ConnectionInfo other;
    other.path = tempDir.filePath(QStringLiteral("notes.db"));
    db::Connection c(other);
    c.open(db::OpenMode::Create);
    c.exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
    EXPECT_THROW(server::ensureSchema(c), DbError);
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), 1);   // no version table, no scripts
    EXPECT_EQ(server::schemaRefusal(c),
              QStringLiteral("The database %1 holds tables but no schema version: it is not an inventory database. Nothing was changed.").arg(other.path));
}

// A script's lines between an engine's marker and "-- @end" reach that engine only.
TEST(SchemaScript, EngineBlocksReachTheirEngineOnly)
{
    const QString script = QStringLiteral(
        "CREATE TABLE t (id @AUTOID@);\n"
        "-- @sqlite\n"
        "CREATE INDEX PASSWORD.ix ON tbPasswordMain (x);\n"
        "-- @end\n"
        "  -- @postgresql\n"
        "CREATE INDEX ix ON PASSWORD.tbPasswordMain (x);\n"
        "DO $$ BEGIN NULL\n"
        "; END $$;\n"
        "-- @end\n"
        "CREATE INDEX both ON t (id);\n");
    const QString lite = db::SchemaRunner::expand(script, db::Dialect(db::Engine::SQLite));
    const QString pg = db::SchemaRunner::expand(script, db::Dialect(db::Engine::PostgreSQL));
    for (const QString* s : {&lite, &pg}) {
        EXPECT_TRUE(s->contains(QLatin1String("CREATE INDEX both ON t (id);")));
        EXPECT_FALSE(s->contains(QLatin1String("@AUTOID@")));
        EXPECT_FALSE(s->contains(QLatin1String("-- @")));
    }
    EXPECT_TRUE(lite.contains(QLatin1String("PASSWORD.ix ON tbPasswordMain")));
    EXPECT_FALSE(lite.contains(QLatin1String("ON PASSWORD.tbPasswordMain")));
    EXPECT_FALSE(lite.contains(QLatin1String("DO $$")));
    EXPECT_TRUE(pg.contains(QLatin1String("ON PASSWORD.tbPasswordMain")));
    EXPECT_TRUE(pg.contains(QLatin1String("DO $$ BEGIN NULL\n; END $$;")));
    EXPECT_FALSE(pg.contains(QLatin1String("PASSWORD.ix ON tbPasswordMain")));
}

} // namespace
