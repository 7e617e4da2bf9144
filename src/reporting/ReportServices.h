#pragma once
// The one road from a window to a printed report: template lookup, opening and filling a
// template into the current report, the viewers; with PDF output and the report work tables.
#include "report/Report.h"
#include "reporting/PdfOutput.h"
#include "reporting/ReportWorkTables.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace modInventory {

// The current report: the template most recently opened. Each opening replaces it; a viewer
// keeps the report it shows. Cleared by the unload of either viewer and by a PDF save of a
// purchase order.
inline std::shared_ptr<report::Report> gobjReport;
// While True, every opening through OpenMainReport and OpenMainReport2 offers the Excel export.
// Nothing sets it back to False during a run.
inline bool gblnExportReport = false;
// Variant of the formulary master list for a date range (1 plain, 2 negative stocks); every
// successful OpenMainReport sets it back to 0.
inline short gintReportMode = 0;

// Opens a template into gobjReport, gives it the hospital name and address, points it at the
// program's connection and fills its parameter fields in order from the list. Raises its errors
// to the caller (number -2147221404, "... in Halvorn.modInventory.OpenMainReport at line n").
// The list is taken by reference: at site QZ the supplier list of "RIV.rpt" is cut to 150
// characters in it.
void OpenMainReport(const QString& ReportPath, QVariantList& ParamList);
void OpenMainReport(const QString& ReportPath, const QVariantList& ParamList = {});
// Opens a template and fills its parameters by name from a keyed list (at most as many fields as
// the list has entries). Title and address replace the hospital name and address when not
// empty. On a failure the "Application Error" box is shown, gobjReport is cleared and False is
// returned: the caller abandons the print.
bool OpenMainReport2(const QString& ReportPath, const QVariantMap& ParamList, const QString& Title = QString(),
                     const QString& Address = QString());
// Fills the parameters of one sub-report of gobjReport by position; a name that is not there
// (exact case) does nothing. On a failure the "Application Error" box is shown, gobjReport is
// cleared and False is returned.
bool OpenSubReport(const QString& SubreportName, const QVariantList& ParamList);
// Opens, fills (numbers as text "######.00") and prints at once, with the print dialog when
// asked. Raises its errors to the caller ("... OpenMainReport_Two at line n").
void OpenMainReport_Two(const QString& ReportPath, bool AskPrinter, const QVariantList& ParamList);

// Shows gobjReport in a new modeless viewer inside the main window and returns at once. A
// failure shows the "Application Error" box; the program goes on.
void ShowReportViewer(bool GroupTree, const QString& Caption);
// Shows gobjReport in a new modal viewer; returns when the user closes it. Raises its errors
// (number -2147221404, "... in Halvorn.modInventory.ShowReportViewerModal at line n").
void ShowReportViewerModal(bool GroupTree, const QString& Caption);

// The program-wide export offer (gblnExportReport) of an opened report: "Do you wish to export
// the report?" and, on Yes, the workbook in the folder OpenMainReport gives it. A report window
// that fills its work tables makes it once the rows are there (OpenMainReport's own offer would
// write the tables before they are filled).
void OfferReportExport(report::Report& r);

// Folders of the exports: the program's "Exported Documents" folder and the user's documents
// ("My Documents"), both created when missing.
QString ExportedDocumentsFolder();
QString MyDocumentsFolder();

// Clears the values above and the PDF output object (tests, the end of a run).
void resetReportState();

} // namespace modInventory

namespace modTools {

// The template file for the client site: the program folder's "Reports/<site>/<file>" when it
// exists, else "Reports/<file>" when it exists, else the program folder joined with the file
// name (not tested). Names are matched ignoring case, as the templates were named on a system
// that ignores it.
QString GetReportPath(const QString& FileName);

} // namespace modTools
