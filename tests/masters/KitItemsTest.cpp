// "Build File (Package Items)": the components of the kit carried by the chosen kit type, listed,
// added, changed, refused and printed as a clerk does it.
#include "support/Keys.h"
#include "masters/frmBuildKitItems.h"
#include "PerLocationSupport.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "server/procs/masters/KitProcs.h"

#include <QMap>
#include <optional>
#include <QTabWidget>

using namespace perloc;
using namespace modInventory;

namespace {

class KitItemsTest : public PerLocationTest {
protected:
    void SetUp() override
    {
        PerLocationTest::SetUp();
        const auto seed = seeding();
        for (const auto& [id, name] : {std::pair<const char*, const char*>{"1", "DELIVERY KIT"}, {"2", "SUTURE SET"}, {"3", "EMPTY KIT"}})
            insertRow(QStringLiteral("tbInvKit"), {{QStringLiteral("KitID"), QLatin1String(id)}, {QStringLiteral("Kit"), QLatin1String(name)},
                                                  {QStringLiteral("Active"), QStringLiteral("A")}});
        struct Item {
            const char* id;
            const char* name;
            const char* desc;
            const char* kit;
            double listCost;
        };
        for (const Item& i : {Item{"9001", "DELIVERY KIT", "NORMAL DELIVERY", "1", 0}, Item{"9002", "DELIVERY KIT", "NORMAL DELIVERY", "1", 0},
                              Item{"9003", "SUTURE SET", "STANDARD", "2", 0}, Item{"1001", "GLOVES STERILE", "SIZE 7", "", 12.5},
                              Item{"1002", "COTTON BALLS", "PACK", "", 3.25}, Item{"1003", "SYRINGE 5ML", "LUER", "", 4}}) {
            ItemSeed s{QLatin1String(i.id), QLatin1String(i.name), QLatin1String(i.desc)};
            s.cls = *i.kit ? QStringLiteral("5") : QStringLiteral("2");
            s.listCost = i.listCost;
            s.packing = 10;
            s.extra = {{QStringLiteral("KitID"), QLatin1String(i.kit)}};
            seedItem(s);
        }
        struct Component {
            const char* kit;
            const char* item;
            double quantity;
            int status;
            const char* retail;
        };
        for (const Component& c : {Component{"9001", "1001", 2, 0, "N"}, Component{"9001", "1002", 1, 1, "Y"}, Component{"9003", "1003", 5, 0, "N"}})
            insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QLatin1String(c.kit)}, {QStringLiteral("ItemID"), QLatin1String(c.item)},
                                                       {QStringLiteral("Quantity"), c.quantity}, {QStringLiteral("Status"), c.status},
                                                       {QStringLiteral("ListCost"), 1.5}, {QStringLiteral("ForRetail"), QLatin1String(c.retail)}});
    }
    void TearDown() override
    {
        resetReportState();
        PerLocationTest::TearDown();
    }

    static QStringList codes(const frmBuildKitItems& w)
    {
        QStringList out;
        if (!w.grdListing->isEnabled()) return out;
        for (int r = 1; r < w.grdListing->Rows(); ++r) out << w.grdListing->TextMatrix(r, 0);
        return out;
    }

    static bool open(frmBuildKitItems& w) { return w.load() && showActive(w); }

    db::Rows components()
    {
        return db().rows(QStringLiteral("SELECT ItemID, Quantity, Status, ListCost, ForRetail FROM tbInvKitItems WHERE KitID = '9001' ORDER BY ItemID"));
    }
};

