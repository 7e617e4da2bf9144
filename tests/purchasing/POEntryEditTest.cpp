// The purchase-order entry window's signatories, an edit that writes back what it did not change,
// the money loaded and typed, the previous costs and the supplier change.
#include "POEntryFixture.h"

namespace {

using namespace purchasingtest;

// Exercises the order entry window and its helper dialogs against a seeded database: a typical
// test stores an order, opens it by record number, changes or types something, saves, and compares
// the tables with what was there or was typed. Settings in modInventory steer much of this, the
// client name for the site's layout and the RRDecimal pair for the decimals shown, and the tests
// set them before the window opens. Cells and boxes may show rounded figures while the full value
// is kept and saved. POMoneyTest checks the poentry arithmetic by itself, without a window.
TEST_F(POEntryWindowTest, TheSignatoriesOfAnOrder)
{
    order(47, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PreparedBy", "EMP01"}, {"CheckedBy", "SUPV01"}});
    auto w = std::make_unique<frmApproved>();
    // The dialog loads the signatories of this record, so the number has to be set before load.
    w->setRecordnumber(47);
    ASSERT_TRUE(w->load());
    // Box 0 belongs to PreparedBy, box 2 to CheckedBy and box 3 to ApprovedBy, as the stored
    // values here and below show.
    EXPECT_EQ(w->txtByID[0]->text(), QStringLiteral("EMP01"));
    EXPECT_EQ(w->lblBy[0]->text(), QStringLiteral("Juan Cruz"));
    EXPECT_EQ(w->txtByID[2]->text(), QStringLiteral("SUPV01"));
    // An ID not on file writes nothing.
    w->txtByID[3]->setText(QStringLiteral("NOBODY"));
    // The unknown ID stops the save: ApprovedBy is still empty afterwards, and the message tells
    // why.
    w->cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Employee not found!"));
    EXPECT_EQ(value(QStringLiteral("SELECT ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = 47")).toString(), QString());
    // On file, and an emptied box clears its signatory.
    w->txtByID[3]->setText(QStringLiteral("SUPV01"));
    w->txtByID[0]->clear();
    w->cmdOK->click();
    // Read after a single OK: box 0 was emptied, box 3 filled and box 2 not touched, and each
    // column must show its own outcome.
    const auto h = db().row(QStringLiteral("SELECT PreparedBy, CheckedBy, ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = 47"));
    EXPECT_TRUE(h->text(QStringLiteral("PreparedBy")).isEmpty());
    EXPECT_EQ(h->text(QStringLiteral("CheckedBy")), QStringLiteral("SUPV01"));
    EXPECT_EQ(h->text(QStringLiteral("ApprovedBy")), QStringLiteral("SUPV01"));
}

// Enter in a signatory's ID box looks the employee up and moves on: to the next slot, from the
// last one to OK; typed letters are not changed.
TEST_F(POEntryWindowTest, EnterInASignatorysBoxLooksItUpAndMovesOn)
{
    order(48, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"PreparedBy", "SUPV01"}});
    auto w = std::make_unique<frmApproved>();
    w->setRecordnumber(48);
    ASSERT_TRUE(w->load());
    w->show();
    QApplication::setActiveWindow(w.get());
    // Slot 1 stands for the boxes that have a next one; slot 4 is the last and leads to OK.
    for (int slot : {1, 4}) {
        SCOPED_TRACE(slot);
        w->txtByID[slot]->setFocus();
        w->txtByID[slot]->setText(QStringLiteral("EMP01"));
        QTest::keyClick(w->txtByID[slot], Qt::Key_Return);
        EXPECT_EQ(w->lblBy[slot]->text(), QStringLiteral("Juan Cruz"));
        EXPECT_EQ(QApplication::focusWidget(), slot < 4 ? static_cast<QWidget*>(w->txtByID[slot + 1]) : static_cast<QWidget*>(w->cmdOK));
    }
    // Those are the dialog's only keys: letters stay as they are typed.
    w->txtByID[2]->setFocus();
    w->txtByID[2]->clear();
    QTest::keyClicks(w->txtByID[2], QStringLiteral("emp01"));
    EXPECT_EQ(w->txtByID[2]->text(), QStringLiteral("emp01"));
}

