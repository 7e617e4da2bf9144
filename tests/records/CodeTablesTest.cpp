/*
 * Checks records that keep code tables in the database: rows are seeded past the record classes,
 * fields are set, a save, load or search is called, and then the record, the table and the
 * messages shown are compared with what is expected. Classes with text keys go through the same
 * steps by way of one list of tables, while the others have tests of their own. A record remembers
 * the code it holds, so the order of calls within a test matters: a save after a save rewrites the
 * same row, and a load of the held code reads nothing. Records need their connection before the
 * first call, except the antibiotic class, which is handed it with each call.
 */
#include "RecordsFixture.h"
#include "AppError.h"
#include "mainwindow/frmLookup.h"
#include "records/CodeTables.h"

#include <QPushButton>
#include <functional>

using namespace modInventory;
using recordtest::RecordTest;

namespace {

// Where one text-key class keeps its fields. The status column is called Active in some tables and
// Status in others, so the tests take the column names from here. The width is the longest
// description Update accepts; one character more is refused.
struct TextTable {
    const char* cls;
    const char* table;
    const char* key;
    const char* description;
    const char* status;
    int width;
    // Gives a new record at each call, so no held code or edit count passes from one step to the
    // next.
    std::function<std::unique_ptr<records::TextCodeRecord>()> make;
};

// T must derive from TextCodeRecord, since the new object is handed out as a pointer to that base.
// The tests then reach each class through the base alone.
template <typename T>
std::function<std::unique_ptr<records::TextCodeRecord>()> maker()
{
    return [] { return std::unique_ptr<records::TextCodeRecord>(new T); };
}

// The first entry must stay clsCategory: the test of the last code seeds its row through
// kTextTables[0] and then saves a clsCategory by name.
const TextTable kTextTables[] = {
    {"clsCategory", "tbInvCategory", "CategoryID", "Category", "Active", 50, maker<clsCategory>()},
    {"clsKit", "tbInvKit", "KitID", "Kit", "Active", 50, maker<clsKit>()},
    {"clsPrescription", "tbInvPrescriptionInMaster", "PrescriptionID", "Prescription", "Status", 50, maker<clsPrescription>()},
    {"clsSubClass", "tbInvSubClass", "SubClassID", "SubClassDesc", "Status", 100, maker<clsSubClass>()},
    {"clsLocationType", "tbInvLocationType", "LocationTypeID", "LocationType", "Status", 50, maker<clsLocationType>()},
    {"clsBusinessType", "tbInvBusinessType", "BusinessTypeID", "BusinessType", "Status", 50, maker<clsBusinessType>()},
};

class CodeTableTest : public RecordTest {
protected:
    // Writes the row without the record class, so a test can store codes and NULLs of its own
    // choosing. An empty QVariant stands for NULL.
    void codeRow(const TextTable& t, const QString& code, const QVariant& description, const QVariant& status)
    {
        insertRow(QLatin1String(t.table), {{QLatin1String(t.key), code}, {QLatin1String(t.description), description},
                                           {QLatin1String(t.status), status}});
    }
    // Reads the table itself, so a check cannot pass on a value that is merely still held in the
    // record.
    QString described(const TextTable& t, const QString& code)
    {
        return cell(QLatin1String(t.table), QLatin1String(t.description), QStringLiteral("%1 = :c").arg(QLatin1String(t.key)), {{"c", code}})
            .toString();
    }
    // Picks the row whose first cell is `name` in the code lookup shown.
    void pickInLookup(const QString& name)
    {
        // Must be called before the search, because the search does not return until its dialog
        // has been answered. Row 0 is skipped as the heading. If no row has the name, the lookup's
        // own current row is the one taken.
        ui.onModal(QStringLiteral("frmLookup"), [name](QDialog* d) {
            auto* w = qobject_cast<frmLookup*>(d);
            for (int r = 1; r < w->grdLookup->Rows(); ++r)
                if (w->grdLookup->TextMatrix(r, 0) == name) w->grdLookup->setRow(r);
            w->cmdOptions[1]->click();
            return d->result();
        });
    }
};

// ---------------------------------------------------------------- text keys

TEST_F(CodeTableTest, TextKeysNumberNewRowsAndKeepTheNewCode)
{
    for (const TextTable& t : kTextTables) {
        SCOPED_TRACE(t.cls);
        auto r = t.make();
        r->setActiveConnection(db());
        // Asks for the next free code. Update writes the number it gave back into Code, and that
        // is why the second Update below finds row 1 instead of adding another.
        r->Code = QStringLiteral("New");
        r->Description = QStringLiteral("FIRST");
        r->Status = QStringLiteral("A");
        EXPECT_TRUE(r->Update());
        EXPECT_EQ(r->Code, QStringLiteral("1"));   // an empty table starts at 1
        r->Description = QStringLiteral("FIRST, RENAMED");
        EXPECT_TRUE(r->Update());                  // the held code: the same row, no duplicate
        EXPECT_EQ(count(QLatin1String(t.table)), 1);
        EXPECT_EQ(described(t, QStringLiteral("1")), QStringLiteral("FIRST, RENAMED"));

        // Largest numeric code plus one, gaps kept; codes that are not numbers take no part.
        codeRow(t, QStringLiteral("7"), QVariant(), QVariant());
        // Ends in digits but is not a number as a whole. The numeric codes are now 1 and 7, with 0
        // added below, so the next new row gets 7 + 1 = 8, not 13 and not the unused 2.
        codeRow(t, QStringLiteral("A12"), QStringLiteral("WRITTEN ELSEWHERE"), QStringLiteral("A"));
        // This row makes the next step meaningful: saving a record with code 0 must add a row and
        // leave this one's description alone.
        codeRow(t, QStringLiteral("0"), QStringLiteral("ROW ZERO"), QStringLiteral("A"));
        auto n = t.make();
        n->setActiveConnection(db());
        n->Code = QStringLiteral("0");             // 0 always means a new row
        // The apostrophe must come through to the table unchanged.
        n->Description = QStringLiteral("ST. JUDE'S");
        n->Status = QStringLiteral("A");
        EXPECT_TRUE(n->Update());
        EXPECT_EQ(n->Code, QStringLiteral("8"));
        EXPECT_EQ(described(t, QStringLiteral("8")), QStringLiteral("ST. JUDE'S"));
        EXPECT_EQ(described(t, QStringLiteral("0")), QStringLiteral("ROW ZERO"));

        // A code of a row that is gone inserts under the next code (the record was not read from it).
        n->EditCount.reset();
        n->Code = QStringLiteral("555");
        EXPECT_TRUE(n->Update());
        // 555 is neither kept nor counted. The largest stored number is the 8 given above, so the
        // row goes in as 9.
        EXPECT_EQ(n->Code, QStringLiteral("9"));
        // Leading zeros name the row of the number.
        n->EditCount.reset();
        n->Code = QStringLiteral("007");
        n->Description = QStringLiteral("SEVEN");
        EXPECT_TRUE(n->Update());
        EXPECT_EQ(described(t, QStringLiteral("7")), QStringLiteral("SEVEN"));
        // Saving to an existing row leaves Code as the caller wrote it, so it can differ in
        // spelling from the key in the table.
        EXPECT_EQ(n->Code, QStringLiteral("007"));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CodeTableTest, TextKeysLoad)
{
    for (const TextTable& t : kTextTables) {
        SCOPED_TRACE(t.cls);
        codeRow(t, QStringLiteral("7"), QVariant(), QVariant());
        codeRow(t, QStringLiteral("8"), QStringLiteral("EIGHT"), QStringLiteral("I"));
        auto r = t.make();
        r->setActiveConnection(db());
        EXPECT_TRUE(r->Load(QStringLiteral("8")));
        EXPECT_EQ(r->Code, QStringLiteral("8"));
        EXPECT_EQ(r->Description, QStringLiteral("EIGHT"));
        EXPECT_EQ(r->Status, QStringLiteral("I"));
        // The held code again: no query, even though the row changed.
        {
            // The block ends the life of this object before the load whose statements are counted.
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE %1 SET %2 = 'CHANGED' WHERE %3 = '8'").arg(QLatin1String(t.table), QLatin1String(t.description), QLatin1String(t.key)));
        }
        // The record compares the code asked for with the one it holds and returns at once. A
        // caller who needs fresh values cannot get them by repeating the same Load.
        EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(r->Load(QStringLiteral("8"))); }), 0);
        EXPECT_EQ(r->Description, QStringLiteral("EIGHT"));
        // NULL description and status read as empty texts.
        EXPECT_TRUE(r->Load(QStringLiteral("7")));
        EXPECT_EQ(r->Description, QString());
        EXPECT_EQ(r->Status, QString());
        // 0 gives a blank record without a query.
        EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(r->Load(QStringLiteral("0"))); }), 0);
        // The blank record holds an empty code, not the 0 that was asked for.
        EXPECT_EQ(r->Code, QString());
        // Unknown and blank codes: False and a blank record.
        r->Load(QStringLiteral("8"));
        // Row 8 is loaded first because the record was already blank from the load of 0. Without
        // that, the empty fields checked here would not show that a miss clears them. The blank
        // code below is prepared the same way.
        EXPECT_FALSE(r->Load(QStringLiteral("99")));
        EXPECT_EQ(r->Code, QString());
        EXPECT_EQ(r->Description, QString());
        r->Load(QStringLiteral("8"));
        EXPECT_FALSE(r->Load(QStringLiteral("   ")));
        EXPECT_EQ(r->Description, QString());
        // A code that is not a number raises the class's error, with the cause.
        try {
            // The text starts with 8, which is the code of a stored row, so reading just the
            // leading digits would find it. The whole text has to be a number.
            r->Load(QStringLiteral("8' OR '1'='1"));
            // Reached only when Load returns normally. The checks in the handler would then be
            // skipped, and the test would pass without this line.
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), records::kRecordError);
            // The source names the concrete class, although the call goes through the base
            // pointer.
            EXPECT_EQ(e.source(), QLatin1String(t.cls) + QStringLiteral(":Load Method"));
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("An unknown error has occurred!\r\n"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("not a number")));
        }
    }
}

