// Orders as the clerk saves them on every path into the entry window (a re-PO of a back order,
// and lines by hand, from requisitions and from request orders), at each site layout: what is
// stored and printed, reopened and saved again unchanged.
#include "POFixture.h"
#include "platform/ReportFiles.h"
#include "purchasing/POMoney.h"
#include "purchasing/PurchasingShared.h"
#include "reporting/DocumentPrinting.h"
#include "records/HandOverLists.h"
#include "reporting/ReportServices.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

using namespace purchasingtest;
using POWindow = frmPODetails;

class PORoundTripTest : public POTest {
protected:
    void SetUp() override
    {
        POTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        resetReportState();
        Company = QStringLiteral("Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        // The order as the viewer shows it, read back from its PDF.
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog*) {
            if (gobjReport) {
                const QString path = tempDir.filePath(QStringLiteral("printed-%1.pdf").arg(printed.size()));
                gobjReport->exportPdf(path);
                printed << reporttest::pdfText(path);
                if (const QString keep = qEnvironmentVariable("INVENTORY_SCREENSHOTS"); !keep.isEmpty())
                    QFile::copy(path, QDir(keep).filePath(QStringLiteral("po-round-trip-%1.pdf").arg(printed.size())));
            }
            return int(QDialog::Accepted);
        });
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 1}, {"POLevel", "PO"}});
    }
    void TearDown() override
    {
        resetReportState();
        POTest::TearDown();
    }
    QStringList printed;

    static bool has(const QString& text, const QString& pattern)
    {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
    }

    // Save answered Yes; at YXLE the supervisor signs it.
    void save(POWindow& w)
    {
        if (modInventory::gstrClientName == QLatin1String("YXLE"))
            ui.onModal(QStringLiteral("frmDeletePassword"), [](QDialog* d) {
                d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QStringLiteral("SUPV01"));
                d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("secret"));
                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                return d->result();
            });
        ui.answer(ui::Answer::Yes);
        w.cmdProcess->click();
    }

    // Every stored column of an order's header, lines and free goods but those a save always
    // rewrites (its count, the lines' sequence).
    QStringList stored(int record)
    {
        return purchasingtest::storedColumns(db(), {"SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r",
                                                    "SELECT * FROM tbInvPODetails WHERE RecordNumber = :r ORDER BY ItemID",
                                                    "SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r ORDER BY ItemID"},
                                                    record);
    }

    // The order opened again and saved with nothing changed: every stored column as it was.
    void savedAgainUnchanged(int record)
    {
        const QStringList before = stored(record);
        const auto w = openPO(record);
        save(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        const QStringList after = stored(record);
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    }
};

