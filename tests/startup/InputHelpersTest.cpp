/*
 * Checks the helpers behind entry boxes and grids: key filters, number parsing, focus moves,
 * anchor arithmetic and row operations on ui::FlexGrid. No database is used; widgets and grids are
 * built inside the tests, and the row-search tests share a prepared grid. The two parsers differ
 * on purpose in the cases: NumOrZero rejects a text that is not a number as a whole, while Val
 * takes the number it begins with. Grid row 0 is the header, so lines count from 1.
 */
#include "AppError.h"
#include "Currency.h"
#include "startup/InputHelpers.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace modInventory;
using namespace modTools;

namespace {

// ---------------------------------------------------------------- key filters

TEST(ValidateNumericKey, TableOfKeys)
{
    // A key passes when the text with the key added is still a number, so "12" and a point pass
    // but an empty text and a point do not. A passing key comes back unchanged, a refused one as
    // 0.
    const struct { const char* text; char key; bool whole; bool passes; } cases[] = {
        {"12", '.', false, true},    // a point after a whole number
        {"12", '.', true, false},    // not in a whole-number box
        {"1.2", '.', false, false},  // a second point
        {"", '-', false, false},     // no negative numbers
        {"", '+', false, false},
        {"1", ',', false, false},
        {"", '5', true, true},
        {"12", '3', true, true},
        {"12", 'a', false, false},
        {"12", 'e', false, false},   // "12e" is not a number
        {"", '.', false, false},     // a point alone is not a number
        {"0.", '5', false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateNumericKey(QString::fromLatin1(c.text), c.key, c.whole), c.passes ? c.key : 0)
            << c.text << " + " << c.key << (c.whole ? " whole" : "");
    // Backspace passes on any text.
    for (const char* text : {"", "abc", "1.2.3", "12"}) {
        // 8 is backspace; it must pass even on a text that is already no number, or the user could
        // not correct it.
        EXPECT_EQ(ValidateNumericKey(QString::fromLatin1(text), 8, false), 8);
        EXPECT_EQ(ValidateNumericKey(QString::fromLatin1(text), 8, true), 8);
    }
}

TEST(AllowNumericKey, DigitsPointAndTheListedCodes)
{
    // Unlike ValidateNumericKey this filter sees the code alone, without the text, so it cannot
    // stop a second point. As characters 33, 34 and 37 to 40 are punctuation, yet they pass; 36
    // and 41 just beside them do not.
    for (int k : {48, 53, 57, 46, 8, 33, 34, 37, 38, 39, 40}) EXPECT_EQ(AllowNumericKey(k), k) << k;
    for (int k : {int('a'), int('Z'), 45, 43, 44, 32, 36, 41, 13}) EXPECT_EQ(AllowNumericKey(k), 0) << k;
}

TEST(HasDecimals, LeadingNumberHasAFraction)
{
    EXPECT_TRUE(HasDecimals(QStringLiteral("2.5")));
    EXPECT_TRUE(HasDecimals(QStringLiteral("-2.5 pcs")));
    EXPECT_FALSE(HasDecimals(QStringLiteral("3")));
    // The value decides, not the presence of a point.
    EXPECT_FALSE(HasDecimals(QStringLiteral("3.000")));
    EXPECT_FALSE(HasDecimals(QStringLiteral("abc")));
    EXPECT_FALSE(HasDecimals(QString()));
}

// ---------------------------------------------------------------- numbers from texts

TEST(NumOrZero, NumbersOrZero)
{
    // A null variant and an empty text both count as 0, so callers need no check of their own.
    EXPECT_EQ(NumOrZero(QVariant()), 0);
    EXPECT_EQ(NumOrZero(QString()), 0);
    EXPECT_EQ(NumOrZero(QStringLiteral("  12.5 ")), 12.5);
    // The comma is taken as a group separator here, whereas Val stops at it.
    EXPECT_EQ(NumOrZero(QStringLiteral("1,250.75")), 1250.75);
    EXPECT_EQ(NumOrZero(QStringLiteral("-3")), -3);
    EXPECT_EQ(NumOrZero(QStringLiteral("12abc")), 0);   // not a number as a whole
    EXPECT_EQ(NumOrZero(QStringLiteral("1.2.3")), 0);
    EXPECT_EQ(NumOrZero(QStringLiteral("1e3")), 1000);
    EXPECT_EQ(NumOrZero(42), 42);
    EXPECT_EQ(NumOrZero(2.25), 2.25);
    // A Currency inside a variant is unpacked to its number.
    EXPECT_EQ(NumOrZero(QVariant::fromValue(Currency::fromString(QStringLiteral("7.125")))), 7.125);
}

TEST(Val, LeadingNumberOfAText)
{
    EXPECT_EQ(Val(QStringLiteral("2.5abc")), 2.5);
    EXPECT_EQ(Val(QStringLiteral(" 1 2 3")), 123);   // blanks inside are skipped
    EXPECT_EQ(Val(QStringLiteral("1,000")), 1);      // a comma ends the number
    EXPECT_EQ(Val(QStringLiteral("CONS")), 0);
    // The exponent is read too, -4.5 * 10, and the x ends the number.
    EXPECT_EQ(Val(QStringLiteral("-4.5e1x")), -45);
    EXPECT_EQ(Val(QStringLiteral(".5")), 0.5);
}

TEST(ShellSendKeys, TabMovesTheFocusWithoutAKeyPress)
{
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    second->move(0, 40);
    window.show();
    // The focus calls and QApplication::focusWidget work on the active window, so it is activated
    // before the first focus is set.
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ShellSendKeys(QStringLiteral("{Tab}"));
    EXPECT_EQ(QApplication::focusWidget(), second);
    ShellSendKeys(QStringLiteral("+{Tab}"));
    // The plus sign stands for Shift, so this goes back to the box before.
    EXPECT_EQ(QApplication::focusWidget(), first);
    ShellSendKeys(QStringLiteral("abc"));   // nothing else is sent
    EXPECT_EQ(first->text(), QString());
}

// ---------------------------------------------------------------- anchors

TEST(Anchor, SizeAndPositionFollowTheEdge)
{
    // The change in the container is added to the starting value: 13515 + (16000 - 15000) = 14515.
    EXPECT_EQ(AnchorSize(16000, 15000, 13515), 14515);
    EXPECT_EQ(AnchorPosition(16000, 15000, 13515), 14515);
    EXPECT_EQ(AnchorSize(14000, 15000, 13515), 12515);
    try {
        // 2147483647 - (-10) exceeds a 32-bit integer. The try block is there because the error's
        // number and text are checked as well as its type.
        AnchorSize(2147483647, -10, 0);
        ADD_FAILURE() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
    }
    EXPECT_THROW(AnchorPosition(-2147483647, 10, 0), AppError);
}

// ---------------------------------------------------------------- grid operations

// A grid of the header and `lines` lines, cell (r, c) holding "r.c".
void fill(ui::FlexGrid& g, int lines, int cols = 3)
{
    g.setCols(cols);
    // One row more than lines, for the header.
    g.setRows(lines + 1);
    for (int r = 0; r <= lines; ++r)
        for (int c = 0; c < cols; ++c) g.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
}

TEST(RemoveGridRow, MovesTheRowsBelowUp)
{
    ui::FlexGrid g;
    fill(g, 4);   // five rows with the header
    RemoveGridRow(g, 2);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("0.0"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("1.1"));
    // Cell texts name the row they were written in, so "3.1" in row 2 shows that the old row 3
    // moved up.
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("3.1"));
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("4.2"));
    // A fractional row number is rounded to the nearest row.
    RemoveGridRow(g, 3.4);   // taken as row 3, the last one
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("3.0"));
}