TEST_F(CodeTableTest, OversizedValuesAndTheLastCodeAreRefusedBeforeAnyWrite)
{
    for (const TextTable& t : kTextTables) {
        SCOPED_TRACE(t.cls);
        auto r = t.make();
        r->setActiveConnection(db());
        r->Code = QStringLiteral("New");
        // One character over the limit: 101 for clsSubClass, 51 for the others.
        r->Description = QString(t.width + 1, QLatin1Char('X'));
        r->Status = QStringLiteral("A");
        try {
            r->Update();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("Description is too long"))) << e.description().toStdString();
        }
        // The description is now exactly at its limit, so the two-character status is all that can
        // cause the next refusal.
        r->Description = QString(t.width, QLatin1Char('X'));
        r->Status = QStringLiteral("AI");
        EXPECT_THROW(r->Update(), AppError);
        // Counted after both refusals and before the good save, so a row left behind by either
        // would show.
        EXPECT_EQ(count(QLatin1String(t.table)), 0);
        r->Status = QStringLiteral("A");
        EXPECT_TRUE(r->Update());   // exactly the width fits
    }
    // The next code would be 32768, which Update must refuse.
    codeRow(kTextTables[0], QStringLiteral("32767"), QStringLiteral("LAST"), QStringLiteral("A"));
    clsCategory c;
    c.setActiveConnection(db());
    c.Code = QStringLiteral("New");
    c.Description = QStringLiteral("ONE TOO MANY");
    try {
        c.Update();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("No more codes are free in tbInvCategory."))) << e.description().toStdString();
    }
    // The row saved as code 1 in the loop and the seeded 32767; the refused record added nothing.
    EXPECT_EQ(count(QStringLiteral("tbInvCategory")), 2);
    // A failed save does not touch Code, so the record still asks for a new row if it is saved
    // again.
    EXPECT_EQ(c.Code, QStringLiteral("New"));
}

