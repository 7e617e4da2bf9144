// "Stock Transfer Entry" under the site rules and switches: the item pick through the item lookup
// and the zero-stock rule, switch 79, the document-number checks, the 30-day rule, batch numbers
// with their apostrophes, blocked stock, the procurement-plan balance, and the supervisor's
// approval of a correction entry.
#include "TransferFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

class TransferEntryModesTest : public TransferTest {
protected:
    std::unique_ptr<frmTransferInOut> open(qint64 record = 0) { return showLoaded<frmTransferInOut>(double(record)); }
    static void chooseTarget(frmTransferInOut& w, const QString& name)
    {
        w.cboTargetLocation->setCurrentIndex(w.cboTargetLocation->findText(name));
    }
    static void pick(frmTransferInOut& w, const QString& code)
    {
        type(w.txtProdCode, code);
        QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    static void addLine(frmTransferInOut& w, const QString& code, const QString& quantity)
    {
        pick(w, code);
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
    }
    static void leave(QWidget* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    QString detail(const QString& item, const QString& column)
    {
        return db().value(QStringLiteral("SELECT %1 FROM tbInvWithdrawDetails WHERE ItemID = :i").arg(column), {{QStringLiteral("i"), item}})
            .toString();
    }
};

TEST_F(TransferEntryModesTest, TheItemPickGoesThroughTheLookupAndRefusesZeroStock)
{
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    // A name shared by two items of the pharmacy: the lookup is shown and the clerk chooses.
    ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog* d) {
        auto* l = qobject_cast<frmItemLookup*>(d);
        EXPECT_NE(l, nullptr);
        if (!l) return 0;
        for (int r = 1; r < l->grdItemList->Rows(); ++r)
            for (int c = 0; c < l->grdItemList->Cols(); ++c)
                if (l->grdItemList->TextMatrix(r, c).trimmed() == QLatin1String("2001")) l->grdItemList->setRow(r);
        l->cmdOptions[1]->click();
        return d->result();
    });
    pick(*w, QStringLiteral("g"));
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("2001"));
    EXPECT_EQ(w->txtProdName->text(), QStringLiteral("GLOVES BOX OF 10 PC"));
    EXPECT_EQ(w->txtOnhand->text(), QStringLiteral("20"));

    // The central supply holds no gloves: refused, the code emptied; GOVRT takes them. A stock row
    // that holds no figure at all shows no stock either way: the pick takes the item.
    struct Case {
        const char* site;
        bool noFigure;
        bool taken;
    };
    for (const Case& c : {Case{"", false, false}, Case{"GOVRT", false, true}, Case{"", true, true}}) {
        SCOPED_TRACE(std::string(c.site) + (c.noFigure ? " without a figure" : ""));
        modInventory::gstrClientName = QLatin1String(c.site);
        if (c.noFigure) {
            const auto seed = seeding();
            db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = NULL WHERE LocationID = '2' AND ItemID = '2001'"));
        }
        const auto s = open();
        s->cboLocation->setBoundText(kSupply);
        chooseTarget(*s, QStringLiteral("MAIN PHARMACY"));
        ui.clear();
        pick(*s, QStringLiteral("2001"));
        if (c.taken) {
            EXPECT_EQ(s->txtProdName->text(), QStringLiteral("GLOVES BOX OF 10 PC"));
            EXPECT_TRUE(ui.messages().isEmpty());
        } else {
            EXPECT_EQ(ui.last().text, QStringLiteral("Item requested has ZERO Stock On Hand.\nRequest is not possible."));
            EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
            EXPECT_EQ(s->txtProdCode->text(), QString());
        }
    }
}

TEST_F(TransferEntryModesTest, Switch79WantsTheItemActiveAtTheTarget)
{
    seedSwitch(QStringLiteral("79"), 1);
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1002"), QStringLiteral("2"));   // the supply store carries no gauze
    ASSERT_GE(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(ui.messages().size() - 2).text, QStringLiteral("Item is inactive or item does not exist on the target location."));
    EXPECT_EQ(ui.last().text, QStringLiteral("Product Code is required."));
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    addLine(*w, QStringLiteral("1001"), QStringLiteral("2"));
    EXPECT_EQ(w->grdDetails->Rows(), 3);
}

