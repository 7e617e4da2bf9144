// With INVENTORY_SCREENSHOTS=<folder>, saves a picture of each payables window, filled, for a look
// at its layout (run under xvfb-run); otherwise it only opens them.
#include "PayablesFixture.h"
#include "payables/frmPrintInvoice.h"
#include "payables/frmReqPaymentDetails.h"
#include "payables/frmReqPaymentHeader.h"
#include "payables/frmReqPaymentInvoice.h"
#include "payables/frmReqPaymentSupplier.h"

#include <QApplication>
#include <QDir>

namespace {

using namespace payablestest;

class ScreensTest : public PayablesTest {
protected:
    // Showing the window and handling the pending events lets the layout settle before the picture
    // is taken. With the variable unset the window is still shown, so the run also proves that it
    // opens and paints.
    void shoot(QWidget& w, const char* name)
    {
        w.show();
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
};

TEST_F(ScreensTest, EveryWindowOpensFilled)
{
    // Reports 1 and 2 go onto request 1, and their 12,500 + 1,250.50 make its 13,750.50. Report 3
    // is on no request.
    report(1, QStringLiteral("10"), QStringLiteral("SI-004512"), QStringLiteral("2024-00031"), {{"100", 100, 12500}});
    report(2, QStringLiteral("10"), QStringLiteral("SI-004518"), QStringLiteral("2024-00032"), {{"101", 500, 1250.5}});
    report(3, QStringLiteral("10"), QStringLiteral("SI-004530"), QStringLiteral("2024-00040"), {{"101", 50, 125.75}});
    request(1, QStringLiteral("10"), {1, 2}, QString(), 13750.5);
    request(2, QStringLiteral("20"), {}, QStringLiteral("P"), 880);
    // This global is set before the register loads.
    modInventory::isPODelete = true;
    frmReqPaymentHeader header;
    ASSERT_TRUE(header.load());
    header.resize(1000, 420);
    shoot(header, "frmReqPaymentHeader");
    frmReqPaymentSupplier prompt;
    ASSERT_TRUE(prompt.load());
    prompt.txtSupplierCode->setText(QStringLiteral("10"));
    prompt.txtSupplierName->setText(QStringLiteral("ST. LUKE'S PHARMA"));
    shoot(prompt, "frmReqPaymentSupplier");
    frmReqPaymentDetails details;
    details.Recordnumber = QStringLiteral("1");
    details.gSupplierID = QStringLiteral("10");
    ASSERT_TRUE(details.load());
    shoot(details, "frmReqPaymentDetails");
    frmReqPaymentInvoice picker;
    // The supplier and the request being edited must be known before load(), which fills the list
    // from them.
    picker.getSupplierID = QStringLiteral("10");
    picker.OwnRequest = 1;
    ASSERT_TRUE(picker.load());
    shoot(picker, "frmReqPaymentInvoice");
    frmPrintInvoice print;
    // The mode has to be in place before load(), as when a menu opens the window.
    print.setProperty("WhatReport", 2);
    print.setProperty("SummaryCode", QStringLiteral("PU"));
    ASSERT_TRUE(print.load());
    // load() leaves frmIncludes hidden in this mode, so the optional controls are shown by hand to
    // get them into the picture.
    print.frmIncludes->setVisible(true);
    print.cmdProceed->setVisible(true);
    print.chkPrintLotNumber->setVisible(true);
    print.txtSupplierCode->setText(QStringLiteral("10"));
    print.txtSupplierName->setText(QStringLiteral("ST. LUKE'S PHARMA"));
    print.txtDocNum->setText(QStringLiteral("SI-004512"));
    shoot(print, "frmPrintInvoice");
}

} // namespace
