// The grid-entry engine's editor and its moves between cells.
#include "ui/GridEntry.h"

#include "Decimal.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>

namespace ui {

namespace {

// A typed number: in the workstation's format (as a committed cell shows it) or plainly typed.
bool numericText(const QString& text, double& value)
{
    // The workstation's reading wins: where the point groups thousands, "1.234" is 1234, and the
    // plain form is tried only after that reading fails. value is overwritten even when the result
    // is false, so callers must test the result first.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    value = QLocale().toDouble(t, &ok);
    if (ok) return true;
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch()) return false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

// A typed date: three numbers in the order of the workstation's short date format; a year of
// one or two digits falls in 1930 to 2029.
QDate typedDate(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<int> parts;
    QList<int> widths;
    for (auto it = digits.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        parts << m.captured().toInt();
        widths << int(m.capturedLength());
    }
    // Exactly one non-digit may stand between the numbers: "1/2/2024" passes, "1. 2. 2024" does
    // not and gives a null date.
    static const QRegularExpression shape(QStringLiteral("^\\s*\\d+\\D\\d+\\D\\d+\\s*$"));
    if (parts.size() != 3 || !shape.match(text).hasMatch()) return {};
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The place of each letter in the format gives the order of the typed numbers. With "M/d/yy" M
    // is at 0, d at 2 and y at 4, so 3/4/24 is 4 March 2024.
    QList<QPair<int, QChar>> order{{int(format.indexOf(QLatin1Char('d'))), QLatin1Char('d')},
                                   {int(format.indexOf(QLatin1Char('M'))), QLatin1Char('M')},
                                   {int(format.indexOf(QLatin1Char('y'))), QLatin1Char('y')}};
    for (const auto& o : order)
        if (o.first < 0) order = {{0, QLatin1Char('M')}, {1, QLatin1Char('d')}, {2, QLatin1Char('y')}};
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar k = order.at(i).second;
        if (k == QLatin1Char('d')) d = parts.at(i);
        else if (k == QLatin1Char('M')) m = parts.at(i);
        else {
            y = parts.at(i);
            // The digits typed decide, not the value: "29" is 2029 and "30" is 1930, while "0029"
            // stays the year 29.
            if (widths.at(i) <= 2) y += y < 30 ? 2000 : 1900;
        }
    }
    return QDate(y, m, d);
}

} // namespace

// ---- the editor

QString GridEntryEngine::editorText() const
{
    return m_editor->text();
}

void GridEntryEngine::setEditorText(const QString& text)
{
    m_editor->setText(text);
}

void GridEntryEngine::editorTextChanged()
{
    // openEditor and closeEditor raise m_loading around their own changes of the text, so loading
    // or clearing the editor does not reach onEditorChanged.
    if (m_loading || !isEditing()) return;
    safely(QStringLiteral("txtEntry_Change"), [this] { onEditorChanged(); });
}

void GridEntryEngine::showButtons(bool show)
{
    int kind = 0;
    if (show && isEditing()) {
        const ColumnOptions& o = column(m_edit.column());
        // 0 is no button, 1 the browse button, 2 the up and down pair. The pair wins over browse
        // when a column asks for both.
        kind = o.button == 2 ? 2 : (o.browse || o.button == 1 ? 1 : 0);
    }
    m_browse->setVisible(kind == 1);
    m_up->setVisible(kind == 2);
    m_down->setVisible(kind == 2);
}

void GridEntryEngine::placeEditor()
{
    if (!isEditing()) return;
    // The editor and its buttons are placed in this widget's coordinates but visualRect answers in
    // the viewport's, hence the shift. The intersection keeps them inside the viewport when the
    // cell is partly scrolled out.
    const QPoint origin = m_grid->viewport()->mapTo(this, QPoint(0, 0));
    const QRect area(origin, m_grid->viewport()->size());
    const QRect cell = m_grid->visualRect(m_edit).translated(origin).intersected(area);
    QRect text = cell;
    if (m_browse->isVisible()) {
        // The button never takes more than half of a narrow cell, so the text keeps the rest.
        const int w = std::min(FlexGrid::twips(315), cell.width() / 2);
        text.setWidth(cell.width() - w);
        m_browse->setGeometry(text.right() + 1, cell.top(), w, cell.height());
    } else if (m_up->isVisible()) {
        const int w = std::min(FlexGrid::twips(255), cell.width() / 2);
        text.setWidth(cell.width() - w);
        // The lower button takes the odd pixel: a cell 21 high gives 10 to the upper one and 11 to
        // the lower.
        const int half = cell.height() / 2;
        m_up->setGeometry(text.right() + 1, cell.top(), w, half);
        m_down->setGeometry(text.right() + 1, cell.top() + half, w, cell.height() - half);
    }
    m_editor->setGeometry(text);
}

