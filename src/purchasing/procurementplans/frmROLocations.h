#pragma once
// The source locations with posted request orders still waiting for a requisition; the chosen
// one comes back in LocId (empty when the window was closed without a choice) and locName.
#include "ui/Window.h"
#include "ui_frmROLocations.h"

#include <QDialog>

class frmROLocations : public QDialog, public ui::Window, public Ui::frmROLocations {
    Q_OBJECT
    Q_PROPERTY(QString LocId MEMBER LocId)
    Q_PROPERTY(QString locName MEMBER locName)
public:
    explicit frmROLocations(QWidget* parent = nullptr);
    QString LocId, locName;
    void LoadLocations();

public slots:
    void Form_Load();
    void cmdOK_Click();
    void fgROLocations_DblClick();
};
