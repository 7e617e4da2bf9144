/*
 * Checks how clsSupplier loads, saves, numbers and searches the rows of tbInvSupplier, with short
 * checks of generic names, lot numbers and invoice entries at the end. SetUp stores one supplier,
 * code 41, with a value in the columns that depend on the site or on switch 80, and the tests take
 * their records from fresh(). The site in gstrClientName and the switch decide which columns a
 * load reads and a save writes, so a test sets both before it loads. Results are checked twice: in
 * the fields of the record, and in the table through cell() and count().
 */
#include "RecordsFixture.h"
#include "mainwindow/frmLookup.h"
#include "records/clsGeneric.h"
#include "records/clsInvoiceEntry.h"
#include "records/clsLotNumber.h"
#include "records/clsSupplier.h"

#include <QPushButton>

using namespace modInventory;
using recordtest::RecordTest;

namespace {

// Terms 3 and supplier 41 are the common ground of the tests: codes given later follow from 41
// being the highest, and row counts start from this one supplier. Changing the seeded values
// changes the expected results in several tests.
class SupplierTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 3}, {"Terms", "30 DAYS"}, {"NoDays", 30}, {"Status", "A"}});
        supplier(QStringLiteral("41"), QStringLiteral("J.M. TRADER'S"),
                 {{"SupplierType", "R"}, {"Address1", "1 PIER ROAD"}, {"TermsID", 3}, {"TelNum", "555-0101"}, {"FreeGoods", 1},
                  {"isVAT", 1}, {"ContactPerson", "ANA"}, {"SSL", 2.5}, {"POMonthsToDeliver", 1}, {"DOHSupplierCode", "D-41"},
                  {"TIN", "123"}, {"DTDay", 5}, {"Remarks", "CASH ONLY"}, {"PDEANum", "PDEA-9"}});
    }
    // Gives an empty record already tied to the test database. A new one matters wherever the site
    // has changed, because a record that still holds the code asked for answers without reading
    // the table again.
    clsSupplier fresh()
    {
        clsSupplier s;
        s.setActiveConnection(db());
        return s;
    }
};

// Three outcomes are told apart by the return value: a row found gives true, an unknown code gives
// false with the fields emptied, and a blank code gives true with the fields emptied.
TEST_F(SupplierTest, LoadsByCodeOnceAndAsNewWhenNotFound)
{
    clsSupplier s = fresh();
    EXPECT_TRUE(s.LoadSupplier(QStringLiteral("41")));
    EXPECT_EQ(s.SupplierName, QStringLiteral("J.M. TRADER'S"));
    EXPECT_TRUE(s.FreeGoods);
    EXPECT_TRUE(s.VATSupplier);
    EXPECT_EQ(s.SSL, 2.5);
    EXPECT_EQ(s.DT, 1);
    EXPECT_EQ(s.DTDay, 0);              // site KWZT only
    EXPECT_EQ(s.Remarks, QString());    // site WOTRA only
    EXPECT_EQ(s.PDEANumber, QString()); // switch 80 only
    EXPECT_EQ(s.Terms()->Description, QStringLiteral("30 DAYS"));
    // Counts statements for the load and the terms together. Both were fetched above, so a second
    // request for the same code must cost 0; a reload that dropped the linked terms would show up
    // here as a statement.
    EXPECT_EQ(statementsOf([&] {
                  EXPECT_TRUE(s.LoadSupplier(QStringLiteral("41")));
                  s.Terms();
              }),
              0);
    // A code without a row leaves nothing of the supplier held before.
    EXPECT_FALSE(s.LoadSupplier(QStringLiteral("99")));
    // The failed load must clear what code 41 left behind, the linked terms included. Otherwise a
    // later save could store the old supplier's values under another code.
    EXPECT_EQ(s.SupplierID, QString());
    EXPECT_EQ(s.Status, QString());
    EXPECT_FALSE(s.FreeGoods);
    EXPECT_EQ(s.TIN, QString());
    EXPECT_EQ(s.Terms()->Code, 0);
    // Built into the statement text, this code would make the condition true and find a row. It
    // has to be compared as one plain value, which matches nothing.
    EXPECT_FALSE(s.LoadSupplier(QStringLiteral("41' OR '1'='1")));
    // No code: an empty record, and no failure; the code already held answers first.
    ASSERT_TRUE(s.LoadSupplier(QStringLiteral("41")));
    const qint64 before = db().statementCount();
    EXPECT_TRUE(s.LoadSupplier(QStringLiteral("41")));
    EXPECT_EQ(db().statementCount(), before);
    for (const char* blank : {"  ", ""}) {
        EXPECT_TRUE(s.LoadSupplier(QLatin1String(blank))) << '"' << blank << '"';
        EXPECT_EQ(s.SupplierName, QString());
        EXPECT_EQ(s.Terms()->Code, 0);
    }
}

