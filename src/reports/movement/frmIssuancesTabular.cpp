/*
 * Prints the issuances of one location and one item class for half a year. Form_Load fills the
 * lists, and button 0 checks the location and then the class before it builds the job; the other
 * index closes the window.
 */
#include "reports/movement/frmIssuancesTabular.h"

#include "startup/ListLoaders.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmIssuancesTabular)

frmIssuancesTabular::frmIssuancesTabular(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmIssuancesTabular::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
    modInventory::LoadItemClass(*cboClass);
    // The limit keeps later years from being picked.
    dpYear->setMaximumDate(QDate::currentDate());
    dpYear->setDate(QDate::currentDate());
    if (ReportType == 1) setWindowTitle(QStringLiteral("Yearly Issuances Report"));
}

void frmIssuancesTabular::cboLocation_Change() { locationChanged(*cboLocation); }

void frmIssuancesTabular::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmIssuancesTabular::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // Other report types print nothing and leave the window open.
    if (ReportType != 1) return;
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    // The class is the listed row the box shows: its key is the row's, never cut out of the text.
    const bool listed = cboClass->selectedRecord() && cboClass->currentText() == cboClass->Text();
    // A row chosen earlier does not count once its text has been typed over: the key is then empty
    // and the user is asked again.
    const QString classId = listed ? cboClass->BoundText().trimmed() : QString();
    if (classId.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select an item class."), ui::Buttons::OK, ui::Icon::Information);
        cboClass->setFocus();
        return;
    }
    line(102);
    reports::PrintJob job;
    // The second half of 2023 goes out as 2023.0 and 2. The class name is only for show and is cut
    // to 90 characters.
    job.report = {QStringLiteral("IssuancesReport.rpt"),
                  {classId, double(dpYear->date().year()), optFirst->isChecked() ? 1 : 2, cboClass->Text().left(90).trimmed(),
                   location.trimmed(), locationName(*cboLocation)},
                  {}};
    job.caption = QStringLiteral("Report on Issuances");
    line(104);
    print(job);
}
