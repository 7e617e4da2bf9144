#pragma once
// "Stock Item Consumption": the items a stock room carries, by name, with their status there;
// "&OK" opens the item for-order information window for the chosen item over today alone.
#include "ui/Window.h"
#include "ui_frmGraph.h"

#include <QDialog>

class frmGraph : public QDialog, public ui::Window, public Ui::frmGraph {
    Q_OBJECT
public:
    // The grid's columns, as the list gives them.
    enum Column { colCode = 0, colName = 1, colDescription = 2, colSupplier = 3, colStatus = 6, colCount = 11 };

    explicit frmGraph(QWidget* parent = nullptr);

    void LoadItems();

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cmdCommand_Click(int Index);

private:
    bool m_filling = false;   // the location box is being filled
};