// A back order ordered again: the new order's line is priced, discounted and printed on the
// quantity still due, not on the whole line it came from. The line of 10 at 12.50 less 10 % and
// a fixed share of 5.00 nets 107.50; 6 came, 4 are due: 50.00 less 5.00 and a share of 2.00 is
// 43.00. The free goods of the line and of the order came with the first delivery.
TEST_F(PORoundTripTest, ARePOIsStoredAndPrintedAtTheBackOrdersFigures)
{
    const char* const sites[] = {"", "Q7TX", "KWZT", "ZIRNO", "YXLE", "KOBRE"};
    int record = 0;
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        modInventory::gstrClientName = QLatin1String(site);
        record += 100;   // the re-PO takes the next number
        printed.clear();
        order(record, QStringLiteral("B"), {}, {{"isPosted", 1}, {"FixedDiscount", 5}, {"POLevelID", 1}});
        {
            const auto seed = seeding();
            const QVariantMap common{{"RecordNumber", record}, {"PONumber", QString::number(record)}, {"LocationID", "1"}, {"Packing", 1},
                                     {"UnitOfMeasureID", 1}};
            QVariantMap due{{"ItemID", "100"}, {"Quantity", 10}, {"QuantityRecv", 6}, {"BackOrder", 4}, {"OrderStatus", "B"},
                            {"UnitCost", "12.5"}, {"TotalCost", "125"}, {"Discount", 10}, {"AddDiscount", "5"}, {"NetAmount", "107.5"},
                            {"Free", 2}, {"WithVAT", "Y"}};
            QVariantMap served{{"ItemID", "101"}, {"Quantity", 8}, {"QuantityRecv", 8}, {"BackOrder", 0}, {"OrderStatus", "P"},
                               {"UnitCost", "1.25"}, {"TotalCost", "10"}, {"Discount", 0}, {"AddDiscount", "0"}, {"NetAmount", "10"},
                               {"Free", 0}};
            due.insert(common);
            served.insert(common);
            insertRow(QStringLiteral("tbInvPODetails"), due);
            insertRow(QStringLiteral("tbInvPODetails"), served);
            insertRow(QStringLiteral("tbInvPOFree"),
                      {{"PORecordNumber", record}, {"ItemID", "102"}, {"Quantity", 6}, {"PONumber", QString::number(record)}, {"Amount", 0}});
        }
        const QStringList opened = stored(record);

        int rePO = 0;
        {
            const auto w = openPO(record, QStringLiteral("U"), true);
            ASSERT_EQ(w->geList->Rows(), 2);
            EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("4.00"));
            EXPECT_EQ(cell(*w, 1, POWindow::ColTotal), poentry::DoubleDisplayFormat(Currency(50)));
            EXPECT_EQ(cell(*w, 1, POWindow::ColAddDiscount), poentry::DoubleDisplayFormat(Currency(2)));
            EXPECT_EQ(cell(*w, 1, POWindow::ColNet), poentry::DoubleDisplayFormat(Currency(43)));
            EXPECT_EQ(w->lblNet->text(), poentry::DoubleDisplayFormat(Currency(43)));
            EXPECT_TRUE(w->geFree->GetText(1, POWindow::FreeCode).isEmpty());   // they came with the first delivery
            w->chkShort->setChecked(QLatin1String(site).size() % 2 == 1);
            save(*w);
            ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
            rePO = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toInt();
        }
        ASSERT_GT(rePO, record);
        const auto h = db().row(QStringLiteral("SELECT PONumber, TotalCost, FixedDiscount, OrderStatus FROM tbInvPOHeader WHERE RecordNumber = :r"),
                                {{"r", rePO}});
        ASSERT_TRUE(h);
        EXPECT_EQ(h->money(QStringLiteral("TotalCost")).toString(4), Currency(43).toString(4));
        EXPECT_EQ(h->money(QStringLiteral("FixedDiscount")).toString(4), Currency(2).toString(4));
        const db::Rows lines = db().rows(QStringLiteral("SELECT * FROM tbInvPODetails WHERE RecordNumber = :r"), {{"r", rePO}});
        ASSERT_EQ(lines.size(), 1);
        const db::Row& l = lines.first();
        EXPECT_EQ(l.text(QStringLiteral("ItemID")), QStringLiteral("100"));
        EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Quantity")), 4);
        EXPECT_EQ(l.money(QStringLiteral("UnitCost")).toString(4), Currency::fromString(QStringLiteral("12.5")).toString(4));
        EXPECT_EQ(l.money(QStringLiteral("TotalCost")).toString(4), Currency(50).toString(4));
        EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Discount")), 10);
        EXPECT_EQ(l.money(QStringLiteral("AddDiscount")).toString(4), Currency(2).toString(4));
        EXPECT_EQ(l.money(QStringLiteral("NetAmount")).toString(4), Currency(43).toString(4));
        EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Free")), 0);
        EXPECT_EQ(count(QStringLiteral("tbInvPOFree"), QStringLiteral("PORecordNumber = :r"), {{"r", rePO}}), 0);
        EXPECT_EQ(l.text(QStringLiteral("WithVAT")), QStringLiteral("Y"));
        // The order re-ordered: its line tied to the new order, nothing else of it changed.
        EXPECT_EQ(value(QStringLiteral("SELECT RePONumber FROM tbInvPODetails WHERE RecordNumber = :r AND ItemID = '100'"), {{"r", record}})
                      .toInt(),
                  rePO);

        // Both forms of the order: the line of 4 x 12.50 less 7.00 comes to 43.00, as does the order.
        PrintPO(rePO, QLatin1String(site).size() % 2 == 0, QStringLiteral("MEDISUPPLY INC."), h->text(QStringLiteral("PONumber")), true);
        ASSERT_EQ(printed.size(), 2);
        for (const QString& text : printed) {
            EXPECT_TRUE(has(text, QStringLiteral("^\\s*1\\s+(100\\s+)?AMOXICILLIN 500MG CAPSULE\\s+4\\s+BOX\\s+12\\.50\\s+7\\.00\\s+43\\.00\\s*$")))
                << text.toStdString();
            EXPECT_TRUE(has(text, QStringLiteral("\\(1 lines?\\)\\s+43\\.00\\s*$"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("125.00")));
            EXPECT_FALSE(text.contains(QStringLiteral("107.50")));
            EXPECT_FALSE(text.contains(QStringLiteral("FREE GOODS")));
        }

        // Reopened as the order it now is, and saved again unchanged.
        {
            const auto w = openPO(rePO);
            EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("4.00"));
            EXPECT_EQ(cell(*w, 1, POWindow::ColNet), poentry::DoubleDisplayFormat(Currency(43)));
            EXPECT_EQ(w->lblNet->text(), poentry::DoubleDisplayFormat(Currency(43)));
        }
        savedAgainUnchanged(rePO);
        const QStringList after = stored(record);
        ASSERT_EQ(after.size(), opened.size());
        for (int i = 0; i < after.size(); ++i) {
            if (opened[i].startsWith(QLatin1String("reponumber="))) continue;
            EXPECT_EQ(after[i], opened[i]);
        }
    }
}

