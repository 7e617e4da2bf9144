/*
 * Lists, edits and prints the entries of one small code table, picked by m_buildFileType and
 * described by m_spec, which Form_Load must set before anything else runs. Page 0 is the list and
 * page 1 the entry. Commands set m_currentID and change the page; tabBuildFile_Click then sets the
 * controls and loads that entry. A save passes back the version read with the entry and lists
 * again, which returns to page 0. Database failures are shown through noticed, and the window
 * stays open.
 */
#include "masters/buildfile/frmBuildFile.h"

#include "AppError.h"
#include "masters/RecordSaves.h"
#include "masters/codetables/EditKeys.h"
#include "reporting/ReportServices.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QStyle>

INV_REGISTER_WINDOW(frmBuildFile)

namespace {

// The failures this window shows in the error notice; the end of the program and an abandoned
// transaction go on to the guard.
template <typename F>
bool noticed(F&& body)
{
    // The two rethrowing handlers have to stand before the general one, which would otherwise
    // catch these exceptions too if they derive from std::exception. False means the failure has
    // already been shown, so callers only need to stop.
    try {
        body();
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        modErrorHandling::ShowError(ui::describe(e));
        return false;
    }
}

} // namespace

frmBuildFile::frmBuildFile(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    QPushButton* options[] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4};
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_BrowserReload,
                                               QStyle::SP_DialogSaveButton, QStyle::SP_DialogCloseButton};
    for (int i = 0; i < 5; ++i) {
        cmdOptions[i] = options[i];
        cmdOptions[i]->setIcon(style()->standardIcon(pictures[i]));
    }
    cmdOptions[4]->setProperty("CausesValidation", false);
    // The list page's search, filter and order are no entries of the record.
    m_entries.leaveOut({tabBuildFile->widget(0), txtSearch, chkActive, optSorting_0, optSorting_1});
    cmdSave->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    grdListing->setSelectionByRow(true);
    grdListing->verticalHeader()->hide();
    grdListing->horizontalHeader()->setStretchLastSection(true);
    connect(grdListing, &ui::FlexGrid::RowColChange, this, [this] {
        run(QStringLiteral("grdListing_RowColChange"), [this] {
            // The grid is disabled on the edit page, so a row change there cannot replace the
            // entry being edited, nor the 0 of a new one.
            if (grdListing->isEnabled() && m_hasRows) m_currentID = rowID();
        });
    });
    wireHandlers();
}

// Asked again at each use, not stored: on loading, on each page change, on NEW and once more
// before saving.
bool frmBuildFile::canWrite() const
{
    if (m_buildFileType == QLatin1String("Sections")) return modInventory::isLocationTable;
    return modInventory::isSystemSettings;
}

void frmBuildFile::Form_Load()
{
    line(100);
    m_spec = buildFileSpec(m_buildFileType);
    // LoadList, LoadRecord and cmdSave_Click use m_spec unchecked, so a type without a
    // specification has to stop the load here.
    if (!m_spec) throw AppError(380, objectName(), QStringLiteral("There is no list \"%1\" to keep.").arg(m_buildFileType));
    setWindowTitle(m_buildFileType);
    m_currentID = 0;
    m_hasRows = false;
    tabBuildFile->setCurrentIndex(0);
    // Opened, every control stands as designed (NEW by the right); the page states apply from
    // the first page change on.
    const bool write = canWrite();
    cmdOptions[0]->setEnabled(write);
    for (int i = 1; i < 5; ++i) cmdOptions[i]->setEnabled(true);
    tabBuildFile->setTabEnabled(1, true);
    fraEdit->setEnabled(write);
    cmdSave->setEnabled(write);
    line(102);
    LoadList();
}

qint64 frmBuildFile::rowID() const
{
    // Row 0 is the caption row. The 0 returned for it, or for text that is no number, is the same
    // value that marks a new entry.
    if (grdListing->Row() < 1) return 0;
    return grdListing->TextMatrix(grdListing->Row(), 0).toLongLong();
}