TEST_F(SupplierTest, SiteAndSwitchColumns)
{
    // Each case gives the site, whether switch 80 is on, what a load must read from supplier 41,
    // and whether the values set afterwards must reach the table. The drug agency number follows
    // the switch, so its reading and writing share the one flag.
    const struct {
        const char* site;
        bool pdea;
        double dtDayRead;
        const char* remarksRead;
        const char* pdeaRead;
        bool dtDayWritten;
        bool remarksWritten;
    } cases[] = {
        {"", false, 0, "", "", false, false},
        {"KWZT", false, 5, "", "", true, false},
        {"ZEV", false, 5, "", "", true, false},
        {"WOTRA", false, 0, "CASH ONLY", "", false, true},
        {"", true, 0, "", "PDEA-9", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.site)).arg(int(c.pdea)).toStdString());
        gstrClientName = QLatin1String(c.site);
        // The switch stays on once it is seeded, so the case that needs it stands last. A case
        // added after it would run with the switch on too.
        if (c.pdea) seedSwitch(QStringLiteral("80"), 1);
        clsSupplier s = fresh();
        ASSERT_TRUE(s.LoadSupplier(QStringLiteral("41")));
        EXPECT_EQ(s.DTDay, c.dtDayRead);
        EXPECT_EQ(s.Remarks, QLatin1String(c.remarksRead));
        EXPECT_EQ(s.PDEANumber, QLatin1String(c.pdeaRead));
        // The code "New" turns the loaded record into a new supplier: Update inserts a row and
        // puts the code it assigned into SupplierID, which is how the row is found again below.
        s.SupplierID = QStringLiteral("New");
        s.SupplierName = QStringLiteral("COPY %1").arg(++n);
        s.DTDay = 9;
        s.Remarks = QStringLiteral("  NET 30  ");
        s.PDEANumber = QStringLiteral("PDEA-NEW");
        EXPECT_TRUE(s.Update());
        const QString code = s.SupplierID;
        // A column left out of the insert may hold NULL or a default of 0; both read as 0 here, so
        // the check accepts either. The remarks are also expected without their surrounding
        // blanks.
        EXPECT_EQ(cell("tbInvSupplier", "DTDay", "SupplierID = :c", {{"c", code}}).toDouble(), c.dtDayWritten ? 9 : 0);
        EXPECT_EQ(cell("tbInvSupplier", "Remarks", "SupplierID = :c", {{"c", code}}).toString(),
                  c.remarksWritten ? QStringLiteral("NET 30") : QString());
        EXPECT_EQ(cell("tbInvSupplier", "PDEANum", "SupplierID = :c", {{"c", code}}).toString(), c.pdea ? QStringLiteral("PDEA-NEW") : QString());
    }
}

