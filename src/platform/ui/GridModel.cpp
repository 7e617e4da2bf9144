/*
 * Holds the contents of a table view and answers Qt's model queries from them: cell values, column
 * captions, alignments and sparse marks such as colours, bold and pictures. Values lie in m_cells
 * and marks in m_marks, which must keep one slot per row, so code that adds, drops or reorders
 * rows changes both before telling the view it is done. Shown text goes through the column's
 * formatter or displayText, while the edit role hands out the raw value. Cell setters check their
 * position, store, and report through cellsChanged, which changeTogether can gather into one
 * signal.
 */
#include "ui/GridModel.h"

#include "AppError.h"
#include "Currency.h"
#include "ui/Figures.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

// The noreturn mark lets callers use this as a plain guard: the code after the test can count on a
// valid index.
[[noreturn]] void subscriptOutOfRange()
{
    throw AppError(381, QStringLiteral("FlexGrid"), QStringLiteral("Subscript out of range"));
}

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        // Currency is no built-in Qt type and has no constant to switch on, so it is compared by
        // its meta type. Text that looks like a number is not one here.
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

double numberOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v.toDouble();
}

// Ordering of two cells for sorting: NULL first, numbers by value, dates by date, else text.
bool lessThan(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    // Two empty cells count as equal, with neither before the other, as a sort's comparison
    // requires.
    if (an || bn) return an && !bn;
    if (isNumber(a) && isNumber(b)) return numberOf(a) < numberOf(b);
    if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate) return a.toDate() < b.toDate();
    // Mixed pairs are compared as they are shown, so the number 10 comes before the text "9".
    // Date-times also land here, and their year-first form puts them in order of time.
    return QString::compare(GridModel::displayText(a), GridModel::displayText(b), Qt::CaseInsensitive) < 0;
}
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

QString GridModel::displayText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: break;
    }
    // Currency is written with toString(4) unless the column has a formatter, which text()
    // prefers.
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString(4);
    return v.toString();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows beneath a cell, so a valid parent gets 0, as Qt expects of a flat model.
    return parent.isValid() ? 0 : m_cells.rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

const GridModel::CellMark* GridModel::markOf(int row, int col) const
{
    // The row is not checked here, so callers do that first. A null result means that the cell has
    // no mark of its own. The pointer leads into the row's list and holds only until the marks are
    // next changed.
    const RowMarks* marks = m_marks[size_t(row)].get();
    if (!marks) return nullptr;
    for (const auto& [c, mark] : marks->cells)
        if (c == col) return &mark;
    return nullptr;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_cols) return QVariant();
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, col);
    case Qt::EditRole:
        return m_cells.value(row, col);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_align[size_t(col)]);
    case Qt::BackgroundRole: {
        // The cell's own colour comes first, then the row's, and only then the brush of the fixed
        // columns. A coloured row is therefore coloured across its fixed columns too.
        const QColor c = cellBackColor(row, col);
        if (c.isValid()) return QBrush(c);
        if (col < m_fixedCols) return m_fixedBackground;
        return QVariant();
    }
    case Qt::ForegroundRole: {
        const CellMark* m = markOf(row, col);
        return m && m->fore.isValid() ? QVariant(QBrush(m->fore)) : QVariant();
    }
    case Qt::DecorationRole: {
        const CellMark* m = markOf(row, col);
        return m && !m->picture.isNull() ? QVariant(m->picture) : QVariant();
    }
    case Qt::FontRole: {
        const CellMark* m = markOf(row, col);
        if (!m || !m->bold) return QVariant();
        // Only bold is set in this font; Qt's standard delegate fills in the family and size from
        // the view's own font.
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cols) return QVariant();
    if (role == Qt::DisplayRole) return m_captions.value(section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_headerAlign[size_t(section)]);
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    // Cells of fixed columns are enabled but cannot be selected.
    if (index.column() < m_fixedCols) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_cols) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const int n = rowCount();
    // The keys are fetched once per row, so the comparisons read from this list and not from the
    // table.
    std::vector<QVariant> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) keys[size_t(r)] = m_cells.value(r, column);
    std::vector<int> rows(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) rows[size_t(r)] = r;
    // Equal rows keep their order in both directions, because descending swaps the two arguments
    // and does not negate the answer. The values 2, 1, 2 in descending order give rows 0, 2, 1.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? lessThan(keys[size_t(a)], keys[size_t(b)]) : lessThan(keys[size_t(b)], keys[size_t(a)]);
    });
    // The copied keys are let go before the table is rebuilt, so that the two do not take up
    // memory together.
    keys.clear();
    m_cells.reorder(rows);
    std::vector<std::unique_ptr<RowMarks>> marks(static_cast<size_t>(n));
    // Each entry of rows names the old row that belongs at that place: the values 30, 10, 20
    // ascending give 1, 2, 0. The marks must follow the same list, or colours would end up on
    // other rows than their values.
    for (int r = 0; r < n; ++r) marks[size_t(r)] = std::move(m_marks[size_t(rows[size_t(r)])]);
    m_marks = std::move(marks);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setShape(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    // A new column count resets the whole model, while a change of rows alone is told as an
    // insertion or removal, which lets a view keep its place and selection.
    if (cols != m_cols) {
        beginResetModel();
        m_cols = cols;
        m_cells.setColumnCount(cols);
        for (auto& marks : m_marks) {
            if (!marks) continue;
            auto& cells = marks->cells;
            // Marks in columns that are going away are dropped, so they do not come back if the
            // grid is widened later. A colour given to the whole row stays.
            cells.erase(std::remove_if(cells.begin(), cells.end(), [cols](const auto& c) { return c.first >= cols; }), cells.end());
            if (marks->isEmpty()) marks.reset();
        }
        while (m_captions.size() > cols) m_captions.removeLast();
        while (m_captions.size() < cols) m_captions.append(QString());
        // Only added columns get the default alignment; the others keep theirs.
        m_align.resize(size_t(cols), Qt::AlignLeft | Qt::AlignVCenter);
        m_headerAlign.resize(size_t(cols), Qt::AlignLeft | Qt::AlignVCenter);
        endResetModel();
    }
    const int now = rowCount();
    if (rows > now) {
        // Qt wants the first and last new row: going from 3 rows to 5 announces 3 to 4. The
        // announcement has to come before the table changes.
        beginInsertRows(QModelIndex(), now, rows - 1);
        m_cells.insertRows(now, rows - now);
        m_marks.resize(size_t(rows));
        endInsertRows();
    } else if (rows < now) {
        beginRemoveRows(QModelIndex(), rows, now - 1);
        m_cells.removeRows(rows, now - rows);
        m_marks.resize(size_t(rows));
        endRemoveRows();
    }
}

