#pragma once
// A combo box filled from rows read from the database: it lists one column (ListField), reports
// the value of another for the chosen row (BoundText, the row's key), and carries a free text
// (Tag) that the windows use as the chosen key. By default the box is editable, so the user may
// type a name that a window then validates.
#include "db/Row.h"

#include <QComboBox>

namespace ui {

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    // One entry: the text shown and the key bound to it.
    struct Entry {
        QString text;
        QString key;
    };

    explicit DataCombo(QWidget* parent = nullptr);

    // Lists the rows by the column listField; boundColumn (may be empty) gives each row's key.
    // The box keeps the rows (RowSource) and shows no choice afterwards.
    void setRowSource(const db::Rows& rows, const QString& listField, const QString& boundColumn = QString());
    // Lists entries whose keys the caller has taken from elsewhere (for example from the text).
    void setEntries(const QList<Entry>& entries);
    const db::Rows& RowSource() const { return m_rows; }
    QString ListField() const { return m_listField; }
    QString BoundColumn() const { return m_boundColumn; }
    int ListCount() const { return count(); }

    // The key of the chosen row; empty when no row is chosen. Setting it chooses the row with that
    // key, or no row (and no text) when none has it.
    QString BoundText() const;
    void setBoundText(const QString& key);
    // The text shown. Setting it chooses the row with exactly that text when there is one.
    QString Text() const;
    void setText(const QString& text);
    // The record of the chosen row, when the box was filled from rows.
    const db::Row* selectedRecord() const;

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

private:
    void fill(const QList<Entry>& entries, bool withRecords);
    db::Rows m_rows;
    QString m_listField;
    QString m_boundColumn;
    QString m_tag;
};

} // namespace ui
