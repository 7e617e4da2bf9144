// Every search box takes at most as many characters as the column it searches holds (the longest
// of several): a longer text can match nothing, and 60,000 characters made SQLite refuse the
// pattern.
#include "support/Fixture.h"
#include "ui/Window.h"

#include <QLineEdit>
#include <memory>

namespace {

class SearchBoxLimitsTest : public testsupport::DbTest {};

TEST_F(SearchBoxLimitsTest, EachSearchBoxTakesAtMostItsColumnsLength)
{
    const struct {
        const char* window;
        const char* box;
        int limit;   // the searched column's length
    } boxes[] = {
        {"frmDispenser", "txtSearch", 183},          // last, first and middle name with their separators
        {"frmItemLookup", "txtSearch", 200},         // ItemName
        {"frmLookup", "txtSearch", 255},             // the widest of the code tables' names (Purpose)
        {"frmBuildProduct", "txtSearch", 200},       // ItemName
        {"frmBuildProductDept", "txtSearch", 200},   // ItemName
        {"frmBuildProductSupplierOnly", "txtSearch", 200},
        {"frmRIVHeader", "txtSearchRIV", 20},        // RIVNumber
        {"frmPOHeader", "txtSearchPO", 50},
        {"frmListPO", "txtSearch", 100},
        {"frmListMultiPO", "txtSearch", 100},
        {"frmPRQuery", "txtSearch", 100},
        {"frmBuildLocation", "txtSearch", 50},
        {"frmDivision", "txtSearch", 50},
        {"frmSectionLookUp", "txtSearch", 50},
        {"frmBuildFile", "txtSearch", 50},
        {"frmBuildSupplier", "txtSearch", 50},
        {"frmCardType", "txtSearch", 50},
        {"frmBuildKit", "txtSearch", 50},
        {"frmBuildUnitOfMeasure", "txtSearch", 50},
        {"frmBuildCategory", "txtSearch", 50},
        {"frmBuildDivision", "txtSearch", 50},
        {"frmGroupType", "txtSearch", 50},
        {"frmBuildAntibioticClassification", "txtSearch", 50},
        {"frmBuildPrescription", "txtSearch", 50},
        {"frmBuildTerms", "txtSearch", 50},
        {"frmBuildBusinessType", "txtSearch", 50},
        {"frmBuildClassification", "txtSearch", 50},
        {"frmBuildLocationType", "txtSearch", 50},
        {"frmBuildSubClass", "txtSearch", 50},
    };
    const QString pasted(60000, QLatin1Char('A'));
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::string(b.window) + "." + b.box);
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(b.window)));
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QLineEdit*>(QLatin1String(b.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxLength(), b.limit);
        box->setText(pasted);
        EXPECT_EQ(box->text().size(), b.limit);
    }
}

} // namespace
