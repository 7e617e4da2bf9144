/*
 * Collects a supplier and a document number, settles which stored record they mean, and opens the
 * matching report. The record can come from leaving the number box, the invoice picker, Proceed or
 * the RR list; each of these goes through holdRecord, which stores it with the supplier and number
 * on screen. Printing accepts the held record only while both boxes still show that pair and
 * otherwise looks it up again. WhatReport and SummaryCode, set by the opener, steer the caption,
 * the lookups and the choice of report.
 */
#include "payables/frmPrintInvoice.h"

#include "AppError.h"
#include "records/clsSupplier.h"
#include "reporting/ReportServices.h"
#include "server/procs/payables/InvoicePrintProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmPrintInvoice)

using namespace modInventory;

namespace {
// Compares the client name without regard to case, so "kwzt" and "KWZT" are the same site.
bool atSite(const char* code)
{
    return gstrClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}
} // namespace

frmPrintInvoice::frmPrintInvoice(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The activated signal comes from a choice by the user, not from the clearing and filling in
    // txtDocNum_Validate. The choice only moves the focus to the print button; cmdOptions_Click
    // reads the chosen record from the list.
    connect(cbRRNumber, &QComboBox::activated, this, [this] { run(QStringLiteral("cbRRNumber_Click"), [this] { cmdOptions_0->setFocus(); }); });
    wireHandlers();
    useEntryKeys();
}

void frmPrintInvoice::Form_Load()
{
    line(100);
    // Hiding has an effect beyond looks: cmdOptions_Click ignores the RR list and the lot option
    // while they are hidden.
    for (QWidget* w : {static_cast<QWidget*>(lblLot), static_cast<QWidget*>(txtLot), static_cast<QWidget*>(lblRR), static_cast<QWidget*>(txtRRNo),
                       static_cast<QWidget*>(lblRRNumber), static_cast<QWidget*>(cbRRNumber), static_cast<QWidget*>(chkPrintLotNumber),
                       static_cast<QWidget*>(cmdProceed)})
        w->setVisible(false);
    cmdProceed->setEnabled(false);
    // At KWZT the invoice picker lists a period.
    m_byPeriod = atSite("KWZT");
    for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(dtpReportDate), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(dtEndDate)})
        w->setVisible(m_byPeriod);
    const QDate today = QDate::currentDate();
    dtpReportDate->setDate(today);
    dtEndDate->setDate(today);
    frmIncludes->setVisible(atSite("TRUK"));
    setCaption();
}

void frmPrintInvoice::Form_Activate()
{
    setCaption();
}

// Runs at load and again at each activation. Any SummaryCode other than "PU" gives the returns
// caption whatever WhatReport says; with "PU" and a WhatReport other than 1 or 2 the caption stays
// as it was.
void frmPrintInvoice::setCaption()
{
    if (SummaryCode != QLatin1String("PU")) setWindowTitle(QStringLiteral("Print Returns to Supplier by Document #..."));
    else if (WhatReport == 2) setWindowTitle(QStringLiteral("Print Receiving Report"));
    else if (WhatReport == 1) setWindowTitle(QStringLiteral("Print Invoice"));
}

// The trimmed texts of both boxes act as the key of the held record. Editing either box makes the
// key stop matching, so no other code has to clear the record. Both boxes must show their final
// text before this is called.
void frmPrintInvoice::holdRecord(qint64 record)
{
    m_record = record;
    m_recordSupplier = txtSupplierCode->text().trimmed();
    m_recordDocument = txtDocNum->text().trimmed();
}

// Returns the held record while its key matches, else queries and holds the first row. With record
// 57 held for supplier S1 and number 1001, changing the number to 1002 forces a new query. No rows
// gives 0, and since 0 never counts as held, the next call asks the database again.
qint64 frmPrintInvoice::currentRecord()
{
    if (m_record > 0 && m_recordSupplier == txtSupplierCode->text().trimmed() && m_recordDocument == txtDocNum->text().trimmed())
        return m_record;
    const db::Rows rows = sp_Inv_DocumentsOfInvoice(Connection(), txtDocNum->text(), txtSupplierCode->text(), SummaryCode);
    holdRecord(rows.isEmpty() ? 0 : rows.first().int64(QStringLiteral("RecordNumber")));
    return m_record;
}

void frmPrintInvoice::cmdSearch_Click()
{
    line(100);
    clsSupplier supplier;
    supplier.setActiveConnection(Connection());
    if (supplier.SearchSupplier(QString())) {
        txtSupplierCode->setText(supplier.SupplierID);
        txtSupplierName->setText(supplier.SupplierName);
        txtDocNum->setFocus();
    } else {
        txtSupplierCode->setFocus();
    }
}

