// Lines from the for-order chart and from request orders, with stand-in windows under the
// pickers' names that hand back what a user chose.
#include "PurchasingFixture.h"
#include "purchasing/procurementplans/frmRODetails.h"
#include "records/HandOverLists.h"
#include "server/procs/RequisitionProcs.h"

#include <QPlainTextEdit>

namespace {

using namespace purchasingtest;
using W = frmRIVDetails;

class ImportTest : public RequisitionTest {
protected:
    static void chartLine(const QString& code, const QString& name, bool generic, double forOrder, double amc, int packing = 10)
    {
        gcolGeneric.Add(name, code, QDate(1900, 1, 1), 0, 40, amc, 5, forOrder, QStringLiteral("BOX"), QStringLiteral("1"), 2.5, generic, 1.5,
                        2, packing, 3, 4, 5, 6);
    }
    static QStringList codes(const W& w)
    {
        QStringList out;
        for (int r = 1; r < w.geList->RowCount(); ++r) out << w.geList->CellText(r, W::colCode);
        return out;
    }
};

TEST_F(ImportTest, LinesFromTheForOrderChart)
{
    const auto w = openDetails();
    w->cmdAddGeneric->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("ADD FROM FOR ORDER COMPUTATION: the window frmGLCode is not built yet."));
    EXPECT_EQ(codes(*w), QStringList{QString()});

    QStringList seen;
    StandInWindow chart(QStringLiteral("frmGLCode"), [&](StandIn& s) {
        seen = {s.Recordnumber, s.Location, s.LocationID};
        chartLine(QStringLiteral("G-9"), QStringLiteral("AMOXICILLIN (ANY BRAND)"), true, 12.6, 4.25);
        chartLine(QStringLiteral("101"), QStringLiteral("PARACETAMOL 500MG TABLET"), false, 0, 0, 0);
    }, this, ui);
    w->cmdAddGeneric->click();
    EXPECT_EQ(seen, (QStringList{"0", "MAIN WAREHOUSE", "1"}));
    ASSERT_EQ(codes(*w), (QStringList{"G-9", "101"}));   // the empty line first, then a new one
    EXPECT_EQ(w->geList->CellText(1, W::colDescription), QStringLiteral("AMOXICILLIN (ANY BRAND)"));
    EXPECT_EQ(w->geList->CellText(1, W::colQty), QStringLiteral("13"));
    EXPECT_EQ(w->geList->CellText(1, W::colTotal), QStringLiteral("32.50"));   // the quantity shown times price 1
    EXPECT_EQ(w->geList->CellText(1, W::colPrice1), QStringLiteral("2.5"));
    EXPECT_EQ(w->geList->CellText(1, W::colGeneric), QStringLiteral("*"));
    EXPECT_EQ(w->geList->CellText(1, W::colAMC), QStringLiteral("4.25"));
    EXPECT_EQ(w->geList->CellText(1, W::colLastDelivery), QStringLiteral("/"));
    EXPECT_EQ(w->geList->CellText(1, W::colPacking), QStringLiteral("10"));
    EXPECT_EQ(w->geList->CellText(1, W::colDT), QStringLiteral("1.50"));
    EXPECT_EQ(w->geList->CellText(2, W::colQty), QString());      // nothing to order shows nothing
    EXPECT_EQ(w->geList->CellText(2, W::colTotal), QStringLiteral("0.00"));
    EXPECT_EQ(w->geList->CellText(2, W::colAMC), QString());
    EXPECT_EQ(w->geList->CellText(2, W::colPacking), QString());
    EXPECT_EQ(w->geList->CellText(2, W::colGeneric), QString());
    EXPECT_EQ(w->geList->CurrentRow(), 2);
    EXPECT_EQ(w->geList->CurrentCol(), W::colQty);
}

TEST_F(ImportTest, AChartLineAlreadyOnTheListStopsTheImport)
{
    const auto w = openDetails();
    line(*w, 1, QStringLiteral("103"), QStringLiteral("1"));
    StandInWindow chart(QStringLiteral("frmGLCode"), [&](StandIn&) {
        chartLine(QStringLiteral("100"), QStringLiteral("AMOXICILLIN"), false, 5, 1);
        chartLine(QStringLiteral("101"), QStringLiteral("PARACETAMOL"), false, 5, 1);
        chartLine(QStringLiteral("103"), QStringLiteral("COTTON BALLS"), false, 5, 1);
        chartLine(QStringLiteral("G-1"), QStringLiteral("GAUZE"), true, 5, 1);
    }, this, ui);
    w->cmdAddGeneric->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Item already on the list!"));
    EXPECT_EQ(codes(*w), (QStringList{"103", "100", "101"}));
    // What the chart handed back before is never taken again.
    StandInWindow closed(QStringLiteral("frmGLCode"), [](StandIn&) {}, this, ui);
    ui.clear();
    w->cmdAddGeneric->click();
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(codes(*w), (QStringList{"103", "100", "101"}));
}

TEST_F(ImportTest, LinesFromRequestOrders)
{
    site(QStringLiteral("Q7TX"));
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 5);
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("101"), 8, QStringLiteral("19"), {{"Remarks", "FOR THE ER"}});
    requestOrder(QStringLiteral("RO-29"), QStringLiteral("999"), 3);   // an item the location does not carry: left out
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("101"), 4, QStringLiteral("2"), {{"Remarks", "FOR THE ER"}});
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
    // Each request order's remarks once, after what was there.
    EXPECT_EQ(w->txtRemarks->toPlainText(), QStringLiteral("MONTHLY; FOR THE WARD STOCK; FOR THE ER"));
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
