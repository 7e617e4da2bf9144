// Every text box of the entry windows takes at most what its column holds, so nothing typed is cut
// behind the clerk's back when it is saved. Each box that can be typed in is listed with the
// column it is saved to (its width read from the schema), or as a number box, or as a box whose
// text is not saved as typed (a search, a name shown, a value the window fills); a box in no row
// fails the test, so a new box is looked at. A box may be narrower than its column where the
// window itself takes fewer characters (a document number of ten).
#include "support/Fixture.h"
#include "ui/Window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <memory>

namespace {

constexpr const char* kNumber = "number";
constexpr const char* kNotSaved = "not saved as typed";

struct Box {
    const char* name;
    const char* column;   // "table.Column", kNumber or kNotSaved
    int ownLimit = 0;     // the window's own, narrower limit; 0: the column's width
};

struct Entry {
    const char* window;
    QList<Box> boxes;
};

const QList<Entry> kWindows = {
    // receiving
    {"frmPurchaseRecording",
     {{"txtSupplierCode", "tbInvRRHeader.SupplierID"},
      {"txtDocNum", "tbInvRRHeader.TransNum"},
      {"txtPONumber", "tbInvRRHeader.PONumber", 20},
      {"txtRIV", "tbInvRRHeader.RIVNumber", 20},
      {"txtReq", "tbInvRRHeader.RequisitionerUserID", 10},
      {"txtDeliveryNum", "tbInvRRHeader.DeliveryNum", 20},
      {"txtRemarks", "tbInvRRHeader.Remarks"},
      {"txtRRNumber", "tbInvRRHeader.RRNumber"},
      {"txtPurchaserCode", "tbInvRRHeader.Purchaser", 10},
      {"txtPermit", "tbInvRRHeader.PermitNum"},
      {"txtLotNumber", "tbInvRRDetails.LotNumber"},
      {"txtInvoiceAmount", kNumber}, {"txtInvoiceDiscount", kNumber}, {"txtFreightCharge", kNumber}, {"txtWithdraw", kNumber},
      {"txtUnitCost", kNumber}, {"txtNewPacking", kNumber}, {"txtDeal1", kNumber}, {"txtDeal2", kNumber}, {"txtDiscount", kNumber},
      {"txtAddDiscount", kNumber}, {"txtVAT", kNumber}, {"txtMWP", kNumber},
      {"txtNetCost", kNotSaved}, {"txtTotalCost", kNotSaved}, {"txtGross", kNotSaved}, {"txtTotalGross", kNotSaved},
      {"txtPO", kNotSaved}, {"txtPONumberMulti", kNotSaved}}},
    {"frmRRAdjust",
     {{"txtRRNum", "tbInvRRHeader.RRNumber"}, {"txtSupplierCode", "tbInvRRHeader.SupplierID"}, {"txtDocNum", "tbInvRRHeader.TransNum"}}},
    // transfers
    {"frmTransferInOut",
     {{"txtDocNum", "tbInvWithdrawHeader.TransNum"},
      {"txtRequestNumber", "tbInvWithdrawHeader.RequestNumber"},
      {"txtRemarks", "tbInvWithdrawHeader.Remarks"},
      {"txtProdCode", "tbInvWithdrawDetails.ItemID"},
      {"txtLotNumber", "tbInvWithdrawDetails.LotNumber"},
      {"txtWithdraw", kNumber}, {"txtUnitCost", kNumber}}},
    {"frmTransferItem",
     {{"txtDocNum", "tbInvWDItemTransfer.DocumentNo", 10}, {"txtProdCode", "tbInvWDItemTransfer.SourceItem"}, {"txtQuantity", kNumber}}},
    {"frmItemtoItemWithdrawal",
     {{"txtDocNum", "tbInvWDItemTransfer.DocumentNo", 10}, {"txtProdCode", "tbInvWDItemTransfer.SourceItem"}, {"txtQuantity", kNumber},
      {"txtPacking2", kNumber}}},
    {"frmWithdrawalCorrection", {{"txtDocNum", kNotSaved}}},
    // counts and credit memos
    {"frmAdjustCount",
     {{"txtDocNum", "tbInvAdjustment.TransNum", 10},
      {"txtProdCode", "tbInvAdjustment.ItemID"},
      {"txtRemarks", "tbInvAdjustment.Purpose"},
      {"txtManualCount", kNumber}}},
    {"frmAdjustCreditMemo",
     {{"txtDocNum", "tbInvAdjustment.TransNum", 10}, {"txtProdCode", "tbInvAdjustment.ItemID"}, {"txtManualCount", kNumber}}},
    // returns
    {"frmReturnToSupplier",
     {{"txtDocNum", "tbInvRRHeader.TransNum"},
      {"txtSupplierCode", "tbInvRRHeader.SupplierID"},
      {"txtInvNum", "tbInvRRHeader.DocNum"},
      {"txtProdCode", "tbInvRRDetails.ItemID"},
      {"txtLotNumber", "tbInvRRDetails.LotNumber"},
      {"txtRemarks", "tbInvRRHeader.Remarks"},
      {"txtWithdraw", kNumber}, {"txtUnitCost", kNumber}, {"txtDiscount", kNumber}, {"txtFixedDiscount", kNumber}, {"txtVAT", kNumber}}},
    {"frmReturnSupplier",
     {{"txtProdCode", "tbInvStockCard.ItemID"}, {"txtSupplierCode", "tbInvStockCard.TargetLocationID"}, {"txtQuantity", kNumber}}},
    // payment requests
    {"frmReqPaymentDetails",
     {{"txtPayee", "tbInvReqPaymentHeader.Payee"},
      {"txtRFP", "tbInvReqPaymentHeader.RFPNumber", 20},
      {"txtTinNum", "tbInvReqPaymentHeader.TinNumber", 20},
      {"txtSpecial", "tbInvReqPaymentHeader.SpecialInstructiions"},
      {"txtReqByID", "tbInvReqPaymentHeader.RequestedBy"},
      {"txtRecomByID", "tbInvReqPaymentHeader.RecommendedBy"},
      {"txtApprovedByID", "tbInvReqPaymentHeader.ApprovedBy"},
      {"txtReceivedByID", "tbInvReqPaymentHeader.RecievedBy"},
      {"txtAmountDue", kNumber},
      {"txtReqBy", kNotSaved}, {"txtRecomBy", kNotSaved}, {"txtApproveBy", kNotSaved}, {"txtReceivedBy", kNotSaved}}},
    {"frmReqPaymentSupplier", {{"txtSupplierCode", "tbInvReqPaymentHeader.SupplierID"}}},
    // procurement plans and request orders: quantities and costs typed in a box over the grid's
    // cell, a search box above it
    {"frmAPPDetails", {{"txtSearch", kNotSaved}, {"txtEntry", kNumber}}},
    {"frmAPPItems", {{"txtSearch", kNotSaved}}},
    {"frmRODetails", {{"txtSearch", kNotSaved}}},
    {"frmRequestOrderDetails", {{"txtSearch", kNotSaved}, {"txtEntry", kNumber}}},
    // prices
    {"frmCardDiscountedItems",
     {{"txtCode", "tbPharmaDiscountedItems.ItemID"},
      {"txtAverageCost", kNotSaved},
      {"txtMonths", kNumber}, {"txtFDiscount", kNumber}, {"txtSDiscount", kNumber}, {"txtQuantity", kNumber}, {"txtFixedPrice", kNumber}}},
    {"frmBuildPriceRange", {{"txtMin", kNumber}, {"txtMax", kNumber}}},
    {"frmUpdateSellingPrice", {}},
    {"frmSocializePriceRange", {}},
};

class TextBoxLengthsTest : public testsupport::DbTest {
protected:
    // The characters a text column holds, as its table was made.
    int widthOf(const QString& tableColumn)
    {
        const QString table = tableColumn.section(QLatin1Char('.'), 0, 0), column = tableColumn.section(QLatin1Char('.'), 1);
        if (db().engine() == db::Engine::PostgreSQL)
            return db().value(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = "
                                             "'public' AND table_name = lower(:t) AND column_name = lower(:c)"),
                              {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}})
                .toInt();
        const QString type = db().value(QStringLiteral("SELECT type FROM pragma_table_info(:t) WHERE name = :c COLLATE NOCASE"),
                                        {{QStringLiteral("t"), table}, {QStringLiteral("c"), column}})
                                 .toString();
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        return width.match(type).captured(1).toInt();
    }
};

