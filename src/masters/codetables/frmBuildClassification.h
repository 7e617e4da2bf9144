#pragma once
// Item classifications (tbInvClassification): drug or non-drug, stock or non-stock. Codes are
// free text; new ones take the next number. Items find their classification by name, so no two
// rows share a name (case and blanks around it ignored).
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildClassification.h"

class frmBuildClassification : public masters::MaintenanceWindow, public Ui::frmBuildClassification {
    Q_OBJECT
public:
    explicit frmBuildClassification(QWidget* parent = nullptr);
    bool canWrite() const override;

protected:
    void newRecord() override;
    bool loadRecord(const QString& code) override;
    bool validate() override;
    std::optional<Refusal> save(db::Connection& c) override;
};
