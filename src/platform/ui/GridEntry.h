#pragma once
// The grid-entry control: a FlexGrid in which the user types into cells. An editor (a line edit)
// lies over the current cell; a "..." button or up and down buttons can sit at the cell's right
// edge; columns can be locked, filtered by key, limited in length; the hosting window checks
// each entry through events before it counts, and Enter commits and moves on to the next unlocked
// cell. One engine with two faces:
//
//   GridEntry  the line grids of requisitions, purchase orders and their pickers: the editor
//              follows the current cell, typed text goes into the cell as it is typed, a locked
//              cell shows its text in a read-only editor (its keys and buttons still work), rows
//              are added by the window (SetAllowNewRow), entry kinds 0 any, 1 upper-case code,
//              2 decimal, 3 whole number (SetColEntryKind) or the codes of SetColumnFilter.
//   ctlGrid    the small rate grids: one fixed column, the editor opens on a click or a key and
//              writes its text, formatted by the column's filter, when it is left; "#" in cell
//              (0, 0) numbers the rows; Enter past the last cell adds a row.
//
// Events and their handlers. Handlers are plain functions, not Qt slots of a signal: each event is
// raised by the control itself under the guard (ui::guard, with the window's name and
// "<control>_<event>"), so a failing handler shows the "Application Error" box and the control
// goes on; a failure counts as Cancel (the entry is refused, the key dropped, the move abandoned).
// By-reference arguments (Cancel, KeyAscii, KeyCode) are read back after the handler. A window
// gets its slots connected by name through wireHandlers():
//
//     void geList_txtValidate(bool& Cancel);
//     void geList_txtKeyDown(int& KeyCode, int Shift);
//     void grdRates_ValidateEntry(bool& Cancel);
//
// and code may set a handler with on("txtValidate", [](bool& Cancel) {...}).
//
// Rows and columns count from 0, row 0 being the header; widths and positions are pixels (see
// FlexGrid). An address outside the grid raises AppError 381, as the grid does.
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QToolButton;
class QKeyEvent;

namespace ui {

class GridEntryEngine : public QWidget {
    Q_OBJECT
public:
    ~GridEntryEngine() override;

    // ---- handlers
    // Calls a handler with pointers to the event's arguments, in order.
    using Invoker = std::function<void(void** args)>;
    bool hasEvent(const QString& event) const { return m_events.contains(event); }
    // The argument types of an event as a slot spells them ("bool&", "int&", "int").
    QList<QByteArray> eventArguments(const QString& event) const;
    // One handler per event; a second replaces the first. An unknown event or other argument
    // types raise AppError 424 (a misspelt handler is found when the window is built).
    void setHandler(const QString& event, const QList<QByteArray>& argumentTypes, Invoker invoker);
    void on(const QString& event, std::function<void()> handler);
    void on(const QString& event, std::function<void(bool& Cancel)> handler);
    void on(const QString& event, std::function<void(int& KeyAscii)> handler);
    void on(const QString& event, std::function<void(int& KeyCode, int Shift)> handler);

    // ---- parts (tests and special layouts)
    FlexGrid* grid() const { return m_grid; }
    QLineEdit* editor() const { return m_editor; }
    // Whether the editor is open, and on which cell.
    bool isEditing() const;
    // Writes an open editor's text into its cell as leaving the editor does (its check first).
    // False when the check refused it. The line grids' cells already hold what is typed.
    bool commitEditor();
    int editRow() const;
    int editCol() const;

    // ---- per-column and per-row settings shared by both faces
    bool columnLocked(int col) const { return column(col).locked; }
    bool rowLocked(int row) const;
    int columnMaxLength(int col) const { return column(col).maxLength; }
    // Whether the user may type into a cell: neither its column nor its row is locked.
    bool cellEditable(int row, int col) const;
    // Whether a cell takes typing as a search: its column locked with a search and a "..." button,
    // its row not locked. The text typed stays in the editor (the window's pick reads it) and
    // never goes into the cell.
    bool cellSearch(int row, int col) const;

protected:
    enum class Mode {
        Live,       // GridEntry: editor on every current cell, text written as typed
        OnCommit,   // ctlGrid: editor opened on demand, text written when it is left
    };
    // What a column accepts and how a committed text is written.
    struct KeyFilter {
        QString accepted;          // the characters accepted; empty: every character
        bool upperCase = false;    // letters typed in capitals
        bool onePoint = false;     // "." only while the text holds none
        enum class Format { AsTyped, TwoDecimals, ShortDate } format = Format::AsTyped;
    };
    struct ColumnOptions {
        bool locked = false;
        bool browse = false;          // the "..." button beside the editor
        bool validateBlank = false;   // an emptied editor is still validated
        int maxLength = 0;            // 0: no limit of its own
        int button = 0;               // 0 none, 1 a command button, 2 up and down buttons
        bool search = false;          // a locked cell with a "..." button takes typing as its search
        KeyFilter filter;
        std::optional<NumberRange> range;   // a number column: pasted texts checked whole
    };

