// The requisition picker as a purchasing clerk uses it when an order takes requisition lines:
// the requisitions listed, the lines with their generic groups and colours, the quantity,
// percentage and packing arithmetic, checking, the hand-over to the order and its refusals, the
// other suppliers' lines and the supplier change.
#include "POHeaderFixture.h"

#include "purchasing/PurchasingSupport.h"
#include "purchasing/frmListRIV.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "records/HandOverLists.h"
#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"

#include <QTest>

using namespace modInventory;
using namespace poregtest;
using C = frmListRIV::Col;

namespace {

class RIVPickerTest : public PORegisterTest {
protected:
    void SetUp() override
    {
        PORegisterTest::SetUp();
        seedSmallHospital();
        gcolForOrder = clsForOrderCollection();
        isMaster = false;
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QStringLiteral("104")},
                                                  {QStringLiteral("ItemName"), QStringLiteral("SYRINGE")},
                                                  {QStringLiteral("ItemDesc"), QStringLiteral("5ML")},
                                                  {QStringLiteral("SupplierID"), QStringLiteral("1")},
                                                  {QStringLiteral("GLCode"), QStringLiteral("GS-2")},
                                                  {QStringLiteral("Packing"), 100},
                                                  {QStringLiteral("ItemStatus"), 0}});
        // a plain line, one already ordered in full, a generic amoxicillin line (requested
        // as the 500 mg capsule) and gauze that another supplier delivers.
        requisition(QStringLiteral("R-1"), QStringLiteral("P"), {});
        riv(1, 1, QStringLiteral("103"), 48, 12, QStringLiteral("12.3456"));
        riv(1, 2, QStringLiteral("104"), 10, 100, QStringLiteral("3"));
        riv(1, 3, QStringLiteral("100"), 30, 10, QStringLiteral("4"), QStringLiteral("GL-1"));
        riv(1, 4, QStringLiteral("200"), 5, 50, QStringLiteral("9"));
        order(QStringLiteral("6001"), QStringLiteral("U"), true, {Line(QStringLiteral("104"), 10).fromRequisition(1)});
        // Not offered: unposted, another location, every line ordered, an emergency purchase.
        requisition(QStringLiteral("R-2"), QStringLiteral("U"), {{QStringLiteral("103"), 5}});
        requisition(QStringLiteral("R-3"), QStringLiteral("P"), {{QStringLiteral("103"), 5}}, {{QStringLiteral("LocationID"), QStringLiteral("2")}});
        requisition(QStringLiteral("R-4"), QStringLiteral("P"), {{QStringLiteral("103"), 5}});
        order(QStringLiteral("6002"), QStringLiteral("U"), true, {Line(QStringLiteral("103"), 5).fromRequisition(4)});
        requisition(QStringLiteral("R-5"), QStringLiteral("P"), {{QStringLiteral("103"), 5}}, {{QStringLiteral("isEP"), 1}});
        // R-6, newer, of BETA MEDICAL only.
        requisition(QStringLiteral("R-6"), QStringLiteral("P"), {{QStringLiteral("200"), 5}},
                    {{QStringLiteral("RIVDate"), QStringLiteral("2024-05-12 09:00:00")}});
    }
    void riv(qint64 record, qint64 sequence, const QString& item, double qty, int packing, const QString& cost,
             const QString& group = QString())
    {
        insertRow(QStringLiteral("tbInvRIVDetails"), {{QStringLiteral("SequenceNumber"), 500 + sequence},
                                                      {QStringLiteral("RecordNumber"), record},
                                                      {QStringLiteral("ItemID"), item},
                                                      {QStringLiteral("Qty"), qty},
                                                      {QStringLiteral("Packing"), packing},
                                                      {QStringLiteral("UnitCost"), cost},
                                                      {QStringLiteral("GLCode"), group.isEmpty() ? QVariant() : QVariant(group)},
                                                      {QStringLiteral("bitGeneric"), group.isEmpty() ? 0 : 1}});
    }

    std::unique_ptr<frmListRIV> open(const QString& supplier = QStringLiteral("1"), const QString& title = QStringLiteral("ALPHA PHARMA"))
    {
        auto w = std::make_unique<frmListRIV>();
        w->Title = title;
        w->LocationID = QStringLiteral("1");
        w->SupplierID = supplier;
        EXPECT_TRUE(w->load());
        activate(w.get());
        return w;
    }
    // The details row of an item (its code), or 0.
    static int rowOf(const frmListRIV& w, const QString& code)
    {
        for (int r = 1; r < w.flexMSHDetails->Rows(); ++r)
            if (w.flexMSHDetails->CellText(r, C::cCode) == code) return r;
        return 0;
    }
    static QString cell(const frmListRIV& w, const QString& code, int col) { return w.flexMSHDetails->CellText(rowOf(w, code), col); }
    static QColor back(const frmListRIV& w, const QString& code, int col)
    {
        return w.flexMSHDetails->grid()->CellBackColor(rowOf(w, code), col);
    }
    // Types into a cell as the user does: the cell entered, its text replaced, Enter.
    static void typeInto(frmListRIV& w, const QString& code, int col, const QString& text)
    {
        ui::GridEntry& g = *w.flexMSHDetails;
        const int row = rowOf(w, code);
        ASSERT_GT(row, 0) << code.toStdString();
        g.setCurrentRow(row);
        g.setCurrentCol(col);
        g.SetFocus();
        ASSERT_TRUE(g.isEditing()) << code.toStdString() << " column " << col;
        g.editor()->selectAll();
        if (text.isEmpty()) QTest::keyClick(g.editor(), Qt::Key_Backspace);
        else QTest::keyClicks(g.editor(), text);
        QTest::keyClick(g.editor(), Qt::Key_Return);
    }
    static void toggle(frmListRIV& w, const QString& code)
    {
        ui::GridEntry& g = *w.flexMSHDetails;
        g.setCurrentRow(rowOf(w, code));
        g.setCurrentCol(C::cCheck);
        w.flexMSHDetails_DblClick();
    }
    static bool checked(const frmListRIV& w, const QString& code) { return cell(w, code, C::cCheckMark) == QLatin1String("*"); }
    // The header row entered while the opener's list holds a choice: from then on a percentage
    // may be typed (the choice here names no line of the list).
    static void enterHeaderWithAChoice(frmListRIV& w)
    {
        gcolForOrder.Add(QStringLiteral("ELSEWHERE"), QString(), QString(), QStringLiteral("999"), {}, {}, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                         QStringLiteral("0"), 0, QStringLiteral("999"));
        w.flexMSHRIV_Click();
    }
};

