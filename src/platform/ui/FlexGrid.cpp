#include "ui/FlexGrid.h"

#include "AppError.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace ui {

namespace {
[[noreturn]] void outOfRange()
{
    throw AppError(381, QStringLiteral("FlexGrid"), QStringLiteral("Subscript out of range"));
}
} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColumnCount(2);
    setRowCount(1);
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) { emit Click(); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) { emit DblClick(); });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { emit RowColChange(); });
}

int FlexGrid::Rows() const
{
    return rowCount() + m_fixedRows;
}

void FlexGrid::setRows(int rows)
{
    if (rows < m_fixedRows) throw AppError(30009, QStringLiteral("FlexGrid"), QStringLiteral("Invalid Row value"));
    setRowCount(rows - m_fixedRows);
    styleFixedCols();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0) throw AppError(30010, QStringLiteral("FlexGrid"), QStringLiteral("Invalid Col value"));
    setColumnCount(cols);
    styleFixedCols();
}

void FlexGrid::setFixedRows(int fixedRows)
{
    fixedRows = fixedRows > 0 ? 1 : 0;
    if (fixedRows == m_fixedRows) return;
    const int total = Rows();
    if (fixedRows == 1) {
        // The first data row becomes the header.
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem* it = rowCount() > 0 ? item(0, c) : nullptr;
            setHorizontalHeaderItem(c, new QTableWidgetItem(it ? it->text() : QString()));
        }
        if (rowCount() > 0) removeRow(0);
        m_fixedRows = 1;
        horizontalHeader()->show();
        setRowCount(qMax(0, total - 1));
    } else {
        insertRow(0);
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem* h = horizontalHeaderItem(c);
            setItem(0, c, new QTableWidgetItem(h ? h->text() : QString()));
        }
        m_fixedRows = 0;
        horizontalHeader()->hide();
    }
    styleFixedCols();
}

void FlexGrid::setFixedCols(int fixedCols)
{
    m_fixedCols = qMax(0, fixedCols);
    styleFixedCols();
}

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= Rows()) outOfRange();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= columnCount()) outOfRange();
}

const QTableWidgetItem* FlexGrid::cellOrNull(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    if (row < m_fixedRows) return horizontalHeaderItem(col);
    return item(row - m_fixedRows, col);
}

QTableWidgetItem* FlexGrid::cell(int row, int col)
{
    checkRow(row);
    checkCol(col);
    if (row < m_fixedRows) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem();
            setHorizontalHeaderItem(col, h);
        }
        return h;
    }
    QTableWidgetItem* it = item(row - m_fixedRows, col);
    if (!it) {
        it = new QTableWidgetItem();
        if (col < m_fixedCols) {
            it->setFlags(Qt::ItemIsEnabled);
            it->setBackground(palette().button());
        }
        if (m_align.contains(col)) it->setTextAlignment(m_align.value(col));
        setItem(row - m_fixedRows, col, it);
    }
    return it;
}

void FlexGrid::styleFixedCols()
{
    if (m_fixedCols == 0) return;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < qMin(m_fixedCols, columnCount()); ++c)
            if (!item(r, c)) cell(r + m_fixedRows, c);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* it = cellOrNull(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    cell(row, col)->setText(text);
}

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
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_align.value(col, Qt::AlignLeft | Qt::AlignVCenter);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    checkCol(col);
    m_align.insert(col, alignment);
    for (int r = 0; r < rowCount(); ++r) cell(r + m_fixedRows, col)->setTextAlignment(alignment);
}

void FlexGrid::setFormatString(const QString& format)
{
    m_formatString = format;
    const QStringList entries = format.split(QLatin1Char('|'));
    if (entries.size() > columnCount()) setCols(int(entries.size()));
    for (int c = 0; c < entries.size(); ++c) {
        QString caption = entries.at(c);
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (caption.startsWith(QLatin1Char('<'))) caption.remove(0, 1);
        else if (caption.startsWith(QLatin1Char('>'))) { align = Qt::AlignRight | Qt::AlignVCenter; caption.remove(0, 1); }
        else if (caption.startsWith(QLatin1Char('^'))) { align = Qt::AlignHCenter | Qt::AlignVCenter; caption.remove(0, 1); }
        setColAlignment(c, align);
        if (Rows() > 0) setTextMatrix(0, c, caption);
        if (m_fixedRows > 0) horizontalHeaderItem(c)->setTextAlignment(align);
        const int needed = fontMetrics().horizontalAdvance(caption) + 12;
        if (!isColumnHidden(c) && columnWidth(c) < needed) setColumnWidth(c, needed);
    }
}

