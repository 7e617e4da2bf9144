#pragma once
// Item sub-classifications (tbInvSubClass). Items find their sub-classification by name, so no
// two rows share a name (case and blanks around it ignored).
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildSubClass.h"

class frmBuildSubClass : public masters::MaintenanceWindow, public Ui::frmBuildSubClass {
    Q_OBJECT
public:
    explicit frmBuildSubClass(QWidget* parent = nullptr);

protected:
    bool loadRecord(const QString& code) override;
    bool validate() override;
    std::optional<Refusal> save(db::Connection& c) override;
};
