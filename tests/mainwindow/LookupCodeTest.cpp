/*
 * Checks the code lookup window, frmLookup, in its nine types: what a search text finds, how a row
 * is chosen, how keys work in the search box and the list, and what a failed search leaves behind.
 * The fixture fills the tables, and open() hands a text and a type to a window and loads it, which
 * runs the first search. A choice leaves the window through the global gvarLookupResult, so the
 * tests can check it after the window has unloaded.
 */
#include "AppError.h"
#include "mainwindow/frmLookup.h"
#include "server/procs/records/LookupProcs.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace modInventory;
using testsupport::DbTest;

namespace {

class LookupCodeTest : public DbTest {
protected:
    // The rows are picked so that a wrong match shows: names overlap, digits occur in names as
    // well as in codes, and inactive and repeated values sit beside good ones.
    void SetUp() override
    {
        DbTest::SetUp();
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI SUPPLY"}, {"Status", "A"}});
        // The name contains MEDI and begins with a 4. A search for 4 must pass this row over,
        // since digits are compared with the whole code, here 40, while a search for MEDI lists it
        // ahead of supplier 4.
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "40"}, {"SupplierName", "4TH STREET MEDICAL"}, {"Status", QVariant()}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "41"}, {"SupplierName", "OLD MEDICAL"}, {"Status", "I"}});
        // Code 3 is inactive and code 2 is named 30 DAYS, so a search for 3 finds nothing: the one
        // is left out, and the other's name is not searched for digits.
        for (const auto& [id, name, status] : {std::tuple{1, "CASH", "A"}, std::tuple{2, "30 DAYS", "A"}, std::tuple{3, "60 DAYS", "I"}})
            insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", id}, {"Terms", name}, {"Status", status}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "BOTTLE"}});
        insertRow(QStringLiteral("tbInvGroupType"), {{"GroupCode", 7}, {"GroupDescription", "ANTIBIOTICS"}});
        insertRow(QStringLiteral("tbPharmaCardType"), {{"CardTypeID", 5}, {"CardTypeName", "SENIOR"}, {"Status", "A"}});
        // Records 1 and 2 share a purpose, and the reason list is expected to offer WARD STOCK
        // once.
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 1}, {"Purpose", "WARD STOCK"}});
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 2}, {"Purpose", "WARD STOCK"}});
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 3}, {"Purpose", ""}});
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 4}, {"Purpose", "FOR 2 WARDS"}});
        insertRow(QStringLiteral("tbInvAdjustment"), {{"LocationID", "1"}, {"ItemID", "100"}, {"TransDate", "2024-06-01 10:00:00"},
                                                      {"CorrectionDate", "2024-06-01 10:00:00"}, {"UserID", "TESTER"}, {"Purpose", "BROKEN"}});
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "100"}, {"ItemName", "AMOXICILLIN"}});
        // One lot received on two records must come back as a single choice, which makes the
        // search for 77 an exact match.
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 1}, {"LotNumber", "LOT-77"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 2}, {"ItemID", "100"}, {"Quantity", 1}, {"LotNumber", "LOT-77"}});
        insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "12"}, {"GenericName", "AMOXICILLIN"}, {"Status", "0"}});
        // Its status keeps AMPICILLIN out, so AMP finds nothing although the name contains it.
        insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "13"}, {"GenericName", "AMPICILLIN"}, {"Status", "1"}});
    }
    // The text and the type are set before the load because the search runs inside it. The check
    // is an EXPECT, as a fatal ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<frmLookup> open(int type, const QString& text)
    {
        auto w = std::make_unique<frmLookup>();
        w->setSearchString(text);
        w->setLookupType(type);
        EXPECT_TRUE(w->load());
        return w;
    }
    // The codes the user can choose: the second column.
    static QStringList codes(const frmLookup& w)
    {
        QStringList out;
        // Starts below the heading row and passes over blank cells, so an empty row in the grid
        // does not count as a choice.
        for (int r = 1; r < w.grdLookup->Rows(); ++r)
            if (!w.grdLookup->TextMatrix(r, 1).isEmpty()) out << w.grdLookup->TextMatrix(r, 1);
        return out;
    }
};