bool frmBuildFile::LoadList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Rows rows;
    const bool listed = noticed([&] {
        db::Connection& c = modInventory::Connection();
        db::Savepoint savepoint(&c);
        rows = sp_Inv_ListBuildFile(c, *m_spec, txtSearch->text(), chkActive->isChecked());   // always in ID order
    });
    QApplication::restoreOverrideCursor();
    // After a failure the grid and m_hasRows still describe the previous listing.
    if (!listed) return false;
    // Set ahead of the grid calls because the RowColChange handler reads it.
    m_hasRows = !rows.isEmpty();
    grdListing->bind(rows, {QStringLiteral("ID"), QLatin1String(m_spec->name), QStringLiteral("isActive")});
    grdListing->setColWidth(0, ui::FlexGrid::twips(900));
    grdListing->setColWidth(1, ui::FlexGrid::twips(4000));
    // Enabled before the row is set: the RowColChange handler ignores a disabled grid, and
    // m_currentID would not follow to the first row.
    grdListing->setEnabled(m_hasRows);
    if (m_hasRows) grdListing->setRow(1);
    if (tabBuildFile->currentIndex() != 0) showPage(0);   // a listing on the list page touches the grid alone
    return true;
}

void frmBuildFile::showPage(int page)
{
    // The edit tab is disabled while the list is empty, so NEW has to open it again before going
    // there.
    tabBuildFile->setTabEnabled(page, true);
    if (tabBuildFile->currentIndex() != page) tabBuildFile->setCurrentIndex(page);
}

// Sets the controls for one of the two pages. Without the write right an entry can still be
// opened, but its frame and Save stay disabled and only Cancel leads back. CLOSE is not touched
// and so works on both pages.
void frmBuildFile::SetEditMode(bool editing)
{
    const bool write = canWrite();
    grdListing->setEnabled(!editing && m_hasRows);
    cmdOptions[0]->setEnabled(!editing && write);
    cmdOptions[1]->setEnabled(!editing && m_hasRows);
    cmdOptions[2]->setEnabled(!editing && m_hasRows);
    cmdOptions[3]->setEnabled(!editing && m_hasRows);
    // Left alone while editing, because Qt moves away from a current tab that gets disabled; a
    // first entry in an empty list would lose its page.
    if (!editing) tabBuildFile->setTabEnabled(1, m_hasRows);
    fraEdit->setEnabled(editing && write);
    cmdSave->setEnabled(editing && write);
    cmdCancel->setEnabled(editing);
    fraSorting->setEnabled(!editing);
    chkActive->setEnabled(!editing);
    m_editKeys = editing;
}

void frmBuildFile::tabBuildFile_Click(int PreviousTab)
{
    const int page = tabBuildFile->currentIndex();
    if (page == PreviousTab) return;
    line(100);
    // Comes before the focus is set, since it decides whether the description box or the grid can
    // take it.
    SetEditMode(page == 1);
    if (page == 1) {
        line(102);
        LoadRecord(m_currentID);
        // Taken after the boxes are filled, so that the loaded texts are the starting point and
        // only later typing counts as unsaved.
        m_entries.markSaved();
        if (txtDescription->isEnabled() && txtDescription->isVisible()) txtDescription->setFocus();
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->setFocus();
    }
}

void frmBuildFile::LoadRecord(qint64 id)
{
    // Cleared first, so that a new entry, a missing row or a failed read never carries the version
    // of the entry shown before.
    m_loadedVersion.reset();
    noticed([&] {
        db::Connection& c = modInventory::Connection();
        db::Savepoint savepoint(&c);
        if (id == 0) {
            // A new entry: the ID it would get now; the save draws the ID again.
            txtCode->setText(QString::number(sp_Inv_PeekBuildFileID(c, *m_spec)));
            txtDescription->clear();
            optStatus_0->setChecked(true);
            return;
        }
        const auto row = sp_Inv_LoadBuildFile(c, *m_spec, id);
        if (!row) {
            modErrorHandling::ShowInfo(QStringLiteral("Error loading record"));
            return;
        }
        txtCode->setText(row->text(QStringLiteral("ID")));
        txtDescription->setText(row->text(QStringLiteral("Description")));
        (row->flag(QStringLiteral("isActive")) ? optStatus_0 : optStatus_1)->setChecked(true);
        // Handed back by cmdSave_Click, so that the save can tell whether the row was changed
        // after this read.
        m_loadedVersion = row->integer(QStringLiteral("EditCount"));
    });
}

void frmBuildFile::cmdOptions_Click(int Index)
{
    switch (Index) {
    case 0:
        if (!canWrite()) {
            modErrorHandling::ShowInfo(QStringLiteral("Access denied."));
            return;
        }
        // The ID has to be set before the page changes, because the page change loads whatever
        // m_currentID names.
        m_currentID = 0;
        showPage(1);
        break;
    case 1:
        // With the grid disabled or empty, the entry chosen earlier is kept.
        if (grdListing->isEnabled() && m_hasRows) m_currentID = rowID();
        showPage(1);
        break;
    case 2:
        LoadList();
        break;
    case 3:
        PrintList();
        break;
    case 4:
        unload();
        break;
    default:
        break;
    }
}

