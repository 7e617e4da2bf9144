// Posting and reversal of stock transfers: every path moves stock out at the source and in at the
// target through the stock service, on hand equal to the stock card at both locations, and the
// reversal puts everything back; the on-hand rule; numbering; guarded statuses; a failure at any
// statement of a posting leaves nothing written.
#include "TransferFixture.h"

using namespace transfertest;

namespace {

// One stock figure to check after a posting. Location and item are plain ids, so {"2", "2002", 20}
// means that location 2 must hold 20 of item 2002.
struct Expected {
    const char* location;
    const char* item;
    double onHand;   // NaN: the location does not carry the item
};

// One way through a posting: the lines of the document, how it is posted and the stock it must
// leave. With correction set, the test first issues the same lines to the target, so the figures
// in after describe the stock once both documents have posted.
struct PathCase {
    const char* name;
    QList<TransferLine> lines;
    bool correction = false;
    PostRequest request;
    QList<Expected> after;
};

// Builds a posting request that differs from the default in its two conversion answers, so a
// declined conversion is written as false for that kind.
PostRequest converting(bool items, bool kits)
{
    PostRequest r;
    r.convertItems = items;
    r.convertKits = kits;
    return r;
}

// Marks an item the location has no stock row for, which is different from a row at 0. NaN
// compares unequal to itself, so code that meets this value has to test it with std::isnan and not
// with ==.
const double kNone = std::numeric_limits<double>::quiet_NaN();

// The parameter is an index into pathCases(), not the case itself; the test body and the name
// generator both look the case up by it.
class PostingPathTest : public TransferTest, public ::testing::WithParamInterface<int> {};

// The figures follow from the seeded stock: 100 of 1001, 50 of 1002, 20 boxes of 2001 and 10 kits
// of 9001 at location 1, and 5 of 1001 at location 2. Three converted kits leave 10 - 3 = 7 at the
// source and bring two of 1001 and one of 1002 per kit to the target: 5 + 6 = 11 and 3. Two
// converted boxes arrive as 20 of 2002. An ADS line moves nothing, so 100 and 5 stand.
QList<PathCase> pathCases()
{
    return {
        {"plain", {line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 4)}, false, {},
         {{"1", "1001", 90}, {"2", "1001", 15}, {"1", "1002", 46}, {"2", "1002", 4}}},
        {"tagged item converted", {tagged(line(QStringLiteral("2001"), 2), false)}, false, converting(true, false),
         {{"1", "2001", 18}, {"2", "2001", 0}, {"2", "2002", 20}}},
        {"tagged item declined", {tagged(line(QStringLiteral("2001"), 2), false)}, false, {},
         {{"1", "2001", 18}, {"2", "2001", 2}, {"2", "2002", kNone}}},
        {"kit converted", {tagged(line(QStringLiteral("9001"), 3), true)}, false, converting(false, true),
         {{"1", "9001", 7}, {"2", "1001", 11}, {"2", "1002", 3}, {"2", "9001", kNone}}},
        {"kit declined", {tagged(line(QStringLiteral("9001"), 3), true)}, false, converting(true, false),
         {{"1", "9001", 7}, {"2", "9001", 3}, {"2", "1002", kNone}}},
        {"correction entry", {line(QStringLiteral("1001"), 5)}, true, {}, {{"1", "1001", 100}, {"2", "1001", 5}}},
        {"correction entry converted", {tagged(line(QStringLiteral("2001"), 1), false)}, true, converting(true, false),
         {{"1", "2001", 20}, {"2", "2002", 0}}},
        {"ADS line", {ads(line(QStringLiteral("1001"), 4))}, false, {}, {{"1", "1001", 100}, {"2", "1001", 5}}},
    };
}

