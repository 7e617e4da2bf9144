// "Change Supplier for Items" through its opener's contract (SupplierOnly, strSearchText,
// RefreshData): the list, the locked detail, the one write and its refusals.
#include "support/Keys.h"
#include "ItemMasterFixture.h"
#include "masters/frmBuildProductSupplierOnly.h"
#include "reporting/ReportServices.h"
#include "support/TestDatabase.h"

#include <optional>

using namespace itemmastertest;

namespace {

class SupplierOnlyTest : public ItemMasterTest {
protected:
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        item("2", "AMOXICILLIN", {{"ItemDesc", "500MG CAPSULE"}, {"MedicareType", "3"}, {"MedicareCategory", "B"}, {"GLCode", "GL-7"}});
        item("3", "AMPICILLIN", {{"ItemDesc", "1G VIAL"}});
        item("10", "ZINC", {{"ItemDesc", "SYRUP"}});
        item("4", "OLD AMOXIL", {{"ItemStatus", 1}});
    }
    // Opened as purchase-order entry opens it, for one item; `drive` acts while it is shown.
    std::unique_ptr<frmBuildProductSupplierOnly> openFor(const QString& code, const std::function<void(frmBuildProductSupplierOnly&)>& drive)
    {
        std::unique_ptr<QWidget> made(ui::windows::create(QStringLiteral("frmBuildProductSupplierOnly")));
        std::unique_ptr<frmBuildProductSupplierOnly> w(qobject_cast<frmBuildProductSupplierOnly*>(made.release()));
        EXPECT_TRUE(w);
        w->setProperty("SupplierOnly", true);
        EXPECT_TRUE(w->load());
        EXPECT_EQ(listed(*w).size(), 3);   // the load lists with no search
        w->setProperty("strSearchText", code);
        EXPECT_TRUE(QMetaObject::invokeMethod(w.get(), "RefreshData"));
        ui.onModal(QStringLiteral("frmBuildProductSupplierOnly"), [&drive](QDialog* d) {
            QApplication::setActiveWindow(d);
            drive(*qobject_cast<frmBuildProductSupplierOnly*>(d));
            return int(QDialog::Accepted);
        });
        ui::current().execModal(w.get());
        return w;
    }
    static QStringList listed(const frmBuildProductSupplierOnly& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (!w.grdListing->TextMatrix(r, 0).isEmpty()) out << w.grdListing->TextMatrix(r, 0);
        return out;
    }
};

TEST_F(SupplierOnlyTest, TheSupplierOfTheOrdersItemIsChanged)
{
    openFor(QStringLiteral("2"), [this](frmBuildProductSupplierOnly& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Change Supplier for Items"));
        EXPECT_EQ(listed(w), QStringList{"2"});
        EXPECT_EQ(w.strSearchText, QString());   // used once
        w.cmdOptions[1]->click();
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(w.txtCode->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
        // Every field but the supplier is locked.
        for (QWidget* c : std::initializer_list<QWidget*>{w.txtGLCode, w.txtProductName, w.txtProductDesc, w.txtManufacturer, w.cmdSearch[2],
                                                          w.txtPacking, w.txtMarkupIn, w.txtMarkupOut, w.txtListCost, w.txtAverageCost,
                                                          w.txtUOMCode, w.cmdSearch[1], w.txtDownTime, w.txtBarCode, w.cboClass,
                                                          w.cboCategory, w.optStatus[0], w.optStatus[1], w.chkLOT, w.Check1, w.chkSD, w.chkEndorse})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_TRUE(w.txtSupplierCode->isEnabled());
        EXPECT_TRUE(w.cmdSearch[0]->isEnabled());
        // Category "B" of type OT is "Supplies".
        EXPECT_TRUE(w.optMT[3]->isChecked());
        EXPECT_TRUE(w.optOT[1]->isChecked());
        EXPECT_EQ(w.optOT[1]->text(), QStringLiteral("Supplies"));
        type(w.txtSupplierCode, QStringLiteral("5"));
        EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("PHARMA LINK"));
        w.cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Supplier has been successfully updated."));
        EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
        EXPECT_EQ(ui.last().icon, ui::Icon::Information);
        // The list again, every active item: the search was spent.
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
        EXPECT_EQ(listed(w).size(), 3);
    });
    EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID"), QStringLiteral("ItemID = '2'")).toString(), QStringLiteral("5"));
    EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("GLCode"), QStringLiteral("ItemID = '2'")).toString(), QStringLiteral("GL-7"));
    EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID = '5'")), 1);
}

