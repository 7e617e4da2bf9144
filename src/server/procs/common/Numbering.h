#pragma once
// Document numbers drawn by the server procedures.
//
// The last number given for each kind of document (and, for kinds numbered per location, for
// each location) is kept in tbInvDocCounter. A number is drawn inside the caller's transaction
// under the counter's write lock, so two workstations never receive the same number. The counter
// row is written in that transaction: when the transaction rolls back, the number goes back with
// it and the next document receives it again, so numbers have no gaps.
#include "db/Connection.h"

namespace server {

// Kinds of documents numbered through the counter.
namespace DocKind {
inline const QString PurchaseOrder = QStringLiteral("PO");
inline const QString Requisition = QStringLiteral("RIV");
inline const QString ReceivingReport = QStringLiteral("RR");
inline const QString Withdrawal = QStringLiteral("WD");
inline const QString CreditMemo = QStringLiteral("CM");
inline const QString MultiplePO = QStringLiteral("MULTIPO");
} // namespace DocKind

// The next number of a kind of document, optionally per location (empty: one series for all
// locations). Requires an open transaction on the connection; the first number of a series is 1.
qint64 nextDocumentNumber(db::Connection& c, const QString& kind, const QString& locationId = {});

// The last number given so far (0 when none); read only.
qint64 lastDocumentNumber(db::Connection& c, const QString& kind, const QString& locationId = {});

// Sets the last number given, so that the series continues after documents that were numbered
// elsewhere (loaded data, an older installation). Requires an open transaction.
void setLastDocumentNumber(db::Connection& c, const QString& kind, const QString& locationId, qint64 lastNumber);

} // namespace server
