#include "purchasing/frmMultiplePrinting.h"

#include "purchasing/PurchasingSupport.h"
#include "reporting/ReportServices.h"
#include "server/procs/purchasing/PORegisterProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

INV_REGISTER_WINDOW(frmMultiplePrinting)

using namespace modInventory;

namespace {

// Whole order numbers only: digits pass, anything else but the control keys is refused as typed.
void wholeNumberKey(int& KeyAscii)
{
    if (KeyAscii < 32) return;
    if (KeyAscii < '0' || KeyAscii > '9') KeyAscii = 0;
}

// Numbers without an order as the users read them: one number, two, or a run first-last.
QString numberRun(qint64 first, qint64 last)
{
    if (first == last) return QString::number(first);
    if (last == first + 1) return QStringLiteral("%1, %2").arg(first).arg(last);
    return QStringLiteral("%1-%2").arg(first).arg(last);
}

} // namespace

frmMultiplePrinting::frmMultiplePrinting(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    for (QLineEdit* box : {txtFrom, txtTo}) ui::setNumberBox(box, ui::NumberRange{Currency(), Currency(999999999), true});
    wireHandlers();
    useEntryKeys();
}

void frmMultiplePrinting::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation, false, true, false, false, true);
}

void frmMultiplePrinting::cboLocation_Change()
{
    QString id;
    bool stockRoom = false;
    if (ValidateLocation(cboLocation->Text(), id, stockRoom, true)) cboLocation->setTag(id);
}

void frmMultiplePrinting::txtFrom_KeyPress(int& KeyAscii)
{
    wholeNumberKey(KeyAscii);
}

void frmMultiplePrinting::txtTo_KeyPress(int& KeyAscii)
{
    wholeNumberKey(KeyAscii);
}

void frmMultiplePrinting::CmdPrint_Click()
{
    line(100);
    bool fromOk = false, toOk = false;
    const qint64 first = txtFrom->text().trimmed().toLongLong(&fromOk);
    const qint64 last = txtTo->text().trimmed().toLongLong(&toOk);
    QStringList missing;
    if (fromOk && toOk && first <= last) {
        ui::WaitCursor busy;
        qint64 next = first;   // the first number not accounted for yet
        for (const auto& [number, record] : sp_Inv_POsNumberedFromTo(Connection(), first, last)) {
            if (number > next) missing << numberRun(next, number - 1);
            next = number + 1;
            line(102);
            OpenMainReport(modTools::GetReportPath(QStringLiteral("PO.rpt")), QVariantList{Company, Address1, double(record), QString()});
            line(104);
            if (!OpenSubReport(QStringLiteral("POSubFree.rpt"), QVariantList{double(record)})) return;
            line(106);
            gobjReport->print(false);
            gobjReport.reset();
        }
        if (next <= last) missing << numberRun(next, last);
    }
    line(108);
    unload();
    if (!missing.isEmpty())
        ui::MsgBox(QStringLiteral("No purchase order numbered: %1.").arg(missing.join(QStringLiteral(", "))), ui::Buttons::OK,
                   ui::Icon::Information);
}

void frmMultiplePrinting::cmdClose_Click()
{
    unload();
}
