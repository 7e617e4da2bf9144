// Pending inventory requests and returns taken over into transfers, as a clerk does it from the
// register's alert buttons: the picker's lists and lines, the entry window filled from the chosen
// request, the save that takes the request, and the alerts' blinking.
#include "TransferFixture.h"
#include "stock/transfers/frmProcessRequest.h"
#include "stock/transfers/frmTransferInOut.h"
#include "stock/transfers/frmWithdrawHeader.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace transfertest;

namespace {

// Seeds pending request rows, takes them over into transfers through the real windows, and checks
// both the screens and the stored rows. A test enters the flow in one of three ways: from a
// register alert button, by loading the picker directly, or by giving the entry window a request's
// document number. On the register path one click runs the picker and then the entry window, so
// the handlers for both are queued before it. Saving the transfer marks the request with status P,
// which is what drops it from the pending list and stops the blinking. Switches are seeded before
// the window they affect is loaded.
class RequestPickerTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // The pharmacy asks the central supply; the ward store's request is already taken.
        request(QStringLiteral("IR-1"), QStringLiteral("1001"), 10, kPharmacy, kSupply);
        // A request is stored as one row per item. These two rows share a number, so the picker
        // lists IR-1 once and shows two detail lines.
        request(QStringLiteral("IR-1"), QStringLiteral("1002"), 3, kPharmacy, kSupply);
        // Status P keeps this request out of the pending list, so a listing of two rows means the
        // heading plus IR-1.
        request(QStringLiteral("IR-2"), QStringLiteral("1001"), 4, kPharmacy, kSupply, 0, 0, QStringLiteral("P"));
        // The isReturn flag of 1 puts this row in the return picker and keeps it out of the
        // request picker.
        request(QStringLiteral("RET-1"), QStringLiteral("1002"), 2, kPharmacy, kSupply, 1);
    }
    // Stores one item line of a request; repeated calls with the same document number build up its
    // lines. The request number is the document number with RQ- in front, so a test can tell which
    // of the two a field shows. A status left out is a null string and is stored as SQL NULL,
    // meaning pending.
    void request(const QString& doc, const QString& item, double quantity, const QString& from, const QString& to, int isReturn = 0,
                 int correction = 0, const QString& status = QString())
    {
        // Held in a named variable so that it lives until the insert is done; an unnamed result
        // would be destroyed at the end of its own statement.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvWithdrawRequest"),
                  {{QStringLiteral("DocumentNumber"), doc}, {QStringLiteral("ItemID"), item}, {QStringLiteral("LocationID"), from},
                   {QStringLiteral("TargetLocationID"), to}, {QStringLiteral("TransDate"), QStringLiteral("2025-03-01 09:30:00")},
                   {QStringLiteral("RequestNumber"), QStringLiteral("RQ-") + doc}, {QStringLiteral("Quantity"), quantity},
                   {QStringLiteral("isReturn"), isReturn}, {QStringLiteral("CorrectionEntry"), correction},
                   {QStringLiteral("RequestedBy"), QStringLiteral("NURSE01")}, {QStringLiteral("Verifiedby"), QStringLiteral("SUPV01")},
                   {QStringLiteral("Status"), status.isNull() ? QVariant() : QVariant(status)}});
    }
    // The window is returned even if loading fails, because a fatal assertion cannot be used in a
    // function that returns a value. It is not shown here, so the tests ask isHidden, which looks
    // at the button's own state, while isVisible would also need the window on screen.
    std::unique_ptr<frmWithdrawHeader> openRegister()
    {
        auto w = std::make_unique<frmWithdrawHeader>();
        EXPECT_TRUE(w->load());
        return w;
    }
    // The picker's turn: look at it, then process the request of that number (none: cancel).
    void inPicker(const QString& number, const std::function<void(frmProcessRequest&)>& look = {})
    {
        // Captured by value because the handler runs when the dialog opens, after this method has
        // returned; references to its parameters would dangle by then.
        ui.onModal(QStringLiteral("frmProcessRequest"), [=](QDialog* d) {
            auto* p = qobject_cast<frmProcessRequest*>(d);
            EXPECT_NE(p, nullptr);
            if (!p) return 0;
            if (look) look(*p);
            if (number.isEmpty()) {
                p->cmdCancel->click();
                return 0;
            }
            // Row 0 is the heading, so the search starts at 1. A number that is not listed leaves
            // the current row as it was.
            for (int r = 1; r < p->grdListing->Rows(); ++r)
                if (p->grdListing->TextMatrix(r, 0) == number) p->grdListing->setRow(r);
            // Loads the lines of the row just set, so that the details and the processed request
            // belong together.
            p->loadDetails();
            p->cmdProcess->click();
            return 1;
        });
    }
    // MAX over the request's lines gives P as soon as one line carries it, since P sorts after the
    // empty string: a line with P and a line with NULL give P. It therefore shows that the request
    // was taken, not that each line was marked.
    QString requestStatus(const QString& doc)
    {
        return db().value(QStringLiteral("SELECT MAX(COALESCE(Status, '')) FROM tbInvWithdrawRequest WHERE DocumentNumber = :d"),
                          {{QStringLiteral("d"), doc}})
            .toString();
    }
};