void GridModel::insertLine(int row, const QVariantList& values)
{
    // A row equal to the row count is allowed and appends.
    if (row < 0 || row > rowCount()) subscriptOutOfRange();
    beginInsertRows(QModelIndex(), row, row);
    m_cells.insertRows(row, 1);
    // Values beyond the last column are ignored, and columns without a value stay as the table
    // made them.
    for (int c = 0; c < m_cols && c < values.size(); ++c) m_cells.setValue(row, c, values.at(c));
    // The new row needs its empty slot at the same place, or the marks of all rows below would be
    // off by one.
    m_marks.insert(m_marks.begin() + row, nullptr);
    endInsertRows();
}

void GridModel::removeLine(int row)
{
    if (row < 0 || row >= rowCount()) subscriptOutOfRange();
    beginRemoveRows(QModelIndex(), row, row);
    m_cells.removeRows(row, 1);
    m_marks.erase(m_marks.begin() + row);
    endRemoveRows();
}

void GridModel::reset(const QStringList& captions, std::vector<QVariantList> rows)
{
    beginResetModel();
    m_cols = int(captions.size());
    // The widest of the captions and the rows sets the column count: two captions and a row of
    // three values give three columns, the third with an empty caption.
    for (const QVariantList& r : rows) m_cols = std::max(m_cols, int(r.size()));
    m_captions = captions;
    while (m_captions.size() < m_cols) m_captions.append(QString());
    // Columns that were there before keep their alignment through a reset, and formatters are not
    // touched either.
    m_align.resize(size_t(m_cols), Qt::AlignLeft | Qt::AlignVCenter);
    m_headerAlign.resize(size_t(m_cols), Qt::AlignLeft | Qt::AlignVCenter);
    m_cells = db::Table();
    m_cells.setColumnCount(m_cols);
    m_cells.reserve(int(rows.size()));
    for (QVariantList& r : rows) {
        m_cells.appendRow(r.constData(), int(std::min<qsizetype>(r.size(), m_cols)));
        // Each source row is released as soon as it is copied, so a long list is not held twice in
        // full.
        r = QVariantList();
    }
    m_cells.squeeze();
    // Cleared first because resize alone would leave the old marks on the new rows.
    m_marks.clear();
    m_marks.resize(rows.size());
    endResetModel();
}

