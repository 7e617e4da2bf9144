#include "purchasing/frmMultiplePrinting.h"

#include "purchasing/PurchasingSupport.h"
#include "reporting/ReportServices.h"
#include "server/procs/purchasing/PORegisterProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

INV_REGISTER_WINDOW(frmMultiplePrinting)

using namespace modInventory;

namespace {

// The numbers of the run without an order as the users read them: one number, two, or a run
// first-last.
QString numberRun(double first, qint64 from, qint64 to)
{
    const QString a = poRunNumberText(first + double(from));
    if (from == to) return a;
    const QString b = poRunNumberText(first + double(to));
    return to == from + 1 ? a + QStringLiteral(", ") + b : a + QLatin1Char('-') + b;
}

// A number box keeps the last number it held: any other text, the empty text too, gives way to it.
void keepNumber(QLineEdit* box, QString& lastNumber)
{
    bool isNumber = false;
    const double value = box->text().toDouble(&isNumber);
    if (isNumber && std::isfinite(value)) {
        lastNumber = box->text();
        return;
    }
    if (box->text() == lastNumber) return;
    QSignalBlocker quiet(box);
    box->setText(lastNumber);
}

// The number a box holds, 0 for an empty one.
double boxNumber(const QLineEdit* box)
{
    return box->text().toDouble();
}

} // namespace

frmMultiplePrinting::frmMultiplePrinting(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // No key handling of its own: Enter in a box does nothing, and Print is pressed, not Enter's.
    wireHandlers();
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

void frmMultiplePrinting::txtFrom_Change()
{
    keepNumber(txtFrom, m_lastFrom);
}

void frmMultiplePrinting::txtTo_Change()
{
    keepNumber(txtTo, m_lastTo);
}

void frmMultiplePrinting::CmdPrint_Click()
{
    line(100);
    const double first = boxNumber(txtFrom);
    const double last = boxNumber(txtTo);
    QStringList missing;
    if (first <= last) {
        ui::WaitCursor busy;
        const qint64 steps = qint64(std::min(std::floor(last - first), 9.0e18));   // the last step of the run
        qint64 next = 0;   // the first step not accounted for yet
        for (const auto& [step, record] : sp_Inv_POsNumberedFromTo(Connection(), first, last)) {
            if (step > next) missing << numberRun(first, next, step - 1);
            next = step + 1;
            line(102);
            OpenMainReport(modTools::GetReportPath(QStringLiteral("PO.rpt")), QVariantList{Company, Address1, double(record), QString()});
            line(104);
            if (!OpenSubReport(QStringLiteral("POSubFree.rpt"), QVariantList{double(record)})) return;
            line(106);
            gobjReport->print(false);
            gobjReport.reset();
        }
        if (next <= steps) missing << numberRun(first, next, steps);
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