// The window loads before it is shown: the approver is loaded and saved by the site and the
// switch, and where the order shows no approver an edit keeps the one the signatories wrote.
TEST_F(POEntryWindowTest, AnEditKeepsTheOrdersApprover)
{
    struct Case {
        const char* site;
        bool switch122;
        const char* stored;
    };
    // Three cases store a name offered in the approver list. The last, KWZT with the switch off,
    // stores an employee ID that is not in that list, and it has to survive the edit too.
    const Case cases[] = {{"TRUK", false, "DR. B"}, {"ZIRNO", false, "DR. B"}, {"KWZT", true, "DR. B"}, {"KWZT", false, "SUPV01"}};
    int record = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, switch 122 %2").arg(QLatin1String(c.site)).arg(c.switch122).toStdString());
        {
            const auto seed = seeding();
            // Rows of an earlier case would otherwise stay. The third case turns switch 122 on and
            // the fourth needs it off, and the two approver names would be listed twice.
            exec(QStringLiteral("DELETE FROM tbInvApprovedBy"));
            exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '122'"));
            for (const char* name : {"DR. A", "DR. B"}) insertRow(QStringLiteral("tbInvApprovedBy"), {{"Name", name}});
        }
        if (c.switch122) seedSwitch(QStringLiteral("122"), 1);
        modInventory::gstrClientName = QLatin1String(c.site);
        // Each case gets its own order, 71 to 74; 71 is opened once more after the loop.
        ++record;
        order(record, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"ApprovedBy", c.stored}});
        const auto w = openPO(record);
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved());
        // The remarks prove that the save went through; without them an unchanged approver could
        // just mean that nothing was written.
        const auto h = db().row(QStringLiteral("SELECT Remarks, ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}});
        EXPECT_EQ(h->text(QStringLiteral("Remarks")), QStringLiteral("EDITED"));
        EXPECT_EQ(h->text(QStringLiteral("ApprovedBy")), QLatin1String(c.stored));
    }
    // Another approver chosen is saved.
    modInventory::gstrClientName = QStringLiteral("TRUK");
    const auto w = openPO(71);
    EXPECT_EQ(w->cboApprovedBy->currentText(), QStringLiteral("DR. B"));
    w->cboApprovedBy->setText(QStringLiteral("DR. A"));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    EXPECT_EQ(value(QStringLiteral("SELECT ApprovedBy FROM tbInvPOHeader WHERE RecordNumber = 71")).toString(), QStringLiteral("DR. A"));
}

// Every column of a stored order holds a value of its own, amounts and quantities with the most
// decimals their columns keep; the remarks changed and saved, at each site's layout, every other
// column is stored as it was (the lines are written anew, so their sequence numbers are new).
// Received quantities, back orders and re-PO ties stay empty: an order with any is open no more.
TEST_F(POEntryWindowTest, AnEditWritesBackEveryColumnItDidNotChange)
{
    {
        // The stored codes get rows in the lookup tables, so that the lists can offer them; codes
        // that the lists don't offer are the subject of a later test.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvProcurement"), {{"ProcurementID", 3}, {"Procurement", "PUBLIC BIDDING"}});
        insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 3}, {"Method", "SHOPPING"}, {"isActive", 1}});
        insertRow(QStringLiteral("tbInvCurrency"), {{"CurrencyID", 2}, {"Currency", "USD"}, {"ValueInPeso", 56.5}});
        for (int level : {1, 2}) insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", level}, {"POLevel", QStringLiteral("LEVEL %1").arg(level)}});
        insertRow(QStringLiteral("tbInvApprovedBy"), {{"Name", "DR. B"}});
    }
    // The stored amounts are those the order's own arithmetic gives.
    const double units = 2.005, disc = 10;
    const Currency cost = Currency::fromString(QStringLiteral("9.1234")), add = Currency::fromString(QStringLiteral("0.5"));
    // 2.005 x 9.1234 is 18.292417, kept as 18.2924; less 10% and less 0.50 the net is 15.9632.
    // lineTotal comes back empty when the product is too large, which these figures are far from,
    // so the result is taken without a check.
    const Currency total = *poentry::lineTotal(units, cost);
    const Currency net = poentry::lineNet(total, disc, add);
    const double headerDiscount = 2.5;
    const auto day = [](int m, int d) { return QDateTime(QDate(2026, m, d), QTime(0, 0)); };
    // The money goes in as text with four decimals, so no binary fraction comes between the figure
    // and the column.
    const QVariantMap header{{"OrderDate", day(11, 3)}, {"isPrinted", 1}, {"isVat", 1}, {"POLevelID", 2}, {"RIVNumber", "R-5"},
                             {"RIVDate", day(11, 2)}, {"TotalCost", poentry::lessHeaderDiscount(net, headerDiscount).toString(4)},
                             {"Footer", "DELIVER TO DOCK 2"}, {"bitAccredited", 1}, {"bitDelivered", 1}, {"ProcurementID", 3},
                             {"CurrencyID", 2}, {"Discount", headerDiscount}, {"FixedDiscount", "1.2345"}, {"EP", 1},
                             {"InvoiceNumber", "INV-9"}, {"EmployeeID", "EMP01"}, {"UserID", "TESTER"}, {"CancelDate", day(12, 31)},
                             {"CancelledBy", "SUPV01"}, {"killUserID", "SUPV01"}, {"PreparedBy", "EMP01"}, {"RequestedBy", "EMP01"},
                             {"CheckedBy", "SUPV01"}, {"ApprovedBy", "DR. B"}, {"RecommendedBy", "SUPV01"}, {"DeliveryTerm", "30 DAYS"},
                             {"paymentterm", "COD"}, {"ReqLocID", "19"}, {"OFNumber", "OF-1"}, {"assignnum", "A-7"},
                             {"assigndate", day(11, 4)}};
    // OrigItemID differs from the line's own item and POItemDesc from the item's name, so a save
    // that filled them in from the item would show up as a difference.
    const QVariantMap line{{"OrigItemID", "103"}, {"Quantity", units}, {"Packing", 100}, {"UnitOfMeasureID", 2}, {"UnitCost", cost.toString(4)},
                           {"TotalCost", total.toString(4)}, {"Discount", disc}, {"AddDiscount", add.toString(4)}, {"NetAmount", net.toString(4)},
                           {"WithVAT", "Y"}, {"Free", 1.5}, {"DownTime", 2.25}, {"MinStock", 0.000001}, {"AvgCons", 4.125}, {"OnHand", 40.5},
                           {"StartDate", "11/01/2026"}, {"EndDate", "11/30/2026"}, {"MinimumOrAverage", 1}, {"RIVNumber", "R-5"},
                           {"RIVRecordNumber", 5}, {"GLCode", "GL-7"}, {"ForOrderQty", 3.5},
                           {"POItemDesc", "AMOXICILLIN 500MG CAP, BLISTER"}, {"RONumber", "RO-1"}};
    int record = 90;
    // record is captured by reference because the loop below raises it; a copy would go on reading
    // order 90, which is not stored here.
    const auto rows = [this, &record](const QString& sql) {
        QStringList out;
        for (const db::Row& r : db().rows(sql, {{QStringLiteral("r"), record}}))
            for (int c = 0; c < r.count(); ++c) {
                const QString name = r.name(c).toLower();
                // These columns may differ after a save and would hide the real result: the test
                // itself changes the remarks. The name was lowered first, so the comparison
                // doesn't depend on the case the columns are declared in.
                if (name == "remarks" || name == "editcount" || name == "sequencenumber") continue;
                out << name + QLatin1Char('=') + r.text(r.name(c));
            }
        return out;
    };
    for (const char* site : {"", "TRUK", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        ++record;
        // The order is stored without lines here, because the line inserted below sets many more
        // columns than item, units and cost.
        order(record, QStringLiteral("U"), {}, header);
        {
            const auto seed = seeding();
            // The keys and the open state of the line come first and the shared figures are added
            // to them; the two maps have no key in common, so nothing is overwritten.
            QVariantMap l{{"RecordNumber", record}, {"PONumber", QString::number(record)}, {"ItemID", "100"}, {"LocationID", "1"},
                          {"OrderStatus", "U"}, {"BackOrder", 0}, {"QuantityRecv", 0}};
            l.insert(line);
            insertRow(QStringLiteral("tbInvPODetails"), l);
            insertRow(QStringLiteral("tbInvPOFree"),
                      {{"PORecordNumber", record}, {"ItemID", "102"}, {"Quantity", 2.005}, {"PONumber", QString::number(record)}, {"Amount", "9.1234"}});
        }
        const QString headerSql = QStringLiteral("SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r");
        const QString linesSql = QStringLiteral("SELECT * FROM tbInvPODetails WHERE RecordNumber = :r");
        const QString freeSql = QStringLiteral("SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r");
        // Taken before the window opens, so a change made by loading counts as well.
        const QStringList before = rows(headerSql) + rows(linesSql) + rows(freeSql);
        const auto w = openPO(record);
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT Remarks FROM tbInvPOHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toString(),
                  QStringLiteral("EDITED"));
        const QStringList after = rows(headerSql) + rows(linesSql) + rows(freeSql);
        // The loop reads both lists by the same index, so it must not start when their lengths
        // differ, for example when a line was lost or doubled.
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    }
}

