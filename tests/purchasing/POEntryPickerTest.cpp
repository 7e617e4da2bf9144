// The purchase-order entry window's lines from requisitions and procurements, the cancel,
// prorating and discounts, and the free goods.
#include "POEntryFixture.h"

namespace {

using namespace purchasingtest;

TEST_F(POEntryWindowTest, LinesFromARequisitionThroughItsPicker)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    {
        // The amoxicillin was delivered before: ADD ITEM leaves the line's last purchase alone.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 70}, {"RRNumber", "RR-70"}, {"LocationID", "1"}, {"SupplierID", "S01"},
                                                    {"TransDate", "2024-05-02 10:00:00"}, {"SummaryCode", "PU"}, {"Status", "P"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 70}, {"ItemID", "100"}, {"Quantity", 5}, {"ListCost", 11.2345}});
    }
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    int shown = 0;
    // The modal handler captures this by reference, so each opening hands over the value set just
    // before the click. It is the quantity of item 100: 3 at first, then 5, 0.5 and 5 again.
    double secondQuantity = 3;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        ++shown;
        EXPECT_EQ(p->SupplierID, QStringLiteral("S01"));
        // The collection is global and counts from 1, so removing at Count() takes the last entry
        // until none is left. It is emptied first so that it holds this pick's lines and no
        // others.
        auto& list = modInventory::gcolForOrder;
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        list.Add(QStringLiteral("AMOXICILLIN"), QString(), QString(), QStringLiteral("100"), now, now, 100, 0, 0, 0, 0, 0, secondQuantity, 0, 0,
                 QString(), 7, QStringLiteral("100"), QString(), 12.5, 1);
        list.Add(QStringLiteral("PARACETAMOL"), QString(), QString(), QStringLiteral("101"), now, now, 10, 0, 0, 0, 0, 0, 2, 0, 0, QString(),
                 7, QStringLiteral("101"), QString(), 1.25, 2);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    const auto w = openPO();
    w->optManualPO[1]->click();
    ASSERT_TRUE(w->optManualPO[1]->isChecked());
    // With requisitions the supplier comes from those pending at the location.
    chooseSupplier(*w, QStringLiteral("S01"));
    EXPECT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
    w->cmdAdd->click();
    // The heading row counts too: two picked lines make three rows.
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColRIV), QStringLiteral("7"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColMark), QStringLiteral("+"));
    // The picker handed over the short AMOXICILLIN, so the name in the grid is not a copy of the
    // picker's text.
    EXPECT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    // 3 units at the picked cost of 12.5 make 37.5. In the loop below 5 units make 62.5 and 0.5
    // makes 6.25, which shows the net is worked out again at each pick.
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("37.5000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("3"));   // a new line's units as handed over
    EXPECT_EQ(cell(*w, 1, POWindow::ColLastPurchase), QString());
    EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QStringLiteral("101"));
    // Picked again: the line of the same item takes the new quantity, shown with two decimals, no
    // digit before the point below 1, and its net follows.
    for (const auto& [quantity, shownUnits, net] : {std::tuple{5.0, "5.00", "62.5000"}, std::tuple{0.5, ".50", "6.2500"}}) {
        secondQuantity = quantity;
        w->cmdAdd->click();
        // The row count must stay at 3: picking the same lines again changes their rows and adds
        // none.
        EXPECT_EQ(w->geList->Rows(), 3);
        EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QLatin1String(shownUnits));
        EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QLatin1String(net));
    }
    // One opening for the first pick and one for each of the two quantities. A further pick
    // follows after this check.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColLastPurchase), QString());
    secondQuantity = 5;
    w->cmdAdd->click();
    // The order is dated by the requisition's own date, a week back, not by today.
    EXPECT_EQ(w->txtRIV->text(), QStringLiteral("7"));
    EXPECT_EQ(w->dpRIV->date(), QDate::currentDate().addDays(-7));
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    // Both lines must carry the requisition twice over, as the number in text and as the record
    // number.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RIVNumber = '7' AND RIVRecordNumber = 7")), 2);
    EXPECT_EQ(db().row(QStringLiteral("SELECT RIVDate FROM tbInvPOHeader"))->date(QStringLiteral("RIVDate")), QDate::currentDate().addDays(-7));
    ui::windows::take(QStringLiteral("frmListRIV"));
    if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
}

