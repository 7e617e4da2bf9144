/*
 * Runs the inventory lookup functions against a test database and checks what they return, what
 * they write into their output arguments and which messages reach the user. A test inserts the
 * rows it needs, sets globals such as gstrInventoryTypes or gstrClientName where the lookup
 * depends on them, then calls the lookup. Where a test closes the connection to see the failure
 * path, it does so after the checks that need data. One test leaves results aside and reads the
 * query plan of the lookups' SQL, to hold the statements and their indexes together.
 */
#include "AppError.h"
#include "server/procs/common/ItemQueries.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <QRegularExpression>

using namespace modInventory;
using testsupport::DbTest;

namespace {

// Both helpers fill a row with defaults and then lay the caller's map over it, so a test names
// just the columns it is about.
class LookupTest : public DbTest {
protected:
    // Both area flags default to 1, which ValidateLocation reports as no stock room. A test passes
    // QVariant() where the column should hold no value.
    void location(const char* id, const char* name, const QVariant& status, const QVariant& warehouse = 1,
                  const QVariant& dispensing = 1, const QVariantMap& more = {})
    {
        QVariantMap row{{"LocationID", id}, {"Location", name}, {"Status", status}, {"isWareHouse", warehouse},
                        {"isDispensingArea", dispensing}};
        // Has to come after the defaults: QVariantMap::insert replaces the value of a key already
        // present, so the caller's columns win.
        row.insert(more);
        insertRow(QStringLiteral("tbInvLocation"), row);
    }
    void item(const char* id, const QVariantMap& more = {})
    {
        // The name is derived from the id, so item "300" is called "ITEM 300" unless the caller's
        // map brings its own ItemName.
        QVariantMap row{{"ItemID", id}, {"ItemName", QStringLiteral("ITEM %1").arg(QLatin1String(id))}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvMaster"), row);
    }
};

// ---------------------------------------------------------------- server date

TEST_F(LookupTest, GetServerDateReadsTheServerOrFallsBackSilently)
{
    GetServerDate();
    // The two minutes leave room for the database's clock and this machine's clock to differ.
    EXPECT_LT(qAbs(gdteServerDate.secsTo(QDateTime::currentDateTime())), 120);
    db().close();
    // Cleared so that the value checked next can come only from the second call and not from the
    // successful first one.
    gdteServerDate = QDateTime();
    GetServerDate();
    // With no connection the date falls back to the local day at midnight, without a time of day,
    // and no message is shown.
    EXPECT_EQ(gdteServerDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// ---------------------------------------------------------------- locations

TEST_F(LookupTest, ValidateLocationByName)
{
    // The flags cover the stock room rule: it comes out true when either flag is 0. Location 19
    // has isWareHouse 0 and 20 has isDispensingArea 0, so both are stock rooms; 21 has a
    // dispensing flag without a value and 25 has both at 1, so neither is.
    location("19", "CENTRAL SUPPLY", "A", 0, 1);
    location("20", "PHARMACY", "A", 1, 0);
    location("21", "WARD A", "A", 1, QVariant());
    location("22", "OLD STORE", "I", 0, 0);
    location("25", "ST. JUDE'S WARD", "A");
    location("26", "100% CARE", "A");
    // The calls below pass true for the access check, which refuses a user whose inventory types
    // are empty, so something must be set here.
    gstrInventoryTypes = QStringLiteral("A");
    const struct { const char* name; bool ok; const char* id; bool stockRoom; } cases[] = {
        {"CENTRAL SUPPLY", true, "19", true},
        {"  central supply ", true, "19", true},   // as users expect: case and blanks around ignored
        {"PHARMACY", true, "20", true},
        {"WARD A", true, "21", false},
        {"OLD STORE", false, "", false},           // inactive
        {"ST. JUDE'S WARD", true, "25", false},    // an apostrophe is a plain value
        {"%", false, "", false},                   // a wildcard matches only itself
        {"100% CARE", true, "26", false},
        {"NOWHERE", false, "", false},
    };
    for (const auto& c : cases) {
        // Both outputs start with a value the case does not expect, which proves that the call
        // writes them even when it fails: a refused name leaves an empty id and stockRoom false.
        QString id = QStringLiteral("old");
        bool stockRoom = !c.stockRoom;
        EXPECT_EQ(ValidateLocation(QString::fromUtf8(c.name), id, stockRoom, true), c.ok) << c.name;
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.name;
        EXPECT_EQ(stockRoom, c.stockRoom) << c.name;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LookupTest, ValidateLocationRefusesAUserWithoutInventoryTypes)
{
    // A location that is active and would be found, so the refusal below can come only from the
    // empty inventory types.
    location("19", "CENTRAL SUPPLY", "A", 0, 1);
    gstrInventoryTypes.clear();
    QString id = QStringLiteral("old");
    // Starts false so that the true expected after the refusal shows the row was read before
    // access was denied.
    bool stockRoom = false;
    EXPECT_FALSE(ValidateLocation(QStringLiteral("CENTRAL SUPPLY"), id, stockRoom, true));
    // A refused user gets no id, although the row with id 19 was found.
    EXPECT_EQ(id, QString());
    EXPECT_TRUE(stockRoom);   // already set from the row
    // An ASSERT, because the checks after it read the last message and need one to exist.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized Access..."));
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    // Without the access check the location is accepted.
    EXPECT_TRUE(ValidateLocation(QStringLiteral("CENTRAL SUPPLY"), id, stockRoom, false));
    EXPECT_EQ(id, QStringLiteral("19"));
    // A failure shows its description alone.
    db().close();
    EXPECT_FALSE(ValidateLocation(QStringLiteral("CENTRAL SUPPLY"), id, stockRoom, false));
    // Two in all: the refusal and this failure. The accepted call between them added none.
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_FALSE(ui.last().text.isEmpty());
    EXPECT_FALSE(ui.last().text.startsWith(QStringLiteral("An error")));
}

TEST_F(LookupTest, LocationFlags)
{
    // The two rows differ in their flags so that a true from one can be told from a true of the
    // other. A flag without a value, as UseListCost in row 20, reads as false, and so does a
    // location that does not exist, as 99.
    location("19", "A", "A", 1, 1, {{"UseListCost", 1}, {"isPharmaceutical", 1}, {"isVATABLE", 0}, {"isConsolidatePPMP", 1}});
    location("20", "B", "A", 1, 1, {{"UseListCost", QVariant()}, {"isPharmaceutical", QVariant()}, {"isVATABLE", 1}});
    EXPECT_TRUE(LocationUsesListCost(QStringLiteral("19")));
    EXPECT_FALSE(LocationUsesListCost(QStringLiteral("20")));
    EXPECT_FALSE(LocationUsesListCost(QStringLiteral("99")));
    // The second argument picks the flag: 1 gives true for location 19 and false for 20, while 0
    // gives true for 20, the row with isVATABLE set.
    EXPECT_TRUE(GetLocationFlag(QStringLiteral("19"), 1));
    EXPECT_FALSE(GetLocationFlag(QStringLiteral("19"), 2));
    EXPECT_FALSE(GetLocationFlag(QStringLiteral("20"), 1));
    EXPECT_TRUE(GetLocationFlag(QStringLiteral("20"), 0));
    EXPECT_TRUE(IsConsolidatePPMPLocation(QStringLiteral("19")));
    EXPECT_FALSE(IsConsolidatePPMPLocation(QStringLiteral("20")));
    // Pasted into the SQL text, this id would make the condition true for row 19, whose flag is 1.
    // Taken as a plain value it equals no LocationID, hence false.
    EXPECT_FALSE(IsConsolidatePPMPLocation(QStringLiteral("19' OR '1'='1")));
}

// ---------------------------------------------------------------- document status

TEST_F(LookupTest, GetRRStatusUnderSwitch94)
{
    // Only number, status, transaction type and supplier vary, the things GetRRStatus tells apart;
    // type 1 and supplier S1 are the usual case.
    auto rr = [&](int rec, const char* num, const QVariant& status, int pu = 1, const char* supplier = "S1") {
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", rec}, {"LocationID", "19"}, {"SupplierID", supplier},
                                                    {"TransDate", "2024-01-01 00:00:00"}, {"TransNum", num},
                                                    {"SummaryCode", "PU"}, {"PU_ID", pu}, {"Status", status}});
    };
    // The results read as 0 for nothing found, 1 when at least one matching receipt is not posted,
    // and 2 when all are posted. INV-1 has a posted and an open record and gives 1; INV-2 has one
    // posted record and gives 2.
    rr(1, "INV-1", "P");
    rr(2, "INV-1", QVariant());
    rr(3, "INV-2", "P");
    rr(4, "INV-3", QVariant(), 2);
    rr(5, "O'NEIL 7", "P");
    // Must run before the switch is seeded: INV-1 has matching rows, so the 0 is due to switch 94
    // alone.
    EXPECT_EQ(GetRRStatus(QStringLiteral("INV-1"), QStringLiteral("S1"), 1), 0);   // switch off
    seedSwitch(QStringLiteral("94"), 1);
    EXPECT_EQ(GetRRStatus(QStringLiteral("INV-1"), QStringLiteral("S1"), 1), 1);   // first posted, second open
    EXPECT_EQ(GetRRStatus(QStringLiteral("inv-2"), QStringLiteral("S1"), 1), 2);
    EXPECT_EQ(GetRRStatus(QStringLiteral("INV-3"), QStringLiteral("S1"), 1), 0);   // another transaction type
    EXPECT_EQ(GetRRStatus(QStringLiteral("INV-3"), QStringLiteral("S1"), 2), 1);
    // The same number under another supplier is another document, so S2 finds nothing.
    EXPECT_EQ(GetRRStatus(QStringLiteral("INV-1"), QStringLiteral("S2"), 1), 0);
    EXPECT_EQ(GetRRStatus(QStringLiteral("O'NEIL 7"), QStringLiteral("S1"), 1), 2);
    // An empty number gives 0 even with the switch on.
    EXPECT_EQ(GetRRStatus(QString(), QStringLiteral("S1"), 1), 0);
}

TEST_F(LookupTest, GetWithdrawalStatus)
{
    // Status is the one column that matters besides the number; no value and an empty text are
    // both tried as open.
    auto wd = [&](int rec, const char* num, const QVariant& status) {
        insertRow(QStringLiteral("tbInvWithdrawHeader"), {{"RecordNumber", rec}, {"TransNum", num}, {"TransDate", "2024-01-01 00:00:00"},
                                                          {"LocationID", "19"}, {"TargetLocationID", "20"}, {"Status", status}});
    };
    wd(1, "WD-1", "P");
    wd(2, "WD-1", QVariant());
    wd(3, "WD-2", "P");
    wd(4, "WD-3", "");
    // The answer is false only when an open record is found, so an empty number and the unknown
    // WD-9 both give true. Callers cannot take true as proof that the document exists.
    EXPECT_TRUE(GetWithdrawalStatus(QString()));
    // One open record is enough: record 1 is posted, but record 2 under the same number is not.
    EXPECT_FALSE(GetWithdrawalStatus(QStringLiteral("WD-1")));
    EXPECT_TRUE(GetWithdrawalStatus(QStringLiteral("WD-2")));
    EXPECT_FALSE(GetWithdrawalStatus(QStringLiteral("WD-3")));
    EXPECT_TRUE(GetWithdrawalStatus(QStringLiteral("WD-9")));
    // Read as a wildcard, this would reach the open WD-1 and WD-3 and give false; true shows the
    // percent sign is compared literally.
    EXPECT_TRUE(GetWithdrawalStatus(QStringLiteral("WD-%")));
}

TEST_F(LookupTest, GetQuantityFromStockByModeAndSite)
{
    // Two receipts share the invoice number INV-1, so a search by invoice adds them up while the
    // optional receipt number picks out one.
    insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 1}, {"RRNumber", "RR-1"}, {"LocationID", "19"}, {"SupplierID", "S1"},
                                                {"TransDate", "2024-01-01 00:00:00"}, {"TransNum", "INV-1"}, {"SummaryCode", "PU"}});
    insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 2}, {"RRNumber", "RR-2"}, {"LocationID", "19"}, {"SupplierID", "S1"},
                                                {"TransDate", "2024-01-02 00:00:00"}, {"TransNum", "INV-1"}, {"SummaryCode", "PU"}});
    // 2.125 has an exact binary form, so 2.125 + 3 is exactly 5.125 and the rounding check below
    // meets a true tie; rounding half up would give 5.13.
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 2.125}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 2}, {"ItemID", "100"}, {"Quantity", 3}});
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 5}, {"PONumber", "PO-5"}, {"LocationID", "19"}});
    // Two lines of the item on the order, received in part: what came in is what counts.
    insertRow(QStringLiteral("tbInvPODetails"), {{"SequenceNumber", 11}, {"RecordNumber", 5}, {"ItemID", "100"}, {"Quantity", 10}, {"QuantityRecv", 6}});
    insertRow(QStringLiteral("tbInvPODetails"), {{"SequenceNumber", 12}, {"RecordNumber", 5}, {"ItemID", "100"}, {"Quantity", 4}, {"QuantityRecv", 1.5}});
    const QString i = QStringLiteral("100"), l = QStringLiteral("19");
    EXPECT_DOUBLE_EQ(GetQuantityFromStock(i, QStringLiteral("INV-1"), l, QStringLiteral("PU"), 1, 0), 5.12);   // 5.125, half to even
    EXPECT_DOUBLE_EQ(GetQuantityFromStock(i, QStringLiteral("INV-1"), l, QStringLiteral("PU"), 1, 0, QStringLiteral("RR-2")), 3);
    // The summary code is part of the search: both receipts are PU, so RS sums nothing and gives
    // 0, not an error.
    EXPECT_DOUBLE_EQ(GetQuantityFromStock(i, QStringLiteral("INV-1"), l, QStringLiteral("RS"), 1, 0), 0);
    // Mode 2 takes a purchase order number and adds QuantityRecv over its lines: 6 + 1.5 = 7.5,
    // where the ordered quantities would give 14. The last argument 0 means no particular line.
    EXPECT_DOUBLE_EQ(GetQuantityFromStock(i, QStringLiteral("PO-5"), l, QStringLiteral("PU"), 2, 0), 7.5);
    EXPECT_DOUBLE_EQ(GetQuantityFromStock(i, QStringLiteral("PO-5"), l, QStringLiteral("PU"), 2, 12), 1.5);   // that line only
    // Setting this client name must not change the answer for a single order line.
    gstrClientName = QStringLiteral("WIXO");
    EXPECT_DOUBLE_EQ(GetQuantityFromStock(i, QStringLiteral("PO-5"), l, QStringLiteral("PU"), 2, 12), 1.5);
}

