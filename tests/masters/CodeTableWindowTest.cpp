// The thirteen code-table windows as a clerk drives them: the list with its search, filter and
// orders, new entries and their codes, edits, refusals, the keys, the rights and the printed
// listing. One table of cases; each test runs every window.
#include "MastersFixture.h"

#include "masters/codetables/MaintenanceWindow.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace masterstest;

namespace {

// Runs one set of checks over thirteen table-maintenance windows. Each kKinds row describes a
// window by its table, columns, limits, messages, report and right, and the tests turn those
// values into expectations. A typical pass seeds rows, opens the window, works its controls by
// object name, then compares the grid, the recorded messages and the stored row. The windows have
// separate tables, so one pass leaves the next pass's rows alone. The message recorder and the
// rights flags are shared, so a test that counts messages clears the recorder first.
struct Kind {
    // Serves as the name the window is created by, the trace text of a failure, the lookup key
    // into kRecordNames and the stem of the exported PDF's name.
    const char* window;
    const char* caption;
    const char* table;
    const char* key;
    const char* description;
    // Tests store "A" for active and "I" for inactive here; a null also lists as active.
    const char* status;
    // Decides how a code is bound: as a number for an integer column, as text otherwise. Only a
    // text key can hold a code such as "C20", so the row counts in the new-entry test depend on it
    // too.
    bool integerKey;
    bool textOrder;      // the "Code" order is the key column's own (text) order
    int descriptionLimit;
    // The highest code a new entry may take. With a row already at this code, 32767 or 9999 for
    // the division table, the next save must be refused.
    qint64 codeLimit;
    const char* blankMessage;
    const char* report;
    // True where the report takes a "Status" parameter and so prints one status only. Where it is
    // false the listing holds active and inactive rows together: with one of each, 2 entries are
    // printed, not 1.
    bool statusParameter;
    // True where the report opens in the modal viewer. The print test must then take the report
    // while the viewer is open, since the global pointer no longer holds it afterwards.
    bool modalReport;
    const char* heading;
    // Points at the global flag itself, not at a copy, so a test can withdraw and give back the
    // right through the table row while a window is open.
    bool* right;
    // The defaulted flags come last so that most rows can leave them out. Values go by position,
    // so a row that needs only the last one, such as the group type, has to spell out the two
    // before it.
    bool saveNotice = false;   // a failed save is said in the error notice, else in a plain box
    bool printWhileEditing = false;   // PRINT stays enabled on the edit page
    bool printOnEmptyList = false;    // a page change to an empty list leaves PRINT enabled
};

// Values match the fields of Kind by position: a field added before the defaulted ones needs a
// value in each row. The order of the rows matters to the key test, which takes the category
// window as index 2.
const Kind kKinds[] = {
    {"frmBuildClassification", "Build File (Item Classification)", "tbInvClassification", "ItemClassificationID", "ItemClassificationName",
     "Status", false, false, 50, 32767, "Description is required.", "rptClassification.rpt", true, false, "CLASSIFICATION TABLE",
     &modInventory::isProdClassTable, true},
    {"frmBuildSubClass", "Build File (Sub Classification)", "tbInvSubClass", "SubClassID", "SubClassDesc", "Status", false, false, 30, 32767,
     "Invalid Description...", "rptSubClassification.rpt", false, false, "SUB CLASSIFICATION TABLE", &modInventory::isProdClassTable},
    {"frmBuildCategory", "Build File (Category)", "tbInvCategory", "CategoryID", "Category", "Active", false, false, 30, 32767,
     "Invalid Description...", "rptCategoryTable.rpt", false, false, "CATEGORY TABLE", &modInventory::isProdClassTable},
    {"frmBuildUnitOfMeasure", "Build File (Unit of Measure)", "tbInvUnitOfMeasure", "UnitOfMeasureID", "UnitOfMeasure", "Status", true,
     false, 30, 32767, "Invalid Description...", "rptUnitOfMeasure.rpt", true, false, "UNIT OF MEASURE TABLE", &modInventory::isUOMTable},
    {"frmBuildTerms", "Build File (Terms of Payment)", "tbInvTerms", "TermsID", "Terms", "Status", true, false, 50, 32767,
     "Invalid Description...", "rptTerms.rpt", false, false, "TERMS OF PAYMENT TABLE", &modInventory::isTermsTable},
    {"frmGroupType", "BUILD FILE (Group Type)", "tbInvGroupType", "GroupCode", "GroupDescription", "Status", true, false, 30, 32767,
     "Invalid Description...", "rptGroupTypes.rpt", false, false, "GROUP TYPE TABLE", &modInventory::isProdClassTable, false, false, true},
    {"frmBuildKit", "Build File (Package)", "tbInvKit", "KitID", "Kit", "Active", false, true, 30, 32767, "Invalid Description...",
     "rptKits.rpt", false, true, "PHARMACY KITS", &modInventory::isProdClassTable},
    {"frmBuildPrescription", "Type Of Prescription", "tbInvPrescriptionInMaster", "PrescriptionID", "Prescription", "Status", false, true,
     30, 32767, "Invalid Description...", "rptPrescription.rpt", false, false, "TYPES OF PRESCRIPTION", &modInventory::isProdClassTable},
    {"frmBuildAntibioticClassification", "Build File (Antibiotic Classification)", "tbInvAntibioticClass", "AntibioticClassID",
     "AntibioticClass", "Status", false, true, 30, 32767, "Invalid Description...", "rptAntibioticClassification.rpt", false, false,
     "ANTIBIOTIC CLASSIFICATION", &modInventory::isProdClassTable, true},
    {"frmBuildDivision", "Build File (Division)", "tbInvDivision", "DivisionID", "DivisionName", "Status", false, true, 50, 9999,
     "Invalid Description...", "rptDivisionTable.rpt", false, false, "DIVISION TABLE", &modInventory::isLocationTable},
    {"frmBuildLocationType", "Build File (Location Type)", "tbInvLocationType", "LocationTypeID", "LocationType", "Status", false, true, 30,
     32767, "Invalid Description...", "rptLocationType.rpt", true, false, "LOCATION TYPE TABLE", &modInventory::isLocationTable},
    {"frmBuildBusinessType", "Build File (Business Type)", "tbInvBusinessType", "BusinessTypeID", "BusinessType", "Status", false, true, 30,
     32767, "Invalid Description...", "rptBusinessType.rpt", true, false, "BUSINESS TYPE TABLE", &modInventory::isLocationTable},
    {"frmCardType", "BUILD FILE (Card Type)", "tbPharmaCardType", "CardTypeID", "CardTypeName", "Status", true, false, 30, 32767,
     "Invalid Description...", "rptPharmacyCardType.rpt", false, false, "PHARMACY CARD TYPE TABLE", &modInventory::isProdClassTable, false, true,
     true},
};

// The record each window names when it refuses a save over another workstation's change.
const std::pair<const char*, const char*> kRecordNames[] = {
    {"frmBuildClassification", "classification"}, {"frmBuildSubClass", "sub classification"}, {"frmBuildCategory", "category"},
    {"frmBuildUnitOfMeasure", "unit of measure"},  {"frmBuildTerms", "payment term"},          {"frmGroupType", "group type"},
    {"frmBuildKit", "kit"},                        {"frmBuildPrescription", "type of prescription"},
    {"frmBuildAntibioticClassification", "antibiotic classification"},                        {"frmBuildDivision", "division"},
    {"frmBuildLocationType", "location type"},     {"frmBuildBusinessType", "business type"}, {"frmCardType", "card type"},
};

// Builds the full text expected when a save meets a changed or removed row. For frmBuildKit it
// gives "This kit was changed on another workstation." and the fixed rest of the message. Keep its
// wording equal to the window's, because the tests compare the whole string.
QString changedElsewhere(const Kind& k)
{
    // Names are compared by their characters, because two equal literals need not share an
    // address.
    for (const auto& [window, record] : kRecordNames)
        if (qstrcmp(window, k.window) == 0)
            return QStringLiteral("This %1 was changed on another workstation. Nothing was saved; open it again to see the change.")
                .arg(QLatin1String(record));
    // A window added to kKinds without a record name ends here. The failure is recorded without
    // leaving the function, since the fatal assertions of the test library work only in functions
    // that return nothing.
    ADD_FAILURE() << "no record name for " << k.window;
    return QString();
}

// One opened window, driven by its controls' names.
struct Window {
    // Sole owner of the widget, which is destroyed with this struct at the end of a loop pass. The
    // struct can therefore be moved but not copied.
    std::unique_ptr<QWidget> w;
    // Finds a control by object name and type together, so a control of another class under the
    // same name counts as missing. The name goes into the failure text before the null is
    // returned, which tells the log what was not found.
    template <typename T = QWidget>
    T* c(const char* name) const
    {
        T* x = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    ui::FlexGrid* grid() const { return c<ui::FlexGrid>("grdListing"); }
    // The tests use button 0 for NEW, 1 for EDIT, 2 for REFRESH and 3 for PRINT. The temporary
    // byte array lives until the whole expression ends, so the pointer taken from it is still
    // valid inside c().
    QPushButton* option(int i) const { return c<QPushButton>(QStringLiteral("cmdOptions_%1").arg(i).toLatin1().constData()); }
    QLineEdit* description() const { return c<QLineEdit>("txtDescription"); }
    QLineEdit* code() const { return c<QLineEdit>("txtCode"); }
    // Page 0 is the list and page 1 the edit page; the tests read the current index to tell
    // whether a save or a cancel went back.
    QTabWidget* tab() const { return c<QTabWidget>("tabBuildFile"); }
    QStringList codes() const { return MastersTest::column(grid(), 0); }
    // Setting the text sends no key events, so it reaches the box exactly as given. The list
    // changes only with the Return key that follows.
    void search(const QString& text) const
    {
        auto* box = c<QLineEdit>("txtSearch");
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Row 0 is the header, so the scan starts at 1. A code that is not listed leaves the current
    // row as it was, so tests that go on to edit also check the loaded description.
    void select(const QString& code) const
    {
        for (int r = 1; r < grid()->Rows(); ++r)
            if (grid()->TextMatrix(r, 0) == code) grid()->setRow(r);
    }
    ui::Window* window() const { return ui::Window::of(w.get()); }
};

class CodeTableWindowTest : public MastersTest {
protected:
    // The window on the shared connection, or as another workstation opens it on its own.
    Window open(const Kind& k, db::Connection* workstation = nullptr)
    {
        // The factory hands back a bare pointer, and the unique_ptr takes it over at once.
        Window x{std::unique_ptr<QWidget>(ui::windows::create(QLatin1String(k.window)))};
        EXPECT_NE(x.w, nullptr) << k.window;
        // The connection has to be set before load(), which already reads the list. Set later, the
        // rows would have come from the shared connection and the window would not stand for a
        // second workstation.
        if (workstation) qobject_cast<masters::MaintenanceWindow*>(x.w.get())->setActiveConnection(*workstation);
        EXPECT_TRUE(x.window()->load()) << k.window;
        return x;
    }
    // Stores a row directly, without the window's own checks. Codes are passed as text for all
    // tables and converted here for integer keys; a null QVariant as status stores a null.
    void seed(const Kind& k, const QString& code, const QString& description, const QVariant& status)
    {
        insertRow(QLatin1String(k.table), {{QLatin1String(k.key), k.integerKey ? QVariant(code.toInt()) : QVariant(code)},
                                           {QLatin1String(k.description), description},
                                           {QLatin1String(k.status), status}});
    }
    QString descriptionOf(const Kind& k, const QString& code)
    {
        // Table and column names cannot be bound as parameters, so they are put into the statement
        // from kKinds. The code is bound with the type of its key column.
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :c").arg(QLatin1String(k.description), QLatin1String(k.table), QLatin1String(k.key)),
                      {{QStringLiteral("c"), k.integerKey ? QVariant(code.toInt()) : QVariant(code)}});
    }
    // The window opened on the edit page of one row, as EDIT on its list row opens it.
    Window editing(const Kind& k, const QString& code)
    {
        Window x = open(k);
        x.select(code);
        x.option(1)->click();
        EXPECT_EQ(x.tab()->currentIndex(), 1);
        return x;
    }
    // Goes through NEW, the description and SAVE, but checks nothing itself: a refused save leaves
    // the window on the edit page for the caller to inspect.
    void addNew(const Window& x, const QString& description)
    {
        x.option(0)->click();
        x.description()->setText(description);
        // Looked up directly and not through c(), because c() would record a failure for each
        // window that has no such box. Where the box exists it is filled with 30 days before the
        // save.
        if (auto* days = x.w->findChild<QLineEdit*>(QStringLiteral("txtNoDays"))) days->setText(QStringLiteral("30"));
        x.c<QPushButton>("cmdSave")->click();
    }
};

TEST_F(CodeTableWindowTest, EveryWindowOpensByItsNameOnItsListPage)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        const Window x = open(k);
        EXPECT_EQ(x.w->windowTitle(), QLatin1String(k.caption));
        EXPECT_EQ(x.tab()->currentIndex(), 0);
        EXPECT_FALSE(x.grid()->isEnabled());   // an empty table
        // Opened, every button stands as designed: the page states come with the first page change.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(x.option(i)->isEnabled()) << i;
        EXPECT_TRUE(x.tab()->isTabEnabled(1));
        EXPECT_EQ(x.description()->maxLength(), k.descriptionLimit);
        EXPECT_EQ(headers(x.grid()).first(), QStringLiteral("Code"));
        EXPECT_EQ(headers(x.grid()).last(), QStringLiteral("Status"));

