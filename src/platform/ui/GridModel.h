#pragma once
// The model under every list grid: rows of typed cells (text, number, Currency, date, or NULL)
// with the header captions, column alignments and the colours and bold marks of cells and rows,
// all served through the item roles. A grid filled from the database takes the rows' values as
// they were read, in one reset, kept by column (db::Table); texts are made only for the cells that
// are shown.
#include "db/Table.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// A row or column outside the grid: the grids' one error for it.
[[noreturn]] void subscriptOutOfRange();

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // The text a value is shown as: NULL empty, Currency with four decimals, numbers in their
    // shortest form, dates as yyyy-MM-dd.
    static QString displayText(const QVariant& value);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts the rows by one column's values: numbers as numbers, texts ignoring case. Colours and
    // marks travel with their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shape. Cells added by growing are NULL.
    void setShape(int rows, int cols);
    void insertLine(int row, const QVariantList& values);
    void removeLine(int row);
    // Replaces every row (and the captions when given) in one reset.
    void reset(const QStringList& captions, std::vector<QVariantList> rows);
    // The same from rows kept by column, taken over whole.
    void resetTable(const QStringList& captions, db::Table rows);
    // Empties every cell, caption and mark; the shape stays.
    void clearCells();

    QVariant value(int row, int col) const;
    // The text a cell is shown as: its column's formatter's, else displayText.
    QString text(int row, int col) const;
    // How one column's values are shown; made only for the cells on the screen, so a formatted
    // column of many rows costs nothing until it is looked at. An empty function takes it back.
    using Formatter = std::function<QString(const QVariant&)>;
    void setFormatter(int col, Formatter formatter);
    // The cells of a column likely to show its widest figures (ui::isFigure), as (row, shown text),
    // at most a handful, for the grid to measure. A list of up to kFigureScanRows rows gives its
    // widest figures by their shown texts; a longer one (a list read from the database) is looked
    // at only where it holds numbers: the rows of the largest, the smallest and the number of the
    // most digits, so its texts are made for those rows alone.
    static constexpr int kFigureScanRows = 500;
    std::vector<std::pair<int, QString>> widestFigures(int col) const;
    void setValue(int row, int col, const QVariant& value);
    QString caption(int col) const;
    void setCaption(int col, const QString& caption);

    Qt::Alignment alignment(int col) const;
    void setAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment headerAlignment(int col) const;
    void setHeaderAlignment(int col, Qt::Alignment alignment);

    // Colours: an invalid colour removes the cell's own, so the row's (or the grid's) shows.
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    // Both colours of several cells of one row at once (a row coloured by its state), the views
    // told once for the row rather than for every cell.
    void setCellColors(int row, const std::vector<int>& cols, const QColor& back, const QColor& fore);
    QColor rowBackColor(int row) const;
    void setRowBackColor(int row, const QColor& color);
    bool cellBold(int row, int col) const;
    void setCellBold(int row, int col, bool bold);
    // A picture shown before the cell's text (the text stays); a null icon removes it.
    QIcon cellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QIcon& picture);
    // Runs `changes` (values, colours, pictures given to many cells) and tells the views once, for
    // the range of cells they touched, when it returns, rather than once a cell: tens of thousands
    // of rows marked after a list is built.
    void changeTogether(const std::function<void()>& changes);

    // Leading columns drawn as fixed: grey and not selectable.
    void setFixedCols(int cols, const QBrush& background);
    int fixedCols() const { return m_fixedCols; }

private:
    struct CellMark {
        QColor back;
        QColor fore;
        QIcon picture;
        bool bold;
        CellMark() : bold(false) {}
        bool isEmpty() const { return !back.isValid() && !fore.isValid() && !bold && picture.isNull(); }
    };
    // The colours and marks of one row, made only when the row gets one: a listed row costs its
    // packed values and one pointer. Few cells of a row carry a mark, one held in place.
    struct RowMarks {
        QColor back;
        QVarLengthArray<std::pair<int, CellMark>, 1> cells;   // by column
        bool isEmpty() const { return !back.isValid() && cells.isEmpty(); }
    };
    void checkCell(int row, int col) const;
    const CellMark* markOf(int row, int col) const;
    // Changes one cell's mark, making it only when the change leaves something to keep and
    // dropping it (and the row's marks) when nothing is left.
    void editMark(int row, int col, const std::function<void(CellMark&)>& change);
    void cellChanged(int row, int col, const QList<int>& roles);
    // The cells from (top, left) to (bottom, right) changed in `roles`: told to the views now, or
    // gathered while changeTogether runs.
    void cellsChanged(int top, int left, int bottom, int right, const QList<int>& roles);

    // What changeTogether has gathered: its depth, the range and the roles.
    struct Gathered {
        int depth = 0;
        int top = 0, left = 0, bottom = -1, right = -1;
        QList<int> roles;
    } m_gathered;

    db::Table m_cells;
    std::vector<std::unique_ptr<RowMarks>> m_marks;   // per row
    int m_cols = 0;
    QStringList m_captions;
    std::vector<Qt::Alignment> m_align;
    std::vector<Qt::Alignment> m_headerAlign;
    std::vector<Formatter> m_formatters;
    int m_fixedCols = 0;
    QBrush m_fixedBackground;
};

} // namespace ui