int FlexGrid::twips(int value)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return int(value * dpi / 1440.0 + 0.5);
}

int FlexGrid::Row() const
{
    if (currentRow() >= 0) return currentRow() + m_fixedRows;
    return rowCount() > 0 ? m_fixedRows : 0;
}

void FlexGrid::setRow(int row)
{
    checkRow(row);
    if (row < m_fixedRows) return;
    setCurrentCell(row - m_fixedRows, qMax(0, currentColumn()));
}

int FlexGrid::Col() const
{
    return qMax(0, currentColumn());
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    if (rowCount() == 0) return;
    setCurrentCell(qMax(0, currentRow()), col);
}

int FlexGrid::RowSel() const
{
    const auto ranges = selectedRanges();
    if (ranges.isEmpty()) return Row();
    return ranges.last().bottomRow() + m_fixedRows;
}

int FlexGrid::TopRow() const
{
    const int r = rowAt(0);
    return (r < 0 ? 0 : r) + m_fixedRows;
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    if (row < m_fixedRows || rowCount() == 0) return;
    scrollToItem(cell(row, 0), QAbstractItemView::PositionAtTop);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    const QTableWidgetItem* it = cellOrNull(row, col);
    const QVariant v = it ? it->data(Qt::BackgroundRole) : QVariant();
    return v.isValid() ? v.value<QBrush>().color() : palette().color(QPalette::Base);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    QTableWidgetItem* it = cell(row, col);
    if (color.isValid()) it->setBackground(color);
    else it->setData(Qt::BackgroundRole, QVariant());
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    const QTableWidgetItem* it = cellOrNull(row, col);
    const QVariant v = it ? it->data(Qt::ForegroundRole) : QVariant();
    return v.isValid() ? v.value<QBrush>().color() : palette().color(QPalette::Text);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    QTableWidgetItem* it = cell(row, col);
    if (color.isValid()) it->setForeground(color);
    else it->setData(Qt::ForegroundRole, QVariant());
}

void FlexGrid::setRowBackColor(int row, const QColor& color)
{
    for (int c = 0; c < columnCount(); ++c) setCellBackColor(row, c, color);
}

bool FlexGrid::CellFontBold(int row, int col) const
{
    const QTableWidgetItem* it = cellOrNull(row, col);
    return it && it->font().bold();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    QTableWidgetItem* it = cell(row, col);
    QFont f = it->font();
    f.setBold(bold);
    it->setFont(f);
}

QColor FlexGrid::BackColorSel() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void FlexGrid::setBackColorSel(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Highlight, color);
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
    const int cols = columnCount();
    const int rows = rowCount();
    clear();   // items and header items; the counts stay
    setColumnCount(cols);
    setRowCount(rows);
    styleFixedCols();
}

void FlexGrid::AddItem(const QString& text, int index)
{
    int tableRow = rowCount();
    if (index >= 0) {
        if (index < m_fixedRows || index > Rows()) outOfRange();
        tableRow = index - m_fixedRows;
    }
    insertRow(tableRow);
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int c = 0; c < qMin(int(parts.size()), columnCount()); ++c)
        setTextMatrix(tableRow + m_fixedRows, c, parts.at(c));
    styleFixedCols();
}

void FlexGrid::RemoveItem(int row)
{
    if (row < m_fixedRows || row >= Rows()) outOfRange();
    if (rowCount() == 1 && m_fixedRows > 0)
        throw AppError(30015, QStringLiteral("FlexGrid"), QStringLiteral("Cannot remove last non-fixed row"));
    removeRow(row - m_fixedRows);
}

void FlexGrid::bind(const db::Rows& rows)
{
    clear();
    const QStringList names = rows.isEmpty() ? QStringList() : rows.first().names();
    setColumnCount(qMax(1, int(names.size())));
    // The names take row 0 (the header, or the first row of a grid without one), the records follow.
    setRows(1 + qMax(1, int(rows.size())));
    for (int c = 0; c < names.size(); ++c) setTextMatrix(0, c, names.at(c));
    int r = 1;
    for (const db::Row& row : rows) {
        for (int c = 0; c < row.count(); ++c) {
            const QVariant& v = row.at(c);
            setTextMatrix(r, c, v.isNull() ? QString() : v.toString());
        }
        ++r;
    }
    styleFixedCols();
}

void FlexGrid::setSelectionByRow(bool byRow)
{
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QTableWidget::focusOutEvent(event);
    emit LostFocus();
}

} // namespace ui