TEST_F(LookupTest, PlanOrderAndRequestStatus)
{
    insertRow(QStringLiteral("tbInvAPPHeader"), {{"RecordNumber", 3}, {"LocationID", "19"}, {"TransDate", "2024-01-01 00:00:00"}, {"Status", "P"}});
    insertRow(QStringLiteral("tbInvAPPHeader"), {{"RecordNumber", 4}, {"LocationID", "19"}, {"TransDate", "2024-01-01 00:00:00"}});
    EXPECT_TRUE(GetAPPStatus(QStringLiteral("3")));
    EXPECT_FALSE(GetAPPStatus(QStringLiteral("4")));
    // Record 3 is posted, so an id pasted into the SQL would give true here.
    EXPECT_FALSE(GetAPPStatus(QStringLiteral("3' OR '1'='1")));

    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 7}, {"PONumber", "PO-0007"}, {"POLevelID", 3}});
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 8}, {"PONumber", "PO-0008"}});
    // An order without a level and an order that does not exist both give 0, so the result does
    // not tell them apart.
    EXPECT_EQ(getPOLevel(QStringLiteral("7")), 3);
    EXPECT_EQ(getPOLevel(QStringLiteral("8")), 0);
    EXPECT_EQ(getPOLevel(QStringLiteral("9")), 0);
    // A match returns the number as stored, here in upper case. Without a match the typed text
    // comes back unchanged, so the percent sign is not expanded to PO-0007 or PO-0008.
    EXPECT_EQ(ResolvePONumber(QStringLiteral("po-0007")), QStringLiteral("PO-0007"));
    EXPECT_EQ(ResolvePONumber(QStringLiteral("PO-00%")), QStringLiteral("PO-00%"));
    EXPECT_EQ(ResolvePONumber(QString()), QString());

    location("19", "CENTRAL SUPPLY", "A");
    location("30", "WARD 3", "A");
    insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 1}, {"RIVNumber", "RIV-1"}, {"ReqLocID", "30"}});
    // Points at location 99, which has no row, to separate a missing location from a missing
    // document.
    insertRow(QStringLiteral("tbInvRIVHeader"), {{"RecordNumber", 2}, {"RIVNumber", "RIV-2"}, {"ReqLocID", "99"}});
    insertRow(QStringLiteral("tbInvRequestOrder"), {{"DocumentNumber", "RO-1"}, {"ItemID", "100"}, {"TargetLocationID", "19"}, {"ReqType", 2}});
    // The marker shows whether the call touched id. A document found with an unknown location
    // (RIV-2) empties it; a document not found (RIV-9) leaves it alone.
    QString id = QStringLiteral("kept");
    // The last argument chooses the source: true looks in tbInvRIVHeader and follows ReqLocID,
    // false looks in tbInvRequestOrder and follows TargetLocationID.
    EXPECT_EQ(GetRequestingLocation(QStringLiteral("RIV-1"), id, true), QStringLiteral("WARD 3"));
    EXPECT_EQ(id, QStringLiteral("30"));
    EXPECT_EQ(GetRequestingLocation(QStringLiteral("RO-1"), id, false), QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(id, QStringLiteral("19"));
    EXPECT_EQ(GetRequestingLocation(QStringLiteral("RIV-2"), id, true), QString());   // no such location
    EXPECT_EQ(id, QString());
    id = QStringLiteral("kept");
    EXPECT_EQ(GetRequestingLocation(QStringLiteral("RIV-9"), id, true), QString());
    EXPECT_EQ(id, QStringLiteral("kept"));
    EXPECT_EQ(GetRequestOrderType(true, QStringLiteral("RO-1")), 2);
    // RO-1 has type 2, yet a false first argument gives 0.
    EXPECT_EQ(GetRequestOrderType(false, QStringLiteral("RO-1")), 0);
    EXPECT_EQ(GetRequestOrderType(true, QStringLiteral("RO-9")), 0);
    // Checked before the connection closes, since the failures after it add messages. Not finding
    // something is no reason for a notice.
    EXPECT_TRUE(ui.messages().isEmpty());
    // Notice style on failure.
    db().close();
    EXPECT_EQ(GetRequestOrderType(true, QStringLiteral("RO-1")), 0);
    EXPECT_EQ(GetRequestingLocation(QStringLiteral("RIV-1"), id, true), QString());
    EXPECT_FALSE(IsConsolidatePPMPLocation(QStringLiteral("19")));
    // One notice for each of the three failed calls, which still return their neutral value: 0, an
    // empty name and false.
    ASSERT_EQ(ui.messages().size(), 3);
    EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
    // The other lookups let the error go to the caller.
    EXPECT_THROW(getPOLevel(QStringLiteral("7")), AppError);
}

