// The ledger by location, purchase type, supplier and terms: the six values, the figures read back
// from the PDF, and the checks in their order.
#include "LedgerFixture.h"

#include "reports/ledger/frmPurchaseSubsidiarybyLocation.h"

using namespace ledgertest;
using namespace modInventory;

namespace {

// Fills in four filters and a period, presses cmdOK and checks the outcome. open() gives the tests
// the same start, 1 February to 1 March 2024, and they change the fields from there. A filter is
// either one value or a ticked box that stands for every value. A click that passes the window's
// checks leaves a report, a viewer and an unloaded window, while a refused one leaves a message
// and the window open. The refusals are met one at a time, by ticking one box after another
// between the clicks.
class SubsidiaryByLocationTest : public LedgerTest {
protected:
    std::unique_ptr<frmPurchaseSubsidiarybyLocation> open()
    {
        auto w = std::make_unique<frmPurchaseSubsidiarybyLocation>();
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->dtpPeriod_0->setDate(QDate(2024, 2, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 3, 1));
        return w;
    }
};

TEST_F(SubsidiaryByLocationTest, EachFilterIsOneValueOrEvery)
{
    struct Case {
        const char* name;
        bool all;
        const char* location;
        const char* type;
        const char* supplier;
        const char* terms;
        QVariantList values;
        int rows;
        QString present, absent;
    };
    // The figures tie up: 50.00 in four lines and 15.00 in one make 65.00 in five. Without the
    // 6.00 of RR-0003, a replacement, the warehouse's 50.00 becomes 44.00 in three lines. The four
    // values are the filters in the order location, purchase type, supplier, terms, with % for a
    // ticked box.
    const Case cases[] = {
        // The last day is whole: RR-0004 of the 1st of March at 08:00 is inside.
        {"every value", true, "", "", "", "", {QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%")}, 5,
         QStringLiteral("MAIN WAREHOUSE[\\s\\S]*ALPHA PHARMA[\\s\\S]*RR-0004[\\s\\S]*Total MAIN WAREHOUSE \\(4 lines\\)\\s+50\\.00[\\s\\S]*"
                        "PHARMACY[\\s\\S]*Total PHARMACY \\(1 lines\\)\\s+15\\.00[\\s\\S]*Grand total \\(5 lines\\)\\s+65\\.00"),
         QStringLiteral("RR-0005")},
        {"one of each", false, "PHARMACY", "INITIAL STOCK", "2", "CASH",
         {QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("2")}, 1,
         QStringLiteral("Location 2\\s+Purchase type 6\\s+Supplier 2\\s+Terms 2[\\s\\S]*RR-0002\\s+INV-12\\s+200\\s+GAUZE PAD"
                        "[\\s\\S]*Grand total \\(1 lines\\)\\s+15\\.00"),
         QStringLiteral("RR-0001|RR-0003")},
        {"a regular purchase of the warehouse", false, "MAIN WAREHOUSE", "REGULAR", "1", "30 DAYS",
         {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}, 3,
         QStringLiteral("RR-0001[\\s\\S]*RR-0004[\\s\\S]*Grand total \\(3 lines\\)\\s+44\\.00"), QStringLiteral("RR-0003")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        auto w = open();
        EXPECT_EQ(w->cboTransType->currentText(), QStringLiteral("REGULAR"));   // the first type preselected
        EXPECT_TRUE(w->cboTerms->currentText().isEmpty());                     // no terms preselected
        if (c.all) {
            // REGULAR is preselected, so the two texts are emptied first: the ticked boxes alone
            // then have to get the click through the checks.
            w->cboLocation->setEditText(QString());
            w->cboTransType->setEditText(QString());
            // Uses click() rather than setChecked(), because setChecked() does not emit clicked()
            // and a handler tied to that signal would not run.
            for (QCheckBox* b : {w->chkAllLocation, w->chkAllPurchaseTypes, w->chkAllSupplier, w->chkAllTerms}) b->click();
        } else {
            type(w->cboLocation, QString::fromLatin1(c.location));
            w->cboTransType->setCurrentIndex(w->cboTransType->findText(QString::fromLatin1(c.type)));
            type(w->txtSupplierCode, QString::fromLatin1(c.supplier));
            w->cboTerms->setCurrentIndex(w->cboTerms->findText(QString::fromLatin1(c.terms)));
        }
        ui.clear();
        w->cmdOK->click();
        ASSERT_TRUE(gobjReport) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reportFile(), QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"));
        QVariantList values = c.values;
        values << QDate(2024, 2, 1) << QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 990));
        const QVariantList got = parameters();
        ASSERT_EQ(got.size(), 6);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i].toString(), values[i].toString()) << i;
        EXPECT_EQ(got[4].toDate(), QDate(2024, 2, 1));
        EXPECT_EQ(got[5].toDate(), QDate(2024, 3, 1));
        EXPECT_EQ(gobjReport->rows().size(), c.rows);
        ASSERT_TRUE(viewer());
        EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Purchase Subsidiary Ledger"));
        const QString text = reportText();
        EXPECT_TRUE(has(text, c.present)) << c.present.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(has(text, c.absent)) << text.toStdString();
        closeViewers();
        EXPECT_TRUE(w->isUnloaded());
    }
}

