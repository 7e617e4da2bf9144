// The save of a receiving report: new, edited, correction and multi-PO reports, removed lines,
// transfer and kit requests replaced, two workstations on one report, a failure at any statement,
// and a saved report posted.
#include "PostingFixture.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"

using namespace posting;

namespace {

// Runs saveReceivingReport against one order, PO-50, with a line each for items 1001 and 1002. The
// tests build their input with header and line, change what the case is about and hand both to
// save, which gives the procedure a transaction of its own; saveRefusal does the same for a save
// that must be turned down and checks that the tables stayed as they were. Putting the
// RecordNumber of an earlier save into the header turns the next save into an edit of that report.
// Cases that need a posted report post the saved one in between.
class SaveTest : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("PONumber"), QStringLiteral("PO-50")},
                                                    {QStringLiteral("OrderStatus"), QStringLiteral("U")}});
        for (const char* item : {"1001", "1002"})
            insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("PONumber"), QStringLiteral("PO-50")},
                                                         {QStringLiteral("ItemID"), QLatin1String(item)}, {QStringLiteral("Quantity"), 10},
                                                         {QStringLiteral("OrderStatus"), QStringLiteral("U")}});
        // The numbers are read back from the table, and sorting by item fixes their places: index
        // 0 is the order line of 1001, index 1 that of 1002.
        for (const db::Row& r : db().rows(QStringLiteral("SELECT SequenceNumber FROM tbInvPODetails ORDER BY ItemID")))
            sequence << r.int64(QStringLiteral("SequenceNumber"));
    }

    // A new report against PO-50: RecordNumber and EditCount are left alone, and so is Purchaser,
    // which the first test expects to be filled with the user.
    RRHeaderValues header()
    {
        RRHeaderValues h;
        h.LocationID = kStore;
        h.SupplierID = QStringLiteral("S1");
        h.TransDate = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
        h.TransNum = QStringLiteral("INV-100");
        h.PONumber = QStringLiteral("PO-50");
        h.PORecordNumber = 50;
        h.TypeLetter = QLatin1Char('R');
        h.InvoiceAmount = Currency::fromString(QStringLiteral("1250.50"));
        return h;
    }
    // The total is for the whole line and the unit cost is derived from it: 4 for 20 gives 5. The
    // quantity must therefore not be zero. The last argument is an index into sequence, not a
    // sequence number; left at -1, the line names no order line.
    RRLineValues line(const char* item, double quantity, double total, int po = -1)
    {
        RRLineValues l;
        l.ItemID = QLatin1String(item);
        l.Quantity = quantity;
        l.Packing = 1;
        l.TotalNetCost = Currency::fromDouble(total);
        l.NetCost = Currency::fromDouble(total / quantity);
        l.ListCost = l.NetCost;
        // A quote and both LIKE wildcards, so that a lot number put into SQL text instead of being
        // bound would show up.
        l.LotNumber = QStringLiteral("LOT'%_1");
        l.isUpdateAllLoc = QStringLiteral("N");
        if (po >= 0) l.POSequenceNumber = sequence[po];
        return l;
    }
    // If the procedure throws, commit is not reached and the transaction ends uncommitted. The
    // refusal and failure tests count on that to find the tables unchanged.
    RRSaveResult save(const RRHeaderValues& h, const QList<RRLineValues>& lines)
    {
        db::Transaction t(db());
        const RRSaveResult result = saveReceivingReport(db(), h, lines, QStringLiteral("TESTER"));
        t.commit();
        return result;
    }
    // Returns the message of the refusal. If the save goes through, the message stays empty, so
    // the caller's comparison fails as well as the one of the tables here. Only AppError is
    // caught; an exception outside that type ends the test.
    QString saveRefusal(const RRHeaderValues& h, const QList<RRLineValues>& lines)
    {
        const QString before = snapshot() + requests();
        QString message;
        try {
            save(h, lines);
        } catch (const AppError& e) {
            message = e.description();
        }
        EXPECT_EQ(snapshot() + requests(), before);
        return message;
    }
    // Row counts of transfers, kit conversions and report lines, in that order: "|1|1|2" is one
    // transfer, one kit and two lines. It is appended to snapshot() to widen the comparison to
    // these tables.
    QString requests()
    {
        return QStringLiteral("|%1|%2|%3").arg(count(QStringLiteral("tbInvItemTransfer"))).arg(count(QStringLiteral("tbInvKitConvert")))
            .arg(count(QStringLiteral("tbInvRRDetails")));
    }
    QString poStatus(int po)
    {
        return db().value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails WHERE SequenceNumber = :s"), {{QStringLiteral("s"), sequence[po]}}).toString();
    }

    // Sequence numbers of PO-50's lines, indexed by line and poStatus.
    QList<qint64> sequence;
};

