#pragma once
// Payment terms (tbInvTerms, integer codes) with their number of days. A term is stored trimmed.
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildTerms.h"

class frmBuildTerms : public masters::MaintenanceWindow, public Ui::frmBuildTerms {
    Q_OBJECT
public:
    explicit frmBuildTerms(QWidget* parent = nullptr);
    bool canWrite() const override;

protected:
    void newRecord() override;
    bool loadRecord(const QString& code) override;
    bool validate() override;
    std::optional<Refusal> save(db::Connection& c) override;
};
