/*
 * Shows old and new prices side by side and records which of three buttons was pressed. Form_Load
 * empties the boxes, resets the answer and chooses the frames by the program's switches, so the
 * boxes must be filled after it. The buttons set m_option before they close the window, and the
 * opener reads it afterwards.
 */
#include "masters/frmPriceIncrease.h"

#include "startup/modInventory.h"

#include <QApplication>
#include <QPalette>

INV_REGISTER_WINDOW(frmPriceIncrease)

frmPriceIncrease::frmPriceIncrease(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    QLineEdit* const boxes[12] = {txtPrice_0, txtPrice_1, txtPrice_2, txtPrice_3, txtPrice_4,  txtPrice_5,
                                  txtPrice_6, txtPrice_7, txtPrice_8, txtPrice_9, txtPrice_10, txtPrice_11};
    QLabel* const labels[14] = {Label2_0, Label2_1, Label2_2, Label2_3, Label2_4,  Label2_5,  Label2_6,
                                Label2_7, Label2_8, Label2_9, Label2_10, Label2_11, Label2_12, Label2_13};
    // The arrays give the numbered controls an index; entry i is the control whose name ends in
    // _i.
    std::copy(std::begin(boxes), std::end(boxes), txtPrice);
    std::copy(std::begin(labels), std::end(labels), Label2);
    frameSocialize->hide();
    frmVA->hide();
    frmHMO->hide();
    frmLegend->hide();
    cmdUpdateAllLocation->setFocus();
    wireHandlers();
    setEscapeButton(nullptr);   // none of the three answers is the cancel button: Esc does nothing
}

QColor frmPriceIncrease::increaseColor()
{
    return QColor(192, 192, 255);
}

QColor frmPriceIncrease::decreaseColor()
{
    return QColor(255, 192, 192);
}

// An invalid colour puts back the application's own background. The colour is also kept as a
// property, because the palette alone could not tell an unmarked box from one marked in the same
// shade.
void frmPriceIncrease::setBackColor(QLineEdit* box, const QColor& color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color.isValid() ? color : QApplication::palette(box).color(QPalette::Base));
    box->setPalette(p);
    box->setProperty("markColor", color);
}

QColor frmPriceIncrease::BackColor(const QLineEdit* box)
{
    return box->property("markColor").value<QColor>();
}

void frmPriceIncrease::Form_Load()
{
    using namespace modInventory;
    line(100);
    // Set before showing, so that a window closed without a button counts as cancelled even when
    // the last showing ended with 1 or 2.
    m_option = 3;
    // One window serves every save: each showing starts from its design.
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        box->clear();
        setBackColor(box, QColor());
    }
    // The captions are reset each time because the branch below may have changed two of them for
    // average cost.
    Label2[0]->setText(QStringLiteral("Old List Cost"));
    Label2[3]->setText(QStringLiteral("New List Cost"));
    Label2[13]->setText(QStringLiteral("Old List Cost"));
    Label2[12]->setText(QStringLiteral("New List Cost"));
    // Exactly one of these two frames is visible, depending on the Socialize switch.
    frameDefault->setVisible(!gclsSwitches.Socialize());
    frameSocialize->setVisible(gclsSwitches.Socialize());
    if (gclsSwitches.Socialize() && gstrClientName == QLatin1String("GIXU")) {
        Label2[13]->setText(isListCost ? QStringLiteral("Old List Cost") : QStringLiteral("Old Average Cost"));
        Label2[12]->setText(isListCost ? QStringLiteral("New List Cost") : QStringLiteral("New Average Cost"));
    }
    line(102);
    frmVA->setVisible(gclsSwitches.Switch103());
    frmHMO->setVisible(gclsSwitches.Switch104());
    // The colours are explained wherever they can appear.
    frmLegend->setVisible(gclsSwitches.Switch103() || gclsSwitches.Switch104());
    cmdUpdateAllLocation->setFocus();
}

void frmPriceIncrease::cmdUpdateAllLocation_Click()
{
    m_option = 1;
    accept();
}

void frmPriceIncrease::cmdSave_Click()
{
    m_option = 2;
    accept();
}

void frmPriceIncrease::cmdCancel_Click()
{
    m_option = 3;
    reject();
}
