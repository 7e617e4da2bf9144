// The purchase-order entry window's site paths: lines from request orders at the fourth PO level,
// and the supervisor's sign-in before the save.
#include "POFixture.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "records/HandOverLists.h"

#include <QPushButton>

namespace {

using namespace purchasingtest;
using POWindow = frmPODetails;

class POEntrySitePathsTest : public POTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the viewer's answer is registered on top of it.
        POTest::SetUp();
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog*) {
            // The viewer is accepted as if the user had closed it with OK, and the count goes up
            // by one.
            ++printed;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        // The request orders a picker hands back lie in a global list. It is emptied here so that
        // the choice of one test does not show up in the next one's window.
        gcolRequestOrders.clear();
        POTest::TearDown();
    }
    // Google Test builds a new fixture object for each test, so the count starts at zero in each;
    // within one test it adds up over several saves.
    int printed = 0;


    // The supplier typed and looked up with Enter; the lookup is answered with the code.
    void chooseSupplier(POWindow& w, const QString& code)
    {
        // The code is captured by value because the handler stays registered after this function
        // has returned, when the reference parameter may no longer be valid.
        ui.onModal(QStringLiteral("frmLookup"), [code](QDialog*) {
            gvarLookupResult = code;
            return int(QDialog::Accepted);
        });
        // The box gets the focus before the text, so that Enter arrives as it would from a user
        // standing in the supplier box.
        w.txtSupplierCode->setFocus();
        w.txtSupplierCode->setText(code);
        QTest::keyClick(w.txtSupplierCode, Qt::Key_Return);
    }
    // Counts the log rows whose text is exactly the given one, so a test can require one entry and
    // not just some entry.
    int logged(const QString& text) { return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :a"), {{"a", text}}); }
};