        // EDIT on the empty list opens a new entry.
        x.option(1)->click();
        ASSERT_EQ(x.tab()->currentIndex(), 1);
        EXPECT_EQ(x.code()->text(), QStringLiteral("New"));
        EXPECT_EQ(x.option(3)->isEnabled(), k.printWhileEditing);
        // This cancel is a page change back to the list, so the button states are now worked out
        // from the rows. With no rows, EDIT, REFRESH and the edit tab go off, while NEW stays on
        // as the way to a first entry.
        x.c<QPushButton>("cmdCancel")->click();
        ASSERT_EQ(x.tab()->currentIndex(), 0);
        EXPECT_FALSE(x.option(1)->isEnabled());
        EXPECT_FALSE(x.option(2)->isEnabled());
        EXPECT_EQ(x.option(3)->isEnabled(), k.printOnEmptyList);
        EXPECT_FALSE(x.tab()->isTabEnabled(1));
        EXPECT_TRUE(x.option(0)->isEnabled());
        EXPECT_TRUE(x.option(4)->isEnabled());
    }
    // Nothing clears the recorder in this test, so one check after the loop covers all the
    // windows.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CodeTableWindowTest, AListingOnTheListPageChangesTheGridAlone)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        seed(k, QStringLiteral("5"), QStringLiteral("ACTIVE ONE"), QStringLiteral("A"));
        const Window x = open(k);
        x.option(0)->click();
        x.c<QPushButton>("cmdCancel")->click();   // a page change over a list with rows
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(x.option(i)->isEnabled()) << i;