// Every way lines come into a new order (by hand, ADD ITEM from a requisition, the requisition
// column's button, request orders at the fourth level, the proposals of LIST FOR ORDERS), each with a discount and a fixed share
// typed on its first line, at each site layout: the order stores each line's Net Total and the
// net the window showed, and reopened and saved again unchanged it stores the same.
TEST_F(PORoundTripTest, EveryPathIntoAnOrderSavedReopenedAndSavedAgainUnchanged)
{
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}, {"101", 20, 1.25}});
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5, QStringLiteral("19"), {{"ReqType", 1}});
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 8, QStringLiteral("2"), {{"ReqType", 1}});
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
    exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 250 WHERE ItemID = '100'"));
    exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 20.5 WHERE ItemID = '103'"));
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 4}, {"POLevel", "LEVEL 4"}});
    }
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    const auto restore = qScopeGuard([&] {
        ui::windows::take(QStringLiteral("frmListRIV"));
        if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
        gcolRequestOrders.clear();
        gintForOrderMode = 0;
    });
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    // The requisition picker hands back its lines as the clerk took them: 3 packs of 100 at 12.50 and
    // 2.125 packs of 10 at 1.3333 (the clerk's cost); the column's button takes a third line.
    struct Picked {
        const char* item;
        double units;
        double cost;
        int packing;
        int sequence;
    };
    QList<Picked> picked;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        auto& list = modInventory::gcolForOrder;
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        for (const Picked& l : picked)
            list.Add(QString(), QString(), QString(), QLatin1String(l.item), now, now, l.packing, 0, 0, 0, 0, 0, l.units, 0, 0, QString(), 7,
                     QLatin1String(l.item), QString(), l.cost, l.sequence);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    ui.onModal(QStringLiteral("frmRODetails"), [](QDialog*) {
        gcolRequestOrders = {QStringList{"RO-1", "100", "19", "5", "PHARMACY"}, QStringList{"RO-2", "101", "2", "8", "CENTRAL SUPPLY"}};
        return int(QDialog::Accepted);
    });

    enum class Path { ByHand, Requisition, RequisitionColumn, RequestOrders, Proposals };
    struct Case {
        const char* site;
        Path path;
    };
    QList<Case> cases;
    for (const char* site : {"", "KWZT", "ZIRNO", "TRUK", "YXLE", "WIXO", "Q7TX"})
        for (Path path : {Path::ByHand, Path::Requisition, Path::RequisitionColumn, Path::Proposals}) cases << Case{site, path};
    cases << Case{"Q7TX", Path::RequestOrders};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 path %2").arg(QLatin1String(c.site)).arg(int(c.path)).toStdString());
        site(QLatin1String(c.site));
        gintForOrderMode = c.path == Path::RequestOrders ? 2 : 0;
        int record = 0;
        QStringList shownNets;
        QString shownNet;
        {
            const auto w = openPO();
            w->optManualPO[c.path == Path::ByHand || c.path == Path::Proposals ? 0 : 1]->click();
            w->txtSupplierCode->setFocus();
            w->txtSupplierCode->setText(QStringLiteral("S01"));
            QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
            ASSERT_EQ(w->lblSupplierName->text(), QStringLiteral("MEDISUPPLY INC."));
            if (QLatin1String(c.site) == QLatin1String("Q7TX"))
                w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(c.path == Path::RequestOrders ? QStringLiteral("LEVEL 4") : QStringLiteral("PO")));
            switch (c.path) {
            case Path::ByHand:
                for (const auto& [code, units] : {std::pair{"100", "2.125"}, std::pair{"101", "7"}}) {
                    w->cmdAdd->click();
                    const int row = w->geList->Row();
                    typeCell(*w, row, POWindow::ColCode, QLatin1String(code));
                    typeCell(*w, row, POWindow::ColUnits, QLatin1String(units));
                }
                typeCell(*w, 1, POWindow::ColCost, QStringLiteral("9.1234"));
                break;
            case Path::Requisition:
            case Path::RequisitionColumn:
                picked = {{"100", 3, 12.5, 100, 1}, {"101", 2.125, 1.3333, 10, 2}};
                w->cmdAdd->click();
                if (c.path == Path::RequisitionColumn) {
                    picked = {{"103", 4, 45.125, 1, 3}};
                    w->geList->setCurrentRow(1);
                    w->geList->setCurrentCol(POWindow::ColRIV);
                    w->geList_CmdButtonClick();
                }
                break;
            case Path::RequestOrders:
                w->cmdAdd->click();
                break;
            case Path::Proposals:
                // LIST FOR ORDERS proposes 3 packs of the amoxicillin and 9 cotton balls; both ticked.
                w->cmdGenerate->click();
                for (int r = 1; r < w->geList->Rows(); ++r) {
                    w->geList->setCurrentRow(r);
                    w->geList->setCurrentCol(POWindow::ColMark);
                    w->geList_Click();
                }
                break;
            }
            ASSERT_GE(w->geList->Rows(), 3);
            if (QLatin1String(c.site) != QLatin1String("ZIRNO")) typeCell(*w, 1, POWindow::ColDisc, QStringLiteral("12.5"));
            typeCell(*w, 1, POWindow::ColAddDiscount, QStringLiteral("0.0049"));
            for (int r = 1; r < w->geList->Rows(); ++r)
                if (!cell(*w, r, POWindow::ColCode).isEmpty()) shownNets << cell(*w, r, POWindow::ColCode) + QLatin1Char('=') + cell(*w, r, POWindow::ColNet);
            shownNet = w->lblNet->text();
            save(*w);
            ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
            record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toInt();
        }
        // Stored as shown: each line's Net Total and the order's net.
        QStringList storedNets;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, NetAmount FROM tbInvPODetails WHERE RecordNumber = :r ORDER BY SequenceNumber"),
                                          {{"r", record}}))
            storedNets << r.text(QStringLiteral("ItemID")) + QLatin1Char('=') + poentry::DoubleDisplayFormat(r.money(QStringLiteral("NetAmount")));
        EXPECT_EQ(storedNets, shownNets);
        EXPECT_EQ(poentry::DoubleDisplayFormat(
                      db().row(QStringLiteral("SELECT TotalCost FROM tbInvPOHeader WHERE RecordNumber = :r"), {{"r", record}})->money(QStringLiteral("TotalCost"))),
                  shownNet);
        savedAgainUnchanged(record);
        // The requisition waits for the next case again.
        exec(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = :r"), {{"r", record}});
    }
}