TEST_P(PostingPathTest, PostsThroughTheStockServiceAndTheReversalPutsItBack)
{
    const PathCase c = pathCases().at(GetParam());
    SCOPED_TRACE(c.name);
    if (c.correction) {
        // A correction takes back what the target received: the same lines go there first.
        TransferDocument give = document(c.lines);
        // Posted with the same request as the correction, so a converted line has its pieces
        // waiting at the target: one box of 2001 gives 10 of 2002, which the correction then takes
        // back to 0.
        post(save(give), c.request);
    }
    // Stock as it stands just before the document under test, after the preparatory issue if there
    // was one. The reversal must return to this and not to the seeded stock: in the plain
    // correction case that is 95 at location 1 and 10 at location 2.
    QList<double> initial;
    for (const Expected& e : c.after)
        initial << (carried(QLatin1String(e.location), QLatin1String(e.item)) ? onHand(QLatin1String(e.location), QLatin1String(e.item)) : kNone);
    TransferDocument d = document(c.lines);
    d.CorrectionEntry = c.correction;
    const qint64 record = save(d);
    if (c.correction) {
        // Corrections are entered with positive quantities and stored negative. The largest stored
        // quantity being below 0 proves the sign of the whole document, not just of one line.
        EXPECT_LT(db().value(QStringLiteral("SELECT MAX(Quantity) FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toDouble(), 0);
    }
    const PostOutcome o = post(record, c.request);
    ASSERT_EQ(int(o.result), int(PostResult::Posted));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P"));
    EXPECT_EQ(header(record, QStringLiteral("ReleasedBy")), QStringLiteral("TESTER"));
    EXPECT_FALSE(header(record, QStringLiteral("ReleasedDate")).isEmpty());
    for (const Expected& e : c.after) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(e.item), QLatin1String(e.location)).toStdString());
        // An item that was not to arrive must have no stock row; a row at 0 would fail here. A
        // declined box, for example, must not create a row for 2002 at the target.
        if (std::isnan(e.onHand)) {
            EXPECT_FALSE(carried(QLatin1String(e.location), QLatin1String(e.item)));
        } else {
            EXPECT_DOUBLE_EQ(onHand(QLatin1String(e.location), QLatin1String(e.item)), e.onHand);
        }
    }
    testsupport::expectStockConsistent(db());

    // The reversal is made on the same record straight after the posting, so a difference from the
    // initial figures can come from these two steps alone.
    ASSERT_TRUE(reverse(record));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("R"));
    EXPECT_EQ(header(record, QStringLiteral("ReversedBy")), QStringLiteral("TESTER"));
    for (int i = 0; i < c.after.size(); ++i) {
        const QString loc = QLatin1String(c.after[i].location), item = QLatin1String(c.after[i].item);
        SCOPED_TRACE(QStringLiteral("reversed: %1 at %2").arg(item, loc).toStdString());
        // Rows the posting created where stock arrived stay, at 0.
        const double expected = std::isnan(initial[i]) ? 0 : initial[i];
        // An item that had no row before and still has none passes without a figure. If the
        // posting created the row, as for 2002 at the target, it must now read 0.
        if (carried(loc, item)) {
            EXPECT_DOUBLE_EQ(onHand(loc, item), expected);
        }
    }
    testsupport::expectStockConsistent(db());
}

