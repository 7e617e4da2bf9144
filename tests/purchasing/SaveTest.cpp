// Save, Print / Save and Verify / Save of the requisition window: the checks before anything is
// written, what a save writes, a requisition that comes back as it was saved, the read-only
// print, the verification and a requisition changed on another workstation meanwhile.
#include "PurchasingFixture.h"
#include "purchasing/PurchasingShared.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "reporting/ReportServices.h"
#include "support/Keys.h"

#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <optional>

namespace {

using namespace purchasingtest;
using W = frmRIVDetails;

class SaveTest : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        resetReportState();
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog* d) {
            viewers << d->windowTitle();
            shown = gobjReport;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        shown.reset();
        resetReportState();
        RequisitionTest::TearDown();
    }
    // The grid and header as the window shows them.
    static QStringList snapshot(const W& w)
    {
        QStringList out{w.cboLocation->currentText(), w.cboLocation->Tag(), w.txtRIV->text(), w.dpRIV->date().toString(Qt::ISODate),
                        w.txtRemarks->toPlainText(), w.txtReq->text(), w.lblReq->text(), w.chkEP->isChecked() ? "EP" : "-",
                        w.cboReqLocation->currentText(), w.txtSectionHeadID->text(), w.lblTotal->text()};
        for (int r = 1; r < w.geList->RowCount(); ++r)
            for (int c = 0; c < w.geList->ColCount(); ++c) out << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(w.geList->CellText(r, c));
        return out;
    }
    // A new requisition with one line taken, no requisition stored and nothing said yet.
    std::unique_ptr<W> newWithALine()
    {
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        ui.clear();
        auto w = openDetails();
        line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
        enter(*w);
        return w;
    }
    QStringList viewers;
    std::shared_ptr<report::Report> shown;
};

TEST_F(SaveTest, ChecksStopTheSaveBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(W&)> setup;
        QString message;
    };
    const QList<Case> cases = {
        {"no line", [](W&) {}, "No items in list"},
        {"a quantity without an item", [](W& w) { w.geList->setCellText(1, W::colQty, "4"); }, "No items in list"},
        {"the first line empty, the second filled", [](W& w) {
             w.geList->setRowCount(3);
             line(w, 2, "100", "4");
         }, "No items in list"},
        {"a later line without an item", [](W& w) {
             line(w, 1, "100", "4");
             w.geList->setRowCount(3);
             w.geList->setCellText(2, W::colRemarks, "URGENT");
         }, "Please fill all quantities in the list."},
        {"an empty row after the lines", [](W& w) {
             line(w, 1, "100", "4");
             w.geList->setRowCount(3);
         }, "Please fill all quantities in the list."},
        {"no quantity", [](W& w) { pick(w, 1, "100"); }, "Please fill all quantities in the list."},
        {"letters", [](W& w) { pick(w, 1, "100"); w.geList->setCellText(1, W::colQty, "12abc"); }, "Please fill all quantities in the list."},
        {"zero", [](W& w) { line(w, 1, "100", "0"); }, "Please fill all quantities in the list."},
        {"negative", [](W& w) { pick(w, 1, "100"); w.geList->setCellText(1, W::colQty, "-3"); }, "Please fill all quantities in the list."},
        {"a quantity too large", [](W& w) { pick(w, 1, "100"); w.geList->setCellText(1, W::colQty, "99999999999"); },
         "Line 1: Qty. must be a number from 0 to 9999999999."},
        {"a packing too large", [](W& w) { line(w, 1, "100", "4"); w.geList->setCellText(1, W::colPacking, "40000"); },
         "Line 1: Packing must be a number from 0 to 32767."},
        {"a negative packing", [](W& w) { line(w, 1, "100", "4"); w.geList->setCellText(1, W::colPacking, "-1"); },
         "Line 1: Packing must be a number from 0 to 32767."},
        {"a negative price", [](W& w) { line(w, 1, "100", "4"); w.geList->setCellText(1, W::colPrice1, "-5"); },
         "Line 1: Price 1 must be a number from 0 to 922337203685477.5807."},
        {"a price beyond money", [](W& w) { line(w, 1, "100", "4"); w.geList->setCellText(1, W::colPrice3, "999999999999999999"); },
         "Line 1: Price 3 must be a number from 0 to 922337203685477.5807."},
        {"no location", [](W& w) { line(w, 1, "100", "4"); w.cboLocation->setTag(QString()); }, "Please select a location."},
    };
    for (const Case& c : cases) {
        const auto w = openDetails();
        c.setup(*w);
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, c.message) << c.what;
        EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("tbInvRIVDetails")), 0) << c.what;
        EXPECT_FALSE(w->IsSaved) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        ui.clear();
    }
}

