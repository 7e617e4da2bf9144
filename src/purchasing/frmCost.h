#pragma once
// "List of Previous Costs": the costs at which one item was delivered before. The order window
// sets ItemID and Description, shows it modally and takes ListCost (0: nothing chosen).
#include "ui/Window.h"
#include "ui_frmCost.h"

#include <QDialog>

class frmCost : public QDialog, public ui::Window, public Ui::frmCost {
    Q_OBJECT
    Q_PROPERTY(QString ItemID READ ItemID WRITE setItemID)
    Q_PROPERTY(QString Description READ Description WRITE setDescription)
    Q_PROPERTY(double ListCost READ ListCost)
public:
    explicit frmCost(QWidget* parent = nullptr);

    QString ItemID() const { return m_itemId; }
    void setItemID(const QString& v) { m_itemId = v; }
    QString Description() const { return m_description; }
    void setDescription(const QString& v) { m_description = v; }
    double ListCost() const { return m_listCost; }

public slots:
    void Form_Load();
    void cmdSelect_Click();
    void cmdClose_Click();
    void flexMSH_GotFocus();
    void flexMSH_LostFocus();

private:
    void sizeColumns();
    QString m_itemId;
    QString m_description;
    double m_listCost = 0;
};
