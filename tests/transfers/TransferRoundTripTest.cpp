// A stored transfer opened in the entry window, one unrelated field changed, saved: every other
// column of its header and lines stands as it was, the odd values another program wrote too
// (quantities of six decimals, costs of four, a line already corrected back, one expiring today).
#include "TransferFixture.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

// Checks that saving a transfer in the entry window disturbs nothing the clerk did not touch. Both
// tests follow the same path: put a transfer in the database, take a snapshot with storedTransfer,
// open it in frmTransferInOut, change only the remarks, save, and compare a second snapshot with
// the first. One starts from rows inserted straight into the tables, with values the window might
// not produce itself; the other from a line the window added and saved. The snapshot must be taken
// before the window under test opens, and the window is destroyed before the tables are read
// again.
class TransferRoundTripTest : public TransferTest {};

TEST_F(TransferRoundTripTest, ASaveWritesBackWhatItDidNotChange)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET TransCode = '2002' WHERE LocationID = '2' AND ItemID = '2001'"));
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The two stamps differ in day and in time of day, down to the second, so swapping them or
    // dropping the time would show as a changed value.
    const QDateTime dated(now.date().addDays(-3), QTime(8, 9, 10)), posted(now.date().addDays(-2), QTime(14, 15, 16));
    struct Case {
        const char* name;
        int correction;   // CorrectionEntry: the lines are stored negative
    };
    for (const Case& c : {Case{"a transfer", 0}, Case{"a correction entry", 1}}) {
        SCOPED_TRACE(c.name);
        // The cases use records 40 and 41, so the second does not collide with the rows the first
        // leaves behind.
        const qint64 record = 40 + c.correction;
        // For the correction entry a quantity of 2.005 is stored as -2.005, and the save has to
        // keep the sign.
        const double sign = c.correction ? -1 : 1;
        {
            const auto seed = seeding();
            insertRow(QStringLiteral("tbInvWithdrawHeader"),
                      {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("TransNum"), QStringLiteral("WD-2005-%1").arg(record)},
                       {QStringLiteral("TransDate"), dated}, {QStringLiteral("PostingDate"), posted},
                       {QStringLiteral("LocationID"), kPharmacy}, {QStringLiteral("TargetLocationID"), kSupply},
                       {QStringLiteral("CorrectionEntry"), c.correction}, {QStringLiteral("CorrectsRecordNumber"), 7},
                       {QStringLiteral("RequestNumber"), QStringLiteral("RQ-12")}, {QStringLiteral("IRDocNum"), QStringLiteral("IR-34")},
                       {QStringLiteral("Remarks"), QStringLiteral("FOR WARD 3")}, {QStringLiteral("VerifiedBy"), QStringLiteral("NURSE")},
                       {QStringLiteral("ReleasedBy"), QStringLiteral("CLERK")}, {QStringLiteral("ApprovedBy"), QStringLiteral("HEAD")},
                       {QStringLiteral("ApprovedDate"), posted}, {QStringLiteral("EditCount"), 5}, {QStringLiteral("ReleasedDate"), posted},
                       {QStringLiteral("ReversedBy"), QStringLiteral("AUDIT")}, {QStringLiteral("ReversedDate"), posted}});
            // Costs go in as decimal text, so what reaches the column does not pass through a
            // binary double first.
            const auto line = [&](const char* item, double quantity, const char* retail, int ads, int trans, int kit, const char* lot,
                                  const QDate& expiry) {
                insertRow(QStringLiteral("tbInvWithdrawDetails"),
                          {{QStringLiteral("RecordNumber"), record}, {QStringLiteral("ItemID"), QLatin1String(item)},
                           {QStringLiteral("Quantity"), sign * quantity}, {QStringLiteral("UnitCost"), QStringLiteral("9.1234")},
                           {QStringLiteral("ForRetail"), QLatin1String(retail)}, {QStringLiteral("isADS"), ads},
                           {QStringLiteral("ExpiryDate"), expiry}, {QStringLiteral("isTrans"), trans},
                           {QStringLiteral("isTransKit"), kit}, {QStringLiteral("AverageCost"), QStringLiteral("2.005")},
                           {QStringLiteral("LotNumber"), QLatin1String(lot)}, {QStringLiteral("isWCItem"), 1}});
            };
            line("1001", 2.005, "N", 1, 0, 0, "LOT-7", QDate(2027, 6, 30));
            // One unit in the sixth decimal: rounding to five places or fewer anywhere on the way
            // would turn it into 0.
            line("2001", 0.000001, "Y", 0, 1, 0, "LOT-8", QDate(2027, 7, 31));
            // Today is also what an untouched date box shows, which is stored as no expiry for a
            // new line; here it is a real expiry and must survive.
            line("9001", 3, "N", 0, 0, 1, "LOT-9", QDate::currentDate());   // expiring today
        }
        const QStringList before = storedTransfer(record);
        // Two empty snapshots would compare equal and prove nothing.
        ASSERT_FALSE(before.isEmpty());

        auto w = showLoaded<frmTransferInOut>(double(record));
        w->txtRemarks->setPlainText(QStringLiteral("FOR WARD 4"));
        // Drops the texts gathered so far, so a failure below prints only what the save brought
        // up.
        ui.clear();
        w->cmdSave->click();
        ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        w.reset();

        EXPECT_EQ(storedTransfer(record), before);
        // The remarks and the edit count do change in this save, so they are checked apart from
        // the snapshot; the count goes from 5 to 6 for one save.
        EXPECT_EQ(header(record, QStringLiteral("Remarks")), QStringLiteral("FOR WARD 4"));
        EXPECT_EQ(header(record, QStringLiteral("EditCount")), QStringLiteral("6"));
    }
}