TEST_F(RIVPickerTest, ListsTheSuppliersOpenRequisitionsAndTheirLines)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ALPHA PHARMA"));
    EXPECT_EQ(column(w->flexMSHRIV, 0), QStringList{QStringLiteral("R-1")});

    // Plain lines first, then the group under its parent row with every item of the supplier.
    EXPECT_EQ(column(w->flexMSHDetails->grid(), C::cCode),
              (QStringList{QStringLiteral("103"), QStringLiteral("104"), QStringLiteral("GL-1"), QStringLiteral("101"), QStringLiteral("100")}));
    struct Row {
        const char* code;
        bool checked;
        const char* forOrder;
        const char* poNumber;
        QColor colour;   // invalid: none
    };
    const Row rows[] = {
        {"103", true, "48", "", QColor()},
        {"104", false, "10", "6001", purchasing::colours::LightBlue},
        {"GL-1", false, "30", "", purchasing::colours::LightGreen},
        {"101", false, "", "", QColor()},
        {"100", true, "30", "", QColor()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const QString code = QLatin1String(r.code);
        EXPECT_EQ(checked(*w, code), r.checked);
        EXPECT_EQ(cell(*w, code, C::cForOrder), QLatin1String(r.forOrder));
        EXPECT_EQ(cell(*w, code, C::cPONumber), QLatin1String(r.poNumber));
        for (int col : {int(C::cDescription), int(C::cCheckMark)}) {
            const QColor c = back(*w, code, col);
            if (r.colour.isValid()) EXPECT_EQ(c, r.colour);
            else EXPECT_NE(c, purchasing::colours::LightBlue);
        }
    }
    EXPECT_EQ(cell(*w, QStringLiteral("GL-1"), C::cDescription), QStringLiteral("AMOXICILLIN"));
    EXPECT_EQ(cell(*w, QStringLiteral("100"), C::cDescription), QStringLiteral("    AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(cell(*w, QStringLiteral("104"), C::cPOQty), QStringLiteral("10"));
    // The percentage and the order number are hidden, the percentage takes no typing until a
    // header row is entered with an earlier choice; the requisition line's number shows.
    ui::GridEntry& g = *w->flexMSHDetails;
    for (int col : {int(C::cPercent), int(C::cPONumber), int(C::cCheckMark), int(C::cUnitCostFlag)}) EXPECT_EQ(g.ColWidth(col), 0) << col;
    EXPECT_EQ(g.ColWidth(C::cSequence), ui::FlexGrid::twips(1000));
    EXPECT_EQ(g.ColWidth(C::cDescription), 4 * g.ColWidth(C::cCode) - ui::FlexGrid::twips(400));
    for (int col : {int(C::cForOrder), int(C::cPacking), int(C::cPOQty), int(C::cUnitCost)}) EXPECT_EQ(g.ColWidth(col), g.ColWidth(C::cCode)) << col;
    EXPECT_TRUE(g.columnLocked(C::cPercent));
    for (int col : {int(C::cForOrder), int(C::cPacking), int(C::cUnitCost)}) EXPECT_FALSE(g.columnLocked(col)) << col;

    // The other supplier's line, with its button only under the item-master right.
    EXPECT_EQ(column(w->geList->grid(), 1), QStringList{QStringLiteral("200")});
    EXPECT_EQ(w->geList->CellText(1, 5), QStringLiteral("BETA MEDICAL"));

    // BETA MEDICAL's requisitions: its own newer one first.
    auto beta = open(QStringLiteral("2"), QStringLiteral("BETA MEDICAL"));
    EXPECT_EQ(column(beta->flexMSHRIV, 0), (QStringList{QStringLiteral("R-6"), QStringLiteral("R-1")}));
}

TEST_F(RIVPickerTest, PercentPacksAndQuantities)
{
    struct Case {
        double a, b, c;
        double percent, packs, quantity;   // GetPercent(a, b, c), GetPackingQty(b, a), GetQuantity(a, c, b)
    };
    const Case cases[] = {
        {2, 12, 48, 50, 1, 1},           // For Order 2 in packs of 12 of 48 requested: 50 %
        {2, 12, 0, 1200, 1, 0},          // nothing requested: the packing x 100
        {0, 12, 48, 0, 0, 0},
        {30, 4, 8, 1500, 8, 1},            // 30 pieces in packs of 4: 8 packs
        {5, 0, 10, 0, 5, 1},             // a packing of 0 counts as 1
        {100, 12, 48, 2500, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        EXPECT_DOUBLE_EQ(frmListRIV::GetPercent(c.a, c.b, c.c), c.percent);
        EXPECT_EQ(frmListRIV::GetPackingQty(c.b, c.a), c.packs);
        EXPECT_EQ(frmListRIV::GetQuantity(c.a, c.c, c.b), c.quantity);
    }
    EXPECT_EQ(frmListRIV::GetPackingQty(3, 0.3 * 10), 1) << "decided on the decimal value";
}

TEST_F(RIVPickerTest, TypedQuantityPercentageAndPacking)
{
    // The paracetamol line: 48 requested, in packs of 12.
    struct Case {
        int column;
        const char* typed;
        const char* forOrder;
        const char* percent;
        const char* packing;
    };
    const Case cases[] = {
        {C::cForOrder, "2", "2", "50.00", "12"},
        {C::cForOrder, "-3", "3", "75.00", "12"},      // no minus
        {C::cPercent, "150", "4", "100", "12"},         // above 100: 100 % of 48 in packs of 12
        {C::cPercent, "25", "1", "25", "12"},
        {C::cPacking, "5", "116", "1208.33", "5"},     // 48 x 12 pieces in packs of 5, rounded up
        {C::cPacking, "0", "576", "1200.00", "1"},     // a packing of 0 becomes 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.typed);
        auto w = open();
        if (c.column == C::cPercent) enterHeaderWithAChoice(*w);
        typeInto(*w, QStringLiteral("103"), c.column, QLatin1String(c.typed));
        EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cForOrder), QLatin1String(c.forOrder));
        EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cPercent), QLatin1String(c.percent));
        EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cPacking), QLatin1String(c.packing));
    }

    // The same pieces in another packing: 3 packs of 12 are 9 packs of 4.
    auto w = open();
    typeInto(*w, QStringLiteral("103"), C::cForOrder, QStringLiteral("3"));
    typeInto(*w, QStringLiteral("103"), C::cPacking, QStringLiteral("4"));
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cForOrder), QStringLiteral("9"));
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cPercent), QStringLiteral("75.00"));
}

