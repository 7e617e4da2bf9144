// Pictures of the advance register, the header correction and its RR list, saved for a person to
// look at when INVENTORY_SCREENSHOTS names a folder (run under xvfb-run); skipped otherwise.
#include "PostingFixture.h"
#include "receiving/posting/frmAdvanceRRHeader.h"
#include "receiving/posting/frmRRAdjust.h"
#include "receiving/posting/frmRRList.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QDir>

using namespace posting;

namespace {

// Seeds one posted report and three unposted ones, then has snap show three windows over them and
// write each to a file in the folder held by shots. The register and the correction window are
// loaded directly, while the RR list appears only as a modal window during the correction's
// search. Apart from the two loads having to succeed, no result is checked.
class PostingScreenshotTest : public PostingTest {
protected:
    QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    void snap(QWidget* w, const QString& name, QSize size)
    {
        w->resize(size);
        w->show();
        // Lets the pending layout and paint events of the resized window run before it is grabbed.
        QApplication::processEvents();
        w->grab().save(QDir(shots).filePath(QStringLiteral("posting-%1.png").arg(name)));
    }
};

TEST_F(PostingScreenshotTest, RegisterAndCorrection)
{
    if (shots.isEmpty()) GTEST_SKIP() << "INVENTORY_SCREENSHOTS not set";
    QDir().mkpath(shots);
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("SupplierName"), QStringLiteral("ACME MEDICAL SUPPLY")}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), kStore}});
        insertRow(QStringLiteral("tbinvPUType"), {{QStringLiteral("PU_ID"), 1}, {QStringLiteral("PU_Name"), QStringLiteral("REGULAR PURCHASE")}, {QStringLiteral("Active"), 1}});
        insertRow(QStringLiteral("tbInvTerms"), {{QStringLiteral("TermsID"), 1}, {QStringLiteral("Terms"), QStringLiteral("30 DAYS")}, {QStringLiteral("Status"), QStringLiteral("A")}});
    }
    modInventory::gstrInventoryTypes = QStringLiteral("A");
    const QVariantMap h{{QStringLiteral("SupplierID"), QStringLiteral("S1")}, {QStringLiteral("PU_ID"), 1}, {QStringLiteral("TermsID"), 1}};
    seedReport(1, {{"1001", 2, 1, 10, 5}, {"1002", 3, 1, 7.5, 2.5}}, QStringLiteral("PU"), h);
    post(1);
    // Reports 2 to 4 stay unposted, each with as many units as its number at 5 apiece: report 3
    // has 3 for 15.
    for (int i = 2; i <= 4; ++i) {
        QVariantMap open = h;
        open[QStringLiteral("PU_ID")] = i;
        open[QStringLiteral("Remarks")] = QStringLiteral("DELIVERY %1").arg(i);
        seedReport(i, {{"1001", double(i), 1, 5.0 * i, 5}}, QStringLiteral("PU"), open);
    }

    frmAdvanceRRHeader reg;
    reg.setProperty("SummaryCode", QStringLiteral("PU"));
    ASSERT_TRUE(reg.load());
    snap(&reg, QStringLiteral("advance-register"), QSize(1200, 600));

    frmRRAdjust correction;
    ASSERT_TRUE(correction.load());
    correction.cboLocation->setBoundText(kStore);
    correction.cboLocation_Change();
    // Registered ahead of the search click, which does not return until the list is closed. The
    // list is pictured while open, then confirmed with OK, so the correction's picture below is
    // taken after a report was chosen.
    ui.onModal(QStringLiteral("frmRRList"), [this](QDialog* d) {
        snap(d, QStringLiteral("rr-list"), QSize(760, 420));
        static_cast<frmRRList*>(d)->cmdOK->click();
        return int(QDialog::Accepted);
    });
    correction.cmdRRSearch->click();
    snap(&correction, QStringLiteral("rr-correction"), QSize(980, 600));
}

} // namespace
