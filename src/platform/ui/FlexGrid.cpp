/*
 * A table view whose callers count the header line as row 0 whenever there is a fixed row, while
 * the model holds only the lines below it. Most calls check their indexes, take m_fixedRows off
 * the row and pass on to the model. Alongside this, columns are kept wide enough for the numbers
 * in them: model signals update or invalidate the widths cached in m_figureWidths, queueFit
 * gathers such changes, and fitFigures widens the columns on the next turn of the event loop.
 * Where a column is still too narrow, the delegate draws the number in smaller type.
 */
#include "ui/FlexGrid.h"

#include "AppError.h"
#include "ui/Figures.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

namespace ui {

namespace {

// The pixels a cell keeps beside its text: the style's margin on each side and the grid line.
int cellPadding(const QTableView* view)
{
    // Must agree with what FigureCellDelegate takes off, or a column just fitted would still show
    // its figures small. With a style margin of 2 and a grid line this gives 2 x 3 + 1 + 1 = 8;
    // the delegate takes off 2 x 3 + 1, the grid line being outside the cell.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return 2 * margin + (view->showGrid() ? 1 : 0) + 1;
}

// Draws a figure too wide for its cell in a smaller type instead of cutting it.
class FigureCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // Fills in the text, font and icon from the model, which the measuring below depends on.
        initStyleOption(&opt, index);
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        if (!opt.text.isEmpty() && isFigure(opt.text)) {
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            // The style's text rectangle leaves out the space an icon takes, so a cell with a
            // picture has less room.
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).width() - 2 * margin - 1;
            if (opt.fontMetrics.horizontalAdvance(opt.text) > room) {
                opt.font = figureFont(opt.font, opt.text, room);
                opt.fontMetrics = QFontMetrics(opt.font);
                opt.textElideMode = Qt::ElideNone;
            }
        }
        // Drawn through the style directly, because the base class's paint would fill the options
        // afresh and lose the smaller font.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }
};

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Rows of one height: the view need not measure each of many thousand rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_model->setShape(0, 2);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new FigureCellDelegate(this));
    // Figures are measured again where they changed; the columns grow on the next turn.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { figuresChanged(0, Cols() - 1); });
    // The lines taken out may have held the widest figure, so every column is measured anew.
    // Inserted lines can only add width, so looking at the new cells is enough there.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { figuresChanged(0, Cols() - 1); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { cellsChanged(first, last, 0, Cols() - 1); });
    // An empty role list means that anything may have changed. Colours alone do not alter a width
    // and are passed over.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
        if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole))
            cellsChanged(tl.row(), br.row(), tl.column(), br.column());
    });
    // A width the window sets below its figures' is taken as the least, the figures' width shown;
    // a column the user drags narrower stays so (its figures drawn smaller).
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // Leaves out the widths fitFigures sets itself and the size 0 of a column being hidden.
        if (m_fitting || size <= 0) return;
        // A pressed mouse button with the pointer over the header is taken as the user dragging.
        if (QGuiApplication::mouseButtons() != Qt::NoButton && horizontalHeader()->underMouse()) return;
        // If the figures need 90 pixels and the window sets 60, the next turn brings the column
        // back to 90.
        if (col < int(m_figureWidths.size()) && m_figureWidths[size_t(col)] > size) queueFit();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { emit Click(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });
    // Needs the selection model that setModel created above; a model set later would bring a new
    // one without this connection.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex&) { emit RowColChange(); });
}

int FlexGrid::Rows() const
{
    return m_model->rowCount() + m_fixedRows;
}

// The count includes the header: with a fixed row, 5 leaves 4 lines in the model. Fewer rows than
// the fixed ones are refused.
void FlexGrid::setRows(int rows)
{
    if (rows < m_fixedRows) throw AppError(30009, QStringLiteral("FlexGrid"), QStringLiteral("Invalid Row value"));
    m_model->setShape(rows - m_fixedRows, Cols());
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0) throw AppError(30010, QStringLiteral("FlexGrid"), QStringLiteral("Invalid Col value"));
    m_model->setShape(m_model->rowCount(), cols);
}

