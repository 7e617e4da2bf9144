// Lines from the for-order chart and from request orders, through the real pickers driven as a
// clerk drives them.
#include "PurchasingFixture.h"
#include "purchasing/orderplanning/frmGLCode.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "records/HandOverLists.h"
#include "server/procs/purchasing/RequisitionProcs.h"

#include <QPlainTextEdit>

namespace {

using namespace purchasingtest;
using W = frmRIVDetails;

class ImportTest : public RequisitionTest {
protected:
    static QStringList codes(const W& w)
    {
        QStringList out;
        for (int r = 1; r < w.geList->RowCount(); ++r) out << w.geList->CellText(r, W::colCode);
        return out;
    }
    // The chart as a clerk uses it: shown (its first activation lists the items), the given
    // items checked, then "&Order Items" (or "&Close" when none are given).
    void chartChecks(const QStringList& items, QStringList* seen = nullptr)
    {
        ui.onModal(QStringLiteral("frmGLCode"), [this, items, seen](QDialog* d) {
            auto* chart = static_cast<frmGLCode*>(d);
            if (seen) *seen = {chart->Recordnumber, chart->Location(), chart->LocationID()};
            chart->show();
            QApplication::setActiveWindow(chart);
            EXPECT_TRUE(QTest::qWaitForWindowActive(chart));
            for (int r = 1; r < chart->flexMSH->Rows(); ++r) {
                if (!items.contains(chart->flexMSH->TextMatrix(r, frmGLCode::colItemID))) continue;
                chart->flexMSH->setRow(r);
                chart->flexMSH->setCol(frmGLCode::colCheck);
                emit chart->flexMSH->Click();
            }
            if (items.isEmpty()) chart->cmdClose->click();
            else chart->cmdOrder->click();
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(ImportTest, LinesFromTheForOrderChart)
{
    // Item 100: 300 withdrawn over the three months, AMC 100; up to the ceiling 200 less the 40 on
    // hand: 160 pieces, 2 packs of 100.
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "100"}, {"SummaryCode", "WD"}, {"Quantity", -300},
                                                     {"TransDate", QDateTime(QDate::currentDate().addDays(-3), QTime(9, 0))}});
    }
    gintForOrderMode = 2;
    const auto w = openDetails();
    QStringList seen;
    chartChecks({QStringLiteral("100"), QStringLiteral("102")}, &seen);
    w->cmdAddGeneric->click();
    EXPECT_EQ(seen, (QStringList{"0", "MAIN WAREHOUSE", "1"}));
    ASSERT_EQ(codes(*w), (QStringList{"100", "102"}));   // the empty line first, then a new one
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("2"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("25.00"));   // the quantity shown times price 1
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("12.5"));
    EXPECT_EQ(w->geList->CellText(1, W::colGeneric), QString());
    EXPECT_EQ(w->geList->CellText(1, W::colAMC), QStringLiteral("100.00"));
    EXPECT_EQ(w->geList->CellText(1, W::colLastDelivery), QStringLiteral("/"));
    EXPECT_EQ(w->geList->CellText(1, W::colPacking), QStringLiteral("100"));
    EXPECT_EQ(w->geList->CellText(1, W::colDT), QStringLiteral("1.00"));
    EXPECT_EQ(w->geList->CellText(2, W::colQty), QString());      // nothing to order shows nothing
    EXPECT_EQ(w->geList->CellText(2, W::colTotal), QStringLiteral("0.00"));
    EXPECT_EQ(w->geList->CellText(2, W::colAMC), QString());
    EXPECT_EQ(w->geList->CellText(2, W::colPacking), QString());
    EXPECT_EQ(w->geList->CurrentRow(), 2);
    EXPECT_EQ(w->geList->CurrentCol(), W::colQty);
}

// A line from the chart, at each site layout whose chart proposes it (KWZT works its quantities out
// otherwise): saved, opened again and saved unchanged, every stored column as the first save wrote it.
TEST_F(ImportTest, ChartLinesSavedReopenedAndSavedAgainUnchanged)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "100"}, {"SummaryCode", "WD"}, {"Quantity", -300},
                                                     {"TransDate", QDateTime(QDate::currentDate().addDays(-3), QTime(9, 0))}});
    }
    gintForOrderMode = 2;
    const auto stored = [this](int record) {
        return purchasingtest::storedColumns(db(), {"SELECT * FROM tbInvRIVHeader WHERE RecordNumber = :r",
                                                    "SELECT * FROM tbInvRIVDetails WHERE RecordNumber = :r ORDER BY SequenceNumber"},
                                                    record);
    };
    for (const char* code : {"", "TRAVE", "YXLE", "Q7TX"}) {
        SCOPED_TRACE(code);
        site(QLatin1String(code));
        exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
        auto w = openDetails();
        w->txtRemarks->setPlainText(QStringLiteral("MONTHLY"));
        chartChecks({QStringLiteral("100")});
        w->cmdAddGeneric->click();
        ASSERT_EQ(codes(*w), QStringList{QStringLiteral("100")});
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
        const int record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRIVHeader")).toInt();
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Qty FROM tbInvRIVDetails WHERE RecordNumber = :r"), {{"r", record}}).toDouble(), 2);
        const QStringList first = stored(record);
        w = openDetails(record);
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
        const QStringList again = stored(record);
        ASSERT_EQ(again.size(), first.size());
        for (int i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], first[i]);
        // The requisition asks for what the next case's chart would propose.
        exec(QStringLiteral("DELETE FROM tbInvRIVDetails"));
        exec(QStringLiteral("DELETE FROM tbInvRIVHeader"));
    }
}