void frmPrintInvoice::txtSupplierCode_Validate(bool& Cancel)
{
    // An empty code may be left and only clears the name; an unsuccessful search sets Cancel.
    const QString code = txtSupplierCode->text().trimmed();
    try {
        if (code.isEmpty()) {
            txtSupplierName->clear();
            return;
        }
        clsSupplier supplier;
        supplier.setActiveConnection(Connection());
        if (supplier.SearchSupplier(code)) {
            txtSupplierCode->setText(supplier.SupplierID);
            txtSupplierName->setText(supplier.SupplierName);
        } else {
            Cancel = true;
        }
    } catch (const AppError& e) {
        // After a database error the message is shown but Cancel stays false, so the error does
        // not tie the user to the box.
        ui::MsgBox(e.description());
    }
}

void frmPrintInvoice::txtDocNum_Validate(bool& Cancel)
{
    const QString number = txtDocNum->text().trimmed();
    // An empty number passes here without a message; Proceed and printing test for it themselves.
    if (number.isEmpty()) return;
    try {
        const db::Rows rows = sp_Inv_DocumentsOfInvoice(Connection(), number, txtSupplierCode->text(), SummaryCode);
        if (rows.isEmpty()) {
            ui::MsgBox(QStringLiteral("Invoice number does not exist..."));
            Cancel = true;
            return;
        }
        // The first row is held at once, so a number with a single document needs no further
        // choice. With two or more, the RR list appears and its current entry takes over when a
        // receiving report is printed.
        holdRecord(rows.first().int64(QStringLiteral("RecordNumber")));
        const bool many = rows.size() >= 2;
        lblRRNumber->setVisible(many);
        cbRRNumber->setVisible(many);
        // Cleared even when the list stays hidden, so entries of an earlier number do not remain.
        // Each new entry carries its record number as item data.
        cbRRNumber->clear();
        if (many)
            for (const db::Row& r : rows) cbRRNumber->addItem(r.text(QStringLiteral("RRNumber")), r.int64(QStringLiteral("RecordNumber")));
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    }
}

void frmPrintInvoice::cmdInvoice_Click()
{
    line(100);
    // The picker is made by its registered name and talked to through properties, so this file
    // does not depend on its class. It lives until the end of this method, which lets the results
    // be read after the dialog has closed.
    std::unique_ptr<QWidget> picker(ui::windows::create(QStringLiteral("frmInvoiceList")));
    if (!picker) {
        modErrorHandling::ShowInfo(QStringLiteral("Invoice Information: the window frmInvoiceList is not built yet."));
        return;
    }
    picker->setProperty("EnableSearch", true);
    picker->setProperty("InvoiceNum", txtDocNum->text());
    picker->setProperty("SupplierID", txtSupplierCode->text());
    picker->setProperty("LocationID", QString());
    picker->setProperty("SummaryCode", SummaryCode);
    picker->setProperty("PU_Type", puType());
    // The dates travel as text with year first, so 5 March 2024 is passed as "2024/03/05".
    if (m_byPeriod) {
        picker->setProperty("PrintWithTransDate", true);
        picker->setProperty("StartDate", dtpReportDate->date().toString(QStringLiteral("yyyy/MM/dd")));
        picker->setProperty("EndDate", dtEndDate->date().toString(QStringLiteral("yyyy/MM/dd")));
    }
    ui::Window* window = ui::Window::of(picker.get());
    // The properties have to be set before this load. If the load fails, the boxes and the held
    // record stay as they were.
    if (window && !window->load()) return;
    line(102);
    if (auto* dialog = qobject_cast<QDialog*>(picker.get())) ui::current().execModal(dialog);
    // The number goes into its box first, because holdRecord takes its key from the boxes. This
    // happens however the dialog was closed.
    txtDocNum->setText(picker->property("InvoiceNum").toString());
    // The picked report, for the supplier and number it was picked for; the RR list is the old one.
    holdRecord(qint64(picker->property("Recordnumber").toDouble()));
    cmdOptions_0->setFocus();
}

// Ticking switches to the search by RR number: both option buttons go off until cmdProceed_Click
// has found a report. Unticking clears the RR number and turns them on again. The RR and lot
// options each disable the other while ticked.
void frmPrintInvoice::chkPrintRRNumber_Click()
{
    line(100);
    const bool on = chkPrintRRNumber->isChecked();
    chkPrintLotNumber->setEnabled(!on);
    lblRR->setVisible(on);
    txtRRNo->setVisible(on);
    if (!on) txtRRNo->clear();
    cmdProceed->setEnabled(on);
    cmdOptions_0->setEnabled(!on);
    cmdOptions_1->setEnabled(!on);
}