    GridEntryEngine(Mode mode, QWidget* parent);

    // Declares an event with its argument types (called by the faces' constructors).
    void declareEvent(const QString& event, const QList<QByteArray>& argumentTypes);
    // Raises an event under the guard; false when its handler failed (taken as a refusal).
    bool raise(const QString& event, std::initializer_list<void*> args = {});

    ColumnOptions& column(int col);
    const ColumnOptions& column(int col) const;
    void setRowLock(int row, bool locked);
    void setAllowNewRow(bool allow) { m_allowNewRow = allow; }
    bool allowNewRow() const { return m_allowNewRow; }
    void setRefuseFirstLeave(bool refuse) { m_refuseFirstLeave = refuse; }
    // The column filter of the open editor, applied to the column's settings after a change.
    void applyColumnSettings();

    // The editor. openEditor puts it on the current cell (text: the cell's, unless given);
    // endEdit validates and writes it (false: refused, the editor stays); closeEditor puts it
    // away without validation (the text goes into the cell when `keepText`; a line grid's editor
    // left as it opened writes nothing, so a cell holding a number keeps it).
    void openEditor(const QString& showText = QString());
    bool endEdit();
    void closeEditor(bool keepText);
    // The text a cell keeps, which the editor takes and gives back: a column's formatter only
    // shows it, so passing through a formatted cell never rounds what it holds.
    QString keptText(int row, int col) const;
    QString editorText() const;
    void setEditorText(const QString& text);
    // Moves to the next unlocked cell (a new row past the last when rows may be added). False
    // when there is none: the current cell stays.
    bool advance();
    // The column the next advance starts from (-1: the current one).
    void setAdvanceStart(int col) { m_advanceStart = col; }
    void setCurrentCell(int row, int col);
    // The text written into a cell for what was typed, by the column's filter.
    QString formatCommitted(int col, const QString& text) const;

    // Hooks of the faces.
    virtual void onEnterCellRequest(bool& cancel) { (void)cancel; }   // before the editor opens
    virtual void onFocusEntry() {}
    virtual void onAfterValidate() {}
    virtual bool onValidate(const QString& text);                      // false: refused
    virtual void onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e);
    virtual void onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e);
    virtual void onKeyPressInEditor(int& keyAscii) { (void)keyAscii; }
    virtual void onEditorChanged() {}
    virtual void onCurrentCellChanged() {}
    virtual void onCellButton(int which) { (void)which; }   // 0 "...", 1 up, 2 down
    virtual void onGridFocusIn(bool firstTime);
    virtual void onDoubleClick() {}
    virtual void onClick() {}
    virtual void onFocusEnterLeave(bool entered) { (void)entered; }

    Mode mode() const { return m_mode; }
    int firstDataCol() const;
    // Runs engine code started by the user (keys, clicks, focus) under the guard.
    void safely(const QString& what, const std::function<void()>& body);
    QString windowName() const;
    // The default range of a column filter's numbers: whole quantities, or amounts.
    static std::optional<NumberRange> rangeOf(const KeyFilter& filter);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class GridEntryKeys;
    struct Event {
        QList<QByteArray> types;
        Invoker invoker;
    };
    void keyDownStage(QObject* target, QKeyEvent* e, bool& consumed);
    void keyPressStage(int& keyAscii);
    void enterPressed();
    void editorFocusOut(Qt::FocusReason reason);
    void gridFocusIn(Qt::FocusReason reason);
    void placeEditor();
    void showButtons(bool show);
    void syncRowLocks();
    void syncColumns();
    void currentChanged();
    void moveByKey(int rowStep, int colStep);
    bool anyUnlockedColumn() const;
    void buttonClicked(int which);
    void editorTextChanged();
    // Where the focus of this grid's window is: the focus widget, or while another window (a
    // picker, a message) has the focus, the one this window gives it back to.
    QWidget* windowFocus() const;

    Mode m_mode;
    FlexGrid* m_grid = nullptr;
    QLineEdit* m_editor = nullptr;
    QToolButton* m_browse = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QMap<QString, Event> m_events;
    std::vector<ColumnOptions> m_columns;
    std::vector<char> m_rowLocks;
    QPersistentModelIndex m_edit;
    bool m_editing = false;
    bool m_busy = false;              // the engine moves the focus itself
    bool m_loading = false;           // the editor's text is being set from the cell
    bool m_inEnterCell = false;
    bool m_gridHadFocus = false;
    bool m_refuseFirstLeave = false;
    bool m_allowNewRow = true;
    bool m_skipGridFocusIn = false;
    int m_advanceStart = -1;
    int m_focusSerial = 0;            // counts the editor's focus losses
    int m_keySerial = -1;             // the serial when the current key went down
    bool m_hadFocusInside = false;
};

