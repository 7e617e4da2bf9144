/*
 * Lets the user pick a location and several classifications, then describes one print run for the
 * frame: a fill of the work table, the template with its parameters, and the viewer settings. The
 * load handler fills both lists, and the click handler starts the run only when a classification
 * and a location are chosen.
 */
#include "reports/frmConsolidatedClassification.h"

#include "AppError.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ForOrderFill.h"
#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QListWidget>

INV_REGISTER_WINDOW(frmConsolidatedClassification)

using namespace modInventory;

frmConsolidatedClassification::frmConsolidatedClassification(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    // No entry keys: keys go to the focused control.
}

void frmConsolidatedClassification::Form_Load()
{
    line(100);
    // The user's own locations, the workstation's default preselected.
    LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setTag(cboLocation->BoundText());
    LoadClassification();
}

void frmConsolidatedClassification::LoadClassification()
{
    try {
        fillList(*lstClassification,
                 Connection().rows(QStringLiteral("SELECT ItemClassificationName, ItemClassificationID FROM tbInvClassification "
                                                  "WHERE Status = 'A' ORDER BY ItemClassificationName")),
                 QStringLiteral("ItemClassificationName"), QStringLiteral("ItemClassificationID"));
    } catch (const ui::ProgramEnded&) {
        // Handlers are tried in order, so with this one first ProgramEnded always travels on to
        // the caller instead of ending in the box below.
        throw;
    } catch (const AppError& e) {
        // The error stops here and Form_Load completes. When the query fails the list is not
        // filled, so it offers nothing new to select.
        ui::MsgBox(QStringLiteral("Called from: Sub LoadClassification -") + e.description());
    }
}

void frmConsolidatedClassification::cboLocation_Change() { locationChanged(*cboLocation); }

void frmConsolidatedClassification::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmConsolidatedClassification::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QStringList classes = selectedKeys(*lstClassification);
    if (classes.isEmpty()) return;   // nothing chosen: nothing happens
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    const bool useMinStock = MinimumOrAverage;
    reports::PrintJob job;
    // The fill runs on the worker thread, so it captures copies of the inputs and touches no
    // widget.
    job.fill = [location, classes, useMinStock](db::Connection& run, reports::RunProgress&) {
        reports::fillForOrder(run, report::sessionKey(), location, classes, useMinStock);
    };
    // The values go by position, so their order must match the template's parameters. Keys 1 and
    // 12 give *1*,*12*, where the stars keep *1* from also occurring inside the entry for 12.
    job.report = {QStringLiteral("rptForOrder_KWZT.rpt"),
                  {location, keyPattern(*lstClassification), names(*lstClassification), Company, Address1, locationName(*cboLocation)},
                  {}};
    job.caption = QStringLiteral("For Order Report");
    job.groupTree = true;
    job.askExport = gstrClientName == QLatin1String("KWZT");
    line(104);
    // The result can be ignored: after a cancelled run the window is still open with its inputs,
    // ready for another try.
    print(job);
}
