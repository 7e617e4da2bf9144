#include "reports/frmCorrectionReport.h"

#include "reporting/ReportServices.h"

#include <QDate>
#include <QFileInfo>

INV_REGISTER_WINDOW(frmCorrectionReport)
INV_REGISTER_WINDOW(frmCorrectionReportByRange)

namespace {

QString captionOf(int reportType)
{
    if (reportType == 2) return QStringLiteral("Inventory Summary Report");
    return QStringLiteral("Report on Corrections");
}

// The job of either window; the dates go only from the by-range window (without them the
// corrections template takes every date).
reports::PrintJob correctionJob(int reportType, const QString& location, const QVariantList& dates)
{
    reports::PrintJob job;
    QVariantList values{location};
    if (reportType == 1) {
        values += dates;
        job.report = {QStringLiteral("rptCorrectionByDate.rpt"), values, {}};
    } else {
        job.report = {QStringLiteral("AllTransactionsSummary.rpt"), values, {}};
    }
    job.caption = QStringLiteral("Report on Correction");
    return job;
}

} // namespace

frmCorrectionReport::frmCorrectionReport(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmCorrectionReport::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    setWindowTitle(captionOf(ReportType));
}

void frmCorrectionReport::cboLocation_Change() { locationChanged(*cboLocation); }

void frmCorrectionReport::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmCorrectionReport::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    if (ReportType != 1 && ReportType != 2) return;
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    print(correctionJob(ReportType, location, {}));
}

frmCorrectionReportByRange::frmCorrectionReportByRange(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
    // Cancel is the cancel button: Esc presses it, turning the export offer on as its click does.
    setEscapeButton(cmdOptions_1);
}

void frmCorrectionReportByRange::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    dpStart->setDate(QDate::currentDate());
    dpEnd->setDate(QDate::currentDate());
    setWindowTitle(captionOf(ReportType));
}

void frmCorrectionReportByRange::cboLocation_Change() { locationChanged(*cboLocation); }

void frmCorrectionReportByRange::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmCorrectionReportByRange::cmdOptions_Click(int Index)
{
    line(100);
    // Either button turns the export offer on for every report opened afterwards in this run.
    modInventory::gblnExportReport = true;
    if (Index != 0) {
        unload();
        return;
    }
    if (ReportType != 1 && ReportType != 2) return;
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    // The report services offer their export when the template opens; then, with the viewer
    // open, this window's own: the template's name and the day, one file a day.
    reports::PrintJob job = correctionJob(ReportType, location, {dpStart->date(), dpEnd->date()});
    job.askExport = true;
    job.exportAt = reports::PrintJob::ExportAt::AfterViewer;
    job.exportFileName = QFileInfo(job.report.file).completeBaseName() + QDate::currentDate().toString(QStringLiteral("MMddyyyy")) +
        QStringLiteral(".xlsx");
    print(job);
}