TEST_F(SaveTest, ANewReportIsStoredWithItsLinesAndMarksItsOrderLinesPending)
{
    // Item 1002 is on the order too, but its line names no order line. Its status stays U below,
    // so an order line is marked by its sequence number and not by a matching item.
    const RRSaveResult result = save(header(), {line("1001", 4, 20, 0), line("1002", 2, 6)});
    EXPECT_EQ(result.RecordNumber, 1);
    EXPECT_EQ(result.RRNumber, QStringLiteral("New"));
    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvRRHeader WHERE RecordNumber = 1"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("RRNumber")), QStringLiteral("New"));
    EXPECT_EQ(h->text(QStringLiteral("SummaryCode")), QStringLiteral("PU"));
    EXPECT_EQ(h->text(QStringLiteral("Purchaser")), QStringLiteral("TESTER"));   // empty: the user
    EXPECT_TRUE(h->isNull(QStringLiteral("RIVDate")));
    EXPECT_TRUE(h->isNull(QStringLiteral("Status")));
    EXPECT_EQ(h->int64(QStringLiteral("OldRecordNumber")), 0);
    EXPECT_EQ(h->money(QStringLiteral("InvoiceAmount")), Currency::fromString(QStringLiteral("1250.5")));
    EXPECT_EQ(h->dateTime(QStringLiteral("TransDate")), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails"), QStringLiteral("RecordNumber = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails"), QStringLiteral("LotNumber = :l"), {{QStringLiteral("l"), QStringLiteral("LOT'%_1")}}), 2);
    EXPECT_EQ(poStatus(0), QStringLiteral("X"));
    EXPECT_EQ(poStatus(1), QStringLiteral("U"));   // not served by the report

    EXPECT_EQ(save(header(), {line("1001", 1, 5)}).RecordNumber, 2);
}

TEST_F(SaveTest, MultiPOReportsTakeTheNextNumberOfTheirSeries)
{
    RRHeaderValues h = header();
    h.MultiplePO = true;
    EXPECT_EQ(save(h, {line("1001", 1, 5)}).MultiPORecNum, 1);
    EXPECT_EQ(save(h, {line("1001", 1, 5)}).MultiPORecNum, 2);
    // The series runs apart from the record numbers: this third report is not a multi-PO one and
    // gets 0.
    EXPECT_EQ(save(header(), {line("1001", 1, 5)}).MultiPORecNum, 0);
    EXPECT_EQ(db().value(QStringLiteral("SELECT MultiPORecNum FROM tbInvRRHeader WHERE RecordNumber = 2")).toInt(), 2);
}

// A line of a report against an order without an additional discount of its own takes the
// order line's as the order holds it; ZEV's first save keeps the requisition date without a number.
TEST_F(SaveTest, ALineTakesItsOrdersAdditionalDiscountAsTheOrderHoldsIt)
{
    {
        // The braces end the seeding before the first save runs.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET AddDiscount = 12.5 WHERE ItemID = '1001'"));
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET AddDiscount = 3.5 WHERE ItemID = '1002'"));
    }
    RRHeaderValues h = header();
    h.rivDateOnFirstSave = true;
    h.RIVDate = QDateTime(QDate(2024, 2, 20), QTime(0, 0));
    RRLineValues own = line("1002", 2, 20);
    own.AddDiscount = Currency(1);
    // Neither line names an order line, so the discount is found by the header's PO number and the
    // item. 1001 has none of its own and takes 12.5; 1002 keeps its 1 against the order's 3.5.
    const qint64 record = save(h, {line("1001", 4, 40), own}).RecordNumber;
    auto discounts = [&] {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                          {{QStringLiteral("r"), record}}))
            out << r.money(QStringLiteral("AddDiscount")).toString(2);
        return out;
    };
    EXPECT_EQ(discounts(), (QStringList{QStringLiteral("12.50"), QStringLiteral("1.00")}));
    EXPECT_EQ(db().value(QStringLiteral("SELECT RIVDate FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toDate(),
              QDate(2024, 2, 20));
    // Saved again: the requisition date without a number goes; no order, no discount taken.
    h.RecordNumber = record;
    // RIVDate and rivDateOnFirstSave stay set in the header, so it is the record number, making
    // this an edit, that lets the date go. Without the PO number there is no order to take a
    // discount from, and both lines end at 0.
    h.PONumber.clear();
    save(h, {line("1001", 4, 40), line("1002", 2, 20)});
    EXPECT_EQ(discounts(), (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_TRUE(db().value(QStringLiteral("SELECT RIVDate FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).isNull());
    // Asked directly, the order still holds its 3.5 after both saves; an item that is not on it
    // gives a zero amount.
    EXPECT_EQ(POAddDiscount(db(), QStringLiteral("PO-50"), QStringLiteral("1002")), Currency::fromString(QStringLiteral("3.5")));
    EXPECT_EQ(POAddDiscount(db(), QStringLiteral("PO-50"), QStringLiteral("1003")), Currency());
}

TEST_F(SaveTest, AnEditReplacesTheLinesAndRequestsAndFreesRemovedOrderLines)
{
    RRLineValues transfer = line("1001", 4, 20, 0);
    transfer.isTrans = true;
    transfer.TargetLocation = kWard;
    RRLineValues kit = line("1002", 2, 6, 1);
    kit.isConvertKit = true;
    RRHeaderValues h = header();
    const RRSaveResult first = save(h, {transfer, kit});
    EXPECT_EQ(poStatus(1), QStringLiteral("X"));

    h.RecordNumber = first.RecordNumber;
    // An edit has to bring the count it was read with; the save refuses a report whose stored
    // count has moved on.
    h.EditCount = first.EditCount;
    h.Remarks = QStringLiteral("RE-COUNTED 50% OF BOXES");
    // The removed line stays in the list, marked, instead of being left out. It still carries its
    // order line's number, which goes back from X to U, while its detail row and kit request
    // disappear.
    kit.Removed = true;
    const RRSaveResult second = save(h, {transfer, kit});
    EXPECT_EQ(second.EditCount, 1);
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvItemTransfer")), 1);   // replaced, not piled up
    EXPECT_EQ(count(QStringLiteral("tbInvKitConvert")), 0);
    EXPECT_EQ(poStatus(0), QStringLiteral("X"));
    EXPECT_EQ(poStatus(1), QStringLiteral("U"));
    EXPECT_EQ(headerValue(1, QStringLiteral("Remarks")).toString(), QStringLiteral("RE-COUNTED 50% OF BOXES"));
    EXPECT_EQ(headerValue(1, QStringLiteral("RRNumber")).toString(), QStringLiteral("New"));
}

TEST_F(SaveTest, TheLaterOfTwoWorkstationsSavesNothing)
{
    RRHeaderValues h = header();
    const RRSaveResult first = save(h, {line("1001", 4, 20)});
    h.RecordNumber = first.RecordNumber;
    h.EditCount = first.EditCount;
    // Raises the stored count to 1 while h keeps the count of the first save, which is what
    // refuses the next attempt.
    save(h, {line("1001", 5, 25)});   // the other workstation
    const QString changed = QStringLiteral("This receiving report was changed on another workstation. Nothing was saved.");
    EXPECT_EQ(saveRefusal(h, {line("1001", 6, 30)}), changed);
    // Brought up to the count the second save left, so that the stale number is no longer the
    // cause and the posting is what refuses the save.
    h.EditCount = 1;
    post(1);
    EXPECT_EQ(saveRefusal(h, {line("1001", 6, 30)}), changed);   // posted meanwhile
    h.RecordNumber = 77;
    EXPECT_EQ(saveRefusal(h, {line("1001", 6, 30)}), changed);   // gone
    testsupport::expectStockConsistent(db());
}

TEST_F(SaveTest, ACorrectionStoresNegativeLinesUnderTheCorrectedNumber)
{
    save(header(), {line("1001", 4, 20)});
    post(1);
    RRHeaderValues h = header();
    h.CorrectionEntry = true;
    // The number report 1 received at its posting. Together with the invoice number it finds the
    // report to correct, whose record number lands in OldRecordNumber.
    h.RRNumber = QStringLiteral("1");
    h.TransDate = QDateTime();   // switch 61 off: the server's time
    // Entered as positive figures and stored with the sign turned: 2 for 10 becomes quantity -2,
    // unit cost -5 and total -10.
    const RRSaveResult result = save(h, {line("1001", 2, 10)});
    EXPECT_EQ(result.RRNumber, QStringLiteral("1"));
    EXPECT_EQ(headerValue(2, QStringLiteral("OldRecordNumber")).toInt(), 1);
    EXPECT_EQ(headerValue(2, QStringLiteral("CorrectionEntry")).toInt(), 1);
    // The fixture's own date lies in 2024, so a later year shows that the server's clock was used.
    EXPECT_GT(headerValue(2, QStringLiteral("TransDate")).toDateTime().date().year(), 2024);
    const auto l = db().row(QStringLiteral("SELECT Quantity, NetCost, TotalNetCost FROM tbInvRRDetails WHERE RecordNumber = 2"));
    EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Quantity")), -2);
    EXPECT_EQ(l->money(QStringLiteral("NetCost")), Currency(-5));
    EXPECT_EQ(l->money(QStringLiteral("TotalNetCost")), Currency(-10));
    post(2);
    // The stock starts at 10: 4 received and 2 taken back leave 12.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 12);
    testsupport::expectStockConsistent(db());

    h.RRNumber = QStringLiteral("9");
    EXPECT_EQ(saveRefusal(h, {line("1001", 2, 10)}), QStringLiteral("The receiving report 9 with invoice INV-100 to correct was not found."));
}

TEST_F(SaveTest, AFailureAtAnyStatementLeavesNothing)
{
    // Transfer, kit, multi-PO number and permit are combined in one report so that a single save
    // runs through as many of its statements as possible.
    RRLineValues transfer = line("1001", 4, 20, 0);
    transfer.isTrans = true;
    transfer.TargetLocation = kWard;
    RRLineValues kit = line("1002", 2, 6, 1);
    kit.isConvertKit = true;
    RRHeaderValues h = header();
    h.MultiplePO = true;
    h.withPermit = true;
    h.PermitNum = QStringLiteral("P-1");
    h.PermitDate = QDate(2024, 2, 1);
    const QString before = snapshot() + requests();
    bool saved = false;
    int n = 1;
    // Each round makes the next statement fail, until n lies past the last one and the save goes
    // through.
    for (; n < 100 && !saved; ++n) {
        db().failStatement(n);
        try {
            save(h, {transfer, kit});
            saved = true;
        } catch (const DbError&) {
        }
        // Switched off before the tables are read, or the comparison's own queries could be the
        // ones to fail.
        db().failStatement(0);
        if (!saved) {
            ASSERT_EQ(snapshot() + requests(), before) << "failing statement " << n;
        }
    }
    EXPECT_TRUE(saved);
    // n is raised once more after the successful round, so more than 5 means at least four rounds
    // failed first. Without this, a failure that never struck would pass unnoticed in round one.
    EXPECT_GT(n, 5);
    // One report's worth of rows: none of the failed rounds added any.
    EXPECT_EQ(requests(), QStringLiteral("|1|1|2"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT PermitNum FROM tbInvRRHeader")).toString(), QStringLiteral("P-1"));
}

} // namespace
