#pragma once
// The frame of the report-selection windows: the small dialogs of the Reports menu that ask for a
// location, a period and a few choices, fill a report work table and open a template in the viewer.
//
//     class frmX : public QDialog, public reports::ReportWindow, public Ui::frmX { ... };
//     frmX::frmX(QWidget* parent) : QDialog(parent), reports::ReportWindow(this) { setupUi(this); wireHandlers(); useEntryKeys(); }
//
// What the frame gives a window:
// - Location combos (ui::DataCombo filled by LoadLocation): the ID is the row's item data, never
//   cut out of a padded text. The combo's Tag carries the chosen ID: "0" right after the fill, the
//   bound ID of the selected row after a text change (locationChanged), "" when no row is chosen;
//   validateLocation (from the window's cboX_Validate) resolves the typed name with the access
//   check ("Unauthorized Access..." comes from ValidateLocation) and keeps the focus in the list on
//   an empty, unknown or refused name. Cancel buttons (noValidation) and Esc close unchecked.
// - Multi-select lists (QListWidget rows with the key as item data): keyPattern gives
//   "*1*,*12*", names joins the shown names with " , ".
// - checkPeriod: "Invalid Report Period..." (plain box) for a start after the end, or an end after
//   today where the window forbids it.
// - print(PrintJob): one printing run. The hourglass; the template opened into gobjReport with its
//   parameters in order and its sub-reports'; the fill and the reading of the rows on a worker
//   thread (ReportRun.h: own connection, same session key, one transaction, progress and Cancel
//   after half a second); the window's own export question (when the job asks it) writing
//   "<export name or template base>.yyyy.MM.dd.hh.mm.ss.xlsx" (".txt" for a plain-text export) into
//   the documents folder; the window closes; the
//   viewer opens with the job's caption and group tree. The job may put its question after the
//   window has closed, or after the viewer has opened. A failure raises to the handler's guard
//   (the "Application Error" box): the window stays open with its inputs, gobjReport is what it
//   was, no viewer and no file. Cancel ends the run silently with the same state. The frame leaves
//   the program-wide export flag as it found it (the summary per location, the corrections by range
//   and the tax-bureau list turn it on themselves); while it is on, OpenMainReport's own question
//   comes as well, after the fill when the job fills work tables.
#include "db/Connection.h"
#include "reports/ReportRun.h"
#include "ui/DataCombo.h"
#include "ui/Window.h"

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <utility>

class QAbstractButton;
class QListWidget;
namespace report { class Report; }

namespace reports {

// A template of a run, its parameter values by position, and its sub-reports' values by position.
struct TemplateCall {
    QString file;
    QVariantList parameters;
    QList<std::pair<QString, QVariantList>> subreports;
};

struct PrintJob {
    // Fills the work tables on the run's connection inside its transaction; empty when the template
    // reads the tables themselves. It writes only the rows of report::sessionKey().
    std::function<void(db::Connection&, RunProgress&)> fill;
    TemplateCall report;
    // When not empty, the template's parameters by name instead (OpenMainReport2).
    QVariantMap namedParameters;
    // The viewer.
    QString caption;
    bool groupTree = false;
    // The window's own export question; its folder (empty: the user's documents).
    bool askExport = false;
    QString exportFolder;
    // The export file's name before its time stamp (empty: the template's base name), and when the
    // question comes: before the window closes, once it has closed and before the viewer opens, or
    // with the viewer open.
    QString exportName;
    enum class ExportAt { BeforeClose, AfterClose, AfterViewer };
    ExportAt exportAt = ExportAt::BeforeClose;
    // The export file's whole name, no time stamp added (empty: the name above).
    QString exportFileName;
    // The export as the report's plain-text layout (".txt") instead of a workbook (".xlsx").
    bool exportAsText = false;
};

class ReportWindow : public ui::Window {
public:
    // What the last run did (tests read it): the path of the exported file, if any.
    QString exportedFile() const { return m_exported; }

protected:
    explicit ReportWindow(QWidget* self) : ui::Window(self) {}

    // The stock rooms (warehouses and dispensing areas; at GOVRT the user's own), the
    // workstation's default preselected; Tag "0" as after every fill.
    static void loadStockRooms(ui::DataCombo& combo);
    // Every active location (for lists of several).
    static void loadAllLocations(ui::DataCombo& combo);
    // The current user's own locations, the workstation's default preselected.
    static void loadUserLocations(ui::DataCombo& combo);
    static void locationChanged(ui::DataCombo& combo);
    static void validateLocation(ui::DataCombo& combo, bool& Cancel, bool accessCheck = true);
    // The supplier "...": the supplier search on the typed code fills code and name, or clears both.
    // Its failures are shown in a box.
    static void searchSupplier(QLineEdit& code, QLineEdit& name);
    // The chosen location's ID ("" when none, also for the "0" right after the fill unless the
    // combo shows a row, whose key is taken then).
    static QString locationId(const ui::DataCombo& combo);
    static QString locationName(const ui::DataCombo& combo) { return combo.Text().trimmed(); }

    // A button that closes the window: pressing it runs no location check.
    static void noValidation(QAbstractButton* button);

    // Multi-select lists: rows carry their key as Qt::UserRole data.
    static void fillList(QListWidget& list, const db::Rows& rows, const QString& textColumn, const QString& keyColumn);
    static QStringList selectedKeys(const QListWidget& list);
    static QString keyPattern(const QListWidget& list);    // "*1*,*12*"
    static QString names(const QListWidget& list);         // "PHARMACY , WARD 3"

    // False (after "Invalid Report Period...") when start > end, or end > today unless allowed.
    static bool checkPeriod(const QDate& start, const QDate& end, bool allowFutureEnd);

    // One printing run (above). False when the user cancelled it.
    bool print(const PrintJob& job);

private:
    void offerExport(const PrintJob& job, report::Report& r);
    QString m_exported;
};

// "mm/dd/yyyy", as every window sends its dates.
QString usDate(const QDate& d);
// "yyyy/mm/dd".
QString isoSlashDate(const QDate& d);

} // namespace reports
