// The packing change of an order line, through its opener's contract: the line's packing,
// quantity and unit cost in, the new ones out unless cancelled.
#include "support/Fixture.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::DbTest;

namespace {

// Runs the packing dialog as its opener would and checks what comes back through its dynamic
// properties. A test hands change() the three input texts and a callback; the dialog is created by
// window name, given the properties, loaded and run modally while the callback types and clicks in
// it. change() then returns the closed dialog, still alive, so the test can read Packing,
// Quantity, UnitCost and isCanceled from it. Checks inside the callback cover the boxes and the
// focus, and those after it cover what the opener receives.
class ChangePackingTest : public DbTest {
protected:
    // The dialog as purchase-order entry opens it; `drive` acts in it while it is shown.
    std::unique_ptr<QDialog> change(const QString& packing, const QString& quantity, const QString& unitCost,
                                    const std::function<void(QDialog*)>& drive)
    {
        // qobject_cast gives null when the created window is not a QDialog; the unique_ptr owns
        // the dialog from here on.
        std::unique_ptr<QDialog> d(qobject_cast<QDialog*>(ui::windows::create(QStringLiteral("frmChangePacking"))));
        EXPECT_TRUE(d);
        d->setProperty("Packing", packing);
        d->setProperty("Quantity", quantity);
        d->setProperty("UnitCost", unitCost);
        EXPECT_TRUE(ui::Window::of(d.get())->load());
        // The handler has to be registered before execModal(), which does not return until the
        // dialog is finished. It returns the result that the clicks in `drive` left on the dialog.
        ui.onModal(QStringLiteral("frmChangePacking"), [drive](QDialog* shown) {
            // hasFocus() is true only for a widget of the active window, so the focus checks in
            // the callbacks depend on this.
            QApplication::setActiveWindow(shown);
            drive(shown);
            return shown->result();
        });
        ui::current().execModal(d.get());
        return d;
    }
    static QLineEdit* box(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(QLatin1String(name)); }
    // A new packing typed and Enter pressed.
    static void typePacking(QDialog* d, const QString& packing)
    {
        // The box is cleared first because keyClicks() inserts at the cursor and would otherwise
        // add to the old packing. Processing events at the end lets work queued by Enter finish
        // before the caller looks at texts and focus.
        QLineEdit* p = box(d, "txtPacking");
        p->setFocus();
        p->clear();
        QTest::keyClicks(p, packing);
        QTest::keyClick(p, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(ChangePackingTest, TheLineIsRecomputedForTheNewPacking)
{
    // The pieces stay the same: quantity times old packing, divided by the new packing and rounded
    // to a whole number. The cost per piece stays too. For 12 to 2.5: 3 x 12 = 36 pieces, 36 / 2.5
    // = 14.4, so 14; 150 / 12 x 2.5 = 31.25. For "4X": 2 x 6 = 12 pieces, 12 / 4 = 3; 90 / 6 x 4 =
    // 60.
    const struct {
        const char* packing;
        const char* quantity;
        const char* unitCost;
        const char* newPacking;
        const char* newQuantity;
        const char* newUnitCost;
    } cases[] = {
        {"10", "5", "120", "1", "50", "12"},
        {"5", "1", "100", "2", "2", "40"},        // 2.5 pieces to the even neighbour
        {"10", "1", "100", "3", "3", "30"},       // 3.33
        {"10", "7", "33.3", "10", "7", "33.3"},   // the same packing
        {"12", "3", "150", "2.5", "14", "31.25"},
        {"1", "70000", "2", "1", "70000", "2"},   // more than 32767 pieces
        {"6", "2", "90", "4X", "3", "60"},        // a leading number counts; the text is handed back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.packing) + " to " + c.newPacking);
        const auto d = change(QLatin1String(c.packing), QLatin1String(c.quantity), QLatin1String(c.unitCost), [&](QDialog* shown) {
            EXPECT_EQ(box(shown, "txtOldPacking")->text(), QLatin1String(c.packing));
            EXPECT_TRUE(box(shown, "txtPacking")->hasFocus());
            typePacking(shown, QLatin1String(c.newPacking));
            EXPECT_EQ(box(shown, "txtQuantity")->text(), QLatin1String(c.newQuantity));
            EXPECT_EQ(box(shown, "txtUnitCost")->text(), QLatin1String(c.newUnitCost));
            // An accepted packing moves the focus on to Apply, whereas a refused one keeps it in
            // the packing box.
            EXPECT_TRUE(shown->findChild<QPushButton*>(QStringLiteral("cmdApply"))->hasFocus());
            shown->findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
        });
        EXPECT_FALSE(d->property("isCanceled").toBool());
        EXPECT_EQ(d->property("Packing").toString(), QLatin1String(c.newPacking));
        EXPECT_EQ(d->property("Quantity").toString(), QLatin1String(c.newQuantity));
        EXPECT_EQ(d->property("UnitCost").toString(), QLatin1String(c.newUnitCost));
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

TEST_F(ChangePackingTest, ARefusedPackingHandsNothingBack)
{
    // Empty, zero, negative and text without a leading number; compare "4X" above, which passes
    // because it starts with one.
    for (const char* bad : {"", "0", "-2", "ABC"}) {
        SCOPED_TRACE(bad);
        const auto d = change(QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("120"), [&](QDialog* shown) {
            typePacking(shown, QLatin1String(bad));
            EXPECT_TRUE(box(shown, "txtPacking")->hasFocus());
            EXPECT_EQ(box(shown, "txtQuantity")->text(), QStringLiteral("5"));
            // Apply checks the packing again by itself, so skipping Enter would not get a bad one
            // through. The dialog stays open, which is why Cancel is needed to end it.
            shown->findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();   // refused as well
            EXPECT_TRUE(shown->isVisible());
            shown->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        EXPECT_TRUE(d->property("isCanceled").toBool());
        // The property still holds the opener's 10 although the box held the refused text:
        // properties change on a successful Apply, not while typing.
        EXPECT_EQ(d->property("Packing").toString(), QStringLiteral("10"));
        EXPECT_EQ(d->property("Quantity").toString(), QStringLiteral("5"));
        EXPECT_TRUE(ui.messages().isEmpty());   // refused silently
    }
}

TEST_F(ChangePackingTest, LinesThatCannotBeConvertedAreRefusedWithAMessage)
{
    // An old packing of 0 leaves no cost per piece to work from. In the second case 3000000 x 1000
    // / 1 = 3000000000, more than a signed 32-bit integer can hold.
    const struct {
        const char* packing;
        const char* quantity;
        const char* newPacking;
        const char* message;
    } cases[] = {
        {"0", "5", "2", "This line has no packing: its quantity and unit cost cannot be converted."},
        {"1000", "3000000", "1", "The new quantity is too large for this packing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages add up across the loop, so they are cleared for value(0) to be this case's
        // first one.
        ui.clear();
        const auto d = change(QLatin1String(c.packing), QLatin1String(c.quantity), QStringLiteral("5"), [&](QDialog* shown) {
            typePacking(shown, QLatin1String(c.newPacking));
            EXPECT_TRUE(box(shown, "txtPacking")->hasFocus());
            shown->close();   // the close box hands nothing back either
        });
        EXPECT_EQ(ui.messages().value(0).text, QLatin1String(c.message));
        // Closing by the close box does not set isCanceled, unlike Cancel. An opener sees
        // unchanged values here, not a cancelled flag.
        EXPECT_FALSE(d->property("isCanceled").toBool());
        EXPECT_EQ(d->property("Quantity").toString(), QLatin1String(c.quantity));
    }
}

} // namespace
