// Saving stock transfers, the non-retail correction and the item-to-item conversion: what is
// stored, what is refused (and then not written), and the stock kept equal to the stock card.
#include "TransferFixture.h"

using namespace transfertest;

namespace {

// A document with one plain line, one item to convert and one kit covers the three kinds of line
// in a single save. It is then saved again with a line fewer, to show that a repeated save
// replaces the rows below the header instead of adding to them.
TEST_F(TransferTest, ASaveStoresHeaderLinesAndConversionRows)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("2001"), 3), line(QStringLiteral("9001"), 2)});
    d.lines[1].isTrans = true;
    d.lines[2].isTransKit = true;
    d.lines[0].ForRetail = QStringLiteral("N");
    d.lines[0].ExpiryDate = QDate(2027, 5, 31);
    const qint64 record = save(d);
    EXPECT_EQ(record, 1);
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = 1")), 3);
    EXPECT_EQ(db().value(QStringLiteral("SELECT ForRetail FROM tbInvWithdrawDetails WHERE ItemID = '1001'")).toString(), QStringLiteral("N"));
    // No line carries item 1002, so the query finds the 2001 line. It was given no expiry date,
    // and that is stored as 1 January 1900.
    EXPECT_EQ(db::toDateTime(db().value(QStringLiteral("SELECT ExpiryDate FROM tbInvWithdrawDetails WHERE ItemID = '1002' OR ItemID = '2001'"))).date(),
              QDate(1900, 1, 1));
    // The rows come back in line order. The tagged 2001 line gives one row, and the two 9001 kits
    // give one row for each part: 2 x 2 = 4 of item 1001 and 2 x 1 = 2 of item 1002.
    const db::Rows conversions = sp_Inv_ListTransferConversions(db(), record);
    ASSERT_EQ(conversions.size(), 3);
    // Boxes into pairs at the supply store: 3 boxes of 10 are 30 pairs; the kit into its parts.
    EXPECT_EQ(conversions[0].text(QStringLiteral("ReceivingItem")), QStringLiteral("2002"));
    EXPECT_DOUBLE_EQ(conversions[0].number(QStringLiteral("QtyReceived")), 30);
    EXPECT_EQ(conversions[1].text(QStringLiteral("ReceivingItem")), QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(conversions[1].number(QStringLiteral("QtyReceived")), 4);
    EXPECT_EQ(conversions[2].text(QStringLiteral("ReceivingItem")), QStringLiteral("1002"));
    EXPECT_DOUBLE_EQ(conversions[2].number(QStringLiteral("QtyReceived")), 2);

    // Saved again without the kit line: the lines and conversion rows are replaced.
    d.lines.removeLast();
    save(d);
    // The save takes the document by reference and updates it, so the same object can be saved
    // again without being loaded afresh.
    EXPECT_EQ(d.EditCount, 1);
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = 1")), 2);
    // Both parts' rows go with the kit line, while the row of the 2001 line is still there once
    // and not twice.
    EXPECT_EQ(count(QStringLiteral("tbInvWDKitItemTransfer")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvWDItemTransfer")), 1);
}

// Each case breaks one rule and must be refused with its exact message. The tables are counted
// after each case, so a row left by one refusal would fail the test there.
TEST_F(TransferTest, ARefusedSaveWritesNothing)
{
    struct Case {
        const char* name;
        TransferDocument doc;
        QString refusal;
    };
    // The second code differs by a trailing space only and still counts as the same item.
    TransferDocument twice = document({line(QStringLiteral("1001"), 1), line(QStringLiteral("1001 "), 2)});
    TransferDocument noCode = document({line(QStringLiteral("1001"), 1)});
    noCode.lines[0].isTrans = true;   // the pharmacy carries no code to break tablets into
    TransferDocument emptyKit = document({line(QStringLiteral("1002"), 1)});
    // Item 1002 is flagged as a kit here but has no parts to break it into.
    emptyKit.lines[0].isTransKit = true;
    const QList<Case> cases{
        {"inactive target", document({line(QStringLiteral("1001"), 1)}, kPharmacy, kWard), QStringLiteral("Location WARD STORE is inactive.")},
        {"target gone", document({line(QStringLiteral("1001"), 1)}, kPharmacy, QStringLiteral("12")), QStringLiteral("Location 12 is not on file.")},
        {"inactive item", document({line(QStringLiteral("1003"), 1)}), QStringLiteral("Item 1003 (OLD SYRUP) is inactive.")},
        {"item gone", document({line(QStringLiteral("7777"), 1)}), QStringLiteral("Item 7777 is not on file.")},
        {"one line per item", twice, QStringLiteral("Item already exists.")},
        {"no receiving item", noCode, QStringLiteral("Item 1001 has no item to transfer into.")},
        {"a kit without items", emptyKit, QStringLiteral("Kit 1002 has no active items to convert into.")},
    };
    // The case is copied because the save needs a document it can change, and the list is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal([&] { save(c.doc); }), c.refusal);
        EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvWDItemTransfer")) + count(QStringLiteral("tbInvWDKitItemTransfer")), 0);
    }
}

// Two refusals share one message: a copy that has fallen behind a later save, and a document
// posted since it was last saved.
TEST_F(TransferTest, ASaveOverAnotherWorkstationsChangeIsRefused)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 1)});
    save(d);
    // The copy keeps the edit count of the first save. The next save through d moves the stored
    // count on, so the copy no longer matches it.
    TransferDocument stale = d;
    d.lines[0].Quantity = 2;
    save(d);
    stale.lines[0].Quantity = 3;
    EXPECT_EQ(refusal([&] { save(stale); }), kChangedElsewhere);
    post(d.RecordNumber);
    // No other save came between this time; the posting alone makes d out of date.
    d.lines[0].Quantity = 4;
    EXPECT_EQ(refusal([&] { save(d); }), kChangedElsewhere);
    // The quantity is still the 2 of the last accepted save; neither the refused 3 nor the refused
    // 4 was written.
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails")).toDouble(), 2);
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferTest, ARepeatedSaveKeepsThePostingDateUnlessItSetsOne)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 1)});
    d.PostingDate = QDateTime(QDate(2025, 3, 5), QTime(8, 0));
    save(d);
    // An invalid date means that none was set, so the stored 5 March must survive the save.
    d.PostingDate = QDateTime();
    save(d);
    EXPECT_EQ(db::toDateTime(db().value(QStringLiteral("SELECT PostingDate FROM tbInvWithdrawHeader"))).date(), QDate(2025, 3, 5));
}

