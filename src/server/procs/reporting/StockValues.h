#pragma once
// What a location's stock was worth at a past date and what its movements moved, read from the
// stock card: the one rule of every report that values stock other than as it stands now (the
// report fills build their statements from these pieces; src/reports/README.md lists them).
//
// - The stock at a date is the Balance of the card's last row before it, in card order
//   (TransDate, SequenceNumber). A stock row with card rows but none before the date held nothing
//   then; one without a card holds now what it held then.
// - The average in force at a date is the AverageCost of the card's last row before it that
//   carries one (each row carries its location's average after its movement); where no earlier
//   row carries one, the stock row's own average, then the item master's.
// - The value at a date is that stock at that average, to four places. So a period's opening value
//   is the closing value of the period before it.
// - What a card row moved is its Amount (what the goods cost: a delivery's net amount, a
//   transfer's value), except where the Amount is no cost: a charge's, a cash sale's and their
//   returns' (the selling price), and a row without one. Those moved their quantity at the
//   average in force at the row.
//
// On PostgreSQL the pieces carry the averages along a run of card rows with window functions (a
// lookup a row would have its planner cost a period's rows as that many lookups, and compile the
// statement for it), and the rows of a run before the first that carries an average take the one
// in force before the run (its seed); SQLite looks the average up for the few rows without one.
#include "db/Dialect.h"

#include <QString>
#include <QStringList>

namespace server {

// SQL: the average in force before `date` at a location's item (column names or bound
// parameters): the AverageCost of the last card row before it that carries one, NULL without one.
// A lookup: for one stock row at a time. `withDate`: the rows dated `date` count as before it too,
// as they stand before a row added at that date.
QString averageBeforeSql(const QString& location, const QString& item, const QString& date, bool withDate = false);

// SQL over card rows (alias `row`) read per location and item: the running count of the rows that
// carry an average, in card order (a window function), which puts each row with the last one
// before it that carries one.
QString averageGroupSql(const QString& row);
// SQL: the average in force at a row, given its `group` (averageGroupSql): its own, else its
// group's (a window function); NULL before the first row of the run that carries one.
QString averageAtRowSql(const QString& row, const QString& group);
// SQL: what a row moved, given the average in force at it: NULL where that is NULL.
QString rowValueSql(const QString& row, const QString& averageInForce);

// SQL: a derived table of the card rows meeting `cardScope` (alias S of tbInvStockCard: a stock
// row's rows from a date on, say), each with LocationID, ItemID, TransDate, SequenceNumber,
// SummaryCode, RefNum, Quantity and Value: what it moved, NULL where the average in force at it
// lies before the rows read (movedValueSql then takes the seed).
QString movedRowsSql(const db::Dialect& d, const QString& cardScope);
// SQL: what a row of movedRowsSql (alias `row`) moved, `seed` the average in force before the rows read.
QString movedValueSql(const QString& row, const QString& seed);
// SQL: the quantity of a row of movedRowsSql whose value lies at the seed, else 0.
QString unvaluedQuantitySql(const QString& row);
// SQL: a sum of what moved, to four places: the rows' `valued` sum and their `unvalued` quantity
// at `seed`.
QString movedSumSql(const QString& valued, const QString& unvalued, const QString& seed);

// SQL: a derived table of the stock rows meeting `stockScope` (alias A of tbInvent; B is their
// master row) with LocationID, ItemID and Seed: the average in force before `date`, else the
// stock row's, else the master's, else 0.
QString seedAveragesSql(const QString& stockScope, const QString& date);

// SQL: `quantity` at `average`, else at the first of `fallbacks` that holds one (the stock row's
// and the master's average), to four places.
QString stockValueSql(const QString& quantity, const QString& average, const QStringList& fallbacks);

} // namespace server
