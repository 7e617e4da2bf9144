#pragma once
// A line edit a window lays over one cell of a FlexGrid to take a typed value. The window opens
// it on a cell and says what committing writes; the editor never drops what was typed: it commits
// when Enter is pressed (the window's key handling), when the focus leaves it for another control
// of the window, and before a button or menu command of the window runs (commitOpenEditors,
// called by the window base). Focus lost to another window (a message box, a picker) keeps it
// open. Escape or close() puts it away without committing.
#include <QLineEdit>
#include <functional>

namespace ui {

class FlexGrid;

class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(FlexGrid* grid);

    // What a commit does with the text (writes the cell of the window's choice).
    void setCommit(std::function<void()> commit) { m_commit = std::move(commit); }
    // Shows the editor over the cell with the text, selected, and gives it the focus.
    void open(int row, int col, const QString& text);
    bool isOpen() const { return m_open; }
    int row() const { return m_row; }
    int col() const { return m_col; }
    // Writes the open editor's text through the commit, then puts the editor away.
    void commit();
    // Puts the editor away; its text is not written.
    void close();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    FlexGrid* m_grid;
    std::function<void()> m_commit;
    bool m_open = false;
    int m_row = -1;
    int m_col = -1;
};

// Commits the open cell editors of a window (these and the grid-entry controls'). False when a
// grid refused its entry: the editor stays open and what was asked is not to run.
bool commitOpenEditors(QWidget* window);


} // namespace ui