TEST_F(RIVPickerTest, AGenericGroupsCoverageFollowsItsLines)
{
    auto w = open();
    // 3 packs of 10 of the 30 pieces asked for the group.
    typeInto(*w, QStringLiteral("100"), C::cForOrder, QStringLiteral("3"));
    EXPECT_EQ(cell(*w, QStringLiteral("GL-1"), C::cPercent), QStringLiteral("100.00"));
    // The other capsule of the group: half the group's 30 pieces in packs of 20 is one pack.
    EXPECT_FALSE(checked(*w, QStringLiteral("101")));
    toggle(*w, QStringLiteral("101"));
    EXPECT_TRUE(checked(*w, QStringLiteral("101")));
    enterHeaderWithAChoice(*w);   // reloads the lines, the choices above kept by none
    EXPECT_EQ(cell(*w, QStringLiteral("GL-1"), C::cPercent), QString());
    toggle(*w, QStringLiteral("101"));
    typeInto(*w, QStringLiteral("100"), C::cForOrder, QStringLiteral("3"));
    typeInto(*w, QStringLiteral("101"), C::cPercent, QStringLiteral("50"));
    EXPECT_EQ(cell(*w, QStringLiteral("101"), C::cForOrder), QStringLiteral("1"));
    EXPECT_EQ(cell(*w, QStringLiteral("GL-1"), C::cPercent), QStringLiteral("166.67"));
    // The parent row is never checked.
    toggle(*w, QStringLiteral("GL-1"));
    EXPECT_FALSE(checked(*w, QStringLiteral("GL-1")));
}

