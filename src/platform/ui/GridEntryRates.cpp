// ctlGrid, the rate grids' face of the grid-entry engine.
#include "ui/GridEntry.h"

#include "AppError.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace ui {

// ------------------------------------------------------------------ ctlGrid

ctlGrid::ctlGrid(QWidget* parent) : GridEntryEngine(Mode::OnCommit, parent)
{
    setAllowNewRow(true);
    setRefuseFirstLeave(true);
    // Column 0 is fixed and holds the row numbers in a numbered grid, which is why the loops over
    // cells further down start at column 1.
    grid()->setFixedCols(1);
    declareEvent(QStringLiteral("ValidateEntry"), {"bool&"});
    declareEvent(QStringLiteral("Browse"), {});
    declareEvent(QStringLiteral("AfterValidate"), {});
    declareEvent(QStringLiteral("FocusEntry"), {});
    declareEvent(QStringLiteral("KeyDownF1"), {});
    declareEvent(QStringLiteral("KeyDownCtrl1"), {});
    declareEvent(QStringLiteral("KeyDownCtrl2"), {});
    // Unlike the event of the same name in GridEntry, this one carries a flag, so a handler can
    // refuse the cell; onEnterCellRequest passes the answer on.
    declareEvent(QStringLiteral("EnterCell"), {"bool&"});
}

bool ctlGrid::numbered() const
{
    // A grid counts as numbered when the heading of column 0 reads "#". The size tests come first
    // because cell (0, 0) has to exist before it is read.
    return grid()->Rows() > 0 && grid()->Cols() > 0 && grid()->TextMatrix(0, 0) == QLatin1String("#");
}

void ctlGrid::ShowEntry(const QString& strShowText)
{
    openEditor(strShowText);
}

int ctlGrid::Cols() const { return grid()->Cols(); }
void ctlGrid::setCols(int cols) { grid()->setCols(cols); }
int ctlGrid::GetColWidth(int intCol) const { return grid()->ColWidth(intCol); }
void ctlGrid::SetColWidth(int intCol, int intWidth) { grid()->setColWidth(intCol, intWidth); }
QString ctlGrid::GetText(int intRow, int intCol) const { return grid()->TextMatrix(intRow, intCol); }

void ctlGrid::SetText(int intRow, int intCol, const QString& strText)
{
    grid()->setTextMatrix(intRow, intCol, strText);
    // In a numbered grid the row number wins over what was just written to column 0: SetText(4, 0,
    // "x") leaves "4" there.
    if (intRow > 0 && numbered()) grid()->setTextMatrix(intRow, 0, QString::number(intRow));
}

void ctlGrid::SetCellBackColor(const QColor& color) { grid()->setCellBackColor(grid()->Row(), grid()->Col(), color); }
int ctlGrid::Row() const { return grid()->Row(); }
void ctlGrid::setRow(int row) { grid()->setRow(row); }
int ctlGrid::Col() const { return grid()->Col(); }

void ctlGrid::setCol(int col) { grid()->setCol(col); }

void ctlGrid::SetColumnBrowse(int intCol, bool blnBrowse)
{
    column(intCol).browse = blnBrowse;
    applyColumnSettings();
}

void ctlGrid::SetColumnLock(int intCol, bool blnLock)
{
    column(intCol).locked = blnLock;
    applyColumnSettings();
}

void ctlGrid::SetColumnFilter(int intCol, int intFilter)
{
    // Codes 2 and 3 both take one point and show two decimals, and differ only in that 3 has no
    // minus sign. Code 4 takes digits and slashes for a date, and an unlisted code leaves the
    // filter at its defaults.
    KeyFilter f;
    switch (intFilter) {
    case 1: f.upperCase = true; break;
    case 2:
        f.accepted = QStringLiteral("1234567890.+-");
        f.onePoint = true;
        f.format = KeyFilter::Format::TwoDecimals;
        break;
    case 3:
        f.accepted = QStringLiteral("1234567890.+");
        f.onePoint = true;
        f.format = KeyFilter::Format::TwoDecimals;
        break;
    case 4:
        f.accepted = QStringLiteral("1234567890/");
        f.format = KeyFilter::Format::ShortDate;
        break;
    default: break;
    }
    column(intCol).filter = f;
    // The range is worked out anew from the filter, so one that belonged to the column's former
    // filter does not linger.
    column(intCol).range = rangeOf(f);
}

