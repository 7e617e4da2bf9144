#include "reports/movement/frmConsolidated.h"

#include "login/clsCurrentUser.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QListWidget>

INV_REGISTER_WINDOW(frmConsolidated)

using namespace modInventory;
using reports::usDate;

frmConsolidated::frmConsolidated(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
}

void frmConsolidated::Form_Load()
{
    line(100);
    const bool govrt = gstrClientName == QLatin1String("GOVRT");
    frameINOUT->setVisible(govrt);
    chkAllLocations->setVisible(!govrt);
    lstLocation->setVisible(!govrt);
    lstLocation2->setVisible(govrt);
    // Every stock room, at every site: the keys ride as the rows' data, whatever their length.
    QListWidget* list = govrt ? lstLocation2 : lstLocation;
    list->clear();
    for (const auto& [id, name] : server::stockRooms(Connection())) {
        auto* item = new QListWidgetItem(name.trimmed(), list);
        item->setData(Qt::UserRole, id);
    }
    if (govrt) {
        if (list->count() > 0) list->item(0)->setSelected(true);
        // Nothing to report on without a stock room.
        cmdOptions_0->setEnabled(list->count() > 0);
    }
    line(102);
    const QDate today = gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
    dpStart->setDate(today);
    dpEnd->setDate(today);
    if (ReportOption == 1) setWindowTitle(QStringLiteral("Summary of Issuance"));
    else if (ReportOption == 2) setWindowTitle(QStringLiteral("Summary of Sales"));
}

void frmConsolidated::chkAllLocations_Click() { lstLocation->setEnabled(!chkAllLocations->isChecked()); }

void frmConsolidated::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QDate first = dpStart->date(), last = dpEnd->date();
    // The dates go as picked, a start after the end too (the report is then empty).
    const QString start = usDate(first), end = usDate(last);
    const QString preparedBy = gobjCurrentUser ? gobjCurrentUser->Employeename() : QString();
    reports::PrintJob job;
    line(102);
    if (gstrClientName == QLatin1String("GOVRT")) {
        // No row chosen: an empty ID and name, an empty report.
        const QStringList keys = selectedKeys(*lstLocation2);
        QString file = QStringLiteral("SummaryOfSales.rpt");
        if (optPatientType_0->isChecked()) file = QStringLiteral("SummaryOfSales_Inpatient.rpt");
        else if (optPatientType_1->isChecked()) file = QStringLiteral("SummaryOfSales_OutPatient.rpt");
        job.report = {file, {keys.value(0), start, end, names(*lstLocation2)}, {}};
    } else {
        const bool everyLocation = ReportOption == 2 && chkAllLocations->isChecked();
        if (ReportOption == 1 && gstrClientName != QLatin1String("KWZT")) {
            ui::MsgBox(QStringLiteral("Summary Report of Sales is not available at this site."), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        // An option no menu gives prints nothing; the window closes as after a print.
        if (ReportOption != 1 && ReportOption != 2) {
            unload();
            return;
        }
        // No location chosen: the report gets empty lists.
        if (ReportOption == 1)
            job.report = {QStringLiteral("rptSummaryReportofSales.rpt"),
                          {keyPattern(*lstLocation), names(*lstLocation), start, end, Company, Address1},
                          {}};
        else if (everyLocation)
            job.report = {QStringLiteral("SummaryOfSales_ConsolidatedAllLocations.rpt"), {start, end, preparedBy, Company}, {}};
        else
            job.report = {QStringLiteral("SummaryOfSales_Consolidated.rpt"),
                          {start, end, keyPattern(*lstLocation), names(*lstLocation), preparedBy, Company},
                          {}};
    }
    if (ReportOption == 1) {
        job.caption = QStringLiteral("Summary of Issuances");
        job.groupTree = true;
    } else {
        job.caption = QStringLiteral("Summary of Sales");
    }
    line(104);
    print(job);
}