TEST_F(KitItemsTest, ThePackageBoxListsTheComponentsOfTheItemCarryingTheKitType)
{
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Build File (Package Items)"));
    EXPECT_EQ(w.cboKit->currentText(), QStringLiteral("DELIVERY KIT"));
    // Of the two items carrying the type, the one with the lowest code.
    EXPECT_EQ(w.kitItem(), QStringLiteral("9001"));
    EXPECT_EQ(w.lblKitItem->text(), QStringLiteral("Kit item 9001: DELIVERY KIT NORMAL DELIVERY"));
    EXPECT_EQ(codes(w), QStringList{QStringLiteral("1001")});
    EXPECT_EQ(w.grdListing->TextMatrix(1, 2), QStringLiteral("Active"));
    EXPECT_EQ(w.grdListing->TextMatrix(1, 3), QStringLiteral("2"));
    w.chkActive->click();
    EXPECT_EQ(codes(w), QStringList{QStringLiteral("1002")});
    w.chkActive->click();

    w.cboKit->setText(QStringLiteral("SUTURE SET"));
    EXPECT_EQ(codes(w), QStringList{QStringLiteral("1003")});
    w.cboKit->setText(QStringLiteral("EMPTY KIT"));
    EXPECT_EQ(w.lblKitItem->text(), QStringLiteral("No item carries this kit type."));
    EXPECT_TRUE(codes(w).isEmpty());
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
    w.cboKit->setEditText(QStringLiteral("DELIV"));
    EXPECT_EQ(w.kitItem(), QString());
    EXPECT_TRUE(codes(w).isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    w.cmdOptions[4]->click();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_EQ(db().value(QStringLiteral("SELECT LogText FROM tbInvUserLog ORDER BY LogID DESC")).toString(),
              QStringLiteral("Close Master Location Entry"));
}

TEST_F(KitItemsTest, ComponentsAreAddedAndChanged)
{
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    w.cmdOptions[0]->click();
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_TRUE(w.txtCode->hasFocus());
    EXPECT_EQ(w.txtPacking->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.optStatus[0]->isChecked());
    EXPECT_TRUE(w.optConsumed[0]->isChecked());
    QTest::keyClicks(w.txtCode, QStringLiteral("1003"));
    leave(w.txtCode, Qt::Key_Tab);
    EXPECT_EQ(w.txtProductName->text(), QStringLiteral("SYRINGE 5ML"));
    EXPECT_EQ(w.txtListCost->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txtProductClass->text(), QStringLiteral("MEDICAL SUPPLIES"));
    EXPECT_TRUE(w.txtQuantity->hasFocus());
    type(w.txtQuantity, QStringLiteral("3"));
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    EXPECT_EQ(codes(w), (QStringList{"1001", "1003"}));
    db::Rows rows = components();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[2].number(QStringLiteral("Quantity")), 3);
    EXPECT_EQ(rows[2].integer(QStringLiteral("Status")), 0);
    EXPECT_DOUBLE_EQ(rows[2].number(QStringLiteral("ListCost")), 4);
    EXPECT_EQ(rows[2].text(QStringLiteral("ForRetail")), QStringLiteral("Y"));

    // A component already in the kit: the question; No keeps the code open, Yes changes it.
    w.cmdOptions[0]->click();
    ui.answer(ui::Answer::No);
    QTest::keyClicks(w.txtCode, QStringLiteral("1001"));
    leave(w.txtCode, Qt::Key_Tab);
    EXPECT_EQ(ui.last().text, QStringLiteral("This item is already available in this Card location. Do you want to update this item ?"));
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.optConsumed[1]->isChecked());
    EXPECT_TRUE(w.txtCode->hasFocus());
    EXPECT_FALSE(w.txtCode->isReadOnly());
    ui.answer(ui::Answer::Yes);
    leave(w.txtCode, Qt::Key_Tab);
    EXPECT_TRUE(w.txtCode->isReadOnly());
    type(w.txtQuantity, QStringLiteral("4"));
    w.optStatus[1]->click();
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    rows = components();
    EXPECT_DOUBLE_EQ(rows[0].number(QStringLiteral("Quantity")), 4);
    EXPECT_EQ(rows[0].integer(QStringLiteral("Status")), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("ForRetail")), QStringLiteral("N"));

    // EDIT shows a component with its code locked; an empty code saves nothing.
    w.chkActive->click();
    ASSERT_EQ(codes(w), (QStringList{"1002", "1001"}));   // by name: COTTON BALLS, GLOVES STERILE
    w.grdListing->setRow(2);
    w.cmdOptions[1]->click();
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("1001"));
    EXPECT_TRUE(w.txtCode->isReadOnly());
    w.cmdCancel->click();
    w.cmdOptions[0]->click();
    ui.clear();
    w.cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A component whose every column holds a value of its own, opened, its use changed and saved:
