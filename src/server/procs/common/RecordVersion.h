#pragma once
// The version of a master record (item, item at a location, supplier, location, code tables, kits,
// price tables). A window reads the row's EditCount with the row; its save raises EditCount in
// the save's transaction and writes only while the row still carries the version it read, so the
// second of two clerks editing one record never writes back over the first one's change. Columns
// that other work moves (on hand, ADS stock, costs a delivery sets) are not part of a window's save
// unless the user changed them there.
#include "AppError.h"

#include <QString>

namespace server {

// "This <record> was changed on another workstation. Nothing was saved; open it again to see the
// change."
QString recordChangedText(const QString& record);

// A save that found its row changed (or removed) since the window read it: nothing was written.
// The window says the description and keeps what was typed.
class RecordChanged : public AppError {
public:
    explicit RecordChanged(const QString& record);
};

// Raises RecordChanged unless a guarded write (`... WHERE <key> AND EditCount = :loaded`) touched
// exactly one row.
void needUnchanged(int rowsWritten, const QString& record);

}   // namespace server