// A line added in the window, saved and reopened, is written back as it was stored: its quantity
// and costs, no expiry for a date box left at today, its flags.
TEST_F(TransferRoundTripTest, ALineAddedNewIsWrittenBackAsStored)
{
    {
        const auto seed = seeding();
        // Four decimals, so a cost rounded to 2.12 on its way into the new line would be caught
        // below.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 2.1234 WHERE ItemID = '1002'"));
    }
    TransferDocument d = document({line(QStringLiteral("1001"), 4)});
    const qint64 record = save(d);
    auto w = showLoaded<frmTransferInOut>(double(record));
    w->cmdAdd->click();
    type(w->txtProdCode, QStringLiteral("1002"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
    QCoreApplication::processEvents();
    type(w->txtWithdraw, QStringLiteral("3"));
    w->cmdOK->click();
    // Two lines, the saved one and the added one, make four rows, as the grid holds two rows that
    // are not lines.
    ASSERT_EQ(w->grdDetails->Rows(), 4) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    w.reset();
    // The baseline is what the window itself wrote in the first save, so the second save is
    // measured against its own output.
    const QStringList stored = storedTransfer(record);
    const auto added = db().row(QStringLiteral("SELECT Quantity, AverageCost, ExpiryDate FROM tbInvWithdrawDetails WHERE RecordNumber = :r "
                                               "AND ItemID = '1002'"),
                                {{QStringLiteral("r"), record}});
    ASSERT_TRUE(added);
    EXPECT_DOUBLE_EQ(added->number(QStringLiteral("Quantity")), 3);
    EXPECT_DOUBLE_EQ(added->number(QStringLiteral("AverageCost")), 2.1234);
    // A stored 1900-01-01 means no expiry; reopening and saving must not turn it into today's
    // date.
    EXPECT_EQ(added->date(QStringLiteral("ExpiryDate")), QDate(1900, 1, 1));

    w = showLoaded<frmTransferInOut>(double(record));
    w->txtRemarks->setPlainText(QStringLiteral("AGAIN"));
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    w.reset();
    EXPECT_EQ(storedTransfer(record), stored);
}

} // namespace
