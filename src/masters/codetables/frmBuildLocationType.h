#pragma once
// Location types (tbInvLocationType), offered by the location window.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildLocationType.h"

class frmBuildLocationType : public masters::MaintenanceWindow, public Ui::frmBuildLocationType {
    Q_OBJECT
public:
    explicit frmBuildLocationType(QWidget* parent = nullptr);
    // Location and business types are kept by whoever keeps the location table.
    bool canWrite() const override;

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
