/*
 * Gives report windows their common parts: location combos, supplier lookup, list selections, the
 * period check and the print run. A location's key travels in the combo's tag, which the load,
 * change and validate helpers set and locationId() reads. print() opens the report, fills and
 * reads it on a worker, then unloads the window and shows the viewer, with the export offer at the
 * moment the job names. Until the run has succeeded, the previously current report can be put
 * back.
 */
#include "reports/ReportWindow.h"

#include "AppError.h"
#include "records/clsSupplier.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QScopeGuard>

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace reports {

QString usDate(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
QString isoSlashDate(const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

void ReportWindow::loadStockRooms(ui::DataCombo& combo)
{
    // (At GOVRT the list holds the user's own stock rooms only.)
    modInventory::LoadLocation(combo, true, true, true);
    // The preselected default's key rides with its row: the window never sends the fill's "0".
    combo.setTag(combo.BoundText());
}

void ReportWindow::loadAllLocations(ui::DataCombo& combo)
{
    modInventory::LoadLocation(combo);
    combo.setTag(combo.BoundText());
}

void ReportWindow::loadUserLocations(ui::DataCombo& combo)
{
    modInventory::LoadLocation(combo, false, true, false, false, true);
    combo.setTag(combo.BoundText());
}

// The tag is emptied unless a record is selected and both readings of the combo's text agree, so
// the key of an earlier choice cannot reach locationId() under a newly typed name.
void ReportWindow::locationChanged(ui::DataCombo& combo)
{
    const db::Row* r = combo.selectedRecord();
    combo.setTag(r && combo.currentText() == combo.Text() ? combo.BoundText() : QString());
}

// When nothing is chosen both boxes are emptied, unlike CodeLookup, which leaves them as they
// were. An AppError shows its message and leaves the boxes alone.
void ReportWindow::searchSupplier(QLineEdit& code, QLineEdit& name)
{
    try {
        clsSupplier supplier;
        if (supplier.SearchSupplier(code.text())) {
            code.setText(supplier.SupplierID);
            name.setText(supplier.SupplierName);
        } else {
            code.clear();
            name.clear();
        }
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
    }
}

// On failure the tag is emptied as well as the leave cancelled, so no old key remains behind a
// rejected name. On success Cancel is left as the caller set it.
void ReportWindow::validateLocation(ui::DataCombo& combo, bool& Cancel, bool accessCheck)
{
    QString id;
    bool stockRoom = false;
    // An empty or unknown name shows nothing; a refused one has had "Unauthorized Access...".
    if (!modInventory::ValidateLocation(combo.Text(), id, stockRoom, accessCheck)) {
        combo.setTag(QString());
        Cancel = true;
        return;
    }
    combo.setTag(id);
}

// A tag of "0" stands for no real key and gives way to the combo's bound value; an empty tag is
// returned empty.
QString ReportWindow::locationId(const ui::DataCombo& combo)
{
    const QString tag = combo.Tag().trimmed();
    if (tag == QLatin1String("0")) return combo.BoundText().trimmed();
    return tag;
}

void ReportWindow::noValidation(QAbstractButton* button)
{
    button->setProperty("CausesValidation", false);
}

void ReportWindow::fillList(QListWidget& list, const db::Rows& rows, const QString& textColumn, const QString& keyColumn)
{
    list.clear();
    for (const db::Row& r : rows) {
        // Passing the list as parent appends the item and hands its ownership to the list. The key
        // is kept in the item's user data, where selectedKeys() finds it.
        auto* item = new QListWidgetItem(r.text(textColumn).trimmed(), &list);
        item->setData(Qt::UserRole, r.text(keyColumn).trimmed());
    }
}

// Walks the rows from the top, so the keys come in list order and not in the order they were
// clicked.
QStringList ReportWindow::selectedKeys(const QListWidget& list)
{
    QStringList keys;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected()) keys << list.item(i)->data(Qt::UserRole).toString();
    return keys;
}

// Keys 3 and 7 give "*3*,*7*"; with nothing selected the pattern is empty.
QString ReportWindow::keyPattern(const QListWidget& list)
{
    QStringList parts;
    for (const QString& k : selectedKeys(list)) parts << QLatin1Char('*') + k + QLatin1Char('*');
    return parts.join(QLatin1Char(','));
}

QString ReportWindow::names(const QListWidget& list)
{
    QStringList parts;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected()) parts << list.item(i)->text();
    return parts.join(QStringLiteral(" , "));
}

// Start and end may be the same day, and an end of today passes. A later end is refused unless
// allowFutureEnd is set.
bool ReportWindow::checkPeriod(const QDate& start, const QDate& end, bool allowFutureEnd)
{
    if (start > end || (!allowFutureEnd && end > QDate::currentDate())) {
        ui::MsgBox(QStringLiteral("Invalid Report Period..."));
        return false;
    }
    return true;
}

bool ReportWindow::print(const PrintJob& job)
{
    using modInventory::gobjReport;
    // This copy keeps the earlier report alive while opening the new one replaces the global; a
    // cancel or an error puts it back.
    const std::shared_ptr<report::Report> previous = gobjReport;
    QWidget* self = widget();
    ui::WaitCursor busy;
    std::shared_ptr<report::Report> r;
    // The program-wide export offer of a report whose tables are filled here waits for the rows.
    const bool exportOffer = modInventory::gblnExportReport;
    const bool offerAfterFill = exportOffer && bool(job.fill);
    try {
        {
            if (offerAfterFill) modInventory::gblnExportReport = false;
            // The guard restores the flag when the block ends, also when opening throws, so the
            // switch-off does not outlive this one report.
            const auto restore = qScopeGuard([&] { modInventory::gblnExportReport = exportOffer; });
            if (!job.namedParameters.isEmpty()) {
                if (!modInventory::OpenMainReport2(modTools::GetReportPath(job.report.file), job.namedParameters))
                    throw ui::ActionRefused();   // its box is shown
            } else {
                modInventory::OpenMainReport(modTools::GetReportPath(job.report.file), job.report.parameters);
            }
        }
        // An own reference, so the report survives for the export offers even if the global is
        // reset meanwhile.
        r = gobjReport;
        for (const auto& [name, values] : job.report.subreports)
            if (!modInventory::OpenSubReport(name, values)) throw ui::ActionRefused();   // its box is shown
        // The run below keeps handling events, so without this the user could press Print again,
        // above all before the modal progress window appears.
        self->setEnabled(false);
        // This body runs on the worker thread and must not touch widgets; it reports through p and
        // uses only the connection it is given.
        const bool done = runInBackground([&](db::Connection& c, RunProgress& p) {
            if (job.fill) {
                p.stage(QStringLiteral("Filling the report tables..."));
                job.fill(c, p);
                p.check();
            }
            p.stage(QStringLiteral("Reading the report's rows..."));
            // The fill is not yet committed, so the report must read through the same connection
            // to see its rows.
            r->setConnection(&c);
            qsizetype n = r->rowCount();
            for (const QString& s : r->subreportNames()) {
                // Checked before each subreport, so a cancel need not wait for the remaining ones.
                p.check();
                n += r->subreport(s)->rowCount();
            }
            p.stage(QStringLiteral("Rows read: %L1").arg(n));
        });
        // The worker's connection ended with the run, so the report is moved to the program's
        // connection before anything else uses it, after a cancel too. The catch below does the
        // same for a failed run.
        r->moveToConnection(&modInventory::Connection());
        self->setEnabled(true);
        // After a cancel the window stays open and enabled, with its entries as they were.
        if (!done) {
            gobjReport = previous;
            return false;
        }
        if (offerAfterFill) modInventory::OfferReportExport(*r);
        // This offer lies inside the try, so a failed export puts the previous report back and
        // leaves the window open. The other two moments come after the unload.
        if (job.askExport && job.exportAt == PrintJob::ExportAt::BeforeClose) offerExport(job, *r);
    } catch (...) {
        if (r) r->moveToConnection(&modInventory::Connection());
        self->setEnabled(true);
        gobjReport = previous;
        throw;
    }
    unload();
    if (job.askExport && job.exportAt == PrintJob::ExportAt::AfterClose) offerExport(job, *r);
    modInventory::ShowReportViewer(job.groupTree, job.caption);
    if (job.askExport && job.exportAt == PrintJob::ExportAt::AfterViewer) offerExport(job, *r);
    return true;
}

// A job's exportFileName is used as it stands, with no time stamp or extension added. Otherwise
// the name is built from exportName or the report file's own: Stock.rpt gives "Stock.", the time
// stamp and ".xlsx", or ".txt" for text. The stamp is the time of the question, not of the answer.
void ReportWindow::offerExport(const PrintJob& job, report::Report& r)
{
    const QString folder = job.exportFolder.isEmpty() ? modInventory::MyDocumentsFolder() : job.exportFolder;
    const QString base = job.exportName.isEmpty() ? QFileInfo(r.path()).completeBaseName() : job.exportName;
    const QString file = !job.exportFileName.isEmpty()
        ? job.exportFileName
        : base + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd.HH.mm.ss")) +
            (job.exportAsText ? QStringLiteral(".txt") : QStringLiteral(".xlsx"));
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(file));
    if (ui::MsgBox(QStringLiteral("Do you wish to export the report?"), ui::Buttons::YesNo, ui::Icon::None,
                   QStringLiteral("Export Report to Disk")) == ui::Answer::Yes) {
        if (job.exportAsText) r.exportText(path);
        else r.exportExcel(path);
        // Recorded only once the export has returned without an error, so a declined or failed
        // export leaves the earlier value.
        m_exported = path;
        ui::MsgBox(QStringLiteral("Report was successfully exported to ") + path, ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Information"));
    }
}

} // namespace reports
