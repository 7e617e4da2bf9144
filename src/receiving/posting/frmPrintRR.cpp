/*
 * Finds one document by supplier code and document number and opens its report in the viewer. The
 * checks of the two boxes look up the supplier and the number as they are entered, and
 * cmdOptions_Click looks the number up once more to get the record number it prints. m_summaryCode
 * chooses between invoices and returns for the caption, the lookup and the template.
 */
#include "receiving/posting/frmPrintRR.h"

#include "AppError.h"
#include "records/clsSupplier.h"
#include "reporting/ReportServices.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmPrintRR)

using namespace modInventory;

frmPrintRR::frmPrintRR(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
    useEntryKeys();
}

void frmPrintRR::Form_Load()
{
    setWindowTitle(m_summaryCode == QLatin1String("PU") ? QStringLiteral("Print Invoice") : QStringLiteral("Print Returns to Supplier by Document #..."));
}

void frmPrintRR::cmdSearch_Click()
{
    // Makes the check below search with an empty code, whatever is typed in the box.
    m_browse = true;
    txtSupplierCode->setFocus();
    bool cancel = false;
    txtSupplierCode_Validate(cancel);
}

void frmPrintRR::txtSupplierCode_Validate(bool& Cancel)
{
    const QString code = txtSupplierCode->text().trimmed();
    try {
        if (!code.isEmpty() || m_browse) {
            clsSupplier supplier;
            supplier.setActiveConnection(Connection());
            // The code and name of the supplier found replace what was typed. An empty box without
            // m_browse skips the search and only clears the name.
            if (supplier.SearchSupplier(m_browse ? QString() : code)) {
                txtSupplierCode->setText(supplier.SupplierID);
                txtSupplierName->setText(supplier.SupplierName);
            } else {
                Cancel = true;
            }
        } else {
            txtSupplierName->clear();
        }
        m_browse = false;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    }
}

void frmPrintRR::txtDocNum_Validate(bool& Cancel)
{
    const QString number = txtDocNum->text().trimmed();
    // An empty number may be left behind here; cmdOptions_Click refuses it before printing.
    if (number.isEmpty()) return;
    try {
        if (sp_Inv_FindRRByInvoice(Connection(), number, txtSupplierCode->text(), m_summaryCode) == 0) {
            ui::MsgBox(QStringLiteral("Invoice number does not exist..."));
            Cancel = true;
        }
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    }
}

void frmPrintRR::cmdOptions_Click(int Index)
{
    line(100);
    if (Index == 1) {
        unload();
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid Invoice Number..."));
        txtDocNum->setFocus();
        return;
    }
    line(102);
    // Looked up again because the supplier may have changed since the number was checked. A result
    // of 0 means no such document.
    const qint64 record = sp_Inv_FindRRByInvoice(Connection(), txtDocNum->text(), txtSupplierCode->text(), m_summaryCode);
    if (record == 0) {
        ui::MsgBox(QStringLiteral("Invoice number does not exist..."));
        txtDocNum->setFocus();
        return;
    }
    line(104);
    ui::WaitCursor busy;
    if (m_summaryCode == QLatin1String("PU"))
        OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew.rpt")), QVariantList{Company, Address1, double(record)});
    else
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptReturnByDocument.rpt")), QVariantList{double(record), txtSupplierCode->text().trimmed()});
    line(106);
    ShowReportViewer(false, QStringLiteral("Receiving Report"));
}