        // No inactive rows: the grid goes off, the buttons stay, so the inactive list still prints.
        x.c<QCheckBox>("chkActive")->click();
        EXPECT_TRUE(x.codes().isEmpty());
        EXPECT_FALSE(x.grid()->isEnabled());
        x.search(QStringLiteral("NOTHING"));
        // REFRESH follows a search that found nothing, yet the inactive filter is still set, so
        // the list stays empty. Even this second listing must leave the buttons alone.
        x.option(2)->click();
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(x.option(i)->isEnabled()) << i;
        EXPECT_TRUE(x.tab()->isTabEnabled(1));
        x.c<QCheckBox>("chkActive")->click();
        EXPECT_TRUE(x.grid()->isEnabled());
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(CodeTableWindowTest, TheListSearchesFiltersAndOrders)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        // The four rows separate the rules. By description they run ASPIRIN, PARACETAMOL, ZINC,
        // which is 10, 2, 3, while by number the order is 2, 3, 10. Row 9 shares the start "PARA"
        // with row 2 but is inactive, so it shows whether a search respects the status filter.
        seed(k, QStringLiteral("2"), QStringLiteral("PARACETAMOL"), QStringLiteral("A"));
        seed(k, QStringLiteral("10"), QStringLiteral("ASPIRIN"), QStringLiteral("A"));
        seed(k, QStringLiteral("9"), QStringLiteral("PARA X"), QStringLiteral("I"));
        seed(k, QStringLiteral("3"), QStringLiteral("ZINC"), QVariant());   // no status: active
        const Window x = open(k);
        EXPECT_EQ(x.codes(), (QStringList{"10", "2", "3"}));   // by description
        // The status is read from the last column by count, not by a fixed index, because the
        // windows may show other columns before it.
        EXPECT_EQ(column(x.grid(), x.grid()->Cols() - 1), (QStringList{"Active", "Active", "Active"}));

