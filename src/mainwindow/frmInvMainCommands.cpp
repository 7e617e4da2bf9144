// The main window's commands that do more than open a window: the user settings, the stock-card
// balance updates and the reports printed at once.
#include "mainwindow/frmInvMain.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QTimer>

using namespace modInventory;
using mainwindow::OpenWindow;
using mainwindow::WindowCommands;

namespace {

// Hours, minutes and seconds; a run of more than a day counts its hours on ("25:02:03").
QString elapsedText(qint64 seconds)
{
    // The two times come from the workstation's clock or a window's fields, so the end can lie
    // before the start; such a negative span is told as 00:00:00.
    if (seconds < 0) seconds = 0;
    // Two digits are the least width, not a limit: 3725 seconds give "01:02:05" and 360000 seconds
    // give "100:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Asks for the right first, then runs the settings window modally and rebuilds the rights from the
// bottom up: load them again, then set the menus, buttons and report items from the loaded values.
// Setting the menus before the loading would show the old rights.
void frmInvMain::UserSettings(const menu::Item& item)
{
    line(100);
    if (!gobjCurrentUser->checkusersettings()) {
        line(112);
        ui::MsgBox(QStringLiteral("Access denied."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(102);
    // Only a window that did not open ends the method here. How it was closed is not looked at, so
    // the rights are loaded again after a cancel too.
    if (!open(OpenWindow("frmUserSettings").modal(), item).opened) return;
    line(104);
    modTools::loadUserRights(Connection());
    line(106);
    LoadReportRights();
    line(108);
    GetMenuRights();
    line(110);
    GetReportRights();
    // A purchase-order user who has just been given the requisition right is alerted from now on.
    if (isPOTransaction && isRIV && !tmrPurchaseRequestCheck->isActive()) tmrPurchaseRequestCheck->start();
}

// One method serves both updates: perLocation picks the window, and the window does the work. What
// comes back is its start and end time, read in the callback that is handed the window.
void frmInvMain::UpdateStockCardBalance(const menu::Item& item, bool perLocation)
{
    line(100);
    if (ui::MsgBox(QStringLiteral("This procedure may take some time.  Do you still wish to continue?"), ui::Buttons::YesNo,
                   ui::Icon::Question) != ui::Answer::Yes)
        return;
    line(102);
    // Default-made times are invalid, and they stay so when the callback does not run; the test
    // after the window relies on that.
    QDateTime started, ended;
    const auto outcome = open(OpenWindow(perLocation ? "frmAdjustBalanceLocation" : "frmAdjustBalance").modal(), item,
                              [&](QWidget* w, int) {
                                  started = WindowCommands::readValue(w, "StartTime").toDateTime();
                                  ended = WindowCommands::readValue(w, "EndTime").toDateTime();
                              });
    // The window starts without times; only a run in this showing sets them, and only then is
    // there a completion to tell (a cancelled or empty update says nothing).
    line(104);
    if (!outcome.opened || !started.isValid() || !ended.isValid()) return;
    line(106);
    // A run from 10:00:00 to 10:01:30 is told as "(00:01:30)".
    ui::MsgBox(QStringLiteral("Stock card balance update has been completed (") + elapsedText(started.secsTo(ended)) + QStringLiteral(")."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
}

void frmInvMain::PrintItemMonitoringPerItem(const menu::Item& item)
{
    const QString caption = QStringLiteral("Item Monitoring Per Item");
    line(100);
    QString location;
    // Stays false when the window does not open as well as when it is cancelled, so one test
    // covers both and no report is made without a location.
    bool chosen = false;
    open(OpenWindow("frmSelectLocation").value("FormCaption", caption).title(caption).modal(), item, [&](QWidget* w, int result) {
        chosen = result == QDialog::Accepted;
        if (chosen) location = WindowCommands::readValue(w, "LocationID").toString();
    });
    if (!chosen) return;
    line(102);
    const QVariantMap params{{QStringLiteral("@LocationID"), location}};
    line(104);
    // A report that was not opened ends the command here, before the viewer is asked to show it.
    if (!OpenMainReport2(modTools::GetReportPath(QStringLiteral("ItemMonitor_PerItem.rpt")), params, Company, caption)) return;
    line(106);
    ShowReportViewer(false, caption);
}

// Asks for a period and a location, then hands them to the report twice: as parameters for its
// data and as a readable header.
void frmInvMain::PrintInventoryListPerLocation(const menu::Item& item)
{
    const QString caption = QStringLiteral("Inventory List Per Location");
    line(100);
    // Both ends of the period are offered as the same moment, so the window starts with today
    // alone.
    QDateTime start = QDateTime::currentDateTime();
    QDateTime end = start;
    QString location;
    bool chosen = false;
    line(102);
    open(OpenWindow("frmSelectReportRangeLocation").value("FormCaption", caption).value("StartDate", start).value("EndDate", end).title(caption).modal(),
         item, [&](QWidget* w, int result) {
             chosen = result == QDialog::Accepted;
             if (!chosen) return;
             location = WindowCommands::readValue(w, "LocationID").toString();
             start = WindowCommands::readValue(w, "StartDate").toDateTime();
             end = WindowCommands::readValue(w, "EndDate").toDateTime();
         });
    if (!chosen) return;
    line(104);
    QVariantMap params;
    // The dates go as year-month-day text without their time, whatever the workstation's regional
    // format; only the header below uses that format.
    params.insert(QStringLiteral("@Startdate"), start.date().toString(QStringLiteral("yyyy-MM-dd")));
    params.insert(QStringLiteral("@Enddate"), end.date().toString(QStringLiteral("yyyy-MM-dd")));
    params.insert(QStringLiteral("@LocationID"), location);
    line(106);
    const QString header = caption + QStringLiteral(" (") + QLocale().toString(start.date(), QLocale::ShortFormat) + QStringLiteral(" to ") +
                           QLocale().toString(end.date(), QLocale::ShortFormat) + QLatin1Char(')');
    line(108);
    if (!OpenMainReport2(modTools::GetReportPath(QStringLiteral("InventoryReport_ByLocation.rpt")), params, Company, header)) return;
    // This has to follow the opening, since the parameter is looked up in the opened report; a
    // report without it is left as it is. For a period ending on January 31 the value is February
    // 1.
    line(110);
    // The movements carry their time of day: the period ends before the next day begins.
    if (report::ParameterField* dayAfter = gobjReport->findParameter(QStringLiteral("@DayAfterEnd")))
        dayAfter->setValue(end.date().addDays(1));
    line(112);
    ShowReportViewer(false, caption);
}

void frmInvMain::PrintKitItems()
{
    line(100);
    ui::WaitCursor wait;
    line(102);
    OpenMainReport(modTools::GetReportPath(QStringLiteral("KitItemsReport.rpt")), QVariantList{});
    line(104);
    ShowReportViewer(false, QStringLiteral("Kit List"));
}

void frmInvMain::PrintPriceListAll()
{
    line(100);
    ui::WaitCursor wait;
    const QString path = modTools::GetReportPath(QStringLiteral("PriceListAll.rpt"));
    line(102);
    // The values go as a list without names, so their order matters: the company first, then the
    // address.
    OpenMainReport(path, QVariantList{Company, Address1});
    line(104);
    ShowReportViewer(true, QStringLiteral("PRICE LIST - ALL LOCATION"));
}

void frmInvMain::PrintItemClassification()
{
    line(100);
    ui::WaitCursor wait;
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptItemClass.rpt")), QVariantList{Company, Address1});
    line(102);
    ShowReportViewer(true, QStringLiteral("Item List - Classification"));
}
