/*
 * Opens a report template with its parameters and then shows the loaded report in the viewer, so
 * the open call has to come first. The parameters go as a plain list by position, and their order
 * has to match the template.
 */
#include "purchasing/procurementplans/PlanPrinting.h"

#include "reporting/ReportServices.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/WaitCursor.h"

using namespace modInventory;

namespace plans {

void PrintPPMP(qint64 RecordNumber, bool modal)
{
    ui::WaitCursor busy;
    OpenMainReport(modTools::GetReportPath(QStringLiteral("rptAPP_report.rpt")), QVariantList{RecordNumber, Company, Address1});
    if (modal) ShowReportViewerModal(false, QStringLiteral("Annual Procurement Plan"));
    else ShowReportViewer(false, QStringLiteral("Annual Procurement Plan"));
}

void PrintAPPConsolidated(int year)
{
    ui::WaitCursor busy;
    OpenMainReport(modTools::GetReportPath(QStringLiteral("APP_Consolidated.rpt")), QVariantList{QString::number(year)});
    ShowReportViewer(false, QStringLiteral("APP Consolidated"));
}

} // namespace plans

// The type looked up from the document number chooses the template; an unknown type returns before
// the viewer, since no report was opened for it.
void PrintRequestOrder(const QString& DocumentNumber)
{
    ui::WaitCursor busy;
    const int type = GetRequestOrderType(true, DocumentNumber);
    const QVariantList full{Company, Address1, DocumentNumber};
    switch (type) {
    case 0: OpenMainReport(modTools::GetReportPath(QStringLiteral("RequestOrder.rpt")), full); break;
    case 1: OpenMainReport(modTools::GetReportPath(QStringLiteral("RequestOrder_ConsignmentOrder.rpt")), full); break;
    // This template takes the document number alone and has its own viewer title, so the case
    // shows the report itself and returns before the shared call below.
    case 2:
        OpenMainReport(modTools::GetReportPath(QStringLiteral("RequestOrder_DAXUN.rpt")), QVariantList{DocumentNumber});
        ShowReportViewerModal(false, QStringLiteral("DAXUN"));
        return;
    case 3: OpenMainReport(modTools::GetReportPath(QStringLiteral("RequestOrder_OrderForm.rpt")), full); break;
    default: return;
    }
    ShowReportViewerModal(false, QStringLiteral("Request Order"));
}
