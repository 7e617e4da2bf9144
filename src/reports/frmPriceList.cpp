#include "reports/frmPriceList.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmPriceList)
INV_REGISTER_WINDOW(frmPriceIncreaseProoflistFromMaster)

using namespace modInventory;

frmPriceList::frmPriceList(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
    // Cancel is the window's cancel button: Esc presses it, the location unchecked.
    setEscapeButton(cmdOptions_1);
}

void frmPriceList::Form_Load()
{
    line(100);
    loadStockRooms(*cboLocation);
}

void frmPriceList::cboLocation_Change() { locationChanged(*cboLocation); }

void frmPriceList::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// The checklist has one order: the sort options rest meanwhile, keeping their choice.
void frmPriceList::chkPrint_Click() { fraSorting->setEnabled(!chkPrint->isChecked()); }

void frmPriceList::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QString location = locationId(*cboLocation);
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    line(102);
    reports::PrintJob job;
    job.fill = [location](db::Connection& run, reports::RunProgress&) { sp_Inv_PriceList(run, location, report::sessionKey()); };
    const QString file = chkPrint->isChecked()        ? QStringLiteral("rptPriceCheckList.rpt")
                         : optSorting_0->isChecked() ? QStringLiteral("rptPriceList.rpt")
                                                     : QStringLiteral("rptPriceListAlpha.rpt");
    job.report = {file, {locationName(*cboLocation)}, {}};
    job.caption = QStringLiteral("Price List");
    job.groupTree = true;
    line(104);
    print(job);
}

frmPriceIncreaseProoflistFromMaster::frmPriceIncreaseProoflistFromMaster(QWidget* parent)
    : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    // Neither button is the cancel button: Esc does nothing.
    setEscapeButton(nullptr);
    // No entry keys: Enter in the code box searches, elsewhere keys reach the controls.
    // Neither button is the default one.
    cmdOptions_0->setDefault(false);
    cmdOptions_0->setAutoDefault(false);
    cmdOptions_1->setAutoDefault(false);
    cmdSearch->setAutoDefault(false);
    // Cancel checks the item code like any other control (the close box does not).
    cmdOptions_1->setProperty("CausesValidation", true);
    m_item.emplace(*txtItemCode, *txtItemName, reports::CodeLookup::itemMaster());
}

void frmPriceIncreaseProoflistFromMaster::Form_Load()
{
    line(100);
    dtpPeriod_0->setDate(QDate::currentDate());
    dtpPeriod_1->setDate(QDate::currentDate());
}

void frmPriceIncreaseProoflistFromMaster::txtItemCode_GotFocus() { m_item->gotFocus(); }

void frmPriceIncreaseProoflistFromMaster::txtItemCode_KeyPress(int& KeyAscii) { m_item->keyPress(KeyAscii); }

void frmPriceIncreaseProoflistFromMaster::txtItemCode_Validate(bool& Cancel) { m_item->validate(Cancel); }

void frmPriceIncreaseProoflistFromMaster::cmdSearch_Click()
{
    line(100);
    m_item->search();
}

void frmPriceIncreaseProoflistFromMaster::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    line(102);
    // The inputs go as they are: an empty code, a start after the end.
    reports::PrintJob job;
    job.report = {QStringLiteral("rptPrintPriceIncreaseProoflist_FromMaster.rpt"),
                  {txtItemCode->text().trimmed(), reports::usDate(dtpPeriod_0->date()), reports::usDate(dtpPeriod_1->date()), Address1,
                   Company},
                  {}};
    job.caption = QStringLiteral("Purchase Subsidiary Ledger");   // the viewer caption this list has always had
    job.groupTree = true;
    line(104);
    print(job);
}
