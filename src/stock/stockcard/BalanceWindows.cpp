/*
 * Puts three dialogs over the stock balance procedures. The two update windows hand their labels
 * to a BalanceRun, let a one-second timer refresh the elapsed time, and close from the run's
 * callback after copying its times; one starts by itself when shown, the other on Proceed. The
 * third recomputes a location in a single transaction, blocking until it is done. In the location
 * windows the combo's tag holds the location code the procedures receive, so it must be kept in
 * step with the text.
 */
#include "stock/stockcard/BalanceWindows.h"

#include "db/Connection.h"
#include "server/procs/stock/StockRecompute.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmAdjustBalance)
INV_REGISTER_WINDOW(frmAdjustBalanceLocation)
INV_REGISTER_WINDOW(frmRecompute)

using namespace modInventory;

// ---------------------------------------------------------------- every location

frmAdjustBalance::frmAdjustBalance(QWidget* parent)
    : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The labels exist only after setupUi. As a child of the window the run is deleted with it.
    m_run = new stockcard::BalanceRun({lblLocation, lblItem, lblPercent, lblTime, pb}, this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    wireHandlers();
}

void frmAdjustBalance::Form_Load()
{
    pb->setMinimum(0);
    pb->setValue(0);
    lblTime->hide();
    // Ticks before the first pair change nothing, since showTime waits for a valid start time.
    Timer1->start();
}

void frmAdjustBalance::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Put off by one event-loop turn, so the window can finish showing before the pair query
    // blocks it.
    if (!m_started) QTimer::singleShot(0, this, [this] { run(QStringLiteral("Form_Activate"), [this] { startRun(); }); });
}

void frmAdjustBalance::startRun()
{
    // Two showings can each queue a call before the first one runs; the second ends here.
    if (m_started) return;
    m_started = true;
    line(100);
    // When the list is empty or cannot be read, the callback runs, and unload with it, before this
    // call returns.
    m_run->startEveryLocation([this](bool finished) {
        Timer1->stop();
        // A run without pairs has no valid start, and StartTime then stays as it was.
        if (m_run->startTime().isValid()) StartTime = m_run->startTime();
        if (finished) EndTime = QDateTime::currentDateTime();
        unload();
    });
}

void frmAdjustBalance::Timer1_Timer()
{
    m_run->showTime();
}

void frmAdjustBalance::cmdCancel_Click()
{
    // During a run this only raises a flag; the window closes from the callback once the current
    // pair is done.
    if (m_run->running()) m_run->cancel();
    else unload();
}

// ---------------------------------------------------------------- one location

frmAdjustBalanceLocation::frmAdjustBalanceLocation(QWidget* parent)
    : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    m_run = new stockcard::BalanceRun({lblLocation, lblItem, lblPercent, lblTime, pb}, this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    wireHandlers();
    useEntryKeys();
    // Esc does nothing: a balance run is left by Cancel alone.
    setEscapeButton(nullptr);
}

void frmAdjustBalanceLocation::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation, false, true, false, false, true);
    // Set by hand so that Proceed has a code even when the user leaves the preset location alone.
    cboLocation->setTag(cboLocation->BoundText());
    Timer1->stop();
    pb->setMinimum(0);
    pb->setValue(0);
    lblTime->hide();
}

void frmAdjustBalanceLocation::cboLocation_Change()
{
    QString id;
    bool stockRoom = false;
    // A text that does not resolve empties the tag, so the code of the former location cannot go
    // with the new text.
    cboLocation->setTag(ValidateLocation(cboLocation->currentText(), id, stockRoom, true) ? id : QString());
}

void frmAdjustBalanceLocation::Timer1_Timer()
{
    m_run->showTime();
}

void frmAdjustBalanceLocation::cmdProceed_Click()
{
    line(100);
    if (m_run->running()) return;
    // Only the text is checked: a text that did not resolve leaves an empty tag, whose location
    // lists no pairs.
    if (cboLocation->currentText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select location to update."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    line(102);
    // Locked so that the text and its tag stay those of the run. Nothing unlocks them, as the
    // callback closes the window.
    cmdProceed->setEnabled(false);
    cboLocation->setEnabled(false);
    // Must start before the run: a run that ends at once stops the timer inside startLocation, and
    // a later start would leave it ticking.
    Timer1->start();
    m_run->startLocation(cboLocation->Tag().trimmed(), [this](bool finished) {
        Timer1->stop();
        if (m_run->startTime().isValid()) StartTime = m_run->startTime();
        if (finished) EndTime = QDateTime::currentDateTime();
        unload();
    });
}

void frmAdjustBalanceLocation::cmdCancel_Click()
{
    if (m_run->running()) m_run->cancel();
    else unload();
}

// ---------------------------------------------------------------- recompute of a location

frmRecompute::frmRecompute(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    // Lets Cancel be clicked while the location box holds a text its validation refuses.
    cmdOptions_1->setProperty("CausesValidation", false);
    wireHandlers();
    setEscapeButton(cmdOptions_1);   // Cancel
    useEntryKeys();
}

void frmRecompute::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation, true, true, true, false, gstrClientName == QLatin1String("GOVRT"));
    cboLocation->setTag(cboLocation->BoundText());
}

void frmRecompute::cboLocation_Change()
{
    // While the selection changes the tag follows the bound value; leaving the box then resolves
    // the text itself.
    cboLocation->setTag(cboLocation->BoundText());
}

void frmRecompute::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    // Written after a refusal too, so the tag does not keep the code of the former location.
    cboLocation->setTag(id);
}

void frmRecompute::cmdOptions_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    // The tag is tested here, not the text, so a location that did not resolve stops before the
    // warning.
    if (cboLocation->Tag().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select location to update."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Warning! This option will recompute inventory balance based on the existing transactions on the stock card. "
                                  "Do you want to proceed?"),
                   ui::Buttons::YesNo, ui::Icon::Critical) != ui::Answer::Yes)
        return;
    line(102);
    {
        // The inner block ends the wait cursor and the transaction before the message below. If
        // the procedure throws, the commit, the message and the unload are all skipped.
        ui::WaitCursor wait;
        db::Transaction t(Connection());
        sp_Inv_RecomputeBalance(Connection(), cboLocation->Tag());
        t.commit();
    }
    ui::MsgBox(QStringLiteral("Recomputation of inventory balance for ") + cboLocation->currentText() + QStringLiteral(" has been completed..."),
               ui::Buttons::OK, ui::Icon::Information);
    unload();
}
