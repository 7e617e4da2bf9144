#pragma once
// The invoice entry form: header, product and total boxes over a line grid. It has no behaviour
// beyond its grid's set-up; its buttons stay disabled.
#include "ui/Window.h"
#include "ui_frmRREntry.h"

#include <QWidget>

class frmRREntry : public QWidget, public ui::Window, public Ui::frmRREntry {
    Q_OBJECT
public:
    explicit frmRREntry(QWidget* parent = nullptr);

public slots:
    void Form_Load();
};