TEST_F(TransferEntryModesTest, ANewDocumentNumberIsCheckedOnLeaving)
{
    TransferDocument open1 = document({line(QStringLiteral("1001"), 1)});
    open1.TransNum = QStringLiteral("P-1");
    save(open1);
    TransferDocument posted = document({line(QStringLiteral("1001"), 1)});
    posted.TransNum = QStringLiteral("D-1");
    post(save(posted));

    const auto w = open();
    type(w->txtDocNum, QStringLiteral("P-1"));
    leave(w->txtDocNum);
    EXPECT_EQ(ui.last().text, QStringLiteral("Document number is still a pending record.  Please use the Edit button in Stock Transfer Entry."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE'"));
    EXPECT_FALSE(w->fraItem->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());

    // A used number: No keeps the header, Yes takes the earlier document's date and locations.
    ui.answer(ui::Answer::No);
    type(w->txtDocNum, QStringLiteral("D-1"));
    leave(w->txtDocNum);
    EXPECT_EQ(ui.last().text, QStringLiteral("Document # D-1 is already been used, dated 03/04/2025.\nDo you wish to continue?"));
    EXPECT_EQ(w->cboTargetLocation->BoundText(), QString());
    EXPECT_TRUE(w->fraItem->isEnabled());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    ui.answer(ui::Answer::Yes);
    leave(w->txtDocNum);
    EXPECT_EQ(w->txtTransDate->dateTime(), QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
    EXPECT_EQ(w->cboLocation->BoundText(), kPharmacy);
    EXPECT_EQ(w->cboTargetLocation->BoundText(), kSupply);

    // An earlier document to the ward store, gone inactive since: its target is not taken.
    TransferDocument ward = document({line(QStringLiteral("1001"), 1)});
    ward.TransNum = QStringLiteral("W-1");
    ward.TargetLocationID = kWard;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET Status = 'A' WHERE LocationID = '3'"));
        post(save(ward));
        db().exec(QStringLiteral("UPDATE tbInvLocation SET Status = 'I' WHERE LocationID = '3'"));
    }
    const auto other = open();
    ui.answer(ui::Answer::Yes);
    type(other->txtDocNum, QStringLiteral("W-1"));
    leave(other->txtDocNum);
    EXPECT_EQ(other->cboLocation->BoundText(), kPharmacy);
    EXPECT_EQ(other->cboTargetLocation->BoundText(), QString());

    // A saved document's number is not checked.
    const auto saved = open(1);
    ui.clear();
    type(saved->txtDocNum, QStringLiteral("D-1"));
    leave(saved->txtDocNum);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(TransferEntryModesTest, ThirtyDaysBackIsTheLimit)
{
    seedSwitch(QStringLiteral("58"), 1);
    const auto w = open();
    ASSERT_TRUE(w->txtTransDate->isEnabled());
    struct Case {
        int daysBack;
        bool saveAllowed;
    };
    for (const Case& c : {Case{31, false}, Case{30, true}, Case{-2, true}}) {
        SCOPED_TRACE(c.daysBack);
        ui.clear();
        w->txtTransDate->setDateTime(QDateTime::currentDateTime().addDays(-c.daysBack));
        // Left for another box (Tab would step through the date's sections).
        w->txtTransDate->setFocus();
        w->txtDocNum->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->cmdSave->isEnabled(), c.saveAllowed);
        EXPECT_EQ(ui.messages().isEmpty(), c.saveAllowed);
        if (!c.saveAllowed) {
            EXPECT_EQ(ui.last().text, QStringLiteral("Transaction can not be processed!\n30 Days Processing is already over."));
        }
    }
}

// A date past the 30 days refuses the transfer until the date itself is changed: a number box left
// afterwards lifts only what its own check refused, and neither SAVE nor the close box's Yes stores
// anything meanwhile, also where the date was taken over from an earlier document's number.
TEST_F(TransferEntryModesTest, ADatePastThirtyDaysHoldsUntilTheDateIsChanged)
{
    // Posted transfers dated 03/04/2025, one for each case that takes a posted number (the transfer
    // a case saves in the end holds its number open).
    for (const char* number : {"D-1", "D-2", "D-3"}) {
        TransferDocument posted = document({line(QStringLiteral("1001"), 1)});
        posted.TransNum = QLatin1String(number);
        post(save(posted));
    }
    TransferDocument pending = document({line(QStringLiteral("1002"), 1)});
    pending.TransNum = QStringLiteral("P-1");
    save(pending);
    seedSwitch(QStringLiteral("58"), 1);
    const QString refused = QStringLiteral("Transaction can not be processed!\n30 Days Processing is already over.");

    enum class Reach { SaveClick, CloseBoxYes };
    struct Case {
        const char* name;
        bool dateTyped;            // the date set 31 days back and left before the number
        const char* number;        // typed and left
        ui::Answer used;           // the answer to "already been used" (asked for a posted number, D-)
        Reach reach;
        bool saveEnabled;          // SAVE after the number box was left
        bool dateSaid;             // the save reached says the 30-day refusal
    };
    const Case cases[] = {
        {"an unused number after the date, close box Yes", true, "N-1", ui::Answer::No, Reach::CloseBoxYes, false, false},
        {"an unused number after the date, SAVE", true, "N-2", ui::Answer::No, Reach::SaveClick, false, false},
        {"a posted transfer's number after the date, its Yes", true, "D-1", ui::Answer::Yes, Reach::CloseBoxYes, false, false},
        {"an open transfer's number after the date", true, "P-1", ui::Answer::No, Reach::CloseBoxYes, false, false},
        {"a posted transfer's date taken by Yes, SAVE", false, "D-2", ui::Answer::Yes, Reach::SaveClick, true, true},
        {"a posted transfer's date taken by Yes, close box Yes", false, "D-3", ui::Answer::Yes, Reach::CloseBoxYes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = count(QStringLiteral("tbInvWithdrawHeader"));
        const auto w = open();
        chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
        addLine(*w, QStringLiteral("1001"), QStringLiteral("2"));
        ASSERT_EQ(w->grdDetails->Rows(), 3);
        ui.clear();
        if (c.dateTyped) {
            w->txtTransDate->setFocus();
            w->txtTransDate->setDateTime(QDateTime::currentDateTime().addDays(-31));
        }
        type(w->txtDocNum, QLatin1String(c.number));   // the date is left for the number box
        if (c.dateTyped) {
            EXPECT_EQ(ui.last().text, refused);
            EXPECT_FALSE(w->cmdSave->isEnabled());
        }
        if (QLatin1String(c.number).startsWith(QLatin1String("D-"))) ui.answer(c.used);
        w->grdDetails->setFocus();   // the number box left for the lines
        QCoreApplication::processEvents();
        EXPECT_EQ(w->cmdSave->isEnabled(), c.saveEnabled);

        ASSERT_EQ(QApplication::focusWidget(), w->grdDetails);
        ui.clear();
        if (c.reach == Reach::SaveClick) {
            w->cmdSave->click();
        } else {
            ui.answer(ui::Answer::Yes);
            w->close();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->property("IsSaved").toBool());
        EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), before);
        EXPECT_EQ(ui.texts().contains(refused), c.dateSaid) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(w->cmdSave->isEnabled());
        EXPECT_EQ(w->grdDetails->Rows(), 3);   // what was typed is still there

        // The date changed back within the 30 days: SAVE is enabled again, unless the number is
        // an open transfer's, whose own refusal stands until the number is changed.
        ui.clear();
        w->txtTransDate->setFocus();
        w->txtTransDate->setDateTime(QDateTime::currentDateTime().addDays(-1));
        w->grdDetails->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w->grdDetails);
        EXPECT_TRUE(ui.messages().isEmpty());
        if (QLatin1String(c.number) == QLatin1String("P-1")) {
            EXPECT_FALSE(w->cmdSave->isEnabled());
            type(w->txtDocNum, QStringLiteral("N-3"));
            w->grdDetails->setFocus();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(w->cmdSave->isEnabled());
        w->cmdSave->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), before + 1);
    }
    testsupport::expectStockConsistent(db());
}