TEST_F(SupplierTest, ASupplierLoadedAndSavedKeepsTheColumnsItsSiteDoesNotShow)
{
    // At site ZEV the save writes the delivery days, which the load left at 0: every save of a
    // supplier there wrote 0 over the days stored.
    for (const char* site : {"", "KWZT", "ZEV", "WOTRA"}) {
        SCOPED_TRACE(site);
        gstrClientName = QLatin1String(site);
        clsSupplier s = fresh();
        ASSERT_TRUE(s.LoadSupplier(QStringLiteral("41")));
        // The four passes save the same row one after another, so the stored values must survive
        // each save and not merely the first. The name changes to give the save something to
        // write.
        s.SupplierName = QStringLiteral("J.M. TRADERS %1").arg(QLatin1String(site));
        ASSERT_TRUE(s.Update());
        // These are the values from SetUp. A column the site does not load is empty or 0 in the
        // record, so a save that wrote it anyway would replace 5 days or the remarks with nothing.
        EXPECT_EQ(cell("tbInvSupplier", "DTDay", "SupplierID = '41'").toDouble(), 5);
        EXPECT_EQ(cell("tbInvSupplier", "Remarks", "SupplierID = '41'").toString(), QStringLiteral("CASH ONLY"));
        EXPECT_EQ(cell("tbInvSupplier", "PDEANum", "SupplierID = '41'").toString(), QStringLiteral("PDEA-9"));
        EXPECT_EQ(cell("tbInvSupplier", "SSL", "SupplierID = '41'").toDouble(), 2.5);
    }
}

TEST_F(SupplierTest, NewSuppliersTakeTheNextCodeWhichTheRecordKeeps)
{
    clsSupplier s = fresh();
    s.SupplierID = QStringLiteral("New");
    s.SupplierName = QStringLiteral("MEDI");
    s.Status = QStringLiteral("A");
    EXPECT_TRUE(s.Update());
    // The highest code stored is 41, so the next is 42. The record must keep it: with "New" still
    // in place, the second Update below would insert another supplier and the count would be 3.
    EXPECT_EQ(s.SupplierID, QStringLiteral("42"));
    EXPECT_EQ(cell("tbInvSupplier", "SupplierName", "SupplierID = '42'").toString(), QStringLiteral("MEDI"));   // as given
    EXPECT_EQ(cell("tbInvSupplier", "TermsID", "SupplierID = '42'").toInt(), 0);   // no terms: 0 on insert
    s.SupplierName = QStringLiteral("MEDI SUPPLY");
    EXPECT_TRUE(s.Update());   // the same supplier again, not a second one
    EXPECT_EQ(count(QStringLiteral("tbInvSupplier")), 2);
    EXPECT_TRUE(cell("tbInvSupplier", "TermsID", "SupplierID = '42'").isNull());   // no terms: NULL on update
    // Terms set through the link.
    s.Terms()->Code = 3;
    EXPECT_TRUE(s.Update());
    EXPECT_EQ(cell("tbInvSupplier", "TermsID", "SupplierID = '42'").toInt(), 3);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SupplierTest, CodesStopAtFourDigitsButAtKORVU)
{
    // The highest number is 9999, so the next code would be 10000, which has five digits. The code
    // made of letters must neither take part in finding the highest number nor make the search for
    // it fail.
    supplier(QStringLiteral("9999"), QStringLiteral("LAST"));
    supplier(QStringLiteral("ACME"), QStringLiteral("NOT A NUMBER"));
    clsSupplier s = fresh();
    s.SupplierID = QStringLiteral("New");
    s.SupplierName = QStringLiteral("ONE TOO MANY");
    EXPECT_THROW(s.Update(), AppError);
    EXPECT_EQ(count(QStringLiteral("tbInvSupplier")), 3);
    // The refused save stored no row and left the record as a new one, so the same object can be
    // saved again once the site allows longer codes.
    gstrClientName = QStringLiteral("KORVU");
    EXPECT_TRUE(s.Update());
    EXPECT_EQ(s.SupplierID, QStringLiteral("10000"));
}

