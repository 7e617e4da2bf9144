// What some code tables add to the pattern: classification types and names, sub-class names,
// the days of payment terms, the return policy of antibiotic classes, trimmed and untrimmed names.
#include "MastersFixture.h"

#include "masters/codetables/frmBuildAntibioticClassification.h"
#include "masters/codetables/frmBuildClassification.h"
#include "masters/codetables/frmBuildDivision.h"
#include "masters/codetables/frmBuildSubClass.h"
#include "masters/codetables/frmBuildTerms.h"
#include "masters/codetables/frmBuildUnitOfMeasure.h"

using namespace masterstest;

namespace {

// Checks where individual code table windows differ from the listing, entry and save steps they
// share. A test seeds rows, loads a window, opens an entry with NEW (cmdOptions_0) or with edit(),
// sets its fields and clicks Save, then reads the table with SQL to see what was written. Messages
// gather in the fixture's ui object, so loops that expect a particular message clear it first. A
// refused save leaves the entry open, and it has to be corrected or cancelled before another row
// is opened.
class CodeTableDeparturesTest : public MastersTest {
protected:
    // Values in `more` replace the defaults of the same name, so {"Status", "I"} makes an inactive
    // row. Columns left out of both maps are not part of the insert.
    void classification(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"ItemClassificationID", id}, {"ItemClassificationName", name}, {"Status", "A"}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvClassification"), row);
    }
    // Works for the windows here because they share the names grdListing and cmdOptions_1. The
    // code must already be listed: if no row matches, the current row stays selected and that one
    // is opened.
    template <typename W>
    static void edit(W& w, const QString& code)
    {
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (w.grdListing->TextMatrix(r, 0) == code) w.grdListing->setRow(r);
        w.cmdOptions_1->click();
    }
};