        x.c<QRadioButton>("optSorting_0")->click();
        // As text "10" sorts before "2", because "1" comes before "2". A numeric order puts 10
        // last.
        EXPECT_EQ(x.codes(), k.textOrder ? (QStringList{"10", "2", "3"}) : (QStringList{"2", "3", "10"}));
        x.c<QRadioButton>("optSorting_1")->click();

        x.c<QCheckBox>("chkActive")->click();
        EXPECT_EQ(x.codes(), (QStringList{"9"}));   // only the inactive ones
        x.c<QCheckBox>("chkActive")->click();

        // Lower case finds PARACETAMOL, so the search ignores case. PARA X matches as well but is
        // inactive and stays out.
        x.search(QStringLiteral("para"));
        EXPECT_EQ(x.c<QLineEdit>("txtSearch")->text(), QStringLiteral("para"));
        EXPECT_EQ(x.codes(), (QStringList{"2"}));
        x.option(2)->click();   // REFRESH lists the whole table again
        EXPECT_EQ(x.codes(), (QStringList{"10", "2", "3"}));
        // The leading percent lets C stand anywhere. PARACETAMOL has letters after its C and is
        // still found, so the end of the search text is open without a second percent. ASPIRIN has
        // no C and drops out.
        x.search(QStringLiteral("%C"));   // the user's wildcard
        EXPECT_EQ(x.codes(), (QStringList{"2", "3"}));
        // The apostrophe must reach the query as plain data. If it broke the statement, an error
        // message would show, and the check after the loop would catch it.
        x.search(QStringLiteral("O'B"));
        EXPECT_TRUE(x.codes().isEmpty());
        EXPECT_FALSE(x.grid()->isEnabled());
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(CodeTableWindowTest, NewEntriesTakeTheLargestNumericCodePlusOne)
{
    // An empty table gives code 1. After 9 and 10 are added the next code must be 11: a largest
    // code taken by text order would be "9", and the code after it, 10, is already in use.
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        const Window x = open(k);
        addNew(x, QStringLiteral("FIRST"));
        EXPECT_EQ(x.tab()->currentIndex(), 0);
        EXPECT_EQ(x.codes(), (QStringList{"1"}));
        EXPECT_EQ(descriptionOf(k, QStringLiteral("1")), QStringLiteral("FIRST"));

        seed(k, QStringLiteral("9"), QStringLiteral("NINE"), QStringLiteral("A"));
        seed(k, QStringLiteral("10"), QStringLiteral("TEN"), QStringLiteral("A"));
        // A code that is not a number must not disturb the search for the largest one. It exists
        // only where the key is text, so those tables end with five rows (1, 9, 10, 11 and C20)
        // and the integer ones with four.
        if (!k.integerKey && k.descriptionLimit) seed(k, QStringLiteral("C20"), QStringLiteral("OTHER"), QStringLiteral("A"));
        addNew(x, QStringLiteral("NEXT"));
        EXPECT_EQ(descriptionOf(k, QStringLiteral("11")), QStringLiteral("NEXT"));
        EXPECT_EQ(count(QLatin1String(k.table)), k.integerKey ? 4 : 5);
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(CodeTableWindowTest, EditChangesTheRowUnderItsCode)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        seed(k, QStringLiteral("4"), QStringLiteral("OLD NAME"), QStringLiteral("A"));
        const Window x = editing(k, QStringLiteral("4"));
        EXPECT_EQ(x.code()->text(), QStringLiteral("4"));
        EXPECT_EQ(x.description()->text(), QStringLiteral("OLD NAME"));
        // While a row is being edited, NEW and the grid are closed, so the clerk cannot move to
        // another record without a save or a cancel.
        EXPECT_FALSE(x.option(0)->isEnabled());
        EXPECT_FALSE(x.grid()->isEnabled());
        EXPECT_EQ(x.option(3)->isEnabled(), k.printWhileEditing);
        x.description()->setText(QStringLiteral("NEW NAME"));
        x.c<QRadioButton>("optStatus_1")->setChecked(true);
        x.c<QPushButton>("cmdSave")->click();
        EXPECT_EQ(count(QLatin1String(k.table)), 1);
        EXPECT_EQ(descriptionOf(k, QStringLiteral("4")), QStringLiteral("NEW NAME"));
        EXPECT_TRUE(x.codes().isEmpty());   // now inactive
        // Cancel goes back without writing.
        x.c<QCheckBox>("chkActive")->click();
        // No select() is needed: the list now shows inactive rows, and row 4 is the only row in
        // the table.
        x.option(1)->click();
        x.description()->setText(QStringLiteral("NOT SAVED"));
        x.c<QPushButton>("cmdCancel")->click();
        EXPECT_EQ(x.tab()->currentIndex(), 0);
        EXPECT_EQ(descriptionOf(k, QStringLiteral("4")), QStringLiteral("NEW NAME"));
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

// A stored row whose every column holds a value of its own, opened, its description changed and
// saved: every other column stays as stored, whether the window shows it or not.
TEST_F(CodeTableWindowTest, ASaveWritesBackEveryColumnItDidNotChange)
{
    // Columns that only some tables have, matched by table name below. A table not named here is
    // tested with its key, description, status and EditCount alone.
    const std::pair<const char*, QVariantMap> extras[] = {
        {"tbInvTerms", {{"NoDays", 45}}},
        {"tbInvAntibioticClass", {{"WithReturnPolicy", 1}, {"ReturnDays", 7}}},
        {"tbInvClassification", {{"ClassificationType", "N"}, {"isFixedAsset", 1}, {"Starter", 1}}},
    };
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        // The inactive status and the non-zero numbers are chosen on purpose: a save that put back
        // zero, an empty text or an active status would show up as a difference.
        QVariantMap row{{QLatin1String(k.key), k.integerKey ? QVariant(4) : QVariant(QStringLiteral("4"))},
                        {QLatin1String(k.description), QStringLiteral("STORED NAME")},
                        {QLatin1String(k.status), QStringLiteral("I")},
                        {QStringLiteral("EditCount"), 3}};
        for (const auto& [table, columns] : extras)
            if (qstrcmp(table, k.table) == 0) row.insert(columns);
        insertRow(QLatin1String(k.table), row);
        const QVariant key = row.value(QLatin1String(k.key));
        const auto before = storedRow(QLatin1String(k.table), QLatin1String(k.key), key);

        const Window x = open(k);
        // The stored row is inactive, so it is not in the list until the filter is switched.
        x.c<QCheckBox>("chkActive")->click();
        x.select(QStringLiteral("4"));
        x.option(1)->click();
        ASSERT_EQ(x.description()->text(), QStringLiteral("STORED NAME"));
        x.description()->setText(QStringLiteral("RENAMED"));
        x.c<QPushButton>("cmdSave")->click();
        // Compares the whole stored row with the copy taken before the window was opened; the
        // description is the one column allowed to differ.
        expectOnlyChanged(before, storedRow(QLatin1String(k.table), QLatin1String(k.key), key), {QLatin1String(k.description)});
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(CodeTableWindowTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    // Declared outside the loop because each pass's second window works on this connection. It
    // must outlive them, and locals are destroyed in reverse order.
    const std::unique_ptr<db::Connection> workstation = testsupport::secondConnection();
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        ui.clear();
        seed(k, QStringLiteral("4"), QStringLiteral("OLD NAME"), QStringLiteral("A"));
        const Window first = open(k);
        const Window second = open(k, workstation.get());
        // Both windows must load the row before either one saves. That is what makes the second
        // window's copy out of date once the first save is written.
        for (const Window* x : {&first, &second}) {
            x->select(QStringLiteral("4"));
            x->option(1)->click();
            ASSERT_EQ(x->description()->text(), QStringLiteral("OLD NAME"));
        }
        first.description()->setText(QStringLiteral("FIRST CLERK"));
        first.c<QPushButton>("cmdSave")->click();
        second.description()->setText(QStringLiteral("SECOND CLERK"));
        second.c<QRadioButton>("optStatus_1")->setChecked(true);
        second.c<QPushButton>("cmdSave")->click();
        // Exactly one message: the first clerk's save was silent, and the only text comes from the
        // refused second save.
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, changedElsewhere(k));
        EXPECT_EQ(descriptionOf(k, QStringLiteral("4")), QStringLiteral("FIRST CLERK"));
        // The second clerk changed the status as well. No inactive row may exist, which shows that
        // the refused save did not write a part of its fields.
        EXPECT_EQ(count(QLatin1String(k.table), QStringLiteral("%1 = 'I'").arg(QLatin1String(k.status))), 0);
        EXPECT_EQ(second.tab()->currentIndex(), 1);
        EXPECT_EQ(second.description()->text(), QStringLiteral("SECOND CLERK"));
        EXPECT_TRUE(second.c<QRadioButton>("optStatus_1")->isChecked());

        // Opened again, the change is shown and a save over it is the clerk's own choice.
        second.c<QPushButton>("cmdCancel")->click();
        second.select(QStringLiteral("4"));
        second.option(1)->click();
        EXPECT_EQ(second.description()->text(), QStringLiteral("FIRST CLERK"));
        second.description()->setText(QStringLiteral("SECOND CLERK"));
        second.c<QPushButton>("cmdSave")->click();
        // The count is still one, so the save after reopening raised no new message: loading the
        // row again made the window's copy current.
        EXPECT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(descriptionOf(k, QStringLiteral("4")), QStringLiteral("SECOND CLERK"));

        // A row removed meanwhile is not made again under a new code.
        first.select(QStringLiteral("4"));
        first.option(1)->click();
        {
            // The statement runs under the fixture's seeding guard, which ends with this block,
            // before the window saves. The this-> is needed because the new variable already hides
            // the method of the same name in its own initializer.
            const auto seeding = this->seeding();
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(k.table)));
        }
        first.description()->setText(QStringLiteral("FIRST AGAIN"));
        first.c<QPushButton>("cmdSave")->click();
        // A removed row gives the same message as a changed one. The count of zero that follows
        // shows that the save did not fall back to an insert.
        EXPECT_EQ(ui.last().text, changedElsewhere(k));
        EXPECT_EQ(count(QLatin1String(k.table)), 0);
        EXPECT_EQ(first.tab()->currentIndex(), 1);
    }
}

