/*
 * Drives a list page and an edit page over one code table. The grid's row sets m_selectedCode, and
 * a change to the edit page makes tabBuildFile_Click set the enabled states, load that code and
 * mark the entries as saved. A save runs validate, then the table's own save inside a transaction,
 * then LoadList, which returns to the list page. setup must run before the rest, because it fills
 * the control pointers that the other methods use unchecked.
 */
#include "masters/codetables/MaintenanceWindow.h"

#include "AppError.h"
#include "masters/RecordSaves.h"
#include "masters/codetables/EditKeys.h"
#include "records/CodeTables.h"
#include "reporting/ReportServices.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

namespace masters {

namespace {

// A missing or wrongly typed control stops the window while setup runs, so the pointers stored
// there are not null afterwards.
template <typename T>
T* control(QWidget* window, const char* name)
{
    T* c = window->findChild<T*>(QLatin1String(name));
    if (!c) throw AppError(424, window->objectName(), QStringLiteral("The window has no control %1.").arg(QLatin1String(name)));
    return c;
}

// The failures a window shows in its own box; the end of the program and an abandoned
// transaction go on to the guard.
template <typename F>
bool trapping(F&& body, const std::function<void(const std::exception&)>& show)
{
    try {
        body();
        return true;
    } catch (const ui::ProgramEnded&) {
        // Listed ahead of the std::exception handler, so that the general handler cannot take
        // these two should they derive from it.
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        // show runs while the exception is still being handled; showFailure relies on this to
        // rethrow it.
        show(e);
        return false;
    }
}

} // namespace

MaintenanceWindow::MaintenanceWindow(QWidget* parent) : QWidget(parent), ui::Window(this) {}

db::Connection& MaintenanceWindow::ActiveConnection() const
{
    return m_connection ? *m_connection : modInventory::Connection();
}

bool MaintenanceWindow::canWrite() const
{
    return codeTableRight();
}

void MaintenanceWindow::setup(const Setup& s)
{
    // The copy keeps only the pointer to the list's specification, which must therefore outlive
    // the window: each default listing reads it again.
    m_setup = s;
    m_tab = control<QTabWidget>(this, "tabBuildFile");
    m_search = control<QLineEdit>(this, "txtSearch");
    m_inactive = control<QCheckBox>(this, "chkActive");
    m_grid = control<ui::FlexGrid>(this, s.grid);
    const char* options[] = {"cmdOptions_0", "cmdOptions_1", "cmdOptions_2", "cmdOptions_3", "cmdOptions_4"};
    for (int i = 0; i < 5; ++i) m_options[i] = control<QPushButton>(this, options[i]);
    m_sorting[0] = control<QRadioButton>(this, "optSorting_0");
    m_sorting[1] = control<QRadioButton>(this, "optSorting_1");
    m_editFrame = control<QWidget>(this, s.editFrame);
    m_code = control<QLineEdit>(this, "txtCode");
    m_description = control<QLineEdit>(this, "txtDescription");
    m_status[0] = control<QRadioButton>(this, "optStatus_0");
    m_status[1] = control<QRadioButton>(this, "optStatus_1");
    m_save = control<QPushButton>(this, "cmdSave");
    m_cancel = control<QPushButton>(this, "cmdCancel");

    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_BrowserReload,
                                               QStyle::SP_DialogSaveButton, QStyle::SP_DialogCloseButton};
    for (int i = 0; i < 5; ++i) m_options[i]->setIcon(style()->standardIcon(pictures[i]));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_options[4]->setProperty("CausesValidation", false);
    // The list page's search, filter and order are no entries of the record.
    m_entries.leaveOut({m_tab->widget(0), m_search, m_inactive, m_grid, m_sorting[0], m_sorting[1]});