// The line grids' face.
class GridEntry : public GridEntryEngine {
    Q_OBJECT
public:
    explicit GridEntry(QWidget* parent = nullptr);

    // Shape. Rows and RowCount count the header row; raising them appends empty rows, lowering
    // them drops the last ones.
    int RowCount() const;
    void setRowCount(int rows);
    int ColCount() const;
    void setColCount(int cols);
    int FixedRowCount() const;
    void setFixedRowCount(int rows);
    int FixedColCount() const;
    void setFixedColCount(int cols);
    int Rows() const { return RowCount(); }
    void setRows(int rows) { setRowCount(rows); }
    int Cols() const { return ColCount(); }
    void setCols(int cols) { setColCount(cols); }
    int FixedRows() const { return FixedRowCount(); }
    void setFixedRows(int rows) { setFixedRowCount(rows); }
    int FixedCols() const { return FixedColCount(); }
    void setFixedCols(int cols) { setFixedColCount(cols); }

    // Captions and alignments: "<Code|>Cost|..." (see FlexGrid::setFormatString).
    QString FormatText() const;
    void setFormatText(const QString& format);
    QString FormatString() const { return FormatText(); }
    void setFormatString(const QString& format) { setFormatText(format); }
    // Widths in pixels, 0 hides the column; a row height of 0 hides the row.
    int ColumnWidth(int col) const;
    void setColumnWidth(int col, int width);
    int ColWidth(int col) const { return ColumnWidth(col); }
    void setColWidth(int col, int width) { setColumnWidth(col, width); }
    int RowHeight(int row) const;
    void setRowHeight(int row, int height);

    // The current cell; setting it moves the editor there (EnterCell is raised).
    int CurrentRow() const;
    void setCurrentRow(int row);
    int CurrentCol() const;
    void setCurrentCol(int col);
    int Row() const { return CurrentRow(); }
    void setRow(int row) { setCurrentRow(row); }
    int Col() const { return CurrentCol(); }
    void setCol(int col) { setCurrentCol(col); }

    // Cell texts (row 0: the captions). Writes raise no event.
    QString CellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    QString TextMatrix(int row, int col) const { return CellText(row, col); }
    void setTextMatrix(int row, int col, const QString& text) { setCellText(row, col, text); }
    // The editor's text; on an editable cell it is the cell's text as typed.
    QString EditText() const;
    void setEditText(const QString& text);
    QString TextEntry() const { return EditText(); }
    void setTextEntry(const QString& text) { setEditText(text); }
    // The current cell's picture (the text stays) and back colour.
    QIcon CellPicture() const;
    void setCellPicture(const QIcon& picture);
    QColor CellBackColor() const;
    void setCellBackColor(const QColor& color);

    bool Redraw() const;
    void setRedraw(bool redraw);
    bool GridEnabled() const { return isEnabled(); }
    void setGridEnabled(bool enabled) { setEnabled(enabled); }
    bool Enabled() const { return isEnabled(); }

