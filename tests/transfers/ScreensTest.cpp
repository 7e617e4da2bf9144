// With INVENTORY_SCREENSHOTS=<folder>, saves a picture of the register with its alert buttons,
// the request picker, the entry window
// taken over from a request with the site boxes shown, a saved transfer at site ZIRNO with its
// remarks and posting date, a transfer to a marked-up ward with a box turned into pieces (the
// mark-up and quantity labels shown), and the item conversion with its children, for a look at
// their layout (run under xvfb-run); otherwise it only opens them filled.
#include "TransferFixture.h"
#include "stock/transfers/frmProcessRequest.h"
#include "stock/transfers/frmTransferInOut.h"
#include "stock/transfers/frmTransferItem.h"
#include "stock/transfers/frmWithdrawHeader.h"

#include <QApplication>
#include <QDir>

using namespace transfertest;

namespace {

// Each test seeds its data and switches, loads a window without a user, checks a few facts that
// prove it is filled, and only then takes the picture. The checks run whether or not pictures are
// wanted, so a window that opens empty fails the test in a plain run too.
class ScreensTest : public TransferTest {
protected:
    void shoot(QWidget& w, const char* name)
    {
        // The window is shown and its pending events handled before the grab, so that layout and
        // painting are settled in the picture. This also happens with the variable unset or empty,
        // when nothing is written. The folder has to exist already, as saving an image does not
        // create it.
        w.show();
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
};

TEST_F(ScreensTest, TheRequestAndConversionWindowsOpenFilled)
{
    {
        // The seeding guard lasts for this block only and is gone before the document is saved
        // below.
        const auto seed = seeding();
        // Both rows carry the document number IR-0001, so the picker further down lists one
        // request: two grid rows, counting the heading.
        for (const auto& [item, quantity] : {std::pair<const char*, double>{"1001", 10}, {"1002", 3}})
            insertRow(QStringLiteral("tbInvWithdrawRequest"),
                      {{QStringLiteral("DocumentNumber"), QStringLiteral("IR-0001")}, {QStringLiteral("ItemID"), QLatin1String(item)},
                       {QStringLiteral("LocationID"), kPharmacy}, {QStringLiteral("TargetLocationID"), kSupply},
                       {QStringLiteral("TransDate"), QStringLiteral("2025-03-01 09:30:00")}, {QStringLiteral("RequestNumber"), QStringLiteral("RQ-1")},
                       {QStringLiteral("Quantity"), quantity}, {QStringLiteral("RequestedBy"), QStringLiteral("NURSE01")}});
        db().exec(QStringLiteral("UPDATE tbInvent SET TransCode = '2002' WHERE LocationID = '1' AND ItemID = '2001'"));
        // This single child of 2001 at the pharmacy is what the conversion window lists later,
        // again as heading plus one row.
        insertRow(QStringLiteral("tbinvChildItems"), {{QStringLiteral("Locationid"), kPharmacy}, {QStringLiteral("MotherItemId"), QStringLiteral("2001")},
                                                     {QStringLiteral("ChildItemID"), QStringLiteral("1002")}});
    }
    seedSwitch(QStringLiteral("90"), 1);
    seedSwitch(QStringLiteral("91"), 1);
    TransferDocument d = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 2)});
    d.TransNum = QStringLiteral("MRIS-0001");
    save(d);
    frmWithdrawHeader reg;
    ASSERT_TRUE(reg.load());
    // The register has not been shown yet, so isVisible() would be false for any button;
    // isHidden() tells whether the button itself was hidden.
    EXPECT_FALSE(reg.cmdInventoryRequest->isHidden());
    reg.resize(1100, 600);
    shoot(reg, "frmWithdrawHeader_alerts");

    frmProcessRequest picker;
    ASSERT_TRUE(picker.load());
    EXPECT_EQ(picker.grdListing->Rows(), 2);
    shoot(picker, "frmProcessRequest");

    modInventory::gstrClientName = QStringLiteral("QEF");
    frmTransferInOut entry;
    // The request is handed over before load(), which fills the grid from it.
    entry.setProperty("RequestNumber", QStringLiteral("IR-0001"));
    ASSERT_TRUE(entry.load());
    EXPECT_EQ(entry.grdDetails->Rows(), 4);
    shoot(entry, "frmTransferInOut_request");

    // The client name is a global that outlives the entry window, so it is cleared before the
    // conversion window loads.
    modInventory::gstrClientName.clear();
    seedSwitch(QStringLiteral("98"), 1);
    frmTransferItem conversion;
    ASSERT_TRUE(conversion.load());
    conversion.txtProdCode->setText(QStringLiteral("2001"));
    bool cancel = false;
    // Setting the text from code does not leave the field, so the validation that lists the
    // children is called directly.
    conversion.txtProdCode_Validate(cancel);
    EXPECT_EQ(conversion.grdChildItems->Rows(), 2);
    shoot(conversion, "frmTransferItem_children");
}

TEST_F(ScreensTest, TheEntryWindowShowsItsRemarksAndPostingDate)
{
    modInventory::gstrClientName = QStringLiteral("ZIRNO");
    modInventory::IsUpdateWDPostingDate = true;
    TransferDocument d = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 2)});
    d.TransNum = QStringLiteral("MRIS-0002");
    d.PostingDate = QDateTime(QDate(2025, 3, 5), QTime(9, 30));
    d.Remarks = QStringLiteral("FOR THE WARD'S WEEKEND STOCK\nDELIVER BEFORE NOON");
    const qint64 record = save(d);
    frmTransferInOut entry;
    // The record number travels as a double, which holds whole numbers exactly up to 2^53.
    entry.setProperty("Recordnumber", double(record));
    ASSERT_TRUE(entry.load());
    // isVisibleTo() asks whether the frame would appear once the window does, which works before
    // shoot() shows it.
    EXPECT_TRUE(entry.frameRemarks->isVisibleTo(&entry));
    EXPECT_TRUE(entry.txtPostingDate->isVisibleTo(&entry));
    entry.resize(1000, 640);
    shoot(entry, "frmTransferInOut_zirno");
}

TEST_F(ScreensTest, TheEntryWindowShowsTheMarkUpAndThePieces)
{
    modInventory::IsCanConvert = true;
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvLocation SET MarkUp = 25, isWareHouse = 0 WHERE LocationID = '2'"));
    }
    TransferDocument d = document({line(QStringLiteral("1001"), 10), line(QStringLiteral("1002"), 2)});
    d.TransNum = QStringLiteral("MRIS-0003");
    const qint64 record = save(d);
    frmTransferInOut entry;
    entry.setProperty("Recordnumber", double(record));
    ASSERT_TRUE(entry.load());
    entry.resize(1000, 640);
    // Shown ahead of shoot() because the isVisible() check below needs a visible window.
    entry.show();
    entry.txtProdCode->setText(QStringLiteral("2001"));
    entry.cmdCode_Click();
    entry.txtWithdraw->setText(QStringLiteral("3"));
    // Ticked after the item and quantity are in: 3 boxes of 10 become the 30 pieces of the
    // quantity label.
    entry.chkTransfer->click();
    EXPECT_TRUE(entry.lblMarkupCaption->isVisible());
    EXPECT_EQ(entry.lblMarkup->text(), QStringLiteral("25"));
    EXPECT_EQ(entry.lblQty->text(), QStringLiteral(" Quantity:  30"));
    EXPECT_EQ(entry.txtUnitCost->text(), QStringLiteral("2.5000"));   // the list cost of 2 marked up by 25
    shoot(entry, "frmTransferInOut_markup");
}

} // namespace