// Follows request orders through the whole window: offered by the picker, turned into priced
// lines, saved, and reopened with the requested quantity as the upper limit. It also covers
// closing the picker without a choice and picking the same request orders a second time.
TEST_F(POEntrySitePathsTest, RequestOrderLinesAtTheFourthLevel)
{
    // The site is set before the window is opened, because the window arranges itself for the site
    // when it opens.
    site(QStringLiteral("Q7TX"));
    {
        // The seeding guard lives just for this block, so it has ended before the window under
        // test writes anything.
        const auto seed = seeding();
        for (int level = 1; level <= 4; ++level)
            insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", level}, {"POLevel", QStringLiteral("LEVEL %1").arg(level)}});
    }
    // Consignment request orders (the fourth level's), of requesting locations planned in consolidated form.
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5, QStringLiteral("19"), {{"ReqType", 1}});
    requestOrder(QStringLiteral("RO-19"), QStringLiteral("999"), 3, QStringLiteral("19"), {{"ReqType", 1}});   // not carried: left out
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 8, QStringLiteral("2"), {{"ReqType", 1}});
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("101"), 8, QStringLiteral("2"));   // an order form: not offered here
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
    gintForOrderMode = 2;
    // What another window's picker handed back is not this order's choice.
    gcolRequestOrders = {QStringList{"RO-2", "101", "2", "8", "CENTRAL SUPPLY"}};

    // Opened after the leftover choice was put into the global list, so the window starts with a
    // stale RO-2 waiting there.
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    ASSERT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    // findText gives -1 when the level is not in the list; no entry would then be selected and the
    // check of the tag below would stop the test.
    w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("LEVEL 4")));
    ASSERT_EQ(w->cboPOLevel->Tag(), QStringLiteral("4"));

    // Both lists are filled by the handler below through references and show what the window asked
    // the picker for and what the picker offered.
    QStringList seen, offered;
    // One handler serves both visits to the picker: false closes it without a choice, true tags
    // the offered lines and confirms.
    bool pick = false;
    // The real picker: every offered line tagged and OK, or closed.
    ui.onModal(QStringLiteral("frmRODetails"), [&](QDialog* d) {
        auto* p = static_cast<frmRODetails*>(d);
        // Keeps the values the window set on the picker before showing it; the two flags become
        // text so that the whole set can be compared in one go.
        seen = {p->LocationID, p->Recordnumber, p->ReqType, p->forPO ? "PO" : "-", p->isPR ? "PR" : "-"};
        offered.clear();
        // Row 0 is the header, so the offered lines start at row 1.
        for (int r = 1; r < p->fgRODetails->Rows(); ++r) offered << p->fgRODetails->TextMatrix(r, frmRODetails::colDoc);
        if (!pick) return int(QDialog::Rejected);
        for (int r = 1; r < p->fgRODetails->Rows(); ++r) {
            // The double-click signal carries no row, so the row has to be made current first.
            p->fgRODetails->setRow(r);
            emit p->fgRODetails->DblClick();
        }
        p->cmdOK->click();
        // The dialog's own result is passed on, so the window sees what the click on OK led to and
        // not an answer fixed by the test.
        return int(p->result());
    });
    w->cmdAdd->click();   // closed without a choice
    // The location is 1 and the record number 0 for an order not saved yet. The request type
    // handed over is 4, the tag of the chosen level, although the request orders themselves are
    // stored with type 1.
    EXPECT_EQ(seen, (QStringList{"1", "0", "4", "PO", "-"}));
    // RO-19 is still offered here although its item 999 is not carried; it drops out later, when
    // the window takes over the choice. RO-3 is missing because it was stored without type 1.
    EXPECT_EQ(offered, (QStringList{"RO-1", "RO-19", "RO-2"}));
    // The first line stays empty, which shows that a closed picker does not let the old RO-2 in
    // the global list through.
    EXPECT_TRUE(cell(*w, 1, POWindow::ColCode).isEmpty());

    pick = true;
    w->cmdAdd->click();
    // Three request orders were tagged, but the grid has the header and two lines: the one for
    // item 999 added none.
    ASSERT_EQ(w->geList->Rows(), 3);
    // The expected cells are kept as text because the formatting counts too. Totals have four
    // decimals: 12.5 x 5 gives 62.5000 and 1.25 x 8 gives 10.0000, while the cost cells show 12.5
    // and 1.25 without padding.
    struct Shown {
        int row;
        const char *code, *name, *uom, *cost, *onHand, *requested, *units, *packing, *ro, *total;
    } shown[] = {{1, "100", "AMOXICILLIN 500MG CAPSULE", "BOX", "12.5", "40", "5", "5", "100", "RO-1", "62.5000"},
                 {2, "101", "PARACETAMOL 500MG TABLET", "PIECE", "1.25", "300", "8", "8", "10", "RO-2", "10.0000"}};
    for (const Shown& s : shown) {
        EXPECT_EQ(cell(*w, s.row, POWindow::ColSelected), QStringLiteral("*")) << s.row;
        EXPECT_EQ(cell(*w, s.row, POWindow::ColCode), QLatin1String(s.code));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColName), QLatin1String(s.name));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColUOM), QLatin1String(s.uom));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColCost), QLatin1String(s.cost));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColOnHand), QLatin1String(s.onHand));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColUnits), QLatin1String(s.units));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColRequested), QLatin1String(s.requested));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColPacking), QLatin1String(s.packing));
        EXPECT_EQ(cell(*w, s.row, POWindow::ColRONumber), QLatin1String(s.ro));
        // Priced on the units the line orders, not on what the location's stock calls for (none
        // of the first, 30 too many of the second): the line's amount, in the net too.
        EXPECT_EQ(cell(*w, s.row, POWindow::ColTotal), QLatin1String(s.total));
        // No discount was entered on either line, so the net is the same figure as the total.
        EXPECT_EQ(cell(*w, s.row, POWindow::ColNet), QLatin1String(s.total));
    }
    // The labels sum what the lines show.
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("72.5000"));
    // The two nets make 62.5 + 10 = 72.5, shown with four decimals in the three labels.
    EXPECT_EQ(w->lblOrderTotal->text(), QStringLiteral("Total: 72.5000"));
    EXPECT_EQ(w->lblNet->text(), QStringLiteral("72.5000"));
    EXPECT_EQ(w->cboReqLocation->currentText(), QStringLiteral("CENTRAL SUPPLY"));   // the last request order's
    EXPECT_EQ(w->cboReqLocation->Tag(), QStringLiteral("2"));

    // The same request orders again: nothing twice.
    ui.clear();
    // The picker still tags everything it offers, so the same request orders come back. The row
    // count stays at 3 and no message is shown.
    w->cmdAdd->click();
    EXPECT_EQ(w->geList->Rows(), 3);
    EXPECT_TRUE(ui.texts().isEmpty());

    // The answer has to be waiting before the click, because the question is asked while the click
    // is still being handled.
    ui.answer(ui::Answer::Yes);
    w->cmdProcess->click();
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    const auto h = db().row(QStringLiteral("SELECT PONumber, POLevelID, ReqLocID, TotalCost FROM tbInvPOHeader"));
    ASSERT_TRUE(h);
    // Amounts are compared as Currency and not as text, so the number of decimals a database
    // returns does not matter.
    EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("72.5")));   // the net shown
    EXPECT_EQ(h->integer(QStringLiteral("POLevelID")), 4);
    EXPECT_EQ(h->text(QStringLiteral("ReqLocID")), QStringLiteral("2"));
    // Sorted by item, so that index 0 is the line of item 100 and index 1 that of item 101
    // whatever order they were written in.
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, PONumber, Quantity, UnitCost, TotalCost, NetAmount, RONumber, POItemDesc "
                                                    "FROM tbInvPODetails ORDER BY ItemID"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("PONumber")), h->text(QStringLiteral("PONumber")));
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Quantity")), 5);
    // Each line's Total and Net Total as shown.
    EXPECT_EQ(lines[0].money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("62.5")));
    EXPECT_EQ(lines[1].money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("10")));
    EXPECT_EQ(lines[0].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("62.5")));
    EXPECT_EQ(lines[1].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("10")));
    EXPECT_EQ(lines[0].text(QStringLiteral("RONumber")), QStringLiteral("RO-1"));
    EXPECT_EQ(lines[0].text(QStringLiteral("POItemDesc")), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_DOUBLE_EQ(lines[1].number(QStringLiteral("Quantity")), 8);
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("1.25")));
    EXPECT_EQ(lines[1].text(QStringLiteral("RONumber")), QStringLiteral("RO-2"));
    EXPECT_EQ(printed, 1);

    // Reopened, the lines keep the quantities they were requested with: fewer units pass, more
    // are refused and the request comes back.
    const int record = value(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader")).toInt();
    // The requested quantities 5 and 8 are stored beside the ordered ones; the limit checked
    // further down depends on them after the order is reopened.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("(ItemID = '100' AND ForOrderQty = 5) OR (ItemID = '101' AND ForOrderQty = 8)")),
              2);
    const auto again = openPO(record);
    // The second option marks an order made from requests. Without it the limit below would not be
    // what is tested, so the test stops here if it is not set.
    ASSERT_TRUE(again->optManualPO[1]->isChecked());
    EXPECT_EQ(cell(*again, 1, POWindow::ColRequested), QStringLiteral("5"));
    ui.clear();
    // Four units are below the requested 5, so the entry passes without a message and stays in the
    // cell.
    type(*again, 1, POWindow::ColUnits, QStringLiteral("4"));
    enter(*again);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(cell(*again, 1, POWindow::ColUnits), QStringLiteral("4"));
    // Nine units are above the requested 8, so the entry is refused.
    type(*again, 2, POWindow::ColUnits, QStringLiteral("9"));
    ui.answer(ui::Answer::OK);
    enter(*again);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity should not exceed PR Quantity")});
    // The editor, still open on the cell, shows the requested 8 again and not the refused 9.
    EXPECT_EQ(again->geList->editor()->text(), QStringLiteral("8"));
}

