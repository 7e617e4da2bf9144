#pragma once
// The purchase orders without movement: the orders that no receiving report names, neither
// cancelled nor closed. Delete removes the selected one as the register does (an unposted,
// unprocessed order, under the delete right); Exit closes the window.
#include "ui/Window.h"
#include "ui_frmPOTrash.h"

#include <QWidget>

class frmPOTrash : public QWidget, public ui::Window, public Ui::frmPOTrash {
    Q_OBJECT
public:
    explicit frmPOTrash(QWidget* parent = nullptr);

    enum Column { colRecord, colLocation, colSupplier, colNumber, colDate, colRemarks, colStatus, colPosted, colCount };

public slots:
    void Form_Load();
    void cmdDelete_Click();
    void cmdExit_Click();

private:
    void loadList();
};
