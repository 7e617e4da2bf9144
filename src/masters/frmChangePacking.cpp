#include "masters/frmChangePacking.h"

#include "Decimal.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"

#include <QTimer>
#include <cmath>
#include <limits>

INV_REGISTER_WINDOW(frmChangePacking)

frmChangePacking::frmChangePacking(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
    setEscapeButton(nullptr);   // neither button is the cancel button: Esc does nothing
}

void frmChangePacking::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts from the caller's line.
    run(QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
}

void frmChangePacking::Form_Activate()
{
    line(100);
    txtOldPacking->setText(m_packing);
    txtPacking->setText(m_packing);
    txtOldQuantity->setText(m_quantity);
    txtQuantity->setText(m_quantity);
    txtOldUnitCost->setText(m_unitCost);
    txtUnitCost->setText(m_unitCost);
    txtPacking->selectAll();
    txtPacking->setFocus();
}

bool frmChangePacking::Recompute()
{
    line(100);
    const double packing = modTools::Val(txtPacking->text());
    if (packing <= 0) return false;
    const double oldPacking = modTools::Val(txtOldPacking->text());
    // A line without packing has no quantity per piece to convert.
    if (oldPacking == 0) {
        modErrorHandling::ShowInfo(QStringLiteral("This line has no packing: its quantity and unit cost cannot be converted."));
        return false;
    }
    line(102);
    const double ratio = oldPacking / packing;
    const double quantity = decimal::roundHalfEven(modTools::Val(txtOldQuantity->text()) * ratio, 0);
    if (std::fabs(quantity) > std::numeric_limits<qint32>::max()) {
        modErrorHandling::ShowInfo(QStringLiteral("The new quantity is too large for this packing."));
        return false;
    }
    txtQuantity->setText(QString::number(qint64(quantity)));
    txtUnitCost->setText(QString::number(modTools::Val(txtOldUnitCost->text()) / ratio, 'g', 15));
    line(104);
    // After the focus change under way (Enter, or the Tab that validates) has settled.
    QTimer::singleShot(0, cmdApply, [this] { cmdApply->setFocus(); });
    return true;
}

void frmChangePacking::txtPacking_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    Recompute();
}

void frmChangePacking::txtPacking_Validate(bool& Cancel)
{
    Cancel = !Recompute();
}

void frmChangePacking::cmdApply_Click()
{
    line(100);
    // The line is recomputed for the packing as it stands, however the button was reached.
    if (!Recompute()) {
        txtPacking->setFocus();
        return;
    }
    line(102);
    m_canceled = false;
    m_packing = txtPacking->text();
    m_quantity = txtQuantity->text();
    m_unitCost = txtUnitCost->text();
    accept();
}

void frmChangePacking::cmdCancel_Click()
{
    m_canceled = true;
    reject();
}