// The range is sized from the table, so a case added to pathCases() runs without a change here.
INSTANTIATE_TEST_SUITE_P(Paths, PostingPathTest, ::testing::Range(0, int(pathCases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Test names may not contain spaces, so "kit declined" becomes
                             // kit_declined. Case names must stay distinct after this replacement
                             // and otherwise keep to letters, digits and underscores.
                             QString n = QString::fromLatin1(pathCases().at(i.param).name);
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

// With serverPosting set, post() records who released the document and sets Status to F, but
// assigns no number and moves no stock. The document is then neither open nor posted.
TEST_F(TransferTest, HandedOverForServerPostingKeepsNewAndMovesNothing)
{
    // Takes the first seven space-separated fields of the snapshot. The comparison after the
    // hand-over must make the same cut, because the hand-over does change the document's header.
    const QString before = stockSnapshot().section(QLatin1Char(' '), 0, 6);
    TransferDocument d = document({line(QStringLiteral("1001"), 10)});
    const qint64 record = save(d);
    PostRequest r;
    r.serverPosting = true;
    EXPECT_EQ(int(post(record, r).result), int(PostResult::HandedOver));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("F"));
    EXPECT_EQ(header(record, QStringLiteral("TransNum")), QStringLiteral("New"));
    EXPECT_EQ(header(record, QStringLiteral("ReleasedBy")), QStringLiteral("TESTER"));
    EXPECT_EQ(stockSnapshot().section(QLatin1Char(' '), 0, 6), before);
    EXPECT_FALSE(reverse(record));   // only a posted document is reversed
    testsupport::expectStockConsistent(db());
}

// One posting checked against the stock on hand, with the two ends given per case so that the
// giving side can be varied.
struct RuleCase {
    const char* name;
    QString from, to;
    QList<TransferLine> lines;
    bool correction;
    bool allowNegative;
    QString refusal;   // empty: posted
};

// The cases share one database and run in order. A refused case moves nothing and an accepted one
// is reversed, so each starts from the same stock; the refused documents stay behind, open and
// unnumbered.
TEST_F(TransferTest, TheOnHandRule)
{
    const QString over = QStringLiteral("PARACETAMOL 500MG quantity requested is greater than the location current on hand.");
    // The test is strictly greater than: 100 of 100 passes and 100.5 is refused. A correction is
    // measured at the target, which holds 5, so 6 is refused although the source has 100.
    // Conversions are measured in the unit sent: 21 boxes against 20, and 11 kits against 10, not
    // in the pieces they would become.
    const QList<RuleCase> cases{
        {"equal to the stock passes", kPharmacy, kSupply, {line(QStringLiteral("1001"), 100)}, false, false, {}},
        {"above the stock, switch 83 off", kPharmacy, kSupply, {line(QStringLiteral("1001"), 100.5)}, false, false, over},
        {"above the stock, switch 83 on and 110 off", kPharmacy, kSupply, {line(QStringLiteral("1001"), 101)}, false, true, {}},
        {"no stock row at the source counts as 0", kSupply, kPharmacy, {line(QStringLiteral("1002"), 1)}, false, false,
         QStringLiteral("GAUZE PAD quantity requested is greater than the location current on hand.")},
        {"a correction is checked at the target that gives", kPharmacy, kSupply, {line(QStringLiteral("1001"), 6)}, true, false, over},
        {"a correction within the target's stock", kPharmacy, kSupply, {line(QStringLiteral("1001"), 5)}, true, false, {}},
        {"a conversion above the stock", kPharmacy, kSupply, {tagged(line(QStringLiteral("2001"), 21), false)}, false, false,
         QStringLiteral("GLOVES BOX OF 10 quantity requested is greater than the location current on hand.")},
        {"a kit above the stock", kPharmacy, kSupply, {tagged(line(QStringLiteral("9001"), 11), true)}, false, false,
         QStringLiteral("DRESSING KIT quantity requested is greater than the location current on hand.")},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TransferDocument d = document(c.lines, c.from, c.to);
        d.CorrectionEntry = c.correction;
        const qint64 record = save(d);
        // Taken after the save, so what the save itself writes does not count as a change made by
        // the refused posting.
        const QString before = stockSnapshot();
        PostRequest r = converting(true, true);
        r.allowNegative = c.allowNegative;
        // An empty text stands for a posting that went through, so this one comparison covers
        // accepted and refused cases alike.
        EXPECT_EQ(refusal([&] { post(record, r); }), c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(stockSnapshot(), before);
            EXPECT_EQ(header(record, QStringLiteral("Status")), QString());
            EXPECT_EQ(header(record, QStringLiteral("TransNum")), QStringLiteral("New"));
        } else {
            ASSERT_TRUE(reverse(record)) << "reversal";   // back to the seeded stock for the next case
        }
        testsupport::expectStockConsistent(db());
    }
}

// What went inactive after the save is refused at the posting, in the save's order
// (locations, then the lines' items), the document left open and nothing moved.
TEST_F(TransferTest, APostingRefusesWhatWentInactiveSinceTheSave)
{
    // A change made behind a saved document's back and the way to undo it. Both fields may hold
    // several SQL statements, separated by a semicolon and one space.
    struct Case {
        const char* name;
        const char* change;   // run after the save
        const char* undo;
        QString refusal;
    };
    // The last two cases fix the order of the checks. With both items inactive the first line's
    // item is named; with an item and a location inactive the location is named, although the
    // item's update runs first.
    const Case cases[] = {
        {"the target location", "UPDATE tbInvLocation SET Status = 'I' WHERE LocationID = '2'",
         "UPDATE tbInvLocation SET Status = 'A' WHERE LocationID = '2'", QStringLiteral("Location CENTRAL SUPPLY is inactive.")},
        {"an item of the second line", "UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '1002'",
         "UPDATE tbInvMaster SET ItemStatus = 0 WHERE ItemID = '1002'", QStringLiteral("Item 1002 (GAUZE PAD) is inactive.")},
        {"both items, the first line's said", "UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID IN ('1001', '1002')",
         "UPDATE tbInvMaster SET ItemStatus = 0 WHERE ItemID IN ('1001', '1002')", QStringLiteral("Item 1001 (PARACETAMOL 500MG) is inactive.")},
        {"a location and an item, the location said", "UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '1001'; "
         "UPDATE tbInvLocation SET Status = 'I' WHERE LocationID = '1'",
         "UPDATE tbInvMaster SET ItemStatus = 0 WHERE ItemID = '1001'; UPDATE tbInvLocation SET Status = 'A' WHERE LocationID = '1'",
         QStringLiteral("Location MAIN PHARMACY is inactive.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferDocument d = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 4)});
        const qint64 record = save(d);
        {
            // The block commits the change and ends the transaction before the snapshot and the
            // posting run, so both see the inactive row.
            db::Transaction t(db());
            // The statements are executed one by one. The split looks for the semicolon with its
            // space, so a pair written without the space would reach exec() as one string.
            for (const QString& sql : QString::fromLatin1(c.change).split(QStringLiteral("; "))) db().exec(sql);
            t.commit();
        }
        const QString before = stockSnapshot();
        EXPECT_EQ(refusal([&] { post(record); }), c.refusal);
        EXPECT_EQ(stockSnapshot(), before);
        EXPECT_EQ(header(record, QStringLiteral("Status")), QString());
        {
            db::Transaction t(db());
            for (const QString& sql : QString::fromLatin1(c.undo).split(QStringLiteral("; "))) db().exec(sql);
            t.commit();
        }
        // Active again, the same document posts.
        EXPECT_EQ(int(post(record).result), int(PostResult::Posted));
        // Puts the stock back for the next case, which saves a new document with the same two
        // lines.
        ASSERT_TRUE(reverse(record));
        testsupport::expectStockConsistent(db());
    }
}

// The first transfer raises the target from 5 to 15 and the second sends those 15 back, leaving 0.
// Reversing the first would need 10 from there, so it is refused by the same rule and message as a
// posting, and the document stays posted.
TEST_F(TransferTest, AReversalTheTargetCannotGiveIsRefused)
{
    TransferDocument first = document({line(QStringLiteral("1001"), 10)});
    const qint64 record = save(first);
    post(record);
    TransferDocument back = document({line(QStringLiteral("1001"), 15)}, kSupply, kPharmacy);
    post(save(back));
    const QString before = stockSnapshot();
    EXPECT_EQ(refusal([&] { reverse(record); }), QStringLiteral("PARACETAMOL 500MG quantity requested is greater than the location current on hand."));
    EXPECT_EQ(stockSnapshot(), before);
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P"));
    testsupport::expectStockConsistent(db());
}

// Repeating a step is answered by its return value, not by an exception. The on-hand figures, 90
// after two postings and 100 after two reversals, show that the repeat moved nothing. A reversed
// document cannot be posted again.
TEST_F(TransferTest, APostingOrReversalRunsOnce)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 10)});
    const qint64 record = save(d);
    EXPECT_EQ(int(post(record).result), int(PostResult::Posted));
    EXPECT_EQ(int(post(record).result), int(PostResult::AlreadyPosted));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 90);
    EXPECT_TRUE(reverse(record));
    EXPECT_FALSE(reverse(record));
    EXPECT_EQ(int(post(record).result), int(PostResult::AlreadyPosted));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    // A record that does not exist gets the same answer, so AlreadyPosted means that there was no
    // open document to post, not that its stock has moved.
    EXPECT_EQ(int(post(999).result), int(PostResult::AlreadyPosted));
    testsupport::expectStockConsistent(db());
}

