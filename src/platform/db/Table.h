#pragma once
// Rows kept by column, for lists of many rows (the grids, the reports): each column holds its
// values typed and packed (texts in one buffer, Latin-1 while every character fits; numbers, money
// and dates as plain arrays), a few bytes a cell besides the text, where a row of variants costs
// some four hundred. Values come back as the QVariants the rows were read or given as.
#include "db/Row.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Table {
public:
    Table();
    explicit Table(const QStringList& names);
    Table(const Table& other);
    Table& operator=(const Table& other);
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    ~Table();

    int rowCount() const { return m_rows; }
    int size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    int columnCount() const { return int(m_columns.size()); }
    QStringList names() const { return m_names ? *m_names : QStringList(); }
    QString name(int col) const { return m_names && col < m_names->size() ? m_names->at(col) : QString(); }
    // A column by name ignoring case; -1 when there is none.
    int indexOf(const QString& name) const;

    QVariant value(int row, int col) const;
    bool isNull(int row, int col) const;
    // The decimal text a NUMERIC value was read as, or a null text.
    QString exact(int row, int col) const;
    // One row as a Row (callers that read rows by name).
    Row row(int index) const;
    Rows toRows() const;

    // Building: a row of values (missing ones have no value); a NUMERIC's decimal text beside it.
    void appendRow(const QVariantList& values);
    void appendRow(const QVariant* values, int count, const QStringList* exact = nullptr);
    void reserve(int rows);
    // Gives back the room kept for growing (after the last row is read).
    void squeeze();

    // Editing (the grids).
    void setValue(int row, int col, const QVariant& value);
    void setColumnCount(int cols);
    void insertRows(int row, int count);
    void removeRows(int row, int count);
    void clearValues();
    // Row i becomes the row that stood at order[i].
    void reorder(const std::vector<int>& order);

private:
    struct Column;
    std::vector<std::unique_ptr<Column>> m_columns;
    std::shared_ptr<const QStringList> m_names;
    int m_rows = 0;
};

} // namespace db