void FlexGrid::setFixedRows(int fixedRows)
{
    // There is one header at most, so any positive number counts as 1.
    fixedRows = fixedRows > 0 ? 1 : 0;
    if (fixedRows == m_fixedRows) return;
    if (fixedRows == 1) {
        // The first data row becomes the header.
        const bool any = m_model->rowCount() > 0;
        for (int c = 0; c < Cols(); ++c)
            m_model->setCaption(c, any ? GridModel::displayText(m_model->value(0, c)) : QString());
        if (any) m_model->removeLine(0);
        m_fixedRows = 1;
        horizontalHeader()->show();
    } else {
        // The captions go back in as the first line, so the total stays the same: 1 + 4 rows
        // become 0 + 5.
        QVariantList captions;
        for (int c = 0; c < Cols(); ++c) captions << m_model->caption(c);
        m_model->insertLine(0, captions);
        m_fixedRows = 0;
        horizontalHeader()->hide();
    }
}

void FlexGrid::setFixedCols(int fixedCols)
{
    m_model->setFixedCols(qMax(0, fixedCols), palette().button());
}

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= Rows()) subscriptOutOfRange();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols()) subscriptOutOfRange();
}

// Turns a grid row into a model row: with a header, 1 becomes 0 and the header row itself is
// refused. Methods that go through here therefore work on data cells only.
int FlexGrid::dataRow(int row) const
{
    checkRow(row);
    if (row < m_fixedRows) subscriptOutOfRange();
    return row - m_fixedRows;
}

// Unlike CellValue, this also reads the header, whose texts are the model's captions.
QString FlexGrid::TextMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    if (row < m_fixedRows) return m_model->caption(col);
    return m_model->text(dataRow(row), col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    if (row < m_fixedRows) m_model->setCaption(col, text);
    else m_model->setValue(row - m_fixedRows, col, text);
}

QVariant FlexGrid::CellValue(int row, int col) const
{
    checkCol(col);
    return m_model->value(dataRow(row), col);
}

void FlexGrid::setCellValue(int row, int col, const QVariant& value)
{
    checkCol(col);
    m_model->setValue(dataRow(row), col, value);
}

// A hidden column reports 0, the counterpart of setColWidth hiding a column given 0 or less.
int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

void FlexGrid::setColWidth(int col, int width)
{
    checkCol(col);
    if (width <= 0) {
        setColumnHidden(col, true);
        return;
    }
    // Without this a column hidden earlier would stay out of sight despite its new width.
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_model->alignment(col);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    checkCol(col);
    m_model->setAlignment(col, alignment);
}

// Entries are separated by "|" and may begin with "<", ">" or "^" for left, right or centred:
// "<Code|>Qty|^Unit" sets three columns. Columns are added when there are too few, but surplus
// ones are not removed.
void FlexGrid::setFormatString(const QString& format)
{
    m_formatString = format;
    const QStringList entries = format.split(QLatin1Char('|'));
    if (entries.size() > Cols()) setCols(int(entries.size()));
    for (int c = 0; c < entries.size(); ++c) {
        QString caption = entries.at(c);
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (caption.startsWith(QLatin1Char('<'))) caption.remove(0, 1);
        else if (caption.startsWith(QLatin1Char('>'))) { align = Qt::AlignRight | Qt::AlignVCenter; caption.remove(0, 1); }
        else if (caption.startsWith(QLatin1Char('^'))) { align = Qt::AlignHCenter | Qt::AlignVCenter; caption.remove(0, 1); }
        setColAlignment(c, align);
        // In a grid without a header this writes over the texts of the first data line.
        if (Rows() > 0) setTextMatrix(0, c, caption);
        if (m_fixedRows > 0) m_model->setHeaderAlignment(c, align);
        // Columns are only widened here: a caption of 40 pixels raises a width of 45 to 52 and
        // leaves one of 80 alone.
        const int needed = fontMetrics().horizontalAdvance(caption) + 12;
        if (!isColumnHidden(c) && columnWidth(c) < needed) setColumnWidth(c, needed);
    }
}

int FlexGrid::twips(int value)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    // There are 1440 twips to an inch: at 96 dots an inch, 1000 gives 66.67, rounded to 67. Adding
    // a half rounds correctly for positive values only.
    return int(value * dpi / 1440.0 + 0.5);
}

int FlexGrid::Row() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid()) return i.row() + m_fixedRows;
    // With no current cell, the first data row is reported, or 0 when there are no data rows.
    return m_model->rowCount() > 0 ? m_fixedRows : 0;
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    // The header cannot be the current row; asking for it changes nothing.
    if (row < m_fixedRows) return;
    const QModelIndex i = currentIndex();
    setCurrentIndex(m_model->index(row - m_fixedRows, i.isValid() ? i.column() : 0));
}

int FlexGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    // Without data lines no cell can become current, so a valid column is accepted without effect.
    if (m_model->rowCount() == 0) return;
    const QModelIndex i = currentIndex();
    setCurrentIndex(m_model->index(i.isValid() ? i.row() : 0, col));
}