TEST_F(SupplierOnlyTest, SavesThatHaveNothingToWriteAreRefused)
{
    openFor(QString(), [this](frmBuildProductSupplierOnly& w) {
        // No item: NEW gives an empty detail that takes no supplier.
        w.cmdOptions[0]->click();
        EXPECT_EQ(w.txtCode->text(), QStringLiteral("New"));
        type(w.txtSupplierCode, QStringLiteral("5"));
        w.cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Choose an item from the list first."));
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Supplier has been successfully updated.")));
        // An item without a supplier code.
        w.cmdCancel->click();
        w.cmdOptions[1]->click();
        type(w.txtSupplierCode, QString());
        EXPECT_TRUE(w.txtSupplierName->text().isEmpty());
        w.cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Supplier is required."));
        QApplication::processEvents();
        EXPECT_TRUE(w.txtSupplierCode->hasFocus());
    });
    EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID = '4'")), 4);
}

// Save pressed by its key leaves the supplier code box without its lookup: the save looks the code
// up then, and an item takes only a supplier that exists.
TEST_F(SupplierOnlyTest, SavePressedByItsKeyLooksTheTypedSupplierUpFirst)
{
    openFor(QStringLiteral("2"), [this](frmBuildProductSupplierOnly& w) {
        auto pressSave = [&] {
            QTest::keyClick(w.focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTest::qWait(250);   // the key's click comes after the button's press has shown
        };
        auto typeOnly = [](QLineEdit* box, const QString& text) {   // typed, the focus left in the box
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        // Shown as the active window, so that the keys reach it as on a desktop.
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.cmdOptions[1]->click();
        ASSERT_EQ(w.txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
        // 5 typed over 4 and saved by the key: found at once, and saved.
        typeOnly(w.txtSupplierCode, QStringLiteral("5"));
        ASSERT_TRUE(w.txtSupplierCode->hasFocus());
        pressSave();
        EXPECT_EQ(ui.last().text, QStringLiteral("Supplier has been successfully updated."));
        EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID"), QStringLiteral("ItemID = '2'")).toString(), QStringLiteral("5"));

        // A code no supplier has: the lookup, closed without a choice, and nothing written.
        w.cmdOptions[1]->click();
        ASSERT_EQ(w.txtSupplierName->text(), QStringLiteral("PHARMA LINK"));
        ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        typeOnly(w.txtSupplierCode, QStringLiteral("ZZZ"));
        ui.clear();
        pressSave();
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Supplier has been successfully updated.")));
        EXPECT_EQ(w.focusWidget(), w.txtSupplierCode);
    });
    EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID"), QStringLiteral("ItemID = '2'")).toString(), QStringLiteral("5"));
}

// The detail closed over a typed supplier every way a user closes it: "Save changes?" first; Yes
// saves and closes, No closes and writes nothing, Cancel keeps the window and the typed code;
// nothing typed closes unasked.
TEST_F(SupplierOnlyTest, ClosingOverATypedSupplierAsksSaveChanges)
{
    enum How { CloseBox, CtrlF4, CloseButton };
    const struct {
        const char* what;
        How how;
        bool types;
        std::optional<ui::Answer> answer;   // none: not asked
        bool closes;
        const char* stored;                 // the item's supplier afterwards
    } cases[] = {
        {"nothing typed, close box", CloseBox, false, {}, true, "4"},
        {"typed, close box, No", CloseBox, true, ui::Answer::No, true, "4"},
        {"typed, Ctrl+F4, Cancel", CtrlF4, true, ui::Answer::Cancel, false, "4"},
        {"typed, close box, Cancel", CloseBox, true, ui::Answer::Cancel, false, "4"},
        {"typed, CLOSE, No", CloseButton, true, ui::Answer::No, true, "4"},
        {"typed, Ctrl+F4, Yes", CtrlF4, true, ui::Answer::Yes, true, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openFor(QStringLiteral("2"), [&](frmBuildProductSupplierOnly& w) {
            w.show();
            QApplication::setActiveWindow(&w);
            w.cmdOptions[1]->click();
            ASSERT_EQ(w.txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
            if (c.types) type(w.txtSupplierCode, QStringLiteral("5"));
            testsupport::closeOverTypedWork(ui, c.answer, [&] {
                switch (c.how) {
                case CloseBox: w.close(); break;
                case CtrlF4: testsupport::pressCtrlF4(w.txtSupplierCode); break;
                case CloseButton: w.cmdOptions[4]->click(); break;
                }
            });
            EXPECT_EQ(!w.isVisible(), c.closes);
            if (!c.closes) {
                EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
                EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("5"));
            }
        });
        EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID"), QStringLiteral("ItemID = '2'")).toString(),
                  QString::fromLatin1(c.stored));
    }
}

// A supplier code typed and not left, then saved by a click on SAVE or by the close box's Yes:
// both look it up first. 999 (no supplier; the lookup closed without a choice) is stored neither
// way and the window stays with it typed; 5 is stored both ways.
TEST_F(SupplierOnlyTest, YesToSaveChangesLooksTheTypedSupplierUpAsSaveDoes)
{
    enum How { SaveClicked, CloseBoxYes };
    const struct {
        const char* what;
        How how;
        const char* typed;
        const char* stored;   // the item's supplier afterwards
    } cases[] = {
        {"999, SAVE", SaveClicked, "999", "4"},
        {"999, close box, Yes", CloseBoxYes, "999", "4"},
        {"5, SAVE", SaveClicked, "5", "5"},
        {"5, close box, Yes", CloseBoxYes, "5", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '4' WHERE ItemID = '2'"));
        }
        const bool found = QLatin1String(c.typed) == QLatin1String("5");
        openFor(QStringLiteral("2"), [&](frmBuildProductSupplierOnly& w) {
            w.show();
            QApplication::setActiveWindow(&w);
            w.cmdOptions[1]->click();
            ASSERT_EQ(w.txtSupplierName->text(), QStringLiteral("MEDI SUPPLY"));
            ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
            w.txtSupplierCode->setFocus();
            w.txtSupplierCode->selectAll();
            QTest::keyClicks(w.txtSupplierCode, QLatin1String(c.typed));
            ASSERT_TRUE(w.txtSupplierCode->hasFocus());
            ui.clear();
            testsupport::saveFromTypedBox(ui, &w, w.cmdSave, c.how == CloseBoxYes);
            EXPECT_EQ(ui.texts().contains(QStringLiteral("Supplier has been successfully updated.")), found);
            if (!found) {
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
                EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("999"));
                EXPECT_EQ(w.focusWidget(), w.txtSupplierCode);
            }
        });
        EXPECT_EQ(cell(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID"), QStringLiteral("ItemID = '2'")).toString(),
                  QLatin1String(c.stored));
    }
}

TEST_F(SupplierOnlyTest, ItsListingAndPrint)
{
    openFor(QStringLiteral("amox"), [this](frmBuildProductSupplierOnly& w) {
        EXPECT_EQ(listed(w), QStringList{"2"});   // a part of the name, in upper case
        w.txtSearch->setFocus();
        w.txtSearch->clear();
        QTest::keyClicks(w.txtSearch, QStringLiteral("cillin"));
        EXPECT_EQ(w.txtSearch->text(), QStringLiteral("CILLIN"));
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        EXPECT_EQ(listed(w), (QStringList{"2", "3"}));
        w.optSorting[1]->click();   // by name: no search any more
        EXPECT_EQ(listed(w), (QStringList{"2", "3", "10"}));
        w.chkActive->click();       // inactive items only
        EXPECT_EQ(listed(w), QStringList{"4"});
        w.optSorting[0]->click();
        w.cmdOptions[3]->click();   // PRINT: the report's four values
        ASSERT_TRUE(modInventory::gobjReport);
        EXPECT_TRUE(modInventory::gobjReport->path().endsWith(QStringLiteral("rptInventMaster.rpt")));
        EXPECT_EQ(modInventory::gobjReport->parameter(0).value().toString(), QStringLiteral("1"));
        EXPECT_TRUE(modInventory::gobjReport->parameter(1).value().toBool());
        EXPECT_EQ(modInventory::gobjReport->parameter(2).value().toString(), QString());
        EXPECT_EQ(modInventory::gobjReport->parameter(3).value().toString(), QString());
        EXPECT_EQ(ui.modelessShown().size(), 1);
        EXPECT_EQ(modInventory::gobjReport->rows().size(), 1);
    });
}

TEST_F(SupplierOnlyTest, AFailingListingSaysWhyAndTheWindowStays)
{
    testsupport::schemaWillChange();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("DROP TABLE tbInvClassification"));
    }
    std::unique_ptr<QWidget> made(ui::windows::create(QStringLiteral("frmBuildProductSupplierOnly")));
    auto* w = qobject_cast<frmBuildProductSupplierOnly*>(made.get());
    EXPECT_TRUE(w->load());
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_NE(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_TRUE(w->isLoaded());
}

} // namespace