// A list added to buildFileSpec needs its template here as well: for a type not in the table,
// value() gives an empty report name.
void frmBuildFile::PrintList()
{
    // The same listing form as the code tables: one template per list, of the status shown.
    static const QHash<QString, QString> templates{{QStringLiteral("Sections"), QStringLiteral("rptSections.rpt")},
                                                   {QStringLiteral("Procurement Methods"), QStringLiteral("rptProcurementMethods.rpt")},
                                                   {QStringLiteral("Source of Fundings"), QStringLiteral("rptSourceOfFundings.rpt")}};
    line(100);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        modInventory::OpenMainReport(modTools::GetReportPath(templates.value(m_buildFileType)),
                                     QVariantList{chkActive->isChecked() ? QStringLiteral("I") : QStringLiteral("A")});
    } catch (...) {
        // Override cursors stack in Qt, so each one set must be taken off again, also when opening
        // the report throws.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    line(102);
    // This window is modal: its report is shown in the modal viewer.
    modInventory::ShowReportViewerModal(false, m_buildFileType);
}

void frmBuildFile::grdListing_DblClick()
{
    cmdOptions_Click(1);
}

void frmBuildFile::grdListing_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == 13) {
        KeyCode = 0;
        cmdOptions_Click(1);
        return;
    }
    // Keys with bit 2 or bit 4 of Shift set are not search text: Shift 1 gives 1 & 6 = 0 and goes
    // on, Shift 3 gives 2 and returns. Enter was handled above whatever the mask.
    if ((Shift & 6) != 0) return;
    if (ui::typeIntoSearch(txtSearch, KeyCode, true)) KeyCode = 0;
}

void frmBuildFile::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        // The focus stays in the search box when the listing failed or found nothing, so the text
        // can be corrected at once.
        if (LoadList() && grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
    } else if (KeyAscii >= 'a' && KeyAscii <= 'z') {
        KeyAscii = QChar(char16_t(KeyAscii)).toUpper().unicode();
    }
}

void frmBuildFile::chkActive_Click()
{
    LoadList();
}

void frmBuildFile::optSorting_Click(int Index)
{
    Q_UNUSED(Index);
    LoadList();
}

void frmBuildFile::Form_KeyPress(int& KeyAscii)
{
    // m_editKeys follows SetEditMode, so keys typed on the list page are not treated as entry
    // keys.
    if (m_editKeys) masters::editPageKeyPress(KeyAscii, QApplication::focusWidget());
}

void frmBuildFile::cmdSave_Click()
{
    line(100);
    if (!canWrite()) {
        modErrorHandling::ShowInfo(QStringLiteral("Access denied."));
        return;
    }
    line(102);
    if (txtDescription->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Description is required."), ui::Buttons::OK, ui::Icon::Critical);
        if (txtDescription->isVisible()) txtDescription->setFocus();
        return;
    }
    line(104);
    bool unchanged = true;
    const bool saved = noticed([&] {
        // A record changed elsewhere is caught inside and sets `unchanged` to False, while any
        // other failure reaches noticed and sets `saved` to False. In both cases the edit page
        // stays open with the typed text.
        unchanged = masters::saveUnlessChanged([&] {
            db::Connection& c = modInventory::Connection();
            db::Transaction t(c);
            sp_Inv_SaveBuildFile(c, *m_spec, m_currentID, txtDescription->text(), optStatus_0->isChecked(), m_loadedVersion);
            t.commit();
        });
    });
    if (!saved || !unchanged) return;
    line(106);
    // Marked before the listing: if that fails, the edit page stays open, and closing it must not
    // ask about entries already written.
    m_entries.markSaved();
    LoadList();
}

void frmBuildFile::cmdCancel_Click()
{
    // Leaves without asking or writing; the typed text is replaced when an entry is next loaded.
    showPage(0);
}

void frmBuildFile::Form_QueryUnload(int& Cancel)
{
    line(100);
    // There is something to ask about only on the edit page, and only for a user who may save.
    // Setting Cancel to 1 keeps the window open.
    if (tabBuildFile->currentIndex() != 1 || !cmdSave->isEnabled()) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}