// Opens the editor on the grid's current cell, so callers move that cell first. A non-empty
// showText stands in for the cell's own text. A request cancelled by onEnterCellRequest closes an
// open editor without writing it back.
void GridEntryEngine::openEditor(const QString& showText)
{
    bool cancel = false;
    onEnterCellRequest(cancel);
    if (cancel) {
        closeEditor(false);
        return;
    }
    onFocusEntry();
    // An editor still open in OnCommit mode loses its text here. Whoever wants it kept must go
    // through endEdit first, as enterPressed and moveByKey do.
    if (m_mode == Mode::OnCommit && m_editing) closeEditor(false);
    // A grid nobody has moved in yet starts at its first entry cell.
    if (!m_grid->currentIndex().isValid() && m_grid->gridModel()->rowCount() > 0 && firstDataCol() < m_grid->Cols())
        setCurrentCell(m_grid->FixedRows(), firstDataCol());
    // Read only now, after the two handlers and the choice of a start cell, so that a move made by
    // them counts.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !isEnabled()) return;
    const int row = current.row() + m_grid->FixedRows(), col = current.column();
    if (col < firstDataCol() || col >= int(m_columns.size())) return;
    if (m_mode == Mode::OnCommit && column(col).locked) {
        if (!m_grid->hasFocus()) m_grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Already open on this cell: only the focus is brought back, and the text typed so far is not
    // reloaded.
    if (m_editing && m_edit == current && m_editor->isVisible()) {
        if (!m_editor->hasFocus()) {
            m_busy = true;
            m_editor->setFocus(Qt::OtherFocusReason);
            m_busy = false;
        }
        return;
    }
    // Moving on from an open editor keeps the focus in it: no focus is lost on the way.
    if (m_editing) {
        // m_edit still names the cell being left, so this must come before it is set to the new
        // one. The text is written without onValidate, and only when it differs from what the cell
        // shows.
        if (m_edit.isValid() && cellEditable(editRow(), editCol()) && m_mode == Mode::Live && m_editor->text() != keptText(editRow(), editCol()))
            m_grid->setTextMatrix(editRow(), editCol(), m_editor->text());
        m_editing = false;
    }
    m_edit = current;
    m_editing = true;
    m_loading = true;
    applyColumnSettings();
    m_editor->setText(showText.isEmpty() ? keptText(row, col) : showText);
    m_loading = false;
    m_editor->show();
    if (!m_editor->hasFocus()) {
        m_busy = true;
        m_editor->setFocus(Qt::OtherFocusReason);
        m_busy = false;
    }
    m_editor->selectAll();
    m_advanceStart = -1;
}

// openEditor loads this same text and closeEditor compares with it, so an untouched entry compares
// equal and is not written.
QString GridEntryEngine::keptText(int row, int col) const
{
    return GridModel::displayText(m_grid->CellValue(row, col));
}

void GridEntryEngine::closeEditor(bool keepText)
{
    // A line grid's editor left as it opened writes nothing back: the cell keeps the value it
    // holds (a number stays a number, whatever its column shows of it).
    if (m_editing && keepText && m_edit.isValid() && cellEditable(editRow(), editCol())
        && (m_mode == Mode::OnCommit || m_editor->text() != keptText(editRow(), editCol())))
        m_grid->setTextMatrix(editRow(), editCol(),
                              m_mode == Mode::OnCommit ? formatCommitted(editCol(), m_editor->text()) : m_editor->text());
    // Cleared only after the write above and before the focus moves. The focus goes to the grid
    // before the editor is hidden, because Qt would otherwise pass it to another widget, and
    // m_busy keeps the focus handlers out of this move.
    m_editing = false;
    if (m_editor->hasFocus()) {
        m_busy = true;
        m_grid->setFocus(Qt::OtherFocusReason);
        m_busy = false;
    }
    m_loading = true;
    m_editor->clear();
    m_loading = false;
    m_editor->hide();
    showButtons(false);
}

bool GridEntryEngine::onValidate(const QString& text)
{
    (void)text;
    return true;
}

// True means the editor may be left, also when none was open. On false it stays open with its
// text, and the caller must not move on.
bool GridEntryEngine::endEdit()
{
    if (!m_editing) return true;
    if (!m_edit.isValid()) {
        closeEditor(false);
        return true;
    }
    // The first move out of an editor opened before the grid ever had the focus is refused once.
    if (m_refuseFirstLeave && !m_gridHadFocus) {
        m_gridHadFocus = true;
        return false;
    }
    const bool editable = cellEditable(editRow(), editCol());
    if (editable && !onValidate(m_editor->text())) return false;
    if (!m_editing) return true;   // the handler put the editor away itself
    closeEditor(true);
    // Runs once the value is in the grid and the editor is closed, so a handler reads the new
    // value from the cell.
    if (editable) onAfterValidate();
    return true;
}

QString GridEntryEngine::formatCommitted(int col, const QString& text) const
{
    const KeyFilter& f = column(col).filter;
    switch (f.format) {
    case KeyFilter::Format::TwoDecimals: {
        double v = 0;
        // Text that is no number, or one outside the decimal range, is kept as typed instead of
        // being lost.
        if (!numericText(text, v) || !decimal::representable(v)) return text;
        // Halves go to the even digit: 0.125 becomes 0.12 and 0.375 becomes 0.38. Rounding comes
        // first, so toString only prints the two places.
        return QLocale().toString(decimal::roundHalfEven(v, 2), 'f', 2);
    }
    case KeyFilter::Format::ShortDate: {
        const QDate d = typedDate(text);
        return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : text;
    }
    case KeyFilter::Format::AsTyped:
        break;
    }
    return text;
}

// ---- moving

void GridEntryEngine::setCurrentCell(int row, int col)
{
    // Rows here count the fixed ones and the model's do not: with one fixed row, row 1 is model
    // row 0. Columns are the same in both.
    m_grid->setCurrentIndex(m_grid->gridModel()->index(row - m_grid->FixedRows(), col));
}

// Searches forward, row by row, for the next editable cell and makes it current. It neither
// commits nor opens an editor: endEdit comes before it and openEditor after.
bool GridEntryEngine::advance()
{
    const int cols = m_grid->Cols(), first = firstDataCol(), fixedRows = m_grid->FixedRows();
    const QModelIndex current = m_grid->currentIndex();
    // The search steps before it looks, so a set m_advanceStart is reduced by one to make that
    // column the first one tried: 5 starts at 4 and tests 5. The value serves one call only.
    const int startCol = m_advanceStart >= 0 ? m_advanceStart - 1 : (current.isValid() ? current.column() : first - 1);
    m_advanceStart = -1;
    if (!current.isValid() || cols <= first || !anyUnlockedColumn()) return false;   // all locked: stay put
    const int startRow = current.row() + fixedRows;
    int row = startRow, col = startCol;
    bool added = false;
    // The bound exceeds the number of cells, so the search ends even if every cell is refused: 3
    // rows of 4 columns allow 20 steps.
    for (int steps = (m_grid->Rows() + 2) * cols; steps > 0; --steps) {
        if (col >= cols - 1) {
            if (row >= m_grid->Rows() - 1) {
                // At most one row is added per call; reaching the end again stops the search.
                if (!m_allowNewRow || added) break;
                m_grid->setRows(m_grid->Rows() + 1);
                added = true;
            }
            ++row;
            col = first;
        } else {
            col = std::max(col + 1, first);
        }
        if (!cellEditable(row, col)) continue;
        setCurrentCell(row, col);
        bool cancel = false;
        // The cell is already current when the handler is asked, and a refusal sends the search on
        // to the next one. openEditor asks again for the cell finally taken.
        if (m_mode == Mode::OnCommit) onEnterCellRequest(cancel);
        if (!cancel) return true;
    }
    // Nothing was found, so the current cell returns to where the search began.
    setCurrentCell(startRow, current.column());
    return false;
}

void GridEntryEngine::enterPressed()
{
    if (!endEdit()) return;
    if (advance()) openEditor();
    else if (!m_grid->hasFocus()) m_grid->setFocus(Qt::OtherFocusReason);
}

void GridEntryEngine::moveByKey(int rowStep, int colStep)
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) return;
    const int row = current.row() + m_grid->FixedRows() + rowStep, col = current.column() + colStep;
    // Tested before endEdit, so an arrow key at the edge of the grid leaves the editor open and
    // its text uncommitted. Unlike advance, this move does not skip cells that cannot be edited.
    if (row < m_grid->FixedRows() || row >= m_grid->Rows() || col < firstDataCol() || col >= m_grid->Cols()) return;
    if (!endEdit()) return;
    setCurrentCell(row, col);
    openEditor();
}