// ---------------------------------------------------------------- integer keys

TEST_F(CodeTableTest, IntegerKeysNumberLoadAndKeepTheirCode)
{
    // Code is not set on these records. A fresh integer-key record counts as a new row, and Update
    // fills in the number.
    clsUnitOfMeasure u;
    u.setActiveConnection(db());
    u.Description = QStringLiteral(" BOX ");   // stored as typed
    u.Status = QStringLiteral("A");
    EXPECT_TRUE(u.Update());
    EXPECT_EQ(u.Code, 1);
    EXPECT_TRUE(u.Update());
    EXPECT_EQ(count(QStringLiteral("tbInvUnitOfMeasure")), 1);
    EXPECT_EQ(cell("tbInvUnitOfMeasure", "UnitOfMeasure", "UnitOfMeasureID = 1").toString(), QStringLiteral(" BOX "));

    clsTerms t;
    t.setActiveConnection(db());
    t.Description = QStringLiteral("30 DAYS");
    t.NumberOfDays = 30;
    t.Status = QStringLiteral("A");
    EXPECT_TRUE(t.Update());
    EXPECT_EQ(t.Code, 1);
    EXPECT_EQ(cell("tbInvTerms", "NoDays", "TermsID = 1").toInt(), 30);
    // Checks that the days are written when a row is updated as well as when it is inserted.
    t.NumberOfDays = 45;
    EXPECT_TRUE(t.Update());
    EXPECT_EQ(cell("tbInvTerms", "NoDays", "TermsID = 1").toInt(), 45);

    // No status is set here or for the card type below; Update accepts both records without one.
    clsGroupType g;
    g.setActiveConnection(db());
    g.Description = QStringLiteral("ANTIBIOTICS");
    EXPECT_TRUE(g.Update());
    EXPECT_EQ(g.Code, 1);
    clsCardType k;
    k.setActiveConnection(db());
    k.Description = QStringLiteral("SENIOR");
    EXPECT_TRUE(k.Update());
    EXPECT_EQ(k.Code, 1);

    // Loads: the held code and 0 send nothing; an unknown code blanks the record.
    insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 5}, {"UnitOfMeasure", "VIAL"}, {"Status", QVariant()}});
    clsUnitOfMeasure l;
    l.setActiveConnection(db());
    EXPECT_TRUE(l.LoadUOM(5));
    EXPECT_EQ(l.Description, QStringLiteral("VIAL"));
    EXPECT_EQ(l.Status, QString());
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(l.LoadUOM(5)); }), 0);
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(l.LoadUOM(0)); }), 0);
    // The load of 0 said True although it read no row. True here means that nothing went wrong,
    // and the fields are blank.
    EXPECT_EQ(l.Description, QString());
    l.LoadUOM(5);
    EXPECT_FALSE(l.LoadUOM(6));
    EXPECT_EQ(l.Code, 0);
    EXPECT_EQ(l.Description, QString());

    // A row with the code 0 is never overwritten by a new entry.
    insertRow(QStringLiteral("tbInvGroupType"), {{"GroupCode", 0}, {"GroupDescription", "ROW ZERO"}});
    clsGroupType z;
    z.setActiveConnection(db());
    z.Description = QStringLiteral("NEW ONE");
    EXPECT_TRUE(z.Update());
    // The codes present are 0 and the 1 given to ANTIBIOTICS, so the new row gets 2. A fresh
    // record's code is also 0, which is why 0 must not be taken as the key of the seeded row.
    EXPECT_EQ(z.Code, 2);
    EXPECT_EQ(cell("tbInvGroupType", "GroupDescription", "GroupCode = 0").toString(), QStringLiteral("ROW ZERO"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CodeTableTest, TermsLoadByTheCodeAlone)
{
    // The trap for the lookup below: code 9 has no row, and a search that fell back to the
    // record's empty description would find this one.
    insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 1}, {"Terms", ""}, {"NoDays", 0}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 2}, {"Terms", "30 DAYS"}, {"NoDays", QVariant()}, {"Status", "A"}});
    clsTerms t;
    t.setActiveConnection(db());
    // A code without a row does not load the row whose description is empty.
    EXPECT_FALSE(t.LoadTerms(9));
    EXPECT_EQ(t.Code, 0);
    EXPECT_TRUE(t.LoadTerms(2));
    EXPECT_EQ(t.Description, QStringLiteral("30 DAYS"));
    // NULL days read as 0, so the record does not tell them apart from a stored 0.
    EXPECT_EQ(t.NumberOfDays, 0);
    EXPECT_TRUE(t.LoadTerms(0));
    EXPECT_EQ(t.Description, QString());
}

