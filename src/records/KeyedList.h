#pragma once
// The list under the purchase-order lines and the hand-over lists: entries in the order they
// were added, reached by 1-based position or by an optional text key (compared ignoring case).
// Item hands out the entry itself, so a change made through it is seen by every later reader.
// A position outside 1 to Count or a key no entry carries raises, and the list stays as it was.
#include "AppError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace records {

[[noreturn]] void raiseListError(long number, const QString& description);

template <typename T>
class KeyedList {
    struct Slot {
        QString key;
        std::shared_ptr<T> entry;
    };

public:
    // A position (a number) or a key (a text).
    std::shared_ptr<T> Item(const QVariant& vntIndexKey) const { return m_items.at(indexOf(vntIndexKey)).entry; }
    int Count() const { return int(m_items.size()); }
    void Remove(const QVariant& vntIndexKey) { m_items.removeAt(indexOf(vntIndexKey)); }
    void Clear() { m_items.clear(); }

    class const_iterator {
    public:
        using inner = typename QList<Slot>::const_iterator;
        explicit const_iterator(inner i) : m_i(i) {}
        const std::shared_ptr<T>& operator*() const { return m_i->entry; }
        const_iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        inner m_i;
    };
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }

protected:
    // Appends under the key when it is not empty; a key in use already raises.
    std::shared_ptr<T> append(std::shared_ptr<T> entry, const QString& sKey)
    {
        if (!sKey.isEmpty())
            for (const Slot& s : m_items)
                if (s.key.compare(sKey, Qt::CaseInsensitive) == 0)
                    raiseListError(457, QStringLiteral("This key is already associated with an element of this collection"));
        m_items.append({sKey, entry});
        return entry;
    }

private:
    int indexOf(const QVariant& v) const
    {
        if (v.metaType().id() == QMetaType::QString) {
            const QString key = v.toString();
            for (int i = 0; i < m_items.size(); ++i)
                if (!m_items[i].key.isEmpty() && m_items[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
            raiseListError(5, QStringLiteral("Invalid procedure call or argument"));
        }
        bool ok = false;
        const double position = v.toDouble(&ok);
        const qint64 n = qRound64(position);
        if (!ok || n < 1 || n > m_items.size()) raiseListError(9, QStringLiteral("Subscript out of range"));
        return int(n - 1);
    }

    QList<Slot> m_items;
};

} // namespace records
