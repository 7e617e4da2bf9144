#pragma once
// "Price Increase Verification": the item master's save shows the old and new costs, mark-ups,
// packing and selling prices of an item whose prices change, and asks whether the new prices go
// to the item's stock locations. It reads nothing and computes nothing: the save fills it.
//
// Opener's contract: DrugCode set and the boxes filled after load(), the window shown modally,
// then OptionSave read: 1 "Update Locations", 2 "Don't Update Locations", 3 "Cancel" (also when
// the window is closed otherwise). The VA and HMO boxes take the colours the save gives them.
#include "ui/Window.h"
#include "ui_frmPriceIncrease.h"

#include <QDialog>

class frmPriceIncrease : public QDialog, public ui::Window, public Ui::frmPriceIncrease {
    Q_OBJECT
    Q_PROPERTY(int OptionSave READ OptionSave WRITE setOptionSave)
    Q_PROPERTY(QString DrugCode READ DrugCode WRITE setDrugCode)
public:
    explicit frmPriceIncrease(QWidget* parent = nullptr);

    int OptionSave() const { return m_option; }
    void setOptionSave(int v) { m_option = v; }
    QString DrugCode() const { return m_drugCode; }
    void setDrugCode(const QString& v) { m_drugCode = v; }

    // The marking colours of the VA and HMO boxes: an increase (RGB 192, 192, 255) and a
    // decrease (RGB 255, 192, 192).
    static QColor increaseColor();
    static QColor decreaseColor();
    // A box's background: a marking colour, or an invalid colour for the box's own.
    static void setBackColor(QLineEdit* box, const QColor& color);
    static QColor BackColor(const QLineEdit* box);

    // txtPrice(0) .. txtPrice(11), Label2(0) .. Label2(13)
    QLineEdit* txtPrice[12];
    QLabel* Label2[14];

public slots:
    void Form_Load();
    void cmdUpdateAllLocation_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    int m_option = 3;
    QString m_drugCode;
};
