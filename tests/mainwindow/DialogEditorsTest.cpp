// The description editor and the average-cost calculator as a user types into them.
#include "mainwindow/frmChangeDesc.h"
#include "mainwindow/txtAC.h"
#include "support/Fixture.h"

#include "DialogSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

using EditorTest = testsupport::DbTest;

// The descriptions are compared character by character, so this must match the inserted text
// exactly: CR LF between lines, Packaging twice, and no line break after the last entry.
const QString kTemplate = QStringLiteral(
    "FDA Reg. No:\r\nManufacturer:\r\nBrand:\r\nPlace of Origin:\r\nImporter:\r\nShelf-life:\r\nPackaging:\r\nPackaging:\r\nD.O.M.:\r\nD.O.E.:");

TEST_F(EditorTest, TheDescriptionComesBackOnlyAfterOk)
{
    // One way of using the editor: the text handed in, what the user does, and the two results a
    // caller reads afterwards. Where ok is false, description equals handedIn, because typed text
    // must not leak out of a cancelled window.
    struct Case {
        const char* how;
        QString handedIn;
        std::function<void(frmChangeDesc&)> act;
        bool ok;
        QString description;
    };
    const QList<Case> cases = {
        {"OK without a change", "AMOXICILLIN 500MG\r\nCAPSULE", [](frmChangeDesc& w) { w.cmdOK->click(); }, true,
         "AMOXICILLIN 500MG\r\nCAPSULE"},
        {"typed, then OK", "AMOXICILLIN",
         [](frmChangeDesc& w) {
             w.txtDescription->moveCursor(QTextCursor::End);
             QTest::keyClicks(w.txtDescription, QStringLiteral(" 500mg's"));
             // The Return key makes a plain paragraph break in the editor, yet the description is
             // expected to come back with CR LF, like the lines that were handed in.
             QTest::keyClick(w.txtDescription, Qt::Key_Return);
             QTest::keyClicks(w.txtDescription, QStringLiteral("box of 100"));
             w.cmdOK->click();
         },
         true, "AMOXICILLIN 500mg's\r\nbox of 100"},
        {"lines handed in, typed, then OK", "AMOXICILLIN 500MG\r\nCAPSULE",
         [](frmChangeDesc& w) {
             w.txtDescription->moveCursor(QTextCursor::End);
             QTest::keyClicks(w.txtDescription, QStringLiteral("S"));
             w.cmdOK->click();
         },
         true, "AMOXICILLIN 500MG\r\nCAPSULES"},
        {"typed, then Cancel", "AMOXICILLIN",
         [](frmChangeDesc& w) {
             // The caret is still at the start, so this makes "XAMOXICILLIN". Where the letter
             // lands does not matter, as the edit has to be dropped.
             QTest::keyClicks(w.txtDescription, QStringLiteral("X"));
             w.cmdCancel->click();
         },
         false, "AMOXICILLIN"},
        {"typed, then the close box", "AMOXICILLIN",
         [](frmChangeDesc& w) {
             QTest::keyClicks(w.txtDescription, QStringLiteral("X"));
             w.close();
         },
         false, "AMOXICILLIN"},
        {"the template into an empty box", "",
         [](frmChangeDesc& w) {
             w.cmdTemplate->click();
             w.cmdOK->click();
         },
         true, kTemplate},
        {"the template over a selection", "GAUZE [details] ROLL",
         [](frmChangeDesc& w) {
             QTextCursor c = w.txtDescription->textCursor();
             // "GAUZE " fills positions 0 to 5, so 6 is the opening bracket, and 15 lies just past
             // the closing one because "[details]" has nine characters. KeepAnchor turns the
             // second move into a selection, which the template then replaces.
             c.setPosition(6);
             c.setPosition(15, QTextCursor::KeepAnchor);
             w.txtDescription->setTextCursor(c);
             w.cmdTemplate->click();
             w.cmdOK->click();
         },
         true, "GAUZE " + kTemplate + " ROLL"},
        {"the template twice", "",
         [](frmChangeDesc& w) {
             w.cmdTemplate->click();
             // Nothing is selected after the first insertion, so the second copy follows it
             // directly, with "D.O.E.:" and "FDA Reg. No:" sharing a line.
             w.cmdTemplate->click();
             w.cmdOK->click();
         },
         true, kTemplate + kTemplate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmChangeDesc w;
        w.setDescription(c.handedIn);
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(dialogtest::showActive(w));
        // Checked before the act, so that a true value afterwards can only come from what the act
        // did.
        EXPECT_FALSE(w.isOK());
        c.act(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.isOK(), c.ok);
        EXPECT_EQ(w.Description(), c.description);
    }
}

// The expected figures follow (cost x on hand + net cost) / (on hand + quantity), with the net
// cost taken as the total of the delivery. The first case is (10 x 5 + 100) / (5 + 5) = 15, and
// the fourth (10 x 3 + 20) / 3, shown with 15 significant digits. An on hand of -5 with a quantity
// of 5 makes the divisor zero just as two zeros do.
TEST_F(EditorTest, TheAverageCostOfADelivery)
{
    struct Case {
        QString cost, onHand, netCost, quantity;
        QString shown;
    };
    const QString zero = QStringLiteral("The average cost cannot be computed: quantity plus on hand is zero.");
    const QList<Case> cases = {
        {"10", "5", "100", "5", "15"},
        {"abc", "5", "100", "5", "10"},          // not a number reads 0
        {"12.5", "", "250", "20", "12.5"},
        {"10", "3", "20", "0", "16.6666666666667"},
        {"10", "0", "100", "0", zero},
        {"10", "-5", "100", "5", zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.cost + '|' + c.onHand + '|' + c.netCost + '|' + c.quantity).toStdString());
        // Each case expects exactly one message, so those of the case before are dropped first.
        ui.clear();
        txtAC w;
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(dialogtest::showActive(w));
        QTest::keyClicks(w.txtACBox, c.cost);
        QTest::keyClicks(w.txtOnHand, c.onHand);
        // The label follows the on hand box as it is typed into. With no keys sent it still shows
        // its initial caption, "Label1".
        EXPECT_EQ(w.lblOnHand->text(), c.onHand.isEmpty() ? QStringLiteral("Label1") : c.onHand);
        QTest::keyClicks(w.txtNetCost, c.netCost);
        QTest::keyClicks(w.txtQty, c.quantity);
        w.cmdCompute->click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, c.shown);
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
        EXPECT_TRUE(w.isVisible());
    }
    txtAC w;
    // The C++ member is called txtACBox, while the widget's object name is txtAC, so a lookup by
    // name must find that same box.
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtAC")), w.txtACBox);
}

} // namespace