void frmPrintInvoice::cmdProceed_Click()
{
    line(100);
    if (txtDocNum->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Invoice number required."));
        txtDocNum->setFocus();
        return;
    }
    if (txtRRNo->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("RR number required."));
        txtRRNo->setFocus();
        return;
    }
    line(102);
    // The receiving report must match document number, RR number, supplier and summary code
    // together; 0 means none was found.
    const qint64 record = sp_Inv_FindRRByNumber(Connection(), txtDocNum->text(), txtRRNo->text(), txtSupplierCode->text(), SummaryCode);
    if (record == 0) {
        modErrorHandling::ShowInfo(QStringLiteral("RR number not found."));
        txtRRNo->setFocus();
        return;
    }
    // Held for the pair on screen, so the print that follows takes this report without another
    // query. The option buttons come back only now.
    holdRecord(record);
    cmdOptions_0->setEnabled(true);
    cmdOptions_1->setEnabled(true);
}

void frmPrintInvoice::chkPrintLotNumber_Click()
{
    line(100);
    // The lot search switches off the invoice picker and the RR option. Ticking empties the lot
    // and document boxes; unticking leaves their texts.
    const bool on = chkPrintLotNumber->isChecked();
    cmdInvoice->setEnabled(!on);
    chkPrintRRNumber->setEnabled(!on);
    lblLot->setVisible(on);
    txtLot->setVisible(on);
    if (on) {
        txtLot->clear();
        txtDocNum->clear();
    }
}

void frmPrintInvoice::cmdOptions_Click(int Index)
{
    line(100);
    if (Index == 1) {
        unload();
        return;
    }
    // Only reports 1 and 2 are known here; any other value does nothing and leaves the window
    // open.
    if (WhatReport != 1 && WhatReport != 2) return;
    ui::WaitCursor busy;
    if (txtSupplierCode->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Insert Value for Supplier"));
        txtSupplierCode->setFocus();
        return;
    }
    if (txtDocNum->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please Insert Value for Invoice Number"));
        txtDocNum->setFocus();
        return;
    }
    line(102);
    const QString document = txtDocNum->text().trimmed();
    const QString supplier = txtSupplierCode->text().trimmed();
    // True only for a receiving report with the lot option both shown and ticked, and not at
    // GOVRT, which has its own report. A lot print needs no record, so the lookup below is
    // skipped.
    const bool byLot = WhatReport == 2 && !atSite("GOVRT") && !chkPrintLotNumber->isHidden() && chkPrintLotNumber->isChecked();
    qint64 record = 0;
    if (!byLot) {
        // The entry in the RR list counts only while the held pair still equals the boxes. After
        // an edit the list belongs to the earlier number, and currentRecord looks the new one up
        // instead.
        if (WhatReport == 2 && !cbRRNumber->isHidden() && cbRRNumber->currentIndex() >= 0 &&
            m_recordSupplier == supplier && m_recordDocument == document)
            holdRecord(cbRRNumber->currentData().toLongLong());
        record = currentRecord();
        if (record == 0) {
            ui::MsgBox(QStringLiteral("Invoice number does not exist..."));
            txtDocNum->setFocus();
            return;
        }
    }
    line(104);
    QString caption = QStringLiteral("Receiving Report");
    // The order of the branches sets the priority: invoice or return first, then the GOVRT form,
    // the lot search, the correction form, and last the short or normal form. The reports differ
    // in what identifies the document: some take number and supplier as text, others the record
    // number passed as a double.
    if (WhatReport == 1) {
        caption = QStringLiteral("Print Invoice");
        if (SummaryCode == QLatin1String("PU"))
            OpenMainReport(modTools::GetReportPath(QStringLiteral("rptInvoice.rpt")), QVariantList{document, supplier});
        else
            OpenMainReport(modTools::GetReportPath(QStringLiteral("rptReturnByDocument.rpt")), QVariantList{double(record), supplier});
    } else if (atSite("GOVRT")) {
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptInvoiceGOV.rpt")), QVariantList{document, supplier});
    } else if (byLot) {
        // The main report and its subreport get the same three values, so both describe the same
        // lot.
        const QVariantList lot{Company, Address1, txtLot->text().trimmed()};
        OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew_SearchByLotNumber.rpt")), lot);
        OpenSubReport(QStringLiteral("SummaryRRForm"), lot);
    } else if (IsPrintRRWithCorrection) {
        OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew_withCorrection.rpt")), QVariantList{Company, Address1, document, supplier});
    } else {
        OpenMainReport(modTools::GetReportPath(chkRRShort->isChecked() ? QStringLiteral("RRFormNew_Short.rpt") : QStringLiteral("RRFormNew.rpt")),
                       QVariantList{Company, Address1, double(record)});
    }
    line(106);
    // The window closes before the viewer opens. The caption is a local text and does not depend
    // on the window.
    unload();
    ShowReportViewer(false, caption);
}
