/*
 * Lays one line edit over a grid cell and hands its text to the window's callback at most once per
 * opening, with m_open guarding against re-entry.
 */
#include "ui/CellEditor.h"

#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"

#include <QApplication>
#include <QFocusEvent>

namespace ui {

CellEditor::CellEditor(FlexGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    hide();
}

void CellEditor::open(int row, int col, const QString& text)
{
    m_row = row;
    m_col = col;
    m_open = true;
    // The model leaves out the fixed rows: with one fixed row, row 3 is model row 2.
    setGeometry(m_grid->visualRect(m_grid->model()->index(row - m_grid->FixedRows(), col)));
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void CellEditor::commit()
{
    if (!m_open) return;
    m_open = false;   // a commit that moves the focus does not commit again
    if (m_commit) m_commit();
    // The callback may have opened the editor on another cell; then it stays visible.
    if (!m_open) hide();
}

void CellEditor::close()
{
    m_open = false;
    hide();
}

void CellEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const auto reason = event->reason();
    if (!m_open || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    QWidget* next = QApplication::focusWidget();
    // With no focus widget at all, the text is still committed.
    if (next && next->window() != window()) return;
    commit();
}

bool commitOpenEditors(QWidget* window)
{
    if (!window) return true;
    for (CellEditor* e : window->findChildren<CellEditor*>())
        if (e->isOpen()) e->commit();
    // Stops at the first refusal; entries committed before it stay written.
    for (GridEntryEngine* g : window->findChildren<GridEntryEngine*>())
        if (!g->commitEditor()) return false;
    return true;
}

} // namespace ui
