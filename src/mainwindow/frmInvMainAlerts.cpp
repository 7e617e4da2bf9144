// The main window's alerts: five flat buttons on the toolbar that show and blink while there is
// pending work, polled by timers on the window's own thread.
#include "Settings.h"
#include "mainwindow/AlertButton.h"
#include "mainwindow/frmInvMain.h"
#include "reporting/ReportServices.h"
#include "server/procs/mainwindow/AlertQueries.h"
#include "server/procs/common/ListQueries.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

#include <filesystem>
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolBar>

using namespace modInventory;

namespace {

const QColor kPurchaseRequest(0, 255, 255);
const QColor kPurchaseRequestBlink(0, 192, 192);
const QColor kInventoryRequest(192, 192, 255);
const QColor kInventoryRequestBlink(128, 128, 255);
const QColor kInventoryReturn(255, 192, 255);
const QColor kForOrder(255, 192, 192);
const QColor kForOrderBlinkGreen(0, 255, 0);
const QColor kForOrderBlinkYellow(255, 255, 0);
const QColor kExpiring(255, 224, 192);
const QColor kExpiringMiddle(255, 192, 128);
const QColor kExpiringDeep(255, 128, 0);

QTimer* timer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(interval);
    return t;
}

} // namespace

void frmInvMain::buildAlerts()
{
    // The band stands at the right end of the toolbar, apart from the commands.
    auto* band = new QWidget(Toolbar1);
    band->setObjectName(QStringLiteral("fraAlerts"));
    band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(12, 2, 8, 2);
    layout->setSpacing(6);
    layout->addStretch();
    auto add = [&](const char* name, const char* caption, const QColor& color, bool shown) {
        auto* b = new AlertButton(QLatin1String(caption), color, band);
        b->setObjectName(QLatin1String(name));
        b->setVisible(shown);
        layout->addWidget(b);
        return b;
    };
    cmdForOrder = add("cmdForOrder", "For Order", kForOrder, false);
    cmdExpiring = add("cmdExpiring", "Expiring Drugs", kExpiring, true);
    cmdPurchaseRequest = add("cmdPurchaseRequest", "Purchase Request", kPurchaseRequest, false);
    cmdInventoryRequest = add("cmdInventoryRequest", "Special Area Request", kInventoryRequest, false);
    cmdInventoryReturn = add("cmdInventoryReturn", "&Inventory Return", kInventoryReturn, false);
    cmdInventoryRequest->setMinimumWidth(cmdInventoryRequest->sizeHint().width() + 16);   // a little wider than the others
    Toolbar1->addWidget(band);

    tmrPurchaseRequest = timer(this, "tmrPurchaseRequest", 500);
    tmrPurchaseRequestCheck = timer(this, "tmrPurchaseRequestCheck", 10000);
    tmrInventoryRequest = timer(this, "tmrInventoryRequest", 600);
    tmrInventoryRequestCheck = timer(this, "tmrInventoryRequestCheck", 10000);
    tmrInventoryReturnCheck = timer(this, "tmrInventoryReturnCheck", 10000);
    // The for-order check runs once, from the load; the timer is never started (a timer without
    // an interval would tick without pause).
    tmrChkForOrder = timer(this, "tmrChkForOrder", 0);
    tmrPromptForOrder = timer(this, "tmrPromptForOrder", 100);
    tmrExpire = timer(this, "tmrExpire", 60000);
    tmrExpireBlink = timer(this, "tmrExpireBlink", 100);
    tmrPurchaseRequest->start();   // blinks from the start, whether the button is shown or not
}

// ---------------------------------------------------------------------------------- set-up

void frmInvMain::armRequestAlerts()
{
    line(168);
    if (atSiteQEF() || GetSwitch(QStringLiteral("90"))) {
        line(170);
        if (!atSiteQEF()) cmdInventoryRequest->setText(QStringLiteral("Inventory Request"));
        line(172);
        tmrInventoryRequestCheck->start();
        line(174);
        tmrInventoryRequestCheck_Timer();
    }
    line(176);
    if (GetSwitch(QStringLiteral("91"))) {
        line(178);
        tmrInventoryReturnCheck->start();
        line(180);
        tmrInventoryReturnCheck_Timer();
        line(182);
        cmdInventoryReturn->setEnabled(true);
        cmdInventoryReturn->setVisible(true);
    }
}

