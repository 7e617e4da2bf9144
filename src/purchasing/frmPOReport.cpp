/*
 * Asks for a start and an end date, both preset to the server date, and on button 0 runs the
 * template that the report type selects, with the user, the period and the company as parameters;
 * any other button just closes.
 */
#include "purchasing/frmPOReport.h"

#include "purchasing/PurchasingSupport.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmPOReport)

using namespace modInventory;

frmPOReport::frmPOReport(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
}

QString frmPOReport::templateOf(const QString& type)
{
    // The position decides: type n takes entry n - 1, so "3" gives PO_PrintCompleted.rpt, while
    // "0", "7" or text that is no number gives an empty name.
    static const char* const files[] = {"PO_PrintALL.rpt", "PO_PrintCancelled.rpt", "PO_PrintCompleted.rpt",
                                        "PO_PrintUnprocessed.rpt", "PO_PrintBackOrder.rpt", "RTPLogbook.rpt"};
    bool ok = false;
    const int n = type.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 6 ? QLatin1String(files[n - 1]) : QString();
}

void frmPOReport::setReportType(const QString& type)
{
    // The caption is the logbook menu's to set; the other menus leave it as it stands.
    m_reportType = type;
}

void frmPOReport::Form_Load()
{
    line(100);
    dtpReportDate->setDate(gdteServerDate.date());
    dtEndDate->setDate(gdteServerDate.date());
}

void frmPOReport::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QString file = templateOf(m_reportType);
    // Without a template nothing runs and the dialog stays open.
    if (file.isEmpty()) return;
    line(102);
    {
        // The inner block limits the wait cursor to the opening of the report.
        ui::WaitCursor busy;
        OpenMainReport(modTools::GetReportPath(file), QVariantList{gstrUserID, dtpReportDate->date(), dtEndDate->date(), Company});
    }
    line(104);
    ShowReportViewer(false, QString());
    unload();
}