void GridEntryEngine::currentChanged()
{
    // m_inEnterCell stops a handler that itself moves the current cell from entering here again.
    if (m_mode != Mode::Live || m_inEnterCell) return;
    m_inEnterCell = true;
    safely(QStringLiteral("EnterCell"), [this] { onCurrentCellChanged(); });
    m_inEnterCell = false;
    // A cell entered while a picker this window opened has the focus gets the editor too: the
    // focus comes back to it, and the typing with it.
    QWidget* f = windowFocus();
    if (f == m_grid || f == m_editor) {
        safely(QStringLiteral("EnterCell"), [this] { openEditor(); });
    } else if (m_editing && m_edit != m_grid->currentIndex()) {
        // The focus is elsewhere, so the editor left on the former cell is put away; its text goes
        // to that cell without passing onValidate.
        closeEditor(true);
    }
}

QWidget* GridEntryEngine::windowFocus() const
{
    QWidget* f = QApplication::focusWidget();
    // While another window is active, the answer is the widget that will get the focus when this
    // window becomes active again.
    return f && f->window() == window() ? f : window()->focusWidget();
}

void GridEntryEngine::buttonClicked(int which)
{
    safely(which == 0 ? QStringLiteral("cmdEntry_Click") : QStringLiteral("cmdUpDown_Click"), [&] { onCellButton(which); });
}

} // namespace ui
