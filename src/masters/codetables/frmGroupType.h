/*
 * Declares the group type window, which joins its generated form to the shared maintenance
 * behaviour and overrides only loading and saving.
 */
#pragma once
// Group types of items (tbInvGroupType, integer codes).
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmGroupType.h"

class frmGroupType : public masters::MaintenanceWindow, public Ui::frmGroupType {
    Q_OBJECT
public:
    explicit frmGroupType(QWidget* parent = nullptr);

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
