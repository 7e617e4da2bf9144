/*
 * Collects a location, a period and two either-or choices and hands them to the proof-list
 * printing service, bypassing the frame's print run. The click handler reads the location from the
 * combo's Tag, which the load and change handlers keep up to date.
 */
#include "reports/doh/frmProofList.h"

#include "reporting/DocumentPrinting.h"
#include "startup/ListLoaders.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmProofList)

frmProofList::frmProofList(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmProofList::Form_Load()
{
    line(100);
    const QDate today = QDate::currentDate();
    txtStartDate->setDate(today);
    txtEndDate->setDate(today);
    optInPatient_0->setChecked(true);
    optDisplay_0->setChecked(true);
    // The user's own locations, the workstation's default chosen.
    modInventory::LoadLocation(*cboLocation, false, true, false, false, true);
    // This must follow the fill: it puts the preselected location into the Tag, so printing works
    // even if the user never touches the combo.
    cboLocation->setTag(cboLocation->BoundText());
}

void frmProofList::cboLocation_Change() { locationChanged(*cboLocation); }

void frmProofList::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

void frmProofList::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // The location's code ("0" or empty too) and the dates go as they stand.
    const QString location = cboLocation->Tag().trimmed();
    const QDate start = txtStartDate->date();
    const QDate end = txtEndDate->date();
    line(102);
    modInventory::PrintPriceIncreaseProofList(location, optInPatient_0->isChecked() ? QStringLiteral("I") : QStringLiteral("O"), start, end,
                                              optDisplay_0->isChecked() ? QStringLiteral("I") : QStringLiteral("D"));
    // A failure raised by the printing call skips this line, and the window stays open.
    unload();
}