    m_grid->setSelectionByRow(true);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid's events are wired here, as the grids of these windows have names of their own.
    connect(m_grid, &ui::FlexGrid::DblClick, this, [this] {
        run(m_grid->objectName() + QStringLiteral("_DblClick"), [this] { cmdOptions_Click(1); });
    });
    // The filter sees a key before the grid does, which lets eventFilter keep Enter and the search
    // letters from it.
    m_grid->installEventFilter(this);
    connect(m_grid, &ui::FlexGrid::RowColChange, this, [this] {
        run(m_grid->objectName() + QStringLiteral("_RowColChange"), [this] {
            // Row changes count only while the grid is enabled and holds records. Records start at
            // row 1, and column 0 holds the code.
            if (m_grid->isEnabled() && m_hasRows && m_grid->Row() >= 1) m_selectedCode = m_grid->TextMatrix(m_grid->Row(), 0);
        });
    });
}

bool MaintenanceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // Only keys that gridKeyDown has handled stop here; the others go on to the grid.
        if (gridKeyDown(e->key(), e->modifiers())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------------- opening and the list

void MaintenanceWindow::Form_Load()
{
    line(100);
    m_selectedCode.clear();
    m_pendingSearch.clear();
    m_hasRows = false;
    // Comes before openingState, because a tab change here can run SetEditMode, whose states
    // openingState must then replace.
    m_tab->setCurrentIndex(0);
    openingState();
    line(102);
    LoadList();
    line(104);
    formLoaded();
}

db::Rows MaintenanceWindow::listRows(db::Connection& c, const QString& search, bool inactive, bool byCode)
{
    // Needs m_setup.list. A window that leaves it null must override this method and listCaptions,
    // which reads it too.
    return sp_Inv_ListCodeTable(c, *m_setup.list, search, inactive, byCode);
}

QStringList MaintenanceWindow::listCaptions() const
{
    QStringList captions{QStringLiteral("Code"), QLatin1String(m_setup.list->descriptionCaption)};
    if (m_setup.list->extraColumn) captions << QLatin1String(m_setup.list->extraCaption);
    return captions << QStringLiteral("Status");
}

bool MaintenanceWindow::LoadList()
{
    ui::WaitCursor busy;
    db::Rows rows;
    const bool listed = trapping(
        [&] {
            db::Connection& c = ActiveConnection();
            db::Savepoint savepoint(&c);
            rows = listRows(c, m_pendingSearch, m_inactive->isChecked(), m_sorting[0]->isChecked());
        },
        [this](const std::exception& e) { showFailure(e, m_setup.failures); });
    if (!listed) return false;   // the grid keeps its rows; the search stays pending

    // Set before bind and setRow, as the RowColChange handler tests it and either call may raise
    // that event.
    m_hasRows = !rows.isEmpty();
    m_grid->bind(rows, listCaptions());
    m_grid->setColWidth(0, ui::FlexGrid::twips(1100));
    m_grid->setColWidth(1, ui::FlexGrid::twips(4000));
    // The code and description have fixed widths; the columns after them, an extra one if the
    // table has it and the status, fit their contents.
    for (int col = 2; col < m_grid->Cols(); ++col) m_grid->resizeColumnToContents(col);
    m_grid->setEnabled(m_hasRows);
    // The grid is enabled first, since the RowColChange handler ignores a disabled grid; the first
    // record can then become the selected code.
    if (m_hasRows) m_grid->setRow(1);
    // A search serves one successful listing. After Enter on "AB" the list is read with "AB", and
    // a later REFRESH passes an empty search, even if the box still shows "AB".
    m_pendingSearch.clear();
    // This is how a finished save gets back to the list. On the list page it is skipped, so the
    // buttons keep their states.
    if (m_tab->currentIndex() != 0) showPage(0);
    return true;
}

void MaintenanceWindow::showFailure(const std::exception& e, Failures how)
{
    const QString description = ui::describe(e);
    switch (how) {
    case Failures::Notice: modErrorHandling::ShowError(description); break;
    case Failures::PlainBox: ui::MsgBox(description); break;
    // A bare throw needs an exception in flight, so this method may be called only from a catch
    // handler, as trapping does.
    case Failures::Guard: throw;   // the handler's guard shows the box
    }
}

// ------------------------------------------------------------------------- pages

void MaintenanceWindow::showPage(int page)
{
    // NEW opens the edit page also while its tab is disabled (an empty list).
    m_tab->setTabEnabled(page, true);
    if (m_tab->currentIndex() != page) m_tab->setCurrentIndex(page);   // runs tabBuildFile_Click
}

// These states hold until the first page change. The listing in Form_Load stays on page 0 and does
// not run SetEditMode, so EDIT starts enabled even when no rows are found.
void MaintenanceWindow::openingState()
{
    const bool write = canWrite();
    m_options[0]->setEnabled(write);
    for (int i = 1; i < 5; ++i) m_options[i]->setEnabled(true);
    m_tab->setTabEnabled(1, true);
    m_editFrame->setEnabled(write);
    m_save->setEnabled(write);
    m_cancel->setEnabled(true);
    findChild<QWidget*>(QStringLiteral("fraSorting"))->setEnabled(true);
    m_inactive->setEnabled(true);
    m_editKeys = false;
}

void MaintenanceWindow::SetEditMode(bool editing)
{
    const bool write = canWrite();
    m_grid->setEnabled(!editing && m_hasRows);
    m_options[0]->setEnabled(!editing && write);
    m_options[1]->setEnabled(!editing && m_hasRows);
    m_options[2]->setEnabled(!editing && m_hasRows);
    switch (m_setup.printing) {
    case Printing::FollowsRows: m_options[3]->setEnabled(!editing && m_hasRows); break;
    case Printing::ListPage: m_options[3]->setEnabled(!editing); break;
    case Printing::Always: m_options[3]->setEnabled(true); break;
    }
    // Skipped while editing, because the edit tab is then the current one and disabling it would
    // make QTabWidget move away. Back on an empty list the tab closes, and showPage opens it again
    // for NEW.
    if (!editing) m_tab->setTabEnabled(1, m_hasRows);
    m_editFrame->setEnabled(editing && write);
    m_save->setEnabled(editing && write);
    // Depends on editing alone: a user without the write right sees a disabled frame but can still
    // go back.
    m_cancel->setEnabled(editing);
    findChild<QWidget*>(QStringLiteral("fraSorting"))->setEnabled(!editing);
    m_inactive->setEnabled(!editing);
    // Form_KeyPress reads this, so Enter, the apostrophe and letters get the edit page's treatment
    // only there.
    m_editKeys = editing;
}

void MaintenanceWindow::tabBuildFile_Click(int PreviousTab)
{
    const int page = m_tab->currentIndex();
    if (page == PreviousTab) return;
    line(100);
    // Must precede the loading below: it enables the edit frame, and focusField does nothing for a
    // disabled box.
    SetEditMode(page == 1);
    pageChanged(page == 1);
    if (page == 1) {
        line(102);
        LoadRecord(m_selectedCode);
        // Marked after the boxes are filled, so that the loaded values are the starting point and
        // do not count as typed work when the window closes.
        m_entries.markSaved();
        focusField(m_description);
    } else if (m_grid->isEnabled() && m_grid->isVisible()) {
        m_grid->setFocus();
    }
}

void MaintenanceWindow::LoadRecord(const QString& code)
{
    // Reset before anything can fail, so a new entry or a failed load cannot carry the previous
    // record's version into a save.
    m_loadedVersion.reset();
    trapping(
        [&] {
            // A blank code means a new entry; NEW clears m_selectedCode to arrive here.
            if (code.trimmed().isEmpty()) {
                newRecord();
                return;
            }
            db::Savepoint savepoint(&ActiveConnection());
            if (!loadRecord(code)) ui::MsgBox(QStringLiteral("Error Loading Record..."), ui::Buttons::OK, ui::Icon::Critical);
        },
        [](const std::exception& e) { ui::MsgBox(ui::describe(e)); });
}

void MaintenanceWindow::newRecord()
{
    m_code->setText(QStringLiteral("New"));
    m_description->clear();
    setStatus(QStringLiteral("A"));
}

// ------------------------------------------------------------------------- the option buttons

void MaintenanceWindow::cmdOptions_Click(int Index)
{
    switch (Index) {
    case 0:   // NEW
        // Asked again at the click, because the button's state dates from the opening or the last
        // page change.
        if (!canWrite()) {
            modErrorHandling::ShowInfo(QStringLiteral("Access denied."));
            return;
        }
        m_selectedCode.clear();
        showPage(1);
        break;
    case 1:   // EDIT
        // Read from the grid again because NEW clears the selected code. After NEW and Cancel the
        // same row is still current and no row change has restored its code; without this line
        // EDIT would open a new entry.
        if (m_grid->isEnabled() && m_hasRows && m_grid->Row() >= 1) m_selectedCode = m_grid->TextMatrix(m_grid->Row(), 0);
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

void MaintenanceWindow::PrintList()
{
    if (m_setup.reportTemplate.isEmpty()) return;
    line(100);
    QVariantList parameters;
    if (m_setup.statusParameter) parameters << (m_inactive->isChecked() ? QStringLiteral("I") : QStringLiteral("A"));
    {
        // The block ends the wait cursor before the viewer opens, so a modal report does not run
        // under it.
        ui::WaitCursor busy;
        modInventory::OpenMainReport(modTools::GetReportPath(m_setup.reportTemplate), parameters);
    }
    line(102);
    if (m_setup.modalReport) modInventory::ShowReportViewerModal(false, m_setup.reportTitle);
    else modInventory::ShowReportViewer(false, m_setup.reportTitle);
}

// ------------------------------------------------------------------------- keys of the list page

bool MaintenanceWindow::gridKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        run(m_grid->objectName() + QStringLiteral("_KeyDown"), [this] { cmdOptions_Click(1); });
        return true;
    }
    // Shift is not in the mask, so Shift+A still starts a search, while Ctrl+C stays with the
    // grid.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return ui::typeIntoSearch(m_search, key, true);
}

void MaintenanceWindow::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        m_pendingSearch = m_search->text();
        // The listing runs whatever the focus setting. The focus moves only after it succeeds with
        // rows, since an empty list disables the grid and leaves the user in the search box.
        if (LoadList() && !m_setup.searchKeepsFocus && m_grid->isEnabled() && m_grid->isVisible()) m_grid->setFocus();
    } else if (m_setup.upperCaseSearch && KeyAscii >= 'a' && KeyAscii <= 'z') {
        // Only a to z are raised, so "b" (98) becomes "B" (66) and accented letters stay as typed.
        KeyAscii = QChar(char16_t(KeyAscii)).toUpper().unicode();
    }
}