TEST_F(RequestPickerTest, ARequestTakenOverIntoATransferAndSaved)
{
    // Switch 90 brings up the request button; the next test seeds 91 alone and finds that button
    // hidden although IR-1 is pending.
    seedSwitch(QStringLiteral("90"), 1);
    seedSwitch(QStringLiteral("68"), 1);   // the request's number kept on the transfer
    const auto w = openRegister();
    ASSERT_FALSE(w->cmdInventoryRequest->isHidden()) << "pending requests show the button";
    EXPECT_EQ(w->cmdInventoryRequest->text(), QStringLiteral("Inventory Request"));
    EXPECT_TRUE(w->tmrInventoryRequest->isActive());

    // A failed ASSERT inside this look leaves the lambda alone; the picker handler still goes on
    // to process the request.
    inPicker(QStringLiteral("IR-1"), [](frmProcessRequest& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Inventory Request"));
        // Only what is still pending, requests without the returns.
        ASSERT_EQ(p.grdListing->Rows(), 2);
        EXPECT_EQ(p.grdListing->TextMatrix(0, 0), QStringLiteral("Document Number"));
        EXPECT_EQ(p.grdListing->TextMatrix(1, 2), QStringLiteral("MAIN PHARMACY"));
        EXPECT_EQ(p.grdListing->TextMatrix(1, 3), QStringLiteral("03/01/2025 09:30 AM"));
        ASSERT_GE(p.grdDetails->Rows(), 3);
        EXPECT_EQ(p.grdDetails->TextMatrix(1, 0), QStringLiteral("1001"));
        EXPECT_EQ(p.grdDetails->TextMatrix(1, 1), QStringLiteral("PARACETAMOL 500MG PC"));
        EXPECT_EQ(p.txtRequestNumber->text(), QStringLiteral("RQ-IR-1"));
    });
    // Second dialog of the same click: it opens once the picker has handed over IR-1, and its save
    // is what takes the request.
    ui.onModal(QStringLiteral("frmTransferInOut"), [this](QDialog* d) {
        auto* e = qobject_cast<frmTransferInOut*>(d);
        EXPECT_NE(e, nullptr);
        if (!e) return 0;
        EXPECT_EQ(e->txtIRNUM->text(), QStringLiteral("IR-1"));
        EXPECT_EQ(e->cboLocation->BoundText(), kPharmacy);
        EXPECT_EQ(e->cboTargetLocation->BoundText(), kSupply);
        EXPECT_FALSE(e->cboLocation->isEnabled());
        EXPECT_FALSE(e->cboTargetLocation->isEnabled());
        EXPECT_FALSE(e->cmdDoc->isEnabled());
        EXPECT_EQ(e->txtRequestNumber->text(), QStringLiteral("RQ-IR-1"));
        EXPECT_EQ(e->txtDocNum->text(), QStringLiteral("IR-1"));
        EXPECT_EQ(e->txtTransDate->dateTime(), QDateTime(QDate(2025, 3, 1), QTime(9, 30)));
        // An entry grid with no lines has two rows, the heading and a spare one, so two request
        // lines make four.
        EXPECT_EQ(e->grdDetails->Rows(), 4);
        EXPECT_EQ(e->grdDetails->TextMatrix(2, frmTransferInOut::Quantity), QStringLiteral("3.00"));
        // Three pieces at a unit cost of 2 give 6; the ten of the first line give 20, hence the
        // total of 26 below.
        EXPECT_EQ(e->grdDetails->TextMatrix(2, frmTransferInOut::TotalCost), QStringLiteral("6.0000"));
        EXPECT_EQ(e->txtTotalCounter->text(), QStringLiteral("26.0000"));
        e->cmdSave->click();
        return int(QDialog::Accepted);
    });
    w->cmdInventoryRequest->click();
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Click New Withdrawal Posting'")), 1);
    // Record 1 is the first transfer of the database, as SetUp stores requests and no transfers.
    EXPECT_EQ(header(1, QStringLiteral("IRDocNum")), QStringLiteral("IR-1"));
    EXPECT_EQ(header(1, QStringLiteral("RequestNumber")), QStringLiteral("RQ-IR-1"));
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = 1")), 2);
    EXPECT_EQ(requestStatus(QStringLiteral("IR-1")), QStringLiteral("P"));
    // Nothing waits any more: the button stops blinking; the list shows the new transfer.
    EXPECT_FALSE(w->tmrInventoryRequest->isActive());
    EXPECT_EQ(w->grdHeader->Rows(), 2);
}