TEST_F(SaveTest, TheSitesOwnChecks)
{
    site(QStringLiteral("QEF"));
    auto w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
    w->cmdPrint->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please indicate the reason/justification of your request(s)."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    EXPECT_TRUE(viewers.isEmpty());
    site(QString());
    IsRIVSupplier = true;
    w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
    w->cmdPrint->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please enter value for supplier"));
    EXPECT_TRUE(w->txtSupplierCode->hasFocus());
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 0);
    // A later Save neither prints nor leaves out its log line.
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI SUPPLY"}, {"Status", "A"}});
    w->txtSupplierCode->setText(QStringLiteral("4"));
    w->cmdSave->click();
    EXPECT_TRUE(w->IsSaved);
    EXPECT_TRUE(viewers.isEmpty());
    EXPECT_EQ(cellOf("tbInvRIVHeader", "SupplierID", "RecordNumber = 1"), QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Save Edited Requisition. RIV# : NEW'")), 1);
}

TEST_F(SaveTest, ANewRequisitionIsWrittenWhole)
{
    const auto w = openDetails();
    w->txtRemarks->setPlainText(QStringLiteral("FOR O'NEIL WARD"));   // pasted: the apostrophe stays
    w->chkEP->setChecked(true);
    line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
    type(*w, 1, W::colRemarks, QStringLiteral("rush"));
    line(*w, 2, QStringLiteral("102"), QStringLiteral("2"));
    w->cmdSave->click();
    EXPECT_TRUE(w->IsSaved);
    EXPECT_FALSE(w->isVisible());
    const auto h = db().row(QStringLiteral("SELECT * FROM tbInvRIVHeader"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("RIVNumber")), QStringLiteral("1"));
    EXPECT_EQ(h->text(QStringLiteral("LocationID")), QStringLiteral("1"));
    EXPECT_EQ(h->text(QStringLiteral("Purpose")), QStringLiteral("FOR O'NEIL WARD"));
    EXPECT_EQ(h->text(QStringLiteral("Requisitioner")), QStringLiteral("TESTER"));
    EXPECT_EQ(h->text(QStringLiteral("PreparedBy")), QStringLiteral("TESTER"));   // the user who saved it
    EXPECT_EQ(h->text(QStringLiteral("userid")), QStringLiteral("TESTER"));
    EXPECT_EQ(h->text(QStringLiteral("orderStatus")), QStringLiteral("U"));
    EXPECT_TRUE(h->flag(QStringLiteral("isEP")));
    EXPECT_EQ(h->date(QStringLiteral("RIVDate")), QDate::currentDate());
    const db::Rows lines = db().rows(QStringLiteral("SELECT * FROM tbInvRIVDetails ORDER BY SequenceNumber"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("ItemID")), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Qty")), 4);
    EXPECT_EQ(lines[0].integer(QStringLiteral("Packing")), 100);
    EXPECT_EQ(lines[0].integer(QStringLiteral("UOM")), 1);
    EXPECT_EQ(lines[0].money(QStringLiteral("UnitCost")).toString(2), QStringLiteral("12.50"));
    EXPECT_EQ(lines[0].text(QStringLiteral("Remarks")), QStringLiteral("RUSH"));
    EXPECT_EQ(lines[0].date(QStringLiteral("LastDeliveryDate")), QDate(1900, 1, 1));
    EXPECT_EQ(lines[0].text(QStringLiteral("GenericName")), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(lines[1].integer(QStringLiteral("Packing"), -1), 0);   // the item has none
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = 'Save Edited Requisition. RIV# : NEW'")), 1);
}

TEST_F(SaveTest, APackingChangedCostIsSavedWholeThoughShownInTwoDecimals)
{
    site(QStringLiteral("Q7TX"));
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));   // the site's plan lets the line pass
    const auto w = openDetails();
    pick(*w, 1, QStringLiteral("100"));
    type(*w, 1, W::colQty, QStringLiteral("2"));
    // A packing of 15 instead of 100: 12.50 a pack of 100 is 1.875 a pack of 15.
    answerPacking(QStringLiteral("15"));
    w->geList->setCurrentCol(W::colPacking);
    cellButton(*w)->click();
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("1.88"));
    backTo(*w);
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
    const auto l = db().row(QStringLiteral("SELECT Packing, UnitCost FROM tbInvRIVDetails"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->integer(QStringLiteral("Packing")), 15);
    EXPECT_EQ(l->money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("1.875")));
}

// A loaded price shown rounded is saved whole only while its line still shows it for the same
// item: a pick or a price typed again (even the shown text) saves what the cell now says.
TEST_F(SaveTest, AKeptExactPriceGoesWithARewriteOfItsCell)
{
    site(QStringLiteral("TRAVE"));   // prices shown in two decimals
    item("104", "AMPICILLIN", "250MG CAPSULE", 1, 1, 12.35, 10);
    struct Case {
        const char* name;
        std::function<void(W&)> edit;
        const char* item;
        const char* cost;
    };
    const Case cases[] = {
        {"the line's quantity changed", [](W& w) { type(w, 1, W::colQty, QStringLiteral("3")); }, "100", "12.3456"},
        {"the price cell passed through", [](W& w) {
             w.geList->setCurrentRow(1);
             w.geList->setCurrentCol(W::colPrice1);
             w.geList->SetFocus();
             type(w, 1, W::colQty, QStringLiteral("3"));
         }, "100", "12.3456"},
        {"another item picked at the same list cost", [](W& w) { pick(w, 1, QStringLiteral("104")); }, "104", "12.35"},
        {"the same item picked again", [](W& w) { pick(w, 1, QStringLiteral("100")); }, "100", "12.5"},
        {"the shown price typed again", [](W& w) { type(w, 1, W::colPrice1, QStringLiteral("12.35")); }, "100", "12.35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        requisition(5, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 12.3456}});
        const auto w = openDetails(5);
        ASSERT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("12.35"));
        c.edit(*w);
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
        const auto l = db().row(QStringLiteral("SELECT ItemID, UnitCost FROM tbInvRIVDetails"));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->text(QStringLiteral("ItemID")), QLatin1String(c.item));
        EXPECT_EQ(l->money(QStringLiteral("UnitCost")), Currency::fromString(QLatin1String(c.cost)));
    }
}