// An open document goes together with its lines and conversion rows. Deleting it again, or
// deleting a posted one, returns false and does not throw, so the three calls can share one
// transaction.
TEST_F(TransferTest, DeletingRemovesAnOpenDocumentWhole)
{
    TransferDocument d = document({tagged(line(QStringLiteral("2001"), 1))});
    const qint64 record = save(d);
    TransferDocument p = document({line(QStringLiteral("1001"), 1)});
    const qint64 posted = save(p);
    post(posted);
    db::Transaction t(db());
    EXPECT_TRUE(sp_Inv_DeleteTransfer(db(), record));
    EXPECT_FALSE(sp_Inv_DeleteTransfer(db(), record));
    EXPECT_FALSE(sp_Inv_DeleteTransfer(db(), posted));
    t.commit();
    // The header that remains is the posted transfer's.
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = :r"), {{QStringLiteral("r"), record}}), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvWDItemTransfer")), 0);
}

// Of 100 on hand, 30 are held by an open transfer and 20 by one handed over for server posting,
// which has not moved the stock yet. That leaves 50 for a new request.
TEST_F(TransferTest, AvailabilityCountsWhatOtherOpenTransfersHold)
{
    TransferDocument open = document({line(QStringLiteral("1001"), 30)});
    save(open);
    TransferDocument handed = document({line(QStringLiteral("1001"), 20)});
    PostRequest r;
    r.serverPosting = true;
    post(save(handed), r);
    TransferDocument mine = document({line(QStringLiteral("1001"), 5)});
    // The document's own record number is passed to the check, so its 5 are not counted against
    // it: pending is 50, not 55.
    const qint64 own = save(mine);
    struct Case {
        double quantity;
        bool allowNegative;
        bool canSave;
    };
    // Exactly the 50 left may be saved and half a unit more may not, unless negative stock is
    // allowed.
    for (const Case& c : {Case{50, false, true}, Case{50.5, false, false}, Case{51, true, true}}) {
        const Availability a = sp_Inv_HasAvailableOnHand(db(), kPharmacy, QStringLiteral("1001"), own, c.quantity, c.allowNegative);
        EXPECT_DOUBLE_EQ(a.OnHand, 100);
        EXPECT_DOUBLE_EQ(a.Pending, 50);
        EXPECT_EQ(a.CanSave, c.canSave) << c.quantity;
    }
}