void MaintenanceWindow::chkActive_Click()
{
    LoadList();
}

void MaintenanceWindow::optSorting_Click(int Index)
{
    // The index is not needed: LoadList reads the order from the first radio button.
    Q_UNUSED(Index);
    LoadList();
}

void MaintenanceWindow::Form_KeyPress(int& KeyAscii)
{
    if (m_editKeys) editPageKeyPress(KeyAscii, QApplication::focusWidget(), ownEnterBoxes());
}

// ------------------------------------------------------------------------- the edit page

bool MaintenanceWindow::isNewEntry() const
{
    // The text newRecord puts in the code box is the mark of a new entry, so both places must use
    // the same literal.
    return m_code->text() == QLatin1String("New");
}

QString MaintenanceWindow::statusChosen() const
{
    return m_status[0]->isChecked() ? QStringLiteral("A") : QStringLiteral("I");
}

void MaintenanceWindow::setStatus(const QString& status)
{
    // Any status other than "I", a blank one included, shows as active and is saved as "A".
    if (status == QLatin1String("I")) m_status[1]->setChecked(true);
    else m_status[0]->setChecked(true);
}

void MaintenanceWindow::focusField(QWidget* w)
{
    if (w && w->isEnabled() && w->isVisible()) w->setFocus();
}

