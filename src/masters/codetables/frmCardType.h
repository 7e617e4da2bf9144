/*
 * Declares the card type window, which joins its generated form to the shared maintenance
 * behaviour and overrides only loading and saving.
 */
#pragma once
// Pharmacy discount-card types (tbPharmaCardType, integer codes).
#include "masters/codetables/MaintenanceWindow.h"
#include "ui_frmCardType.h"

class frmCardType : public masters::MaintenanceWindow, public Ui::frmCardType {
    Q_OBJECT
public:
    explicit frmCardType(QWidget* parent = nullptr);

protected:
    bool loadRecord(const QString& code) override;
    std::optional<Refusal> save(db::Connection& c) override;
};