TEST_F(CodeTableWindowTest, ABlankDescriptionIsRefusedAndTheEditPageKeepsWhatWasTyped)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        ui.clear();
        const Window x = open(k);
        x.option(0)->click();
        EXPECT_EQ(x.code()->text(), QStringLiteral("New"));
        // Three spaces count as blank for the check, but the box keeps them as typed: the refusal
        // must not trim or clear the clerk's entry.
        x.description()->setText(QStringLiteral("   "));
        x.c<QPushButton>("cmdSave")->click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, QLatin1String(k.blankMessage));
        EXPECT_EQ(x.tab()->currentIndex(), 1);
        EXPECT_EQ(x.description()->text(), QStringLiteral("   "));
        EXPECT_EQ(count(QLatin1String(k.table)), 0);
    }
}

TEST_F(CodeTableWindowTest, BeyondTheLastCodeASaveSaysSoAndWritesNothing)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        ui.clear();
        // With this row stored, the largest code plus one would be 32768, or 10000 for the
        // division table, which is above the limit.
        seed(k, QString::number(k.codeLimit), QStringLiteral("LAST"), QStringLiteral("A"));
        const Window x = open(k);
        addNew(x, QStringLiteral("ONE TOO MANY"));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.last().text.contains(QStringLiteral("No more codes are free in"))) << ui.last().text.toStdString();
        EXPECT_EQ(x.tab()->currentIndex(), 1);
        EXPECT_EQ(count(QLatin1String(k.table)), 1);
    }
}