// An order keyed in by hand names no requesting location. The box's tag is then 0, and the same 0
// goes into the header.
TEST_F(POEntrySitePathsTest, AnOrderWithoutARequestingLocationStoresNone)
{
    site(QStringLiteral("Q7TX"));
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    const auto w = openPO();
    // Lines are keyed in by hand here, so that way of working is chosen before the first line is
    // added.
    w->optManualPO[0]->click();
    chooseSupplier(*w, QStringLiteral("S01"));
    w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("PO")));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
    ASSERT_EQ(w->cboReqLocation->Tag(), QStringLiteral("0"));
    ui.answer(ui::Answer::Yes);
    w->cmdProcess->click();
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    // Read as text so that a NULL, which would come back as an empty string, does not pass for the
    // stored 0.
    EXPECT_EQ(value(QStringLiteral("SELECT ReqLocID FROM tbInvPOHeader")).toString(), QStringLiteral("0"));
}

// A request order no longer on file (deleted meanwhile) sets no requesting location: neither the
// name nor, behind an empty box, the code of the line before.
TEST_F(POEntrySitePathsTest, ARequestOrderNotFoundLeavesTheRequestingLocationEmpty)
{
    site(QStringLiteral("Q7TX"));
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 4}, {"POLevel", "LEVEL 4"}});
    }
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5, QStringLiteral("19"), {{"ReqType", 1}});
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("LEVEL 4")));
    ui.onModal(QStringLiteral("frmRODetails"), [](QDialog*) {
        // The handler fills the global list itself in place of the real picker. RO-1 is on file;
        // RO-GONE was never inserted, yet it brings a location code and a name that must not reach
        // the box.
        gcolRequestOrders = {QStringList{"RO-1", "100", "19", "5", "PHARMACY"}, QStringList{"RO-GONE", "101", "2", "8", "CENTRAL SUPPLY"}};
        return int(QDialog::Accepted);
    });
    w->cmdAdd->click();
    // The missing request order still adds its line; it is the requesting location alone that
    // stays empty.
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 2, POWindow::ColRONumber), QStringLiteral("RO-GONE"));
    EXPECT_EQ(w->cboReqLocation->currentText(), QString());
    EXPECT_EQ(w->cboReqLocation->Tag(), QString());
    // After the lines are added the cursor stands on the units of the last one, ready for the
    // quantity.
    EXPECT_EQ(w->geList->Row(), 2);
    EXPECT_EQ(w->geList->Col(), POWindow::ColUnits);
    ui.answer(ui::Answer::No);
    w->unload();
}