// ---------------------------------------------------------------- items

TEST_F(LookupTest, ResolveBarcodeRemovesApostrophesAndFindsTheItem)
{
    item("100", {{"BarCode", "4800016"}});
    // A stored code with an apostrophe cannot be reached, because the typed text loses its
    // apostrophes before the search. It also shows that typing 4800 does not match it.
    item("200", {{"BarCode", "48'00"}});
    item("300");
    // Stored with blanks and mixed case, so the comparison has to trim and fold the column as well
    // as the typed text.
    item("400", {{"BarCode", " Ab-12 "}});
    const struct { const char* typed; const char* cleaned; const char* result; } cases[] = {
        {"4800016", "4800016", "100"},
        {" 4800016  ", " 4800016  ", "100"},   // blanks around ignored on both sides, case too
        {"aB-12", "aB-12", "400"},
        {"48'00'016", "4800016", "100"},   // the apostrophes go from the caller's text too
        {"4800", "4800", "4800"},          // nobody's bar code: passed through
        {"300", "300", "300"},             // an item code passes through
        {"48%", "48%", "48%"},
        {"'", "", ""},
    };
    for (const auto& c : cases) {
        // ResolveBarcode edits its argument, so each case checks two things: the returned item
        // code and the text left behind. Blanks are ignored for the search but stay in the text;
        // apostrophes are taken out of it.
        QString text = QString::fromLatin1(c.typed);
        EXPECT_EQ(ResolveBarcode(text), QString::fromLatin1(c.result)) << c.typed;
        EXPECT_EQ(text, QString::fromLatin1(c.cleaned)) << c.typed;
    }
}