// An item keyed in a second time by hand is refused and its row emptied; the order is saved with
// the first line as it was entered, once.
TEST_F(PORoundTripTest, AnItemEnteredTwiceIsRefusedAndTheFirstLineSavedAsEntered)
{
    const auto w = openPO();
    w->optManualPO[0]->click();
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    w->txtSupplierCode->setFocus();
    w->txtSupplierCode->setText(QStringLiteral("S01"));
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    w->cmdAdd->click();
    typeCell(*w, 1, POWindow::ColCode, QStringLiteral("100"));
    typeCell(*w, 1, POWindow::ColUnits, QStringLiteral("10"));
    w->cmdAdd->click();
    ASSERT_EQ(w->geList->Row(), 2);
    ui.clear();
    typeCell(*w, 2, POWindow::ColCode, QStringLiteral("100"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item is already in the list.")});
    EXPECT_EQ(cell(*w, 2, POWindow::ColCode), QString());
    typeCell(*w, 2, POWindow::ColUnits, QStringLiteral("5"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("10"));
    EXPECT_EQ(w->lblNet->text(), poentry::DoubleDisplayFormat(Currency(125)));
    save(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, Quantity, NetAmount FROM tbInvPODetails"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text(QStringLiteral("ItemID")), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Quantity")), 10);
    EXPECT_EQ(lines[0].money(QStringLiteral("NetAmount")).toString(4), Currency(125).toString(4));
}

// The VAT mark of a line is kept as the clerk typed it: an "N" shown before the save is shown
// again when the order is opened after it (it came back empty), and a "Y" stays a "Y".
TEST_F(PORoundTripTest, TheVATMarkTypedIsStoredAndShownAgain)
{
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    int record = 0;
    {
        const auto w = openPO();
        w->optManualPO[0]->click();
        w->txtSupplierCode->setFocus();
        w->txtSupplierCode->setText(QStringLiteral("S01"));
        QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
        const struct { const char* item; const char* mark; } lines[] = {{"100", "n"}, {"101", "y"}, {"103", ""}};
        for (int i = 0; i < 3; ++i) {
            w->cmdAdd->click();
            typeCell(*w, i + 1, POWindow::ColCode, QLatin1String(lines[i].item));
            typeCell(*w, i + 1, POWindow::ColUnits, QStringLiteral("4"));
            if (*lines[i].mark) typeCell(*w, i + 1, POWindow::ColVAT, QLatin1String(lines[i].mark));
        }
        EXPECT_EQ(cell(*w, 1, POWindow::ColVAT), QStringLiteral("N"));
        save(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
        record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toInt();
    }
    QStringList marks;
    for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, COALESCE(WithVAT, '') AS WithVAT FROM tbInvPODetails WHERE RecordNumber = :r "
                                                     "ORDER BY ItemID"),
                                      {{"r", record}}))
        marks << r.text(QStringLiteral("ItemID")) + QLatin1Char('=') + r.text(QStringLiteral("WithVAT"));
    EXPECT_EQ(marks, (QStringList{"100=N", "101=Y", "103="}));
    const auto w = openPO(record);
    QStringList shown;
    for (int r = 1; r < w->geList->Rows(); ++r)
        if (!cell(*w, r, POWindow::ColCode).isEmpty()) shown << cell(*w, r, POWindow::ColCode) + QLatin1Char('=') + cell(*w, r, POWindow::ColVAT);
    shown.sort();
    EXPECT_EQ(shown, marks);
}