TEST_F(CodeTableTest, IntegerCodesStopAt32767)
{
    // The only row already has the last code, so the next number would be 32768.
    insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 32767}, {"CardTypeName", "LAST"}});
    clsCardType k;
    k.setActiveConnection(db());
    k.Description = QStringLiteral("ONE TOO MANY");
    try {
        k.Update();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("clsCardType:Update Method"));
        EXPECT_TRUE(e.description().contains(QStringLiteral("No more codes are free in tbPharmaCardType.")));
    }
    EXPECT_EQ(count(QStringLiteral("tbPharmaCardType")), 1);
}

// These two loads catch the database error themselves, show it and return False, where a text-key
// Load raises an AppError for a code that is not a number. The return value alone therefore does
// not tell a failed read from a code without a row; the message does.
TEST_F(CodeTableTest, UnitAndClassificationLoadsShowTheirFailureAndSayFalse)
{
    insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 5}, {"UnitOfMeasure", "VIAL"}});
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "C1"}, {"ItemClassificationName", "DRUGS"}});
    clsUnitOfMeasure u;
    u.setActiveConnection(db());
    clsItemClass c;
    c.setActiveConnection(db());
    // Row C1 exists, so a False below can come only from the failed read.
    dropColumn(QStringLiteral("tbInvClassification"), QStringLiteral("ClassificationType"));
    EXPECT_FALSE(c.LoadItemClass(QStringLiteral("C1")));   // the read failed: not found, not True
    EXPECT_EQ(c.Code, QString());
    // Stops the test here when no box was shown, since the lines below look at the last message.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n")));
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbInvUnitOfMeasure"));
    }
    EXPECT_FALSE(u.LoadUOM(5));
    ASSERT_EQ(ui.messages().size(), 2);
    // The program's sentence; the engine's words about the missing table stay out of the box.
    EXPECT_TRUE(ui.last().text.contains(QLatin1String(DbError::kRefusedText))) << ui.last().text.toStdString();
    EXPECT_FALSE(ui.last().text.contains(QStringLiteral("tbInvUnitOfMeasure"), Qt::CaseInsensitive)) << ui.last().text.toStdString();
}

