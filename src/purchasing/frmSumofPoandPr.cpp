/*
 * Asks for a location and a period, then opens the summary of purchase orders and requisitions for
 * them in the report viewer. The tag of cboLocation carries the location's ID between the
 * handlers: the change and validate handlers write it, and button 0 reads it as the report's first
 * parameter. An Excel copy, where one is offered, is written before the viewer opens.
 */
#include "purchasing/frmSumofPoandPr.h"

#include "purchasing/PurchasingSupport.h"
#include "reporting/ReportServices.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmSumofPoandPr)

using namespace modInventory;

frmSumofPoandPr::frmSumofPoandPr(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
}

void frmSumofPoandPr::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation);
    cboLocation->setCurrentIndex(-1);
    dpStart->setDate(gdteServerDate.date());
    dpEnd->setDate(gdteServerDate.date());
}

void frmSumofPoandPr::cboLocation_Change()
{
    // An ID is kept only while a record is selected and both texts agree; otherwise the tag is
    // emptied, so that the ID of an earlier choice can't reach the report.
    const db::Row* r = cboLocation->selectedRecord();
    cboLocation->setTag(r && cboLocation->currentText() == cboLocation->Text() ? r->text(QStringLiteral("LocationID")) : QString());
}

void frmSumofPoandPr::cboLocation_Validate(bool& Cancel)
{
    QString id;
    bool stockRoom = false;
    // A name that is no location of the list, an empty one too, keeps the focus in the box.
    if (!ValidateLocation(cboLocation->Text(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmSumofPoandPr::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const QString location = cboLocation->Tag().trimmed();
    line(102);
    ui::WaitCursor busy;
    OpenMainReport(modTools::GetReportPath(QStringLiteral("PoandPRreport.rpt")), QVariantList{location, dpStart->date(), dpEnd->date()});
    unload();
    line(104);
    // At KWZT the left operand is false, so neither the question nor the copy happens.
    if (gstrClientName != QLatin1String("KWZT")
        && ui::MsgBox(QStringLiteral("Do you wish to export the report?"), ui::Buttons::YesNo, ui::Icon::Question,
                      QStringLiteral("Export Report to Disk")) == ui::Answer::Yes)
        purchasing::exportExcelCopy(*gobjReport, MyDocumentsFolder(),
                                    QStringLiteral("Summary of PO and PR.%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))),
                                    QStringLiteral("Summary of PO and PR"));
    line(106);
    ShowReportViewer(true, QStringLiteral("Summary of PO and PR"));
}