void frmInvMain::armPurchaseRequestAlert()
{
    line(186);
    if (isPOTransaction) {
        line(188);
        tmrPurchaseRequestCheck->start();
        line(190);
        tmrPurchaseRequestCheck_Timer();
    }
}

void frmInvMain::armStockAlerts()
{
    line(198);
    if (GetSwitch(QStringLiteral("55"))) {
        line(200);
        tmrChkForOrder_Timer();
    }
    line(204);
    if (GetSwitch(QStringLiteral("13"))) {
        line(206);
        tmrExpire->start();
        line(208);
        tmrExpire_Timer();
    } else {
        line(210);
        tmrExpire->stop();
    }
}

bool frmInvMain::atSiteQEF()
{
    return gstrClientName == QLatin1String("QEF");
}

// ---------------------------------------------------------------------------------- polls

std::optional<bool> frmInvMain::poll(const QString& name, const std::function<bool()>& query)
{
    // A tick that comes while a window's long read shows its progress waits for the next one: a
    // statement now would end the read on PostgreSQL, and the window would show the rows read so far.
    if (const db::Connection* c = modErrorHandling::SharedConnection(); c && c->reading()) return std::nullopt;
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        const bool hit = query();
        m_failingPolls.remove(name);
        return hit;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        // The server away (a restart, a cut network) is nothing the alerts can help: they stay
        // quiet, and a later tick, which opens the connection again, finds what waits.
        if (const auto* d = dynamic_cast<const DbError*>(&e); d && d->connectionLost()) return std::nullopt;
        // A failing poll changes nothing on the screen. The first failure of an outage is said
        // once; the polls that go on failing every few seconds stay silent until one succeeds.
        const bool first = m_failingPolls.isEmpty();
        m_failingPolls.insert(name);
        if (first) modErrorHandling::ShowError(ui::describe(e));
        return std::nullopt;
    }
}

void frmInvMain::tmrPurchaseRequestCheck_Timer()
{
    // Polls while the user may both order and see requisitions; a miss only hides the button,
    // so requisitions posted later are signalled too.
    if (!isPOTransaction || !isRIV) {
        cmdPurchaseRequest->setVisible(false);
        tmrPurchaseRequestCheck->stop();
        return;
    }
    const auto hit = poll(QStringLiteral("purchase requests"), [] { return sp_Inv_CheckRIVRequests(Connection()); });
    if (hit) cmdPurchaseRequest->setVisible(*hit);
}

void frmInvMain::tmrInventoryRequestCheck_Timer()
{
    const auto hit = poll(QStringLiteral("inventory requests"), [this] {
        db::Connection& c = Connection();
        if (gstrClientName == QLatin1String("QEF"))
            return !sp_Inv_ListofWithdrawalRequest(c, QString(), gstrUserID, QStringLiteral("%")).isEmpty();
        return !sp_Inv_ListofWithdrawalRequest(c, QString(), gstrUserID, QStringLiteral("%"), requestLocation()).isEmpty();
    });
    if (!hit) return;
    m_requestsPending = *hit;
    if (*hit) cmdInventoryRequest->setVisible(true);
    showInventoryRequestBlink();
}

void frmInvMain::tmrInventoryReturnCheck_Timer()
{
    const auto hit = poll(QStringLiteral("inventory returns"),
                          [] { return !sp_Inv_ListofWithdrawalReturn(Connection(), QString(), gstrUserID).isEmpty(); });
    if (!hit) return;
    m_returnsPending = *hit;
    const bool wasBlinking = tmrInventoryRequest->isActive();
    showInventoryRequestBlink();
    if (!*hit && wasBlinking && !tmrInventoryRequest->isActive()) cmdInventoryRequest->setBackColor(kInventoryRequest);
}

// Read from the store once, and again whenever the settings file has changed since the last
// reading (the options window of this program, or of another instance on this workstation, saved
// the default location): reading the settings every ten seconds costs more than the poll itself,
// looking at the file's time and size far less.
QString frmInvMain::requestLocation()
{
    if (m_settingsFile.isEmpty()) m_settingsFile = platform::settings()->fileName();
    const std::filesystem::path file(m_settingsFile.toStdString());
    std::error_code timeError, sizeError;
    const auto written = std::filesystem::last_write_time(file, timeError);
    const auto size = std::filesystem::file_size(file, sizeError);
    const QString stamp = timeError || sizeError ? QString()
                                                 : QStringLiteral("%1/%2/%3")
                                                       .arg(platform::settingsWrites())
                                                       .arg(qint64(written.time_since_epoch().count()))
                                                       .arg(quint64(size));
    if (!m_requestLocation || stamp.isEmpty() || m_requestLocation->first != stamp)
        m_requestLocation.emplace(stamp, platform::GetSetting(QStringLiteral("DefaultLocation"), QStringLiteral("%")).toString());
    return m_requestLocation->second;
}