TEST_F(LookupTest, ItemNameSearchContainsOrStartsWithIgnoringCase)
{
    insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "19"}, {"Location", "PHARMACY"}});
    item("100", {{"ItemName", "AMOXICILLIN"}, {"ItemDesc", "500MG CAP"}});
    item("101", {{"ItemName", "Amoxicillin"}, {"ItemDesc", "250MG CAP"}});
    item("102", {{"ItemName", "CO-AMOXICLAV"}, {"ItemDesc", "625MG TAB"}});
    // Inactive in the master but stocked as active at location 19 below; item 101 is the reverse.
    // Each must drop out for its own reason.
    item("103", {{"ItemName", "AMOXICILLIN"}, {"ItemDesc", "OLD"}, {"ItemStatus", 1}});
    // Together with item 105 this tests the typed percent sign: as a wildcard, "100%" would find
    // both 104 and 105.
    item("104", {{"ItemName", "100% ALCOHOL"}});
    item("105", {{"ItemName", "100 ML SYRINGE"}});
    // Same name as item 100 with a description that sorts earlier, so the order check expects 106
    // before 100.
    item("106", {{"ItemName", "AMOXICILLIN"}, {"ItemDesc", "250MG CAP"}});
    for (const char* id : {"100", "102", "103", "106"})
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "19"}, {"ItemID", id}, {"ItemStatus", 0}});
    insertRow(QStringLiteral("tbInvent"), {{"LocationID", "19"}, {"ItemID", "101"}, {"ItemStatus", 1}});
    // Keeps the codes in the order the query returned them, which the check on name and
    // description order relies on.
    auto codes = [&](const char* text, NameMatch match, const char* location) {
        QStringList out;
        for (const db::Row& r : sp_Inv_SearchItemName(db(), QLatin1String(text), match, QLatin1String(location))) out << r.text(QStringLiteral("Code"));
        return out;
    };
    // The table of cases checks only which items are found, so their order is evened out here.
    auto sorted = [](QStringList l) { l.sort(); return l.join(QLatin1Char(',')); };
    const struct { const char* text; NameMatch match; const char* location; const char* codes; } cases[] = {
        {"amox", NameMatch::Contains, "", "100,101,102,106"},
        {"AMOX", NameMatch::Prefix, "", "100,101,106"},
        {" moxic ", NameMatch::Contains, "", "100,101,102,106"},  // typed blanks around are dropped
        {"amox", NameMatch::Contains, "19", "100,102,106"},       // inactive at the location or in the master: left out
        {"100%", NameMatch::Prefix, "", "104"},                   // a typed wildcard matches itself
        {"", NameMatch::Contains, "19", "100,102,106"},
        {"zzz", NameMatch::Contains, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sorted(codes(c.text, c.match, c.location)), QLatin1String(c.codes)) << c.text << " at " << c.location;
    // By name, then description.
    EXPECT_EQ(codes("AMOXICILLIN", NameMatch::Prefix, "19"), (QStringList{"106", "100"}));
    const auto first = sp_Inv_SearchItemName(db(), QStringLiteral("clav"), NameMatch::Contains, QStringLiteral("19"));
    // Only CO-AMOXICLAV contains "clav". The ASSERT keeps the column checks from reading a row
    // that is not there.
    ASSERT_EQ(first.size(), 1);
    // (PostgreSQL gives the unquoted names in lower case)
    EXPECT_EQ(first.first().names().join(QLatin1Char(',')).toLower(),
              QStringLiteral("code,product name,generic,description,supplier,status,packing,itemclassificationname"));
    EXPECT_EQ(first.first().text(QStringLiteral("Status")), QStringLiteral("Active"));
}