TEST_F(CodeTableWindowTest, WithoutItsRightAWindowShowsRowsReadOnly)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        ui.clear();
        seed(k, QStringLiteral("5"), QStringLiteral("FIVE"), QStringLiteral("A"));
        // All rights are given first so that the one withdrawn next is the only one missing. It
        // also undoes whatever the previous pass left.
        grantAll(true);
        *k.right = false;
        const Window x = open(k);
        EXPECT_FALSE(x.option(0)->isEnabled()) << "NEW";
        x.option(1)->click();
        ASSERT_EQ(x.tab()->currentIndex(), 1);
        EXPECT_EQ(x.description()->text(), QStringLiteral("FIVE"));
        EXPECT_FALSE(x.description()->isEnabled());
        EXPECT_FALSE(x.c<QPushButton>("cmdSave")->isEnabled());
        EXPECT_TRUE(x.c<QPushButton>("cmdCancel")->isEnabled());
        // The save itself checks again.
        x.description()->setText(QStringLiteral("CHANGED"));
        // The save button is disabled and would ignore a click, so the slot is called by name.
        // This reaches the right check inside the save, which must hold even when the button state
        // does not stop the call.
        QMetaObject::invokeMethod(x.w.get(), "cmdSave_Click");
        EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
        EXPECT_EQ(descriptionOf(k, QStringLiteral("5")), QStringLiteral("FIVE"));
        // The right given back, the same window writes.
        *k.right = true;
        x.c<QPushButton>("cmdCancel")->click();
        x.option(1)->click();
        EXPECT_TRUE(x.description()->isEnabled());
    }
}

