// GridEntry, the line grids' face of the grid-entry engine.
#include "ui/GridEntry.h"

#include "AppError.h"
#include "ui/KeyPress.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace ui {

namespace {

// The leading number of a text, 0 when it starts with none.
double leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

} // namespace

// ------------------------------------------------------------------ GridEntry

GridEntry::GridEntry(QWidget* parent) : GridEntryEngine(Mode::Live, parent)
{
    setAllowNewRow(false);
    declareEvent(QStringLiteral("Click"), {});
    declareEvent(QStringLiteral("DblClick"), {});
    declareEvent(QStringLiteral("EnterCell"), {});
    declareEvent(QStringLiteral("CmdButtonClick"), {});
    declareEvent(QStringLiteral("UpClick"), {});
    declareEvent(QStringLiteral("DownClick"), {});
    declareEvent(QStringLiteral("txtChange"), {});
    // Arguments declared with & are handed to raise by address, so a handler can change them, and
    // the on... methods below read them back afterwards. The type list here has to agree with the
    // pointers passed there.
    declareEvent(QStringLiteral("txtKeyDown"), {"int&", "int"});
    declareEvent(QStringLiteral("txtKeyPress"), {"int&"});
    declareEvent(QStringLiteral("txtValidate"), {"bool&"});
    declareEvent(QStringLiteral("KeyDown"), {"int&", "int"});
    declareEvent(QStringLiteral("GotFocus"), {});
    declareEvent(QStringLiteral("LostFocus"), {});
}

// Row and column numbers count the fixed ones. With one fixed row, row 0 is the header and row 1
// is the first row of the view.
int GridEntry::RowCount() const { return grid()->Rows(); }
void GridEntry::setRowCount(int rows) { grid()->setRows(rows); }
int GridEntry::ColCount() const { return grid()->Cols(); }
void GridEntry::setColCount(int cols) { grid()->setCols(cols); }
int GridEntry::FixedRowCount() const { return grid()->FixedRows(); }
void GridEntry::setFixedRowCount(int rows) { grid()->setFixedRows(rows); }
int GridEntry::FixedColCount() const { return grid()->FixedCols(); }
void GridEntry::setFixedColCount(int cols) { grid()->setFixedCols(cols); }
QString GridEntry::FormatText() const { return grid()->FormatString(); }
void GridEntry::setFormatText(const QString& format) { grid()->setFormatString(format); }
int GridEntry::ColumnWidth(int col) const { return grid()->ColWidth(col); }
void GridEntry::setColumnWidth(int col, int width) { grid()->setColWidth(col, width); }

