// SAVE of the receiving entry window with the program's line half: the regulated-drug permit
// check and the approval of a correction entry by another user.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// Drives the entry window through its Save button and checks the window's IsSaved flag, the
// messages shown and the rows of tbInvRRHeader. SetUp installs the line half and narrows the PDEA
// locations; typedReport opens a manual entry and fills its grid through addLine. Both tests run a
// table of cases on one set of data, so what one case saves is still there for the next, and
// counts are compared with a value read just before the click.
class SaveCommandTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        // Emptied before the insert, so that 19 is the only location in the table whatever the
        // base set-up put there.
        exec(QStringLiteral("DELETE FROM tbInvPDEALocation"));
        exec(QStringLiteral("INSERT INTO tbInvPDEALocation (LocationID) VALUES ('19')"));
    }
    // A line written into the grid's next row as UPDATE LIST leaves it.
    static void addLine(W& w, const QString& item, const QString& name, double qty, double cost)
    {
        auto& g = *w.grdDetails;
        int row = g.Rows() - 1;
        // The last row is reused while its code cell is empty. A grid with one row gives row 0,
        // which is never written: it grows to two rows and the line goes into row 1.
        if (row < 1 || !g.TextMatrix(row, W::ColCode).isEmpty()) {
            g.setRows(g.Rows() + 1);
            row = g.Rows() - 1;
        }
        const auto n = [](double v) { return QString::number(v); };
        g.setTextMatrix(row, W::ColCode, item);
        g.setTextMatrix(row, W::ColName, name);
        g.setTextMatrix(row, W::ColQty, n(qty));
        g.setTextMatrix(row, W::ColListCost, n(cost));
        g.setTextMatrix(row, W::ColPacking, QStringLiteral("1"));
        g.setTextMatrix(row, W::ColTotalCost, n(qty * cost));
        g.setTextMatrix(row, W::ColNetCost, n(cost));
    }
    std::unique_ptr<W> typedReport(const QStringList& items)
    {
        auto w = open();
        w->cboTransType->setBoundText(QStringLiteral("3"));
        w->chkManual->setChecked(true);
        w->cmdConfirm->click();
        w->txtSupplierCode->setText(QStringLiteral("S1"));
        w->txtDocNum->setText(QStringLiteral("INV-9"));
        // Every item gets quantity 2 at cost 5, total 10, with its code doubling as its name, so
        // the cases differ only in which items they list.
        for (const QString& item : items) addLine(*w, item, item, 2, 5);
        return w;
    }
    int reports() { return value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(); }
};

TEST_F(SaveCommandTest, RegulatedDrugsNeedAPermitWhereTheHospitalTracksThem)
{
    const QString refusal = QStringLiteral("Some items on the list are regulated by PDEA. Please set Permit # and Date Issued.");
    // One save attempt. Item 100 is the one that needs a permit; 101 and 0045 pass without it.
    // Either the switch or site ZEV is enough to bring the check in.
    struct Case {
        const char* name;
        bool switch81;
        const char* site;
        QStringList items;
        const char* permit;
        bool saved;
    };
    // The switch, once seeded, stays on: the cases without it come first.
    const Case cases[] = {
        {"NotTracked", false, "", {QStringLiteral("100")}, "", true},
        {"TrackedAtTheSiteWithoutTheSwitch", false, "ZEV", {QStringLiteral("100")}, "", false},
        {"RegulatedWithoutPermit", true, "", {QStringLiteral("101"), QStringLiteral("100")}, "", false},
        {"RegulatedWithPermit", true, "", {QStringLiteral("100")}, "P-77", true},
        {"NothingRegulated", true, "", {QStringLiteral("101"), QStringLiteral("0045")}, "", true},
    };
    bool seeded = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.switch81 && !seeded) {
            seedSwitch(QStringLiteral("81"), 1);
            seeded = true;
        }
        site(QLatin1String(c.site));
        // Saved cases leave their report behind, so the expected count is relative: one more than
        // here after a save, the same after a refusal.
        const int before = reports();
        auto w = typedReport(c.items);
        w->txtPermit->setText(QLatin1String(c.permit));
        // Drops what opening and typing may have shown, leaving only the messages of the save
        // itself.
        ui.clear();
        w->cmdSave->click();
        EXPECT_EQ(w->IsSaved, c.saved) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reports(), before + (c.saved ? 1 : 0));
        EXPECT_EQ(ui.texts().contains(refusal), !c.saved);
    }
}

TEST_F(SaveCommandTest, ACorrectionEntryIsApprovedByAnotherUserWithItsSave)
{
    // Record 1 is the posted report of 4 units; record 2 takes 1 back under the same RR number and
    // invoice.
    report(1, {{"RRNumber", "RR-5"}, {"Status", "P"}, {"TransNum", "INV-5"}}, {{"101", 4, 1.25}});
    report(2, {{"RRNumber", "RR-5"}, {"TransNum", "INV-5"}, {"CorrectionEntry", 1}}, {{"101", -1, 1.25}});
    IsApproveCorrection = true;
    struct Case {
        const char* verifier;
        bool signedIn;
        const char* message;   // empty: nothing shown
        bool saved;
    };
    const Case cases[] = {
        {"", false, "", false},
        {"tester", true, "A correction entry must be approved by another user.", false},
        {"SUPER", true, "Request successfully Verified!", true},
    };
    // The approving case has to come last: every case reopens record 2, and the refused ones leave
    // it unapproved with its edit count unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verifier);
        auto w = open(2);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->state.blnCorrection);
        const int edits = value(QStringLiteral("SELECT EditCount FROM tbInvRRHeader WHERE RecordNumber = 2")).toInt();
        // Answers the password window in place of a user. It is registered before the click
        // because the modal window opens and closes inside it.
        ui.onModal(QStringLiteral("frmDeletePassword"), [c](QDialog* d) {
            d->setProperty("OKCharge", c.signedIn);
            d->setProperty("VerifyID", QLatin1String(c.verifier));
            return int(c.signedIn ? QDialog::Accepted : QDialog::Rejected);
        });
        ui.clear();
        w->cmdSave->click();
        EXPECT_EQ(w->IsSaved, c.saved);
        // The last message is read only if there is one; a null string equals the empty message of
        // the first case.
        EXPECT_EQ(ui.texts().isEmpty() ? QString() : ui.last().text, QLatin1String(c.message));
        EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvRRHeader WHERE RecordNumber = 2")).toInt(), edits + (c.saved ? 1 : 0));
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(ApprovedBy, '') FROM tbInvRRHeader WHERE RecordNumber = 2")).toString(),
                  c.saved ? QStringLiteral("SUPER") : QString());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader WHERE RecordNumber = 2 AND ApprovedDate IS NOT NULL")).toInt(),
                  c.saved ? 1 : 0);
    }
}

} // namespace