// The plan of a statement: SQLite's, with the values bound; PostgreSQL's generic plan (the one a
// prepared statement keeps) with sequential scans ruled out, as a table this small is read
// faster whole and the planner would never show the index otherwise.
QString plan(db::Connection& c, const QString& sql, const db::Params& params)
{
    QStringList lines;
    if (c.engine() == db::Engine::SQLite) {
        // SQLite describes the plan one step per row, with the text in the detail column.
        for (const db::Row& r : c.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params)) lines << r.text(QStringLiteral("detail"));
        return lines.join(QLatin1Char('\n'));
    }
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    // PREPARE takes numbered parameters, so each name gets its number at its first appearance and
    // a repeated name keeps it: ":name, :location, :name" becomes "$1, $2, $1".
    QStringList order;
    QString numbered = sql;
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const QString n = it.next().captured(1);
        if (!order.contains(n)) order << n;
    }
    // The word boundary in the pattern stops a short name from eating into a longer one: without
    // it, replacing :n would turn :name into "$1ame".
    for (int i = 0; i < order.size(); ++i)
        numbered.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(order[i])), QStringLiteral("$%1").arg(i + 1));
    // SET LOCAL lasts only as long as the transaction, so the planner settings cannot leak into
    // later statements on this connection.
    db::Transaction t(c);
    c.exec(QStringLiteral("SET LOCAL enable_seqscan = off"));
    // Without this the planner could plan for the NULL arguments given below, and a comparison
    // with NULL can be reduced to an empty result that shows no index.
    c.exec(QStringLiteral("SET LOCAL plan_cache_mode = force_generic_plan"));
    c.exec(QStringLiteral("PREPARE lookup_plan AS ") + numbered);
    // EXECUTE needs one argument per parameter; the values do not matter for a generic plan.
    const QStringList nulls(order.size(), QStringLiteral("NULL"));
    for (const db::Row& r : c.rows(QStringLiteral("EXPLAIN EXECUTE lookup_plan(%1)").arg(nulls.join(QStringLiteral(", "))))) lines << r.at(0).toString();
    // A prepared statement belongs to the session and survives a rollback, so leaving it would
    // make the next PREPARE of the same name fail.
    c.exec(QStringLiteral("DEALLOCATE lookup_plan"));
    t.rollback();
    return lines.join(QLatin1Char('\n'));
}