TEST_F(TransferEntryModesTest, BatchNumbersKeepPastedApostrophesOnly)
{
    modInventory::gstrClientName = QStringLiteral("ZIRNO");
    const auto w = open();
    ASSERT_TRUE(w->txtLotNumber->isVisible());
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    pick(*w, QStringLiteral("1001"));
    type(w->txtWithdraw, QStringLiteral("2"));
    type(w->txtLotNumber, QStringLiteral("lot'7"));   // typed: the apostrophe is dropped
    w->cmdOK->click();
    pick(*w, QStringLiteral("1002"));
    type(w->txtWithdraw, QStringLiteral("1"));
    w->txtLotNumber->setFocus();
    w->txtLotNumber->insert(QStringLiteral("L'8 ") + QString(40, QLatin1Char('X')));   // pasted
    w->cmdOK->click();
    ASSERT_EQ(w->grdDetails->Rows(), 4);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::LotNumber), QStringLiteral("LOT7"));
    // Reloading a line brings its batch number back.
    w->grdDetails->setRow(1);
    w->grdDetails_DblClick();
    EXPECT_EQ(w->txtLotNumber->text(), QStringLiteral("LOT7"));
    w->cmdAdd->click();
    type(w->txtDocNum, QStringLiteral("Z-1"));
    w->cmdSave->click();
    ASSERT_TRUE(w->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(detail(QStringLiteral("1001"), QStringLiteral("LotNumber")), QStringLiteral("LOT7"));
    // The box stops at the column's length.
    EXPECT_EQ(detail(QStringLiteral("1002"), QStringLiteral("LotNumber")), QStringLiteral("L'8 ") + QString(26, QLatin1Char('X')));
}