int GridEntry::RowHeight(int row) const
{
    if (row < 0 || row >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    // A fixed row has no row in the view; the horizontal header stands for it, and a hidden header
    // counts as height 0.
    if (row < grid()->FixedRows()) return grid()->horizontalHeader()->isVisible() ? grid()->horizontalHeader()->height() : 0;
    // The view numbers its rows from the first one after the fixed rows: with one fixed row, row 3
    // here is the view's row 2.
    const int r = row - grid()->FixedRows();
    return grid()->isRowHidden(r) ? 0 : grid()->rowHeight(r);
}

void GridEntry::setRowHeight(int row, int height)
{
    if (row < 0 || row >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    // Whichever fixed row is named, it is the one header that is shown, hidden or resized.
    if (row < grid()->FixedRows()) {
        grid()->horizontalHeader()->setVisible(height > 0);
        if (height > 0) grid()->horizontalHeader()->setFixedHeight(height);
        return;
    }
    const int r = row - grid()->FixedRows();
    // The editor is closed while its row is still on show, before the row is hidden beneath it.
    if (height <= 0 && editRow() == row) closeEditor(true);
    // A height of 0 or less hides the row and leaves its size alone; a height above 0 shows it
    // again and sizes it. RowHeight reports 0 for a hidden row, so the two agree.
    grid()->setRowHidden(r, height <= 0);
    if (height > 0) grid()->setRowHeight(r, height);
}

int GridEntry::CurrentRow() const { return grid()->Row(); }
void GridEntry::setCurrentRow(int row) { grid()->setRow(row); }
int GridEntry::CurrentCol() const { return grid()->Col(); }
void GridEntry::setCurrentCol(int col) { grid()->setCol(col); }
QString GridEntry::CellText(int row, int col) const { return grid()->TextMatrix(row, col); }

void GridEntry::setCellText(int row, int col, const QString& text)
{
    grid()->setTextMatrix(row, col, text);
    // The editor on that cell shows what was written.
    if (isEditing() && editRow() == row && editCol() == col && editor()->text() != text) {
        // Unblocked, setText would send the line edit's change signals as though the user had
        // typed. The comparison above also spares an unchanged text, since setText moves the
        // cursor to the end.
        QSignalBlocker quiet(editor());
        editor()->setText(text);
    }
}

QString GridEntry::EditText() const
{
    if (isEditing()) return editorText();
    const int r = grid()->Row(), c = grid()->Col();
    // With no editor open the answer comes from the current cell, or is empty when that cell lies
    // in a fixed row or outside the grid.
    return r >= grid()->FixedRows() && r < grid()->Rows() && c < grid()->Cols() ? keptText(r, c) : QString();
}

void GridEntry::setEditText(const QString& text)
{
    setEditorText(text);
}

// The picture and colour properties work on the current cell, so a caller sets CurrentRow and
// CurrentCol first.
QIcon GridEntry::CellPicture() const { return grid()->CellPicture(grid()->Row(), grid()->Col()); }
void GridEntry::setCellPicture(const QIcon& picture) { grid()->setCellPicture(grid()->Row(), grid()->Col(), picture); }
QColor GridEntry::CellBackColor() const { return grid()->CellBackColor(grid()->Row(), grid()->Col()); }
void GridEntry::setCellBackColor(const QColor& color) { grid()->setCellBackColor(grid()->Row(), grid()->Col(), color); }
bool GridEntry::Redraw() const { return grid()->Redraw(); }
void GridEntry::setRedraw(bool redraw) { grid()->setRedraw(redraw); }

void GridEntry::DeleteRow(int row)
{
    // Closing comes before the removal, while the number still names the row being edited.
    if (editRow() == row) closeEditor(false);
    grid()->RemoveItem(row);
}

void GridEntry::ShowEditor(bool visible)
{
    if (!visible) closeEditor(true);
    else openEditor();
}

void GridEntry::ResetGrid()
{
    closeEditor(false);
    grid()->setFixedCols(0);
    // Drops the model's rows in one step. The column count passed is the present one, so setShape
    // skips its full reset and the columns keep their alignments.
    grid()->gridModel()->setShape(0, grid()->Cols());
    grid()->Clear();
    // Locks, buttons, filters, ranges and lengths set earlier are all forgotten here, so a caller
    // sets its columns up again after a reset.
    for (int c = 0; c < grid()->Cols(); ++c) column(c) = ColumnOptions();
    setAllowNewRow(false);
}

void GridEntry::SetColLocked(int col, bool locked)
{
    column(col).locked = locked;
    applyColumnSettings();
}

void GridEntry::SetRowLock(int row, bool locked)
{
    setRowLock(row, locked);
}

void GridEntry::SetColButton(int col, int kind)
{
    // Only kinds 1 and 2 are kept; another value, such as 5, means no button.
    column(col).button = kind == 1 || kind == 2 ? kind : 0;
    applyColumnSettings();
}

void GridEntry::SetColEntryKind(int col, int kind)
{
    // Starting from a fresh filter means that the new kind replaces the old one whole. Kind 2
    // takes signed figures with one point, kind 3 digits alone, and an unlisted kind leaves the
    // filter at its defaults.
    KeyFilter f;
    switch (kind) {
    case 1: f.upperCase = true; break;
    case 2: f.accepted = QStringLiteral("1234567890.+-"); f.onePoint = true; break;
    case 3: f.accepted = QStringLiteral("1234567890"); break;
    default: break;
    }
    column(col).filter = f;
    // The range follows from the filter and overwrites an earlier one, so SetColRange has to be
    // called after this method to have effect.
    column(col).range = rangeOf(f);
    applyColumnSettings();
}

void GridEntry::SetColumnFilter(int col, int code)
{
    // Code 3 differs between the two methods: here it takes a point and a plus, so "1.5" can be
    // typed, while kind 3 of SetColEntryKind takes digits only. The other codes mean the same in
    // both.
    if (code == 3) {
        KeyFilter f;
        f.accepted = QStringLiteral("1234567890.+");
        f.onePoint = true;
        column(col).filter = f;
        column(col).range = rangeOf(f);
        applyColumnSettings();
        return;
    }
    SetColEntryKind(col, code);
}

void GridEntry::SetColMaxLength(int col, int length)
{
    // A negative length is stored as 0.
    column(col).maxLength = std::max(0, length);
    applyColumnSettings();
}

void GridEntry::SetColSearch(int col, bool search)
{
    column(col).search = search;
    applyColumnSettings();
}

void GridEntry::SetColRange(int col, const std::optional<NumberRange>& range)
{
    column(col).range = range;
    applyColumnSettings();
}

void GridEntry::SetFocus()
{
    if (isEditing()) editor()->setFocus(Qt::OtherFocusReason);
    else grid()->setFocus(Qt::OtherFocusReason);
}

void GridEntry::onEnterCellRequest(bool& cancel)
{
    (void)cancel;
}

bool GridEntry::onValidate(const QString& text)
{
    (void)text;
    bool cancel = false;
    // The text is refused when the handler sets cancel and also when raise itself returns false.
    const bool ok = raise(QStringLiteral("txtValidate"), {&cancel});
    return ok && !cancel;
}

void GridEntry::onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e)
{
    // A handler swallows a key by setting its code to 0, and a false return from raise does the
    // same. The engine sees the key only if the code is still nonzero after these events.
    if (!raise(QStringLiteral("txtKeyDown"), {&keyCode, &shift})) keyCode = 0;
    // A cell that takes no typing passes its keys on as the grid's.
    if (keyCode != 0 && editor()->isReadOnly() && !raise(QStringLiteral("KeyDown"), {&keyCode, &shift})) keyCode = 0;
    if (keyCode == 0) return;
    GridEntryEngine::onKeyDownInEditor(keyCode, shift, e);
}

void GridEntry::onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e)
{
    if (!raise(QStringLiteral("KeyDown"), {&keyCode, &shift})) keyCode = 0;
    if (keyCode == 0) return;
    GridEntryEngine::onKeyDownOnGrid(keyCode, shift, e);
}

