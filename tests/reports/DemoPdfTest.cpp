// The master lists printed from the sample hospital and read back from the PDF: the warehouse's
// May, whose posted list ends on the month's last day, prints as posted.
#include "ReportFixture.h"

#include "reports/frmMasterInvList.h"
#include "server/DemoData.h"

#include <QStandardPaths>

using namespace reportstest;

namespace {

class DemoPdfTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        resetReportState();
        reports::setProgressDelay(500);
        server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2024, 6, 14)});
        loadHospitalInfo();
        gstrDefaultLocation = QStringLiteral("1");
        gstrInventoryTypes = QStringLiteral("A");
        setSetting(QStringLiteral("Paths/DataFolder"), tempDir.filePath(QStringLiteral("data")));
        m_home = qgetenv("HOME");
        qputenv("HOME", tempDir.path().toUtf8());
    }
    void TearDown() override
    {
        for (QWidget* w : ui.modelessShown()) delete w;
        resetReportState();
        if (!m_home.isNull()) qputenv("HOME", m_home);
        DbTest::TearDown();
    }
    QString reportText()
    {
        if (!gobjReport) return QStringLiteral("<no report>");
        const QString pdf = tempDir.filePath(QStringLiteral("demo%1.pdf").arg(++m_pdfs));
        gobjReport->exportPdf(pdf);
        return reporttest::pdfText(pdf);
    }
    int m_pdfs = 0;
    QByteArray m_home;
};

TEST_F(DemoPdfTest, TheWarehousesMasterListsOfMayPrintAsPosted)
{
    // An item the warehouse carries, with the shortest name (printed on one line).
    const QString known = db().value(QStringLiteral("SELECT M.ItemName FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                    "WHERE A.LocationID = '1' AND COALESCE(A.ItemStatus, 0) = 0 AND A.OnHand > 0 "
                                                    "ORDER BY LENGTH(M.ItemName), M.ItemName LIMIT 1"))
                              .toString();
    ASSERT_FALSE(known.isEmpty());
    struct Case { const char* name; bool exZero, bySupplier; QString file, title; };
    const Case cases[] = {
        {"plain", false, false, QStringLiteral("rptMasterInvList.rpt"), QStringLiteral("MASTER INVENTORY LIST")},
        {"without zero stock", true, false, QStringLiteral("rptMasterInvList_Filtered.rpt"), QStringLiteral("MASTER INVENTORY LIST")},
        {"by supplier", false, true, QStringLiteral("rptMasterInvList_Supplier.rpt"), QStringLiteral("MASTER INVENTORY LIST BY SUPPLIER")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetReportState();
        auto w = std::make_unique<frmMasterInvList>();
        ASSERT_TRUE(w->load());
        w->dtpPeriod_0->setDate(QDate(2024, 5, 1));
        w->dtpPeriod_1->setDate(QDate(2024, 6, 1));   // up to 1 June, not counted
        if (c.exZero) w->optExZero->click();
        if (c.bySupplier) w->chkBySupplier->click();
        ui.answer(ui::Answer::No);
        w->cmdOptions_0->click();
        ASSERT_TRUE(gobjReport);
        EXPECT_EQ(QFileInfo(gobjReport->path()).fileName(), c.file);
        const QString text = reportText();
        // The filtered list's period ends the day before the end day; the others name the end day.
        const QString period = c.exZero ? QStringLiteral("For the period 05/01/2024 to 05/31/2024")
                                        : QStringLiteral("05/01/2024 to 06/01/2024");
        for (const QString& expected : {c.title, QStringLiteral("MAIN WAREHOUSE"), period,
                                        QStringLiteral("POSTED"), QStringLiteral("Grand total ("), known})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        // The Unit column holds the demo's longest units whole: no unit is printed cut ("CAPSU…").
        for (const db::Row& u : db().rows(QStringLiteral("SELECT DISTINCT U.UnitOfMeasure FROM tbInvent A INNER JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                                                         "INNER JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                                         "WHERE A.LocationID = '1'"))) {
            const QString unit = u.text(QStringLiteral("UnitOfMeasure")).trimmed();
            for (int k = 1; k < unit.size(); ++k) EXPECT_FALSE(text.contains(unit.left(k) + QChar(0x2026))) << unit.toStdString();
        }
    }
}

// The report windows list the wards, which keep ward stock, beside the warehouses and pharmacies.
TEST_F(DemoPdfTest, TheReportWindowsListTheWards)
{
    auto w = std::make_unique<frmMasterInvList>();
    ASSERT_TRUE(w->load());
    QStringList listed;
    for (int i = 0; i < w->cboLocation->count(); ++i) listed << w->cboLocation->itemText(i);
    for (const char* name : {"MAIN WAREHOUSE", "MAIN PHARMACY", "MEDICAL WARD", "PEDIATRIC WARD"})
        EXPECT_TRUE(listed.contains(QLatin1String(name))) << name << ": " << listed.join(QStringLiteral(", ")).toStdString();
}

} // namespace