TEST_F(TransferEntryModesTest, BlockedStockAsksBeforeItIsTaken)
{
    modInventory::gstrClientName = QStringLiteral("QEF");
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET ExpiredQty = 1, DamagedQty = 2 WHERE LocationID = '1' AND ItemID = '1001'"));
    }
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    pick(*w, QStringLiteral("1001"));
    EXPECT_EQ(w->txtBlocked->text(), QStringLiteral("3"));
    ui.answer(ui::Answer::No);
    type(w->txtWithdraw, QStringLiteral("97"));   // 100 on hand, 3 blocked
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Quantity includes Blocked Stocks. Proceed?"));
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    ui.clear();
    type(w->txtWithdraw, QStringLiteral("96"));
    w->cmdOK->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w->grdDetails->Rows(), 3);
}

TEST_F(TransferEntryModesTest, TheTargetsPlanBalanceLimitsTheQuantity)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("1"));
    EXPECT_EQ(w->txtPPMP->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.last().text, QStringLiteral("PPMP of target location is not enough!"));
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    // A target planned in consolidated form is not limited by its own plan.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '2'"));
    }
    w->cmdAdd->click();
    addLine(*w, QStringLiteral("1001"), QStringLiteral("1"));
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, frmTransferInOut::Code), QStringLiteral("1001"));
}

TEST_F(TransferEntryModesTest, ACorrectionWaitsForTheSupervisorWhereTheHospitalAsks)
{
    modInventory::IsApproveCorrection = true;
    TransferDocument d = document({line(QStringLiteral("1001"), 2)});
    d.CorrectionEntry = true;
    d.TransNum = QStringLiteral("C-1");
    const qint64 record = save(d);
    const auto w = open(record);
    ASSERT_TRUE(w->blnCorrection);
    ui.onModal(QStringLiteral("frmDeletePassword"), [](QDialog*) { return int(QDialog::Rejected); });
    w->cmdSave->click();
    EXPECT_FALSE(w->property("IsSaved").toBool());
    EXPECT_EQ(header(record, QStringLiteral("EditCount")), QStringLiteral("0"));
    // Nothing saved, nothing logged as edited.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Edited Withdrawal Posting. Doc# : C-1'")), 0);

    ui.onModal(QStringLiteral("frmDeletePassword"), [](QDialog* p) {
        p->setProperty("OKCharge", true);
        p->setProperty("VerifyID", QStringLiteral("SUPV01"));
        return int(QDialog::Accepted);
    });
    w->cmdSave->click();
    EXPECT_TRUE(w->property("IsSaved").toBool());
    EXPECT_EQ(ui.last().text, QStringLiteral("Request successfully Verified!"));
    EXPECT_EQ(header(record, QStringLiteral("ApprovedBy")), QStringLiteral("SUPV01"));
    EXPECT_FALSE(header(record, QStringLiteral("ApprovedDate")).isEmpty());
    EXPECT_EQ(header(record, QStringLiteral("EditCount")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Edited Withdrawal Posting. Doc# : C-1'")), 1);
}

} // namespace
