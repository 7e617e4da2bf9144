// With INVENTORY_SCREENSHOTS=<folder> the proof-list and health department windows are saved there
// as pictures, for a person to look at (run under xvfb-run). Without it nothing runs.
#include "DohFixture.h"

#include "reports/doh/frmDohReportXML.h"
#include "reports/doh/frmProofList.h"

#include <QDir>
#include <QTest>

using namespace dohtest;

namespace {

TEST_F(DohTest, Screenshots)
{
    const QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "INVENTORY_SCREENSHOTS is not set";
    QDir().mkpath(shots);
    const auto shoot = [&shots](QWidget* w, const QString& name) {
        w->show();
        QApplication::setActiveWindow(w);
        QTest::qWait(50);
        w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    };
    frmProofList proof;
    ASSERT_TRUE(proof.load());
    shoot(&proof, QStringLiteral("frmProofList"));
    frmDohReportXML doh;
    ASSERT_TRUE(doh.load());
    shoot(&doh, QStringLiteral("frmDohReportXML"));
}

} // namespace