TEST_F(CodeTableDeparturesTest, ClassificationsKeepTypeAndStockTypeAndOrderByTheNumberInTheirCode)
{
    // The codes are chosen so that text order and number order differ: by number C5 counts as 5,
    // before 7 and 12, and MISC has none and goes last.
    classification(QStringLiteral("12"), QStringLiteral("DRUGS"), {{"ClassificationType", "D"}, {"isFixedAsset", 0}});
    classification(QStringLiteral("C5"), QStringLiteral("EQUIPMENT"), {{"ClassificationType", QVariant()}, {"isFixedAsset", QVariant()}});
    classification(QStringLiteral("7"), QStringLiteral("SUPPLIES"), {{"ClassificationType", "N"}, {"isFixedAsset", 0}});
    classification(QStringLiteral("MISC"), QStringLiteral("OTHERS"), {});
    frmBuildClassification w;
    ASSERT_TRUE(w.load());
    w.optSorting_0->click();
    EXPECT_EQ(column(w.grdListing), (QStringList{"C5", "7", "12", "MISC"}));   // numbers inside codes, then the rest

    // A fresh window's NEW chooses no type, which saves as non-drug; a stock classification.
    w.cmdOptions_0->click();
    EXPECT_FALSE(w.optType_0->isChecked());
    EXPECT_FALSE(w.optType_1->isChecked());
    EXPECT_TRUE(w.optStockType_0->isChecked());
    w.txtDescription->setText(QStringLiteral("DEVICES"));
    w.cmdSave->click();
    // The new code is 13, one above the highest number in use, 12. Joining with || gives NULL if
    // either column is NULL, so "N/0" also proves that both were written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClassificationType || '/' || isFixedAsset FROM tbInvClassification WHERE ItemClassificationID = '13'")),
              QStringLiteral("N/0"));

    // A drug classification shown, then NEW: the new one keeps the type shown, as stock.
    edit(w, QStringLiteral("12"));
    EXPECT_TRUE(w.optType_0->isChecked());
    EXPECT_TRUE(w.optStockType_0->isChecked());
    // Non-stock is chosen and then cancelled, to show that the next NEW goes back to stock while
    // the type stays at drug.
    w.optStockType_1->setChecked(true);
    w.cmdCancel->click();
    w.cmdOptions_0->click();
    EXPECT_TRUE(w.optType_0->isChecked());
    EXPECT_TRUE(w.optStockType_0->isChecked());
    w.txtDescription->setText(QStringLiteral("REAGENTS"));
    w.optStockType_1->setChecked(true);
    w.cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClassificationType || '/' || isFixedAsset || '/' || Status FROM tbInvClassification "
                                    "WHERE ItemClassificationID = '14'")),
              QStringLiteral("D/1/A"));

    // NULL type and stock type open as non-drug, non-stock; saving writes them.
    edit(w, QStringLiteral("C5"));
    // The row is saved as it opened, without touching an option, so the N/1 read back comes from
    // how the window shows NULL.
    EXPECT_TRUE(w.optType_1->isChecked());
    EXPECT_TRUE(w.optStockType_1->isChecked());
    w.cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClassificationType || '/' || isFixedAsset FROM tbInvClassification WHERE ItemClassificationID = 'C5'")),
              QStringLiteral("N/1"));
    // Nothing was cleared in this test, so this covers the saves above as well.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(CodeTableDeparturesTest, ClassificationAndSubClassNamesAreNeverTakenTwice)
{
    // DRUGS is inactive and must still block its name, since the check looks at rows of either
    // status.
    classification(QStringLiteral("1"), QStringLiteral("DRUGS"), {{"Status", "I"}});
    classification(QStringLiteral("2"), QStringLiteral("SUPPLIES"), {});
    insertRow(QStringLiteral("tbInvSubClass"), {{"SubClassID", "1"}, {"SubClassDesc", "ORAL"}, {"Status", "A"}});
    insertRow(QStringLiteral("tbInvSubClass"), {{"SubClassID", "2"}, {"SubClassDesc", "TOPICAL"}, {"Status", "A"}});
    const QString classTaken = QStringLiteral("Item classification already exists. Check item classification is active or inactive.");
    const QString subTaken = QStringLiteral("Sub Classification name exists. Check if it is active or inactive.");

    frmBuildClassification c;
    ASSERT_TRUE(c.load());
    // An empty code means the name is entered through NEW; otherwise it is typed over the row with
    // that code.
    struct Case { QString code; QString name; bool refused; };
    const Case classCases[] = {
        {"", " drugs ", true},       // a new one with an inactive row's name, case and blanks aside
        {"2", "Drugs", true},         // no rename onto another row's name
        {"2", "supplies", false},     // its own name in other letters
        {"", "DEVICES", false},
    };
    for (const Case& t : classCases) {
        SCOPED_TRACE(t.name.toStdString());
        ui.clear();
        if (t.code.isEmpty()) c.cmdOptions_0->click();
        else edit(c, t.code);
        c.txtDescription->setText(t.name);
        c.cmdSave->click();
        if (t.refused) {
            EXPECT_EQ(ui.last().text, classTaken);
            // The refused entry stays on the entry tab. Cancel then leaves it, so that the next
            // case can start from the listing.
            EXPECT_EQ(c.tabBuildFile->currentIndex(), 1);
            c.cmdCancel->click();
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        }
    }
    // The two seeded rows plus DEVICES; the refused names added nothing.
    EXPECT_EQ(count(QStringLiteral("tbInvClassification")), 3);
    // Renaming a row to its own name in other letters is allowed, and the letters are stored as
    // typed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ItemClassificationName FROM tbInvClassification WHERE ItemClassificationID = '2'")),
              QStringLiteral("supplies"));

    frmBuildSubClass s;
    ASSERT_TRUE(s.load());
    ui.clear();
    // The same rule for sub-classes: "oral" on row 2 clashes with ORAL of row 1, and a new
    // "TOPICAL " clashes with row 2 once its trailing blank is ignored.
    edit(s, QStringLiteral("2"));
    s.txtDescription->setText(QStringLiteral("oral"));
    s.cmdSave->click();
    EXPECT_EQ(ui.last().text, subTaken);
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    s.cmdCancel->click();
    s.cmdOptions_0->click();
    s.txtDescription->setText(QStringLiteral("TOPICAL "));
    s.cmdSave->click();
    EXPECT_EQ(ui.last().text, subTaken);
    EXPECT_EQ(count(QStringLiteral("tbInvSubClass")), 2);
}

