/*
 * Works out a weighted average cost from the typed figures and shows it in a message box, storing
 * nothing.
 */
#include "mainwindow/txtAC.h"

#include "startup/InputHelpers.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(txtAC)

txtAC::txtAC(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtACBox->setObjectName(QStringLiteral("txtAC"));
    setFixedSize(sizeHint());
    wireHandlers();
}

void txtAC::txtOnHand_Change()
{
    lblOnHand->setText(txtOnHand->text());
}

void txtAC::cmdCompute_Click()
{
    line(100);
    const double cost = modTools::Val(txtACBox->text());
    const double onHand = modTools::Val(txtOnHand->text());
    const double netCost = modTools::Val(txtNetCost->text());
    const double quantity = modTools::Val(txtQty->text());
    line(102);
    // Keeps the division below from a zero divisor, which 5 on hand with quantity -5 also gives.
    if (quantity + onHand == 0) {
        ui::MsgBox(QStringLiteral("The average cost cannot be computed: quantity plus on hand is zero."), ui::Buttons::OK,
                   ui::Icon::Exclamation);
        return;
    }
    // The net cost is a total, not multiplied by quantity: (10 * 4 + 20) / (1 + 4) = 12.
    ui::MsgBox(modTools::VariantText((cost * onHand + netCost) / (quantity + onHand)));
}
