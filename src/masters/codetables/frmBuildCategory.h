/*
 * Declares the category window, which joins the generated form to the shared maintenance behaviour
 * and overrides only loading and saving.
 */
#pragma once
// Item categories (tbInvCategory).
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmBuildCategory.h"

class frmBuildCategory : public masters::MaintenanceWindow, public Ui::frmBuildCategory {
    Q_OBJECT
public:
    explicit frmBuildCategory(QWidget* parent = nullptr);

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