TEST(RemoveGridRow, TheOnlyLineIsBlankedNotRemoved)
{
    ui::FlexGrid g;
    fill(g, 1);
    RemoveGridRow(g, 1);
    // The grid keeps a header and one blank line, so there is still a line to type in.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), QString());
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("0.0"));
}

TEST(RemoveGridRow, RowsOutsideTheLinesAreLeftAlone)
{
    ui::FlexGrid g;
    fill(g, 3);
    // An index past the end must not be taken as the last line.
    RemoveGridRow(g, 9);    // beyond the grid: the last line stays
    RemoveGridRow(g, 0);    // the header is not a line
    RemoveGridRow(g, -1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("0.1"));
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("3.1"));
}

TEST(SetGridFocusColors, SelectionColoursFollowTheFocus)
{
    ui::FlexGrid g;
    fill(g, 2);
    // The expected colours come from the application's palette, so the test holds under any theme.
    const QPalette system = QApplication::palette();
    SetGridFocusColors(g, true);
    EXPECT_EQ(g.BackColorSel(), system.color(QPalette::ToolTipBase));
    EXPECT_EQ(g.ForeColorSel(), system.color(QPalette::Text));
    SetGridFocusColors(g, false);
    EXPECT_EQ(g.BackColorSel(), system.color(QPalette::Base));
}