// ---------------------------------------------------------------- item classifications, divisions

TEST_F(CodeTableTest, ItemClassificationsKeepFreeCodesAndNumberOnlyNew)
{
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "1"}, {"ItemClassificationName", "A"}});
    insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "7"}, {"ItemClassificationName", "B"}});
    insertRow(QStringLiteral("tbInvClassification"),
              {{"ItemClassificationID", "C20"}, {"ItemClassificationName", "PACKAGE"}, {"Status", QVariant()},
               {"ClassificationType", QVariant()}, {"isFixedAsset", QVariant()}});
    clsItemClass c;
    c.setActiveConnection(db());
    EXPECT_FALSE(c.LoadItemClass(QStringLiteral("  ")));
    EXPECT_TRUE(c.LoadItemClass(QStringLiteral("C20")));
    // The row holds NULL in three columns, and the load puts defaults in their place: active, type
    // N and StockType true.
    EXPECT_EQ(c.Status, QStringLiteral("A"));
    EXPECT_EQ(c.ClassType, QStringLiteral("N"));
    EXPECT_TRUE(c.StockType);
    c.Code = QStringLiteral("New");
    c.Description = QStringLiteral("SUPPLIES");
    c.Status = QStringLiteral("A");
    c.ClassType = QStringLiteral("N");
    // Set to false on purpose: a NULL isFixedAsset reads as true, so false has to reach the table
    // as a real 0, as checked below for X9.
    c.StockType = false;
    EXPECT_TRUE(c.Update());
    // Largest number plus one: 7 gives 8, and C20 takes no part.
    EXPECT_EQ(c.Code, QStringLiteral("8"));
    c.EditCount.reset();
    // Unlike the text-key tables above, where the missing 555 became 9, a code without a row is
    // inserted here under the code given.
    c.Code = QStringLiteral("X9");   // a code of its own is kept
    EXPECT_TRUE(c.Update());
    EXPECT_EQ(cell("tbInvClassification", "ItemClassificationName", "ItemClassificationID = 'X9'").toString(), QStringLiteral("SUPPLIES"));
    EXPECT_EQ(cell("tbInvClassification", "isFixedAsset", "ItemClassificationID = 'X9'").toInt(), 0);
}

