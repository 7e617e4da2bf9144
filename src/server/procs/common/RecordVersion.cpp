/*
 * Turns the row count of a version-guarded write into either a silent return or an error that
 * carries the sentence for the user.
 */
#include "RecordVersion.h"

namespace server {

QString recordChangedText(const QString& record)
{
    return QStringLiteral("This %1 was changed on another workstation. Nothing was saved; open it again to see the change.")
        .arg(record);
}

RecordChanged::RecordChanged(const QString& record)
    : AppError(vbObjectError + 100, QStringLiteral("Database"), recordChangedText(record))
{
}

void needUnchanged(int rowsWritten, const QString& record)
{
    // Zero means no row matched both key and version; a count above one throws too.
    if (rowsWritten != 1) throw RecordChanged(record);
}

}   // namespace server