TEST_F(LookupCodeTest, EveryTypeWithItsCaptionColumnsAndRows)
{
    // The found codes stand in the order of the grid, by name and not by code: BO gives 2 and then
    // 1, as BOTTLE comes before BOX.
    const struct { int type; const char* text; const char* caption; QStringList headers; QStringList found; } cases[] = {
        {1, "MEDI", "Supplier", {"Supplier", "Code"}, {"40", "4"}},        // inactive 41 left out, NULL status kept
        {1, "4", "Supplier", {"Supplier", "Code"}, {"4"}},                 // digits: the code alone
        {1, "", "Supplier", {"Supplier", "Code"}, {"40", "4"}},
        {2, "days", "Terms of Payment", {"Terms of Payment", "Code"}, {"2"}},
        {2, "3", "Terms of Payment", {"Terms of Payment", "Code"}, {}},   // inactive
        {2, "99999999999", "Terms of Payment", {"Terms of Payment", "Code"}, {}},
        {3, "BO", "Unit of Measure", {"Unit of Measure", "Code"}, {"2", "1"}},
        {4, "7", "Group Type", {"Group Description", "Code"}, {"7"}},
        {5, "sen", "Card Type", {"Card Type", "Code"}, {"5"}},
        {6, "2", "Justification / Reason", {"Code", "PurposeID"}, {"FOR 2 WARDS"}},   // reasons: always inside the text
        {6, "", "Justification / Reason", {"Code", "PurposeID"}, {"FOR 2 WARDS", "WARD STOCK"}},
        {7, "77", "Lot Number", {"ItemName", "Code"}, {"LOT-77"}},
        {8, "BRO", "Adjustment Justification / Reason", {"Code", "PurposeID"}, {"BROKEN"}},
        {9, "AMP", "Generic", {"GenericName", "Code", "Status"}, {}},      // status other than "0"
        {9, "12", "Generic", {"GenericName", "Code", "Status"}, {"12"}},
        {1, "%", "Supplier", {"Supplier", "Code"}, {}},
        {1, "O'", "Supplier", {"Supplier", "Code"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.type).arg(QLatin1String(c.text)).toStdString());
        const auto w = open(c.type, QLatin1String(c.text));
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        for (int i = 0; i < c.headers.size(); ++i) EXPECT_EQ(w->grdLookup->TextMatrix(0, i), c.headers[i]);
        EXPECT_EQ(codes(*w), c.found);
        // Exact means one row found, not a text typed in full: "sen" finds SENIOR alone, so the
        // flag is set and the search text becomes its code, 5.
        EXPECT_EQ(w->blnExactMatch(), c.found.size() == 1);
        if (c.found.size() == 1) {
            EXPECT_EQ(w->SearchString(), c.found.first());
        }
        // cmdOptions[1] is SE&LECT, which must be off when there is nothing to select.
        EXPECT_EQ(w->cmdOptions[1]->isEnabled(), !c.found.isEmpty());
        EXPECT_EQ(w->grdLookup->ColWidth(0), ui::FlexGrid::twips(5000));
    }
    // No case may raise a message, not even the apostrophe in O' or 99999999999, which does not
    // fit a 32-bit integer.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LookupCodeTest, SelectTakesTheSecondColumnAndEscapeSelectsToo)
{
    // MEDI lists 40 and then 4, so row 2, chosen below, holds code 4.
    auto w = open(1, QStringLiteral("MEDI"));
    w->show();
    // A widget gets the keyboard focus only in an active window, so the window is shown and
    // activated before setFocus.
    QApplication::setActiveWindow(w.get());
    w->grdLookup->setRow(2);
    w->grdLookup->setFocus();
    QTest::keyClick(w->grdLookup, Qt::Key_Return);
    EXPECT_EQ(gvarLookupResult.toString(), QStringLiteral("4"));
    EXPECT_TRUE(w->isUnloaded());

    // SE&LECT is the window's cancel button: Esc takes the current row as well.
    w = open(1, QStringLiteral("MEDI"));
    w->show();
    QApplication::setActiveWindow(w.get());
    w->grdLookup->setRow(1);
    // Read before the key press, since Esc unloads the window. The code is 40, not the 4 the first
    // part left in the global, so a result that was not written again would fail.
    const QString first = w->grdLookup->TextMatrix(1, 1);
    w->grdLookup->setFocus();
    QTest::keyClick(w->grdLookup, Qt::Key_Escape);
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_EQ(gvarLookupResult.toString(), first);

    // Nothing found, SE&LECT disabled: Esc does nothing; &CANCEL leaves the empty text.
    w = open(3, QStringLiteral("NOTHING"));
    w->show();
    QApplication::setActiveWindow(w.get());
    w->txtSearch->setFocus();
    QTest::keyClick(w->txtSearch, Qt::Key_Escape);
    EXPECT_FALSE(w->isUnloaded());
    w->cmdOptions[0]->click();
    EXPECT_TRUE(w->isUnloaded());
    // The part before left 40 in the global, so an empty text here shows that the old choice was
    // cleared.
    EXPECT_EQ(gvarLookupResult.toString(), QString());
}

TEST_F(LookupCodeTest, KeysOfTheSearchBox)
{
    // Starts with a text that finds nothing, so that the first Down key meets an empty list.
    const auto w = open(3, QStringLiteral("NOTHING"));
    w->show();
    QApplication::setActiveWindow(w.get());
    w->txtSearch->setFocus();
    QTest::keyClick(w->txtSearch, Qt::Key_Down);   // the list is empty: the focus stays
    EXPECT_TRUE(w->txtSearch->hasFocus());
    w->txtSearch->clear();
    // Typed in lower case on purpose: the box is expected to turn the letters into capitals.
    QTest::keyClicks(w->txtSearch, QStringLiteral("bo"));
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("BO"));
    QTest::keyClick(w->txtSearch, Qt::Key_Return);
    EXPECT_EQ(codes(*w).size(), 2);
    // The focus is put back because the search may have moved it. With two rows listed, Down must
    // now take it to the grid.
    w->txtSearch->setFocus();
    QTest::keyClick(w->txtSearch, Qt::Key_Down);
    EXPECT_TRUE(w->grdLookup->hasFocus());
    // Keys pressed on the list edit the search text. Backspace drops the last letter of BO, while
    // a letter replaces the text, giving X and not BX, and moves the focus to the box.
    QTest::keyClick(w->grdLookup, Qt::Key_Backspace);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("B"));
    QTest::keyClick(w->grdLookup, Qt::Key_X);
    EXPECT_EQ(w->txtSearch->text(), QStringLiteral("X"));
    EXPECT_TRUE(w->txtSearch->hasFocus());
}

TEST_F(LookupCodeTest, AFailingSearchSaysWhyAndTheWindowStays)
{
    testsupport::schemaWillChange();
    {
        // The inner block ends the life of the seeding value before the window opens, so the
        // search itself runs outside it.
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbPharmaCardType"));
    }
    const auto w = open(5, QStringLiteral("SENIOR"));
    ASSERT_TRUE(w->isLoaded());
    // The failure must be reported once, and the count makes sure that ui.last() below is that
    // message.
    ASSERT_EQ(ui.messages().size(), 1);
    // The program's sentence; what the engine said about the missing table is for the log.
    EXPECT_EQ(ui.last().text, QLatin1String(DbError::kRefusedText));
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    // After a failure the window must stand as after an empty search: no exact match and nothing
    // to select.
    EXPECT_FALSE(w->blnExactMatch());
    EXPECT_FALSE(w->cmdOptions[1]->isEnabled());
}

} // namespace
