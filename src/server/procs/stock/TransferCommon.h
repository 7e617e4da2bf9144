#pragma once
// What the transfer procedures share across their files (saving, posting, reversing, correcting):
// the refusals, a document's header and lines as read for a posting or a reversal, an item's costs
// at a location, and the stock movements of a posted document.
#include "AppError.h"
#include "Currency.h"
#include "db/Connection.h"
#include "server/procs/stock/StockDocument.h"
#include "server/procs/stock/StockService.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>

namespace transfers::detail {

inline const QString kTransferSource = QStringLiteral("TransferProcs");
inline const QDate kNoExpiry(1900, 1, 1);

[[noreturn]] inline void refuse(const QString& text)
{
    throw AppError(vbObjectError + 100, kTransferSource, text);
}

void needTransaction(db::Connection& c, const char* what);
bool isNewNumber(const QString& number);

// Locations and items of a document must be on file and active when it is saved or posted.
void refuseInactiveLocations(db::Connection& c, const QStringList& locations);

// The items, in their order, checked on their master rows (`master` gives an item's row, or null).
template <typename MasterOf> void refuseInactiveItems(const QStringList& items, MasterOf master)
{
    for (const QString& id : items) {
        const db::Row* r = master(id);
        if (!r) refuse(QStringLiteral("Item %1 is not on file.").arg(id));
        if (r->integer(QStringLiteral("ItemStatus")) == 1)
            refuse(QStringLiteral("Item %1 (%2) is inactive.").arg(id, r->text(QStringLiteral("ItemName")).trimmed()));
    }
}

void refuseInactive(db::Connection& c, const QStringList& locations, const QStringList& items);

struct Header {
    qint64 record = 0;
    QString number, source, target, status, request;
    QDateTime date;
    int editCount = 0;
    bool correction = false;   // a correction entry: its lines are stored negative
    bool hasLines = false;     // read only for a posting
};

// The header, and for a posting whether it holds a line, in one read.
std::optional<Header> readHeader(db::Connection& c, qint64 record, bool withLines = false);
// The header taken and read by one statement: `update` (an UPDATE of record `record`'s header,
// bound to `values`) given back the header's columns as it left them, or nothing where it changed
// no row.
std::optional<Header> takeHeader(db::Connection& c, qint64 record, const QString& update, const db::Params& values);
db::Rows readLines(db::Connection& c, qint64 record);

struct ItemCosts {
    QVariant averageCost, listCost;
    double packing = 1;
};
// An item's average cost at a location (its stock row's, else the item master's), list cost and
// packing; refuses an item not on file.
ItemCosts costsAt(db::Connection& c, const QString& item, const QString& location);

// The unit cost a posted line's goods went out at, at which a reversal moves them back and a
// non-retail correction puts them back at the source: kept on the line by the posting; for a line
// posted before the cost was kept, the unit cost on the posting's row of the source's card (the
// latest of the transfer's number, item, locations and quantity); failing both, the average cost
// at the source now. `line` holds the line's Quantity and PostedCost.
Currency postedUnitCost(db::Connection& c, const Header& h, const db::Row& line, const stock::LockedRows& locked, const QString& item);

// The request a transfer was taken from is accepted ('A') once the transfer is posted or verified,
// its items marked as handed over.
void acceptRequest(db::Connection& c, const QString& request, qint64 RecordNumber);

// Moves the stock of a posted document, or on a reversal moves it back (TransferPostProcs.cpp).
void moveDocument(db::Connection& c, const Header& h, const db::Rows& lines, const QString& user, bool reversal, const stock::Options& options,
                  bool checkItems = false);

} // namespace transfers::detail
