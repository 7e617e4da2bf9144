/*
 * Prints the stock of one location that expires within one to three months of a start date. Button
 * 0 checks the choices and prints, and the other index closes the window. ExpiredType must be set
 * before Form_Load, which takes the window title from it; the OK step later picks the template by
 * the same value.
 */
#include "reports/movement/frmExpiringDrugs.h"

#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmExpiringDrugs)

using reports::usDate;

frmExpiringDrugs::frmExpiringDrugs(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmExpiringDrugs::Form_Load()
{
    line(100);
    dpStart->setDate(QDate::currentDate());
    loadStockRooms(*cboLocation);
    setWindowTitle(ExpiredType == 1 ? QStringLiteral("Expired from Purchases") : QStringLiteral("Expired from Inventory"));
}

void frmExpiringDrugs::cboLocation_Change() { locationChanged(*cboLocation); }

void frmExpiringDrugs::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmExpiringDrugs::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // Zero means that no option is chosen. The message speaks of days but the code adds months:
    // the second option from 15 March ends on 15 May, 61 days later.
    int months = 0;
    if (optDays_0->isChecked()) months = 1;
    else if (optDays_1->isChecked()) months = 2;
    else if (optDays_2->isChecked()) months = 3;
    if (months == 0) {
        ui::MsgBox(QStringLiteral("Please choose 30, 60 or 90 days."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    // Calendar months: 31 January and one month end on the last day of February.
    const QDate start = dpStart->date();
    const QDate end = start.addMonths(months);
    ReportType = QStringLiteral("Expiring Drugs From ") + usDate(start) + QStringLiteral(" to ") + usDate(end);
    // This template stays for every ExpiredType other than 1 and 2.
    QString file = QStringLiteral("ExpiredDrugsInvent.rpt");
    if (ExpiredType == 1) file = QStringLiteral("rptExpiredDrugs.rpt");
    else if (ExpiredType == 2) file = QStringLiteral("rptExpiredFromTransfers.rpt");
    reports::PrintJob job;
    job.report = {file, {usDate(start), usDate(end), location, ReportType, locationName(*cboLocation)}, {}};
    job.caption = ReportType;
    line(104);
    print(job);
}