// A line keyed in, saved and reopened at each site's layout, its figures with more decimals than
// the cells show: stored as typed, shown again, and saved again unchanged.
TEST_F(POEntryWindowTest, ALineKeyedInSavedAndReopenedKeepsItsFigures)
{
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    const Currency cost = Currency::fromString(QStringLiteral("9.1234")), add = Currency::fromString(QStringLiteral("0.0049"));
    // 2.125 x 9.1234 is 19.387225, kept as 19.3872. Less 12.5% that is 16.9638, and less 0.0049
    // the net is 16.9589.
    const Currency total = *poentry::lineTotal(2.125, cost);
    const Currency net = poentry::lineNet(total, 12.5, add);
    // Lists the header and line columns of one order as name=value, so a mismatch tells the
    // column. Remarks, edit count and sequence number are left out, since the second save may
    // change them.
    const auto stored = [this](int record) {
        QStringList out;
        for (const char* sql : {"SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r", "SELECT * FROM tbInvPODetails WHERE RecordNumber = :r"})
            for (const db::Row& r : db().rows(QLatin1String(sql), {{QStringLiteral("r"), record}}))
                for (int c = 0; c < r.count(); ++c) {
                    const QString name = r.name(c).toLower();
                    if (name == "remarks" || name == "editcount" || name == "sequencenumber") continue;
                    out << name + QLatin1Char('=') + r.text(r.name(c));
                }
        return out;
    };
    for (const char* site : {"", "ZIRNO", "KWZT", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        // Declared outside the block, so that the order can be reopened after the first window is
        // gone.
        int record = 0;
        {
            const auto w = openPO();
            w->optManualPO[0]->click();
            chooseSupplier(*w, QStringLiteral("S01"));
            // At this site the test also chooses a PO level before it keys in the line; the other
            // sites are saved without that step.
            if (QLatin1String(site) == QLatin1String("Q7TX")) w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("PO")));
            keyLine(*w, QStringLiteral("100"), QStringLiteral("2.125"));
            for (const auto& [col, text] : {std::pair{int(POWindow::ColCost), "9.1234"}, std::pair{int(POWindow::ColDisc), "12.5"},
                                            std::pair{int(POWindow::ColAddDiscount), "0.0049"}}) {
                // Each figure is entered before the next is typed, so the total and net checked
                // after the loop take all three into account.
                type(*w, 1, col, QLatin1String(text));
                enter(*w);
            }
            EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), QStringLiteral("19.39"));
            EXPECT_EQ(w->lblNet->text(), poentry::DoubleDisplayFormat(net));
            saveAnswering(*w);
            ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
            // The window has just stored the newest order, so the highest record number is taken
            // as its own.
            record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toInt();
        }
        const auto l = db().row(QStringLiteral("SELECT * FROM tbInvPODetails WHERE RecordNumber = :r"), {{"r", record}});
        ASSERT_TRUE(l);
        EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Quantity")), 2.125);
        EXPECT_EQ(l->money(QStringLiteral("UnitCost")), cost);
        EXPECT_EQ(l->money(QStringLiteral("TotalCost")), total);
        EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Discount")), 12.5);
        EXPECT_EQ(l->money(QStringLiteral("AddDiscount")), add);
        EXPECT_EQ(l->money(QStringLiteral("NetAmount")), net);
        // With one line and no order discount the order's total is the line's net.
        EXPECT_EQ(db().row(QStringLiteral("SELECT TotalCost FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}})->money(QStringLiteral("TotalCost")), net);

        const QStringList before = stored(record);
        const auto w = openPO(record);
        // 2.125 is shown as 2.13, a half rounded away from zero, and 9.1234 as 9.12. Saving what
        // is shown would change both, which the comparison below would find.
        EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("2.13"));
        EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("9.12"));
        EXPECT_EQ(cell(*w, 1, POWindow::ColNet), poentry::DoubleDisplayFormat(net));
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        const QStringList after = stored(record);
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    }
}