TEST_F(CodeTableWindowTest, TheSmallTablesFollowTheBuildMenuRightAtTheSitesThatHaveIt)
{
    // In kKinds these seven windows go by isProdClassTable; here that holds for one site only. The
    // classification window has the same right there but is not in this list.
    const char* small[] = {"frmBuildCategory", "frmBuildSubClass", "frmGroupType", "frmBuildAntibioticClassification",
                           "frmBuildPrescription", "frmCardType", "frmBuildKit"};
    for (const char* site : {"VLOX", "GOVRT", "ZIRNO"}) {
        modInventory::gstrClientName = QLatin1String(site);
        for (const bool build : {false, true}) {
            modInventory::isBuildMenus = build;
            // The two flags are set against each other, so reading the wrong one gives the
            // opposite result. With build false, NEW is closed at VLOX and GOVRT but open at
            // ZIRNO.
            modInventory::isProdClassTable = !build;
            for (const char* name : small) {
                SCOPED_TRACE(std::string(site) + " " + name);
                const Window x{std::unique_ptr<QWidget>(ui::windows::create(QLatin1String(name)))};
                ASSERT_TRUE(x.window()->load());
                const bool vloxGovrt = QLatin1String(site) != QLatin1String("ZIRNO");
                EXPECT_EQ(x.option(0)->isEnabled(), vloxGovrt ? build : !build);
            }
        }
    }
}

TEST_F(CodeTableWindowTest, KeysOfTheListAndTheEditPage)
{
    const Kind& k = kKinds[2];   // category
    seed(k, QStringLiteral("1"), QStringLiteral("ANALGESICS"), QStringLiteral("A"));
    seed(k, QStringLiteral("2"), QStringLiteral("VITAMINS"), QStringLiteral("A"));
    const Window x = open(k);
    // Keyboard focus is reported only for the active window, so the window is activated before the
    // focus checks.
    activate(x.w.get());
    // A letter typed in the grid starts a search in the box; Enter runs it.
    x.grid()->setFocus();
    QTest::keyClick(x.grid(), Qt::Key_V);
    auto* search = x.c<QLineEdit>("txtSearch");
    EXPECT_EQ(search->text(), QStringLiteral("V"));
    EXPECT_EQ(QApplication::focusWidget(), search);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(x.codes(), (QStringList{"2"}));
    // The search gives the focus back to the grid, so a second Return opens the row that was
    // found.
    EXPECT_EQ(QApplication::focusWidget(), x.grid());
    // Enter in the grid opens the row.
    QTest::keyClick(x.grid(), Qt::Key_Return);
    ASSERT_EQ(x.tab()->currentIndex(), 1);
    EXPECT_EQ(x.description()->text(), QStringLiteral("VITAMINS"));
    EXPECT_EQ(QApplication::focusWidget(), x.description());
    // The edit page: upper case, no apostrophe (a quote and a percent stay); Enter moves on; the
    // box takes no more than its length.
    x.description()->clear();
    // The apostrophe is dropped and the rest is put in upper case, which leaves 13 characters. Of
    // the 40 typed next only 17 fit, since this box holds 30.
    QTest::keyClicks(x.description(), QStringLiteral("b'\"%12 complex"));
    EXPECT_EQ(x.description()->text(), QStringLiteral("B\"%12 COMPLEX"));
    QTest::keyClicks(x.description(), QString(40, QLatin1Char('x')));
    EXPECT_EQ(x.description()->text().size(), 30);
    QTest::keyClick(x.description(), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), x.description());
    // Enter on the save button presses it.
    x.description()->setText(QStringLiteral("B12 COMPLEX"));
    x.c<QPushButton>("cmdSave")->setFocus();
    QTest::keyClick(x.c<QPushButton>("cmdSave"), Qt::Key_Return);
    EXPECT_EQ(x.tab()->currentIndex(), 0);
    EXPECT_EQ(descriptionOf(k, QStringLiteral("2")), QStringLiteral("B12 COMPLEX"));
    // A pasted apostrophe is stored as it is.
    x.select(QStringLiteral("1"));
    x.option(1)->click();
    // Text set this way sends no key events and so passes by the typing filter. Both apostrophes
    // must arrive in the table unchanged.
    x.description()->setText(QStringLiteral("O'BRIEN'S"));
    x.c<QPushButton>("cmdSave")->click();
    EXPECT_EQ(descriptionOf(k, QStringLiteral("1")), QStringLiteral("O'BRIEN'S"));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

// Every table's edit page closed over a typed description asks "Save changes?" first.
TEST_F(CodeTableWindowTest, ClosingOverTypedWorkAsksSaveChanges)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        seed(k, QStringLiteral("4"), QStringLiteral("OLD NAME"), QStringLiteral("A"));
        // seed() writes no value for NoDays. The terms row gets 30 here, the same number that
        // addNew types, and no condition is needed because the table holds just this row.
        if (qstrcmp(k.table, "tbInvTerms") == 0) {
            const auto setup = seeding();
            db().exec(QStringLiteral("UPDATE tbInvTerms SET NoDays = 30"));
        }
        // Only the widget is handed on: it is moved out of the temporary Window before that is
        // destroyed, so the caller becomes its owner.
        expectClosingAsksOverTypedWork([&] { return std::move(editing(k, QStringLiteral("4")).w); },
                                       [](QWidget* w) {
                                           auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
                                           box->setText(QStringLiteral("TYPED NAME"));
                                           return box;
                                       },
                                       [&] { return descriptionOf(k, QStringLiteral("4")); }, QStringLiteral("TYPED NAME"));
    }
}

