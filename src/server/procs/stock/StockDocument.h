#pragma once
// A document's stock rows locked and read once, for a posting that works from them before it
// moves its lines (the receiving posting costs its deliveries from the on hand and the master's
// cost), and the many-row writes the stock service makes as sets.
#include "Currency.h"
#include "db/Connection.h"
#include "server/procs/stock/StockService.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stock {

// A location and an item, trimmed: the key of a stock row and its card.
struct StockKey {
    QString location;
    QString item;
    friend bool operator==(const StockKey& a, const StockKey& b) { return a.item == b.item && a.location == b.location; }
};
// Codes of a few characters each: a plain polynomial over both, mixed at the end, costs far less
// than the general string hash, and nobody chooses these keys to collide.
inline size_t qHash(const StockKey& k, size_t seed = 0)
{
    quint64 h = quint64(seed) ^ 0x9e3779b97f4a7c15ull;
    for (const QChar c : k.location) h = h * 31 + c.unicode();
    h = h * 31 + 0x1f;
    for (const QChar c : k.item) h = h * 31 + c.unicode();
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return size_t(h);
}

// The items' master rows and their stock rows at some locations, locked in the service's order
// and read once, for a document that checks and costs its lines from them before it moves them
// (a receiving posting): it hands them to move() afterwards, which reads them no more. Keys are
// trimmed; the stock rows and the card's last dates are keyed by location and item.
struct LockedRows {
    QStringList locations;                  // in code order, each once
    QStringList items;                      // in code order, each once
    QHash<QString, db::Row> masters;        // ItemID, ItemName, ItemStatus, MarkupIn, MarkupOut, AverageCost, ListCost,
                                            // Packing, by item
    QHash<StockKey, Position> positions;    // the stock rows read
    QHash<StockKey, QDateTime> lastMoved;   // the date of each stock row's last card row
    QDateTime now;                          // the server's clock, read with the stock rows after the master locks
                                            // (invalid where no stock row was read); dates the undated lines
    // The stock row of an item at a location as read, or null where the item is not carried.
    const Position* position(const QString& location, const QString& item) const;
    // The item's master row as read, or null.
    const db::Row* master(const QString& item) const;
    // The item's average cost at the location as read: the stock row's, else the item master's (the
    // cost a stock row made there starts from), else 0.
    Currency averageCost(const QString& location, const QString& item) const;
};
// Locks the items' tbInvMaster rows, then their tbInvent rows at the locations, in item-code order
// (SQLite: the transaction's write lock), and reads them with each stock row's last card date and
// the server's clock.
// Inside the caller's transaction; nothing between it and move() may move these stocks.
LockedRows lock(db::Connection& c, const QStringList& locations, const QStringList& items);
// Items a document learns from the database as it locks them (a kit's components): `items` is a
// subquery of one column, ItemID, over `params`; `columns` are more expressions over the master
// row (its columns by their names, the parameters), read with it, e.g. what the document holds of
// each item.
struct ItemQuery {
    QString items;
    QString columns;
    db::Params params;
};
// lock() of the items the query selects that the item master holds; `masterRows` receives their
// master rows, in item-code order as the engine sorts, each with the query's columns. The items
// locked are those found.
LockedRows lock(db::Connection& c, const QStringList& locations, const ItemQuery& query, db::Rows& masterRows);
// Values a document writes to the stock rows it moves, in the statement that writes their stock
// (each stock row written once): the columns, and by location and item one value per column. A
// null value, or a row not listed, keeps the row's own; a stock row made takes the values given
// (where no average cost is given, its item master's). Only rows the lines move may be listed.
struct StockValues {
    QStringList columns;
    QHash<StockKey, QVariantList> rows;
};

// move() on the rows a lock() of this transaction read: every line's item and location must be
// among those locked (else DbError, nothing written). The stock rows are read no more; the master
// rows' mark-ups and cost (for a stock row made) are those read at the lock. `values` are written
// with the moved stock rows' stock (a document's new average costs).
QList<double> move(db::Connection& c, QList<Movement>&& lines, LockedRows&& locked, const Options& options = {}, const StockValues& values = {});

// Many rows of one table written as sets: on SQLite, statements of several rows each (each size
// prepared once by the connection), on PostgreSQL one statement over bound arrays
// (Connection::insertRows, db::updateRows). A posting's card and stock rows go in through them.
void insertSet(db::Connection& c, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
// Sets columns of many rows, each found by its key columns; a row holds its keys' values first.
// A column among `unlessNull` is set only where the row's value is not null.
void updateSet(db::Connection& c, const QString& table, const QStringList& keys, const QStringList& columns,
               const QList<QVariantList>& rows, const QStringList& unlessNull = {});
// Writes many rows by their key in one statement (SQLite: a statement of several rows at a time):
// a row missing is inserted with its values; one there takes the row's values of the columns
// `updated`, and of the columns `updatedUnlessNull` where the row's value is not null. A row holds
// one value per column of `columns`, which include the keys and every column updated.
void upsertSet(db::Connection& c, const QString& table, const QStringList& keys, const QStringList& columns, const QStringList& updated,
               const QStringList& updatedUnlessNull, const QList<QVariantList>& rows);

} // namespace stock