TEST_F(CodeTableDeparturesTest, PaymentTermsTakeWholeDaysAndAreStoredTrimmed)
{
    frmBuildTerms w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.txtNoDays->maxLength(), 3);
    struct Case { const char* days; const char* description; const char* message; };
    const Case cases[] = {
        {"abc", "30 DAYS", "Invalid Number of Days..."},
        {"-1", "30 DAYS", "Invalid Number of Days..."},
        {"1.5", "30 DAYS", "Invalid Number of Days..."},
        {"", "30 DAYS", "Invalid Number of Days..."},
        {"abc", "  ", "Invalid Description..."},   // the description is looked at first
    };
    // One NEW serves the whole loop, because a refused save keeps the entry open for the next pair
    // of values.
    w.cmdOptions_0->click();
    EXPECT_EQ(w.txtNoDays->text(), QStringLiteral("0"));
    for (const Case& t : cases) {
        SCOPED_TRACE(t.days);
        ui.clear();
        w.txtNoDays->setText(QLatin1String(t.days));
        w.txtDescription->setText(QLatin1String(t.description));
        w.cmdSave->click();
        // Exactly one message per save: checking stops at the first bad field. In the last case
        // both fields are bad and the description alone is reported.
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, QLatin1String(t.message));
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    }
    EXPECT_EQ(count(QStringLiteral("tbInvTerms")), 0);
    ui.clear();
    // QLineEdit cuts text set from code to maxLength(), here 3, so the box holds " 30" and the
    // save still has a blank to drop.
    w.txtNoDays->setText(QStringLiteral(" 30 "));
    w.txtDescription->setText(QStringLiteral("  30 DAYS  "));
    w.cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    // The first row in an empty table gets code 1. The description loses its outer blanks and
    // keeps the one inside.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Terms || '/' || NoDays FROM tbInvTerms WHERE TermsID = 1")), QStringLiteral("30 DAYS/30"));
    EXPECT_EQ(headers(w.grdListing), (QStringList{"Code", "Description", "Days", "Status"}));
    EXPECT_EQ(column(w.grdListing, 2), (QStringList{"30"}));
    edit(w, QStringLiteral("1"));
    EXPECT_EQ(w.txtNoDays->text(), QStringLiteral("30"));

    // Units of measure are stored as typed; divisions trimmed.
    frmBuildUnitOfMeasure u;
    ASSERT_TRUE(u.load());
    u.cmdOptions_0->click();
    u.txtDescription->setText(QStringLiteral(" BOX "));
    u.cmdSave->click();
    // Both outer blanks survive, unlike in the division below, so trimming cannot be moved into
    // shared code for these windows without changing one of them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT UnitOfMeasure FROM tbInvUnitOfMeasure")), QStringLiteral(" BOX "));
    frmBuildDivision d;
    ASSERT_TRUE(d.load());
    d.cmdOptions_0->click();
    d.txtDescription->setText(QStringLiteral(" NURSING "));
    d.cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DivisionName FROM tbInvDivision WHERE DivisionID = '1'")), QStringLiteral("NURSING"));
}

