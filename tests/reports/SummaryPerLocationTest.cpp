// The summary per location: every stock room's month, opening + in - out = closing in value, its
// parameters and caption; either button turns the program-wide export offer on, and OK asks that
// offer's question and the window's own, each exporting the filled rows.
#include "ReportFixture.h"

#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "reporting/frmReportViewer.h"
#include "reports/frmSummaryMasterInvList.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>

using namespace reportstest;

namespace {

class SummaryPerLocationTest : public ReportTest {};

TEST_F(SummaryPerLocationTest, EveryStockRoomsMonthInValue)
{
    {
        // A ward station holding stock, neither a warehouse nor a dispensing area: the window does
        // not offer it and the summary leaves it out, its total saying what it covers.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "13"}, {"Location", "WARD 3 STATION"}, {"Status", "A"}, {"isWareHouse", 1},
                                                    {"isDispensingArea", 1}, {"InventoryType", "M"}, {"LocationTypeID", "5"}});
        stock("13", "200", 4, 3.0, {{"2024-05-06 08:00:00", "PU", 4, 4}});
    }
    frmSummaryMasterInvList w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Summary"));
    w.dtpReportDate->setDate(QDate(2024, 5, 20));
    ui.clear();
    ui.answer(ui::Answer::No);    // the program-wide offer
    ui.answer(ui::Answer::Yes);   // the window's own
    w.cmdOptions_0->click();
    EXPECT_EQ(reportFile(), QStringLiteral("ReportSummaryPerLocation.rpt"));
    EXPECT_EQ(gobjReport->parameter(0).value().toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(gobjReport->parameter(1).value().toDate(), QDate(2024, 6, 1));
    EXPECT_TRUE(gblnExportReport);
    // The window's file: the template's name and the day, in the documents folder, holding the
    // month's rows (filled before the export, not an empty table).
    const QString file = QDir(modInventory::MyDocumentsFolder())
                             .filePath(QStringLiteral("ReportSummaryPerLocation%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("MMddyyyy"))));
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Do you wish to export the report?"), QStringLiteral("Do you wish to export the report?"),
                                       QStringLiteral("Report was successfully exported to ") + QDir::toNativeSeparators(file)}));
    ASSERT_TRUE(QFileInfo::exists(file));
    QStringList cells;
    for (const reporttest::Cell& c : reporttest::sheetCells(file)) cells << c.value;
    EXPECT_TRUE(cells.contains(QStringLiteral("MAIN WAREHOUSE"))) << cells.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(viewers().size(), 1);
    EXPECT_EQ(viewers().first()->windowTitle(), QStringLiteral("Summary Per Location"));
    EXPECT_TRUE(qobject_cast<frmReportViewer*>(viewers().first())->ShowGroupTree());
    const QString text = reportText();
    auto has = [&](const char* p) { return QRegularExpression(QLatin1String(p)).match(text).hasMatch(); };
    EXPECT_TRUE(text.contains(QStringLiteral("For the month of May 2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Stock rooms: warehouses and dispensing areas")));
    EXPECT_TRUE(has("EMERGENCY ROOM\\s+2\\s+0\\.00\\s+21\\.00\\s+2\\.00\\s+0\\.00\\s+19\\.00")) << text.toStdString();
    EXPECT_TRUE(has("MAIN WAREHOUSE\\s+3\\s+200\\.00\\s+20\\.00\\s+75\\.00\\s+0\\.00\\s+145\\.00"));
    EXPECT_TRUE(has("OPERATING ROOM\\s+1\\s+0\\.00\\s+20\\.00\\s+0\\.00\\s+0\\.00\\s+20\\.00"));
    EXPECT_TRUE(has("All stock rooms\\s+6\\s+200\\.00\\s+61\\.00\\s+77\\.00\\s+0\\.00\\s+184\\.00"));
    EXPECT_FALSE(text.contains(QStringLiteral("All locations")));
    EXPECT_FALSE(text.contains(QStringLiteral("OLD DELIVERY ROOM")));
    EXPECT_FALSE(text.contains(QStringLiteral("WARD 3 STATION")));
    EXPECT_EQ(w.cboLocation->findText(QStringLiteral("WARD 3 STATION")), -1);
}

TEST_F(SummaryPerLocationTest, CancelClosesAndTurnsTheExportOfferOn)
{
    frmSummaryMasterInvList w;
    ASSERT_TRUE(w.load());
    w.cmdOptions_1->click();
    EXPECT_TRUE(w.isUnloaded());
    EXPECT_TRUE(gblnExportReport);
    EXPECT_FALSE(gobjReport);
    EXPECT_TRUE(ui.messages().isEmpty());
    // A report opened afterwards, from any window, offers the export.
    ui.answer(ui::Answer::No);
    modInventory::OpenMainReport(modTools::GetReportPath(QStringLiteral("ReportSummaryPerLocation.rpt")),
                                 QVariantList{QDate(2024, 5, 1), QDate(2024, 6, 1)});
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Do you wish to export the report?")});
}

} // namespace