// The save accepts an empty document; it is the posting that turns it down, with a result and no
// exception, and leaves the status unset so that lines can still be added.
TEST_F(TransferTest, ADocumentWithoutLinesIsNotPosted)
{
    TransferDocument d = document({});
    const qint64 record = save(d);
    EXPECT_EQ(int(post(record).result), int(PostResult::NoLines));
    EXPECT_EQ(header(record, QStringLiteral("Status")), QString());
}

// The goods go back on the day they are moved back: the reversal's rows are dated at the
// server's time of the reversal, so a count taken at either end after the transfer swallows
// neither side of it, and the hospital holds after the reversal what it held before.
TEST_F(TransferTest, AReversalIsDatedWhenItIsMadeSoALaterCountSwallowsNoSide)
{
    // One count taken between a posting and its reversal: where, the quantity counted, and what
    // both ends must hold afterwards.
    struct Case {
        const char* where;
        QString location;
        double counted;
        double pharmacy, supply;   // on hand after the reversal
    };
    // After the posting the ends hold 90 and 15. A count of 12 at the target makes that 90 and 12,
    // and the reversal of 10 gives 100 and 2. A count of 95 at the source makes it 95 and 15, and
    // the reversal gives 105 and 5.
    const QList<Case> cases{{"count at the target", kSupply, 12, 100, 2}, {"count at the source", kPharmacy, 95, 105, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TransferDocument d = document({line(QStringLiteral("1001"), 10)});   // dated 2025-03-04
        const qint64 record = save(d);
        post(record);
        // An "AD" movement sets the stock to the quantity given instead of adding it. It is dated
        // after the transfer and before the reversal, which is the order this test depends on.
        moveStock(c.location, QStringLiteral("1001"), "AD", c.counted, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        // Read after the count, since the count itself changes the total: 102 in the first case
        // and 110 in the second. The reversal moves goods between the ends and must keep that
        // total.
        const double held = onHand(kPharmacy, QStringLiteral("1001")) + onHand(kSupply, QStringLiteral("1001"));
        ASSERT_TRUE(reverse(record));
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), c.pharmacy);
        EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), c.supply);
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")) + onHand(kSupply, QStringLiteral("1001")), held);
        // Both reversal rows stand after the count, on the reversal's day.
        EXPECT_EQ(reversalRowsAfter(record, QDateTime(QDate(2025, 3, 10), QTime(9, 0))), 2);
        testsupport::expectStockConsistent(db());
        // The next case starts from the seeded stock again.
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1001' AND TransDate > '2024-12-31'"));
        // The count's date has to be cleared along with the quantities. Left at 10 March, it would
        // swallow the next case's transfer, which is dated 4 March.
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = CASE WHEN LocationID = '1' THEN 100 ELSE 5 END, LastInventoryCount = NULL "
                                 "WHERE ItemID = '1001'"));
    }
}