TEST_F(SaveTest, ClosingWithUnsavedEntriesAsksFirst)
{
    // Ctrl+F4 and Close used to drop a typed requisition without a word; Esc does nothing here.
    enum class How { Esc, CtrlF4, Close };
    struct Case {
        const char* what;
        How how;
        bool typed;
        std::optional<ui::Answer> answer;
        bool closed;
        int headers;               // requisitions written
    } cases[] = {
        {"Esc, nothing typed", How::Esc, false, {}, false, 0},
        {"Esc, typed: nothing asked, nothing lost", How::Esc, true, {}, false, 0},
        {"Ctrl+F4, nothing typed", How::CtrlF4, false, {}, true, 0},
        {"Close, nothing typed", How::Close, false, {}, true, 0},
        {"Ctrl+F4, No discards", How::CtrlF4, true, ui::Answer::No, true, 0},
        {"Close, Cancel stays", How::Close, true, ui::Answer::Cancel, false, 0},
        {"Ctrl+F4, Cancel stays", How::CtrlF4, true, ui::Answer::Cancel, false, 0},
        {"Close, Yes saves", How::Close, true, ui::Answer::Yes, true, 1},
        {"Ctrl+F4, Yes saves", How::CtrlF4, true, ui::Answer::Yes, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        ui.clear();
        const auto w = openDetails();
        if (c.typed) line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
        const QStringList before = snapshot(*w);
        if (c.answer) ui.answer(*c.answer);
        switch (c.how) {
        case How::Esc: QTest::keyClick(w->geList->editor(), Qt::Key_Escape); break;
        case How::CtrlF4: QTest::keyClick(w->geList->editor(), Qt::Key_F4, Qt::ControlModifier); break;
        case How::Close: w->cmdClose->click(); break;
        }
        if (c.answer) {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().first().text, QStringLiteral("Save changes?"));
            EXPECT_EQ(ui.messages().first().buttons, ui::Buttons::YesNoCancel);
        } else {
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), c.headers);
        EXPECT_EQ(w->IsSaved, c.headers == 1);
        if (c.headers == 1) {
            EXPECT_EQ(count(QStringLiteral("tbInvRIVDetails"), QStringLiteral("ItemID = '100' AND Qty = 4")), 1);
        }
        if (!c.closed) {
            EXPECT_EQ(snapshot(*w), before);   // the entries stay as typed
        }
    }
}

// Where the requisition names its supplier: a code typed and not left, then saved by a click on SAVE
// or by the close box's Yes. Both look it up first: 9 (no supplier; the lookup closed without a
// choice) is refused, nothing is written and the window stays with the code typed; 4 is stored.
TEST_F(SaveTest, YesToSaveChangesLooksTheTypedSupplierUpAsSaveDoes)
{
    IsRIVSupplier = true;
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI SUPPLY"}, {"Status", "A"}});
    const struct {
        const char* typed;
        bool found;
    } cases[] = {{"9", false}, {"4", true}};
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (yes ? ", close box, Yes" : ", SAVE"));
            const auto w = newWithALine();
            ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
            w->txtSupplierCode->setFocus();
            QTest::keyClicks(w->txtSupplierCode, QLatin1String(c.typed));
            ASSERT_TRUE(w->txtSupplierCode->hasFocus());
            testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, yes);
            EXPECT_EQ(w->IsSaved, c.found) << ui.texts().join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), c.found ? 1 : 0);
            if (c.found) {
                EXPECT_EQ(cellOf("tbInvRIVHeader", "SupplierID", "RecordNumber = 1"), QStringLiteral("4"));
                EXPECT_EQ(count(QStringLiteral("tbInvRIVDetails"), QStringLiteral("ItemID = '100' AND Qty = 4")), 1);
            } else {
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->txtSupplierCode->text(), QLatin1String(c.typed));
                EXPECT_EQ(w->focusWidget(), w->txtSupplierCode);
                ui.answer(ui::Answer::No);
                w->close();
                EXPECT_FALSE(w->isVisible());
            }
        }
    }
    IsRIVSupplier = false;
}