// Every lookup of a typed text seeks in the index made for its expression, on both engines.
TEST_F(LookupTest, LookupsOfTypedTextsSeekInTheirIndexes)
{
    const db::Dialect& d = db().dialect();
    const bool sqlite = d.isSQLite();
    // The lookupSql texts and searchItemNameSql come from the program, so changing a statement
    // there so that it no longer fits its index fails here. The password query is written out and
    // has to be kept in step by hand. A "|" in the index column separates names of which one is
    // enough.
    const struct { const char* lookup; QString sql; db::Params params; const char* index; bool onSQLite; } cases[] = {
        {"ValidateLocation", lookupSql::ValidateLocation, {{"n", "ward a"}}, "ixInvLocationNameKey", true},
        // on a nearly empty table the planner may as well seek by supplier (the receiving window's index)
        {"GetRRStatus", lookupSql::RRStatus, {{"s", "S1"}, {"t", "dr-1"}, {"p", 1}}, "ixInvRRHeaderTransNumKey|ixInvRRHeaderReturnInvoice", true},
        {"GetWithdrawalStatus", lookupSql::WithdrawalStatus, {{"t", "wd-1"}}, "ixInvWithdrawHeaderNumberKey", true},
        {"ResolveBarcode", lookupSql::ResolveBarcode, {{"b", "480"}}, "ixInvMasterBarCodeKey", true},
        {"ResolvePONumber", lookupSql::ResolvePONumber, {{"p", "po-1"}}, "ixInvPOHeaderNumberKey", true},
        {"GetSwitch", lookupSql::SwitchQuery, {{"k", "62"}}, "ixInvSwitchKeyTrimmed", true},
        // the login's password check (clsCurrentUser::checkPassword)
        {"password check",
         QStringLiteral("SELECT EmployeeId, Password, LastName, FirstName, Right_Code1 FROM PASSWORD.tbPasswordMain WHERE UPPER(EmployeeId) = UPPER(:id)"),
         {{"id", "tester"}}, "ixPasswordMainUserKey", true},
        {"item name prefix", searchItemNameSql(d, false), {{"name", db::likeStartsWith(QStringLiteral("amox"))}},
         sqlite ? "ixInvMasterNameNoCase" : "ixInvMasterNameTrigram", true},
        // SQLite has no index for a name's inside: it reads the names (a few milliseconds)
        {"item name contains at a location", searchItemNameSql(d, true),
         {{"name", db::likeContains(QStringLiteral("moxi"))}, {"location", "19"}}, "ixInvMasterNameTrigram", false},
    };
    for (const auto& c : cases) {
        if (sqlite && !c.onSQLite) continue;
        const QString p = plan(db(), c.sql, c.params);
        const QStringList indexes = QString::fromLatin1(c.index).split(QLatin1Char('|'));
        // Case is ignored because PostgreSQL folds unquoted index names to lower case.
        EXPECT_TRUE(std::any_of(indexes.begin(), indexes.end(), [&](const QString& i) { return p.contains(i, Qt::CaseInsensitive); }))
            << c.lookup << "\n" << p.toStdString();
        // The index name alone is not enough, since SQLite also names an index that it reads from
        // end to end, as SCAN. SEARCH means it seeks. On PostgreSQL the text also covers a bitmap
        // index scan.
        EXPECT_TRUE(p.contains(sqlite ? QLatin1String("SEARCH") : QLatin1String("Index Scan"))) << c.lookup << "\n" << p.toStdString();
    }
}