// An order whose terms, currency or (Q7TX) mode of procurement its lists no longer offer shows
// none, and an edit of something else keeps them.
TEST_F(POEntryWindowTest, AnEditKeepsTheCodesItsListsNoLongerOffer)
{
    {
        const auto seed = seeding();
        // The term and the method exist but are marked inactive, while the orders' currency 7 gets
        // no row in this test: different ways for a code to be absent from its list.
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 9}, {"Terms", "90 DAYS"}, {"Status", "I"}});
        insertRow(QStringLiteral("tbinvProcurementMethods"), {{"ID", 8}, {"Method", "NEGOTIATED"}, {"isActive", 0}});
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    int record = 110;
    for (const char* site : {"", "Q7TX"}) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        // The increment comes first, so the orders are 111 and 112, and 112 is opened again after
        // the loop with Q7TX still set.
        order(++record, QStringLiteral("U"), {{"100", 2, 12.5}},
              {{"TermsID", 9}, {"CurrencyID", 7}, {"ProcurementID", 8}, {"POLevelID", 1}});
        const auto w = openPO(record);
        // The boxes are empty though the order has 9 and 7 stored, so the save can't take these
        // codes from what is shown.
        EXPECT_EQ(w->cboTerms->currentText(), QString());
        EXPECT_EQ(w->cboCurrency->currentText(), QString());
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        saveAnswering(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        const auto h = db().row(QStringLiteral("SELECT TermsID, CurrencyID, ProcurementID FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}});
        EXPECT_EQ(h->integer(QStringLiteral("TermsID")), 9);
        EXPECT_EQ(h->integer(QStringLiteral("CurrencyID")), 7);
        EXPECT_EQ(h->integer(QStringLiteral("ProcurementID")), 8);
    }
    // Chosen anew, the list's own is saved.
    const auto w = openPO(record);
    // Picked by its text, so the test doesn't depend on the position in the list; its TermsID is
    // the 2 checked below.
    w->cboTerms->setCurrentIndex(w->cboTerms->findText(QStringLiteral("30 DAYS")));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT TermsID FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(), 2);
}

// Takes the arithmetic apart from the window: net amounts, display rounding, overflow and sharing
// out.
TEST(POMoneyTest, AmountsAndTheirDisplay)
{
    struct Case {
        const char* total;
        double disc;
        const char* add;
        const char* net;
    } nets[] = {{"100", 0, "0", "100"}, {"100", 12.5, "0", "87.5"}, {"33.3333", 33.3333, "1", "21.2222"}, {"0.0001", 50, "0", "0.0001"}};
    // 33.3333 less 33.3333% is 22.2222, and less 1 is 21.2222. Half of 0.0001 is 0.00005, which
    // ends up as 0.0001 instead of vanishing.
    for (const Case& c : nets)
        EXPECT_EQ(poentry::lineNet(Currency::fromString(QLatin1String(c.total)), c.disc, Currency::fromString(QLatin1String(c.add))),
                  Currency::fromString(QLatin1String(c.net)))
            << c.total << " " << c.disc;
    // Halves away from zero, decided on the decimal value.
    EXPECT_EQ(poentry::formatFixed(2.675, 2), QStringLiteral("2.68"));
    // The half goes away from zero on the negative side too, to -3 and not to -2.
    EXPECT_EQ(poentry::formatFixed(-2.5, 0), QStringLiteral("-3"));
    EXPECT_EQ(poentry::formatFixed(Currency::fromString(QStringLiteral("0.125")), 2), QStringLiteral("0.13"));
    // The product would be 1e18, too much for a Currency, and the result comes back empty instead
    // of as a wrong amount.
    EXPECT_FALSE(poentry::lineTotal(1e12, Currency::fromString(QStringLiteral("1000000"))));
    // 10 split by the weights 1, 0 and 2 gives 3.3333 and 6.6667, which add up to 10 again; the
    // weight of 0 gets nothing.
    const auto shares = poentry::prorate(Currency::fromString(QStringLiteral("10")), {1, 0, 2});
    ASSERT_TRUE(shares);
    EXPECT_EQ((*shares)[0], Currency::fromString(QStringLiteral("3.3333")));
    EXPECT_EQ((*shares)[1], Currency());
    EXPECT_EQ((*shares)[2], Currency::fromString(QStringLiteral("6.6667")));
    // Weights that add up to 0 leave nothing to divide by, so no shares are given.
    EXPECT_FALSE(poentry::prorate(Currency::fromString(QStringLiteral("10")), {0, 0}));
}