// quantity, status and list cost stay as stored.
// The edit tab closed over a typed quantity asks "Save changes?": Yes saves, No drops, Cancel stays.
TEST_F(KitItemsTest, ClosingOverTypedWorkAsksSaveChanges)
{
    const struct {
        const char* what;
        bool types;
        std::optional<ui::Answer> answer;   // none: not asked
        bool closeBox;                      // else Ctrl+F4
        bool closes;
        double stored;                      // the component's quantity afterwards
    } cases[] = {
        {"nothing typed", false, {}, false, true, 2},
        {"No drops it", true, ui::Answer::No, true, true, 2},
        {"Cancel stays", true, ui::Answer::Cancel, false, false, 2},
        {"Yes saves it", true, ui::Answer::Yes, true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = std::make_unique<frmBuildKitItems>();
        ASSERT_TRUE(open(*w));
        ASSERT_EQ(codes(*w).value(0), QStringLiteral("1001"));
        w->grdListing->setRow(1);
        w->cmdOptions[1]->click();
        ASSERT_EQ(w->txtCode->text(), QStringLiteral("1001"));
        if (c.types) w->txtQuantity->setText(QStringLiteral("3"));
        testsupport::closeOverTypedWork(ui, c.answer, [&] { if (c.closeBox) w->close(); else testsupport::pressCtrlF4(w->txtQuantity); });
        EXPECT_EQ(!w->isVisible(), c.closes);
        EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvKitItems WHERE KitID = '9001' AND ItemID = '1001'")).toDouble(),
                         c.stored);
        if (!c.closes) {
            EXPECT_EQ(w->txtQuantity->text(), QStringLiteral("3"));
        }
    }
}

TEST_F(KitItemsTest, ASaveWritesBackEveryColumnItDidNotChange)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvKitItems SET Quantity = 2.005, ListCost = 9.1234, EditCount = 3 WHERE KitID = '9001' AND ItemID = '1002'"));
    }
    auto stored = [&] {
        const auto r = db().row(QStringLiteral("SELECT * FROM tbInvKitItems WHERE KitID = '9001' AND ItemID = '1002'"));
        QMap<QString, QString> columns;
        for (int i = 0; r && i < r->count(); ++i) columns.insert(r->name(i).toLower(), r->at(i).isNull() ? QStringLiteral("<NULL>") : r->at(i).toString());
        if (r) {
            columns[QStringLiteral("quantity")] = QString::number(r->number(QStringLiteral("Quantity")), 'g', 15);
            columns[QStringLiteral("listcost")] = QString::number(r->number(QStringLiteral("ListCost")), 'g', 15);
        }
        return columns;
    };
    const auto before = stored();
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    w.chkActive->click();   // the component is inactive
    ASSERT_EQ(codes(w), (QStringList{"1002"}));
    w.grdListing->setRow(1);
    w.cmdOptions[1]->click();
    ASSERT_EQ(w.txtCode->text(), QStringLiteral("1002"));
    ASSERT_TRUE(w.optConsumed[0]->isChecked());
    w.optConsumed[1]->click();
    w.cmdSave->click();
    const auto after = stored();
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString& column : before.keys()) {
        if (column == QLatin1String("forretail")) EXPECT_EQ(after.value(column), QStringLiteral("N"));
        else if (column == QLatin1String("editcount")) EXPECT_EQ(after.value(column).toInt(), before.value(column).toInt() + 1);
        else EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString() << " was rewritten";
    }
}

