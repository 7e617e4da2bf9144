#pragma once
// New codes of the master files whose keys are text holding digits (items, locations, suppliers,
// the code tables): the largest numeric code plus one, read under the table's write lock inside
// the saving transaction, so two workstations never compute the same code. Codes that are not
// plain digits (written outside the program) take no part in the numbering.
#include "db/Connection.h"

namespace server {

// The largest code of `column` made only of digits (blanks around it ignored; with ignoreP the
// letter "P" removed first, as older item codes carry it) plus one; 1 for a table without such a
// code. Takes the table's write lock; requires an open transaction.
qint64 nextNumericCode(db::Connection& c, const QString& table, const QString& column, bool ignoreP = false);

} // namespace server