int FlexGrid::RowSel() const
{
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty()) return Row();
    // The bottom of the last selected range: model rows 1 to 3 under a header give 4. With nothing
    // selected the current row is returned.
    return sel.last().bottom() + m_fixedRows;
}

int FlexGrid::TopRow() const
{
    const int r = rowAt(0);
    // rowAt gives -1 when no line lies at the top edge, as in an empty grid; the first data row is
    // reported then.
    return (r < 0 ? 0 : r) + m_fixedRows;
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    if (row < m_fixedRows || m_model->rowCount() == 0) return;
    scrollTo(m_model->index(row - m_fixedRows, 0), QAbstractItemView::PositionAtTop);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    checkCol(col);
    const QColor c = m_model->cellBackColor(dataRow(row), col);
    // A cell without a colour of its own reports the one the palette would give it.
    return c.isValid() ? c : palette().color(QPalette::Base);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    checkCol(col);
    m_model->setCellBackColor(dataRow(row), col, color);
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    checkCol(col);
    const QColor c = m_model->cellForeColor(dataRow(row), col);
    return c.isValid() ? c : palette().color(QPalette::Text);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    checkCol(col);
    m_model->setCellForeColor(dataRow(row), col, color);
}

void FlexGrid::setRowBackColor(int row, const QColor& color)
{
    m_model->setRowBackColor(dataRow(row), color);
}

bool FlexGrid::CellFontBold(int row, int col) const
{
    checkCol(col);
    return m_model->cellBold(dataRow(row), col);
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    checkCol(col);
    m_model->setCellBold(dataRow(row), col, bold);
}

QIcon FlexGrid::CellPicture(int row, int col) const
{
    checkCol(col);
    return m_model->cellPicture(dataRow(row), col);
}

void FlexGrid::setCellPicture(int row, int col, const QIcon& picture)
{
    checkCol(col);
    m_model->setCellPicture(dataRow(row), col, picture);
}

QColor FlexGrid::BackColorSel() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void FlexGrid::setBackColorSel(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Highlight, color);
    // Set for the inactive state too, so the selection keeps its colour when another window is
    // active.
    p.setColor(QPalette::Inactive, QPalette::Highlight, color);
    setPalette(p);
}

QColor FlexGrid::ForeColorSel() const
{
    return palette().color(QPalette::Active, QPalette::HighlightedText);
}

void FlexGrid::setForeColorSel(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::HighlightedText, color);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, color);
    setPalette(p);
}

void FlexGrid::Clear()
{
    m_model->clearCells();
}

// Tabs separate the cells, and parts beyond the last column are dropped. A negative index appends,
// as does one equal to Rows(): with a header and 3 lines, index 4 becomes model row 3, the end.
void FlexGrid::AddItem(const QString& text, int index)
{
    int modelRow = m_model->rowCount();
    if (index >= 0) {
        if (index < m_fixedRows || index > Rows()) subscriptOutOfRange();
        modelRow = index - m_fixedRows;
    }
    QVariantList values;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int c = 0; c < qMin(int(parts.size()), Cols()); ++c) values << parts.at(c);
    m_model->insertLine(modelRow, values);
}

void FlexGrid::RemoveItem(int row)
{
    if (row < m_fixedRows || row >= Rows()) subscriptOutOfRange();
    // Below a header at least one line must remain; without a header the last one may go.
    if (m_model->rowCount() == 1 && m_fixedRows > 0)
        throw AppError(30015, QStringLiteral("FlexGrid"), QStringLiteral("Cannot remove last non-fixed row"));
    m_model->removeLine(row - m_fixedRows);
}

void FlexGrid::bind(const db::Rows& rows)
{
    // The names come from the first record, so an empty result has no captions; a caller who wants
    // them even then must pass them.
    bind(rows, rows.isEmpty() ? QStringList() : rows.first().names());
}

void FlexGrid::bind(const db::Rows& rows, const QStringList& captions)
{
    db::Table table;
    // One more than the records, for the line of names or the empty line the last overload may
    // add.
    table.reserve(int(rows.size()) + 1);
    for (const db::Row& r : rows) table.appendRow(r.values());
    bind(std::move(table), captions);
}