TEST_F(LookupTest, ItemFlags)
{
    item("100", {{"WithLOTNumber", 1}, {"isMDRP", 1}});
    // Flags without a value count as not set, the same as 0 and as an item that does not exist.
    item("200", {{"WithLOTNumber", QVariant()}, {"isMDRP", QVariant()}});
    item("300", {{"WithLOTNumber", 0}});
    EXPECT_TRUE(WithLotNumber(QStringLiteral("100")));
    EXPECT_FALSE(WithLotNumber(QStringLiteral("200")));
    EXPECT_FALSE(WithLotNumber(QStringLiteral("300")));
    EXPECT_FALSE(WithLotNumber(QStringLiteral("999")));
    // Item 100 has isMDRP set, so this false comes from the switch; it must be checked before the
    // switch is seeded.
    EXPECT_FALSE(IsMDRPItem(QStringLiteral("100")));   // switch 56 off
    seedSwitch(QStringLiteral("56"), 1);
    EXPECT_TRUE(IsMDRPItem(QStringLiteral("100")));
    EXPECT_FALSE(IsMDRPItem(QStringLiteral("200")));
}

TEST_F(LookupTest, FixedValueTestsAcrossLocations)
{
    auto stock = [&](const char* loc, const char* itemId, const QVariant& price, const QVariant& charge, const QVariant& emp) {
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", loc}, {"ItemID", itemId}, {"FixedPrice", price}, {"FixedCharge", charge},
                                               {"FixedEmp", emp}});
    };
    // The tests look across all locations of an item and are true when one of them holds a value
    // above zero. The tiny 0.0001 shows that the value is not rounded away first.
    stock("19", "100", 0, 0, "0.0001");
    // A negative price does not count as fixed, so 0 and -1 give false, while the charge 5 here
    // outweighs the 0 at location 19.
    stock("20", "100", -1, 5, 0);
    stock("19", "200", 0, 0, 0);
    db::Connection& c = db();
    EXPECT_TRUE(modTools::ItemHasStockRecord(QStringLiteral("100"), c));
    EXPECT_FALSE(modTools::ItemHasStockRecord(QStringLiteral("999"), c));
    EXPECT_FALSE(modTools::GetFixedPrice(QStringLiteral("100"), c));   // 0 and -1
    EXPECT_TRUE(modTools::GetFixedCharge(QStringLiteral("100"), c));   // 0 and 5
    EXPECT_TRUE(modTools::GetFixedEmp(QStringLiteral("100"), c));
    // Item 200 has a stock record with zeros only, and 999 has none; both give false.
    EXPECT_FALSE(modTools::GetFixedCharge(QStringLiteral("200"), c));
    EXPECT_FALSE(modTools::GetFixedPrice(QStringLiteral("999"), c));
}

// ---------------------------------------------------------------- alerts and users

