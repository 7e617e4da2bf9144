#pragma once
// Business types (tbInvBusinessType), offered by the location window.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildBusinessType.h"

class frmBuildBusinessType : public masters::MaintenanceWindow, public Ui::frmBuildBusinessType {
    Q_OBJECT
public:
    explicit frmBuildBusinessType(QWidget* parent = nullptr);
    // Location and business types are kept by whoever keeps the location table.
    bool canWrite() const override;

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
