/*
 * Opens report templates, fills their parameters and passes them on to a viewer, a printer or an
 * Excel export, and finds the template files on disk. The opening functions put the new report
 * into the shared gobjReport; OpenSubReport works on it, so a main report has to be opened first.
 * Failures take two roads: OpenMainReport, OpenMainReport_Two and ShowReportViewerModal throw an
 * AppError naming the procedure and the step reached, while the others built on Guard handle the
 * error there, and the two openings among them return false. The numbers given to line() are those
 * steps, so each must be set before the work it stands for.
 */
#include "reporting/ReportServices.h"

#include "AppError.h"
#include "Settings.h"
#include "report/Values.h"
#include "reporting/frmReportViewer.h"
#include "reporting/frmReportViewerModal.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace modInventory {

using modErrorHandling::Lines;

namespace {

// One number for all errors rethrown here; the procedure and the original description are carried
// in the text.
constexpr long kRaisedError = vbObjectError + 100;   // -2147221404

// The raised form of a failure of a procedure that passes its errors on.
[[noreturn]] void raise(const std::exception& e, const QString& procedure, int line)
{
    throw AppError(kRaisedError, QStringLiteral("Halvorn.modInventory.") + procedure,
                   modErrorHandling::ApplicationErrorText(describe(e), QStringLiteral("modInventory"), procedure, line));
}

// The desktop's counterpart of the user profile folder; empty when the environment has none.
QString userProfile()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERPROFILE");
#else
    return qEnvironmentVariable("HOME");
#endif
}

bool isNumberValue(const QVariant& v)
{
    return report::asNumber(v).has_value();
}

// Step "export offer" of both openings.
void offerExport(report::Report& r, const QString& folder)
{
    // The name is the template's without its last suffix plus the time of asking, as in
    // "PO.yyyy.MM.dd.HH.mm.ss.xlsx". The time is written with dots because Windows allows no colon
    // in a file name.
    const QString file = QFileInfo(r.path()).completeBaseName() + QLatin1Char('.') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd.HH.mm.ss")) + QStringLiteral(".xlsx");
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(file));
    if (ui::MsgBox(QStringLiteral("Do you wish to export the report?"), ui::Buttons::YesNo, ui::Icon::None,
                   QStringLiteral("Export Report to Disk")) != ui::Answer::Yes)
        return;
    r.exportExcel(path);
    ui::MsgBox(QStringLiteral("Report was successfully exported to ") + path, ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Information"));
}

std::shared_ptr<report::Report> openTemplate(const QString& path)
{
    return report::Report::open(path);
}

} // namespace

void OfferReportExport(report::Report& r)
{
    // Without a profile folder in the environment the export goes to the documents folder,
    // otherwise to the program's own export folder. Both functions create their folder, so it is
    // there before the export writes.
    offerExport(r, userProfile().isEmpty() ? MyDocumentsFolder() : ExportedDocumentsFolder());
}

QString ExportedDocumentsFolder()
{
    const QString dir = QDir(platform::dataFolder()).filePath(QStringLiteral("Exported Documents"));
    QDir().mkpath(dir);
    return dir;
}

QString MyDocumentsFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system names no documents folder, so the result is
    // not empty.
    if (dir.isEmpty()) dir = QDir::homePath();
    QDir().mkpath(dir);
    return dir;
}

// Works on a copy because the other overload may shorten an element of the list it is given.
void OpenMainReport(const QString& ReportPath, const QVariantList& ParamList)
{
    QVariantList copy = ParamList;
    OpenMainReport(ReportPath, copy);
}