// Compares a loaded line with one typed by hand. Units and cost are the same, 2 at 2612, so the
// totals must match although the typed cost cell shows 2612 and the loaded one 2612.0000.
TEST_F(POEntryWindowTest, AmountsLoadedAndTypedReadAlike)
{
    order(60, QStringLiteral("U"), {{"100", 2, 2612}});
    const auto w = openPO(60);
    ASSERT_EQ(w->geList->Rows(), 2);
    keyLine(*w, QStringLiteral("101"), QStringLiteral("2"));
    ASSERT_EQ(w->geList->Rows(), 3);
    // The clerk types each amount as it comes to mind; the cell shows it as typed, and the loaded
    // line shows its figures in the column's format. Both read alike: the same totals.
    const struct {
        int col;
        const char* typed;
    } typed[] = {{POWindow::ColCost, "2612"}, {POWindow::ColDisc, "10"}, {POWindow::ColAddDiscount, "1.5"}};
    for (const auto& t : typed) {
        type(*w, 2, t.col, QLatin1String(t.typed));
        enter(*w);
        EXPECT_EQ(cell(*w, 2, t.col), QLatin1String(t.typed)) << t.col;
    }
    EXPECT_EQ(cell(*w, 2, POWindow::ColUnits), QStringLiteral("2"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("2.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2612.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColDisc), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), cell(*w, 1, POWindow::ColTotal));
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), QStringLiteral("5224.0000"));
    // The editor passing over a loaded figure leaves it, and its format, as it was.
    for (int col : {int(POWindow::ColUnits), int(POWindow::ColCost), int(POWindow::ColDisc), int(POWindow::ColAddDiscount)}) {
        // The editor is opened on the cell and left with Enter, with nothing typed; that must not
        // count as an edit, or the loaded format would be lost.
        w->geList->setCurrentRow(1);
        w->geList->setCurrentCol(col);
        w->geList->SetFocus();
        enter(*w);
    }
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("2.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2612.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColDisc), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(*w, 2, POWindow::ColNet), QStringLiteral("4700.1000"));   // 5224 less 10% less 1.50
    // Saved as typed.
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    const auto l = db().row(QStringLiteral("SELECT UnitCost, Discount, NetAmount FROM tbInvPODetails WHERE RecordNumber = 60 AND ItemID = '101'"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("2612")));
    EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Discount")), 10);
    EXPECT_EQ(l->money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("4700.1")));
}

TEST_F(POEntryWindowTest, FiguresShownInTwoDecimalsAreSavedAsTypedOrLoaded)
{
    // The hospital shows receiving money in two decimals; the order keeps four.
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    order(62, QStringLiteral("U"), {{"100", 2, 2.0049}}, {{"FixedDiscount", 1.2345}});
    const auto w = openPO(62);
    ASSERT_EQ(w->geList->Rows(), 2);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2.00"));
    EXPECT_EQ(w->txtAddDiscount->text(), QStringLiteral("1.23"));
    keyLine(*w, QStringLiteral("101"), QStringLiteral("3"));
    ASSERT_EQ(w->geList->Rows(), 3);
    type(*w, 2, POWindow::ColCost, QStringLiteral("2.005"));
    enter(*w);
    EXPECT_EQ(cell(*w, 2, POWindow::ColCost), QStringLiteral("2.005"));   // as typed
    EXPECT_EQ(cell(*w, 2, POWindow::ColTotal), QStringLiteral("6.02"));   // 6.015
    // The editor passing over a loaded cost takes it whole and gives it back whole.
    w->geList->setCurrentRow(1);
    w->geList->setCurrentCol(POWindow::ColCost);
    w->geList->SetFocus();
    // The editor gets the full figure and not the 2.00 of the cell. Given the shown text, the
    // Enter below would bring the cost down to 2.00.
    EXPECT_EQ(w->geList->editor()->text(), QStringLiteral("2.0049"));
    enter(*w);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("2.00"));
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, UnitCost, NetAmount FROM tbInvPODetails WHERE RecordNumber = 62 ORDER BY ItemID"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("2.0049")));
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost")), Currency::fromString(QStringLiteral("2.005")));
    EXPECT_EQ(lines[1].money(QStringLiteral("NetAmount")), Currency::fromString(QStringLiteral("6.015")));
    // The box showed 1.23 and was not touched, so the full 1.2345 has to be found in the table
    // after the save.
    EXPECT_EQ(db().row(QStringLiteral("SELECT FixedDiscount FROM tbInvPOHeader WHERE RecordNumber = 62"))->money(QStringLiteral("FixedDiscount")),
              Currency::fromString(QStringLiteral("1.2345")));
}

