// A receiving line received into another item code at a target location, as a clerk handles it
// in a saved report: the target kept, changed or asked for, the line saved, posted and converted.
// A line is a transfer exactly when it names its target.
#include "receiving/ReceivingFixture.h"
#include "receiving/frmLocationSelector.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/Conversions.h"
#include "receiving/posting/PostDocument.h"
#include "support/StockChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <QStringList>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

class TransferLineTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        supplierLookupAnswers();   // leaving the supplier box finds S1
        exec(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
        IsCanConvert = true;
        // Each stock row as its last count left it.
        const auto seed = seeding();
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID, ItemID, OnHand FROM tbInvent")))
            insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", r.value(QStringLiteral("LocationID"))}, {"ItemID", r.value(QStringLiteral("ItemID"))},
                                                         {"TransDate", QDateTime(QDate(2026, 1, 5), QTime(7, 0))}, {"SummaryCode", "AD"},
                                                         {"RefNum", "COUNT"}, {"Quantity", r.value(QStringLiteral("OnHand"))},
                                                         {"Balance", r.value(QStringLiteral("OnHand"))}});
    }

    // A saved report: 2 boxes of amoxicillin, and 4 packs of 10 paracetamol (which converts into
    // gauze pads) with the transfer mark and target given.
    void savedReport(qint64 record, int isTrans, const QString& target)
    {
        const auto seed = seeding();
        report(record, {{"TransNum", QStringLiteral("INV-T%1").arg(record)}},
               {{"100", 2, 12.5, {{"Packing", 100}}},
                {"101", 4, 12.5, {{"Packing", 10}, {"isTrans", isTrans}, {"TargetLocation", target}}}});
    }

    // The target-location picker chooses the entry of that name, or closes without a choice.
    void pickerChooses(const QString& name)
    {
        ui.onModal(QStringLiteral("frmLocationSelector"), [name](QDialog* d) {
            if (name.isEmpty()) return int(QDialog::Rejected);
            auto* picker = static_cast<frmLocationSelector*>(d);
            picker->cboLocation->setCurrentIndex(picker->cboLocation->findText(name));
            picker->Command1->click();
            return picker->result();
        });
    }

    struct Stored {
        int isTrans = -1;
        QString target;
        QStringList requests;   // the transfer requests' target locations
    };
    Stored stored(qint64 record)
    {
        Stored s;
        const db::Params r{{QStringLiteral("r"), record}};
        const auto line = db().row(QStringLiteral("SELECT isTrans, TargetLocation FROM tbInvRRDetails WHERE RecordNumber = :r AND ItemID = '101'"), r);
        if (line) {
            s.isTrans = int(line->integer(QStringLiteral("isTrans")));
            s.target = line->text(QStringLiteral("TargetLocation")).trimmed();
        }
        for (const db::Row& t : db().rows(QStringLiteral("SELECT TargetLocationID FROM tbInvItemTransfer WHERE RecordNumber = :r"), r))
            s.requests << t.text(QStringLiteral("TargetLocationID")).trimmed();
        return s;
    }
};

// Moving onto a transfer line asks whether to change its target. Whatever the clerk answers, the
// line keeps a target: the one it had, or the one chosen; a picker closed without a choice
// changes nothing. Saved, posted and converted, the pieces arrive at that target.
TEST_F(TransferLineTest, ATransferLineKeepsATargetThroughTheQuestion)
{
    struct Case {
        const char* what;
        ui::Answer change;
        const char* pick;     // the picker's choice after "Yes" (empty: closed without one)
        const char* target;   // the line's target afterwards
    };
    const Case cases[] = {
        {"kept", ui::Answer::No, "", "2"},
        {"picker closed without a choice", ui::Answer::Yes, "", "2"},
        {"another chosen", ui::Answer::Yes, "MAIN WAREHOUSE", "1"},
    };
    qint64 record = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        savedReport(++record, 1, QStringLiteral("2"));
        const auto w = open(record);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->grdDetails->TextMatrix(2, W::ColCode), QStringLiteral("101"));
        ui.answer(c.change);
        if (c.change == ui::Answer::Yes) pickerChooses(QLatin1String(c.pick));
        showRow(*w, 2);
        EXPECT_EQ(ui.last().text, QStringLiteral("Do you want to change the target location?"));
        EXPECT_TRUE(w->chkTransfer->isChecked());
        EXPECT_EQ(w->state.strTargetLocationID, QLatin1String(c.target));
        EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColTransfer), QStringLiteral("Y"));
        EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColTargetLocation), QLatin1String(c.target));

        // The line shown is put back into the grid before SAVE.
        w->cmdOK_Click();
        EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColTargetLocation), QLatin1String(c.target));
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const Stored s = stored(record);
        EXPECT_EQ(s.isTrans, 1);
        EXPECT_EQ(s.target, QLatin1String(c.target));
        EXPECT_EQ(s.requests, QStringList{QLatin1String(c.target)});

        const RRPostingRules rules = receiving::programRules();
        receiving::PostDocument(db(), record, QStringLiteral("PU"), rules);
        const receiving::ConversionResult converted = receiving::ConvertItems(db(), record, rules);
        EXPECT_EQ(converted.converted, 1) << converted.failed.join(QLatin1Char('|')).toStdString();
        // The pieces went to the target, not back into the receiving location.
        EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RRecordNumber = :r AND SummaryCode = 'RT' "
                                            "AND LocationID = :target"),
                             {{QStringLiteral("r"), record}, {QStringLiteral("target"), QLatin1String(c.target)}})
                      .toInt(),
                  1);
        testsupport::expectStockConsistent(db());
    }
}

// The transfer box ticked on a line without a target and the picker closed without a choice:
// the line goes without a transfer. A stored line marked as a transfer but naming no target (as
// an earlier save could leave it) is saved again as an ordinary line, with no request to ''.
TEST_F(TransferLineTest, ALineWithoutATargetIsNoTransfer)
{
    struct Case {
        const char* what;
        int isTrans;
        bool tickAndClose;   // the clerk ticks the box and closes the picker, then UPDATE LIST
    };
    const Case cases[] = {
        {"ticked, picker closed", 0, true},
        {"stored mark without a target, saved untouched", 1, false},
    };
    qint64 record = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        savedReport(++record, c.isTrans, QString());
        const auto w = open(record);
        ASSERT_TRUE(w);
        if (c.tickAndClose) {
            showRow(*w, 2);
            pickerChooses(QString());
            w->chkTransfer->click();
            EXPECT_FALSE(w->chkTransfer->isChecked());
            w->cmdOK->setEnabled(true);
            w->cmdOK->click();
            EXPECT_EQ(w->grdDetails->TextMatrix(2, W::ColTransfer), QStringLiteral("N"));
        }
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const Stored s = stored(record);
        EXPECT_EQ(s.isTrans, 0);
        EXPECT_TRUE(s.requests.isEmpty()) << s.requests.join(QLatin1Char('|')).toStdString();

        receiving::PostDocument(db(), record, QStringLiteral("PU"), receiving::programRules());
        EXPECT_FALSE(receiving::hasOpenItemTransfers(db(), record));
        testsupport::expectStockConsistent(db());
    }
}

} // namespace
