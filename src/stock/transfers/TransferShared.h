#pragma once
// What the stock-transfer windows share: opening other windows by name, the supervisor's
// sign-in, the issue printout (MRIS), and a stored quantity as the windows show it.
#include "purchasing/PurchasingShared.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QWidget;

namespace transfers {

// Windows of the registry opened by name, shown modally and read back as purchasing opens them.
inline std::unique_ptr<QWidget> openByName(const QString& name, const QString& caption, const QList<QPair<const char*, QVariant>>& values)
{
    return purchasing::openByName(name, caption, values, nullptr);
}
using purchasing::showModal;
using purchasing::valueOf;

// The entry window for a new transfer (record 0, from a request's document number or none) or a
// saved one; gives whether it saved.
bool openEntryWindow(const QString& RequestNumber, qint64 RecordNumber, const QString& caption);

// A stored quantity as a line shows it: two decimals at least, and every decimal it has (up to the
// six a quantity keeps), so that saving the line again stores what was loaded: 2.125, 3.00.
QString storedQuantityText(double q);

// The supervisor's user ID from the sign-in prompt; nothing when it was not confirmed.
std::optional<QString> askSupervisor();

// The template and parameters of a transfer's issue printout at this site: every caller prints
// through it. The plain template takes the target location, the document number and the record
// number (site ZOBAN also the user's name); the branch templates the record number.
struct MRISPrint {
    QString templateName;
    QVariantList parameters;
};
// The print window names its branch template rptMRISReport_Branch.rpt.
MRISPrint mrisPrint(qint64 RecordNumber, const QString& TargetLocationID, const QString& TransNum,
                    const QString& branchTemplate = QStringLiteral("rptMRISReport_blnBranch.rpt"));
// Opens the printout in the viewer ("MRIS Report").
void printMRIS(qint64 RecordNumber, const QString& TargetLocationID, const QString& TransNum,
               const QString& branchTemplate = QStringLiteral("rptMRISReport_blnBranch.rpt"));

} // namespace transfers