TEST_F(POEntryWindowTest, ThePreviousCostListHandsBackTheChosenCostWholeAndEscNothing)
{
    modInventory::IsRRDecimal = true;
    modInventory::RRDecimalPoint = 2;
    {
        const auto seed = seeding();
        // A past receipt of item 100 from S01 supplies the cost read from row 1 of the list; its
        // four decimals let the test tell the full figure from the shown one.
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 70}, {"RRNumber", "RR-70"}, {"LocationID", "1"}, {"SupplierID", "S01"},
                                                    {"TransDate", "2024-05-02 10:00:00"}, {"SummaryCode", "PU"}, {"Status", "P"}});
        insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 70}, {"ItemID", "100"}, {"Quantity", 5}, {"ListCost", 11.2345}});
    }
    const auto w = openPO();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    QString caption, shownCost;
    QList<int> widths;
    // The handler reads this flag by reference each time the list opens, so one registration
    // serves the first choice, the Esc and the second choice.
    bool select = true;
    ui.onModal(QStringLiteral("frmCost"), [&](QDialog* d) {
        auto* list = static_cast<frmCost*>(d);
        caption = d->windowTitle();
        shownCost = list->flexMSH->TextMatrix(1, 3);
        widths.clear();
        for (int c = 0; c < 4; ++c) widths << list->flexMSH->ColWidth(c);
        if (select) list->cmdSelect->click();
        else QTest::keyClick(d, Qt::Key_Escape);
        // The dialog's own result is passed on, so choosing and Esc each reach the window with the
        // outcome the dialog gave them.
        return d->result();
    });
    const auto costButton = [&] {
        w->geList->setRow(1);
        w->geList->setCol(POWindow::ColCost);
        w->geList_CmdButtonClick();
    };
    costButton();
    EXPECT_EQ(caption, QStringLiteral("List of Previous Costs ( AMOXICILLIN 500MG CAPSULE )"));
    EXPECT_EQ(shownCost, QStringLiteral("11.2345"));
    // The date a fifth of the list, the supplier twice that and 700 twips, the others 500 less.
    ASSERT_EQ(widths.size(), 4);
    // With a date column of width d, the supplier gets 2d + 700 twips and the other two d - 500
    // each. Relations are tested instead of fixed widths, so the check doesn't depend on the size
    // of the list.
    EXPECT_EQ(widths[0], 2 * widths[1] + ui::FlexGrid::twips(700));
    EXPECT_EQ(widths[2], widths[1] - ui::FlexGrid::twips(500));
    EXPECT_EQ(widths[3], widths[2]);
    // The cell shows 11.23, but the editor behind it holds 11.2345, the figure that gets saved.
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("11.23"));
    EXPECT_EQ(w->geList->editor()->text(), QStringLiteral("11.2345"));
    // Esc hands back 0: the line keeps its cost.
    type(*w, 1, POWindow::ColCost, QStringLiteral("9"));
    // The 9 replaces the chosen cost first, so the check after Esc can tell a kept cost from one
    // taken from the list.
    enter(*w);
    select = false;
    costButton();
    EXPECT_EQ(cell(*w, 1, POWindow::ColCost), QStringLiteral("9"));
    // Chosen again and saved: the cost whole.
    select = true;
    costButton();
    saveAnswering(*w);
    ASSERT_TRUE(w->IsSaved());
    EXPECT_EQ(db().row(QStringLiteral("SELECT UnitCost FROM tbInvPODetails"))->money(QStringLiteral("UnitCost")),
              Currency::fromString(QStringLiteral("11.2345")));
}

