#include "stock/transfers/TransferShared.h"

#include "AppError.h"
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

std::unique_ptr<QWidget> openByName(const QString& name, const QString& caption, const QList<QPair<const char*, QVariant>>& values)
{
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    if (!w) {
        QString shown = caption;
        shown.remove(QLatin1Char('&'));
        ui::MsgBox(QStringLiteral("%1: the window %2 is not built yet.").arg(shown.trimmed(), name), ui::Buttons::OK, ui::Icon::Information);
        return nullptr;
    }
    if (w->objectName().isEmpty()) w->setObjectName(name);
    for (const auto& [property, value] : values) {
        if (w->metaObject()->indexOfProperty(property) < 0 || !w->setProperty(property, value))
            throw AppError(13, name, QStringLiteral("The window %1 does not take the value %2.").arg(name, QLatin1String(property)));
    }
    if (ui::Window* win = ui::Window::of(w.get()); win && win->widget() == w.get() && !win->load()) return nullptr;
    return w;
}

int showModal(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog) throw AppError(13, window->objectName(), QStringLiteral("The window %1 cannot be shown modally.").arg(window->objectName()));
    const int result = ui::current().execModal(dialog);
    if (ui::Window* w = ui::Window::of(window); w && w->widget() == window && !w->isUnloaded()) w->unload();
    return result;
}

QVariant valueOf(QWidget* window, const char* name)
{
    if (window->metaObject()->indexOfProperty(name) < 0)
        throw AppError(13, window->objectName(), QStringLiteral("The window %1 has no value %2.").arg(window->objectName(), QLatin1String(name)));
    return window->property(name);
}

bool openEntryWindow(const QString& RequestNumber, qint64 RecordNumber, const QString& caption)
{
    std::unique_ptr<QWidget> entry =
        openByName(QStringLiteral("frmTransferInOut"), caption, {{"RequestNumber", RequestNumber}, {"Recordnumber", double(RecordNumber)}});
    if (!entry) return false;
    showModal(entry.get());
    return valueOf(entry.get(), "IsSaved").toBool();
}

std::optional<QString> askSupervisor()
{
    std::unique_ptr<QWidget> signIn = openByName(QStringLiteral("frmDeletePassword"), QStringLiteral("Validation"), {});
    if (!signIn) return std::nullopt;
    showModal(signIn.get());
    if (!valueOf(signIn.get(), "OKCharge").toBool()) return std::nullopt;
    return valueOf(signIn.get(), "VerifyID").toString().trimmed();
}

MRISPrint mrisPrint(qint64 RecordNumber, const QString& TargetLocationID, const QString& TransNum, const QString& branchTemplate)
{
    MRISPrint p;
    p.templateName = QStringLiteral("rptMRISReport.rpt");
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
    p.parameters = {TargetLocationID.trimmed(), TransNum.trimmed(), RecordNumber};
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
