#include "ui/DataCombo.h"

#include <QLineEdit>
#include <QStandardItemModel>

namespace ui {

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kRecordRole = Qt::UserRole + 1;

QString cellText(const db::Row& r, const QString& column)
{
    const QVariant v = r.value(column);
    return v.isNull() ? QString() : v.toString();
}
} // namespace

DataCombo::DataCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
}

void DataCombo::setRowSource(const db::Rows& rows, const QString& listField, const QString& boundColumn)
{
    // Read every text first: a missing column fails before the box changes.
    QList<Entry> entries;
    entries.reserve(rows.size());
    for (const db::Row& r : rows)
        entries.append({cellText(r, listField), boundColumn.isEmpty() ? QString() : cellText(r, boundColumn)});
    const QSignalBlocker block(this);
    fill(entries, true);
    m_rows = rows;
    m_listField = listField;
    m_boundColumn = boundColumn;
    setCurrentIndex(-1);
    if (isEditable()) lineEdit()->clear();
}

void DataCombo::setEntries(const QList<Entry>& entries)
{
    const QSignalBlocker block(this);
    fill(entries, false);
    m_rows.clear();
    m_listField.clear();
    m_boundColumn.clear();
    setCurrentIndex(-1);
    if (isEditable()) lineEdit()->clear();
}

void DataCombo::fill(const QList<Entry>& entries, bool withRecords)
{
    clear();
    // The list's items are made first and handed to the box in one insertion: the box and its
    // completer then react once, not once per row.
    auto* list = qobject_cast<QStandardItemModel*>(model());
    if (!list) {
        for (int i = 0; i < entries.size(); ++i) {
            addItem(entries.at(i).text, entries.at(i).key);
            if (withRecords) setItemData(i, i, kRecordRole);
        }
        return;
    }
    QList<QStandardItem*> items;
    items.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QStandardItem(entries.at(i).text);
        item->setData(entries.at(i).key, kKeyRole);
        if (withRecords) item->setData(i, kRecordRole);
        items.append(item);
    }
    list->invisibleRootItem()->appendRows(items);
}

QString DataCombo::BoundText() const
{
    // A typed text that names a row counts as choosing it.
    int i = currentIndex();
    if (isEditable() && (i < 0 || itemText(i) != currentText())) i = findText(currentText(), Qt::MatchExactly);
    return i >= 0 ? itemData(i, kKeyRole).toString() : QString();
}

void DataCombo::setBoundText(const QString& key)
{
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kKeyRole).toString() == key) { found = i; break; }
    setCurrentIndex(found);
    if (found < 0 && isEditable()) lineEdit()->clear();
}

QString DataCombo::Text() const
{
    return currentText();
}

void DataCombo::setText(const QString& text)
{
    const int i = findText(text, Qt::MatchExactly);
    if (i >= 0) {
        setCurrentIndex(i);
    } else {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(text);
    }
}

const db::Row* DataCombo::selectedRecord() const
{
    int i = currentIndex();
    if (isEditable() && (i < 0 || itemText(i) != currentText())) i = findText(currentText(), Qt::MatchExactly);
    if (i < 0) return nullptr;
    const QVariant r = itemData(i, kRecordRole);
    if (!r.isValid() || r.toInt() < 0 || r.toInt() >= m_rows.size()) return nullptr;
    return &m_rows.at(r.toInt());
}

} // namespace ui