TEST_F(RIVPickerTest, CheckingByDoubleClickAndCheckAll)
{
    auto w = open();
    toggle(*w, QStringLiteral("103"));
    EXPECT_FALSE(checked(*w, QStringLiteral("103")));
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cForOrder), QString()) << "unchecking by hand empties the quantity";
    w->chkCheckAll->click();   // checks every line but the parent
    for (const char* code : {"103", "104", "101", "100"}) EXPECT_TRUE(checked(*w, QLatin1String(code))) << code;
    EXPECT_FALSE(checked(*w, QStringLiteral("GL-1")));
    w->chkCheckAll->click();
    for (const char* code : {"103", "104", "101", "100"}) EXPECT_FALSE(checked(*w, QLatin1String(code))) << code;
    EXPECT_EQ(cell(*w, QStringLiteral("100"), C::cForOrder), QStringLiteral("30")) << "Check All keeps the quantity";
}

TEST_F(RIVPickerTest, OkHandsTheCheckedLinesToTheOrder)
{
    gcolForOrder.Add(QStringLiteral("EARLIER"), QString(), QString(), QStringLiteral("999"), {}, {}, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                     QStringLiteral("0"), 0, QStringLiteral("999"));
    auto w = open();
    typeInto(*w, QStringLiteral("103"), C::cForOrder, QStringLiteral("2"));
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cUnitCost), QStringLiteral("12.3456"));
    w->cmdOK->click();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    EXPECT_TRUE(w->TheresEntry);
    EXPECT_EQ(w->RIVNumber, QStringLiteral("R-1"));
    EXPECT_EQ(w->Recordnumber, 1.0);
    ASSERT_EQ(gcolForOrder.Count(), 2) << "the opener's earlier list replaced";
    auto it = gcolForOrder.begin();
    const auto& plain = *it;
    const auto& group = *++it;
    EXPECT_EQ(plain->ItemName, QStringLiteral("PARACETAMOL 500MG TABLET"));
    EXPECT_EQ(plain->ItemID, QStringLiteral("103"));
    EXPECT_EQ(plain->OrigItemID, QStringLiteral("103"));
    EXPECT_EQ(plain->AccountCode, QString());
    EXPECT_EQ(plain->Packing, 12.0);
    EXPECT_EQ(plain->ForOrderQuantity, 2.0);
    EXPECT_EQ(plain->Percent, 50.0);
    EXPECT_EQ(plain->POQty, 0.0);
    EXPECT_EQ(plain->PONumber, QStringLiteral("0"));
    EXPECT_EQ(plain->RIVRecordNumber, 1.0);
    // The stored cost, whole: the cell shows it unformatted and hands it on.
    EXPECT_EQ(plain->UnitCost, QStringLiteral("12.3456"));
    EXPECT_EQ(plain->SequenceNumber, 501.0);
    // A group's requested item keeps its indent and its group, and comes with the cost and the
    // line of the requisition line that asked for it: the order prices and ties it by them.
    EXPECT_EQ(group->ItemName, QStringLiteral("    AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(group->ItemID, QStringLiteral("100"));
    EXPECT_EQ(group->AccountCode, QStringLiteral("GL-1"));
    EXPECT_EQ(group->ForOrderQuantity, 30.0);
    EXPECT_EQ(group->Percent, 0.0);
    EXPECT_EQ(group->UnitCost, QStringLiteral("4"));
    EXPECT_EQ(group->SequenceNumber, 503.0);
}

TEST_F(RIVPickerTest, RefusalsAndCloseLeaveTheOpenersListAsItWas)
{
    gcolForOrder.Add(QStringLiteral("EARLIER"), QString(), QString(), QStringLiteral("999"), {}, {}, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                     QStringLiteral("0"), 0, QStringLiteral("999"));
    auto w = open();
    // A checked line without a quantity.
    typeInto(*w, QStringLiteral("103"), C::cForOrder, QString());
    EXPECT_FALSE(w->cmdOK->isEnabled()) << "as soon as a cell is entered";
    w->cmdOK_Click();
    EXPECT_EQ(ui.last().text,
              QStringLiteral("Transaction cannot continue because a selected item has no quantity.  Please check the FOR ORDER column."));
    EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
    typeInto(*w, QStringLiteral("103"), C::cForOrder, QStringLiteral("4"));

    // A line already on an order, checked again.
    toggle(*w, QStringLiteral("104"));
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Some checked items already have PO. Uncheck them to proceed."));
    EXPECT_FALSE(w->isUnloaded());
    EXPECT_FALSE(w->TheresEntry);
    ASSERT_EQ(gcolForOrder.Count(), 1);
    EXPECT_EQ((*gcolForOrder.begin())->ItemID, QStringLiteral("999"));

    w->cmdClose->click();
    EXPECT_TRUE(w->isUnloaded());
    EXPECT_FALSE(w->TheresEntry);
    EXPECT_EQ(gcolForOrder.Count(), 1);
}

TEST_F(RIVPickerTest, TheOpenersChoiceComesBackPinkWhenARequisitionIsEntered)
{
    gcolForOrder.Add(QStringLiteral("PARACETAMOL"), QString(), QString(), QStringLiteral("103"), {}, {}, 12, 0, 0, 0, 0, 0, 2, 0, 0,
                     QStringLiteral("0"), 1, QStringLiteral("103"));
    auto w = open();
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cForOrder), QStringLiteral("48")) << "not right after the opening";
    w->flexMSHRIV_Click();
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cForOrder), QStringLiteral("2"));
    EXPECT_EQ(cell(*w, QStringLiteral("103"), C::cPercent), QStringLiteral("50"));
    EXPECT_EQ(back(*w, QStringLiteral("103"), C::cDescription), purchasing::colours::Pink);
    EXPECT_NE(back(*w, QStringLiteral("100"), C::cDescription), purchasing::colours::Pink);
}