TEST_F(SubsidiaryByLocationTest, TheChecksComeInTheirOrder)
{
    auto w = open();
    w->cboLocation->setEditText(QString());
    // The type must be emptied because the load preselects REGULAR, and with it the second message
    // would not come up.
    w->cboTransType->setEditText(QString());
    // Clears the earlier messages, clicks, and returns what this one click said. It also expects
    // no report and an open window, so it suits refused clicks; the last click of the test, which
    // prints, is made without it.
    const auto ok = [&] {
        ui.clear();
        w->cmdOK->click();
        EXPECT_FALSE(gobjReport);
        EXPECT_FALSE(w->isUnloaded());
        return ui.texts();
    };
    EXPECT_EQ(ok(), QStringList{QStringLiteral("Please select Location")});
    w->chkAllLocation->click();
    EXPECT_EQ(ok(), QStringList{QStringLiteral("No purchase type selected")});
    // A typed text that names no listed type is no type at all.
    w->cboTransType->setEditText(QStringLiteral("REGULAR' OR '%"));
    EXPECT_EQ(ok(), QStringList{QStringLiteral("No purchase type selected")});
    w->chkAllPurchaseTypes->click();
    EXPECT_EQ(ok(), QStringList{QStringLiteral("Please specify Supplier")});
    w->chkAllSupplier->click();
    EXPECT_EQ(ok(), QStringList{QStringLiteral("Please specify Terms")});
    w->chkAllTerms->click();
    // The period is not checked: a start after the end prints an empty report.
    w->dtpPeriod_0->setDate(QDate(2024, 3, 2));
    w->dtpPeriod_1->setDate(QDate(2024, 2, 1));
    ui.clear();
    w->cmdOK->click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(gobjReport);
    // The start reaches the report as picked, later than the end: the two dates are not swapped.
    // value(4) gives an invalid QVariant on a shorter list, so a missing parameter fails the
    // comparison instead of going out of range.
    EXPECT_EQ(parameters().value(4).toDate(), QDate(2024, 3, 2));
    EXPECT_TRUE(gobjReport->rows().isEmpty());
    EXPECT_TRUE(w->isUnloaded());
    ASSERT_TRUE(viewer());
}

TEST_F(SubsidiaryByLocationTest, TheSupplierCodeKeepsItsCaseAndEnterSearches)
{
    auto w = open();
    w->txtSupplierCode->setFocus();
    // Small letters show whether the field changes the case, and % and _ are wildcards in SQL that
    // have to stay plain text in the field.
    QTest::keyClicks(w->txtSupplierCode, QStringLiteral("ab%_"));
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("ab%_"));
    // No supplier has that code: Enter opens the lookup, which is left without a choice.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return 0; });
    // The answer for frmLookup is registered before the key is sent, since a modal dialog runs its
    // own event loop inside the key event and the test could not close it from here. Its 0 is
    // QDialog::Rejected.
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    EXPECT_TRUE(ui.modalsShown().contains(QStringLiteral("frmLookup")));
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("ab%_"));
    EXPECT_TRUE(w->txtSupplierName->text().isEmpty());
    EXPECT_FALSE(gobjReport);
    EXPECT_FALSE(w->isUnloaded());
}

} // namespace
