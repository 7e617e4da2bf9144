#pragma once
// Units of measure (tbInvUnitOfMeasure, integer codes). A unit is stored as typed.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildUnitOfMeasure.h"

class frmBuildUnitOfMeasure : public masters::MaintenanceWindow, public Ui::frmBuildUnitOfMeasure {
    Q_OBJECT
public:
    explicit frmBuildUnitOfMeasure(QWidget* parent = nullptr);
    bool canWrite() const override;

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