void GridEntry::onKeyPressInEditor(int& keyAscii)
{
    if (!raise(QStringLiteral("txtKeyPress"), {&keyAscii})) keyAscii = 0;
}

void GridEntry::onEditorChanged()
{
    // The cell is written before the event goes out, so a txtChange handler that reads the cell
    // finds the new text. A cell that is not editable keeps its own text.
    if (cellEditable(editRow(), editCol())) grid()->setTextMatrix(editRow(), editCol(), editorText());
    raise(QStringLiteral("txtChange"));
}

void GridEntry::onCurrentCellChanged()
{
    raise(QStringLiteral("EnterCell"));
}

void GridEntry::onCellButton(int which)
{
    if (!isEditing()) return;
    // The handler may move or close the editor. These two tell afterwards whether it still stands
    // on the cell whose button was pressed.
    const int row = editRow(), col = editCol();
    if (which == 0) {
        raise(QStringLiteral("CmdButtonClick"));
    } else {
        // Cleared before each event; if it is set by the time the handler returns, the built-in
        // step is left out.
        m_stepTaken = false;
        raise(which == 1 ? QStringLiteral("UpClick") : QStringLiteral("DownClick"));
        if (!m_stepTaken && editRow() == row && editCol() == col && cellEditable(row, col)) {
            // The fraction is dropped before the step and the result stops at 0: from "7.8" up
            // gives 8 and down gives 6, while an empty text gives 1 going up and 0 going down.
            const double v = std::max(0.0, std::floor(leadingNumber(editorText())) + (which == 1 ? 1 : -1));
            setEditorText(QString::number(v, 'f', 0));
        }
    }
    // The editor shows what the handler left in its cell.
    if (isEditing() && editRow() == row && editCol() == col && cellEditable(row, col) &&
        editorText() != keptText(row, col)) {
        // The text comes from the cell itself, so the change signals are held back and
        // onEditorChanged does not run for it.
        QSignalBlocker quiet(editor());
        editor()->setText(keptText(row, col));
    }
}

void GridEntry::onGridFocusIn(bool firstTime)
{
    (void)firstTime;
    openEditor();
}

void GridEntry::onDoubleClick()
{
    raise(QStringLiteral("DblClick"));
}

void GridEntry::onClick()
{
    raise(QStringLiteral("Click"));
    // The Click handler has run by now and may have opened the editor or sent the focus elsewhere.
    // The focus test keeps the editor from opening after the user has been taken to another
    // control.
    if (!isEditing() && (grid()->hasFocus() || editor()->hasFocus())) openEditor();
}

void GridEntry::onFocusEnterLeave(bool entered)
{
    raise(entered ? QStringLiteral("GotFocus") : QStringLiteral("LostFocus"));
}

} // namespace ui
