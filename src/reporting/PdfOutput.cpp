/*
 * Turns the report in gobjReport into a PDF file, either by writing it directly or by printing it
 * on an installed printer, as the UsePDF setting decides. For direct writing,
 * SetPDFCreatorAutosave fills the shared gobjPDFCreator with folder and name, and its Save then
 * exports the report there. A report must be open before SaveReportAsPDF is called.
 */
#include "reporting/PdfOutput.h"

#include "AppError.h"
#include "Settings.h"
#include "report/Errors.h"
#include "report/Printing.h"
#include "report/Values.h"
#include "reporting/ReportServices.h"
#include "startup/modErrorHandling.h"
#include "ui/Ui.h"

#include <QDir>

namespace modInventory {

namespace {

double usePdf()
{
    // A missing setting counts as 0, which means writing the file directly. The setting is read
    // again at each call, so a change takes effect with the next save.
    return report::toDouble(platform::GetSetting(QStringLiteral("UsePDF"), 0));
}

} // namespace

// A document number may hold a slash; the file name may not.
QString fileSafeName(const QString& name)
{
    QString s = name;
    // Both kinds of slash are replaced: "12/7\3" becomes "12-7-3".
    s.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return s;
}

QString PdfFolder()
{
    const QString folder = QDir(platform::dataFolder()).filePath(QStringLiteral("PDF"));
    // mkpath also succeeds when the folder is already there, so it can run each time.
    QDir().mkpath(folder);
    return folder;
}

QString PDFCreator::Save(report::Report& report) const
{
    // The suffix is appended, not swapped in, so a name with a dot keeps it: "PO 12.5" becomes "PO
    // 12.5.pdf". Folder and name have to be set beforehand.
    const QString path = QDir(AutosaveDirectory).filePath(AutosaveFilename + QStringLiteral(".pdf"));
    report.exportPdf(path);
    return path;
}

void StartPDFCreator()
{
    try {
        if (usePdf() != 1) gobjPDFCreator = std::make_unique<PDFCreator>();
    } catch (const ui::ProgramEnded&) {
        // The end of the program is not a failure to show; it has to travel on to the caller.
        throw;
    } catch (const std::exception& e) {
        modErrorHandling::ShowError(describe(e));
    }
}

QString FindPDFPrinter(const QString& PrinterName)
{
    const QStringList printers = report::printerSystem().printerNames();
    for (const QString& p : printers)
        if (p == PrinterName) return p;
    return QString();
}

QString GetDefaultPrinter()
{
    const QString name = report::printerSystem().defaultPrinterName();
    // Going through the list means a default name that matches no listed printer gives an empty
    // string.
    return FindPDFPrinter(name);
}

QString SetPDFCreatorAutosave(const QString& FileName)
{
    const QString folder = PdfFolder();
    // Covers a start that did not prepare the object.
    if (!gobjPDFCreator) gobjPDFCreator = std::make_unique<PDFCreator>();
    gobjPDFCreator->UseAutosave = true;
    gobjPDFCreator->AutosaveDirectory = folder;
    gobjPDFCreator->AutosaveFilename = fileSafeName(FileName);
    return folder;
}

void SaveReportAsPDF(const QString& FileName)
{
    if (!gobjReport) throw AppError(91, QStringLiteral("Inventory"), QStringLiteral("Object variable or With block variable not set"));
    const double mode = usePdf();
    if (mode == 0) {
        const QString folder = SetPDFCreatorAutosave(FileName);
        gobjPDFCreator->Save(*gobjReport);
        ui::MsgBox(QStringLiteral("PDF has been successfully saved in ") +
                   QDir::toNativeSeparators(QDir(folder).filePath(fileSafeName(FileName))));
        return;
    }
    // Any other setting prints on the workstation's "PDFCreator", which names and places the file
    // itself. Without that printer the save fails and the caller handles it.
    const QString printer = FindPDFPrinter(QStringLiteral("PDFCreator"));
    if (printer.isEmpty())
        throw AppError(report::kOutputError, QStringLiteral("Report"),
                       QStringLiteral("The printer PDFCreator is not installed on this workstation."));
    const QString previous = gobjReport->selectedPrinter();
    gobjReport->selectPrinter(printer);
    // The destructor puts the earlier printer back even when print throws. It holds a reference,
    // so gobjReport must stay alive until the end of this function.
    struct Restore {
        report::Report& r;
        QString printer;
        ~Restore() { r.selectPrinter(printer); }
    } restore{*gobjReport, previous};
    gobjReport->print(false);
}

} // namespace modInventory
