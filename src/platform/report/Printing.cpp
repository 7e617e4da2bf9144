/*
 * Draws a report's laid-out pages on a printer and holds the switch that decides which printer
 * system does it. A print request lays the report out, settles on a device, optionally lets the
 * user narrow the pages, then hands a painter to the shared page drawing. Callers reach the system
 * through one accessor, which prefers an installed substitute over the built-in one.
 */
#include "report/Printing.h"

#include "AppError.h"
#include "report/Errors.h"
#include "report/Report.h"
#include "ui/Ui.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

NoPrinterInstalled::NoPrinterInstalled()
    : AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("No printer is installed on this workstation."))
{
}

namespace {

class WorkstationPrinters : public PrinterSystem {
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

    bool print(Report& report, const QString& printerName, bool withDialog) override
    {
        // Laying out first lets a failed fetch surface before a printer is looked up. The
        // reference points into the report's cache, so nothing may invalidate the report until the
        // painting ends.
        const Document& doc = report.document();
        const QString name = printerName.isEmpty() ? defaultPrinterName() : printerName;
        if (name.isEmpty()) throw NoPrinterInstalled();
        if (!printerNames().contains(name))
            throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The printer %1 is not installed on this workstation.").arg(name));
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setPageLayout(doc.layout);
        printer.setDocName(doc.title);
        int from = 0, to = int(doc.pages.size()) - 1;
        if (withDialog) {
            QPrintDialog dialog(&printer);
            dialog.setObjectName(QStringLiteral("dlgPrint"));
            dialog.setMinMax(1, int(doc.pages.size()));
            if (ui::current().execModal(&dialog) != QDialog::Accepted) return false;
            if (printer.printRange() == QPrinter::PageRange) {
                // The dialog counts pages from 1 and paintPages from 0: pages 2 to 3 become 1 and
                // 2.
                from = printer.fromPage() - 1;
                to = printer.toPage() - 1;
            }
        }
        QPainter painter;
        if (!painter.begin(&printer))
            throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The printer %1 could not be started.").arg(name));
        paintPages(painter, printer, doc, from, to);
        painter.end();
        return true;
    }
};

WorkstationPrinters g_workstation;
PrinterSystem* g_installed = nullptr;

} // namespace

PrinterSystem& printerSystem()
{
    return g_installed ? *g_installed : g_workstation;
}

void installPrinterSystem(PrinterSystem* system)
{
    g_installed = system;
}

} // namespace report