void MaintenanceWindow::showRefusal(const Refusal& r)
{
    if (r.notice) modErrorHandling::ShowInfo(r.text);
    else ui::MsgBox(r.text, ui::Buttons::OK, ui::Icon::Critical);
}

bool MaintenanceWindow::validate()
{
    if (m_description->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid Description..."), ui::Buttons::OK, ui::Icon::Critical);
        focusField(m_description);
        return false;
    }
    return true;
}

void MaintenanceWindow::cmdSave_Click()
{
    line(100);
    if (!canWrite()) {
        modErrorHandling::ShowInfo(QStringLiteral("Access denied."));
        return;
    }
    line(102);
    if (!validate()) return;
    line(104);
    // A save can stop in three ways: trapping returns false on a failure, saveUnlessChanged
    // returns false, or save fills in a refusal. Each returns before markSaved, so the typed work
    // stays on the page and still counts as unsaved.
    std::optional<Refusal> refusal;
    bool unchanged = true;
    const bool saved = trapping(
        [&] {
            unchanged = saveUnlessChanged([&] {
                db::Connection& c = ActiveConnection();
                db::Transaction t(c);
                refusal = save(c);
                // A refusal skips the commit, so the transaction ends without keeping anything
                // save wrote.
                if (!refusal) t.commit();
            });
        },
        [this](const std::exception& e) { showFailure(e, m_setup.saveFailures.value_or(m_setup.failures)); });
    if (!saved) return;
    if (!unchanged) {
        focusField(m_description);
        return;
    }
    if (refusal) {
        showRefusal(*refusal);
        focusField(m_description);
        return;
    }
    line(106);
    // Comes before the listing: if LoadList fails the edit page stays open, but its entries are
    // already stored and closing must not ask about them.
    m_entries.markSaved();
    LoadList();
}