void GridModel::resetTable(const QStringList& captions, db::Table rows)
{
    beginResetModel();
    // The count has to be read before the table is moved from below.
    m_cols = std::max(int(captions.size()), rows.columnCount());
    m_captions = captions;
    while (m_captions.size() < m_cols) m_captions.append(QString());
    m_align.resize(size_t(m_cols), Qt::AlignLeft | Qt::AlignVCenter);
    m_headerAlign.resize(size_t(m_cols), Qt::AlignLeft | Qt::AlignVCenter);
    m_cells = std::move(rows);
    // Widens the table when there are more captions than columns in the data. The cells themselves
    // are taken over by the move and not copied one by one.
    m_cells.setColumnCount(m_cols);
    m_marks.clear();
    m_marks.resize(size_t(m_cells.rowCount()));
    endResetModel();
}

void GridModel::clearCells()
{
    beginResetModel();
    m_cells.clearValues();
    // The row slots stay and only their contents go, so the shape is unchanged. Alignments and
    // formatters are kept as well.
    for (auto& marks : m_marks) marks.reset();
    for (QString& c : m_captions) c.clear();
    endResetModel();
}

void GridModel::checkCell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols) subscriptOutOfRange();
}

void GridModel::cellChanged(int row, int col, const QList<int>& roles)
{
    cellsChanged(row, col, row, col, roles);
}

void GridModel::cellsChanged(int top, int left, int bottom, int right, const QList<int>& roles)
{
    Gathered& g = m_gathered;
    // Outside changeTogether each change is told at once.
    if (g.depth == 0) {
        emit dataChanged(index(top, left), index(bottom, right), roles);
        return;
    }
    // A bottom above the top marks an empty area, so the first change sets it and later ones widen
    // it. Changes at (2, 1) and (5, 3) are told as rows 2 to 5 and columns 1 to 3, including
    // untouched cells in between.
    if (g.bottom < g.top) {
        g.top = top;
        g.left = left;
        g.bottom = bottom;
        g.right = right;
    } else {
        g.top = std::min(g.top, top);
        g.left = std::min(g.left, left);
        g.bottom = std::max(g.bottom, bottom);
        g.right = std::max(g.right, right);
    }
    for (int r : roles)
        if (!g.roles.contains(r)) g.roles.append(r);
}

void GridModel::changeTogether(const std::function<void()>& changes)
{
    ++m_gathered.depth;
    // Calls may be nested, and only the outermost one tells the view. The guard runs even when
    // changes() throws, so the depth is brought back and what was changed by then is still told.
    const auto tell = qScopeGuard([this] {
        if (--m_gathered.depth > 0) return;
        // The gathered area is emptied before the signal goes out, so a slot that changes cells in
        // answer starts with a clean one.
        const Gathered g = std::exchange(m_gathered, Gathered{});
        // Rows removed meanwhile leave only what is still there to tell.
        const int bottom = std::min(g.bottom, rowCount() - 1), right = std::min(g.right, m_cols - 1);
        if (g.top <= bottom && g.left <= right) emit dataChanged(index(g.top, g.left), index(bottom, right), g.roles);
    });
    changes();
}

QVariant GridModel::value(int row, int col) const
{
    checkCell(row, col);
    return m_cells.value(row, col);
}

void GridModel::setValue(int row, int col, const QVariant& value)
{
    checkCell(row, col);
    m_cells.setValue(row, col, value);
    cellChanged(row, col, {Qt::DisplayRole, Qt::EditRole});
}

QString GridModel::text(int row, int col) const
{
    const QVariant v = m_cells.value(row, col);
    // The list of formatters reaches only as far as the last column that was given one, so its
    // size is tested first.
    if (size_t(col) < m_formatters.size() && m_formatters[size_t(col)]) return m_formatters[size_t(col)](v);
    return displayText(v);
}

void GridModel::setFormatter(int col, Formatter formatter)
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    // An empty formatter may be set as well; text() then falls back on displayText.
    if (m_formatters.size() <= size_t(col)) m_formatters.resize(size_t(col) + 1);
    m_formatters[size_t(col)] = std::move(formatter);
    // With no rows there is no valid index to name, and nothing on show to redraw.
    if (rowCount() > 0) emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::DisplayRole});
}

