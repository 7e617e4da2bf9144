/*
 * Prints the purchase subsidiary ledger for a period in one of three layouts: for one location, as
 * a summary, or in full for one purchase type or all. The check boxes open and close each other's
 * controls, and cmdOK_Click then tests them in a fixed order to pick the template. No rows are
 * prepared beforehand; the templates get the dates and keys as parameters. The location and
 * summary layouts need the client test kwzt(), which also governs the export offer.
 */
#include "reports/ledger/frmDateRange.h"

#include "startup/ListLoaders.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QKeyEvent>

INV_REGISTER_WINDOW(frmDateRange)

using namespace modInventory;
using reports::usDate;

frmDateRange::frmDateRange(QWidget* parent) : QDialog(parent), reports::ReportWindow(this)
{
    setupUi(this);
    wireHandlers();
    // &Close is no cancel button: Esc does nothing.
    setEscapeButton(nullptr);
    // No entry keys: Enter, the apostrophe and lower case reach the controls as typed.
}

bool frmDateRange::kwzt() const { return gstrClientName == QLatin1String("KWZT"); }

void frmDateRange::Form_Load()
{
    line(100);
    // The server's date is preferred; the workstation's clock serves only when that date is not
    // valid. The same day then caps both date boxes, so no future day can be picked.
    const QDate today = gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
    for (QDateEdit* d : {dpStart, dpEnd}) {
        d->setDate(today);
        d->setMaximumDate(today);
    }
    if (ReportType == QLatin1String("1")) setWindowTitle(QStringLiteral("Report Physical Count (Old Format)"));
    frmLocation->setEnabled(false);
    line(102);
    LoadTransType(*cboTransType, false);
    line(104);
    LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setTag(cboLocation->BoundText());
    chkLocInclude->setVisible(false);
    if (!kwzt()) {
        frmLocation->setVisible(false);
        chkSum->setVisible(false);
    }
}

void frmDateRange::cboTransType_LostFocus() { cboTransType->setTag(purchaseType()); }

void frmDateRange::cboLocation_Change() { locationChanged(*cboLocation); }

void frmDateRange::cboLocation_Validate(bool& Cancel) { validateLocation(*cboLocation, Cancel); }

// All types and the summary shut each other out: ticking one disables the other's box. The
// location choice appears only with all types.
void frmDateRange::chkAll_Click()
{
    const bool all = chkAll->isChecked();
    cboTransType->setEnabled(!all);
    if (kwzt()) {
        chkSum->setEnabled(!all);
        // Hiding the box does not clear its tick, which is why cmdOK_Click tests chkAll together
        // with chkLocInclude.
        chkLocInclude->setVisible(all);
    }
}

void frmDateRange::chkLocInclude_Click()
{
    frmLocation->setEnabled(chkLocInclude->isChecked());
    cboLocation->setEnabled(chkLocInclude->isChecked());
}

void frmDateRange::chkSum_Click()
{
    cboTransType->setEnabled(!chkSum->isChecked());
    chkAll->setEnabled(!chkSum->isChecked());
}

void frmDateRange::cmdClose_Click() { unload(); }

QString frmDateRange::purchaseType() const
{
    // The shown text must match an entry exactly and that entry must be the current one. If entry
    // 2 is chosen and the text is then typed over with something unlisted, findText gives -1 and
    // the result is empty, not the key of entry 2.
    const int i = cboTransType->findText(cboTransType->currentText().trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 || i != cboTransType->currentIndex()) return {};
    return cboTransType->BoundText().trimmed();
}

void frmDateRange::cmdOK_Click()
{
    line(100);
    const QDate first = dpStart->date(), last = dpEnd->date();
    const QString start = usDate(first), end = usDate(last);
    const bool all = chkAll->isChecked();
    reports::PrintJob job;
    line(102);
    if (kwzt() && all && chkLocInclude->isChecked()) {
        const QString location = locationId(*cboLocation);
        if (location.isEmpty()) {
            cboLocation->setFocus();
            return;
        }
        // The 0 in third place is the value the full ledger below uses for all types.
        job.report = {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt"), {start, end, 0, location}, {}};
    } else if (kwzt() && !all && chkSum->isChecked()) {
        job.report = {QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt"), {start, end, 0}, {}};
    } else {
        // A typed or foreign purchase type is refused, never read as "all types".
        int type = 0;
        if (!all) {
            bool number = false;
            // An empty key converts to 0, the value for all types; only the number flag tells the
            // two apart. A key of "3" gives type 3 with the flag set.
            type = purchaseType().toInt(&number);
            if (!number) {
                ui::MsgBox(QStringLiteral("Please select a purchase type."), ui::Buttons::OK, ui::Icon::Information);
                cboTransType->setFocus();
                return;
            }
        }
        const QVariantList values{start, end, type};
        // InvoiceSummary gets the same three values as the ledger, so both cover the same period
        // and type.
        job.report = {QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"), values, {{QStringLiteral("InvoiceSummary"), values}}};
    }
    job.caption = QStringLiteral("Purchase Subsidiary Ledger (ALL)");
    job.groupTree = true;
    job.askExport = kwzt();
    line(104);
    print(job);
}