// Runs the same order through four sign-ins. The first three must leave the tables, the print
// count and the window as they were; the last one saves, logs, prints and closes.
TEST_F(POEntrySitePathsTest, TheSupervisorSignsTheSave)
{
    site(QStringLiteral("YXLE"));
    const QString refused =
        QStringLiteral("Purchase Order Not Successfully Save. Please Enter Correct ID and Password to Validate Request!");
    // One sign-in attempt and whether the save may go through; the ID and the password are typed
    // into the real dialog.
    struct Case {
        const char* what;
        const char* id;         // nullptr: the sign-in closed without OK
        const char* password;
        bool saved;
    } cases[] = {{"cancelled", nullptr, nullptr, false},
                 {"wrong password", "SUPV01", "wrong", false},
                 {"not a supervisor", "EMP01", "pw", false},
                 {"supervisor", "supv01", "secret", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew in each round, so the comparison covers just what this attempt wrote.
        const QStringList before = orderTables();
        const int printedBefore = printed;
        const auto w = openPO();
        chooseSupplier(*w, QStringLiteral("S01"));
        keyLine(*w, QStringLiteral("100"), QStringLiteral("3"));
        // Three boxes at 12.5 make 37.5, the amount the header must hold in the round that saves.
        ASSERT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("37.5000"));
        ui.onModal(QStringLiteral("frmDeletePassword"), [&c](QDialog* d) {
            // Rejected stands for the sign-in box being closed before anything was typed.
            if (!c.id) return int(QDialog::Rejected);
            d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QLatin1String(c.id));
            d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QLatin1String(c.password));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d->result();   // refused: the user gives up with the box still open
        });
        ui.clear();
        ui.answer(ui::Answer::Yes);
        w->cmdProcess->click();
        EXPECT_EQ(w->IsSaved(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(ui.last().text, refused);
            // The password message must appear exactly when an ID was typed: closing the box gives
            // the general refusal without it.
            EXPECT_EQ(ui.texts().contains(QStringLiteral("Password not valid!")), c.id != nullptr);
            EXPECT_EQ(orderTables(), before);
            EXPECT_EQ(printed, printedBefore);
            EXPECT_TRUE(w->isVisible());   // the entries stay for another try
            EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("100"));
            ui.answer(ui::Answer::No);   // "Save changes?": the entries given up
            w->unload();
            continue;
        }
        // The refused rounds left no header behind, so the one read here belongs to the order just
        // saved.
        const auto h = db().row(QStringLiteral("SELECT PONumber, TotalCost FROM tbInvPOHeader"));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->money(QStringLiteral("TotalCost")), Currency::fromString(QStringLiteral("37.5")));
        EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("ItemID = '100' AND Quantity = 3")), 1);
        EXPECT_EQ(logged(QStringLiteral("Save Edited PO# = ") + h->text(QStringLiteral("PONumber"))), 1);
        EXPECT_EQ(printed, printedBefore + 1);
        EXPECT_FALSE(w->isVisible());
    }
}

} // namespace
