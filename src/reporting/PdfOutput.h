#pragma once
// Saving the current report as a PDF file. The program writes the file itself (setting UsePDF 0,
// the default) or prints on a PDF printer installed on the workstation (UsePDF 1).
#include "report/Report.h"

#include <QString>
#include <memory>

namespace modInventory {

// Writes one report as a PDF file without asking: into AutosaveDirectory under
// AutosaveFilename (".pdf" added).
class PDFCreator {
public:
    bool UseAutosave = false;
    QString AutosaveDirectory;
    QString AutosaveFilename;
    // The path written.
    QString Save(report::Report& report) const;
};

// Prepared at start when switch 62 is on (unless UsePDF is 1); made on first use otherwise.
inline std::unique_ptr<PDFCreator> gobjPDFCreator;

// Prepares gobjPDFCreator unless UsePDF is 1. An error (UsePDF not a number) is shown with
// ShowError; the start goes on.
void StartPDFCreator();
// The installed printer of that device name (exact); empty when there is none.
QString FindPDFPrinter(const QString& PrinterName);
// The workstation's default printer; empty when none is set.
QString GetDefaultPrinter();
// The folder PDF files are saved in: the data folder's "PDF", created when missing.
QString PdfFolder();
// A document name as a file name: slashes become dashes.
QString fileSafeName(const QString& name);
// Sets the PDF output up to save the next report as FileName in the PDF folder; returns the
// folder.
QString SetPDFCreatorAutosave(const QString& FileName);
// Saves gobjReport as a PDF file named FileName (UsePDF 0: written into the PDF folder, then
// "PDF has been successfully saved in <folder>/<name>") or, with any other UsePDF, prints it on
// the PDF printer "PDFCreator". Errors (no current report, UsePDF not a number, no such printer)
// pass to the caller.
void SaveReportAsPDF(const QString& FileName);

} // namespace modInventory