// The request and the return polls share the request button's blink: it blinks while either of
// them has pending work, whichever polled last.
void frmInvMain::showInventoryRequestBlink()
{
    if (m_requestsPending || m_returnsPending) {
        if (!tmrInventoryRequest->isActive()) tmrInventoryRequest->start();
    } else {
        tmrInventoryRequest->stop();
    }
}

void frmInvMain::tmrChkForOrder_Timer()
{
    const auto hit = poll(QStringLiteral("items for order"), [] { return sp_Inv_checkForOrder(Connection(), gstrUserID); });
    if (!hit) return;
    if (*hit) {
        tmrPromptForOrder->start();
    } else {
        tmrPromptForOrder->stop();
        cmdForOrder->setBackColor(kForOrder);
    }
}

void frmInvMain::tmrExpire_Timer()
{
    const auto hit = poll(QStringLiteral("expiring stock"), [] { return sp_Inv_ExpiryAlert(Connection(), gstrUserID); });
    if (!hit) return;
    if (*hit) {
        if (!tmrExpireBlink->isActive()) tmrExpireBlink->start();
    } else {
        tmrExpireBlink->stop();
        cmdExpiring->setBackColor(kExpiring);
    }
}

// ---------------------------------------------------------------------------------- blinks

void frmInvMain::tmrPurchaseRequest_Timer()
{
    cmdPurchaseRequest->setBackColor(cmdPurchaseRequest->BackColor() == kPurchaseRequest ? kPurchaseRequestBlink : kPurchaseRequest);
}

void frmInvMain::tmrInventoryRequest_Timer()
{
    cmdInventoryRequest->setBackColor(cmdInventoryRequest->BackColor() == kInventoryRequest ? kInventoryRequestBlink : kInventoryRequest);
}

void frmInvMain::tmrPromptForOrder_Timer()
{
    cmdForOrder->setBackColor(cmdForOrder->BackColor() == kForOrderBlinkGreen ? kForOrderBlinkYellow : kForOrderBlinkGreen);
}

void frmInvMain::tmrExpireBlink_Timer()
{
    const QColor now = cmdExpiring->BackColor();
    if (now == kExpiring) cmdExpiring->setBackColor(kExpiringMiddle);
    else if (now == kExpiringMiddle) cmdExpiring->setBackColor(kExpiringDeep);
    else if (now == kExpiringDeep) cmdExpiring->setBackColor(kExpiring);
}

// ---------------------------------------------------------------------------------- clicks

void frmInvMain::cmdPurchaseRequest_Click()
{
    line(100);
    if (isRIV) dispatch(*menu::find("mnuPr"));
}

void frmInvMain::cmdInventoryRequest_Click()
{
    line(100);
    // The button opens what "Withdrawal Posting" opens, and asks for the same right.
    if (!isWD) {
        ui::MsgBox(QStringLiteral("Access denied."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    dispatch(*menu::find("mnuWithdraw"));
}

void frmInvMain::printAlertReport(const QString& file, const QString& caption, bool expiring)
{
    line(100);
    ui::WaitCursor wait;
    line(102);
    const QString path = modTools::GetReportPath(file);
    line(104);
    OpenMainReport(path, QVariantList{gstrUserID});
    if (expiring) {
        // The report lists the lines the alert found: up to the same last expiry date.
        line(106);
        if (report::ParameterField* p = gobjReport->findParameter(QStringLiteral("@ExpiringBy")))
            p->setValue(sp_Inv_ExpiryAlertLimit(Connection()));
    }
    line(108);
    ShowReportViewer(false, caption);
}

void frmInvMain::cmdForOrder_Click()
{
    printAlertReport(QStringLiteral("ForOrderAlert.rpt"), QStringLiteral("Minimum Stock Level Report"), false);
}

void frmInvMain::cmdExpiring_Click()
{
    printAlertReport(QStringLiteral("ExpiringDrugsAlert.rpt"), QStringLiteral("Expiring Drugs"), true);
}