TEST_F(CodeTableDeparturesTest, TheReturnPolicyOfAntibioticClassesUnderSwitch108)
{
    // A policy of 7 days, distinct from the 0 of a new or unticked entry, so that an unwanted
    // overwrite would show.
    insertRow(QStringLiteral("tbInvAntibioticClass"),
              {{"AntibioticClassID", "3"}, {"AntibioticClass", "PENICILLINS"}, {"Status", "A"}, {"WithReturnPolicy", 1}, {"ReturnDays", 7}});
    {
        // Switch off: no policy shown, none written; the row keeps its own.
        frmBuildAntibioticClassification w;
        ASSERT_TRUE(w.load());
        w.show();
        // isHidden() reports the frame's own hidden state, not whether its tab happens to be in
        // view.
        EXPECT_TRUE(w.frmTagging->isHidden());
        edit(w, QStringLiteral("3"));
        w.txtDescription->setText(QStringLiteral("PENICILLIN CLASS"));
        w.cmdSave->click();
        // The rename was saved, yet policy and days are as seeded: with the switch off a save must
        // leave these two columns alone.
        EXPECT_EQ(scalar(QStringLiteral("SELECT WithReturnPolicy || '/' || ReturnDays FROM tbInvAntibioticClass WHERE AntibioticClassID = '3'")),
                  QStringLiteral("1/7"));
    }
    // The switch is turned on after the first window is gone, and a new window is loaded to pick
    // it up.
    seedSwitch(QStringLiteral("108"), 1);
    frmBuildAntibioticClassification w;
    ASSERT_TRUE(w.load());
    w.show();
    EXPECT_FALSE(w.frmTagging->isHidden());
    edit(w, QStringLiteral("3"));
    EXPECT_TRUE(w.chkReturnPolicy->isChecked());
    EXPECT_EQ(w.txtDaysReturnPolicy->text(), QStringLiteral("7"));
    EXPECT_TRUE(w.txtDaysReturnPolicy->isEnabled());
    // Unticking closes the days and sets them to 0.
    w.chkReturnPolicy->click();
    EXPECT_FALSE(w.txtDaysReturnPolicy->isEnabled());
    EXPECT_EQ(w.txtDaysReturnPolicy->text(), QStringLiteral("0"));
    w.cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WithReturnPolicy || '/' || ReturnDays FROM tbInvAntibioticClass WHERE AntibioticClassID = '3'")),
              QStringLiteral("0/0"));
    // A class without a policy keeps the days its row held, as the closed box shows them.
    insertRow(QStringLiteral("tbInvAntibioticClass"),
              {{"AntibioticClassID", "5"}, {"AntibioticClass", "SULFONAMIDES"}, {"Status", "A"}, {"WithReturnPolicy", 0}, {"ReturnDays", 5}});
    // Row 5 was inserted behind the open window, and edit() finds listed rows only, so the listing
    // has to be read again first.
    w.cmdOptions_2->click();   // REFRESH
    edit(w, QStringLiteral("5"));
    EXPECT_FALSE(w.chkReturnPolicy->isChecked());
    EXPECT_FALSE(w.txtDaysReturnPolicy->isEnabled());
    // Opening a row without a policy closes the box but does not zero it; the 0 comes from
    // unticking by hand. Saving therefore writes back 0/5, not 0/0.
    EXPECT_EQ(w.txtDaysReturnPolicy->text(), QStringLiteral("5"));
    w.cmdSave->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WithReturnPolicy || '/' || ReturnDays FROM tbInvAntibioticClass WHERE AntibioticClassID = '5'")),
              QStringLiteral("0/5"));
    // A new class with a policy: the days must be a whole number of 0 to 999.
    w.cmdOptions_0->click();
    EXPECT_FALSE(w.chkReturnPolicy->isChecked());
    w.txtDescription->setText(QStringLiteral("MACROLIDES"));
    w.chkReturnPolicy->click();
    // Not a number, empty and negative. The entry stays open after each refusal, so the next value
    // goes into the same new class.
    for (const char* bad : {"x", "", "-2"}) {
        ui.clear();
        w.txtDaysReturnPolicy->setText(QLatin1String(bad));
        w.cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Number of Days...")) << bad;
    }
    ui.clear();
    w.txtDaysReturnPolicy->setText(QStringLiteral("14"));
    w.cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    // Code 6 follows the highest one present, 5; the three refused saves used up no code.
    EXPECT_EQ(scalar(QStringLiteral("SELECT AntibioticClass || '/' || WithReturnPolicy || '/' || ReturnDays FROM tbInvAntibioticClass "
                                    "WHERE AntibioticClassID = '6'")),
              QStringLiteral("MACROLIDES/1/14"));
}