// The picks here hold lines the order must drop or refuse. The first half picks an item the
// location does not carry; the second runs under a site where the requisition line, and not the
// item alone, decides what is a duplicate.
TEST_F(POEntryWindowTest, RequisitionLinesNotTakenFromThePicker)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    struct Line {
        const char* item;
        int sequence;
    };
    std::vector<Line> picked;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        auto& list = modInventory::gcolForOrder;
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        // The handler reads the list by reference when the picker opens, so a case needs only to
        // set it before clicking ADD ITEM.
        for (const Line& l : picked)
            list.Add(QString(), QString(), QString(), QLatin1String(l.item), now, now, 10, 0, 0, 0, 0, 0, 2, 0, 0, QString(), 7,
                     QLatin1String(l.item), QString(), 1.25, l.sequence);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    // Gives each row as code/sequence, such as 101/2, so one comparison checks the rows, their
    // order and the requisition line behind each. It starts at row 1 to pass over the headings.
    auto codes = [this](POWindow& w) {
        QStringList all;
        for (int r = 1; r < w.geList->Rows(); ++r)
            all << cell(w, r, POWindow::ColCode) + QLatin1Char('/') + cell(w, r, POWindow::ColSequence);
        return all;
    };

    // An item the location does not carry keeps its row only until the next line of the pick.
    {
        const auto w = openPO();
        w->optManualPO[1]->click();
        chooseSupplier(*w, QStringLiteral("S01"));
        picked = {{"999", 1}, {"101", 2}};
        // Item 999 gets no replacement from the item lookup, which is turned down here. Its row is
        // then not kept, and 101/2 ends up as the only line.
        ui.onModal(QStringLiteral("frmItemLookup"), [](QDialog*) { return int(QDialog::Rejected); });
        w->cmdAdd->click();
        EXPECT_EQ(codes(*w), QStringList{QStringLiteral("101/2")});
        EXPECT_EQ(cell(*w, 1, POWindow::ColName), QStringLiteral("PARACETAMOL 500MG TABLET"));
        // The refusal is queued before the window closes, since the order still holds lines that
        // were never saved.
        ui.answer(ui::Answer::No);
        w->unload();
    }

    // Where a line is one requisition line, the item on one row and the requisition line on
    // another already stand for it; the item of another requisition line is a line of its own.
    site(QStringLiteral("WIXO"));
    const auto w = openPO();
    w->optManualPO[1]->click();
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {   // the site looks the supplier up by code
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    chooseSupplier(*w, QStringLiteral("S01"));
    picked = {{"100", 1}, {"101", 2}};
    w->cmdAdd->click();
    ASSERT_EQ(codes(*w), (QStringList{"100/1", "101/2"}));
    // Drops the messages gathered so far, so the check below sees those of the second pick alone.
    // The modal handlers stay in force, as that pick still needs the picker's.
    ui.clear();
    picked = {{"100", 2}, {"101", 3}};
    w->cmdAdd->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item is already in the list.")});
    EXPECT_EQ(codes(*w), (QStringList{"100/1", "101/2", "101/3"}));
    ui.answer(ui::Answer::No);
    w->unload();
    ui::windows::take(QStringLiteral("frmListRIV"));
    if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
}