// A non-retail line counted at both ends after its posting, then corrected and reversed (both
// dated when they are made, after the counts): the reversal takes the line back from the target
// only, since the correction gave the source its quantity back already.
TEST_F(TransferTest, AReversalAfterACountAndACorrectionTakesTheCorrectedLineFromTheTargetOnly)
{
    // The posting leaves 97.5 and 7.5, and the counts then set 97 and 7. The correction returns
    // 2.5 to the source, making 99.5, and the reversal takes 2.5 from the target, making 4.5. The
    // total stays at 104.
    TransferDocument d = document({line(QStringLiteral("1001"), 2.5)});   // dated 2025-03-04
    d.lines[0].ForRetail = QStringLiteral("N");
    const qint64 record = save(d);
    post(record);
    moveStock(kPharmacy, QStringLiteral("1001"), "AD", 97, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    moveStock(kSupply, QStringLiteral("1001"), "AD", 7, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    {
        db::Transaction t(db());
        // Corrects one item of the posted document at the source, inside a transaction the caller
        // opens and commits.
        sp_Inv_SaveWithdrawalCorrection(db(), record, QStringLiteral("1001"), kPharmacy, QStringLiteral("TESTER"));
        t.commit();
    }
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 99.5);
    ASSERT_TRUE(reverse(record));
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 99.5);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 4.5);
    // One row, where an uncorrected line gives two: a second row would mean that the source had
    // received its 2.5 twice.
    EXPECT_EQ(reversalRowsAfter(record, QDateTime(QDate(2025, 3, 10), QTime(9, 0))), 1);
    testsupport::expectStockConsistent(db());
}

