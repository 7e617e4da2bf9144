/*
 * Declares the prescription type window, which takes its controls from the generated form and
 * overrides only how a record is loaded and saved.
 */
#pragma once
// Types of prescription (tbInvPrescriptionInMaster).
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildPrescription.h"

class frmBuildPrescription : public masters::MaintenanceWindow, public Ui::frmBuildPrescription {
    Q_OBJECT
public:
    explicit frmBuildPrescription(QWidget* parent = nullptr);

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
