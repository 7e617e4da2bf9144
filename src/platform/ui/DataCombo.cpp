#include "ui/DataCombo.h"

#include "ui/BoxChecks.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QFocusEvent>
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

// What a list box remembers for its leaving check: the choice to put back and whether the user has
// typed since. A choice from the list or by the window is the one to put back.
class ListBoxMemory : public QObject {
public:
    static inline const QString kName = QStringLiteral("qt_listBoxMemory");

    explicit ListBoxMemory(DataCombo* box) : QObject(box), m_box(box)
    {
        setObjectName(kName);
        connect(box, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0 && m_box->itemText(i) == m_box->currentText()) remember();
        });
        connect(box, &QComboBox::activated, this, [this] { remember(); });
        if (box->lineEdit()) connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { typed = true; });
        box->installEventFilter(this);
    }
    // By its name: the class has no meta-object of its own to be found by.
    static ListBoxMemory* of(DataCombo* box)
    {
        return static_cast<ListBoxMemory*>(box->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }

    void remember()
    {
        lastChoice = m_box->currentText();
        typed = false;
    }

    QString lastChoice;
    bool typed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box) return false;
        if (event->type() == QEvent::FocusIn && !typed) {
            lastChoice = m_box->currentText();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                leavingListBox(m_box, QApplication::focusWidget());
        }
        return false;
    }

private:
    DataCombo* m_box;
};

void remember(DataCombo* box)
{
    if (ListBoxMemory* m = ListBoxMemory::of(box)) m->remember();
}

int entryOf(const DataCombo* box, const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void choose(DataCombo* box, int i)
{
    box->setCurrentIndex(i);
    if (box->isEditable() && box->currentText() != box->itemText(i)) box->setEditText(box->itemText(i));
}

} // namespace

namespace {
int refusedLeavingsSoFar = 0;
}

void countRefusedLeaving() { ++refusedLeavingsSoFar; }

int refusedLeavings() { return refusedLeavingsSoFar; }

void leavingListBox(DataCombo* box, QWidget* next)
{
    ListBoxMemory* memory = ListBoxMemory::of(box);
    if (!memory || !memory->typed || !box->isEditable()) return;
    // Only a move to another control of the same window checks; a Close button that takes the
    // focus unchecked (CausesValidation false) leaves the text for the window to drop.
    if (!next || next->window() != box->window() || box->isAncestorOf(next)) return;
    if (next->property("CausesValidation").isValid() && !next->property("CausesValidation").toBool()) return;
    const QString typed = box->currentText();
    if (typed.trimmed().isEmpty()) {
        memory->typed = false;
        return;
    }
    const int i = entryOf(box, typed);
    if (i >= 0) {
        if (box->currentIndex() != i || box->itemText(i) != typed) choose(box, i);
        memory->remember();
        return;
    }
    memory->typed = false;
    countRefusedLeaving();
    MsgBox(QStringLiteral("%1 \"%2\" is not in the list.").arg(captionOf(box), typed.trimmed()), Buttons::OK, Icon::Exclamation);
    const QString last = memory->lastChoice;
    const int back = entryOf(box, last);
    if (back >= 0) choose(box, back);
    else box->setText(last);
    memory->remember();
}

DataCombo::DataCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    new ListBoxMemory(this);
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
    remember(this);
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
    remember(this);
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
    remember(this);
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
    // What the window sets is the box's choice until the user types.
    remember(this);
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