TEST_F(TextBoxLengthsTest, EveryTextBoxTakesAtMostItsColumnsWidth)
{
    for (const Entry& e : kWindows) {
        SCOPED_TRACE(e.window);
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(e.window)));
        ASSERT_TRUE(w) << "no such window";
        QMap<QString, Box> listed;
        for (const Box& b : e.boxes) listed.insert(QLatin1String(b.name), b);
        QStringList seen;
        for (QWidget* box : w->findChildren<QWidget*>()) {
            auto* line = qobject_cast<QLineEdit*>(box);
            auto* text = qobject_cast<QPlainTextEdit*>(box);
            if (!line && !text) continue;
            // Shown only, or a date typed into its mask.
            if ((line && (line->isReadOnly() || !line->inputMask().isEmpty())) || (text && text->isReadOnly())) continue;
            // The line edit inside a combo, spin or date box is the control's own.
            // A grid's cell editor takes its column's limit from the grid.
            const QWidget* parent = box->parentWidget();
            if (line && parent && (parent->inherits("QComboBox") || parent->inherits("QAbstractSpinBox") || parent->inherits("ui::GridEntryEngine")))
                continue;
            const QString name = box->objectName();
            SCOPED_TRACE(name.toStdString());
            seen << name;
            if (!listed.contains(name)) {
                ADD_FAILURE() << "a text box in no row of the table";
                continue;
            }
            const Box b = listed.value(name);
            if (qstrcmp(b.column, kNumber) == 0 || qstrcmp(b.column, kNotSaved) == 0) continue;
            const int width = widthOf(QLatin1String(b.column));
            ASSERT_GT(width, 0) << b.column << " is no text column";
            const int expected = b.ownLimit > 0 ? b.ownLimit : width;
            EXPECT_LE(expected, width) << b.column;
            EXPECT_EQ(box->property("maxLength").toInt(), expected) << b.column << " holds " << width;
        }
        for (const Box& b : e.boxes) EXPECT_TRUE(seen.contains(QLatin1String(b.name))) << b.name << " is no text box of the window";
    }
}

} // namespace