// A requisitioner typed and left without Enter, saved by a click on SAVE or by the close box's
// Yes: the ID is stored as typed and the name beside it is that employee's, none where the ID
// names nobody (the name shown before was another requisitioner's).
TEST_F(SaveTest, TheRequisitionerTypedWithoutEnterIsSavedWithItsOwnName)
{
    const struct {
        const char* typed;
        const char* stored;
        const char* name;
    } cases[] = {{"supv01", "SUPV01", "Ana Reyes"}, {"emp01", "EMP01", "Juan Cruz"}, {"nobody", "NOBODY", ""}};
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (yes ? ", close box, Yes" : ", SAVE"));
            const auto w = newWithALine();
            ASSERT_EQ(w->lblReq->text(), QStringLiteral("TEST USER"));
            w->txtReq->setFocus();
            QTest::keyClicks(w->txtReq, QLatin1String(c.typed));
            ASSERT_TRUE(w->txtReq->hasFocus());
            testsupport::saveFromTypedBox(ui, &*w, w->cmdSave, yes);
            EXPECT_TRUE(w->IsSaved) << ui.texts().join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(cellOf("tbInvRIVHeader", "Requisitioner", "RecordNumber = 1"), QLatin1String(c.stored));
            EXPECT_EQ(w->txtReq->text(), QLatin1String(c.stored));
            EXPECT_EQ(w->lblReq->text(), QLatin1String(c.name));
            EXPECT_TRUE(ui.modalsShown().isEmpty());   // looked up quietly: no list of users
        }
    }
}

TEST_F(SaveTest, AYesThatCannotSaveKeepsTheWindowOpen)
{
    const auto w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
    type(*w, 1, W::colQty, QString());   // a line without its quantity
    ui.answer(ui::Answer::Yes);
    w->cmdClose->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Save changes?", "Please fill all quantities in the list."}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 0);

    // A saved requisition shown read-only closes without a question.
    ui.clear();
    requisition(3, QStringLiteral("P"), QStringLiteral("1"), {{"100", 2, 12.5}});
    const auto readOnly = openDetails(3, false);
    QTest::keyClick(readOnly.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(readOnly->isVisible());
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SaveTest, ASavedRequisitionComesBackAsItWasSaved)
{
    for (const char* code : {"", "Q7TX", "TRAVE", "QZ"}) {
        site(QLatin1String(code));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        requisition(5, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2.5, 12.3456}, {"101", 12, 1.25, "RO-1", "19"}},
                    {{"isEP", 1}, {"ReqLocID", "19"}, {"SectionHeadID", "EMP01"}, {"Approvedby", "SUPV01"}, {"DueDate", "2024-07-01"}});
        exec(QStringLiteral("UPDATE tbInvRIVDetails SET LastDeliveryDate = '2024-05-02', LastDeliveryQty = 30, AMC = 4.5, OnHand = 40, "
                            "UnitCost2 = 2.5, Remarks = 'BY FRIDAY', DT = 1, SSL = 2, StockUsed = 3, Interval = 2, Consumption = 1.5, "
                            "ReOrder = 6, Packing = 100, GenericName = 'AMOXICILLIN 500MG CAP' WHERE ItemID = '100'"));
        exec(QStringLiteral("UPDATE tbInvRIVDetails SET bitGeneric = 1, GenericName = 'PARACETAMOL (ANY)', LastDeliveryQty = 0, AMC = 0, "
                            "OnHand = 0, UnitCost2 = 0, Remarks = '', DT = 0, SSL = 0, StockUsed = 0, Interval = 0, Consumption = 0, "
                            "ReOrder = 0 WHERE ItemID = '101'"));
        exec(QStringLiteral("UPDATE tbInvRIVDetails SET UnitCost1 = 0, UnitCost3 = 0"));
        // The site's plan and request order let the lines pass its limits.
        exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
        exec(QStringLiteral("DELETE FROM tbInvRequestOrder"));
        requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 20);
        const db::Rows before = db().rows(QStringLiteral("SELECT ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, "
                                                         "UnitCost1, UnitCost2, UnitCost3, bitGeneric, GenericName, DT, SSL, Packing, "
                                                         "Remarks, StockUsed, Interval, Consumption, ReOrder, DocNum, TLocID "
                                                         "FROM tbInvRIVDetails ORDER BY SequenceNumber"));
        auto w = openDetails(5);
        const QStringList shownBefore = snapshot(*w);
        // Shown in the quantity's format (two decimals at KWZT only; a half rounded away from zero
        // as a shown figure is), kept and saved as loaded.
        EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("3")) << code;
        // Prices 2 to 4 of nothing show in the display format too.
        const QString zero = QLatin1String(code) == QLatin1String("TRAVE") ? QStringLiteral("0.00") : QStringLiteral("0.0000");
        EXPECT_EQ(w->geList->CellText(2, W::colPrice3), zero) << code;
        EXPECT_EQ(w->geList->CellText(1, W::colPrice4), zero) << code;
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << code << " " << ui.last().text.toStdString();
        w = openDetails(5);
        EXPECT_EQ(snapshot(*w), shownBefore) << code;
        const db::Rows after = db().rows(QStringLiteral("SELECT ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, "
                                                        "UnitCost1, UnitCost2, UnitCost3, bitGeneric, GenericName, DT, SSL, Packing, "
                                                        "Remarks, StockUsed, Interval, Consumption, ReOrder, DocNum, TLocID "
                                                        "FROM tbInvRIVDetails ORDER BY SequenceNumber"));
        ASSERT_EQ(after.size(), before.size()) << code;
        const bool approval = QLatin1String(code) == QLatin1String("TRAVE");
        const bool q7tx = QLatin1String(code) == QLatin1String("Q7TX");
        for (int r = 0; r < before.size(); ++r)
            for (int c = 0; c < before[r].count(); ++c) {
                const QString name = before[r].name(c).toLower();
                if (!approval && (name == "stockused" || name == "interval" || name == "consumption" || name == "reorder")) continue;
                if (!q7tx && (name == "docnum" || name == "tlocid")) continue;
                EXPECT_EQ(db::Row(before[r]).text(before[r].name(c)), db::Row(after[r]).text(after[r].name(c)))
                    << code << " line " << r << " " << name.toStdString();
            }
        EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvRIVHeader")).toInt(), 1);
        EXPECT_EQ(cellOf("tbInvRIVHeader", "Approvedby", "RecordNumber = 5"), QStringLiteral("SUPV01"));   // a save keeps a verification
        w->unload();
    }
}