TEST_F(RIVPickerTest, SupplierChangeNeedsTheItemMasterRightAndAsks)
{
    {
        // Without the right the supplier stays, unasked.
        auto w = open();
        w->geList->setCurrentRow(1);
        w->geList->setCurrentCol(4);
        w->geList_CmdButtonClick();
        EXPECT_TRUE(ui.messages().isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE ItemID = '200'")), QStringLiteral("2"));
    }
    isMaster = true;
    auto w = open();
    ui::GridEntry& g = *w->geList;
    g.setCurrentRow(1);
    g.setCurrentCol(4);
    ui.answer(ui::Answer::No);
    w->geList_CmdButtonClick();
    EXPECT_EQ(ui.last().text, QStringLiteral("Do you want to change supplier from BETA MEDICAL to ALPHA PHARMA?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE ItemID = '200'")), QStringLiteral("2"));
    ui.answer(ui::Answer::Yes);
    w->geList_CmdButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE ItemID = '200'")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("tbInvMaster"), QStringLiteral("SupplierID = '1'")), 5) << "that item only";
    EXPECT_TRUE(rowOf(*w, QStringLiteral("200")) > 0) << "the lists reloaded";
    EXPECT_EQ(w->geList->Rows(), 2);
    EXPECT_EQ(w->geList->CellText(1, 1), QString());
}

