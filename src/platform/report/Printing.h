#pragma once
// The workstation's printers as the report engine sees them. Tests install a printer system of
// their own that records the print jobs instead of sending them to a printer.
#include "AppError.h"

#include <QString>
#include <QStringList>

namespace report {

class Report;

// A print on a workstation that has no printer at all. The viewers, which offer Save as PDF,
// say so in a plain sentence instead of reporting a failure.
class NoPrinterInstalled : public AppError {
public:
    NoPrinterInstalled();
};

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Device names of the installed printers, in the system's order.
    virtual QStringList printerNames() = 0;
    // The workstation's default printer; empty when none is set.
    virtual QString defaultPrinterName() = 0;
    // Prints every page of the report on the named printer (empty: the default printer), with
    // the print dialog when asked. False when the user cancelled the dialog. Throws
    // NoPrinterInstalled without any printer, AppError when there is no such printer or the print
    // fails.
    virtual bool print(Report& report, const QString& printerName, bool withDialog) = 0;
};

PrinterSystem& printerSystem();
// Installs another printer system (not owned); null goes back to the workstation's printers.
void installPrinterSystem(PrinterSystem* system);

} // namespace report