TEST_F(POEntryWindowTest, ChangeSupplierDeleteItemAndTheApproverLookup)
{
    modInventory::gstrClientName = QStringLiteral("TRUK");
    modInventory::isMaster = true;
    seedUser(QStringLiteral("E1"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
    order(63, QStringLiteral("U"), {{"100", 2, 12.5}, {"101", 3, 1.25}, {"103", 1, 45.5}});
    {
        const auto seed = seeding();
        // The items start with one supplier, so moving item 100 to S02 below sets it apart from
        // the other two lines.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01'"));
    }
    const auto w = openPO(63);
    ASSERT_EQ(w->geList->Rows(), 4);

    // CHANGE SUPPLIER opens the supplier-only list on the line's item; a line whose item went to
    // another supplier leaves the order, and the total follows.
    QString searched;
    ui.onModal(QStringLiteral("frmBuildProductSupplierOnly"), [&](QDialog* d) {
        // Plays the user's work in the dialog: it notes what was searched for and moves the item
        // in the database while the dialog is open. Nothing but Accepted is handed back, so the
        // window has to find the change by itself afterwards.
        searched = d->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->text();
        const auto* list = d->findChild<ui::FlexGrid*>(QStringLiteral("grdListing"));
        EXPECT_EQ(list->TextMatrix(1, 0), QStringLiteral("100"));
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S02' WHERE ItemID = '100'"));
        return int(QDialog::Accepted);
    });
    w->geList->setRow(1);
    ASSERT_TRUE(w->cmdChange->isEnabled());
    w->cmdChange->click();
    EXPECT_EQ(searched, QStringLiteral("100"));
    ASSERT_EQ(w->geList->Rows(), 3);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("101"));
    // 3 x 1.25 and 1 x 45.50, without the 25.00 of the line that left.
    EXPECT_EQ(w->TotalForColumn(), Currency::fromString(QStringLiteral("49.25")));

    // DELETE ITEM asks first; No keeps the line, Yes removes it.
    w->geList->setRow(2);
    // Row 2 is now item 103, as item 100 is gone. The answer is set before the click because the
    // question comes up within it.
    ui.answer(ui::Answer::No);
    w->cmdDelete->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure to remove this row?"));
    EXPECT_EQ(w->geList->Rows(), 3);
    w->geList->setRow(2);
    ui.answer(ui::Answer::Yes);
    w->cmdDelete->click();
    ASSERT_EQ(w->geList->Rows(), 2);
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QStringLiteral("101"));
    // The only line goes without a question.
    ui.clear();
    w->cmdDelete->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(cell(*w, 1, POWindow::ColCode), QString());

    // The approver: a known ID takes the name; an unknown one the picker, and no choice empties both.
    ASSERT_FALSE(w->fraApprovedBy->isHidden());
    w->txtApprovedByID->setText(QStringLiteral("E1"));
    w->cmdApproveBy->click();
    EXPECT_TRUE(w->txtApprovedByName->text().contains(QStringLiteral("Reyes")));
    ui.onModal(QStringLiteral("frmDispenser"), [](QDialog*) { return int(QDialog::Rejected); });
    w->txtApprovedByID->setText(QStringLiteral("NOONE"));
    w->cmdApproveBy->click();
    // The name found for E1 must go as well, otherwise it would stand beside an empty ID.
    EXPECT_TRUE(w->txtApprovedByID->text().isEmpty());
    EXPECT_TRUE(w->txtApprovedByName->text().isEmpty());
}

// A single line keeps a blank row below it through the supplier change; when it leaves, two
// blank rows stay.
TEST_F(POEntryWindowTest, TheSupplierChangeOnASingleLine)
{
    modInventory::isMaster = true;
    // The same steps are run with the item staying at S01 and with it moved to S02; the row count
    // is 3 both times, and the content tells them apart.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "kept");
        // Both passes use record 63, so the order of the first pass has to go before it is stored
        // again.
        exec(QStringLiteral("DELETE FROM tbInvPODetails"));
        exec(QStringLiteral("DELETE FROM tbInvPOHeader"));
        order(63, QStringLiteral("U"), {{"100", 2, 12.5}});
        exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01'"));
        const auto w = openPO(63);
        ASSERT_EQ(w->geList->Rows(), 2);
        ui.onModal(QStringLiteral("frmBuildProductSupplierOnly"), [&](QDialog*) {
            const auto seed = seeding();
            if (moved) db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S02' WHERE ItemID = '100'"));
            return int(QDialog::Accepted);
        });
        w->geList->setRow(1);
        w->cmdChange->click();
        // The heading row plus the line and a blank one, or plus two blank ones.
        ASSERT_EQ(w->geList->Rows(), 3);
        EXPECT_EQ(cell(*w, 1, POWindow::ColCode), moved ? QString() : QStringLiteral("100"));
        EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QString());
        EXPECT_EQ(w->TotalForColumn(), moved ? Currency() : Currency::fromString(QStringLiteral("25")));
        // The window is unloaded before the next pass removes its order from the tables; No is set
        // beforehand in case the unload asks about the changes.
        ui.answer(ui::Answer::No);
        w->unload();
    }
}

TEST_F(POEntryWindowTest, ThePendingRequisitionSupplierPickerRefusesAPassedDueDateAtQ7TX)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    // Taken once, so that the due dates and the date box work from the same day even if midnight
    // passes during the test.
    const QDate today = QDate::currentDate();
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01' WHERE ItemID = '100'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S02' WHERE ItemID = '101'"));
    }
    // One requisition for each supplier, S01 due yesterday and S02 due today, so the picked row
    // decides which side of the limit is tested.
    requisition(1, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}}, {{"RIVDate", today}, {"DueDate", today.addDays(-1)}});
    requisition(2, QStringLiteral("P"), QStringLiteral("1"), {{"101", 2, 1.25}}, {{"RIVDate", today}, {"DueDate", today}});
    frmPRSuppliers p;
    p.setLocationID(QStringLiteral("1"));
    ASSERT_TRUE(p.load());
    ASSERT_EQ(p.flexMSHRIV->Rows(), 3);
    EXPECT_EQ(p.flexMSHRIV->TextMatrix(1, 0), QStringLiteral("S01"));
    EXPECT_EQ(p.flexMSHRIV->TextMatrix(2, 0), QStringLiteral("S02"));
    // OK is on although the first requisition is overdue; the due date is checked on the click,
    // not here.
    EXPECT_TRUE(p.cmdOK->isEnabled());
    // Due yesterday: refused, the picker stays and hands back nothing.
    p.flexMSHRIV->setRow(1);
    p.cmdOK->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Purchase request's due date has passed!"));
    EXPECT_FALSE(p.TheresEntry());
    // Due today: taken.
    p.flexMSHRIV->setRow(2);
    p.cmdOK->click();
    EXPECT_TRUE(p.TheresEntry());
    EXPECT_EQ(p.SupplierID(), QStringLiteral("S02"));
    EXPECT_EQ(p.SupplierName(), QStringLiteral("PHARMA TRADING"));
    // A month without pending requisitions lists none, and OK stays off.
    p.dp->setDate(today.addMonths(-2));
    // Changing the month rebuilds the list at once, without a click.
    EXPECT_EQ(p.flexMSHRIV->TextMatrix(1, 0), QString());
    EXPECT_FALSE(p.cmdOK->isEnabled());
}