TEST_F(CodeTableTest, DivisionsNumberToFourDigits)
{
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "3"}, {"DivisionName", "NURSING"}, {"Status", QVariant()}});
    clsDivision d;
    d.setActiveConnection(db());
    EXPECT_TRUE(d.LoadDivision(QStringLiteral("3")));
    EXPECT_EQ(d.Status, QStringLiteral("A"));
    EXPECT_FALSE(d.LoadDivision(QStringLiteral("4")));
    EXPECT_EQ(d.Code, QString());
    // A blank division is active, not without a status. The new division below relies on this, as
    // it is saved without setting Status.
    EXPECT_EQ(d.Status, QStringLiteral("A"));
    d.Code = QStringLiteral("New");
    d.Description = QStringLiteral("PHARMACY");
    EXPECT_TRUE(d.Update());
    EXPECT_EQ(d.Code, QStringLiteral("4"));
    // The next code would be 10000, a fifth digit, so Update must raise an error.
    insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "9999"}, {"DivisionName", "LAST"}});
    clsDivision e;
    e.setActiveConnection(db());
    e.Code = QStringLiteral("New");
    e.Description = QStringLiteral("ONE TOO MANY");
    EXPECT_THROW(e.Update(), AppError);
    // Rows 3, 4 and 9999; the refused one is not among them.
    EXPECT_EQ(count(QStringLiteral("tbInvDivision")), 3);
    EXPECT_TRUE(ui.messages().isEmpty());
}

// ---------------------------------------------------------------- antibiotic classes

TEST_F(CodeTableTest, AntibioticClassesWithTheReturnPolicyUnderSwitch108)
{
    // Set before the first call, because the switch decides whether ReturnDays takes part in
    // saving and loading.
    seedSwitch(QStringLiteral("108"), 1);
    clsAntibioticClass a;
    a.Code = QStringLiteral("0");
    a.Description = QStringLiteral("PENICILLINS");
    a.Status = QStringLiteral("A");
    a.WithReturnPolicy = true;
    a.ReturnDays = 7;
    a.Update(db());
    EXPECT_EQ(a.Code, QStringLiteral("1"));
    EXPECT_EQ(cell("tbInvAntibioticClass", "ReturnDays", "AntibioticClassID = '1'").toInt(), 7);
    // A second record, so the policy checked below comes from the table and not from what was
    // typed into the first.
    clsAntibioticClass b;
    EXPECT_TRUE(b.getAntibioticClassDetails(QStringLiteral("1"), db()));
    EXPECT_TRUE(b.WithReturnPolicy);
    EXPECT_EQ(b.ReturnDays, 7);
    EXPECT_FALSE(b.getAntibioticClassDetails(QStringLiteral("2"), db()));
    // The record held True from row 1, so a miss has to clear the policy along with the code.
    EXPECT_FALSE(b.WithReturnPolicy);
    EXPECT_EQ(b.Code, QString());
}