// A transfer still dated at the server date the workstation read (the date the entry proposed,
// saved untouched) moves its stock when it is posted, after a count made since; a date moved by a
// second is the clerk's and is kept, before that count.
TEST_F(TransferTest, ATransferDatedAtTheProgramsServerDateMovesAtThePosting)
{
    // The extra 400 milliseconds are deliberate. The document is dated 10:00:00 exactly and must
    // still be recognised as carrying the proposed date, so the comparison has to ignore fractions
    // of a second.
    const QDateTime proposed(QDate(2025, 3, 4), QTime(10, 0, 0, 400));
    // A document date set against the proposed one, with the date its movement must carry and the
    // source stock that follows from it.
    struct Case {
        const char* name;
        QDateTime dated;
        bool movedAtPosting;
        double pharmacyAfter;   // counted 100 on 2025-03-10, then 10 out
    };
    // Moved at the posting, the 10 go out after the count of 100 and leave 90. Dated one second
    // later than proposed, the transfer keeps its date of 4 March, lies before the count and is
    // swallowed by it, so 100 stands.
    const QList<Case> cases{{"the proposed date", QDateTime(QDate(2025, 3, 4), QTime(10, 0)), true, 90},
                            {"a second later", QDateTime(QDate(2025, 3, 4), QTime(10, 0, 1)), false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferDocument d = document({line(QStringLiteral("1001"), 10)});
        d.TransDate = c.dated;
        const qint64 record = save(d);
        moveStock(kPharmacy, QStringLiteral("1001"), "AD", 100, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        PostRequest r;
        r.programServerDate = proposed;
        EXPECT_EQ(post(record, r).result, PostResult::Posted);
        // The stock card refers to a document by its number, which a "New" document receives when
        // it is posted, so the number is read from the header here and not from d.
        const auto card = db().row(QStringLiteral("SELECT TransDate FROM tbInvStockCard WHERE RefNum = :n AND LocationID = '1'"),
                                   {{QStringLiteral("n"), header(record, QStringLiteral("TransNum"))}});
        ASSERT_TRUE(card);
        const QDateTime carded = card->dateTime(QStringLiteral("TransDate"));
        // The bound separates the server's present time from the dates of 2025 used in the test;
        // it relies on the database clock being past the start of 2026.
        if (c.movedAtPosting) EXPECT_GT(carded, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        else EXPECT_EQ(carded, c.dated);
        EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), c.pharmacyAfter);
        // The target was not counted, so it receives its 10 in both cases, whatever date the
        // movement carries.
        EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 15);
        testsupport::expectStockConsistent(db());
        // The next case starts from the seeded stock again.
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1001' AND TransDate > '2024-12-31'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = CASE WHEN LocationID = '1' THEN 100 ELSE 5 END, LastInventoryCount = NULL "
                                 "WHERE ItemID = '1001'"));
    }
}