TEST_F(CodeTableDeparturesTest, DaysAnotherProgramStoredAreKeptByASaveThatLeavesThemAlone)
{
    seedSwitch(QStringLiteral("108"), 1);
    // 1500 and -5 both lie outside the 0 to 999 accepted for typed days, and each is tried with
    // the policy on and off, since the days box is open in one case and closed in the other.
    const struct {
        const char* code;
        int policy;
        int days;
    } cases[] = {{"1", 1, 1500}, {"2", 0, 1500}, {"3", 1, -5}, {"4", 0, -5}};
    for (const auto& c : cases)
        insertRow(QStringLiteral("tbInvAntibioticClass"), {{"AntibioticClassID", c.code}, {"AntibioticClass", QStringLiteral("CLASS %1").arg(c.code)},
                                                          {"Status", "A"}, {"WithReturnPolicy", c.policy}, {"ReturnDays", c.days}});
    frmBuildAntibioticClassification w;
    ASSERT_TRUE(w.load());
    w.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ui.clear();
        edit(w, QLatin1String(c.code));
        // The box must show the stored number unaltered. If it were cut or corrected on opening,
        // saving a new description would change the days as well.
        ASSERT_EQ(w.txtDaysReturnPolicy->text(), QString::number(c.days));
        w.txtDescription->setText(QStringLiteral("RENAMED %1").arg(c.code));
        w.cmdSave->click();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        // Policy and days must come back as seeded beside the new name, for example "RENAMED
        // 1/1/1500" for the first row.
        EXPECT_EQ(scalar(QStringLiteral("SELECT AntibioticClass || '/' || WithReturnPolicy || '/' || ReturnDays FROM tbInvAntibioticClass "
                                        "WHERE AntibioticClassID = :c"),
                         {{"c", c.code}}),
                  QStringLiteral("RENAMED %1/%2/%3").arg(QLatin1String(c.code)).arg(c.policy).arg(c.days));
    }
    // Days typed over them are checked as any typed days.
    edit(w, QStringLiteral("1"));
    // 1501 differs from the stored 1500, so the range check applies again and refuses it; the row
    // keeps 1500.
    w.txtDaysReturnPolicy->setText(QStringLiteral("1501"));
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Number of Days..."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ReturnDays FROM tbInvAntibioticClass WHERE AntibioticClassID = '1'")), QStringLiteral("1500"));
}

TEST_F(CodeTableDeparturesTest, AFailingListIsShownAndTheWindowStays)
{
    insertRow(QStringLiteral("tbInvSubClass"), {{"SubClassID", "1"}, {"SubClassDesc", "ORAL"}, {"Status", "A"}});
    frmBuildSubClass w;
    ASSERT_TRUE(w.load());
    ASSERT_EQ(column(w.grdListing), (QStringList{"1"}));
    {
        const auto seed = seeding();
        // Announced before the table is renamed, which makes the next listing query fail on a
        // missing table.
        testsupport::schemaWillChange();
        db().exec(QStringLiteral("ALTER TABLE tbInvSubClass RENAME TO tbInvSubClassGone"));
    }
    // Enter in the search box runs the listing query again, this time against the missing table.
    w.txtSearch->setText(QStringLiteral("OR"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().icon, ui::Icon::None);   // the plain box with the description
    // Row 1 is still listed, so a failed query must not empty the grid before new rows have been
    // read.
    EXPECT_EQ(column(w.grdListing), (QStringList{"1"}));   // the grid keeps its rows
    {
        // Puts the table back under its own name, so that the schema is as it was when the test
        // ends.
        const auto seed = seeding();
        db().exec(QStringLiteral("ALTER TABLE tbInvSubClassGone RENAME TO tbInvSubClass"));
    }
}

} // namespace