TEST_F(RequestPickerTest, ReturnsSearchesAndACancelledPick)
{
    // With switch 91 alone the return button shows and the request button stays hidden.
    seedSwitch(QStringLiteral("91"), 1);
    const auto w = openRegister();
    EXPECT_FALSE(w->cmdInventoryReturn->isHidden());
    EXPECT_TRUE(w->cmdInventoryRequest->isHidden());
    inPicker(QString(), [](frmProcessRequest& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Inventory Return"));
        ASSERT_EQ(p.grdListing->Rows(), 2);
        EXPECT_EQ(p.grdListing->TextMatrix(1, 0), QStringLiteral("RET-1"));
        // The search follows each key; wildcards match themselves.
        p.txtSearch->setText(QStringLiteral("RET_"));
        // In a SQL LIKE pattern an underscore stands for any one character, so an unescaped RET_
        // would find RET-1. One row means that the heading alone is left.
        EXPECT_EQ(p.grdListing->Rows(), 1);
        EXPECT_FALSE(p.grdListing->isEnabled());
        EXPECT_FALSE(p.cmdProcess->isEnabled());
        // The text is matched anywhere in the number: ET- sits inside RET-1.
        p.txtSearch->setText(QStringLiteral("ET-"));
        EXPECT_EQ(p.grdListing->Rows(), 2);
    });
    w->cmdInventoryReturn->click();
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawHeader")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Click New Withdrawal Posting'")), 0);
    // A null QString compares equal to an empty one, so this holds for the NULL status of a
    // request nobody took.
    EXPECT_EQ(requestStatus(QStringLiteral("RET-1")), QString());
}

TEST_F(RequestPickerTest, AtQEFTheListFollowsTheChosenLocation)
{
    // Set before the picker loads, since the location box is already expected to be filled right
    // after load.
    modInventory::gstrClientName = QStringLiteral("QEF");
    // Runs the other way from IR-1, so each of the two locations is asked by exactly one pending
    // request.
    request(QStringLiteral("IR-3"), QStringLiteral("1001"), 1, kSupply, kPharmacy);
    frmProcessRequest p;
    ASSERT_TRUE(p.load());
    ASSERT_FALSE(p.cbLocations->isHidden());
    // The user's locations asked by verified requests, by name; the first one chosen.
    ASSERT_EQ(p.cbLocations->count(), 2);
    EXPECT_EQ(p.cbLocations->currentText(), QStringLiteral("CENTRAL SUPPLY"));
    ASSERT_EQ(p.grdListing->Rows(), 2);
    EXPECT_EQ(p.grdListing->TextMatrix(1, 0), QStringLiteral("IR-1"));
    // The list follows the location that is asked: IR-1 is addressed to the central supply, IR-3
    // to the pharmacy. Changing the index must reload both the listing and the details.
    p.cbLocations->setCurrentIndex(1);
    ASSERT_EQ(p.grdListing->Rows(), 2);
    EXPECT_EQ(p.grdListing->TextMatrix(1, 0), QStringLiteral("IR-3"));
    EXPECT_EQ(p.txtRequestNumber->text(), QStringLiteral("RQ-IR-3"));
}