// Lines added new, saved and opened again: figures with more decimals than their cells show come
// back as saved, and a second save writes them back unchanged.
TEST_F(SaveTest, NewLinesSavedAndReopenedKeepTheirFigures)
{
    site(QStringLiteral("KORVU"));   // quantities with decimals
    auto w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("2.5"));
    type(*w, 1, W::colPrice1, QStringLiteral("2.005"));
    line(*w, 2, QStringLiteral("101"), QStringLiteral("0.4"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
    const int record = value(QStringLiteral("SELECT RecordNumber FROM tbInvRIVHeader")).toInt();
    const auto stored = [this] {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, Qty, UnitCost FROM tbInvRIVDetails ORDER BY SequenceNumber")))
            out << r.text(QStringLiteral("ItemID")) + QLatin1Char('/') + purchasing::generalNumber(r.number(QStringLiteral("Qty"))) + QLatin1Char('/')
                       + r.money(QStringLiteral("UnitCost")).toString(4);
        return out;
    };
    const QStringList first = stored();
    EXPECT_EQ(first.first(), QStringLiteral("100/2.5/2.0050"));
    EXPECT_EQ(first.last().section(QLatin1Char('/'), 0, 1), QStringLiteral("101/0.4"));
    w = openDetails(record);
    // The quantity column shows whole numbers, a half rounded away from zero: 2.5 as 3, 0.4 as nothing.
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("3"));
    EXPECT_EQ(w->geList->CellText(2, W::colQty), QString());
    w->txtRemarks->setPlainText(QStringLiteral("AGAIN"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
    EXPECT_EQ(stored(), first);
}

// Every column of a stored requisition holds a value of its own, figures with the most decimals
// their columns keep; the justification changed and saved, at each site's layout, every other
// column is stored as it was (the lines are written anew, so their sequence numbers are new).
TEST_F(SaveTest, AnEditWritesBackEveryColumnItDidNotChange)
{
    const QVariantMap header{{"RIVDate", QDate(2026, 11, 3)}, {"Purpose", "STOCK"}, {"Requisitioner", "EMP01"}, {"userid", "EMP01"},
                             {"isEP", 1}, {"Approve", "X"}, {"SupplierID", "S9"}, {"DueDate", QDate(2026, 12, 1)}, {"Approvedby", "SUPV01"},
                             {"ApprovedDate", QDateTime(QDate(2026, 11, 4), QTime(9, 30))}, {"ReqLocID", "19"}, {"SectionHeadID", "EMP01"},
                             {"ReviewedBy", "SUPV01"}, {"PreparedBy", "EMP01"}, {"RequestedBy", "EMP01"}, {"CheckedBy", "SUPV01"},
                             {"RecommendedBy", "SUPV01"}};
    const QVariantMap plain{{"OnHand", 40.5}, {"UOM", 2}, {"AMC", 4.125}, {"LastDeliveryDate", QDate(2024, 5, 2)}, {"LastDeliveryQty", 30.5},
                            {"UnitCost1", "1.0001"}, {"UnitCost2", "2.005"}, {"UnitCost3", "0.0001"}, {"bitGeneric", 0},
                            {"GenericName", "AMOXICILLIN 500MG CAP"}, {"GLCode", "GL-7"}, {"DT", 1.5}, {"SSL", 2.25}, {"Packing", 100},
                            {"Remarks", "BY FRIDAY"}, {"VatInclusive", "Y"}, {"StockUsed", 3.125}, {"Interval", 2.5},
                            {"Consumption", 0.000001}, {"ReOrder", 6.005}};
    const char* const sites[] = {"", "Q7TX", "TRAVE", "QZ", "KWZT"};
    for (const char* code : sites) {
        SCOPED_TRACE(code);
        site(QLatin1String(code));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRequestOrder"));
        exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));   // the site's plan lets the lines pass
        requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 20);
        requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 20);
        requisition(5, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2.005, 9.1234, "RO-1", "19"}, {"101", 12.5, 1.25, "RO-2", "19"}},
                    header);
        {
            const auto seed = seeding();
            db::Params p;
            for (auto it = plain.cbegin(); it != plain.cend(); ++it) p.insert(it.key(), it.value());
            QStringList sets;
            for (auto it = plain.cbegin(); it != plain.cend(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
            db().exec(QStringLiteral("UPDATE tbInvRIVDetails SET %1").arg(sets.join(QStringLiteral(", "))), p);
            db().exec(QStringLiteral("UPDATE tbInvRIVDetails SET bitGeneric = 1, GenericName = 'PARACETAMOL (ANY)', GLCode = '101' "
                                     "WHERE ItemID = '101'"));
        }
        const auto rows = [this](const char* sql) {
            QStringList out;
            for (const db::Row& r : db().rows(QLatin1String(sql)))
                for (int c = 0; c < r.count(); ++c) {
                    const QString name = r.name(c).toLower();
                    if (name == "purpose" || name == "editcount" || name == "sequencenumber") continue;
                    out << name + QLatin1Char('=') + r.text(r.name(c));
                }
            return out;
        };
        const QStringList before = rows("SELECT * FROM tbInvRIVHeader");
        const QStringList linesBefore = rows("SELECT * FROM tbInvRIVDetails ORDER BY SequenceNumber");
        const auto w = openDetails(5);
        w->txtRemarks->setPlainText(QStringLiteral("FOR THE WARDS"));
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
        EXPECT_EQ(cellOf(QStringLiteral("tbInvRIVHeader"), QStringLiteral("Purpose"), QStringLiteral("RecordNumber = 5")),
                  QStringLiteral("FOR THE WARDS"));
        const QStringList after = rows("SELECT * FROM tbInvRIVHeader") + rows("SELECT * FROM tbInvRIVDetails ORDER BY SequenceNumber");
        const QStringList expected = before + linesBefore;
        ASSERT_EQ(after.size(), expected.size());
        for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]);
    }
}