void FlexGrid::bind(db::Table rows, const QStringList& captions)
{
    // The names take row 0 (the header, or the first row of a grid without one), the records follow;
    // without records one empty line stands below the names.
    const bool none = rows.isEmpty();
    if (m_fixedRows == 0) {
        rows.insertRows(0, 1);
        // With more captions than columns, the names would otherwise have nowhere to go.
        if (rows.columnCount() < captions.size()) rows.setColumnCount(int(captions.size()));
        for (int c = 0; c < captions.size(); ++c) rows.setValue(0, c, captions.at(c));
    }
    if (none) rows.insertRows(rows.rowCount(), 1);
    rows.squeeze();
    // The table is moved in as a whole, so the model reports one reset rather than a change for
    // each cell. Captions go along only when there is a header to show them.
    m_model->resetTable(m_fixedRows > 0 ? captions : QStringList(), std::move(rows));
    // Neither records nor captions would leave no columns; the grid keeps at least one.
    if (m_model->columnCount() == 0) m_model->setShape(m_model->rowCount(), 1);
}

void FlexGrid::figuresChanged(int firstCol, int lastCol)
{
    m_figureWidths.resize(size_t(std::max(Cols(), 0)), -1);
    // -1 marks a width as unknown; figureWidth measures it when the fit comes.
    for (int c = std::max(firstCol, 0); c <= lastCol && c < Cols(); ++c) m_figureWidths[size_t(c)] = -1;
    queueFit();
}

// One line of 20 columns is 20 cells and is measured at once; 10 lines of 8 make 80, above the
// limit of 64, so their columns are only marked. The product is taken in 64 bits, as it could
// overflow an int.
void FlexGrid::cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol)
{
    m_figureWidths.resize(size_t(std::max(Cols(), 0)), -1);
    // A few cells (a line typed or worked out) are measured as they are; more, as their columns.
    if ((qint64(lastRow) - firstRow + 1) * (qint64(lastCol) - firstCol + 1) > 64) {
        figuresChanged(firstCol, lastCol);
        return;
    }
    const int pad = cellPadding(this);
    for (int c = std::max(firstCol, 0); c <= lastCol && c < Cols(); ++c) {
        int& known = m_figureWidths[size_t(c)];
        if (known < 0) continue;   // measured whole when fitted
        for (int r = std::max(firstRow, 0); r <= lastRow && r < m_model->rowCount(); ++r) {
            const QString t = m_model->text(r, c);
            if (t.isEmpty() || !isFigure(t)) continue;
            const QVariant f = m_model->data(m_model->index(r, c), Qt::FontRole);
            const QFontMetrics fm = f.isValid() ? QFontMetrics(f.value<QFont>()) : fontMetrics();
            // The known width only grows here: replacing the widest figure with a shorter one
            // keeps the old width until the column is next measured whole.
            known = std::max(known, fm.horizontalAdvance(t) + pad);
        }
    }
    queueFit();
}

// Many changes in one turn lead to a single fit, as the flag stays set until fitFigures runs.
void FlexGrid::queueFit()
{
    if (m_fitQueued) return;
    m_fitQueued = true;
    QTimer::singleShot(0, this, [this] {
        // A direct call to fitFigures in the meantime has cleared the flag, and there is nothing
        // left to do. The timer is tied to this grid, so it does not fire after the grid is gone.
        if (m_fitQueued) fitFigures();
    });
}

int FlexGrid::figureWidth(int col)
{
    checkCol(col);
    m_figureWidths.resize(size_t(Cols()), -1);
    int& known = m_figureWidths[size_t(col)];
    if (known >= 0) return known;
    // A column without figures ends at 0, which counts as known and asks for no width.
    known = 0;
    const int pad = cellPadding(this);
    // Only the candidates the model picks out are measured, each in its cell's own font if it has
    // one, as bold type runs wider.
    for (const auto& [row, text] : m_model->widestFigures(col)) {
        const QVariant f = m_model->data(m_model->index(row, col), Qt::FontRole);
        const QFontMetrics fm = f.isValid() ? QFontMetrics(f.value<QFont>()) : fontMetrics();
        known = std::max(known, fm.horizontalAdvance(text) + pad);
    }
    return known;
}

void FlexGrid::fitFigures()
{
    // Cleared first, so a change arriving during the fit can queue another one.
    m_fitQueued = false;
    // Tells the sectionResized handler that the widths now changing are not the window's.
    m_fitting = true;
    for (int c = 0; c < Cols(); ++c) {
        // A hidden column stays hidden.
        if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
        const int needed = figureWidth(c);
        // Columns grow but never shrink here, so a wider setting by the window or the user stands.
        if (needed > columnWidth(c)) setColumnWidth(c, needed);
    }
    m_fitting = false;
}

void FlexGrid::setSelectionByRow(bool byRow)
{
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    // The view handles the event first, so receivers of the signal find its focus state already
    // updated.
    QTableView::focusInEvent(event);
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    emit LostFocus();
}

} // namespace ui
