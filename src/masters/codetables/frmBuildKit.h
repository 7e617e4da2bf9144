#pragma once
// Kit types, called packages on screen (tbInvKit). Its report opens in the modal viewer.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildKit.h"

class frmBuildKit : public masters::MaintenanceWindow, public Ui::frmBuildKit {
    Q_OBJECT
public:
    explicit frmBuildKit(QWidget* parent = nullptr);

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