// Fills the parameters by position. ParamList is changed in place when the supplier text is cut,
// so the caller sees the shortened text as well.
void OpenMainReport(const QString& ReportPath, QVariantList& ParamList)
{
    Lines line;
    try {
        line(100);
        // n is the last index, -1 for an empty list.
        const int n = int(ParamList.size()) - 1;
        line(102);
        // The supplier list of the requisition print at site QZ fits the template's field.
        if (gstrClientName == QLatin1String("QZ") && ReportPath.right(7) == QLatin1String("RIV.rpt") && ParamList.size() > 1) {
            const QString suppliers = report::toText(ParamList[1]);
            // A text of 180 characters keeps its first 150, and one of exactly 150 is left alone.
            if (suppliers.size() > 150) ParamList[1] = suppliers.left(150);
        }
        line(104);
        std::shared_ptr<report::Report> r = openTemplate(ReportPath);
        // The report is shared from here on, before it is filled. A later failure throws but
        // leaves it in gobjReport, so a caller that catches the error must not take it for a
        // finished report.
        gobjReport = r;
        line(106);
        r->setDocumentText(1, Company);
        r->setDocumentText(2, Address1);
        line(108);
        r->setConnection(&Connection());
        line(110);
        // The shorter side ends the loop: two values for a template with five parameters fill the
        // first two, and surplus values are ignored.
        for (int i = 0; n >= 0 && i <= n && i < r->parameterCount(); ++i) {
            report::ParameterField& field = r->parameter(i);
            const QVariant& element = ParamList[i];
            if (field.name() == QLatin1String("{?@SupplierCode}") || field.name() == QLatin1String("{?SupplierID}")) {
                // These two parameters hold codes, so a value that asNumber accepts is refused as
                // a type mismatch. Any other gets a trailing space: "AB" is passed as "AB ".
                if (isNumberValue(element)) report::throwTypeMismatch();
                field.setValue(report::toText(element) + QLatin1Char(' '));
            } else if (field.type() == report::ValueType::Number || field.type() == report::ValueType::Currency) {
                field.setValue(report::toDouble(element));
            } else if (field.type() == report::ValueType::Boolean) {
                field.setValue(report::toBoolean(element));
            } else if (field.type() == report::ValueType::Date) {
                field.setValue(element);   // a date field takes the date itself
            } else {
                field.setValue(report::toText(element));
            }
        }
        line(112);
        // The offer has to follow the parameters, because a Yes runs the export at once with the
        // values set so far.
        if (gblnExportReport) OfferReportExport(*r);
        line(114);
        // Reached only when all went well; after an error the mode keeps its value.
        gintReportMode = 0;
    } catch (const ui::ProgramEnded&) {
        // Caught ahead of the general handler so that the end of the program is not turned into an
        // AppError.
        throw;
    } catch (const std::exception& e) {
        raise(e, QStringLiteral("OpenMainReport"), line.current());
    }
}

// Differs from OpenMainReport in three ways: values are found by parameter name, a failure returns
// false instead of throwing, and the heading texts can be replaced by the caller.
bool OpenMainReport2(const QString& ReportPath, const QVariantMap& ParamList, const QString& Title, const QString& Address)
{
    const bool ok = modErrorHandling::Guard(QStringLiteral("modInventory"), QStringLiteral("OpenMainReport2"), [&](Lines& line) {
        line(100);
        // Checked first so that a missing template gives a message with its path and whom to
        // contact.
        if (!QFileInfo(ReportPath).isFile())
            throw AppError(vbObjectError + 1, QStringLiteral("Inventory"),
                           QStringLiteral("File not found: ") + ReportPath + QStringLiteral(". Contact EDP/IT/Helpdesk to install this file."));
        line(102);
        const int n = int(ParamList.size());
        line(104);
        std::shared_ptr<report::Report> r = openTemplate(ReportPath);
        gobjReport = r;
        line(106);
        r->setConnection(&Connection());
        line(108);
        // n is the number of map entries, used here as a limit on parameters: with four entries,
        // only the template's first four parameters are visited.
        for (int i = 0; i < n && i < r->parameterCount(); ++i) {
            report::ParameterField& field = r->parameter(i);
            // A name that is not in the map gives an invalid QVariant, not an error, so a misspelt
            // key shows up only in the printed result.
            const QVariant value = ParamList.value(field.templateName());
            // Numbers go through text here and only the leading number is taken, unlike the direct
            // conversion in OpenMainReport.
            if (field.type() == report::ValueType::Number || field.type() == report::ValueType::Currency)
                field.setValue(report::leadingNumber(report::toText(value)));
            else
                field.setValue(value);
        }
        line(110);
        // An empty title or address means the shared Company or Address1.
        r->setDocumentText(1, Title.isEmpty() ? Company : Title);
        r->setDocumentText(2, Address.isEmpty() ? Address1 : Address);
        line(112);
        if (gblnExportReport) offerExport(*r, MyDocumentsFolder());
    });
    // A report that is only half prepared must not stay behind, since PrintPO takes a filled
    // gobjReport as the sign that there is something to show.
    if (!ok) gobjReport.reset();
    return ok;
}