// The requisition column's button takes each chosen line into a new row of its own, refusing only
// a requisition line the order already holds; the lines already there stay as they were.
TEST_F(POEntryWindowTest, TheRequisitionColumnAddsEveryChosenLineInARowOfItsOwn)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    // The guard puts the registered window back on every way out, including the early return of a
    // failed ASSERT.
    const auto restore = qScopeGuard([&] {
        ui::windows::take(QStringLiteral("frmListRIV"));
        if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
    });
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    struct Line {
        const char* item;
        double units;
        int sequence;
    };
    std::vector<Line> picked{{"100", 3, 1}, {"101", 20, 2}};
    QStringList openersLines;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        auto& list = modInventory::gcolForOrder;
        openersLines.clear();
        // Taken before the loop below empties the collection: at this point it holds what the
        // window itself put there for the picker, namely the order's present lines.
        for (const auto& e : list) openersLines << QStringLiteral("%1 x%2 of %3").arg(e->ItemID).arg(e->ForOrderQuantity).arg(e->Packing);
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        for (const Line& l : picked)
            list.Add(QString(), QString(), QString(), QLatin1String(l.item), now, now, 10, 0, 0, 0, 0, 0, l.units, 0, 0, QString(), 7,
                     QLatin1String(l.item), QString(), 1.25, l.sequence);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    // Shows a row as mark/code/units/sequence, such as +/100/3/1. A row with all four cells blank
    // comes out as three bare slashes.
    const auto rows = [](POWindow& w) {
        QStringList all;
        for (int r = 1; r < w.geList->Rows(); ++r)
            all << QStringList{cell(w, r, POWindow::ColMark), cell(w, r, POWindow::ColCode), cell(w, r, POWindow::ColUnits),
                               cell(w, r, POWindow::ColSequence)}
                       .join(QLatin1Char('/'));
        return all;
    };
    const auto w = openPO();
    w->optManualPO[1]->click();
    chooseSupplier(*w, QStringLiteral("S01"));
    w->cmdAdd->click();
    ASSERT_EQ(rows(*w), (QStringList{"+/100/3/1", "+/101/20/2"}));

    // The same item from another requisition line, and a requisition line the order holds.
    picked = {{"101", 5, 2}, {"100", 4, 3}};
    // The button's handler is called directly below, so the test must first place the grid on the
    // cell whose button it stands for.
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColRIV);
    ui.clear();
    w->geList_CmdButtonClick();
    // The opener handed over both existing lines with their quantities, 3 and 20, which is how the
    // picker can know what the order already has.
    EXPECT_EQ(openersLines, (QStringList{"100 x3 of 10", "101 x20 of 10"}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item is already in the list.")});
    EXPECT_EQ(rows(*w), (QStringList{"+/100/3/1", "+/101/20/2", "///", "+/100/4/3"}));
    EXPECT_EQ(cell(*w, 4, POWindow::ColName), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(cell(*w, 4, POWindow::ColRIV), QStringLiteral("7"));
    EXPECT_EQ(cell(*w, 4, POWindow::ColTotal), QStringLiteral("5.0000"));   // 4 at the requisition's 1.25
    EXPECT_EQ(w->geList->Row(), 1);
    // Each line was handed over at 1.25: 3 units make 3.75, 20 make 25 and 4 make 5, together
    // 33.75. The blank row adds nothing.
    EXPECT_EQ(w->lblTotal->text(), QStringLiteral("33.7500"));
    ui.answer(ui::Answer::No);
    w->unload();
}

TEST_F(POEntryWindowTest, TheLoadEmptiesTheRegistersSearchAndGivesChangeSupplierToMastersAlone)
{
    frmPOHeader reg;
    ASSERT_TRUE(reg.load());
    reg.txtSearchPO->setText(QStringLiteral("1003"));
    // The question mark tells an emptied search from a window that never opened: only the modal
    // handler can replace it.
    QString searchWhileOpen = QStringLiteral("?");
    ui.onModal(QStringLiteral("frmPODetails"), [&](QDialog*) {
        // The text is read while the order window is up, because the search must be empty by then
        // and not just after the window closes.
        searchWhileOpen = reg.txtSearchPO->text();
        return int(QDialog::Rejected);
    });
    reg.cmdOptions[0]->click();   // NEW
    EXPECT_EQ(searchWhileOpen, QString());

    // An emergency order too: the button is the item master right's.
    order(80, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"EP", 1}});
    for (const bool master : {true, false}) {
        SCOPED_TRACE(master);
        // The right is set before the order is opened, since the load decides whether the button
        // shows.
        modInventory::isMaster = master;
        const auto w = openPO(80);
        ASSERT_EQ(w->cboPOType->currentIndex(), 1);
        EXPECT_EQ(w->cmdChange->isVisible(), master);
        EXPECT_EQ(w->cmdChange->isEnabled(), master);
        w->unload();
    }
}

// The procurement of an order is shown by its entry; one no entry carries any more leaves the last
// entry shown, and the order keeps its own until another entry is chosen.
TEST_F(POEntryWindowTest, AProcurementNoLongerListedIsKeptUntilAnotherIsChosen)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvProcurement"), {{"ProcurementID", 3}, {"Procurement", "PUBLIC BIDDING"}});
        insertRow(QStringLiteral("tbInvProcurement"), {{"ProcurementID", 5}, {"Procurement", "SHOPPING"}});
    }
    struct Case {
        // Only 3 and 5 are seeded, so 7 has no entry. The list then shows SHOPPING, the last one,
        // yet 7 must be saved back; a save that went by the text shown would turn it into 5. A
        // stored 0 shows no entry and stays 0.
        int stored;
        const char* shown;
        const char* chosen;   // nullptr: left as shown
        int saved;
    } cases[] = {{3, "PUBLIC BIDDING", nullptr, 3}, {7, "SHOPPING", nullptr, 7}, {7, "SHOPPING", "PUBLIC BIDDING", 3}, {0, "", nullptr, 0}};
    int record = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.stored).arg(QLatin1String(c.chosen ? c.chosen : "-")).toStdString());
        // Each case gets an order of its own, records 101 to 104, so no case reads what another
        // saved.
        order(++record, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"ProcurementID", c.stored}});
        const auto w = openPO(record);
        EXPECT_EQ(w->cboProcurement->currentText(), QLatin1String(c.shown));
        // The entry chosen differs from the one shown, which matters because a Qt combo box
        // signals a change only when its index really changes.
        if (c.chosen) w->cboProcurement->setCurrentIndex(w->cboProcurement->findText(QLatin1String(c.chosen)));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT ProcurementID FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(), c.saved);
    }
}