// A new requisition by hand (a cost with more decimals than its cell shows) and, where the window
// takes them, from request orders, at each site layout: saved, opened again showing what it
// showed, and saved again unchanged, every stored column as the first save wrote it.
TEST_F(SaveTest, EveryPathIntoARequisitionSavedReopenedAndSavedAgainUnchanged)
{
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));   // no plan limits the lines
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5);
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 8, QStringLiteral("2"));
    ui.onModal(QStringLiteral("frmRODetails"), [](QDialog* d) {
        auto* p = static_cast<frmRODetails*>(d);
        for (int r = 1; r < p->fgRODetails->Rows(); ++r) {
            p->fgRODetails->setRow(r);
            emit p->fgRODetails->DblClick();
        }
        p->cmdOK->click();
        return int(p->result());
    });
    const auto stored = [this](int record) {
        return purchasingtest::storedColumns(db(), {"SELECT * FROM tbInvRIVHeader WHERE RecordNumber = :r",
                                                    "SELECT * FROM tbInvRIVDetails WHERE RecordNumber = :r ORDER BY SequenceNumber"},
                                                    record);
    };
    struct Case {
        const char* site;
        bool requestOrders;
    };
    QList<Case> cases;
    for (const char* code : {"", "Q7TX", "TRAVE", "YXLE", "KWZT", "KORVU", "VOKE", "QEF", "KELVRA"}) cases << Case{code, false};
    cases << Case{"Q7TX", true};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2").arg(QLatin1String(c.site), c.requestOrders ? " from request orders" : "").toStdString());
        site(QLatin1String(c.site));
        exec(QStringLiteral("UPDATE tbInvRequestOrder SET ApprovedQty = NULL"));
        auto w = openDetails();
        w->txtRemarks->setPlainText(QStringLiteral("MONTHLY"));
        if (c.requestOrders) {
            w->cmdAddRO->click();
            ASSERT_EQ(w->geList->CellText(2, W::colCode), QStringLiteral("101"));
            w->txtRemarks->setPlainText(QStringLiteral("MONTHLY"));
        } else {
            line(*w, 1, QStringLiteral("100"), QStringLiteral("3"));
            type(*w, 1, W::colPrice1, QStringLiteral("2.005"));
            line(*w, 2, QStringLiteral("101"), QStringLiteral("12"));
        }
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
        const int record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRIVHeader")).toInt();
        const QStringList first = stored(record);
        w = openDetails(record);
        const QStringList shown = snapshot(*w);
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
        const QStringList again = stored(record);
        ASSERT_EQ(again.size(), first.size());
        for (int i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], first[i]);
        w = openDetails(record);
        EXPECT_EQ(snapshot(*w), shown);
        w->unload();
    }
}

// An item typed a second time on a line of its own is refused and its row emptied; what is typed
// there after takes no quantity, the save asks for the row's quantity, and with the row deleted it
// stores the first line as it was entered, once.
TEST_F(SaveTest, AnItemEnteredTwiceIsRefusedAndTheFirstLineSavedAsEntered)
{
    auto w = openDetails();
    w->txtRemarks->setPlainText(QStringLiteral("MONTHLY"));
    line(*w, 1, QStringLiteral("100"), QStringLiteral("10"));
    enter(*w);
    enter(*w);   // past the cost: a new line, at its code
    ASSERT_EQ(w->geList->CurrentRow(), 2);
    ASSERT_EQ(w->geList->CurrentCol(), W::colCode);
    ui.clear();
    QTest::keyClicks(w->geList->editor(), QStringLiteral("100"));
    enter(*w);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item is already in the list.")});
    type(*w, 2, W::colQty, QStringLiteral("5"));
    enter(*w);
    EXPECT_EQ(w->geList->CellText(2, W::colCode), QString());
    EXPECT_EQ(w->geList->CellText(2, W::colQty), QString());
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("10"));
    w->cmdSave->click();
    EXPECT_FALSE(w->IsSaved);
    EXPECT_EQ(ui.last().text, QStringLiteral("Please fill all quantities in the list."));
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 0);
    w->geList->setCurrentRow(2);
    w->cmdDelete->click();
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, Qty FROM tbInvRIVDetails"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text(QStringLiteral("ItemID")), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Qty")), 10);
}