    // Rows and settings.
    void DeleteRow(int row);
    // False puts the editor away (before rows are removed or hidden); True opens it again.
    void ShowEditor(bool visible);
    void ResetGrid();
    void SetAllowNewRow(bool allow) { setAllowNewRow(allow); }
    void SetColLocked(int col, bool locked);
    void SetColumnLock(int col, bool locked) { SetColLocked(col, locked); }
    void SetRowLock(int row, bool locked);
    // 0 none, 1 a "..." button raising CmdButtonClick, 2 up and down buttons raising UpClick and
    // DownClick (then adding or taking 1 from the number typed, not below 0, unless the handler
    // wrote the step itself and said so with StepTaken).
    void SetColButton(int col, int kind);
    void StepTaken() { m_stepTaken = true; }
    void SetColumnButton(int col, int kind) { SetColButton(col, kind); }
    // 0 any, 1 letters in capitals, 2 decimal (digits, one ".", "+", "-"), 3 whole (digits).
    void SetColEntryKind(int col, int kind);
    // The order grid's codes: 0 all; 1 letters in capitals; 2 digits, one ".", "+", "-";
    // 3 digits, one "." and "+".
    void SetColumnFilter(int col, int code);
    void SetColMaxLength(int col, int length);
    void SetColumnMaxLength(int col, int length) { SetColMaxLength(col, length); }
    // Typing in the column's locked cells is the search of its "..." button (see cellSearch).
    void SetColSearch(int col, bool search);
    // The range a text pasted into a number column must lie in; the entry kinds and filters of
    // numbers set whole quantities or amounts, nullopt takes the check away.
    void SetColRange(int col, const std::optional<NumberRange>& range);
    void SetFocus();

protected:
    void onEnterCellRequest(bool& cancel) override;
    bool onValidate(const QString& text) override;
    void onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e) override;
    void onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e) override;
    void onKeyPressInEditor(int& keyAscii) override;
    void onEditorChanged() override;
    void onCurrentCellChanged() override;
    void onCellButton(int which) override;
    void onGridFocusIn(bool firstTime) override;
    void onDoubleClick() override;
    void onClick() override;
    void onFocusEnterLeave(bool entered) override;

private:
    bool m_stepTaken = false;
};

// The rate grids' face.
class ctlGrid : public GridEntryEngine {
    Q_OBJECT
public:
    explicit ctlGrid(QWidget* parent = nullptr);

    // Opens the editor on the current cell: EnterCell (Cancel keeps it closed), FocusEntry, then
    // no editor on a locked column; the editor shows showText, or the cell's text when empty.
    void ShowEntry(const QString& strShowText = QString());
    int Cols() const;
    void setCols(int cols);
    int GetColWidth(int intCol) const;
    void SetColWidth(int intCol, int intWidth);
    QString GetText(int intRow, int intCol) const;
    // Writes a cell; with "#" in cell (0, 0) column 0 of a data row takes the row's number.
    void SetText(int intRow, int intCol, const QString& strText);
    void SetCellBackColor(const QColor& color);
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    QString TextEntry() const { return editorText(); }
    void setTextEntry(const QString& text) { setEditorText(text); }
    void SetColumnBrowse(int intCol, bool blnBrowse);
    void SetColumnLock(int intCol, bool blnLock);
    // 0 all; 1 letters in capitals; 2 digits, one ".", "+", "-", written with two decimals in
    // the workstation's number format; 3 the same without "-"; 4 digits and "/", a date written
    // in the workstation's short date format.
    void SetColumnFilter(int intCol, int intFilter);
    int Rows() const;
    void setRows(int rows);
    void Refresh();
    int CellHeight() const;
    bool RowIsVisible(int Index) const;
    int ColPos(int Index) const;
    int RowPos(int Index) const;
    QString FormatString() const;
    void setFormatString(const QString& format);
    void ValidateBlank(int intCol, bool blnAllow);
    // Removes a row; the last row is emptied instead, so the grid keeps one. "#" renumbers.
    void RemoveRow(int intRow);
    bool Enabled() const { return isEnabled(); }
    // The next advance lands on the first unlocked column at or after Index - 1 (Prev) or
    // Index (Next).
    void SetPrevColumn(int Index);
    void SetNextColumn(int Index);
    // An empty row at Index; the texts below move down, column 0 (the numbers) stays.
    void InsertRow(int Index);
    void SetRowBackColor(int intRow, const QColor& intColor);

protected:
    void onEnterCellRequest(bool& cancel) override;
    void onFocusEntry() override;
    void onAfterValidate() override;
    bool onValidate(const QString& text) override;
    void onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e) override;
    void onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e) override;
    void onCellButton(int which) override;
    void onClick() override;

private:
    bool numbered() const;
};

} // namespace ui