namespace {
// The characters a number is shown with at most: whole digits, up to six decimals, a sign.
int figureDigits(double v)
{
    double a = std::fabs(v);
    int whole = 1;
    // Counts the digits before the point and stops at 19: 1234.5 passes 10, 100 and 1000, which
    // makes 4.
    for (double p = 10; a >= p && whole < 19; p *= 10) ++whole;
    int decimals = 0;
    // Multiplies by ten until the value is whole within a small tolerance, so the binary noise of
    // a fraction is not taken for decimals. For 1234.5 one step is enough, which with the 4 whole
    // digits makes 5, or 6 when negative. The point is not counted.
    for (double scaled = a; decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled); scaled *= 10) ++decimals;
    return whole + decimals + (v < 0 ? 1 : 0);
}
} // namespace

std::vector<std::pair<int, QString>> GridModel::widestFigures(int col) const
{
    std::vector<std::pair<int, QString>> out;
    if (col < 0 || col >= m_cols) return out;
    const int n = rowCount();
    // Takes only texts that isFigure accepts and each text once, so the result can hold fewer than
    // three entries.
    auto keep = [&out](int row, QString text) {
        if (!isFigure(text)) return;
        for (const auto& [r, t] : out)
            if (t == text) return;
        out.emplace_back(row, std::move(text));
    };
    if (n <= kFigureScanRows) {
        // The three of most weight.
        std::vector<std::pair<int, int>> best;   // (weight, row)
        for (int r = 0; r < n; ++r) {
            const QString t = text(r, col);
            if (t.isEmpty() || !isFigure(t)) continue;
            const int w = figureWeight(t);
            if (best.size() < 3) best.emplace_back(w, r);
            else {
                auto least = std::min_element(best.begin(), best.end());
                // Only a strictly heavier text pushes out the lightest, so among equals the
                // earlier row stays. Weights 5, 7, 6, 6 end as 6, 7, 6.
                if (w > least->first) *least = {w, r};
            }
        }
        for (const auto& [w, r] : best) keep(r, text(r, col));
        return out;
    }
    // A long list: its columns are of one type each; one that holds no numbers is left alone.
    int first = 0;
    while (first < n && m_cells.isNull(first, col)) ++first;
    // The first cell that is not null decides for the column, so a long text column costs no
    // further scan.
    if (first == n || !isNumber(m_cells.value(first, col))) return out;
    int maxRow = -1, minRow = -1, longRow = -1, longDigits = -1;
    double maxValue = 0, minValue = 0, longAbs = 0;
    // This pass reads the raw numbers and formats none; only the rows picked at the end are turned
    // into text.
    for (int r = first; r < n; ++r) {
        const QVariant v = m_cells.value(r, col);
        if (!isNumber(v)) continue;
        const double d = numberOf(v);
        if (maxRow < 0 || d > maxValue) { maxRow = r; maxValue = d; }
        if (minRow < 0 || d < minValue) { minRow = r; minValue = d; }
        const int digits = figureDigits(d);
        // Largest and smallest alone can miss the longest text: of 100, -5 and 0.125 they are 100
        // and -5, yet 0.125 has the most digits, 4. Equal counts go to the larger absolute value.
        if (digits > longDigits || (digits == longDigits && std::fabs(d) > longAbs)) {
            longRow = r;
            longDigits = digits;
            longAbs = std::fabs(d);
        }
    }
    // One row may have won more than once; keep drops the repeated text.
    for (int r : {maxRow, minRow, longRow})
        if (r >= 0) keep(r, text(r, col));
    return out;
}

QString GridModel::caption(int col) const
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    return m_captions.value(col);
}

void GridModel::setCaption(int col, const QString& caption)
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    m_captions[col] = caption;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

Qt::Alignment GridModel::alignment(int col) const
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    return m_align[size_t(col)];
}

void GridModel::setAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    m_align[size_t(col)] = alignment;
    if (rowCount() > 0) emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

Qt::Alignment GridModel::headerAlignment(int col) const
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    return m_headerAlign[size_t(col)];
}