// At Q7TX a requisition line taken again into the line of its item gives the line its new units and
// the quantity it is now requested with, which the order stores and its units are held to.
TEST_F(PORoundTripTest, ALineTakenAgainAtQ7TXIsRequestedWithItsNewQuantity)
{
    site(QStringLiteral("Q7TX"));
    requisition(7, QStringLiteral("P"), QStringLiteral("1"), {{"100", 3, 12.5}});
    const auto real = ui::windows::take(QStringLiteral("frmListRIV"));
    const auto restore = qScopeGuard([&] {
        ui::windows::take(QStringLiteral("frmListRIV"));
        if (real) ui::windows::add(QStringLiteral("frmListRIV"), real);
    });
    ui::windows::add(QStringLiteral("frmListRIV"), [] { return static_cast<QWidget*>(new RequisitionPicker); });
    double units = 3;
    ui.onModal(QStringLiteral("frmListRIV"), [&](QDialog* d) {
        auto* p = static_cast<RequisitionPicker*>(d);
        auto& list = modInventory::gcolForOrder;
        while (list.Count() > 0) list.Remove(list.Count());
        const QDateTime now = QDateTime::currentDateTime();
        list.Add(QString(), QString(), QString(), QStringLiteral("100"), now, now, 100, 0, 0, 0, 0, 0, units, 0, 0, QString(), 7,
                 QStringLiteral("100"), QString(), 12.5, 1);
        p->RIVNumber = QStringLiteral("7");
        p->Recordnumber = 7;
        p->TheresEntry = true;
        return int(QDialog::Accepted);
    });
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {   // the site looks the supplier up by code
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    const auto w = openPO();
    w->optManualPO[1]->click();
    w->txtSupplierCode->setFocus();
    w->txtSupplierCode->setText(QStringLiteral("S01"));
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("PO")));
    w->cmdAdd->click();
    units = 5;
    w->cmdAdd->click();
    ASSERT_EQ(w->geList->Rows(), 2);
    EXPECT_EQ(cell(*w, 1, POWindow::ColUnits), QStringLiteral("5.00"));
    EXPECT_EQ(cell(*w, 1, POWindow::ColRequested), QStringLiteral("5"));
    save(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    const auto l = db().row(QStringLiteral("SELECT Quantity, ForOrderQty FROM tbInvPODetails"));
    ASSERT_TRUE(l);
    EXPECT_DOUBLE_EQ(l->number(QStringLiteral("Quantity")), 5);
    EXPECT_DOUBLE_EQ(l->number(QStringLiteral("ForOrderQty")), 5);
}