void MaintenanceWindow::cmdCancel_Click()
{
    // The boxes are not restored here. Typed work is dropped because the next change to the edit
    // page loads the record afresh.
    showPage(0);
}

void MaintenanceWindow::Form_QueryUnload(int& Cancel)
{
    line(100);
    // Nothing to ask on the list page, nor while Save is disabled because the user may not write.
    if (m_tab->currentIndex() != 1 || !m_save->isEnabled()) return;
    if (!m_entries.mayClose(m_save)) Cancel = 1;
}

// ------------------------------------------------------------------------- the pattern's records

bool MaintenanceWindow::loadText(records::TextCodeRecord& r, const QString& code)
{
    r.setActiveConnection(ActiveConnection());
    // The boxes are filled only once the row is found, so a missing row leaves them as they were.
    if (!r.Load(code)) return false;
    m_code->setText(r.Code);
    m_description->setText(r.Description);
    setStatus(r.Status);
    m_loadedVersion = r.EditCount;
    return true;
}

void MaintenanceWindow::saveText(records::TextCodeRecord& r, db::Connection& c)
{
    r.setActiveConnection(c);
    // A new entry is passed as code "0", not as the word shown in the box.
    r.Code = isNewEntry() ? QStringLiteral("0") : m_code->text();
    r.Description = m_description->text();
    r.Status = statusChosen();
    // Empty for a new entry, because LoadRecord resets the version before newRecord runs.
    r.EditCount = m_loadedVersion;
    r.Update();
}

void MaintenanceWindow::showInteger(const records::IntegerCodeRecord& r)
{
    m_code->setText(QString::number(r.Code));
    m_description->setText(r.Description);
    setStatus(r.Status);
    m_loadedVersion = r.EditCount;
}

void MaintenanceWindow::fillInteger(records::IntegerCodeRecord& r, db::Connection& c)
{
    r.setActiveConnection(c);
    // A box showing "17" gives 17. A new entry is tested first and gives 0, the number form of the
    // "0" in saveText.
    r.Code = isNewEntry() ? 0 : m_code->text().trimmed().toInt();
    r.Description = m_description->text();
    r.Status = statusChosen();
    r.EditCount = isNewEntry() ? std::nullopt : m_loadedVersion;
}

} // namespace masters