TEST_F(LookupTest, PendingRequestsAndReturns)
{
    location("19", "CENTRAL SUPPLY", "A");
    location("20", "PHARMACY", "A");
    location("30", "WARD 3", "A");
    // The user is assigned to 19 and 20. Requests come from location 30, and what decides is the
    // location they are addressed to.
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "19"}});
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "20"}});
    auto request = [&](const char* doc, const char* item, const char* target, const QVariant& status, int isReturn) {
        insertRow(QStringLiteral("tbInvWithdrawRequest"), {{"DocumentNumber", doc}, {"ItemID", item}, {"LocationID", "30"},
                                                           {"TargetLocationID", target}, {"TransDate", "2024-01-01 00:00:00"},
                                                           {"Status", status}, {"isReturn", isReturn}});
    };
    EXPECT_FALSE(HasPendingWithdrawalRequests());
    EXPECT_FALSE(HasPendingWithdrawalReturns());
    request("IR-1", "100", "19", "P", 0);        // already served
    request("IR-2", "100", "99", QVariant(), 0);  // to a location not the user's
    EXPECT_FALSE(HasPendingWithdrawalRequests());
    // An open request to one of the user's locations, the first row that meets all conditions; the
    // second line shows a document may hold several items.
    request("IR-3", "100", "19", QVariant(), 0);
    request("IR-3", "200", "19", QVariant(), 0);
    EXPECT_TRUE(HasPendingWithdrawalRequests());   // no DefaultLocation setting: "%"
    // The setting narrows the search to one location. IR-3 is addressed to 19, so it no longer
    // counts.
    setSetting(QStringLiteral("Settings/DefaultLocation"), QStringLiteral("20"));
    EXPECT_FALSE(HasPendingWithdrawalRequests());   // this workstation serves location 20
    // For this client the workstation setting is passed over, so IR-3 at location 19 counts again.
    gstrClientName = QStringLiteral("QEF");
    EXPECT_TRUE(HasPendingWithdrawalRequests());    // every location of the user
    // An empty status is as open as one without a value, and isReturn 1 puts the row with the
    // returns.
    request("RT-1", "100", "20", "", 1);
    EXPECT_TRUE(HasPendingWithdrawalReturns());
    EXPECT_TRUE(ui.messages().isEmpty());
    db().close();
    EXPECT_FALSE(HasPendingWithdrawalReturns());
    // A connection closed on this side does raise a notice, unlike the lost server session in the
    // next test.
    EXPECT_EQ(ui.messages().size(), 1);
}

// The withdrawal window polls them on a timer: the server away raises no notice every few seconds,
// and the poll after it finds what waits.
TEST_F(LookupTest, PendingPollsStayQuietWhileTheServerIsAway)
{
    // Needs a server process that can be ended, which SQLite does not have.
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "a server session ended from outside";
    location("19", "CENTRAL SUPPLY", "A");
    insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "19"}});
    insertRow(QStringLiteral("tbInvWithdrawRequest"), {{"DocumentNumber", "IR-1"}, {"ItemID", "100"}, {"LocationID", "30"},
                                                       {"TargetLocationID", "19"}, {"TransDate", "2024-01-01 00:00:00"},
                                                       {"isReturn", 0}});
    // A second session has to do this, as the one under test is the one being ended.
    const auto admin = testsupport::secondConnection();
    // The process id is read through the tested connection. The second argument makes the server
    // wait up to 10000 milliseconds for the process to be gone, so the next poll meets a dead
    // session.
    admin->value(QStringLiteral("SELECT pg_terminate_backend(:p, 10000)"),
                 {{QStringLiteral("p"), db().value(QStringLiteral("SELECT pg_backend_pid()"))}});
    // False although IR-1 is waiting: this poll is lost to the broken session, and the next one
    // has to find the request over a working connection.
    EXPECT_FALSE(HasPendingWithdrawalRequests());
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_TRUE(HasPendingWithdrawalRequests());
}

TEST_F(LookupTest, GetUserInfoSearchesUsers)
{
    seedUser(QStringLiteral("E001"), QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("Ada"), QStringLiteral("O'Brien"));
    seedUser(QStringLiteral("E002"), QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("Ben"), QStringLiteral("Cruz"));
    // Blanks around and case are ignored, and the apostrophe is an ordinary character of the name.
    const auto found = GetUserInfo(QStringLiteral("  o'brien "));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->first().text(QStringLiteral("UserID")), QStringLiteral("E001"));
    // Part of a user id is enough: "e00" finds both E001 and E002.
    EXPECT_EQ(GetUserInfo(QStringLiteral("e00"))->size(), 2);
    // Nothing found gives an empty optional, not an empty list, so callers must test it before
    // reading rows.
    EXPECT_FALSE(GetUserInfo(QStringLiteral("%")).has_value());   // a wildcard matches only itself
    EXPECT_FALSE(GetUserInfo(QStringLiteral("nobody")).has_value());
}

} // namespace