// A saved requisitioner no longer on file shows no one, and the order saved with the box left so
// keeps its requisitioner; one chosen instead is stored.
TEST_F(PORoundTripTest, ARequisitionerNoLongerOnFileIsKeptByAnEdit)
{
    order(70, QStringLiteral("U"), {{"100", 2, 12.5}}, {{"Requisitioner", "GONE01"}});
    {
        const auto w = openPO(70);
        EXPECT_EQ(w->txtReq->text(), QString());
        EXPECT_TRUE(ui.texts().isEmpty());
        w->txtRemarks->setText(QStringLiteral("EDITED"));
        save(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT Requisitioner FROM tbInvPOHeader WHERE RecordNumber = 70")).toString(), QStringLiteral("GONE01"));
    const auto w = openPO(70);
    w->txtReq->setText(QStringLiteral("EMP01"));
    save(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Requisitioner FROM tbInvPOHeader WHERE RecordNumber = 70")).toString(), QStringLiteral("EMP01"));
}

// Two lines of one item, each from a request order of its own (Q7TX, fourth level): each keeps its
// own request order and description. Two stored lines of one item elsewhere keep, through an edit,
// each its own requested quantity, original item and request order.
TEST_F(PORoundTripTest, TwoLinesOfOneItemKeepTheirOwnRequestOrders)
{
    site(QStringLiteral("Q7TX"));
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 8, QStringLiteral("2"), {{"ReqType", 1}});
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("101"), 4, QStringLiteral("19"), {{"ReqType", 1}});
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOLevel"), {{"ID", 4}, {"POLevel", "LEVEL 4"}});
    }
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) {
        gvarLookupResult = QStringLiteral("S01");
        return int(QDialog::Accepted);
    });
    ui.onModal(QStringLiteral("frmRODetails"), [](QDialog*) {
        gcolRequestOrders = {QStringList{"RO-2", "101", "2", "8", "CENTRAL SUPPLY"}, QStringList{"RO-3", "101", "19", "4", "PHARMACY"}};
        return int(QDialog::Accepted);
    });
    const auto restore = qScopeGuard([] { gcolRequestOrders.clear(); });
    {
        const auto w = openPO();
        w->optManualPO[1]->click();
        w->txtSupplierCode->setFocus();
        w->txtSupplierCode->setText(QStringLiteral("S01"));
        QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
        w->cboPOLevel->setCurrentIndex(w->cboPOLevel->findText(QStringLiteral("LEVEL 4")));
        w->cmdAdd->click();
        ASSERT_EQ(w->geList->Rows(), 3);
        save(*w);
        ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    }
    const auto lines = [this] {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT ItemID, Quantity, RONumber, ForOrderQty, OrigItemID FROM tbInvPODetails "
                                                         "ORDER BY SequenceNumber")))
            out << QStringList{r.text(QStringLiteral("ItemID")), purchasing::generalNumber(r.number(QStringLiteral("Quantity"))),
                               r.text(QStringLiteral("RONumber")), purchasing::generalNumber(r.number(QStringLiteral("ForOrderQty"))),
                               r.text(QStringLiteral("OrigItemID"))}
                       .join(QLatin1Char('/'));
        return out;
    };
    EXPECT_EQ(lines(), (QStringList{"101/8/RO-2/8/", "101/4/RO-3/4/"}));
    const int record = value(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader")).toInt();
    savedAgainUnchanged(record);
    EXPECT_EQ(lines(), (QStringList{"101/8/RO-2/8/", "101/4/RO-3/4/"}));

    // Elsewhere the grid does not carry them: the edit keeps each line's own.
    site(QString());
    exec(QStringLiteral("UPDATE tbInvPODetails SET OrigItemID = '102' WHERE RONumber = 'RO-2'"));
    exec(QStringLiteral("UPDATE tbInvPODetails SET OrigItemID = '103' WHERE RONumber = 'RO-3'"));
    const QStringList before = lines();
    const auto w = openPO(record);
    w->txtRemarks->setText(QStringLiteral("EDITED"));
    save(*w);
    ASSERT_TRUE(w->IsSaved()) << ui.last().text.toStdString();
    EXPECT_EQ(lines(), before);
}

} // namespace