void GridModel::setHeaderAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols) subscriptOutOfRange();
    m_headerAlign[size_t(col)] = alignment;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridModel::editMark(int row, int col, const std::function<void(CellMark&)>& change)
{
    std::unique_ptr<RowMarks>& marks = m_marks[size_t(row)];
    if (marks) {
        auto& cells = marks->cells;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            if (it->first != col) continue;
            // The mark is changed where it lies, so a new colour leaves the cell's bold and
            // picture as they were.
            change(it->second);
            // A mark with nothing left in it is taken out, and the row's block goes too once it is
            // empty, so plain rows carry only a null pointer. The iterator is invalid after the
            // erase, which is why the method returns right away.
            if (it->second.isEmpty()) {
                cells.erase(it);
                if (marks->isEmpty()) marks.reset();
            }
            return;
        }
    }
    CellMark mark;
    change(mark);
    // Clearing something on a cell that has no mark ends here, without allocating anything.
    if (mark.isEmpty()) return;
    if (!marks) marks = std::make_unique<RowMarks>();
    marks->cells.append({col, std::move(mark)});
}

QColor GridModel::cellBackColor(int row, int col) const
{
    checkCell(row, col);
    const CellMark* m = markOf(row, col);
    if (m && m->back.isValid()) return m->back;
    return rowBackColor(row);
}

void GridModel::setCellBackColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    editMark(row, col, [&color](CellMark& m) { m.back = color; });
    cellChanged(row, col, {Qt::BackgroundRole});
}

QColor GridModel::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    const CellMark* m = markOf(row, col);
    // Text colour belongs to cells only; there is no row colour to fall back on as there is for
    // the background.
    return m ? m->fore : QColor();
}

void GridModel::setCellForeColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    editMark(row, col, [&color](CellMark& m) { m.fore = color; });
    cellChanged(row, col, {Qt::ForegroundRole});
}

void GridModel::setCellColors(int row, const std::vector<int>& cols, const QColor& back, const QColor& fore)
{
    if (cols.empty()) return;
    // All columns are checked before the first is changed, so a bad one throws and leaves the row
    // as it was.
    for (int col : cols) checkCell(row, col);
    for (int col : cols)
        editMark(row, col, [&](CellMark& m) {
            m.back = back;
            m.fore = fore;
        });
    // The columns may come in no order, and the signal needs a span: 5 and 2 are told as 2 to 5.
    const auto [first, last] = std::minmax_element(cols.begin(), cols.end());
    cellsChanged(row, *first, row, *last, {Qt::BackgroundRole, Qt::ForegroundRole});
}

QColor GridModel::rowBackColor(int row) const
{
    if (row < 0 || row >= rowCount()) subscriptOutOfRange();
    const RowMarks* marks = m_marks[size_t(row)].get();
    return marks ? marks->back : QColor();
}

void GridModel::setRowBackColor(int row, const QColor& color)
{
    if (row < 0 || row >= rowCount()) subscriptOutOfRange();
    std::unique_ptr<RowMarks>& marks = m_marks[size_t(row)];
    // An invalid colour means none, so a row without marks needs no block for it.
    if (!marks && color.isValid()) marks = std::make_unique<RowMarks>();
    if (marks) {
        marks->back = color;
        // A colour given to the whole row replaces the cells' own.
        auto& cells = marks->cells;
        // Only the background goes; text colour, bold and picture stay, and a mark is dropped only
        // if nothing else is in it.
        for (auto& c : cells) c.second.back = QColor();
        cells.erase(std::remove_if(cells.begin(), cells.end(), [](const auto& c) { return c.second.isEmpty(); }), cells.end());
        if (marks->isEmpty()) marks.reset();
    }
    if (m_cols > 0) cellsChanged(row, 0, row, m_cols - 1, {Qt::BackgroundRole});
}

bool GridModel::cellBold(int row, int col) const
{
    checkCell(row, col);
    const CellMark* m = markOf(row, col);
    return m && m->bold;
}

void GridModel::setCellBold(int row, int col, bool bold)
{
    checkCell(row, col);
    editMark(row, col, [bold](CellMark& m) { m.bold = bold; });
    cellChanged(row, col, {Qt::FontRole});
}

QIcon GridModel::cellPicture(int row, int col) const
{
    checkCell(row, col);
    const CellMark* m = markOf(row, col);
    return m ? m->picture : QIcon();
}

void GridModel::setCellPicture(int row, int col, const QIcon& picture)
{
    checkCell(row, col);
    editMark(row, col, [&picture](CellMark& m) { m.picture = picture; });
    cellChanged(row, col, {Qt::DecorationRole});
}

void GridModel::setFixedCols(int cols, const QBrush& background)
{
    m_fixedCols = std::max(0, cols);
    m_fixedBackground = background;
    // Sent without roles, which Qt reads as a change of everything. Columns that stop or start
    // being fixed may change their background, and flags() answers differently for them from now
    // on.
    if (rowCount() > 0 && m_cols > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

} // namespace ui