bool OpenSubReport(const QString& SubreportName, const QVariantList& ParamList)
{
    const bool ok = modErrorHandling::Guard(QStringLiteral("modInventory"), QStringLiteral("OpenSubReport"), [&](Lines& line) {
        line(100);
        const int n = int(ParamList.size()) - 1;
        line(102);
        if (!gobjReport)
            throw AppError(91, QStringLiteral("Inventory"), QStringLiteral("Object variable or With block variable not set"));
        report::Report* sub = gobjReport->subreport(SubreportName);
        // A template without this sub-report is no error: the step ends normally and the main
        // report is kept.
        if (!sub) return;
        line(104);
        // The sub-report reads through its report's connection.
        line(106);
        for (int i = 0; n >= 0 && i <= n && i < sub->parameterCount(); ++i) {
            report::ParameterField& field = sub->parameter(i);
            const QVariant& element = ParamList[i];
            if (field.type() == report::ValueType::Number) field.setValue(report::toDouble(element));
            else if (field.type() == report::ValueType::Text) field.setValue(report::toText(element));
            else field.setValue(element);
        }
    });
    // A failed sub-report discards the main report too, so that it cannot be shown without its
    // part.
    if (!ok) gobjReport.reset();
    return ok;
}

// Opens a report and prints it straight away, with no viewer and no export offer. AskPrinter is
// handed on to the print call.
void OpenMainReport_Two(const QString& ReportPath, bool AskPrinter, const QVariantList& ParamList)
{
    Lines line;
    try {
        line(100);
        const int n = int(ParamList.size()) - 1;
        line(102);
        std::shared_ptr<report::Report> r = openTemplate(ReportPath);
        gobjReport = r;
        line(104);
        r->setDocumentText(1, Company);
        r->setDocumentText(2, Address1);
        line(106);
        r->setConnection(&Connection());
        line(108);
        if (n >= 0) {
            for (int i = 0; i < r->parameterCount(); ++i) {
                // Stricter than the other openings: once the list has a value, each template
                // parameter needs one, and a list that is too short raises an error before
                // printing. An empty list skips the parameters altogether.
                if (i > n) throw AppError(9, QStringLiteral("Inventory"), QStringLiteral("Subscript out of range"));
                const QVariant& element = ParamList[i];
                QVariant value = element;
                if (report::isNumeric(element) && !report::toText(element).isEmpty()) {
                    // Numeric values are passed on with two decimals and without thousands commas:
                    // "1,250.5" is first reduced to "1250.5" and then becomes "1250.50". Other
                    // values go through unchanged.
                    QString text = report::toText(element);
                    text.remove(QLatin1Char(','));
                    value = report::formatNumber(report::leadingNumber(text), QStringLiteral("######.00"));
                }
                r->parameter(i).setValue(value);
            }
        }
        line(110);
        // Nothing in the engine interrupts an unattended print (no progress display, no prompt).
        r->print(AskPrinter);
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        raise(e, QStringLiteral("OpenMainReport_Two"), line.current());
    }
}

namespace {

// The control the viewer was asked for from. Just after a message box closed (the print question)
// the box may still hold the focus, or nothing does until the window system activates the main
// window again: then the control of the main window's current sub-window, which the window system
// gives the focus back to.
QWidget* focusedControl()
{
    // A hidden widget may still count as focused, so visibility is tested as well.
    QWidget* w = QApplication::focusWidget();
    if (w && w->isVisible()) return w;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        auto* area = top->findChild<QMdiArea*>();
        QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
        if (!sub || !sub->widget()) continue;
        // A widget remembers which of its children last had the focus even while its window is
        // inactive. If none did, the sub-window's content stands in.
        QWidget* inner = sub->widget()->focusWidget();
        return inner ? inner : sub->widget();
    }
    return QApplication::activeWindow();
}

} // namespace

