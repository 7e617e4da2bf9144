/*
 * Shows the undelivered purchase orders of one location in the report viewer and afterwards offers
 * an Excel copy. The ID of the location waits in the tag of cboLocation until button 0 reads it;
 * the text of the box goes to the report as second parameter. The window is closed before the
 * viewer opens, so what is needed later is fetched first.
 */
#include "purchasing/frmUndeliveredPO.h"

#include "purchasing/PurchasingSupport.h"
#include "reporting/ReportServices.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QFileInfo>

INV_REGISTER_WINDOW(frmUndeliveredPO)

using namespace modInventory;

frmUndeliveredPO::frmUndeliveredPO(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
}

void frmUndeliveredPO::Form_Load()
{
    line(100);
    if (ReportType == 1) setWindowTitle(QStringLiteral("Undelivered PO Report"));
    LoadLocation(*cboLocation, true, true, true);
    QString id;
    bool stockRoom = false;
    // A location already in the box after loading gets its ID into the tag here, so the report can
    // run without the user touching the box.
    if (ValidateLocation(cboLocation->Text(), id, stockRoom, false)) cboLocation->setTag(id);
}

void frmUndeliveredPO::cboLocation_Change()
{
    const db::Row* r = cboLocation->selectedRecord();
    cboLocation->setTag(r && cboLocation->currentText() == cboLocation->Text() ? r->text(QStringLiteral("LocationID")) : QString());
}

void frmUndeliveredPO::cboLocation_Validate(bool& Cancel)
{
    QString id;
    bool stockRoom = false;
    // A name that is no location of the list, an empty one too, keeps the focus in the box.
    if (!ValidateLocation(cboLocation->Text(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmUndeliveredPO::cmdOptions_Click(int Index)
{
    line(100);
    // Either button turns the program-wide export offer on for every later report.
    gblnExportReport = true;
    // A ReportType other than 1 closes the window on button 0 too, without a report.
    if (Index != 0 || ReportType != 1) {
        unload();
        return;
    }
    const QString location = cboLocation->Tag().trimmed();
    line(102);
    const QString file = optSorting_0->isChecked() ? QStringLiteral("POreport.rpt") : QStringLiteral("POreport2.rpt");
    {
        ui::WaitCursor busy;
        OpenMainReport(modTools::GetReportPath(file), QVariantList{location, cboLocation->Text()});
    }
    const QString caption = windowTitle();
    // This own reference keeps the report alive for the export below, even if gobjReport is given
    // another report while the viewer is up.
    std::shared_ptr<report::Report> shown = gobjReport;
    unload();
    line(104);
    ShowReportViewer(false, caption);
    if (ui::MsgBox(QStringLiteral("Do you wish to export the report?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Export Report to Disk")) == ui::Answer::Yes)
        purchasing::exportToDataFolder(*shown, QFileInfo(file).completeBaseName() + QDate::currentDate().toString(QStringLiteral("MMddyyyy"))
                                                   + QStringLiteral(".xlsx"));
}