TEST_F(RequestPickerTest, ACorrectionRequestAndARequestTakenMeanwhile)
{
    request(QStringLiteral("IR-C"), QStringLiteral("1001"), 2, kPharmacy, kSupply, 0, 1);
    {
        frmTransferInOut e;
        // Despite its name the property takes the document number, IR-C, and not the stored
        // request number RQ-IR-C. It has to be set before load, which fills the window from it.
        e.setProperty("RequestNumber", QStringLiteral("IR-C"));
        ASSERT_TRUE(e.load());
        EXPECT_TRUE(e.blnCorrection);
        EXPECT_TRUE(e.windowTitle().endsWith(QStringLiteral(" ( CORRECTION ENTRY )")));
        EXPECT_FALSE(e.txtDocNum->isEnabled());
        e.cmdSave->click();
        EXPECT_TRUE(e.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    }
    // The request asks for a positive 2 and the correction is stored as -2. No record number is
    // needed in the query, as this is the one transfer line stored so far.
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE ItemID = '1001'")).toDouble(), -2);
    EXPECT_EQ(header(1, QStringLiteral("CorrectionEntry")), QStringLiteral("1"));

    // Another workstation took IR-1 after the list showed it: the window says so and takes nothing.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'P' WHERE DocumentNumber = 'IR-1'"));
    }
    frmTransferInOut e;
    e.setProperty("RequestNumber", QStringLiteral("IR-1"));
    // A request already taken is not a load failure: load returns true, and the message and the
    // empty grid tell the user.
    ASSERT_TRUE(e.load());
    EXPECT_EQ(ui.last().text, QStringLiteral("Inventory request IR-1 was already taken by another transfer."));
    EXPECT_EQ(e.grdDetails->Rows(), 2);
    EXPECT_FALSE(e.cboLocation->isEnabled());
}

TEST_F(RequestPickerTest, TheAlertButtonsBlink)
{
    seedSwitch(QStringLiteral("90"), 1);
    seedSwitch(QStringLiteral("91"), 1);
    const auto w = openRegister();
    const auto colour = [](QPushButton* b) { return b->property("BackColor").value<QColor>(); };
    const QColor light(0xC0, 0xC0, 0xFF), strong(0x80, 0x80, 0xFF), pink(0xFF, 0xC0, 0xFF);
    EXPECT_EQ(colour(w->cmdInventoryRequest), light);
    // The tick is called directly, so the test steps through the colours without waiting for the
    // timer.
    w->tmrInventoryRequest_Timer();
    EXPECT_EQ(colour(w->cmdInventoryRequest), strong);
    w->tmrInventoryRequest_Timer();
    EXPECT_EQ(colour(w->cmdInventoryRequest), light);
    EXPECT_EQ(colour(w->cmdInventoryReturn), pink);
    EXPECT_TRUE(w->tmrInventoryReturn->isActive());
    w->tmrInventoryReturn_Timer();
    EXPECT_EQ(colour(w->cmdInventoryReturn), strong);
    // The return taken elsewhere: the next check stops the blink on the light colour.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'P' WHERE DocumentNumber = 'RET-1'"));
    }
    // A tick while a long read is stepped on the connection waits for the next: its statement
    // would cut the read on PostgreSQL. Nothing is said and the blink goes on.
    const qsizetype said = ui.messages().size();
    // The checks run inside the row callback, while the read is still being stepped.
    db().eachRow(QStringLiteral("SELECT LocationID FROM tbInvLocation"), {}, [&](const db::Row&) {
        w->tmrInventoryReturnCheck_Timer();
        w->tmrInventoryRequestCheck_Timer();
    });
    // RET-1 is already taken at this point, so a check that had queried the table would have
    // stopped the blink. A timer still active proves that the tick was skipped.
    EXPECT_TRUE(w->tmrInventoryReturn->isActive());
    EXPECT_EQ(ui.messages().size(), said);
    w->tmrInventoryReturnCheck_Timer();
    EXPECT_FALSE(w->tmrInventoryReturn->isActive());
    EXPECT_EQ(colour(w->cmdInventoryReturn), light);
    EXPECT_FALSE(w->cmdInventoryReturn->isHidden());
}