void ShowReportViewer(bool GroupTree, const QString& Caption)
{
    modErrorHandling::Guard(QStringLiteral("modInventory"), QStringLiteral("ShowReportViewer"), [&](Lines& line) {
        line(100);
        auto* viewer = new frmReportViewer;
        line(102);
        viewer->setShowGroupTree(GroupTree);
        line(104);
        // setCaption does more than set a title: false means there is nothing to show. The window
        // has not been shown yet, so it is deleted directly.
        if (!viewer->setCaption(Caption)) {   // the load failed: the window does not open
            delete viewer;
            return;
        }
        line(106);
        // The opener is looked up before the viewer is shown, because showing it can move the
        // focus.
        viewer->setOpener(focusedControl());
        ui::current().showModeless(viewer);
        // The opener goes on after asking (more questions, a register reloads its list and takes
        // the focus for it): the viewer comes to the front now and again once the opener's
        // handler has ended, after every question it asked.
        viewer->bringToFront();
        // The call runs later, when the viewer may already be closed and deleted. QPointer turns
        // null in that case, where a plain pointer would dangle.
        ui::whenHandlersEnd([target = QPointer<frmReportViewer>(viewer)] {
            if (target) target->reclaimFrontFromOpener();
        });
    });
}

void ShowReportViewerModal(bool GroupTree, const QString& Caption)
{
    Lines line;
    try {
        line(100);
        // Lives on the stack: execModal returns only when the window is done, and the viewer is
        // destroyed on leaving the block, also after an error.
        frmReportViewerModal viewer;
        line(102);
        viewer.setShowGroupTree(GroupTree);
        line(104);
        viewer.setCaption(Caption);
        line(106);
        ui::current().execModal(&viewer);
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        throw AppError(kRaisedError, QStringLiteral("Halvorn.modInventory.ShowReportViewerModal"),
                       modErrorHandling::ApplicationErrorText(describe(e), QStringLiteral("modInventory"),
                                                              QStringLiteral("ShowReportViewerModal"), line.current()));
    }
}

// Returns the shared report state to empty. gobjReport is a shared pointer, so a report that is
// still held elsewhere lives on until that holder lets go.
void resetReportState()
{
    gobjReport.reset();
    gblnExportReport = false;
    gintReportMode = 0;
    gobjPDFCreator.reset();
}

} // namespace modInventory

namespace modTools {

namespace {
// The file of that name in a folder, matching the name ignoring case when there is no exact one.
QString findIn(const QDir& dir, const QString& name)
{
    // An exact match saves listing the folder and also wins over a file that differs only in case.
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile()) return exact;
    if (!dir.exists()) return QString();
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return QString();
}
} // namespace

// Looks for a template from the most specific place to the most general, so a site can replace one
// form by placing a file of the same name in its own folder. For client WUBA, PO.rpt is sought in
// Reports/WUBA, then in Reports.
QString GetReportPath(const QString& FileName)
{
    const QDir program(platform::programFolder());
    const QDir reports(program.filePath(QStringLiteral("Reports")));
    // With an empty client name the site path would be the Reports folder itself, which is
    // searched below anyway.
    if (!modInventory::gstrClientName.isEmpty()) {
        const QString site = findIn(QDir(reports.filePath(modInventory::gstrClientName)), FileName);
        if (!site.isEmpty()) return QDir::cleanPath(site);
    }
    const QString general = findIn(reports, FileName);
    if (!general.isEmpty()) return QDir::cleanPath(general);
    // The last resort is returned without checking that the file exists, so the result is never
    // empty; OpenMainReport2 then reports the missing file with this path.
    return QDir::cleanPath(program.filePath(FileName));
}

} // namespace modTools