// Prepares four lines with the code in column 0, the lot in column 10 and the deletion mark in
// column 20, with row 1 as the current row.
class FindGridRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Columns count from 0, so 21 are needed for the mark in column 20.
        g.setCols(21);
        g.setRows(5);
        line(1, "100", "LOT-A", "");
        line(2, "200", "LOT-B", "");
        line(3, " 100 ", "LOT-B", "X");   // deleted line
        line(4, "300", "lot-c", "");
        g.setRow(1);
    }
    void line(int r, const char* code, const char* lot, const char* mark)
    {
        g.setTextMatrix(r, 0, QString::fromLatin1(code));
        g.setTextMatrix(r, 10, QString::fromLatin1(lot));
        g.setTextMatrix(r, 20, QString::fromLatin1(mark));
    }
    ui::FlexGrid g;
};

TEST_F(FindGridRowTest, TableOfSearches)
{
    // A search skips the current row and the rows before start, and trims both sides. Marks matter
    // only without a second key: code 100 alone misses marked row 3, but 100 with LOT-B finds it
    // even though includeMarked is false.
    const struct { const char* name; const char* code; int start; const char* key2; bool includeMarked; bool found; } cases[] = {
        {"only other line with the code is marked", "100", 1, "", false, false},
        {"marked lines count when asked", "100", 1, "", true, true},
        {"the current row is never its own duplicate", "100", 1, "", true, true},
        {"code and lot", "200", 1, "LOT-B", false, true},
        {"code and lot on a marked line still match", "100", 1, "LOT-B", false, true},
        {"lot compared with case", "300", 1, "LOT-C", false, false},
        {"trimmed code", " 200 ", 1, " LOT-B ", false, true},
        {"start row skips earlier lines", "200", 3, "", true, false},
        {"no such code", "999", 1, "", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindGridRow(g, QString::fromLatin1(c.code), c.start, 0, QString::fromLatin1(c.key2), 10, c.includeMarked), c.found)
            << c.name;
    // Searching for the current line's own code finds nothing else unmarked.
    g.setRow(2);
    // Row 2 holds the only 200 and is now the current row, so nothing is left to find.
    EXPECT_FALSE(FindGridRow(g, QStringLiteral("200"), 1, 0, QString(), 10, false));
    // A grid without the mark column raises the grid's error.
    ui::FlexGrid narrow;
    // Three columns end at index 2, so reading the mark in column 20 fails.
    narrow.setCols(3);
    narrow.setRows(3);
    narrow.setTextMatrix(2, 0, QStringLiteral("A"));
    EXPECT_THROW(FindGridRow(narrow, QStringLiteral("A"), 1, 0, QString(), 1, false), AppError);
}

} // namespace