TEST_F(POEntryWindowTest, ThePurposeCopiedAtQEFAndTheSupplierSearchOverRequestedLines)
{
    modInventory::gstrClientName = QStringLiteral("QEF");
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}}, {{"Purpose", "FOR THE OPERATING ROOM"}});
    const auto w = openPO();
    // A new order takes the requisition's purpose as its remarks, on every change of the number.
    w->txtRIV->setText(QStringLiteral("7"));
    // Setting the text is enough to copy the purpose, since the window follows the change of the
    // box and no Enter is sent.
    EXPECT_EQ(w->txtRemarks->text(), QStringLiteral("FOR THE OPERATING ROOM"));
    w->txtRIV->setText(QStringLiteral("99"));
    // The test stores no requisition 99, and the purpose of 7 must not stay behind, so the remarks
    // are emptied.
    EXPECT_EQ(w->txtRemarks->text(), QString());
    // Lines by hand whose first line came from a requisition: the supplier is not searched.
    ASSERT_TRUE(w->optManualPO[0]->isChecked());
    // Writing the requisition's number into the grid makes the first line count as a requested one
    // while the order stays in manual mode, which is the combination that is refused.
    w->geList->setTextMatrix(1, POWindow::ColRIV, QStringLiteral("7"));
    w->txtSupplierCode->setText(QStringLiteral("S01"));
    w->cmdSearch->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Please select requested items for emergency purchase."));
    EXPECT_EQ(w->txtSupplierCode->text(), QString());
}

TEST_F(POEntryWindowTest, AtQ7TXTheUnitsOfARequestedLineStayWithinTheRequest)
{
    modInventory::gstrClientName = QStringLiteral("Q7TX");
    const auto w = openPO();
    // The line is keyed in as a manual one and then turned into a requested one by switching the
    // option and writing the requested quantity, so the test needs no stored requisition.
    w->optManualPO[0]->click();
    chooseSupplier(*w, QStringLiteral("S01"));
    keyLine(*w, QStringLiteral("100"), QStringLiteral("2"));
    w->optManualPO[1]->setChecked(true);   // the lines taken from requisitions
    w->geList->setTextMatrix(1, POWindow::ColRequested, QStringLiteral("5"));
    type(*w, 1, POWindow::ColUnits, QStringLiteral("8"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    enter(*w);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Quantity should not exceed PR Quantity")});
    // 8 is more than the 5 requested, so the editor is set to the limit and not back to the 2 that
    // stood there before.
    EXPECT_EQ(w->geList->editor()->text(), QStringLiteral("5"));
    type(*w, 1, POWindow::ColUnits, QStringLiteral("4"));
    ui.clear();
    enter(*w);
    // The text after << is evaluated just on failure, that is when there is a message for
    // ui.last() to return.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("4"));
}

TEST_F(POEntryWindowTest, BoxesThatOnlyShowAValueLookIt)
{
    order(61, QStringLiteral("U"), {{"100", 2, 12.5}});
    const auto base = [](const QLineEdit* box) { return box->palette().color(QPalette::Base); };
    const QPalette standard = QApplication::palette();
    const QColor entry = standard.color(QPalette::Active, QPalette::Base), shown = standard.color(QPalette::Active, QPalette::Window);
    // If the palette had one colour for both roles, the comparisons below could not tell the two
    // looks apart.
    ASSERT_NE(entry, shown);
    {
        const auto w = openPO();   // a new order: its number is drawn at the save
        EXPECT_TRUE(w->txtPONumber->isReadOnly());
        EXPECT_EQ(base(w->txtPONumber), shown);
        EXPECT_EQ(base(w->txtRemarks), entry);
        w->unload();
    }
    const auto w = openPO(61);   // a saved order keeps its number
    // The number box is read-only in a new order and disabled in a saved one; both must have the
    // same look.
    EXPECT_FALSE(w->txtPONumber->isEnabled());
    EXPECT_EQ(base(w->txtPONumber), shown);
    EXPECT_EQ(base(w->txtRemarks), entry);
    EXPECT_NE(base(w->geList->editor()), shown);   // the grid's editor keeps its own look
}

} // namespace