int ctlGrid::Rows() const { return grid()->Rows(); }
void ctlGrid::setRows(int rows) { grid()->setRows(rows); }
// This only asks for a repaint, which Qt carries out once control is back in the event loop.
void ctlGrid::Refresh() { grid()->viewport()->update(); }

int ctlGrid::CellHeight() const
{
    const int row = grid()->Row();
    // While the current row is a fixed one, the header's height stands for it.
    if (row < grid()->FixedRows()) return grid()->horizontalHeader()->height();
    return grid()->rowHeight(row - grid()->FixedRows());
}

bool ctlGrid::RowIsVisible(int Index) const
{
    if (Index < 0 || Index >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    if (Index < grid()->FixedRows()) return grid()->horizontalHeader()->isVisible();
    const int r = Index - grid()->FixedRows();
    const int top = grid()->rowViewportPosition(r);
    // A row that shows only in part counts as visible. One 20 high at position -5 ends at 15 and
    // is visible, while at -20 it ends at 0 and is not.
    return !grid()->isRowHidden(r) && top + grid()->rowHeight(r) > 0 && top < grid()->viewport()->height();
}

int ctlGrid::ColPos(int Index) const
{
    if (Index < 0 || Index >= grid()->Cols()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    // The view gives positions relative to its viewport. Adding the viewport's own offset turns
    // them into the grid's coordinates: a viewport at 30 and a column at 80 give 110. A column
    // scrolled off to the left can come out negative.
    return grid()->viewport()->x() + grid()->columnViewportPosition(Index);
}

int ctlGrid::RowPos(int Index) const
{
    if (Index < 0 || Index >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    // Fixed rows share the one header, so each of them has the same position.
    if (Index < grid()->FixedRows()) return grid()->horizontalHeader()->y();
    return grid()->viewport()->y() + grid()->rowViewportPosition(Index - grid()->FixedRows());
}

QString ctlGrid::FormatString() const { return grid()->FormatString(); }
void ctlGrid::setFormatString(const QString& format) { grid()->setFormatString(format); }

void ctlGrid::ValidateBlank(int intCol, bool blnAllow)
{
    column(intCol).validateBlank = blnAllow;
}

void ctlGrid::RemoveRow(int intRow)
{
    // The editor closes before the row is checked, so it is closed even when the call then throws.
    closeEditor(false);
    if (intRow < grid()->FixedRows() || intRow >= grid()->Rows())
        throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    // The last row is emptied and stays, so a grid that has data rows keeps at least one. Its
    // number in column 0 is left standing.
    if (intRow == grid()->Rows() - 1) {
        for (int c = 1; c < grid()->Cols(); ++c) grid()->setTextMatrix(intRow, c, QString());
        return;
    }
    grid()->RemoveItem(intRow);
    // The rows below have moved up by one and still carry their old numbers; after row 2 goes, the
    // former row 3 has to read "2".
    if (numbered())
        for (int r = 1; r < grid()->Rows(); ++r) grid()->setTextMatrix(r, 0, QString::number(r));
}

// The start is set one column before the one named, but not below 0: 3 gives 2, and 0 gives 0.
// SetNextColumn passes its column unchanged.
void ctlGrid::SetPrevColumn(int Index) { setAdvanceStart(std::max(0, Index - 1)); }
void ctlGrid::SetNextColumn(int Index) { setAdvanceStart(Index); }

void ctlGrid::InsertRow(int Index)
{
    closeEditor(false);
    if (Index < grid()->FixedRows() || Index >= grid()->Rows())
        throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    grid()->setRows(grid()->Rows() + 1);
    // The texts move down from the bottom up, so that each is copied before its row is
    // overwritten. Inserting at 2 in a grid of rows 0 to 3 first adds row 4, then copies 3 to 4
    // and 2 to 3, and last empties row 2. Only texts move; colours and pictures stay at their row
    // numbers.
    for (int r = grid()->Rows() - 1; r > Index; --r)
        for (int c = 1; c < grid()->Cols(); ++c) grid()->setTextMatrix(r, c, grid()->TextMatrix(r - 1, c));
    for (int c = 1; c < grid()->Cols(); ++c) grid()->setTextMatrix(Index, c, QString());
}

void ctlGrid::SetRowBackColor(int intRow, const QColor& intColor)
{
    // A fixed or unknown row is passed over in silence here, where RemoveRow and InsertRow throw.
    if (intRow == 0 || intRow < grid()->FixedRows() || intRow >= grid()->Rows()) return;
    for (int c = 1; c < grid()->Cols(); ++c) grid()->setCellBackColor(intRow, c, intColor);
    // The current cell ends up in the last column of the coloured row, so a caller that needs its
    // former place must set it again.
    if (grid()->Cols() > 1) setCurrentCell(intRow, grid()->Cols() - 1);
}

void ctlGrid::onEnterCellRequest(bool& cancel)
{
    // A raise that returns false refuses the cell, just as a handler that sets the flag does.
    if (!raise(QStringLiteral("EnterCell"), {&cancel})) cancel = true;
}

void ctlGrid::onFocusEntry()
{
    raise(QStringLiteral("FocusEntry"));
}

void ctlGrid::onAfterValidate()
{
    raise(QStringLiteral("AfterValidate"));
}

bool ctlGrid::onValidate(const QString& text)
{
    // An empty text is accepted without an event unless ValidateBlank turned the check on for this
    // column.
    if (text.isEmpty() && !column(editCol()).validateBlank) return true;
    bool cancel = false;
    const bool ok = raise(QStringLiteral("ValidateEntry"), {&cancel});
    return ok && !cancel;
}

namespace {
// A key typed on the grid that raised its event there, on its way into the editor it opened: the
// editor does not raise it a second time. User-interface thread only.
bool g_raisedOnGrid = false;
}

void ctlGrid::onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e)
{
    Q_UNUSED(shift);
    // The B and C keys with any modifier or none; the key then reaches the editor as usual (a
    // letter is typed where the column's filter takes it).
    if (keyCode == 112) raise(QStringLiteral("KeyDownF1"));
    else if (keyCode == 'B' && !g_raisedOnGrid) raise(QStringLiteral("KeyDownCtrl1"));
    else if (keyCode == 'C' && !g_raisedOnGrid) raise(QStringLiteral("KeyDownCtrl2"));
    GridEntryEngine::onKeyDownInEditor(keyCode, shift, e);
}

void ctlGrid::onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e)
{
    // On the grid itself a capital B or C typed raises its event; the key then opens the editor
    // as any key does and is typed into it.
    const bool b = e && e->text() == QLatin1String("B"), c = e && e->text() == QLatin1String("C");
    if (b) raise(QStringLiteral("KeyDownCtrl1"));
    else if (c) raise(QStringLiteral("KeyDownCtrl2"));
    // The flag holds only while the engine handles this key. Its former value comes back on every
    // way out, an exception included, so a later B or C typed in the editor raises its event
    // again.
    const QScopedValueRollback<bool> raised(g_raisedOnGrid, b || c);
    GridEntryEngine::onKeyDownOnGrid(keyCode, shift, e);
    // Any other key going down on the grid (Delete, Backspace, F2, ...) opens the editor on the
    // cell as it stands, its text selected; the key itself changes nothing. Tab and Esc stay the
    // window's.
    if (keyCode == 0 || keyCode == 9 || keyCode == 27) return;
    openEditor();
    // A code of 0 marks the key as used up.
    keyCode = 0;
}

void ctlGrid::onCellButton(int which)
{
    if (which != 0) return;
    // Browse is raised only once the edit has ended. If endEdit returns false, no event goes out
    // and the editor is not opened anew.
    if (!endEdit()) return;
    raise(QStringLiteral("Browse"));
    // Opened after the handler has returned, so that the editor starts from what the handler left
    // in the grid.
    openEditor();
}

void ctlGrid::onClick()
{
    if (!isEditing()) openEditor();
}

} // namespace ui