TEST_F(SaveTest, AReadOnlyRequisitionIsPrintedNeverWritten)
{
    for (const char* code : {"", "Q7TX"}) {
        site(QLatin1String(code));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        requisition(5, QStringLiteral("P"), QStringLiteral("1"), {{"100", 2, 12.5}, {"101", 12, 1.25}});
        const QVariant sequence = value(QStringLiteral("SELECT MAX(SequenceNumber) FROM tbInvRIVDetails"));
        const auto w = openDetails(5, false);
        EXPECT_EQ(w->cmdPrint->text(), QStringLiteral("&Print"));
        for (QWidget* off : {static_cast<QWidget*>(w->cmdSave), static_cast<QWidget*>(w->cmdDelete), static_cast<QWidget*>(w->cmdAddGeneric),
                             static_cast<QWidget*>(w->txtRemarks), static_cast<QWidget*>(w->cboLocation), static_cast<QWidget*>(w->chkEP)})
            EXPECT_FALSE(off->isEnabled()) << code << " " << off->objectName().toStdString();
        EXPECT_FALSE(w->cmdTRACK->isEnabledTo(w.get()));
        for (int c = 0; c < w->geList->ColCount(); ++c) EXPECT_TRUE(w->geList->columnLocked(c)) << c;
        w->cmdPrint->click();
        EXPECT_TRUE(w->IsSaved);
        EXPECT_EQ(viewers.value(0), QStringLiteral("Request Invoice Voucher"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->findParameter(QStringLiteral("@RecordNumber"))->value().toInt(), 5);
        EXPECT_EQ(value(QStringLiteral("SELECT MAX(SequenceNumber) FROM tbInvRIVDetails")), sequence) << code;
        EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvRIVHeader")).toInt(), 0) << code;
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited%'")), 0);
        viewers.clear();
    }
}

TEST_F(SaveTest, PrintSaveWritesThenPrintsTheNewRequisition)
{
    const auto w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
    w->chkShort->setChecked(true);
    w->cmdPrint->click();
    EXPECT_TRUE(w->IsSaved);
    EXPECT_EQ(count(QStringLiteral("tbInvRIVDetails"), QStringLiteral("RecordNumber = 1")), 1);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->path().endsWith(QStringLiteral("RIV_Short.rpt")));
    EXPECT_EQ(shown->findParameter(QStringLiteral("@RecordNumber"))->value().toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited%'")), 0);
}

TEST_F(SaveTest, ARequisitionChangedOnAnotherWorkstationIsNotOverwritten)
{
    struct Case {
        const char* what;
        const char* change;
    } cases[] = {{"saved there", "UPDATE tbInvRIVHeader SET EditCount = EditCount + 1, Purpose = 'THEIRS'"},
                 {"posted there", "UPDATE tbInvRIVHeader SET orderStatus = 'P'"},
                 {"deleted there", "UPDATE tbInvRIVHeader SET orderStatus = 'D'"}};
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        requisition(5, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 12.5}});
        const auto w = openDetails(5);
        type(*w, 1, W::colQty, QStringLiteral("9"));
        w->txtRemarks->setPlainText(QStringLiteral("MINE"));
        exec(QLatin1String(c.change));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("This purchase request was changed on another workstation. Nothing was saved.")) << c.what;
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Qty FROM tbInvRIVDetails")).toDouble(), 2) << c.what;
        EXPECT_NE(cellOf("tbInvRIVHeader", "Purpose", "RecordNumber = 5"), QStringLiteral("MINE")) << c.what;
        EXPECT_FALSE(w->IsSaved);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("9"));   // the entries stay
        ui.answer(ui::Answer::No);   // "Save changes?": the entries given up
        w->unload();
    }
}

