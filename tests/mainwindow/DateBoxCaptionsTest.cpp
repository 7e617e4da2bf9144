// A date box that refuses a date names itself: "<caption> must be a date from <min> to <max>.",
// by the label or frame title the window shows beside it ("Date", "(from)" or "(to)" added where
// that label names a number box or a period), so the clerk knows which box refused.
// Each window below lists every date box it has with the caption expected; a date box added to
// one of them later, with or without a caption, fails here until it is listed.
#include "support/Fixture.h"
#include "ui/KeyPress.h"
#include "ui/Window.h"

#include <QDateTimeEdit>
#include <QStringList>
#include <memory>
#include <string>

namespace {

struct DateBoxes {
    const char* window;
    QStringList captions;   // "box: caption"
};

const QList<DateBoxes> kWindows = {
    {"frmPODetails", {"dpPO: P.O. Date", "dpRIV: R.I.V. Date", "dpCancel: Cancellation Date", "dpAssign: Assign Date"}},
    {"frmPurchaseOrder",
     {"dpExpected: Expected Delivery", "dpRIV: R.I.V. Date", "dpPO: P.O. Date", "dpStart: Consumption from",
      "dpEnd: Consumption to"}},
    {"frmPRSuppliers", {"dp: RIV Month"}},
    {"frmPurchaseRecording",
     {"txtTransDate: Date Received", "dpInvoice: Invoice Date", "dpPO: P.O. Date", "dpRIV: R.I.V. Date",
      "dtpDeliveryDate: Delivery Date", "dpPermit: Issued"}},
    {"frmRRAdjust", {"dpInvoice: Invoice Date"}},
    {"frmReverseTransaction", {"dtpPostedDate: Posted Date"}},
    {"frmBuildProduct", {"dtpExpiry: Expiry Date"}},
    {"frmExpiringDrugs", {"dpStart: From Date"}},
    {"frmInventoryTabular", {"dpStart: Report Period (from)", "dpEnd: Report Period (to)"}},
    {"frmMasterInvList", {"dtpPeriod_0: Report Month (from)", "dtpPeriod_1: Report Month (to)"}},
    {"frmMonitor", {"dtpPeriod_0: Report Period (from)", "dtpPeriod_1: Report Period (to)"}},
    {"frmPurchaseLedger_Item",
     {"dtpPeriod_0: Report Period (from)", "dtpPeriod_1: Report Period (to)", "dtpReportDate: Report Month"}},
    {"frmPurchaseLedger_Supplier",
     {"dtpPeriod_0: Report Period (from)", "dtpPeriod_1: Report Period (to)", "dtpReportDate: Report Month"}},
};

// One line a box, in the order of their names.
std::string listed(QStringList boxes)
{
    boxes.sort();
    return boxes.join(QLatin1Char('\n')).toStdString();
}

class DateBoxCaptionsTest : public testsupport::DbTest {};

TEST_F(DateBoxCaptionsTest, EveryDateBoxIsNamedByTheCaptionBesideIt)
{
    for (const DateBoxes& entry : kWindows) {
        SCOPED_TRACE(entry.window);
        std::unique_ptr<QWidget> w(ui::windows::create(QLatin1String(entry.window)));
        ASSERT_NE(w, nullptr);
        QStringList shown;
        for (QDateTimeEdit* box : w->findChildren<QDateTimeEdit*>()) shown << box->objectName() + QStringLiteral(": ") + ui::captionOf(box);
        EXPECT_EQ(listed(shown), listed(entry.captions));
    }
}

} // namespace