TEST_F(SupplierTest, OversizedValuesAreRefusedNamingTheField)
{
    // Each entry spoils one field of a valid supplier, with texts of 151, 101, 51 and 2
    // characters, so that the field named in the error can only be the one changed.
    const struct { const char* field; std::function<void(clsSupplier&)> set; } cases[] = {
        {"SupplierName", [](clsSupplier& s) { s.SupplierName = QString(151, QLatin1Char('N')); }},
        {"Address2", [](clsSupplier& s) { s.Address2 = QString(101, QLatin1Char('A')); }},
        {"TelNum", [](clsSupplier& s) { s.TelNum = QString(51, QLatin1Char('5')); }},
        {"Status", [](clsSupplier& s) { s.Status = QStringLiteral("AI"); }},
    };
    for (const auto& c : cases) {
        clsSupplier s = fresh();
        ASSERT_TRUE(s.LoadSupplier(QStringLiteral("41")));
        c.set(s);
        try {
            s.Update();
            // Reached only if Update returned without an error. An exception of another type is
            // not caught here and fails the test by itself.
            ADD_FAILURE() << c.field;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().startsWith(QLatin1String(c.field) + QStringLiteral(" is"))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(cell("tbInvSupplier", "SupplierName", "SupplierID = '41'").toString(), QStringLiteral("J.M. TRADER'S"));
}

TEST_F(SupplierTest, ASupplierIsNotSavedWithoutItsDrugAgencyNumber)
{
    // With switch 80 on, the save has to write the number, and the dropped column makes that
    // impossible. The error must reach the caller and no supplier may remain stored without the
    // number; the count of 1 is supplier 41.
    seedSwitch(QStringLiteral("80"), 1);
    dropColumn(QStringLiteral("tbInvSupplier"), QStringLiteral("PDEANum"));
    clsSupplier s = fresh();
    s.SupplierID = QStringLiteral("New");
    s.SupplierName = QStringLiteral("MEDI");
    EXPECT_THROW(s.Update(), std::exception);
    EXPECT_EQ(count(QStringLiteral("tbInvSupplier")), 1);
    // The record may take its new code only after the whole save has succeeded. With a code
    // already in place, another try would look for a row that does not exist.
    EXPECT_EQ(s.SupplierID, QStringLiteral("New"));
}

TEST_F(SupplierTest, SearchSupplierByCodeOrPartOfTheName)
{
    supplier(QStringLiteral("42"), QStringLiteral("100% PHARMA"));
    supplier(QStringLiteral("43"), QStringLiteral("OLD TRADERS"), {{"Status", "I"}});
    supplier(QStringLiteral("44"), QStringLiteral("MEDI_PLUS"), {{"Status", QVariant()}});
    clsSupplier s = fresh();
    EXPECT_TRUE(s.SearchSupplier(QStringLiteral("trader's")));   // an apostrophe is a plain letter
    EXPECT_EQ(s.SupplierID, QStringLiteral("41"));
    EXPECT_TRUE(s.SearchSupplier(QStringLiteral("42")));
    EXPECT_EQ(s.SupplierName, QStringLiteral("100% PHARMA"));
    // Read as a wildcard, the underscore would fit several names and bring up the lookup. As a
    // plain character it fits one name. That supplier's status is NULL, so a missing status does
    // not count as inactive.
    EXPECT_TRUE(s.SearchSupplier(QStringLiteral("_")));          // the underscore matches itself
    EXPECT_EQ(s.SupplierID, QStringLiteral("44"));
    expectNoLookupShown();
    // An inactive supplier is not offered: the lookup is shown empty and closed.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        auto* w = qobject_cast<frmLookup*>(d);
        // With no row in the lookup there is nothing to pick, so the accepting button is disabled;
        // the other button closes the dialog and the search returns false.
        EXPECT_FALSE(w->cmdOptions[1]->isEnabled());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Supplier"));
        w->cmdOptions[0]->click();
        return d->result();
    });
    EXPECT_FALSE(s.SearchSupplier(QStringLiteral("43")));
    EXPECT_EQ(s.SupplierID, QStringLiteral("44"));   // unchanged
}

// ---------------------------------------------------------------- generic names, lot numbers, invoices