TEST_F(RIVPickerTest, ViewOtherItemsTogglesTheirFrame)
{
    auto w = open();
    EXPECT_FALSE(w->fraOther->isVisible());
    w->cmdOpen->click();
    EXPECT_TRUE(w->fraOther->isVisible());
    EXPECT_EQ(w->cmdOpen->text(), QStringLiteral("Hide Other Items"));
    w->cmdOpen->click();
    EXPECT_FALSE(w->fraOther->isVisible());
    EXPECT_EQ(w->cmdOpen->text(), QStringLiteral("View Other Items"));
}

TEST_F(RIVPickerTest, TheOrderFormNumberComesFromTheRequestOrderPicker)
{
    gstrClientName = QStringLiteral("Q7TX");
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvRequestOrder"),
                  {{QStringLiteral("DocumentNumber"), QStringLiteral("OF-7")}, {QStringLiteral("ItemID"), QStringLiteral("103")},
                   {QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("TargetLocationID"), QStringLiteral("2")},
                   {QStringLiteral("Qty"), 4}, {QStringLiteral("isPosted"), 1}, {QStringLiteral("ReqType"), 3},
                   {QStringLiteral("TransDate"), QDateTime::currentDateTime()}});
        // The pharmacy's posted plan of the year covers the 4.
        insertRow(QStringLiteral("tbInvAPPHeader"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("LocationID"), QStringLiteral("2")},
                                                     {QStringLiteral("TransDate"), QDateTime::currentDateTime()}, {QStringLiteral("Status"), QStringLiteral("P")}});
        insertRow(QStringLiteral("tbInvAPPDetails"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("ItemID"), QStringLiteral("103")},
                                                      {QStringLiteral("Quantity"), 10}});
    }
    auto w = std::make_unique<frmListRIV>();
    w->Title = QStringLiteral("ALPHA PHARMA");
    w->LocationID = QStringLiteral("1");
    w->SupplierID = QStringLiteral("1");
    w->SearchOrderForm = true;
    ASSERT_TRUE(w->load());
    activate(w.get());
    w->chkOrderForm->click();
    w->txtOF->setText(QStringLiteral("OF'"));
    QString search;
    ui.onModal(QStringLiteral("frmRODetails"), [&](QDialog* d) {
        auto* p = static_cast<frmRODetails*>(d);
        search = p->txtSearch->text();
        p->fgRODetails->setRow(1);
        emit p->fgRODetails->DblClick();   // one line: the double click chooses it
        return int(p->result());
    });
    w->cmdOF->click();
    EXPECT_EQ(search, QStringLiteral("OF"));
    EXPECT_EQ(w->txtOF->text(), QStringLiteral("OF-7"));
    EXPECT_EQ(w->txtOFLocation->text(), QStringLiteral("PHARMACY"));
    EXPECT_EQ(w->txtOFLocation->property("Tag").toString(), QStringLiteral("2"));
}

} // namespace