// The line marked as not for retail is put back at the source once. A second try, or a try on the
// other line, is refused and leaves the stock as it was.
TEST_F(TransferTest, TheNonRetailCorrectionPutsALineBackOnce)
{
    TransferDocument d = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 4)});
    d.lines[0].ForRetail = QStringLiteral("N");
    d.TransNum = QStringLiteral("MRIS-9");
    const double onHandBefore1002 = onHand(kPharmacy, QStringLiteral("1002"));
    const qint64 record = save(d);
    post(record);
    const db::Rows offered = sp_Inv_Load_WithdrawalCorrection_Header(db(), QDate(2025, 3, 1), QDate(2025, 3, 31), kPharmacy);
    ASSERT_EQ(offered.size(), 1);
    // Without dates the transfer is found by its number, whatever the case of its letters.
    EXPECT_EQ(sp_Inv_Load_WithdrawalCorrection_Header(db(), {}, {}, kPharmacy, QStringLiteral("mris-9")).size(), 1);
    ASSERT_EQ(sp_Inv_Load_WithdrawalCorrection_Details(db(), record).size(), 1);

    // A refusal leaves the lambda before the commit is reached.
    const auto correct = [&](const QString& item, const QString& location) {
        db::Transaction t(db());
        sp_Inv_SaveWithdrawalCorrection(db(), record, item, location, QStringLiteral("TESTER"));
        t.commit();
    };
    correct(QStringLiteral("1001"), kPharmacy);
    // The posting took the pharmacy from 100 to 90, and the correction puts the 10 back.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 15);   // only its location is raised
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'WR' AND RefNum = 'MRIS-9' AND TargetLocationID = '2'")), 1);
    const QString before = stockSnapshot();
    EXPECT_EQ(refusal([&] { correct(QStringLiteral("1001"), kPharmacy); }), kAlreadyCorrected);
    EXPECT_EQ(refusal([&] { correct(QStringLiteral("1002"), kPharmacy); }), QStringLiteral("Item 1002 is not a non-retail line of the transfer."));
    EXPECT_EQ(stockSnapshot(), before);
    // Once its non-retail line is corrected, the transfer is no longer offered.
    EXPECT_TRUE(sp_Inv_Load_WithdrawalCorrection_Header(db(), QDate(2025, 3, 1), QDate(2025, 3, 31), kPharmacy).isEmpty());
    testsupport::expectStockConsistent(db());

    // Reversed afterwards: the corrected line is taken back from the target only (the source has
    // it back already), the other line from the target to the source.
    ASSERT_TRUE(reverse(record));
    // A reversal that also returned the corrected line to the source would give 110 here.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 5);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1002")), onHandBefore1002);
    // The posting's own issue row is still the single one: the reversal writes none at the source
    // for this line.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("LocationID = '1' AND ItemID = '1001' AND SummaryCode = 'WD'")), 1);
    testsupport::expectStockConsistent(db());
}

// Boxes turn into pairs within the pharmacy. The issue and the receipt share one reference, and
// the stock may go below zero when the caller allows it.
TEST_F(TransferTest, AnItemConversionMovesBothItemsAtOneLocation)
{
    {
        // The inner block ends the seeding before the calls under test run.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET TransCode = '2002' WHERE LocationID = '1' AND ItemID = '2001'"));
    }
    EXPECT_EQ(sp_Inv_ReceivingItem(db(), QStringLiteral("2001"), kPharmacy, kPharmacy), QStringLiteral("2002"));
    EXPECT_DOUBLE_EQ(receivedQuantity(db(), QStringLiteral("2001"), QStringLiteral("2002"), 2), 20);
    const auto convert = [&](double qty, bool allowNegative) {
        db::Transaction t(db());
        // The caller works out the received quantity, here ten pairs a box, and passes it in
        // beside the quantity taken.
        sp_Inv_Update_ItemToItemWithdrawal(db(), QStringLiteral("2001"), QStringLiteral("2002"), kPharmacy, QStringLiteral("CV-1"), {}, qty,
                                           qty * 10, QStringLiteral("TESTER"), allowNegative);
        t.commit();
    };
    convert(2, false);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 18);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2002")), 20);
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RefNum = 'CV-1' AND SummaryCode IN ('WD', 'RT')")), 2);
    const QString before = stockSnapshot();
    // After the first conversion 18 boxes are left, so 19 are one too many.
    EXPECT_EQ(refusal([&] { convert(19, false); }), QStringLiteral("GLOVES BOX OF 10 quantity requested is greater than the location current on hand."));
    EXPECT_EQ(stockSnapshot(), before);
    convert(19, true);   // switch 86
    // The same 19 boxes now go through and leave 18 - 19 = -1.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), -1);
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET Packing = 0 WHERE ItemID = '2002'"));
    }
    // A packing of zero on the receiving item is refused with a message, so no quantity is worked
    // out from it.
    EXPECT_EQ(refusal([&] { receivedQuantity(db(), QStringLiteral("2001"), QStringLiteral("2002"), 1); }),
              QStringLiteral("Item 2002 has no packing: it cannot be converted."));
    testsupport::expectStockConsistent(db());
}

} // namespace