TEST_F(SupplierTest, GenericNamesWithOrWithoutClassification)
{
    insertRow(QStringLiteral("tbforClassification"), {{"ClassificationID", "1"}, {"ClassificationName", "ANTI-INFECTIVES"}});
    insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "12"}, {"GenericName", "AMOXICILLIN"}, {"ClassificationID", "1"}});
    // Classification 9 has no row of its own. The generic must still load, with an empty
    // classification rather than the one left from the generic loaded before.
    insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "13"}, {"GenericName", "ZINC"}, {"ClassificationID", "9"}});
    clsGeneric g;
    g.setActiveConnection(db());
    EXPECT_TRUE(g.LoadGeneric(QStringLiteral("12")));
    EXPECT_EQ(g.Classification(), QStringLiteral("ANTI-INFECTIVES"));
    EXPECT_TRUE(g.LoadGeneric(QStringLiteral("13")));
    EXPECT_EQ(g.GenericName(), QStringLiteral("ZINC"));
    EXPECT_EQ(g.Classification(), QString());
    EXPECT_FALSE(g.LoadGeneric(QStringLiteral("14")));
    EXPECT_EQ(g.GenericName(), QString());
    EXPECT_EQ(g.GenericID(), QString());
}

TEST_F(SupplierTest, LotNumbersAsReceived)
{
    item(QStringLiteral("100"), {{"ItemName", "AMOXICILLIN 500MG CAPSULE"}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 5}, {"LotNumber", "LOT-A1"}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 2}, {"ItemID", "100"}, {"Quantity", 5}, {"LotNumber", "LOT-B7"}});
    clsLotNumber l;
    l.setActiveConnection(db());
    // A null text means no lot was asked for and costs no statement, while a text of blanks
    // further down is a real question for the empty lot number and costs one.
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(l.LoadLotNumber(QString())); }), 0);
    EXPECT_TRUE(l.LoadLotNumber(QStringLiteral(" LOT-A1 ")));
    EXPECT_EQ(l.Code, QStringLiteral("LOT-A1"));
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(l.LoadLotNumber(QStringLiteral("LOT-A1"))); }), 0);
    // Blanks ask for the empty lot number: none received yet (a line that carries one below).
    EXPECT_EQ(statementsOf([&] { EXPECT_FALSE(l.LoadLotNumber(QStringLiteral("   "))); }), 1);
    EXPECT_EQ(l.Code, QString());
    // Part of the number in either case is enough. One match is taken at once; "LOT" fits both
    // lots and therefore brings up the lookup.
    EXPECT_TRUE(l.SearchLotNumber(QStringLiteral("b7")));
    EXPECT_EQ(l.Code, QStringLiteral("LOT-B7"));
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        auto* w = qobject_cast<frmLookup*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Lot Number"));
        // Three rows are the heading row and the two lots, so the first lot stands in row 1, with
        // the item's name in its first column.
        EXPECT_EQ(w->grdLookup->Rows(), 3);
        EXPECT_EQ(w->grdLookup->TextMatrix(1, 0), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
        d->reject();
        return d->result();
    });
    EXPECT_FALSE(l.SearchLotNumber(QStringLiteral("LOT")));
    EXPECT_EQ(l.Code, QStringLiteral("LOT-B7"));
    // Now a received line carries an empty lot number, so the same question that failed above
    // succeeds, although the code it leaves is just as empty.
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 3}, {"ItemID", "100"}, {"Quantity", 5}, {"LotNumber", ""}});
    EXPECT_TRUE(l.LoadLotNumber(QStringLiteral("   ")));
    EXPECT_EQ(l.Code, QString());

    clsInvoiceEntry invoice;
    invoice.Voucher = QStringLiteral("V-1");
    EXPECT_EQ(invoice.Voucher, QStringLiteral("V-1"));
    EXPECT_FALSE(invoice.Update());
    EXPECT_FALSE(invoice.LoadRR(1, 2));
}

} // namespace