TEST_F(KitItemsTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    const QString changed = QStringLiteral("This kit was changed on another workstation. Nothing was saved; open it again to see the change.");
    const std::unique_ptr<db::Connection> workstation = testsupport::secondConnection();
    auto otherSaves = [&](const char* item, double quantity, std::optional<int> version) {
        db::Transaction t(*workstation);
        sp_Inv_SaveKit(*workstation, QStringLiteral("9001"), QLatin1String(item), 0, quantity, 1.5, QStringLiteral("N"), version);
        t.commit();
    };
    auto quantityOf = [&](const char* item) {
        return db().value(QStringLiteral("SELECT Quantity FROM tbInvKitItems WHERE KitID = '9001' AND ItemID = :i"), {{"i", QLatin1String(item)}}).toDouble();
    };
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    w.cmdOptions[1]->click();
    ASSERT_EQ(w.txtCode->text(), QStringLiteral("1001"));
    otherSaves("1001", 6, 0);
    type(w.txtQuantity, QStringLiteral("4"));
    w.cmdSave->click();
    EXPECT_EQ(ui.texts(), QStringList{changed});
    EXPECT_DOUBLE_EQ(quantityOf("1001"), 6);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("4"));

    // Opened again it shows the other's quantity, and a save then is the clerk's own choice.
    w.cmdCancel->click();
    w.cmdOptions[1]->click();
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("6"));
    type(w.txtQuantity, QStringLiteral("4"));
    w.cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    EXPECT_DOUBLE_EQ(quantityOf("1001"), 4);

    // A component another workstation added while this one was typing it is not overwritten.
    ui.clear();
    w.cmdOptions[0]->click();
    QTest::keyClicks(w.txtCode, QStringLiteral("1003"));
    leave(w.txtCode, Qt::Key_Tab);
    otherSaves("1003", 7, std::nullopt);
    type(w.txtQuantity, QStringLiteral("3"));
    w.cmdSave->click();
    EXPECT_EQ(ui.texts(), QStringList{changed});
    EXPECT_DOUBLE_EQ(quantityOf("1003"), 7);
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("3"));
}

TEST_F(KitItemsTest, QuantitiesThatAreNoPositiveNumberAndTheKitItselfAreRefused)
{
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    w.cmdOptions[0]->click();
    QTest::keyClicks(w.txtCode, QStringLiteral("9001"));
    leave(w.txtCode, Qt::Key_Tab);
    EXPECT_EQ(ui.last().text, QStringLiteral("A kit cannot be a component of itself."));
    EXPECT_TRUE(w.txtCode->hasFocus());
    type(w.txtCode, QStringLiteral("1003"));
    leave(w.txtCode, Qt::Key_Tab);
    for (const char* quantity : {"0", "-1", "ABC", ""}) {
        SCOPED_TRACE(quantity);
        ui.clear();
        type(w.txtQuantity, QLatin1String(quantity));
        w.cmdSave->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid Quantity.")});
        EXPECT_TRUE(w.txtQuantity->hasFocus());
    }
    type(w.txtQuantity, QStringLiteral("1"));
    // A cost below 0 would share out a kit's value as less than nothing when it is broken down.
    for (const char* cost : {"X", "-2"}) {
        SCOPED_TRACE(cost);
        w.txtListCost->setText(QLatin1String(cost));
        ui.clear();
        w.cmdSave->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Invalid list cost value...")});
    }
    EXPECT_EQ(components().size(), 2);
}

TEST_F(KitItemsTest, EnterInTheCodeBoxLooksTheItemUpAndTheOtherKeysReachTheBoxesAsTyped)
{
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    w.cmdOptions[0]->click();
    ASSERT_TRUE(w.txtCode->hasFocus());
    QTest::keyClicks(w.txtCode, QStringLiteral("1003"));
    QTest::keyClick(w.txtCode, Qt::Key_Return);
    EXPECT_EQ(w.txtProductName->text(), QStringLiteral("SYRINGE 5ML"));
    EXPECT_TRUE(w.txtCode->hasFocus());
    // The window has no keys of its own: Enter in another box stays there, and letters and the
    // apostrophe arrive as typed.
    w.txtQuantity->setFocus();
    w.txtQuantity->clear();
    QTest::keyClicks(w.txtQuantity, QStringLiteral("2a'"));
    QTest::keyClick(w.txtQuantity, Qt::Key_Return);
    EXPECT_EQ(w.txtQuantity->text(), QStringLiteral("2a'"));
    EXPECT_TRUE(w.txtQuantity->hasFocus());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(KitItemsTest, PrintShowsTheKitListInTheModalViewer)
{
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    QString caption, text;
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog* d) {
        caption = d->windowTitle();
        const QString pdf = tempDir.filePath(QStringLiteral("kits.pdf"));
        gobjReport->exportPdf(pdf);
        text = reporttest::pdfText(pdf);
        return int(QDialog::Accepted);
    });
    w.cmdOptions[3]->click();
    EXPECT_EQ(caption, QStringLiteral("Kit List"));
    EXPECT_TRUE(text.contains(QStringLiteral("KIT LIST")));
    EXPECT_TRUE(text.contains(QStringLiteral("DELIVERY KIT (9001)")));
    EXPECT_TRUE(text.contains(QStringLiteral("GLOVES STERILE")));
    EXPECT_TRUE(text.contains(QStringLiteral("SUTURE SET (9003)")));
    EXPECT_FALSE(text.contains(QStringLiteral("COTTON BALLS")));   // inactive component
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace

// Save pressed by its key leaves the code box without its check: the save checks the code then, so
// no component is stored for a code that names no item, for another item than the fields were
// filled from, or after the update was declined.
TEST_F(KitItemsTest, SavePressedByItsKeyChecksTheCodeTypedFirst)
{
    frmBuildKitItems w;
    ASSERT_TRUE(open(w));
    w.cboKit->setText(QStringLiteral("SUTURE SET"));
    ASSERT_EQ(w.kitItem(), QStringLiteral("9003"));
    auto pressSave = [&] {
        QTest::keyClick(w.focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::qWait(250);   // the key's click comes after the button's press has shown
    };

    // The fields filled from 1001, then 1002 typed over its code: 1002 is stored at its own list cost.
    w.cmdOptions[0]->click();
    type(w.txtCode, QStringLiteral("1001"));
    leave(w.txtCode);
    EXPECT_EQ(w.txtListCost->text(), QStringLiteral("12.5"));
    type(w.txtQuantity, QStringLiteral("3"));
    type(w.txtCode, QStringLiteral("1002"));
    ui.clear();
    pressSave();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Item has been successfully added."));
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvKitItems WHERE KitID = '9003' AND ItemID = '1001'")).toInt(), 0);
    const db::Rows added = db().rows(QStringLiteral("SELECT Quantity, ListCost FROM tbInvKitItems WHERE KitID = '9003' AND ItemID = '1002'"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_DOUBLE_EQ(added[0].number(QStringLiteral("ListCost")), 3.25);
    EXPECT_DOUBLE_EQ(added[0].number(QStringLiteral("Quantity")), 3);

    // An update declined: the key asks again, and No again saves nothing.
    const QString versionOf1003 = QStringLiteral("SELECT EditCount FROM tbInvKitItems WHERE KitID = '9003' AND ItemID = '1003'");
    const QVariant version = db().value(versionOf1003);
    w.cmdOptions[0]->click();
    ui.answer(ui::Answer::No);
    type(w.txtCode, QStringLiteral("1003"));
    leave(w.txtCode);
    ASSERT_TRUE(w.txtCode->hasFocus());
    ui.clear();
    ui.answer(ui::Answer::No);
    pressSave();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("This item is already available in this Card location. Do you want to update this item ?"));
    EXPECT_EQ(db().value(versionOf1003), version);

    // A code that names no item: the lookup, closed without a choice, and nothing stored.
    const qsizetype stored = components().size();
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    type(w.txtCode, QStringLiteral("ZZZ9"));
    ui.clear();
    pressSave();
    EXPECT_EQ(ui.modalsShown(), QStringList{QStringLiteral("frmItemLookup")});
    EXPECT_TRUE(ui.messages().isEmpty());
    // The lookup was the active window meanwhile; the code box keeps the window's focus.
    EXPECT_EQ(w.focusWidget(), w.txtCode);
    EXPECT_EQ(components().size(), stored);
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvKitItems WHERE ItemID = 'ZZZ9'")).toInt(), 0);
}

// NEW, a quantity, then a code that names no item typed and not left, saved by a click on SAVE or
// by the close box's Yes: both look the code up first (the lookup closed without a choice), so no
// component is stored either way and the window stays with the code typed.
TEST_F(KitItemsTest, YesToSaveChangesLooksTheTypedCodeUpAsSaveDoes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "close box, Yes" : "SAVE");
        auto w = std::make_unique<frmBuildKitItems>();
        ASSERT_TRUE(open(*w));
        const qsizetype stored = components().size();
        w->cmdOptions[0]->click();
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        type(w->txtQuantity, QStringLiteral("2"));
        ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        type(w->txtCode, QStringLiteral("NOSUCH"));
        ASSERT_TRUE(w->txtCode->hasFocus());
        ui.clear();
        testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, yes);
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Item has been successfully added.")));
        EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvKitItems WHERE ItemID = 'NOSUCH'")).toInt(), 0);
        EXPECT_EQ(components().size(), stored);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(w->txtCode->text(), QStringLiteral("NOSUCH"));
    }
}