// Runs the cancel three ways: on an order whose status changed while its window was open, on one
// still open to cancelling, and on a new order that was never stored.
TEST_F(POEntryWindowTest, CancellingASavedOrder)
{
    seedSwitch(QStringLiteral("64"), 1);
    // The second line already has status P, so that the cancel meets an order with lines in
    // different states.
    order(46, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 1, 1, "P"}});
    auto w = openPO(46);
    ASSERT_TRUE(w->cmdCancel->isVisible());
    // Received meanwhile: refused.
    exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P' WHERE RecordNumber = 46"));
    ui.answer(ui::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("This purchase order can no longer be cancelled."));
    EXPECT_TRUE(w->isVisible());
    w->unload();
    exec(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U' WHERE RecordNumber = 46"));
    w = openPO(46);
    ui.answer(ui::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_TRUE(w->IsSaved());
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = 46")).toString(), QStringLiteral("C"));
    // Only the line of item 100 turns to C; the line that was already P is left alone.
    EXPECT_EQ(count(QStringLiteral("tbInvPODetails"), QStringLiteral("RecordNumber = 46 AND OrderStatus = 'C'")), 1);
    EXPECT_EQ(logged(QStringLiteral("Save Cancelled PO# = 46")), 1);

    // A new order: CANCEL PO drops it with the window, writing nothing, not even the log line.
    const QStringList before = orderTables();
    w = openPO();
    ASSERT_TRUE(w->cmdCancel->isVisible());
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    // Answering No first proves that the question can be declined and the window stays open with
    // its line.
    ui.answer(ui::Answer::No);
    w->cmdCancel->click();
    EXPECT_TRUE(w->isVisible());
    ui.answer(ui::Answer::Yes);
    w->cmdCancel->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to cancel PO?"));
    // IsSaved is true here although nothing was written, so it cannot be read as proof that the
    // order is in the tables.
    EXPECT_TRUE(w->IsSaved());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(orderTables(), before);
    // The one line found is that of order 46 above.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText LIKE 'Save Cancelled%'")), 1);
}

TEST_F(POEntryWindowTest, ProratingAFixedDiscountTwiceIsProratingItOnce)
{
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("1"));
    keyLine(*w, QStringLiteral("101"), QStringLiteral("1"));
    keyLine(*w, QStringLiteral("103"), QStringLiteral("1"));
    w->txtAddDiscount->setText(QStringLiteral("10"));
    // The second click must replace the first shares. If it took them off again, the net total
    // would fall to 39.25 instead of 49.25.
    for (int i = 0; i < 2; ++i) w->cmdProrate->click();
    EXPECT_EQ(ui.texts().count(QStringLiteral("Are you sure you want to continue?")), 2);
    // Shares by units, the last line taking the remainder.
    EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), QStringLiteral("3.3333"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColAddDiscount), QStringLiteral("3.3333"));
    EXPECT_EQ(cell(*w, 3, POWindow::ColAddDiscount), QStringLiteral("3.3334"));
    // 12.5 less the share of 3.3333.
    EXPECT_EQ(cell(*w, 1, POWindow::ColNet), QStringLiteral("9.1667"));
    EXPECT_EQ(w->TotalForColumnNet(), Currency::fromString(QStringLiteral("49.25")));   // 59.25 - 10
    // A whole share shows in the prorate's pattern, followed by the point; it is kept whole.
    w->txtAddDiscount->setText(QStringLiteral("6"));
    // The new discount also replaces the old: 6 over three units is 2 each, and the total goes
    // back up to 59.25 less 6.
    w->cmdProrate->click();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(cell(*w, r, POWindow::ColAddDiscount), QStringLiteral("2.")) << r;
    EXPECT_EQ(w->TotalForColumnNet(), Currency::fromString(QStringLiteral("53.25")));
}

TEST_F(POEntryWindowTest, AtZIRNOATypedDiscountShowsInTheDisplayFormatAndIsKeptWhole)
{
    // These settings are global and are in place before the window opens, so that it loads under
    // them.
    modInventory::gstrClientName = QStringLiteral("ZIRNO");
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("4"));
    type(*w, 1, POWindow::ColDisc, QStringLiteral("12.345"));
    enter(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColDisc), QStringLiteral("12.35"));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    // The cell shows 12.35, so a save that read the discount back from the grid's text would lose
    // the third decimal.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Discount FROM tbInvPODetails")).toDouble(), 12.345);
}

