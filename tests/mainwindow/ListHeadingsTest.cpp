// Every list and picker opened as its opener opens it, with rows to show: the headings of each grid
// are the same words, in the same case, on either database engine (PostgreSQL folds the unquoted
// names of a statement to lower case, so a grid headed by its columns' names would differ).
#include "masters/locations/frmDivision.h"
#include "purchasing/frmRIVHeader.h"
#include "records/Lookup.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace {

// Seeds one connected set of hospital rows, opens the listed windows one after another by name and
// compares their grid headings with the texts written down here. A case runs in a fixed order: the
// window is created, its properties are set, its prepare step runs, it is loaded, its list step
// runs, and then its headings are read. The expected texts name no engine, so a run against either
// one is held to the same words.
class ListHeadingsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital();
        // The value seeding() returns is kept in a local until SetUp ends, so the inserts below
        // run during its lifetime; an unnamed temporary would be gone before the first of them.
        const auto seed = seeding();
        // PURCH01 is the employee here, the user in tbInvUserSettings and the Requisitioner of the
        // RIV below, so the three rows must change together.
        insertRow(QStringLiteral("PASSWORD.tbPasswordMain"),
                  {{"EmployeeId", "PURCH01"}, {"LastName", "REYES"}, {"FirstName", "JOSE"}, {"MiddleName", ""}, {"departmentid", "4"}});
        insertRow(QStringLiteral("tbInvUserSettings"), {{"UserID", "PURCH01"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "1"}, {"Location", "MAIN WAREHOUSE"}, {"Status", "A"}});
        // Ties TESTER to location 1, the location the cases below hand to windows as LocationID.
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "1"}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI SUPPLY"}, {"Status", "A"}});
        // Item 1 carries supplier 4 and gets its row at location 1 next. Its name contains an A,
        // the text the frmItemLookup case searches for, so a new name should keep one.
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "1"}, {"ItemName", "AMOXICILLIN"}, {"ItemDesc", "500MG CAPSULE"},
                                                  {"SupplierID", "4"}, {"ItemStatus", 0}, {"Packing", 10}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", "1"}, {"OnHand", 0.0}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvDivision"), {{"DivisionID", "1"}, {"DivisionName", "NURSING"}, {"Status", "A"}});
        // The date comes from the clock, so the request is dated the day of the run and does not
        // age with the test.
        insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 1}, {"RIVNumber", "1"}, {"RIVDate", QDate::currentDate()}, {"LocationID", "1"},
                                                     {"Purpose", "STOCK"}, {"Requisitioner", "PURCH01"}, {"orderStatus", "U"}});
    }

    // "grid: heading|heading|..." for every grid of the window with a header row, in object-name order.
    static QStringList headings(QWidget* w)
    {
        QStringList out;
        // findChildren searches the whole widget tree, so grids nested in other widgets are found
        // too. Its order follows that tree; sorting by name keeps differently named grids in one
        // order however the window is built.
        QList<ui::FlexGrid*> grids = w->findChildren<ui::FlexGrid*>();
        std::sort(grids.begin(), grids.end(), [](const ui::FlexGrid* a, const ui::FlexGrid* b) { return a->objectName() < b->objectName(); });
        for (const ui::FlexGrid* g : grids) {
            // Without a fixed row, row 0 would be data and not a heading. Such a grid is left out
            // here and so must not be listed in a case's expected texts.
            if (g->FixedRows() == 0) continue;
            QStringList captions;
            // Empty captions and blanks are kept, so the position of a column counts: an empty
            // first column before ID, Section Name and isActive gives "fgGrid: |ID|Section
            // Name|isActive".
            for (int c = 0; c < g->Cols(); ++c) captions << g->TextMatrix(0, c);
            out << g->objectName() + QStringLiteral(": ") + captions.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(ListHeadingsTest, EveryListAndPickerIsHeadedAlikeOnEitherEngine)
{
    // The table below fills the members by position, so a new one belongs at the end, with a
    // default. An empty function stands for a step the case does not need and is skipped.
    struct Case {
        QString window;
        QVariantMap values;   // what the opener hands over before the load
        QStringList expected;
        std::function<void(QWidget*)> prepare = {};
        std::function<void(QWidget*)> list = {};   // lists, where the opener asks for the list after the load
    };
    QList<Case> cases = {
        {"frmDispenser", {}, {"flexMSHList: Code|Name"}},
        {"frmDispenser", {{"AllEmployees", true}}, {"flexMSHList: Code|Name"}},
        {"frmItemLookup", {}, {"grdItemList: Code|Product Name|Generic|Description|Supplier|Status|Packing|ItemClassificationName"}, [this](QWidget* w) {
             // The window was made by name and is held as a plain QWidget, so the cast is what
             // reaches the search setters. They are called before the load, hence the prepare slot
             // and not the list slot.
             auto* lookup = dynamic_cast<records::ItemLookupWindow*>(w);
             lookup->setActiveConnection(db());
             lookup->setSearchString(QStringLiteral("A"));
         }},
        {"frmDivision", {}, {"grdListing: DivisionID|DivisionName|Status"}, {}, [](QWidget* w) { static_cast<frmDivision*>(w)->RefreshList(0); }},
        {"frmSectionLookUp", {}, {"fgGrid: |ID|Section Name|isActive"}},
        {"frmBuildFile", {{"BuildFileType", "Sections"}}, {"grdListing: ID|SectionName|isActive"}},
        {"frmBuildFile", {{"BuildFileType", "Procurement Methods"}}, {"grdListing: ID|Method|isActive"}},
        {"frmBuildFile", {{"BuildFileType", "Source of Fundings"}}, {"grdListing: ID|SourceName|isActive"}},
        {"frmBuildLocation", {}, {"grdLocation: Code|Location/Department|WareHouse|Dispensing Area|Status|Supply Price Formula"}},
        {"frmBuildSupplier", {}, {"grdListing: Code|Supplier Name/Description|Supplier Type|Status|Address1|Address2|Address3|Terms"}},
        {"frmBuildProduct", {}, {"grdListing: Code|Acct. Code|Product Name|Description|Supplier|In-Patient Markup|Out-Patient Markup|Status|Packing|List Cost|Classification"}},
        {"frmBuildProductSupplierOnly", {{"SupplierOnly", true}}, {"grdListing: Code|Acct. Code|Product Name|Description|Supplier|In-Patient Markup|Out-Patient Markup|Status|Packing|List Cost|Classification"}},
        {"frmBuildProductDept", {}, {"grdListing: Code|Product Name|Brand Name|Description|Supplier|In-Patient Markup|Out-Patient Markup|Status|Packing|List Cost|Classification||||Last Order Date"}},
        {"frmBuildKitItems", {}, {"grdListing: Code|Product Name|Status|Quantity|Description|List Cost"}},
        {"frmChildItems", {{"LocationID", "1"}, {"MotherItemID", "1"}}, {"fgGrid:     |ItemID|Description|Packing"}},
        {"frmRIVHeader", {}, {"grdPRList:   |Rec. # |Requesting Dept. |P.R # |P.R Date |P.O # |P.O Date |Total Cost |Requisitioner |LocationID |Status |EditFlag|EditCount"},
         {}, [](QWidget* w) { static_cast<frmRIVHeader*>(w)->LoadHeader(1); }},
        {"frmPOHeader", {}, {"grdPOList: !|Rec. #|Purchasing Dept.|Supplier|P.O. #|Trans. Date|Total Cost|SupplierID|R.I.V #|Remarks|Status|LocationID"}},
        {"frmPOTrash", {}, {"grdPOLists: Rec. #|Purchasing Dept.|Supplier|P.O. #|Trans. Date|Remarks||"}},
        {"frmPRQuery", {}, {"grdDetails: RIV #|Item|RIV Date|Qty|PO #|Back Order|PO Date|Supplier|Received|Completed"}},
        {"frmPRSuppliers", {{"LocationID", "1"}}, {"flexMSHRIV: Code |Supplier |# of Items |Due Date "}},
        {"frmCost", {{"ItemID", "1"}}, {"flexMSH: Supplier|Date Received|RR #|Unit Cost"}},
        {"frmListRIV", {{"LocationID", "1"}}, {"flexMSHRIV: RIV #|RecordNumber", "grdGrid:   |Description |Code |For Order |Requested |%  |Packing |PO Qty |PO # |Generic |GenericID |Check Mark |Qty Total |Parent |UnitCost | Sequence #|||Unit Cost|", "grdGrid:   |Code  |GL Code  |Description |SupplierID|Supplier Name               |For Order|Packing "}},
        {"frmListPO", {{"LocationID", "1"}}, {"flexMSHDetails: Product Name|Qty.|Amount|Code|Packing|SequenceNumber|||||||", "flexMSHList: P.O. #|P.O. Date|Total|P.R #|P.R Date|RecordNumber|Invoice #|Remarks"}},
        {"frmListMultiPO", {{"LocationID", "1"}}, {"flexMSHList: P.O. #|P.O. Date|Total|R.I.V #|R.I.V Date|RecordNumber|Invoice #|Remarks", "grdGrid:  |Product Name|Qty.|Amount|Code|Packing|SequenceNumber|Deal1|Deal2|Discount|AddDiscount|Vat| | | | |Total NetCost"}},
    };
    // One text shared by the windows whose list has just these three columns; a change here
    // changes the expectation of each entry that names it.
    const char* const codeOnly = "grdListing: Code|Description|Status";
    // These windows need neither property values nor a step around the load, so a name and a
    // heading are enough. frmBuildTerms and frmBuildDivision have texts of their own.
    const QList<std::pair<const char*, const char*>> codeTables = {
        {"frmBuildClassification", codeOnly}, {"frmBuildSubClass", codeOnly},     {"frmBuildCategory", codeOnly},
        {"frmBuildUnitOfMeasure", codeOnly},  {"frmBuildTerms", "grdListing: Code|Description|Days|Status"},
        {"frmGroupType", codeOnly},           {"frmBuildKit", codeOnly},          {"frmBuildPrescription", codeOnly},
        {"frmBuildAntibioticClassification", codeOnly}, {"frmBuildDivision", "grdListing: Code|Division|Status"},
        {"frmBuildLocationType", codeOnly},   {"frmBuildBusinessType", codeOnly}, {"frmCardType", codeOnly},
    };
    // The properties stay empty and both steps keep their empty defaults, so these windows are
    // simply created, loaded and read.
    for (const auto& [window, expected] : codeTables) cases.append({QLatin1String(window), {}, {QLatin1String(expected)}});
    // The code lookup of each type (1 suppliers ... 9 generic names).
    const QStringList lookups = {"Supplier|Code", "Terms of Payment|Code", "Unit of Measure|Code", "Group Description|Code", "Card Type|Code",
                                 "Code|PurposeID", "ItemName|Code", "Code|PurposeID", "GenericName|Code|Status"};
    // Types count from 1 and the list from 0, hence type - 1: type 9 takes lookups.at(8),
    // "GenericName|Code|Status". The lambda copies type because it runs after this loop has ended,
    // when a reference would dangle.
    for (int type = 1; type <= 9; ++type)
        cases.append({QStringLiteral("frmLookup"), {}, {QStringLiteral("grdLookup: ") + lookups.at(type - 1)},
                      [type](QWidget* w) { dynamic_cast<records::CodeLookupWindow*>(w)->setLookupType(type); }});
    for (const Case& c : cases) {
        // Some windows appear in several cases, frmLookup in nine of them, so the name leads to
        // the window and the headings in the failure tell which case it was.
        SCOPED_TRACE(c.window.toStdString());
        // The pointer owns the window and deletes it at the end of the round, before the next one
        // is created. A null result ends the whole test at the ASSERT, and the cases after it are
        // not run.
        std::unique_ptr<QWidget> w(ui::windows::create(c.window));
        ASSERT_NE(w, nullptr);
        // setProperty returns true only for a property the class declares. A misspelt name would
        // merely add a dynamic property and return false, which is reported here and does not pass
        // unnoticed.
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) EXPECT_TRUE(w->setProperty(it.key().toLatin1().constData(), it.value()));
        if (c.prepare) c.prepare(w.get());
        EXPECT_TRUE(ui::Window::of(w.get())->load()) << ui.last().text.toStdString();
        // frmDivision and frmRIVHeader are asked for their list by a call of their own, which
        // comes after the load as it does with their openers.
        if (c.list) c.list(w.get());
        // The comparison is case-sensitive and covers the number of grids, so a change of case, a
        // lost blank in a caption or one more headed grid each fails the case.
        EXPECT_EQ(headings(w.get()), c.expected);
    }
}

} // namespace
