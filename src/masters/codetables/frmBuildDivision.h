#pragma once
// Divisions (tbInvDivision): text codes of at most four digits; a division is stored trimmed.
// Locations keep the code of their division.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildDivision.h"

class frmBuildDivision : public masters::MaintenanceWindow, public Ui::frmBuildDivision {
    Q_OBJECT
public:
    explicit frmBuildDivision(QWidget* parent = nullptr);
    bool canWrite() const override;

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
