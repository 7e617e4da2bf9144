#pragma once
// The list grid of the windows: a table view over a GridModel, addressed the way the windows are
// written, by grid row and column from 0, where row 0 is the fixed header row (the view's header)
// and data rows start at 1. Cells hold typed values (text, number, Currency, date) shown as text;
// widths are in pixels, a width of 0 hides the column.
//
// Rows, Cols, TextMatrix, Row/Col (the current cell), Clear, AddItem and RemoveItem behave as the
// windows expect of a flex grid; an address outside the grid raises AppError 381
// "Subscript out of range".
//
// Figures are shown whole (ui/Figures.h): a column holding figures is at least as wide as its
// widest figure, whatever width the window gives it (that width is the least it gets); after a
// load, a change of cells or a formatter, and a width set by the window, the column grows. A
// figure in a column the user narrowed is drawn in a smaller type, never cut.
#include "db/Row.h"
#include "db/Table.h"
#include "ui/GridModel.h"

#include <QColor>
#include <QTableView>
#include <vector>

namespace ui {

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }

    // Dimensions. Rows counts the header row; it never goes below FixedRows.
    int Rows() const;
    void setRows(int rows);
    int Cols() const { return m_model->columnCount(); }
    void setCols(int cols);
    // 1 (row 0 is the header) or 0 (no header: every row is a data row).
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int fixedRows);
    // Leading columns shown as fixed (grey, not selectable); 0 by default.
    int FixedCols() const { return m_model->fixedCols(); }
    void setFixedCols(int fixedCols);

    // Cell texts; row 0 is the header when FixedRows is 1.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The typed value of a data cell (NULL for an empty one), and setting one.
    QVariant CellValue(int row, int col) const;
    void setCellValue(int row, int col, const QVariant& value);
    // The text of the current cell.
    QString Text() const { return TextMatrix(Row(), Col()); }
    void setText(const QString& text) { setTextMatrix(Row(), Col(), text); }

    // Column widths in pixels; 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int width);
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    // Captions and alignments of the columns in one text: "|"-separated entries, each an optional
    // "<" (left), "^" (centre) or ">" (right) and the caption of row 0. Raises Cols to the number
    // of entries (never lowers it) and widens each column to show its caption.
    QString FormatString() const { return m_formatString; }
    void setFormatString(const QString& format);
    // False holds the painting back while many cells change; True paints again.
    bool Redraw() const { return updatesEnabled(); }
    void setRedraw(bool redraw) { setUpdatesEnabled(redraw); }
    // Twips of the designer (1440 an inch) in pixels of this screen.
    static int twips(int value);

    // The current cell. Row is a grid row (the first data row is FixedRows).
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // The last row of the selection (the current row when one row is selected).
    int RowSel() const;
    int TopRow() const;
    void setTopRow(int row);

    // Cell colours; an invalid colour goes back to the row's, then the grid's own.
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    void setRowBackColor(int row, const QColor& color);
    bool CellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    // A picture before the cell's text; a null icon removes it.
    QIcon CellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QIcon& picture);
    // Colours of the selected cells.
    QColor BackColorSel() const;
    void setBackColorSel(const QColor& color);
    QColor ForeColorSel() const;
    void setForeColorSel(const QColor& color);

    // Empties every cell (header texts included) and every colour; rows and columns stay.
    void Clear();
    // Adds a row whose cells are the tab-separated parts of the text, at the end or before `index`.
    void AddItem(const QString& item, int index = -1);
    // Removes one data row.
    void RemoveItem(int row);

    // Fills the grid from rows read from the database in one step: the header holds the column
    // names and each row one record, its values kept typed. Without rows the grid keeps the
    // header and one empty line.
    void bind(const db::Rows& rows);
    // The same with captions of the window's own (one per column of the rows).
    void bind(const db::Rows& rows, const QStringList& captions);
    // The same from rows read by column (Connection::table), taken over whole (long lists).
    void bind(db::Table rows, const QStringList& captions);

    // Whether a click selects the whole row.
    void setSelectionByRow(bool byRow);

    // Grows the columns holding figures to their widest figure now (it is done on the next turn
    // of the event loop after every change anyway); the width a column's figures need, in pixels
    // (0 when it holds none).
    void fitFigures();
    int figureWidth(int col);

signals:
    void Click();
    void DblClick();
    void RowColChange();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void figuresChanged(int firstCol, int lastCol);
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol);
    void queueFit();
    // The model row of a data row of the grid; raises 381 outside the data rows.
    int dataRow(int row) const;
    void checkRow(int row) const;
    void checkCol(int col) const;

    GridModel* m_model;
    int m_fixedRows = 1;
    QString m_formatString;
    std::vector<int> m_figureWidths;   // per column; -1 until measured
    bool m_fitQueued = false;
    bool m_fitting = false;
};

} // namespace ui
