// Yes to "Save changes?" is a click on the window's SAVE: in every window that asks, an entry that
// SAVE would not store (SAVE disabled by what was typed, or its click refusing) is not stored by the
// close box's Yes either, and the window stays open with what was typed; an entry SAVE stores is
// stored by Yes as by the click, and the window closes. Driven on the demo hospital.
#include "startup/modInventory.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "support/Keys.h"
#include "support/QStringPrinter.h"
#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace modInventory;

namespace {

// Each case runs twice on a freshly created window: first with SAVE clicked, then with the close
// box answered Yes. The helpers open a window, type into it as a user would, and take a text
// snapshot of the database. The first pass records what was said and what the boxes showed, and
// the second is compared with that record, so the passes can't change places. Both use the same
// database, so an entry stored by one pass is still there for the next unless the case's own
// set-up removes it.
class SaveChangesYesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        testsupport::openDemoHospital(db());
        loadHospitalInfo();
    }

    // A registered window given its opener's values, loaded, shown and active.
    std::unique_ptr<QWidget> open(const QString& name, const QVariantMap& values)
    {
        std::unique_ptr<QWidget> w(ui::windows::create(name));
        // gtest's ASSERT macros can't be used in a function that returns a value. A missing window
        // is therefore only noted here and handed back as null, and the caller has to stop on it.
        EXPECT_NE(w, nullptr) << name.toStdString();
        if (!w) return w;
        // The opener's values go in before load() so that loading can use them. Keys must spell
        // the property names exactly, because Qt turns an unknown name into a dynamic property
        // without raising an error.
        for (auto it = values.cbegin(); it != values.cend(); ++it) w->setProperty(it.key().toLatin1().constData(), it.value());
        EXPECT_TRUE(ui::Window::of(w.get())->load()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        w->show();
        QApplication::setActiveWindow(w.get());
        // The test later asks QApplication for the focus widget, and that needs an active window,
        // so the wait ends the opening before anything is typed.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Every row of every table, in a fixed order, by table: what the database holds.
    QMap<QString, QString> stored()
    {
        // The two engines list their tables in different catalogues: PostgreSQL by schema, the
        // other branch by the sqlite_master of each attached database. Both queries name the
        // column t and put the schema before the table name, so tables of the same name in two
        // schemas keep separate keys and the name can go straight after FROM.
        const bool pg = db().engine() == db::Engine::PostgreSQL;
        const QString tables = pg ? QStringLiteral("SELECT table_schema || '.' || table_name AS t FROM information_schema.tables "
                                                   "WHERE table_type = 'BASE TABLE' AND table_schema IN ('public', 'password', 'build_file', 'fixedasset') "
                                                   "ORDER BY 1")
                                  : QStringLiteral("SELECT 'main.' || name AS t FROM main.sqlite_master WHERE type = 'table' UNION ALL "
                                                   "SELECT 'PASSWORD.' || name FROM PASSWORD.sqlite_master WHERE type = 'table' UNION ALL "
                                                   "SELECT 'BUILD_FILE.' || name FROM BUILD_FILE.sqlite_master WHERE type = 'table' UNION ALL "
                                                   "SELECT 'FixedAsset.' || name FROM FixedAsset.sqlite_master WHERE type = 'table' ORDER BY 1");
        QMap<QString, QString> out;
        for (const db::Row& t : db().rows(tables)) {
            const QString table = t.text(QStringLiteral("t"));
            QStringList rows;
            for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM ") + table)) {
                QStringList values;
                for (const QVariant& v : r.values()) values << v.toString();
                // The separator is a control character that typed text is unlikely to hold, so the
                // columns "a", "bc" and "ab", "c" give different rows. A null takes part as an
                // empty text.
                rows << values.join(QChar(0x1f));
            }
            // The SELECT has no ORDER BY, so the engine may return the same rows in another order.
            // Sorting makes equal contents give equal text, and duplicate rows stay in as repeated
            // lines.
            rows.sort();
            out.insert(table, rows.join(QLatin1Char('\n')));
        }
        return out;
    }
    // The tables whose rows differ.
    static QStringList changedTables(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
    {
        QStringList changed;
        // Walks the tables found afterwards. One that was not there before is compared with an
        // empty text, so it is listed only if it holds something.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value()) changed << it.key();
        return changed;
    }

    // What the window's text boxes and lists show, by name.
    static QStringList shown(const QWidget& w)
    {
        QStringList out;
        // A spin box or date box has a line edit of its own as a child, and that inner editor is
        // skipped here. Dates and spun numbers therefore take no part in the comparison of the two
        // passes.
        for (const QLineEdit* e : w.findChildren<QLineEdit*>())
            if (!e->objectName().isEmpty() && !qobject_cast<const QAbstractSpinBox*>(e->parentWidget())) out << e->objectName() + QLatin1Char('=') + e->text();
        for (const QComboBox* c : w.findChildren<QComboBox*>()) out << c->objectName() + QLatin1Char('=') + c->currentText();
        // Sorted so that the order in which the window created its children doesn't matter when
        // two lists are compared.
        out.sort();
        return out;
    }

    // Types over a box's text as a user does, the focus left in it.
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        // Selecting everything makes the first key replace the old text. With an empty text no key
        // is sent, so the old text stays selected and in place. A widget that is not a QLineEdit
        // gets the keys without any selection.
        if (auto* e = qobject_cast<QLineEdit*>(box)) e->selectAll();
        QTest::keyClicks(box, text);
    }
    // Moves on from a box as Tab does.
    static void leave(QWidget* box)
    {
        box->setFocus();
        // The Tab goes to the box itself, so the work a window does on leaving a box runs as it
        // would for a user. Events queued by it are handled before the caller's next step.
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }
    template <class T = QWidget>
    static T* control(QWidget* w, const char* name)
    {
        // Finds by name and class together: a widget of the right name that is not a T counts as
        // missing. The failure is noted but the null is still returned, so a wrong name in a case
        // shows up here first.
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString value(const QString& sql) { return db().value(sql).toString(); }
};

// The cases fill these fields by position, so their order matters. before and values may be left
// empty, as the test checks them before calling, but typeEntry is called unchecked and must be
// set.
struct YesCase {
    const char* window;
    const char* state;                            // what is typed
    const char* save;                             // the window's SAVE
    std::function<void()> before;                 // the hospital's settings for the case
    std::function<QVariantMap()> values;          // the opener's
    std::function<void(QWidget&)> typeEntry;      // the entry typed, the last box not left
    std::vector<ui::Answer> answers;              // the questions of SAVE's click
    // A null pointer is a third choice: the click's words are not checked on their own, but the
    // Yes pass must still say the same after its question.
    const char* said;                             // how what the click says begins; "": it says nothing
    // The checks for a storing case look for order PO9 in tbInvPOHeader, so a storing case for
    // another window needs checks of its own.
    bool stores = false;                          // SAVE's click stores the entry and closes the window
};

TEST_F(SaveChangesYesTest, YesStoresNothingThatAClickOnSaveWouldNotStore)
{
    const QString source = gstrDefaultLocation;
    const db::Params at{{QStringLiteral("l"), source}};
    // At least 10 on hand leaves room for the 2 that the transfer cases withdraw. MIN gives a null
    // when nothing matches, which becomes an empty text and is caught by the assertion below.
    const QString item = db().value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvent WHERE LocationID = :l AND OnHand >= 10"), at).toString();
    // COALESCE keeps locations whose Status is null, since a null compared with 'I' would drop the
    // row.
    const QString target = db().value(QStringLiteral("SELECT MIN(Location) FROM tbInvLocation WHERE LocationID <> :l AND COALESCE(Status, '') <> 'I'"), at).toString();
    const QString openTransfer = value(QStringLiteral("SELECT MIN(TransNum) FROM tbInvWithdrawHeader WHERE Status IS NULL"));
    const QString postedTransfer = value(QStringLiteral("SELECT MIN(TransNum) FROM tbInvWithdrawHeader WHERE Status = 'P'"));
    ASSERT_FALSE(item.isEmpty());
    ASSERT_FALSE(openTransfer.isEmpty());
    ASSERT_FALSE(postedTransfer.isEmpty());
    seedSwitch(QStringLiteral("58"), 1);   // the transfer's date is typed

    // A new transfer with one line, its number typed where the hospital lets the clerk type it.
    const auto transferWithALine = [=](QWidget& w) {
        auto* targetBox = control<QComboBox>(&w, "cboTargetLocation");
        targetBox->setCurrentIndex(targetBox->findText(target));
        type(control(&w, "txtProdCode"), item);
        // Leaving the code box makes the window look the item up, so it has to come before the
        // quantity. The click on cmdOK then turns the two boxes into a line.
        leave(control(&w, "txtProdCode"));
        type(control(&w, "txtWithdraw"), QStringLiteral("2"));
        control<QAbstractButton>(&w, "cmdOK")->click();
        QApplication::processEvents();
    };
    // Transfer numbers are typed with these flags false, while order numbers further down are
    // typed with isPOEntered true. The flags are globals, so they are set anew for each pass,
    // after the hospital's settings have been loaded.
    const auto typedNumber = [] {
        isWDNumberEntered = false;
        IsWDEntered = false;
    };

    const auto none = [] { return QVariantMap{}; };
    const auto click = [](QWidget& w, const char* button) {
        control<QAbstractButton>(&w, button)->click();
        QApplication::processEvents();
    };
    // A code table's new record with a description of blanks only.
    const auto blankDescription = [=](QWidget& w) {
        click(w, "cmdOptions_0");
        type(control(&w, "txtDescription"), QStringLiteral("   "));
    };
    // With no such order MIN gives null and toInt() gives 0, which the assertion ahead of the
    // cases refuses.
    const int po = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U'")).toInt();
    // A new order of one line where order numbers are typed: the supplier of an item at the
    // location, the lookups answered with the code typed, the print view closed.
    const QString poItem = db().value(QStringLiteral("SELECT MIN(I.ItemID) FROM tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                                     "JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID WHERE I.LocationID = :l"),
                                      at).toString();
    // If no item qualified, poItem is empty, this finds no supplier, and the next assertion stops
    // the test. That one check covers both values.
    const QString poSupplier = value(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE ItemID = '%1'").arg(poItem));
    ASSERT_FALSE(poSupplier.isEmpty());
    // Shared by the lookup handlers, which read it, and the typing steps, which change it later.
    // The lambdas capture by value, so a plain string would be copied and the handlers would never
    // see the change.
    const auto lookupAnswer = std::make_shared<QString>();
    const auto typedOrderNumbers = [=, this] {
        isPOEntered = true;
        {
            const auto seed = seeding();
            // This runs before each of the two passes. The first pass stores PO9, and without the
            // removal the second would meet a number already used. The lines are removed before
            // their header.
            db().exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE PONumber = 'PO9'"));
            db().exec(QStringLiteral("DELETE FROM tbInvPOHeader WHERE PONumber = 'PO9'"));
        }
        for (const char* lookup : {"frmLookup", "frmItemLookup"})
            ui.onModal(QLatin1String(lookup), [lookupAnswer](QDialog*) {
                // Stands in for the user's choice: the result is put where the caller of the
                // lookup reads it, and the dialog counts as accepted.
                gvarLookupResult = *lookupAnswer;
                return int(QDialog::Accepted);
            });
        ui.onModal(QStringLiteral("frmReportViewerModal"), [](QDialog*) { return int(QDialog::Accepted); });
    };
    const auto orderOfOneLine = [=](QWidget& w) {
        auto* supplierBox = control<QLineEdit>(&w, "txtSupplierCode");
        *lookupAnswer = poSupplier;
        // A lookup answers with whatever lookupAnswer holds when it opens, so it is set before the
        // keys that may open one: the supplier here, the item before the Code cell is typed.
        type(supplierBox, poSupplier);
        QTest::keyClick(supplierBox, Qt::Key_Return);
        click(w, "cmdAdd");
        auto* grid = control<ui::GridEntry>(&w, "geList");
        // The row is read once, after cmdAdd. typeCell sets row and column again each time, so it
        // doesn't matter where Return leaves the current cell.
        const int row = grid->Row();
        const auto typeCell = [&](int col, const QString& text) {
            grid->setCurrentRow(row);
            grid->setCurrentCol(col);
            grid->SetFocus();
            grid->editor()->selectAll();
            QTest::keyClicks(grid->editor(), text);
            QTest::keyClick(grid->editor(), Qt::Key_Return);
        };
        *lookupAnswer = poItem;
        typeCell(2, poItem);    // Code
        typeCell(10, QStringLiteral("3"));   // Units
        // Typed last so that the focus stays in the number box, and with the trailing blank that
        // the stored number must not have.
        type(control(&w, "txtPONumber"), QStringLiteral("PO9 "));
    };
    const QString requestOrder = value(QStringLiteral("SELECT MIN(DocumentNumber) FROM tbInvRequestOrder WHERE COALESCE(Status, '') <> 'P'"));
    ASSERT_GT(po, 0);

    // The opener's values keep the type each window is given: Recordnumber is 0.0 for a transfer,
    // 0 for an order and the text "New" for a payment request.
    std::vector<YesCase> cases = {
        {"frmTransferInOut", "a transaction date 31 days back", "cmdSave", {},
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             transferWithALine(w);
             auto* date = control<QDateTimeEdit>(&w, "txtTransDate");
             date->setFocus();
             // One day more than the 30 named in the message. The date is set by code, so the
             // focus is put in the box first to make it the one being edited.
             date->setDateTime(QDateTime::currentDateTime().addDays(-31));
         },
         {}, "Transaction can not be processed!\n30 Days Processing is already over."},
        {"frmTransferInOut", "the number of a transfer still open", "cmdSave", typedNumber,
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             transferWithALine(w);
             type(control(&w, "txtDocNum"), openTransfer);
         },
         {}, "Document number is still a pending record.  Please use the Edit button in Stock Transfer Entry."},
        {"frmTransferInOut", "the number of a posted transfer, not to be used again", "cmdSave", typedNumber,
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             transferWithALine(w);
             type(control(&w, "txtDocNum"), postedTransfer);
         },
         {ui::Answer::No}, nullptr},
        // The code typed and not left is looked up by the leave and becomes no line.
        {"frmTransferInOut", "no line", "cmdSave", {},
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0.0}}; },
         [=](QWidget& w) {
             auto* targetBox = control<QComboBox>(&w, "cboTargetLocation");
             targetBox->setCurrentIndex(targetBox->findText(target));
             type(control(&w, "txtProdCode"), item);
         },
         {}, "No items in the list"},
        {"frmReturnSupplier", "a quantity of 0", "cmdOption_0", {}, none,
         [=](QWidget& w) {
             type(control(&w, "txtProdCode"), item);
             leave(control(&w, "txtProdCode"));
             type(control(&w, "txtQuantity"), QStringLiteral("0"));
         },
         {}, "Quantity must be greater than zero."},
        {"frmBuildKitItems", "a component quantity of 0", "cmdSave", {}, none,
         [=](QWidget& w) {
             // A kit type that an item carries.
             auto* kits = control<QComboBox>(&w, "cboKit");
             auto* kitItem = control<QLabel>(&w, "lblKitItem");
             // The label is read again before each step, so the loop stops one turn after the
             // right kit is chosen. If the kit at index 2 is the first with an item, indexes 0, 1
             // and 2 are set and the check at 3 ends the loop with 2 still chosen.
             for (int i = 0; i < kits->count() && !kitItem->text().startsWith(QLatin1String("Kit item")); ++i) kits->setCurrentIndex(i);
             click(w, "cmdOptions_0");
             type(control(&w, "txtCode"), item);
             leave(control(&w, "txtCode"));
             type(control(&w, "txtQuantity"), QStringLiteral("0"));
         },
         {}, "Invalid Quantity."},
        {"frmBuildProductDept", "a ceiling below the floor", "cmdSave", {}, none,
         [=](QWidget& w) {
             click(w, "cmdOptions_1");
             control<QAbstractButton>(&w, "chkFloor")->setChecked(true);
             control<QAbstractButton>(&w, "chkCeiling")->setChecked(true);
             type(control(&w, "txtFloor"), QStringLiteral("10"));
             leave(control(&w, "txtFloor"));
             // A ceiling of 5 against a floor of 10. The floor has been left and the ceiling has
             // not, so the ceiling is the value still being typed when the save begins.
             type(control(&w, "txtCeiling"), QStringLiteral("5"));
         },
         {}, "Ceiling value must not be less than or equal to Floor."},
        {"frmBuildFile", "a section's description of blanks", "cmdSave", {},
         [] { return QVariantMap{{QStringLiteral("BuildFileType"), QStringLiteral("Sections")}}; }, blankDescription, {}, "Description is required."},
        {"frmBuildProduct", "letters for the cash fixed price", "cmdSave", {}, none,
         [=](QWidget& w) {
             click(w, "cmdOptions_1");
             type(control(&w, "txtFixedPrice"), QStringLiteral("ABC"));
         },
         {}, "Invalid Cash Fixed Price."},
        {"frmBuildProductSupplierOnly", "no supplier", "cmdSave", {}, none,
         [=](QWidget& w) {
             click(w, "cmdOptions_1");
             type(control(&w, "txtSupplierCode"), QString());
             // type() sends no keys for an empty text and only moves the focus here, so the box is
             // emptied by this call.
             control<QLineEdit>(&w, "txtSupplierCode")->clear();
         },
         {}, "Supplier is required."},
        {"frmKitAssembly", "a count, no kit (Save disabled)", "cmdOption_0", {}, none,
         [=](QWidget& w) { type(control(&w, "txtManualCount"), QStringLiteral("2")); }, {}, ""},
        {"frmReqPaymentDetails", "a due date beyond a year ahead", "cmdProcess", {},
         [] {
             return QVariantMap{{QStringLiteral("Recordnumber"), QStringLiteral("New")}, {QStringLiteral("gSupplierID"), QString()},
                                {QStringLiteral("gSupplierName"), QString()}, {QStringLiteral("gFlexRow"), QStringLiteral("1")}};
         },
         [=](QWidget& w) {
             auto* due = control<QDateTimeEdit>(&w, "dtDueDate");
             due->setFocus();
             // Three years is well past the limit. The expected words stop before the upper date,
             // which works because only the start of the message is compared.
             due->setDate(QDate::currentDate().addYears(3));
         },
         {}, "DATE DUE must be a date from 01/01/1990 to "},
        {"frmCardDiscountedItems", "a price of 0", "cmdSave", {}, none,
         [=](QWidget& w) {
             click(w, "cmdOptions_0");
             type(control(&w, "txtCode"), item);
             leave(control(&w, "txtCode"));
             type(control(&w, "txtFixedPrice"), QStringLiteral("0"));
         },
         {}, "Invalid price..."},
        {"frmBuildPriceRange", "a minimum without a maximum", "cmdSave", {},
         [] { return QVariantMap{{QStringLiteral("ItemType"), 0}}; },
         [=](QWidget& w) {
             click(w, "cmdOptions_0");
             type(control(&w, "txtMin"), QStringLiteral("5"));
         },
         {}, "Min and Max are required."},
        {"frmSocializeRoomRates", "a rate emptied to 0, not to be saved", "cmdSave", {}, none,
         [=](QWidget& w) {
             auto* grid = control<ui::FlexGrid>(&w, "grdRoomRates");
             grid->setRow(1);
             grid->setCol(3);
             // The cell is chosen by code and its click signal sent by hand, and this has to
             // happen before the entry box is used.
             emit grid->Click();
             auto* entry = control<QLineEdit>(&w, "txtEntry");
             entry->selectAll();
             QTest::keyClick(entry, Qt::Key_Backspace);
         },
         {ui::Answer::No}, "Some Room Rates are set to zero. Proceed?"},
        {"frmSocializePriceRange", "a rate beyond what a rate holds", "cmdSave", {},
         [] { return QVariantMap{{QStringLiteral("ItemType"), 1}}; },
         [=](QWidget& w) {
             auto* list = control<ui::FlexGrid>(&w, "grdListing");
             list->setRow(1);
             // FlexGrid counts its heading as row 0 and the model does not, so grid row 1 is model
             // row 0. Columns have the same number in both.
             emit list->doubleClicked(list->model()->index(0, 1));
             auto* rates = control<ui::ctlGrid>(&w, "grdRoomRates");
             ui::FlexGrid* grid = rates->grid();
             // An item view takes its mouse events on the viewport, and visualRect() gives the
             // cell in the viewport's coordinates, so the click must go there and not to the grid.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 3)).center());
             QTest::keyClicks(rates->editor(), QStringLiteral("99999999999"));
         },
         {}, "Rate must be a number from 0 to 999,999,999."},
        {"frmAdjustCount", "a count without its item", "cmdOption_0", {}, none,
         [=](QWidget& w) { type(control(&w, "txtManualCount"), QStringLiteral("5")); }, {}, "Product code is required"},
        {"frmAdjustCreditMemo", "a count without its item", "cmdOption_0", {}, none,
         [=](QWidget& w) { type(control(&w, "txtManualCount"), QStringLiteral("5")); }, {}, "Invalid Product code..."},
        {"frmItemtoItemWithdrawal", "a quantity, no item chosen (nothing to receive)", "cmdOption_0", {}, none,
         [=](QWidget& w) { type(control(&w, "txtQuantity"), QStringLiteral("5")); }, {}, "Quantity must not be greater than On Hand."},
        {"frmPODetails", "a remark, the entries not confirmed", "cmdProcess", {},
         [=] { return QVariantMap{{QStringLiteral("Recordnumber"), po}, {QStringLiteral("OrderStatus"), QStringLiteral("U")}, {QStringLiteral("RePO"), false}}; },
         [=](QWidget& w) { type(control(&w, "txtRemarks"), QStringLiteral("CHECK")); },
         {ui::Answer::No}, "Are you sure the entries are correct?"},
        // Typed with a blank after it, the number is stored as "PO9" and shown so before the
        // entries count as saved: Yes closed nothing, and a second SAVE said the number was used.
        {"frmPODetails", "a new order numbered \"PO9 \" where numbers are typed", "cmdProcess", typedOrderNumbers,
         [] { return QVariantMap{{QStringLiteral("Recordnumber"), 0}, {QStringLiteral("OrderStatus"), QStringLiteral("U")}, {QStringLiteral("RePO"), false}}; },
         orderOfOneLine, {ui::Answer::Yes, ui::Answer::No}, "Are you sure the entries are correct?", true},
        {"frmRequestOrderDetails", "a quantity emptied", "cmdSave", {},
         [=] { return QVariantMap{{QStringLiteral("DocumentNumber"), requestOrder}, {QStringLiteral("isPosted"), false}}; },
         [=](QWidget& w) {
             auto* grid = control<ui::FlexGrid>(&w, "grdDetails");
             grid->setRow(1);
             grid->setCol(2);
             // The same cell as row 1, column 2 set above, given in the model's numbering.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->model()->index(0, 2)).center());
             auto* entry = control<QLineEdit>(&w, "txtEntry");
             entry->selectAll();
             QTest::keyClick(entry, Qt::Key_Delete);
         },
         {}, "Line 1: the quantity is not a number."},
        {"frmRIVDetails", "a purpose, no line", "cmdSave", {},
         [] {
             return QVariantMap{{QStringLiteral("RequestOrderLoc"), QString()}, {QStringLiteral("Recordnumber"), 0}, {QStringLiteral("Options"), 1},
                                {QStringLiteral("blnEditable"), true}};
         },
         [=](QWidget& w) { type(control(&w, "txtRemarks"), QStringLiteral("WARD STOCK")); }, {}, "No items in list"},
    };
    // The code tables, the locations and the suppliers: one window each.
    for (const char* table : {"frmBuildClassification", "frmBuildTerms", "frmBuildUnitOfMeasure", "frmBuildCategory", "frmBuildSubClass",
                              "frmGroupType", "frmBuildLocationType", "frmBuildBusinessType", "frmBuildAntibioticClassification",
                              "frmBuildDivision", "frmBuildPrescription", "frmCardType", "frmBuildKit", "frmBuildLocation", "frmBuildSupplier"})
        cases.push_back({table, "a description of blanks", "cmdSave", {}, none, blankDescription, {}, nullptr});
    for (const YesCase& c : cases) {
        QStringList clickSaid;   // what the click on SAVE said
        QStringList clickLeft;   // and what the window showed after it
        // The click has to come first, because its pass fills clickSaid and clickLeft and the Yes
        // pass reads them.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.window) + ", " + c.state + (yes ? ": close box, Yes" : ": SAVE clicked"));
            // Loaded again for each pass, and before the case's own settings, so that those are
            // laid over the hospital's and not overwritten by them.
            loadHospitalInfo();
            if (c.before) c.before();
            const auto w = open(QLatin1String(c.window), c.values ? c.values() : QVariantMap{});
            ASSERT_NE(w, nullptr);
            ui.clear();
            c.typeEntry(*w);
            // The point of each case is an entry whose last box has not been left. A case that
            // ends with the focus nowhere, or outside the window, would test something else, so it
            // stops the test.
            QWidget* typedIn = QApplication::focusWidget();
            ASSERT_NE(typedIn, nullptr);
            ASSERT_TRUE(w->isAncestorOf(typedIn));
            // Taken after the typing, so that anything written by lookups or added lines is not
            // counted as stored by the save.
            const auto before = stored();
            // Drops what was said during typing, so that the texts read below start with the save
            // itself. The answers are queued after it.
            ui.clear();
            for (ui::Answer a : c.answers) ui.answer(a);
            testsupport::saveFromTypedBox(ui, w.get(), control<QAbstractButton>(w.get(), c.save), yes);
            QStringList said = ui.texts();
            if (yes) {
                // An assertion and not an expectation, since takeFirst() must not be called on an
                // empty list. Once the question is taken off, the rest must match the click's
                // messages one for one and in order.
                ASSERT_FALSE(said.isEmpty());
                EXPECT_EQ(said.takeFirst(), QStringLiteral("Save changes?"));
                EXPECT_EQ(said, clickSaid);
            } else {
                clickSaid = said;
                if (c.said && *c.said) {
                    // value(0) gives an empty text when nothing was said, so a silent click fails
                    // this check instead of reading past the list.
                    EXPECT_TRUE(said.value(0).startsWith(QLatin1String(c.said))) << said.join(QStringLiteral(" / ")).toStdString();
                } else if (c.said) {
                    EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" / ")).toStdString();
                }
            }
            if (c.stores) {
                // Stored and closed alike; the second time round the first one's entry is gone.
                EXPECT_FALSE(w->isVisible());
                const QStringList changed = changedTables(before, stored());
                // The names carry their schema, and PostgreSQL folds unquoted names to lower case,
                // so the table is looked for inside the joined list without regard to case.
                EXPECT_TRUE(changed.join(QLatin1Char(',')).contains(QLatin1String("tbInvPOHeader"), Qt::CaseInsensitive))
                    << changed.join(QStringLiteral(", ")).toStdString();
                // Compared without the blank that was typed, so this shows both that the number
                // was trimmed and that the pass stored the order once.
                EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE PONumber = 'PO9'")), QStringLiteral("1"));
                ui.verifyScriptUsed();
                continue;
            }
            EXPECT_TRUE(w->isVisible());
            // Covers every table in the snapshot and not just the window's own, so a partial write
            // elsewhere fails too, with the table named in the message.
            EXPECT_EQ(changedTables(before, stored()), QStringList());
            if (yes) {
                // Yes must leave the boxes just as the refused click left them, including any
                // change the window itself made to them while refusing.
                EXPECT_EQ(shown(*w), clickLeft);
            } else {
                clickLeft = shown(*w);
            }
            ui.verifyScriptUsed();
        }
    }
}

} // namespace
