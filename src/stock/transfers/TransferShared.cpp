/*
 * Runs the dialogs that transfer windows call on and prepares the MRIS printout. Each dialog
 * helper opens a window by name, shows it modally and reads its result while the unique_ptr still
 * holds the window. printMRIS takes template and parameters together from mrisPrint, so that a
 * template is not paired with another one's parameters.
 */
#include "stock/transfers/TransferShared.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Params.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"
#include "ui/Window.h"

#include <QDialog>
#include <QWidget>

namespace transfers {

using namespace modInventory;

bool openEntryWindow(const QString& RequestNumber, qint64 RecordNumber, const QString& caption)
{
    std::unique_ptr<QWidget> entry =
        openByName(QStringLiteral("frmTransferInOut"), caption, {{"RequestNumber", RequestNumber}, {"Recordnumber", double(RecordNumber)}});
    // A window that could not be opened counts as not saved.
    if (!entry) return false;
    showModal(entry.get());
    return valueOf(entry.get(), "IsSaved").toBool();
}

QString storedQuantityText(double q)
{
    return decimal::figureText(q, 2, decimal::kQuantityDecimals);
}

std::optional<QString> askSupervisor()
{
    std::unique_ptr<QWidget> signIn = openByName(QStringLiteral("frmDeletePassword"), QStringLiteral("Validation"), {});
    if (!signIn) return std::nullopt;
    showModal(signIn.get());
    // Without OKCharge there is no ID at all, which callers can tell apart from a confirmed but
    // blank one.
    if (!valueOf(signIn.get(), "OKCharge").toBool()) return std::nullopt;
    return valueOf(signIn.get(), "VerifyID").toString().trimmed();
}

MRISPrint mrisPrint(qint64 RecordNumber, const QString& TargetLocationID, const QString& TransNum, const QString& branchTemplate)
{
    MRISPrint p;
    p.templateName = QStringLiteral("rptMRISReport.rpt");
    // The branch flag matters only for client QZ; for others the location table is not queried. A
    // null isBranch counts as no branch.
    if (gstrClientName == QLatin1String("QZ")) {
        const bool branch = Connection()
                                .value(QStringLiteral("SELECT COALESCE(isBranch, 0) FROM tbInvLocation WHERE LocationID = :l"),
                                       db::params({{"l", TargetLocationID.trimmed()}}))
                                .toInt() != 0;
        if (branch) {
            p.templateName = branchTemplate;
            p.parameters = {RecordNumber};
            return p;
        }
    }
    // The parameters carry no names, so their order has to stay as the template expects it.
    p.parameters = {TargetLocationID.trimmed(), TransNum.trimmed(), RecordNumber};
    // With no current user an empty name is still added, so that the count stays at four.
    if (gstrClientName == QLatin1String("ZOBAN")) p.parameters << (gobjCurrentUser ? gobjCurrentUser->Employeename() : QString());
    return p;
}

void printMRIS(qint64 RecordNumber, const QString& TargetLocationID, const QString& TransNum, const QString& branchTemplate)
{
    ui::WaitCursor busy;
    MRISPrint p = mrisPrint(RecordNumber, TargetLocationID, TransNum, branchTemplate);
    OpenMainReport(modTools::GetReportPath(p.templateName), p.parameters);
    ShowReportViewer(false, QStringLiteral("MRIS Report"));
}

} // namespace transfers