// Documents are saved in one order and posted in another, to show that the number comes from the
// source location and the record: the third record from location 1 becomes 1-3 although it is
// posted first. The word "new" is recognised in lower case too.
TEST_F(TransferTest, APostedNewIsNumberedBySourceAndRecordAndTypedNumbersStay)
{
    TransferDocument a = document({line(QStringLiteral("1001"), 1)});
    TransferDocument typed = document({line(QStringLiteral("1001"), 1)});
    typed.TransNum = QStringLiteral("MRIS-7");
    TransferDocument b = document({line(QStringLiteral("1001"), 1)});
    b.TransNum = QStringLiteral("new");
    TransferDocument fromSupply = document({line(QStringLiteral("1001"), 1)}, kSupply, kPharmacy);
    const qint64 ra = save(a), rt = save(typed), rb = save(b), rs = save(fromSupply);
    EXPECT_EQ(ra, 1);
    EXPECT_EQ(rt, 2);
    EXPECT_EQ(post(rb).TransNum, QStringLiteral("1-3"));
    EXPECT_EQ(post(rt).TransNum, QStringLiteral("MRIS-7"));
    EXPECT_EQ(post(ra).TransNum, QStringLiteral("1-1"));
    EXPECT_EQ(post(rs).TransNum, QStringLiteral("2-4"));
    EXPECT_EQ(header(rb, QStringLiteral("TransNum")), QStringLiteral("1-3"));
    // The two rows are the two sides of one transfer, and both carry the number given at the
    // posting.
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = '1-1' AND SummaryCode IN ('WD', 'RT')")).toInt(), 2);

    // Verification numbers an open "New" document; a typed one keeps its number.
    TransferDocument c = document({line(QStringLiteral("1001"), 1)});
    const qint64 rc = save(c);
    {
        // Verification runs in the caller's transaction. It gives the plain number 1 and not 1-5,
        // the form a posting would give this fifth record, so the two ways of numbering are
        // separate.
        db::Transaction t(db());
        EXPECT_TRUE(sp_Inv_VerifyTransfer(db(), rc, QStringLiteral("SUPERVISOR")));
        t.commit();
    }
    EXPECT_EQ(header(rc, QStringLiteral("TransNum")), QStringLiteral("1"));
    EXPECT_EQ(header(rc, QStringLiteral("VerifiedBy")), QStringLiteral("SUPERVISOR"));
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferTest, NumberingRulesOfTheProfile)
{
    // A set of numbering rules, the number on the document and the number that must be stored
    // after the first save.
    struct Case {
        const char* name;
        NumberingRules rules;
        QString typed;
        QString stored;
    };
    // The two flags work together: isWDNumberEntered alone makes the first save replace "New" with
    // a number, and adding IsWDEntered leaves "New" in place until the posting.
    NumberingRules numbered;
    numbered.isWDNumberEntered = true;
    NumberingRules entered = numbered;
    entered.IsWDEntered = true;
    const QList<Case> cases{{"typed", {}, QStringLiteral("A-1"), QStringLiteral("A-1")},
                            {"program numbers at the first save", numbered, QStringLiteral("New"), QStringLiteral("1")},
                            {"entered numbers wait for posting", entered, QStringLiteral("New"), QStringLiteral("New")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferDocument d = document({line(QStringLiteral("1001"), 1)});
        d.TransNum = c.typed;
        const qint64 record = save(d, c.rules);
        EXPECT_EQ(header(record, QStringLiteral("TransNum")), c.stored);
        // The save also writes the number back into the document it was given, so the caller's
        // copy agrees with the table.
        EXPECT_EQ(d.TransNum, c.stored);
    }
    // The location's counter rises at the first save only.
    NumberingRules perLocation;
    perLocation.isWDPerLocation = true;
    TransferDocument d = document({line(QStringLiteral("1001"), 1)});
    save(d, perLocation);
    // The same object is saved twice: the first save makes it a stored document, and the second is
    // an update that must leave the counter at 1.
    save(d, perLocation);
    EXPECT_EQ(db().value(QStringLiteral("SELECT WDCounter FROM tbInvLocation WHERE LocationID = '1'")).toInt(), 1);
}

TEST_F(TransferTest, AFailureAtAnyStatementOfAPostingWritesNothing)
{
    // The lines are a plain item, a converted item and a converted kit, so the statements made to
    // fail include those of both conversions.
    TransferDocument d = document({line(QStringLiteral("1001"), 10), tagged(line(QStringLiteral("2001"), 2), false),
                                   tagged(line(QStringLiteral("9001"), 1), true)});
    const qint64 record = save(d);
    const QString before = stockSnapshot();
    // Fails the first statement, then the second, and so on. Once n is beyond the last statement
    // nothing fails, the posting goes through and the loop ends with the document posted. The
    // limit of 60 stops a loop that would not end and must be raised if a posting comes to need
    // that many statements.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 60);
        db().failStatement(n);
        bool failed = false;
        try {
            post(record, converting(true, true));
        } catch (const std::exception&) {
            failed = true;
        }
        // Switched off before the snapshot is read, since the check runs statements of its own
        // that could otherwise be the ones to fail.
        db().failStatement(0);
        if (!failed) break;
        EXPECT_EQ(stockSnapshot(), before);
    }
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("P"));
    testsupport::expectStockConsistent(db());
    // The posted state is the new baseline: a reversal that fails part way must leave the document
    // posted and its stock where the posting put it.
    const QString posted = stockSnapshot();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 60);
        db().failStatement(n);
        bool failed = false;
        try {
            reverse(record);
        } catch (const std::exception&) {
            failed = true;
        }
        db().failStatement(0);
        if (!failed) break;
        EXPECT_EQ(stockSnapshot(), posted);
    }
    EXPECT_EQ(header(record, QStringLiteral("Status")), QStringLiteral("R"));
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferTest, ARequestIsAcceptedOnlyWhenItsTransferPosts)
{
    {
        // The guard lasts for this block, so it covers the two inserted rows and ends before the
        // first save. Both rows carry the same document number and so form one request of two
        // items.
        const auto seed = seeding();
        for (const char* item : {"1001", "1002"})
            insertRow(QStringLiteral("tbInvWithdrawRequest"), {{QStringLiteral("DocumentNumber"), QStringLiteral("IR-1")}, {QStringLiteral("ItemID"), QLatin1String(item)},
                                                              {QStringLiteral("LocationID"), kSupply}, {QStringLiteral("TargetLocationID"), kPharmacy},
                                                              {QStringLiteral("Verifiedby"), QStringLiteral("NURSE")}});
    }
    // One more than the 100 on hand, so the save succeeds and the posting is refused. This
    // separates a request taken by a transfer, Status P, from one accepted, Status A.
    TransferDocument d = document({line(QStringLiteral("1001"), 101)});
    d.FromRequest = d.IRDocNum = QStringLiteral("IR-1");
    const qint64 record = save(d);
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawRequest"), QStringLiteral("Status = 'P'")), 2);
    // Taken once: a second transfer from the same request is refused.
    TransferDocument twice = document({line(QStringLiteral("1001"), 1)});
    twice.FromRequest = QStringLiteral("IR-1");
    EXPECT_EQ(refusal([&] { save(twice); }), QStringLiteral("Inventory request IR-1 was already taken by another transfer."));
    EXPECT_FALSE(refusal([&] { post(record); }).isEmpty());
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawRequest"), QStringLiteral("Status = 'A'")), 0);
    // The same document is corrected and saved again. Its own hold on the request does not count
    // as taken by another transfer, so the save is accepted where the second document's was
    // refused.
    d.lines = {line(QStringLiteral("1001"), 10)};
    save(d);
    post(record);
    // Acceptance covers the whole request: both rows become A although the transfer now carries
    // 1001 alone. InvStatus goes by item, so one row has it set to P.
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawRequest"), QStringLiteral("Status = 'A'")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawRequest"), QStringLiteral("InvStatus = 'P'")), 1);
    testsupport::expectStockConsistent(db());
}

} // namespace