TEST_F(SaveTest, TheLimitsOfSiteQ7TX)
{
    site(QStringLiteral("Q7TX"));
    insertRow(QStringLiteral("tbInvAPPHeader"), {{"RecordNumber", 1}, {"LocationID", "1"}, {"TransDate", QDate::currentDate()}, {"Status", "P"}});
    insertRow(QStringLiteral("tbInvAPPDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 10}});
    insertRow(QStringLiteral("tbInvAPPDetails"), {{"RecordNumber", 1}, {"ItemID", "101"}, {"Quantity", 100}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("101"), 5);
    const auto w = openDetails();
    line(*w, 1, QStringLiteral("100"), QStringLiteral("1"));
    const QString totalOfOne = w->geList->CellText(1, W::colTotal);
    ASSERT_FALSE(totalOfOne.isEmpty());
    ui.clear();
    type(*w, 1, W::colQty, QStringLiteral("123"));   // "1" passes, "12" and "123" are beyond the plan
    EXPECT_EQ(ui.texts(), QStringList(2, QStringLiteral("Insufficient PPMP!\r\nPPMP: 10")));
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->geList->EditText(), QStringLiteral("123"));   // the typed text stays
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), totalOfOne);   // the total stays as it was
    enter(*w);   // leaving the cell says nothing more
    EXPECT_EQ(w->geList->CurrentCol(), W::colPrice1);
    EXPECT_EQ(ui.texts().size(), 2);
    line(*w, 2, QStringLiteral("101"), QStringLiteral("6"));
    w->geList->setCellText(2, W::colDocNum, QStringLiteral("RO-1"));
    w->geList->setCellText(2, W::colTLocID, QStringLiteral("19"));
    ui.clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Line 1: Insufficient PPMP!\r\nPPMP: 10"));
    type(*w, 1, W::colQty, QStringLiteral("10"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Line 2: Exceeds remaining RO quantity!\r\nRO Qty: 5"));
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 0);
    type(*w, 2, W::colQty, QStringLiteral("5"));
    w->cmdSave->click();
    EXPECT_TRUE(w->IsSaved);
    EXPECT_EQ(cellOf("tbInvRIVDetails", "DocNum", "ItemID = '101'"), QStringLiteral("RO-1"));
}

TEST_F(SaveTest, VerificationSavesWithTheDecisionInOneTransaction)
{
    site(QStringLiteral("TRAVE"));
    auto signIn = [this](const char* id, const char* password) {
        ui.onModal(QStringLiteral("frmDeletePassword"), [=](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QLatin1String(id));
            d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QLatin1String(password));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d->result();
        });
    };
    // A new requisition verified at once carries the decision under its real record number.
    // The Save button's own checks (here the supplier the hospital asks for) do not stop it.
    IsRIVSupplier = true;
    auto w = openDetails();
    EXPECT_FALSE(w->cmdVerify->isEnabled());
    line(*w, 1, QStringLiteral("100"), QStringLiteral("4"));
    w->optApprove[0]->click();
    EXPECT_TRUE(w->cmdVerify->isEnabled());
    signIn("supv01", "secret");
    w->cmdVerify->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Purchase Request successfully Verified!"));
    EXPECT_TRUE(w->IsSaved);
    IsRIVSupplier = false;
    EXPECT_EQ(cellOf("tbInvRIVHeader", "Approvedby", "RecordNumber = 1"), QStringLiteral("SUPV01"));
    EXPECT_FALSE(value(QStringLiteral("SELECT ApprovedDate FROM tbInvRIVHeader WHERE RecordNumber = 1")).isNull());
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Edited%'")), 0);

    // A saved one: "NO" writes "D"; the load shows the decision.
    w = openDetails(1);
    EXPECT_TRUE(w->optApprove[0]->isChecked());
    EXPECT_FALSE(w->optApprove[1]->isChecked());
    w->optApprove[1]->click();
    EXPECT_FALSE(w->optApprove[0]->isChecked());
    signIn("SUPV01", "secret");
    w->cmdVerify->click();
    EXPECT_EQ(cellOf("tbInvRIVHeader", "Approvedby", "RecordNumber = 1"), QStringLiteral("D"));

    // A wrong password verifies nothing; a verification stopped by a check leaves no decision
    // for a later Save.
    w = openDetails();
    w->optApprove[0]->click();
    ui.onModal(QStringLiteral("frmDeletePassword"), [](QDialog*) { return int(QDialog::Rejected); });
    w->cmdVerify->click();
    EXPECT_EQ(count(QStringLiteral("tbInvRIVHeader")), 1);
    signIn("SUPV01", "secret");
    w->cmdVerify->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("No items in list"));
    line(*w, 1, QStringLiteral("101"), QStringLiteral("2"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved);
    EXPECT_TRUE(value(QStringLiteral("SELECT Approvedby FROM tbInvRIVHeader WHERE RecordNumber = 2")).isNull());
    // Never verified: neither option chosen.
    w = openDetails(2);
    EXPECT_FALSE(w->optApprove[0]->isChecked());
    EXPECT_FALSE(w->optApprove[1]->isChecked());
}

TEST_F(SaveTest, TrackingPrintsTheSavedRequisitionsOrders)
{
    auto w = openDetails();
    w->cmdTRACK->click();
    EXPECT_TRUE(viewers.isEmpty());   // not saved yet
    requisition(5, QStringLiteral("U"), QStringLiteral("1"), {{"100", 2, 12.5}});
    w = openDetails(5);
    w->cmdTRACK->click();
    EXPECT_EQ(viewers, QStringList{QStringLiteral("Request Invoice Voucher Tracking")});
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->path().endsWith(QStringLiteral("RIVTracking.rpt")));
    EXPECT_EQ(shown->parameter(0).value().toString(), QStringLiteral("5"));
    EXPECT_TRUE(w->isVisible());
}

} // namespace