// A save the database refuses: the window says why in its own box and keeps what was typed.
TEST_F(CodeTableWindowTest, AFailedSaveIsSaidInTheWindowsBoxAndTheEditPageStays)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        seed(k, QStringLiteral("7"), QStringLiteral("SEVENTH ENTRY"), QStringLiteral("A"));
        const Window x = editing(k, QStringLiteral("7"));
        x.description()->setText(QStringLiteral("RENAMED"));
        ui.clear();
        {
            // The failure is in force only inside this block. The checks below read the table
            // again under normal conditions.
            FailingWrite failing(db(), QLatin1String(k.table), QStringLiteral("UPDATE"));
            x.c<QPushButton>("cmdSave")->click();
        }
        ASSERT_FALSE(ui.messages().isEmpty());
        const ui::Message shown = ui.last();
        EXPECT_EQ(shown.buttons, ui::Buttons::OK);
        // Two of the windows, classification and antibiotic classification, report through the
        // error notice with its critical icon. The others show a box without an icon and without
        // the call for IT staff.
        if (k.saveNotice) {
            EXPECT_EQ(shown.icon, ui::Icon::Critical);
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.")))
                << shown.text.toStdString();
        } else {
            EXPECT_EQ(shown.icon, ui::Icon::None) << shown.text.toStdString();
            EXPECT_FALSE(shown.text.contains(QStringLiteral("Please contact IT Personnel"))) << shown.text.toStdString();
        }
        EXPECT_EQ(x.tab()->currentIndex(), 1);
        EXPECT_EQ(x.description()->text(), QStringLiteral("RENAMED"));
        EXPECT_EQ(descriptionOf(k, QStringLiteral("7")), QStringLiteral("SEVENTH ENTRY"));
    }
}

TEST_F(CodeTableWindowTest, PrintShowsTheTableListingOfTheStatusShown)
{
    // The modal viewer lets the report go when it closes: the test keeps the one it showed.
    std::shared_ptr<report::Report> shown;
    // The handler runs in place of the user while the viewer is open. Copying the shared pointer
    // keeps the report alive after the window has dropped its own.
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog*) {
        shown = modInventory::gobjReport;
        return 0;
    });
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.window);
        seed(k, QStringLiteral("7"), QStringLiteral("SEVENTH ENTRY"), QStringLiteral("A"));
        seed(k, QStringLiteral("8"), QStringLiteral("RETIRED ENTRY"), QStringLiteral("I"));
        const Window x = open(k);
        // Both pointers are emptied before the click, so a report left from the previous pass
        // cannot be taken for this one.
        modInventory::gobjReport.reset();
        shown.reset();
        // The recorder's list of modal windows grows over the whole test, so the check uses the
        // difference and not the total.
        const auto modalsBefore = ui.modalsShown().size();
        x.option(3)->click();
        const std::shared_ptr<report::Report> printed = k.modalReport ? shown : modInventory::gobjReport;
        ASSERT_TRUE(printed) << ui.last().text.toStdString();
        EXPECT_TRUE(printed->path().endsWith(QLatin1String(k.report), Qt::CaseInsensitive));
        if (k.statusParameter) {
            EXPECT_EQ(printed->findParameter(QStringLiteral("Status"))->value(), QStringLiteral("A"));
        }
        EXPECT_EQ(ui.modalsShown().size() - modalsBefore, k.modalReport ? 1 : 0);
        const QString pdf = tempDir.filePath(QLatin1String(k.window) + QStringLiteral(".pdf"));
        // The report is printed to a file and its text read back, so the checks cover what reaches
        // the paper and not just the parameters.
        printed->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        for (const char* s : {"Test Hospital", "1 Test Street", k.heading, "SEVENTH ENTRY", "Page 1 of 1"})
            EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("RETIRED ENTRY")), !k.statusParameter);
        EXPECT_TRUE(text.contains(k.statusParameter ? QStringLiteral("Number of entries: 1") : QStringLiteral("Number of entries: 2")));
        if (k.statusParameter) {
            // The same window prints again with the filter switched, which shows that the
            // parameter follows the box at the moment of printing. The global pointer can be read
            // directly here, because no window with a status parameter uses the modal viewer.
            x.c<QCheckBox>("chkActive")->click();
            x.option(3)->click();
            EXPECT_EQ(modInventory::gobjReport->findParameter(QStringLiteral("Status"))->value(), QStringLiteral("I"));
            modInventory::gobjReport->exportPdf(pdf);
            EXPECT_TRUE(reporttest::pdfText(pdf).contains(QStringLiteral("RETIRED ENTRY")));
        }
        for (QWidget* viewer : ui.modelessShown()) delete viewer;
    }
}

} // namespace