// With the switch on, the missing column makes the save of the policy fail. The class must then
// not remain in the table without it, and Code stays New so that a later save still adds a row.
TEST_F(CodeTableTest, AClassIsNotSavedWithoutItsReturnPolicy)
{
    seedSwitch(QStringLiteral("108"), 1);
    dropColumn(QStringLiteral("tbInvAntibioticClass"), QStringLiteral("ReturnDays"));
    clsAntibioticClass a;
    a.Code = QStringLiteral("New");
    a.Description = QStringLiteral("PENICILLINS");
    a.Status = QStringLiteral("A");
    EXPECT_THROW(a.Update(db()), std::exception);
    EXPECT_EQ(count(QStringLiteral("tbInvAntibioticClass")), 0);
    EXPECT_EQ(a.Code, QStringLiteral("New"));
}

TEST_F(CodeTableTest, WithoutSwitch108NoPolicyColumnIsNamed)
{
    // With the column gone, a load or a save that named ReturnDays would fail, so both calls below
    // show that it is left out.
    dropColumn(QStringLiteral("tbInvAntibioticClass"), QStringLiteral("ReturnDays"));
    insertRow(QStringLiteral("tbInvAntibioticClass"), {{"AntibioticClassID", "4"}, {"AntibioticClass", "OLD"}, {"WithReturnPolicy", 1}});
    clsAntibioticClass a;
    EXPECT_TRUE(a.getAntibioticClassDetails(QStringLiteral("4"), db()));
    a.Description = QStringLiteral("RENAMED");
    a.Update(db());
    EXPECT_EQ(cell("tbInvAntibioticClass", "AntibioticClass", "AntibioticClassID = '4'").toString(), QStringLiteral("RENAMED"));
    // The stored policy mark survives a save made while the switch is off.
    EXPECT_EQ(cell("tbInvAntibioticClass", "WithReturnPolicy", "AntibioticClassID = '4'").toInt(), 1);
}

// ---------------------------------------------------------------- searches through the code lookup

TEST_F(CodeTableTest, SearchesTakeTheOnlyMatchUnseenAndElseTheChoice)
{
    insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
    // A NULL status counts as active. "BO" occurs in all three names, but only BOX and BOTTLE can
    // be offered, as BOLUS is inactive.
    insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "BOTTLE"}, {"Status", QVariant()}});
    insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 3}, {"UnitOfMeasure", "BOLUS"}, {"Status", "I"}});
    clsUnitOfMeasure u;
    u.setActiveConnection(db());
    // The text may stand anywhere in the name and in either case: ttl finds BOTTLE.
    EXPECT_TRUE(u.SearchUOM(QStringLiteral("ttl")));   // one active name holds it: never shown
    EXPECT_EQ(u.Code, 2);
    EXPECT_TRUE(u.SearchUOM(QStringLiteral(" 1 ")));   // digits: the key
    EXPECT_EQ(u.Description, QStringLiteral("BOX"));
    expectNoLookupShown();

    pickInLookup(QStringLiteral("BOX"));
    EXPECT_TRUE(u.SearchUOM(QStringLiteral("BO")));    // two active: the user picks
    EXPECT_EQ(u.Code, 1);
    // A single lookup for the three searches so far: the first two had one match each and took it
    // directly.
    EXPECT_EQ(ui.modalsShown(), QStringList{"frmLookup"});

    // Closed without a choice: False, the record as it was.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        // Button 0 closes the lookup without a choice; button 1, used by pickInLookup, takes the
        // current row.
        qobject_cast<frmLookup*>(d)->cmdOptions[0]->click();
        return d->result();
    });
    // The key 3 does exist, but an inactive row is not found by its key either.
    EXPECT_FALSE(u.SearchUOM(QStringLiteral("3")));    // inactive: nothing listed
    EXPECT_EQ(u.Code, 1);

    insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "12"}, {"GenericName", "AMOXICILLIN"}, {"Status", "0"}});
    insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "13"}, {"GenericName", "AMOXICILLIN OLD"}, {"Status", "1"}});
    clsGroupType g;
    g.setActiveConnection(db());
    EXPECT_TRUE(g.SearchGeneric(QStringLiteral("amox")));
    EXPECT_EQ(g.Code, 12);
    EXPECT_EQ(g.Description, QStringLiteral("AMOXICILLIN"));
    EXPECT_EQ(g.Status, QStringLiteral("0"));
}

} // namespace