TEST_F(POEntryWindowTest, FreeGoodsAreLookedUpTotalledAndSaved)
{
    order(48, QStringLiteral("U"), {{"100", 2, 12.5}});
    exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 3.25 WHERE ItemID = '102'"));
    const auto w = openPO(48);
    // The free goods tab has to be in front, as Qt gives the keyboard focus only to a visible
    // widget.
    w->tabOrder->setCurrentWidget(w->fraFreeGoods);
    // Types into one cell as the clerk would: places the grid, opens the editor, selects the old
    // text so that the keys replace it, and commits with Return. Leaving for the remarks
    // afterwards lets the next call start with a fresh editor.
    auto typeFree = [&](int row, int col, const QString& text) {
        w->geFree->setRow(row);
        w->geFree->setCol(col);
        w->geFree->grid()->setFocus();
        w->geFree->ShowEntry();
        w->geFree->editor()->selectAll();
        QTest::keyClicks(w->geFree->editor(), text);
        QTest::keyClick(w->geFree->editor(), Qt::Key_Return);
        w->txtRemarks->setFocus();   // the clerk goes elsewhere: the next cell's editor closes
    };
    // With the heading row alone there is no line to type into, so one is added.
    if (w->geFree->Rows() < 2) w->cmdAddFree->click();
    typeFree(1, POWindow::FreeCode, QStringLiteral("102"));
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeDescription), QStringLiteral("GAUZE PAD 4X4"));
    EXPECT_EQ(w->geFree->GetText(1, POWindow::FreeUnitCost), QStringLiteral("3.25"));   // the average cost, as plain number text
    typeFree(1, POWindow::FreeQuantity, QStringLiteral("4.5"));
    // 4.5 at the average cost of 3.25 makes 14.625, which the label shows with four decimals.
    EXPECT_EQ(w->lblFreeTotal->text(), QStringLiteral("Total: 14.6250"));
    // The same item twice is refused; the editor stays on the code.
    w->cmdAddFree->click();
    const int second = w->geFree->Rows() - 1;
    typeFree(second, POWindow::FreeCode, QStringLiteral("102"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Item is already in the list."));
    EXPECT_TRUE(w->geFree->GetText(second, POWindow::FreeCode).isEmpty());
    // The refused code is still in the editor, so it is emptied before the row is removed;
    // otherwise the typed 102 could be left pending when the order is saved.
    w->geFree->editor()->clear();
    w->geFree->RemoveRow(second);
    saveAnswering(*w);
    EXPECT_TRUE(w->IsSaved());
    const auto f = db().row(QStringLiteral("SELECT * FROM tbInvPOFree WHERE PORecordNumber = 48"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->text(QStringLiteral("ItemID")), QStringLiteral("102"));
    EXPECT_DOUBLE_EQ(f->number(QStringLiteral("Quantity")), 4.5);
    EXPECT_EQ(f->money(QStringLiteral("Amount")), Currency::fromString(QStringLiteral("14.625")));
    EXPECT_EQ(f->text(QStringLiteral("PONumber")), QStringLiteral("48"));
    // Opened again, the free goods show their figures as stored, the total as well.
    const auto again = openPO(48);
    ASSERT_GE(again->geFree->Rows(), 2);
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeQuantity), QStringLiteral("4.5"));
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeTotal), QStringLiteral("14.625"));
    EXPECT_EQ(again->lblFreeTotal->text(), QStringLiteral("Total: 14.6250"));
    // Another item in the line: its cost, and the line's total and the label with it.
    exec(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 2 WHERE ItemID = '103'"));
    again->tabOrder->setCurrentWidget(again->fraFreeGoods);
    again->geFree->setRow(1);
    again->geFree->setCol(POWindow::FreeCode);
    again->geFree->grid()->setFocus();
    again->geFree->ShowEntry();
    again->geFree->editor()->selectAll();
    QTest::keyClicks(again->geFree->editor(), QStringLiteral("103"));
    QTest::keyClick(again->geFree->editor(), Qt::Key_Return);
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeUnitCost), QStringLiteral("2"));
    // The quantity of 4.5 stays with the line when its item changes: 4.5 at 2 makes 9. A total
    // worked out in the window has four decimals, unlike the stored 14.625 above.
    EXPECT_EQ(again->geFree->GetText(1, POWindow::FreeTotal), QStringLiteral("9.0000"));
    EXPECT_EQ(again->lblFreeTotal->text(), QStringLiteral("Total: 9.0000"));
    ui.answer(ui::Answer::No);
    again->unload();
}

} // namespace
