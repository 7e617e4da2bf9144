#include "server/procs/common/Numbering.h"

#include "AppError.h"

namespace server {

namespace {

const QString kSource = QStringLiteral("Numbering");

void checkSeries(const QString& kind, const QString& locationId)
{
    if (kind.trimmed().isEmpty() || kind.size() > 20)
        throw AppError(vbObjectError + 1, kSource, QStringLiteral("A document kind has 1 to 20 characters."));
    if (locationId.size() > 10)
        throw AppError(vbObjectError + 1, kSource, QStringLiteral("A location ID has at most 10 characters."));
}

void needsTransaction(const db::Connection& c)
{
    if (c.transactionDepth() <= 0)
        throw AppError(vbObjectError + 2, kSource, QStringLiteral("A document number is drawn inside a transaction."));
}

void lockSeries(db::Connection& c, const QString& kind, const QString& locationId)
{
    needsTransaction(c);
    c.lockForWrite(QStringLiteral("tbInvDocCounter/%1/%2").arg(kind, locationId));
}

// A null text would be bound as NULL: the series of all locations is the empty text.
db::Params seriesParams(const QString& kind, const QString& locationId)
{
    return {{QStringLiteral("k"), kind}, {QStringLiteral("l"), locationId.isNull() ? QStringLiteral("") : locationId}};
}

} // namespace

qint64 nextDocumentNumber(db::Connection& c, const QString& kind, const QString& locationId)
{
    checkSeries(kind, locationId);
    needsTransaction(c);
    // One statement: the series' row made at 1 or moved on by one, and the number read back. The
    // row stays locked until the transaction ends; a workstation drawing from the same series
    // meanwhile waits and then moves on from the number written (PostgreSQL's upsert waits for a
    // row another transaction is making too; SQLite's transaction holds the file's write lock).
    return c.value(QStringLiteral("INSERT INTO tbInvDocCounter (DocKind, LocationID, LastNumber) VALUES (:k, :l, 1) "
                                  "ON CONFLICT (DocKind, LocationID) DO UPDATE SET LastNumber = tbInvDocCounter.LastNumber + 1 "
                                  "RETURNING LastNumber"),
                   seriesParams(kind, locationId))
        .toLongLong();
}

qint64 lastDocumentNumber(db::Connection& c, const QString& kind, const QString& locationId)
{
    checkSeries(kind, locationId);
    const QVariant v = c.value(QStringLiteral("SELECT LastNumber FROM tbInvDocCounter WHERE DocKind = :k AND LocationID = :l"),
                               seriesParams(kind, locationId));
    return v.isValid() ? v.toLongLong() : 0;
}

void setLastDocumentNumber(db::Connection& c, const QString& kind, const QString& locationId, qint64 lastNumber)
{
    checkSeries(kind, locationId);
    if (lastNumber < 0)
        throw AppError(vbObjectError + 1, kSource, QStringLiteral("A document number is not negative."));
    lockSeries(c, kind, locationId);
    db::Params p = seriesParams(kind, locationId);
    p.insert(QStringLiteral("n"), lastNumber);
    if (c.exec(QStringLiteral("UPDATE tbInvDocCounter SET LastNumber = :n WHERE DocKind = :k AND LocationID = :l"), p) == 0)
        c.exec(QStringLiteral("INSERT INTO tbInvDocCounter (DocKind, LocationID, LastNumber) VALUES (:k, :l, :n)"), p);
}

} // namespace server