TEST_F(ImportTest, AChartLineAlreadyOnTheListStopsTheImport)
{
    const auto w = openDetails();
    line(*w, 1, QStringLiteral("103"), QStringLiteral("1"));
    chartChecks({QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("102")});
    w->cmdAddGeneric->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item already on the list!"));
    // In the chart's order (by name): 100, then 103 stops it.
    EXPECT_EQ(codes(*w), (QStringList{"103", "100"}));
    // What the chart handed back before is never taken again: closed, nothing comes.
    chartChecks({});
    ui.clear();
    w->cmdAddGeneric->click();
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(codes(*w), (QStringList{"103", "100"}));
}

TEST_F(ImportTest, LinesFromRequestOrders)
{
    site(QStringLiteral("Q7TX"));
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5);
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 8, QStringLiteral("19"), {{"Remarks", "FOR THE ER"}});
    requestOrder(QStringLiteral("RO-29"), QStringLiteral("999"), 3);   // an item the location does not carry: left out
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("101"), 4, QStringLiteral("2"), {{"Remarks", QVariant()}});
    // The requesting locations plan in consolidated form: no plan balance limits the lines.
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
    gintForOrderMode = 2;
    const auto w = openDetails();
    w->txtRemarks->setPlainText(QStringLiteral("MONTHLY"));
    QStringList seen;
    bool closeOnly = false;
    // The real picker: every offered line tagged, then OK.
    ui.onModal(QStringLiteral("frmRODetails"), [&](QDialog* d) {
        auto* p = static_cast<frmRODetails*>(d);
        seen = {p->LocationID, p->Recordnumber, p->isPR ? "PR" : "-"};
        if (closeOnly) return int(QDialog::Rejected);
        for (int r = 1; r < p->fgRODetails->Rows(); ++r) {
            p->fgRODetails->setRow(r);
            emit p->fgRODetails->DblClick();
        }
        p->cmdOK->click();
        return int(p->result());
    });
    w->cmdAddRO->click();
    EXPECT_EQ(seen, (QStringList{"1", "0", "PR"}));
    ASSERT_EQ(codes(*w), (QStringList{"100", "101", "101"}));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("5"));   // as requested
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("62.50"));
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(w->geList->CellText(1, W::colUOM), QStringLiteral("BOX"));
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("12.5"));
    EXPECT_EQ(w->geList->CellText(1, W::colBOH), QStringLiteral("40"));
    EXPECT_EQ(w->geList->CellText(1, W::colPacking), QStringLiteral("100"));
    EXPECT_EQ(w->geList->CellText(1, W::colDocNum), QStringLiteral("RO-1"));
    EXPECT_EQ(w->geList->CellText(1, W::colTLocID), QStringLiteral("19"));
    EXPECT_EQ(w->geList->CellText(3, W::colDocNum), QStringLiteral("RO-3"));
    EXPECT_EQ(w->geList->CellText(3, W::colTLocID), QStringLiteral("2"));
    // Each line taken sets the justification to its request order's remarks: the last has none.
    EXPECT_EQ(w->txtRemarks->toPlainText(), QString());
    EXPECT_EQ(w->cboReqLocation->currentText(), QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(w->cboReqLocation->Tag(), QStringLiteral("2"));

    // The same lines again: skipped without a word; a picker closed without OK imports nothing.
    ui.clear();
    w->cmdAddRO->click();
    EXPECT_EQ(codes(*w).size(), 3);
    EXPECT_TRUE(ui.texts().isEmpty());
    closeOnly = true;
    w->cmdAddRO->click();
    EXPECT_EQ(codes(*w).size(), 3);

    // Saved, then posted: one line per item, each request order taken with its own quantity.
    exec(QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.last().text.toStdString();
    EXPECT_EQ(cellOf("tbInvRIVHeader", "ReqLocID", "RecordNumber = 1"), QStringLiteral("2"));
    {
        db::Transaction t(db());
        ASSERT_EQ(sp_Inv_PostRIV(db(), 1, 0, true), RIVChange::Done);
        t.commit();
    }
    EXPECT_EQ(count(QStringLiteral("tbInvRIVDetails"), QStringLiteral("RecordNumber = 1")), 2);
    EXPECT_EQ(cellOf("tbInvRIVDetails", "DocNum", "ItemID = '101'"), QStringLiteral("RO-2 ,RO-3"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ApprovedQty FROM tbInvRequestOrder WHERE DocumentNumber = 'RO-3'")).toDouble(), 4);
}

} // namespace