TEST_F(RequestPickerTest, TheRequestsNumberIsKeptOnTheTransferOnlyWithSwitch68)
{
    // Each case pairs the setting of switch 68 with the IRDocNum expected on the header, empty
    // when the switch is off.
    struct Case {
        bool switch68;
        QString kept;
    };
    for (const Case& c : {Case{false, QString()}, Case{true, QStringLiteral("IR-1")}}) {
        SCOPED_TRACE(c.switch68);
        {
            const auto seed = seeding();
            // Puts the second round back at the start: the first round's transfer is removed,
            // lines before headers, and IR-1 is made pending again below. Otherwise the second
            // load would report the request as already taken.
            for (const char* table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader", "tbInvSwitch"}) db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            db().exec(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = NULL, ProcessBy = NULL WHERE DocumentNumber = 'IR-1'"));
        }
        seedSwitch(QStringLiteral("68"), c.switch68 ? 1 : 0);
        frmTransferInOut w;
        w.setProperty("RequestNumber", QStringLiteral("IR-1"));
        ASSERT_TRUE(w.load());
        // The window shows the request's number with the switch on or off; the switch decides only
        // what the save writes to the header.
        EXPECT_EQ(w.txtIRNUM->text(), QStringLiteral("IR-1"));
        w.cmdSave->click();
        ASSERT_TRUE(w.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        const qint64 record = qint64(w.property("Recordnumber").toDouble());
        EXPECT_EQ(header(record, QStringLiteral("IRDocNum")), c.kept);
        // The request is taken whatever the switch.
        EXPECT_EQ(requestStatus(QStringLiteral("IR-1")), QStringLiteral("P"));

        // Edited again where the switch is off: the header keeps what it holds.
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        seedSwitch(QStringLiteral("68"), 0);
        frmTransferInOut again;
        again.setProperty("Recordnumber", double(record));
        ASSERT_TRUE(again.load());
        // The field is empty with the switch off, yet the header must still hold IR-1 in the
        // second round. The save therefore must not write this empty field over the stored number.
        EXPECT_EQ(again.txtIRNUM->text(), QString());
        again.cmdSave->click();
        ASSERT_TRUE(again.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(header(record, QStringLiteral("IRDocNum")), c.kept);
    }
}

// A request's quantities are taken as they are stored, whatever decimals they carry: the grid shows
// them whole and the save stores them unchanged.
TEST_F(RequestPickerTest, ARequestsQuantitiesAreTakenAsStored)
{
    // Both quantities have more than two decimals, so rounding to the usual two, as in 3.00, would
    // show up in the grid and in the stored lines.
    request(QStringLiteral("IR-D"), QStringLiteral("1001"), 2.125, kPharmacy, kSupply);
    request(QStringLiteral("IR-D"), QStringLiteral("1002"), 0.333333, kPharmacy, kSupply);
    // The picker shows them as the request holds them too.
    {
        frmProcessRequest p;
        // The picker is opened here without the register, so the test itself says that requests
        // are wanted, before load reads the list.
        p.setProperty("isRequest", true);
        ASSERT_TRUE(p.load());
        for (int r = 1; r < p.grdListing->Rows(); ++r)
            if (p.grdListing->TextMatrix(r, 0) == QStringLiteral("IR-D")) p.grdListing->setRow(r);
        p.loadDetails();
        ASSERT_GE(p.grdDetails->Rows(), 3);
        EXPECT_EQ(p.grdDetails->TextMatrix(1, 2), QStringLiteral("2.125"));
        EXPECT_EQ(p.grdDetails->TextMatrix(2, 2), QStringLiteral("0.333333"));
    }
    frmTransferInOut w;
    w.setProperty("RequestNumber", QStringLiteral("IR-D"));
    ASSERT_TRUE(w.load());
    ASSERT_EQ(w.grdDetails->Rows(), 4);
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("2.125"));
    EXPECT_EQ(w.grdDetails->TextMatrix(2, frmTransferInOut::Quantity), QStringLiteral("0.333333"));
    EXPECT_EQ(w.lblStockQty->text(), QStringLiteral("2.125"));
    w.cmdSave->click();
    ASSERT_TRUE(w.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    const qint64 record = qint64(w.property("Recordnumber").toDouble());
    const auto stored = [&](const char* item) {
        return db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND ItemID = :i"),
                          {{QStringLiteral("r"), record}, {QStringLiteral("i"), QLatin1String(item)}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(stored("1001"), 2.125);
    EXPECT_DOUBLE_EQ(stored("1002"), 0.333333);
    post(record);
    // The central supply starts with 5 pieces, and posting adds the unrounded 2.125.
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 7.125);
    testsupport::expectStockConsistent(db());
}

// A correction request limits each line to what it asks back; OK, once a line is taken, waits for
// the next change of the entry.
TEST_F(RequestPickerTest, ACorrectionRequestTakesBackNoMoreThanItAsks)
{
    // Ten went to the central supply; its correction request asks three back.
    TransferDocument issued = document({line(QStringLiteral("1001"), 10)});
    // Posted as well as saved, so that the ten pieces have really moved before the correction
    // takes some back.
    post(save(issued));
    request(QStringLiteral("IR-C"), QStringLiteral("1001"), 3, kPharmacy, kSupply, 0, 1);
    frmTransferInOut w;
    w.setProperty("RequestNumber", QStringLiteral("IR-C"));
    ASSERT_TRUE(w.load());
    w.show();
    QApplication::setActiveWindow(&w);
    // The focus checks below need an active window, since QApplication::focusWidget reports
    // nothing while the application has none.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.Label1_30->text(), QStringLiteral("Transferred"));
    // The request's first line is already in the entry fields, so OK changes that line instead of
    // adding another.
    EXPECT_EQ(w.txtProdCode->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.lblStockQty->text(), QStringLiteral("3.00"));
    // Four is less than the ten issued and is still refused, so the limit is the three the request
    // asks back. After each refusal the grid keeps 3.00 and the focus returns to the quantity.
    for (const char* over : {"50", "4"}) {
        type(w.txtWithdraw, QLatin1String(over));
        w.cmdOK->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Correction exceeds issued quantity.")) << over;
        EXPECT_EQ(w.grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("3.00"));
        EXPECT_EQ(QApplication::focusWidget(), w.txtWithdraw);
    }
    type(w.txtWithdraw, QStringLiteral("2"));
    w.cmdOK->click();
    EXPECT_EQ(w.grdDetails->TextMatrix(1, frmTransferInOut::Quantity), QStringLiteral("2.00"));
    // Taken: the empty entry's OK says nothing until something is typed.
    EXPECT_FALSE(w.cmdOK->isEnabled());
    const qsizetype said = ui.messages().size();
    // Clicking a disabled button does nothing in Qt, so the message count must stay the same.
    w.cmdOK->click();
    EXPECT_EQ(ui.messages().size(), said);
    // This 1 enables OK but is not confirmed with it, so the save stores the accepted 2, as -2,
    // and ignores the typed text.
    type(w.txtWithdraw, QStringLiteral("1"));
    EXPECT_TRUE(w.cmdOK->isEnabled());
    w.cmdSave->click();
    ASSERT_TRUE(w.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
    const qint64 correction = qint64(w.property("Recordnumber").toDouble());
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r"),
                                {{QStringLiteral("r"), correction}})
                         .toDouble(),
                     -2);
    post(correction);
    // Posting the negative line moves stock the other way: the pharmacy goes from 90 to 92 and the
    // central supply from 15 to 13.
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100 - 10 + 2);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("1001")), 5 + 10 - 2);
    testsupport::expectStockConsistent(db());
}

} // namespace
